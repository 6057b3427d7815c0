/*
 * Drains the report queue in batches and turns each batch into interval changes, data conversion
 * and view wake-ups. Run sleeps on the stop and report events and hands what it took to
 * ProcessBatch, which first adapts the display intervals to the batch size and then handles the
 * reports in order. Numeric reports go through rangeChanged, convertMeasureDataAll and
 * updateMeasureDataToView in that order, so a view is woken only after the conversion it is to
 * show. Intervals and due times live in MeasureFrame, while the last report parameters are kept
 * here for the final redraw when a run ends.
 */
#include "measurement/CMeasureDataThread.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Event.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/WorkerThread.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureViewSlots.h"
#include "measurement/RegisteredEquipment.h"

namespace {

// Serves both as the join timeout of one try and as the step by which the wait is counted: with
// the default bound of 10000 ms, a view thread is signalled at most 1000 times.
constexpr fw::DWORD kSignalEveryMs = 10;
constexpr fw::DWORD kDefaultCloseWaitMs = 10000;
constexpr int kSingleUpdate = 3;

// Atomic because the setter and the data thread may run on different threads. closeMeasureView
// loads it once per view thread, so a change applies from the next thread it stops.
std::atomic<fw::DWORD>& CloseWait() {
  static std::atomic<fw::DWORD> wait{kDefaultCloseWaitMs};
  return wait;
}

void LogDataThread(const QString& method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CMeasureDataThread"), method, description, details, level);
}

// The icon of a measure view's frame: on time and late.
struct SlotIcons {
  int onTime;
  int late;
};
// Indexed by view slot 0 to 5. Slot 0 has no icons because the numeric view reports its state
// through NumericDisplayState instead.
constexpr SlotIcons kIcons[6] = {{0, 0}, {201, 559}, {202, 560}, {203, 561}, {204, 558}, {457, 562}};

// Slots 1, 2, 4 and 5 use Other[0] to Other[3]; slot 3 sits between them but has the Trend
// interval of its own.
unsigned IntervalOf(const DisplayIntervals& d, int slot) {
  switch (slot) {
    case 0: return d.Numeric;
    case 1: return d.Other[0];
    case 2: return d.Other[1];
    case 3: return d.Trend;
    case 4: return d.Other[2];
    case 5: return d.Other[3];
    default: return 0;
  }
}

// FieldMask takes part in the comparison, so zeroing the mask of the stored record makes the next
// record with a non-zero mask count as changed, even when the ranges are equal.
bool SameRangeRecord(const RangeGroup& a, const RangeGroup& b) {
  return a.FieldMask == b.FieldMask && a.CurrentAuto == b.CurrentAuto && a.CurrentSensor == b.CurrentSensor &&
         a.CurrentRange == b.CurrentRange && a.VoltageAuto == b.VoltageAuto && a.VoltageRange == b.VoltageRange &&
         a.CurrentRangeText == b.CurrentRangeText && a.VoltageRangeText == b.VoltageRangeText &&
         a.CurrentUnitCode == b.CurrentUnitCode && a.VoltageUnitCode == b.VoltageUnitCode &&
         a.ElementNumber == b.ElementNumber;
}

}  // namespace

void CMeasureDataThread::SetCloseWait(fw::DWORD ms) { CloseWait() = ms; }

CMeasureDataThread::CMeasureDataThread() {
  std::atomic<unsigned>& flags = MeasureFrame::Get().ThreadRunFlags();
  // fetch_or returns the bits from before, so setting and testing are one atomic step. A second
  // object is only logged, not refused.
  if (flags.fetch_or(kRunFlag) & kRunFlag)
    LogDataThread(QStringLiteral("Thread"), QStringLiteral("Thread Multiple Start"), QString(), LogError);
}

CMeasureDataThread::~CMeasureDataThread() {
  // The worker goes first, so the run bit is not cleared while the worker object still exists.
  worker_.reset();
  MeasureFrame::Get().ThreadRunFlags().fetch_and(~kRunFlag);
}

bool CMeasureDataThread::Start() {
  // worker_ stays set after the thread has ended and also after a failed start, so one object can
  // be started only once.
  if (worker_) return false;
  worker_ = std::make_unique<fw::WorkerThread>(QStringLiteral("CMeasureDataThread"));
  return worker_->Start([this](fw::WorkerControl& control) { Run(control); });
}

void CMeasureDataThread::RequestStop() {
  if (worker_) worker_->RequestStop();
}

bool CMeasureDataThread::WaitForEnd(fw::DWORD ms) { return !worker_ || worker_->Join(ms); }

void CMeasureDataThread::LetEndOnItsOwn() {
  if (worker_) worker_->LetEndOnItsOwn();
}

void CMeasureDataThread::Run(fw::WorkerControl& control) {
  LogDataThread(QStringLiteral("Run"), QStringLiteral("Thread Start"), QString(), LogDebug);
  previousRange_ = RangeGroup{};
  currentRange_ = RangeGroup{};
  firstCpuAdjust_ = true;
  numericW_ = waveW_ = 0;
  numericL_ = waveL_ = 0;
  // The stop event comes first: a thread that is asked to stop never takes
  // a report's wake-up from the thread that follows it.
  const std::vector<fw::Event*> wakes{&control.StopEvent(), &MeasureMessageArrived()};
  // The queue is looked at before the first wait, so reports pushed before this thread started are
  // handled without a further signal.
  while (!control.StopRequested()) {
    std::deque<CMeasureMessage> batch;
    if (!IsMeasureMessageQueueEmpty()) batch = TakeMeasureMessages();
    if (!batch.empty()) ProcessBatch(std::move(batch));
    // A report pushed while the batch ran has signalled the event: the
    // wait then returns at once and the next batch holds it. Nothing else
    // is due between reports, so an idle thread sleeps until a report or
    // its stop comes.
    fw::WaitForAny(wakes, fw::INFINITE);
  }
  // A report whose wake-up this thread took as it was asked to stop is left
  // for the thread that follows: it finds the event set.
  if (!IsMeasureMessageQueueEmpty()) MeasureMessageArrived().Set();
  LogDataThread(QStringLiteral("Run"), QStringLiteral("Thread End"), QString(), LogDebug);
}

// Fewer than MeasureStoreRangeBottom reports shorten the longest interval, more than
// MeasureStoreRangeTop lengthen the shortest, and a count between the two changes nothing. One
// call moves one group by one stride, and Other[0] stands for the whole Other group in the
// comparisons. Example: Trend 300, Numeric 200, Other 200 and a stride of 50 give Trend 250 for a
// small batch.
void CMeasureDataThread::AdaptDisplayIntervals(DisplayIntervals& d, int n, const DisplayRateSettings& s,
                                               unsigned updateIntervalMs, bool cpuCheckEnabled, bool cpuLoadOk,
                                               bool& firstCpuAdjust) {
  const long long minimum = s.MeasureMinDispRate;
  const long long maximum = s.MeasureMaxDispRate;
  // The subtraction is done in signed arithmetic: 30 less a stride of 50 gives -20, which is
  // raised to the minimum, where unsigned arithmetic would wrap to a huge interval.
  auto shorter = [&](unsigned& v) {
    v = static_cast<unsigned>(std::max(minimum, static_cast<long long>(v) - s.MeasureDispRateStrideUp));
  };
  auto longer = [&](unsigned& v) {
    v = static_cast<unsigned>(std::min(maximum, static_cast<long long>(v) + s.MeasureDispRateStrideDown));
  };
  auto all = [&](long long v) {
    const unsigned u = static_cast<unsigned>(std::max(0LL, v));
    d.Numeric = d.Trend = u;
    for (unsigned& o : d.Other) o = u;
  };
  if (n < s.MeasureStoreRangeBottom) {
    // On a tie Trend is shortened before Numeric, and Numeric before the Other group.
    if (d.Trend >= d.Numeric && d.Trend >= d.Other[0]) {
      shorter(d.Trend);
    } else if (d.Numeric > d.Trend && d.Numeric >= d.Other[0]) {
      shorter(d.Numeric);
    } else {
      for (unsigned& o : d.Other) shorter(o);
    }
    // At short update intervals the processor load overrides the step just made. A refused load
    // pins all intervals and clears firstCpuAdjust; the first small batch with an accepted load
    // then drops them to the minimum and sets the flag again, so later batches go back to single
    // strides. With the check switched off, each small batch pins them.
    if (static_cast<long long>(updateIntervalMs) < s.CpuDispAdjustRate) {
      const long long pinned = std::min(maximum, static_cast<long long>(s.CpuMaxDispRate));
      if (!cpuCheckEnabled) {
        all(pinned);
      } else if (!cpuLoadOk) {
        all(pinned);
        firstCpuAdjust = false;
      } else if (!firstCpuAdjust) {
        all(minimum);
        firstCpuAdjust = true;
      }
    }
  } else if (n > s.MeasureStoreRangeTop) {
    // The tie order is reversed here: the Other group is lengthened first, and Numeric goes before
    // Trend when those two are equal and shorter than Other.
    if (d.Other[0] <= d.Numeric && d.Other[0] <= d.Trend) {
      for (unsigned& o : d.Other) longer(o);
    } else if (d.Other[0] <= d.Numeric) {
      longer(d.Trend);
    } else if (d.Numeric > d.Trend) {
      longer(d.Trend);
    } else {
      longer(d.Numeric);
    }
  }
}

void CMeasureDataThread::ProcessBatch(std::deque<CMeasureMessage> batch) {
  const int n = static_cast<int>(batch.size());
  if (n < 1) return;
  CConfigData* config = AppServices::Get().Config();
  const DisplayRateSettings rates = config ? config->DisplayRateSetting : DisplayRateSettings{};
  MeasureFrame& frame = MeasureFrame::Get();
  {
    DisplayIntervals d = frame.Intervals();
    CAppInterface* app = CAppInterface::Get();
    // Without an application object the check counts as enabled and the load as accepted, so the
    // intervals are not pinned to the processor limit.
    AdaptDisplayIntervals(d, n, rates, AppState::Get().MeasureUpdateInterval.load(),
                          app ? app->CpuCheckEnabled.load() : true, app ? app->CpuLoadAccepted.load() : true,
                          firstCpuAdjust_);
    frame.SetIntervals(d);
    // Every batch passes here: the debug texts are made only when written.
    if (AppLogPasses(LogDebug)) {
      LogDataThread(QStringLiteral("Run"), QStringLiteral("Message Size = "), QString::asprintf("%d", n), LogDebug);
      LogDataThread(QStringLiteral("Run"), QStringLiteral("Display Rate ---> "),
                    QString::asprintf("Trend = %u, Numeric = %u, Other = %u", d.Trend, d.Numeric, d.Other[0]),
                    LogDebug);
    }
  }
  for (const CMeasureMessage& m : batch) {
    switch (static_cast<fw::UINT>(m.code)) {
      case fw::WM_MEASURE_END: {
        // Except after a single update, zeroed due times make each open view due at once, so the
        // last data is drawn even if its interval had not passed. The remembered parameters are
        // then cleared so that they don't reach the next run.
        if (AppState::Get().MeasureState.load() != kSingleUpdate) {
          for (auto& due : frame.NextDue) due = 0;
          updateMeasureDataToView(numericW_, numericL_);
          updateMeasureWaveToView(waveW_, waveL_);
          numericW_ = waveW_ = 0;
          numericL_ = waveL_ = 0;
        }
        ClearMeasureMessages();
        if (const fw::HWND main = AppState::Get().MainWindow.load())
          fw::PostMessage(main, fw::WM_MEASURE_END, m.wParam, m.lParam);
        // With the mask at 0 the first range record of the next run differs from the stored one,
        // which makes its conversion run as after a range change.
        previousRange_.FieldMask = 0;
        currentRange_.FieldMask = 0;
        // The rest of the batch belongs to the run that ended.
        return;
      }
      case fw::WM_MEASURE_WAVE:
        // A non-zero lParam is only passed on to the wave view. Zero means samples to convert
        // first, and its parameters are remembered for the redraw at the end of the run.
        if (m.lParam != 0) {
          updateMeasureWaveToView(m.wParam, m.lParam);
        } else {
          convertMeasureDataAll(m.code, false);
          updateMeasureWaveToView(m.wParam, 0);
          waveW_ = m.wParam;
          waveL_ = 0;
        }
        break;
      // These reports count in the batch size but convert nothing and wake no view.
      case fw::WM_MEASURE_ERROR:
      case fw::WM_MEASURE_FAIL:
      case fw::WM_EQUIPMENT_EXCEPTION:
      case fw::WM_MEASURE_WARNING: break;
      case fw::WM_CLOSE_MEASURE_VIEW: closeMeasureView(static_cast<int>(m.wParam)); break;
      // Any other code is taken as a numeric report. The range is compared before the conversion
      // because the conversion is told the result.
      default: {
        const bool changed = rangeChanged();
        convertMeasureDataAll(m.code, changed);
        updateMeasureDataToView(m.wParam, m.lParam);
        numericW_ = m.wParam;
        numericL_ = m.lParam;
        break;
      }
    }
  }
}

bool CMeasureDataThread::rangeChanged() {
  MeasureFrame& frame = MeasureFrame::Get();
  // The bar counts equipment from 1, the controllers from 0. Without a controller the answer is
  // true on each call and the stored records stay as they were. Otherwise the new record replaces
  // the old one, so asking twice for one report would hide the change.
  const int equipment = frame.MeasureBarEquipment.load();
  // The range as the measurement thread read it with the last block (the
  // data thread reads no model's settings itself).
  const CMeasure* m = frame.Measure(equipment - 1);
  if (!m) return true;
  currentRange_ = RangeGroup{};
  m->BarRange(frame.MeasureBarElement.load(), currentRange_);
  const bool changed = !SameRangeRecord(currentRange_, previousRange_);
  previousRange_ = currentRange_;
  return changed;
}

void CMeasureDataThread::convertMeasureDataAll(int code, bool rangeChanged) {
  const int count = RegisteredMeasureCount();
  for (int k = 0; k < count; ++k)
    if (CMeasure* m = MeasureFrame::Get().Measure(k)) m->ConvertMeasureData(code, rangeChanged);
}

void CMeasureDataThread::updateMeasureDataToView(fw::WPARAM wParam, fw::LPARAM lParam) {
  CConfigData* config = AppServices::Get().Config();
  const DisplayRateSettings rates = config ? config->DisplayRateSetting : DisplayRateSettings{};
  const bool displayOut = config && config->DebugSetting.DisplayOut == 1;
  MeasureFrame& frame = MeasureFrame::Get();
  const DisplayIntervals d = frame.Intervals();
  const bool harmonicsAll = AllEquipmentsSupportHarmonics();
  const bool noVector = NoEquipmentSupportsVector();
  // Whether a view is due is judged by the newest time of controller 0, not by the clock, and this
  // holds for all slots. Controller 0 must therefore exist when this runs.
  const std::uint64_t t = frame.Measure(0)->NewestTimeMs();
  MeasureViewSlots& views = MeasureViewSlots::Get();
  const MeasureFrame::Services services = frame.GetServices();
  auto icon = [&](int slot, int id) {
    if (!displayOut || !services.SetViewIcon) return;
    auto set = services.SetViewIcon;
    // Captured by value, so the call needs nothing from this stack frame when it runs.
    RunOnUiThread([set, slot, id] { set(slot, id); });
  };
  for (int slot = 0; slot <= 5; ++slot) {
    if ((slot == 1 || slot == 4 || slot == 5) && !harmonicsAll) continue;
    if (slot == 5 && noVector) continue;
    if (!views.Exists(slot)) continue;
    const unsigned interval = IntervalOf(d, slot);
    std::atomic<std::uint64_t>& nextDue = frame.NextDue[static_cast<std::size_t>(slot)];
    // Example: at t = 1000 with a margin of 20, a due time of 1015 has passed, and an interval of
    // 200 sets the next one to 1200. The casts let a negative margin subtract by wrap-around.
    const bool due =
        t + static_cast<std::uint64_t>(static_cast<std::int64_t>(rates.MeasureNextMargin)) >= nextDue.load();
    if (due) nextDue = t + interval;
    // An interval at the minimum cannot be shortened further, so a view that is not due is marked
    // late only when its interval is longer than that.
    const bool late = static_cast<long long>(rates.MeasureMinDispRate) < static_cast<long long>(interval);
    const SlotIcons& ids = kIcons[slot];
    switch (slot) {
      case 0:
        // Sent for each report, due or not; only the wake-up below follows the interval.
        views.Post(0, fw::WM_MEASURE_ELAPSED, wParam, lParam);
        if (due) {
          frame.NumericDisplayState = 0;
          views.Wake(0);
        } else if (displayOut) {
          frame.NumericDisplayState = late ? 2 : 0;
        }
        break;
      case 3:
        if (due) {
          icon(slot, ids.onTime);
          views.Post(3, fw::WM_VIEW_UPDATE, wParam, lParam);
        } else {
          icon(slot, late ? ids.late : ids.onTime);
          // The trend view hears of each report: when it is not due, it gets this message in place
          // of WM_VIEW_UPDATE.
          views.Post(3, fw::WM_TREND_UPDATE, wParam, lParam);
        }
        break;
      default:
        if (due) {
          icon(slot, ids.onTime);
          views.Wake(slot);
        } else {
          icon(slot, late ? ids.late : ids.onTime);
        }
        break;
    }
  }
}

void CMeasureDataThread::updateMeasureWaveToView(fw::WPARAM wParam, fw::LPARAM lParam) {
  if (NoEquipmentSupportsWave()) return;
  MeasureViewSlots& views = MeasureViewSlots::Get();
  // The wave view has no display interval, so each report that gets this far is passed on at once.
  if (!views.Exists(6)) return;
  if (lParam == 0) {
    LogDataThread(QStringLiteral("updateMeasureWaveToView"), QStringLiteral("Draw"), QString(), LogDebug);
    views.Wake(6);
  } else {
    LogDataThread(QStringLiteral("updateMeasureWaveToView"), QStringLiteral("Icon"), QString(), LogDebug);
    views.Post(6, fw::WM_VIEW_UPDATE, wParam, lParam);
  }
}

void CMeasureDataThread::closeMeasureView(int slot) {
  std::optional<MeasureViewSlot> entry = MeasureViewSlots::Get().Take(slot);
  if (!entry) return;
  for (MeasureViewThread& t : entry->threads) {
    if (!t.thread || !t.event) continue;
    LogDataThread(QStringLiteral("closeMeasureView"), t.name, QStringLiteral("Start"), LogDebug);
    // The flag is cleared before the first signal, so a thread woken by it finds that it must end.
    // The signal is repeated because the thread may use one up on work and go back to waiting.
    if (t.runFlag) *t.runFlag = false;
    const fw::DWORD bound = CloseWait().load();
    fw::DWORD waited = 0;
    bool ended = false;
    while (true) {
      t.event->Set();
      if ((ended = t.thread->Join(kSignalEveryMs))) break;
      waited += kSignalEveryMs;
      if (waited >= bound) break;
    }
    if (!ended) {
      // The thread ignores its run flag: it keeps its objects until it ends.
      LogDataThread(QStringLiteral("closeMeasureView"), t.name, QStringLiteral("Time Out"), LogError);
      MeasureViewSlots::Get().KeepRunning(t);
    }
    LogDataThread(QStringLiteral("closeMeasureView"), t.name, QStringLiteral("End"), LogDebug);
  }
  // The entry and what it owns are released before the view is asked to close on the
  // user-interface thread.
  entry.reset();
  if (auto close = MeasureFrame::Get().GetServices().CloseModeViews)
    RunOnUiThread([close, slot] { close(AppModeMeasure, slot); });
  // The slot comes from a message parameter, so it is checked before it is used as an index.
  if (slot >= 0 && slot < MeasureFrame::kViewSlots)
    MeasureFrame::Get().ClosePending[static_cast<std::size_t>(slot)] = false;
}
