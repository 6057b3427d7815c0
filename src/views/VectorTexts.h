#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "instrument/ScaledRange.h"
#include "views/VectorGeometry.h"

// The texts of one vector diagram trace: the scale text and the four text
// blocks (a header with the element or wiring unit, the PLL source and
// frequency and the phase differences, then one block of fundamental values
// per element). The view gathers the values from the model; these functions
// only lay them out.

// Row of the model's function table that formats a vector quantity, by
// ModelKind; -1 for kinds without such rows or a quantity out of range.
int VectorFunctionRow(int quantity, int modelKind);
// The elements a unit of the wiring pattern spans (1 to 3).
int VectorPatternElements(int pattern);

// The value at position index of a snapshot's values; false (no data) for
// a position outside the snapshot.
bool SnapshotValueAt(const std::vector<float>& values, long long index, float& out);

// The record the model's value-text operation formats with: row, first element (element blocks; 0 in
// the header), the block kind, the absolute values at voltageOffset + 2 and
// currentOffset + 2 and the value at currentOffset + 1 cut to an int; a
// position outside the snapshot gives 0.
ScaledRangeArgs MakeVectorValueArgs(int row, bool elementBlock, int firstElement, const std::vector<float>& values,
                                    long long voltageOffset, long long currentOffset);

// The model's value text of a float with a function row (the view binds
// the model, the record and the flags).
using ModelValueText = std::function<QString(float value, int row)>;

// The text a line shows for a displayed quantity: the text the model gave
// with the value, unless that is dashes; then the model's text for the row
// (row >= 0 and a model text given), else the width-6 value text.
QString VectorValueText(const QString& displayText, float value, int row, const ModelValueText& modelText = {});

// "%sV\n%sA\n" with the voltage and current the circle's radius stands for,
// computed in single precision; "****.****" twice for a missing unit.
QString VectorScaleText(float crestFactor, float voltageRange, float currentRange, float voltageMag, float currentMag,
                        bool unitMissing);

// What the header block is built from.
struct VectorHeaderInput {
  bool elementMode = false;
  int object = 0;        // the trace's Object
  int elementCount = 0;  // n, elements of the instrument
  int pattern = kWiringP1W2;
  int firstElement = 0;  // e, first element of the unit
  // The wiring unit the trace draws (0 ΣA, 1 ΣB, 2 ΣC) where the object
  // names it by its own number; -1: an object at or past the element count
  // is unit object - n, one below it an element.
  int unit = -1;
  bool unitMissing = false;
  bool snapshotHasValues = false;
  bool phaseDiffEnable = false;  // the model gives U(j)-I(j) and U(k)-I(k)
  QString pllSource;             // the PLL source choice text
  QString pllShortName;          // "fPLL", "fPLL1" or "fPLL2"
  QString frequencyText;
  // Line texts of the phase quantities, indexed by VectorQuantity (7-12).
  std::array<QString, kVectorQuantityCount> phaseText;
};

QString VectorHeaderText(const VectorHeaderInput& in);

// Number of element blocks (0 to 3): none for a missing unit or a first
// element at or past the limit (element mode: element + 1; unit mode: the
// element count), else as many as the pattern has elements (element mode
// one), but no block for an element at or past the limit.
int VectorElementBlockCount(bool elementMode, int pattern, int firstElement, int limit, bool unitMissing);

// The block of fundamental values of element number elementNumber (1-based):
// valueText indexed by VectorQuantity 0-6; the φ line only when
// phaseLine. Without data every value is dashes.
QString VectorElementBlock(int elementNumber, bool hasData, const std::array<QString, 7>& valueText, bool phaseLine);
