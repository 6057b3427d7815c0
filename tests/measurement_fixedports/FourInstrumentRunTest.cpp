// A measurement over four simulated instruments on 127.0.0.1:50001-50004:
// the engine's thread, controllers and queue as the program runs them.
#include <gtest/gtest.h>

#include <chrono>

#include "SimRunWorld.h"
#include "measurement/CMeasureThread.h"

namespace {

constexpr int kInstruments = 4;

class FourInstrumentRun : public SimRunWorld {
 protected:
  // Starts four QX7300 on the fixed ports at one rate and connects them.
  bool StartAndConnect(const QByteArray& rate) {
    return SimRunWorld::StartAndConnect({QStringLiteral("/EQ:QX7300,QX7300,QX7300,QX7300")}, kInstruments, rate);
  }
  static bool ThreadAlive() {
    return (MeasureFrame::Get().ThreadRunFlags().load() & CMeasureThread::kThreadBit) != 0;
  }
};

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
    // In counter order (no wrap in so short a run).
    for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_GE(numbers[i], numbers[i - 1]);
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
