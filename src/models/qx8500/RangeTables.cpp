/*
 * Builds the voltage and current range tables and answers lookups over them by group bits, which
 * combine the crest factor with the input kind. Each table is built on first use, and callers then
 * share references to it. A lookup turns the crest factor, and for currents the element, into
 * group bits and takes rows whose bits equal them; the panel lists test the bits one by one
 * instead. Since AUTO rows carry an extra bit, neither road picks them. Row numbers follow from
 * the order of the groups, so moving a group or range renumbers the rows behind it.
 */
#include "models/qx8500/RangeTables.h"

#include <initializer_list>

#include "framework/Numbers.h"
#include "models/common/RangeLookup.h"

namespace qx8500 {

namespace {

// Both masks contain bit 0, the bit the two list functions test; a table built without it would
// give empty lists.
constexpr int kVoltageModules = 0xf;
constexpr int kCurrentModules = 0x1;

struct Range {
  const char* label;
  const char* token;
};

// The ranges member only refers to a temporary array that lives as long as the call building the
// table, so Build copies what it needs into RangeEntry rows and keeps no Group.
struct Group {
  int flags;
  const char* autoLabel;
  std::initializer_list<Range> ranges;
};

// The milli units are tested first because "5mA" also ends in "A". What ends in none of the three
// tested endings counts as volts, code 4.
int UnitCode(const QString& label) {
  if (label.endsWith(QLatin1String("mA"))) return 3;
  if (label.endsWith(QLatin1String("mV"))) return 6;
  return label.endsWith(QLatin1Char('A')) ? 1 : 4;
}

// The label's number: without "Ext " and the unit.
QString Number(QString label) {
  // The prefix has to go first, as the loop below strips letters from the end only: "Ext 50mV"
  // becomes "50mV" and then "50".
  if (label.startsWith(QLatin1String("Ext "))) label.remove(0, 4);
  while (!label.isEmpty() && label.back().isLetter()) label.chop(1);
  return label;
}

// The groups in table order, each followed by its AUTO row (value and unit
// of the group's highest range), then the terminating row.
std::vector<RangeEntry> Build(std::initializer_list<Group> groups, int modules) {
  std::vector<RangeEntry> rows;
  for (const Group& g : groups) {
    int position = 0;
    for (const Range& r : g.ranges) {
      RangeEntry e;
      e.row = static_cast<int>(rows.size());
      e.position = position++;
      e.label = QString::fromUtf8(r.label);
      e.command = QLatin1String(r.token);
      e.number = Number(e.label);
      // The value comes from the token and so is in the base unit, while number and unit code
      // follow the label: "500mA" gives value 0.5, number "500" and unit code 3.
      e.value = static_cast<float>(fw::atof(QByteArray(r.token)));
      e.unitCode = UnitCode(e.label);
      e.enableMask = modules;
      e.groupFlags = g.flags;
      rows.push_back(e);
    }
    // Copying the last row passes on its value, unit and mask, so a group must list its highest
    // range last and must not be empty.
    RangeEntry a = rows.back();
    a.row = static_cast<int>(rows.size());
    a.position = position;
    a.label = QLatin1String(g.autoLabel);
    a.command = a.number = QStringLiteral("AUTO");
    a.groupFlags = g.flags | models::kRangeAuto;
    rows.push_back(a);
  }
  // This row has no group bits, which keeps it out of the panel lists, and it serves as the answer
  // for a row number outside the table.
  RangeEntry end;
  end.row = static_cast<int>(rows.size());
  rows.push_back(end);
  return rows;
}

// A crest factor other than 3 or 6 gives no bit, and the panel lists then stay empty.
int CrestBits(int crestFactor) {
  if (crestFactor == 3) return models::kRangeCrest3;
  return crestFactor == 6 ? models::kRangeCrest6 : 0;
}

// The sensor case outranks the module: a 2 A module read through the sensor gets the sensor bit
// alone.
int KindBits(const ElementInput& element, bool external) {
  if (external) return models::kRangeSensor;
  return element.moduleCode == kModule2A ? models::kRangeModule : 0;
}

std::span<const RangeEntry> Rows(const std::vector<RangeEntry>& table) { return table; }

int OrZero(int row) { return row < 0 ? 0 : row; }

}  // namespace

const std::vector<RangeEntry>& VoltageRangeTable() {
  // The AUTO rows' label is "AUTO)" as the instrument's tables give it.
  static const std::vector<RangeEntry> rows = Build(
      {{0x1, "AUTO)", {{"15V", "15.0E+00"}, {"30V", "30.0E+00"}, {"60V", "60.0E+00"}, {"100V", "100.0E+00"},
                       {"150V", "150.0E+00"}, {"300V", "300.0E+00"}, {"600V", "600.0E+00"}, {"1000V", "1.0E+03"}}},
       {0x2, "AUTO)", {{"7.5V", "7.5E+00"}, {"15V", "15.0E+00"}, {"30V", "30.0E+00"}, {"50V", "50.0E+00"},
                       {"75V", "75.0E+00"}, {"150V", "150.0E+00"}, {"300V", "300.0E+00"}, {"500V", "500.0E+00"}}}},
      kVoltageModules);
  return rows;
}

// Rows 0 to 26 are for crest factor 3 and rows 27 to 53 for crest factor 6, each half in the order
// direct, 2 A module, sensor. Adding or removing a range must go along with kCurrentRows, which
// bounds the row access and the name search.
const std::vector<RangeEntry>& CurrentRangeTable() {
  static const std::vector<RangeEntry> rows = Build(
      {{0x01, "AUTO", {{"500mA", "500.0E-03"}, {"1A", "1.0E+00"}, {"2A", "2.0E+00"}, {"5A", "5.0E+00"},
                       {"10A", "10.0E+00"}, {"20A", "20.0E+00"}, {"30A", "30.0E+00"}}},
       {0x11, "AUTO", {{"5mA", "5.0E-03"}, {"10mA", "10.0E-03"}, {"20mA", "20.0E-03"}, {"50mA", "50.0E-03"},
                       {"100mA", "100.0E-03"}, {"200mA", "200.0E-03"}, {"500mA", "500.0E-03"}, {"1A", "1.0E+00"},
                       {"2A", "2.0E+00"}}},
       {0x21, "AUTO", {{"Ext 50mV", "50.0E-03"}, {"Ext 100mV", "100.0E-03"}, {"Ext 200mV", "200.0E-03"},
                       {"Ext 500mV", "500.0E-03"}, {"Ext 1V", "1.0E+00"}, {"Ext 2V", "2.0E+00"}, {"Ext 5V", "5.0E+00"},
                       {"Ext 10V", "10.0E+00"}}},
       {0x02, "AUTO", {{"250mA", "250.0E-03"}, {"500mA", "500.0E-03"}, {"1A", "1.0E+00"}, {"2.5A", "2.5E+00"},
                       {"5A", "5.0E+00"}, {"10A", "10.0E+00"}, {"15A", "15.0E+00"}}},
       {0x12, "AUTO", {{"2.5mA", "2.5E-03"}, {"5mA", "5.0E-03"}, {"10mA", "10.0E-03"}, {"25mA", "25.0E-03"},
                       {"50mA", "50.0E-03"}, {"100mA", "100.0E-03"}, {"250mA", "250.0E-03"}, {"500mA", "500.0E-03"},
                       {"1A", "1.0E+00"}}},
       {0x22, "AUTO", {{"Ext 25mV", "25.0E-03"}, {"Ext 50mV", "50.0E-03"}, {"Ext 100mV", "100.0E-03"},
                       {"Ext 250mV", "250.0E-03"}, {"Ext 500mV", "500.0E-03"}, {"Ext 1V", "1.0E+00"},
                       {"Ext 2.5V", "2.5E+00"}, {"Ext 5V", "5.0E+00"}}}},
      kCurrentModules);
  return rows;
}

const RangeEntry& VoltageRow(int row) {
  const auto& t = VoltageRangeTable();
  return row >= 0 && row < kVoltageRows ? t[std::size_t(row)] : t.back();
}

const RangeEntry& CurrentRow(int row) {
  const auto& t = CurrentRangeTable();
  return row >= 0 && row < kCurrentRows ? t[std::size_t(row)] : t.back();
}

// Here the terminal has a say: crest factor 3 on a 30 A module with `external` set gives 0x21 on
// terminal 1 but 0x01 on terminal 0. The lookup variant below would give 0x21 for both.
int CurrentGroupForLimits(int crestFactor, const ElementInput& element, bool external) {
  const int kind = KindBits(element, external && element.terminal == 1);
  return kind | (crestFactor == 3 ? models::kRangeCrest3 : models::kRangeCrest6);
}

int CurrentGroupForLookup(int crestFactor, const ElementInput& element, bool external) {
  return KindBits(element, external) | CrestBits(crestFactor);
}

// For crest factor 3 and a direct 30 A element this is row 6, the 30 A range; the AUTO row 7 has
// other bits and ends the run.
int GetCurrentRangeMax(int crestFactor, const ElementInput& element, bool external) {
  return models::LastRowOfFirstRun(Rows(CurrentRangeTable()), CurrentGroupForLimits(crestFactor, element, external));
}

int GetCurrentRangeMin(int crestFactor, const ElementInput& element, bool external) {
  return OrZero(
      models::FirstEnabledRow(Rows(CurrentRangeTable()), CurrentGroupForLimits(crestFactor, element, external)));
}

// The comparison is exact, so the value must be the same float the token yields. A miss gives 0,
// which is also the number of a real row.
int GetCurrentRangeByValue(int crestFactor, const ElementInput& element, float value, bool external) {
  return OrZero(models::FirstRowWithValue(Rows(CurrentRangeTable()),
                                          CurrentGroupForLookup(crestFactor, element, external), value));
}

int GetCurrentRangeByName(int crestFactor, const ElementInput& element, QString name, int kind, bool* externalOut) {
  bool external = kind == 1;
  if (kind == 9) {
    external = false;
    const qsizetype at = name.indexOf(QLatin1String("EXT"));
    if (at >= 0) {
      external = true;
      // For "EXT,5.0E+00" the remaining text is "5.0E+00", which with crest factor 3 leads to row
      // 24, the "Ext 5V" range.
      name = name.mid(at + 4);  // "EXT," and the range token
    }
  }
  if (externalOut != nullptr) *externalOut = external;
  const int group = CurrentGroupForLookup(crestFactor, element, external);
  const auto& t = CurrentRangeTable();
  for (int row = 0; row <= kCurrentRows; ++row) {
    const RangeEntry& e = t[std::size_t(row)];
    if (e.groupFlags == group && models::RangeTextMatches(name, e.command)) return row;
  }
  return -1;
}

int GetVoltageRangeMax(int crestFactor) {
  return models::LastRowOfFirstRun(Rows(VoltageRangeTable()),
                                   crestFactor == 3 ? models::kRangeCrest3 : models::kRangeCrest6);
}

int GetVoltageRangeMin(int crestFactor) {
  return OrZero(models::FirstEnabledRow(Rows(VoltageRangeTable()),
                                        crestFactor == 3 ? models::kRangeCrest3 : models::kRangeCrest6));
}

int GetVoltageRangeByValue(int crestFactor, float value) {
  return OrZero(models::FirstRowWithValue(Rows(VoltageRangeTable()), CrestBits(crestFactor), value));
}

// The same token can stand in both groups, so the crest factor decides: "150.0E+00" is row 4 for 3
// and row 14 for 6.
int GetVoltageRangeByName(int crestFactor, const QString& name) {
  const int group = CrestBits(crestFactor);
  const auto& t = VoltageRangeTable();
  for (int row = 0; row < kVoltageRows; ++row) {
    const RangeEntry& e = t[std::size_t(row)];
    if (e.groupFlags == group && models::RangeTextMatches(name, e.command)) return row;
  }
  return -1;
}

// Appends to both vectors without clearing them, keeping them parallel. Crest factor 6 adds the
// row numbers 9 to 16.
void VoltageRangeList(int crestFactor, std::vector<RangeEntry>& rows, std::vector<int>& indexes) {
  const int crest = CrestBits(crestFactor);
  for (const RangeEntry& e : VoltageRangeTable()) {
    if ((e.enableMask & 1) == 0 || (e.groupFlags & crest) == 0 || (e.groupFlags & models::kRangeAuto) != 0) continue;
    rows.push_back(e);
    indexes.push_back(e.row);
  }
}

void CurrentRangeList(int crestFactor, const ElementInput& element, bool sensorList, std::vector<RangeEntry>& rows,
                      std::vector<int>& indexes) {
  const int crest = CrestBits(crestFactor);
  const int kind = element.terminal == 1 ? models::kRangeSensor : KindBits(element, false);
  for (const RangeEntry& e : CurrentRangeTable()) {
    if ((e.enableMask & 1) == 0 || (e.groupFlags & crest) == 0 || (e.groupFlags & models::kRangeAuto) != 0) continue;
    const int bits = e.groupFlags & models::kRangeKindBits;
    // The two lists differ only for a direct element without the 2 A module: its kind is 0, so the
    // sensor list takes nothing and the other list takes the rows without kind bits.
    const bool take = sensorList ? (bits != 0 && (bits & kind) != 0) : (kind == 0 ? bits == 0 : (bits & kind) != 0);
    if (!take) continue;
    rows.push_back(e);
    // The number within the group, not the table row: the sensor rows 18 to 25 of crest factor 3
    // are listed as 0 to 7.
    indexes.push_back(e.position);
  }
}

}  // namespace qx8500
