/*
 * Reads the chosen waveform traces from an instrument in the time left of an update interval and
 * queues them in that instrument's controller. setupWaveRequest builds the trace list; waveStep
 * works out how many reads fit and calls getWaveDataReq, which walks the list through getWaveData
 * and getWaveDataElement. tracePosition_ and firstPass_ keep an unfinished pass, so one set may
 * take several steps. The reading methods log a CQxException and return a non-zero code, which
 * waveStep and finalTraceSet throw again. A window message tells whether a set arrived or was
 * missed.
 */
#include <algorithm>
#include <mutex>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "measurement/CMeasureThread.h"
#include "measurement/CMeasureThreadInternal.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureThreadRules.h"

// ---- Waveforms ----------------------------------------------------------------------

bool CMeasureThread::traceReadable(CEquipment& eq, int trace) const {
  // Two consecutive traces belong to one element, so traces 4 and 5 both give element 2.
  const int element = trace / 2;
  // Traces past the last element have no element to check and count as readable: with 7 elements,
  // trace 14 gives 7 and passes.
  if (element >= eq.GetElementNum(false)) return true;
  return eq.IsElementValid(eq.GetElementIndexByCount(element), false) == 1;
}

// Drops any half-read pass and rebuilds the list from the settings of the instrument being
// measured. Without a configuration the list stays empty and getWaveDataReq reads nothing.
void CMeasureThread::setupWaveRequest(unsigned intervalMs) {
  traceList_.clear();
  traceCount_ = 0;
  tracePosition_ = 0;
  waveHoldActive_ = false;
  firstPass_ = true;
  const int measure = measureEquipment();
  CConfigData* config = measurethread::Config();
  if (config) {
    const WaveViewSetting& wave = config->MeasureViews.Wave[measure];
    for (int t = 0; t < kTraces; ++t)
      if (wave.Ch[t] == 1) traceList_.push_back(t), ++traceCount_;
  }
  waveSetupTime_ = measurethread::NowMs();
  waveInterval_ = intervalMs;
  waveInstrument_ = measure;
  // A set is complete once each trace that will be read has arrived.
  if (CEquipment* eq = model(measure)) {
    // traceList_ keeps the unreadable traces too; getWaveData passes over them when it reaches
    // them.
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
  CConfigData* config = measurethread::Config();
  const bool displayOut = config && config->DebugSetting.DisplayOut == 1;
  const fw::DWORD now = measurethread::NowMs();
  const fw::DWORD since = now - updateArrival_;
  // The number of reads that fit before the next update. With an interval of 500, 180 elapsed and
  // 50 per read, 320 / 50 gives 6. An overdue update gives 0, as the unsigned subtraction would
  // wrap.
  waveCount_ =
      since > updateInterval_ ? 0 : static_cast<int>((updateInterval_ - since) / static_cast<unsigned>(waveReadTime_));
  log(QStringLiteral("Run"), QString::asprintf("=== Wave Count(%d)", waveCount_), QString(), LogDebug);
  if (waveCount_ == 0) {
    if (traceCount_ != 0) frame.WaveStatusFlags |= 0x1;
    if (displayOut)
      log(QStringLiteral("Run"), QString::asprintf("MeasureWave Warning : Measure Elaps=%u", since), QString(),
          LogWarning);
    // Reported only between sets and at most once per 1000 ms. A half-read set stays silent here
    // and goes on in the next step that has time.
    if (tracePosition_ == 0 && (lastMissedReport_ == 0 || now - lastMissedReport_ >= 1000)) {
      lastMissedReport_ = now;
      report(fw::WM_MEASURE_WAVE, 0, 1);
      log(QStringLiteral("Run"), QStringLiteral("eMessage_ThreadUpdateWave"), QStringLiteral("Wave Data Missed"),
          LogWarning);
    }
    return;
  }
  // While no new set is ready the position stays 0 and each such step restarts the period, so that
  // wait does not count towards the 1000 ms limit below.
  if (tracePosition_ == 0) {
    wavePeriodStart_ = now;
    frame.WaveStatusFlags = 0;
    waveHoldActive_ = true;
    waveDelivered_ = false;
  }
  // After a reported miss the rest of the pass gets a fresh period; otherwise the next step would
  // report the same delay again.
  if (displayOutPending_) {
    displayOutPending_ = false;
    wavePeriodStart_ = now;
  }
  // getWaveDataReq leaves this untouched when no trace is chosen, so it must start as false.
  bool done = false;
  if (getWaveDataReq(0, stop_.load(), &done) != 0) throw CQxException(QStringLiteral("Wave Error"));
  // With intervals of 1000 ms or more, a set has to finish within one step; shorter intervals may
  // spread it over several steps.
  if (measurethread::NowMs() - wavePeriodStart_ > 1000 || (updateInterval_ >= 1000 && !done)) {
    if (displayOut) {
      log(QStringLiteral("Run"), QStringLiteral("MeasureWave DisplayOut"), QString(), LogWarning);
      frame.WaveStatusFlags |= 0x2;
    }
    frame.WaveStatusFlags |= 0x1;
    report(fw::WM_MEASURE_WAVE, 0, 1);
    // Moves the number that the gate in getWaveData compares with; the next set that passes the
    // gate replaces it with the instrument's counter.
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
  // 4 lies outside the controller indexes 0 to 3, so getWaveDataReq sees a change of instrument
  // and restarts the pass with the existing trace list.
  waveInstrument_ = 4;
  waveHoldActive_ = false;
  bool done = false;
  const int result = getWaveDataReq(0, stop_.load(), &done);
  // An empty trace list makes getWaveDataReq return before it replaces the 4, which must not
  // remain as an index.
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
      std::lock_guard acquisition(measurethread::Lock(measurelock::kAcquisition));
      if (waveInstrument_ == 4) {
        firstPass_ = true;
        tracePosition_ = 0;
        waveInstrument_ = measure;
      } else {
        if (CEquipment* old = model(waveInstrument_)) {
          int held = 0;
          // The old instrument is released only if it reports a hold itself; waveHoldActive_ is
          // just this thread's note of it.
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
    // A forced pass reads the whole list in one call, with no regard to the gate or to waveCount_.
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
      // No new set yet: this is not an error, and done stays false.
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
      // Checked after the read, so a call reads at least one trace. With 10 traces and a
      // waveCount_ of 4, three steps read 4, 4 and 2.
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
    // A switch of instrument can leave the list empty after getWaveDataReq's own check; position 0
    // then counts as read.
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
      // Asked at position 0 only, so a pass that has begun is not stopped halfway by the gate.
      if (WaveSetGate(counter, lastWaveDataNumber_, waveCountRange_, waveCountRangeMax_, &missed) == 6) {
        log(QStringLiteral("getWaveData"), QStringLiteral("Cancel"), QString(), LogDebug);
        return 6;
      }
      if (missed) {
        MeasureFrame::Get().WaveStatusFlags |= 0x1;
        CConfigData* config = measurethread::Config();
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
      // Fixed at the first trace, so the whole set carries one number even if the counter moves on
      // meanwhile.
      if (position == 0) eq->StoredDataNumber = eq->UpdateCounter.load();
      dataNumber = eq->StoredDataNumber.load();
    }
    CConfigData* config = measurethread::Config();
    const int measure = measureEquipment();
    // The setting is read again, since a trace may have been switched off after the list was
    // built. It is then skipped and still counts as read.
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
    CMeasureData data;
    // The trace chosen and its block read by the wave settings, in one
    // CommLock hold (the window writes those settings).
    UnderCommLock([&] {
      eq->SetWaveTrace(traceCode);
      controller->SetWaveArrived(true);
      if (eq->QueryWaveVal(&data.values) != 0) throw CQxException(QStringLiteral("QueryWaveVal Error"));
    });
    // Taken after the CommLock hold has ended; getWaveDataReq clears the input queues under this
    // same lock.
    std::lock_guard acquisition(measurethread::Lock(measurelock::kAcquisition));
    data.time = LocalTimeNow();
    data.dataNo = dataNumber;
    data.trace = traceCode;
    // The queue goes by the trace number of the settings, while data.trace holds the code sent to
    // the instrument.
    controller->AddWaveData(traceNumber, std::move(data));
    log(QStringLiteral("getWaveDataElement"), QString::asprintf("Wave Data Push(%d:%d)", dataNumber, traceCode),
        QString(), LogDebug);
    return 0;
  } catch (const CQxException& e) {
    log(QStringLiteral("getWaveDataElement"), QStringLiteral("Exception"), e.message, LogError);
    return 1;
  }
}
