/*
 * Reads the cycle-by-cycle measurement settings of an instrument with option CC and carries them
 * to and from the settings file; no command here changes them on the instrument. Load runs a fixed
 * sequence of query rows, each storing its reply through a field or a parse function. Some parse
 * functions also copy the value into the model's Display group, so that both places agree after a
 * query. Source positions depend on the number of elements, so a stored number has meaning only
 * together with that count.
 */
#include "models/qx8500/CCBCycle.h"

#include <algorithm>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// In these lists the position of the matching token is the stored number, which also goes to the
// settings file, so the order must not change.
constexpr Token kStatus[] = {{"RES"}, {"STAR"}, {"COMP"}, {"TIME"}, {"ERRF"}};
constexpr Token kCycleSlopes[] = {{"RISE"}, {"FALL"}};
constexpr Token kLineFilters[] = {{"OFF"}, {"500.0E+00", "500Hz"}, {"5.5E+03", "5.5kHz"}, {"50.0E+03", "50kHz"}};
// The same number means different filters in the two lists: 2 is "5.5E+03" for an element but
// "50.0E+03" for the motor.
constexpr Token kMotorFilters[] = {{"OFF"}, {"100.0E+00"}, {"50.0E+03"}};
constexpr int kCycleItemList = 1;

// Kept to at least 1 so that the source row always has a "U1" and an "I1", and to at most 4, the
// number of elements this group handles.
int CycleElements(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 4); }

// "U1", "I1" .. "Un", "In", "EXT", then "NONE" for the trigger source.
int SourcePosition(const CEquipment& eq, const QString& reply, bool withNone) {
  const QString t = reply.trimmed();
  // With three elements, "U1" is 0, "I1" is 1, "I3" is 5, "EXT" is 6 and "NONE" is 7. With two
  // elements "EXT" moves to 4.
  const int n = CycleElements(eq);
  for (int e = 1; e <= n; ++e) {
    if (t.compare(QStringLiteral("U%1").arg(e), Qt::CaseInsensitive) == 0) return 2 * (e - 1);
    if (t.compare(QStringLiteral("I%1").arg(e), Qt::CaseInsensitive) == 0) return 2 * (e - 1) + 1;
  }
  if (t.compare(QLatin1String("EXT"), Qt::CaseInsensitive) == 0) return 2 * n;
  if (withNone && t.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0) return 2 * n + 1;
  // Any other reply (nothing, a signal of an element the instrument lacks)
  // names a source only as its whole position in the row.
  return groups::UnmatchedPosition(t, 2 * n + (withNone ? 2 : 1));
}

int& Filter(CCBCycle& r, int entry) { return r.LineFilter[std::size_t(entry)]; }

int ParseCursor(const Ctx& c, CCBCycle& r, int, const QString& reply) {
  r.Cursor = groups::ReplyNumber(reply);
  // Display keeps its own copy of the cursor, so both are set from the same reply. The page and
  // the trigger level, slope and source are handled the same way.
  Model(c.eq).Display.CbcCursor = r.Cursor;
  return 0;
}
int ParsePage(const Ctx& c, CCBCycle& r, int, const QString& reply) {
  r.Page = groups::ReplyNumber(reply);
  Model(c.eq).Display.CbcPage = r.Page;
  return 0;
}
int ParseSyncSource(const Ctx& c, CCBCycle& r, int, const QString& reply) {
  // The synchronisation source has no "NONE" and, unlike the trigger source, no copy in Display.
  r.Source = SourcePosition(c.eq, reply, false);
  return 0;
}
int ParseLevel(const Ctx& c, CCBCycle& r, int, const QString& reply) {
  r.TrigLevel = groups::ReplyFinite(reply);
  Model(c.eq).Display.WaveTriggerLevel = r.TrigLevel;
  return 0;
}
int ParseTrigMode(const Ctx& c, CCBCycle& r, int, const QString& reply) {
  // "OFF" exists on a QX8500E or in Advance Mode; elsewhere the third cell is empty.
  const bool off = c.eq.GetEquipmentKind() == 15 || c.eq.IsAdFirmware();
  // The third cell stays in the list even without "OFF", so the list has the same length on every
  // instrument and "AUTO" and "NORM" remain 0 and 1.
  const Token modes[] = {{"AUTO", "Auto"}, {"NORM", "Normal"}, {off ? "OFF" : ""}};
  r.TrigMode = groups::ReplyToken(reply.trimmed(), Filled(modes));
  return 0;
}
int ParseTrigSlope(const Ctx& c, CCBCycle& r, int, const QString& reply) {
  r.TrigSlope = groups::ReplyToken(reply.trimmed(), kCycleSlopes);
  Model(c.eq).Display.WaveTriggerSlope = r.TrigSlope;
  return 0;
}
int ParseTrigSource(const Ctx& c, CCBCycle& r, int, const QString& reply) {
  r.TrigSource = SourcePosition(c.eq, reply, true);
  Model(c.eq).Display.WaveTriggerSource = r.TrigSource;
  return 0;
}
int ParseItem(const Ctx& c, CCBCycle& r, int entry, const QString& reply) {
  // All three parts stay at -1 when there is no item codec, which differs from the zeros used when
  // reading a file.
  models::ItemCode code{-1, -1, -1};
  if (c.items != nullptr) code = c.items->ReplyItem(reply, kCycleItemList, false);
  r.Items[std::size_t(entry)] = code;
  return 0;
}

bool HasCC(const CEquipment& eq) { return eq.IsOptionCC(); }

const Setting<CCBCycle> kCount{.queryName = "QueryCount",
                               .query = ":CBC:COUN?",
                               .fields = {groups::IntField<CCBCycle>(groups::Member<&CCBCycle::Count>)}};
const Setting<CCBCycle> kCursor{.queryName = "QueryCursor", .query = ":CBC:DISP:CURS?", .parse = ParseCursor};
const Setting<CCBCycle> kItem{
    .queryName = "QueryItem", .query = ":CBC:DISP:ITEM%d?", .index = {.max = 5}, .parse = ParseItem};
const Setting<CCBCycle> kPage{.queryName = "QueryPage", .query = ":CBC:DISP:PAGE?", .parse = ParsePage};
const Setting<CCBCycle> kStatusRow{
    .queryName = "QueryStatus",
    .query = ":CBC:STAT?",
    .fields = {groups::ChoiceField<CCBCycle>(groups::Member<&CCBCycle::Status>, kStatus)}};
const Setting<CCBCycle> kSlope{
    .queryName = "QuerySlope",
    .query = ":CBC:SYNC:SLOP?",
    .fields = {groups::ChoiceField<CCBCycle>(groups::Member<&CCBCycle::Slope>, kCycleSlopes)}};
const Setting<CCBCycle> kSource{.queryName = "QuerySynchronize", .query = ":CBC:SYNC:SOUR?", .parse = ParseSyncSource};
const Setting<CCBCycle> kTimeout{.queryName = "QueryTimeout",
                                 .query = ":CBC:TIME?",
                                 .fields = {groups::IntField<CCBCycle>(groups::Member<&CCBCycle::Timeout>)}};
const Setting<CCBCycle> kLevel{.queryName = "QueryTriggerLevel", .query = ":CBC:TRIG:LEV?", .parse = ParseLevel};
const Setting<CCBCycle> kTrigMode{.queryName = "QueryTriggerMode", .query = ":CBC:TRIG:MODE?", .parse = ParseTrigMode};
const Setting<CCBCycle> kTrigSlope{
    .queryName = "QueryTriggerSlope", .query = ":CBC:TRIG:SLOP?", .parse = ParseTrigSlope};
const Setting<CCBCycle> kTrigSource{
    .queryName = "QueryTriggerSource", .query = ":CBC:TRIG:SOUR?", .parse = ParseTrigSource};
// Index 0 does not mean all elements here, so Load asks for each element by number.
const Setting<CCBCycle> kLineFilter{.queryName = "QueryLineFilter",
                                    .query = ":CBC:FILT:LINE:ELEM%d?",
                                    .fields = {groups::ChoiceField<CCBCycle>(Filter, kLineFilters)},
                                    .index = {.max = 4, .all = false, .element = true}};
// The gate ties this query to the motor option, so Load can list the row without a test of its
// own.
const Setting<CCBCycle> kMotorFilter{
    .queryName = "QueryLineFilterMotor",
    .query = ":CBC:FILT:LINE:MOT?",
    .fields = {groups::ChoiceField<CCBCycle>(groups::Member<&CCBCycle::LineFilterMotor>, kMotorFilters)},
    .gate = [](const CEquipment& eq) { return eq.IsMotorEnable(); }};

// One list of keys serves the writer and the reader. Reading fills this record alone; the copies
// in Display are not touched here.
template <class IO>
void CycleIniFields(IO& io, CCBCycle& r) {
  using inifields::Key;
  io.Int("Count", r.Count, 0);
  io.Int("Cursor", r.Cursor, 0);
  // Only a read may clear the items first; when writing, this would wipe the very values about to
  // be saved.
  if constexpr (IO::kReading) r.Items.fill(models::ItemCode{0, 0, 0});
  for (int i = 0; i < 5; ++i) {
    models::ItemCode& item = r.Items[std::size_t(i)];
    io.Int(Key("ChannelFunction", i), item.function, 0);
    io.Int(Key("ChannelElement", i), item.element, 0);
    io.Int(Key("ChannelOrder", i), item.order, 0);
  }
  io.Int("Page", r.Page, 0);
  io.Int("Status", r.Status, 0);
  io.Int("Slope", r.Slope, 0);
  io.Int("Source", r.Source, 0);
  io.Int("Timeout", r.Timeout, 0);
  io.Real("TrigLevel", r.TrigLevel, "0.0", "%f");
  io.Int("TrigMode", r.TrigMode, 0);
  io.Int("TrigSlope", r.TrigSlope, 0);
  io.Int("TrigSource", r.TrigSource, 0);
  // All four filters are carried whatever the number of elements, so the file has the same keys
  // for every instrument.
  for (int e = 0; e < 4; ++e) io.Int(Key("LineFilter", e), r.LineFilter[std::size_t(e)], 0);
  io.Int("LineFilterMotor", r.LineFilterMotor, 0);
}

}  // namespace

int CCBCycle::QueryItem(CEquipment& eq, int id, int item) { return groups::Query(Ctx(eq, id), *this, kItem, item); }
int CCBCycle::QueryLineFilter(CEquipment& eq, int id, int element) {
  return groups::Query(Ctx(eq, id), *this, kLineFilter, element);
}

int CCBCycle::Load(CEquipment& eq, int id) {
  if (!HasCC(eq)) return 0;
  // The single results are ignored inside the guard, so a query that merely returns a nonzero
  // result does not end the sequence.
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    groups::Query(c, *this, kCount);
    groups::Query(c, *this, kCursor);
    // Index 0 asks for all five display items in one call.
    groups::Query(c, *this, kItem, 0);
    for (const Setting<CCBCycle>* s :
         {&kPage, &kStatusRow, &kSlope, &kSource, &kTimeout, &kLevel, &kTrigMode, &kTrigSlope, &kTrigSource})
      groups::Query(c, *this, *s);
    // Uses the plain element count instead of CycleElements, so no filter is queried if the
    // instrument reports no elements.
    for (int e = 1; e <= std::min(eq.GetElementNum(false), 4); ++e) groups::Query(c, *this, kLineFilter, e);
    groups::Query(c, *this, kMotorFilter);
  });
}

void CCBCycle::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CCBCycle", HasCC(eq), "Not /CC", file, section, map,
                 [this](inifields::FieldWriter& io) { CycleIniFields(io, *this); });
}

// Fills the record from the file and sends nothing to the instrument; a later Load replaces these
// values with the replies it gets.
void CCBCycle::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CCBCycle", HasCC(eq), "Not /CC", file, section,
                   [this](inifields::FieldReader& io) { CycleIniFields(io, *this); });
}

}  // namespace qx8500
