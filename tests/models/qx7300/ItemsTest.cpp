// The measurement items a QX7300 is programmed with after a connection and
// when the trend or list views change: the numeric view's default items
// (one numeric image per instrument on the E, item commands on the R), the
// trend and integration-time items and the numeric-list items.
#include <map>
#include <memory>
#include <regex>

#include "GroupFixture.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "core/ViewSettingDefaults.h"
#include "models/qx7300/NumericSetupLayout.h"
#include "support/ProgressLog.h"

namespace {

using Item = models::ItemCode;
using Words = std::vector<std::uint16_t>;

// Keeps each numeric image it is asked to send instead of sending it.
class ImageModel : public CEqQX7300 {
 public:
  // The words are copied because the tests read them after the call has returned. The copy takes a
  // fixed kNumericSetupWordsExtended words, so the block must hold at least that many. images and
  // ranges grow together: index k of both belongs to the same call.
  int SetNumericSetup(std::uint16_t* block, int first, int last) override {
    images.emplace_back(block, block + qx7300::kNumericSetupWordsExtended);
    ranges.emplace_back(first, last);
    return 0;
  }
  std::vector<Words> images;
  std::vector<std::pair<int, int>> ranges;
};

// Takes three neighbouring words as function, element and order; item counts from 0. The casts
// turn a stored 0xFFFF back into -1, the order that the entries of kPreset carry.
Item ImageItem(const Words& image, int item) {
  const auto at = std::size_t(qx7300::NumericSetupItemWord(item));
  return Item{std::int16_t(image[at]), std::int16_t(image[at + 1]), std::int16_t(image[at + 2])};
}

// Urms of the six elements and the three sigma groups, then Umn of elements 1 to 3.
const std::vector<Item> kPreset = {{0, 0, -1}, {0, 1, -1}, {0, 2, -1}, {0, 3, -1}, {0, 4, -1}, {0, 5, -1},
                                   {0, 6, -1}, {0, 7, -1}, {0, 8, -1}, {1, 0, -1}, {1, 1, -1}, {1, 2, -1}};

// Fixture with one six-element E model at registry position 0 and a scripted instrument that
// remembers numeric items. The model finds its configuration through AppServices, so a test
// prepares a case by writing to cfg, and switches to the R edition by replacing IdentReply before
// its first call.
class ItemsTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    Setup(model, "PELMORA,QX7306E,91K000000,F2.41");
    model.DeviceId = id;
    Register(0, model);
    AppServices::Get().SetConfig(&cfg);
    // A numeric item reads back as it was last set; every other query answers 0.
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      // Group 1 is the item number, group 2 tells a query from a setting and group 3 is the value
      // without its leading space: ":NUM:NORM:ITEM5 A,1" stores "A,1" under "5", and
      // ":NUM:NORM:ITEM5?" then returns it. An item that was not set answers with an empty text,
      // since operator[] creates the entry.
      static const std::regex item(":NUM:NORM:ITEM(\\d+)(\\?| (.*))");
      std::smatch m;
      if (std::regex_match(cmd, m, item)) {
        if (m[2] != "?") items[m[1]] = m[3];
        return m[2] == "?" ? std::optional<std::string>(items[m[1]]) : std::nullopt;
      }
      if (cmd.size() > 100 || cmd.find('?') == std::string::npos) return std::nullopt;
      if (auto lowest = ScriptedTransport::LowestReply(cmd)) return lowest;
      return "0";
    });
  }
  void TearDown() override {
    AppServices::Get().ConnectProgress = nullptr;
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();  // the models are the test's
    model.DeviceId = -1;
    GroupTest::TearDown();
  }
  static void Setup(CEqQX7300& m, const char* ident) {
    m.IdentReply = QString::fromLatin1(ident);
    m.ElementCount = 6;
    m.SetConnectMode(0);
  }
  void Register(int index, CEquipment& m) {
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = 14;
    entry.Equipment = &m;
    cfg.PutEquipmentEntry(index, entry);
  }
  // `n` list items of the measure-side list view, nine element positions per function.
  void ListItems(int n) {
    auto& set = cfg.MeasureViews.NumericList[0].HarmonicItemSet;
    // The keys differ for every k, so the set really holds n entries: k = 2 is function 0, element
    // 2, and k = 64 is function 7, element 1.
    for (int k = 0; k < n; ++k) set.insert(HarmonicItemKey(k / 9, k % 9));
  }
  int SentMatching(const char* pattern) const {
    // regex_match compares the whole command, so a pattern for a prefix has to end in .* and one
    // without it counts exact commands.
    const std::regex re(pattern);
    int n = 0;
    for (const std::string& c : Sent()) n += std::regex_match(c, re) ? 1 : 0;
    return n;
  }
  std::vector<Item> ModelItems(int count) const {
    return {model.Numeric.NormalItems.begin(), model.Numeric.NormalItems.begin() + count};
  }

  CConfigData cfg;
  ImageModel model;
  std::map<std::string, std::string> items;
};

TEST_F(ItemsTest, APlainConnectionPresetsTwelveItemsInOneImageOnTheE) {
  cfg.MeasureViews.Numeric.Items = 3;
  cfg.MeasureViews.Numeric.Element = 1;
  EXPECT_EQ(model.InitializeSetting(1), 0);
  ASSERT_EQ(model.images.size(), 1u);
  EXPECT_EQ(model.ranges[0], std::make_pair(0, 12));
  const Words& image = model.images[0];
  EXPECT_EQ(image[0], 12);
  EXPECT_EQ(image[1], 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ImageItem(image, i), kPreset[std::size_t(i)]) << i;
  EXPECT_EQ(ImageItem(image, 12), (Item{0, 0, 0}));
  EXPECT_EQ(SentMatching(":NUM:NORM:ITEM([1-9]|1[0-2]) .*"), 0);
  EXPECT_EQ(cfg.MeasureViews.Numeric.Items, 0);  // the view's selection is reset
  EXPECT_EQ(cfg.MeasureViews.Numeric.Element, -1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(cfg.NumericItemMap[i], 0);
}

TEST_F(ItemsTest, APlainConnectionPresetsTwelveItemCommandsOnTheR) {
  model.IdentReply = QStringLiteral("PELMORA,QX7306R,S,F1.00");
  EXPECT_EQ(model.InitializeSetting(1), 0);
  EXPECT_TRUE(model.images.empty());
  EXPECT_EQ(SentMatching(":NUM:NORM:ITEM([1-9]|1[0-2]) .*"), 12);
  EXPECT_EQ(SentMatching(":NUM:SET.*"), 0);
  // The read-back gives the items as the instrument names them: no order is "TOT".
  const std::vector<Item> items = ModelItems(12);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(items[i].function, kPreset[i].function) << i;
    EXPECT_EQ(items[i].element, kPreset[i].element) << i;
  }
}

TEST_F(ItemsTest, TwoInstrumentsTakeTurnsAndEachGetsOnlyItsOwnImage) {
  ImageModel other;
  Setup(other, "PELMORA,QX7306E,91K000001,F2.41");
  Register(1, other);
  ASSERT_EQ(model.presetNumericItems(), 0);
  ASSERT_EQ(other.presetNumericItems(), 0);
  ASSERT_EQ(model.images.size(), 1u);
  ASSERT_EQ(other.images.size(), 1u);
  for (int i = 0; i < 12; ++i) {
    // Slots alternate between the instruments, and both walk through the presets from the start:
    // slots 4 and 5 both stand for kPreset[2], slot 4 in the first image and slot 5 in the second.
    // Twelve slots thus reach no further than kPreset[5]. A slot owned by the other instrument is
    // zero, and NumericItemMap names the owner.
    const Item expected = kPreset[std::size_t(i / 2)];
    const Item none{0, 0, 0};
    const bool mine = i % 2 == 0;
    EXPECT_EQ(ImageItem(model.images[0], i), mine ? expected : none) << i;
    EXPECT_EQ(ImageItem(other.images[0], i), mine ? none : expected) << i;
    EXPECT_EQ(cfg.NumericItemMap[i], i % 2) << i;
  }
}

TEST_F(ItemsTest, WithoutPresetTheTrendTimeAndListItemsAreProgrammed) {
  cfg.MeasureViews.Numeric.Items = 3;
  auto& trend = cfg.MeasureViews.Trend;
  trend.Element[0] = 99, trend.Order[0] = 2;  // an element outside: becomes 0
  trend.Element[1] = 8;                        // sigma C stays
  auto progress = std::make_shared<ProgressLog>();
  ConnectProgressProxy bar(progress, 0, 0, fw::RECT{}, 100);
  AppServices::Get().ConnectProgress = &bar;
  EXPECT_EQ(model.InitializeSetting(0), 0);
  EXPECT_TRUE(model.images.empty());
  EXPECT_EQ(cfg.MeasureViews.Numeric.Items, 3);
  const int first = model.GetNumNormItemNum();
  EXPECT_EQ(model.TrendItemFirst, first);
  // Item numbers count from 1 and NormalItems from 0, hence first - 1 for trace 0. The sixteen
  // traces fill first - 1 to first + 14 and the integration time follows at first + 15, which
  // makes the 17 item commands counted below.
  EXPECT_EQ(model.Numeric.NormalItems[std::size_t(first - 1)].element, 0);
  EXPECT_EQ(model.Numeric.NormalItems[std::size_t(first - 1)].order, 2);
  EXPECT_EQ(model.Numeric.NormalItems[std::size_t(first)].element, 8);
  EXPECT_EQ(model.Numeric.NormalItems[std::size_t(first + 15)], (Item{26, 0, 0}));  // the integration time
  EXPECT_EQ(SentMatching(":NUM:NORM:ITEM\\d+ .*"), 17);
  ASSERT_EQ(progress->texts.size(), 18u);
  EXPECT_EQ(progress->texts[0], "Trend Item");
  EXPECT_EQ(progress->texts[16], "Numeric List Item");
  EXPECT_EQ(progress->pos, 100);
}

TEST_F(ItemsTest, WithoutHarmonicsTheListIsKeptButNotSent) {
  ListItems(3);
  // OptionG5 stays at its default here. The items still reach the model's own list, with order -1,
  // although no list command goes out.
  EXPECT_EQ(model.InitializeSetting(0), 0);
  EXPECT_EQ(SentMatching(":NUM:LIST.*"), 0);
  EXPECT_EQ(model.Numeric.ListNumber, 3);
  EXPECT_EQ(model.Numeric.ListItems[2], (Item{0, 2, -1}));
}

TEST_F(ItemsTest, ListItemsBeyondTheSixtyFourSlotsAreLoggedAndLeftOut) {
  model.OptionG5 = 1;
  ListItems(65);
  // One item too many is no failure: the call returns 0, the count command says 64 and the log
  // gives the number dropped, 1. InitializeSetting programs the same list again, so the log count
  // rises to 2.
  EXPECT_EQ(model.SetNumericListParam(), 0);
  EXPECT_EQ(SentMatching(":NUM:LIST:ITEM\\d+ .*"), 64);
  EXPECT_EQ(SentMatching(":NUM:LIST:NUM 64"), 1);
  EXPECT_EQ(SentMatching(":NUM:LIST:ITEM64 .*"), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::SetNumericListParam]\t(Warning    )\tList Items Dropped\t1")), 1);
  EXPECT_EQ(model.InitializeSetting(0), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("List Items Dropped")), 2);
}

TEST_F(ItemsTest, AFailedItemCommandIsReportedOnceByInitializeSettingOnly) {
  model.OptionG5 = 1;
  inst.DropLink(1);  // every command from here on fails
  // Both methods catch the failure and return 1 without posting it. InitializeSetting logs on both
  // of its calls below but posts once, hence two log lines and one post.
  EXPECT_EQ(model.TrendToNumeric(0), 1);
  EXPECT_EQ(model.ResetNumericListParam(0, 0, 0), 1);
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::TrendToNumeric]\t(Error      )\tException")), 1);
  EXPECT_EQ(model.InitializeSetting(0), 1);
  EXPECT_EQ(model.InitializeSetting(0), 1);
  EXPECT_EQ(Posts(), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::InitializeSetting]\t(Error      )\tException")), 2);
}

TEST_F(ItemsTest, TrendToNumericProgramsTheTracesOfOneInstrument) {
  auto& trend = cfg.MeasureViews.Trend;
  // Trace 4 is the only one left to instrument 0, so a single item command may go out. Its item
  // number keeps the trace's place, base + 4, although the traces before it are not sent. Function
  // holds a position, so the code expected in the model is looked up as available[2].
  for (int t = 0; t < kTrendTraces; ++t) trend.QXID[t] = 1;
  trend.QXID[4] = 0;
  trend.Function[4] = 2;  // a position in the available functions
  std::map<int, int> indexMap;
  std::vector<int> available;
  model.GetAvailableFunctionList(indexMap, available);
  EXPECT_EQ(model.TrendToNumeric(0), 0);
  const int item = model.GetNumNormItemNum() + 4;
  EXPECT_EQ(SentMatching(":NUM:NORM:ITEM\\d+ .*"), 1);
  EXPECT_EQ(SentMatching((":NUM:NORM:ITEM" + std::to_string(item) + " .*").c_str()), 1);
  EXPECT_EQ(model.Numeric.NormalItems[std::size_t(item - 1)].function, available[2]);
}

TEST_F(ItemsTest, ItemCommandFailuresAreLoggedAndOnlyInitializeSettingReports) {
  // InitializeSetting is not called here, so the base it would store is set by hand. The link
  // still works; it is SetNumericItem that rejects the item number, and ResetTrendParam turns its
  // exception into a log line and a return of 1.
  model.TrendItemFirst = model.GetNumNormItemNum();
  EXPECT_EQ(model.ResetTrendParam(100, 0, 0, 0), 1);  // past the item limit
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::ResetTrendParam]\t(Error      )\tException\tSetNumericItem::Parameter Error")), 1);
}

}  // namespace
