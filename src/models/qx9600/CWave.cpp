#include "models/qx9600/CWave.h"

#include "core/IniFields.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;

const groups::Token kMainTraces[] = {{"U1"},   {"I1"},    {"U2"},   {"I2"},    {"U3"},   {"I3"},   {"U4"},   {"I4"},
                                     {"U5"},   {"I5"},    {"U6"},   {"I6"},    {"U7"},   {"I7"},   {"SPE1"}, {"TORQ1"},
                                     {"SPE2"}, {"TORQ2"}, {"SPE3"}, {"TORQ3"}, {"SPE4"}, {"TORQ4"}};
const groups::Token kAuxTraces[] = {{"U1"},   {"I1"},   {"U2"},   {"I2"},   {"U3"},   {"I3"},  {"U4"},   {"I4"},
                                    {"U5"},   {"I5"},   {"U6"},   {"I6"},   {"U7"},   {"I7"},  {"AUX1"}, {"AUX2"},
                                    {"AUX3"}, {"AUX4"}, {"AUX5"}, {"AUX6"}, {"AUX7"}, {"AUX8"}};
constexpr int kFirstMotorRow = 14;
constexpr int kSecondPairRow = 18;
constexpr int kAuxInputs = 3;  // a motor pair's input type while it serves as AUX inputs

const Setting<CWave> kFormat = models::SharedWaveFormatRow<CWave>();

QString AskWave(const Ctx& c, const char* command, const char* name) {
  QString reply;
  if (c.eq.Query(c.id, QString::fromLatin1(command), reply) != 0) groups::Throw(name, "::Error");
  return reply;
}

// The position of the reply among rows 0 to 21 (case-blind), -1 when none.
int Find(const QString& reply, groups::Tokens tokens) {
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (reply.compare(QLatin1String(tokens[k].token), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return -1;
}

// The trace's token, or empty when the instrument lacks the motor unit the
// row needs; a row outside the list throws before anything is sent.
QString TraceToken(CEquipment& eq, int trace) {
  if (trace < 0 || trace >= CWave::kTraceCount)
    groups::ThrowValue("SetTrace", QStringLiteral("Trace"), QString::number(trace));
  if (trace >= kFirstMotorRow && !eq.IsMotorEnable()) return {};
  if (trace >= kSecondPairRow && !eq.IsMotorEnable2()) return {};
  if (trace < kFirstMotorRow) return QLatin1String(kMainTraces[trace].token);
  SetupGroup setup;
  setup.Mask = 0x1000000;  // only the motor pairs' input types
  eq.GetSetup(&setup);
  const int type = setup.MtrConfig[trace < kSecondPairRow ? 0 : 1];
  return QLatin1String(type == kAuxInputs ? kAuxTraces[trace].token : kMainTraces[trace].token);
}

int SetTraceOf(const Ctx& c, CWave& r, const char* skipFor) {
  QString token;
  try {
    token = TraceToken(c.eq, r.Trace);
  } catch (const groups::ValueError& e) {
    if (skipFor == nullptr) throw;
    groups::LogSkipped(skipFor, "Save", e);
    return r.QueryTrace(c.eq, c.id);
  }
  if (token.isEmpty()) return 0;
  if (c.eq.Set(c.id, QStringLiteral(":WAV:TRAC %1").arg(token)) != 0) groups::Throw("SetTrace", "::Error");
  return r.QueryTrace(c.eq, c.id);
}

template <class IO>
void IniFields(IO& io, CWave& r) {
  io.Int("Format", r.Format, 0);
  io.Real("SamplingRate", r.SamplingRate, "0.0", "%f");
  io.Int("Trace", r.Trace, 0);
  io.Int("Start", r.Start, 0);
  io.Int("End", r.End, 0);
  io.Int("Length", r.Length, CWave::kLength);
}

}  // namespace

int CWave::QueryFormat(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFormat); }

int CWave::QueryTrace(CEquipment& eq, int id) {
  const QString reply = AskWave(Ctx(eq, id), ":WAV:TRAC?", "QueryTrace");
  int trace = Find(reply, kMainTraces);
  if (trace < 0) trace = Find(reply, kAuxTraces);
  // A trace of neither list names a row only as its whole position: any
  // other reply fails the query and the record keeps its trace.
  if (trace < 0)
    trace = groups::ParseReply(QStringLiteral("QueryTrace::Error"), [&] {
      return groups::UnmatchedPosition(reply, static_cast<int>(std::size(kMainTraces)));
    });
  Trace = trace;
  return 0;
}

int CWave::SetTrace(CEquipment& eq, int id) { return SetTraceOf(Ctx(eq, id), *this, nullptr); }

int CWave::QueryLength(CEquipment& eq, int id) {
  // A length beyond the record would size the next waveform block.
  const QString reply = AskWave(Ctx(eq, id), ":WAV:LENG?", "QueryLength");
  Length =
      groups::ParseReply(QStringLiteral("QueryLength::Error"), [&] { return groups::ReplyIntIn(reply, 0, kLength); });
  if (Length == 0) Length = kLength;
  return 0;
}

int CWave::Load(CEquipment& eq, int id) {
  return groups::Guard(CWave::kClassName, "Load", groups::Post::Yes, [&] {
    QueryFormat(eq, id);
    records::wave::QuerySampleRate(eq, id, *this);
    QueryTrace(eq, id);
    records::wave::QueryStart(eq, id, *this);
    records::wave::QueryEnd(eq, id, *this);
    QueryLength(eq, id);
  });
}

int CWave::Save(CEquipment& eq, int id, int) {
  const Ctx c(eq, id);
  // The wave output is read again on every fetch: a failure here is logged
  // but not reported.
  return groups::Guard(CWave::kClassName, "Save", groups::Post::No, [&] {
    groups::Set(c, *this, kFormat, 0, CWave::kClassName);
    SetTraceOf(c, *this, CWave::kClassName);
    records::wave::SetStart(eq, id, *this);
    records::wave::SetEnd(eq, id, *this);
  });
}

void CWave::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::wave::EquipmentToFile(*this, file, section, map);
}

void CWave::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CWave", true, "", file, section, [this](inifields::FieldReader& io) { IniFields(io, *this); });
}

}  // namespace qx9600
