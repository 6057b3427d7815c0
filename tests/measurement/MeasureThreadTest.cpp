// The measurement thread against scripted instruments: started and stopped
// through controller 0, it reads every instrument with its own request,
// reports through the queue, and ends its run on the failures it knows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <chrono>

#include "MeasureTestWorld.h"
#include "ThreadFake.h"
#include "base/AppInterface.h"
#include "base/AppState.h"
#include "framework/ui/MessageBox.h"
#include "measurement/CMeasureThread.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

class MeasureThreadTest : public MeasureTestWorld {
 protected:
  void SetUp() override {
    MeasureTestWorld::SetUp();
    testlog::Start();
    InstallMeasureThreadFactory();
    fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      boxFromWorker = boxFromWorker || r.fromWorker;
      return fw::IDOK;
    });
  }
  void TearDown() override {
    for (ThreadFake* f : fakes) f->release = true;
    Measure(0).StopMeasure(2);
    fw::SetMessageBoxHook(nullptr);
    SetMeasureThreadFactory(nullptr);
    CMeasure::SetThreadStopWait(60000);
    MeasureTestWorld::TearDown();
  }
  // A scripted instrument at a registry index, with an update period.
  ThreadFake* AddFake(int index, int modelKind, double periodSec = 0.2) {
    auto* eq = new ThreadFake(QStringLiteral("eq%1").arg(index + 1));
    eq->RegistryIndex = index;
    eq->Connected = true;
    eq->Value("GetElementNum", 3);
    eq->Value("GetNumNormItemLimit", 20);
    SetupGroup setup;
    setup.UpdateRateSec = static_cast<float>(periodSec);
    setup.UpdateRate = 4;
    eq->Answer(setup);
    NumericGroup count;
    count.ItemCount = 4;
    eq->Answer(count);
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = modelKind;
    e.Equipment = eq;
    config->PutEquipmentEntry(index, e);
    fakes.push_back(eq);
    return eq;
  }
  // Serves the UI thread's queue until done() holds (bounded).
  static bool Serve(const std::function<bool()>& done, int boundMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= end) return done();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }
  // Queue messages collected so far (the queue is emptied).
  std::vector<CMeasureMessage>& Collect() {
    for (CMeasureMessage& m : TakeMeasureMessages()) messages.push_back(m);
    return messages;
  }
  int Count(fw::UINT code, std::optional<fw::LPARAM> l = std::nullopt, std::optional<fw::WPARAM> w = std::nullopt) {
    int n = 0;
    for (const CMeasureMessage& m : Collect())
      if (m.code == static_cast<int>(code) && (!l || m.lParam == *l) && (!w || m.wParam == *w)) ++n;
    return n;
  }
  bool Ended() {
    return Serve([this] { return Count(fw::WM_MEASURE_END) > 0; });
  }
  static bool ThreadObjectAlive() {
    return (MeasureFrame::Get().ThreadRunFlags().load() & CMeasureThread::kThreadBit) != 0;
  }

  std::vector<ThreadFake*> fakes;
  std::vector<CMeasureMessage> messages;
  std::vector<QString> boxes;
  bool boxFromWorker = false;
};

}  // namespace

TEST_F(MeasureThreadTest, EachInstrumentIsSetUpAndReadWithItsOwnRequest) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  ThreadFake* b = AddFake(1, modelkind::QX600E);
  b->ShareLog(*a);
  a->QueueUpdates(3);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  const PrimeRequest ra = Measure(0).GetPrimeRequest();
  const PrimeRequest rb = Measure(1).GetPrimeRequest();
  ASSERT_NE(ra.requestMask, rb.requestMask) << "two families, two masks";
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 3; }));
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(ThreadObjectAlive());

  const QStringList setup = {"SetHold 0",       "SetNumericFormat 1", "SetNumericByteOrder",
                             "SetStatusClear",  "QueryStatusError",   "QuerStatusEESR",
                             "SetWaveFormat 1", "SetWaveByteOrder",   "SetWaveStartEndPoint"};
  QStringList eq1, eq2, reads1, reads2;
  for (const QString& line : a->Log()) {
    QString command = line.section(QLatin1Char(' '), 1);
    if (command.startsWith(QLatin1String("QueryNumPrime"))) {
      (line.startsWith(QLatin1String("eq1")) ? reads1 : reads2) << command;
    } else if (setup.contains(command)) {
      (line.startsWith(QLatin1String("eq1")) ? eq1 : eq2) << command;
    }
  }
  EXPECT_EQ(eq1, setup);
  EXPECT_EQ(eq2, setup);
  ASSERT_EQ(reads1.size(), 3);
  ASSERT_EQ(reads2.size(), 3);
  EXPECT_EQ(reads1[0],
            QStringLiteral("QueryNumPrime count=%1 mask=0x%2 k=0").arg(ra.itemCount).arg(ra.requestMask, 0, 16));
  EXPECT_EQ(reads2[0],
            QStringLiteral("QueryNumPrime count=%1 mask=0x%2 k=1").arg(rb.itemCount).arg(rb.requestMask, 0, 16));

  // Three snapshots per controller in update order, with the reports.
  std::vector<int> numbers;
  while (Measure(1).NumericInputCount() > 0) {
    Measure(1).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    numbers.push_back(Measure(1).GetLatestData().primeNo);
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Measure(1).GetLatestData().updateIndex, 2);
  EXPECT_EQ(Measure(1).GetLatestData().values.size(), static_cast<std::size_t>(rb.itemCount));
  EXPECT_EQ(Count(fw::WM_MEASURE_WAVE, 2), 0) << "the wave clears go to the views, not the queue";
  std::vector<fw::LPARAM> counts;
  for (const CMeasureMessage& m : Collect())
    if (m.code == static_cast<int>(fw::WM_MEASURE_NUMERIC)) counts.push_back(m.lParam);
  EXPECT_EQ(counts, (std::vector<fw::LPARAM>{1, 2, 3}));
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 1);
  EXPECT_EQ(AppState::Get().MeasureUpdateInterval.load(), 200u);
}

// A block of any size other than the layout's ends the run.
TEST_F(MeasureThreadTest, ABlockOfAnotherSizeEndsTheRun) {
  for (int extra : {-3, 2}) {
    SCOPED_TRACE(extra);
    messages.clear();
    ThreadFake* a = AddFake(0, modelkind::QX7300);
    a->blockExtra = extra;
    a->QueueUpdates(5);
    AppState::Get().CommFailureReported = false;
    ASSERT_EQ(Measure(0).StartMeasure(1), 0);
    ASSERT_TRUE(Ended());
    EXPECT_EQ(a->primeReads.load(), 1);
    EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION, 0, 0), 1);
    EXPECT_EQ(Count(fw::WM_MEASURE_NUMERIC), 0);
    EXPECT_GE(testlog::Count(QStringLiteral("QueryNumPrime Error")), 1);
    Measure(0).StopMeasure(2);
    EXPECT_FALSE(ThreadObjectAlive());
  }
}

// An update that never comes: the box is shown on the UI thread, the
// thread does not wait for it.
TEST_F(MeasureThreadTest, AWaitWithoutAnUpdateShowsTheBoxAndEndsTheRun) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->measureEnd = true;
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  EXPECT_EQ(MeasureFrame::Get().TriggerMode.load(), 1);
  // The time-out is 5 s at this rate.
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) > 0; }, 20000));
  ASSERT_TRUE(Serve([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], CAppInterface::AppText(521));
  EXPECT_FALSE(boxFromWorker) << "the box is shown on the UI thread";
  EXPECT_TRUE(Measure(0).StopMeasure(2) == 0);
  EXPECT_EQ(a->primeReads.load(), 0);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0) << "no reconnect for a silent instrument";
}

TEST_F(MeasureThreadTest, StatusBitsAreReportedAndTheRunGoesOn) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->QueueUpdates(1, 0x8001);
  a->QueueUpdates(1, 0x81);
  a->QueueUpdates(1, 1);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 3; }));
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION, 0, 1), 1);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION, 0, 2), 1);
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 0);
}

// Synchronised instruments: the block's own number is the data number, and
// a gap is logged with the numbers and sets the warning flag.
TEST_F(MeasureThreadTest, AGapInTheDataNumbersIsLoggedAndFlagged) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->Value("IsMeasureSyncEnable", 1);
  a->QueueDataNumbers({0xFFFF, 0, 1});
  a->QueueUpdates(3);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 3; }));
  EXPECT_FALSE(MeasureFrame::Get().MeasureWarningFlag.load()) << "0xFFFF then 0 is in sequence";
  a->QueueDataNumbers({5, 7});
  a->QueueUpdates(2);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 5; }));
  Measure(0).StopMeasure(2);
  EXPECT_EQ(testlog::Count(QStringLiteral("Eq1, Before(5) Now(7)")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("Eq1, Before(1) Now(5)")), 1);
  EXPECT_TRUE(MeasureFrame::Get().MeasureWarningFlag.load());
}

TEST_F(MeasureThreadTest, ASingleUpdateReadsOnceAndEnds) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->QueueUpdates(4);
  ASSERT_EQ(Measure(0).StartMeasure(3), 0);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(a->primeReads.load(), 1);
  EXPECT_EQ(Count(fw::WM_MEASURE_NUMERIC), 1);
}

// Items of the special functions: 0 (and, for the third, all ones) is the
// instrument's "no value", stored as the no-data marker.
TEST_F(MeasureThreadTest, SpecialItemsWithoutAValueBecomeTheNoDataMarker) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->f315 = 50;
  a->f317 = 52;
  a->OnGet<NumericGroup>([](NumericGroup& g, int) {
    g.ItemCount = 4;
    g.Function = g.ItemIndex == 1 ? 50 : g.ItemIndex == 2 || g.ItemIndex == 3 ? 52 : 7;
    g.Element = 1;
    g.Order = 0;
    return 0;
  });
  ASSERT_EQ(Measure(0).StartMeasure(3), 0);
  Measure(0).StopMeasure(2);
  const int at = Measure(0).GetDataLayout().NumericItemPos;
  messages.clear();
  a->SetWord(static_cast<std::size_t>(at + 0), 0);
  a->SetWord(static_cast<std::size_t>(at + 1), 0);
  a->SetWord(static_cast<std::size_t>(at + 2), 0xFFFFFFFF);
  a->SetWord(static_cast<std::size_t>(at + 3), 0);
  a->QueueUpdates(1);
  ASSERT_EQ(Measure(0).StartMeasure(3), 0);
  ASSERT_TRUE(Ended());
  Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  const std::vector<float> v = Measure(0).GetLatestData().values;
  ASSERT_GT(v.size(), static_cast<std::size_t>(at + 3));
  auto word = [&](int i) { return std::bit_cast<std::uint32_t>(v[static_cast<std::size_t>(at + i)]); };
  EXPECT_EQ(word(0), 0u) << "an ordinary item keeps its 0";
  EXPECT_EQ(word(1), CMeasure::kNoDataWord);
  EXPECT_EQ(word(2), CMeasure::kNoDataWord);
  EXPECT_EQ(word(3), CMeasure::kNoDataWord);
}

TEST_F(MeasureThreadTest, AStopDuringTheUpdateWaitEndsWithinASecond) {
  AddFake(0, modelkind::QX7300);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(testwait::Until([&] { return fakes[0]->waits.load() > 0; }));
  const auto start = std::chrono::steady_clock::now();
  Measure(0).StopMeasure(2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(ThreadObjectAlive());
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 1);
}

// A thread that does not end within the stop's bound is logged and kept;
// it is deleted once it has ended.
TEST_F(MeasureThreadTest, AThreadIgnoringItsStopIsLoggedAndKept) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->ignoreStop = true;
  CMeasure::SetThreadStopWait(100);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(testwait::Until([&] { return a->waits.load() > 0; }));
  Measure(0).StopMeasure(2);
  EXPECT_EQ(testlog::Count(QStringLiteral("Time Out")), 1);
  EXPECT_TRUE(ThreadObjectAlive()) << "the object of a running thread is not deleted";
  a->release = true;
  CMeasure::SetThreadStopWait(60000);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) > 0; }));
  ASSERT_TRUE(testwait::Until([&] {
    Measure(0).StopMeasure(2);
    return !ThreadObjectAlive();
  }));
}

TEST_F(MeasureThreadTest, AFailedWaitEndsTheRun) {
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->waitFails = true;
  AppState::Get().CommFailureReported = false;
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Ended());
  Measure(0).StopMeasure(2);
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 1);
  EXPECT_EQ(a->primeReads.load(), 0);
}

// Each prime read latches the harmonic items the numeric list's order lines
// and the bar's traces show into the controller's parameter block and takes
// their pending requests; an instrument that integrates element by element
// leaves each element's integration state in the main frame.
TEST_F(MeasureThreadTest, APrimeReadLatchesTheViewItemsAndTheElementStates) {
  ThreadFake* a = AddFake(1, modelkind::QX7300);
  a->Value("IsIndependentIntegration", 1);
  for (int e = 1; e <= 3; ++e) a->Value("GetTraceValue", e + 1, e);
  AddFake(0, modelkind::QX7300)->QueueUpdates(1);
  NumericListViewSetting& list = config->MeasureViews.NumericList[1];
  BarViewSetting& bar = config->MeasureViews.Bar[1];
  list.OrderFunction[0] = 11, list.OrderElement[0] = 1, list.OrderFunction[1] = 12, list.OrderElement[1] = 2;
  list.OrderDataIndex[0] = 4, list.OrderDataIndex[1] = 5;
  for (int t = 0; t < kBarTraces; ++t) bar.Function[t] = 20 + t, bar.Element[t] = t, bar.RangeState[t] = 3;
  ASSERT_EQ(Measure(0).StartMeasure(3), 0);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Measure(1).GetParameters(),
            (std::array<int, CMeasure::kParameterCount>{11, 1, -1, 12, 2, -1, 20, 0, -1, 21, 1, -1, 22, 2, -1}));
  EXPECT_EQ(Measure(0).GetParameters()[0], 0) << "instrument 0 latches its own records";
  EXPECT_EQ(list.OrderDataIndex[0], -1);
  EXPECT_EQ(list.OrderDataIndex[1], -1);
  for (int t = 0; t < kBarTraces; ++t) EXPECT_EQ(bar.RangeState[t], -1) << t;
  const MeasureFrame& frame = MeasureFrame::Get();
  EXPECT_EQ(frame.ElementIntegrateStates[0].load(), 2);
  EXPECT_EQ(frame.ElementIntegrateStates[2].load(), 4);
  EXPECT_EQ(frame.ElementIntegrateStates[3].load(), 0) << "beyond the element count";
}

// A late update is a warning in the log, except right after a range change,
// when the instrument's next updates run long as a matter of course.
TEST_F(MeasureThreadTest, ALateUpdateIsAWarningUnlessItFollowsARangeChange) {
  // A range wide enough that an update served at once is never late, even
  // on a busy machine.
  config->Settings.MeasureWarningRange = 1000;
  config->Settings.MeasureWarningMessageMask = 1;
  ThreadFake* a = AddFake(0, modelkind::QX7300);
  a->QueueUpdates(2);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  const std::int32_t rangePos = Measure(0).GetDataLayout().VoltageRangePos[0];
  ASSERT_GE(rangePos, 0);
  // At least the interval and the warning range between two updates.
  const auto late = [&](int numeric) {
    QElapsedTimer t;
    t.start();
    testwait::Until([&] { return t.elapsed() > 1500; }, std::chrono::seconds(5));
    a->QueueUpdates(1);
    ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= numeric; }));
  };
  const auto levels = [] {
    QStringList out;
    for (const QString& line : testlog::Text().split(QStringLiteral("\r\n")))
      if (line.contains(QStringLiteral("\tMeasureWarning\t")))
        out << line.section(QLatin1Char('\t'), 2, 2).remove(QLatin1Char(' '));
    return out;
  };
  late(3);
  EXPECT_EQ(levels(), QStringList({"(Warning)"}));
  // The entry says how late the update came.
  EXPECT_TRUE(testlog::Text().contains(QRegularExpression(
      QString::fromLatin1(R"(\tMeasureWarning\t\d+ ms since the last update \(interval \d+ ms \+ 1000 ms\))"))))
      << testlog::Text().toStdString();
  // The range word changes in the next block (the thread waits for an update now).
  a->SetWord(static_cast<std::size_t>(rangePos) + 2, std::bit_cast<std::uint32_t>(2.0f));
  a->QueueUpdates(1);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 4; }));
  late(5);
  late(6);
  // Read before the stop: a stop that ends the wait runs the warning step
  // once more, with no update, and may clear the flag.
  EXPECT_TRUE(MeasureFrame::Get().MeasureWarningFlag.load());
  Measure(0).StopMeasure(2);
  EXPECT_EQ(levels(), QStringList({"(Warning)", "(Information)", "(Warning)"}));
}
