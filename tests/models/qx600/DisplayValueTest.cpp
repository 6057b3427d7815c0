// The vector views' values: a fundamental of an element or a phase
// difference of the wiring unit, found through the measure-side
// controller's layout in the newest record, with its text.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"
#include "models/qx600/CEqQX600.h"

namespace display_value_test {

namespace {

namespace L = models::layout;
constexpr int kMeasureSide = 1;
// Range records from word 0 (voltage) and 9 (current), numeric items from
// 18, the unit's phase differences from 80.
constexpr int kCurrent = 9, kItems = 18, kPhases = 80, kWords = 85;

class DisplayValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg.AppHooks.MeasureEquipment = [] { return kMeasureSide; };
    AppServices::Get().SetConfig(&cfg);
    models::SetDataLayoutSource([](int index) {
      models::DataLayout t;
      if (index != kMeasureSide) return t;
      t.assign(L::kWords, 0);
      for (int e = 0; e < 3; ++e) {
        t[L::kVoltageRange + e] = 3 * e;
        t[L::kCurrentRange + e] = kCurrent + 3 * e;
      }
      t[L::kNumericItem] = kItems;
      t[L::kSigmaStatus] = kPhases;
      return t;
    });
    models::SetMeasuredRecordSource([this](int index, bool recorded, int record, std::vector<float>& values) {
      if (recorded || record != -1 || index != kMeasureSide || newest.empty()) return false;
      values = newest;
      return true;
    });
    eq.VectorItemStart = 10;  // the fundamentals are items 10 on
  }
  void TearDown() override {
    models::SetDataLayoutSource(nullptr);
    models::SetMeasuredRecordSource(nullptr);
    AppServices::Get().SetConfig(nullptr);
  }
  CConfigData cfg;
  CEqQX600 eq;
  std::vector<float> newest;
};

TEST_F(DisplayValueTest, BeforeAnyRecordTheValueIsNoneAndTheTextStays) {
  QString text = QStringLiteral("kept");
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(0, 0, 0, 0, &text, 0, -1)));
  EXPECT_EQ(text, QStringLiteral("kept"));
}

TEST_F(DisplayValueTest, FundamentalsAndPhasesComeFromTheirLayoutWords) {
  newest.assign(kWords, 0.0f);
  newest[2] = 300.0f;                 // element 1 on 300 V
  newest[kCurrent + 2] = 5.0f;        // and 5 A
  newest[kItems + 9 + 1 + 6] = 2.5f;  // I(k) of element 2
  newest[kPhases + 2] = -30.0f;       // Ui-Ii
  const struct {
    int item, element, order;
    float value;
  } cases[] = {{1, 1, 0, 2.5f}, {9, 0, 0, -30.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    QString text;
    EXPECT_FLOAT_EQ(static_cast<float>(eq.GetDisplayValue(c.item, c.element, c.order, 0, &text, 0, -1)), c.value);
    EXPECT_FALSE(text.isEmpty());
  }
  QString text = QStringLiteral("kept");
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(12, 0, 0, 0, &text, 0, -1)));
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(0, 0, 0, 0, &text, 1, -1)));  // nothing recorded
  EXPECT_EQ(text, QStringLiteral("kept"));
}

TEST(Qx600Names, BarQuantitiesAreTheNineFunctionsWithTheirUnits) {
  CEqQX600 eq;
  QStringList names, units;
  eq.GetFunctionName(names, units);
  EXPECT_EQ(names, (QStringList{"U", "I", "P", "S", "Q", "PF", "Phi", "PhiU", "PhiI"}));
  EXPECT_EQ(units, (QStringList{"V", "A", "W", "VA", "var", "", "deg", "deg", "deg"}));
  std::vector<QuantityRow> rows;
  eq.GetQuantityList(rows);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[5].name, QStringLiteral("PF"));
  EXPECT_DOUBLE_EQ(rows[1].lower, 0.0001);
}

}  // namespace

}  // namespace display_value_test
