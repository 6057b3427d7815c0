/*
 * Gives measurement views their common base: update threads, access to the mode's instrument and
 * settings, and the dispatch of view messages to virtual handlers. In measure mode OnInitialUpdate
 * lets the derived view start its threads, and each one is also entered in the slot table under
 * the view's window. A thread sleeps on its event, runs its update when woken, and can pass work
 * to the window's thread through PostToView. Stopping lowers the run flag first and then signals
 * the event until the thread ends or the stop bound passes. Analyze views start no threads and
 * report no live data.
 */
#include "views/CMeasureViewBase.h"

#include <chrono>
#include <utility>

#include <sys/syscall.h>
#include <unistd.h>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Archive.h"
#include "framework/Event.h"
#include "framework/Messages.h"
#include "framework/WorkerThread.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"

namespace {

std::atomic<fw::DWORD> g_stopBound{10000};
std::mutex g_paintHookLock;
CMeasureViewBase::PaintHook g_paintHook;
// The longest single wait for a stopping thread before its event is set again.
constexpr fw::DWORD kSignalEveryMs = 10;

int CurrentThreadNumber() { return static_cast<int>(::syscall(SYS_gettid)); }

void LogThread(const char* logClass, const char* description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(logClass), QStringLiteral("Thread"), QString::fromLatin1(description),
              details, level);
}

// The thread of one update kind: sets its bit while it runs, sleeps on its
// event and runs the update at each wake-up while the run flag holds.
void RunUpdateThread(const MeasureThreadKind& kind, const std::shared_ptr<fw::Event>& event,
                     const std::shared_ptr<std::atomic<bool>>& run, const std::function<void()>& update) {
  const QString details = QString::asprintf("Thread ID = %d", CurrentThreadNumber());
  LogThread(kind.logClass, "Thread Start", details, LogDebug);
  std::atomic<unsigned>& flags = MeasureFrame::Get().ThreadRunFlags();
  // fetch_or returns the mask from before the call: with 0x20 set, adding 0x10 returns 0x20 and
  // logs nothing, while a second 0x10 finds its own bit and logs an error. The thread goes on
  // either way.
  if (flags.fetch_or(kind.bit) & kind.bit) LogThread(kind.logClass, "Thread Multiple Start", details, LogError);
  // The first update also needs a wake-up. The flag is tested after every wait, so a stop signal
  // ends the loop without one more update.
  event->Wait(fw::INFINITE);
  while (run->load()) {
    if (update) update();
    event->Wait(fw::INFINITE);
  }
  flags.fetch_and(~kind.bit);
  LogThread(kind.logClass, "Thread End", QString(), LogDebug);
}

}  // namespace

CMeasureViewBase::CMeasureViewBase(const fw::DlgTemplate& tpl, int slot, int pane)
    : fw::FormView(tpl), slot_(slot), pane_(pane) {}

// A view that goes without its window's destruction still ends its threads.
CMeasureViewBase::~CMeasureViewBase() { StopUpdateThreads(); }

int CMeasureViewBase::Mode() const { return isAnalyze ? AppModeAnalyze : AppModeMeasure; }

int CMeasureViewBase::GetViewEquipment() const {
  const CAppInterface* app = CAppInterface::Get();
  const int index = app ? app->ModeEquipment(Mode()) : 0;
  // An index outside 0 to kControllers - 1, or no application object, falls back to instrument 0.
  return index >= 0 && index < MeasureFrame::kControllers ? index : 0;
}

std::int64_t CMeasureViewBase::GetDataCount(const CMeasure* measure) const {
  // An analyze view answers 0 even when given a measurement, so live counts do not reach it.
  if (isAnalyze || !measure) return 0;
  return measure->GetDataCount();
}

CMeasureData CMeasureViewBase::GetLatestData(const CMeasure* measure) const {
  if (isAnalyze || !measure) return CMeasureData();
  return measure->GetLatestData();
}

fw::HWND CMeasureViewBase::GetRegisteredView() const {
  const CAppInterface* app = CAppInterface::Get();
  return app ? app->ModeViewWindow(Mode(), slot_, 0) : 0;
}

ViewSettingSet* CMeasureViewBase::SideViewSettings() const {
  CConfigData* config = AppServices::Get().Config();
  if (!config) return nullptr;
  return isAnalyze ? &config->AnalyzeViews : &config->MeasureViews;
}

CMeasure* CMeasureViewBase::ViewMeasure() const { return MeasureFrame::Get().Measure(GetViewEquipment()); }

// Static and fixed to measure mode, so an update thread can find the current measurement without
// holding a view.
const CMeasure* CMeasureViewBase::LiveMeasure() {
  const CAppInterface* app = CAppInterface::Get();
  const int index = app ? app->ModeEquipment(AppModeMeasure) : 0;
  return MeasureFrame::Get().Measure(index >= 0 && index < MeasureFrame::kControllers ? index : 0);
}

void CMeasureViewBase::SetStopBound(fw::DWORD ms) { g_stopBound = ms; }
fw::DWORD CMeasureViewBase::StopBound() { return g_stopBound.load(); }

bool CMeasureViewBase::HasUpdateThreads() const {
  // StopUpdateThreads holds this lock during its joins, so a caller on another thread waits until
  // the stop is over. An update must not take it, or the join would run to its deadline.
  std::lock_guard lock(stopLock_);
  for (const OwnThread& t : threads_)
    if (t.thread.thread && t.thread.runFlag && t.thread.runFlag->load()) return true;
  return false;
}

void CMeasureViewBase::PostToView(fw::HWND view, std::function<void(CMeasureViewBase&)> fn) {
  if (!view || !fn) return;
  RunOnUiThread([view, fn = std::move(fn)] {
    // The views' updates of one measurement arrive together: their paints
    // share the window's next paint pass.
    const fw::PaintsInNextPass sharedPass;
    // The window is looked up by handle only when the call runs; if it has gone by then, or is not
    // such a view, the work is dropped.
    if (auto* v = dynamic_cast<CMeasureViewBase*>(fw::Wnd::FromHandle(view))) fn(*v);
  });
}

void CMeasureViewBase::SetPaintHook(PaintHook hook) {
  std::lock_guard lock(g_paintHookLock);
  g_paintHook = std::move(hook);
}

void CMeasureViewBase::NotifyPaint(int slot, std::int64_t number) const {
  PaintHook hook;
  {
    // The hook is copied under the lock and called outside it, so it may itself call SetPaintHook
    // without a deadlock.
    std::lock_guard lock(g_paintHookLock);
    hook = g_paintHook;
  }
  if (hook) hook(slot, number, this);
}

std::shared_ptr<fw::Event> CMeasureViewBase::ThreadEvent(unsigned bit) const {
  std::lock_guard lock(stopLock_);
  for (const OwnThread& t : threads_)
    if (t.kind.bit == bit) return t.thread.event;
  return nullptr;
}

// Returns false for an analyze view or when the thread does not start; in both cases neither
// threads_ nor the slot table is changed.
bool CMeasureViewBase::StartUpdateThread(const MeasureThreadKind& kind, std::function<void()> update) {
  if (isAnalyze) return false;
  OwnThread own;
  own.kind = kind;
  own.thread.name = QString::fromLatin1(kind.logClass);
  own.thread.wakeOnUpdate = kind.wakeOnUpdate;
  own.thread.event = fw::CreateNamedEvent(QString::fromLatin1(kind.eventName));
  own.thread.runFlag = std::make_shared<std::atomic<bool>>(true);
  own.thread.thread = std::make_shared<fw::WorkerThread>(QString::fromLatin1(kind.logClass));
  {
    auto event = own.thread.event;
    auto run = own.thread.runFlag;
    // The thread gets its own copy of the kind because the caller's reference may end first. The
    // strings the kind points to must still outlive the thread.
    const MeasureThreadKind s = kind;
    if (!own.thread.thread->Start(
            [s, event, run, update = std::move(update)] { RunUpdateThread(s, event, run, update); }))
      return false;
  }
  {
    std::lock_guard lock(stopLock_);
    threads_.push_back(own);
  }
  // The engine finds the view's threads in its slot table.
  MeasureViewSlots& table = MeasureViewSlots::Get();
  MeasureViewSlot entry;
  // An entry of this same window is extended, so a view's second thread joins the first in one
  // slot. An entry left by another window is replaced together with its thread list.
  if (std::optional<MeasureViewSlot> old = table.Find(slot_); old && old->view == GetSafeHwnd()) entry = *old;
  entry.view = GetSafeHwnd();
  entry.threads.push_back(own.thread);
  table.Register(slot_, entry);
  return true;
}

void CMeasureViewBase::stopOne(OwnThread& t) {
  MeasureViewThread& th = t.thread;
  // Stopped from outside (the run flag already down): nothing to wait for.
  const bool running = th.event && th.thread && th.runFlag && th.runFlag->exchange(false);
  if (running) {
    const QString description = QString::fromLatin1(t.kind.stopDescription);
    LogView(QStringLiteral("OnDestroy"), description, QStringLiteral("Start"), LogDebug);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StopBound());
    bool ended = false;
    // The event is set before each join of 10 ms, so the stop does not hang on a single signal.
    // With the default bound of 10000 ms that is about 1000 tries at most, and at least one join
    // is made even with a bound of 0.
    while (true) {
      th.event->Set();
      if ((ended = th.thread->Join(kSignalEveryMs))) break;
      if (std::chrono::steady_clock::now() >= deadline) break;
    }
    if (!ended) {
      LogView(QStringLiteral("OnDestroy"), description, QStringLiteral("Time Out"), LogError);
      // The slot table is given the unfinished thread before the references below are dropped.
      MeasureViewSlots::Get().KeepRunning(th);
    }
    LogView(QStringLiteral("OnDestroy"), description, QStringLiteral("End"), LogDebug);
  }
  th.event.reset();
  th.thread.reset();
  th.runFlag.reset();
}

void CMeasureViewBase::StopUpdateThreads() {
  std::lock_guard lock(stopLock_);
  // OnDestroy and the destructor both come here; the second call finds the list empty and does
  // nothing.
  if (threads_.empty()) return;
  for (OwnThread& t : threads_) stopOne(t);
  threads_.clear();
}

void CMeasureViewBase::OnInitialUpdate() {
  // The base class goes first; the threads started afterwards take the window handle with them.
  fw::FormView::OnInitialUpdate();
  if (isAnalyze) return;
  StartThreads();
}

void CMeasureViewBase::OnDestroy() {
  // The threads end before the slot is released. The entry is removed only if it still names this
  // window, since another view may have registered in the slot, and the handle is needed for that
  // test before the base class handles the destruction.
  StopUpdateThreads();
  if (!isAnalyze && GetSafeHwnd()) {
    MeasureViewSlots& table = MeasureViewSlots::Get();
    if (std::optional<MeasureViewSlot> entry = table.Find(slot_); entry && entry->view == GetSafeHwnd())
      table.Unregister(slot_);
  }
  fw::FormView::OnDestroy();
}

fw::LRESULT CMeasureViewBase::OnQueryLeave() { return UpdateData(true) ? 1 : 0; }

void CMeasureViewBase::OnOpenViewSetup() {
  LogView(QStringLiteral("OnOpenViewSetup"), QStringLiteral("No setup dialog"), QString(), LogDebug);
}

void CMeasureViewBase::SetTitleById(int id) {
  const QString text = CAppInterface::AppText(id);
  // The program's document ignores SetTitle (its title comes by id), so
  // the document's own title is set here.
  if (fw::Document* doc = GetDocument()) doc->fw::Document::SetTitle(text);
  if (fw::Wnd* frame = fw::GetViewFrame(this)) frame->SetWindowText(text);
}

void CMeasureViewBase::LogView(const QString& method, const QString& description, const QString& details,
                               int level) const {
  WriteAppLog(QString(), GetClassName(), method, description, details, static_cast<LogLevel>(level));
}

// Messages handled here do not reach the form base; most are answered with 1, while the two
// queries return their handler's result. A derived view that needs another meaning must catch the
// message before calling this.
fw::LRESULT CMeasureViewBase::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_QUERY_LEAVE: return OnQueryLeave();
    case fw::WM_QUERY_MEASURE_START: return OnQueryMeasureStart();
    case fw::WM_MEASURE_STOPPED: OnMeasureStopped(); return 1;
    case fw::WM_EQUIPMENT_CHANGED: OnEquipmentChanged(); return 1;
    case fw::WM_VIEW_SETUP_CHANGED: OnViewSetupChanged(); return 1;
    case fw::WM_COPY_VIEW_SETTINGS: OnCopyViewSettings(wParam, lParam); return 1;
    case fw::WM_OPEN_VIEW_SETUP: OnOpenViewSetup(); return 1;
    case fw::WM_ACTIVATE_VIEW_FRAME:
      if (CAppInterface* app = CAppInterface::Get()) app->ActivateViewFrame(GetRegisteredView());
      return 1;
    case fw::WM_RELOAD_SETTINGS:
      // Only a reload with both parameters 0 redraws; other forms are acknowledged and ignored.
      if (wParam != 0 || lParam != 0) return 1;
      RedrawNow();
      return 1;
    case fw::WM_VIEW_UPDATE: {
      // A measured update, posted to the views together: their paints
      // share the window's next pass.
      const fw::PaintsInNextPass sharedPass;
      RedrawNow();
      return 1;
    }
    case fw::WM_VIEW_REFRESH: RedrawNow(); return 1;
    case fw::WM_VIEW_STORE_LAYOUT:
    case fw::WM_VIEW_LOAD_LAYOUT:
      // lParam carries the address of an archive that the sender must keep alive during the call;
      // null skips the layout. Only archive errors are caught and logged here, and the answer is
      // still 1.
      if (auto* ar = reinterpret_cast<fw::Archive*>(lParam)) {
        // A layout block that ends early keeps what was read.
        try {
          if (message == fw::WM_VIEW_STORE_LAYOUT)
            StoreLayout(*ar);
          else
            LoadLayout(*ar);
        } catch (const fw::ArchiveException& e) {
          LogView(message == fw::WM_VIEW_STORE_LAYOUT ? QStringLiteral("StoreLayout") : QStringLiteral("LoadLayout"),
                  QStringLiteral("Archive"), QString::fromLatin1(e.what()), LogError);
        }
      }
      return 1;
    case fw::WM_LANGUAGE_CHANGED: OnLanguageChanged(); return 1;
    default: break;
  }
  return fw::FormView::WindowProc(message, wParam, lParam);
}
