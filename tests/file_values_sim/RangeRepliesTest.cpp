// Range and jump replies that name no range, on every family against QXSim
// in strict mode (the models the families' test folders declare,
// tests/drivers/<folder>/<Folder>Profiles.cpp): a word of no list, "NAN", "INF", nothing, or a number that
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

#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "support/FakeApp.h"
#include "support/FamilyCoverage.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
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

// The models the families' test folders declare for the suite.
std::vector<Profile> Profiles() {
  std::vector<Profile> out;
  for (const simprofiles::Needs& n : simprofiles::Declared())
    if (n.rangeReplies.model) out.push_back({n.rangeReplies.model, n.rangeReplies.queries});
  return out;
}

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
    RegisterDriverFolders();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(GetParam().kind());
    ASSERT_TRUE(eq_) << GetParam().name << " has no driver";
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(GetParam().kind(), sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    ASSERT_EQ(eq_->Load(), 0);
    registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
      e.Equipment = eq_.get();
      e.Enable = true;
      e.EqID = GetParam().kind();
      e.Model = eq_->GetModel();
    });
    AppServices::Get().SetConfig(&cfg_);
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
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

INSTANTIATE_TEST_SUITE_P(Families, RangeReplies, ::testing::ValuesIn(Profiles()),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

// Every family with a driver is in the suite, or its test folder says why
// not: a family added later gets its model there (its range queries).
TEST(RangeRepliesProfiles, CoverEveryFamily) {
  RegisterDriverFolders();
  for (const Profile& p : Profiles()) EXPECT_GE(p.kind(), 0) << p.name << " names no model the program identifies";
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::rangeReplies, HasModelAbilities,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
  ClearModelDrivers();
}

}  // namespace
}  // namespace range_replies_test
