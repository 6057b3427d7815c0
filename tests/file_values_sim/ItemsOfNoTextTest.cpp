// A numeric item or numeric-list item whose function names nothing this
// instrument has (beyond its list or below no item: a number from a file or
// another instrument's record) is not sent, on every family that keeps the
// program's items: "NONE" in its place would clear the item the instrument
// holds. Judged on what QXSim in strict mode holds afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx7300/RegisterQX7300.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/FakeApp.h"
#include "support/MainWindowRecorder.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace items_of_no_text_test {
namespace {

struct Profile {
  const char* name;     // the simulator's /EQ: name
  const char* options;  // its /OPT: list (harmonics, for the list items)
  int kind;
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

const Profile kProfiles[] = {{"QX7304", "G5", 7},
                             {"QX9604", "G6", 17},
                             {"QX8504", "G6", 8},
                             {"QX603", "G5", 6}};

class ItemsOfNoText : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterQX7300Driver();
    RegisterQX9600Driver();
    RegisterQX8500Driver();
    RegisterQX600Driver();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name),
                            QStringLiteral("/OPT:") + QLatin1String(GetParam().options), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(GetParam().kind);
    ASSERT_TRUE(eq_);
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(GetParam().kind, sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    cfg_.EquipmentRegistry[0].Equipment = eq_.get();
    cfg_.EquipmentRegistry[0].Enable = true;
    cfg_.EquipmentRegistry[0].EqID = GetParam().kind;
    cfg_.EquipmentRegistry[0].Model = eq_->GetModel();
    AppServices::Get().SetConfig(&cfg_);
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.EquipmentRegistry.clear();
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

INSTANTIATE_TEST_SUITE_P(Families, ItemsOfNoText, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace items_of_no_text_test
