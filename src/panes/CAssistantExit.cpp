/*
 * Lays out the exit question and its Yes button, fills both from the language tables at the start
 * and on each language change, and turns the press into a confirmed close of the main window.
 */
#include "panes/CAssistantExit.h"

#include "base/AppInterface.h"
#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"

namespace {

const fw::DlgTemplate kExit146{
    146,
    fw::WS_CHILD,
    350,
    380,
    nullptr,
    {
        {1402, fw::CtlKind::Static, fw::SS_LEFT, "", 20, 20, 310, 24},
        {1003, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Yes", 20, 52, 60, 16},
    },
};

}  // namespace

const fw::DlgTemplate& CAssistantExit::Template() { return kExit146; }

CAssistantExit::CAssistantExit() : fw::FormView(kExit146) {
  MapCommand(1003, fw::BN_CLICKED, &CAssistantExit::OnBnClickedButtonYes);
}

void CAssistantExit::UpdateCaptions() {
  // Without a language entry the text now on the control is used.
  SetDlgItemText(1402, CAppInterface::WithProgramName(GetLangTextOr(17, 925, GetDlgItemText(1402))));
  const QString yes = GetLangText(16, 915);
  if (!yes.isEmpty()) SetDlgItemText(1003, yes);
}

void CAssistantExit::OnBnClickedButtonYes() {
  CAppInterface* app = CAppInterface::Get();
  if (!app) return;
  // Must be set before the close is posted, since the main window ignores a close that was not
  // confirmed.
  app->ExitConfirmed = true;
  if (fw::Wnd* main = fw::GetMainWnd()) fw::PostMessage(main->GetSafeHwnd(), fw::WM_CLOSE, 0, 0);
}

void CAssistantExit::OnInitialUpdate() {
  fw::FormView::OnInitialUpdate();
  UpdateCaptions();
}

fw::LRESULT CAssistantExit::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LANGUAGE_CHANGED) {
    UpdateCaptions();
    UpdateWindow();
    return 1;
  }
  if (message == fw::WM_OPEN_VIEW_SETUP) return 1;
  return fw::FormView::WindowProc(message, wParam, lParam);
}
