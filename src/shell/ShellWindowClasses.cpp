/*
 * Binds the application core to the concrete window classes above it by filling the shared table
 * with factories, so that nothing but small lambdas is made here and the windows themselves come
 * later, when the core calls an entry. The template slots are filled in layers: a common child
 * frame and placeholder views first, then the real classes written over them, so a later
 * assignment to a slot wins. The second half hands dialog templates, the mode bars' pop-up factory
 * and a control class to their own registries. Everything must be in place before the first window
 * that needs it is created.
 */
#include "shell/ShellWindowClasses.h"

#include "base/AppInterface.h"
#include "framework/ui/TemplateWnd.h"
#include "panels/host/PanelTemplates.h"
#include "panels/tree/CParameterTreeView.h"
#include "panes/CAssistantConnect.h"
#include "panes/CAssistantFile.h"
#include "panes/CIntegSetupDlg.h"
#include "panes/CLanguageEditorEx.h"
#include "panes/CMeasureEquipment.h"
#include "shell/CAnalyzeSplitterFrame.h"
#include "shell/CChildFrame.h"
#include "shell/CDemoEditDlg.h"
#include "shell/CDemoStartDlg.h"
#include "shell/CHelpThread.h"
#include "shell/CMainFrame.h"
#include "shell/CModePlaceholderView.h"
#include "shell/CNullSetupDlgInd.h"
#include "shell/CSearchScroll.h"
#include "shell/CSplitterFrame.h"
#include "shell/ModeBars.h"
#include "shell/ViewManagerClasses.h"
#include "views/CAssistantMeasureBar.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/CAssistantMeasureTrend.h"
#include "views/CAssistantMeasureVector.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CBarSetupDlg.h"
#include "views/CMeasureNumlistHead.h"
#include "views/CMeasureNumlistItem.h"
#include "views/CNumericDetailPage.h"
#include "views/CNumericItemsPage.h"
#include "views/CNumericListSetupDlg.h"
#include "views/CNumericMatrixSetupDlg.h"
#include "views/CTrendSetupDlg.h"
#include "views/CTriggerSettingsDlg.h"
#include "views/CVectorSetupDlg.h"
#include "views/CWaveSetupDlg.h"

namespace {

fw::ViewFactory Placeholder(int mode) {
  return [mode] { return new CModePlaceholderView(mode); };
}

}  // namespace

void RegisterWindowClasses() {
  // A reference, not a copy: the entries must land in the one table that GetViewManagerClasses
  // returns to everybody else.
  ViewManagerClasses& c = GetViewManagerClasses();
  // Only the object is made here; its window comes from a later LoadFrame, which may fail and
  // leave the object without one.
  c.MainFrame = [] { return new CMainFrame; };

  const fw::FrameFactory child = [] { return new CChildFrame; };
  // Gives every slot the plain child frame, the exit slot included. It has to run before the
  // numeric list's splitter frames are set below, or it would overwrite them.
  for (auto& t : c.Templates) t.Frame = child;
  c.Templates[TemplateConnect].View = [] { return new CAssistantConnect; };
  // The setting mode's view is the parameter tree.
  c.Templates[TemplateSetting].View = [] { return new CParameterTreeView; };
  // Gives each measure and analyze slot a placeholder, so that a view kind without a class of its
  // own still shows something. The assignments below replace these entries and must therefore stay
  // after the loop.
  for (int i = 0; i < ModeViewCount; ++i) {
    c.Templates[TemplateMeasure0 + i].View = Placeholder(AppModeMeasure);
    c.Templates[TemplateAnalyze0 + i].View = Placeholder(AppModeAnalyze);
  }
  c.Templates[TemplateMeasure0 + ModeViewNumeric].View = [] { return new CAssistantMeasureNumeric; };
  c.Templates[TemplateAnalyze0 + ModeViewNumeric].View = [] { return new CAssistantAnalyzeNumeric; };
  c.Templates[TemplateMeasure0 + ModeViewVector].View = [] { return new CAssistantMeasureVector; };
  c.Templates[TemplateAnalyze0 + ModeViewVector].View = [] { return new CAssistantAnalyzeVector; };
  c.Templates[TemplateMeasure0 + ModeViewNumericMatrix].View = [] { return new CAssistantMeasureNumericMatrix; };
  c.Templates[TemplateAnalyze0 + ModeViewNumericMatrix].View = [] { return new CAssistantAnalyzeNumericMatrix; };
  c.Templates[TemplateMeasure0 + ModeViewBar].View = [] { return new CAssistantMeasureBar; };
  c.Templates[TemplateAnalyze0 + ModeViewBar].View = [] { return new CAssistantAnalyzeBar; };
  c.Templates[TemplateMeasure0 + ModeViewTrend].View = [] { return new CAssistantMeasureTrend; };
  c.Templates[TemplateAnalyze0 + ModeViewTrend].View = [] { return new CAssistantAnalyzeTrend; };
  c.Templates[TemplateMeasure0 + ModeViewNumericList].View = [] { return new CMeasureNumlistHead; };
  c.Templates[TemplateAnalyze0 + ModeViewNumericList].View = [] { return new CAnalyzeNumlistHead; };
  // The numeric list has two views in one frame: the slot's View entry makes the head, and the
  // splitter frame is handed its own factory for the item view.
  c.Templates[TemplateMeasure0 + ModeViewNumericList].Frame = [] {
    return new CSplitterFrame([] { return new CMeasureNumlistItem; });
  };
  c.Templates[TemplateAnalyze0 + ModeViewNumericList].Frame = [] {
    return new CAnalyzeSplitterFrame([] { return new CAnalyzeNumlistItem; });
  };
  c.Templates[TemplateFile].View = [] { return new CAssistantFile; };
  c.Templates[TemplateMeasure0 + ModeViewWave].View = [] { return new CAssistantMeasureWave; };
  c.Templates[TemplateAnalyze0 + ModeViewWave].View = [] { return new CAssistantAnalyzeWave; };
  // The exit slot keeps the application's exit pane.

  c.DemoStart = [](int kind, DemoStartChoice& choice) {
    CDemoStartDlg dialog(kind, nullptr);
    const int answer = static_cast<int>(dialog.DoModal());
    // Any answer but OK goes back unchanged, with choice left as the caller passed it.
    if (answer != fw::IDOK) return answer;
    // OK without a usable row counts as a cancel: with three entries, rows 0 to 2 pass, while -1
    // and 3 return IDCANCEL. The cast to int keeps the lambda's deduced return type the same in
    // all its returns.
    if (dialog.ChosenRow < 0 || dialog.ChosenRow >= static_cast<int>(dialog.Entries.size())) return int(fw::IDCANCEL);
    const DemoEntry& entry = dialog.Entries[static_cast<size_t>(dialog.ChosenRow)];
    if (!entry.Startable) return int(fw::IDCANCEL);
    // The values are copied out because entry refers into the dialog, which is destroyed when the
    // lambda returns.
    choice.DataFile = entry.ExtractedData;
    choice.EquipmentCount = entry.EquipmentCount;
    choice.ModelIndex = entry.ModelIndex;
    return answer;
  };
  // A temporary dialog object is enough to reach the clean-up; it is never run with DoModal.
  c.DeleteDemoDataFiles = [] { CDemoStartDlg(0, nullptr).DeleteDemoDataFiles(); };
  c.ShowManual = &CHelpThread::Run;
  c.ShowLanguageEditor = [](fw::Wnd* parent) {
    // A language the editor puts in use relabels the whole program.
    CLanguageEditorEx::SetResetLanguageHook([] {
      // The application is looked up when the hook runs, not when it is set, and a null result
      // skips the relabelling.
      if (CAppInterface* app = CAppInterface::Get()) app->ResetLanguage(false);
    });
    CLanguageEditorEx editor(parent);
    editor.DoModal();
  };

  fw::RegisterDialogTemplate(CDemoStartDlg::Template());
  fw::RegisterDialogTemplate(CNullSetupDlgInd::Template());
  fw::RegisterDialogTemplate(CDemoEditDlg::Template());
  fw::RegisterDialogTemplate(CAssistantMeasureNumeric::Template());
  fw::RegisterDialogTemplate(CAssistantMeasureVector::Template());
  fw::RegisterDialogTemplate(CAssistantMeasureNumericMatrix::Template());
  fw::RegisterDialogTemplate(CAssistantMeasureBar::Template());
  fw::RegisterDialogTemplate(CBarSetupDlg::Template());
  fw::RegisterDialogTemplate(CNumericMatrixSetupDlg::Template());
  fw::RegisterDialogTemplate(CAssistantMeasureTrend::Template());
  fw::RegisterDialogTemplate(CTrendSetupDlg::Template());
  fw::RegisterDialogTemplate(CTriggerSettingsDlg::Template());
  fw::RegisterDialogTemplate(CIntegSetupDlg::Template());
  // The setting window (its host and pages); start-up registers them as
  // well, beside the panes' templates.
  RegisterPanelDialogTemplates();
  // Mode bars; the measure and analyze bars choose the instrument in the
  // equipment page.
  RegisterModeBarTemplates();
  // Set here at start-up because a bar made without a factory has no pop-up. Each call makes a new
  // page and passes its ownership to the caller.
  SetModeBarPopupFactory([] { return std::unique_ptr<CSettingBarChild>(std::make_unique<CMeasureEquipment>()); });
  // Registered under its class name, with a factory that makes a new control for each request.
  fw::RegisterControlClass(QStringLiteral("CSearchScroll"), [] { return std::make_unique<CSearchScroll>(); });
  fw::RegisterDialogTemplate(CAssistantMeasureWave::Template());
  fw::RegisterDialogTemplate(CVectorSetupDlg::Template());
  fw::RegisterDialogTemplate(CWaveSetupDlg::Template());
  fw::RegisterDialogTemplate(CNumericListSetupDlg::Template());
  fw::RegisterDialogTemplate(CNumericItemsPage::Template());
  fw::RegisterDialogTemplate(CNumericDetailPage::Template());
  fw::RegisterDialogTemplate(CMeasureNumlistHead::Template());
  fw::RegisterDialogTemplate(CMeasureNumlistItem::Template());
}
