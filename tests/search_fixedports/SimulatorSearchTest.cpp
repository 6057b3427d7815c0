// The simulator's instruments on 127.0.0.1 ports 50001 and up, as demo mode
// and the administrator see them in the searches.
#include <QElapsedTimer>

#include "SearchSupport.h"
#include "base/SystemSettings.h"

namespace simulator_search_test_names {

using namespace searchtest;

namespace {

class SimulatorSearch : public SearchFixture {};

TEST_F(SimulatorSearch, ListsOneRecordPerRunningInstrumentUpToTheCap) {
  testsim::SimProcess sim;  // on the fixed ports
  sim.start({"/EQ:QX7300,QX9600", "/EQCOUNT:2"});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  eq.BlkSearchDevicesSimulator(list, UINT_MAX, QString(), QString());
  ASSERT_EQ(2u, list.size());
  const struct {
    const char* model;
    int kind;
    int port;
  } expected[] = {{"QX7304", 7, 50001}, {"QX9604", 17, 50002}};
  for (std::size_t i = 0; i < 2; ++i) {
    const ConnectionSetting& r = list[i];
    EXPECT_EQ(QString::fromLatin1(expected[i].model), r.Model);
    EXPECT_EQ(expected[i].kind, r.ModelKind);
    EXPECT_EQ(expected[i].port, r.SimPort);
    EXPECT_EQ(1, r.WireKind);
    EXPECT_EQ(QStringLiteral("Simulator"), r.Serial);
    EXPECT_EQ(kSimulatorIp, r.IP);
    EXPECT_EQ(0xFFFFFF00u, r.SubnetMask);
    EXPECT_EQ(2, r.InterfaceMask);
    EXPECT_FALSE(r.Connected);
  }
  EXPECT_TRUE(list[0].Enable);   // SearchOption 0: the first only
  EXPECT_FALSE(list[1].Enable);
  EXPECT_EQ(-1, eq.DeviceId);
  // The address text is logged without its password.
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("127.0.0.1,50001,anonymous,****")));
  EXPECT_FALSE(log.contains(systemsettings::SimulatorPassword(settings_)));

  // A cap of 1 on an empty list: one record, port 50001.
  list.clear();
  eq.BlkSearchDevicesSimulator(list, 1, QString(), QString());
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(50001, list[0].SimPort);
}

TEST_F(SimulatorSearch, NoSimulatorRunningGivesNoRecordAtOnce) {
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  QElapsedTimer t;
  t.start();
  eq.BlkSearchDevicesSimulator(list, UINT_MAX, QString(), QString());
  EXPECT_TRUE(list.empty());
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(-1, eq.DeviceId);
}

TEST_F(SimulatorSearch, DemoModeListsTheSimulatorAfterAnEmptyNetwork) {
  testsim::SimProcess sim;  // on the fixed ports
  sim.start({"/EQ:QX7300"});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  UseNetwork("127.22.9");
  CEquipment eq;
  std::vector<ConnectionSetting> list;
  // Without demo mode an empty network is a failed search.
  EXPECT_FALSE(Search(eq, list, 1));
  EXPECT_TRUE(list.empty());

  SetOption(3);
  ASSERT_TRUE(Search(eq, list, 1));
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(50001, list[0].SimPort);
  EXPECT_TRUE(list[0].Enable);

  // The administrator's manual search lists the simulator too.
  SetSearchSettingsSource([] {
    SearchSettings s;
    s.IsAdmin = 1;
    return s;
  });
  SetHostIpSource([](std::uint32_t&, std::uint32_t&) { return false; });
  ManualSearchParams p;
  p.InterfaceMask = 2;
  p.ModelMask = 0xFFF;
  ASSERT_TRUE(Manual(eq, list, 1, p));
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ(QStringLiteral("Simulator"), list[0].Serial);
}

}  // namespace

}  // namespace simulator_search_test_names
