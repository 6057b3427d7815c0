// The numeric-list panes on a simulated QX7300E: the list item the order
// column names is programmed into the instrument, and each order's cell is
// the model's text of the value the instrument served for that order.
#include <gtest/gtest.h>

#include <cmath>

#include "BarMatrixSimWorld.h"
#include "core/ViewManager.h"
#include "core/ViewSettingDefaults.h"
#include "instrument/CEquipment.h"
#include "support/DialogLayout.h"
#include "views/BarViewCompute.h"
#include "views/CMeasureNumlistHead.h"
#include "views/CMeasureNumlistItem.h"
#include "views/NumericListRows.h"

namespace {

// The test sets up one order column and one head line, programs the resulting item, and opens the
// two panes as a pair before a single update. Three sources are then held against each other: the
// instrument's answer, the word in the measured block, and the text in the cell. The fixture holds
// the head pane because the test creates it directly instead of through Open.
class NumericListOnSim : public BarMatrixSimWorld {
 protected:
  void TearDown() override {
    if (head) head->DestroyWindow();
    BarMatrixSimWorld::TearDown();
  }
  CMeasureNumlistHead* head = nullptr;
};

// An index outside the block gives NaN, which fails the comparison below instead of reading past
// the end.
float WordOf(const CMeasureData& d, long long i) {
  return i >= 0 && i < static_cast<long long>(d.values.size()) ? d.values[static_cast<size_t>(i)] : NAN;
}

}  // namespace

TEST_F(NumericListOnSim, OrderCellsAreTheModelsTextsOfTheServedValues) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  // The order column: I of element 2; no bar trace adds an item.
  cfg.MeasureViews.Bar[0] = BarViewSetting{};
  NumericListViewSetting& list = cfg.MeasureViews.NumericList[0];
  list.OrderTrace[0] = 1, list.OrderFunction[0] = 1, list.OrderElement[0] = 1;
  list.OrderTrace[1] = 0;
  list.FuncTrace[0] = 1, list.FuncFunction[0] = 0, list.FuncElement[0] = 0;
  for (int i = 1; i < 5; ++i) list.FuncTrace[i] = 0;
  for (int& w : list.ColWidth) w = 120;
  list.TextColor = 0x000000, list.BackColor = 0xFFFFFF;
  // The items are rebuilt from both records before SetNumericListParam, which takes no arguments
  // and works from the stored settings.
  barview::RebuildHarmonicItems(cfg.MeasureViews.Bar[0], list);
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  CEquipment& model = *entry.Equipment;
  ASSERT_EQ(model.SetNumericListParam(), 0);
  EXPECT_EQ(Control(0).query(":NUM:LIST:ITEM1?").trimmed().toUpper(), "I,2");

  auto& item = Open<CMeasureNumlistItem>();
  item.MoveWindow(0, 60, 900, 360);
  head = new CMeasureNumlistHead;
  head->CreateView(&host, 2, nullptr);
  head->MoveWindow(0, 0, 900, 60);
  // The item pane is created first because the head needs its window handle, which is set before
  // the head's initial update.
  head->pairedItem = item.GetSafeHwnd();
  head->OnInitialUpdate();
  ASSERT_TRUE(SingleUpdate());
  ASSERT_TRUE(WakeAndPaint(ModeViewNumericList));
  // Each pane takes its rows from its own thread: wait for both.
  ASSERT_TRUE(
      Serve([&] { return item.CellText(2, 1) != numlist::NoValue() && head->CellText(0, 0) != numlist::NoValue(); }));

  const std::vector<double> served = ServedValues(":NUM:LIST:VAL? 1");
  ASSERT_EQ(served.size(), 502u);
  const std::vector<ScaledRangeArgs> contexts = numlist::ElementContexts(model, snapshot);
  // The contexts are indexed by zero-based element, and element 2 is read at index 1 below.
  ASSERT_GT(contexts.size(), 1u);
  const int rows = item.List().GetItemCount();
  // The list has one row for each served value, so row r can index the answer directly.
  ASSERT_EQ(rows, 502);
  int compared = 0;
  // Every seventh row is sampled, from 0 to 497, which makes 72 rows before those served as NaN
  // are skipped.
  for (int r = 0; r < rows; r += 7) {
    SCOPED_TRACE(r);
    // The position of order r in the block follows from the item layout, so a wrong layout shows
    // up as a wrong word here.
    const long long at = numlist::ItemValueIndex(model, list.HarmonicItemLayout, QStringLiteral("I"), 1, 1, r);
    const float word = WordOf(snapshot, at);
    if (std::isnan(served[static_cast<size_t>(r)])) continue;
    EXPECT_NEAR(word, served[static_cast<size_t>(r)], std::fabs(served[static_cast<size_t>(r)]) * 2e-5 + 1e-30);
    // The element's context is copied, then completed with this cell's function, element and
    // order, so no row changes it for the next.
    ScaledRangeArgs args = contexts[1];
    args.function = 1, args.element = 1, args.order = r;
    // The expected text is made from the block's word, not from the served value: the two may
    // differ by up to 2e-5 of the value, enough to change a last digit.
    EXPECT_EQ(item.List().GetItemText(r, 1), model.GetValueText(word, 1, args, numlist::kItemTextFlags));
    ++compared;
  }
  EXPECT_GT(compared, 20);
  EXPECT_NE(head->CellText(0, 0), numlist::NoValue());
  EXPECT_TRUE(dlglayout::SavePicture(host, QStringLiteral("view-numeric-list-sim")));
}
