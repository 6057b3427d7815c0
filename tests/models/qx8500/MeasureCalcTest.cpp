// The QX8500's measure-calculation group: averaging, compensation, delta,
// efficiency, frequency items, user-defined functions and the rest of the
// ":MEAS:" settings, their file section and the model answers behind them.
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "GroupFixture.h"
#include "instrument/QuantityRow.h"

namespace {

using qx8500test::Commands;

// Scripts replies on the inherited instrument, drives the group's Load, Save, Query and Set calls,
// then checks the commands sent, in order, against the record's contents. Most list settings are
// held as positions, not values, so an expected 4 or {1, 3} is a place in a token row that can
// change with the averaging type, element count or options. Clearing the log between steps keeps
// one call's commands out of the next comparison.
class MeasureCalcTest : public qx8500test::GroupTest {
 protected:
  // A reference into the model, not a copy: changes to eq's element count or options affect the
  // group's next call, and calls made on eq show up in the same record.
  CEqQX8500::CMeasureCalc& g = eq.Measure;
  // Keeps the list's order, because an item's place in it is the number that the record stores.
  static QStringList Tokens(const qx8500::EfficiencyItems& list) {
    QStringList out;
    for (const auto& item : list) out << QString::fromLatin1(item.Token);
    return out;
  }
  // Commands sent that begin with the text.
  Commands Starting(const std::string& head) const {
    // Sets and their queries share a prefix, so both are returned, in the order sent.
    Commands out;
    for (const std::string& c : Sent())
      if (c.rfind(head, 0) == 0) out.push_back(c);
    return out;
  }
};

// The exact replies hold although the catch-all "0" is added after them. Averaging type must be
// read before the count, since "128" is entry 4 of the linear row and has no place in the
// exponential one. Lower-case "slav" still matches its token.
TEST_F(MeasureCalcTest, LoadReadsInTheGroupsOrderAndMatchesTheCountInTheTypesRow) {
  eq.ElementCount = 2;
  inst.Reply(":MEAS:AVER:TYPE?", "LIN");
  inst.Reply(":MEAS:AVER:COUN?", "128");
  inst.Reply(":MEAS:SQF?", "TYPE2");
  inst.Reply(":MEAS:SYNC?", "slav");
  inst.Reply(":MEAS:PC:P2?", "2.5E-01");
  AnswerEveryQuery("0");
  ASSERT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.AveType, 1);
  EXPECT_EQ(g.AveCount, 4);
  EXPECT_EQ(g.SQFormula, 1);
  EXPECT_EQ(g.Synchronize, 1);
  EXPECT_EQ(g.PcParam[1], 0.25);
  const Commands sent = Sent();
  // The first six commands fix the start of the order: state, type, count, efficiency
  // compensation, then one wiring query for each of the two elements.
  const Commands head(sent.begin(), sent.begin() + 6);
  EXPECT_EQ(head, (Commands{":MEAS:AVER:STAT?", ":MEAS:AVER:TYPE?", ":MEAS:AVER:COUN?", ":MEAS:COMP:EFF?",
                            ":MEAS:COMP:WIR:ELEM1?", ":MEAS:COMP:WIR:ELEM2?"}));
  // Gives the position of the first match, or the number of commands sent when there is none. An
  // absent command therefore sorts last, which is why the exact total is checked as well as the
  // order.
  const auto at = [&](const char* c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  EXPECT_LT(at(":MEAS:EFF:ETA4?"), at(":MEAS:EFF:UDEF1?"));
  EXPECT_LT(at(":MEAS:FREQ:ITEM2?"), at(":MEAS:FUNC1:EXPR?"));
  EXPECT_EQ(at(":MEAS:FUNC1:EXPR?") + 1, at(":MEAS:FUNC1:STAT?"));
  EXPECT_EQ(at(":MEAS:FUNC1:UNIT?") + 1, at(":MEAS:FUNC2:EXPR?"));
  EXPECT_EQ(sent.back(), ":MEAS:SYNC?");
  // Six head queries, four ETA, two UDEF, two frequency items, three for each of twenty functions
  // (60), and eight for the remaining settings, ending with SYNC: 82 in all.
  EXPECT_EQ(sent.size(), 6u + 4 + 2 + 2 + 60 + 8);  // no delta option: no delta query
  // The same count reply in the exponential row names no entry of it, nor
  // does the third formula without harmonics: the load fails and the record
  // keeps what it held.
  inst.Reply(":MEAS:AVER:TYPE?", "EXP");
  EXPECT_NE(g.Load(eq, id), 0);
  EXPECT_EQ(g.AveCount, 4);
  inst.Reply(":MEAS:AVER:TYPE?", "LIN");
  inst.Reply(":MEAS:SQF?", "TYPE3");
  // TYPE3 would be position 2; the refused reply leaves the 1 that the first load stored from
  // TYPE2.
  EXPECT_NE(g.Load(eq, id), 0);
  EXPECT_EQ(g.SQFormula, 1);
}

// Part, index and mask all 0 save the whole group. Setting the type is followed by a read of the
// count, yet the count sent next is still the caller's: position 5 in the linear row, 256. If that
// read replaced the caller's value, or the old exponential row were used, another number would go
// out.
TEST_F(MeasureCalcTest, AWholeSaveSendsTheCallersCountInTheNewTypesRow) {
  inst.Reply(":MEAS:AVER:TYPE?", "LIN");
  AnswerEveryQuery("0");
  g.AveType = 1;  // was EXP
  g.AveCount = 5;
  ASSERT_EQ(g.Save(eq, id, 0, 0, 0), 0);
  const Commands averaging = Starting(":MEAS:AVER:");
  EXPECT_EQ(averaging, (Commands{":MEAS:AVER:STAT 0", ":MEAS:AVER:STAT?", ":MEAS:AVER:TYPE LIN", ":MEAS:AVER:TYPE?",
                                 ":MEAS:AVER:COUN?", ":MEAS:AVER:COUN 256", ":MEAS:AVER:COUN?"}));
  EXPECT_EQ(Sent().back(), ":MEAS:SYNC?");
  // A set is followed by its own query, so the last setting of the group takes the final two
  // places in the log. Position 0 of the role is MAST.
  EXPECT_EQ(Sent()[Sent().size() - 2], ":MEAS:SYNC MAST");
}

// One sum group exists with two or three elements, two with four, and none with a single element
// or without the delta option. Index -1 addresses all groups present. With four elements both
// modes are sent before either is read back; with one group the set goes out without a re-read.
TEST_F(MeasureCalcTest, DeltaModesExistForTheSumGroupsTheElementCountHas) {
  const struct {
    int elements;
    bool dt;
    Commands query;
    Commands set;
  } cases[] = {
      {1, true, {}, {}},  // one element: no wiring panel
      {2, false, {}, {}},
      {2, true, {":MEAS:DM:SIGMA?"}, {":MEAS:DM:SIGMA ST_DT"}},
      {3, true, {":MEAS:DM:SIGMA?"}, {":MEAS:DM:SIGMA ST_DT"}},
      {4,
       true,
       {":MEAS:DM:SIGMA?", ":MEAS:DM:SIGMB?"},
       {":MEAS:DM:SIGMA ST_DT", ":MEAS:DM:SIGMB DIFF", ":MEAS:DM:SIGMA?", ":MEAS:DM:SIGMB?"}},
  };
  // The dot stands for the group letter, so one rule answers both SIGMA and SIGMB.
  inst.ReplyMatching(":MEAS:DM:SIGM.\\?", "st_dt");
  for (const auto& c : cases) {
    eq.ElementCount = c.elements;
    eq.OptionDT = c.dt;
    // Position 3 is ST_DT and 1 is DIFF. Two different values show which group was touched.
    g.DeltaModeSigma = {3, 1};
    inst.ClearLog();
    ASSERT_EQ(g.QueryDeltaSigmaMode(eq, id, -1), 0);
    EXPECT_EQ(Sent(), c.query) << c.elements;
    const bool asked = !c.query.empty();
    // Without a query the second mode stays 1. With four elements the reply st_dt makes it 3. With
    // two or three, the query leaves the missing second group at 0.
    EXPECT_EQ(g.DeltaModeSigma[1], !asked ? 1 : c.elements == 4 ? 3 : 0) << c.elements;
    // The query has overwritten the record, so the pair is put back before the set is tried.
    g.DeltaModeSigma = {3, 1};
    inst.ClearLog();
    ASSERT_EQ(g.SetDeltaSigmaMode(eq, id, -1), 0);
    EXPECT_EQ(Sent(), c.set) << c.elements;
  }
}

TEST_F(MeasureCalcTest, EfficiencyListsFollowTheElementCountAndTheMotorOption) {
  // A fresh group describes four elements without the motor option.
  EXPECT_EQ(Tokens(g.EtaNumeratorList()), (QStringList{"OFF", "P1", "P2", "P3", "P4", "PA", "PB", "UDEF1", "UDEF2"}));
  EXPECT_EQ(Tokens(g.UdefItemList()), (QStringList{"NONE", "P1", "P2", "P3", "P4", "PA", "PB"}));
  // PA needs at least two elements and PB needs four. PM follows the motor option in the ETA row,
  // but in the UDEF row the three-element case has it without the option. The two rows therefore
  // cannot be derived from one another.
  const struct {
    int elements;
    bool motor;
    QStringList eta;
    QStringList udef;
  } cases[] = {
      {2, false, {"OFF", "P1", "P2", "PA", "UDEF1", "UDEF2"}, {"NONE", "P1", "P2", "PA"}},
      {2, true, {"OFF", "P1", "P2", "PA", "PM", "UDEF1", "UDEF2"}, {"NONE", "P1", "P2", "PA", "PM"}},
      {3, false, {"OFF", "P1", "P2", "P3", "PA", "UDEF1", "UDEF2"}, {"NONE", "P1", "P2", "P3", "PA", "PM"}},
      {1, true, {"OFF", "P1", "PM", "UDEF1", "UDEF2"}, {"NONE", "P1", "PM"}},
  };
  // OFF and NONE are entry 0 of their rows for every element count here, so the same replies are
  // valid in each case.
  inst.Reply(":MEAS:EFF:ETA1?", "OFF");
  inst.ReplyToEveryQuery("NONE");
  for (const auto& c : cases) {
    eq.ElementCount = c.elements;
    eq.MotorOption = c.motor;
    // The list getters take no model. The queries do, so they run first to bring the lists in line
    // with the case's element count and option.
    ASSERT_EQ(g.QueryEfficiencyEta(eq, id, 1), 0);
    ASSERT_EQ(g.QueryEfficiencyUdef(eq, id, 1), 0);
    EXPECT_EQ(Tokens(g.EtaNumeratorList()), c.eta) << c.elements;
    QStringList denominators = c.eta;
    // The denominator row is the numerator row with "1" in place of OFF; the later positions
    // agree.
    denominators[0] = "1";
    EXPECT_EQ(Tokens(g.EtaDenominatorList()), denominators) << c.elements;
    EXPECT_EQ(Tokens(g.UdefItemList()), c.udef) << c.elements;
  }
}

// With two elements and no motor option the row is OFF, P1, P2, PA, UDEF1, UDEF2, numbered from 0.
// "pa,udef2" is thus {3, 5} and goes back in upper case. A single item gets denominator 0, which
// is sent as the item alone, without ",1".
TEST_F(MeasureCalcTest, EtaAndUdefRepliesAndWhatIsSentBack) {
  eq.ElementCount = 2;
  const struct {
    const char* reply;
    int numerator;
    int denominator;
    const char* sent;
  } cases[] = {{"P2", 2, 0, ":MEAS:EFF:ETA1 P2"},
               {"P1,PA", 1, 3, ":MEAS:EFF:ETA1 P1,PA"},
               {"pa,udef2", 3, 5, ":MEAS:EFF:ETA1 PA,UDEF2"}};
  for (const auto& c : cases) {
    inst.Reply(":MEAS:EFF:ETA1?", c.reply);
    ASSERT_EQ(g.QueryEfficiencyEta(eq, id, 1), 0);
    EXPECT_EQ(g.EfficiencyEta[0], (CEqQX8500::CMeasureCalc::Eta{c.numerator, c.denominator})) << c.reply;
    inst.ClearLog();
    ASSERT_EQ(g.SetEfficiencyEta(eq, id, 1), 0);
    EXPECT_EQ(Sent(), (Commands{c.sent, ":MEAS:EFF:ETA1?"})) << c.reply;
  }
  // An item of no list (nor a part of one) fails the query; the record
  // keeps both parts.
  for (const char* reply : {"X", "P1,X", "", "99", "P1,NAN", "P7"}) {
    // {3, 5} is left over from the last good reply. "P1,X" shows that a valid numerator is not
    // stored when its denominator fails.
    inst.Reply(":MEAS:EFF:ETA1?", reply);
    EXPECT_NE(Thrown([&] { g.QueryEfficiencyEta(eq, id, 1); }), "") << reply;
    EXPECT_EQ(g.EfficiencyEta[0], (CEqQX8500::CMeasureCalc::Eta{3, 5})) << reply;
  }
  // Restores a readable answer, which the Save further down needs for its read-back to succeed.
  inst.Reply(":MEAS:EFF:ETA1?", "PA,UDEF2");
  inst.Reply(":MEAS:EFF:UDEF2?", "P1,pa");
  ASSERT_EQ(g.QueryEfficiencyUdef(eq, id, 2), 0);
  // P1 is 1 and PA is 3 in the UDEF row as well, where NONE takes place 0. Items that the reply
  // does not give become 0.
  EXPECT_EQ(g.EfficiencyUdef[1], (std::array<int, 4>{1, 3, 0, 0}));
  inst.Reply(":MEAS:EFF:UDEF2?", "P2,X");
  EXPECT_NE(Thrown([&] { g.QueryEfficiencyUdef(eq, id, 2); }), "");
  EXPECT_EQ(g.EfficiencyUdef[1], (std::array<int, 4>{1, 3, 0, 0}));
  // Numbers outside their range throw before anything is sent.
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { g.QueryEfficiencyEta(eq, id, 5); }), "QueryEfficiencyEta::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.SetEfficiencyUdef(eq, id, -1); }), "SetEfficiencyUdef::Parameter Error");
  // A position the list does not hold (a file of a bigger instrument) is
  // refused directly and skipped by a Save, which reads the value back.
  g.EfficiencyEta[0] = {7, 0};
  EXPECT_EQ(Thrown([&] { g.SetEfficiencyEta(eq, id, 1); }), "SetEfficiencyEta::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.Save(eq, id, 3, 1, 0x8), 0);
  EXPECT_EQ(Sent(), Commands{":MEAS:EFF:ETA1?"});
  // Refusing a value is not a communication failure, so the main window gets no report.
  EXPECT_EQ(Reports(), 0);
}

// The row runs U1, I1, U2, I2, so "i2" is 3. Index 0 reads both items, and 3 is past the last one.
TEST_F(MeasureCalcTest, FrequencyItemsAreLeftAloneWithTheAddOnOption) {
  eq.ElementCount = 2;
  inst.Reply(":MEAS:FREQ:ITEM2?", "i2");
  inst.ReplyToEveryQuery("U1");
  ASSERT_EQ(g.QueryFrequencyItem(eq, id, 0), 0);
  EXPECT_EQ(g.Frequency, (std::array<int, 2>{0, 3}));
  EXPECT_EQ(Thrown([&] { g.QueryFrequencyItem(eq, id, 3); }), "QueryFrequencyItem::Parameter Error");
  g.Frequency[0] = 4;  // U3: not on two elements
  EXPECT_EQ(Thrown([&] { g.SetFrequencyItem(eq, id, 1); }), "SetFrequencyItem::Parameter Error");
  eq.OptionFQ = true;
  inst.ClearLog();
  // The same index 3 that threw above now answers 0: with the add-on option the call returns
  // before its range check.
  EXPECT_EQ(g.QueryFrequencyItem(eq, id, 3), 0);
  EXPECT_EQ(g.Save(eq, id, 4, 0, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

// Outer quotes are removed and inner pairs halved on reading, and the reverse is done on sending.
// P1/"a" goes out as "P1/""a""".
TEST_F(MeasureCalcTest, UserFunctionTextsTravelQuoted) {
  inst.Reply(":MEAS:FUNC1:EXPR?", "\"\"");
  inst.Reply(":MEAS:FUNC2:EXPR?", "\"U1*\"\"x\"\"\"");
  inst.Reply(":MEAS:FUNC2:UNIT?", "\"Hz\"");
  inst.ReplyMatching(":MEAS:FUNC\\d+:STAT\\?", "0");
  inst.ReplyMatching(".*\\?", "\"\"");
  // Index 0 reads the expressions of all the functions; a number from 1 to 20 addresses one.
  ASSERT_EQ(g.QueryFunctionExpression(eq, id, 0), 0);
  ASSERT_EQ(g.QueryFunctionUnit(eq, id, 2), 0);
  EXPECT_EQ(g.Functions[0].FunctionExpression, "");
  EXPECT_EQ(g.Functions[1].FunctionExpression, "U1*\"x\"");
  EXPECT_EQ(g.Functions[1].FunctionUnit, "Hz");
  inst.ClearLog();
  g.Functions[2].FunctionExpression = "P1/\"a\"";
  // Part 5 with index 3 picks the third function. Bit 0x4 stands for its expression and 0x10 for
  // its unit.
  ASSERT_EQ(g.Save(eq, id, 5, 3, 0x4), 0);
  EXPECT_EQ(Sent().front(), ":MEAS:FUNC3:EXPR \"P1/\"\"a\"\"\"");
  // A control character is refused before sending; a Save skips it.
  inst.ClearLog();
  g.Functions[2].FunctionUnit = QStringLiteral("k\nW");
  EXPECT_EQ(Thrown([&] { g.SetFunctionUnit(eq, id, 3); }), "SetFunctionUnit::Parameter Error");
  EXPECT_EQ(g.Save(eq, id, 5, 3, 0x10), 0);
  EXPECT_EQ(Sent(), Commands{":MEAS:FUNC3:UNIT?"});
  EXPECT_EQ(Thrown([&] { g.QueryFunctionState(eq, id, 21); }), "QueryFunctionState::Parameter Error");
  // Thrown answers an empty text when nothing was thrown, so 20 is a valid function number and 21
  // is the first invalid one.
  EXPECT_EQ(Thrown([&] { g.QueryFunctionState(eq, id, 20); }), "");
  EXPECT_EQ(Reports(), 0);
}

// Mask 0x1fc has seven bits set, matching the seven sets sent in part 6 with the band at 0. At
// band 1 just hold and phase remain. Part 9 sends its setting even with mask 0. Part 7 sends the
// count ahead of state and type, unlike a whole save, which sends it last.
TEST_F(MeasureCalcTest, SaveSelectsByPartAndMask) {
  eq.ElementCount = 2;
  AnswerEveryQuery("0");
  const struct {
    int part;
    int index;
    int mask;
    int fband;
    Commands sets;
  } cases[] = {
      {6, 0, 0x1fc, 1, {":MEAS:MHOL 0", ":MEAS:PHAS 180"}},  // the band guard holds the others
      {6,
       0,
       0x1fc,
       0,
       {":MEAS:MHOL 0", ":MEAS:PC:IEC 1976", ":MEAS:PC:P1 5.000000e-01", ":MEAS:PC:P2 5.000000e-01", ":MEAS:PHAS 180",
        ":MEAS:SAMP AUTO", ":MEAS:SQF TYPE1"}},
      {6, 0, 0x1, 0, {}},
      {9, 0, 0, 0, {":MEAS:SYNC MAST"}},
      {1, 0, 0x800, 0, {":MEAS:COMP:WIR:ELEM1 OFF", ":MEAS:COMP:WIR:ELEM2 OFF"}},
      {3, 0, 1 << 24, 0, {":MEAS:COMP:EFF 0"}},
      {3, 2, 1 << 21, 0, {":MEAS:EFF:UDEF2 NONE,NONE,NONE,NONE"}},
      {7, 0, 0xe, 0, {":MEAS:AVER:COUN 2", ":MEAS:AVER:STAT 0", ":MEAS:AVER:TYPE EXP"}},
  };
  for (const auto& c : cases) {
    eq.Harmonics.Fband = c.fband;
    inst.ClearLog();
    ASSERT_EQ(g.Save(eq, id, c.part, c.index, c.mask), 0);
    Commands sets;
    // Re-reads end in a question mark and are dropped, leaving the sets to compare.
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    EXPECT_EQ(sets, c.sets) << c.part << " " << c.mask;
  }
}

TEST_F(MeasureCalcTest, ValuesWithoutATokenAreNeverSent) {
  eq.ElementCount = 2;
  AnswerEveryQuery("0");
  EXPECT_EQ(Thrown([&] { g.QueryCompensationWiring(eq, id, 5); }), "QueryCompensationWiring::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.SetCompensationWiring(eq, id, 3); }), "SetCompensationWiring::Parameter Error");
  g.SQFormula = 2;  // "TYPE3" needs the harmonics option
  EXPECT_EQ(Thrown([&] { g.SetSQFormula(eq, id); }), "SetSQFormula::Parameter Error");
  // The linear row ends at position 5, so 6 names no count.
  g.AveType = 1;
  g.AveCount = 6;
  EXPECT_EQ(Thrown([&] { g.SetAverageCount(eq, id); }), "SetAverageCount::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  // The phase set fails under the name the instrument's program gives it.
  g.Phase = 1;
  inst.DropLink(1);  // every command from here on fails
  Thrown([&] { g.QueryPhase(eq, id); });
  EXPECT_EQ(Thrown([&] { g.SetPhase(eq, id); }), "SetPcIec::Error");
}

// State, type, count and efficiency compensation take the first four queries. The values planted
// in later members differ from what a "0" reply would leave, so a load that carried on after the
// failure would show.
TEST_F(MeasureCalcTest, AFailedLoadKeepsTheLaterMembersAndReportsOnce) {
  g.EfficiencyEta[2] = {3, 2};
  g.PcParam[0] = 7.0;
  g.Functions[4].FunctionUnit = "V";
  AnswerEveryQuery("0");
  inst.NoReplyTo(5);  // the first wiring-compensation query
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(g.EfficiencyEta[2], (CEqQX8500::CMeasureCalc::Eta{3, 2}));
  EXPECT_EQ(g.PcParam[0], 7.0);
  EXPECT_EQ(g.Functions[4].FunctionUnit, "V");
  EXPECT_EQ(Reports(), 1);
}

TEST_F(MeasureCalcTest, TheSectionHoldsItsKeysInOrderAndReadsBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath("m.ini");
  g.AveCount = 3;
  g.CompWiring = {1, 2, 0, 1, 2};
  g.DeltaModeSigma = {4, 2};
  g.EfficiencyEta[1] = {5, 4};
  g.EfficiencyUdef[1] = {1, 2, 3, 4};
  g.Frequency = {3, 7};
  g.Functions[0] = {"\"U1\"", "", 1, "k\"W"};
  g.Functions[19].FunctionExpression = "P1*2";
  // The first value has more digits than the file keeps: 0.0001234 is written with six decimals as
  // 0.000123 and comes back as that. The comparison after reading expects the shortened number.
  g.PcParam = {0.0001234, 2.0};
  g.Sampling = 3;
  g.EquipmentToFile(eq, file, "EQMEASURE1", nullptr);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The file is opened without text translation, so a carriage return may remain at the end of a
  // line.
  for (QString& l : lines) l = l.trimmed();
  // One section line and 97 keys: 29 before the functions, 60 for twenty functions of three keys,
  // and 8 after them.
  ASSERT_EQ(lines.size(), 98);
  EXPECT_EQ(lines.front(), "[EQMEASURE1]");
  QStringList keys;
  for (const QString& l : lines.mid(1)) keys << l.section(QLatin1Char('='), 0, 0);
  // In the ETA keys the first digit is the part, 0 for numerator and 1 for denominator, and the
  // second is the ETA's number. EfficiencyEta12 is thus the denominator of the second one, the 4
  // set above. UDEF keys likewise put the item before the UDEF number.
  const QStringList head{"AveCount",        "AveState",        "AveType",         "CompEfficiency",  "CompV3VA",
                         "CompWiring1",     "CompWiring2",     "CompWiring3",     "CompWiring4",     "DeltaModeSigma0",
                         "DeltaModeSigma1", "EfficiencyEta01", "EfficiencyEta11", "EfficiencyEta02", "EfficiencyEta12"};
  EXPECT_EQ(keys.mid(0, head.size()), head);
  EXPECT_EQ(keys.mid(19, 10), (QStringList{"EfficiencyUdef11", "EfficiencyUdef21", "EfficiencyUdef31",
                                           "EfficiencyUdef41", "EfficiencyUdef12", "EfficiencyUdef22",
                                           "EfficiencyUdef32", "EfficiencyUdef42", "Frequency1", "Frequency2"}));
  EXPECT_EQ(keys.mid(29, 3), (QStringList{"FunctionExpression1", "FunctionState1", "FunctionUnit1"}));
  // Sampling comes after Synchronize, so the order is not alphabetical throughout. Sorting the
  // keys would break this check.
  EXPECT_EQ(keys.mid(89),
            (QStringList{"MaxHold", "PcIec", "PcParam1", "PcParam2", "Phase", "SQFormula", "Synchronize", "Sampling"}));
  EXPECT_TRUE(lines.contains("PcParam1=0.000123"));
  EXPECT_TRUE(lines.contains("FunctionUnit1=k\"\"W"));
  EXPECT_TRUE(lines.contains("EfficiencyEta12=4"));

  // Reading into a second model shows that the values come from the file and not from the record
  // that wrote it.
  CEqQX8500 other;
  CEqQX8500::CMeasureCalc& o = other.Measure;
  o.FileToEquipment(other, file, "EQMEASURE1");
  EXPECT_EQ(o.AveCount, 3);
  EXPECT_EQ(o.CompWiring, g.CompWiring);
  EXPECT_EQ(o.DeltaModeSigma, g.DeltaModeSigma);
  EXPECT_EQ(o.EfficiencyEta, g.EfficiencyEta);
  EXPECT_EQ(o.EfficiencyUdef, g.EfficiencyUdef);
  EXPECT_EQ(o.Frequency, g.Frequency);
  EXPECT_EQ(o.Functions[0].FunctionExpression, "\"U1\"");
  EXPECT_EQ(o.Functions[0].FunctionState, 1);
  EXPECT_EQ(o.Functions[0].FunctionUnit, "k\"W");
  EXPECT_EQ(o.Functions[19].FunctionExpression, "P1*2");
  EXPECT_EQ(o.PcParam[0], 0.000123);
  EXPECT_EQ(o.Sampling, 3);
  // A file without the section gives the defaults.
  o.FileToEquipment(other, file, "EQMEASURE2");
  EXPECT_EQ(o.AveCount, 0);
  EXPECT_EQ(o.DeltaModeSigma, (std::array<int, 2>{}));
  EXPECT_EQ(o.Functions[0].FunctionUnit, "");
  EXPECT_EQ(o.PcParam, (std::array<double, 2>{}));
}

TEST_F(MeasureCalcTest, TheModelsSlotsReachTheGroup) {
  inst.Reply(":MEAS:AVER:STAT?", "0");
  inst.Reply(":INP:NULL?", "0");
  // SLAV answers the re-read that follows the role's set, so the record ends at 1.
  inst.ReplyToEveryQuery("SLAV");
  eq.SetSyncMeasure(1);
  EXPECT_EQ(Sent(), (Commands{":MEAS:SYNC SLAV", ":MEAS:SYNC?"}));
  EXPECT_EQ(eq.GetSyncMeasure(), 1);
  eq.Harmonics.Fband = 1;  // the band guard holds the role
  inst.ClearLog();
  eq.SetSyncMeasure(0);
  EXPECT_TRUE(Sent().empty());
  inst.ClearLog();
  // A first argument of 0 asks for both states, 1 for averaging alone and 2 for NULL alone.
  eq.QueryNullAverageState(0, 1);
  EXPECT_EQ(Sent(), (Commands{":MEAS:AVER:STAT?", ":INP:NULL?"}));
  inst.ClearLog();
  eq.QueryNullAverageState(2, 0);
  EXPECT_EQ(Sent(), Commands{":INP:NULL?"});
  // Only the flag's low byte makes a failed re-read the slot's logged
  // failure.
  const auto failures = [] { return testlog::Count(QStringLiteral("QueryAverageState::Error")); };
  eq.Measure.AveState = 1;
  eq.Input.Null = 1;
  inst.NoReplyTo(1);
  // 0x100 is non-zero but its low byte is 0, so the unanswered query leaves no log entry.
  eq.QueryNullAverageState(1, 0x100);
  EXPECT_EQ(failures(), 0);
  inst.NoReplyTo(1);
  eq.QueryNullAverageState(2, 0);
  // No reply is no state: both stay as they were.
  EXPECT_EQ(eq.Measure.AveState, 1);
  EXPECT_EQ(eq.Input.Null, 1);
  inst.NoReplyTo(1);
  eq.QueryNullAverageState(1, 1);
  EXPECT_EQ(failures(), 1);
  std::vector<QuantityRow> rows;
  eq.GetQuantityList(rows);
  // Stops the test on a wrong size, since the checks below index up to row 13.
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[1].name, "I");
  EXPECT_EQ(rows[1].lower, 0.0001);
  EXPECT_EQ(rows[13].unit, "ohm");
}

}  // namespace
