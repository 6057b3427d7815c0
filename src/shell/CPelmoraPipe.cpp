/*
 * Carries fixed-size messages over a named pipe pair on behalf of an owner window. SetName comes
 * before Create, which opens the pair under the stored name and ties the callback and owner to a
 * shared flag. Reader events are queued to the user-interface thread and run only if that flag is
 * still true by then; Close clears it.
 */
#include "shell/CPelmoraPipe.h"

#include <QCoreApplication>

#include "framework/Messages.h"
#include "framework/WindowHandles.h"

namespace {

// Shifting fixes the byte order whatever the host's: 11 is stored as 0B 00 00 00, and -1, made
// unsigned first, as four FF bytes.
void putLe(unsigned char* at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Runs fn on the user-interface thread while the pipe instance lives.
template <class Fn>
void onUiThread(const std::shared_ptr<std::atomic<bool>>& alive, Fn fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  fw::QueuedCall(app, [alive, fn = std::move(fn)]() mutable {
    if (alive->load()) fn();
  });
}

}  // namespace

fw::LocalPipe::Message PipeMessage::Encode() const {
  fw::LocalPipe::Message m{};
  putLe(m.data(), Zero);
  putLe(m.data() + 4, Code);
  putLe(m.data() + 8, Unused);
  putLe(m.data() + 12, Language);
  return m;
}

std::int32_t PipeMessage::CodeOf(const unsigned char* message) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(message[4 + i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

CPelmoraPipe::~CPelmoraPipe() { Close(); }

void CPelmoraPipe::SetName(const QString& name, const QString& server) {
  name_ = name;
  path_ = QStringLiteral("\\\\") + server + QStringLiteral("\\PIPE\\") + name;
}

bool CPelmoraPipe::Create(Callback callback, int tool, fw::HWND owner) {
  created_ = true;
  if (!callback) return false;
  // Calls still queued from an earlier instance hold that instance's own flag, so the new flag
  // below cannot revive them.
  Close();
  auto alive = std::make_shared<std::atomic<bool>>(true);
  fw::LocalPipe::Handlers handlers;
  // The reader never waits for the user-interface thread: each message
  // travels as a copy.
  handlers.received = [alive, callback, owner](const fw::LocalPipe::Message& message) {
    onUiThread(alive, [callback, owner, copy = message] { callback(owner, copy.data()); });
  };
  handlers.closed = [alive, tool, owner] {
    onUiThread(alive, [owner, tool] { fw::SendMessage(owner, fw::WM_PIPE_CLOSED, 0, tool); });
  };
  if (!pipe_.Create(name_, std::move(handlers))) return false;
  alive_ = std::move(alive);
  return true;
}

bool CPelmoraPipe::Close() {
  // Cleared before the pipe closes, so a closed event raised by the shutdown itself is dropped as
  // well.
  if (alive_) *alive_ = false;
  alive_.reset();
  pipe_.Close();
  return true;
}

bool CPelmoraPipe::Write(const PipeMessage& message) { return pipe_.Write(message.Encode()); }
