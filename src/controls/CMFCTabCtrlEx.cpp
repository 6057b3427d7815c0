/*
 * Runs a strip of picture tabs whose pages drop down below it, one at a time; popped_ holds the
 * open tab or -1. build creates the strip, then the pages, then the images, and GetTabImage picks
 * each tab's cell from the selected target or view. A press goes from OnLButtonDown to ShowPage,
 * which shows a page for tabs 0, 1 and 3 but a popup menu for tab 2. HideActivePage closes the
 * open tab for messages aimed at other windows.
 */
#include "controls/CMFCTabCtrlEx.h"

#include <QPainter>

#include <algorithm>

#include "base/AppLog.h"
#include "base/LangText.h"
#include "controls/ControlContext.h"
#include "framework/ui/DC.h"
#include "framework/ui/Images.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"

namespace {

// Both badge arrays are indexed directly by the instrument and element numbers used in the image
// keys; entry 0 serves a key part of zero.
constexpr int kInstrumentBadges[5] = {435, 426, 427, 428, 429};
constexpr int kElementBadges[8] = {425, 419, 420, 421, 422, 423, 424, 10102};
constexpr int kViewPictures[6] = {447, 448, 449, 441, 442, 443};
constexpr int kColumnPicture = 526;
constexpr int kCopyPicture = 527;

// The column menu's resource; the menu table keeps a pointer to it.
const fw::MenuTemplate& columnMenu() {
  static const fw::MenuTemplate menu{
      CMFCTabCtrlEx::kColumnMenu,
      {fw::MenuItemTemplate{fw::MF_POPUP, 0, "Column",
                            {{fw::MF_STRING, CMFCTabCtrlEx::CmdAuto, "AUTO", {}},
                             {fw::MF_STRING, CMFCTabCtrlEx::CmdAll, "ALL", {}},
                             {fw::MF_STRING, CMFCTabCtrlEx::CmdLock, "LOCK", {}},
                             {fw::MF_SEPARATOR, 0, nullptr, {}},
                             {fw::MF_STRING, CMFCTabCtrlEx::CmdSet, "SET", {}}}}}};
  return menu;
}

void registerColumnMenu() {
  // The static initialiser runs once, so the template is registered a single time however many
  // controls are created.
  static const bool done = [] {
    fw::RegisterMenuTemplate(columnMenu());
    return true;
  }();
  (void)done;
}

}  // namespace

CMFCTabCtrlEx::CMFCTabCtrlEx() {
  registerColumnMenu();
  setUnchecked_.LoadBitmap(kSetMark);
  setChecked_.LoadBitmap(kSetMark);
}

CMFCTabCtrlEx::~CMFCTabCtrlEx() { destroyAll(); }

int CMFCTabCtrlEx::ModelPicture(int kind) { return ModelPicturesOf(kind).Tab; }

// Gives null for an index out of range, so callers can ask for page 3 while the strip has just two
// tabs.
CSettingBarChild* CMFCTabCtrlEx::Page(int tab) const {
  return tab >= 0 && tab < PageCount() ? pages_[static_cast<size_t>(tab)].get() : nullptr;
}

int CMFCTabCtrlEx::OnCreate() {
  const int result = fw::PictureTabCtrl::OnCreate();
  popped_ = -1;
  takeStripRect();
  return result;
}

void CMFCTabCtrlEx::takeStripRect() {
  GetWindowRect(&stripRect_);
  if (fw::Wnd* parent = GetParent()) parent->ScreenToClient(&stripRect_);
}

void CMFCTabCtrlEx::destroyAll() {
  // Pages are created with the strip as parent, so they are destroyed while it still exists.
  for (auto& page : pages_)
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
  pages_.clear();
  if (GetSafeHwnd()) DestroyWindow();
}

int CMFCTabCtrlEx::maxPageWidth() const {
  int width = 0;
  for (const auto& page : pages_) width = std::max(width, page->GetPageWidth());
  return width;
}

bool CMFCTabCtrlEx::CreateTabs(fw::Wnd* parent, fw::RECT rect) { return build(parent, rect, true); }

bool CMFCTabCtrlEx::RecreateTabs(fw::Wnd* parent, fw::RECT rect) {
  destroyAll();
  // The strip has all four tabs only with more than one registered instrument, else the first two.
  return build(parent, rect, RegisteredCount() > 1);
}

bool CMFCTabCtrlEx::build(fw::Wnd* parent, fw::RECT rect, bool allTabs) {
  if (!Create(fw::WS_CHILD | fw::WS_VISIBLE, rect, parent, kControlId)) return false;
  RemoveAllTabs();
  pages_.clear();
  const int tabs = allTabs ? 4 : 2;
  for (int tab = 0; tab < tabs; ++tab) {
    std::unique_ptr<CSettingBarChild> page = host_ ? host_->CreateTabPage(tab) : nullptr;
    // A plain page fills in when the host supplies none. This keeps pages_ free of nulls and its
    // index equal to the tab number, which the loops over it rely on.
    if (!page) page = std::make_unique<CSettingBarChild>();
    page->tabCtrl = this;
    page->CreatePage(this);
    pages_.push_back(std::move(page));
  }
  CreateImageList();
  for (auto& page : pages_) {
    AddTab(QString(), 0, true);
    page->ShowWindow(fw::SW_HIDE);
  }
  RecalcLayout();
  // The tab height is asked for after the layout is computed with the tabs in place; the caller's
  // rectangle gives only position and width.
  MoveWindow(rect.left, rect.top, fw::Width(rect), GetTabsHeight() + 3, true);
  const int bannerWidth = std::max(maxPageWidth(), 125);
  // Tab 2 is left out because it opens a menu, not its page. Page(3) is null in a two-tab strip.
  for (int tab : {0, 1, 3})
    if (CSettingBarChild* page = Page(tab)) page->StretchHeaders(bannerWidth);
  popped_ = -1;
  takeStripRect();
  for (auto& page : pages_) page->ShowWindow(fw::SW_HIDE);
  EnableCustomToolTips(true);
  SetToolTipSource([this](int tab) { return host_ ? host_->TabToolTip(tab) : QString(); });
  for (int tab = 0; tab < GetTabsNum(); ++tab) SetTabIcon(tab, GetTabImage(tab));
  RecalcLayout();
  return true;
}

void CMFCTabCtrlEx::UpdateTabs() {
  // Pages without the wanted interface give a null cast and are skipped, as is a missing page.
  if (auto* target = dynamic_cast<ISettingTargetPage*>(Page(0))) target->CreateButtons(0, 0);
  if (RegisteredCount() > 1)
    if (auto* copy = dynamic_cast<ISettingCopyPage*>(Page(3))) copy->CreateButtons();
  if (CSettingBarChild* view = Page(1)) view->StretchHeaders(std::max(maxPageWidth(), 125));
  RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_ERASE | fw::RDW_UPDATENOW);
}

void CMFCTabCtrlEx::UpdateTabIcons() {
  for (int tab = 0; tab < GetTabsNum(); ++tab) SetTabIcon(tab, GetTabImage(tab));
  RedrawWindow(nullptr, fw::RDW_INVALIDATE | fw::RDW_ERASE | fw::RDW_UPDATENOW);
}

// Draws all tab pictures into one strip and cuts it into cells. Cell 0 stays blank, 1 to 5 show an
// instrument alone, 6 to 33 an instrument with an element, 34 to 39 the view modes, 40 the column
// and 41 the copy picture, so kCellCount must cover 42. The model picture is drawn in here, so a
// changed modelKind shows only after another run.
bool CMFCTabCtrlEx::CreateImageList() {
  QImage strip(kCell * kCellCount, kCell, QImage::Format_RGB32);
  if (strip.isNull()) {
    WriteAppLog(QString(), QStringLiteral("CMFCTabCtrlEx"), QStringLiteral("CreateImageList"),
                QStringLiteral("Error"), QStringLiteral("CreateCompatibleBitmap"), LogError);
    return false;
  }
  strip.fill(fw::ToQColor(fw::GetSysColor(fw::COLOR_WINDOW)));
  const QImage probe = fw::LoadIconImage(kInstrumentBadges[1]);
  const int bw = probe.width(), bh = probe.height();
  QPainter p(&strip);
  const int model = ModelPicture(modelKind);
  // The model picture goes first because the badges lie on top of it. The right badge ends 46
  // pixels into the cell: 16 pixels wide, it starts at 30.
  auto cell = [&](int index, int instrumentBadge, int elementBadge) {
    const int x = index * kCell;
    p.drawImage(x, 0, fw::LoadIconImage(model, kCell, kCell));
    p.drawImage(x + 2, 2, fw::LoadIconImage(kInstrumentBadges[instrumentBadge], bw, bh));
    p.drawImage(x + 46 - bw, 2, fw::LoadIconImage(kElementBadges[elementBadge], bw, bh));
  };
  targetImages_.clear();
  viewImages_.clear();
  for (int badge = 0; badge <= 4; ++badge) {
    cell(1 + badge, badge, 0);
    targetImages_[static_cast<unsigned>(badge) << 16] = 1 + badge;
  }
  // The key holds the instrument in the high 16 bits and the element in the low ones. Instrument 2
  // with element 3 has key 0x20003 and cell 6 + 7 + 2 = 15.
  int index = 6;
  for (int instrument = 1; instrument <= 4; ++instrument)
    for (int element = 1; element <= 7; ++element, ++index) {
      cell(index, instrument, element);
      targetImages_[(static_cast<unsigned>(instrument) << 16) | static_cast<unsigned>(element)] = index;
    }
  for (int mode = 0; mode <= 5; ++mode) {
    p.drawImage((34 + mode) * kCell, 0, fw::LoadIconImage(kViewPictures[mode], kCell, kCell));
    viewImages_[mode] = 34 + mode;
  }
  p.drawImage(40 * kCell, 0, fw::LoadIconImage(kColumnPicture, kCell, kCell));
  columnImage_ = 40;
  p.drawImage(41 * kCell, 0, fw::LoadIconImage(kCopyPicture, kCell, kCell));
  copyImage_ = 41;
  // Painting has to be finished before the strip is cut into cells below.
  p.end();
  fw::ImageList images;
  images.Create(kCell, kCell, fw::ILC_COLOR32, kCellCount, 1);
  for (int i = 0; i < kCellCount; ++i) images.Add(strip.copy(i * kCell, 0, kCell, kCell));
  SetImageList(images);
  return true;
}

int CMFCTabCtrlEx::TargetCell(unsigned key) const {
  const auto it = targetImages_.find(key);
  return it == targetImages_.end() ? -1 : it->second;
}

int CMFCTabCtrlEx::ViewCell(int mode) const {
  const auto it = viewImages_.find(mode);
  return it == viewImages_.end() ? -1 : it->second;
}

// Falls back to the blank cell 0 whenever a page, a selection, a registered model or a picture is
// lacking.
int CMFCTabCtrlEx::GetTabImage(int tab) const {
  switch (tab) {
    case 0: {
      auto* target = dynamic_cast<const ISettingTargetPage*>(Page(0));
      if (!target) return 0;
      int instrument = 0, element = 0;
      if (!target->FindTarget(Page(0)->SelectedCommand(), &instrument, &element) || instrument == 0) return 0;
      const CEquipment* model = RegisteredModel(instrument - 1);
      if (!model) return 0;
      // Cells are keyed by the element number as displayed, so the target's element is converted
      // first.
      const unsigned key = (static_cast<unsigned>(instrument) << 16) |
                           static_cast<unsigned>(model->ElementToDisplay(element));
      return std::max(0, TargetCell(key));
    }
    case 1: {
      auto* view = dynamic_cast<const ISettingViewPage*>(Page(1));
      if (!view) return 0;
      const int mode = view->FindViewMode(Page(1)->SelectedCommand());
      return mode < 0 ? 0 : std::max(0, ViewCell(mode));
    }
    case 2: return columnImage_;
    case 3: return copyImage_;
    default: return 0;
  }
}

// Falls back to instrument 1 when no target is selected or the target names no instrument.
int CMFCTabCtrlEx::GetSelectedEquipment() const {
  auto* target = dynamic_cast<const ISettingTargetPage*>(Page(0));
  int instrument = 0, element = 0;
  if (!target || !target->FindTarget(Page(0)->SelectedCommand(), &instrument, &element) || instrument == 0)
    return 1;
  return instrument;
}

// Opens one tab and closes the rest; -1 closes them all. For tab 2 every page is hidden, its own
// included.
void CMFCTabCtrlEx::ShowPage(int page) {
  if (page == 2) showColumnMenu();
  for (int tab = 0; tab < PageCount(); ++tab)
    if (tab != page || page == 2) Page(tab)->ShowWindow(fw::SW_HIDE);
  if (page == 0 || page == 1 || page == 3) {
    if (CSettingBarChild* shown = Page(page)) {
      // Right below the strip, as wide as the widest page.
      fw::RECT strip;
      GetWindowRect(&strip);
      shown->MoveWindow(strip.left, strip.top + GetTabsHeight(), maxPageWidth(), shown->GetPageHeight(), false);
      shown->ShowWindow(fw::SW_SHOW);
    }
  }
  popped_ = page;
  for (int tab = 0; tab < PageCount(); ++tab)
    if (tab != 2) Page(tab)->ActivatePage(popped_ >= 0 && tab == popped_);
}

void CMFCTabCtrlEx::showColumnMenu() {
  // The popup belongs to this local menu, so it has to be tracked before the method returns.
  fw::Menu menu;
  if (!menu.LoadMenu(kColumnMenu)) return;
  fw::Menu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  popup->SetMenuItemBitmaps(CmdSet, fw::MF_BYCOMMAND, &setUnchecked_, &setChecked_);
  const QString set = GetLangText(3, 499);
  if (!set.isEmpty()) popup->ModifyMenuText(CmdSet, fw::MF_BYCOMMAND, set);
  popup->CheckMenuItem(CmdAuto, (columnMode & ColumnAuto) ? fw::MF_CHECKED : fw::MF_UNCHECKED);
  popup->CheckMenuItem(CmdAll, (columnMode & ColumnAll) ? fw::MF_CHECKED : fw::MF_UNCHECKED);
  popup->CheckMenuItem(CmdLock, (columnMode & ColumnLock) ? fw::MF_CHECKED : fw::MF_UNCHECKED);
  fw::RECT strip;
  GetWindowRect(&strip);
  popup->TrackPopupMenu(fw::TPM_LEFTBUTTON, strip.left, strip.top + GetTabsHeight(), GetParent());
}

void CMFCTabCtrlEx::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  // The host can refuse while the calculator is being edited; the press is then dropped and the
  // open page stays.
  if (host_ && !host_->CheckCalcEditing()) {
    WriteAppLog(QString(), QStringLiteral("CMFCTabCtrlEx"), QStringLiteral("OnLButtonDown"),
                QStringLiteral("CalcControl"), QStringLiteral("Editing continue"), LogDebug);
    return;
  }
  if (host_) host_->CloseCalc();
  const int tab = GetTabFromPoint(point);
  // A press on the open tab or beside the tabs closes the page and does not reach the base class.
  if (tab < 0 || tab == popped_) {
    ShowPage(-1);
    return;
  }
  fw::PictureTabCtrl::OnLButtonDown(flags, point);
  ShowPage(tab);
}

void CMFCTabCtrlEx::HideActivePage(const fw::MSG* msg) {
  // Presses on the strip itself are left to OnLButtonDown; closing here first would make it reopen
  // the tab it should close.
  if (!msg || msg->hwnd == GetSafeHwnd()) return;
  if (popped_ == 3) {
    // The copy page's bottom strip (its run buttons) keeps it open.
    fw::RECT page;
    Page(3)->GetWindowRect(&page);
    // With the page bottom at 500, heights 470 to 486 keep it open; the horizontal position is not
    // looked at.
    if (msg->pt.y >= page.bottom - 30 && msg->pt.y <= page.bottom - 14) return;
  }
  ShowPage(-1);
}

void CMFCTabCtrlEx::FillTabsArea(fw::DC* dc, const fw::RECT& area) { dc->FillSolidRect(area, kTabsAreaColor); }

void CMFCTabCtrlEx::Draw3DTab(fw::DC* dc, int tab, bool active) {
  // This is a reference, so the width limit is written into the stored tab rectangle and outlasts
  // this paint.
  fw::RECT& r = TabRect(tab);
  r.right = std::min(r.right, r.left + kMaxTabWidth);
  const fw::RECT clip = PaintClip();
  // An empty clip means no limit, and the tab is drawn in any case.
  if (!fw::IsRectEmpty(clip)) {
    fw::RECT both;
    if (!fw::IntersectRect(both, clip, r)) return;
  }
  DrawTabFace(dc, tab, active);
}
