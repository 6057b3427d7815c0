// The main window's screen save (a picture of one view or of the whole
// window) and the shared parameter block other programs read.
#include "shell/CMainFrame.h"

bool CMainFrame::OnShareCommand(fw::UINT) { return false; }

bool CMainFrame::OnShareUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnShareMessage(fw::UINT, fw::WPARAM, fw::LPARAM, fw::LRESULT*) { return false; }

bool CMainFrame::OnShareTimer(fw::UINT_PTR) { return false; }
