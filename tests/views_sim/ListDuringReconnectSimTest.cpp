// The harmonic list while the measurement thread reconnects a simulated
// QX7300E: the window applies another numeric-list line at every turn (as
// the list and bar setups do, which a single-update run leaves open), and
// the run lays out and programs the instrument again from the items it
// started with. Built with ThreadSanitizer, the run also checks that the
// measurement thread never reads the window's item set.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <set>

#include "BarMatrixSimWorld.h"
#include "base/AppState.h"
#include "measurement/CMeasureThread.h"
#include "views/BarViewCompute.h"

namespace {

class ListDuringReconnect : public BarMatrixSimWorld {
 protected:
  ListDuringReconnect() : BarMatrixSimWorld(LogInformation) {}
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    BarMatrixSimWorld::TearDown();
  }
  // The measure-side list's second order line on `element` (0-based) of
  // "I", written as the list setup writes it (the order lines under the
  // engine's acquisition lock, the item set after).
  void ApplyLine(int element) {
    NumericListViewSetting& list = cfg.MeasureViews.NumericList[0];
    {
      std::lock_guard acquisition(AppState::Get().LockTable[measurelock::kAcquisition]);
      list.OrderTrace[0] = 0;
      list.OrderTrace[1] = 1;
      list.OrderFunction[1] = 1;  // I
      list.OrderElement[1] = element;
    }
    barview::RebuildHarmonicItems(cfg.MeasureViews.Bar[0], list);
  }
  QByteArray ListItem() { return Control(0).query(":NUM:LIST:ITEM1?").trimmed().toUpper(); }
};

}  // namespace

TEST_F(ListDuringReconnect, TheRunProgramsItsOwnListAgainWhileTheWindowAppliesAnother) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  cfg.MeasureViews.Bar[0] = BarViewSetting{};
  ApplyLine(1);
  const std::set<std::uint32_t> started = cfg.MeasureViews.NumericList[0].HarmonicItemSet;
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  EXPECT_EQ(ListItem(), "I,2");
  EXPECT_EQ(cfg.MeasureViews.NumericList[0].HarmonicItemLayout, started);

  Control(0).send(":SIM:FAUL AWAY,2000");
  const int reconnects = testlog::Count(QStringLiteral("Reconnect OK"));
  int turn = 0;
  ASSERT_TRUE(Serve(
      [&] {
        ApplyLine(2 + turn++ % 2);  // elements 3 and 4, never the run's
        return testlog::Count(QStringLiteral("Reconnect OK")) > reconnects;
      },
      60000))
      << "the reconnect ends";
  const int before = Count(fw::WM_MEASURE_NUMERIC);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= before + 2; }, 30000)) << "measuring resumes";

  clients[0] = std::make_unique<simtest::Client>();
  ASSERT_TRUE(Control(0).connectAndLogin(quint16(sim.simPort(0))));
  EXPECT_EQ(ListItem(), "I,2") << "the instrument's list is the one the run's blocks are laid out by";
  EXPECT_EQ(Control(0).query(":NUM:LIST:NUM?").trimmed(), "1");
  EXPECT_EQ(cfg.MeasureViews.NumericList[0].HarmonicItemLayout, started) << "the view reads the blocks by it";
  EXPECT_NE(cfg.MeasureViews.NumericList[0].HarmonicItemSet, started) << "the window's own set is as it applied it";
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryNumPrime Error")), 0);
  Measure(0).StopMeasure(2);
}
