#pragma once

#include <QString>

#include <vector>

#include "instrument/RangeEntry.h"

// The QX9600's voltage and current range tables and the lookups over them.
// Current ranges depend on the element's input module (30 A, 5 A or the
// current-sensor module with its sensor type), its current terminal and the
// crest factor; every set exists for crest factor 3 and 6.
namespace qx9600 {

// Module codes of the exchangeable input modules.
constexpr int kModule30A = 531901;
constexpr int kModule5A = 531902;
constexpr int kModuleCS = 531903;

// 26 voltage rows and 114 current rows, each followed by a terminating row
// with an empty label. Group flag bits: 0x1 crest factor 3, 0x2 crest
// factor 6, 0x10 5 A module, 0x20 external sensor, 0x100 .. 0x800 the
// sensor groups of the current-sensor module, 0x80 the AUTO row.
const std::vector<RangeEntry>& VoltageRangeTable();
const std::vector<RangeEntry>& CurrentRangeTable();
constexpr int kVoltageRows = 26;
constexpr int kCurrentRows = 114;
// The group flag of the AUTO row.
constexpr int kAutoRowFlag = 0x80;

// The row of a table, or its terminating row for an index outside it.
const RangeEntry& VoltageRow(int row);
const RangeEntry& CurrentRow(int row);

// What the current lookups read of one element.
struct ElementInput {
  int moduleCode = kModule30A;
  int terminal = 0;    // 0 direct input, 1 external current sensor
  int sensorType = 0;  // the current-sensor module's sensor type
};

// The module's bit in a row's module mask (an unknown code counts as 30 A).
int ModuleBit(int moduleCode);
// The crest factor's group bit: 0x1 for 3, 0x2 for 6, else 0.
int CrestBit(int crestFactor);
// The element's current group flag for its own terminal, crest bit added.
int SensorFlags(const ElementInput& element, int crestFactor);

// The row of a value in the element's group, taken as a direct (0) or
// external-sensor (1) range: the exact value, else the first larger, else
// the group's last row; 0 when the group has none. The AUTO row never
// matches. Writes `external` to *externalOut.
int GetCurrentRangeByValue(int crestFactor, const ElementInput& element, float value, int external,
                           int* externalOut = nullptr);
// The row of a command token: kind 9 reads the sensor case from the text
// ("EXT,50.0E-03" is the external-sensor range 50.0E-03), any other kind is
// the sensor case itself. The row whose token is equal as a number or as
// text; -1 when the token names no range of the group.
int GetCurrentRangeByName(int crestFactor, const ElementInput& element, QString token, int kind,
                          int* externalOut = nullptr);
// The highest and lowest row of the 30 A group, or of the 5 A group with
// `secondGroup` (and the EX option); Max -1 and Min 0 when none.
int GetCurrentRangeMax(int crestFactor, bool secondGroup, bool optionEX);
int GetCurrentRangeMin(int crestFactor, bool secondGroup, bool optionEX);

// The voltage lookups over the crest factor's group.
int GetVoltageRangeMax(int crestFactor);
int GetVoltageRangeMin(int crestFactor);
int GetVoltageRangeByValue(int crestFactor, float value);          // exact value, else 0
int GetVoltageRangeByName(int crestFactor, const QString& token);  // AUTO excluded; else -1

}  // namespace qx9600
