// The boxes of the search windows' model filter as families register them:
// a box keeps its bit, kinds, control id and place to itself, a family may
// register its box again, and the kinds and roads are read from what is
// registered. No driver registers here: the boxes are the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "instrument/CEquipment.h"
#include "instrument/ManualSearch.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/RegistrationRefusals.h"

namespace model_filter_boxes_test {

namespace {

// Kinds no program row names.
constexpr int kKindA = 40, kKindB = 41, kKindC = 42;

ModelFilterBox Box(int bit, int id, int row, int column, std::vector<int> kinds) {
  return {.bit = bit, .controlId = id, .row = row, .column = column, .caption = "box", .kinds = std::move(kinds)};
}

class FilterBoxRegistry : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    std::vector<int> bits;
    for (int bit = 0; bit < kModelFilterBits; ++bit) bits.push_back(bit);
    ClearModelFilterBoxes(bits);
    ClearRefusedRegistrations();
  }
};

}  // namespace

TEST_F(FilterBoxRegistry, ABoxKeepsItsBitKindsControlAndPlaceToItself) {
  ASSERT_TRUE(RegisterModelFilterBox(Box(3, 5003, 0, 1, {kKindA, kKindB})));
  struct Case {
    const char* name;
    ModelFilterBox box;
    const char* because;  // what the refusal's reason names
  };
  const char* const outOfRange = "its bit, row or column is out of range";
  const char* const unnamed = "it has no caption, control id or kind";
  const Case refused[] = {
      {"a kind another box holds", Box(4, 5004, 0, 2, {kKindC, kKindB}), "its model kind 41 is held by the box"},
      {"another box's control", Box(4, 5003, 0, 2, {kKindC}), "its control id 5003 is held by the box"},
      {"another box's place", Box(4, 5004, 0, 1, {kKindC}), "its place (row 0, column 1) is held by the box"},
      {"no kind", Box(4, 5004, 0, 2, {}), unnamed},
      {"no control", Box(4, 0, 0, 2, {kKindC}), unnamed},
      {"a bit past the mask", Box(kModelFilterBits, 5004, 0, 2, {kKindC}), outOfRange},
      {"a negative bit", Box(-1, 5004, 0, 2, {kKindC}), outOfRange},
      {"a column past the frame's", Box(4, 5004, 0, kModelFilterColumns, {kKindC}), outOfRange},
      {"a row past the frame's", Box(4, 5004, kModelFilterRows, 0, {kKindC}), outOfRange},
      {"no caption",
       [] {
         ModelFilterBox box = Box(4, 5004, 0, 2, {kKindC});
         box.caption = "";
         return box;
       }(),
       unnamed},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(RegisterModelFilterBox(c.box));
    EXPECT_EQ(-1, CEquipment::GetModelFilterIndex(kKindC));
    EXPECT_EQ(1u, ModelFilterBoxes().size());
    // The refusal is noted with its reason, which stops the start.
    const QStringList reasons = RefusedRegistrations();
    ASSERT_EQ(1, reasons.size());
    EXPECT_TRUE(reasons[0].contains(QLatin1String(c.because))) << reasons[0].toStdString();
    ClearRefusedRegistrations();
  }
  EXPECT_EQ(3, CEquipment::GetModelFilterIndex(kKindA));
  EXPECT_EQ(3, CEquipment::GetModelFilterIndex(kKindB));

  // The same bit again replaces the box: the family registers its tables
  // once more.
  ASSERT_TRUE(RegisterModelFilterBox(Box(3, 5013, 1, 1, {kKindB})));
  EXPECT_TRUE(RefusedRegistrations().isEmpty());
  EXPECT_EQ(-1, CEquipment::GetModelFilterIndex(kKindA));
  EXPECT_EQ(3, CEquipment::GetModelFilterIndex(kKindB));
  ASSERT_EQ(1u, ModelFilterBoxes().size());
  EXPECT_EQ(5013, ModelFilterBoxes()[0].controlId);
}

// The manual search's roads and its starting mask are the registered
// boxes': a box looked for by number is no box of the library's searches,
// and a box the manual search window does not offer is left out of the
// starting mask. Bits no box holds select nothing.
TEST_F(FilterBoxRegistry, TheManualSearchTakesItsRoadsAndStartFromTheBoxes) {
  ModelFilterBox byNumber = Box(2, 5002, 0, 0, {kKindA});
  byNumber.road = ManualSearchRoad::ByNumber;
  ModelFilterBox library = Box(9, 5009, 0, 1, {kKindB});
  ModelFilterBox notOffered = Box(20, 5020, 1, 0, {kKindC});
  notOffered.manualSearch = false;
  for (const ModelFilterBox& box : {byNumber, library, notOffered}) ASSERT_TRUE(RegisterModelFilterBox(box));

  EXPECT_EQ((1u << 2) | (1u << 9), ManualSearchDefaultModels());
  struct Case {
    std::uint32_t mask;
    bool library;
  };
  const Case cases[] = {{0, false},
                        {1u << 2, false},
                        {1u << 9, true},
                        {1u << 20, true},
                        {(1u << 2) | (1u << 9), true},
                        {~((1u << 2) | (1u << 9) | (1u << 20)), false}};
  for (const Case& c : cases) {
    ManualSearchParams params;
    params.ModelMask = c.mask;
    EXPECT_EQ(c.library, CEquipment::selectsLibrarySearchedModels(params)) << std::hex << c.mask;
  }
}

}  // namespace model_filter_boxes_test
