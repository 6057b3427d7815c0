// The user-defined function and event panels' pairs on the scripted
// instrument.
#include "PanelPairsFixture.h"
#include "models/qx7300/FunctionLists.h"
#include "support/TestLog.h"

namespace params_functions_test {

namespace {

using grouptest::Commands;

// Checks the user-defined function and event pairs on canned replies. A Get turns the model's
// state into names and choice lists, and a Set sends back what the mask bits and the function or
// event number select. That number counts from 1 while the arrays count from 0, so function 5 is
// Items[4]; number 0 addresses them all. Event records hold list positions, which the model
// translates through EventFunctionCodes, so the lists have to agree with the options and the
// element count.
constexpr int Bit(int n) { return 1 << n; }

class FunctionsTest : public grouptest::PanelPairTest {
 protected:
  void SetUp() override {
    PanelPairTest::SetUp();
    AnswerTheRest();
  }
  // The first event-list row that needs the motor option.
  static const qx7300::FunctionRow& MotorRow() {
    // The row is looked up by its option bit, so the tests do not depend on a fixed name or
    // position in the list.
    for (const qx7300::FunctionRow& row : qx7300::FunctionList(5))
      if ((row.options & qx7300::kOptMotor) != 0) return row;
    // Static, so the returned reference stays valid after the call. The recorded failure marks the
    // test as failed while it runs on with an empty row.
    static const qx7300::FunctionRow none;
    ADD_FAILURE() << "no motor row";
    return none;
  }
};

TEST_F(FunctionsTest, UDefGetFillsAllAndSetSendsTheChosenFunctions) {
  eq.MeasureCalc.Functions[4].FunctionName = QStringLiteral("Eff");
  UDefParam r;
  r.Mask = Bit(3);
  // The Get fills all twenty items even though function 5 is asked for.
  EXPECT_EQ(eq.GetUDefParam(&r, 5, 0, 0), 0);
  // 30 is bits 1 to 4.
  EXPECT_EQ(r.Available, 30u);
  ASSERT_EQ(r.Items.size(), 20u);
  EXPECT_EQ(r.Items[4].Number, QStringLiteral("5"));
  EXPECT_EQ(r.Items[4].Name, QStringLiteral("Eff"));

  r.Items[4].Name = QStringLiteral("Loss");
  // Edited as well, but function 5 is the one being set, so this name must not reach the
  // instrument or the model yet.
  r.Items[5].Name = QStringLiteral("Other");
  EXPECT_EQ(eq.SetUDefParam(&r, 5, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:FUNC5:NAME \"Loss\""}));
  EXPECT_TRUE(eq.MeasureCalc.Functions[5].FunctionName.isEmpty());

  // Function 0: one request for all twenty.
  inst.ClearLog();
  // The model keeps what the read-back says, so function 6 needs its new name scripted; the
  // fallback would leave "0" there.
  inst.Reply(":MEAS:FUNC6:NAME?", "\"Other\"");
  EXPECT_EQ(eq.SetUDefParam(&r, 0, 0, 0), 0);
  // Number 0 sends the names without comparing them: two were edited, yet twenty commands go out.
  EXPECT_EQ(Sets().size(), 20u);
  EXPECT_EQ(eq.MeasureCalc.Functions[5].FunctionName, QStringLiteral("Other"));

  inst.ClearLog();
  // One above the last function. The number is checked before anything is sent, and the refusal is
  // logged once.
  EXPECT_EQ(eq.SetUDefParam(&r, 21, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetUDefParam::Parameter Error")), 1);
}

TEST_F(FunctionsTest, EventListsFollowOptionsAndEarlierEvents) {
  const qx7300::FunctionRow& motor = MotorRow();
  // Event 2 refers to the motor function by its code. With the option the Get finds its list
  // position; without it the code is not in the list and the position falls back to 0.
  eq.MeasureCalc.Events[1].ConditionItem = {motor.itemNumber, 0, 0};
  for (bool withMotor : {true, false}) {
    eq.OptionMTR = withMotor ? 1 : 0;
    EventParam r;
    r.Mask = -1;
    r.ExpressionMask = -1;
    EXPECT_EQ(eq.GetEventParam(&r, 0, 0, 0), 0);
    const QStringList functions = Texts(r.Expressions[0].ConditionItemFunction);
    EXPECT_EQ(functions.contains(motor.name), withMotor);
    EXPECT_EQ(static_cast<int>(r.ItemRows.size()), functions.size());
    // The Get also leaves its code list in the model, one code per list entry, for a later Set to
    // translate positions with.
    EXPECT_EQ(eq.MeasureCalc.EventFunctionCodes.size(), r.ItemRows.size());
    const int position = r.Expressions[1].ConditionItemFunction.current;
    // With the motor option this compares the name at the position, without it the position
    // itself, written as text.
    EXPECT_EQ(withMotor ? functions.value(position) : QString::number(position), withMotor ? motor.name : "0");
  }
  EventParam r;
  r.Mask = -1;
  r.ExpressionMask = -1;
  eq.GetEventParam(&r, 0, 0, 0);
  // An event can combine only events before it: the first has none to name, the eighth has seven.
  EXPECT_EQ(r.Combinations[0].ConditionEvent[0].Count(), 0);
  EXPECT_EQ(Texts(r.Combinations[7].ConditionEvent[6]), (QStringList{"Ev1", "Ev2", "Ev3", "Ev4", "Ev5", "Ev6", "Ev7"}));
  EXPECT_EQ(Texts(r.Combinations[3].ConditionLogic[5]), (QStringList{"AND", "OR", "END"}));
  EXPECT_EQ(Texts(r.Events[0].ConditionType), (QStringList{"Range", "Condition"}));
  EXPECT_EQ(r.Events[1].ConditionType.Count(), 0);
  // Four elements: the element list ends with sigma B.
  for (const EventExpression& x : r.Expressions) {
    const QStringList elements = Texts(x.ConditionItemElement);
    // A lone "-----" is the list of a function that takes no element.
    EXPECT_TRUE(elements == QStringList{"-----"} || elements.endsWith(QStringLiteral("SigmaB")));
  }
}

TEST_F(FunctionsTest, EventGetForOneEventLeavesTheOthers) {
  eq.MeasureCalc.Events[2].Name = QStringLiteral("Three");
  eq.MeasureCalc.Events[3].Name = QStringLiteral("Four");
  EventParam r;
  r.Mask = Bit(2);
  // A marker the Get must not touch: event 3 is asked for, so Events[3], the fourth, stays as it
  // was.
  r.Events[3].Name = QStringLiteral("kept");
  EXPECT_EQ(eq.GetEventParam(&r, 3, 0, 0), 0);
  EXPECT_EQ(r.Events[2].Name, QStringLiteral("Three"));
  EXPECT_EQ(r.Events[3].Name, QStringLiteral("kept"));
}

TEST_F(FunctionsTest, EventSetBuildsTheCodeListWhenItsGetNeverRan) {
  // The record comes from another model object (a copy's source).
  CEqQX7300 source;
  source.ElementCount = 4;
  EventParam r;
  r.Mask = -1;
  r.ExpressionMask = -1;
  source.GetEventParam(&r, 0, 0, 0);
  const int irms = static_cast<int>(Texts(r.Expressions[0].ConditionItemFunction).indexOf(QStringLiteral("Irms")));
  ASSERT_GT(irms, 0);
  r.Expressions[0].ConditionItemFunction.current = irms;
  // With Mask at 0 and one expression bit, nothing but the condition item is up for sending.
  r.Mask = 0;
  r.ExpressionMask = Bit(1);
  // Makes sure the Set starts without a code list; otherwise the test would pass without the list
  // being built there.
  ASSERT_TRUE(eq.MeasureCalc.EventFunctionCodes.empty());
  EXPECT_EQ(eq.SetEventParam(&r, 1, 0, 0), 0);
  EXPECT_FALSE(eq.MeasureCalc.EventFunctionCodes.empty());
  const Commands sets = Sets();
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.front().rfind(":MEAS:EVEN1:EXPR:ITEM IRMS", 0), 0u) << sets.front();

  inst.ClearLog();
  EXPECT_EQ(eq.SetEventParam(&r, 9, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetEventParam::Parameter Error")), 1);
}

TEST_F(FunctionsTest, EventSetComparesTheRangeAndRefusesWhatTheListLacks) {
  EventParam r;
  r.Mask = -1;
  r.ExpressionMask = -1;
  eq.GetEventParam(&r, 0, 0, 0);
  // Event number 0 goes through all events here, and a record straight from the Get differs in
  // none of them.
  EXPECT_EQ(eq.SetEventParam(&r, 0, 0, 0), 0);  // nothing differed
  EXPECT_TRUE(Sets().empty()) << Sets().front();

  r.Events[4].Tlabel = QStringLiteral("hi");
  // Event 7 is changed too, but the Set names event 5, so this label must stay out of the model.
  r.Events[6].Tlabel = QStringLiteral("up");
  r.Mask = Bit(3);
  r.ExpressionMask = 0;
  EXPECT_EQ(eq.SetEventParam(&r, 5, 0, 0), 0);
  // (the group sends the event's item with its labels)
  EXPECT_EQ(Sets(), (Commands{":MEAS:EVEN5:EXPR:ITEM NONE", ":MEAS:EVEN5:TLAB \"hi\""}));
  EXPECT_TRUE(eq.MeasureCalc.Events[6].Tlabel.isEmpty());

  // Condition item 1 of event 3 may name events 1 and 2 only.
  inst.ClearLog();
  r.Mask = 0;
  r.ExpressionMask = Bit(9);
  // Entry 5 would be "Ev6", while event 3 has just entries 0 and 1. The Set refuses the position
  // before sending anything.
  r.Combinations[2].ConditionEvent[0].current = 5;
  EXPECT_EQ(eq.SetEventParam(&r, 3, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace

}  // namespace params_functions_test
