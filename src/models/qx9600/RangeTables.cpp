/*
 * Holds the voltage and current ranges as two flat tables, built once on first use, and finds rows
 * in them by value, by command text or as the ends of a group. A row belongs to a group through
 * its flags, which combine crest factor and input path, and through a mask of the modules that
 * offer it. Lookups first turn the element's settings into these flags and then compare them
 * exactly. The results are row numbers, so the order of groups and ranges in the tables is part of
 * what callers rely on.
 */
#include "models/qx9600/RangeTables.h"

#include <initializer_list>

#include "framework/Numbers.h"
#include "models/common/RangeLookup.h"

namespace qx9600 {

namespace {

constexpr int kAllModules = 0xffff;

// The label is the text shown, from which number and unit are cut. The token becomes the command
// text and is also parsed into the row's value, so the two must describe the same quantity.
struct Range {
  const char* label;
  const char* token;
};

// The low two flag bits are the crest factor (0x1 for 3, 0x2 for 6), and the higher bits are the
// input path that CurrentGroup and SensorFlags compute. The range list is only a view of a
// temporary array, so a Group must not be kept beyond the Build call.
struct Group {
  int moduleMask;
  int flags;
  std::initializer_list<Range> ranges;
};

// The milli units are tested first because "mA" also ends in "A". Whatever matches none of the
// endings is taken as volts, code 4.
int UnitCode(const QString& label) {
  if (label.endsWith(QLatin1String("mA"))) return 3;
  if (label.endsWith(QLatin1String("mV"))) return 6;
  return label.endsWith(QLatin1Char('A')) ? 1 : 4;
}

// The label's number: without "Ext " and the unit.
QString Number(QString label) {
  // "Ext 50mV" becomes "50mV" here, and the loop then strips the trailing letters to leave "50".
  if (label.startsWith(QLatin1String("Ext "))) label.remove(0, 4);
  while (!label.isEmpty() && label.back().isLetter()) label.chop(1);
  return label;
}

// The groups in table order, each followed by its AUTO row (value and unit
// of the group's highest range), then the terminating row.
std::vector<RangeEntry> Build(std::initializer_list<Group> groups, const char* autoLabel) {
  std::vector<RangeEntry> rows;
  for (const Group& g : groups) {
    int position = 0;
    for (const Range& r : g.ranges) {
      RangeEntry e;
      // Taken before the push, so the row number equals the index in the vector; TableRowAt and
      // the lookups depend on that.
      e.row = static_cast<int>(rows.size());
      // Positions count from 1 within the group; 0 is left for the AUTO row.
      e.position = ++position;
      e.label = QString::fromUtf8(r.label);
      e.command = QLatin1String(r.token);
      e.number = Number(e.label);
      // Value lookups compare this float with ==, so a caller's value has to round to the same
      // float as the token's text.
      e.value = static_cast<float>(fw::atof(QByteArray(r.token)));
      e.unitCode = UnitCode(e.label);
      e.enableMask = g.moduleMask;
      e.groupFlags = g.flags;
      rows.push_back(e);
    }
    // The copy brings along the value, unit code and module mask of the group's last range. A
    // group therefore needs at least one range, and its highest must stand last.
    RangeEntry a = rows.back();
    a.row = static_cast<int>(rows.size());
    a.position = 0;
    a.label = QLatin1String(autoLabel);
    a.command = a.number = QStringLiteral("AUTO");
    // The extra flag makes the AUTO row differ from its group, so lookups with exact group flags
    // pass over it and Edge ends its run there.
    a.groupFlags = g.flags | kAutoRowFlag;
    rows.push_back(a);
  }
  rows.push_back(RangeEntry{.row = static_cast<int>(rows.size())});
  return rows;
}

// A negative row, or one at or beyond the terminating row, gives the terminating row. Build always
// appends that row, so the table is never empty and the index stays valid.
const RangeEntry& TableRowAt(const std::vector<RangeEntry>& table, int row) {
  const int last = static_cast<int>(table.size()) - 1;
  return table[static_cast<std::size_t>(row >= 0 && row < last ? row : last)];
}

// "NAN" equals no number: it names no range.
bool SameToken(const RangeEntry& row, const QString& token) { return models::RangeTextMatches(token, row.command); }

// The lookups over the rows of one group (module bit and exact flags).
template <class Match>
int Find(const std::vector<RangeEntry>& table, int moduleBit, int flags, Match&& match, float larger) {
  // An exact match wins at once. Otherwise the result is the first row above the wanted value,
  // then the group's last row, then 0 if the group has no row for this module. This relies on
  // ascending ranges: in the 500mA to 30A group, 3 A gives the 5A row and 40 A gives the 30A row.
  int first = -1;
  int lastRow = -1;
  for (const RangeEntry& r : table) {
    if (r.groupFlags != flags || (r.enableMask & moduleBit) == 0) continue;
    if (match(r)) return r.row;
    if (first < 0 && r.value > larger) first = r.row;
    lastRow = r.row;
  }
  if (first >= 0) return first;
  return lastRow >= 0 ? lastRow : 0;
}

// For the 30A and 5A modules the external argument alone picks the path, not the element's
// terminal. Other modules use it only when it is 1 and otherwise follow SensorFlags. A 5A module
// at crest factor 6 gives 0x10 | 0x2 = 0x12 directly and 0x22 externally.
int CurrentGroup(const ElementInput& e, int crestFactor, int external) {
  if (e.moduleCode == kModule30A || e.moduleCode == kModule5A) {
    const int direct = e.moduleCode == kModule5A ? 0x10 : 0;
    return (external == 1 ? 0x20 : direct) | CrestBit(crestFactor);
  }
  return external == 1 ? 0x20 | CrestBit(crestFactor) : SensorFlags(e, crestFactor);
}

// Returns the first or last row of a group, or -1 if no row has these flags. The module mask is
// not looked at, which works because each group in a table has flags of its own.
int Edge(const std::vector<RangeEntry>& table, int flags, bool last) {
  int found = -1;
  for (const RangeEntry& r : table) {
    if (r.groupFlags == flags) {
      if (!last) return r.row;
      found = r.row;
    } else if (found >= 0) {
      break;  // the first contiguous run only
    }
  }
  return found;
}

}  // namespace

// Crest factor 3 fills rows 0 to 11 with AUTO at 12, and crest factor 6 fills rows 13 to 24 with
// AUTO at 25. Each range of the second group is half the one at the same position in the first, so
// the groups must stay equally long and in step.
const std::vector<RangeEntry>& VoltageRangeTable() {
  static const std::vector<RangeEntry> table = Build({{kAllModules,
                                                       0x1,
                                                       {{"1.5V", "1.5E+00"},
                                                        {"3V", "3.0E+00"},
                                                        {"6V", "6.0E+00"},
                                                        {"10V", "10.0E+00"},
                                                        {"15V", "15.0E+00"},
                                                        {"30V", "30.0E+00"},
                                                        {"60V", "60.0E+00"},
                                                        {"100V", "100.0E+00"},
                                                        {"150V", "150.0E+00"},
                                                        {"300V", "300.0E+00"},
                                                        {"600V", "600.0E+00"},
                                                        {"1000V", "1.0000E+03"}}},
                                                      {kAllModules,
                                                       0x2,
                                                       {{"0.75V", "750.0E-03"},
                                                        {"1.5V", "1.50E+00"},
                                                        {"3V", "3.00E+00"},
                                                        {"5V", "5.00E+00"},
                                                        {"7.5V", "7.50E+00"},
                                                        {"15V", "15.00E+00"},
                                                        {"30V", "30.00E+00"},
                                                        {"50V", "50.00E+00"},
                                                        {"75V", "75.00E+00"},
                                                        {"150V", "150.00E+00"},
                                                        {"300V", "300.00E+00"},
                                                        {"500V", "500.00E+00"}}}},
                                                     "AUTO)");
  return table;
}

// Groups come in pairs whose flags differ only in the crest bits, and the crest factor 6 group
// halves the ranges of its partner, apart from rounding (6.67mA and 3.33mA). The same value occurs
// in several groups, so a row can be told only by flags and module mask together.
const std::vector<RangeEntry>& CurrentRangeTable() {
  static const std::vector<RangeEntry> table = Build(
      {{0x1,
        0x1,
        {{"500mA", "500.0E-03"},
         {"1A", "1.0E+00"},
         {"2A", "2.0E+00"},
         {"5A", "5.0E+00"},
         {"10A", "10.0E+00"},
         {"20A", "20.0E+00"},
         {"30A", "30.0E+00"}}},
       {0x2,
        0x11,
        {{"5mA", "5.0E-03"},
         {"10mA", "10.0E-03"},
         {"20mA", "20.0E-03"},
         {"50mA", "50.0E-03"},
         {"100mA", "100.0E-03"},
         {"200mA", "200.0E-03"},
         {"500mA", "500.0E-03"},
         {"1A", "1.000E+00"},
         {"2A", "2.000E+00"},
         {"5A", "5.000E+00"}}},
       {kAllModules,
        0x21,
        {{"Ext 50mV", "50.0E-03"},
         {"Ext 100mV", "100.0E-03"},
         {"Ext 200mV", "200.0E-03"},
         {"Ext 500mV", "500.0E-03"},
         {"Ext 1V", "1.00E+00"},
         {"Ext 2V", "2.00E+00"},
         {"Ext 5V", "5.00E+00"},
         {"Ext 10V", "10.00E+00"}}},
       {0x1,
        0x2,
        {{"250mA", "250.0E-03"},
         {"500mA", "500.0E-03"},
         {"1A", "1.00E+00"},
         {"2.5A", "2.50E+00"},
         {"5A", "5.00E+00"},
         {"10A", "10.00E+00"},
         {"15A", "15.00E+00"}}},
       {0x2,
        0x12,
        {{"2.5mA", "2.5E-03"},
         {"5mA", "5.0E-03"},
         {"10mA", "10.0E-03"},
         {"25mA", "25.0E-03"},
         {"50mA", "50.0E-03"},
         {"100mA", "100.0E-03"},
         {"250mA", "250.0E-03"},
         {"500mA", "500.0E-03"},
         {"1A", "1.0000E+00"},
         {"2.5A", "2.5000E+00"}}},
       {kAllModules,
        0x22,
        {{"Ext 25mV", "25.0E-03"},
         {"Ext 50mV", "50.0E-03"},
         {"Ext 100mV", "100.0E-03"},
         {"Ext 250mV", "250.0E-03"},
         {"Ext 500mV", "500.0E-03"},
         {"Ext 1V", "1.000E+00"},
         {"Ext 2.5V", "2.500E+00"},
         {"Ext 5V", "5.000E+00"}}},
       {0x4,
        0x101,
        {{"10mA", "10.0E-03"},
         {"25mA", "25.0E-03"},
         {"50mA", "50.0E-03"},
         {"100mA", "100.0E-03"},
         {"250mA", "250.0E-03"},
         {"500mA", "500.0E-03"},
         {"1A", "1.0E+00"}}},
       {0x4,
        0x201,
        {{"6.67mA", "6.67E-03"},
         {"16.7mA", "16.7E-03"},
         {"33.3mA", "33.3E-03"},
         {"66.7mA", "66.7E-03"},
         {"167mA", "167.0E-03"},
         {"333mA", "333.0E-03"},
         {"667mA", "667.0E-03"}}},
       {0x4,
        0x401,
        {{"5mA", "5.0E-03"},
         {"10mA", "10.0E-03"},
         {"20mA", "20.0E-03"},
         {"50mA", "50.0E-03"},
         {"100mA", "100.0E-03"},
         {"200mA", "200.0E-03"}}},
       {0x4,
        0x801,
        {{"5mA", "5.0E-03"}, {"10mA", "10.0E-03"}, {"25mA", "25.0E-03"}, {"50mA", "50.0E-03"}, {"100mA", "100.0E-03"}}},
       {0x4,
        0x102,
        {{"5mA", "5.0E-03"},
         {"12.5mA", "12.5E-03"},
         {"25mA", "25.0E-03"},
         {"50mA", "50.0E-03"},
         {"125mA", "125.0E-03"},
         {"250mA", "250.0E-03"},
         {"500mA", "500.0E-03"}}},
       {0x4,
        0x202,
        {{"3.33mA", "3.33E-03"},
         {"8.33mA", "8.33E-03"},
         {"16.7mA", "16.7E-03"},
         {"33.3mA", "33.3E-03"},
         {"83.3mA", "83.3E-03"},
         {"167mA", "167.0E-03"},
         {"333mA", "333.0E-03"}}},
       {0x4,
        0x402,
        {{"2.5mA", "2.5E-03"},
         {"5mA", "5.0E-03"},
         {"10mA", "10.0E-03"},
         {"25mA", "25.0E-03"},
         {"50mA", "50.0E-03"},
         {"100mA", "100.0E-03"}}},
       {0x4,
        0x802,
        {{"2.5mA", "2.5E-03"},
         {"5mA", "5.0E-03"},
         {"12.5mA", "12.5E-03"},
         {"25mA", "25.0E-03"},
         {"50mA", "50.0E-03"}}}},
      "AUTO");
  return table;
}

const RangeEntry& VoltageRow(int row) { return TableRowAt(VoltageRangeTable(), row); }
const RangeEntry& CurrentRow(int row) { return TableRowAt(CurrentRangeTable(), row); }

int ModuleBit(int moduleCode) {
  // 531901 gives 0x1, 531902 gives 0x2 and so on up to 0x20 for 531906; other codes are treated
  // like 531901. Bits above 0x4 match only the current groups open to all modules.
  return moduleCode >= 531901 && moduleCode <= 531906 ? 1 << (moduleCode - 531901) : 0x1;
}

// A crest factor other than 3 or 6 gives no bit, which the voltage lookups treat as no group.
int CrestBit(int crestFactor) { return crestFactor == 3 ? 0x1 : crestFactor == 6 ? 0x2 : 0; }

// Unlike CurrentGroup, this reads the path from the element's terminal for every module it knows.
// Sensor type 4 on terminal 0 at crest factor 3 gives 0x100 | 0x1 = 0x101, the group from 10mA to
// 1A. An unlisted sensor type or terminal leaves just the crest bit.
int SensorFlags(const ElementInput& e, int crestFactor) {
  int flags = 0;
  if (e.moduleCode == kModule30A || e.moduleCode == kModule5A) {
    flags = e.terminal == 1 ? 0x20 : e.moduleCode == kModule5A ? 0x10 : 0;
  } else if (e.moduleCode == kModuleCS) {
    if (e.terminal == 1) {
      flags = 0x20;
    } else if (e.terminal == 0) {
      switch (e.sensorType) {
        case 3:
        case 4:
        case 5: flags = 0x100; break;
        case 2:
        case 6: flags = 0x200; break;
        case 1:
        case 7: flags = 0x400; break;
        case 0:
        case 8: flags = 0x800; break;
        default: break;
      }
    }
  }
  return flags | CrestBit(crestFactor);
}

// Falls back to a nearby range through Find, so it returns a row number even without an exact
// match. The external setting is passed back unchanged, and externalOut may be null.
int GetCurrentRangeByValue(int crestFactor, const ElementInput& element, float value, int external, int* externalOut) {
  if (externalOut != nullptr) *externalOut = external;
  return Find(
      CurrentRangeTable(), ModuleBit(element.moduleCode), CurrentGroup(element, crestFactor, external),
      [value](const RangeEntry& r) { return r.value == value; }, value);
}

int GetCurrentRangeByName(int crestFactor, const ElementInput& element, QString token, int kind, int* externalOut) {
  int external = 0;
  // Kind 9 means the token itself tells whether the input is external; any other kind is used
  // directly as the external setting.
  if (kind == 9) {
    const qsizetype at = token.indexOf(QLatin1String("EXT"));
    if (at >= 0) {
      // Skips "EXT" and the one character after it, so "EXT,50.0E-03" leaves "50.0E-03" for the
      // comparison with the row's command.
      external = 1;
      token = token.mid(at + 4);
    }
  } else {
    external = kind;
  }
  if (externalOut != nullptr) *externalOut = external;
  // A name is a range of the group or none: no nearby range stands in.
  const int group = CurrentGroup(element, crestFactor, external);
  const int moduleBit = ModuleBit(element.moduleCode);
  for (const RangeEntry& r : CurrentRangeTable())
    if (r.groupFlags == group && (r.enableMask & moduleBit) != 0 && SameToken(r, token)) return r.row;
  return -1;
}

// The 0x10 group is used only when both switches are set. At crest factor 3 the result is then row
// 17 (5A) instead of row 6 (30A).
int GetCurrentRangeMax(int crestFactor, bool secondGroup, bool optionEX) {
  return Edge(CurrentRangeTable(), CrestBit(crestFactor) | (secondGroup && optionEX ? 0x10 : 0), true);
}

// Takes the same group as GetCurrentRangeMax, but a group that is not found gives 0 here and -1
// there.
int GetCurrentRangeMin(int crestFactor, bool secondGroup, bool optionEX) {
  const int row = Edge(CurrentRangeTable(), CrestBit(crestFactor) | (secondGroup && optionEX ? 0x10 : 0), false);
  return row < 0 ? 0 : row;
}

// Here every crest factor other than 6 counts as 3, while the voltage lookups by value and name
// accept only 3 and 6.
int GetVoltageRangeMax(int crestFactor) { return Edge(VoltageRangeTable(), crestFactor == 6 ? 0x2 : 0x1, true); }

int GetVoltageRangeMin(int crestFactor) {
  const int row = Edge(VoltageRangeTable(), crestFactor == 6 ? 0x2 : 0x1, false);
  return row < 0 ? 0 : row;
}

int GetVoltageRangeByValue(int crestFactor, float value) {
  for (const RangeEntry& r : VoltageRangeTable())
    if (r.groupFlags == CrestBit(crestFactor) && r.groupFlags != 0 && r.value == value) return r.row;
  return 0;
}

// A miss gives -1 here, so callers can tell an unknown name from row 0.
int GetVoltageRangeByName(int crestFactor, const QString& token) {
  for (const RangeEntry& r : VoltageRangeTable())
    if (r.groupFlags == CrestBit(crestFactor) && r.groupFlags != 0 && SameToken(r, token)) return r.row;
  return -1;
}

}  // namespace qx9600
