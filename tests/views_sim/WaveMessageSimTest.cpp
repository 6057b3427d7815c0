// The waveform view on a simulated QX603 whose display is not the waveform
// and whose integration is reset: while no waveform is plotted the window
// says that the waveform waits for the integration and shows the button
// that starts it; once a waveform is plotted the text no longer covers it.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "SimRunWorld.h"
#include "framework/ui/Frames.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/CEquipment.h"
#include "measurement/MeasureViewSlots.h"
#include "models/qx600/RegisterQX600.h"
#include "support/FakeApp.h"
#include "support/ScreenPicture.h"
#include "views/CAssistantMeasureWave.h"
#include "views/CGraphWindow.h"

namespace {

class WaveMessageOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterQX600Driver();
  }
  void TearDown() override {
    host.DestroyWindow();
    CMeasureViewBase::SetPaintHook(nullptr);
    SimRunWorld::TearDown();
  }
  // Paints the window now and places its button as the paint asked.
  static QImage Paint(CGraphWindow& g) {
    g.TakeModelAnswers();
    const QImage picture = screenpicture::Fresh(g.GetWidget());
    uitest::deliverPosted();
    return picture;
  }
  // White pixels in the middle fifth of the picture: only the message is
  // drawn white there (grid, traces and scale texts have their colours).
  static int WhiteInTheMiddle(const QImage& picture) {
    int white = 0;
    for (int y = picture.height() * 2 / 5; y < picture.height() * 3 / 5; ++y)
      for (int x = 0; x < picture.width(); ++x) white += (picture.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    return white;
  }
  FakeApp app;
  fw::Wnd host;
};

TEST_F(WaveMessageOnSim, TheMessageShowsItsButtonAndNeverCoversAPlottedWaveform) {
  modelKind = modelkind::QX600;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX603"), QStringLiteral("/PORT:0")}, 1, "100.0E-03"))
      << sim.errors().toStdString();
  cfg.LoadMeasureViewSettings(QStringLiteral("dummy"), false, nullptr);
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  ASSERT_TRUE(entry.Equipment->IsUpdateRateSpecial()) << "the instrument's state that asks for the message";

  host.Create(0, fw::RECT{0, 0, 900, 600}, nullptr, 0, QStringLiteral("wave"));
  auto* view = new CAssistantMeasureWave;
  view->CreateView(&host, 1, nullptr);
  view->MoveWindow(0, 0, 900, 600);
  host.ShowWindow(fw::SW_SHOW);
  view->OnInitialUpdate();
  CGraphWindow& graph = *view->Graph(0);
  QWidget* button = view->MessageButton(0).GetWidget();
  ASSERT_NE(button, nullptr);

  // No waveform yet: the message, and under it the button, in sight.
  EXPECT_GT(WhiteInTheMiddle(Paint(graph)), 0) << "the message is drawn";
  ASSERT_TRUE(button->isVisible());
  const QPoint centre = button->geometry().center();
  EXPECT_TRUE(graph.GetWidget()->geometry().contains(centre));
  EXPECT_EQ(view->GetWidget()->childAt(centre), button) << "the button lies above the graph window";

  // A waveform arrives: it is plotted without the message over it.
  std::vector<std::int64_t> painted;
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase*) {
    if (slot == CAssistantMeasureWave::kSlot) painted.push_back(number);
  });
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  ASSERT_FALSE(Measure(0).GetWaveStore().empty());
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(CAssistantMeasureWave::kSlot));
  ASSERT_TRUE(Serve([&] { return !painted.empty(); }));
  ASSERT_FALSE(graph.waveData[0].empty()) << "U1 is plotted";
  EXPECT_EQ(WhiteInTheMiddle(Paint(graph)), 0) << "no message over the waveform";
  EXPECT_FALSE(button->isVisible()) << "no button without its message";
}

}  // namespace
