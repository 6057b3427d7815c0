/*
 * Moves the wave, trend and bar cursor settings between the record and the instrument. An accessor
 * picks a record field, a row ties that field to a command, and a Step adds the query that reads
 * the setting back. Load makes its queries in a fixed order. Save sends the Steps in order with a
 * read-back after each one, so the record ends up with the value the instrument reports. The wave
 * path, the wave traces, the bar state and the bar positions go through shared functions instead
 * of a Step.
 */
#include "models/qx9600/CCursor.h"

#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;
using records::CursorRecord;
namespace cursor = records::cursor;

// The wave cursor's traces refer to rows of this list, so its order matters: row 0 is U1, row 13
// is I7 and row 14 is SPE.
const groups::Token kTraceTokens[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"},  {"U4"},   {"I4"},   {"U5"},
                                      {"I5"}, {"U6"}, {"I6"}, {"U7"}, {"I7"}, {"SPE"}, {"TORQ"}, {"AUX1"}, {"AUX2"}};
static_assert(std::size(kTraceTokens) == CCursor::kWaveTraces);

// The unnamed int keeps the signature the field builders take. A state or linkage exists once per
// cursor kind, while TraceOf and PositionOf need the index to tell two cursors apart.
template <int C>
int& StateOf(CursorRecord& r, int) {
  return r.Entries[C].State;
}
template <int C>
int& LinkOf(CursorRecord& r, int) {
  return r.Entries[C].Link;
}
// k 0 selects the first cursor and another k the second, so a wrong index lands on the second
// instead of failing.
template <int C>
int& TraceOf(CursorRecord& r, int k) {
  return k == 0 ? r.Entries[C].Trace1 : r.Entries[C].Trace2;
}
template <int C>
double& PositionOf(CursorRecord& r, int k) {
  return k == 0 ? r.Entries[C].Position1 : r.Entries[C].Position2;
}

using ReadBack = int (*)(CEquipment&, int, CursorRecord&);

const Setting<CursorRecord> kPath = models::SharedWaveCursorPathRow<CursorRecord>(
    [](CursorRecord& r, int) -> int& { return r.Entries[CursorRecord::kWave].Path; }, "Path0");
// Has no set template because it serves QueryTraces alone; sending goes through
// cursor::SetWaveTraceOf, which gets QueryTraces as its read-back.
const Setting<CursorRecord> kTrace{
    .queryName = "QueryWaveTrace",
    .setName = "SetWaveTrace",
    .query = ":CURS:WAVE:TRAC%d?",
    .fields = {groups::ChoiceField<CursorRecord>(TraceOf<CursorRecord::kWave>, kTraceTokens, "Trace")},
    .index = {.max = 2}};

int QueryTraces(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kTrace); }

// The readBack must ask for the same setting that the row sends; nothing here checks that the two
// match.
struct Step {
  Setting<CursorRecord> row;
  ReadBack readBack;
};

// A command this group sends itself (both cursors of a pair before the
// one read-back with the shared query).
Step Own(const char* setName, const char* set, groups::Field<CursorRecord> field, bool pair, ReadBack readBack) {
  Setting<CursorRecord> s{.queryName = setName, .setName = setName, .set = set, .fields = {field}};
  if (pair) s.index = {.max = 2};
  return {s, readBack};
}

using groups::IntField;
using groups::RealField;

// The commands of Save this group forms itself, in order; the path and the
// traces come between the first two, the bar state and positions before
// the trend linkage.
const Step kWaveState = Own("SetWaveState", ":CURS:WAVE:STAT %d", groups::SwitchField<CursorRecord>(StateOf<CursorRecord::kWave>),
                            false, cursor::QueryWaveState);
const Step kWavePosition =
    Own("SetWavePosition", ":CURS:WAVE:POS%d %f", RealField<CursorRecord>(PositionOf<CursorRecord::kWave>), true,
        cursor::QueryWavePosition);
const Step kWaveLinkage = Own("SetWaveLinkage", ":CURS:WAVE:LINK %d",
                              groups::SwitchField<CursorRecord>(LinkOf<CursorRecord::kWave>), false, cursor::QueryWaveLinkage);
const Step kTrendState = Own("SetTrendState", ":CURS:TREN:STAT %d",
                             groups::SwitchField<CursorRecord>(StateOf<CursorRecord::kTrend>), false, cursor::QueryTrendState);
// A trend cursor names its trace by a number from 1 to 16, unlike the wave cursor with its tokens.
const Step kTrendTrace = Own("SetTrendTrace", ":CURS:TREN:TRAC%d %d",
                             groups::Limited(IntField<CursorRecord>(TraceOf<CursorRecord::kTrend>, "Trace"), 1, 16), true, cursor::QueryTrendTrace);
const Step kTrendPosition =
    Own("SetTrendPosition", ":CURS:TREN:POS%d %f", RealField<CursorRecord>(PositionOf<CursorRecord::kTrend>), true,
        cursor::QueryTrendPosition);
const Step kTrendLinkage = Own("SetTrendLinkage", ":CURS:TREN:LINK %d",
                               groups::SwitchField<CursorRecord>(LinkOf<CursorRecord::kTrend>), false, cursor::QueryTrendLinkage);
const Step kBarLinkage = Own("SetBarLinkage", ":CURS:BAR:LINK %d", groups::SwitchField<CursorRecord>(LinkOf<CursorRecord::kBar>),
                             false, cursor::QueryBarLinkage);

void Send(const Ctx& c, CursorRecord& r, const Step& step) {
  // The read-back follows once Set has returned, so a pair is read once and not between its two
  // cursors. If Set throws, nothing is read back.
  groups::Set(c, r, step.row, 0, CCursor::kClassName);
  step.readBack(c.eq, c.id, r);
}

}  // namespace

int CCursor::QueryWavePath(CEquipment& eq, int id) { return groups::Query<CursorRecord>(Ctx(eq, id), *this, kPath); }
int CCursor::QueryWaveTrace(CEquipment& eq, int id) { return QueryTraces(eq, id, *this); }
int CCursor::SetWaveTrace(CEquipment& eq, int id) {
  return cursor::SetWaveTraceOf(eq, id, *this, kTraceTokens, nullptr, QueryTraces);
}

int CCursor::Load(CEquipment& eq, int id) {
  // An exception from one query leaves the lambda, so the queries after it are not made and their
  // fields keep what they held.
  return groups::Guard(CCursor::kClassName, "Load", groups::Post::Yes, [&] {
    cursor::QueryWaveState(eq, id, *this);
    QueryWavePath(eq, id);
    QueryWaveTrace(eq, id);
    cursor::QueryWavePosition(eq, id, *this);
    cursor::QueryWaveLinkage(eq, id, *this);
    cursor::QueryTrendState(eq, id, *this);
    cursor::QueryTrendTrace(eq, id, *this);
    cursor::QueryTrendPosition(eq, id, *this);
    cursor::QueryBarState(eq, id, *this);
    cursor::QueryBarPosition(eq, id, *this);
    cursor::QueryTrendLinkage(eq, id, *this);
    cursor::QueryBarLinkage(eq, id, *this);
  });
}

int CCursor::Save(CEquipment& eq, int id, int) {
  const Ctx c(eq, id);
  return groups::Guard(CCursor::kClassName, "Save", groups::Post::Yes, [&] {
    Send(c, *this, kWaveState);
    groups::Set<CursorRecord>(c, *this, kPath, 0, CCursor::kClassName);
    cursor::SetWaveTraceOf(eq, id, *this, kTraceTokens, CCursor::kClassName, QueryTraces);
    for (const Step* step : {&kWavePosition, &kWaveLinkage, &kTrendState, &kTrendTrace, &kTrendPosition})
      Send(c, *this, *step);
    cursor::SetBarState(eq, id, *this);
    cursor::SetBarPosition(eq, id, *this);
    Send(c, *this, kTrendLinkage);
    // Send tests no option itself, so the harmonics check has to stand here.
    if (eq.IsHarmonicsEnable()) Send(c, *this, kBarLinkage);
  });
}

}  // namespace qx9600
