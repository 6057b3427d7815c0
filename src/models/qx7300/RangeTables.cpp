/*
 * Builds the family's voltage and current ranges once, as two flat tables, and answers row numbers
 * from them. The rows lie in groups, one for a crest factor and an input, told apart by the bits
 * in groupFlags; a lookup turns crest factor, module and sensor flag into such bits and searches
 * the rows that carry them. A group ends with an AUTO row, a table with a terminating row. Since
 * other code stores the row numbers, the order and number of the rows matter as much as their
 * values.
 */
#include "models/qx7300/RangeTables.h"

#include "models/common/RangeLookup.h"

namespace qx7300 {
namespace {

using models::kRangeAuto;
using models::kRangeCrest3;
using models::kRangeCrest6;
using models::kRangeKindBits;
using models::kRangeModule;
using models::kRangeSensor;

// The unit of the number text, while value stays in volts or amperes: the 10mA row holds "10",
// kMilliA and 0.01.
constexpr int kA = 1;
constexpr int kMilliA = 3;
constexpr int kV = 4;
constexpr int kMilliV = 6;

// The voltage AUTO rows carry this label, closing parenthesis included.
constexpr const char* kVoltageAuto = "AUTO)";

// One range as typed in below: the ByName lookups compare command, the ByValue lookups compare
// value in single precision.
struct Row {
  const char* label;
  const char* command;
  const char* number;
  float value;
  int unit;
};

// Appends one group: its ranges, then its AUTO row repeating the last value.
void AddGroup(std::vector<RangeEntry>& table, int flags, const char* autoLabel,
              std::initializer_list<Row> rows) {
  // Counts within the group, while row counts over the whole table. The AUTO row takes the next
  // count: in the current table's crest 3 module group it has row 16 and position 9.
  int position = 0;
  float last = 0.0f;
  int lastUnit = 0;
  for (const Row& r : rows) {
    RangeEntry e;
    // Read before the push, so that row is the index the entry gets.
    e.row = static_cast<int>(table.size());
    e.position = position++;
    e.label = QString::fromLatin1(r.label);
    e.command = QString::fromLatin1(r.command);
    e.number = QString::fromLatin1(r.number);
    e.value = r.value;
    e.unitCode = r.unit;
    e.enableMask = 15;
    e.groupFlags = flags;
    table.push_back(e);
    last = r.value;
    lastUnit = r.unit;
  }
  RangeEntry a;
  a.row = static_cast<int>(table.size());
  a.position = position;
  a.label = QString::fromLatin1(autoLabel);
  a.command = QStringLiteral("AUTO");
  a.number = QStringLiteral("AUTO");
  a.value = last;
  a.unitCode = lastUnit;
  a.enableMask = 15;
  // The extra bit makes these flags differ from the plain group's, so code that compares
  // groupFlags for equality passes over the AUTO row.
  a.groupFlags = flags | kRangeAuto;
  table.push_back(a);
}

// Appends the row that VoltageRow and CurrentRow fall back to. Its row number and unit are set;
// the other fields keep the defaults of RangeEntry.
void AddEnd(std::vector<RangeEntry>& table, int unit) {
  RangeEntry e;
  e.row = static_cast<int>(table.size());
  e.unitCode = unit;
  table.push_back(e);
}

// Crest 3 ranges fill rows 0 to 11 with AUTO in 12, crest 6 ranges rows 13 to 24 with AUTO in 25,
// and the end row is 26. Adding or removing a row moves those after it and has to be matched in
// kVoltageRows.
std::vector<RangeEntry> MakeVoltageTable() {
  std::vector<RangeEntry> t;
  AddGroup(t, kRangeCrest3, kVoltageAuto,
           {{"1.5V", "1.5E+00", "1.5", 1.5f, kV},
            {"3V", "3.0E+00", "3", 3.0f, kV},
            {"6V", "6.0E+00", "6", 6.0f, kV},
            {"10V", "10.0E+00", "10", 10.0f, kV},
            {"15V", "15.0E+00", "15", 15.0f, kV},
            {"30V", "30.0E+00", "30", 30.0f, kV},
            {"60V", "60.0E+00", "60", 60.0f, kV},
            {"100V", "100.0E+00", "100", 100.0f, kV},
            {"150V", "150.0E+00", "150", 150.0f, kV},
            {"300V", "300.0E+00", "300", 300.0f, kV},
            {"600V", "600.0E+00", "600", 600.0f, kV},
            {"1000V", "1.0000E+03", "1000", 1000.0f, kV}});
  // Each range is half the crest 3 range at the same position, such as 0.75 V for 1.5 V.
  AddGroup(t, kRangeCrest6, kVoltageAuto,
           {{"0.75V", "750.0E-03", "0.75", 0.75f, kV},
            {"1.5V", "1.50E+00", "1.5", 1.5f, kV},
            {"3V", "3.00E+00", "3", 3.0f, kV},
            {"5V", "5.00E+00", "5", 5.0f, kV},
            {"7.5V", "7.50E+00", "7.5", 7.5f, kV},
            {"15V", "15.00E+00", "15", 15.0f, kV},
            {"30V", "30.00E+00", "30", 30.0f, kV},
            {"50V", "50.00E+00", "50", 50.0f, kV},
            {"75V", "75.00E+00", "75", 75.0f, kV},
            {"150V", "150.00E+00", "150", 150.0f, kV},
            {"300V", "300.00E+00", "300", 300.0f, kV},
            {"500V", "500.00E+00", "500", 500.0f, kV}});
  AddEnd(t, kV);
  return t;
}

// The direct, module and sensor groups start at rows 0, 7 and 17 for crest factor 3 and at 26, 33
// and 43 for crest factor 6; the end row is 52. Values recur between groups, so a value alone
// names no row: at crest factor 3, 1.0 is row 0, 13 or 21.
std::vector<RangeEntry> MakeCurrentTable() {
  std::vector<RangeEntry> t;
  AddGroup(t, kRangeCrest3, "AUTO",
           {{"1A", "1.0E+00", "1", 1.0f, kA},
            {"2A", "2.0E+00", "2", 2.0f, kA},
            {"5A", "5.0E+00", "5", 5.0f, kA},
            {"10A", "10.0E+00", "10", 10.0f, kA},
            {"20A", "20.0E+00", "20", 20.0f, kA},
            {"50A", "50.0E+00", "50", 50.0f, kA}});
  AddGroup(t, kRangeCrest3 | kRangeModule, "AUTO",
           {{"10mA", "10.0E-03", "10", 0.01f, kMilliA},
            {"20mA", "20.0E-03", "20", 0.02f, kMilliA},
            {"50mA", "50.0E-03", "50", 0.05f, kMilliA},
            {"100mA", "100.0E-03", "100", 0.1f, kMilliA},
            {"200mA", "200.0E-03", "200", 0.2f, kMilliA},
            {"500mA", "500.0E-03", "500", 0.5f, kMilliA},
            {"1A", "1.00E+00", "1", 1.0f, kA},
            {"2A", "2.00E+00", "2", 2.0f, kA},
            {"5A", "5.00E+00", "5", 5.0f, kA}});
  // Sensor inputs are measured as voltages, hence volt units in the current table. Labels cuts the
  // four characters of "Ext ", so the prefix cannot change length alone.
  AddGroup(t, kRangeCrest3 | kRangeSensor, "AUTO",
           {{"Ext 50mV", "50.0E-03", "50", 0.05f, kMilliV},
            {"Ext 100mV", "100.0E-03", "100", 0.1f, kMilliV},
            {"Ext 200mV", "200.0E-03", "200", 0.2f, kMilliV},
            {"Ext 500mV", "500.0E-03", "500", 0.5f, kMilliV},
            {"Ext 1V", "1.00E+00", "1", 1.0f, kV},
            {"Ext 2V", "2.00E+00", "2", 2.0f, kV},
            {"Ext 5V", "5.00E+00", "5", 5.0f, kV},
            {"Ext 10V", "10.00E+00", "10", 10.0f, kV}});
  AddGroup(t, kRangeCrest6, "AUTO",
           {{"500mA", "500.0E-03", "500", 0.5f, kMilliA},
            {"1A", "1.0E+00", "1", 1.0f, kA},
            {"2.5A", "2.5E+00", "2.5", 2.5f, kA},
            {"5A", "5.0E+00", "5", 5.0f, kA},
            {"10A", "10.0E+00", "10", 10.0f, kA},
            {"25A", "25.0E+00", "25", 25.0f, kA}});
  AddGroup(t, kRangeCrest6 | kRangeModule, "AUTO",
           {{"5mA", "5.0E-03", "5", 0.005f, kMilliA},
            {"10mA", "10.0E-03", "10", 0.01f, kMilliA},
            {"25mA", "25.0E-03", "25", 0.025f, kMilliA},
            {"50mA", "50.0E-03", "50", 0.05f, kMilliA},
            {"100mA", "100.0E-03", "100", 0.1f, kMilliA},
            {"250mA", "250.0E-03", "250", 0.25f, kMilliA},
            {"500mA", "500.0E-03", "500", 0.5f, kMilliA},
            {"1A", "1.000E+00", "1", 1.0f, kA},
            {"2.5A", "2.500E+00", "2.5", 2.5f, kA}});
  AddGroup(t, kRangeCrest6 | kRangeSensor, "AUTO",
           {{"Ext 25mV", "25.0E-03", "25", 0.025f, kMilliV},
            {"Ext 50mV", "50.0E-03", "50", 0.05f, kMilliV},
            {"Ext 100mV", "100.0E-03", "100", 0.1f, kMilliV},
            {"Ext 250mV", "250.0E-03", "250", 0.25f, kMilliV},
            {"Ext 500mV", "500.0E-03", "500", 0.5f, kMilliV},
            {"Ext 1V", "1.000E+00", "1", 1.0f, kV},
            {"Ext 2.5V", "2.500E+00", "2.5", 2.5f, kV},
            {"Ext 5V", "5.000E+00", "5", 5.0f, kV}});
  AddEnd(t, kA);
  return t;
}

// For Max and Min, which so have a group to search whatever crest factor they are given.
int CrestBitStepping(int crestFactor) { return crestFactor == 3 ? kRangeCrest3 : kRangeCrest6; }

// For the lookups by value and by name; 0 tells them that no group fits the crest factor.
int CrestBitExact(int crestFactor) {
  if (crestFactor == 3) return kRangeCrest3;
  if (crestFactor == 6) return kRangeCrest6;
  return 0;
}

// Sensor flag 1 wins over the module, even module 5. No bit at all means the direct rows.
int InputGroup(int module, int sensorFlag) {
  if (sensorFlag == 1) return kRangeSensor;
  return module == 5 ? kRangeModule : 0;
}

// Compares the flags for equality, since a test of the crest bit alone would also take in the
// module, sensor and AUTO rows of that crest factor.
QStringList Labels(int flags, bool dropExt) {
  QStringList list;
  for (const RangeEntry& r : CurrentRangeTable()) {
    if (r.groupFlags != flags) continue;
    list.append(dropExt ? r.label.mid(4) : r.label);
  }
  return list;
}

}  // namespace

// Built on the first call and kept until the program ends, so references to the table and its rows
// stay valid.
const std::vector<RangeEntry>& VoltageRangeTable() {
  static const std::vector<RangeEntry> table = MakeVoltageTable();
  return table;
}

const std::vector<RangeEntry>& CurrentRangeTable() {
  static const std::vector<RangeEntry> table = MakeCurrentTable();
  return table;
}

// A lookup's -1 can be passed straight in: it gives the end row, 26, as 27 does.
const RangeEntry& VoltageRow(int row) {
  const auto& t = VoltageRangeTable();
  return row >= 0 && row < static_cast<int>(t.size()) ? t[row] : t.back();
}

const RangeEntry& CurrentRow(int row) {
  const auto& t = CurrentRangeTable();
  return row >= 0 && row < static_cast<int>(t.size()) ? t[row] : t.back();
}

void GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                   QList<QStringList>& sensor) {
  voltage.clear();
  for (int crest : {kRangeCrest3, kRangeCrest6}) {
    QStringList list;
    for (const RangeEntry& r : VoltageRangeTable()) {
      if (r.groupFlags == crest) list.append(r.label);
    }
    voltage.append(list);
  }
  // Not cleared first, unlike voltage and sensor: a second call with the same list leaves four
  // pairs in it.
  current.append({Labels(kRangeCrest3, false), Labels(kRangeCrest6, false)});
  current.append({Labels(kRangeCrest3 | kRangeModule, false),
                  Labels(kRangeCrest6 | kRangeModule, false)});
  sensor.clear();
  sensor.append(Labels(kRangeCrest3 | kRangeSensor, true));
  sensor.append(Labels(kRangeCrest6 | kRangeSensor, true));
}

int GetCurrentRangeMax(int crestFactor, bool optionEX, int module, int sensorFlag) {
  // Without the EX option the flag is taken as 0 and the module picks the group: crest factor 3,
  // module 5 and flag 1 then answer row 15 (5A) instead of row 24 (Ext 10V).
  const int flags = InputGroup(module, sensorFlag == 1 && optionEX ? 1 : 0) |
                    CrestBitStepping(crestFactor);
  return models::LastRowOfFirstRun(CurrentRangeTable(), flags);
}

int GetCurrentRangeMin(int crestFactor, bool optionEX, int module, int sensorFlag) {
  const int flags = InputGroup(module, sensorFlag == 1 && optionEX ? 1 : 0) |
                    CrestBitStepping(crestFactor);
  const int row = models::FirstEnabledRow(CurrentRangeTable(), flags);
  return row < 0 ? 0 : row;
}

int GetCurrentRangeByValue(int crestFactor, int module, float value, int* sensorOut,
                           int sensorFlag) {
  // Written before the crest factor is checked, so the caller gets it when the lookup finds
  // nothing as well.
  if (sensorOut) *sensorOut = sensorFlag;
  const int crest = CrestBitExact(crestFactor);
  if (crest == 0) return 0;
  const int row =
      models::FirstRowWithValue(CurrentRangeTable(), InputGroup(module, sensorFlag) | crest, value);
  // 0 stands for no match and is also the direct 1A row of crest factor 3. With module 5 and no
  // sensor, 0.5 gives row 12 at crest factor 3 and row 39 at 6.
  return row < 0 ? 0 : row;
}

int GetCurrentRangeByName(int crestFactor, int module, QString range, int* sensorOut, int kind) {
  int sensor = 0;
  if (kind == 9) {
    const qsizetype at = range.indexOf(QLatin1String("EXT"));
    if (at >= 0) {
      sensor = 1;
      // Skips the three letters and one separator, so "EXT,1.00E+00" finds row 21 at crest factor
      // 3. The search is case-sensitive, and a text without "EXT" leaves the sensor flag 0.
      range = range.mid(at + 4);
    }
  } else {
    sensor = kind;
  }
  if (sensorOut) *sensorOut = sensor;
  const int crest = CrestBitExact(crestFactor);
  if (crest == 0) return -1;
  const int flags = InputGroup(module, sensor) | crest;
  const auto& table = CurrentRangeTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The group has to match too, because commands recur: at crest factor 3 "500.0E-03" is row 12
    // for module 5 and row 20 for the sensor.
    if (table[i].groupFlags == flags && models::RangeTextMatches(range, table[i].command)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Row 11 (1000V) for crest factor 3, otherwise row 24 (500V).
int GetVoltageRangeMax(int crestFactor) {
  return models::LastRowOfFirstRun(VoltageRangeTable(), CrestBitStepping(crestFactor));
}

int GetVoltageRangeMin(int crestFactor) {
  const int row = models::FirstEnabledRow(VoltageRangeTable(), CrestBitStepping(crestFactor));
  return row < 0 ? 0 : row;
}

int GetVoltageRangeByValue(int crestFactor, float value) {
  const int crest = CrestBitExact(crestFactor);
  if (crest == 0) return 0;
  // 15 V is row 4 at crest factor 3 and row 18 at 6; 1000 V has no row at 6 and ends as 0.
  const int row = models::FirstRowWithValue(VoltageRangeTable(), crest, value);
  return row < 0 ? 0 : row;
}

int GetVoltageRangeByName(int crestFactor, QString range) {
  const int crest = CrestBitExact(crestFactor);
  const auto& table = VoltageRangeTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RangeEntry& r = table[i];
    // An unknown crest factor needs no early return here: masking with 0 skips every row and the
    // answer is -1.
    if ((r.enableMask & 1) == 0 || (r.groupFlags & crest) == 0 ||
        (r.groupFlags & kRangeKindBits) != 0) {
      continue;
    }
    if (models::RangeTextMatches(range, r.command)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qx7300
