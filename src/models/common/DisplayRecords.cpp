/*
 * Reads and checks the harmonic order range of the bar display, and answers small lookups for
 * trend divisions, display modes, traces, trigger sources and zoom factors. A bar order query runs
 * through the kBarOrder row, whose parse hook hands the reply to ReadBarOrders, while its check
 * hook holds a set to the same limits through CheckBarOrders. The lookups are plain tables with
 * range checks, answering null, 0.0 or false outside them.
 */
#include "models/common/DisplayRecords.h"

#include <QStringList>

#include <algorithm>

#include "models/common/GroupOps.h"

namespace records::display {

namespace {

using groups::Ctx;
using groups::Setting;

constexpr ModeRow kModeRows[] = {
    {"NUM", "Numeric", 0, 1, 0},        {"WAVE", "Wave", 0, 2, 0},           {"TREN", "Trend", 0, 3, 0},
    {"BAR", "Bar", 'H', 4, 0},          {"VECT", "Vector", 'H', 5, 0},       {"NWAV", "Numeric+Wave", 0, 1, 2},
    {"NTR", "Numeric+Trend", 0, 1, 3},  {"NBAR", "Numeric+Bar", 'H', 1, 4},  {"NVEC", "Numeric+Vector", 'H', 1, 5},
    {"WNUM", "Wave+Numeric", 0, 2, 1},  {"WTR", "Wave+Trend", 0, 2, 3},      {"WBAR", "Wave+Bar", 'H', 2, 4},
    {"WVEC", "Wave+Vector", 'H', 2, 5}, {"TNUM", "Trend+Numeric", 0, 3, 1},  {"TWAV", "Trend+Wave", 0, 3, 2},
    {"TBAR", "Trend+Bar", 'H', 3, 4},   {"TVEC", "Trend+Vector", 'H', 3, 5}, {"HSP", "HiSpeed", 'S', 6, 0},
};

// Voltage and current alternate per element, and the position arithmetic in IsWaveTraceAvailable
// and TriggerSourceToken depends on this order.
constexpr const char* kTraceTokens[kWaveTraces] = {"U1", "I1", "U2", "I2", "U3",  "I3",   "U4",   "I4",
                                                   "U5", "I5", "U6", "I6", "SPE", "TORQ", "AUX1", "AUX2"};

constexpr double kVzoomFactors[kVzoomCodes] = {0.1,  0.2, 0.25, 0.4,  0.5, 0.75, 0.8,  1,    1.14, 1.25, 1.33,
                                               1.41, 1.5, 1.6,  1.77, 2,   2.28, 2.66, 2.83, 3.2,  3.54, 4,
                                               5,    8,   10,   12.5, 16,  20,   25,   40,   50,   100};

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

// Turns the true of a whole reply into 0 and the false of a short one into 1.
int ParseBarOrder(const Ctx& c, BarOrderRecord& r, int, const QString& reply) {
  return ReadBarOrders(reply, c.eq.GetBarOrderMax(), &c.eq, r.BarOrderStart, r.BarOrderEnd) ? 0 : 1;
}

// The orders the model's bar graph shows: each within its own range.
void CheckBarOrder(const groups::Ctx& c, BarOrderRecord& r, int) {
  CheckBarOrders("SetBarOrder", r.BarOrderStart, r.BarOrderEnd, c.eq.GetBarOrderMax());
}

}  // namespace

const Setting<BarOrderRecord> kBarOrder{
    .queryName = "QueryBarOrder",
    .setName = "SetBarOrder",
    .query = ":DISP:BAR:ORD?",
    .set = ":DISP:BAR:ORD %d,%d",
    .fields = {groups::IntField<BarOrderRecord>(groups::Member<&BarOrderRecord::BarOrderStart>),
               groups::IntField<BarOrderRecord>(groups::Member<&BarOrderRecord::BarOrderEnd>)},
    .gate = HasHarmonics,
    .check = CheckBarOrder,
    .parse = ParseBarOrder};

// The limits keep room for ten orders: with a highest of 50 the first may be 0 to 40 and the last
// 10 to 50.
void CheckBarOrders(const char* name, int first, int last, int highest) {
  groups::CheckInt(name, "BarOrder1", first, 0, highest - 10);
  groups::CheckInt(name, "BarOrder2", last, 10, highest);
}

bool ReadBarOrders(const QString& reply, int highest, const void* owner, int& first, int& last) {
  const QStringList parts = reply.split(QLatin1Char(','));
  // Read within the same ranges a set is held to: an order the instrument
  // answers beyond them fails the query and the record keeps its orders.
  const int firstRead = groups::ReplyIntIn(parts.value(0), 0, highest - 10);
  if (parts.size() < 2) {
    unread::Mark(owner, first), unread::Mark(owner, last);
    return false;
  }
  const int lastRead = groups::ReplyIntIn(parts[1], 10, highest);
  // Stored after both numbers have passed their range, so a refused last order cannot leave a new
  // first order beside an old last one.
  first = firstRead, last = lastRead;
  unread::Given(&first), unread::Given(&last);
  return true;
}

int QueryBarOrder(CEquipment& eq, int id, BarOrderRecord& r) { return groups::Query(Ctx(eq, id), r, kBarOrder); }

int ReadTrendTdiv(QStringView reply, std::span<const int> seconds, int& row) {
  std::array<int, 3> hms{};
  try {
    hms = groups::ReplyTime(reply);
  } catch (const groups::ReplyRangeError&) {
    // A reply that is no valid time is answered like one that matches no division; other
    // exceptions pass on to the caller.
    return 1;
  }
  // Compared as one count of seconds: a reply of 0,1,30 makes 90 and matches the division stored
  // as 90. The sum is formed in long long, so large hours do not overflow an int.
  const long long total = 3600LL * hms[0] + 60LL * hms[1] + hms[2];
  for (std::size_t k = 0; k < seconds.size(); ++k) {
    if (seconds[k] == total) {
      row = static_cast<int>(k);
      return 0;
    }
  }
  return 1;
}

std::span<const ModeRow> DisplayModeTable() { return kModeRows; }

const char* WaveTraceToken(int row) { return row >= 0 && row < kWaveTraces ? kTraceTokens[row] : nullptr; }

bool IsWaveTraceAvailable(const CEquipment& eq, int row) {
  // Two rows belong to each element: row 5, "I3", gives 5 / 2 + 1 = 3 and needs at least three
  // elements.
  if (row >= 0 && row < 12) return row / 2 + 1 <= eq.GetElementNum(false);
  if (row == 12 || row == 13) return eq.IsMotorEnable();
  if (row == 14 || row == 15) return eq.IsAuxEnable();
  return false;
}

const char* TriggerSourceToken(int position, int elements) {
  if (elements < 1 || elements > 6 || position < 0) return nullptr;
  // With 3 elements positions 0 to 5 are U1 to I3, position 6 is "EXT" and 7 gives null.
  if (position < 2 * elements) return kTraceTokens[position];
  return position == 2 * elements ? "EXT" : nullptr;
}

double VzoomFactor(int code) { return code >= 0 && code < kVzoomCodes ? kVzoomFactors[code] : 0.0; }

}  // namespace records::display
