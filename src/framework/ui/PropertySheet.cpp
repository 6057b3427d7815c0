/*
 * Runs a set of pages as one modal dialog with a tab row and OK, Cancel and Apply buttons. DoModal
 * builds the dialog template in memory from the largest page, and OnInitDialog fills the tabs,
 * measures the real layout and shows the start page. A page's window is created only when it is
 * first shown, so the code checks GetWidget() before calling a page's handlers. Leaving a page
 * needs its OnKillActive to agree, and OK and Apply also need OnApply from every created page.
 */
#include "framework/ui/PropertySheet.h"

#include <QWidget>

#include <algorithm>

#include "framework/IpcLog.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/TabCtrl.h"

namespace fw {

namespace {

// Sheet layout in dialog units: outer margin, gap above the buttons, button
// size and the gap between buttons.
constexpr int kMargin = 4;
constexpr int kButtonGap = 4;
constexpr int kButtonCx = 50;
constexpr int kButtonCy = 14;
// What the tab row is expected to take before the real control is measured.
constexpr int kTabRowCy = 16;

}  // namespace

// ---- PropertyPage -------------------------------------------------------------

PropertyPage::PropertyPage(int templateId) : Dialog(templateId) {}

// Only the address is kept for pageTemplate(), so the template must outlive the page.
PropertyPage::PropertyPage(const DlgTemplate& tpl) : Dialog(tpl), tpl_(&tpl) {}

const DlgTemplate* PropertyPage::pageTemplate() const { return tpl_ ? tpl_ : FindDialogTemplate(GetTemplateId()); }

// A caption set on the page wins over the template's; with neither, the result is empty.
QString PropertyPage::GetCaption() const {
  if (!caption_.isEmpty()) return caption_;
  const DlgTemplate* tpl = pageTemplate();
  return tpl && tpl->caption ? QString::fromUtf8(tpl->caption) : QString();
}

// The sheet is told so that Apply follows the change; a page not yet added to a sheet only keeps
// the flag.
void PropertyPage::SetModified(bool modified) {
  modified_ = modified;
  if (sheet_) sheet_->pageModifiedChanged();
}

bool PropertyPage::OnSetActive() { return true; }

// A false result from UpdateData keeps the user on this page and also stops OK and Apply.
bool PropertyPage::OnKillActive() { return UpdateData(true); }

// Always agrees after running OnOK; a page that must be able to refuse overrides this method.
bool PropertyPage::OnApply() {
  OnOK();
  return true;
}

void PropertyPage::OnOK() {}

void PropertyPage::OnCancel() {}

bool PropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (TemplateWnd::OnCommand(wParam, lParam)) return true;
  const int id = LOWORD(wParam);
  // OK and Cancel clicks that reach a page concern the whole sheet, so they are sent on to it.
  if (HIWORD(wParam) == BN_CLICKED && (id == IDOK || id == IDCANCEL) && sheet_ && sheet_->GetWidget()) {
    sheet_->SendMessage(WM_COMMAND, wParam, lParam);
    return true;
  }
  return false;
}

bool PropertyPage::createPage(Wnd* parent) {
  const DlgTemplate* tpl = pageTemplate();
  if (!tpl) {
    IpcLog(GetClassName(), QStringLiteral("Create"), QStringLiteral("no template"), QString::number(GetTemplateId()),
           IpcLogError);
    return false;
  }
  if (!CreateFromTemplate(*tpl, parent, Placement::Child)) return false;
  // A page does not run through DoModal, so its initialisation is called here, once its controls
  // exist.
  Guarded(WM_INITDIALOG, [&] { OnInitDialog(); });
  // Asked again because OnInitDialog may have closed the window.
  return GetWidget() != nullptr;
}

// ---- PropertySheet ------------------------------------------------------------

PropertySheet::PropertySheet(const QString& caption, Wnd* parent, int startPage)
    : Dialog(sheetTemplate_, parent), startPage_(startPage) {
  // Held as a UTF-8 std::string because the template's caption is a plain char pointer into it.
  sheetCaption_ = caption.toStdString();
}

void PropertySheet::AddPage(PropertyPage* page) {
  // A null page or one already in the sheet is ignored, so each page has one index.
  if (!page || GetPageIndex(page) >= 0) return;
  page->sheet_ = this;
  pages_.push_back(page);
  // On an open sheet the tab is added at once and the layout grows if this page is the largest so
  // far. Otherwise DoModal collects the sizes and OnInitDialog adds the tabs.
  if (auto* tab = GetTabControl()) {
    if (const DlgTemplate* tpl = page->pageTemplate()) {
      pageWidth_ = std::max(pageWidth_, tpl->cx);
      pageHeight_ = std::max(pageHeight_, tpl->cy);
    }
    tab->InsertItem(tab->GetItemCount(), page->GetCaption());
    layout();
  }
}

PropertyPage* PropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

// While the sheet is closed, this is the page it will open with.
int PropertySheet::GetActiveIndex() const { return GetWidget() && active_ >= 0 ? active_ : startPage_; }

void PropertySheet::SetTitle(const QString& caption) {
  sheetCaption_ = caption.toStdString();
  if (GetWidget()) SetWindowText(caption);
}

TabCtrl* PropertySheet::GetTabControl() const { return dynamic_cast<TabCtrl*>(GetDlgItem(IDC_SHEET_TAB)); }

bool PropertySheet::SetActivePage(PropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

bool PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  if (!GetWidget()) {
    // Without a window there is nothing to switch, so the index is remembered for the next
    // DoModal.
    startPage_ = index;
    return true;
  }
  if (index == active_) return true;
  if (PropertyPage* left = GetPage(active_); left && left->GetWidget()) {
    // Stays false unless OnKillActive has run and agreed, so anything else counts as a refusal.
    // The tab selection has not moved yet at that point.
    bool agreed = false;
    left->Guarded(WM_NOTIFY, [&] { agreed = left->OnKillActive(); });
    if (!agreed) return false;
  }
  if (auto* tab = GetTabControl()) tab->SetCurSel(index);
  return activate(index);
}

// Shows page `index` (the tab is already selected), creating it the first time.
bool PropertySheet::activate(int index) {
  PropertyPage* page = GetPage(index);
  TabCtrl* tab = GetTabControl();
  if (!page || !tab) return false;
  if (!page->GetWidget()) {
    // On failure active_ still names the previous page.
    if (!page->createPage(tab)) return false;
    // Each page gets the size of the largest: templates of 200 x 100 and 180 x 150 both become 200
    // x 150 dialog units.
    page->SetWindowPos(nullptr, 0, 0, DluToPixelX(pageWidth_), DluToPixelY(pageHeight_), SWP_NOMOVE | SWP_NOZORDER);
  }
  active_ = index;
  tab->SetPage(index, page);
  page->Guarded(WM_NOTIFY, [&] { page->OnSetActive(); });
  return true;
}

// First asks the active page whether it may be left, then applies the created pages in index
// order. The first refusal ends the run, and pages before it have already been applied. The
// modified flags are cleared only when all have agreed, so after a refusal Apply keeps its state.
bool PropertySheet::applyPages() {
  if (PropertyPage* active = GetPage(active_); active && active->GetWidget()) {
    bool agreed = false;
    active->Guarded(WM_NOTIFY, [&] { agreed = active->OnKillActive(); });
    if (!agreed) return false;
  }
  for (int i = 0; i < GetPageCount(); ++i) {
    PropertyPage* page = GetPage(i);
    if (!page->GetWidget()) continue;  // never shown: nothing to store
    bool agreed = false;
    page->Guarded(WM_NOTIFY, [&] { agreed = page->OnApply(); });
    if (!agreed) {
      if (i != active_) {
        // Brings the refusing page to the front. The page being left is not asked again, as it
        // agreed at the start.
        if (auto* tab = GetTabControl()) tab->SetCurSel(i);
        activate(i);
      }
      return false;
    }
  }
  for (PropertyPage* page : pages_) page->modified_ = false;
  pageModifiedChanged();
  return true;
}

bool PropertySheet::ApplyNow() { return GetWidget() && applyPages(); }

void PropertySheet::OnOK() {
  // A refusal leaves the sheet open on the page concerned.
  if (applyPages()) EndDialog(IDOK);
}

void PropertySheet::OnCancel() {
  // Pages that were never shown have nothing to undo and are not told.
  for (PropertyPage* page : pages_)
    if (page->GetWidget()) page->Guarded(WM_NOTIFY, [&] { page->OnCancel(); });
  EndDialog(IDCANCEL);
}

bool PropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == ID_APPLY_NOW) {
    // The result is not needed: the sheet stays open either way.
    ApplyNow();
    return true;
  }
  return Dialog::OnCommand(wParam, lParam);
}

bool PropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(IDC_SHEET_TAB)) {
    if (header->code == TCN_SELCHANGING) {
      PropertyPage* left = GetPage(active_);
      // Starts as true so that the switch goes ahead when there is no created page to ask.
      bool agreed = true;
      if (left && left->GetWidget()) left->Guarded(WM_NOTIFY, [&] { agreed = left->OnKillActive(); });
      // A nonzero result tells the tab control to keep its current selection.
      if (result) *result = agreed ? 0 : 1;
      return true;
    }
    if (header->code == TCN_SELCHANGE) {
      // The page being left has already agreed during TCN_SELCHANGING and the tab has moved, so
      // only the new page is left to show.
      if (auto* tab = GetTabControl()) activate(tab->GetCurSel());
      if (result) *result = 0;
      return true;
    }
  }
  return Dialog::OnNotify(wParam, lParam, result);
}

void PropertySheet::pageModifiedChanged() {
  // One modified page is enough to enable Apply; it is disabled again when no page is modified.
  const bool any = std::any_of(pages_.begin(), pages_.end(), [](const PropertyPage* p) { return p->modified_; });
  if (Wnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(any);
}

// Fails when there are no pages or one has no template, and DoModal then returns -1. The sizes are
// reset first, so each run measures the current pages afresh.
bool PropertySheet::BuildPropPageArray() {
  if (pages_.empty()) return false;
  pageWidth_ = pageHeight_ = 0;
  for (PropertyPage* page : pages_) {
    const DlgTemplate* tpl = page->pageTemplate();
    if (!tpl) return false;
    pageWidth_ = std::max(pageWidth_, tpl->cx);
    pageHeight_ = std::max(pageHeight_, tpl->cy);
  }
  // Templates carry no font of their own: page 0's is the dialog font.
  sheetFont_ = DialogFont();

  // For a 200 x 100 page the tab is 202 x 116, the buttons take 3 * 50 + 2 * 4 = 158, and the
  // sheet is 210 x 142 with the buttons at y 124.
  const int tabCx = pageWidth_ + 2;
  const int tabCy = pageHeight_ + kTabRowCy;
  const int buttonsCx = 3 * kButtonCx + 2 * kButtonGap;
  // With narrow pages the button row sets the width: a page of 100 gives a tab of 102, so 158 wins
  // and the sheet is 166 wide.
  const int cx = std::max(tabCx, buttonsCx) + 2 * kMargin;
  const int buttonY = kMargin + tabCy + kButtonGap;
  // The buttons are placed back from this edge: with a sheet 210 wide it is 206, which puts OK at
  // 48, Cancel at 102 and Apply at 156.
  const int right = cx - kMargin;
  sheetTemplate_.id = 0;
  sheetTemplate_.style = DS_MODALFRAME;
  sheetTemplate_.cx = cx;
  sheetTemplate_.cy = buttonY + kButtonCy + kMargin;
  sheetTemplate_.caption = sheetCaption_.c_str();
  sheetTemplate_.items = {
      {IDC_SHEET_TAB, CtlKind::Tab, WS_TABSTOP, nullptr, kMargin, kMargin, tabCx, tabCy},
      {IDOK, CtlKind::DefPushButton, WS_TABSTOP, "OK", right - buttonsCx, buttonY, kButtonCx, kButtonCy},
      {IDCANCEL, CtlKind::PushButton, WS_TABSTOP, "Cancel", right - 2 * kButtonCx - kButtonGap, buttonY, kButtonCx,
       kButtonCy},
      {ID_APPLY_NOW, CtlKind::PushButton, WS_TABSTOP | WS_DISABLED, "Apply", right - kButtonCx, buttonY, kButtonCx,
       kButtonCy},
  };
  return true;
}

// Places the tab control around the page area as the real tab row needs it,
// the buttons below it at the right, and sizes the sheet to fit.
void PropertySheet::layout() {
  TabCtrl* tab = GetTabControl();
  QWidget* self = GetWidget();
  if (!tab || !self) return;
  RECT area{0, 0, DluToPixelX(pageWidth_), DluToPixelY(pageHeight_)};
  // With true, AdjustRect turns the page area into the outer rectangle of a tab control that can
  // hold it, including the real tab row.
  tab->AdjustRect(true, &area);
  const int mx = DluToPixelX(kMargin), my = DluToPixelY(kMargin);
  const int tabW = Width(area), tabH = Height(area);
  tab->MoveWindow(mx, my, tabW, tabH);
  const int bw = DluToPixelX(kButtonCx), bh = DluToPixelY(kButtonCy), gap = DluToPixelX(kButtonGap);
  const int width = std::max(tabW, 3 * bw + 2 * gap) + 2 * mx;
  const int buttonY = my + tabH + DluToPixelY(kButtonGap);
  const int ids[] = {IDOK, IDCANCEL, ID_APPLY_NOW};
  // Right-aligned in pixels: width 400, margin 8, buttons of 75 and gaps of 6 start at 155 and end
  // at 392.
  int x = width - mx - 3 * bw - 2 * gap;
  for (int id : ids) {
    if (Wnd* button = GetDlgItem(id)) button->MoveWindow(x, buttonY, bw, bh);
    x += bw + gap;
  }
  // A fixed size, so the user cannot resize the sheet.
  self->setFixedSize(width, buttonY + bh + my);
  for (int i = 0; i < GetPageCount(); ++i)
    if (PropertyPage* page = GetPage(i); page->GetWidget()) tab->SetPage(i, page);
}

INT_PTR PropertySheet::DoModal() {
  if (!BuildPropPageArray()) {
    IpcLog(GetClassName(), QStringLiteral("DoModal"), QStringLiteral("no pages"), GetTitle(), IpcLogError);
    return -1;
  }
  // No page is active until activate() succeeds, so a run that shows none leaves startPage_
  // unchanged.
  active_ = -1;
  const INT_PTR result = Dialog::DoModal();
  // The next DoModal starts where this one ended.
  if (active_ >= 0) startPage_ = active_;
  active_ = -1;
  return result;
}

bool PropertySheet::OnInitDialog() {
  Dialog::OnInitDialog();
  GetWidget()->setFont(sheetFont_);
  TabCtrl* tab = GetTabControl();
  if (!tab) return true;
  // All tabs are inserted before layout(), so that the tab row is measured with its labels.
  for (PropertyPage* page : pages_) tab->InsertItem(tab->GetItemCount(), page->GetCaption());
  layout();
  // A start index outside the pages falls back to the first page.
  const int start = startPage_ >= 0 && startPage_ < GetPageCount() ? startPage_ : 0;
  tab->SetCurSel(start);
  // Called directly, not through SetActivePage, because there is no page to leave yet.
  activate(start);
  return true;
}

}  // namespace fw
