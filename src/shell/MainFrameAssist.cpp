// The main window's assistant: the mode steps at its left edge and the
// mode switch.
#include <QMainWindow>
#include <QToolBar>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "shell/CMainFrame.h"

namespace {

// The steps: command, mode, icon, text key (group 1) and whether the step
// needs a connected instrument.
struct Step {
  fw::UINT command;
  int mode;
  int icon;
  int textId;
  const char* text;
};
const Step kSteps[] = {
    {CMainFrame::kStepConnect, AppModeConnect, 258, 21, "Connect"},
    {CMainFrame::kStepSetting, AppModeSetting, 264, 22, "Setting"},
    {CMainFrame::kStepMeasure, AppModeMeasure, 260, 23, "Measure"},
    {CMainFrame::kStepFile, AppModeFile, 263, 25, "File"},
    {CMainFrame::kStepExit, AppModeExit, 259, 27, "Exit"},
};

// The [DEBUG] value for no forced debug instrument.
constexpr int kNoDebugEquipment = 19;

}  // namespace

bool CMainFrame::CreateAssistantBar() {
  if (!assistant_.CreateToolBar(this, 130, QStringLiteral("Assistant Area"))) return false;
  auto* main = qobject_cast<QMainWindow*>(GetWidget());
  auto* bar = qobject_cast<QToolBar*>(assistant_.GetWidget());
  if (main && bar) {
    main->addToolBar(Qt::LeftToolBarArea, bar);
    bar->setOrientation(Qt::Vertical);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  }
  for (const Step& s : kSteps) {
    const QString text = GetLangText(1, s.textId);
    assistant_.AddButton(s.command, s.icon, text.isEmpty() ? QString::fromLatin1(s.text) : text, true);
  }
  showModeStep(AppModeConnect);
  UpdateStepButtons();
  return true;
}

void CMainFrame::UpdateAssistantCaptions() {
  for (const Step& s : kSteps) {
    const QString text = GetLangText(1, s.textId);
    if (!text.isEmpty()) assistant_.SetButtonText(s.command, text);
  }
}

void CMainFrame::UpdateStepButtons() {
  const CConfigData* config = AppServices::Get().Config();
  const bool connected = config && config->IsAnyEquipmentConnected();
  const bool debugEquipment = config && config->DebugSetting.Equipment != kNoDebugEquipment;
  for (const Step& s : kSteps) {
    bool enabled = true;
    if (s.mode == AppModeMeasure || s.mode == AppModeFile) enabled = connected;
    if (s.mode == AppModeSetting) enabled = connected || debugEquipment;
    assistant_.EnableButton(s.command, enabled);
  }
}

void CMainFrame::showModeStep(int mode) {
  for (const Step& s : kSteps) assistant_.CheckButton(s.command, s.mode == mode);
}

void CMainFrame::ClickedAssist(int mode) {
  CAppInterface* app = CAppInterface::Get();
  if (!app) return;
  auto log = [](const QString& description, const QString& details, LogLevel level) {
    WriteAppLog(QString(), QStringLiteral("CFormViewAssistant"), QStringLiteral("ClickedAssist"), description, details,
                level);
  };
  log(QStringLiteral("Start"), QString(), LogDebug);
  log(QString::asprintf("Assistant Move %d -> %d", app->CurrentMode, mode), QString(), LogInformation);
  if (m_CursorFlag) {
    log(QStringLiteral("m_CursorFlag"), QStringLiteral("true"), LogDebug);
    return;
  }
  if (mode == app->CurrentMode) {
    log(QStringLiteral("assist"), QStringLiteral("same"), LogDebug);
    showModeStep(mode);
    return;
  }
  app->CurrentMode = mode;
  UpdateStepButtons();
  // The new mode's views first, so the frame is never empty, then the old
  // mode's views go.
  app->SwitchMode(mode, -1);
  app->CloseOtherGraphView(mode);
  if (mode == AppModeConnect || mode == AppModeFile || mode == AppModeExit) {
    for (int user = 0; user < 3; ++user) app->StopAutoRange(user);
    app->StopCpuCheckThread();
  }
  // ---- Processor-load thread ----
  // The measure mode has its own, fresh one (when the processor check passed).
  if (mode == AppModeMeasure) {
    app->StopCpuCheckThread();
    app->StartCpuCheckThread();
  }
  log(QStringLiteral("End"), QString(), LogDebug);
}

bool CMainFrame::OnAssistCommand(fw::UINT id) {
  for (const Step& s : kSteps) {
    if (s.command == id) {
      ClickedAssist(s.mode);
      return true;
    }
  }
  return false;
}

bool CMainFrame::OnAssistUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnAssistMessage(fw::UINT message, fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) {
  switch (message) {
    case fw::WM_MODE_SWITCHED: showModeStep(static_cast<int>(lParam)); break;
    case fw::WM_UPDATE_ASSISTANT: UpdateStepButtons(); break;
    default: return false;
  }
  *result = 1;
  return true;
}

void CMainFrame::AssistantHelp(int) {}
