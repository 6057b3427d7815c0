// The numeric items a QX410-family instrument gets after a connection: the
// trend items, the time item and the harmonic list items.
#include <algorithm>

#include "GroupFixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"

namespace {

using qx410test::Commands;

// Item queries of both kinds are answered "U,1" whatever was sent. Tests below set "P,1" and still
// expect the result 0, so a different read-back of an item is no failure here.
class Items : public qx410test::GroupTestOf<CEqQX410> {
 protected:
  void SetUp() override {
    GroupTestOf::SetUp();
    AppServices::Get().SetConfig(&cfg);
    inst.ReplyMatching(":NUM:NORM:ITEM[0-9]+\\?", "U,1");
    inst.ReplyMatching(":NUM:LIST:ITEM[0-9]+\\?", "U,1");
  }
  // The services hold the address of `cfg`, a member of this fixture, so it is withdrawn before
  // the fixture is destroyed.
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    GroupTestOf::TearDown();
  }
  // Whole commands are compared, so the query ":NUM:NORM:ITEM206?" does not count as a setting of
  // item 206.
  int Count(const std::string& command) const {
    const Commands sent = Sent();
    return static_cast<int>(std::count(sent.begin(), sent.end(), command));
  }
  CConfigData cfg;
};

TEST_F(Items, TrendAndTimeItemsFollowTheNormalCount) {
  cfg.MeasureViews.Trend.Function[0] = 14;  // P
  cfg.MeasureViews.Trend.Element[0] = 1;    // no second element on a QX410: element 0
  EXPECT_EQ(eq.InitializeSetting(0), 0);
  const Commands sent = Sent();
  EXPECT_EQ(sent.front(), ":NUM:NORM:NUM 255");
  // Trace t goes to item 201 + t: trace 0 is item 201, and the 16 traces end at item 216, which
  // leaves 217 for the time item.
  EXPECT_EQ(Count(":NUM:NORM:ITEM201 P,1"), 1);
  EXPECT_EQ(Count(":NUM:NORM:ITEM217 TIME"), 1);
  EXPECT_EQ(eq.TimeItemNumber, 217);
  EXPECT_EQ(eq.SettingInitialized, 1);
  // Without option G5 no list item is sent.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind(":NUM:LIST", 0) == 0; }), 0);
}

TEST_F(Items, ListItemsGoOnlyToAnInstrumentWithHarmonics) {
  // An entry packs the function's row into the high 16 bits and the element index into the low
  // ones: row 2 is P, and index 0 goes out as element 1. Among the normal items the same P is row
  // 14.
  cfg.MeasureViews.NumericList[cfg.MeasureEquipmentIndex()].HarmonicItemSet = {(2u << 16) | 0u};
  eq.OptionG5 = true;
  EXPECT_EQ(eq.SetNumericListParam(), 0);
  EXPECT_EQ(Count(":NUM:LIST:ITEM1 P,1"), 1);
  EXPECT_EQ(Count(":NUM:LIST:NUM 1"), 1);
}

TEST_F(Items, ResetItemClearsUpToTheViewsLastItem) {
  eq.Numeric.NormalItems[0] = {1, 0, 0};
  eq.Numeric.NormalItems[199] = {1, 0, 0};
  // Index 200 is item 201, the first trend item: clearing past index 199 would wipe the trends'
  // items.
  eq.Numeric.NormalItems[200] = {1, 0, 0};
  eq.ResetItem(0);
  EXPECT_EQ(eq.Numeric.NormalItems[0], qx410::Item{});
  EXPECT_EQ(eq.Numeric.NormalItems[199], qx410::Item{});
  EXPECT_EQ(eq.Numeric.NormalItems[200], (qx410::Item{1, 0, 0}));
  std::map<int, int> map;
  std::vector<int> rows;
  eq.GetAvailableFunctionList(map, rows);
  EXPECT_EQ(rows.size(), 58u);
}

TEST_F(Items, ThePresetFillsTheFirstTwelveItemsOfOneInstrument) {
  EquipmentEntry entry;
  entry.EqID = 2;
  entry.Equipment = &eq;
  cfg.PutEquipmentEntry(0, entry);
  EXPECT_EQ(eq.PresetNumericItems(), 0);
  const Commands sent = Sent();
  Commands items;
  for (const std::string& c : sent)
    if (c.rfind(":NUM:NORM:ITEM", 0) == 0 && c.find('?') == std::string::npos) items.push_back(c);
  EXPECT_EQ(items, (Commands{":NUM:NORM:ITEM1 U,1", ":NUM:NORM:ITEM2 URMS,1", ":NUM:NORM:ITEM3 UMN,1",
                             ":NUM:NORM:ITEM4 UDC,1", ":NUM:NORM:ITEM5 URMN,1", ":NUM:NORM:ITEM6 UAC,1",
                             ":NUM:NORM:ITEM7 NONE", ":NUM:NORM:ITEM8 I,1", ":NUM:NORM:ITEM9 IRMS,1",
                             ":NUM:NORM:ITEM10 IMN,1", ":NUM:NORM:ITEM11 IDC,1", ":NUM:NORM:ITEM12 IRMN,1"}));
  // The seventh position counts too: the map gets 12 entries although only 11 of the items name a
  // function.
  EXPECT_EQ(cfg.NumericItemMap.size(), 12u);
  EXPECT_EQ(cfg.MeasureViews.Numeric.Element, -1);
  cfg.DropEquipmentEntries();
}

TEST_F(Items, TrendItemsGoOnlyForTheTracesOfThisInstrument) {
  TrendViewSetting& trend = cfg.MeasureViews.Trend;
  // With all 16 traces on another instrument, only those assigned below can cause commands: traces
  // 2 and 5, hence items 203 and 206.
  for (int t = 0; t < 16; ++t) trend.QXID[t] = 7;
  EXPECT_EQ(eq.TrendToNumeric(3), 0);  // no trace shows instrument 3
  EXPECT_TRUE(Sent().empty());
  trend.QXID[2] = 3, trend.Function[2] = 14, trend.Element[2] = 0;  // P of the first element
  trend.QXID[5] = 3, trend.Function[5] = 7, trend.Element[5] = 2;   // no third element: element 0
  EXPECT_EQ(eq.TrendToNumeric(3), 0);
  EXPECT_EQ(Sent(), (Commands{":NUM:NORM:ITEM203 P,1", ":NUM:NORM:ITEM203?", ":NUM:NORM:ITEM206 I,1",
                              ":NUM:NORM:ITEM206?"}));
  // The first failing item ends it; the items before it stay sent.
  inst.ClearLog();
  inst.NoReplyTo(2);  // the read-back of item 203
  EXPECT_EQ(eq.TrendToNumeric(3), 1);
  EXPECT_EQ(Count(":NUM:NORM:ITEM206 I,1"), 0);
}

}  // namespace
