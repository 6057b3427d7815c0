#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <vector>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "core/ConnectRegistry.h"
#include "panels/SettingHostFixture.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "panels/settings/CSettingAveraging.h"
#include "panels/kit/PanelKit.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace averaging_on_sim_test {

namespace {

using P = CSettingAveraging;

// A QX7300 (instrument 0) and a QX7300E (instrument 1) served by one
// simulator, connected through the program's registry, and the averaging
// panel on a page of its own.
class AveragingOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    panelkit::SetPanelHostCalls({[this] { return allTarget; }, {}, {}});
    RegisterSettingAveraging();
  }
  void TearDown() override {
    if (panel) panel->ClearInstance(1);
    panel.reset();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }

  bool Connect() {
    modelKinds = {7, 14};
    return StartAndConnect(
        {QStringLiteral("/EQ:QX7300,QX7300E"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic}, 2,
        "100.0E-03");
  }
  // The target button: instrument number (0 all).
  void Target(int number) {
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  void Open() {
    page.Create(0, fw::RECT{0, 0, 320, 200}, nullptr, 0);
    panel = std::make_unique<P>();
    ASSERT_TRUE(panel->Create(P::kTemplateId, &page));
  }
  fw::ComboBox& Counts() { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(P::kCountList)); }
  // The operator picks the count at `index`; answers its text.
  QString ChooseCount(int index) {
    Counts().SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kCountList, fw::CBN_SELCHANGE),
                       fw::LPARAM(Counts().GetSafeHwnd()));
    return Counts().GetLBText(index);
  }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The averaging-count settings the instruments heard after `from`, in
  // order: "<instrument> <command>".
  QStringList CountSettings(qint64 from) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:MEAS:AVER:COUN .*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      // The log numbers the instruments from 1.
      if (m.hasMatch()) out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  QByteArray CountOf(int i) { return Control(i).query(":MEAS:AVER:COUN?").trimmed(); }
  // The deferred load of the panel's tree rows, as the host starts it.
  bool LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    return uitest::pumpUntil([] { return PendingLoadCount() == 0; });
  }
  // A count the instrument's list holds other than its own, by the panel's
  // list of the target's choices.
  QString OtherCount(int i) {
    const QByteArray now = CountOf(i);
    for (int n = Counts().GetCount() - 1; n >= 0; --n)
      if (Counts().GetLBText(n).toLatin1() != now) return Counts().GetLBText(n);
    return QString();
  }

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  QString traffic;
};

TEST_F(AveragingOnSim, AChangeReachesOnlyTheTargetAndAllWritesBothInOrder) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(2);
  Open();
  qint64 mark = Mark();
  const QString second = ChooseCount(5);
  EXPECT_EQ(CountSettings(mark), QStringList({QStringLiteral("1 :MEAS:AVER:COUN ") + second}));
  EXPECT_EQ(CountOf(1), second.toLatin1());

  allTarget = true;
  Target(0);
  panel->SyncReLoadData(0, 1, {}, false, false);
  mark = Mark();
  const QString both = ChooseCount(7);
  EXPECT_EQ(CountSettings(mark), QStringList({QStringLiteral("0 :MEAS:AVER:COUN ") + both,
                                              QStringLiteral("1 :MEAS:AVER:COUN ") + both}));
  EXPECT_EQ(CountOf(0), both.toLatin1());
  EXPECT_EQ(CountOf(1), both.toLatin1());
}

TEST_F(AveragingOnSim, AFaultOnTheSecondLeavesTheFirstChangedAndTheControlsAsChosen) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  const QByteArray before = CountOf(1);
  Control(1).send(":SIMulator:FAULt FAIL,\":MEAS:AVER:COUN\"");
  ASSERT_FALSE(Control(1).query(":SIMulator:FAULt?").isEmpty());  // armed before the panel writes
  allTarget = true;
  Target(0);
  Open();
  const qint64 mark = Mark();
  const QString chosen = ChooseCount(3);
  EXPECT_EQ(CountSettings(mark).first(), QStringLiteral("0 :MEAS:AVER:COUN ") + chosen);
  EXPECT_EQ(CountOf(0), chosen.toLatin1());
  EXPECT_EQ(CountOf(1), before);
  EXPECT_EQ(Counts().GetCurSel(), 3);
}

TEST_F(AveragingOnSim, ATreeEditInTheSecondsColumnReachesOnlyIt) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  allTarget = true;  // the column decides, not the target selector
  Target(2);
  Open();
  ASSERT_TRUE(LoadTree());
  const QByteArray first = CountOf(0);
  const QString typed = OtherCount(1);
  ASSERT_FALSE(typed.isEmpty());
  const qint64 mark = Mark();
  tree.Type(kSettingAverag, {}, 3, 1, 0, typed);
  panel->ApplyTreeEdit(1, 0, kSettingAverag, 3);
  EXPECT_EQ(CountSettings(mark), QStringList({QStringLiteral("1 :MEAS:AVER:COUN ") + typed}));
  EXPECT_EQ(CountOf(1), typed.toLatin1());
  EXPECT_EQ(CountOf(0), first);
}

// The setting window over the simulated pair: what a configuration file
// keeps of it comes back when the pair is connected again with the loaded
// file's condition.
TEST_F(AveragingOnSim, ReconnectingWithTheLoadedFilesConditionRestoresFavouritesPageModesAndTarget) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  panelkit::SetPanelHostCalls({});  // the host's own
  InstallSettingTargetLookup(true);  // as the program does at start
  RegisterPanelDialogTemplates();
  FakeApp setting;
  setting.CurrentMode = 1;
  fw::Wnd top;
  top.Create(0, fw::RECT{0, 0, 340, 900}, nullptr, 0, QStringLiteral("setting"));
  auto host = std::make_unique<CDetailParameterMain>();
  ASSERT_TRUE(host->Create(*fw::FindDialogTemplate(CDetailParameterMain::kTemplateId), &top));
  host->MoveWindow(0, 0, 305, 880);
  top.ShowWindow(fw::SW_SHOW);
  AppServices& services = AppServices::Get();
  // As the connect pane finishes a new connection.
  services.ConnectStartMode = 0;
  services.DestroySettingDialogs();
  services.CreateSettingDialog();
  uitest::deliverPosted();
  ASSERT_NE(host->FindSettingDialog(kSettingAverag), nullptr);
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingAverag), true, kSettingAverag, true);
  host->LayoutPages(0x20001, 0x10001);
  ASSERT_TRUE(hosttest::ChooseTarget(2, 1));
  const int target = CSettingTarget::Current()->SelectedCommand();
  const QString file = QDir(testenv::makeDir(QStringLiteral("conditions"))).filePath(QStringLiteral("pair.cfg"));
  services.SaveSettingInfo(file);
  services.SetLoadedConfigFile(file);

  // A new connection in between forgets them.
  services.DestroySettingDialogs();
  services.CreateSettingDialog();
  host->LayoutPages(0x10001, 0x10001);
  ASSERT_TRUE(hosttest::ChooseTarget(1, 1));
  ASSERT_TRUE(ConnectRegistry::DisconnectAll());
  ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  services.ConnectStartMode = 1;
  services.DestroySettingDialogs();
  services.CreateSettingDialog();
  services.LoadSettingInfo(services.LoadedConfigFile());
  // The operator enters the setting mode: the pages are built again for
  // the loaded target.
  host->ReloadSettingDialogs();
  uitest::deliverPosted();

  std::vector<int> favourites;
  for (PanelEntry& e : host->PageEntries(kPlaceFavorites)) favourites.push_back(e.settingKey);
  // A new connection's own favourite, the range panel, was saved with it.
  EXPECT_EQ(favourites, std::vector<int>({kSettingRange, kSettingAverag}));
  EXPECT_TRUE(host->FindSettingDialog(kSettingAverag)->TitleStrip().markFlags & 1);
  EXPECT_EQ(host->FavoriteMode(), 0x20001);
  EXPECT_EQ(host->SettingMode(), 0x10001);
  EXPECT_EQ(CSettingTarget::Current()->SelectedCommand(), target);
  // The favourite's list writes to the restored target only.
  P* favourite = nullptr;
  for (PanelEntry& e : host->PageEntries(kPlaceFavorites))
    if (auto* p = dynamic_cast<P*>(e.panel.get())) favourite = p;
  ASSERT_NE(favourite, nullptr);
  auto& counts = *dynamic_cast<fw::ComboBox*>(favourite->GetDlgItem(P::kCountList));
  const QByteArray first = CountOf(0), second = CountOf(1);
  int choice = counts.GetCount() - 1;
  while (choice > 0 && counts.GetLBText(choice).toLatin1() == second) --choice;
  const qint64 mark = Mark();
  counts.SetCurSel(choice);
  favourite->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kCountList, fw::CBN_SELCHANGE),
                         fw::LPARAM(counts.GetSafeHwnd()));
  EXPECT_EQ(CountSettings(mark), QStringList({QStringLiteral("1 :MEAS:AVER:COUN ") + counts.GetLBText(choice)}));
  EXPECT_EQ(CountOf(0), first);

  services.DestroySettingDialogs();
  host->DestroyWindow();
  host.reset();
  top.DestroyWindow();
  services.ConnectStartMode = 0;
  services.SettingLoadedOnce = false;
  InstallSettingTargetLookup(false);
}

}  // namespace

}  // namespace averaging_on_sim_test
