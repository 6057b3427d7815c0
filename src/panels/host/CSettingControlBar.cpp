#include "panels/host/CSettingControlBar.h"

#include <QDockWidget>
#include <QMainWindow>

#include "base/AppLog.h"
#include "framework/ui/Dialog.h"

bool CSettingControlBar::Create(fw::FrameWnd* frame, fw::Wnd* child, const QString& name, int dialogId) {
  if (!frame || !child || !CreatePane(frame, name, static_cast<fw::UINT>(dialogId), Right)) return false;
  WriteAppLog(QString(), QStringLiteral("CSettingControlBar"), QStringLiteral("Create"),
              QStringLiteral("Create Child"),
              QString::asprintf("Dialog:%08x(%d) Parent:%08x", static_cast<unsigned>(child->GetSafeHwnd()), dialogId,
                                static_cast<unsigned>(GetSafeHwnd())),
              LogDebug);
  auto* dialog = dynamic_cast<fw::Dialog*>(child);
  const fw::DlgTemplate* tpl = fw::FindDialogTemplate(dialogId);
  if (!dialog || !tpl || !dialog->Create(*tpl, this)) return false;
  WriteAppLog(QString(), QStringLiteral("CSettingControlBar"), QStringLiteral("Create"),
              QStringLiteral("Initialize Dialog"), QString(), LogDebug);
  child_ = child;
  DockedHeight += kEdgeWidth + kBorder;
  DockedWidth += kEdgeWidth + kBorder;
  if (auto* dock = qobject_cast<QDockWidget*>(GetWidget())) {
    // Moves and floats, never closes; no title strip: the bar is the host.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setTitleBarWidget(new QWidget(dock));
    // The edge does not drag: the docked width is fixed.
    dock->setFixedWidth(DockedWidth);
    dock->setMinimumHeight(MinHeight);
  }
  // The host fills the bar; the pane's least size is the bar's, not the
  // host template's.
  if (QWidget* w = child->GetWidget()) w->resize(DockedWidth, MinHeight);
  SetContent(child);
  ShowWindow(fw::SW_HIDE);
  return true;
}
