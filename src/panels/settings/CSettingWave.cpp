/*
 * Edits the waveform time per division and the trigger's mode, source, slope and level, both in a
 * dialog and in the parameter tree. A change from either side ends in SetData, which writes the
 * field, reads record_ back from the current target and redraws the tree cells of the listed
 * instruments. The trigger mode, source and lock decide which cells are grey and which controls
 * are enabled, so they are evaluated again after a change. A refused level is remembered in
 * pending_, which keeps the tree path from reloading the display panels.
 */
#include "panels/settings/CSettingWave.h"

#include <memory>
#include <utility>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "panels/base/PanelHost.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelKit.h"

namespace {

using panelkit::kListStyle;

using fw::CtlKind;
using panelkit::Row;

const QString kWaveClassName = QStringLiteral("CSettingWave");

// Rows 1 to 5 and the trigger rows 2 to 5 as tree masks.
constexpr int kTriggerRows = FieldBit(panel::wave::TriggerMode) | FieldBit(panel::wave::TriggerSource) |
                             FieldBit(panel::wave::TriggerSlope) | FieldBit(panel::wave::TriggerLevel);
// Bit n stands for row n, so the trigger rows give 4 + 8 + 16 + 32 = 60 and all rows give 62. Bit
// 0 is unused.
constexpr int kAllRows = FieldBit(panel::wave::TimeDiv) | kTriggerRows;
// Position of the "off" entry in the trigger mode's list. It is compared with TriggerMode.current,
// so it depends on the order of that list.
constexpr int kTriggerModeOff = 2;

// The trigger controls lie inside kTriggerGroup at the bottom of the frame, so a panel without
// them can simply be shortened by the group's height. The "%" label has no row in the caption
// table and keeps this text.
const fw::DlgTemplate kWave1576{
    CSettingWave::kTemplateId,
    fw::WS_CHILD,
    200,
    140,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Wave", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 126},
        {CSettingWave::kTimeDivLabel, CtlKind::Static, 0, "Time/div", 10, 24, 50, 8},
        {CSettingWave::kTimeDivList, CtlKind::ComboBox, kListStyle, nullptr, 64, 21, 60, 80},
        {CSettingWave::kTriggerGroup, CtlKind::GroupBox, 0, "Trigger Settings", 9, 40, 170, 88},
        {CSettingWave::kModeLabel, CtlKind::Static, 0, "Mode", 16, 56, 44, 8},
        {CSettingWave::kModeList, CtlKind::ComboBox, kListStyle, nullptr, 64, 53, 60, 60},
        {CSettingWave::kSourceLabel, CtlKind::Static, 0, "Source", 16, 73, 44, 8},
        {CSettingWave::kSourceList, CtlKind::ComboBox, kListStyle, nullptr, 64, 70, 60, 80},
        {CSettingWave::kSlopeLabel, CtlKind::Static, 0, "Slope", 16, 90, 44, 8},
        {CSettingWave::kSlopeList, CtlKind::ComboBox, kListStyle, nullptr, 64, 87, 60, 60},
        {CSettingWave::kLevelLabel, CtlKind::Static, 0, "Level", 16, 108, 44, 8},
        {CSettingWave::kLevelEdit, CtlKind::Edit, fw::ES_RIGHT | fw::WS_TABSTOP, nullptr, 64, 105, 48, 13},
        {CSettingWave::kLevelSpin, CtlKind::Spin, 0, nullptr, 112, 105, 10, 13},
        {CSettingWave::kPercentLabel, CtlKind::Static, 0, "%", 126, 108, 10, 8},
    }};

// Text ids 0x13B and 0x13D to 0x140 also name the tree rows in Rows(); 0x13C is used only for the
// group box.
const std::vector<PanelCaptionRow> kWaveCaptions = {
    {kPanelTitleStripId, 3, CSettingWave::kTitleKey},
    {CSettingWave::kTimeDivLabel, 3, 0x13B},
    {CSettingWave::kTriggerGroup, 3, 0x13C},
    {CSettingWave::kModeLabel, 3, 0x13D},
    {CSettingWave::kSourceLabel, 3, 0x13E},
    {CSettingWave::kSlopeLabel, 3, 0x13F},
    {CSettingWave::kLevelLabel, 3, 0x140},
};

// The trigger's controls, hidden for a QX9600.
constexpr int kTriggerControls[] = {CSettingWave::kTriggerGroup, CSettingWave::kModeLabel,   CSettingWave::kModeList,
                                    CSettingWave::kSourceLabel,  CSettingWave::kSourceList,  CSettingWave::kSlopeLabel,
                                    CSettingWave::kSlopeList,    CSettingWave::kLevelLabel,  CSettingWave::kLevelEdit,
                                    CSettingWave::kLevelSpin,    CSettingWave::kPercentLabel};

// Maps a row number to its setting in the record. Other numbers give null, which callers test when
// the number comes from outside, as OnSelChangeCombo does for an unknown list.
ParamItem* WaveFieldItem(WaveParam& r, int field) {
  switch (field) {
    case 1: return &r.TimeDiv;
    case 2: return &r.TriggerMode;
    case 3: return &r.TriggerSource;
    case 4: return &r.TriggerSlope;
    case 5: return &r.TriggerLevel;
    default: return nullptr;
  }
}
// The cast is harmless because the other overload only takes an address, and the result is const
// again.
const ParamItem* WaveFieldItem(const WaveParam& r, int field) { return WaveFieldItem(const_cast<WaveParam&>(r), field); }

// The list of a field (1 to 4) and back.
int FieldOfList(int id) {
  // An unknown control id gives 0, for which WaveFieldItem returns null.
  switch (id) {
    case CSettingWave::kTimeDivList: return 1;
    case CSettingWave::kModeList: return 2;
    case CSettingWave::kSourceList: return 3;
    case CSettingWave::kSlopeList: return 4;
    default: return 0;
  }
}

// Levels are shown and compared with one decimal, so 12.34 becomes "12.3". The same format is
// applied to tree input before it is checked.
QString LevelFormat(double value) { return QString::asprintf("%.1f", value); }

// An empty mode list counts as trigger not on, which disables the source, slope and level
// controls. Grey treats that case differently: it needs a non-empty list before it greys a row for
// being off.
bool TriggerOn(const WaveParam& r) { return r.TriggerMode.Count() > 0 && r.TriggerMode.current != kTriggerModeOff; }
// The external clock is recognized by the entry's text and not by its index, so the exact spelling
// matters.
bool ExternalSource(const WaveParam& r) {
  return r.TriggerSource.Count() > 0 && r.TriggerSource.CurrentText() == QStringLiteral("Ext Clk");
}

}  // namespace

panelkit::InstanceSlots<CSettingWave> CSettingWave::s_instances;

const panelkit::RowTable<WaveParam>& CSettingWave::Rows() {
  static const panelkit::RowTable<WaveParam> table = [] {
    panelkit::RowTable<WaveParam> t;
    t.settingKey = kSettingWave;
    t.className = kWaveClassName;
    // The rows must stay in the order 1 to 5, because LoadTreeItems finds the caption of a row at
    // index row - 1.
    t.rows = {Row<WaveParam>{1, 0x13B, -1}, Row<WaveParam>{2, 0x13D, -1}, Row<WaveParam>{3, 0x13E, -1},
              Row<WaveParam>{4, 0x13F, -1}, Row<WaveParam>{5, 0x140, -1}};
    t.get = [](CEquipment& m, WaveParam& r) { return m.GetWaveParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, WaveParam& r) { return m.SetWaveParam(&r, 0, 0, 0); };
    // The text is always assigned, and the return value only tells whether the row exists. An
    // existing row may thus return true with an empty text.
    t.fieldText = [](int row, const WaveParam& r, int element, QString& out) {
      out = GetItemText(row, r, element);
      return row >= 1 && row <= 5;
    };
    t.item = [](const WaveParam& r, int field) { return WaveFieldItem(r, field); };
    return t;
  }();
  return table;
}

QString CSettingWave::GetItemText(int row, const WaveParam& record, int element) {
  const ParamItem* item = WaveFieldItem(record, row);
  // Empty text covers three cases: an unknown row, an element other than 0, since the settings
  // belong to the whole instrument, and an item whose kind is 0.
  if (!item || element != 0 || item->kind == 0) return QString();
  if (row == 5) return item->Count() > 0 ? LevelFormat(item->GetRealValue()) : QString();
  return item->CurrentText();
}

// A cell that cannot be edited now: the trigger rows while the trigger is
// locked, source, slope and level while the trigger is off, the level
// while the source is the external clock.
bool CSettingWave::Grey(int row, const WaveParam& r) {
  if (row >= 2 && row <= 5 && r.TriggerLocked != 0) return true;
  // Starts at row 3 and not 2, so the mode cell stays usable while the trigger is off and the
  // trigger can be switched on again.
  if (row >= 3 && row <= 5 && r.TriggerMode.Count() > 0 && r.TriggerMode.current == kTriggerModeOff) return true;
  return row == 5 && ExternalSource(r);
}

// Redraws one cell, with the grey state worked out from the same record as the text, so the two
// cannot disagree. Callers turn redrawing off around a series of these calls.
void CSettingWave::UpdateRow(int row, const WaveParam& record, int equipment, bool highlight) {
  GetParameterTreeView()->UpdateItemValue(kSettingWave, -1, row, equipment, 0, GetItemText(row, record, 0),
                                          &panelkit::CellStyle(highlight, Grey(row, record)), false);
}

CSettingWave::CSettingWave(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingWave;
  // Each list is mapped as a range of one id, because OnSelChangeCombo takes the control id to
  // find out which field changed.
  for (int id : {kTimeDivList, kModeList, kSourceList, kSlopeList})
    MapCommandRange(static_cast<fw::UINT>(id), static_cast<fw::UINT>(id), fw::CBN_SELCHANGE,
                    &CSettingWave::OnSelChangeCombo);
  // The level is taken over when the edit loses the focus, not at each keystroke, so a half-typed
  // number is not checked.
  MapCommand(kLevelEdit, fw::EN_KILLFOCUS, &CSettingWave::OnKillFocusLevel);
}

CSettingBase::NotifyCallback CSettingWave::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingWave::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kTimeDivList, timeDivList_);
  fw::DDX_Control(pDX, kModeList, modeList_);
  fw::DDX_Control(pDX, kSourceList, sourceList_);
  fw::DDX_Control(pDX, kSlopeList, slopeList_);
  fw::DDX_Control(pDX, kLevelEdit, levelEdit_);
  fw::DDX_Control(pDX, kLevelSpin, levelSpin_);
  fw::DDX_CBIndex(pDX, kTimeDivList, TimeDivIndex);
  fw::DDX_CBIndex(pDX, kModeList, ModeIndex);
  fw::DDX_CBIndex(pDX, kSourceList, SourceIndex);
  fw::DDX_CBIndex(pDX, kSlopeList, SlopeIndex);
  fw::DDX_Text(pDX, kLevelEdit, LevelText);
}

bool CSettingWave::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // The full heights have to be measured before AdjustLayout shrinks anything, as they are its
  // reference for the panel with and without the trigger group.
  for (auto [id, height] :
       {std::pair{int(kPanelFrameId), &frameHeight_}, std::pair{int(kTriggerGroup), &triggerHeight_}})
    if (panelkit::HasControl(*this, id)) {
      const fw::RECT r = panelkit::ControlRect(*this, id);
      *height = r.bottom - r.top;
    }
  // Captions, list entries and layout all follow from the record or the target, so the load comes
  // first and UpdateData(false) last, when the lists have their entries.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  UpdateCaptions();
  UpdateDialogData();
  LoadControls(-1);
  AdjustLayout();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingWave::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  if (message == fw::WM_PANEL_RELOAD) {
    // The update rate changed (wParam the field whose control is refreshed,
    // 0 all; lParam 1 highlights the changed cells).
    const int target = panelkit::CurrentTarget().equipment;
    const int field = static_cast<int>(wParam);
    // Reloads the record and redraws the target's own tree rows, highlighted if asked, before the
    // controls are refreshed.
    LoadData(&record_, target, 0, kAllRows, lParam == 1);
    panelkit::SyncSettingDialog(this, kSettingWave, target, 1, false);
    UpdateDialogData();
    // A field from 1 to 5 becomes its bit, for example 3 gives 8 and refreshes only the source
    // list. Any other value gives -1, which refreshes every control.
    LoadControls(field > 0 && field <= 5 ? (1 << field) : -1);
    UpdateData(false);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingWave::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingWave::StartLoadData(int mode) {
  if (mode == 1) {
    LoadTreeItems(1);
  } else if (mode == 2) {
    // Mode 2 refreshes the Time/div cells at once and a second time when the timer fires.
    SetTimer(kTimeDivTimer, 5);
    RefreshTimeDivCells();
  }
}

void CSettingWave::OnTimer(fw::UINT_PTR id) {
  if (id != kTimeDivTimer) {
    CSettingBase::OnTimer(id);
    return;
  }
  // Stopping the timer on its first tick makes it a single delayed refresh instead of a repeating
  // one.
  KillTimer(id);
  RefreshTimeDivCells();
}

// Refreshes the cells of the listed instruments first, then the panel itself from the current
// target. The field argument is turned into a mask in the same way as for WM_PANEL_RELOAD.
int CSettingWave::ReloadPanel(int field, int highlight) {
  RefreshTreeAllEquipments(highlight != 0);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, kAllRows, highlight != 0);
  UpdateDialogData();
  LoadControls(field > 0 && field <= 5 ? (1 << field) : -1);
  UpdateData(false);
  return 0;
}

// ---- Record and tree ----

bool CSettingWave::TargetSetsTrigger() const {
  // Without an instrument at the target the panel keeps its whole form.
  const int equipment = panelkit::CurrentTarget().equipment;
  return !panelkit::EquipmentAt(equipment) || AbilitiesOf(panelkit::ModelKindAt(equipment)).display.waveTrigger;
}

int CSettingWave::LoadData(WaveParam* record, int equipment, int field, int treeMask, bool highlight) {
  // The shared loader is called with an empty tree mask because this panel draws its rows itself:
  // a cell's style also depends on Grey.
  const int result = panelkit::LoadRecord(Rows(), *record, equipment, field, 0, false);
  if (result != 0 || treeMask == 0) return result;
  // Models without the trigger have only row 1 in play, so the trigger bits of the mask are
  // ignored for them. A mask of 62 then redraws Time/div alone.
  const bool trigger = AbilitiesOf(panelkit::ModelKindAt(equipment)).display.waveTrigger;
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int row = 1; row <= 5; ++row)
    if ((treeMask & (1 << row)) && (trigger || row < 2)) UpdateRow(row, *record, equipment, highlight);
  tree->SetRedraw(true);
  return 0;
}

// Writes one field and returns 0 on success. From the controls, the record already holds the new
// value; from the tree, the cell's text is parsed into it first. A refused level also returns 0,
// so a caller must look at pending_ to tell it from a completed write.
int CSettingWave::SetData(WaveParam* record, int equipment, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    QString text;
    if (!panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    if (field >= 1 && field <= 4) {
      ParamItem* item = WaveFieldItem(*record, field);
      item->current = panelkit::TreeTextChoice(*item, text);
      // The mode decides whether source, slope and level are grey, so a change of row 2 redraws
      // all four trigger rows (mask 60) and not just its own.
      treeMask = field == 2 ? kTriggerRows : (1 << field);
    } else if (field == 5) {
      // A refusal left from an earlier edit must not be taken for the result of this one.
      pending_.Clear();
      const QString typed = LevelFormat(panelkit::TreeTextNumber(text));
      // Blank input is tested on the raw text, because typed has already been turned into a
      // formatted number by then.
      if (text.trimmed().isEmpty() || CheckLevel(5, typed, QString()) != panelkit::kCheckValid) {
        // The cell gets its old value back from the record, which has not been changed at this
        // point. Nothing is written to the instrument.
        panelkit::RefuseCell(Rows(), 5, equipment, 0, GetItemText(5, *record, 0), pending_);
        return 0;
      }
      record->TriggerLevel.SetRealValue(typed.toDouble());
      treeMask = FieldBit(panel::wave::TriggerLevel);
    } else {
      return panelkit::kEntryRefused;
    }
  }
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  if (result != 0) return result;
  UpdateData(true);
  // The record is read back so that the panel shows what the instrument accepted. Edits from the
  // controls pass a mask of 0 here, and their cells are redrawn by the next call.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, treeMask, highlight);
  RefreshTreeAllEquipments(highlight);
  UpdateData(false);
  return 0;
}

void CSettingWave::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  // Every deferred load ends in one FinishLoad, also when the target holds
  // no instrument.
  const panelkit::TreeLoad load(*this);
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::EquipmentAt(target)) return;
  if (TreeGroupItem()) {
    ParameterTree* tree = GetParameterTreeView();
    // Models without a wave trigger get only the Time/div row. The rows added here and the texts
    // appended below use the same limit.
    const int lastRow = AbilitiesOf(panelkit::ModelKindAt(target)).display.waveTrigger ? 5 : 1;
    for (int row = 1; row <= lastRow; ++row)
      tree->AddItem(kSettingWave, row, -1, GetLangText(3, Rows().rows[static_cast<size_t>(row - 1)].languageId));
    // Six entries let the row number 1 to 5 serve directly as the index; entry 0 stays empty.
    std::vector<QString> texts(6);
    tree->SetRedraw(false);
    for (int index : panelkit::LeadingInstrumentIndexes()) {
      CEquipment* model = panelkit::EquipmentAt(index);
      WaveParam r;
      // A mask of -1 has all bits set and so asks for every field.
      r.Mask = -1;
      model->GetWaveParam(&r, 0, 0, 0);
      const int elements = model->GetElementNum(false);
      for (int row = 1; row <= lastRow; ++row) {
        // One cell is built for element 0 and one for each element. With 3 elements the value is
        // followed by 4 separators, giving the value and three empty cells. The number must match
        // the model's columns, or the values of the next instruments would shift.
        texts[static_cast<size_t>(row)] += GetItemText(row, r, 0) + QString(elements + 1, kTreeCellSeparator);
        // Greying covers elements 0 to elements, the same cells that the separators have just laid
        // out.
        if (Grey(row, r))
          for (int element = 0; element <= elements; ++element)
            tree->SetItemColor(kSettingWave, -1, row, index, element, &panelkit::kItemStyleGrey);
      }
    }
    for (int row = 1; row <= lastRow; ++row)
      tree->AppendItemColumn(kSettingWave, -1, row, texts[static_cast<size_t>(row)], false);
    tree->SetRedraw(true);
  }
  LoadData(&record_, target, 0, 0, false);
  UpdateDialogData();
  LoadControls(-1);
  UpdateData(false);
}

// Reads each listed instrument afresh, since one edit can be written to several targets. The row
// limit is taken from each model, so instruments with and without the trigger can stand side by
// side.
void CSettingWave::RefreshTreeAllEquipments(bool highlight) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    WaveParam r;
    r.Mask = -1;
    panelkit::EquipmentAt(index)->GetWaveParam(&r, 0, 0, 0);
    const int lastRow = AbilitiesOf(panelkit::ModelKindAt(index)).display.waveTrigger ? 5 : 1;
    for (int row = 1; row <= lastRow; ++row) UpdateRow(row, r, index, highlight);
  }
  tree->SetRedraw(true);
}

void CSettingWave::RefreshTimeDivCells() {
  fw::WaitCursor wait;
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  UpdateDialogData();
  UpdateData(false);
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    CEquipment* model = panelkit::EquipmentAt(index);
    for (int element = 0; element <= model->GetElementNum(false); ++element) {
      WaveParam r;
      // Only Time/div is requested, which keeps this refresh smaller than a full read of the
      // record.
      r.Mask = panelkit::FieldMask32(panel::wave::TimeDiv);
      model->GetWaveParam(&r, 0, 0, 0);
      const QString text = GetItemText(1, r, 0);
      // An empty text is skipped, so the cell keeps what it showed before.
      if (!text.isEmpty()) tree->UpdateItemValue(kSettingWave, -1, 1, index, element, text, &kItemStylePlain, false);
    }
  }
  tree->SetRedraw(true);
}

// Only row 5 has limits to check; other fields are reported as valid. The limits come from
// record_, so the record must have been loaded before.
int CSettingWave::CheckLevel(int field, const QString& newText, const QString& oldText) {
  if (field != 5) return panelkit::kCheckValid;
  double lower = 0, upper = 0;
  record_.TriggerLevel.GetRealLimits(nullptr, &lower, &upper);
  return panelkit::CheckLimits(newText, oldText, lower, upper, LevelFormat, true);
}

// ---- Controls ----

void CSettingWave::UpdateDialogData() {
  auto index = [](const ParamItem& item) {
    // An index outside the list becomes -1, which leaves the combo box without a selection. For
    // example, current 5 in a list of 4 entries gives -1.
    return item.current >= 0 && item.current < item.Count() ? item.current : -1;
  };
  TimeDivIndex = index(record_.TimeDiv);
  ModeIndex = index(record_.TriggerMode);
  SourceIndex = index(record_.TriggerSource);
  SlopeIndex = index(record_.TriggerSlope);
  LevelText = LevelFormat(record_.TriggerLevel.Count() > 0 ? record_.TriggerLevel.GetRealValue() : 0.0);
}

// Bit n refreshes the control of field n, and -1 refreshes all. The dialog members are set here
// but not shown: the caller has to follow with UpdateData(false).
void CSettingWave::LoadControls(int fieldMask) {
  fw::ComboBox* lists[] = {&timeDivList_, &modeList_, &sourceList_, &slopeList_};
  for (int field = 1; field <= 4; ++field)
    if (fieldMask & (1 << field)) panelkit::FillCombo(*lists[field - 1], *WaveFieldItem(record_, field));
  if (fieldMask & FieldBit(panel::wave::TriggerLevel)) {
    double value = 0, lower = 0, upper = 0;
    record_.TriggerLevel.GetRealLimits(&value, &lower, &upper);
    levelSpin_.SetStep(0.1);
    levelSpin_.minimum = lower;
    levelSpin_.maximum = upper;
    LevelText = LevelFormat(value);
  }
  UpdateDialogData();
  UpdateControlStates();
}

void CSettingWave::UpdateControlStates() {
  if (!GetSafeHwnd()) return;
  if (!TargetSetsTrigger())
    for (int id : kTriggerControls)
      if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(fw::SW_HIDE);
  const bool on = TriggerOn(record_);
  const bool external = ExternalSource(record_);
  const bool locked = record_.TriggerLocked != 0;
  auto enable = [this](int id, bool yes) {
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(yes);
  };
  // The mode list depends on the lock alone, so the user can still leave "off". The other trigger
  // controls also need the trigger to be on, and the level needs a source other than the external
  // clock.
  enable(kModeList, !locked);
  enable(kSourceList, on && !locked);
  enable(kSlopeList, on && !locked);
  enable(kLevelEdit, on && !external && !locked);
  enable(kLevelSpin, on && !external && !locked);
}

void CSettingWave::AdjustLayout() {
  if (!panelkit::HasControl(*this, kPanelFrameId)) return;
  const fw::RECT frame = panelkit::ControlRect(*this, kPanelFrameId);
  // The wanted height comes from the heights measured in OnInitDialog, not from the current one,
  // so a repeated call does not shrink twice. With a frame of 126 and a group of 88, the first
  // call wants 38 and shrinks by 88; the next finds 38 - 38 = 0 and returns.
  const int wanted = TargetSetsTrigger() ? frameHeight_ : frameHeight_ - triggerHeight_;
  const int shrink = (frame.bottom - frame.top) - wanted;
  if (shrink == 0) return;
  const int height = panelkit::ShrinkFrame(*this, frame_, shrink);
  fw::RECT mine;
  GetWindowRect(&mine);
  // The host is told the new height with the width unchanged, so that it can fit the dialog to the
  // smaller frame.
  CurrentPanelHost()->RegenerateSettingDialog(this, mine.right - mine.left, height);
}

void CSettingWave::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kWaveCaptions);
  panelkit::ApplyRowCaptions(Rows(), GetLangText(3, kTitleKey), record_);
}

void CSettingWave::ReloadDisplayPanels(int highlight) { panelkit::ReloadPlacedPanels(kSettingDisplay, 0, highlight); }

void CSettingWave::OnSelChangeCombo(fw::UINT id) {
  UpdateData(true);
  const int field = FieldOfList(static_cast<int>(id));
  // Indexed by field number, with a filler at 0. An unknown id never gets this far into use,
  // because its null item ends the function first.
  const int selections[] = {0, TimeDivIndex, ModeIndex, SourceIndex, SlopeIndex};
  ParamItem* item = WaveFieldItem(record_, field);
  // A selection of -1 means that nothing is chosen and must not reach the record; an unchanged
  // selection needs no write.
  if (!item || selections[field] < 0 || selections[field] == item->current) return;
  // SetData takes the value from record_ when the change comes from a control, so it has to be
  // stored before the write. The enabled states are then adjusted at once to the new mode or
  // source.
  item->current = selections[field];
  UpdateControlStates();
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingWave, target, field,
                                    [&] { return SetData(&record_, target, field, false, true); }))
    return;
  UpdateDialogData();
  UpdateControlStates();
  UpdateData(false);
  ReloadDisplayPanels(1);
}

void CSettingWave::OnKillFocusLevel() {
  // The old text must be saved before UpdateData(true) overwrites LevelText with what the user
  // typed.
  const QString oldText = LevelText;
  UpdateData(true);
  pending_.Clear();
  const int result = CheckLevel(panel::wave::TriggerLevel, LevelText, oldText);
  const QString stored = LevelFormat(record_.TriggerLevel.GetRealValue());
  // A valid level is written and then shown as read back. A refused one marks pending_, restores
  // the stored value and returns the focus with the text selected. Any other result just restores
  // the stored value.
  if (result == panelkit::kCheckValid) {
    record_.TriggerLevel.SetRealValue(panelkit::TreeTextNumber(LevelText));
    const int target = panelkit::CurrentTarget().equipment;
    if (!panelkit::ApplyControlChange(this, kSettingWave, target, panel::wave::TriggerLevel, [&] {
          return SetData(&record_, target, panel::wave::TriggerLevel, false, true);
        }))
      return;
    LevelText = LevelFormat(record_.TriggerLevel.GetRealValue());
    UpdateData(false);
    ReloadDisplayPanels(1);
  } else if (result == panelkit::kCheckRefused) {
    pending_.Set();
    LevelText = stored;
    UpdateData(false);
    levelEdit_.SetSel(0, -1);
    levelEdit_.SetFocus();
  } else {
    LevelText = stored;
    UpdateData(false);
  }
}

// ---- The host's and the tree's calls ----

void CSettingWave::ApplyTreeEdit(int equipment, int, int, int itemId) {
  WaveParam scratch;
  UpdateData(true);
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  // A refused level returns 0 from SetData, so pending_ is tested as well; without that test the
  // display panels would be reloaded although nothing was written.
  if (itemId >= 1 && itemId <= 5 && !pending_.IsSet()) ReloadDisplayPanels(0);
  UpdateDialogData();
  LoadControls(-1);
  UpdateData(false);
}

int CSettingWave::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  WaveParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kWaveClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  if (loaded != 0 || !mode) return 0;
  const bool on = TriggerOn(record_);
  const bool external = ExternalSource(record_);
  const bool locked = scratch.TriggerLocked != 0;
  // With the trigger off only rows 1 and 2 can be edited, and with the external clock as source
  // the level cannot. A lock leaves just Time/div.
  const bool editable = itemId == 1 || (itemId == 2 && !locked) || ((itemId == 3 || itemId == 4) && on && !locked) ||
                        (itemId == 5 && on && !external && !locked);
  // Row 1 needs no trigger ability, so Time/div stays editable on models without the trigger rows.
  // A return of 0 means the cell offers no editing.
  if (!editable || (itemId >= 2 && !AbilitiesOf(panelkit::ModelKindAt(equipment)).display.waveTrigger)) return 0;
  return panelkit::DescribeRow(Rows(), scratch, itemId, mode);
}

void CSettingWave::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kWaveClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Loads the instrument passed in, unlike SyncReLoadData, which reads the current target and only
  // logs its equipment argument.
  LoadData(&record_, equipment, 0, 0, false);
  UpdateDialogData();
  LoadControls(-1);
  UpdateData(false);
}

void CSettingWave::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kWaveClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  UpdateDialogData();
  LoadControls(-1);
  // Only mode 1 redraws the tree, and the highlight applies to those cells alone.
  if (mode == 1) RefreshTreeAllEquipments(highlight != 0);
  UpdateData(false);
}

// The template must be known before the factory creates a panel, since the constructor passes on
// nothing but its number.
void RegisterSettingWave() {
  fw::RegisterDialogTemplate(kWave1576);
  RegisterPanelFactory(kSettingWave, [] { return std::make_unique<CSettingWave>(); });
}
