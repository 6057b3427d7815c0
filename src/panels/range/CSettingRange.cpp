/*
 * Runs the range panel: ranges, auto range, sensor input, ratio, presets and modes of one
 * instrument element. A control's event pulls the controls into record_ with UpdateData(true),
 * ApplyChange writes the changed field and reloads the record, and UpdateData(false) puts the
 * outcome back on screen. The element written is either the current target's or
 * CurrentElementIndex + 1; the index is zero-based, while the load and write calls take element
 * numbers from 1. RunConfigDialog turns the answer of the configuration dialog into a chain of
 * such writes. Combos have to be filled before their selection is shown.
 */
#include "panels/range/CSettingRange.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/NumberText.h"
#include "models/common/NumericText.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/range/CRangeConfigurationEx.h"
#include "panels/range/CSettingRangeShared.h"
#include "panels/range/RangeItemRows.h"

namespace rangepanel {
namespace {

using fw::CtlKind;

// The readouts' glyphs: digits 177 to 186 and the point 193; the current
// readout's bars 33331/33332; units on the marks.
void SetGlyphs(CDigitalWindow& w, bool current) {
  // The key is the character code in the label text, so a label "150" is drawn with bitmaps 178,
  // 182 and 177.
  for (int d = 0; d <= 9; ++d) w.glyphBitmaps['0' + d] = static_cast<fw::UINT>(177 + d);
  w.glyphBitmaps['.'] = 193;
  if (current) {
    w.glyphBitmaps['~'] = 33331;
    w.glyphBitmaps['_'] = 33332;
    w.mark2Bitmaps = {{1, 187}, {2, 188}, {3, 190}, {4, 192}, {5, 189}, {6, 191}, {7, 33333}, {8, 33333}};
  } else {
    // Key 1 matches the constant ShowReadouts passes for the voltage readout; the current readout
    // passes 0 in that place and its unit code in the other, which is looked up in mark2Bitmaps.
    w.mark1Bitmaps = {{1, 195}};
  }
}

// The two readout statics are placeholders: InitControls takes over their rectangle and their id
// for the digital windows and hides them. Moving a readout therefore means moving its static here.
const fw::DlgTemplate kRange401{
    CSettingRange::kTemplateId,
    fw::WS_CHILD,
    200,
    226,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Range", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 194, 216},
        {CSettingRange::kVoltageFrame, CtlKind::GroupBox, 0, nullptr, 8, 20, 184, 72},
        {CSettingRange::kVoltageBand, CtlKind::GroupBox, 0, "Voltage", 8, 20, 184, 12},
        {CSettingRange::kVoltageTop, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 12, 38, 16, 14},
        {CSettingRange::kVoltageUp, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 30, 38, 16, 14},
        {CSettingRange::kVoltageReadout, CtlKind::Static, 0, nullptr, 50, 35, 62, 20},
        {CSettingRange::kVoltageDown, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 116, 38, 16, 14},
        {CSettingRange::kVoltageBottom, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 134, 38, 16, 14},
        {CSettingRange::kVoltageMenu, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 156, 38, 16, 14},
        {CSettingRange::kVoltageAuto, CtlKind::CheckBox, fw::WS_TABSTOP, nullptr, 12, 60, 10, 10},
        {CSettingRange::kVoltageAutoLabel, CtlKind::Static, 0, "Auto Range", 24, 61, 60, 8},
        {CSettingRange::kVoltageConfig, CtlKind::PushButton, fw::WS_TABSTOP, "Config", 140, 58, 44, 14},
        {CSettingRange::kVoltageMode, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 12, 75, 90, 60},
        {CSettingRange::kCurrentFrame, CtlKind::GroupBox, 0, nullptr, 8, 96, 184, 124},
        {CSettingRange::kCurrentBand, CtlKind::GroupBox, 0, "Current", 8, 96, 184, 12},
        {CSettingRange::kCurrentTop, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 12, 114, 16, 14},
        {CSettingRange::kCurrentUp, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 30, 114, 16, 14},
        {CSettingRange::kCurrentReadout, CtlKind::Static, 0, nullptr, 50, 111, 62, 20},
        {CSettingRange::kCurrentDown, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 116, 114, 16, 14},
        {CSettingRange::kCurrentBottom, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 134, 114, 16, 14},
        {CSettingRange::kCurrentMenu, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 156, 114, 16, 14},
        {CSettingRange::kCurrentAuto, CtlKind::CheckBox, fw::WS_TABSTOP, nullptr, 12, 136, 10, 10},
        {CSettingRange::kCurrentAutoLabel, CtlKind::Static, 0, "Auto Range", 24, 137, 60, 8},
        {CSettingRange::kCurrentConfig, CtlKind::PushButton, fw::WS_TABSTOP, "Config", 140, 134, 44, 14},
        {CSettingRange::kExtSensor, CtlKind::CheckBox, fw::WS_TABSTOP, nullptr, 12, 150, 10, 10},
        {CSettingRange::kExtSensorLabel, CtlKind::Static, 0, "Ext Sensor", 24, 151, 60, 8},
        {CSettingRange::kCurrentMode, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 12, 164, 90, 60},
        {CSettingRange::kElementType, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 108, 164, 76, 60},
        {CSettingRange::kRatioLabel, CtlKind::Static, 0, "Sensor Ratio(mV/A)", 12, 183, 92, 8},
        {CSettingRange::kRatioEdit, CtlKind::Edit, fw::WS_TABSTOP, nullptr, 108, 181, 76, 12},
        {CSettingRange::kPresetCombo, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 12, 200, 172, 60},
    }};

// The order counts: DoDataExchange binds entry i to buttons_[i], and InitControls gives that
// button entry i of kButtonIcons.
const int kButtonIds[10] = {CSettingRange::kVoltageTop,    CSettingRange::kVoltageUp,   CSettingRange::kVoltageDown,
                            CSettingRange::kVoltageBottom, CSettingRange::kVoltageMenu, CSettingRange::kCurrentTop,
                            CSettingRange::kCurrentUp,     CSettingRange::kCurrentDown, CSettingRange::kCurrentBottom,
                            CSettingRange::kCurrentMenu};
// Parallel to kButtonIds, so both arrays must change together: entry 3 is kVoltageBottom with icon
// 173, and entry 8, kCurrentBottom, has the same icon.
const int kButtonIcons[10] = {175, 174, 172, 173, 176, 175, 174, 172, 173, 176};

}  // namespace
}  // namespace rangepanel

// A reference to the namespace variable, not a second copy: a choice made in the element type
// combo is at once what the configuration dialog sees as its element.
int& CSettingRange::CurrentElementIndex = rangepanel::currentElementIndex;
int CSettingRange::SelectedElementType = 0;
panelkit::InstanceSlots<CSettingRange> CSettingRange::s_instances;
CSettingRange::ConfigRunner CSettingRange::s_configRunner;
bool CSettingRange::s_user0Registered = false;
std::map<int, bool> CSettingRange::s_rowExists;
std::map<int, std::map<int, bool>> CSettingRange::s_rowOffered;

// The runner takes the place of the modal dialog in RunConfigDialog and is shared by all panel
// instances. Setting an empty one brings the dialog back.
void CSettingRange::SetConfigRunner(ConfigRunner runner) { s_configRunner = std::move(runner); }

// Ties the control notifications to their handlers. The entries of the range menus are not mapped
// here, because their ids are positions in a row list that can change; OnCommand decodes them
// instead.
CSettingRange::CSettingRange(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingRange;
  MapCommand(kVoltageTop, fw::BN_CLICKED, &CSettingRange::OnVoltageTop);
  MapCommand(kVoltageUp, fw::BN_CLICKED, &CSettingRange::OnVoltageUp);
  MapCommand(kVoltageDown, fw::BN_CLICKED, &CSettingRange::OnVoltageDown);
  MapCommand(kVoltageBottom, fw::BN_CLICKED, &CSettingRange::OnVoltageBottom);
  MapCommand(kCurrentTop, fw::BN_CLICKED, &CSettingRange::OnCurrentTop);
  MapCommand(kCurrentUp, fw::BN_CLICKED, &CSettingRange::OnCurrentUp);
  MapCommand(kCurrentDown, fw::BN_CLICKED, &CSettingRange::OnCurrentDown);
  MapCommand(kCurrentBottom, fw::BN_CLICKED, &CSettingRange::OnCurrentBottom);
  MapCommand(kVoltageMenu, fw::BN_CLICKED, &CSettingRange::OnVoltageMenu);
  MapCommand(kCurrentMenu, fw::BN_CLICKED, &CSettingRange::OnCurrentMenu);
  MapCommand(kVoltageAuto, fw::BN_CLICKED, &CSettingRange::OnVoltageAuto);
  MapCommand(kCurrentAuto, fw::BN_CLICKED, &CSettingRange::OnCurrentAuto);
  MapCommand(kExtSensor, fw::BN_CLICKED, &CSettingRange::OnExtSensor);
  MapCommand(kVoltageConfig, fw::BN_CLICKED, &CSettingRange::OnVoltageConfig);
  MapCommand(kCurrentConfig, fw::BN_CLICKED, &CSettingRange::OnCurrentConfig);
  MapCommand(kVoltageMode, fw::CBN_SELCHANGE, &CSettingRange::OnVoltageModeChange);
  MapCommand(kCurrentMode, fw::CBN_SELCHANGE, &CSettingRange::OnCurrentModeChange);
  MapCommand(kPresetCombo, fw::CBN_SELCHANGE, &CSettingRange::OnPresetChange);
  MapCommand(kElementType, fw::CBN_SELCHANGE, &CSettingRange::OnElementTypeChange);
  MapCommand(kRatioEdit, fw::EN_KILLFOCUS, &CSettingRange::OnRatioKillFocus);
}

CSettingRange::~CSettingRange() = default;

CSettingBase::NotifyCallback CSettingRange::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// Serves both directions of UpdateData. The element type combo is not exchanged:
// OnElementTypeChange asks it for its selection directly.
void CSettingRange::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  const int frameIds[4] = {kVoltageFrame, kCurrentFrame, kVoltageBand, kCurrentBand};
  for (int i = 0; i < 4; ++i) fw::DDX_Control(pDX, frameIds[i], frames_[i]);
  for (int i = 0; i < 10; ++i) fw::DDX_Control(pDX, rangepanel::kButtonIds[i], buttons_[i]);
  fw::DDX_Control(pDX, kRatioEdit, ratioEdit_);
  fw::DDX_Control(pDX, kPresetCombo, presetCombo_);
  fw::DDX_Control(pDX, kVoltageMode, voltageModeCombo_);
  fw::DDX_Control(pDX, kCurrentMode, currentModeCombo_);
  fw::DDX_Control(pDX, kElementType, elementTypeCombo_);
  // The three check boxes are bound straight to record_, so UpdateData(true) already changes the
  // record. The mode and preset combos go through index members that their handlers must copy into
  // the record themselves.
  fw::DDX_Check(pDX, kVoltageAuto, record_.VoltageAuto);
  fw::DDX_Check(pDX, kExtSensor, record_.Terminal);
  fw::DDX_Check(pDX, kCurrentAuto, record_.CurrentAuto);
  fw::DDX_CBIndex(pDX, kVoltageMode, VoltageModeIndex);
  fw::DDX_CBIndex(pDX, kCurrentMode, CurrentModeIndex);
  // Exchanged as text, not as a number: the edit shows the ratio in display form while the record
  // keeps the stored form, and ShowRatioText and OnRatioKillFocus convert between the two.
  fw::DDX_Text(pDX, kRatioEdit, RatioText);
  fw::DDX_CBIndex(pDX, kPresetCombo, PresetIndex);
}

// The order matters: the controls must be set up before values go into them, LoadData must fill
// record_ before the sensor controls and preset list are derived from it, and the combos need
// their entries before UpdateData(false) can select one.
bool CSettingRange::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  UpdateCaptions();
  InitControls();
  record_.Mask = -1;
  const int target = panelkit::CurrentTarget().equipment;
  // Must be settled before ShowControlValues, which formats the ratio with this number of digits.
  // Without an instrument, or on other kinds, the member keeps its initial value.
  if (panelkit::EquipmentAt(target) && rangepanel::RangesOf(rangepanel::KindOf(target)).fourDigitSensorRatio) ratioDigits_ = 4;
  LoadData(record_, target, CurrentElementIndex + 1, 0, 0, false);
  UpdateSensorControls();
  FillCombos();
  ShowControlValues();
  UpdateData(false);
  return true;
}

void CSettingRange::ClearInstance(int place) { s_instances.Clear(place); }

// The range buttons, the check boxes with their labels and the Config
// buttons sit on the light-blue bands: they take the band's colour as their
// background, and the check boxes' labels are white on it.
bool CSettingRange::OnCtlColor(fw::Wnd* control, fw::CtlColors* colors) {
  static constexpr int kOnBand[] = {
      kVoltageTop,  kVoltageUp,        kVoltageDown,    kVoltageBottom,    kVoltageMenu,   kCurrentTop,
      kCurrentUp,   kCurrentDown,      kCurrentBottom,  kCurrentMenu,      kVoltageAuto,   kExtSensor,
      kCurrentAuto, kVoltageAutoLabel, kExtSensorLabel, kCurrentAutoLabel, kVoltageConfig, kCurrentConfig};
  const int id = control ? control->GetDlgCtrlID() : 0;
  // Leaves before touching colors, so a control outside the list gets no colour from this method.
  if (std::find(std::begin(kOnBand), std::end(kOnBand), id) == std::end(kOnBand)) return false;
  colors->SetBack(kBandColor);
  if (id == kVoltageAutoLabel || id == kExtSensorLabel || id == kCurrentAutoLabel)
    colors->SetText(fw::RGB(255, 255, 255));
  return true;
}

// An edit is pending from the moment OnRatioKillFocus refuses a ratio until the edit loses the
// focus again. The arguments play no part in the answer.
bool CSettingRange::IsEditPending(int, int, int, int) { return pending_.IsSet(); }
bool CSettingRange::QueryLeave() { return pending_.QueryLeave(); }

fw::LRESULT CSettingRange::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RANGE_UPDATED) {
    // Either of the two lowest bits is enough: an lParam of 1, 2 or 3 updates the auto range,
    // while 4 does nothing, though the message still counts as handled and answers 1.
    if (lParam & 3) _UpdateAutoRange();
    return 1;
  }
  if (message == fw::WM_RELOAD_SETTINGS) {
    if (lParam != 0)
      _CheckAutoRange();
    else
      LoadTreeItems(2);
    return 1;
  }
  if (message == fw::WM_TIMER && wParam == rangepanel::kAutoTimer) {
    // A window timer repeats until it is killed, so this makes it fire once. Killing it before the
    // update also means that a timer set again during the update would not be lost.
    KillTimer(rangepanel::kAutoTimer);
    UpdateAutoRangeItems();
    return 0;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

bool CSettingRange::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = static_cast<int>(wParam & 0xFFFF);
  // A zero lParam marks a menu command, since a control's notification carries its window handle
  // there. The voltage ids run up to kCurrentMenuFirst and the current ids follow for kMenuRows
  // entries, so the two blocks must stay in that order.
  if (lParam == 0 && id >= kVoltageMenuFirst && id < kCurrentMenuFirst + kMenuRows) {
    if (id < kCurrentMenuFirst) {
      // The id gives a position in the row list, not the range itself: kVoltageMenuFirst + 2 picks
      // VoltageRows[2], and the row number held in that entry is what gets sent.
      const std::size_t k = static_cast<std::size_t>(id - kVoltageMenuFirst);
      // A command past the rows (the list changed under the menu) changes
      // nothing.
      if (k < record_.VoltageRows.size()) ChangeVoltageRange(1, record_.VoltageRows[k].row);
    } else {
      const std::size_t k = static_cast<std::size_t>(id - kCurrentMenuFirst);
      const std::vector<RangeEntry>& rows = CurrentRowsOfElement();
      if (k < rows.size()) ChangeCurrentRange(4, rows[k].row);
    }
    return true;
  }
  return CSettingBase::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

void CSettingRange::InitControls() {
  // Follows the order of frameIds in DoDataExchange: entries 0 and 1 are the outlines, 2 and 3 the
  // title bands, which alone are bold.
  for (int i = 0; i < 4; ++i) {
    frames_[i].style = i < 2 ? 2 : 3;
    frames_[i].frameColor = kBandColor;
    frames_[i].bold = i >= 2;
  }
  for (int i = 0; i < 10; ++i)
    if (buttons_[i].GetSafeHwnd()) buttons_[i].SetIconId(rangepanel::kButtonIcons[i]);
  // Builds a digital window in the place of a static from the template. The glyphs and kind are
  // set before Create, so the window has them from its first paint.
  auto makeReadout = [this](CDigitalWindow& w, int placeholder, int kind, bool current) {
    // An existing readout is kept, so running InitControls again creates no second window under
    // the same id.
    if (w.GetSafeHwnd()) return;
    fw::Wnd* ph = GetDlgItem(placeholder);
    if (!ph) return;
    fw::RECT rect;
    ph->GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
    // client coordinates; without the conversion the readout would be off by the panel's position
    // on the screen.
    ScreenToClient(&rect);
    ph->ShowWindow(fw::SW_HIDE);
    w.kind = kind;
    rangepanel::SetGlyphs(w, current);
    w.Create(fw::WS_VISIBLE, rect, this, static_cast<fw::UINT>(placeholder));
  };
  makeReadout(voltageReadout_, kVoltageReadout, 2, false);
  makeReadout(currentReadout_, kCurrentReadout, 4, true);
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  const int kind = model ? rangepanel::KindOf(target) : 0;
  // With no instrument at the target this is false, as are config and modes below, so the external
  // sensor box is disabled and the Config buttons and mode lists are hidden.
  optionEX_ = model && model->IsOptionEX();
  if (fw::Wnd* w = GetDlgItem(kExtSensor)) w->EnableWindow(optionEX_);
  const bool config = model && rangepanel::HasConfig(kind);
  const bool modes = model && rangepanel::HasModes(kind);
  for (int id : {kVoltageConfig, kCurrentConfig})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(config ? fw::SW_SHOW : fw::SW_HIDE);
  for (int id : {kVoltageMode, kCurrentMode})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(modes ? fw::SW_SHOW : fw::SW_HIDE);
  _InitCurrentType();
}

// Derives the state of the ratio edit and preset list from the instrument and record_.Terminal, so
// it has to run after whatever loads or changes the record. The ratio can be edited only if the
// instrument has the EX option and the external input is on. Without a window or an instrument
// nothing changes.
void CSettingRange::UpdateSensorControls() {
  if (!GetSafeHwnd()) return;
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  if (!model) return;
  const int kind = rangepanel::KindOf(target);
  ratioEdit_.EnableWindow(model->IsOptionEX() && record_.Terminal != 0);
  const bool readOnlyPresets = rangepanel::RangesOf(kind).presetListReadOnly;
  presetCombo_.ShowWindow(readOnlyPresets ? fw::SW_SHOW : fw::SW_HIDE);
  presetCombo_.EnableWindow(!readOnlyPresets);
}

// Rebuilds the entries of the mode and preset lists. ResetContent drops the selection too, so
// callers follow up with ShowControlValues and UpdateData(false) to select the record's values
// again.
void CSettingRange::FillCombos() {
  if (!GetSafeHwnd()) return;
  auto fill = [](fw::ComboBox& combo, const QStringList& texts) {
    // Drawing is held back while the list is emptied and refilled, which avoids flicker; it must
    // be switched on again or the combo would stop repainting.
    combo.SetRedraw(false);
    combo.ResetContent();
    for (const QString& t : texts) combo.AddString(t);
    combo.SetRedraw(true);
  };
  const int kind = rangepanel::KindOf(panelkit::CurrentTarget().equipment);
  fill(voltageModeCombo_, rangerows::ModeNames(kind));
  fill(currentModeCombo_, rangerows::ModeNames(kind));
  const RangeInstrumentView eq = ReadInstrument(panelkit::CurrentTarget().equipment);
  const ParamItem& presets = eq.hasSensorElement && IsCurrentSensorElement(eq, CurrentElementIndex)
                                 ? record_.ProbePreset
                                 : record_.SensorPreset;
  QStringList texts;
  // Added in choice order without gaps, because the combo index is used unchanged as the preset's
  // current choice: picking the third entry stores 2.
  for (int i = 0; i < presets.Count(); ++i) texts << presets.GetChoiceText(i);
  fill(presetCombo_, texts);
}

// Sets the member only; the edit shows the new text after the next UpdateData(false).
void CSettingRange::ShowRatioText() {
  RatioText = FormatSignificant(ratioDigits_, TargetRatioToDisplay(record_.CurrentSensorRatio.GetRealValue()));
}

// Copies the record into the members that DoDataExchange shows. The check boxes need no line here,
// being bound to the record itself. The screen changes only with the UpdateData(false) that
// follows.
void CSettingRange::ShowControlValues() {
  VoltageModeIndex = record_.VoltageMode;
  CurrentModeIndex = record_.CurrentMode;
  ShowRatioText();
  const RangeInstrumentView eq = ReadInstrument(panelkit::CurrentTarget().equipment);
  PresetIndex = eq.hasSensorElement && IsCurrentSensorElement(eq, panelkit::CurrentTarget().element - 1)
                    ? record_.ProbePreset.current
                    : record_.SensorPreset.current;
}

void CSettingRange::ShowReadouts() {
  // The window check lets this be called before InitControls has created the readouts.
  if (voltageReadout_.GetSafeHwnd()) voltageReadout_.SetDisplayText(record_.VoltageRangeLabel, 1, 0);
  if (currentReadout_.GetSafeHwnd())
    currentReadout_.SetDisplayText(record_.CurrentRangeLabel, 0, static_cast<fw::BYTE>(record_.CurrentRangeUnit));
}

bool CSettingRange::ApplyChange(int field, int element, const std::vector<int>& shown, bool sentOnly,
                                const std::function<void()>& again) {
  // The shared path of the control handlers: it writes one field of record_, which the caller must
  // have updated already, and reloads what depends on it. `shown` names further fields to refresh,
  // `again` is handed on to the write, and sentOnly leaves the judgement of the write's answer to
  // ApplyControlChange. On false the callers return at once, without carrying out their follow-up
  // steps.
  const int equipment = panelkit::CurrentTarget().equipment;
  // The refresh is the union of the sets: for the external sensor box it covers what Terminal
  // touches plus what CurrentRange touches, in a single reload.
  rangetree::RefreshSet refresh = rangetree::RefreshSetOf(field);
  for (int f : shown) refresh |= rangetree::RefreshSetOf(f);
  // The record is the element's: the other page's copy reloads the element
  // the controls show.
  const panelkit::SyncArgs sync{equipment, CurrentElementIndex + 1, field, 0, true};
  // Captures the locals by reference, so it may run only while ApplyChange is still active and
  // must not be kept for later.
  const auto write = [&] { return WriteAndReload(record_, equipment, element, field, false, true, refresh, again); };
  if (sentOnly) return panelkit::ApplyControlChange(this, kSettingRange, sync, write);
  // A write that sent nothing goes on as well; only a failure stops.
  return panelkit::ApplyControlChange(this, kSettingRange, sync, write, [](int answer) { return answer <= 0; });
}

void CSettingRange::ReloadDependentPanels() {
  // The synchronisation source, update rate and scaling panels are told to reload once
  // OnExtSensor's write has been accepted, so that they do not keep showing values from before the
  // change.
  panelkit::ReloadPlacedPanels(kSettingSyncSrc, panel::syncsrc::SyncSource, 1);
  panelkit::ReloadPlacedPanels(kSettingUpdateRate, panel::updaterate::SignalSelect, 1);
  panelkit::ReloadPlacedPanels(kSettingScaling, panel::scaling::ScalingOn, 1);
}

// ---------------------------------------------------------------------------
// Check boxes, lists, the ratio
// ---------------------------------------------------------------------------

void CSettingRange::OnVoltageAuto() {
  // Brings the new tick into record_.VoltageAuto; without it the write would send the old state.
  UpdateData(true);
  if (!ApplyChange(panel::range::VoltageAuto, panelkit::CurrentTarget().element, {}, true)) return;
  UpdateData(false);
  CheckAutoRangeAfterWrite();
}

// Works like OnVoltageAuto, except that the write goes to the element picked in the element type
// combo instead of the current target's element.
void CSettingRange::OnCurrentAuto() {
  UpdateData(true);
  if (!ApplyChange(panel::range::CurrentAuto, CurrentElementIndex + 1, {}, true)) return;
  UpdateData(false);
  CheckAutoRangeAfterWrite();
}

// Switches the current input between direct and external sensor. The change goes to the target's
// element, then `again` repeats it for the element on display, and the current range is refreshed
// along with the sensor state.
void CSettingRange::OnExtSensor() {
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  // The sensor state goes out once more to the element the controls show,
  // with its current range (a range step's code 8), before the one reload.
  const auto again = [this, target] {
    highlight_ = true;
    panelkit::LogEquipment(rangepanel::kClass, QStringLiteral("SetData"), target.equipment, CurrentElementIndex + 1);
    bool finished = false;
    WriteTargets(record_, target.equipment, CurrentElementIndex + 1, panel::range::Terminal, false, finished);
  };
  if (!ApplyChange(panel::range::Terminal, target.element, {panel::range::CurrentRange}, true, again)) return;
  // From here on the code relies on the reloaded record: the ratio edit follows Terminal, then the
  // current type is set up anew, and UpdateData(false) comes last so that it shows the final
  // state.
  UpdateSensorControls();
  _InitCurrentType();
  ReloadDependentPanels();
  UpdateData(false);
}

void CSettingRange::OnVoltageModeChange() {
  UpdateData(true);
  // The combo index is stored as the mode itself, so the order of rangerows::ModeNames has to
  // match the mode values of the instrument kind.
  record_.VoltageMode = VoltageModeIndex;
  const panelkit::Target target = panelkit::CurrentTarget();
  if (!ApplyChange(panel::range::VoltageMode, target.element, {}, false)) return;
  UpdateData(false);
}

void CSettingRange::OnCurrentModeChange() {
  UpdateData(true);
  record_.CurrentMode = CurrentModeIndex;
  const panelkit::Target target = panelkit::CurrentTarget();
  if (!ApplyChange(panel::range::CurrentMode, target.element, {}, false)) return;
  UpdateData(false);
}

// Stores the choice in one of two presets, depending on whether the element is a current-sensor
// element, and shows everything the reload brought back.
void CSettingRange::OnPresetChange() {
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  const RangeInstrumentView eq = ReadInstrument(target.equipment);
  // The same test as in ShowControlValues; if the two differed, the choice would be stored in one
  // preset and the selection read back from the other.
  const bool sensor = eq.hasSensorElement && IsCurrentSensorElement(eq, target.element - 1);
  (sensor ? record_.ProbePreset : record_.SensorPreset).current = PresetIndex;
  // The preset's reload shows the sensor state, the current range and the
  // ratio it sets.
  if (!ApplyChange(panel::range::Preset, target.element, {}, false)) return;
  ShowControlValues();
  UpdateSensorControls();
  UpdateData(false);
  // Module types are looked up by zero-based index, so element 3 asks for index 2. For type 2 the
  // scaling panel's CT ratio is reloaded as well.
  if (eq.model && eq.model->GetModuleType(target.element - 1) == 2)
    panelkit::ReloadPlacedPanels(kSettingScaling, panel::scaling::CTRatio, 1);
}

// Switches the panel to another element; nothing is written to the instrument from the controls
// here. Without a model it returns before the shared index changes.
void CSettingRange::OnElementTypeChange() {
  UpdateData(true);
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = rangepanel::ModelOrLog(target, QStringLiteral("OnCbnSelchangeComboEletype"));
  if (!model) return;
  SelectedElementType = elementTypeCombo_.GetCurSel();
  QStringList names;
  model->GetCurrentRangeText(names);
  const QString chosen = elementTypeCombo_.GetLBText(SelectedElementType);
  // The element is found by its text, not by its position in the combo. If the names were A, B, C
  // and the combo listed only B and C, choosing the first entry would give index 1, hence element
  // 2. An unknown text yields -1, which is raised to 0, and of two equal names the first wins.
  CurrentElementIndex = std::max(0, static_cast<int>(names.indexOf(chosen)));
  LoadData(record_, target, CurrentElementIndex + 1, 0, 0, false);
  ShowRatioText();
  ratioEdit_.EnableWindow(optionEX_ && record_.Terminal != 0);
  UpdateSensorControls();
  // The list has to be rebuilt for the new element, as it may take its choices from ProbePreset
  // where the previous one took them from SensorPreset. ShowControlValues then supplies the
  // matching indexes.
  FillCombos();
  ShowControlValues();
  panelkit::SyncSettingDialog(this, kSettingRange, target, 0, false);
  UpdateData(false);
}

// Checks, converts and writes the ratio when the edit loses the focus. A refused entry never
// reaches record_; an accepted one is written and then shown as the reloaded record has it.
void CSettingRange::OnRatioKillFocus() {
  // Taken first, because UpdateData(true) overwrites RatioText with what was typed and the check
  // wants both.
  const QString previous = RatioText;
  UpdateData(true);
  pending_.Clear();
  // A blank entry is passed to the check as an empty string; formatting it would have turned it
  // into a number.
  const QString typed =
      RatioText.trimmed().isEmpty() ? QString() : FormatSignificant(ratioDigits_, panelkit::TreeTextNumber(RatioText));
  const int answer = CheckSensorRatioInput(panel::range::CurrentSensorRatio, typed, previous);
  if (answer == panelkit::kCheckRefused) {
    pending_.Set();
    // record_ still holds the last accepted ratio, so this puts that back into the edit. The text
    // is then selected and focused for a new attempt, and the pending mark set above reports the
    // edit as unfinished.
    ShowRatioText();
    UpdateData(false);
    ratioEdit_.SetSel(0, -1);
    ratioEdit_.SetFocus();
    return;
  }
  // The stored value carries only the digits shown.
  const double stored =
      panelkit::TreeTextNumber(FormatSignificant(ratioDigits_, TargetRatioToStored(panelkit::TreeTextNumber(typed))));
  record_.CurrentSensorRatio.SetRealValue(stored);
  const panelkit::Target target = panelkit::CurrentTarget();
  // Preset is refreshed together with the ratio, so the preset selection shown below comes from
  // the reloaded record and not from the time before the edit.
  if (!ApplyChange(panel::range::CurrentSensorRatio, target.element, {panel::range::Preset}, false)) return;
  ShowControlValues();
  UpdateSensorControls();
  ShowRatioText();
  UpdateData(false);
}

// ---------------------------------------------------------------------------
// Range configuration
// ---------------------------------------------------------------------------

bool CSettingRange::ApplyConfigStep(int field, int element, const std::vector<int>& shown) {
  // Writes what record_ holds for this field, so RunConfigDialog copies each group of settings
  // from the result before calling it.
  return ApplyChange(field, element, shown, false);
}

// Asks for the configuration and applies it step by step: crest factor and expand mode, the range
// lists, the range link, then the voltage settings. Cancel changes nothing. A step that fails ends
// the chain, but the steps before it have already been written and are not taken back.
void CSettingRange::RunConfigDialog(int modeFlags, int element) {
  // Kept apart from record_, because every step ends in a reload of record_; the settings still to
  // be applied would be lost if they were stored there up front.
  RangeParam result;
  bool ok = false;
  if (s_configRunner) {
    ok = s_configRunner(*this, modeFlags, result);
  } else {
    CRangeConfigurationEx dialog(modeFlags, 0, this);
    ok = dialog.DoModal() == fw::IDOK;
    if (ok) result = dialog.Record();
  }
  if (!ok) return;
  fw::WaitCursor wait;
  UpdateData(true);
  const int target = panelkit::CurrentTarget().equipment;
  const bool voltage = (modeFlags & 2) != 0;
  // Written only when one of the two differs, which spares the instrument the write and the other
  // range panels the reload when neither was touched.
  if (result.CrestFactor.current != record_.CrestFactor.current || result.ExpandMode != record_.ExpandMode) {
    record_.CrestFactor = result.CrestFactor;
    record_.ExpandMode = result.ExpandMode;
    if (!ApplyConfigStep(15, element, {})) return;
    UpdateData(false);
    panelkit::ForEachPlacedPanel(kSettingRange,
                                 [&](CSettingBase& p) { p.SyncReLoadData(target, element, {kSettingRange}, 1, 0); });
  }
  auto voltageStep = [&]() {
    record_.VoltageJump = result.VoltageJump;
    record_.VoltageEnable = result.VoltageEnable;
    if (!ApplyConfigStep(10, element, {7})) return false;
    UpdateData(false);
    return true;
  };
  if (voltage) {
    if (!voltageStep()) return;
  } else {
    record_.ExSensorJump = result.ExSensorJump;
    record_.ExSensorEnable = result.ExSensorEnable;
    if (!ApplyConfigStep(9, element, {})) return;
    // The direct current list is taken over only if it was offered: with flags 8 the record's jump
    // and enabled ranges stay as they are, with 12 they are written after the external ones.
    if (modeFlags & 4) {
      record_.CurrentJump = result.CurrentJump;
      record_.CurrentEnable = result.CurrentEnable;
      if (!ApplyConfigStep(8, element, {4})) return;
      UpdateData(false);
    }
  }
  // The comparison uses the record as the steps above have left it, so the link is written only if
  // it still differs from the choice.
  if (result.RangeLinkage.current != record_.RangeLinkage.current) {
    record_.RangeLinkage = result.RangeLinkage;
    if (!ApplyConfigStep(16, element, {})) return;
  }
  voltageStep();
}

void CSettingRange::OnVoltageConfig() { RunConfigDialog(2, panelkit::CurrentTarget().element); }

void CSettingRange::OnCurrentConfig() {
  const int target = panelkit::CurrentTarget().equipment;
  const RangeInstrumentView eq = ReadInstrument(target);
  // With the EX option an ordinary element gets 8 | 4 = 12, both lists; without the option it gets
  // 4. A current-sensor element on its external input gets 8 if the option is there.
  int flags = optionEX_ ? 8 : 0;
  // A current-sensor element measuring through its external input offers
  // only the external-sensor list.
  if (!(IsCurrentSensorElement(eq, CurrentElementIndex) && record_.Terminal == 1)) flags |= 4;
  // The lists belong to the element chosen in the element type combo, whereas the voltage
  // configuration goes to the current target's element.
  RunConfigDialog(flags, CurrentElementIndex + 1);
}

void RegisterSettingRange() {
  // Both dialog templates must be registered before a panel or its configuration dialog is opened,
  // since the classes refer to them by id alone. The factory builds a new panel at each call and
  // hands its ownership to the caller.
  fw::RegisterDialogTemplate(rangepanel::kRange401);
  RegisterRangeConfiguration();
  RegisterPanelFactory(kSettingRange, [] { return std::make_unique<CSettingRange>(); });
}
