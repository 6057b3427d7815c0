// Replies no sound instrument gives: a number beyond what its field can
// hold fails the query with the query's own error text. Nothing overflows,
// nothing is wrapped into a field and sent back.
#include <functional>

#include "GroupFixture.h"
#include "models/common/SetupBlock.h"

namespace {

class HostileRepliesTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementCount = 3;
    AllOptions();
  }
};

TEST_F(HostileRepliesTest, ANumberBeyondItsFieldIsAReplyError) {
  struct Case {
    const char* command;
    const char* reply;
    std::function<void(CEqQX7300&, int)> query;
    const char* error;
  };
  const auto clock = [](CEqQX7300& e, int i) { e.System.QuerySystemTime(e, i); };
  const auto item = [](CEqQX7300& e, int i) { e.Numeric.QueryNumericItem(e, i, 1, false); };
  const auto condition = [](CEqQX7300& e, int i) {
    e.MeasureCalc.Events[0].ConditionType = 1;  // a combination of events
    records::measurecalc::QueryEventExpressionCondition(e, i, e.MeasureCalc, 1);
  };
  const auto timer = [](CEqQX7300& e, int i) { records::integrate::QueryTimer(e, i, e.Integrate, 1); };
  const auto rtime = [](CEqQX7300& e, int i) { records::integrate::QueryRtime(e, i, e.Integrate, 1); };
  const auto irTime = [](CEqQX7300& e, int i) { records::aoutput::QueryIRTime(e, i, e.Aoutput); };
  const auto tdiv = [](CEqQX7300& e, int i) { e.Display.QueryTrendTdiv(e, i); };
  const Case cases[] = {
      {":SYST:DATE?", "9999999999", clock, "QuerySystemTime::Error"},
      {":SYST:DATE?", "24/13/01", clock, "QuerySystemTime::Error"},
      {":NUM:NORM:ITEM1?", "URMS,99999999999", item, "QueryNumericItem::Error"},
      {":NUM:NORM:ITEM1?", "UK,1,2147483647", item, "QueryNumericItem::Error"},
      {":NUM:NORM:ITEM1?", "XX,-2147483648", item, "QueryNumericItem::Error"},
      {":MEAS:EVEN1:EXPR:COND?", "-2147483648,AND,2", condition, "QueryEventExpressionCondition::Error"},
      {":INTEG:TIM1?", "70000,0,0", timer, "QueryTimer::Error"},
      {":INTEG:RTIM1:STAR?", "2024,1,1,0,0,-1", rtime, "QueryRtime::Error"},
      {":AOUT:NORM:IRT?", "1,99999,0", irTime, "QueryIRTime::Error"},
      {":DISP:TREN:TDIV?", "2147483647,59,59", tdiv, "QueryTrendTdiv::Error"},
  };
  for (const Case& c : cases) {
    inst.Reply(c.command, c.reply);
    EXPECT_EQ(Thrown([&] { c.query(eq, id); }), c.error) << c.command << " " << c.reply;
  }
}

// An item whose function this model does not know keeps no element or
// order, so nothing of the reply reaches the numeric setup block.
TEST_F(HostileRepliesTest, AnUnknownItemKeepsNoElement) {
  inst.Reply(":NUM:NORM:ITEM1?", "XX,77,500");
  eq.Numeric.QueryNumericItem(eq, id, 1, false);
  EXPECT_EQ(eq.Numeric.NormalItems[0], (models::ItemCode{-1, -1, -1}));
}

}  // namespace
