#pragma once

// The copy of settings between instruments of one model served by a strict
// QXSim: up to N model objects, each connected, loaded and registered as
// its entry of the configuration, and the simulator's traffic log to read
// what each instrument received.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace testsim {

template <class Model, std::size_t N>
class SimCopyFixture : public ::testing::Test {
 protected:
  // logName: the traffic log's file name in the test folder.
  explicit SimCopyFixture(const char* logName) : logName_(QString::fromLatin1(logName)) {}

  void SetUp() override {
    testlog::Start();
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    trafficFile_ = testenv::root() + QLatin1Char('/') + logName_;
    QFile::remove(trafficFile_);
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();  // the objects are the test's
    for (auto& eq : eqs_)
      if (eq && eq->DeviceId >= 0) eq->EqDisconnect(false);
    AppState::Get().SetSettingsFilePath(QString());
  }

  // QXSim started with `first`, strict, on free ports, logging its
  // traffic, then `extra`.
  void StartSim(const QStringList& first, const QStringList& extra) {
    const QStringList own = {QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + trafficFile_};
    sim_.start(first + own + extra);
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }

  // Instrument i connected, loaded and registered as entry i.
  Model& Connect(int i, int kind) {
    auto& eq = eqs_[static_cast<std::size_t>(i)];
    eq = std::make_unique<Model>();
    EXPECT_EQ(eq->EqConnect(SimRecord(kind, sim_.simPort(i)), false), 0);
    EXPECT_EQ(eq->Initialize(1), 0);
    EXPECT_EQ(eq->Load(), 0);
    registrytest::EditEntry(cfg_, i, [&](EquipmentEntry& e) { e.Equipment = eq.get(); });
    AppServices::Get().SetConfig(&cfg_);
    return *eq;
  }

  // Moves the instrument's settings away from the defaults with `commands`,
  // none refused, then loads.
  static void Change(Model& eq, std::span<const char* const> commands) {
    for (const char* command : commands) eq.Set(eq.DeviceId, QString::fromLatin1(command));
    ASSERT_EQ(Unknown(eq), "0");
    ASSERT_EQ(eq.Load(), 0);
  }

  // From here on, Received() lists only what comes after.
  void Mark() { mark_ = QFile(trafficFile_).size(); }

  // The commands instrument i received since Mark(), in order, without the
  // simulator's own commands.
  QStringList Received(int i) {
    Unknown(*eqs_[static_cast<std::size_t>(i)]);
    return LoggedCommands(trafficFile_, mark_, i);
  }
  // Only the setting commands (no queries).
  QStringList Sets(int i) { return SettingCommands(Received(i)); }

  SimProcess sim_;
  std::array<std::unique_ptr<Model>, N> eqs_;
  CConfigData cfg_;
  QString trafficFile_;
  qint64 mark_ = 0;

 private:
  QString logName_;
};

}  // namespace testsim
