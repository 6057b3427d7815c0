// The QX9600's input group: wiring, crest factor, range linkage, NULL,
// motor inputs, Load and Save.
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;

class InputTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 6;
    eq.CreateWiringTable();
  }
  int QueriesOfElement(int element) const {
    const std::string tag = "ELEM" + std::to_string(element) + "?";
    int n = 0;
    for (const std::string& c : Sent()) n += c.size() >= tag.size() && c.compare(c.size() - tag.size(), tag.size(), tag) == 0;
    return n;
  }
  CEqQX9600::CInput& g = eq.Input;
};

TEST_F(InputTest, WiringUnitsFillTheElementsInTurn) {
  using A = std::array<int, 7>;
  struct Case {
    const char* reply;
    int result;
    A codes;
  } const cases[] = {{"P1W3,P3W4,P1W2", 0, {1, 1, 3, 3, 3, 0, 0}},
                     {"P3W4,P3W4", 0, {3, 3, 3, 3, 3, 3, 0}},
                     // A wiring of no entry of the table fails the query;
                     // the record keeps its wiring and units.
                     {"p1w3,XX,P1W2", 1, {4, 4, 4, 4, 4, 4, 4}},
                     {"", 1, {4, 4, 4, 4, 4, 4, 4}},
                     {"0", 1, {4, 4, 4, 4, 4, 4, 4}},
                     {"P3W4,P3W4,P3W4", 1, {4, 4, 4, 4, 4, 4, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    g.WiringElement.fill(4);
    g.Wiring = 99;
    inst.Reply(":INP:WIR?", c.reply);
    EXPECT_EQ(Thrown([&] { g.QueryWiring(eq, id); }).empty(), c.result == 0);
    EXPECT_EQ(g.WiringElement, c.codes);
    if (c.result != 0) EXPECT_EQ(g.Wiring, 99);
  }
  const QStringList table = eq.WiringTable();
  inst.Reply(":INP:WIR?", "p1w3,p3w4,p1w2");
  g.QueryWiring(eq, id);
  EXPECT_EQ(table.at(g.Wiring).compare(QStringLiteral("P1W3,P3W4,P1W2"), Qt::CaseInsensitive), 0);
  // One element: nothing to ask.
  eq.ElementNum = 1;
  inst.ClearLog();
  g.Wiring = 3;
  EXPECT_EQ(g.QueryWiring(eq, id), 0);
  EXPECT_EQ(g.Wiring, 0);
  EXPECT_EQ(g.WiringElement, A{});
  g.RangeLinkage = 0;
  EXPECT_EQ(g.QueryRangeLinkage(eq, id), 0);
  EXPECT_EQ(g.SetRangeLinkage(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InputTest, CrestFactorSixIsSentInTheFormItWasRead) {
  AnswerEveryQuery("0");
  struct Case {
    const char* reply;
    bool expand;
    const char* command;
  } const cases[] = {{"A6", true, ":INP:CFAC A6"}, {"6", false, ":INP:CFAC 6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":INP:CFAC?", c.reply);
    g.QueryCrestFactor(eq, id);
    EXPECT_EQ(g.CrestFactor, 6);
    EXPECT_EQ(g.ExpandMode, c.expand);
    inst.ClearLog();
    g.SetCrestFactor(eq, id);
    EXPECT_EQ(Sent().front(), c.command);
    EXPECT_EQ(QueriesOfElement(6), 8);  // the ranges of every element are read again
    EXPECT_EQ(eq.GetCrestFactor(), 6);
  }
}

TEST_F(InputTest, SwitchingTheLinkageOnRereadsEveryElement) {
  inst.ReplyMatching(":INP:RLIN\\?", "1");
  AnswerEveryQuery("0");
  struct Case {
    int previous;
    bool reread;
  } const cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous);
    inst.ClearLog();
    g.PreviousRangeLinkage = c.previous;
    g.RangeLinkage = 1;
    EXPECT_EQ(g.Save(eq, id, 2, 0x400), 0);
    EXPECT_EQ(Sent().front(), ":INP:RLIN 1");
    EXPECT_EQ(QueriesOfElement(6) > 0, c.reread);
  }
}

TEST_F(InputTest, SaveSendsTheWiringOnceAndPartThreeNothing) {
  AnswerEveryQuery("0");
  g.Wiring = 2;
  EXPECT_EQ(g.Save(eq, id, 2, 0x24), 0);
  int wiring = 0;
  for (const std::string& c : Sent()) wiring += c.rfind(":INP:WIR ", 0) == 0;
  EXPECT_EQ(wiring, 1);
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, 3, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

// A wiring position a file brought in that the table lacks is skipped: the
// instrument's wiring is read back and nothing is reported.
TEST_F(InputTest, AWiringFromAFileWithoutPlaceIsSkipped) {
  AnswerEveryQuery("0");
  g.Wiring = 9999;
  EXPECT_EQ(g.Save(eq, id, 2, 0x4), 0);
  EXPECT_EQ(Sent(), Commands{":INP:WIR?"});
  EXPECT_EQ(testlog::Count(QStringLiteral("SetWiring::Parameter Error: Wiring=9999")), 1);
  EXPECT_EQ(Posts(), 0);
  g.Wiring = 9999;
  EXPECT_EQ(Thrown([&] { g.SetWiring(eq, id); }), "SetWiring::Parameter Error");
  // A crest factor the instrument has no form for is skipped the same way.
  inst.ClearLog();
  g.CrestFactor = 5;
  EXPECT_EQ(g.Save(eq, id, 1, 0x2), 0);
  EXPECT_EQ(Sent(), Commands{":INP:CFAC?"});
  EXPECT_EQ(g.CrestFactor, 3);  // the instrument's
  EXPECT_EQ(Posts(), 0);
}

TEST_F(InputTest, NullRepliesAreExact) {
  // -1: the reply names no state, the query fails and NULL stays.
  struct Case {
    const char* reply;
    int null;
  } const cases[] = {{"1", 1}, {"ON", 1}, {"on", -1}, {"0", 0}, {"OFF", 0}, {"MAYBE", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":INP:NULL:STAT?", c.reply);
    g.Null = 1 - g.Null;
    const int held = g.Null;
    if (c.null < 0) {
      EXPECT_EQ(Thrown([&] { g.QueryNull(eq, id, true); }), "QueryNull::Error");
      EXPECT_EQ(g.Null, held);
    } else {
      EXPECT_EQ(g.QueryNull(eq, id, true), 0);
      EXPECT_EQ(g.Null, c.null);
    }
  }
  g.Null = 1;
  inst.NoReplyTo(1);
  EXPECT_NE(g.QueryNull(eq, id, false), 0);
  EXPECT_EQ(g.Null, 1) << "no reply is no state: it stays as it was";
  inst.NoReplyTo(1);
  EXPECT_EQ(Thrown([&] { g.QueryNull(eq, id, true); }), "QueryNull::Error");
  inst.NoReplyTo(1);
  EXPECT_EQ(Thrown([&] { g.QueryPeakOver(eq, id); }), "QueryNullTargetCurrent::Error");
}

TEST_F(InputTest, NullTargetsOfAllElementsAreOneCommand) {
  inst.ReplyToEveryQuery("HOLD");
  g.NullTargetVoltage[0] = 2;
  EXPECT_EQ(g.SetNullTargetVoltage(eq, id, 0), 0);
  EXPECT_EQ(Sent(), Commands{":INP:NULL:TARG:UALL OFF"});
  inst.ClearLog();
  g.NullTargetCurrent[2] = 1;
  EXPECT_EQ(g.SetNullTargetCurrent(eq, id, 3), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:NULL:TARG:I3 HOLD", ":INP:NULL:TARG:I3?"}));
  EXPECT_EQ(Thrown([&] { g.SetNullTargetCurrent(eq, id, 7); }), "SetNullTargetCurrent::Parameter Error");
}

TEST_F(InputTest, OptionGatesAndRangesOfMotorsAndAuxChannels) {
  AnswerEveryQuery("0");
  eq.OptAux = true;
  EXPECT_EQ(g.QueryNullTargetAux(eq, id, 5), 0);  // second AUX option missing
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Thrown([&] { g.QueryNullTargetAux(eq, id, 9); }), "QueryNullTargetAux::Parameter Error");
  EXPECT_EQ(g.QueryNullConditionTorque(eq, id, 5), 0);  // no motor option: asked first
  EXPECT_EQ(Thrown([&] { g.QueryNullConditionSpeed(eq, id, 5); }), "QueryNullConditionSpeed::Parameter Error");
  eq.OptMotor = true;
  EXPECT_EQ(Thrown([&] { g.QueryNullConditionTorque(eq, id, 5); }), "QueryNullConditionTorque::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  inst.Reply(":INP:MTR1:CONF?", "sing,anal");
  g.QueryMtrConfig(eq, id, 1);
  EXPECT_EQ(g.MtrConfig[0], 1);
  EXPECT_EQ(g.QueryMtrConfig(eq, id, 2), 0);  // the second pair needs MTR2
  EXPECT_EQ(inst.Count(":INP:MTR2:CONF?"), 0);
}

// An element whose Load fails reports itself; the others are still read.
TEST_F(InputTest, LoadGoesOnAfterAFailingElement) {
  eq.ElementNum = 2;
  eq.CreateWiringTable();
  ReplyRanges(inst);
  inst.ReplyMatching(".*\\?.*", "0");
  inst.Reply(":INP:WIR?", "P1W2,P1W2");
  inst.Reply(":INP:CFAC?", "3");
  // The group's own queries, then the first element's module query, which
  // goes unanswered.
  const int groupQueries = 1 /*CFAC*/ + 1 /*RLIN*/ + 1 /*NULL*/ + 1 /*WIR*/ + 1 /*MODE*/ + 2 * 2 /*U,I*/ + 1 /*POV*/ +
                           3 /*filter modes*/;
  inst.NoReplyTo(groupQueries + 1);
  // The other element is still read, but the load answers the failure: a
  // lost reply never counts as read.
  EXPECT_NE(g.Load(eq, id), 0);
  EXPECT_EQ(inst.Count(":INP:MODU? 1"), 1);
  EXPECT_EQ(inst.Count(":INP:MODU? 2"), 1);
  EXPECT_GT(QueriesOfElement(2), 20);
  EXPECT_EQ(QueriesOfElement(1), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CInputElement::Load]")), 1);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(InputTest, TheGroupKeysComeBackFromTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("i.ini"));
  g.CrestFactor = 6;
  g.ExpandMode = true;
  g.WiringElement = {1, 1, 3, 3, 3, 0, 0};
  g.Wiring = 5;
  g.NullTargetAux = {1, 2, 1, 1, 1, 1, 1, 1};
  g.NullTargetCurrent[6] = 2;
  g.RangeLinkage = 0;
  g.MtrConfig = {2, 3};
  g.LineFilterType = 1;
  g.EquipmentToFile(eq, file, QStringLiteral("EQINPUT1"), nullptr);
  CEqQX9600 fresh;
  fresh.Input.FileToEquipment(fresh, file, QStringLiteral("EQINPUT1"));
  const auto& b = fresh.Input;
  EXPECT_EQ(b.CrestFactor, 6);
  EXPECT_TRUE(b.ExpandMode);
  EXPECT_EQ(b.WiringElement, g.WiringElement);
  EXPECT_EQ(b.Wiring, 5);
  EXPECT_EQ(b.NullTargetAux[1], 2);
  EXPECT_EQ(b.NullTargetAux[2], 0);  // only channels 1 and 2 are kept
  EXPECT_EQ(b.NullTargetCurrent[6], 2);
  EXPECT_EQ(b.RangeLinkage, 0);
  EXPECT_EQ(b.MtrConfig, g.MtrConfig);
  EXPECT_EQ(b.LineFilterType, 1);
  EXPECT_EQ(b.Element[0].Module, qx9600::kModule30A);  // the group reads its own keys only
  EXPECT_EQ(testlog::Count(QStringLiteral("[CInput::FileToEquipment]")), 2);
}

}  // namespace
