#include "base/AppState.h"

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
