/*
 * Shows a wait cursor for an object's lifetime through process-wide handlers, and hides it only if
 * showing succeeded.
 */
#include "base/BusyCursor.h"

#include <mutex>

namespace {

std::mutex g_cursorMutex;
std::function<bool()> g_show;
std::function<void()> g_hide;

}  // namespace

void SetBusyCursorHandler(std::function<bool()> show, std::function<void()> hide) {
  std::lock_guard lock(g_cursorMutex);
  g_show = std::move(show);
  g_hide = std::move(hide);
}

BusyCursor::BusyCursor() {
  std::function<bool()> show;
  {
    // The handler is copied under the lock but called outside it, so it may call
    // SetBusyCursorHandler without deadlock.
    std::lock_guard lock(g_cursorMutex);
    show = g_show;
  }
  shown_ = show && show();
}

BusyCursor::~BusyCursor() {
  if (!shown_) return;
  std::function<void()> hide;
  {
    std::lock_guard lock(g_cursorMutex);
    hide = g_hide;
  }
  if (hide) hide();
}
