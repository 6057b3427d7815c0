// The main window's assistant: the bar at its left edge with the mode steps,
// and what the mode switch asks of the frame.
#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "measurement/MeasureFrame.h"
#include "shell/CMainFrame.h"

namespace {

// The frame as the assistant's mode switch sees it.
class FrameAssistantHost : public AssistantHost {
 public:
  explicit FrameAssistantHost(CMainFrame& frame) : frame_(frame) {}
  bool IsBusy() const override { return frame_.m_CursorFlag != 0; }
  // The setting window's calculator comes with the setting host; until
  // then there is nothing to keep.
  bool LeaveCalculator() override { return true; }
  bool QueryLeaveMode(int mode) override { return frame_.QueryLeaveMode(mode); }
  void SaveModeLayout(int mode) override {
    CConfigData* config = AppServices::Get().Config();
    CAppInterface* app = CAppInterface::Get();
    if (!config || !app) return;
    if (mode == AppModeMeasure) {
      frame_.SaveMeasureLayout(config->MeasureLayoutPath);
      config->WriteViewLayout(config->SettingsFilePath, app->ModeEquipment(mode));
    } else if (mode == AppModeAnalyze) {
      frame_.SaveAnalyzeLayout(config->AnalyzeLayoutPath);
      config->WriteAnalyzeViewLayout(config->SettingsFilePath, app->ModeEquipment(mode));
    }
  }
  void EnterModeLayout(int mode) override {
    CConfigData* config = AppServices::Get().Config();
    CAppInterface* app = CAppInterface::Get();
    if (!config || !app) return;
    if (mode == AppModeMeasure) {
      config->ReadViewLayout(config->SettingsFilePath, app->ModeEquipment(mode));
      frame_.LoadMeasureLayout(config->MeasureLayoutPath);
    } else if (mode == AppModeAnalyze) {
      config->ReadAnalyzeViewLayout(config->SettingsFilePath, app->ModeEquipment(mode));
      frame_.LoadAnalyzeLayout(config->AnalyzeLayoutPath);
    }
  }
  // The instrument the measure bar shows (from 1).
  int MeasureBarEquipment() const override { return MeasureFrame::Get().MeasureBarEquipment.load(); }

 private:
  CMainFrame& frame_;
};

}  // namespace

bool CMainFrame::CreateAssistantBar() {
  assistantHost_ = std::make_unique<FrameAssistantHost>(*this);
  assistantBar_.FixedWidth = 80;
  assistantBar_.FixedHeight = 80;
  return assistantBar_.Create(this, &assistant_, assistantHost_.get(), QStringLiteral("Assistant Area"), 130);
}

void CMainFrame::UpdateAssistantCaptions() { assistant_.LoadTexts(false); }

void CMainFrame::UpdateStepButtons(bool measuring) { assistant_.UpdateStepButtons(measuring); }

void CMainFrame::ClickedAssist(int mode) { assistant_.ClickedAssist(mode); }

// The steps are the panel's controls; the frame has no step commands.
bool CMainFrame::OnAssistCommand(fw::UINT) { return false; }

bool CMainFrame::OnAssistUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnAssistMessage(fw::UINT message, fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) {
  switch (message) {
    case fw::WM_MODE_SWITCHED:
      ShowModeBar(static_cast<int>(lParam), false);
      assistant_.Invalidate(true);
      break;
    case fw::WM_UPDATE_ASSISTANT: UpdateStepButtons(false); break;
    default: return false;
  }
  *result = 1;
  return true;
}

// F1 (1) opens the manual at the page of the current mode; any other kind
// (the manual command) opens it without a page.
void CMainFrame::AssistantHelp(int kind) { assistant_.OnHelpUserf1(kind); }
