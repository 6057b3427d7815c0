/*
 * Holds the process-wide state object and a per-thread gate for posts to the window. Post runs its
 * call at once unless the thread holds its posts, in which case ReleasePosts runs it later. Count
 * and queue are thread-local, so each HoldPosts needs its ReleasePosts on the same thread.
 */
#include "base/AppState.h"

#include <vector>

#include "framework/WindowHandles.h"

AppState& AppState::Get() {
  // Never destroyed: workers that end during the exit still find it.
  static AppState* state = new AppState;
  return *state;
}

QString AppState::SettingsFilePath() const {
  std::lock_guard lock(mutex_);
  return settingsFilePath_;
}

void AppState::SetSettingsFilePath(const QString& path) {
  std::lock_guard lock(mutex_);
  settingsFilePath_ = path;
}

thread_local int CommRetryPause::depth_ = 0;

namespace {

thread_local int t_postHolds = 0;
thread_local std::vector<std::function<void()>> t_heldPosts;

}  // namespace

void AppState::Post(std::function<void()> post) {
  if (t_postHolds > 0)
    t_heldPosts.push_back(std::move(post));
  else
    post();
}

void AppState::PostToMainWindow(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  Post([message, wParam, lParam] { fw::PostMessage(Get().MainWindow.load(), message, wParam, lParam); });
}

void AppState::HoldPosts() { ++t_postHolds; }

void AppState::ReleasePosts() {
  if (--t_postHolds > 0 || t_heldPosts.empty()) return;
  std::vector<std::function<void()>> posts;
  // The queue is emptied before any post runs, so a post that itself holds and queues posts cannot
  // disturb this loop.
  posts.swap(t_heldPosts);
  for (const std::function<void()>& post : posts) post();
}
