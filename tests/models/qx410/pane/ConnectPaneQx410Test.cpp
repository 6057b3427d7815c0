// The ten QX410-family, QX110 and QX130 profiles connected from the
// program's connect pane against a strict QXSim: each connects, loads
// without an unknown or refused command, and gives back its loaded settings
// after they were changed by command and a settings file was applied (the
// QX410 family: every reply of the connection's Load comes back) or its
// group records were sent back (QX110, QX130). A picture of the pane per
// profile goes to <build>/screenshots/.
#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <string>

#include "ConnectPaneSupport.h"
#include "SimHarness.h"
#include "base/ConnectProgressSink.h"
#include "core/ConnectRegistry.h"
#include "framework/ui/MessageBox.h"
#include "support/WaitUntil.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/RegisterQX410.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"

namespace connect_pane_qx410_test_names {

using namespace panetest;

namespace {

struct Profile {
  const char* name;
  int kind;
};
const Profile kProfiles[] = {{"QX410", 2},  {"QX410HC", 3},  {"QX422", 4},  {"QX423", 5},  {"QX410E", 9},
                             {"QX410EH", 10}, {"QX422E", 11}, {"QX423E", 12}, {"QX110", 0}, {"QX130", 1}};

std::string Unknown(CEquipment& eq) {
  QString reply;
  eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
  return reply.trimmed().toStdString();
}

// The instrument's normal numeric items 1 to 255, as it holds them.
QList<QByteArray> NormalItems(simtest::Client& control) {
  QList<QByteArray> items;
  for (int n = 1; n <= 255; ++n) items << control.query(":NUM:NORM:ITEM" + QByteArray::number(n) + '?').trimmed();
  return items;
}

// A connect's progress that, once the connect starts making the trend items
// (its numeric items are being made), has the instrument lose the reply to
// the second command after (the read-back of the first trend item).
class LoseTheTrendItemReply : public ConnectProgressSink {
 public:
  void ProgressCreated(int, fw::HWND, const fw::RECT&, int) override {}
  void ProgressDestroyed(int) override {}
  void ProgressChanged(int, const ConnectProgressState& state) override {
    if (armed || state.text != QLatin1String("Trend Item")) return;
    armed = true;
    const CConfigData* cfg = AppServices::Get().Config();
    CEquipment* eq = cfg ? cfg->GetEquipmentModel(0) : nullptr;
    if (!eq) return;
    // Half a second for the lost reply, not the connect's three.
    BlkSetTimeout(eq->DeviceId, 5);
    QString reply;
    eq->Query(eq->DeviceId, QStringLiteral(":SIM:FAUL FAIL,2;:SIM:FAUL?"), reply);
    fault = reply.trimmed();
  }
  std::atomic<bool> armed{false};
  QString fault;
};

// The QX410 family: a settings file written after the connection, applied
// after settings were changed by command, gives back every reply of the
// connection's Load.
void FileGivesBackTheLoadedSettings(CEqQX410& eq, const QString& file, const QString& traffic, int i) {
  const int math = eq.Setup.MathType;
  const int averaging = eq.Averaging.Type;
  testsim::ExpectLoadGivesBack(eq, traffic, i, ":INP:MODE?", ":WAV:OBS?", [&] {
    eq.EquipmentToFile(0, file);
    eq.Setup.MathType = math == 7 ? 8 : 7;
    eq.Averaging.Type = 1 - averaging;
    EXPECT_EQ(eq.Setup.Save(eq, eq.DeviceId, 6, 0x8), 0);
    EXPECT_EQ(eq.Averaging.Save(eq, eq.DeviceId, 0x4), 0);
    EXPECT_TRUE(eq.FileToEquipment(0, 0, file, false, 0));
  });
  EXPECT_EQ(eq.Setup.MathType, math);
  EXPECT_EQ(eq.Averaging.Type, averaging);
}

// The QX110 and QX130 keep their settings through the group records: the
// records read after the first Load, sent back after a change, load again
// as they were.
void RecordsGiveBackTheLoadedSettings(CEqQX110& eq) {
  SetupGroup setup;
  setup.Mask = 0x1FF;
  eq.GetSetup(&setup);
  AveragingGroup averaging;
  averaging.Mask = 0x7;
  eq.GetAveraging(&averaging);
  SetupGroup changed = setup;
  changed.Mask = 0x4;
  changed.UpdateRate = setup.UpdateRate == 5 ? 4 : 5;
  EXPECT_EQ(eq.SetSetup(&changed), 0);
  setup.Mask = 0x4 | 0x8 | 0x100;
  EXPECT_EQ(eq.SetSetup(&setup), 0);
  EXPECT_EQ(eq.SetAveraging(&averaging), 0);
  const int rate = eq.Setup.RateRow;
  EXPECT_EQ(eq.Load(), 0);
  EXPECT_EQ(eq.Setup.RateRow, rate);
  EXPECT_EQ(eq.Setup.RateRow, setup.UpdateRate);
}

}  // namespace

TEST(ConnectPaneQx410, EveryProfileConnectsLoadsAndKeepsItsSettings) {
  testsim::SimProcess sim;
  const QString traffic = testenv::makeDir(QStringLiteral("pane410")) + QStringLiteral("/traffic.log");
  QFile::remove(traffic);
  QStringList names;
  for (const Profile& p : kProfiles) names << QString::fromLatin1(p.name);
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:") + names.join(QLatin1Char(',')), QStringLiteral("/STRICT"),
                         QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic,
                         QStringLiteral("/OPT:G5,DA12,EX1,C7,HARM,EXT1,DA4")}))
      << sim.errors().toStdString();
  for (int i = 0; i < int(std::size(kProfiles)); ++i) {
    const Profile& p = kProfiles[i];
    SCOPED_TRACE(p.name);
    PaneFixture f;
    RegisterQX410Driver();
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = p.kind;
    row.WireKind = 1;
    row.IP = kSimulatorIp;
    row.SimPort = sim.simPort(i);
    row.Serial = QStringLiteral("Simulator");
    row.Model = QString::fromLatin1(p.name);
    CAssistantConnect::NewConnectionRows = {row};
    CAssistantConnect& pane = f.Open();
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    ASSERT_TRUE(pane.Online());
    EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
    EXPECT_TRUE(SaveScreenshot(pane, QStringLiteral("connect_") + QString::fromLatin1(p.name)));
    CEquipment* eq = f.cfg.GetEquipmentModel(0);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(Unknown(*eq), "0");
    if (auto* family = dynamic_cast<CEqQX410*>(eq)) {
      const QString file = testenv::makeDir(QStringLiteral("pane410")) + QLatin1Char('/') +
                           QString::fromLatin1(p.name) + QStringLiteral(".ini");
      FileGivesBackTheLoadedSettings(*family, file, traffic, i);
    } else if (auto* qx110 = dynamic_cast<CEqQX110*>(eq)) {
      RecordsGiveBackTheLoadedSettings(*qx110);
    } else {
      ADD_FAILURE() << "no driver of kind " << p.kind;
    }
    EXPECT_EQ(Unknown(*eq), "0");
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_FALSE(pane.Online());
  }
}

}  // namespace connect_pane_qx410_test_names

namespace connect_pane_qx410_test_names {

// A connect that loses a reply once it has begun making its numeric items
// in the instrument fails, and the instrument gets its own items back, as
// at every disconnect: what the operator had set up there is not lost.
TEST(FailedConnectQx410, TheInstrumentGetsItsOwnNumericItemsBack) {
  testsim::SimProcess sim;
  QStringList names;
  for (const Profile& p : kProfiles) names << QString::fromLatin1(p.name);
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:") + names.join(QLatin1Char(',')), QStringLiteral("/STRICT"),
                         QStringLiteral("/PORT:0"), QStringLiteral("/OPT:G5,DA12,EX1,C7,HARM,EXT1,DA4")}))
      << sim.errors().toStdString();
  fw::SetMessageBoxHook([](const fw::MessageBoxRequest&) { return fw::IDOK; });
  const QList<QByteArray> own = {"IRMS,1", "NONE", "UDC,1", "I,1", "URMN,1", "IMN,1", "UAC,1"};
  for (int i = 0; i < int(std::size(kProfiles)); ++i) {
    const Profile& p = kProfiles[i];
    if (p.kind == 0 || p.kind == 1) continue;  // the QX110 and QX130 keep no items for the program
    SCOPED_TRACE(p.name);
    simtest::Client control;
    ASSERT_TRUE(control.connectAndLogin(quint16(sim.simPort(i))));
    // The operator's own items, none where the connect would put its own.
    for (int n = 1; n <= 255; ++n)
      control.send(":NUM:NORM:ITEM" + QByteArray::number(n) + ' ' + own[n % own.size()]);
    const QList<QByteArray> before = NormalItems(control);
    ASSERT_EQ(before.value(0), own[1]) << "the simulator did not take the operator's items";
    ASSERT_EQ(before.value(254), own[255 % own.size()]);

    PaneFixture f;
    RegisterQX410Driver();
    auto progress = std::make_shared<LoseTheTrendItemReply>();
    AppServices::Get().SetProgressSink(progress);
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = p.kind;
    row.WireKind = 1;
    row.IP = kSimulatorIp;
    row.SimPort = sim.simPort(i);
    row.Serial = QStringLiteral("Simulator");
    ASSERT_TRUE(f.cfg.CreateEquipment(0, row, false));
    const bool connected = testwait::OnWorker([] {
      const CommRetryPause once;  // one wait for the lost reply
      return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0);
    });
    AppServices::Get().SetProgressSink(nullptr);
    ASSERT_TRUE(progress->fault.startsWith(QStringLiteral("FAIL"))) << progress->fault.toStdString();
    EXPECT_FALSE(connected);
    EXPECT_EQ(f.cfg.GetEquipmentModel(0)->ConnectState, 2);
    EXPECT_FALSE(f.cfg.GetEquipmentModel(0)->Connected);

    const QList<QByteArray> after = NormalItems(control);
    QStringList changed;
    for (int n = 0; n < 255; ++n)
      if (after.value(n) != before.value(n))
        changed << QStringLiteral("item %1: %2 -> %3")
                       .arg(n + 1)
                       .arg(QString::fromLatin1(before.value(n)), QString::fromLatin1(after.value(n)));
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << " items not given back, first: "
                                   << changed.mid(0, 5).join(QStringLiteral("; ")).toStdString();
  }
  fw::SetMessageBoxHook(nullptr);
}

}  // namespace connect_pane_qx410_test_names
