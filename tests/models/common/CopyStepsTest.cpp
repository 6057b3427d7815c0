// The copy routine that runs a model's table of copy steps: the result of a
// copy made of several sets, a target that is not there, exceptions and
// the connect progress.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "models/common/CopySteps.h"
#include "models/common/GroupOps.h"
#include "support/FakeEquipment.h"
#include "support/ProgressLog.h"
#include "support/RegistryEdit.h"
#include "support/TestLog.h"

namespace copy_steps_test {

namespace {

using namespace copysteps;

// Wiring once, range for each element, AUX once without a progress text.
const std::vector<CopyStep>& Steps() {
  static const std::vector<CopyStep> steps = {
      {SettingKey::Wiring, "Copying Wiring",
       {Pair(&CEquipment::GetWiringParam, &CEquipment::SetWiringParam, AllFields<WiringParam>)}},
      {SettingKey::Range, "Copying Range",
       {Pair(&CEquipment::GetRangeParam, &CEquipment::SetRangeParam, AllFields<RangeParam>, CopyElements::Each)}},
      {SettingKey::Aux, nullptr, {Pair(&CEquipment::GetAuxParam, &CEquipment::SetAuxParam, Masked<AuxParam>(0x6))}},
  };
  return steps;
}

class CopyStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    source.Value("GetElementNum", 2);
    target.ShareLog(source);
    EquipmentEntry entry;
    entry.Equipment = &target;
    cfg.PutEquipmentEntry(1, entry);
    AppServices::Get().SetConfig(&cfg);
  }
  void TearDown() override {
    AppServices::Get().ConnectProgress = nullptr;
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();  // the fakes are the test's
  }
  int Copy(int key = -1, int targetIndex = 1) { return RunCopySteps(Steps(), source, targetIndex, key, "CTest"); }
  QStringList Sets() const { return source.Log().filter(QStringLiteral("dst Set")); }

  FakeEquipment source{QStringLiteral("src")};
  FakeEquipment target{QStringLiteral("dst")};
  CConfigData cfg;
};

TEST_F(CopyStepsTest, ReturnsTheFirstFailingSetAndStillRunsTheRest) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> results;
    int expected;
  };
  const Case cases[] = {
      {"all sent", {}, 0},
      {"nothing differed or already set", {{"SetWiringParam", 8640}, {"SetRangeParam", -1}, {"SetAuxParam", -1}}, 0},
      {"first failure kept, not the last", {{"SetWiringParam", 863}, {"SetAuxParam", 1}}, 863},
      {"a failure after successes", {{"SetWiringParam", -1}, {"SetAuxParam", 2}}, 2},
      {"a per-element failure", {{"SetRangeParam", 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEquipment fresh(QStringLiteral("dst"));
    fresh.ShareLog(source);
    registrytest::EditEntry(cfg, 1, [&](EquipmentEntry& e) { e.Equipment = &fresh; });
    for (const auto& [op, code] : c.results) fresh.Result(QString::fromLatin1(op), code);
    source.ClearLog();
    EXPECT_EQ(Copy(), c.expected);
    EXPECT_EQ(Sets(), QStringList({"dst SetWiringParam mask=0xffffffff element=0",
                                   "dst SetRangeParam mask=0xffffffff element=1",
                                   "dst SetRangeParam mask=0xffffffff element=2",
                                   "dst SetAuxParam mask=0x6 element=0"}));
  }
}

TEST_F(CopyStepsTest, AMissingTargetReadsNothingAndAnswersMinusOne) {
  EXPECT_EQ(Copy(-1, 2), -1);  // no entry
  cfg.PutEquipmentEntry(2, EquipmentEntry{});
  EXPECT_EQ(Copy(-1, 2), -1);  // an entry without a model object
  AppServices::Get().SetConfig(nullptr);
  EXPECT_EQ(Copy(-1, 1), -1);  // no registry at all
  EXPECT_TRUE(source.Log().isEmpty());
  EXPECT_EQ(testlog::Count(QStringLiteral("[CTest::CopyData]\t(Error      )\tError\tGetEquipmentParam")), 3);
}

// A value the target cannot take is skipped and the copy goes on; the
// target's settings are then read back (its records may hold the refused
// value), and only then.
TEST_F(CopyStepsTest, ASkippedValueFailsTheCopyAndReadsTheTargetBack) {
  for (const bool skipping : {false, true}) {
    SCOPED_TRACE(skipping ? "a value skipped" : "nothing skipped");
    const std::vector<CopyStep> steps = {
        {SettingKey::Aux, nullptr,
         {{[skipping](CEquipment&, CEquipment&, std::span<const int>, CopyResult&) {
           if (skipping)
             groups::LogSkipped("CTest", "SetAuxParam",
                                groups::ValueError(QStringLiteral("SetAuxParam::Parameter Error"),
                                                   QStringLiteral("Scale"), QStringLiteral("-1")));
         }}}}};
    source.ClearLog();
    EXPECT_EQ(RunCopySteps(steps, source, 1, -1, "CTest"), skipping ? 1 : 0);
    EXPECT_EQ(source.Log().filter(QStringLiteral("dst Load")).size(), skipping ? 1 : 0);
  }
}

TEST_F(CopyStepsTest, AnExceptionEndsTheCopyWithOne) {
  target.Throw(QStringLiteral("SetRangeParam"), QStringLiteral("SetVoltageRange::SendData Error"));
  EXPECT_EQ(Copy(), 1);
  EXPECT_EQ(Sets().size(), 2);  // wiring, range of element 1; no AUX
  EXPECT_EQ(testlog::Count(QStringLiteral("Exception\tSetVoltageRange::SendData Error")), 1);

  // Any other exception: the same entry without a message.
  const std::vector<CopyStep> throwing = {
      {SettingKey::Aux, "Copying Aux",
       {{[](CEquipment&, CEquipment&, std::span<const int>, CopyResult&) { throw std::runtime_error("x"); }}}}};
  EXPECT_EQ(RunCopySteps(throwing, source, 1, -1, "CTest"), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CTest::CopyData]\t(Error      )\tException")), 2);
}

TEST_F(CopyStepsTest, StepsTheConnectProgressWhenOneIsSet) {
  EXPECT_EQ(Copy(), 0);  // without a bar nothing is shown

  struct Case {
    int key;
    std::vector<std::string> shown;  // the bar's text at each change; the last is the end position
  };
  const Case cases[] = {
      // One step per step with a text, not per element.
      {-1, {"Copying Wiring", "Copying Range", "Copying Range"}},
      {static_cast<int>(SettingKey::Aux), {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto progress = std::make_shared<ProgressLog>();
    ConnectProgressProxy bar(progress, 0, 0, fw::RECT{}, 100);
    AppServices::Get().ConnectProgress = &bar;
    EXPECT_EQ(Copy(c.key), 0);
    AppServices::Get().ConnectProgress = nullptr;
    EXPECT_EQ(progress->texts, c.shown);
    EXPECT_EQ(progress->pos, 100);
  }
}

}  // namespace

}  // namespace copy_steps_test
