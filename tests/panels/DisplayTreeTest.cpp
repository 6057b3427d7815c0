/*
 * Checks the display group of the parameter tree against scripted instruments: which rows a model
 * gets, what their cells show, which are greyed, and what an edit writes. Most tests build a
 * World, load the tree, then either look at its cells or type into one and call ApplyTreeEdit.
 * Rows are known by fixed numbers, and a cell is addressed by group 13, the path of parent rows,
 * the row, the instrument and the element, where element 0 is the instrument's common column. The
 * logs are cleared after loading where a test compares the traffic of a single step.
 */
#include <gtest/gtest.h>

#include "instrument/ModelAbilities.h"
#include "panels/display/CSettingDisplayTree.h"
#include "DisplayTestWorld.h"

namespace display_tree_test {

namespace {

using namespace displaytest;
using Path = ParameterTree::Path;

// The tree path of a row as the tree holds it: list A by parent, list B
// (QX9600) under its area's top row.
Path PathIn(bool qx9600, int item) {
  // In list A a row lies directly under its parent, so the time per division, row 9, is at {7}.
  // List B puts an area row above that: row 9 is at {2, 7} and its area 2 copy, row 43, at {3,
  // 41}. Area 2's copies are numbered 34 higher, beginning with heading 4 + 34 = 38, hence the
  // comparison with 38. A row that is not in the list gives the empty path.
  for (const displaytree::TreeRow& row : displaytree::RowList(true, qx9600))
    if (row.item == item) {
      if (!qx9600 || row.parent == -1) return row.parent == -1 ? Path{} : Path{row.parent};
      if (row.parent == 2 || row.parent == 3) return Path{row.parent};
      return Path{item < 38 ? 2 : 3, row.parent};
    }
  return {};
}

TEST(DisplayTree, TheRowListsHaveTheirLengthsAndEveryRowAKnownValueOrNone) {
  EXPECT_EQ(displaytree::RowList(true, false).size(), 30u);
  EXPECT_EQ(displaytree::RowList(true, true).size(), 64u);
  EXPECT_TRUE(displaytree::RowList(false, false).empty());
  EXPECT_TRUE(displaytree::RowList(false, true).empty());
  Qx9600Display r;
  DisplayRecords records{r.display, r.numeric, r.wave, r.trend, r.bar, r.vector};
  for (const displaytree::TreeRow& row : displaytree::RowList(true, true)) {
    QString text;
    // Headings have no value, so ValueText must return false for them. The last five are the first
    // five plus 34, the second area's copies.
    const bool heading = row.item == 4 || row.item == 7 || row.item == 19 || row.item == 24 || row.item == 34 ||
                         row.item == 38 || row.item == 41 || row.item == 53 || row.item == 58 || row.item == 68;
    EXPECT_EQ(displaytree::ValueText(row.item, DisplayRecordRefs::Of(records), 0, &text), !heading) << row.item;
  }
}

TEST(DisplayTree, RowsFollowTheModelItsOptionsAndItsSecondArea) {
  struct Case {
    const char* name;
    int kind;
    bool harmonics;
    bool secondArea;
    std::vector<int> present;
    std::vector<int> absent;
  };
  // The rows follow the model as well as its records: the QX410 is given the same records as the
  // QX7300 and still gets none of the rows checked. Row 3 appears only with a second area, and
  // rows 19 to 22 and 34 to 36 go away without harmonics.
  const Case cases[] = {
      {"QX7300 with harmonics", kQX7300, true, false, {2, 5, 9, 13, 20, 22, 35, 36}, {3, 18, 32, 37}},
      {"QX7300 without harmonics", kQX7300, false, true, {2, 3, 9, 13, 31}, {19, 20, 21, 22, 34, 35, 36}},
      {"QX9600", kQX9600, true, true, {2, 3, 18, 23, 32, 33, 37, 39, 43, 52, 57, 71}, {10, 11, 12, 13, 44}},
      {"QX9600 without harmonics", kQX9600, false, true, {3, 18, 43},
       {19, 20, 21, 22, 23, 34, 35, 36, 37, 53, 54, 55, 56, 57, 68, 69, 70, 71}},
      // The other families as their drivers answer: one area's rows, or none.
      {"QX8500", modelkind::QX8500, true, false, {2, 5, 9, 13, 20, 22, 35, 36}, {3, 18, 32, 37}},
      {"QX600", modelkind::QX600, true, false, {2, 5, 9, 13, 20, 22, 35, 36}, {3, 18, 32, 37}},
      {"QX410 (no display rows of its own)", modelkind::QX410, true, false, {}, {2, 3, 5, 9, 13, 20, 35}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    const bool qx9600 = c.kind == kQX9600;
    if (qx9600)
      w.Add(0, c.kind, Qx9600Display(c.harmonics));
    else
      w.Add(0, c.kind, Qx7300Display(c.harmonics, c.secondArea));
    w.Target(1);
    w.Open();
    w.LoadTree();
    for (int item : c.present) EXPECT_TRUE(w.tree.HasRow(13, PathIn(qx9600, item), item)) << item;
    for (int item : c.absent) EXPECT_FALSE(w.tree.HasRow(13, PathIn(qx9600, item), item)) << item;
    // Loading the tree only reads; it must not write to an instrument.
    EXPECT_TRUE(w.Sets().isEmpty());
  }
  // The QX9600's second area shows its own copies.
  World w;
  w.Add(0, kQX9600, Qx9600Display());
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.Cell(13, {2, 7}, 9, 0, 0), QStringLiteral("2ms"));
  EXPECT_EQ(w.tree.Cell(13, {3, 41}, 43, 0, 0), QStringLiteral("5ms"));
  EXPECT_EQ(w.tree.Cell(13, {3, 41}, 48, 0, 0), QStringLiteral("ON"));
}

TEST(DisplayTree, EveryInstrumentUpToAGapGetsItsValueAndOneSeparatorPerColumn) {
  World w;
  Qx7300Display other;
  // Gives the second instrument "1ms" where the first has "2ms", so that swapped columns would
  // show.
  other.wave.TimeDiv1.current = 0;
  w.Add(0, kQX7300, Qx7300Display(), 3);
  w.Add(1, kQX7300, other, 1);
  w.Add(3, kQX7300, Qx7300Display(), 2);  // behind the empty index 2: no columns
  w.Target(1);
  w.Open();
  w.LoadTree();
  // n + 1 columns per instrument: the common one with the value, then its
  // elements' empty ones.
  EXPECT_EQ(w.tree.Columns(13, {7}, 9), QStringList({"2ms", "", "", "", "1ms", "", ""}));
  EXPECT_EQ(w.tree.Columns(13, {}, 2), QStringList({"Numeric", "", "", "", "Numeric", "", ""}));
  EXPECT_EQ(w.tree.Columns(13, {}, 4), QStringList({"", "", "", "", "", "", ""}));  // a heading: empty cells
  EXPECT_EQ(w.tree.GroupCaption(13), GetLangText(3, 142));
}

TEST(DisplayTree, TriggerRowsAreGreyedAndRefuseTheirEditorsAsTheTriggerStateSays) {
  struct Case {
    const char* name;
    int mode, source, lock;
    std::vector<int> greyed;
  };
  // The numbers are the choice of the trigger mode, the choice of the source, and the lock. Mode 2
  // is "OFF": it greys the other trigger rows but not row 10, so the trigger can be turned on
  // again. Source 2 is "Ext Clk", for which only the level, row 13, is greyed.
  const Case cases[] = {
      {"trigger on", 0, 0, 0, {}},
      {"trigger mode off", 2, 0, 0, {11, 12, 13}},
      {"external clock", 0, 2, 0, {13}},
      {"locked", 0, 0, 1, {10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Qx7300Display records;
    records.wave.TriggerMode.current = c.mode;
    records.wave.TriggerSource.current = c.source;
    records.wave.TriggerLock = c.lock;
    // Instrument 0 is the target and keeps its trigger on, while instrument 1 has the case's
    // state. Greying must follow the column's own instrument, not the target.
    w.Add(0, kQX7300, Qx7300Display(), 2);
    w.Add(1, kQX7300, records, 2);
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    for (int item : {10, 11, 12, 13}) {
      const bool grey = std::find(c.greyed.begin(), c.greyed.end(), item) != c.greyed.end();
      for (int element : {0, 1, 2}) {
        const auto style = w.tree.Style(13, {7}, item, 1, element);
        EXPECT_EQ(style && style->mode == 1, grey) << item << "/" << element;
      }
      EXPECT_FALSE(w.tree.Style(13, {7}, item, 0, 0) && w.tree.Style(13, {7}, item, 0, 0)->mode == 1);
      ControlEditMode mode;
      // A result of 0 means that the cell gets no editor. Otherwise it tells the kind: 2 for a
      // list of choices, 7 for a number given as value, lowest and highest.
      EXPECT_EQ(p.GetControlEditMode(1, 0, 13, item, &mode) == 0, grey) << item;
    }
    ControlEditMode level;
    if (c.greyed.empty()) {
      EXPECT_EQ(p.GetControlEditMode(1, 0, 13, 13, &level), 7);
      EXPECT_EQ(level.realValues, std::vector<double>({12.3, -100.0, 100.0}));
    }
  }
  // The QX9600's vector format is never the operator's.
  World w;
  w.Add(0, kQX9600, Qx9600Display());
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.Style(13, {2, 34}, 35, 0, 0)->mode, 1);
  EXPECT_EQ(w.tree.Style(13, {3, 68}, 69, 0, 0)->mode, 1);
  ControlEditMode format, interpolate2;
  EXPECT_EQ(p.GetControlEditMode(0, 0, 13, 69, &format), 0);
  // Area 2's display settings offer area 1's choices.
  EXPECT_EQ(p.GetControlEditMode(0, 0, 13, 48, &interpolate2), 2);
  EXPECT_EQ(interpolate2.choices, QStringList({"OFF", "ON"}));
}

// Each display answer of a model holds one behaviour of the tree: a model
// whose vector format is fixed greys its format row and refuses its editor,
// its rows still one area's list; a model that sets no wave trigger leaves
// the trigger rows out and lets its vector format be set.
TEST(DisplayTree, EachDisplayAnswerDecidesItsOwnRows) {
  struct Case {
    const char* name;
    bool fixedVectorFormat;
    bool waveTrigger;
  };
  const Case cases[] = {
      {"vector format fixed, wave trigger set", true, true},
      {"vector format set, no wave trigger", false, false},
  };
  // The QX7300's own answers but the two of the case, put back at the end.
  struct Restore {
    ModelAbilities kept = AbilitiesOf(kQX7300);
    // The abilities are registered for the whole process, so they are put back in a destructor,
    // which also runs when an ASSERT leaves the test early.
    ~Restore() { RegisterModelAbilities(kQX7300, kept); }
  } restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelAbilities changed = restore.kept;
    changed.display.fixedVectorFormat = c.fixedVectorFormat;
    changed.display.waveTrigger = c.waveTrigger;
    // Registered before the World is built, so the panel and the tree are made under the changed
    // answers.
    RegisterModelAbilities(kQX7300, changed);
    World w;
    w.Add(0, kQX7300, Qx7300Display());
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    ASSERT_TRUE(w.tree.HasRow(13, PathIn(false, 35), 35));
    const auto format = w.tree.Style(13, PathIn(false, 35), 35, 0, 0);
    EXPECT_EQ(format && format->mode == 1, c.fixedVectorFormat);
    ControlEditMode mode;
    EXPECT_EQ(p.GetControlEditMode(0, 0, 13, 35, &mode) == 0, c.fixedVectorFormat);
    for (int item : {10, 11, 12, 13}) EXPECT_EQ(w.tree.HasRow(13, PathIn(false, item), item), c.waveTrigger) << item;
    EXPECT_TRUE(w.tree.HasRow(13, PathIn(false, 9), 9)) << "the time per division stays";
  }
}

TEST(DisplayTree, ATreeEditWritesTheColumnsInstrumentOnlyAndReloadsTheWavePanelsField) {
  struct Case {
    const char* name;
    int item;
    const char* text;
    QStringList sets;
    QStringList waveReloads;
  };
  // In SetDisplayParam the mask bit is the row number: row 9 gives 1 << 9 = 0x200. In the group's
  // own call it is the distance from the heading: 9 - 7 = 2 gives 0x4, and 13 - 7 = 6 gives 0x40.
  // The element names the area, with 0 for the mode row. The wave panel's field is the row less 8,
  // so row 13 reloads field 5. Mode and trend rows reload no wave panel.
  const Case cases[] = {
      {"display 1 mode: area 0", 2, "Trend",
       {"1 SetDisplayParam mask=0x4 element=0"}, {}},
      {"Time/div", 9, "5ms",
       {"1 SetDisplayParam mask=0x200 element=1", "1 SetDisplayWaveParam mask=0x4 element=1"},
       {"14 ReloadPanel 1 0 place 0", "14 ReloadPanel 1 0 place 1"}},
      {"trigger mode", 10, "Normal",
       {"1 SetDisplayParam mask=0x400 element=1", "1 SetDisplayWaveParam mask=0x8 element=1"},
       {"14 ReloadPanel 2 0 place 0", "14 ReloadPanel 2 0 place 1"}},
      {"trigger level", 13, "50",
       {"1 SetDisplayParam mask=0x2000 element=1", "1 SetDisplayWaveParam mask=0x40 element=1"},
       {"14 ReloadPanel 5 0 place 0", "14 ReloadPanel 5 0 place 1"}},
      {"a text that is no choice: choice 0", 26, "99s",
       {"1 SetDisplayParam mask=0x4000000 element=1", "1 SetDisplayTrendParam mask=0x4 element=1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.WavePanels();
    w.Add(0, kQX7300, Qx7300Display());
    Qx7300Display second;
    // Starts on choice 1, so that falling back to choice 0 for the unknown text "99s" is a visible
    // change.
    second.trend.TimeDiv1.current = 1;
    DisplayEquipment& eq = w.Add(1, kQX7300, second);
    w.allTarget = true;  // the column decides, not the target selector
    w.Target(0);
    P& p = w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    hosttest::Journal().clear();
    const Path path = c.item == 2 ? Path{} : c.item == 26 ? Path{24} : Path{7};
    w.tree.Type(13, path, c.item, 1, 0, QString::fromLatin1(c.text));
    p.ApplyTreeEdit(1, 0, 13, c.item);
    EXPECT_EQ(w.Sets(), c.sets);
    EXPECT_EQ(w.WaveReloads(), c.waveReloads);
    if (c.item == 26) {
      EXPECT_EQ(eq.Sent<DisplayTrendParam>().back().TimeDiv1.current, 0);
    }
    if (c.item == 13) {
      EXPECT_DOUBLE_EQ(eq.Sent<DisplayWaveParam>().back().TriggerLevel.GetRealValue(), 50.0);
    }
    // The edit was accepted, so nothing keeps the user on the panel.
    EXPECT_TRUE(p.QueryLeave());
  }
}

TEST(DisplayTree, ARefusedLevelGetsItsOldTextBackWritesNothingAndHoldsThePanelOnce) {
  // One text above the upper limit of 100, one empty, and one below the lower limit of -100.
  for (const char* typed : {"100.05", "", "-100.5"}) {
    SCOPED_TRACE(typed);
    World w;
    w.Add(0, kQX7300, Qx7300Display());
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    w.tree.Type(13, {7}, 13, 0, 0, QString::fromLatin1(typed));
    p.ApplyTreeEdit(0, 0, 13, 13);
    EXPECT_TRUE(w.Sets().isEmpty());
    EXPECT_EQ(w.app.messages, std::vector<int>({2019}));
    EXPECT_EQ(w.tree.Cell(13, {7}, 13, 0, 0), QStringLiteral("12.3"));
    EXPECT_EQ(w.tree.Reopened(13, {7}, 13, 0, 0), 1);
    // The refusal holds the panel for one attempt only: the first question uses it up and the
    // second lets the user go. The order of these two calls matters.
    EXPECT_FALSE(p.QueryLeave());
    EXPECT_TRUE(p.QueryLeave());
  }
}

TEST(DisplayTree, ARefreshWithoutAPanelRewritesEveryInstrumentButLeavesTheSecondAreaRow) {
  World w;
  Qx7300Display records(true, true);
  DisplayEquipment& eq = w.Add(0, kQX7300, records);
  w.Target(1);
  w.Open();
  w.LoadTree();
  Qx7300Display changed = records;
  // Both values change at the instrument, but only the bar's end order may reach the tree, going
  // from "50" to "10". Row 3 must keep "None" although the instrument now reports "Wave".
  changed.display.Mode2.current = 2;
  changed.bar.EndOrder1.current = 0;
  changed.AnswerTo(eq);
  w.tree.ClearCalls();
  EXPECT_EQ(CSettingDisplay::RefreshTreeValues(DisplayParam{}, true), 0);
  EXPECT_EQ(w.tree.Cell(13, {19}, 22, 0, 0), QStringLiteral("10"));
  EXPECT_EQ(w.tree.Style(13, {19}, 22, 0, 0)->mode, kItemStyleChanged.mode);
  EXPECT_EQ(w.tree.Cell(13, {}, 3, 0, 0), QStringLiteral("None"));  // left alone
  // Each hold on redrawing must have been released again, or the tree would stay frozen.
  EXPECT_EQ(w.tree.RedrawDepth(), 0);
}

TEST(DisplayTree, TheDeferredLoadFinishesAlsoWithoutATargetInstrument) {
  World w;
  w.Add(0, kQX7300, Qx7300Display());
  w.Target(1);
  P& p = w.Open();
  w.reg.cfg.DropEquipmentEntries();  // the instrument went away
  // Whoever waits for the load watches this count, as LoadTree does. It must reach 0 even when
  // there is no instrument to load from, or the wait would not end.
  PendingLoadCount() = 1;
  EXPECT_EQ(p.LoadTreeItems(2), 1);
  EXPECT_EQ(PendingLoadCount(), 0);
}

TEST(DisplayTree, TheHostsRefreshModeRewritesOnlyEveryInstrumentsAreaOneTimeDiv) {
  World w;
  Qx9600Display records;
  DisplayEquipment& eq = w.Add(0, kQX9600, records);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  Qx9600Display changed = records;
  changed.wave.TimeDiv1.current = 0;
  // Area 2 changes as well, to show that this mode leaves it alone: row 43 still reads "5ms"
  // afterwards.
  changed.wave.TimeDiv2.current = 0;
  changed.AnswerTo(eq);
  w.reg.ClearLog();
  p.StartLoadData(2);
  EXPECT_EQ(w.tree.Cell(13, {2, 7}, 9, 0, 0), QStringLiteral("1ms"));
  EXPECT_EQ(w.tree.Cell(13, {3, 41}, 43, 0, 0), QStringLiteral("5ms"));
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_FALSE(w.Gets(QStringLiteral("GetDisplayWaveParam mask=0x4 element=0")).isEmpty());
}

}  // namespace

namespace {

TEST(DisplayTree, AQX9600sSecondAreaRowIsWrittenAsAreaTwoAndItsMaskBitReloadsTheWavePanelToo) {
  World w;
  w.WavePanels();
  w.Add(0, kQX9600, Qx9600Display());
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  hosttest::Journal().clear();
  w.tree.Type(13, {3, 41}, 43, 0, 0, QStringLiteral("1ms"));
  p.ApplyTreeEdit(0, 0, 13, 43);
  // Area 2 uses the same wave mask as area 1, 0x4, and is told apart by element=2. The display
  // mask 0x800 is bit 11, which is row 43 less 32. Both lead to a reload: row 43 - 34 = 9 is the
  // time per division, field 1, and bit 11 is the trigger source, field 3.
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplayParam mask=0x800 element=2", "0 SetDisplayWaveParam mask=0x4 element=2"}));
  EXPECT_EQ(w.Model(0).Sent<DisplayWaveParam>().back().TimeDiv2.current, 0);
  // Time/div, then the bit the write left in the mask (11: the source).
  EXPECT_EQ(w.WaveReloads(), QStringList({"14 ReloadPanel 1 0 place 0", "14 ReloadPanel 1 0 place 1",
                                          "14 ReloadPanel 3 0 place 0", "14 ReloadPanel 3 0 place 1"}));
}

}  // namespace

}  // namespace display_tree_test
