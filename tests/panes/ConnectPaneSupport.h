#pragma once

// The connect pane on its own settings folder: an application object that
// records what the pane asks of it, the configuration store of the run, the
// QX7300 driver registered as the program registers it, and the pane itself
// in a window of its own.

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <functional>
#include <memory>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/SearchSettings.h"
#include "models/qx7300/RegisterQX7300.h"
#include "panes/CAssistantConnect.h"
#include "support/FakeApp.h"
#include "support/TestEnv.h"

namespace panetest {

// Runs this thread's events until cond holds or ms pass.
inline bool PumpUntil(const std::function<bool()>& cond, int ms = 60000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// A left click at a point of a list's row area, as the user makes it.
inline void ClickList(fw::ListCtrl& list, fw::POINT p) {
  auto* area = qobject_cast<QAbstractScrollArea*>(list.GetWidget());
  QWidget* target = area ? area->viewport() : list.GetWidget();
  const QPointF pos(p.x, p.y);
  QMouseEvent press(QEvent::MouseButtonPress, pos, target->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, pos, target->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

// A click on a row's check box.
inline void ClickCheckBox(fw::ListCtrl& list, int item) {
  fw::RECT r;
  list.GetItemRect(item, &r, fw::LVIR_BOUNDS);
  ClickList(list, fw::POINT{r.left + 8, (r.top + r.bottom) / 2});
}

// A click in the middle of a cell.
inline void ClickCell(fw::ListCtrl& list, int item, int column) {
  fw::RECT r;
  list.GetSubItemRect(item, column, fw::LVIR_BOUNDS, &r);
  ClickList(list, fw::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Saves a picture of a window as <build>/screenshots/<name>.png.
inline bool SaveScreenshot(fw::Wnd& window, const QString& name) {
  const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
  QDir().mkpath(dir);
  QCoreApplication::processEvents();
  return window.GetWidget() && window.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class PaneApp : public FakeApp {
 public:
  void SetConnectCursorFlag(bool on) override { cursorFlag = on; }
  void ClearMeasureData(int value) override { cleared.push_back(value); }
  void CloseModeViews(int mode, int slot) override { closed.push_back(mode * 10 + slot); }
  void EnumSerialPorts(std::vector<int>& list) override { list = ports; }
  bool cursorFlag = false;
  std::vector<int> ports;
  std::vector<int> cleared;
  std::vector<int> closed;
};

// The keys of one section of an INI file, as "key=value" lines.
inline QStringList Section(const QString& file, const QString& section) {
  QStringList out;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return out;
  bool in = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('[')))
      in = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
    else if (in && !line.isEmpty())
      out << line;
  }
  return out;
}

class PaneFixture {
 public:
  explicit PaneFixture(int searchOption = 0) {
    ClearModelDrivers();
    RegisterQX7300Driver();
    // The USB search looks into empty device trees of the test, never the
    // machine's own.
    BlkSetDeviceRoots(testenv::makeDir(QStringLiteral("sys")).toUtf8().constData(),
                      testenv::makeDir(QStringLiteral("dev")).toUtf8().constData());
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    cfg.Settings.SearchOption = searchOption;
    AppServices::Get().SetConfig(&cfg);
    AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
    SetSearchSettingsSource([searchOption] {
      SearchSettings s;
      s.SearchOption = searchOption;
      return s;
    });
    app.answer = [this](int id, unsigned) { return answerFor(id); };
    CAssistantConnect::NewConnectionRows.clear();
    CAssistantConnect::SameConditionRows.clear();
    CAssistantConnect::PaneRestorePending = false;
  }
  ~PaneFixture() {
    if (pane) pane->DestroyWindow();
    pane = nullptr;
    host.DestroyWindow();
    fw::SetModalHook(nullptr);
    cfg.ClearEquipments();
    SetSearchSettingsSource(nullptr);
    AppServices::Get().SetConfig(nullptr);
    AppServices::Get().SetProgressSink(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    BlkSetDeviceRoots(nullptr, nullptr);
    ClearModelDrivers();
  }

  // The pane in a window of its own, set up as the view manager sets it up.
  CAssistantConnect& Open() {
    host.Create(0, fw::RECT{0, 0, 1000, 640}, nullptr, 0, QStringLiteral("connect"));
    pane = new CAssistantConnect;
    pane->CreateView(&host, 1, nullptr);
    pane->MoveWindow(0, 0, 1000, 640);
    host.ShowWindow(fw::SW_SHOW);
    pane->OnInitialUpdate();
    QCoreApplication::processEvents();
    return *pane;
  }
  void Click(int id) {
    auto* b = dynamic_cast<fw::Button*>(pane->GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    b->Click();
  }
  QString Text(int id) { return pane->GetDlgItemText(id); }
  // Waits until no connect or disconnect runs (the worker's end arrived).
  bool WaitIdle(int ms = 90000) { return PumpUntil([this] { return !pane->Busy(); }, ms); }

  // The answer of a message box by its text id (Yes to the long-search
  // question unless a test says otherwise).
  std::function<int(int)> answerFor = [](int id) { return id == 20007 ? fw::IDYES : fw::IDOK; };

  PaneApp app;
  CConfigData cfg;
  fw::Wnd host;
  CAssistantConnect* pane = nullptr;
};

// A networked instrument's record as a search gives it.
inline ConnectionSetting NetRow(const char* model, int kind, std::uint32_t ip, const char* serial) {
  ConnectionSetting s;
  s.ModelKind = kind;
  s.WireKind = 1;
  s.IP = ip;
  s.Serial = QString::fromLatin1(serial);
  s.Model = QString::fromLatin1(model);
  return s;
}

}  // namespace panetest
