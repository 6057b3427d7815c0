#include "instrument/UnreadValues.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <variant>

namespace unread {
namespace {

struct Note {
  const void* owner;
  std::variant<int, double, QString> held;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::unordered_map<const void*, Note>& Notes() {
  static std::unordered_map<const void*, Note> notes;
  return notes;
}
// Most runs note nothing: the readers ask the map only when it holds a note.
std::atomic<bool> anyNote{false};

template <class T>
void MarkAt(const void* owner, const T& value) {
  const std::lock_guard<std::mutex> hold(Lock());
  Notes().insert_or_assign(static_cast<const void*>(&value), Note{owner, value});
  anyNote.store(true, std::memory_order_release);
}

template <class T>
bool IsAt(const T& value) {
  if (!anyNote.load(std::memory_order_acquire)) return false;
  const std::lock_guard<std::mutex> hold(Lock());
  const auto it = Notes().find(static_cast<const void*>(&value));
  if (it == Notes().end()) return false;
  const T* held = std::get_if<T>(&it->second.held);
  return held != nullptr && *held == value;
}

}  // namespace

void Mark(const void* owner, const int& value) { MarkAt(owner, value); }
void Mark(const void* owner, const double& value) { MarkAt(owner, value); }
void Mark(const void* owner, const QString& value) { MarkAt(owner, value); }
bool Is(const int& value) { return IsAt(value); }
bool Is(const double& value) { return IsAt(value); }
bool Is(const QString& value) { return IsAt(value); }

void Given(const void* at) {
  if (!anyNote.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> hold(Lock());
  Notes().erase(at);
}

void Forget(const void* owner) {
  if (!anyNote.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> hold(Lock());
  std::erase_if(Notes(), [owner](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace unread
