// The computation, motor, integration, harmonics and display groups against
// the simulator in strict mode: a whole Load and then a Save of every
// setting send nothing the instrument does not know or refuses, and a
// settings-file round trip gives the same groups back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"

namespace {

// Connects model objects to two simulated instruments served by one process, a seven-element one
// with options and a bare one-element one, and runs five setting groups against them. Connected
// opens the link and then describes the object by hand, which has to happen before LoadAll or
// SaveAll because the groups work from that description. After each pass the simulator's own count
// of unknown or refused commands is the verdict. The file test takes the groups through a settings
// file into a second object that shares the first one's connection.
class GroupsAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    sim_.start({QStringLiteral("/EQ:QX9607,QX9601"), QStringLiteral("/STRICT"),
                QStringLiteral("/OPT:G7,DA20,MTR1,MTR2,DS|"),
                QStringLiteral("/MODULES:531901,531901,531901,531902,531902,531903,531903"), QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }
  // Runs after a failed assertion too, and not every test connects both objects, so a negative
  // DeviceId is passed over.
  void TearDown() override {
    for (CEqQX9600* eq : {&full_, &bare_})
      if (eq->DeviceId >= 0) eq->EqDisconnect(false);
    AppState::Get().SetSettingsFilePath(QString());
  }

  // Instrument i connected, described as its options make it.
  CEqQX9600& Connected(int i) {
    CEqQX9600& eq = i == 0 ? full_ : bare_;
    ConnectionSetting record;
    record.ModelKind = CEqQX9600::kKind;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    record.SimPort = sim_.simPort(i);
    // An ASSERT needs a function returning void, so a failed connection is recorded here and the
    // caller goes on.
    EXPECT_EQ(eq.EqConnect(record, false), 0);
    eq.ElementNum = i == 0 ? 7 : 1;
    eq.OptG5 = eq.OptDualHarmonics = true;
    eq.OptEX = true;
    eq.OptDelta = i == 0;
    eq.OptAddFrequency = true;
    eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = i == 0;
    eq.OptDAOutput = eq.OptDS = i == 0;
    if (i == 0) {
      // The same modules in the same order as the /MODULES argument in SetUp; the two lists must
      // be changed together.
      const int modules[] = {531901, 531901, 531901, 531902, 531902, 531903, 531903};
      for (int e = 0; e < 7; ++e) eq.Input.Element[e].Module = modules[e];
    }
    return eq;
  }

  // The instrument's count of unknown or refused commands, with the first.
  static std::string Unknown(CEqQX9600& eq) {
    QString reply;
    eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
    return reply.toStdString();
  }

  // The plain | has no short circuit, so each group is loaded even when another fails, and any
  // failure leaves the result non-zero.
  static int LoadAll(CEqQX9600& eq) {
    const int id = eq.DeviceId;
    return eq.MeasureCalc.Load(eq, id) | eq.Motor.Load(eq, id) | eq.Integrate.Load(eq, id) |
           eq.Harmonics.Load(eq, id) | eq.Display.Load(eq, id);
  }
  // Masks of -1 and ~0ULL have every bit set, so no setting is left out by selection.
  static int SaveAll(CEqQX9600& eq) {
    const int id = eq.DeviceId;
    return eq.MeasureCalc.Save(eq, id, 0, 0, -1) | eq.Motor.Save(eq, id, 0, 0, ~0ULL, ~0ULL) |
           eq.Integrate.Save(eq, id, 0, -1) | eq.Harmonics.Save(eq, id, 0, -1) | eq.Display.Save(eq, id, 0, -1, 0, 0);
  }

  // Declared before the models so that it is destroyed after them.
  testsim::SimProcess sim_;
  CEqQX9600 full_;
  CEqQX9600 bare_;
};

TEST_F(GroupsAgainstSim, LoadAndSaveSendNothingUnknownOrRefused) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    CEqQX9600& eq = Connected(i);
    // Values the instrument does not start with, so the checks below can pass only if Load has
    // replaced them.
    eq.Display.Mode = {0, 0};
    eq.Harmonics.FftPoints1 = 5;
    ASSERT_EQ(LoadAll(eq), 0);
    // Asked between Load and Save as well as at the end, which shows which of the two sent a bad
    // command.
    EXPECT_EQ(Unknown(eq), "0");
    EXPECT_EQ(eq.Display.Mode[0], 1);  // the numeric display, as the instrument starts
    EXPECT_EQ(eq.Harmonics.FftPoints1, 0);
    EXPECT_EQ(eq.Motor.Motors[3].Pole, i == 0 ? 2 : 1);
    ASSERT_EQ(SaveAll(eq), 0);
    EXPECT_EQ(Unknown(eq), "0");
  }
}

TEST_F(GroupsAgainstSim, TheSettingsFileCarriesTheGroupsToAFreshObject) {
  CEqQX9600& eq = Connected(0);
  ASSERT_EQ(LoadAll(eq), 0);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ini"));
  eq.MeasureCalc.EquipmentToFile(eq, file, QStringLiteral("EQMEASURE1"), nullptr);
  eq.Motor.EquipmentToFile(eq, file, QStringLiteral("EQMOTOR1"), nullptr);
  eq.Integrate.EquipmentToFile(eq, file, QStringLiteral("EQINTEGRATE1"), nullptr);
  eq.Harmonics.EquipmentToFile(eq, file, QStringLiteral("EQHARMONICS1"), nullptr);
  eq.Display.EquipmentToFile(eq, file, QStringLiteral("EQDISPLAY1"), nullptr);
  // The same instrument on a fresh object: the file, then a whole save.
  CEqQX9600 fresh;
  fresh.ElementNum = eq.ElementNum;
  fresh.OptG5 = fresh.OptDualHarmonics = fresh.OptEX = fresh.OptDelta = fresh.OptAddFrequency = true;
  fresh.OptMotor = fresh.OptMotor2 = fresh.OptAux = fresh.OptAux2 = fresh.OptDAOutput = fresh.OptDS = true;
  for (int e = 0; e < 7; ++e) fresh.Input.Element[e].Module = eq.Input.Element[e].Module;
  // Borrows the open connection instead of making a second one; eq remains the object that
  // TearDown disconnects.
  fresh.DeviceId = eq.DeviceId;
  fresh.MeasureCalc.FileToEquipment(fresh, file, QStringLiteral("EQMEASURE1"));
  fresh.Motor.FileToEquipment(fresh, file, QStringLiteral("EQMOTOR1"));
  fresh.Integrate.FileToEquipment(fresh, file, QStringLiteral("EQINTEGRATE1"));
  fresh.Harmonics.FileToEquipment(fresh, file, QStringLiteral("EQHARMONICS1"));
  fresh.Display.FileToEquipment(fresh, file, QStringLiteral("EQDISPLAY1"));
  // The comparisons come after this Save, so they cover what the file carried and whatever sending
  // it changed in the object.
  ASSERT_EQ(SaveAll(fresh), 0);
  EXPECT_EQ(Unknown(fresh), "0");
  EXPECT_EQ(fresh.Motor.Motors[3].TorqueUnit, eq.Motor.Motors[3].TorqueUnit);
  EXPECT_EQ(fresh.Motor.Motors[0].Synchronize, eq.Motor.Motors[0].Synchronize);
  EXPECT_EQ(fresh.MeasureCalc.EfficiencyEta, eq.MeasureCalc.EfficiencyEta);
  EXPECT_EQ(fresh.Harmonics.PllSource1, eq.Harmonics.PllSource1);
  EXPECT_EQ(fresh.Display.Mode, eq.Display.Mode);
  EXPECT_EQ(fresh.Integrate.QMode, eq.Integrate.QMode);
  // Gives up the borrowed id, leaving the connection to eq alone.
  fresh.DeviceId = -1;
}

}  // namespace
