// The shared mechanics of the measure views: update threads, their run
// bits, the stop from inside and outside, and the shared messages.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <memory>

#include "base/AppLog.h"
#include "framework/Event.h"
#include "framework/Messages.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"
#include "views/CMeasureViewBase.h"

namespace measure_view_base_test {

namespace {

// A bare child form with an empty control list, enough for the base class to create a window on.
const fw::DlgTemplate kProbeForm{62001, fw::WS_CHILD, 120, 80, nullptr, {}};
// The kind below starts its thread with this run bit, and the tests mask Bits() with it to see
// whether that thread is running.
constexpr unsigned kBit = 0x2;
const MeasureThreadKind kKind{"ProbeView_MeasureUpdateEvent", kBit, "MeasureUpdateThread_Probe", "MeasureUpdateThread",
                              true};

// What the probe's thread shares with its view: its count of updates and a
// gate that can hold an update (a thread that does not see its flag).
struct ProbeState {
  std::atomic<int> updates{0};
  std::atomic<bool> hold{false};
  fw::Event release{true};
};

// The smallest concrete view: it starts one thread of kKind and counts what the base class asks of
// it. ThreadEvent is made public for the tests.
class ProbeView : public CMeasureViewBase {
 public:
  explicit ProbeView(bool analyze) : CMeasureViewBase(kProbeForm, 0) { isAnalyze = analyze ? 1 : 0; }
  QString GetClassName() const override { return QStringLiteral("ProbeView"); }
  // Shared rather than owned, because the view deletes itself with its window while a held thread,
  // or the test, still needs these counters.
  std::shared_ptr<ProbeState> state = std::make_shared<ProbeState>();
  int redraws = 0;
  using CMeasureViewBase::ThreadEvent;

 protected:
  // The lambda takes a copy of the pointer and not `this`, so a thread that outlives its view
  // never reaches into the deleted object.
  void StartThreads() override {
    StartUpdateThread(kKind, [s = state] {
      // Counted before the gate, so a test can see updates reach 1 and know that the thread is now
      // inside an update, and blocked there when hold is set.
      ++s->updates;
      if (s->hold) s->release.Wait(fw::INFINITE);
    });
  }
  // Counts instead of drawing, so a test can tell whether a message led to a redraw.
  void RedrawNow() override { ++redraws; }
};

class Parent : public fw::Wnd {
 public:
  Parent() { Create(0, fw::RECT{0, 0, 300, 200}, nullptr, 0, QStringLiteral("views")); }
};

class MeasureViewBase : public ::testing::Test {
 protected:
  // The frame, the slot table and the run flags are process-wide, so whatever an earlier test left
  // there is wiped before a view is opened.
  void SetUp() override {
    testlog::Start(LogDebug);
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().ThreadRunFlags() = 0;
  }
  void TearDown() override {
    // A view deletes itself with its window: only those still there.
    for (fw::HWND h : views_)
      if (fw::Wnd* w = fw::Wnd::FromHandle(h)) w->DestroyWindow();
    // The bound is static and one test lowers it to 200; without this the next test would inherit
    // the short wait.
    CMeasureViewBase::SetStopBound(10000);
    MeasureViewSlots::Get().Clear();
    FinishAppLog();
  }
  // A view as a document template makes it: created, then initialised.
  ProbeView* Open(bool analyze) {
    auto* v = new ProbeView(analyze);
    EXPECT_TRUE(v->CreateView(&parent_, fw::AFX_IDW_PANE_FIRST, nullptr));
    v->OnInitialUpdate();
    // The handle is kept, not the pointer: after a test destroys the view the pointer dangles,
    // while TearDown can still look the handle up.
    views_.push_back(v->GetSafeHwnd());
    return v;
  }
  static unsigned Bits() { return MeasureFrame::Get().ThreadRunFlags().load(); }

  Parent parent_;
  std::vector<fw::HWND> views_;
};

TEST_F(MeasureViewBase, LiveViewRunsUntilDestroyedAndIsWokenThroughTheSlotTable) {
  ProbeView* v = Open(false);
  // The thread raises its bit itself some time after the view is opened, so the test polls for it
  // instead of checking at once.
  ASSERT_TRUE(testwait::Until([&] { return (Bits() & kBit) != 0; }, std::chrono::milliseconds(5000)));
  EXPECT_TRUE(MeasureViewSlots::Get().Exists(0));
  EXPECT_TRUE(v->HasUpdateThreads());
  MeasureViewSlots::Get().Wake(0);
  ASSERT_TRUE(testwait::Until([&] { return v->state->updates.load() == 1; }, std::chrono::milliseconds(5000)));

  // Taken before the destroy, since `v` may not be touched after DestroyWindow.
  auto state = v->state;
  v->DestroyWindow();
  // Checked without polling: DestroyWindow has to return with the thread already ended and its bit
  // lowered.
  EXPECT_EQ(Bits() & kBit, 0u);
  EXPECT_EQ(state->updates.load(), 1) << "the stop's signals run no update";
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(0));
  EXPECT_EQ(testlog::Count(QStringLiteral("Thread Start")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("Thread End")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("MeasureUpdateThread")), 4) << testlog::Text().toStdString();
}

TEST_F(MeasureViewBase, StopFromOutsideLeavesNothingForTheDestroy) {
  ProbeView* v = Open(false);
  ASSERT_TRUE(testwait::Until([&] { return (Bits() & kBit) != 0; }, std::chrono::milliseconds(5000)));
  // As the data thread closes a view: take its entry, lower the flag, wake
  // the thread until it ends.
  std::optional<MeasureViewSlot> entry = MeasureViewSlots::Get().Take(0);
  ASSERT_TRUE(entry && entry->threads.size() == 1);
  MeasureViewThread& t = entry->threads[0];
  *t.runFlag = false;
  // The flag is already false here, so a wake makes the thread leave instead of running an update.
  // The event is set again before each short join, so the stop does not hang on a single signal.
  ASSERT_TRUE(testwait::Until(
      [&] {
        t.event->Set();
        return t.thread->Join(10);
      },
      std::chrono::milliseconds(5000)));
  EXPECT_FALSE(v->HasUpdateThreads());
  const int before = testlog::Count(QStringLiteral("\"OnDestroy\""));
  v->DestroyWindow();
  EXPECT_EQ(testlog::Count(QStringLiteral("OnDestroy")), before) << "no wait and no log after an outside stop";
}

TEST_F(MeasureViewBase, AnalyzeViewHasNoThreadEventOrBit) {
  ProbeView* v = Open(true);
  EXPECT_FALSE(v->HasUpdateThreads());
  EXPECT_EQ(v->ThreadEvent(kBit), nullptr);
  EXPECT_FALSE(MeasureViewSlots::Get().Exists(0));
  EXPECT_EQ(Bits(), 0u);
  // Its data sources answer no data even when the live store has some.
  CMeasure* m = MeasureFrame::Get().Measure(0);
  CMeasureData d;
  d.values = {1.0f, 2.0f};
  m->AddNumericData(d);
  m->ConvertMeasureData(fw::WM_MEASURE_NUMERIC, false);
  // Makes sure that the live store holds a record; otherwise the zero expected of the analyze view
  // would prove nothing.
  ASSERT_EQ(m->GetDataCount(), 1);
  EXPECT_EQ(v->GetDataCount(m), 0);
  EXPECT_TRUE(v->GetLatestData(m).empty());
  // The counter-check: a live view asked about the same store sees the record, so the analyze
  // view's empty answer comes from its mode.
  ProbeView* live = Open(false);
  EXPECT_EQ(live->GetDataCount(m), 1);
  EXPECT_FALSE(live->GetLatestData(m).empty());
  m->ClearMeasureData(0);
  EXPECT_TRUE(live->GetLatestData(m).empty()) << "an empty live store gives an empty snapshot";
}

TEST_F(MeasureViewBase, TwoViewsOfOneKindLogTheMultipleStartOnce) {
  Open(false);
  // The second view has to start while the first one's bit is up, as that is the situation the
  // message reports.
  ASSERT_TRUE(testwait::Until([&] { return (Bits() & kBit) != 0; }, std::chrono::milliseconds(5000)));
  Open(false);
  ASSERT_TRUE(testwait::Until([&] { return testlog::Count(QStringLiteral("Thread Multiple Start")) >= 1; },
                              std::chrono::milliseconds(5000)));
  EXPECT_TRUE(testwait::Until([&] { return testlog::Count(QStringLiteral("Thread Start")) >= 2; },
                              std::chrono::milliseconds(5000)));
  // Compared exactly only after both threads have logged their start. "Thread Multiple Start" does
  // not contain "Thread Start", so the two counts do not mix.
  EXPECT_EQ(testlog::Count(QStringLiteral("Thread Multiple Start")), 1);
}

TEST_F(MeasureViewBase, ReloadFromABatchOrWithArgumentsDoesNotRedraw) {
  ProbeView* v = Open(true);
  const struct {
    fw::UINT message;
    fw::WPARAM wParam;
    fw::LPARAM lParam;
    int redraws;
  } cases[] = {
      {fw::WM_RELOAD_SETTINGS, 0, 1, 0}, {fw::WM_RELOAD_SETTINGS, 1, 0, 0}, {fw::WM_RELOAD_SETTINGS, 0, 0, 1},
      {fw::WM_VIEW_UPDATE, 0, 0, 1},     {fw::WM_VIEW_REFRESH, 0, 0, 1},
  };
  for (const auto& c : cases) {
    // The view is shared by the cases, so the count starts at zero for each. The reply is 1 even
    // where no redraw is expected.
    v->redraws = 0;
    EXPECT_EQ(v->SendMessage(c.message, c.wParam, c.lParam), 1);
    EXPECT_EQ(v->redraws, c.redraws) << c.message << " " << c.wParam << " " << c.lParam;
  }
}

TEST_F(MeasureViewBase, AThreadThatIgnoresItsFlagIsLoggedAndKept) {
  CMeasureViewBase::SetStopBound(200);
  ProbeView* v = Open(false);
  auto state = v->state;
  // Set before the wake; set later, the update could already have passed the gate.
  state->hold = true;
  ASSERT_TRUE(testwait::Until([&] { return (Bits() & kBit) != 0; }, std::chrono::milliseconds(5000)));
  MeasureViewSlots::Get().Wake(0);
  ASSERT_TRUE(testwait::Until([&] { return state->updates.load() == 1; }, std::chrono::milliseconds(5000)));
  v->DestroyWindow();
  EXPECT_EQ(testlog::Count(QStringLiteral("Time Out")), 1);
  // The stop gave up on the thread, and the slot table now counts it as kept. Once released, it
  // finishes, drops out of that count and lowers its bit.
  EXPECT_EQ(MeasureViewSlots::Get().KeptCount(), 1);
  state->release.Set();
  EXPECT_TRUE(
      testwait::Until([] { return MeasureViewSlots::Get().KeptCount() == 0; }, std::chrono::milliseconds(5000)));
  EXPECT_TRUE(testwait::Until([&] { return (Bits() & kBit) == 0; }, std::chrono::milliseconds(5000)));
}

}  // namespace

}  // namespace measure_view_base_test
