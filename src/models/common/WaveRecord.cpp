/*
 * Drives the waveform output settings from table rows: a Setting ties a query command, and a set
 * command where there is one, to the handling of its reply and value, and the short operations
 * hand a row to groups::Query or groups::Set. Load runs through all six rows, while Save sends the
 * four that can be set. Both run inside groups::Guard; the single operations have no guard here,
 * so their errors reach the caller. The settings-file functions touch only the record and the file
 * and send no command.
 */
#include "models/common/WaveRecord.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/common/SharedGroupRows.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;

// The position in this list is the Format number, which the settings file stores as well, so
// reordering the tokens would change what saved files mean.
const groups::Token kFormatTokens[] = {{"ASC", "ASCII"}, {"FLO", "FLOAT"}};

const Setting<WaveRecord> kFormat = models::SharedWaveFormatRow<WaveRecord>(kFormatTokens);

// Has no set command: the instrument reports its sampling rate and this group only reads it.
const Setting<WaveRecord> kSampleRate{
    .queryName = "QuerySampleRate",
    .query = ":WAV:SRAT?",
    .fields = {groups::RealField<WaveRecord>(groups::Member<&WaveRecord::SamplingRate>)}};

const Setting<WaveRecord> kTrace{
    .queryName = "QueryTrace",
    .setName = "SetTrace",
    .query = ":WAV:TRAC?",
    .set = ":WAV:TRAC %s",
    .fields = {groups::ChoiceField<WaveRecord>(groups::Member<&WaveRecord::Trace>, wave::kTraceTokens, "Trace")},
    .setError = "::Error"};

// A first or last point beyond the instrument's trace has no place there.
void CheckStart(const Ctx&, WaveRecord& r, int) { groups::CheckInt("SetStart", "Start", r.Start, 0, r.LastPoint); }
// The limit comes from the record at the time of the call, so a driver that changes LastPoint
// moves it without a new row. With the default of 1601, an End of 1601 passes and 1602 is refused.
void CheckEnd(const Ctx&, WaveRecord& r, int) { groups::CheckInt("SetEnd", "End", r.End, 0, r.LastPoint); }

const Setting<WaveRecord> kStart{.queryName = "QueryStart",
                                 .setName = "SetStart",
                                 .query = ":WAV:STAR?",
                                 .set = ":WAV:STAR %d",
                                 .fields = {groups::IntField<WaveRecord>(groups::Member<&WaveRecord::Start>, "Start")},
                                 .setError = "::Error",
                                 .check = CheckStart};

const Setting<WaveRecord> kEnd{.queryName = "QueryEnd",
                               .setName = "SetEnd",
                               .query = ":WAV:END?",
                               .set = ":WAV:END %d",
                               .fields = {groups::IntField<WaveRecord>(groups::Member<&WaveRecord::End>, "End")},
                               .setError = "::Error",
                               .check = CheckEnd};

// Replaces the usual field parsing, so whatever the instrument answers, Length becomes 1602. A
// Length loaded from a file is overwritten the same way.
int IgnoreLength(const Ctx&, WaveRecord& r, int, const QString&) {
  r.Length = WaveRecord::kPoints;
  return 0;
}

const Setting<WaveRecord> kLength{.queryName = "QueryLength", .query = ":WAV:LENG?", .parse = IgnoreLength};

// Tests the option before sending. Trace 14 ("AUX1") without the AUX option returns 0 and nothing
// goes out, while an index outside the list passes the test and is left to groups::Set to refuse.
int SetTraceFor(const Ctx& c, WaveRecord& r, const char* skipFor) {
  if (!wave::TraceAvailable(c.eq, r.Trace)) return 0;
  return groups::Set(c, r, kTrace, 0, skipFor);
}

// One list for both directions, called with a FieldWriter to save and a FieldReader to load. A
// file without the Length key gives 1602.
template <class IO>
void WaveIniFields(IO& io, WaveRecord& r) {
  io.Int("Format", r.Format, 0);
  io.Real("SamplingRate", r.SamplingRate, "0.0", "%f");
  io.Int("Trace", r.Trace, 0);
  io.Int("Start", r.Start, 0);
  io.Int("End", r.End, 0);
  io.Int("Length", r.Length, WaveRecord::kPoints);
}

}  // namespace

namespace wave {

const char* TraceToken(int trace) { return groups::TokenAt(kTraceTokens, trace); }

// Decides by the token's text and not by its index, so a trace added to kTraceTokens with AUX, SPE
// or TORQ in its token is tied to the same option without a change here.
bool TraceAvailable(const CEquipment& eq, int trace) {
  const char* token = TraceToken(trace);
  if (token == nullptr) return true;  // the set refuses it
  const QString t = QString::fromLatin1(token);
  if (t.contains(QLatin1String("AUX")) && !eq.IsAuxEnable()) return false;
  if ((t.contains(QLatin1String("SPE")) || t.contains(QLatin1String("TORQ"))) && !eq.IsMotorEnable()) return false;
  return true;
}

int QueryFormat(CEquipment& eq, int id, WaveRecord& r) { return groups::Query(Ctx(eq, id), r, kFormat); }
int SetFormat(CEquipment& eq, int id, WaveRecord& r) { return groups::Set(Ctx(eq, id), r, kFormat); }
int QuerySampleRate(CEquipment& eq, int id, WaveRecord& r) { return groups::Query(Ctx(eq, id), r, kSampleRate); }
int QueryTrace(CEquipment& eq, int id, WaveRecord& r) { return groups::Query(Ctx(eq, id), r, kTrace); }
int SetTrace(CEquipment& eq, int id, WaveRecord& r) { return SetTraceFor(Ctx(eq, id), r, nullptr); }
int QueryStart(CEquipment& eq, int id, WaveRecord& r) { return groups::Query(Ctx(eq, id), r, kStart); }
int SetStart(CEquipment& eq, int id, WaveRecord& r) { return groups::Set(Ctx(eq, id), r, kStart); }
int QueryEnd(CEquipment& eq, int id, WaveRecord& r) { return groups::Query(Ctx(eq, id), r, kEnd); }
int SetEnd(CEquipment& eq, int id, WaveRecord& r) { return groups::Set(Ctx(eq, id), r, kEnd); }
int QueryLength(CEquipment& eq, int id, WaveRecord& r) { return groups::Query(Ctx(eq, id), r, kLength); }

// The guard surrounds the whole loop, so a query that throws ends the load: settings earlier in
// the list are already updated and the later ones keep their old values.
int Load(CEquipment& eq, int id, WaveRecord& r) {
  const Ctx c(eq, id);
  return groups::Guard(WaveRecord::kClassName, "Load", groups::Post::Yes, [&] {
    for (const Setting<WaveRecord>* s : {&kFormat, &kSampleRate, &kTrace, &kStart, &kEnd, &kLength})
      groups::Query(c, r, *s);
  });
}

// Post::No keeps a failure to the log, where Load's Post::Yes reports it.
int Save(CEquipment& eq, int id, WaveRecord& r, int) {
  const Ctx c(eq, id);
  return groups::Guard(WaveRecord::kClassName, "Save", groups::Post::No, [&] {
    groups::Set(c, r, kFormat, 0, WaveRecord::kClassName);
    SetTraceFor(c, r, WaveRecord::kClassName);
    groups::Set(c, r, kStart, 0, WaveRecord::kClassName);
    groups::Set(c, r, kEnd, 0, WaveRecord::kClassName);
  });
}

// The wave group depends on no option, hence the constant true and the empty text where an
// optional group passes its option test and a note such as "Not /DA".
void EquipmentToFile(WaveRecord& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CWave", true, "", file, section, map, [&r](inifields::FieldWriter& io) { WaveIniFields(io, r); });
}

void FileToEquipment(WaveRecord& r, const QString& file, const QString& section) {
  groups::FromFile("CWave", true, "", file, section, [&r](inifields::FieldReader& io) { WaveIniFields(io, r); });
}

}  // namespace wave

}  // namespace records
