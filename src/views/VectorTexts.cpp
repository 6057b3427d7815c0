/*
 * Lays out values the caller has already fetched as the tab-separated lines of a vector diagram.
 * For one value, VectorFunctionRow picks the formatting row, MakeVectorValueArgs fills the
 * matching record from the snapshot and VectorValueText settles the string, which then goes into
 * VectorHeaderText or VectorElementBlock. Nothing is kept between calls, and an absent value
 * becomes dashes or asterisks instead of an error.
 */
#include "views/VectorTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "instrument/ModelKindTable.h"
#include "instrument/ModelKinds.h"
#include "measurement/ValueText.h"

namespace {

// VectorValueText compares whole strings with this, so it has to equal, to the hyphen, the text
// the model gives for no value.
const QString kDashes = QStringLiteral("---------");

QString Num(const char* format, int a) { return QString::asprintf(format, a); }

// A line "name = value °" or, without a value, "name = ---------".
QString PhaseLine(const char* name, int a, int b, const QString* value) {
  QString line = QString::fromUtf8(name).arg(a).arg(b) + QStringLiteral("\t=\t");
  if (value) return line + *value + QStringLiteral("\t°\n");
  return line + kDashes + QStringLiteral("\n");
}

int ToIntTowardZero(float v) {
  if (std::isnan(v)) return 0;
  // As a float the int maximum rounds up to 2147483648, so >= also stops that value, which no
  // longer fits; converting an out-of-range or NaN float to int is undefined in C++.
  if (v >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

int VectorPatternElements(int pattern) {
  switch (pattern) {
    case kWiringP1W3:
    case kWiringP3W3: return 2;
    case kWiringP3W4:
    case kWiringV3A3: return 3;
    default: return 1;
  }
}

int VectorFunctionRow(int quantity, int modelKind) {
  if (quantity == kVectorElemUI) quantity = kVectorUiIi;
  if (quantity < 0 || quantity > kVectorUkIk) return -1;
  const ModelKindRow& row = ModelKindOf(modelKind);
  if (row.VectorFundamentalRow < 0) return -1;
  const int fundamentalFirst = row.VectorFundamentalRow, phaseFirst = row.VectorPhaseRow;
  // Fundamental values and phase differences are two separate runs of rows, each in quantity
  // order: with a fundamental row of 40, quantity 2 gives row 42.
  return quantity <= kVectorPhi ? fundamentalFirst + quantity : phaseFirst + (quantity - kVectorUiUj);
}

bool SnapshotValueAt(const std::vector<float>& values, long long index, float& out) {
  // The size is cast to signed, so a position of -1 is refused here instead of turning into a huge
  // index; out then keeps its old value.
  if (index < 0 || index >= static_cast<long long>(values.size())) return false;
  out = values[static_cast<size_t>(index)];
  return true;
}

ScaledRangeArgs MakeVectorValueArgs(int row, bool elementBlock, int firstElement, const std::vector<float>& values,
                                    long long voltageOffset, long long currentOffset) {
  ScaledRangeArgs r;
  r.function = row;
  r.element = elementBlock ? firstElement : 0;
  r.order = elementBlock ? 2 : 0;
  float v = 0.0f;
  // A refused position leaves the field at its ScaledRangeArgs default. With a currentOffset of
  // 20, the terminal comes from position 21 and the current range from 22.
  if (SnapshotValueAt(values, voltageOffset + 2, v)) r.voltageRange = std::fabs(v);
  if (SnapshotValueAt(values, currentOffset + 2, v)) r.currentRange = std::fabs(v);
  if (SnapshotValueAt(values, currentOffset + 1, v)) r.terminal = ToIntTowardZero(v);
  return r;
}

QString VectorValueText(const QString& displayText, float value, int row, const ModelValueText& modelText) {
  if (displayText != kDashes) return displayText;
  if (row >= 0 && modelText) return modelText(value, row);
  return FormatValueText(6, value, false);
}

QString VectorScaleText(float crestFactor, float voltageRange, float currentRange, float voltageMag, float currentMag,
                        bool unitMissing) {
  if (unitMissing) return QStringLiteral("****.****V\n****.****A\n");
  const float u = crestFactor * voltageRange;  // single precision, as drawn
  const float i = crestFactor * currentRange;
  const float su = u / voltageMag;
  const float si = i / currentMag;
  return FormatValueText(4, su, false) + QStringLiteral("V\n") + FormatValueText(4, si, false) + QStringLiteral("A\n");
}

QString VectorHeaderText(const VectorHeaderInput& in) {
  const int n = in.elementCount;
  const int o = in.object;
  const int e = in.firstElement;
  const bool data = in.snapshotHasValues && !in.unitMissing;
  const bool unitLines = !in.elementMode && (o >= n || in.unit >= 0);
  // A missing unit takes the default case below whatever pattern it carries, so it gets dashes for
  // its kind and the placeholder phase lines.
  const int pattern = in.unitMissing ? kWiringP1W2 : in.pattern;
  QString out;

  // 1. What the trace shows.
  if (!unitLines) {
    out += Num("Element %d\n", o + 1);
  } else {
    const int u = in.unit >= 0 ? in.unit : o - n;
    const QChar letter = u <= 2 ? QChar('A' + u) : QChar('?');  // no unit beyond ΣC
    // The wiring is named only when all its elements exist: with n = 6 and e = 4, two holds (5 <
    // 6) but three does not (6 < 6), so a three-element pattern shows dashes.
    const bool two = e + 1 < n && e >= 0;
    const bool three = e + 2 < n && e >= 0;
    QString kind;
    if (pattern == kWiringP1W3 && two) kind = QStringLiteral("1P3W");
    if (pattern == kWiringP3W3 && two) kind = QStringLiteral("3P3W");
    if (pattern == kWiringP3W4 && three) kind = QStringLiteral("3P4W");
    if (pattern == kWiringV3A3 && three) kind = QStringLiteral("3P3W(3V3A)");
    out += QStringLiteral("Wiring Σ ") + letter + QStringLiteral("\t=\t") + (kind.isEmpty() ? kDashes : kind) +
           QStringLiteral("\n");
  }

  // 2. PLL source and frequency.
  if (data) {
    out += QStringLiteral("PLL Src\t=\t") + in.pllSource + QStringLiteral("\n");
    out += in.pllShortName + QStringLiteral("\t=\t") + (in.frequencyText.isEmpty() ? kDashes : in.frequencyText) +
           QStringLiteral("\tHz\n");
  } else {
    out += QStringLiteral("PLL Src\t=\t") + kDashes + QStringLiteral("\n");
    out += in.pllShortName + QStringLiteral("\t=\t") + kDashes + QStringLiteral("\n");
  }

  // 3. Phase differences.
  const int d = in.phaseDiffEnable ? 1 : 0;
  const auto& t = in.phaseText;
  if (in.elementMode) {
    out += PhaseLine("φU%1-I%2", o + 1, o + 1, data ? &t[kVectorElemUI] : nullptr);
    return out;
  }
  if (!unitLines) {
    if (!data) out += PhaseLine("φU%1-I%2", o + 1, o + 1, nullptr);
    return out;
  }
  // A null pointer makes PhaseLine write dashes, so the lines stay in place without data.
  auto value = [&](int q) { return data ? &t[static_cast<size_t>(q)] : nullptr; };
  switch (pattern) {
    case kWiringP1W3:
    case kWiringP3W3:
      out += PhaseLine("φU%1-U%2", e + 1, e + 2, value(kVectorUiUj));
      out += PhaseLine("φU%1-I%2", e + 1, e + 1, value(kVectorUiIi));
      // d moves the voltage along with the current: for e = 0 this reads φU2-I2 with d = 1 and
      // φU1-I2 with d = 0.
      out += PhaseLine("φU%1-I%2", e + 1 + d, e + 2, value(kVectorUjIj));
      break;
    case kWiringP3W4:
    case kWiringV3A3:
      out += PhaseLine("φU%1-U%2", e + 1, e + 2, value(kVectorUiUj));
      out += PhaseLine("φU%1-U%2", e + 1, e + 3, value(kVectorUiUk));
      out += PhaseLine("φU%1-I%2", e + 1, e + 1, value(kVectorUiIi));
      out += PhaseLine("φU%1-I%2", e + 1 + d, e + 2, value(kVectorUjIj));
      out += PhaseLine("φU%1-I%2", e + 1 + 2 * d, e + 3, value(kVectorUkIk));
      break;
    default:
      if (data) break;  // a one-element unit has no phase lines
      // Reached only without data, also for a missing unit: the letters i, j and k take the place
      // of element numbers, and d again picks the voltage.
      out += QStringLiteral("φUi-Uj\t=\t---------\nφUi-Uk\t=\t---------\nφUi-Ii\t=\t---------\n");
      out += d ? QStringLiteral("φUj-Ij\t=\t---------\nφUk-Ik\t=\t---------\n")
               : QStringLiteral("φUi-Ij\t=\t---------\nφUi-Ik\t=\t---------\n");
      break;
  }
  return out;
}

int VectorElementBlockCount(bool elementMode, int pattern, int firstElement, int limit, bool unitMissing) {
  if (unitMissing || firstElement < 0 || firstElement >= limit) return 0;
  const int blocks = elementMode ? 1 : VectorPatternElements(pattern);
  // A three-element unit that starts at element 4 with a limit of 6 gives min(3, 2) = 2 blocks.
  return std::min(blocks, limit - firstElement);
}

QString VectorElementBlock(int elementNumber, bool hasData, const std::array<QString, 7>& valueText, bool phaseLine) {
  struct Line {
    const char* name;
    const char* unit;  // nullptr: no unit column
  };
  // The order is that of quantities 0 to 6, since the same index reads valueText. φ must stay
  // last, because leaving it out just shortens the loop to six.
  static const Line kLines[7] = {
      {" U%1(1)", "V"},   {" I%1(1)", "A"},    {" P%1(1)", "W"}, {" S%1(1)", "VA"},
      {" Q%1(1)", "var"}, {"λ%1(1)", nullptr}, {"φ%1(1)", "°"},
  };
  QString out;
  const int lines = phaseLine ? 7 : 6;
  for (int q = 0; q < lines; ++q) {
    out += QString::fromUtf8(kLines[q].name).arg(elementNumber) + QStringLiteral("\t");
    if (!hasData) {
      out += kDashes + QStringLiteral("\n");
      continue;
    }
    out += valueText[static_cast<size_t>(q)];
    if (kLines[q].unit) out += QStringLiteral("\t") + QString::fromUtf8(kLines[q].unit);
    out += QStringLiteral("\n");
  }
  return out;
}
