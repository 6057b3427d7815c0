/*
 * Runs measurements for one registered instrument: it starts and stops the measurement thread,
 * sends the integration commands and turns queued reads into stores that callers copy out. Reads
 * enter through AddNumericData and AddWaveData; ConvertMeasureData then moves on one numeric read
 * or one complete wave set, updating the extremes, the integration state and the recorder on the
 * way. The acquisition lock guards the input queues, the wave request and the model settings, the
 * measure-data lock the stores and the layout; code that needs both takes acquisition first. The
 * thread pointer has a lock of its own.
 */
#include "measurement/CMeasure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <new>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/WorkerThread.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "measurement/RegisteredEquipment.h"

namespace {

// StopMeasure(2) blocks its caller for at most this long, one minute, while the thread ends.
// SetThreadStopWait changes the wait for all controllers at once, because the value is a single
// static.
constexpr fw::DWORD kDefaultThreadStopWaitMs = 60000;
// Integration actions of SetIntegrate's record.
constexpr int kIntegrationStart = 4;
constexpr int kIntegrationStop = 8;
constexpr int kIntegrationReset = 16;
// These two are values of AppState's IntegrationStatus, not record masks. Running and the start
// action are both 4, but the constants are not interchangeable.
constexpr int kIntegrationRunning = 4;
constexpr int kIntegrationEnded = 6;
// Words after the numeric items' limit where the elapsed integration time
// lies.
constexpr int kElapsedTimeWord = 15;

std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}
MeasureThreadFactory& Factory() {
  static MeasureThreadFactory factory;
  return factory;
}
std::atomic<fw::DWORD>& ThreadStopWait() {
  static std::atomic<fw::DWORD> wait{kDefaultThreadStopWaitMs};
  return wait;
}

// The table belongs to the application, not to a controller, so controllers share these locks: a
// long conversion in one holds up the stores of the others.
fw::CriticalSection& TableLock(int element) { return AppState::Get().LockTable[element]; }

// NaN fails this comparison, so it counts as invalid just like a value beyond the limit.
bool Valid(float v) { return std::fabs(v) <= CMeasure::kValidLimit; }

// An integration action of the window's commands, sent and its state read
// back under CommLock: the measurement thread sizes its reads by that state
// and the auto-range thread writes it too. A wait the operator gave up
// sends nothing (1).
int SetIntegration(CEquipment& eq, IntegrateGroup& record) {
  return UnderCommLock([&] { return eq.SetIntegrate(&record); }).value_or(1);
}

// The word at a position of a snapshot; false outside it.
bool WordAt(const CMeasureData& data, long long at, float* out) {
  // The position is signed, so an offset below zero is refused instead of wrapping round. On
  // false, out keeps what the caller put there; updateExtremes relies on that.
  if (at < 0 || at >= static_cast<long long>(data.values.size())) return false;
  *out = data.values[static_cast<std::size_t>(at)];
  return true;
}

}  // namespace

// Only later starts see the new factory; a thread that was already made stays as it is.
void SetMeasureThreadFactory(MeasureThreadFactory factory) {
  std::lock_guard lock(FactoryLock());
  Factory() = std::move(factory);
}

void CMeasure::SetThreadStopWait(fw::DWORD ms) { ThreadStopWait() = ms; }

CMeasure::CMeasure() { parameters_.fill(-1); }

CMeasure::~CMeasure() {
  // A thread that still runs keeps its object: it is let go, never deleted
  // under the thread.
  auto release = [this](std::unique_ptr<MeasureThreadControl>& t) {
    if (!t) return;
    t->RequestStop();
    if (fw::LetGoIfStillRunning(t))
      log(QStringLiteral("~CMeasure"), QStringLiteral("MeasureThread"), QStringLiteral("Still Running"), LogError);
  };
  release(thread_);
  for (auto& t : lingering_) release(t);
  memMapList_.DeleteMemMapList();
}

void CMeasure::log(const QString& method, const QString& description, const QString& details, int level) const {
  WriteAppLog(QString(), QStringLiteral("CMeasure"), method, description, details, static_cast<LogLevel>(level));
}

// ---- Commands ---------------------------------------------------------------

int CMeasure::StartMeasure(int kind) {
  EquipmentEntry entry;
  switch (kind) {
    case 1:
    case 3: {
      kind_ = kind;
      // Clearing empties extremes_ too, so the first reading converted in the new run seeds the
      // maximum and minimum afresh.
      ClearMeasureData(0);
      // Every view redraws at its next wake-up, whatever its own rule.
      for (std::atomic<int>& pending : AppState::Get().ViewRedrawPending) pending = 1;
      // Recording: only a continuous start opens the controller's file.
      if (kind == 1) recorder_.Open(equipmentIndex_);
      // The auto-range thread is paused before the measurement thread is resumed, since the
      // measurement thread reads the ranges itself. A service that was not set is skipped.
      const MeasureFrame::Services services = MeasureFrame::Get().GetServices();
      if (services.PauseAutoRange) services.PauseAutoRange();
      if (services.StartCpuCheck) services.StartCpuCheck();
      reapThreads();
      // A thread that is already there is kept: a second start clears the data but makes no second
      // thread. One that timed out in StopMeasure sits in lingering_ and does not block a new one.
      if (!thread_) {
        MeasureThreadFactory factory;
        {
          // The factory is copied under its lock and called after the lock is released, so it may
          // take its time, or register another factory, without a deadlock.
          std::lock_guard lock(FactoryLock());
          factory = Factory();
        }
        if (factory) {
          std::unique_ptr<MeasureThreadControl> made = factory(*this);
          // The lock covers only the assignment. MarkReconnectPending, HasMeasureThread and
          // IsReconnectPending read the pointer under it, so changes to thread_ must be made under
          // it as well.
          std::lock_guard lock(threadLock_);
          thread_ = std::move(made);
        }
        if (thread_) {
          // The callback and the initialisation come before ResumeThread, so that the thread finds
          // messageProc in place for its first message.
          thread_->SetCallback([this](int code, fw::WPARAM w, fw::LPARAM l) { messageProc(code, w, l); });
          thread_->InitializeMeasure();
          thread_->ResumeThread();
        }
      }
      if (!RegisteredEntryAt(equipmentIndex_, entry)) {
        log(QStringLiteral("StartMeasure"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
        return 1;
      }
      MeasureFrame::Get().MeasureStep = entry.Equipment->GetMeasureStep();
      MeasureFrame::Get().UpdateRateClass = entry.Equipment->GetUpdateRateClass();
      return 0;
    }
    case 4: {
      if (!RegisteredEntryAt(equipmentIndex_, entry)) {
        log(QStringLiteral("StartMeasure"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
        return 1;
      }
      IntegrateGroup record;
      record.Mask = kIntegrationStart;
      return SetIntegration(*entry.Equipment, record);
    }
    default: return 0;
  }
}

int CMeasure::StopMeasure(int kind) {
  // Recording: a stop of any kind ends the run's file (after the thread
  // has ended, for the measurement stop).
  const bool closeRecording = kind_.load() == 1 || kind_.load() == 3;
  // For kind 2 the file stays open here, because the thread can still deliver reads until it ends.
  // closeRecording was worked out above, before that branch sets kind_ to 0.
  if (closeRecording && kind != 2) recorder_.Close(equipmentIndex_);
  switch (kind) {
    case 2: {
      reapThreads();
      if (thread_) {
        log(QStringLiteral("removeMeasureThread"), QStringLiteral("MeasureThread"), QStringLiteral("Start"), LogDebug);
        thread_->RequestStop();
        if (thread_->WaitForEnd(ThreadStopWait().load())) {
          // Declared outside the locked block, so the thread object is destroyed after threadLock_
          // is released and readers of the pointer do not wait for its destructor.
          std::unique_ptr<MeasureThreadControl> ended;
          {
            std::lock_guard lock(threadLock_);
            ended = std::move(thread_);
          }
        } else {
          // The thread still runs: its object is kept until it has ended.
          log(QStringLiteral("removeMeasureThread"), QStringLiteral("MeasureThread"), QStringLiteral("Time Out"),
              LogError);
          std::lock_guard lock(threadLock_);
          // The move leaves thread_ null, so the next start makes a new thread. reapThreads
          // deletes this one at a later start or stop once it has ended.
          lingering_.push_back(std::move(thread_));
        }
        log(QStringLiteral("removeMeasureThread"), QStringLiteral("MeasureThread"), QStringLiteral("End"), LogDebug);
      }
      if (closeRecording) recorder_.Close(equipmentIndex_);  // Recording.
      kind_ = 0;
      // The counterpart of the calls in StartMeasure. They come after the wait, so auto range
      // stays paused while the thread is still finishing its last reads.
      const MeasureFrame::Services services = MeasureFrame::Get().GetServices();
      if (services.ReleaseAutoRange) services.ReleaseAutoRange();
      if (services.StopCpuCheck) services.StopCpuCheck();
      return 0;
    }
    case 5: {
      EquipmentEntry entry;
      if (!RegisteredEntryAt(equipmentIndex_, entry)) {
        log(QStringLiteral("StopMeasure"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
        return 1;
      }
      IntegrateGroup record;
      record.Mask = kIntegrationStop;
      return SetIntegration(*entry.Equipment, record);
    }
    default: return 0;
  }
}

// Resets the integration on the instrument only; the stores, the extremes and the running thread
// are not touched.
int CMeasure::ResetMeasure() {
  EquipmentEntry entry;
  if (!RegisteredEntryAt(equipmentIndex_, entry)) {
    log(QStringLiteral("ResetMeasure"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return 1;
  }
  IntegrateGroup record;
  record.Mask = kIntegrationReset;
  return SetIntegration(*entry.Equipment, record);
}

bool CMeasure::MarkReconnectPending() {
  std::lock_guard lock(threadLock_);
  if (!thread_) return false;
  thread_->SetReconnectPending(true);
  return true;
}

bool CMeasure::HasMeasureThread() const {
  std::lock_guard lock(threadLock_);
  return thread_ != nullptr;
}

bool CMeasure::IsReconnectPending() const {
  std::lock_guard lock(threadLock_);
  return thread_ && thread_->IsReconnectPending();
}

void CMeasure::reapThreads() {
  // A wait of 0 ms only asks whether the thread has ended, so commands are not held up by a thread
  // that still runs.
  std::erase_if(lingering_, [](const std::unique_ptr<MeasureThreadControl>& t) { return t->WaitForEnd(0); });
}

// ---- Stores -------------------------------------------------------------------

void CMeasure::ClearMeasureData(int flag) {
  // The same lock order as in ConvertMeasureData. Taking the two the other way round could
  // deadlock with a conversion on another thread.
  std::lock_guard acquisition(TableLock(measurelock::kAcquisition));
  std::lock_guard data(TableLock(measurelock::kMeasureData));
  numericInputQueue_.clear();
  waveInputQueue_.clear();
  // With flag 1 only the reads that were not converted yet are dropped; what the views draw from
  // stays.
  if (flag == 1) return;
  waveStore_.clear();
  MeasureDataStore.clear();
  extremes_.clear();
  // Only the first six parameters go back to -1; the rest keep their values across a clear.
  for (int i = 0; i < 6; ++i) parameters_[static_cast<std::size_t>(i)] = -1;
}

void CMeasure::AddNumericData(CMeasureData data) {
  // The read only waits here. It reaches the store, the recorder and the extremes when
  // ConvertMeasureData takes it, one read per call.
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  numericInputQueue_.push_back(std::move(data));
}

void CMeasure::AddWaveData(int traceNumber, CMeasureData data) {
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  waveInputQueue_.push_back(QueuedWave{traceNumber, std::move(data)});
}

// Nothing shows a plain read: the views draw from the prime block's store.
// Keeping these reads would only grow memory at the update rate.
void CMeasure::AddPlainNumericData(CMeasureData) {}

void CMeasure::AddPlainHarmonicData(CMeasureData) {}

void CMeasure::SetWaveRequest(std::vector<int> traceNumbers) {
  // An empty list does not mean no traces: requestedTraces then falls back to the channels
  // switched on in the wave view settings.
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  waveRequest_ = std::move(traceNumbers);
}

void CMeasure::ClearWaveInputQueue() {
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  waveInputQueue_.clear();
}

void CMeasure::ClearWaveStore() {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  waveStore_.clear();
}

int CMeasure::WaveInputCount() const {
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  return static_cast<int>(waveInputQueue_.size());
}

int CMeasure::NumericInputCount() const {
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  return static_cast<int>(numericInputQueue_.size());
}

int CMeasure::GetDataCount() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return static_cast<int>(MeasureDataStore.size());
}

CMeasureData CMeasure::GetLatestData() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return MeasureDataStore.empty() ? CMeasureData() : MeasureDataStore.back();
}

bool CMeasure::CopyData(int index, CMeasureData& out) const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  // A negative index asks for the newest entry. Index 0 is the oldest one kept, so once the store
  // is full an index points at a later reading after each conversion that adds one.
  if (index < 0) {
    if (MeasureDataStore.empty()) return false;
    out = MeasureDataStore.back();
    return true;
  }
  if (static_cast<std::size_t>(index) >= MeasureDataStore.size()) return false;
  out = MeasureDataStore[static_cast<std::size_t>(index)];
  return true;
}

std::uint64_t CMeasure::NewestTimeMs() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return MeasureDataStore.empty() ? 0 : TimeToMilliseconds(MeasureDataStore.back().time);
}

bool CMeasure::NewestValues(std::vector<float>& values) const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  if (MeasureDataStore.empty()) return false;
  values = MeasureDataStore.back().values;
  return true;
}

std::vector<CMeasureData> CMeasure::GetWaveStore() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return waveStore_;
}

std::vector<std::pair<float, float>> CMeasure::GetExtremes() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return extremes_;
}

DataLayout CMeasure::GetDataLayout() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return dataLayout_;
}

void CMeasure::SetDataLayout(const DataLayout* layout, PrimeRequest request) {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  // A null layout keeps the old one in dataLayout_ and only clears hasLayout_. GetDataLayout then
  // still returns the old layout, while GetModelLayoutTable returns an empty table.
  if (layout) dataLayout_ = *layout;
  hasLayout_ = layout != nullptr;
  primeRequest_ = request;
}

bool CMeasure::HasDataLayout() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return hasLayout_;
}

models::DataLayout CMeasure::GetModelLayoutTable() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return hasLayout_ ? dataLayout_.ToModelTable() : models::DataLayout{};
}

PrimeRequest CMeasure::GetPrimeRequest() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return primeRequest_;
}

std::array<int, CMeasure::kParameterCount> CMeasure::GetParameters() const {
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  return parameters_;
}

void CMeasure::SetParameter(int index, int value) {
  if (index < 0 || index >= kParameterCount) return;
  std::lock_guard lock(TableLock(measurelock::kMeasureData));
  parameters_[static_cast<std::size_t>(index)] = value;
}

// ---- Conversion ------------------------------------------------------------------

namespace {
std::mutex g_arrivalLock;
CMeasure::ArrivalHook g_arrivalHook;
}  // namespace

void CMeasure::SetArrivalHook(ArrivalHook hook) {
  std::lock_guard lock(g_arrivalLock);
  g_arrivalHook = std::move(hook);
}

void CMeasure::NotifyArrival(int equipment, bool wave, std::int64_t number) {
  // The hook runs with this lock held, so once SetArrivalHook returns the previous hook is no
  // longer running. A hook must not call SetArrivalHook or NotifyArrival itself, as the mutex is
  // not recursive. The conversions also hold both table locks at this point.
  std::lock_guard lock(g_arrivalLock);
  if (g_arrivalHook) g_arrivalHook(equipment, wave, number);
}

void CMeasure::ConvertMeasureData(int code, bool rangeChanged) {
  {
    std::lock_guard acquisition(TableLock(measurelock::kAcquisition));
    std::lock_guard data(TableLock(measurelock::kMeasureData));
    try {
      if (code == static_cast<int>(fw::WM_MEASURE_NUMERIC)) {
        convertNumeric();
      } else if (code == static_cast<int>(fw::WM_MEASURE_WAVE)) {
        convertWave();
      }
    } catch (const std::bad_alloc&) {
      // When memory runs out the pass is given up and the range notice is not sent, but the
      // exception does not reach the calling thread.
      return;
    }
  }
  // The notice goes out with no lock held.
  if (rangeChanged) {
    if (const fw::HWND bar = MeasureFrame::Get().ActiveModeBar.load()) fw::PostMessage(bar, fw::WM_RANGE_UPDATED, 0, 0);
  }
}

// Takes a snapshot of the instrument's settings, to be handed over with SetModelSettings. The
// conversions then work from that copy and need not ask the instrument while they hold the table
// locks.
CMeasure::ModelSettings CMeasure::ReadModelSettings(CEquipment& eq, int barElement) {
  ModelSettings s;
  s.read = true;
  // Without a configuration the limit becomes at most 0: no items are read and updateExtremes
  // returns at once.
  CConfigData* config = AppServices::Get().Config();
  // At most the items the instrument's block holds (the store answers a
  // large number when no instrument is connected).
  s.itemLimit = std::min(config ? config->GetMaxNumericItems() : 0, eq.GetNumNormItemLimit());
  s.voltageRange = eq.GetFunctionIndex313();
  s.currentRange = eq.GetFunctionIndex314();
  for (int t = 0; t < s.itemLimit; ++t) {
    NumericGroup item;
    item.Mask = 3;
    item.ItemIndex = t;
    eq.GetNumeric(&item);
    s.items.emplace_back(item.Function, item.Element);
  }
  s.elapsedTimeItem = eq.GetNumNormItemNum();
  IntegrateGroup integ;
  integ.Mask = 3;
  eq.GetIntegrate(&integ);
  s.integrationMode = integ.Mode;
  s.integrationTimerSet = integ.TimerHour != 0 || integ.TimerMinute != 0 || integ.TimerSecond != 0;
  // The timer in seconds: 1 h 30 min 15 s gives 3600 + 1800 + 15 = 5415.
  s.integrationTimer = static_cast<long long>(integ.TimerHour) * 3600 + integ.TimerMinute * 60LL + integ.TimerSecond;
  if (barElement > 0) {
    s.barElement = barElement;
    s.barRange.FieldMask = 0xFFFF;
    s.barRange.ElementNumber = barElement;
    eq.GetRange(&s.barRange);
  }
  return s;
}

void CMeasure::SetModelSettings(ModelSettings settings) {
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  modelSettings_ = std::move(settings);
}

bool CMeasure::BarRange(int element, RangeGroup& out) const {
  std::lock_guard lock(TableLock(measurelock::kAcquisition));
  // The snapshot holds the range of one element. A request for another element gets false and
  // leaves out unchanged, rather than receiving the wrong range.
  if (element <= 0 || modelSettings_.barElement != element) return false;
  out = modelSettings_.barRange;
  return true;
}

void CMeasure::convertNumeric() {
  // With an empty queue nothing is stored, but the checks below still run on the newest entry.
  // Repeating them with the same settings changes no extreme.
  if (!numericInputQueue_.empty()) {
    MeasureDataStore.push_back(std::move(numericInputQueue_.front()));
    numericInputQueue_.pop_front();
    NotifyArrival(equipmentIndex_, false, MeasureDataStore.back().primeNo);
    recorder_.WriteNumeric(requestMask_.load(), MeasureDataStore.back());  // Recording.
    while (MeasureDataStore.size() > static_cast<std::size_t>(kStoreLimit)) MeasureDataStore.pop_front();
  }
  // This controller's own instrument: its model, its layout.
  EquipmentEntry entry;
  if (!RegisteredEntryAt(equipmentIndex_, entry)) {
    log(QStringLiteral("ConvertMeasureData"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  // Until SetModelSettings has delivered a snapshot, readings are stored and recorded but give no
  // extremes and do not end the integration.
  if (MeasureDataStore.empty() || !modelSettings_.read) return;
  const CMeasureData& newest = MeasureDataStore.back();
  updateExtremes(newest);
  checkIntegrationTimer(newest);
}

void CMeasure::updateExtremes(const CMeasureData& newest) {
  const ModelSettings& settings = modelSettings_;
  const int limit = settings.itemLimit;
  if (limit <= 0) return;
  const models::DataLayout table = dataLayout_.ToModelTable();
  const bool first = extremes_.empty();
  if (first) extremes_.assign(static_cast<std::size_t>(limit), {0.0f, 0.0f});
  // extremes_ keeps the size it got from the first reading. If the item limit changes later, the
  // smaller of the two bounds the loop, and added items are followed only after a clear.
  const int count = std::min(limit, static_cast<int>(extremes_.size()));
  const int voltageRange = settings.voltageRange;
  const int currentRange = settings.currentRange;
  for (int t = 0; t < count; ++t) {
    const auto [function, element] = settings.items[static_cast<std::size_t>(t)];
    long long at = 0;
    // The items for the voltage and current range are taken from the element's own block, two
    // words past its offset. The others lie in a row: with NumericItemPos 40, item 3 is word 43.
    if (function == voltageRange) {
      at = static_cast<long long>(models::DataOffset(table, 0, element, 0)) + 2;
    } else if (function == currentRange) {
      at = static_cast<long long>(models::DataOffset(table, 1, element, 0)) + 2;
    } else {
      at = static_cast<long long>(dataLayout_.NumericItemPos) + t;
    }
    // Loaded first, so a position outside the snapshot counts as no data instead of as a reading
    // of 0.
    float v = std::bit_cast<float>(kNoDataWord);
    WordAt(newest, at, &v);
    auto& [maximum, minimum] = extremes_[static_cast<std::size_t>(t)];
    if (first) {
      // The first reading is taken even when it is an error code; the checks below replace it as
      // soon as a valid value arrives.
      maximum = minimum = v;
      continue;
    }
    // Error and no-data codes never become an extreme; an extreme that is
    // such a code takes the first valid value.
    if (!Valid(maximum)) {
      maximum = v;
    } else if (Valid(v)) {
      maximum = std::max(maximum, v);
    }
    if (!Valid(minimum)) {
      minimum = v;
    } else if (Valid(v)) {
      minimum = std::min(minimum, v);
    }
  }
}

// Marks the integration as ended once the elapsed time in the newest reading reaches the timer. It
// changes only the application's status and sends nothing to the instrument.
void CMeasure::checkIntegrationTimer(const CMeasureData& newest) {
  const ModelSettings& settings = modelSettings_;
  const long long at = static_cast<long long>(dataLayout_.NumericItemPos) + settings.elapsedTimeItem + kElapsedTimeWord;
  float v = 0.0f;
  if (!WordAt(newest, at, &v)) return;
  if (std::bit_cast<std::uint32_t>(v) == kNoDataWord || !Valid(v) || v < 0.0f) return;
  // Cuts the time to whole seconds: 59.99 becomes 5999 / 100 = 59 and does not yet reach a timer
  // of 60, while 60.0 becomes 6000 / 100 = 60 and does.
  const long long elapsed = static_cast<long long>(static_cast<double>(v) * 100.0) / 100;
  const long long timer = settings.integrationTimer;
  std::atomic<int>& status = AppState::Get().IntegrationStatus;
  // A timer of 0:00:00 has to be excluded through integrationTimerSet, because any elapsed time
  // would reach it at once.
  if (status.load() == kIntegrationRunning && settings.integrationMode == 0 && settings.integrationTimerSet &&
      static_cast<unsigned long long>(elapsed) >= static_cast<unsigned long long>(timer))
    status = kIntegrationEnded;
}

std::vector<int> CMeasure::requestedTraces() const {
  std::vector<int> traces;
  if (!waveRequest_.empty()) {
    for (int t : waveRequest_)
      if (t >= 0 && t < kWaveTraces) traces.push_back(t);
  } else if (CConfigData* config = AppServices::Get().Config();
             config && equipmentIndex_ >= 0 && equipmentIndex_ < kViewEquipments) {
    const WaveViewSetting& wave = config->MeasureViews.Wave[equipmentIndex_];
    for (int t = 0; t < kWaveTraces; ++t)
      if (wave.Ch[t] == 1) traces.push_back(t);
  }
  // convertWave looks traces up with a binary search, so the list must be sorted. Duplicates in
  // the request are dropped as well.
  std::sort(traces.begin(), traces.end());
  traces.erase(std::unique(traces.begin(), traces.end()), traces.end());
  return traces;
}

// Publishes the oldest queued set that holds all requested traces. With traces 0 and 1 requested,
// set 7 holding only trace 0 and set 8 holding both, set 8 is stored and the leftovers of 7 are
// dropped; a set 9 that began later stays queued.
void CMeasure::convertWave() {
  if (waveInputQueue_.empty()) return;
  const std::vector<int> requested = requestedTraces();
  // The sets in the queue by data number, in the order they began.
  std::vector<int> sets;
  for (const QueuedWave& q : waveInputQueue_)
    if (std::find(sets.begin(), sets.end(), q.data.dataNo) == sets.end()) sets.push_back(q.data.dataNo);
  auto find = [&](int set, int trace) {
    return std::find_if(waveInputQueue_.begin(), waveInputQueue_.end(),
                        [&](const QueuedWave& q) { return q.data.dataNo == set && q.traceNumber == trace; });
  };
  std::size_t chosen = sets.size();
  for (std::size_t s = 0; s < sets.size() && chosen == sets.size(); ++s) {
    // With no trace requested this is true for the first set, which is then used up and stored as
    // empty entries.
    const bool complete = std::all_of(requested.begin(), requested.end(),
                                      [&](int t) { return find(sets[s], t) != waveInputQueue_.end(); });
    if (complete) chosen = s;
  }
  // The queue and the previous waveStore_ stay as they are, so the set can still be completed by
  // traces that arrive before the next call.
  if (chosen == sets.size()) {
    log(QStringLiteral("ConvertMeasureData"), QStringLiteral("Wave Data Pass"), QString(), LogDebug);
    return;
  }
  const int set = sets[chosen];
  NotifyArrival(equipmentIndex_, true, set);
  waveStore_.clear();
  for (int t = 0; t < kWaveTraces; ++t) {
    // Each trace gets an entry, so the index in waveStore_ is the trace number. A trace that was
    // not requested or whose data is unusable keeps the set's number but has no values.
    CMeasureData entry;
    entry.dataNo = set;
    if (!std::binary_search(requested.begin(), requested.end(), t)) {
      log(QStringLiteral("ConvertMeasureData"), QString::asprintf("Wave Data Dummy Set(%d)", t), QString(), LogDebug);
    } else {
      auto it = find(set, t);
      // Only the first value is examined: an error code there rejects the whole trace.
      if (!it->data.values.empty() && Valid(it->data.values.front())) {
        log(QStringLiteral("ConvertMeasureData"),
            QString::asprintf("Wave Data Pop(%d:dno=%d trace=%d)", t, it->data.dataNo, it->data.trace), QString(),
            LogDebug);
        entry = std::move(it->data);
      } else {
        log(QStringLiteral("ConvertMeasureData"), QString::asprintf("Wave Data Error Set(%d)", t), QString(), LogDebug);
      }
      // Erasing invalidates iterators into the queue, which is why find runs anew for each trace
      // and the data is moved out beforehand.
      waveInputQueue_.erase(it);
    }
    waveStore_.push_back(std::move(entry));
  }
  // Recording: the complete set, traces 0 to 21 in order.
  for (int t = 0; t < kWaveTraces; ++t) recorder_.WriteWave(t, waveStore_[static_cast<std::size_t>(t)]);
  // What is left of this set and of the sets before it can never complete.
  const std::vector<int> done(sets.begin(), sets.begin() + static_cast<std::ptrdiff_t>(chosen) + 1);
  std::erase_if(waveInputQueue_,
                [&](const QueuedWave& q) { return std::find(done.begin(), done.end(), q.data.dataNo) != done.end(); });
}

// ---- The thread's callback ---------------------------------------------------------

void CMeasure::messageProc(int code, fw::WPARAM wParam, fw::LPARAM lParam) {
  auto threadLog = [](const QString& description) {
    WriteAppLog(QString(), QStringLiteral("CMeasureThread"), QStringLiteral("messageProc"), description,
                QStringLiteral("CQxException"), LogError);
  };
  // The three failure codes are logged and then queued like the numeric ones. Only the wave code
  // is handled completely here and returns without reaching the queue.
  switch (static_cast<fw::UINT>(code)) {
    case fw::WM_MEASURE_ERROR: threadLog(QStringLiteral("Error")); break;
    case fw::WM_MEASURE_FAIL: threadLog(QStringLiteral("Fail")); break;
    case fw::WM_EQUIPMENT_EXCEPTION: threadLog(QStringLiteral("Exception")); break;
    case fw::WM_MEASURE_WAVE: {
      if (lParam == 0) {
        // One wave message with lParam 0 converts the queues of all registered controllers, not
        // just this one's, before the wave view is woken to draw them.
        const int count = RegisteredMeasureCount();
        for (int k = 0; k < count; ++k)
          if (CMeasure* m = MeasureFrame::Get().Measure(k)) m->ConvertMeasureData(code, false);
      }
      const fw::LPARAM viewLParam = lParam == 1 ? 1 : 0;
      MeasureViewSlots& views = MeasureViewSlots::Get();
      if (views.Exists(6)) {
        if (lParam == 0) {
          log(QStringLiteral("messageProc"), QStringLiteral("eMessage_ThreadUpdateWave"), QStringLiteral("Draw"),
              LogDebug);
          views.Wake(6);
        } else {
          log(QStringLiteral("messageProc"), QStringLiteral("eMessage_ThreadUpdateWave"), QStringLiteral("Icon"),
              LogDebug);
          // Any other lParam converts nothing: the view only gets a posted update, with 1 passed
          // on as 1 and other values as 0.
          views.Post(6, fw::WM_VIEW_UPDATE, wParam, viewLParam);
        }
      }
      return;
    }
    default: break;
  }
  PushMeasureMessage(CMeasureMessage(code, wParam, lParam));
}
