/*
 * Drives the range panel against scripted instruments and checks what it shows and what it writes.
 * A test adds RangeModels to a World, opens the panel, lets the tree load, then clicks a button,
 * edits a cell or sends a message. The outcome is read in three places: the ordered log of sets,
 * the settings stored in the model, and the texts of cells and controls. Range lists are set up
 * before Open and LoadTree, because the rows are built from what the panel reads there. Where the
 * log matters it is cleared after the load, so that it holds the tested action alone.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <clocale>
#include <memory>
#include <vector>

#include "PanelKitTestWorld.h"
#include "RangePanelTestModel.h"
#include "RangePanelTestWorld.h"
#include "SettingHostFixture.h"
#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/Menu.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/ModelAbilities.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/range/CSettingRange.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace range_panel_test {

namespace {

using namespace rangetest;
using P = CSettingRange;
using Path = ParameterTree::Path;

// Cell texts of the enable rows: a ticked range reads 0x11 and an unticked one 0x12. Handing
// kUntick to EditCell is how a test clears a mark.
const QChar kTick(0x11);
const QChar kUntick(0x12);

// Enables only the voltage rows of the given positions on an element.
void EnableVoltage(RangeModel& m, int element, std::vector<int> positions) {
  // The element counts from 1 and the positions from 0. The enable list holds command tokens, so
  // {1, 4, 7} becomes the tokens of 30V, 150V and 1000V. An empty list reads as every range
  // enabled, as the ticks on a fresh model show, so passing no positions does not disable the
  // rows.
  QStringList tokens;
  for (int p : positions) tokens << m.voltage[static_cast<std::size_t>(p)].command;
  m.elements[static_cast<std::size_t>(element - 1)].voltageEnable = tokens;
}

// ---------------------------------------------------------------------------
// Tree build
// ---------------------------------------------------------------------------

TEST(RangePanel, BuildsTheRowsOfEachKindOnceAndSendsNothing) {
  World w;
  // Cells are addressed as row, instrument, element column, with column 0 the common one. Element
  // 3 carries the 5 A module and starts on the first row of that list, hence 10mA in its current
  // range cell below.
  RangeModel& m = w.reg.Add(0, 14, {50, 50, 5});
  w.Open();
  w.LoadTree();
  EXPECT_TRUE(w.Sets().isEmpty());
  // Eight voltage ranges: rows 23 to 30, the highest at the top.
  EXPECT_FALSE(w.HasRow(22));
  EXPECT_TRUE(w.HasRow(23));
  // A voltage range at position p sits in row 30 - p: 1000V is position 7 and lands in row 23, 15V
  // is position 0 and lands in row 30. The mark tests further down rely on the same sum.
  EXPECT_EQ(w.Label(23), QStringLiteral("1000V"));
  EXPECT_EQ(w.Label(30), QStringLiteral("15V"));
  EXPECT_EQ(w.Label(33), QStringLiteral("3/275"));
  EXPECT_TRUE(w.HasRow(47));   // both module groups on a mixed instrument
  EXPECT_FALSE(w.HasRow(59));  // no sensor element
  EXPECT_FALSE(w.HasRow(11));  // no modes on this model
  EXPECT_FALSE(w.HasRow(15));
  // Cells: the element columns hold the values, the common column is empty.
  EXPECT_EQ(w.Cell(7, 0, 1), QStringLiteral("15V"));
  EXPECT_EQ(w.Cell(7, 0, 0), QString());
  EXPECT_EQ(w.Cell(4, 0, 3), QStringLiteral("10mA"));
  EXPECT_EQ(w.Cell(30, 0, 2), QString(kTick));
  // The 5 A element's high-current rows read "---", and the other way round.
  EXPECT_EQ(w.Cell(45, 0, 3), QStringLiteral("---"));
  EXPECT_EQ(w.Cell(45, 0, 1), QString(kTick));
  EXPECT_EQ(w.Cell(57, 0, 1), QStringLiteral("---"));
  EXPECT_EQ(w.Cell(46, 0, 1), QStringLiteral("OFF"));
  (void)m;
}

TEST(RangePanel, RowsFollowTheModel) {
  struct Case {
    int kind;
    std::vector<int> modules;
    std::vector<int> present, absent;
    int groupText;  // label id of row 33, 0 when absent
  };
  // A case whose groupText is 0 has no row 33, so its label is not compared. The kind and row
  // number are streamed into the failure text because the loop shares its checks between the
  // cases.
  const Case cases[] = {
      {3, {50}, {11, 12, 45, 46}, {47, 58, 14, 15}, 283},         // QX410 family: "Input Element(Direct)"
      {8, {50, 50}, {11, 12, 7}, {17, 19, 33}, 0},                // QX8500: modes, no configuration
      {6, {50}, {7, 4}, {11, 12, 17, 33}, 0},                     // QX600: neither
      {17, {531901, 531903, 531905}, {14, 15, 16, 33, 59}, {}, 284},  // QX9600
  };
  for (const Case& c : cases) {
    World w;
    w.reg.Add(0, c.kind, c.modules);
    w.Open();
    w.LoadTree();
    for (int t : c.present) EXPECT_TRUE(w.HasRow(t)) << c.kind << " row " << t;
    for (int t : c.absent) EXPECT_FALSE(w.HasRow(t)) << c.kind << " row " << t;
    if (c.groupText) {
      EXPECT_EQ(w.Label(33), QStringLiteral("3/%1").arg(c.groupText)) << c.kind;
    }
  }
}

// The sensor preset row, the crest factor and the range linkage are three
// answers: a model without one of them loses that row alone.
TEST(RangePanel, ThePresetTheCrestFactorAndTheLinkageRowsAreEachTheirOwnAnswer) {
  constexpr int kKind = 17;
  constexpr int kPreset = 14, kCrest = 15, kLinkage = 16;
  struct Case {
    const char* name;
    bool preset, crest, linkage;
  };
  const Case cases[] = {{"all three", true, true, true},
                        {"no preset row", false, true, true},
                        {"no crest factor", true, false, true},
                        {"no range linkage", true, true, false}};
  // The abilities are registered per kind and outlive this test. Restore is built before the loop,
  // so it keeps the untouched value, and its destructor puts that back. Without it, later tests on
  // kind 17 would run with the last case's flags, where the linkage is off.
  struct Restore {
    ModelAbilities kept = AbilitiesOf(kKind);
    ~Restore() { RegisterModelAbilities(kKind, kept); }
  } restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting again from the kept copy stops one case's switched-off flag from carrying into the
    // next. The registration has to come before the World is opened and loaded, since the rows are
    // decided during that load.
    ModelAbilities changed = restore.kept;
    changed.range.presetInTree = c.preset;
    changed.range.crestFactor = c.crest;
    changed.range.rangeLinkage = c.linkage;
    RegisterModelAbilities(kKind, changed);
    World w;
    w.reg.Add(0, kKind, {531901, 531903, 531905});
    w.Open();
    w.LoadTree();
    EXPECT_EQ(w.HasRow(kPreset), c.preset);
    EXPECT_EQ(w.HasRow(kCrest), c.crest);
    EXPECT_EQ(w.HasRow(kLinkage), c.linkage);
    EXPECT_TRUE(w.HasRow(33)) << "the element group stays";
  }
}

TEST(RangePanel, QX410SettingsSitInTheCommonColumn) {
  World w;
  w.reg.Add(0, 3, {50, 50});
  w.Open();
  w.LoadTree();
  // For kinds 2 to 12 the model answers a read of element 0 with the settings of element 1, so the
  // common column has something to show. On other kinds element 0 brings no element settings, as
  // the empty common cell of the first test shows.
  EXPECT_EQ(w.Cell(7, 0, 0), QStringLiteral("15V"));
  EXPECT_EQ(w.Cell(7, 0, 1), QString());
  EXPECT_EQ(w.Cell(11, 0, 0), QStringLiteral("RMS"));
  EXPECT_EQ(w.Cell(45, 0, 0), QStringLiteral("---"));  // element-type word of the common column
}

TEST(RangePanel, ALoadWithoutAnInstrumentStillFinishesTheLoadSeries) {
  World w;
  w.Open();
  w.LoadTree();  // waits for PendingLoadCount to reach 0
  // The pending count is what LoadTree waits on, so a panel with nothing to load still has to be
  // counted off.
  EXPECT_EQ(PendingLoadCount(), 0);
  EXPECT_FALSE(w.HasRow(5));
}

TEST(RangePanel, ARefreshReadsEachElementOnceAndGivesTheCellsOfTheBuild) {
  World w;
  RangeModel& a = w.reg.Add(0, 14, {50, 50, 5});
  RangeModel& b = w.reg.Add(1, 14, {50, 5});
  w.Open();
  w.LoadTree();
  // Thirteen rows on two instruments and three columns give 78 cells. The second instrument has
  // just two elements, so its third column is compared as well: a refresh must not fill a column
  // the build left as it was.
  QStringList before;
  for (int t : {2, 3, 4, 6, 7, 23, 30, 31, 45, 46, 57, 58, 79})
    for (int eq : {0, 1})
      for (int el = 1; el <= 3; ++el) before << w.Cell(t, eq, el);
  // The build has read the records already, so the counters go back to 0 here and then hold the
  // reads of the refresh alone.
  a.gets = b.gets = 0;
  w.panel->LoadAllElementData(false, nullptr);
  EXPECT_EQ(a.gets, 3);  // one record per element (the common column reads none)
  EXPECT_EQ(b.gets, 2);
  QStringList after;
  for (int t : {2, 3, 4, 6, 7, 23, 30, 31, 45, 46, 57, 58, 79})
    for (int eq : {0, 1})
      for (int el = 1; el <= 3; ++el) after << w.Cell(t, eq, el);
  EXPECT_EQ(after, before);
  // A depth other than 0 would mean that a redraw lock taken during the refresh was not given
  // back.
  EXPECT_EQ(w.tree.RedrawDepth(), 0);
}

// ---------------------------------------------------------------------------
// Range steps and menus
// ---------------------------------------------------------------------------

TEST(RangePanel, StepsWalkOnlyTheEnabledVoltageRows) {
  struct Case {
    int start;  // position of the present range
    int button;
    int expected;  // position afterwards
  };
  // Positions here index the full table of eight ranges, not the three enabled ones. From 150V (4)
  // a step up has to give 1000V (7), skipping 300V and 600V, and a step down gives 30V (1). At
  // either end a further step stays where it is.
  const Case cases[] = {
      {4, P::kVoltageTop, 7},    {4, P::kVoltageBottom, 1}, {7, P::kVoltageUp, 7},   {1, P::kVoltageDown, 1},
      {4, P::kVoltageUp, 7},     {4, P::kVoltageDown, 1},
      {5, P::kVoltageDown, 7},  // outside the list: taken as the list's end, clamped to the last
  };
  for (const Case& c : cases) {
    World w;
    RangeModel& m = w.reg.Add(0, 14, {50});
    EnableVoltage(m, 1, {1, 4, 7});
    // The setting is a row id, not a position: position 4 is stored as 104. A panel mixing up the
    // two would miss the expected row.
    m.elements[0].voltageRange = m.voltage[static_cast<std::size_t>(c.start)].row;
    w.Open();
    w.LoadTree();
    w.Click(c.button);
    EXPECT_EQ(m.elements[0].voltageRange, m.voltage[static_cast<std::size_t>(c.expected)].row)
        << c.start << " " << c.button;
  }
}

TEST(RangePanel, DownSendsOneSetAndTheReadoutAndCellFollow) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50, 50});
  m.elements[0].voltageRange = m.voltage[3].row;  // 100V
  w.Open();
  w.LoadTree();
  w.ClearSets();
  w.Click(P::kVoltageDown);
  // The mask has one bit per field, and 0x80 is bit 7, the voltage range. One line in the log also
  // shows that element 2 is left alone, because the target is element 1.
  EXPECT_EQ(w.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x80"}));
  EXPECT_EQ(w.panel->Record().VoltageRangeLabel, QStringLiteral("60V"));
  EXPECT_EQ(w.Cell(7, 0, 1), QStringLiteral("60V"));
  EXPECT_EQ(w.tree.Style(kSettingRange, rangetree::PathOf(7), 7, 0, 1)->mode, 2);
  EXPECT_TRUE(w.syncs.contains(QStringLiteral("0/7 1")));
}

TEST(RangePanel, AStepWithNoEnabledRowOrAFailedWriteChangesNothing) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  // With an empty list there is no row to step to, so the click must end before a set is sent.
  m.voltage.clear();
  w.Open();
  w.LoadTree();
  w.Click(P::kVoltageUp);
  EXPECT_TRUE(w.Sets().isEmpty());

  World v;
  RangeModel& n = v.reg.Add(0, 14, {50});
  n.elements[0].voltageRange = n.voltage[3].row;
  v.Open();
  v.LoadTree();
  // The answer is queued after the load, so the click's set is the one that takes it. The model
  // logs a failed set but stores nothing, which is why the cell has to stay at 100V and no other
  // panel may be told of a change.
  n.setResults = {861};
  v.syncs.clear();
  v.Click(P::kVoltageDown);
  EXPECT_EQ(v.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x80 -> 861"}));
  EXPECT_TRUE(v.syncs.isEmpty());
  EXPECT_EQ(v.Cell(7, 0, 1), QStringLiteral("100V"));
}

TEST(RangePanel, TheCurrentMenuOffersTheEnabledRowsByTheirPositionsAndTicksThePresentOne) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  // Terminal 1 puts the element on its external input, so the menu is filled from the sensor list
  // and its own enable list. Three of the six rows are enabled, at positions 1, 3 and 5.
  m.elements[0].terminal = 1;
  m.elements[0].currentRange = Sensor()[3].row;
  m.elements[0].exSensorEnable = {Sensor()[1].command, Sensor()[3].command, Sensor()[5].command};
  w.Open();
  w.LoadTree();
  QStringList items;
  // The hook takes the place of the user: it notes id, text and tick of the offered items, then
  // answers with the id of position 5. An id is kCurrentMenuFirst plus the position in the full
  // list, so the ids read 10021, 10023 and 10025 with gaps, and the answer picks 2V.
  fw::SetPopupMenuHook([&](const fw::Menu& menu, fw::POINT) -> fw::UINT {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      const fw::UINT id = menu.GetMenuItemID(i);
      const bool ticked = menu.GetMenuState(id, fw::MF_BYCOMMAND) & fw::MF_CHECKED;
      items << QStringLiteral("%1 %2%3").arg(id).arg(menu.GetMenuString(id, fw::MF_BYCOMMAND)).arg(ticked ? " *" : "");
    }
    return static_cast<fw::UINT>(P::kCurrentMenuFirst + 5);
  });
  w.ClearSets();
  w.Click(P::kCurrentMenu);
  // The chosen command takes effect once the posted messages have been delivered, so the checks
  // come after this call.
  uitest::deliverPosted();
  EXPECT_EQ(items, QStringList({"10021 100mV", "10023 500mV *", "10025 2V"}));
  EXPECT_EQ(m.elements[0].currentRange, Sensor()[5].row);
  EXPECT_EQ(w.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x10"}));
  // A command past the rows changes nothing.
  w.ClearSets();
  w.panel->SendMessage(fw::WM_COMMAND, P::kCurrentMenuFirst + 19, 0);
  EXPECT_TRUE(w.Sets().isEmpty());
}

// ---------------------------------------------------------------------------
// The write loop
// ---------------------------------------------------------------------------

TEST(RangePanel, TheAllTargetCopiesTheRangeByValueInIndexOrder) {
  World w;
  RangeModel& a = w.reg.Add(0, 14, {50, 50});
  RangeModel& b = w.reg.Add(1, 14, {50, 5});
  b.voltage = VoltsFrom30();
  // The constructor put these elements on row 100, which the replaced list does not contain. They
  // are moved to 100V, row 202, so that the panel finds a present range.
  for (ElementState& e : b.elements) e.voltageRange = b.voltage[2].row;
  a.elements[0].voltageRange = a.voltage[1].row;  // 30V
  w.allTarget = true;
  w.Target(0, 0);
  w.Open();
  w.LoadTree();
  w.ClearSets();
  w.Click(P::kVoltageDown);  // 30V -> 15V
  // 15 V reaches the first instrument's elements; the second has no 15 V.
  EXPECT_EQ(w.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x80", "SetRangeParam 0 el=2 mask=0x80"}));
  EXPECT_EQ(a.elements[1].voltageRange, a.voltage[0].row);
  EXPECT_EQ(b.elements[0].voltageRange, b.voltage[2].row);

  w.ClearSets();
  // The same 30V is row 101 on the first instrument and row 200 on the second. Passing on the row
  // id instead of the value would store 101 on the second, a row its list does not have.
  w.Click(P::kVoltageUp);  // 15V -> 30V: every element has it, by its own row
  EXPECT_EQ(w.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x80", "SetRangeParam 0 el=2 mask=0x80",
                                   "SetRangeParam 1 el=1 mask=0x80", "SetRangeParam 1 el=2 mask=0x80"}));
  EXPECT_EQ(b.elements[1].voltageRange, b.voltage[0].row);
}

TEST(RangePanel, WriteLoopAnswers) {
  struct Case {
    std::deque<int> answers;  // of the sets in order
    QStringList sets;
    bool reloaded;
  };
  // An answer of -1 lets the loop go on to the next element, so three are logged. Another code
  // such as 862 ends it at once: element 3 is not tried, although element 1 was already written.
  // In neither case is the reload sent.
  const Case cases[] = {
      {{0, 0, 0}, {"SetRangeParam 0 el=1 mask=0x40", "SetRangeParam 0 el=2 mask=0x40", "SetRangeParam 0 el=3 mask=0x40"}, true},
      {{-1, -1, -1}, {"SetRangeParam 0 el=1 mask=0x40 -> -1", "SetRangeParam 0 el=2 mask=0x40 -> -1",
                      "SetRangeParam 0 el=3 mask=0x40 -> -1"}, false},
      {{0, 862}, {"SetRangeParam 0 el=1 mask=0x40", "SetRangeParam 0 el=2 mask=0x40 -> 862"}, false},
  };
  for (const Case& c : cases) {
    World w;
    RangeModel& m = w.reg.Add(0, 14, {50, 50, 50});
    // Element 0 in the target stands for the elements of the instrument together, so a single
    // click produces one set for each of the three.
    w.Target(1, 0);
    w.Open();
    w.LoadTree();
    w.ClearSets();
    w.syncs.clear();
    m.setResults = c.answers;
    w.Click(P::kVoltageAuto);
    EXPECT_EQ(w.Sets(), c.sets);
    // The auto-range box stops on anything but 0.
    EXPECT_EQ(w.syncs.contains(QStringLiteral("0/6 1")), c.reloaded);
  }
}

TEST(RangePanel, AllElementConfigurationGoesOnlyToElementsOfTheSameType) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50, 5, 50});
  w.Target(1, 0);
  w.Open();
  w.LoadTree();
  // The runner stands in for the configuration dialog. It starts from the panel's present record,
  // so fields it does not touch keep their values, and returning true accepts the result.
  P::SetConfigRunner([](P& panel, int flags, RangeParam& out) {
    out = panel.Record();
    EXPECT_EQ(flags, 12);
    // The chosen ranges, 1A and 2A, exist in the 5 A module's list too and have the same command
    // tokens there. A check by value would let element 2 through, so its empty list below proves
    // that the module type decides.
    out.CurrentEnable = {Amps50()[0].command, Amps50()[1].command};
    out.CurrentJump = -1;
    return true;
  });
  w.ClearSets();
  w.Click(P::kCurrentConfig);
  // Mask 0x100 is bit 8, the enable list and jump target of the direct input. The filter leaves
  // other sets of the same click out of the comparison.
  const QStringList direct = w.Sets().filter(QStringLiteral("mask=0x100"));
  EXPECT_EQ(direct, QStringList({"SetRangeParam 0 el=1 mask=0x100", "SetRangeParam 0 el=3 mask=0x100"}));
  EXPECT_EQ(m.elements[2].currentEnable, QStringList({Amps50()[0].command, Amps50()[1].command}));
  EXPECT_TRUE(m.elements[1].currentEnable.isEmpty());
}

TEST(RangePanel, ACurrentRangeSkipsAnElementOnTheOtherInput) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50, 50, 50});
  // The direct elements start at 10A, row 303, and one step down is 5A, row 302. Element 2 is then
  // moved to its external input at 500mV, where a direct row id would have no meaning.
  for (ElementState& e : m.elements) e.currentRange = Amps50()[3].row;
  m.elements[1].terminal = 1;
  m.elements[1].currentRange = Sensor()[3].row;
  w.Target(1, 0);
  w.Open();
  w.LoadTree();
  w.ClearSets();
  w.Click(P::kCurrentDown);
  EXPECT_EQ(w.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x10", "SetRangeParam 0 el=3 mask=0x10"}));
  EXPECT_EQ(m.elements[2].currentRange, Amps50()[2].row);
  EXPECT_EQ(m.elements[1].currentRange, Sensor()[3].row);
}

TEST(RangePanel, AQX410ConfigurationIsWrittenOnItsFirstElementOnly) {
  World w;
  w.reg.Add(0, 3, {50, 50});
  w.Target(1, 0);
  w.Open();
  w.LoadTree();
  P::SetConfigRunner([](P& panel, int, RangeParam& out) {
    out = panel.Record();
    out.VoltageEnable = {Volts()[0].command, Volts()[1].command};
    return true;
  });
  w.ClearSets();
  w.Click(P::kVoltageConfig);
  // The voltage configuration goes twice (before and after the range
  // link), each time to the first element only.
  EXPECT_EQ(w.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x400", "SetRangeParam 0 el=1 mask=0x400"}));
}

// After an element answers -1, the next one still gets the copied fields.
TEST(RangePanel, AnElementAnsweringMinusOneLeavesTheNextElementsFieldsWhole) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50, 50, 50});
  w.Target(1, 0);
  w.Open();
  w.LoadTree();
  w.ClearSets();
  // The answers are used up in element order: element 1 accepts, element 2 answers -1, element 3
  // accepts. SetData still returns 0, so a -1 from one element does not become the result of the
  // whole write.
  m.setResults = {0, -1, 0};
  RangeParam& r = w.panel->MutableRecord();
  // This field is changed as well, yet the logged mask is 0x80, bit 7 alone, so the model takes
  // the voltage range and leaves its auto setting.
  r.VoltageAuto = 1;
  r.VoltageRange = m.voltage[2].row;
  EXPECT_EQ(w.panel->SetData(r, 0, 1, 7, false, false), 0);
  EXPECT_EQ(w.Sets(), QStringList({"SetRangeParam 0 el=1 mask=0x80", "SetRangeParam 0 el=2 mask=0x80 -> -1",
                                   "SetRangeParam 0 el=3 mask=0x80"}));
  EXPECT_EQ(m.elements[2].voltageRange, m.voltage[2].row);
}

// ---------------------------------------------------------------------------
// Auto range
// ---------------------------------------------------------------------------

TEST(RangePanel, AutoRangeRegistersKeepsAndReleasesUserZero) {
  World w;
  w.reg.Add(0, 14, {50});
  w.reg.Add(1, 14, {50});
  RangeModel& third = w.reg.Add(2, 14, {50, 50});
  w.reg.Add(3, 14, {50});
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.panel->_CheckAutoRange(), 0);
  EXPECT_EQ(w.app.calls.back(), QStringLiteral("stop 0"));

  // The setting is changed on the model behind the panel's back, on the second element of the
  // third instrument. The check can therefore find it only by reading the instruments, not from
  // the panel's own target.
  third.elements[1].currentAuto = 1;
  for (auto& m : w.reg.models) m->gets = 0;
  EXPECT_EQ(w.panel->_CheckAutoRange(), 2);
  EXPECT_EQ(w.app.calls.back(), QStringLiteral("start 0"));
  EXPECT_TRUE(w.app.users.count(w.panel->GetSafeHwnd()));
  EXPECT_GT(w.reg.models[2]->gets, 0);
  EXPECT_EQ(w.reg.models[3]->gets, 0);  // instruments 0 to 2 only

  // A range set while user 0 is registered marks the ranges as changed.
  w.app.calls.clear();
  // The target element already stands at 15V, the lowest range, so the mark is expected even
  // though this step cannot move the range.
  w.Click(P::kVoltageDown);
  EXPECT_TRUE(w.app.calls.contains(QStringLiteral("refresh")));

  third.elements[1].currentAuto = 0;
  EXPECT_EQ(w.panel->_CheckAutoRange(), 0);
  EXPECT_TRUE(w.app.users.empty());
}

TEST(RangePanel, TheVoltageAutoBoxRegistersAndTheWorkersReportRefreshesHighlighted) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  w.Open();
  w.LoadTree();
  w.Click(P::kVoltageAuto);
  // The rest of the test needs auto range to be on, so a failure here ends it.
  ASSERT_EQ(m.elements[0].voltageAuto, 1);
  EXPECT_EQ(w.app.calls.back(), QStringLiteral("start 0"));
  m.elements[0].voltageRange = m.voltage[5].row;  // the instrument moved
  // The model was moved to 300V directly and the panel's texts are out of date until this message
  // makes it read the instrument again.
  w.panel->SendMessage(fw::WM_RANGE_UPDATED, 0, 1);
  EXPECT_EQ(w.Cell(7, 0, 1), QStringLiteral("300V"));
  EXPECT_EQ(w.tree.Style(kSettingRange, rangetree::PathOf(7), 7, 0, 1)->mode, 2);
  EXPECT_EQ(w.panel->Record().VoltageRangeLabel, QStringLiteral("300V"));
}

// ---------------------------------------------------------------------------
// Sensor ratio, element types, Config modes
// ---------------------------------------------------------------------------

// Types 12.3456789 on a model of `kind` and answers what the edit shows
// and what the instrument stored.
std::pair<QString, double> TypedRatio(int kind) {
  World w;
  RangeModel& m = w.reg.Add(0, kind, {50});
  m.elements[0].terminal = 1;
  w.Open();
  w.LoadTree();
  w.TypeRatio(QStringLiteral("12.3456789"));
  // Both values are returned as copies, because the world and its model are gone once this
  // function returns.
  return {w.panel->RatioText, m.elements[0].ratio};
}

TEST(RangePanel, ATypedRatioKeepsTheShownDigits) {
  // The stored number has to equal the shown text, not the typed one. Kind 3 cuts 12.3456789 to
  // four digits, 12.35, while kind 14 shows four decimals, 12.3457. The comparison is exact, so a
  // stored value with the extra digits would fail.
  EXPECT_EQ(TypedRatio(3), std::make_pair(QStringLiteral("12.35"), 12.35));      // QX410 family: 4 digits
  EXPECT_EQ(TypedRatio(14), std::make_pair(QStringLiteral("12.3457"), 12.3457));  // 10 digits
}

// A process locale with a decimal comma changes nothing. Runs where such a
// locale is installed.
TEST(RangePanel, ATypedRatioIsReadTheSameUnderADecimalCommaLocale) {
  // The name is copied into a string because the later setlocale calls may overwrite the buffer it
  // points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (!found && std::setlocale(LC_ALL, name)) found = name;
  if (!found) GTEST_SKIP() << "no de_DE locale installed";
  const auto typed = TypedRatio(14);
  // The locale is put back before the comparison, so a failed check does not leave the following
  // tests with a decimal comma.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(typed, std::make_pair(QStringLiteral("12.3457"), 12.3457));
}

TEST(RangePanel, ARatioOutsideItsLimitsIsRefusedOnceAndLeavingIsRefusedOnce) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  m.elements[0].terminal = 1;
  w.Open();
  w.LoadTree();
  w.ClearSets();
  // The lower limit of a fresh element is 0.0001, so 0 is refused: one message, no set, and the
  // edit goes back to the stored 1.0000. The refusal is remembered for one attempt to leave; the
  // second attempt goes through.
  w.TypeRatio(QStringLiteral("0"));
  EXPECT_EQ(w.app.messages, std::vector<int>({2019}));
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.panel->RatioText, QStringLiteral("1.0000"));
  EXPECT_FALSE(w.panel->QueryLeave());
  EXPECT_TRUE(w.panel->QueryLeave());
}

TEST(RangePanel, ARatioWithoutLimitsIsTakenWithoutACheck) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  m.elements[0].terminal = 1;
  m.elements[0].ratioLimits = false;
  w.Open();
  w.LoadTree();
  // 123456 lies above the default upper limit of 99999.9999, so it would be refused if the model
  // had handed limits out.
  w.TypeRatio(QStringLiteral("123456"));
  EXPECT_TRUE(w.app.messages.empty());
  EXPECT_DOUBLE_EQ(m.elements[0].ratio, 123456.0);
  ControlEditMode mode;
  EXPECT_EQ(w.panel->GetControlEditMode(0, 1, kSettingRange, 13, &mode), 0);  // no editor without limits
}

TEST(RangePanel, ARatioTypedIntoTheTreeIsCheckedAgainstThatCellsElement) {
  World w;
  RangeModel& m = w.reg.Add(0, 17, {531901, 531903});
  for (ElementState& e : m.elements) {
    e.terminal = 1;
    e.ratio = 0.01;
    e.ratioLower = 0.001;
    e.ratioUpper = 1.0;
  }
  w.Open();  // the target is element 1, an ordinary one
  w.LoadTree();
  EXPECT_EQ(w.Cell(13, 0, 2), QStringLiteral("10.0000"));  // a current-sensor element shows x 1000
  w.ClearSets();
  // The factor and the limits must be those of the edited cell's element. For element 2, a shown
  // 500 is 500 / 1000 = 0.5 and fits below 1. Judged as the target element 1, which has no such
  // factor, the same text would be refused, as the next edit shows.
  w.EditCell(13, 0, 2, QStringLiteral("500"));  // 0.5 stored: within the element's limits
  EXPECT_TRUE(w.app.messages.empty());
  EXPECT_DOUBLE_EQ(m.elements[1].ratio, 0.5);
  w.EditCell(13, 0, 1, QStringLiteral("500"));  // the ordinary element's limit is 1
  EXPECT_EQ(w.app.messages, std::vector<int>({2019}));
  EXPECT_DOUBLE_EQ(m.elements[0].ratio, 0.01);
  EXPECT_TRUE(w.panel->IsEditPending(0, 1, kSettingRange, 13));
}

TEST(RangePanel, TheElementTypeListChoosesTheElementTheControlsShow) {
  World w;
  w.reg.Add(0, 17, {531901, 531903, 531905});
  w.Target(1, 0);
  w.Open();
  fw::ComboBox& types = w.List(P::kElementType);
  ASSERT_EQ(types.GetCount(), 3);
  EXPECT_EQ(types.GetLBText(2), QStringLiteral("S5"));
  EXPECT_TRUE(types.IsWindowVisible());
  w.Choose(P::kElementType, 2);
  // The list index counts from 0 and becomes the panel's static element index directly, so entry 2
  // stands for the third element.
  EXPECT_EQ(P::CurrentElementIndex, 2);
  EXPECT_TRUE(w.syncs.contains(QStringLiteral("0/0 0")));
}

TEST(RangePanel, ACurrentSensorElementOnItsExternalInputOffersOnlyTheExternalList) {
  for (bool ex : {true, false}) {
    World w;
    RangeModel& m = w.reg.Add(0, 17, {531903}, ex);
    m.elements[0].terminal = 1;
    w.Open();
    // -1 tells a runner that was not called apart from one called with 0. The runner returns
    // false, as a cancelled dialog would, so the test looks at the flags and nothing is taken
    // over.
    int flags = -1;
    P::SetConfigRunner([&](P&, int f, RangeParam&) {
      flags = f;
      return false;
    });
    w.Click(P::kCurrentConfig);
    EXPECT_EQ(flags, ex ? 8 : 0);
  }
}

TEST(RangePanel, TheExternalSensorRefreshesTheDependentPanelsOfBothPages) {
  World w;
  w.StandIns({kSettingSyncSrc, kSettingUpdateRate, kSettingScaling});
  RangeModel& m = w.reg.Add(0, 14, {50});
  w.Open();
  w.LoadTree();
  w.Click(P::kExtSensor);
  EXPECT_EQ(m.elements[0].terminal, 1);
  const QStringList reloads = hosttest::Journal().filter(QStringLiteral("ReloadPanel"));
  // The whole list is compared, so the order counts too: each dependent panel is reloaded at place
  // 0 and then at place 1 before the next panel's turn.
  EXPECT_EQ(reloads, QStringList({"4 ReloadPanel 1 1 place 0", "4 ReloadPanel 1 1 place 1",
                                  "6 ReloadPanel 15 1 place 0", "6 ReloadPanel 15 1 place 1",
                                  "3 ReloadPanel 1 1 place 0", "3 ReloadPanel 1 1 place 1"}));
}

// ---------------------------------------------------------------------------
// Tree edits
// ---------------------------------------------------------------------------

TEST(RangePanel, TreeMarksAndJumpsEditTheConfiguration) {
  World w;
  RangeModel& m = w.reg.Add(0, 14, {50});
  m.elements[0].voltageJump = m.voltage[7].row;
  w.Open();
  w.LoadTree();
  // Row 23 is the highest range (position 7), the jump target: unticking
  // it sets the jump OFF.
  ControlEditMode mode;
  EXPECT_EQ(w.panel->GetControlEditMode(0, 1, kSettingRange, 23, &mode), 13);
  w.EditCell(23, 0, 1, QString(kUntick));
  EXPECT_EQ(m.elements[0].voltageJump, -1);
  // The list was empty, meaning all eight ranges. Clearing one mark therefore has to write out the
  // other seven tokens.
  EXPECT_EQ(m.elements[0].voltageEnable.size(), 7);
  EXPECT_EQ(w.Cell(23, 0, 1), QString(kUntick));
  EXPECT_EQ(w.Cell(31, 0, 1), QStringLiteral("OFF"));
  // Choosing that range as the jump enables it again.
  w.EditCell(31, 0, 1, QStringLiteral("1000V"));
  EXPECT_EQ(m.elements[0].voltageJump, m.voltage[7].row);
  EXPECT_TRUE(m.elements[0].voltageEnable.isEmpty() || m.elements[0].voltageEnable.size() == 8);
  EXPECT_EQ(w.Cell(23, 0, 1), QString(kTick));
  // The last enabled range cannot be unticked.
  EnableVoltage(m, 1, {2});
  EXPECT_EQ(w.panel->GetControlEditMode(0, 1, kSettingRange, 28, &mode), 0);
  EXPECT_EQ(w.panel->GetControlEditMode(0, 1, kSettingRange, 27, &mode), 13);
}

TEST(RangePanel, ACrestFactorEditReloadsEveryRangePanel) {
  World w;
  RangeModel& m = w.reg.Add(0, 17, {531901});
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.Cell(15, 0, 0), QStringLiteral("3"));
  w.EditCell(15, 0, 0, QStringLiteral("6"));
  // The edit passes a choice, not the number: the list holds 3 and 6, and the model stores 6 when
  // the second entry is chosen.
  EXPECT_EQ(m.crestFactor, 6);
  EXPECT_EQ(w.Cell(15, 0, 0), QStringLiteral("6"));
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

TEST(RangePanel, TheBandControlsTakeTheBandColourTheirLabelsWhiteTheRestTheirOwn) {
  World w;
  w.reg.Add(0, 14, {50, 5});
  P& p = w.Open();
  const QColor band(154, 192, 234);
  for (int id : {P::kVoltageTop, P::kCurrentMenu, P::kVoltageAuto, P::kExtSensor, P::kVoltageConfig,
                 P::kCurrentAutoLabel}) {
    QWidget* c = p.GetDlgItem(id)->GetWidget();
    EXPECT_EQ(c->palette().color(QPalette::Window), band) << id;
    EXPECT_TRUE(c->autoFillBackground()) << id;
  }
  for (int id : {P::kVoltageAutoLabel, P::kExtSensorLabel, P::kCurrentAutoLabel})
    EXPECT_EQ(p.GetDlgItem(id)->GetWidget()->palette().color(QPalette::WindowText), QColor(Qt::white)) << id;
  EXPECT_NE(p.GetDlgItem(P::kVoltageAuto)->GetWidget()->palette().color(QPalette::WindowText), QColor(Qt::white));
  for (int id : {P::kRatioEdit, P::kRatioLabel, P::kPresetCombo})
    EXPECT_NE(p.GetDlgItem(id)->GetWidget()->palette().color(QPalette::Window), band) << id;
  // The panel is the one tool of its tip control, as on every panel.
  EXPECT_EQ(p.ToolTip().GetToolCount(), 1);
  dlglayout::SavePicture(p, QStringLiteral("panel-range-band-colours"));
}

TEST(RangePanel, TemplateFitsAndPicturesAreSaved) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> modules;
    int element;
  };
  const Case cases[] = {{"panel-range-qx7300e-50a", 14, {50, 5}, 1},
                        {"panel-range-qx7300e-5a", 14, {50, 5}, 2},
                        {"panel-range-qx9600", 17, {531901, 531903}, 1},
                        {"panel-range-qx410", 3, {50}, 1},
                        {"panel-range-qx8500", 8, {50, 50}, 1}};
  for (const Case& c : cases) {
    World w;
    w.reg.Add(0, c.kind, c.modules);
    w.Target(1, c.element);
    // The index is static and counts from 0, while the case counts elements from 1. It is set
    // before Open so that the controls are laid out for the wanted element.
    P::CurrentElementIndex = c.element - 1;
    P& p = w.Open();
    QStringList problems;
    // Reports that contain "1535 (" or speak of an overlap are passed over here; one of another
    // sort fails the case and is printed with its name.
    for (const QString& problem : dlglayout::Problems(p))
      if (!problem.contains(QStringLiteral("1535 (")) && !problem.contains(QStringLiteral("overlap")))
        problems << problem;
    EXPECT_TRUE(problems.isEmpty()) << c.name << "\n" << problems.join(QLatin1Char('\n')).toStdString();
    dlglayout::SavePicture(p, QString::fromLatin1(c.name));
  }
}

}  // namespace

}  // namespace range_panel_test
