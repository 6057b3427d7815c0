#include "core/CConfigData.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ConfigTestSupport.h"

using namespace configtest;

namespace {

class ConfigRangeValues : public testing::Test {
 protected:
  void SetUp() override {
    cfg.AppHooks.MeasureEquipment = [] { return 1; };
    model = addModel(cfg, 1, 7);
    model->OnGet<ScalingGroup>([this](ScalingGroup& r, int) {
      using namespace groupmask;
      r.Scaling = scaling;
      if (r.Mask == kRatios[0]) r.RatioValue = 2.0;
      if (r.Mask == kRatios[1]) r.RatioValue = 10.0;
      if (r.Mask == kRatios[2]) r.RatioValue = sensorRatio;
      if (r.Mask == ElementVTRatio(r.Element - 1)) r.RatioValue = 3.0;  // the QX410 family's VT field of the element
      return 0;
    });
    model->OnGet<RangeGroup>([this](RangeGroup& r, int) {
      r.VoltageRange = voltageIndex;
      r.CurrentRange = 2;
      r.CurrentSensor = external;
      return 0;
    });
  }

  void snapshot(std::vector<float> values) {
    cfg.AppHooks.NewestSnapshot = [values](int index, std::vector<float>& out, bool& hasRange) {
      if (index != 1) return false;
      out = values;
      hasRange = true;
      return true;
    };
  }

  FakeModelAccess access;
  CConfigData cfg;
  ScriptedModel* model = nullptr;
  int scaling = 0, voltageIndex = 0, external = 0;
  double sensorRatio = 10.0;
};

TEST_F(ConfigRangeValues, WhileMeasuringTheSnapshotGivesTheRange) {
  access.dataOffsets = {{0, 4}, {1, 8}};
  snapshot({0, 0, 0, 0, 0, 0, -600.0f, 0, 0, 1.0f, 5.0f});
  float v = 0;
  ASSERT_TRUE(cfg.GetElementVoltageRange(2, &v));
  EXPECT_FLOAT_EQ(v, 600.0f);
  scaling = 1;
  ASSERT_TRUE(cfg.GetElementVoltageRange(2, &v));
  EXPECT_FLOAT_EQ(v, 1200.0f) << "times the VT ratio";
  scaling = 0;
  ASSERT_TRUE(cfg.GetElementCurrentRange(0, &v));
  EXPECT_FLOAT_EQ(v, 500.0f) << "sensor flag 1 at offset + 1: range 5 / (10 / 1000)";

  access.dataOffsets = {{0, 40}};
  access.voltageRanges = {15, 30};
  access.voltageIndexes = {0, 1};
  ASSERT_TRUE(cfg.GetElementVoltageRange(0, &v));
  EXPECT_FLOAT_EQ(v, 15.0f) << "an offset beyond the snapshot falls back to the settings";
}

TEST_F(ConfigRangeValues, WithoutSnapshotsTheRangeSettingsPickTheValue) {
  access.voltageRanges = {15, 30, 60};
  access.voltageIndexes = {4, 5, 6};
  access.currentRanges = {1, 2, 5};
  access.currentIndexes = {0, 1, 2};
  float v = 0;
  voltageIndex = 5;
  ASSERT_TRUE(cfg.GetElementVoltageRange(0, &v));
  EXPECT_FLOAT_EQ(v, 30.0f);
  voltageIndex = 9;
  ASSERT_TRUE(cfg.GetElementVoltageRange(0, &v));
  EXPECT_FLOAT_EQ(v, 15.0f) << "an index not in the list keeps the first value";

  struct Case {
    const char* what;
    int scaling, external, sensorIndex, kind;
    float want;
  } cases[] = {
      {"direct, scaling off: the CT ratio is ignored", 0, 0, -1, 7, 5.0f},
      {"direct, scaling on", 1, 0, -1, 7, 50.0f},
      {"external sensor, ratio 10", 0, 1, -1, 7, 500.0f},
      {"QX9600 module 531903", 0, 1, 531903, 17, 0.5f},
  };
  for (const Case& c : cases) {
    scaling = c.scaling;
    external = c.external;
    access.sensorIndex = c.sensorIndex;
    cfg.EquipmentRegistry[1].EqID = c.kind;
    ASSERT_TRUE(cfg.GetElementCurrentRange(0, &v)) << c.what;
    EXPECT_FLOAT_EQ(v, c.want) << c.what;
  }
  sensorRatio = 0.0;
  ASSERT_TRUE(cfg.GetElementCurrentRange(0, &v));
  EXPECT_TRUE(std::isfinite(v)) << "a sensor without a ratio counts as direct input";
}

TEST_F(ConfigRangeValues, TheQX410FamilyScalesEachElementByItsOwnField) {
  access.pfNames = true;
  access.voltageRanges = {100};
  access.voltageIndexes = {0};
  scaling = 1;
  float v = 0;
  ASSERT_TRUE(cfg.GetElementVoltageRange(1, &v));
  EXPECT_FLOAT_EQ(v, 300.0f);
}

TEST_F(ConfigRangeValues, MaximaFollowTheWiringAndStopAtTheFirstFailure) {
  // Element after element: each asks for the newest snapshot once.
  std::vector<float> answers = {150, 300, 100};
  int asked = 0;
  model->OnGet<ScalingGroup>(nullptr);
  model->OnGet<RangeGroup>(nullptr);
  cfg.AppHooks.NewestSnapshot = [&](int, std::vector<float>& out, bool& hasRange) {
    out = {0, 0, answers[std::size_t(asked++ % 3)]};
    hasRange = true;
    return true;
  };
  float v = -1;
  cfg.GetMaxVoltageRange(0, &v, 3);
  EXPECT_FLOAT_EQ(v, 300.0f);
  asked = 1;
  cfg.GetMaxVoltageRange(0, &v, 0);
  EXPECT_FLOAT_EQ(v, 300.0f) << "one element: its own answer";

  cfg.AppHooks.MeasureEquipment = [] { return 3; };  // nothing registered there
  cfg.GetMaxCurrentRange(0, &v, 4);
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_FALSE(cfg.GetElementCurrentRange(0, &v));
}

}  // namespace
