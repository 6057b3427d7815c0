#include "core/ConfigModelAccess.h"

#include "instrument/CEquipment.h"

#include <atomic>

namespace {

using namespace cfgfield;

bool has(const ConfigGroupValues& v, int field) { return (v.Mask & (1u << field)) != 0; }

// The ratio field a scaling call is about: the lowest flagged bit other than
// the on/off field.
int ratioField(unsigned mask) {
  for (int b = 1; b < 32; ++b)
    if (mask & (1u << b)) return b;
  return -1;
}

// The display item whose bits the mask selects, or -1.
int displayItem(unsigned mask) {
  for (int item = 0; item < 4; ++item)
    if (mask & (1u << DisplayItemBits[item][0])) return item;
  return -1;
}

// Each group: the store's values into the model's record and back. The
// masks are the model's own bits (the store's field bits are chosen so).
struct Records {
  static void To(const ConfigGroupValues& v, SetupGroup& r) {
    r.Mask = int(v.Mask);
    r.Element = v.Selector;
    r.MeasureMode = int(v[MeasureMode]);
    r.Wiring = int(v[Wiring]);
    r.UpdateRate = int(v[UpdateRate]);
    r.SyncSrc = int(v[SyncSrc]);
    r.MathChoice = int(v[Math]);
    r.MaxHold = int(v[MaxHold]);
    r.NullState = int(v[Null]);
  }
  static void From(const SetupGroup& r, ConfigGroupValues& v) {
    v[MeasureMode] = r.MeasureMode;
    v[Wiring] = r.Wiring;
    v[UpdateRate] = r.UpdateRate;
    v[SyncSrc] = r.SyncSrc;
    v[Math] = r.MathChoice;
    v[MaxHold] = r.MaxHold;
    v[Null] = r.NullState;
  }
  static void To(const ConfigGroupValues& v, AveragingGroup& r) {
    r.Mask = int(v.Mask);
    r.AverageState = int(v[Averaging]);
    r.AverageType = int(v[AverageType]);
    r.AverageCount = int(v[AverageCount]);
  }
  static void From(const AveragingGroup& r, ConfigGroupValues& v) {
    v[Averaging] = r.AverageState;
    v[AverageType] = r.AverageType;
    v[AverageCount] = r.AverageCount;
  }
  static void To(const ConfigGroupValues& v, FilterGroup& r) {
    r.Mask = int(v.Mask);
    r.Element = v.Selector;
    r.LineFilter = int(v[LineFilter]);
    r.FreqFilter = int(v[FreqFilter]);
  }
  static void From(const FilterGroup& r, ConfigGroupValues& v) {
    v[LineFilter] = r.LineFilter;
    v[FreqFilter] = r.FreqFilter;
  }
  static void To(const ConfigGroupValues& v, ScalingGroup& r) {
    r.Mask = int(v.Mask);
    r.Element = v.Selector;
    r.Scaling = int(v[Scaling]);
    const int field = ratioField(v.Mask);
    if (field > 0) r.RatioValue = v[field];
  }
  static void From(const ScalingGroup& r, ConfigGroupValues& v) {
    v[Scaling] = r.Scaling;
    const int field = ratioField(v.Mask);
    if (field > 0) v[field] = r.RatioValue;
  }
  static void To(const ConfigGroupValues& v, DisplayGroup& r) {
    r.Mask = int(v.Mask);
    r.HarmonicMode = int(v[DispSetting]);
    r.DisplayMode = int(v[DispMode]);
    r.Resolution = int(v[Resolution]);
    if (const int item = displayItem(v.Mask); item >= 0) {
      const int* bits = DisplayItemBits[item];
      r.Function = int(v[bits[0]]);
      r.Element = int(v[bits[1]]);
      if (bits[2] >= 0) r.Order = int(v[bits[2]]);
    }
  }
  static void From(const DisplayGroup& r, ConfigGroupValues& v) {
    v[DispSetting] = r.HarmonicMode;
    v[DispMode] = r.DisplayMode;
    v[Resolution] = r.Resolution;
    if (const int item = displayItem(v.Mask); item >= 0) {
      const int* bits = DisplayItemBits[item];
      v[bits[0]] = r.Function;
      v[bits[1]] = r.Element;
      if (bits[2] >= 0) v[bits[2]] = r.Order;
    }
  }
  static void To(const ConfigGroupValues& v, MemoryGroup& r) {
    r.Mask = int(v.Mask);
    r.Panel = int(v[MemoryFile]);
  }
  static void From(const MemoryGroup& r, ConfigGroupValues& v) { v[MemoryFile] = r.Panel; }
  static void To(const ConfigGroupValues& v, HarmonicsGroup& r) {
    r.Mask = int(v.Mask);
    r.Element = int(v[HarmElement]);
    r.Order = int(v[HarmOrder]);
    r.PllSource = int(v.Values[PLLSource][0]);
    r.PllElement = int(v.Values[PLLSource][1]);
    r.ThdFormula = int(v[THD]);
  }
  static void From(const HarmonicsGroup& r, ConfigGroupValues& v) {
    v[HarmElement] = r.Element;
    v[HarmOrder] = r.Order;
    v.Values[PLLSource][0] = r.PllSource;
    v.Values[PLLSource][1] = r.PllElement;
    v[THD] = r.ThdFormula;
  }
  static void To(const ConfigGroupValues& v, DAOutputGroup& r) {
    r.Mask = int(v.Mask);
    r.RatedHour = int(v[RatedHour]);
    r.RatedMinute = int(v[RatedMinute]);
    r.RatedSecond = int(v[RatedSecond]);
    r.Channel = v.Selector;
    r.Function = int(v[OutputValue1]);
    r.Element = int(v[OutputValue2]);
  }
  static void From(const DAOutputGroup& r, ConfigGroupValues& v) {
    v[RatedHour] = r.RatedHour;
    v[RatedMinute] = r.RatedMinute;
    v[RatedSecond] = r.RatedSecond;
    v[OutputNumber] = r.Channel;
    v[OutputValue1] = r.Function;
    v[OutputValue2] = r.Element;
  }
  static void To(const ConfigGroupValues& v, UtilityGroup& r) {
    r.Mask = int(v.Mask);
    r.CrestFactor = int(v[CrestFactor]);
  }
  static void From(const UtilityGroup& r, ConfigGroupValues& v) { v[CrestFactor] = r.CrestFactor; }
  static void To(const ConfigGroupValues& v, RangeGroup& r) {
    r.FieldMask = int(v.Mask);
    r.ElementNumber = v.Selector;
    r.VoltageRange = int(v[Voltage]);
    r.VoltageAuto = int(v[VoltageAuto]);
    r.CurrentRange = int(v[Current]);
    r.CurrentSensor = int(v[CurrentExt]);
    r.CurrentAuto = int(v[CurrentAuto]);
  }
  static void From(const RangeGroup& r, ConfigGroupValues& v) {
    v[Voltage] = r.VoltageRange;
    v[VoltageAuto] = r.VoltageAuto;
    v[Current] = r.CurrentRange;
    v[CurrentExt] = r.CurrentSensor;
    v[CurrentAuto] = r.CurrentAuto;
  }
  static void To(const ConfigGroupValues& v, InputGroup& r) {
    r.Mask = int(v.Mask);
    r.RangeConfig = int(v[Config]);
    r.VoltageRanges = int(v[VolEnable]);
    r.CurrentRanges = int(v[CurEnable]);
    r.SensorRanges = int(v[ExtEnable]);
    r.VoltageSkip = int(v[VolJump]);
    r.CurrentSkip = int(v[CurJump]);
    r.SensorSkip = int(v[ExtJump]);
  }
  static void From(const InputGroup& r, ConfigGroupValues& v) {
    v[Config] = r.RangeConfig;
    v[VolEnable] = r.VoltageRanges;
    v[CurEnable] = r.CurrentRanges;
    v[ExtEnable] = r.SensorRanges;
    v[VolJump] = r.VoltageSkip;
    v[CurJump] = r.CurrentSkip;
    v[ExtJump] = r.SensorSkip;
  }
  static void To(const ConfigGroupValues& v, IntegrateGroup& r) {
    r.Mask = int(v.Mask);
    r.Element = v.Selector > 0 ? v.Selector : -1;  // the whole instrument unless an element is named
    r.Mode = int(v[IntegMode]);
    r.TimerHour = int(v.Values[IntegTimer][0]);
    r.TimerMinute = int(v.Values[IntegTimer][1]);
    r.TimerSecond = int(v.Values[IntegTimer][2]);
  }
  static void From(const IntegrateGroup& r, ConfigGroupValues& v) {
    v[IntegMode] = r.Mode;
    v.Values[IntegTimer][0] = r.TimerHour;
    v.Values[IntegTimer][1] = r.TimerMinute;
    v.Values[IntegTimer][2] = r.TimerSecond;
    v[IntegState] = r.State;
  }
  static void To(const ConfigGroupValues& v, WaveGroup& r) {
    r.Mask = int(v.Mask);
    r.TimeDivIndex = int(v[0]);
  }
  static void From(const WaveGroup& r, ConfigGroupValues& v) { v[0] = r.TimeDivIndex; }
  static void To(const ConfigGroupValues& v, NumericGroup& r) {
    r.Mask = int(v.Mask);
    r.ItemIndex = v.Selector;
    const int count = has(v, ListCount) ? ListCount : NumericCount;
    const int item = has(v, ListItem) ? ListItem : NumericItem;
    r.ItemCount = int(v[count]);
    r.Function = int(v.Values[item][0]);
    r.Element = int(v.Values[item][1]);
    r.Order = int(v.Values[item][2]);
  }
  static void From(const NumericGroup& r, ConfigGroupValues& v) {
    const int count = has(v, ListCount) ? ListCount : NumericCount;
    const int item = has(v, ListItem) ? ListItem : NumericItem;
    v[count] = r.ItemCount;
    v.Values[item][0] = r.Function;
    v.Values[item][1] = r.Element;
    v.Values[item][2] = r.Order;
  }
};

template <typename Record, typename Call>
int getVia(ConfigGroupValues& v, Call call) {
  Record r;
  Records::To(v, r);
  const int result = call(&r);
  Records::From(r, v);
  return result;
}

template <typename Record, typename Call>
int setVia(const ConfigGroupValues& v, Call call) {
  Record r;
  Records::To(v, r);
  return call(&r);
}

std::vector<float> rangeValues(const std::vector<RangeEntry>& rows) {
  std::vector<float> values;
  values.reserve(rows.size());
  for (const RangeEntry& row : rows) values.push_back(row.value);
  return values;
}

// The model interface itself: every operation goes to the model object's
// operation of the same name.
class ForwardingModelAccess final : public ConfigModelAccess {
 public:
  int GetSyncMeasure(CEquipment& eq) override { return eq.GetSyncMeasure(); }
  int GetNumNormItemMax(CEquipment& eq) override { return eq.GetNumNormItemMax(); }

  int GetGroup(CEquipment& eq, ConfigGroup g, ConfigGroupValues& v) override {
    switch (g) {
      case ConfigGroup::Setup: return getVia<SetupGroup>(v, [&](SetupGroup* r) { return eq.GetSetup(r); });
      case ConfigGroup::Averaging: return getVia<AveragingGroup>(v, [&](AveragingGroup* r) { return eq.GetAveraging(r); });
      case ConfigGroup::Filter: return getVia<FilterGroup>(v, [&](FilterGroup* r) { return eq.GetFilter(r); });
      case ConfigGroup::Scaling: return getVia<ScalingGroup>(v, [&](ScalingGroup* r) { return eq.GetScaling(r); });
      case ConfigGroup::Display:
        return getVia<DisplayGroup>(v, [&](DisplayGroup* r) { return eq.GetDisplay(r, v.Selector); });
      case ConfigGroup::Memory: return getVia<MemoryGroup>(v, [&](MemoryGroup* r) { return eq.GetMemory(r); });
      case ConfigGroup::Harmonics: return getVia<HarmonicsGroup>(v, [&](HarmonicsGroup* r) { return eq.GetHarmonics(r); });
      case ConfigGroup::DAOutput: return getVia<DAOutputGroup>(v, [&](DAOutputGroup* r) { return eq.GetDAOutput(r); });
      case ConfigGroup::Utility: return getVia<UtilityGroup>(v, [&](UtilityGroup* r) { return eq.GetUtility(r); });
      case ConfigGroup::Range: return getVia<RangeGroup>(v, [&](RangeGroup* r) { return eq.GetRange(r); });
      case ConfigGroup::Input: return getVia<InputGroup>(v, [&](InputGroup* r) { return eq.GetInput(r); });
      case ConfigGroup::Integrate: return getVia<IntegrateGroup>(v, [&](IntegrateGroup* r) { return eq.GetIntegrate(r); });
      case ConfigGroup::Wave: return getVia<WaveGroup>(v, [&](WaveGroup* r) { return eq.GetWave(r); });
      case ConfigGroup::Numeric: return getVia<NumericGroup>(v, [&](NumericGroup* r) { return eq.GetNumeric(r); });
    }
    return 0;
  }

  int SetGroup(CEquipment& eq, ConfigGroup g, const ConfigGroupValues& v) override {
    switch (g) {
      case ConfigGroup::Setup: return setVia<SetupGroup>(v, [&](SetupGroup* r) { return eq.SetSetup(r); });
      case ConfigGroup::Averaging: return setVia<AveragingGroup>(v, [&](AveragingGroup* r) { return eq.SetAveraging(r); });
      case ConfigGroup::Filter: return setVia<FilterGroup>(v, [&](FilterGroup* r) { return eq.SetFilter(r); });
      case ConfigGroup::Scaling: return setVia<ScalingGroup>(v, [&](ScalingGroup* r) { return eq.SetScaling(r); });
      case ConfigGroup::Display:
        return setVia<DisplayGroup>(v, [&](DisplayGroup* r) { return eq.SetDisplay(r, v.Selector); });
      case ConfigGroup::Memory: return setVia<MemoryGroup>(v, [&](MemoryGroup* r) { return eq.SetMemory(r); });
      case ConfigGroup::Harmonics: return setVia<HarmonicsGroup>(v, [&](HarmonicsGroup* r) { return eq.SetHarmonics(r); });
      case ConfigGroup::DAOutput: return setVia<DAOutputGroup>(v, [&](DAOutputGroup* r) { return eq.SetDAOutput(r); });
      case ConfigGroup::Utility: return setVia<UtilityGroup>(v, [&](UtilityGroup* r) { return eq.SetUtility(r); });
      case ConfigGroup::Range: return setVia<RangeGroup>(v, [&](RangeGroup* r) { return eq.SetRange(r); });
      case ConfigGroup::Input: return setVia<InputGroup>(v, [&](InputGroup* r) { return eq.SetInput(r); });
      case ConfigGroup::Integrate: return setVia<IntegrateGroup>(v, [&](IntegrateGroup* r) { return eq.SetIntegrate(r); });
      case ConfigGroup::Wave: return setVia<WaveGroup>(v, [&](WaveGroup* r) { return eq.SetWave(r); });
      case ConfigGroup::Numeric: return setVia<NumericGroup>(v, [&](NumericGroup* r) { return eq.SetNumeric(r); });
    }
    return 0;
  }

  int GetDAOutputNum(CEquipment& eq) override { return eq.GetDAOutputNum(); }
  bool IsNumericItemExtend(CEquipment& eq) override { return eq.IsNumericItemExtend(); }
  int GetNumNormItemLimit(CEquipment& eq) override { return eq.GetNumNormItemLimit(); }
  bool IsNotKindQX7300R(CEquipment& eq) override { return eq.IsNotKindQX7300R(); }
  int SetNumericSetup(CEquipment& eq, const QByteArray& block, int count, int n) override {
    // The block's 16-bit numbers are little-endian whatever the host.
    std::vector<std::uint16_t> words(std::size_t(block.size() / 2));
    for (std::size_t i = 0; i < words.size(); ++i)
      words[i] = std::uint16_t(std::uint8_t(block[qsizetype(2 * i)]) | (std::uint8_t(block[qsizetype(2 * i + 1)]) << 8));
    return eq.SetNumericSetup(words.data(), count, n);
  }
  int GetElementNum(CEquipment& eq, bool displayRows) override { return eq.GetElementNum(displayRows); }
  bool IsElementValid(CEquipment& eq, int index, bool flag) override { return eq.IsElementValid(index, flag) != 0; }
  bool IsHarmonicsEnable(CEquipment& eq) override { return eq.IsHarmonicsEnable(); }
  int InitializeColor(CEquipment& eq, int index, int side) override { return eq.InitializeColor(index, side); }
  int TrendToNumeric(CEquipment& eq, int index) override { return eq.TrendToNumeric(index); }
  int SetNumericListParam(CEquipment& eq) override { return eq.SetNumericListParam(); }
  void GetFunctionList(CEquipment& eq, std::vector<ConfigFunctionRow>& list, int a, int b) override {
    std::vector<FunctionListItem> items;
    eq.GetFunctionList(items, a, b);
    list.clear();
    for (const FunctionListItem& item : items) list.push_back({item.name, unsigned(item.attributes)});
  }
  int GetFunctionIndex217(CEquipment& eq) override { return eq.GetFunctionIndex217(); }
  int GetFunctionIndex218(CEquipment& eq) override { return eq.GetFunctionIndex218(); }
  int GetFunctionIndex219(CEquipment& eq) override { return eq.GetFunctionIndex219(); }
  int GetFunctionIndex220(CEquipment& eq) override { return eq.GetFunctionIndex220(); }
  int GetDataOffset(CEquipment& eq, int type, int element, int kind) override {
    return eq.GetDataOffset(type, element, kind);
  }
  void GetVoltageRangeList(CEquipment& eq, std::vector<float>& values, std::vector<int>& indexes) override {
    std::vector<RangeEntry> rows;
    eq.GetVoltageRangeList(rows, indexes);
    values = rangeValues(rows);
  }
  void GetCurrentRangeList(CEquipment& eq, std::vector<float>& values, std::vector<int>& indexes, bool external) override {
    std::vector<RangeEntry> rows;
    eq.GetCurrentRangeList(rows, indexes, external);
    values = rangeValues(rows);
  }
  void GetElementCurrentRangeList(CEquipment& eq, int element, std::vector<float>& values, std::vector<int>& indexes,
                                  bool external) override {
    std::vector<RangeEntry> rows;
    eq.GetElementCurrentRangeList(element, rows, indexes, external);
    values = rangeValues(rows);
  }
  bool IsPFFunctionName(CEquipment& eq) override { return eq.IsPFFunctionName(); }
  int GetSensorIndex(CEquipment& eq, int element) override { return eq.GetSensorIndex(element); }
};

ConfigModelAccess& defaultAccess() {
  static ForwardingModelAccess access;
  return access;
}

std::atomic<ConfigModelAccess*> g_installed{nullptr};

}  // namespace

ConfigModelAccess& ConfigModelAccess::Get() {
  ConfigModelAccess* a = g_installed.load();
  return a ? *a : defaultAccess();
}

void ConfigModelAccess::Install(ConfigModelAccess* access) { g_installed.store(access); }

void ConfigModelAccess::SplitOption(CEquipment& eq, QString& extension, QString& g5, QString& da) {
  eq.SplitOption(eq.OptionText, extension, g5, da);
}
