// The harmonic bar view on a simulated QX7300E: the trace's item is
// programmed into the instrument's harmonic list, and the bars are the
// orders the instrument served for it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "BarMatrixSimWorld.h"
#include "core/ViewSettingDefaults.h"
#include "instrument/CEquipment.h"
#include "views/BarViewCompute.h"
#include "views/CAssistantMeasureBar.h"

namespace {

// Both tests follow one path: settings are written to the first bar record, RebuildHarmonicItems
// derives the harmonic items from them, and SetNumericListParam sends those to the instrument.
// That has to happen before the single update, because the view draws from the block this update
// brings. The first test then compares the graph's values with what the instrument answers, and
// the second counts commands around forced repaints.
class BarOnSim : public BarMatrixSimWorld {};

}  // namespace

TEST_F(BarOnSim, TheTracesItemIsProgrammedAndTheBarsAreTheServedOrders) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  // Trace 1: I of element 2.
  BarViewSetting& bar = cfg.MeasureViews.Bar[0];
  bar = BarViewSetting{};
  // Function and element are zero-based here while the instrument counts elements from 1, so
  // function 1 with element 1 has to read back as "I,2".
  bar.Trace[0] = 1, bar.Function[0] = 1, bar.Element[0] = 1;
  bar.VZoom[0] = 1.0f, bar.Color[0] = DefaultTraceColor(0);
  bar.EndOrder = 20;
  NumericListViewSetting& list = cfg.MeasureViews.NumericList[0];
  list.OrderTrace[0] = list.OrderTrace[1] = 0;
  barview::RebuildHarmonicItems(bar, list);
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  ASSERT_EQ(entry.Equipment->SetNumericListParam(), 0);
  EXPECT_EQ(Control(0).query(":NUM:LIST:NUM?").trimmed(), "1");
  EXPECT_EQ(Control(0).query(":NUM:LIST:ITEM1?").trimmed().toUpper(), "I,2");

  auto& v = Open<CAssistantMeasureBar>();
  ASSERT_TRUE(SingleUpdate());
  ASSERT_TRUE(WakeAndPaint(CAssistantMeasureBar::kSlot));
  CGraphWindow& g = v.Graph(0);
  // The values and the trace's visibility are copied under the graph's lock, so the comparisons
  // below run without holding it.
  g.Lock();
  const std::vector<float> bars = g.barValues;
  const bool shown = g.traces.count(0) && g.traces.at(0).visible;
  g.Unlock();
  EXPECT_TRUE(shown);

  const std::vector<double> served = ServedValues(":NUM:LIST:VAL? 1");
  ASSERT_EQ(served.size(), 502u);
  ASSERT_EQ(bars.size(), served.size());
  int compared = 0;
  for (size_t k = 0; k < served.size(); ++k) {
    SCOPED_TRACE(k);
    // A NaN cannot be compared within a tolerance, so such an order is checked by the exact bit
    // pattern expected in the bar. It does not count as compared.
    if (std::isnan(served[k])) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(bars[k]), 0x7E951BEEu);
      continue;
    }
    // The tolerance is relative: a served 1.5 allows 3e-5. The added 1e-30 keeps it above zero
    // when the served value is 0.
    EXPECT_NEAR(bars[k], served[k], std::fabs(served[k]) * 2e-5 + 1e-30);
    ++compared;
  }
  // Without this minimum, an answer made up only of NaN would pass.
  EXPECT_GT(compared, 20);
}

TEST_F(BarOnSim, ARepaintSendsNoCommand) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  BarViewSetting& bar = cfg.MeasureViews.Bar[0];
  bar.Trace[0] = 1, bar.Function[0] = 0, bar.Element[0] = 0, bar.EndOrder = 10;
  barview::RebuildHarmonicItems(bar, cfg.MeasureViews.NumericList[0]);
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  ASSERT_EQ(entry.Equipment->SetNumericListParam(), 0);
  auto& v = Open<CAssistantMeasureBar>();
  ASSERT_TRUE(SingleUpdate());
  ASSERT_TRUE(WakeAndPaint(CAssistantMeasureBar::kSlot));
  // The count is taken after opening, measuring and the first paint, so their traffic is left out.
  const int before = Commands();
  for (int i = 0; i < 3; ++i) v.Graph(i).RedrawWindow();
  v.RedrawWindow();
  v.SendMessage(fw::WM_VIEW_REFRESH);
  Serve([] { return true; });
  EXPECT_EQ(Commands(), before);
}
