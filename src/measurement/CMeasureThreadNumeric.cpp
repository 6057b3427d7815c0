#include <algorithm>
#include <bit>
#include <mutex>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/ModelAbilities.h"
#include "instrument/SettingRecords.h"
#include "measurement/CMeasureThread.h"
#include "measurement/CMeasureThreadInternal.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureThreadRules.h"

namespace {

std::uint32_t WordOf(float v) { return std::bit_cast<std::uint32_t>(v); }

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
  CConfigData* config = measurethread::Config();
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

// The sizes of the element traces and data an update's snapshot reports:
// per element where the instrument keeps them per element (option 326),
// else one for all.
struct PrimeSizes {
  std::array<int, CMeasureData::kElements> traceSizes{};
  std::array<int, CMeasureData::kElements> dataSizes{};
  int waveSize = 0;
  int dataSize = 0;
};

// Reads the sizes; per element also the element's integration state into
// the frame.
void ReadPrimeSizes(CEquipment& eq, int elements, int step, int rateClass, PrimeSizes& s) {
  MeasureFrame& frame = MeasureFrame::Get();
  if (eq.IsIndependentIntegration()) {
    for (int e = 1; e <= elements; ++e) {
      s.traceSizes[static_cast<std::size_t>(e - 1)] = eq.GetTraceDataSize(e);
      s.dataSizes[static_cast<std::size_t>(e - 1)] =
          eq.GetDataSize(step, s.traceSizes[static_cast<std::size_t>(e - 1)], rateClass);
      if (e <= MeasureFrame::kElementStates)
        frame.ElementIntegrateStates[static_cast<std::size_t>(e - 1)] = eq.GetTraceValue(e);
    }
  } else {
    s.waveSize = eq.GetWaveDataSize();
    s.dataSize = eq.GetDataSize(step, s.waveSize, rateClass);
  }
}

// A block that carries the ranges (motor and AUX layout): true when they
// differ from the ranges the instrument reports (the main window is then
// told to read them again).
bool BlockRangesDiffer(CEquipment& eq, int index, int elements, std::vector<float>& values) {
  std::array<RangeGroup, 7> set{};
  std::array<RangeGroup, 7> block{};
  for (int e = 1; e <= elements; ++e) {
    RangeGroup& r = set[static_cast<std::size_t>(e - 1)];
    r.FieldMask = 23;
    r.ElementNumber = e;
    eq.GetRange(&r);
  }
  eq.GetPrimeStatus(index, &values, block.data());
  for (int e = 0; e < elements; ++e)
    if (!SameRange(set[static_cast<std::size_t>(e)], block[static_cast<std::size_t>(e)])) return true;
  return false;
}

void SetElementModes(CEquipment& eq, int elements, const PrimeSizes& s, CMeasureData& data) {
  if (eq.IsCapability20()) {
    data.hasElementModes = 1;
    for (int e = 0; e < elements; ++e) {
      const bool own = eq.IsIndependentIntegration();
      const int trace = own ? s.traceSizes[static_cast<std::size_t>(e)] : s.waveSize;
      data.elementIntegrateMode[static_cast<std::size_t>(e)] = trace;
      data.elementMeasureMode[static_cast<std::size_t>(e)] =
          own ? s.dataSizes[static_cast<std::size_t>(e)] : s.dataSize;
    }
  } else {
    data.hasElementModes = 0;
    data.integrateMode = eq.IsIndependentIntegration() && elements > 0 ? s.traceSizes[0] : s.waveSize;
    data.measureMode = eq.IsIndependentIntegration() && elements > 0 ? s.dataSizes[0] : s.dataSize;
  }
}

// Under an AUTO update rate the block carries the update's status words.
void ReadUpdateStatus(CEquipment& eq, int index, CMeasureData& data) {
  if (AbilitiesOf(eq.GetEquipmentKind()).update.autoRateStatusWords && eq.IsUpdateRateAuto()) {
    int s[5] = {};
    eq.GetHspeedStatus(index, &data.values, &s[0], &s[1], &s[2], &s[3], &s[4]);
    std::array<std::uint32_t, CMeasureData::kUpdateStatusWords> blockOrder{};
    for (int i = 0; i < 5; ++i) blockOrder[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(s[i]);
    data.SetUpdateStatusFromBlock(blockOrder);
  }
}

}  // namespace

// ---- Numeric reads ----------------------------------------------------------------

int CMeasureThread::getMeasureData() {
  try {
    CEquipment* eq = model(0);
    if (!eq) return 1;
    CMeasureData data;
    // The block is read by the numeric settings.
    UnderCommLock([&] {
      if (eq->QueryNumVal(&data.values) != 0) throw CQxException(QStringLiteral("QueryNumVal Error"));
    });
    std::lock_guard lock(measurethread::Lock(measurelock::kAcquisition));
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
    // The block is read by the list settings.
    UnderCommLock([&] {
      if (eq->QueryNumListVal(&data.values, 0, 1) != 0) throw CQxException(QStringLiteral("QueryNumListVal Error"));
    });
    std::lock_guard lock(measurethread::Lock(measurelock::kAcquisition));
    data.time = LocalTimeNow();
    owner_.AddPlainHarmonicData(std::move(data));
    return 0;
  } catch (const CQxException& e) {
    log(QStringLiteral("getHarmonicsMeasureData"), QStringLiteral("Exception"), e.message, LogError);
    return 1;
  }
}

// Reads instrument index's prime block and appends it to its controller as
// one snapshot: the block, the update's numbers and statistics, the sizes
// and modes of its elements, and the view parameters it was read for.
int CMeasureThread::getPrimeData(int index, int updates, unsigned sampleCount, int* dataNumber) {
  MeasureFrame& frame = MeasureFrame::Get();
  CEquipment* eq = model(index);
  CMeasure* controller = frame.Measure(index);
  if (!eq || !controller) return 1;
  const int step = frame.MeasureStep.load();
  const int rateClass = frame.UpdateRateClass.load();
  const int elements = std::clamp(eq->GetElementNum(false), 0, CMeasureData::kElements);
  PrimeSizes sizes;
  CMeasureData data;
  int requestMask = 0;
  bool rangesMoved = false;
  CMeasure::ModelSettings settings;
  {
    // The block's sizes, its read, the ranges parsed from it and the
    // settings it is taken apart by, in one CommLock hold: the auto-range
    // thread and the window write the same settings (docs/threads-and-ipc.md).
    UnderCommLock([&] {
      if (!eq->HasMotorAuxLayout()) ReadPrimeSizes(*eq, elements, step, rateClass, sizes);
      requestMask = queryPrimeBlock(*eq, *controller, index, data);
      if (eq->HasMotorAuxLayout()) {
        rangesMoved = BlockRangesDiffer(*eq, index, elements, data.values);
        ReadPrimeSizes(*eq, elements, step, rateClass, sizes);
      }
      SetElementModes(*eq, elements, sizes, data);
      ReadUpdateStatus(*eq, index, data);
      // What the conversion of this block needs of the settings, and the
      // measure bar's range when it shows this instrument: handed over with
      // the block.
      const int barElement = frame.MeasureBarEquipment.load() - 1 == index ? frame.MeasureBarElement.load() : 0;
      settings = CMeasure::ReadModelSettings(*eq, barElement);
    });
  }
  if (rangesMoved)
    if (const fw::HWND main = AppState::Get().MainWindow.load()) fw::PostMessage(main, fw::WM_RANGE_UPDATED, 0, 3);

  std::lock_guard acquisition(measurethread::Lock(measurelock::kAcquisition));
  data.time = LocalTimeNow();
  controller->SetRequestMask(requestMask);
  *dataNumber = takeDataNumber(*eq, index, data);
  const DataLayout layout = controller->GetDataLayout();
  markNoData(layout.NumericItemPos, index, data);
  stampUpdate(data, updates, sampleCount, step, rateClass);
  data.primeNo = *dataNumber;
  LatchViewParameters(*controller, index);
  noteRangeChanges(layout.VoltageRangePos[0], layout.CurrentRangePos[0], index, data);
  controller->SetModelSettings(std::move(settings));
  controller->AddNumericData(std::move(data));
  return 0;
}

// This instrument's own request: its mask and its word count. Gives the mask.
int CMeasureThread::queryPrimeBlock(CEquipment& eq, CMeasure& controller, int index, CMeasureData& data) {
  const PrimeRequest request = controller.GetPrimeRequest();
  controller.SetNumericArrived(true);
  const int result = eq.QueryNumPrime(&data.values, request.itemCount, request.requestMask, index);
  // The driver may leave one spare word behind the block; a block of any
  // other size does not fit the layout.
  const std::size_t want = static_cast<std::size_t>(std::max(request.itemCount, 0));
  if (result != 0 || data.values.size() < want || data.values.size() > want + 1) {
    log(QStringLiteral("getPrimeData"), QStringLiteral("QueryNumPrime"),
        QString::asprintf("Block Size(%zu) Expected(%zu)", data.values.size(), want), LogError);
    throw CQxException(QStringLiteral("QueryNumPrime Error"));
  }
  data.values.resize(want);
  return request.requestMask;
}

// The update's data number: the block's own where the instruments measure
// in sync, else the model's count moved on.
int CMeasureThread::takeDataNumber(CEquipment& eq, int index, const CMeasureData& data) {
  int dataNumber = 0;
  if (eq.IsMeasureSyncEnable() && !data.values.empty()) {
    dataNumber = std::bit_cast<std::int32_t>(data.values[0]);
  } else {
    dataNumber = NextDataNumber(eq.UpdateCounter.load());
    eq.UpdateCounter = dataNumber;
  }
  eq.UpdateCounter2 = NextDataNumber(eq.UpdateCounter2.load());
  if (AppLogPasses(LogDebug))
    log(QStringLiteral("getPrimeData"), QString::asprintf("#(%d:%d)getPrimeData", index, dataNumber), QString(),
        LogDebug);
  return dataNumber;
}

// Items whose 0 (or all ones) means the instrument has no value for them.
void CMeasureThread::markNoData(std::int32_t numericItemPos, int index, CMeasureData& data) const {
  auto mark = [&](const std::vector<int>& items, bool ones) {
    for (int item : items) {
      const long long at = static_cast<long long>(numericItemPos) + item;
      if (at < 0 || at >= static_cast<long long>(data.values.size())) continue;
      float& v = data.values[static_cast<std::size_t>(at)];
      const std::uint32_t w = WordOf(v);
      if (w == 0 || (ones && w == 0xFFFFFFFFu)) v = std::bit_cast<float>(CMeasure::kNoDataWord);
    }
  };
  mark(zeroNoData_[static_cast<std::size_t>(index)], false);
  mark(zeroOrOnesNoData_[static_cast<std::size_t>(index)], true);
}

// The update's count, warning mask and statistics, and the display state.
void CMeasureThread::stampUpdate(CMeasureData& data, int updates, unsigned sampleCount, int step, int rateClass) const {
  data.updateIndex = updates;
  data.maskCount = static_cast<std::uint32_t>(MeasureFrame::Get().WarningMaskCount.load());
  data.warningCount = sampleCount;
  data.warningCountMax = sampleCountMax_;
  data.warningCountMin = sampleCountMin_;
  data.waitTime = waitTime_;
  data.waitTimeMax = waitTimeMax_;
  data.waitTimeMin = waitTimeMin_;
  data.displayMode = step;
  data.updateRate = rateClass;
}

// A range change of the first element holds back the warnings for a
// while: the update after a range change may run long.
void CMeasureThread::noteRangeChanges(std::int32_t voltageRangePos, std::int32_t currentRangePos, int index,
                                      const CMeasureData& data) {
  MeasureFrame& frame = MeasureFrame::Get();
  auto rangeCheck = [&](std::int32_t position, float& last, const char* what) {
    const long long at = static_cast<long long>(position) + 2;
    if (at < 0 || at >= static_cast<long long>(data.values.size())) return;
    const float v = data.values[static_cast<std::size_t>(at)];
    if (last != 0.0f && last != v) {
      CConfigData* config = measurethread::Config();
      frame.WarningMaskCount = config ? config->Settings.MeasureWarningMessageMask : 0;
      lateExpected_ = frame.WarningMaskCount.load();
      log(QStringLiteral("getPrimeData"),
          QString::asprintf("### Measure %s Range[%lf -> %lf]", what, double(last), double(v)), QString(), LogDebug);
    }
    last = v;
  };
  rangeCheck(voltageRangePos, lastVoltageRange_[static_cast<std::size_t>(index)], "Voltage");
  rangeCheck(currentRangePos, lastCurrentRange_[static_cast<std::size_t>(index)], "Current");
}
