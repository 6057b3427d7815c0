/*
 * Sends message boxes to one replaceable handler; without one, the text is logged as a warning and
 * the answer is derived from the flags.
 */
#include "base/ShowMessageBox.h"

#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"

namespace {

std::mutex g_boxHandlerMutex;
MessageBoxHandler g_handler;

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard lock(g_boxHandlerMutex);
  g_handler = std::move(handler);
}

int ShowMessageBox(const QString& text, fw::UINT flags, fw::Wnd* owner) {
  MessageBoxHandler handler;
  {
    // The handler is copied under the lock and called outside it, so a box that stays open blocks
    // no other caller and a handler may call these functions itself.
    std::lock_guard lock(g_boxHandlerMutex);
    handler = g_handler;
  }
  if (handler) return handler(text, QStringLiteral("PelmoraEfree"), flags, owner);
  WriteAppLog(QString(), QStringLiteral("MessageBox"), QStringLiteral("ShowMessageBox"), QStringLiteral("Message"),
              text, LogWarning);
  return fw::CancelMessageBoxAnswer(flags);
}

int ShowMessageBoxById(int textId, fw::UINT flags, fw::Wnd* owner) {
  return ShowMessageBox(CAppInterface::AppText(textId), flags, owner);
}
