// The trend view over scripted instruments and controllers fed with
// snapshots: points and their limit, the automatic scale, measurement
// starts, setup changes, the layout block and the analyze variant.
#include <gtest/gtest.h>

#include <QBuffer>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "GraphViewsFixture.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/TestLog.h"
#include "views/CAssistantMeasureTrend.h"

namespace trend_view_test {

using namespace graphtest;

namespace {

constexpr int kItemPos = 20;   // the numeric items start here in a snapshot
constexpr int kNormItems = 4;  // GetNumNormItemMax: trend item t lies at 20 + 4 + t
// Forty words: the sixteen trend items take 24 to 39, so the highest trace number, 15, reads the
// last word.
constexpr int kWords = kItemPos + kNormItems + 16;
// These must follow the order of the list given to SetFunctions, since a record's Function field
// is a position in that list. Position 1 maps to kPeakCode through model.available, and position 2
// to kUrangeCode.
constexpr int kUrms = 0, kUpk = 1, kUrange = 2, kUppeak = 3;  // trend function positions
constexpr int kPeakCode = 30, kUrangeCode = 40;

// Voltage range words of element i at 3 i + 2, current range words at
// 12 + 3 i + 2 with the current range kind before them.
class TrendModel : public GraphModel {
 public:
  using GraphModel::GraphModel;
  // With kind 2, element 0 gives word 2 for voltage and word 14 for current; kind 1 of the current
  // type gives word 13. Snapshot fills exactly these three words, so the two have to change
  // together.
  int GetDataOffset(int type, int element, int kind) const override {
    return type == 0 ? 3 * element + kind : type == 1 ? 12 + 3 * element + kind : 0;
  }
};

// Keeps the bit pattern instead of converting the number: Float(1) is a word whose integer reading
// is 1, not the value 1.0.
float Float(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// A snapshot with trend item t = values[t] and element 1's ranges.
CMeasureData Snapshot(int primeNo, std::vector<float> trace, float voltageRange = 15.0f) {
  // Builds a full-length snapshot in which trend items not passed in read as 0.0. The trace vector
  // may hold at most sixteen values, because they are written without a bounds check into the 40
  // words.
  CMeasureData d;
  d.values.assign(kWords, 0.0f);
  for (std::size_t t = 0; t < trace.size(); ++t) d.values[kItemPos + kNormItems + t] = trace[t];
  d.values[2] = -voltageRange;  // the sign does not matter
  d.values[14] = 5.0f;
  // The current range kind is an integer word, so 1 is stored as bits.
  d.values[13] = Float(1);
  d.primeNo = primeNo;
  // A value no item or range uses, so a trace that reads 7.0 can only have taken it from here.
  d.warningCount = 7;
  return d;
}

// A test edits the configuration record, opens the view, feeds snapshots into the measurement
// store and then sends the message that makes the view read them. Results are read back from the
// graph windows through Points and Entry. Feeding alone is not treated as an update, which lets
// tests tell adding a point from repainting.
class TrendView : public ::testing::Test {
 protected:
  TrendView() {
    model.SetFunctions({{QStringLiteral("Urms"), {}, QStringLiteral("V"), 0},
                        {QStringLiteral("Upk"), {}, QStringLiteral("V"), 0},
                        {QStringLiteral("Urange"), {}, QStringLiteral("V"), 0},
                        {QStringLiteral("Uppeak"), {}, QStringLiteral("V"), 0}});
    // Codes by function position. Position 1 gets kPeakCode, which the next line also lists as an
    // integer code, so the words of Upk are compared and limited as integers.
    model.available = {10, kPeakCode, kUrangeCode, 50};
    model.integerCodes[0] = kPeakCode;
    model.elementNames = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    model.orderNames = {QStringLiteral("Total"), QStringLiteral("DC"), QStringLiteral("1")};
    model.Value(QStringLiteral("GetNumNormItemMax"), kNormItems);
    model.Value(QStringLiteral("GetFunctionIndex313"), kUrangeCode);
    model.RegistryIndex = 0;
    reg.Add(0, &model);
    // The frame and the slots are shared by the whole process. They are emptied here and again in
    // the destructor, so that no snapshots or registered views pass from one test to the next.
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    DataLayout layout;
    layout.NumericItemPos = kItemPos;
    Measure().SetDataLayout(&layout, PrimeRequest{0x400, kWords});
    // Trace 0: Urms of element 1 in window 0.
    Record() = TrendViewSetting();
    Trace(0, kUrms);
    host.Create(0, fw::RECT{0, 0, 600, 400}, nullptr, 0, QStringLiteral("host"));
    host.ShowWindow(fw::SW_SHOW);
  }
  // The paint hook goes first: a test's hook may capture its local variables by reference, and
  // these are gone once the test body has returned. The view is a child of the host, so its window
  // is destroyed before the host's.
  ~TrendView() override {
    CMeasureViewBase::SetPaintHook(nullptr);
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
  }
  static CMeasure& Measure() { return *MeasureFrame::Get().Measure(0); }
  // Returns the live record in the registry's configuration, not a copy. Edits made before Open
  // shape the view from the start; later ones need a message before the view is expected to show
  // them.
  TrendViewSetting& Record(bool analyze = false) {
    return analyze ? reg.cfg.AnalyzeViews.Trend : reg.cfg.MeasureViews.Trend;
  }
  // Element, Order and QXID are left as they are, which after the constructor's reset means their
  // defaults. The trace number indexes arrays of sixteen.
  void Trace(int t, int function, int window = 0, bool analyze = false) {
    TrendViewSetting& r = Record(analyze);
    r.Trace[t] = 1;
    r.Function[t] = function;
    r.Window[t] = window;
    r.Color[t] = 0x00FF00;
  }
  // Call it once per test: the pointer is overwritten, and the destructor destroys only the window
  // it holds last. The size is set before OnInitialUpdate, and snapshots already stored must show
  // up by the time this returns.
  CAssistantMeasureTrend& Open(bool analyze = false) {
    view = analyze ? new CAssistantAnalyzeTrend : new CAssistantMeasureTrend;
    EXPECT_TRUE(view->CreateView(&host, 1, nullptr));
    view->MoveWindow(0, 0, 600, 400);
    view->OnInitialUpdate();
    return *view;
  }
  void Feed(const CMeasureData& d) {
    Measure().AddNumericData(d);
    Measure().ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  }
  fw::LRESULT Send(fw::UINT message, fw::WPARAM wParam = 0, fw::LPARAM lParam = 0) {
    return view->SendMessage(message, wParam, lParam);
  }
  // Copies the queue while the graph is locked, so that comparisons run on a stable copy and a
  // failing check leaves no lock held.
  std::vector<float> Points(int t, int window = 0) {
    CGraphWindow& g = view->Graph(window);
    std::vector<float> out;
    g.Lock();
    for (GraphWord w : g.trendData[static_cast<std::size_t>(t)]) out.push_back(w.AsFloat());
    g.Unlock();
    return out;
  }
  TraceInfo Entry(int t, int window = 0) {
    CGraphWindow& g = view->Graph(window);
    g.Lock();
    // Uses find because operator[] would create the missing entry and hide the very fault the
    // caller looks for. The check itself waits until the lock is released; a missing trace fails
    // the test and yields a default TraceInfo.
    const auto it = g.traces.find(t);
    const TraceInfo info = it == g.traces.end() ? TraceInfo() : it->second;
    const bool found = it != g.traces.end();
    g.Unlock();
    EXPECT_TRUE(found) << "trace " << t;
    return info;
  }

  Registry reg;
  TrendModel model{QStringLiteral("eq1")};
  fw::Wnd host;
  CAssistantMeasureTrend* view = nullptr;
};

}  // namespace

TEST(TrendScale, PairsFollowTheValuesAndSkipNoDataCodes) {
  const float noData = Float(0x7E951BEE);
  // As signed integers the bits of -1.0 (0xBF800000) are smaller than those of -2.0 (0xC0000000),
  // so the peak case has -2.0 as its maximum. The last case begins with a no-data code, which must
  // not seed the pair either: only 5 and 6 count.
  struct Case {
    const char* name;
    bool integerWords;
    std::vector<float> values;
    float maximum, minimum;
  } cases[] = {
      {"floats", false, {5.0f, 7.0f, 3.0f}, 7.0f, 3.0f},
      {"peak words compare as signed integers", true, {-1.0f, -2.0f}, -2.0f, -1.0f},
      {"no-data codes do not move it", false, {noData, 5.0f, 9.91E+37f, -1.0E+37f, 6.0f}, 6.0f, 5.0f},
  };
  for (const Case& c : cases) {
    trendview::ScalePair pair;
    for (float v : c.values) trendview::UpdatePair(pair, v, c.integerWords);
    // Exact comparison is right here, because the pair holds copies of input values and nothing is
    // calculated.
    EXPECT_EQ(pair.maximum, c.maximum) << c.name;
    EXPECT_EQ(pair.minimum, c.minimum) << c.name;
  }
}

TEST(TrendScale, OnlyTheTraceFieldsAndAutoRangeMakeRecordsDiffer) {
  // Each change touches one field, and the array changes use an index above 0, so a comparison
  // that looks at the first trace alone would fail.
  const std::vector<std::pair<const char*, std::function<void(TrendViewSetting&)>>> changes = {
      {"Windows", [](TrendViewSetting& r) { r.Windows = 3; }},
      {"Graticule", [](TrendViewSetting& r) { r.Graticule = 1; }},
      {"YScale", [](TrendViewSetting& r) { r.YScale = 1; }},
      {"AutoRange", [](TrendViewSetting& r) { r.AutoRange = 1; }},
      {"Trace", [](TrendViewSetting& r) { r.Trace[15] = 1; }},
      {"Function", [](TrendViewSetting& r) { r.Function[3] = 2; }},
      {"Element", [](TrendViewSetting& r) { r.Element[1] = 1; }},
      {"Order", [](TrendViewSetting& r) { r.Order[2] = 4; }},
      {"QXID", [](TrendViewSetting& r) { r.QXID[4] = 1; }},
      {"Upper", [](TrendViewSetting& r) { r.Upper[5] = 1.5; }},
      {"Lower", [](TrendViewSetting& r) { r.Lower[6] = -1.5; }},
      {"Color", [](TrendViewSetting& r) { r.Color[7] = 0xFF; }},
      {"Window", [](TrendViewSetting& r) { r.Window[8] = 2; }},
  };
  for (const auto& [field, change] : changes) {
    TrendViewSetting a, b;
    change(b);
    // These three fields alter how the windows look but not which curves they hold. The view
    // depends on this difference to skip a replay when just the window count changes.
    const bool lookOnly =
        QByteArray(field) == "Windows" || QByteArray(field) == "Graticule" || QByteArray(field) == "YScale";
    EXPECT_EQ(trendview::SameTraces(a, b), lookOnly) << field;
  }
}

TEST(TrendLayoutBlock, RoundTripsAndAShortBlockKeepsWhatWasRead) {
  TrendViewSetting stored;
  stored.AutoRange = 1;
  stored.Windows = 2;
  stored.Graticule = 1;
  stored.YScale = 1;
  // Values vary with the trace number, so fields or traces stored in the wrong order show up:
  // trace 3 gets 31.5, -0.75, 0x030303 and window 3.
  for (int t = 0; t < 16; ++t) {
    stored.Trace[t] = t % 2;
    stored.Upper[t] = 10.5 * t;
    stored.Lower[t] = -0.25 * t;
    stored.Color[t] = 0x010101 * t;
    stored.Window[t] = t % 6;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner scope ends the archive before the buffer's bytes are taken.
    fw::Archive ar(buffer, fw::Archive::Store);
    trendview::StoreBlock(ar, stored);
  }
  const QByteArray bytes = buffer.data();
  // 464 bytes: four leading integers, then 28 bytes per trace for Trace, Upper, Lower, Color and
  // Window. Function, Element, Order and QXID are not in the block; SameTraces still matches below
  // because both records have the defaults there.
  EXPECT_EQ(bytes.size(), 4 * 4 + 16 * (4 + 8 + 8 + 4 + 4));

  auto load = [](const QByteArray& data, TrendViewSetting& into) {
    // QBuffer needs a modifiable array, hence the copy of the constant argument.
    QByteArray copy = data;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    fw::Archive ar(in, fw::Archive::Load);
    trendview::LoadBlock(ar, into);
  };
  TrendViewSetting loaded;
  load(bytes, loaded);
  EXPECT_TRUE(trendview::SameTraces(loaded, stored));
  EXPECT_EQ(loaded.Windows, 2);
  EXPECT_EQ(loaded.Graticule, 1);
  EXPECT_EQ(loaded.YScale, 1);

  // Cut inside trace 1's Lower: trace 0 and trace 1's Trace and Upper were read.
  TrendViewSetting partial;
  // Differs from both the default and the stored -0.25, so the later check proves that a half-read
  // field is not written at all.
  partial.Lower[1] = 99.0;
  // 59 bytes leave 3 of the 8 bytes of Lower[1]. LoadBlock throws at that point, having already
  // written the fields before it into the caller's record.
  EXPECT_THROW(load(bytes.left(16 + 28 + 4 + 8 + 3), partial), fw::ArchiveException);
  EXPECT_EQ(partial.Windows, 2);
  EXPECT_EQ(partial.Upper[0], 0.0);
  EXPECT_EQ(partial.Lower[0], 0.0);
  EXPECT_EQ(partial.Upper[1], 10.5);
  EXPECT_EQ(partial.Lower[1], 99.0);
  EXPECT_EQ(partial.Color[1], 0);
}

TEST_F(TrendView, ThePointAfterTheHundredAndFirstDropsTheFirstAndASnapshotCountsOnce) {
  Open();
  for (int k = 1; k <= 102; ++k) {
    Feed(Snapshot(k, {static_cast<float>(k)}));
    EXPECT_EQ(Send(fw::WM_TREND_UPDATE), 1);
    // The repeat must add nothing. If it did, 103 points would have gone in and the first one left
    // at the end would be 3.0 instead of 2.0.
    if (k == 50) Send(fw::WM_TREND_UPDATE);  // the same snapshot again
  }
  const std::vector<float> points = Points(0);
  ASSERT_EQ(points.size(), 101u);
  EXPECT_EQ(points.front(), 2.0f);
  EXPECT_EQ(points.back(), 102.0f);
  EXPECT_EQ(view->LastDataNumber(), 102);
}

TEST_F(TrendView, TheViewOpensWithTheStoredSnapshots) {
  // No view exists yet, so these snapshots reach it solely through the store that it replays on
  // opening.
  for (int k = 1; k <= 5; ++k) Feed(Snapshot(k, {static_cast<float>(10 * k)}));
  Open();
  EXPECT_EQ(Points(0), (std::vector<float>{10, 20, 30, 40, 50}));
  EXPECT_TRUE(MeasureViewSlots::Get().Exists(3)) << "the data thread reaches the live view";
}

TEST_F(TrendView, AutomaticScalesSpanTheValuesSeen) {
  Record().AutoRange = 1;
  Trace(1, kUpk);
  Open();
  // The first column is trace 0, a float function, and the second is trace 1, the integer peak
  // function.
  const float values[][2] = {{5.0f, -1.0f}, {7.0f, -2.0f}, {3.0f, -1.5f}};
  int k = 0;
  for (const auto& v : values) {
    Feed(Snapshot(++k, {v[0], v[1]}));
    Send(fw::WM_VIEW_UPDATE);
  }
  EXPECT_EQ(Entry(0).upper.AsFloat(), 7.0f);
  EXPECT_EQ(Entry(0).lower.AsFloat(), 3.0f);
  // The peak function's words compare as integers: -2.0 lies "above" -1.0.
  EXPECT_EQ(Entry(1).upper.AsFloat(), -2.0f);
  EXPECT_EQ(Entry(1).lower.AsFloat(), -1.0f);

  // With the automatic scale off, the limits come from the record. The record is changed first and
  // the message sent last, since the view reads the record when the message arrives.
  Record().AutoRange = 0;
  Record().Upper[0] = 250.0;
  Record().Lower[0] = -250.0;
  // 1.0E12 is far beyond the 32-bit maximum of 2147483647, so the limit must stop at that value.
  Record().Upper[1] = 1.0E12;  // an integer function's limit saturates
  Record().Changed = 1;
  Send(fw::WM_VIEW_SETUP_CHANGED);
  EXPECT_EQ(Entry(0).upper.AsFloat(), 250.0f);
  EXPECT_EQ(Entry(0).lower.AsFloat(), -250.0f);
  EXPECT_EQ(Entry(1).upper.AsInt(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(TrendView, AStartOfTheSameKindKeepsTheCurve) {
  // Two starts of kind 3, or two of kind 4, keep the curve. Kind 1 never does in these cases, not
  // even after another 1.
  struct Case {
    int first, second;
    bool kept;
  } cases[] = {{3, 3, true}, {4, 4, true}, {1, 1, false}, {3, 1, false}, {1, 3, false}};
  Open();
  int k = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Send(fw::WM_QUERY_MEASURE_START, 0, c.first), 1);
    // Puts a point into the curve between the two starts; without it an empty queue would say
    // nothing about whether the second start cleared it.
    Feed(Snapshot(++k, {1.0f}));
    Send(fw::WM_TREND_UPDATE);
    EXPECT_EQ(Send(fw::WM_QUERY_MEASURE_START, 0, c.second), 1);
    // The last number returns to 0 even when the curve is kept, so old points and the count of
    // snapshots taken are reset separately.
    EXPECT_EQ(view->LastDataNumber(), 0);
    EXPECT_EQ(Points(0).empty(), !c.kept) << c.first << " then " << c.second;
    EXPECT_EQ(view->HasScaleMemory(), c.kept) << c.first << " then " << c.second;
  }
}

TEST_F(TrendView, ChangingOnlyTheWindowCountRelaysWithoutReplaying) {
  Open();
  Feed(Snapshot(1, {4.0f}));
  Send(fw::WM_VIEW_UPDATE);
  // Planted as trace 0's upper limit below. A replay writes that limit anew, so finding the marker
  // later proves that none took place.
  const fw::UINT marker = 0x12345;
  auto mark = [&] {
    CGraphWindow& g = view->Graph(0);
    g.Lock();
    g.traces[0].upper = GraphWord::FromInt(marker);
    g.Unlock();
  };
  mark();
  // The record's Windows is the index of the last graph shown, not a count: 0 shows graph 0 alone,
  // and 2 shows graphs 0 to 2.
  EXPECT_FALSE(view->Graph(1).IsWindowVisible());
  Record().Windows = 2;
  Record().Changed = 1;
  EXPECT_EQ(Send(fw::WM_VIEW_SETUP_CHANGED), 1);
  EXPECT_TRUE(view->Graph(2).IsWindowVisible());
  EXPECT_FALSE(view->Graph(3).IsWindowVisible());
  EXPECT_EQ(Entry(0).upper.AsInt(), static_cast<int>(marker)) << "no replay";
  // The view clears the flag in the shared record once it has handled the change, and keeps its
  // own note, read by SetupChanged.
  EXPECT_EQ(Record().Changed, 0);
  EXPECT_EQ(view->SetupChanged(), 1);

  // Changed is not raised again; the different color is enough for the message to cause a replay.
  Record().Color[0] = 0xFF;
  Send(fw::WM_VIEW_SETUP_CHANGED);
  EXPECT_NE(Entry(0).upper.AsInt(), static_cast<int>(marker)) << "a trace change replays";
  EXPECT_EQ(Entry(0).color, 0xFFu);
  EXPECT_EQ(Points(0), (std::vector<float>{4.0f})) << "the queues are kept";
}

TEST_F(TrendView, TraceValuesComeFromTheirItemsRangesAndDiagnostics) {
  struct Case {
    const char* name;
    int function;
    int admin;
    int element;
    float expected;  // NaN: no point
  } cases[] = {
      {"trend item", kUrms, 0, 0, 230.0f},
      {"voltage range of the element", kUrange, 0, 0, 15.0f},
      {"unknown element falls back to the first", kUrange, 0, 3, 15.0f},
      {"diagnostic trace of the administrator", kUppeak, 1, 0, 7.0f},
      {"same name without the administrator flag", kUppeak, 0, 0, 0.5f},
  };
  Open();
  int k = 0;
  // One view serves all cases. The item word is 0.5 except in the first case, so a trace that
  // wrongly reads its item cannot pass for 15.0 or 7.0. Element 3 lies past the three names; its
  // own range word, 11, holds 0.0, so 15.0 shows that element 0 was used.
  for (const Case& c : cases) {
    Record().Function[0] = c.function;
    Record().Element[0] = c.element;
    reg.cfg.Settings.IsAdmin = c.admin;
    // A start of kind 1 empties the curve, so each case ends with exactly one point. The changed
    // Function and Element take effect without a setup message.
    Send(fw::WM_QUERY_MEASURE_START, 0, 1);
    Feed(Snapshot(++k, {c.function == kUrms ? 230.0f : 0.5f}));
    Send(fw::WM_VIEW_UPDATE);
    EXPECT_EQ(Points(0), std::vector<float>{c.expected}) << c.name;
  }
}

TEST_F(TrendView, IndexesFromTheRecordAndShortSnapshotsAreBounded) {
  Trace(1, kUrms, 5);
  Trace(2, 99);  // outside the function list
  Trace(3, kUrms, 9);
  Record().QXID[4] = 7;
  Trace(4, kUrms);
  Record().Windows = 77;
  Open();
  CMeasureData shortData = Snapshot(1, {1.0f, 2.0f, 3.0f});
  // 26 words, so the last one is trace 1's item at 25, while trace 2 would need word 26.
  shortData.values.resize(kItemPos + kNormItems + 2);  // trace 2's item is missing
  Feed(shortData);
  Send(fw::WM_VIEW_UPDATE);
  EXPECT_TRUE(view->Graph(5).IsWindowVisible()) << "77 windows: all six";
  EXPECT_EQ(Points(0), std::vector<float>{1.0f});
  EXPECT_EQ(Points(1, 5), std::vector<float>{2.0f});
  EXPECT_TRUE(Points(2).empty()) << "a position outside the snapshot is no data";
  // All six graphs are searched, so that a bad window number moved to some other window would be
  // noticed as well.
  for (int w = 0; w < 6; ++w) {
    view->Graph(w).Lock();
    EXPECT_EQ(view->Graph(w).traces.count(4), 0u) << "no instrument 7";
    EXPECT_EQ(view->Graph(w).traces.count(3), 0u) << "no window 9";
    view->Graph(w).Unlock();
  }
  // A record index past the store is no data either.
  EXPECT_EQ(Send(fw::WM_RELOAD_SETTINGS), 1);
  // The store holds a single snapshot, so index 500 must add no point and leave the existing one
  // in place.
  view->updateGraphAll(500, true, true);
  EXPECT_EQ(Points(0), std::vector<float>{1.0f});
}

TEST_F(TrendView, ALayoutBlockSetsTheRecordAndAShortOneKeepsWhatWasRead) {
  Open();
  TrendViewSetting saved = Record();
  saved.Windows = 3;
  saved.Color[0] = 0x0000FF;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    fw::Archive ar(buffer, fw::Archive::Store);
    trendview::StoreBlock(ar, saved);
  }
  // 42 of the first 44 bytes: everything up to trace 0's Color is whole, and Window has 2 of its 4
  // bytes.
  QByteArray bytes = buffer.data().left(16 + 28 - 2);  // trace 0's Window is cut
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  fw::Archive ar(in, fw::Archive::Load);
  Record().Window[0] = 0;
  // LoadBlock throws on a short block, but the message still returns 1 and the view applies what
  // was read. The archive travels as a plain pointer, so it must live until the call returns.
  EXPECT_EQ(Send(fw::WM_VIEW_LOAD_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&ar)), 1);
  EXPECT_EQ(Record().Windows, 3);
  EXPECT_EQ(Record().Color[0], 0x0000FF);
  EXPECT_TRUE(view->Graph(3).IsWindowVisible());
  EXPECT_FALSE(view->Graph(4).IsWindowVisible());
  EXPECT_EQ(Entry(0).color, 0x0000FFu) << "the graphs show what was read";

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  {
    fw::Archive store(out, fw::Archive::Store);
    EXPECT_EQ(Send(fw::WM_VIEW_STORE_LAYOUT, 0, reinterpret_cast<fw::LPARAM>(&store)), 1);
  }
  // Storing writes a complete block of 464 bytes even though the last load was cut short.
  EXPECT_EQ(out.data().size(), 4 * 4 + 16 * 28);
}

TEST_F(TrendView, EachPaintWithDataTellsItsDataNumber) {
  std::vector<std::pair<int, std::int64_t>> painted;
  CMeasureViewBase::SetPaintHook(
      [&](int slot, std::int64_t number, const CMeasureViewBase*) { painted.emplace_back(slot, number); });
  Open();
  EXPECT_TRUE(painted.empty()) << "nothing measured yet";
  Feed(Snapshot(41, {1.0f}));
  Send(fw::WM_TREND_UPDATE);
  EXPECT_TRUE(painted.empty()) << "a point without a repaint";
  Feed(Snapshot(42, {1.0f}));
  // This update adds the point and repaints. The hook reports slot 3 with number 42 alone; 41 was
  // taken by the trend update, which does not paint.
  Send(fw::WM_VIEW_UPDATE);
  EXPECT_EQ(painted, (std::vector<std::pair<int, std::int64_t>>{{3, 42}}));
}

TEST_F(TrendView, TheAnalyzeVariantShowsNoDataOverAStoreOfEmptySnapshots) {
  Trace(0, kUrms, 0, true);
  Record(true).AutoRange = 1;
  // Goes to the ordinary store. The value must not appear in the analyze view, although trace 0 is
  // switched on in its record too.
  Feed(Snapshot(1, {5.0f}));
  CAssistantMeasureTrend& v = Open(true);
  Send(fw::WM_VIEW_UPDATE);
  Send(fw::WM_VIEW_REFRESH);
  EXPECT_TRUE(Points(0).empty());
  EXPECT_TRUE(trendview::IsOutOfScale(Entry(0).upper.AsFloat())) << "no scale without data";
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(3)) << "the data thread never wakes it";
  const std::deque<CMeasureData>& store = v.GetTrendData(&Measure());
  ASSERT_GE(store.size(), 1u);
  for (const CMeasureData& d : store) EXPECT_TRUE(d.values.empty());
  // Never given a window, and asked with a null instrument: the address still matches, so the
  // store depends on neither the view nor the argument.
  CAssistantAnalyzeTrend other;
  EXPECT_EQ(&other.GetTrendData(nullptr), &store) << "one store for the run";
}

TEST_F(TrendView, AViewWhoseInstrumentWentLogsAndKeepsItsPoints) {
  testlog::Start(LogError);
  Open();
  Feed(Snapshot(1, {3.0f}));
  Send(fw::WM_VIEW_UPDATE);
  // Removes the instrument's entry while the view is open. Feeding still works, because the
  // measurement belongs to the frame and not to the registry.
  reg.cfg.DropEquipmentEntries();
  Feed(Snapshot(2, {4.0f}));
  // The message still reports success. The failed lookup shows up in the log and in the missing
  // second point.
  EXPECT_EQ(Send(fw::WM_VIEW_UPDATE), 1);
  EXPECT_EQ(Points(0), std::vector<float>{3.0f});
  EXPECT_EQ(testlog::Count(QStringLiteral("[CAssistantMeasureTrend::updateGraphAll]")), 1);
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Error\tGetEquipmentParam")));
}

}  // namespace trend_view_test
