// The main window's mode bars, toolbar pairs and command texts.
#include "shell/CMainFrame.h"

bool CMainFrame::CreateModeBars() { return true; }

void CMainFrame::ShowModeBar(int, bool) {}

void CMainFrame::UpdateCaptions(int onCreate) {
  if (onCreate) return;
  UpdateAssistantCaptions();
}

void CMainFrame::ResetModeToolBars() {}

fw::HWND CMainFrame::ModeBarWindow(int) const { return 0; }

void CMainFrame::ResetModeBarPopup(int) {}

bool CMainFrame::OnBarsCommand(fw::UINT) { return false; }

bool CMainFrame::OnBarsUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnBarsMessage(fw::UINT, fw::WPARAM, fw::LPARAM, fw::LRESULT*) { return false; }

void CMainFrame::ShowMeasureToolBar(int) {}

void CMainFrame::ShowAnalyzeToolBar(int) {}
