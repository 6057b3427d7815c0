/*
 * Builds the cell texts of the matrix from a flat array of floats. FillMatrix first collects one
 * range record per element, then works out for each cell an element index, a data column and from
 * both a position in the snapshot. The value found there and the matching range record go to the
 * model, which makes the text. A lookup that fails on the way leaves the dashes already placed in
 * the cell.
 */
#include "views/MatrixCells.h"

#include <cmath>
#include <limits>

#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelKindTable.h"

namespace matrixview {

namespace {

const QString kDashes = QStringLiteral("---------");

// Leaves out untouched when the index is outside the array, so callers use it only after a true
// result.
bool ValueAt(const std::vector<float>& values, long long index, float& out) {
  if (index < 0 || index >= static_cast<long long>(values.size())) return false;
  out = values[static_cast<size_t>(index)];
  return true;
}

int ToIntTowardZero(float v) {
  if (std::isnan(v)) return 0;
  // 2147483520 is the largest float below 2^31. Converting a float outside the int range is
  // undefined, so such values saturate and NaN becomes 0.
  if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool IsSigmaName(const QString& name) { return name.contains(QStringLiteral("SIGM")); }

bool IsFrequencyRow(const QString& name) { return name == QStringLiteral("FreqU") || name == QStringLiteral("FreqI"); }

}  // namespace

int SigmaBase(int modelKind) { return ModelKindOf(modelKind).SigmaBase; }

int MeasureVariant(bool singleElementSelect, int measureMode) {
  if (singleElementSelect) return 0;
  // The lowest set bit wins: a mode of 6 has bits 1 and 2 set and gives 1.
  for (int bit = 0; bit < 5; ++bit)
    if (measureMode & (1 << bit)) return bit;
  return 0;
}

std::vector<ScaledRangeArgs> ElementRangeRecords(CEquipment& model, const CMeasureData& snapshot, int elementCount) {
  std::vector<ScaledRangeArgs> records;
  for (int e = 0; e < elementCount && e < 64; ++e) {
    ScaledRangeArgs r;
    r.element = e;
    const long long voltage = model.GetDataOffset(0, e, 0);
    const long long current = model.GetDataOffset(1, e, 0);
    float v = 0.0f;
    if (ValueAt(snapshot.values, voltage + 2, v)) r.voltageRange = std::fabs(v);
    if (ValueAt(snapshot.values, current + 2, v)) r.currentRange = std::fabs(v);
    if (ValueAt(snapshot.values, current + 1, v)) r.terminal = ToIntTowardZero(v);
    records.push_back(r);
  }
  return records;
}

std::vector<RowCells> FillMatrix(CEquipment& model, const MatrixShape& shape, const CMeasureData& snapshot,
                                 std::int64_t count, bool rangeDataReady) {
  std::vector<RowCells> cells(shape.rows.size());
  const bool data = rangeDataReady && count != 0;
  std::vector<ScaledRangeArgs> records;
  if (data) records = ElementRangeRecords(model, snapshot, model.GetElementCount());
  const int variant = MeasureVariant(model.IsSingleElementSelect(), shape.measureMode);
  const int sigmaBase = SigmaBase(shape.modelKind);
  const int elements = model.GetElementNum(false);
  // RowCells has a fixed size, so names beyond kValueColumns get no cell.
  const int columns = std::min<int>(static_cast<int>(shape.elementNames.size()), kValueColumns);
  for (size_t r = 0; r < shape.rows.size(); ++r) {
    const QString& function = shape.rows[r].name;
    for (int c = 0; c < columns; ++c) {
      const QString& name = shape.elementNames[c];
      QString& cell = cells[r][static_cast<size_t>(c)];
      // Skipped before the dashes are set, which is what keeps this cell empty.
      if (IsFrequencyRow(function) && IsSigmaName(name)) continue;
      cell = kDashes;
      if (!data) continue;
      int element = -1;
      int recordIndex = -1;
      int recordElement = -1;
      if (IsSigmaName(name)) {
        // The last letter picks the group, A to C giving 0 to 2; another ending leaves the dashes.
        const int k = name.isEmpty() ? -1 : static_cast<int>(QStringLiteral("ABC").indexOf(name.back()));
        if (k < 0) continue;
        element = sigmaBase + k;
        // A sigma group has no record of its own, so the model names the element whose range
        // applies.
        recordIndex = model.GetElementRange(elements + k, nullptr);
        recordElement = elements + k;
      } else {
        bool ok = false;
        // Names count from 1 and indexes from 0, so "1" gives 0 while "0" is refused.
        element = name.toInt(&ok) - 1;
        if (!ok || element < 0) continue;
        recordIndex = recordElement = element;
      }
      const int column = model.GetListItemColumn(static_cast<int>(r));
      if (column < 0) continue;
      const bool ui = function == QStringLiteral("U") || function == QStringLiteral("I");
      const long long position = model.GetDataOffset(2, element, column + (ui ? variant : 0));
      float value = 0.0f;
      if (!ValueAt(snapshot.values, position, value)) continue;
      ScaledRangeArgs record;
      if (recordIndex >= 0 && recordIndex < static_cast<int>(records.size()))
        record = records[static_cast<size_t>(recordIndex)];
      else if (!records.empty())
        record = records.front();
      // Set after the copy, because the record may belong to another element or be the first one
      // taken as a fallback.
      record.function = static_cast<int>(r);
      record.element = recordElement;
      cell = model.GetValueText(value, static_cast<int>(r), record, 0x10000);
    }
  }
  return cells;
}

}  // namespace matrixview
