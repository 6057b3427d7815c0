// What a QX8500 answers to the instrument interface where its answer differs
// from the base class: the fixed answers the windows ask before they offer
// a step, a view or a dialog field, the data size the measurement thread
// reads per element, and the sum group the vector views step through. Every
// question goes through a CEquipment reference, as the callers ask it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/Wiring.h"

namespace {

// A three-element instrument with harmonics and the D/A output, as
// Initialize leaves it.
void AsConnected(CEqQX8500& eq) {
  eq.ElementCount = 3;
  eq.OptionG5 = true;
  eq.OptionDA = true;
}

TEST(Qx8500Interface, FixedAnswersDifferFromTheBaseWhereTheModelHasTheFeature) {
  const struct {
    const char* name;
    std::function<int(const CEquipment&)> ask;
    int expected;
  } rows[] = {
      {"IsSettingFileEnable", [](const CEquipment& e) { return int(e.IsSettingFileEnable()); }, 1},
      {"IsCompatibleSetting15", [](const CEquipment& e) { return int(e.IsCompatibleSetting15()); }, 1},
      {"IsIntegDARatedTimeEnable", [](const CEquipment& e) { return int(e.IsIntegDARatedTimeEnable()); }, 1},
      {"IsBarRangeEnable", [](const CEquipment& e) { return int(e.IsBarRangeEnable()); }, 1},
      {"IsSingleElementSelect", [](const CEquipment& e) { return int(e.IsSingleElementSelect()); }, 1},
      {"IsNullEnable", [](const CEquipment& e) { return int(e.IsNullEnable()); }, 1},
      {"IsCycleByCycleEnable", [](const CEquipment& e) { return int(e.IsCycleByCycleEnable()); }, 1},
      {"IsOptionEX", [](const CEquipment& e) { return int(e.IsOptionEX()); }, 1},
      {"GetMatrixMode", [](const CEquipment& e) { return e.GetMatrixMode(); }, 0},
      {"GetFunctionTableIndex", [](const CEquipment& e) { return e.GetFunctionTableIndex(); }, 0},
      {"GetCapabilityLevel", [](const CEquipment& e) { return e.GetCapabilityLevel(); }, 2},
      // Answers the model keeps from the base on purpose.
      {"IsTrendItemExtend", [](const CEquipment& e) { return int(e.IsTrendItemExtend()); }, 0},
      {"IsTrendItemExtend2", [](const CEquipment& e) { return int(e.IsTrendItemExtend2()); }, 0},
      {"GetNumNormItemNum", [](const CEquipment& e) { return e.GetNumNormItemNum(); }, 201},
  };
  CEqQX8500 fresh;
  CEqQX8500 connected;
  AsConnected(connected);
  for (const auto& row : rows) {
    EXPECT_EQ(row.ask(fresh), row.expected) << row.name << " before connecting";
    EXPECT_EQ(row.ask(connected), row.expected) << row.name << " when connected";
  }
}

TEST(Qx8500Interface, DataSizeFollowsTheUpdateRateUnlessTheStepTakesFullValues) {
  const struct {
    int step, traceSize, rateClass, expected;
  } cases[] = {
      {1, 0, 1, 1}, {1, 1, 2, 2}, {8, 1, 1, 1}, {8, 0, 2, 2},  // plain and OFF-trigger steps: by the rate
      {2, 0, 1, 1}, {4, 2, 2, 2},                              // wave steps with a trace size other than 1
      {2, 1, 1, 4}, {4, 1, 2, 4},                              // wave steps with trace size 1: full values
      {0, 0, 1, 4}, {1, 0, 0, 4}, {1, 0, 3, 4},                // no known step or rate class
  };
  CEqQX8500 eq;
  const CEquipment& model = eq;
  for (const auto& c : cases)
    EXPECT_EQ(model.GetDataSize(c.step, c.traceSize, c.rateClass), c.expected)
        << "step " << c.step << " trace " << c.traceSize << " rate class " << c.rateClass;

  // As the measurement thread asks it: a wave display with the Auto trigger
  // (step 2) at a one-second update rate (class 2).
  AsConnected(eq);
  eq.Display.Mode = 1;
  eq.Display.WaveTriggerMode = 0;
  eq.Rate.UpdateRate = 4;
  EXPECT_EQ(model.GetDataSize(model.GetMeasureStep(), model.GetTraceDataSize(1), model.GetUpdateRateClass()), 2);
}

TEST(Qx8500Interface, ElementRangeNextStepsThroughTheSumGroupsOfTheWiring) {
  const struct {
    int elements;
    const char* wiring;
    int index;
    int first, pattern, nextIndex;
  } cases[] = {
      {4, "P1W3,P1W3", 0, 0, 1, 4},       // group A starts at element 1
      {4, "P1W3,P1W3", 1, 2, 1, 5},       // group B starts at element 3
      {4, "P1W2,P3W3,P1W2", 0, 1, 2, 4},  // a single element before the group
      {3, "P3W4", 0, 0, 3, 3},
      {3, "V3A3", 0, 0, 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wiring) + " unit " + std::to_string(c.index));
    CEqQX8500 eq;
    eq.ElementCount = c.elements;
    eq.Input.Wiring = static_cast<int>(qx8500::CreateWiringTable(c.elements).indexOf(c.wiring));
    ASSERT_GE(eq.Input.Wiring, 0);
    CEquipment& model = eq;
    std::uint16_t index = static_cast<std::uint16_t>(c.index);
    int pattern = -1;
    EXPECT_EQ(model.GetElementRangeNext(&index, &pattern), c.first);
    EXPECT_EQ(pattern, c.pattern);
    EXPECT_EQ(index, c.nextIndex);
  }
}

}  // namespace
