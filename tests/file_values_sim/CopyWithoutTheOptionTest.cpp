// The batch copy from an instrument with an option onto one of the same
// model without it, against strict QXSim (which refuses every command of a
// missing option): the settings of the option (the external current
// sensor's ratio, and on a QX410 also its range list and jump) are never
// sent to the target, everything else arrives, and every group the batch
// copy logs ends in success, as a settings file with the same values loads
// whole onto that instrument.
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
  int kind() const {
    for (const ModelIdentRow& row : ModelIdentRows())
      if (std::string_view(row.DisplayName) == model) return row.ModelKind;
    return -1;
  }
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const QStringList kSensor = {":INP:CURR:SRAT", ":INP:CURR:EXTS", ":CONF:EXTS"};
const Case kCases[] = {
    // The external sensor alone.
    {"Qx7304Sensor", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS,EX|G6,DT,FQ,DA,MTR,AUX,HS",
     {":INP:CURR:SRAT:ELEM1 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, kSensor},
    {"Qx603Sensor", "QX603", "G5,DT,FQ,EX1|G5,DT,FQ", {":INP:CURR:SRAT:ELEM1 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, kSensor},
    {"Qx423ESensor", "QX423E", "G5,DA4,EX1|G5,DA4", {":INP:CURR:SRAT:ELEM2 2.5", ":INP:SCAL:CT:ELEM1 2.5"}, kSensor},
    // Every option onto none.
    {"Qx7304Every", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS,EX|",
     {":INP:CURR:SRAT:ELEM1 2.5", ":MOT:SPE:SCAL 2.5", ":AUX1:SCAL 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, kSensor},
    {"Qx603Every", "QX603", "G5,DT,FQ,EX1|", {":INP:CURR:SRAT:ELEM1 2.5", ":INP:SCAL:CT:ELEM2 2.5"}, kSensor},
    {"Qx423EEvery", "QX423E", "EX2,G5,DA12,C1,C2,C7|", {":INP:CURR:SRAT:ELEM2 2.5", ":INP:SCAL:CT:ELEM1 2.5"},
     kSensor},
    {"Qx9604Every", "QX9604", "G7,DA20,MTR1,MTR2,CC,DS|", {":MOT1:SPE:SCAL 2.5", ":INP:SCAL:PT:ELEM1 2.5"},
     {":MOT"}},
};

class CopyWithoutTheOption : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    const Case& c = GetParam();
    traffic_ = testenv::root() + QStringLiteral("/copy-traffic.log");
    QFile::remove(traffic_);
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(c.model), QStringLiteral("/EQCOUNT:2"),
                            QStringLiteral("/OPT:") + QLatin1String(c.options), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    for (int i = 0; i < 2; ++i) {
      auto& eq = eqs_[std::size_t(i)];
      eq = CreateModelObject(c.kind());
      ASSERT_TRUE(eq) << c.model << " has no driver";
      ASSERT_EQ(eq->EqConnect(testsim::SimRecord(c.kind(), sim_.simPort(i)), false), 0);
      ASSERT_EQ(eq->Initialize(1), 0);
      ASSERT_EQ(eq->Load(), 0);
      registrytest::EditEntry(cfg_, i, [&](EquipmentEntry& e) {
        e.Equipment = eq.get();
        e.Enable = true;
        e.EqID = c.kind();
        e.Model = eq->GetModel();
      });
    }
    AppServices::Get().SetConfig(&cfg_);
  }
  void TearDown() override {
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
  for (const int key : batchcopy::Groups(c.kind())) {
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

}  // namespace
}  // namespace copy_without_the_option_test
