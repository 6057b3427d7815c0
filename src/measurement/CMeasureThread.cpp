/*
 * Sets up the measurement thread object and prepares the instruments for a run. InitializeMeasure
 * takes the list keys and calls initializeRun, which copies the equipment entries, notes the items
 * that need special no-data handling, clears what an earlier run left and then programs each
 * instrument under CommLock. The other methods reach the instruments through model(), which reads
 * the entries copied there, so they find none before the first initialization. Results leave
 * through the callback that report() calls.
 */
#include "measurement/CMeasureThread.h"

#include <algorithm>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "instrument/SettingRecords.h"
#include "measurement/CMeasureThreadInternal.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"

namespace {

constexpr int kWaveSlot = 6;

}  // namespace

void InstallMeasureThreadFactory() {
  SetMeasureThreadFactory([](CMeasure& owner) { return std::make_unique<CMeasureThread>(owner); });
}

CMeasureThread::CMeasureThread(CMeasure& owner) : owner_(owner) {
  std::atomic<unsigned>& flags = MeasureFrame::Get().ThreadRunFlags();
  // The old bits returned by fetch_or show whether another object had already set this one. That
  // is only logged; construction goes on.
  if (flags.fetch_or(kThreadBit) & kThreadBit)
    log(QStringLiteral("Thread"), QStringLiteral("Thread Multiple Start"), QString(), LogError);
}

CMeasureThread::~CMeasureThread() {
  // The flag and the stop request both come before the join, whose wait is bounded by
  // kDestroyWaitMs.
  stop_ = true;
  thread_.RequestStop();
  thread_.Join(fw::WorkerThread::kDestroyWaitMs);
  MeasureFrame::Get().ThreadRunFlags().fetch_and(~kThreadBit);
}

void CMeasureThread::log(const QString& method, const QString& description, const QString& details,
                         int level) const {
  WriteAppLog(QString(), QStringLiteral("CMeasureThread"), method, description, details, static_cast<LogLevel>(level));
}

// report() reads the callback without a lock, so set it before the thread is started. Reports made
// while none is set are dropped.
void CMeasureThread::SetCallback(Callback callback) { callback_ = std::move(callback); }

void CMeasureThread::report(fw::UINT code, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (callback_) callback_(static_cast<int>(code), wParam, lParam);
}

bool CMeasureThread::ResumeThread() {
  return thread_.Start([this]() { Run(); });
}

void CMeasureThread::RequestStop() {
  stop_ = true;
  thread_.RequestStop();
}

bool CMeasureThread::WaitForEnd(fw::DWORD ms) { return thread_.Join(ms); }
CEquipment* CMeasureThread::model(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return entries_[static_cast<std::size_t>(index)].Equipment;
}

// A missing configuration or an index outside the table falls back to instrument 0.
int CMeasureThread::measureEquipment() const {
  CConfigData* config = measurethread::Config();
  const int index = config ? config->MeasureEquipmentIndex() : 0;
  return index >= 0 && index < kEquipments ? index : 0;
}

CEquipment* CMeasureThread::waveModel() const { return model(waveInstrument_); }

// ---- Initialization -----------------------------------------------------------

int CMeasureThread::InitializeMeasure() {
  // The list items are the window's: the run takes its copy here, on the
  // thread that starts it, and lays out and programs the instruments from
  // it, also when this thread initialises them again after a reconnect.
  // The view's layout (what the blocks carry) is written here only.
  listKeys_ = models::MeasureListKeys();
  // Cleared for each run, so the layout below is stored only if a controller laid the list out
  // this time.
  listLaidOut_ = false;
  const int mask = initializeRun();
  CConfigData* config = measurethread::Config();
  const int index = config ? config->MeasureEquipmentIndex() : -1;
  // Without a configuration the index is -1, so this test also guards the pointer used in the next
  // statement.
  if (listLaidOut_ && index >= 0 && index < kViewEquipments)
    config->MeasureViews.NumericList[index].HarmonicItemLayout = listKeys_;
  return mask;
}

int CMeasureThread::initializeRun() {
  MeasureFrame& frame = MeasureFrame::Get();
  CConfigData* config = measurethread::Config();
  // One place per equipment index: an absent instrument leaves an empty entry, and those after it
  // keep their index.
  entries_.assign(kEquipments, EquipmentEntry{});
  for (int i = 0; i < kEquipments; ++i) {
    EquipmentEntry entry;
    if (config && config->GetEquipmentEntry(i, entry) && entry.Equipment) entries_[static_cast<std::size_t>(i)] = entry;
  }
  for (int i = 0; i < kEquipments; ++i) {
    CEquipment* eq = model(i);
    auto& zeros = zeroNoData_[static_cast<std::size_t>(i)];
    auto& ones = zeroOrOnesNoData_[static_cast<std::size_t>(i)];
    zeros.clear();
    ones.clear();
    if (!eq) continue;
    // Caught per instrument: a failure keeps the items found so far and goes on with the next
    // instrument.
    try {
      // The window's panels write these settings (a single-update run
      // leaves them open); this thread reads them after a reconnect.
      UnderCommLock([&] {
        NumericGroup count;
        count.Mask = 1;
        eq->GetNumeric(&count);
        const int f315 = eq->GetFunctionIndex315();
        const int f316 = eq->GetFunctionIndex316();
        const int f317 = eq->GetFunctionIndex317();
        for (int item = 0; item < count.ItemCount; ++item) {
          NumericGroup g;
          g.Mask = 3;
          g.ItemIndex = item;
          eq->GetNumeric(&g);
          // An unused item is skipped before the comparisons; otherwise its -1 would match a
          // function index that is itself -1.
          if (g.Function == -1 && g.Element == -1 && g.Order == -1) continue;
          if (g.Function == f315 || g.Function == f316) {
            zeros.push_back(item);
          } else if (g.Function == f317) {
            ones.push_back(item);
          }
        }
      });
    } catch (const CQxException& e) {
      log(QStringLiteral("InitializeMeasure"), QStringLiteral("Exception"), e.message, LogError);
    }
  }

  // Flags and queued reports of an earlier run are cleared before the set-up sends its own report.
  reconnectPending_ = false;
  ClearMeasureMessages();
  frame.MeasureWarningFlag = false;
  frame.WaveStatusFlags = 0;
  AppState::Get().CommFailureReported = false;

  // Unlike the item search above, one exception here ends the set-up of all remaining instruments
  // as well. The warning mask is still stored and returned.
  try {
    for (int i = 0; i < kEquipments; ++i) {
      CEquipment* eq = model(i);
      if (!eq) continue;
      lastVoltageRange_[static_cast<std::size_t>(i)] = 0.0f;
      lastCurrentRange_[static_cast<std::size_t>(i)] = 0.0f;
      // The set-up writes the model (its list, formats, status): under
      // CommLock, also when this thread runs it again after a reconnect
      // while the window runs on.
      UnderCommLock([&] {
        if (i == 0 && eq->IsMeasureEndEnable() && eq->IsMeasureEndFlag()) frame.TriggerMode = 1;
        // The call stands before the || on purpose: with listLaidOut_ first, a true value from one
        // instrument would skip the layout of the next.
        if (CMeasure* controller = frame.Measure(i))
          listLaidOut_ =
              setupDataLayout(*controller, entries_[static_cast<std::size_t>(i)], listKeys_).listLaidOut ||
              listLaidOut_;
        eq->SetHold(0);
        eq->SetNumericFormat(1);
        eq->SetNumericByteOrder();
        eq->SetStatusClear();
        QString error;
        eq->QueryStatusError(error);
        fw::DWORD eesr = 0;
        eq->QuerStatusEESR(&eesr, nullptr, true);
        eq->SetWaveFormat(1);
        eq->SetWaveByteOrder();
        eq->SetWaveStartEndPoint();
      });
      if (CMeasure* controller = frame.Measure(i)) controller->ClearWaveStore();
      // In the data thread a non-zero lParam reaches the wave view without a conversion.
      report(fw::WM_MEASURE_WAVE, 0, 2);

      // The update interval and the wave settings of the whole run come from instrument 0 alone.
      if (i != 0) continue;
      waveViewOpen_ = MeasureViewSlots::Get().Exists(kWaveSlot);
      harmonicsEnabled_ = eq->IsHarmonicsEnable();
      SetupGroup setup;
      setup.Mask = 4;
      UnderCommLock([&] { eq->GetSetup(&setup); });
      // Adding 0.5 rounds to the nearest millisecond: 0.25 s gives 250.5, stored as 250. A
      // negative rate ends as 0.
      updateInterval_ = static_cast<unsigned>(std::max(0.0, static_cast<double>(setup.UpdateRateSec) * 1000.0 + 0.5));
      AppState::Get().MeasureUpdateInterval = updateInterval_;
      if (waveViewOpen_) setupWaveRequest(updateInterval_);
      if (config) {
        // The section the model's driver names, read afresh.
        const WaveReadTimes times = config->WaveDataTimes(AbilitiesOf(entries_[0].EqID).equipment.waveReadSection);
        // Both indexes are held inside the table, and the time read from it is at least 1. Without
        // a configuration waveReadTime_ keeps its former value.
        const int wire = std::clamp(entries_[0].Kind, 0, static_cast<int>(WaveDataInterfaceCount) - 1);
        const int rate = std::clamp(setup.UpdateRate, 0, kWaveDataElements - 1);
        waveReadTime_ = std::max(1, times[std::size_t(wire)][std::size_t(rate)]);
      }
    }
  } catch (const CQxException& e) {
    log(QStringLiteral("InitializeMeasure"), QStringLiteral("Exception"), e.message, LogError);
  }
  const int mask = config ? config->Settings.MeasureWarningMessageMask : 0;
  frame.WarningMaskCount = mask;
  return mask;
}

void CMeasureThread::setCommTimeout(int units) {
  for (int i = 0; i < kEquipments; ++i) {
    CEquipment* eq = model(i);
    if (!eq) continue;
    // A negative device id is skipped. The value is handed on in the units of the link library,
    // without conversion.
    if (eq->DeviceId >= 0) BlkSetTimeout(eq->DeviceId, units);
  }
}
