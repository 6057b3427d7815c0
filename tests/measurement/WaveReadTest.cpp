// The waveform reads of the measurement thread: the switched-on traces of
// the measure-side instrument, one set per hold, placed by trace number.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>

#include "MeasureTestWorld.h"
#include "ThreadFake.h"
#include "ViewStubs.h"
#include "measurement/CMeasureThread.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

class WaveReadTest : public MeasureTestWorld {
 protected:
  void SetUp() override {
    MeasureTestWorld::SetUp();
    testlog::Start();
    InstallMeasureThreadFactory();
    MeasureViewSlot slot;
    slot.view = view.GetSafeHwnd();
    slot.threads.push_back(updater.Entry(QStringLiteral("Wave MeasureUpdateThread")));
    ASSERT_TRUE(MeasureViewSlots::Get().Register(6, slot));
    eq = new ThreadFake(QStringLiteral("eq1"));
    eq->RegistryIndex = 0;
    eq->Connected = true;
    eq->Value("GetElementNum", 3);
    eq->Value("IsElementValid", 1);
    eq->Value("IsElementValid", 0, 2);  // element 3 is not fitted
    SetupGroup setup;
    setup.UpdateRateSec = 0.2f;
    eq->Answer(setup);
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = modelkind::QX7300;
    e.Equipment = eq;
    config->PutEquipmentEntry(0, e);
    for (int t : {0, 1, 3, 5, 8}) config->MeasureViews.Wave[0].Ch[t] = 1;
  }
  void TearDown() override {
    eq->release = true;
    Measure(0).StopMeasure(2);
    *updater.run = false;
    updater.event->Set();
    updater.thread->Join(5000);
    SetMeasureThreadFactory(nullptr);
    MeasureTestWorld::TearDown();
  }
  bool Ended() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      for (const CMeasureMessage& m : TakeMeasureMessages())
        if (m.code == static_cast<int>(fw::WM_MEASURE_END)) return true;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
  }
  QStringList Traces() const {
    QStringList out;
    for (const QString& line : eq->Log())
      if (line.contains(QLatin1String("SetWaveTrace")) || line.contains(QLatin1String("SetWaveHold")) ||
          line.contains(QLatin1String("QueryNumPrime")))
        out << line.section(QLatin1Char(' '), 1, 1);
    return out;
  }

  ViewRecorder view;
  StubUpdateThread updater;
  ThreadFake* eq = nullptr;
};

}  // namespace

// A single update with the wave view open: one prime read, then every
// switched-on trace whose element can be read, once; the set is drawn.
TEST_F(WaveReadTest, ASingleUpdateReadsEachReadableTraceOnceAfterIt) {
  eq->QueueUpdates(3);
  ASSERT_EQ(Measure(0).StartMeasure(3), 0);
  ASSERT_TRUE(Ended());
  // The hold is released once the end is reported, as the run winds down.
  EXPECT_TRUE(testwait::Until([&] { return eq->Log().last() == QStringLiteral("eq1 SetWaveHold 0"); }))
      << "the hold is released at the end";
  EXPECT_EQ(Traces(), QStringList({"SetWaveHold", "QueryNumPrime", "SetWaveHold", "SetWaveTrace", "SetWaveTrace", "SetWaveTrace",
                                   "SetWaveTrace", "SetWaveHold"}))
      << Traces().join(QLatin1Char(',')).toStdString();
  QStringList codes;
  for (const QString& line : eq->Log())
    if (line.contains(QLatin1String("SetWaveTrace"))) codes << line.section(QLatin1Char(' '), 2);
  EXPECT_EQ(codes, QStringList({"0", "1", "3", "8"})) << "trace 5 (element 3) is skipped";
  const std::vector<CMeasureData> store = Measure(0).GetWaveStore();
  ASSERT_EQ(store.size(), 22u) << "the set is complete without the unreadable trace";
  for (int t = 0; t < 22; ++t) {
    SCOPED_TRACE(t);
    const bool read = t == 0 || t == 1 || t == 3 || t == 8;
    EXPECT_EQ(store[static_cast<std::size_t>(t)].empty(), !read);
    if (read) {
      EXPECT_EQ(store[static_cast<std::size_t>(t)].values.front(), static_cast<float>(t));
    }
    EXPECT_EQ(store[static_cast<std::size_t>(t)].dataNo, 1);
  }
  EXPECT_TRUE(testwait::Until([&] { return updater.wakes->load() >= 1; })) << "the wave view is woken";
}

// At 200 ms a new set starts no sooner than five prime reads after the
// previous one: eleven updates give sets at the 1st, 6th and 11th. A set
// starts where the hold is taken for its first trace; on a slow machine
// the time left in an update may cover only part of a set, which then goes
// on after the next prime read without starting another.
TEST_F(WaveReadTest, SetsAt200MsStartEveryFifthUpdate) {
  eq->QueueUpdates(11);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(testwait::Until([&] { return eq->primeReads.load() >= 11; }));
  ASSERT_TRUE(testwait::Until([&] { return Traces().count(QStringLiteral("SetWaveTrace")) >= 12; }));
  Measure(0).StopMeasure(2);
  std::vector<int> setStarts;
  int reads = 0;
  for (const QString& line : eq->Log()) {
    const QString call = line.section(QLatin1Char(' '), 1, 1);
    if (call == QLatin1String("QueryNumPrime")) ++reads;
    else if (call == QLatin1String("SetWaveHold") && line.section(QLatin1Char(' '), 2) == QLatin1String("1") && reads > 0)
      setStarts.push_back(reads);
  }
  EXPECT_EQ(setStarts, (std::vector<int>{1, 6, 11})) << eq->Log().join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(MeasureFrame::Get().WaveStatusFlags.load(), 0);
}
