#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/Event.h"
#include "framework/WinTypes.h"

namespace fw {
class WorkerThread;
class WorkerControl;
}  // namespace fw

// The processor's time since boot in the units the system counts it in:
// the part spent idle (waiting for input and output included) and all of it.
struct CpuTicks {
  std::uint64_t idle = 0;
  std::uint64_t total = 0;
  bool operator==(const CpuTicks&) const = default;
};

// Where the processor-load thread reads the processor's time. Read throws
// CQxException when the time cannot be read.
class CpuTickSource {
 public:
  virtual ~CpuTickSource() = default;
  virtual CpuTicks Read() = 0;
};

// The aggregate "cpu" line of the kernel's statistics file (/proc/stat):
// idle = idle + iowait; total = user + nice + system + idle + iowait + irq +
// softirq + steal (the guest times are already counted in user and nice).
class ProcStatTickSource : public CpuTickSource {
 public:
  explicit ProcStatTickSource(QString path = QStringLiteral("/proc/stat"));
  CpuTicks Read() override;
  // The ticks of the aggregate line of the file's text; false when it has
  // none or the line does not hold at least the four first counts. Read
  // looks at the file's first 4096 bytes.
  static bool Parse(const QByteArray& text, CpuTicks& out);

 private:
  // Enough for the aggregate line, which the kernel writes first.
  static constexpr int kReadBytes = 4096;
  QString path_;
  QByteArray path8_;
  QByteArray buffer_;
};

// The load in percent between two readings, 100 × (1 − Δidle / Δtotal);
// false when the total did not move on (such a sample is skipped).
bool CpuLoadBetween(const CpuTicks& previous, const CpuTicks& now, double& load);

// The [SYSTEM] settings of the processor-load check.
struct CpuCheckSettings {
  int Top = 50;             // CpuPerformanceTop: above it the load is high
  int Bottom = 15;          // CpuPerformanceBottom: below it the load is low
  int SamplingCount = 5;    // CpuSamplingCount: samples per average (at least 1)
  int SamplingInterval = 600;  // CpuSamplingInterval: ms between samples (at least 1)
  int DecisionMethod = 0;   // CpuDecisionMethod: 0 the average decides, else each sample
  // From the application settings file, the count and interval raised to 1.
  static CpuCheckSettings Read();
};

// The processor-load thread of the measurement engine and its start-up
// check. While a measurement runs it samples the processor's load and keeps
// the application's CpuLoadAccepted: false once the load (the average of a
// few samples, or each sample) went above the top setting, true again once
// it fell below the bottom one; the data thread slows the display down while
// it is false.
//
// Created, started and stopped only by the application's operations
// (StartCpuCheckThread, StopCpuCheckThread); a measurement start switches
// sampling on, its stop off.
class CCPUCheckThread {
 public:
  // Reads [SYSTEM] CpuMinCore (default 1) of the application settings file
  // and sets the application's CpuCheckEnabled to whether the number of
  // processors is greater; logs the result. Returns true.
  static bool CheckCPUSpec();
  // The same for a given number of processors.
  static bool CheckCPUSpec(int processors);

  // Samples from the source (null: /proc/stat).
  explicit CCPUCheckThread(std::unique_ptr<CpuTickSource> source = nullptr);
  // Never called while the thread runs (its owner keeps a thread that did
  // not stop in time).
  ~CCPUCheckThread();
  CCPUCheckThread(const CCPUCheckThread&) = delete;
  CCPUCheckThread& operator=(const CCPUCheckThread&) = delete;

  // Clears the stop and sampling flags, reads the settings, sets
  // CpuLoadAccepted and runs the thread. False when it runs already.
  bool Start();
  void RequestStop();
  // True when the thread has ended (or never ran).
  bool WaitForEnd(fw::DWORD ms);
  // The thread is handed over to itself: it ends on its own, counted among
  // the stranded threads, and is never joined. The object must outlive it.
  void LetEndOnItsOwn();

  // A measurement starts: the settings are read again, CpuLoadAccepted is
  // set and sampling begins.
  void StartSampling();
  // The measurement ended: sampling stops.
  void StopSampling();

  CpuCheckSettings Settings() const;

 private:
  void Run(fw::WorkerControl& control);
  void CheckCPUPerformance(fw::WorkerControl& control);
  void SetLoadAccepted(bool accepted, double load);

  std::unique_ptr<CpuTickSource> source_;
  std::unique_ptr<fw::WorkerThread> worker_;
  std::atomic<bool> sampling_{false};
  // Set by StartSampling: wakes the thread that sleeps while sampling is off.
  fw::Event samplingStarted_;
  mutable std::mutex settingsMutex_;
  CpuCheckSettings settings_;  // guarded by settingsMutex_
};
