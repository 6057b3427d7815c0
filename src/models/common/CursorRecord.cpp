/*
 * Reads, sets and stores the instrument's three measurement cursors, with each remote command kept
 * as a constant that ties its texts to one field of CursorRecord. The query and set functions hand
 * these constants to groups::Query and groups::Set, which move values between instrument and
 * record. Waveform traces are sent apart, through SetTraces, because whether a trace may go out
 * depends on the trace itself. Load and Save each run the constants in a fixed order under one
 * Guard. The file functions touch the record only, so Load comes before storing and Save after
 * restoring.
 */
#include "models/common/CursorRecord.h"

#include <vector>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/common/WaveRecord.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;

// The record and the settings file hold the position in this list, 0 for MAX to 2 for MID, so a
// changed order would change what stored files mean.
const groups::Token kPathTokens[] = {{"MAX"}, {"MIN"}, {"MID"}};

// A free function, since a setting's gate is a plain function pointer and cannot take a member
// function of CEquipment.
bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

// The two cursors of a pair are index 1 and 2; the operations always take
// both (index 0).
const groups::Index<CursorRecord> kPair{.max = 2};

// The cursor is a template argument so that each instance is a plain function to hand to a field.
// The int goes unused, as both positions of a cursor share one state.
template <int C>
int& StateOf(CursorRecord& r, int) {
  return r.Entries[C].State;
}
template <int C>
int& LinkOf(CursorRecord& r, int) {
  return r.Entries[C].Link;
}
// Here k counts the pair from 0 while the commands count from 1, so k 0 is Trace1 and belongs to
// TRAC1.
template <int C>
int& TraceOf(CursorRecord& r, int k) {
  return k == 0 ? r.Entries[C].Trace1 : r.Entries[C].Trace2;
}
template <int C>
double& PositionOf(CursorRecord& r, int k) {
  return k == 0 ? r.Entries[C].Position1 : r.Entries[C].Position2;
}

// Builds a setting with a single field. With `pair` set, the first %d of the texts takes cursor
// number 1 or 2. kPair has to stay defined above the settings, because objects at namespace scope
// in one source file are initialised in the order of their definition.
Setting<CursorRecord> CursorSetting(const char* queryName, const char* setName, const char* query, const char* set,
                                    groups::Field<CursorRecord> field, bool pair = false,
                                    bool (*gate)(const CEquipment&) = nullptr) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {field},
          .index = pair ? kPair : groups::Index<CursorRecord>{},
          .gate = gate};
}

using groups::IntField;
using groups::RealField;

const Setting<CursorRecord> kWaveState =
    CursorSetting("QueryWaveState", "SetWaveState", ":CURS:WAVE:STAT?", ":CURS:WAVE:STAT %d",
                  groups::SwitchField<CursorRecord>(StateOf<CursorRecord::kWave>));
const Setting<CursorRecord> kWavePath = CursorSetting(
    "QueryWavePath", "SetWavePath", ":CURS:WAVE:PATH?", ":CURS:WAVE:PATH %s",
    groups::ChoiceField<CursorRecord>([](CursorRecord& r, int) -> int& { return r.Entries[CursorRecord::kWave].Path; },
                                      kPathTokens, "Path0"));
// The record holds a position in wave::kTraceTokens, while the command carries the trace's name.
const Setting<CursorRecord> kWaveTrace =
    CursorSetting("QueryWaveTrace", "SetWaveTrace", ":CURS:WAVE:TRAC%d?", ":CURS:WAVE:TRAC%d %s",
                  groups::ChoiceField<CursorRecord>(TraceOf<CursorRecord::kWave>, wave::kTraceTokens, "Trace"), true);
const Setting<CursorRecord> kWavePosition =
    CursorSetting("QueryWavePosition", "SetWavePosition", ":CURS:WAVE:POS%d?", ":CURS:WAVE:POS%d %f",
                  RealField<CursorRecord>(PositionOf<CursorRecord::kWave>), true);
const Setting<CursorRecord> kWaveLinkage =
    CursorSetting("QueryWaveLinkage", "SetWaveLinkage", ":CURS:WAVE:LINK?", ":CURS:WAVE:LINK %d",
                  groups::SwitchField<CursorRecord>(LinkOf<CursorRecord::kWave>));
const Setting<CursorRecord> kTrendState =
    CursorSetting("QueryTrendState", "SetTrendState", ":CURS:TREN:STAT?", ":CURS:TREN:STAT %d",
                  groups::SwitchField<CursorRecord>(StateOf<CursorRecord::kTrend>));
// Unlike a waveform trace, a trend trace is an item number from 1 to 16 that goes out as a number,
// although both kinds use the fields Trace1 and Trace2.
const Setting<CursorRecord> kTrendTrace =
    CursorSetting("QueryTrendTrace", "SetTrendTrace", ":CURS:TREN:TRAC%d?", ":CURS:TREN:TRAC%d %d",
                  groups::Limited(IntField<CursorRecord>(TraceOf<CursorRecord::kTrend>, "Trace"), 1, 16), true);
const Setting<CursorRecord> kTrendPosition =
    CursorSetting("QueryTrendPosition", "SetTrendPosition", ":CURS:TREN:POS%d?", ":CURS:TREN:POS%d %f",
                  RealField<CursorRecord>(PositionOf<CursorRecord::kTrend>), true);
const Setting<CursorRecord> kTrendLinkage =
    CursorSetting("QueryTrendLinkage", "SetTrendLinkage", ":CURS:TREN:LINK?", ":CURS:TREN:LINK %d",
                  groups::SwitchField<CursorRecord>(LinkOf<CursorRecord::kTrend>));
// The three bar settings all carry this gate; a further one needs it too, or it would be used on
// instruments without harmonics.
const Setting<CursorRecord> kBarState =
    CursorSetting("QueryBarState", "SetBarState", ":CURS:BAR:STAT?", ":CURS:BAR:STAT %d",
                  groups::SwitchField<CursorRecord>(StateOf<CursorRecord::kBar>), false, HasHarmonics);
const Setting<CursorRecord> kBarPosition =
    CursorSetting("QueryBarPosition", "SetBarPosition", ":CURS:BAR:POS%d?", ":CURS:BAR:POS%d %f",
                  RealField<CursorRecord>(PositionOf<CursorRecord::kBar>), true, HasHarmonics);
const Setting<CursorRecord> kBarLinkage =
    CursorSetting("QueryBarLinkage", "SetBarLinkage", ":CURS:BAR:LINK?", ":CURS:BAR:LINK %d",
                  groups::SwitchField<CursorRecord>(LinkOf<CursorRecord::kBar>), false, HasHarmonics);

// The waveform traces: a cursor whose trace needs an option the instrument
// lacks is left out; a trace with no place in the list is refused before
// anything is sent (or, for Save, skipped with a warning).
int SetTraces(const Ctx& c, CursorRecord& r, const char* skipFor, groups::Tokens traces,
              int (*readBack)(CEquipment&, int, CursorRecord&)) {
  std::vector<QString> commands;
  // Both positions are checked before the sending loop below starts. With trace 1 valid and trace
  // 2 unlisted, the throw therefore leaves trace 1 unsent as well.
  for (int i = 1; i <= 2; ++i) {
    const int position = TraceOf<CursorRecord::kWave>(r, i - 1);
    const char* token = groups::TokenAt(traces, position);
    if (token == nullptr) {
      const groups::ValueError e(QStringLiteral("SetWaveTrace::Parameter Error"), QStringLiteral("Trace%1").arg(i),
                                 QString::number(position));
      if (skipFor == nullptr) throw e;
      groups::LogSkipped(skipFor, "Save", e);
      continue;
    }
    const QString trace = QString::fromLatin1(token);
    // The options are told from the trace's name, so the check also works for a model's own list
    // as long as its names contain these letters. Leaving one cursor out is no error, and the
    // other is still sent.
    if (trace.contains(QLatin1String("AUX")) && !c.eq.IsAuxEnable()) continue;
    if ((trace.contains(QLatin1String("SPE")) || trace.contains(QLatin1String("TORQ"))) && !c.eq.IsMotorEnable())
      continue;
    commands.push_back(groups::FormatCommand(":CURS:WAVE:TRAC%d %s", {i, trace}));
  }
  for (const QString& command : commands) {
    groups::Send(c.eq, c.id, command, QStringLiteral("SetWaveTrace::SendData Error"));
  }
  // The read-back runs even when no command was sent, so that the record shows the instrument's
  // traces and not a choice that was left out.
  return readBack(c.eq, c.id, r);
}

// One template serves both writing and reading, which keeps key names and defaults the same in
// both directions. The cursor's number follows the field name, so the bar's Trace1 is "Trace12"
// and the trend's Trace2 is "Trace21".
template <class IO>
void CursorIniFields(IO& io, CursorRecord& r) {
  for (int k = 0; k < static_cast<int>(r.Entries.size()); ++k) {
    CursorRecord::Entry& e = r.Entries[static_cast<std::size_t>(k)];
    io.Int({"State", k}, e.State, 0);
    // Path is stored for all three cursors, though only the waveform cursor has a path command
    // here.
    io.Int({"Path", k}, e.Path, 0);
    io.Int({"Trace1", k}, e.Trace1, 0);
    io.Int({"Trace2", k}, e.Trace2, 0);
    io.Real({"Position1", k}, e.Position1, "0.0", "%f");
    io.Real({"Position2", k}, e.Position2, "0.0", "%f");
    io.Int({"Link", k}, e.Link, 0);
  }
}

}  // namespace

namespace cursor {

// These single operations have no Guard around them, so the caller has to handle what they throw.
int QueryWaveState(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kWaveState); }
int QueryWavePath(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kWavePath); }
int QueryWaveTrace(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kWaveTrace); }
int SetWaveTrace(CEquipment& eq, int id, CursorRecord& r) {
  return SetTraces(Ctx(eq, id), r, nullptr, wave::kTraceTokens, QueryWaveTrace);
}
// The record holds positions and not names, so `readBack` has to use the same list as `traces`;
// otherwise the position it stores would mean another trace at the next set.
int SetWaveTraceOf(CEquipment& eq, int id, CursorRecord& r, groups::Tokens traces, const char* skipFor,
                   int (*readBack)(CEquipment&, int, CursorRecord&)) {
  return SetTraces(Ctx(eq, id), r, skipFor, traces, readBack);
}
int QueryWavePosition(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kWavePosition); }
int QueryWaveLinkage(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kWaveLinkage); }
int QueryTrendState(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kTrendState); }
int QueryTrendTrace(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kTrendTrace); }
int QueryTrendPosition(CEquipment& eq, int id, CursorRecord& r) {
  return groups::Query(Ctx(eq, id), r, kTrendPosition);
}
int QueryTrendLinkage(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kTrendLinkage); }
int QueryBarState(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kBarState); }
int SetBarState(CEquipment& eq, int id, CursorRecord& r) { return groups::Set(Ctx(eq, id), r, kBarState); }
int QueryBarPosition(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kBarPosition); }
int SetBarPosition(CEquipment& eq, int id, CursorRecord& r) { return groups::Set(Ctx(eq, id), r, kBarPosition); }
int QueryBarLinkage(CEquipment& eq, int id, CursorRecord& r) { return groups::Query(Ctx(eq, id), r, kBarLinkage); }

// A query that throws ends the whole sequence: settings read before it are already in the record,
// later ones keep their former values.
int Load(CEquipment& eq, int id, CursorRecord& r) {
  const Ctx c(eq, id);
  return groups::Guard(CursorRecord::kClassName, "Load", groups::Post::Yes, [&] {
    // The bar cursor is read before and after the trend linkage.
    for (const Setting<CursorRecord>* s :
         {&kWaveState, &kWavePath, &kWaveTrace, &kWavePosition, &kWaveLinkage, &kTrendState, &kTrendTrace,
          &kTrendPosition, &kBarState, &kBarPosition, &kTrendLinkage, &kBarState, &kBarPosition, &kBarLinkage})
      groups::Query(c, r, *s);
  });
}

// Commands sent before a failure stay in effect on the instrument, since nothing here takes them
// back.
int Save(CEquipment& eq, int id, CursorRecord& r, int) {
  const Ctx c(eq, id);
  return groups::Guard(CursorRecord::kClassName, "Save", groups::Post::Yes, [&] {
    // Index 0 takes both cursors of a pair in one call.
    const auto set = [&](const Setting<CursorRecord>& s) { groups::Set(c, r, s, 0, CursorRecord::kClassName); };
    set(kWaveState);
    set(kWavePath);
    // Traces cannot go through `set`, because a gate sees only the instrument and not the trace
    // chosen. The group name makes an unlisted trace a logged skip, so the settings after it are
    // still sent.
    SetTraces(c, r, CursorRecord::kClassName, wave::kTraceTokens, QueryWaveTrace);
    for (const Setting<CursorRecord>* s :
         {&kWavePosition, &kWaveLinkage, &kTrendState, &kTrendTrace, &kTrendPosition, &kBarState, &kBarPosition,
          &kTrendLinkage, &kBarState, &kBarPosition, &kBarLinkage})
      set(*s);
  });
}

void EquipmentToFile(CursorRecord& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CCursor", true, "", file, section, map, [&r](inifields::FieldWriter& io) { CursorIniFields(io, r); });
}

// Fills the record only; the instrument changes when the record is passed to Save.
void FileToEquipment(CursorRecord& r, const QString& file, const QString& section) {
  groups::FromFile("CCursor", true, "", file, section, [&r](inifields::FieldReader& io) { CursorIniFields(io, r); });
}

}  // namespace cursor

}  // namespace records
