// The QX9600's replies to an integer setting: a reply that is no whole
// number in the setting's range (nothing, a text, "NAN", "INF", a fraction,
// a number beyond the setting) fails the query, and the record keeps its
// value; it is never read as 0.
#include <functional>

#include "GroupFixture.h"

namespace {

class IntegerRepliesTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 2;
    eq.OptG5 = eq.OptDualHarmonics = eq.OptMotor = true;
  }
};

TEST_F(IntegerRepliesTest, AReplyThatIsNoWholeNumberInRangeFailsAndTheRecordKeepsItsValue) {
  CEqQX9600::CInput& input = eq.Input;
  CEqQX9600::CDisplay& d = eq.Display;
  CEqQX9600::CIntegrate& in = eq.Integrate;
  const struct {
    const char* query;
    std::function<void()> ask;
    std::function<int()> held;
    const char* valid;   // a reply the instrument gives, read as `value`
    int value;
    const char* beyond;  // a whole number the setting cannot hold
  } settings[] = {
      {":INP:NULL:COND:U1?", [&] { input.QueryNullConditionVoltage(eq, id, 1); },
       [&] { return input.NullConditionVoltage[0]; }, "1", 1, "2"},
      {":INP:NULL:COND:I2?", [&] { input.QueryNullConditionCurrent(eq, id, 2); },
       [&] { return input.NullConditionCurrent[1]; }, "1", 1, "-1"},
      {":INP:NULL:COND:SPE1?", [&] { input.QueryNullConditionSpeed(eq, id, 1); },
       [&] { return input.NullConditionSpeed[0]; }, "1", 1, "7"},
      {":INP:POV?", [&] { input.QueryPeakOver(eq, id); }, [&] { return input.PeakOver; }, "12", 12, "-3"},
      {":INP:MODU? 1", [&] { input.Element[0].QueryModule(eq, id); }, [&] { return input.Element[0].Module; }, "531902",
       531902, "99999999999"},
      {":DISP:NUM1:NORM:ALL:PAGE?", [&] { d.QueryNumericPage(eq, id, 1, 4); },
       [&] { return d.Windows[0].MathNumericPage; }, "12", 12, "1000"},
      {":DISP:TREN:VAL2?", [&] { d.QueryTrendNumeric(eq, id, 2); }, [&] { return d.Windows[1].TrendValue; }, "1", 1,
       "2"},
      {":DISP:TREN1:T3?", [&] { d.QueryTrendTrace(eq, id, 1, 3); }, [&] { return d.Pages[0].TrendItemTrace[2]; }, "1",
       1, "2"},
      {":DISP:BAR1:ORD?", [&] { d.QueryBarOrder(eq, id, 1); },
       [&] { return d.Pages[0].BarOrder[0] * 1000 + d.Pages[0].BarOrder[1]; }, "3,40", 3040, "3,99999"},
      {":DISP:VECT1:NUM?", [&] { d.QueryVectorNumeric(eq, id, 1); }, [&] { return d.Pages[0].VectorNumeric; }, "1", 1,
       "2"},
      {":DISP:WAVE:SVAL?", [&] { d.QueryWaveScaleValue(eq, id); }, [&] { return d.WaveScaleValue; }, "1", 1, "2"},
      {":DISP:WAVE:TLAB?", [&] { d.QueryWaveTraceLabel(eq, id); }, [&] { return d.WaveTraceLabel; }, "1", 1, "2"},
      {":INTEG:TIM1?", [&] { in.QueryTimer(eq, id, 1); },
       [&] { return in.Timer[0].wHour * 10000 + in.Timer[0].wMinute * 100 + in.Timer[0].wSecond; }, "5,6,7", 50607,
       "70000,0,0"},
      {":INTEG:RTIM1:STAR?", [&] { in.QueryRtime(eq, id, 1); }, [&] { return int{in.RTime[0][0].wYear}; },
       "2026,1,2,3,4,5", 2026, "2026,1,2,3,-4,5"},
  };
  // The real-time query reads the window's end after its start.
  inst.Reply(":INTEG:RTIM1:END?", "2026,1,2,3,4,6");
  for (const auto& s : settings) {
    inst.Reply(s.query, s.valid);
    ASSERT_EQ(Thrown(s.ask), "") << s.query;
    ASSERT_EQ(s.held(), s.value) << s.query;
    for (const char* reply : {"", " ", "NAN", "INF", "1.5", "abc", "3X", s.beyond}) {
      inst.Reply(s.query, reply);
      EXPECT_NE(Thrown(s.ask), "") << s.query << " '" << reply << "'";
      EXPECT_EQ(s.held(), s.value) << s.query << " '" << reply << "'";
    }
  }
}

}  // namespace
