#include <gtest/gtest.h>

#include "panels/settings/CSettingIntegration.h"
#include "panels/base/SettingKey.h"
#include "UpdateRateOnSimWorld.h"

namespace integration_on_sim_test {

namespace {

using I = CSettingIntegration;

class IntegrationOnSim : public PanelsOnSim {};

TEST_F(IntegrationOnSim, CurrentTimeReservesTheNextWholeMinuteOfTheInstrumentsClockOnce) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  RegisterSettingIntegration();
  Target(1);
  I& integ = Open<I>();
  qint64 mark = Mark();
  Choose(integ, I::kModeList, QStringLiteral("R-Normal"));
  EXPECT_EQ(Heard(mark, QStringLiteral(":INTEG:MODE")).size(), 1);
  ASSERT_TRUE(integ.GetDlgItem(I::kCurrentTime)->IsWindowEnabled());

  Control(0).send(":SIM:CLOC 2024,3,31,23,59,40");
  // The reply comes after the clock was set.
  ASSERT_EQ(Control(0).query(":SIM:CLOC?").left(10), QByteArray("2024,3,31,"));
  mark = Mark();
  dynamic_cast<fw::Button*>(integ.GetDlgItem(I::kCurrentTime))->Click();
  // The panel writes the start date and the end date, the two parts that
  // differ (the times are 0:00:00 already); the model sends the start and
  // end of its slot together with each.
  const QStringList starts = Heard(mark, QStringLiteral(":INTEG:RTIM\\d*:STAR"));
  const QStringList ends = Heard(mark, QStringLiteral(":INTEG:RTIM\\d*:END"));
  ASSERT_FALSE(starts.isEmpty());
  ASSERT_FALSE(ends.isEmpty());
  EXPECT_TRUE(starts.first().endsWith(QStringLiteral(" 2024,4,1,0,0,0"))) << starts.join(" | ").toStdString();
  EXPECT_TRUE(ends.last().endsWith(QStringLiteral(" 2024,4,1,0,0,0"))) << ends.join(" | ").toStdString();
  EXPECT_EQ(starts.filter(QStringLiteral("2024,4,1,0,0,0")).size(), starts.size());
  for (const char* which : {":STAR?", ":END?"}) {
    const QByteArray answer = Control(0).query(QByteArray(":INTEG:RTIM") + which).trimmed();
    EXPECT_EQ(answer, QByteArray("2024,4,1,0,0,0")) << which;
  }
  EXPECT_TRUE(Heard(mark, QStringLiteral(":INTEG")).filter(QRegularExpression("^1 ")).isEmpty());
}

}  // namespace

}  // namespace integration_on_sim_test
