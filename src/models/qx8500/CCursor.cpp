/*
 * Exchanges the cursor settings with the instrument through table rows, and keeps them in the
 * settings file. Rows builds the state, trace and position rows of a cursor kind from its name and
 * command header; Order puts them, with the wave's path, in the one sequence that Load queries and
 * Save sets, so a row added there joins both. The accessor templates bind a row to its kind's
 * entry in Cursors. The file does not use the rows: CursorIniFields names the keys for writing and
 * reading alike.
 */
#include "models/qx8500/CCursor.h"

#include <deque>
#include <vector>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

constexpr groups::Index<CCursor> kBoth{.max = 2};

template <int K>
int& State(CCursor& r, int) {
  return r.Cursors[K].State;
}
// entry counts from 0, so cursor 2 of a command is entry 1; the arrays hold two values.
template <int K>
int& TraceOf(CCursor& r, int entry) {
  return r.Cursors[K].Trace[std::size_t(entry)];
}
template <int K>
double& Position(CCursor& r, int entry) {
  return r.Cursors[K].Position[std::size_t(entry)];
}
int& Path(CCursor& r, int) { return r.Cursors[CCursor::kWave].Path; }

// The operations of one cursor kind, named after it ("QueryWaveState").
struct KindRows {
  Setting<CCursor> state, trace, position;
};

template <int K>
KindRows Rows(const char* name, const char* header, bool choiceTrace, bool (*gate)(const CEquipment&)) {
  // A deque leaves earlier elements in place when one is appended, so the pointers that keep has
  // handed out stay valid.
  static std::deque<QByteArray> texts;  // the names and templates outlive the rows
  const auto keep = [](const QString& s) {
    texts.push_back(s.toLatin1());
    return texts.back().constData();
  };
  const QString n = QString::fromLatin1(name);
  const QString h = QString::fromLatin1(header);
  KindRows k;
  k.state = {.queryName = keep("Query" + n + "State"),
             .setName = keep("Set" + n + "State"),
             .query = keep(h + ":STAT?"),
             .set = keep(h + ":STAT %d"),
             .fields = {groups::SwitchField<CCursor>(State<K>, "State")},
             .gate = gate};
  // The index fills the first %d and the value comes second: ":CURS:TREN:TRAC2 5" puts trend
  // cursor 2 on trace 5. Kinds with a choice send a token instead of a number from 1 to 16.
  k.trace = {.queryName = keep("Query" + n + "Trace"),
             .setName = keep("Set" + n + "Trace"),
             .query = keep(h + ":TRAC%d?"),
             .set = keep(h + (choiceTrace ? ":TRAC%d %s" : ":TRAC%d %d")),
             .fields = {choiceTrace ? groups::ChoiceField<CCursor>(TraceOf<K>, kTracesWithFft, "Trace")
                                    : groups::Limited(groups::IntField<CCursor>(TraceOf<K>, "Trace"), 1, 16)},
             .index = kBoth,
             .gate = gate};
  k.position = {.queryName = keep("Query" + n + "Position"),
                .setName = keep("Set" + n + "Position"),
                .query = keep(h + ":POS%d?"),
                .set = keep(h + ":POS%d %f"),
                .fields = {groups::RealField<CCursor>(Position<K>)},
                .index = kBoth,
                .gate = gate};
  return k;
}

const KindRows& Wave() {
  static const KindRows k = Rows<CCursor::kWave>("Wave", ":CURS:WAVE", true, nullptr);
  return k;
}
const KindRows& Trend() {
  static const KindRows k = Rows<CCursor::kTrend>("Trend", ":CURS:TREN", false, nullptr);
  return k;
}
const KindRows& Bar() {
  static const KindRows k = Rows<CCursor::kBar>("Bar", ":CURS:BAR", false, HasHarmonics);
  return k;
}
const KindRows& Fft() {
  static const KindRows k = Rows<CCursor::kFft>("Fft", ":CURS:FFT", true, HasG6);
  return k;
}

// Separate from KindRows because the wave is the one kind whose path is exchanged with the
// instrument.
const Setting<CCursor> kPath = models::SharedWaveCursorPathRow<CCursor>(Path, "Path");

// The settings in their order; the bar has no trace setting.
std::vector<const Setting<CCursor>*> Order() {
  return {&Wave().state,     &kPath,       &Wave().trace,   &Wave().position, &Trend().state, &Trend().trace,
          &Trend().position, &Bar().state, &Bar().position, &Fft().state,     &Fft().trace,   &Fft().position};
}

template <class IO>
void CursorIniFields(IO& io, CCursor& r) {
  using inifields::Key;
  // The record number comes last in the key: Trace1 of the trend is "Trace11", Position2 of the
  // FFT is "Position23".
  for (int k = 0; k < 4; ++k) {
    CCursor::Cursor& c = r.Cursors[std::size_t(k)];
    const QString n = QString::number(k);
    io.Int(Key(QStringLiteral("State") + n), c.State, 0);
    // Stored for all four kinds, though Order exchanges just the wave's.
    io.Int(Key(QStringLiteral("Path") + n), c.Path, 0);
    io.Int(Key(QStringLiteral("Trace1") + n), c.Trace[0], 0);
    io.Int(Key(QStringLiteral("Trace2") + n), c.Trace[1], 0);
    io.Real(Key(QStringLiteral("Position1") + n), c.Position[0], "0.0", "%f");
    io.Real(Key(QStringLiteral("Position2") + n), c.Position[1], "0.0", "%f");
  }
}

}  // namespace

int CCursor::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    for (const Setting<CCursor>* s : Order()) groups::Query(c, *this, *s);
  });
}

// Sends what the record holds, in the same order as Load; index 0 covers both cursors of an
// indexed row.
int CCursor::Save(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    for (const Setting<CCursor>* s : Order()) groups::Set(c, *this, *s, 0, kClassName);
  });
}

void CCursor::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CCursor", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { CursorIniFields(io, *this); });
}

// Fills the record alone; nothing reaches the instrument before Save.
void CCursor::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CCursor", true, "", file, section,
                   [this](inifields::FieldReader& io) { CursorIniFields(io, *this); }, {.text = 0, .real = 201});
}

}  // namespace qx8500
