// The main window's view windows: toggles, arrangement, view commands and
// layout files.
#include "shell/CMainFrame.h"

bool CMainFrame::OnViewsCommand(fw::UINT) { return false; }

bool CMainFrame::OnViewsUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnViewsMessage(fw::UINT, fw::WPARAM, fw::LPARAM, fw::LRESULT*) { return false; }

bool CMainFrame::OnViewsTimer(fw::UINT_PTR) { return false; }

bool CMainFrame::EndThreadOfView(fw::Wnd*, int) { return true; }

void CMainFrame::RestoreMeasureViewFrames() {}
