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

struct HeldPost {
  fw::UINT message;
  fw::WPARAM wParam;
  fw::LPARAM lParam;
};

thread_local int t_postHolds = 0;
thread_local std::vector<HeldPost> t_heldPosts;

}  // namespace

void AppState::PostToMainWindow(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (t_postHolds > 0)
    t_heldPosts.push_back({message, wParam, lParam});
  else
    fw::PostMessage(Get().MainWindow.load(), message, wParam, lParam);
}

void AppState::HoldMainWindowPosts() { ++t_postHolds; }

void AppState::ReleaseMainWindowPosts() {
  if (--t_postHolds > 0 || t_heldPosts.empty()) return;
  std::vector<HeldPost> posts;
  posts.swap(t_heldPosts);
  const fw::HWND main = Get().MainWindow.load();
  for (const HeldPost& p : posts) fw::PostMessage(main, p.message, p.wParam, p.lParam);
}
