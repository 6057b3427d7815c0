#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/WinTypes.h"

class CMeasure;

// The display intervals of the measure views, in milliseconds.
struct DisplayIntervals {
  unsigned Numeric = 0;
  unsigned Other[4] = {};  // numeric list, numeric matrix, bar, vector
  unsigned Trend = 0;
  bool operator==(const DisplayIntervals&) const = default;
};

// The main window's part of the measurement engine: the four measurement
// controllers (one per instrument index) and the few fields of the main
// window that the engine's threads read and write, with the process-wide
// measurement flags. Every field is safe from any thread.
class MeasureFrame {
 public:
  static constexpr int kControllers = 4;
  static constexpr int kViewSlots = 7;

  static MeasureFrame& Get();

  // Controller `index` (0 to 3), null outside.
  CMeasure* Measure(int index) const;
  // Runs ClearMeasureData(flag) on the four controllers.
  void ClearMeasureData(int flag);
  // New controllers and every field back to its start value (between runs
  // of the program's engine, as tests have them).
  void Reset();

  // ---- Display pacing -------------------------------------------------------
  DisplayIntervals Intervals() const;
  void SetIntervals(const DisplayIntervals& d);
  // A measurement start: all six intervals = minimum, next-due times 0.
  void ResetPacing(unsigned minimum);
  // When each measure view slot is next due (milliseconds of the snapshot
  // time scale).
  std::array<std::atomic<std::uint64_t>, kViewSlots> NextDue{};
  // Set by the main window while it ends a view's threads; cleared once the
  // data thread has closed the view.
  std::array<std::atomic<bool>, kViewSlots> ClosePending{};
  // Set by every measurement start; each measure view's worker reads and
  // clears its slot's flag at its first update of the run.
  std::array<std::atomic<bool>, kViewSlots> FirstUpdate{};

  // ---- Main window fields ------------------------------------------------------
  // The instrument and element (both from 1) of the measure bar's current
  // record.
  std::atomic<int> MeasureBarEquipment{1};
  std::atomic<int> MeasureBarElement{1};
  // The active mode bar's window (0: none).
  std::atomic<fw::HWND> ActiveModeBar{0};
  // Set when instrument 1 reports a measure-end condition.
  std::atomic<int> TriggerMode{0};
  // 1 reconnect dialog up, 2 reconnect failed, 3 failure posted, 0 none.
  std::atomic<int> ReconnectState{0};
  // The integration state of each element (from 1) of the instrument read
  // last, refreshed with every prime read of an instrument that integrates
  // element by element: 0 reset, 1 ready, 2 running, 3 stopped, 4 error,
  // 5 timer reached.
  static constexpr int kElementStates = 7;
  std::array<std::atomic<int>, kElementStates> ElementIntegrateStates{};

  // ---- Process-wide measurement flags --------------------------------------------
  std::atomic<bool> MeasureWarningFlag{false};
  // 0x1 traces missed, 0x2 display out of step.
  std::atomic<int> WaveStatusFlags{0};
  std::atomic<int> WarningMaskCount{0};
  std::atomic<bool> WarningBoxPending{false};
  // 0 on time, 2 late (only with [DEBUG] DisplayOut 1).
  std::atomic<int> NumericDisplayState{0};
  std::atomic<int> MeasureStep{0};
  std::atomic<int> UpdateRateClass{0};

  // The application's thread bits (the application installs its own word;
  // until then the frame's).
  std::atomic<unsigned>& ThreadRunFlags() const;
  void SetThreadRunFlags(std::atomic<unsigned>* flags);

  // ---- Services other parts install at start-up (unset: nothing is done) -----
  struct Services {
    // The auto-range thread's pause for a measurement, and its release.
    std::function<void()> PauseAutoRange;
    std::function<void()> ReleaseAutoRange;
    // The processor-load thread's checking during a measurement.
    std::function<void()> StartCpuCheck;
    std::function<void()> StopCpuCheck;
    // Run on the user-interface thread (posted there by RunOnUiThread):
    // closes a view of a mode and clears its open bit; sets the big icon of
    // a measure view's frame.
    std::function<void(int mode, int slot)> CloseModeViews;
    std::function<void(int slot, int iconId)> SetViewIcon;
  };
  // Replaces the services (start-up, tests).
  void SetServices(Services services);
  Services GetServices() const;

 private:
  MeasureFrame();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs fn on the user-interface thread, after the caller's current work
// (queued); with no application object, at once.
void RunOnUiThread(std::function<void()> fn);
