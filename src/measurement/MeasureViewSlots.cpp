/*
 * Keeps the open measure views in a table of slots behind one mutex, so that worker threads can
 * reach a view without touching its window objects. Wake and Post copy the entry through Find and
 * act after the lock is released. Take empties a slot and hands its entry to the caller, while
 * KeepRunning holds threads that are still running until a later call finds them ended.
 */
#include "measurement/MeasureViewSlots.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <mutex>

#include "base/AppLog.h"
#include "framework/WindowHandles.h"

struct MeasureViewSlots::Table {
  mutable std::mutex mutex;
  std::array<std::optional<MeasureViewSlot>, kSlots> entries;
  std::vector<MeasureViewThread> kept;

  // The caller must hold the mutex. Entries without a thread object are dropped too.
  void Reap() {
    std::erase_if(kept, [](const MeasureViewThread& t) { return !t.thread || !t.thread->IsRunning(); });
  }
};

MeasureViewSlots& MeasureViewSlots::Get() {
  static MeasureViewSlots* entries = new MeasureViewSlots();  // lives as long as the process
  return *entries;
}

MeasureViewSlots::Table& MeasureViewSlots::table() const {
  // Never deleted, so a thread still running at process exit finds the mutex intact.
  static Table* t = new Table();
  return *t;
}

namespace {

bool OnUiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no thread to compare with, so every caller passes.
  return !app || QThread::currentThread() == app->thread();
}

bool ValidSlot(int slot) { return slot >= 0 && slot < MeasureViewSlots::kSlots; }

}  // namespace

bool MeasureViewSlots::Register(int slot, MeasureViewSlot entry) {
  if (!ValidSlot(slot)) return false;
  if (!OnUiThread()) {
    WriteAppLog(QString(), QStringLiteral("MeasureViewSlots"), QStringLiteral("Register"), QStringLiteral("Error"),
                QStringLiteral("not the user-interface thread"), LogError);
    return false;
  }
  std::lock_guard lock(table().mutex);
  // An entry already in the slot is replaced without notice.
  table().entries[static_cast<std::size_t>(slot)] = std::move(entry);
  return true;
}

void MeasureViewSlots::Unregister(int slot) {
  if (!ValidSlot(slot)) return;
  std::lock_guard lock(table().mutex);
  table().entries[static_cast<std::size_t>(slot)].reset();
}

bool MeasureViewSlots::Exists(int slot) const {
  if (!ValidSlot(slot)) return false;
  std::lock_guard lock(table().mutex);
  return table().entries[static_cast<std::size_t>(slot)].has_value();
}

std::optional<MeasureViewSlot> MeasureViewSlots::Find(int slot) const {
  if (!ValidSlot(slot)) return std::nullopt;
  std::lock_guard lock(table().mutex);
  return table().entries[static_cast<std::size_t>(slot)];
}

bool MeasureViewSlots::Wake(int slot) {
  // The copy shares ownership of the events, so they stay alive even if the slot is unregistered
  // during the loop.
  const std::optional<MeasureViewSlot> entry = Find(slot);
  if (!entry) return false;
  for (const MeasureViewThread& t : entry->threads)
    if (t.wakeOnUpdate && t.event) t.event->Set();
  return true;
}

bool MeasureViewSlots::Post(int slot, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  const std::optional<MeasureViewSlot> entry = Find(slot);
  if (!entry) return false;
  // A registered slot with a zero view handle posts nothing and still returns true.
  if (entry->view) fw::PostMessage(entry->view, message, wParam, lParam);
  return true;
}

std::optional<MeasureViewSlot> MeasureViewSlots::Take(int slot) {
  if (!ValidSlot(slot)) return std::nullopt;
  std::lock_guard lock(table().mutex);
  std::optional<MeasureViewSlot> entry;
  // Reading and emptying happen under one lock, so of two concurrent callers only one gets the
  // entry.
  entry.swap(table().entries[static_cast<std::size_t>(slot)]);
  return entry;
}

void MeasureViewSlots::KeepRunning(MeasureViewThread thread) {
  // Nothing waits for it any more: it ends on its own and is joined then,
  // or waited for (bounded) when the process ends, never left unjoined.
  if (thread.thread) thread.thread->LetEndOnItsOwn();
  std::lock_guard lock(table().mutex);
  // Ended threads are dropped only here and in KeptCount; no timer does it.
  table().Reap();
  table().kept.push_back(std::move(thread));
}

int MeasureViewSlots::KeptCount() const {
  std::lock_guard lock(table().mutex);
  table().Reap();
  return static_cast<int>(table().kept.size());
}

// Only the slots are emptied; the kept threads stay in their list.
void MeasureViewSlots::Clear() {
  std::lock_guard lock(table().mutex);
  for (auto& s : table().entries) s.reset();
}
