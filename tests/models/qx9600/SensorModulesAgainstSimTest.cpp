// The input modules that have no current range of their own terminal
// (531904 "S50", 531905 "S5", 531906 "Wid") against QXSim in strict mode:
// they measure on the external-sensor input, the connect reads them so,
// the range panel offers them no current range to pick, and a settings
// file's send of their element reaches the instrument unrefused.
#include <gtest/gtest.h>

#include <QStringList>

#include <string>

#include "base/AppState.h"
#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RangeTables.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"

namespace {

constexpr int kModules[] = {531904, 531905, 531906};
constexpr int kExternalGroup = 0x20;

class SensorModulesAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Get().CommFailureReported = false;
    sim.start({QStringLiteral("/EQ:QX9603"), QStringLiteral("/MODULES:531904,531905,531906"),
               QStringLiteral("/STRICT"), QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
    ASSERT_EQ(eq.EqConnect(testsim::SimRecord(CEqQX9600::kKind, sim.simPort(0)), false), 0);
    ASSERT_EQ(eq.Initialize(1), 0);
    ASSERT_EQ(eq.Load(), 0);
  }
  void TearDown() override {
    if (eq.DeviceId >= 0) eq.EqDisconnect(false);
    AppState::Get().CommFailureReported = false;
  }
  std::string Ask(const char* query) {
    QString reply;
    eq.Query(eq.DeviceId, QString::fromLatin1(query), reply);
    return reply.trimmed().toStdString();
  }
  // No command unknown to the instrument, none refused.
  void ExpectClean() {
    EXPECT_EQ(testsim::Unknown(eq), "0");
    EXPECT_EQ(Ask(":STAT:ERR?"), "0,\"No error\"");
    EXPECT_FALSE(AppState::Get().CommFailureReported);
  }

  testsim::SimProcess sim;
  CEqQX9600 eq;
};

TEST_F(SensorModulesAgainstSim, TheConnectReadsThemOnTheSensorInputAndThePanelOffersNoRange) {
  ExpectClean();
  QStringList types;
  eq.GetCurrentRangeText(types);
  EXPECT_EQ(types, QStringList({"S50", "S5", "Wid"}));
  for (int e = 1; e <= 3; ++e) {
    SCOPED_TRACE(e);
    const CEqQX9600::CInputElement& el = eq.Input.Element[std::size_t(e - 1)];
    EXPECT_EQ(el.Module, kModules[e - 1]);
    EXPECT_EQ(el.Terminal, 1);
    EXPECT_NE(qx9600::CurrentRow(el.CurrentRange).groupFlags & kExternalGroup, 0) << el.CurrentRange;
    RangeParam r;
    r.Mask = -1;
    ASSERT_EQ(eq.GetRangeParam(&r, e, 0, 0), 0);
    EXPECT_EQ(r.ModuleCode[std::size_t(e)], kModules[e - 1]);
    EXPECT_EQ(r.Terminal, 1);
    ASSERT_GT(r.CurrentRangeTokens.Count(), 0);
    for (int k = 0; k < r.CurrentRangeTokens.Count(); ++k)
      EXPECT_TRUE(r.CurrentRangeTokens.GetChoiceText(k).isEmpty()) << k;
  }
  // The instrument takes no range and no terminal of the direct input.
  eq.Set(eq.DeviceId, QStringLiteral(":INP:CURR:RANG:ELEM1 30.0E+00"));
  EXPECT_EQ(Ask(":STAT:ERR?"), "-224,\"Illegal parameter value\"");
  eq.Set(eq.DeviceId, QStringLiteral(":INP:CURR:TERM:ELEM2 DIR"));
  EXPECT_EQ(Ask(":STAT:ERR?"), "-224,\"Illegal parameter value\"");
}

TEST_F(SensorModulesAgainstSim, ASensorRangeReadsBackAndTheElementsGoOutAsAFileSendsThem) {
  ASSERT_EQ(eq.Set(eq.DeviceId, QStringLiteral(":INP:CURR:RANG:ELEM3 EXT,1.00E+00")), 0);
  ASSERT_EQ(eq.Load(), 0);
  const CEqQX9600::CInputElement& third = eq.Input.Element[2];
  EXPECT_EQ(qx9600::CurrentRow(third.CurrentRange).command, QStringLiteral("1.00E+00"));
  EXPECT_NE(qx9600::CurrentRow(third.CurrentRange).groupFlags & kExternalGroup, 0);
  EXPECT_DOUBLE_EQ(third.CurrentRangeValue, 1.0);
  // As a settings file's import sends every element.
  for (int e = 0; e < 3; ++e) EXPECT_EQ(eq.Input.Element[std::size_t(e)].Save(eq, eq.DeviceId, 0, -1, 1), 0) << e;
  ExpectClean();
  EXPECT_EQ(Ask(":INP:CURR:RANG:ELEM3?"), "EXT,1.00E+00");
}

}  // namespace
