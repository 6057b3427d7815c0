// The harmonic bar view: which graph window shows which trace, the bar
// values and scales taken from a snapshot, the bounds on what records and
// snapshots hold, the layout block, the analyze variant and the update
// thread's hand-over.
#include <gtest/gtest.h>

#include <QBuffer>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "GraphViewsFixture.h"
#include "base/AppState.h"
#include "core/ViewSettingDefaults.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "instrument/QuantityRow.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/FakeApp.h"
#include "views/BarViewCompute.h"
#include "views/CAssistantMeasureBar.h"

namespace bar_view_test {

namespace {

// This is both the length of an item's block and one more than the last order index. Index 0 holds
// Total, 1 holds DC and index k from 2 on holds order k - 1, so index 5 is order 4.
constexpr int kOrders = 6;      // Total, DC, orders 1 to 4
// 4 elements times 3 words times 2 quantities. Item i therefore starts at word 24 + 6 * i.
constexpr int kListStart = 24;  // four voltage and four current range groups first
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Built from its exact bits. It is a finite float, so a test for NaN or infinity alone lets it
// through; the impedance test expects it to be left out all the same.
const float kNoData = std::bit_cast<float>(0x7E951BEEu);

// Four elements; range words of element e at 3e (voltage) and 12 + 3e
// (current); the harmonic list from word 24, six words per item.
class BarModel : public FakeEquipment {
 public:
  BarModel() : FakeEquipment(QStringLiteral("bar")) {
    Value(QStringLiteral("GetElementNum"), 4);
    RangeGroup g;
    g.VoltageRange = 1;
    g.CurrentRange = 2;
    Answer(g);
    SetVoltageRanges({RangeEntry{0, 0, "15V", "", "", 15.0f}, RangeEntry{1, 1, "30V", "", "", 30.0f}}, {0, 1});
    // The current codes skip 1, so code 2 sits at position 1 of the entries. The 5 A that the
    // settings test expects for CurrentRange 2 can only come from a lookup by code, not by
    // position.
    SetCurrentRanges({RangeEntry{0, 0, "1A", "", "", 1.0f}, RangeEntry{2, 2, "5A", "", "", 5.0f}}, {0, 2});
  }
  // A row's position is the function number the records use: 0 is U, 1 is I, 4 is Z. The limits
  // become the graph's scale, except for Z, which is scaled from its values. A number past these
  // five rows gets 100 and -100.
  void GetQuantityList(std::vector<QuantityRow>& out) const override {
    const struct {
      const char* name;
      double lower, upper;
    } rows[] = {{"U", 0.1, 1000}, {"I", 0.0001, 1}, {"P", 0.1, 1000}, {"PF", -1, 1}, {"Z", -1000, 100}};
    for (const auto& r : rows) {
      QuantityRow q;
      q.name = QString::fromLatin1(r.name);
      q.lower = r.lower;
      q.upper = r.upper;
      out.push_back(q);
    }
  }
  // Gives the first word of a group, and the range value itself lies two words further on, where
  // Snapshot writes it. The last argument makes no difference here.
  int GetDataOffset(int type, int element, int) const override {
    switch (type) {
      case 0: return 3 * element;
      case 1: return 12 + 3 * element;
      case 6: return kListStart;
      default: return 0;
    }
  }
  int GetFunctionIndex224() const override { return kOrders; }
  int GetBarOrderMax() const override { return kOrders - 2; }
  int GetFunctionIndexByName(const QString&) const override { return 77; }
  // 13 reads as an error reading.
  QString GetValueFormat(float v, int, int) const override {
    return v == 13.0f ? QStringLiteral("Error    ") : QString();
  }
  void GetElementSigmaNameList(QStringList& out, bool) const override {
    out << "1"
        << "2"
        << "3"
        << "4";
  }
  void GetOrderNameList(QStringList& out, bool) const override {
    out << "Total"
        << "DC";
    for (int k = 1; k <= kOrders - 2; ++k) out << QString::number(k);
  }
  int GetMaxHarmonicOrder() const override { return kOrders - 2; }
};

// A snapshot: ranges of element e: voltage 100 + e, sensor 0, current 2 + e;
// harmonic item i: orders 10 * (i + 1) + k.
CMeasureData Snapshot(int items, int primeNo = 7) {
  CMeasureData d;
  // The vector ends right after the last item's block. With one item it has 30 words, which is
  // just where a second block would start, and the bounds test relies on that.
  d.values.assign(static_cast<size_t>(kListStart + items * kOrders), 0.0f);
  for (int e = 0; e < 4; ++e) {
    // Stored negative on purpose: the tests expect 100 for element 0, so the view has to take the
    // magnitude of the range word.
    d.values[static_cast<size_t>(3 * e + 2)] = -(100.0f + e);
    d.values[static_cast<size_t>(12 + 3 * e + 2)] = 2.0f + e;
  }
  for (int i = 0; i < items; ++i)
    for (int k = 0; k < kOrders; ++k) d.values[static_cast<size_t>(kListStart + i * kOrders + k)] = 10.0f * (i + 1) + k;
  d.primeNo = primeNo;
  return d;
}

// The bars expected for one block of Snapshot: item 1 gives 20 to 25. These small whole numbers
// are exact as floats, so the tests can compare with plain equality.
std::vector<float> Orders(int item) {
  std::vector<float> v;
  for (int k = 0; k < kOrders; ++k) v.push_back(10.0f * (item + 1) + k);
  return v;
}

// Fixture around one bar view in a host window. The measure frame, the view slots, the redraw
// flags and the paint hook are shared by the whole process, so they are put back to a known state
// here rather than left to the next test.
class BarView : public testing::Test {
 protected:
  void SetUp() override {
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    for (auto& p : AppState::Get().ViewRedrawPending) p = 0;
    reg.Add(0, &model);
    // The hook captures this fixture, so it must be taken out before the fixture goes. It records
    // the snapshot number of each reported bar paint and ignores other slots.
    CMeasureViewBase::SetPaintHook([this](int slot, std::int64_t number, const CMeasureViewBase*) {
      if (slot == CAssistantMeasureBar::kSlot) painted.push_back(number);
    });
    BarViewSetting& s = Setting();
    s = BarViewSetting{};
    for (int i = 0; i < kBarTraces; ++i) {
      s.Color[i] = DefaultTraceColor(i);
      s.VZoom[i] = 1.0f;
    }
    s.Trace[0] = 1;
    // The last index of an item block, so that a graph can show all six values and compare equal
    // to Orders().
    s.EndOrder = kOrders - 1;
    SetLayout({HarmonicItemKey(0, 0)});
  }
  // The view goes before its host. Messages still posted are delivered while the paint hook and
  // the fixture are alive; only then is the hook removed.
  void TearDown() override {
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    uitest::deliverPosted();
    CMeasureViewBase::SetPaintHook(nullptr);
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
  }
  // Returns the live record in the registry, not a copy. A change made after Open() shows once a
  // message makes the view read it again.
  BarViewSetting& Setting(bool analyze = false) {
    return analyze ? reg.cfg.AnalyzeViews.Bar[0] : reg.cfg.MeasureViews.Bar[0];
  }
  // Replaces the whole set. An item's rank in the set's key order selects its block in the
  // snapshot, so adding an item with a lower key shifts the blocks of those behind it.
  void SetLayout(std::set<std::uint32_t> keys, bool analyze = false) {
    (analyze ? reg.cfg.AnalyzeViews : reg.cfg.MeasureViews).NumericList[0].HarmonicItemLayout = std::move(keys);
  }
  // Records, layout and snapshot that the first picture should show must be in place before this
  // call, because OnInitialUpdate runs inside it. The height of 403 does not divide evenly by 2 or
  // 3, which the frame test uses.
  CAssistantMeasureBar& Open(bool analyze = false) {
    host.Create(0, fw::RECT{0, 0, 600, 403}, nullptr, 0, QStringLiteral("bar"));
    view = analyze ? new CAssistantAnalyzeBar : new CAssistantMeasureBar;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 600, 403);
    host.ShowWindow(fw::SW_SHOW);
    view->OnInitialUpdate();
    return *view;
  }
  void Feed(const CMeasureData& d) {
    CMeasure& m = *MeasureFrame::Get().Measure(0);
    m.AddNumericData(d);
    m.ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  }
  // Copies under the window's lock, since the update thread may be at work on the graph, and
  // releases it before the caller compares.
  std::vector<float> BarValues(int g) {
    CGraphWindow& w = view->Graph(g);
    w.Lock();
    std::vector<float> v = w.barValues;
    w.Unlock();
    return v;
  }
  // Upper limit first, then lower. A trace the window lacks yields a default TraceInfo; the
  // count() check keeps at() from throwing while the lock is held.
  std::pair<float, float> Scale(int g, int trace) {
    CGraphWindow& w = view->Graph(g);
    w.Lock();
    const TraceInfo t = w.traces.count(trace) ? w.traces.at(trace) : TraceInfo{};
    w.Unlock();
    return {t.upper.AsFloat(), t.lower.AsFloat()};
  }
  std::vector<int> Keys(int g) {
    std::vector<int> keys;
    CGraphWindow& w = view->Graph(g);
    w.Lock();
    for (const auto& [k, t] : w.traces) keys.push_back(k);
    w.Unlock();
    return keys;
  }

  // Declared first, so it is built before the windows and destroyed after them.
  FakeApp app;
  graphtest::Registry reg;
  BarModel model;
  fw::Wnd host;
  CAssistantMeasureBar* view = nullptr;
  std::vector<std::int64_t> painted;
};

}  // namespace

// Shown traces close up from the top window while keeping their own trace number as key: with
// traces 0 and 2 on, the second window holds trace 2. With none on, one window without traces
// remains.
TEST_F(BarView, ShownTracesShareTheFrameInOrder) {
  struct Case {
    std::array<int, 3> on;
    int windows;
    std::vector<std::vector<int>> keys;  // per shown window
  } cases[] = {
      {{0, 0, 0}, 1, {{}}},
      {{1, 0, 1}, 2, {{0}, {2}}},
      {{1, 1, 1}, 3, {{0}, {1}, {2}}},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.on[0] << c.on[1] << c.on[2]);
    for (int i = 0; i < 3; ++i) Setting().Trace[i] = c.on[i];
    SetLayout({HarmonicItemKey(0, 0)});
    view->SendMessage(fw::WM_VIEW_SETUP_CHANGED);
    EXPECT_EQ(view->countTraces(), c.windows);
    // Integer division, with three pixels left free below each graph. Three windows give 403 / 3 =
    // 134: tops at 0, 134 and 268, each 131 high.
    const int h = 403 / c.windows;
    for (int g = 0; g < 3; ++g) {
      EXPECT_EQ(view->Graph(g).IsWindowVisible(), g < c.windows) << g;
      if (g >= c.windows) continue;
      fw::RECT r{};
      view->Graph(g).GetWindowRect(&r);
      view->ScreenToClient(&r);
      EXPECT_EQ(r.top, g * h);
      EXPECT_EQ(r.bottom - r.top, h - 3);
      EXPECT_EQ(Keys(g), c.keys[static_cast<size_t>(g)]);
    }
  }
}

TEST_F(BarView, BarsAreTheOrdersOfTheTracesItem) {
  // Trace 1 shows U of element 2 (the second item in key order), trace 2
  // I of element 1 (the first).
  Setting().Trace[1] = 1;
  Setting().Function[0] = 0, Setting().Element[0] = 1;
  Setting().Function[1] = 1, Setting().Element[1] = 0;
  SetLayout({HarmonicItemKey(0, 1), HarmonicItemKey(1, 0)});
  Feed(Snapshot(2, 41));
  Open();
  // The key of function 0, element 1 sorts before that of function 1, element 0, so the function
  // outweighs the element. The first graph thus reads block 0 at word 24 (10 to 15) and the second
  // reads block 1 at word 30 (20 to 25).
  EXPECT_EQ(BarValues(0), Orders(0));
  EXPECT_EQ(BarValues(1), Orders(1));
  // The function's own scale; every graph that shows data reports its paint.
  EXPECT_EQ(Scale(0, 0), std::make_pair(1000.0f, 0.1f));
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), 41);
  // The record keeps the range words of the last trace's element.
  EXPECT_EQ(Setting().VoltageRangeValue, 100.0f);
  EXPECT_EQ(Setting().CurrentRangeValue, 2.0f);
}

TEST_F(BarView, WithoutDataOrItemTheGraphIsEmptyOnTheDefaultScale) {
  struct Case {
    const char* name;
    std::set<std::uint32_t> layout;
    bool data;
  } cases[] = {
      {"item not laid out", {HarmonicItemKey(3, 0)}, true},
      {"no snapshot", {HarmonicItemKey(0, 0)}, false},
  };
  Setting().Function[0] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the snapshot of the case before; otherwise the second case would still have data to
    // show.
    MeasureFrame::Get().Reset();
    if (c.data) Feed(Snapshot(1));
    SetLayout(c.layout);
    painted.clear();
    // Only the first round opens the view. The update message below then makes the open view give
    // up what it showed earlier.
    if (!view) Open();
    view->SendMessage(fw::WM_VIEW_UPDATE);
    EXPECT_TRUE(BarValues(0).empty());
    EXPECT_EQ(Keys(0), std::vector<int>{0});
    EXPECT_EQ(Scale(0, 0), std::make_pair(1000.0f, 0.1f));
    EXPECT_TRUE(painted.empty());
  }
}

// The decade lies strictly above the magnitude, so 1000 gives 10000 and not 1000, while 0.05 gives
// 0.1. NaN, infinity, the no-data value and error readings do not count, and if nothing else is
// left there is no decade.
TEST_F(BarView, ImpedanceScaleIsTheDecadeAboveTheLargestMagnitude) {
  const auto error = [](float v, int) { return v == 13.0f; };
  struct Case {
    std::vector<float> values;
    std::optional<double> decade;
  } cases[] = {
      {{0.003f, -0.001f}, 0.01},
      {{1000.0f}, 10000.0},
      {{-0.5f, 0.2f}, 1.0},
      {{kNaN, INFINITY, kNoData, 13.0f, 0.05f}, 0.1},
      {{kNaN, kNoData, 13.0f}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto d = barview::ImpedanceDecade(c.values, 0, static_cast<int>(c.values.size()) - 1, error);
    ASSERT_EQ(d.has_value(), c.decade.has_value());
    if (d) {
      EXPECT_DOUBLE_EQ(*d, *c.decade);
    }
  }
  // Through the view: a Z trace whose largest order value is 0.003.
  Setting().Function[0] = 4;
  CMeasureData s = Snapshot(1);
  // The largest magnitude sits on a negative value, so a search for the plain maximum would find
  // 0.001 instead of 0.003 and end on another decade.
  for (int k = 0; k < kOrders; ++k) s.values[static_cast<size_t>(kListStart + k)] = k == 3 ? -0.003f : 0.001f;
  SetLayout({HarmonicItemKey(4, 0)});
  Feed(s);
  Open();
  // Symmetric about zero and independent of the Z row's own limits of -1000 and 100.
  EXPECT_EQ(Scale(0, 0), std::make_pair(0.01f, -0.01f));
}

// Each bad index has its own fallback: a function past the list loses only its scale, an element
// outside the instrument only its range value, which becomes 1. A block past the end of the
// snapshot loses its values but keeps the function's scale.
TEST_F(BarView, IndexesFromTheRecordAndTheSnapshotAreBounded) {
  struct Case {
    const char* name;
    int function, element;
    std::set<std::uint32_t> before;  // laid-out items ahead of the trace's
    bool values;
    double upper, lower;
    float voltage;
  } cases[] = {
      {"in range", 0, 0, {}, true, 1000, 0.1, 100.0f},
      {"function past the list", 99, 0, {}, true, 100, -100, 100.0f},
      {"element past the instrument", 0, 50, {}, true, 1000, 0.1, 1.0f},
      {"negative element", 0, -3, {}, true, 1000, 0.1, 1.0f},
      {"item block past the snapshot", 1, 0, {HarmonicItemKey(0, 0)}, false, 1, 0.0001, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarViewSetting s;
    s.Trace[0] = 1;
    s.Function[0] = c.function;
    s.Element[0] = c.element;
    std::set<std::uint32_t> layout = c.before;
    // In the last case the key of function 0 comes first, so the trace's item ranks second and
    // would start at word 30, the size of the one-item snapshot.
    layout.insert(HarmonicItemKey(c.function, c.element));
    // The snapshot holds one item block.
    const barview::BarPlan plan = barview::PlanBarTraces(model, s, layout, true, Snapshot(1), 1);
    EXPECT_EQ(plan.used, 1);
    EXPECT_EQ(plan.graphs[0].hasValues, c.values);
    EXPECT_EQ(plan.graphs[0].values.empty(), !c.values);
    EXPECT_DOUBLE_EQ(plan.graphs[0].upper, c.upper);
    EXPECT_DOUBLE_EQ(plan.graphs[0].lower, c.lower);
    EXPECT_EQ(plan.ranges[0].voltage, c.voltage);
  }
}

// With an empty snapshot the model's range codes decide: voltage code 1 is 30 V and current code 2
// is 5 A.
TEST_F(BarView, RangeValuesComeFromTheSettingsWithoutData) {
  const barview::TraceRanges r = barview::TraceRangeValues(model, 1, CMeasureData{}, 0, true);
  EXPECT_EQ(r.voltage, 30.0f);
  EXPECT_EQ(r.current, 5.0f);
}

TEST_F(BarView, ReloadWithABatchFlagDoesNothing) {
  Feed(Snapshot(1, 5));
  Open();
  Setting().Trace[1] = 1;
  painted.clear();
  // A nonzero last parameter makes the view skip the reload, so the newly enabled trace stays
  // hidden until the same message arrives with 0.
  view->SendMessage(fw::WM_RELOAD_SETTINGS, 0, 1);
  EXPECT_TRUE(painted.empty());
  EXPECT_FALSE(view->Graph(1).IsWindowVisible());
  view->SendMessage(fw::WM_RELOAD_SETTINGS, 0, 0);
  EXPECT_EQ(painted, std::vector<std::int64_t>{5});
  EXPECT_TRUE(view->Graph(1).IsWindowVisible());
}

TEST_F(BarView, HarmonicItemsAreTheShownTracesAndTheOrderLines) {
  BarViewSetting bar;
  bar.Trace[0] = 1, bar.Function[0] = 2, bar.Element[0] = 1;
  bar.Trace[1] = 0, bar.Function[1] = 5, bar.Element[1] = 0;
  bar.Trace[2] = 1, bar.Function[2] = 2, bar.Element[2] = 1;  // the same item once
  NumericListViewSetting list;
  list.HarmonicItemSet = {HarmonicItemKey(9, 9)};
  list.OrderTrace[0] = 1, list.OrderFunction[0] = 0, list.OrderElement[0] = 3;
  list.OrderTrace[1] = 0, list.OrderFunction[1] = 7, list.OrderElement[1] = 7;
  // The set is rebuilt, not added to: the old key (9, 9) disappears, and neither the hidden trace
  // nor the hidden order line contributes.
  barview::RebuildHarmonicItems(bar, list);
  EXPECT_EQ(list.HarmonicItemSet, (std::set<std::uint32_t>{HarmonicItemKey(0, 3), HarmonicItemKey(2, 1)}));
}

TEST_F(BarView, LayoutBlockRoundTripAndATruncatedBlockKeepsWhatWasRead) {
  Open();
  BarViewSetting& s = Setting();
  s.StartOrder = 2, s.EndOrder = 5;
  for (int i = 0; i < 3; ++i)
    s.Trace[i] = i != 1, s.VZoom[i] = 10.0f * i, s.YScaleType[i] = i % 2, s.Color[i] = 0x10 + i;
  // A copy is needed because s refers to the live record, which load() wipes.
  const BarViewSetting saved = s;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner scope ends the archive before the buffer is closed and its size is checked.
    fw::Archive ar(buffer, fw::Archive::Store);
    view->SendMessage(fw::WM_VIEW_STORE_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar));
  }
  buffer.close();
  EXPECT_EQ(buffer.size(), 4 * (2 + 3 * 4));
  const QByteArray block = buffer.data();

  const auto load = [&](const QByteArray& bytes) {
    // Starts from defaults, so a field that matches the saved one must have come from the block.
    s = BarViewSetting{};
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    fw::Archive ar(in, fw::Archive::Load);
    view->SendMessage(fw::WM_VIEW_LOAD_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar));
  };
  load(block);
  EXPECT_EQ(s.StartOrder, 2);
  EXPECT_EQ(s.EndOrder, 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Trace[i], saved.Trace[i]);
    EXPECT_EQ(s.VZoom[i], saved.VZoom[i]);
    EXPECT_EQ(s.YScaleType[i], saved.YScaleType[i]);
    EXPECT_EQ(s.Color[i], saved.Color[i]);
  }
  // Orders and the first trace only: those are read, the rest stays; the
  // graphs follow what was read.
  load(block.left(4 * 6 + 2));
  EXPECT_EQ(s.StartOrder, 2);
  EXPECT_EQ(s.Color[0], saved.Color[0]);
  // The cut leaves 26 bytes: two orders, the four fields of trace 0 and half a word. Trace[1] was
  // stored as 0 anyway, so the telling checks are Color[1], stored as 0x11, and the count of 1,
  // since trace 2 was stored as shown.
  EXPECT_EQ(s.Trace[1], 0);
  EXPECT_EQ(s.Color[1], 0);
  EXPECT_EQ(view->countTraces(), 1);
}

TEST_F(BarView, AnalyzeViewHasNoThreadAndNoData) {
  Setting(true) = Setting();
  SetLayout({HarmonicItemKey(0, 0)}, true);
  // A snapshot is there, so the empty bars below come from the analyze variant and not from a lack
  // of data.
  Feed(Snapshot(1));
  CAssistantMeasureBar& v = Open(true);
  EXPECT_FALSE(v.HasUpdateThreads());
  EXPECT_EQ(MeasureFrame::Get().ThreadRunFlags().load() & CAssistantMeasureBar::ThreadKind().bit, 0u);
  EXPECT_FALSE(MeasureViewSlots::Get().Find(CAssistantMeasureBar::kSlot).has_value());
  v.SendMessage(fw::WM_VIEW_REFRESH);
  EXPECT_EQ(Keys(0), std::vector<int>{0});
  EXPECT_TRUE(BarValues(0).empty());
  EXPECT_TRUE(painted.empty());
}

TEST_F(BarView, TheThreadRedrawsAndClearsTheBarsPendingFlag) {
  Open();
  // Wait until the thread reports itself running before it is woken.
  ASSERT_TRUE(uitest::pumpUntil(
      [] { return (MeasureFrame::Get().ThreadRunFlags().load() & CAssistantMeasureBar::ThreadKind().bit) != 0; },
      10000));
  Feed(Snapshot(1, 99));
  painted.clear();
  std::atomic<int>& pending = AppState::Get().ViewRedrawPending[CAssistantMeasureBar::kSlot];
  // Set before the wake-up; set afterwards, it could overwrite the thread's clearing and the wait
  // below would never succeed.
  pending = 1;
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(CAssistantMeasureBar::kSlot));
  // Pumping lets window messages run while waiting. Both conditions are needed, as the paint and
  // the clearing of the flag need not come at the same moment.
  ASSERT_TRUE(uitest::pumpUntil([&] { return !painted.empty() && pending.load() == 0; }, 10000));
  EXPECT_EQ(painted.back(), 99);
  EXPECT_EQ(BarValues(0), Orders(0));
}

TEST_F(BarView, AMeasurementStartMarksEveryViewForRedraw) {
  SetMeasureThreadFactory(nullptr);
  for (int kind : {1, 3}) {
    // Cleared for each kind, so the second start cannot pass on marks left by the first.
    for (auto& p : AppState::Get().ViewRedrawPending) p = 0;
    CMeasure& m = *MeasureFrame::Get().Measure(0);
    m.StartMeasure(kind);
    for (const auto& p : AppState::Get().ViewRedrawPending) EXPECT_EQ(p.load(), 1) << kind;
    m.StopMeasure(2);
  }
}

}  // namespace bar_view_test
