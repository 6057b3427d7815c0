/*
 * Exercises the integration settings panel: timer entry, reservation dates, the lock while
 * integration runs, layouts per model, and edits made in the tree. Integ builds the group an
 * instrument reports, and each test varies its mode, state, independent control or availability
 * mask before opening the panel. Input goes in through a typed control, a click or ApplyTreeEdit,
 * and the result is read from the SetIntegrationParam log, the sent parameters and the tree.
 * Scripted answers don't follow what is written, so a test that wants a changed value shown has to
 * script it first.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include "panels/settings/CSettingIntegration.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"
#include "UpdateRatePanelWorld.h"

namespace integration_panel_test {

namespace {

using namespace ratetest;
using P = CSettingIntegration;
using W = World<P>;

// Parts not passed stay zero, including weekday and milliseconds. The same structure carries dates
// and durations, so At(0, 0, 0, 10000) is a duration of 10000 hours, not a calendar time.
fw::SYSTEMTIME At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  fw::SYSTEMTIME t{};
  t.wYear = static_cast<fw::WORD>(y);
  t.wMonth = static_cast<fw::WORD>(mo);
  t.wDay = static_cast<fw::WORD>(d);
  t.wHour = static_cast<fw::WORD>(h);
  t.wMinute = static_cast<fw::WORD>(mi);
  t.wSecond = static_cast<fw::WORD>(s);
  return t;
}

// The pair holds the current value first, then the lowest and the highest allowed one. The upper
// end of 10000 hours is what the message box in the timer test quotes.
ParamItem Duration(int hours, int minutes, int seconds) {
  ParamItem item;
  item.kind = 10;
  item.AddRangePair(At(0, 0, 0, hours, minutes, seconds), At(0, 0, 0), At(0, 0, 0, 10000));
  return item;
}

// A QX7300 integration group (with the D/A option: field 11).
IntegrationParam Integ(int mode = 0, int state = 0, int independent = 0, int available = ~0x2) {
  // A bit of the availability mask stands for the field with that number: the default ~0x2 lacks
  // field 1, independent control, and has all others. Bits 5 to 8 are start date, start time, end
  // date and end time.
  IntegrationParam r;
  r.Available = available;
  r.IndependentOn = static_cast<std::uint8_t>(independent);
  r.State = state;
  r.Mode = List({"Normal", "Continuous", "R-Normal", "R-Continuous"}, mode);
  r.AutoCal = OnOff(0);
  r.Timer = Duration(1, 0, 0);
  // These are limits for the single parts, hours up to 100000 and minutes and seconds up to 59.
  // They are wider than the timer's own range of 10000 hours, so a value can pass here and still
  // be refused there.
  r.TimerLimits = {0, 0, 0, 100000, 59, 59};
  r.ReserveStart.kind = 8;
  // Start and end differ in their date but share the time 10:00:00. The current-time test relies
  // on this to see which of the four parts get written.
  r.ReserveStart.AddRangePair(At(2024, 4, 1, 10), At(2001, 1, 1), At(2099, 12, 31, 23, 59, 59));
  r.ReserveEnd.kind = 8;
  r.ReserveEnd.AddRangePair(At(2024, 1, 1, 10), At(2001, 1, 1), At(2099, 12, 31, 23, 59, 59));
  r.WPType = List({"Charge", "Sold"}, 1);
  r.QMode = List({"RMS", "MEAN", "DC", "RMEAN", "AC"}, 0);
  r.DaTimer = Duration(0, 30, 0);
  r.DaTimerLimits = {0, 0, 0, 100000, 59, 59};
  return r;
}

// Asks for the widget's own hidden flag. Visibility would also depend on whether the parents are
// shown, so it could fail for a row the panel did not hide.
bool Shown(W& w, int id) { return !w.panels[1]->GetDlgItem(id)->GetWidget()->isHidden(); }

TEST(IntegrationPanel, ATypedTimerIsClampedPartByPartThenCheckedAgainstItsLimits) {
  struct Case {
    const char* typed;
    QStringList sets;
    QStringList boxes;
    QString shown;
    bool leaves;
  };
  // In 00010:75:00 the minutes are cut to 59, and 10:59:00 lies within the range and is sent.
  // 20000 hours passes the part limit of 100000 but exceeds 10000, so a box appears, the old text
  // returns and leaving is refused. The third value equals the current one and sends nothing.
  const Case cases[] = {
      {"00010:75:00", {"0 SetIntegrationParam mask=0x10 element=1"}, {}, "00010:59:00", true},
      {"20000:00:00", {}, {"from 00000:00:00 to 10000:00:00"}, "00001:00:00", false},
      {"00001:00:00", {}, {}, "00001:00:00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    W w(&RegisterSettingIntegration);
    w.Add(0, 7, 1).Answer(Integ());
    w.Target(1);
    w.Open();
    EXPECT_EQ(w.Text(P::kTimerEdit), QStringLiteral("00001:00:00"));
    // The panel shows what it rereads after the write, so the instrument must report 10:59:00 by
    // then. Without this the edit would fall back to one hour.
    if (!c.sets.isEmpty()) {
      IntegrationParam after = Integ();
      after.Timer = Duration(10, 59, 0);
      w.reg.models[0]->Answer(after);
    }
    w.TypeInto(P::kTimerEdit, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets("SetIntegrationParam"), c.sets);
    if (!c.sets.isEmpty()) {
      const fw::SYSTEMTIME sent = w.reg.models[0]->Sent<IntegrationParam>().back().Timer.GetFirstRange();
      EXPECT_EQ(sent.wHour, 10);
      EXPECT_EQ(sent.wMinute, 59);
    }
    EXPECT_EQ(w.app.boxes, c.boxes);
    EXPECT_EQ(w.Text(P::kTimerEdit), c.shown);
    EXPECT_EQ(w.panels[1]->QueryLeave(), c.leaves);
  }
}

TEST(IntegrationPanel, CurrentTimeSetsStartAndEndToTheNextWholeMinuteWritingOnlyWhatDiffers) {
  W w(&RegisterSettingIntegration);
  auto& m = w.Add(0, 7, 1);
  bool clockAnswers = true;
  // Assigning a whole new group would wipe the mask the caller asked with, so it is saved and put
  // back. The clock is filled in only when bit 0x1000 is requested, and clockAnswers is captured
  // by reference so that the test can switch it off later.
  m.OnGet<IntegrationParam>([&clockAnswers](IntegrationParam& r, int) {
    const int mask = r.Mask;
    r = Integ(2);
    r.Mask = mask;
    if ((mask & 0x1000) && clockAnswers) r.Clock = At(2024, 3, 31, 23, 59, 40);
    return 0;
  });
  w.Target(1);
  w.Open();
  EXPECT_TRUE(w.Enabled(P::kCurrentTime));
  // The clock 2024/03/31 23:59:40 rounds up to 2024/04/01 00:00:00, carrying over minute, hour,
  // day and month.
  w.Click(P::kCurrentTime);
  // The start date already is 2024/04/01: start time, end date and end time go out.
  EXPECT_EQ(w.Sets("SetIntegrationParam"),
            QStringList({"0 SetIntegrationParam mask=0x40 element=1", "0 SetIntegrationParam mask=0x80 element=1",
                         "0 SetIntegrationParam mask=0x100 element=1"}));
  // The order matches the log above: sent[0] holds the start time and sent[1] the end date.
  const std::vector<IntegrationParam> sent = m.Sent<IntegrationParam>();
  const fw::SYSTEMTIME startTime = sent[0].ReserveStart.GetFirstRange();
  const fw::SYSTEMTIME endDate = sent[1].ReserveEnd.GetFirstRange();
  EXPECT_EQ(QString::asprintf("%d:%02d:%02d", startTime.wHour, startTime.wMinute, startTime.wSecond),
            QStringLiteral("0:00:00"));
  EXPECT_EQ(QString::asprintf("%d/%02d/%02d", endDate.wYear, endDate.wMonth, endDate.wDay), QStringLiteral("2024/04/01"));

  // A clock the instrument does not report changes nothing.
  w.reg.ClearLog();
  // The getter still reports a reservation at 10:00:00, so an empty log here comes from the
  // missing clock and not from values that already agree.
  clockAnswers = false;
  w.Click(P::kCurrentTime);
  EXPECT_TRUE(w.Sets("SetIntegrationParam").isEmpty());
}

TEST(IntegrationPanel, TimerAndReservationFollowIndependentControlIntoTheElementColumns) {
  W w(&RegisterSettingIntegration);
  // The three masks differ: ~0x2 lacks independent control, ~0x802 also the D/A time of field 11,
  // and ~0x602 the power type and current mode of fields 9 and 10.
  w.Add(0, 7, 2).Answer(Integ(2, 0, 1));
  w.Add(1, 6, 1).Answer(Integ(2, 0, 0, ~0x802));
  w.Add(2, 8, 1).Answer(Integ(2, 0, 0, ~0x602));
  w.Target(1);
  w.Open();
  // The eight cells are one common and two element cells for instrument 0, a common and an element
  // cell each for instruments 1 and 2, and a last one that stays empty.
  w.LoadTree();
  // QX7300 with independent control: element columns; QX600 and QX8500: common.
  EXPECT_EQ(w.tree.Columns(kSettingIntegration, {}, 4),
            QStringList({"", "00001:00:00", "00001:00:00", "00001:00:00", "", "00001:00:00", "", ""}));
  // Power type per element on the QX7300, common on the QX600, none on the QX8500.
  EXPECT_EQ(w.tree.Columns(kSettingIntegration, {}, 9), QStringList({"", "Sold", "Sold", "Sold", "", "", "", ""}));
  // The D/A rated time only where the option is.
  EXPECT_EQ(w.tree.Columns(kSettingIntegration, {}, 11),
            QStringList({"00000:30:00", "", "", "", "", "00000:30:00", "", ""}));
}

TEST(IntegrationPanel, TheLockDisablesModeCalibrationAndPowerTypeAndGreysTheirCells) {
  W w(&RegisterSettingIntegration);
  // State 1 is the lock and mode 2 is R-Normal. The start date would be open in this mode, so its
  // being disabled shows that the lock wins.
  w.Add(0, 7, 1).Answer(Integ(2, 1));
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_FALSE(w.Enabled(P::kModeList));
  EXPECT_FALSE(w.Enabled(P::kAutoCalOn));
  EXPECT_FALSE(w.Enabled(P::kPowerList));
  EXPECT_TRUE(w.Enabled(P::kCurrentList));
  EXPECT_FALSE(w.Enabled(P::kStartDate));  // a real-time mode, but locked
  // The power type is looked up in the element 1 column because this model keeps it per element;
  // the other three rows have their cell in the common column.
  for (int item : {2, 3, 9, 5})
    EXPECT_EQ(w.tree.Style(kSettingIntegration, {}, item, 0, item == 9 ? 1 : 0)->mode, panelkit::kItemStyleGrey.mode)
        << item;
  ControlEditMode mode;
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 0, kSettingIntegration, 2, &mode), 0);
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 0, kSettingIntegration, 5, &mode), 0);
  // The current mode is not covered by the lock: its element cell still offers a list, which is
  // the result 2.
  EXPECT_EQ(w.panels[1]->GetControlEditMode(0, 1, kSettingIntegration, 10, &mode), 2);
  // The update rate unlocks it.
  w.reg.models[0]->Answer(Integ(2, 0));
  w.panels[1]->ReloadPanel(0, 1);
  EXPECT_TRUE(w.Enabled(P::kModeList));
  EXPECT_TRUE(w.Enabled(P::kStartDate));
}

TEST(IntegrationPanel, LayoutsFollowTheModelsFields) {
  struct Case {
    const char* name;
    int kind;
    int available;
    std::vector<int> hidden;
  };
  // The QX410 mask 0x14 | 0x800 leaves fields 2, 4 and 11: mode, timer and D/A rated time. Rows
  // between them go, which is why the rated time must still end within 30 pixels of the frame's
  // lower edge.
  const Case cases[] = {
      {"qx7300", 7, ~0x2, {P::kIndependentOff}},
      {"qx8500", 8, ~0x602, {P::kPowerList, P::kCurrentList}},
      {"qx410", 9, 0x14 | 0x800, {P::kPowerList, P::kStartDate, P::kAutoCalOn}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W w(&RegisterSettingIntegration);
    w.Add(0, c.kind, 1).Answer(Integ(0, 0, 0, c.available));
    w.Target(1);
    P& p = w.Open();
    for (int id : c.hidden) EXPECT_FALSE(Shown(w, id)) << id;
    EXPECT_TRUE(Shown(w, P::kRatedEdit));
    // The rated time is the last row, just inside the frame.
    const fw::RECT frame = panelkit::ControlRect(p, kPanelFrameId);
    const fw::RECT rated = panelkit::ControlRect(p, P::kRatedEdit);
    EXPECT_GT(frame.bottom, rated.bottom);
    EXPECT_LT(frame.bottom - rated.bottom, 30);
    if (c.kind == 9) {
      EXPECT_GT(panelkit::ControlRect(p, P::kTimerEdit).top, panelkit::ControlRect(p, P::kModeList).top);
    }
    dlglayout::SavePicture(p, QStringLiteral("panel-integration-%1").arg(QLatin1String(c.name)));
  }
}

TEST(IntegrationPanel, AModeIndexOutsideItsListReadsAsNoSelectionAndAnEmptyCell) {
  W w(&RegisterSettingIntegration);
  IntegrationParam r = Integ();
  // The list has four modes, so 7 points past its end. It must lead to no selection instead of a
  // neighbouring entry.
  r.Mode.current = 7;
  w.Add(0, 7, 1).Answer(r);
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.List(P::kModeList).GetCurSel(), -1);
  EXPECT_EQ(w.tree.Cell(kSettingIntegration, {}, 2, 0, 0), QString());
}

TEST(IntegrationPanel, ATreeEditOfTheModeGoesToItsCellsInstrumentOnlyAndTheDeferredLoadAlwaysEnds) {
  W w(&RegisterSettingIntegration);
  w.Add(0, 7, 1).Answer(Integ());
  w.Add(1, 7, 1).Answer(Integ());
  w.Target(0, 0);
  w.Open();
  w.LoadTree();
  // R-Normal is the third entry, so index 2 is sent, with mask 1 << 2 = 0x4. The target is all
  // instruments, yet the edit names instrument 1 and instrument 0 stays unwritten.
  w.tree.Type(kSettingIntegration, {}, 2, 1, 0, QStringLiteral("R-Normal"));
  w.panels[1]->ApplyTreeEdit(1, 0, kSettingIntegration, 2);
  EXPECT_EQ(w.Sets("SetIntegrationParam"), QStringList({"1 SetIntegrationParam mask=0x4 element=0"}));
  EXPECT_EQ(w.reg.models[1]->Sent<IntegrationParam>().back().Mode.current, 2);

  W empty(&RegisterSettingIntegration);
  // Number 3 selects an instrument that was never added. LoadTree must still finish, or a host
  // counting pending loads would wait forever.
  empty.Target(3);
  empty.Open();
  empty.LoadTree();  // ends although the target has no instrument
}

TEST(IntegrationPanel, TheOtherPagesCopyReloadsTheTargetElementThatWasWritten) {
  W w(&RegisterSettingIntegration);
  w.Add(0, 7, 2).Answer(Integ(0, 0, 1));
  w.Target(1, 2);
  w.Open();
  w.TypeInto(P::kTimerEdit, QStringLiteral("00002:00:00"));
  EXPECT_EQ(w.Sets("SetIntegrationParam"), QStringList({"0 SetIntegrationParam mask=0x10 element=2"}));
  // The loop below would pass on an empty list, so at least one synchronisation is required first.
  // The prefix is key 8, instrument 0, element 2.
  ASSERT_FALSE(w.syncs.isEmpty());
  for (const QString& sync : w.syncs) EXPECT_TRUE(sync.startsWith(QStringLiteral("8 0/2 "))) << sync.toStdString();
}

TEST(IntegrationPanel, ATreeReservationPartThatDoesNotFitIsRefusedAndTheCellGoesBack) {
  struct Case {
    int item;
    const char* typed;
    QStringList sets;
    QString cell;
  };
  // The date and time parts are 16-bit words, so a year of 70000 cast without a check would wrap
  // to 4464. Such parts, and negative ones, are refused before a write. A time without seconds is
  // accepted and gets zero: 11:30 becomes 11:30:00.
  const Case cases[] = {
      {5, "70000/4/1", {}, "2024/04/01"},
      {5, "2024/-1/1", {}, "2024/04/01"},
      {6, "10:99999", {}, "10:00:00"},
      {5, "2025/6/7", {"0 SetIntegrationParam mask=0x20 element=0"}, "2025/06/07"},
      {6, "11:30", {"0 SetIntegrationParam mask=0x40 element=0"}, "11:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    W w(&RegisterSettingIntegration);
    auto& m = w.Add(0, 7, 1);
    m.OnGet<IntegrationParam>([](IntegrationParam& r, int) {
      const int mask = r.Mask;
      r = Integ(2);
      r.Mask = mask;
      return 0;
    });
    w.Target(1);
    w.Open();
    w.LoadTree();
    w.tree.Type(kSettingIntegration, {}, c.item, 0, 0, QString::fromLatin1(c.typed));
    w.panels[1]->ApplyTreeEdit(0, 0, kSettingIntegration, c.item);
    EXPECT_EQ(w.Sets("SetIntegrationParam"), c.sets);
    // A refused edit is judged by the restored cell. An accepted one is judged by the parameter
    // sent, because the scripted getter goes on reporting the old reservation; the cell column of
    // the table then holds the expected sent text.
    if (c.sets.isEmpty()) {
      EXPECT_EQ(w.tree.Cell(kSettingIntegration, {}, c.item, 0, 0), c.cell);
    } else {
      const fw::SYSTEMTIME sent = m.Sent<IntegrationParam>().back().ReserveStart.GetFirstRange();
      EXPECT_EQ(c.item == 5 ? QString::asprintf("%d/%02d/%02d", sent.wYear, sent.wMonth, sent.wDay)
                            : QString::asprintf("%d:%02d:%02d", sent.wHour, sent.wMinute, sent.wSecond),
                c.cell);
    }
  }
}

}  // namespace

}  // namespace integration_panel_test
