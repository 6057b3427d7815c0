#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "instrument/RangeEntry.h"

// The QX7300's voltage and current range tables and the lookups over them.
// Every range index that a group, a setup block or a panel stores is a row of
// one of these tables. The lookups are pure functions of the tables, the
// crest factor and one element's input.
namespace qx7300 {

// 26 voltage rows and a terminating row (row 26); 52 current rows and a
// terminating row (row 52).
const std::vector<RangeEntry>& VoltageRangeTable();
const std::vector<RangeEntry>& CurrentRangeTable();
constexpr int kVoltageRows = 27;
constexpr int kCurrentRows = 53;

// The range panel's name lists. The voltage output is emptied and receives
// the lists for crest factor 3 then 6; the current output receives, after
// whatever it holds, the 50 A module's pair and then the 5 A module's pair;
// the sensor output is emptied and receives its pair (no "Ext " prefix).
void GetRangeTable(QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                   QList<QStringList>& sensor);

// The current-range lookups select the group of the element's input:
// external sensor rows for sensor flag 1, else the 5 A module's rows when the
// element's module is 5, else the 50 A module's rows; then the crest factor's
// rows. No lookup ever answers an AUTO row.
//
// Max and Min step the range: the highest and lowest range row of the group.
// The sensor group needs the EX option (without it sensor flag 1 selects the
// direct rows). A crest factor other than 3 counts as 6. Max answers -1 and
// Min 0 when no row qualifies.
int GetCurrentRangeMax(int crestFactor, bool optionEX, int module, int sensorFlag);
int GetCurrentRangeMin(int crestFactor, bool optionEX, int module, int sensorFlag);

// The first row of the group whose value equals `value` exactly (single
// precision, no nearest match); 0 when none. A crest factor other than 3 or 6
// selects no row. Writes sensorFlag to *sensorOut.
int GetCurrentRangeByValue(int crestFactor, int module, float value, int* sensorOut,
                           int sensorFlag);

// The first row of the group whose command value reads as the same number as
// the text, or failing that equals it exactly; -1 when none. Kind 9 takes the
// sensor flag from the text: a text containing "EXT" is a sensor range and is
// cut to what follows "EXT" and one separator ("EXT,1.00E+00" names
// "1.00E+00"). Any other kind is the sensor flag itself (0 direct, 1 sensor).
int GetCurrentRangeByName(int crestFactor, int module, QString range, int* sensorOut, int kind);

// The voltage lookups: rows of crest factor 3 (flags 0x01) or otherwise 6
// for Max and Min; crest factor 3 or 6 exactly for ByValue and ByName.
// ByName answers -1 for a text that names no range of the group.
int GetVoltageRangeMax(int crestFactor);
int GetVoltageRangeMin(int crestFactor);
int GetVoltageRangeByValue(int crestFactor, float value);
int GetVoltageRangeByName(int crestFactor, QString range);

// The row of the table, or the terminating row for an index outside it.
const RangeEntry& VoltageRow(int row);
const RangeEntry& CurrentRow(int row);

}  // namespace qx7300
