// A QX9604 served by the simulator in strict mode: connected through the
// program's connect step, identified, put into its known state and loaded
// with nothing unknown or refused; its settings file applied to a second
// QX9604 leaves the same replies.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"

namespace {

class ConnectAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterQX9600Driver();
    sim_.start({QStringLiteral("/EQ:QX9604,QX9604"), QStringLiteral("/STRICT"), QStringLiteral("/OPT:MTR1,DA20"),
                QStringLiteral("/MODULES:531901,531901,531902,531903"), QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }
  void TearDown() override {
    for (CEqQX9600* eq : {&first_, &second_})
      if (eq->DeviceId >= 0) eq->EqDisconnect(false);
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
  }
  bool Connect(CEqQX9600& eq, int i) {
    return eq.EqConnect(testsim::SimRecord(CEqQX9600::kKind, sim_.simPort(i)), false) == 0 && eq.Initialize(1) == 0;
  }
  static std::string Unknown(CEqQX9600& eq) { return testsim::Unknown(eq); }
  static QString Ask(CEqQX9600& eq, const char* command) {
    QString reply;
    eq.Query(eq.DeviceId, QString::fromLatin1(command), reply);
    return reply;
  }

  testsim::SimProcess sim_;
  CConfigData cfg_;
  CEqQX9600 first_;
  CEqQX9600 second_;
};

TEST_F(ConnectAgainstSim, AQX9604IdentifiesLoadsAndTakesAnotherOnesFile) {
  ASSERT_TRUE(Connect(first_, 0));
  EXPECT_EQ(first_.ElementNum, 4);
  EXPECT_TRUE(first_.IsMotorEnable());
  EXPECT_FALSE(first_.IsMotorEnable2());
  EXPECT_TRUE(first_.IsDAOutputEnable());
  EXPECT_EQ(first_.Input.Element[3].Module, 531903);
  ASSERT_EQ(first_.Load(), 0);
  EXPECT_EQ(Unknown(first_), "0");

  ASSERT_TRUE(Connect(second_, 1));
  ASSERT_EQ(second_.Load(), 0);
  // The first instrument's settings differ, then go into a file.
  // Element settings as well as group ones: the input section carries
  // every element's keys, and NULL goes out last.
  const char* const changed[] = {":DISP:WAVE:TDIV 20.00E-03", ":HARM1:ORD 2,40",   ":INP:FILT:LINE:ELEM2 1E3",
                                 ":INP:SCAL:PT:ELEM3 2.5",   ":INP:SCAL:STAT:ELEM3 1", ":INP:SYNC:LEV:VOLT:ELEM1 -3",
                                 ":INP:NULL:STAT ON"};
  const char* const queries[] = {":DISP:WAVE:TDIV?",       ":HARM1:ORD?",           ":UPD:RATE?",
                                 ":INTEG:MODE?",           ":INP:FILT:LINE:ELEM2?", ":INP:SCAL:PT:ELEM3?",
                                 ":INP:SCAL:STAT:ELEM3?",  ":INP:SYNC:LEV:VOLT:ELEM1?", ":INP:NULL:STAT?"};
  for (const char* command : changed) first_.Set(first_.DeviceId, QString::fromLatin1(command));
  ASSERT_EQ(first_.Load(), 0);
  for (const char* query : queries) {
    if (std::string(query) == ":UPD:RATE?" || std::string(query) == ":INTEG:MODE?") continue;
    ASSERT_NE(Ask(second_, query), Ask(first_, query)) << query << " was not changed on the first instrument";
  }
  for (int k : {0, 1}) {
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = CEqQX9600::kKind;
    entry.Model = k == 0 ? first_.Model : second_.Model;
    entry.Equipment = k == 0 ? &first_ : &second_;
    cfg_.PutEquipmentEntry(k, entry);
  }
  AppServices::Get().SetConfig(&cfg_);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("settings.ini"));
  first_.EquipmentToFile(0, file);
  ASSERT_TRUE(QFile::exists(file));
  // The file is loaded for the same registry entry, now the second one.
  registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) { e.Equipment = &second_; });
  ASSERT_TRUE(second_.FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ(Unknown(second_), "0");
  for (const char* query : queries) EXPECT_EQ(Ask(second_, query), Ask(first_, query)) << query;
  // Letting it go shortens the time-out and sends nothing.
  EXPECT_EQ(second_.Save(), 0);
  EXPECT_EQ(Unknown(second_), "0");
}

TEST_F(ConnectAgainstSim, AnInstrumentInACompatibilityModeIsRefused) {
  CEqQX9600 eq;
  EXPECT_FALSE(eq.CheckEquipmentVersion(QStringLiteral("F2.01EM"), QStringLiteral("PELMORA,QX7304,1,F2.01EM"), 17));
}

}  // namespace
