// A connect of the instruments' own settings gives the numeric view the
// first instrument's default items. When the connect fails (here the second
// registered instrument does not answer) no instrument is left to hold
// them: the numeric view shows what it showed before the attempt, and the
// last-condition file keeps the operator's view. One instance per family
// whose driver makes those default items (one that measures), on the first
// of its profiles the whole-window suites take, against a strict QXSim.
#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/Wnd.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"
#include "measurement/MeasureFrame.h"
#include "support/FakeApp.h"
#include "support/FamilyCoverage.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"
#include "views/CAssistantMeasureNumeric.h"

namespace failed_connect_view_test {
namespace {

struct Profile {
  const char* name;  // the simulator's /EQ: name
  int kind;
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

// The first profile of each measuring family that the whole-window suites
// take (tests/drivers/<folder>/<Folder>Profiles.cpp).
std::vector<Profile> Profiles() {
  std::vector<Profile> out;
  std::set<ModelFamily> seen;
  for (const simprofiles::Needs& n : simprofiles::Taken()) {
    const int kind = sim::FindProfile(n.profile)->kind;
    const ModelKindRow* row = FindModelKind(kind);
    if (row && simprofiles::Measures(kind) && seen.insert(row->Family).second) out.push_back({n.profile, kind});
  }
  return out;
}

// A loopback port nobody listens on.
int DeadPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 1;
  const int port = probe.serverPort();
  probe.close();
  return port;
}

// The view's row count and the item cells of every row (number, function,
// element, order), one line a row.
std::string Shown(fw::Wnd& host) {
  auto* view = new CAssistantMeasureNumeric;
  view->CreateView(&host, 100, nullptr);
  view->OnInitialUpdate();
  QStringList cells;
  CVirtualListCtrl& list = view->List();
  cells << QStringLiteral("rows %1").arg(list.GetItemCount());
  for (int r = 0; r < list.GetItemCount(); ++r) {
    QStringList row;
    for (int c = 0; c < 4; ++c) row << list.GetItemText(r, c);
    cells << row.join(QLatin1Char('|'));
  }
  view->DestroyWindow();
  return cells.join(QLatin1Char('\n')).toStdString();
}

class FailedConnectView : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start(LogWarning);
    ClearModelDrivers();
    RegisterDriverFolders();
    cfg_.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg_);
    AppState::Get().SetSettingsFilePath(cfg_.SettingsFilePath);
    MeasureFrame::Get().Reset();
    fw::SetMessageBoxHook([](const fw::MessageBoxRequest&) { return fw::IDOK; });
    host_.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("host"));
  }
  void TearDown() override {
    host_.DestroyWindow();
    fw::SetMessageBoxHook(nullptr);
    cfg_.ClearEquipments();
    MeasureFrame::Get().Reset();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
  }

  FakeApp app_;
  CConfigData cfg_;
  fw::Wnd host_;
};

TEST_P(FailedConnectView, TheNumericViewShowsWhatItShowedBeforeTheAttempt) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/STRICT"),
                         QStringLiteral("/PORT:0")}))
      << sim.errors().toStdString();
  // The operator connected this instrument before and let it go.
  ConnectionSetting first = testsim::SimRecord(GetParam().kind, sim.simPort(0));
  first.Enable = true;
  ASSERT_TRUE(cfg_.CreateEquipment(0, first, false));
  ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  testwait::OnWorker([] { return ConnectRegistry::SaveAndDisconnectAll(false); });
  // A second instrument that will not answer joins the next connect.
  ConnectionSetting second = testsim::SimRecord(GetParam().kind, DeadPort());
  second.Enable = true;
  ASSERT_TRUE(cfg_.CreateEquipment(1, second, true));

  // The operator's view: 24 rows, element 2 alone, every function column,
  // the orders from the second to the fourth.
  NumericViewSetting& view = cfg_.MeasureViews.Numeric;
  view.Items = 1;
  for (int& columns : view.FuctionColum) columns = -1;
  view.ElementMode = 1;
  view.Element = 0b10;
  view.Sigmat = 0;
  view.OrderMode = 1;
  view.StartOrder = 1;
  view.EndOrder = 3;
  const NumericViewSetting operatorView = view;
  const std::string before = Shown(host_);
  ASSERT_NE(before.rfind("rows 0", 0), 0u);

  EXPECT_FALSE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  // The first instrument connected (and made its items), the second failed.
  ASSERT_EQ(cfg_.GetEquipmentModel(0)->ConnectState, 1);
  EXPECT_EQ(cfg_.GetEquipmentModel(1)->ConnectState, 2);
  EXPECT_FALSE(cfg_.GetEquipmentModel(0)->Connected);

  EXPECT_EQ(Shown(host_), before);
  EXPECT_EQ(view.Items, operatorView.Items);
  EXPECT_EQ(view.Element, operatorView.Element);
  EXPECT_EQ(view.StartOrder, operatorView.StartOrder);
  EXPECT_EQ(view.EndOrder, operatorView.EndOrder);
}

INSTANTIATE_TEST_SUITE_P(Families, FailedConnectView, ::testing::ValuesIn(Profiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every family that measures is here, or is named with why not.
TEST(FailedConnectViewFamilies, CoverEveryFamily) {
  std::vector<int> kinds;
  for (const Profile& p : Profiles()) kinds.push_back(p.kind);
  std::vector<familycoverage::LeftOut> leftOut = simprofiles::NotConcerned(simprofiles::Measures);
  leftOut.push_back(familycoverage::kPowerScopeAsBase);
  EXPECT_EQ(simprofiles::Missing(kinds, leftOut), std::vector<std::string>{});
}

}  // namespace
}  // namespace failed_connect_view_test
