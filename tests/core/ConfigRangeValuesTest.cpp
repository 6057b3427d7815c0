#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/AppState.h"
#include "base/ReplyWait.h"
#include "core/CConfigData.h"
#include "support/FakeEquipment.h"
#include "support/RegistryEdit.h"
#include "support/WaitUntil.h"

namespace {

// Bits of the scaling group's ratio fields: VT, CT and sensor ratio; the
// QX410 family's VT ratio of element e (from 0) is bit 4 + e.
constexpr int kVTBit = 7, kCTBit = 11, kSFBit = 15, kElementVTBit = 4;

std::vector<RangeEntry> rows(std::initializer_list<float> values) {
  std::vector<RangeEntry> out;
  for (float v : values) {
    RangeEntry e;
    e.value = v;
    out.push_back(e);
  }
  return out;
}

// The instrument on the measure side (registry index 1): a fake whose range
// and scaling groups answer from the fixture's fields.
class ConfigRangeValues : public testing::Test {
 protected:
  void SetUp() override {
    cfg.AppHooks.MeasureEquipment = [] { return 1; };
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 7;
    e.Kind = 1;
    e.Equipment = eq = new FakeEquipment;
    cfg.PutEquipmentEntry(1, e);
    eq->OnGet<ScalingGroup>([this](ScalingGroup& r, int element) {
      r.Scaling = scaling;
      int bit = 1;
      while (bit < 32 && !(r.Mask & (1 << bit))) ++bit;
      if (bit == kVTBit) r.RatioValue = 2.0;
      if (bit == kCTBit) r.RatioValue = 10.0;
      if (bit == kSFBit) r.RatioValue = sensorRatio;
      if (bit == kElementVTBit + element - 1) r.RatioValue = 3.0;
      return 0;
    });
    eq->OnGet<RangeGroup>([this](RangeGroup& r, int) {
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

  CConfigData cfg;
  FakeEquipment* eq = nullptr;  // owned by the registry
  int scaling = 0, voltageIndex = 0, external = 0;
  double sensorRatio = 10.0;
};

TEST_F(ConfigRangeValues, WhileMeasuringTheSnapshotGivesTheRange) {
  eq->Value("GetDataOffset", 4, 0);
  eq->Value("GetDataOffset", 8, 1);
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

  eq->Value("GetDataOffset", 40, 0);
  eq->SetVoltageRanges(rows({15, 30}), {0, 1});
  ASSERT_TRUE(cfg.GetElementVoltageRange(0, &v));
  EXPECT_FLOAT_EQ(v, 15.0f) << "an offset beyond the snapshot falls back to the settings";
}

TEST_F(ConfigRangeValues, WithoutSnapshotsTheRangeSettingsPickTheValue) {
  eq->SetVoltageRanges(rows({15, 30, 60}), {4, 5, 6});
  eq->SetCurrentRanges(rows({1, 2, 5}), {0, 1, 2});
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
    eq->Value("GetSensorIndex", c.sensorIndex);
    registrytest::EditEntry(cfg, 1, [&](EquipmentEntry& e) { e.EqID = c.kind; });
    ASSERT_TRUE(cfg.GetElementCurrentRange(0, &v)) << c.what;
    EXPECT_FLOAT_EQ(v, c.want) << c.what;
  }
  sensorRatio = 0.0;
  ASSERT_TRUE(cfg.GetElementCurrentRange(0, &v));
  EXPECT_TRUE(std::isfinite(v)) << "a sensor without a ratio counts as direct input";
}

TEST_F(ConfigRangeValues, TheQX410FamilyScalesEachElementByItsOwnField) {
  eq->Value("IsPFFunctionName", 1);
  eq->SetVoltageRanges(rows({100}), {0});
  scaling = 1;
  float v = 0;
  ASSERT_TRUE(cfg.GetElementVoltageRange(1, &v));
  EXPECT_FLOAT_EQ(v, 300.0f);
}

TEST_F(ConfigRangeValues, MaximaFollowTheWiringAndStopAtTheFirstFailure) {
  // Element after element: each asks for the newest snapshot once.
  std::vector<float> answers = {150, 300, 100};
  int asked = 0;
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

// Another thread holds CommLock (as the measurement thread over an
// exchange) until released, at most a minute.
struct OtherThreadHolds {
  OtherThreadHolds() {
    thread = std::thread([this] {
      AppState::Get().CommLock().Lock();
      holding = true;
      testwait::Until([&] { return release.load(); }, std::chrono::seconds(60));
      holding = false;
      AppState::Get().CommLock().Unlock();
    });
    EXPECT_TRUE(testwait::Until([&] { return holding.load(); }));
  }
  ~OtherThreadHolds() {
    release = true;
    thread.join();
  }
  std::atomic<bool> holding{false}, release{false};
  std::thread thread;
};

// A watch of the window's thread whose operator has given the waits up.
class GivenUpWatch : public ReplyWaitWatch {
 public:
  void ReplyLate(int, int) override {}
  void ReplyWaitEnded() override {}
  bool Cancelled() const override { return true; }
  int SliceMs() const override { return 10; }
};

// The settings are read under CommLock or not at all. A wait for the lock
// that the operator gave up reads nothing and answers no range; while a
// measurement runs the window's redraw does not wait for the lock at all:
// the element's range last read stands until the lock is free again.
TEST_F(ConfigRangeValues, TheRangeSettingsAreNeverReadWithoutTheLockNorWaitedForWhileMeasuring) {
  eq->SetVoltageRanges(rows({15, 30, 60}), {4, 5, 6});
  eq->SetCurrentRanges(rows({1, 2, 5}), {0, 1, 2});
  const std::vector<std::pair<const char*, bool (CConfigData::*)(int, float*)>> reads = {
      {"voltage", &CConfigData::GetElementVoltageRange}, {"current", &CConfigData::GetElementCurrentRange}};
  for (const auto& [name, read] : reads) {
    eq->ClearLog();
    float v = -1;
    {
      // On a thread of its own, which has read no range before.
      const OtherThreadHolds other;
      bool answered = true;
      std::thread([&, read = read] {
        GivenUpWatch watch;
        const ReplyWaitWatchScope scope(&watch);
        answered = (cfg.*read)(1, &v);
      }).join();
      EXPECT_FALSE(answered) << name;
      EXPECT_FALSE(eq->Log().join(u' ').contains(QStringLiteral("GetRange"))) << name << ": read without the lock";
    }

    voltageIndex = 5;
    ASSERT_TRUE((cfg.*read)(0, &v)) << name;
    const float before = v;
    voltageIndex = 6;
    eq->SetCurrentRanges(rows({1, 2, 10}), {0, 1, 2});
    struct Measuring {
      Measuring() { AppState::Get().MeasureState = 1; }
      ~Measuring() { AppState::Get().MeasureState = 0; }
    };
    const Measuring measuring;
    {
      const OtherThreadHolds other;
      eq->ClearLog();
      ASSERT_TRUE((cfg.*read)(0, &v)) << name;
      EXPECT_TRUE(other.holding) << name << ": returned while the lock was held";
      EXPECT_FLOAT_EQ(v, before) << name << ": the range last read stands";
      EXPECT_FALSE(eq->Log().join(u' ').contains(QStringLiteral("GetRange"))) << name;
    }
    ASSERT_TRUE((cfg.*read)(0, &v)) << name;
    EXPECT_FLOAT_EQ(v, std::string(name) == "voltage" ? 60.0f : 10.0f) << name << ": read again once the lock is free";
    eq->SetCurrentRanges(rows({1, 2, 5}), {0, 1, 2});
  }
}

}  // namespace
