// The connect pane with a settings file's instruments: the loaded file's
// rows (condition 1) and the last execution's (condition 2), whose
// networked instruments are found again by serial number when they moved.
// The Ethernet searches run over this test's own prefix 127.23.2.
#include <gtest/gtest.h>

#include "ConnectPaneSupport.h"
#include "framework/Profile.h"
#include "instrument/HostIp.h"
#include "panes/CDlgWaitThread.h"
#include "panes/CWaitSearch.h"
#include "support/SimProcess.h"

namespace connect_pane_condition_test {

using namespace panetest;

namespace {

constexpr int kOnline = 1023;
constexpr int kSearch = 1025;
constexpr std::uint32_t kNet = 0x7F170200;  // 127.23.2.0

void Put(const QString& file, const QString& section, const char* key, const QString& value) {
  ASSERT_TRUE(fw::WritePrivateProfileString(section, QString::fromLatin1(key), value, file));
}

// The Ethernet searches of the pane sweep 127.23.2 only.
void UseSearchNetwork(PaneFixture& f) {
  SetHostIpSource([](std::uint32_t& address, std::uint32_t& mask) {
    address = kNet | 100;
    mask = 0xFFFFFF00;
    return true;
  });
  Put(f.cfg.SettingsFilePath, QStringLiteral("SYSTEM"), "MaskOption", QStringLiteral("127.23.2"));
}

struct HostIpReset {
  ~HostIpReset() { SetHostIpSource(nullptr); }
};

}  // namespace

// Condition 1: the rows come from the loaded file (only positions with a
// model and serial in EQVERSION; an instrument without options has an
// empty option text), all ticked whatever the file says, and the searches
// are locked.
TEST(ConnectPaneCondition, LoadedFileRowsAreAllTickedAndTheSearchIsLocked) {
  PaneFixture f;
  const QString file = QDir(testenv::makeDir(QStringLiteral("files"))).filePath(QStringLiteral("bench.ini"));
  ConnectionSetting a = NetRow("QX7300", 7, kNet | 11, "FILE0001");
  ConnectionSetting b = NetRow("QX600", 6, kNet | 12, "FILE0002");
  ConnectionSetting c = NetRow("QX7300", 7, kNet | 13, "FILE0003");
  int k = 0;
  for (ConnectionSetting* r : {&a, &b, &c}) {
    r->Enable = true;
    ASSERT_TRUE(f.cfg.CreateEquipment(k++, *r, false));
  }
  f.cfg.WriteEquipmentSection(file);
  f.cfg.ClearEquipments();
  Put(file, QStringLiteral("EQUIPMENT2"), "Enable", QStringLiteral("0"));
  // The third position has no EQVERSION serial: it is no row. The second
  // was made with an instrument without options.
  for (int n = 1; n <= 3; ++n) {
    const QString section = QStringLiteral("EQVERSION%1").arg(n);
    Put(file, section, "EqModel", n == 2 ? QStringLiteral("QX600") : QStringLiteral("QX7304"));
    Put(file, section, "Option", n == 2 ? QString() : QStringLiteral("G6"));
    if (n != 3) Put(file, section, "EqSerial", QStringLiteral("FILE000%1").arg(n));
  }
  AppServices::Get().SetLoadedConfigFile(file);
  f.app.ConnectCondition = 1;
  CAssistantConnect& pane = f.Open();
  ASSERT_TRUE(PumpUntil([&] { return pane.List().GetItemCount() == 2; }, 10000)) << pane.List().GetItemCount();
  AppServices::Get().SetLoadedConfigFile(QString());
  EXPECT_EQ(pane.Condition(), 1);
  EXPECT_EQ(pane.List().GetItemText(0, 1), QStringLiteral("FILE0001[127.23.2.11]"));
  EXPECT_EQ(pane.List().GetItemText(1, 1), QStringLiteral("FILE0002[127.23.2.12]"));
  EXPECT_TRUE(pane.List().GetCheck(0));
  EXPECT_TRUE(pane.List().GetCheck(1));
  EXPECT_EQ(pane.Interface(), 1);
  for (int id : {kSearch, 1026, 1019, 1020, 1018}) EXPECT_FALSE(pane.GetDlgItem(id)->IsWindowEnabled()) << id;
  EXPECT_TRUE(pane.GetDlgItem(kOnline)->IsWindowEnabled());
  EXPECT_TRUE(f.app.messages.empty());
  // The start choice is published for the setting window, and follows a
  // click on "New Connection".
  EXPECT_EQ(AppServices::Get().ConnectStartMode.load(), 1);
  f.Click(1015);
  EXPECT_EQ(pane.Condition(), 0);
  EXPECT_EQ(AppServices::Get().ConnectStartMode.load(), 0);
}

// Condition 2: the instrument of the last execution answers at another
// address now. It is found again by its serial and connected there. When
// it is gone by the verification search, message 516 and nothing connects.
TEST(ConnectPaneCondition, LastExecutionFindsAMovedInstrumentBySerialOrRefusesWith516) {
  PaneFixture f;
  HostIpReset reset;
  UseSearchNetwork(f);
  const QStringList model{QStringLiteral("/EQ:QX7300"), QStringLiteral("/SERIAL:MOVED1")};
  // The last execution: a new connection at 127.23.2.10, then a disconnect.
  {
    testsim::SimProcess first(model + QStringList{QStringLiteral("/BIND:127.23.2.10")});
    ASSERT_TRUE(first.ready()) << first.errors().toStdString();
    ConnectionSetting row = NetRow("QX7300", 7, kNet | 10, "MOVED1");
    row.Enable = true;
    CAssistantConnect::NewConnectionRows = {row};
    f.app.ConnectInterface = 1;
    f.Open();
    f.Click(kOnline);
    ASSERT_TRUE(f.WaitIdle());
    ASSERT_TRUE(f.pane->Online());
    f.Click(kOnline);
    ASSERT_TRUE(f.WaitIdle());
    f.pane->DestroyWindow();
    f.pane = nullptr;
    f.host.DestroyWindow();
  }
  EXPECT_TRUE(Section(f.cfg.SettingsFilePath, QStringLiteral("EQUIPMENT1")).contains(QStringLiteral("IP=127.23.2.10")));

  testsim::SimProcess moved(model + QStringList{QStringLiteral("/BIND:127.23.2.20")});
  ASSERT_TRUE(moved.ready()) << moved.errors().toStdString();
  testsim::SimProcess* stopAfterSearch = nullptr;
  int waitDialogs = 0;
  // The wait dialog of the search by serial; it may switch an instrument
  // off once that search is over, before the verification search.
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    if (d.GetTemplateId() != 394) return fw::IDCANCEL;
    ++waitDialogs;
    auto* wait = dynamic_cast<CWaitSearch*>(&d);
    if (stopAfterSearch && wait && wait->OwnerThread && wait->OwnerThread->Event) {
      const std::shared_ptr<fw::Event> done = wait->OwnerThread->Event;
      EXPECT_TRUE(PumpUntil([&] { return done->IsSet(); }, 180000));
      stopAfterSearch->stop();
    }
    return fw::IDOK;
  });

  f.app.ConnectCondition = 2;
  CAssistantConnect& pane = f.Open();
  ASSERT_TRUE(PumpUntil([&] { return pane.List().GetItemCount() == 1; }, 10000));
  EXPECT_EQ(pane.Condition(), 2);
  EXPECT_EQ(AppServices::Get().ConnectStartMode.load(), 2);
  EXPECT_EQ(pane.List().GetItemText(0, 1), QStringLiteral("MOVED1[127.23.2.10]"));
  EXPECT_TRUE(pane.List().GetCheck(0));
  EXPECT_FALSE(pane.GetDlgItem(kSearch)->IsWindowEnabled());
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle(240000));
  EXPECT_EQ(waitDialogs, 1);
  ASSERT_TRUE(pane.Online());
  EXPECT_EQ(pane.Rows()[0].IP, kNet | 20);
  EXPECT_EQ(pane.List().GetItemText(0, 1), QStringLiteral("MOVED1[127.23.2.20]"));
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
  EXPECT_TRUE(Section(f.cfg.SettingsFilePath, QStringLiteral("EQUIPMENT1")).contains(QStringLiteral("IP=127.23.2.20")));
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_FALSE(pane.Online());

  // Moved again; this time it is switched off between the search by serial
  // and the verification.
  moved.stop();
  testsim::SimProcess again(model + QStringList{QStringLiteral("/BIND:127.23.2.30")});
  ASSERT_TRUE(again.ready()) << again.errors().toStdString();
  stopAfterSearch = &again;
  f.app.messages.clear();
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle(240000));
  EXPECT_EQ(waitDialogs, 2);
  EXPECT_EQ(f.app.messages, std::vector<int>{516});
  EXPECT_FALSE(pane.Online());
  EXPECT_EQ(pane.WorkersStarted(), 2) << "no worker for the refused connect";
  EXPECT_EQ(f.cfg.GetEquipmentCount(), 0);
  EXPECT_TRUE(pane.IsWindowEnabled());
  EXPECT_EQ(f.Text(kOnline), QStringLiteral("Start Online Connection"));
}

}  // namespace connect_pane_condition_test
