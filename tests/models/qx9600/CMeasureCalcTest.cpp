// The QX9600's computation group.
#include <QTemporaryDir>

#include "GroupFixture.h"
#include "instrument/UnreadValues.h"

namespace {

using qx9600test::Commands;

// Exercises the computation group by scripting the instrument's replies and comparing what was
// sent with what the record then holds. The record stores positions in token lists whose content
// depends on the element count and on options, so the fixture fixes four elements with the delta
// option, and tests change these before calling the group. Setting calls usually send first and
// read back afterwards; the helper that drops queries isolates the first half. Since a read-back
// writes scripted replies into the record, loops restore the fields they depend on before each
// case.
class MeasureCalcTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 4;
    eq.OptDelta = true;
  }
  // The setting commands sent so far (queries left out).
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  // Reduces a choice list to its tokens in order, since the order decides which position the
  // record stores.
  static QStringList Tokens(const qx9600::EfficiencyChoices& list) {
    QStringList out;
    for (const auto& c : list) out << c.Token;
    return out;
  }
  CEqQX9600::CMeasureCalc& g = eq.MeasureCalc;
};

// The sum groups follow the element count: A from 2, B from 4, C only
// with 7; the set reads back only when all three went out.
TEST_F(MeasureCalcTest, DeltaSumGroupsFollowTheElementCount) {
  struct Case {
    int elements;
    std::array<int, 3> read;
    Commands sent;
  } const cases[] = {
      {3, {1, 0, 0}, {":MEAS:DM:SIGMA?", ":MEAS:DM:SIGMA DIFF"}},
      {6, {1, 1, 0}, {":MEAS:DM:SIGMA?", ":MEAS:DM:SIGMB?", ":MEAS:DM:SIGMA DIFF", ":MEAS:DM:SIGMB DIFF"}},
      {7,
       {1, 1, 1},
       {":MEAS:DM:SIGMA?", ":MEAS:DM:SIGMB?", ":MEAS:DM:SIGMC?", ":MEAS:DM:SIGMA DIFF", ":MEAS:DM:SIGMB DIFF",
        ":MEAS:DM:SIGMC DIFF", ":MEAS:DM:SIGMA?", ":MEAS:DM:SIGMB?", ":MEAS:DM:SIGMC?"}},
  };
  // The lower-case reply is stored as position 1 and sent back as DIFF.
  inst.ReplyToEveryQuery("diff");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    inst.ClearLog();
    eq.ElementNum = c.elements;
    // Starting from 4 shows that a group the element count does not offer is set to 0 rather than
    // left alone.
    g.DeltaModeSigma = {4, 4, 4};
    ASSERT_EQ(g.QueryDeltaSigmaMode(eq, id), 0);
    EXPECT_EQ(g.DeltaModeSigma, c.read);
    ASSERT_EQ(g.SetDeltaSigmaMode(eq, id), 0);
    // The log covers both calls: the queries first, then the sets, and with seven elements the
    // three read-backs.
    EXPECT_EQ(Sent(), c.sent);
  }
}

TEST_F(MeasureCalcTest, WithoutDeltaNothingIsSent) {
  eq.OptDelta = false;
  g.DeltaMode = 3;
  EXPECT_EQ(g.QueryDeltaMode(eq, id), 0);
  EXPECT_EQ(g.SetDeltaSigmaMode(eq, id), 0);
  // The mask selects everything in this area, so the missing option alone keeps the log empty.
  EXPECT_EQ(g.Save(eq, id, 1, 0, -1), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.DeltaMode, 3);
}

TEST_F(MeasureCalcTest, EfficiencyChoicesFollowElementsAndMotors) {
  // Four elements offer the sums PA and PB. The first motor flag adds PM and PM2, the second PM3
  // and PM4. UDEF1 and UDEF2 appear only in this list, whose first entry is OFF; the other list
  // starts with NONE.
  EXPECT_EQ(Tokens(qx9600::BuildEfficiencyEtaList(4, false, false)),
            (QStringList{"OFF", "P1", "P2", "P3", "P4", "PA", "PB", "UDEF1", "UDEF2"}));
  EXPECT_EQ(Tokens(qx9600::BuildEfficiencyEtaList(4, true, false)),
            (QStringList{"OFF", "P1", "P2", "P3", "P4", "PA", "PB", "PM", "PM2", "UDEF1", "UDEF2"}));
  EXPECT_EQ(Tokens(qx9600::BuildEfficiencyUdefList(6, true, true)),
            (QStringList{"NONE", "P1", "P2", "P3", "P4", "P5", "P6", "PA", "PB", "PC", "PM", "PM2", "PM3", "PM4"}));
  // An element count beyond seven yields no choices at all.
  EXPECT_TRUE(qx9600::BuildEfficiencyEtaList(8, false, false).empty());
  // A fresh object offers the seven-element choices.
  EXPECT_EQ(CEqQX9600().MeasureCalc.EfficiencyEtaList().size(), 13u);
}

TEST_F(MeasureCalcTest, EfficiencyRepliesFillMissingFieldsWithTheFirstChoice) {
  inst.Reply(":MEAS:EFF:ETA2?", "p1");
  inst.Reply(":MEAS:EFF:UDEF1?", "PB,P2");
  // Every field starts nonzero, so a field missing from the reply must actively be set to 0 to
  // pass.
  g.EfficiencyEta[1] = {5, 5};
  g.EfficiencyUdef[0] = {3, 3, 3, 3};
  ASSERT_EQ(g.QueryEfficiencyEta(eq, id, 2), 0);
  ASSERT_EQ(g.QueryEfficiencyUdef(eq, id, 1), 0);
  EXPECT_EQ(g.EfficiencyEta[1], (std::array<int, 2>{1, 0}));
  // In the four-element list NONE, P1 to P4, PA, PB the token PB stands at 6 and P2 at 2.
  EXPECT_EQ(g.EfficiencyUdef[0], (std::array<int, 4>{6, 2, 0, 0}));
  EXPECT_EQ(Thrown([&] { g.QueryEfficiencyEta(eq, id, 5); }), "QueryEfficiencyEta::Parameter Error");
}

// A position from a file written for a larger instrument picks no token:
// the Save skips it with a warning, reads the instrument's value back and
// goes on.
TEST_F(MeasureCalcTest, AnEfficiencyPositionBeyondTheListIsSkipped) {
  inst.ReplyMatching(":MEAS:EFF:ETA\\d\\?", "P1,OFF");
  // The list has nine entries, positions 0 to 8, so 12 has no token.
  g.SetEfficiencyLists(qx9600::BuildEfficiencyEtaList(4, false, false), {});
  g.EfficiencyEta = {{{12, 0}, {1, 0}, {1, 0}, {1, 0}}};
  // Index 0 addresses all four settings, which is why the remaining three are still sent.
  EXPECT_EQ(g.Save(eq, id, 2, 0, 0x8), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:EFF:ETA2 P1,OFF", ":MEAS:EFF:ETA3 P1,OFF", ":MEAS:EFF:ETA4 P1,OFF"}));
  // The skipped setting now holds the instrument's P1, position 1, instead of 12.
  EXPECT_EQ(g.EfficiencyEta[0][0], 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetEfficiencyEta::Parameter Error: EfficiencyEta01=12")), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(MeasureCalcTest, FrequencyItemsAndTheirGate) {
  eq.ElementNum = 2;
  inst.Reply(":MEAS:FREQ:ITEM1?", "I2");
  ASSERT_EQ(g.QueryFrequencyItem(eq, id, 1), 0);
  EXPECT_EQ(g.Frequency[0], 3);
  // Items count from 1, and 0 is an error here rather than a way to name all of them.
  EXPECT_EQ(Thrown([&] { g.SetFrequencyItem(eq, id, 0); }), "SetFrequencyItem::Parameter Error");
  eq.OptAddFrequency = true;
  inst.ClearLog();
  // With this option set, item 7 returns 0 without a query instead of throwing.
  EXPECT_EQ(g.QueryFrequencyItem(eq, id, 7), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureCalcTest, TheThirdSQFormulaNeedsHarmonics) {
  // Without harmonics the third formula names no entry: the query fails
  // and the record keeps its formula.
  inst.Reply(":MEAS:SQF?", "TYPE3");
  g.SQFormula = 1;
  EXPECT_NE(Thrown([&] { g.QuerySQFormula(eq, id); }), "");
  EXPECT_EQ(g.SQFormula, 1);
  // The same reply is now accepted and stored as position 2; only the option has changed.
  eq.OptG5 = true;
  g.QuerySQFormula(eq, id);
  EXPECT_EQ(g.SQFormula, 2);
}

TEST_F(MeasureCalcTest, ConditionsAreReadAndWrittenAsOperandOperatorLists) {
  inst.Reply(":MEAS:EVEN2:EXPR:COND?", "1,AND,3,or,5");
  // The exact reply set above still applies to its own query; this one answers the rest.
  inst.ReplyToEveryQuery("1");
  ASSERT_EQ(g.QueryEventExpressionCondition(eq, id, 2), 0);  // whatever the event's type
  // Event numbers are stored less one, so 1, 3 and 5 become 0, 2 and 4.
  EXPECT_EQ(g.Events[1].ConditionEvent, (std::array<int, 7>{0, 2, 4, 0, 0, 0, 0}));
  // AND is 0, OR is 1, and 2 means no further operator, which also fills the unused places.
  EXPECT_EQ(g.Events[1].ConditionLogic, (std::array<int, 6>{0, 1, 2, 2, 2, 2}));

  // The first operator of 2 ends the list: {1, 2, ...} joins two events with OR, while {2, ...}
  // sends event 1 alone even though a second operand is stored.
  struct Case {
    std::array<int, 6> logic;
    const char* sent;
  } const cases[] = {{{1, 2, 2, 2, 2, 2}, ":MEAS:EVEN3:EXPR:COND 1,OR,2"}, {{2, 2, 2, 2, 2, 2}, ":MEAS:EVEN3:EXPR:COND 1"}};
  for (const Case& c : cases) {
    inst.ClearLog();
    // The read-back parses the scripted "1" into these arrays, so both are set again for each
    // case.
    g.Events[2].ConditionEvent = {0, 1, 0, 0, 0, 0, 0};
    g.Events[2].ConditionLogic = c.logic;
    ASSERT_EQ(g.SetEventExpressionCondition(eq, id, 3), 0);
    // The condition is read back together with the expression string.
    EXPECT_EQ(Sent(), (Commands{c.sent, ":MEAS:EVEN3:EXPR:COND?", ":MEAS:EVEN3:EXPR:STR?"}));
  }
  // Event 1 takes no condition, also through the event panel's Save.
  inst.ClearLog();
  EXPECT_EQ(g.SetEventExpressionCondition(eq, id, 1), 0);
  // The event panel's Save takes the same path and also succeeds without sending.
  EXPECT_EQ(g.Save(eq, id, 7, 1, 1 << 9), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Thrown([&] { g.SetEventExpressionCondition(eq, id, 9); }), "SetEventExpressionCondition::Parameter Error");
}

TEST_F(MeasureCalcTest, LimitsAreOperandAndValue) {
  inst.Reply(":MEAS:EVEN4:EXPR:LIM1?", "GEQ,1.5000E+00");
  inst.Reply(":MEAS:EVEN4:EXPR:LIM2?", "OFF");  // no value part: the limit is unread
  g.Events[3].ConditionOperand = {2, 3};
  g.Events[3].ConditionLimit = {9.0, 9.0};
  ASSERT_EQ(g.QueryEventExpressionLimit(eq, id, 4), 0);
  EXPECT_EQ(g.Events[3].ConditionOperand, (std::array<int, 2>{4, 3}));
  // The second value is still 9.0, so being unread is not visible in the number; the next check
  // asks for the mark itself.
  EXPECT_EQ(g.Events[3].ConditionLimit, (std::array<double, 2>{1.5, 9.0}));
  EXPECT_TRUE(unread::Is(g.Events[3].ConditionLimit[1]));
  // Nothing of it is sent; the first limit is.
  inst.ClearLog();
  inst.ReplyToEveryQuery("0");
  g.SetEventExpressionLimit(eq, id, 4);
  // Limits go out with four decimals and a lower-case exponent, although the reply used an
  // upper-case one.
  EXPECT_EQ(inst.Count(":MEAS:EVEN4:EXPR:LIM1 GEQ,1.5000e+00"), 1);
  // Tests for the command as a prefix; the trailing space leaves out the query of the same limit,
  // which may be sent.
  for (const std::string& c : inst.Commands()) EXPECT_EQ(c.rfind(":MEAS:EVEN4:EXPR:LIM2 ", 0), std::string::npos) << c;
}

TEST_F(MeasureCalcTest, TheTypeReadsEveryPartOfTheExpressionBack) {
  AnswerEveryQuery("0");
  // Event 0 means all eight.
  ASSERT_EQ(g.SetEventExpressionType(eq, id, 0), 0);
  const Commands sent = Sent();
  // Eight type commands and 56 queries, 64 in all. It is fatal because the checks below index into
  // the list.
  ASSERT_EQ(sent.size(), 8u + 8u * 7u);
  EXPECT_EQ(sent[7], ":MEAS:EVEN8:EXPR:TYPE RANG");
  // The types of the events are read one after another before the other parts, so the first two
  // queries name events 1 and 2.
  EXPECT_EQ(Commands(sent.begin() + 8, sent.begin() + 10), (Commands{":MEAS:EVEN1:EXPR:TYPE?", ":MEAS:EVEN2:EXPR:TYPE?"}));
  EXPECT_EQ(inst.Count(":MEAS:EVEN5:EXPR:COND?"), 1);
  EXPECT_EQ(inst.Count(":MEAS:EVEN8:EXPR:LIM2?"), 1);
  EXPECT_EQ(sent.back(), ":MEAS:EVEN8:EXPR:STR?");
}

TEST_F(MeasureCalcTest, SaveSendsTheAreaTheMaskSelects) {
  // A mask of -1 selects the whole area, where four elements still leave out SIGMC. Area 9 sends
  // its setting even with mask 0, and area 7 takes the event number from the index.
  struct Case {
    int area, index, mask;
    Commands sets;
  } const cases[] = {
      {6, 0, 0x2, {":MEAS:AVER:STAT 0"}},
      {1, 0, -1, {":MEAS:DM:MODE RMS", ":MEAS:DM:SIGMA OFF", ":MEAS:DM:SIGMB OFF"}},
      {7, 3, 0x2, {":MEAS:EVEN3:EXPR:ITEM NONE", ":MEAS:EVEN3:STAT 0"}},
      {9, 0, 0, {":MEAS:SYNC MAST"}},
      {5, 0, 0x8 | 0x10, {":MEAS:PC:FORM TYPE1", ":MEAS:PHAS 180"}},
  };
  AnswerEveryQuery("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    inst.ClearLog();
    // Position -1 is sent as NONE. It is restored for each case because a read-back may have
    // replaced it.
    g.Events[2].ConditionItem = {-1, -1, -1};
    EXPECT_EQ(g.Save(eq, id, c.area, c.index, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets);
  }
}

// Each part sends the settings its mask bits select, in the group's order,
// with the Save's index where the setting takes one.
TEST_F(MeasureCalcTest, SaveSendsWhatPartAndMaskSelect) {
  struct Case {
    int part;
    int mask;
    Commands heads;  // the set commands up to their first space
  };
  // The index passed is always 2, hence ETA2, FUNC2 and EVEN2. Part 3 ignores it: bits 1 and 3
  // choose items 1 and 3. In part 7 one bit can stand for several commands, such as bit 5 for the
  // type and both limits, and bit 19 in part 2 selects nothing.
  const Case cases[] = {
      {1, -1, {":MEAS:DM:MODE", ":MEAS:DM:SIGMA", ":MEAS:DM:SIGMB"}},
      {1, 1 << 11, {":MEAS:DM:MODE"}},
      {2, -1, {":MEAS:EFF:ETA2", ":MEAS:EFF:UDEF2"}},
      {2, 1 << 19, {}},
      {3, 1 << 1 | 1 << 3, {":MEAS:FREQ:ITEM1", ":MEAS:FREQ:ITEM3"}},
      {4, -1, {":MEAS:FUNC2:EXPR", ":MEAS:FUNC2:NAME", ":MEAS:FUNC2:STAT", ":MEAS:FUNC2:UNIT"}},
      {5,
       -1,
       {":MEAS:MHOL", ":MEAS:PC:FORM", ":MEAS:PC:P1", ":MEAS:PC:P2", ":MEAS:PHAS", ":MEAS:SFOR", ":MEAS:SQF"}},
      {6, -1, {":MEAS:AVER:COUN", ":MEAS:AVER:STAT", ":MEAS:AVER:TYPE"}},
      {7, 1 << 1, {":MEAS:EVEN2:EXPR:ITEM", ":MEAS:EVEN2:STAT"}},
      {7, 1 << 5, {":MEAS:EVEN2:EXPR:LIM1", ":MEAS:EVEN2:EXPR:LIM2", ":MEAS:EVEN2:EXPR:TYPE"}},
      {8, 0, {":MEAS:SYNC"}},
  };
  AnswerEveryQuery("0");
  g.AveCount = 2;
  for (const Case& c : cases) {
    inst.ClearLog();
    EXPECT_EQ(g.Save(eq, id, c.part, 2, c.mask), 0);
    Commands heads;
    // Cuts off the argument, so the cases depend on which commands go out and in what order, not
    // on the values.
    for (const std::string& set : Sets()) heads.push_back(set.substr(0, set.find(' ')));
    EXPECT_EQ(heads, c.heads) << c.part << " " << c.mask;
  }
}

// After a file import the stored count is sent, not the one the instrument
// reports after the type changed.
TEST_F(MeasureCalcTest, SaveAllSendsTheStoredAverageCount) {
  // Differs from the stored 32, so the count that is sent reveals which of the two was used.
  inst.ReplyMatching(":MEAS:AVER:COUN\\?", "2");
  inst.ReplyMatching(":MEAS:AVER:TYPE\\?", "LIN");
  AnswerEveryQuery("0");
  g.AveType = 1;
  g.AveCount = 32;
  for (auto& ev : g.Events) {
    // With no items and every operator at 2, each condition shrinks to the single operand "1"
    // counted below.
    ev.ConditionItem = {-1, -1, -1};
    ev.ConditionLogic.fill(2);
  }
  EXPECT_EQ(g.Save(eq, id, 0, 0, -1), 0);
  EXPECT_EQ(inst.Count(":MEAS:AVER:COUN 32"), 1);
  // Event 1 takes no condition even in a complete Save, while event 2 does.
  EXPECT_EQ(inst.Count(":MEAS:EVEN1:EXPR:COND 1"), 0);
  EXPECT_EQ(inst.Count(":MEAS:EVEN2:EXPR:COND 1"), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(MeasureCalcTest, ALoadThatFailsStopsAndReportsOnce) {
  inst.ReplyToEveryQuery("1");
  // Count the commands up to the fifth event's first limit.
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands all = Sent();
  const auto at = std::find(all.begin(), all.end(), std::string(":MEAS:EVEN5:EXPR:LIM1?"));
  ASSERT_NE(at, all.end());
  inst.ClearLog();
  // Marker values that differ from the scripted "1", so a store during the failed load would show.
  // Events[5] is event 6, just after the one that fails.
  g.Frequency = {2, 2, 2};
  g.Events[5].State = 7;
  // Replies are counted from 1 and the position from 0, hence the added one.
  inst.NoReplyTo(static_cast<int>(at - all.begin()) + 1);
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().back(), ":MEAS:EVEN5:EXPR:LIM1?");
  EXPECT_EQ(g.Frequency, (std::array<int, 3>{2, 2, 2}));
  EXPECT_EQ(g.Events[5].State, 7);
  // Saving without a valid id also answers 1, yet the total below stays at a single report.
  EXPECT_EQ(g.Save(eq, -1, 9, 0, 0), 1);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(MeasureCalcTest, TheSectionGivesBackTheGroup) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.ini"));
  // All three groups are kept in the file, although four elements offer only the first two.
  g.DeltaModeSigma = {0, 3, 4};
  g.EfficiencyUdef[1][2] = 5;
  // Quotation marks in the name, and in the expression below, must survive the file's own quoting.
  g.Events[2].Name = QStringLiteral("a\"b");
  g.Events[2].ConditionLimit[1] = -2.5;
  g.Functions[19].FunctionExpression = QStringLiteral("P1/\"x\"");
  g.Synchronize = 1;
  g.EquipmentToFile(eq, file, QStringLiteral("EQMEASURE1"), nullptr);
  CEqQX9600 other;
  auto& o = other.MeasureCalc;
  o.FileToEquipment(other, file, QStringLiteral("EQMEASURE1"));
  EXPECT_EQ(o.DeltaModeSigma, g.DeltaModeSigma);
  EXPECT_EQ(o.EfficiencyUdef, g.EfficiencyUdef);
  EXPECT_EQ(o.Events[2].Name, g.Events[2].Name);
  EXPECT_EQ(o.Events[2].ConditionLimit, g.Events[2].ConditionLimit);
  EXPECT_EQ(o.Functions[19].FunctionExpression, g.Functions[19].FunctionExpression);
  EXPECT_EQ(o.Synchronize, 1);
  // A file without the section gives the defaults.
  o.FileToEquipment(other, file, QStringLiteral("EQMEASURE2"));
  EXPECT_EQ(o.Synchronize, 0);
  EXPECT_EQ(o.Events[2].Name, QString());
  EXPECT_EQ(o.DeltaModeSigma, (std::array<int, 3>{}));
}

}  // namespace
