// The panel-pair walker: which rows a Get fills and a Set applies, in what
// order, what it sends, refuses and answers.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "models/common/PanelRows.h"
#include "support/TestLog.h"

namespace {

using panel::Take;
using panel::Way;

// A small panel: a fixed list, a list by text, a value, a text; the group
// behind it; the saves the walk calls.
struct Record {
  int Mask = -1;
  ParamItem Mode, Source, Level;
  QString Name;
};
struct Group {
  int mode = 0, source = 0;
  double level = 0.0;
  QString name;
  bool offered = true;                               // the option of the level field
  int fail = 0;                                      // the save of this bit fails with 1
  std::vector<std::pair<int, std::uint64_t>> saved;  // (part, bits)
};
struct Ctx {
  Group& eq;
  Record& r;
  int arg = 0;
};
using Row = panel::Row<Ctx>;

const QStringList kModes = {"A", "B", "C"};
QStringList Sources(const Ctx& c) { return c.eq.offered ? QStringList{"U1", "I1", "Ext"} : QStringList{"U1", "Ext"}; }

panel::Pair<Ctx> MakePair(int unchanged = 0) {
  return {.className = "Test",
          .setName = "SetTest",
          .save =
              [](Ctx& c, const Row& row, std::uint64_t bits) {
                c.eq.saved.emplace_back(row.part, bits);
                return (bits & c.eq.fail) != 0 ? 1 : 0;
              },
          .unchanged = unchanged,
          .rows = {{.field = 1,
                    .item = panel::Of<&Record::Mode, Ctx>,
                    .i = [](Ctx& c, int) -> int& { return c.eq.mode; },
                    .list = panel::Texts<kModes, Ctx>,
                    .offset = 1},
                   {.field = 2,
                    .take = Take::Listed,
                    .item = panel::Of<&Record::Source, Ctx>,
                    .i = [](Ctx& c, int) -> int& { return c.eq.source; },
                    .list = Sources,
                    .part = 7},
                   {.field = 3,
                    .take = Take::Real,
                    .item = panel::Of<&Record::Level, Ctx>,
                    .d = [](Ctx& c, int) -> double& { return c.eq.level; },
                    .kind = 7,
                    .lower = -1.0,
                    .upper = 1.0,
                    .bits = 0x100,
                    .offered = [](const Ctx& c) { return c.eq.offered; },
                    .applies = [](const Ctx& c) { return c.arg == 1; }},
                   {.field = 4,
                    .take = Take::Text,
                    .text = panel::Of<&Record::Name, Ctx>,
                    .s = [](Ctx& c, int) -> QString& { return c.eq.name; },
                    .fills = 0x30}}};
}

// A record as the Get of a group with these values fills it.
Record Filled(Group& g, int mask = -1, int arg = 0) {
  Record r;
  Ctx c{g, r, arg};
  panel::Get(c, panel::Mask(mask), MakePair().rows);
  return r;
}

TEST(PanelRows, GetFillsSelectedOfferedRowsByTheirTake) {
  Group g{.mode = 2, .source = 2, .level = 0.5, .name = "pump"};
  Record r = Filled(g);
  EXPECT_EQ(r.Mode.kind, 2);
  EXPECT_EQ(r.Mode.Count(), 3);
  EXPECT_EQ(r.Mode.current, 1);  // the member less the offset
  EXPECT_EQ(r.Source.CurrentText(), "Ext");
  EXPECT_EQ(r.Level.kind, 7);
  EXPECT_EQ(r.Level.GetRealValue(), 0.5);
  EXPECT_EQ(r.Name, "pump");

  // Unselected and unoffered rows stay as they were; a row with its own
  // fill bits is filled by them.
  g.offered = false;
  r = Filled(g, 0x2C);
  EXPECT_EQ(r.Mode.kind, 0);
  EXPECT_EQ(r.Source.Count(), 2);
  EXPECT_EQ(r.Level.kind, 0);
  EXPECT_EQ(r.Name, "pump");  // field 4 filled by bit 5
}

TEST(PanelRows, SetSendsChangedRowsInOrderWithTheirPartAndBits) {
  Group g{.mode = 1, .source = 0, .level = 0.0, .name = "a"};
  Record r = Filled(g);
  r.Mode.current = 2;
  r.Source.current = 2;
  r.Level.Clear();
  r.Level.AddRealRange(0.25, -1.0, 1.0);
  r.Name = "b";
  Ctx c{g, r, 1};
  EXPECT_EQ(panel::Set(MakePair(), c, panel::Mask(-1)), 0);
  EXPECT_EQ(g.mode, 3);
  EXPECT_EQ(g.source, 2);
  EXPECT_EQ(g.level, 0.25);
  EXPECT_EQ(g.name, "b");
  const std::vector<std::pair<int, std::uint64_t>> expected = {{-1, 0x2}, {7, 0x4}, {-1, 0x100}, {-1, 0x10}};
  EXPECT_EQ(g.saved, expected);

  // Nothing differs: nothing is sent, and the pair's own answer.
  g.saved.clear();
  EXPECT_EQ(panel::Set(MakePair(-1), c, panel::Mask(-1)), -1);
  EXPECT_TRUE(g.saved.empty());

  // A row the arguments do not name is not applied, only filled.
  Ctx other{g, r, 2};
  r.Level.Clear();
  r.Level.AddRealRange(0.75, -1.0, 1.0);
  EXPECT_EQ(panel::Set(MakePair(-1), other, panel::Mask(-1)), -1);
  EXPECT_EQ(g.level, 0.25);
}

// A value with no place here is skipped and every later row still goes (a
// copy from another instrument sends all the target can take), answering 1;
// a failed save ends the walk with the earlier rows applied.
TEST(PanelRows, SetSkipsARefusedValueAndEndsAtAFailedSave) {
  struct Case {
    const char* what;
    int modePosition;
    QString sourceText;
    int fail;
    int result;
    int mode;    // the member afterwards
    int source;  // the member afterwards
    std::size_t saves;
  };
  const Case cases[] = {
      {"position beyond the fixed list: the source still goes", 3, "I1", 0, 1, 1, 1, 1},
      {"text the instrument's list lacks", 2, "Ext Clk", 0, 1, 3, 0, 1},
      {"failed save", 2, "I1", 0x2, 1, 3, 0, 1},
      {"failed save of the second row", 2, "I1", 0x4, 1, 3, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Group g{.mode = 1, .source = 0, .level = 0.0, .name = "a", .fail = k.fail};
    Record r = Filled(g);
    r.Mode.current = k.modePosition;
    r.Source.Clear();
    r.Source.AddText("U1");
    r.Source.AddText(k.sourceText);
    r.Source.current = 1;
    Ctx c{g, r, 0};
    EXPECT_EQ(panel::Set(MakePair(), c, panel::Mask(-1)), k.result);
    EXPECT_EQ(g.mode, k.mode);
    EXPECT_EQ(g.source, k.source);
    EXPECT_EQ(g.saved.size(), k.saves);
    EXPECT_EQ(g.name, "a");
  }
}

TEST(PanelRows, ListedKeepsAValueTheGetCouldNotPlacePlacedRefusesIt) {
  Group g{.source = 5};  // a source beyond the present list
  Record r = Filled(g);
  EXPECT_EQ(r.Source.current, 5);
  for (const Take take : {Take::Listed, Take::Placed}) {
    panel::Pair<Ctx> pair = MakePair();
    pair.rows = {pair.rows[1]};
    pair.rows[0].take = take;
    Ctx c{g, r, 0};
    EXPECT_EQ(panel::Set(pair, c, panel::Mask(-1)), take == Take::Listed ? 0 : 1);
    EXPECT_EQ(g.source, 5);
    EXPECT_TRUE(g.saved.empty());
  }
}

TEST(PanelRows, WaysAndOwnHooksSplitARowBetweenGetAndSet) {
  Group g{.mode = 1};
  panel::Pair<Ctx> pair = MakePair();
  pair.rows = {{.field = 1,
                .item = panel::Of<&Record::Mode, Ctx>,
                .i = [](Ctx& c, int) -> int& { return c.eq.mode; },
                .list = panel::Texts<kModes, Ctx>,
                .way = Way::GetOnly},
               {.field = 1, .take = Take::Own, .way = Way::SetOnly, .own = [](Ctx& c, const Row&) {
                  c.eq.mode = 9;
                  return panel::Change::Stored;
                }}};
  Record r;
  Ctx c{g, r, 0};
  panel::Get(c, panel::Mask(-1), pair.rows);
  EXPECT_EQ(r.Mode.current, 1);
  EXPECT_EQ(g.mode, 1);
  EXPECT_EQ(panel::Set(pair, c, panel::Mask(0x2)), 0);
  EXPECT_EQ(g.mode, 9);
  ASSERT_EQ(g.saved.size(), 1u);
}

TEST(PanelRows, AListFilledAgainHoldsTheNewTextsAndChoiceWhetherOrNotTheyChanged) {
  ParamItem item;
  item.kind = 7;
  item.AddRealRange(1.0, 0.0, 2.0);  // another kind of entries first
  panel::FillList(item, {"A", "B", "C"}, 1);
  EXPECT_EQ(item.kind, 2);
  ASSERT_EQ(item.Count(), 3);
  EXPECT_EQ(item.CurrentText(), QStringLiteral("B"));
  panel::FillList(item, {"A", "B", "C"}, 2);  // the same texts
  EXPECT_EQ(item.Count(), 3);
  EXPECT_EQ(item.CurrentText(), QStringLiteral("C"));
  item.SetText(QStringLiteral("unit"), 0);  // a label makes it another list
  panel::FillList(item, {"A", "B", "C"}, 0);
  EXPECT_TRUE(item.GetChoiceLabel(0).isEmpty());
  panel::FillList(item, {"A", "X"}, 1);
  EXPECT_EQ(item.Count(), 2);
  EXPECT_EQ(item.CurrentText(), QStringLiteral("X"));
}

// A bounded value outside its limits has no place here: refused (naming the
// value) unless it equals the member; the walk's outcome tells that refusal
// from a failed save.
TEST(PanelRows, BoundedValuesAreRefusedOutsideTheirLimitsAndTheOutcomeTellsARefusalFromAFailure) {
  struct Case {
    const char* what;
    double level;
    int count;
    int fail;
    panel::Outcome outcome;
    double levelAfter;
    int countAfter;
    int refusals;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"within: both go", 0.5, 3, 0, {0, true, false}, 0.5, 3, 0},
      {"level above: the count still goes", 1.5, 3, 0, {1, true, false}, 0.0, 3, 1},
      {"not a number", nan, 1, 0, {1, false, false}, 0.0, 1, 1},
      {"count below", 0.5, -1, 0, {1, true, false}, 0.5, 1, 1},
      {"failed save of the level", 0.5, 3, 0x8, {1, true, true}, 0.5, 1, 0},
  };
  testlog::Start();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int before = testlog::Count("SetTest::Parameter Error");
    Group g{.level = 0.0, .fail = k.fail};
    int count = 1;
    struct C {
      Group& eq;
      Record& r;
      int& count;
    };
    Record r;
    r.Level.AddRealRange(k.level, -1.0, 1.0);
    r.Mode.AddIntRange(k.count, 1, 4);
    const panel::Pair<C> pair{.className = "Test",
                              .setName = "SetTest",
                              .save =
                                  [](C& c, const panel::Row<C>&, std::uint64_t bits) {
                                    c.eq.saved.emplace_back(0, bits);
                                    return (bits & c.eq.fail) != 0 ? 1 : 0;
                                  },
                              .rows = {{.field = 3,
                                        .take = Take::Real,
                                        .item = [](C& c, int) -> ParamItem& { return c.r.Level; },
                                        .d = [](C& c, int) -> double& { return c.eq.level; },
                                        .lower = -1.0,
                                        .upper = 1.0,
                                        .name = "Level",
                                        .bounded = true},
                                       {.field = 1,
                                        .take = Take::Int,
                                        .item = [](C& c, int) -> ParamItem& { return c.r.Mode; },
                                        .i = [](C& c, int) -> int& { return c.count; },
                                        .lower = 1,
                                        .upper = 4,
                                        .name = "Count",
                                        .bounded = true}}};
    C c{g, r, count};
    const panel::Outcome out = panel::Walk(pair, c, panel::Mask(-1));
    EXPECT_EQ(out.result, k.outcome.result);
    EXPECT_EQ(out.sent, k.outcome.sent);
    EXPECT_EQ(out.failed, k.outcome.failed);
    EXPECT_DOUBLE_EQ(g.level, k.levelAfter);
    EXPECT_EQ(count, k.countAfter);
    EXPECT_EQ(testlog::Count("SetTest::Parameter Error") - before, k.refusals);
  }
  // The refusal names the value.
  Group g;
  Record r;
  r.Level.AddRealRange(2.5, -1.0, 1.0);
  Ctx c{g, r, 1};
  panel::Pair<Ctx> pair = MakePair();
  pair.rows = {pair.rows[2]};
  pair.rows[0].name = "Level";
  pair.rows[0].bounded = true;
  EXPECT_EQ(panel::Set(pair, c, panel::Mask(-1)), 1);
  EXPECT_EQ(testlog::Count("Level=2.5"), 1);
}

TEST(PanelRows, NumberListsFillAtTheMembersTextAndTakeTheSelectedNumber) {
  Group g{.mode = 7};
  Record r;
  Ctx c{g, r, 0};
  const Row row{.field = 1,
                .take = Take::Own,
                .item = panel::Of<&Record::Mode, Ctx>,
                .i = [](Ctx& k, int) -> int& { return k.eq.mode; },
                .list =
                    [](const Ctx&) {
                      return QStringList{"5", "6", "7", "8"};
                    },
                .lower = 5,
                .upper = 7};
  panel::FillNumber(c, row);
  EXPECT_EQ(r.Mode.CurrentText(), "7");
  g.mode = 1;  // no such text: shown at the first, and left alone while that stays
  panel::FillNumber(c, row);
  EXPECT_EQ(r.Mode.current, 0);
  EXPECT_EQ(panel::TakeNumber(c, row), panel::Change::Same);
  EXPECT_EQ(g.mode, 1);
  r.Mode.current = 1;
  EXPECT_EQ(panel::TakeNumber(c, row), panel::Change::Stored);
  EXPECT_EQ(g.mode, 6);
  EXPECT_EQ(panel::TakeNumber(c, row), panel::Change::Same);
  r.Mode.current = 3;  // 8: above the row's upper limit
  EXPECT_EQ(panel::TakeNumber(c, row), panel::Change::Refused);
  EXPECT_EQ(panel::ShownText(c, row), "8");
  r.Mode.current = 9;  // no entry
  EXPECT_EQ(panel::TakeNumber(c, row), panel::Change::Refused);
  EXPECT_EQ(g.mode, 6);
}

// A record of several mask words: each row is selected by its word; a row
// sent by another group takes its own save.
TEST(PanelRows, RowsOfSeveralMaskWordsAndTheirOwnSaves) {
  Group g{.mode = 1, .source = 0};
  panel::Pair<Ctx> pair = MakePair();
  pair.rows = {pair.rows[0], pair.rows[1]};
  pair.rows[1].word = 1;
  pair.rows[1].save = [](Ctx& c, const Row&, std::uint64_t bits) {
    c.eq.saved.emplace_back(99, bits);
    return 0;
  };
  Record r;
  Ctx c{g, r, 0};
  const std::uint64_t fillBoth[] = {0x2, 0x4};
  panel::Get(c, fillBoth, pair.rows);
  EXPECT_EQ(r.Mode.current, 0);
  EXPECT_EQ(r.Source.CurrentText(), "U1");

  r.Mode.current = 2;
  r.Source.current = 1;
  // Each word selects only its own rows (word 1 names no bit of word 0).
  const std::uint64_t onlyWord1[] = {0x4, 0x4};
  EXPECT_EQ(panel::Set(pair, c, onlyWord1), 0);
  EXPECT_EQ(g.mode, 1);
  EXPECT_EQ(g.source, 1);
  const std::uint64_t missing[] = {0x2};  // no word 1: its rows are not selected
  EXPECT_EQ(panel::Set(pair, c, missing), 0);
  EXPECT_EQ(g.mode, 3);
  const std::vector<std::pair<int, std::uint64_t>> expected = {{99, 0x4}, {-1, 0x2}};
  EXPECT_EQ(g.saved, expected);
}

// A field repeated over entries: the Get fills each, the Set takes each (a
// refused entry is logged and skipped, the others stored) and saves once.
TEST(PanelRows, ARepeatedFieldIsTakenPerEntryAndSavedOnce) {
  struct Entries {
    std::array<ParamItem, 3> items;
    std::array<int, 3> members{};
    std::vector<std::uint64_t> saved;
    int first = 0, last = 2;
  };
  struct EC {
    Entries& eq;
    Entries& r;
    int arg = 0;
  };
  using ERow = panel::Row<EC>;
  const panel::Pair<EC> pair{
      .className = "Test",
      .setName = "SetTest",
      .save =
          [](EC& c, const ERow&, std::uint64_t bits) {
            c.eq.saved.push_back(bits);
            return 0;
          },
      .rows = {{.field = 1,
                .item = [](EC& c, int k) -> ParamItem& { return c.r.items[static_cast<std::size_t>(k)]; },
                .i = [](EC& c, int k) -> int& { return c.eq.members[static_cast<std::size_t>(k)]; },
                .list = panel::Texts<kModes, EC>,
                .name = "Mode",
                .entries =
                    [](const EC& c) {
                      return std::pair{c.eq.first, c.eq.last};
                    },
                .setName = "SetEntry"}}};
  Entries e;
  e.members = {0, 1, 2};
  EC c{e, e};
  panel::Get(c, panel::Mask(-1), pair.rows);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e.items[static_cast<std::size_t>(k)].current, k);

  testlog::Start();
  e.items[0].current = 2;
  e.items[1].current = 7;  // beyond the list: refused, named by the row's operation
  e.items[2].current = 0;
  EXPECT_EQ(panel::Set(pair, c, panel::Mask(-1)), 1);
  EXPECT_EQ(e.members, (std::array<int, 3>{2, 1, 0}));
  EXPECT_EQ(e.saved, std::vector<std::uint64_t>{0x2});
  EXPECT_EQ(testlog::Count(QStringLiteral("SetEntry::Parameter Error\tMode=7")), 1);

  // Only the entries the walk covers.
  e.first = e.last = 1;
  e.items[1].current = 0;
  e.items[2].current = 1;
  EXPECT_EQ(panel::Set(pair, c, panel::Mask(-1)), 0);
  EXPECT_EQ(e.members, (std::array<int, 3>{2, 0, 0}));
  EXPECT_EQ(e.saved.size(), 2u);
}

}  // namespace
