#pragma once

// Layout checks and pictures of a dialog as it opens: every shown control lies
// inside its dialog, and no two shown controls overlap unless one is a frame
// (group box) enclosing the other, or a spin button on its buddy's edge.

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "framework/ui/SpinButton.h"
#include "framework/ui/Wnd.h"

namespace dlglayout {

struct Control {
  QWidget* widget = nullptr;
  fw::Wnd* wnd = nullptr;
  QRect rect;  // in the dialog's client coordinates
};

// The shown controls that are direct children of the dialog (a child dialog,
// such as a property page, is one control here; check it on its own).
inline std::vector<Control> ShownControls(const fw::Wnd& dialog) {
  std::vector<Control> out;
  QWidget* top = dialog.GetWidget();
  if (!top) return out;
  for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    fw::Wnd* wnd = fw::Wnd::FromWidget(w);
    if (!wnd || !w->isVisibleTo(top)) continue;
    out.push_back({w, wnd, w->geometry()});
  }
  return out;
}

inline bool IsFrame(const Control& c) { return qobject_cast<QGroupBox*>(c.widget) != nullptr; }
inline bool IsSpin(const Control& c) { return dynamic_cast<fw::SpinButton*>(c.wnd) != nullptr; }

inline QString Describe(const Control& c) {
  const QRect& r = c.rect;
  return QStringLiteral("%1 (%2,%3 %4x%5)")
      .arg(c.wnd->GetDlgCtrlID())
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

// The faults found: controls outside the dialog's client area and pairs that
// overlap; empty when the layout is sound.
inline QStringList Problems(const fw::Wnd& dialog) {
  QStringList problems;
  QWidget* top = dialog.GetWidget();
  if (!top) return {QStringLiteral("no window")};
  const QRect client(QPoint(0, 0), top->size());
  const std::vector<Control> controls = ShownControls(dialog);
  for (const Control& c : controls)
    if (!client.contains(c.rect)) problems << QStringLiteral("outside: ") + Describe(c);
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      if (!a.rect.intersects(b.rect)) continue;
      if (IsFrame(a) && a.rect.contains(b.rect)) continue;
      if (IsFrame(b) && b.rect.contains(a.rect)) continue;
      if (IsSpin(a) || IsSpin(b)) continue;  // arrows sit on their edit's edge
      problems << QStringLiteral("overlap: ") + Describe(a) + QStringLiteral(" / ") + Describe(b);
    }
  }
  return problems;
}

// Saves the dialog's picture as <build>/screenshots/<name>.png; true on success.
inline bool SavePicture(const fw::Wnd& dialog, const QString& name) {
  QWidget* top = dialog.GetWidget();
  if (!top) return false;
  const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
  QDir().mkpath(dir);
  return top->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace dlglayout
