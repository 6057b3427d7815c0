// The main window's mode bars, toolbar pairs and command texts.
#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/LangText.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/CommandUpdate.h"
#include "framework/ui/Menu.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "shell/CReBarEx.h"
#include "shell/MainFrameShared.h"
#include "shell/ModeBars.h"
#include "views/CAssistantMeasureVector.h"

namespace {

constexpr fw::UINT kToolBarId = 0xE800;
constexpr fw::UINT kReBarId = 0xE804;
constexpr fw::UINT kToggleMeasureText = 32778;
constexpr fw::UINT kToggleAnalyzeText = 33040;
// The "Load Layout" sub-menu's row in the view setup texts.
constexpr fw::UINT kLoadLayoutRow = 0xFFFFFFFFu;

struct TextRow {
  fw::UINT command;
  int textId;
};

struct TextTable {
  int group;
  std::vector<TextRow> rows;
};

// The views the analyze bar's record slider drives: the view of each
// analyze slot that has one, and the numeric list's item view too.
std::vector<fw::HWND> analyzeViews() {
  std::vector<fw::HWND> views;
  const CAppInterface* app = CAppInterface::Get();
  if (!app) return views;
  auto add = [&](int slot, int n) {
    if (const fw::HWND view = app->ModeViewWindow(AppModeAnalyze, slot, n)) views.push_back(view);
  };
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    add(slot, 0);
    if (slot == ModeViewNumericList) add(slot, 1);
  }
  return views;
}

const TextTable& textTable(CMainFrame::TextMap map) {
  static const TextTable tables[CMainFrame::TextMapCount] = {
      {6,
       {{32844, 784},
        {32845, 785},
        {32815, 786},
        {32802, 787},
        {32803, 788},
        {32804, 789},
        {32805, 790},
        {32874, 791},
        {32817, 792},
        {kLoadLayoutRow, 794},
        {33203, 795},
        {33204, 796},
        {32902, 797}}},
      {6,
       {{32904, 784},
        {32913, 785},
        {32905, 786},
        {32906, 787},
        {32907, 788},
        {32908, 789},
        {32909, 790},
        {32910, 791},
        {32911, 792},
        {kLoadLayoutRow, 794},
        {33200, 795},
        {33201, 796}}},
      {7,
       {{32808, 798},
        {32816, 799},
        {32810, 800},
        {32811, 801},
        {32812, 802},
        {32813, 803},
        {32872, 804},
        {32814, 805},
        {32820, 806}}},
      {8, {{32877, 807}, {32876, 808}, {32900, 809}}},
      {5, {{32775, 756}, {32776, 757}, {32777, 758}, {32783, 759}, {32784, 760}, {32785, 761}, {32852, 762},
           {32779, 763}, {32781, 764}, {32787, 766}, {32788, 767}, {32789, 768}, {32792, 770}, {32793, 771},
           {32794, 772}, {32795, 773}, {32875, 774}, {32799, 775}, {32796, 776}, {32778, 777}}},
      {5, {{33021, 756}, {33022, 757}, {33023, 758}, {33024, 759}, {33025, 760}, {33026, 761}, {33027, 762},
           {32779, 763}, {32781, 764}, {33029, 766}, {33030, 767}, {33031, 768}, {33033, 770}, {33034, 771},
           {33035, 772}, {33036, 773}, {33037, 774}, {33038, 775}, {33039, 776}, {33040, 777}}},
  };
  return tables[map];
}

// Builds one toolbar of a pair: a child of the frame with the toolbar id,
// its buttons from the resource, commands and notifications to the frame.
template <class Bar>
std::shared_ptr<Bar> makeToolBar(CMainFrame* frame, int showText, int resourceId) {
  auto bar = std::make_shared<Bar>();
  bar->m_bShowText = showText;
  if (!bar->CreateToolBar(frame, fw::WS_CHILD | fw::WS_VISIBLE | fw::TBSTYLE_FLAT, kToolBarId)) return nullptr;
  bar->SetOwner(frame);
  if (!bar->LoadToolBar(resourceId)) return nullptr;
  return bar;
}

template <class Bar>
void showPair(std::shared_ptr<Bar> (&bars)[2], int choice) {
  if (!bars[0] || !bars[1]) return;
  bars[1]->ShowWindow(choice == 0 ? fw::SW_SHOW : fw::SW_HIDE);
  bars[0]->ShowWindow(choice == 1 ? fw::SW_SHOW : fw::SW_HIDE);
  bars[0]->m_bShowText = 0;
  bars[1]->m_bShowText = 1;
  bars[0]->UpdateToolBarButtonSize();
  bars[1]->UpdateToolBarButtonSize();
}

// Steps 1 to 4 of making a pair; false leaves the pieces to be deleted.
template <class Bar>
bool buildPair(CMainFrame* frame, std::shared_ptr<Bar> (&bars)[2], std::shared_ptr<CReBarEx>& rebar, int resourceId,
               int normal0, int normal1, int disabled) {
  bars[0] = makeToolBar<Bar>(frame, 0, resourceId);
  bars[1] = makeToolBar<Bar>(frame, 1, resourceId);
  if (!bars[0] || !bars[1]) return false;
  if (!bars[0]->SetToolBarImages(normal0, disabled) || !bars[1]->SetToolBarImages(normal1, disabled)) return false;
  rebar = std::make_shared<CReBarEx>();
  if (!rebar->CreateReBar(frame, fw::WS_CHILD | fw::WS_VISIBLE | fw::RBS_BANDBORDERS, kReBarId)) return false;
  frame->DockBarTop(rebar.get());
  if (!rebar->InsertBand(bars[0].get(), fw::RBBS_CHILDEDGE | fw::RBBS_USECHEVRON) ||
      !rebar->InsertBand(bars[1].get(), fw::RBBS_CHILDEDGE | fw::RBBS_USECHEVRON))
    return false;
  rebar->SetToolBars(bars[0].get(), bars[1].get());
  bars[0]->ShowWindow(fw::SW_HIDE);
  bars[1]->ShowWindow(fw::SW_SHOW);
  bars[0]->UpdateToolBarButtonSize();
  bars[1]->UpdateToolBarButtonSize();
  bars[1]->ShowWindow(fw::SW_HIDE);
  bars[0]->ShowWindow(fw::SW_SHOW);
  bars[0]->UpdateToolBarButtonSize();
  bars[1]->UpdateToolBarButtonSize();
  return true;
}

template <class Bar>
void destroyPair(std::shared_ptr<Bar> (&bars)[2], std::shared_ptr<CReBarEx>& rebar) {
  for (auto& bar : bars) {
    if (!bar) continue;
    bar->ReleaseResources();
    if (bar->GetWidget()) bar->DestroyWindow();
    bar.reset();
  }
  if (rebar && rebar->GetWidget()) rebar->DestroyWindow();
  rebar.reset();
}

template <class Bar>
void hidePair(std::shared_ptr<Bar> (&bars)[2]) {
  showPair(bars, -1);
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

bool CMainFrame::CreateModeBars() {
  // One bar per mode, docked at the top in the order of the modes, then the
  // toolbar pairs below them.
  bool bars = true;
  ownModeBars_[AppModeConnect] = std::make_unique<CDialogBarConnect>();
  ownModeBars_[AppModeSetting] = std::make_unique<CDialogBarSetting>();
  ownModeBars_[AppModeMeasure] = std::make_unique<CDialogBarMeasure>();
  ownModeBars_[AppModeAnalyze] = std::make_unique<CDialogBarAnalyze>();
  ownModeBars_[AppModeFile] = std::make_unique<CDialogBarFile>();
  ownModeBars_[AppModeExit] = std::make_unique<CDialogBarExit>();
  for (int mode = 0; mode < static_cast<int>(ownModeBars_.size()); ++mode) {
    CModeBar* bar = ownModeBars_[static_cast<size_t>(mode)].get();
    if (!bar) continue;
    if (bar->Create(this)) {
      SetModeBar(mode, bar);
    } else {
      LogMainFrame("CreateModeBars", QString::asprintf("mode bar %d could not be made", mode), QString(), LogError);
      bars = false;
    }
  }
  // The analyze bar reaches the views through the application, which
  // knows which are open when the slider moves.
  CDialogBarAnalyze::AnalyzeViews = analyzeViews;
  // The analyze vector view shows the record the slider points at.
  if (ownModeBars_[AppModeAnalyze]) {
    const fw::HWND analyzeBar = ownModeBars_[AppModeAnalyze]->GetSafeHwnd();
    CAssistantAnalyzeVector::SetSliderPositionSource([analyzeBar] {
      auto* bar = dynamic_cast<CDialogBarAnalyze*>(fw::Wnd::FromHandle(analyzeBar));
      return bar ? bar->Slider.GetPos() : 0;
    });
  }
  RegisterModeToolBarResources();
  const bool measure = CreateMeasureToolBars();
  const bool analyze = CreateAnalyzeToolBars();
  // Toolbar buttons follow their commands' states.
  fw::StartIdleCommandUpdates(this);
  return bars && measure && analyze;
}

int CMainFrame::MeasureDisabledStrip() {
  if (AllEquipmentsSupportHarmonics()) return 364;
  if (NoEquipmentSupportsWave()) return 432;
  return 293;
}

int CMainFrame::AnalyzeDisabledStrip() {
  if (AllEquipmentsSupportHarmonics()) return 429;
  if (NoEquipmentSupportsWave()) return 431;
  return 428;
}

bool CMainFrame::CreateMeasureToolBars() {
  if (!buildPair(this, measureBars_, measureReBar_, 214, 216, 217, MeasureDisabledStrip())) {
    LogMainFrame("CreateMeasureToolBars", QStringLiteral("the measure toolbars could not be made"), QString(),
                 LogError);
    destroyPair(measureBars_, measureReBar_);
    return false;
  }
  ShowMeasureToolBar(measureChoice_);
  return true;
}

bool CMainFrame::CreateAnalyzeToolBars() {
  if (!buildPair(this, analyzeBars_, analyzeReBar_, 215, 427, 430, AnalyzeDisabledStrip())) {
    LogMainFrame("CreateAnalyzeToolBars", QStringLiteral("the analyze toolbars could not be made"), QString(),
                 LogError);
    destroyPair(analyzeBars_, analyzeReBar_);
    return false;
  }
  ShowAnalyzeToolBar(analyzeChoice_);
  return true;
}

void CMainFrame::DestroyMeasureToolBars() { destroyPair(measureBars_, measureReBar_); }

void CMainFrame::DestroyAnalyzeToolBars() { destroyPair(analyzeBars_, analyzeReBar_); }

CMeasureToolBar* CMainFrame::MeasureToolBar(int index) const {
  return index == 0 || index == 1 ? measureBars_[index].get() : nullptr;
}

CAnalyzeToolBar* CMainFrame::AnalyzeToolBar(int index) const {
  return index == 0 || index == 1 ? analyzeBars_[index].get() : nullptr;
}

// ---- Showing ----------------------------------------------------------------------------------

void CMainFrame::ShowMeasureToolBar(int choice) { showPair(measureBars_, choice); }

void CMainFrame::ShowAnalyzeToolBar(int choice) { showPair(analyzeBars_, choice); }

void CMainFrame::SetModeBar(int mode, fw::Wnd* bar) {
  if (mode < 0 || mode >= static_cast<int>(modeBars_.size()) || mode == 5) return;
  modeBars_[static_cast<size_t>(mode)] = bar;
}

fw::Wnd* CMainFrame::ModeBar(int mode) const {
  return mode >= 0 && mode < static_cast<int>(modeBars_.size()) ? modeBars_[static_cast<size_t>(mode)] : nullptr;
}

void CMainFrame::ShowModeBar(int mode, bool keep) {
  currentBar_ = nullptr;
  for (int i = 0; i < static_cast<int>(modeBars_.size()); ++i) {
    fw::Wnd* bar = modeBars_[static_cast<size_t>(i)];
    const bool shown = i == mode;
    if (bar && bar->GetWidget()) {
      bar->ShowWindow(shown ? fw::SW_SHOWNOACTIVATE : fw::SW_HIDE);
      if (shown) currentBar_ = bar;
    }
    // The toolbar pairs follow their bars.
    if (i == AppModeMeasure) {
      if (shown)
        ShowMeasureToolBar(measureChoice_);
      else
        hidePair(measureBars_);
    } else if (i == AppModeAnalyze) {
      if (shown)
        ShowAnalyzeToolBar(analyzeChoice_);
      else
        hidePair(analyzeBars_);
    }
    if (bar && bar->GetWidget()) bar->PostMessage(shown ? fw::WM_BAR_ACTIVATE : fw::WM_BAR_DEACTIVATE, 0, 0);
  }
  // The shown and hidden bars take their room now.
  RecalcLayout();
  if (keep || !settingHost_) return;
  const bool again = mode == AppModeSetting && settingModeShown_;
  settingModeShown_ = mode == AppModeSetting;
  if (again) return;
  settingHost_->ShowSettingBar(mode == AppModeSetting);
  if (mode == AppModeSetting)
    settingHost_->ReloadSettingDialogs();
  else
    settingHost_->LeaveSettingMode();
}

void CMainFrame::resetToolBarPair(int mode) {
  if (mode == AppModeMeasure) hidePair(measureBars_);
  if (mode == AppModeAnalyze) hidePair(analyzeBars_);
}

void CMainFrame::ResetModeToolBars() {
  resetToolBarPair(AppModeMeasure);
  resetToolBarPair(AppModeAnalyze);
}

fw::HWND CMainFrame::ModeBarWindow(int mode) const {
  if (mode != AppModeMeasure && mode != AppModeAnalyze) return 0;
  fw::Wnd* bar = ModeBar(mode);
  return bar ? bar->GetSafeHwnd() : 0;
}

void CMainFrame::ResetModeBarPopup(int mode) {
  if (auto* calls = dynamic_cast<ModeBarCalls*>(ModeBar(mode))) calls->ResetBarPopup();
}

bool CMainFrame::InModeBarPopup(int mode, fw::HWND hwnd) const {
  if (mode != AppModeMeasure && mode != AppModeAnalyze) return false;
  const auto* bar = dynamic_cast<const CModeBarTargets*>(ModeBar(mode));
  const CSettingBarChild* popup = bar ? bar->Popup() : nullptr;
  const fw::Wnd* pressed = fw::Wnd::FromHandle(hwnd);
  if (!popup || !pressed || !popup->GetWidget() || !pressed->GetWidget()) return false;
  return popup->GetWidget() == pressed->GetWidget() || popup->GetWidget()->isAncestorOf(pressed->GetWidget());
}

// ---- Texts ------------------------------------------------------------------------------------

QString CMainFrame::MapText(TextMap map, fw::UINT command) const {
  if (map < 0 || map >= TextMapCount) return QString();
  const auto& texts = textMaps_[static_cast<size_t>(map)];
  const auto it = texts.find(command);
  return it == texts.end() ? QString() : it->second;
}

void CMainFrame::UpdateCaptions(int onCreate) {
  for (int m = 0; m < TextMapCount; ++m) {
    const TextTable& table = textTable(static_cast<TextMap>(m));
    auto& texts = textMaps_[static_cast<size_t>(m)];
    texts.clear();
    for (const TextRow& row : table.rows) {
      const QString text = GetLangText(table.group, row.textId);
      if (!text.isEmpty()) texts.emplace(row.command, text);
    }
  }
  if (onCreate) return;

  if (measureReBar_) measureReBar_->BuildMenuTexts();
  if (analyzeReBar_) analyzeReBar_->BuildMenuTexts();
  UpdateAssistantCaptions();
  for (fw::Wnd* bar : modeBars_)
    if (auto* calls = dynamic_cast<ModeBarCalls*>(bar)) calls->UpdateBarCaptions();

  // The pairs are made again in the new language; the text choices stay.
  const int measureChoice = measureChoice_;
  const int analyzeChoice = analyzeChoice_;
  DestroyMeasureToolBars();
  const bool measure = CreateMeasureToolBars();
  DestroyAnalyzeToolBars();
  const bool analyze = CreateAnalyzeToolBars();
  if (measure && analyze) {
    ResetModeToolBars();
    measureChoice_ = measureChoice;
    analyzeChoice_ = analyzeChoice;
    CAppInterface* app = CAppInterface::Get();
    const int mode = app ? app->CurrentMode.load() : AppModeConnect;
    if (mode == AppModeMeasure) ShowMeasureToolBar(measureChoice_);
    if (mode == AppModeAnalyze) ShowAnalyzeToolBar(analyzeChoice_);
  }
  fw::WaitCursor wait;
  if (settingHost_) settingHost_->UpdatePanelCaptions();
}

// ---- Commands, notifications ---------------------------------------------------------------------

bool CMainFrame::OnBarsCommand(fw::UINT id) {
  if (id == kToggleMeasureText) {
    measureChoice_ = measureChoice_ == 1 ? 0 : 1;
    ShowMeasureToolBar(measureChoice_);
    return true;
  }
  if (id == kToggleAnalyzeText) {
    analyzeChoice_ = analyzeChoice_ == 1 ? 0 : 1;
    ShowAnalyzeToolBar(analyzeChoice_);
    return true;
  }
  return false;
}

bool CMainFrame::OnBarsUpdate(fw::CmdUI&) { return false; }

bool CMainFrame::OnBarsMessage(fw::UINT message, fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) {
  if (message != fw::WM_NOTIFY || !lParam) return false;
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  if (header->code == fw::TTN_GETDISPINFOW) {
    const auto command = static_cast<fw::UINT>(header->idFrom);
    QString text = MapText(MeasureToolbarTexts, command);
    if (text.isEmpty()) text = MapText(AnalyzeToolbarTexts, command);
    if (text.isEmpty()) return false;
    reinterpret_cast<fw::NMTTDISPINFO*>(lParam)->text = text;
    *result = 0;
    return true;
  }
  if (header->code == fw::TBN_DROPDOWN && header->idFrom == kToolBarId) {
    onToolBarDropDown(*reinterpret_cast<const fw::NMTOOLBAR*>(lParam));
    *result = 0;
    return true;
  }
  return false;
}

void CMainFrame::onToolBarDropDown(const fw::NMTOOLBAR& nm) {
  const auto button = static_cast<fw::UINT>(nm.iItem);
  int menuId = 0;
  TextMap map = ViewSaveTexts;
  switch (button) {
    case 32796:
      menuId = 233;
      map = ViewSaveTexts;
      break;
    case 32799:
      menuId = 467;
      map = MeasureViewSetupTexts;
      break;
    case 32875:
      menuId = 465;
      map = NullMenuTexts;
      break;
    case 33038:
      menuId = 468;
      map = AnalyzeViewSetupTexts;
      break;
    case 32792:
    case 32793:
    case 32794: showIntegrationPanel(nm); return;
    default: return;
  }
  fw::Menu loaded;
  if (!loaded.LoadMenu(menuId)) return;
  fw::Menu* menu = loaded.GetSubMenu(0);
  if (!menu) return;
  // The NULL state of the measure bar's instrument (equipment 1 until the
  // bar chooses another); off without one.
  const bool nullOn = ReadNullState(0, nullptr, false);
  for (int pos = 0; pos < menu->GetMenuItemCount(); ++pos) {
    const auto& item = menu->GetItems()[static_cast<size_t>(pos)];
    const auto at = static_cast<fw::UINT>(pos);
    if (item.flags & fw::MF_SEPARATOR) continue;
    if (button == 32875) {
      if (pos == 0) menu->CheckMenuItem(at, fw::MF_BYPOSITION | (nullOn ? fw::MF_UNCHECKED : fw::MF_CHECKED));
      if (pos == 1) menu->CheckMenuItem(at, fw::MF_BYPOSITION | (nullOn ? fw::MF_CHECKED : fw::MF_UNCHECKED));
      if (pos == 3) {
        const QString text = MapText(map, item.id);
        if (!text.isEmpty()) menu->ModifyMenuText(at, fw::MF_BYPOSITION, text);
      }
      continue;
    }
    if (item.sub) {
      // The "Load Layout" sub-menu and its own items.
      const QString text = MapText(map, kLoadLayoutRow);
      if (!text.isEmpty()) menu->ModifyMenuText(at, fw::MF_BYPOSITION, text);
      fw::Menu& sub = *item.sub;
      for (int s = 0; s < sub.GetMenuItemCount(); ++s) {
        const QString t = MapText(map, sub.GetMenuItemID(s));
        if (!t.isEmpty()) sub.ModifyMenuText(static_cast<fw::UINT>(s), fw::MF_BYPOSITION, t);
      }
      continue;
    }
    const QString text = MapText(map, item.id);
    if (!text.isEmpty()) menu->ModifyMenuText(at, fw::MF_BYPOSITION, text);
  }
  fw::RECT rc = nm.rcButton;
  if (fw::Wnd* bar = fw::Wnd::FromHandle(nm.hdr.hwndFrom)) bar->ClientToScreen(&rc);
  menu->TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_LEFTBUTTON, rc.left, rc.bottom, this);
}
