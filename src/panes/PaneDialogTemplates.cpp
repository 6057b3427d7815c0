#include "panes/PaneDialogTemplates.h"

#include "framework/ui/DialogTemplate.h"
#include "panes/CAboutDlg.h"
#include "panes/CAssistantExit.h"
#include "panes/CWaitSearch.h"

void RegisterPaneDialogTemplates() {
  fw::RegisterDialogTemplate(CAboutDlg::Template());
  fw::RegisterDialogTemplate(CAssistantExit::Template());
  fw::RegisterDialogTemplate(CWaitSearch::Template());
}
