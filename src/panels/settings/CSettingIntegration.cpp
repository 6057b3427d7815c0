/*
 * Shows and edits an instrument's integration settings, both as a dialog panel and as rows of the
 * parameter tree. The panel's own record, record_, is filled by LoadData through the row table;
 * UpdateControlValues and RefreshControls carry it to the controls, and GetItemValueText turns a
 * record into cell texts. A control handler puts the new value into record_ and goes through
 * ApplyChange to SetData, while a tree edit loads a scratch record and lets SetData parse the
 * cell's text into it. After a write that went on, SetData reloads record_ and redraws the cells.
 * A record has to be loaded before the layout, lists and limits are built, because availability,
 * choices and ranges all come from it.
 */
#include "panels/settings/CSettingIntegration.h"

#include <QDateTime>

#include <algorithm>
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

namespace {

using panelkit::kListStyle;

using fw::CtlKind;

const QString kIntegrationClassName = QStringLiteral("CSettingIntegration");
namespace integration = panel::integration;
constexpr fw::UINT kTimeStyle = fw::WS_BORDER | fw::ES_AUTOHSCROLL | fw::WS_TABSTOP;
// Mask, template and digit text line up character by character: five places for hours, then two
// for minutes and two for seconds, with the mask's blanks where the template has its colons.
// DurationText writes the same eleven characters, so 12 hours and 5 minutes stand as 00012:05:00.
// A change to one needs the same change in the others and in SplitDigits.
const QString kTimerMask = QStringLiteral("DDDDD DD DD");
const QString kTimerTemplate = QStringLiteral("_____:__:__");
const QString kDigits = QStringLiteral("0123456789");

// The full layout, from which ArrangeControls takes rows away. Each OFF button opens a radio group
// with WS_GROUP, and the control after the matching ON button carries WS_GROUP again to end it;
// without that second mark the group would run on into the following controls.
const fw::DlgTemplate kIntegration1572{
    CSettingIntegration::kTemplateId,
    fw::WS_CHILD,
    200,
    229,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Integration", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 216},
        {CSettingIntegration::kIndependentLabel, CtlKind::Static, 0, "Independent Control", 11, 20, 68, 8},
        {CSettingIntegration::kIndependentOff, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "OFF", 115, 20, 31,
         10},
        {CSettingIntegration::kIndependentOn, CtlKind::RadioButton, 0, "ON", 147, 20, 31, 10},
        {CSettingIntegration::kModeLabel, CtlKind::Static, fw::WS_GROUP, "Integ Mode", 11, 36, 41, 8},
        {CSettingIntegration::kModeList, CtlKind::ComboBox, kListStyle, nullptr, 107, 34, 70, 60},
        {CSettingIntegration::kAutoCalLabel, CtlKind::Static, 0, "Auto Cal", 11, 51, 60, 8},
        {CSettingIntegration::kAutoCalOff, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "OFF", 115, 51, 31, 10},
        {CSettingIntegration::kAutoCalOn, CtlKind::RadioButton, 0, "ON", 147, 51, 31, 10},
        {CSettingIntegration::kLine1, CtlKind::Static, fw::WS_GROUP | fw::SS_ETCHEDFRAME, nullptr, 9, 65, 167, 1},
        {CSettingIntegration::kTimerLabel, CtlKind::Static, 0, "Timer", 12, 73, 48, 8},
        {CSettingIntegration::kTimerEdit, CtlKind::Edit, kTimeStyle, nullptr, 107, 71, 62, 14},
        {CSettingIntegration::kLine2, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 10, 90, 167, 1},
        {CSettingIntegration::kReserveLabel, CtlKind::Static, 0, "Reserve Time", 12, 98, 60, 8},
        {CSettingIntegration::kCurrentTime, CtlKind::PushButton, fw::WS_TABSTOP, "Current time", 107, 95, 60, 14},
        {CSettingIntegration::kStartLabel, CtlKind::Static, 0, "Start", 12, 116, 48, 8},
        {CSettingIntegration::kStartDate, CtlKind::Custom,
         fw::DTS_SHORTDATECENTURYFORMAT | fw::DTS_RIGHTALIGN | fw::WS_TABSTOP, nullptr, 55, 113, 62, 15},
        {CSettingIntegration::kStartTime, CtlKind::Custom, fw::DTS_TIMEFORMAT | fw::DTS_RIGHTALIGN | fw::WS_TABSTOP,
         nullptr, 123, 113, 46, 15},
        {CSettingIntegration::kEndLabel, CtlKind::Static, 0, "End", 12, 134, 48, 8},
        {CSettingIntegration::kEndDate, CtlKind::Custom, fw::DTS_SHORTDATECENTURYFORMAT | fw::WS_TABSTOP, nullptr, 55,
         131, 62, 15},
        {CSettingIntegration::kEndTime, CtlKind::Custom, fw::DTS_TIMEFORMAT | fw::WS_TABSTOP, nullptr, 123, 132, 46,
         15},
        {CSettingIntegration::kLine3, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 10, 152, 167, 1},
        {CSettingIntegration::kPowerLabel, CtlKind::Static, 0, "Power Type", 12, 159, 61, 8},
        {CSettingIntegration::kPowerList, CtlKind::ComboBox, kListStyle, nullptr, 107, 158, 60, 60},
        {CSettingIntegration::kCurrentLabel, CtlKind::Static, 0, "Current Type", 12, 177, 61, 8},
        {CSettingIntegration::kCurrentList, CtlKind::ComboBox, kListStyle, nullptr, 107, 176, 60, 60},
        {CSettingIntegration::kLine4, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 10, 195, 167, 1},
        {CSettingIntegration::kRatedLabel, CtlKind::Static, 0, "D/A Output Rated Time", 12, 203, 76, 8},
        {CSettingIntegration::kRatedEdit, CtlKind::Edit, kTimeStyle, nullptr, 107, 202, 62, 14},
    }};

// Control, text group and text key. The panel has one label for a reservation's date and time
// together, so the keys 446, 447, 449 and 450 do not appear here; the tree rows use them for the
// separate date and time cells.
const std::vector<PanelCaptionRow> kIntegrationCaptions = {
    {kPanelTitleStripId, 3, 438},
    {CSettingIntegration::kIndependentLabel, 3, 439},
    {CSettingIntegration::kModeLabel, 3, 440},
    {CSettingIntegration::kAutoCalLabel, 3, 441},
    {CSettingIntegration::kTimerLabel, 3, 442},
    {CSettingIntegration::kReserveLabel, 3, 443},
    {CSettingIntegration::kCurrentTime, 3, 444},
    {CSettingIntegration::kStartLabel, 3, 445},
    {CSettingIntegration::kEndLabel, 3, 448},
    {CSettingIntegration::kPowerLabel, 3, 451},
    {CSettingIntegration::kCurrentLabel, 3, 452},
    {CSettingIntegration::kRatedLabel, 3, 453},
};

// The order is part of the logic: position i belongs to pickers_[i] and to the field
// ReserveStartDate + i. Another order would write a picked time into the wrong field.
constexpr int kPickers[4] = {CSettingIntegration::kStartDate, CSettingIntegration::kStartTime,
                             CSettingIntegration::kEndDate, CSettingIntegration::kEndTime};

// The bit number is the row number. With Available at 0x802, bits 1 and 11 are set, so the
// independent control and the rated time are reported and the other rows are not.
bool Has(const IntegrationParam& r, int field) { return (r.Available >> field) & 1; }
// Rows that show only where the instrument reports them.
bool FollowsAvailability(int item) {
  // The mode and the timer are the two rows left out of this test, so they show for every
  // instrument.
  return item == integration::Independent || item == integration::AutoCal ||
         (item >= integration::ReserveStartDate && item <= integration::DaTimer);
}
// Any non-zero state locks; the single values are not told apart.
bool Locked(const IntegrationParam& r) { return r.State != 0; }
// The test is on positions in the mode list, not on the choices' values, so it depends on the
// order in which the mode choices stand. Only the third and fourth choice allow a reservation.
bool Reservable(const IntegrationParam& r) { return (r.Mode.current == 2 || r.Mode.current == 3) && !Locked(r); }

// The reservation cells are grey in the other modes even when nothing is locked. The independent
// control, the timer, the current type and the rated time are not greyed by this rule at all.
bool Grey(int item, const IntegrationParam& r) {
  if (item >= integration::ReserveStartDate && item <= integration::ReserveEndTime) return !Reservable(r);
  return (item == integration::Mode || item == integration::AutoCal || item == integration::WPType) && Locked(r);
}

// In the time items entry 0 is the value, entry 1 the lower limit and entry 2 the upper limit. An
// entry that does not exist reads as all zeros, so a caller to whom a zero limit would matter has
// to look at Count() first.
fw::SYSTEMTIME EntryTime(const ParamItem& item, int entry) {
  const TimeChoice* c = item.TimeAt(entry);
  return c ? c->value : fw::SYSTEMTIME{};
}

// wHour is a number of hours here, not an hour of the day, so it goes beyond 23; as a 16-bit value
// it reaches 65535 at most and fits the five digits. 100 hours, 5 minutes and 9 seconds give
// 00100:05:09.
QString DurationText(const fw::SYSTEMTIME& t) {
  return QString::asprintf("%05d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
}
// The largest hour value, 65535, gives about 236 million seconds, which an int holds.
int TotalSeconds(const fw::SYSTEMTIME& t) { return t.wHour * 3600 + t.wMinute * 60 + t.wSecond; }

// Hours (five digits), minutes and seconds of typed digits; a missing or
// unreadable part reads 0.
void SplitDigits(const QString& digits, int parts[3]) {
  // The positions count on text without colons: 000120530 is cut into 00012, 05 and 30 and read as
  // 12, 5 and 30. Text that ends early is no error, because mid() then returns an empty part.
  const int starts[3] = {0, 5, 7};
  const int lengths[3] = {5, 2, 2};
  for (int i = 0; i < 3; ++i) parts[i] = digits.mid(starts[i], lengths[i]).trimmed().toInt();
}

// Every item other than the rated time answers with the timer, so callers pass one of these two.
// The pointer leads into the given record and is never null.
ParamItem* TimeItem(IntegrationParam& r, int item) { return item == integration::DaTimer ? &r.DaTimer : &r.Timer; }
// Six numbers: the lower limits of hours, minutes and seconds, followed by their upper limits in
// the same order.
const std::array<int, 6>& TimeLimits(const IntegrationParam& r, int item) {
  return item == integration::DaTimer ? r.DaTimerLimits : r.TimerLimits;
}

// Parses and clamps typed digits into the time item's value, held between
// its lower and upper limit.
void ParseTimeDigits(IntegrationParam& r, int item, const QString& digits) {
  ParamItem* time = TimeItem(r, item);
  TimeChoice* value = time->TimeAt(0);
  // Without an entry 0 there is no place for the value, and the record stays as it is.
  if (!value) return;
  const std::array<int, 6>& limits = TimeLimits(r, item);
  int parts[3];
  SplitDigits(digits, parts);
  // std::clamp needs a lower bound that is not above the upper one; std::max ensures it, and with
  // reversed limits the part becomes the lower limit. With limits of 0 to 59 for the minutes, the
  // digits 000017530 come out as 1 hour, 59 minutes and 30 seconds.
  for (int i = 0; i < 3; ++i) parts[i] = std::clamp(parts[i], limits[i], std::max(limits[i], limits[i + 3]));
  // Parts that fit one by one can still exceed the range as a whole. If the hours may reach 10000
  // and the upper limit is 10000:00:00, then 10000:30:00 passes part by part, but its 36001800
  // seconds lie above 36000000 and the upper limit is stored instead.
  const int total = parts[0] * 3600 + parts[1] * 60 + parts[2];
  const fw::SYSTEMTIME lower = EntryTime(*time, 1), upper = EntryTime(*time, 2);
  // The counts matter: a limit that does not exist reads as zero, and without the test on Count()
  // every time above zero would be replaced by an upper limit of zero.
  if (time->Count() > 1 && total < TotalSeconds(lower)) {
    value->value = lower;
  } else if (time->Count() > 2 && total > TotalSeconds(upper)) {
    value->value = upper;
  } else {
    value->value.wHour = static_cast<fw::WORD>(parts[0]);
    value->value.wMinute = static_cast<fw::WORD>(parts[1]);
    value->value.wSecond = static_cast<fw::WORD>(parts[2]);
  }
}

// A date ("y/m/d") or time ("h:m:s") text into entry 0 of the item: only
// the parts present change. A part that does not fit its 16-bit member
// (negative, or above 65535) refuses the whole text and changes nothing.
bool ParseReservation(ParamItem& item, const QString& text, bool date) {
  TimeChoice* value = item.TimeAt(0);
  // An item without an entry counts as accepted, with nothing changed, so the caller does not
  // refuse the cell.
  if (!value) return true;
  const QStringList parts = text.split(date ? QLatin1Char('/') : QLatin1Char(':'));
  // Parts beyond the third are ignored. The text 12:30 has two parts, so hour and minute change
  // and the second keeps its value.
  const int n = static_cast<int>(std::min<qsizetype>(parts.size(), 3));
  int numbers[3] = {};
  for (int i = 0; i < n; ++i) {
    // Read as a 64-bit number so that a value such as 70000 reaches the range test whole instead
    // of being cut to 16 bits first. All parts are tested before the first one is stored, which is
    // what leaves the item untouched on a refusal.
    const qlonglong number = parts[i].trimmed().toLongLong();
    if (number < 0 || number > 0xFFFF) return false;
    numbers[i] = static_cast<int>(number);
  }
  // Date and time of a reservation share one SYSTEMTIME. Pointing at just one half of it keeps a
  // date edit from touching the time, and the other way round.
  fw::WORD* members[3] = {date ? &value->value.wYear : &value->value.wHour,
                          date ? &value->value.wMonth : &value->value.wMinute,
                          date ? &value->value.wDay : &value->value.wSecond};
  for (int i = 0; i < n; ++i) *members[i] = static_cast<fw::WORD>(numbers[i]);
  return true;
}

// Works because the fields are numbered start date, start time, end date, end time. The result is
// a reference into the given record, so writing to it changes that record.
ParamItem& ReserveItem(IntegrationParam& r, int field) {
  return field <= integration::ReserveStartTime ? r.ReserveStart : r.ReserveEnd;
}

// The tree rows 1 to 11, one per field. The record is each element's: the
// timer and reservation stand per element while the instrument integrates
// each element on its own. A whole read leaves the instrument's clock out.
const panelkit::RowTable<IntegrationParam>& IntegrationRows() {
  // Built at the first call and shared by every panel afterwards. The functions in it therefore
  // capture nothing and get the instrument, record and element handed in on each call.
  static const panelkit::RowTable<IntegrationParam> table = [] {
    using R = panelkit::Row<IntegrationParam>;
    panelkit::RowTable<IntegrationParam> t;
    t.settingKey = kSettingIntegration;
    t.className = kIntegrationClassName;
    t.rows = {R{integration::Independent, 439},      R{integration::Mode, 440},
              R{integration::AutoCal, 441},          R{integration::Timer, 442},
              R{integration::ReserveStartDate, 446}, R{integration::ReserveStartTime, 447},
              R{integration::ReserveEndDate, 449},   R{integration::ReserveEndTime, 450},
              R{integration::WPType, 451},           R{integration::QMode, 452},
              R{integration::DaTimer, 453}};
    t.columns = panelkit::ColumnRecords::kElement;
    // The branch is built from the first seven elements of an instrument.
    t.maxElementColumns = 7;
    // The clock is read apart from this, by OnClickedCurrentTime with a mask of its own.
    t.wholeMask = static_cast<std::uint32_t>(CSettingIntegration::kAllFields);
    t.get = [](CEquipment& m, IntegrationParam& r, int element) { return m.GetIntegrationParam(&r, element, 0, 0); };
    t.set = [](CEquipment& m, IntegrationParam& r, int element) { return m.SetIntegrationParam(&r, element, 0, 0); };
    // GetItemValueText is static, so a cell's text can be made without a panel. The instrument
    // kind has an effect on the WPType and QMode rows alone.
    t.fieldText = [](const panelkit::Instrument& i, int item, const IntegrationParam& r, int element, QString& out) {
      return CSettingIntegration::GetItemValueText(i.kind, item, r, element, out);
    };
    // The rows of the options are there where the target reports them.
    t.shown = [](const panelkit::Instrument&, const IntegrationParam& r, int item) {
      // Uses the row number as the bit number: a reservation end date, row 7, is there when bit 7
      // is set.
      return !FollowsAvailability(item) || Has(r, item);
    };
    // Each instrument's own record decides whether it has the
    // independent-control row and the rows of the options (9 to 11).
    t.offered = [](const panelkit::Instrument&, const IntegrationParam& r, int item) {
      // Rows 2 to 8 are offered without asking the record; row 1 and rows 9 to 11 need their bit.
      // With Available at 0x200, WPType is offered, while the independent control, QMode and
      // DaTimer are not.
      return (item != integration::Independent && item < integration::WPType) || Has(r, item);
    };
    t.grey = [](const panelkit::Instrument&, const IntegrationParam& r, int item) { return Grey(item, r); };
    return t;
  }();
  return table;
}

// The list position of an item's current choice; an index outside the list
// reads as no selection.
int ListIndex(const ParamItem& item) { return item.current >= 0 && item.current < item.Count() ? item.current : -1; }

}  // namespace

// One slot for each place a panel can stand in. OnInitDialog enters the panel and ClearInstance
// empties the slot.
panelkit::InstanceSlots<CSettingIntegration> CSettingIntegration::s_instances;

// An item without an entry gives 00000:00:00, not an empty text.
QString CSettingIntegration::TimerText(const ParamItem& item) { return DurationText(EntryTime(item, 0)); }

// False means that the item is no row of this panel. True with an empty text means that the row
// exists but has nothing to show in this column. Element 0 is the instrument's common column, and
// other numbers are its elements.
bool CSettingIntegration::GetItemValueText(int kind, int item, const IntegrationParam& r, int element, QString& out) {
  out.clear();
  if (item < integration::Independent || item > integration::DaTimer) return false;
  auto onOff = [](const ParamItem& p) {
    // ON depends on the value of the current choice, not on its position. A current index without
    // an entry reads as OFF.
    const IntChoice* c = p.IntAt(p.current);
    return c && c->value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
  };
  // The timer and reservation stand in the element columns while the
  // instrument integrates each element on its own, else in the common one.
  const bool timeColumn = r.IndependentOn == 1 ? element != 0 : element == 0;
  switch (item) {
    case integration::Independent:
      if (element == 0 && r.Independent.kind != 0 && Has(r, integration::Independent)) out = onOff(r.Independent);
      break;
    case integration::Mode:
      // The mode belongs to the whole instrument, so the element columns stay empty.
      if (element == 0) out = r.Mode.CurrentText();
      break;
    case integration::AutoCal:
      if (element == 0 && r.AutoCal.kind != 0) out = onOff(r.AutoCal);
      break;
    case integration::Timer:
      if (timeColumn) out = TimerText(r.Timer);
      break;
    case integration::ReserveStartDate:
    case integration::ReserveEndDate:
      if (timeColumn) {
        const fw::SYSTEMTIME t = EntryTime(item == integration::ReserveStartDate ? r.ReserveStart : r.ReserveEnd, 0);
        // The same shape that ParseReservation splits at the slashes, so an edited cell can be
        // read back: 6 May 2024 stands as 2024/05/06.
        out = QString::asprintf("%d/%02d/%02d", t.wYear, t.wMonth, t.wDay);
      }
      break;
    case integration::ReserveStartTime:
    case integration::ReserveEndTime:
      if (timeColumn) {
        const fw::SYSTEMTIME t = EntryTime(item == integration::ReserveStartTime ? r.ReserveStart : r.ReserveEnd, 0);
        // The hour has no leading zero: five past nine stands as 9:05:00. ParseReservation reads
        // parts of any length, so this text also goes back in.
        out = QString::asprintf("%d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
      }
      break;
    case integration::WPType:
    case integration::QMode: {
      const ParamItem& p = item == integration::WPType ? r.WPType : r.QMode;
      // The model's abilities decide in which columns these two rows have text: in the element
      // columns, in the common column, or in neither when the ability is any other value.
      const IntegrationColumn column = AbilitiesOf(kind).integration.wpTypeAndQMode;
      const bool shown = column == IntegrationColumn::PerElement ? element != 0
                                                                 : (column == IntegrationColumn::Common && element == 0);
      // The record has a say as well: the row's bit must be set and the item must have choices,
      // otherwise the cell stays empty.
      if (shown && Has(r, item) && p.Count() > 0) out = p.CurrentText();
      break;
    }
    case integration::DaTimer:
      if (element == 0 && Has(r, integration::DaTimer)) out = TimerText(r.DaTimer);
      break;
    default: break;
  }
  return true;
}

CSettingIntegration::CSettingIntegration(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingIntegration;
  MapCommand(kModeList, fw::CBN_SELCHANGE, &CSettingIntegration::OnSelChangeMode);
  MapCommand(kAutoCalOff, fw::BN_CLICKED, &CSettingIntegration::OnClickedAutoCal);
  MapCommand(kAutoCalOn, fw::BN_CLICKED, &CSettingIntegration::OnClickedAutoCal);
  MapCommand(kIndependentOff, fw::BN_CLICKED, &CSettingIntegration::OnClickedIndependent);
  MapCommand(kIndependentOn, fw::BN_CLICKED, &CSettingIntegration::OnClickedIndependent);
  // Mapped as a range of one, since the handler needs the control's id to tell the timer from the
  // rated time. The edits act when they lose the focus, so a half-typed time is not sent to the
  // instrument.
  MapCommandRange(kTimerEdit, kTimerEdit, fw::EN_KILLFOCUS, &CSettingIntegration::OnKillFocusTime);
  MapCommandRange(kRatedEdit, kRatedEdit, fw::EN_KILLFOCUS, &CSettingIntegration::OnKillFocusTime);
  MapCommand(kCurrentTime, fw::BN_CLICKED, &CSettingIntegration::OnClickedCurrentTime);
  // The range has to cover the four pickers. PickerChanged looks the id up in kPickers, so an id
  // in between that is no picker has no effect.
  MapNotifyRange(kStartDate, kEndTime, fw::NM_KILLFOCUS, &CSettingIntegration::OnKillFocusPicker);
  MapCommand(kPowerList, fw::CBN_SELCHANGE, &CSettingIntegration::OnSelChangePowerType);
  MapCommand(kCurrentList, fw::CBN_SELCHANGE, &CSettingIntegration::OnSelChangeCurrentType);
}

CSettingBase::NotifyCallback CSettingIntegration::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingIntegration::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  // The exchange starts at the first button of the group, which makes OFF 0 and ON 1. The click
  // handlers compare this index directly with the item's on/off value, so the buttons must keep
  // their order.
  fw::DDX_Radio(pDX, kAutoCalOff, AutoCalIndex);
  fw::DDX_Radio(pDX, kIndependentOff, IndependentIndex);
  fw::DDX_Control(pDX, kModeList, modeList_);
  // The exchange selects by position, so a list needs its entries before UpdateData(false) runs.
  // That is why RefreshControls comes ahead of that call wherever the lists are refilled.
  fw::DDX_CBIndex(pDX, kModeList, ModeIndex);
  fw::DDX_Control(pDX, kPowerList, powerList_);
  fw::DDX_CBIndex(pDX, kPowerList, PowerIndex);
  fw::DDX_Control(pDX, kCurrentList, currentList_);
  fw::DDX_CBIndex(pDX, kCurrentList, CurrentIndex);
  fw::DDX_Control(pDX, kTimerEdit, timerEdit_);
  fw::DDX_Text(pDX, kTimerEdit, TimerValue);
  fw::DDX_Control(pDX, kRatedEdit, ratedEdit_);
  fw::DDX_Text(pDX, kRatedEdit, RatedTimeValue);
  // The pickers are just attached here. Their times do not travel with UpdateData; they are set
  // with SetTime and read with GetTime in PickerChanged.
  for (int i = 0; i < 4; ++i) fw::DDX_Control(pDX, kPickers[i], pickers_[i]);
}

bool CSettingIntegration::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  record_.Mask = -1;
  const panelkit::Target t = panelkit::CurrentTarget();
  // Comes before the layout and the controls, since both are built from what the instrument
  // reports. Field 0 stands for the whole record.
  LoadData(&record_, t.equipment, t.element, 0, 0, false);
  // Done once for a panel: the controls are moved by offsets from where they stand, so a second
  // run would move them again.
  ArrangeControls();
  UpdateCaptions();
  UpdateControlValues();
  // All bits set: every list, edit and picker is filled. The UpdateData(false) after it then
  // selects the list entries.
  RefreshControls(-1);
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingIntegration::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // Answered here with 1 and not passed on to the base class.
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingIntegration::ClearInstance(int place) { s_instances.Clear(place); }

// Mode 1 builds the tree rows; mode 2 reads the values again for rows that are already there. Any
// other mode does nothing.
void CSettingIntegration::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
  if (mode == 2) {
    RefreshAllValues();
    RefreshTreeValues(false);
  }
}

// ---- Record and tree ----

int CSettingIntegration::LoadData(IntegrationParam* record, int equipment, int element, int field, int treeMask,
                                  bool highlight) {
  return panelkit::LoadRecord(IntegrationRows(), *record, equipment, element, field, static_cast<unsigned>(treeMask),
                              highlight);
}

int CSettingIntegration::SetData(IntegrationParam* record, int equipment, int element, int field, bool fromTree,
                                 bool highlight) {
  // Takes over what stands in the controls first. The UpdateData(false) further down writes all
  // members back, and text that was typed but not yet taken would otherwise be lost.
  UpdateData(true);
  int treeMask = 0;
  // A change made in the panel is already in the record when it gets here. An edit in the tree
  // exists as cell text alone and has to be parsed into the record first. treeMask collects the
  // fields the edit concerns and is handed to the reload at the end.
  if (fromTree) {
    QString text;
    if (!panelkit::ReadCell(IntegrationRows(), field, equipment, element, &text)) return panelkit::kEntryRefused;
    switch (field) {
      case integration::Independent:
        panelkit::SetOnOffValue(record->Independent, panelkit::TreeTextIsOn(text) ? 1 : 0);
        // IndependentOn decides in which columns the time rows have their text, so it has to
        // change together with the choice itself.
        record->IndependentOn = panelkit::OnOffValue(record->Independent) == 1 ? 1 : 0;
        treeMask = FieldBit(integration::Independent);
        break;
      case integration::Mode:
        record->Mode.current = record->Mode.FindText(text);
        // The mode decides whether a reservation can be edited, so the four reservation fields are
        // marked together with it.
        treeMask = FieldBit(integration::Mode) | FieldBit(integration::ReserveStartDate) |
                   FieldBit(integration::ReserveStartTime) | FieldBit(integration::ReserveEndDate) |
                   FieldBit(integration::ReserveEndTime);
        break;
      case integration::AutoCal:
        panelkit::SetOnOffValue(record->AutoCal, panelkit::TreeTextIsOn(text) ? 1 : 0);
        treeMask = FieldBit(integration::AutoCal);
        break;
      case integration::Timer:
      case integration::DaTimer: {
        QString digits = text;
        digits.remove(QLatin1Char(':'));
        pending_.Clear();
        fw::SYSTEMTIME value;
        // The empty old text can not equal the nine or more digits it is compared with, so the
        // answer here is never "unchanged": the time is valid, or the cell is refused.
        if (CheckTimeText(field, digits, value, QString(), true) != panelkit::kCheckValid) {
          // The record still holds the previous time, because the digits are parsed into it after
          // the check has passed. Its text can therefore serve as the one to go back to.
          panelkit::RefuseCell(IntegrationRows(), field, equipment, element, TimerText(*TimeItem(*record, field)),
                               pending_);
          return panelkit::kEntryRefused;
        }
        ParseTimeDigits(*record, field, digits);
        treeMask = FieldBit(field);
        break;
      }
      case integration::ReserveStartDate:
      case integration::ReserveStartTime:
      case integration::ReserveEndDate:
      case integration::ReserveEndTime:
        if (!ParseReservation(ReserveItem(*record, field), text,
                              field == integration::ReserveStartDate || field == integration::ReserveEndDate)) {
          // The cell goes back to the value the instrument holds.
          QString held;
          // Kind 0 will do: the reservation fields do not look at the instrument kind.
          // ParseReservation changed nothing when it refused, so the record still gives the
          // earlier value.
          GetItemValueText(0, field, *record, element, held);
          GetParameterTreeView()->SetItemValue(kSettingIntegration, -1, field, equipment, element, held);
          return panelkit::kEntryRefused;
        }
        treeMask = FieldBit(field);
        break;
      // Takes the two remaining rows, WPType and QMode. The cell's text is looked up among the
      // item's choices, and the position found becomes the current one.
      default:
        (field == integration::WPType ? record->WPType : record->QMode).current =
            (field == integration::WPType ? record->WPType : record->QMode).FindText(text);
        treeMask = FieldBit(field);
        break;
    }
    UpdateData(false);
  }
  // 0 once any element took the value, -1 when none had anything to send;
  // any other answer ends the write.
  const int result = panelkit::WriteRecordSent(IntegrationRows(), *record,
                                               panelkit::ElementTargetsOf(equipment, element, fromTree), field);
  // When the write is stopped, the time cells are not emptied and nothing is reloaded.
  if (!panelkit::SetResultGoesOn(result)) return result;
  UpdateData(true);
  // The independent control moves the time rows between the instrument's
  // common column and its element columns: the cells they leave are emptied
  // (the reload below writes only the cells a row has).
  if (field == integration::Independent) ClearTimeCells(equipment);
  // The one reload of the write: the panel's record, then every cell.
  if (fromTree && (field == integration::Independent || field == integration::Mode)) {
    // Element 0 is the common column; both fields stand there and apply to the whole instrument.
    LoadData(&record_, equipment, 0, 0, treeMask, highlight);
    // The other page's copy shows the time rows as well (a change made in
    // the panel goes to it through panelkit::ApplyControlChange).
    panelkit::SyncSettingDialog(this, kSettingIntegration, equipment, field, false);
  } else {
    // The edited cell may belong to another instrument or element than the panel shows, so the
    // panel's record is reloaded for the current target and not for the edited one.
    const panelkit::Target t = panelkit::CurrentTarget();
    LoadData(&record_, t.equipment, t.element, 0, treeMask, highlight);
  }
  RefreshTreeValues(highlight);
  UpdateData(false);
  return result;
}

void CSettingIntegration::ClearTimeCells(int equipment) {
  CEquipment* model = panelkit::EquipmentAt(equipment);
  // Left before the redraw is switched off, so the tree can not stay frozen on this way out.
  if (!model) return;
  const int elements = model->GetElementNum(false);
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  // Five rows, from the timer to the end time, in the common column and each element column: three
  // elements make 20 cells. Emptying both sides does no harm, because SetData redraws every cell
  // afterwards and fills those that apply.
  for (int item = integration::Timer; item <= integration::ReserveEndTime; ++item)
    for (int el = 0; el <= elements; ++el)
      tree->UpdateItemValue(kSettingIntegration, -1, item, equipment, el, QString(), &kItemStylePlain, false);
  tree->SetRedraw(true);
}

void CSettingIntegration::LoadTreeItems(int mode) {
  // In a mode where the base class adds the tree group, the work ends here, before the TreeLoad
  // object exists.
  if (AddsTreeGroup(mode)) return;
  // One FinishLoad however the load ends, also without an instrument or a
  // tree group.
  const panelkit::TreeLoad load(*this);
  const panelkit::Target t = panelkit::CurrentTarget();
  if (!panelkit::EquipmentAt(t.equipment) || !TreeGroupItem()) return;
  // Rows come first, then their cells, then the values.
  panelkit::AddRows(IntegrationRows(), record_);
  panelkit::AppendCells(IntegrationRows());
  LoadData(&record_, t.equipment, t.element, 0, 0, false);
  UpdateControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

void CSettingIntegration::RefreshTreeValues(bool highlight) { panelkit::RefreshAllCells(IntegrationRows(), highlight); }

void CSettingIntegration::RefreshAllValues() {
  fw::WaitCursor wait;
  const panelkit::Target t = panelkit::CurrentTarget();
  LoadData(&record_, t.equipment, t.element, 0, 0, false);
  // Brings values and selections up to date. The list entries, picker ranges and enabled states
  // stay as the last RefreshControls left them.
  UpdateControlValues();
  UpdateData(false);
}

int CSettingIntegration::CheckTimeText(int item, const QString& digits, fw::SYSTEMTIME& value, const QString& oldText,
                                       bool showMessage) {
  const ParamItem& time = *TimeItem(record_, item);
  const std::array<int, 6>& limits = TimeLimits(record_, item);
  // Starts from the stored time, so members other than hour, minute and second come back unchanged
  // in value.
  value = EntryTime(time, 0);
  int parts[3];
  SplitDigits(digits, parts);
  // A part above its own limit (more than 59 minutes) is clamped silently.
  for (int i = 0; i < 3; ++i) parts[i] = std::clamp(parts[i], limits[i], std::max(limits[i], limits[i + 3]));
  // Five digits reach 99999, but wHour holds 16 bits. Without the cap, 70000 hours would turn into
  // 4464.
  value.wHour = static_cast<fw::WORD>(std::min(parts[0], 0xFFFF));
  value.wMinute = static_cast<fw::WORD>(parts[1]);
  value.wSecond = static_cast<fw::WORD>(parts[2]);
  QString old = oldText;
  old.remove(QLatin1Char(':'));
  // Compared after the clamping and without colons. With a minute limit of 59 and an old text of
  // 00001:59:00, typing 00001:75:00 gives 000015900 on both sides and counts as unchanged, so
  // nothing is sent.
  if (QString::asprintf("%05d%02d%02d", parts[0], parts[1], parts[2]) == old) return panelkit::kCheckUnchanged;
  // Taken as whole seconds, because limits on the single parts do not hold the total within its
  // range.
  const int total = parts[0] * 3600 + parts[1] * 60 + parts[2];
  // The range check of the kit on whole seconds, the limits shown as the
  // operator types them.
  return panelkit::CheckLimits(
      QString::number(total), QString(), TotalSeconds(EntryTime(time, 1)), TotalSeconds(EntryTime(time, 2)),
      [](double seconds) {
        // Turns a limit back into the form of the edit field: 45296 seconds are 12 hours, 34
        // minutes and 56 seconds, shown as 00012:34:56.
        const int s = static_cast<int>(seconds);
        return QString::asprintf("%05d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
      },
      showMessage);
}

// ---- Controls ----

void CSettingIntegration::UpdateControlValues() {
  // An item without choices reads as 0, the OFF button.
  IndependentIndex = record_.Independent.Count() > 0 ? record_.Independent.GetFirstChoice() : 0;
  ModeIndex = ListIndex(record_.Mode);
  AutoCalIndex = record_.AutoCal.Count() > 0 ? record_.AutoCal.GetFirstChoice() : 0;
  PowerIndex = ListIndex(record_.WPType);
  CurrentIndex = ListIndex(record_.QMode);
  TimerValue = TimerText(record_.Timer);
  RatedTimeValue = TimerText(record_.DaTimer);
  // Before the window exists the members alone are set; the pickers have no place to take a time
  // yet.
  if (!GetSafeHwnd()) return;
  // The date picker and the time picker of a reservation both get the complete time, and each
  // shows its own half.
  pickers_[0].SetTime(EntryTime(record_.ReserveStart, 0));
  pickers_[1].SetTime(EntryTime(record_.ReserveStart, 0));
  pickers_[2].SetTime(EntryTime(record_.ReserveEnd, 0));
  pickers_[3].SetTime(EntryTime(record_.ReserveEnd, 0));
}

// Each bit of the mask picks a field whose control is filled again, and -1 picks all. The members
// are set here, but the list selections reach the screen with the caller's next UpdateData(false).
void CSettingIntegration::RefreshControls(int fieldMask) {
  auto fill = [](fw::ComboBox& list, const ParamItem& item, int& index) {
    panelkit::FillCombo(list, item);
    index = ListIndex(item);
  };
  if (fieldMask & FieldBit(integration::Mode)) fill(modeList_, record_.Mode, ModeIndex);
  if (fieldMask & FieldBit(integration::WPType)) fill(powerList_, record_.WPType, PowerIndex);
  if (fieldMask & FieldBit(integration::QMode)) fill(currentList_, record_.QMode, CurrentIndex);
  if (GetSafeHwnd()) {
    if ((fieldMask & FieldBit(integration::Timer)) && record_.Timer.Count() > 0) {
      TimerValue = TimerText(record_.Timer);
      // The mask is set ahead of the text, so the text is put into a field that already has its
      // five, two and two places.
      timerEdit_.EnableMask(kTimerMask, kTimerTemplate, QLatin1Char(' '), kDigits);
      timerEdit_.SetWindowText(TimerValue);
    }
    if ((fieldMask & FieldBit(integration::DaTimer)) && record_.DaTimer.Count() > 0) {
      RatedTimeValue = TimerText(record_.DaTimer);
      ratedEdit_.EnableMask(kTimerMask, kTimerTemplate, QLatin1Char(' '), kDigits);
      ratedEdit_.SetWindowText(RatedTimeValue);
    }
    for (int i = 0; i < 4; ++i) {
      // Steps through start date, start time, end date and end time. Two pickers at a time share
      // one item, hence the split at 2.
      const int field = integration::ReserveStartDate + i;
      const ParamItem& item = i < 2 ? record_.ReserveStart : record_.ReserveEnd;
      if (!(fieldMask & FieldBit(field)) || item.Count() == 0) continue;
      fw::SYSTEMTIME range[2] = {EntryTime(item, 1), EntryTime(item, 2)};
      // Set when the item has both limits; otherwise the zeros of EntryTime would be handed over
      // as a range. The range goes in before the time, so that the time meets the new limits and
      // not the earlier ones.
      if (item.Count() > 2) pickers_[i].SetRange(fw::GDTR_MIN | fw::GDTR_MAX, range);
      pickers_[i].SetTime(EntryTime(item, 0));
    }
  }
  // Runs whatever the mask holds, since a reloaded mode or state changes what may be edited.
  UpdateControlStates();
}

void CSettingIntegration::UpdateControlStates() {
  if (!GetSafeHwnd() || !panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return;
  const bool locked = Locked(record_);
  const bool reservable = Reservable(record_);
  // Hidden whatever the record says; the setting is reached through its row in the tree.
  panelkit::ShowControls(*this, {kIndependentLabel, kIndependentOff, kIndependentOn}, false);
  panelkit::EnableControls(*this, {kModeList}, !locked);
  // The numbers given to Available are the row numbers: 3 is the automatic calibration, 5 to 8 the
  // reservation, 9 and 10 the two type lists and 11 the rated time.
  panelkit::ShowControls(*this, {kAutoCalLabel, kAutoCalOff, kAutoCalOn, kLine1}, Available(3));
  panelkit::EnableControls(*this, {kAutoCalOff, kAutoCalOn}, !locked);
  // The divider, the heading and the current-time button belong to the reservation as a whole and
  // follow its first field, the start date.
  panelkit::ShowControls(*this, {kLine2, kReserveLabel, kCurrentTime, kStartLabel, kStartDate}, Available(5));
  panelkit::ShowControls(*this, {kStartTime}, Available(6));
  panelkit::ShowControls(*this, {kEndLabel, kEndDate}, Available(7));
  panelkit::ShowControls(*this, {kEndTime}, Available(8));
  // Needs the third or fourth mode and no lock, the same rule that greys the reservation cells in
  // the tree.
  panelkit::EnableControls(*this, {kCurrentTime, kStartDate, kStartTime, kEndDate, kEndTime}, reservable);
  panelkit::ShowControls(*this, {kLine3, kPowerLabel, kPowerList}, Available(9));
  panelkit::EnableControls(*this, {kPowerList}, !locked);
  panelkit::ShowControls(*this, {kCurrentLabel, kCurrentList}, Available(10));
  panelkit::ShowControls(*this, {kLine4, kRatedLabel, kRatedEdit}, Available(11));
}

void CSettingIntegration::ArrangeControls() {
  const int target = panelkit::CurrentTarget().equipment;
  if (!GetSafeHwnd() || !panelkit::EquipmentAt(target)) return;
  auto height = [this](int id) {
    const fw::RECT r = panelkit::ControlRect(*this, id);
    return r.bottom - r.top;
  };
  if (AbilitiesOf(panelkit::ModelKindAt(target)).integration.compactLayout) {
    // Compact: mode, timer and rated time one under the other from the top
    // of the first template row.
    int top = panelkit::ControlRect(*this, kIndependentOff).top;
    int last = 0;
    std::vector<std::pair<int, int>> pairs = {{kModeLabel, kModeList}, {kTimerLabel, kTimerEdit}};
    if (Available(11)) pairs.push_back({kRatedLabel, kRatedEdit});
    for (const auto& [label, control] : pairs) {
      // Label and control are moved by their own distances, so their tops end on the same height
      // whatever offset the template gave them. A control that then spans 40 to 60 puts the next
      // row at 65.
      panelkit::MoveControls(*this, {label}, top - panelkit::ControlRect(*this, label).top);
      panelkit::MoveControls(*this, {control}, top - panelkit::ControlRect(*this, control).top);
      last = panelkit::ControlRect(*this, control).bottom;
      top = last + 5;
    }
    const fw::RECT frame = panelkit::ControlRect(*this, kPanelFrameId);
    // Leaves a margin of 12 below the last control. With that control ending at 200 and the frame
    // at 400, the frame shrinks by 188.
    panelkit::ShrinkFrame(*this, frame_, frame.bottom - (last + 12));
    return;
  }
  int shift = 0;
  if (!Available(1)) {
    // The height of the missing row plus the gap to the next one; a button 16 high gives a shift
    // of 21.
    shift = height(kIndependentOff) + 5;
    // The rated time row is left out of this list. It moves further down, once all the missing
    // rows above it have been added up.
    panelkit::MoveControls(*this, {kModeLabel,  kModeList,  kAutoCalLabel, kAutoCalOff,   kAutoCalOn,   kLine1,
                                   kTimerLabel, kTimerEdit, kLine2,        kReserveLabel, kCurrentTime, kStartLabel,
                                   kStartDate,  kStartTime, kEndLabel,     kEndDate,      kEndTime,     kLine3,
                                   kPowerLabel, kPowerList, kCurrentLabel, kCurrentList},
                           -shift);
  }
  if (!Available(9)) shift += height(kPowerList) + 13;
  if (!Available(10)) shift += height(kCurrentList) + 13;
  // The rated time row goes up by the whole sum: a shift of 21 and two missing lists of 20 + 13
  // each make 87. Where the row itself is not available, its height and margin are added instead,
  // and the frame shrinks by that much more.
  if (Available(11))
    panelkit::MoveControls(*this, {kLine4, kRatedLabel, kRatedEdit}, -shift);
  else
    shift += height(kRatedEdit) + 22;
  if (shift != 0) panelkit::ShrinkFrame(*this, frame_, shift);
}

void CSettingIntegration::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kIntegrationCaptions);
  // The tree rows have captions of their own, so a new text has to reach them as well as the
  // panel's labels.
  panelkit::ApplyRowCaptions(IntegrationRows(), GetLangText(3, kTitleKey), record_);
}

// ---- Handlers ----

bool CSettingIntegration::ApplyChange(int field, bool sentOnly, bool highlight) {
  // Read once, so that the write and everything done around it speak of the same instrument and
  // element. SetData gets false for fromTree because the handler has already put the value into
  // record_.
  const panelkit::Target t = panelkit::CurrentTarget();
  return panelkit::ApplyControlChange(
      this, kSettingIntegration, {t.equipment, t.element, field, 0, true},
      [&] { return SetData(&record_, t.equipment, t.element, field, false, highlight); },
      sentOnly ? nullptr : panelkit::SetResultGoesOn);
}

void CSettingIntegration::OnSelChangeMode() {
  if (!panelkit::TakeListChoice(*this, record_.Mode, ModeIndex, true)) return;
  // The new mode may open or close the reservation controls, so their state follows the choice
  // before it is written.
  UpdateControlStates();
  if (!ApplyChange(integration::Mode, true)) return;
  UpdateData(false);
}

void CSettingIntegration::OnClickedAutoCal() {
  UpdateData(true);
  // A click on the button that is already chosen sends nothing to the instrument.
  if (AutoCalIndex == panelkit::OnOffValue(record_.AutoCal)) return;
  panelkit::SetOnOffValue(record_.AutoCal, AutoCalIndex);
  if (!ApplyChange(integration::AutoCal, true)) return;
  UpdateData(false);
}

void CSettingIntegration::OnClickedIndependent() {
  UpdateData(true);
  if (IndependentIndex == panelkit::OnOffValue(record_.Independent)) return;
  panelkit::SetOnOffValue(record_.Independent, IndependentIndex);
  // Kept in step with the choice before the record is sent, as the tree branch of SetData does.
  record_.IndependentOn = IndependentIndex == 1 ? 1 : 0;
  if (!ApplyChange(integration::Independent, true)) return;
  UpdateData(false);
}

void CSettingIntegration::OnSelChangePowerType() {
  // Unlike with the mode list, the answer is not looked at, so choosing an entry leads to a write
  // in any case.
  panelkit::TakeListChoice(*this, record_.WPType, PowerIndex, false);
  if (!ApplyChange(integration::WPType, false)) return;
  UpdateData(false);
}

void CSettingIntegration::OnSelChangeCurrentType() {
  panelkit::TakeListChoice(*this, record_.QMode, CurrentIndex, false);
  if (!ApplyChange(integration::QMode, false)) return;
  UpdateData(false);
}

void CSettingIntegration::OnKillFocusTime(fw::UINT id) {
  const int field = static_cast<int>(id) == kRatedEdit ? integration::DaTimer : integration::Timer;
  QString& text = field == integration::Timer ? TimerValue : RatedTimeValue;
  fw::MaskedEdit& edit = field == integration::Timer ? timerEdit_ : ratedEdit_;
  // Copied before UpdateData(true), because text refers to the member which that call overwrites.
  // Without the copy, the old and the new time would be the same.
  const QString old = text;
  UpdateData(true);
  pending_.Clear();
  QString digits = text;
  digits.remove(QLatin1Char(':'));
  fw::SYSTEMTIME value;
  ParamItem* item = TimeItem(record_, field);
  switch (CheckTimeText(field, digits, value, old, true)) {
    case panelkit::kCheckValid: {
      if (TimeChoice* entry = item->TimeAt(0)) entry->value = value;
      if (!ApplyChange(field, false)) return;
      // SetData has reloaded the record by now, so the text is made from what it holds after the
      // write. The pointer still holds, as the item is a member of record_; the entry is not used
      // again after the reload.
      text = TimerText(*item);
      UpdateData(false);
      break;
    }
    case panelkit::kCheckRefused:
      // The typed time is dropped for the stored one, and the operator is taken back into the
      // field. The selection comes after UpdateData(false), since writing the text would undo it.
      pending_.Set();
      text = TimerText(*item);
      UpdateData(false);
      edit.SetSel(0, -1);
      edit.SetFocus();
      break;
    default:
      // An unchanged time is written back in full form, so minutes that were clamped do not stay
      // on the screen as typed.
      text = TimerText(*item);
      UpdateData(false);
      break;
  }
}

// The answer becomes the result of the notification: 1 when the picker has no valid time or the
// write did not go on, otherwise 0, also when nothing had changed.
int CSettingIntegration::PickerChanged(int id) {
  UpdateData(true);
  int i = 0;
  while (i < 4 && kPickers[i] != id) ++i;
  if (i == 4) return 0;
  fw::SYSTEMTIME picked;
  if (!pickers_[i].GetTime(picked)) return 1;  // no valid time: nothing is written
  const int field = integration::ReserveStartDate + i;
  ParamItem& item = ReserveItem(record_, field);
  TimeChoice* entry = item.TimeAt(0);
  if (!entry) return 0;
  const bool date = field == integration::ReserveStartDate || field == integration::ReserveEndDate;
  fw::SYSTEMTIME& stored = entry->value;
  // Compares the half this picker stands for. The other half of its time says nothing about the
  // reservation and must not cause a write.
  if (date ? (picked.wYear == stored.wYear && picked.wMonth == stored.wMonth && picked.wDay == stored.wDay)
           : (picked.wHour == stored.wHour && picked.wMinute == stored.wMinute && picked.wSecond == stored.wSecond))
    return 0;
  // Start date and start time share one stored value, as do end date and end time. Copying the
  // whole picked time would overwrite the half that belongs to the other picker.
  if (date) {
    stored.wYear = picked.wYear;
    stored.wMonth = picked.wMonth;
    stored.wDay = picked.wDay;
  } else {
    stored.wHour = picked.wHour;
    stored.wMinute = picked.wMinute;
    stored.wSecond = picked.wSecond;
  }
  // The end date's cell reloads without the highlight.
  if (!ApplyChange(field, false, field != integration::ReserveEndDate)) return 1;
  // The item is looked up again, as the write has reloaded record_; the earlier reference into its
  // entries is not used after that.
  pickers_[i].SetTime(EntryTime(ReserveItem(record_, field), 0));
  UpdateData(false);
  return 0;
}

void CSettingIntegration::OnKillFocusPicker(fw::UINT id, fw::NMHDR*, fw::LRESULT* result) {
  const int answer = PickerChanged(static_cast<int>(id));
  if (result) *result = answer;
}

void CSettingIntegration::OnClickedCurrentTime() {
  fw::WaitCursor wait;
  const panelkit::Target t = panelkit::CurrentTarget();
  CEquipment* model = panelkit::EquipmentAt(t.equipment);
  if (!model) return;
  // A record of its own with nothing but the clock asked for, so the settings in record_ are not
  // disturbed.
  IntegrationParam clock;
  clock.Mask = FieldBit(integration::Clock);
  // The zero year is what shows later that no clock came back; the answer of the read is not
  // tested.
  clock.Clock = fw::SYSTEMTIME{};
  model->GetIntegrationParam(&clock, t.element, 0, 0);
  const fw::SYSTEMTIME& c = clock.Clock;
  // A clock the instrument did not report leaves the pickers as they are.
  const QDateTime now(QDate(c.wYear, c.wMonth, c.wDay), QTime(c.wHour, c.wMinute));
  if (c.wYear == 0 || !now.isValid()) return;
  // The next whole minute, into the next day when it must.
  const QDateTime next = now.addSecs(60);
  // The seconds stay 0, and they were left out of the reading above as well. A clock of 23:59:40
  // on 31 December therefore counts as 23:59 and gives 00:00:00 on 1 January of the next year.
  fw::SYSTEMTIME st{};
  st.wYear = static_cast<fw::WORD>(next.date().year());
  st.wMonth = static_cast<fw::WORD>(next.date().month());
  st.wDay = static_cast<fw::WORD>(next.date().day());
  st.wHour = static_cast<fw::WORD>(next.time().hour());
  st.wMinute = static_cast<fw::WORD>(next.time().minute());
  for (fw::DateTimeCtrl& picker : pickers_) picker.SetTime(st);
  UpdateData(false);
  // Each picker is compared and written by itself, so up to four writes follow and halves that
  // already match are skipped. One that fails does not hold back the others. Start and end have
  // the same time afterwards.
  for (int id : kPickers) PickerChanged(id);
}

// ---- The host's, the tree's and the update-rate panel's calls ----

void CSettingIntegration::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  IntegrationParam scratch;
  UpdateData(true);
  // The scratch record is loaded in full first: SetData looks for the typed text among its choices
  // and keeps its other values. record_ is not touched by the parsing, as the edited cell may
  // belong to another instrument.
  LoadData(&scratch, equipment, element, 0, 0, false);
  const int result = SetData(&scratch, equipment, element, itemId, true, false);
  if (!panelkit::SetResultGoesOn(result)) return;
  // Taken from record_, which SetData has reloaded, and not from the scratch record.
  UpdateControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

int CSettingIntegration::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  IntegrationParam r;
  const int loaded = LoadData(&r, equipment, element, 0, 0, false);
  panelkit::LogEquipment(kIntegrationClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  // 0 means that the cell can not be edited. This also covers an instrument that could not be
  // read.
  if (loaded != 0 || !mode) return 0;
  const bool reservable = (r.Mode.current == 2 || r.Mode.current == 3) && record_.State == 0;
  auto describe = [mode](const ParamItem& item) { return panelkit::DescribeItem(item, mode); };
  auto timeCell = [mode](const ParamItem& item, int kind) {
    mode->kind = kind;
    mode->dateTime = item.GetFirstRange();
    return kind;
  };
  switch (itemId) {
    case integration::Independent: return describe(r.Independent);
    case integration::AutoCal: return describe(r.AutoCal);
    // Matches the grey rule of the tree: a locked instrument does not let its mode be edited.
    case integration::Mode: return r.State == 0 ? describe(r.Mode) : 0;
    case integration::WPType: return r.State == 0 ? describe(r.WPType) : 0;
    case integration::QMode: return describe(r.QMode);
    case integration::Timer: return timeCell(r.Timer, r.Timer.kind);
    case integration::ReserveStartDate:
    case integration::ReserveEndDate:
      // One item serves two cells, so its own kind can not tell them apart; 8 is passed for a date
      // cell and 9 for a time cell.
      return reservable ? timeCell(itemId == integration::ReserveStartDate ? r.ReserveStart : r.ReserveEnd, 8) : 0;
    case integration::ReserveStartTime:
    case integration::ReserveEndTime:
      return reservable ? timeCell(itemId == integration::ReserveStartTime ? r.ReserveStart : r.ReserveEnd, 9) : 0;
    case integration::DaTimer: return Available(integration::DaTimer) ? timeCell(r.DaTimer, r.DaTimer.kind) : 0;
    default: return 0;
  }
}

int CSettingIntegration::ReloadPanel(int, int highlight) {
  RefreshTreeValues(highlight != 0);
  const panelkit::Target t = panelkit::CurrentTarget();
  // The fields this reload is limited to in the tree and in the controls. The automatic
  // calibration has no list to fill; its button follows through UpdateControlValues.
  const int shown = FieldBit(integration::Mode) | FieldBit(integration::AutoCal) | FieldBit(integration::WPType);
  LoadData(&record_, t.equipment, t.element, 0, shown, highlight != 0);
  RefreshControls(shown);
  UpdateControlValues();
  UpdateData(false);
  return 0;
}

void CSettingIntegration::SyncLoadData(int equipment, int element, int, int) {
  panelkit::LogEquipment(kIntegrationClassName, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  // Shows the instrument and element it was called with, whereas SyncReLoadData goes by the
  // current target and uses its arguments for the log.
  LoadData(&record_, equipment, element, 0, 0, false);
  UpdateControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

void CSettingIntegration::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kIntegrationClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  const panelkit::Target t = panelkit::CurrentTarget();
  LoadData(&record_, t.equipment, t.element, 0, 0, highlight != 0);
  UpdateControlValues();
  RefreshControls(-1);
  // The tree is redrawn in mode 1; in other modes just the panel follows.
  if (mode == 1) RefreshTreeValues(highlight != 0);
  UpdateData(false);
}

void RegisterSettingIntegration() {
  // The template is registered along with the factory, as a panel made by the factory builds its
  // dialog from it.
  fw::RegisterDialogTemplate(kIntegration1572);
  RegisterPanelFactory(kSettingIntegration, [] { return std::make_unique<CSettingIntegration>(); });
}
