#pragma once

#include <array>
#include <span>

#include <QString>

class CEquipment;

namespace groups {
template <class R>
struct Setting;
}  // namespace groups

namespace records {

// The harmonic order range of the bar display. Other models' display groups
// embed this record and read it with display::QueryBarOrder.
struct BarOrderRecord {
  int BarOrderStart = 0;  // first harmonic order shown
  int BarOrderEnd = 10;   // last harmonic order shown (10 until read: the lowest last order)
};

namespace display {

// ":DISP:BAR:ORD?" into the record: the reply's first and second numbers
// (ReadBarOrders). Gated by the harmonics option (nothing sent, 0 without
// it); throws "QueryBarOrder::Error".
int QueryBarOrder(CEquipment& eq, int id, BarOrderRecord& r);

// The bar graph's first and last orders of a reply "first,last": each a
// whole number within its range, or the reply is refused
// (groups::ReplyRangeError) and the query that read it fails with both
// orders as they were. A reply without its last order stores neither (a
// part not read is no order): both are unread for `owner`'s record
// (unread::Mark), as a list setting's short reply leaves them, and the
// answer is false; a whole reply answers true.
bool ReadBarOrders(const QString& reply, int highest, const void* owner, int& first, int& last);
// Orders a set sends: a first from 0 to `highest` - 10 and a last from 10
// to `highest`, each by itself (the instrument takes a first above the
// last); else name + "::Parameter Error" before anything is sent.
void CheckBarOrders(const char* name, int first, int last, int highest);
// Its row (query, set ":DISP:BAR:ORD %d,%d", the harmonics gate), which a
// model's display Save walks.
extern const groups::Setting<BarOrderRecord> kBarOrder;

// The trend's time per division of a reply "h,m,s" to ":DISP:TREN:TDIV?":
// the row of `seconds` (the model's divisions, in seconds) that the reply's
// time equals is stored in `row`, answering 0. A reply that is no time
// (not exactly three whole numbers within a time's limits) or a time of no
// division names no row: `row` keeps the division the record holds and the
// answer is 1, which marks the division unread (records::ReadMark: kept
// out of files, sends and copies). The query's callers go on either way,
// so a reply the record cannot place never fails a connect or a load, and
// the record never claims a division the instrument does not hold.
int ReadTrendTdiv(QStringView reply, std::span<const int> seconds, int& row);

// The page groups of Save: which settings its mask bits select.
enum DisplayPart : int {
  kAllPages = 0,  // every page (a settings file sent to the instrument)
  kModePart = 1,  // the display mode
  kNumericPart = 2,
  kWavePart = 3,  // the waveform page
  kTrendPart = 4,
  kBarPart = 5,
  kVectorPart = 6,
  kWaveMeasurePart = 7  // time per division and trigger
};

// A display mode: its command token, the text a panel shows, the option it
// needs ('H' harmonics, 'S' high-speed capture, 0 none) and its upper and
// lower page (0 none, 1 numeric, 2 waveform, 3 trend, 4 bar, 5 vector,
// 6 high-speed).
struct ModeRow {
  const char* token;
  const char* text;
  char option;
  int upper;
  int lower;
};
std::span<const ModeRow> DisplayModeTable();  // 18 rows

// The waveform traces: "U1", "I1", ... "U6", "I6", "SPE", "TORQ", "AUX1",
// "AUX2". A trace is available when its element is at most the element
// count, or (the last four) when the motor or AUX option is installed.
constexpr int kWaveTraces = 16;
const char* WaveTraceToken(int row);
bool IsWaveTraceAvailable(const CEquipment& eq, int row);

// The trigger sources for n elements: "U1", "I1", ... "Un", "In", "EXT";
// null beyond them.
const char* TriggerSourceToken(int position, int elements);

// The vertical zoom factor of a setup-block zoom code (0 to 31).
constexpr int kVzoomCodes = 32;
double VzoomFactor(int code);

}  // namespace display

}  // namespace records
