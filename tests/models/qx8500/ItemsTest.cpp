// The QX8500's viewer items: trend traces, the time item and the vector
// items above the numeric view's items, the numeric-list items, and the
// default numeric view of a first connection.
#include <map>
#include <memory>
#include <optional>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "GroupFixture.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

using qx8500test::Commands;
using Item = models::ItemCode;

// Records the default view's item writes instead of sending them.
class RecordingQX8500 : public CEqQX8500 {
 public:
  struct Write {
    int position, function, element, order;
    bool operator==(const Write&) const = default;
  };
  std::vector<Write> writes;
  int SetNumeric(NumericGroup* r) override {
    writes.push_back({r->ItemIndex, r->Function, r->Element, r->Order});
    return 0;
  }
};

class ItemsTest : public qx8500test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    Register(0, &eq);
    AppServices::Get().SetConfig(&cfg);
    // Numeric settings read back as they were set.
    auto items = std::make_shared<std::map<std::string, std::string>>();
    inst.Handle([items](const std::string& c) -> std::optional<std::string> {
      if (c.rfind(":NUM:", 0) != 0) return std::nullopt;
      if (c.back() == '?') {
        const auto it = items->find(c.substr(0, c.size() - 1));
        return it == items->end() ? "NONE" : it->second;
      }
      const std::size_t blank = c.find(' ');
      (*items)[c.substr(0, blank)] = c.substr(blank + 1);
      return std::nullopt;
    });
    inst.ReplyToEveryQuery("NONE");
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    GroupTest::TearDown();
  }
  void Register(int index, CEquipment* equipment) {
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = CEqQX8500::kKindQX8500;
    entry.Equipment = equipment;
    cfg.PutEquipmentEntry(index, entry);
  }
  // The item sets sent, in order (read-backs left out).
  Commands ItemSets() const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.find('?') == std::string::npos && c.rfind(":NUM:NORM:ITEM", 0) == 0) out.push_back(c);
    return out;
  }
  CConfigData cfg;
};

TEST_F(ItemsTest, TheLayoutFollowsTheElementCount) {
  const struct {
    int elements;
    int vectorStart, vectorEnd;
    Commands vectorSets;  // the first and last vector item sent
  } cases[] = {
      {1, 218, 225, {":NUM:NORM:ITEM218 U,1,1", ":NUM:NORM:ITEM224 PHI,1,1"}},
      {4, 218, 256, {":NUM:NORM:ITEM218 PHI_U1U2,SIGMA,TOT", ":NUM:NORM:ITEM255 PHI,4,1"}},
  };
  eq.ConnectMode = 1;
  eq.OptionG5 = true;  // the phase differences are harmonic items
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elements);
    eq.ElementCount = c.elements;
    inst.ClearLog();
    ASSERT_EQ(eq.InitializeSetting(1), 0);
    EXPECT_EQ(eq.TrendItemFirst, 201);
    EXPECT_EQ(eq.TimeItemNumber, 217);
    EXPECT_EQ(eq.VectorItemStart, c.vectorStart);
    EXPECT_EQ(eq.VectorItemEnd, c.vectorEnd);
    EXPECT_EQ(eq.SettingInitialized, 1);
    EXPECT_EQ(inst.Count(":NUM:NORM:NUM 255"), 1);
    EXPECT_EQ(inst.Count(":NUM:NORM:ITEM217 TIME,1,TOT"), 1);
    const Commands sets = ItemSets();
    ASSERT_EQ(sets.size(), std::size_t(c.vectorEnd - 201));
    EXPECT_EQ(sets[std::size_t(c.vectorStart - 201)], c.vectorSets.front());
    EXPECT_EQ(sets.back(), c.vectorSets.back());
  }
  // Four elements: the second sum group's phase differences, then element 1
  // (read back as its fundamental).
  EXPECT_EQ(eq.Numeric.NumericItem[222], (Item{75, 5, 0}));
  EXPECT_EQ(eq.Numeric.NumericItem[226], (Item{79, 5, 0}));
  EXPECT_EQ(eq.Numeric.NumericItem[227], (Item{49, 0, 2}));
}

TEST_F(ItemsTest, TrendTracesTakeTheViewsElementsAndAnInvalidOneBecomesElementOne) {
  eq.ElementCount = 2;
  eq.ConnectMode = 1;
  cfg.MeasureViews.Trend.Function[0] = 2;
  cfg.MeasureViews.Trend.Element[0] = 2;  // the sum group of two elements
  cfg.MeasureViews.Trend.Function[1] = 2;
  cfg.MeasureViews.Trend.Element[1] = 7;  // no such element or group
  ASSERT_EQ(eq.InitializeSetting(0), 0);
  EXPECT_EQ(eq.Numeric.NumericItem[200], (Item{2, 2, 0}));
  EXPECT_EQ(eq.Numeric.NumericItem[201], (Item{2, 0, 0}));
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM202 P,1,TOT"), 1);

  // A view's later change rewrites one trace; a trace outside the sixteen
  // writes nothing.
  inst.ClearLog();
  EXPECT_EQ(eq.ResetTrendParam(15, 1, 1, 0), 0);
  EXPECT_EQ(ItemSets(), (Commands{":NUM:NORM:ITEM216 I,2,TOT"}));
  for (int trace : {-1, 16, 1000}) EXPECT_EQ(eq.ResetTrendParam(trace, 1, 1, 0), 1);
  EXPECT_EQ(ItemSets().size(), 1u);
}

TEST_F(ItemsTest, ListItemsAreStoredAlwaysAndSentOnlyWithThisInstrumentsHarmonics) {
  auto& list = cfg.MeasureViews.NumericList[0].HarmonicItemSet;
  list = {(2u << 16) | 1u, (0u << 16) | 0u};  // P of element 2, U of element 1
  eq.ConnectMode = 1;
  for (const bool harmonics : {false, true}) {
    SCOPED_TRACE(harmonics);
    eq.OptionG5 = harmonics;
    inst.ClearLog();
    ASSERT_EQ(eq.InitializeSetting(0), 0);
    EXPECT_EQ(eq.Numeric.ListItem[0].function, 0);
    EXPECT_EQ(eq.Numeric.ListItem[1].function, 2);
    EXPECT_EQ(eq.Numeric.ListItem[1].element, 1);
    EXPECT_EQ(eq.Numeric.ListNumber, 2);
    EXPECT_EQ(eq.Numeric.ListOrder, 100);
    const int sent = harmonics ? 1 : 0;
    EXPECT_EQ(inst.Count(":NUM:LIST:ORD 100"), sent);
    EXPECT_EQ(inst.Count(":NUM:LIST:ITEM2 P,2"), sent);
    EXPECT_EQ(inst.Count(":NUM:LIST:NUM 2"), sent);
  }
  // Without a measure-side instrument nothing is sent either.
  cfg.DropEquipmentEntries();
  inst.ClearLog();
  EXPECT_EQ(eq.SetNumericListParam(), 0);
  EXPECT_EQ(inst.Count(":NUM:LIST:NUM 2"), 0);
  EXPECT_EQ(eq.Numeric.ListNumber, 2);
}

TEST_F(ItemsTest, AListOfMoreThanSixtyFourItemsKeepsTheFirstSixtyFour) {
  eq.OptionG5 = true;
  auto& list = cfg.MeasureViews.NumericList[0].HarmonicItemSet;
  for (std::uint32_t k = 0; k < 70; ++k) list.insert(((k / 4) << 16) | (k % 4));
  EXPECT_EQ(eq.SetNumericListParam(), 0);
  EXPECT_EQ(eq.Numeric.ListNumber, 64);
  EXPECT_EQ(eq.Numeric.ListItem[63].function, 15);
  EXPECT_EQ(eq.Numeric.ListItem[63].element, 3);
  EXPECT_EQ(inst.Count(":NUM:LIST:NUM 64"), 1);
  EXPECT_EQ(inst.Count(":NUM:LIST:ITEM65 NONE"), 0);
  // A list position outside the 64 is refused before anything is stored.
  EXPECT_EQ(eq.ResetNumericListParam(64, 1, 0), 1);
  EXPECT_EQ(eq.ResetNumericListParam(-1, 1, 0), 1);
}

TEST_F(ItemsTest, TheDefaultViewLaysOutTwelveItemsStartingWithUOfEveryElementAndSumGroup) {
  RecordingQX8500 rec;
  rec.DeviceId = id;
  rec.ConnectMode = 0;
  Register(0, &rec);
  cfg.MeasureViews.Numeric.Items = 3;  // put back to the first choice (12)
  ASSERT_EQ(rec.InitializeSetting(1), 0);
  using W = RecordingQX8500::Write;
  ASSERT_EQ(rec.writes.size(), 12u);
  const std::vector<W> u = {{0, 0, 0, -1}, {1, 0, 1, -1}, {2, 0, 2, -1}, {3, 0, 3, -1}, {4, 0, 4, -1},
                            {5, 0, 5, -1}, {6, 89, 0, -1}, {11, 13, 1, -1}};
  for (const W& w : u) EXPECT_EQ(rec.writes[std::size_t(w.position)], w);
  EXPECT_EQ(cfg.MeasureViews.Numeric.Items, 0);
  EXPECT_EQ(cfg.MeasureViews.Numeric.Element, -1);
  EXPECT_EQ(cfg.NumericItemMap.size(), 12u);

  // Two instruments show each item in turn; harmonic rows need the option.
  CEqQX8500 other;
  Register(1, &other);
  rec.writes.clear();
  cfg.NumericItemMap.clear();
  ASSERT_EQ(rec.InitializeSetting(1), 0);
  ASSERT_EQ(rec.writes.size(), 12u);
  EXPECT_EQ(rec.writes[0], (W{0, 0, 0, -1}));
  EXPECT_EQ(rec.writes[1], (W{1, 0, 0, -1}));
  EXPECT_EQ(cfg.NumericItemMap[0], 0);
  EXPECT_EQ(cfg.NumericItemMap[1], 1);
  rec.ElementCount = 1;
  const std::vector<Item> items = rec.DefaultNumericViewItems(200);
  for (const Item& item : items) EXPECT_FALSE(item.function >= 49 && item.function <= 79) << item.function;
  rec.OptionG5 = true;
  const std::vector<Item> withHarmonics = rec.DefaultNumericViewItems(200);
  EXPECT_NE(std::find(withHarmonics.begin(), withHarmonics.end(), Item{49, 0, 0}), withHarmonics.end());
  rec.DeviceId = -1;
}

}  // namespace
