#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/CEqQX7300.h"

// The vector quantities of the newest measured record, found through the
// measure-side controller's layout and written with the numeric views' text.
namespace {

namespace L = models::layout;
constexpr int kMeasureSide = 1;
constexpr int kAnalyzeSide = 2;

// Range records from word 0 (voltage) and 18 (current), element blocks of
// seven words from 36, unit blocks of five words from 78.
constexpr int kVoltage = 0, kCurrent = 18, kElements = 36, kUnits = 78, kWords = 93;

models::DataLayout Layout() {
  models::DataLayout t(L::kWords, 0);
  for (int e = 0; e < 6; ++e) {
    t[L::kVoltageRange + e] = kVoltage + 3 * e;
    t[L::kCurrentRange + e] = kCurrent + 3 * e;
    t[L::kElementStatus + e] = kElements + 7 * e;
  }
  for (int u = 0; u < 3; ++u) t[L::kSigmaStatus + u] = kUnits + 5 * u;
  return t;
}

float Bits(std::uint32_t bits) { return models::FloatFromBits(bits); }

class DisplayValue : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg.AppHooks.MeasureEquipment = [] { return kMeasureSide; };
    cfg.AppHooks.AnalyzeEquipment = [] { return kAnalyzeSide; };
    AppServices::Get().SetConfig(&cfg);
    models::SetDataLayoutSource(
        [](int index) { return index == kMeasureSide || index == kAnalyzeSide ? Layout() : models::DataLayout{}; });
    models::SetMeasuredRecordSource([this](int index, bool recorded, int record, std::vector<float>& values) {
      asked.emplace_back(index, recorded, record);
      if (recorded || index != kMeasureSide || newest.empty()) return false;
      values = newest;
      return true;
    });
    newest.assign(kWords, 0.0f);
    // Element 1 on 300 V / 5 A, element 3 on 1000 V / 50 A.
    newest[kVoltage + 2] = 300.0f;
    newest[kCurrent + 2] = 5.0f;
    newest[kVoltage + 6 + 2] = 1000.0f;
    newest[kCurrent + 6 + 2] = 50.0f;
  }
  void TearDown() override {
    models::SetMeasuredRecordSource(nullptr);
    models::SetDataLayoutSource(nullptr);
    AppServices::Get().SetConfig(nullptr);
  }
  // The element block word of quantity 0 to 6 (12: the block's first word).
  static int ElementWord(int element, int code) { return kElements + 7 * element + (code == 12 ? 0 : code + 1); }
  static int UnitWord(int unit, int code) { return kUnits + 5 * unit + code - 7; }

  CConfigData cfg;
  CEqQX7300 eq;
  std::vector<float> newest;
  std::vector<std::tuple<int, bool, int>> asked;
};

TEST_F(DisplayValue, QuantitiesComeFromTheirWordsWithTheUnitsFirstElementRanges) {
  struct Case {
    int code, element, unit, first, word;
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0, 0, ElementWord(0, 0), 230.0f, "230.00 "},   // U(1) on 300 V
      {1, 0, 0, 0, ElementWord(0, 1), 1.5f, "1.5000 "},     // I(1) on 5 A
      {2, 0, 0, 0, ElementWord(0, 2), 1150.0f, "1.1500k"},  // P(1) on 300 V x 5 A
      {5, 1, 0, 0, ElementWord(1, 5), 0.5f, "0.5000 "},     // PF(1): four decimals
      {0, 1, 0, 0, ElementWord(1, 0), 230.0f, "230.00 "},   // element 2 of a unit from element 1
      {0, 1, 0, 2, ElementWord(1, 0), 230.0f, "0.2300k"},   // ... ranged by element 3's 1000 V
      {12, 2, 0, 2, ElementWord(2, 12), 30.0f, "30.00 "},   // the element's own U-I angle
      {7, 3, 1, 3, UnitWord(1, 7), -120.0f, "-120.00 "},    // unit B: Ui-Uj
      {11, 3, 1, 3, UnitWord(1, 11), 240.0f, "240.00 "},    // unit B: Uk-Ik
      {3, 0, 0, 0, ElementWord(0, 3), Bits(models::kNoDataBits), "---------"},
      {4, 0, 0, 0, ElementWord(0, 4), Bits(models::kErrorBitsA), nullptr},
      {1, 0, 0, 0, ElementWord(0, 1), Bits(models::kPlusInfBits), nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "code " << k.code << " element " << k.element << " unit " << k.unit);
    std::vector<float> record = newest;
    record[static_cast<std::size_t>(k.word)] = k.value;
    newest.swap(record);
    QString text = QStringLiteral("kept");
    const double v = eq.GetDisplayValue(k.code, k.element, k.unit, k.first, &text, 0, -1);
    newest.swap(record);
    EXPECT_EQ(models::FloatBits(static_cast<float>(v)), models::FloatBits(k.value));
    // Special values: the text the numeric views show for them.
    const int function = k.code <= 6 ? 67 + k.code : k.code <= 11 ? 94 + k.code - 7 : 96;
    const QString expected = k.text ? QString::fromLatin1(k.text) : eq.GetValueFormat(k.value, function, 0);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected);
  }
  // Each call read the measure side's newest live record.
  for (const auto& a : asked) EXPECT_EQ(a, std::make_tuple(kMeasureSide, false, -1));
}

TEST_F(DisplayValue, WithoutARecordOrPositionTheValueIsNaNAndTheTextStays) {
  struct Case {
    const char* what;
    int code, element, unit, side, record;
    bool emptyStore, shortRecord;
  };
  const Case cases[] = {
      {"analyze side: nothing recorded", 0, 0, 0, 1, 4, false, false},
      {"empty live store", 0, 0, 0, 0, -1, true, false},
      {"quantity beyond 12", 13, 0, 0, 0, -1, false, false},
      {"negative quantity", -1, 0, 0, 0, -1, false, false},
      {"unit beyond C", 7, 0, 3, 0, -1, false, false},
      {"element beyond the layout", 0, 7, 0, 0, -1, false, false},
      {"record shorter than the layout", 11, 0, 2, 0, -1, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<float> kept = newest;
    if (k.emptyStore) newest.clear();
    if (k.shortRecord) newest.resize(kUnits);
    asked.clear();
    QString text = QStringLiteral("kept");
    const double v = eq.GetDisplayValue(k.code, k.element, k.unit, 0, &text, k.side, k.record);
    newest = kept;
    EXPECT_EQ(models::FloatBits(static_cast<float>(v)), models::kNaNBits);
    EXPECT_EQ(text, QStringLiteral("kept"));
    if (k.side == 1) {
      // The analyze side asks the analyze-side instrument's recording for
      // the record at its position.
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0], std::make_tuple(kAnalyzeSide, true, 4));
    }
  }
  // A null text is allowed.
  EXPECT_EQ(eq.GetDisplayValue(0, 0, 0, 0, nullptr, 0, -1), 0.0);
}

}  // namespace
