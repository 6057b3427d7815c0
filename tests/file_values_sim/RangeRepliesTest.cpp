// Range and jump replies that name no range, on every family against QXSim
// in strict mode: a word of no list, "NAN", "INF", nothing, or a number that
// is no range of the element fails the query (the load fails), and the
// record keeps the ranges the instrument holds; a settings file saved
// afterwards is the one saved before.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"
#include "models/qx410/RegisterQX410.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx7300/RegisterQX7300.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/FakeApp.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace range_replies_test {
namespace {

struct Profile {
  const char* name;                  // the simulator's /EQ: name, the model's shown name
  std::vector<const char*> queries;  // the range and jump queries of the connect's load
  int kind() const {
    for (const ModelIdentRow& row : ModelIdentRows())
      if (std::string_view(row.DisplayName) == name) return row.ModelKind;
    return -1;
  }
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

// The QX7300 reads its ranges at the connect from its setup block; its range
// queries have their own test with the held values.
const Profile kProfiles[] = {
    {"QX9604",
     {":INP:VOLT:RANG:ELEM1?", ":INP:CURR:RANG:ELEM1?", ":INP:VOLT:POJ:ELEM1?", ":INP:CURR:POJ:ELEM1?"}},
    {"QX8504", {":INP:VOLT:RANG:ELEM1?", ":INP:CURR:RANG:ELEM1?"}},
    {"QX603", {":INP:VOLT:RANG:ELEM1?", ":INP:CURR:RANG:ELEM1?"}},
    {"QX410", {":INP:VOLT:RANG?", ":INP:CURR:RANG?", ":INP:VOLT:POJ?", ":INP:CURR:POJ?"}},
};

// Replies that name no range: a word of no list, numbers no comparison
// orders, nothing (a blank: an empty text clears the simulator's reply), a
// number beyond every range.
const char* const kNoRange[] = {"QZXW", "NAN", "INF", " ", "99999"};

QByteArray Contents(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RangeReplies : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterQX7300Driver();
    RegisterQX9600Driver();
    RegisterQX8500Driver();
    RegisterQX600Driver();
    RegisterQX410Driver();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(GetParam().kind());
    ASSERT_TRUE(eq_);
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(GetParam().kind(), sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    ASSERT_EQ(eq_->Load(), 0);
    cfg_.EquipmentRegistry[0].Equipment = eq_.get();
    cfg_.EquipmentRegistry[0].Enable = true;
    cfg_.EquipmentRegistry[0].EqID = GetParam().kind();
    cfg_.EquipmentRegistry[0].Model = eq_->GetModel();
    AppServices::Get().SetConfig(&cfg_);
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.EquipmentRegistry.clear();
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  void Tell(const QString& commands) {
    QString reply;
    ASSERT_EQ(eq_->Query(eq_->DeviceId, commands + QStringLiteral(";:SIM:UNKN?"), reply), 0);
  }
  // The record as a settings file holds it.
  QByteArray Saved() {
    const QString file = testenv::root() + QStringLiteral("/record.cfg");
    EXPECT_TRUE(eq_->EquipmentToFile(0, file));
    return Contents(file);
  }

  FakeApp app_;
  testsim::SimProcess sim_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
};

TEST_P(RangeReplies, AReplyThatNamesNoRangeFailsTheLoadAndTheRecordKeepsItsRanges) {
  const QByteArray before = Saved();
  ASSERT_FALSE(before.isEmpty());
  for (const char* query : GetParam().queries) {
    for (const char* reply : kNoRange) {
      SCOPED_TRACE(std::string(query) + " answered \"" + reply + "\"");
      Tell(QStringLiteral(":SIM:REPL \"%1\",\"%2\"").arg(QLatin1String(query), QLatin1String(reply)));
      EXPECT_NE(eq_->Load(), 0) << "a reply that names no range was read";
      Tell(QStringLiteral(":SIM:REPL:CLE"));
      EXPECT_EQ(Saved(), before) << "the record left the ranges the instrument holds";
      AppState::Get().CommFailureReported = false;
    }
  }
  // The record still reads what the instrument holds, and nothing sent was
  // refused.
  EXPECT_EQ(eq_->Load(), 0);
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(testsim::Unknown(*eq_), "0");
}

INSTANTIATE_TEST_SUITE_P(Families, RangeReplies, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace range_replies_test
