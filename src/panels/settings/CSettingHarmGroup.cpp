/*
 * Shows and edits which of two harmonics groups each element of an instrument belongs to, and the
 * settings of both groups. An element list with radio cells and a group list with one column per
 * group display record_, while a static row table serves the parameter tree. Edits from the lists
 * and from the tree both reach SetData, which writes the instrument, reads the current target into
 * record_ again and refreshes the tree. The lists follow a reload only when UpdateListValues and
 * UpdateGroupListStates run after it. GroupLock and the model's harmonics abilities decide which
 * cells can be edited.
 */
#include "panels/settings/CSettingHarmGroup.h"

#include <array>
#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKinds.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelRows.h"
#include "panels/base/ParameterTree.h"

namespace {

using fw::CtlKind;

const QString kHarmGroupClassName = QStringLiteral("CSettingHarmGroup");
constexpr fw::DWORD kHarmGroupListStyle =
    fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP;

const fw::DlgTemplate kHarmGroup1573{
    CSettingHarmGroup::kTemplateId,
    fw::WS_CHILD,
    200,
    225,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Harmonics Group", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 211},
        {CSettingHarmGroup::kSelectLabel, CtlKind::Static, 0, "Harmonics Group Select", 10, 19, 160, 8},
        {CSettingHarmGroup::kElementList, CtlKind::List, kHarmGroupListStyle, nullptr, 9, 29, 170, 92},
        {CSettingHarmGroup::kGroupList, CtlKind::List, kHarmGroupListStyle, nullptr, 9, 127, 170, 82},
    }};

const std::vector<PanelCaptionRow> kHarmGroupCaptions = {
    {kPanelTitleStripId, 3, CSettingHarmGroup::kStripTitleKey},
    {CSettingHarmGroup::kSelectLabel, 3, 208},
};

namespace h = panel::harmgroup;
constexpr int kLastElementGroup = h::ElementGroup1 + 6;  // element 7

// The tree masks of the wiring's reload (the row of every element the record
// holds: the QX9600 has seven) and of the update rate's (those and group 2's
// settings but its FFT points).
constexpr std::uint32_t kElementRowsMask =
    FieldBit(h::ElementGroup1 + int(std::tuple_size_v<decltype(HarmGroupParam::ElementGroup)>)) -
    FieldBit(h::ElementGroup1);
// These are the same rows that IsGrey greys because of the lock, so a row added to one belongs in
// the other too. The element mask relies on a subtraction of single bits: a bit seven places
// higher minus the first element's bit leaves a run of seven ones.
constexpr std::uint32_t kLockRowsMask = kElementRowsMask | FieldBit(h::PllSource2) | FieldBit(h::MinOrder2) |
                                        FieldBit(h::MaxOrder2) | FieldBit(h::ThdFormula2);

const HarmonicsAbilities& HarmonicsOf(int kind) { return AbilitiesOf(kind).harmonics; }

// The item of a group field (11 to 20) or of a group-list cell.
ParamItem* GroupItem(HarmGroupParam& r, int row, int group) {
  // The check comes before the subtraction because group 0, the caption column of the group list,
  // would otherwise become a huge array index.
  if (group < 1 || group > 2) return nullptr;
  HarmGroupSettings& s = r.Group[static_cast<size_t>(group - 1)];
  switch (row) {
    case 0: return &s.PllSource;
    case 1: return &s.MinOrder;
    case 2: return &s.MaxOrder;
    case 3: return &s.ThdFormula;
    case 4: return &s.FftPoints;
    default: return nullptr;
  }
}
ParamItem* FieldItem(HarmGroupParam& r, int field) {
  if (field >= h::ElementGroup1 && field <= kLastElementGroup)
    return &r.ElementGroup[static_cast<size_t>(field - h::ElementGroup1)];
  // The fields of the two groups alternate, so half the distance from PllSource1 is the row and
  // the parity is the group. With PllSource1 at 11, field 14 gives (14 - 11) / 2 = 1, the MinOrder
  // row, and being even it belongs to group 2.
  if (field >= h::PllSource1 && field <= h::FftPoints2)
    return GroupItem(r, (field - h::PllSource1) / 2, field % 2 == h::PllSource1 % 2 ? 1 : 2);
  // Headings and unknown ids have no item. SetData and GetControlEditMode take the null pointer as
  // nothing to edit.
  return nullptr;
}

// Whether an instrument of that kind has the row: the FFT points are not on
// every model. (An element row is there where the instrument has its
// element.)
bool HasRow(int field, int kind) {
  if (field == h::FftPoints1) return HarmonicsOf(kind).fftPoints1;
  if (field == h::FftPoints2) return HarmonicsOf(kind).fftPoints2;
  return true;
}

// A cell that cannot be edited now: the element rows and group 2 while the
// group is locked; the FFT points of a model that edits them only while
// locked, while it is not.
bool IsGrey(int field, int kind, int lock) {
  if (lock != 0 && ((field >= h::ElementGroup1 && field <= kLastElementGroup) || field == h::PllSource2 ||
                    field == h::MinOrder2 || field == h::MaxOrder2 || field == h::ThdFormula2))
    return true;
  // On such a model the lock works in opposite directions: lock 0 closes the FFT points and leaves
  // group 2 open, any other value opens the FFT points and closes the rest of group 2.
  return (field == h::FftPoints1 || field == h::FftPoints2) && HarmonicsOf(kind).fftPointsWhileLocked && lock == 0;
}

int ElementCount(CEquipment* model) { return model ? model->GetElementNum(false) : 0; }

// The tree rows in their order: the element rows under heading 1, one per
// input element (up to 7), then each group's settings under its heading.
// The record is the instrument's; the set operation takes the element or
// group number the change belongs to.
const panelkit::RowTable<HarmGroupParam>& HarmGroupRows() {
  // Built at the first call and shared by all panels of this class; the lambdas depend only on
  // their arguments.
  static const panelkit::RowTable<HarmGroupParam> table = [] {
    using R = panelkit::Row<HarmGroupParam>;
    using panelkit::Heading;
    panelkit::RowTable<HarmGroupParam> t;
    t.settingKey = kSettingHarmGroup;
    t.className = kHarmGroupClassName;
    t.rows = {Heading<HarmGroupParam>(1, 207)};
    for (const R& row : panelkit::ElementRows(R{h::ElementGroup1, 209, 1}, 7)) t.rows.push_back(row);
    // The last number of a row is the id of its heading, 9 for group 1 and 10 for group 2. Both
    // groups use the caption keys 218 to 222, which BuildGroupList reaches as 218 + row.
    t.rows.insert(t.rows.end(), {Heading<HarmGroupParam>(9, 216), R{h::PllSource1, 218, 9}, R{h::MinOrder1, 219, 9},
                                 R{h::MaxOrder1, 220, 9}, R{h::ThdFormula1, 221, 9}, R{h::FftPoints1, 222, 9},
                                 Heading<HarmGroupParam>(10, 217), R{h::PllSource2, 218, 10}, R{h::MinOrder2, 219, 10},
                                 R{h::MaxOrder2, 220, 10}, R{h::ThdFormula2, 221, 10}, R{h::FftPoints2, 222, 10}});
    t.get = [](CEquipment& m, HarmGroupParam& r) { return m.GetHarmGroupParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, HarmGroupParam& r, int index) { return m.SetHarmGroupParam(&r, index, 0, 0); };
    t.fieldText = [](const panelkit::Instrument& i, int field, const HarmGroupParam& r, int element, QString& out) {
      return CSettingHarmGroup::GetItemValueText(i.kind, field, r, element, out);
    };
    // This test asks the model of the panel's target, whereas the offered test below asks the
    // model of the instrument it is handed. A row can therefore be in the tree although another
    // instrument does not offer it.
    t.shown = [](const panelkit::Instrument& target, const HarmGroupParam&, int field) {
      return HasRow(field, target.kind);
    };
    t.offered = [](const panelkit::Instrument& i, const HarmGroupParam&, int field) { return HasRow(field, i.kind); };
    // The lock comes from the record passed in, so each instrument is judged by its own lock and
    // model.
    t.grey = [](const panelkit::Instrument& i, const HarmGroupParam& r, int field) {
      return IsGrey(field, i.kind, r.GroupLock);
    };
    return t;
  }();
  return table;
}

}  // namespace

panelkit::InstanceSlots<CSettingHarmGroup> CSettingHarmGroup::s_instances;

CSettingHarmGroup::CSettingHarmGroup(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingHarmGroup;
  MapNotify(kElementList, fw::NM_CLICK, &CSettingHarmGroup::OnClickElementList);
  MapNotify(kGroupList, fw::NM_CLICK, &CSettingHarmGroup::OnClickGroupList);
}

CSettingBase::NotifyCallback CSettingHarmGroup::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingHarmGroup::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kElementList, elementList_);
  fw::DDX_Control(pDX, kGroupList, groupList_);
}

bool CSettingHarmGroup::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  std::unique_ptr<fw::ImageList> images = CListCtrlRadio::BuildRadioImageList();
  if (!images) {
    // Our own strip of three radio images: disabled rows then show none.
    images = std::make_unique<fw::ImageList>();
    if (!images->Create(272, 13, 1, fw::RGB(255, 0, 255))) images.reset();
  }
  // Ownership of the images moves to the list. If the fallback strip could not be created either,
  // the pointer handed over is null.
  elementList_.SetRadioImages(std::move(images));
  ArrangeControls();
  UpdateCaptions();
  record_.Mask = -1;
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  // UpdateCaptions has already built both lists, but from a record not yet read. They are built
  // again here so that they show the values just loaded.
  BuildElementList();
  BuildGroupList();
  UpdateGroupListStates();
  return true;
}

fw::LRESULT CSettingHarmGroup::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_RELOAD_SETTINGS: LoadTreeItems(2); return 1;
    case fw::WM_LISTEDIT_COMMIT: OnGroupCommit(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    case fw::WM_LIST_SPACEKEY: {
      const int row = static_cast<int>(wParam);
      // The space key swaps the element's group: index 0 becomes 1, and anything else becomes 0.
      // The lock and the row range are checked here because ChooseGroup checks neither.
      if (record_.GroupLock == 0 && row >= 0 && row < 7)
        ChooseGroup(row, record_.ElementGroup[static_cast<size_t>(row)].current == 0 ? 1 : 0);
      return 1;
    }
    default: return CSettingBase::WindowProc(message, wParam, lParam);
  }
}

void CSettingHarmGroup::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingHarmGroup::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

bool CSettingHarmGroup::GetItemValueText(int kind, int field, const HarmGroupParam& record, int element, QString& out) {
  // The text is cleared first, so true with an empty text means a blank cell, while false means
  // that the field has no value, as with a heading.
  out.clear();
  // FieldItem works on a mutable record; the items are only read in this function.
  auto& r = const_cast<HarmGroupParam&>(record);
  if (field >= h::ElementGroup1 && field <= kLastElementGroup) {
    const ParamItem& item = *FieldItem(r, field);
    // An index outside the choices reads as no text.
    if (element == 0)
      if (const IntChoice* choice = item.IntAt(item.current)) out = QString::number(choice->value);
    return true;
  }
  if (field >= h::PllSource1 && field <= h::ThdFormula2) {
    const ParamItem& item = *FieldItem(r, field);
    if (element == 0 && item.kind != 0) out = item.CurrentText();
    return true;
  }
  if (field == h::FftPoints1 || field == h::FftPoints2) {
    // The kind is that of the instrument whose cell is asked for. A model without this FFT row
    // gets a blank cell, not a refusal.
    const bool shown = field == h::FftPoints1 ? HarmonicsOf(kind).fftPoints1 : HarmonicsOf(kind).fftPoints2;
    const ParamItem& item = *FieldItem(r, field);
    if (shown && element == 0 && item.kind != 0) out = item.CurrentText();
    return true;
  }
  return false;
}

int CSettingHarmGroup::LoadData(HarmGroupParam* record, int equipment, int field, std::uint32_t treeMask,
                                bool highlight) {
  return panelkit::LoadRecord(HarmGroupRows(), *record, equipment, field, treeMask, highlight);
}

// The index is the element number (1 to 7) or the group number (1 or 2) that the change belongs
// to. The lists pass it in; for a tree edit the value passed is ignored and worked out from the
// field.
int CSettingHarmGroup::SetData(HarmGroupParam* record, int equipment, int index, int field, bool fromTree,
                               bool highlight) {
  if (fromTree) {
    ParamItem* item = FieldItem(*record, field);
    QString text;
    // A heading has no item: nothing to write.
    if (!item || !panelkit::ReadCell(HarmGroupRows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    if (field <= kLastElementGroup) {
      // The text "1" is index 0, and any other text is taken as index 1, the second group.
      item->current = text == QStringLiteral("1") ? 0 : 1;
      // Element fields follow each other, so ElementGroup1 + 2 gives element 3.
      index = field - h::ElementGroup1 + 1;
    } else {
      item->current = panelkit::TreeTextChoice(*item, text);
      // The same parity rule as in FieldItem: fields level with PllSource1 belong to group 1, the
      // others to group 2.
      index = field % 2 == h::PllSource1 % 2 ? 1 : 2;
    }
  }
  const int result =
      panelkit::WriteRecord(HarmGroupRows(), *record, panelkit::TargetsOf(equipment, index, fromTree), field);
  // After a failed write neither record_ nor the tree is renewed, and the caller gets the
  // instrument's code.
  if (result != 0) return result;
  // The reload is for the current target, which may differ from the instrument written. Field 0
  // and an empty mask leave the tree to the next call, which renews all rows and not just the
  // edited one.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  RefreshTreeValues(highlight);
  return 0;
}

void CSettingHarmGroup::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  // The named object lives until the function returns, so it spans the adding of rows as well as
  // the reload.
  const panelkit::TreeLoad load(*this);
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* targetModel = panelkit::EquipmentAt(target);
  if (!targetModel) return;
  if (TreeGroupItem()) {
    // The table's shown and offered tests look at the model alone and ignore the record, so they
    // give the same answer before and after the reload below.
    panelkit::AddRows(HarmGroupRows(), record_);
    panelkit::AppendCells(HarmGroupRows());
  }
  LoadData(&record_, target, 0, 0, false);
  UpdateListValues();
  UpdateGroupListStates();
}

void CSettingHarmGroup::RefreshTreeValues(bool highlight) { panelkit::RefreshAllCells(HarmGroupRows(), highlight); }

// ---- Lists ----

int CSettingHarmGroup::GroupRowCount(int modelKind) const { return HarmonicsOf(modelKind).fftPoints1 ? 5 : 4; }

void CSettingHarmGroup::BuildElementList() {
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  // UpdateCaptions calls this too, so it may run without a target instrument or before the list
  // has a window; nothing is built then.
  if (!model || !elementList_.GetSafeHwnd()) return;
  elementList_.SetExtendedStyle(fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
  while (elementList_.GetColumnCount() > 0) elementList_.DeleteColumn(0);
  elementList_.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 40);
  elementList_.InsertColumn(1, GetLangText(3, 216), fw::LVCFMT_LEFT, 40);
  elementList_.InsertColumn(2, GetLangText(3, 217), fw::LVCFMT_LEFT, 40);
  elementList_.SetRedraw(false);
  elementList_.DeleteAllItems();
  // The cap keeps the rows within the seven items of ElementGroup and the caption keys 209 to 215.
  const int elements = std::min(ElementCount(model), 7);
  for (int row = 0; row < elements; ++row) {
    elementList_.InsertItem(row, GetLangText(3, 209 + row));
    // The group cells carry no text of their own. The blanks give the automatic column width below
    // something to measure.
    elementList_.SetItemText(row, 1, QString(18, u' '));
    elementList_.SetItemText(row, 2, QString(18, u' '));
  }
  elementList_.SetRedraw(true);
  UpdateListValues();
  // Each column at least 30 pixels, as wide as its title and content need,
  // plus half a radio image.
  for (int c = 0; c < elementList_.GetColumnCount(); ++c) {
    // Each automatic mode sets the width at once, so it has to be read back before the next one
    // replaces it. With 38 by title, 52 by content and an image size of 13, the column becomes 52
    // + 6 = 58.
    elementList_.SetColumnWidth(c, fw::LVSCW_AUTOSIZE_USEHEADER);
    const int byHeader = elementList_.GetColumnWidth(c);
    elementList_.SetColumnWidth(c, fw::LVSCW_AUTOSIZE);
    const int byContent = elementList_.GetColumnWidth(c);
    elementList_.SetColumnWidth(c, std::max({byHeader, byContent, 30}) + elementList_.imageSize / 2);
  }
  panelkit::FitColumnsInside(elementList_, 2, 30);
}

void CSettingHarmGroup::BuildGroupList() {
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::EquipmentAt(target) || !groupList_.GetSafeHwnd()) return;
  const int kind = panelkit::ModelKindAt(target);
  // Four or five rows, depending on whether the model has FFT points for group 1. The FFT points
  // are the last row, so the others keep their numbers on every model.
  groupRows_ = GroupRowCount(kind);
  groupList_.listKind = CListCtrlEx::kHarmonicGroup;
  groupList_.ModifyStyle(0, fw::LVS_OWNERDRAWFIXED);
  groupList_.SetExtendedStyle(fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES | fw::LVS_EX_DOUBLEBUFFER);
  groupList_.notifyWnd = this;
  while (groupList_.GetColumnCount() > 0) groupList_.DeleteColumn(0);
  groupList_.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 40);
  groupList_.InsertColumn(1, GetLangText(3, 216), fw::LVCFMT_LEFT, 40);
  groupList_.InsertColumn(2, GetLangText(3, 217), fw::LVCFMT_LEFT, 40);
  groupList_.SetRedraw(false);
  groupList_.DeleteAllItems();
  for (int row = 0; row < groupRows_; ++row) {
    groupList_.InsertItem(row, GetLangText(3, 218 + row));
    groupList_.SetItemText(row, 1, GroupItem(record_, row, 1)->CurrentText());
    // Rows 0 to 3 exist for both groups. Row 4 stays blank in column 2 where the model has no FFT
    // points for group 2.
    if (row < 4 || HarmonicsOf(kind).fftPoints2) groupList_.SetItemText(row, 2, GroupItem(record_, row, 2)->CurrentText());
    groupList_.SetItemData(row, record_.GroupLock != 0 ? 4u : 0u);
  }
  groupList_.SetRedraw(true);
  groupList_.AdjustColumnWidth(-1);
  panelkit::FitColumnsInside(groupList_, -1, 30);
}

void CSettingHarmGroup::UpdateListValues() {
  const int kind = panelkit::ModelKindAt(panelkit::CurrentTarget().equipment);
  // A negative kind means there is no model to look up abilities for, so the lists keep what they
  // show.
  if (kind < 0) return;
  if (elementList_.GetSafeHwnd()) {
    for (int row = 0; row < elementList_.GetItemCount() && row < 7; ++row) {
      const int current = record_.ElementGroup[static_cast<size_t>(row)].current;
      // Bit 1 or bit 2 marks the column of the chosen group, and bit 0 is added while the group is
      // not locked. Index 1 gives 4, or 5 when unlocked; an index that is neither 0 nor 1 marks no
      // column.
      fw::UINT_PTR data = (current == 0 || current == 1) ? (fw::UINT_PTR{1} << (current + 1)) : 0;
      if (record_.GroupLock == 0) data |= 1;
      elementList_.SetItemData(row, data);
    }
    elementList_.Invalidate(true);
  }
  if (groupList_.GetSafeHwnd()) {
    for (int row = 0; row < groupList_.GetItemCount() && row < 5; ++row) {
      groupList_.SetItemText(row, 1, GroupItem(record_, row, 1)->CurrentText());
      if (row < 4 || HarmonicsOf(kind).fftPoints2) groupList_.SetItemText(row, 2, GroupItem(record_, row, 2)->CurrentText());
    }
  }
}

void CSettingHarmGroup::UpdateGroupListStates() {
  const int kind = panelkit::ModelKindAt(panelkit::CurrentTarget().equipment);
  if (kind < 0 || !groupList_.GetSafeHwnd()) return;
  // The first four rows follow the lock alone: 4 has just bit 2 set, matching column 2, the group
  // whose settings IsGrey closes under the lock.
  for (int row = 0; row < groupList_.GetItemCount() && row < 4; ++row)
    groupList_.SetItemData(row, record_.GroupLock != 0 ? 4u : 0u);
  // Five rows mean that the FFT row exists. Its value follows the opposite rule: 6 has bits 1 and
  // 2 set, for both group columns, while a model that edits FFT points only under the lock is
  // unlocked.
  if (groupList_.GetItemCount() == 5) groupList_.SetItemData(4, HarmonicsOf(kind).fftPointsWhileLocked && record_.GroupLock == 0 ? 6u : 0u);
  groupList_.Invalidate(true);
}

// The moves are relative to where the controls stand, so a second run would shift them again. It
// runs once, from OnInitDialog, before the lists are filled.
void CSettingHarmGroup::ArrangeControls() {
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  if (!model) return;
  const int n = ElementCount(model);
  int d = 0;
  if (n != 6) {
    // The template is laid out for six elements. Four elements give d = 2 * kRowStep: the element
    // list gets that much shorter and the group list moves up by it. Seven give a negative d,
    // which makes the list and the frame grow instead.
    d = (6 - n) * kRowStep;
    panelkit::MoveControls(*this, {kElementList}, 0, -d);
    panelkit::MoveControls(*this, {kGroupList}, -d);
  }
  if (!HarmonicsOf(panelkit::ModelKindAt(target)).fftPoints1) {
    // No FFT row: the group list is one row shorter.
    panelkit::MoveControls(*this, {kGroupList}, 0, -kRowStep);
    // Adds up with the element rows, so four elements and no FFT row shrink the frame by 3 *
    // kRowStep in all.
    d += kRowStep;
  }
  if (d != 0) panelkit::ShrinkFrame(*this, frame_, d);
}

void CSettingHarmGroup::UpdateCaptions() {
  // The strip shows "Harmonics Group"; the tree's group keeps "Harmonics".
  titleKey_ = kStripTitleKey;
  CSettingBase::UpdateCaptions();
  // Restored before the early return below, so titleKey_ never stays on the strip's key.
  titleKey_ = kTitleKey;
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  if (!model) return;
  panelkit::ApplyCaptionTable(*this, kHarmGroupCaptions);
  // The column titles and row names are language texts set while the lists are built, so new
  // captions mean building both lists again.
  BuildElementList();
  BuildGroupList();
  panelkit::ApplyRowCaptions(HarmGroupRows(), GetLangText(3, kTitleKey), record_);
}

// ---- The operator ----

void CSettingHarmGroup::ChooseGroup(int row, int groupIndex) {
  ParamItem& item = record_.ElementGroup[static_cast<size_t>(row)];
  item.current = groupIndex;
  const int target = panelkit::CurrentTarget().equipment;
  const int field = h::ElementGroup1 + row;
  // The choice is already in record_ when the lambda writes it. If the change does not go through,
  // the function ends without renewing the lists.
  if (!panelkit::ApplyControlChange(this, kSettingHarmGroup, target, field,
                                    [&] { return SetData(&record_, target, row + 1, field, false, true); }))
    return;
  UpdateListValues();
  UpdateGroupListStates();
}

void CSettingHarmGroup::OnClickElementList(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  auto* click = reinterpret_cast<fw::NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  const int column = click->iSubItem;
  if (row < 0 || row >= elementList_.GetItemCount() || row >= 7 || column < 1 || column > 2 ||
      column >= elementList_.GetColumnCount() || record_.GroupLock != 0) {
    UpdateListValues();  // the list shows the record again
    return;
  }
  // The group already chosen: nothing to send.
  if (record_.ElementGroup[static_cast<size_t>(row)].current + 1 == column) {
    UpdateListValues();
    return;
  }
  // Column 1 is group 1, whose choice index is 0.
  ChooseGroup(row, column - 1);
}

void CSettingHarmGroup::OnClickGroupList(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  auto* click = reinterpret_cast<fw::NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  const int column = click->iSubItem;
  // Cleared before the checks, so a click that is turned down leaves no editor set up by an
  // earlier one.
  groupList_.editKind = 0;
  groupList_.editColumns = 0;
  const int target = panelkit::CurrentTarget().equipment;
  // While the group is locked, only column 1, the first group, can still open a drop-down.
  if (row < 0 || row >= groupList_.GetItemCount() || column < 1 || column >= groupList_.GetColumnCount() ||
      (record_.GroupLock != 0 && column != 1) || !panelkit::EquipmentAt(target))
    return;
  if (row == 4 && column != 1 && !HarmonicsOf(panelkit::ModelKindAt(target)).fftPoints2) return;
  // The column number is also the group number, since column 0 holds the captions.
  const ParamItem* item = GroupItem(record_, row, column);
  QStringList texts;
  for (int i = 0; item && i < item->Count(); ++i) texts << item->GetChoiceText(i);
  if (texts.isEmpty()) return;
  // The drop-down of this cell's choices; a disabled cell opens none.
  groupList_.editKind = 2;
  // One bit per column: a click in column 2 sets 4, so only that column is editable.
  groupList_.editColumns = 1u << column;
  groupList_.SetComboList(column, texts);
  if (!groupList_.IsEditing()) groupList_.EditCell(row, column);
}

void CSettingHarmGroup::OnGroupCommit(int row, int group) {
  ParamItem* item = GroupItem(record_, row, group);
  if (!item) return;
  // The list hands back a text, so the index is found by comparing it with the choices, ignoring
  // case. With equal texts the first one wins.
  const QString text = groupList_.GetItemText(row, group);
  int found = -1;
  for (int i = 0; i < item->Count(); ++i)
    if (item->GetChoiceText(i).compare(text, Qt::CaseInsensitive) == 0) {
      found = i;
      break;
    }
  if (found >= 0 && found == item->current) return;
  if (found >= 0) item->current = found;
  // The reverse of FieldItem. With PllSource1 at 11, row 3 and group 2 give 11 + 6 + 1 = 18, which
  // is ThdFormula2.
  const int field = h::PllSource1 + 2 * row + group - 1;
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingHarmGroup, target, field,
                                    [&] { return SetData(&record_, target, group, field, false, true); }))
    return;
  if (row == 4) UpdateListValues();
}

// ---- The host's, the tree's and the other panels' calls ----

void CSettingHarmGroup::ApplyTreeEdit(int equipment, int, int, int itemId) {
  // The edited instrument's own record is read into a scratch copy, so the write carries its
  // settings and not those of the panel's target. The index 0 passed to SetData is replaced there.
  HarmGroupParam scratch;
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, 0, itemId, true, false) != 0) return;
  UpdateListValues();
  UpdateGroupListStates();
}

// Returns 0 when the cell cannot be edited, otherwise the item's kind with its choices filled in.
// The lock and the choices come from the instrument asked about, not from record_.
int CSettingHarmGroup::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  if (!panelkit::EquipmentAt(equipment) || !mode) return 0;
  HarmGroupParam scratch;
  LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kHarmGroupClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  const int kind = panelkit::ModelKindAt(equipment);
  const bool locked = scratch.GroupLock != 0;
  ParamItem* item = FieldItem(scratch, itemId);
  if (!item) return 0;
  if (itemId <= kLastElementGroup) {
    if (locked) return 0;
    mode->kind = item->kind;
    for (int i = 0; i < item->Count(); ++i)
      if (const IntChoice* c = item->IntAt(i)) {
        mode->choices << QString::number(c->value);
        mode->intValues.push_back(c->value);
      }
    return mode->kind;
  }
  // Element fields have returned above, so the parity safely picks out group 2 here. The upper
  // limit keeps the FFT points out of this rule, since the lock affects them differently.
  if (locked && itemId % 2 == h::PllSource2 % 2 && itemId <= h::ThdFormula2) return 0;
  if (itemId == h::FftPoints1 && HarmonicsOf(kind).fftPointsWhileLocked && !locked) return 0;
  mode->kind = item->kind;
  for (int i = 0; i < item->Count(); ++i) mode->choices << item->GetChoiceText(i);
  return mode->kind;
}

void CSettingHarmGroup::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kHarmGroupClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  // Loads the instrument passed in, whereas SyncReLoadData below uses it only for the log and
  // reads the current target.
  LoadData(&record_, equipment, 0, 0, false);
  UpdateListValues();
  UpdateGroupListStates();
}

void CSettingHarmGroup::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kHarmGroupClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  UpdateListValues();
  UpdateGroupListStates();
  if (mode == 1) RefreshTreeValues(highlight != 0);
}

int CSettingHarmGroup::ReloadPanel(int, int highlight) {
  record_.Mask = -1;
  const panelkit::Target target = panelkit::CurrentTarget();
  CEquipment* model = panelkit::EquipmentAt(target.equipment);
  // Without dual harmonics enabled on the target nothing is read; the result is 0 in either case,
  // so it does not tell the caller whether a reload took place.
  if (!model || !model->IsDualHarmonicsEnable()) return 0;
  // The mask limits the tree update to the element rows, the ones a wiring change is meant to
  // renew.
  LoadData(&record_, target.equipment, 0, kElementRowsMask, highlight != 0);
  if (target.element >= 1 && target.element <= ElementCount(model)) {
    UpdateGroupListStates();
    UpdateListValues();
  }
  return 0;
}

void CSettingHarmGroup::ReloadForUpdateRate(int, int highlight) {
  RefreshTreeValues(highlight != 0);
  record_.Mask = -1;
  // The mask covers the rows whose grey state hangs on the lock. The read must come before the two
  // list updates, which take the lock and the values from record_.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, kLockRowsMask, highlight != 0);
  UpdateGroupListStates();
  UpdateListValues();
}

void RegisterSettingHarmGroup() {
  fw::RegisterDialogTemplate(kHarmGroup1573);
  // The factory makes a new panel at each call and passes its ownership to the caller.
  RegisterPanelFactory(kSettingHarmGroup, [] { return std::make_unique<CSettingHarmGroup>(); });
}
