/*
 * Copies settings from one instrument to another by running a list of steps, each with a setting
 * key, an optional progress text and one or more transfer calls. RunCopySteps finds the target,
 * keeps the steps that match the requested key and runs their calls in list order, adding up
 * results and skipped values. The functions in namespace common build the steps that models can
 * put in their lists. Step order and call order are the order in which the target receives its
 * settings.
 */
#include "models/common/CopySteps.h"

#include <QString>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"
#include "models/common/GroupOps.h"

namespace copysteps {

namespace {

// As the requested key, this value selects every step that has no `runs` function; a step that has
// one must test for it itself.
constexpr int kEveryGroup = -1;

// Answers null when there is no configuration, when the index has no entry, or when the entry
// holds no instrument. The caller tests for all three at once.
CEquipment* TargetModel(int index) {
  CConfigData* cfg = AppServices::Get().Config();
  EquipmentEntry entry;
  return cfg && cfg->GetEquipmentEntry(index, entry) ? entry.Equipment : nullptr;
}

// A step's own `runs` function replaces the key comparison entirely, so it sees the raw key,
// including kEveryGroup.
bool Runs(const CopyStep& step, const CEquipment& source, int key) {
  if (step.runs) return step.runs(source, key);
  return key == kEveryGroup || key == static_cast<int>(step.key);
}

}  // namespace

// When asked, this holds for a source without harmonics and for one with dual harmonics, but not
// for one with single harmonics. With kEveryGroup it is the exact opposite of CopiesHarmGroup, so
// just one of the two records is copied.
bool CopiesHarmonics(const CEquipment& source, int key) {
  const bool asked = key == static_cast<int>(SettingKey::Harmonics) || key == kEveryGroup;
  return asked && (!source.IsHarmonicsEnable() || source.IsDualHarmonicsEnable());
}

bool CopiesHarmGroup(const CEquipment& source, int key) {
  if (source.IsDualHarmonicsEnable()) return false;
  // With every group, a source without harmonics has had its harmonics
  // record copied instead.
  if (key == kEveryGroup) return source.IsHarmonicsEnable();
  // Asked for by its own key, the group is copied even from a source without harmonics; only dual
  // harmonics rules it out.
  return key == static_cast<int>(SettingKey::HarmGroup);
}

// Answers -1 when the target is not found, 1 when an exception ends the copy, and otherwise the
// code gathered in `result`. Nothing already sent to the target is undone on failure.
int RunCopySteps(std::span<const CopyStep> steps, CEquipment& source, int targetRegistryIndex, int settingKey,
                 const char* logClass) {
  const QString cls = QString::fromLatin1(logClass);
  auto log = [&](const QString& description, const QString& details, LogLevel level) {
    WriteAppLog(QString(), cls, QStringLiteral("CopyData"), description, details, level);
  };
  log(QStringLiteral("Start"), QString(), LogDebug);
  CEquipment* target = TargetModel(targetRegistryIndex);
  if (!target) {
    log(QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return -1;
  }
  CopyResult result;
  // A value the target cannot take is skipped where it is met and the copy
  // goes on; a copy that skipped any value is no complete copy.
  const groups::SkipScope skips;
  try {
    std::vector<int> each;
    // Elements count from 1, so a source with three gives {1, 2, 3}. The number comes from the
    // source, not the target, and is read once for all steps.
    for (int e = 1, n = source.GetElementNum(false); e <= n; ++e) each.push_back(e);
    // Calls that are not made per element still get a list, holding the single number 0.
    static constexpr int kNoElement[] = {0};
    for (const CopyStep& step : steps) {
      // The test comes before the progress text, so a step left out does not move the bar.
      if (!Runs(step, source, settingKey)) continue;
      if (step.progress) {
        // The pointer is loaded once and kept, so the test and the use see the same bar; without a
        // bar the copy runs on silently.
        if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load())
          bar->StepWithText(QString::fromLatin1(step.progress));
      }
      // Calls of one step run in their listed order, which steps with two parts rely on to put the
      // common part before the elements.
      for (const CopyCall& call : step.calls) {
        const std::span<const int> elements =
            call.elements == CopyElements::Each ? std::span<const int>(each) : std::span<const int>(kNoElement);
        // The whole element list goes into one call; the loop over elements is not made here.
        call.transfer(source, *target, elements, result);
      }
    }
  } catch (const CQxException& e) {
    // An exception abandons the remaining steps, and also the final bar position and the read-back
    // of skipped values below.
    log(QStringLiteral("Exception"), e.message, LogError);
    return 1;
  } catch (...) {
    log(QStringLiteral("Exception"), QString(), LogError);
    return 1;
  }
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
  // Skipped values raise no exception, so they are counted here at the end. Even when each
  // transfer succeeded, one skip adds 1 to the result.
  if (skips.Count() > 0) {
    log(QStringLiteral("Values Skipped"), QString::number(skips.Count()), LogWarning);
    groups::ReadBackSkipped(skips, *target, logClass, "CopyData");
    result.Add(1);
  }
  log(QStringLiteral("End"), QString(), LogDebug);
  return result.Code();
}

namespace common {

namespace {
using E = CEquipment;
constexpr int kUtilityCrestFactor = 0x2;
// The two integration masks share no bit (0x80e and 0x7e0), so no field is selected by both calls
// of IntegrationPerElement. The scaling masks 0x2 and 0x1c are split in the same way.
constexpr int kIntegrationOnce = 0x80e;
constexpr int kIntegrationEach = 0x7e0;
constexpr int kScalingSwitch = 0x2;
constexpr int kScalingRatios = 0x1c;

// This record has two masks, and both must be set to all ones to select everything.
void AllEvents(EventParam& r) {
  r.Mask = -1;
  r.ExpressionMask = -1;
}
}  // namespace

// Only the field behind this one mask bit is copied; the rest of the utility record is not
// selected.
CopyStep UtilityCrestFactor() {
  return {SettingKey::Utility, "Copying Utility",
          {Pair(&E::GetUtilityParam, &E::SetUtilityParam, Masked<UtilityParam>(kUtilityCrestFactor))}};
}
CopyStep Wiring() {
  return {SettingKey::Wiring, "Copying Wiring", {Pair(&E::GetWiringParam, &E::SetWiringParam, AllFields<WiringParam>)}};
}
// Element settings such as this one use CopyElements::Each and receive the source's element list;
// steps without it receive the single 0.
CopyStep Range() {
  return {SettingKey::Range, "Copying Range",
          {Pair(&E::GetRangeParam, &E::SetRangeParam, AllFields<RangeParam>, CopyElements::Each)}};
}
CopyStep SyncSrc() {
  return {SettingKey::SyncSrc, "Copying SyncSource",
          {Pair(&E::GetSyncSrcParam, &E::SetSyncSrcParam, AllFields<SyncSrcParam>, CopyElements::Each)}};
}
CopyStep Delta() {
  return {SettingKey::Delta, "Copying Delta", {Pair(&E::GetDeltaParam, &E::SetDeltaParam, AllFields<DeltaParam>)}};
}
CopyStep Efficiency() {
  return {SettingKey::Efficiency, "Copying Efficiency",
          {Pair(&E::GetEfficiencyParam, &E::SetEfficiencyParam, AllFields<EfficiencyParam>)}};
}
CopyStep Integration() {
  return {SettingKey::Integration, "Copying Integration",
          {Pair(&E::GetIntegrationParam, &E::SetIntegrationParam, AllFields<IntegrationParam>)}};
}
// An alternative to Integration() under the same key: the common fields go first, once, and the
// others follow for the elements. A list holding both steps would copy integration twice.
CopyStep IntegrationPerElement() {
  return {SettingKey::Integration, "Copying Integration",
          {Pair(&E::GetIntegrationParam, &E::SetIntegrationParam, Masked<IntegrationParam>(kIntegrationOnce)),
           Pair(&E::GetIntegrationParam, &E::SetIntegrationParam, Masked<IntegrationParam>(kIntegrationEach),
                CopyElements::Each)}};
}
// The switch goes out once before the ratios, which are then transferred for each element.
CopyStep ScalingSwitchThenRatios() {
  return {SettingKey::Scaling, "Copying Scaling",
          {Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingSwitch)),
           Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(kScalingRatios), CopyElements::Each)}};
}
CopyStep Filter() {
  return {SettingKey::Filter, "Copying Filter",
          {Pair(&E::GetFilterParam, &E::SetFilterParam, AllFields<FilterParam>, CopyElements::Each)}};
}
CopyStep UpdateRate() {
  return {SettingKey::UpdateRate, "Copying UpdateRate",
          {Pair(&E::GetUpdateRateParam, &E::SetUpdateRateParam, AllFields<UpdateRateParam>)}};
}
CopyStep Averaging() {
  return {SettingKey::Averag, "Copying Averaging",
          {Pair(&E::GetAveragingParam, &E::SetAveragingParam, AllFields<AveragingParam>)}};
}
CopyStep UserDefined(const char* progress) {
  return {SettingKey::UDefFunction, progress, {Pair(&E::GetUDefParam, &E::SetUDefParam, AllFields<UDefParam>)}};
}
// With no progress text the step runs without moving the bar.
CopyStep Events() { return {SettingKey::UDefEvent, nullptr, {Pair(&E::GetEventParam, &E::SetEventParam, AllEvents)}}; }
// `runs` decides when the step applies, for example CopiesHarmonics; when empty, the plain key
// comparison is used.
CopyStep Harmonics(StepChoice runs) {
  return {SettingKey::Harmonics, "Copying Harmonics",
          {Pair(&E::GetHarmonicsParam, &E::SetHarmonicsParam, AllFields<HarmonicsParam>)},
          runs};
}
// Shows the same progress text as the harmonics step, so the user sees one wording whichever
// record is copied.
CopyStep HarmGroup(StepChoice runs) {
  return {SettingKey::HarmGroup, "Copying Harmonics",
          {Pair(&E::GetHarmGroupParam, &E::SetHarmGroupParam, AllFields<HarmGroupParam>)},
          runs};
}
CopyStep DAOutput() {
  return {SettingKey::DAOutput, "Copying D/A Output",
          {Pair(&E::GetDAOutputParam, &E::SetDAOutputParam, AllFields<DAOutputParam>)}};
}
// Six display records travel under one key, the general one first. Trend alone is limited to the
// fields in kTrendCopied; the others are copied with all fields selected.
CopyStep DisplayPages() {
  return {SettingKey::Display, "Copying Display",
          {Pair(&E::GetDisplayParam, &E::SetDisplayParam, AllFields<DisplayParam>),
           Pair(&E::GetDisplayNumericParam, &E::SetDisplayNumericParam, AllFields<DisplayNumericParam>),
           Pair(&E::GetDisplayWaveParam, &E::SetDisplayWaveParam, AllFields<DisplayWaveParam>),
           Pair(&E::GetDisplayTrendParam, &E::SetDisplayTrendParam, Masked<DisplayTrendParam>(kTrendCopied)),
           Pair(&E::GetDisplayBarParam, &E::SetDisplayBarParam, AllFields<DisplayBarParam>),
           Pair(&E::GetDisplayVectorParam, &E::SetDisplayVectorParam, AllFields<DisplayVectorParam>)}};
}
CopyStep Wave() {
  return {SettingKey::Wave, "Copying Wave", {Pair(&E::GetWaveParam, &E::SetWaveParam, AllFields<WaveParam>)}};
}
CopyStep Measure() {
  return {SettingKey::Measure, "Copying Measure",
          {Pair(&E::GetMeasureParam, &E::SetMeasureParam, AllFields<MeasureParam>)}};
}
CopyStep Frequency() {
  return {SettingKey::Frequency, "Copying Frequency",
          {Pair(&E::GetFrequencyParam, &E::SetFrequencyParam, AllFields<FrequencyParam>)}};
}

}  // namespace common

}  // namespace copysteps
