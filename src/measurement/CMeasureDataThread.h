#pragma once

#include <QString>

#include <deque>
#include <memory>

#include "base/SystemSettings.h"
#include "framework/WinTypes.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"

namespace fw {
class WorkerThread;
class WorkerControl;
}  // namespace fw

// The data thread of the measure mode: woken by each report pushed to
// MeasureMessageQueue, it takes the reports that piled up there, lengthens
// or shortens the views' display intervals by how many there were, converts
// new snapshots into the controllers' stores and wakes each open measure
// view whose interval has passed. It never waits for the user-interface thread: the views get their
// wake-up events signalled or messages posted, and a view is closed on the
// user-interface thread.
class CMeasureDataThread {
 public:
  static constexpr unsigned kRunFlag = 0x1000;

  // Created without running (Start runs it). Marks itself in the
  // application's thread bits (a second one logs "Thread Multiple Start").
  CMeasureDataThread();
  // Never called while the thread runs (its owner keeps a thread that did
  // not stop in time).
  ~CMeasureDataThread();
  CMeasureDataThread(const CMeasureDataThread&) = delete;
  CMeasureDataThread& operator=(const CMeasureDataThread&) = delete;

  bool Start();
  void RequestStop();
  // True when the thread has ended (or never ran).
  bool WaitForEnd(fw::DWORD ms);
  // The thread is handed over to itself: it ends on its own, counted among
  // the stranded threads, and is never joined. The object must outlive it.
  void LetEndOnItsOwn();

  // One batch of reports, as the loop handles it.
  void ProcessBatch(std::deque<CMeasureMessage> batch);
  // The display intervals after a batch of n reports.
  static void AdaptDisplayIntervals(DisplayIntervals& d, int n, const DisplayRateSettings& s,
                                    unsigned updateIntervalMs, bool cpuCheckEnabled, bool cpuLoadOk,
                                    bool& firstCpuAdjust);

  void convertMeasureDataAll(int code, bool rangeChanged);
  void updateMeasureDataToView(fw::WPARAM wParam, fw::LPARAM lParam);
  void updateMeasureWaveToView(fw::WPARAM wParam, fw::LPARAM lParam);
  // Stops the view's update threads (re-signalling each for at most the
  // close wait; one that does not end is logged and kept) and closes the
  // view on the user-interface thread.
  void closeMeasureView(int slot);
  // How long a view's update thread is re-signalled (10 s).
  static void SetCloseWait(fw::DWORD ms);

 private:
  void Run(fw::WorkerControl& control);
  bool rangeChanged();

  std::unique_ptr<fw::WorkerThread> worker_;
  RangeGroup previousRange_;
  RangeGroup currentRange_;
  bool firstCpuAdjust_ = true;
  fw::WPARAM numericW_ = 0;
  fw::LPARAM numericL_ = 0;
  fw::WPARAM waveW_ = 0;
  fw::LPARAM waveL_ = 0;
};
