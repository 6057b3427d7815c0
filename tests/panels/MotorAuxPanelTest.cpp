/*
 * Checks the Motor/AUX item table and the panel that edits its items, working against scripted
 * instruments that keep what they are sent. The table tests need no panel: they ask for rows,
 * paths, texts, check answers and editability on a record from Unit(). The panel tests add
 * instruments to a MotorAuxWorld, choose a target, open the panel and, where cells matter, load
 * the tree. They then act through a control, a tree cell, a window message or the detail dialog,
 * and compare the logged Set calls, the tree cells and the registered auto-range windows. Logs are
 * cleared just before the act, so that opening traffic does not count.
 */
#include <gtest/gtest.h>

#include <set>

#include "MotorAuxPanelWorld.h"

namespace motor_aux_panel_test {

namespace {

using namespace motorauxtest;

// Row order, ids, parent paths, dependents and mask positions are pinned here because the panel
// finds cells and builds masks from them. The second count goes through a set, so a duplicated id
// would make it fall below 313.
TEST(MotorAuxItems, TheTableHas313RowsInTreeOrderWithTheirPathsAndDependents) {
  const auto& t = ma::MotorAuxItemTable();
  ASSERT_EQ(t.size(), 313u);
  std::set<int> ids;
  for (const auto& row : t) ids.insert(row.ItemId);
  EXPECT_EQ(ids.size(), 313u);
  EXPECT_EQ(ma::RowOf(34), ma::RowOf(17) + 1);  // Pulse N stands between P2[Y] and PulseRangeUpper
  EXPECT_EQ(ma::RowOf(18), ma::RowOf(34) + 1);
  EXPECT_EQ(t[static_cast<size_t>(ma::RowOf(25))].TextId, 361);
  EXPECT_EQ(t[static_cast<size_t>(ma::RowOf(7))].TextId, 359);
  EXPECT_EQ(t[static_cast<size_t>(ma::RowOf(1001))].TextId, 429);
  EXPECT_EQ(t.back().ItemId, 51);
  EXPECT_TRUE(t.back().OutsideMtr);
  // A path runs from the top node down to the direct parent and leaves the item itself out: item 3
  // hangs under 2001, then 1, then 2. An item at the top level gets the single entry -1, which
  // MotorAuxWorld::PathOf strips before it asks the tree.
  EXPECT_EQ(ma::ItemPath(ma::RowOf(3)), std::vector<int>({2001, 1, 2}));
  EXPECT_EQ(ma::ItemPath(ma::RowOf(202)), std::vector<int>({2001, 201}));
  EXPECT_EQ(ma::ItemPath(ma::RowOf(1054)), std::vector<int>({2004, 1052, 1053}));
  EXPECT_EQ(ma::ItemPath(ma::RowOf(51)), std::vector<int>({-1}));
  // An id without a row gives -1, so a caller has to test the result before using it as an index.
  EXPECT_EQ(ma::RowOf(48), -1);
  EXPECT_EQ(ma::RowOf(243 - 235 + 1235) >= 0, true);
  // Of the 313 rows, 285 have a dependents list; for the other 28 the lookup gives null, as for
  // the group node 2001 below.
  int values = 0;
  for (const auto& row : t)
    if (ma::Dependents(row.ItemId)) ++values;
  EXPECT_EQ(values, 285);
  // The lists checked here end with the changed item itself, after the items that depend on it: a
  // change of 6 names 7 first and then 6.
  EXPECT_EQ(*ma::Dependents(6), std::vector<int>({7, 6}));
  EXPECT_EQ(*ma::Dependents(59), std::vector<int>({77, 59}));
  EXPECT_EQ(*ma::Dependents(1046), std::vector<int>({1047, 1050, 51, 1046}));
  const std::vector<int>& mode2 = *ma::Dependents(2005);
  EXPECT_EQ(mode2.front(), 1003);
  EXPECT_EQ(mode2[mode2.size() - 2], 51);
  EXPECT_EQ(mode2.back(), 2005);
  EXPECT_EQ(ma::Dependents(2001), nullptr);
  // Fields and parts: item 1054 is field 3 of the second motor's mask.
  ma::Field f;
  // FieldOf splits an item into the bit and the mask word that select it. Item 1054 gives field 3
  // and part 2, which the panel test further down meets again as Mask(2, 3).
  ASSERT_TRUE(ma::FieldOf(1054, &f));
  EXPECT_EQ(f.field, 3);
  EXPECT_EQ(f.part, 2);
  ASSERT_TRUE(ma::FieldOf(240, &f));  // Aux3 NoiseFilter
  EXPECT_EQ(f.field, 9);
  EXPECT_EQ(f.part, 5);
  // Item 239 has a text but no place in the mask, so FieldOf refuses it and f must not be read
  // afterwards.
  EXPECT_FALSE(ma::FieldOf(239, &f));
}

// The first half turns record fields into cell text; the second half runs typed text through the
// check. The record changed for the texts is not used again: the checks get a fresh one, so their
// limits are exactly those set in Unit().
TEST(MotorAuxItems, TextsAndChecksFollowTheirRows) {
  MotorAuxParam r = Unit();
  QString text;
  // SensorDetail[1] is the torque input of the first motor. The integer 1000 is stored bare and
  // the unit is added when the text is made.
  r.SensorDetail[1].RatedFreqUpper.IntAt(0)->value = 1000;
  ASSERT_TRUE(ma::ValueText(36, r, text));
  EXPECT_EQ(text, QStringLiteral("1000Hz"));
  ma::ValueText(47, r, text);
  EXPECT_EQ(text, QStringLiteral("-12.50"));
  // The choice itself holds a line break between its two halves; a cell has one line, so the break
  // is shown as " / ".
  ma::ValueText(51, r, text);
  EXPECT_EQ(text, QStringLiteral("Hrm1:Z Phase1(ChD) / Hrm2:Z Phase1(ChD)"));
  ma::ValueText(239, r, text);
  EXPECT_EQ(text, QStringLiteral("Pulse"));  // shown although not offered
  // A field of kind 0 has no value to show. The linear scaling then reads as dashes, while the
  // speed scaling two steps below reads as empty text.
  r.SensorDetail[0].LinearA.kind = 0;
  ma::ValueText(12, r, text);
  EXPECT_EQ(text, QStringLiteral("-----"));
  r.SpeedScaling[0].kind = 0;
  ma::ValueText(3, r, text);
  EXPECT_EQ(text, QString());
  // Item 2 is a group with no value of its own, which the false result tells the caller.
  EXPECT_FALSE(ma::ValueText(2, r, text));

  const MotorAuxParam c = Unit();
  // The answer is 0 when the typed text equals the current value, 1 when it is a change to accept
  // and 2 when it is refused.
  struct Case {
    int item;
    const char* text;
    const char* current;
    int answer;
  };
  // Text that is no number reads as 0, so "abc" is refused for item 3, whose lower limit is
  // 0.0001, but accepted for item 13, whose range includes 0. Equality is numeric: "1.0" against
  // "1" gives 0. Empty text passes for item 13 when the current value is 0 and is refused when it
  // is 1. Item 210 refuses 0 although its range spans it. Limits are inclusive, as 180 against
  // 180.01 shows. Names and units refuse @, a backslash, ] and non-ASCII characters, but take [.
  const Case cases[] = {
      {3, "abc", "1", 2},        {3, "1", "1", 0},           {3, "0.0001", "1", 1},    {3, "99999.9999", "", 1},
      {3, "100000", "", 2},      {12, "1.0", "1", 0},        {13, "", "0", 0},         {13, "", "1", 2},
      {13, "abc", "1", 1},       {34, "12.7", "", 1},        {34, "0", "", 2},         {210, "0", "", 2},
      {210, "0.000", "", 2},     {210, "2", "", 1},          {12, "0", "", 2},         {19, "6", "", 1},
      {70, "6", "", 2},          {70, "-5", "", 1},          {4, "r@m", "", 2},        {202, "a\\b", "", 2},
      {204, "k]V", "", 2},       {22, "N\xc2\xb7m", "", 2},  {43, "kW [x]", "", 2},    {43, "kW [x", "", 1},
      {5, "anything", "", 1},    {1023, "x", "", 1},         {1054, "0", "", 2},       {47, "180", "", 1},
      {47, "180.01", "", 2},     {216, "10000000", "", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.item).arg(QString::fromUtf8(k.text)).toStdString());
    EXPECT_EQ(ma::CheckItemValue(c, k.item, QString::fromUtf8(k.text), QString::fromLatin1(k.current), 0), k.answer);
  }
}

// IsEditable answers two questions: the result says whether the item is open now, and the flag
// says whether a rule exists for it at all. Modes 0 to 3 are Single(Pulse), Single(Analog), Double
// and Auxiliary, in the order of the list in Unit().
TEST(MotorAuxItems, EditableItemsFollowModeSenseTypesAndTheElectricalAngle) {
  struct Case {
    int mode;
    int item;
    bool editable;
  };
  // Item 34, the pulse number, shows the pattern: open in modes 0 and 2, shut in mode 1. Item 54
  // belongs to the second motor and opens in Double, while 202 and 205 belong to the AUX inputs
  // and need mode 3. Item 239 stays shut even there, since Unit() gives the third AUX sense type
  // kind 0.
  const Case cases[] = {
      {0, 3, true},    {3, 3, false},   {0, 5, false},  {1, 6, true},    {0, 6, false},  {0, 34, true},
      {2, 34, true},   {1, 34, false},  {0, 24, true},  {0, 27, false},  {2, 54, true},  {0, 54, false},
      {2, 57, false},  {2, 60, true},   {2, 75, true},  {2, 78, false},  {0, 46, true},  {2, 46, false},
      {3, 202, true},  {0, 202, false}, {3, 205, true}, {3, 239, false}, {3, 206, true}, {3, 209, false},
      {3, 240, true},  {3, 241, true},  {0, 1003, true}, {3, 1003, false}, {0, 47, false}, {0, 51, false},
  };
  for (const Case& c : cases) {
    // Mode and item share one number in the trace: mode 3 with item 202 prints as 30202. Item ids
    // stay below 10000, so the two cannot run together.
    SCOPED_TRACE(c.mode * 10000 + c.item);
    bool rule = false;
    EXPECT_EQ(ma::IsEditable(c.item, Unit(c.mode), &rule), c.editable);
    EXPECT_TRUE(rule);
  }
  // The flag starts as true so that the check proves the call cleared it; item 2 has no rule.
  bool rule = true;
  ma::IsEditable(2, Unit(), &rule);
  EXPECT_FALSE(rule);
  // The electrical angle of MTR2 opens its own correction and the trigger.
  EXPECT_TRUE(ma::IsEditable(1047, Unit(0, true, 0, 1), &rule));
  // With the angle switched on for the second motor alone, the first motor's correction stays
  // shut. Item 51, the trigger, opens as soon as one of the two is on; the table above has it shut
  // with both off.
  EXPECT_FALSE(ma::IsEditable(47, Unit(0, true, 0, 1), &rule));
  EXPECT_TRUE(ma::IsEditable(51, Unit(0, true, 0, 1), &rule));
  MotorAuxParam noOption = Unit(0, false);
  EXPECT_FALSE(ma::IsEditable(2005, noOption, &rule));
}

// A tree cell belongs to one instrument's column, so its edit goes there even when all instruments
// are targets. A combo stands for the whole target, so its choice is sent to the instruments in
// turn, until one of them returns an error.
TEST(MotorAuxPanel, ATreeEditGoesToItsInstrumentAComboToAllAndAFailureStopsTheRest) {
  MotorAuxWorld w;
  w.Add(0);
  Qx9600& second = w.Add(1);
  w.Add(2);
  w.allTarget = true;
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  w.TreeEdit(1054, 1, QStringLiteral("2.5"));
  // The leading 1 is the instrument's name, which the world makes from its index. Mask(2, 3) sets
  // bit 3 (0x8) in the third word, and element 2 is the second unit.
  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("1 SetMotorAuxParam mask=%1 element=2").arg(Mask(2, 3))}));
  EXPECT_EQ(second.units_[1].SpeedScaling[1].GetRealValue(), 2.5);
  w.reg.ClearLog();
  // The tree already shows the typed 0 when the edit is applied, so a refusal has to write the
  // stored 1.0 back into the cell as well as send nothing.
  w.TreeEdit(210, 1, QStringLiteral("0"));  // Aux1 A may not be 0
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.Cell(210, 1), FormatExponent(1.0));

  w.reg.ClearLog();
  // Index 2 is "Double". The electrical-angle control of the first motor must close with this
  // choice, as item 46 does in the rule table.
  w.Choose(P::kMode1, 2);
  const QString mode = QStringLiteral("SetMotorAuxParam mask=%1 element=1").arg(Mask(0, 2));
  EXPECT_EQ(w.Sets(), QStringList({"0 " + mode, "1 " + mode, "2 " + mode}));
  EXPECT_EQ(p.Records()[0].MtrConfig[0].current, 2);
  EXPECT_FALSE(w.panel->GetDlgItem(P::kEAngle1)->IsWindowEnabled());
  w.reg.ClearLog();
  // The second instrument now answers 1, which counts as a failure. The first has already taken
  // the mode, and the third must get no call.
  second.Result(QStringLiteral("SetMotorAuxParam"), 1);
  w.Choose(P::kMode1, 3);
  EXPECT_EQ(w.Sets(), QStringList({"0 " + mode, "1 " + mode}));
}

// Without the second motor option the MTR2 rows are missing from the tree altogether, whereas rows
// that the mode excludes are present but greyed and have no editor.
TEST(MotorAuxPanel, TheTreeOffersMtr2OnlyWithItsOptionAndGreysWhatTheModeExcludes) {
  MotorAuxWorld w;
  MotorAuxParam pulseTorque = Unit(0, false);
  pulseTorque.TorqueSenseType[0].current = 1;
  w.Add(0, pulseTorque, Unit(0, false));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_TRUE(w.tree.HasRow(kSettingMotorAux, {2001, 1, 2}, 3));
  EXPECT_FALSE(w.tree.HasRow(kSettingMotorAux, {2004, 1001, 1002}, 1003));
  EXPECT_FALSE(w.tree.HasRow(kSettingMotorAux, {}, 2004));
  // The trigger sits at the top level, outside the motor nodes, so it stays when the second
  // motor's node goes.
  EXPECT_TRUE(w.tree.HasRow(kSettingMotorAux, {}, 51));
  EXPECT_EQ(w.tree.Label(kSettingMotorAux, {2001, 1, 20}, 25), GetLangText(3, 361));
  EXPECT_EQ(w.Cell(3, 0), QStringLiteral("1.0000"));
  EXPECT_EQ(w.Cell(51, 0), QStringLiteral("Hrm1:Z Phase1(ChD) / Hrm2:Z Phase1(ChD)"));
  const auto grey = w.Style(54, 0);  // the second motor outside "Double"
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ(grey->mode, 1);
  // ItemEnabled takes a row index, not an item id, hence the RowOf around 54.
  EXPECT_FALSE(P::ItemEnabled(0, ma::RowOf(54)));
  ControlEditMode none;
  // Edit mode 0 means that the cell opens no editor; a caller sees a greyed cell this way.
  EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingMotorAux, 54, &none), 0);
  ControlEditMode unit;
  EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingMotorAux, 4, &unit), kEditColumnText);
  EXPECT_EQ(unit.textLimit, 8);
  EXPECT_EQ(unit.choices, QStringList({"rpm"}));
  ControlEditMode rate;
  EXPECT_EQ(p.GetControlEditMode(0, 0, kSettingMotorAux, 36, &rate), 6);
  EXPECT_EQ(rate.suffixes, QStringList({"Hz"}));
  EXPECT_EQ(p.PictureIds[0], 120);
  EXPECT_EQ(p.PictureIds[1], 113);
  EXPECT_FALSE(w.panel->GetDlgItem(P::kMode2)->IsWindowEnabled());
  w.CheckLayout(QStringLiteral("motoraux-10101"));
}

// The worker is needed when an input is analog and has auto range on. The search walks the
// instruments from index 0 and stops at the first missing one, so an instrument at index 2 with
// nothing at 1 is not reached.
TEST(MotorAuxPanel, AutoRangeRegistersOnlyForAnalogInputsOfTheLeadingInstruments) {
  struct Case {
    const char* what;
    bool pulse;
    bool gap;
    bool expected;
  };
  const Case cases[] = {{"analog speed on", false, false, true},
                        {"pulse speed on", true, false, false},
                        {"analog speed on behind a gap", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MotorAuxWorld w;
    w.Add(0);
    MotorAuxParam on = Unit();
    // Choice 0 is "Analog" and choice 1 is "Pulse"; auto range stays on in each case, so the sense
    // type or the gap alone decides.
    on.SpeedSenseType[0].current = c.pulse ? 1 : 0;
    on.SpeedAutoRange[0].current = 1;
    w.Add(c.gap ? 2 : 1, on, Unit());
    w.Target(1);
    P& p = w.Open();
    EXPECT_EQ(p._CheckAutoRange(), c.expected);
    EXPECT_EQ(w.app.users[1].count(p.GetSafeHwnd()), c.expected ? 1u : 0u);
  }
}

// User 1 is a set of windows, and the worker runs as long as the set holds one. A panel may take
// out its own window but must leave the others.
TEST(MotorAuxPanel, TwoPanelsInUserOneKeepItUntilBothLeave) {
  MotorAuxWorld w;
  MotorAuxParam on = Unit();
  on.SpeedSenseType[0].current = 0;
  on.SpeedAutoRange[0].current = 1;
  Qx9600& eq = w.Add(0, on, Unit());
  w.Target(1);
  P& p = w.Open();
  ASSERT_TRUE(p._CheckAutoRange());
  // The motor panel's window in the same user (another instrument's).
  const fw::HWND other = fw::HWND(0x4242);
  w.app.users[1].insert(other);
  // The change is made on the instrument, behind the panel's back, so _CheckAutoRange has to read
  // the record again to notice that auto range is off.
  eq.Store(Unit(), 1);
  EXPECT_FALSE(p._CheckAutoRange());
  EXPECT_EQ(w.app.users[1], std::set<fw::HWND>({other}));
  EXPECT_TRUE(w.app.Running());
  w.app.StopAutoRange(1, other);
  EXPECT_FALSE(w.app.Running());
}

// A range report is followed by a reread, but not outside the setting mode and not while changes
// applied from the detail dialog are waiting, since a reload would then mix new readings into
// them.
TEST(MotorAuxPanel, RangeReportsReloadAutoRangedInputsOnlyInTheSettingModeAndNotWhileDetailChangesWait) {
  MotorAuxWorld w;
  MotorAuxParam on = Unit();
  on.SpeedSenseType[0].current = 0;
  on.SpeedAutoRange[0].current = 1;
  Qx9600& eq = w.Add(0, on, Unit());
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  // The range moves from index 3 (10V) to index 1 (2V) on the instrument alone. The first report,
  // in mode 2, must leave the cell at 10V; the second, in mode 1, brings 2V.
  on.SpeedRange[0].current = 1;
  eq.Store(on, 1);
  w.app.CurrentMode = 2;
  p.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x4);
  EXPECT_EQ(w.Cell(7, 0), QStringLiteral("10V"));
  w.app.CurrentMode = 1;
  p.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x4);
  EXPECT_EQ(w.Cell(7, 0), QStringLiteral("2V"));
  EXPECT_EQ(p.Records()[0].SpeedRange[0].current, 1);

  // An Apply from the open detail dialog holds range reloads back.
  P::SetDetailRunner([&](P& owner, int, std::array<MotorAuxParam, 2>& records) {
    records[0].SpeedScaling[0].RealAt(0)->value = 3.0;
    owner.SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
    on.SpeedRange[0].current = 4;
    eq.Store(records[0], 1);
    // Index 4 would read as 20V. The cell must still say 2V after the report, because the Apply
    // above has left changes pending.
    MotorAuxParam moved = eq.units_[0];
    moved.SpeedRange[0].current = 4;
    eq.Store(moved, 1);
    owner.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x4);
    EXPECT_EQ(w.Cell(7, 0), QStringLiteral("2V"));
    return fw::IDOK;
  });
  p.OpenDetailDialog(0);
}

// DetailApply compares the wanted records with what is known and sends just the fields that
// differ. The second argument is false for an Apply with the dialog still open, which leaves
// changes pending, and true for the one at its close; the third suppresses the highlight.
TEST(MotorAuxPanel, DetailApplySendsOnlyChangesAndCancelAfterApplyPutsTheOldValuesBack) {
  MotorAuxWorld w;
  Qx9600& eq = w.Add(0);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  std::array<MotorAuxParam, 2> same = eq.units_;
  p.DetailApply(same, true, false);
  EXPECT_TRUE(w.Sets().isEmpty());

  // The upper pulse range: both range cells are read back.
  std::array<MotorAuxParam, 2> wanted = eq.units_;
  wanted[0].SensorDetail[0].PulseRangeUpper.RealAt(0)->value = 4000.0;
  w.reg.ClearLog();
  p.DetailApply(wanted, true, false);
  // The change goes out as bit 18 (0x40000) of the second word for unit 1. The neighbouring bit
  // 19, the lower end of the range, is among the reads that follow.
  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetMotorAuxParam mask=%1 element=1").arg(Mask(1, 18))}));
  const QStringList gets = w.Calls(QStringLiteral("GetMotorAuxParam"));
  EXPECT_TRUE(gets.contains(QStringLiteral("0 GetMotorAuxParam mask=%1 element=1").arg(Mask(1, 19))));
  EXPECT_EQ(w.Cell(18, 0), QStringLiteral("4000.0000"));

  // An analog auto range turned on registers the panel at once.
  wanted = eq.units_;
  // The first motor's torque input is analog in Unit(), so auto range alone is enough to call for
  // the worker.
  wanted[0].TorqueAutoRange[0].current = 1;
  p.DetailApply(wanted, false, false);
  EXPECT_EQ(w.app.users[1].count(p.GetSafeHwnd()), 1u);
  EXPECT_TRUE(p.DetailChangesPending());

  // Apply in the dialog, then Cancel: the values before go back, plain.
  MotorAuxWorld* world = &w;
  const double before = eq.units_[0].SpeedScaling[0].GetRealValue();
  P::SetDetailRunner([world](P& owner, int page, std::array<MotorAuxParam, 2>& records) {
    EXPECT_EQ(page, 0);
    records[0].SpeedScaling[0].RealAt(0)->value = 7.0;
    // This Apply sends 7.0. The log is cleared right after it, so the one Set found later can be
    // nothing but the return to 1.0 caused by Cancel.
    owner.SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
    world->reg.ClearLog();
    world->tree.ClearCalls();
    return fw::IDCANCEL;
  });
  p.OpenDetailDialog(0);
  EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetMotorAuxParam mask=%1 element=1").arg(Mask(1, 3))}));
  EXPECT_EQ(eq.units_[0].SpeedScaling[0].GetRealValue(), before);
  EXPECT_EQ(p.Records()[0].SpeedScaling[0].GetRealValue(), before);
  const auto style = w.Style(3, 0);
  ASSERT_TRUE(style.has_value());
  EXPECT_NE(style->mode, 2);  // without highlight
  // The whole tree was rewritten once, MTR2's cells too.
  const auto far = w.Style(1003, 0);
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ(far->mode, 0);
  // Holding back the tree's redraw and releasing it must balance; a depth other than 0 would leave
  // the tree frozen.
  EXPECT_EQ(w.tree.RedrawDepth(), 0);
}

// The same item may be on display in another copy of a panel, so the host is told about each
// change made at the close, with the item and its parent. It is asked to show the item in the
// setting mode, unless highlighting is suppressed.
TEST(MotorAuxPanel, AnAppliedDetailItemReachesTheOtherCopyByUnitAndPartAndTheTreeShowsItInTheSettingMode) {
  QStringList syncs;  // "key equipment/unit field part show item under parent"
  MotorAuxWorld w;
  Qx9600& eq = w.Add(0);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  // These calls stand in for the program's host: one writes each sync into the list, and the last
  // finds this panel at place 1.
  panelkit::SetPanelHostCalls(
      {[] { return false; },
       [&](CSettingBase*, int key, int a, int b, int c, int d, bool show, int item, const std::vector<int>* parents) {
         syncs << QStringLiteral("%1 %2/%3 %4 %5 %6 %7 under %8")
                      .arg(key).arg(a).arg(b).arg(c).arg(d).arg(show).arg(item)
                      .arg(parents && !parents->empty() ? parents->back() : -1);
       },
       [](const CSettingBase*) { return 1; },
       [&](int key, int at) -> CSettingBase* { return key == kSettingMotorAux && at == 1 ? &p : nullptr; }});
  const QString under = QString::number(ma::ItemPath(ma::RowOf(18)).back());
  struct Case {
    int mode;        // the application's mode
    bool noHighlight;
    const char* show;
  };
  // The flag is 1 for mode 1 with highlighting; suppressing the highlight or leaving mode 1 makes
  // it 0.
  const Case cases[] = {{1, false, "1"}, {1, true, "0"}, {0, false, "0"}};
  double value = 4000.0;
  for (const Case& c : cases) {
    w.app.CurrentMode = c.mode;
    syncs.clear();
    w.tree.ClearCalls();
    // A change applied from the open dialog first, then the close applies
    // the first motor's upper pulse range with the sync.
    std::array<MotorAuxParam, 2> wanted = eq.units_;
    // Scaling and range both move in every round (the range to 4100, 4200 and 4300), because an
    // unchanged value would not be sent and so would not be synced.
    wanted[0].SpeedScaling[0].RealAt(0)->value += 1.0;
    p.DetailApply(wanted, false, false);
    ASSERT_TRUE(p.DetailChangesPending());
    EXPECT_TRUE(syncs.isEmpty());
    wanted = eq.units_;
    value += 100.0;
    wanted[0].SensorDetail[0].PulseRangeUpper.RealAt(0)->value = value;
    p.DetailApply(wanted, true, c.noHighlight);
    EXPECT_EQ(syncs, QStringList({QStringLiteral("23 0/1 0 1 %1 18 under %2").arg(c.show, under)})) << c.mode;
    EXPECT_EQ(w.tree.Calls().contains(QStringLiteral("ShowItem 23 0 -1")), QString::fromLatin1(c.show) == "1")
        << c.mode << " " << c.noHighlight;
  }
  // The calls above capture locals of this test by reference, so they have to be replaced before
  // those locals go out of scope.
  panelkit::SetPanelHostCalls({});
}

TEST(MotorAuxPanel, WithoutAnOpenDetailDialogTheViewMessageDoesNothing) {
  MotorAuxWorld w;
  w.Add(0);
  w.Target(1);
  P& p = w.Open();
  w.reg.ClearLog();
  // The message is answered with 1 as handled, yet without a dialog there are no records to apply,
  // so no instrument is addressed.
  EXPECT_EQ(p.SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0), 1);
  EXPECT_TRUE(w.reg.Log().isEmpty());
}

}  // namespace

}  // namespace motor_aux_panel_test
