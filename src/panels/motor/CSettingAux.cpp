/*
 * Keeps the settings of the two AUX channels in step between the instrument, the panel's record,
 * its controls and the parameter tree. LoadData reads an instrument into a record;
 * UpdateControlValues and FillChoiceControls copy the panel's record to the dialog data, and
 * UpdateData(false) shows it. An edit in a control or a tree cell is checked, stored in a record
 * and written by SetData, which then rereads the panel's record and refreshes the tree. Field
 * numbers tie these parts together: they select the mask bit, the tree row and the item in the
 * record. While a channel has auto range on, a worker reports range changes, which
 * _UpdateAutoRange takes over.
 */
#include "panels/motor/CSettingAux.h"

#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"

namespace {

using panelkit::kEditStyle;
using panelkit::kListStyle;
using panelkit::Significant;

using fw::CtlKind;
using panelkit::Row;

const QString kAuxClassName = QStringLiteral("CSettingAux");
namespace ax = panel::aux;
// Names and units hold at most this many characters.
constexpr int kTextLimit = 8;
// The list's rows: A, B, P1[X], P1[Y], P2[X], P2[Y].
constexpr int kPointRows = 6;
// Fields 14 to 19 are the six scaling points of AUX1 and 20 to 25 those of AUX2. The numbers 12
// and 13 just before them are the two channel heading rows and hold no value.
constexpr int kFirstPointField = 14;
constexpr int kListEditBox = 3;

// An auto-buddy spin attaches itself to the control placed before it, so each spin must stay
// directly behind its scaling edit in this list.
const fw::DlgTemplate kAux1595{
    CSettingAux::kTemplateId,
    fw::WS_CHILD,
    200,
    245,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "AUX", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 233},
        {CSettingAux::kHeaderAux1, CtlKind::Static, 0, "AUX1", 72, 21, 50, 8},
        {CSettingAux::kHeaderAux2, CtlKind::Static, 0, "AUX2", 127, 21, 50, 8},
        {CSettingAux::kNameLabel, CtlKind::Static, 0, "Name", 10, 35, 60, 8},
        {CSettingAux::kName1, CtlKind::Edit, kEditStyle, nullptr, 72, 32, 50, 13},
        {CSettingAux::kName2, CtlKind::Edit, kEditStyle, nullptr, 127, 32, 50, 13},
        {CSettingAux::kScalingLabel, CtlKind::Static, 0, "Scaling", 10, 52, 60, 8},
        {CSettingAux::kScaling1, CtlKind::Edit, kEditStyle, nullptr, 72, 49, 50, 13},
        {CSettingAux::kSpin1, CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_ALIGNRIGHT, nullptr, 112, 49, 10, 13},
        {CSettingAux::kScaling2, CtlKind::Edit, kEditStyle, nullptr, 127, 49, 50, 13},
        {CSettingAux::kSpin2, CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_ALIGNRIGHT, nullptr, 167, 49, 10, 13},
        {CSettingAux::kUnitLabel, CtlKind::Static, 0, "Unit", 10, 69, 60, 8},
        {CSettingAux::kUnit1, CtlKind::Edit, kEditStyle, nullptr, 72, 66, 50, 13},
        {CSettingAux::kUnit2, CtlKind::Edit, kEditStyle, nullptr, 127, 66, 50, 13},
        {CSettingAux::kAutoRangeLabel, CtlKind::Static, 0, "Analog Auto Range", 10, 84, 62, 18},
        {CSettingAux::kAutoRange1, CtlKind::ComboBox, kListStyle, nullptr, 72, 83, 50, 60},
        {CSettingAux::kAutoRange2, CtlKind::ComboBox, kListStyle, nullptr, 127, 83, 50, 60},
        {CSettingAux::kRangeLabel, CtlKind::Static, 0, "Analog Range", 10, 103, 60, 8},
        {CSettingAux::kRange1, CtlKind::ComboBox, kListStyle, nullptr, 72, 100, 50, 80},
        {CSettingAux::kRange2, CtlKind::ComboBox, kListStyle, nullptr, 127, 100, 50, 80},
        {CSettingAux::kLineFilterLabel, CtlKind::Static, 0, "LineFilter", 10, 120, 60, 8},
        {CSettingAux::kLineFilter, CtlKind::ComboBox, kListStyle, nullptr, 72, 117, 50, 60},
        {CSettingAux::kScalingList, CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 10, 136,
         168, 98},
    }};

// Each row gives the control, then the group and number of its language text. The tree rows in
// Rows() use the same text numbers, so both places show the same wording.
const std::vector<PanelCaptionRow> kAuxCaptions = {
    {kPanelTitleStripId, 3, CSettingAux::kTitleKey},
    {CSettingAux::kHeaderAux1, 3, 395},
    {CSettingAux::kHeaderAux2, 3, 396},
    {CSettingAux::kNameLabel, 3, 397},
    {CSettingAux::kScalingLabel, 3, 398},
    {CSettingAux::kUnitLabel, 3, 399},
    {CSettingAux::kAutoRangeLabel, 3, 400},
    {CSettingAux::kRangeLabel, 3, 401},
    {CSettingAux::kLineFilterLabel, 3, 394},
};

// The drop-down lists: control, field.
constexpr panelkit::ListChoice kAuxCombos[5] = {{CSettingAux::kAutoRange1, ax::AutoRange1},
                                                {CSettingAux::kAutoRange2, ax::AutoRange2},
                                                {CSettingAux::kRange1, ax::Range1},
                                                {CSettingAux::kRange2, ax::Range2},
                                                {CSettingAux::kLineFilter, ax::LineFilter}};

bool IsTextField(int field) {
  return field == ax::Name1 || field == ax::Name2 || field == ax::Unit1 || field == ax::Unit2;
}
bool IsScalingField(int field) { return field == ax::Scaling1 || field == ax::Scaling2; }
// Relies on the auto ranges, the ranges and the line filter having consecutive field numbers.
bool IsListField(int field) { return field >= ax::AutoRange1 && field <= ax::LineFilter; }
bool IsPointField(int f) { return f >= kFirstPointField && f < kFirstPointField + 2 * kPointRows; }

// Maps a list row to the channel's item. The order must match the row captions 404 to 409 and the
// point fields, because both are computed from the row number. The row must be 0 to 5; it isn't
// checked here.
ParamItem& PointItem(AuxParam& r, int channel, int row) {
  AuxChannelParam& c = r.Channel[channel];
  ParamItem* items[kPointRows] = {&c.A, &c.B, &c.P1X, &c.P1Y, &c.P2X, &c.P2Y};
  return *items[row];
}
// The item behind a list, scaling or scaling-point field; null for the
// texts and the labels.
ParamItem* ItemOf(AuxParam& r, int f) {
  if (IsScalingField(f)) return &r.Scaling[f - ax::Scaling1];
  if (f == ax::AutoRange1 || f == ax::AutoRange2) return &r.AutoRange[f - ax::AutoRange1];
  if (f == ax::Range1 || f == ax::Range2) return &r.Range[f - ax::Range1];
  if (f == ax::LineFilter) return &r.LineFilter;
  // Field 22, for example, is 8 past the first point: 8 / 6 gives channel 1 (AUX2) and 8 % 6 gives
  // row 2, its P1X.
  if (IsPointField(f)) return &PointItem(r, (f - kFirstPointField) / kPointRows, (f - kFirstPointField) % kPointRows);
  return nullptr;
}
// For name and unit fields only: a number above Name2 is taken as a unit without a check, so
// callers test IsTextField first or pass a fixed field.
QString& TextOf(AuxParam& r, int f) { return f <= ax::Name2 ? r.Name[f - ax::Name1] : r.Unit[f - ax::Unit1]; }

// Auto range is on for a channel when its choice is 1 ("ON").
bool AutoRangeOn(const AuxParam& r, int channel) { return r.AutoRange[channel].current == 1; }

}  // namespace

// The panels registered by the place they occupy. AutoRangeWindow looks up the one at the setting
// place.
panelkit::InstanceSlots<CSettingAux> CSettingAux::s_instances;
// Whether cells changed by the auto-range worker are highlighted. It is shared by all panels of
// this class, since the worker's report arrives after the edit that caused it has finished.
bool CSettingAux::s_autoRangeHighlight = true;

QString CSettingAux::PointText(const ParamItem& item) { return panelkit::RealDisplayText(item, item.GetRealValue()); }

// The table that describes the tree rows and how to read, write and print their fields. It is
// built on the first call and shared by all instances afterwards.
const panelkit::RowTable<AuxParam>& CSettingAux::Rows() {
  static const panelkit::RowTable<AuxParam> table = [] {
    using R = Row<AuxParam>;
    panelkit::RowTable<AuxParam> t;
    t.settingKey = kSettingAux;
    t.className = kAuxClassName;
    // A row is its item number, its text number and its parent's item number. -1 puts it at the
    // top level; 12 and 13 put it under the AUX1 or AUX2 heading.
    t.rows = {R{ax::LineFilter, 394, -1}, R{12, 395, -1},        R{ax::Name1, 397, 12},
              R{ax::Scaling1, 398, 12},   R{ax::Unit1, 399, 12}, R{ax::AutoRange1, 400, 12},
              R{ax::Range1, 401, 12}};
    for (int i = 0; i < kPointRows; ++i) t.rows.push_back(R{kFirstPointField + i, 404 + i, 12});
    t.rows.insert(t.rows.end(), {R{13, 396, -1}, R{ax::Name2, 397, 13}, R{ax::Scaling2, 398, 13}, R{ax::Unit2, 399, 13},
                                 R{ax::AutoRange2, 400, 13}, R{ax::Range2, 401, 13}});
    // The second channel's points continue at 20 and reuse the captions 404 to 409.
    for (int i = 0; i < kPointRows; ++i) t.rows.push_back(R{kFirstPointField + kPointRows + i, 404 + i, 13});
    t.get = [](CEquipment& m, AuxParam& r) { return m.GetAuxParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, AuxParam& r) { return m.SetAuxParam(&r, 0, 0, 0); };
    t.fieldText = [](int f, const AuxParam& r, int element, QString& out) {
      out.clear();
      // False means that the item has no value text at all, as for the two headings.
      if (f < 1 || f > 25 || f == 12 || f == 13) return false;
      // These settings belong to the instrument as a whole, so they show in element 0 only. For
      // other elements the answer is true with an empty text.
      if (element != 0) return true;
      // The lookup helpers take a record that can be changed; the record is only read here, so
      // dropping const does no harm.
      AuxParam& rec = const_cast<AuxParam&>(r);
      if (IsTextField(f)) {
        out = TextOf(rec, f);
      } else if (IsScalingField(f)) {
        out = panelkit::GetCurrentValueText(*ItemOf(rec, f));
      } else if (IsListField(f)) {
        const ParamItem& item = *ItemOf(rec, f);
        if (item.kind != 0) out = item.CurrentText();
      } else {
        const ParamItem& item = *ItemOf(rec, f);
        const RealChoice* c = item.RealAt(item.current);
        // The cell stays empty when the item is of kind 0 or its current index has no matching
        // choice.
        if (item.kind != 0 && c) out = panelkit::RealDisplayText(item, c->value);
      }
      return true;
    };
    t.item = [](const AuxParam& r, int f) -> const ParamItem* { return ItemOf(const_cast<AuxParam&>(r), f); };
    return t;
  }();
  return table;
}

CSettingAux::CSettingAux(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingAux;
  s_autoRangeHighlight = true;
  for (const panelkit::ListChoice& c : kAuxCombos)
    MapCommand(c.control, fw::CBN_SELCHANGE, &CSettingAux::OnSelChangeCombo);
  MapCommand(kName1, fw::EN_KILLFOCUS, &CSettingAux::OnKillFocusName);
  MapCommand(kName2, fw::EN_KILLFOCUS, &CSettingAux::OnKillFocusName);
  MapCommand(kUnit1, fw::EN_KILLFOCUS, &CSettingAux::OnKillFocusUnit);
  MapCommand(kUnit2, fw::EN_KILLFOCUS, &CSettingAux::OnKillFocusUnit);
  MapCommand(kScaling1, fw::EN_KILLFOCUS, &CSettingAux::OnKillFocusScaling);
  MapCommand(kScaling2, fw::EN_KILLFOCUS, &CSettingAux::OnKillFocusScaling);
  MapNotify(kScalingList, fw::NM_CLICK, &CSettingAux::OnClickScalingList);
}

CSettingBase::NotifyCallback CSettingAux::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingAux::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  const int names[2] = {kName1, kName2}, scalings[2] = {kScaling1, kScaling2}, units[2] = {kUnit1, kUnit2},
            spins[2] = {kSpin1, kSpin2};
  // One pass per channel, so the id arrays above and the member arrays must use the same channel
  // order.
  for (int c = 0; c < 2; ++c) {
    fw::DDX_Control(pDX, names[c], nameEdits_[c]);
    fw::DDX_Text(pDX, names[c], NameText[c]);
    fw::DDX_Control(pDX, scalings[c], scalingEdits_[c]);
    fw::DDX_Text(pDX, scalings[c], ScalingText[c]);
    fw::DDX_Control(pDX, units[c], unitEdits_[c]);
    fw::DDX_Text(pDX, units[c], UnitText[c]);
    fw::DDX_Control(pDX, spins[c], spins_[c]);
  }
  fw::DDX_Control(pDX, kScalingList, scalingList_);
  // The order must match kAuxCombos, because the loop pairs the two by position. OnSelChangeCombo
  // depends on the same order.
  int* indexes[5] = {&AutoRangeIndex[0], &AutoRangeIndex[1], &RangeIndex[0], &RangeIndex[1], &LineFilterIndex};
  for (int i = 0; i < 5; ++i) {
    fw::DDX_Control(pDX, kAuxCombos[i].control, combos_[i]);
    fw::DDX_CBIndex(pDX, kAuxCombos[i].control, *indexes[i]);
  }
}

bool CSettingAux::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // Loaded before the captions and controls are built, since both are filled from record_.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false, false);
  UpdateCaptions();
  // The combos need their choices before UpdateData selects an index in them. This is also the
  // call that builds the point list along with the controls.
  FillChoiceControls(true);
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingAux::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // Auto-range messages for either AUX channel are offered first; once one is taken it doesn't
  // reach the base class.
  if (TakeAutoRangeMessage(message, lParam, kRangeBitAux1 | kRangeBitAux2, [this] { LoadTreeItems(2); })) return 1;
  switch (message) {
    // The list sends this when its edit box closes, with the row in wParam and the column in
    // lParam.
    case fw::WM_LISTEDIT_END: OnListEditEnd(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    default: return CSettingBase::WindowProc(message, wParam, lParam);
  }
}

void CSettingAux::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingAux::StartLoadData(int mode) {
  // Mode 1 loads the tree rows together with the controls. Mode 2 only rereads values and then
  // checks whether the auto-range worker is needed. Other modes do nothing.
  if (mode == 1) {
    LoadTreeItems(1);
  } else if (mode == 2) {
    reloadFromInstruments();
    _CheckAutoRange();
  }
}

// ---- Record and tree ----

int CSettingAux::LoadData(AuxParam* record, int equipment, int field, bool updateTree, bool highlight) {
  // Reads one field, or the whole record when callers pass field 0. Without an instrument the
  // result is -1 and the record stays unchanged.
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kAuxClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  record->Mask = panelkit::FieldMask32(field);
  // An auto-range change also moves that channel's range.
  if (field == ax::AutoRange1) record->Mask |= FieldBit(ax::Range1);
  if (field == ax::AutoRange2) record->Mask |= FieldBit(ax::Range2);
  model->GetAuxParam(record, 0, 0, 0);
  // The new range goes to the dialog data only; the combo shows it at the next UpdateData(false).
  if (field == ax::AutoRange1) RangeIndex[0] = record->Range[0].current;
  if (field == ax::AutoRange2) RangeIndex[1] = record->Range[1].current;
  // Refreshes the cells of the instrument just read, from the record passed in, which need not be
  // the panel's own.
  if (updateTree) panelkit::RefreshCells(Rows(), *record, equipment, ~std::uint64_t{0}, highlight);
  return 0;
}

int CSettingAux::SetData(AuxParam* record, int equipment, int channel, int field, bool fromTree, bool highlight) {
  // Takes in what the controls hold now; otherwise the UpdateData(false) calls below would
  // overwrite it with older member values.
  UpdateData(true);
  bool acceptedTreeValue = false;
  // For a tree edit the field is the item number of the cell, and the new value is still only text
  // in that cell. For a control edit the caller has already checked the value and stored it in the
  // record.
  if (fromTree) {
    const int itemId = field;
    QString text;
    if (itemId == 12 || itemId == 13 || !panelkit::ReadCell(Rows(), itemId, equipment, 0, &text))
      return panelkit::kEntryRefused;
    // A list cell needs no limit check: its text is turned into the index of a choice.
    if (IsListField(itemId)) {
      ParamItem& item = *ItemOf(*record, itemId);
      item.current = panelkit::TreeTextChoice(item, text);
    } else {
      ParamItem* item = ItemOf(*record, itemId);
      // The text is brought to its display form before the check, so what is checked is also what
      // gets stored.
      if (IsScalingField(itemId)) text = Significant(fw::atof(text));
      if (IsPointField(itemId)) text = panelkit::RealDisplayText(*item, fw::atof(text));
      // Drops an earlier refused entry, so that pending_ can only hold the outcome of the check
      // that follows.
      pending_.Clear();
      // A cell is checked against the limits of the instrument it belongs to.
      if (checkInputValue(itemId, text, QString(), true, *record) != panelkit::kCheckValid) {
        // The record still holds the old value, so its text can be handed on as the cell's present
        // content.
        QString present;
        GetFieldText(itemId, record, 0, present);
        panelkit::RefuseCell(Rows(), itemId, equipment, 0, present, pending_);
        return panelkit::kEntryRefused;
      }
      if (IsTextField(itemId)) {
        TextOf(*record, itemId) = text;
      } else {
        panelkit::SetRealValueText(*item, text);
      }
      // A point is written as one of the fields 14 to 19 plus a channel number from 1. Item 22
      // becomes field 16 with channel 2. OnListEditEnd passes its points in the same form; the
      // other fields go out with the channel the caller gave, which is 0.
      if (IsPointField(itemId)) {
        field = kFirstPointField + (itemId - kFirstPointField) % kPointRows;
        channel = (itemId - kFirstPointField) / kPointRows + 1;
      }
      acceptedTreeValue = true;
    }
    UpdateData(false);
  }
  const int result = panelkit::WriteToInstruments(kAuxClassName, panelkit::TargetsOf(equipment, 0, fromTree),
                                                  [&](CEquipment& model, int, int) {
                                                    // Set anew for each instrument, so that every write
                                                    // carries just the edited field and not the rest of
                                                    // the record.
                                                    record->Mask = panelkit::FieldMask32(field);
                                                    return model.SetAuxParam(record, channel, 0, 0);
                                                  });
  // After a failed write nothing is reread or refreshed, and the caller gets the code unchanged.
  if (result != 0) return result;
  UpdateData(true);
  // The panel shows the current target, which may differ from the instrument edited in the tree,
  // so record_ is reread from the target. This does not touch the dialog data; the combo and tree
  // handlers copy it over afterwards.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, acceptedTreeValue, highlight);
  UpdateAllTreeItems(highlight);
  UpdateData(false);
  return 0;
}

void CSettingAux::LoadTreeItems(int mode) {
  // When the call only concerned the tree's group item, there is nothing further to load here.
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    // The rows come before the cells, which are placed in them.
    panelkit::AddRows(Rows(), record_);
    panelkit::AppendCells(Rows());
  }
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false, false);
  UpdateControlValues();
  // False keeps the list as built; UpdateControlValues has already renewed its cells.
  FillChoiceControls(false);
  UpdateData(false);
}

void CSettingAux::reloadFromInstruments() {
  // Holds the wait cursor until the function returns, as reading the instruments can take a while.
  fw::WaitCursor wait;
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false, false);
  // The combos keep their choices on this path; just the selections, texts and list cells are
  // renewed.
  UpdateControlValues();
  UpdateData(false);
  // What the instruments can change by themselves: the auto ranges and the
  // scaling points.
  panelkit::RefreshMovedCells(Rows(), [](int itemId) {
    return itemId == ax::AutoRange1 || itemId == ax::AutoRange2 || IsPointField(itemId);
  });
}

void CSettingAux::UpdateAllTreeItems(bool highlight) { panelkit::RefreshAllCells(Rows(), highlight); }

bool CSettingAux::GetFieldText(int itemId, const AuxParam* record, int element, QString& out) const {
  return Rows().fieldText(itemId, *record, element, out);
}

// ---- Checks ----

int CSettingAux::checkInputValue(int field, const QString& newText, const QString& oldText, bool showMessage,
                                 const AuxParam& limits) const {
  // Texts are checked for their characters, numbers against the limits in the given record. List
  // fields are always valid, since only existing choices can be picked.
  if (IsTextField(field)) return panelkit::CheckCharacters(newText, oldText, showMessage);
  if (IsScalingField(field) || IsPointField(field))
    return panelkit::CheckItemLimits(*ItemOf(const_cast<AuxParam&>(limits), field), newText, oldText, showMessage);
  return panelkit::kCheckValid;
}

bool CSettingAux::QueryLeave() {
  // Leaving is refused while a rejected entry is still open, or while a list cell holds a value
  // its item doesn't accept.
  if (!pending_.QueryLeave()) return false;
  // A list that doesn't exist yet or isn't filled has no cells to check.
  if (!scalingList_.GetSafeHwnd() || scalingList_.GetItemCount() < kPointRows) return true;
  for (int row = 0; row < kPointRows; ++row) {
    for (int column = 1; column <= 2; ++column) {
      const ParamItem& item = PointItem(record_, column - 1, row);
      const QString typed = panelkit::RealDisplayText(item, fw::atof(scalingList_.GetItemText(row, column)));
      // The field number comes from the cell: column 1, row 0 gives 6 + 8 + 0 = 14, and column 2,
      // row 3 gives 12 + 8 + 3 = 23. The check runs without a message here.
      if (checkInputValue(column * kPointRows + 8 + row, typed, PointText(item), false) == panelkit::kCheckRefused)
        return false;
    }
  }
  return true;
}

// ---- Controls ----

void CSettingAux::FillChoiceControls(bool buildList) {
  // Renews the choices as well as the selections, because the choices come from the record and can
  // change with it. The caller must follow with UpdateData(false) to show the selections and
  // texts.
  for (int i = 0; i < 5; ++i) panelkit::FillCombo(combos_[i], *ItemOf(record_, kAuxCombos[i].field));
  AutoRangeIndex = {record_.AutoRange[0].current, record_.AutoRange[1].current};
  RangeIndex = {record_.Range[0].current, record_.Range[1].current};
  LineFilterIndex = record_.LineFilter.current;
  for (int c = 0; c < 2; ++c) {
    panelkit::SpinWithinLimits(spins_[c], record_.Scaling[c], static_cast<double>(0.0001f));
    ScalingText[c] = Significant(record_.Scaling[c].GetRealValue());
    NameText[c] = record_.Name[c];
    UnitText[c] = record_.Unit[c];
    // The text limit can be set only once the edit has a window.
    if (nameEdits_[c].GetSafeHwnd()) nameEdits_[c].LimitText(kTextLimit);
    if (unitEdits_[c].GetSafeHwnd()) unitEdits_[c].LimitText(kTextLimit);
  }
  if (buildList) buildScalingList();
}

void CSettingAux::UpdateControlValues() {
  for (int c = 0; c < 2; ++c) {
    // Refreshes values without touching the combos' choices. The texts and selections wait for the
    // caller's UpdateData(false), while the list cells change at once.
    ScalingText[c] = Significant(record_.Scaling[c].GetRealValue());
    NameText[c] = record_.Name[c];
    UnitText[c] = record_.Unit[c];
  }
  AutoRangeIndex = {record_.AutoRange[0].current, record_.AutoRange[1].current};
  RangeIndex = {record_.Range[0].current, record_.Range[1].current};
  LineFilterIndex = record_.LineFilter.current;
  if (!scalingList_.GetSafeHwnd()) return;
  // Drawing is held back so that the twelve cells appear in one go.
  scalingList_.SetRedraw(false);
  for (int row = 0; row < kPointRows; ++row)
    for (int column = 1; column <= 2; ++column) updateListCell(row, column);
  scalingList_.SetRedraw(true);
}

void CSettingAux::buildScalingList() {
  // Runs at start-up and again whenever the captions are renewed, so it first removes the columns
  // and rows of the earlier build.
  if (!scalingList_.GetSafeHwnd()) return;
  scalingList_.SetExtendedStyle(scalingList_.GetExtendedStyle() | fw::LVS_EX_GRIDLINES | fw::LVS_EX_FULLROWSELECT |
                                fw::LVS_EX_DOUBLEBUFFER);
  scalingList_.listKind = CListCtrlEx::kAuxInput;
  while (scalingList_.GetColumnCount() > 0) scalingList_.DeleteColumn(0);
  scalingList_.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 40);
  // The value columns are right-aligned, as numbers read best.
  scalingList_.InsertColumn(1, GetLangText(3, 395), fw::LVCFMT_RIGHT, 40);
  scalingList_.InsertColumn(2, GetLangText(3, 396), fw::LVCFMT_RIGHT, 40);
  // Makes this panel the receiver of the list's edit messages, which WindowProc passes to
  // OnListEditEnd.
  scalingList_.notifyWnd = this;
  // The list opens its edit box itself on a click into a value cell.
  scalingList_.editKind = kListEditBox;
  // A bit for each editable column: bits 1 and 2 open the two channels, while column 0 with the
  // row names stays closed.
  scalingList_.editColumns = (1u << 1) | (1u << 2);
  scalingList_.SetRedraw(false);
  scalingList_.DeleteAllItems();
  for (int row = 0; row < kPointRows; ++row) scalingList_.InsertItem(row, GetLangText(3, 404 + row));
  for (int row = 0; row < kPointRows; ++row)
    for (int column = 1; column <= 2; ++column) updateListCell(row, column);
  scalingList_.SetRedraw(true);
  // Done last, when the captions and values are in place.
  scalingList_.AdjustColumnWidth(-1);
}

void CSettingAux::updateListCell(int row, int column) {
  if (row < 0 || row >= kPointRows || column < 1 || column > 2 || !scalingList_.GetSafeHwnd()) return;
  // List column 1 is channel 0 and column 2 is channel 1; column 0 holds the row name and is
  // turned away above.
  scalingList_.SetItemText(row, column, PointText(PointItem(record_, column - 1, row)));
}

void CSettingAux::reopenCellEdit(int row, int column) {
  // Both settings are made again before the call, so that the cell can be edited whatever state
  // the list was left in.
  scalingList_.editKind = kListEditBox;
  scalingList_.editColumns = (1u << 1) | (1u << 2);
  scalingList_.EditCell(row, column);
}

void CSettingAux::OnClickScalingList(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* click = reinterpret_cast<const fw::NMITEMACTIVATE*>(header);
  // A click beside the rows or columns is answered with 1 and starts nothing.
  if (click->iItem < 0 || click->iItem >= scalingList_.GetItemCount() || click->iSubItem < 0 ||
      click->iSubItem >= scalingList_.GetColumnCount()) {
    *result = 1;
    return;
  }
  scalingList_.editKind = kListEditBox;
  *result = 0;
}

void CSettingAux::OnListEditEnd(int row, int column) {
  // By now the cell holds the typed text while the record still has the old value. The two are
  // compared in display form, so differences beyond the shown digits don't count for the check.
  if (row < 0 || row >= kPointRows || column < 1 || column > 2) return;
  ParamItem& item = PointItem(record_, column - 1, row);
  const QString oldText = PointText(item);
  const double typed = fw::atof(scalingList_.GetItemText(row, column));
  const QString newText = panelkit::RealDisplayText(item, typed);
  const int answer = checkInputValue(column * kPointRows + 8 + row, newText, oldText, true);
  if (answer == panelkit::kCheckValid) {
    // The record takes the number as typed, not its rounded display text.
    item.SetRealValue(typed);
    const int target = panelkit::CurrentTarget().equipment;
    // A failed write leaves the typed text in the cell.
    if (!panelkit::ApplyControlChange(this, kSettingAux, target, kFirstPointField + row,
                                      [&] { return SetData(&record_, target, column, kFirstPointField + row, false, true); }))
      return;
  }
  // Shows the record's value: the new one after a successful write, or the old one when the check
  // did not accept the entry. A refused entry also opens the edit box again, so the user stays in
  // that cell.
  updateListCell(row, column);
  if (answer == panelkit::kCheckRefused) reopenCellEdit(row, column);
}

void CSettingAux::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kAuxCaptions);
  // The column headings and row names are language texts, so the list is built anew.
  buildScalingList();
  panelkit::ApplyRowCaptions(Rows(), GetLangText(3, kTitleKey), record_);
}

// Called after a line filter change, so that the open measurement panels follow it. A change made
// in a control highlights there, one made in the tree does not.
void CSettingAux::ReloadMeasurePanels(bool highlight) {
  panelkit::ReloadPlacedPanels(kSettingMeasure, 0, highlight ? 1 : 0);
}

void CSettingAux::OnSelChangeCombo() {
  // Brings the new selection into the index members, which are read below.
  UpdateData(true);
  const int i = panelkit::SenderListChoice(kAuxCombos);
  // Negative when the sender is none of the five combos.
  if (i < 0) return;
  s_autoRangeHighlight = true;
  const int field = kAuxCombos[i].field;
  // Positions 0 and 1 are the auto ranges, 2 and 3 the ranges and 4 the line filter. Position 3,
  // for example, reads RangeIndex[1].
  const int chosen = i < 2 ? AutoRangeIndex[i] : i < 4 ? RangeIndex[i - 2] : LineFilterIndex;
  ParamItem& item = *ItemOf(record_, field);
  // Picking the choice that is already set writes nothing to the instrument.
  if (chosen == item.current) return;
  item.current = chosen;
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingAux, target, field, [&] {
        const int answer = SetData(&record_, target, 0, field, false, true);
        // Auto range switched on moves the channel's range by itself: the
        // range is read again once the write went through.
        if (answer == 0 && (field == ax::AutoRange1 || field == ax::AutoRange2))
          LoadData(&record_, target, field, true, true);
        return answer;
      }))
    return;
  if (field == ax::LineFilter) ReloadMeasurePanels(true);
  UpdateControlValues();
  FillChoiceControls(false);
  UpdateData(false);
  // Switching auto range on or off decides whether the worker is still needed, so this is checked
  // after the write.
  if (field == ax::AutoRange1 || field == ax::AutoRange2) _CheckAutoRange();
}

void CSettingAux::OnKillFocusName() {
  // Both name edits share this handler, and the sender's id tells the channel. The unit and
  // scaling handlers below work the same way.
  OnKillFocusEdit(static_cast<int>(fw::GetCurrentSenderId()) == kName1 ? ax::Name1 : ax::Name2);
}
void CSettingAux::OnKillFocusUnit() {
  OnKillFocusEdit(static_cast<int>(fw::GetCurrentSenderId()) == kUnit1 ? ax::Unit1 : ax::Unit2);
}
void CSettingAux::OnKillFocusScaling() {
  OnKillFocusEdit(static_cast<int>(fw::GetCurrentSenderId()) == kScaling1 ? ax::Scaling1 : ax::Scaling2);
}

void CSettingAux::OnKillFocusEdit(int field) {
  const bool scaling = IsScalingField(field);
  // The field picks the dialog text and the edit that belong together: names up to Name2, then
  // scalings, and units for the rest.
  QString& member = field <= ax::Name2 ? NameText[field - ax::Name1]
                    : scaling          ? ScalingText[field - ax::Scaling1]
                                       : UnitText[field - ax::Unit1];
  fw::Edit& edit = field <= ax::Name2 ? static_cast<fw::Edit&>(nameEdits_[field - ax::Name1])
                   : scaling          ? static_cast<fw::Edit&>(scalingEdits_[field - ax::Scaling1])
                                      : static_cast<fw::Edit&>(unitEdits_[field - ax::Unit1]);
  // TakeTypedEntry runs the entry through the functions given here: put it in display form, check
  // it, store it in the record, fetch the record's present text, and write it with SetData.
  // Scalings pass through Significant both when typed and when read back, so the two texts are
  // comparable. Names and units are used as they are.
  panelkit::TakeTypedEntry(
      *this, pending_,
      {member, edit, [scaling](const QString& typed) { return scaling ? Significant(fw::atof(typed)) : typed; },
       [this, field](const QString& typed, const QString& before) {
         return checkInputValue(field, typed, before, true);
       },
       [this, field, scaling](const QString& text) {
         if (scaling)
           record_.Scaling[field - 3].SetRealValue(fw::atof(text));
         else
           TextOf(record_, field) = text;
       },
       [this, field, scaling] {
         return scaling ? Significant(record_.Scaling[field - 3].GetRealValue()) : TextOf(record_, field);
       }},
      kSettingAux, field, [this, field] { return SetData(&record_, panelkit::TargetEquipment(), 0, field, false, true); });
}

// ---- The host's and the tree's calls ----

void CSettingAux::ApplyTreeEdit(int equipment, int, int, int itemId) {
  // Edits made in the tree are not highlighted, and neither are the range changes the worker
  // reports because of them.
  s_autoRangeHighlight = false;
  UpdateData(true);
  // The edited cell may belong to an instrument other than the current target. Its values and
  // limits are read into a separate record, so the panel's record is not mixed with them.
  AuxParam scratch;
  LoadData(&scratch, equipment, 0, false, false);
  if (SetData(&scratch, equipment, 0, itemId, true, false) != 0) return;
  if (itemId == ax::LineFilter) ReloadMeasurePanels(false);
  // SetData has reread record_ by now; these calls carry it over to the controls.
  UpdateControlValues();
  FillChoiceControls(false);
  UpdateData(false);
  // With no worker running, highlighting can come back at once. Otherwise it stays off for the
  // reports still to come, until a combo choice or a new panel turns it on again.
  if (!_CheckAutoRange()) s_autoRangeHighlight = true;
}

int CSettingAux::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  // The cell is described from its own instrument's values, not from the panel's record. The
  // result 0 means the cell can't be edited; this is also the answer for the channel headings,
  // which have no item.
  AuxParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, false, false);
  panelkit::LogEquipment(kAuxClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  if (loaded != 0 || !mode || !panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return 0;
  if (IsTextField(itemId)) {
    mode->kind = kEditColumnText;
    // The present text is passed along as the single choice.
    mode->choices << TextOf(scratch, itemId);
    mode->textLimit = kTextLimit;
    // The instrument's common column, wherever the instruments before it
    // put it.
    mode->editColumn = GetParameterTreeView()->GetColumnIndex(equipment, 0);
    return mode->kind;
  }
  const ParamItem* item = ItemOf(scratch, itemId);
  return item ? panelkit::DescribeItem(*item, mode) : 0;
}

void CSettingAux::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kAuxClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Shows the given instrument in the panel, without touching the tree or the auto-range worker.
  LoadData(&record_, equipment, 0, false, false);
  UpdateControlValues();
  FillChoiceControls(false);
  UpdateData(false);
}

void CSettingAux::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kAuxClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  // Reads the current target; the instrument passed in is used for the log entry only.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, highlight != 0, false);
  UpdateControlValues();
  FillChoiceControls(false);
  // Only mode 1 also renews the whole tree and checks the worker.
  if (mode == 1) {
    UpdateAllTreeItems(highlight != 0);
    _CheckAutoRange();
  }
  UpdateData(false);
}

// ---- The auto-range worker ----

fw::HWND CSettingAux::AutoRangeWindow() {
  return panelkit::SettingPageWindow(kSettingAux, s_instances.Registered(kPlaceSetting), *this);
}

bool CSettingAux::_CheckAutoRange() {
  // Only this panel's window leaves the user when no channel wants it: a
  // motor/AUX panel sharing the user keeps the worker.
  static constexpr int kUsers[] = {kAutoRangeUser};
  // The function is asked about an instrument's model and reads its settings afresh, since record_
  // covers just the current target. It answers 1 when either channel has auto range on, otherwise
  // 0.
  return panelkit::KeepAutoRangeWorker(kAuxClassName, kUsers, AutoRangeWindow(), [](CEquipment& model) {
    AuxParam r;
    r.Mask = -1;
    model.GetAuxParam(&r, 0, 0, 0);
    return AutoRangeOn(r, 0) || AutoRangeOn(r, 1) ? 1u : 0u;
  });
}

void CSettingAux::_UpdateAutoRange() {
  // Lives until the end of the function; a report that isn't taken ends the update before anything
  // is read.
  const panelkit::AutoRangeReport report(kAuxClassName, QStringLiteral("_UpdateAutoRange"));
  if (!report.Taken()) return;
  const int target = panelkit::CurrentTarget().equipment;
  // The channels to reread follow the panel's record, not the report bits.
  const bool on[2] = {AutoRangeOn(record_, 0), AutoRangeOn(record_, 1)};
  for (int c = 0; c < 2; ++c) {
    if (!on[c]) continue;
    // Field 9 is the range of AUX1 and 10 that of AUX2, so only the ranges of channels with auto
    // range on are reread. The tree cells follow with the highlighting chosen by the last edit.
    LoadData(&record_, target, 9 + c, true, s_autoRangeHighlight);
    panelkit::SyncSettingDialog(this, kSettingAux, target, 9 + c, false);
    RangeIndex[c] = record_.Range[c].current;
  }
  // Checked again after the rereads, because auto range may have been switched off in the
  // meantime; the full tree refresh is done only while it is still in use.
  if (_CheckAutoRange()) UpdateAllTreeItems(s_autoRangeHighlight);
  UpdateData(false);
}

void RegisterSettingAux() {
  // The template must be known before a panel is created, because the constructor passes on no
  // more than its number. The factory makes a new panel on each call and hands over its ownership.
  fw::RegisterDialogTemplate(kAux1595);
  RegisterPanelFactory(kSettingAux, [] { return std::make_unique<CSettingAux>(); });
}
