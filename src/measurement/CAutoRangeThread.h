#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "framework/WinTypes.h"
#include "framework/WorkerThread.h"
#include "instrument/EquipmentEntry.h"

class CEquipment;

// The shared worker that follows the ranges an instrument picks by itself
// while its auto range is on. Outside of measurements it checks every
// registered instrument once per pass (a second apart) and tells the
// windows registered as its users when ranges moved: user 0 element
// ranges, user 1 motor ranges, user 2 auxiliary-input ranges. A user slot
// holds a set of windows, so two panels can share a slot; each adds and
// removes only itself. A measurement pauses it (the measurement thread
// reads the ranges itself) and releases it when it ends.
//
// The owner (the application object) makes it, registers the first user,
// resumes it and stops it once no user is left; a thread object is never
// deleted while its thread runs. A communication failure ends the thread:
// the first user window (and the main window) is told once and controller
// 0's measurement thread is marked for a reconnect.
//
// Flags and user sets may be written from any thread; the thread reads
// them at the start of each step.
class CAutoRangeThread {
 public:
  static constexpr int kUsers = 3;
  // Check flags: element voltage and current ranges, motor ranges 1 and 2,
  // auxiliary ranges 1 and 2. The value is also the lParam of every range
  // report.
  static constexpr int kCheckVoltage = 0x1;
  static constexpr int kCheckCurrent = 0x2;
  static constexpr int kCheckMotor1 = 0x4;
  static constexpr int kCheckMotor2 = 0x8;
  static constexpr int kCheckAux1 = 0x10;
  static constexpr int kCheckAux2 = 0x20;
  static constexpr int kAllChecks = 0x3F;
  // Refresh requests: the next check reports a change of that kind even
  // when nothing differs.
  enum RefreshKind { RefreshRange = 0, RefreshMotor = 1, RefreshAux = 2 };

  // Made without running; Resume starts the thread.
  CAutoRangeThread();
  // Never called while the thread runs (the owner keeps a thread that did
  // not stop in time).
  ~CAutoRangeThread();
  CAutoRangeThread(const CAutoRangeThread&) = delete;
  CAutoRangeThread& operator=(const CAutoRangeThread&) = delete;

  bool Resume();
  void RequestStop();
  // True when the thread has ended (or never ran).
  bool WaitForEnd(fw::DWORD ms);
  // The thread is handed over to itself: it ends on its own and is never
  // joined; the object must outlive it.
  void LetEndOnItsOwn() { worker_.LetEndOnItsOwn(); }
  // The thread ran and has ended (a stop, or a failure).
  bool HasEnded() const { return ended_.load(); }
  // It ended through a communication failure.
  bool EndedByFailure() const { return failed_.load(); }

  // ---- Users ----------------------------------------------------------------
  // Adds window to the user's set and sets the user's bit; false (nothing
  // changed) for a user outside 0 to 2 or a null window.
  bool AddUser(int user, fw::HWND window);
  // Takes window out of the user's set; the bit clears once the set is
  // empty (the windows that left last still get the end report). False for
  // a user outside 0 to 2.
  bool RemoveUser(int user, fw::HWND window);
  // Empties the user's set and clears its bit (false outside 0 to 2).
  bool RemoveUser(int user);
  // Forgets every user's windows (and the ones that left last) but keeps
  // the user bits: nothing more is posted to those windows, and the users'
  // stops still end the thread as usual.
  void ClearUserWindows();
  int UserBits() const { return userBits_.load(); }
  std::vector<fw::HWND> Users(int user) const;

  // ---- Check flags and refresh -------------------------------------------------
  int CheckFlags() const { return checkFlags_.load(); }
  void SetCheckFlags(int flags) { checkFlags_ = flags; }
  // Every item is examined again: the six flags cleared, then set again.
  void RefreshChecks();
  void RequestRefresh(RefreshKind kind);

  // ---- Pause handshake with a measurement start ------------------------------
  // Asks the thread to pause and waits up to ms for it to say it has; true
  // when it has, or when no thread runs (nothing to wait for).
  bool Pause(fw::DWORD ms);
  // Lets it check again.
  void Release();
  bool PauseRequested() const { return pauseRequest_.load(); }
  bool Paused() const { return pausedAck_.load(); }

  // ---- Pace (tests) ----------------------------------------------------------------
  // Milliseconds between passes (1000).
  void SetPassInterval(fw::DWORD ms) { passInterval_ = ms; }
  // Completed check passes.
  int Passes() const { return passes_.load(); }
  // Waits up to ms until at least n passes are complete or the thread has
  // ended; true when the passes were reached.
  bool WaitForPasses(int n, fw::DWORD ms);

  // One check of the registered instruments as the loop runs it (public
  // for tests that drive it on their own thread); throws CQxException on a
  // communication failure.
  void CheckPass(const std::vector<EquipmentEntry>& entries);
  // The body of the thread: runs until the stop flag is set or a failure
  // ends it; 0.
  int Run();

 private:
  struct Changes {
    bool range = false, motor = false, aux = false;
  };
  void checkLayoutModel(int index, CEquipment& eq, int mode, Changes& changes);
  // The comparison of checkLayoutModel (under CommLock); false when no
  // switch is on and nothing was compared.
  bool compareLayoutModel(int index, CEquipment& eq, int mode, Changes& changes);
  void checkPlainModel(int index, CEquipment& eq, int mode, Changes& changes);
  void pausedStep(const std::vector<EquipmentEntry>& entries);
  void report(int user);
  void postToUsers(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, int user);
  void reportFailure();
  bool takeRefresh(RefreshKind kind);
  // Waits the pass interval, or less when a stop or a pause request comes.
  void sleepPass();
  void wake();

  fw::WorkerThread worker_{QStringLiteral("CAutoRangeThread")};
  std::atomic<bool> stop_{false};
  std::atomic<int> checkFlags_{0};
  std::atomic<bool> pauseRequest_{false};
  std::atomic<bool> pausedAck_{false};
  std::atomic<int> userBits_{0};
  std::array<std::atomic<bool>, 3> refresh_{};
  std::atomic<bool> started_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> failed_{false};
  std::atomic<int> passes_{0};
  std::atomic<fw::DWORD> passInterval_{1000};

  mutable std::mutex mutex_;  // users_ and the waits below
  std::condition_variable changed_;
  bool wakeRequest_ = false;  // guarded by mutex_
  std::array<std::vector<fw::HWND>, kUsers> users_;
  // Per user, the windows whose leaving emptied its set: the end report
  // still reaches them.
  std::array<std::vector<fw::HWND>, kUsers> lastUsers_;
};
