// The QX600's copy of panel settings onto another instrument: the steps in
// order with their masks and elements, the progress texts, the D/A output
// step that sends nothing, and an exception that ends the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qx600Fixture.h"
#include "base/AppServices.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "support/FakeEquipment.h"
#include "support/ProgressLog.h"

namespace {

// Copies the panel settings of a scripted source instrument to a recording target and checks what
// the target was told. The fixture registers the target in the configuration under an equipment
// index, and CopyData gets only that index and a group key. The target logs each call, Sets()
// reduces the log to the setters, and the progress log collects the texts shown meanwhile.
// Configuration and progress bar are reached through the shared AppServices, so they must be in
// place before a copy and detached before the fixture goes.
constexpr int kTarget = 2;

class CopyTest : public qx600test::Qx600Test {
 protected:
  void SetUp() override {
    Qx600Test::SetUp();
    // The target claims one element while the expected list runs to element 3, so a copy that took
    // its count from the target would fail.
    target.Value("GetElementNum", 1);  // the source's count decides
    EquipmentEntry entry;
    entry.Equipment = &target;
    // Only this index is filled; the next one stays empty for the unknown-target case.
    cfg.PutEquipmentEntry(kTarget, entry);
    AppServices::Get().SetConfig(&cfg);
    AppServices::Get().ConnectProgress = &bar;
    // The source's clock, which the copy puts into the integration record: 03:04:05 arrives there
    // as second 5.
    inst.Reply(":SYST:DATE?", "2026/01/02");
    inst.Reply(":SYST:TIME?", "03:04:05");
  }
  void TearDown() override {
    // AppServices outlives the fixture, so its raw pointers to the bar and the configuration are
    // cleared before those members are destroyed.
    AppServices::Get().ConnectProgress = nullptr;
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    Qx600Test::TearDown();
  }
  QStringList Sets() const {
    QStringList out;
    // Entries look like "dst SetWaveParam mask=..."; mid(4) cuts "dst " off, and calls that are
    // not setters are passed over.
    for (const QString& line : target.Log())
      if (line.startsWith(QStringLiteral("dst Set"))) out << line.mid(4);
    return out;
  }

  FakeEquipment target{QStringLiteral("dst")};
  CConfigData cfg;
  std::shared_ptr<ProgressLog> progress = std::make_shared<ProgressLog>();
  // Must stay below progress, since members are initialised in declaration order and the bar is
  // built from it.
  ConnectProgressProxy bar{progress, 0, 0, fw::RECT{}, 100};
};

TEST_F(CopyTest, EveryGroupRunsInOrderOverTheSourcesElements) {
  // Key -1 selects every group.
  EXPECT_EQ(eq.CopyData(kTarget, -1), 0);
  const QStringList expected = {
      "SetUtilityParam mask=0x2 element=0",
      "SetWiringParam mask=0xffffffff element=0",
      "SetRangeParam mask=0xffffffff element=1",
      "SetRangeParam mask=0xffffffff element=2",
      "SetRangeParam mask=0xffffffff element=3",
      "SetSyncSrcParam mask=0xffffffff element=1",
      "SetSyncSrcParam mask=0xffffffff element=2",
      "SetSyncSrcParam mask=0xffffffff element=3",
      "SetDeltaParam mask=0xffffffff element=0",
      "SetEfficiencyParam mask=0xffffffff element=0",
      "SetIntegrationParam mask=0xffffffff element=0",
      "SetScalingParam mask=0x2 element=0",
      "SetScalingParam mask=0x1c element=1",
      "SetScalingParam mask=0x1c element=2",
      "SetScalingParam mask=0x1c element=3",
      "SetFilterParam mask=0xffffffff element=1",
      "SetFilterParam mask=0xffffffff element=2",
      "SetFilterParam mask=0xffffffff element=3",
      "SetUpdateRateParam mask=0xffffffff element=0",
      "SetAveragingParam mask=0xffffffff element=0",
      "SetUDefParam mask=0xffffffff element=0",
      "SetHarmonicsParam mask=0xffffffff element=0",
      "SetDisplayParam mask=0xffffffff element=0",
      "SetDisplayNumericParam mask=0xffffffff element=0",
      "SetDisplayWaveParam mask=0xffffffff element=0",
      "SetDisplayTrendParam mask=0xf6 element=0",
      "SetDisplayBarParam mask=0xffffffff element=0",
      "SetDisplayVectorParam mask=0xffffffff element=0",
      "SetWaveParam mask=0xffffffff element=0",
      "SetMeasureParam mask=0xffffffff element=0",
      "SetFrequencyParam mask=0xffffffff element=0",
  };
  // The whole list is compared, so an added, lost or reordered step fails. Scaling goes out in two
  // parts: mask 0x2 once for element 0, then 0x1c for each element.
  EXPECT_EQ(Sets(), expected);
  EXPECT_EQ(progress->texts.front(), "Copying Utility");
  // The step shows its text although the list above holds no setter for it.
  EXPECT_NE(std::find(progress->texts.begin(), progress->texts.end(), "Copying D/A Output"), progress->texts.end());
  EXPECT_NE(std::find(progress->texts.begin(), progress->texts.end(), "Copying UserDefine"), progress->texts.end());
  EXPECT_EQ(progress->pos, 100);
  // The copied integration record carries the source's clock.
  EXPECT_EQ(target.Sent<IntegrationParam>().at(0).Clock.wSecond, 5);
}

TEST_F(CopyTest, OtherKeysCopyTheirGroupOrNothing) {
  const struct {
    SettingKey key;
    int sets;
  } cases[] = {{SettingKey::Motor, 0}, {SettingKey::DAOutput, 0}, {SettingKey::HarmGroup, 0},
               {SettingKey::Wave, 1},  {SettingKey::Display, 6},  {SettingKey::Range, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    target.ClearLog();
    EXPECT_EQ(eq.CopyData(kTarget, static_cast<int>(c.key)), 0);
    EXPECT_EQ(Sets().size(), c.sets);
  }
  // No equipment is registered at index 3, so the answer is -1.
  EXPECT_EQ(eq.CopyData(kTarget + 1, -1), -1);
  // The first failing set is the copy's answer; the later steps still run.
  target.ClearLog();
  // Wiring is the second step, so nearly the whole sequence has to run after the failure.
  target.Result(QStringLiteral("SetWiringParam"), 863);
  EXPECT_EQ(eq.CopyData(kTarget, -1), 863);
  EXPECT_EQ(Sets().back(), QStringLiteral("SetFrequencyParam mask=0xffffffff element=0"));
}

// An unanswered clock is no failed copy: the integration record goes
// without it and the later steps still run.
TEST_F(CopyTest, AnUnansweredClockLeavesTheCopyWhole) {
  // Drops the reply to the first command sent. Unlike a failing setter, this leaves the copy's
  // answer at 0.
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.CopyData(kTarget, -1), 0);
  const QStringList sets = Sets();
  // Stops here on an empty list, on which back() below would be undefined.
  ASSERT_FALSE(sets.isEmpty());
  EXPECT_TRUE(sets.contains(QStringLiteral("SetIntegrationParam mask=0xffffffff element=0")));
  EXPECT_EQ(sets.back(), QStringLiteral("SetFrequencyParam mask=0xffffffff element=0"));
}

}  // namespace
