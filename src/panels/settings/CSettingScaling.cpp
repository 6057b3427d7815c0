/*
 * Shows and edits one element's scaling settings: the on/off switch, the VT and CT ratios, the
 * scaling factor and, where the model has them, the CT presets. Edits arrive by two routes, the
 * dialog's handlers working on record_ and ApplyTreeEdit working on a scratch record, and both end
 * in SetData, which writes to the instruments and then reads record_ back for the current target.
 * LoadControlValues and FillPresetCombo turn record_ into control contents, which appear only at
 * the next UpdateData(false). The row table made by BuildRows drives reading, cell texts and row
 * visibility, so it has to exist before the first load. Changes that can move current ranges end
 * by reloading the range panels.
 */
#include "panels/settings/CSettingScaling.h"

#include <iterator>
#include <memory>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKinds.h"
#include "measurement/NumberText.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelRows.h"
#include "panels/base/ParameterTree.h"

namespace {

using fw::CtlKind;

const QString kScalingClassName = QStringLiteral("CSettingScaling");

namespace scaling = panel::scaling;

// Tree masks: bit n is row n.
constexpr int kMaskScaling = FieldBit(scaling::ScalingOn);
// Used both as the cells to refresh after a preset edit in the tree and as the test in
// ApplyTreeEdit for whether the range panels need reloading. The VT ratio and the scaling factor
// are left out because a preset does not move them.
constexpr int kMaskPresetAndDependents = FieldBit(scaling::ScalingOn) | FieldBit(scaling::CTRatio) |
                                         FieldBit(scaling::CTPreset);  // a preset can switch scaling and the CT ratio
// The module type of an element with the current-sensor input module.
constexpr int kModuleCurrentSensor = 2;

// The order and styles of the radio buttons matter: OFF opens the group with WS_GROUP and ON
// follows without it, so DDX_Radio in DoDataExchange counts them as 0 and 1. The preset row stands
// between VT and CT, so CompactLayout moves only the CT and factor rows up when it is hidden.
const fw::DlgTemplate kScaling402{
    CSettingScaling::kTemplateId,
    fw::WS_CHILD,
    200,
    115,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Scaling", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 102},
        {CSettingScaling::kScalingLabel, CtlKind::Static, 0, "Scaling", 10, 23, 63, 8},
        {CSettingScaling::kOffRadio, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "OFF", 69, 23, 29, 10},
        {CSettingScaling::kOnRadio, CtlKind::RadioButton, 0, "ON", 103, 23, 26, 10},
        {CSettingScaling::kVTLabel, CtlKind::Static, 0, "VT Ratio", 10, 40, 63, 8},
        {CSettingScaling::kVTEdit, CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 65, 37,
         48, 14},
        {CSettingScaling::kPresetLabel, CtlKind::Static, 0, "CT Preset", 10, 57, 63, 8},
        {CSettingScaling::kPresetCombo, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 65, 54, 48, 30},
        {CSettingScaling::kCTLabel, CtlKind::Static, 0, "CT Ratio", 10, 74, 63, 8},
        {CSettingScaling::kCTEdit, CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 65, 70,
         48, 14},
        {CSettingScaling::kFactorLabel, CtlKind::Static, 0, "Scaling Factor", 10, 91, 63, 8},
        {CSettingScaling::kFactorEdit, CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 65,
         88, 48, 14},
    }};

// The text keys 129 to 133 appear again in the rows of BuildRows. A key changed here has to change
// there too, or the dialog label and the tree row of the same setting will differ.
const std::vector<PanelCaptionRow> kScalingCaptions = {
    {kPanelTitleStripId, 3, CSettingScaling::kTitleKey},
    {CSettingScaling::kScalingLabel, 3, 129},
    {CSettingScaling::kVTLabel, 3, 130},
    {CSettingScaling::kCTLabel, 3, 131},
    {CSettingScaling::kFactorLabel, 3, 132},
    {CSettingScaling::kPresetLabel, 3, 133},
};


// Whether a set's answer stops a handler. Unlike the kit's rule
// (SetResultGoesOn), a refused tree entry does not: the range panels'
// current settings are reloaded after it too, as after a write.
bool Failed(int result) { return !panelkit::SetResultGoesOn(result) && result != panelkit::kEntryRefused; }
// The form ApplyControlChange takes as its test of success. Because it is the exact opposite of
// Failed, a refused entry counts as having gone on here as well.
bool WentOn(int result) { return !Failed(result); }

// The range panel's refresh: field 1 its current ranges (scaling on or
// off, a CT ratio, a preset of an element without a current sensor), field 3
// its current-sensor settings (a preset of an element with one).
void ReloadRangeCurrent(int highlight) { panelkit::ReloadPlacedPanels(kSettingRange, 1, highlight); }

void ReloadRangeSensor(int highlight) {
  panelkit::ReloadPlacedPanels(kSettingRange, panel::range::Terminal, highlight);
}

}  // namespace

// Holds plain pointers to the panels by place: OnInitDialog enters this one and ClearInstance
// empties the place again.
panelkit::InstanceSlots<CSettingScaling> CSettingScaling::s_instances;

const fw::DlgTemplate& CSettingScaling::Template() { return kScaling402; }

// The two radio buttons share one handler, which reads the new state from the group instead of
// from the button clicked. The ratio edits are taken over when they lose the focus, not at each
// keystroke, so half-typed numbers are never checked or sent.
CSettingScaling::CSettingScaling(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingScaling;
  MapCommand(kOffRadio, fw::BN_CLICKED, &CSettingScaling::OnClickedScaling);
  MapCommand(kOnRadio, fw::BN_CLICKED, &CSettingScaling::OnClickedScaling);
  MapCommand(kVTEdit, fw::EN_KILLFOCUS, &CSettingScaling::OnKillFocusVTRatio);
  MapCommand(kCTEdit, fw::EN_KILLFOCUS, &CSettingScaling::OnKillFocusCTRatio);
  MapCommand(kFactorEdit, fw::EN_KILLFOCUS, &CSettingScaling::OnKillFocusScalingFactor);
  MapCommand(kPresetCombo, fw::CBN_SELCHANGE, &CSettingScaling::OnSelChangeCTPreset);
  BuildRows();
}

// The tree rows in tree order (item = field = mask bit); the record is each
// element's, the preset row only on the QX9600.
void CSettingScaling::BuildRows() {
  using R = panelkit::Row<ScalingParam>;
  // The table is a member filled per panel because fieldText captures this. It must therefore not
  // outlive the panel or be copied into another one.
  panelkit::RowTable<ScalingParam>& t = rows_;
  t.settingKey = kSettingScaling;
  t.className = kScalingClassName;
  t.rows = {R{scaling::ScalingOn, 129}, R{scaling::VTRatio, 130}, R{scaling::CTPreset, 133}, R{scaling::CTRatio, 131},
            R{scaling::ScalingFactor, 132}};
  t.columns = panelkit::ColumnRecords::kElement;
  t.get = [](CEquipment& m, ScalingParam& r, int element) { return m.GetScalingParam(&r, element, 0, 0); };
  t.set = [](CEquipment& m, ScalingParam& r, int element) { return m.SetScalingParam(&r, element, 0, 0); };
  t.fieldText = [this](const panelkit::Instrument& i, int itemId, const ScalingParam& r, int element, QString& out) {
    return GetItemValueText(i.kind, itemId, r, element, out);
  };
  // Gives the record's item for a row, or null for an id that is no row. The const_cast is needed
  // only because RatioItem takes a changeable record; the pointer goes out as const, so nothing is
  // written through it here.
  t.item = [](const ScalingParam& r, int itemId) -> const ParamItem* {
    switch (itemId) {
      case scaling::ScalingOn: return &r.ScalingOn;
      case scaling::CTPreset: return &r.CTPreset;
      default: return RatioItem(const_cast<ScalingParam&>(r), itemId);
    }
  };
  t.shown = [](const panelkit::Instrument& target, const ScalingParam&, int itemId) {
    return itemId != scaling::CTPreset || AbilitiesOf(target.kind).scaling.ctPresets;
  };
}

CSettingBase::NotifyCallback CSettingScaling::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingScaling::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  // Bound to the first button of the group, so ScalingIndex is 0 for OFF and 1 for ON.
  fw::DDX_Radio(pDX, kOffRadio, ScalingIndex);
  fw::DDX_Control(pDX, kVTEdit, vtEdit_);
  fw::DDX_Text(pDX, kVTEdit, VTText);
  fw::DDX_Control(pDX, kCTEdit, ctEdit_);
  fw::DDX_Text(pDX, kCTEdit, CTText);
  fw::DDX_Control(pDX, kFactorEdit, factorEdit_);
  fw::DDX_Text(pDX, kFactorEdit, FactorText);
  fw::DDX_Control(pDX, kPresetCombo, presetCombo_);
  fw::DDX_CBIndex(pDX, kPresetCombo, PresetIndex);
}

// The order counts: the digits are settled before any text is formatted, the record is loaded
// before the list and the texts are made from it, and UpdateData(false) comes last to show them
// all. Returning false tells the dialog code not to set the focus itself.
bool CSettingScaling::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  UpdateCaptions();
  const panelkit::Target target = panelkit::CurrentTarget();
  if (AbilitiesOf(panelkit::ModelKindAt(target.equipment)).scaling.fourDigitRatios) displayDigits_ = 4;
  LoadData(&record_, target.equipment, target.element, 0, 0, false);
  FillPresetCombo(-1);
  CompactLayout();
  // The controls show the record from the start: an edit left before the
  // deferred load would otherwise be read as an empty (refused) value.
  LoadControlValues();
  UpdateData(false);
  return false;
}

fw::LRESULT CSettingScaling::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // A reload message rebuilds through the same path as the first load, but with mode 2 instead of
  // the 1 that StartLoadData passes.
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingScaling::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingScaling::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// For the dialog's edits and the checks of typed values, with the digits chosen for the target in
// OnInitDialog. Tree cells choose their digits per instrument in GetItemValueText instead.
QString CSettingScaling::Format(double value) const { return FormatSignificant(displayDigits_, value); }

// ---- Cells ----

bool CSettingScaling::GetItemValueText(int modelKind, int itemId, const ScalingParam& record, int element,
                                       QString& out) const {
  // Returning true with an empty text means the row is known but this column stays blank; false is
  // kept for ids that are no row. Column 0 is the instrument's common column and elements count
  // from 1.
  out.clear();
  switch (itemId) {
    case scaling::ScalingOn:
      // Per element where the model sets it so, else in the common column.
      if (AbilitiesOf(modelKind).scaling.switchPerElement ? element == 0 : element >= 1) return true;
      out = panelkit::OnOffText(record.ScalingOn);
      return true;
    case scaling::VTRatio:
    case scaling::CTRatio:
    case scaling::ScalingFactor:
      if (element == 0) return true;
      {
        // A cell shows its own instrument's digits, whichever is the target.
        const double value = (itemId == scaling::VTRatio   ? record.VTRatio
                              : itemId == scaling::CTRatio ? record.CTRatio
                                                           : record.ScalingFactor)
                                 .GetRealValue();
        out = modelKind < 0 ? Format(value)
                            : FormatSignificant(AbilitiesOf(modelKind).scaling.fourDigitRatios ? 4 : 10, value);
      }
      return true;
    case scaling::CTPreset:
      if (element == 0) return true;
      // The dashes cover three cases: a model without presets, an item of kind 0, and a current
      // index that has no text in the list. The index is tested before CurrentText is used.
      if (!AbilitiesOf(modelKind).scaling.ctPresets || record.CTPreset.kind == 0 || !record.CTPreset.TextAt(record.CTPreset.current))
        out = QStringLiteral("---");
      else
        out = record.CTPreset.CurrentText();
      return true;
    default: return false;
  }
}

// Maps a field to its item, as RatioText does to the dialog text and RatioEdit to the edit
// control. The three have to cover the same fields: OnKillFocusRatio uses all of them for one
// field and does not test for null.
ParamItem* CSettingScaling::RatioItem(ScalingParam& record, int field) {
  switch (field) {
    case scaling::VTRatio: return &record.VTRatio;
    case scaling::CTRatio: return &record.CTRatio;
    case scaling::ScalingFactor: return &record.ScalingFactor;
    default: return nullptr;
  }
}

QString* CSettingScaling::RatioText(int field) {
  switch (field) {
    case scaling::VTRatio: return &VTText;
    case scaling::CTRatio: return &CTText;
    case scaling::ScalingFactor: return &FactorText;
    default: return nullptr;
  }
}

CFloatEdit* CSettingScaling::RatioEdit(int field) {
  switch (field) {
    case scaling::VTRatio: return &vtEdit_;
    case scaling::CTRatio: return &ctEdit_;
    case scaling::ScalingFactor: return &factorEdit_;
    default: return nullptr;
  }
}

// ---- Record and tree ----

int CSettingScaling::LoadData(ScalingParam* record, int equipment, int element, int field, int treeMask,
                              bool highlight) {
  // A nonzero answer is passed on before any cell is touched, so a failed read leaves the tree as
  // it was. A treeMask of 0 loads the record alone, and -1 refreshes every row.
  const int loaded = panelkit::LoadRecord(rows_, *record, equipment, element, field, 0, false);
  if (loaded != 0 || treeMask == 0) return loaded;
  // The scaling switch of a model with one for the whole instrument stands
  // in its common column.
  const unsigned mask = static_cast<unsigned>(treeMask);
  // Splits the mask by column. With the preset mask on a model that has one switch for the
  // instrument, the scaling bit goes to column 0 while the CT ratio and preset bits go to the
  // element's column. With a switch per element common is 0 and the whole mask goes to the
  // element.
  const unsigned common = AbilitiesOf(panelkit::ModelKindAt(equipment)).scaling.switchPerElement ? 0u : unsigned{kMaskScaling};
  if (mask & common) panelkit::RefreshCells(rows_, *record, equipment, 0, mask & common, highlight);
  panelkit::RefreshCells(rows_, *record, equipment, element, mask & ~common, highlight);
  return 0;
}

int CSettingScaling::CheckRatioInput(int field, const QString& newText, const QString& oldText) {
  double value = 0, lower = 0, upper = 0;
  // The limits come from record_, so it has to hold the target's values when this is called. A
  // field that is no ratio leaves both limits at 0.
  if (ParamItem* item = RatioItem(record_, field)) item->GetRealLimits(&value, &lower, &upper);
  return panelkit::CheckLimits(
      newText, oldText, lower, upper, [this](double v) { return Format(v); }, true);
}

// Writes one field and returns 0 once at least one write answered 0. From the tree the new value
// is first read out of the cell into the record; from the dialog the caller has already put it
// there. ApplyTreeEdit passes its scratch record, the handlers pass record_.
int CSettingScaling::SetData(ScalingParam* record, int equipment, int element, int field, bool fromTree,
                             bool highlight) {
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    QString text;
    if (!panelkit::ReadCell(rows_, field, equipment, element, &text)) return panelkit::kEntryRefused;
    switch (field) {
      case scaling::ScalingOn:
        // An item without choices has no on or off value to select, so it is left as loaded.
        if (record->ScalingOn.Count() > 0) panelkit::SetOnOffValue(record->ScalingOn, panelkit::TreeTextIsOn(text));
        treeMask = kMaskScaling;
        break;
      case scaling::VTRatio:
      case scaling::CTRatio:
      case scaling::ScalingFactor: {
        pending_.Clear();
        ParamItem* item = RatioItem(*record, field);
        // The entry is brought to the displayed digits before the check, so the number checked
        // against the limits is also the one written below.
        text = Format(fw::atof(text));
        double value = 0, lower = 0, upper = 0;
        item->GetRealLimits(&value, &lower, &upper);
        const int check = panelkit::CheckLimits(
            text, QString(), lower, upper, [this](double v) { return Format(v); }, true);
        // Only a valid answer passes here. On a refusal the cell gets the loaded value back, and
        // the record is still unchanged because SetRealValue comes after the check.
        if (check != panelkit::kCheckValid) {
          panelkit::RefuseCell(rows_, field, equipment, element, Format(item->GetRealValue()), pending_);
          return panelkit::kEntryRefused;
        }
        item->SetRealValue(fw::atof(text));
        treeMask = FieldBit(field);
        break;
      }
      case scaling::CTPreset:
        record->CTPreset.current = panelkit::TreeTextChoice(record->CTPreset, text);
        treeMask = kMaskPresetAndDependents;
        break;
      default: return panelkit::kEntryRefused;  // not a row of this panel: nothing to write
    }
    UpdateData(false);
  }

  // A tree edit concerns just the cell's own instrument and element, even while the panel's target
  // is set to all. Only dialog changes spread, over the instruments here and over the elements
  // below.
  const std::vector<int> instruments =
      !fromTree && panelkit::IsAllTarget() ? panelkit::InstrumentIndexes() : std::vector<int>{equipment};
  const bool allElements = !fromTree && panelkit::IsAllElements();
  // Stays -1 until a write answers 0. An answer that is not 0 but lets the loop go on does not
  // change it, so one success among several elements is enough to return 0.
  int result = -1;
  for (int e : instruments) {
    CEquipment* model = panelkit::EquipmentOrLog(e, kScalingClassName, QStringLiteral("SetData"));
    if (!model) return -1;
    // Narrows the write to the changed field, since the record holds a whole element's settings
    // and the others must not be sent along to further elements or instruments. ApplyTreeEdit also
    // reads this mask afterwards.
    record->Mask = panelkit::FieldMask32(field);
    if (!AbilitiesOf(panelkit::ModelKindAt(e)).scaling.switchPerElement && (record->Mask & kMaskScaling)) {
      // One scaling switch for the whole instrument.
      const int r = model->SetScalingParam(record, element, 0, 0);
      if (r == 0) result = 0;
      if (!panelkit::SetResultGoesOn(r)) return r;
      continue;
    }
    std::vector<int> elements{element};
    if (allElements) {
      elements.clear();
      // Counted for each instrument separately, as models can differ in their number of elements.
      // With three elements the list is 1, 2, 3; without all elements it holds just the one passed
      // in.
      for (int k = 1; k <= model->GetElementNum(false); ++k) elements.push_back(k);
    }
    for (int k : elements) {
      int r = 0;
      // The element the record was read from is written directly. With equipment 0, element 2 and
      // all of three elements chosen, element 2 takes the record as it is, while 1 and 3 go
      // through the search by name, because the same index may mean another preset in their lists.
      if ((record->Mask & FieldBit(scaling::CTPreset)) && !(e == equipment && k == element)) {
        // The record's preset list is its own element's: every other element
        // takes the preset of the same name from its own list, and one whose
        // list lacks it is left alone.
        ScalingParam other;
        other.Mask = FieldBit(scaling::CTPreset);
        model->GetScalingParam(&other, k, 0, 0);
        if (!FindSameChoice(record->CTPreset, other.CTPreset)) continue;
        // Set again after the read, so that the write carries the preset and nothing else that was
        // read.
        other.Mask = FieldBit(scaling::CTPreset);
        r = model->SetScalingParam(&other, k, 0, 0);
      } else {
        r = model->SetScalingParam(record, k, 0, 0);
      }
      if (r == 0) result = 0;
      // An answer that stops the write ends both loops at once. Elements already written keep the
      // new value, and the reload below does not take place.
      if (!panelkit::SetResultGoesOn(r)) return r;
    }
  }
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  // Reads the current target again, which after a tree edit may be another element than the one
  // written. Only record_ is renewed, not the texts and indexes of the controls; the callers bring
  // those up to date.
  LoadData(&record_, target.equipment, target.element, 0, treeMask, highlight);
  RefreshTreeValues(highlight);
  UpdateData(false);
  return result;
}

void CSettingScaling::LoadTreeItems(int mode) {
  // When this call concerns the panel's group in the tree, AddsTreeGroup deals with it and nothing
  // is loaded yet.
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  const panelkit::Target target = panelkit::CurrentTarget();
  // Rows come before cells, since the cells are filled into the rows. Without a group item the
  // tree part is skipped and only the dialog is loaded.
  if (TreeGroupItem()) {
    panelkit::AddRows(rows_, record_);
    panelkit::AppendCells(rows_);
  }
  LoadData(&record_, target.equipment, target.element, 0, 0, false);
  LoadControlValues();
  FillPresetCombo(-1);
  UpdateData(false);
}

void CSettingScaling::RefreshTreeValues(bool highlight) { panelkit::RefreshAllCells(rows_, highlight); }

// ---- Controls ----

void CSettingScaling::LoadControlValues() {
  ScalingIndex = panelkit::OnOffValue(record_.ScalingOn);
  VTText = Format(record_.VTRatio.GetRealValue());
  CTText = Format(record_.CTRatio.GetRealValue());
  FactorText = Format(record_.ScalingFactor.GetRealValue());
  PresetIndex = record_.CTPreset.current;
}

// Bit CTPreset asks for the list to be refilled from record_; -1 has every bit set and so includes
// it. The list has to be filled before UpdateData(false) selects PresetIndex, as an index cannot
// be selected in an empty list. The controls' visibility is renewed in either case.
void CSettingScaling::FillPresetCombo(int fieldBits) {
  if (fieldBits & FieldBit(scaling::CTPreset)) panelkit::FillCombo(presetCombo_, record_.CTPreset);
  ShowPresetControls();
}

void CSettingScaling::ShowPresetControls() {
  // Also reached when no window exists or no instrument is the target; the controls then keep
  // their state.
  if (!GetSafeHwnd()) return;
  const int kind = panelkit::ModelKindAt(panelkit::CurrentTarget().equipment);
  if (kind < 0) return;
  const int show = AbilitiesOf(kind).scaling.ctPresets ? fw::SW_SHOW : fw::SW_HIDE;
  if (fw::Wnd* label = GetDlgItem(kPresetLabel)) label->ShowWindow(show);
  if (fw::Wnd* combo = GetDlgItem(kPresetCombo)) {
    combo->ShowWindow(show);
    combo->EnableWindow(true);
  }
}

// Closes the gap of the hidden preset row. The shift is relative to where the controls stand, so a
// second call would move them again; OnInitDialog calls it once.
void CSettingScaling::CompactLayout() {
  const int kind = panelkit::ModelKindAt(panelkit::CurrentTarget().equipment);
  if (kind < 0 || AbilitiesOf(kind).scaling.ctPresets) return;
  fw::Wnd* combo = GetDlgItem(kPresetCombo);
  if (!combo) return;
  fw::RECT comboRect;
  combo->GetWindowRect(&comboRect);
  // The row's height is the combo's own plus 5 pixels of spacing: a combo from 100 to 121 gives
  // 26. A difference needs no change of coordinates, unlike the rectangles below, which MoveWindow
  // expects relative to the dialog.
  const int offset = comboRect.bottom - comboRect.top + 5;
  for (int id : {kCTLabel, kCTEdit, kFactorLabel, kFactorEdit}) {
    fw::Wnd* control = GetDlgItem(id);
    if (!control) continue;
    fw::RECT r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    control->MoveWindow(r.left, r.top - offset, r.right - r.left, r.bottom - r.top);
  }
  panelkit::ShrinkFrame(*this, frame_, offset);
}

void CSettingScaling::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kScalingCaptions);
  panelkit::ApplyRowCaptions(rows_, GetLangText(3, kTitleKey), record_);
}

// ---- Handlers ----

void CSettingScaling::OnKillFocusRatio(int field) {
  QString* text = RatioText(field);
  // Kept before UpdateData(true) replaces it with the typed text; the check needs both. The field
  // must be one of the three ratios.
  const QString old = *text;
  UpdateData(true);
  pending_.Clear();
  *text = Format(fw::atof(*text));
  ParamItem* item = RatioItem(record_, field);
  // Only a refusal stops here; every other answer goes on to the write.
  if (CheckRatioInput(field, *text, old) == panelkit::kCheckRefused) {
    // The edit stays pending until the next attempt clears it, and IsEditPending and QueryLeave
    // answer from this state. The old value is put back and fully selected with the focus on it,
    // so that typing replaces it.
    pending_.Set();
    *text = Format(item->GetRealValue());
    UpdateData(false);
    CFloatEdit* edit = RatioEdit(field);
    edit->SendMessage(fw::EM_SETSEL, 0, -1);
    edit->SendMessage(fw::EM_SCROLLCARET, 0, 0);
    edit->SetFocus();
    return;
  }
  // The value written is the one the text shows.
  item->SetRealValue(fw::atof(*text));
  const panelkit::Target target = panelkit::CurrentTarget();
  // A failed write: the edit keeps the typed text.
  if (!panelkit::ApplyControlChange(
          this, kSettingScaling, {target.equipment, target.element, field, 0, true},
          [&] { return SetData(&record_, target.equipment, target.element, field, false, true); }, WentOn))
    return;
  *text = Format(item->GetRealValue());
  UpdateData(false);
  // Of the three ratios only the CT ratio affects the current ranges. By now SetData has reloaded
  // record_, into which item points, so the edit shows the value read back.
  if (field == scaling::CTRatio) ReloadRangeCurrent(1);
}

void CSettingScaling::OnClickedScaling() {
  UpdateData(true);
  if (record_.ScalingOn.Count() > 0) panelkit::SetOnOffValue(record_.ScalingOn, ScalingIndex);
  ShowPresetControls();
  const panelkit::Target target = panelkit::CurrentTarget();
  if (!panelkit::ApplyControlChange(
          this, kSettingScaling, {target.equipment, target.element, scaling::ScalingOn, 0, true},
          [&] { return SetData(&record_, target.equipment, target.element, scaling::ScalingOn, false, true); },
          WentOn))
    return;
  UpdateData(false);
  ReloadRangeCurrent(1);
}

void CSettingScaling::OnSelChangeCTPreset() {
  panelkit::TakeListChoice(*this, record_.CTPreset, PresetIndex, false);
  const panelkit::Target target = panelkit::CurrentTarget();
  // The write reloads the panel; the range panels show what the preset
  // moved before the other page's copy reloads.
  if (!panelkit::ApplyControlChange(
          this, kSettingScaling, {target.equipment, target.element, scaling::CTPreset, 0, true},
          [&] {
            const int r = SetData(&record_, target.equipment, target.element, scaling::CTPreset, false, true);
            // A failed write leaves the range panels alone. Otherwise one of the two refreshes is
            // chosen by the kind of input module.
            if (Failed(r)) return r;
            if (GetTargetModuleType() == kModuleCurrentSensor)
              ReloadRangeSensor(1);
            else
              ReloadRangeCurrent(1);
            return r;
          },
          WentOn))
    return;
  // A preset can also move the switch and the CT ratio, so all the control values are taken from
  // the reloaded record, not just the list's.
  LoadControlValues();
  UpdateData(false);
}

int CSettingScaling::GetElementModuleType(int equipment, int element) {
  CEquipment* model = panelkit::EquipmentAt(equipment);
  // Elements count from 1 in the panels but modules from 0, so element 1 asks for module 0.
  // Without an instrument the answer is -1, which matches no module type.
  return model ? model->GetModuleType(element - 1) : -1;
}

int CSettingScaling::GetTargetModuleType() const {
  const panelkit::Target target = panelkit::CurrentTarget();
  if (!panelkit::IsAllElements()) return GetElementModuleType(target.equipment, target.element);
  CEquipment* model = panelkit::EquipmentAt(target.equipment);
  if (!model) return 0;
  // With all elements chosen, a single one with the sensor module is enough: types 0, 2, 0 give 2.
  for (int k = 1; k <= model->GetElementNum(false); ++k)
    if (GetElementModuleType(target.equipment, k) == kModuleCurrentSensor) return kModuleCurrentSensor;
  return 0;
}

// ---- The host's and the tree's calls ----

void CSettingScaling::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  // The edited cell may belong to another element than the one shown, so its values go into a
  // scratch record and record_ keeps the target's.
  ScalingParam scratch;
  UpdateData(true);
  LoadData(&scratch, equipment, element, 0, 0, false);
  const int r = SetData(&scratch, equipment, element, itemId, true, false);
  if (Failed(r)) return;
  // A refused value leaves the mask of the whole read, so this runs then too.
  if (scratch.Mask & kMaskPresetAndDependents) ReloadRangeCurrent(0);
  if (itemId == scaling::CTPreset && GetElementModuleType(equipment, element) == kModuleCurrentSensor)
    ReloadRangeSensor(0);
  LoadControlValues();
  FillPresetCombo(-1);
  UpdateData(false);
}

int CSettingScaling::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  ScalingParam scratch;
  const int loaded = LoadData(&scratch, equipment, element, 0, 0, false);
  panelkit::LogEquipment(kScalingClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  // Without a fresh record there is nothing to describe, so mode is left untouched.
  if (loaded != 0) return 0;
  return panelkit::DescribeRow(rows_, scratch, itemId, mode);
}

void CSettingScaling::SyncLoadData(int equipment, int element, int, int) {
  panelkit::LogEquipment(kScalingClassName, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  // Loads the element passed in, whereas SyncReLoadData reads the current target and uses its
  // arguments only for the log.
  LoadData(&record_, equipment, element, 0, 0, false);
  LoadControlValues();
  FillPresetCombo(-1);
  UpdateData(false);
}

void CSettingScaling::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kScalingClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  LoadData(&record_, target.equipment, target.element, 0, 0, highlight != 0);
  LoadControlValues();
  FillPresetCombo(-1);
  // Only a change from the utility panel renews the cells of every instrument.
  if (mode == kSettingUtility) RefreshTreeValues(highlight != 0);
  UpdateData(false);
}

int CSettingScaling::ReloadPanel(int field, int highlight) {
  RefreshTreeValues(highlight != 0);
  const panelkit::Target target = panelkit::CurrentTarget();
  // The mask -1 refreshes all the target's rows, now with the highlight wish of the caller, after
  // the general refresh above.
  LoadData(&record_, target.equipment, target.element, 0, -1, highlight != 0);
  FillPresetCombo(panelkit::FieldMask32(field));
  LoadControlValues();
  UpdateData(false);
  return 0;
}

bool CSettingScaling::IsEditPending(int, int, int, int) { return pending_.IsSet(); }

bool CSettingScaling::QueryLeave() { return pending_.QueryLeave(); }

void RegisterSettingScaling() {
  // The template is registered along with the factory, because the constructor names it only by
  // its id.
  fw::RegisterDialogTemplate(kScaling402);
  RegisterPanelFactory(kSettingScaling, [] { return std::make_unique<CSettingScaling>(); });
}
