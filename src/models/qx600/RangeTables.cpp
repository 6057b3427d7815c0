/*
 * Builds the two range tables, each on its first use, and looks rows up by value, by instrument
 * text or by group limit. Build turns plain lists of numbers into one flat run of rows, closing
 * each group with an AUTO row and the table with an end row. The group flags, made from CrestBit
 * and the sensor bit, decide which rows a look-up considers, because one value can stand in
 * several groups. Answers are row indexes into the whole table, so the order of groups and values
 * matters to callers.
 */
#include "models/qx600/RangeTables.h"

#include <cmath>

#include "models/common/NumericText.h"
#include "models/common/RangeLookup.h"

namespace qx600 {

namespace {

struct Group {
  int flags;
  std::vector<double> values;  // in V or A (sensor rows: V)
  // Equals the largest of the values in both tables, so a search by value can meet the same number
  // twice in a group.
  double autoValue;
  int unitSmall;  // unit code below 1 (mV or mA)
  int unitLarge;  // unit code from 1 (V or A)
  const char* prefix;  // label before the number ("Ext ")
  bool volts;
};

QString Trimmed(double value) {
  // Three decimals, then trailing zeros and a bare point go: 7.5 passes from "7.500" to "7.5". The
  // test for a point ends the loop once it is gone, so 1000 keeps its own zeros.
  QString s = QString::number(value, 'f', 3);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  return s;
}

std::vector<RangeEntry> Build(const std::vector<Group>& groups, int endUnit, int enable) {
  std::vector<RangeEntry> rows;
  for (const Group& g : groups) {
    int position = 1;
    for (const double v : g.values) {
      RangeEntry e;
      // The index the entry is about to take; the look-ups return it, so rows must not be moved or
      // removed after this.
      e.row = int(rows.size());
      e.position = position++;
      // Only the number and label are scaled to thousandths: 0.5 A gives "500", "500mA" and the
      // command "500.0E-03", while value stays 0.5.
      const bool small = v < 1.0;
      e.number = Trimmed(small ? v * 1000.0 : v);
      e.label = QString::fromLatin1(g.prefix) + e.number + (small ? QStringLiteral("m") : QString()) +
                (g.volts ? QStringLiteral("V") : QStringLiteral("A"));
      e.command = RangeToken(v);
      e.value = float(v);
      e.unitCode = small ? g.unitSmall : g.unitLarge;
      e.enableMask = enable;
      e.groupFlags = g.flags;
      rows.push_back(e);
    }
    // The extra flag makes this row differ from the numbered rows of its group, so a comparison
    // for equal flags passes it over and Bound stops here.
    RangeEntry a;
    a.row = int(rows.size());
    a.position = 0;
    a.label = g.unitLarge == 4 ? QStringLiteral("AUTO)") : QStringLiteral("AUTO");
    a.command = QStringLiteral("AUTO");
    a.number = QStringLiteral("AUTO");
    a.value = float(g.autoValue);
    a.unitCode = g.unitLarge;
    a.enableMask = enable;
    a.groupFlags = g.flags | kGroupAuto;
    rows.push_back(a);
  }
  RangeEntry end;
  end.row = int(rows.size());
  end.unitCode = endUnit;
  end.enableMask = endUnit == 4 ? 0xf : 1;
  rows.push_back(end);
  return rows;
}

// Rows of the group (group bits equal), first and last before the AUTO row.
int Bound(const std::vector<RangeEntry>& table, int group, bool last) {
  // What an absent group answers: -1 for the last row, but 0 for the first, which is also a real
  // row.
  int found = last ? -1 : 0;
  bool inGroup = false;
  for (const RangeEntry& r : table) {
    if ((r.enableMask & 1) == 0) continue;
    if (r.groupFlags == group) {
      if (!inGroup && !last) return r.row;
      inGroup = true;
      found = r.row;
    } else if (inGroup) {
      break;
    }
  }
  return found;
}

// Equal as texts, or both numbers of equal value ("1.0E+00" and "1"); a
// text that is no number never matches a range by number.
// "NAN" reads as a number no comparison orders: it names no range.
bool SameToken(const QString& token, const QString& text) {
  if (token == text) return true;
  bool a = false;
  bool b = false;
  token.toDouble(&a);
  text.trimmed().toDouble(&b);
  return a && b && models::RangeTextMatches(text.trimmed(), token);
}

}  // namespace

QString RangeToken(double value) {
  int exponent = 0;
  double mantissa = value;
  // Steps of 1000 keep the exponent a multiple of three: 0.05 becomes 50 with exponent -3,
  // "50.0E-03". Zero is let through, as no multiplication would ever bring it to 1.
  while (mantissa != 0.0 && std::fabs(mantissa) < 1.0) {
    mantissa *= 1000.0;
    exponent -= 3;
  }
  while (std::fabs(mantissa) >= 1000.0) {
    mantissa /= 1000.0;
    exponent += 3;
  }
  return QString::asprintf("%.1fE%c%02d", mantissa, exponent < 0 ? '-' : '+', std::abs(exponent));
}

int CrestBit(int crestFactor) { return crestFactor == 3 ? kGroupCrest3 : kGroupCrest6; }

const std::vector<RangeEntry>& VoltageRangeTable() {
  // Each crest factor 6 range is half the crest factor 3 range at the same position, so values
  // recur: 15 V is row 0 for factor 3 and row 10 for factor 6.
  static const std::vector<RangeEntry> table =
      Build({{kGroupCrest3, {15, 30, 60, 100, 150, 300, 600, 1000}, 1000, 6, 4, "", true},
             {kGroupCrest6, {7.5, 15, 30, 50, 75, 150, 300, 500}, 500, 6, 4, "", true}},
            4, 0xf);
  return table;
}

const std::vector<RangeEntry>& CurrentRangeTable() {
  static const std::vector<RangeEntry> table =
      Build({{kGroupCrest3, {0.5, 1, 2, 5, 10, 20, 40}, 40, 3, 1, "", false},
             {kGroupCrest3 | kGroupSensor, {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10}, 10, 6, 4, "Ext ", true},
             {kGroupCrest6, {0.25, 0.5, 1, 2.5, 5, 10, 20}, 20, 3, 1, "", false},
             {kGroupCrest6 | kGroupSensor, {0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5}, 5, 6, 4, "Ext ", true}},
            1, 1);
  return table;
}

int GetCurrentRangeMax(int crestFactor, bool external, bool optionEX) {
  // The sensor group counts only when the option is there too; otherwise the direct group answers.
  // For crest factor 3 that is row 15 with the sensor and row 6 without.
  return Bound(CurrentRangeTable(), CrestBit(crestFactor) | (external && optionEX ? kGroupSensor : 0), true);
}

int GetCurrentRangeMin(int crestFactor, bool external, bool optionEX) {
  return Bound(CurrentRangeTable(), CrestBit(crestFactor) | (external && optionEX ? kGroupSensor : 0), false);
}

int GetCurrentRangeByValue(int crestFactor, float value, bool external) {
  const int group = CrestBit(crestFactor) | (external ? kGroupSensor : 0);
  // The value must equal the stored float exactly, and AUTO rows are left out by their flag. No
  // match gives 0, the same answer as the first row.
  for (const RangeEntry& r : CurrentRangeTable())
    if (r.groupFlags == group && r.value == value) return r.row;
  return 0;
}

int GetCurrentRangeByName(int crestFactor, QString name, int kind, int* externalOut) {
  int external = 0;
  if (kind == 9) {
    const qsizetype at = name.indexOf(QLatin1String("EXT"));
    if (at >= 0) {
      external = 1;
      // Skips "EXT" and the one character after it: "EXT,100.0E-03" leaves "100.0E-03".
      name = name.mid(at + 4);
    }
  } else {
    external = kind;
  }
  // Written before the search, so the caller gets the sensor case even when the answer is -1.
  if (externalOut != nullptr) *externalOut = external;
  const int crest = CrestBit(crestFactor);
  for (const RangeEntry& r : CurrentRangeTable()) {
    if ((r.enableMask & 1) == 0 || (r.groupFlags & crest) == 0) continue;
    const bool high = (r.groupFlags & 0xf0) != 0;
    // With the sensor only rows carrying its bit stay, its AUTO row included; otherwise a row with
    // any bit of 0xf0 is skipped, which drops the sensor and AUTO rows.
    if (external == 1 ? !(high && (r.groupFlags & kGroupSensor)) : high) continue;
    if (SameToken(r.command, name)) return r.row;
  }
  return -1;
}

int GetVoltageRangeMax(int crestFactor) { return Bound(VoltageRangeTable(), CrestBit(crestFactor), true); }
int GetVoltageRangeMin(int crestFactor) { return Bound(VoltageRangeTable(), CrestBit(crestFactor), false); }

int GetVoltageRangeByValue(int crestFactor, float value) {
  const int group = CrestBit(crestFactor);
  // AUTO rows take part here, but the numbered row of equal value comes earlier: 1000 at crest
  // factor 3 gives row 7, not the AUTO row 8.
  for (const RangeEntry& r : VoltageRangeTable())
    if ((r.groupFlags & ~kGroupAuto) == group && r.value == value) return r.row;
  return 0;
}

int GetVoltageRangeByName(int crestFactor, const QString& name) {
  const int group = CrestBit(crestFactor);
  for (const RangeEntry& r : VoltageRangeTable())
    if (r.groupFlags == group && SameToken(r.command, name)) return r.row;
  return -1;
}

}  // namespace qx600
