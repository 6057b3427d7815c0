// The command primitives against an instrument of the test's own: retries,
// reports to the main window, time-outs and dropped links, block reads in
// both byte orders.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "InstrumentTestSupport.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/ReplyWait.h"
#include "framework/Messages.h"
#include "instrument/CommLock.h"
#include "support/SimProcess.h"
#include "support/WaitUntil.h"

namespace primitives_test {

namespace {

using namespace std::chrono;
using insttest::MainWindowRecorder;
using insttest::Message;
using insttest::ScriptedInstrument;

class LittleEndianModel : public CEquipment {
 public:
  bool IsLittleEndianEnable() override { return true; }
};

const QString kIdentification = QStringLiteral("MAKER,QX7303E,S1,F2.41");

// Bytes 0, 1, 2, ... 255, 0, 1, ...: the data of the test's blocks.
std::string Counting(int n) {
  std::string data(static_cast<std::size_t>(n), '\0');
  for (int i = 0; i < n; ++i) data[static_cast<std::size_t>(i)] = static_cast<char>(i % 256);
  return data;
}

// An open instrument whose replies are waited for 100 ms at a time.
class Primitives : public ::testing::Test {
 protected:
  void SetUp() override {
    inst_.Reply("*IDN?", kIdentification.toStdString());
    inst_.Reply("*OPT?", "G6,DT");
    ASSERT_TRUE(inst_.Attach(eq_, 1));
  }

  insttest::AppStateGuard guard_;
  ScriptedInstrument inst_;
  CEquipment eq_;
};

TEST_F(Primitives, ReceiveRetriesTwentyFiveOrOneTimesAndReportsTheAttempts) {
  MainWindowRecorder window;
  struct Case {
    bool waitMeasure;
    bool retry;
    int attempts;
    bool posted;
    fw::WPARAM wParam;
  };
  const Case cases[] = {{false, true, 20, true, 0}, {true, true, 5, true, 3}, {false, false, 1, false, 0}};
  for (const Case& c : cases) {
    AppState::Get().CommFailureReported = false;
    window.Clear();
    eq_.InWaitMeasure = c.waitMeasure;
    inst_.NoReplyTo(1);
    const int before = inst_.Count("*IDN?");
    QString reply;
    {
      std::optional<CommRetryPause> once;
      if (!c.retry) once.emplace();
      EXPECT_EQ(1, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
    }
    eq_.InWaitMeasure = false;
    EXPECT_EQ(before + 1, inst_.Count("*IDN?")) << "the command is sent once; only the reply is waited for again";
    EXPECT_EQ(1, eq_.LastLibraryError & 1);
    const auto messages = window.Drain();
    if (c.posted) {
      ASSERT_EQ(1u, messages.size()) << c.attempts;
      EXPECT_EQ(fw::WM_COMM_RETRY, messages[0].message);
      EXPECT_EQ(c.wParam, messages[0].wParam);
      EXPECT_EQ(c.attempts, messages[0].lParam);
    } else {
      EXPECT_TRUE(messages.empty());
    }
    // The link is in step again for the next command.
    EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
    EXPECT_EQ(kIdentification, reply);
  }
}

// A reply lost while the thread connects is counted and left to the
// connect (its row tells it): no communication failure besides. Outside a
// connect the same loss is counted and reported; a good exchange counts
// nothing.
TEST_F(Primitives, ALostReplyIsCountedAndWhileConnectingReportedByTheConnectAlone) {
  MainWindowRecorder window;
  const unsigned before = CEquipment::ThreadTransferFailures();
  QString reply;
  for (const bool connecting : {true, false}) {
    SCOPED_TRACE(connecting ? "connecting" : "not connecting");
    AppState::Get().CommFailureReported = false;
    window.Clear();
    inst_.NoReplyTo(1);
    {
      std::optional<ConnectingScope> scope;
      if (connecting) scope.emplace();
      EXPECT_EQ(1, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
    }
    EXPECT_EQ(window.Drain().size(), connecting ? 0u : 1u);
  }
  EXPECT_EQ(before + 2, CEquipment::ThreadTransferFailures());
  EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
  EXPECT_EQ(before + 2, CEquipment::ThreadTransferFailures());
}

TEST_F(Primitives, ADroppedLinkIsReportedOncePerBurstAndNothingHangs) {
  MainWindowRecorder window;
  AppState::Get().MeasureState = 1;
  inst_.DropLink(1);
  const auto t0 = steady_clock::now();
  QString reply;
  EXPECT_EQ(1, eq_.Query(eq_.DeviceId, QStringLiteral(":NUM:VAL?"), reply));
  EXPECT_EQ(1, eq_.Set(eq_.DeviceId, QStringLiteral(":INP:MODE RMS")));
  EXPECT_EQ(1, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
  EXPECT_LT(steady_clock::now() - t0, seconds(2));
  EXPECT_EQ(0, eq_.LastLibraryError & 1);
  auto messages = window.Drain();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(fw::WM_COMM_RETRY, messages[0].message);
  EXPECT_EQ(0u, messages[0].wParam);
  EXPECT_EQ(1, messages[0].lParam);  // not retried: the link is gone
  EXPECT_TRUE(AppState::Get().CommFailureReported);

  // Once the main window has dealt with it, the next failure is reported.
  window.Clear();
  AppState::Get().CommFailureReported = false;
  EXPECT_EQ(1, eq_.Set(eq_.DeviceId, QStringLiteral(":INP:MODE RMS")));
  EXPECT_EQ(1, eq_.Set(eq_.DeviceId, QStringLiteral(":INP:MODE RMS")));
  messages = window.Drain();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(fw::WM_EQUIPMENT_EXCEPTION, messages[0].message);
  EXPECT_EQ(0u, messages[0].wParam);

  // Inside the measurement wait every failure is reported.
  window.Clear();
  eq_.InWaitMeasure = true;
  EXPECT_EQ(1, eq_.Set(eq_.DeviceId, QStringLiteral(":INP:MODE RMS")));
  EXPECT_EQ(1, eq_.Set(eq_.DeviceId, QStringLiteral(":INP:MODE RMS")));
  eq_.InWaitMeasure = false;
  messages = window.Drain();
  ASSERT_EQ(2u, messages.size());
  for (const Message& m : messages) {
    EXPECT_EQ(fw::WM_EQUIPMENT_EXCEPTION, m.message);
    EXPECT_EQ(3u, m.wParam);
  }
}

TEST_F(Primitives, WithoutAMainWindowNothingIsPosted) {
  AppState::Get().MeasureState = 1;
  inst_.DropLink(1);
  QString reply;
  EXPECT_EQ(1, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
  EXPECT_FALSE(AppState::Get().CommFailureReported);
}

TEST_F(Primitives, ASlowReplyIsTimedAndAMissingOneTimesOut) {
  inst_.DelayReply(150);
  BlkSetTimeout(eq_.DeviceId, 5);
  QString reply;
  fw::DWORD elapsed = 0;
  EXPECT_EQ(0, eq_.QueryEx(eq_.DeviceId, QStringLiteral("*IDN?"), reply, &elapsed));
  EXPECT_GE(elapsed, 140u);
  EXPECT_LT(elapsed, 2000u);
  BlkSetTimeout(eq_.DeviceId, 1);
  inst_.NoReplyTo(1);
  CommRetryPause once;
  const auto t0 = steady_clock::now();
  EXPECT_EQ(1, eq_.QueryEx(eq_.DeviceId, QStringLiteral("*IDN?"), reply, &elapsed));
  EXPECT_LT(steady_clock::now() - t0, milliseconds(1000));
  EXPECT_EQ(1, eq_.LastLibraryError & 1);
}

// A watch of the test's own: it records what it hears and, when asked to,
// gives the waits up at the first late reply.
class RecordingWatch : public ReplyWaitWatch {
 public:
  void ReplyLate(int attempt, int limit) override {
    late.emplace_back(attempt, limit);
    ++lateCount;
    if (cancelWhenLate) cancelled = true;
  }
  void ReplyWaitEnded() override { ++ended; }
  bool Cancelled() const override { return cancelled.load(); }
  std::vector<std::pair<int, int>> late;
  // What another thread may look at while the wait goes on.
  std::atomic<int> lateCount{0};
  int ended = 0;
  bool cancelWhenLate = false;
  std::atomic<bool> cancelled{false};
};

// A reply that never comes, awaited under a watch that cancels: the text
// and the block reads end within a slice of the cancel instead of twenty
// whole time-outs, nothing more goes out on the thread, no communication
// failure is reported, and the device keeps its time-out.
TEST_F(Primitives, AWatchedWaitForALostReplyEndsAtTheCancelAndSendsNothingMore) {
  MainWindowRecorder window;
  inst_.ReplyBlock(":NUM:VAL?", Counting(16));
  std::vector<float> words(4);
  QString reply;
  const std::vector<std::pair<const char*, std::function<int()>>> reads = {
      {"Query", [&] { return eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply); }},
      {"GetBin", [&] { return eq_.GetBin(QStringLiteral(":NUM:VAL?"), words, 16); }},
  };
  for (const auto& [name, read] : reads) {
    BlkSetTimeout(eq_.DeviceId, 300);  // 30 s a wait: ten minutes for the twenty of them
    RecordingWatch watch;
    watch.cancelWhenLate = true;
    inst_.DelayReply(600000);
    const auto t0 = steady_clock::now();
    {
      ReplyWaitWatchScope scope(&watch);
      EXPECT_EQ(1, read()) << name;
      const std::size_t sent = inst_.Commands().size();
      EXPECT_EQ(1, eq_.Query(eq_.DeviceId, QStringLiteral("*OPT?"), reply)) << name;
      EXPECT_EQ(1, eq_.Set(eq_.DeviceId, QStringLiteral(":INP:MODE RMS"))) << name;
      EXPECT_EQ(sent, inst_.Commands().size()) << name << ": nothing goes out after the cancel";
    }
    EXPECT_LT(steady_clock::now() - t0, seconds(20)) << name;
    ASSERT_EQ(1u, watch.late.size()) << name;
    EXPECT_EQ(1, watch.late[0].first) << name;
    EXPECT_EQ(20, watch.late[0].second) << name;
    EXPECT_EQ(1, watch.ended) << name;
    EXPECT_TRUE(window.Drain().empty()) << name << ": a cancel is no communication failure";
    int units = 0;
    ASSERT_EQ(0, BlkGetTimeout(eq_.DeviceId, &units));
    EXPECT_EQ(300, units) << name;
    // Without the watch the next command first waits out the reply still
    // owed (it never comes here: after its attempts it is taken as lost),
    // then the link serves it.
    BlkSetTimeout(eq_.DeviceId, 1);
    EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply)) << name;
    BlkSetTimeout(eq_.DeviceId, 300);
    EXPECT_EQ(kIdentification, reply) << name;
  }
}

// A late reply that comes within the time-out is read whole across the
// slices; the watch hears that it was late and that the wait is over.
TEST_F(Primitives, AWatchedWaitReadsALateReplyAndTellsTheWatch) {
  BlkSetTimeout(eq_.DeviceId, 150);
  RecordingWatch watch;
  inst_.DelayReply(kReplyLateMs + 1000);
  QString reply;
  {
    ReplyWaitWatchScope scope(&watch);
    EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
  }
  EXPECT_EQ(kIdentification, reply);
  ASSERT_EQ(1u, watch.late.size());
  EXPECT_EQ(1, watch.late[0].first);
  EXPECT_EQ(1, watch.ended);
  int units = 0;
  ASSERT_EQ(0, BlkGetTimeout(eq_.DeviceId, &units));
  EXPECT_EQ(150, units);
}

// A watched thread whose command waits for the line (another thread's
// exchange holds it, waiting for a reply of its own): the watch hears of the
// wait once it is late; a cancel ends it without anything sent or reported,
// and a line that comes free in time carries the command.
TEST_F(Primitives, AWatchedCommandWaitingForTheLineTellsTheWatchAndItsCancelSendsNothing) {
  MainWindowRecorder window;
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "freed");
    std::atomic<bool> holding{false}, release{false};
    std::thread other([&] {
      AppState::Get().CommLock().Lock();
      holding = true;
      const auto until = steady_clock::now() + seconds(60);
      while (!release && steady_clock::now() < until) std::this_thread::sleep_for(milliseconds(5));
      AppState::Get().CommLock().Unlock();
    });
    while (!holding) std::this_thread::yield();
    RecordingWatch watch;
    watch.cancelWhenLate = cancel;
    const int sent = inst_.Count("*IDN?");
    QString reply;
    int result = -1;
    {
      ReplyWaitWatchScope scope(&watch);
      std::thread freer;
      if (!cancel)
        freer = std::thread([&] {
          while (watch.lateCount == 0 && !release) std::this_thread::sleep_for(milliseconds(5));
          release = true;
        });
      result = eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply);
      if (freer.joinable()) freer.join();
    }
    release = true;
    other.join();
    ASSERT_EQ(1u, watch.late.size()) << "the wait for the line was not told";
    EXPECT_EQ(1, watch.ended);
    if (cancel) {
      EXPECT_EQ(1, result);
      EXPECT_EQ(sent, inst_.Count("*IDN?")) << "a command went out after the cancel";
      EXPECT_TRUE(window.Drain().empty()) << "a cancel is no communication failure";
    } else {
      EXPECT_EQ(0, result);
      EXPECT_EQ(kIdentification, reply);
    }
  }
  // The line is free and whole afterwards.
  QString reply;
  EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
}

TEST_F(Primitives, BlocksAreReadInBothByteOrders) {
  testlog::Start();
  inst_.ReplyBlock(":NUM:VAL?", Counting(4096));
  std::vector<float> words(1024);
  ASSERT_EQ(0, eq_.GetBin(QStringLiteral(":NUM:VAL?"), words, 4096));
  // Big-endian instrument: bytes 0 1 2 3 form the word 0x00010203.
  EXPECT_EQ(0x00010203u, std::bit_cast<std::uint32_t>(words[0]));
  EXPECT_EQ(0xFCFDFEFFu, std::bit_cast<std::uint32_t>(words[1023]));
  EXPECT_FALSE(testlog::Text().contains(QStringLiteral("buffer size over")));

  LittleEndianModel little;
  ASSERT_TRUE(inst_.Attach(little));
  std::vector<float> raw(1024);
  ASSERT_EQ(0, little.GetBin(QStringLiteral(":NUM:VAL?"), raw, 4096));
  EXPECT_EQ(0x03020100u, std::bit_cast<std::uint32_t>(raw[0]));
  EXPECT_EQ(0xFFFEFDFCu, std::bit_cast<std::uint32_t>(raw[1023]));
  // The data and their trailing byte did not fit: the vector grew for them.
  EXPECT_EQ(1025u, raw.size());
  EXPECT_EQ(1, testlog::Count(QStringLiteral("buffer size over")));
}

TEST_F(Primitives, StructuresComeWholeWithTheirLength) {
  inst_.ReplyBlock(":SYST:SET?", Counting(48640));
  inst_.ReplyBlock(":NUM:VAL?", Counting(10));
  int length = 0;
  auto setup = eq_.GetStructure(QStringLiteral(":SYST:SET?"), &length);
  ASSERT_TRUE(setup);
  EXPECT_EQ(48640, length);
  EXPECT_EQ(0, setup[0]);
  EXPECT_EQ(255, setup[255]);
  EXPECT_EQ(48639 % 256, setup[48639]);
  EXPECT_EQ('\n', setup[48640]);
  auto numeric = eq_.GetCommNumeric(QStringLiteral(":NUM:VAL?"), &length);
  ASSERT_TRUE(numeric);
  EXPECT_EQ(10, length);
}

TEST_F(Primitives, OversizedAndShortBlocksFailInsteadOfHanging) {
  testlog::Start();
  CommRetryPause once;
  std::vector<float> words(16);
  int length = 0;
  // Headers that claim more than the library takes, and a block whose data
  // stop after 10 of its 64 bytes ("#264" and 10 bytes).
  inst_.Reply(":HUGE?", "#9999999999");
  inst_.Reply(":OVER?", "#816777217");
  inst_.ReplyBlock(":NUM:VAL?", Counting(64));
  EXPECT_EQ(1, eq_.GetBin(QStringLiteral(":HUGE?"), words, 64));
  EXPECT_FALSE(eq_.GetStructure(QStringLiteral(":OVER?"), &length));
  inst_.CutReply(14);
  EXPECT_FALSE(eq_.GetCommNumeric(QStringLiteral(":NUM:VAL?"), &length));
  inst_.CutReply(14);
  EXPECT_EQ(1, eq_.GetBin(QStringLiteral(":NUM:VAL?"), words, 64));
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("GetStructure : BlkReceiveBlockHeader Error")));
  EXPECT_TRUE(log.contains(QStringLiteral("GetCommNumeric : BlkReceiveBlockData Error")));
  EXPECT_TRUE(log.contains(QStringLiteral("ReceiveBin : BlkReceiveBlockData Error")));
  // Afterwards the link is in step.
  QString reply;
  EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral("*IDN?"), reply));
  EXPECT_EQ(kIdentification, reply);
}

TEST_F(Primitives, SuppressedLoggingLastsUntilTheNextQuery) {
  testlog::Start();
  inst_.Reply(":HIDDEN:SET?", "1");
  inst_.Reply(":SHOWN?", "1");
  eq_.SuppressCommLog = true;
  EXPECT_EQ(0, eq_.Set(eq_.DeviceId, QStringLiteral(":HIDDEN:SET 1")));
  EXPECT_TRUE(eq_.SuppressCommLog);
  QString reply;
  EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral(":HIDDEN:SET?"), reply));
  EXPECT_FALSE(eq_.SuppressCommLog);
  EXPECT_EQ(0, eq_.Query(eq_.DeviceId, QStringLiteral(":SHOWN?"), reply));
  const QString log = testlog::Text();
  EXPECT_FALSE(log.contains(QStringLiteral(":HIDDEN:SET")));
  EXPECT_TRUE(log.contains(QStringLiteral(":SHOWN?")));
}

TEST_F(Primitives, IntegrationStartWaitsOnlyWhileMeasuring) {
  AppState::Get().IntegSleep = 1500;
  for (int state : {1, 0}) {
    AppState::Get().MeasureState = state;
    const auto t0 = steady_clock::now();
    EXPECT_EQ(0, eq_.Set(eq_.DeviceId, QStringLiteral(":integ:star")));
    const auto took = steady_clock::now() - t0;
    if (state == 1)
      EXPECT_GE(took, milliseconds(1490));
    else
      EXPECT_LT(took, milliseconds(1000));
  }
}

// Two threads on one link of a real instrument: a reply takes long enough
// on the wire for the other thread's command to come between a command and
// its reply, unless the primitives keep the pair together.
TEST(PrimitivesOnTheWire, CommandsOfSeveralThreadsNeverMix) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7303E")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  CEquipment eq;
  ASSERT_EQ(0, eq.EqConnect(insttest::SimulatorRecord(sim.simPort(), 14), false));
  BlkSetTimeout(eq.DeviceId, 50);
  std::atomic<int> wrong{0};
  auto worker = [&](const QString& command, const QString& expected) {
    for (int i = 0; i < 100; ++i) {
      QString reply;
      if (eq.Query(eq.DeviceId, command, reply) != 0 || reply != expected) ++wrong;
    }
  };
  std::thread a(worker, QStringLiteral("*IDN?"), QStringLiteral("PELMORA,QX7303E,Simulator,F2.41"));
  std::thread b(worker, QStringLiteral("*OPT?"), QStringLiteral("G6,DT,FQ,DA,MTR,AUX"));
  a.join();
  b.join();
  EXPECT_EQ(0, wrong.load());
}

// The operator gives up the wait for a reply the instrument sends later
// all the same: the next command waits for that reply and drops it, and is
// answered with its own reply, not the late one.
TEST(PrimitivesOnTheWire, AReplyComingAfterItsWaitWasGivenUpNeverAnswersTheNextCommand) {
  insttest::AppStateGuard guard;
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7303E")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  CEquipment eq;
  ASSERT_EQ(0, eq.EqConnect(insttest::SimulatorRecord(sim.simPort(), 14), false));
  BlkSetTimeout(eq.DeviceId, 50);
  ASSERT_EQ(0, eq.Set(eq.DeviceId, QStringLiteral(":SIM:FAUL DELAY,%1,\"*OPT?\"").arg(kReplyLateMs + 3000)));
  QString reply;
  {
    RecordingWatch watch;
    watch.cancelWhenLate = true;
    ReplyWaitWatchScope scope(&watch);
    EXPECT_EQ(1, eq.Query(eq.DeviceId, QStringLiteral("*OPT?"), reply));
    ASSERT_EQ(1u, watch.late.size());
  }
  EXPECT_EQ(0, eq.Query(eq.DeviceId, QStringLiteral("*IDN?"), reply));
  EXPECT_EQ(QStringLiteral("PELMORA,QX7303E,Simulator,F2.41"), reply);
  EXPECT_EQ(0, eq.Query(eq.DeviceId, QStringLiteral("*OPT?"), reply));
  EXPECT_EQ(QStringLiteral("G6,DT,FQ,DA,MTR,AUX"), reply);
}

// A step that takes single tries (the auto-range pass, a search, a
// reconnect) takes them for its own thread: while it holds its pause, a
// command of another thread whose reply comes late is waited for again and
// answered. The pausing thread's own late reply is given up after one wait.
TEST(PrimitivesOnTheWire, APauseOfRetriesHoldsForTheThreadThatTookItAlone) {
  insttest::AppStateGuard guard;
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7303E")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  CEquipment eq;
  ASSERT_EQ(0, eq.EqConnect(insttest::SimulatorRecord(sim.simPort(), 14), false));
  BlkSetTimeout(eq.DeviceId, 3);  // one wait: 300 ms
  const QString lateOption = QStringLiteral(":SIM:FAUL DELAY,1500,\"*OPT?\"");
  const QString options = QStringLiteral("G6,DT,FQ,DA,MTR,AUX");

  std::mutex mutex;
  std::condition_variable changed;
  bool paused = false;
  bool asked = false;
  int pauserResult = -1;
  QString pauserReply;
  std::thread pauser([&] {
    CommRetryPause single;
    std::unique_lock lock(mutex);
    paused = true;
    changed.notify_all();
    changed.wait_for(lock, seconds(60), [&] { return asked; });
    lock.unlock();
    pauserResult = eq.Query(eq.DeviceId, QStringLiteral("*OPT?"), pauserReply);
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, seconds(30), [&] { return paused; }));
  }
  ASSERT_EQ(0, eq.Set(eq.DeviceId, lateOption));
  QString reply;
  const int result = eq.Query(eq.DeviceId, QStringLiteral("*OPT?"), reply);
  ASSERT_EQ(0, eq.Set(eq.DeviceId, lateOption));  // now for the pausing thread's own command
  {
    std::lock_guard lock(mutex);
    asked = true;
  }
  changed.notify_all();
  pauser.join();
  EXPECT_EQ(0, result) << "another thread's pause took this thread's retries";
  EXPECT_EQ(options, reply);
  EXPECT_EQ(1, pauserResult) << "the pausing thread waited again";
  EXPECT_EQ(0, eq.Query(eq.DeviceId, QStringLiteral("*OPT?"), reply));
  EXPECT_EQ(options, reply);
}

}  // namespace

namespace {

TEST(BlockWords, BigEndianWordsBecomeFloatsAndTheVectorIsNeverOverrun) {
  ScriptedInstrument inst;
  inst.Reply(":NUM:VAL?", std::string("#18\x3F\x80\x00\x00\x40\x00\x00\x00", 11));
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  std::vector<float> words(2);
  ASSERT_EQ(0, eq.GetBin(QStringLiteral(":NUM:VAL?"), words, 8));
  EXPECT_EQ(1.0f, words[0]);
  EXPECT_EQ(2.0f, words[1]);
  // A capacity larger than the vector is held to the vector's own size.
  std::vector<float> one(1, 9.0f);
  ASSERT_EQ(0, eq.GetBin(QStringLiteral(":NUM:VAL?"), one, 4096));
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(1.0f, one[0]);
}

TEST(BlockWords, ALengthBelowOneIsAnError) {
  testlog::Start();
  ScriptedInstrument inst;
  inst.Reply(":NUM:VAL?", "#10");
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  CommRetryPause once;
  std::vector<float> words(4);
  EXPECT_EQ(1, eq.GetBin(QStringLiteral(":NUM:VAL?"), words, 16));
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("ReceiveBin : BlkReceiveBlockHeader Length Error")));
}

TEST(BlockWords, ALinkDroppedInsideABlockIsNotTriedAgain) {
  testlog::Start();
  // The instrument sends half of an announced block and closes the link.
  ScriptedInstrument inst;
  inst.ReplyBlock(":NUM:VAL?", std::string("\x3F\x80\x00\x00\x40\x00\x00\x00", 8));
  inst.CutReply(6, true);
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  ASSERT_TRUE(AppState::CommRetryEnabled());
  std::vector<float> words(2);
  EXPECT_EQ(1, eq.GetBin(QStringLiteral(":NUM:VAL?"), words, 8));
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("ReceiveBin : BlkReceiveBlockData Error")));
  EXPECT_FALSE(log.contains(QStringLiteral("ReceiveBin-BlkReceiveBlockData Retry")));
}

TEST(BlockWords, CommandsThatAreNotOneLineAreRefused) {
  ScriptedInstrument inst;
  CEquipment eq;
  ASSERT_TRUE(inst.Attach(eq));
  EXPECT_EQ(1, eq.Set(eq.DeviceId, QStringLiteral(":A 1\n:B 2")));
  EXPECT_EQ(1, eq.Set(eq.DeviceId, QString(8192, QLatin1Char('x'))));
  EXPECT_EQ(0, eq.Set(eq.DeviceId, QString(8191, QLatin1Char('x'))));
  ASSERT_EQ(1u, inst.Commands().size());
  EXPECT_EQ(8191u, inst.Commands()[0].size());
}

// A window reader asked at every redraw (CommLockedAnswer): while the lock
// is free it reads afresh; while another thread holds it the reader does
// not wait and the last answer stands; a model it has no answer of yet is
// waited for, and then read after what the holder wrote under the lock.
TEST(CommLockedAnswer, TheLastAnswerStandsWithoutAWaitWhileAnotherThreadHoldsTheLock) {
  CommLockedAnswer<int> answer;
  int first = 0, second = 0;  // two models, by their addresses
  int state = 1;              // written under CommLock
  const auto read = [&] { return state; };
  EXPECT_EQ(1, answer.Take(&first, read));
  state = 2;
  EXPECT_EQ(2, answer.Take(&first, read));

  std::atomic<bool> holding{false}, release{false};
  std::thread other([&] {
    AppState::Get().CommLock().Lock();
    holding = true;
    testwait::Until([&] { return release.load(); }, seconds(60));
    state = 3;
    AppState::Get().CommLock().Unlock();
  });
  ASSERT_TRUE(testwait::Until([&] { return holding.load(); }));
  bool asked = false;
  EXPECT_EQ(2, answer.Take(&first, [&] {
    asked = true;
    return state;
  }));
  EXPECT_FALSE(asked);

  const pid_t self = testwait::ThreadId();
  std::thread freer([&] {
    testwait::Until([&] { return testwait::Asleep(self); }, seconds(60));
    release = true;
  });
  EXPECT_EQ(3, answer.Take(&second, read));
  release = true;
  freer.join();
  other.join();
  EXPECT_EQ(3, answer.Take(&second, read));
}

// The measurement state of the window for one test: 1 (a continuous
// measurement) while it lives.
struct Measuring {
  Measuring() { AppState::Get().MeasureState = 1; }
  ~Measuring() { AppState::Get().MeasureState = 0; }
};

// Another thread holds CommLock until released (at most a minute).
struct OtherThreadHolds {
  OtherThreadHolds() {
    thread = std::thread([this] {
      AppState::Get().CommLock().Lock();
      holding = true;
      testwait::Until([&] { return release.load(); }, seconds(60));
      holding = false;
      AppState::Get().CommLock().Unlock();
    });
    EXPECT_TRUE(testwait::Until([&] { return holding.load(); }));
  }
  ~OtherThreadHolds() { Release(); }
  void Release() {
    release = true;
    if (thread.joinable()) thread.join();
  }
  std::atomic<bool> holding{false}, release{false};
  std::thread thread;
};

// The window's thread (the test's, which runs the application) must not
// wait for CommLock to read settings while a measurement runs: such a read
// (WithCommLock) is reported, on no other road: not the exchanges of an
// operator's command, not the reads that never wait, not outside a
// measurement, not on another thread.
TEST(CommLockWaits, OnlyAWaitingReadOfTheWindowsThreadWhileMeasuringIsReported) {
  int reported = 0;
  SetWindowCommLockWaitReport([&] { ++reported; });
  CommLockedAnswer<int> answer;
  const int model = 0;
  const std::vector<std::pair<const char*, std::function<bool()>>> forms = {
      {"WithCommLock", [] { return WithCommLock([] {}); }},
      {"UnderCommLock", [] { return UnderCommLock([] {}); }},
      {"TryWithCommLock", [] { return TryWithCommLock([] {}); }},
      {"WindowReadWithCommLock", [] { return WindowReadWithCommLock([] {}); }},
      {"CommLockedAnswer", [&] { return answer.Take(&model, [] { return 7; }) == 7; }},
  };
  struct Case {
    bool measuring, windowThread;
    const char* reportedForm;  // the one form reported, or none
  };
  const Case cases[] = {{true, true, "WithCommLock"}, {false, true, nullptr}, {true, false, nullptr}};
  for (const Case& c : cases) {
    std::optional<Measuring> measuring;
    if (c.measuring) measuring.emplace();
    for (const auto& [name, form] : forms) {
      reported = 0;
      bool ran = false;
      if (c.windowThread) {
        ran = form();
      } else {
        std::thread([&, f = form] { ran = f(); }).join();
      }
      EXPECT_TRUE(ran) << name << ": the lock was free";
      const bool want = c.reportedForm != nullptr && std::string(c.reportedForm) == name;
      EXPECT_EQ(want ? 1 : 0, reported) << name << " measuring=" << c.measuring << " window=" << c.windowThread;
    }
  }
  SetWindowCommLockWaitReport(nullptr);
}

// While measuring, the window's reads return at once while another thread
// holds the lock: a WindowReadWithCommLock is not run, and a model's first
// CommLockedAnswer is the empty answer until the lock is free.
TEST(CommLockWaits, WhileMeasuringTheWindowsReadsDoNotWaitForTheLock) {
  const Measuring measuring;
  CommLockedAnswer<int> answer;
  const int model = 0;
  int state = 5;
  {
    OtherThreadHolds other;
    bool ran = false;
    EXPECT_FALSE(WindowReadWithCommLock([&] { ran = true; }));
    EXPECT_EQ(0, answer.Take(&model, [&] { return state; }));
    EXPECT_TRUE(other.holding) << "both returned while the lock was held";
    EXPECT_FALSE(ran);
  }
  EXPECT_EQ(5, answer.Take(&model, [&] { return state; }));
  EXPECT_TRUE(WindowReadWithCommLock([] {}));
}

}  // namespace

}  // namespace primitives_test
