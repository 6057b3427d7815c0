/*
 * Handles the trace choice itself and leaves format, sampling rate, start, end and length to the
 * shared records::wave functions, which work on this object through its WaveRecord base. Load
 * reads all six values, while Save sends only format, trace, start and end, in that order. Trace
 * holds an index into kTraces, not the token.
 */
#include "models/qx600/CWave.h"

#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/WaveFile.h"

namespace qx600 {

namespace {

constexpr groups::Token kTraces[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}};

}  // namespace

int CWave::QueryTrace(CEquipment& eq, int id) {
  Trace = groups::ReplyToken(groups::Ask(eq, id, QStringLiteral(":WAV:TRAC?"), QStringLiteral("QueryTrace::Error")),
                             kTraces);
  return 0;
}

int CWave::SetTrace(CEquipment& eq, int id) {
  // The lookup comes before the send, so an index outside the table is refused with nothing sent.
  // Trace 3 sends ":WAV:TRAC I2", and the read-back then replaces Trace with the instrument's
  // answer.
  const char* token = groups::TokenAt(kTraces, Trace);
  if (token == nullptr) groups::ThrowValue("SetTrace", QStringLiteral("Trace"), QString::number(Trace));
  groups::Send(eq, id, QStringLiteral(":WAV:TRAC ") + QLatin1String(token), QStringLiteral("SetTrace::Error"));
  return QueryTrace(eq, id);
}

int CWave::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    namespace w = records::wave;
    w::QueryFormat(eq, id, *this);
    w::QuerySampleRate(eq, id, *this);
    QueryTrace(eq, id);
    w::QueryStart(eq, id, *this);
    w::QueryEnd(eq, id, *this);
    w::QueryLength(eq, id, *this);
  });
}

int CWave::Save(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Save", groups::Post::No, [&] {
    namespace w = records::wave;
    w::SetFormat(eq, id, *this);
    // Only a refused trace value is skipped here, so start and end are still sent. Another
    // exception leaves the lambda and ends the save at this point.
    try {
      SetTrace(eq, id);
    } catch (const groups::ValueError& e) {
      groups::LogSkipped(kClassName, "Save", e);
    }
    w::SetStart(eq, id, *this);
    w::SetEnd(eq, id, *this);
  });
}

void CWave::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::wave::EquipmentToFile(*this, file, section, map);
}

void CWave::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  models::wavefile::FileToEquipment(*this, file, section);
}

}  // namespace qx600
