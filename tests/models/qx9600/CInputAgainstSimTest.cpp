// The input group and its elements against the simulator in strict mode: a
// QX9607 with every option and mixed modules, and a bare QX9601, in one
// process. Load, then Save of everything, reaches the instrument with no
// command it does not know or refuses.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"

namespace {

class InputAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    sim_.start({QStringLiteral("/EQ:QX9607,QX9601"), QStringLiteral("/STRICT"),
                QStringLiteral("/OPT:MTR1,MTR2,DA20,DS|"),
                QStringLiteral("/MODULES:531901,531901,531901,531902,531902,531903,531903"), QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }
  void TearDown() override { AppState::Get().SetSettingsFilePath(QString()); }

  void Connect(CEqQX9600& eq, int i, int elements, bool options) {
    ConnectionSetting record;
    record.ModelKind = CEqQX9600::kKind;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    record.SimPort = sim_.simPort(i);
    ASSERT_EQ(eq.EqConnect(record, false), 0);
    eq.ElementNum = elements;
    eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = eq.OptDAOutput = eq.OptDS = options;
    eq.CreateWiringTable();
  }
  static std::string Ask(CEqQX9600& eq, const char* query) {
    QString reply;
    eq.Query(eq.DeviceId, QString::fromLatin1(query), reply);
    return reply.toStdString();
  }

  testsim::SimProcess sim_;
};

TEST_F(InputAgainstSim, LoadAndSaveOfEverythingSendNothingUnknownOrRefused) {
  struct Shape {
    int elements;
    bool options;
  } const shapes[] = {{7, true}, {1, false}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CEqQX9600 eq;
    Connect(eq, i, shapes[i].elements, shapes[i].options);
    if (HasFatalFailure()) return;
    CEqQX9600::CInput& g = eq.Input;
    EXPECT_EQ(g.Load(eq, eq.DeviceId), 0);
    EXPECT_EQ(Ask(eq, ":SIMulator:UNKNown?"), "0");
    EXPECT_EQ(Ask(eq, ":STAT:ERR?").substr(0, 2), "0,") << Ask(eq, ":STAT:ERR?");
    if (i == 0) {
      EXPECT_EQ(g.Element[5].Module, qx9600::kModuleCS);
    }
    // As a settings file's import sends it.
    EXPECT_EQ(g.Save(eq, eq.DeviceId, 0, ~0x1000), 0);
    for (int e = 0; e < shapes[i].elements; ++e) {
      SCOPED_TRACE(e + 1);
      EXPECT_EQ(g.Element[static_cast<std::size_t>(e)].Save(eq, eq.DeviceId, 0, -1, 1), 0);
      EXPECT_EQ(g.Element[static_cast<std::size_t>(e)].Save(eq, eq.DeviceId, 0, -1, 0), 0);
    }
    EXPECT_EQ(Ask(eq, ":SIMulator:UNKNown?"), "0");
    EXPECT_EQ(Ask(eq, ":STAT:ERR?").substr(0, 2), "0,") << Ask(eq, ":STAT:ERR?");
    EXPECT_FALSE(AppState::Get().CommFailureReported);
    eq.EqDisconnect(false);
  }
}

// Load, the settings file out and back into a fresh object, and its Save
// (as a file's import runs it) leave the fresh object holding what the
// first one read.
TEST_F(InputAgainstSim, AFileFromOneObjectGivesAFreshOneTheSameGroup) {
  CEqQX9600 first;
  Connect(first, 0, 7, true);
  if (HasFatalFailure()) return;
  // Some settings away from their defaults first.
  for (const char* command : {":INP:WIR P3W4,P1W2,P1W2,P1W2,P1W2", ":INP:CFAC 6", ":INP:FILT:LINE:ELEM2 1E3",
                              ":INP:SCAL:PT:ELEM3 2.5", ":INP:SYNC:LEV:VOLT:ELEM5 -3", ":INP:CURR:TERM:ELEM7 PROB"})
    ASSERT_EQ(first.Set(first.DeviceId, QString::fromLatin1(command)), 0);
  ASSERT_EQ(first.Input.Load(first, first.DeviceId), 0);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ini"));
  const QString section = QStringLiteral("EQINPUT1");
  first.Input.EquipmentToFile(first, file, section, nullptr);

  CEqQX9600 fresh;
  Connect(fresh, 0, 7, true);
  if (HasFatalFailure()) return;
  CEqQX9600::CInput& g = fresh.Input;
  // The modules fitted come from the instrument, as a connection reads them.
  for (CEqQX9600::CInputElement& el : g.Element) ASSERT_EQ(el.QueryModule(fresh, fresh.DeviceId), 0);
  g.FileToEquipment(fresh, file, section);
  EXPECT_EQ(g.Save(fresh, fresh.DeviceId, 0, ~0x1000), 0);
  for (int e = 0; e < 7; ++e) {
    CEqQX9600::CInputElement& el = g.Element[static_cast<std::size_t>(e)];
    el.FileToEquipment(fresh, file, section);
    EXPECT_EQ(el.Save(fresh, fresh.DeviceId, 0, -1, 1), 0);
  }
  EXPECT_EQ(Ask(fresh, ":SIMulator:UNKNown?"), "0");
  const CEqQX9600::CInput& a = first.Input;
  EXPECT_EQ(g.CrestFactor, a.CrestFactor);
  EXPECT_EQ(g.WiringElement, a.WiringElement);
  EXPECT_EQ(g.Wiring, a.Wiring);
  for (int e = 0; e < 7; ++e) {
    SCOPED_TRACE(e + 1);
    const auto& x = a.Element[static_cast<std::size_t>(e)];
    const auto& y = g.Element[static_cast<std::size_t>(e)];
    EXPECT_EQ(y.Module, x.Module);
    EXPECT_EQ(y.Terminal, x.Terminal);
    EXPECT_EQ(y.VoltageRange, x.VoltageRange);
    EXPECT_EQ(y.CurrentRange, x.CurrentRange);
    EXPECT_EQ(y.LineFilter, x.LineFilter);
    EXPECT_DOUBLE_EQ(y.LineFilterValue, x.LineFilterValue);
    EXPECT_DOUBLE_EQ(y.PtRatio, x.PtRatio);
    EXPECT_DOUBLE_EQ(y.VoltageSyncSourceLevel, x.VoltageSyncSourceLevel);
    // A choice list exists once a value was reported (the file's reader
    // builds every list); where both have one they agree.
    if (!x.LineFilterList.empty()) {
      EXPECT_EQ(y.LineFilterList, x.LineFilterList);
    }
    if (!x.LevelVoltageList.empty()) {
      EXPECT_EQ(y.LevelVoltage, x.LevelVoltage);
    }
    EXPECT_EQ(y.Synchronize, x.Synchronize);
    EXPECT_EQ(fresh.System.ModuleSerial[static_cast<std::size_t>(e)], first.System.ModuleSerial[static_cast<std::size_t>(e)]);
  }
  first.EqDisconnect(false);
  fresh.EqDisconnect(false);
}

// Enabled-range lists naming a range the element lacks (a damaged or
// hostile settings file) are refused before sending: the instrument refuses
// nothing and the element keeps the lists the instrument holds. A list of
// the element's own ranges still goes.
TEST_F(InputAgainstSim, AnEnableListNamingNoRangeOfTheElementIsNotSent) {
  CEqQX9600 eq;
  Connect(eq, 0, 7, true);
  if (HasFatalFailure()) return;
  ASSERT_EQ(eq.Input.Load(eq, eq.DeviceId), 0);
  CEqQX9600::CInputElement& el = eq.Input.Element[0];
  const QStringList voltage = el.VoltageEnable, current = el.CurrentEnable, sensor = el.ExSensorEnable;
  std::vector<RangeEntry> ranges;
  std::vector<int> rows;
  eq.GetVoltageRangeList(ranges, rows);
  ASSERT_FALSE(ranges.empty());
  const QString own = ranges.front().command;
  for (const QStringList& hostile : {QStringList{QStringLiteral("-99999")}, QStringList{own, QStringLiteral("abc")},
                                     QStringList{own + QStringLiteral("x")}}) {
    SCOPED_TRACE(hostile.join(QLatin1Char(',')).toStdString());
    el.VoltageEnable = el.CurrentEnable = el.ExSensorEnable = hostile;
    EXPECT_EQ(el.Save(eq, eq.DeviceId, 0, -1, 1), 0);
    EXPECT_EQ(Ask(eq, ":STAT:ERR?").substr(0, 2), "0,") << Ask(eq, ":STAT:ERR?");
    EXPECT_EQ(el.VoltageEnable, voltage);
    EXPECT_EQ(el.CurrentEnable, current);
    // (Without the external-sensor input that list is never sent.)
    if (eq.IsOptionEX()) EXPECT_EQ(el.ExSensorEnable, sensor);
  }
  el.VoltageEnable = {own};
  EXPECT_EQ(el.Save(eq, eq.DeviceId, 0, -1, 1), 0);
  EXPECT_EQ(Ask(eq, ":STAT:ERR?").substr(0, 2), "0,") << Ask(eq, ":STAT:ERR?");
  EXPECT_EQ(el.VoltageEnable.size(), 1);
  eq.EqDisconnect(false);
}

}  // namespace
