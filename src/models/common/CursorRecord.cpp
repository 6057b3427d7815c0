#include "models/common/CursorRecord.h"

#include <vector>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"

namespace records {

namespace {

using R = CursorRecord;
using groups::Ctx;
using groups::Setting;

constexpr const char* kClass = R::kClassName;

const groups::Token kTraceTokens[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"},  {"I3"},   {"U4"},   {"I4"},
                                      {"U5"}, {"I5"}, {"U6"}, {"I6"}, {"SPE"}, {"TORQ"}, {"AUX1"}, {"AUX2"}};
const groups::Token kPathTokens[] = {{"MAX"}, {"MIN"}, {"MID"}};

bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

// The two cursors of a pair are index 1 and 2; the operations always take
// both (index 0).
const groups::Index<R> kPair{.max = 2};

template <int C>
int& StateOf(R& r, int) {
  return r.Entries[C].State;
}
template <int C>
int& LinkOf(R& r, int) {
  return r.Entries[C].Link;
}
template <int C>
int& TraceOf(R& r, int k) {
  return k == 0 ? r.Entries[C].Trace1 : r.Entries[C].Trace2;
}
template <int C>
double& PositionOf(R& r, int k) {
  return k == 0 ? r.Entries[C].Position1 : r.Entries[C].Position2;
}

Setting<R> Row(const char* queryName, const char* setName, const char* query, const char* set, groups::Field<R> field,
               bool pair = false, bool (*gate)(const CEquipment&) = nullptr) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {field},
          .index = pair ? kPair : groups::Index<R>{},
          .gate = gate};
}

using groups::IntField;
using groups::RealField;

const Setting<R> kWaveState =
    Row("QueryWaveState", "SetWaveState", ":CURS:WAVE:STAT?", ":CURS:WAVE:STAT %d", IntField<R>(StateOf<R::kWave>));
const Setting<R> kWavePath =
    Row("QueryWavePath", "SetWavePath", ":CURS:WAVE:PATH?", ":CURS:WAVE:PATH %s",
        groups::ChoiceField<R>([](R& r, int) -> int& { return r.Entries[R::kWave].Path; }, kPathTokens, "Path0"));
const Setting<R> kWaveTrace = Row("QueryWaveTrace", "SetWaveTrace", ":CURS:WAVE:TRAC%d?", ":CURS:WAVE:TRAC%d %s",
                                  groups::ChoiceField<R>(TraceOf<R::kWave>, kTraceTokens, "Trace"), true);
const Setting<R> kWavePosition = Row("QueryWavePosition", "SetWavePosition", ":CURS:WAVE:POS%d?", ":CURS:WAVE:POS%d %f",
                                     RealField<R>(PositionOf<R::kWave>), true);
const Setting<R> kWaveLinkage =
    Row("QueryWaveLinkage", "SetWaveLinkage", ":CURS:WAVE:LINK?", ":CURS:WAVE:LINK %d", IntField<R>(LinkOf<R::kWave>));
const Setting<R> kTrendState =
    Row("QueryTrendState", "SetTrendState", ":CURS:TREN:STAT?", ":CURS:TREN:STAT %d", IntField<R>(StateOf<R::kTrend>));
const Setting<R> kTrendTrace = Row("QueryTrendTrace", "SetTrendTrace", ":CURS:TREN:TRAC%d?", ":CURS:TREN:TRAC%d %d",
                                   IntField<R>(TraceOf<R::kTrend>), true);
const Setting<R> kTrendPosition = Row("QueryTrendPosition", "SetTrendPosition", ":CURS:TREN:POS%d?",
                                      ":CURS:TREN:POS%d %f", RealField<R>(PositionOf<R::kTrend>), true);
const Setting<R> kTrendLinkage = Row("QueryTrendLinkage", "SetTrendLinkage", ":CURS:TREN:LINK?", ":CURS:TREN:LINK %d",
                                     IntField<R>(LinkOf<R::kTrend>));
const Setting<R> kBarState = Row("QueryBarState", "SetBarState", ":CURS:BAR:STAT?", ":CURS:BAR:STAT %d",
                                 IntField<R>(StateOf<R::kBar>), false, HasHarmonics);
const Setting<R> kBarPosition = Row("QueryBarPosition", "SetBarPosition", ":CURS:BAR:POS%d?", ":CURS:BAR:POS%d %f",
                                    RealField<R>(PositionOf<R::kBar>), true, HasHarmonics);
const Setting<R> kBarLinkage = Row("QueryBarLinkage", "SetBarLinkage", ":CURS:BAR:LINK?", ":CURS:BAR:LINK %d",
                                   IntField<R>(LinkOf<R::kBar>), false, HasHarmonics);

// The waveform traces: a cursor whose trace needs an option the instrument
// lacks is left out; a trace with no place in the list is refused before
// anything is sent (or, for Save, skipped with a warning).
int SetTraces(const Ctx& c, R& r, const char* skipFor, groups::Tokens traces,
              int (*readBack)(CEquipment&, int, R&)) {
  std::vector<QString> commands;
  for (int i = 1; i <= 2; ++i) {
    const int position = TraceOf<R::kWave>(r, i - 1);
    const char* token = groups::TokenAt(traces, position);
    if (token == nullptr) {
      const groups::ValueError e(QStringLiteral("SetWaveTrace::Parameter Error"), QStringLiteral("Trace%1").arg(i),
                                 QString::number(position));
      if (skipFor == nullptr) throw e;
      groups::LogSkipped(skipFor, "Save", e);
      continue;
    }
    const QString trace = QString::fromLatin1(token);
    if (trace.contains(QLatin1String("AUX")) && !c.eq.IsAuxEnable()) continue;
    if ((trace.contains(QLatin1String("SPE")) || trace.contains(QLatin1String("TORQ"))) && !c.eq.IsMotorEnable())
      continue;
    commands.push_back(groups::FormatCommand(":CURS:WAVE:TRAC%d %s", {i, trace}));
  }
  for (const QString& command : commands) {
    groups::Send(c.eq, c.id, command, QStringLiteral("SetWaveTrace::SendData Error"));
  }
  return readBack(c.eq, c.id, r);
}

template <class IO>
void IniFields(IO& io, R& r) {
  for (int k = 0; k < static_cast<int>(r.Entries.size()); ++k) {
    R::Entry& e = r.Entries[static_cast<std::size_t>(k)];
    io.Int({"State", k}, e.State, 0);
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

int QueryWaveState(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWaveState); }
int QueryWavePath(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWavePath); }
int QueryWaveTrace(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWaveTrace); }
int SetWaveTrace(CEquipment& eq, int id, R& r) {
  return SetTraces(Ctx(eq, id), r, nullptr, kTraceTokens, QueryWaveTrace);
}
int SetWaveTraceOf(CEquipment& eq, int id, R& r, groups::Tokens traces, const char* skipFor,
                   int (*readBack)(CEquipment&, int, R&)) {
  return SetTraces(Ctx(eq, id), r, skipFor, traces, readBack);
}
int QueryWavePosition(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWavePosition); }
int QueryWaveLinkage(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWaveLinkage); }
int QueryTrendState(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kTrendState); }
int QueryTrendTrace(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kTrendTrace); }
int QueryTrendPosition(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kTrendPosition); }
int QueryTrendLinkage(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kTrendLinkage); }
int QueryBarState(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kBarState); }
int SetBarState(CEquipment& eq, int id, R& r) { return groups::Set(Ctx(eq, id), r, kBarState); }
int QueryBarPosition(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kBarPosition); }
int SetBarPosition(CEquipment& eq, int id, R& r) { return groups::Set(Ctx(eq, id), r, kBarPosition); }
int QueryBarLinkage(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kBarLinkage); }

int Load(CEquipment& eq, int id, R& r) {
  const Ctx c(eq, id);
  return groups::Guard(kClass, "Load", groups::Post::Yes, [&] {
    // The bar cursor is read before and after the trend linkage.
    for (const Setting<R>* s :
         {&kWaveState, &kWavePath, &kWaveTrace, &kWavePosition, &kWaveLinkage, &kTrendState, &kTrendTrace,
          &kTrendPosition, &kBarState, &kBarPosition, &kTrendLinkage, &kBarState, &kBarPosition, &kBarLinkage})
      groups::Query(c, r, *s);
  });
}

int Save(CEquipment& eq, int id, R& r, int) {
  const Ctx c(eq, id);
  return groups::Guard(kClass, "Save", groups::Post::Yes, [&] {
    const auto set = [&](const Setting<R>& s) { groups::Set(c, r, s, 0, kClass); };
    set(kWaveState);
    set(kWavePath);
    SetTraces(c, r, kClass, kTraceTokens, QueryWaveTrace);
    for (const Setting<R>* s : {&kWavePosition, &kWaveLinkage, &kTrendState, &kTrendTrace, &kTrendPosition, &kBarState,
                                &kBarPosition, &kTrendLinkage, &kBarState, &kBarPosition, &kBarLinkage})
      set(*s);
  });
}

void EquipmentToFile(R& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CCursor", true, "", file, section, map, [&r](inifields::FieldWriter& io) { IniFields(io, r); });
}

void FileToEquipment(R& r, const QString& file, const QString& section) {
  groups::FromFile("CCursor", true, "", file, section, [&r](inifields::FieldReader& io) { IniFields(io, r); });
}

}  // namespace cursor

}  // namespace records
