#include "measurement/CMeasureThread.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/ShowMessageBox.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureThreadRules.h"
#include "measurement/MeasureViewSlots.h"

namespace {

constexpr int kWaveSlot = 6;
constexpr int kCommErrorText = 521;
// After a run the instruments get a 30 s time-out back (units of 100 ms).
constexpr int kIdleTimeoutUnits = 300;

fw::DWORD NowMs() {
  using namespace std::chrono;
  return static_cast<fw::DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

fw::CriticalSection& Lock(int element) { return AppState::Get().LockTable[element]; }

CConfigData* Config() { return AppServices::Get().Config(); }

std::uint32_t WordOf(float v) { return std::bit_cast<std::uint32_t>(v); }

// The section of the wave-read time table for a model class.
int WaveTableSection(int modelClass) {
  switch (modelClass) {
    case 1: case 6: case 11: return 1;
    case 2: case 7: return 2;
    case 3: case 8: return 4;
    case 4: case 9: return 3;
    case 10: return 5;
    default: return 0;
  }
}

bool IsQX410Class(int modelClass) { return modelClass == 3 || modelClass == 4 || modelClass == 8 || modelClass == 9; }

bool SameRange(const RangeGroup& a, const RangeGroup& b) {
  return a.CurrentAuto == b.CurrentAuto && a.CurrentSensor == b.CurrentSensor && a.CurrentRange == b.CurrentRange &&
         a.VoltageAuto == b.VoltageAuto && a.VoltageRange == b.VoltageRange &&
         a.CurrentRangeText == b.CurrentRangeText && a.VoltageRangeText == b.VoltageRangeText;
}

// The harmonic items the numeric list's two order lines and the bar view's
// three traces of instrument `index` show take effect with the block read
// now: their (function, element) pairs are latched into the controller's
// parameter block, three slots per line or trace (the third stays free),
// and the views' pending requests for them are taken.
void LatchViewParameters(CMeasure& controller, int index) {
  CConfigData* config = Config();
  if (!config || index < 0 || index >= kViewEquipments) return;
  NumericListViewSetting& list = config->MeasureViews.NumericList[index];
  BarViewSetting& bar = config->MeasureViews.Bar[index];
  for (int j = 0; j < 2; ++j) {
    controller.SetParameter(3 * j, list.OrderFunction[j]);
    controller.SetParameter(3 * j + 1, list.OrderElement[j]);
    list.OrderDataIndex[j] = -1;
  }
  for (int t = 0; t < kBarTraces; ++t) {
    controller.SetParameter(6 + 3 * t, bar.Function[t]);
    controller.SetParameter(6 + 3 * t + 1, bar.Element[t]);
    bar.RangeState[t] = -1;
  }
}

}  // namespace

void InstallMeasureThreadFactory() {
  SetMeasureThreadFactory([](CMeasure& owner) { return std::make_unique<CMeasureThread>(owner); });
}

CMeasureThread::CMeasureThread(CMeasure& owner) : owner_(owner) {
  std::atomic<unsigned>& flags = MeasureFrame::Get().ThreadRunFlags();
  if (flags.fetch_or(kThreadBit) & kThreadBit)
    log(QStringLiteral("Thread"), QStringLiteral("Thread Multiple Start"), QString(), LogError);
}

CMeasureThread::~CMeasureThread() {
  stop_ = true;
  thread_.RequestStop();
  thread_.Join(fw::WorkerThread::kDestroyWaitMs);
  MeasureFrame::Get().ThreadRunFlags().fetch_and(~kThreadBit);
}

void CMeasureThread::log(const QString& method, const QString& description, const QString& details,
                         int level) const {
  WriteAppLog(QString(), QStringLiteral("CMeasureThread"), method, description, details, static_cast<LogLevel>(level));
}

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

// ---- Reconnect ------------------------------------------------------------------

namespace {

std::atomic<fw::DWORD>& ReconnectAskWait() {
  static std::atomic<fw::DWORD> wait{10000};
  return wait;
}

// Instrument 0's model class whose USB link needs no device check.
constexpr int kNoUsbCheckModelClass = 10;
// Answers of the USB check in a row that count as the device being back.
constexpr int kUsbChecksInARow = 5;
constexpr fw::DWORD kReconnectPollMs = 1000;
// A reconnect's communication time-out (units of 100 ms).
constexpr int kReconnectTimeoutUnits = 30;

}  // namespace

void CMeasureThread::SetReconnectAskWait(fw::DWORD ms) { ReconnectAskWait() = ms; }

bool CMeasureThread::pauseOrStop(fw::DWORD ms) {
  const fw::DWORD start = NowMs();
  while (!stop_) {
    const fw::DWORD spent = NowMs() - start;
    if (spent >= ms) return false;
    // Slices, so that a stop is seen also where the thread object runs no
    // thread of its own (Run driven directly).
    thread_.SleepOrStop(std::min<fw::DWORD>(ms - spent, 50));
  }
  return true;
}

bool CMeasureThread::ReconnectMeasure() {
  const QString method = QStringLiteral("ReconnectMeasure");
  log(method, QStringLiteral("Start"), QString(), LogDebug);
  MeasureFrame& frame = MeasureFrame::Get();
  CAppInterface* app = CAppInterface::Get();
  const bool errorTest = fw::GetPrivateProfileInt(QStringLiteral("DEBUG"), QStringLiteral("ReconnectError"), 0,
                                                  AppState::Get().SettingsFilePath()) != 0;
  const fw::DWORD askWait = ReconnectAskWait().load();
  fw::DWORD deadline = NowMs() + askWait;
  auto deadlinePassed = [&] { return static_cast<std::int32_t>(NowMs() - deadline) >= 0; };
  log(method, QStringLiteral("ReconnectError Test Check"),
      QString::asprintf("ReconnectError = %s", errorTest ? "true" : "false"), LogDebug);

  bool result = false;
  {
    // Every command is tried once while reconnecting.
    CommRetryPause singleTries;
    setCommTimeout(kReconnectTimeoutUnits);
    if (app) {
      app->StopAutoRange(0);
      app->StopCpuCheckThread();
    }
    for (int i = 0; i < kEquipments; ++i)
      if (CEquipment* eq = model(i)) eq->Disconnect();

    CConfigData* config = Config();
    while (!stop_) {
      // A USB instrument's device must be back before it can be opened.
      CEquipment* first = model(0);
      if (first && entries_[0].Kind == wirekind::USB &&
          CEquipment::GetModelFilterIndex(entries_[0].EqID) != kNoUsbCheckModelClass) {
        int inARow = 0;
        for (;;) {
          log(method, QStringLiteral("Driver Check"), QStringLiteral("Start"), LogDebug);
          inARow = app && app->CheckUsbDevice() ? inARow + 1 : 0;
          if (inARow >= kUsbChecksInARow) {
            log(method, QStringLiteral("Driver Find"), QString(), LogDebug);
            break;
          }
          if (errorTest && deadlinePassed()) break;
          if (pauseOrStop(kReconnectPollMs)) break;
        }
        if (stop_) break;
      }

      // One pass: in index order, up to the first instrument that fails.
      bool passed = false;
      bool serious = false;
      for (int i = 0; i < kEquipments; ++i) {
        CEquipment* eq = model(i);
        if (!eq) continue;
        ConnectionSetting record;
        if (config) config->GetEquipmentInfo(i, record);
        passed = eq->Reconnect(record, &serious);
        if (!passed) break;
      }
      if (stop_) break;

      if (errorTest && !passed && deadlinePassed()) {
        log(method, QStringLiteral("ReconnectError Test Start"), QString(), LogDebug);
        serious = true;
      }
      if (serious) {
        // The main window asks the operator; 3 gives up.
        log(method, QStringLiteral("Reconnect Serious Error"), QString(), LogDebug);
        frame.ReconnectState = 2;
        fw::PostMessage(AppState::Get().MainWindow.load(), fw::WM_RECONNECT_PROGRESS_B, 0, 0);
        while (frame.ReconnectState.load() == 2 && !pauseOrStop(kReconnectPollMs)) {
        }
        if (stop_ || frame.ReconnectState.load() == 3) break;
        if (errorTest) deadline = NowMs() + askWait;
        continue;
      }
      if (passed) {
        for (int i = 0; i < MeasureFrame::kControllers; ++i)
          if (CMeasure* controller = frame.Measure(i)) controller->ClearMeasureData(1);
        if (app) {
          app->StartAutoRangeForMainWindow();
          app->StartCpuCheckThread();
        }
        // Only this thread talks to the instruments while measuring.
        const MeasureFrame::Services services = frame.GetServices();
        if (services.PauseAutoRange) services.PauseAutoRange();
        if (services.StartCpuCheck) services.StartCpuCheck();
        for (int slot = 0; slot < MeasureViewSlots::kSlots; ++slot) {
          const std::optional<MeasureViewSlot> view = MeasureViewSlots::Get().Find(slot);
          if (!view) continue;
          fw::SendMessage(view->view, fw::WM_MEASURE_INTERVAL_CHANGED, 0, 0);
          if (view->itemView) fw::SendMessage(view->itemView, fw::WM_MEASURE_INTERVAL_CHANGED, 0, 0);
        }
        InitializeMeasure();
        result = true;
        break;
      }
      if (pauseOrStop(kReconnectPollMs)) break;
    }
  }
  // A stop leaves its request set: the run ends.
  if (!stop_) reconnectPending_ = false;
  frame.ReconnectState = 0;
  log(method, QString::asprintf("Reconnect %s", result ? "OK" : "NG"), QString(), LogInformation);
  log(method, QStringLiteral("End"), QString(), LogDebug);
  return result;
}

CEquipment* CMeasureThread::model(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  return entries_[static_cast<std::size_t>(index)].Equipment;
}

int CMeasureThread::measureEquipment() const {
  CConfigData* config = Config();
  const int index = config ? config->MeasureEquipmentIndex() : 0;
  return index >= 0 && index < kEquipments ? index : 0;
}

CEquipment* CMeasureThread::waveModel() const { return model(waveInstrument_); }

// ---- Initialization -----------------------------------------------------------

int CMeasureThread::InitializeMeasure() {
  MeasureFrame& frame = MeasureFrame::Get();
  CConfigData* config = Config();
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
    try {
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
        if (g.Function == -1 && g.Element == -1 && g.Order == -1) continue;
        if (g.Function == f315 || g.Function == f316) {
          zeros.push_back(item);
        } else if (g.Function == f317) {
          ones.push_back(item);
        }
      }
    } catch (const CQxException& e) {
      log(QStringLiteral("InitializeMeasure"), QStringLiteral("Exception"), e.message, LogError);
    }
  }

  reconnectPending_ = false;
  ClearMeasureMessages();
  frame.MeasureWarningFlag = false;
  frame.WaveStatusFlags = 0;
  AppState::Get().CommFailureReported = false;

  try {
    for (int i = 0; i < kEquipments; ++i) {
      CEquipment* eq = model(i);
      if (!eq) continue;
      lastVoltageRange_[static_cast<std::size_t>(i)] = 0.0f;
      lastCurrentRange_[static_cast<std::size_t>(i)] = 0.0f;
      if (i == 0 && eq->IsMeasureEndEnable() && eq->IsMeasureEndFlag()) frame.TriggerMode = 1;
      if (CMeasure* controller = frame.Measure(i)) setupDataLayout(*controller, entries_[static_cast<std::size_t>(i)]);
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
      if (CMeasure* controller = frame.Measure(i)) controller->ClearWaveStore();
      report(fw::WM_MEASURE_WAVE, 0, 2);

      if (i != 0) continue;
      waveViewOpen_ = MeasureViewSlots::Get().Exists(kWaveSlot);
      harmonicsEnabled_ = eq->IsHarmonicsEnable();
      SetupGroup setup;
      setup.Mask = 4;
      eq->GetSetup(&setup);
      updateInterval_ = static_cast<unsigned>(std::max(0.0, static_cast<double>(setup.UpdateRateSec) * 1000.0 + 0.5));
      AppState::Get().MeasureUpdateInterval = updateInterval_;
      if (waveViewOpen_) setupWaveRequest(updateInterval_);
      if (config) {
        config->LoadWaveDataTimes();
        const int section = WaveTableSection(CEquipment::GetModelFilterIndex(entries_[0].EqID));
        const int wire = std::clamp(entries_[0].Kind, 0, static_cast<int>(WaveDataInterfaceCount) - 1);
        const int rate = std::clamp(setup.UpdateRate, 0, kWaveDataElements - 1);
        waveReadTime_ = std::max(1, config->Settings.WaveDataTimes[section][wire][rate]);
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
    if (eq->DeviceId >= 0) BlkSetTimeout(eq->DeviceId, units);
  }
}

// ---- The run ------------------------------------------------------------------

int CMeasureThread::Run() {
  log(QStringLiteral("Run"), QStringLiteral("Thread Start"), QString(), LogDebug);
  displayOutPending_ = false;
  for (;;) {
    bool again = false;
    const int result = runOnce(&again);
    if (!again) return result;
  }
}

int CMeasureThread::runOnce(bool* again) {
  *again = false;
  MeasureFrame& frame = MeasureFrame::Get();
  CEquipment* eq = model(0);
  if (!eq) {
    log(QStringLiteral("Run"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    report(fw::WM_MEASURE_FAIL, 0, 0);
    return 0;
  }
  exceptionKind_ = 0;
  LoopEnd end = LoopEnd::Normal;
  try {
    CAppInterface* app = CAppInterface::Get();
    const bool rs232 = app && app->ConnectInterface == wirekind::RS232;
    const bool rateAuto = eq->IsUpdateRateAuto();
    SetupGroup setup;
    if (rateAuto && !rs232) {
      setup.Mask = 4;
      eq->GetSetup(&setup);
    }
    const fw::DWORD timeout = MeasureCommTimeout(rs232, rateAuto, setup.AutoTimeoutSec, updateInterval_);
    setCommTimeout(static_cast<int>(timeout / 100));
    const WaveCountRange range = WaveCountRangeFor(rateAuto, updateInterval_);
    waveCountRange_ = range.range;
    waveCountRangeMax_ = range.maximum;
    const QString frameLine(50, QLatin1Char('='));
    log(QStringLiteral("Run"), frameLine, QString(), LogInformation);
    log(QStringLiteral("Run"), QString::asprintf("= Measure Interval[%u]", updateInterval_), QString(), LogInformation);
    log(QStringLiteral("Run"), QString::asprintf("= Measure Timeout[%u]", timeout), QString(), LogInformation);
    log(QStringLiteral("Run"), QString::asprintf("= Wave Count Range[%u]", waveCountRange_), QString(), LogInformation);
    log(QStringLiteral("Run"), QString::asprintf("= Wave Count Range Max[%u]", waveCountRangeMax_), QString(),
        LogInformation);
    log(QStringLiteral("Run"), frameLine, QString(), LogInformation);

    const fw::DWORD loopStart = NowMs();
    wavePeriodStart_ = loopStart;
    lastMissedReport_ = 0;
    lastWaveDataNumber_ = -1;
    CConfigData* config = Config();
    log(QStringLiteral("Run"),
        QString::asprintf("# MeasureWarningRange=%d GetWaveDataTime=%d",
                          config ? config->Settings.MeasureWarningRange : 0, waveReadTime_),
        QString(), LogDebug);

    bool allSync = true;
    for (int k = 0; k < kEquipments && model(k); ++k)
      if (!model(k)->IsMeasureSyncEnable()) allSync = false;

    if (NeedsPreliminaryWait(updateInterval_, eq->Connected.load())) {
      fw::DWORD status = 0, waited = 0;
      eq->WaitMeasure(&status, &stop_, &waited, timeout);
    }

    int updates = 0;
    end = updateLoop(allSync, timeout, loopStart, &updates);

    if (!reconnectPending_) SleepMs(50);
    log(QStringLiteral("Run"), QStringLiteral("=== Get Wave All Trace ==="), QString(), LogInformation);
    waveInstrument_ = 0;
    if (waveViewOpen_ && !waveDelivered_ && end != LoopEnd::WaitFailed) finalTraceSet();
    frame.WaveStatusFlags = 0;
    log(QStringLiteral("Run"), QStringLiteral("=== Measure Thread End ==="), QString(), LogInformation);
    report(fw::WM_MEASURE_END, 0, 0);
  } catch (const CQxException& e) {
    log(QStringLiteral("Run"), QStringLiteral("Exception"), e.message, LogError);
    if (exceptionKind_ != 0) {
      report(fw::WM_EQUIPMENT_EXCEPTION, static_cast<fw::WPARAM>(exceptionKind_), 0);
    } else if (!AppState::Get().SetRetrying(true)) {
      report(fw::WM_EQUIPMENT_EXCEPTION, 0, 0);
    }
    report(fw::WM_MEASURE_END, 0, 0);
    reconnectPending_ = true;
  }

  // The end of the run.
  try {
    if (!reconnectPending_) {
      CEquipment* wave = waveModel();
      if (wave && wave->Connected.load() && waveHoldActive_) {
        wave->SetWaveHold(0);
        waveHoldActive_ = false;
      }
    }
  } catch (const CQxException& e) {
    log(QStringLiteral("Run"), QStringLiteral("Exception"), e.message, LogError);
  }
  setCommTimeout(kIdleTimeoutUnits);
  if (reconnectPending_ && ReconnectMeasure()) {
    *again = true;
    return 0;
  }
  log(QStringLiteral("Run"), QStringLiteral("Thread End"), QString(), LogDebug);
  return 0;
}

CMeasureThread::LoopEnd CMeasureThread::updateLoop(bool allSync, fw::DWORD timeoutMs, fw::DWORD loopStart,
                                                   int* updatesOut) {
  MeasureFrame& frame = MeasureFrame::Get();
  CEquipment* eq = model(0);
  CConfigData* config = Config();
  const int warningRange = config ? config->Settings.MeasureWarningRange : 0;
  int& updates = *updatesOut;
  unsigned sampleCount = 0;
  fw::DWORD previousUpdate = loopStart;
  fw::DWORD warningClear = loopStart;
  bool firstUpdate = true;

  for (;;) {
    if (stop_ || reconnectPending_) break;
    if (!eq->Connected.load()) throw CQxException(QStringLiteral("QX Connect Error"));
    fw::DWORD status = 0;
    fw::DWORD waited = 0;
    eq->InWaitMeasure = true;
    const int waitResult = eq->WaitMeasure(&status, &stop_, &waited, timeoutMs);
    eq->InWaitMeasure = false;
    if (waitResult != 0) {
      reconnectPending_ = true;
      return LoopEnd::WaitFailed;
    }
    if (!stop_ && status == 0) {
      // The instrument sent no update within the time-out: the operator is
      // told on the user-interface thread while this thread ends the run.
      log(QStringLiteral("Run"), QStringLiteral("WaitMeasure"), QStringLiteral("Time Out"), LogError);
      const QString text = CAppInterface::AppText(kCommErrorText);
      RunOnUiThread([text] { ShowMessageBox(text, fw::MB_ICONERROR); });
      break;
    }
    if (reconnectPending_) break;
    const fw::DWORD now = NowMs();
    updateArrival_ = now;
    waitTime_ = waited;

    if (firstUpdate) {
      frame.WarningMaskCount = 0;
      warningClear = now;
    } else {
      checkMeasureWarning(updates, previousUpdate, now, &sampleCount);
      if (previousUpdate != 0 && now - previousUpdate >= updateInterval_ + static_cast<unsigned>(warningRange)) {
        if (!eq->IsUpdateRateAuto() && !allSync) {
          frame.MeasureWarningFlag = true;
          log(QStringLiteral("Run"), QStringLiteral("MeasureWarning"), QString(), LogWarning);
        }
      } else if (now - warningClear >= 1000) {
        frame.MeasureWarningFlag = false;
        warningClear = now;
      }
    }
    previousUpdate = now;

    if (firstUpdate) {
      waitTimeMax_ = waitTimeMin_ = waited;
      sampleCountMax_ = sampleCountMin_ = sampleCount;
    } else {
      waitTimeMax_ = std::max<unsigned>(waitTimeMax_, waited);
      waitTimeMin_ = std::min<unsigned>(waitTimeMin_, waited);
      sampleCountMax_ = std::max(sampleCountMax_, sampleCount);
      sampleCountMin_ = std::min(sampleCountMin_, sampleCount);
    }

    if (stop_ || reconnectPending_) break;

    // Status bits of the update.
    const int modelClass = CEquipment::GetModelFilterIndex(entries_[0].EqID);
    if (IsQX410Class(modelClass)) {
      if (status & 0x6d80) {
        exceptionKind_ = 1;
        report(fw::WM_EQUIPMENT_EXCEPTION, 1, 0);
      }
    } else {
      if (status & 0x8000) {
        exceptionKind_ = 1;
        report(fw::WM_EQUIPMENT_EXCEPTION, 1, 0);
      }
      if (status & 0x80) {
        exceptionKind_ = 2;
        report(fw::WM_EQUIPMENT_EXCEPTION, 2, 0);
      }
    }

    // Reads.
    CMeasure* first = frame.Measure(0);
    if (first && first->GetPrimeRequest().requestMask == 0) {
      if (getMeasureData() != 0) throw CQxException(QStringLiteral("Measure Error"));
      if (harmonicsEnabled_ && getHarmonicsMeasureData() != 0)
        throw CQxException(QStringLiteral("Harmonics Measure Error"));
    } else {
      bool skipped = false;
      for (int k = 0; k < kEquipments && model(k); ++k) {
        int dataNumber = 0;
        if (getPrimeData(k, updates, sampleCount, &dataNumber) != 0) throw CQxException(QStringLiteral("Measure Error"));
        if (allSync) {
          CEquipment* m = model(k);
          const int stored = m->UpdateCounter.load();
          QString text;
          if (!firstUpdate && IsDataNumberSkipped(k, stored, dataNumber, &text)) {
            log(QStringLiteral("Run"), QStringLiteral("MeasureWarning"), text, LogWarning);
            skipped = true;
          }
          m->UpdateCounter = dataNumber;
        }
      }
      if (skipped) frame.MeasureWarningFlag = true;
    }
    firstUpdate = false;

    ++updates;
    report(fw::WM_MEASURE_NUMERIC, static_cast<fw::WPARAM>(NowMs() - loopStart), updates);

    if (waveViewOpen_ && !stop_ && owner_.Kind() != 3) waveStep(loopStart);

    if (owner_.Kind() == 3) break;
    if (!stop_) SleepMs(1);
  }
  return LoopEnd::Normal;
}

void CMeasureThread::checkMeasureWarning(int count, fw::DWORD previousTime, fw::DWORD now, unsigned* warnings) {
  CConfigData* config = Config();
  if (!config || config->Settings.IsAdmin == 0) return;
  MeasureFrame& frame = MeasureFrame::Get();
  const unsigned limit = updateInterval_ + static_cast<unsigned>(config->Settings.MeasureWarningRange);
  log(QStringLiteral("checkMeasureWarning"),
      QString::asprintf("SampleCount[%d] UpdateRateRange[%u] ElapsTime[%u]", count, limit, now - previousTime),
      QString(), LogDebug);
  log(QStringLiteral("checkMeasureWarning"), QString::asprintf("MaskCount[%d]", frame.WarningMaskCount.load()),
      QString(), LogDebug);
  if (frame.WarningMaskCount.load() == 0 && !(previousTime != 0 && now - previousTime >= limit)) return;
  log(QStringLiteral("checkMeasureWarning"), QStringLiteral("### Measure Warning ###"), QString(), LogDebug);
  ++*warnings;
  if (frame.WarningMaskCount.load() != 0) {
    --frame.WarningMaskCount;
    log(QStringLiteral("checkMeasureWarning"), QStringLiteral("--- WarningMessage Pass ---"), QString(), LogDebug);
    return;
  }
  log(QStringLiteral("checkMeasureWarning"), QStringLiteral("### WarningMessage ###"), QString(), LogDebug);
  if (config->Settings.MeasureWarningMessage == 1 && !frame.WarningBoxPending.exchange(true))
    report(fw::WM_MEASURE_WARNING, 0, 0);
}

// ---- Numeric reads ----------------------------------------------------------------

int CMeasureThread::getMeasureData() {
  try {
    CEquipment* eq = model(0);
    if (!eq) return 1;
    CMeasureData data;
    if (eq->QueryNumVal(&data.values) != 0) throw CQxException(QStringLiteral("QueryNumVal Error"));
    std::lock_guard lock(Lock(measurelock::kAcquisition));
    data.time = LocalTimeNow();
    owner_.AddPlainNumericData(std::move(data));
    return 0;
  } catch (const CQxException& e) {
    log(QStringLiteral("getMeasureData"), QStringLiteral("Exception"), e.message, LogError);
    return 1;
  }
}

int CMeasureThread::getHarmonicsMeasureData() {
  try {
    CEquipment* eq = model(0);
    if (!eq) return 1;
    CMeasureData data;
    if (eq->QueryNumListVal(&data.values, 0, 1) != 0) throw CQxException(QStringLiteral("QueryNumListVal Error"));
    std::lock_guard lock(Lock(measurelock::kAcquisition));
    data.time = LocalTimeNow();
    owner_.AddPlainHarmonicData(std::move(data));
    return 0;
  } catch (const CQxException& e) {
    log(QStringLiteral("getHarmonicsMeasureData"), QStringLiteral("Exception"), e.message, LogError);
    return 1;
  }
}

int CMeasureThread::getPrimeData(int index, int updates, unsigned sampleCount, int* dataNumber) {
  MeasureFrame& frame = MeasureFrame::Get();
  CEquipment* eq = model(index);
  CMeasure* controller = frame.Measure(index);
  if (!eq || !controller) return 1;
  const int step = frame.MeasureStep.load();
  const int rateClass = frame.UpdateRateClass.load();
  const int elements = std::clamp(eq->GetElementNum(false), 0, CMeasureData::kElements);
  std::array<int, CMeasureData::kElements> traceSizes{};
  std::array<int, CMeasureData::kElements> dataSizes{};
  int waveSize = 0;
  int dataSize = 0;
  auto sizes = [&] {
    if (eq->IsOption326()) {
      for (int e = 1; e <= elements; ++e) {
        traceSizes[static_cast<std::size_t>(e - 1)] = eq->GetTraceDataSize(e);
        dataSizes[static_cast<std::size_t>(e - 1)] = eq->GetDataSize(step, traceSizes[static_cast<std::size_t>(e - 1)], rateClass);
        if (e <= MeasureFrame::kElementStates)
          frame.ElementIntegrateStates[static_cast<std::size_t>(e - 1)] = eq->GetTraceValue(e);
      }
    } else {
      waveSize = eq->GetWaveDataSize();
      dataSize = eq->GetDataSize(step, waveSize, rateClass);
    }
  };
  if (!eq->HasMotorAuxLayout()) sizes();

  // This instrument's own request: its mask and its word count.
  const PrimeRequest request = controller->GetPrimeRequest();
  controller->SetNumericArrived(true);
  CMeasureData data;
  const int result = eq->QueryNumPrime(&data.values, request.itemCount, request.requestMask, index);
  // The driver may leave one spare word behind the block; a block of any
  // other size does not fit the layout.
  const std::size_t want = static_cast<std::size_t>(std::max(request.itemCount, 0));
  if (result != 0 || data.values.size() < want || data.values.size() > want + 1) {
    log(QStringLiteral("getPrimeData"), QStringLiteral("QueryNumPrime"),
        QString::asprintf("Block Size(%zu) Expected(%zu)", data.values.size(), want), LogError);
    throw CQxException(QStringLiteral("QueryNumPrime Error"));
  }
  data.values.resize(want);

  std::lock_guard acquisition(Lock(measurelock::kAcquisition));
  data.time = LocalTimeNow();
  controller->SetRequestMask(request.requestMask);
  if (eq->IsMeasureSyncEnable() && !data.values.empty()) {
    *dataNumber = std::bit_cast<std::int32_t>(data.values[0]);
  } else {
    *dataNumber = NextDataNumber(eq->UpdateCounter.load());
    eq->UpdateCounter = *dataNumber;
  }
  eq->UpdateCounter2 = NextDataNumber(eq->UpdateCounter2.load());
  log(QStringLiteral("getPrimeData"), QString::asprintf("#(%d:%d)getPrimeData", index, *dataNumber), QString(),
      LogDebug);

  if (eq->HasMotorAuxLayout()) {
    std::array<RangeGroup, 7> set{};
    std::array<RangeGroup, 7> block{};
    for (int e = 1; e <= elements; ++e) {
      RangeGroup& r = set[static_cast<std::size_t>(e - 1)];
      r.FieldMask = 23;
      r.ElementNumber = e;
      eq->GetRange(&r);
    }
    eq->GetPrimeStatus(index, &data.values, block.data());
    for (int e = 0; e < elements; ++e) {
      if (!SameRange(set[static_cast<std::size_t>(e)], block[static_cast<std::size_t>(e)])) {
        if (const fw::HWND main = AppState::Get().MainWindow.load()) fw::PostMessage(main, fw::WM_RANGE_UPDATED, 0, 3);
        break;
      }
    }
    sizes();
  }

  // Items whose 0 (or all ones) means the instrument has no value for them.
  const DataLayout layout = controller->GetDataLayout();
  auto mark = [&](const std::vector<int>& items, bool ones) {
    for (int item : items) {
      const long long at = static_cast<long long>(layout.NumericItemPos) + item;
      if (at < 0 || at >= static_cast<long long>(data.values.size())) continue;
      float& v = data.values[static_cast<std::size_t>(at)];
      const std::uint32_t w = WordOf(v);
      if (w == 0 || (ones && w == 0xFFFFFFFFu)) v = std::bit_cast<float>(CMeasure::kNoDataWord);
    }
  };
  mark(zeroNoData_[static_cast<std::size_t>(index)], false);
  mark(zeroOrOnesNoData_[static_cast<std::size_t>(index)], true);

  data.updateIndex = updates;
  data.maskCount = static_cast<std::uint32_t>(frame.WarningMaskCount.load());
  data.warningCount = sampleCount;
  data.warningCountMax = sampleCountMax_;
  data.warningCountMin = sampleCountMin_;
  data.waitTime = waitTime_;
  data.waitTimeMax = waitTimeMax_;
  data.waitTimeMin = waitTimeMin_;
  data.displayMode = step;
  data.updateRate = rateClass;
  if (eq->IsCapability20()) {
    data.hasElementModes = 1;
    for (int e = 0; e < elements; ++e) {
      const bool own = eq->IsOption326();
      const int trace = own ? traceSizes[static_cast<std::size_t>(e)] : waveSize;
      data.elementIntegrateMode[static_cast<std::size_t>(e)] = trace;
      data.elementMeasureMode[static_cast<std::size_t>(e)] = own ? dataSizes[static_cast<std::size_t>(e)] : dataSize;
    }
  } else {
    data.hasElementModes = 0;
    data.integrateMode = eq->IsOption326() && elements > 0 ? traceSizes[0] : waveSize;
    data.measureMode = eq->IsOption326() && elements > 0 ? dataSizes[0] : dataSize;
  }
  data.primeNo = *dataNumber;
  const int kind = eq->GetEquipmentKind();
  if ((kind == modelkind::QX7300E || kind == modelkind::QX7300R) && eq->IsUpdateRateAuto()) {
    int s[5] = {};
    eq->GetHspeedStatus(index, &data.values, &s[0], &s[1], &s[2], &s[3], &s[4]);
    std::array<std::uint32_t, CMeasureData::kUpdateStatusWords> blockOrder{};
    for (int i = 0; i < 5; ++i) blockOrder[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(s[i]);
    data.SetUpdateStatusFromBlock(blockOrder);
  }

  LatchViewParameters(*controller, index);

  // A range change of the first element holds back the warnings for a
  // while: the update after a range change may run long.
  auto rangeCheck = [&](const std::int32_t* positions, float& last, const char* what) {
    const long long at = static_cast<long long>(positions[0]) + 2;
    if (at < 0 || at >= static_cast<long long>(data.values.size())) return;
    const float v = data.values[static_cast<std::size_t>(at)];
    if (last != 0.0f && last != v) {
      CConfigData* config = Config();
      frame.WarningMaskCount = config ? config->Settings.MeasureWarningMessageMask : 0;
      log(QStringLiteral("getPrimeData"), QString::asprintf("### Measure %s Range[%lf -> %lf]", what, double(last), double(v)),
          QString(), LogDebug);
    }
    last = v;
  };
  rangeCheck(layout.VoltageRangePos, lastVoltageRange_[static_cast<std::size_t>(index)], "Voltage");
  rangeCheck(layout.CurrentRangePos, lastCurrentRange_[static_cast<std::size_t>(index)], "Current");
  controller->AddNumericData(std::move(data));
  return 0;
}

// ---- Waveforms ----------------------------------------------------------------------

bool CMeasureThread::traceReadable(CEquipment& eq, int trace) const {
  const int element = trace / 2;
  if (element >= eq.GetElementNum(false)) return true;
  return eq.IsElementValid(eq.GetElementIndexByCount(element), false) == 1;
}

void CMeasureThread::setupWaveRequest(unsigned intervalMs) {
  traceList_.clear();
  traceCount_ = 0;
  tracePosition_ = 0;
  waveHoldActive_ = false;
  firstPass_ = true;
  const int measure = measureEquipment();
  CConfigData* config = Config();
  if (config) {
    const WaveViewSetting& wave = config->MeasureViews.Wave[measure];
    for (int t = 0; t < kTraces; ++t)
      if (wave.Ch[t] == 1) traceList_.push_back(t), ++traceCount_;
  }
  waveSetupTime_ = NowMs();
  waveInterval_ = intervalMs;
  waveInstrument_ = measure;
  // A set is complete once each trace that will be read has arrived.
  if (CEquipment* eq = model(measure)) {
    std::vector<int> readable;
    for (int t : traceList_)
      if (traceReadable(*eq, t)) readable.push_back(t);
    if (CMeasure* controller = MeasureFrame::Get().Measure(measure)) controller->SetWaveRequest(std::move(readable));
    eq->SetWaveHold(1);
  }
  waveHoldActive_ = true;
  waveDelivered_ = false;
  waveCount_ = 0;
}

void CMeasureThread::waveStep(fw::DWORD) {
  MeasureFrame& frame = MeasureFrame::Get();
  CConfigData* config = Config();
  const bool displayOut = config && config->DebugSetting.DisplayOut == 1;
  const fw::DWORD now = NowMs();
  const fw::DWORD since = now - updateArrival_;
  waveCount_ = since > updateInterval_ ? 0 : static_cast<int>((updateInterval_ - since) / static_cast<unsigned>(waveReadTime_));
  log(QStringLiteral("Run"), QString::asprintf("=== Wave Count(%d)", waveCount_), QString(), LogDebug);
  if (waveCount_ == 0) {
    if (traceCount_ != 0) frame.WaveStatusFlags |= 0x1;
    if (displayOut) log(QStringLiteral("Run"), QString::asprintf("MeasureWave Warning : Measure Elaps=%u", since), QString(), LogWarning);
    if (tracePosition_ == 0 && (lastMissedReport_ == 0 || now - lastMissedReport_ >= 1000)) {
      lastMissedReport_ = now;
      report(fw::WM_MEASURE_WAVE, 0, 1);
      log(QStringLiteral("Run"), QStringLiteral("eMessage_ThreadUpdateWave"), QStringLiteral("Wave Data Missed"), LogWarning);
    }
    return;
  }
  if (tracePosition_ == 0) {
    wavePeriodStart_ = now;
    frame.WaveStatusFlags = 0;
    waveHoldActive_ = true;
    waveDelivered_ = false;
  }
  if (displayOutPending_) {
    displayOutPending_ = false;
    wavePeriodStart_ = now;
  }
  bool done = false;
  if (getWaveDataReq(0, stop_.load(), &done) != 0) throw CQxException(QStringLiteral("Wave Error"));
  if (NowMs() - wavePeriodStart_ > 1000 || (updateInterval_ >= 1000 && !done)) {
    if (displayOut) {
      log(QStringLiteral("Run"), QStringLiteral("MeasureWave DisplayOut"), QString(), LogWarning);
      frame.WaveStatusFlags |= 0x2;
    }
    frame.WaveStatusFlags |= 0x1;
    report(fw::WM_MEASURE_WAVE, 0, 1);
    lastWaveDataNumber_ += static_cast<int>(waveCountRange_);
    displayOutPending_ = true;
    if (config && config->Settings.LogLevel != 0)
      log(QStringLiteral("Run"), QStringLiteral("Wave Data Missed"), QString(), LogWarning);
  }
  if (done) {
    report(fw::WM_MEASURE_WAVE, 0, 0);
    waveDelivered_ = true;
    log(QStringLiteral("Run"), QStringLiteral("eMessage_ThreadUpdateWave"), QString(), LogDebug);
  }
}

void CMeasureThread::finalTraceSet() {
  waveInstrument_ = 4;
  waveHoldActive_ = false;
  bool done = false;
  const int result = getWaveDataReq(0, stop_.load(), &done);
  if (waveInstrument_ == 4) waveInstrument_ = 0;
  if (result != 0) throw CQxException(QStringLiteral("Wave Error"));
  if (done) report(fw::WM_MEASURE_WAVE, 0, 0);
}

int CMeasureThread::getWaveDataReq(int index, bool stop, bool* done) {
  int result = 0;
  try {
    if (traceList_.empty()) return 0;
    *done = false;
    const int measure = measureEquipment();
    MeasureFrame& frame = MeasureFrame::Get();
    if (waveInstrument_ != measure) {
      std::lock_guard acquisition(Lock(measurelock::kAcquisition));
      if (waveInstrument_ == 4) {
        firstPass_ = true;
        tracePosition_ = 0;
        waveInstrument_ = measure;
      } else {
        if (CEquipment* old = model(waveInstrument_)) {
          int held = 0;
          old->QueryWaveHold(&held);
          if (held == 1) {
            old->SetWaveHold(0);
            waveHoldActive_ = false;
          }
        }
        if (CMeasure* oldController = frame.Measure(waveInstrument_)) oldController->ClearWaveInputQueue();
        waveInstrument_ = measure;
        setupWaveRequest(updateInterval_);
      }
      if (CMeasure* controller = frame.Measure(measure)) controller->ClearWaveInputQueue();
    }
    CMeasure* controller = frame.Measure(index);
    if ((controller && controller->Kind() == 3) || stop) {
      tracePosition_ = 0;
      for (int p = 0; p < traceCount_; ++p)
        if (getWaveData(p, true) != 0) throw CQxException(QStringLiteral("Update Wave Error"));
      *done = true;
      return 0;
    }
    int reads = 0;
    while (firstPass_) {
      result = getWaveData(tracePosition_, false);
      if (result == 6) {
        tracePosition_ = 0;
        return 0;
      }
      if (result != 0) throw CQxException(QStringLiteral("Wave Error"));
      ++tracePosition_;
      ++reads;
      if (tracePosition_ >= traceCount_) {
        firstPass_ = false;
        break;
      }
      if (reads >= waveCount_) break;
    }
    if (tracePosition_ >= traceCount_) {
      tracePosition_ = 0;
      firstPass_ = true;
      *done = true;
    }
    return 0;
  } catch (const CQxException& e) {
    log(QStringLiteral("getWaveDataReq"), QStringLiteral("Exception"), e.message, LogError);
    return result != 0 ? result : 1;
  }
}

int CMeasureThread::getWaveData(int position, bool force) {
  try {
    if (position < 0 || position >= static_cast<int>(traceList_.size())) return 0;
    const int trace = traceList_[static_cast<std::size_t>(position)];
    log(QStringLiteral("getWaveData"), QString::asprintf("Wave Trace=%d", trace), QString(), LogDebug);
    CEquipment* eq = waveModel();
    if (!eq) return 0;
    if (!eq->Connected.load()) throw CQxException(QStringLiteral("QX Connect Error"));
    const int counter = eq->UpdateCounter2.load();
    log(QStringLiteral("getWaveData"), QString::asprintf("Data number = %d", counter), QString(), LogDebug);
    if (!force && position == 0) {
      bool missed = false;
      if (WaveSetGate(counter, lastWaveDataNumber_, waveCountRange_, waveCountRangeMax_, &missed) == 6) {
        log(QStringLiteral("getWaveData"), QStringLiteral("Cancel"), QString(), LogDebug);
        return 6;
      }
      if (missed) {
        MeasureFrame::Get().WaveStatusFlags |= 0x1;
        CConfigData* config = Config();
        if (config && config->Settings.LogLevel > 0)
          log(QStringLiteral("getWaveData"), QStringLiteral("Wave Data Missed"), QString(), LogWarning);
      }
      lastWaveDataNumber_ = counter;
      eq->SetWaveHold(1);
      waveHoldActive_ = true;
    } else if (force && position == 0 && !waveHoldActive_) {
      eq->SetWaveHold(1);
      waveHoldActive_ = true;
    }
    int dataNumber = 0;
    if (eq->IsMeasureSyncStore()) {
      if (eq->QueryWaveNum(&dataNumber) != 0) throw CQxException(QStringLiteral("QueryWaveNum Error"));
    } else {
      if (position == 0) eq->StoredDataNumber = eq->UpdateCounter.load();
      dataNumber = eq->StoredDataNumber.load();
    }
    CConfigData* config = Config();
    const int measure = measureEquipment();
    const bool on = config && config->MeasureViews.Wave[measure].Ch[trace] == 1;
    if (on && traceReadable(*eq, trace)) {
      if (getWaveDataElement(waveInstrument_, dataNumber, trace, eq->GetMotorChannel(trace)) != 0)
        throw CQxException(QStringLiteral("Wave Data Error"));
    }
    return 0;
  } catch (const CQxException& e) {
    log(QStringLiteral("getWaveData"), QStringLiteral("Exception"), e.message, LogError);
    return 1;
  }
}

int CMeasureThread::getWaveDataElement(int index, int dataNumber, int traceNumber, int traceCode) {
  try {
    CEquipment* eq = model(index);
    CMeasure* controller = MeasureFrame::Get().Measure(index);
    if (!eq || !controller) return 1;
    eq->SetWaveTrace(traceCode);
    controller->SetWaveArrived(true);
    CMeasureData data;
    if (eq->QueryWaveVal(&data.values) != 0) throw CQxException(QStringLiteral("QueryWaveVal Error"));
    std::lock_guard acquisition(Lock(measurelock::kAcquisition));
    data.time = LocalTimeNow();
    data.dataNo = dataNumber;
    data.trace = traceCode;
    controller->AddWaveData(traceNumber, std::move(data));
    log(QStringLiteral("getWaveDataElement"), QString::asprintf("Wave Data Push(%d:%d)", dataNumber, traceCode),
        QString(), LogDebug);
    return 0;
  } catch (const CQxException& e) {
    log(QStringLiteral("getWaveDataElement"), QStringLiteral("Exception"), e.message, LogError);
    return 1;
  }
}
