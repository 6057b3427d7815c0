// The numeric-list setup on a simulated QX7300E: OK on the measure side
// programs the instrument's list items from the record; the analyze side
// sends nothing.
#include <gtest/gtest.h>

#include <optional>

#include "BarMatrixSimWorld.h"
#include "framework/ui/Dialog.h"
#include "views/CNumericListSetupDlg.h"

namespace {

class NumericListSetupOnSim : public BarMatrixSimWorld {
 protected:
  // Opens the dialog, ticks Harmonics List line 2 and ends it with OK.
  fw::INT_PTR TickLineTwoAndConfirm(bool analyze) {
    fw::SetModalHook([](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto& dlg = static_cast<CNumericListSetupDlg&>(d);
      dlg.OrderList.SetCheck(1, true);
      dlg.modified = 1;
      dlg.OnOK();
      return fw::IDOK;
    });
    const fw::INT_PTR result = OpenNumericListSetup(analyze, 0, &host);
    fw::SetModalHook(nullptr);
    return result;
  }
  void Prepare(ViewSettingSet& side) {
    side.Bar[0] = BarViewSetting{};
    NumericListViewSetting& list = side.NumericList[0];
    list.OrderTrace[0] = list.OrderTrace[1] = 0;
    list.OrderFunction[1] = 1;  // I
    list.OrderElement[1] = 1;   // element 2
  }
};

}  // namespace

TEST_F(NumericListSetupOnSim, OkOnTheMeasureSideProgramsTheListItems) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  host.Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("owner"));
  Prepare(cfg.MeasureViews);
  const int before = Commands();
  ASSERT_EQ(TickLineTwoAndConfirm(false), fw::IDOK);
  EXPECT_GT(Commands(), before);
  EXPECT_EQ(Control(0).query(":NUM:LIST:NUM?").trimmed(), "1");
  EXPECT_EQ(Control(0).query(":NUM:LIST:ITEM1?").trimmed().toUpper(), "I,2");
  EXPECT_EQ(cfg.MeasureViews.NumericList[0].OrderTrace[1], 1);
}

TEST_F(NumericListSetupOnSim, TheAnalyzeSideSendsNothing) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  host.Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("owner"));
  Prepare(cfg.AnalyzeViews);
  const int before = Commands();
  ASSERT_EQ(TickLineTwoAndConfirm(true), fw::IDOK);
  Serve([] { return true; });
  EXPECT_EQ(Commands(), before);
}
