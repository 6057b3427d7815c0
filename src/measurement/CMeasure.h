#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/WinTypes.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasureData.h"
#include "measurement/DataLayoutSetup.h"
#include "measurement/MeasureRecorder.h"

class CEquipment;
class CMeasure;

// The shared locks of the engine, in the order they are taken: the
// acquisition buffers before MeasureDataLock before the recording file. The
// message queue's lock is never held together with another.
namespace measurelock {
constexpr int kMeasureData = 1;
constexpr int kAcquisition = 2;
constexpr int kModeSwitch = 3;
constexpr int kRecording = 5;
constexpr int kMessageQueue = 10;
}  // namespace measurelock

// What a controller needs of the measurement thread it starts: the thread
// reports through the callback and is stopped with a request and a bounded
// wait.
class MeasureThreadControl {
 public:
  using Callback = std::function<void(int code, fw::WPARAM wParam, fw::LPARAM lParam)>;
  virtual ~MeasureThreadControl() = default;
  virtual void SetCallback(Callback callback) = 0;
  // Prepares the instruments before the thread runs (on the caller's thread).
  virtual int InitializeMeasure() = 0;
  // Lets the thread run.
  virtual bool ResumeThread() = 0;
  virtual void RequestStop() = 0;
  // Waits up to ms for the thread to end; true when it has ended (or never
  // ran).
  virtual bool WaitForEnd(fw::DWORD ms) = 0;
  // The thread is handed over to itself (fw::WorkerThread::LetEndOnItsOwn):
  // it ends on its own and is never joined; the object must outlive it.
  virtual void LetEndOnItsOwn() = 0;
  // Another thread found the instruments unreachable: the thread
  // reconnects once its current step fails.
  virtual void SetReconnectPending(bool on) { (void)on; }
  virtual bool IsReconnectPending() const { return false; }
};
// Makes the measurement thread of controller 0 (the engine installs it; a
// test installs a stub). Null: no thread can be made.
using MeasureThreadFactory = std::function<std::unique_ptr<MeasureThreadControl>(CMeasure& owner)>;
void SetMeasureThreadFactory(MeasureThreadFactory factory);

// The measurement controller of one instrument index. The four of them
// (MeasureFrame) hold each instrument's measured data: the input queues the
// measurement thread appends to, the store of the newest snapshots the
// views read, the current waveform set, the layout of the instrument's
// prime block and the extremes of its numeric items. Controller 0 also
// starts and stops the one measurement thread, and its messageProc turns
// the thread's reports into messages for the data thread.
//
// Locks: the input queues under the acquisition lock; the store, the wave
// store, the layout and the extremes under MeasureDataLock.
class CMeasure {
 public:
  static constexpr int kStoreLimit = 100;
  static constexpr int kWaveTraces = 22;
  static constexpr int kParameterCount = 15;
  // The no-data marker and the limit beyond which a value is an error or
  // no-data code.
  static constexpr std::uint32_t kNoDataWord = 0x7E951BEE;
  static constexpr float kValidLimit = 9.9E+36f;

  CMeasure();
  virtual ~CMeasure();
  CMeasure(const CMeasure&) = delete;
  CMeasure& operator=(const CMeasure&) = delete;

  // The registry index (0 to 3) of this controller's instrument.
  int EquipmentIndex() const { return equipmentIndex_; }
  void SetEquipmentIndex(int index) { equipmentIndex_ = index; }
  // 0 stopped, 1 continuous, 3 single update.
  int Kind() const { return kind_.load(); }

  // ---- Measurement commands (UI thread) -----------------------------------
  // 1 continuous start, 3 single update, 4 integration start; 0 success, 1
  // failure.
  int StartMeasure(int kind);
  // 2 stop measuring, 5 integration stop.
  int StopMeasure(int kind);
  int ResetMeasure();
  // How long StopMeasure(2) waits for the thread (60 s).
  static void SetThreadStopWait(fw::DWORD ms);
  // Marks this controller's measurement thread, when it has one, for a
  // reconnect (the auto-range thread after a failure); false when none.
  // Any thread.
  bool MarkReconnectPending();
  // Whether this controller has a measurement thread, and whether that
  // thread has a reconnect pending. Any thread.
  bool HasMeasureThread() const;
  bool IsReconnectPending() const;

  // ---- Stores -------------------------------------------------------------
  // Flag 1: empties the input queues; any other: also the stores, the wave
  // store and the extremes, and resets the first six parameters.
  void ClearMeasureData(int flag);
  // Moves new data from the input queues to the stores: WM_MEASURE_NUMERIC
  // (the oldest queued snapshot, then extremes and the integration timer),
  // WM_MEASURE_WAVE (a complete trace set). rangeChanged posts
  // WM_RANGE_UPDATED to the active mode bar.
  void ConvertMeasureData(int code, bool rangeChanged);
  static void NotifyArrival(int equipment, bool wave, std::int64_t number);
  // Told when a snapshot reaches the store (its primeNo) or a complete
  // wave set becomes the wave store (its dataNo), with the controller's
  // equipment index; for timing the way from data to screen. It runs under
  // MeasureDataLock: keep it short. Unset: nothing.
  using ArrivalHook = std::function<void(int equipment, bool wave, std::int64_t number)>;
  static void SetArrivalHook(ArrivalHook hook);
  // The measurement thread's callback.
  void messageProc(int code, fw::WPARAM wParam, fw::LPARAM lParam);

  // What a numeric conversion needs of the model's settings (the items the
  // extremes follow, the integration timer) and the range of the measure
  // bar's element: read by the measurement thread under CommLock with each
  // block and handed over with it, so that a conversion never reads
  // settings another thread is writing and never waits for CommLock.
  struct ModelSettings {
    bool read = false;
    int itemLimit = 0;                         // the items the instrument's block holds
    int voltageRange = -1, currentRange = -1;  // GetFunctionIndex313 and 314
    std::vector<std::pair<int, int>> items;    // function and element of each item up to itemLimit
    int elapsedTimeItem = 0;                   // GetNumNormItemNum
    int integrationMode = 0;
    bool integrationTimerSet = false;  // a timer of the integration is set
    long long integrationTimer = 0;    // its seconds
    int barElement = 0;                // the element of barRange (0: none read)
    RangeGroup barRange;
  };
  // Reads them from a model (the caller holds CommLock); barElement 0 reads
  // no bar range.
  static ModelSettings ReadModelSettings(CEquipment& eq, int barElement);
  // Hands them over for the conversions that follow (takes the acquisition
  // lock itself).
  void SetModelSettings(ModelSettings settings);
  // The range of the measure bar's element as the last handed-over
  // settings give it; false when none was read for `element`.
  bool BarRange(int element, RangeGroup& out) const;

  // Appends to the input queues (takes the acquisition lock itself; the
  // lock is re-entrant, a caller may already hold it).
  void AddNumericData(CMeasureData data);
  // A trace read for trace number `traceNumber` (0 to 21) of the wave view.
  void AddWaveData(int traceNumber, CMeasureData data);
  // The plain numeric and harmonic-list reads of an instrument without a
  // data layout: nothing reads them, so they are dropped, not queued.
  void AddPlainNumericData(CMeasureData data);
  void AddPlainHarmonicData(CMeasureData data);
  // The trace numbers the thread reads for a set (the switched-on traces
  // whose element can be read); a set is complete once each has arrived.
  // Empty: every switched-on trace of the wave view.
  void SetWaveRequest(std::vector<int> traceNumbers);
  void ClearWaveInputQueue();
  void ClearWaveStore();
  int WaveInputCount() const;
  int NumericInputCount() const;

  // Reads (any thread; MeasureDataLock is taken here).
  int GetDataCount() const;
  // A copy of the newest snapshot; empty when none.
  CMeasureData GetLatestData() const;
  // The newest snapshot's time in milliseconds (TimeToMilliseconds); 0
  // when the store is empty.
  std::uint64_t NewestTimeMs() const;
  // The values of the newest snapshot; false when the store is empty.
  bool NewestValues(std::vector<float>& values) const;
  std::vector<CMeasureData> GetWaveStore() const;
  // Copies the snapshot at index (oldest first; < 0: the newest) into out;
  // false, and out untouched, when the store has none there.
  bool CopyData(int index, CMeasureData& out) const;
  std::vector<std::pair<float, float>> GetExtremes() const;

  // ---- Layout -------------------------------------------------------------
  DataLayout GetDataLayout() const;
  // The layout and request of the last setupDataLayout; null: none.
  void SetDataLayout(const DataLayout* layout, PrimeRequest request);
  bool HasDataLayout() const;
  // The words the models read (empty without a layout).
  models::DataLayout GetModelLayoutTable() const;
  // The request mask and word count of this instrument's prime read.
  PrimeRequest GetPrimeRequest() const;

  // ---- Flags and the parameter block ---------------------------------------
  bool NumericArrived() const { return numericArrived_.load(); }
  void SetNumericArrived(bool on) { numericArrived_ = on; }
  bool WaveArrived() const { return waveArrived_.load(); }
  void SetWaveArrived(bool on) { waveArrived_ = on; }
  bool HarmonicListFlag() const { return harmonicList_.load(); }
  void SetHarmonicListFlag(bool on) { harmonicList_ = on; }
  // The request mask of the last block read.
  int RequestMask() const { return requestMask_.load(); }
  void SetRequestMask(int mask) { requestMask_ = mask; }
  // View parameters latched per update (MeasureDataLock).
  std::array<int, kParameterCount> GetParameters() const;
  void SetParameter(int index, int value);

  // ---- Recording ------------------------------------------------------------
  // The recording file of this controller (opened by a continuous start)
  // and the memory-mapped record list nothing fills.
  MeasureRecorder& Recorder() { return recorder_; }
  CMemMapList& MemMapList() { return memMapList_; }

 private:
  struct QueuedWave {
    int traceNumber = 0;
    CMeasureData data;
  };

  void convertNumeric();
  void convertWave();
  void updateExtremes(const CMeasureData& newest);
  void checkIntegrationTimer(const CMeasureData& newest);
  std::vector<int> requestedTraces() const;
  void reapThreads();
  void log(const QString& method, const QString& description, const QString& details, int level) const;

  std::unique_ptr<MeasureThreadControl> thread_;
  // thread_ for other threads: set and cleared under threadLock_.
  mutable std::mutex threadLock_;
  // Threads that did not end within the stop's bound: kept until they have.
  std::vector<std::unique_ptr<MeasureThreadControl>> lingering_;
  std::atomic<int> kind_{0};
  int equipmentIndex_ = 0;

  // Acquisition lock.
  std::deque<CMeasureData> numericInputQueue_;
  ModelSettings modelSettings_;
  std::deque<QueuedWave> waveInputQueue_;
  std::vector<int> waveRequest_;

  // MeasureDataLock.
  std::deque<CMeasureData> MeasureDataStore;
  std::vector<CMeasureData> waveStore_;
  DataLayout dataLayout_;
  bool hasLayout_ = false;
  PrimeRequest primeRequest_;
  std::array<int, kParameterCount> parameters_;
  std::vector<std::pair<float, float>> extremes_;

  std::atomic<int> requestMask_{0};
  std::atomic<bool> numericArrived_{true};
  std::atomic<bool> waveArrived_{true};
  std::atomic<bool> harmonicList_{true};

  // Recording.
  MeasureRecorder recorder_;
  CMemMapList memMapList_;
};
