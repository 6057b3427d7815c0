// The processor check: the start-up check of the processor count, the
// reading of the kernel's processor statistics, and the load thread's
// decisions on scripted readings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "measurement/CCPUCheckThread.h"
#include "support/FakeApp.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

void WriteSettings(const QByteArray& lines) {
  const QString settings = QDir(testenv::root()).filePath(QStringLiteral("app.ini"));
  AppState::Get().SetSettingsFilePath(settings);
  QFile f(settings);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[SYSTEM]\r\n" + lines);
}

QString Fixture(const char* name) {
  return QDir(testenv::fixturesDir()).filePath(QStringLiteral("procstat/") + QLatin1String(name));
}

// Readings handed out one by one as the test gives them: each load moves
// the processor's time on by 100 ticks; Same() gives the last reading again.
// Read counts its calls, so the test knows when the thread has dealt with
// a reading and asks for the next.
class ScriptedTicks : public CpuTickSource {
 public:
  void Load(double percent) {
    std::lock_guard lock(mutex_);
    last_.total += 100;
    last_.idle += static_cast<std::uint64_t>(100 - percent);
    queue_.push_back(last_);
    wake_.notify_all();
  }
  void Same() {
    std::lock_guard lock(mutex_);
    queue_.push_back(last_);
    wake_.notify_all();
  }
  // Every later read fails.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    wake_.notify_all();
  }
  int Reads() {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  // Readings handed out and not yet taken.
  std::size_t Pending() {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }
  CpuTicks Read() override {
    std::unique_lock lock(mutex_);
    ++reads_;
    wake_.wait_for(lock, std::chrono::seconds(20), [this] { return closed_ || !queue_.empty(); });
    if (closed_ || queue_.empty()) throw CQxException(QStringLiteral("no reading"));
    const CpuTicks t = queue_.front();
    queue_.pop_front();
    return t;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<CpuTicks> queue_;
  CpuTicks last_{1000, 2000};
  int reads_ = 0;
  bool closed_ = false;
};

class CpuLoadThread : public testing::Test {
 protected:
  void SetUp() override { testlog::Start(); }
  void TearDown() override {
    Finish();
    FinishAppLog();
  }
  void Finish() {
    if (source) source->Close();
    if (thread) {
      thread->RequestStop();
      EXPECT_TRUE(thread->WaitForEnd(10000));
    }
    thread.reset();
    source = nullptr;
  }
  void Run(const QByteArray& settings) {
    WriteSettings(settings);
    auto owned = std::make_unique<ScriptedTicks>();
    source = owned.get();
    thread = std::make_unique<CCPUCheckThread>(std::move(owned));
    app.CpuLoadAccepted = false;
    ASSERT_TRUE(thread->Start());
    EXPECT_TRUE(app.CpuLoadAccepted.load()) << "a new thread starts from an accepted load";
    thread->StartSampling();
    // The thread waits for its first reading.
    ASSERT_TRUE(testwait::Until([&] { return source->Reads() == 1; }));
  }
  // Hands out one reading and waits until the thread asks for the next.
  void Feed(double load) {
    const int before = source->Reads();
    std::isnan(load) ? source->Same() : source->Load(load);
    ASSERT_TRUE(testwait::Until([&] { return source->Reads() > before; }));
  }

  FakeApp app;
  ScriptedTicks* source = nullptr;
  std::unique_ptr<CCPUCheckThread> thread;
};

constexpr double kSame = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(CPUCheck, TheCheckPassesOnlyWithMoreProcessorsThanTheSettingAsksFor) {
  const QString logFolder = testenv::makeDir(QStringLiteral("log")) + QLatin1Char('/');
  InitAppLog(0, logFolder);
  FakeApp app;
  struct Case {
    const char* setting;  // [SYSTEM] line, empty: no key (1)
    int processors;
    bool enabled;
  };
  for (const Case& c : {Case{"", 2, true}, Case{"", 1, false}, Case{"CpuMinCore=4", 4, false},
                        Case{"CpuMinCore=4", 5, true}, Case{"CpuMinCore=0", 1, true}}) {
    WriteSettings(QByteArray(c.setting) + "\r\n");
    app.CpuCheckEnabled = !c.enabled;
    EXPECT_TRUE(CCPUCheckThread::CheckCPUSpec(c.processors));
    EXPECT_EQ(app.CpuCheckEnabled.load(), c.enabled) << c.setting << " " << c.processors;
  }
  FinishAppLog();
  QString log;
  for (const QString& name : QDir(logFolder).entryList({QStringLiteral("*.log")})) {
    QFile file(QDir(logFolder).filePath(name));
    file.open(QIODevice::ReadOnly);
    log += QString::fromUtf8(file.readAll());
  }
  EXPECT_TRUE(log.contains(QStringLiteral("[CCPUCheckThread::CheckCPUSpec]\t(Information)\tCheck\ttrue(Core = 2)")));
  EXPECT_TRUE(log.contains(QStringLiteral("\tCheck\tfalse(Core = 1)")));
}

// Only the aggregate line counts: idle and iowait are idle, the guest times
// (already in user and nice) are not counted twice.
TEST(CPUCheck, TheStatisticsFileGivesTheAggregateLinesTicks) {
  struct Case {
    const char* file;
    bool ok;
    CpuTicks ticks;
  };
  for (const Case& c : {Case{"recent.stat", true, {16770, 22785}}, Case{"four-counts.stat", true, {850, 1000}},
                        Case{"no-aggregate.stat", false, {}}, Case{"garbage.stat", false, {}},
                        Case{"three-counts.stat", false, {}}, Case{"missing.stat", false, {}}}) {
    ProcStatTickSource source(Fixture(c.file));
    if (!c.ok) {
      EXPECT_THROW(source.Read(), CQxException) << c.file;
      continue;
    }
    EXPECT_EQ(source.Read(), c.ticks) << c.file;
  }
  CpuTicks before, after;
  ASSERT_NO_THROW(before = ProcStatTickSource(Fixture("recent.stat")).Read());
  ASSERT_NO_THROW(after = ProcStatTickSource(Fixture("recent-later.stat")).Read());
  double load = 0;
  ASSERT_TRUE(CpuLoadBetween(before, after, load));
  EXPECT_NEAR(load, 100.0 * (1.0 - 280.0 / 580.0), 1e-9);
  // A machine with many processors and interrupts writes far more than
  // the aggregate line; the line comes first and is read from the start of
  // a long file the same, again on the next reading.
  const QString big = QDir(testenv::root()).filePath(QStringLiteral("big.stat"));
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = "cpu  100 0 50 800 50 0 0 0 0 0\n";
    for (int i = 0; i < 256; ++i) text += "cpu" + QByteArray::number(i) + " 1 0 1 3 0 0 0 0 0 0\n";
    text += "intr 1";
    for (int i = 0; i < 8000; ++i) text += " 0";
    text += "\n";
    ASSERT_GT(text.size(), 16384);
    f.write(text);
  }
  ProcStatTickSource bigSource(big);
  EXPECT_EQ(bigSource.Read(), (CpuTicks{850, 1000}));
  EXPECT_EQ(bigSource.Read(), (CpuTicks{850, 1000}));
  // The system's own file reads.
  CpuTicks live;
  ASSERT_NO_THROW(live = ProcStatTickSource().Read());
  EXPECT_GT(live.total, live.idle);
}

TEST(CPUCheck, ReadingsWhoseTotalDidNotMoveOnGiveNoLoad) {
  double load = -1;
  EXPECT_FALSE(CpuLoadBetween({10, 100}, {10, 100}, load));
  EXPECT_FALSE(CpuLoadBetween({10, 100}, {5, 90}, load));
  EXPECT_EQ(load, -1);
  ASSERT_TRUE(CpuLoadBetween({10, 100}, {10, 200}, load));
  EXPECT_EQ(load, 100);
}

TEST(CPUCheck, TheSettingsHaveTheirDefaultsAndAtLeastOneSampleEveryMillisecond) {
  struct Case {
    const char* lines;
    CpuCheckSettings expected;
  };
  for (const Case& c : {
           Case{"", {50, 15, 5, 600, 0}},
           Case{"CpuPerformanceTop=70\r\nCpuPerformanceBottom=20\r\nCpuSamplingCount=3\r\nCpuSamplingInterval=250\r\n"
                "CpuDecisionMethod=1\r\n",
                {70, 20, 3, 250, 1}},
           Case{"CpuSamplingInterval=0\r\nCpuSamplingCount=0\r\n", {50, 15, 1, 1, 0}},
           Case{"CpuSamplingInterval=-5\r\nCpuSamplingCount=-2\r\n", {50, 15, 1, 1, 0}},
       }) {
    WriteSettings(c.lines);
    const CpuCheckSettings s = CpuCheckSettings::Read();
    EXPECT_EQ((std::vector<int>{s.Top, s.Bottom, s.SamplingCount, s.SamplingInterval, s.DecisionMethod}),
              (std::vector<int>{c.expected.Top, c.expected.Bottom, c.expected.SamplingCount,
                                c.expected.SamplingInterval, c.expected.DecisionMethod}))
        << c.lines;
  }
}

// Each load is handed out in turn; after it the accepted flag is as given.
TEST_F(CpuLoadThread, TheLoadIsJudgedByEachSampleOrByTheAverageOfTheCount) {
  struct Case {
    const char* settings;
    std::vector<double> loads;  // kSame: the same reading again
    std::vector<bool> accepted;
  };
  const std::vector<Case> cases = {
      // Each sample decides; between the thresholds nothing changes.
      {"CpuDecisionMethod=1\r\n", {40, 60, 30, 10}, {true, false, false, true}},
      // Five samples make one decision.
      {"CpuSamplingCount=5\r\n", {90, 90, 90, 90, 90}, {true, true, true, true, false}},
      // The average decides, not the last sample.
      {"CpuSamplingCount=2\r\n", {90, 20}, {true, false}},
      // A reading with no time passed is no sample.
      {"CpuSamplingCount=2\r\n", {60, kSame, 60}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Run(QByteArray(c.settings) + "CpuSamplingInterval=1\r\n");
    Feed(kSame);  // the first reading, where loads are counted from
    for (std::size_t i = 0; i < c.loads.size(); ++i) {
      Feed(c.loads[i]);
      EXPECT_EQ(app.CpuLoadAccepted.load(), c.accepted[i]) << "after sample " << i;
    }
    Finish();
  }
}

TEST_F(CpuLoadThread, AnAverageOfFiveSamplesTakesFiveIntervalsAtLeast) {
  Run("CpuSamplingInterval=30\r\n");
  const auto start = std::chrono::steady_clock::now();
  source->Same();
  for (int i = 0; i < 5; ++i) source->Load(90);
  ASSERT_TRUE(testwait::Until([&] { return !app.CpuLoadAccepted.load(); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * 30));
}

TEST_F(CpuLoadThread, AFailedReadIsLoggedAndTheThreadWaitsForItsStop) {
  Run("CpuSamplingInterval=1\r\n");
  Feed(kSame);
  source->Close();
  ASSERT_TRUE(testwait::Until(
      [&] { return testlog::Count(QStringLiteral("[CCPUCheckThread::CheckCPUPerformance]\t(Error      )\tException\tno reading")) == 1; }));
  EXPECT_EQ(testlog::Count(QStringLiteral("Thread End")), 0);
  const auto start = std::chrono::steady_clock::now();
  thread->RequestStop();
  EXPECT_TRUE(thread->WaitForEnd(10000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(testlog::Count(QStringLiteral("[CCPUCheckThread::Run]\t(Debug      )\tThread End")), 1);
}

// Between measurements the thread has nothing to sample: it sleeps until a
// measurement switches sampling on (or a stop comes), and a start is taken
// at once.
TEST_F(CpuLoadThread, WithSamplingOffTheThreadSleepsUntilAMeasurementStarts) {
  WriteSettings("CpuSamplingInterval=1\r\nCpuDecisionMethod=1\r\n");
  auto owned = std::make_unique<ScriptedTicks>();
  source = owned.get();
  thread = std::make_unique<CCPUCheckThread>(std::move(owned));
  const std::set<pid_t> started = testwait::StartedAsleep([&] { ASSERT_TRUE(thread->Start()); });
  ASSERT_EQ(started.size(), 1u);
  // The first reading, where loads are counted from; then nothing to do.
  source->Same();
  ASSERT_TRUE(testwait::Until([&] { return source->Pending() == 0 && testwait::Asleep(*started.begin()); }));
  const long long asleep = testwait::Wakeups(started);
  EXPECT_FALSE(testwait::Until([&] { return testwait::Wakeups(started) > asleep; }, std::chrono::milliseconds(1500)))
      << "the thread woke " << testwait::Wakeups(started) - asleep << " times in 1.5 s with sampling off";
  EXPECT_EQ(source->Reads(), 1);
  // A measurement starts: the thread samples and judges the load.
  thread->StartSampling();
  source->Load(90);
  ASSERT_TRUE(testwait::Until([&] { return !app.CpuLoadAccepted.load(); }));
  // Sampling goes off while the thread waits for its next reading (its
  // third). That reading is the last it takes: then it sleeps again, and a
  // stop ends it at once.
  ASSERT_TRUE(testwait::Until([&] { return source->Reads() == 3; }));
  thread->StopSampling();
  source->Same();
  ASSERT_TRUE(testwait::Until([&] { return source->Pending() == 0 && testwait::Asleep(*started.begin()); }));
  const long long asleepAgain = testwait::Wakeups(started);
  EXPECT_FALSE(testwait::Until([&] { return testwait::Wakeups(started) > asleepAgain || source->Reads() > 3; },
                               std::chrono::milliseconds(500)))
      << "the thread woke " << testwait::Wakeups(started) - asleepAgain << " times and read " << source->Reads() - 3
      << " more times with sampling off";
  const auto stop = std::chrono::steady_clock::now();
  thread->RequestStop();
  EXPECT_TRUE(thread->WaitForEnd(10000));
  EXPECT_LT(std::chrono::steady_clock::now() - stop, std::chrono::seconds(2));
}
