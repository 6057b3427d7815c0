/*
 * Reads the waveform acquisition settings from the instrument and carries them to and from the
 * settings file. Each setting is a constant row that pairs a query with the way its reply is
 * stored, and Load runs these rows in a fixed order through the shared group functions. Load and
 * both file methods depend on option G6. The file side uses a single field list for writing and
 * reading, so both directions share the same keys.
 */
#include "models/qx8500/CACQuisition.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// The stored number is the token's position, and it is also what the settings file holds, so the
// order must stay: "MSBF" is 1.
constexpr Token kByteOrders[] = {{"LSBF"}, {"MSBF"}};
constexpr Token kFormats[] = {{"ASC"}, {"FLO"}};

// "NAN" is caught before the number conversion so that the last known rate survives; the 1 tells
// the caller that no new rate was stored.
int ParseRate(const Ctx&, CACQuisition& r, int, const QString& reply) {
  if (reply.trimmed() == QLatin1String("NAN")) return 1;
  r.SampleRate = groups::ReplyFinite(reply);
  return 0;
}

const Setting<CACQuisition> kByteOrder{
    .queryName = "QueryByteOrder",
    .query = ":ACQ:BYT?",
    .fields = {groups::ChoiceField<CACQuisition>(groups::Member<&CACQuisition::ByteOrder>, kByteOrders)},
    .gate = HasG6};
const Setting<CACQuisition> kStart{.queryName = "QueryStart",
                                   .query = ":ACQ:STAR?",
                                   .fields = {groups::IntField<CACQuisition>(groups::Member<&CACQuisition::Start>)},
                                   .gate = HasG6};
const Setting<CACQuisition> kEnd{.queryName = "QueryEnd",
                                 .query = ":ACQ:END?",
                                 .fields = {groups::IntField<CACQuisition>(groups::Member<&CACQuisition::End>)},
                                 .gate = HasG6};
const Setting<CACQuisition> kFormat{
    .queryName = "QueryFormat",
    .query = ":ACQ:FORM?",
    .fields = {groups::ChoiceField<CACQuisition>(groups::Member<&CACQuisition::Format>, kFormats)},
    .gate = HasG6};
const Setting<CACQuisition> kHold{.queryName = "QueryHold",
                                  .query = ":ACQ:HOLD?",
                                  .fields = {groups::IntField<CACQuisition>(groups::Member<&CACQuisition::Hold>)},
                                  .gate = HasG6};
// This row has a parse function instead of a field because its reply may be "NAN".
const Setting<CACQuisition> kSampleRate{
    .queryName = "QuerySampleRate", .query = ":ACQ:SRAT?", .gate = HasG6, .parse = ParseRate};
const Setting<CACQuisition> kTrace{
    .queryName = "QueryTrace",
    .query = ":ACQ:TRAC?",
    .fields = {groups::ChoiceField<CACQuisition>(groups::Member<&CACQuisition::Trace>, kTracesWithFft)},
    .gate = HasG6};
const Setting<CACQuisition> kDataAvailable{
    .queryName = "QueryDataAvailable",
    .query = ":ACQ:DAV?",
    .fields = {groups::IntField<CACQuisition>(groups::Member<&CACQuisition::DataAvailable>)},
    .gate = HasG6};

// Serves both directions: with a FieldWriter the record is written, with a FieldReader it is
// filled. Length has no query row, so Load leaves it alone and its value comes from the file.
template <class IO>
void AcquisitionIniFields(IO& io, CACQuisition& r) {
  io.Int("ByteOrder", r.ByteOrder, 0);
  io.Int("Start", r.Start, 0);
  io.Int("End", r.End, 0);
  io.Int("Format", r.Format, 0);
  io.Int("Hold", r.Hold, 0);
  io.Int("Length", r.Length, 0);
  io.Real("SampleRate", r.SampleRate, "0.0", "%f");
  io.Int("Trace", r.Trace, 0);
  io.Int("DataAvailable", r.DataAvailable, 0);
}

}  // namespace

int CACQuisition::QuerySampleRate(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSampleRate); }
int CACQuisition::QueryTrace(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kTrace); }

int CACQuisition::Load(CEquipment& eq, int id) {
  if (!HasG6(eq)) return 0;
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    // The results of the single queries are not looked at, so one unsuccessful reply does not by
    // itself keep the later settings from being read.
    for (const Setting<CACQuisition>* s : {&kByteOrder, &kStart, &kEnd, &kFormat, &kHold}) groups::Query(c, *this, *s);
    // The mode is the one held in the model, not asked for here, so Display must be up to date
    // before this group is loaded.
    const int mode = Model(eq).Display.Mode;
    if (mode >= 11 && mode <= 15) groups::Query(c, *this, kSampleRate);
    groups::Query(c, *this, kTrace);
    groups::Query(c, *this, kDataAvailable);
  });
}

void CACQuisition::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CACQuisition", HasG6(eq), "Not /G6", file, section, map,
                 [this](inifields::FieldWriter& io) { AcquisitionIniFields(io, *this); });
}

void CACQuisition::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CACQuisition", HasG6(eq), "Not /G6", file, section,
                   [this](inifields::FieldReader& io) { AcquisitionIniFields(io, *this); });
}

}  // namespace qx8500
