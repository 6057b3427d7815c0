// The vector view over a scripted model and a controller fed with
// snapshots: which trace goes to which graph window, the no-data and
// missing-unit forms, the reload, the update thread and the analyze side.
#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <map>
#include <mutex>

#include "GraphViewsFixture.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/SettingRecords.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureVector.h"

namespace vector_view_test {

namespace {

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);
const QString kDashes = QStringLiteral("---------");

// Range words of element e: voltage at 100 + 3e, current at 130 + 3e (the
// range value is the third word of each).
constexpr int kVoltageWords = 100;
constexpr int kCurrentWords = 130;
constexpr int kPll1 = 170;
constexpr int kPll2 = 171;

// A four-element model that draws elements itself, with two harmonic
// groups; its display values come from a table.
class VectorModel : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  int elements = 4;
  // First element and wiring code of ΣA, ΣB ...; further units do not exist.
  std::vector<std::pair<int, int>> units = {{0, kWiringP3W4}};
  std::map<std::pair<int, int>, double> table;  // (quantity, element) -> value
  bool dashes = false;                          // every value answers "no data"
  int group2Element = -1;                       // the element assigned to harmonic group 2

  struct Call {
    int quantity, element, unit, first, side, record;
  };
  std::vector<Call> Calls() const {
    std::lock_guard lock(callLock_);
    return calls_;
  }

  int GetElementNum(bool) const override { return elements; }
  bool IsVectorDrawExtend() const override { return true; }
  bool IsVectorExtend() const override { return true; }
  bool IsPhaseDiffEnable() const override { return true; }
  bool IsCapability324() const override { return true; }
  float GetCrestFactorMax() const override { return 3.0f; }
  int GetDataOffset(int type, int element, int) const override {
    return (type == 0 ? kVoltageWords : kCurrentWords) + 3 * element;
  }
  int GetElementRangeNext(std::uint16_t* index, int* wiring) override {
    const size_t unit = *index;
    *index = static_cast<std::uint16_t>(*index + elements);
    if (unit < units.size()) {
      *wiring = units[unit].second;
      return units[unit].first;
    }
    *wiring = 0;
    return elements;
  }
  double GetDisplayValue(int q, int e, int u, int first, QString* text, int side, int record) override {
    {
      std::lock_guard lock(callLock_);
      calls_.push_back({q, e, u, first, side, record});
    }
    const auto it = table.find({q, e});
    if (dashes || it == table.end()) {
      if (text) *text = kDashes;
      return std::nan("");
    }
    if (text) *text = QString::number(it->second);
    return it->second;
  }
  QString GetValueText(float value, int row, ScaledRangeArgs, int flags) override {
    return QStringLiteral("%1#%2#%3").arg(static_cast<double>(value)).arg(row).arg(flags, 0, 16);
  }
  int GetHarmGroupParam(HarmGroupParam* r, int, int, int) override {
    for (int k = 0; k < elements; ++k) r->ElementGroup[static_cast<size_t>(k)].current = k == group2Element ? 1 : 0;
    for (int g = 0; g < 2; ++g) {
      ParamItem& pll = r->Group[static_cast<size_t>(g)].PllSource;
      pll.AddText(QStringLiteral("U1"));
      pll.AddText(QStringLiteral("I3"));
      pll.current = g;
    }
    return 0;
  }
  int GetHarmFunctionIndex(const QString& name) const override {
    return name == QStringLiteral("FreqPLL2") ? 200 : 199;
  }

 private:
  mutable std::mutex callLock_;
  std::vector<Call> calls_;
};

class VectorView : public ::testing::Test {
 protected:
  void SetUp() override {
    MeasureFrame::Get().Reset();
    reg.Add(0, &model, modelkind::QX7300);
    // The element ranges come from the newest snapshot's range words.
    reg.cfg.AppHooks.NewestSnapshot = [](int index, std::vector<float>& values, bool& hasRange) {
      CMeasure* m = MeasureFrame::Get().Measure(index);
      hasRange = m && m->NumericArrived();
      return m && m->NewestValues(values);
    };
    // An element's fundamentals: U 150 V at a 100 V range, I 7.5 A at a
    // 5 A range, the current 90 degrees behind.
    for (int e = 0; e < 4; ++e) {
      model.table[{kVectorU, e}] = 150.0;
      model.table[{kVectorI, e}] = 7.5;
      model.table[{kVectorElemUI, e}] = 90.0;
    }
    for (int q = kVectorUiUj; q <= kVectorUkIk; ++q) model.table[{q, 0}] = 10.0 * q;
    Setting() = VectorViewSetting{};
    Setting().Trace[0] = 1;
    Setting().UMag[0] = Setting().UMag[1] = 1.0f;
    Setting().IMag[0] = Setting().IMag[1] = 1.0f;
    Setting().Numeric = 1;
    host.Create(0, fw::RECT{0, 0, 700, 560}, nullptr, 0, QStringLiteral("host"));
    host.ShowWindow(fw::SW_SHOW);
  }
  void TearDown() override {
    if (view) view->DestroyWindow();  // a view deletes itself
    host.DestroyWindow();
    CMeasureViewBase::SetPaintHook(nullptr);
    CAssistantAnalyzeVector::SetSliderPositionSource(nullptr);
    MeasureFrame::Get().Reset();
  }

  VectorViewSetting& Setting(bool analyze = false) {
    return analyze ? reg.cfg.AnalyzeViews.Vector[0] : reg.cfg.MeasureViews.Vector[0];
  }
  template <class V = CAssistantMeasureVector>
  V& Open() {
    auto* v = new V;
    view = v;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 700, 560);
    static_cast<fw::View*>(view)->OnInitialUpdate();
    return *v;
  }
  // A snapshot with range words (100 V, 5 A for every element), the PLL
  // frequencies and the prime number.
  void Feed(int primeNo, bool withValues = true) {
    CMeasureData d;
    d.primeNo = primeNo;
    if (withValues) {
      d.values.assign(180, 0.0f);
      for (int e = 0; e < 4; ++e) {
        d.values[static_cast<size_t>(kVoltageWords + 3 * e + 2)] = 100.0f;
        d.values[static_cast<size_t>(kCurrentWords + 3 * e + 2)] = 5.0f;
      }
      d.values[kPll1] = 50.0f;
      d.values[kPll2] = 60.0f;
    }
    CMeasure& m = *MeasureFrame::Get().Measure(0);
    m.AddNumericData(d);
    m.ConvertMeasureData(kNumeric, false);
  }
  void LayOutPll(long long group1, long long group2) {
    DataLayout layout;
    layout.HarmonicExtraPos[0] = static_cast<std::int32_t>(group1);
    layout.HarmonicExtraPos[1] = static_cast<std::int32_t>(group2);
    MeasureFrame::Get().Measure(0)->SetDataLayout(&layout, PrimeRequest{0x400, 180});
  }
  static std::vector<VectorSegment> Lines(CGraphWindow& g) {
    g.Lock();
    std::vector<VectorSegment> out(g.vectorLines.begin(), g.vectorLines.begin() + g.vectorLineCount);
    g.Unlock();
    return out;
  }
  static std::vector<int> TraceKeys(CGraphWindow& g) {
    g.Lock();
    std::vector<int> keys;
    for (const auto& [k, t] : g.traces) keys.push_back(k);
    g.Unlock();
    return keys;
  }
  static QString Corner(CGraphWindow& g, int i) {
    g.Lock();
    const QString t = g.cornerText[static_cast<size_t>(i)];
    g.Unlock();
    return t;
  }
  static QString Centre(CGraphWindow& g) {
    g.Lock();
    const QString t = g.centreText;
    g.Unlock();
    return t;
  }

  FakeApp app;
  graphtest::Registry reg;
  VectorModel model{QStringLiteral("vec")};
  fw::Wnd host;
  CMeasureViewBase* view = nullptr;
};

// Which trace goes to which window, with that trace's own object and
// magnifications; hidden windows beyond the shown traces.
TEST_F(VectorView, ShownTracesFillTheWindowsInOrder) {
  struct Case {
    const char* name;
    int trace1, trace2;
    int visibleWindows;
    std::vector<int> keys0;  // traces drawn in window 0
  };
  const Case cases[] = {
      {"trace 2 only: window 0 shows it", 0, 1, 1, {1}},
      {"both off: one empty window", 0, 0, 1, {}},
      {"both on", 1, 1, 2, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Setting().Trace[0] = c.trace1;
    Setting().Trace[1] = c.trace2;
    Setting().Object[0] = 0;
    Setting().Object[1] = 1;   // element 2 ...
    Setting().UMag[1] = 2.0f;  // ... at twice the voltage
    Feed(7);
    auto& v = Open();
    ASSERT_NE(v.Graph(0), nullptr);
    ASSERT_NE(v.Graph(1), nullptr);
    CGraphWindow& g0 = *v.Graph(0);
    EXPECT_EQ(g0.IsWindowVisible(), true);
    EXPECT_EQ(v.Graph(1)->IsWindowVisible(), c.visibleWindows == 2);
    EXPECT_EQ(TraceKeys(g0), c.keys0);
    const int r = g0.GetVectorRadius();
    ASSERT_GT(r, 20);
    if (c.keys0 == std::vector<int>{1}) {
      // 150 V on a 3 x 100 V / 2 circle: the whole radius; 7.5 A on 3 x 5 A at 90 degrees.
      const auto lines = Lines(g0);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[0].y2, r);
      EXPECT_EQ(lines[1].x2, static_cast<int>(std::sin(90 * 0.017453292522222223) * (r / 2.0)));
      EXPECT_TRUE(Corner(g0, 0).startsWith(QStringLiteral("Element 2\n")));
      EXPECT_EQ(Centre(g0), QStringLiteral("150.0 V\n15.00 A\n"));
    }
    if (c.keys0 == std::vector<int>{0}) {
      EXPECT_EQ(Lines(g0)[0].y2, r / 2);
      EXPECT_EQ(TraceKeys(*v.Graph(1)), std::vector<int>{1});
    }
    if (c.keys0.empty()) {
      EXPECT_TRUE(Lines(g0).empty());
    }
    view->DestroyWindow();
    view = nullptr;
    MeasureFrame::Get().Reset();
  }
}

// A unit the wiring does not have, and objects no instrument can have (a
// settings file): the missing-unit form, nothing asked of the model.
TEST_F(VectorView, MissingUnitsCollapseAndShowStars) {
  for (int object : {5 /* ΣB */, 99, -3}) {
    SCOPED_TRACE(object);
    Setting().Object[0] = object;
    Feed(3);
    auto& v = Open();
    CGraphWindow& g = *v.Graph(0);
    EXPECT_EQ(Centre(g), QStringLiteral("****.****V\n****.****A\n"));
    const auto lines = Lines(g);
    ASSERT_EQ(lines.size(), 2u);
    for (const VectorSegment& s : lines) EXPECT_TRUE(s.x1 == 0 && s.y1 == 0 && s.x2 == 0 && s.y2 == 0);
    EXPECT_TRUE(Corner(g, 0).contains(QStringLiteral("\t=\t---------\n")));
    EXPECT_TRUE(Corner(g, 1).isEmpty()) << "no element blocks";
    EXPECT_TRUE(model.Calls().empty());
    view->DestroyWindow();
    view = nullptr;
    MeasureFrame::Get().Reset();
  }
}

// ΣA wired "P3W4": six segments, the header with the phase pairs of a model
// that gives U(j)-I(j), three element blocks; a range of 0 collapses the
// lengths it governs instead of dividing by it.
TEST_F(VectorView, WiringUnitAndZeroRange) {
  Setting().Object[0] = 4;  // ΣA
  Feed(11);
  auto& v = Open();
  CGraphWindow& g = *v.Graph(0);
  ASSERT_EQ(Lines(g).size(), 6u);
  EXPECT_EQ(Lines(g)[0].y2, g.GetVectorRadius() / 2);
  const QString header = Corner(g, 0);
  EXPECT_TRUE(header.startsWith(QStringLiteral("Wiring Σ A\t=\t3P4W\n"))) << header.toStdString();
  EXPECT_TRUE(header.contains(QStringLiteral("φU2-I2\t=\t100\t°\n"))) << header.toStdString();
  EXPECT_TRUE(header.contains(QStringLiteral("φU3-I3\t=\t110\t°\n")));
  EXPECT_TRUE(Corner(g, 3).startsWith(QStringLiteral(" U3(1)\t150\tV\n")));
  for (const auto& c : model.Calls()) {
    EXPECT_EQ(c.unit, 0);
    EXPECT_EQ(c.first, 0);
    EXPECT_EQ(c.side, 0);
    EXPECT_EQ(c.record, -1) << "the newest record";
  }

  // A snapshot whose range words are 0.
  CMeasureData d;
  d.values.assign(180, 0.0f);
  d.primeNo = 12;
  MeasureFrame::Get().Measure(0)->AddNumericData(d);
  MeasureFrame::Get().Measure(0)->ConvertMeasureData(kNumeric, false);
  view->SendMessage(fw::WM_VIEW_UPDATE);
  for (const VectorSegment& s : Lines(g)) EXPECT_TRUE(s.x2 == 0 && s.y2 == 0);
}

// The header's PLL lines: the group the element is assigned to, its
// frequency from the controller's layout; a position outside the snapshot
// is no frequency.
TEST_F(VectorView, PllFrequencyOfTheElementsGroup) {
  struct Case {
    const char* name;
    long long pos1, pos2;
    int group2Element;
    QString lines;
  };
  const Case cases[] = {
      {"group 1", kPll1, kPll2, -1, "PLL Src\t=\tU1\nfPLL1\t=\t50#199#820040\tHz\n"},
      {"group 2", kPll1, kPll2, 2, "PLL Src\t=\tI3\nfPLL2\t=\t60#200#820040\tHz\n"},
      {"outside the snapshot", 5000, 5000, 2, "PLL Src\t=\tI3\nfPLL2\t=\t---------\tHz\n"},
      {"not laid out", 0, 0, -1, "PLL Src\t=\tU1\nfPLL1\t=\t---------\tHz\n"},
  };
  Setting().Object[0] = 2;  // element 3
  auto& v = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.group2Element = c.group2Element;
    LayOutPll(c.pos1, c.pos2);
    Feed(1);
    view->SendMessage(fw::WM_VIEW_UPDATE);
    EXPECT_TRUE(Corner(*v.Graph(0), 0).contains(c.lines)) << Corner(*v.Graph(0), 0).toStdString();
  }
}

// Without values: dashes everywhere, zero segments; without records or
// with the range data not ready: what the windows show follows the rule.
TEST_F(VectorView, NoDataStates) {
  auto& v = Open();
  CGraphWindow& g = *v.Graph(0);
  EXPECT_TRUE(TraceKeys(g).empty()) << "no records yet: nothing drawn";

  Feed(1, false);
  view->SendMessage(fw::WM_VIEW_UPDATE);
  EXPECT_EQ(TraceKeys(g), std::vector<int>{0});
  EXPECT_TRUE(Corner(g, 0).contains(QStringLiteral("PLL Src\t=\t---------\n")));
  EXPECT_TRUE(Corner(g, 1).contains(QStringLiteral(" U1(1)\t---------\n")));
  for (const VectorSegment& s : Lines(g)) EXPECT_TRUE(s.x2 == 0 && s.y2 == 0);

  Feed(2);
  view->SendMessage(fw::WM_VIEW_UPDATE);
  ASSERT_NE(Lines(g)[0].y2, 0);
  MeasureFrame::Get().Measure(0)->SetNumericArrived(false);
  view->SendMessage(fw::WM_VIEW_UPDATE);
  EXPECT_TRUE(TraceKeys(g).empty()) << "range data not ready: the window is cleared of traces";
}

// Instruments without vector quantities never draw; a missing model is
// logged and draws nothing.
TEST_F(VectorView, InstrumentsWithoutVectorsDrawNothing) {
  reg.Add(0, &model, modelkind::QX410);
  Feed(1);
  auto& v = Open();
  ASSERT_NE(v.Graph(0), nullptr);
  view->SendMessage(fw::WM_VIEW_UPDATE);
  EXPECT_TRUE(TraceKeys(*v.Graph(0)).empty());
  EXPECT_TRUE(Centre(*v.Graph(0)).isEmpty());
  EXPECT_TRUE(model.Calls().empty());
}

// A plain reload empties window 0 before it redraws; window 1 keeps its
// texts until its next update; a batch reload does nothing.
TEST_F(VectorView, ReloadResetsTheFirstWindowOnly) {
  Setting().Trace[1] = 1;
  Setting().Object[1] = 1;
  Feed(1);
  auto& v = Open();
  CGraphWindow& g0 = *v.Graph(0);
  CGraphWindow& g1 = *v.Graph(1);
  ASSERT_FALSE(Corner(g0, 0).isEmpty());
  MeasureFrame::Get().Measure(0)->ClearMeasureData(0);  // no records: the redraw changes nothing

  EXPECT_EQ(view->SendMessage(fw::WM_RELOAD_SETTINGS, 0, 1), 1);
  EXPECT_FALSE(Corner(g0, 0).isEmpty());

  EXPECT_EQ(view->SendMessage(fw::WM_RELOAD_SETTINGS, 0, 0), 1);
  EXPECT_TRUE(Corner(g0, 0).isEmpty());
  EXPECT_TRUE(Centre(g0).isEmpty());
  EXPECT_TRUE(TraceKeys(g0).empty());
  EXPECT_FALSE(Corner(g1, 0).isEmpty());
  EXPECT_EQ(TraceKeys(g1), std::vector<int>{1});
}

// A setup change takes the record's Changed and clears it; the view has no
// layout block and copies no settings: those go to the framework.
TEST_F(VectorView, SetupChangeAndMessagesItLeavesToTheFramework) {
  auto& v = Open();
  Setting().Changed = 1;
  Setting().Trace[1] = 1;
  EXPECT_EQ(view->SendMessage(fw::WM_VIEW_SETUP_CHANGED), 1);
  EXPECT_EQ(v.setupChanged, 1);
  EXPECT_EQ(Setting().Changed, 0);
  EXPECT_TRUE(v.Graph(1)->IsWindowVisible());

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    fw::Archive ar(buffer, fw::Archive::Store);
    view->SendMessage(fw::WM_VIEW_STORE_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar));
  }
  EXPECT_TRUE(buffer.data().isEmpty()) << "nothing written";
  EXPECT_EQ(view->SendMessage(fw::WM_PRIVATE_6058), 1);
}

// The live view's thread: woken, it draws the newest snapshot and the paint
// reports its number; the bit is set while it runs and cleared at the end.
TEST_F(VectorView, UpdateThreadDrawsAndReportsThePaint) {
  std::mutex lock;
  std::vector<std::int64_t> painted;
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase*) {
    std::lock_guard l(lock);
    if (slot == CAssistantMeasureVector::kSlot) painted.push_back(number);
  });
  auto& v = Open();
  EXPECT_TRUE(v.HasUpdateThreads());
  auto& flags = MeasureFrame::Get().ThreadRunFlags();
  ASSERT_TRUE(uitest::pumpUntil([&] { return (flags.load() & 0x80) != 0; }));

  model.table[{kVectorU, 0}] = 75.0;  // a quarter of the radius
  Feed(41);
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(CAssistantMeasureVector::kSlot));
  CGraphWindow& g = *v.Graph(0);
  ASSERT_TRUE(uitest::pumpUntil([&] {
    std::lock_guard l(lock);
    return !painted.empty() && painted.back() == 41;
  }));
  EXPECT_EQ(Lines(g)[0].y2, g.GetVectorRadius() / 4);

  view->DestroyWindow();
  view = nullptr;
  EXPECT_EQ(flags.load() & 0x80, 0u);
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(CAssistantMeasureVector::kSlot));
}

// The analyze side: no thread, no bit, the no-data state whatever the live
// store holds; its display values are asked for the slider's record.
TEST_F(VectorView, AnalyzeVariant) {
  Setting(true) = Setting();
  Feed(5);
  auto& v = Open<CAssistantAnalyzeVector>();
  EXPECT_FALSE(v.HasUpdateThreads());
  EXPECT_EQ(MeasureFrame::Get().ThreadRunFlags().load() & 0x80, 0u);
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(CAssistantMeasureVector::kSlot));
  view->SendMessage(fw::WM_VIEW_REFRESH);
  EXPECT_TRUE(TraceKeys(*v.Graph(0)).empty());
  EXPECT_TRUE(Centre(*v.Graph(0)).isEmpty());

  for (int position : {-4, 9}) {
    CAssistantAnalyzeVector::SetSliderPositionSource([position] { return position; });
    QString text;
    v.GetDisplayValue(kVectorU, 1, 0, 0, &text, model);
    const auto call = model.Calls().back();
    EXPECT_EQ(call.side, 1);
    EXPECT_EQ(call.record, std::max(position, 0));
  }
}

}  // namespace

}  // namespace vector_view_test
