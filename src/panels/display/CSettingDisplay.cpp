/*
 * Runs the display settings panel: two mode combos, an area selector, and a tab control with up to
 * five pages, each with its own record. LoadData reads an instrument into a bundle of records, and
 * SetData writes one changed item from a control or a tree cell, then reads back and refreshes the
 * tree. Records reach the screen through SyncSelections, which copies them to the exchange
 * members, RefreshControls, which refills the controls, and UpdateData(false), which pushes the
 * members out. Edits from the tree work on scratch records, so that another instrument's values do
 * not land in the panel's own.
 */
#include "panels/display/CSettingDisplay.h"

#include <memory>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Images.h"
#include "framework/ui/Static.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "panels/display/CSettingDisplayTree.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"

namespace {

using panelkit::TargetEquipment;

using fw::CtlKind;

namespace dw = panel::displaywave;
namespace db = panel::displaybar;

const QString kDisplayClassName = QStringLiteral("CSettingDisplay");

// No CBS_SORT here: FillModeCombos relies on row i of the list being mode i, both for the item
// data and for the selection.
constexpr fw::DWORD kModeComboStyle = fw::CBS_DROPDOWNLIST | fw::CBS_OWNERDRAWFIXED | fw::WS_VSCROLL | fw::WS_TABSTOP;

// The two pictures beside the radio buttons carry SS_NOTIFY, without which their clicks would not
// arrive as STN_CLICKED. WS_GROUP on the first radio button alone makes the pair one group, which
// DDX_Radio reads as AreaRadio 0 or 1.
const fw::DlgTemplate kDisplay1583{
    CSettingDisplay::kTemplateId,
    fw::WS_CHILD,
    200,
    292,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Display", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 280},
        {CSettingDisplay::kModeLabel, CtlKind::Static, 0, "Display Mode", 9, 17, 60, 8},
        {CSettingDisplay::kMode1Combo, CtlKind::ComboBox, kModeComboStyle, nullptr, 15, 27, 68, 136},
        {CSettingDisplay::kPlusLabel, CtlKind::Static, 0, "+", 92, 34, 10, 9},
        {CSettingDisplay::kMode2Combo, CtlKind::ComboBox, kModeComboStyle, nullptr, 106, 27, 68, 136},
        {CSettingDisplay::kSeparator, CtlKind::Static, fw::SS_ETCHEDFRAME | fw::WS_GROUP, nullptr, 10, 54, 167, 1},
        {CSettingDisplay::kWholePicture, CtlKind::Static, fw::SS_BITMAP, nullptr, 12, 60, 20, 20},
        {CSettingDisplay::kAreaFrame, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 40, 57, 80, 25},
        {CSettingDisplay::kArea1Radio, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, nullptr, 46, 65, 8, 10},
        {CSettingDisplay::kArea1Picture, CtlKind::Static, fw::SS_BITMAP | fw::SS_NOTIFY, nullptr, 54, 60, 20, 20},
        {CSettingDisplay::kArea2Radio, CtlKind::RadioButton, 0, nullptr, 84, 65, 8, 10},
        {CSettingDisplay::kArea2Picture, CtlKind::Static, fw::SS_BITMAP | fw::SS_NOTIFY, nullptr, 92, 60, 20, 20},
        {CSettingDisplay::kTabControl, CtlKind::Tab, fw::TCS_OWNERDRAWFIXED | fw::WS_TABSTOP, nullptr, 10, 85, 170,
         197},
    }};

// The icon strips of the mode combos, by the model's icon set.
constexpr int kIconStrips[4] = {414, 411, 412, 413};
// The area pictures: whole screen, upper half, lower half; active, then
// inactive.
constexpr int kFirstAreaPicture = 122;
// Indexes into areaPictures_, which RefreshControls loads from kFirstAreaPicture + index, so the
// order must match the bitmap ids: kLowerGrey is 122 + 5 = 127. The grey form of a picture is its
// active index plus 3.
enum AreaPicture {
  kWholeActive = 0,
  kUpperActive = 1,
  kLowerActive = 2,
  kWholeGrey = 3,
  kUpperGrey = 4,
  kLowerGrey = 5
};

// The tab texts of the five pages (language group 3).
constexpr int kTabTextIds[5] = {146, 149, 163, 175, 181};

const std::vector<PanelCaptionRow> kDisplayCaptions = {
    {kPanelTitleStripId, 3, CSettingDisplay::kTitleKey},
    {CSettingDisplay::kModeLabel, 3, 143},
};

}  // namespace

panelkit::InstanceSlots<CSettingDisplay> CSettingDisplay::s_instances;

// ---- The mode combo ----

void CDisplayModeCombo::MeasureItem(fw::MEASUREITEMSTRUCT* item) {
  if (item) item->itemHeight = 18;
}

void CDisplayModeCombo::DrawItem(fw::DRAWITEMSTRUCT* item) {
  if (!item || !item->pDC) return;
  fw::DC* dc = item->pDC;
  const fw::RECT r = item->rcItem;
  const bool selected = (item->itemState & fw::ODS_SELECTED) != 0;
  const fw::COLORREF back = selected ? fw::GetSysColor(fw::COLOR_HIGHLIGHT) : fw::RGB(255, 255, 255);
  // The background goes down before the index check, so that the field of a combo without a
  // selection is still painted.
  dc->FillSolidRect(r, back);
  const int index = static_cast<int>(item->itemID);
  if (index < 0 || index >= GetCount()) return;
  int x = r.left + 2;
  if (icons_) {
    // The strip's 32-pixel image, drawn at the row's height.
    const QImage& icon = icons_->GetImage(static_cast<int>(GetItemData(index)));
    // The image number is the item data set by FillModeCombos. A null image takes no room, so the
    // text starts 2 pixels from the left; in a row 18 high it starts at 2 + 18 + 4 = 24 after an
    // icon.
    if (!icon.isNull()) {
      const int h = r.bottom - r.top;
      dc->DrawImage(x, r.top, icon.scaled(h, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      x += h + 4;
    }
  }
  dc->SetBkColor(back);
  dc->SetTextColor(selected ? fw::GetSysColor(fw::COLOR_HIGHLIGHTTEXT) : fw::RGB(0, 0, 0));
  const fw::SIZE extent = dc->GetTextExtent(GetLBText(index));
  dc->TextOut(x, r.top + (r.bottom - r.top - extent.cy) / 2, GetLBText(index));
}

// ---- The panel ----

CSettingDisplay::CSettingDisplay(fw::Wnd* parent)
    : CSettingBase(kTemplateId, parent), numeric_(this), wave_(this), trend_(this), bar_(this), vector_(this) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingDisplay;
  display_.PageBits = -1;
  display_.ModeIconSet = 0;
  MapCommandRange(kMode1Combo, kMode1Combo, fw::CBN_SELCHANGE, &CSettingDisplay::OnModeSelChange);
  MapCommandRange(kMode2Combo, kMode2Combo, fw::CBN_SELCHANGE, &CSettingDisplay::OnModeSelChange);
  MapNotify(kTabControl, fw::TCN_SELCHANGE, &CSettingDisplay::OnTabSelChange);
  MapCommand(kArea1Radio, fw::BN_CLICKED, &CSettingDisplay::OnAreaRadioClicked);
  MapCommand(kArea2Radio, fw::BN_CLICKED, &CSettingDisplay::OnAreaRadioClicked);
  MapCommand(kArea1Picture, fw::STN_CLICKED, &CSettingDisplay::OnArea1PictureClicked);
  MapCommand(kArea2Picture, fw::STN_CLICKED, &CSettingDisplay::OnArea2PictureClicked);
}

CSettingDisplay::~CSettingDisplay() = default;

CSettingBase::NotifyCallback CSettingDisplay::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// The bundle refers to the panel's live records: loading into it changes what the pages show next,
// whereas callers that must not disturb them pass a DisplayRecords of their own.
DisplayRecordRefs CSettingDisplay::Own() {
  return {display_, numeric_.record, wave_.record, trend_.record, bar_.record, vector_.record};
}

// The pages are members, so a known kind gives a pointer even before the page's window exists;
// callers test GetSafeHwnd before they use its controls. Only an unknown kind gives null.
CSettingDisplayPage* CSettingDisplay::Page(int kind) {
  switch (kind) {
    case kPageNumeric: return &numeric_;
    case kPageWave: return &wave_;
    case kPageTrend: return &trend_;
    case kPageBar: return &bar_;
    case kPageVector: return &vector_;
    default: return nullptr;
  }
}

void CSettingDisplay::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kTabControl, tab_);
  fw::DDX_Control(pDX, kMode1Combo, combo1_);
  fw::DDX_Control(pDX, kMode2Combo, combo2_);
  fw::DDX_CBIndex(pDX, kMode1Combo, Mode1Index);
  fw::DDX_CBIndex(pDX, kMode2Combo, Mode2Index);
  fw::DDX_Radio(pDX, kArea1Radio, AreaRadio);
}

// The order matters: the image lists are needed when the combos are filled, the record must be
// loaded before PageBits and the modes are used, and ArrangeTab must settle the tab control's size
// before RefreshControls creates the pages inside it.
bool CSettingDisplay::OnInitDialog() {
  CSettingBase::OnInitDialog();
  const int place = panelkit::PlaceOf(this);
  s_instances.Register(place, this);
  UpdateCaptions();
  for (size_t i = 0; i < icons_.size(); ++i) icons_[i].Create(kIconStrips[i], 32, 1, fw::RGB(255, 0, 255));
  display_.Mask = -1;
  LoadData(Own(), TargetEquipment(), 0, {}, false);
  ArrangeTab();
  RefreshControls(-1);
  UpdateData(false);
  return true;
}

void CSettingDisplay::ClearInstance(int place) {
  for (fw::ImageList& list : icons_) list.DeleteImageList();
  s_instances.Clear(place);
}

// pending_ is set by TakeTreeCell when it refuses a typed trigger level and cleared when the next
// one is checked.
bool CSettingDisplay::QueryLeave() { return pending_.QueryLeave(); }

void CSettingDisplay::StartLoadData(int mode) {
  if (mode == 1) {
    LoadTreeItems(1);
  } else if (mode == 2) {
    // The values are refreshed now and once more when the timer fires; OnTimer kills it first,
    // since it would otherwise go on reading the instrument every few milliseconds.
    SetTimer(kTimeDivTimer, 5);
    RefreshTimeDivValues();
  }
}

void CSettingDisplay::OnTimer(fw::UINT_PTR id) {
  if (id == kTimeDivTimer) {
    KillTimer(id);
    RefreshTimeDivValues();
    return;
  }
  CSettingBase::OnTimer(id);
}

fw::LRESULT CSettingDisplay::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_RELOAD_WAVE_PAGE:
      if (wave_.GetSafeHwnd()) wave_.FollowSibling();
      return 1;
    case fw::WM_RELOAD_TREND_PAGE:
      if (trend_.GetSafeHwnd()) trend_.FollowSibling();
      return 1;
    case fw::WM_PANEL_RELOAD:
      // The update rate changed (the message reaches every copy): the
      // records are read once, the wave page shows them, and the target's
      // area-1 Time/div and trigger rows and area-2 Time/div row follow.
      LoadData(Own(), TargetEquipment(), 0, displaytree::TimeDivAndTriggerRows(), lParam == 1);
      if (wave_.GetSafeHwnd()) wave_.FillControls(-1);
      return 1;
    case fw::WM_RELOAD_SETTINGS: LoadTreeItems(2); return 1;
    case fw::WM_PANEL_PAGEUP: PageUpDown(-1); return 1;
    case fw::WM_PANEL_PAGEDOWN: PageUpDown(1); return 1;
    default: return CSettingBase::WindowProc(message, wParam, lParam);
  }
}

// Pages turn only while the tab control has the focus, and stop at both ends instead of wrapping.
// SetCurSel sends no TCN_SELCHANGE, so SelectTab is called here to swap the pages.
void CSettingDisplay::PageUpDown(int step) {
  if (fw::Wnd::GetFocus() != &tab_ || !tab_.GetSafeHwnd()) return;
  const int next = tab_.GetCurSel() + step;
  if (next < 0 || next >= tab_.GetItemCount()) return;
  tab_.SetCurSel(next);
  SelectTab(next);
}

// ---- Loading and writing ----

void CSettingDisplay::ReadPageRecords(DisplayRecordRefs r, int equipment) { displaytree::ReadPages(r, equipment); }

// Returns -1 and leaves the records alone when there is no instrument at that index. The mask
// narrows the display record to one field, while the page records are read whatever the field. The
// rows are refreshed from the records just read; an empty set leaves the tree alone.
int CSettingDisplay::LoadData(DisplayRecordRefs records, int equipment, int field, const displaytree::ItemSet& rows,
                              bool highlight) {
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kDisplayClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  records.display.Mask = field == 0 ? -1 : panelkit::FieldMask32(field);
  model->GetDisplayParam(&records.display, 0, 0, 0);
  ReadPageRecords(records, equipment);
  if (rows.any()) displaytree::RefreshRows(records, display_, equipment, rows, highlight);
  return 0;
}

int CSettingDisplay::SetData(DisplayRecordRefs records, int equipment, int item, bool fromTree, bool fromControl) {
  if (!panelkit::EquipmentAt(equipment)) return -1;
  // The page records are read before TakeTreeCell puts the typed value into them; read afterwards,
  // they would overwrite it with the instrument's old value.
  ReadPageRecords(records, equipment);
  UpdateData(true);
  displaytree::ItemSet rows;
  if (fromTree) {
    int refused = 0;
    if (!TakeTreeCell(records, equipment, item, &rows, &refused)) return refused;
  }
  // Area 0 stands for the mode cells, which belong to neither area. From the tree the item itself
  // tells the area; from a control the radio button does, but only while the screen is split:
  // AreaRadio 1 with Mode2.current 0 still gives area 1.
  int area = 1;
  if (fromTree)
    area = (item == displaytree::kMode1 || item == displaytree::kMode2) ? 0 : displaytree::InArea2(item) ? 2 : 1;
  else
    area = display_.Mode2.current == 0 ? 1 : AreaRadio + 1;

  const int result = panelkit::WriteToInstruments(
      kDisplayClassName, panelkit::TargetsOf(equipment, area, fromTree), [&](CEquipment& model, int, int) {
        // The mask has 32 bits, so a larger item number wraps: item 35 sets bit 35 % 32 = 3. The
        // unsigned shift keeps bit 31 well defined.
        records.display.Mask = item == 0 ? -1 : static_cast<int>(1u << (item % 32));
        return model.SetDisplayParam(&records.display, area, 0, 0);
      });
  if (result != 0) return result;

  displaytree::ItemField where;
  // Items with a page below 0 need nothing beyond the display record written above; the others
  // also need their page's own write, which is done only if that page was created.
  if (displaytree::FieldOfItem(item, &where) && where.page >= 0) {
    CSettingDisplayPage* page = Page(where.page);
    if (page && page->GetSafeHwnd()) {
      const int pageResult = displaytree::WritePage(records, where.page, equipment, area, where.field, fromTree);
      if (pageResult != 0) return pageResult;
      // The orders and the group of a bar graph bound each other.
      if (where.page == kPageBar)
        LoadData(Own(), equipment, 0,
                 displaytree::Items({displaytree::ItemAt(displaytree::kBarRow, db::StartOrder, where.area),
                                     displaytree::ItemAt(displaytree::kBarRow, db::EndOrder, where.area)}),
                 fromControl);
    }
  }
  UpdateData(true);
  // The read-back goes into the panel's own records and comes from the target, which need not be
  // the instrument just written, as a tree edit can belong to another column.
  LoadData(Own(), TargetEquipment(), 0, rows, fromControl);
  UpdateTreeValues(0, fromControl);
  UpdateData(false);
  return 0;
}

// Moves the text of a tree cell into its record field. On false, *result is what SetData returns
// to its caller; on true, *rows holds the rows to refresh after the write. An item without a
// ParamItem still returns true, with no field changed.
bool CSettingDisplay::TakeTreeCell(DisplayRecordRefs records, int equipment, int item, displaytree::ItemSet* rows,
                                   int* result) {
  UpdateData(true);
  QString text;
  if (!displaytree::ReadCell(equipment, item, &text)) {
    *result = panelkit::kEntryRefused;  // no such cell: nothing to write
    return false;
  }
  constexpr int kLevel = displaytree::ItemAt(displaytree::kWaveRow, dw::TriggerLevel);
  if (item == kLevel) {
    pending_.Clear();
    // The typed level is checked against the limits of the instrument of
    // its column.
    if (CSettingDisplayWave::CheckLevel(records.wave.TriggerLevel, kLevel, text, QString()) != panelkit::kCheckValid) {
      pending_.Set();
      // The record still holds the level SetData has just read, so the cell goes back to the
      // instrument's value.
      displaytree::ResetCell(equipment, kLevel, CSettingDisplayWave::FormatTriggerLevel(records.wave));
      *result = panelkit::kEntryRefused;
      return false;
    }
    records.wave.TriggerLevel.SetRealValue(fw::atof(text));
  } else if (ParamItem* field = displaytree::ItemOf(records, item)) {
    field->current = panelkit::TreeTextChoice(*field, text);
  }
  *rows = displaytree::RowsMovedBy(item);
  UpdateData(false);
  return true;
}

// ---- Controls ----

void CSettingDisplay::OnModeSelChange(fw::UINT id) {
  UpdateData(true);
  if (id != kMode1Combo && id != kMode2Combo) return;
  const bool first = id == kMode1Combo;
  const int field = first ? panel::display::Mode1 : panel::display::Mode2;
  ParamItem& item = first ? display_.Mode1 : display_.Mode2;
  const int chosen = first ? Mode1Index : Mode2Index;
  if (chosen == item.current) return;
  // SetData writes the panel's own record, so the choice must be in it before the call; the area
  // is worked out from the new Mode2 as well.
  item.current = chosen;
  const int equipment = TargetEquipment();
  if (!panelkit::ApplyControlChange(this, kSettingDisplay, equipment, field,
                                    [&] { return SetData(Own(), equipment, field, false, true); }))
    return;
  UpdateDisplayArea();
  SyncSelections();
  // One area's mode decides the other's choices: only the other combo is
  // refilled.
  RefreshControls(first ? 0 : 1);
  UpdateData(false);
}

// The argument names the combo to leave alone: 0 keeps the first, 1 keeps the second, -1 refills
// both. The first call also loads the pictures and creates the pages, so PageBits must be right by
// then.
void CSettingDisplay::RefreshControls(int which) {
  if (!panelkit::EquipmentAt(TargetEquipment())) return;
  FillModeCombos(which);
  for (size_t i = 0; i < areaPictures_.size(); ++i)
    if (areaPictures_[i].isNull()) areaPictures_[i] = fw::LoadBitmapImage(kFirstAreaPicture + static_cast<int>(i));
  bool anyPage = false;
  for (int kind = kPageNumeric; kind <= kPageVector; ++kind) anyPage = anyPage || Page(kind)->GetSafeHwnd();
  if (!anyPage) CreatePages();
  for (int kind = kPageNumeric; kind <= kPageVector; ++kind)
    if (Page(kind)->GetSafeHwnd()) Page(kind)->FillControls(-1);
  UpdateAreaControls();
}

void CSettingDisplay::FillModeCombos(int which) {
  auto fill = [this](CDisplayModeCombo& combo, const ParamItem& modes, const ParamItem& kinds, int& index) {
    // An item without choices leaves the combo and its index as they are; for the second mode
    // UpdateAreaControls then hides the combo.
    if (modes.Count() == 0 || !combo.GetSafeHwnd()) return;
    combo.SetRedraw(false);
    combo.SetImageList(&icons_[static_cast<size_t>(display_.ModeIconSet & 3)]);
    combo.ResetContent();
    for (int i = 0; i < modes.Count(); ++i) {
      combo.AddString(panelkit::ShownChoiceText(modes.GetChoiceText(i)));
      // The kind is the image number DrawItem looks up; a mode without one gets image 0.
      const IntChoice* kind = kinds.IntAt(i);
      combo.SetItemData(i, static_cast<fw::UINT_PTR>(kind ? kind->value : 0));
    }
    combo.SetCurSel(modes.current);
    // Keeping the member equal to the combo stops the next UpdateData(false) from putting the old
    // selection back.
    index = modes.current;
    combo.SetRedraw(true);
  };
  if (which != 0) fill(combo1_, display_.Mode1, display_.Mode1Kinds, Mode1Index);
  if (which != 1) fill(combo2_, display_.Mode2, display_.Mode2Kinds, Mode2Index);
}

void CSettingDisplay::UpdateAreaControls() {
  const int target = TargetEquipment();
  if (!panelkit::EquipmentAt(target)) return;
  const bool secondArea = display_.Mode2.Count() > 0;
  for (int id : {kPlusLabel, kMode2Combo})
    if (fw::Wnd* control = GetDlgItem(id)) control->ShowWindow(secondArea ? fw::SW_SHOW : fw::SW_HIDE);
  const bool areas = AbilitiesOf(panelkit::ModelKindAt(target)).display.areaSelector;
  for (int id : {kArea1Radio, kArea2Radio, kWholePicture, kArea1Picture, kArea2Picture, kAreaFrame})
    if (fw::Wnd* control = GetDlgItem(id)) control->ShowWindow(areas ? fw::SW_SHOW : fw::SW_HIDE);
  if (!areas) return;
  // A second mode of 0 means one undivided screen: the whole picture is active, the half pictures
  // are grey and the radio buttons disabled. When split it is the reverse.
  const bool split = display_.Mode2.current != 0;
  for (int id : {kArea1Radio, kArea2Radio, kArea1Picture, kArea2Picture})
    if (fw::Wnd* control = GetDlgItem(id)) control->EnableWindow(split);
  auto show = [this](int id, int picture) {
    if (auto* s = dynamic_cast<fw::Static*>(GetDlgItem(id))) s->SetBitmap(areaPictures_[static_cast<size_t>(picture)]);
  };
  show(kWholePicture, split ? kWholeGrey : kWholeActive);
  show(kArea1Picture, split ? kUpperActive : kUpperGrey);
  show(kArea2Picture, split ? kLowerActive : kLowerGrey);
}

// Models without the area selector have an empty band under the separator, so the tab control's
// top moves up to 5 below that line. Its bottom stays, and the control grows by the difference.
void CSettingDisplay::ArrangeTab() {
  const int target = TargetEquipment();
  if (!panelkit::EquipmentAt(target) || AbilitiesOf(panelkit::ModelKindAt(target)).display.areaSelector) return;
  fw::Wnd* separator = GetDlgItem(kSeparator);
  if (!separator || !tab_.GetSafeHwnd()) return;
  fw::RECT line, tab;
  separator->GetWindowRect(&line);
  ScreenToClient(&line);
  tab_.GetWindowRect(&tab);
  ScreenToClient(&tab);
  tab.top = line.bottom + 5;
  tab_.MoveWindow(tab, true);
}

// Area 2 is possible only while the second mode is not 0; SetData applies the same rule to control
// changes.
void CSettingDisplay::UpdateDisplayArea() {
  displayArea_ = (display_.Mode2.current != 0 && GetSafeHwnd()) ? AreaRadio + 1 : 1;
}

// Must run after a load and before UpdateData(false), which writes Mode1Index and Mode2Index to
// the combos and would show the old modes.
void CSettingDisplay::SyncSelections() {
  Mode1Index = display_.Mode1.current;
  Mode2Index = display_.Mode2.current;
  for (int kind = kPageNumeric; kind <= kPageVector; ++kind)
    if (Page(kind)->GetSafeHwnd()) Page(kind)->UpdateSelections();
}

void CSettingDisplay::OnAreaRadioClicked() {
  const int before = AreaRadio;
  UpdateData(true);
  if (AreaRadio != before) AfterAreaChange();
}

void CSettingDisplay::OnArea1PictureClicked() {
  if (AreaRadio == 0) return;
  AreaRadio = 0;
  // A click on a picture does not move the radio mark, so the new AreaRadio is pushed to the
  // buttons before the pages follow.
  UpdateData(false);
  AfterAreaChange();
}

void CSettingDisplay::OnArea2PictureClicked() {
  if (AreaRadio == 1) return;
  AreaRadio = 1;
  UpdateData(false);
  AfterAreaChange();
}

void CSettingDisplay::AfterAreaChange() {
  // The pages show the other area's copies; nothing is read again.
  UpdateDisplayArea();
  SyncSelections();
  RefreshControls(-1);
  UpdateData(false);
}

void CSettingDisplay::CreatePages() {
  tab_.ModifyStyle(0, fw::TCS_OWNERDRAWFIXED);
  tab_.SetRedraw(false);
  std::vector<int> kinds;
  for (int kind = kPageNumeric; kind <= kPageVector; ++kind) {
    // pageKinds_ maps a tab position to its page kind, because kinds missing from PageBits get no
    // tab: with bits 0 and 3 set it is {0, 3}, and tab 1 shows kind 3.
    if (!(display_.PageBits & (1 << kind))) continue;
    CSettingDisplayPage* page = Page(kind);
    if (!page->Create(page->TemplateId(), this)) return;
    kinds.push_back(kind);
  }
  pageKinds_ = kinds;
  // The tabs first: the display area lies below their row.
  bool inserted = true;
  for (int kind : kinds) inserted = tab_.InsertItem(kind, GetLangText(3, kTabTextIds[kind])) >= 0 && inserted;
  fw::RECT area;
  tab_.GetWindowRect(&area);
  ScreenToClient(&area);
  tab_.AdjustRect(false, &area);
  // The extra 17 at the top is taken off the height too, so the page still ends where the display
  // area ends: an area from 100 to 400 gives a page that starts at 117 and is 283 high.
  for (int kind : kinds)
    Page(kind)->MoveWindow(area.left, area.top + 17, area.right - area.left, area.bottom - (area.top + 17), false);
  if (!inserted) return;
  tab_.SetCurSel(0);
  tab_.SetRedraw(true);
  SelectTab(0);
}

void CSettingDisplay::OnTabSelChange(fw::NMHDR*, fw::LRESULT* result) {
  SelectTab(tab_.GetCurSel());
  // The focus tab follows the selection (the click that chose it gave the
  // tab control the keyboard focus, so the paging keys go on from it).
  tab_.SetCurFocus(tab_.GetCurSel());
  if (result) *result = 0;
}

void CSettingDisplay::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(pageKinds_.size())) return;
  for (int kind = kPageNumeric; kind <= kPageVector; ++kind)
    if (CSettingDisplayPage* page = Page(kind); page->GetSafeHwnd())
      page->ShowWindow(kind == pageKinds_[static_cast<size_t>(index)] ? fw::SW_SHOW : fw::SW_HIDE);
}

// ---- The host's calls ----

void CSettingDisplay::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kDisplayClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  LoadData(Own(), equipment, 0, {}, false);
  UpdateDisplayArea();
  SyncSelections();
  RefreshControls(-1);
  UpdateData(false);
}

// The instrument and element passed in are only logged; the data comes from the target. Mode 1
// also refreshes the tree's values, while other modes update just the panel's records and
// controls.
void CSettingDisplay::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kDisplayClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(Own(), TargetEquipment(), 0, {}, highlight != 0);
  SyncSelections();
  RefreshControls(-1);
  if (mode == 1) UpdateTreeValues(0, highlight);
  UpdateData(false);
}

int CSettingDisplay::ReloadPanel(int, int highlight) {
  // The wave panel reloads every placed copy itself: each reads its
  // records once and its wave page shows them; the tree, which both copies
  // share, is refreshed once, by the copy the reload reaches first.
  display_.Mask = -1;
  const int result = LoadData(Own(), TargetEquipment(), 0, {}, false);
  if (wave_.GetSafeHwnd()) wave_.FillControls(-1);
  if (FirstPlacedCopy()) UpdateTreeValues(0, highlight);
  return result;
}

// True for the copy that ForEachPlacedPanel visits first, and also when no copy is placed, so that
// an unplaced panel still refreshes the tree.
bool CSettingDisplay::FirstPlacedCopy() const {
  const CSettingBase* first = nullptr;
  panelkit::ForEachPlacedPanel(kSettingDisplay, [&first](CSettingBase& copy) {
    if (!first) first = &copy;
  });
  return !first || first == this;
}

void CSettingDisplay::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // The scratch records take the edited instrument's current values; SetData then changes one of
  // them and writes it.
  DisplayRecords scratch;
  LoadData(DisplayRecordRefs::Of(scratch), equipment, 0, {}, false);
  if (SetData(DisplayRecordRefs::Of(scratch), equipment, itemId, true, false) != 0) return;
  using displaytree::ItemAt;
  using displaytree::kWaveRow;
  if (itemId == ItemAt(kWaveRow, dw::TimeDiv) || itemId == ItemAt(kWaveRow, dw::TimeDiv, 2))
    panelkit::ReloadPlacedPanels(kSettingWave, panel::wave::TimeDiv, 0);
  // The wave panel's trigger fields of the bit the write left in the mask
  // (the item's, modulo 32).
  const unsigned mask = static_cast<unsigned>(scratch.display.Mask);
  for (int field = dw::TriggerMode; field <= dw::TriggerLevel; ++field)
    if (mask & (1u << ItemAt(kWaveRow, field)))
      panelkit::ReloadPlacedPanels(kSettingWave, field - dw::TriggerMode + panel::wave::TriggerMode, 0);
  SyncSelections();
  RefreshControls(-1);
  UpdateData(false);
}

int CSettingDisplay::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  // Scratch records let a cell of any instrument be described without touching what the panel
  // shows.
  DisplayRecords scratch;
  LoadData(DisplayRecordRefs::Of(scratch), equipment, 0, {}, false);
  panelkit::LogEquipment(kDisplayClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  if (!panelkit::EquipmentAt(equipment) || !mode) return 0;
  return displaytree::DescribeCell(DisplayRecordRefs::Of(scratch), equipment, itemId, mode);
}

// OnInitDialog calls this before any page exists, and the page loop then does nothing. The tab is
// found by kind, since its position depends on which pages were created, and an empty text leaves
// the old one.
void CSettingDisplay::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kDisplayCaptions);
  for (int kind = kPageNumeric; kind <= kPageVector; ++kind) {
    CSettingDisplayPage* page = Page(kind);
    if (!(display_.PageBits & (1 << kind)) || !page->GetSafeHwnd()) continue;
    page->UpdateCaptions();
    for (size_t tab = 0; tab < pageKinds_.size(); ++tab)
      if (pageKinds_[tab] == kind) {
        const QString text = GetLangText(3, kTabTextIds[kind]);
        if (!text.isEmpty()) tab_.SetItemText(static_cast<int>(tab), text);
      }
  }
  displaytree::ApplyCaptions(display_);
}

// ---- The tree ----

int CSettingDisplay::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return 0;
  // Every scheduled load is answered, also when the target has no
  // instrument.
  const panelkit::TreeLoad load(*this);
  const int target = TargetEquipment();
  if (!panelkit::EquipmentAt(target)) return 1;
  if (TreeGroupItem()) displaytree::BuildRows(display_, target);
  LoadData(Own(), target, 0, {}, false);
  SyncSelections();
  UpdateData(false);
  return 0;
}

int CSettingDisplay::UpdateTreeValues(int, int highlight) { return RefreshTreeValues(display_, highlight != 0); }

int CSettingDisplay::RefreshTreeValues(const DisplayParam& own, bool highlight) {
  displaytree::RefreshAll(own, highlight);
  return 0;
}

void CSettingDisplay::RefreshTimeDivValues() {
  fw::WaitCursor wait;
  DisplayRecords scratch;
  // The display record is read in place while the five page records go into scratch, so the pages
  // keep the values they show.
  DisplayRecordRefs refs{display_, scratch.numeric, scratch.wave, scratch.trend, scratch.bar, scratch.vector};
  LoadData(refs, TargetEquipment(), 0, {}, false);
  SyncSelections();
  UpdateData(false);
  displaytree::RefreshTimeDiv();
}

bool CSettingDisplay::GetItemValueText(int item, DisplayRecordRefs records, int element, QString* out) {
  return displaytree::ValueText(item, records, element, out);
}

// The templates are registered before the factory, so a panel it makes can find its own template
// and those of its pages.
void RegisterSettingDisplay() {
  fw::RegisterDialogTemplate(kDisplay1583);
  RegisterDisplayPageTemplates();
  RegisterPanelFactory(kSettingDisplay, [] { return std::make_unique<CSettingDisplay>(); });
}
