// Opening, preparing, reopening and closing instruments served by QXSim.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <random>

#include <unistd.h>

#include "InstrumentTestSupport.h"
#include "support/SimProcess.h"
#include "base/AppState.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"

namespace {

using insttest::Probe;
using insttest::SimulatorRecord;
using testsim::SimProcess;

// Puts the instrument into a state of its own before the program meets it:
// header and verbose on, overlap 3.
void OwnState(Probe& probe) {
  ASSERT_TRUE(probe.ok());
  probe.Tell(":COMM:HEAD ON;VERB ON;OVER 3");
  ASSERT_EQ(":COMMUNICATE:OVERLAP 3", probe.Ask(":COMM:OVER?"));
}

// An instrument in a state of its own, for tests of what connecting does
// to it, with a separate session to look at it.
class PreparedInstrument : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
    probe_ = std::make_unique<Probe>(sim_.simPort());
    OwnState(*probe_);
  }
  SimProcess sim_{{QStringLiteral("/EQ:QX7303E")}};
  std::unique_ptr<Probe> probe_;
};

TEST_F(PreparedInstrument, SimulatorConnectionPreparesTheInstrumentAndDisconnectRestoresIt) {
  CEquipment eq;
  // A 127.0.0.1 record opens the simulator whatever its interface.
  ASSERT_EQ(0, eq.EqConnect(SimulatorRecord(sim_.simPort(), 14, 0), false));
  EXPECT_TRUE(eq.Connected);
  EXPECT_GE(eq.DeviceId, 0);
  EXPECT_EQ(QStringLiteral("PELMORA"), eq.Maker);
  EXPECT_EQ(QStringLiteral("QX7303E"), eq.Model);
  EXPECT_EQ(QStringLiteral("Simulator"), eq.Serial);
  EXPECT_EQ(QStringLiteral("F2.41"), eq.Firmware);
  EXPECT_EQ(QStringLiteral("G6,DT,FQ,DA,MTR,AUX"), eq.OptionText);
  // The instrument's own state was kept.
  EXPECT_EQ(1, eq.SavedCommHeader);
  EXPECT_EQ(1, eq.SavedCommVerbose);
  EXPECT_EQ(3, eq.SavedCommOverlap);
  EXPECT_EQ("0", probe_->AskUntil(":COMM:HEAD?", "0"));
  EXPECT_EQ("0", probe_->AskUntil(":COMM:VERB?", "0"));
  EXPECT_EQ("96", probe_->AskUntil(":COMM:OVER?", "96"));

  EXPECT_EQ(0, eq.EqDisconnect(false));
  EXPECT_FALSE(eq.Connected);
  EXPECT_EQ(-1, eq.DeviceId);
  EXPECT_EQ(":COMMUNICATE:HEADER 1", probe_->AskUntil(":COMM:HEAD?", ":COMMUNICATE:HEADER 1"));
  EXPECT_EQ(":COMMUNICATE:VERBOSE 1", probe_->AskUntil(":COMM:VERB?", ":COMMUNICATE:VERBOSE 1"));
  EXPECT_EQ(":COMMUNICATE:OVERLAP 3", probe_->AskUntil(":COMM:OVER?", ":COMMUNICATE:OVERLAP 3"));
  // Closing a closed object only logs.
  EXPECT_EQ(0, eq.EqDisconnect(false));
}

TEST_F(PreparedInstrument, KeepSettingsLeavesThePreparedState) {
  CEquipment eq;
  ASSERT_EQ(0, eq.EqConnect(SimulatorRecord(sim_.simPort(), 14), false));
  EXPECT_EQ(0, eq.EqDisconnect(true));
  EXPECT_EQ("0", probe_->AskUntil(":COMM:HEAD?", "0"));
  EXPECT_EQ("96", probe_->AskUntil(":COMM:OVER?", "96"));
}

TEST(Connect, RefusedLoginFailsAndThePasswordNeverReachesTheLog) {
  testlog::Start();
  const QString ini = testenv::configDir() + QStringLiteral("/QXSim/QXSim.ini");
  QDir().mkpath(QFileInfo(ini).path());
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Login]\nPassword=11112222\n");
  f.close();
  SimProcess sim({QStringLiteral("/EQ:QX7303E")});
  ASSERT_TRUE(sim.ready());
  CEquipment eq;
  const auto record = SimulatorRecord(sim.simPort(), 14);
  EXPECT_EQ(-1, eq.EqConnect(record, false));
  EXPECT_EQ(-1, eq.EqReconnect(record));
  EXPECT_EQ(-1, eq.DeviceId);
  const QString log = testlog::Text();
  EXPECT_TRUE(log.contains(QStringLiteral("Connect : BlkInitialize Error")));
  EXPECT_TRUE(log.contains(QStringLiteral("wire = 4, address = 127.0.0.1,%1,anonymous,****").arg(sim.simPort())))
      << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("40617395")));
}

// Networked instruments: QXSim serves them on port 5025 of addresses of
// this test's own (127.21.x.y, chosen at random, retried when taken).
std::unique_ptr<SimProcess> StartNetworked(const QString& models, int count, std::uint32_t& first) {
  std::mt19937 rng(static_cast<unsigned>(::getpid()) * 7919u + static_cast<unsigned>(time(nullptr)));
  for (int attempt = 0; attempt < 5; ++attempt) {
    int third = 1 + static_cast<int>(rng() % 240);
    if (third == 250) third = 251;
    const int fourth = 1 + static_cast<int>(rng() % 240);
    first = insttest::Ip(127, 21, third, fourth);
    auto sim = std::make_unique<SimProcess>(
        QStringList{QStringLiteral("/EQ:") + models, QStringLiteral("/EQCOUNT:%1").arg(count),
                    QStringLiteral("/BIND:127.21.%1.%2").arg(third).arg(fourth)});
    if (sim->ready()) return sim;
  }
  return nullptr;
}

TEST(Connect, NetworkedInstrumentsOpenByTheirOwnWire) {
  std::uint32_t first = 0;
  auto sim = StartNetworked(QStringLiteral("QX8502,QX7303"), 2, first);
  ASSERT_TRUE(sim);
  ConnectionSetting qx8500;
  qx8500.WireKind = 1;
  qx8500.ModelKind = 8;
  qx8500.IP = first;  // wire 4, "a.b.c.d,anonymous,"
  CEquipment a;
  ASSERT_EQ(0, a.EqConnect(qx8500, false));
  EXPECT_EQ(QStringLiteral("531302"), a.Model);
  EXPECT_EQ(QStringLiteral("NET0001"), a.Serial);
  ConnectionSetting qx7300;
  qx7300.WireKind = 1;
  qx7300.ModelKind = 7;
  qx7300.IP = first + 1;  // wire 8, the bare address
  CEquipment b;
  ASSERT_EQ(0, b.EqConnect(qx7300, false));
  EXPECT_EQ(QStringLiteral("QX7303"), b.Model);
  EXPECT_EQ(QStringLiteral("NET0002"), b.Serial);
  EXPECT_EQ(0, a.EqDisconnect(false));
  EXPECT_EQ(0, b.EqDisconnect(false));
}

TEST(Connect, EmulationModeIsUndoneWhileConnecting) {
  SimProcess sim({QStringLiteral("/EQ:QX7303E"), QStringLiteral("/EMULATE:QX7300")});
  ASSERT_TRUE(sim.ready());
  CEquipment eq;
  ASSERT_EQ(0, eq.EqConnect(SimulatorRecord(sim.simPort(), 14), false));
  EXPECT_EQ(QStringLiteral("QX7303E"), eq.Model);
  EXPECT_TRUE(eq.Firmware.contains(QLatin1String("EM")));
  EXPECT_EQ(14, eq.GetEquipmentKind());
}

TEST(Connect, ReconnectAfterADroppedLinkAndWhenNothingAnswers) {
  SimProcess sim({QStringLiteral("/EQ:QX7303E")});
  ASSERT_TRUE(sim.ready());
  CEquipment eq;
  const auto record = SimulatorRecord(sim.simPort(), 14);
  ASSERT_EQ(0, eq.EqConnect(record, false));
  const int oldId = eq.DeviceId;
  ASSERT_EQ(0, eq.Set(eq.DeviceId, QStringLiteral(":SIMulator:FAULt DROP,1")));
  QString reply;
  {
    CommRetryPause once;
    EXPECT_EQ(1, eq.Query(eq.DeviceId, QStringLiteral("*IDN?"), reply));
  }
  EXPECT_EQ(0, eq.EqReconnect(record));
  EXPECT_TRUE(eq.Connected);
  EXPECT_NE(oldId, eq.DeviceId);
  EXPECT_EQ(BLK_ERR_INVALID_ID, BlkSetTimeout(oldId, 1));  // the old device is closed
  EXPECT_EQ(0, eq.Query(eq.DeviceId, QStringLiteral("*IDN?"), reply));
  EXPECT_EQ(QStringLiteral("PELMORA,QX7303E,Simulator,F2.41"), reply);
  EXPECT_EQ(0, eq.EqDisconnect(false));

  auto nowhere = record;
  nowhere.SimPort = 1;  // nothing listens there
  EXPECT_EQ(-1, eq.EqReconnect(nowhere));
  EXPECT_FALSE(eq.Connected);
}

TEST_F(PreparedInstrument, RemoteOpensForAWhileAndLocalCloses) {
  CEquipment eq;
  const auto record = SimulatorRecord(sim_.simPort(), 14);
  ASSERT_EQ(0, eq.Remote(record, true));
  EXPECT_TRUE(eq.Connected);
  EXPECT_EQ(1, eq.SavedCommHeader);
  EXPECT_EQ(0, eq.Remote(record, false));
  EXPECT_FALSE(eq.Connected);
  EXPECT_EQ(-1, eq.DeviceId);
}

TEST_F(PreparedInstrument, DestroyingAConnectedObjectRestoresTheInstrumentAndTheRetrySwitch) {
  {
    CEquipment eq;
    ASSERT_EQ(0, eq.EqConnect(SimulatorRecord(sim_.simPort(), 14), false));
  }
  EXPECT_TRUE(AppState::CommRetryEnabled());
  EXPECT_EQ(":COMMUNICATE:HEADER 1", probe_->AskUntil(":COMM:HEAD?", ":COMMUNICATE:HEADER 1"));
}

}  // namespace

namespace {

TEST(Connect, ModuleCountNamesTheModel) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX9603")});
  ASSERT_TRUE(sim.ready());
  // Even with the header left on, the first module counts.
  Probe probe(sim.simPort());
  OwnState(probe);
  CEquipment eq;
  ASSERT_EQ(0, eq.EqConnect(insttest::SimulatorRecord(sim.simPort(), 17), false));
  EXPECT_EQ(QStringLiteral("QX9603"), eq.Model);
  EXPECT_TRUE(eq.IdentReply.contains(QStringLiteral(",QX9603,")));
}

}  // namespace

namespace {

// What the connect sequence sends, at an instrument of the test's own (in
// process; only questions may reach it when nothing is to be prepared).
bool OnlyQuestions(const std::vector<std::string>& commands) {
  for (const std::string& c : commands)
    if (c.empty() || c.back() != '?') return false;
  return true;
}

TEST(ConnectScript, SerialCheckOnlyAsksAndRefusesAnotherInstrument) {
  testlog::Start();
  insttest::ScriptedInstrument inst;
  inst.Identify("QX7303E", "S1");
  {
    CEquipment eq;
    ASSERT_EQ(0, eq.EqConnect(inst.Record(14, QStringLiteral("S1")), true));
    EXPECT_TRUE(eq.Connected);
    // Nothing was read, so nothing is written back.
    EXPECT_EQ(0, eq.EqDisconnect(false));
  }
  EXPECT_EQ(1, inst.Count("*IDN?"));
  EXPECT_TRUE(OnlyQuestions(inst.Commands())) << ::testing::PrintToString(inst.Commands());

  CEquipment other;
  EXPECT_EQ(-1, other.EqConnect(inst.Record(14, QStringLiteral("91K000001")), true));
  EXPECT_FALSE(other.Connected);
  EXPECT_EQ(-1, other.DeviceId);
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Connect : Serial Error")));
}

TEST(ConnectScript, AnotherModelThanRegisteredIsRefusedUnprepared) {
  testlog::Start();
  insttest::ScriptedInstrument inst;
  inst.Identify("QX7303E");
  CEquipment eq;
  EXPECT_EQ(-1, eq.EqConnect(inst.Record(7), false));
  EXPECT_EQ(-1, eq.DeviceId);
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Connect : Equipment Error")));
  EXPECT_EQ(1, inst.Count("*IDN?"));
  EXPECT_TRUE(OnlyQuestions(inst.Commands())) << ::testing::PrintToString(inst.Commands());
}

// Whether an instrument's firmware is checked before the connection is
// accepted is its driver's answer: where it is, the kind's model object is
// asked, and its refusal fails the connect before the instrument is
// prepared; where it is not, the object is never asked.
TEST(ConnectScript, TheDriverSaysWhetherTheFirmwareIsChecked) {
  struct RefusingModel : CEquipment {
    bool CheckEquipmentVersion(const QString&, const QString&, int) override { return false; }
  };
  ModelKindRow row;
  row.Kind = std::max(ModelKindLimit(), int(modelkind::None) + 1);  // the first number free
  row.Name = "QX300";
  const ModelIdentRow ident[] = {{"QX301", "QX301", row.Kind, 1}};
  ASSERT_TRUE(AddModelKind(row, ident));
  ASSERT_TRUE(RegisterModelDriver(row.Kind, [](int) -> std::unique_ptr<CEquipment> {
    return std::make_unique<RefusingModel>();
  }));
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "checked" : "not checked");
    ModelAbilities abilities = AbilitiesOf(-1);
    abilities.equipment.refusesUnsupportedFirmware = checked;
    RegisterModelAbilities(row.Kind, abilities);
    testlog::Start();
    insttest::ScriptedInstrument inst;
    inst.Identify("QX301");
    {
      CEquipment eq;
      EXPECT_EQ(checked ? -1 : 0, eq.EqConnect(inst.Record(row.Kind), false));
      EXPECT_EQ(!checked, eq.Connected);
    }
    EXPECT_EQ(checked, testlog::Text().contains(QStringLiteral("Connect : IsConnectEnable Error")));
    // Refused: only questions reached the instrument; taken: it was prepared.
    EXPECT_EQ(checked, OnlyQuestions(inst.Commands())) << ::testing::PrintToString(inst.Commands());
  }
  ClearModelDrivers();
  const int added[] = {row.Kind};
  ClearModelAbilities(added);
  ClearAddedModelKinds(added);
}

TEST(ConnectScript, SettingsOnlyOpensWithoutIdentifying) {
  insttest::ScriptedInstrument inst;
  CEquipment eq;
  auto record = inst.Record(7);
  record.SettingsOnly = true;  // even a wrong kind: nothing is asked
  ASSERT_EQ(0, eq.EqConnect(record, false));
  EXPECT_TRUE(eq.Connected);
  EXPECT_TRUE(eq.Model.isEmpty());
  EXPECT_EQ(1, inst.Opens());
  EXPECT_TRUE(inst.Commands().empty());
}

}  // namespace
