// A measurement over four simulated instruments on 127.0.0.1:50001-50004:
// the engine's thread, controllers and queue as the program runs them.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>
#include <map>
#include <set>

#include "SimRunWorld.h"
#include "base/AppInterface.h"
#include "core/ViewSettingDefaults.h"
#include "framework/ui/MessageBox.h"
#include "instrument/CEquipment.h"
#include "measurement/CMeasureThread.h"
#include "measurement/ViewStubs.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

constexpr int kInstruments = 4;

class FourInstrumentRun : public SimRunWorld {
 protected:
  // Error lines are what these runs look for ("QueryNumPrime Error").
  FourInstrumentRun() : SimRunWorld(LogError) {}

  void SetUp() override {
    SimRunWorld::SetUp();
    fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return fw::IDOK;
    });
  }
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    fw::SetMessageBoxHook(nullptr);
    for (auto& [slot, stub] : views) *stub.run = false, stub.event->Set();
    MeasureViewSlots::Get().Clear();
    SimRunWorld::TearDown();
  }

  // Starts four instruments of `model` on the fixed ports at one rate and
  // connects them; `first` goes to the first instrument before the
  // connection loads it. `simArgs` are further simulator switches.
  bool StartAndConnect(const QByteArray& rate, const QList<QByteArray>& first = {}, const QStringList& simArgs = {}) {
    QStringList models;
    for (int k = 0; k < kInstruments; ++k) models << model;
    return SimRunWorld::StartAndConnect(QStringList{QStringLiteral("/EQ:") + models.join(QLatin1Char(','))} + simArgs,
                                        kInstruments, rate, first);
  }
  // The harmonic items of the measure-side numeric-list view (function 0 of
  // element `element` for each), which every instrument's list follows.
  void ListItems(std::initializer_list<int> elements) {
    std::set<std::uint32_t>& set = cfg.MeasureViews.NumericList[0].HarmonicItemSet;
    set.clear();
    for (int e : elements) set.insert(HarmonicItemKey(0, e));
  }
  using SimRunWorld::Count;
  int Count(fw::UINT code, fw::WPARAM wParam, fw::LPARAM lParam) const {
    int n = 0;
    for (const CMeasureMessage& m : messages)
      n += m.code == static_cast<int>(code) && m.wParam == wParam && m.lParam == lParam;
    return n;
  }
  // Opens a stand-in view in a measure view slot (its update thread counts
  // the wake-ups).
  StubUpdateThread& OpenView(int slot) {
    StubUpdateThread& stub = views[slot];
    MeasureViewSlot entry;
    entry.threads.push_back(stub.Entry(QStringLiteral("Stub MeasureUpdateThread")));
    MeasureViewSlots::Get().Register(slot, entry);
    return stub;
  }
  // Switches exactly these traces of the first instrument's wave view on.
  void ShowTraces(std::initializer_list<int> traces) {
    WaveViewSetting& wave = cfg.MeasureViews.Wave[0];
    std::fill(std::begin(wave.Ch), std::end(wave.Ch), 0);
    for (int t : traces) wave.Ch[t] = 1;
  }
  static bool ThreadAlive() {
    return (MeasureFrame::Get().ThreadRunFlags().load() & CMeasureThread::kThreadBit) != 0;
  }

  QString model = QStringLiteral("QX7300");
  std::map<int, StubUpdateThread> views;
  std::vector<QString> boxes;
};

constexpr int kWaveSlot = 6;

}  // namespace

// Every instrument is set up and read with its own request; each
// controller's snapshots follow the instrument's counter word.
TEST_F(FourInstrumentRun, AContinuousRunReadsEveryInstrumentInCounterOrder) {
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 8; }));
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(ThreadAlive());
  Serve([] { return true; });
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 1);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
  for (int k = 0; k < kInstruments; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GE(Heard(k, "NUM:FORM"), 1) << "set-up commands reach each instrument";
    EXPECT_GE(Heard(k, "NUM:PRIM?"), 8);
    const PrimeRequest r = Measure(k).GetPrimeRequest();
    EXPECT_NE(r.requestMask, 0);
    std::vector<int> numbers;
    while (Measure(k).NumericInputCount() > 0) {
      Measure(k).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
      numbers.push_back(Measure(k).GetLatestData().primeNo);
    }
    ASSERT_GE(numbers.size(), 8u);
    // Each read steps to the next update (no wrap in so short a run). Under
    // load a read can come after the following update began, and the next
    // read then finds that one again: every step other than one is a gap
    // the engine logged.
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      EXPECT_GE(numbers[i], numbers[i - 1]) << i;
      if (numbers[i] - numbers[i - 1] != 1) {
        EXPECT_GE(testlog::Count(QStringLiteral("Eq%1, Before(%2) Now(%3)").arg(k + 1).arg(numbers[i - 1]).arg(numbers[i])), 1)
            << i;
      }
    }
    EXPECT_EQ(Measure(k).GetLatestData().values.size(), static_cast<std::size_t>(r.itemCount));
  }
}

// The simulator goes away: one exception report at most, the run ends.
TEST_F(FourInstrumentRun, ADroppedLinkEndsTheRun) {
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  sim.stop();
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) >= 1; }, 60000));
  EXPECT_LE(Count(fw::WM_EQUIPMENT_EXCEPTION), 1);
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(ThreadAlive());
  Serve([] { return true; });
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 1);
}

// At 200 ms a stop while the thread waits for an update ends it within 1 s.
TEST_F(FourInstrumentRun, AStopDuringTheUpdateWaitEndsWithinASecond) {
  ASSERT_TRUE(StartAndConnect("200.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  const auto start = std::chrono::steady_clock::now();
  Measure(0).StopMeasure(2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(ThreadAlive());
}

// A single update with the wave view open: one prime read of each
// instrument, then each switched-on trace of the measure-side instrument
// once, delivered as one set to the view; the hold is released at the end.
TEST_F(FourInstrumentRun, ASingleUpdateReadsEachInstrumentOnceThenEachTraceOnce) {
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ShowTraces({0, 1, 3});
  StubUpdateThread& wave = OpenView(kWaveSlot);
  std::vector<int> primes, sends, traces;
  for (int k = 0; k < kInstruments; ++k) {
    primes.push_back(Heard(k, "NUM:PRIM?"));
    sends.push_back(Heard(k, "WAV:SEND?"));
    traces.push_back(Heard(k, "WAV:TRAC"));
  }
  ASSERT_EQ(Measure(0).StartMeasure(3), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) >= 1; }));
  Measure(0).StopMeasure(2);
  EXPECT_EQ(Count(fw::WM_MEASURE_NUMERIC), 1);
  for (int k = 0; k < kInstruments; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Heard(k, "NUM:PRIM?") - primes[std::size_t(k)], 1);
    EXPECT_EQ(Heard(k, "WAV:SEND?") - sends[std::size_t(k)], k == 0 ? 3 : 0);
    EXPECT_EQ(Heard(k, "WAV:TRAC") - traces[std::size_t(k)], k == 0 ? 3 : 0);
  }
  const std::vector<CMeasureData> set = Measure(0).GetWaveStore();
  ASSERT_EQ(set.size(), 22u);
  for (int t = 0; t < 22; ++t) EXPECT_EQ(set[std::size_t(t)].values.empty(), t != 0 && t != 1 && t != 3) << t;
  EXPECT_TRUE(testwait::Until([&] { return *wave.wakes >= 1; })) << "the set reaches the wave view";
  EXPECT_EQ(clients[0]->query(":WAV:HOLD?"), "0");
}

// At 200 ms the traces are read as time allows and delivered in complete
// sets, each from one held acquisition; the stop releases the hold.
TEST_F(FourInstrumentRun, WavesAt200msArriveInCompleteSetsAndTheHoldIsReleased) {
  ASSERT_TRUE(StartAndConnect("200.0E-03")) << sim.errors().toStdString();
  ShowTraces({0, 1, 2, 3, 4, 5});
  StubUpdateThread& wave = OpenView(kWaveSlot);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  std::set<int> setNumbers;
  ASSERT_TRUE(Serve([&] {
    const std::vector<CMeasureData> set = Measure(0).GetWaveStore();
    if (set.size() == 22u) {
      std::set<int> numbers;
      for (int t = 0; t < 6; ++t) {
        EXPECT_FALSE(set[std::size_t(t)].values.empty()) << t;
        numbers.insert(set[std::size_t(t)].dataNo);
      }
      EXPECT_EQ(numbers.size(), 1u) << "one set, one acquisition";
      setNumbers.insert(*numbers.begin());
    }
    return setNumbers.size() >= 2 && *wave.wakes >= 2;
  }, 30000));
  EXPECT_EQ(clients[0]->query(":WAV:HOLD?"), "1") << "held while a run reads sets";
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(ThreadAlive());
  EXPECT_EQ(clients[0]->query(":WAV:HOLD?"), "0");
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
}

// The first instrument skips one ready bit: the next update's counter words
// are two further on; the gap is logged and flags the warning.
TEST_F(FourInstrumentRun, ASkippedUpdateIsLoggedAndSetsTheWarningFlag) {
  ASSERT_TRUE(StartAndConnect("200.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  MeasureFrame::Get().MeasureWarningFlag = false;
  EXPECT_EQ(clients[0]->query(":SIM:UPD:SKIP 1;:SIM:UPD:SKIP?"), "1");
  ASSERT_TRUE(Serve([] { return MeasureFrame::Get().MeasureWarningFlag.load(); }));
  Measure(0).StopMeasure(2);
  const QRegularExpression gap(QStringLiteral("Eq1, Before\\((\\d+)\\) Now\\((\\d+)\\)"));
  bool two = false;
  for (auto it = gap.globalMatch(testlog::Text()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    two = two || m.captured(2).toInt() - m.captured(1).toInt() == 2;
  }
  EXPECT_TRUE(two) << "one update skipped";
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 0) << "a gap does not end the run";
}

// An update with bit 0x8000 is reported as an equipment exception (1, 0)
// and logged; the run goes on.
TEST_F(FourInstrumentRun, Bit8000IsReportedAndTheRunGoesOn) {
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  EXPECT_EQ(clients[0]->query(":SIM:UPD:EVEN 32768,1;:SIM:UPD:EVEN?"), "32768,1");
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_EQUIPMENT_EXCEPTION) >= 1; }));
  const int after = Count(fw::WM_MEASURE_NUMERIC);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= after + 3; }));
  EXPECT_TRUE(ThreadAlive());
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 0);
  Measure(0).StopMeasure(2);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 1);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION, 1, 0), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CMeasureThread::messageProc]\t(Error      )\tException\tCQxException")), 1);
}

// In a display mode whose end of measurement the instrument signals, the
// first instrument withholds its updates: after the time-out the box is
// shown on the user-interface thread and the thread ends.
TEST_F(FourInstrumentRun, WithheldUpdatesInAMeasureEndModeShowTheBoxAndEndTheThread) {
  ASSERT_TRUE(StartAndConnect("100.0E-03", {":DISP:MODE WAVE", ":DISP:WAVE:TRIG:MODE NORM"}))
      << sim.errors().toStdString();
  EquipmentEntry first;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, first));
  // The connection loaded the instrument's display: the wave display with
  // the normal trigger.
  auto* model = dynamic_cast<CEqQX7300*>(first.Equipment);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Display.Mode, 1);
  EXPECT_EQ(model->Display.WaveTriggerMode, 1);
  ASSERT_TRUE(model->IsMeasureEndEnable());
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 1; }));
  EXPECT_EQ(clients[0]->query(":SIM:UPD:WITH ON;:SIM:UPD:WITH?"), "ON");
  // The time-out is 5 s at this rate.
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) >= 1 && !boxes.empty(); }, 30000));
  EXPECT_EQ(boxes, std::vector<QString>{CAppInterface::AppText(521)});
  // Ended by itself: a short stop finds nothing left running.
  CMeasure::SetThreadStopWait(5000);
  Measure(0).StopMeasure(2);
  CMeasure::SetThreadStopWait(60000);
  EXPECT_FALSE(ThreadAlive());
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0) << "a silent instrument is no link failure";
}

// With the harmonics on and no list item chosen, the instruments are asked
// for no list (they take a list count of 0 as every item): each block has
// exactly its layout's words, also in the QX7300R's byte order, and the
// run measures on.
struct Edition {
  const char* model;
  int kind;
  const char* byteOrder;
};
class FourInstrumentEdition : public FourInstrumentRun, public ::testing::WithParamInterface<Edition> {};

TEST_P(FourInstrumentEdition, HarmonicsWithAnEmptyListMeasure) {
  model = QLatin1String(GetParam().model);
  modelKind = GetParam().kind;
  ListItems({});
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 5 || Count(fw::WM_MEASURE_END) > 0; }));
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 0);
  EXPECT_TRUE(ThreadAlive());
  Measure(0).StopMeasure(2);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryNumPrime Error")), 0);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
  EXPECT_TRUE(cfg.MeasureViews.NumericList[0].HarmonicItemLayout.empty());
  for (int k = 0; k < kInstruments; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Control(k).query(":NUM:BYT?"), GetParam().byteOrder);
    const PrimeRequest r = Measure(k).GetPrimeRequest();
    EXPECT_EQ(r.requestMask & 0x1000, 0x1000) << "the harmonic groups are read";
    EXPECT_EQ(r.requestMask & 0x100000, 0) << "no list is asked for";
    ASSERT_GT(Measure(k).NumericInputCount(), 0);
    Measure(k).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    EXPECT_EQ(Measure(k).GetLatestData().values.size(), static_cast<std::size_t>(r.itemCount));
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, FourInstrumentEdition,
                         ::testing::Values(Edition{"QX7300", 7, "MSBF"}, Edition{"QX7300R", 18, "LSBF"}),
                         [](const ::testing::TestParamInfo<Edition>& i) { return std::string(i.param.model); });

// One instrument's prime block stops having its layout's size mid-run
// (fewer numeric items, more list items than laid out, or the whole block a
// word short): the read is refused as "QueryNumPrime Error" and the run
// ends, instead of a shifted or cut block being taken as the layout
// describes it.
struct BlockChange {
  const char* name;
  const char* command;
  bool harmonicList;  // harmonics on and one list item; else no harmonics
};
class FourInstrumentBlockSize : public FourInstrumentRun, public ::testing::WithParamInterface<BlockChange> {};

TEST_P(FourInstrumentBlockSize, ABlockOfAnotherSizeLogsQueryNumPrimeErrorAndEndsTheRun) {
  QStringList simArgs;
  if (GetParam().harmonicList)
    ListItems({1});
  else
    simArgs << QStringLiteral("/OPT:\"\"");
  ASSERT_TRUE(StartAndConnect("100.0E-03", {}, simArgs)) << sim.errors().toStdString();
  if (GetParam().harmonicList) {
    ASSERT_EQ(clients[2]->query(":NUM:LIST:NUM?"), "1");
  }
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryNumPrime Error")), 0);
  EXPECT_EQ(Count(fw::WM_MEASURE_END), 0);
  clients[2]->send(GetParam().command);
  // The refused block ends the run, which reports its end and reconnects. A
  // reconnect that succeeds starts a fresh run, and that start clears the
  // reports not yet taken: then the logged reconnect shows the end.
  ASSERT_TRUE(Serve([&] {
    return Count(fw::WM_MEASURE_END) >= 1 || testlog::Count(QStringLiteral("Reconnect OK")) > 0;
  }));
  EXPECT_GT(testlog::Count(QStringLiteral("QueryNumPrime Error")), 0);
  if (Count(fw::WM_MEASURE_END) >= 1) {
    EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 1);
  }
  EXPECT_LE(Count(fw::WM_EQUIPMENT_EXCEPTION), 1);
  CMeasure::SetThreadStopWait(5000);
  Measure(0).StopMeasure(2);
  CMeasure::SetThreadStopWait(60000);
  EXPECT_FALSE(ThreadAlive());
}

INSTANTIATE_TEST_SUITE_P(Changes, FourInstrumentBlockSize,
                         ::testing::Values(BlockChange{"FewerItems", ":NUM:NORM:NUM 10", false},
                                           BlockChange{"OneWordShort", ":SIM:FAUL TRUNC,4,1000", false},
                                           BlockChange{"MoreListItems", ":NUM:LIST:NUM 2", true}),
                         [](const ::testing::TestParamInfo<BlockChange>& i) { return std::string(i.param.name); });

// The measure-side list gets another item after the connection, and only
// the view's instrument is programmed with it (as the list and bar setups
// do): a run still lays out and reads every instrument's block with that
// list, instead of refusing the other instruments' blocks of the old list
// and reconnecting over and over.
TEST_F(FourInstrumentRun, AListChangedAfterTheConnectionReachesEveryInstrumentAtTheStart) {
  ListItems({1});
  ASSERT_TRUE(StartAndConnect("100.0E-03")) << sim.errors().toStdString();
  ListItems({1, 2});
  EquipmentEntry first;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, first));
  ASSERT_EQ(first.Equipment->SetNumericListParam(), 0);
  ASSERT_EQ(clients[3]->query(":NUM:LIST:NUM?"), "1") << "the others still have the connection's list";
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 3 || Count(fw::WM_MEASURE_END) > 0; }));
  Measure(0).StopMeasure(2);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryNumPrime Error")), 0);
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
  for (int k = 0; k < kInstruments; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Control(k).query(":NUM:LIST:NUM?"), "2");
    const PrimeRequest r = Measure(k).GetPrimeRequest();
    EXPECT_EQ(r.requestMask & 0x100000, 0x100000) << "the list is asked for";
    ASSERT_GT(Measure(k).NumericInputCount(), 0);
    Measure(k).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    EXPECT_EQ(Measure(k).GetLatestData().values.size(), static_cast<std::size_t>(r.itemCount));
  }
}
