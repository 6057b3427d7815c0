// The wave view's time per division on a simulated instrument of every
// model family: the text under the traces is what the instrument's own
// settings give (the QX410 family: a tenth of the observation time; the
// others: the waveform display's time per division). Picked in the measure
// bar beside an instrument of another family, an instrument's pane is the
// pane opened on it: its time per division and its whole waveform.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <set>

#include "SimRunWorld.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "support/FakeApp.h"
#include "support/SimProfileNeeds.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CGraphWindow.h"
#include "models/qx7300/QX7300Kinds.h"

namespace wave_time_div_sim {

// The profiles the families' test folders put in the suite
// (tests/drivers/<folder>/<Folder>Profiles.cpp), in the simulator's order.
std::vector<simprofiles::Needs> Profiles() { return simprofiles::TakenBy(&simprofiles::Needs::waveTimeDiv); }

class WaveTimeDiv : public SimRunWorld, public ::testing::WithParamInterface<simprofiles::Needs> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterModelDrivers();
  }
  void TearDown() override {
    host.DestroyWindow();
    Serve([] { return true; });
    SimRunWorld::TearDown();
  }
  FakeApp app;
  fw::Wnd host;
};

TEST_P(WaveTimeDiv, TheViewLabelsTheTimePerDivisionTheInstrumentsSettingsGive) {
  const simprofiles::Needs::WaveTimeDiv& p = GetParam().waveTimeDiv;
  modelKind = sim::FindProfile(GetParam().profile)->kind;
  QStringList args = {QStringLiteral("/EQ:") + QLatin1String(GetParam().profile), QStringLiteral("/PORT:0")};
  if (*p.options) args << QStringLiteral("/OPT:") + QLatin1String(p.options);
  QList<QByteArray> first;
  if (p.observationMs > 0) first << ":WAV:OBS " + QByteArray::number(p.observationMs);
  ASSERT_TRUE(StartAndConnect(args, 1, "500.0E-03", first)) << sim.errors().toStdString();
  QString expected = QString::fromLatin1(p.shown);
  if (p.observationMs > 0) {
    ASSERT_EQ(Control(0).query(":WAV:OBS?").trimmed().toInt(), p.observationMs)
        << "the instrument took no observation time";
  } else {
    const double ms = Control(0).query(":DISP:WAVE:TDIV?").trimmed().toDouble() * 1000.0;
    ASSERT_GT(ms, 0.0);
    expected = QString::asprintf(ms < 0.1 ? "%.2f msec/div" : "%.1f msec/div", ms);
  }

  WaveViewSetting& s = cfg.MeasureViews.Wave[0];
  s = WaveViewSetting{};
  s.AutoRange = s.Graticule = s.YScale = 1;
  for (int k = 0; k < CGraphWindow::kWaveChannels; ++k) {
    s.VZoom[k] = 1.0f;
    s.Color[k] = 0x00FFFF;
  }
  s.Ch[0] = s.Ch[1] = 1;
  host.Create(0, fw::RECT{0, 0, 900, 600}, nullptr, 0, QStringLiteral("wave"));
  auto* view = new CAssistantMeasureWave;
  view->CreateView(&host, 1, nullptr);
  view->MoveWindow(0, 0, 900, 600);
  host.ShowWindow(fw::SW_SHOW);
  view->OnInitialUpdate();
  CGraphWindow* graph = view->Graph(0);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(Serve([&] { return graph->TimeText() == expected; }, 10000))
      << "the view shows \"" << graph->TimeText().toStdString() << "\", the instrument's settings give \""
      << expected.toStdString() << "\"";
}

namespace {

// The measure views' instrument as the measure bar's pick sets it.
class PickingApp : public FakeApp {
 public:
  int picked = 0;
  int ModeEquipment(int) const override { return picked; }
};

// The first profile of each family in the suite: the pick is the view's.
std::vector<simprofiles::Needs> OnePerFamily() {
  std::vector<simprofiles::Needs> out;
  std::set<ModelFamily> seen;
  for (const simprofiles::Needs& n : Profiles())
    if (const ModelKindRow* row = FindModelKind(sim::FindProfile(n.profile)->kind);
        row && seen.insert(row->Family).second)
      out.push_back(n);
  return out;
}

class WavePicked : public SimRunWorld, public ::testing::WithParamInterface<simprofiles::Needs> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterModelDrivers();
  }
  void TearDown() override {
    for (fw::Wnd& host : hosts) host.DestroyWindow();
    cfg.AppHooks.MeasureEquipment = nullptr;
    Serve([] { return true; });
    SimRunWorld::TearDown();
  }
  // A wave view of the picked instrument over a window of its own.
  CAssistantMeasureWave* Open(fw::Wnd& host) {
    host.Create(0, fw::RECT{0, 0, 900, 600}, nullptr, 0, QStringLiteral("wave"));
    auto* view = new CAssistantMeasureWave;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 900, 600);
    host.ShowWindow(fw::SW_SHOW);
    view->OnInitialUpdate();
    return view;
  }
  PickingApp app;
  fw::Wnd hosts[2];
};

}  // namespace

TEST_P(WavePicked, ThePickedInstrumentsPaneIsThePaneOpenedOnIt) {
  const simprofiles::Needs::WaveTimeDiv& p = GetParam().waveTimeDiv;
  const int kind = sim::FindProfile(GetParam().profile)->kind;
  // Beside it an instrument of another family with another number of
  // waveform points (1602 on the QX7300, 1002 on the QX600).
  const bool qx7300 = FindModelKind(kind)->Family == kQX7300Family;
  const QString other = qx7300 ? QStringLiteral("QX600") : QStringLiteral("QX7300");
  const QString otherOptions = qx7300 ? QStringLiteral("G5,DT,FQ") : QStringLiteral("G6,DT,FQ,DA,MTR,AUX");
  modelKinds = {qx7300 ? 6 : 7, kind};
  const QString options =
      *p.options ? QLatin1String(p.options) : QString::fromLatin1(sim::FindProfile(GetParam().profile)->options);
  QStringList args = {QStringLiteral("/EQ:") + other + u',' + QLatin1String(GetParam().profile),
                      QStringLiteral("/OPT:\"") + otherOptions + u'|' + options + u'"', QStringLiteral("/PORT:0")};
  ASSERT_TRUE(StartAndConnect(args, 2, "500.0E-03")) << sim.errors().toStdString();
  QString expected = QString::fromLatin1(p.shown);
  if (p.observationMs > 0) {
    Control(1).send(":WAV:OBS " + QByteArray::number(p.observationMs));
    ASSERT_EQ(Control(1).query(":WAV:OBS?").trimmed().toInt(), p.observationMs);
  } else {
    const double ms = Control(1).query(":DISP:WAVE:TDIV?").trimmed().toDouble() * 1000.0;
    ASSERT_GT(ms, 0.0);
    expected = QString::asprintf(ms < 0.1 ? "%.2f msec/div" : "%.1f msec/div", ms);
  }
  for (int i = 0; i < 2; ++i) {
    WaveViewSetting& s = cfg.MeasureViews.Wave[i];
    s = WaveViewSetting{};
    s.AutoRange = s.Graticule = s.YScale = 1;
    for (int k = 0; k < CGraphWindow::kWaveChannels; ++k) {
      s.VZoom[k] = 1.0f;
      s.Color[k] = 0x00FFFF;
    }
    s.Ch[0] = 1;
  }
  int picked = 0;
  cfg.AppHooks.MeasureEquipment = [&picked] { return picked; };
  const auto picture = [](CAssistantMeasureWave* view) {
    view->SendMessage(fw::WM_VIEW_UPDATE, 0, 0);
    return view->Graph(0)->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };

  // Opened on the other instrument, then the pick.
  CAssistantMeasureWave* before = Open(hosts[0]);
  ASSERT_NE(before->Graph(0), nullptr);
  app.picked = picked = 1;
  before->SendMessage(fw::WM_EQUIPMENT_CHANGED, 0, 1);
  // One waveform set of the picked instrument.
  ASSERT_EQ(Measure(1).StartMeasure(3), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) >= 1; }));
  Measure(1).StopMeasure(2);
  ASSERT_FALSE(Measure(1).GetWaveStore().empty());
  ASSERT_FALSE(Measure(1).GetWaveStore()[0].values.empty());

  const QImage seen = picture(before);
  EXPECT_EQ(before->Graph(0)->TimeText().toStdString(), expected.toStdString());

  // Opened on the picked instrument.
  CAssistantMeasureWave* opened = Open(hosts[1]);
  const QImage own = picture(opened);
  ASSERT_EQ(opened->Graph(0)->TimeText().toStdString(), expected.toStdString());
  ASSERT_FALSE(own.isNull());
  EXPECT_TRUE(seen == own) << "the pane after the pick differs from the pane opened on the instrument";
}

INSTANTIATE_TEST_SUITE_P(Families, WavePicked, ::testing::ValuesIn(OnePerFamily()),
                         [](const ::testing::TestParamInfo<simprofiles::Needs>& info) {
                           return std::string(info.param.profile);
                         });

INSTANTIATE_TEST_SUITE_P(Profiles, WaveTimeDiv, ::testing::ValuesIn(Profiles()),
                         [](const ::testing::TestParamInfo<simprofiles::Needs>& info) {
                           return std::string(info.param.profile);
                         });

// Every family whose models measure (and so have a wave view) is in the
// suite, or its test folder says why not: a family added later gets its
// rows there.
TEST(WaveTimeDivProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Stale(), std::vector<std::string>{});
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::waveTimeDiv, simprofiles::Measures,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace wave_time_div_sim
