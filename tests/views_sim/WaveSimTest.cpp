// The waveform view on a simulated QX7300E with motor and AUX inputs: a
// single update's set is plotted on the time axis the pane labels, saved
// through the save dialog, and a repaint sends the instrument nothing.
#include <QDir>
#include <QFile>
#include <QLocale>

#include <optional>

#include "SimRunWorld.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/CEquipment.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureWave.h"

namespace {

class WaveSim : public SimRunWorld {
 protected:
  void TearDown() override {
    host.DestroyWindow();
    fw::SetFileDialogHook(nullptr);
    CMeasureViewBase::SetPaintHook(nullptr);
    SimRunWorld::TearDown();
  }
  FakeApp app;
  fw::Wnd host;
};

}  // namespace

TEST_F(WaveSim, ASingleUpdatesSetIsPlottedSavedAndRepaintedWithoutCommands) {
  modelKind = 14;
  ASSERT_TRUE(StartAndConnect(
      {QStringLiteral("/EQ:QX7300E"), QStringLiteral("/OPT:\"G6,DT,FQ,DA,MTR,AUX\""), QStringLiteral("/PORT:0")}, 1,
      "100.0E-03"))
      << sim.errors().toStdString();
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  ASSERT_TRUE(entry.Equipment->IsMotorEnable());
  ASSERT_TRUE(entry.Equipment->IsAuxEnable());
  // A time base that shows two and a half periods of the 50 Hz signal.
  WaveGroup timeBase;
  timeBase.Mask = 1;
  timeBase.TimeDivMs = 5.0;
  ASSERT_EQ(entry.Equipment->SetWave(&timeBase), 0);

  WaveViewSetting& s = cfg.MeasureViews.Wave[0];
  s = WaveViewSetting{};
  s.AutoRange = 1;
  s.Graticule = s.YScale = 1;
  for (int k = 0; k < CGraphWindow::kWaveChannels; ++k) {
    s.VZoom[k] = 1.0f;
    s.Color[k] = 0x00FFFF;
  }
  s.Ch[0] = s.Ch[1] = s.Ch[3] = 1;  // U1, I1, I2

  host.Create(0, fw::RECT{0, 0, 900, 600}, nullptr, 0, QStringLiteral("wave"));
  auto* view = new CAssistantMeasureWave;
  view->CreateView(&host, 1, nullptr);
  view->MoveWindow(0, 0, 900, 600);
  host.ShowWindow(fw::SW_SHOW);
  view->OnInitialUpdate();
  CGraphWindow& graph = *view->Graph(0);
  EXPECT_EQ(graph.pointCount, 1602u);
  std::vector<std::int64_t> painted;
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase*) {
    if (slot == CAssistantMeasureWave::kSlot) painted.push_back(number);
  });

  ASSERT_EQ(Measure(0).StartMeasure(3), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_END) >= 1; }));
  Measure(0).StopMeasure(2);
  const std::vector<CMeasureData> set = Measure(0).GetWaveStore();
  ASSERT_EQ(set.size(), 22u);
  // The data thread's wake-up for the new set.
  MeasureViewSlots::Get().Wake(CAssistantMeasureWave::kSlot);
  ASSERT_TRUE(Serve([&] { return !painted.empty(); }));
  EXPECT_EQ(painted.back(), set[0].dataNo);

  int plotted = 0;
  for (int k = 0; k < CGraphWindow::kWaveChannels; ++k) {
    const bool on = k == 0 || k == 1 || k == 3;
    EXPECT_EQ(graph.waveData[k].empty(), !on) << k;
    EXPECT_EQ(graph.traces.count(k) == 1, on) << k;
    plotted += on && graph.waveData[k].size() >= 1602u;
  }
  EXPECT_EQ(plotted, 3);
  {
    // The pane's time axis (ten divisions of the time per division it
    // labels, over the points it plots) and the trace agree: the signal's
    // zero crossings among the plotted points lie half a period, 10 ms,
    // apart on that axis.
    const double msPerDiv = entry.Equipment->GetUpdateRateValue() * 1000;
    EXPECT_DOUBLE_EQ(msPerDiv, 5.0);
    const std::vector<float>& u = graph.waveData[0];
    std::vector<double> zeros;
    for (std::size_t k = 1; k < std::min<std::size_t>(u.size(), graph.pointCount); ++k)
      if ((u[k - 1] < 0) != (u[k] < 0)) zeros.push_back(double(k - 1) + u[k - 1] / (u[k - 1] - u[k]));
    ASSERT_GE(zeros.size(), 3u);
    const double msPerPoint = 10 * msPerDiv / graph.pointCount;
    EXPECT_NEAR((zeros.back() - zeros.front()) / double(zeros.size() - 1) * msPerPoint, 10.0, 0.05);
  }
  EXPECT_EQ(graph.channelLabels[8], QStringLiteral("Speed"));
  EXPECT_EQ(graph.channelLabels[11], QStringLiteral("Aux2"));

  // Saved through the dialog: one column per plotted trace, one line per point.
  const QString path = QDir(testenv::makeDir(QStringLiteral("csv"))).filePath(QStringLiteral("wave.csv"));
  fw::SetFileDialogHook([&](const fw::FileDialogRequest&) -> std::optional<QString> { return path; });
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  view->SendMessage(fw::WM_SAVE_WAVE_CSV, 0, 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 1602 + 2 + 1);  // the last line end leaves an empty piece
  EXPECT_EQ(lines[0], "Waveform Data\r");
  EXPECT_EQ(lines[1], "Item,U1,I1,I2\r");
  EXPECT_EQ(lines[2].split(',').size(), 4);
  EXPECT_EQ(lines[2].split(',')[1].trimmed(), QByteArray::number(static_cast<double>(set[0].values[0]), 'f', 6));
  EXPECT_TRUE(lines[1603].startsWith("1602,"));

  // Repaints: the windows' own paint and the view's redraw.
  const int heard = Control(0).query(":SIM:COUN?").toInt();
  graph.GetWidget()->repaint();
  view->SendMessage(fw::WM_VIEW_REFRESH, 0, 0);
  uitest::deliverPosted();
  EXPECT_EQ(Control(0).query(":SIM:COUN?").toInt(), heard);
}
