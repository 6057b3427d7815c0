// The computation group's user-defined events and functions: the condition
// expression both ways, limits, items, the read-backs of the expression,
// quoted texts, and numbers outside the lists.
#include "GroupFixture.h"
#include "instrument/UnreadValues.h"

namespace {

using grouptest::Commands;
namespace mc = records::measurecalc;

class MeasureEventsTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementCount = 3;
  }
  records::EventsRecord& ev = eq.MeasureCalc;
  records::FunctionsRecord& fn = eq.MeasureCalc;
};

TEST_F(MeasureEventsTest, ConditionRepliesFillOperandsAndOperators) {
  struct Case {
    const char* reply;
    std::array<int, 7> operands;
    std::array<int, 6> operators;
  };
  const Case cases[] = {
      {"3,AND", {2, 0, 0, 0, 0, 0, 0}, {0, 2, 2, 2, 2, 2}},
      {"1,or,2,XOR,4", {0, 1, 3, 0, 0, 0, 0}, {1, 2, 2, 2, 2, 2}},  // an unknown word takes no slot
      {"1,AND,2,OR,3,AND,4,AND,5,OR,6,AND,7,OR,8", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 0, 0, 1, 0}},
  };
  ev.Events[1].ConditionType = 1;
  for (const Case& c : cases) {
    inst.Reply(":MEAS:EVEN2:EXPR:COND?", c.reply);
    mc::QueryEventExpressionCondition(eq, id, ev, 2);
    EXPECT_EQ(ev.Events[1].ConditionEvent, c.operands) << c.reply;
    EXPECT_EQ(ev.Events[1].ConditionLogic, c.operators) << c.reply;
  }

  // A range event keeps its expression and is not asked.
  inst.ClearLog();
  ev.Events[0].ConditionEvent[0] = 5;
  mc::QueryEventExpressionCondition(eq, id, ev, 0);
  EXPECT_EQ(Sent(), (Commands{":MEAS:EVEN2:EXPR:COND?"}));
  EXPECT_EQ(ev.Events[0].ConditionEvent[0], 5);
}

TEST_F(MeasureEventsTest, ConditionIsSentUpToItsEnd) {
  inst.ReplyToEveryQuery("0");
  auto& e = ev.Events[4];
  e.ConditionEvent = {2, 6, 0, 7, 0, 0, 0};
  e.ConditionLogic = {1, 0, 2, 0, 0, 0};
  mc::SetEventExpressionCondition(eq, id, ev, 5);
  // The read-back: the condition (a range event: not asked), then the text.
  EXPECT_EQ(Sent(), (Commands{":MEAS:EVEN5:EXPR:COND 3,OR,7,AND,1", ":MEAS:EVEN5:EXPR:STR?"}));

  inst.ClearLog();
  e.ConditionLogic.fill(2);
  e.ConditionType = 1;
  mc::SetEventExpressionCondition(eq, id, ev, 5);
  EXPECT_EQ(Sent(), (Commands{":MEAS:EVEN5:EXPR:COND 3", ":MEAS:EVEN5:EXPR:COND?", ":MEAS:EVEN5:EXPR:STR?"}));
}

TEST_F(MeasureEventsTest, OperandsAndOperatorsOutsideTheListsAreRefused) {
  struct Case {
    std::array<int, 7> operands;
    std::array<int, 6> operators;
  };
  const Case cases[] = {
      {{8, 0, 0, 0, 0, 0, 0}, {2, 2, 2, 2, 2, 2}},   // event 9
      {{0, -1, 0, 0, 0, 0, 0}, {0, 2, 2, 2, 2, 2}},  // event 0
      {{0, 0, 0, 0, 0, 0, 0}, {0, -1, 2, 2, 2, 2}},  // an operator code a block could not map
  };
  for (const Case& c : cases) {
    ev.Events[0].ConditionEvent = c.operands;
    ev.Events[0].ConditionLogic = c.operators;
    EXPECT_EQ(Thrown([&] { mc::SetEventExpressionCondition(eq, id, ev, 1); }),
              "SetEventExpressionCondition::Parameter Error");
  }
  // Past the end of the expression an operand is never looked at.
  ev.Events[0].ConditionEvent = {0, 99, 0, 0, 0, 0, 0};
  ev.Events[0].ConditionLogic.fill(2);
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(Thrown([&] { mc::SetEventExpressionCondition(eq, id, ev, 1); }), "");
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), ":MEAS:EVEN1:EXPR:COND 1");

  // Saved from a file: skipped with a warning, the other events go on.
  inst.ClearLog();
  ev.Events[0].ConditionEvent[0] = 12;
  EXPECT_EQ(eq.MeasureCalc.Save(eq, id, 7, 0, 1 << 9), 0);
  Commands sets;
  for (const std::string& s : Sent())
    if (s.back() != '?') sets.push_back(s);
  EXPECT_EQ(sets.size(), 7u);
  EXPECT_EQ(sets.front().rfind(":MEAS:EVEN2:EXPR:COND ", 0), 0u);
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("Event1ConditionEvent1=12")), 1);
}

TEST_F(MeasureEventsTest, LimitsAndItem) {
  inst.Reply(":MEAS:EVEN6:EXPR:LIM1?", "geq,1.5000E+02");
  inst.Reply(":MEAS:EVEN6:EXPR:LIM2?", "OFF");  // no value part: the limit is unread
  inst.Reply(":MEAS:EVEN6:EXPR:ITEM?", "URMS,2,TOT");
  inst.Reply(":MEAS:EVEN7:EXPR:ITEM?", "NONE");
  auto& e = ev.Events[5];
  e.ConditionLimit[1] = 9.0;
  mc::QueryEventExpressionLimit(eq, id, ev, 6);
  mc::QueryEventExpressionItem(eq, id, ev, 6);
  mc::QueryEventExpressionItem(eq, id, ev, 7);
  EXPECT_EQ(e.ConditionOperand, (std::array<int, 2>{4, 0}));
  EXPECT_EQ(e.ConditionLimit, (std::array<double, 2>{150.0, 9.0}));
  EXPECT_TRUE(unread::Is(e.ConditionLimit[1]));
  const models::ItemCode urms2 = eq.ParseItemToken(QStringLiteral("URMS,2,TOT"), 5, false);
  ASSERT_GE(urms2.function, 0);
  EXPECT_EQ(e.ConditionItem, urms2);
  EXPECT_EQ(ev.Events[6].ConditionItem.function, -1);

  inst.ClearLog();
  inst.ReplyToEveryQuery("0");
  e.ConditionOperand = {3, 6};
  e.ConditionLimit = {1.23456, -0.5};
  mc::SetEventExpressionLimit(eq, id, ev, 6);
  mc::SetEventExpressionItem(eq, id, ev, 6);
  EXPECT_EQ(Sent(), (Commands{":MEAS:EVEN6:EXPR:LIM1 GR,1.2346e+00", ":MEAS:EVEN6:EXPR:LIM2 LEQ,-5.0000e-01",
                              ":MEAS:EVEN6:EXPR:LIM1?", ":MEAS:EVEN6:EXPR:LIM2?", ":MEAS:EVEN6:EXPR:STR?",
                              ":MEAS:EVEN6:EXPR:ITEM URMS,2,TOT", ":MEAS:EVEN6:EXPR:ITEM?", ":MEAS:EVEN6:EXPR:STR?"}));

  // A comparison with no token: nothing of the event is sent.
  inst.ClearLog();
  ev.Events[0].ConditionOperand = {1, 7};
  EXPECT_EQ(Thrown([&] { mc::SetEventExpressionLimit(eq, id, ev, 1); }), "SetEventExpressionLimit::Parameter Error");
  EXPECT_TRUE(Sent().empty());

  // A comparison of no list, or a value that is no number: the query fails
  // and both parts of the limit keep their values.
  for (const char* garbled : {"BIG", "", "99999,1.0E+00", "GEQ,NAN", "GR,abc"}) {
    inst.Reply(":MEAS:EVEN6:EXPR:LIM1?", garbled);
    e.ConditionOperand = {2, 5};
    e.ConditionLimit = {-1.5, 7.0};
    EXPECT_EQ(Thrown([&] { mc::QueryEventExpressionLimit(eq, id, ev, 6); }), "QueryEventExpressionLimit::Error")
        << garbled;
    EXPECT_EQ(e.ConditionOperand, (std::array<int, 2>{2, 5})) << garbled;
    EXPECT_EQ(e.ConditionLimit, (std::array<double, 2>{-1.5, 7.0})) << garbled;
  }
}

TEST_F(MeasureEventsTest, TypeForAllEventsReadsBackTheWholeExpression) {
  inst.Reply(":MEAS:EVEN2:EXPR:TYPE?", "COND");
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(mc::SetEventExpressionType(eq, id, ev, 0), 0);
  const Commands sent = Sent();
  // 8 sets, then 8 types, 1 condition, 8 inverses, 8 items, 16 limits, 8 texts.
  ASSERT_EQ(sent.size(), 57u);
  EXPECT_EQ(sent[7], ":MEAS:EVEN8:EXPR:TYPE RANG");
  EXPECT_EQ(
      Commands(sent.begin() + 15, sent.begin() + 19),
      (Commands{":MEAS:EVEN8:EXPR:TYPE?", ":MEAS:EVEN2:EXPR:COND?", ":MEAS:EVEN1:EXPR:INV?", ":MEAS:EVEN2:EXPR:INV?"}));
  EXPECT_EQ(sent[33], ":MEAS:EVEN1:EXPR:LIM1?");
  EXPECT_EQ(sent.back(), ":MEAS:EVEN8:EXPR:STR?");
}

TEST_F(MeasureEventsTest, QuotedTextsRoundTrip) {
  // Inner quotes are doubled on the way out and undoubled on the way back.
  inst.Reply(":MEAS:EVEN1:NAME?", "\"say \"\"hi\"\"\"");
  inst.Reply(":MEAS:FUNC3:UNIT?", "\"");
  inst.Reply(":MEAS:FUNC4:UNIT?", "\"\"");
  inst.Reply(":MEAS:EVEN1:EXPR:STR?", "\"E1\" AND \"E2\"");
  ev.Events[0].Name = QStringLiteral("say \"hi\"");
  mc::SetEventName(eq, id, ev, 1);
  EXPECT_EQ(Sent().front(), ":MEAS:EVEN1:NAME \"say \"\"hi\"\"\"");
  EXPECT_EQ(ev.Events[0].Name, QStringLiteral("say \"hi\""));

  // A reply under two characters, or only the quotes, is the empty text.
  fn.Functions[2].FunctionUnit = fn.Functions[3].FunctionUnit = QStringLiteral("W");
  mc::QueryFunctionUnit(eq, id, fn, 3);
  mc::QueryFunctionUnit(eq, id, fn, 4);
  EXPECT_TRUE(fn.Functions[2].FunctionUnit.isEmpty());
  EXPECT_TRUE(fn.Functions[3].FunctionUnit.isEmpty());

  mc::QueryEventExpressionString(eq, id, ev, 1);
  EXPECT_EQ(ev.Events[0].ConditionString, QStringLiteral("E1 AND E2"));

  // A control character cannot be sent in quotes.
  inst.ClearLog();
  fn.Functions[0].FunctionExpression = QStringLiteral("P1\t/P2");
  ev.Events[2].Tlabel = QStringLiteral("a\nb");
  EXPECT_EQ(Thrown([&] { mc::SetFunctionExpression(eq, id, fn, 1); }), "SetFunctionExpression::Parameter Error");
  EXPECT_EQ(Thrown([&] { mc::SetEventTlabel(eq, id, ev, 3); }), "SetEventTlabel::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureEventsTest, FunctionsSendAllThenReadAllBack) {
  inst.ReplyMatching(".*\\?", "\"F\"");
  fn.Functions[19].FunctionName = QStringLiteral("Last");
  mc::SetFunctionName(eq, id, fn, 0);
  const Commands sent = Sent();
  ASSERT_EQ(sent.size(), 40u);
  EXPECT_EQ(sent[0], ":MEAS:FUNC1:NAME \"\"");
  EXPECT_EQ(sent[19], ":MEAS:FUNC20:NAME \"Last\"");
  EXPECT_EQ(sent[20], ":MEAS:FUNC1:NAME?");
  EXPECT_EQ(sent[39], ":MEAS:FUNC20:NAME?");
  EXPECT_EQ(fn.Functions[19].FunctionName, QStringLiteral("F"));

  inst.ClearLog();
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { mc::SetFunctionState(eq, id, fn, 21); }, "SetFunctionState::Parameter Error"},
      {[&] { mc::QueryFunctionExpression(eq, id, fn, 21); }, "QueryFunctionExpression::Parameter Error"},
      {[&] { mc::QueryEventState(eq, id, ev, 9); }, "QueryEventState::Parameter Error"},
      {[&] { mc::QueryEventExpressionCondition(eq, id, ev, 9); }, "QueryEventExpressionCondition::Parameter Error"},
      {[&] { mc::QueryEventExpressionLimit(eq, id, ev, 9); }, "QueryEventExpressionLimit::Parameter Error"},
      {[&] { mc::SetEventExpressionLimit(eq, id, ev, 9); }, "SetEventExpressionLimit::Parameter Error"},
  };
  for (const auto& [call, text] : cases) EXPECT_EQ(Thrown(call), text);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
