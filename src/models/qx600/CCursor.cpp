#include "models/qx600/CCursor.h"

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"

namespace qx600 {

namespace {

using groups::Token;

constexpr Token kTraces[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}};
constexpr Token kPaths[] = {{"MAX"}, {"MIN"}, {"MID"}};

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
    const auto send = [&](const QString& command, const char* name) {
      groups::Send(eq, id, command, QString::fromLatin1(name) + QStringLiteral("::SendData Error"));
    };
    const Entry& w = Entries[kWave];
    const Entry& t = Entries[kTrend];
    const Entry& b = Entries[kBar];
    // Every text is formed before the first send: a stored row with no
    // token sends nothing of the group.
    const QString path = TokenOf(kPaths, w.Path, "SetWavePath", "Path0");
    const QString trace1 = TokenOf(kTraces, w.Trace1, "SetWaveTrace", "Trace10");
    const QString trace2 = TokenOf(kTraces, w.Trace2, "SetWaveTrace", "Trace20");
    send(QString::asprintf(":CURS:WAVE:STAT %d", w.State), "SetWaveState");
    send(QStringLiteral(":CURS:WAVE:PATH ") + path, "SetWavePath");
    send(QStringLiteral(":CURS:WAVE:TRAC1 ") + trace1, "SetWaveTrace");
    send(QStringLiteral(":CURS:WAVE:TRAC2 ") + trace2, "SetWaveTrace");
    send(groups::FormatCommand(":CURS:WAVE:POS1 %f", {w.Position1}), "SetWavePosition");
    send(groups::FormatCommand(":CURS:WAVE:POS2 %f", {w.Position2}), "SetWavePosition");
    send(QString::asprintf(":CURS:TREN:STAT %d", t.State), "SetTrendState");
    send(QString::asprintf(":CURS:TREN:TRAC1 %d", t.Trace1), "SetTrendTrace");
    send(QString::asprintf(":CURS:TREN:TRAC2 %d", t.Trace2), "SetTrendTrace");
    send(groups::FormatCommand(":CURS:TREN:POS1 %f", {t.Position1}), "SetTrendPosition");
    send(groups::FormatCommand(":CURS:TREN:POS2 %f", {t.Position2}), "SetTrendPosition");
    if (!eq.IsHarmonicsEnable()) return;
    send(QString::asprintf(":CURS:BAR:STAT %d", b.State), "SetBarState");
    send(groups::FormatCommand(":CURS:BAR:POS1 %f", {b.Position1}), "SetBarPosition");
    send(groups::FormatCommand(":CURS:BAR:POS2 %f", {b.Position2}), "SetBarPosition");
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
