#include <gtest/gtest.h>

#include "framework/ui/Edit.h"
#include "measurement/NumberText.h"
#include "panels/motor/CSettingMotor.h"
#include "panels/motor/MotorParamText.h"
#include "MotorPanelWorld.h"

namespace motor_panel_test {

namespace {

using namespace auxtest;
using P = CSettingMotor;

using namespace motortest;

// The mask is a single word here, written in hexadecimal: Bit(25) gives 0x2000000. The 64-bit
// shift keeps it valid for fields above 31, such as 36.
QString Bit(int n) { return QStringLiteral("0x") + QString::number(std::uint64_t{1} << n, 16); }

// Speed and torque share one field number per row, so the element has to say which input is meant.
// The list sends its column for every row tried here, while the tree names the input for the
// linear scalings and sends 0 for the other rows.
TEST(MotorPanel, ListCellsAndTreeItemsAreSentAsTheirSpeedNumberWithTheInputForLinearScaling) {
  // List cells: item j of a column goes as field 23 + j with the column as
  // the element.
  struct ListCase {
    int j, column;
    const char* typed;
    int bit, element;
  };
  const ListCase listCases[] = {{2, 1, "2", 25, 1},   {2, 2, "3", 25, 2},       {7, 2, "-4", 30, 2},
                                {13, 1, "100", 36, 1}, {10, 2, "2000", 33, 2}, {8, 1, "12.7", 31, 1}};
  for (const ListCase& c : listCases) {
    SCOPED_TRACE(c.j * 10 + c.column);
    MotorWorld w;
    // Both inputs are set to pulse, so that cells which depend on the sense type, such as the
    // pulse number in row 8, are open for typing.
    w.AddMotor(0, Motor(false, 1, 1));
    w.Target(1);
    w.Open();
    w.reg.ClearLog();
    w.TypeCell(c.j, c.column, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetMotorParam mask=%1 element=%2").arg(Bit(c.bit)).arg(c.element)}));
    EXPECT_TRUE(w.app.boxes.isEmpty());
  }
  // Tree items: torque item 36 + j goes as 23 + j; only the linear
  // scalings name their input.
  struct TreeCase {
    int item;
    const char* typed;
    int bit, element;
  };
  // Item 38 is 36 + 2, so it goes as 23 + 2 = 25 with element 2 for torque. Item 27 is a speed
  // item and keeps its number, with element 1. Item 49 goes as 36 with element 0, although the
  // same row typed in the list goes with element 1.
  const TreeCase treeCases[] = {{38, "2", 25, 2}, {27, "5", 27, 1}, {45, "10", 32, 0},
                                {48, "70", 35, 0}, {49, "5", 36, 0}, {13, "1kHz", 13, 0}};
  for (const TreeCase& c : treeCases) {
    SCOPED_TRACE(c.item);
    MotorWorld w;
    w.AddMotor(0);
    MotorInstrument& second = w.AddMotor(1);
    w.allTarget = true;  // a tree cell still goes to its instrument only
    w.Target(1);
    w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    w.TreeEdit(c.item, 1, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("1 SetMotorParam mask=%1 element=%2").arg(Bit(c.bit)).arg(c.element)}));
    // Since the mask does not tell speed from torque, the record itself is looked at too: the
    // value has to stand in the second, torque, entry.
    if (c.item == 38) {
      EXPECT_EQ(second.Sent<MotorParam>().back().PulseItems[1].LinearScaleA.GetRealValue(), 2.0);
    }
  }
}

// The choice is sent to the instruments in index order, and the first error ends the round. What
// was sent before the error is not taken back, and the list keeps the new choice.
TEST(MotorPanel, AListChoiceGoesToEveryInstrumentUnderAllAndAFailureStopsTheRest) {
  MotorWorld w;
  w.AddMotor(0);
  MotorInstrument& second = w.AddMotor(1);
  w.AddMotor(2);
  w.allTarget = true;
  w.Target(1);
  w.Open();
  w.reg.ClearLog();
  w.Choose(P::kSyncSource, 1);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetMotorParam mask=0x4000 element=0", "1 SetMotorParam mask=0x4000 element=0",
                                   "2 SetMotorParam mask=0x4000 element=0"}));
  w.reg.ClearLog();
  // Any result other than 0 is a failure; here the second instrument answers 5, so the third gets
  // no call.
  second.Result(QStringLiteral("SetMotorParam"), 5);
  w.Choose(P::kSyncSource, 2);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetMotorParam mask=0x4000 element=0", "1 SetMotorParam mask=0x4000 element=0"}));
  EXPECT_EQ(w.List(P::kSyncSource).GetCurSel(), 2);  // the operator's choice stays
  w.reg.ClearLog();
  w.Choose(P::kSyncSource, 2);  // the choice already made sends nothing
  EXPECT_TRUE(w.Sets().isEmpty());
}

// The answer is 0 for unchanged text, 1 for a change to accept and 2 for a refusal. The last
// argument decides whether a refusal also puts up a message box.
TEST(MotorPanel, TypedValuesAreCheckedByTheirRowsRule) {
  MotorWorld w;
  w.AddMotor(0);
  w.Target(1);
  P& p = w.Open();
  struct Case {
    int item;
    const char* text;
    const char* current;
    int answer;
  };
  // Text that is no number reads as 0, which lies within -180 to 180 for item 19 but below the
  // limit of item 1. Item 31 is an integer: 12.7 is accepted, and 0.9 is cut to 0 and refused.
  // Limits are inclusive, as 100000000 against 100000001 shows. A unit may be empty and may
  // contain [ or ~, but not @, a backslash, ] or a non-ASCII letter. Items without a rule, even
  // the unknown 300, are accepted.
  const Case cases[] = {
      {1, "1.0000", "1.0000", 0},      {1, "abc", "1", 2},  // 0 lies below 0.0001
      {19, "abc", "1", 1},             {1, "99999.9999", "1", 1},
      {1, "0.0001", "1", 1},           {1, "100000", "1", 2},
      {1, "", "1", 2},                 {31, "12.7", "60", 1},
      {31, "0.9", "60", 2},            {31, "9999", "60", 1},
      {46, "100000000", "1", 1},       {46, "100000001", "1", 2},
      {19, "-180", "0.00", 1},         {19, "180.01", "0.00", 2},
      {37, "99999.9999", "0", 1},      {50, "-1", "0", 2},
      {2, "r@m", "rpm", 2},            {4, "N\\m", "Nm", 2},
      {6, "k]W", "W", 2},              {2, "rp\xc3\xa9", "rpm", 2},
      {2, "r/min [~", "rpm", 1},      {2, "", "rpm", 1},
      {7, "anything", "Analog", 1},    {44, "x", "", 1},
      {300, "x", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.item).arg(QString::fromUtf8(c.text)).toStdString());
    EXPECT_EQ(p.CheckItemValue(c.item, QString::fromUtf8(c.text), QString::fromLatin1(c.current), 0), c.answer);
  }
  // The loop passed 0 as its last argument, so its many refusals must have been silent. The three
  // calls below pass 1 and leave one message each, in the same order.
  EXPECT_TRUE(w.app.boxes.isEmpty());
  EXPECT_EQ(p.CheckItemValue(19, QStringLiteral("200"), QString(), 1), 2);
  EXPECT_EQ(p.CheckItemValue(2, QStringLiteral("@"), QString(), 1), 2);
  EXPECT_EQ(p.CheckItemValue(31, QStringLiteral("0"), QString(), 1), 2);
  EXPECT_EQ(w.app.boxes, QStringList({"Please input a value from -180.00 to 180.00.", "#2025",
                                      "Please input a value from 1 to 9999."}));
}

// Follows values both ways: from the record to the cell text, and from typed text into the record
// and back, which shows how they are normalised.
TEST(MotorPanel, FieldTextsFollowTheRecord) {
  MotorParam r = Motor();
  QString text;
  // The record holds the bare number; the unit is appended when the text is made.
  r.PulseItems[1].RatedFreqUpper.IntAt(0)->value = 1000;
  EXPECT_TRUE(P::GetItemValueText(46, r, 0, text));
  EXPECT_EQ(text, QStringLiteral("1000Hz"));
  EXPECT_TRUE(P::GetItemValueText(46, r, 2, text));
  EXPECT_TRUE(text.isEmpty());  // element columns stay empty
  motorfield::SetFromText(r, 19, QStringLiteral("-12.5"));
  P::GetItemValueText(19, r, 0, text);
  EXPECT_EQ(text, QStringLiteral("-12.50"));
  // The fraction is dropped, not rounded: 12.7 becomes 12.
  motorfield::SetFromText(r, 31, QStringLiteral("12.7"));
  P::GetItemValueText(31, r, 0, text);
  EXPECT_EQ(text, QStringLiteral("12"));
  // Choices are matched with their exact case. "on" matches none, so choice 0 is taken and the
  // text reads OFF; "ON" below is found.
  motorfield::SetFromText(r, 18, QStringLiteral("on"));
  P::GetItemValueText(18, r, 0, text);
  EXPECT_EQ(text, QStringLiteral("OFF"));
  motorfield::SetFromText(r, 18, QStringLiteral("ON"));
  P::GetItemValueText(18, r, 0, text);
  EXPECT_EQ(text, QStringLiteral("ON"));
  motorfield::SetFromText(r, 13, QStringLiteral("1khz"));  // no choice has it: choice 0
  EXPECT_EQ(r.LineFilter.current, 0);
  // Items 15 and 20 have no value text, and the false result says so. An item with an empty text
  // still returns true, as item 46 did for an element column.
  EXPECT_FALSE(P::GetItemValueText(15, r, 0, text));
  EXPECT_FALSE(P::GetItemValueText(20, r, 0, text));
  const MotorParam q = Motor(true);
  P::GetItemValueText(25, q, 0, text);
  EXPECT_TRUE(text.isEmpty());  // a QX8500 has no linear scaling
  // A record that was never filled must give empty text and not fail on its missing ranges.
  P::GetItemValueText(3, MotorParam(), 0, text);
  EXPECT_TRUE(text.isEmpty());
}

// Both models go through the same steps, so each expectation is written in terms of the model. The
// smaller one lacks six list rows, the linear scalings and the electrical angle, and its panel has
// to close up by more than 100 units of height.
TEST(MotorPanel, TheQx8500ShowsNineListRowsNoElectricalAngleAndAShorterPanel) {
  int heights[2] = {0, 0};
  for (bool qx8500 : {false, true}) {
    SCOPED_TRACE(qx8500);
    MotorWorld w;
    w.AddMotor(0, Motor(qx8500));
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    EXPECT_EQ(p.PulseList().GetItemCount(), qx8500 ? 9 : 15);
    EXPECT_EQ(w.Shown(P::kEAngleState), !qx8500);
    EXPECT_EQ(w.Shown(P::kExecute), !qx8500);
    EXPECT_EQ(w.tree.HasRow(kSettingMotor, {15}, 25), !qx8500);
    EXPECT_EQ(w.tree.HasRow(kSettingMotor, {16}, 43), !qx8500);
    EXPECT_EQ(w.tree.HasRow(kSettingMotor, {}, 17), !qx8500);
    EXPECT_EQ(w.tree.HasRow(kSettingMotor, {17}, 19), !qx8500);
    // Item 46, the rated frequency, exists on both models, which shows that node 16 itself stays
    // and loses only part of its rows.
    EXPECT_TRUE(w.tree.HasRow(kSettingMotor, {16}, 46));
    EXPECT_EQ(w.tree.Label(kSettingMotor, {16}, 12), GetLangText(3, 361));
    heights[qx8500] = w.Height();
    w.CheckLayout(qx8500 ? QStringLiteral("motor-1582-qx8500") : QStringLiteral("motor-1582-qx7300"));
  }
  EXPECT_LT(heights[1], heights[0] - 100);
}

// Range and auto range make sense for an analog input, the pulse number for a pulse input. The
// state has to agree in three places: the tree's greying, the panel's controls and the editor a
// cell offers.
TEST(MotorPanel, SenseTypesGreyTheirRangeRowsAndPulseNumber) {
  struct Case {
    int speed, torque;
  };
  // The mixed case, analog speed with pulse torque, shows that each input follows its own sense
  // type and not the other's.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
    SCOPED_TRACE(c.speed * 10 + c.torque);
    MotorWorld w;
    w.AddMotor(0, Motor(false, c.speed, c.torque));
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    w.tree.ClearCalls();
    p.RefreshTreeItems(false);
    EXPECT_EQ(w.Grey(9, 0), c.speed != 0);
    EXPECT_EQ(w.Grey(11, 0), c.speed != 0);
    EXPECT_EQ(w.Grey(10, 0), c.torque != 0);
    EXPECT_EQ(w.Grey(12, 0), c.torque != 0);
    EXPECT_EQ(w.Grey(31, 0), c.speed != 1);
    EXPECT_EQ(w.panel->GetDlgItem(P::kRangeSpeed)->IsWindowEnabled(), c.speed == 0);
    EXPECT_EQ(w.panel->GetDlgItem(P::kAutoTorque)->IsWindowEnabled(), c.torque == 0);
    // The Pulse N cell is inactive while the speed input is analog.
    const auto data = static_cast<fw::DWORD>(p.PulseList().GetItemData(w.RowOf(8)));
    EXPECT_EQ((data & 2u) != 0, c.speed != 1);
    ControlEditMode mode;
    EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingMotor, 31, &mode) != 0, c.speed == 1);
    ControlEditMode range;
    EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingMotor, 11, &range) != 0, c.speed == 0);
  }
}

// A refused cell must not be left with a bad value, so the editor opens again at once and the page
// cannot be left. QueryLeave also looks at the cells themselves, in case a bad value got in
// without typing.
TEST(MotorPanel, ARefusedListCellOpensItsEditorAgainAndKeepsTheLeaveQueryClosed) {
  MotorWorld w;
  w.AddMotor(0, Motor(false, 1, 1));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  struct Case {
    int j;
    const char* typed;
    int editKind;
  };
  // 5000 is above the limit of a linear scaling, and 0 is below the 1 that the pulse number needs.
  // The kind of editor that reopens differs between the two.
  for (const Case c : {Case{2, "5000", 3}, Case{8, "0", 4}}) {
    SCOPED_TRACE(c.j);
    w.app.boxes.clear();
    w.TypeCell(c.j, 1, QString::fromLatin1(c.typed));
    EXPECT_TRUE(w.Sets().isEmpty());
    EXPECT_EQ(w.app.boxes.size(), 1);
    EXPECT_EQ(p.PulseList().editKind, c.editKind);
    // The editable columns are a bit set, so column 1 gives the value 2.
    EXPECT_EQ(p.PulseList().editColumns, 1u << 1);
    EXPECT_TRUE(p.PulseList().IsEditing());
    EXPECT_FALSE(p.QueryLeave());  // the refusal, once
  }
  // A cell holding a value outside its limits keeps the page, silently.
  w.app.boxes.clear();
  // Written straight into the cell, this value passes no check and opens no editor. The query is
  // made twice because the answer has to stay false until the cell is corrected, not just the
  // first time.
  p.PulseList().SetItemText(w.RowOf(3), 2, QStringLiteral("5000"));
  EXPECT_FALSE(p.QueryLeave());
  EXPECT_FALSE(p.QueryLeave());
  EXPECT_TRUE(w.app.boxes.isEmpty());
  p.PulseList().SetItemText(w.RowOf(3), 2, FormatExponent(1.0));
  EXPECT_TRUE(p.QueryLeave());
}

// Typed text is brought into the stored form before it is compared, so a different spelling of the
// same number sends nothing.
TEST(MotorPanel, EditsNormaliseBeforeTheyCompareAndRefuseWithTheStoredTextBack) {
  MotorWorld w;
  w.AddMotor(0);
  w.Target(1);
  P& p = w.Open();
  w.reg.ClearLog();
  // "1.00000" becomes "1.0000", which is the text already there.
  w.TypeAndLeave(P::kSpeedScaling, QStringLiteral("1.00000"));
  EXPECT_TRUE(w.Sets().isEmpty());
  w.TypeAndLeave(P::kSpeedScaling, QStringLiteral("2"));
  EXPECT_EQ(w.Sets(), QStringList({"0 SetMotorParam mask=0x2 element=0"}));
  EXPECT_EQ(p.Record().SpeedScaling.GetRealValue(), 2.0);
  w.reg.ClearLog();
  w.TypeAndLeave(P::kSpeedUnit, QStringLiteral("r]m"));
  // After the refusal the field shows the stored unit again, but the input still counts as
  // pending.
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.app.boxes, QStringList({"#2025"}));
  EXPECT_EQ(p.UnitText[0], QStringLiteral("rpm"));
  EXPECT_TRUE(p.InputPending());
  // 0x80000 is bit 19, the number of the correction item. The field then shows the value with two
  // decimals, as the tree cell does.
  w.TypeAndLeave(P::kCorrection, QStringLiteral("-12.5"));
  EXPECT_EQ(w.Sets(), QStringList({"0 SetMotorParam mask=0x80000 element=0"}));
  EXPECT_EQ(p.CorrectionText, QStringLiteral("-12.50"));
}

// The line filter also appears on the measure panel, which can stand at two places, so both copies
// have to reload. The number before "place" is 1 for a change made in the list and 0 for one made
// in the tree.
TEST(MotorPanel, TheLineFilterReloadsBothMeasurePanelsLitFromTheListPlainFromTheTree) {
  MotorWorld w;
  w.AddMotor(0);
  StandIn favourite(w.page, kSettingMeasure, 327), setting(w.page, kSettingMeasure, 327);
  w.others[{kSettingMeasure, 0}] = &favourite.panel;
  w.others[{kSettingMeasure, 1}] = &setting.panel;
  w.Target(1);
  w.Open();
  w.LoadTree();
  // Opening and loading may leave entries of their own; the journal is emptied so that it holds
  // just what the choice causes.
  hosttest::Journal().clear();
  w.reg.ClearLog();
  w.Choose(P::kLineFilter, 2);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetMotorParam mask=0x2000 element=0"}));
  EXPECT_EQ(hosttest::Journal(), QStringList({"16 ReloadPanel 0 1 place 0", "16 ReloadPanel 0 1 place 1"}));
  hosttest::Journal().clear();
  w.TreeEdit(13, 0, QStringLiteral("100Hz"));
  EXPECT_EQ(hosttest::Journal(), QStringList({"16 ReloadPanel 0 0 place 0", "16 ReloadPanel 0 0 place 1"}));
}

// One analog input with auto range on any instrument is enough to register the panel's window for
// user 1. When none is left, the window is taken out again and windows of other panels stay.
TEST(MotorPanel, AnalogAutoRangeOnAnyInstrumentRegistersTheSettingPanelAndOffReleasesIt) {
  MotorWorld w;
  w.AddMotor(0, Motor(false, 1, 0));
  MotorParam second = Motor();
  second.AnalogAutoRangeTorque.current = 1;
  MotorInstrument& other = w.AddMotor(1, second);
  w.Target(1);
  P& p = w.Open();
  EXPECT_TRUE(p._CheckAutoRange());  // the loop reaches the second instrument
  const fw::HWND window = p.GetSafeHwnd();
  EXPECT_EQ(w.app.users[1].count(window), 1u);
  // A pulse input with auto range on needs no worker.
  second.SenseTypeTorque.current = 1;
  other.Answer(second);
  EXPECT_FALSE(p._CheckAutoRange());
  EXPECT_TRUE(w.app.users[1].empty());
  // Another window in user 1 (the Motor/AUX panel) stays there.
  w.app.users[1].insert(fw::HWND(0x77));
  EXPECT_FALSE(p._CheckAutoRange());
  EXPECT_EQ(w.app.users[1].size(), 1u);
}

// The worker reports that a range may have moved, and the panel then rereads the field concerned.
// A report in another mode, or one for another kind of input, must not cause a read.
TEST(MotorPanel, TheWorkersReportRereadsTheAutoRangedInputsRangeOnlyInTheSettingMode) {
  MotorWorld w;
  MotorParam start = Motor();
  start.AnalogAutoRangeSpeed.current = 1;
  MotorInstrument& eq = w.AddMotor(0, start);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  // The instrument moves from index 3 to index 1 (2V) by itself, so the panel can learn of it only
  // by reading.
  start.AnalogRangeSpeed.current = 1;
  eq.Answer(start);
  w.app.CurrentMode = 2;
  p.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x4);
  EXPECT_EQ(w.List(P::kRangeSpeed).GetCurSel(), 3);
  w.app.CurrentMode = 1;
  w.reg.ClearLog();
  p.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x10);  // an AUX report
  EXPECT_TRUE(w.Calls(QStringLiteral("GetMotorParam")).isEmpty());
  p.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x4);
  // 0x800 is bit 11, the speed range, so just this field is asked for. List and tree cell have to
  // show the new value afterwards.
  EXPECT_TRUE(w.Calls(QStringLiteral("GetMotorParam")).contains(QStringLiteral("0 GetMotorParam mask=0x800 element=0")));
  EXPECT_EQ(w.List(P::kRangeSpeed).GetCurSel(), 1);
  EXPECT_EQ(w.TreeCell(11, 0), QStringLiteral("2V"));
}

// The target decides which rows the tree has, and each instrument's record decides whether its
// cell in a row has text. A field that a model lacks therefore gives an empty cell beside a filled
// one.
TEST(MotorPanel, MixedModelsGetRowsByTheTargetAndEmptyCellsWhereTheirRecordLacksAField) {
  MotorWorld w;
  w.AddMotor(0, Motor(true), 2);  // a QX8500 first
  w.AddMotor(1, Motor(false), 3);
  // Targets count from 1, so 2 is the instrument with index 1.
  w.Target(2);  // the QX7300 is the target
  P& p = w.Open();
  w.LoadTree();
  EXPECT_TRUE(w.tree.HasRow(kSettingMotor, {15}, 25));
  EXPECT_EQ(w.TreeCell(25, 0), QString());
  EXPECT_EQ(w.TreeCell(25, 1), FormatExponent(1.0));
  EXPECT_EQ(w.TreeCell(19, 1), QStringLiteral("0.00"));
  // The refresh takes another route to the cells than the first load and must leave the same cells
  // empty.
  p.RefreshTreeItems(true);
  EXPECT_EQ(w.TreeCell(25, 0), QString());
  EXPECT_EQ(w.TreeCell(25, 1), FormatExponent(1.0));
  ControlEditMode unit;
  EXPECT_EQ(p.GetControlEditMode(1, 0, kSettingMotor, 4, &unit), kEditColumnText);
  // The editor has to open in the second instrument's own column, and the tree gives that column's
  // index.
  EXPECT_EQ(unit.editColumn, w.tree.GetColumnIndex(1, 0));
}

// The panel can exist twice, on the favourites page (place 0) and on the setting page (place 1).
// Reports go to the setting page's copy, so whichever copy runs the check registers that one's
// window.
TEST(MotorPanel, TheWorkerReportsToTheSettingPagesCopyWhicheverCopyAsks) {
  MotorWorld w;
  w.AddMotor(0);
  w.Target(1);
  w.place = 0;  // this copy stands on the favourites page
  P& favourite = w.Open();
  StandIn setting(w.page, kSettingMotor, 346);
  // As long as no copy stands on the setting page, the asking panel's own window is the fallback.
  EXPECT_EQ(panelkit::SettingPageWindow(kSettingMotor, nullptr, favourite), favourite.GetSafeHwnd());
  w.others[{kSettingMotor, 1}] = &setting.panel;
  EXPECT_EQ(panelkit::SettingPageWindow(kSettingMotor, nullptr, favourite), setting.panel.GetSafeHwnd());
  MotorParam on = Motor();
  on.AnalogAutoRangeSpeed.current = 1;
  w.instruments[0]->Answer(on);
  EXPECT_TRUE(favourite._CheckAutoRange());
  // The favourites copy made the call, yet its own window must not be in the set.
  EXPECT_EQ(w.app.users[1], std::set<fw::HWND>({setting.panel.GetSafeHwnd()}));
}

}  // namespace

}  // namespace motor_panel_test
