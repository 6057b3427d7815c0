/*
 * Builds a page of six icon buttons in three banded rows and turns a click into layout requests to
 * the host. CreatePage makes the hidden window and build() fills it, giving each button a view
 * mode from kViewRows. A click comes in through OnCommand, becomes a mode in FindViewMode and two
 * page words in WordsOf, and then the host is asked for the layout first and the panels second.
 * The command id in `selected` is written by build() and OnViewCommand and read by ActivatePage to
 * mark the chosen button.
 */
#include "panels/selectors/CSettingView.h"

#include <QWidget>

#include <algorithm>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CMFCTabCtrlEx.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "panels/selectors/CSettingTarget.h"

namespace {

constexpr int kViewLeft = 7;
constexpr int kViewTop = 7;
constexpr int kSizeIcon = 452;

struct ViewRow {
  int icon, viewMode, tooltip;
};
// In creation order: setting page, favourites page, both; Simple, Detail.
constexpr ViewRow kViewRows[CSettingView::kButtons] = {
    {452, 2, 493}, {446, 5, 494}, {451, 1, 493}, {445, 4, 494}, {450, 0, 493}, {444, 3, 494},
};
// The bands' first texts, until the page is first shown in the language.
const char16_t* const kBandTexts[CSettingView::kBands] = {u"通常", u"お気に入り", u"両方"};
constexpr int kBandTextIds[CSettingView::kBands] = {500, 501, 502};

}  // namespace

// Modes 3 to 5 are modes 0 to 2 with the high word set for both pages, so a hidden page carries
// the detail flag too: mode 1 gives {1, 0} and mode 4 gives {0x10001, 0x10000}. A mode outside 0
// to 5 is answered as mode 2.
CSettingView::PageWords CSettingView::WordsOf(int viewMode) {
  switch (viewMode) {
    case 0: return {1, 1};
    case 1: return {1, 0};
    case 2: return {0, 1};
    case 3: return {0x10001, 0x10001};
    case 4: return {0x10001, 0x10000};
    case 5: return {0x10000, 0x10001};
    default: return {0, 1};
  }
}

CSettingView::~CSettingView() { DestroySelectors(buttons_, {bands_}); }

// The window starts at 1 x 1 because its size is known only after build() has placed the buttons;
// FinishPage then resizes it.
bool CSettingView::CreatePage(fw::Wnd* owner) {
  if (!Create(fw::WS_POPUP, fw::RECT{0, 0, 1, 1}, owner, 0)) return false;
  build();
  ShowWindow(fw::SW_HIDE);
  return true;
}

void CSettingView::build() {
  pageWidth = 0;
  pageHeight = 0;
  const fw::SIZE size = selector::IconSize(kSizeIcon);
  int top = kViewTop;
  int right = 0, bottom = 0;
  // With 24 x 24 icons the first band spans 7 to 25, its buttons 26 to 50, and the next band
  // starts at 51.
  for (int row = 0; row < kBands; ++row) {
    const int bandBottom = top + selector::kBandHeight;
    selector::MakeBand(bands_[static_cast<size_t>(row)], this, QString::fromUtf16(kBandTexts[row]),
                       fw::RECT{0, top, size.cx, bandBottom}, kFirstBand + row);
    int left = kViewLeft;
    for (int n = 2 * row; n < 2 * row + 2; ++n) {
      CSettingButton& b = buttons_[static_cast<size_t>(n)];
      selector::MakeButton(b, this, fw::RECT{left, bandBottom + 1, left + size.cx, bandBottom + 1 + size.cy},
                           kFirstButton + n, kViewRows[n].icon, GetLangText(3, kViewRows[n].tooltip));
      viewModes_[static_cast<size_t>(n)] = kViewRows[n].viewMode;
      // The button's real rectangle is read back, so the next button and the page size follow what
      // was created, not what was asked for.
      const fw::RECT r = selector::RectIn(b.button, this);
      left = r.right + 1;
      right = std::max<int>(right, r.right);
      bottom = std::max<int>(bottom, r.bottom);
    }
    top = bottom + 1;
  }
  pageWidth = right + selector::kMargin;
  pageHeight = bottom + selector::kMargin;
  // Needs pageWidth and pageHeight as set just above, since it sizes the bands and the window from
  // them.
  selector::FinishPage(bands_.data(), bands_.size(), this);
  // A connection made from a settings file shows the setting page in
  // detail, a new one in the simple view. Only the mark: the host lays the
  // pages out itself.
  if (selected == 0) {
    const int wanted = AppServices::Get().ConnectStartMode.load() != 0 ? 5 : 2;
    for (int n = 0; n < kButtons; ++n)
      if (viewModes_[static_cast<size_t>(n)] == wanted) selected = kFirstButton + n;
  }
}

CSettingButton* CSettingView::FindButton(int id) {
  for (CSettingButton& b : buttons_)
    if (b.Exists() && b.commandId == id) return &b;
  return nullptr;
}

int CSettingView::FindViewMode(int commandId) const {
  for (int n = 0; n < kButtons; ++n) {
    const CSettingButton& b = buttons_[static_cast<size_t>(n)];
    if (b.Exists() && b.commandId == commandId) return viewModes_[static_cast<size_t>(n)];
  }
  return -1;
}

void CSettingView::OnViewCommand(int id) {
  // An id of no button (2007) changes nothing.
  const int mode = FindViewMode(id);
  if (mode < 0) return;
  // The choice is recorded before the host is looked at, so a page without a host still remembers
  // its button.
  selected = id;
  if (tabCtrl) tabCtrl->UpdateTabIcons();
  if (!host_) return;
  const PageWords words = WordsOf(mode);
  host_->LayoutPages(words.favorite, words.setting);
  // No relayout is asked for here because the messages posted below bring it.
  host_->ShowAllSettingDialogs(mode >= 3, false);
  // The pages lay themselves out once every panel has its new height.
  fw::PostMessage(host_->PageWindow(true), fw::WM_PANEL_RELAYOUT, 0, 0);
  // Modes 1 and 4 hide the setting page, so it gets no message; the favourites page is sent one in
  // every mode.
  if (mode != 1 && mode != 4) fw::PostMessage(host_->PageWindow(false), fw::WM_PANEL_RELAYOUT, 0, 0);
}

bool CSettingView::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  // The range reaches one id past the last button: 2007 is consumed here although it selects
  // nothing.
  if (id >= kFirstButton && id <= kLastCommand) {
    OnViewCommand(id);
    return true;
  }
  return CSettingBarChild::OnCommand(wParam, lParam);
}

void CSettingView::ActivatePage(bool active) {
  selector::Activate(buttons_.data(), buttons_.size(), active, selected);
  for (int row = 0; row < kBands; ++row) {
    CSettingBanner& band = bands_[static_cast<size_t>(row)];
    if (!band.GetSafeHwnd()) continue;
    // Texts and tooltips are fetched anew on every call, which replaces the fixed texts the bands
    // were created with and follows a change of language.
    band.SetWindowText(GetLangText(3, kBandTextIds[row]));
    band.Invalidate();
  }
  for (int n = 0; n < kButtons; ++n) {
    CSettingButton& b = buttons_[static_cast<size_t>(n)];
    if (b.Exists())
      if (QWidget* w = b.button.GetWidget()) w->setToolTip(GetLangText(3, kViewRows[n].tooltip));
  }
}

void CSettingView::StretchHeaders(int width) {
  for (CSettingBanner& band : bands_) selector::StretchBand(band, this, width);
}
