/*
 * Drives the update-rate panel against a running simulator and checks what its choice does to the
 * integration panel opened beside it. The test goes from a fixed rate to Auto and back, comparing
 * at each step the commands in the traffic log, the height of the rate panel's frame and the state
 * of the integration mode list. Each step takes a fresh mark first, so the log check sees just the
 * commands that step caused.
 */
#include <gtest/gtest.h>

#include "panels/settings/CSettingIntegration.h"
#include "panels/settings/CSettingUpdateRate.h"
#include "panels/base/SettingKey.h"
#include "UpdateRateOnSimWorld.h"

namespace update_rate_on_sim_test {

namespace {

using P = CSettingUpdateRate;
using I = CSettingIntegration;

class UpdateRateOnSim : public PanelsOnSim {};

TEST_F(UpdateRateOnSim, AutoLocksTheIntegrationModeAndOpensTheSyncDetailsUntilAFixedRateRestoresThem) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  RegisterSettingUpdateRate();
  RegisterSettingIntegration();
  Target(1);
  P& rate = Open<P>();
  I& integ = Open<I>();
  ASSERT_TRUE(LoadTree(integ));
  // Measured before Auto is chosen, as the baseline for both later height checks: taller under
  // Auto, equal again after the return to a fixed rate.
  const int fixed = FrameHeight(rate);
  EXPECT_TRUE(integ.GetDlgItem(I::kModeList)->IsWindowEnabled());

  qint64 mark = Mark();
  Choose(rate, P::kRateList, QStringLiteral("Auto"));
  EXPECT_EQ(Heard(mark, QStringLiteral(":RATE")), QStringList({"0 :RATE AUTO"})) << Heard(mark, QStringLiteral(":RATE")).join(" | ").toStdString();
  EXPECT_GT(FrameHeight(rate), fixed);
  EXPECT_TRUE(rate.GetDlgItem(P::kVoltageRect)->IsWindowEnabled());
  // The integration panel reloaded: its mode is locked, its cell grey.
  EXPECT_FALSE(integ.GetDlgItem(I::kModeList)->IsWindowEnabled());
  EXPECT_EQ(tree.Style(kSettingIntegration, {}, 2, 0, 0)->mode, panelkit::kItemStyleGrey.mode);

  mark = Mark();
  TypeInto(rate, P::kVoltageLevel, QStringLiteral("12.34"));
  // The typed 12.34 goes out with one decimal as 12.3, and the edit is rewritten to the value
  // sent.
  EXPECT_EQ(Heard(mark, QStringLiteral(":INP:SYNC:LEV")), QStringList({"0 :INP:SYNC:LEV:VOLT:ELEM1 12.3"})) << Heard(mark, QStringLiteral(":INP:SYNC:LEV")).join(" | ").toStdString();
  EXPECT_EQ(rate.GetDlgItemText(P::kVoltageLevel), QStringLiteral("12.3"));

  mark = Mark();
  Choose(rate, P::kRateList, QStringLiteral("1s"));
  const QStringList rates = Heard(mark, QStringLiteral(":RATE"));
  ASSERT_EQ(rates.size(), 1) << rates.join(" | ").toStdString();
  EXPECT_TRUE(rates[0].startsWith(QStringLiteral("0 :RATE "))) << rates[0].toStdString();
  EXPECT_FALSE(rates[0].contains(QStringLiteral("AUTO")));
  EXPECT_EQ(FrameHeight(rate), fixed);
  EXPECT_TRUE(integ.GetDlgItem(I::kModeList)->IsWindowEnabled());
  // The second instrument heard no rate at all.
  EXPECT_TRUE(Heard(0, QStringLiteral(":RATE AUTO")).filter(QRegularExpression("^1 ")).isEmpty());
}

}  // namespace

}  // namespace update_rate_on_sim_test
