// The trend view on a simulated QX7300E (four elements, motor and AUX
// inputs): the engine measures, the view is woken as the data thread wakes
// it, and its windows hold what the simulator served.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "SimRunWorld.h"
#include "framework/ui/Wnd.h"
#include "instrument/CEquipment.h"
#include "views/CAssistantMeasureTrend.h"

namespace {

constexpr int kUpdates = 120;

struct TraceSetting {
  const char* function;  // name or command token
  int element;
  int window;
  fw::COLORREF color;
};

// Voltage, current and power of different elements, the motor speed, an
// AUX input and the voltage range, in three windows.
const TraceSetting kTraces[] = {
    {"Urms", 0, 0, 0x0000FF},  {"Irms", 1, 0, 0x00FF00}, {"P", 3, 1, 0xFF0000},
    {"Speed", 0, 1, 0x00FFFF}, {"AUX1", 0, 2, 0xFF00FF}, {"Urange", 0, 2, 0xFFFF00},
};
constexpr int kUrangeTrace = 5;

class TrendSim : public SimRunWorld {
 protected:
  void TearDown() override {
    CMeasureViewBase::SetPaintHook(nullptr);
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    MeasureViewSlots::Get().Clear();
    SimRunWorld::TearDown();
  }
  CEquipment& Model() {
    EquipmentEntry e;
    cfg.GetEquipmentEntry(0, e);
    return *e.Equipment;
  }
  // The trend record of the traces above, its items programmed.
  void ProgramTraces() {
    std::vector<FunctionListItem> list;
    Model().GetFunctionList(list, 32, 1);
    TrendViewSetting& r = cfg.MeasureViews.Trend;
    r = TrendViewSetting();
    r.Windows = 2;
    r.YScale = 1;
    r.AutoRange = 1;
    for (int t = 0; t < int(std::size(kTraces)); ++t) {
      int position = -1;
      for (int i = 0; i < int(list.size()); ++i)
        if (list[std::size_t(i)].name == QLatin1String(kTraces[t].function) ||
            list[std::size_t(i)].token == QLatin1String(kTraces[t].function))
          position = i;
      ASSERT_GE(position, 0) << kTraces[t].function;
      r.Trace[t] = 1;
      r.Function[t] = position;
      r.Element[t] = kTraces[t].element;
      r.Window[t] = kTraces[t].window;
      r.Color[t] = int(kTraces[t].color);
    }
    ASSERT_EQ(Model().TrendToNumeric(0), 0);
  }
  void Open() {
    host.Create(0, fw::RECT{0, 0, 640, 480}, nullptr, 0, QStringLiteral("host"));
    host.ShowWindow(fw::SW_SHOW);
    view = new CAssistantMeasureTrend;
    ASSERT_TRUE(view->CreateView(&host, 1, nullptr));
    view->MoveWindow(0, 0, 640, 480);
    view->OnInitialUpdate();
    ASSERT_EQ(view->GraphCount(), 6);
  }
  std::vector<GraphWord> Points(int t) {
    CGraphWindow& g = view->Graph(kTraces[t].window);
    g.Lock();
    const std::deque<GraphWord>& q = g.trendData[std::size_t(t)];
    std::vector<GraphWord> out(q.begin(), q.end());
    g.Unlock();
    return out;
  }

  fw::Wnd host;
  CAssistantMeasureTrend* view = nullptr;
};

}  // namespace

TEST_F(TrendSim, AHundredAndTwentyUpdatesLeaveTheLastHundredAndOneServedValues) {
  modelKind = modelkind::QX7300E;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX7300E"), QStringLiteral("/PORT:0")}, 1, "50.0E-03"))
      << sim.errors().toStdString();
  ProgramTraces();
  Open();
  std::vector<std::int64_t> painted, expectedPainted;
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase*) {
    EXPECT_EQ(slot, 3);
    painted.push_back(number);
  });
  ASSERT_EQ(view->SendMessage(fw::WM_QUERY_MEASURE_START, 0, 1), 1);
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);

  // Each update as the data thread hands it on: into the store, then one
  // message to the view (every tenth one with a repaint).
  std::vector<CMeasureData> served;
  std::size_t seen = 0;
  ASSERT_TRUE(Serve(
      [&] {
        // The next update waits for the paint of the last repaint asked
        // for: two asked for before the event loop paints are rightly
        // painted once.
        if (painted.size() < expectedPainted.size()) return false;
        for (; seen < messages.size() && int(served.size()) < kUpdates; ++seen) {
          if (messages[seen].code != int(fw::WM_MEASURE_NUMERIC)) continue;
          Measure(0).ConvertMeasureData(int(fw::WM_MEASURE_NUMERIC), false);
          served.push_back(Measure(0).GetLatestData());
          const bool repaint = served.size() % 10 == 0;
          view->SendMessage(repaint ? fw::WM_VIEW_UPDATE : fw::WM_TREND_UPDATE);
          if (repaint) {
            expectedPainted.push_back(served.back().primeNo);
            ++seen;
            break;
          }
        }
        return int(served.size()) >= kUpdates && painted.size() >= expectedPainted.size();
      },
      90000));
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  EXPECT_EQ(painted, expectedPainted);

  // The snapshots the view took: a repeated data number is one update.
  std::vector<const CMeasureData*> added;
  for (const CMeasureData& d : served)
    if (added.empty() || d.primeNo == 0 || d.primeNo != added.back()->primeNo) added.push_back(&d);
  ASSERT_GE(added.size(), 101u);
  const std::size_t first = added.size() - 101;
  const DataLayout layout = Measure(0).GetDataLayout();
  const long long base = layout.NumericItemPos + Model().GetNumNormItemNum() - 1;
  for (int t = 0; t < int(std::size(kTraces)); ++t) {
    SCOPED_TRACE(kTraces[t].function);
    const std::vector<GraphWord> points = Points(t);
    ASSERT_EQ(points.size(), 101u);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const CMeasureData& d = *added[first + i];
      float want = 0.0f;
      if (t == kUrangeTrace) {
        const long long pos = Model().GetDataOffset(0, kTraces[t].element, 2);
        ASSERT_LT(pos, (long long)d.values.size());
        want = std::fabs(d.values[std::size_t(pos)]);
      } else {
        ASSERT_LT(base + t, (long long)d.values.size());
        want = d.values[std::size_t(base + t)];
      }
      EXPECT_EQ(points[i], GraphWord(want)) << i;
    }
  }
  // The served values are the measured quantities: a phase voltage of two
  // thirds of the voltage range, a positive voltage range.
  const float range = Points(kUrangeTrace).back().AsFloat();
  EXPECT_GT(range, 0.0f);
  for (GraphWord w : Points(0)) EXPECT_NEAR(w.AsFloat(), range * 2 / 3, range * 0.02f);

  // A repaint draws from what the view holds: no command to the instrument.
  const int before = Control(0).query(":SIM:COUN?").toInt();
  for (int w = 0; w < 3; ++w) {
    CGraphWindow& g = view->Graph(w);
    ASSERT_TRUE(g.IsWindowVisible());
    const QImage picture = g.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Constant traces share the middle row: any trace of the window counts.
    std::vector<QRgb> inks;
    for (const TraceSetting& trace : kTraces) {
      const fw::COLORREF c = trace.color;
      if (trace.window == w) inks.push_back(qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        inked += std::find(inks.begin(), inks.end(), picture.pixel(x, y)) != inks.end();
    EXPECT_GT(inked, picture.width() / 2) << "window " << w << " shows its traces";
  }
  view->RedrawWindow();
  Serve([] { return true; });
  EXPECT_EQ(Control(0).query(":SIM:COUN?").toInt(), before);

  // A repaint asked for with the update already added (the data thread hands
  // an update on twice when two come before the view is woken) paints it.
  painted.clear();
  view->SendMessage(fw::WM_TREND_UPDATE);
  view->SendMessage(fw::WM_VIEW_UPDATE);
  EXPECT_EQ(painted, std::vector<std::int64_t>{Measure(0).GetLatestData().primeNo});
}
