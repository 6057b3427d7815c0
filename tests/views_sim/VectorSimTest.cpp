// The vector view on a simulated four-element QX7300E (motor and AUX
// inputs): the segments of ΣA wired "P3W4" come from the fundamentals the
// instrument served, and a repaint asks the instrument nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "SimRunWorld.h"
#include "framework/ui/Frames.h"
#include "instrument/CEquipment.h"
#include "measurement/MeasureViewSlots.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureVector.h"
#include "views/CGraphWindow.h"

namespace {

class VectorOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    modelKind = modelkind::QX7300E;
    VectorViewSetting& s = cfg.MeasureViews.Vector[0];
    s = VectorViewSetting{};
    s.Trace[0] = 1;
    s.Object[0] = 4;  // ΣA of four elements
    s.UMag[0] = s.UMag[1] = 1.0f;
    s.IMag[0] = s.IMag[1] = 1.0f;
    s.Numeric = 1;
  }
  void TearDown() override {
    if (view) view->DestroyWindow();  // a view deletes itself
    host.DestroyWindow();
    CMeasureViewBase::SetPaintHook(nullptr);
    SimRunWorld::TearDown();
  }
  CAssistantMeasureVector& Open() {
    host.Create(0, fw::RECT{0, 0, 700, 560}, nullptr, 0, QStringLiteral("host"));
    host.ShowWindow(fw::SW_SHOW);
    view = new CAssistantMeasureVector;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 700, 560);
    static_cast<fw::View*>(view)->OnInitialUpdate();
    return *view;
  }

  FakeApp app;
  fw::Wnd host;
  CAssistantMeasureVector* view = nullptr;
};

TEST_F(VectorOnSim, WyeUnitDrawsTheServedFundamentals) {
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX7300E"), QStringLiteral("/PORT:0")}, 1, "100.0E-03",
                              {":INP:WIR P3W4,P1W2"}))
      << sim.errors().toStdString();
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  CEquipment& model = *entry.Equipment;
  std::uint16_t unit = 0;
  int wiring = -1;
  ASSERT_EQ(model.GetElementRangeNext(&unit, &wiring), 0);
  ASSERT_EQ(wiring, kWiringP3W4);

  std::mutex lock;
  std::vector<std::int64_t> painted;
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase*) {
    std::lock_guard l(lock);
    if (slot == CAssistantMeasureVector::kSlot) painted.push_back(number);
  });
  auto& v = Open();
  ASSERT_TRUE(v.HasUpdateThreads());
  CGraphWindow& g = *v.Graph(0);

  // A few updates, then the store stands still.
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  while (Measure(0).NumericInputCount() > 0)
    Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  const CMeasureData newest = Measure(0).GetLatestData();
  ASSERT_FALSE(newest.values.empty());

  // Woken as the data thread wakes it: the thread draws, the window paints.
  const int heard = Control(0).query(":SIM:COUN?").trimmed().toInt();
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(CAssistantMeasureVector::kSlot));
  ASSERT_TRUE(Serve([&] {
    std::lock_guard l(lock);
    return !painted.empty() && painted.back() == newest.primeNo;
  }));
  view->SendMessage(fw::WM_VIEW_UPDATE);
  g.Invalidate(true);
  g.UpdateWindow();
  EXPECT_EQ(Control(0).query(":SIM:COUN?").trimmed().toInt(), heard) << "redraws and paints send no command";

  // The served values reach the model: a NaN here is a fault, not a reason
  // to pass over the diagram checks.
  ASSERT_FALSE(std::isnan(model.GetDisplayValue(kVectorU, 0, 0, 0, nullptr, 0, -1)))
      << "the model serves no display value for the vector";

  // The diagram from the served values, as the geometry makes it.
  VectorTraceInput in;
  in.radius = g.GetVectorRadius();
  in.crestFactor = model.GetCrestFactorMax();
  cfg.GetMaxVoltageRange(0, &in.voltageRange, kWiringP3W4);
  cfg.GetMaxCurrentRange(0, &in.currentRange, kWiringP3W4);
  in.pattern = kWiringP3W4;
  in.snapshotHasValues = true;
  for (int x = 0; x < 3; ++x) {
    in.voltage[static_cast<size_t>(x)] = static_cast<float>(model.GetDisplayValue(kVectorU, x, 0, 0, nullptr, 0, -1));
    in.current[static_cast<size_t>(x)] = static_cast<float>(model.GetDisplayValue(kVectorI, x, 0, 0, nullptr, 0, -1));
  }
  for (int q = kVectorUiUj; q <= kVectorUkIk; ++q) {
    QString t;
    in.angle[static_cast<size_t>(q)] = static_cast<float>(model.GetDisplayValue(q, 0, 0, 0, &t, 0, -1));
    if (q == kVectorUiIi) in.validityText = t;
  }
  VectorLines expected{};
  ASSERT_EQ(BuildVectorLines(in, expected), 6);
  g.Lock();
  const std::vector<VectorSegment> drawn = g.vectorLines;
  const int count = g.vectorLineCount;
  g.Unlock();
  ASSERT_EQ(count, 6);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    const VectorLine& e = expected[static_cast<size_t>(k)];
    const VectorSegment& d = drawn[static_cast<size_t>(k)];
    EXPECT_EQ(d.x1, e.x0);
    EXPECT_EQ(d.y1, e.y0);
    EXPECT_EQ(d.x2, e.x1);
    EXPECT_EQ(d.y2, e.y1);
    EXPECT_NE(std::hypot(d.x2 - d.x1, d.y2 - d.y1), 0.0) << "every phasor has a length";
  }
  // The served phase voltage is two thirds of its range within its
  // one-percent ripple (its fundamental a tenth of a percent less): the first
  // voltage points up with that share of the circle.
  const double full = in.crestFactor * in.voltageRange;
  const double served = in.voltageRange * 2 / 3;
  EXPECT_NEAR(drawn[0].y2, served / full * in.radius, 0.02 * served / full * in.radius + 1);
  EXPECT_EQ(drawn[0].x2, 0);
  g.Lock();
  const QString header = g.cornerText[0];
  g.Unlock();
  EXPECT_TRUE(header.startsWith(QStringLiteral("Wiring Σ A\t=\t3P4W\n"))) << header.toStdString();
}

}  // namespace
