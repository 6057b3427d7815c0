// The numeric panes on a simulated QX7300E redraw by themselves: after
// each update the screen shows what the pane holds, without a click or any
// other input, and values that change from one update to the next change
// on the screen.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>

#include <functional>

#include "BarMatrixSimWorld.h"
#include "core/ViewManager.h"
#include "instrument/CEquipment.h"
#include "support/ScreenPicture.h"
#include "views/CAssistantMeasureNumeric.h"
#include "views/CAssistantMeasureNumericMatrix.h"
#include "views/CMeasureNumlistHead.h"
#include "views/CMeasureNumlistItem.h"
#include "views/BarViewCompute.h"

namespace {

class NumericPanesRedraw : public BarMatrixSimWorld {
 protected:
  void TearDown() override {
    if (head) head->DestroyWindow();
    BarMatrixSimWorld::TearDown();
  }
  static QWidget* Rows(fw::Wnd& list) { return static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport(); }
  // Waits (bounded) until the screen shows what the pane would draw now
  // and, when `changed`, that differs from what it showed before.
  bool ScreenShows(QWidget* rows, const QImage& previous, bool changed) {
    return Serve(
        [&] {
          const QImage shown = screenpicture::OnScreen(rows);
          // The part of the pane inside its window.
          return (!changed || shown != previous) && shown == screenpicture::Fresh(rows).copy(shown.rect());
        },
        5000);
  }
  struct Pane {
    QWidget* rows;
    bool ripples;  // its values differ from one update to the next
  };
  // Two updates: after the first the screen shows values instead of the
  // dashes, after the second the new values.
  void CheckTwoUpdates(int slot, const std::vector<Pane>& panes) {
    Serve([] { return false; }, 200);  // the first paint of the windows
    std::vector<QImage> shown;
    for (const Pane& p : panes) shown.push_back(screenpicture::OnScreen(p.rows));
    for (int update = 0; update < 2; ++update) {
      SCOPED_TRACE(update);
      ASSERT_TRUE(SingleUpdate());
      ASSERT_TRUE(WakeAndPaint(slot));
      for (std::size_t i = 0; i < panes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ScreenShows(panes[i].rows, shown[i], update == 0 || panes[i].ripples))
            << "the screen keeps the pane's earlier contents";
        shown[i] = screenpicture::OnScreen(panes[i].rows);
      }
    }
  }
  CMeasureNumlistHead* head = nullptr;
};

}  // namespace

TEST_F(NumericPanesRedraw, TheNumericSheetShowsEachUpdateWithoutInput) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  NumericViewSetting& s = cfg.MeasureViews.Numeric;
  s = NumericViewSetting{};
  s.Items = 0;                        // 12 rows
  s.FuctionColum[0] = 0b1;            // Urms
  s.FuctionColum[1] = 0b1;            // Irms
  s.FuctionColum[3] = 0b1;            // P
  s.TextColor = 0x000000, s.BackColor = 0xFFFFFF;
  auto& v = Open<CAssistantMeasureNumeric>();
  ASSERT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 1), 1);
  CheckTwoUpdates(0, {{Rows(v.List()), true}});
}

TEST_F(NumericPanesRedraw, TheMatrixShowsEachUpdateWithoutInput) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  MatrixViewSetting& s = cfg.MeasureViews.Matrix[0];
  s = MatrixViewSetting{};
  s.ColWidth[0] = -1;
  s.TextColor = 0x000000, s.BackColor = 0xFFFFFF;
  auto& v = Open<CAssistantMeasureNumericMatrix>();
  CheckTwoUpdates(CAssistantMeasureNumericMatrix::kSlot, {{Rows(v.List()), true}});
}

TEST_F(NumericPanesRedraw, BothNumericListPanesShowEachUpdateWithoutInput) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  cfg.MeasureViews.Bar[0] = BarViewSetting{};
  NumericListViewSetting& list = cfg.MeasureViews.NumericList[0];
  list.OrderTrace[0] = 1, list.OrderFunction[0] = 1, list.OrderElement[0] = 0;
  list.OrderTrace[1] = 0;
  for (int i = 0; i < 5; ++i) list.FuncTrace[i] = 1, list.FuncFunction[i] = i, list.FuncElement[i] = 0;
  for (int& w : list.ColWidth) w = 120;
  list.TextColor = 0x000000, list.BackColor = 0xFFFFFF;
  barview::RebuildHarmonicItems(cfg.MeasureViews.Bar[0], list);
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  ASSERT_EQ(entry.Equipment->SetNumericListParam(), 0);
  auto& item = Open<CMeasureNumlistItem>();
  item.MoveWindow(0, 60, 900, 360);
  head = new CMeasureNumlistHead;
  head->CreateView(&host, 2, nullptr);
  head->MoveWindow(0, 0, 900, 60);
  head->pairedItem = item.GetSafeHwnd();
  head->OnInitialUpdate();
  // The head's frequencies and distortion factors are steady on the
  // simulator; the item pane's harmonic currents ripple.
  CheckTwoUpdates(ModeViewNumericList, {{Rows(head->List()), false}, {Rows(item.List()), true}});
}
