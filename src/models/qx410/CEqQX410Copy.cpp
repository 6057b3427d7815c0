// Copying panel settings of a QX410-family instrument onto another
// instrument: each group's record is read here and handed to the target's
// own set operation.

#include "models/common/CopySteps.h"
#include "models/qx410/CEqQX410.h"

// Describes the copy as a table of steps, one per settings panel, and leaves the running of it to
// RunCopySteps. A step ties a settings key and a progress text to one or more get/set pairs, and
// each pair carries the choice of record fields it transfers. The pairs are pointers to
// CEquipment's virtual methods, so a call through them reaches the override of the object it is
// made on, whatever its model.
int CEqQX410::CopyData(int targetRegistryIndex, int settingKey) {
  using namespace copysteps;
  using K = SettingKey;
  using E = CEquipment;
  // Built on the first call and shared by all objects of the family, so an entry must not depend
  // on one instrument's state. The two Range masks are complements: a field added to RangeParam
  // falls into the first pass by itself. Utility and Scaling name their fields one by one, so a
  // new field there is left out until its bit is added.
  static const std::vector<CopyStep> steps = {
      // The crest factor and the MATH function; never the initialization.
      {K::Utility,
       "Copying Utility",
       {Pair(&E::GetUtilityParam, &E::SetUtilityParam,
             Masked<UtilityParam>(FieldBit(panel::utility::CrestFactor) | FieldBit(panel::utility::Math)))}},
      {K::Wiring, "Copying Wiring", {Pair(&E::GetWiringParam, &E::SetWiringParam, AllFields<WiringParam>)}},
      // Every range field for all elements, then each element's sensor ratio.
      {K::Range,
       "Copying Range",
       {Pair(&E::GetRangeParam, &E::SetRangeParam, Masked<RangeParam>(~FieldBit(panel::range::CurrentSensorRatio))),
        Pair(&E::GetRangeParam, &E::SetRangeParam, Masked<RangeParam>(FieldBit(panel::range::CurrentSensorRatio)),
             CopyElements::Each)}},
      {K::SyncSrc, "Copying SyncSource", {Pair(&E::GetSyncSrcParam, &E::SetSyncSrcParam, AllFields<SyncSrcParam>)}},
      {K::Integration,
       "Copying Integration",
       {Pair(&E::GetIntegrationParam, &E::SetIntegrationParam, AllFields<IntegrationParam>)}},
      {K::Scaling,
       "Copying Scaling",
       {Pair(&E::GetScalingParam, &E::SetScalingParam, Masked<ScalingParam>(FieldBit(panel::scaling::ScalingOn))),
        Pair(&E::GetScalingParam, &E::SetScalingParam,
             Masked<ScalingParam>(FieldBit(panel::scaling::VTRatio) | FieldBit(panel::scaling::CTRatio) |
                                  FieldBit(panel::scaling::ScalingFactor)),
             CopyElements::Each)}},
      {K::Filter, "Copying Filter", {Pair(&E::GetFilterParam, &E::SetFilterParam, AllFields<FilterParam>)}},
      {K::UpdateRate,
       "Copying UpdateRate",
       {Pair(&E::GetUpdateRateParam, &E::SetUpdateRateParam, AllFields<UpdateRateParam>)}},
      {K::Averag, "Copying Averaging", {Pair(&E::GetAveragingParam, &E::SetAveragingParam, AllFields<AveragingParam>)}},
      {K::Harmonics,
       "Copying Harmonics",
       {Pair(&E::GetHarmonicsParam, &E::SetHarmonicsParam, AllFields<HarmonicsParam>)}},
      // Channel 0: every channel at once.
      {K::DAOutput, "Copying D/A Output", {Pair(&E::GetDAOutputParam, &E::SetDAOutputParam, AllFields<DAOutputParam>)}},
      {K::Display400,
       "Copying Display",
       {Pair(&E::GetDisplay400Param, &E::SetDisplay400Param, AllFields<Display400Param>)}},
      {K::Measure, "Copying Measure", {Pair(&E::GetMeasureParam, &E::SetMeasureParam, AllFields<MeasureParam>)}},
  };
  // The subclasses inherit kClassName, so a three-element instrument also passes "CEqQX410" here.
  return RunCopySteps(steps, *this, targetRegistryIndex, settingKey, kClassName);
}
