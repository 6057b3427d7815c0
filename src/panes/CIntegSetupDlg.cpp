/*
 * Shows one instrument's integration settings in a dialog and, on OK, writes them to the
 * registered instruments. On opening, the lists are filled first, then the settings are read from
 * the instrument, the rows it does not offer are removed and the rest enabled to suit the mode.
 * Instrument traffic passes through Call, with a record whose Mask names the fields meant. Timer,
 * mode and reservation travel in a record for element 1, WP type and Q mode in a second one for
 * the element chosen in the measure bar. OK checks the timers against each instrument's own limits
 * just before writing to it, and a refused value keeps the dialog open.
 */
#include "panes/CIntegSetupDlg.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <exception>
#include <functional>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/BusyCursor.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/UiConstants.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ParamItem.h"
#include "instrument/SettingRecords.h"
#include "measurement/MeasureFrame.h"

namespace {

const QString kClass = QStringLiteral("CIntegSetupDlg");

void LogMissing(const char* method) {
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), QStringLiteral("Error"),
              QStringLiteral("GetEquipmentParam"), ::LogError);
}

// The integration record's fields.
constexpr int kFieldMode = 0x1;
constexpr int kFieldTimer = 0x2;
constexpr int kFieldAutoCal = 0x40;
constexpr int kFieldRealTime = 0x80;
constexpr int kFieldRatedTime = 0x100;
constexpr int kFieldWPType = 0x800;
constexpr int kFieldQMode = 0x1000;
constexpr int kFieldClock = 0x2000;
// Comes to 0x1C3. WP type and Q mode stay out because they belong to the chosen element and travel
// in a record of their own; the clock is read alone by OnCurrentTime.
constexpr int kFieldsGeneral = kFieldMode | kFieldTimer | kFieldAutoCal | kFieldRealTime | kFieldRatedTime;

// The panel descriptor's items (bit n of its mask).
constexpr int Item(int n) { return 1 << n; }
// Bit numbers, not masks: they must go through Item, so the WP type, 9, becomes 1 << 9 = 0x200.
// The field constants above are masks already and belong to the other record, so the two sets must
// not be mixed.
constexpr int kItemTimer = 4;
constexpr int kItemStartDate = 5;
constexpr int kItemStartTime = 6;
constexpr int kItemEndDate = 7;
constexpr int kItemEndTime = 8;
constexpr int kItemWPType = 9;
constexpr int kItemQMode = 10;
constexpr int kItemDATimer = 11;

// Upper bound for selectedElement, so that element - 1, used as an array index, stays within 0 to
// 6.
constexpr int kMaxElements = 7;
constexpr int kTextRange = 2019;
// The same text in the language table, for a run without the application's
// text table.
constexpr struct { int group, id; } kTextRangeKey{17, 1002};

// The masked timer edits: five hour digits, two minute and two second
// digits.
const QString kTimerMask = QStringLiteral("DDDDD DD DD");
// The colons stand where the mask has blanks. DigitsValue cuts the input at offsets 0, 5 and 7, so
// it relies on nine positions without colons; a change of the mask needs new offsets there and new
// widths in FormatTimer.
const QString kTimerTemplate = QStringLiteral("_____:__:__");
const QString kDigits = QStringLiteral("0123456789");

const fw::DWORD kDropList = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;
const fw::DWORD kSeparator = fw::SS_SUNKEN;

// The rows, top to bottom on the left: mode, auto calibration, timer, the
// reservation block; the WP type and Q mode rows stand at the top right
// (beside a vertical separator) so that they keep their place when the
// reservation block closes up; the D/A row sits below a free band that the
// dialog drops when the WP rows are not offered.
const fw::DlgTemplate kTemplate219{
    219,
    fw::DS_MODALFRAME,
    327,
    208,
    "Integration Setup",
    {
        {CIntegSetupDlg::kModeLabel, fw::CtlKind::Static, 0, "Mode", 7, 9, 40, 8},
        {CIntegSetupDlg::kMode, fw::CtlKind::ComboBox, kDropList, "", 50, 7, 90, 80},
        {CIntegSetupDlg::kAutoCalLabel, fw::CtlKind::Static, 0, "AutoCal", 7, 26, 40, 8},
        {CIntegSetupDlg::kAutoCalOff, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "OFF", 50, 25, 40, 10},
        {CIntegSetupDlg::kAutoCalOn, fw::CtlKind::RadioButton, 0, "ON", 95, 25, 40, 10},
        {CIntegSetupDlg::kSeparator1, fw::CtlKind::Static, kSeparator, "", 7, 38, 190, 1},
        {CIntegSetupDlg::kTimerLabel, fw::CtlKind::Static, 0, "Timer", 7, 43, 40, 8},
        {CIntegSetupDlg::kTimer, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "", 50, 41, 70, 12},
        {CIntegSetupDlg::kSeparator2, fw::CtlKind::Static, kSeparator, "", 7, 57, 190, 1},
        {CIntegSetupDlg::kReserveLabel, fw::CtlKind::Static, 0, "Reserve Time", 7, 63, 80, 8},
        {CIntegSetupDlg::kCurrentTime, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Current Time", 125, 60, 70, 14},
        {CIntegSetupDlg::kStartLabel, fw::CtlKind::Static, 0, "Start", 7, 79, 40, 8},
        {CIntegSetupDlg::kStartDate, fw::CtlKind::Custom, fw::DTS_SHORTDATECENTURYFORMAT | fw::WS_TABSTOP, nullptr, 50,
         77, 70, 12},
        {CIntegSetupDlg::kStartTime, fw::CtlKind::Custom, fw::DTS_TIMEFORMAT | fw::WS_TABSTOP, nullptr, 125, 77, 70,
         12},
        {CIntegSetupDlg::kEndLabel, fw::CtlKind::Static, 0, "End", 7, 95, 40, 8},
        {CIntegSetupDlg::kEndDate, fw::CtlKind::Custom, fw::DTS_SHORTDATECENTURYFORMAT | fw::WS_TABSTOP, nullptr, 50,
         93, 70, 12},
        {CIntegSetupDlg::kEndTime, fw::CtlKind::Custom, fw::DTS_TIMEFORMAT | fw::WS_TABSTOP, nullptr, 125, 93, 70, 12},
        {CIntegSetupDlg::kSeparator3, fw::CtlKind::Static, kSeparator, "", 204, 7, 1, 30},
        {CIntegSetupDlg::kWPLabel, fw::CtlKind::Static, 0, "WP type", 212, 9, 40, 8},
        {CIntegSetupDlg::kWPType, fw::CtlKind::ComboBox, kDropList, "", 255, 7, 65, 80},
        {CIntegSetupDlg::kQLabel, fw::CtlKind::Static, 0, "Q mode", 212, 25, 40, 8},
        {CIntegSetupDlg::kQMode, fw::CtlKind::ComboBox, kDropList, "", 255, 23, 65, 80},
        {CIntegSetupDlg::kDALabel, fw::CtlKind::Static, 0, "D/A Output Rated Time", 7, 170, 90, 8},
        {CIntegSetupDlg::kDATime, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "", 100, 168, 70, 12},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 200, 188, 55, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 262, 188, 55, 14},
    },
};

// The model object of a registered instrument, or null.
CEquipment* Model(int index) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  // Callers must test for null: it stands both for a missing configuration and for an index
  // without an entry.
  if (!config || !config->GetEquipmentEntry(index, entry)) return nullptr;
  return entry.Equipment;
}

int EquipmentCount() {
  CConfigData* config = AppServices::Get().Config();
  // Without a configuration the count is 0, so the loop in setParam does nothing.
  return config ? config->GetEquipmentCount() : 0;
}

// Runs an instrument operation; a failure of the instrument layer (which
// reports communication failures itself) answers false.
bool Call(const char* method, const std::function<int()>& body) {
  try {
    // The instrument calls answer 0 for success. A nonzero answer becomes false without a log line
    // here, while the two exception kinds below are logged as well. Callers that drop the result
    // go on with whatever the record holds.
    return body() == 0;
  } catch (const CQxException& e) {
    WriteAppLog(QString(), kClass, QString::fromLatin1(method), QStringLiteral("Exception"), e.message, ::LogError);
  } catch (const std::exception& e) {
    WriteAppLog(QString(), kClass, QString::fromLatin1(method), QStringLiteral("Exception"),
                QString::fromLocal8Bit(e.what()), ::LogError);
  }
  return false;
}

// The instruments whose integration settings cannot change while the
// update rate is AUTO.
bool IsLockedByAuto(CEquipment& eq) {
  // The ability is tested first, so the update rate is asked for only on kinds that have this
  // lock.
  return AbilitiesOf(eq.GetEquipmentKind()).integration.lockedUnderAutoRate && eq.IsUpdateRateAuto();
}

// Zero padded to the five, two and two places of the timer mask: 12, 3, 4 gives "00012:03:04".
QString FormatTimer(int hours, int minutes, int seconds) {
  return QString::asprintf("%05d:%02d:%02d", hours, minutes, seconds);
}

QString FormatTimer(const fw::SYSTEMTIME& t) { return FormatTimer(t.wHour, t.wMinute, t.wSecond); }

// In seconds, so that two timers compare as single numbers: 1:02:03 is (1 * 60 + 2) * 60 + 3 =
// 3723. The cast comes before the multiplication, which therefore runs in 64 bits.
qint64 Total(int hours, int minutes, int seconds) { return (static_cast<qint64>(hours) * 60 + minutes) * 60 + seconds; }

// A part of the typed digits as a number; an empty or blank part is 0.
int DigitsValue(const QString& digits, int from, int count) {
  // Blanks around the number are trimmed, so "   12" is 12. A blank between digits, as in "1 2",
  // fails the conversion and also counts as 0.
  bool ok = false;
  const int v = digits.mid(from, count).trimmed().toInt(&ok);
  return ok ? v : 0;
}

// A reservation moment is spread over two pickers: the day comes from the date picker, and the
// clock part of that picker is overwritten by the time picker's.
fw::SYSTEMTIME Joined(const fw::SYSTEMTIME& date, const fw::SYSTEMTIME& time) {
  fw::SYSTEMTIME t = date;
  t.wHour = time.wHour;
  t.wMinute = time.wMinute;
  t.wSecond = time.wSecond;
  return t;
}

// Writes six words in the order year, month, day, hour, minute, second. The array holds two such
// moments, the start at 0 and the end at 6; a larger offset would run past its twelve words.
void PutTime(std::array<int, 12>& words, int at, const fw::SYSTEMTIME& t) {
  const int v[] = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
  for (int i = 0; i < 6; ++i) words[static_cast<size_t>(at + i)] = v[i];
}

// The reverse of PutTime, with the same order and offsets. Weekday and milliseconds are not in the
// words and are not set here.
fw::SYSTEMTIME TimeOf(const std::array<int, 12>& words, int at) {
  fw::SYSTEMTIME t;
  t.wYear = static_cast<fw::WORD>(words[static_cast<size_t>(at)]);
  t.wMonth = static_cast<fw::WORD>(words[static_cast<size_t>(at + 1)]);
  t.wDay = static_cast<fw::WORD>(words[static_cast<size_t>(at + 2)]);
  t.wHour = static_cast<fw::WORD>(words[static_cast<size_t>(at + 3)]);
  t.wMinute = static_cast<fw::WORD>(words[static_cast<size_t>(at + 4)]);
  t.wSecond = static_cast<fw::WORD>(words[static_cast<size_t>(at + 5)]);
  return t;
}

}  // namespace

// Hands out the first three times of a list. In this dialog the second is used as the lower limit
// and the third as the upper one. A null pointer skips its entry, and an entry that is absent
// leaves the caller's variable as it was.
void GetIntegrationTimes(const ParamItem& list, fw::SYSTEMTIME* first, fw::SYSTEMTIME* second, fw::SYSTEMTIME* third) {
  fw::SYSTEMTIME* outs[] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    if (!outs[i] || i >= list.Count()) continue;
    if (const TimeChoice* t = list.TimeAt(i)) *outs[i] = t->value;
  }
}

const fw::DlgTemplate& CIntegSetupDlg::Template() { return kTemplate219; }

// The equipment argument is the zero-based index of the instrument whose settings are shown. It
// does not limit the writing: setParam goes through all registered instruments.
CIntegSetupDlg::CIntegSetupDlg(fw::Wnd* parent, int equipment)
    : fw::Dialog(kTemplate219, parent), Equipment(equipment) {}

// The controls are attached before the values are exchanged. AutoCal is the position in the radio
// group, 0 for OFF and 1 for ON. The two timer texts are not exchanged here; getParam and setParam
// move them by hand.
void CIntegSetupDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kTimer, TimerEdit);
  fw::DDX_Control(pDX, kDATime, DAEdit);
  fw::DDX_Control(pDX, kStartDate, StartDate);
  fw::DDX_Control(pDX, kStartTime, StartTime);
  fw::DDX_Control(pDX, kEndDate, EndDate);
  fw::DDX_Control(pDX, kEndTime, EndTime);
  fw::DDX_Control(pDX, kMode, ModeCombo);
  fw::DDX_Control(pDX, kWPType, WPCombo);
  fw::DDX_Control(pDX, kQMode, QCombo);
  fw::DDX_CBIndex(pDX, kMode, ModeIndex);
  fw::DDX_Radio(pDX, kAutoCalOff, AutoCal);
  fw::DDX_CBIndex(pDX, kWPType, WPTypeIndex);
  fw::DDX_CBIndex(pDX, kQMode, QModeIndex);
}

bool CIntegSetupDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  for (fw::MaskedEdit* edit : {&TimerEdit, &DAEdit})
    edit->EnableMask(kTimerMask, kTimerTemplate, QLatin1Char(' '), kDigits);
  // The order matters: the lists need their entries before getParam can select one, and
  // updateControlState reads the mode selected by then. The masks above are set before any timer
  // text is put in.
  updateCaptions();
  getParam();
  initializeControl();
  updateControlState();
  return true;
}

int CIntegSetupDlg::selectedElement() {
  // Any value outside 1 to 7, such as 0 or 8, falls back to element 1.
  const int element = MeasureFrame::Get().MeasureBarElement.load();
  return element >= 1 && element <= kMaxElements ? element : 1;
}

void CIntegSetupDlg::updateCaptions() {
  const struct {
    int id;
    int text;
  } captions[] = {{kModeLabel, 812},   {kAutoCalLabel, 813}, {kTimerLabel, 814}, {kReserveLabel, 815},
                  {kCurrentTime, 816}, {kStartLabel, 817},   {kEndLabel, 818},   {kDALabel, 819},
                  {kWPLabel, 820},     {kQLabel, 821}};
  // Each caption is replaced only if the language table has a text for it; otherwise the
  // template's English stays.
  const QString title = GetLangText(9, 810);
  if (!title.isEmpty()) SetWindowText(title);
  for (const auto& c : captions) {
    const QString text = GetLangText(9, c.text);
    if (!text.isEmpty())
      if (fw::Wnd* w = GetDlgItem(c.id)) w->SetWindowText(text);
  }
  for (const auto& [id, text] : {std::pair{int(fw::IDOK), 912}, std::pair{int(fw::IDCANCEL), 913}}) {
    const QString t = GetLangText(16, text);
    if (!t.isEmpty())
      if (fw::Wnd* w = GetDlgItem(id)) w->SetWindowText(t);
  }
  CEquipment* eq = Model(Equipment);
  ModeCombo.ResetContent();
  // Without a model object all four modes are listed.
  const bool realTime = !eq || eq->IsRealTimeIntegrationEnable();
  // The list position itself is the mode value exchanged with the instrument. The reservation
  // modes must stay last, so that leaving them out keeps Normal at 0 and Continuous at 1.
  for (const char* mode : {"Normal", "Continuous", "R-Normal", "R-Continuous"}) {
    if (!realTime && mode[0] == 'R') continue;
    ModeCombo.AddString(QString::fromLatin1(mode));
  }
  // An instrument without WP types gets no entries in either list; initializeControl hides both
  // rows.
  if (!eq || !eq->IsIntegWPTypeEnable()) return;
  IntegrationParam param;
  param.Mask = Item(kItemWPType) | Item(kItemQMode);
  // The choices come from the instrument, so the positions in these lists are the values that
  // getParam selects and setParam sends.
  Call("updateCaptions", [&] { return eq->GetIntegrationParam(&param, Equipment + 1, 0, 0); });
  WPCombo.ResetContent();
  QCombo.ResetContent();
  for (int i = 0; i < param.WPType.Count(); ++i) WPCombo.AddString(param.WPType.GetChoiceText(i));
  for (int i = 0; i < param.QMode.Count(); ++i) QCombo.AddString(param.QMode.GetChoiceText(i));
}

void CIntegSetupDlg::getParam() {
  CEquipment* eq = Model(Equipment);
  if (!eq) {
    LogMissing("getParam");
    return;
  }
  // Extended instruments answer in the per-element arrays, the others in the single fields. The
  // same flag picks the source of the timer, the reservation and the WP and Q values below.
  const bool extended = eq->IsIntegTimerExtend();
  IntegrateGroup r;
  r.Mask = kFieldsGeneral;
  r.Element = 1;
  Call("getParam", [&] { return eq->GetIntegrate(&r); });
  ModeIndex = r.Mode;
  AutoCal = r.AutoCal;
  TimerText = extended ? FormatTimer(r.TimerHours[0], r.TimerMinutes[0], r.TimerSeconds[0])
                       : FormatTimer(r.TimerHour, r.TimerMinute, r.TimerSecond);
  TimerEdit.SetWindowText(TimerText);
  if (eq->IsIntegDARatedTimeEnable()) {
    DATimeText = FormatTimer(r.DARatedHour, r.DARatedMinute, r.DARatedSecond);
    DAEdit.SetWindowText(DATimeText);
  }

  IntegrationParam param;
  param.Mask = Item(kItemStartDate) | Item(kItemStartTime) | Item(kItemEndDate) | Item(kItemEndTime);
  Call("getParam", [&] { return eq->GetIntegrationParam(&param, 0, 0, 0); });
  // Twelve words: the start moment in 0 to 5, the end moment in 6 to 11.
  const std::array<int, 12>& words = extended ? r.RealTimes[0] : r.RealTime;
  const struct {
    const ParamItem& list;
    fw::DateTimeCtrl& date;
    fw::DateTimeCtrl& time;
    int at;
  } pickers[] = {{param.ReserveStart, StartDate, StartTime, 0}, {param.ReserveEnd, EndDate, EndTime, 6}};
  for (const auto& p : pickers) {
    fw::SYSTEMTIME range[2];
    // The limits are entries 1 and 2, so a shorter list leaves the pickers without a new range.
    // Date and time picker get the same range.
    if (p.list.Count() >= 3) {
      GetIntegrationTimes(p.list, nullptr, &range[0], &range[1]);
      p.date.SetRange(fw::GDTR_MIN | fw::GDTR_MAX, range);
      p.time.SetRange(fw::GDTR_MIN | fw::GDTR_MAX, range);
    }
    const fw::SYSTEMTIME value = TimeOf(words, p.at);
    // A year of 0 is taken as no stored moment, and the pickers keep what they show.
    if (value.wYear != 0) {
      p.date.SetTime(value);
      p.time.SetTime(value);
    }
  }

  const int element = selectedElement();
  IntegrateGroup wq;
  // A second read is needed because these two values belong to the chosen element, while the first
  // record was for element 1.
  wq.Mask = kFieldWPType | kFieldQMode;
  wq.Element = element;
  Call("getParam", [&] { return eq->GetIntegrate(&wq); });
  WPTypeIndex = extended ? wq.WPTypes[static_cast<size_t>(element - 1)] : wq.WPType;
  QModeIndex = extended ? wq.QModes[static_cast<size_t>(element - 1)] : wq.QMode;
  // Moves the mode, auto calibration, WP type and Q mode into their controls, so it has to follow
  // the second read.
  UpdateData(false);
}

void CIntegSetupDlg::show(std::initializer_list<int> ids, bool visible) {
  for (int id : ids)
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(visible ? fw::SW_SHOW : fw::SW_HIDE);
}

// The window rectangle is in screen coordinates and must be turned into the dialog's before the
// move. Each call starts from the present position, so several calls on the same control add up.
void CIntegSetupDlg::moveUp(std::initializer_list<int> ids, int dy) {
  for (int id : ids) {
    fw::Wnd* w = GetDlgItem(id);
    if (!w) continue;
    fw::RECT r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    w->MoveWindow(r.left, r.top - dy, r.right - r.left, r.bottom - r.top);
  }
}

// Closes the gaps of rows the instrument does not offer. Each of the three cases moves what lies
// below it and adds the same height to the total taken off the window. The moves are relative, so
// this must run once per window.
void CIntegSetupDlg::initializeControl() {
  CEquipment* eq = Model(Equipment);
  if (!eq) {
    LogMissing("initializeControl");
    return;
  }
  int shorter = 0;
  const bool wp = eq->IsIntegWPTypeEnable();
  if (!wp) {
    show({kWPLabel, kWPType, kQLabel, kQMode}, false);
    moveUp({kDALabel, kDATime, fw::IDOK, fw::IDCANCEL}, kWPRowsHeight);
    shorter += kWPRowsHeight;
  }
  // The row needs both abilities, the rated time and a D/A output.
  const bool da = eq->IsIntegDARatedTimeEnable() && eq->IsDAOutputEnable();
  show({kDALabel, kDATime}, da);
  if (!da) {
    moveUp({fw::IDOK, fw::IDCANCEL}, kDARowHeight);
    shorter += kDARowHeight;
  }
  // The vertical separator is kept while either the WP rows or the D/A row is shown.
  show({kSeparator3}, wp || da);
  if (eq->IsIntegReserveDisable()) {
    show({kAutoCalLabel, kAutoCalOff, kAutoCalOn, kReserveLabel, kCurrentTime, kStartLabel, kStartDate, kStartTime,
          kEndLabel, kEndDate, kEndTime, kSeparator2},
         false);
    // The timer row moves up into the place of the auto calibration row, together with the one
    // separator that is kept. The D/A row and the buttons have shifts of their own.
    moveUp({kSeparator1, kTimerLabel, kTimer}, kReserveTimerShift);
    if (da) moveUp({kDALabel, kDATime}, kReserveDAShift);
    moveUp({fw::IDOK, fw::IDCANCEL}, kReserveHeight);
    shorter += kReserveHeight;
  }
  if (shorter == 0) return;
  if (QWidget* w = GetWidget()) {
    // Only the height shrinks. The fixed size also keeps the window from being resized.
    const QSize size(w->width(), w->height() - shorter);
    w->setFixedSize(size);
  }
}

void CIntegSetupDlg::updateControlState() {
  CEquipment* eq = Model(Equipment);
  if (!eq) {
    LogMissing("getParam");
    return;
  }
  const bool locked = IsLockedByAuto(*eq);
  // Q mode and the timers are not in this list: they stay editable under the lock, and setParam
  // still sends them for a locked instrument.
  for (int id : {kModeLabel, kMode, kAutoCalLabel, kAutoCalOff, kAutoCalOn, kWPLabel, kWPType})
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(!locked);
  // Read from the list itself, since ModeIndex follows a new selection only at the next
  // UpdateData.
  const int mode = ModeCombo.GetCurSel();
  // Positions 2 and 3 are R-Normal and R-Continuous, the modes that use the start and end moments.
  const bool reserve = mode == 2 || mode == 3;
  for (int id : {kCurrentTime, kStartDate, kStartTime, kEndDate, kEndTime})
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(reserve);
}

bool CIntegSetupDlg::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  const int code = fw::HIWORD(wParam);
  if (id == kMode && code == fw::CBN_SELCHANGE) {
    updateControlState();
    return true;
  }
  if (id == kCurrentTime && code == fw::BN_CLICKED) {
    OnCurrentTime();
    return true;
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

void CIntegSetupDlg::OnOK() {
  // A false answer leaves the dialog open with the input in place.
  if (setParam()) fw::Dialog::OnOK();
}

// Reads the typed timer, fits each part into the instrument's limits and then tests the whole
// against the permitted span. The fitted values go out, not the typed ones: with a minute limit of
// 59, 1:75:00 becomes 1:59:00. On a refusal the operator sees the span and the record is left
// untouched.
bool CIntegSetupDlg::checkTimerText(CEquipment& eq, const QString& text, bool da, IntegrateGroup& out) {
  IntegrationParam param;
  param.Mask = Item(da ? kItemDATimer : kItemTimer);
  Call("checkTimerText", [&] { return eq.GetIntegrationParam(&param, 1, 0, 0); });
  const ParamItem& list = da ? param.DaTimer : param.Timer;
  const std::array<int, 6>& limits = da ? param.DaTimerLimits : param.TimerLimits;
  fw::SYSTEMTIME value, earliest, latest;
  GetIntegrationTimes(list, &value, &earliest, &latest);
  // Limits 0 to 2 are the lowest hours, minutes and seconds, 3 to 5 the highest. std::clamp is
  // undefined when the upper bound is below the lower one, hence the std::max.
  const int hours = std::clamp(DigitsValue(text, 0, 5), limits[0], std::max(limits[0], limits[3]));
  const int minutes = std::clamp(DigitsValue(text, 5, 2), limits[1], std::max(limits[1], limits[4]));
  const int seconds = std::clamp(DigitsValue(text, 7, 2), limits[2], std::max(limits[2], limits[5]));
  const qint64 total = Total(hours, minutes, seconds);
  // Parts that fit singly can still be too long together: with a latest time of 10000:00:00, an
  // entry of 10000:59:59 is 36003599 seconds against 36000000.
  if (total < Total(earliest.wHour, earliest.wMinute, earliest.wSecond) ||
      total > Total(latest.wHour, latest.wMinute, latest.wSecond)) {
    QString message = CAppInterface::AppText(kTextRange);
    if (message.isEmpty()) message = GetLangText(kTextRangeKey.group, kTextRangeKey.id);
    ShowMessageBox(FillTextArguments(message, {FormatTimer(earliest), FormatTimer(latest)}),
                   fw::MB_ICONERROR | fw::MB_OK, this);
    return false;
  }
  if (da) {
    out.DARatedHour = hours, out.DARatedMinute = minutes, out.DARatedSecond = seconds;
  } else {
    out.TimerHour = hours, out.TimerMinute = minutes, out.TimerSecond = seconds;
    // The per-element copies are filled too, so the record suits extended instruments and the
    // others alike.
    out.TimerHours.fill(hours), out.TimerMinutes.fill(minutes), out.TimerSeconds.fill(seconds);
  }
  return true;
}

bool CIntegSetupDlg::readPickers(IntegrateGroup& r) {
  fw::SYSTEMTIME sd, st, ed, et;
  // One picker without a time is enough to fail, and setParam then stops without closing the
  // dialog.
  if (!StartDate.GetTime(sd) || !StartTime.GetTime(st) || !EndDate.GetTime(ed) || !EndTime.GetTime(et)) return false;
  PutTime(r.RealTime, 0, Joined(sd, st));
  PutTime(r.RealTime, 6, Joined(ed, et));
  // Each element gets the same reservation.
  r.RealTimes.fill(r.RealTime);
  return true;
}

bool CIntegSetupDlg::setParam() {
  if (!UpdateData(true)) return false;
  // Read by hand because DoDataExchange does not cover the timer texts.
  TimerText = TimerEdit.GetInputText();
  DATimeText = DAEdit.GetInputText();
  const int element = selectedElement();
  const auto at = static_cast<size_t>(element - 1);
  // Every registered instrument gets the settings, not just the one shown; an index without a
  // model is passed over.
  for (int index = 0; index < EquipmentCount(); ++index) {
    CEquipment* eq = Model(index);
    if (!eq) continue;
    // The chosen element's WP type and Q mode go only to an instrument that
    // has that element: the others would refuse the commands.
    const bool hasElement = element <= eq->GetElementNum(false);
    IntegrateGroup r;
    r.Element = 1;
    if (!checkTimerText(*eq, TimerText, false, r)) return false;
    if (eq->IsIntegDARatedTimeEnable() && !checkTimerText(*eq, DATimeText, true, r)) return false;
    if (IsLockedByAuto(*eq)) {
      // Under the lock only the timer and the rated time are written from this record. Mode, auto
      // calibration, reservation and WP type are left alone, and the pickers are not read at all.
      r.Mask = kFieldTimer | kFieldRatedTime;
      Call("setParam", [&] { return eq->SetIntegrate(&r); });
      if (hasElement) {
        IntegrateGroup q;
        q.Mask = kFieldQMode;
        q.Element = element;
        q.QMode = QModeIndex;
        q.QModes[at] = QModeIndex;
        Call("setParam", [&] { return eq->SetIntegrate(&q); });
      }
      continue;
    }
    r.Mode = ModeIndex;
    r.AutoCal = AutoCal;
    if (!readPickers(r)) return false;
    // Set after the pickers are read, as the mask includes the real time fields that readPickers
    // fills.
    r.Mask = kFieldsGeneral;
    Call("setParam", [&] { return eq->SetIntegrate(&r); });
    if (hasElement) {
      IntegrateGroup w;
      w.Mask = kFieldWPType | kFieldQMode;
      w.Element = element;
      // Both the single field and the element's array entry are set, matching the two places
      // getParam reads from.
      w.WPType = WPTypeIndex;
      w.WPTypes[at] = WPTypeIndex;
      w.QMode = QModeIndex;
      w.QModes[at] = QModeIndex;
      Call("setParam", [&] { return eq->SetIntegrate(&w); });
    }
  }
  // The results of the writes are not looked at, so one failing instrument does not stop the
  // others and the dialog still closes.
  return true;
}

void CIntegSetupDlg::OnCurrentTime() {
  BusyCursor wait;
  // Takes the operator's present choices into the members; without this the UpdateData(false) at
  // the end would put the older values back.
  UpdateData(true);
  CAppInterface* app = CAppInterface::Get();
  int index = app ? app->ModeEquipment(AppModeSetting) : 0;
  // Falls back to the first instrument when the one named for the setting mode has no model.
  if (!Model(index)) index = 0;
  CEquipment* eq = Model(index);
  if (!eq) return;
  IntegrateGroup r;
  r.Mask = kFieldClock;
  r.Element = 1;
  r.SystemTime = fw::SYSTEMTIME{};
  // A clock that cannot be read leaves the pickers as they are.
  if (!Call("OnCurrentTime", [&] { return eq->GetIntegrate(&r); })) return;
  const fw::SYSTEMTIME& c = r.SystemTime;
  const QDate date(c.wYear, c.wMonth, c.wDay);
  // An impossible clock reading changes nothing. The seconds need no check, since they are
  // dropped.
  if (!date.isValid() || c.wHour > 23 || c.wMinute > 59) return;
  // Gives the next full minute: 10:15:42 becomes 10:16:00. Going through QDateTime carries 23:59
  // over into the next day, month or year.
  const QDateTime next = QDateTime(date, QTime(c.wHour, c.wMinute, 0)).addSecs(60);
  fw::SYSTEMTIME t;
  t.wYear = static_cast<fw::WORD>(next.date().year());
  t.wMonth = static_cast<fw::WORD>(next.date().month());
  t.wDay = static_cast<fw::WORD>(next.date().day());
  // Qt counts Monday as 1 to Sunday as 7, while SYSTEMTIME has Sunday as 0; the remainder turns 7
  // into 0 and keeps the rest.
  t.wDayOfWeek = static_cast<fw::WORD>(next.date().dayOfWeek() % 7);
  t.wHour = static_cast<fw::WORD>(next.time().hour());
  t.wMinute = static_cast<fw::WORD>(next.time().minute());
  t.wSecond = 0;
  // Start and end receive the same moment, so the operator still has to move the end.
  for (fw::DateTimeCtrl* picker : {&StartDate, &StartTime, &EndDate, &EndTime}) picker->SetTime(t);
  UpdateData(false);
}
