// The view manager: the application's document templates by mode and slot,
// opening, closing and finding views, and moving the measure and analyze
// views to another instrument.
#include "core/ViewManager.h"

#include <exception>

#include "app/AppClassLog.h"
#include "app/CPelmoraApp.h"
#include "base/AppLog.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "measurement/MeasureFrame.h"
#include "shell/ViewManagerClasses.h"
#include "shell/ViewManagerFrame.h"

namespace {

// The template slot of a mode and view slot, or -1.
int SlotOf(int mode, int slot) {
  // Measure and analyze have one template per view slot, laid out consecutively: measure slot 2
  // gives TemplateMeasure0 + 2. The other modes have a single template and ignore the slot.
  switch (mode) {
    case AppModeConnect: return TemplateConnect;
    case AppModeSetting: return TemplateSetting;
    case AppModeMeasure: return slot >= 0 && slot < ModeViewCount ? TemplateMeasure0 + slot : -1;
    case AppModeAnalyze: return slot >= 0 && slot < ModeViewCount ? TemplateAnalyze0 + slot : -1;
    case AppModeFile: return TemplateFile;
    case AppModeExit: return TemplateExit;
    default: return -1;
  }
}

// The frame of the first view of every document of a template.
std::vector<fw::HWND> FramesOf(fw::DocTemplate* tpl) {
  std::vector<fw::HWND> frames;
  // A null template gives an empty list, so callers may pass the result of GetTemplate unchecked.
  if (!tpl) return frames;
  for (fw::Document* doc : tpl->GetDocuments())
    if (fw::Wnd* frame = fw::GetViewFrame(doc->GetView(0))) frames.push_back(frame->GetSafeHwnd());
  return frames;
}

}  // namespace

// The range check also takes the -1 of SlotOf, which becomes a null template.
fw::DocTemplate* CPelmoraApp::GetTemplate(int slot) const {
  return slot >= 0 && slot < TemplateCount ? templates_[slot].get() : nullptr;
}

fw::View* CPelmoraApp::GetModeView(int mode, int slot, int n) const {
  fw::DocTemplate* tpl = GetTemplate(SlotOf(mode, slot));
  if (!tpl || n < 0) return nullptr;
  // Takes the first document that has a view number n; with n = 1 a document holding just one view
  // is passed over.
  for (fw::Document* doc : tpl->GetDocuments())
    if (fw::View* view = doc->GetView(n)) return view;
  return nullptr;
}

unsigned CPelmoraApp::OpenViewMask(int mode) const {
  // Bit i stands for view slot i, so a mask of 5 means slots 0 and 2. SwitchMode sets the bits and
  // CloseModeViews clears them.
  if (mode == AppModeMeasure) return OpenMeasureViews;
  if (mode == AppModeAnalyze) return OpenAnalyzeViews;
  return 0;
}

fw::HWND CPelmoraApp::ModeViewWindow(int mode, int slot, int n) const {
  fw::View* view = GetModeView(mode, slot, n);
  return view ? view->GetSafeHwnd() : 0;
}

void CPelmoraApp::ActivateViewFrame(fw::HWND view) {
  // A handle that is not a view, or a view outside an MDI child frame, ends in a null frame and
  // the call does nothing.
  auto* wnd = dynamic_cast<fw::View*>(fw::Wnd::FromHandle(view));
  auto* frame = wnd ? dynamic_cast<fw::MDIChildWnd*>(wnd->GetParentFrame()) : nullptr;
  if (!frame) return;
  // A minimised frame comes back at its last size before it is activated.
  fw::WINDOWPLACEMENT placement;
  if (frame->GetWindowPlacement(&placement) && placement.showCmd == fw::SW_SHOWMINIMIZED) frame->MDIRestore();
  frame->MDIActivate();
}

fw::LRESULT CPelmoraApp::SwitchMode(int mode, int slot) {
  // Mode 5 is skipped here as in CloseOtherGraphView; a refused mode is returned to the caller
  // with nothing opened and no message sent.
  if (mode < 0 || mode == 5 || mode > AppModeExit) return mode;
  auto open = [this](int templateSlot) {
    fw::DocTemplate* tpl = GetTemplate(templateSlot);
    return tpl && tpl->OpenDocumentFile(QString(), true) != nullptr;
  };
  switch (mode) {
    case AppModeConnect: open(TemplateConnect); break;
    case AppModeFile: open(TemplateFile); break;
    case AppModeExit: open(TemplateExit); break;
    case AppModeSetting: {
      bool shown = false;
      // Frames that CloseOtherGraphView hid are shown again, which keeps their views and state. If
      // no document has a view with a parent, shown stays false and a new document is opened.
      if (KeepSettingViews)
        if (fw::DocTemplate* tpl = GetTemplate(TemplateSetting))
          for (fw::Document* doc : tpl->GetDocuments())
            if (fw::View* view = doc->GetView(0))
              if (fw::Wnd* parent = view->GetParent()) {
                parent->ShowWindow(fw::SW_SHOWMAXIMIZED);
                shown = true;
              }
      // Kept views that are gone are made anew.
      if (!shown) open(TemplateSetting);
      break;
    }
    case AppModeMeasure: {
      const bool harmonics = AllEquipmentsSupportHarmonics();
      const bool noVector = NoEquipmentSupportsVector();
      const bool noWave = NoEquipmentSupportsWave();
      // A negative slot tries every view, while slot 2 tries just that one. The capability answers
      // are taken once before the loop, so all slots are judged alike.
      for (int i = 0; i < ModeViewCount; ++i) {
        if (slot >= 0 && slot != i) continue;
        bool allowed = true;
        if (i == ModeViewNumericList || i == ModeViewBar) allowed = harmonics;
        if (i == ModeViewVector) allowed = harmonics && !noVector;
        // The wave view is refused only when no instrument supports waves and harmonics are not
        // supported by all; either support is enough to open it.
        if (i == ModeViewWave) allowed = !noWave || harmonics;
        // The bit is set only after the document has opened, so a refused or failed view leaves
        // the mask as it was.
        if (allowed && open(TemplateMeasure0 + i)) OpenMeasureViews |= 1u << i;
      }
      break;
    }
    case AppModeAnalyze:
      // Analyze views follow the same slot rule as measure views but depend on no instrument
      // capability.
      for (int i = 0; i < ModeViewCount; ++i) {
        if (slot >= 0 && slot != i) continue;
        if (open(TemplateAnalyze0 + i)) OpenAnalyzeViews |= 1u << i;
      }
      break;
    default: break;
  }
  ViewManagerFrame* frame = GetMainFrame();
  if (!frame) return 0;
  // The tool bars are reset after the views are opened and the masks updated, and before the frame
  // hears of the new mode. The frame's answer to that message is the return value.
  frame->ResetModeToolBars();
  return frame->SendMessage(fw::WM_MODE_SWITCHED, 0, mode);
}

void CPelmoraApp::closeTemplate(fw::DocTemplate* tpl, bool hide) {
  // The frames are collected first: closing one may remove its document.
  for (fw::HWND h : FramesOf(tpl)) {
    // The handle is looked up again for each frame, because closing an earlier one may have
    // destroyed this window too; a stale handle is skipped.
    fw::Wnd* frame = fw::Wnd::FromHandle(h);
    if (!frame) continue;
    if (hide)
      frame->ShowWindow(fw::SW_HIDE);
    else
      frame->SendMessage(fw::WM_CLOSE, 0, 0);
  }
}

void CPelmoraApp::CloseModeViews(int mode, int slot) {
  if (mode == AppModeSetting) {
    // Closed views are no longer kept: the next entry makes them anew.
    KeepSettingViews = false;
    closeTemplate(GetTemplate(TemplateSetting), false);
    return;
  }
  // A negative slot does not mean all views here, unlike in SwitchMode. The range check also keeps
  // the shifts below valid.
  if ((mode != AppModeMeasure && mode != AppModeAnalyze) || slot < 0 || slot >= ModeViewCount) return;
  closeTemplate(GetTemplate(SlotOf(mode, slot)), false);
  if (mode == AppModeMeasure)
    OpenMeasureViews &= ~(1u << slot);
  else
    OpenAnalyzeViews &= ~(1u << slot);
}

void CPelmoraApp::CloseOtherGraphView(int mode) {
  try {
    // The templates to close are gathered first and closed after the loop, whereas kept setting
    // views are hidden at once. This method itself leaves the open-view masks alone, unlike
    // CloseModeViews.
    std::vector<fw::DocTemplate*> toClose;
    for (int m = AppModeConnect; m <= AppModeExit; ++m) {
      if (m == 5 || m == mode) continue;
      if (m == AppModeSetting && KeepSettingViews) {
        closeTemplate(GetTemplate(TemplateSetting), true);
        continue;
      }
      if (m == AppModeMeasure || m == AppModeAnalyze) {
        for (int i = 0; i < ModeViewCount; ++i) toClose.push_back(GetTemplate(SlotOf(m, i)));
      } else {
        toClose.push_back(GetTemplate(SlotOf(m, 0)));
      }
    }
    for (fw::DocTemplate* tpl : toClose) closeTemplate(tpl, false);
  } catch (const std::exception&) {
    LogApp("CloseOtherGraphView", QStringLiteral("Exception"), QString(), LogError);
  }
}

void CPelmoraApp::SetSettingEquipment() {
  LogApp("SetSettingEquipment", QStringLiteral("EqChange"),
         QString::asprintf("Equipment %d -> %d", SettingEquipment.load(), 0), LogDebug);
  // The index is stored before the view is told, since SendMessage runs the view's handler before
  // it returns and that handler may read it.
  SettingEquipment = 0;
  if (fw::View* view = GetModeView(AppModeSetting, 0, 0)) view->SendMessage(fw::WM_EQUIPMENT_CHANGED, 0, 0);
}

namespace {

// The measure (analyze) side of the equipment change: what differs
// between the two sides.
struct EquipmentSide {
  const char* method;
  int mode;
  std::atomic<int>* current;
  // Held as a pointer so that a path changed by readLayout is the one loadLayout then receives.
  const QString* layoutPath;
  void (ViewManagerFrame::*saveLayout)(const QString&);
  void (ViewManagerFrame::*loadLayout)(const QString&);
  bool (CConfigData::*writeLayout)(const QString&, int);
  bool (CConfigData::*readLayout)(const QString&, int);
};

void ChangeEquipment(CPelmoraApp& app, const EquipmentSide& side, int index) {
  const int old = *side.current;
  LogApp(side.method, QStringLiteral("EqChange"), QString::asprintf("Equipment %d -> %d", old, index), LogDebug);
  if (index == old) return;
  ViewManagerFrame* frame = app.GetMainFrame();
  // The outgoing instrument's layout must be saved while its index is still current; after the
  // switch below, the new index would be in force during the save.
  if (frame) (frame->*side.saveLayout)(*side.layoutPath);
  (app.ConfigData.*side.writeLayout)(app.ConfigData.SettingsFilePath, old);
  *side.current = index;

  bool told = false;
  auto tell = [&](fw::View* view) {
    if (!view) return;
    // The message carries the old index and the new one: a change from 0 to 2 posts 0 and 2. Being
    // posted, it waits in the queue and does not run the view's handler inside this call.
    fw::PostMessage(view->GetSafeHwnd(), fw::WM_EQUIPMENT_CHANGED, static_cast<fw::WPARAM>(old), index);
    told = true;
  };
  for (int i = 0; i < ModeViewCount; ++i) tell(app.GetModeView(side.mode, i, 0));
  // The numeric list can have a second view in its document, which the loop over first views does
  // not reach.
  tell(app.GetModeView(side.mode, ModeViewNumericList, 1));

  // With no view told and another mode current, just the index changes and the new instrument's
  // layout is not read here.
  if (told || app.CurrentMode == side.mode) {
    (app.ConfigData.*side.readLayout)(app.ConfigData.SettingsFilePath, index);
    if (frame) (frame->*side.loadLayout)(*side.layoutPath);
  }
}

}  // namespace

void CPelmoraApp::SetMeasureEquipment(int index) {
  ChangeEquipment(*this,
                  {"SetMeasureEquipment", AppModeMeasure, &MeasureEquipment, &ConfigData.MeasureLayoutPath,
                   &ViewManagerFrame::SaveMeasureLayout, &ViewManagerFrame::LoadMeasureLayout,
                   &CConfigData::WriteViewLayout, &CConfigData::ReadViewLayout},
                  index);
}

void CPelmoraApp::SetAnalyzeEquipment(int index) {
  ChangeEquipment(*this,
                  {"SetAnalyzeEquipment", AppModeAnalyze, &AnalyzeEquipment, &ConfigData.AnalyzeLayoutPath,
                   &ViewManagerFrame::SaveAnalyzeLayout, &ViewManagerFrame::LoadAnalyzeLayout,
                   &CConfigData::WriteAnalyzeViewLayout, &CConfigData::ReadAnalyzeViewLayout},
                  index);
}

bool CPelmoraApp::PreTranslateMessage(fw::MSG* msg) {
  if (!msg) return false;
  const fw::UINT m = msg->message;
  // Only button presses can dismiss a page or pop-up. Every path returns false, so the press still
  // goes on to its own window.
  if (m != fw::WM_LBUTTONDOWN && m != fw::WM_RBUTTONDOWN && m != fw::WM_NCLBUTTONDOWN && m != fw::WM_NCRBUTTONDOWN)
    return false;
  ViewManagerFrame* frame = GetMainFrame();
  if (!frame) return false;
  if (CurrentMode == AppModeSetting) {
    frame->HideSettingPage(msg);
  } else if (CurrentMode == AppModeMeasure || CurrentMode == AppModeAnalyze) {
    const fw::HWND bar = frame->ModeBarWindow(CurrentMode);
    // A press in the pop-up is a pick there: hiding the pop-up first would
    // take its buttons away before their click.
    if (bar != 0 && msg->hwnd != bar && !frame->InModeBarPopup(CurrentMode, msg->hwnd))
      frame->ResetModeBarPopup(CurrentMode);
  }
  return false;
}

void CPelmoraApp::SetConnectCursorFlag(bool on) {
  if (ViewManagerFrame* frame = GetMainFrame()) frame->SetCursorFlag(on);
}

void CPelmoraApp::ClearMeasureData(int value) {
  if (ViewManagerFrame* frame = GetMainFrame()) frame->ClearMeasureData(value);
}

void CPelmoraApp::installViewCloseService(bool on) {
  // Works on a copy of the current services and puts the whole set back, so that changing this one
  // hook keeps the others.
  MeasureFrame::Services services = MeasureFrame::Get().GetServices();
  services.CloseModeViews = nullptr;
  if (on) {
    services.CloseModeViews = [](int mode, int slot) {
      // The hook captures nothing and looks the application up at each call, so a call that comes
      // when there is none simply returns.
      CAppInterface* app = CAppInterface::Get();
      if (!app) return;
      app->CloseModeViews(mode, slot);
      // The toggle that queued the close is done with: the slot's button
      // opens the view again, also while the run goes on.
      if (mode == AppModeMeasure && slot >= 0 && slot < ModeViewCount) app->ViewTogglePending[slot] = false;
    };
  }
  MeasureFrame::Get().SetServices(std::move(services));
}
