// The commands every model shares and the wait for the next update.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "InstrumentTestSupport.h"
#include "support/SimProcess.h"
#include "support/WaitUntil.h"
#include "base/CQxException.h"
#include "framework/Messages.h"

namespace common_commands_test {

namespace {

using namespace std::chrono;
using insttest::ScriptedInstrument;

// Lets a test choose the two answers that steer WaitMeasure. With endEnable false it sends a wait
// command before each poll; with endFlag true it goes on polling past its time-out. The defaults
// are polling without the wait command and giving up at the time-out.
class UpdatingModel : public CEquipment {
 public:
  bool endEnable = true;
  bool endFlag = false;
  bool IsMeasureEndEnable() override { return endEnable; }
  bool IsMeasureEndFlag() override { return endFlag; }
};

TEST(CommonCommands, SettingsRepliesWithOrWithoutTheirHeader) {
  ScriptedInstrument inst;
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  struct Case {
    const char* reply;
    int value;
  };
  for (const Case& c : {Case{":COMM:HEAD 1", 1}, Case{"1", 1}, Case{":COMMUNICATE:HEADER 0", 0}, Case{"0", 0}}) {
    // All three questions get the same reply, even one that names the header setting, so the value
    // must be found without relying on which header word precedes it.
    inst.Reply(":COMM:HEAD?", c.reply);
    inst.Reply(":COMM:VERB?", c.reply);
    inst.Reply(":COMM:OVER?", c.reply);
    // -1 is none of the expected values, so a result that was never written cannot pass as 0.
    int header = -1, verbose = -1, overlap = -1;
    EXPECT_EQ(0, eq.QueryCommHeader(&header));
    EXPECT_EQ(0, eq.QueryCommVerbose(&verbose));
    EXPECT_EQ(0, eq.QueryCommOverlap(&overlap));
    EXPECT_EQ(c.value, header) << c.reply;
    EXPECT_EQ(c.value, verbose) << c.reply;
    EXPECT_EQ(c.value, overlap) << c.reply;
  }
}

TEST(CommonCommands, CommandTextsAndFailures) {
  testlog::Start();
  ScriptedInstrument inst;
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  EXPECT_EQ(0, eq.SetCommHeader(1));
  EXPECT_EQ(0, eq.SetCommVerbose(0));
  EXPECT_EQ(0, eq.SetCommOverlap(96));
  // The second argument picks the transition word: 2 gives BOTH and 3 gives NEV in the list below.
  EXPECT_EQ(0, eq.SetStatusFilter(1, 2));
  EXPECT_EQ(0, eq.SetStatusFilter(16, 3));
  EXPECT_EQ(1, eq.SetStatusFilter(1, 4));  // no such transition: nothing sent
  EXPECT_EQ(0, eq.SetStatusClear());
  EXPECT_EQ(0, eq.SetInitialize());
  EXPECT_EQ(0, eq.SetCommWait(1));
  EXPECT_EQ(0, eq.SetCommOverlap(0));
  // The whole list is compared in order, so an extra, missing or reordered command fails too. On
  // and off settings go out as words, the overlap as a number.
  EXPECT_EQ((std::vector<std::string>{":COMM:HEAD ON", ":COMM:VERB OFF", ":COMM:OVER 96", ":STAT:FILT1 BOTH",
                                      ":STAT:FILT16 NEV", "*CLS", "*RST", ":COMM:WAIT 1", ":COMM:OVER 0"}),
            inst.Commands());
  inst.Reply(":STAT:ERR?", "0,\"No error\"");
  inst.Reply(":STAT:EESR?", "5");
  QString error;
  EXPECT_EQ(0, eq.QueryStatusError(error));
  EXPECT_EQ(QStringLiteral("0,\"No error\""), error);
  // elapsed starts far above any real duration, so the check below also proves that it was
  // written.
  fw::DWORD eesr = 0, elapsed = 99999;
  EXPECT_EQ(0, eq.QuerStatusEESR(&eesr, &elapsed, true));
  EXPECT_EQ(5u, eesr);
  EXPECT_LT(elapsed, 99999u);

  // A closed device: the settings throw, the status commands answer 1.
  CEquipment closed;
  // An object that was never attached reports failure in two ways: the communication settings
  // throw CQxException, while the status commands return 1 and log. A caller has to handle both.
  int value = 0;
  EXPECT_THROW(closed.QueryCommHeader(&value), CQxException);
  EXPECT_THROW(closed.SetCommOverlap(96), CQxException);
  EXPECT_EQ(1, closed.QueryStatusError(error));
  EXPECT_EQ(1, closed.SetStatusClear());
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("*CLS Error")));
}

TEST(CommonCommands, FailedResetTellsTheMainWindowEvenAfterAReport) {
  insttest::AppStateGuard guard;
  insttest::MainWindowRecorder window;
  // Marks a failure as already reported, to show that a failed reset still posts its message with
  // this flag set.
  AppState::Get().CommFailureReported = true;
  CEquipment closed;
  EXPECT_EQ(1, closed.SetInitialize());
  const auto messages = window.Drain();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(fw::WM_EQUIPMENT_EXCEPTION, messages[0].message);
  EXPECT_EQ(0u, messages[0].wParam);
}

TEST(CommonCommands, WaitMeasureReturnsWithTheUpdateBit) {
  insttest::AppStateGuard guard;
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7303E"), QStringLiteral("/UPDATE:200")});
  ASSERT_TRUE(sim.ready());
  UpdatingModel eq;
  ASSERT_EQ(0, eq.EqConnect(insttest::SimulatorRecord(sim.simPort(), 14), false));
  // Polling every 50 ms with a 5000 ms limit, an elapsed time under 1000 ms shows that the update
  // bit ended the wait, not the time-out. Both ways of waiting must manage this.
  AppState::Get().MeasureUpdateInterval = 50;
  for (bool endEnable : {true, false}) {
    eq.endEnable = endEnable;
    fw::DWORD eesr = 0, elapsed = 0;
    EXPECT_EQ(0, eq.WaitMeasure(&eesr, nullptr, &elapsed, 5000));
    // Just bit 0 is compared, as the simulator may have other status bits set in the same reply.
    EXPECT_EQ(1u, eesr & 1) << endEnable;
    EXPECT_LT(elapsed, 1000u);
  }
}

TEST(CommonCommands, WaitMeasurePollsAtTheUpdateIntervalAtMostEverySecond) {
  insttest::AppStateGuard guard;
  testlog::Start();
  ScriptedInstrument inst;
  inst.Reply(":STAT:EESR?", "0");
  UpdatingModel eq;
  ASSERT_TRUE(inst.Attach(eq));
  // Longer than both the one-second cap and the 1500 ms time-out: without the cap there would be
  // no second poll at 1000 ms.
  AppState::Get().MeasureUpdateInterval = 5000;
  // 7 has bit 0 set, so the check after the call proves that the reply replaced the old value.
  fw::DWORD eesr = 7, elapsed = 0;
  // A time-out also returns 0, so callers must look at bit 0 of eesr to learn whether an update
  // came.
  EXPECT_EQ(0, eq.WaitMeasure(&eesr, nullptr, &elapsed, 1500));
  EXPECT_EQ(0u, eesr & 1);
  // Polls at 0, 1000 and 2000 ms; the last one is past the time-out.
  EXPECT_EQ(3, inst.Count(":STAT:EESR?"));
  // The last poll is due at 2000 ms. The lower bound allows 100 ms of timer slack, and the upper
  // one stays below 3000 ms, where a fourth poll would fall.
  EXPECT_GE(elapsed, 1900u);
  EXPECT_LT(elapsed, 2900u);
  EXPECT_EQ(1, testlog::Count(QStringLiteral("Query EESR Timeout")));
  EXPECT_EQ(0, inst.Count(":COMM:WAIT 1"));
}

TEST(CommonCommands, WaitMeasureWithoutEndDetectionWaitsOnTheInstrument) {
  insttest::AppStateGuard guard;
  testlog::Start();
  ScriptedInstrument inst;
  int polls = 0;
  // The first two polls answer 0 and the third answers 1, so the wait has to go round three times.
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == ":STAT:EESR?") return ++polls < 3 ? "0" : "1";
    return std::nullopt;
  });
  UpdatingModel eq;
  eq.endEnable = false;
  ASSERT_TRUE(inst.Attach(eq));
  fw::DWORD eesr = 0, elapsed = 0;
  EXPECT_EQ(0, eq.WaitMeasure(&eesr, nullptr, &elapsed, 1));  // the time-out plays no part here
  EXPECT_EQ(1u, eesr);
  // Each poll is preceded by its own wait command, which paces the loop in place of the update
  // interval.
  EXPECT_EQ((std::vector<std::string>{":COMM:WAIT 1", ":STAT:EESR?", ":COMM:WAIT 1", ":STAT:EESR?", ":COMM:WAIT 1",
                                      ":STAT:EESR?"}),
            inst.Commands());
  EXPECT_EQ(0, testlog::Count(QStringLiteral("Timeout")));
}

TEST(CommonCommands, WaitMeasurePastItsTimeOutUntilStoppedWhenTheModelAsks) {
  insttest::AppStateGuard guard;
  testlog::Start();
  ScriptedInstrument inst;
  inst.Reply(":STAT:EESR?", "0");
  UpdatingModel eq;
  eq.endFlag = true;
  ASSERT_TRUE(inst.Attach(eq));
  AppState::Get().MeasureUpdateInterval = 20;
  // Stopped once it has polled for well past its 100 ms time-out (polls are
  // at least 20 ms apart).
  constexpr int kPolls = 10;
  // Both flags are shared between the test thread and the stopper, hence atomic. stop ends
  // WaitMeasure; done releases the stopper if WaitMeasure returns by itself.
  std::atomic<bool> stop{false}, done{false};
  std::thread stopper([&] {
    // stop is set whether the condition is met or the 30 s run out, so the wait below cannot keep
    // the test running for ever.
    testwait::Until([&] { return done || inst.Count(":STAT:EESR?") >= kPolls; }, seconds(30));
    stop = true;
  });
  fw::DWORD eesr = 0, elapsed = 0;
  EXPECT_EQ(0, eq.WaitMeasure(&eesr, &stop, &elapsed, 100));
  // Must come before the join, otherwise the stopper could sit out its 30 s when too few polls
  // were made.
  done = true;
  stopper.join();
  // At least, not exactly: more polls may slip in before stop is seen. Ten polls have nine gaps of
  // 20 ms or more, 180 ms in all, which is past the 100 ms time-out.
  EXPECT_GE(inst.Count(":STAT:EESR?"), kPolls);
  EXPECT_GE(elapsed, 100u);
  // Passing the time-out is logged once, not again at each later poll.
  EXPECT_EQ(1, testlog::Count(QStringLiteral("Continue...")));
  EXPECT_EQ(0, testlog::Count(QStringLiteral("Query EESR Timeout")));
}

TEST(CommonCommands, WaitMeasureReportsACommunicationFailure) {
  CEquipment closed;  // no device: the status query fails
  fw::DWORD eesr = 0, elapsed = 0;
  // Here the failure comes back as the return value 1 and nothing is thrown, unlike the settings
  // queries on a closed device.
  EXPECT_EQ(1, closed.WaitMeasure(&eesr, nullptr, &elapsed, 1000));
}

}  // namespace

}  // namespace common_commands_test
