/*
 * Turns the bar settings and one snapshot into a drawing plan for the graph windows. PlanBarTraces
 * is the centre: it asks TraceRangeValues for the ranges of each trace, finds a shown trace's item
 * in the harmonic layout, computes from that position where its orders start in the snapshot and
 * copies them. RebuildHarmonicItems and DeriveScaleTypes go the other way and write into setting
 * records. The layout passed in must be the one the snapshot was laid out with, or the computed
 * positions point at another item's words.
 */
#include "views/BarViewCompute.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <utility>

#include "core/ViewSettingDefaults.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/QuantityRow.h"
#include "instrument/RangeEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "views/ListIndex.h"

namespace barview {

namespace {

// Read as a float this pattern is a finite number near 9.9e37, so an isfinite test lets it through
// and the bits have to be compared.
constexpr std::uint32_t kNoDataWord = 0x7E951BEEu;

// The value of the range row whose index is `index`; nothing when the list
// has no such row.
std::optional<float> RangeRowValue(const std::vector<RangeEntry>& rows, const std::vector<int>& indexes, int index) {
  // The two lists run in parallel; the loop ends with the shorter one, and the first matching
  // index wins.
  for (size_t k = 0; k < indexes.size() && k < rows.size(); ++k)
    if (indexes[k] == index) return rows[k].value;
  return std::nullopt;
}

}  // namespace

int CountTraces(const BarViewSetting& s) {
  int n = 0;
  for (int i = 0; i < kBarTraces; ++i)
    if (s.Trace[i] == 1) ++n;
  return n == 0 ? 1 : n;
}

fw::RECT GraphRect(const fw::RECT& frame, int n, int i) {
  if (n < 1) n = 1;
  // A frame from 0 to 300 with n = 3 gives h = 100 and windows 0-97, 100-197 and 200-297. The
  // division drops the remainder, which stays free at the bottom.
  const auto h = static_cast<std::int16_t>((frame.bottom - frame.top) / n);
  const int top = frame.top + i * h;
  return fw::RECT{frame.left, top, frame.right, top + h - 3};
}

int HarmonicPosition(const std::set<std::uint32_t>& layout, int function, int element) {
  const auto it = layout.find(HarmonicItemKey(function, element));
  if (it == layout.end()) return -1;
  // The set is ordered by key, so with (0,0), (0,1) and (1,0) laid out, the item (1,0) is at
  // position 2.
  return static_cast<int>(std::distance(layout.begin(), it));
}

bool IsImpedanceName(const QString& name) {
  static const QStringList kNames = {QStringLiteral("Z"), QStringLiteral("Rs"), QStringLiteral("Xs"),
                                     QStringLiteral("Rp"), QStringLiteral("Xp")};
  return kNames.contains(name);
}

std::optional<double> ImpedanceDecade(const std::vector<float>& values, long long base, int last,
                                      const std::function<bool(float value, int order)>& isError) {
  std::optional<double> mx, mn;
  for (int k = 0; k <= last; ++k) {
    if (!InRange(values, base + k)) continue;
    const float v = values[static_cast<size_t>(base + k)];
    if (!std::isfinite(v) || std::bit_cast<std::uint32_t>(v) == kNoDataWord) continue;
    // An empty isError is allowed and switches this test off.
    if (isError && isError(v, k)) continue;
    const double d = v;
    mx = mx ? std::max(*mx, d) : d;
    mn = mn ? std::min(*mn, d) : d;
  }
  if (!mx) return std::nullopt;
  // The largest magnitude may sit at the negative end, so both extremes are compared.
  const double m = std::max(std::fabs(*mx), std::fabs(*mn));
  // m = 47 ends at n = 2, a scale of 100; m = 100 goes on to n = 3, because the power must exceed
  // m. All zeros stay at 1e-8.
  int n = -8;
  // A float's range bounds the search.
  while (n < 39 && std::pow(10.0, n) <= m) ++n;
  return std::pow(10.0, n);
}

bool CopyBarValues(const std::vector<float>& values, long long base, int count, std::vector<float>& out) {
  out.clear();
  // All or nothing: a block that reaches past the end is refused whole, so a caller sees either
  // count values or none.
  if (count <= 0 || base < 0 || base + count > static_cast<long long>(values.size())) return false;
  out.assign(values.begin() + base, values.begin() + base + count);
  return true;
}

void RebuildHarmonicItems(const BarViewSetting& bar, NumericListViewSetting& list) {
  // Only HarmonicItemSet is rebuilt. HarmonicItemLayout, which describes existing snapshots, is
  // left alone. Two traces with the same function and element share one key.
  list.HarmonicItemSet.clear();
  for (int i = 0; i < kBarTraces; ++i)
    if (bar.Trace[i] == 1) list.HarmonicItemSet.insert(HarmonicItemKey(bar.Function[i], bar.Element[i]));
  for (int n = 0; n < 2; ++n)
    if (list.OrderTrace[n] == 1)
      list.HarmonicItemSet.insert(HarmonicItemKey(list.OrderFunction[n], list.OrderElement[n]));
}

void DeriveScaleTypes(CEquipment& model, BarViewSetting& setting) {
  std::vector<QuantityRow> functions;
  model.GetQuantityList(functions);
  // Without a function list the stored scale types stay as they are, instead of all falling to 0.
  if (functions.empty()) return;
  static const QStringList kLog = {QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("S"),
                                   QStringLiteral("Q")};
  for (int i = 0; i < kBarTraces; ++i) {
    const int f = setting.Function[i];
    setting.YScaleType[i] = InRange(functions, f) && kLog.contains(functions[static_cast<size_t>(f)].name) ? 1 : 0;
  }
}

TraceRanges TraceRangeValues(CEquipment& model, int element, const CMeasureData& snapshot, std::int64_t count,
                             bool harmonicsInLayout) {
  TraceRanges r;
  // Only the instrument's own elements have range words and range settings;
  // a sigma group or an index from an older file keeps 1.0.
  if (element < 0 || element >= model.GetElementNum(false)) return r;
  const std::vector<float>& values = snapshot.values;
  if (count != 0 && harmonicsInLayout) {
    const long long voltage = model.GetDataOffset(0, element, 0);
    const long long current = model.GetDataOffset(1, element, 0);
    if (InRange(values, voltage + 2)) r.voltage = std::fabs(values[static_cast<size_t>(voltage + 2)]);
    if (InRange(values, current + 1)) {
      const float s = values[static_cast<size_t>(current + 1)];
      // Converting a NaN, an infinity or a float beyond the int range is undefined in C++, so such
      // words become sensor 0 before the cast.
      r.sensor = std::isfinite(s) && std::fabs(s) < 2.0e9f ? static_cast<int>(s) : 0;
    }
    if (InRange(values, current + 2)) r.current = std::fabs(values[static_cast<size_t>(current + 2)]);
    return r;
  }
  // Without a snapshot, the settings: read under CommLock, as the
  // measurement and auto-range threads write the ranges. The redraw does
  // not wait behind them: while another thread holds the lock during a
  // measurement the ranges last read stand (none read yet: 1.0).
  using Key = std::pair<const void*, int>;
  thread_local CommLockedAnswers<std::optional<TraceRanges>, Key> answers;
  const std::optional<TraceRanges>& settings = answers.Take(Key(&model, element), [&] {
    TraceRanges read;
    RangeGroup group;
    group.FieldMask = 0xFFFF;
    // The group counts elements from 1, the parameter from 0.
    group.ElementNumber = element + 1;
    model.GetRange(&group);
    std::vector<RangeEntry> rows;
    std::vector<int> indexes;
    model.GetVoltageRangeList(rows, indexes);
    if (const auto v = RangeRowValue(rows, indexes, group.VoltageRange)) read.voltage = *v;
    // The sensor has to be known before the current ranges are fetched, since sensor 1 selects a
    // different list.
    read.sensor = group.CurrentSensor;
    // Both vectors are reused; emptied, they cannot match a current range index with a voltage
    // row.
    rows.clear();
    indexes.clear();
    if (model.IsBarRangeEnable())
      model.GetElementCurrentRangeList(0, rows, indexes, read.sensor == 1);
    else
      model.GetCurrentRangeList(rows, indexes, read.sensor == 1);
    if (const auto v = RangeRowValue(rows, indexes, group.CurrentRange)) read.current = *v;
    return std::optional<TraceRanges>(read);
  });
  return settings.value_or(r);
}

BarPlan PlanBarTraces(CEquipment& model, const BarViewSetting& setting, const std::set<std::uint32_t>& layout,
                      bool harmonicsInLayout, const CMeasureData& snapshot, std::int64_t count) {
  BarPlan plan;
  std::vector<QuantityRow> functions;
  model.GetQuantityList(functions);
  const std::vector<float>& values = snapshot.values;
  int g = 0;
  for (int i = 0; i < kBarTraces; ++i) {
    plan.ranges[i] = TraceRangeValues(model, setting.Element[i], snapshot, count, harmonicsInLayout);
    // This scale stays when the record's function index lies outside the model's list.
    double lower = -100.0, upper = 100.0;
    QString name;
    if (InRange(functions, setting.Function[i])) {
      const QuantityRow& row = functions[static_cast<size_t>(setting.Function[i])];
      lower = row.lower;
      upper = row.upper;
      name = row.name;
    }
    // g advances only for shown traces, so they fill the windows from the front: with traces 0 and
    // 2 on, window 0 shows trace 0 and window 1 shows trace 2. A hidden trace leaves the slot
    // reset for the next one.
    GraphPlan& w = plan.graphs[g];
    w = GraphPlan{};
    if (setting.Trace[i] != 1) continue;
    w.trace = i;
    w.configured = true;
    w.color = static_cast<fw::COLORREF>(setting.Color[i]);
    w.shown = true;
    ++g;
    const int p = HarmonicPosition(layout, setting.Function[i], setting.Element[i]);
    // An item that is not laid out still gets its window, colour and the quantity's own scale, but
    // no values.
    if (p < 0 || !harmonicsInLayout) {
      w.upper = upper;
      w.lower = lower;
      continue;
    }
    const int valueCount = model.GetFunctionIndex224();
    // Items follow each other in blocks of valueCount words. With valueCount 50, a minimum order
    // of 1 and p = 2, the block starts 150 words after the offset.
    const long long base = static_cast<long long>(model.GetDataOffset(6, 0, 0)) +
                           static_cast<long long>(model.GetHarmonicOrderMin() + p) * valueCount;
    if (IsImpedanceName(name) && count != 0 && InRange(values, base)) {
      const int function = model.GetFunctionIndexByName(name + QStringLiteral("(k)"));
      const auto decade = ImpedanceDecade(values, base, model.GetBarOrderMax() + 1, [&](float v, int k) {
        // The comparison is exact, so the trailing blanks of the formatted text count.
        return model.GetValueFormat(v, function, k) == QStringLiteral("Error    ");
      });
      if (decade) {
        upper = *decade;
        lower = -*decade;
      }
    }
    w.upper = upper;
    w.lower = lower;
    // When the block does not fit, w.values is left empty and hasValues stays false; the scale set
    // above still applies.
    if (count != 0 && CopyBarValues(values, base, valueCount, w.values)) {
      w.hasValues = true;
      // Models that name PF and Phi take order 1 of those from the element's
      // own words.
      if (model.IsPFFunctionName() && w.values.size() > 2) {
        int kind = -1;
        if (name == QStringLiteral("PF")) kind = 2;
        if (name == QStringLiteral("Phi")) kind = 3;
        if (kind >= 0) {
          // kind selects the element's word at this offset; -1 above means the function is neither
          // PF nor Phi and keeps its copied value.
          const long long at = model.GetDataOffset(4, setting.Element[i], kind);
          if (InRange(values, at)) w.values[2] = values[static_cast<size_t>(at)];
        }
      }
    }
  }
  plan.used = g;
  return plan;
}

}  // namespace barview
