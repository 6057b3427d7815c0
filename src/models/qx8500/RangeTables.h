#pragma once

#include <QString>

#include <vector>

#include "instrument/RangeEntry.h"

// The QX8500's voltage and current range tables and the eight lookups over
// them. The current ranges depend on the element's input module (30 A, or
// the 2 A module of code 2), its current terminal (direct or external
// sensor) and the crest factor (3 or 6).
namespace qx8500 {

// 18 voltage rows and 54 current rows, each table followed by a terminating
// row (empty texts, value 0, group bits 0). Rows are numbered from 0;
// `position` counts within the group, the AUTO row taking the number after
// the group's last range.
const std::vector<RangeEntry>& VoltageRangeTable();
const std::vector<RangeEntry>& CurrentRangeTable();
constexpr int kVoltageRows = 18;
constexpr int kCurrentRows = 54;

// The row of a table, or its terminating row for an index outside it.
const RangeEntry& VoltageRow(int row);
const RangeEntry& CurrentRow(int row);

// The input module whose rows are the low-current group (0x10).
constexpr int kModule2A = 2;
constexpr int kModule30A = 30;

// What the current lookups read of one element.
struct ElementInput {
  int moduleCode = kModule30A;
  int terminal = 0;  // 0 direct input, 1 external current sensor
};

// The current group bits of Max and Min: the sensor rows when asked for and
// the element's terminal is the sensor, else the 2 A rows on a 2 A module,
// else the direct rows; with the crest bit (1 for 3, else 2).
int CurrentGroupForLimits(int crestFactor, const ElementInput& element, bool external);
// The current group bits of the value and name lookups: the sensor rows when
// `external`, else as the module says; crest bit 1 for 3, 2 for 6, none else.
int CurrentGroupForLookup(int crestFactor, const ElementInput& element, bool external);

// The last row of the first run / the first row whose group bits equal the
// element's group (Max -1 and Min 0 when none).
int GetCurrentRangeMax(int crestFactor, const ElementInput& element, bool external);
int GetCurrentRangeMin(int crestFactor, const ElementInput& element, bool external);
// The first row of the group with exactly this value; 0 when none.
int GetCurrentRangeByValue(int crestFactor, const ElementInput& element, float value, bool external);
// The first row of the group whose token names the text as a number or as
// text; kind 9 reads the sensor case from the text ("EXT,5.0E+00"), kind 1
// asks for the sensor rows, another kind for the direct ones. Writes the
// case to *externalOut (may be null). -1 when none.
int GetCurrentRangeByName(int crestFactor, const ElementInput& element, QString name, int kind,
                          bool* externalOut = nullptr);

// The voltage lookups over the crest factor's group (1 for 3, 2 otherwise
// for Max, Min; 1 for 3, 2 for 6, none else for the value and name).
int GetVoltageRangeMax(int crestFactor);
int GetVoltageRangeMin(int crestFactor);
int GetVoltageRangeByValue(int crestFactor, float value);
int GetVoltageRangeByName(int crestFactor, const QString& name);

// The ranges a panel offers: every row of the crest factor's group but AUTO,
// with its row number (voltage) or its number within its group (current).
// `sensorList` 1 lists the sensor rows of a sensor element and the direct
// rows' kind-specific list otherwise, as the range panel asks.
void VoltageRangeList(int crestFactor, std::vector<RangeEntry>& rows, std::vector<int>& indexes);
void CurrentRangeList(int crestFactor, const ElementInput& element, bool sensorList, std::vector<RangeEntry>& rows,
                      std::vector<int>& indexes);

}  // namespace qx8500
