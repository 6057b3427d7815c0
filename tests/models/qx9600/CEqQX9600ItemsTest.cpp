// The item slots a QX9600 is programmed with after a load: the trend slots,
// the integration time and the numeric-list items.
#include "GroupFixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"

namespace {

using qx9600test::Commands;

class ItemsTest : public qx9600test::GroupTest {
 protected:
  // The item layout is worked out from the configuration, so eq is entered there as an enabled
  // instrument and the configuration is made the application's current one. The scripted replies
  // answer the queries for items, list items, count and order.
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 4;
    eq.OptG5 = true;
    eq.NumericItemExtend = true;
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = CEqQX9600::kKind;
    entry.Equipment = &eq;
    cfg.PutEquipmentEntry(0, entry);
    AppServices::Get().SetConfig(&cfg);
    inst.ReplyMatching(":NUM:NORM:ITEM\\d+\\?", "URMS,1");
    inst.ReplyMatching(":NUM:LIST:(ITEM\\d+|NUM)\\?", "1");
    inst.Reply(":NUM:LIST:ORD?", "500");
  }
  // The entry points to eq, which belongs to the fixture. The configuration is withdrawn from the
  // application and its entries dropped before either object goes away.
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    GroupTest::TearDown();
  }
  Commands Sets() const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
  CConfigData cfg;
};

TEST_F(ItemsTest, TrendSlotsThenTheIntegrationTimeThenTheList) {
  for (int t = 0; t < 16; ++t) cfg.MeasureViews.Trend.Function[t] = 0;
  cfg.MeasureViews.Trend.Element[3] = 99;  // no element of four: element 0
  // Each list item packs two numbers into one word, the first in the upper 16 bits. The two items
  // here lead to the closing count of 2.
  cfg.MeasureViews.NumericList[0].HarmonicItemSet = {(0u << 16) | 1u, (5u << 16) | 2u};
  ASSERT_EQ(eq.InitializeSetting(0), 0);
  const Commands sets = Sets();
  // 22 is the least that fits: the count, 16 trend slots, the integration time, the order, two
  // list items and the list count.
  ASSERT_GE(sets.size(), 22u);
  EXPECT_EQ(sets[0], ":NUM:NORM:NUM 1000");
  EXPECT_EQ(sets[1].rfind(":NUM:NORM:ITEM901 ", 0), 0u) << sets[1];
  EXPECT_EQ(sets[16].rfind(":NUM:NORM:ITEM916 ", 0), 0u) << sets[16];
  EXPECT_EQ(sets[17].rfind(":NUM:NORM:ITEM917 ITIM", 0), 0u) << sets[17];
  EXPECT_EQ(sets[18], ":NUM:LIST:ORD 500");
  EXPECT_EQ(sets.back(), ":NUM:LIST:NUM 2");
  EXPECT_EQ(eq.Numeric.ListOrder, 500);
  // Instrument slots count from 1 and the array from 0. Trend 4 is sent as ITEM904 and stored at
  // index 903, where the element 99 has become 0.
  EXPECT_EQ(eq.Numeric.NormalItems[903].element, 0);
  EXPECT_EQ(eq.TrendItemFirst, 901);
}

// Only the normal items the default layout sets, in order.
Commands ItemSets(const Commands& sets) {
  // Slot numbers of 900 and above are left out because the trend items lie there. The number parse
  // stops at the blank, so "12 URMS,1" is read as 12.
  Commands out;
  const std::string head = ":NUM:NORM:ITEM";
  for (const std::string& c : sets)
    if (c.rfind(head, 0) == 0 && std::stoi(c.substr(head.size())) < 900) out.push_back(c);
  return out;
}

TEST_F(ItemsTest, TheDefaultLayoutGivesEachQuantityOncePerInstrument) {
  // The second instrument is entered with a copy of the first one's entry. That is why each
  // quantity appears twice in the items, once for each instrument.
  CEqQX9600 second;
  EquipmentEntry entry;
  cfg.GetEquipmentEntry(0, entry);
  entry.Equipment = &second;
  cfg.PutEquipmentEntry(1, entry);
  cfg.MeasureViews.Numeric.Element = 0x3;  // a selection of the operator's, reset by the layout
  // A leftover mapping beyond the twelve items. The size of 12 checked below shows that the layout
  // starts the map afresh.
  cfg.NumericItemMap[40] = 3;
  eq.ConnectMode = 0;
  ASSERT_EQ(eq.InitializeSetting(1), 0);
  const Commands items = ItemSets(Sets());
  ASSERT_EQ(items.size(), 12u);
  // Four elements and two sum groups of Urms, each twice.
  EXPECT_EQ(items[0], ":NUM:NORM:ITEM1 URMS,1");
  EXPECT_EQ(items[1], ":NUM:NORM:ITEM2 URMS,1");
  EXPECT_EQ(items[2], ":NUM:NORM:ITEM3 URMS,2");
  EXPECT_EQ(items[11].rfind(":NUM:NORM:ITEM12 URMS,", 0), 0u) << items[11];
  EXPECT_EQ(cfg.MeasureViews.Numeric.Element, -1);
  EXPECT_EQ(cfg.NumericItemMap.size(), 12u);
  EXPECT_EQ(cfg.NumericItemMap[0], 0);
  EXPECT_EQ(cfg.NumericItemMap[1], 1);
}

TEST_F(ItemsTest, TheDefaultLayoutOfOneElementRunsThroughTheVoltageAndCurrentRows) {
  // With one element and no sum group a quantity fills only one slot, so the twelve slots run
  // through twelve functions: seven voltage rows, then five current rows.
  eq.ElementNum = 1;
  eq.ConnectMode = 0;
  ASSERT_EQ(eq.InitializeSetting(1), 0);
  const Commands items = ItemSets(Sets());
  ASSERT_EQ(items.size(), 12u);
  const char* const functions[] = {"URMS", "UMN", "UDC", "URMN", "UAC", "RNGU", "CFU",
                                   "IRMS", "IMN", "IDC", "IRMN", "IAC"};
  for (std::size_t k = 0; k < items.size(); ++k)
    EXPECT_EQ(items[k], ":NUM:NORM:ITEM" + std::to_string(k + 1) + " " + functions[k] + ",1") << k;
}

TEST_F(ItemsTest, OnlyAConnectionToTheInstrumentLaysOutTheDefaultItems) {
  // The call is the same as in the tests above. Only the connect mode differs, and it alone keeps
  // the default items from being sent.
  eq.ConnectMode = 1;  // from a settings file
  ASSERT_EQ(eq.InitializeSetting(1), 0);
  EXPECT_TRUE(ItemSets(Sets()).empty());
}

// The list count 0 goes out in the list-count command's form for it.
TEST_F(ItemsTest, AnEmptyListSendsOnlyTheCount) {
  ASSERT_EQ(eq.SetNumericListParam(), 0);
  EXPECT_EQ(Sets(), Commands{":NUM:LIST:NUM ALL"});
}

}  // namespace
