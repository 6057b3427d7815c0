#include "models/qx7300/CCursor.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"

namespace qx7300 {

namespace {

using R = CursorRecord;
using groups::Ctx;
using groups::Setting;

constexpr const char* kClass = CCursor::kClassName;

const groups::Token kTraceTokens[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"},  {"I3"},   {"U4"},   {"I4"},
                                      {"U5"}, {"I5"}, {"U6"}, {"I6"}, {"SPE"}, {"TORQ"}, {"AUX1"}, {"AUX2"}};
const groups::Token kPathTokens[] = {{"MAX"}, {"MIN"}, {"MID"}};
constexpr int kTraceCount = 16;
constexpr int kPathCount = 3;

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
int SetTraces(const Ctx& c, R& r, const char* skipFor) {
  std::vector<QString> commands;
  for (int i = 1; i <= 2; ++i) {
    const int position = TraceOf<R::kWave>(r, i - 1);
    const char* token = groups::TokenAt(kTraceTokens, position);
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
    commands.push_back(groups::FormatCommand(kWaveTrace.set, {i, trace}));
  }
  for (const QString& command : commands) {
    groups::Send(c.eq, c.id, command, QStringLiteral("SetWaveTrace::SendData Error"));
  }
  groups::Query(c, r, kWaveTrace);
  return 0;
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

// ---- Setup block --------------------------------------------------------

// Positions are whole numbers in the block, truncated toward zero.
template <class IO>
void PositionWord(IO& io, std::size_t offset, double& position) {
  if constexpr (IO::kReading) {
    int word = 0;
    io.I32(offset, word);
    position = word;
  } else {
    const double word = std::trunc(position);
    int value = 0;
    if (word >= static_cast<double>(std::numeric_limits<int>::max())) {
      value = std::numeric_limits<int>::max();
    } else if (word <= static_cast<double>(std::numeric_limits<int>::min())) {
      value = std::numeric_limits<int>::min();
    } else if (!std::isnan(word)) {
      value = static_cast<int>(word);
    }
    io.I32(offset, value);
  }
}

// A list position in a 16-bit word; one with no place in its list is
// neither written nor read (the other side keeps its value, a warning names
// it).
template <class IO>
void ListWord(IO& io, std::size_t offset, int& field, int count, const char* key) {
  const char* method = IO::kReading ? "LoadSetup" : "SaveSetup";
  int value = field;
  if constexpr (IO::kReading) value = io.Word16(offset);
  if (value < 0 || value >= count) {
    groups::LogSkipped(kClass, method,
                       groups::ValueError(QString::fromLatin1(method) + QStringLiteral("::Parameter Error"),
                                          QString::fromLatin1(key), QString::number(value)));
    return;
  }
  if constexpr (IO::kReading) {
    field = value;
  } else {
    io.I16(offset, value);
  }
}

template <class IO>
void BlockFields(IO& io, R& r) {
  R::Entry& wave = r.Entries[R::kWave];
  io.I16(0x6960, wave.State);
  ListWord(io, 0x6962, wave.Path, kPathCount, "Path0");
  ListWord(io, 0x6964, wave.Trace1, kTraceCount, "Trace10");
  ListWord(io, 0x6966, wave.Trace2, kTraceCount, "Trace20");
  io.I16(0x6978, wave.Link);
  PositionWord(io, 0x697C, wave.Position1);
  PositionWord(io, 0x6980, wave.Position2);

  R::Entry& bar = r.Entries[R::kBar];
  io.I16(0x6988, bar.State);
  PositionWord(io, 0x698C, bar.Position1);
  PositionWord(io, 0x6990, bar.Position2);
  io.I16(0x6994, bar.Link);

  // Trend traces are item numbers from 1, kept from 0 in the block.
  R::Entry& trend = r.Entries[R::kTrend];
  io.I16(0x6998, trend.State);
  io.I16(0x699A, trend.Path);
  if constexpr (IO::kReading) {
    trend.Trace1 = io.Word16(0x699C) + 1;
    trend.Trace2 = io.Word16(0x699E) + 1;
  } else {
    io.I16(0x699C, trend.Trace1 - 1);
    io.I16(0x699E, trend.Trace2 - 1);
  }
  PositionWord(io, 0x69A0, trend.Position1);
  PositionWord(io, 0x69A4, trend.Position2);
  io.I16(0x69A8, trend.Link);
}

}  // namespace

namespace cursor {

int QueryWaveState(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWaveState); }
int QueryWavePath(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWavePath); }
int QueryWaveTrace(CEquipment& eq, int id, R& r) { return groups::Query(Ctx(eq, id), r, kWaveTrace); }
int SetWaveTrace(CEquipment& eq, int id, R& r) { return SetTraces(Ctx(eq, id), r, nullptr); }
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
    SetTraces(c, r, kClass);
    for (const Setting<R>* s : {&kWavePosition, &kWaveLinkage, &kTrendState, &kTrendTrace, &kTrendPosition, &kBarState,
                                &kBarPosition, &kTrendLinkage, &kBarState, &kBarPosition, &kBarLinkage})
      set(*s);
  });
}

}  // namespace cursor

int CCursor::SaveSetup(CEquipment&, int, std::span<std::uint8_t> block) {
  groups::BlockWriter io(block);
  BlockFields(io, *this);
  return 0;
}

int CCursor::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  groups::BlockReader io(block);
  BlockFields(io, *this);
  // A waveform path or a trace with no place in its list is none (0), and
  // the load says so through its flag. Trend traces are item numbers from
  // 1; the trend path is no position in a list.
  struct Bound {
    std::size_t offset;
    int R::Entry::*field;
    int entry;
    int first;
    int count;
  };
  const Bound bounds[] = {{0x6962, &R::Entry::Path, R::kWave, 0, kPathCount},
                          {0x6964, &R::Entry::Trace1, R::kWave, 0, kTraceCount},
                          {0x6966, &R::Entry::Trace2, R::kWave, 0, kTraceCount},
                          {0x699C, &R::Entry::Trace1, R::kTrend, 1, kTraceCount},
                          {0x699E, &R::Entry::Trace2, R::kTrend, 1, kTraceCount}};
  for (const Bound& b : bounds) {
    const int value = io.Word16(b.offset) + b.first;
    if (value >= b.first && value < b.first + b.count) continue;
    Entries[std::size_t(b.entry)].*b.field = 0;
    eq.SetLoadFlag(1);
  }
  return 0;
}

void CCursor::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CCursor", true, "", file, section, map, [this](inifields::FieldWriter& io) { IniFields(io, *this); });
}

void CCursor::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CCursor", true, "", file, section, [this](inifields::FieldReader& io) { IniFields(io, *this); });
}

}  // namespace qx7300
