// The computation group: load order, reply forms and their fallbacks, the
// sets' traffic and checks, Save by part and mask, the failure report and
// the model's synchronized-measurement role.
#include "GroupFixture.h"

namespace {

using grouptest::Commands;
using Calc = CEqQX7300::CMeasureCalc;
namespace mc = records::measurecalc;

// Runs the computation group against a scripted instrument and compares the exact traffic, the
// record left behind and the way failures surface. A test scripts its replies, fills the record,
// calls a query, a set, Load or Save, and then reads the command log. Many fields hold positions
// in lists that depend on the element count and the options, so a test that changes the element
// count rebuilds the efficiency lists before it uses them. Sets usually read their value back,
// which means that a scripted reply overwrites what the test stored; values needed again must be
// set again.
class MeasureCalcTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementCount = 4;
    eq.OptionDT = 1;
    RebuildLists();
  }
  // Both lists are built from the current element count and motor state, and EfficiencyEta and
  // EfficiencyUdef hold positions in them. Call this after changing the element count or replacing
  // the record, or the positions refer to the wrong list.
  void RebuildLists() {
    g.EfficiencyItemList = qx7300::BuildEfficiencyItemList(eq.ElementCount, eq.IsMotorEnable());
    g.UdefItemList = qx7300::BuildUdefItemList(eq.ElementCount, eq.IsMotorEnable());
  }
  // Looks a token up so that expectations do not depend on its place, which moves with the element
  // count: "PA" is at 3 with two elements and at 5 with four. The match is case-sensitive, and -1
  // means that the token is not in the list.
  static int Position(const std::vector<Calc::EfficiencyItem>& list, const char* token) {
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k].Token == QLatin1String(token)) return static_cast<int>(k);
    return -1;
  }
  // The set commands sent (the read-back queries left out).
  Commands Sets() const {
    // A query is told from a set by its final question mark, so this relies on no logged command
    // being empty.
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  // A reference into the equipment, not a copy: assigning a fresh Calc to it resets the
  // equipment's own record.
  Calc& g = eq.MeasureCalc;
};

// The sum-group delta and the sampling clock have queries of their own
// beside this group's code; Load's order is checked without them.
bool OwnQuery(const std::string& s) { return s.rfind(":MEAS:DM:SIGM", 0) != 0 && s != ":MEAS:SAMP?"; }

TEST_F(MeasureCalcTest, LoadQueriesInTheGroupOrder) {
  inst.Reply(":MEAS:EVEN3:EXPR:TYPE?", "COND");
  inst.Reply(":MEAS:EVEN3:EXPR:COND?", "2,OR,5");
  inst.Reply(":MEAS:AVER:TYPE?", "LIN");
  inst.Reply(":MEAS:AVER:COUN?", "16");
  inst.Reply(":MEAS:EFF:ETA2?", "p3,PB");
  inst.Reply(":MEAS:FUNC7:NAME?", "\"Eff\"");
  inst.Reply(":MEAS:SYNC?", "SLAV");
  // The catch-all answers just the queries without a reply of their own; the specific replies
  // above still win, as the count of 16 shows below.
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);

  Commands sent;
  for (const std::string& s : Sent())
    if (OwnQuery(s)) sent.push_back(s);
  // Without a condition query the total would be 181. Event 3 alone answers "COND" to its type
  // query, so it alone is asked for its condition.
  ASSERT_EQ(sent.size(), 182u);  // 3 + 1 + 6 + 8 x 10 + 1 condition + 3 + 20 x 4 + 8
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 6),
            (Commands{":MEAS:AVER:STAT?", ":MEAS:AVER:TYPE?", ":MEAS:AVER:COUN?", ":MEAS:DM:MODE?", ":MEAS:EFF:ETA1?",
                      ":MEAS:EFF:ETA2?"}));
  // The events start at 10, after 3 averaging queries, 1 delta mode and 6 efficiency formulas.
  // Load finishes one event, ten queries, before it starts the next.
  EXPECT_EQ(Commands(sent.begin() + 10, sent.begin() + 21),
            (Commands{":MEAS:EVEN1:EXPR:TYPE?", ":MEAS:EVEN1:EXPR:INV?", ":MEAS:EVEN1:EXPR:ITEM?",
                      ":MEAS:EVEN1:EXPR:LIM1?", ":MEAS:EVEN1:EXPR:LIM2?", ":MEAS:EVEN1:EXPR:STR?", ":MEAS:EVEN1:FLAB?",
                      ":MEAS:EVEN1:NAME?", ":MEAS:EVEN1:STAT?", ":MEAS:EVEN1:TLAB?", ":MEAS:EVEN2:EXPR:TYPE?"}));
  // Events 1 and 2 fill 10 to 29, so event 3 starts at 30. Its condition query comes directly
  // after the type, because the type decides whether it is asked.
  EXPECT_EQ(Commands(sent.begin() + 30, sent.begin() + 32),
            (Commands{":MEAS:EVEN3:EXPR:TYPE?", ":MEAS:EVEN3:EXPR:COND?"}));
  // The extra condition query moves everything after event 3 by one: 10 + 80 + 1 = 91.
  EXPECT_EQ(Commands(sent.begin() + 91, sent.begin() + 98),
            (Commands{":MEAS:FREQ:ITEM1?", ":MEAS:FREQ:ITEM2?", ":MEAS:FREQ:ITEM3?", ":MEAS:FUNC1:EXPR?",
                      ":MEAS:FUNC1:NAME?", ":MEAS:FUNC1:STAT?", ":MEAS:FUNC1:UNIT?"}));
  EXPECT_EQ(Commands(sent.end() - 8, sent.end()),
            (Commands{":MEAS:MHOL?", ":MEAS:PC:IEC?", ":MEAS:PC:P1?", ":MEAS:PC:P2?", ":MEAS:PHAS?", ":MEAS:SFOR?",
                      ":MEAS:SQF?", ":MEAS:SYNC?"}));
  EXPECT_EQ(g.AveType, 1);
  EXPECT_EQ(g.AveCount, 16);
  // The reply was "p3,PB", so terms are matched without regard to case.
  EXPECT_EQ(g.EfficiencyEta[1],
            (std::array<int, 2>{Position(g.EfficiencyItemList, "P3"), Position(g.EfficiencyItemList, "PB")}));
  // Events are numbered from 1 on the wire and from 0 in the record: "2,OR,5" becomes operands 1
  // and 4, with operator code 1 for "OR".
  EXPECT_EQ(g.Events[2].ConditionEvent[0], 1);
  EXPECT_EQ(g.Events[2].ConditionLogic[0], 1);
  EXPECT_EQ(g.Events[2].ConditionEvent[1], 4);
  EXPECT_EQ(g.Functions[6].FunctionName, QStringLiteral("Eff"));
  EXPECT_EQ(g.Synchronize, 1);
}

TEST_F(MeasureCalcTest, RepliesTakeTheirForms) {
  inst.ReplyToEveryQuery("0");
  struct Count {
    int type;
    const char* reply;
    int count;
  };
  // The count is forced into its type's range; negative counts are outside.
  for (const Count& c : {Count{0, "1", 2}, Count{0, "64", 64}, Count{0, "-3", 2}, Count{1, "100", 8}, Count{1, "8", 8},
                         Count{1, "7", 8}, Count{1, "32", 32}}) {
    // The type must be set before the query because it picks the range that the reply is forced
    // into. A count that is too high does not stop at the upper end: with type 1, "100" becomes 8,
    // just as "7" does.
    g.AveType = c.type;
    inst.Reply(":MEAS:AVER:COUN?", c.reply);
    mc::QueryAverageCount(eq, id, g);
    EXPECT_EQ(g.AveCount, c.count) << c.type << " " << c.reply;
  }

  // A one-field formula is divided by "OFF"; missing items are "NONE".
  inst.Reply(":MEAS:EFF:ETA1?", "P1");
  inst.Reply(":MEAS:EFF:UDEF2?", "P1,p2");
  // The old terms differ from the expected ones in every place, so a term left unwritten would
  // show. "P1" must give {1, 0} and "P1,p2" must give {1, 2, 0, 0}, with the missing terms at
  // position 0.
  g.EfficiencyEta[0] = {3, 3};
  g.EfficiencyUdef[1] = {5, 5, 5, 5};
  g.QueryEfficiencyEta(eq, id, 1);
  g.QueryEfficiencyUdef(eq, id, 2);
  EXPECT_EQ(g.EfficiencyEta[0], (std::array<int, 2>{1, 0}));
  EXPECT_EQ(g.EfficiencyUdef[1], (std::array<int, 4>{1, 2, 0, 0}));

  // A term of no list fails the query and the whole formula keeps its
  // terms.
  for (const char* garbled : {"P1,PX", "NAN", "", "P1,99999"}) {
    inst.Reply(":MEAS:EFF:UDEF2?", garbled);
    // An empty reply counts as garbled too. Only terms missing after a valid first one take the
    // default.
    EXPECT_FALSE(Thrown([&] { g.QueryEfficiencyUdef(eq, id, 2); }).empty()) << garbled;
    EXPECT_EQ(g.EfficiencyUdef[1], (std::array<int, 4>{1, 2, 0, 0})) << garbled;
    inst.Reply(":MEAS:EFF:ETA1?", garbled);
    EXPECT_FALSE(Thrown([&] { g.QueryEfficiencyEta(eq, id, 1); }).empty()) << garbled;
    EXPECT_EQ(g.EfficiencyEta[0], (std::array<int, 2>{1, 0})) << garbled;
  }

  // The frequency slots follow the element count: a slot beyond it, or no
  // slot at all, fails the query and the item keeps its slot.
  inst.Reply(":MEAS:FREQ:ITEM2?", "i2");
  // Voltage and current slots alternate, U1, I1, U2, I2 and so on, so "i2" is slot 3. Four
  // elements give slots 0 to 7, which makes "8" the first number out of range below.
  g.QueryFrequencyItem(eq, id, 2);
  EXPECT_EQ(g.Frequency[1], 3);
  for (const char* garbled : {"U5", "", "8", "INF"}) {
    inst.Reply(":MEAS:FREQ:ITEM3?", garbled);
    g.Frequency[2] = 4;
    EXPECT_FALSE(Thrown([&] { g.QueryFrequencyItem(eq, id, 3); }).empty()) << garbled;
    EXPECT_EQ(g.Frequency[2], 4) << garbled;
  }

  // The third power formula only with the harmonics option.
  inst.Reply(":MEAS:SQF?", "TYPE3");
  // Code 1 is neither the code for "TYPE3", which is 2, nor the default 0, so a refused reply that
  // still changed the field would be noticed.
  g.SQFormula = 1;
  EXPECT_FALSE(Thrown([&] { g.QuerySQFormula(eq, id); }).empty());
  EXPECT_EQ(g.SQFormula, 1);
  eq.OptionG5 = 1;
  g.QuerySQFormula(eq, id);
  EXPECT_EQ(g.SQFormula, 2);

  inst.Reply(":MEAS:PC:P2?", "1.25E-02");
  inst.Reply(":MEAS:PHAS?", "360");
  mc::QueryPcParameter(eq, id, g, 2);
  g.QueryPhase(eq, id);
  EXPECT_EQ(g.PcParam[1], 0.0125);
  // A parameter beyond its range is no value the instrument holds: the
  // query fails and the parameter keeps its value.
  inst.Reply(":MEAS:PC:P2?", "-1.25E-02");
  EXPECT_FALSE(Thrown([&] { mc::QueryPcParameter(eq, id, g, 2); }).empty());
  EXPECT_EQ(g.PcParam[1], 0.0125);
  EXPECT_EQ(g.Phase, 1);
}

TEST_F(MeasureCalcTest, TheAveragingStateCanBeReadWithoutThrowing) {
  inst.NoReplyTo(1);
  g.AveState = 1;
  // With false as the last argument a failure comes back as a nonzero result; with true, at the
  // end of this test, the same failure throws.
  EXPECT_NE(g.QueryAverageState(eq, id, false), 0);
  EXPECT_EQ(g.AveState, 1) << "no reply is no state: it stays as it was";
  // A garbled reply is a failure all the same.
  inst.Reply(":MEAS:AVER:STAT?", "");
  EXPECT_NE(g.QueryAverageState(eq, id, false), 0);
  EXPECT_EQ(g.AveState, 1);
  inst.Reply(":MEAS:AVER:STAT?", "0");
  EXPECT_EQ(g.QueryAverageState(eq, id, false), 0);
  EXPECT_EQ(g.AveState, 0);
  inst.NoReplyTo(1);
  EXPECT_EQ(Thrown([&] { g.QueryAverageState(eq, id, true); }), "QueryAverageState::Error");
}

TEST_F(MeasureCalcTest, SetsSendTheirFormThenReadBack) {
  inst.ReplyToEveryQuery("0");
  g.AveType = 1;
  g.AveCount = 16;
  g.PcParam[0] = 2.5;
  g.EfficiencyEta[2] = {Position(g.EfficiencyItemList, "PB"), Position(g.EfficiencyItemList, "UDEF1")};
  g.Frequency[0] = 7;
  // The record's type is already LIN here, so 16 passes the check. The read-back "0" then forces
  // the count to 8, and a second SetAverageCount would send 8.
  mc::SetAverageCount(eq, id, g);
  // The type set reads back the count, not the type, because a new type can change which count is
  // valid.
  g.SetAverageType(eq, id);
  mc::SetPcParameter(eq, id, g, 1);
  g.SetEfficiencyEta(eq, id, 3);
  g.SetFrequencyItem(eq, id, 1);
  EXPECT_EQ(Sent(), (Commands{":MEAS:AVER:COUN 16", ":MEAS:AVER:COUN?", ":MEAS:AVER:TYPE LIN", ":MEAS:AVER:COUN?",
                              ":MEAS:PC:P1 2.500000e+00", ":MEAS:PC:P1?", ":MEAS:EFF:ETA3 PB,UDEF1", ":MEAS:EFF:ETA3?",
                              ":MEAS:FREQ:ITEM1 I4", ":MEAS:FREQ:ITEM1?"}));
  // The count read back ("0") is below LIN's range.
  EXPECT_EQ(g.AveCount, 8);

  // A phase that cannot be sent is reported under the PC set's name.
  const int closed = id + 100;
  EXPECT_EQ(Thrown([&] { g.SetPhase(eq, closed); }), "SetPcIec::Error");
}

TEST_F(MeasureCalcTest, SumGroupDeltaGoesAsFarAsTheElementsReach) {
  inst.ReplyToEveryQuery("0");
  // Each position is one sum group, A to C, and the codes are sent as words: 1 is DIFF, 3 is ST_DT
  // and 4 is DT_ST. Different codes show that each group sends its own value.
  g.DeltaModeSigma = {1, 3, 4};
  struct Case {
    int elements;
    Commands sets;
  };
  const Case cases[] = {{1, {}},
                        {3, {":MEAS:DM:SIGMA DIFF"}},
                        {4, {":MEAS:DM:SIGMA DIFF", ":MEAS:DM:SIGMB ST_DT"}},
                        {6, {":MEAS:DM:SIGMA DIFF", ":MEAS:DM:SIGMB ST_DT", ":MEAS:DM:SIGMC DT_ST"}}};
  for (const Case& c : cases) {
    eq.ElementCount = c.elements;
    g.DeltaModeSigma = {1, 3, 4};  // the read-back of six elements stores the replies
    inst.ClearLog();
    g.SetDeltaSigmaMode(eq, id);
    EXPECT_EQ(Sets(), c.sets) << c.elements;
  }
  // Only three elements: never a read-back.
  eq.ElementCount = 3;
  g.DeltaModeSigma = {1, 3, 4};
  inst.ClearLog();
  g.SetDeltaSigmaMode(eq, id);
  EXPECT_EQ(Sent(), (Commands{":MEAS:DM:SIGMA DIFF"}));

  // Without the delta option, or with a wiring that has no delta, nothing.
  eq.ElementCount = 2;
  // Two elements with different modules stand for a wiring without delta. Both calls return 0
  // instead of throwing, and DeltaMode keeps its 2.
  eq.Input.Elements[1].Module = eq.Input.Elements[0].Module + 1;
  g.DeltaMode = 2;
  inst.ClearLog();
  EXPECT_EQ(g.SetDeltaMode(eq, id), 0);
  EXPECT_EQ(g.QueryDeltaMode(eq, id), 0);
  // The modules are made equal again so that the missing option alone accounts for the silence of
  // the next call.
  eq.Input.Elements[1].Module = eq.Input.Elements[0].Module;
  eq.OptionDT = 0;
  EXPECT_EQ(g.SetDeltaSigmaMode(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.DeltaMode, 2);
}

TEST_F(MeasureCalcTest, NumbersOutsideTheirRangeAreRefusedBeforeSending) {
  // The numbers start at 1 and end at 4 for the formulas, 2 for the user-defined items and
  // parameters, and 3 for the frequency items. Zero is refused for frequency items and parameters;
  // it does not mean all of them, as it does for SetFunctionName.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { g.QueryEfficiencyEta(eq, id, 5); }, "QueryEfficiencyEta::Parameter Error"},
      {[&] { g.SetEfficiencyUdef(eq, id, 3); }, "SetEfficiencyUdef::Parameter Error"},
      {[&] { g.QueryFrequencyItem(eq, id, 4); }, "QueryFrequencyItem::Parameter Error"},
      {[&] { g.SetFrequencyItem(eq, id, 0); }, "SetFrequencyItem::Parameter Error"},
      {[&] { mc::QueryPcParameter(eq, id, g, 3); }, "QueryPcParameter::Parameter Error"},
      {[&] { mc::SetPcParameter(eq, id, g, 0); }, "SetPcParameter::Parameter Error"},
  };
  for (const auto& [call, text] : cases) EXPECT_EQ(Thrown(call), text);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureCalcTest, AValueWithNoPlaceIsRefusedBySetAndSkippedBySave) {
  eq.ElementCount = 2;  // a list without "PB"
  RebuildLists();
  // With two elements the efficiency list has six entries, OFF, P1, P2, PA, UDEF1 and UDEF2, so 9
  // lies beyond its end. The count of 4 set below fails for another reason: it is under the 8 that
  // LIN needs.
  g.EfficiencyEta[0] = {9, 0};
  g.EfficiencyUdef[0] = {1, 99, 0, 0};
  g.Frequency[1] = 4;  // "U3"
  g.AveType = 1;
  g.AveCount = 4;
  g.SQFormula = 2;  // no harmonics option
  g.Sampling = 4;
  g.Synchronize = -1;
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { g.SetEfficiencyEta(eq, id, 1); }, "SetEfficiencyEta::Parameter Error"},
      {[&] { g.SetEfficiencyUdef(eq, id, 0); }, "SetEfficiencyUdef::Parameter Error"},
      {[&] { g.SetFrequencyItem(eq, id, 2); }, "SetFrequencyItem::Parameter Error"},
      {[&] { mc::SetAverageCount(eq, id, g); }, "SetAverageCount::Parameter Error"},
      {[&] { g.SetSQFormula(eq, id); }, "SetSQFormula::Parameter Error"},
      {[&] { g.SetSampling(eq, id); }, "SetSampling::Parameter Error"},
      {[&] { g.SetSynchronize(eq, id); }, "SetSynchronize::Parameter Error"},
  };
  for (const auto& [call, text] : cases) EXPECT_EQ(Thrown(call), text);
  EXPECT_TRUE(Sent().empty());

  // From a settings file: each such value is left out with a warning, the
  // rest goes on and nothing is posted.
  inst.ReplyToEveryQuery("0");
  // Save handles the same seven values that the sets above refused, but returns 0 and carries on
  // to the last event label. That gives the seven "Skipped" entries counted below.
  EXPECT_EQ(g.Save(eq, id, 0, 0, -1), 0);
  const Commands sets = Sets();
  // Six efficiency sets would normally go out, four formulas and two user-defined items; the first
  // of each kind is skipped.
  EXPECT_EQ(std::count_if(sets.begin(), sets.end(), [](const std::string& s) { return s.rfind(":MEAS:EFF", 0) == 0; }),
            4);  // formulas 2 to 4 and the second user-defined item
  EXPECT_EQ(std::count(sets.begin(), sets.end(), ":MEAS:FREQ:ITEM2 U3"), 0);
  EXPECT_EQ(sets.back(), ":MEAS:EVEN8:TLAB \"\"");
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), 7);
}

TEST_F(MeasureCalcTest, SaveSendsWhatPartAndMaskSelect) {
  eq.ElementCount = 6;
  RebuildLists();
  struct Case {
    int part;
    int index;
    int mask;
    Commands sets;
  };
  // The part picks a section, the index an item within it and the mask the settings to send. What
  // a bit means depends on the part, and one bit can send several commands, such as both limits
  // and the type of event 4. The order is fixed and does not follow the bits: in part 5 maximum
  // hold is bit 8, the highest used, yet it goes first. Part 8 sends its one command even with
  // mask 0, while part 1 then sends nothing.
  const Case cases[] = {
      {1, 0, 0, {}},
      {1, 0, 1 << 11, {":MEAS:DM:MODE RMS"}},
      {1, 0, 1 << 7, {":MEAS:DM:SIGMA OFF", ":MEAS:DM:SIGMB OFF", ":MEAS:DM:SIGMC OFF"}},
      {2, 2, 1 << 12, {":MEAS:EFF:ETA2 OFF,OFF"}},
      {2, 1, 1 << 21, {":MEAS:EFF:UDEF1 NONE,NONE,NONE,NONE"}},
      {2, 1, 1 << 19, {}},
      {3, 0, 0xE, {":MEAS:FREQ:ITEM1 U1", ":MEAS:FREQ:ITEM2 U1", ":MEAS:FREQ:ITEM3 U1"}},
      {4, 5, 0x1E, {":MEAS:FUNC5:EXPR \"\"", ":MEAS:FUNC5:NAME \"\"", ":MEAS:FUNC5:STAT 0", ":MEAS:FUNC5:UNIT \"\""}},
      {5,
       0,
       0x1FE,
       {":MEAS:MHOL 0", ":MEAS:PC:IEC 1976", ":MEAS:PC:P1 5.000000e-01", ":MEAS:PC:P2 5.000000e-01", ":MEAS:PHAS 180",
        ":MEAS:SAMP AUTO", ":MEAS:SFOR RMS", ":MEAS:SQF TYPE1"}},
      {6, 0, 14, {":MEAS:AVER:COUN 2", ":MEAS:AVER:STAT 0", ":MEAS:AVER:TYPE EXP"}},
      {7, 4, 1 << 1, {":MEAS:EVEN4:EXPR:ITEM NONE", ":MEAS:EVEN4:STAT 0"}},
      {7,
       4,
       1 << 5,
       {":MEAS:EVEN4:EXPR:LIM1 OFF,0.0000e+00", ":MEAS:EVEN4:EXPR:LIM2 OFF,0.0000e+00", ":MEAS:EVEN4:EXPR:TYPE RANG"}},
      {7, 4, 1 << 20, {":MEAS:EVEN4:EXPR:COND 1"}},  // a fresh record: event 1 alone
      {8, 3, 0, {":MEAS:SYNC MAST"}},
      {-1, 0, -1, {":MEAS:SYNC MAST"}},
  };
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    // The read-backs of the previous case wrote "0" replies into the record, so each case starts
    // from a new one. That also drops the lists, hence the rebuild, and 2 is the lowest count that
    // EXP accepts.
    g = Calc{};
    g.AveCount = 2;
    RebuildLists();
    // An item with function -1 is sent as "NONE", which the item case of part 7 expects.
    g.Events[3].ConditionItem = {-1, -1, -1};
    inst.ClearLog();
    EXPECT_EQ(g.Save(eq, id, c.part, c.index, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets) << c.part << " " << c.mask;
  }

  // With the add-frequency option the frequency items are not sent.
  eq.OptionFQ = 1;
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, 3, 0, 14), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureCalcTest, SaveAllSendsEverySetInItsOrderAndKeepsTheCount) {
  eq.ElementCount = 2;
  RebuildLists();
  // This differs on purpose from the 32 stored below. The type set goes first and its read-back
  // brings in 24, so Save has to hold on to the requested count for 32 still to be sent.
  inst.Reply(":MEAS:AVER:COUN?", "24");  // what the instrument holds
  inst.ReplyToEveryQuery("0");
  g.AveType = 1;
  g.AveCount = 32;
  // Operator code 2 ends an expression, so each event sends just its first operand, position 0, as
  // "COND 1".
  for (auto& event : g.Events) event.ConditionLogic.fill(2);
  // Part 0 selects everything even though the mask is 0, unlike part 1 with the same mask.
  EXPECT_EQ(g.Save(eq, id, 0, 0, 0), 0);
  const Commands sets = Sets();
  ASSERT_EQ(sets.size(), 1u + 1 + 4 + 2 + 3 + 80 + 1 + 1 + 2 + 1 + 1 + 1 + 1 + 3 + 1 + 8 * 10);
  EXPECT_EQ(Commands(sets.begin(), sets.begin() + 3),
            (Commands{":MEAS:DM:MODE RMS", ":MEAS:DM:SIGMA OFF", ":MEAS:EFF:ETA1 OFF,OFF"}));
  // The first 91 sets are 2 for delta, 6 for efficiency, 3 frequency items and 80 for functions.
  // Averaging type comes before count because the type decides which counts are valid.
  EXPECT_EQ(Commands(sets.begin() + 91, sets.begin() + 103),
            (Commands{":MEAS:MHOL 0", ":MEAS:PC:IEC 1976", ":MEAS:PC:P1 5.000000e-01", ":MEAS:PC:P2 5.000000e-01",
                      ":MEAS:PHAS 180", ":MEAS:SAMP AUTO", ":MEAS:SFOR RMS", ":MEAS:SQF TYPE1", ":MEAS:AVER:STAT 0",
                      ":MEAS:AVER:TYPE LIN", ":MEAS:AVER:COUN 32", ":MEAS:SYNC MAST"}));
  EXPECT_EQ(Commands(sets.begin() + 103, sets.begin() + 106),
            (Commands{":MEAS:EVEN1:EXPR:COND 1", ":MEAS:EVEN2:EXPR:COND 1", ":MEAS:EVEN3:EXPR:COND 1"}));
  // Save goes through the events setting by setting, not event by event as Load does: eight
  // conditions from 103 to 110, then the inverses from 111.
  EXPECT_EQ(sets[111], ":MEAS:EVEN1:EXPR:INV 0");
  EXPECT_EQ(sets.back(), ":MEAS:EVEN8:TLAB \"\"");
  EXPECT_EQ(g.AveCount, 24);  // the count's own read-back
}

TEST_F(MeasureCalcTest, FailuresAreLoggedAndPostedOnce) {
  inst.ReplyToEveryCommand("0");
  // The number counts messages from this call on. Load therefore stops at its second query and
  // sends nothing more, while after the next call 2 means the read-back that follows the maximum
  // hold set.
  inst.NoReplyTo(2);  // ":MEAS:AVER:TYPE?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryAverageType::Error")), 1);
  EXPECT_EQ(Reports(), 1);

  inst.NoReplyTo(2);  // the read-back
  EXPECT_EQ(g.Save(eq, id, 5, 0, 1 << 8), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryMaxHold::Error")), 1);
  // The failure is still logged and returned as 1; only the post is held back, by the flag that
  // the first failure left set.
  EXPECT_EQ(Posts(), 0);  // already reported

  // A number beyond the group's: the caller's error, reported as a failure.
  AppState::Get().CommFailureReported = false;
  inst.ClearLog();
  // There are 20 functions, so 21 is refused before anything is sent. Unlike a bad stored value,
  // which Save skips with a result of 0, a bad index makes it return 1 and post once the flag is
  // cleared.
  EXPECT_EQ(g.Save(eq, id, 4, 21, 1 << 1), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetFunctionState::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 1);
}

TEST_F(MeasureCalcTest, TheSynchronizedRoleIsStoredAndSent) {
  inst.Reply(":MEAS:SYNC?", "SLAV");
  eq.DeviceId = id;
  // This call takes no link argument, so the link comes from DeviceId, which must be set first.
  eq.SetSyncMeasure(1);
  EXPECT_EQ(Sent(), (Commands{":MEAS:SYNC SLAV", ":MEAS:SYNC?"}));
  EXPECT_EQ(eq.GetSyncMeasure(), 1);

  eq.DeviceId = id + 100;  // no such link
  EXPECT_EQ(Thrown([&] { eq.SetSyncMeasure(0); }), "SetSynchronize::Error");
  // The role is stored before it is sent, so the record already holds 0 although the set threw and
  // no instrument received it.
  EXPECT_EQ(eq.GetSyncMeasure(), 0);
}

}  // namespace
