#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

#include "instrument/FunctionListItem.h"
#include "instrument/ScaledRange.h"
#include "measurement/CMeasureData.h"

class CEquipment;

// The cell texts of the numeric matrix view: one row per matrix function of
// the model, one value column per element or sigma group, made from what
// the table looks like and a snapshot.
namespace matrixview {

constexpr int kValueColumns = 10;
constexpr int kColumnWidths = 12;
using RowCells = std::array<QString, kValueColumns>;

// The element index of the first sigma group in the numeric data: the
// kind row's SigmaBase.
int SigmaBase(int modelKind);

// The U and I variant the matrix shows (0 rms, 1 mean, 2 dc, 3 rmean, 4 ac):
// the lowest of bits 0 to 4 set in measureMode; 0 on models that measure
// one variant only, and when none is set.
int MeasureVariant(bool singleElementSelect, int measureMode);

// What the table looks like, as the window built it.
struct MatrixShape {
  int modelKind = 0;
  int measureMode = 0;
  QStringList elementNames;  // the value columns, at most kValueColumns
  std::vector<FunctionListItem> rows;
};

// The range record of each element (0 .. elementCount - 1) from the
// snapshot's range words; a word outside the snapshot reads 0.
std::vector<ScaledRangeArgs> ElementRangeRecords(CEquipment& model, const CMeasureData& snapshot, int elementCount);

// The cells of every row. Without data (count 0, or the controller's range
// words not ready) every cell is "---------"; a frequency row under a sigma
// column stays empty; a value position outside the snapshot, an element
// name that names no element and a row without data column are no data.
std::vector<RowCells> FillMatrix(CEquipment& model, const MatrixShape& shape, const CMeasureData& snapshot,
                                 std::int64_t count, bool rangeDataReady = true);

}  // namespace matrixview
