#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "instrument/RangeEntry.h"

// The range and update-rate tables of the QX410 family and their look-ups.
// One table describes the ranges of all eight models: a model class uses the
// rows that carry its model bit, and every look-up counts rows over the whole
// table, so a range index means the same row on every model.
namespace qx410 {

// Model bits of the range tables.
constexpr int kBitQX410 = 1;
constexpr int kBitQX410HC = 2;
constexpr int kBitQX422 = 4;
constexpr int kBitQX423 = 8;

// Group bits.
constexpr int kGroupCf3 = 0x01;
constexpr int kGroupCf6 = 0x02;
constexpr int kGroupSensorEX1 = 0x10;
constexpr int kGroupSensorEX2 = 0x20;
constexpr int kGroupSensors = 0x30;
constexpr int kGroupAuto = 0x80;

// 14 voltage and 46 current rows; each span ends before the empty row.
std::span<const RangeEntry> VoltageRangeTable();
std::span<const RangeEntry> CurrentRangeTable();

// The update rates: "TOT", "FUND", then the E editions' nine rates in
// seconds ("100.0E-03" ... "20.00E+00", "AUTO"). The rate lists of the
// models are slices of it.
std::span<const char* const> UpdateRateTable();
// The update rates of a model: the nine of the E editions, or the first six.
std::span<const char* const> UpdateRates(bool eEdition);
constexpr int kRateAuto = 8;  // the AUTO row of the E editions' list

// What decides which rows a look-up may answer.
struct RangeSelect {
  int modelBit = kBitQX410;
  int crestFactor = 3;  // 3 or 6; any other value selects no row
  int optionEX = 0;     // 0 none, 1 "EX1", 2 "EX2"
  // The valid-range configuration: when `configured`, bit k of a set allows
  // the k-th row (from 0) of the model's rows of its group.
  bool configured = false;
  unsigned voltageBits = 0;
  unsigned currentBits = 0;
  unsigned sensorBits = 0;
};

// The crest factor's group bit (0 for a crest factor other than 3 and 6).
int CrestFactorGroup(int crestFactor);

// The highest / lowest allowed row of the first run of the crest factor's
// (direct or sensor) group: -1 / 0 when no row is allowed.
int CurrentRangeMax(const RangeSelect& s, bool external);
int CurrentRangeMin(const RangeSelect& s, bool external);
int VoltageRangeMax(const RangeSelect& s);
int VoltageRangeMin(const RangeSelect& s);

// True when `row` names a range the instrument takes now: a row of the
// model and the crest factor in force, of the direct or the sensor input
// (never an AUTO row). The valid-range configuration is not asked.
bool VoltageRowTaken(const RangeSelect& s, int row);
bool CurrentRowTaken(const RangeSelect& s, int row, bool external);

// The row of a range value or token (AUTO rows are never found); 0 when no
// value, -1 when no token names one.
int CurrentRangeByValue(const RangeSelect& s, float value, bool external);
// kind 9: the text may name a sensor range as "EXT" + separator + token,
// which sets *external; any other kind sets *external to kind != 0.
int CurrentRangeByName(const RangeSelect& s, const QString& text, bool* external, int kind);
int VoltageRangeByValue(const RangeSelect& s, float value);
int VoltageRangeByName(const RangeSelect& s, const QString& text);

// The range names per crest factor (3 first): the voltage lists, the direct
// current lists followed by a pair of empty lists, the sensor lists.
void RangeNameLists(int modelBit, int optionEX, QList<QStringList>& voltage, QList<QList<QStringList>>& current,
                    QList<QStringList>& sensor);

}  // namespace qx410
