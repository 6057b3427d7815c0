// The connect pane connecting a QX8504 over Ethernet and a QX8502E on the
// simulator's own port with the program's QX8500 driver, both served in
// strict mode: connect and load, a settings file saved, settings changed by
// command, the file applied; every reply is the first load's again and the
// simulator heard no command it does not know.
#include <gtest/gtest.h>

#include "SimHarness.h"
#include "panes/ConnectPaneSupport.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx8500/RegisterQX8500.h"
#include "support/SimProcess.h"

namespace connect_pane_qx8500_test_names {

using namespace panetest;

namespace {

constexpr int kOnline = 1023;

struct Variant {
  const char* name;
  const char* model;
  const char* options;
  int kind;
  bool ethernet;
};

}  // namespace

TEST(ConnectPaneQx8500, ConnectsSavesChangesAndAppliesTheFileBack) {
  const Variant variants[] = {
      {"qx8504-ethernet", "QX8504", "G6,DA,MTR", 8, true},
      {"qx8502e-simport", "QX8502E", "", 15, false},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    testsim::SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("/EQ:") + QLatin1String(v.model), QStringLiteral("/OPT:") + QLatin1String(v.options),
                           QStringLiteral("/BIND:127.23.0.85"), QStringLiteral("/PORT:0"), QStringLiteral("/STRICT")}))
        << sim.errors().toStdString();
    PaneFixture f;
    RegisterQX8500Driver();
    ConnectionSetting row = NetRow(v.model, v.kind, 0x7F170055, "NET8500");
    if (!v.ethernet) {
      row.IP = kSimulatorIp;
      row.SimPort = sim.simPort(0);
      row.Serial = QStringLiteral("Simulator");
    }
    row.Enable = true;
    CAssistantConnect::NewConnectionRows = {row};
    f.app.ConnectInterface = 1;
    CAssistantConnect& pane = f.Open();
    f.Click(kOnline);
    ASSERT_TRUE(f.WaitIdle());
    ASSERT_TRUE(pane.Online());
    EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
    EXPECT_TRUE(SaveScreenshot(f.host, QStringLiteral("connect-pane-") + QLatin1String(v.name)));

    CEquipment* eq = f.cfg.GetEquipmentModel(0);
    ASSERT_NE(eq, nullptr);
    simtest::Client control;
    ASSERT_TRUE(control.connectAndLogin(quint16(sim.simPort(0))));
    control.send(":COMM:HEAD OFF");
    const QByteArray shown = ":INP:CFAC?;:INP:VOLT:RANG:ELEM1?;:RATE?;:DISP:MODE?;:MEAS:PHAS?;:NUM:NORM:ITEM217?";
    const QByteArray loaded = control.query(shown);
    const QString file = QDir(testenv::root()).filePath(QStringLiteral("%1.cfg").arg(QLatin1String(v.name)));
    eq->EquipmentToFile(0, file);
    ASSERT_EQ(control.query(":INP:CFAC 6;:INP:VOLT:RANG:ELEM1 7.5;:RATE 500E-3;:DISP:MODE WAVE;:MEAS:PHAS 360;"
                            ":STAT:ERR?"),
              "0,\"No error\"");
    ASSERT_NE(control.query(shown), loaded);
    EXPECT_TRUE(eq->FileToEquipment(0, 0, file, false, 0));
    EXPECT_EQ(control.query(shown), loaded);
    EXPECT_EQ(control.query(":SIM:UNKN?"), "0");

    f.Click(kOnline);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_FALSE(pane.Online());
  }
}

}  // namespace connect_pane_qx8500_test_names
