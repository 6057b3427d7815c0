// The model's answers that come from the measure-calculation group.
#include "models/common/GroupOps.h"
#include "models/qx8500/CEqQX8500.h"

// Type 0 or 1 the averaging state, type 0 or 2 the NULL state, averaging
// first; the flag says whether a failed query counts as a failure (logged
// and reported once; nothing escapes the slot).
void CEqQX8500::QueryNullAverageState(int type, int flag) {
  groups::Guard(kClassName, "QueryNullAverageState", groups::Post::Yes, [&] {
    const bool raise = (flag & 0xff) != 0;  // the flag's low byte
    if (type == 0 || type == 1) Measure.QueryAverageState(*this, DeviceId, raise);
    if (type == 0 || type == 2) Input.QueryNull(*this, DeviceId, raise);
  });
}

// The role goes out at once (unless the FFT band is wide).
void CEqQX8500::SetSyncMeasure(int role) {
  Measure.Synchronize = role;
  groups::Guard(kClassName, "SetSyncMeasure", groups::Post::Yes, [&] { Measure.SetSynchronize(*this, DeviceId); });
}

// The harmonic-list quantities with their default display limits.
void CEqQX8500::GetQuantityList(std::vector<QuantityRow>& out) const {
  static constexpr double kLimits[14][2] = {{0.1, 1000},  {0.0001, 1},  {0.1, 1000},  {-1000, 100}, {-1000, 100},
                                            {-1, 1},      {-180, 180},  {-180, 180},  {-180, 180},  {-1000, 100},
                                            {-1000, 100}, {-1000, 100}, {-1000, 100}, {-1000, 100}};
  QStringList names;
  QStringList units;
  GetFunctionName(names, units);
  for (qsizetype k = 0; k < names.size() && k < 14; ++k) {
    QuantityRow row;
    row.lower = kLimits[k][0];
    row.upper = kLimits[k][1];
    row.name = names[k];
    row.unit = units[k];
    out.push_back(row);
  }
}
