// Element range values: the voltage and current range of an element of the
// instrument on the measure side, in the units the operator sees (scaled by
// the transformer and sensor ratios), for the views that scale their axes.

#include "core/CConfigData.h"

#include "core/GroupMasks.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/RangeEntry.h"

#include <cmath>
#include <optional>
#include <tuple>

namespace {

constexpr int kSensorModule531903 = 531903;

bool separateElementScaling(const CEquipment& eq) { return eq.IsPFFunctionName(); }

// The value of the row whose index is `current`, else the first row's.
float pickRange(const std::vector<RangeEntry>& rows, const std::vector<int>& indexes, int current) {
  if (rows.empty()) return 0.0f;
  for (std::size_t i = 0; i < indexes.size() && i < rows.size(); ++i)
    if (indexes[i] == current) return rows[i].value;
  return rows.front().value;
}

// The newest snapshot's entry at offset + k, when the snapshots carry ranges
// and the entry lies inside the snapshot.
bool snapshotValue(const CConfigData& cfg, int index, int offset, int k, float& out) {
  if (!cfg.AppHooks.NewestSnapshot) return false;
  std::vector<float> values;
  bool hasRange = false;
  if (!cfg.AppHooks.NewestSnapshot(index, values, hasRange) || !hasRange) return false;
  const long long at = static_cast<long long>(offset) + k;
  if (offset < 0 || at >= static_cast<long long>(values.size())) return false;
  out = values[std::size_t(at)];
  return true;
}

// The scaling record of an element (from 0) with the fields of `mask`.
ScalingGroup scaling(CEquipment& eq, int element, int mask) {
  ScalingGroup r;
  r.Mask = mask;
  r.Element = element + 1;
  eq.GetScaling(&r);
  return r;
}

bool scalingOn(CEquipment& eq, int element) { return scaling(eq, element, groupmask::kScaling).Scaling != 0; }

double scalingRatio(CEquipment& eq, int element, int mask) { return scaling(eq, element, mask).RatioValue; }

// An element's range value and whether its current input is an external
// sensor, as the settings give them.
struct SettingRange {
  float value = 0.0f;
  bool external = false;
};

// The range of an element (from 0) and the list it picks from, read from
// the settings under one CommLock hold: the measurement thread writes both
// from each block (the lists follow the element's input) and the auto-range
// thread writes the range. The views ask at each redraw, on the window's
// thread and on their own update threads: each thread keeps its last
// answer, which stands while another thread holds the lock during a
// measurement (a redraw never waits behind it). Nothing when none could be
// read (the operator gave the wait for the lock up).
std::optional<SettingRange> settingRange(CEquipment& eq, int element, bool current) {
  using Key = std::tuple<const void*, int, bool>;
  thread_local CommLockedAnswers<std::optional<SettingRange>, Key> answers;
  return answers.Take(Key(&eq, element, current), [&] {
    RangeGroup range;
    range.FieldMask = groupmask::kGroup;
    range.ElementNumber = element + 1;
    eq.GetRange(&range);
    SettingRange r;
    std::vector<RangeEntry> rows;
    std::vector<int> indexes;
    if (!current) {
      eq.GetVoltageRangeList(rows, indexes);
      r.value = pickRange(rows, indexes, range.VoltageRange);
      return std::optional<SettingRange>(r);
    }
    r.external = range.CurrentSensor == 1;
    // The models whose bar view scales by range keep a current range list
    // per element.
    if (eq.IsBarRangeEnable())
      eq.GetElementCurrentRangeList(element, rows, indexes, r.external);
    else
      eq.GetCurrentRangeList(rows, indexes, r.external);
    r.value = pickRange(rows, indexes, range.CurrentRange);
    return std::optional<SettingRange>(r);
  });
}

// Element numbers that the ratio fields of the QX410 family can name.
bool validElement(int element) { return element >= 0 && element < 8; }

// The instrument on the measure side, when it has a model driver and the
// element is one the ratio fields can name.
struct MeasureSide {
  int index = 0;
  EquipmentEntry entry;

  bool Find(const CConfigData& cfg, int element) {
    index = cfg.MeasureEquipmentIndex();
    return cfg.GetEquipmentEntry(index, entry) && entry.Equipment && validElement(element);
  }
};

}  // namespace

bool CConfigData::GetElementVoltageRange(int element, float* out) {
  MeasureSide side;
  if (!side.Find(*this, element)) return false;
  CEquipment& eq = *side.entry.Equipment;

  float r = 0.0f;
  if (float v = 0.0f; snapshotValue(*this, side.index, eq.GetDataOffset(0, element, 0), 2, v)) {
    r = std::fabs(v);
  } else {
    const std::optional<SettingRange> setting = settingRange(eq, element, false);
    if (!setting) return false;
    r = setting->value;
  }
  const bool on = scalingOn(eq, element);
  const int vtMask = separateElementScaling(eq) ? groupmask::ElementVTRatio(element) : groupmask::kRatios[0];
  const float vt = float(scalingRatio(eq, element, vtMask));
  *out = on ? r * vt : r;
  return true;
}

bool CConfigData::GetElementCurrentRange(int element, float* out) {
  MeasureSide side;
  if (!side.Find(*this, element)) return false;
  CEquipment& eq = *side.entry.Equipment;

  float r = 0.0f;
  bool external = false;
  const int offset = eq.GetDataOffset(1, element, 0);
  if (float sensor = 0.0f, v = 0.0f;
      snapshotValue(*this, side.index, offset, 1, sensor) && snapshotValue(*this, side.index, offset, 2, v)) {
    external = int(sensor) == 1;
    r = std::fabs(v);
  } else {
    const std::optional<SettingRange> setting = settingRange(eq, element, true);
    if (!setting) return false;
    external = setting->external;
    r = setting->value;
  }
  const bool perElement = separateElementScaling(eq);
  const bool on = scalingOn(eq, element);
  const float ct =
      float(scalingRatio(eq, element, perElement ? groupmask::ElementCTRatio(element) : groupmask::kRatios[1]));
  const float sf =
      float(scalingRatio(eq, element, perElement ? groupmask::ElementSFRatio(element) : groupmask::kRatios[2]));
  const float f = on ? ct : 1.0f;
  float d = 1.0f;
  if (external) {
    const bool module531903 = eq.GetSensorIndex(element) == kSensorModule531903;
    d = module531903 ? sf : sf / 1000.0f;
    // A sensor without a ratio would put the range at infinity: it counts as
    // direct input.
    if (d == 0.0f) d = 1.0f;
  }
  *out = r / d * f;
  return true;
}

namespace {

int elementsOfWiring(int wiring) {
  switch (wiring) {
    case 0: return 1;
    case 1: case 2: return 2;
    case 3: case 4: return 3;
    default: return 2;
  }
}

template <typename Get>
void maxRange(int first, float* out, int wiring, Get get) {
  *out = 0.0f;
  const int count = elementsOfWiring(wiring);
  if (count == 1) {
    get(first, out);
    return;
  }
  for (int e = first; e < first + count; ++e) {
    float v = 0.0f;
    if (!get(e, &v)) break;
    *out = std::max(*out, v);
  }
}

}  // namespace

void CConfigData::GetMaxVoltageRange(int firstElement, float* out, int wiring) {
  maxRange(firstElement, out, wiring, [this](int e, float* v) { return GetElementVoltageRange(e, v); });
}

void CConfigData::GetMaxCurrentRange(int firstElement, float* out, int wiring) {
  maxRange(firstElement, out, wiring, [this](int e, float* v) { return GetElementCurrentRange(e, v); });
}
