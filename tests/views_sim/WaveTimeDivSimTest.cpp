// The wave view's time per division on a simulated instrument of every
// model family: the text under the traces is what the instrument's own
// settings give (the QX410 family: a tenth of the observation time; the
// others: the waveform display's time per division).
#include <gtest/gtest.h>

#include "SimRunWorld.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx410/RegisterQX410.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx8500/RegisterQX8500.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureWave.h"

namespace wave_time_div_sim {

struct Profile {
  const char* name;  // the simulator's profile, and the instance's name
  int kind;
  const char* options;
  // The QX410 family: the observation time (ms) the instrument is set to
  // before the program connects; 0: a family that shows its display's
  // time per division.
  int observationMs;
  const char* shown;  // the QX410 family: the text expected
};

const Profile kProfiles[] = {
    {"QX410", modelkind::QX410, "G5", 370, "37 msec/div"},
    {"QX410HC", modelkind::QX410HC, "G5", 500, "50 msec/div"},
    {"QX422", modelkind::QX422, "G5", 10, "1 msec/div"},
    {"QX423", modelkind::QX423, "EX1,G5,DA4", 120, "12 msec/div"},
    {"QX410E", modelkind::QX410E, "G5", 370, "37 msec/div"},
    {"QX410EH", modelkind::QX410EH, "G5", 250, "25 msec/div"},
    {"QX422E", modelkind::QX422E, "G5", 80, "8 msec/div"},
    {"QX423E", modelkind::QX423E, "EX2,G5,DA12", 490, "49 msec/div"},
    {"QX7300E", modelkind::QX7300E, "", 0, ""},
    {"QX600", modelkind::QX600, "", 0, ""},
    {"QX8500", modelkind::QX8500, "", 0, ""},
    {"QX9600", modelkind::QX9600, "", 0, ""},
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

class WaveTimeDiv : public SimRunWorld, public ::testing::WithParamInterface<Profile> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterQX410Driver();
    RegisterQX600Driver();
    RegisterQX8500Driver();
    RegisterQX9600Driver();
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
  const Profile& p = GetParam();
  modelKind = p.kind;
  QStringList args = {QStringLiteral("/EQ:") + QLatin1String(p.name), QStringLiteral("/PORT:0")};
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

INSTANTIATE_TEST_SUITE_P(Profiles, WaveTimeDiv, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

}  // namespace wave_time_div_sim
