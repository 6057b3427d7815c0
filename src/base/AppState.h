#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

#include "framework/CriticalSection.h"
#include "framework/WinTypes.h"

// Fields of the application that several parts of the program read and
// write from any thread. Flags shared across threads are atomics; the one
// text is guarded by a mutex. The application object, the configuration
// store and the main window fill them; the instrument side reads them.
class AppState {
 public:
  static AppState& Get();

  // --- Instrument traffic -------------------------------------------------
  // True when the calling thread's failed instrument commands are retried
  // (20 tries, 5 while the measurement thread waits for an update); false:
  // each of its commands is tried once. Steps that need single tries for a
  // while (searches, the auto-range step, a reconnect, closing an
  // instrument) take a CommRetryPause. The pause belongs to the thread that
  // takes it: the measurement, the shared-parameter poller and the
  // operator's panels keep their retries while another thread's step runs.
  static bool CommRetryEnabled();
  // True once a communication failure has been reported to the main window;
  // later failures are not reported again until the measurement start or
  // the main window's handler clears it. Set with SetRetrying.
  std::atomic<bool> CommFailureReported{false};

  // Sets CommFailureReported and returns its previous value (true: someone
  // else already reported this burst of failures).
  bool SetRetrying(bool reported) { return CommFailureReported.exchange(reported); }

  // --- Main window -------------------------------------------------------
  // The main window's handle (0 when there is none, as in batch mode).
  std::atomic<fw::HWND> MainWindow{0};
  // The main window's measurement state: 1 while measurement runs
  // continuously, 3 during a single update, 0 otherwise.
  std::atomic<int> MeasureState{0};
  // The instrument's update interval in milliseconds, recorded by the
  // measurement thread at its start (the update wait polls at this period).
  std::atomic<unsigned> MeasureUpdateInterval{0};
  // The integration status the main window shows: 0 reset, 4 running
  // (ready or started), 5 stopped, 6 ended (timer run out, error, or a stop
  // in a real-time mode): it needs a reset. The instrument drivers set it
  // from the instrument's integration state; the main window's integration
  // commands and the measurement thread set it too.
  std::atomic<int> IntegrationStatus{0};

  // One flag per measure view slot (ModeView): every view redraws at its
  // next wake-up. Set when a measurement starts and on a single update; the
  // bar view clears its own after a redraw.
  static constexpr int kViewSlots = 7;
  std::array<std::atomic<int>, kViewSlots> ViewRedrawPending{};

  // --- Searches ----------------------------------------------------------
  // Set by the search wait dialog's Abort; the search loops poll it.
  std::atomic<bool> SearchCancelRequested{false};
  // Baud index of the RS-232 selection (0 to 3: 9600, 19200, 38400, 57600).
  std::atomic<int> SearchBaudIndex{0};
  // The simulator program was started by this run (demo mode).
  std::atomic<bool> SimulatorStarted{false};

  // --- Settings read at start-up ([SYSTEM] and [DEBUG]) -------------------
  // [SYSTEM] EmulateModeExclusion: non-zero treats instruments in an
  // emulation mode as unknown.
  std::atomic<int> EmulateModeExclusion{0};
  // [DEBUG] IntegSleep: milliseconds to wait after ":INTEG:STAR" and
  // ":INTEG:RES" while measuring.
  std::atomic<int> IntegSleep{300};

  // Full path of the application settings file (set by the configuration
  // store when it knows its folders; empty before).
  QString SettingsFilePath() const;
  void SetSettingsFilePath(const QString& path);

  // The instrument's own error text that a refused integration start read
  // from the instrument; the main frame's integration message shows it
  // after the program's text. Written by the instrument side, read by the
  // window side: guarded by the mutex.
  QString InstrumentErrorText() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return instrumentErrorText_;
  }
  void SetInstrumentErrorText(const QString& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    instrumentErrorText_ = text;
  }

  // Runs a post to the window (a message, a call queued to the
  // user-interface thread) now or, while the calling thread holds its posts
  // back, when its outermost hold ends, in order. CommLockScope holds them
  // while it holds CommLock, so that no lock is held across a post.
  static void Post(std::function<void()> post);
  static void PostToMainWindow(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);
  static void HoldPosts();
  static void ReleasePosts();

  // --- Locks -------------------------------------------------------------
  // The process-wide lock table; element 0 is CommLock, held by each
  // instrument command primitive for one command and its reply, and the
  // lock of the models' settings (instrument/CommLock.h).
  static constexpr int kLockCount = 14;
  fw::CriticalSection LockTable[kLockCount];
  fw::CriticalSection& CommLock() { return LockTable[0]; }

 private:
  AppState() = default;
  mutable std::mutex mutex_;
  QString settingsFilePath_;
  QString instrumentErrorText_;
};

// Single tries for the calling thread's commands for the life of the
// object; other threads keep their retries. Pauses of one thread may nest:
// its retries come back when its outermost pause ends.
class CommRetryPause {
 public:
  CommRetryPause() { ++depth_; }
  ~CommRetryPause() { --depth_; }
  CommRetryPause(const CommRetryPause&) = delete;
  CommRetryPause& operator=(const CommRetryPause&) = delete;

 private:
  friend class AppState;
  static thread_local int depth_;
};

inline bool AppState::CommRetryEnabled() { return CommRetryPause::depth_ == 0; }
