/*
 * Keeps the voltage and current ranges as two fixed tables, plus the update-rate tokens, and works
 * out which rows a model, crest factor and input may use. Callers describe the instrument in a
 * RangeSelect and get back zero-based indexes into the whole table. The Max and Min functions go
 * through Walk, which compares the group exactly and honours the valid-range configuration. The
 * value, name and RowTaken functions go through the two Candidate predicates, which test single
 * group bits and do not read that configuration. The tables are built on first use and then only
 * read, so the functions can be called in any order.
 */
#include "models/qx410/RangeTables.h"

#include "models/common/NumericText.h"
#include "models/common/RangeLookup.h"

namespace qx410 {
namespace {

RangeEntry Row(int row, const char* label, const char* token, const char* number, float value, int unit,
               int models, int group, int position) {
  RangeEntry e;
  // The stored number counts from 1, while the look-ups below return the index from 0: the 30V row
  // is index 1 and carries row 2.
  e.row = row + 1;
  e.position = position;
  e.label = QString::fromLatin1(label);
  e.command = QString::fromLatin1(token);
  e.number = QString::fromLatin1(number);
  // The value is in volts or amperes whatever the unit shown: "5mA" has number "5" but value
  // 0.005.
  e.value = value;
  e.unitCode = unit;
  e.enableMask = models;
  e.groupFlags = group;
  return e;
}

constexpr int V = 4, A = 1, MA = 3, MV = 6;

// "NAN" orders neither below nor above any range: it names none.
bool Named(const RangeEntry& r, const QString& text) { return models::RangeTextMatches(text, r.command); }

// The allowed rows of one group: the walk of the maximum (stopping after
// the first run) or of the minimum (over the whole table).
template <class Pick>
int Walk(std::span<const RangeEntry> table, const RangeSelect& s, int key, unsigned bits, bool stopAfterRun,
         Pick pick) {
  int result = -1;
  unsigned b = 1;
  for (std::size_t k = 0; k < table.size(); ++k) {
    const RangeEntry& r = table[k];
    // Rows of other models are skipped before anything else, so they neither use up a
    // configuration bit nor end the run.
    if ((r.enableMask & s.modelBit) == 0) continue;
    if (r.groupFlags == key) {
      // Bit k belongs to the k-th row of this model and group, not to table row k. For kBitQX422
      // at crest factor 3 the direct rows start at index 6 (0.5A), so bits 0b101 allow rows 6 and
      // 8: the maximum is 8 and the minimum 6.
      const bool allowed = !s.configured || (b & bits) != 0;
      if (allowed && pick(result)) result = static_cast<int>(k);
      // The bit moves on for a row that is not allowed as well; otherwise the later bits would
      // slip onto the wrong rows.
      b <<= 1;
    } else if (stopAfterRun && result >= 0) {
      // The run ends only once a row was picked. If the configuration allows none, the walk goes
      // on to the end of the table and the result stays -1.
      break;
    }
  }
  return result;
}

// The group Walk must match exactly, so AUTO rows, which carry 0x80 as well, drop out. Crest
// factor 3 gives 0x01 for the direct input and 0x11 or 0x21 for a sensor. With external set, any
// optionEX other than 1 selects the EX2 group.
int CurrentKey(const RangeSelect& s, bool external) {
  int key = CrestFactorGroup(s.crestFactor);
  if (external) key += s.optionEX == 1 ? kGroupSensorEX1 : kGroupSensorEX2;
  return key;
}

int SensorBit(const RangeSelect& s) {
  return s.optionEX == 1 ? kGroupSensorEX1 : s.optionEX == 2 ? kGroupSensorEX2 : 0;
}

// A current row the value and name look-ups may answer.
bool CurrentCandidate(const RangeSelect& s, const RangeEntry& r, bool external) {
  if ((r.enableMask & s.modelBit) == 0 || (r.groupFlags & CrestFactorGroup(s.crestFactor)) == 0) return false;
  // Without the test for a non-zero sensor, optionEX 0 would give SensorBit 0, which equals the
  // sensor bits of a direct row, and direct rows would pass as external ones.
  const int sensor = r.groupFlags & kGroupSensors;
  if (external) return sensor != 0 && sensor == SensorBit(s) && (r.groupFlags & kGroupAuto) == 0;
  return (r.groupFlags & (kGroupSensors | kGroupAuto)) == 0;
}

// The mask 0xf0 covers the AUTO bit and both sensor bits, leaving the plain ranges of the crest
// factor.
bool VoltageCandidate(const RangeSelect& s, const RangeEntry& r) {
  return (r.enableMask & s.modelBit) != 0 && (r.groupFlags & CrestFactorGroup(s.crestFactor)) != 0 &&
         (r.groupFlags & 0xf0) == 0;
}

}  // namespace

// The row order is part of the interface, because the indexes leave this code: crest factor 3
// holds rows 0 to 5 and crest factor 6 rows 7 to 12, each followed by its AUTO row. CRange in
// Qx110Groups.h has the same bounds as literals. The static array keeps the returned span valid
// after the call.
std::span<const RangeEntry> VoltageRangeTable() {
  static const RangeEntry rows[] = {
      Row(0, "15V", "15.0E+00", "15", 15.0f, V, 0xf, 0x01, 1),
      Row(1, "30V", "30.0E+00", "30", 30.0f, V, 0xf, 0x01, 2),
      Row(2, "60V", "60.0E+00", "60", 60.0f, V, 0xf, 0x01, 3),
      Row(3, "150V", "150.0E+00", "150", 150.0f, V, 0xf, 0x01, 4),
      Row(4, "300V", "300.0E+00", "300", 300.0f, V, 0xf, 0x01, 5),
      Row(5, "600V", "600.0E+00", "600", 600.0f, V, 0xf, 0x01, 6),
      Row(6, "AUTO)", "AUTO", "AUTO", 600.0f, V, 0xf, 0x81, 0),
      Row(7, "7.5V", "7.5E+00", "7.5", 7.5f, V, 0xf, 0x02, 1),
      Row(8, "15V", "15.0E+00", "15", 15.0f, V, 0xf, 0x02, 2),
      Row(9, "30V", "30.0E+00", "30", 30.0f, V, 0xf, 0x02, 3),
      Row(10, "75V", "75.0E+00", "75", 75.0f, V, 0xf, 0x02, 4),
      Row(11, "150V", "150.0E+00", "150", 150.0f, V, 0xf, 0x02, 5),
      Row(12, "300V", "300.0E+00", "300", 300.0f, V, 0xf, 0x02, 6),
      Row(13, "AUTO)", "AUTO", "AUTO", 300.0f, V, 0xf, 0x82, 0),
  };
  return rows;
}

// The same value occurs in several groups, so it names a row only together with crest factor and
// input: 0.05 is row 3 (direct) or 14 (EX2) at crest factor 3, and row 27 or 38 at crest factor 6.
// Rows of one group must stay together and ascending, since Walk takes the last allowed row of the
// run as the maximum.
std::span<const RangeEntry> CurrentRangeTable() {
  static const RangeEntry rows[] = {
      Row(0, "5mA", "0.005E+00", "5", 0.005f, MA, 0x1, 0x01, 1),
      Row(1, "10mA", "0.010E+00", "10", 0.01f, MA, 0x1, 0x01, 2),
      Row(2, "20mA", "0.020E+00", "20", 0.02f, MA, 0x1, 0x01, 3),
      Row(3, "50mA", "0.050E+00", "50", 0.05f, MA, 0x1, 0x01, 4),
      Row(4, "100mA", "0.100E+00", "100", 0.1f, MA, 0x1, 0x01, 5),
      Row(5, "200mA", "0.200E+00", "200", 0.2f, MA, 0x1, 0x01, 6),
      Row(6, "0.5A", "0.500E+00", "0.5", 0.5f, A, 0xd, 0x01, 7),
      Row(7, "1A", "1.000E+00", "1", 1.0f, A, 0xf, 0x01, 8),
      Row(8, "2A", "2.000E+00", "2", 2.0f, A, 0xf, 0x01, 9),
      Row(9, "5A", "5.000E+00", "5", 5.0f, A, 0xf, 0x01, 10),
      Row(10, "10A", "10.000E+00", "10", 10.0f, A, 0xf, 0x01, 11),
      Row(11, "20A", "20.000E+00", "20", 20.0f, A, 0xf, 0x01, 12),
      Row(12, "40A", "40.000E+00", "40", 40.0f, A, 0x2, 0x01, 13),
      Row(13, "AUTO", "AUTO", "AUTO", 20.0f, A, 0xf, 0x81, 0),
      Row(14, "Ext 50mV", "50.0E-03", "50", 0.05f, MV, 0xf, 0x21, 1),
      Row(15, "Ext 100mV", "100.0E-03", "100", 0.1f, MV, 0xf, 0x21, 2),
      Row(16, "Ext 200mV", "200.0E-03", "200", 0.2f, MV, 0xf, 0x21, 3),
      Row(17, "Ext 500mV", "500.0E-03", "500", 0.5f, MV, 0xf, 0x21, 4),
      Row(18, "Ext 1V", "1.0E+00", "1", 1.0f, V, 0xf, 0x21, 5),
      Row(19, "Ext 2V", "2.0E+00", "2", 2.0f, V, 0xf, 0x21, 0),
      Row(20, "Ext 2.5V", "2.5E+00", "2.5", 2.5f, V, 0xf, 0x11, 1),
      Row(21, "Ext 5V", "5.0E+00", "5", 5.0f, V, 0xf, 0x11, 2),
      Row(22, "Ext 10V", "10.0E+00", "10", 10.0f, V, 0xf, 0x11, 0),
      Row(23, "2.5mA", "2.5E-03", "2.5", 0.0025f, MA, 0x1, 0x02, 1),
      Row(24, "5mA", "0.005E+00", "5", 0.005f, MA, 0x1, 0x02, 2),
      Row(25, "10mA", "0.010E+00", "10", 0.01f, MA, 0x1, 0x02, 3),
      Row(26, "25mA", "0.025E+00", "25", 0.025f, MA, 0x1, 0x02, 4),
      Row(27, "50mA", "0.050E+00", "50", 0.05f, MA, 0x1, 0x02, 5),
      Row(28, "100mA", "0.100E+00", "100", 0.1f, MA, 0x1, 0x02, 6),
      Row(29, "250mA", "0.250E+00", "250", 0.25f, MA, 0xd, 0x02, 7),
      Row(30, "0.5A", "0.5E+00", "0.5", 0.5f, A, 0xf, 0x02, 8),
      Row(31, "1A", "1.0E+00", "1", 1.0f, A, 0xf, 0x02, 9),
      Row(32, "2.5A", "2.5E+00", "2.5", 2.5f, A, 0xf, 0x02, 10),
      Row(33, "5A", "5.0E+00", "5", 5.0f, A, 0xf, 0x02, 11),
      Row(34, "10A", "10.0E+00", "10", 10.0f, A, 0xf, 0x02, 12),
      Row(35, "20A", "20.0E+00", "20", 20.0f, A, 0x2, 0x02, 13),
      Row(36, "AUTO", "AUTO", "AUTO", 10.0f, A, 0xf, 0x82, 0),
      Row(37, "Ext 25mV", "25.0E-03", "25", 0.025f, MV, 0xf, 0x22, 1),
      Row(38, "Ext 50mV", "50.0E-03", "50", 0.05f, MV, 0xf, 0x22, 2),
      Row(39, "Ext 100mV", "100.0E-03", "100", 0.1f, MV, 0xf, 0x22, 3),
      Row(40, "Ext 250mV", "250.0E-03", "250", 0.25f, MV, 0xf, 0x22, 4),
      Row(41, "Ext 500mV", "500.0E-03", "500", 0.5f, MV, 0xf, 0x22, 5),
      Row(42, "Ext 1V", "1.0E+00", "1", 1.0f, V, 0xf, 0x22, 0),
      Row(43, "Ext 1.25V", "1.25E+00", "1.25", 1.25f, V, 0xf, 0x12, 1),
      Row(44, "Ext 2.5V", "2.5E+00", "2.5", 2.5f, V, 0xf, 0x12, 2),
      Row(45, "Ext 5V", "5.0E+00", "5", 5.0f, V, 0xf, 0x12, 0),
  };
  return rows;
}

std::span<const char* const> UpdateRateTable() {
  static constexpr const char* rows[] = {"TOT",       "FUND",      "100.0E-03", "250.0E-03", "500.0E-03", "1.00E+00",
                                         "2.00E+00",  "5.00E+00",  "10.00E+00", "20.00E+00", "AUTO"};
  return rows;
}

// Both slices skip "TOT" and "FUND". Nine entries reach exactly to the end of the table, which
// puts "AUTO" at index 8 (kRateAuto); six end at "5.00E+00". A row added or removed means
// adjusting these counts.
std::span<const char* const> UpdateRates(bool eEdition) {
  return UpdateRateTable().subspan(2, eEdition ? 9 : 6);
}

int CrestFactorGroup(int crestFactor) {
  return crestFactor == 3 ? kGroupCf3 : crestFactor == 6 ? kGroupCf6 : 0;
}

// The predicate accepts every allowed row, so the last one wins. Unconfigured at crest factor 3,
// the direct input gives row 11 (20A) for kBitQX410 and row 12 (40A) for kBitQX410HC.
int CurrentRangeMax(const RangeSelect& s, bool external) {
  const int key = CurrentKey(s, external);
  const unsigned bits = external ? s.sensorBits : s.currentBits;
  return Walk(CurrentRangeTable(), s, key, bits, true, [](int) { return true; });
}

// The predicate accepts a row only while nothing is picked, so the first allowed row stays. A
// selection without rows answers 0, which is also a real index; the -1 of CurrentRangeMax tells
// the two apart.
int CurrentRangeMin(const RangeSelect& s, bool external) {
  const int key = CurrentKey(s, external);
  const unsigned bits = external ? s.sensorBits : s.currentBits;
  const int row = Walk(CurrentRangeTable(), s, key, bits, false, [](int result) { return result < 0; });
  return row < 0 ? 0 : row;
}

int VoltageRangeMax(const RangeSelect& s) {
  return Walk(VoltageRangeTable(), s, CrestFactorGroup(s.crestFactor), s.voltageBits, true,
              [](int) { return true; });
}

int VoltageRangeMin(const RangeSelect& s) {
  const int row = Walk(VoltageRangeTable(), s, CrestFactorGroup(s.crestFactor), s.voltageBits, false,
                       [](int result) { return result < 0; });
  return row < 0 ? 0 : row;
}

// The bounds are tested before the table is indexed, so any int may be passed, including the -1 of
// a failed look-up.
bool VoltageRowTaken(const RangeSelect& s, int row) {
  const auto table = VoltageRangeTable();
  return row >= 0 && static_cast<std::size_t>(row) < table.size() && VoltageCandidate(s, table[std::size_t(row)]);
}

bool CurrentRowTaken(const RangeSelect& s, int row, bool external) {
  const auto table = CurrentRangeTable();
  return row >= 0 && static_cast<std::size_t>(row) < table.size() &&
         CurrentCandidate(s, table[std::size_t(row)], external);
}

// The comparison is exact, so the value must be the same float as in the table; a rounded result
// of arithmetic can miss. A miss answers 0, the same as a match on the first row.
int CurrentRangeByValue(const RangeSelect& s, float value, bool external) {
  const auto table = CurrentRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (CurrentCandidate(s, table[k], external) && table[k].value == value) return static_cast<int>(k);
  return 0;
}

int CurrentRangeByName(const RangeSelect& s, const QString& text, bool* external, int kind) {
  bool ext = false;
  QString token = text;
  if (kind == 9) {
    const qsizetype at = text.indexOf(QLatin1String("EXT"));
    if (at >= 0) {
      ext = true;
      // For "EXT,50.0E-03" this leaves "50.0E-03". The search for "EXT" is case-sensitive, and
      // text before it is dropped too.
      token = text.mid(at + 4);  // the separator after "EXT" is dropped
    }
  } else {
    ext = kind != 0;
  }
  // Written before the search, so the caller learns the input even when the result is -1.
  if (external != nullptr) *external = ext;
  const auto table = CurrentRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (CurrentCandidate(s, table[k], ext) && Named(table[k], token)) return static_cast<int>(k);
  return -1;
}

// The crest factor decides between equal values: 150 is row 3 at crest factor 3 and row 11 at 6. A
// value outside the group answers 0.
int VoltageRangeByValue(const RangeSelect& s, float value) {
  const auto table = VoltageRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (VoltageCandidate(s, table[k]) && table[k].value == value) return static_cast<int>(k);
  return 0;
}

int VoltageRangeByName(const RangeSelect& s, const QString& text) {
  const auto table = VoltageRangeTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (VoltageCandidate(s, table[k]) && Named(table[k], text)) return static_cast<int>(k);
  return -1;
}

// Replaces the contents of the three lists. The group is compared exactly, which leaves the AUTO
// names out and keeps entry k of a list in step with bit k of the matching set in RangeSelect.
void RangeNameLists(int modelBit, int optionEX, QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                    QList<QStringList>& sensor) {
  voltage.clear();
  current.clear();
  sensor.clear();
  QList<QStringList> direct;
  for (const int cf : {3, 6}) {
    const int group = CrestFactorGroup(cf);
    QStringList v;
    for (const RangeEntry& r : VoltageRangeTable())
      if (r.groupFlags == group) v.append(r.label);
    voltage.append(v);
    QStringList names;
    for (const RangeEntry& r : CurrentRangeTable())
      if ((r.enableMask & modelBit) != 0 && r.groupFlags == group) names.append(r.label);
    direct.append(names);
    // The sensor lists name the sensor output without the "Ext " mark.
    const int sensorGroup = group | (optionEX == 1 ? kGroupSensorEX1 : kGroupSensorEX2);
    QStringList s;
    for (const RangeEntry& r : CurrentRangeTable())
      if (r.groupFlags == sensorGroup) s.append(r.label.mid(4));
    sensor.append(s);
  }
  // The second pair (a second current module) is empty on this family.
  current.append(direct);
  current.append(QList<QStringList>{QStringList(), QStringList()});
}

}  // namespace qx410
