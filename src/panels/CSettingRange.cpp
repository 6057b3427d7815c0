/*
 * Drives a dialog panel and its branch of the parameter tree, where an operator views and changes
 * the voltage and current ranges of the connected instruments. Reading runs from a CEquipment into
 * a RangeParam through GetRangeData; FillLists then turns enabled-range tokens into bit masks, and
 * CellText and CellStyle render the cells. Writing starts either in a control handler, which
 * changes record_, or in ApplyTreeEdit, which changes a scratch record; both end in SetData, after
 * which the values are read back. CurrentElementIndex is shared by all panels, and lists_ holds
 * the rows and masks of the latest load, so a load must precede steps, menus and list edits.
 */
#include "panels/CSettingRange.h"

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
#include "instrument/EquipmentEntry.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "models/common/NumericText.h"
#include "panels/CRangeConfigurationEx.h"
#include "panels/SettingDialogTable.h"
#include "panels/SettingKey.h"

namespace {

using fw::CtlKind;
using P = CSettingRange;
using rangetree::Block;
using rangetree::RefreshSet;

const QString kClass = QStringLiteral("CSettingRange");
// These two characters are the whole text of a tick cell. CellText writes them and SetItemFromText
// compares the edited text with them, so both directions depend on the same pair.
const QChar kTicked(0x11);
const QChar kUnticked(0x12);
// Shown where an element has no value for a row. CellStyle recognises such a cell by comparing its
// text with this constant, and greys it.
const QString kNone = QStringLiteral("---");
// Index into AppState's LockTable; _UpdateAutoRange holds this lock while it runs.
constexpr int kAutoRangeLock = 3;
// Id of the timer that StartLoadData arms. WindowProc stops it at its first tick, so it acts as a
// one-shot delay.
constexpr int kAutoTimer = 9;

bool IsQX410(int kind) { return CEquipment::IsKindQX410Family(kind); }
bool IsQX600(int kind) { return kind == 6 || kind == 13; }
bool IsQX7300(int kind) { return kind == 7 || kind == 14 || kind == 18; }
bool IsQX8500(int kind) { return kind == 8 || kind == 15; }
bool IsQX9600(int kind) { return kind == 17; }
// Families whose ranges can be enabled one by one and have a jump setting. For the others
// FillLists does nothing and LoadTreeItems leaves out the tree items from 17 up.
bool HasConfig(int kind) { return IsQX7300(kind) || IsQX9600(kind) || IsQX410(kind); }
// Families with a measuring mode for voltage and current; elsewhere ModeNames is empty, the mode
// lists are hidden and tree items 11 and 12 do not exist.
bool HasModes(int kind) { return IsQX8500(kind) || IsQX410(kind); }
// Models whose current ranges depend on the element's module.
bool ElementListInLoad(int kind) {
  return IsQX600(kind) || IsQX7300(kind) || IsQX8500(kind) || IsQX9600(kind);
}
// The copy steps' choice: the QX600E takes the plain list.
bool ElementListInCopy(int kind) { return kind == 6 || IsQX7300(kind) || IsQX8500(kind) || IsQX9600(kind); }
// The value column of a model: the common column on the QX410 family.
bool IsValueColumn(int kind, int element) { return IsQX410(kind) ? element == 0 : element >= 1; }

// A missing configuration or entry gives 0, which is in none of the number lists above, so such an
// instrument is not taken for one of those models.
int KindOf(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry)) return 0;
  return entry.EqID;
}

void LogMissing(const QString& method) {
  WriteAppLog(QString(), kClass, method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
}

CEquipment* ModelOrLog(int index, const QString& method) { return panelkit::EquipmentOrLog(index, kClass, method); }

// The position wraps at 32, so 33 would test bit 1; a list has to stay within 32 rows for each row
// to own a bit. A negative position, as PositionOf returns for a missing row, reads as not set.
bool Bit(int mask, int n) { return n >= 0 && ((static_cast<unsigned>(mask) >> (n % 32)) & 1u); }
// Unlike Bit this has no test for a negative position, so callers check the index first. The work
// is done on unsigned values because bit 31 cannot be shifted into a signed int cleanly.
void SetBit(int& mask, int n, bool on) {
  const unsigned bit = 1u << (n % 32);
  mask = static_cast<int>(on ? (static_cast<unsigned>(mask) | bit) : (static_cast<unsigned>(mask) & ~bit));
}

// Bit n of a list's mask: the list's enabled tokens are empty (all ranges
// enabled) or one of them has row n's value.
int MaskOf(const std::vector<RangeEntry>& rows, const QStringList& enabled) {
  // With three rows and one token equal to the second row's command the result is 2; with no
  // tokens at all it is 7. A token that matches no row leaves no trace in the mask.
  int mask = 0;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    bool on = enabled.isEmpty();
    for (const QString& token : enabled)
      if (!on && CompareNumericText(token, rows[n].command) == 0) on = true;
    if (on) SetBit(mask, static_cast<int>(n), true);
  }
  return mask;
}

// The way back from MaskOf, with one asymmetry: a mask of 0 yields an empty list, and an empty
// list is read as every range enabled. GetControlEditMode therefore refuses to untick the last
// enabled range.
QStringList TokensOf(const std::vector<RangeEntry>& rows, int mask) {
  QStringList tokens;
  for (std::size_t n = 0; n < rows.size(); ++n)
    if (Bit(mask, static_cast<int>(n))) tokens << rows[n].command;
  return tokens;
}

// A row's id is its row member, which need not equal its place in the vector. Settings such as
// VoltageRange hold the id, while masks count places. The returned pointer is good until the
// vector changes.
const RangeEntry* RowById(const std::vector<RangeEntry>& rows, int row) {
  for (const RangeEntry& r : rows)
    if (r.row == row) return &r;
  return nullptr;
}
// Converts a row id into the place that serves as its bit number in a mask; -1 when the list has
// no such row.
int PositionOf(const std::vector<RangeEntry>& rows, int row) {
  for (std::size_t n = 0; n < rows.size(); ++n)
    if (rows[n].row == row) return static_cast<int>(n);
  return -1;
}
QString LabelOf(const std::vector<RangeEntry>& rows, int row) {
  const RangeEntry* r = RowById(rows, row);
  return r ? r->label : QString();
}
// A jump of -1 means off. An id that is not in the list gives an empty text, not OFF.
QString JumpText(const std::vector<RangeEntry>& rows, int jump) {
  return jump == -1 ? QStringLiteral("OFF") : LabelOf(rows, jump);
}
// Returns -1 when no row carries the label. The jump settings use the same -1 for off, so the text
// OFF turns into the stored value without a case of its own.
int RowByLabel(const std::vector<RangeEntry>& rows, const QString& label) {
  for (const RangeEntry& r : rows)
    if (r.label == label) return r.row;
  return -1;
}
QString OnOff(int value) { return value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF"); }
// Callers compute the index by subtracting item ids and do not check it; an index outside the list
// is answered with an empty text.
QString NameAt(const QStringList& names, int index) {
  return index >= 0 && index < names.size() ? names[index] : QString();
}
// An item of kind 0 holds no value, so its cell gets the dashes instead of a choice text.
QString CurrentChoice(const ParamItem& item) { return item.kind == 0 ? kNone : item.CurrentText(); }

// The crest factor as the tree writes it: "6A" when the 6A setting is on.
QString CrestText(const RangeParam& r) {
  // The flag is tested before the index because SetCrest stores index 1 for both 6 and 6A; judged
  // by the index alone, 6A would read as 6.
  if (r.ExpandMode) return QStringLiteral("6A");
  static const char* texts[] = {"3", "6", "6A"};
  return r.CrestFactor.current >= 0 && r.CrestFactor.current < 3 ? QString::fromLatin1(texts[r.CrestFactor.current])
                                                                 : QString();
}
void SetCrest(RangeParam& r, const QString& text) {
  if (text == QLatin1String("6")) {
    r.CrestFactor.current = 1;
    r.ExpandMode = 0;
  } else if (text == QLatin1String("6A")) {
    // 6A is kept as the index of 6 plus the flag, so both members have to be written together and
    // compared together.
    r.CrestFactor.current = 1;
    r.ExpandMode = 1;
  } else {
    // Every other text ends here, so 3 and an unknown text alike select index 0 with the flag off.
    r.CrestFactor.current = 0;
    r.ExpandMode = 0;
  }
}

// Sensor names: groups 2 to 5 of the current names, each reversed, joined
// by "/" position by position.
QStringList SensorLabels(const RangeInstrumentView& eq, int cf) {
  QStringList labels;
  // Without group 2 there is nothing to build on: it supplies the first part of every label.
  if (eq.currentNames.size() < 3) return labels;
  auto reversed = [&](int group) {
    QStringList out;
    if (group < eq.currentNames.size() && cf < eq.currentNames[group].size())
      for (auto it = eq.currentNames[group][cf].crbegin(); it != eq.currentNames[group][cf].crend(); ++it) out << *it;
    return out;
  };
  // Group 2 fixes the number of labels, and a shorter group simply adds nothing to the later ones.
  // With a, b in group 2 and c alone in group 3 the labels are b/c and a.
  const QStringList first = reversed(2);
  QList<QStringList> others = {reversed(3), reversed(4), reversed(5)};
  for (int i = 0; i < first.size(); ++i) {
    QString label = first[i];
    for (const QStringList& o : others)
      if (i < o.size()) label += QLatin1Char('/') + o[i];
    labels << label;
  }
  return labels;
}

// Both counters answer 0 when the table has no entry for the crest index or group. LoadTreeItems
// turns such a 0 into a block without range rows.
int CountNames(const QList<QStringList>& table, int cf) { return cf < table.size() ? table[cf].size() : 0; }
int CountCurrentNames(const QList<QList<QStringList>>& table, int group, int cf) {
  return group < table.size() && cf < table[group].size() ? table[group][cf].size() : 0;
}

// The readouts' glyphs: digits 177 to 186 and the point 193; the current
// readout's bars 33331/33332; units on the marks.
void SetGlyphs(CDigitalWindow& w, bool current) {
  // The digit is added to the first bitmap number, so the character 5 gets 182.
  for (int d = 0; d <= 9; ++d) w.glyphBitmaps['0' + d] = static_cast<fw::UINT>(177 + d);
  w.glyphBitmaps['.'] = 193;
  if (current) {
    w.glyphBitmaps['~'] = 33331;
    w.glyphBitmaps['_'] = 33332;
    // ShowReadouts hands over the record's unit code for the current. Codes 7 and 8 share one
    // bitmap.
    w.mark2Bitmaps = {{1, 187}, {2, 188}, {3, 190}, {4, 192}, {5, 189}, {6, 191}, {7, 33333}, {8, 33333}};
  } else {
    w.mark1Bitmaps = {{1, 195}};
  }
}

// Layout of the panel. The two readout entries are placeholders: InitControls takes their
// rectangle and id for a digital window and hides them. The check boxes have no text of their own;
// their captions are separate statics so that OnCtlColor can colour them. Which of the mode, type
// and preset lists appear is decided at run time by the model.
const fw::DlgTemplate kRange401{
    P::kTemplateId,
    fw::WS_CHILD,
    200,
    226,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Range", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 194, 216},
        {P::kVoltageFrame, CtlKind::GroupBox, 0, nullptr, 8, 20, 184, 72},
        {P::kVoltageBand, CtlKind::GroupBox, 0, "Voltage", 8, 20, 184, 12},
        {P::kVoltageTop, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 12, 38, 16, 14},
        {P::kVoltageUp, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 30, 38, 16, 14},
        {P::kVoltageReadout, CtlKind::Static, 0, nullptr, 50, 35, 62, 20},
        {P::kVoltageDown, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 116, 38, 16, 14},
        {P::kVoltageBottom, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 134, 38, 16, 14},
        {P::kVoltageMenu, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 156, 38, 16, 14},
        {P::kVoltageAuto, CtlKind::CheckBox, fw::WS_TABSTOP, nullptr, 12, 60, 10, 10},
        {P::kVoltageAutoLabel, CtlKind::Static, 0, "Auto Range", 24, 61, 60, 8},
        {P::kVoltageConfig, CtlKind::PushButton, fw::WS_TABSTOP, "Config", 140, 58, 44, 14},
        {P::kVoltageMode, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr, 12, 75,
         90, 60},
        {P::kCurrentFrame, CtlKind::GroupBox, 0, nullptr, 8, 96, 184, 124},
        {P::kCurrentBand, CtlKind::GroupBox, 0, "Current", 8, 96, 184, 12},
        {P::kCurrentTop, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 12, 114, 16, 14},
        {P::kCurrentUp, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 30, 114, 16, 14},
        {P::kCurrentReadout, CtlKind::Static, 0, nullptr, 50, 111, 62, 20},
        {P::kCurrentDown, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 116, 114, 16, 14},
        {P::kCurrentBottom, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 134, 114, 16, 14},
        {P::kCurrentMenu, CtlKind::PushButton, fw::WS_TABSTOP, nullptr, 156, 114, 16, 14},
        {P::kCurrentAuto, CtlKind::CheckBox, fw::WS_TABSTOP, nullptr, 12, 136, 10, 10},
        {P::kCurrentAutoLabel, CtlKind::Static, 0, "Auto Range", 24, 137, 60, 8},
        {P::kCurrentConfig, CtlKind::PushButton, fw::WS_TABSTOP, "Config", 140, 134, 44, 14},
        {P::kExtSensor, CtlKind::CheckBox, fw::WS_TABSTOP, nullptr, 12, 150, 10, 10},
        {P::kExtSensorLabel, CtlKind::Static, 0, "Ext Sensor", 24, 151, 60, 8},
        {P::kCurrentMode, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr, 12, 164,
         90, 60},
        {P::kElementType, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr, 108,
         164, 76, 60},
        {P::kRatioLabel, CtlKind::Static, 0, "Sensor Ratio(mV/A)", 12, 183, 92, 8},
        {P::kRatioEdit, CtlKind::Edit, fw::WS_TABSTOP, nullptr, 108, 181, 76, 12},
        {P::kPresetCombo, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr, 12, 200,
         172, 60},
    }};

// Captions that follow the language setting, each row naming the control and its text in group 3.
// Both Config buttons share text 261 and both auto range labels share 262.
const std::vector<PanelCaptionRow> kCaptions = {
    {kPanelTitleStripId, 3, 256}, {P::kVoltageBand, 3, 257},     {P::kCurrentBand, 3, 258},
    {P::kVoltageConfig, 3, 261},  {P::kCurrentConfig, 3, 261},   {P::kVoltageAutoLabel, 3, 262},
    {P::kCurrentAutoLabel, 3, 262}, {P::kExtSensorLabel, 3, 263}, {P::kRatioLabel, 3, 135},
};

// This table and the icon table below run in parallel with buttons_: entry 6 is the current's up
// button in all three. A change of order or number here has to be made there too, and in the loops
// that count to ten.
const int kButtonIds[10] = {P::kVoltageTop,  P::kVoltageUp,   P::kVoltageDown, P::kVoltageBottom, P::kVoltageMenu,
                            P::kCurrentTop, P::kCurrentUp,    P::kCurrentDown, P::kCurrentBottom, P::kCurrentMenu};
const int kButtonIcons[10] = {175, 174, 172, 173, 176, 175, 174, 172, 173, 176};

}  // namespace

// Zero-based element whose values the controls show, while the instrument calls count elements
// from 1, hence the many additions of 1. It is static, so all range panels show the same element.
int CSettingRange::CurrentElementIndex = 0;
// Selection in the element type list, kept between panels so that _InitCurrentType can restore it.
int CSettingRange::SelectedElementType = 0;
panelkit::InstanceSlots<CSettingRange> CSettingRange::s_instances;
// When set, it runs in place of the modal configuration dialog in RunConfigDialog and has to fill
// the result record itself.
CSettingRange::ConfigRunner CSettingRange::s_configRunner;
// True from a start of the auto range watch until _CheckAutoRange stops it; SetData asks for a
// refresh only while it is true.
bool CSettingRange::s_user0Registered = false;
// Says for each tree item whether the target's model has that row. LoadTreeItems fills it, and
// until then RowExists answers false, so no cell is written.
std::map<int, bool> CSettingRange::s_rowExists;

// An empty runner brings the modal dialog back.
void CSettingRange::SetConfigRunner(ConfigRunner runner) { s_configRunner = std::move(runner); }

// Ties each control to its handler. Clicks and list selections act at once.
CSettingRange::CSettingRange(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingRange;
  MapCommand(kVoltageTop, fw::BN_CLICKED, &P::OnVoltageTop);
  MapCommand(kVoltageUp, fw::BN_CLICKED, &P::OnVoltageUp);
  MapCommand(kVoltageDown, fw::BN_CLICKED, &P::OnVoltageDown);
  MapCommand(kVoltageBottom, fw::BN_CLICKED, &P::OnVoltageBottom);
  MapCommand(kCurrentTop, fw::BN_CLICKED, &P::OnCurrentTop);
  MapCommand(kCurrentUp, fw::BN_CLICKED, &P::OnCurrentUp);
  MapCommand(kCurrentDown, fw::BN_CLICKED, &P::OnCurrentDown);
  MapCommand(kCurrentBottom, fw::BN_CLICKED, &P::OnCurrentBottom);
  MapCommand(kVoltageMenu, fw::BN_CLICKED, &P::OnVoltageMenu);
  MapCommand(kCurrentMenu, fw::BN_CLICKED, &P::OnCurrentMenu);
  MapCommand(kVoltageAuto, fw::BN_CLICKED, &P::OnVoltageAuto);
  MapCommand(kCurrentAuto, fw::BN_CLICKED, &P::OnCurrentAuto);
  MapCommand(kExtSensor, fw::BN_CLICKED, &P::OnExtSensor);
  MapCommand(kVoltageConfig, fw::BN_CLICKED, &P::OnVoltageConfig);
  MapCommand(kCurrentConfig, fw::BN_CLICKED, &P::OnCurrentConfig);
  MapCommand(kVoltageMode, fw::CBN_SELCHANGE, &P::OnVoltageModeChange);
  MapCommand(kCurrentMode, fw::CBN_SELCHANGE, &P::OnCurrentModeChange);
  MapCommand(kPresetCombo, fw::CBN_SELCHANGE, &P::OnPresetChange);
  MapCommand(kElementType, fw::CBN_SELCHANGE, &P::OnElementTypeChange);
  // The ratio is taken when the edit loses the focus, so the limit check does not run on a
  // half-typed number.
  MapCommand(kRatioEdit, fw::EN_KILLFOCUS, &P::OnRatioKillFocus);
}

CSettingRange::~CSettingRange() = default;

CSettingBase::NotifyCallback CSettingRange::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// UpdateData(true) runs this from the controls to the members and UpdateData(false) runs it the
// other way. A handler therefore fetches first, changes the members, and shows them last; the
// reverse order would lose either the input or the new values.
void CSettingRange::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  const int frameIds[4] = {kVoltageFrame, kCurrentFrame, kVoltageBand, kCurrentBand};
  for (int i = 0; i < 4; ++i) fw::DDX_Control(pDX, frameIds[i], frames_[i]);
  for (int i = 0; i < 10; ++i) fw::DDX_Control(pDX, kButtonIds[i], buttons_[i]);
  fw::DDX_Control(pDX, kRatioEdit, ratioEdit_);
  fw::DDX_Control(pDX, kPresetCombo, presetCombo_);
  fw::DDX_Control(pDX, kVoltageMode, voltageModeCombo_);
  fw::DDX_Control(pDX, kCurrentMode, currentModeCombo_);
  fw::DDX_Control(pDX, kElementType, elementTypeCombo_);
  // The three check boxes are bound straight to record_, so fetching the controls overwrites these
  // flags in it. After record_ has been loaded, the controls have to be refreshed before they are
  // fetched again, or the old ticks return.
  fw::DDX_Check(pDX, kVoltageAuto, record_.VoltageAuto);
  fw::DDX_Check(pDX, kExtSensor, record_.Terminal);
  fw::DDX_Check(pDX, kCurrentAuto, record_.CurrentAuto);
  // The list selections go into separate members, not into record_; the handlers copy them over
  // themselves.
  fw::DDX_CBIndex(pDX, kVoltageMode, VoltageModeIndex);
  fw::DDX_CBIndex(pDX, kCurrentMode, CurrentModeIndex);
  fw::DDX_Text(pDX, kRatioEdit, RatioText);
  fw::DDX_CBIndex(pDX, kPresetCombo, PresetIndex);
}

// The order matters. InitControls creates the readouts and sets CurrentElementIndex, both of which
// LoadData uses, and FillCombos must have filled the lists before the final UpdateData can select
// an entry in them.
bool CSettingRange::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  UpdateCaptions();
  InitControls();
  record_.Mask = -1;
  const int target = panelkit::CurrentTarget().equipment;
  // The QX410 family shows and stores the ratio with four significant digits; other models keep
  // the member's initial setting.
  if (panelkit::EquipmentAt(target) && IsQX410(KindOf(target))) ratioDigits_ = 4;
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
  static constexpr int kOnBand[] = {kVoltageTop,   kVoltageUp,      kVoltageDown,      kVoltageBottom,
                                    kVoltageMenu,  kCurrentTop,     kCurrentUp,        kCurrentDown,
                                    kCurrentBottom, kCurrentMenu,   kVoltageAuto,      kExtSensor,
                                    kCurrentAuto,  kVoltageAutoLabel, kExtSensorLabel, kCurrentAutoLabel,
                                    kVoltageConfig, kCurrentConfig};
  // A missing control counts as id 0, which is not in the table, so it keeps the default colours.
  const int id = control ? control->GetDlgCtrlID() : 0;
  if (std::find(std::begin(kOnBand), std::end(kOnBand), id) == std::end(kOnBand)) return false;
  colors->SetBack(kBandColor);
  if (id == kVoltageAutoLabel || id == kExtSensorLabel || id == kCurrentAutoLabel)
    colors->SetText(fw::RGB(255, 255, 255));
  return true;
}

// One pending state serves the whole panel, so the arguments are ignored. It is set while a
// refused sensor ratio waits to be corrected.
bool CSettingRange::IsEditPending(int, int, int, int) { return pending_.IsSet(); }
bool CSettingRange::QueryLeave() { return pending_.QueryLeave(); }

// Handles three messages itself and leaves the rest to the base class.
fw::LRESULT CSettingRange::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RANGE_UPDATED) {
    // The message is answered with 1 even when neither of the two low bits is set and nothing is
    // updated.
    if (lParam & 3) _UpdateAutoRange();
    return 1;
  }
  if (message == fw::WM_RELOAD_SETTINGS) {
    // A nonzero lParam only decides anew whether the auto range watch is needed; zero reads the
    // instruments again and fills the tree.
    if (lParam != 0)
      _CheckAutoRange();
    else
      LoadTreeItems(2);
    return 1;
  }
  if (message == fw::WM_TIMER && wParam == kAutoTimer) {
    // Stopped before the work begins, so the update runs once and no further tick arrives during
    // the slow instrument reads.
    KillTimer(kAutoTimer);
    UpdateAutoRangeItems();
    return 0;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

bool CSettingRange::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = static_cast<int>(wParam & 0xFFFF);
  // An lParam of 0 marks a menu command. The test spans both menus in one interval, which relies
  // on the current menu's ids lying above the voltage menu's.
  if (lParam == 0 && id >= kVoltageMenuFirst && id < kCurrentMenuFirst + kMenuRows) {
    if (id < kCurrentMenuFirst) {
      // The id counts the place in the full row list, not in the menu, because ShowRangeMenu
      // leaves out disabled ranges but keeps their numbers. Code 1 passes the picked row on
      // without a step.
      const std::size_t k = static_cast<std::size_t>(id - kVoltageMenuFirst);
      // A command past the rows (the list changed under the menu) changes
      // nothing.
      if (k < record_.VoltageRows.size()) ChangeVoltageRange(1, record_.VoltageRows[k].row);
    } else {
      // Code 4 is not one of the step codes, so ChangeCurrentRange takes the picked row as it
      // stands.
      const std::size_t k = static_cast<std::size_t>(id - kCurrentMenuFirst);
      const std::vector<RangeEntry>& rows = CurrentRowsOfElement();
      if (k < rows.size()) ChangeCurrentRange(4, rows[k].row);
    }
    return true;
  }
  return CSettingBase::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Reading one element
// ---------------------------------------------------------------------------

void CSettingRange::GetRangeData(RangeParam& record, CEquipment& model, int kind, int element) {
  // The parameters come first because Terminal decides below which current list is fetched.
  // Record.Mask must be set by the caller; when it does not ask for field 3, the Terminal already
  // in the record is used.
  model.GetRangeParam(&record, element, 0, 0);
  // The lists are emptied first, so that no row of an earlier read stays behind when the model
  // supplies none.
  record.VoltageRows.clear();
  record.VoltageIndexes.clear();
  model.GetVoltageRangeList(record.VoltageRows, record.VoltageIndexes);
  // The current lists are kept per element, and this access creates the entry when it is missing,
  // so a later lookup finds at least an empty list.
  std::vector<RangeEntry>& rows = record.CurrentRows[element];
  std::vector<int>& indexes = record.CurrentIndexes[element];
  rows.clear();
  indexes.clear();
  if (ElementListInLoad(kind)) {
    // The model counts elements from 0 here. The common column, element 0, has no module and keeps
    // an empty list.
    if (element >= 1) model.GetElementCurrentRangeList(element - 1, rows, indexes, record.Terminal != 0);
  } else {
    model.GetCurrentRangeList(rows, indexes, record.Terminal != 0);
  }
}

// Rebuilds the three row lists of a view and their masks. The masks come from the tokens in
// view.record, so the record must have been read before. On a model without range configuration
// the view is left as it was.
void CSettingRange::FillLists(RangeElementView& view, CEquipment& model, int kind, int element) {
  if (!HasConfig(kind)) return;
  std::vector<int> indexes;
  view.voltageRows.clear();
  view.directRows.clear();
  view.externalRows.clear();
  model.GetVoltageRangeList(view.voltageRows, indexes);
  indexes.clear();
  // Here both current lists belong to the element's module; in the other branch one pair of lists
  // serves the whole instrument.
  if (model.IsKindQX7300OrQX9600(kind)) {
    if (element >= 1) {
      model.GetElementCurrentRangeList(element - 1, view.directRows, indexes, false);
      // The index vector is only an output the calls demand; it is emptied between them and never
      // read.
      indexes.clear();
      model.GetElementCurrentRangeList(element - 1, view.externalRows, indexes, true);
    }
  } else {
    model.GetCurrentRangeList(view.directRows, indexes, false);
    indexes.clear();
    model.GetCurrentRangeList(view.externalRows, indexes, true);
  }
  // Bit n belongs to row n, so a mask is valid only together with the list it was made from, and
  // all three are renewed whenever the lists are.
  view.voltageMask = MaskOf(view.voltageRows, view.record.VoltageEnable);
  view.directMask = MaskOf(view.directRows, view.record.CurrentEnable);
  view.externalMask = MaskOf(view.externalRows, view.record.ExSensorEnable);
}

// Reads everything about one element into a view of its own, leaving record_ and lists_ alone.
// Column 0 is read on the QX410 family, where it holds the values of the lists, and on the QX9600,
// where it shows the crest factor and the range linkage.
RangeElementView CSettingRange::ReadElement(CEquipment& model, int kind, int element) {
  RangeElementView view;
  view.record.Mask = -1;
  // The common column of the element models holds nothing of its own.
  if (element == 0 && !IsQX410(kind) && !IsQX9600(kind)) return view;
  GetRangeData(view.record, model, kind, element);
  FillLists(view, model, kind, element);
  return view;
}

// Collects what all cells of one instrument have in common. Without an instrument the result has a
// null model and its other members unset, so callers test eq.model or rely on an index that is
// known to exist.
RangeInstrumentView CSettingRange::ReadInstrument(int index) {
  RangeInstrumentView eq;
  eq.index = index;
  eq.model = panelkit::EquipmentAt(index);
  if (!eq.model) return eq;
  eq.kind = KindOf(index);
  eq.optionEX = eq.model->IsOptionEX();
  // Selects the entry of the name tables: 0 for crest factor 3 and 1 for any other.
  eq.crestIndex = eq.model->GetCrestFactor() != 3 ? 1 : 0;
  eq.elementCount = eq.model->GetElementNum(false);
  eq.model->GetRangeTable(eq.voltageNames, eq.currentNames, eq.externalNames);
  // The search ends at the first such element, since one is enough to change how ratio and preset
  // are shown.
  for (int i = 0; i < eq.elementCount && !eq.hasSensorElement; ++i) eq.hasSensorElement = IsCurrentSensorElement(eq, i);
  return eq;
}

// Takes a zero-based element, whereas tree columns count from 1. Column 0 arrives here as -1 and
// is answered with false.
bool CSettingRange::IsCurrentSensorElement(const RangeInstrumentView& eq, int elementIndex) {
  return IsQX9600(eq.kind) && elementIndex >= 0 && eq.model &&
         eq.model->GetSensorIndex(elementIndex) == kSensorModuleCode;
}

// ---------------------------------------------------------------------------
// Cell texts
// ---------------------------------------------------------------------------

QStringList CSettingRange::ModeNames(int kind) {
  // The place of a name is the mode number in the record. SetItemFromText turns the text back into
  // a number by the same list, so reordering it would change what is written.
  if (IsQX8500(kind)) return {QStringLiteral("RMS"), QStringLiteral("MEAN"), QStringLiteral("DC"), QStringLiteral("RMEAN")};
  if (IsQX410(kind)) return {QStringLiteral("RMS"), QStringLiteral("VMEAN"), QStringLiteral("DC")};
  return {};
}

QString CSettingRange::ModeText(int kind, int index) { return NameAt(ModeNames(kind), index); }

// Renders one tree cell. False means the row has no cell here and nothing should be written; true
// with an empty text means a blank cell. With isLabel set, the text is the name of the row and not
// a value. Settings are handled one by one at the top, range rows by their block further down, and
// forBuild applies only while the tree is first filled.
bool CSettingRange::CellText(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                             bool forBuild, QString& text, bool& isLabel) {
  text.clear();
  isLabel = false;
  const RangeParam& r = view.record;
  const bool value = IsValueColumn(eq.kind, element);
  const int cf = eq.crestIndex;
  // Module codes are stored by column number, 16 at most; beyond that the code is 0, which matches
  // neither current block.
  const int typeWord = element >= 0 && element < 16 ? r.ModuleCode[static_cast<std::size_t>(element)] : 0;
  const int moduleType = element >= 1 && eq.model ? eq.model->GetModuleType(element - 1) : -1;
  switch (item) {
    case 2: if (value) text = OnOff(r.CurrentAuto); return true;
    case 3: if (value) text = OnOff(r.Terminal); return true;
    case 6: if (value) text = OnOff(r.VoltageAuto); return true;
    case 4: {
      if (!value) return true;
      // A list that was never loaded for this element leaves the cell blank.
      auto it = r.CurrentRows.find(element);
      if (it != r.CurrentRows.end()) text = LabelOf(it->second, r.CurrentRange);
      return true;
    }
    case 7: if (value) text = LabelOf(r.VoltageRows, r.VoltageRange); return true;
    case 11:
    case 12:
      if (!HasModes(eq.kind)) return false;
      if (value) text = ModeText(eq.kind, item == 11 ? r.CurrentMode : r.VoltageMode);
      return true;
    case 13:
    case 14: {
      if (element == 0) return true;
      // While the tree is built on an instrument without a current-sensor element, kinds 14, 17
      // and 18 show ratio and preset, except module type 2 on kind 17. So kind 7 gets dashes, as
      // does kind 17 with type 2, while kind 17 with type 0 goes on to the values below.
      if (forBuild && !eq.hasSensorElement && !((eq.kind == 14 || eq.kind == 18 || eq.kind == 17) &&
                                                !(IsQX9600(eq.kind) && moduleType == 2))) {
        text = kNone;
        return true;
      }
      if (item == 13) {
        double ratio = r.CurrentSensorRatio.GetRealValue();
        // Module type 2 shows its ratio a thousandfold: a stored 0.01 appears as 10. RatioToStored
        // undoes this when a value is typed.
        if (moduleType == 2) ratio *= 1000.0;
        text = FormatSignificant(10, ratio);
        return true;
      }
      // With a current-sensor element present, each element shows the preset of its own sort: such
      // an element its probe preset, the others their sensor preset.
      if (eq.hasSensorElement) {
        text = IsCurrentSensorElement(eq, element - 1) ? CurrentChoice(r.ProbePreset) : CurrentChoice(r.SensorPreset);
      } else if (IsQX9600(eq.kind) && moduleType == 2) {
        text = kNone;
      } else {
        text = CurrentChoice(r.SensorPreset);
      }
      return true;
    }
    // The crest factor and the linkage below it apply to the whole instrument, so they appear only
    // in the common column.
    case 15: if (IsQX9600(eq.kind) && element == 0) text = CrestText(r); return true;
    case 16: if (IsQX9600(eq.kind) && element == 0) text = r.RangeLinkage.CurrentText(); return true;
    default: break;
  }
  // These ids yield no cell; WriteCell skips them, and the first fill of the tree leaves their
  // columns empty.
  if (item == 1 || item == 5 || (item >= 8 && item <= 10) || item == 17 || item == 18 || item == 32 || item == 33 ||
      item == 47 || item == 59 || item == 70 || item <= 0 || item >= 80)
    return false;
  const Block block = rangetree::BlockOf(item);
  const bool jump = rangetree::IsJumpRow(item);
  // A column without values supplies the names of the range rows instead. For most models that is
  // column 0; the QX410 family has its values there, so its element columns give the names. Jump
  // rows are named by the language table and stay blank here.
  if (!value) {
    if (jump) return true;
    isLabel = true;
    switch (block) {
      // Names are counted downwards from the highest item of the block: item 30 takes name 0 and
      // item 28 takes name 2.
      case Block::Voltage: text = NameAt(cf < eq.voltageNames.size() ? eq.voltageNames[cf] : QStringList(), 30 - item); break;
      case Block::HighCurrent:
        text = eq.currentNames.size() > 0 && cf < eq.currentNames[0].size() ? NameAt(eq.currentNames[0][cf], 45 - item)
                                                                             : QString();
        break;
      case Block::FiveAmp:
        text = eq.currentNames.size() > 1 && cf < eq.currentNames[1].size() ? NameAt(eq.currentNames[1][cf], 57 - item)
                                                                             : QString();
        break;
      // Counted upwards, item 62 being label 0, because SensorLabels has already reversed the
      // names.
      case Block::Sensor: text = NameAt(SensorLabels(eq, cf), item - 62); break;
      case Block::External: text = NameAt(cf < eq.externalNames.size() ? eq.externalNames[cf] : QStringList(), 78 - item); break;
      case Block::None: break;
    }
    return true;
  }
  auto mark = [](int mask, int bit) { return QString(Bit(mask, bit) ? kTicked : kUnticked); };
  switch (block) {
    case Block::Voltage:
      // The bit number is the same difference that picked the name, so item 29 shows bit 1 and
      // bears name 1. Changing one without the other would tick the wrong range.
      text = jump ? JumpText(view.voltageRows, r.VoltageJump) : mark(view.voltageMask, 30 - item);
      return true;
    case Block::HighCurrent:
    case Block::FiveAmp: {
      // The element's module code decides which block it uses: 50 the high-current rows, 5 the
      // five-ampere rows. The cells of the other block show dashes.
      const int word = block == Block::HighCurrent ? 50 : 5;
      if (typeWord != word) {
        text = kNone;
      } else if (jump) {
        text = JumpText(view.directRows, r.CurrentJump);
      } else {
        text = mark(view.directMask, block == Block::HighCurrent ? 45 - item : 57 - item);
      }
      return true;
    }
    case Block::Sensor: {
      // Several module codes can count as a sensor module, so the code is converted to its type
      // before the comparison.
      const int type = eq.model ? eq.model->ConvertModuleType(typeWord) : -1;
      if (type != 2) {
        text = kNone;
      } else if (jump) {
        text = JumpText(view.directRows, r.CurrentJump);
      } else {
        // The mapping depends on how many ranges this element has; a negative place means the row
        // has no counterpart in its list.
        const int index = rangetree::ListIndexOf(item, static_cast<int>(view.directRows.size()));
        text = index < 0 ? kNone : mark(view.directMask, index);
      }
      return true;
    }
    case Block::External:
      text = jump ? JumpText(view.externalRows, r.ExSensorJump) : mark(view.externalMask, 78 - item);
      return true;
    case Block::None: break;
  }
  return false;
}

// Starts from grey for dashes and otherwise from the changed or plain style. The rules below come
// afterwards, so a greyed setting stays grey even when a change is to be highlighted.
ItemStyle CSettingRange::CellStyle(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                                   const QString& text, bool highlight) {
  ItemStyle style = text == kNone ? ItemStyle{1, fw::RGB(128, 128, 128), fw::RGB(255, 255, 255)}
                                  : (highlight ? kItemStyleChanged : kItemStylePlain);
  const ItemStyle grey{1, fw::RGB(128, 128, 128), fw::RGB(255, 255, 255)};
  const RangeParam& r = view.record;
  // Grey marks what cannot be set at the moment: the external sensor without the EX option, the
  // ratio also while the external input is off, the preset in every case, and the linkage with
  // fewer than two elements.
  if ((item == 3 && !eq.optionEX) || (item == 13 && (!eq.optionEX || r.Terminal == 0)) || item == 14 ||
      (item == 16 && eq.elementCount < 2))
    style = grey;
  // A current-sensor element measuring through its external input does not use its direct sensor
  // ranges; GetControlEditMode refuses edits of these cells under the same condition.
  if (item >= 60 && item <= 69 && IsQX9600(eq.kind) && element >= 1 && eq.model &&
      eq.model->GetSensorIndex(element - 1) == kSensorModuleCode && r.Terminal != 0)
    style = grey;
  return style;
}

// An item that is not in the map counts as missing, the same as one the model does not have.
bool CSettingRange::RowExists(int itemId) const {
  auto it = s_rowExists.find(itemId);
  return it != s_rowExists.end() && it->second;
}

// Name cells go to the row's label and not to a column. As the names depend on the crest factor,
// rewriting the name column is what renames the rows after it changes.
void CSettingRange::WriteCell(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                              bool highlight) {
  QString text;
  bool isLabel = false;
  if (!CellText(eq, view, item, element, false, text, isLabel)) return;
  ParameterTree* tree = GetParameterTreeView();
  // The label belongs to the whole row, so neither the instrument nor a style is passed.
  if (isLabel) {
    tree->SetItemLabelPath(kSettingRange, rangetree::PathOf(item), item, text, false);
    return;
  }
  const ItemStyle style = CellStyle(eq, view, item, element, text, highlight);
  tree->UpdateItemValuePath(kSettingRange, rangetree::PathOf(item), item, eq.index, element, text, &style, false);
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

int CSettingRange::LoadData(RangeParam& record, int equipment, int element, int field, int showFlag, bool highlight) {
  panelkit::LogEquipment(kClass, QStringLiteral("LoadData"), equipment, element);
  CEquipment* model = ModelOrLog(equipment, QStringLiteral("LoadData"));
  if (!model) return -1;
  const int kind = KindOf(equipment);
  // A range and its auto flag are requested together because they are shown side by side: field 4
  // asks for bits 2 and 4, a mask of 20, and field 7 for bits 6 and 7, a mask of 192. The ratio
  // brings the current range along. Field 0 reads everything.
  switch (field) {
    case 0: record.Mask = -1; break;
    case 2:
    case 4: record.Mask = (1 << 2) | (1 << 4); break;
    case 6:
    case 7: record.Mask = (1 << 6) | (1 << 7); break;
    case 13: record.Mask = (1 << 13) | (1 << 4); break;
    default: record.Mask = panelkit::FieldMask32(field); break;
  }
  GetRangeData(record, *model, kind, element);
  // lists_ now belongs to whichever record was loaded last, also when that is a caller's scratch
  // record. ApplyTreeEdit counts on this for SetItemFromText.
  lists_.record = record;
  FillLists(lists_, *model, kind, element);
  // The address tells the panel's own record from a scratch one; only the former may change the
  // panel's state.
  if (&record == &record_) optionEX_ = model->IsOptionEX();
  const panelkit::Target target = panelkit::CurrentTarget();
  const bool allElements = panelkit::IsAllElements();
  const bool isCurrent = element == CurrentElementIndex + 1;
  // When all elements are the target, no single element is selected, so the one picked by
  // CurrentElementIndex stands for them.
  const bool isTarget = equipment == target.equipment && (allElements ? isCurrent : element == target.element);
  // The controls follow only a load into record_ for the target element. A showFlag of 0 shows it
  // in any such case, and 1 demands that it is also the element on display.
  if ((showFlag == 0 || (showFlag == 1 && isCurrent)) && isTarget && &record == &record_ && GetSafeHwnd()) {
    ShowReadouts();
    VoltageModeIndex = record.VoltageMode;
    CurrentModeIndex = record.CurrentMode;
    // With showFlag 1 the controls are refreshed right here; with 0 the caller still has to call
    // UpdateData(false).
    if (showFlag == 1 && isCurrent) {
      ShowRatioText();
      UpdateSensorControls();
      UpdateData(false);
    }
  }
  if (field != 0) {
    RangeInstrumentView eq = ReadInstrument(equipment);
    RangeElementView view = lists_;
    view.record = record;
    ParameterTree* tree = GetParameterTreeView();
    tree->SetRedraw(false);
    // The cell of the other half of the pair is rewritten too: field 7 also updates 6. Fields
    // without a partner give 0, which the loop skips.
    const int partner = field == 2 ? 4 : field == 4 ? 2 : field == 6 ? 7 : field == 7 ? 6 : 0;
    for (int item : {field, partner})
      if (item != 0 && RowExists(item)) WriteCell(eq, view, item, element, highlight);
    tree->SetRedraw(true);
  }
  return 0;
}

// Reads every element again and rewrites its cells, all rows when items is null and otherwise just
// the rows in the set. This takes one full read per element, however few rows are asked for.
int CSettingRange::LoadAllElementData(bool highlight, const RefreshSet* items) {
  WriteAppLog(QString(), kClass, QStringLiteral("LoadAllElementData"), QString(), QString(), LogDebug);
  // Put back at the end, so the masks used by the steps and menus still belong to the element
  // loaded before.
  const RangeElementView kept = lists_;
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  // The loop uses eq.model without a test and so relies on these indexes all having an instrument.
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    const RangeInstrumentView eq = ReadInstrument(index);
    for (int element = 0; element <= eq.elementCount; ++element) {
      const RangeElementView view = ReadElement(*eq.model, eq.kind, element);
      for (const rangetree::TreeRow& row : rangetree::Rows()) {
        const int t = row.itemId;
        if (t == 0 || (items && !items->test(static_cast<std::size_t>(t))) || !RowExists(t)) continue;
        WriteCell(eq, view, t, element, highlight);
      }
    }
  }
  tree->SetRedraw(true);
  lists_ = kept;
  return 0;
}

// A change of one field can alter others, on other elements too. The dependents are rewritten in
// all columns first; the load of the wanted element comes last, so record and lists_ end up
// belonging to it.
int CSettingRange::LoadFieldWithDependents(RangeParam& record, int equipment, int element, int field, bool highlight) {
  if (!panelkit::EquipmentAt(equipment)) return -1;
  const RefreshSet items = rangetree::RefreshSetOf(field);
  LoadAllElementData(highlight, &items);
  return LoadData(record, equipment, element, field, 0, highlight);
}

// Mode 1 only adds the panel's group to the tree. Any other mode works out which rows the target's
// model has, adds them and fills in their values.
void CSettingRange::LoadTreeItems(int mode) {
  if (mode == 1) {
    AddTreeGroup();
    return;
  }
  // Every scheduled load ends with one FinishLoad, also when the target
  // has no instrument.
  panelkit::FinishLoadGuard finish(*this);
  const int target = panelkit::CurrentTarget().equipment;
  const RangeInstrumentView eq = ReadInstrument(target);
  // Emptied before the early return, so that without an instrument no row counts as present and no
  // cell is written.
  s_rowExists.clear();
  if (!eq.model) return;
  fw::WaitCursor wait;
  optionEX_ = eq.optionEX;
  QStringList typeNames;
  // Tells whether the elements are of different types. If they are, the mask of all types decides
  // which current blocks appear; otherwise the first element speaks for all.
  const bool differ = eq.model->GetCurrentRangeText(typeNames);
  std::vector<int> types;
  eq.model->GetModuleTypeList(types);
  // One bit per module type found: types 0 and 2 give 5. Values that do not fit the mask are left
  // out.
  int typeMask = 0;
  for (int m : types)
    if (m >= 0 && m < 31) typeMask |= 1 << m;
  const int type0 = eq.model->GetModuleType(0);
  const int kind = eq.kind;
  // The number of rows is taken from entry 0 of each table, while the names in them follow the
  // instrument's own crest factor.
  const int nV = CountNames(eq.voltageNames, 0);
  const int nH = CountCurrentNames(eq.currentNames, 0, 0);
  const int n5 = CountCurrentNames(eq.currentNames, 1, 0);
  const int nS = eq.currentNames.size() < 3 ? 0 : CountCurrentNames(eq.currentNames, 2, 0);
  const int nE = CountNames(eq.externalNames, 0);
  // With differing elements and a type mask of 5, bits 0 and 2 switch their blocks on and bit 1
  // leaves the five-ampere block out.
  auto groupOn = [&](int bit, int type) { return differ ? (typeMask & (1 << bit)) != 0 : type0 == type; };
  for (const rangetree::TreeRow& row : rangetree::Rows()) {
    const int t = row.itemId;
    if (t == 0) continue;
    // Each rule below can only take the row away, so their order does not matter.
    bool exists = true;
    if ((t == 11 || t == 12) && !HasModes(kind)) exists = false;
    if (t >= 17 && !HasConfig(kind)) exists = false;
    if (t >= 70 && !eq.optionEX) exists = false;
    if ((t == 14 || t == 15 || t == 16) && !IsQX9600(kind)) exists = false;
    const Block block = rangetree::BlockOf(t);
    const bool rangeRow = block != Block::None && !rangetree::IsJumpRow(t);
    if (rangeRow) {
      // A block is filled from its highest item downwards: with 8 voltage names items 23 to 30
      // exist and the lower ones do not. The other blocks work alike from their own top item.
      if (block == Block::Voltage && !(t > 30 - nV)) exists = false;
      if (block == Block::HighCurrent && !(t > 45 - nH)) exists = false;
      if (block == Block::FiveAmp && !(t > 57 - n5)) exists = false;
      if (block == Block::Sensor && !(t > 68 - nS)) exists = false;
      if (block == Block::External && !(t > 78 - nE)) exists = false;
    }
    // These three rules remove a whole current block, including the heading and the jump row,
    // which the counting rule above does not touch.
    if (t >= 33 && t <= 46 && !groupOn(0, 0)) exists = false;
    if (t >= 47 && t <= 58 && (!groupOn(1, 1) || IsQX410(kind))) exists = false;
    if (t >= 59 && t <= 69 && !groupOn(2, 2)) exists = false;
    s_rowExists[t] = exists;
  }
  ParameterTree* tree = GetParameterTreeView();
  // Without the group there is nothing to hang the rows on, but s_rowExists has been filled all
  // the same.
  if (TreeGroupItem()) {
    // Pass A: the rows, labelled.
    tree->SetRedraw(false);
    const QStringList sensorLabels = SensorLabels(eq, eq.crestIndex);
    for (const rangetree::TreeRow& row : rangetree::Rows()) {
      const int t = row.itemId;
      if (t == 0 || !RowExists(t)) continue;
      QString label;
      bool isLabel = false;
      const Block block = rangetree::BlockOf(t);
      if (block != Block::None && !rangetree::IsJumpRow(t)) {
        // The names come from the instrument's tables alone, so an empty view is enough to ask
        // CellText for them.
        RangeElementView none;
        // The common column of a model gives the row's label.
        CellText(eq, none, t, IsQX410(kind) ? 1 : 0, false, label, isLabel);
      } else if (t == 33) {
        // UpdateCaptions makes the same choice for row 33 when the language changes; the two have
        // to agree.
        label = GetLangText(3, IsQX410(kind) ? 283 : IsQX9600(kind) ? 284 : 275);
      } else {
        label = GetLangText(3, row.languageId);
      }
      tree->AddItemPath(kSettingRange, t, rangetree::PathOf(t), label);
    }
    tree->SetRedraw(true);
    // Pass B: every instrument's cells, each element read once.
    std::vector<RangeInstrumentView> instruments;
    std::vector<std::vector<RangeElementView>> views;
    // All reading is done before the rows are written. Each view then serves every row, so the
    // instruments are asked once per element and not once per cell.
    for (int index : panelkit::LeadingInstrumentIndexes()) {
      instruments.push_back(ReadInstrument(index));
      const RangeInstrumentView& e = instruments.back();
      views.emplace_back();
      for (int element = 0; element <= e.elementCount; ++element)
        views.back().push_back(ReadElement(*e.model, e.kind, element));
    }
    tree->SetRedraw(false);
    for (const rangetree::TreeRow& row : rangetree::Rows()) {
      const int t = row.itemId;
      if (t == 0 || !RowExists(t)) continue;
      const ParameterTree::Path path = rangetree::PathOf(t);
      // Collects the texts of one row over all instruments and columns, to be handed to the tree
      // in one call.
      QString cells;
      for (std::size_t i = 0; i < instruments.size(); ++i) {
        const RangeInstrumentView& e = instruments[i];
        for (int element = 0; element <= e.elementCount; ++element) {
          const RangeElementView& view = views[i][static_cast<std::size_t>(element)];
          QString text;
          bool isLabel = false;
          // A name is not a value; its place in the row is left blank.
          if (!CellText(e, view, t, element, true, text, isLabel) || isLabel) text.clear();
          // The separator follows each text except the very last, also after a blank one, or the
          // columns would shift. Two instruments with two elements each make six cells and five
          // separators.
          cells += text;
          if (i + 1 < instruments.size() || element < e.elementCount) cells += QChar(0x1F);
          // These are the rows that CellStyle can grey by a rule of its own, so the colour is
          // worked out for them alone.
          if ((t == 3 || t == 13 || t == 14 || t == 16 || (t >= 60 && t <= 69)) && !text.isEmpty()) {
            const ItemStyle style = CellStyle(e, view, t, element, text, false);
            if (style.mode == 1) tree->SetItemColorPath(kSettingRange, path, t, e.index, element, &style);
          }
        }
      }
      tree->AppendItemColumnPath(kSettingRange, path, t, cells, false);
    }
    tree->SetRedraw(true);
  }
  // Runs at the end so that record_ and lists_ hold the displayed element, whatever was read for
  // the tree.
  LoadData(record_, target, CurrentElementIndex + 1, 0, 0, false);
  UpdateData(false);
}

// Mode 2 updates the auto range cells at once and, through the timer, a second time shortly
// afterwards.
void CSettingRange::StartLoadData(int mode) {
  if (mode == 1) {
    LoadTreeItems(1);
  } else if (mode == 2) {
    SetTimer(kAutoTimer, 5);
    UpdateAutoRangeItems();
    _CheckAutoRange();
  }
}

// Brings this panel in line with a change made elsewhere. The element passed in is only logged;
// the panel stays with its own displayed element.
void CSettingRange::SyncLoadData(int equipment, int element, int field, int targetChanged) {
  panelkit::LogEquipment(kClass, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  // Must come before the load, because it may change CurrentElementIndex, which the next line
  // uses.
  if (targetChanged == 1) _InitCurrentType();
  LoadData(record_, equipment, CurrentElementIndex + 1, field, 0, false);
  UpdateSensorControls();
  FillCombos();
  // Field 0 covers everything, and 13 and 14 are the ratio and the preset; the other fields leave
  // those two controls alone.
  if (field == 0 || field == 13 || field == 14) ShowControlValues();
  UpdateData(false);
}

// Always reloads the panel from the current target. The tree and the auto range watch are renewed
// only in modes 0 and 1, and the list of panels is not used.
void CSettingRange::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kClass, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(record_, panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, 0, 0, highlight != 0);
  if (mode == 0 || mode == 1) {
    LoadAllElementData(highlight != 0, nullptr);
    _CheckAutoRange();
  }
  FillCombos();
  ShowControlValues();
  UpdateData(false);
}

// Field 3, the external sensor, affects the ratio, the preset and the ranges and so needs the wide
// reload; every other field is treated as a change of the current range.
int CSettingRange::ReloadPanel(int field, int highlight) {
  if (field == 3)
    ReloadSensorSettings(highlight);
  else
    ReloadCurrentRange(highlight);
  return 0;
}

void CSettingRange::ReloadSensorSettings(int highlight) {
  LoadAllElementData(highlight != 0, nullptr);
  const panelkit::Target target = panelkit::CurrentTarget();
  record_.Mask = -1;
  LoadData(record_, target.equipment, CurrentElementIndex + 1, 0, 0, highlight != 0);
  // Each of these four settings is passed on by itself, since a synchronisation carries one field.
  for (int field : {14, 3, 4, 13}) panelkit::SyncSettingDialog(this, kSettingRange, target.equipment, field, highlight != 0);
  UpdateSensorControls();
  ShowControlValues();
  UpdateData(false);
}

void CSettingRange::ReloadCurrentRange(int highlight) {
  const RefreshSet items = rangetree::RefreshSetOf(4);
  LoadAllElementData(highlight != 0, &items);
  const panelkit::Target target = panelkit::CurrentTarget();
  LoadFieldWithDependents(record_, target.equipment, target.element, 4, highlight != 0);
  panelkit::SyncSettingDialog(this, kSettingRange, target.equipment, 4, false);
  UpdateData(false);
}

void CSettingRange::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::EquipmentAt(target)) return;
  panelkit::ApplyCaptionTable(*this, kCaptions);
  ParameterTree* tree = GetParameterTreeView();
  const QString title = GetLangText(3, kTitleKey);
  if (!title.isEmpty()) tree->SetItemCaption(kSettingRange, -1, -1, title);
  const int kind = KindOf(target);
  for (const rangetree::TreeRow& row : rangetree::Rows()) {
    const int t = row.itemId;
    if (t == 0) continue;
    // Range rows are named from the instrument's tables, not from the language texts, so a change
    // of language must not touch them.
    if (rangetree::BlockOf(t) != Block::None && !rangetree::IsJumpRow(t)) continue;
    // LoadTreeItems leaves these two rows out on the QX410 family.
    if (IsQX410(kind) && (t == 47 || t == 58)) continue;
    const QString text = GetLangText(3, t == 33 ? (IsQX410(kind) ? 283 : IsQX9600(kind) ? 284 : 275) : row.languageId);
    // A text missing from the language table keeps the present caption and does not blank it.
    if (!text.isEmpty()) tree->SetItemCaptionPath(kSettingRange, t, rangetree::PathOf(t), text);
  }
}

// Decides which element the controls show. A single target element n gives index n - 1. For all
// elements it is 0 when they are alike, and otherwise the first element of the type chosen in the
// list, which is shown only in that case.
void CSettingRange::_InitCurrentType() {
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = ModelOrLog(target, QStringLiteral("_InitCurrentType"));
  if (!model) return;
  QStringList names;
  const bool differ = model->GetCurrentRangeText(names);
  const int element = AppServices::Get().ActiveSettingTarget().second;
  bool shown = false;
  if (element == 0) {
    // The all-elements target: with elements of several types the operator
    // chooses the type whose element the controls show.
    if (differ) {
      QStringList distinct;
      // Each type is listed once, in the order of first appearance. With types A, B, A the list
      // holds A and B, and selection 1 leads to element index 1.
      for (const QString& n : names)
        if (!distinct.contains(n)) distinct << n;
      if (elementTypeCombo_.GetSafeHwnd()) {
        elementTypeCombo_.SetRedraw(false);
        elementTypeCombo_.ResetContent();
        for (const QString& n : distinct) elementTypeCombo_.AddString(n);
        elementTypeCombo_.SetCurSel(SelectedElementType);
        elementTypeCombo_.SetRedraw(true);
        elementTypeCombo_.ShowWindow(fw::SW_SHOW);
        shown = true;
      }
      const QString chosen = NameAt(distinct, SelectedElementType);
      // A selection that fits no name is searched as an empty text; when that is not found either,
      // the -1 is raised to the first element.
      CurrentElementIndex = std::max(0, static_cast<int>(names.indexOf(chosen)));
    } else {
      CurrentElementIndex = 0;
    }
  } else {
    CurrentElementIndex = element - 1;
  }
  if (!shown && elementTypeCombo_.GetSafeHwnd()) elementTypeCombo_.ShowWindow(fw::SW_HIDE);
}

// ---------------------------------------------------------------------------
// Auto range
// ---------------------------------------------------------------------------

fw::HWND CSettingRange::AutoRangeWindow() {
  // The panel at the setting place receives the auto range reports whenever it has a window,
  // whichever range panel starts the watch; this panel stands in for it otherwise. Start and stop
  // thus name the same window.
  CSettingBase* main = panelkit::PanelOf(kSettingRange, kPlaceSetting);
  return main && main->GetSafeHwnd() ? main->GetSafeHwnd() : GetSafeHwnd();
}

// Starts the auto range watch when any element has auto range on and stops it when none has. The
// result has bit 0 for voltage and bit 1 for current, so 3 means both.
int CSettingRange::_CheckAutoRange() {
  WriteAppLog(QString(), kClass, QStringLiteral("_CheckAutoRange"), QString(), QString(), LogDebug);
  CAppInterface* app = CAppInterface::Get();
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    CEquipment* model = panelkit::EquipmentAt(index);
    const int kind = KindOf(index);
    int flags = 0;
    for (int element = 1; element <= model->GetElementNum(false); ++element) {
      RangeParam r;
      r.Mask = -1;
      GetRangeData(r, *model, kind, element);
      if (r.VoltageAuto == 1) flags |= 1;
      if (r.CurrentAuto == 1) flags |= 2;
    }
    // The first instrument with an auto range settles it: later ones are not read, and the flags
    // describe this instrument alone.
    if (flags != 0) {
      if (app) app->StartAutoRange(0, AutoRangeWindow());
      s_user0Registered = true;
      return flags;
    }
  }
  if (app) app->StopAutoRange(0, AutoRangeWindow());
  s_user0Registered = false;
  return 0;
}

// Rereads all elements but rewrites only the ranges and their auto flags. It also starts the
// watch, without ever stopping it.
void CSettingRange::UpdateAutoRangeItems() {
  fw::WaitCursor wait;
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  LoadData(record_, target.equipment, target.element, 0, 0, false);
  UpdateData(false);
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  bool registered = false;
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    const RangeInstrumentView eq = ReadInstrument(index);
    for (int element = 0; element <= eq.elementCount; ++element) {
      RangeElementView view;
      view.record.Mask = -1;
      // FillLists is left out because the four rows written here need no masks.
      GetRangeData(view.record, *eq.model, eq.kind, element);
      // Keeps the watch from being started again for each further element with auto range.
      if (!registered && (view.record.CurrentAuto == 1 || view.record.VoltageAuto == 1)) {
        if (CAppInterface* app = CAppInterface::Get()) app->StartAutoRange(0, AutoRangeWindow());
        s_user0Registered = true;
        registered = true;
      }
      for (int item : {6, 7, 2, 4}) {
        QString text;
        bool isLabel = false;
        // A blank result leaves the cell as it is.
        if (!RowExists(item) || !CellText(eq, view, item, element, false, text, isLabel) || text.isEmpty()) continue;
        const ItemStyle style = CellStyle(eq, view, item, element, text, false);
        const rangetree::TreeRow* row = rangetree::FindRow(item);
        tree->UpdateItemValue(kSettingRange, row->parentId, item, index, element, text, &style, false);
      }
    }
  }
  tree->SetRedraw(true);
}

// Answers a report of new ranges, but only while the application is in mode 1.
void CSettingRange::_UpdateAutoRange() {
  CAppInterface* app = CAppInterface::Get();
  if (!app || app->CurrentMode != 1) return;
  // Held until the function returns, so that two updates cannot interleave their reads and tree
  // writes.
  std::lock_guard lock(AppState::Get().LockTable[kAutoRangeLock]);
  WriteAppLog(QString(), kClass, QStringLiteral("_UpdateAutoRange"), QString(), QString(), LogDebug);
  const int target = panelkit::CurrentTarget().equipment;
  // Loading field 7 also reads field 6, so an auto range switched off in the meantime shows up
  // here as well.
  if (record_.VoltageAuto == 1) {
    LoadData(record_, target, CurrentElementIndex + 1, 7, 0, highlight_);
    panelkit::SyncSettingDialog(this, kSettingRange, target, 7, false);
  }
  if (record_.CurrentAuto == 1) {
    LoadData(record_, target, CurrentElementIndex + 1, 4, 0, highlight_);
    panelkit::SyncSettingDialog(this, kSettingRange, target, 4, false);
  }
  const int flags = _CheckAutoRange();
  if (flags != 0) {
    RefreshSet items;
    // Only the sides that still have auto range are rewritten: flags of 1 refresh items 6 and 7
    // and leave the current alone.
    if (flags & 1) items.set(6).set(7);
    if (flags & 2) items.set(2).set(4);
    LoadAllElementData(highlight_, &items);
  } else {
    // Once no auto range is left, later changes are marked in the tree again.
    highlight_ = true;
  }
  ShowReadouts();
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

namespace {

// One record of an element with the fields of a mask.
RangeParam ReadFields(CEquipment& model, int element, int mask) {
  RangeParam r;
  r.Mask = mask;
  model.GetRangeParam(&r, element, 0, 0);
  return r;
}

// The list is named by the field number of its enable setting: 10 for voltage, 9 for the external
// input and 8 for the direct current input. Elements count from 1 here and from 0 in the model's
// call.
std::vector<RangeEntry> CopyRows(CEquipment& model, int kind, int element, int list) {
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  if (list == 10) {
    model.GetVoltageRangeList(rows, indexes);
  } else if (ElementListInCopy(kind)) {
    model.GetElementCurrentRangeList(element - 1, rows, indexes, list == 9);
  } else {
    model.GetCurrentRangeList(rows, indexes, list == 9);
  }
  return rows;
}

// Rows narrowed to the enabled tokens (every row when none are listed).
std::vector<RangeEntry> EnabledRows(const std::vector<RangeEntry>& rows, const QStringList& enabled, int kind) {
  // No tokens means no restriction, as in MaskOf; models without range configuration are not
  // narrowed at all.
  if (enabled.isEmpty() || !HasConfig(kind)) return rows;
  std::vector<RangeEntry> out;
  for (const RangeEntry& r : rows)
    for (const QString& token : enabled)
      if (CompareNumericText(token, r.command) == 0) {
        // Taken once, even when two tokens match it, and in the order of the list.
        out.push_back(r);
        break;
      }
  return out;
}

// Every field other than 9 and 10 leads to the direct current setting. The pointer aims into the
// record passed in and lasts no longer than it does.
int* JumpOf(RangeParam& r, int field) {
  return field == 10 ? &r.VoltageJump : field == 9 ? &r.ExSensorJump : &r.CurrentJump;
}
QStringList* EnableOf(RangeParam& r, int field) {
  return field == 10 ? &r.VoltageEnable : field == 9 ? &r.ExSensorEnable : &r.CurrentEnable;
}

// Combines the answers of one element's writes: a failure wins, then a
// write that went through.
int Combine(int a, int b) {
  // In a chain of writes -1 stands for nothing written yet: it gives way to a 0 from any step,
  // while a failure is handed through unchanged.
  if (!panelkit::SetResultGoesOn(a)) return a;
  if (!panelkit::SetResultGoesOn(b)) return b;
  return a == 0 || b == 0 ? 0 : -1;
}

}  // namespace

// Carries one enable list and its jump from one element to another. Commands and row ids can
// differ between the two lists, so both are translated by the value of the range instead of being
// copied.
int CSettingRange::CopyConfig(int field, int srcEq, int srcEl, int dstEq, int dstEl) {
  CEquipment* src = panelkit::EquipmentAt(srcEq);
  CEquipment* dst = panelkit::EquipmentAt(dstEq);
  if (!src || !dst) return -1;
  const int srcKind = KindOf(srcEq), dstKind = KindOf(dstEq);
  RangeParam s = ReadFields(*src, srcEl, 1 << field);
  RangeParam d = ReadFields(*dst, dstEl, 1 << field);
  const std::vector<RangeEntry> srcRows = CopyRows(*src, srcKind, srcEl, field);
  const std::vector<RangeEntry> dstRows = CopyRows(*dst, dstKind, dstEl, field);
  QStringList& out = *EnableOf(d, field);
  out.clear();
  for (const QString& token : *EnableOf(s, field)) {
    // The parsed number is narrowed to float before the comparison; a 0.3 parsed as double would
    // not equal a 0.3 that has passed through float. Ranges the destination lacks are dropped.
    const double value = panelkit::TreeTextNumber(token);
    for (const RangeEntry& r : dstRows)
      if (static_cast<float>(value) == r.value) out << r.command;
  }
  const int jump = *JumpOf(s, field);
  int dstJump = -1;
  // A jump that is off stays off. One whose value does not exist at the destination stops the copy
  // before anything is written.
  if (jump != -1 && !FindChoiceByValue(srcRows, jump, dstRows, &dstJump)) return -1;
  *JumpOf(d, field) = dstJump;
  // Narrowed to the one field, so the write sends nothing else from the record.
  d.Mask = 1 << field;
  return dst->SetRangeParam(&d, dstEl, 0, 0);
}

// Sets the destination to the range with the same value as the source's. When one side uses the
// external input and the other does not, the ranges are not comparable: refused is set and the
// caller moves on to the next element.
int CSettingRange::CopyCurrentRange(int srcEq, int srcEl, int dstEq, int dstEl, bool& refused) {
  refused = false;
  CEquipment* src = panelkit::EquipmentAt(srcEq);
  CEquipment* dst = panelkit::EquipmentAt(dstEq);
  if (!src || !dst) return -1;
  const int srcKind = KindOf(srcEq), dstKind = KindOf(dstEq);
  RangeParam s = ReadFields(*src, srcEl, (1 << 3) | (1 << 4));
  // The destination's enable lists are read as well, because they limit which ranges may be chosen
  // below.
  RangeParam d = ReadFields(*dst, dstEl, (1 << 3) | (1 << 4) | (1 << 8) | (1 << 9));
  if (s.Terminal != d.Terminal) {
    refused = true;
    return -1;
  }
  const int list = d.Terminal ? 9 : 8;
  const std::vector<RangeEntry> srcRows = CopyRows(*src, srcKind, srcEl, s.Terminal ? 9 : 8);
  const std::vector<RangeEntry> candidates =
      EnabledRows(CopyRows(*dst, dstKind, dstEl, list), d.Terminal ? d.ExSensorEnable : d.CurrentEnable, dstKind);
  int row = -1;
  // Without an enabled range of equal value the destination keeps the one it has.
  if (!FindChoiceByValue(srcRows, s.CurrentRange, candidates, &row)) return -1;
  d.CurrentRange = row;
  d.Mask = 1 << 4;
  return dst->SetRangeParam(&d, dstEl, 0, 0);
}

int CSettingRange::CopyVoltageRange(int srcEq, int srcEl, int dstEq, int dstEl) {
  CEquipment* src = panelkit::EquipmentAt(srcEq);
  CEquipment* dst = panelkit::EquipmentAt(dstEq);
  if (!src || !dst) return -1;
  RangeParam s = ReadFields(*src, srcEl, 1 << 7);
  // Field 10 is read along with the range for its enabled tokens, so the copy cannot select a
  // range that is switched off at the destination.
  RangeParam d = ReadFields(*dst, dstEl, (1 << 7) | (1 << 10));
  const std::vector<RangeEntry> srcRows = CopyRows(*src, KindOf(srcEq), srcEl, 10);
  const std::vector<RangeEntry> candidates =
      EnabledRows(CopyRows(*dst, KindOf(dstEq), dstEl, 10), d.VoltageEnable, KindOf(dstEq));
  int row = -1;
  if (!FindChoiceByValue(srcRows, s.VoltageRange, candidates, &row)) return -1;
  d.VoltageRange = row;
  d.Mask = 1 << 7;
  return dst->SetRangeParam(&d, dstEl, 0, 0);
}

// Writes the change named by field to one element, or to every element and instrument the target
// covers, and reads the panel back. Returns 0 when at least one write went through and -1 when
// none did; other values report a failure, or kEntryRefused for a ratio outside its limits. A tree
// edit takes its value from the edited cell, the controls' handlers bring it in the record.
int CSettingRange::SetData(RangeParam& record, int equipment, int element, int field, bool fromTree, bool highlight) {
  panelkit::LogEquipment(kClass, QStringLiteral("SetData"), equipment, element);
  if (!ModelOrLog(equipment, QStringLiteral("SetData"))) return -1;
  // Taken from the item as edited, before SetItemFromText may replace field by a list's number;
  // that method adds further rows to it.
  RefreshSet refresh = rangetree::RefreshSetOf(field);
  if (fromTree) {
    UpdateData(true);
    QString text;
    GetParameterTreeView()->GetItemValuePath(kSettingRange, rangetree::PathOf(field), field, equipment, element, &text);
    bool cancel = false;
    // Changes field for range rows: item 28 of the tree turns into field 10. The masks built below
    // depend on the new number.
    SetItemFromText(record, equipment, element, field, refresh, text, cancel);
    if (cancel) return panelkit::kEntryRefused;
    UpdateData(false);
  }
  std::vector<int> instruments{equipment};
  // An edit in the tree names one instrument and stays with it, even when the target is all of
  // them.
  if (panelkit::IsAllTarget() && !fromTree) instruments = panelkit::InstrumentIndexes();
  const bool allElements = panelkit::IsAllElements();
  // An edit in column 0 names no element. It goes to element 1 alone, since first is then 1 and
  // last equals first for a tree edit, while a change from the controls runs through all elements.
  const bool single = (!allElements || fromTree) && element != 0;
  const int first = single ? element : 1;
  int srcIndex = single ? element - 1 : 0;
  // The first instrument is the source whose settings the others receive.
  const int srcEq = instruments.empty() ? equipment : instruments.front();
  QString srcType;
  int overall = -1;
  for (std::size_t n = 0; n < instruments.size(); ++n) {
    const int dstEq = instruments[n];
    CEquipment* dst = panelkit::EquipmentAt(dstEq);
    CEquipment* src = panelkit::EquipmentAt(srcEq);
    if (!dst || !src) {
      LogMissing(QStringLiteral("SetData"));
      return -1;
    }
    const int dstKind = KindOf(dstEq);
    const int last = single ? element : fromTree ? first : dst->GetElementNum(false);
    record.Mask = panelkit::FieldMask32(field);
    // These fields depend on the current module, so their source is the edited or displayed
    // element and not simply the first one. Its type is noted for comparison with the others.
    if (n == 0 && (field == 4 || field == 8 || field == 13 || field == 14)) {
      srcIndex = fromTree ? first - 1 : CurrentElementIndex;
      QStringList names;
      src->GetCurrentRangeText(names);
      srcType = srcIndex < names.size() ? names[srcIndex] : QString();
    }
    QStringList dstNames;
    dst->GetCurrentRangeText(dstNames);
    const int remembered = record.Mask;
    for (int el = first; el <= last; ++el) {
      // Every element starts from the change's own fields, whatever the
      // copy steps of the element before left.
      record.Mask = remembered;
      const QString dstType = el - 1 < dstNames.size() ? dstNames[el - 1] : QString();
      // The enable list of the direct input fits only elements with the same module type; others
      // are passed over, which does not count as a failure.
      if (field == 8 && !dstType.isEmpty() && dstType != srcType) continue;
      int result = -1;
      // The element the change was made on takes the record as it is. The rest may number their
      // ranges differently and go through the copy steps.
      if (dstEq == srcEq && el == srcIndex + 1) {
        result = dst->SetRangeParam(&record, el, 0, 0);
      } else {
        // On the QX410 family the lists are copied only with the first element; for the others the
        // bits are merely cleared.
        const bool firstOnly = IsQX410(dstKind) && el != first;
        for (int f : {10, 8, 9}) {
          if (!(record.Mask & (1 << f))) continue;
          if (!firstOnly) {
            const int from = f == 8 ? srcIndex + 1 : first;
            result = Combine(result, CopyConfig(f, srcEq, from, dstEq, el));
          }
          // A handled field is taken out of the mask, whether or not it was copied; otherwise the
          // closing write would send the source's untranslated row ids.
          record.Mask &= ~(1 << f);
        }
        if (!panelkit::SetResultGoesOn(result)) return result;
        if (record.Mask & (1 << 4)) {
          bool refused = false;
          result = Combine(result, CopyCurrentRange(srcEq, srcIndex + 1, dstEq, el, refused));
          record.Mask &= ~(1 << 4);
          // Differing inputs: this element is left out and the loop goes on with the next.
          if (refused) continue;
        }
        if (record.Mask & (1 << 7)) {
          result = Combine(result, CopyVoltageRange(srcEq, first, dstEq, el));
          record.Mask &= ~(1 << 7);
        }
        if (!panelkit::SetResultGoesOn(result)) return result;
        if (record.Mask & (1 << 14)) {
          if (IsQX9600(KindOf(srcEq)) && srcEq == 0 && dstEq != srcEq) {
            record.Mask &= ~(1 << 14);
          } else {
            // Presets of module type 2 and of the other types are different lists, so the preset
            // is written only when both elements are on the same side.
            const bool srcSensor = src->GetModuleType(srcIndex) == 2;
            const bool dstSensor = dst->GetModuleType(el - 1) == 2;
            if (srcSensor == dstSensor) {
              const int saved = record.Mask;
              // The mask is narrowed to the preset for this one write and restored afterwards.
              record.Mask = 1 << 14;
              result = Combine(result, dst->SetRangeParam(&record, el, 0, 0));
              record.Mask = saved;
            }
            record.Mask &= ~(1 << 14);
          }
        }
        // What remains, such as the auto flags and the modes, means the same on every element and
        // needs no translation.
        if (record.Mask != 0 && panelkit::SetResultGoesOn(result))
          result = Combine(result, dst->SetRangeParam(&record, el, 0, 0));
      }
      record.Mask = remembered;
      // A -1 leaves overall as it was and lets the loop continue; any other nonzero answer ends it
      // at once, with the earlier elements already written.
      if (result == 0) {
        overall = 0;
      } else if (result != -1) {
        return result;
      }
    }
  }
  UpdateData(true);
  // The panel shows what the instrument now holds, not what was asked for. After a tree edit the
  // controls are refreshed only if the displayed element was loaded.
  LoadData(record_, panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, 0, fromTree ? 1 : 0, highlight);
  UpdateData(false);
  // Handlers of the controls refresh the tree themselves through LoadFieldWithDependents.
  if (fromTree) LoadAllElementData(highlight, &refresh);
  // The worker reports the ranges again on its next pass.
  if (s_user0Registered)
    if (CAppInterface* app = CAppInterface::Get()) app->RefreshAutoRange();
  return overall;
}

// Elements with module type 2 show the ratio a thousandfold, so a stored 0.01 reads 10;
// RatioToStored turns 10 back into 0.01. Without an instrument the value passes unchanged. The
// element counts from 1.
double CSettingRange::RatioToDisplay(int equipment, int element, double value) const {
  CEquipment* model = panelkit::EquipmentAt(equipment);
  return model && model->GetModuleType(element - 1) == 2 ? value * 1000.0 : value;
}
double CSettingRange::RatioToStored(int equipment, int element, double value) const {
  CEquipment* model = panelkit::EquipmentAt(equipment);
  return model && model->GetModuleType(element - 1) == 2 ? value / 1000.0 : value;
}
// This pair converts for the element on display, whatever element the target names.
double CSettingRange::TargetRatioToDisplay(double value) const {
  return RatioToDisplay(panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, value);
}
double CSettingRange::TargetRatioToStored(double value) const {
  return RatioToStored(panelkit::CurrentTarget().equipment, CurrentElementIndex + 1, value);
}

// Judges a typed ratio against the limits in record_. Other items are accepted without a check,
// and a text equal to the previous one is reported as unchanged.
int CSettingRange::CheckSensorRatioInput(int itemId, const QString& text, const QString& previous) {
  if (itemId != 13) return panelkit::kCheckValid;
  if (text == previous) return panelkit::kCheckUnchanged;
  const ParamItem& item = record_.CurrentSensorRatio;
  // A ratio without both limits gets no range check (the kit's rule for
  // short limit items).
  if (!panelkit::HasRealLimits(item)) return text.isEmpty() ? panelkit::kCheckRefused : panelkit::kCheckValid;
  double lower = 0, upper = 0;
  item.GetRealLimits(nullptr, &lower, &upper);
  // The limits come in stored units while the text is in display units, so they are converted
  // before the comparison: on module type 2 a limit of 0.5 is checked as 500.
  lower = TargetRatioToDisplay(lower);
  upper = TargetRatioToDisplay(upper);
  auto form = [](double v) { return FormatSignificant(10, v); };
  return panelkit::CheckLimits(text, previous, lower, upper, form, true);
}

// Puts an edited cell's text into the record and adds the rows that need rewriting to marks. For a
// range row it also changes field to 8, 9 or 10, the setting that is really written. The return
// value is 0 throughout; a refused ratio is reported through cancel alone.
int CSettingRange::SetItemFromText(RangeParam& record, int equipment, int element, int& field, RefreshSet& marks,
                                   const QString& text, bool& cancel) {
  cancel = false;
  const int kind = KindOf(equipment);
  auto mark = [&marks](std::initializer_list<int> items) {
    for (int i : items) marks.set(static_cast<std::size_t>(i));
  };
  const int item = field;
  const Block block = rangetree::BlockOf(item);
  // The rows and masks must be those of the edited element; ApplyTreeEdit loads them just before.
  // The masks are changed in place.
  RangeElementView& v = lists_;
  switch (item) {
    case 2: record.CurrentAuto = text == QLatin1String("ON"); mark({2, 4}); return 0;
    case 3:
      record.Terminal = text == QLatin1String("ON");
      // Switching the input exchanges the current list and affects the ratio and the grey state of
      // the sensor rows.
      mark({3, 4, 13});
      for (int t = 60; t <= 69; ++t) mark({t});
      return 0;
    case 6: record.VoltageAuto = text == QLatin1String("ON"); mark({6, 7}); return 0;
    case 4: {
      // A text that names no range leaves the record's range as it is.
      const int row = RowByLabel(record.CurrentRows[element], text);
      if (row != -1) record.CurrentRange = row;
      mark({4, 2});
      return 0;
    }
    case 7: {
      const int row = RowByLabel(record.VoltageRows, text);
      if (row != -1) record.VoltageRange = row;
      mark({7, 6});
      return 0;
    }
    case 11:
    case 12: {
      const int index = static_cast<int>(ModeNames(kind).indexOf(text));
      if (index >= 0) (item == 11 ? record.CurrentMode : record.VoltageMode) = index;
      mark({11, 12});
      return 0;
    }
    case 13: {
      // The typed ratio is checked against that cell's own element: its
      // limits and, for a current-sensor module, the thousandfold display.
      const QString typed = FormatSignificant(10, panelkit::TreeTextNumber(text));
      double lower = 0, upper = 0;
      const ParamItem& ratio = record.CurrentSensorRatio;
      int answer = panelkit::kCheckValid;
      // An empty text is handed on as empty and not as the number it would parse to, so the limit
      // check can tell it from a typed zero.
      if (panelkit::HasRealLimits(ratio)) {
        ratio.GetRealLimits(nullptr, &lower, &upper);
        answer = panelkit::CheckLimits(
            text.isEmpty() ? QString() : typed, QString(), RatioToDisplay(equipment, element, lower),
            RatioToDisplay(equipment, element, upper), [](double d) { return FormatSignificant(10, d); }, true);
      }
      if (answer == panelkit::kCheckValid) {
        pending_.Clear();
        // The record holds stored units, so the display factor is taken out again.
        record.CurrentSensorRatio.SetRealValue(RatioToStored(equipment, element, panelkit::TreeTextNumber(typed)));
      } else {
        pending_.Set();
        // The tree already shows the refused text; the former value is written back over it.
        GetParameterTreeView()->SetItemValue(
            kSettingRange, 1, 13, equipment, element,
            FormatSignificant(10, RatioToDisplay(equipment, element, ratio.GetRealValue())));
        cancel = true;
      }
      mark({13, 4, 14});
      return 0;
    }
    case 14:
    {
      const RangeInstrumentView eqv = ReadInstrument(equipment);
      if (eqv.hasSensorElement && element >= 1 && IsCurrentSensorElement(eqv, element - 1))
        record.ProbePreset.current = record.ProbePreset.FindText(text);
    }
      record.SensorPreset.current = record.SensorPreset.FindText(text);
      mark({14, 13, 3, 4});
      return 0;
    // Another crest factor changes every range, so all rows are marked.
    case 15: SetCrest(record, text); marks = rangetree::AllItems(); return 0;
    case 16: record.RangeLinkage.current = record.RangeLinkage.FindText(text); marks = rangetree::AllItems(); return 0;
    default: break;
  }
  if (block == Block::None) return 0;
  const bool jump = rangetree::IsJumpRow(item);
  const int directCount = static_cast<int>(v.directRows.size());
  // The three direct current blocks share one list, one mask and field 8, as an element uses only
  // one of them. Voltage has field 10 and the external input field 9.
  std::vector<RangeEntry>* rows = block == Block::Voltage ? &v.voltageRows
                                  : block == Block::External ? &v.externalRows
                                                             : &v.directRows;
  int* mask = block == Block::Voltage ? &v.voltageMask : block == Block::External ? &v.externalMask : &v.directMask;
  const int f = block == Block::Voltage ? 10 : block == Block::External ? 9 : 8;
  int* jumpField = JumpOf(record, f);
  const int jumpRow = block == Block::Voltage ? 31 : block == Block::External ? 79
                      : block == Block::HighCurrent ? 46 : block == Block::FiveAmp ? 58 : 69;
  if (jump) {
    *jumpField = RowByLabel(*rows, text);
    mark({item});
    // The jump must lead to an enabled range, so choosing a disabled one enables it and marks its
    // tick for rewriting too.
    if (*jumpField != -1) {
      const int pos = PositionOf(*rows, *jumpField);
      if (pos >= 0 && !Bit(*mask, pos)) {
        SetBit(*mask, pos, true);
        // A result of 0 means the place has no row in the tree.
        if (const int r = rangetree::RowOfListIndex(block, pos, directCount)) mark({r});
      }
    }
  } else {
    const int index = rangetree::ListIndexOf(item, directCount);
    if (index >= 0 && index < static_cast<int>(rows->size())) {
      if (text == QString(kTicked)) SetBit(*mask, index, true);
      if (text == QString(kUnticked)) SetBit(*mask, index, false);
      // The other side of the same rule: unticking the range the jump leads to turns the jump off.
      // It is tested after the mask has changed.
      if (*jumpField != -1 && PositionOf(*rows, *jumpField) == index && !Bit(*mask, index)) *jumpField = -1;
    }
    // The jump may just have been turned off, and the range in use may be affected, so both rows
    // are rewritten along with the tick.
    mark({item, jumpRow});
    if (block != Block::Voltage) mark({4});
    else mark({7});
  }
  *EnableOf(record, f) = TokensOf(*rows, *mask);
  // From here the caller works with the list's field number and not with the row that was clicked.
  field = f;
  return 0;
}

// ---------------------------------------------------------------------------
// The tree's calls
// ---------------------------------------------------------------------------

void CSettingRange::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  fw::WaitCursor wait;
  // Off while the edit settles, and switched on again at the end if no auto range is running.
  highlight_ = false;
  UpdateData(true);
  // A record of its own, because the edited element need not be the one shown in the controls. The
  // load also puts that element's rows into lists_.
  RangeParam record;
  LoadData(record, equipment, element, 0, 1, false);
  const int result = SetData(record, equipment, element, itemId, true, false);
  if (!panelkit::SetResultGoesOn(result)) return;
  // SetData leaves the mask of the change in the record, so this bit tells that the crest factor
  // was written.
  if (record.Mask & (1 << 15)) {
    // A new crest factor changes every range list: every range panel
    // reloads.
    panelkit::ForEachPlacedPanel(kSettingRange, [&](CSettingBase& p) {
      p.SyncReLoadData(equipment, element, {kSettingRange}, 1, 0);
    });
  }
  if (itemId == 3 || itemId == 14) {
    const RangeInstrumentView eq = ReadInstrument(equipment);
    if (eq.hasSensorElement && eq.model->GetModuleType(element - 1) == 2)
      panelkit::ReloadPlacedPanels(kSettingScaling, 3, 0);
  }
  ShowControlValues();
  panelkit::ReloadPlacedPanels(kSettingSyncSrc, 1, 1);
  panelkit::ReloadPlacedPanels(kSettingUpdateRate, 15, 1);
  UpdateData(false);
  if (_CheckAutoRange() == 0) highlight_ = true;
}

// Decides how a clicked cell may be edited and supplies the choices. The result is the kind of
// editor, and 0 means the cell cannot be edited. The element is read afresh, so the choices match
// the instrument's present state.
int CSettingRange::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  panelkit::LogEquipment(kClass, QStringLiteral("GetControlEditMode"), equipment, element);
  CEquipment* model = ModelOrLog(equipment, QStringLiteral("GetControlEditMode"));
  if (!model || !mode) return 0;
  const int kind = KindOf(equipment);
  RangeElementView view;
  view.record.Mask = -1;
  GetRangeData(view.record, *model, kind, element);
  FillLists(view, *model, kind, element);
  // The click leaves lists_ with the clicked element's rows and masks.
  lists_ = view;
  const RangeParam& r = view.record;
  const bool optionEX = model->IsOptionEX();
  auto list = [&](const QStringList& choices) {
    mode->choices = choices;
    mode->kind = kEditList;
    return kEditList;
  };
  // A mask of -2 is a marker for taking every row, enabled or not.
  auto labels = [](const std::vector<RangeEntry>& rows, int mask, bool withOff) {
    QStringList out;
    if (withOff) out << QStringLiteral("OFF");
    for (std::size_t n = 0; n < rows.size(); ++n)
      if (mask == -2 || Bit(mask, static_cast<int>(n))) out << rows[n].label;
    return out;
  };
  auto onOff = [&]() {
    mode->kind = kEditSwitch;
    mode->intValues = {0, 0, 1};
    mode->choices = {QStringLiteral("OFF"), QStringLiteral("ON")};
    return kEditSwitch;
  };
  switch (itemId) {
    case 2:
    case 6: return onOff();
    case 3: return optionEX ? onOff() : 0;
    case 4: {
      auto it = r.CurrentRows.find(element);
      const std::vector<RangeEntry> rows = it == r.CurrentRows.end() ? std::vector<RangeEntry>{} : it->second;
      // Only ranges enabled in the list of the input in use are offered.
      return list(labels(rows, r.Terminal == 1 ? view.externalMask : view.directMask, false));
    }
    case 7: return list(labels(view.voltageRows, view.voltageMask, false));
    case 11:
    case 12: return list(ModeNames(kind));
    case 13: {
      const ParamItem& ratio = r.CurrentSensorRatio;
      // The ratio can be edited only on an element column, with the EX option, with the external
      // input on and with both limits known.
      if (element == 0 || !optionEX || r.Terminal != 1 || !panelkit::HasRealLimits(ratio)) return 0;
      double value = 0, lower = 0, upper = 0;
      ratio.GetRealLimits(&value, &lower, &upper);
      mode->kind = ratio.kind;
      // All three numbers are given in display units, as SetItemFromText converts the typed one
      // back.
      mode->realValues = {RatioToDisplay(equipment, element, value), RatioToDisplay(equipment, element, lower),
                          RatioToDisplay(equipment, element, upper)};
      return mode->kind;
    }
    case 15: {
      mode->kind = r.CrestFactor.kind;
      for (int i = 0; i < r.CrestFactor.Count(); ++i) {
        const IntChoice* c = r.CrestFactor.IntAt(i);
        const int v = c ? c->value : 0;
        mode->choices << QString::number(v);
        mode->intValues.push_back(v);
      }
      if (r.ExpandModeAvailable) {
        mode->choices << QStringLiteral("6A");
        // 6A gets the number 60, which keeps it apart from the plain 6 in the same list.
        mode->intValues.push_back(60);
      }
      return mode->kind;
    }
    case 16:
      mode->kind = r.RangeLinkage.kind;
      for (int i = 0; i < r.RangeLinkage.Count(); ++i) mode->choices << r.RangeLinkage.GetChoiceText(i);
      return mode->kind;
    // A jump may be set to any range, disabled ones included, because SetItemFromText then enables
    // the one chosen.
    case 31: return list(labels(view.voltageRows, -2, true));
    case 46:
    case 58:
    case 69: return list(labels(view.directRows, -2, true));
    case 79: return list(labels(view.externalRows, -2, true));
    default: break;
  }
  const Block block = rangetree::BlockOf(itemId);
  if (block == Block::None || rangetree::IsJumpRow(itemId) || !IsValueColumn(kind, element)) return 0;
  // The tests from here on mirror CellText: a cell that shows dashes for this module cannot be
  // clicked either.
  const int typeWord = element >= 0 && element < 16 ? r.ModuleCode[static_cast<std::size_t>(element)] : 0;
  if (block == Block::HighCurrent && typeWord != 50) return 0;
  if (block == Block::FiveAmp && typeWord != 5) return 0;
  if (block == Block::Sensor) {
    const RangeInstrumentView eq = ReadInstrument(equipment);
    if (model->ConvertModuleType(typeWord) != 2) return 0;
    if (IsCurrentSensorElement(eq, element - 1) && r.Terminal == 1) return 0;
  }
  if ((kind == 2 || kind == 9) && itemId == 38) {
    ShowMessageBox(GetLangText(17, 1035), fw::MB_ICONEXCLAMATION, this);
    return 0;
  }
  const int directCount = static_cast<int>(view.directRows.size());
  const int index = rangetree::ListIndexOf(itemId, directCount);
  const std::vector<RangeEntry>& rows = block == Block::Voltage ? view.voltageRows
                                        : block == Block::External ? view.externalRows
                                                                   : view.directRows;
  const int mask = block == Block::Voltage ? view.voltageMask : block == Block::External ? view.externalMask
                                                                                          : view.directMask;
  // Rows beyond this element's list have nothing to tick.
  if (index < 0 || index >= static_cast<int>(rows.size())) return 0;
  // The click must leave at least one range of the list enabled.
  bool other = false;
  for (std::size_t n = 0; n < rows.size(); ++n)
    if (static_cast<int>(n) != index && Bit(mask, static_cast<int>(n))) other = true;
  // With mask 4 a click on place 2 is refused, while with mask 6 it is allowed. Unticking the last
  // range would leave an empty token list, which stands for all ranges enabled.
  if (Bit(mask, index) && !other) return 0;
  mode->kind = 13;
  return 13;
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

void CSettingRange::InitControls() {
  for (int i = 0; i < 4; ++i) {
    // Entries 0 and 1 are the outer frames, 2 and 3 the title bands, in the order set by
    // DoDataExchange.
    frames_[i].style = i < 2 ? 2 : 3;
    frames_[i].frameColor = kBandColor;
    frames_[i].bold = i >= 2;
  }
  for (int i = 0; i < 10; ++i)
    if (buttons_[i].GetSafeHwnd()) buttons_[i].SetIconId(kButtonIcons[i]);
  // Replaces a placeholder by a digital window of the same place and id. A readout that already
  // has a window is kept, so a second call creates nothing twice.
  auto makeReadout = [this](CDigitalWindow& w, int placeholder, int kind, bool current) {
    if (w.GetSafeHwnd()) return;
    fw::Wnd* ph = GetDlgItem(placeholder);
    if (!ph) return;
    fw::RECT rect;
    ph->GetWindowRect(&rect);
    // The rectangle arrives in screen coordinates, and a child window is placed in those of its
    // parent.
    ScreenToClient(&rect);
    ph->ShowWindow(fw::SW_HIDE);
    w.kind = kind;
    SetGlyphs(w, current);
    w.Create(fw::WS_VISIBLE, rect, this, static_cast<fw::UINT>(placeholder));
  };
  makeReadout(voltageReadout_, kVoltageReadout, 2, false);
  makeReadout(currentReadout_, kCurrentReadout, 4, true);
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  const int kind = model ? KindOf(target) : 0;
  optionEX_ = model && model->IsOptionEX();
  if (fw::Wnd* w = GetDlgItem(kExtSensor)) w->EnableWindow(optionEX_);
  const bool config = model && (IsQX410(kind) || kind == 7 || kind == 14 || kind == 17 || kind == 18);
  const bool modes = model && HasModes(kind);
  for (int id : {kVoltageConfig, kCurrentConfig})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(config ? fw::SW_SHOW : fw::SW_HIDE);
  for (int id : {kVoltageMode, kCurrentMode})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(modes ? fw::SW_SHOW : fw::SW_HIDE);
  _InitCurrentType();
}

void CSettingRange::UpdateSensorControls() {
  if (!GetSafeHwnd()) return;
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  if (!model) return;
  const int kind = KindOf(target);
  // The ratio matters only for the external input, so the edit is open only with the EX option and
  // that input switched on.
  ratioEdit_.EnableWindow(model->IsOptionEX() && record_.Terminal != 0);
  presetCombo_.ShowWindow(IsQX9600(kind) ? fw::SW_SHOW : fw::SW_HIDE);
  presetCombo_.EnableWindow(!IsQX9600(kind));
}

void CSettingRange::FillCombos() {
  if (!GetSafeHwnd()) return;
  // Emptying a list also loses its selection; callers follow up with UpdateData(false), which
  // selects the entry again.
  auto fill = [](fw::ComboBox& combo, const QStringList& texts) {
    combo.SetRedraw(false);
    combo.ResetContent();
    for (const QString& t : texts) combo.AddString(t);
    combo.SetRedraw(true);
  };
  const int kind = KindOf(panelkit::CurrentTarget().equipment);
  fill(voltageModeCombo_, ModeNames(kind));
  fill(currentModeCombo_, ModeNames(kind));
  const RangeInstrumentView eq = ReadInstrument(panelkit::CurrentTarget().equipment);
  // The displayed element decides which preset list is offered, as a current-sensor element has
  // its own.
  const ParamItem& presets = eq.hasSensorElement && IsCurrentSensorElement(eq, CurrentElementIndex)
                                 ? record_.ProbePreset
                                 : record_.SensorPreset;
  QStringList texts;
  for (int i = 0; i < presets.Count(); ++i) texts << presets.GetChoiceText(i);
  fill(presetCombo_, texts);
}

// Sets only the member; the edit control changes at the next UpdateData(false).
void CSettingRange::ShowRatioText() {
  RatioText = FormatSignificant(ratioDigits_, TargetRatioToDisplay(record_.CurrentSensorRatio.GetRealValue()));
}

void CSettingRange::ShowControlValues() {
  VoltageModeIndex = record_.VoltageMode;
  CurrentModeIndex = record_.CurrentMode;
  ShowRatioText();
  const RangeInstrumentView eq = ReadInstrument(panelkit::CurrentTarget().equipment);
  PresetIndex = eq.hasSensorElement && IsCurrentSensorElement(eq, panelkit::CurrentTarget().element - 1)
                    ? record_.ProbePreset.current
                    : record_.SensorPreset.current;
}

// Writes straight to the digital windows, which take no part in the data exchange, so no
// UpdateData is needed. The labels are those of the last load into record_.
void CSettingRange::ShowReadouts() {
  if (voltageReadout_.GetSafeHwnd()) voltageReadout_.SetDisplayText(record_.VoltageRangeLabel, 1, 0);
  if (currentReadout_.GetSafeHwnd())
    currentReadout_.SetDisplayText(record_.CurrentRangeLabel, 0, static_cast<fw::BYTE>(record_.CurrentRangeUnit));
}

void CSettingRange::Sync(int field, int element, bool updateTree) {
  (void)element;
  panelkit::SyncSettingDialog(this, kSettingRange, panelkit::CurrentTarget().equipment, field, updateTree);
}

void CSettingRange::ReloadDependentPanels() {
  panelkit::ReloadPlacedPanels(kSettingSyncSrc, 1, 1);
  panelkit::ReloadPlacedPanels(kSettingUpdateRate, 15, 1);
  panelkit::ReloadPlacedPanels(kSettingScaling, 1, 1);
}

// ---------------------------------------------------------------------------
// Range steps and menus
// ---------------------------------------------------------------------------

const std::vector<RangeEntry>& CSettingRange::CurrentRowsOfElement() const {
  // Lets the function return a reference even when no list was loaded for the element. Otherwise
  // the reference points into record_ and holds until that list is reloaded.
  static const std::vector<RangeEntry> none;
  auto it = record_.CurrentRows.find(CurrentElementIndex + 1);
  return it == record_.CurrentRows.end() ? none : it->second;
}

// Pairs the rows in record_ with the mask in lists_ by place, so both must stem from the same
// list. The pointers lead into record_ and must not be kept across a load.
std::vector<const RangeEntry*> CSettingRange::EnabledVoltageRows() const {
  std::vector<const RangeEntry*> out;
  for (std::size_t n = 0; n < record_.VoltageRows.size(); ++n)
    if (Bit(lists_.voltageMask, static_cast<int>(n))) out.push_back(&record_.VoltageRows[n]);
  return out;
}

std::vector<const RangeEntry*> CSettingRange::EnabledCurrentRows() const {
  std::vector<const RangeEntry*> out;
  const std::vector<RangeEntry>& rows = CurrentRowsOfElement();
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const int i = static_cast<int>(n);
    // The input in use picks the mask. For a Terminal value other than 0 and 1 no row is filtered
    // out.
    const bool keep = record_.Terminal == 1   ? Bit(lists_.externalMask, i)
                      : record_.Terminal == 0 ? Bit(lists_.directMask, i)
                                              : true;
    if (keep) out.push_back(&rows[n]);
  }
  return out;
}

namespace {

// One step in an enabled list; false when the list is empty (nothing to
// step to: nothing changes).
bool Step(const std::vector<const RangeEntry*>& rows, int code, int up, int top, int& index) {
  if (rows.empty()) return false;
  // Starting one past the end covers a present range that is not enabled: up, down and top then
  // all lead to the last enabled row.
  int n = static_cast<int>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->row == index) n = static_cast<int>(i);
  const int last = static_cast<int>(rows.size()) - 1;
  // The codes form a row of doublings: 512 is up, 1024 down, 2048 bottom, and 256 is passed
  // separately as top. With four rows and the second one current, they give the third, the first,
  // the first and the fourth.
  if (code == top) n = last;
  else if (code == up) n = n + 1;
  else if (code == up * 2) n = n - 1;
  else if (code == up * 4) n = 0;
  // Clamping makes a step beyond either end stay at that end.
  index = rows[static_cast<std::size_t>(std::clamp(n, 0, last))]->row;
  return true;
}

}  // namespace

// Turns a step code into the new row id. Codes other than the four step codes keep the index they
// came with; false means no instrument or no enabled range, and the caller then writes nothing.
bool CSettingRange::_CheckVoltageConfigRange(int code, int& index) {
  if (!ModelOrLog(panelkit::CurrentTarget().equipment, QStringLiteral("_CheckVoltageConfigRange"))) return false;
  if (code == 1) return true;
  if (code != 256 && code != 512 && code != 1024 && code != 2048) return true;
  return Step(EnabledVoltageRows(), code, 512, 256, index);
}

// The counterpart for current, with codes 4096 to 32768 in the same order.
bool CSettingRange::_CheckCurrentConfigRange(int code, int& index) {
  if (!ModelOrLog(panelkit::CurrentTarget().equipment, QStringLiteral("_CheckCurrentConfigRange"))) return false;
  if (code != 4096 && code != 8192 && code != 16384 && code != 32768) return true;
  return Step(EnabledCurrentRows(), code, 8192, 4096, index);
}

// Common path of the voltage step buttons and the menu. A negative index means to start from the
// present range; the step code then moves on from there.
void CSettingRange::ChangeVoltageRange(int code, int index) {
  UpdateData(true);
  highlight_ = true;
  if (index < 0) index = record_.VoltageRange;
  else record_.VoltageRange = index;
  if (!_CheckVoltageConfigRange(code, index)) return;
  _CheckAutoRange();
  record_.VoltageRange = index;
  const panelkit::Target target = panelkit::CurrentTarget();
  const int result = SetData(record_, target.equipment, target.element, 7, false, true);
  // Positive answers are failures. With 0 and -1 the values are read back, so that after an
  // unsuccessful write the panel returns to what the instrument holds.
  if (result > 0) return;
  // The range and its auto flag are both read back and passed on, so neither shows an outdated
  // value.
  LoadFieldWithDependents(record_, target.equipment, target.element, 7, true);
  LoadFieldWithDependents(record_, target.equipment, target.element, 6, true);
  // The tree is updated only when something was really written.
  Sync(7, target.element, result == 0);
  Sync(6, target.element, result == 0);
  UpdateData(false);
}

void CSettingRange::ChangeCurrentRange(int code, int index) {
  UpdateData(true);
  highlight_ = true;
  if (index < 0) index = record_.CurrentRange;
  else record_.CurrentRange = index;
  if (!_CheckCurrentConfigRange(code, index)) return;
  record_.CurrentRange = index;
  const panelkit::Target target = panelkit::CurrentTarget();
  // Current lists are kept per element, so the displayed element is used even when the target is
  // all elements and names none.
  const int element = CurrentElementIndex + 1;
  int result;
  // Code 8 comes from OnExtSensor: the input switch is written in place of a range, and the range
  // is merely read back afterwards.
  if (code == 8) {
    result = SetData(record_, target.equipment, element, 3, false, true);
  } else {
    result = SetData(record_, target.equipment, element, 4, false, true);
    _CheckAutoRange();
  }
  if (result > 0) return;
  LoadFieldWithDependents(record_, target.equipment, element, 4, true);
  LoadFieldWithDependents(record_, target.equipment, element, 2, true);
  Sync(4, element, result == 0);
  Sync(2, element, result == 0);
  UpdateData(false);
}

// Offers the enabled ranges below the menu button and checks the present one. The choice comes
// back through OnCommand.
void CSettingRange::ShowRangeMenu(bool current) {
  const int target = panelkit::CurrentTarget().equipment;
  const QString method = current ? QStringLiteral("OnBnClickedButtonMenu2") : QStringLiteral("OnBnClickedButtonMenu");
  CEquipment* model = ModelOrLog(target, method);
  if (!model) return;
  const int kind = KindOf(target);
  // The fresh read goes into a scratch record, so the masks in lists_ are renewed without
  // disturbing record_, from which the rows are taken.
  RangeParam scratch;
  scratch.Mask = -1;
  GetRangeData(scratch, *model, kind, CurrentElementIndex + 1);
  lists_.record = scratch;
  FillLists(lists_, *model, kind, CurrentElementIndex + 1);
  fw::Menu menu;
  menu.CreatePopupMenu();
  const std::vector<RangeEntry>& rows = current ? CurrentRowsOfElement() : record_.VoltageRows;
  const std::vector<const RangeEntry*> enabled = current ? EnabledCurrentRows() : EnabledVoltageRows();
  const int first = current ? kCurrentMenuFirst : kVoltageMenuFirst;
  const int present = current ? record_.CurrentRange : record_.VoltageRange;
  for (const RangeEntry* row : enabled) {
    // The enabled pointers lead into rows, so the difference is the place in the full list. With
    // the second row disabled, the second menu entry gets the first id plus 2, and OnCommand finds
    // the right row by it.
    const int position = static_cast<int>(row - rows.data());
    // Each menu owns kMenuRows ids; a row beyond that would run out of its id range.
    if (position >= kMenuRows) continue;
    const fw::UINT flags = fw::MF_STRING | (row->row == present ? fw::MF_CHECKED : fw::MF_UNCHECKED);
    menu.AppendMenu(flags, static_cast<fw::UINT>(first + position), row->label);
  }
  fw::RECT rect{};
  if (fw::Wnd* button = GetDlgItem(current ? kCurrentMenu : kVoltageMenu)) button->GetWindowRect(&rect);
  menu.TrackPopupMenu(fw::TPM_RIGHTALIGN | fw::TPM_RIGHTBUTTON, rect.left, rect.bottom, this);
  menu.DestroyMenu();
}

// ---------------------------------------------------------------------------
// Check boxes, lists, the ratio
// ---------------------------------------------------------------------------

void CSettingRange::OnVoltageAuto() {
  // Brings the new tick into record_, because the check box is bound to its flag.
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  // Stricter than the range handlers: an answer of -1 also ends it here.
  if (SetData(record_, target.equipment, target.element, 6, false, true) != 0) return;
  LoadFieldWithDependents(record_, target.equipment, target.element, 6, true);
  Sync(6, target.element, true);
  UpdateData(false);
  // Comes last, since the flag just written decides whether the watch has to run.
  _CheckAutoRange();
}

void CSettingRange::OnCurrentAuto() {
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  const int element = CurrentElementIndex + 1;
  if (SetData(record_, target.equipment, element, 2, false, true) != 0) return;
  LoadFieldWithDependents(record_, target.equipment, element, 2, true);
  Sync(2, element, true);
  UpdateData(false);
  _CheckAutoRange();
}

// Switches between direct and external current input, which exchanges the current list; ratio,
// range and dependent panels all follow.
void CSettingRange::OnExtSensor() {
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  if (SetData(record_, target.equipment, target.element, 3, false, true) != 0) return;
  LoadFieldWithDependents(record_, target.equipment, target.element, 3, true);
  Sync(3, target.element, true);
  Sync(13, target.element, true);
  Sync(4, CurrentElementIndex + 1, true);
  // Code 8 leaves the range unwritten and has it read back together with its auto flag, now from
  // the list of the other input.
  ChangeCurrentRange(8, record_.CurrentRange);
  UpdateSensorControls();
  _InitCurrentType();
  ReloadDependentPanels();
  UpdateData(false);
}

void CSettingRange::OnVoltageModeChange() {
  UpdateData(true);
  // The selection reaches only the member, so it is copied into the record before the write.
  record_.VoltageMode = VoltageModeIndex;
  const panelkit::Target target = panelkit::CurrentTarget();
  const int result = SetData(record_, target.equipment, target.element, 12, false, true);
  if (result > 0) return;
  LoadFieldWithDependents(record_, target.equipment, target.element, 12, true);
  Sync(12, target.element, result == 0);
  UpdateData(false);
}

void CSettingRange::OnCurrentModeChange() {
  UpdateData(true);
  record_.CurrentMode = CurrentModeIndex;
  const panelkit::Target target = panelkit::CurrentTarget();
  const int result = SetData(record_, target.equipment, target.element, 11, false, true);
  if (result > 0) return;
  LoadFieldWithDependents(record_, target.equipment, target.element, 11, true);
  Sync(11, target.element, result == 0);
  UpdateData(false);
}

void CSettingRange::OnPresetChange() {
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  // Needed to tell which of the two presets the selection belongs to.
  const RangeInstrumentView eq = ReadInstrument(target.equipment);
  const bool sensor = eq.hasSensorElement && IsCurrentSensorElement(eq, target.element - 1);
  (sensor ? record_.ProbePreset : record_.SensorPreset).current = PresetIndex;
  const int result = SetData(record_, target.equipment, target.element, 14, false, true);
  if (result > 0) return;
  LoadFieldWithDependents(record_, target.equipment, target.element, 14, true);
  // A preset can affect the input, the range and the ratio, so these are passed on along with it.
  for (int f : {14, 3, 4}) Sync(f, target.element, result == 0);
  if (sensor) LoadFieldWithDependents(record_, target.equipment, target.element, 13, true);
  Sync(13, target.element, result == 0);
  ShowControlValues();
  UpdateSensorControls();
  UpdateData(false);
  if (eq.model && eq.model->GetModuleType(target.element - 1) == 2) panelkit::ReloadPlacedPanels(kSettingScaling, 3, 1);
}

// Shows another element when elements of several types are the joint target. The choice is stored
// in static members, so a panel opened later starts with it.
void CSettingRange::OnElementTypeChange() {
  UpdateData(true);
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = ModelOrLog(target, QStringLiteral("OnCbnSelchangeComboEletype"));
  if (!model) return;
  SelectedElementType = elementTypeCombo_.GetCurSel();
  QStringList names;
  model->GetCurrentRangeText(names);
  const QString chosen = elementTypeCombo_.GetLBText(SelectedElementType);
  // The first element of the chosen type represents all of its type; an unknown name falls back to
  // the first element.
  CurrentElementIndex = std::max(0, static_cast<int>(names.indexOf(chosen)));
  LoadData(record_, target, CurrentElementIndex + 1, 0, 0, false);
  ShowRatioText();
  ratioEdit_.EnableWindow(optionEX_ && record_.Terminal != 0);
  UpdateSensorControls();
  FillCombos();
  ShowControlValues();
  panelkit::SyncSettingDialog(this, kSettingRange, target, 0, false);
  UpdateData(false);
}

void CSettingRange::OnRatioKillFocus() {
  // Saved before the fetch below overwrites the member with the typed text.
  const QString previous = RatioText;
  UpdateData(true);
  pending_.Clear();
  // The input is rounded to the digits shown before it is compared, so a mere difference in
  // spelling does not count as a change. An empty field stays empty and does not become a number.
  const QString typed = RatioText.trimmed().isEmpty()
                            ? QString()
                            : FormatSignificant(ratioDigits_, panelkit::TreeTextNumber(RatioText));
  const int answer = CheckSensorRatioInput(13, typed, previous);
  // Refused input is replaced by the stored value, and the edit gets the focus back with its text
  // selected. The pending state makes QueryLeave and IsEditPending aware of it.
  if (answer == panelkit::kCheckRefused) {
    pending_.Set();
    ShowRatioText();
    UpdateData(false);
    ratioEdit_.SetSel(0, -1);
    ratioEdit_.SetFocus();
    return;
  }
  // The stored value carries only the digits shown.
  const double stored =
      panelkit::TreeTextNumber(FormatSignificant(ratioDigits_, TargetRatioToStored(panelkit::TreeTextNumber(typed))));
  // On module type 2 a typed 10 arrives here as 0.01.
  record_.CurrentSensorRatio.SetRealValue(stored);
  const panelkit::Target target = panelkit::CurrentTarget();
  const int result = SetData(record_, target.equipment, target.element, 13, false, true);
  if (result > 0) return;
  LoadFieldWithDependents(record_, target.equipment, target.element, 13, true);
  Sync(13, target.element, result == 0);
  // The preset is read back as well, since it may no longer match the new ratio.
  LoadFieldWithDependents(record_, target.equipment, target.element, 14, true);
  Sync(14, target.element, result == 0);
  ShowControlValues();
  UpdateSensorControls();
  ShowRatioText();
  UpdateData(false);
}

// ---------------------------------------------------------------------------
// Range configuration
// ---------------------------------------------------------------------------

bool CSettingRange::ApplyConfigStep(int field, int element, const std::vector<int>& syncFields) {
  // One step of the configuration: write a field, read it and its dependents back, pass the listed
  // fields on. False only for a positive answer; a -1 lets the sequence continue.
  const int target = panelkit::CurrentTarget().equipment;
  const int result = SetData(record_, target, element, field, false, true);
  if (result > 0) return false;
  LoadFieldWithDependents(record_, target, element, field, true);
  for (int f : syncFields) Sync(f, element, result == 0);
  return true;
}

// Runs the configuration dialog and writes its result in steps, each of which can end the
// sequence. Flag 2 stands for voltage and flag 4 for the direct current list; the flags also go to
// the dialog itself.
void CSettingRange::RunConfigDialog(int modeFlags, int element) {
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
  // The flag is compared as well as the index, since 6 and 6A share an index. The crest factor is
  // written first because it changes the range lists to which the later settings refer.
  if (result.CrestFactor.current != record_.CrestFactor.current || result.ExpandMode != record_.ExpandMode) {
    record_.CrestFactor = result.CrestFactor;
    record_.ExpandMode = result.ExpandMode;
    if (!ApplyConfigStep(15, element, {15})) return;
    UpdateData(false);
    // All range panels, this one included, are loaded again. The remaining settings are copied out
    // of result only afterwards, or this load would overwrite them in record_.
    panelkit::ForEachPlacedPanel(kSettingRange, [&](CSettingBase& p) {
      p.SyncReLoadData(target, element, {kSettingRange}, 1, 0);
    });
  }
  auto voltageStep = [&]() {
    record_.VoltageJump = result.VoltageJump;
    record_.VoltageEnable = result.VoltageEnable;
    if (!ApplyConfigStep(10, element, {10, 7})) return false;
    UpdateData(false);
    return true;
  };
  if (voltage) {
    if (!voltageStep()) return;
  } else {
    record_.ExSensorJump = result.ExSensorJump;
    record_.ExSensorEnable = result.ExSensorEnable;
    if (!ApplyConfigStep(9, element, {9})) return;
    if (modeFlags & 4) {
      record_.CurrentJump = result.CurrentJump;
      record_.CurrentEnable = result.CurrentEnable;
      if (!ApplyConfigStep(8, element, {8, 4})) return;
      UpdateData(false);
    }
  }
  // Written only on a real change, unlike the lists, which are written each time.
  if (result.RangeLinkage.current != record_.RangeLinkage.current) {
    record_.RangeLinkage = result.RangeLinkage;
    if (!ApplyConfigStep(16, element, {16})) return;
  }
  voltageStep();
}

void CSettingRange::OnVoltageConfig() { RunConfigDialog(2, panelkit::CurrentTarget().element); }

void CSettingRange::OnCurrentConfig() {
  const int target = panelkit::CurrentTarget().equipment;
  const RangeInstrumentView eq = ReadInstrument(target);
  // With the EX option an ordinary element ends up with 12, both current lists; without it 4
  // remains.
  int flags = optionEX_ ? 8 : 0;
  // A current-sensor element measuring through its external input offers
  // only the external-sensor list.
  if (!(IsCurrentSensorElement(eq, CurrentElementIndex) && record_.Terminal == 1)) flags |= 4;
  RunConfigDialog(flags, CurrentElementIndex + 1);
}

// Has to run before a range panel is created: the constructor names the template only by its id,
// and the panel's window is built from the registered one.
void RegisterSettingRange() {
  fw::RegisterDialogTemplate(kRange401);
  RegisterRangeConfiguration();
  RegisterPanelFactory(kSettingRange, [] { return std::make_unique<CSettingRange>(); });
}
