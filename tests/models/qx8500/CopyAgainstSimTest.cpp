// The copy of panel settings between two QX8504 served by a strict QXSim:
// nothing is sent onto an equal instrument; onto a differing one every
// copied setting reads back equal after the target's load, in the table's
// order, and the trend is never cleared.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <array>
#include <memory>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "models/qx8500/CEqQX8500.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

using testsim::Ask;
using testsim::Unknown;

constexpr int kEveryArea = -1;

// Settings away from the defaults in the areas the copy carries.
const char* const kChanged[] = {
    ":INP:CFAC 6",                  // utility
    ":INP:WIR P3W4,P1W2",           // wiring
    ":INP:VOLT:RANG:ELEM4 60.0E+00",  // range
    ":INP:SYNC:ELEM4 I4",           // synchronization source
    ":INP:SCAL:PT:ELEM2 2.5000",    // scaling
    ":INP:FILT:LINE:ELEM1 5.5E+03",   // filter
    ":RATE 2.00E+00",               // update rate
    ":MEAS:AVER:STAT 1",            // averaging
    ":MEAS:FUNC3:STAT 1",           // user-defined function
    ":HARM:THD FUND",               // harmonics
    ":AOUT:NORM:MODE2 MAN",         // D/A output
    ":DISP:BAR:FORM DUAL",          // display
    ":MEAS:PHAS 360",               // measure
    ":MOT:POLE 6",                  // motor
    // The motor fields of the second mask word: torque ratings and both
    // pulse ranges.
    ":MOT:TORQ:RATE:UPP 6.0000E+01,2.0000E+04",
    ":MOT:TORQ:RATE:LOW -6.0000E+01,4.0000E+03",
    ":MOT:SPE:PRAN 2.0000E+03,1.0000E+02",
    ":MOT:TORQ:PRAN 5.0000E+02,-5.0000E+02",
};

class CopyAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    traffic_ = testenv::root() + QStringLiteral("/traffic8500copy.log");
    QFile::remove(traffic_);
    sim_.start({QStringLiteral("/EQ:QX8504"), QStringLiteral("/EQCOUNT:2"), QStringLiteral("/OPT:G6,DA,MTR"),
                QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic_});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
    for (int i = 0; i < 2; ++i) Connect(i);
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    for (auto& eq : eqs_)
      if (eq && eq->DeviceId >= 0) eq->EqDisconnect(false);
  }

  void Connect(int i) {
    auto& eq = eqs_[std::size_t(i)];
    eq = std::make_unique<CEqQX8500>();
    ASSERT_EQ(eq->EqConnect(testsim::SimRecord(CEqQX8500::kKindQX8500, sim_.simPort(i)), false), 0);
    ASSERT_EQ(eq->Initialize(1), 0);
    ASSERT_EQ(eq->Load(), 0);
    registrytest::EditEntry(cfg_, i, [&](EquipmentEntry& e) { e.Equipment = eq.get(); });
    AppServices::Get().SetConfig(&cfg_);
  }

  void Mark() { mark_ = QFile(traffic_).size(); }
  // The setting commands instrument i received since Mark().
  QStringList Sets(int i) {
    Unknown(*eqs_[std::size_t(i)]);
    return testsim::SettingCommands(testsim::LoggedCommands(traffic_, mark_, i));
  }

  testsim::SimProcess sim_;
  std::array<std::unique_ptr<CEqQX8500>, 2> eqs_;
  CConfigData cfg_;
  QString traffic_;
  qint64 mark_ = 0;
};

TEST_F(CopyAgainstSim, OntoAnEqualInstrumentNothingIsSent) {
  Mark();
  EXPECT_EQ(eqs_[0]->CopyData(1, kEveryArea), 0);
  EXPECT_EQ(Sets(1), QStringList());
  EXPECT_EQ(Unknown(*eqs_[1]), "0");
}

TEST_F(CopyAgainstSim, OntoADifferingInstrumentEveryCopiedSettingReadsBackEqual) {
  CEqQX8500& source = *eqs_[0];
  CEqQX8500& target = *eqs_[1];
  for (const char* command : kChanged) source.Set(source.DeviceId, QString::fromLatin1(command));
  ASSERT_EQ(Unknown(source), "0");
  ASSERT_EQ(source.Load(), 0);
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryArea), 0);
  const QStringList sent = Sets(1);
  EXPECT_EQ(Unknown(target), "0");
  // The areas in the table's order: utility first, the motor last; the
  // trend is never cleared.
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_TRUE(sent.first().startsWith(":INP:CFAC")) << sent.first().toStdString();
  EXPECT_TRUE(sent.last().startsWith(":MOT")) << sent.last().toStdString();
  EXPECT_FALSE(sent.contains(QStringLiteral(":DISP:TREN:CLE")));
  ASSERT_EQ(target.Load(), 0);
  for (const char* command : kChanged) EXPECT_EQ(Ask(target, command), Ask(source, command)) << command;
  EXPECT_EQ(target.Input.Wiring, source.Input.Wiring);
  EXPECT_EQ(target.Motor.Pole, 6);
  // A second copy finds nothing left to send.
  Mark();
  EXPECT_EQ(source.CopyData(1, kEveryArea), 0);
  EXPECT_EQ(Sets(1), QStringList());
}

TEST_F(CopyAgainstSim, OneAreaOrAnUnregisteredTarget) {
  CEqQX8500& source = *eqs_[0];
  source.Set(source.DeviceId, QStringLiteral(":HARM:THD FUND"));
  source.Set(source.DeviceId, QStringLiteral(":RATE 2.00E+00"));
  ASSERT_EQ(source.Load(), 0);
  Mark();
  EXPECT_EQ(source.CopyData(1, static_cast<int>(SettingKey::Harmonics)), 0);
  EXPECT_EQ(Sets(1), QStringList{":HARM:THD FUND"});
  // Areas this model does not copy.
  Mark();
  EXPECT_EQ(source.CopyData(1, static_cast<int>(SettingKey::HarmGroup)), 0);
  EXPECT_EQ(Sets(1), QStringList());
  EXPECT_EQ(source.CopyData(7, kEveryArea), -1);
}

}  // namespace
