// The batch copy from an instrument with an option onto one of the same
// model without it, against strict QXSim (which refuses every command of a
// missing option): the settings of the option (the external current
// sensor's ratio, and on a QX410 also its range list and jump) are never
// sent to the target, everything else arrives, and every group the batch
// copy logs ends in success, as a settings file with the same values loads
// whole onto that instrument. And between two instruments that both have
// the D/A output: an empty channel copied onto one with an item empties it.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"
#include "panels/copy/CDialogBatchCopy.h"
#include "support/FakeApp.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace copy_without_the_option_test {
namespace {

struct Case {
  const char* name;
  const char* model;    // the simulator's /EQ: name, the model's shown name
  const char* options;  // "<source's>|<target's>"
  // What the source is set to behind its record's back: settings of its
  // options, and last one of none (`plain`) that must arrive.
  QStringList settings;
  // The headers no command to the target may start with (strict QXSim
  // refuses every command of a missing option besides).
  QStringList gated;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

int KindOf(const char* model) {
  for (const ModelIdentRow& row : ModelIdentRows())
    if (std::string_view(row.DisplayName) == model) return row.ModelKind;
  return -1;
}

const QStringList kSensor = {":INP:CURR:SRAT", ":INP:CURR:EXTS", ":CONF:EXTS"};
const Case kCases[] = {
    // The external sensor alone.
    {"Qx7304Sensor", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS,EX|G6,DT,FQ,DA,MTR,AUX,HS",
     {":INP:CURR:SRAT:ELEM1 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, kSensor},
    {"Qx603Sensor", "QX603", "G5,DT,FQ,EX1|G5,DT,FQ", {":INP:CURR:SRAT:ELEM1 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, kSensor},
    {"Qx423ESensor", "QX423E", "G5,DA4,EX1|G5,DA4", {":INP:CURR:SRAT:ELEM2 2.5", ":INP:SCAL:CT:ELEM1 2.5"}, kSensor},
    // Every option onto none.
    {"Qx7304Every", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS,EX|",
     {":INP:CURR:SRAT:ELEM1 2.5", ":AOUT:NORM:CHAN1 P,1", ":MOT:SPE:SCAL 2.5", ":AUX1:SCAL 2.5",
      ":INP:SCAL:CT:ELEM2 2.5"},
     kSensor + QStringList{":AOUT", ":MOT", ":AUX"}},
    {"Qx603Every", "QX603", "G5,DT,FQ,EX1|", {":INP:CURR:SRAT:ELEM1 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, kSensor},
    {"Qx423EEvery", "QX423E", "EX2,G5,DA12,C1,C2,C7|",
     {":INP:CURR:SRAT:ELEM2 2.5", ":AOUT:NORM:CHAN1 U,1", ":INP:SCAL:CT:ELEM1 2.5"}, kSensor + QStringList{":AOUT"}},
    {"Qx9604Every", "QX9604", "G7,DA20,MTR1,MTR2,CC,DS|",
     {":AOUT:NORM:CHAN1 P,1", ":MOT1:SPE:SCAL 2.5", ":INP:SCAL:PT:ELEM1 2.5"}, {":AOUT", ":MOT"}},
    // The D/A output and the motor: the target never read its D/A channels
    // nor its motor inputs, so nothing of the source's may reach them.
    {"Qx8504Every", "QX8504", "G6,DT,FQ,DA,MTR,FL,CC|",
     {":AOUT:NORM:CHAN1 P,1", ":MOT:SPE:SCAL 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, {":AOUT", ":MOT"}},
    {"Qx8504DAOutput", "QX8504", "G6,DT,FQ,DA,MTR|G6,DT,FQ,MTR",
     {":AOUT:NORM:CHAN1 P,1", ":INP:SCAL:CT:ELEM2 2.5"}, {":AOUT"}},
    {"Qx7304DAOutput", "QX7304", "G6,DT,FQ,DA,MTR,AUX|G6,DT,FQ,MTR,AUX",
     {":AOUT:NORM:CHAN1 P,1", ":INP:SCAL:CT:ELEM2 2.5"}, {":AOUT"}},
};

// Two instruments of one model on a strict QXSim, each connected and
// loaded, registered as entries 0 (the source) and 1 (the target).
class TwoInstruments {
 protected:
  void Start(const char* model, const char* options) {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    const int kind = KindOf(model);
    traffic_ = testenv::root() + QStringLiteral("/copy-traffic.log");
    QFile::remove(traffic_);
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(model), QStringLiteral("/EQCOUNT:2"),
                            QStringLiteral("/OPT:") + QLatin1String(options), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    for (int i = 0; i < 2; ++i) {
      auto& eq = eqs_[std::size_t(i)];
      eq = CreateModelObject(kind);
      ASSERT_TRUE(eq) << model << " has no driver";
      ASSERT_EQ(eq->EqConnect(testsim::SimRecord(kind, sim_.simPort(i)), false), 0);
      ASSERT_EQ(eq->Initialize(1), 0);
      ASSERT_EQ(eq->Load(), 0);
      registrytest::EditEntry(cfg_, i, [&](EquipmentEntry& e) {
        e.Equipment = eq.get();
        e.Enable = true;
        e.EqID = kind;
        e.Model = eq->GetModel();
      });
    }
    AppServices::Get().SetConfig(&cfg_);
  }
  void Stop() {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    for (auto& eq : eqs_)
      if (eq && eq->DeviceId >= 0) eq->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  static void Tell(CEquipment& eq, const char* commands) {
    QString reply;
    ASSERT_EQ(eq.Query(eq.DeviceId, QString::fromLatin1(commands) + QStringLiteral(";:SIM:UNKN?"), reply), 0);
    ASSERT_EQ(reply.trimmed(), QStringLiteral("0")) << commands;
  }

  FakeApp app_;
  testsim::SimProcess sim_;
  std::array<std::unique_ptr<CEquipment>, 2> eqs_;
  CConfigData cfg_;
  QString traffic_;
};

class CopyWithoutTheOption : public ::testing::TestWithParam<Case>, protected TwoInstruments {
 protected:
  void SetUp() override { Start(GetParam().model, GetParam().options); }
  void TearDown() override { Stop(); }
};

TEST_P(CopyWithoutTheOption, NothingOfTheOptionIsSentAndEverythingElseArrives) {
  const Case& c = GetParam();
  CEquipment& source = *eqs_[0];
  CEquipment& target = *eqs_[1];
  for (const QString& setting : c.settings) ASSERT_NO_FATAL_FAILURE(Tell(source, qPrintable(setting)));
  ASSERT_EQ(source.Load(), 0);
  const QString plain = c.settings.last();
  const QString plainHeader = plain.section(QLatin1Char(' '), 0, 0);
  ASSERT_NE(testsim::Ask(target, qPrintable(plain)).toDouble(), 2.5) << "the target holds it already";
  const qint64 mark = QFile(traffic_).size();

  // The batch copy's groups of the model, in its order, each a line of the
  // operator's copy log.
  for (const int key : batchcopy::Groups(KindOf(c.model))) {
    const int result = source.CopyData(1, key);
    EXPECT_EQ(result, 0) << "the copy log reads [" << batchcopy::GroupName(key).toStdString() << "]...Failure";
  }
  EXPECT_EQ(testsim::Unknown(target), "0") << "the target refused a command";
  EXPECT_FALSE(AppState::Get().CommFailureReported);

  const QStringList sent = testsim::SettingCommands(testsim::LoggedCommands(traffic_, mark, 1));
  for (const QString& command : sent)
    for (const QString& header : c.gated)
      EXPECT_FALSE(command.startsWith(header, Qt::CaseInsensitive)) << command.toStdString() << " was sent";
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const QString& s) { return s.startsWith(plainHeader); }))
      << "the copy sent no " << plainHeader.toStdString();
  EXPECT_EQ(testsim::Ask(target, qPrintable(plain)).toDouble(), 2.5) << "the setting of no option did not arrive";
}

INSTANTIATE_TEST_SUITE_P(Models, CopyWithoutTheOption, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Both instruments have the D/A output; the target's first channel puts
// out an item, the source's is empty (as every channel of a fresh
// instrument).
struct DACase {
  const char* name;
  const char* model;
  const char* options;
  const char* item;  // what the target's channel 1 is set to
};
void PrintTo(const DACase& c, std::ostream* os) { *os << c.name; }

const DACase kDACases[] = {
    {"Qx7304", "QX7304", "G6,DA", "P,1"},
    {"Qx8504", "QX8504", "G6,DA", "P,1"},
    {"Qx9604", "QX9604", "G7,DA20", "P,1"},
    {"Qx423E", "QX423E", "G5,DA12", "U,1"},
};

class CopyAnEmptyDAChannel : public ::testing::TestWithParam<DACase>, protected TwoInstruments {
 protected:
  void SetUp() override { Start(GetParam().model, GetParam().options); }
  void TearDown() override { Stop(); }
};

TEST_P(CopyAnEmptyDAChannel, EmptiesTheTargetsChannel) {
  CEquipment& source = *eqs_[0];
  CEquipment& target = *eqs_[1];
  ASSERT_NO_FATAL_FAILURE(Tell(target, qPrintable(QStringLiteral(":AOUT:NORM:CHAN1 ") + QLatin1String(GetParam().item))));
  ASSERT_EQ(target.Load(), 0);
  ASSERT_EQ(testsim::Ask(source, ":AOUT:NORM:CHAN1"), QStringLiteral("NONE"));

  EXPECT_EQ(source.CopyData(1, static_cast<int>(SettingKey::DAOutput)), 0) << "the copy log reads [DAOutput]...Failure";
  EXPECT_EQ(testsim::Unknown(target), "0") << "the target refused a command";
  EXPECT_EQ(testsim::Ask(target, ":AOUT:NORM:CHAN1"), QStringLiteral("NONE"));
  // Copied again, the two agree and nothing is left to fail.
  EXPECT_EQ(source.CopyData(1, static_cast<int>(SettingKey::DAOutput)), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, CopyAnEmptyDAChannel, ::testing::ValuesIn(kDACases),
                         [](const ::testing::TestParamInfo<DACase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace copy_without_the_option_test
