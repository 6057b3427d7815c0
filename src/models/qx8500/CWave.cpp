/*
 * Reads and sets what governs waveform transfer: format, trace, start and end, plus the sampling
 * rate and length, which are only read. Format, trace, rate and length are table rows run by the
 * shared group functions, while start and end go through the shared wave record functions. Load
 * reads all six; Save sends the four that can be set.
 */
#include "models/qx8500/CWave.h"

#include "models/common/GroupOps.h"
#include "models/common/SharedGroupRows.h"
#include "models/common/WaveFile.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;
using records::WaveRecord;

// Trace is the position in this table: 0 is "U1", 8 is "SPE" and 11 is "MATH2".
constexpr Token kTraces[] = {{"U1"}, {"I1"}, {"U2"},  {"I2"},   {"U3"},    {"I3"},
                             {"U4"}, {"I4"}, {"SPE"}, {"TORQ"}, {"MATH1"}, {"MATH2"}};

int& Trace(WaveRecord& r, int) { return r.Trace; }

// A "NAN" reply returns 1 and leaves SamplingRate at its former value, so no NaN gets into the
// record; other replies must parse as a finite number.
int ParseRate(const Ctx&, WaveRecord& r, int, const QString& reply) {
  if (reply.trimmed() == QLatin1String("NAN")) return 1;
  r.SamplingRate = groups::ReplyFinite(reply);
  return 0;
}

int ParseLength(const Ctx&, WaveRecord& r, int, const QString& reply) {
  // A length beyond the record would size the next waveform block.
  const int length = groups::ReplyIntIn(reply, 0, CWave::kDefaultLength);
  // A reply of 0 is stored as the default length, so Length is never left at zero by a query.
  r.Length = length == 0 ? CWave::kDefaultLength : length;
  return 0;
}

const Setting<WaveRecord> kFormat = models::SharedWaveFormatRow<WaveRecord>();
const Setting<WaveRecord> kTrace{.queryName = "QueryTrace",
                                 .setName = "SetTrace",
                                 .query = ":WAV:TRAC?",
                                 .set = ":WAV:TRAC %s",
                                 .fields = {groups::ChoiceField<WaveRecord>(Trace, kTraces, "Trace")},
                                 .setError = "::Error"};
// These two rows have no set command, so they must not be passed to groups::Set.
const Setting<WaveRecord> kRate{.queryName = "QuerySampleRate", .query = ":WAV:SRAT?", .parse = ParseRate};
const Setting<WaveRecord> kLength{.queryName = "QueryLength", .query = ":WAV:LENG?", .parse = ParseLength};

}  // namespace

// WaveRecord is named explicitly because the rows are typed on the shared record while *this is a
// CWave.
int CWave::QueryFormat(CEquipment& eq, int id) { return groups::Query<WaveRecord>(Ctx(eq, id), *this, kFormat); }
int CWave::QueryTrace(CEquipment& eq, int id) { return groups::Query<WaveRecord>(Ctx(eq, id), *this, kTrace); }
int CWave::QuerySampleRate(CEquipment& eq, int id) {
  // Under BandWide nothing is asked and 0 is returned, so SamplingRate keeps its earlier value;
  // QueryLength treats Length the same way.
  return BandWide(eq) ? 0 : groups::Query<WaveRecord>(Ctx(eq, id), *this, kRate);
}
int CWave::QueryLength(CEquipment& eq, int id) {
  return BandWide(eq) ? 0 : groups::Query<WaveRecord>(Ctx(eq, id), *this, kLength);
}

int CWave::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryFormat(eq, id);
    QuerySampleRate(eq, id);
    QueryTrace(eq, id);
    records::wave::QueryStart(eq, id, *this);
    records::wave::QueryEnd(eq, id, *this);
    QueryLength(eq, id);
  });
}

int CWave::Save(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Save", groups::Post::No, [&] {
    const Ctx c(eq, id);
    // Format and trace have no setter of their own here, so their rows are used directly, with the
    // class name passed along.
    groups::Set<WaveRecord>(c, *this, kFormat, 0, kClassName);
    groups::Set<WaveRecord>(c, *this, kTrace, 0, kClassName);
    records::wave::SetStart(eq, id, *this);
    records::wave::SetEnd(eq, id, *this);
  });
}

void CWave::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  models::wavefile::EquipmentToFile(*this, file, section, map);
}

void CWave::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  models::wavefile::FileToEquipment(*this, file, section);
}

}  // namespace qx8500
