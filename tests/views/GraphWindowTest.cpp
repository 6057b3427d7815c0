// The graph window: creation by kind bit, the instrument it shows, the
// trace table, the setters the update threads call and the grid.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "GraphGolden.h"
#include "GraphViewsFixture.h"
#include "support/TestLog.h"

namespace graph_window_test {

using namespace graphtest;

TEST(CGraphWindow, KindBitsPickTheKindAndItsStartValues) {
  Registry reg;
  FakeEquipment model;
  reg.Add(0, &model);
  StubView view;
  // An id may carry more than one kind bit: 0x300 holds both 0x100 and 0x200 and comes out as a
  // trend, so 0x100 is decided first. The last two ids hold none of the bits 0x100 to 0x800;
  // Create fails for them and the window keeps its constructed values 2, 10 and 10.
  struct Case {
    fw::UINT id;
    bool created;
    GraphKind kind;
    int gridKind, xDivisions, yDivisions;
  } cases[] = {
      {0x100, true, GraphTrend, 2, 10, 8}, {0x203, true, GraphWave, 2, 10, 6}, {0x401, true, GraphBar, 0, 0, 4},
      {0x805, true, GraphVector, 2, 0, 0}, {0x300, true, GraphTrend, 2, 10, 8}, {0x0FF, false, GraphTrend, 2, 10, 10},
      {0x1000, false, GraphTrend, 2, 10, 10},
  };
  for (const Case& c : cases) {
    CGraphWindow w;
    EXPECT_EQ(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 100, 80}, &view, c.id, 1002) != 0, c.created) << c.id;
    EXPECT_EQ(w.GetWidget() != nullptr, c.created) << c.id;
    EXPECT_EQ(w.kind, c.kind) << c.id;
    EXPECT_EQ(w.gridKind, c.gridKind) << c.id;
    EXPECT_EQ(w.xDivisions, c.xDivisions) << c.id;
    EXPECT_EQ(w.yDivisions, c.yDivisions) << c.id;
    // The last argument of Create, 1002, becomes the point count and the x span for a wave alone.
    // The other kinds, and windows whose creation failed, stay at 0 points and a span of 100.
    EXPECT_EQ(w.pointCount, c.kind == GraphWave ? 1002u : 0u) << c.id;
    EXPECT_EQ(w.xSpan, c.kind == GraphWave ? 1002.0f : 100.0f) << c.id;
  }
}

TEST(CGraphWindow, CreateNeedsAModelForTheInstrumentOfItsSide) {
  testlog::Start();
  FakeEquipment model;
  struct Case {
    const char* what;
    int entryIndex;  // -1: no entry
    bool withModel;
    bool graphView, analyze;
    int measureIndex, analyzeIndex;
    bool created;
  } cases[] = {
      {"empty registry", -1, false, true, false, 0, 0, false},
      {"entry without model", 0, false, true, false, 0, 0, false},
      {"live view, measure side", 2, true, true, false, 2, 0, true},
      {"analyze view, analyze side", 2, true, true, true, 0, 2, true},
      {"live view, other side's instrument", 2, true, true, false, 1, 2, false},
      {"parent that is no graph view: instrument 0", 2, true, false, false, 2, 2, false},
  };
  // Each row gets its own registry, so an instrument added for one row cannot satisfy the next. In
  // the fifth row the model sits at 2, the analyze side's index, while a live view asks for the
  // measure side's index 1 and finds nothing.
  for (const Case& c : cases) {
    Registry reg;
    reg.measureIndex = c.measureIndex;
    reg.analyzeIndex = c.analyzeIndex;
    if (c.entryIndex >= 0) reg.Add(c.entryIndex, c.withModel ? &model : nullptr);
    StubView view(c.analyze);
    uitest::HostWindow plain;
    // The log keeps growing over the rows, so a row looks at the difference: one line for a
    // refused Create, none for a successful one.
    const int before = testlog::Count(QStringLiteral("[CGraphWindow::Create]"));
    // Declared after both possible parents, so it is destroyed before them.
    CGraphWindow w;
    // The cast gives both branches of the conditional one type; the two window classes have no
    // common pointer type without it.
    fw::Wnd* parent = c.graphView ? static_cast<fw::Wnd*>(&view) : &plain;
    EXPECT_EQ(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 100, 80}, parent, 0x100, 0) != 0, c.created) << c.what;
    EXPECT_EQ(w.GetWidget() != nullptr, c.created) << c.what;
    const int logged = testlog::Count(QStringLiteral("[CGraphWindow::Create]")) - before;
    EXPECT_EQ(logged, c.created ? 0 : 1) << c.what;
  }
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Error\tGetEquipmentParam")));
}

TEST(CGraphWindow, SetTraceGivesANewKeyTheDefaultScaleAndKeepsAnExistingOne) {
  Registry reg;
  FakeEquipment model;
  reg.Add(0, &model);
  StubView view;
  CGraphWindow w;
  ASSERT_TRUE(w.Create(0, fw::RECT{0, 0, 100, 80}, &view, 0x200, 10));
  // The two 7s do not reach the trace: a new key gets a solid pen of width 1 and the limits 100
  // and -100.
  EXPECT_TRUE(w.SetTrace(3, 0x0000FF, 7, 7, true));
  // A copy, so it has to be read again after the second SetTrace.
  TraceInfo t = w.traces.at(3);
  EXPECT_EQ(t.upper.AsFloat(), 100.0f);
  EXPECT_EQ(t.lower.AsFloat(), -100.0f);
  EXPECT_EQ(t.penStyle, fw::PS_SOLID);
  EXPECT_EQ(t.penWidth, 1);
  EXPECT_TRUE(t.visible);

  w.Lock();
  w.traces[3].upper = 5.0f;
  // Stored as an integer word on purpose: the later AsInt check shows that SetTrace leaves the
  // word as it is.
  w.traces[3].lower = GraphWord::FromInt(-5);
  w.traces[3].penWidth = 3;
  w.Unlock();
  EXPECT_TRUE(w.SetTrace(3, 0x00FF00, 0, 0, false));
  t = w.traces.at(3);
  EXPECT_EQ(t.upper.AsFloat(), 5.0f);
  EXPECT_EQ(t.lower.AsInt(), -5);
  EXPECT_EQ(t.color, 0x00FF00u);
  EXPECT_FALSE(t.visible);
  // The width of 3 set by hand is gone. For an existing key only the two limits survive; colour,
  // visibility and pen are written anew by each call.
  EXPECT_EQ(t.penWidth, 1);
  w.ClearTraces();
  EXPECT_TRUE(w.traces.empty());
}

TEST(CGraphWindow, VectorTextsAndSegmentsAreCopiesOfBoundedSize) {
  Registry reg;
  FakeEquipment model;
  reg.Add(0, &model);
  StubView view;
  CGraphWindow w;
  ASSERT_TRUE(w.Create(0, fw::RECT{0, 0, 240, 240}, &view, 0x800, 0));

  const QString longText(400, QLatin1Char('x'));
  // Index -1 addresses the centre text and 0 to 3 the corners. Index 4 is ignored, which the empty
  // corners below confirm. A text of 400 characters is cut to 299.
  w.SetText(-1, longText);
  w.SetText(2, QStringLiteral("corner"));
  w.SetText(4, QStringLiteral("nowhere"));
  EXPECT_EQ(w.centreText, QString(299, QLatin1Char('x')));
  EXPECT_EQ(w.cornerText[2], QStringLiteral("corner"));
  for (int i : {0, 1, 3}) EXPECT_TRUE(w.cornerText[i].isEmpty()) << i;

  int lines[4 * 12];
  // Segment i takes the four numbers from 4i on as x1, y1, x2, y2. Twelve are offered and ten
  // kept, so the last one, index 9, runs from 36 to 39.
  for (int i = 0; i < 4 * 12; ++i) lines[i] = i;
  w.SetVectorLines(5, lines, 12);
  for (int& v : lines) v = -1;  // the caller's array changes after the call
  EXPECT_EQ(w.vectorLineKind, 5);
  EXPECT_TRUE(w.vectorLinesSet);
  ASSERT_EQ(w.vectorLineCount, 10);
  ASSERT_EQ(w.vectorLines.size(), 10u);
  EXPECT_EQ(w.vectorLines[9].x1, 36);
  EXPECT_EQ(w.vectorLines[9].y2, 39);
  // A null array counts as an empty list even though the count passed is 3.
  w.SetVectorLines(0, nullptr, 3);
  EXPECT_EQ(w.vectorLineCount, 0);
  EXPECT_TRUE(w.vectorLines.empty());
}

TEST(CGraphWindow, VectorRadiusFollowsTheClientHeight) {
  Registry reg;
  FakeEquipment model;
  reg.Add(0, &model);
  StubView view(false, 400, 400);
  // The three pairs fit half the height less 20 in whole numbers: 240 / 2 - 20 = 100, 300 / 2 - 20
  // = 130 and 41 / 2 - 20 = 0. The width stays at 200 throughout.
  for (auto [height, radius] : {std::pair{240, 100}, {300, 130}, {41, 0}}) {
    CGraphWindow w;
    ASSERT_TRUE(w.Create(0, fw::RECT{0, 0, 200, height}, &view, 0x800, 0));
    EXPECT_EQ(w.GetVectorRadius(), radius) << height;
  }
}

namespace {

class CountingWindow : public CGraphWindow {
 public:
  // Atomic, so that a count stays correct whichever thread a paint comes from.
  std::atomic<int> paints{0};
  void OnPaint() override {
    ++paints;
    CGraphWindow::OnPaint();
  }
};

}  // namespace

TEST(CGraphWindow, RefreshFromAnUpdateThreadRepaintsOnTheWindowsThread) {
  Registry reg;
  FakeEquipment model;
  reg.Add(0, &model);
  StubView view;
  CountingWindow w;
  ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 100, 80}, &view, 0x400, 0));
  view.ShowWindow(fw::SW_SHOW);
  uitest::deliverPosted();
  // Taken after the first show has been worked off, so the paints it caused do not count as the
  // answer to Refresh.
  const int before = w.paints.load();
  std::thread worker([&w] { w.Refresh(); });
  // This thread handles no messages while it joins, so a Refresh that waited for the paint would
  // hang here. The repaint has to follow later, while pumpUntil runs.
  worker.join();
  EXPECT_TRUE(uitest::pumpUntil([&] { return w.paints.load() > before; }));
}

// An update thread rewrites the segments and texts a thousand times a
// second while the window paints: each list a paint reads is one the
// thread set whole.
TEST(CGraphWindow, PaintsReadOnlyWholeSegmentListsAndTexts) {
  Registry reg;
  FakeEquipment model;
  reg.Add(0, &model);
  StubView view(false, 300, 300);
  CGraphWindow w;
  ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 300, 300}, &view, 0x800, 0));
  w.SetTrace(0, 0xFFFFFF, 0, 0, true);
  w.scaleTextOn = 1;
  view.ShowWindow(fw::SW_SHOW);

  std::atomic<bool> stop{false};
  std::atomic<int> sets{0};
  std::thread worker([&] {
    int gen = 0;
    while (!stop.load()) {
      ++gen;
      // The count follows from the number that fills the list, so a reader can check one against
      // the other: generation 13 gives 4 segments with 13 in all 16 places. It runs from 1 to 10
      // and so stays within the ten segments the window keeps.
      const int count = 1 + gen % 10;
      std::vector<int> lines(4 * count, gen);
      w.SetVectorLines(1, lines.data(), count);
      // The same idea for texts: generation 13 gives "13" repeated 14 times. The repeat count is
      // at most 30, which keeps the texts of this short run below the length where SetText cuts
      // them.
      const QString text = QString::number(gen).repeated(1 + gen % 30);
      w.SetText(-1, text);
      for (int i = 0; i < 4; ++i) w.SetText(i, text);
      ++sets;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the update rate, not a wait
    }
  });
  // A text does not say how long its number is, so each prefix is tried as the unit. "11" passes
  // with the unit 1, repeated 1 + 1 % 30 = 2 times. A prefix too large for an int converts to 0
  // and is rejected. Empty means not set yet.
  const auto wholeText = [](const QString& t) {
    if (t.isEmpty()) return true;
    for (int len = 1; len <= t.size(); ++len) {
      const QString unit = t.left(len);
      bool ok = unit.toInt() > 0 && t.size() % len == 0 && 1 + unit.toInt() % 30 == t.size() / len;
      for (int i = 0; ok && i < t.size(); i += len) ok = t.mid(i, len) == unit;
      if (ok) return true;
    }
    return false;
  };
  int checks = 0, failures = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    Grab(w);  // a paint, reading the members under the vector lock
    // Held over all the reads below, so that the worker cannot replace a list between its count
    // and its segments. The list and each text are judged separately, since the worker sets them
    // in separate calls and they may belong to different generations.
    w.Lock();
    const int count = w.vectorLineCount;
    bool whole = static_cast<int>(w.vectorLines.size()) == count;
    if (count > 0) {
      const int gen = w.vectorLines[0].x1;
      whole = whole && count == 1 + gen % 10;
      for (const VectorSegment& s : w.vectorLines) whole = whole && s.x1 == gen && s.y1 == gen && s.x2 == gen && s.y2 == gen;
    }
    whole = whole && wholeText(w.centreText);
    for (const QString& t : w.cornerText) whole = whole && wholeText(t);
    w.Unlock();
    ++checks;
    failures += whole ? 0 : 1;
  }
  stop = true;
  // The worker uses the window and the counters by reference, so it must have ended before they go
  // out of scope.
  worker.join();
  // Without these two minimums the test could pass with hardly any overlap between writing and
  // painting.
  EXPECT_GT(sets.load(), 100);
  EXPECT_GT(checks, 10);
  EXPECT_EQ(failures, 0);
}

// ---- The grid ---------------------------------------------------------------

namespace {

struct GridCase {
  const char* name;
  fw::UINT id;
  int width, height;
  // Grid kind 0 is dotted, 1 solid and 2 draws nothing.
  int gridKind, xDivisions, yDivisions;
  float xSpan;
  std::vector<int> rows;     // expected rows, first and last solid
  std::vector<int> columns;  // expected inner columns
};

golden::Picture GridReference(const GridCase& c, fw::COLORREF grid) {
  golden::Picture ref(c.width, c.height);
  const bool dotted = c.gridKind == 0;
  for (size_t i = 0; i < c.rows.size(); ++i) {
    // The first and last rows are solid even in a dotted grid. Written as i + 1 so that the
    // unsigned size is never reduced by one.
    const bool border = i == 0 || i + 1 == c.rows.size();
    ref.Line(0, c.rows[i], c.width, c.rows[i], grid, dotted && !border);
  }
  for (int x : c.columns) ref.Line(x, 0, x, c.height, grid, dotted);
  return ref;
}

}  // namespace

TEST(CGraphWindow, GridRowsAndColumnsLieWhereTheDivisionsPutThem) {
  // Rows divide the height less one: 201 high with 8 divisions gives (201 - 1) / 8 = 25, so the
  // last row lies on pixel 200. Columns divide the full width, 300 / 10 = 30, and only the inner
  // ones from 30 to 270 are drawn. With 0 x divisions there are no columns.
  const GridCase cases[] = {
      {"grid-trend-solid", 0x100, 300, 201, 1, 10, 8, 100.0f,
       {0, 25, 50, 75, 100, 125, 150, 175, 200}, {30, 60, 90, 120, 150, 180, 210, 240, 270}},
      {"grid-trend-dotted", 0x100, 300, 201, 0, 10, 8, 100.0f,
       {0, 25, 50, 75, 100, 125, 150, 175, 200}, {30, 60, 90, 120, 150, 180, 210, 240, 270}},
      {"grid-wave-dotted", 0x200, 250, 121, 0, 10, 6, 1002.0f,
       {0, 20, 40, 60, 80, 100, 120}, {25, 50, 75, 100, 125, 150, 175, 200, 225}},
      {"grid-rows-only", 0x100, 200, 101, 1, 0, 4, 100.0f, {0, 25, 50, 75, 100}, {}},
      {"grid-none", 0x100, 200, 101, 2, 10, 8, 100.0f, {}, {}},
  };
  Registry reg;
  GraphModel model;
  reg.Add(0, &model);
  StubView view(false, 400, 300);
  view.ShowWindow(fw::SW_SHOW);
  for (const GridCase& c : cases) {
    CGraphWindow w;
    ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, c.width, c.height}, &view, c.id, 1002)) << c.name;
    // Set after Create, which writes the start values of the kind into these same members.
    w.gridKind = c.gridKind;
    w.xDivisions = c.xDivisions;
    w.yDivisions = c.yDivisions;
    w.xSpan = c.xSpan;
    w.gridColor = 0x808080;
    EXPECT_EQ(golden::Compare(Grab(w), GridReference(c, w.gridColor), QString::fromLatin1(c.name)), 0) << c.name;
  }
}

TEST(CGraphWindow, BarAndVectorWindowsHaveNoGridWhateverTheirGridKind) {
  Registry reg;
  GraphModel model;
  reg.Add(0, &model);
  StubView view(false, 400, 300);
  view.ShowWindow(fw::SW_SHOW);
  for (fw::UINT id : {0x400u, 0x800u}) {
    CGraphWindow w;
    ASSERT_TRUE(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 200, 101}, &view, id, 0));
    // These values would give a trend window a dotted grid, so an empty picture shows that the
    // kind decides.
    w.gridKind = 0;
    w.xDivisions = 10;
    w.yDivisions = 4;
    // Without its instrument a kind's own drawing stops at once: whatever
    // shows is the window's grid.
    reg.cfg.DropEquipmentEntries();
    w.TakeModelAnswers();  // as the view does before it redraws
    const QImage image = Grab(w);
    EXPECT_EQ(golden::Compare(image, golden::Picture(200, 101), QStringLiteral("grid-none-%1").arg(id, 0, 16)), 0);
    // The next window's Create needs an instrument at index 0 again.
    reg.Add(0, &model);
  }
}

}  // namespace graph_window_test
