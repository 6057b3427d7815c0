// The connect pane connecting and disconnecting instruments with the
// program's registered QX7300 driver, against QXSim's networked instruments
// on addresses of 127.23.0.0/16 (tests/support/NetPrefixes.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ConnectPaneSupport.h"
#include "base/AppServices.h"
#include "base/ConnectProgressSink.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "controls/CProgressCtrlEx.h"
#include "framework/ui/Button.h"
#include "framework/ui/ProgressCtrl.h"
#include "models/qx7300/CEqQX7300.h"
#include "panes/CConnectWaitDlg.h"
#include "support/SimProcess.h"
#include "support/TestLog.h"

namespace connect_pane_test {

using namespace panetest;

namespace {

constexpr int kOnline = 1023;

// A QX7300E whose loading of the settings always had to repair one.
class RepairingQX7300 : public CEqQX7300 {
 public:
  int Load() override {
    const int result = CEqQX7300::Load();
    SetLoadFlag(1);
    return result;
  }
};

}  // namespace

TEST(ConnectPane, ConnectsAndDisconnectsANetworkedQX7300) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.23.0.1")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  PaneFixture f;
  ConnectionSetting row = NetRow("QX7300", 7, 0x7F170001, "NET0001");
  row.Enable = true;
  CAssistantConnect::NewConnectionRows = {row};
  f.app.ConnectInterface = 1;  // as the Ethernet search that found the row left it
  // Layout files of an earlier connection: a new connection removes them.
  for (const QString& path : {f.cfg.MeasureLayoutPath, f.cfg.AnalyzeLayoutPath}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  }
  CAssistantConnect& pane = f.Open();
  ASSERT_EQ(pane.List().GetItemCount(), 1);
  EXPECT_TRUE(pane.List().GetCheck(0));
  EXPECT_EQ(pane.List().GetItemText(0, 1), QStringLiteral("NET0001[127.23.0.1]"));
  EXPECT_EQ(f.Text(kOnline), QStringLiteral("Start Online Connection"));

  f.Click(kOnline);
  EXPECT_TRUE(f.app.cursorFlag) << "the mode steps are locked while the worker runs";
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_TRUE(pane.Online());
  EXPECT_FALSE(f.app.cursorFlag);
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
  EXPECT_EQ(f.Text(kOnline), QStringLiteral("Stop Online Connection"));
  EXPECT_EQ(f.app.cleared, std::vector<int>{0});
  const QStringList lines = pane.Graph().TextLines(pane.Graph().Item(0));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[3], QStringLiteral("Version\tF2.41"));
  EXPECT_TRUE(pane.Graph().Item(0).Connected);
  EXPECT_FALSE(Section(f.cfg.SettingsFilePath, QStringLiteral("EQUIPMENT1")).isEmpty());
  EXPECT_FALSE(Section(f.cfg.SettingsFilePath, QStringLiteral("EQVERSION1")).isEmpty());
  EXPECT_FALSE(QFile::exists(f.cfg.MeasureLayoutPath));
  EXPECT_FALSE(QFile::exists(f.cfg.AnalyzeLayoutPath));
  EXPECT_FALSE(pane.List().IsWindowEnabled()) << "no search or ticking while online";
  ASSERT_EQ(CAssistantConnect::NewConnectionRows.size(), 1u);
  EXPECT_TRUE(SaveScreenshot(f.host, QStringLiteral("connect-pane-connected")));

  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_FALSE(pane.Online());
  EXPECT_EQ(f.cfg.GetEquipmentCount(), 0);
  EXPECT_TRUE(pane.List().GetCheck(0)) << "the rows keep their ticks";
  EXPECT_FALSE(pane.Graph().Item(0).Connected);
  EXPECT_EQ(pane.Graph().TextLines(pane.Graph().Item(0)).size(), 3);
  EXPECT_EQ(f.Text(kOnline), QStringLiteral("Start Online Connection"));
  EXPECT_EQ(f.app.closed, std::vector<int>{10}) << "the setting views close after a disconnect";
  EXPECT_EQ(pane.WorkersStarted(), 2);
  EXPECT_TRUE(SaveScreenshot(f.host, QStringLiteral("connect-pane-disconnected")));
}

// Nothing answers at the row's address: the pane ends offline, the status
// column says so, and a second press while the first runs starts nothing.
TEST(ConnectPane, AFailedConnectEndsOfflineAndTwoQuickPressesStartOneWorker) {
  PaneFixture f;
  ConnectionSetting row = NetRow("QX7300", 7, 0x7F170009, "NET0009");
  row.Enable = true;
  CAssistantConnect::NewConnectionRows = {row};
  CAssistantConnect& pane = f.Open();
  f.Click(kOnline);
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_EQ(pane.WorkersStarted(), 1);
  EXPECT_FALSE(pane.Online());
  EXPECT_FALSE(f.app.cursorFlag);
  EXPECT_TRUE(pane.IsWindowEnabled());
  EXPECT_EQ(f.Text(kOnline), QStringLiteral("Start Online Connection"));
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Connect Error"));
  EXPECT_TRUE(f.app.cleared.empty());
}

// In Japanese the pane's bar steps through the instrument's load and the
// status column says how each connect ended, both in Japanese; a language
// change while online turns the column over with the rest of the pane.
TEST(ConnectPane, InJapaneseTheBarAndTheStatusColumnAreJapanese) {
  struct Shown : ConnectProgressSink {
    explicit Shown(std::shared_ptr<ConnectProgressSink> pane) : pane(std::move(pane)) {}
    void ProgressCreated(int key, fw::HWND parent, const fw::RECT& rect, int id) override {
      pane->ProgressCreated(key, parent, rect, id);
    }
    void ProgressChanged(int key, const ConnectProgressState& state) override {
      if (!state.text.isEmpty() && !texts.contains(state.text)) texts << state.text;
      pane->ProgressChanged(key, state);
    }
    void ProgressDestroyed(int key) override { pane->ProgressDestroyed(key); }
    std::shared_ptr<ConnectProgressSink> pane;
    QStringList texts;  // read once the connect has ended
  };
  LangTextMap japanese = BuiltInLangTextMap();
  for (const LangTextRow& row : LangTextTable)
    japanese[MakeLangKey(row.Group, row.Id)].Current = QString::fromUtf16(row.Japanese);
  LangTextStore::Instance().Replace(japanese);
  struct English {
    ~English() { LangTextStore::Instance().Replace(BuiltInLangTextMap()); }
  } restore;

  {  // nothing answers: the connect failed
    PaneFixture f;
    ConnectionSetting row = NetRow("QX7300", 7, 0x7F170009, "NET0009");
    row.Enable = true;
    CAssistantConnect::NewConnectionRows = {row};
    CAssistantConnect& pane = f.Open();
    f.Click(kOnline);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(pane.List().GetItemText(0, 2).toStdString(), "接続エラー");
  }

  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.23.0.5")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  PaneFixture f;
  ConnectionSetting row = NetRow("QX7300", 7, 0x7F170005, "NET0005");
  row.Enable = true;
  CAssistantConnect::NewConnectionRows = {row};
  f.app.ConnectInterface = 1;
  CAssistantConnect& pane = f.Open();
  auto shown = std::make_shared<Shown>(AppServices::Get().ProgressSink());
  ASSERT_NE(shown->pane, nullptr);
  AppServices::Get().SetProgressSink(shown);
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  ASSERT_TRUE(pane.Online());
  EXPECT_EQ(pane.List().GetItemText(0, 2).toStdString(), "成功");
  EXPECT_TRUE(shown->texts.contains(QStringLiteral("表示の読込"))) << shown->texts.join(u',').toStdString();
  EXPECT_TRUE(shown->texts.contains(QStringLiteral("トレンド項目"))) << shown->texts.join(u',').toStdString();
  EXPECT_EQ(shown->texts.value(shown->texts.size() - 1).toStdString(), "数値リスト項目");
  for (const QString& text : shown->texts)
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; }))
        << "English on the bar: " << text.toStdString();

  LangTextStore::Instance().Replace(BuiltInLangTextMap());
  pane.SendMessage(fw::WM_LANGUAGE_CHANGED, 0, 0);
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
}

// Online with nothing ticked does nothing.
TEST(ConnectPane, OnlineWithoutATickedRowStartsNothing) {
  PaneFixture f;
  CAssistantConnect::NewConnectionRows = {NetRow("QX7300", 7, 0x7F170009, "NET0009")};
  CAssistantConnect& pane = f.Open();
  f.Click(kOnline);
  EXPECT_FALSE(pane.Busy());
  EXPECT_EQ(pane.WorkersStarted(), 0);
}

// Cancelling the baud-rate question of an RS-232 search puts the interface
// back; choosing a rate searches with it (nothing is found here).
TEST(ConnectPane, CancellingTheBaudRateRestoresThePreviousInterface) {
  PaneFixture f;
  f.app.ConnectInterface = 2;
  CAssistantConnect& pane = f.Open();
  std::vector<int> asked;
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    asked.push_back(d.GetTemplateId());
    return fw::IDCANCEL;
  });
  f.Click(1022);
  EXPECT_EQ(asked, std::vector<int>{359});
  EXPECT_EQ(pane.Interface(), 2);
  EXPECT_EQ(f.app.ConnectInterface, 2);
  EXPECT_EQ(pane.GetCheckedRadioButton(1019, 1022), 1021);
  EXPECT_TRUE(f.app.messages.empty()) << "no search ran";
}

// Leaving the mode and coming back restores the rows, their ticks and the
// sort state.
TEST(ConnectPane, ReEnteringRestoresRowsTicksAndSort) {
  PaneFixture f;
  ConnectionSetting a = NetRow("QX7300", 7, 0x7F170031, "NET0001");
  ConnectionSetting b = NetRow("QX600", 6, 0x7F170032, "NET0002");
  b.Enable = true;
  CAssistantConnect::NewConnectionRows = {a, b};
  {
    CAssistantConnect& pane = f.Open();
    EXPECT_EQ(pane.List().GetItemText(0, 0), QStringLiteral("QX7300"));
    fw::NMLISTVIEW nm;
    nm.hdr.hwndFrom = pane.List().GetSafeHwnd();
    nm.hdr.idFrom = 1018;
    nm.hdr.code = fw::LVN_COLUMNCLICK;
    nm.iSubItem = 0;
    pane.SendMessage(fw::WM_NOTIFY, 1018, reinterpret_cast<fw::LPARAM>(&nm));
    EXPECT_EQ(pane.List().GetItemText(0, 0), QStringLiteral("QX600"));
    EXPECT_EQ(pane.Rows()[0].Serial, QStringLiteral("NET0002")) << "rows follow the list order";
    pane.DestroyWindow();
    f.pane = nullptr;
    f.host.DestroyWindow();
  }
  EXPECT_EQ(f.app.ConnectSortStates[0], 1);
  ASSERT_EQ(CAssistantConnect::NewConnectionRows.size(), 2u);
  CAssistantConnect& again = f.Open();
  ASSERT_EQ(again.List().GetItemCount(), 2);
  EXPECT_EQ(again.List().GetItemText(0, 0), QStringLiteral("QX600"));
  EXPECT_TRUE(again.List().GetCheck(0));
  EXPECT_FALSE(again.List().GetCheck(1));
  EXPECT_EQ(again.SortStates()[0], 1);
  EXPECT_EQ(again.List().GetSortMark(0), fw::HDF_SORTUP);
}

// While the instrument answers slowly the connect bar stands over the
// diagram; a load that repaired a setting warns once after the connect.
TEST(ConnectPane, ShowsTheBarWhileConnectingAndWarnsOnceOfARepairedLoad) {
  testsim::SimProcess sim(
      {QStringLiteral("/EQ:QX7300E"), QStringLiteral("/BIND:127.23.0.2"), QStringLiteral("/FAULT:DELAY,100,20")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  PaneFixture f;
  RegisterModelDriver(14, [](int) -> std::unique_ptr<CEquipment> { return std::make_unique<RepairingQX7300>(); });
  std::vector<QString> boxes;
  SetMessageBoxHandler([&boxes](const QString& text, const QString&, fw::UINT flags, fw::Wnd*) {
    boxes.push_back(text);
    EXPECT_TRUE(flags & fw::MB_ICONWARNING);
    return fw::IDOK;
  });
  ConnectionSetting row = NetRow("QX7300E", 14, 0x7F170002, "NET0001");
  row.Enable = true;
  CAssistantConnect::NewConnectionRows = {row};
  f.app.ConnectInterface = 1;
  CAssistantConnect& pane = f.Open();
  f.Click(kOnline);
  // The bar of registry key 0 is control 100 of the diagram.
  ASSERT_TRUE(PumpUntil([&] { return pane.Graph().GetDlgItem(100) != nullptr; }, 30000));
  PumpUntil(
      [&] {
        auto* bar = dynamic_cast<fw::ProgressCtrl*>(pane.Graph().GetDlgItem(100));
        return !bar || bar->GetPos() > 0;
      },
      5000);
  EXPECT_TRUE(SaveScreenshot(f.host, QStringLiteral("connect-pane-connecting")));
  ASSERT_TRUE(f.WaitIdle());
  ASSERT_TRUE(pane.Online());
  EXPECT_EQ(pane.Graph().GetDlgItem(100), nullptr) << "the bar goes with the connect";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], GetLangText(17, 1038));
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Online connection error.")));
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_FALSE(pane.Online());
  EXPECT_EQ(boxes.size(), 1u) << "a disconnect does not warn";
}

// The instrument stops answering during the load: the bar and a wait notice
// say that the connect waits for it, Cancel ends the connect within a bound
// (not after twenty whole time-outs) as a failed one, and the next connect
// works.
TEST(ConnectPane, ALostReplyCanBeCancelledAndTheNextConnectWorks) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.23.0.3"),
                           QStringLiteral("/FAULT:FAIL,\":NUM:LIST:NUM?\"")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  testlog::Start();
  PaneFixture f;
  ConnectionSetting row = NetRow("QX7300", 7, 0x7F170003, "NET0001");
  row.Enable = true;
  CAssistantConnect::NewConnectionRows = {row};
  f.app.ConnectInterface = 1;
  CAssistantConnect& pane = f.Open();
  f.Click(kOnline);
  ASSERT_TRUE(PumpUntil([&] { return pane.WaitNotice() != nullptr; }, 30000)) << "no wait notice";
  const QString waiting = FillTextArguments(GetLangText(kLangGroupMessage, kConnectWaitReplyTextId),
                                            {QStringLiteral("1"), QStringLiteral("20")});
  EXPECT_TRUE(waiting.startsWith(QStringLiteral("The equipment does not reply."))) << waiting.toStdString();
  EXPECT_EQ(pane.WaitNotice()->MessageText(), waiting);
  EXPECT_TRUE(PumpUntil(
      [&] {
        auto* bar = dynamic_cast<CProgressCtrlEx*>(pane.Graph().GetDlgItem(100));
        return bar && bar->ShownText() == waiting;
      },
      5000))
      << "the bar says what the connect waits for";
  EXPECT_TRUE(pane.Busy());
  EXPECT_TRUE(SaveScreenshot(f.host, QStringLiteral("connect-pane-waiting")));

  auto* cancel = dynamic_cast<fw::Button*>(pane.WaitNotice()->GetDlgItem(fw::IDCANCEL));
  ASSERT_NE(cancel, nullptr);
  cancel->Click();
  EXPECT_EQ(pane.WaitNotice()->MessageText(), GetLangText(17, kConnectCancellingTextId));
  ASSERT_TRUE(f.WaitIdle(15000)) << "the cancel ends the connect within a slice of its wait";
  EXPECT_FALSE(pane.Online());
  EXPECT_EQ(pane.WaitNotice(), nullptr);
  // A cancel is the operator's choice: no "Connect Error" in the status
  // column, one Information entry for the cancel and no warning or error in
  // the log from winding the connect down (what it skips is noted at the
  // Debug level).
  EXPECT_EQ(pane.List().GetItemText(0, 2), QString());
  EXPECT_EQ(testlog::Count(QStringLiteral("[CAssistantConnect::OnCancelPressed]\t(Information)\tCancel")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEquipment::EqDisconnect]\t(Error")), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEquipment::Set]\t(Error")), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEquipment::EqDisconnect]\t(Warning")), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEquipment::EqDisconnect]\t(Debug      )\tCancelled")), 1);
  EXPECT_EQ(f.Text(kOnline), QStringLiteral("Start Online Connection"));
  EXPECT_TRUE(pane.IsWindowEnabled());
  EXPECT_FALSE(f.app.cursorFlag);
  EXPECT_EQ(pane.Graph().GetDlgItem(100), nullptr);
  EquipmentEntry entry;
  ASSERT_TRUE(f.cfg.GetEquipmentEntry(0, entry));
  ASSERT_NE(f.cfg.GetEquipmentModel(0), nullptr);
  EXPECT_FALSE(f.cfg.GetEquipmentModel(0)->Connected);

  EXPECT_EQ(pane.WaitNoticesShown(), 1);

  // The fault struck once: the next connect loads the instrument.
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_TRUE(pane.Online());
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
  EXPECT_EQ(pane.WaitNoticesShown(), 1);
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_FALSE(pane.Online());
}

// A reply that comes late but within the time-out: the notice comes and goes
// by itself and the instrument is loaded.
TEST(ConnectPane, ALateReplyThatComesTakesTheNoticeDownAgain) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.23.0.4"),
                           QStringLiteral("/FAULT:DELAY,4000,\":NUM:LIST:NUM?\"")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  PaneFixture f;
  ConnectionSetting row = NetRow("QX7300", 7, 0x7F170004, "NET0001");
  row.Enable = true;
  CAssistantConnect::NewConnectionRows = {row};
  f.app.ConnectInterface = 1;
  CAssistantConnect& pane = f.Open();
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_TRUE(pane.Online());
  EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
  EXPECT_EQ(pane.WaitNoticesShown(), 1);
  EXPECT_EQ(pane.WaitNotice(), nullptr);
  f.Click(kOnline);
  ASSERT_TRUE(f.WaitIdle());
  EXPECT_FALSE(pane.Online());
}

}  // namespace connect_pane_test
