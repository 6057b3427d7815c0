/*
 * Describes the update group as a table of Setting objects, one per command, and runs queries,
 * Load and Save through the shared groups functions. Choices are stored as row numbers of the
 * token tables, and the same numbers go into the settings file. Update mode and update rate depend
 * on each other: parsing the mode can put the Rate group into its automatic state, and that state
 * in turn decides how the trigger mode is read. The trigger sources are the one choice whose table
 * depends on the instrument's element count.
 */
#include "models/qx9600/CUpdate.h"

#include <array>
#include <vector>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/qx9600/CEqQX9600.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;

// The row is the stored value, 0 for CONST and 1 for TRIG, and it is also written to settings
// files. Reordering the rows would change the meaning of files already saved; the same holds for
// the tables below.
const groups::Token kModeTokens[] = {{"CONST", "Constant"}, {"TRIG", "Trigger"}};
const groups::Token kMethodTokens[] = {{"SSP", "Sync Source Period"}, {"DF", "Digital Filter"}};
// The display texts are UTF-8.
const groups::Token kResponseTokens[] = {{"FAST", "Fast(\u2267100Hz)"},
                                         {"MID", "Mid(\u226710Hz)"},
                                         {"SLOW", "Slow(\u22671Hz)"},
                                         {"VSL", "VSlow(\u22670.1Hz)"}};
const groups::Token kTriggerModeTokens[] = {{"AUTO", "Auto"}, {"NORM", "Normal"}};
const groups::Token kSlopeTokens[] = {{"RISE", "Rise"}, {"FALL", "Fall"}, {"BOTH", "Both"}};
// Ordered so that the first 2 * n entries are exactly the signals of n elements; SourceTokens
// relies on this.
const char* const kSignals[] = {"U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4", "U5", "I5", "U6", "I6", "U7", "I7"};

groups::Tokens Sources(const CEquipment& eq) { return CUpdate::SourceTokens(eq.GetElementNum(false)); }

// A setting whose reply must equal its token exactly (a reply no token
// equals names no entry: the query fails and the record keeps its value).
template <int CUpdate::*F, const groups::Token* T, std::size_t N>
int ParseExact(const Ctx&, CUpdate& r, int, const QString& reply) {
  // An exception from the lookup leaves the member untouched, because the assignment comes after
  // it.
  r.*F = groups::ReplyExactToken(reply, groups::Tokens(T, N));
  return 0;
}

// The reply is matched first, so an unknown word leaves both the mode and the model's flag as they
// were. The flag is then cleared and set again only through EnterAutoRate, which also changes the
// Rate record.
int ParseMode(const Ctx& c, CUpdate& r, int, const QString& reply) {
  r.UpdateMode = groups::ReplyExactToken(reply, kModeTokens);
  CEqQX9600& model = ModelOf(c.eq);
  model.AutoUpdateMode = false;
  if (r.UpdateMode == 2) model.Rate.EnterAutoRate(c.eq);
  return 0;
}

// Uses the automatic state that the Rate group last recorded. While that state is on, the reply is
// not parsed at all, so even an unknown word does not fail the query.
int ParseTriggerMode(const Ctx& c, CUpdate& r, int, const QString& reply) {
  // The automatic rate has no trigger: whatever the instrument says, the
  // mode reads as the first row.
  r.WaveTriggerMode = ModelOf(c.eq).Rate.UpdateRateAutoOnOff != 0 ? 0 : groups::ReplyToken(reply, kTriggerModeTokens);
  return 0;
}

int ParseSource(const Ctx& c, CUpdate& r, int, const QString& reply) {
  // The sources depend on the element count, so the walker cannot check
  // the word: a word none of them names fails the query here.
  r.WaveTriggerSource = groups::ReplyTokenIn(reply, Sources(c.eq));
  return 0;
}

// Builds the command here because the token table is known only once the element count is. With
// three elements, row 6 gives EXT, while row 7 has no token and throws before a command is formed.
QString SourceCommand(const Ctx& c, CUpdate& r, int) {
  const char* token = groups::TokenAt(Sources(c.eq), r.WaveTriggerSource);
  if (token == nullptr)
    groups::ThrowValue("SetTriggerSource", QStringLiteral("WaveTriggerSource"), QString::number(r.WaveTriggerSource));
  return groups::FormatCommand(":UPD:TRIG:SOUR %s", {token});
}

// Fills in the parts common to the settings with a single token choice; the callers then replace
// parse or readBack where the plain behaviour is not enough.
Setting<CUpdate> Choice(const char* queryName, const char* setName, const char* query, const char* set,
                        int& (*at)(CUpdate&, int), groups::Tokens tokens, const char* key) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {groups::ChoiceField<CUpdate>(at, tokens, key)}};
}

const Setting<CUpdate> kMode = [] {
  Setting<CUpdate> s = Choice("QueryUpdateMode", "SetUpdateMode", ":UPD:MODE?", ":UPD:MODE %s",
                              groups::Member<&CUpdate::UpdateMode>, kModeTokens, "UpdateMode");
  s.parse = ParseMode;
  // A new mode changes what the rate reads as.
  s.readBack = [](const Ctx& c, CUpdate& r, int) {
    // The mode must be read first: QueryUpdateRate looks at the stored UpdateMode to decide
    // between the automatic rate and a fixed row.
    r.QueryUpdateMode(c.eq, c.id);
    ModelOf(c.eq).Rate.QueryUpdateRate(c.eq, c.id);
  };
  return s;
}();
const Setting<CUpdate> kMethod = [] {
  Setting<CUpdate> s = Choice("QueryUpdateMethod", "SetUpdateMethod", ":UPD:METH?", ":UPD:METH %s",
                              groups::Member<&CUpdate::UpdateMethod>, kMethodTokens, "UpdateMethod");
  s.parse = ParseExact<&CUpdate::UpdateMethod, kMethodTokens, std::size(kMethodTokens)>;
  return s;
}();
const Setting<CUpdate> kResponse = [] {
  Setting<CUpdate> s = Choice("QueryUpdateResponse", "SetUpdateResponse", ":UPD:RESP?", ":UPD:RESP %s",
                              groups::Member<&CUpdate::UpdateResponse>, kResponseTokens, "UpdateResponse");
  s.parse = ParseExact<&CUpdate::UpdateResponse, kResponseTokens, std::size(kResponseTokens)>;
  return s;
}();
// The key's spelling "WaveTriggerLavel" is the one UpdateIniFields uses in the settings file, so
// the two must change together.
const Setting<CUpdate> kLevel{
    .queryName = "QueryWaveTriggerLevel",
    .setName = "SetWaveTriggerLevel",
    .query = ":UPD:TRIG:LEV?",
    .set = ":UPD:TRIG:LEV %f",
    // In percent of the range: held to it, sent and read.
    .fields = {
        groups::Limited(groups::RealField<CUpdate>(groups::Member<&CUpdate::WaveTriggerLevel>, "WaveTriggerLavel"),
                            models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh)}};
const Setting<CUpdate> kTriggerMode = [] {
  Setting<CUpdate> s = Choice("QueryWaveTriggerMode", "SetWaveTriggerMode", ":UPD:TRIG:MODE?", ":UPD:TRIG:MODE %s",
                              groups::Member<&CUpdate::WaveTriggerMode>, kTriggerModeTokens, "WaveTriggerMode");
  s.parse = ParseTriggerMode;
  return s;
}();
const Setting<CUpdate> kSlope =
    Choice("QueryWaveTriggerSlope", "SetWaveTriggerSlope", ":UPD:TRIG:SLOP?", ":UPD:TRIG:SLOP %s",
           groups::Member<&CUpdate::WaveTriggerSlope>, kSlopeTokens, "WaveTriggerSlope");
// An integer field rather than a choice field, since no fixed table fits: ParseSource and
// SourceCommand look the word up in the table for the current element count.
const Setting<CUpdate> kSource = [] {
  Setting<CUpdate> s{
      .queryName = "QueryTriggerSource",
      .setName = "SetTriggerSource",
      .query = ":UPD:TRIG:SOUR?",
      .set = ":UPD:TRIG:SOUR %s",
      .fields = {groups::IntField<CUpdate>(groups::Member<&CUpdate::WaveTriggerSource>, "WaveTriggerSource")}};
  s.parse = ParseSource;
  s.command = SourceCommand;
  return s;
}();

// One template serves both the writer and the reader, which keeps keys, defaults and order the
// same in both directions. Changing a key means that values saved under the old one are no longer
// found.
template <class IO>
void UpdateIniFields(IO& io, CUpdate& r) {
  io.Int("UpdateMode", r.UpdateMode, 0);
  io.Int("UpdateMethod", r.UpdateMethod, 0);
  io.Int("UpdateResponse", r.UpdateResponse, 0);
  io.Real("WaveTriggerLavel", r.WaveTriggerLevel, "0.0", "%f");
  io.Int("WaveTriggerMode", r.WaveTriggerMode, 0);
  io.Int("WaveTriggerSlope", r.WaveTriggerSlope, 0);
  io.Int("WaveTriggerSource", r.WaveTriggerSource, 0);
}

}  // namespace

// The tables are built once, on the first call, and stay alive afterwards. For two elements the
// rows are U1, I1, U2, I2, EXT, so EXT is row 4, that is, twice the element count. A count outside
// 1 to 7 selects table 0, which stays empty and so offers no source.
groups::Tokens CUpdate::SourceTokens(int elements) {
  static const std::array<std::vector<groups::Token>, 8> tables = [] {
    std::array<std::vector<groups::Token>, 8> t;
    for (std::size_t n = 1; n < t.size(); ++n) {
      for (std::size_t k = 0; k < 2 * n; ++k) t[n].push_back({kSignals[k], kSignals[k]});
      t[n].push_back({"EXT", "Ext Clk"});
    }
    return t;
  }();
  const std::size_t n = elements >= 1 && elements <= 7 ? static_cast<std::size_t>(elements) : 0;
  return tables[n];
}

// Unlike the queries below, this one reaches beyond its own record: ParseMode also updates the
// model's flag and possibly the Rate group.
int CUpdate::QueryUpdateMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kMode); }
int CUpdate::QueryUpdateMethod(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kMethod); }
int CUpdate::QueryUpdateResponse(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kResponse); }
int CUpdate::QueryWaveTriggerLevel(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kLevel); }
int CUpdate::QueryWaveTriggerMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kTriggerMode); }
int CUpdate::QueryWaveTriggerSlope(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSlope); }
int CUpdate::QueryTriggerSource(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSource); }

int CUpdate::Load(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    // kMode stands before kTriggerMode because its parse can enter the automatic state that
    // ParseTriggerMode tests.
    for (const Setting<CUpdate>* s : {&kMode, &kMethod, &kResponse, &kLevel, &kTriggerMode, &kSlope, &kSource})
      groups::Query(c, *this, *s);
  });
}

int CUpdate::Save(CEquipment& eq, int id, int mask) {
  const Ctx c(eq, id);
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    // Each bit selects one setting: a mask of 0x110000 has bits 20 and 16 set and so picks the
    // trigger mode and the update mode. The list is not in bit order.
    groups::SaveMasked<CUpdate>(c, *this,
                                {{1u << 20, &kTriggerMode},
                                 {1u << 16, &kMode},
                                 {1u << 17, &kMethod},
                                 {1u << 18, &kResponse},
                                 {1u << 23, &kLevel},
                                 {1u << 22, &kSlope},
                                 {1u << 21, &kSource}},
                                0, static_cast<unsigned>(mask), kClassName);
  });
}

void CUpdate::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CUpdate", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { UpdateIniFields(io, *this); });
}

void CUpdate::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CUpdate", true, "", file, section,
                   [this](inifields::FieldReader& io) { UpdateIniFields(io, *this); });
  // Keeps the model's flag in step with the mode just read; nothing is sent to the instrument
  // here. CRate::FileToEquipment sets the same flag from its own field, so the group read last
  // decides it.
  ModelOf(eq).AutoUpdateMode = UpdateMode == 2;
}

}  // namespace qx9600
