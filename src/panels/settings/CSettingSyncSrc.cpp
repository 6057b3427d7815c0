/*
 * Moves the synchronization source, and the rectifier and level of three inputs, between an
 * element's record, the dialog's controls and the parameter tree. A change made in a control is
 * put into record_, one typed in the tree into a scratch record; both then go through SetData,
 * which writes the record, rereads record_ from the instrument and refreshes the tree cells. One
 * row table, from Rows(), tells the shared kit functions how to read, write, show and grey the
 * cells. To show a record, UpdateControlValues copies it to the dialog data, FillControls fills
 * the lists, and UpdateData(false) comes last. DetailFlag in record_ decides whether the frame has
 * its full height or is cut by the detail block.
 */
#include "panels/settings/CSettingSyncSrc.h"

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

namespace {

using panelkit::kListStyle;

using fw::CtlKind;
using Path = ParameterTree::Path;

const QString kSyncSrcClassName = QStringLiteral("CSettingSyncSrc");
namespace syncsrc = panel::syncsrc;
using synclevel::kRows;
using synclevel::LevelOf;

// The template: the source list, then the detail block with the three
// input rows 15 units above where the update-rate panel has them.
fw::DlgTemplate Template407() {
  std::vector<fw::DlgItem> items = {
      {kPanelTitleStripId, CtlKind::Static, 0, "SyncSrc", 3, 0, 190, 18},
      {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 8, 182, 118},
      {CSettingSyncSrc::kSourceLabel, CtlKind::Static, 0, "SyncSrc", 12, 22, 41, 8},
      {CSettingSyncSrc::kSourceList, CtlKind::ComboBox, kListStyle, nullptr, 56, 20, 70, 60},
      {CSettingSyncSrc::kDetailFrame, CtlKind::GroupBox, 0, nullptr, 6, 36, 178, 83},
      {CSettingSyncSrc::kDetailGroup, CtlKind::GroupBox, 0, "Sync Source", 8, 44, 172, 75},
      {CSettingSyncSrc::kDetailLine, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 10, 38, 171, 1},
      {CSettingSyncSrc::kRectifierHead, CtlKind::Static, fw::SS_CENTER, "Rectifier", 60, 55, 51, 8},
      {CSettingSyncSrc::kLevelHead, CtlKind::Static, fw::SS_CENTER, "Level", 123, 55, 36, 8},
  };
  for (const fw::DlgItem& item : synclevel::RowItems(-15)) items.push_back(item);
  return fw::DlgTemplate{CSettingSyncSrc::kTemplateId, fw::WS_CHILD, 200, 134, nullptr, items};
}

const std::vector<PanelCaptionRow> kSyncSrcCaptions = {
    {kPanelTitleStripId, 3, CSettingSyncSrc::kTitleKey},
    {CSettingSyncSrc::kSourceLabel, 3, 98},
    {CSettingSyncSrc::kDetailGroup, 3, 85},
    {CSettingSyncSrc::kRectifierHead, 3, 86},
    {CSettingSyncSrc::kLevelHead, 3, 87},
    {CSettingSyncSrc::kVoltageLabel, 3, 88},
    {CSettingSyncSrc::kCurrentLabel, 3, 89},
    {CSettingSyncSrc::kSensorLabel, 3, 90},
};

// Finds the record's item for a field, which is also the tree's item id. Heading rows and unknown
// ids give nullptr, so a caller holding an id from the tree must test the result; callers using
// the fields in kRows dereference it directly.
ParamItem* SyncSrcItemOf(SyncSrcParam& r, int field) {
  switch (field) {
    case syncsrc::SyncSource: return &r.SyncSource;
    case syncsrc::VoltageRectifier: return &r.VoltageRectifier;
    case syncsrc::VoltageLevel: return &r.VoltageLevel;
    case syncsrc::CurrentRectifier: return &r.CurrentRectifier;
    case syncsrc::CurrentLevel: return &r.CurrentLevel;
    case syncsrc::SensorRectifier: return &r.SensorRectifier;
    case syncsrc::SensorLevel: return &r.SensorLevel;
    default: return nullptr;
  }
}

// An index without an instrument has a null model and counts as having no option EX, so callers
// need no test of their own.
bool OptionEX(const panelkit::Instrument& instrument) { return instrument.model && instrument.model->IsOptionEX(); }

}  // namespace

panelkit::InstanceSlots<CSettingSyncSrc> CSettingSyncSrc::s_instances;

// The table is built on the first call and then shared by the panel's instances. Its functions
// keep no panel state: they get the instrument, the record and the element as arguments, so they
// also serve instruments other than the current target.
const panelkit::RowTable<SyncSrcParam>& CSettingSyncSrc::Rows() {
  static const panelkit::RowTable<SyncSrcParam> table = [] {
    panelkit::RowTable<SyncSrcParam> t;
    t.settingKey = kSettingSyncSrc;
    t.className = kSyncSrcClassName;
    using R = panelkit::Row<SyncSrcParam>;
    // Each row gives the item id, its caption's text id, the parent row and the path to that
    // parent. Rows 5 and 6, for example, hang under row 4, which itself hangs under row 2, hence
    // the path {2, 4}. A parent stands before its children in the list.
    t.rows = {R{1, 98, -1, Path{-1}},  R{2, 85, -1, Path{-1}},     R{4, 88, 2, Path{2}},      R{5, 86, 4, Path{2, 4}},
              R{6, 87, 4, Path{2, 4}}, R{7, 89, 2, Path{2}},       R{8, 86, 7, Path{2, 7}},   R{9, 87, 7, Path{2, 7}},
              R{10, 90, 2, Path{2}},   R{11, 86, 10, Path{2, 10}}, R{12, 87, 10, Path{2, 10}}};
    // The record is each element's.
    t.columns = panelkit::ColumnRecords::kElement;
    // Reading and writing both name a single element, so a record in this panel holds one
    // element's values and a change for several elements takes several calls.
    t.get = [](CEquipment& m, SyncSrcParam& r, int element) { return m.GetSyncSrcParam(&r, element, 0, 0); };
    t.set = [](CEquipment& m, SyncSrcParam& r, int element) { return m.SetSyncSrcParam(&r, element, 0, 0); };
    t.fieldText = [](const panelkit::Instrument& i, int itemId, const SyncSrcParam& r, int element, QString& out) {
      return CellText(i.kind, itemId, r, element, out);
    };
    // The detail rows are in the tree of a target that shows them there.
    t.shown = [](const panelkit::Instrument& target, const SyncSrcParam&, int itemId) {
      return itemId == syncsrc::SyncSource || AbilitiesOf(target.kind).sync.detailInTree;
    };
    t.grey = [](const panelkit::Instrument& i, const SyncSrcParam& r, int itemId) { return Grey(itemId, i, r); };
    return t;
  }();
  return table;
}

CSettingSyncSrc::CSettingSyncSrc(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingSyncSrc;
  MapCommand(kSourceList, fw::CBN_SELCHANGE, &CSettingSyncSrc::OnSelChangeSource);
  for (const synclevel::Row& row : kRows) {
    // The range holds a single id. This form of mapping hands the control's id to the handler,
    // which lets one handler serve the three input rows and find its row from the id.
    MapCommandRange(row.rectList, row.rectList, fw::CBN_SELCHANGE, &CSettingSyncSrc::OnSelChangeRectifier);
    MapCommandRange(row.levelEdit, row.levelEdit, fw::EN_KILLFOCUS, &CSettingSyncSrc::OnKillFocusLevel);
  }
}

CSettingBase::NotifyCallback CSettingSyncSrc::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// Runs in both directions: UpdateData(true) brings the controls' state into the index and text
// members, UpdateData(false) puts the members into the controls. A member that was not brought up
// to date before UpdateData(false) would overwrite what the control shows.
void CSettingSyncSrc::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kSourceList, sourceList_);
  fw::DDX_CBIndex(pDX, kSourceList, SourceIndex);
  for (int i = 0; i < 3; ++i) {
    fw::DDX_Control(pDX, kRows[i].rectList, rectLists_[i]);
    fw::DDX_CBIndex(pDX, kRows[i].rectList, RectifierIndex[i]);
    levels_.Exchange(pDX, i, LevelText[i]);
  }
}

// Prepares the panel in an order that matters: the template's heights are measured before
// LayoutControls can change the frame, and the record is loaded before the controls and the layout
// that depend on it.
bool CSettingSyncSrc::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  const fw::RECT frame = panelkit::ControlRect(*this, kPanelFrameId);
  const fw::RECT detail = panelkit::ControlRect(*this, kDetailFrame);
  // Both heights are kept for LayoutControls. In template units the frame is 118 high and the
  // detail block 83, so the short form of the panel has a frame of 118 - 83 = 35.
  frameHeight_ = frame.bottom - frame.top;
  detailHeight_ = detail.bottom - detail.top;
  panelkit::ShowControls(*this, {kDetailFrame}, false);  // a measure of the detail block, never shown
  const panelkit::Target target = panelkit::CurrentTarget();
  LoadData(&record_, target.equipment, target.element, 0, 0, false);
  UpdateCaptions();
  FillControls(-1);
  // Mode 1 asks for the frame's full height with the detail block, mode 2 for the short frame.
  LayoutControls(record_.DetailFlag ? 1 : 2);
  return true;
}

fw::LRESULT CSettingSyncSrc::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingSyncSrc::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingSyncSrc::StartLoadData(int mode) {
  // Other modes are ignored here; the reload of an existing tree comes through WM_RELOAD_SETTINGS,
  // with mode 2.
  if (mode == 1) LoadTreeItems(1);
}

// ---- Cells ----

bool CSettingSyncSrc::Grey(int itemId, const panelkit::Instrument& instrument, const SyncSrcParam& r) {
  const int kind = instrument.kind;
  const bool ex = OptionEX(instrument);
  switch (itemId) {
    // On models where the detail settings lock the source, the source can be changed again as soon
    // as DetailFlag is 0. ShowControls applies the same rule to the source list, so the two must
    // be changed together.
    case syncsrc::SyncSource: return AbilitiesOf(kind).sync.detailLocksSource && r.DetailFlag != 0;
    case syncsrc::VoltageRectifier:
    case syncsrc::VoltageLevel: return r.DetailFlag == 0;
    case syncsrc::CurrentRectifier:
    // While the detail settings are on, exactly one of the current and sensor pairs can be edited.
    // With option EX and SensorFlag set, the current pair is grey and the sensor pair open; in the
    // other cases it is the reverse. With DetailFlag 0 both are grey.
    case syncsrc::CurrentLevel: return r.DetailFlag == 0 || (ex && r.SensorFlag != 0);
    case syncsrc::SensorRectifier:
    case syncsrc::SensorLevel: return r.DetailFlag == 0 || !ex || r.SensorFlag == 0;
    default: return false;
  }
}

// Gives the text of one tree cell. The answer false means the row carries no value at all; true
// with an empty text means the row has values, but this column stays blank.
bool CSettingSyncSrc::CellText(int kind, int itemId, const SyncSrcParam& r, int element, QString& out) {
  out.clear();
  // The lookup exists for a changeable record alone, so the const is cast away here; the item is
  // read and not altered.
  const ParamItem* item = SyncSrcItemOf(const_cast<SyncSrcParam&>(r), itemId);
  if (!item) return false;  // headings have no value
  if (itemId == syncsrc::SyncSource) {
    // One source per instrument sits in the common column.
    const bool common = AbilitiesOf(kind).sync.commonSource;
    // The text appears where both sides agree: with a common source in column 0 and not in column
    // 2, without one in column 2 and not in column 0.
    if ((element == 0) == common) out = item->CurrentText();
    return true;
  }
  // The detail values belong to elements, so the common column stays blank, as does an item of
  // kind 0.
  if (element == 0 || item->kind == 0) return true;
  if (itemId == syncsrc::VoltageLevel || itemId == syncsrc::CurrentLevel || itemId == syncsrc::SensorLevel) {
    // Levels show one decimal, so a value of 5 reads "5.0". When the current index has no real
    // choice, the text stays empty.
    if (const RealChoice* c = item->RealAt(item->current)) out = QString::asprintf("%.1f", c->value);
  } else {
    out = item->CurrentText();
  }
  return true;
}

// ---- Record and tree ----

int CSettingSyncSrc::LoadData(SyncSrcParam* record, int equipment, int element, int field, int treeMask,
                              bool highlight) {
  return panelkit::LoadRecord(Rows(), *record, equipment, element, field, static_cast<unsigned>(treeMask), highlight);
}

// Writes one field to the elements the change is meant for and then brings the panel back in line
// with the instrument. A control's handler has already put its value into the record; with
// fromTree the value is first taken from the tree cell of the given equipment and element.
int CSettingSyncSrc::SetData(SyncSrcParam* record, int equipment, int element, int field, bool fromTree,
                             bool highlight) {
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    ParamItem* item = SyncSrcItemOf(*record, field);
    QString text;
    // A heading, an unknown id or an unreadable cell ends the call before anything is written.
    if (!item || !panelkit::ReadCell(Rows(), field, equipment, element, &text)) return panelkit::kEntryRefused;
    if (field == syncsrc::VoltageLevel || field == syncsrc::CurrentLevel || field == syncsrc::SensorLevel) {
      // A refusal left from an earlier entry must not outlive the new one; RefuseCell below
      // receives pending_ again if this text fails too.
      pending_.Clear();
      // The typed text is reduced to one decimal before it is checked, and the same reduced text
      // is stored. "12.34" is checked as "12.3" and stored as 12.3, so the checked and the written
      // value cannot differ.
      const QString normal = QString::asprintf("%.1f", fw::atof(text));
      if (CheckInputValue(*record, field, normal, QString()) != panelkit::kCheckValid) {
        // The level still held by the item is handed over with the refusal. The item was not
        // touched yet, so this is the value from before the entry.
        panelkit::RefuseCell(Rows(), field, equipment, element, LevelOf(*item), pending_);
        return panelkit::kEntryRefused;
      }
      item->SetRealValue(fw::atof(normal));
    } else {
      item->current = panelkit::TreeTextChoice(*item, text);
    }
    // Marks the edited field for the reload below. A change from a control leaves the mask at 0.
    treeMask = FieldBit(field);
    UpdateData(false);
  }
  // An element answering -1 had nothing to send: it is passed over, and the
  // write counts as done when any element took it.
  const int written =
      panelkit::WriteRecordSent(Rows(), *record, panelkit::ElementTargetsOf(equipment, element, fromTree), field);
  // The caller's ApplyControlChange judges the result with the same function, so both agree on
  // which answers count as a failure. On a failure record_ is not reread and the tree is not
  // refreshed.
  if (!panelkit::SetResultGoesOn(written)) return written;
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  // Rereads the current target into record_, whatever record was written. After a tree edit the
  // written record may belong to another element; after a control's change it is record_ itself,
  // which now takes the values the instrument really holds.
  LoadData(&record_, target.equipment, target.element, 0, treeMask, highlight);
  UpdateTreeValues(highlight);
  UpdateData(false);
  return written;
}

// Builds the panel's part of the tree or loads it again, then shows the target's record in the
// controls. When AddsTreeGroup answers true, the call ends there and neither rows nor values are
// touched.
void CSettingSyncSrc::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  // This object lives until the function returns, so the rows, the cells and the control values
  // are all handled within its lifetime.
  const panelkit::TreeLoad load(*this);
  const panelkit::Target target = panelkit::CurrentTarget();
  if (!panelkit::EquipmentAt(target.equipment)) return;
  // The rows must be in the tree before AppendCells gives them their columns.
  if (TreeGroupItem()) panelkit::AddRows(Rows(), record_);
  panelkit::AppendCells(Rows());
  LoadData(&record_, target.equipment, target.element, 0, 0, false);
  UpdateControlValues();
  FillControls(-1);
  UpdateData(false);
}

void CSettingSyncSrc::UpdateTreeValues(bool highlight) { panelkit::RefreshAllCells(Rows(), highlight); }

// The field must be one that SyncSrcItemOf knows, since the item is dereferenced without a test.
// SetData calls this for the three level fields.
int CSettingSyncSrc::CheckInputValue(const SyncSrcParam& record, int field, const QString& newText,
                                     const QString& oldText) {
  return synclevel::CheckLevel(*SyncSrcItemOf(const_cast<SyncSrcParam&>(record), field), newText, oldText);
}

// ---- Controls ----

void CSettingSyncSrc::UpdateControlValues() {
  SourceIndex = record_.SyncSource.current;
  for (int i = 0; i < 3; ++i) {
    RectifierIndex[i] = SyncSrcItemOf(record_, kRows[i].rectField)->current;
    LevelText[i] = LevelOf(*SyncSrcItemOf(record_, kRows[i].levelField));
  }
}

// Fills the controls whose field bit is set in the mask; -1 has all bits set and fills them all.
// Whatever the mask, ShowControls runs at the end, because a new record can also change what is
// visible or enabled.
void CSettingSyncSrc::FillControls(int mask) {
  if (mask & FieldBit(syncsrc::SyncSource)) panelkit::FillCombo(sourceList_, record_.SyncSource);
  for (int i = 0; i < 3; ++i) {
    if (mask & FieldBit(kRows[i].rectField)) {
      const ParamItem& item = *SyncSrcItemOf(record_, kRows[i].rectField);
      panelkit::FillCombo(rectLists_[i], item);
      // A list's selection is set by the exchange of this index, so it must match the item that
      // has just filled the list.
      RectifierIndex[i] = item.current;
    }
    if (mask & FieldBit(kRows[i].levelField))
      levels_.Fill(i, *SyncSrcItemOf(record_, kRows[i].levelField), LevelText[i]);
  }
  ShowControls();
}

void CSettingSyncSrc::ShowControls() {
  // The values can be loaded while the dialog has no window; there is then nothing to show or
  // hide.
  if (!GetSafeHwnd()) return;
  const int target = panelkit::CurrentTarget().equipment;
  const int kind = panelkit::ModelKindAt(target);
  const bool ex = OptionEX(panelkit::InstrumentAt(target));
  // Two conditions meet here: the record has its detail settings on, and the model shows them on
  // the panel. A model may have them in the tree without having them here.
  const bool shown = record_.DetailFlag != 0 && AbilitiesOf(kind).sync.detailOnPanel;
  panelkit::ShowControls(*this,
                         {kDetailLine, kDetailGroup, kRectifierHead, kLevelHead, kVoltageLabel, kCurrentLabel,
                          kSensorLabel, kVoltageUnit, kCurrentUnit, kSensorUnit},
                         shown);
  const bool sensor = ex && record_.SensorFlag != 0;
  // The order is voltage, current, sensor. With the detail block shown, an active sensor gives
  // {true, false, true} and no active sensor {true, true, false}; with the block hidden all three
  // are false.
  const bool enabled[3] = {shown, shown && !sensor, shown && sensor};
  for (int i = 0; i < 3; ++i) {
    panelkit::ShowControls(*this, {kRows[i].rectList, kRows[i].levelEdit, kRows[i].spin}, shown);
    panelkit::EnableControls(*this, {kRows[i].rectList, kRows[i].levelEdit, kRows[i].spin}, enabled[i]);
  }
  panelkit::EnableControls(*this, {kSourceList}, !(AbilitiesOf(kind).sync.detailLocksSource && record_.DetailFlag != 0));
}

// Brings the frame to the full height for mode 1 and to the short one otherwise, and tells the
// host the new height. The wanted height is compared with the present one, so repeated calls
// change nothing.
void CSettingSyncSrc::LayoutControls(int mode) {
  if (!GetSafeHwnd()) return;
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::EquipmentAt(target)) return;
  // A model without the detail block on its panel gets the short frame even when its record has
  // DetailFlag set.
  if (!AbilitiesOf(panelkit::ModelKindAt(target)).sync.detailOnPanel) mode = 2;
  const fw::RECT frame = panelkit::ControlRect(*this, kPanelFrameId);
  const int height = frame.bottom - frame.top;
  const int wanted = mode == 1 ? frameHeight_ : frameHeight_ - detailHeight_;
  if (height == wanted) return;
  // The difference is signed. In template units, going from full to short gives 118 - 35 = 83, and
  // going back gives 35 - 118 = -83, so one call serves both directions.
  const int newHeight = panelkit::ShrinkFrame(*this, frame_, height - wanted);
  if (PanelHost* host = CurrentPanelHost()) host->RegenerateSettingDialog(this, 0, newHeight);
}

void CSettingSyncSrc::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kSyncSrcCaptions);
  panelkit::ApplyRowCaptions(Rows(), GetLangText(3, kTitleKey), record_);
}

// ---- Handlers ----

void CSettingSyncSrc::ReloadUpdateRate(int field, int highlight) {
  // The update-rate panel shows the same settings, so the handlers call this after a successful
  // write and not before: it would otherwise reload the old values.
  panelkit::ReloadPlacedPanels(kSettingUpdateRate, field, highlight);
}

void CSettingSyncSrc::OnSelChangeSource() {
  // The choice goes into record_ first, because SetData sends the record and takes no value of its
  // own from the source list.
  panelkit::TakeListChoice(*this, record_.SyncSource, SourceIndex, false);
  const panelkit::Target t = panelkit::CurrentTarget();
  if (!panelkit::ApplyControlChange(
          this, kSettingSyncSrc, {t.equipment, t.element, syncsrc::SyncSource, 0, true},
          [&] { return SetData(&record_, t.equipment, t.element, syncsrc::SyncSource, false, true); },
          panelkit::SetResultGoesOn))
    return;
  ReloadUpdateRate(panel::updaterate::SyncSrc, 1);
  FillControls(FieldBit(syncsrc::SyncSource));
  UpdateData(false);
}

void CSettingSyncSrc::OnSelChangeRectifier(fw::UINT id) {
  // Finds the row whose rectifier list sent the message; an id of no row leaves i at 3 and the
  // message is dropped.
  int i = 0;
  while (i < 3 && kRows[i].rectList != static_cast<int>(id)) ++i;
  if (i == 3) return;
  const int field = kRows[i].rectField;
  panelkit::TakeListChoice(*this, *SyncSrcItemOf(record_, field), RectifierIndex[i], false);
  const panelkit::Target t = panelkit::CurrentTarget();
  if (!panelkit::ApplyControlChange(
          this, kSettingSyncSrc, {t.equipment, t.element, field, 0, true},
          [&] { return SetData(&record_, t.equipment, t.element, field, false, true); }, panelkit::SetResultGoesOn))
    return;
  ReloadUpdateRate(field, 1);
  // The level texts must be taken from the reread record before FillControls, which passes
  // LevelText on to the level's editor.
  UpdateControlValues();
  FillControls(FieldBit(kRows[i].levelField));  // the level's limits and text follow the rectifier
  UpdateData(false);
}

void CSettingSyncSrc::OnKillFocusLevel(fw::UINT id) {
  const int i = synclevel::RowOfLevelEdit(static_cast<int>(id));
  if (i < 0) return;
  const int field = kRows[i].levelField;
  ParamItem* item = SyncSrcItemOf(record_, field);
  // An unchanged level is written again, as a valid one.
  if (levels_.Take(*this, LevelText[i], *item, pending_) == panelkit::kCheckRefused) {
    // The refused text does not reach the record or the instrument; pending_ carries the refusal
    // on to IsEditPending and QueryLeave.
    levels_.Refuse(*this, i, LevelText[i], *item, pending_);
    return;
  }
  item->SetRealValue(fw::atof(LevelText[i]));
  const panelkit::Target t = panelkit::CurrentTarget();
  if (!panelkit::ApplyControlChange(
          this, kSettingSyncSrc, {t.equipment, t.element, field, 0, true},
          [&] { return SetData(&record_, t.equipment, t.element, field, false, true); }, panelkit::SetResultGoesOn))
    return;
  ReloadUpdateRate(field, 1);
  // item points into record_, which SetData has reread in place, so this is the text of the level
  // now stored rather than the typed one.
  LevelText[i] = LevelOf(*item);
  UpdateData(false);
}

// ---- The host's, the tree's and the other panels' calls ----

void CSettingSyncSrc::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  UpdateData(true);
  // The edited cell may belong to an element other than the current target, so the edit works on
  // its own record. Loading it whole first gives the fields that were not edited the values of
  // that element.
  SyncSrcParam scratch;
  LoadData(&scratch, equipment, element, 0, 0, false);
  const int result = SetData(&scratch, equipment, element, itemId, true, false);
  if (!panelkit::SetResultGoesOn(result)) return;
  ReloadUpdateRate(panel::updaterate::SyncSrc, 0);
  UpdateControlValues();
  FillControls(-1);
  UpdateData(false);
}

// Tells the tree how a cell is edited; 0 means it cannot be. The greying is judged by a fresh
// record of the cell's own instrument and element, not by record_, which belongs to the current
// target.
int CSettingSyncSrc::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  if (!panelkit::EquipmentOrLog(equipment, kSyncSrcClassName, QStringLiteral("GetControlEditMode"))) return 0;
  SyncSrcParam scratch;
  LoadData(&scratch, equipment, element, 0, 0, false);
  panelkit::LogEquipment(kSyncSrcClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  const ParamItem* item = SyncSrcItemOf(scratch, itemId);
  if (!item || Grey(itemId, panelkit::InstrumentAt(equipment), scratch) || !mode) return 0;
  return panelkit::DescribeItem(*item, mode);
}

int CSettingSyncSrc::ReloadPanel(int field, int highlight) {
  UpdateTreeValues(highlight != 0);
  const panelkit::Target t = panelkit::CurrentTarget();
  LoadData(&record_, t.equipment, t.element, 0, -1, highlight != 0);
  // Fields 0 to 30 refill their own controls; any other number, such as -1, refills all. Field 31
  // is left out because its bit would be the sign bit of the int mask.
  FillControls(field >= 0 && field < 31 ? FieldBit(field) : -1);
  LayoutControls(record_.DetailFlag ? 1 : 2);
  UpdateControlValues();
  UpdateData(false);
  return 0;
}

void CSettingSyncSrc::ReloadAllElements(int, int highlight) {
  const panelkit::Target t = panelkit::CurrentTarget();
  CEquipment* model = panelkit::EquipmentAt(t.equipment);
  if (!model) return;
  for (int el = 1; el <= model->GetElementNum(false); ++el) {
    LoadData(&record_, t.equipment, el, 0, -1, highlight != 0);
    if (el == t.element) {
      // The controls belong to the target element, so they are filled in the one pass of the loop
      // in which record_ holds its values.
      FillControls(-1);
      UpdateControlValues();
    }
  }
  // The panel keeps the target element's record, whatever element came last.
  LoadData(&record_, t.equipment, t.element, 0, 0, false);
  UpdateData(false);
}

// Shows the given element, which need not be the current target. The layout comes last because it
// depends on the DetailFlag just loaded.
void CSettingSyncSrc::SyncLoadData(int equipment, int element, int, int) {
  panelkit::LogEquipment(kSyncSrcClassName, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, equipment, element, 0, 0, false);
  UpdateControlValues();
  FillControls(-1);
  UpdateData(false);
  LayoutControls(record_.DetailFlag ? 1 : 2);
}

void CSettingSyncSrc::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kSyncSrcClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  const panelkit::Target t = panelkit::CurrentTarget();
  // The equipment and element passed in go to the log alone; what is loaded is the current target.
  // The tree cells are refreshed in mode 1 and left as they are otherwise.
  LoadData(&record_, t.equipment, t.element, 0, 0, highlight != 0);
  UpdateControlValues();
  FillControls(-1);
  if (mode == 1) UpdateTreeValues(highlight != 0);
  UpdateData(false);
  LayoutControls(record_.DetailFlag ? 1 : 2);
}

void RegisterSettingSyncSrc() {
  // The template is static, so it lives as long as the program and can be used for each panel the
  // factory makes.
  static const fw::DlgTemplate t407 = Template407();
  fw::RegisterDialogTemplate(t407);
  RegisterPanelFactory(kSettingSyncSrc, [] { return std::make_unique<CSettingSyncSrc>(); });
}
