// The QX7300's copy of panel settings onto another instrument: its step
// table (order, masks, elements, progress texts), the harmonics choice and
// the copy's result, run between two scripted model objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "models/common/CopySteps.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/FakeEquipment.h"
#include "support/ProgressLog.h"
#include "support/RegistryEdit.h"
#include "support/TestLog.h"

namespace {

// The source's options decide the harmonics step.
class CopySource : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  bool IsDualHarmonicsEnable() const override { return Answered("IsDualHarmonicsEnable", 0) != 0; }
};

// The texts of the copy's steps: every change of the bar but the last, the
// end position.
std::vector<std::string> Steps(const ProgressLog& progress) {
  EXPECT_EQ(progress.pos, 100);
  const auto& texts = progress.texts;
  return texts.empty() ? texts : std::vector<std::string>(texts.begin(), texts.end() - 1);
}

constexpr int kTarget = 1;

// What key -1 sets on the target, in order, for a two-element source
// without the harmonics option.
const QStringList kEveryGroup = {
    "SetUtilityParam mask=0x2 element=0",  // the crest factor, never the initialize
    "SetWiringParam mask=0xffffffff element=0",
    "SetRangeParam mask=0xffffffff element=1",
    "SetRangeParam mask=0xffffffff element=2",
    "SetSyncSrcParam mask=0xffffffff element=1",
    "SetSyncSrcParam mask=0xffffffff element=2",
    "SetDeltaParam mask=0xffffffff element=0",
    "SetEfficiencyParam mask=0xffffffff element=0",
    "SetIntegrationParam mask=0x80e element=0",
    "SetIntegrationParam mask=0x7e0 element=1",
    "SetIntegrationParam mask=0x7e0 element=2",
    "SetScalingParam mask=0x2 element=0",
    "SetScalingParam mask=0x1c element=1",
    "SetScalingParam mask=0x1c element=2",
    "SetFilterParam mask=0xffffffff element=1",
    "SetFilterParam mask=0xffffffff element=2",
    "SetUpdateRateParam mask=0xffffffff element=0",
    "SetAveragingParam mask=0xffffffff element=0",
    "SetUDefParam mask=0xffffffff element=0",
    "SetEventParam mask=0xffffffff/0xffffffff element=0",  // both words
    "SetHarmonicsParam mask=0xffffffff element=0",
    "SetDAOutputParam mask=0xffffffff element=0",
    "SetDisplayParam mask=0xffffffff element=0",
    "SetDisplayNumericParam mask=0xffffffff element=0",
    "SetDisplayWaveParam mask=0xffffffff element=0",
    "SetDisplayTrendParam mask=0xf6 element=0",  // not the trend clear
    "SetDisplayBarParam mask=0xffffffff element=0",
    "SetDisplayVectorParam mask=0xffffffff element=0",
    "SetWaveParam mask=0xffffffff element=0",
    "SetMeasureParam mask=0xffffffff element=0",
    "SetFrequencyParam mask=0xffffffff element=0",
    // Both words, but not the actions 20, 21; the whole, then the speed
    // and the torque block, whose linear scalings go only with the block.
    "SetMotorParam mask=0xffffffffffcfffff element=0",
    "SetMotorParam mask=0xffffffffffcfffff element=1",
    "SetMotorParam mask=0xffffffffffcfffff element=2",
    // The record, then each channel with its linear scaling.
    "SetAuxParam mask=0xffffffff element=0",
    "SetAuxParam mask=0xffffffff element=1",
    "SetAuxParam mask=0xffffffff element=2",
};

// The setting key each set belongs to.
const std::map<QString, int> kKeyOf = {
    {"SetUtilityParam", 1},     {"SetWiringParam", 0},     {"SetRangeParam", 2},       {"SetSyncSrcParam", 4},
    {"SetDeltaParam", 15},      {"SetEfficiencyParam", 18}, {"SetIntegrationParam", 8}, {"SetScalingParam", 3},
    {"SetFilterParam", 5},      {"SetUpdateRateParam", 6}, {"SetAveragingParam", 7},   {"SetUDefParam", 9},
    {"SetEventParam", 22},      {"SetHarmonicsParam", 10}, {"SetDAOutputParam", 12},   {"SetDisplayParam", 13},
    {"SetDisplayNumericParam", 13}, {"SetDisplayWaveParam", 13}, {"SetDisplayTrendParam", 13},
    {"SetDisplayBarParam", 13}, {"SetDisplayVectorParam", 13}, {"SetWaveParam", 14},   {"SetMeasureParam", 16},
    {"SetFrequencyParam", 17},  {"SetMotorParam", 19},     {"SetAuxParam", 20},
};

class CopyDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    source.Value("GetElementNum", 2);
    target.Value("GetElementNum", 6);  // the source's count decides
    target.ShareLog(source);
    EquipmentEntry entry;
    entry.Equipment = &target;
    cfg.PutEquipmentEntry(kTarget, entry);
    AppServices::Get().SetConfig(&cfg);
  }
  void TearDown() override {
    AppServices::Get().ConnectProgress = nullptr;
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();  // the objects are the test's
  }
  int Copy(int key) {
    source.ClearLog();
    return copysteps::RunCopySteps(CEqQX7300::CopyTable(), source, kTarget, key, "CEqQX7300");
  }
  // The target's sets, without the object's name.
  QStringList Sets() const {
    QStringList out;
    for (const QString& line : source.Log())
      if (line.startsWith(QStringLiteral("dst "))) out << line.mid(4);
    return out;
  }

  CopySource source{QStringLiteral("src")};
  FakeEquipment target{QStringLiteral("dst")};
  CConfigData cfg;
};

TEST_F(CopyDataTest, EveryGroupRunsTheTableInOrderWithOneProgressStepEach) {
  RangeParam range;
  range.VoltageRange = 5;
  source.Answer(range, 2);
  auto progress = std::make_shared<ProgressLog>();
  ConnectProgressProxy bar(progress, 0, 0, fw::RECT{}, 100);
  AppServices::Get().ConnectProgress = &bar;

  EXPECT_EQ(Copy(-1), 0);
  EXPECT_EQ(Sets(), kEveryGroup);
  // Each set follows the source's get of the same record: same mask, same element.
  const QStringList log = source.Log();
  ASSERT_EQ(log.size(), 2 * kEveryGroup.size());
  for (qsizetype i = 0; i < kEveryGroup.size(); ++i)
    EXPECT_EQ(log[2 * i], QStringLiteral("src G") + kEveryGroup[i].mid(1)) << i;
  EXPECT_EQ(target.Sent<RangeParam>().at(1).VoltageRange, 5);
  // The user-defined functions and events show nothing; the six display
  // records one step.
  EXPECT_EQ(Steps(*progress),
            (std::vector<std::string>{"Copying Utility", "Copying Wiring", "Copying Range", "Copying SyncSource",
                                      "Copying Delta", "Copying Efficiency", "Copying Integration", "Copying Scaling",
                                      "Copying Filter", "Copying UpdateRate", "Copying Averaging",
                                      "Copying Harmonics", "Copying D/A Output", "Copying Display", "Copying Wave",
                                      "Copying Measure", "Copying Frequency", "Copying Motor", "Copying Aux"}));
}

TEST_F(CopyDataTest, EachKeyCopiesItsOwnGroupOnly) {
  for (int key = 0; key < kSettingKeyCount; ++key) {
    if (key == static_cast<int>(SettingKey::Harmonics) || key == static_cast<int>(SettingKey::HarmGroup)) continue;
    SCOPED_TRACE(key);
    QStringList expected;
    for (const QString& line : kEveryGroup)
      if (kKeyOf.at(line.section(QLatin1Char(' '), 0, 0)) == key) expected << line;
    EXPECT_EQ(Copy(key), 0);
    EXPECT_EQ(Sets(), expected);
    // Display400 (21) and MotorAux (23) are no panels of this model: not
    // even the source is read.
    EXPECT_EQ(source.Log().isEmpty(), expected.isEmpty());
  }
}

TEST_F(CopyDataTest, TheHarmonicsStepFollowsTheSourcesOptions) {
  struct Case {
    bool harmonics, dual;
    int key;
    const char* copied;  // null: nothing
  };
  const Case cases[] = {
      {false, false, 10, "SetHarmonicsParam"}, {false, false, 11, "SetHarmGroupParam"},
      {false, false, -1, "SetHarmonicsParam"}, {true, false, 10, nullptr},
      {true, false, 11, "SetHarmGroupParam"},  {true, false, -1, "SetHarmGroupParam"},
      {true, true, 10, "SetHarmonicsParam"},   {true, true, 11, nullptr},
      {true, true, -1, "SetHarmonicsParam"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "harmonics " << c.harmonics << " dual " << c.dual << " key " << c.key);
    source.Value("IsHarmonicsEnable", c.harmonics);
    source.Value("IsDualHarmonicsEnable", c.dual);
    auto progress = std::make_shared<ProgressLog>();
    ConnectProgressProxy bar(progress, 0, 0, fw::RECT{}, 100);
    AppServices::Get().ConnectProgress = &bar;
    EXPECT_EQ(Copy(c.key), 0);
    AppServices::Get().ConnectProgress = nullptr;
    const QStringList harmonic = Sets().filter(QStringLiteral("Harm"));
    EXPECT_EQ(harmonic, c.copied ? QStringList{QString::fromLatin1(c.copied) + " mask=0xffffffff element=0"}
                                 : QStringList{});
    const std::vector<std::string> steps = Steps(*progress);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Copying Harmonics"), c.copied ? 1 : 0);
  }
}

TEST_F(CopyDataTest, AFailingSetDoesNotStopTheCopyAndIsReturned) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> results;
    int expected;
  };
  const Case cases[] = {
      {"wiring fails, later ones too", {{"SetWiringParam", 1}, {"SetAuxParam", 864}}, 1},
      {"already set and nothing differed", {{"SetWiringParam", 8640}, {"SetRangeParam", -1}, {"SetScalingParam", -1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEquipment fresh(QStringLiteral("dst"));
    fresh.ShareLog(source);
    registrytest::EditEntry(cfg, kTarget, [&](EquipmentEntry& e) { e.Equipment = &fresh; });
    for (const auto& [op, code] : c.results) fresh.Result(QString::fromLatin1(op), code);
    EXPECT_EQ(Copy(-1), c.expected);
    EXPECT_EQ(Sets(), kEveryGroup);  // range and everything after still ran
  }
}

TEST(CopyDataModel, TheModelCopiesThroughItsTable) {
  testlog::Start();
  CEqQX7300 model;
  model.ElementCount = 1;
  FakeEquipment target(QStringLiteral("dst"));
  CConfigData cfg;
  EquipmentEntry entry;
  entry.Equipment = &target;
  cfg.PutEquipmentEntry(kTarget, entry);
  AppServices::Get().SetConfig(&cfg);
  EXPECT_EQ(model.CopyData(kTarget, static_cast<int>(SettingKey::Motor)), 0);
  EXPECT_EQ(target.Log(), QStringList({"dst SetMotorParam mask=0xffffffffffcfffff element=0",
                                       "dst SetMotorParam mask=0xffffffffffcfffff element=1",
                                       "dst SetMotorParam mask=0xffffffffffcfffff element=2"}));
  EXPECT_EQ(model.CopyData(3, -1), -1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::CopyData]\t(Error      )\tError\tGetEquipmentParam")), 1);
  AppServices::Get().SetConfig(nullptr);
  cfg.DropEquipmentEntries();
}

}  // namespace
