// The panel pairs of the signal side: utility, synchronization source,
// frequency items, scaling, averaging and the update rate.
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

const QStringList kOnOff = {"OFF", "ON"};
const QStringList kAveragingTypes = {"Exponent", "Linear"};
const QStringList kRates = {"50ms", "100ms", "200ms", "500ms", "1s", "2s", "5s", "10s", "20s"};
const QStringList kTimeouts = {"1s", "5s", "10s", "20s"};
const QStringList kUpdateModes = {"Constant", "Trigger"};
const QStringList kUpdateMethods = {"Sync Source Period", "Digital Filter"};
const QStringList kResponses = {"Fast(≧100Hz)", "Mid(≧10Hz)", "Slow(≧1Hz)", "VSlow(≧0.1Hz)"};
const QStringList kTriggerModes = {"Auto", "Normal"};
const QStringList kSlopes = {"Rise", "Fall", "Both"};
const QStringList kShuntPresets = {"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", "Others"};
const QStringList kSensorPresets = {"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", "1Ω", "1.5Ω", "5Ω", "10Ω"};
// The automatic update's sync-source filter choices (text, unit label).
const std::pair<const char*, const char*> kAutoFilters[] = {{"OFF", ""},     {"100", "Hz"},  {"200", "Hz"},
                                                            {"400", "Hz"},   {"800", "Hz"},  {"1.6", "kHz"},
                                                            {"3.2", "kHz"},  {"6.4", "kHz"}, {"12.8", "kHz"},
                                                            {"25.6", "kHz"}};
// 0.0001 as a single-precision number, widened.
const double kScaleLow = static_cast<double>(0.0001f);
constexpr double kScaleHigh = 99999.9999;
constexpr int kAutoRateFlag = 0x100;

using CInputElement = qx9600::CInputElement;

CInputElement& ElementOf(CEqQX9600& eq, int element) {
  return eq.Input.Element[static_cast<std::size_t>(element - 1)];
}

// The index of a list field: its current entry when it lies in a list of
// `count`, else -1.
int ListIndex(const ParamItem& item, qsizetype count) {
  return item.current >= 0 && item.current < count ? item.current : -1;
}

void FillIntChoices(ParamItem& item, std::initializer_list<int> values, int current) {
  item.kind = 2;
  item.Clear();
  for (const int v : values) item.AddInt(v);
  item.current = current;
}

// A sync level is shown as its size while its rectifier is on.
double ShownLevel(double level, int rectifier) { return rectifier == 1 ? std::fabs(level) : level; }

void FillAutoFilters(ParamItem& item, int current) {
  item.kind = 2;
  item.Clear();
  for (const auto& [text, label] : kAutoFilters) {
    const int at = item.AddText(QString::fromUtf8(text));
    item.SetText(QString::fromUtf8(label), at);
  }
  item.current = current;
}

// The trigger sources of the element count: "U1", "I1", ... "In", "Ext Clk".
QStringList TriggerSources(int elements) { return ElementSources(elements) << QStringLiteral("Ext Clk"); }

// The sync rectifier and level fields that the sync-source and update-rate
// records share (bits 5, 8, 11 and 6, 9, 12).
struct Rectifiers {
  ParamItem* voltage;
  ParamItem* current;
  ParamItem* sensor;
  ParamItem* voltageLevel;
  ParamItem* currentLevel;
  ParamItem* sensorLevel;
};

void FillRectifiers(int mask, const Rectifiers& r, const CInputElement& e) {
  if (Has(mask, 5)) FillTexts(*r.voltage, kOnOff, e.VoltageSyncSource);
  if (Has(mask, 8)) FillTexts(*r.current, kOnOff, e.CurrentSyncSource);
  if (Has(mask, 11)) FillTexts(*r.sensor, kOnOff, e.SensorSyncSource);
  if (Has(mask, 6))
    panel::FillReal(*r.voltageLevel, 7, ShownLevel(e.VoltageSyncSourceLevel, e.VoltageSyncSource), -100.0, 100.0);
  if (Has(mask, 9))
    panel::FillReal(*r.currentLevel, 7, ShownLevel(e.CurrentSyncSourceLevel, e.CurrentSyncSource), -100.0, 100.0);
  if (Has(mask, 12))
    panel::FillReal(*r.sensorLevel, 7, ShownLevel(e.SensorSyncSourceLevel, e.SensorSyncSource), -100.0, 100.0);
}

// Applies the rectifiers and levels through the element's part 5; `sent`
// is set when a save ran; a failed save's result is returned.
int ApplyRectifiers(CEqQX9600& eq, const char* setName, int mask, const Rectifiers& r, CInputElement& e, bool& sent,
                    int& refused) {
  struct Switch {
    int bit;
    const ParamItem* item;
    int* member;
    int save;
  } const switches[] = {{5, r.voltage, &e.VoltageSyncSource, 0x20},
                        {8, r.current, &e.CurrentSyncSource, 0x100},
                        {11, r.sensor, &e.SensorSyncSource, 0x800}};
  for (const Switch& s : switches) {
    if (!Has(mask, s.bit) || s.item->current == *s.member) continue;
    if (ListIndex(*s.item, kOnOff.size()) < 0) {
      refused = models::RefuseParameter(kClassName, setName, "Rectifier", QString::number(s.item->current));
      continue;
    }
    *s.member = s.item->current;
    sent = true;
    if (const int failed = e.Save(eq, eq.DeviceId, CInputElement::kRectifiers, s.save, 0)) return failed;
  }
  struct Level {
    int bit;
    const ParamItem* item;
    double* member;
    int save;
  } const levels[] = {{6, r.voltageLevel, &e.VoltageSyncSourceLevel, 0x40},
                      {9, r.currentLevel, &e.CurrentSyncSourceLevel, 0x200},
                      {12, r.sensorLevel, &e.SensorSyncSourceLevel, 0x1000}};
  for (const Level& l : levels) {
    if (!Has(mask, l.bit)) continue;
    const double value = FirstReal(*l.item);
    if (value == *l.member) continue;
    *l.member = value;
    sent = true;
    if (const int failed = e.Save(eq, eq.DeviceId, CInputElement::kRectifiers, l.save, 0)) return failed;
  }
  return 0;
}

}  // namespace

// ---- Utility ------------------------------------------------------------------------

int CEqQX9600::GetUtilityParam(UtilityParam* r, int, int, int) {
  r->Available = ~(1 << 3);
  r->CF6AEnabled = 1;
  if (Has(r->Mask, 1)) {
    FillIntChoices(r->CrestFactor, {3, 6}, Input.CrestFactor == 3 ? 0 : 1);
    r->CF6A = Input.ExpandMode ? 1 : 0;
  }
  return 0;
}

int CEqQX9600::SetUtilityParam(UtilityParam* r, int, int, int) {
  const int id = DeviceId;
  if (Has(r->Mask, 1)) {
    const int crest = r->CrestFactor.current != 0 ? 6 : 3;
    const bool expand = r->CF6A != 0;
    if (crest != Input.CrestFactor || expand != Input.ExpandMode) {
      Input.CrestFactor = crest;
      Input.ExpandMode = expand;
      if (const int failed = Input.Save(*this, id, 1, 0x2)) return failed;
    }
  }
  if (!Has(r->Mask, 2)) return 0;
  // Initialize: the instrument's reset clears the numeric items the
  // measurement relies on; they are written back after the reload.
  if (const int failed = SetInitialize()) return failed;
  const int count = std::min(Numeric.NormalNumber, static_cast<int>(CNumeric::kNormalItems));
  const std::vector<CNumeric::Item> items(Numeric.NormalItems.begin(), Numeric.NormalItems.begin() + count);
  if (const int failed = Load()) return failed;
  NumericGroup restore;
  restore.Mask = 0x1;
  SetNumeric(&restore);
  for (std::size_t i = 0; i < items.size(); ++i) {
    NumericGroup item;
    item.Mask = 0x2;
    item.ItemIndex = static_cast<int>(i);
    item.Function = items[i].function;
    item.Element = items[i].element;
    item.Order = items[i].order;
    if (SetNumeric(&item) != 0) break;
  }
  return InitializeSetting(0);
}

// ---- Synchronization source ----------------------------------------------------------------

int CEqQX9600::GetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  if (element < 1 || element > GetElementNum(false)) return 0;
  const CInputElement& e = ElementOf(*this, element);
  r->DetailFlag = Rate.AutoRateFlag != 0 ? 1 : 0;
  r->SensorFlag = e.Terminal;
  if (Has(r->Mask, 1)) FillTexts(r->SyncSource, SyncSourceTexts(*this), e.Synchronize);
  FillRectifiers(r->Mask, {&r->VoltageRectifier, &r->CurrentRectifier, &r->SensorRectifier, &r->VoltageLevel,
                           &r->CurrentLevel, &r->SensorLevel},
                 e);
  return 0;
}

int CEqQX9600::SetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  constexpr const char* kSet = "SetSyncSrcParam";
  const int e = PanelElement(*this, element);
  if (e == 0) return -1;
  CInputElement& el = ElementOf(*this, e);
  bool sent = false, sourceSent = false;
  int refused = 0;
  if (Has(r->Mask, 1)) {
    const int position = models::FindChoiceByText(r->SyncSource, SyncSourceTexts(*this), el.Synchronize);
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, kSet, "SyncSource", r->SyncSource.CurrentText());
    } else if (position != el.Synchronize) {
      el.Synchronize = position;
      sent = sourceSent = true;
      if (const int failed = el.Save(*this, DeviceId, CInputElement::kSynchronize, 0x2, 0)) return failed;
    }
  }
  if (const int failed = ApplyRectifiers(*this, kSet,
                                         r->Mask, {&r->VoltageRectifier, &r->CurrentRectifier, &r->SensorRectifier,
                                                   &r->VoltageLevel, &r->CurrentLevel, &r->SensorLevel},
                                         el, sent, refused))
    return failed;
  // Elements of one sum group share their source unless each element
  // keeps its own: the partners' sources are read back.
  if (sourceSent && (Rate.AutoRateFlag != 0 || Input.Independent == 0)) {
    const int group = GetSumGroupOfElement(e - 1);
    for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other)
      if (other != e && GetSumGroupOfElement(other - 1) == group) ElementOf(*this, other).QuerySynchronize(*this, DeviceId);
  }
  if (refused != 0) return refused;
  return sent ? 0 : -1;
}

// ---- Frequency items -------------------------------------------------------------------------

int CEqQX9600::GetFrequencyParam(FrequencyParam* r, int, int, int) {
  r->FrequencyDisabled = 0;  // this model always measures the three items
  r->ItemCount = 3;
  const QStringList sources = ElementSources(GetElementNum(false));
  ParamItem* items[] = {&r->Frequency1, &r->Frequency2, &r->Frequency3};
  for (int k = 0; k < 3; ++k)
    if (Has(r->Mask, k + 1)) FillTexts(*items[k], sources, MeasureCalc.Frequency[static_cast<std::size_t>(k)]);
  return 0;
}

int CEqQX9600::SetFrequencyParam(FrequencyParam* r, int, int, int) {
  const QStringList sources = ElementSources(GetElementNum(false));
  const ParamItem* items[] = {&r->Frequency1, &r->Frequency2, &r->Frequency3};
  int refused = 0;
  for (int k = 0; k < 3; ++k) {
    if (!Has(r->Mask, k + 1)) continue;
    int& stored = MeasureCalc.Frequency[static_cast<std::size_t>(k)];
    const int position = models::FindChoiceByText(*items[k], sources, stored);
    if (position == stored) continue;
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, "SetFrequencyParam", "Frequency", items[k]->CurrentText());
      continue;
    }
    stored = position;
    if (const int failed = MeasureCalc.Save(*this, DeviceId, 3, 0, 0xE)) return failed;
  }
  return refused;
}

// ---- Scaling ----------------------------------------------------------------------------------

namespace {
bool OnSensorModule(const CInputElement& e) { return e.IsCurrentSensorModule(); }
}  // namespace

int CEqQX9600::GetScalingParam(ScalingParam* r, int element, int, int) {
  if (element < 1 || element > GetElementNum(false)) {
    r->CTPreset.kind = 0;
    return 0;
  }
  const CInputElement& e = ElementOf(*this, element);
  if (Has(r->Mask, 1)) panel::FillInt(r->ScalingOn, 1, e.Scaling, 0, 1);
  if (Has(r->Mask, 2)) panel::FillReal(r->VTRatio, 7, e.PtRatio, kScaleLow, kScaleHigh);
  if (Has(r->Mask, 3)) panel::FillReal(r->CTRatio, 7, e.CtRatio, kScaleLow, kScaleHigh);
  if (Has(r->Mask, 4)) panel::FillReal(r->ScalingFactor, 7, e.ScalingFactor, kScaleLow, kScaleHigh);
  if (Has(r->Mask, 5)) {
    if (OnSensorModule(e))
      FillTexts(r->CTPreset, kSensorPresets, e.SensorPreset);
    else
      FillTexts(r->CTPreset, kShuntPresets, e.CtPreset);
  }
  return 0;
}

int CEqQX9600::SetScalingParam(ScalingParam* r, int element, int, int) {
  const int e = PanelElement(*this, element);
  if (e == 0) return -1;
  CInputElement& el = ElementOf(*this, e);
  const int id = DeviceId;
  bool sent = false;
  int refused = 0;
  auto send = [&](int mask) {
    sent = true;
    return el.Save(*this, id, CInputElement::kScaling, mask, 0);
  };
  if (Has(r->Mask, 1)) {
    const int state = r->ScalingOn.Count() > 0 ? r->ScalingOn.GetFirstChoice() : 0;
    if (state != el.Scaling) {
      el.Scaling = state;
      if (const int failed = send(0x2)) return failed;
    }
  }
  struct Ratio {
    int bit;
    const ParamItem* item;
    double* member;
    int mask;
  } const ratios[] = {{2, &r->VTRatio, &el.PtRatio, 0x4},
                      {3, &r->CTRatio, &el.CtRatio, 0x8},
                      {4, &r->ScalingFactor, &el.ScalingFactor, 0x10}};
  for (const Ratio& x : ratios) {
    if (!Has(r->Mask, x.bit) || FirstReal(*x.item) == *x.member) continue;
    *x.member = FirstReal(*x.item);
    if (const int failed = send(x.mask)) return failed;
  }
  bool sensorPresetSent = false;
  if (Has(r->Mask, 5)) {
    // The preset list follows the element's module: taken by its text.
    const bool sensor = OnSensorModule(el);
    int& stored = sensor ? el.SensorPreset : el.CtPreset;
    const int position = models::FindChoiceByText(r->CTPreset, sensor ? kSensorPresets : kShuntPresets, stored);
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, "SetScalingParam", "CtPreset", r->CTPreset.CurrentText());
    } else if (position != stored) {
      stored = position;
      sensorPresetSent = sensor;
      if (const int failed = send(0x20)) return failed;
    }
  }
  if (sensorPresetSent && Input.RangeLinkage == 1) {
    const int group = GetSumGroupOfElement(e - 1);
    for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other)
      if (other != e && GetSumGroupOfElement(other - 1) == group) RereadLinkedRanges(other);
  }
  if (refused != 0) return refused;
  return sent ? 0 : -1;
}

void CEqQX9600::RereadLinkedRanges(int element) {
  CInputElement& p = ElementOf(*this, element);
  const int id = DeviceId;
  p.QueryTerminal(*this, id);
  p.QueryVoltageRange(*this, id);
  p.QueryVoltageRangeAuto(*this, id);
  p.QueryCurrentRange(*this, id);
  p.QueryCurrentRangeAuto(*this, id);
  p.QueryVoltageEnable(*this, id);
  p.QueryVoltageJump(*this, id);
  p.QueryCurrentEnable(*this, id);
  p.QueryCurrentJump(*this, id);
  p.QueryExSensorEnable(*this, id);
  p.QueryExSensorJump(*this, id);
  p.QuerySensorPreset(*this, id);
  p.QuerySCTType(*this, id);
  p.QuerySensorProbPreset(*this, id);
  if (p.IsCurrentSensorModule()) p.QueryCtRatio(*this, id);
}

// ---- Averaging --------------------------------------------------------------------------------

int CEqQX9600::GetAveragingParam(AveragingParam* r, int, int, int) {
  if (Has(r->Mask, 1)) panel::FillInt(r->AveragingState, 1, MeasureCalc.AveState, 0, 1);
  if (Has(r->Mask, 2)) FillTexts(r->AveragingType, kAveragingTypes, MeasureCalc.AveType);
  if (Has(r->Mask, 3)) {
    const int first = MeasureCalc.AveType == 1 ? 8 : 2;
    QStringList counts;
    for (int n = first; n <= 64; ++n) counts << QString::number(n);
    FillTexts(r->AveragingCount, counts, std::max(0, MeasureCalc.AveCount - first));
  }
  return 0;
}

int CEqQX9600::SetAveragingParam(AveragingParam* r, int, int, int) {
  const int id = DeviceId;
  if (Has(r->Mask, 1)) {
    const int state = r->AveragingState.Count() > 0 ? r->AveragingState.GetFirstChoice() : 0;
    if (state != MeasureCalc.AveState) {
      MeasureCalc.AveState = state;
      if (const int failed = MeasureCalc.Save(*this, id, 6, 0, 0x2)) return failed;
    }
  }
  int refused = 0;
  if (Has(r->Mask, 2) && r->AveragingType.current != MeasureCalc.AveType) {
    if (ListIndex(r->AveragingType, kAveragingTypes.size()) < 0) {
      refused = models::RefuseParameter(kClassName, "SetAveragingParam", "AveragingType",
                                        QString::number(r->AveragingType.current));
    } else {
      MeasureCalc.AveType = r->AveragingType.current;
      if (const int failed = MeasureCalc.Save(*this, id, 6, 0, 0x4)) return failed;
    }
  }
  if (Has(r->Mask, 3)) {
    const int count = r->AveragingCount.current + (MeasureCalc.AveType == 1 ? 8 : 2);
    if (count != MeasureCalc.AveCount) {
      if (count < 2 || count > 64) {
        refused = models::RefuseParameter(kClassName, "SetAveragingParam", "AveragingCount", QString::number(count));
      } else {
        MeasureCalc.AveCount = count;
        if (const int failed = MeasureCalc.Save(*this, id, 6, 0, 0x8)) return failed;
      }
    }
  }
  return refused;
}

// ---- Update rate ------------------------------------------------------------------------------

int CEqQX9600::GetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  const int mask = r->Mask;
  if (Has(mask, 1)) {
    QStringList rates = kRates;
    if (Update.UpdateMode == 2 || AutoUpdateMode) rates << QStringLiteral("Auto");
    FillTexts(r->UpdateRate, rates, Rate.AutoRateFlag != 0 ? CRate::kAutoRate : Rate.UpdateRate);
  }
  if (Has(mask, 2)) FillTexts(r->Timeout, kTimeouts, Rate.UpdateRateTimeout);
  if (Has(mask, 16)) FillTexts(r->UpdateMode, kUpdateModes, Update.UpdateMode);
  if (Has(mask, 17)) FillTexts(r->MeasureMethod, kUpdateMethods, Update.UpdateMethod);
  if (Has(mask, 18)) FillTexts(r->Response, kResponses, Update.UpdateResponse);
  if (Has(mask, 20)) FillTexts(r->TriggerMode, kTriggerModes, Update.WaveTriggerMode);
  if (Has(mask, 21)) FillTexts(r->TriggerSource, TriggerSources(GetElementNum(false)), Update.WaveTriggerSource);
  if (Has(mask, 22)) FillTexts(r->TriggerSlope, kSlopes, Update.WaveTriggerSlope);
  if (Has(mask, 23)) panel::FillReal(r->TriggerLevel, 7, Update.WaveTriggerLavel, -100.0, 100.0);
  if (element < 1 || element > GetElementNum(false)) return 0;
  const CInputElement& e = ElementOf(*this, element);
  r->SensorInput = e.Terminal;
  FillRectifiers(mask, {&r->VoltageRectifier, &r->CurrentRectifier, &r->SensorRectifier, &r->VoltageLevel,
                        &r->CurrentLevel, &r->SensorLevel},
                 e);
  if (Has(mask, 13)) {
    if (AutoUpdateMode)
      FillAutoFilters(r->FreqFilter, e.SyncSourceFilter);
    else {
      r->FreqFilter.kind = 2;
      r->FreqFilter.Clear();
      r->FreqFilter.current = e.SyncSourceFilter;
    }
  }
  r->SyncSrc.kind = 0;
  r->SignalSelect.kind = 0;
  return 0;
}

int CEqQX9600::SetUpdateRateParam(UpdateRateParam* r, int element, int, int) {
  constexpr const char* kSet = "SetUpdateRateParam";
  const int mask = r->Mask;
  const int id = DeviceId;
  int refused = 0;
  if (Has(mask, 1)) {
    // "Auto" is the automatic rate: the flag is kept and no rate is sent
    // (the instrument already updates automatically).
    const int shown = Rate.AutoRateFlag != 0 ? CRate::kAutoRate : Rate.UpdateRate;
    const int index = r->UpdateRate.current;
    const bool offered = index >= 0 && index < CRate::kRateCount;
    if (index != shown) {
      if (index == CRate::kAutoRate) {
        Rate.AutoRateFlag = kAutoRateFlag;
      } else if (!offered) {
        refused = models::RefuseParameter(kClassName, kSet, "UpdateRate", QString::number(index));
      } else {
        Rate.UpdateRate = index;
        Rate.AutoRateFlag = 0;
        if (const int failed = Rate.Save(*this, id, 0x2)) return failed;
      }
    }
  }
  if (Has(mask, 2) && r->Timeout.current != Rate.UpdateRateTimeout) {
    if (ListIndex(r->Timeout, kTimeouts.size()) < 0) {
      refused = models::RefuseParameter(kClassName, kSet, "Timeout", QString::number(r->Timeout.current));
    } else {
      Rate.UpdateRateTimeout = r->Timeout.current;
      if (const int failed = Rate.Save(*this, id, 0x4)) return failed;
    }
  }
  struct Choice {
    int bit;
    const ParamItem* item;
    int* member;
    qsizetype count;
  } const choices[] = {{16, &r->UpdateMode, &Update.UpdateMode, kUpdateModes.size()},
                       {17, &r->MeasureMethod, &Update.UpdateMethod, kUpdateMethods.size()},
                       {18, &r->Response, &Update.UpdateResponse, kResponses.size()},
                       {20, &r->TriggerMode, &Update.WaveTriggerMode, kTriggerModes.size()},
                       {21, &r->TriggerSource, &Update.WaveTriggerSource, -1},
                       {22, &r->TriggerSlope, &Update.WaveTriggerSlope, kSlopes.size()}};
  for (const Choice& c : choices) {
    if (!Has(mask, c.bit)) continue;
    int position = c.item->current;
    if (c.count < 0)  // the trigger sources follow the element count
      position = models::FindChoiceByText(*c.item, TriggerSources(GetElementNum(false)), *c.member);
    else if (position != *c.member && ListIndex(*c.item, c.count) < 0)
      position = -1;
    if (position == *c.member) continue;
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, kSet, "Update", c.item->CurrentText());
      continue;
    }
    *c.member = position;
    if (const int failed = Update.Save(*this, id, 1 << c.bit)) return failed;
  }
  if (Has(mask, 23) && FirstReal(r->TriggerLevel) != Update.WaveTriggerLavel) {
    Update.WaveTriggerLavel = FirstReal(r->TriggerLevel);
    if (const int failed = Update.Save(*this, id, 1 << 23)) return failed;
  }
  const int e = PanelElement(*this, element);
  if (e == 0) return refused;
  CInputElement& el = ElementOf(*this, e);
  bool sent = false;
  if (const int failed = ApplyRectifiers(*this, kSet, mask, {&r->VoltageRectifier, &r->CurrentRectifier,
                                                             &r->SensorRectifier, &r->VoltageLevel,
                                                             &r->CurrentLevel, &r->SensorLevel},
                                         el, sent, refused))
    return failed;
  if (AutoUpdateMode && Has(mask, 13) && r->FreqFilter.current != el.SyncSourceFilter) {
    if (ListIndex(r->FreqFilter, std::size(kAutoFilters)) < 0) {
      refused = models::RefuseParameter(kClassName, kSet, "FreqFilter", QString::number(r->FreqFilter.current));
    } else {
      // In automatic update the element's filter save sends this filter.
      el.SyncSourceFilter = r->FreqFilter.current;
      if (const int failed = el.Save(*this, id, CInputElement::kFilters, 0x4, 0)) return failed;
    }
  }
  return refused;
}
