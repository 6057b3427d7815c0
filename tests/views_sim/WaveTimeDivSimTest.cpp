// The wave view's time per division on a simulated instrument of every
// model family: the text under the traces is what the instrument's own
// settings give (the QX410 family: a tenth of the observation time; the
// others: the waveform display's time per division).
#include <gtest/gtest.h>

#include "SimRunWorld.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "support/FakeApp.h"
#include "support/SimProfileNeeds.h"
#include "views/CAssistantMeasureWave.h"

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
    ASSERT_EQ(Control(0).query(":WAV:OBS?").trimmed().toInt(), p.observationMs) << "the instrument took no observation time";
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
                {{ModelFamily::PowerScope, "the power scope answers the model interface as the base does"}}),
            std::vector<std::string>{});
}

}  // namespace wave_time_div_sim
