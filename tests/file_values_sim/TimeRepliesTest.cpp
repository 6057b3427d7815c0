// A time replied by the instrument (the D/A rated time, the integration
// timer) is held to the limits a time is sent with, on every family against
// strict QXSim: 10000:00:00 is read, saved and sent back whole; 10000 hours
// with a minute or a second is no time: the load fails, the record keeps
// what it held, and a file saved afterwards is the one saved before, which
// loads back onto the instrument without a refused command.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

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
#include "support/FakeApp.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace time_replies_test {
namespace {

struct Case {
  const char* name;
  const char* model;    // the simulator's /EQ: name, the model's shown name
  const char* options;  // its /OPT:
  const char* query;    // a query of the connect's load that answers a time
  int kind() const {
    for (const ModelIdentRow& row : ModelIdentRows())
      if (std::string_view(row.DisplayName) == model) return row.ModelKind;
    return -1;
  }
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"Qx8500RatedTime", "QX8504", "G5,DA,MTR", ":AOUT:NORM:IRT?"},
    {"Qx8500Timer", "QX8504", "G5,DA,MTR", ":INTEG:TIM?"},
    {"Qx9600RatedTime", "QX9604", "G7,DA20,MTR1", ":AOUT:NORM:IRT?"},
    {"Qx9600Timer", "QX9604", "G7,DA20,MTR1", ":INTEG:TIM1?"},
    {"Qx600Timer", "QX603", "G5", ":INTEG:TIM?"},
    {"Qx410RatedTime", "QX410", "DA4", ":AOUT:IRT?"},
    {"Qx410Timer", "QX410", "DA4", ":INTEG:TIM?"},
};

QByteArray Contents(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TimeReplies : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    const Case& c = GetParam();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(c.model),
                            QStringLiteral("/OPT:") + QLatin1String(c.options), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(c.kind());
    ASSERT_TRUE(eq_) << c.model << " has no driver";
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(c.kind(), sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    ASSERT_EQ(eq_->Load(), 0);
    registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
      e.Equipment = eq_.get();
      e.Enable = true;
      e.EqID = c.kind();
      e.Model = eq_->GetModel();
    });
    AppServices::Get().SetConfig(&cfg_);
    file_ = testenv::root() + QStringLiteral("/times.cfg");
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  // The load with the query answering `reply` once; the load's answer. The
  // planted reply must have been taken by the load.
  int LoadReplying(const char* reply) {
    const QString plant = QStringLiteral(":SIM:REPL \"%1\",\"%2\",1;:SIM:UNKN?").arg(QLatin1String(GetParam().query),
                                                                                       QLatin1String(reply));
    QString answer;
    EXPECT_EQ(eq_->Query(eq_->DeviceId, plant, answer), 0);
    const int loaded = eq_->Load();
    AppState::Get().CommFailureReported = false;
    EXPECT_NE(Held(), QString::fromLatin1(reply)) << "the load never asked " << GetParam().query;
    return loaded;
  }
  QString Held() { return testsim::Ask(*eq_, QByteArray(GetParam().query).chopped(1).constData()).trimmed(); }
  QByteArray Saved() {
    QFile::remove(file_);
    EXPECT_TRUE(eq_->EquipmentToFile(0, file_));
    return Contents(file_);
  }

  FakeApp app_;
  testsim::SimProcess sim_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
  QString file_;
};

TEST_P(TimeReplies, TheHighestTimeIsReadAndNoTimeBeyondItIs) {
  // The highest time arrives in the record and in the file, and the file
  // gives it back to the instrument.
  ASSERT_EQ(LoadReplying("10000,0,0"), 0) << "the highest time was refused";
  const QByteArray highest = Saved();
  static const QRegularExpression hours(QStringLiteral("^\\w*Hour\\d*=10000\\r?$"),
                                        QRegularExpression::MultilineOption);
  EXPECT_TRUE(hours.match(QString::fromLatin1(highest)).hasMatch()) << "no hour key holds 10000";
  EXPECT_TRUE(eq_->FileToEquipment(0, 0, file_, false, 0));
  EXPECT_EQ(Held(), QStringLiteral("10000,0,0")) << "the file did not give the time back";
  EXPECT_EQ(testsim::Unknown(*eq_), "0");

  // 10000 hours with a minute or a second is no time: nothing of it is kept.
  ASSERT_EQ(eq_->Load(), 0);
  const QByteArray before = Saved();
  for (const char* beyond : {"10000,1,0", "10000,0,1", "10000,59,59"}) {
    SCOPED_TRACE(beyond);
    EXPECT_NE(LoadReplying(beyond), 0) << "a time beyond the limits was read";
    EXPECT_EQ(Saved(), before) << "the record took a time beyond the limits";
  }
  EXPECT_TRUE(eq_->FileToEquipment(0, 0, file_, false, 0));
  EXPECT_EQ(Held(), QStringLiteral("10000,0,0"));
  EXPECT_EQ(testsim::Unknown(*eq_), "0");
}

INSTANTIATE_TEST_SUITE_P(Families, TimeReplies, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace time_replies_test
