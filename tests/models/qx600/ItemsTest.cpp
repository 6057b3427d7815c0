// The QX600's viewer items after a connection: trend traces, the time item
// and the fundamentals above the display items, and the list items.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Qx600Fixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "support/RegistryEdit.h"

namespace {

using qx600test::Commands;

// Setting up the items needs the application's configuration, so this fixture registers the
// instrument in slot 0 and publishes the configuration before each test. Queries answer "NONE"
// unless a test or the two list replies say otherwise.
class ItemsTest : public qx600test::Qx600Test {
 protected:
  void SetUp() override {
    Qx600Test::SetUp();
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 6;
    entry.Equipment = &eq;
    cfg.PutEquipmentEntry(0, entry);
    AppServices::Get().SetConfig(&cfg);
    inst.ReplyToEveryQuery("NONE");
    inst.Reply(":NUM:LIST:NUM?", "ALL");
    inst.Reply(":NUM:LIST:ORD?", "50");
  }
  void TearDown() override {
    // The configuration is a member and ends with the test, so the services have to let go of it
    // first; a pointer left there would dangle.
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    Qx600Test::TearDown();
  }
  CConfigData cfg;
};

// The viewer's own items lie above the display items, one block after another: 201 to 216 for the
// trend traces, 217 for the time, and from 218 six fundamentals per element.
TEST_F(ItemsTest, TwoElementsProgramTrendTimeAndFundamentalItems) {
  eq.ElementCount = 2;
  eq.ConnectMode = 1;
  ASSERT_EQ(eq.InitializeSetting(1), 0);
  EXPECT_EQ(eq.TrendItemFirst, 201);
  EXPECT_EQ(eq.TimeItemNumber, 217);
  EXPECT_EQ(eq.VectorItemStart, 218);
  // The end is exclusive: 218 + 2 x 6 = 230, so item 229 is the last one sent and 230 must not be.
  EXPECT_EQ(eq.VectorItemEnd, 230);
  EXPECT_EQ(eq.SettingInitialized, 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:NUM 255"), 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM201 URMS,1,TOT"), 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM217 TIME,1,TOT"), 1);
  // Without G5 the harmonic rows have no token: the items go out empty.
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM218 NONE"), 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM229 NONE"), 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM230 NONE"), 0);
  EXPECT_EQ(inst.Count(":NUM:LIST:ORD 50"), 0);  // no G5: no list commands
}

// The same blocks as before, but now the harmonic rows have tokens. Item 218 is the first
// fundamental of element 1 and item 229 the last of element 2, both at order 1.
TEST_F(ItemsTest, WithG5TheFundamentalsAndTheListOrderGoOut) {
  eq.ElementCount = 2;
  eq.OptionG5 = true;
  eq.ConnectMode = 1;
  ASSERT_EQ(eq.InitializeSetting(1), 0);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM218 UK,1,1"), 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM229 LAMBDAK,2,1"), 1);
  EXPECT_EQ(inst.Count(":NUM:LIST:ORD 50"), 1);
  EXPECT_EQ(inst.Count(":NUM:LIST:NUM ALL"), 1);
}

TEST_F(ItemsTest, ThisInstrumentsG5DecidesTheListBesideAShownInstrument) {
  // The shown instrument is the first registered; this one is the second.
  CEqQX600 shown;
  EquipmentEntry first;
  // The entry for this instrument is copied to slot 1 first; only then is slot 0 pointed at the
  // other object.
  cfg.GetEquipmentEntry(0, first);
  cfg.PutEquipmentEntry(1, first);
  registrytest::EditEntry(cfg, 0, [&](EquipmentEntry& e) { e.Equipment = &shown; });
  cfg.MeasureViews.NumericList[0].HarmonicItemSet = {0x10000u};  // function 1, element 0
  // The two options are opposite in both cases, so code that asked the shown instrument instead of
  // its own would get both counts wrong.
  const struct {
    bool own, shown;
    int sent;
  } cases[] = {{true, false, 1}, {false, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own);
    inst.ClearLog();
    eq.ElementCount = 2;
    eq.ConnectMode = 1;
    eq.OptionG5 = c.own;
    shown.OptionG5 = c.shown;
    ASSERT_EQ(eq.InitializeSetting(1), 0);
    EXPECT_EQ(inst.Count(":NUM:LIST:ORD 50"), c.sent);
    const Commands sent = Sent();
    // Compared by the beginning only, since the test is about whether a list item is sent, not
    // which one.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& s) { return s.rfind(":NUM:LIST:ITEM1 ", 0) == 0; }),
              c.sent);
    EXPECT_EQ(inst.Count(":NUM:LIST:NUM 1"), c.sent);
  }
}

// The default items run through the elements before they move to the next function. Three elements
// take four items per function, the last being SIGMA; one element has no SIGMA, so each item is a
// new function.
TEST_F(ItemsTest, DefaultNumericItemsFollowTheElementCountAndTheInstruments) {
  const struct {
    int elements;
    Commands first;
  } cases[] = {
      {3, {":NUM:NORM:ITEM1 URMS,1", ":NUM:NORM:ITEM2 URMS,2", ":NUM:NORM:ITEM3 URMS,3", ":NUM:NORM:ITEM4 URMS,SIGMA",
           ":NUM:NORM:ITEM5 UMN,1"}},
      {1, {":NUM:NORM:ITEM1 URMS,1", ":NUM:NORM:ITEM2 UMN,1", ":NUM:NORM:ITEM3 UDC,1", ":NUM:NORM:ITEM4 URMN,1",
           ":NUM:NORM:ITEM5 UAC,1", ":NUM:NORM:ITEM6 NONE", ":NUM:NORM:ITEM7 CFU,1", ":NUM:NORM:ITEM8 IRMS,1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elements);
    inst.ClearLog();
    eq.ElementCount = c.elements;
    ASSERT_EQ(eq.PresetNumericItems(), 0);
    Commands sets;
    // Queries are left out, so that the position in this list matches the item number.
    for (const std::string& command : Sent())
      if (command.find('?') == std::string::npos) sets.push_back(command);
    ASSERT_EQ(sets.size(), 12u);
    EXPECT_EQ(Commands(sets.begin(), sets.begin() + long(c.first.size())), c.first);
    EXPECT_EQ(cfg.NumericItemMap.size(), 12u);
  }
  // Two instruments: each item twice in a row, this object's sent from here.
  CEqQX600 other;
  EquipmentEntry second;
  second.Enable = true;
  second.EqID = 6;
  second.Equipment = &other;
  cfg.PutEquipmentEntry(1, second);
  // The entries of the single-instrument passes would otherwise still be in the map.
  cfg.NumericItemMap.clear();
  inst.ClearLog();
  eq.ElementCount = 3;
  ASSERT_EQ(eq.PresetNumericItems(), 0);
  // The map names the instrument of each item. With two instruments they alternate, so this object
  // sends items 1 and 3 as URMS of elements 1 and 2, while item 2 belongs to the other.
  EXPECT_EQ(cfg.NumericItemMap[0], 0);
  EXPECT_EQ(cfg.NumericItemMap[1], 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM1 URMS,1"), 1);
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM2 URMS,1"), 0);  // the other instrument's
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM3 URMS,2"), 1);
  // The second instrument is a local object that ends before TearDown runs, so its entry is
  // removed while it still exists.
  cfg.DropEquipmentEntry(1);
}

}  // namespace
