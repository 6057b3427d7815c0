/*
 * Builds a strip of two picture tabs and keeps at most one of its pop-up pages open.
 * CreateMeasureTabs fills pages_, which the other methods read through MeasurePage. A press goes
 * from OnLButtonDown to ShowMeasurePage, while a pick on a page comes back through WindowProc,
 * which closes the page and has FindElementTab choose both pictures again. The pages_ and popped_
 * used here are this class's own, separate from the base's private members of the same names.
 */
#include "controls/CMFCTabCtrlMeasure.h"

#include <algorithm>

#include "base/AppServices.h"
#include "controls/ControlContext.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"

CMFCTabCtrlMeasure::~CMFCTabCtrlMeasure() { destroyPages(); }

// Windows go before the page objects that own them, and popped_ is reset so that it can't index
// the emptied vector.
void CMFCTabCtrlMeasure::destroyPages() {
  for (auto& page : pages_)
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
  pages_.clear();
  popped_ = -1;
}

// Any index outside the vector gives null; ShowMeasurePage relies on this for -1.
CSettingBarChild* CMFCTabCtrlMeasure::MeasurePage(int tab) const {
  return tab >= 0 && tab < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(tab)].get() : nullptr;
}

bool CMFCTabCtrlMeasure::CreateMeasureTabs(fw::Wnd* parent, fw::RECT rect) {
  destroyPages();
  if (GetSafeHwnd()) DestroyWindow();
  // modelKind has to be settled before CreateImageList draws the pictures; without a usable entry
  // it keeps its previous value.
  if (const CConfigData* cfg = AppServices::Get().Config()) {
    EquipmentEntry entry;
    if (cfg->GetEquipmentEntry(cfg->MeasureEquipmentIndex(), entry) && entry.Equipment) modelKind = entry.EqID;
  }
  if (!Create(fw::WS_CHILD | fw::WS_VISIBLE, rect, parent, kMeasureControlId)) return false;
  RemoveAllTabs();
  for (int tab = 0; tab < 2; ++tab) {
    std::unique_ptr<CSettingBarChild> page = factory_ ? factory_(tab) : nullptr;
    if (!page) page = std::make_unique<CSettingBarChild>();
    // The pages tell their picks to the strip.
    page->tabCtrl = this;
    page->CreatePage(this);
    page->ShowWindow(fw::SW_HIDE);
    pages_.push_back(std::move(page));
  }
  CreateImageList();
  // Picture 0 is only a placeholder until refreshIcons runs at the end.
  for (size_t tab = 0; tab < pages_.size(); ++tab) AddTab(QString(), 0, true);
  RecalcLayout();
  // The strip was created with the caller's height; only after the layout is the tabs' height
  // known, so it is resized here.
  MoveWindow(rect.left, rect.top, fw::Width(rect), GetTabsHeight() + 3, true);
  // Both pages get the width of the wider one, and at least 125: widths 90 and 140 give 140,
  // widths 90 and 110 give 125.
  int width = 125;
  for (const auto& page : pages_) width = std::max(width, page->GetPanelWidth());
  for (const auto& page : pages_) page->SetBandWidth(width);
  refreshIcons();
  return true;
}

int CMFCTabCtrlMeasure::FindElementTab(int tab) const {
  if (tab != 0 && tab != 1) return 0;
  auto* instrumentPage = dynamic_cast<const ISettingTargetPage*>(MeasurePage(0));
  if (!instrumentPage) return 0;
  int instrument = 0, unused = 0;
  if (!instrumentPage->FindTarget(MeasurePage(0)->selected, &instrument, &unused) || instrument <= 0) return 0;
  // The instrument sits in the high word, the displayed element number in the low one: instrument
  // 2 with displayed element 5 gives 0x20005. Tab 0 leaves the low word at 0.
  unsigned key = static_cast<unsigned>(instrument) << 16;
  if (tab == 1) {
    auto* elementPage = dynamic_cast<const ISettingTargetPage*>(MeasurePage(1));
    int number = 0, element = 0;
    if (!elementPage || !elementPage->FindTarget(MeasurePage(1)->selected, &number, &element) || element <= 0) return 0;
    // Instrument numbers start at 1, the registered models at 0.
    const CEquipment* model = RegisteredModel(instrument - 1);
    if (!model) return 0;
    key |= static_cast<unsigned>(model->ElementToDisplay(element));
  }
  // TargetCell answers -1 for an unknown key, which becomes picture 0.
  return std::max(0, TargetCell(key));
}

void CMFCTabCtrlMeasure::refreshIcons() {
  for (int tab = 0; tab < GetTabsNum(); ++tab) SetTabIcon(tab, FindElementTab(tab));
  RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_ERASE | fw::RDW_UPDATENOW);
}

// The other pages are hidden before the chosen one is shown. A number without a page sets popped_
// to -1, so nothing is shown and the last loop disables the buttons of both pages.
void CMFCTabCtrlMeasure::ShowMeasurePage(int page) {
  for (int tab = 0; tab < static_cast<int>(pages_.size()); ++tab)
    if (tab != page) pages_[static_cast<size_t>(tab)]->ShowWindow(fw::SW_HIDE);
  popped_ = MeasurePage(page) ? page : -1;
  if (CSettingBarChild* shown = MeasurePage(popped_)) {
    fw::RECT strip;
    GetWindowRect(&strip);
    shown->MoveWindow(strip.left, strip.top + GetTabsHeight(), shown->GetPanelWidth(), shown->GetPanelHeight(), false);
    shown->ShowWindow(fw::SW_SHOW);
  }
  for (int tab = 0; tab < static_cast<int>(pages_.size()); ++tab)
    pages_[static_cast<size_t>(tab)]->EnableButtons(tab == popped_);
}

void CMFCTabCtrlMeasure::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  const int tab = GetTabFromPoint(point);
  // A negative tab means the press fell beside the tabs; a press on the open page's tab closes it
  // again.
  if (tab < 0 || tab == popped_) {
    ShowMeasurePage(-1);
    return;
  }
  // Calls the picture strip's handler directly, passing over the one in CMFCTabCtrlEx.
  fw::PictureTabCtrl::OnLButtonDown(flags, point);
  ShowMeasurePage(tab);
}

fw::LRESULT CMFCTabCtrlMeasure::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_BAR_ACTIVATE) {
    ShowMeasurePage(-1);
    refreshIcons();
    // Posted rather than sent, so the parent handles it after the page is closed and the pictures
    // are up to date.
    if (fw::Wnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
    return 1;
  }
  return CMFCTabCtrlEx::WindowProc(message, wParam, lParam);
}
