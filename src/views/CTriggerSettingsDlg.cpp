/*
 * Edits the trigger items of one instrument in a copy that belongs to the dialog. Opening fetches
 * the copy and fills the controls from it; afterwards a combo change or the level edit losing
 * focus writes straight into the copy and sets modified, so OK has nothing left to collect. The
 * index members and levelText sit between controls and copy: UpdateData(false) shows them and
 * UpdateData(true) reads them back, so they must hold the copy's values before they are shown.
 * Which instrument is edited comes from a process-wide lookup function behind a mutex.
 */
#include "views/CTriggerSettingsDlg.h"

#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"

namespace {

const fw::DlgTemplate kTriggerSettings{
    CTriggerSettingsDlg::kTemplateId,
    fw::DS_MODALFRAME,
    150,
    104,
    "Trigger Settings",
    {
        {CTriggerSettingsDlg::kModeLabel, fw::CtlKind::Static, 0, "Mode", 8, 9, 40, 8},
        {CTriggerSettingsDlg::kMode, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 52, 7, 90, 60},
        {CTriggerSettingsDlg::kSourceLabel, fw::CtlKind::Static, 0, "Source", 8, 26, 40, 8},
        {CTriggerSettingsDlg::kSource, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 52, 24, 90, 60},
        {CTriggerSettingsDlg::kSlopeLabel, fw::CtlKind::Static, 0, "Slope", 8, 43, 40, 8},
        {CTriggerSettingsDlg::kSlope, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 52, 41, 90, 60},
        {CTriggerSettingsDlg::kLevelLabel, fw::CtlKind::Static, 0, "Level", 8, 60, 40, 8},
        {CTriggerSettingsDlg::kLevel, fw::CtlKind::Edit, fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP, nullptr,
         52, 58, 60, 13},
        {CTriggerSettingsDlg::kLevelSpin, fw::CtlKind::Spin, 0, "", 112, 58, 9, 13},
        {CTriggerSettingsDlg::kPercent, fw::CtlKind::Static, 0, "%", 125, 60, 14, 8},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 26, 82, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 82, 82, 50, 14},
    },
};

// A function-local static is built at its first use, so a lookup can be installed even while other
// files' statics are still being initialised. Code that touches Lookup() must hold this lock.
std::mutex& LookupLock() {
  static std::mutex lock;
  return lock;
}
CTriggerSettingsDlg::TargetLookup& Lookup() {
  static CTriggerSettingsDlg::TargetLookup lookup;
  return lookup;
}

// One decimal is the resolution of the whole dialog: the spin steps by 0.1, and typed values pass
// through this text before they are compared or stored.
QString Level(double value) { return QString::asprintf("%.1f", value); }

// The application's text of a message id, else its built-in language text.
QString InputRangeText(const QString& lower, const QString& upper) {
  QString format = CAppInterface::AppText(2019);
  if (format.isEmpty()) format = GetLangText(17, 1002);
  // Each pass replaces the first "%s" still present, so lower takes the first mark and upper the
  // second: "%s to %s" with "0.0" and "100.0" gives "0.0 to 100.0". A text with fewer marks just
  // takes fewer values.
  for (const QString& value : {lower, upper}) {
    const auto at = format.indexOf(QStringLiteral("%s"));
    if (at < 0) break;
    format.replace(at, 2, value);
  }
  return format;
}

}  // namespace

const fw::DlgTemplate& CTriggerSettingsDlg::Template() { return kTriggerSettings; }

void CTriggerSettingsDlg::SetTargetLookup(TargetLookup lookup) {
  std::lock_guard guard(LookupLock());
  Lookup() = std::move(lookup);
}

int CTriggerSettingsDlg::TargetEquipment() {
  TargetLookup lookup;
  {
    // The function is copied under the lock and called after it is released, so a lookup that
    // itself calls SetTargetLookup cannot deadlock, and one replaced meanwhile stays alive until
    // its call returns.
    std::lock_guard guard(LookupLock());
    lookup = Lookup();
  }
  // Equipment number 0 (no button chosen) counts as the first instrument.
  const int number = lookup ? lookup() : 1;
  // Turns a one-based number into a zero-based index: 3 gives 2, while 1, 0 and negative numbers
  // give 0.
  return (number <= 0 ? 1 : number) - 1;
}

CTriggerSettingsDlg::CTriggerSettingsDlg(fw::Wnd* parent) : fw::Dialog(kTriggerSettings, parent) {
  // The three combos share one handler, which tells them apart by the control id it receives.
  MapCommandRange(kMode, kMode, fw::CBN_SELCHANGE, &CTriggerSettingsDlg::onSelChange);
  MapCommandRange(kSource, kSource, fw::CBN_SELCHANGE, &CTriggerSettingsDlg::onSelChange);
  MapCommandRange(kSlope, kSlope, fw::CBN_SELCHANGE, &CTriggerSettingsDlg::onSelChange);
  MapCommand(kLevel, fw::EN_KILLFOCUS, &CTriggerSettingsDlg::onLevelKillFocus);
}

void CTriggerSettingsDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kLevel, LevelEdit);
  fw::DDX_Control(pDX, kLevelSpin, LevelSpin);
  fw::DDX_CBIndex(pDX, kMode, modeIndex);
  fw::DDX_CBIndex(pDX, kSource, sourceIndex);
  fw::DDX_CBIndex(pDX, kSlope, slopeIndex);
  fw::DDX_Text(pDX, kLevel, levelText);
}

bool CTriggerSettingsDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  const int index = TargetEquipment();
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  const bool found = config && config->GetEquipmentEntry(index, entry) && entry.Equipment;
  // Without an instrument the dialog still opens: the failure is logged, fillControls is skipped
  // and the combos stay empty.
  if (!found) {
    WriteAppLog(QString(), QStringLiteral("CTriggerSettingsDlg"), QStringLiteral("OnInitDialog"),
                QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
  } else {
    // -1 sets every bit of the mask, and it has to be in the record before the call that receives
    // the record.
    Param.Mask = -1;
    entry.Equipment->GetUpdateRateParam(&Param, 0, 0, 0);
  }
  setCaptions();
  if (found) fillControls();
  modified = 0;
  // Shows the indexes and levelText that fillControls prepared. Reading the controls first would
  // overwrite levelText with the still empty edit.
  UpdateData(false);
  return true;
}

void CTriggerSettingsDlg::setCaptions() {
  const QString caption = GetLangText(3, 152);
  if (!caption.isEmpty()) SetWindowText(caption);
  const struct {
    int control;
    int group;
    int id;
  } texts[] = {{kModeLabel, 3, 153},
               {kSourceLabel, 3, 154},
               {kSlopeLabel, 3, 155},
               {kLevelLabel, 3, 156},
               {fw::IDCANCEL, 16, 913}};
  for (const auto& t : texts) {
    // An empty language text leaves the template's English caption standing.
    const QString text = GetLangText(t.group, t.id);
    if (!text.isEmpty()) SetDlgItemText(t.control, text);
  }
}

void CTriggerSettingsDlg::fillControls() {
  // The rows hold pointers, so the loop stores each starting index in the member itself.
  const struct {
    int id;
    ParamItem* item;
    int* index;
  } combos[] = {{kMode, &Param.TriggerMode, &modeIndex},
                {kSource, &Param.TriggerSource, &sourceIndex},
                {kSlope, &Param.TriggerSlope, &slopeIndex}};
  for (const auto& c : combos) {
    auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(c.id));
    if (!combo) continue;
    combo->SetRedraw(false);
    combo->ResetContent();
    for (int i = 0; i < c.item->Count(); ++i) combo->AddString(c.item->GetChoiceText(i));
    // The choices went in in item order and the combo has no sort style, so a combo position
    // equals the item's current value and onSelChange can store it without translation.
    combo->SetCurSel(c.item->current);
    *c.index = c.item->current;
    combo->SetRedraw(true);
  }
  double value = 0.0, lower = 0.0, upper = 0.0;
  Param.TriggerLevel.GetRealLimits(&value, &lower, &upper);
  // When this value is zero the range shrinks to the single value lower. onLevelKillFocus applies
  // the same rule; if the two differed, the spin would offer levels that the check refuses.
  if (!Param.TriggerLevel.RealAt(2)) upper = lower;
  LevelSpin.SetBuddy(&LevelEdit);
  LevelSpin.SetStep(0.1);
  LevelSpin.minimum = lower;
  LevelSpin.maximum = upper;
  levelText = Level(value);
  applyEnableRule();
}

void CTriggerSettingsDlg::applyEnableRule() {
  const ParamItem& source = Param.TriggerSource;
  // The external clock is recognised by its choice text, not its position, so the order of the
  // source list does not matter. A source item without choices also disables slope and level.
  const bool external = source.Count() == 0 || source.CurrentText() == QStringLiteral("Ext Clk");
  for (int id : {kSlope, kLevel, kLevelSpin})
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(!external);
}

void CTriggerSettingsDlg::onSelChange(fw::UINT id) {
  // Must run before the table is built: here the index column holds copies, unlike the pointers in
  // fillControls.
  UpdateData(true);
  const struct {
    int id;
    ParamItem* item;
    int index;
  } combos[] = {{kMode, &Param.TriggerMode, modeIndex},
                {kSource, &Param.TriggerSource, sourceIndex},
                {kSlope, &Param.TriggerSlope, slopeIndex}};
  for (const auto& c : combos) {
    // Choosing the entry that is already current is no change and leaves modified alone.
    if (static_cast<fw::UINT>(c.id) != id || c.index == c.item->current) continue;
    c.item->current = c.index;
    // Follows the store above, because the rule reads the source from Param and not from the
    // combo.
    applyEnableRule();
    modified = 1;
  }
}

void CTriggerSettingsDlg::showRecordLevel() {
  // Sets the member along with the edit, so the next focus loss compares with the text that is
  // really on screen.
  levelText = Level(Param.TriggerLevel.GetRealValue());
  SetDlgItemText(kLevel, levelText);
}

void CTriggerSettingsDlg::onLevelKillFocus() {
  // The message box below takes the focus from the edit: that loss is not
  // a new edit.
  if (inLevelCheck_) return;
  // Taken before UpdateData, which replaces levelText with the edit's content.
  const QString previous = levelText;
  UpdateData(true);
  const QString typed = levelText.trimmed();
  // The level has one decimal: the value is what the text shows.
  const QString text = Level(fw::atof(typed));
  // Parsing the rounded text makes the stored number match the display: "12.34" becomes "12.3",
  // and 12.3 is stored.
  const double value = fw::atof(text);
  // Another spelling of the same level, such as "12.30" over "12.3", just restores the display and
  // sets no change.
  if (text == previous) {
    showRecordLevel();
    return;
  }
  double lower = 0.0, upper = 0.0;
  Param.TriggerLevel.GetRealLimits(nullptr, &lower, &upper);
  if (!Param.TriggerLevel.RealAt(2)) upper = lower;
  // Emptiness is tested by itself, as an empty text would otherwise be judged as a number. Both
  // limits are allowed values.
  if (!typed.isEmpty() && lower <= value && value <= upper) {
    Param.TriggerLevel.SetRealValue(value);
    showRecordLevel();
    modified = 1;
    return;
  }
  inLevelCheck_ = true;
  ShowMessageBox(InputRangeText(Level(lower), Level(upper)), fw::MB_OK | fw::MB_ICONERROR, this);
  showRecordLevel();
  // The record's value is back in the edit and fully selected, so the next key typed replaces it.
  // The flag drops only after the focus has returned.
  LevelEdit.SetSel(0, -1);
  LevelEdit.SetFocus();
  inLevelCheck_ = false;
}

void CTriggerSettingsDlg::OnOK() {
  // The handlers have already stored the edits in Param; the result code is what tells the opener
  // whether to take them.
  if (modified) {
    modified = 0;
    EndDialog(fw::IDOK);
  } else {
    OnCancel();
  }
}
