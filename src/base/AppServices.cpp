/*
 * Holds the process-wide state and callbacks through which workers and panels reach the
 * application. One mutex guards both; forwarding calls copy a callback under it, then run the copy
 * unlocked, or use a default when none is set. Communication failures pass a chain of checks
 * before one is posted to the main window. ConnectingScope marks a thread whose failures are not
 * posted, while ConnectWorkScope pairs a process-wide count with a per-thread one.
 */
#include "base/AppServices.h"

#include "base/AppState.h"
#include "base/ConnectProgressSink.h"
#include "base/ReplyWait.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"

AppServices& AppServices::Get() {
  static AppServices services;
  return services;
}

QString AppServices::LoadedConfigFile() const {
  std::lock_guard lock(mutex_);
  return loadedConfigFile_;
}

void AppServices::SetLoadedConfigFile(const QString& path) {
  std::lock_guard lock(mutex_);
  loadedConfigFile_ = path;
}

fw::RECT AppServices::ConnectProgressRect(int key) const {
  // Keys 0 to 3 are the bounds of progressRects_; any other, such as 4, yields a default
  // rectangle.
  if (key < 0 || key >= 4) return {};
  std::lock_guard lock(mutex_);
  return progressRects_[key];
}

void AppServices::SetConnectProgressRect(int key, const fw::RECT& rect) {
  if (key < 0 || key >= 4) return;
  std::lock_guard lock(mutex_);
  progressRects_[key] = rect;
}

// The returned pointer keeps the sink alive for its caller even if another thread replaces it
// meanwhile.
std::shared_ptr<ConnectProgressSink> AppServices::ProgressSink() const {
  std::lock_guard lock(mutex_);
  return sink_;
}

void AppServices::SetProgressSink(std::shared_ptr<ConnectProgressSink> sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void AppServices::SetSaveSettingInfo(std::function<bool(const QString&)> save) {
  std::lock_guard lock(mutex_);
  saveSettingInfo_ = std::move(save);
}

bool AppServices::SaveSettingInfo(const QString& file) const {
  std::function<bool(const QString&)> save;
  {
    // Only the copy is made under the lock: mutex_ is not recursive, so a callback that itself
    // used a locking member would otherwise deadlock.
    std::lock_guard lock(mutex_);
    save = saveSettingInfo_;
  }
  return !save || save(file);
}

// Replaces all three hooks at once, empty ones included, so a reader installed earlier through
// SetLoadSettingInfo survives only if hooks carries it.
void AppServices::SetSettingPanelHooks(SettingPanelHooks hooks) {
  std::lock_guard lock(mutex_);
  panelHooks_ = std::move(hooks);
}

void AppServices::DestroySettingDialogs() const {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    fn = panelHooks_.destroySettingDialogs;
  }
  if (fn) fn();
}

void AppServices::CreateSettingDialog() const {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    fn = panelHooks_.createSettingDialog;
  }
  if (fn) fn();
}

void AppServices::LoadSettingInfo(const QString& file) const {
  std::function<void(const QString&)> fn;
  {
    std::lock_guard lock(mutex_);
    fn = panelHooks_.loadSettingInfo;
  }
  if (fn) fn(file);
}

void AppServices::SetLoadSettingInfo(std::function<void(const QString&)> load) {
  std::lock_guard lock(mutex_);
  panelHooks_.loadSettingInfo = std::move(load);
}

void AppServices::SetSyncAllSettingDialogs(std::function<void(int, int)> sync) {
  std::lock_guard lock(mutex_);
  syncAllSettingDialogs_ = std::move(sync);
}

void AppServices::SyncAllSettingDialogs(int equipment, int element) const {
  std::function<void(int, int)> fn;
  {
    std::lock_guard lock(mutex_);
    fn = syncAllSettingDialogs_;
  }
  if (fn) fn(equipment, element);
}

void AppServices::SetActiveSettingTarget(std::function<std::pair<int, int>()> target) {
  std::lock_guard lock(mutex_);
  activeTarget_ = std::move(target);
}

std::pair<int, int> AppServices::ActiveSettingTarget() const {
  std::function<std::pair<int, int>()> fn;
  {
    std::lock_guard lock(mutex_);
    fn = activeTarget_;
  }
  return fn ? fn() : std::pair<int, int>{0, 0};
}

void AppServices::SetFilePaneHooks(FilePaneHooks hooks) {
  std::lock_guard lock(mutex_);
  filePaneHooks_ = std::move(hooks);
}

bool AppServices::SelectFolder(fw::HWND owner, QString& path) const {
  std::function<bool(fw::HWND, QString&)> fn;
  {
    std::lock_guard lock(mutex_);
    fn = filePaneHooks_.selectFolder;
  }
  return fn ? fn(owner, path) : false;
}

int AppServices::SettingEquipment() const {
  std::function<int()> fn;
  {
    std::lock_guard lock(mutex_);
    fn = filePaneHooks_.settingEquipment;
  }
  return fn ? fn() : 0;
}

void AppServices::ReleaseSettingViews() const {
  std::function<void()> fn;
  {
    std::lock_guard lock(mutex_);
    fn = filePaneHooks_.releaseSettingViews;
  }
  if (fn) fn();
}

bool AppServices::PostEquipmentException(fw::WPARAM kind) {
  const fw::HWND main = AppState::Get().MainWindow.load();
  if (main == 0) return false;
  // What fails after the operator's cancel is no fault of the instrument:
  // the main window must not take it offline as one.
  if (ReplyWaitsCancelled()) return false;
  if (ConnectingScope::Active()) return false;
  // Comes last because exchange sets the flag: a call refused above must leave it clear, or later
  // failures would be suppressed with no message pending. Of several threads failing together,
  // only the one that finds false posts.
  if (AppState::Get().CommFailureReported.exchange(true)) return false;
  // Held back while this thread holds CommLock.
  AppState::PostToMainWindow(fw::WM_EQUIPMENT_EXCEPTION, kind, 0);
  return true;
}

namespace {
thread_local bool t_connecting = false;
// Connect works running, and those the calling thread carries out.
std::atomic<int> g_connectWorks{0};
thread_local int t_carriedWorks = 0;
}  // namespace

ConnectWorkScope::ConnectWorkScope() : carried_(true) {
  ++t_carriedWorks;
  g_connectWorks.fetch_add(1, std::memory_order_acq_rel);
}

ConnectWorkScope::ConnectWorkScope(OnAnotherThread) : carried_(false) {
  g_connectWorks.fetch_add(1, std::memory_order_acq_rel);
}

ConnectWorkScope::~ConnectWorkScope() {
  g_connectWorks.fetch_sub(1, std::memory_order_release);
  // A carried scope must end on the thread that built it, since this tally is thread-local; the
  // shared count has no such tie.
  if (carried_) --t_carriedWorks;
}

bool ConnectWorkScope::ExcludesThisThread() {
  // A thread that starts a worker under OnAnotherThread sees count 1 and its own tally 0: true.
  // The worker's plain scope makes them 2 and 1: false there.
  return t_carriedWorks == 0 && g_connectWorks.load(std::memory_order_acquire) > 0;
}

// Remembers the previous flag, so an inner scope's end restores true and only the outermost clears
// it.
ConnectingScope::ConnectingScope() : outer_(t_connecting) { t_connecting = true; }
ConnectingScope::~ConnectingScope() { t_connecting = outer_; }
bool ConnectingScope::Active() { return t_connecting; }
