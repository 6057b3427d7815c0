#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "framework/ui/Frames.h"
#include "measurement/CMeasureData.h"
#include "measurement/MeasureViewSlots.h"
#include "views/GraphHostView.h"

class CMeasure;
struct ViewSettingSet;
namespace fw {
class Archive;
}

// One kind of update thread a measure view runs: the name of its wake-up
// event, its bit in the application's thread word, the class its log lines
// name, and what the stop logs.
struct MeasureThreadKind {
  const char* eventName = "";        // "CAssistantMeasureBar_MeasureUpdateEvent"
  unsigned bit = 0;                  // 0x1 for the bar view
  const char* logClass = "";         // "MeasureUpdateThread_Bar"
  const char* stopDescription = "";  // "MeasureUpdateThread", "AutoSaveFileThread"
  // Woken with every due update (false for the numeric view's auto-save
  // thread, which its view wakes itself).
  bool wakeOnUpdate = true;
};

// The hand-over of the newest item an update thread made to its window:
// the thread puts, at most one post is on its way, and the window takes the
// newest item when it gets to it (a slow window skips the ones in between).
template <class T>
class NewestHandOver {
 public:
  using Item = T;
  // Keeps the item; true when the caller must post (none on its way).
  bool Put(T item) {
    std::lock_guard lock(lock_);
    next_.emplace(std::move(item));
    return !std::exchange(posted_, true);
  }
  // The newest item put, if any; the next Put posts again.
  std::optional<T> Take() {
    std::lock_guard lock(lock_);
    std::optional<T> next;
    next.swap(next_);
    posted_ = false;
    return next;
  }

 private:
  std::mutex lock_;
  std::optional<T> next_;
  bool posted_ = false;
};

struct SnapshotItem {
  CMeasureData snapshot;
  std::int64_t count = 0;  // the store's snapshot count
};

// The newest snapshot, handed from an update thread to its window.
class SnapshotHandOver : public NewestHandOver<SnapshotItem> {
 public:
  bool Put(CMeasureData snapshot, std::int64_t count) {
    return NewestHandOver::Put(SnapshotItem{std::move(snapshot), count});
  }
};

// The common ground of the measure views (numeric, list, matrix, trend, bar,
// vector, wave) and their analyze variants: a form view that shows one
// instrument's data, finds it through a few overridable data sources, runs
// update threads that sleep until the data thread wakes them, and answers
// the views' shared private messages.
//
// Threads: an update function runs on its thread each time the thread is
// woken while its run flag is set. It must not use the view object: a stop
// that gives up after its bound leaves the thread running while the view
// goes. It works on state it shares with the view (a shared_ptr it
// captured), takes MeasureDataLock only to copy data, and hands what it
// made to the window through PostToView.
class CMeasureViewBase : public fw::FormView, public GraphHostView {
 public:
  // `slot` is the view's place among the mode's views (ModeView), `pane` its
  // pane inside the slot (the numeric list's item pane is 1).
  CMeasureViewBase(const fw::DlgTemplate& tpl, int slot, int pane = 0);
  ~CMeasureViewBase() override;
  QString GetClassName() const override { return QStringLiteral("CMeasureViewBase"); }

  // 0 in the live views; the analyze variants set 1 right after
  // construction. It chooses the analyze copy of the view settings and
  // suppresses threads, files and timers.
  int isAnalyze = 0;
  bool IsAnalyzeView() const override { return isAnalyze != 0; }
  int Slot() const { return slot_; }
  int Pane() const { return pane_; }
  // AppModeMeasure or AppModeAnalyze.
  int Mode() const;

  // ---- Data sources ----------------------------------------------------------
  // The equipment index (0 to 3) the view shows: the measure side's, or
  // the analyze side's instrument.
  virtual int GetViewEquipment() const;
  // Snapshots in the controller's live store; analyze: the recorded
  // records, of which the engine keeps none (0).
  virtual std::int64_t GetDataCount(const CMeasure* measure) const;
  // A copy of the newest snapshot (empty when none); analyze: always empty.
  virtual CMeasureData GetLatestData(const CMeasure* measure) const;
  // The window of this kind of view in the view's mode (0: none).
  virtual fw::HWND GetRegisteredView() const;
  // The view settings of the view's side: the analyze copies in the
  // analyze mode (null without a configuration store).
  ViewSettingSet* SideViewSettings() const;
  // The controller of GetViewEquipment's instrument (null when none).
  CMeasure* ViewMeasure() const;
  // The controller of the measure side's instrument, from any thread (an
  // update thread's source; null when none).
  static const CMeasure* LiveMeasure();

  // ---- Threads -------------------------------------------------------------------
  // How long a stop re-signals a thread before it gives up on it (10 s;
  // tests shorten it). The thread is then kept, not destroyed.
  static void SetStopBound(fw::DWORD ms);
  static fw::DWORD StopBound();
  // Whether an update thread of this view runs (not stopped yet).
  bool HasUpdateThreads() const;
  // Runs fn(view) on the user-interface thread when the window `view` still
  // exists and is a measure view; from any thread.
  static void PostToView(fw::HWND view, std::function<void(CMeasureViewBase&)> fn);
  // An update thread's hand-over: puts the snapshot and, unless a post is
  // on its way, posts show(newest) to the window's user-interface thread.
  template <class View>
  static void HandOver(const std::shared_ptr<SnapshotHandOver>& handOver, fw::HWND view, CMeasureData snapshot,
                       std::int64_t count, void (View::*show)(const CMeasureData&, std::int64_t)) {
    if (!handOver->Put(std::move(snapshot), count)) return;
    PostToView(view, [handOver, show](CMeasureViewBase& v) {
      auto* target = dynamic_cast<View*>(&v);
      if (std::optional<SnapshotHandOver::Item> next = handOver->Take(); next && target)
        (target->*show)(next->snapshot, next->count);
    });
  }
  // Told at the end of each paint that shows measured data: the view's slot
  // and the number of the data shown (a snapshot's primeNo; the wave view:
  // its set's dataNo). For timing the way from data to screen; unset: none.
  // The view that painted comes with it (the numeric-list pair shares a
  // slot).
  using PaintHook = std::function<void(int slot, std::int64_t number, const CMeasureViewBase* view)>;
  static void SetPaintHook(PaintHook hook);
  void NotifyPaint(int slot, std::int64_t number) const;

  // After the form's own initialisation: StartThreads in the live mode.
  void OnInitialUpdate() override;

 protected:
  // Starts an update thread: a named auto-reset event, the run flag set, the
  // thread started; the thread is registered in the engine's view-slot
  // table with the view. Live views only (false in the analyze mode).
  bool StartUpdateThread(const MeasureThreadKind& kind, std::function<void()> update);
  // The stop sequence of every thread the view started: run flag cleared,
  // event re-signalled every 10 ms until the thread ends (bounded, then
  // kept and logged), logged "Start" and "End". A thread already stopped
  // from outside is neither waited for nor logged. Idempotent.
  void StopUpdateThreads();
  // The view's event of the thread kind with that bit (null when none runs); the numeric
  // view wakes its auto-save thread through it.
  std::shared_ptr<fw::Event> ThreadEvent(unsigned bit) const;

  // Live views start their update threads here.
  virtual void StartThreads() {}
  void OnDestroy() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- Shared messages (defaults: nothing, answer 1) -------------------------------
  // WM_QUERY_LEAVE: the dialog data exchange into the members; nonzero: the
  // mode may be left.
  virtual fw::LRESULT OnQueryLeave();
  // WM_QUERY_MEASURE_START: 0 refuses the start.
  virtual fw::LRESULT OnQueryMeasureStart() { return 1; }
  virtual void OnMeasureStopped() {}
  virtual void OnEquipmentChanged() {}
  virtual void OnViewSetupChanged() {}
  virtual void OnCopyViewSettings(fw::WPARAM wParam, fw::LPARAM lParam) { (void)wParam, (void)lParam; }
  // WM_OPEN_VIEW_SETUP: the view's setup dialog (until it exists: logged).
  virtual void OnOpenViewSetup();
  // WM_VIEW_UPDATE, WM_VIEW_REFRESH and a plain WM_RELOAD_SETTINGS: redraw
  // from the newest data at once, on this thread.
  virtual void RedrawNow() {}
  // WM_VIEW_STORE_LAYOUT / WM_VIEW_LOAD_LAYOUT with the archive in lParam.
  virtual void StoreLayout(fw::Archive& ar) { (void)ar; }
  virtual void LoadLayout(fw::Archive& ar) { (void)ar; }
  virtual void OnLanguageChanged() {}

  // The view's document and its frame take the application text `id` (the
  // view's name in the current language) as their title.
  void SetTitleById(int id);

  // A log line of the view's class.
  void LogView(const QString& method, const QString& description, const QString& details, int level) const;

 private:
  struct OwnThread {
    MeasureThreadKind kind;
    MeasureViewThread thread;
  };
  void stopOne(OwnThread& t);
  int slot_;
  int pane_;
  mutable std::mutex stopLock_;
  std::vector<OwnThread> threads_;
};
