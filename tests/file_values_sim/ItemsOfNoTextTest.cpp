// A numeric item or numeric-list item whose function names nothing this
// instrument has (beyond its list or below no item: a number from a file or
// another instrument's record) is not sent, on every family that keeps the
// program's items: "NONE" in its place would clear the item the instrument
// holds. Judged on what QXSim in strict mode holds afterwards, on the models
// the families' test folders declare (tests/drivers/<folder>/<Folder>Profiles.cpp).
#include <gtest/gtest.h>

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
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "instrument/SettingRecordsGroups.h"
#include "support/FakeApp.h"
#include "support/FamilyCoverage.h"
#include "support/MainWindowRecorder.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace items_of_no_text_test {
namespace {

struct Profile {
  const char* name;     // the simulator's /EQ: name, the model's shown name
  const char* options;  // its /OPT: list (harmonics, for the list items)
  // The program's kind of the model (its identification row); -1: none.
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
    if (n.itemsOfNoText.model) out.push_back({n.itemsOfNoText.model, n.itemsOfNoText.options});
  return out;
}

class ItemsOfNoText : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name),
                            QStringLiteral("/OPT:") + QLatin1String(GetParam().options), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(GetParam().kind());
    ASSERT_TRUE(eq_) << GetParam().name << " has no driver";
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(GetParam().kind(), sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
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
  }
  std::string Ask(const char* query) {
    QString reply;
    eq_->Query(eq_->DeviceId, QString::fromLatin1(query), reply);
    return reply.trimmed().toStdString();
  }

  FakeApp app_;
  testsupport::MainWindowRecorder window_;
  testsim::SimProcess sim_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
};

TEST_P(ItemsOfNoText, AreNotSentAndTheInstrumentKeepsItsItems) {
  Ask(":NUM:NORM:ITEM1 URMS,1;:SIM:UNKN?");
  const bool list = eq_->IsHarmonicsEnable();
  if (list) Ask(":NUM:LIST:ITEM1 I,1;:SIM:UNKN?");
  ASSERT_EQ(eq_->Load(), 0);
  ASSERT_EQ(Ask(":SIM:ERR:COUN?;:SIM:ERR:CLE"), "0");
  const std::string normal = Ask(":NUM:NORM:ITEM1?");
  ASSERT_NE(normal, "NONE") << "the instrument holds no item, which hides the fault";
  const std::string listItem = list ? Ask(":NUM:LIST:ITEM1?") : std::string();
  if (list) ASSERT_NE(listItem, "NONE");
  for (const int function : {99999, 5000, -7}) {
    SCOPED_TRACE(function);
    NumericGroup r;
    r.Mask = 0x2;
    r.ItemIndex = 0;
    r.Function = function;
    r.Element = 0;
    r.Order = 0;
    eq_->SetNumeric(&r);
    EXPECT_EQ(Ask(":NUM:NORM:ITEM1?"), normal) << "the instrument's numeric item was cleared";
    if (list) {
      eq_->ResetNumericListParam(0, function, 0);
      EXPECT_EQ(Ask(":NUM:LIST:ITEM1?"), listItem) << "the instrument's list item was cleared";
    }
    EXPECT_EQ(Ask(":SIM:ERR:COUN?;:SIM:ERR:CLE"), "0") << "the instrument was sent an item it refuses";
  }
}

INSTANTIATE_TEST_SUITE_P(Families, ItemsOfNoText, ::testing::ValuesIn(Profiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every family with a driver is in the suite, or its test folder says why
// not.
TEST(ItemsOfNoTextProfiles, CoverEveryFamily) {
  RegisterDriverFolders();
  for (const Profile& p : Profiles()) EXPECT_GE(p.kind(), 0) << p.name << " names no model the program identifies";
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::itemsOfNoText, HasModelAbilities,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
  ClearModelDrivers();
}

}  // namespace
}  // namespace items_of_no_text_test
