#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "framework/Event.h"
#include "framework/WinTypes.h"
#include "framework/WorkerThread.h"

// One update thread of a measure view: its wake-up event, the run flag it
// loops on and the thread itself.
struct MeasureViewThread {
  QString name;  // as the close logs it ("Numeric MeasureUpdateThread")
  std::shared_ptr<fw::Event> event;
  std::shared_ptr<std::atomic<bool>> runFlag;
  std::shared_ptr<fw::WorkerThread> thread;
  // Woken by each update that is due (false for the numeric view's CSV
  // auto-save thread).
  bool wakeOnUpdate = true;
};

// What a measure view in one slot registers: its window (slot 1: the list
// head view, with the list item view beside it) and its update threads.
struct MeasureViewSlot {
  fw::HWND view = 0;
  fw::HWND itemView = 0;
  std::vector<MeasureViewThread> threads;
};

// The locked table of the open measure views, slots 0 to 6. The views
// register and unregister on the user-interface thread; the engine's
// workers look views up here (never through the view manager's windows),
// copy what they need under the table's lock and act on the copy.
class MeasureViewSlots {
 public:
  static constexpr int kSlots = 7;
  static MeasureViewSlots& Get();

  // False (nothing registered) for a slot outside 0 to 6, or when called
  // off the user-interface thread while an application object exists.
  bool Register(int slot, MeasureViewSlot entry);
  void Unregister(int slot);
  bool Exists(int slot) const;
  std::optional<MeasureViewSlot> Find(int slot) const;
  // Signals the events of the slot's threads that wake on updates; false
  // when the slot is not registered.
  bool Wake(int slot);
  // Posts to the slot's view; false when the slot is not registered.
  bool Post(int slot, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);
  // Removes the slot's entry and hands it over (closing a view).
  std::optional<MeasureViewSlot> Take(int slot);
  // Keeps a thread whose stop timed out until it has ended; the thread
  // ends on its own (fw::WorkerThread::LetEndOnItsOwn).
  void KeepRunning(MeasureViewThread thread);
  int KeptCount() const;
  // Every slot empty (tests, shutdown).
  void Clear();

 private:
  MeasureViewSlots() = default;
  struct Table;
  Table& table() const;
};
