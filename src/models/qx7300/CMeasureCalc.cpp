/*
 * Builds the choice lists for efficiency formulas and user-defined items, where an entry's
 * position is the value the settings record keeps. Block lays out the rows for an element count
 * and Build drops the motor row when that option is missing, so positions depend on the
 * instrument: with two elements UDEF1 is at 4 without the motor option and at 5 with it.
 */
#include "models/qx7300/CMeasureCalc.h"

namespace qx7300 {
namespace {

constexpr int kNeedsMotor = 0x2000000;

// One block of the efficiency tables: the rows for one element count, in
// table order, empty rows left out.
std::vector<CMeasureCalc::EfficiencyItem> Block(int n, bool udefList) {
  std::vector<CMeasureCalc::EfficiencyItem> rows;
  auto add = [&](const char* token, const char* text, int flags = 0) {
    rows.push_back({QString::fromLatin1(token), QString::fromLatin1(text), flags});
  };
  if (udefList) {
    add("NONE", "None");
  } else {
    add("OFF", "OFF");
  }
  for (int e = 1; e <= n; ++e) {
    const QString p = QString::asprintf("P%d", e);
    rows.push_back({p, p, 0});
  }
  if (n >= 2) add("PA", "PsigmaA");
  if (n >= 4) add("PB", "PsigmaB");
  if (n >= 6) add("PC", "PsigmaC");
  add("PM", "Pm", kNeedsMotor);
  if (!udefList) {
    add("UDEF1", "Udef1");
    add("UDEF2", "Udef2");
  }
  return rows;
}

std::vector<CMeasureCalc::EfficiencyItem> Build(int elementCount, bool motor, bool udefList) {
  std::vector<CMeasureCalc::EfficiencyItem> list;
  if (elementCount < 1 || elementCount > 6) return list;
  // The vector Block returns lives until the loop ends, so its rows can be moved out.
  for (auto& row : Block(elementCount, udefList)) {
    if ((row.Flags & kNeedsMotor) != 0 && !motor) continue;
    list.push_back(std::move(row));
  }
  return list;
}

}  // namespace

std::vector<CMeasureCalc::EfficiencyItem> BuildEfficiencyItemList(int elementCount, bool motor) {
  return Build(elementCount, motor, false);
}

std::vector<CMeasureCalc::EfficiencyItem> BuildUdefItemList(int elementCount, bool motor) {
  return Build(elementCount, motor, true);
}

}  // namespace qx7300
