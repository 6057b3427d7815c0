// A settings file saved from a connected instrument, loaded back after the
// instrument was reset, through every family's driver into QXSim in strict
// mode: the load succeeds, nothing is refused, and the instrument holds
// again every setting it held when the file was saved.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SimHarness.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx410/RegisterQX410.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx7300/RegisterQX7300.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx9600/RegisterQX9600.h"
#include "sim/ModelProfile.h"
#include "support/FakeApp.h"
#include "support/MainWindowRecorder.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace reload_after_reset_test {
namespace {

using State = QMap<QByteArray, QByteArray>;

void RegisterDrivers() {
  RegisterQX7300Driver();
  RegisterQX9600Driver();
  RegisterQX8500Driver();
  RegisterQX600Driver();
  RegisterQX410Driver();
}

// Every profile the suites take, and each profile with every option or the
// R edition the suites leave out, with the commands of the taken profile
// whose name it extends (QX7300R and QX7300OPT with the QX7300's).
std::vector<simprofiles::Needs> Profiles() {
  RegisterDrivers();  // the profiles served are those of the kinds the drivers answer
  std::vector<simprofiles::Needs> out = simprofiles::Taken();
  for (const simprofiles::Needs& n : simprofiles::Declared()) {
    const bool edition = n.leftOut && (std::string_view(n.leftOut) == simprofiles::kEveryOptionOfTheFamily ||
                                       std::string_view(n.profile).ends_with("R"));
    if (!edition) continue;
    for (const simprofiles::Needs& taken : simprofiles::Taken())
      if (std::string_view(n.profile).starts_with(taken.profile)) {
        simprofiles::Needs edition = taken;
        edition.profile = n.profile;
        out.push_back(edition);
        break;
      }
  }
  return out;
}

// The settings of the instrument's strict read-out that differ between
// `was` and `now`, one line each. The setup block's digest is left out: a
// reset clears the block's bytes that no setting names, and a block query
// writes the settings over them, so the digest differs where every setting
// agrees. A count of items is the same setting as "ALL" when it is the
// count of all items.
QStringList Moved(const State& was, const State& now) {
  QStringList out;
  QList<QByteArray> keys = was.keys();
  for (const QByteArray& k : now.keys())
    if (!was.contains(k)) keys << k;
  for (const QByteArray& key : keys) {
    const QByteArray a = was.value(key), b = now.value(key);
    if (a == b || key == "SYST:SET") continue;
    if (key.endsWith(":NUM") && (a == "ALL" || b == "ALL") && a != b) {
      bool number = false;
      (a == "ALL" ? b : a).toInt(&number);
      if (number) continue;
    }
    out << QString::fromLatin1(key + ": " + a + " -> " + b);
  }
  return out;
}

class ReloadAfterReset : public ::testing::TestWithParam<simprofiles::Needs> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDrivers();
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  State ReadOut() {
    State state;
    for (const QByteArray& line : control_.queryBlock(":SIM:STAT?", 60000).split('\n')) {
      const qsizetype space = line.indexOf(' ');
      if (space > 0) state.insert(line.left(space), line.mid(space + 1).trimmed());
    }
    return state;
  }
  // The errors the instrument queued and the commands it did not know since
  // the last look; empty when none. The count starts again.
  std::string Refused() {
    const QByteArray errors = control_.query(":SIM:ERR:COUN?", 60000).trimmed();
    const QByteArray unknown = control_.query(":SIM:UNKN?", 60000).trimmed();
    control_.send(":SIM:ERR:CLE");
    std::string out;
    if (errors != "0") out += "errors " + errors.toStdString();
    if (unknown != unknown_) out += " unknown " + unknown.toStdString();
    unknown_ = unknown;
    return out;
  }

  FakeApp app_;
  testsupport::MainWindowRecorder window_;
  testsim::SimProcess sim_;
  simtest::Client control_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
  QByteArray unknown_ = "0";
};

TEST_P(ReloadAfterReset, TheInstrumentHoldsWhatItsSavedFileHeld) {
  const simprofiles::Needs& needs = GetParam();
  const sim::ModelProfile* profile = sim::FindProfile(needs.profile);
  ASSERT_TRUE(profile && simprofiles::Served(*profile)) << "the simulator serves no settings of the profile";
  const int kind = profile->kind;
  ASSERT_TRUE(sim_.start(
      {QStringLiteral("/EQ:") + QLatin1String(needs.profile), QStringLiteral("/STRICT"), QStringLiteral("/PORT:0")}))
      << sim_.errors().toStdString();
  // Settings away from the reset's before the connect reads them, so that
  // the file holds what a reset takes away. (Settings a family's file
  // leaves out, as the QX7300's numeric output items, stay as they are.)
  ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
  control_.send(QByteArray(needs.rate) + needs.oneSecond);
  if (needs.waveTimeBase) control_.send(needs.waveTimeBase);
  ASSERT_EQ(Refused(), "");
  eq_ = CreateModelObject(kind);
  ASSERT_TRUE(eq_);
  ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(kind, sim_.simPort(0)), false), 0);
  ASSERT_EQ(eq_->Initialize(1), 0);
  ASSERT_EQ(eq_->Load(), 0);
  registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
    e.Equipment = eq_.get();
    e.Enable = true;
    e.EqID = kind;
    e.Model = eq_->GetModel();
  });
  AppServices::Get().SetConfig(&cfg_);
  const QString file = testenv::root() + QStringLiteral("/saved.cfg");
  ASSERT_TRUE(eq_->EquipmentToFile(0, file));
  const State saved = ReadOut();
  ASSERT_FALSE(saved.isEmpty()) << "the simulator gave no state read-out";
  ASSERT_EQ(Refused(), "");

  // A reset, and the rate set back in case the model's reset keeps it.
  control_.send("*RST");
  control_.send(QByteArray(needs.rate) + needs.halfSecond);
  const QStringList reset = Moved(saved, ReadOut());
  ASSERT_FALSE(reset.isEmpty()) << "the reset changed nothing: the load would show nothing";

  EXPECT_TRUE(eq_->FileToEquipment(0, 0, file, false, 0)) << "the saved file does not load back whole";
  EXPECT_EQ(Refused(), "") << "the instrument refused what the program saved";
  const QStringList moved = Moved(saved, ReadOut());
  EXPECT_TRUE(moved.isEmpty()) << "loaded back after a reset, settings are not what the file held:\n"
                               << moved.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, ReloadAfterReset, ::testing::ValuesIn(Profiles()),
                         [](const auto& info) { return std::string(info.param.profile); });

}  // namespace
}  // namespace reload_after_reset_test
