#pragma once

#include <QString>

#include <vector>

#include "instrument/RangeEntry.h"

// The QX600's voltage and current range tables and the lookups over them.
// Groups: crest factor 3 (bit 0x01) or 6 (0x02), the external current
// sensor (0x10), each closed by its AUTO row (0x80).
namespace qx600 {

constexpr int kGroupCrest3 = 0x01;
constexpr int kGroupCrest6 = 0x02;
constexpr int kGroupSensor = 0x10;
constexpr int kGroupAuto = 0x80;

// 18 voltage and 34 current rows, each followed by an end row (empty texts,
// value 0, group 0). `row` is the 0-based row, `position` the index within
// the group from 1 (0 for AUTO).
const std::vector<RangeEntry>& VoltageRangeTable();
const std::vector<RangeEntry>& CurrentRangeTable();
constexpr int kVoltageRows = 18;
constexpr int kCurrentRows = 34;

// The range as the instrument writes it: "500.0E-03", "1.0E+00", "40.0E+00".
QString RangeToken(double value);

// 1 for crest factor 3, 2 otherwise.
int CrestBit(int crestFactor);

int GetCurrentRangeMax(int crestFactor, bool external, bool optionEX);
int GetCurrentRangeMin(int crestFactor, bool external, bool optionEX);
int GetCurrentRangeByValue(int crestFactor, float value, bool external);
// Kind 9 reads the sensor case from the text ("EXT,100.0E-03"); another
// kind is written to *externalOut as it is. The ByName look-ups answer -1
// for a text that names no range.
int GetCurrentRangeByName(int crestFactor, QString name, int kind, int* externalOut);
int GetVoltageRangeMax(int crestFactor);
int GetVoltageRangeMin(int crestFactor);
int GetVoltageRangeByValue(int crestFactor, float value);
int GetVoltageRangeByName(int crestFactor, const QString& name);

}  // namespace qx600
