#pragma once

// A strict QXSim serving QX8500s to model objects that connect, check,
// initialise and load as the program does, with the simulator's traffic
// log to read what each instrument received.

#include <gtest/gtest.h>

#include <QFile>

#include <array>
#include <memory>

#include "base/AppState.h"
#include "models/qx8500/CEqQX8500.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace qx8500test {

class AgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    traffic_ = testenv::root() + QStringLiteral("/traffic8500.log");
    QFile::remove(traffic_);
  }
  void TearDown() override {
    for (auto& eq : eqs_)
      if (eq && eq->DeviceId >= 0) eq->EqDisconnect(false);
  }

  void Serve(const QString& models, const QStringList& extra) {
    sim_.start(QStringList{QStringLiteral("/EQ:") + models, QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"),
                           QStringLiteral("/LOG:") + traffic_} +
               extra);
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }

  // Instrument i connected, checked, initialised and loaded.
  CEqQX8500& Connect(int i, int kind) {
    auto& eq = eqs_[std::size_t(i)];
    eq = std::make_unique<CEqQX8500>();
    EXPECT_EQ(eq->EqConnect(testsim::SimRecord(kind, sim_.simPort(i)), false), 0);
    EXPECT_EQ(eq->Initialize(1), 0);
    EXPECT_TRUE(eq->CheckEquipmentVersion(eq->Firmware, eq->IdentReply, kind));
    EXPECT_EQ(eq->Load(), 0);
    return *eq;
  }

  static std::string Unknown(CEqQX8500& eq) { return testsim::Unknown(eq); }

  void Mark() { mark_ = QFile(traffic_).size(); }
  // What instrument i received since Mark(), without the simulator's own commands.
  QStringList Received(int i) {
    Unknown(*eqs_[std::size_t(i)]);
    return testsim::LoggedCommands(traffic_, mark_, i);
  }

  testsim::SimProcess sim_;
  std::array<std::unique_ptr<CEqQX8500>, 2> eqs_;
  QString traffic_;
  qint64 mark_ = 0;
};

}  // namespace qx8500test
