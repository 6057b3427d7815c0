#pragma once

// Shared pieces of the window-layer tests: user input as Qt delivers it,
// event pumping with a deadline or until the posted events have run, the screenshot folder, and a scaling panel
// built on the real template 402 with its message map and exchange table.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Edit.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/PropertyGrid.h"
#include "framework/ui/Static.h"

namespace uitest {

// Processes events until done() or the deadline; true when done.
inline bool pumpUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Runs every event already posted to this thread (posted messages, layout
// and paint requests, deferred deletes) without waiting for more.
inline void deliverPosted() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// A left click at the widget's centre, or at `at` (widget coordinates), as
// the user makes it.
inline void userClick(QWidget* w, std::optional<QPointF> at = std::nullopt) {
  const QPointF local = at ? *at : QPointF(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

// A wheel turn by the user over the widget's centre, or over `at` (widget
// coordinates); delta in 1/120 notches, positive away from the user.
inline void userWheel(QWidget* w, int delta, std::optional<QPointF> at = std::nullopt) {
  const QPointF local = at ? *at : QPointF(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent wheel(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // Each turn has its own time, as the window system's turns do.
  static quint64 stamp = 0;
  wheel.setTimestamp(++stamp);
  QCoreApplication::sendEvent(w, &wheel);
}

// A key typed by the user into a widget (press and release).
inline void userKey(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

// A left click on the value cell of a grid property, as the user makes it;
// returns the grid's viewport, where the cell's editor opens (null when the
// cell is not shown).
inline QWidget* userClickValue(fw::PropertyGridCtrl& grid, const fw::GridProperty* property) {
  auto* tree = qobject_cast<QTreeWidget*>(grid.GetWidget());
  const fw::RECT r = grid.GetValueRect(property);
  if (!tree || fw::IsRectEmpty(r)) return nullptr;
  QWidget* viewport = tree->viewport();
  const QPointF at = QPointF((r.left + r.right) / 2, (r.top + r.bottom) / 2) - viewport->pos();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
  }
  return viewport;
}

inline void userType(QWidget* w, const QString& text) {
  for (QChar c : text) userKey(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
}

// Screenshots go into the build folder, beside the test programs' folder.
inline QString screenshotDir() {
  const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
  QDir().mkpath(dir);
  return dir;
}

// Makes a top-level window active so that focus changes happen as on a desktop.
inline void activate(QWidget* w) {
  QWidget* top = w->window();
  top->show();
  top->activateWindow();
  QApplication::setActiveWindow(top);
  pumpUntil([&] { return QApplication::activeWindow() == top; }, 1000);
}

// Installs a message-box hook for one test and removes it afterwards.
struct MessageBoxScript {
  explicit MessageBoxScript(fw::MessageBoxHook hook) {
    fw::TakeMessageBoxRecords();
    fw::SetMessageBoxHook(std::move(hook));
  }
  ~MessageBoxScript() { fw::SetMessageBoxHook(nullptr); }
};

// ---- Template 402: the scaling panel ------------------------------------------
// The template is the scaling panel's own (CSettingScaling::Template() in
// src/panels/settings/CSettingScaling.cpp). The window layer's tests may not reach up
// to the panels library, so they build on this copy of it; the panel's
// tests (tests/panels/ScalingPanelTest.cpp) hold the copy equal to the
// panel's, item by item.

inline const fw::DlgTemplate& Template402() {
  using fw::CtlKind;
  static const fw::DlgTemplate tpl{
      402,
      fw::WS_CHILD,
      200,
      115,
      nullptr,
      {
          {1535, CtlKind::Static, 0, "Scaling", 3, 0, 190, 18},
          {1534, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 102},
          {1415, CtlKind::Static, 0, "Scaling", 10, 23, 63, 8},
          {1066, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "OFF", 69, 23, 29, 10},
          {1067, CtlKind::RadioButton, 0, "ON", 103, 23, 26, 10},
          {1416, CtlKind::Static, 0, "VT Ratio", 10, 40, 63, 8},
          {1061, CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 65, 37, 48, 14},
          {1879, CtlKind::Static, 0, "CT Preset", 10, 57, 63, 8},
          {1532, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr, 65, 54, 48, 30},
          {1417, CtlKind::Static, 0, "CT Ratio", 10, 74, 63, 8},
          {1074, CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 65, 70, 48, 14},
          {1418, CtlKind::Static, 0, "Scaling Factor", 10, 91, 63, 8},
          {1079, CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 65, 88, 48, 14},
      }};
  return tpl;
}

// One handled notification: which handler, which sender id it saw.
struct Handled {
  QString handler;
  fw::UINT sender;
};

// The scaling panel as the program's panels are written: members bound by
// the exchange table, handlers by the message map.
class ScalingPanel : public fw::Dialog {
 public:
  explicit ScalingPanel(fw::Wnd* parent = nullptr) : fw::Dialog(Template402(), parent) {
    MapCommand(1066, fw::BN_CLICKED, &ScalingPanel::OnClickedScaling);
    MapCommand(1067, fw::BN_CLICKED, &ScalingPanel::OnClickedScalingOn);
    MapCommand(1061, fw::EN_KILLFOCUS, &ScalingPanel::OnKillFocusVTRatio);
    MapCommand(1532, fw::CBN_SELCHANGE, &ScalingPanel::OnSelChangeCTPreset);
  }
  QString GetClassName() const override { return QStringLiteral("CSettingScaling"); }

  void DoDataExchange(fw::DataExchange* pDX) override {
    fw::DDX_Control(pDX, 1535, TitleStrip);
    fw::DDX_Control(pDX, 1061, VTEdit);
    fw::DDX_Radio(pDX, 1066, ScalingIndex);
    fw::DDX_Text(pDX, 1061, VTText);
    fw::DDX_Text(pDX, 1074, CTText);
    fw::DDX_Text(pDX, 1079, FactorText);
    fw::DDX_CBIndex(pDX, 1532, PresetIndex);
  }

  void OnOK() override {}  // a panel never closes on Enter
  void OnCancel() override {}

  void OnClickedScaling() {
    handled.push_back({QStringLiteral("OnClickedScaling"), fw::GetCurrentSenderId()});
    if (onScaling) onScaling();
  }
  void OnClickedScalingOn() {
    handled.push_back({QStringLiteral("OnClickedScalingOn"), fw::GetCurrentSenderId()});
    OnClickedScaling();
  }
  void OnKillFocusVTRatio() {
    handled.push_back({QStringLiteral("OnKillFocusVTRatio"), fw::GetCurrentSenderId()});
    if (onKillFocus) onKillFocus();
  }
  void OnSelChangeCTPreset() { handled.push_back({QStringLiteral("OnSelChangeCTPreset"), fw::GetCurrentSenderId()}); }

  fw::Static TitleStrip;
  fw::Edit VTEdit;
  int ScalingIndex = 0;
  QString VTText;
  QString CTText;
  QString FactorText;
  int PresetIndex = -1;
  std::vector<Handled> handled;
  std::function<void()> onScaling;
  std::function<void()> onKillFocus;
};

// A plain top-level host for child panels.
class HostWindow : public fw::Wnd {
 public:
  HostWindow() { Create(0, fw::RECT{0, 0, 420, 260}, nullptr, 0, QStringLiteral("host")); }
};

}  // namespace uitest
