/*
 * Queries, sends and files the instrument's communication settings through rows that tie a record
 * field to its commands. Load asks for all four values, while Save sends header, overlap and
 * verbose. Header and verbose have a command function that ignores the record, so Save first logs
 * a held value that will not go out. Both file directions share one field list, which keeps their
 * keys and defaults the same.
 */
#include "models/common/CommunicateRecord.h"

#include "base/AppLog.h"
#include "core/IniFields.h"
#include "models/common/GroupOps.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;

// Header and verbose replies would change the form of every reply the
// program reads: those two always go out as 0.
QString Off(const char* command) { return QString::fromLatin1(command) + QStringLiteral(" 0"); }

// The `command` function gives ":COMM:HEAD 0" whatever Header holds; the field serves the query's
// reply.
const Setting<CommunicateRecord> kHeader{
    .queryName = "QueryHeader",
    .setName = "SetHeader",
    .query = ":COMM:HEAD?",
    .set = ":COMM:HEAD %d",
    .fields = {groups::SwitchField<CommunicateRecord>(groups::Member<&CommunicateRecord::Header>)},
    .command = [](const Ctx&, CommunicateRecord&, int) { return Off(":COMM:HEAD"); }};
const Setting<CommunicateRecord> kOverlap{
    .queryName = "QueryOverlap",
    .setName = "SetOverlap",
    .query = ":COMM:OVER?",
    .set = ":COMM:OVER %d",
    // The overlap setting is a 16-bit mask.
    .fields = {groups::Limited(
        groups::IntField<CommunicateRecord>(groups::Member<&CommunicateRecord::Overlap>, "Overlap"), 0, 65535)}};
const Setting<CommunicateRecord> kVerbose{
    .queryName = "QueryVerbose",
    .setName = "SetVerbose",
    .query = ":COMM:VERB?",
    .set = ":COMM:VERB %d",
    .fields = {groups::SwitchField<CommunicateRecord>(groups::Member<&CommunicateRecord::Verbose>)},
    .command = [](const Ctx&, CommunicateRecord&, int) { return Off(":COMM:VERB"); }};
// Status has no set name and no set command: it is only ever queried, and Save leaves it out.
const Setting<CommunicateRecord> kStatus{
    .queryName = "QueryStatus",
    .query = ":COMM:STAT?",
    .fields = {groups::IntField<CommunicateRecord>(groups::Member<&CommunicateRecord::Status>)}};

// A header or verbose value other than 0 is not sent; the log keeps it.
void LogNotSent(const char* className, const char* key, int value) {
  // A held 0 is what goes out anyway, so there is nothing to report. A held Header of 1 is logged
  // as "Header=1, sent 0".
  if (value == 0) return;
  WriteAppLog(QString(), QString::fromLatin1(className), QStringLiteral("Save"), QStringLiteral("Not sent"),
              QStringLiteral("%1=%2, sent 0").arg(QString::fromLatin1(key)).arg(value), LogWarning);
}

// Written as a template so that FieldWriter and FieldReader run the same list; a key added here is
// both saved and loaded. The record is not const because the reader fills it.
template <class IO>
void CommunicateIniFields(IO& io, CommunicateRecord& r) {
  io.Int("Overlap", r.Overlap, 0);
  io.Int("Header", r.Header, 0);
  io.Int("Verbose", r.Verbose, 0);
  io.Int("Status", r.Status, 0);
}

}  // namespace

namespace communicate {

int QueryHeader(CEquipment& eq, int id, CommunicateRecord& r) { return groups::Query(Ctx(eq, id), r, kHeader); }
int QueryOverlap(CEquipment& eq, int id, CommunicateRecord& r) { return groups::Query(Ctx(eq, id), r, kOverlap); }
int QueryVerbose(CEquipment& eq, int id, CommunicateRecord& r) { return groups::Query(Ctx(eq, id), r, kVerbose); }

int Load(CEquipment& eq, int id, CommunicateRecord& r, const char* className) {
  const Ctx c(eq, id);
  return groups::Guard(className, "Load", groups::Post::No, [&] {
    // Status is read last, after the three settings. A query that throws skips the ones behind it.
    for (const Setting<CommunicateRecord>* s : {&kHeader, &kOverlap, &kVerbose, &kStatus}) groups::Query(c, r, *s);
  });
}

int Save(CEquipment& eq, int id, CommunicateRecord& r, int, const char* className) {
  const Ctx c(eq, id);
  return groups::Guard(className, "Save", groups::Post::No, [&] {
    // The log line is written before the set, from the value the record holds at that point. A set
    // that throws ends the sequence, so the later commands are not sent.
    LogNotSent(className, "Header", r.Header);
    groups::Set(c, r, kHeader);
    groups::Set(c, r, kOverlap);
    LogNotSent(className, "Verbose", r.Verbose);
    groups::Set(c, r, kVerbose);
  });
}

// Load and Save take the class name from the caller, but both file operations use a fixed
// "CCommunicate" for whichever model embeds the record.
void EquipmentToFile(CommunicateRecord& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CCommunicate", true, "", file, section, map,
                 [&r](inifields::FieldWriter& io) { CommunicateIniFields(io, r); });
}

void FileToEquipment(CommunicateRecord& r, const QString& file, const QString& section) {
  groups::FromFile("CCommunicate", true, "", file, section,
                   [&r](inifields::FieldReader& io) { CommunicateIniFields(io, r); });
}

}  // namespace communicate

}  // namespace records
