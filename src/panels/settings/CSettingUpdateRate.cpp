/*
 * Shows and edits an instrument's update rate with its timeout, synchronization source, rectifier,
 * filter and trigger settings, both in a dialog panel and as rows of the settings tree. The values
 * live in record_; UpdateControlValues copies them into Index and LevelText, and UpdateData moves
 * those to and from the controls. A change from either side goes through SetData, which writes it
 * to the instrument, reads the record back and redraws the tree cells. The callers then tell the
 * panels that depend on the setting and refresh lists, visibility and frame height. OnInitDialog
 * has to measure the frames before the first layout, because LayoutControls computes from those
 * heights.
 */
#include "panels/settings/CSettingUpdateRate.h"

#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKinds.h"
#include "panels/base/PanelHost.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelRows.h"
#include "views/CTriggerSettingsDlg.h"

namespace {

using panelkit::kListStyle;

using fw::CtlKind;
using fw::DlgItem;

const QString kUpdateRateClassName = QStringLiteral("CSettingUpdateRate");
namespace updaterate = panel::updaterate;
// The heading takes its number from the same space as the field ids. IsTriggerRow and
// kTriggerRowsMask treat it and the trigger fields as one unbroken range that ends at
// TriggerLevel, so a field id moved in or out of that range changes which rows a model shows.
constexpr int kTriggerHeading = 19;

// The synchronization-source block of template 403, from separator 1749 down;
// template 10103 holds it 70 units lower (the frequency filter and SyncSrc
// rows 68).
std::vector<DlgItem> LowerBlock(int dy, int dyRows) {
  // dy moves the separator, the group box and its rows, dyRows the filter and SyncSrc rows below.
  // For template 403 both are 0; for 10103 the separator lands at 37 + 70 = 107 and the filter
  // label at 142 + 68 = 210.
  std::vector<DlgItem> items = {
      {CSettingUpdateRate::kLine1, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 10, 37 + dy, 172, 1},
      {CSettingUpdateRate::kSyncGroup, CtlKind::GroupBox, 0, "Sync Source", 8, 59 + dy, 172, 75},
      {CSettingUpdateRate::kRectifierHead, CtlKind::Static, fw::SS_CENTER, "Rectifier", 60, 68 + dy, 51, 8},
      {CSettingUpdateRate::kLevelHead, CtlKind::Static, fw::SS_CENTER, "Level", 123, 68 + dy, 36, 8},
  };
  // The rectifier and level rows stand inside the group box, so they take its offset dy and not
  // dyRows.
  const std::vector<DlgItem> rows = synclevel::RowItems(dy);
  const std::vector<DlgItem> below = {
      {CSettingUpdateRate::kFilterLabel, CtlKind::Static, 0, "FreqFilter", 11, 142 + dyRows, 51, 8},
      {CSettingUpdateRate::kFilterList, CtlKind::ComboBox, kListStyle, nullptr, 67, 140 + dyRows, 60, 30},
      {CSettingUpdateRate::kFilterNote, CtlKind::Static, 0, "(AUTO is used)", 129, 142 + dyRows, 55, 16},
      {CSettingUpdateRate::kLine2, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 9, 159 + dyRows, 172, 1},
      {CSettingUpdateRate::kSyncSrcLabel, CtlKind::Static, 0, "SyncSrc", 12, 167 + dyRows, 41, 8},
      {CSettingUpdateRate::kSyncSrcList, CtlKind::ComboBox, kListStyle, nullptr, 67, 165 + dyRows, 60, 30},
      {CSettingUpdateRate::kSyncSrcNote, CtlKind::Static, 0, "(AUTO is used)", 129, 168 + dyRows, 55, 16},
      {CSettingUpdateRate::kFrameAll, CtlKind::GroupBox, 0, nullptr, 6, 36 + dy, 178, 145},
      {CSettingUpdateRate::kFrameSync, CtlKind::GroupBox, 0, nullptr, 6, 56 + dy, 178, 100},
      {CSettingUpdateRate::kFrameSyncRow, CtlKind::GroupBox, 0, nullptr, 6, 157 + dyRows, 178, 24},
  };
  items.insert(items.end(), rows.begin(), rows.end());
  items.insert(items.end(), below.begin(), below.end());
  return items;
}

// This layout has no update mode list, and IsOwnPanelLayout tells the two layouts apart by that.
// Its frame runs from 7 to 186 and encloses the whole lower block, which LayoutControls later cuts
// off by shrinking the frame.
fw::DlgTemplate Template403() {
  std::vector<DlgItem> items = {
      {kPanelTitleStripId, CtlKind::Static, 0, "Update Rate", 3, 0, 190, 18},
      {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 179},
      {CSettingUpdateRate::kRateLabel, CtlKind::Static, 0, "UpdateRate", 11, 21, 55, 8},
      {CSettingUpdateRate::kRateList, CtlKind::ComboBox, kListStyle, nullptr, 67, 19, 60, 60},
      {CSettingUpdateRate::kTimeoutLabel, CtlKind::Static, 0, "Timeout", 11, 45, 41, 8},
      {CSettingUpdateRate::kTimeoutList, CtlKind::ComboBox, kListStyle, nullptr, 67, 42, 60, 30},
  };
  for (const DlgItem& item : LowerBlock(0, 0)) items.push_back(item);
  return fw::DlgTemplate{CSettingUpdateRate::kTemplateId, fw::WS_CHILD, 200, 195, nullptr, items};
}

// The frame ends at 7 + 97 = 104, above the lower block, whose first frame starts at 36 + 70 =
// 106. Response and Timeout lie in the same place on purpose: ShowControls shows Timeout while the
// rate is Auto and Response otherwise, so the two must stay mutually exclusive.
fw::DlgTemplate Template10103() {
  // The QX9600's choices ("Sync Source Period") are the longest: its
  // combos take the frame's width.
  std::vector<DlgItem> items = {
      {kPanelTitleStripId, CtlKind::Static, 0, "Update Rate", 3, 0, 190, 18},
      {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 97},
      {CSettingUpdateRate::kModeLabel, CtlKind::Static, 0, "Update Mode", 11, 22, 52, 8},
      {CSettingUpdateRate::kModeList, CtlKind::ComboBox, kListStyle, nullptr, 67, 20, 108, 30},
      {CSettingUpdateRate::kRateLabel, CtlKind::Static, 0, "UpdateRate", 11, 38, 55, 8},
      {CSettingUpdateRate::kRateList, CtlKind::ComboBox, kListStyle, nullptr, 67, 36, 108, 60},
      {CSettingUpdateRate::kMethodLabel, CtlKind::Static, 0, "Measure Method", 11, 51, 54, 16},
      {CSettingUpdateRate::kMethodList, CtlKind::ComboBox, kListStyle, nullptr, 67, 52, 108, 30},
      {CSettingUpdateRate::kResponseLabel, CtlKind::Static, 0, "Response", 11, 70, 52, 8},
      {CSettingUpdateRate::kResponseList, CtlKind::ComboBox, kListStyle, nullptr, 67, 68, 108, 30},
      {CSettingUpdateRate::kTimeoutLabel, CtlKind::Static, 0, "Timeout", 11, 70, 52, 8},
      {CSettingUpdateRate::kTimeoutList, CtlKind::ComboBox, kListStyle, nullptr, 67, 68, 64, 30},
      {CSettingUpdateRate::kTriggerButton, CtlKind::PushButton, fw::WS_TABSTOP, "Trigger Settings", 67, 84, 70, 12},
  };
  for (const DlgItem& item : LowerBlock(70, 68)) items.push_back(item);
  return fw::DlgTemplate{CSettingUpdateRate::kTemplateModeLayout, fw::WS_CHILD, 200, 265, nullptr, items};
}

const std::vector<PanelCaptionRow> kUpdateRateCaptions = {
    {kPanelTitleStripId, 3, 83},
    {CSettingUpdateRate::kRateLabel, 3, 83},
    {CSettingUpdateRate::kTimeoutLabel, 3, 84},
    {CSettingUpdateRate::kSyncGroup, 3, 85},
    {CSettingUpdateRate::kRectifierHead, 3, 86},
    {CSettingUpdateRate::kLevelHead, 3, 87},
    {CSettingUpdateRate::kVoltageLabel, 3, 88},
    {CSettingUpdateRate::kCurrentLabel, 3, 89},
    {CSettingUpdateRate::kSensorLabel, 3, 90},
    {CSettingUpdateRate::kFilterLabel, 3, 91},
    {CSettingUpdateRate::kSyncSrcLabel, 3, 92},
    {CSettingUpdateRate::kSyncSrcNote, 3, 94},
    {CSettingUpdateRate::kModeLabel, 3, 95},
    {CSettingUpdateRate::kMethodLabel, 3, 96},
    {CSettingUpdateRate::kResponseLabel, 3, 97},
    {CSettingUpdateRate::kTriggerButton, 3, 152},
};

// The lists and their fields, in the order of the panel's list members.
constexpr panelkit::ListChoice kUpdateRateLists[10] = {{CSettingUpdateRate::kRateList, updaterate::UpdateRate},
                                                       {CSettingUpdateRate::kTimeoutList, updaterate::Timeout},
                                                       {CSettingUpdateRate::kVoltageRect, updaterate::VoltageRectifier},
                                                       {CSettingUpdateRate::kCurrentRect, updaterate::CurrentRectifier},
                                                       {CSettingUpdateRate::kSensorRect, updaterate::SensorRectifier},
                                                       {CSettingUpdateRate::kFilterList, updaterate::FreqFilter},
                                                       {CSettingUpdateRate::kSyncSrcList, updaterate::SyncSrc},
                                                       {CSettingUpdateRate::kModeList, updaterate::UpdateMode},
                                                       {CSettingUpdateRate::kMethodList, updaterate::MeasureMethod},
                                                       {CSettingUpdateRate::kResponseList, updaterate::Response}};

using synclevel::kRows;
using synclevel::LevelOf;

// Maps a field id to its item inside r; the pointer lives only as long as r does. An unknown id
// gives null. Callers that take their id from the panel's own tables dereference the result
// directly, while those that take it from the tree have to test it first.
ParamItem* UpdateRateItemOf(UpdateRateParam& r, int field) {
  switch (field) {
    case updaterate::UpdateRate: return &r.UpdateRate;
    case updaterate::Timeout: return &r.Timeout;
    case updaterate::VoltageRectifier: return &r.VoltageRectifier;
    case updaterate::VoltageLevel: return &r.VoltageLevel;
    case updaterate::CurrentRectifier: return &r.CurrentRectifier;
    case updaterate::CurrentLevel: return &r.CurrentLevel;
    case updaterate::SensorRectifier: return &r.SensorRectifier;
    case updaterate::SensorLevel: return &r.SensorLevel;
    case updaterate::FreqFilter: return &r.FreqFilter;
    case updaterate::SyncSrc: return &r.SyncSrc;
    case updaterate::SignalSelect: return &r.SignalSelect;
    case updaterate::UpdateMode: return &r.UpdateMode;
    case updaterate::MeasureMethod: return &r.MeasureMethod;
    case updaterate::Response: return &r.Response;
    case updaterate::TriggerMode: return &r.TriggerMode;
    case updaterate::TriggerSource: return &r.TriggerSource;
    case updaterate::TriggerSlope: return &r.TriggerSlope;
    case updaterate::TriggerLevel: return &r.TriggerLevel;
    default: return nullptr;
  }
}
// Reuses the switch above. The cast adds no write access, since the result is const again.
const ParamItem* UpdateRateItemOf(const UpdateRateParam& r, int field) {
  return UpdateRateItemOf(const_cast<UpdateRateParam&>(r), field);
}

// Goes by the chosen text and not by its index, so the place of "Auto" in a model's list does not
// matter. The text in the record must therefore stay as the instrument delivers it.
bool IsAutoRecord(const UpdateRateParam& r) { return r.UpdateRate.CurrentText() == QStringLiteral("Auto"); }
const UpdateAbilities& UpdateOf(int kind) { return AbilitiesOf(kind).update; }
// The update mode, measuring method and response rows.
bool IsModeRow(int item) { return item >= updaterate::UpdateMode && item <= updaterate::Response; }
// The trigger rows, with their heading.
bool IsTriggerRow(int item) { return item >= kTriggerHeading && item <= updaterate::TriggerLevel; }
// The tree bits of those rows.
constexpr unsigned kModeRowsMask = FieldBit(updaterate::Response + 1) - FieldBit(updaterate::UpdateMode);
// Subtracting the first bit from the one past the last sets the whole range between them: for
// fields 3 to 5 that is 64 - 8 = 56 = 8 + 16 + 32. It holds only while the ids of the range are
// consecutive.
constexpr unsigned kTriggerRowsMask = FieldBit(updaterate::TriggerLevel + 1) - FieldBit(kTriggerHeading);

// Whether the tree has a row for the model kind.
bool RowExists(int item, int kind) {
  // The ranges are tested before the single fields. Settings that stand only in the panel, such as
  // the rectifiers and the frequency filter, match nothing and end at the last line, which refuses
  // them.
  if (IsModeRow(item)) return UpdateOf(kind).modeRows;
  if (IsTriggerRow(item)) return UpdateOf(kind).triggerRows;
  if (item == updaterate::Timeout) return UpdateOf(kind).timeout;
  if (item == updaterate::SyncSrc) return UpdateOf(kind).syncSource;
  return item == updaterate::UpdateRate;
}

// The cell text of a row; false for the heading and unknown ids. The values
// are the instrument's: element columns stay empty.
bool ItemText(int item, const UpdateRateParam& r, int element, QString& out) {
  // Returning true with an empty text means a known row whose cell stays blank, while false means
  // that the id has no value at all. Clearing first keeps a caller's earlier text from showing up
  // in a blank cell.
  out.clear();
  if (item == kTriggerHeading) return false;
  const ParamItem* p = UpdateRateItemOf(r, item);
  if (!p) return false;
  if (element != 0 || p->kind == 0) return true;
  // The trigger level is a number without a choice list, so its text comes from LevelOf; the other
  // rows show the text of their current choice.
  out = item == updaterate::TriggerLevel ? LevelOf(*p) : p->CurrentText();
  return true;
}

// Timeout and SyncSrc count only at an Auto rate, Response only with the measuring method at index
// 1, and the trigger rows only with the update mode at index 1. Slope and level also drop out when
// the source is "Ext Clk". GetControlEditMode decides with its own tests whether a cell can be
// edited, so a new dependency has to be entered in both places.
bool Greyed(int item, const UpdateRateParam& r) {
  if ((item == updaterate::Timeout || item == updaterate::SyncSrc) && !IsAutoRecord(r)) return true;
  if (item == updaterate::Response && r.MeasureMethod.current != 1) return true;
  if (item >= updaterate::TriggerMode && item <= updaterate::TriggerLevel && r.UpdateMode.current != 1) return true;
  if ((item == updaterate::TriggerSlope || item == updaterate::TriggerLevel) &&
      r.TriggerSource.CurrentText() == QStringLiteral("Ext Clk"))
    return true;
  return false;
}

// The count is tested as well, because an item without choices may still carry a matching index,
// and a control that depends on it would then be enabled.
bool HasChoices(const ParamItem& item, int current) { return item.Count() > 0 && item.current == current; }

// The tree rows (item = field); the trigger settings under their heading.
// The values are the instrument's: a record read as element 0 fills the
// common column; the panel's refreshes read every element.
const panelkit::RowTable<UpdateRateParam>& UpdateRateRows() {
  // Built on the first call and then shared by every panel of the class, so it must hold nothing
  // that belongs to one panel or one instrument. What differs by model or record is asked through
  // the functions set below.
  static const panelkit::RowTable<UpdateRateParam> table = [] {
    using R = panelkit::Row<UpdateRateParam>;
    panelkit::RowTable<UpdateRateParam> t;
    t.settingKey = kSettingUpdateRate;
    t.className = kUpdateRateClassName;
    // Lists the rows of all models together; the shown function takes out those a model lacks.
    // Each entry gives the field, its caption key and, for the trigger rows, the heading they hang
    // under, which has to come before them.
    t.rows = {R{updaterate::UpdateMode, 95},
              R{updaterate::UpdateRate, 83},
              R{updaterate::Timeout, 84},
              R{updaterate::SyncSrc, 92},
              R{updaterate::MeasureMethod, 96},
              R{updaterate::Response, 97},
              panelkit::Heading<UpdateRateParam>(kTriggerHeading, 152),
              R{updaterate::TriggerMode, 153, kTriggerHeading},
              R{updaterate::TriggerSource, 154, kTriggerHeading},
              R{updaterate::TriggerSlope, 155, kTriggerHeading},
              R{updaterate::TriggerLevel, 156, kTriggerHeading}};
    t.get = [](CEquipment& m, UpdateRateParam& r, int element) { return m.GetUpdateRateParam(&r, element, 0, 0); };
    t.set = [](CEquipment& m, UpdateRateParam& r, int element) { return m.SetUpdateRateParam(&r, element, 0, 0); };
    t.fieldText = [](int item, const UpdateRateParam& r, int element, QString& out) {
      return ItemText(item, r, element, out);
    };
    // Only the model kind decides whether a row exists. A row that the current values make
    // meaningless stays in the tree and is greyed by the function below.
    t.shown = [](const panelkit::Instrument& target, const UpdateRateParam&, int item) {
      return RowExists(item, target.kind);
    };
    t.grey = [](const panelkit::Instrument&, const UpdateRateParam& r, int item) { return Greyed(item, r); };
    return t;
  }();
  return table;
}

}  // namespace

panelkit::InstanceSlots<CSettingUpdateRate> CSettingUpdateRate::s_instances;

// Starts on template 403. The control ids are mapped one by one from the same tables the handlers
// search, so a list added to the table needs no mapping of its own. Level edits are taken when
// they lose the focus and not at each keystroke, so a half-typed number is never checked.
CSettingUpdateRate::CSettingUpdateRate(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingUpdateRate;
  for (const panelkit::ListChoice& l : kUpdateRateLists)
    MapCommandRange(l.control, l.control, fw::CBN_SELCHANGE, &CSettingUpdateRate::OnSelChange);
  for (const synclevel::Row& row : kRows)
    MapCommandRange(row.levelEdit, row.levelEdit, fw::EN_KILLFOCUS, &CSettingUpdateRate::OnKillFocusLevel);
  MapCommand(kTriggerButton, fw::BN_CLICKED, &CSettingUpdateRate::OnClickedTriggerSettings);
}

CSettingBase::NotifyCallback CSettingUpdateRate::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// Either sign is enough: the template id, or the update mode list, which only the mode layout
// contains.
bool CSettingUpdateRate::IsOwnPanelLayout() const {
  return DialogId() == kTemplateModeLayout || GetDlgItem(kModeList) != nullptr;
}

void CSettingUpdateRate::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  for (int i = 0; i < 10; ++i) {
    // The mode, method and response lists exist only in the mode layout; on template 403 there is
    // no control to bind, and their list objects stay without a window. FillComboBoxes relies on
    // that to skip them.
    if (kUpdateRateLists[i].field >= updaterate::UpdateMode && !IsOwnPanelLayout()) continue;
    fw::DDX_Control(pDX, kUpdateRateLists[i].control, lists_[i]);
    // lists_ is indexed by the position in the table, Index by the field id. Mixing the two would
    // store a choice under another setting.
    fw::DDX_CBIndex(pDX, kUpdateRateLists[i].control, Index[kUpdateRateLists[i].field]);
  }
  for (int i = 0; i < 3; ++i) levels_.Exchange(pDX, i, LevelText[i]);
}

bool CSettingUpdateRate::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // All heights and the top of the SyncSrc row are taken before anything is hidden or moved.
  // LayoutControls recognizes the present state by comparing with them, so a later measurement
  // would break its sums.
  auto height = [this](int id) {
    const fw::RECT r = panelkit::ControlRect(*this, id);
    return r.bottom - r.top;
  };
  frameHeight_ = height(kPanelFrameId);
  heightAll_ = height(kFrameAll);
  heightSync_ = height(kFrameSync);
  heightRow_ = height(kFrameSyncRow);
  syncSrcTop_ = panelkit::ControlRect(*this, kSyncSrcLabel).top;
  // The three inner frames serve only as rulers for the heights just taken, so they are hidden
  // from here on.
  panelkit::ShowControls(*this, {kFrameAll, kFrameSync, kFrameSyncRow, kFilterNote}, false);
  const panelkit::Target t = panelkit::CurrentTarget();
  panelkit::SetFieldMask(record_, 0);
  // The tree mask 0 loads the record without touching the tree. The controls come after it, since
  // captions, lists and layout are all worked out from record_.
  LoadData(&record_, t.equipment, t.element, 0, 0, false);
  UpdateCaptions();
  UpdateControlValues();
  FillComboBoxes(-1);
  LayoutControls(IsAuto() ? 1 : 2);
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingUpdateRate::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingUpdateRate::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingUpdateRate::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

int CSettingUpdateRate::LoadData(UpdateRateParam* record, int equipment, int element, int field, int treeMask,
                                 bool highlight) {
  // A failed read returns its code before any cell is touched. With treeMask 0 only the record is
  // loaded, while -1 asks for every row; the masks below then remove the rows the model does not
  // have.
  const int loaded = panelkit::LoadRecord(UpdateRateRows(), *record, equipment, element, field, 0, false);
  if (loaded != 0 || treeMask == 0) return loaded;
  // The values are the instrument's: they stand in its common column; the
  // mode and trigger rows only for a model that has them.
  unsigned mask = static_cast<unsigned>(treeMask);
  const UpdateAbilities& can = UpdateOf(panelkit::ModelKindAt(equipment));
  if (!can.modeRows) mask &= ~kModeRowsMask;
  if (!can.triggerRows) mask &= ~kTriggerRowsMask;
  panelkit::RefreshCells(UpdateRateRows(), *record, equipment, 0, mask, highlight);
  return 0;
}

int CSettingUpdateRate::SetData(UpdateRateParam* record, int equipment, int element, int field, bool fromTree,
                                bool highlight) {
  // There are two ways in. From the panel the record already holds the new value and is only
  // written; from the tree the cell's text is first turned into a value here. Both then share the
  // write, the read-back and the redraw. A result of 0 means written, and callers stop on anything
  // else.
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    ParamItem* item = UpdateRateItemOf(*record, field);
    QString text;
    if (!item || !panelkit::ReadCell(UpdateRateRows(), field, equipment, element, &text))
      return panelkit::kEntryRefused;
    if (field == updaterate::TriggerLevel) {
      pending_.Clear();
      // The level is rounded to one decimal before the check, so the text that is checked and the
      // value that is stored are the same: "12.34" becomes "12.3" and is stored as 12.3. If the
      // check does not pass, the item still holds its earlier level, and RefuseCell is given that
      // one.
      const QString normal = QString::asprintf("%.1f", fw::atof(text));
      if (CheckInputValue(*record, updaterate::TriggerLevel, normal, QString()) != panelkit::kCheckValid) {
        panelkit::RefuseCell(UpdateRateRows(), updaterate::TriggerLevel, equipment, element, LevelOf(*item), pending_);
        return panelkit::kEntryRefused;
      }
      item->SetRealValue(fw::atof(normal));
      treeMask = FieldBit(updaterate::TriggerLevel);
    } else {
      item->current = panelkit::TreeTextChoice(*item, text);
      // The mask names the cells that are redrawn along with the edited one: a new update mode
      // also touches the update rate, and a new trigger mode the other three trigger rows. A field
      // without a case leaves the mask at 0; its cell is still covered by RefreshTreeValues below.
      switch (field) {
        case updaterate::UpdateRate: treeMask = FieldBit(updaterate::UpdateRate); break;
        case updaterate::Timeout: treeMask = FieldBit(updaterate::Timeout); break;
        case updaterate::SyncSrc: treeMask = FieldBit(updaterate::SyncSrc); break;
        case updaterate::UpdateMode:
          treeMask = FieldBit(updaterate::UpdateMode) | FieldBit(updaterate::UpdateRate);
          break;
        case updaterate::TriggerMode:
          treeMask = FieldBit(updaterate::TriggerMode) | FieldBit(updaterate::TriggerSource) |
                     FieldBit(updaterate::TriggerSlope) | FieldBit(updaterate::TriggerLevel);
          break;
        default: break;
      }
    }
    UpdateData(false);
  }
  const int result =
      panelkit::WriteRecord(UpdateRateRows(), *record, panelkit::ElementTargetsOf(equipment, element, fromTree), field);
  // A failed write ends here, before anything is reloaded or redrawn.
  if (result != 0) return result;
  UpdateData(true);
  // The panel's record is read back for the panel's own target, which need not be the instrument
  // just edited in the tree. When the caller passed record_ itself, this replaces its contents
  // with what the instrument now reports.
  const panelkit::Target t = panelkit::CurrentTarget();
  LoadData(&record_, t.equipment, t.element, 0, treeMask, highlight);
  RefreshTreeValues(highlight);
  UpdateData(false);
  return 0;
}

// Every element's record is read: the grey cells follow each column's.
void CSettingUpdateRate::RefreshTreeValues(bool highlight) {
  panelkit::RefreshAllCells(UpdateRateRows(), highlight, panelkit::ColumnRecords::kElement);
}

void CSettingUpdateRate::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  // A named object that lives until the function returns, so that it spans all the tree work
  // below; as an unnamed temporary it would end on this line.
  const panelkit::TreeLoad load(*this);
  const panelkit::Target t = panelkit::CurrentTarget();
  if (!panelkit::EquipmentAt(t.equipment)) return;
  // The rows go in before the cells, because a cell needs its row. Without an instrument neither
  // is added.
  if (TreeGroupItem()) panelkit::AddRows(UpdateRateRows(), record_);
  panelkit::AppendCells(UpdateRateRows());
  LoadData(&record_, t.equipment, t.element, 0, 0, false);
  UpdateControlValues();
  FillComboBoxes(-1);
  UpdateData(false);
}

int CSettingUpdateRate::CheckInputValue(const UpdateRateParam& record, int field, const QString& newText,
                                        const QString& oldText) {
  // The field must be one that UpdateRateItemOf knows, since the result is dereferenced without a
  // test.
  return synclevel::CheckLevel(*UpdateRateItemOf(record, field), newText, oldText);
}

// ---- Controls ----

void CSettingUpdateRate::FillComboBoxes(int fieldBits) {
  // Each bit of fieldBits picks a field, and -1 picks them all. Lists without a window, such as
  // the mode lists on template 403, are passed over.
  for (int i = 0; i < 10; ++i) {
    const int field = kUpdateRateLists[i].field;
    if (!(fieldBits & FieldBit(field)) || !lists_[i].GetSafeHwnd()) continue;
    const ParamItem& item = *UpdateRateItemOf(record_, field);
    if (field == updaterate::FreqFilter) {
      // Each filter choice shows its unit directly after it: "100Hz", "1.6kHz".
      ParamItem shown = item;
      // The unit is added on a copy. The record's own texts stay bare, as they are what the tree
      // cells show and what comparisons go by.
      for (int c = 0; c < item.Count(); ++c)
        if (TextChoice* choice = shown.TextAt(c)) choice->text = item.GetChoiceText(c) + item.GetChoiceLabel(c);
      panelkit::FillCombo(lists_[i], shown);
    } else {
      panelkit::FillCombo(lists_[i], item);
    }
    // The selection and Index are set together. If Index kept its old value, the next
    // UpdateData(false) would put the former choice back into the list.
    lists_[i].SetCurSel(item.current);
    Index[field] = item.current;
  }
  for (int i = 0; i < 3; ++i)
    if (fieldBits & FieldBit(kRows[i].levelField))
      levels_.Fill(i, *UpdateRateItemOf(record_, kRows[i].levelField), LevelText[i]);
  // Runs whatever the bits are, so a call with 0 refills nothing and only brings visibility and
  // enabling up to date.
  ShowControls();
}

// Fills the members only; the controls follow with the next UpdateData(false). An UpdateData(true)
// in between would overwrite these values with what the controls still show.
void CSettingUpdateRate::UpdateControlValues() {
  for (const panelkit::ListChoice& l : kUpdateRateLists) Index[l.field] = UpdateRateItemOf(record_, l.field)->current;
  for (int i = 0; i < 3; ++i) LevelText[i] = LevelOf(*UpdateRateItemOf(record_, kRows[i].levelField));
}

void CSettingUpdateRate::ShowControls() {
  if (!GetSafeHwnd()) return;
  const int target = panelkit::CurrentTarget().equipment;
  const int kind = panelkit::ModelKindAt(target);
  CEquipment* model = panelkit::EquipmentAt(target);
  ex_ = model && model->IsOptionEX();
  const bool A = IsAuto();
  const bool S = UpdateOf(kind).syncSource;
  const bool L = UpdateOf(kind).syncGroup;
  // With the EX option and a sensor input selected, the sensor row takes over from the current
  // row. At an Auto rate on a model with the sync group, the sensor controls are then enabled and
  // the current controls disabled; without the option it is the other way round. Both rows stay
  // visible.
  const bool X = ex_ && record_.SensorInput != 0;
  panelkit::ShowControls(*this, {kLine1, kTimeoutLabel, kTimeoutList}, A);
  // Timeout is visible at every Auto rate but can be changed only on a model that also has a sync
  // source or a sync group.
  panelkit::EnableControls(*this, {kTimeoutList}, A && (S || L));
  panelkit::ShowControls(
      *this, {kSyncGroup,   kRectifierHead, kLevelHead,   kVoltageLabel, kCurrentLabel, kSensorLabel, kVoltageUnit,
              kCurrentUnit, kSensorUnit,    kVoltageRect, kVoltageLevel, kVoltageSpin,  kCurrentRect, kCurrentLevel,
              kCurrentSpin, kSensorRect,    kSensorLevel, kSensorSpin,   kFilterLabel,  kFilterList},
      A && L);
  panelkit::EnableControls(*this, {kVoltageRect, kVoltageLevel, kVoltageSpin, kFilterList}, A && L);
  panelkit::EnableControls(*this, {kCurrentRect, kCurrentLevel, kCurrentSpin}, A && L && !X);
  panelkit::EnableControls(*this, {kSensorRect, kSensorLevel, kSensorSpin}, A && L && X);
  panelkit::ShowControls(*this, {kLine2, kSyncSrcLabel, kSyncSrcList, kSyncSrcNote}, A && S);
  panelkit::EnableControls(*this, {kSyncSrcList}, A && S);
  // These controls exist only in the mode layout. An Auto rate locks the rate and method lists,
  // and the response list and trigger button depend on index 1 of the method and of the update
  // mode.
  if (IsOwnPanelLayout()) {
    panelkit::ShowControls(*this, {kResponseList, kResponseLabel}, !A);
    panelkit::EnableControls(*this, {kResponseList}, HasChoices(record_.MeasureMethod, 1));
    panelkit::EnableControls(*this, {kRateList, kMethodList}, !A);
    panelkit::EnableControls(*this, {kTriggerButton}, HasChoices(record_.UpdateMode, 1));
  }
}

void CSettingUpdateRate::LayoutControls(int mode) {
  if (!GetSafeHwnd()) return;
  const int target = panelkit::CurrentTarget().equipment;
  // Without an instrument the model kind is not known, so the present layout is kept.
  if (!panelkit::EquipmentAt(target)) return;
  const int kind = panelkit::ModelKindAt(target);
  PanelHost* host = CurrentPanelHost();
  if (UpdateOf(kind).modeLayout) {
    // This layout does not change with the rate, so one pass is enough and later calls return
    // here.
    if (laidOut_) return;
    // The panel ends 10 pixels below its frame; the lower block stays hidden.
    const fw::RECT frame = panelkit::ControlRect(*this, kPanelFrameId);
    fw::RECT panel;
    GetWindowRect(&panel);
    // GetWindowRect gives screen coordinates, while MoveWindow places a child window in those of
    // its parent. Without the conversion the panel would jump by the parent's position on the
    // screen.
    if (fw::Wnd* parent = GetParent()) parent->ScreenToClient(&panel);
    MoveWindow(panel.left, panel.top, panel.right - panel.left, frame.bottom + 10);
    frame_.UpdateLayout();
    if (host) host->RegenerateSettingDialog(this, 0, frame.bottom + 10);
    laidOut_ = true;
    return;
  }
  // d is the change in frame height, negative to shrink. It is worked out from the present height
  // h and the first height H, so repeated calls with the same mode give 0 and change nothing.
  const fw::RECT frame = panelkit::ControlRect(*this, kPanelFrameId);
  const int h = frame.bottom - frame.top;
  const int H = frameHeight_;
  int d = 0;
  if (mode == 1) {
    // Both starting heights lead to the same end, H - heightSync_ - 10. With H = 300, heightAll_ =
    // 240 and heightSync_ = 160, a full frame gets d = -170 and a frame already cut to 60 gets d =
    // 70, and both end at 130. At 130 neither test matches and d stays 0. The row is moved only
    // while its top is still the first one, as each further move would carry it higher.
    if (UpdateOf(kind).syncSource) {
      if (h == H)
        d = -(heightSync_ + 10);
      else if (h == H - heightAll_)
        d = heightAll_ - heightSync_ - 10;
      // The SyncSrc row takes the place of the synchronization-source group,
      // once.
      if (d != 0 && panelkit::ControlRect(*this, kSyncSrcLabel).top == syncSrcTop_)
        panelkit::MoveControls(*this, {kSyncSrcLabel, kSyncSrcList, kSyncSrcNote}, -(H - heightSync_ + 45));
    } else if (UpdateOf(kind).timeout) {
      // For a model with a timeout but no sync source, only the height of the SyncSrc row is cut
      // off. With H = 300 and heightRow_ = 40 the target is 260, so a frame of 60 grows by 200.
      d = (H - heightRow_) - h;
    }
  } else {
    // Away from Auto everything below the update rate goes. With H = 300 and heightAll_ = 240 the
    // target is 60, so a frame of 130 gets d = -70.
    d = (H - heightAll_) - h;
  }
  if (d == 0) return;
  // ShrinkFrame takes the amount to remove, hence the changed sign; a negative amount lets the
  // frame grow. The host gets the resulting height so that it can fit its dialog to it.
  const int newHeight = panelkit::ShrinkFrame(*this, frame_, -d);
  if (host) host->RegenerateSettingDialog(this, 0, newHeight);
}

void CSettingUpdateRate::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  // The first call sets the texts of the panel's controls, the second those of the tree rows. Both
  // take them from the current language, so this can be repeated after a language change.
  panelkit::ApplyCaptionTable(*this, kUpdateRateCaptions);
  panelkit::ApplyRowCaptions(UpdateRateRows(), GetLangText(3, kTitleKey), record_);
}

// ---- Handlers ----

void CSettingUpdateRate::ReloadDependents(bool fromTree) {
  // Changes made in the panel are highlighted in the others, changes typed into the tree are not.
  // The wave and display panels get a posted message and so reload after the present handler has
  // returned; the panels further down are reloaded by direct calls before this function ends.
  const int highlight = fromTree ? 0 : 1;
  // The wave and display panels reload when they handle the message: from
  // the panel on both pages, highlighted; from the tree on the setting page.
  for (int place : {0, 1}) {
    // An edit in the tree leaves out place 0. Posting needs a window, so panels that exist without
    // one are skipped as well.
    if (fromTree && place == 0) continue;
    if (CSettingBase* wave = panelkit::PanelOf(kSettingWave, place); wave && wave->GetSafeHwnd())
      wave->PostMessage(fw::WM_PANEL_RELOAD, fromTree ? 1 : 0, highlight);
    if (CSettingBase* display = panelkit::PanelOf(kSettingDisplay, place); display && display->GetSafeHwnd())
      display->PostMessage(fw::WM_PANEL_RELOAD, fromTree ? 2 : 0, highlight);
  }
  panelkit::ForEachPlacedEntry<FrequencyFilterReload>(
      kSettingFilter, [highlight](FrequencyFilterReload& p) { p.ReloadFrequencyFilter(0, highlight); });
  panelkit::ReloadPlacedPanels(kSettingSyncSrc, panel::syncsrc::SyncSource, highlight);
  panelkit::ReloadPlacedPanels(kSettingMeasure, 0, highlight);
  panelkit::ReloadPlacedPanels(kSettingIntegration, 0, highlight);
  panelkit::ForEachPlacedEntry<UpdateRateReload>(
      kSettingHarmGroup, [highlight](UpdateRateReload& p) { p.ReloadForUpdateRate(0, highlight); });
}

void CSettingUpdateRate::OnSelChange(fw::UINT id) {
  const int i = panelkit::ListChoiceIndex(kUpdateRateLists, static_cast<int>(id));
  if (i < 0) return;
  const int field = kUpdateRateLists[i].field;
  ParamItem* item = UpdateRateItemOf(record_, field);
  // Moves the choice from the list into the record's item. A false result means there is nothing
  // to write, and the handler ends.
  if (!panelkit::TakeListChoice(*this, *item, Index[field], true)) return;
  std::unique_ptr<fw::WaitCursor> wait;
  // Held by a pointer outside the condition, so that the wait cursor lasts through the write and
  // the reloads to the end of the handler. An object declared inside the if would vanish at once.
  if (field == updaterate::UpdateRate || field == updaterate::MeasureMethod) wait = std::make_unique<fw::WaitCursor>();
  const panelkit::Target t = panelkit::CurrentTarget();
  // The write reloads the panel, its record and its tree cells.
  if (SetData(&record_, t.equipment, t.element, field, false, true) != 0) return;
  const bool rectifier = field == updaterate::VoltageRectifier || field == updaterate::CurrentRectifier ||
                         field == updaterate::SensorRectifier;
  // The SyncSrc panel shows the rectifiers too, so it is synchronized and reloaded along with the
  // other update rate panels. The last value is false on the first of the two sync calls and true
  // on the final one; the other branches keep the same pattern.
  if (rectifier) {
    panelkit::SyncSettingDialog(this, kSettingUpdateRate, {t.equipment, t.element, field, 0, false});
    panelkit::SyncSettingDialog(this, kSettingSyncSrc, {t.equipment, t.element, field, 0, true});
    panelkit::ReloadPlacedPanels(kSettingSyncSrc, field, 1);
    UpdateControlValues();
    FillComboBoxes(FieldBit(field + 1));
  } else if (field == updaterate::FreqFilter) {
    panelkit::SyncSettingDialog(this, kSettingUpdateRate, {t.equipment, t.element, updaterate::FreqFilter, 0, false});
    // The filter panel has its own number for this setting, so its own field id is passed here and
    // not the one from updaterate.
    panelkit::SyncSettingDialog(this, kSettingFilter, {t.equipment, t.element, panel::filter::FreqFilter, 0, true});
    panelkit::ReloadPlacedPanels(kSettingFilter, 0, 1);
  } else {
    panelkit::SyncSettingDialog(this, kSettingUpdateRate, {t.equipment, t.element, field, 0, true});
  }
  // A new rate may switch Auto on or off, which decides over nearly all the controls. So the
  // dependent panels, all lists and the frame height are brought up to date, after SetData has
  // read the new record.
  if (field == updaterate::UpdateRate) {
    ReloadDependents(false);
    UpdateData(false);
    FillComboBoxes(-1);
    LayoutControls(IsAuto() ? 1 : 2);
    return;
  }
  if (field == updaterate::UpdateMode) FillComboBoxes(FieldBit(updaterate::UpdateMode));
  // The response list can be used only with one of the methods, so its state is worked out again.
  if (field == updaterate::MeasureMethod) ShowControls();
  UpdateData(false);
}

void CSettingUpdateRate::OnKillFocusLevel(fw::UINT id) {
  const int i = synclevel::RowOfLevelEdit(static_cast<int>(id));
  if (i < 0) return;
  const int field = kRows[i].levelField;
  ParamItem* item = UpdateRateItemOf(record_, field);
  // The text is sorted into three cases. A valid level is stored and written, an unchanged one is
  // only shown again, and a refused one goes to Refuse together with the item, which still holds
  // the old level.
  switch (levels_.Take(*this, LevelText[i], *item, pending_)) {
    case panelkit::kCheckValid: {
      item->SetRealValue(fw::atof(LevelText[i]));
      const panelkit::Target t = panelkit::CurrentTarget();
      // If the write fails, the SyncSrc panel is not told and the handler ends without rewriting
      // the edit.
      if (!panelkit::ApplyControlChange(this, kSettingUpdateRate, {t.equipment, t.element, field, 0, false},
                                        [&] { return SetData(&record_, t.equipment, t.element, field, false, true); }))
        return;
      panelkit::SyncSettingDialog(this, kSettingSyncSrc, {t.equipment, t.element, field, 0, true});
      panelkit::ReloadPlacedPanels(kSettingSyncSrc, field, 1);
      [[fallthrough]];
    }
    case panelkit::kCheckUnchanged:
      // Also reached after a successful write. By then SetData has read the record back, so the
      // edit shows the level as the record holds it and not as it was typed.
      LevelText[i] = LevelOf(*item);
      UpdateData(false);
      break;
    default: levels_.Refuse(*this, i, LevelText[i], *item, pending_); break;
  }
}

void CSettingUpdateRate::OnClickedTriggerSettings() {
  CTriggerSettingsDlg dialog(this);
  // The dialog works on its own Param, so cancelling leaves record_ and the instrument untouched.
  if (dialog.DoModal() == fw::IDCANCEL) return;
  const int equipment = panelkit::CurrentTarget().equipment;
  // Each field is copied just before its own write. SetData reads record_ back from the instrument
  // every time, so copying all four beforehand would lose the last three at the first read. They
  // are written to element 0, as the values belong to the whole instrument, and a failed write
  // leaves the remaining fields as they were.
  for (int field :
       {updaterate::TriggerMode, updaterate::TriggerSource, updaterate::TriggerSlope, updaterate::TriggerLevel}) {
    *UpdateRateItemOf(record_, field) = *UpdateRateItemOf(dialog.Param, field);
    if (!panelkit::ApplyControlChange(this, kSettingUpdateRate, equipment, field,
                                      [&] { return SetData(&record_, equipment, 0, field, false, true); }))
      break;
  }
  UpdateData(false);
}

// ---- The host's, the tree's and the other panels' calls ----

void CSettingUpdateRate::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  fw::WaitCursor wait;
  // The edited column may belong to another instrument than the one in the panel, so the edit
  // works on a record of its own. It is loaded first because the typed text is matched against
  // that instrument's choices. SetData then reloads record_ for the panel's target.
  UpdateRateParam scratch;
  UpdateData(true);
  LoadData(&scratch, equipment, element, 0, 0, false);
  if (SetData(&scratch, equipment, element, itemId, true, false) != 0) return;
  // Comes after the write, so that the other panels read the new values from the instrument.
  ReloadDependents(true);
  UpdateControlValues();
  FillComboBoxes(-1);
  UpdateData(false);
  LayoutControls(IsAutoRecord(scratch) ? 1 : 2);
}

int CSettingUpdateRate::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  // A separate record answers for the cell's own instrument and leaves the panel's values alone.
  // The function returns 0 when the cell cannot be edited, and that includes a failed load, a null
  // mode and an unknown item; otherwise DescribeItem fills in mode.
  UpdateRateParam r;
  const int loaded = LoadData(&r, equipment, element, 0, 0, false);
  panelkit::LogEquipment(kUpdateRateClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  if (loaded != 0 || !mode) return 0;
  const ParamItem* item = UpdateRateItemOf(r, itemId);
  bool editable = false;
  switch (itemId) {
    case updaterate::UpdateRate:
    case updaterate::UpdateMode:
    case updaterate::MeasureMethod: editable = true; break;
    case updaterate::Timeout:
    case updaterate::SyncSrc: editable = IsAutoRecord(r); break;
    case updaterate::Response: editable = HasChoices(r.MeasureMethod, 1); break;
    case updaterate::TriggerMode:
    case updaterate::TriggerSource:
    case updaterate::TriggerSlope: editable = HasChoices(r.UpdateMode, 1); break;
    // The level needs the triggered update mode at index 1 and a source other than "Ext Clk", the
    // same two conditions under which Greyed leaves its cell active.
    case updaterate::TriggerLevel:
      editable = r.UpdateMode.current == 1 && r.TriggerSource.CurrentText() != QStringLiteral("Ext Clk");
      break;
    default: break;
  }
  if (!editable || !item) return 0;
  return panelkit::DescribeItem(*item, mode);
}

int CSettingUpdateRate::ReloadPanel(int field, int highlight) {
  RefreshTreeValues(highlight != 0);
  const panelkit::Target t = panelkit::CurrentTarget();
  // The mask -1 asks for every row; LoadData itself drops the ones this model does not have.
  LoadData(&record_, t.equipment, t.element, 0, -1, highlight != 0);
  // Only 1 to 30 become a bit, which keeps the int mask clear of its sign bit. Any other value,
  // such as 0, gives an empty mask, and only the visibility of the controls is refreshed. The
  // frame height is left as it is.
  FillComboBoxes(field > 0 && field < 31 ? FieldBit(field) : 0);
  UpdateControlValues();
  UpdateData(false);
  return 0;
}

void CSettingUpdateRate::ReloadFrequencyFilter(int, int) { ReloadPanel(13, 1); }

void CSettingUpdateRate::SyncLoadData(int equipment, int element, int, int) {
  panelkit::LogEquipment(kUpdateRateClassName, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  // Loads the record of the instrument and element named by the caller and leaves the tree cells
  // alone, as the mask is 0.
  LoadData(&record_, equipment, element, 0, 0, false);
  UpdateControlValues();
  FillComboBoxes(-1);
  UpdateData(false);
  LayoutControls(IsAuto() ? 1 : 2);
}

void CSettingUpdateRate::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kUpdateRateClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  // Unlike SyncLoadData, this reads the panel's current target again; the instrument and element
  // passed in go only to the log. The tree is redrawn only in mode 1.
  const panelkit::Target t = panelkit::CurrentTarget();
  LoadData(&record_, t.equipment, t.element, 0, 0, highlight != 0);
  UpdateControlValues();
  FillComboBoxes(-1);
  if (mode == 1) RefreshTreeValues(highlight != 0);
  UpdateData(false);
  LayoutControls(IsAuto() ? 1 : 2);
}

void RegisterSettingUpdateRate() {
  // The templates are static so that they outlive this call and stay valid while the program runs.
  // Both belong to the one class registered below, and they are registered before its factory, so
  // no panel can be created without them.
  static const fw::DlgTemplate t403 = Template403();
  static const fw::DlgTemplate t10103 = Template10103();
  fw::RegisterDialogTemplate(t403);
  fw::RegisterDialogTemplate(t10103);
  RegisterPanelFactory(kSettingUpdateRate, [] { return std::make_unique<CSettingUpdateRate>(); });
}
