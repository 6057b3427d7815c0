#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <vector>

#include "framework/WorkerThread.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/CMeasure.h"
#include "models/common/MeasureListKeys.h"

// The one thread that talks to the instruments while a measurement runs.
// It waits for each update on the first instrument's status register, reads
// every instrument's prime block with that instrument's own request mask
// and word count, appends one snapshot per instrument to its controller,
// reads waveform traces of the measure-side instrument while the wave view
// is open and time allows, and reports everything through the callback of
// controller 0 (its messageProc). It never waits for the user interface:
// the communication-error box is shown on the user-interface thread while
// the loop ends.
//
// Made by controller 0's StartMeasure through the measurement thread
// factory (InstallMeasureThreadFactory), initialised on the caller's thread,
// then resumed; StopMeasure(2) asks it to stop and deletes it only once it
// has ended.
class CMeasureThread : public MeasureThreadControl {
 public:
  static constexpr int kEquipments = 4;
  static constexpr int kTraces = 22;
  // Bit of the application's thread word while a measurement thread exists.
  static constexpr unsigned kThreadBit = 0x200;

  explicit CMeasureThread(CMeasure& owner);
  ~CMeasureThread() override;
  CMeasureThread(const CMeasureThread&) = delete;
  CMeasureThread& operator=(const CMeasureThread&) = delete;

  // ---- MeasureThreadControl ------------------------------------------------
  void SetCallback(Callback callback) override;
  // Copies the registry and the measure-side list view's items, finds the
  // special items, lays out every instrument's prime block and sends the
  // set-up commands; returns the warning mask count. On the thread that
  // starts the run.
  int InitializeMeasure() override;
  bool ResumeThread() override;
  void RequestStop() override;
  bool WaitForEnd(fw::DWORD ms) override;
  void LetEndOnItsOwn() override { thread_.LetEndOnItsOwn(); }

  bool IsStopRequested() const { return stop_.load(); }
  void SetReconnectPending(bool on) override { reconnectPending_ = on; }
  bool IsReconnectPending() const override { return reconnectPending_.load(); }
  // Re-establishes the connections after a failure during a run: every
  // instrument is disconnected and reconnected in index order once a second
  // (a pass stops at the first that fails) until all are back; then the
  // auto-range and processor-load threads are back, the auto-range thread
  // paused, and the measurement initialised again: true starts a new run.
  // A serious failure (or, with [DEBUG] ReconnectError, one that lasts the
  // ask wait) asks the main window (ReconnectState 2 and
  // WM_RECONNECT_PROGRESS_B); its answer 3 gives up: false. The stop
  // request ends every wait within a second: false, the request left set.
  virtual bool ReconnectMeasure();
  // How long a failing reconnect lasts before the operator is asked under
  // [DEBUG] ReconnectError (10000 ms; tests shorten it).
  static void SetReconnectAskWait(fw::DWORD ms);

  // The body of the thread (public for tests that drive it on their own
  // thread): runs until the measurement ends; 0.
  int Run();

  // What the thread knows after InitializeMeasure (tests).
  unsigned UpdateInterval() const { return updateInterval_; }
  std::vector<int> TraceList() const { return traceList_; }
  int WaveReadTime() const { return waveReadTime_; }

 protected:
  int getMeasureData();
  int getHarmonicsMeasureData();
  int getPrimeData(int index, int updates, unsigned sampleCount, int* dataNumber);
  void setupWaveRequest(unsigned intervalMs);
  int getWaveDataReq(int index, bool stop, bool* done);
  int getWaveData(int position, bool force);
  int getWaveDataElement(int index, int dataNumber, int traceNumber, int traceCode);
  void setCommTimeout(int units);
  void checkMeasureWarning(int count, fw::DWORD previousTime, fw::DWORD now, unsigned* warnings);

 private:
  enum class LoopEnd { Normal, WaitFailed };

  void report(fw::UINT code, fw::WPARAM wParam, fw::LPARAM lParam);
  // InitializeMeasure's work with the run's copy of the list items; the
  // reconnect runs it again on the thread.
  int initializeRun();
  int runOnce(bool* again);
  LoopEnd updateLoop(bool allSync, fw::DWORD timeoutMs, fw::DWORD loopStart, int* updates);
  void reportStatusBits(const CEquipment& eq, fw::DWORD status);
  // The steps of getPrimeData.
  int queryPrimeBlock(CEquipment& eq, CMeasure& controller, int index, CMeasureData& data);
  int takeDataNumber(CEquipment& eq, int index, const CMeasureData& data);
  void markNoData(std::int32_t numericItemPos, int index, CMeasureData& data) const;
  void stampUpdate(CMeasureData& data, int updates, unsigned sampleCount, int step, int rateClass) const;
  void noteRangeChanges(std::int32_t voltageRangePos, std::int32_t currentRangePos, int index,
                        const CMeasureData& data);
  void waveStep(fw::DWORD loopStart);
  void finalTraceSet();
  CEquipment* model(int index) const;
  CEquipment* waveModel() const;
  int measureEquipment() const;
  bool traceReadable(CEquipment& eq, int trace) const;
  void pickWaveReadTime();
  void log(const QString& method, const QString& description, const QString& details, int level) const;
  // Sleeps ms or until a stop is requested; true when stopping.
  bool pauseOrStop(fw::DWORD ms);

  CMeasure& owner_;
  Callback callback_;
  fw::WorkerThread thread_{QStringLiteral("CMeasureThread")};
  std::atomic<bool> stop_{false};
  std::atomic<bool> reconnectPending_{false};

  // The measure-side list view's items as the run started (the window
  // changes its own set meanwhile), and whether a layout has their place.
  models::ListKeys listKeys_;
  bool listLaidOut_ = false;

  // Wave state (kept across the updates of a run).
  std::vector<int> traceList_;
  int traceCount_ = 0;
  int tracePosition_ = 0;
  fw::DWORD waveSetupTime_ = 0;
  unsigned waveInterval_ = 0;
  int waveCount_ = 0;
  bool firstPass_ = false;
  int waveInstrument_ = 0;
  fw::DWORD updateArrival_ = 0;
  fw::DWORD wavePeriodStart_ = 0;
  fw::DWORD lastMissedReport_ = 0;
  int lastWaveDataNumber_ = -1;
  unsigned waveCountRange_ = 0;
  unsigned waveCountRangeMax_ = 0;
  bool waveHoldActive_ = false;
  bool waveDelivered_ = false;
  bool displayOutPending_ = false;
  int waveReadTime_ = 1;

  bool waveViewOpen_ = false;
  bool harmonicsEnabled_ = false;
  unsigned updateInterval_ = 0;
  int exceptionKind_ = 0;

  // Update statistics copied into every snapshot.
  unsigned sampleCountMax_ = 0;
  unsigned sampleCountMin_ = 0;
  unsigned waitTime_ = 0;
  unsigned waitTimeMax_ = 0;
  unsigned waitTimeMin_ = 0;

  std::vector<EquipmentEntry> entries_;
  std::array<float, kEquipments> lastVoltageRange_{};
  std::array<float, kEquipments> lastCurrentRange_{};
  // Late updates still expected after the last range change (the
  // instrument re-ranges): they are logged at Information.
  int lateExpected_ = 0;
  // Numeric items whose value 0 means "no data" (the first two special
  // functions), and those where 0 or all ones does (the third).
  std::array<std::vector<int>, kEquipments> zeroNoData_;
  std::array<std::vector<int>, kEquipments> zeroOrOnesNoData_;
};

// Makes controller 0's measurement thread a CMeasureThread (start-up).
void InstallMeasureThreadFactory();
