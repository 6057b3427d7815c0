/*
 * Drives a measurement on the worker thread, from the set-up of the time-outs to the restart after
 * a lost connection. Run repeats runOnce; each pass prepares the wave and time-out state, hands
 * over to updateLoop and then winds the run down. For each update the loop waits on instrument 0,
 * judges its lateness, reports its status bits, reads the numeric blocks, announces them and gives
 * waveforms their turn. Failures arrive as CQxException or as a failed wait, and both set
 * reconnectPending_, which runOnce turns into a ReconnectMeasure call. InitializeMeasure must have
 * run first, because updateInterval_ and the wave settings are taken as they stand.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "measurement/CMeasureThread.h"
#include "measurement/CMeasureThreadInternal.h"
#include "instrument/ModelKinds.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureThreadRules.h"

namespace {

constexpr int kCommErrorText = 521;
// After a run the instruments get a 30 s time-out back (units of 100 ms).
constexpr int kIdleTimeoutUnits = 300;

// Does not notice a stop request, so it is used here only for pauses of 50 ms and less;
// pauseOrStop serves the longer ones.
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// ---- The run ------------------------------------------------------------------

int CMeasureThread::Run() {
  log(QStringLiteral("Run"), QStringLiteral("Thread Start"), QString(), LogDebug);
  // Cleared once per thread, not in runOnce, so a run that follows a reconnect keeps its value.
  displayOutPending_ = false;
  for (;;) {
    bool again = false;
    const int result = runOnce(&again);
    if (!again) return result;
  }
}

// Makes one run and its clean-up. Sets *again only when ReconnectMeasure succeeded; that call has
// already initialised the measurement again, so the next pass can start at once.
int CMeasureThread::runOnce(bool* again) {
  *again = false;
  MeasureFrame& frame = MeasureFrame::Get();
  CEquipment* eq = model(0);
  if (!eq) {
    log(QStringLiteral("Run"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    // Without instrument 0 the run reports a failure in place of WM_MEASURE_END, and as *again
    // stays false no reconnect is tried.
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
    // The instrument's own time-out setting is fetched only for an AUTO rate off RS232; otherwise
    // MeasureCommTimeout gets the record's initial value.
    if (rateAuto && !rs232) {
      setup.Mask = 4;
      eq->GetSetup(&setup);
    }
    const fw::DWORD timeout = MeasureCommTimeout(rs232, rateAuto, setup.AutoTimeoutSec, updateInterval_);
    // From milliseconds to units of 100 ms, rounded down: 5050 becomes 50.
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

    const fw::DWORD loopStart = measurethread::NowMs();
    // The wave bookkeeping starts afresh with each run; otherwise a run after a reconnect would
    // measure its periods and data numbers against the broken one.
    wavePeriodStart_ = loopStart;
    lastMissedReport_ = 0;
    lastWaveDataNumber_ = -1;
    CConfigData* config = measurethread::Config();
    log(QStringLiteral("Run"),
        QString::asprintf("# MeasureWarningRange=%d GetWaveDataTime=%d",
                          config ? config->Settings.MeasureWarningRange : 0, waveReadTime_),
        QString(), LogDebug);

    bool allSync = true;
    // Stops at the first index without a model, as the read loop does, so instruments behind a gap
    // count in neither. One instrument without sync makes the whole run unsynchronised.
    for (int k = 0; k < kEquipments && model(k); ++k)
      if (!model(k)->IsMeasureSyncEnable()) allSync = false;

    if (NeedsPreliminaryWait(updateInterval_, eq->Connected.load())) {
      fw::DWORD status = 0, waited = 0;
      // The outcome is dropped on purpose: this update is neither read nor counted, and a failure
      // shows up again at the loop's own wait.
      eq->WaitMeasure(&status, &stop_, &waited, timeout);
    }

    int updates = 0;
    end = updateLoop(allSync, timeout, loopStart, &updates);

    if (!reconnectPending_) SleepMs(50);
    log(QStringLiteral("Run"), QStringLiteral("=== Get Wave All Trace ==="), QString(), LogInformation);
    waveInstrument_ = 0;
    // Fetches the traces once more if the open wave view got none during the run. After a failed
    // wait the connection is not used again before the reconnect.
    if (waveViewOpen_ && !waveDelivered_ && end != LoopEnd::WaitFailed) finalTraceSet();
    frame.WaveStatusFlags = 0;
    log(QStringLiteral("Run"), QStringLiteral("=== Measure Thread End ==="), QString(), LogInformation);
    // Also sent when a reconnect follows, so the receiver can see the end of a run while this
    // thread lives on and starts another.
    report(fw::WM_MEASURE_END, 0, 0);
  } catch (const CQxException& e) {
    log(QStringLiteral("Run"), QStringLiteral("Exception"), e.message, LogError);
    // Holds the last kind noted during this run, so a read that fails after a status fault is
    // reported under that kind; 0 means no status bit came before the failure.
    if (exceptionKind_ != 0) {
      report(fw::WM_EQUIPMENT_EXCEPTION, static_cast<fw::WPARAM>(exceptionKind_), 0);
    } else if (!AppState::Get().SetRetrying(true)) {
      report(fw::WM_EQUIPMENT_EXCEPTION, 0, 0);
    }
    report(fw::WM_MEASURE_END, 0, 0);
    // Any exception leads to the reconnect below, not just a lost connection. If a stop was
    // requested too, ReconnectMeasure returns false and the thread ends.
    reconnectPending_ = true;
  }

  // The end of the run.
  try {
    // The hold is released only over a working connection; with a reconnect pending,
    // waveHoldActive_ keeps its value.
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
  CConfigData* config = measurethread::Config();
  const int warningRange = config ? config->Settings.MeasureWarningRange : 0;
  int& updates = *updatesOut;
  unsigned sampleCount = 0;
  fw::DWORD previousUpdate = loopStart;
  fw::DWORD warningClear = loopStart;
  bool firstUpdate = true;
  lateExpected_ = 0;

  for (;;) {
    if (stop_ || reconnectPending_) break;
    if (!eq->Connected.load()) throw CQxException(QStringLiteral("QX Connect Error"));
    fw::DWORD status = 0;
    fw::DWORD waited = 0;
    eq->InWaitMeasure = true;
    const int waitResult = eq->WaitMeasure(&status, &stop_, &waited, timeoutMs);
    eq->InWaitMeasure = false;
    if (waitResult != 0) {
      // Leaves by a return value instead of an exception: no equipment exception is reported, yet
      // runOnce still reconnects.
      reconnectPending_ = true;
      return LoopEnd::WaitFailed;
    }
    if (!stop_ && status == 0) {
      // The instrument sent no update within the time-out: the operator is
      // told on the user-interface thread while this thread ends the run.
      log(QStringLiteral("Run"), QStringLiteral("WaitMeasure"), QStringLiteral("Time Out"), LogError);
      const QString text = CAppInterface::AppText(kCommErrorText);
      // The text is captured by value because this thread moves on without waiting for the box.
      RunOnUiThread([text] { ShowMessageBox(text, fw::MB_ICONERROR); });
      break;
    }
    if (reconnectPending_) break;
    const fw::DWORD now = measurethread::NowMs();
    updateArrival_ = now;
    waitTime_ = waited;

    if (firstUpdate) {
      // The first update has no predecessor to be late against, so it is not judged, and a mask
      // left from earlier is dropped.
      frame.WarningMaskCount = 0;
      warningClear = now;
    } else {
      checkMeasureWarning(updates, previousUpdate, now, &sampleCount);
      // The unsigned difference stays right when the millisecond counter wraps. With an interval
      // of 100 and a range of 50, a gap of 150 ms is late and 149 is not.
      if (previousUpdate != 0 && now - previousUpdate >= updateInterval_ + static_cast<unsigned>(warningRange)) {
        if (!eq->IsUpdateRateAuto() && !allSync) {
          frame.MeasureWarningFlag = true;
          // The updates right after a range change run long as a matter of
          // course (the warning box passes them too): no warning in the log.
          const bool expected = lateExpected_ > 0;
          if (expected) --lateExpected_;
          // The entry says how late: the time since the last update
          // against the interval and the warning range it was allowed.
          log(QStringLiteral("Run"), QStringLiteral("MeasureWarning"),
              QString::asprintf("%u ms since the last update (interval %u ms + %d ms)",
                                unsigned(now - previousUpdate), unsigned(updateInterval_), warningRange),
              expected ? LogInformation : LogWarning);
        }
      } else if (now - warningClear >= 1000) {
        // Only an update that came in time clears the flag. The 1000 ms count from the last
        // clearing, not from the last late update.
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

    reportStatusBits(*eq, status);

    // Reads.
    CMeasure* first = frame.Measure(0);
    // A request mask of 0 selects the plain reads, which cover instrument 0 only. A missing
    // controller takes the other branch, where getPrimeData returns 1 and the run ends in an
    // exception.
    if (first && first->GetPrimeRequest().requestMask == 0) {
      if (getMeasureData() != 0) throw CQxException(QStringLiteral("Measure Error"));
      if (harmonicsEnabled_ && getHarmonicsMeasureData() != 0)
        throw CQxException(QStringLiteral("Harmonics Measure Error"));
    } else {
      bool skipped = false;
      for (int k = 0; k < kEquipments && model(k); ++k) {
        int dataNumber = 0;
        if (getPrimeData(k, updates, sampleCount, &dataNumber) != 0)
          throw CQxException(QStringLiteral("Measure Error"));
        if (allSync) {
          CEquipment* m = model(k);
          // For a synchronised instrument getPrimeData takes the number from a non-empty block and
          // leaves UpdateCounter alone, so this is still the previous update's number. It must be
          // read before the store below.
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
    // Cleared only after the reads, since the skip check above must not compare the first block
    // with a counter from before this run.
    firstUpdate = false;

    // Counted after the reads: the first snapshot carries index 0, while its message carries 1.
    ++updates;
    report(fw::WM_MEASURE_NUMERIC, static_cast<fw::WPARAM>(measurethread::NowMs() - loopStart), updates);

    if (waveViewOpen_ && !stop_ && owner_.Kind() != 3) waveStep(loopStart);

    // Kind 3 ends after a single update and takes no wave step.
    if (owner_.Kind() == 3) break;
    if (!stop_) SleepMs(1);
  }
  return LoopEnd::Normal;
}

// The exceptions an update's status bits report, as the instrument's
// driver reads them.
void CMeasureThread::reportStatusBits(const CEquipment& eq, fw::DWORD status) {
  // Both bits can be set in one status: both are reported, and kind 2 is the one kept for a later
  // exception.
  const unsigned exceptions = eq.UpdateExceptions(status);
  if (exceptions & CEquipment::kUpdateFault) {
    exceptionKind_ = 1;
    report(fw::WM_EQUIPMENT_EXCEPTION, 1, 0);
  }
  if (exceptions & CEquipment::kUpdateWarning) {
    exceptionKind_ = 2;
    report(fw::WM_EQUIPMENT_EXCEPTION, 2, 0);
  }
}

void CMeasureThread::checkMeasureWarning(int count, fw::DWORD previousTime, fw::DWORD now, unsigned* warnings) {
  CConfigData* config = measurethread::Config();
  // Without IsAdmin nothing is counted, so the warning count in the snapshots stays 0.
  if (!config || config->Settings.IsAdmin == 0) return;
  MeasureFrame& frame = MeasureFrame::Get();
  const unsigned limit = updateInterval_ + static_cast<unsigned>(config->Settings.MeasureWarningRange);
  // Every update passes here: the debug texts are made only when written.
  if (AppLogPasses(LogDebug)) {
    log(QStringLiteral("checkMeasureWarning"),
        QString::asprintf("SampleCount[%d] UpdateRateRange[%u] ElapsTime[%u]", count, limit, now - previousTime),
        QString(), LogDebug);
    log(QStringLiteral("checkMeasureWarning"), QString::asprintf("MaskCount[%d]", frame.WarningMaskCount.load()),
        QString(), LogDebug);
  }
  // While the mask is above 0, each update passes this test, in time or not, and uses up one
  // count. With a mask of 3 the next three updates are counted without a message and the fourth is
  // judged by its time.
  if (frame.WarningMaskCount.load() == 0 && !(previousTime != 0 && now - previousTime >= limit)) return;
  log(QStringLiteral("checkMeasureWarning"), QStringLiteral("### Measure Warning ###"), QString(), LogDebug);
  ++*warnings;
  if (frame.WarningMaskCount.load() != 0) {
    --frame.WarningMaskCount;
    log(QStringLiteral("checkMeasureWarning"), QStringLiteral("--- WarningMessage Pass ---"), QString(), LogDebug);
    return;
  }
  log(QStringLiteral("checkMeasureWarning"), QStringLiteral("### WarningMessage ###"), QString(), LogDebug);
  // The exchange lets one warning through until WarningBoxPending is reset, so late updates do not
  // pile up messages. With the message setting off the flag is not touched.
  if (config->Settings.MeasureWarningMessage == 1 && !frame.WarningBoxPending.exchange(true))
    report(fw::WM_MEASURE_WARNING, 0, 0);
}
