/*
 * Enters the dialog templates of this library in the window layer's table, one call per class. A
 * new dialog that is to be found by its id needs its own call here.
 */
#include "panes/PaneDialogTemplates.h"

#include "framework/ui/DialogTemplate.h"
#include "panes/CAboutDlg.h"
#include "panes/CAssistantConnect.h"
#include "panes/CAssistantExit.h"
#include "panes/CAssistantFile.h"
#include "panes/CCommSettDlg.h"
#include "panes/CConnectMessageBox.h"
#include "panes/CDlgWait.h"
#include "panes/CEquipmentManualSearch.h"
#include "panes/CEquipmentSearchResult.h"
#include "panes/CLanguageEditorEx.h"
#include "panes/CSelectBaudrate.h"
#include "panes/CWaitSearch.h"

void RegisterPaneDialogTemplates() {
  // No id is passed along, as the template carries its own: 394 for CWaitSearch, 359 for
  // CSelectBaudrate. Those two also give their template straight to fw::Dialog in their
  // constructors.
  fw::RegisterDialogTemplate(CAboutDlg::Template());
  fw::RegisterDialogTemplate(CAssistantExit::Template());
  fw::RegisterDialogTemplate(CWaitSearch::Template());
  fw::RegisterDialogTemplate(CAssistantConnect::Template());
  fw::RegisterDialogTemplate(CSelectBaudrate::Template());
  fw::RegisterDialogTemplate(CCommSettDlg::Template());
  fw::RegisterDialogTemplate(CCommSettTab::Template());
  fw::RegisterDialogTemplate(CConnectMessageBox::Template());
  fw::RegisterDialogTemplate(CEquipmentManualSearch::Template());
  fw::RegisterDialogTemplate(CEquipmentSearchResult::Template());
  fw::RegisterDialogTemplate(CLanguageEditorEx::Template());
  fw::RegisterDialogTemplate(CAssistantFile::Template());
  fw::RegisterDialogTemplate(CDlgWait::Template());
}
