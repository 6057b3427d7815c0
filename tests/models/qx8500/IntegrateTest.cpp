// The QX8500's integration group: settings and the refusal codes of its
// controls.
#include <memory>

#include "GroupFixture.h"

namespace {

using qx8500test::Commands;

// Tests the integration group's start, stop and reset controls and the saving of its real-time
// window. A small simulated integrator answers the state query and changes state on the control
// commands, while SetUp supplies the clock, event register and error replies. A refused control
// returns a nonzero code, and the tests check both that code and whether the command went out. The
// harmonics and input groups take part too: a wide band silences a save, and a start turns NULL
// off.
class IntegrateTest : public qx8500test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    inst.Reply(":SYST:DATE?", "\"26/01/02\"");
    inst.Reply(":SYST:TIME?", "\"10:00:00\"");
    inst.Reply(":STAT:EESR?", "0");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
  }
  // An integrator whose state the controls change.
  void State(const std::string& first) {
    // The state is held by shared pointer because the handler outlives this call and has to change
    // it between commands.
    auto state = std::make_shared<std::string>(first);
    inst.Handle([state](const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:STAT?") return *state;
      if (cmd == ":INTEG:STAR") *state = "STAR";
      if (cmd == ":INTEG:STOP") *state = "STOP";
      if (cmd == ":INTEG:RES") *state = "RES";
      // Without a value here, other queries fall through to the replies planted in SetUp.
      return std::nullopt;
    });
  }
  static fw::SYSTEMTIME At(int year, int hour) {
    fw::SYSTEMTIME t{};
    t.wYear = fw::WORD(year), t.wMonth = 1, t.wDay = 2, t.wHour = fw::WORD(hour);
    return t;
  }
  CEqQX8500::CIntegrate& g = eq.Integrate;
};

TEST_F(IntegrateTest, ControlsAnswerTheirRefusalCodesWithoutSending) {
  // The clock reads 26/01/02 10:00:00. In mode 2, a window from 9 to 12 that day is accepted
  // although its start has passed; one that ends before it starts, or is unset, gives 4. In mode
  // 3, a window wholly in 2025 gives 13. Mode 1 with a zero timer gives 12.
  const struct {
    const char* state;
    int mode;
    int timerSecond;
    int startYear, endYear;  // real-time start and end (hour 9 and 12)
    int control;
    int code;
  } cases[] = {
      {"RES", 0, 0, 0, 0, qx8500::CIntegrate::kStart, 0},      {"RES", 1, 0, 0, 0, qx8500::CIntegrate::kStart, 12},
      {"RES", 2, 0, 0, 0, qx8500::CIntegrate::kStart, 4},      {"RES", 2, 0, 2026, 2025, qx8500::CIntegrate::kStart, 4},
      {"RES", 2, 0, 2026, 2026, qx8500::CIntegrate::kStart, 0}, {"RES", 3, 5, 2025, 2025, qx8500::CIntegrate::kStart, 13},
      {"TIM", 0, 0, 0, 0, qx8500::CIntegrate::kStart, 6},      {"READ", 0, 0, 0, 0, qx8500::CIntegrate::kStart, 7},
      {"STOP", 0, 0, 0, 0, qx8500::CIntegrate::kStop, 9},      {"STAR", 0, 0, 0, 0, qx8500::CIntegrate::kStop, 0},
      {"STAR", 0, 0, 0, 0, qx8500::CIntegrate::kResetControl, 10}, {"STOP", 0, 0, 0, 0, qx8500::CIntegrate::kResetControl, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " mode " + std::to_string(c.mode) + " control " + std::to_string(c.control));
    State(c.state);
    g.Mode = c.mode;
    g.TimerSecond = fw::WORD(c.timerSecond);
    g.RtimeStart = c.startYear ? At(c.startYear, 9) : fw::SYSTEMTIME{};
    g.RtimeEnd = c.endYear ? At(c.endYear, 12) : fw::SYSTEMTIME{};
    inst.ClearLog();
    const int code = c.control == qx8500::CIntegrate::kStart  ? g.Start(eq, id)
                     : c.control == qx8500::CIntegrate::kStop ? g.Stop(eq, id)
                                                      : g.Reset(eq, id);
    EXPECT_EQ(code, c.code);
    // Only the control commands are counted, since a refused control may still have queried the
    // state.
    const int sent = inst.Count(":INTEG:STAR") + inst.Count(":INTEG:STOP") + inst.Count(":INTEG:RES");
    EXPECT_EQ(sent, c.code == 0 ? 1 : 0);
  }
}

TEST_F(IntegrateTest, StartClearsTheQueueOnError846AndSwitchesNullOff) {
  State("RES");
  inst.Reply(":STAT:ERR?", "846,\"Integration cannot start\"");
  eq.Input.Null = 1;
  // The start command does go out here, and the error read afterwards gives 11; that is why the
  // state below is started despite the code.
  EXPECT_EQ(g.Start(eq, id), 11);
  EXPECT_EQ(inst.Count(":SYST:ECL"), 1);
  EXPECT_EQ(eq.Input.Null, 0);
  EXPECT_EQ(g.State, qx8500::CIntegrate::kStarted);
  // The event register's bit 15 before the start refuses it.
  State("RES");
  inst.Reply(":STAT:EESR?", "32768");
  inst.ClearLog();
  // The code is again 11, so only the count of start commands tells this refusal from the one
  // above.
  EXPECT_EQ(g.Start(eq, id), 11);
  EXPECT_EQ(inst.Count(":INTEG:STAR"), 0);
}

TEST_F(IntegrateTest, SaveSendsBothRealTimesAndNothingWhileTheBandIsWide) {
  inst.ReplyMatching(":INTEG:RTIM:(STAR|END)\\?", "2026,1,2,3,4,5");
  g.RtimeStart = At(2026, 3);
  // Bit 0x40 covers both times: the two sets go out before either is read back.
  EXPECT_EQ(g.Save(eq, id, 0x40), 0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:RTIM:STAR 2026,1,2,3,0,0", ":INTEG:RTIM:END 2001,1,1,0,0,0", ":INTEG:RTIM:STAR?",
                              ":INTEG:RTIM:END?"}));
  // The end was sent with 0 seconds, so the 5 comes from the read-back.
  EXPECT_EQ(g.RtimeEnd.wSecond, 5);
  eq.Harmonics.Fband = 1;
  inst.ClearLog();
  // A wide band is not an error: the save returns 0 though it sends nothing.
  EXPECT_EQ(g.Save(eq, id, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
