/*
 * Reads, sends and files the settings of the wave, trend and bar cursors, held in the three
 * entries of the shared record. Load fills the entries query by query, using the shared cursor
 * queries except for the wave path and traces, which are tokens from the tables here. Save works
 * in two phases, first forming the command texts and then sending them. Both file directions run
 * through CursorIniFields, so what is written can be read back under the same keys.
 */
#include "models/qx600/CCursor.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"

namespace qx600 {

namespace {

using groups::Token;

// The position in the table is the number the record and the settings file hold: trace 2 is sent
// as U2 and path 2 as MID. Reordering a table would change the meaning of stored settings.
constexpr Token kTraces[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}};
constexpr Token kPaths[] = {{"MAX"}, {"MIN"}, {"MID"}};

// IO is either the writer or the reader, so one list of keys serves both directions. The number k
// in the key is also the index of the entry; a renamed key would no longer find values in files
// already written.
template <class IO>
void CursorIniFields(IO& io, records::CursorRecord& r) {
  for (int k = 0; k < 3; ++k) {
    auto& e = r.Entries[std::size_t(k)];
    io.Int({"State", k}, e.State, 0);
    io.Int({"Path", k}, e.Path, 0);
    io.Int({"Trace1", k}, e.Trace1, 0);
    io.Int({"Trace2", k}, e.Trace2, 0);
    io.Real({"Position1", k}, e.Position1, "0.0", "%f");
    io.Real({"Position2", k}, e.Position2, "0.0", "%f");
  }
}

// The token of a row, or a value error naming the setting.
QString TokenOf(groups::Tokens tokens, int row, const char* setName, const char* field) {
  const char* token = groups::TokenAt(tokens, row);
  if (token == nullptr) groups::ThrowValue(setName, QString::fromLatin1(field), QString::number(row));
  return QString::fromLatin1(token);
}

}  // namespace

// Fills Trace1 and then Trace2 of the wave entry, so a failure on the second query leaves the
// first already replaced.
int CCursor::QueryWaveTrace(CEquipment& eq, int id) {
  for (int n = 1; n <= 2; ++n) {
    const QString reply =
        groups::Ask(eq, id, QString::asprintf(":CURS:WAVE:TRAC%d?", n), QStringLiteral("QueryWaveTrace::Error"));
    (n == 1 ? Entries[kWave].Trace1 : Entries[kWave].Trace2) = groups::ReplyToken(reply, kTraces);
  }
  return 0;
}

int CCursor::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    namespace c = records::cursor;
    c::QueryWaveState(eq, id, *this);
    Entries[kWave].Path = groups::ReplyToken(
        groups::Ask(eq, id, QStringLiteral(":CURS:WAVE:PATH?"), QStringLiteral("QueryWavePath::Error")), kPaths);
    QueryWaveTrace(eq, id);
    c::QueryWavePosition(eq, id, *this);
    c::QueryTrendState(eq, id, *this);
    c::QueryTrendTrace(eq, id, *this);
    c::QueryTrendPosition(eq, id, *this);
    c::QueryBarState(eq, id, *this);
    c::QueryBarPosition(eq, id, *this);
  });
}

int CCursor::Save(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Entry& w = Entries[kWave];
    const Entry& t = Entries[kTrend];
    const Entry& b = Entries[kBar];
    // Every text is formed before the first send; a stored value the
    // instrument has no place for (a row with no token, a state other than
    // 0 or 1, a trend trace outside 1 to 16, a position that is no number)
    // is skipped with a warning and the others still go out.
    std::vector<std::pair<QString, const char*>> commands;
    // Runs the form at once, which is why the callers may capture by reference. Just a ValueError
    // is turned into a skipped command; another exception leaves Save before anything is sent.
    const auto add = [&](const char* name, const std::function<QString()>& form) {
      try {
        commands.emplace_back(form(), name);
      } catch (const groups::ValueError& e) {
        groups::LogSkipped(kClassName, "Save", e);
      }
    };
    const auto state = [](const char* name, const char* form, int value) {
      groups::CheckInt(name, "State", value, 0, 1);
      return QString::asprintf(form, value);
    };
    // A trend trace is sent as its plain number from 1 to 16, unlike the wave traces, which count
    // from 0 and go out as tokens.
    const auto trend = [](const char* form, int value) {
      groups::CheckInt("SetTrendTrace", "Trace", value, 1, 16);
      return QString::asprintf(form, value);
    };
    const auto position = [](const char* name, const char* form, double value) {
      // The bounds are infinite because a position has no limits of its own here; the check is
      // there for values that are no number.
      groups::CheckReal(name, "Position", value, -HUGE_VAL, HUGE_VAL);
      return groups::FormatCommand(form, {value});
    };
    add("SetWaveState", [&] { return state("SetWaveState", ":CURS:WAVE:STAT %d", w.State); });
    add("SetWavePath", [&] { return QStringLiteral(":CURS:WAVE:PATH ") + TokenOf(kPaths, w.Path, "SetWavePath", "Path0"); });
    add("SetWaveTrace",
        [&] { return QStringLiteral(":CURS:WAVE:TRAC1 ") + TokenOf(kTraces, w.Trace1, "SetWaveTrace", "Trace10"); });
    // The two traces are separate commands, so a bad second trace does not hold back the first.
    add("SetWaveTrace",
        [&] { return QStringLiteral(":CURS:WAVE:TRAC2 ") + TokenOf(kTraces, w.Trace2, "SetWaveTrace", "Trace20"); });
    add("SetWavePosition", [&] { return position("SetWavePosition", ":CURS:WAVE:POS1 %f", w.Position1); });
    add("SetWavePosition", [&] { return position("SetWavePosition", ":CURS:WAVE:POS2 %f", w.Position2); });
    add("SetTrendState", [&] { return state("SetTrendState", ":CURS:TREN:STAT %d", t.State); });
    add("SetTrendTrace", [&] { return trend(":CURS:TREN:TRAC1 %d", t.Trace1); });
    add("SetTrendTrace", [&] { return trend(":CURS:TREN:TRAC2 %d", t.Trace2); });
    add("SetTrendPosition", [&] { return position("SetTrendPosition", ":CURS:TREN:POS1 %f", t.Position1); });
    add("SetTrendPosition", [&] { return position("SetTrendPosition", ":CURS:TREN:POS2 %f", t.Position2); });
    // Without the harmonics option the bar commands are not even formed, so stored bar values
    // cause neither a command nor a warning.
    if (eq.IsHarmonicsEnable()) {
      add("SetBarState", [&] { return state("SetBarState", ":CURS:BAR:STAT %d", b.State); });
      add("SetBarPosition", [&] { return position("SetBarPosition", ":CURS:BAR:POS1 %f", b.Position1); });
      add("SetBarPosition", [&] { return position("SetBarPosition", ":CURS:BAR:POS2 %f", b.Position2); });
    }
    // Commands go out in the order they were added. The name kept beside each one serves for the
    // error text, which tells which setting failed to be sent.
    for (const auto& [command, name] : commands)
      groups::Send(eq, id, command, QString::fromLatin1(name) + QStringLiteral("::SendData Error"));
  });
}

void CCursor::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CCursor", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { CursorIniFields(io, *this); });
}

void CCursor::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CCursor", true, "", file, section,
                   [this](inifields::FieldReader& io) { CursorIniFields(io, *this); });
}

}  // namespace qx600
