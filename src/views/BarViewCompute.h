#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/BarViewSetting.h"
#include "core/NumericListViewSetting.h"
#include "framework/ui/UiTypes.h"
#include "measurement/CMeasureData.h"

class CEquipment;
struct RangeGroup;

// What the harmonic bar view shows, worked out from a snapshot without any
// window: which graph window shows which trace, on which scale and with
// which bar values. The view applies the plan to its graph windows.
namespace barview {

constexpr int kGraphWindows = 3;

// Shown traces (Trace == 1); 1 when none is shown, so that one empty graph
// fills the frame.
int CountTraces(const BarViewSetting& s);

// The rectangle of graph window i when n windows share the frame: each the
// frame's width, (frame height / n, kept to 16 bits) high, 3 pixels apart.
fw::RECT GraphRect(const fw::RECT& frame, int n, int i);

// Position of the item (function, element) among the harmonic items the
// snapshot was laid out with (the number of keys before it); -1 when the
// item is not laid out.
int HarmonicPosition(const std::set<std::uint32_t>& layout, int function, int element);

// Functions whose scale follows the largest harmonic magnitude.
bool IsImpedanceName(const QString& name);

// The decade scale of the impedance functions: of the words base .. base +
// last (positions outside the values are not read) the finite ones that are
// neither the instrument's no-data word nor formatted as an error by
// isError(value, order) give the largest magnitude m; the scale is +-10^n
// for the smallest n from -8 up with 10^n > m. Nothing when no value counts.
std::optional<double> ImpedanceDecade(const std::vector<float>& values, long long base, int last,
                                      const std::function<bool(float value, int order)>& isError);

// Copies count values from base; false (out emptied) when they do not all
// lie inside the values.
bool CopyBarValues(const std::vector<float>& values, long long base, int count, std::vector<float>& out);

// The harmonic items an instrument measures: the bar traces that are shown
// and the numeric list's order lines that are on (keys function << 16 |
// element, unique, ordered).
void RebuildHarmonicItems(const BarViewSetting& bar, NumericListViewSetting& list);

// One graph window's part of the plan.
struct GraphPlan {
  int trace = -1;  // the bar trace it shows; -1: none (cleared)
  bool configured = false;
  fw::COLORREF color = 0;
  bool shown = false;
  double upper = 100.0;
  double lower = -100.0;
  bool hasValues = false;  // values hold the bar values of the snapshot
  std::vector<float> values;
};

// The element's range values of one trace (getParam(trace)).
struct TraceRanges {
  float voltage = 1.0f;
  float current = 1.0f;
  int sensor = 0;
};

struct BarPlan {
  GraphPlan graphs[kGraphWindows];
  int used = 0;  // windows given to shown traces
  TraceRanges ranges[kBarTraces];
};

// Works out the plan of drawTraces for the instrument's model, its bar
// record, the harmonic layout of the snapshot and the snapshot itself
// (count: the store's count; 0 means no data). Every index taken from the
// record (function, element) and every position in the snapshot is
// bounded: what lies outside is no data.
BarPlan PlanBarTraces(CEquipment& model, const BarViewSetting& setting, const std::set<std::uint32_t>& layout,
                      bool harmonicsInLayout, const CMeasureData& snapshot, std::int64_t count);

// The range values of the element of one trace: from the snapshot's range
// words when there is data, else from the range settings the model holds.
TraceRanges TraceRangeValues(CEquipment& model, int element, const CMeasureData& snapshot, std::int64_t count,
                             bool harmonicsInLayout);

// The scale type of each trace: logarithmic for U, I, P, S and Q.
void DeriveScaleTypes(CEquipment& model, BarViewSetting& setting);

}  // namespace barview
