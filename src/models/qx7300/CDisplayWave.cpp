// The display group's waveform page and the waveform trigger.
#include "models/common/DisplayPageRows.h"
#include "models/common/SettingLimits.h"
#include "models/qx7300/CDisplay.h"
#include "models/qx7300/CDisplayRows.h"

namespace qx7300 {

namespace display {

namespace {

using groups::Ctx;
using groups::Setting;
using T = TriggerView;

// The position in this list is the number stored as the trigger mode: 0 for AUTO, 1 for NORM, 2
// for OFF. CEqQX7300::GetMeasureStep switches on the same numbers, so reordering the entries would
// change its results as well as the parsing.
constexpr groups::Token kTriggerModeTokens[] = {{"AUTO", "Auto"}, {"NORM", "Normal"}, {"OFF", "OFF"}};

// The trigger-source lookups walk this many positions; those after EXT
// name nothing.
constexpr int kSourcePositions = 14;
// The windows a trace is mapped to: 0 to 5.
constexpr int kMappingWindows = 5;

// Position and zoom: the voltage and the current value of an element are
// two queries under one operation name.
const groups::Index<R> kElements{.max = 6, .all = false};

// The element number indexes the row directly, with no 1 subtracted, so element 6 lands in row 6
// and row 0 is not written here. Column 0 holds the voltage and column 1 the current, a layout
// WaveVzoom shares.
int ParsePositionU(const Ctx&, R& r, int e, const QString& reply) {
  r.WavePosition[static_cast<std::size_t>(e)][0] = groups::ReplyFinite(reply);
  return 0;
}
int ParsePositionI(const Ctx&, R& r, int e, const QString& reply) {
  r.WavePosition[static_cast<std::size_t>(e)][1] = groups::ReplyFinite(reply);
  return 0;
}
int ParseVzoomU(const Ctx&, R& r, int e, const QString& reply) {
  r.WaveVzoom[static_cast<std::size_t>(e)][0] = groups::ReplyFinite(reply);
  return 0;
}
int ParseVzoomI(const Ctx&, R& r, int e, const QString& reply) {
  r.WaveVzoom[static_cast<std::size_t>(e)][1] = groups::ReplyFinite(reply);
  return 0;
}

// One row per quantity is needed because a row carries a single query text and a single parser.
// QueryWavePosition passes the element number that takes the place of %d, so element 3 is asked as
// U3 here and as I3 in the next row.
const Setting<R> kPositionU{.queryName = "QueryWavePosition", .query = ":DISP:WAVE:POS:U%d?", .index = kElements,
                            .parse = ParsePositionU};
const Setting<R> kPositionI{.queryName = "QueryWavePosition", .query = ":DISP:WAVE:POS:I%d?", .index = kElements,
                            .parse = ParsePositionI};
const Setting<R> kVzoomU{.queryName = "QueryWaveVzoom", .query = ":DISP:WAVE:VZ:U%d?", .index = kElements,
                         .parse = ParseVzoomU};
const Setting<R> kVzoomI{.queryName = "QueryWaveVzoom", .query = ":DISP:WAVE:VZ:I%d?", .index = kElements,
                         .parse = ParseVzoomI};

// ---- Trigger -------------------------------------------------------------

int ParseTriggerLevel(const Ctx&, T& t, int, const QString& reply) {
  t.d.WaveTriggerLevel = groups::ReplyFinite(reply);
  // The high-speed group keeps its own copy of the level, and both are written from one reply so
  // that they cannot drift apart.
  t.hs.TriggerLevel = t.d.WaveTriggerLevel;
  return 0;
}

// While the update rate is automatic the instrument does not trigger: the
// mode in effect is "OFF" whatever it reports, and the user's mode stays in
// the saved copies that files and the setup block receive.
int ParseTriggerMode(const Ctx&, T& t, int, const QString& reply) {
  // A mode of no list names no entry: the query fails and every copy keeps
  // its mode.
  const int k = groups::ReplyToken(t.autoRate ? QStringLiteral("OFF") : reply, kTriggerModeTokens);
  t.d.WaveTriggerMode = t.hs.TriggerMode = k;
  // With an automatic rate and a reply of NORM, both live modes become 2 while the saved ones
  // keep, say, the 1 they held. Without this condition the forced OFF would overwrite the user's
  // choice.
  if (!t.autoRate) t.d.SavedWaveTriggerMode = t.hs.SavedTriggerMode = k;
  return 0;
}

int ParseTriggerSlope(const Ctx&, T& t, int, const QString& reply) {
  // The stored slope is a position in the shared table that the choice field of kTrigger.slope
  // also uses, so reading and setting agree on the numbering.
  t.d.WaveTriggerSlope = groups::ReplyToken(reply, models::kWaveTriggerSlopes);
  t.hs.TriggerSlope = t.d.WaveTriggerSlope;
  return 0;
}

int ParseTriggerSource(const Ctx& c, T& t, int, const QString& reply) {
  // The count of real elements, without the sigma rows, decides which positions have a token.
  const int n = c.eq.GetElementNum(false);
  int source = -1;
  for (int k = 0; k < kSourcePositions && source < 0; ++k) {
    const char* token = records::display::TriggerSourceToken(k, n);
    // A null token marks a position without a name. It has to be skipped, since a null Latin-1
    // string compares equal to an empty reply and would turn that reply into a source.
    if (token != nullptr && reply.compare(QLatin1String(token), Qt::CaseInsensitive) == 0) source = k;
  }
  // A source of no list (an element the instrument lacks) names no entry:
  // the query fails and both groups keep their source.
  if (source < 0) source = groups::UnmatchedPosition(reply, kSourcePositions);
  // A position found by the loop has a token and passes. The check matters for one that came from
  // UnmatchedPosition, which knows nothing of the element count. It stands before the assignment
  // so that a refused reply changes neither group.
  if (records::display::TriggerSourceToken(source, n) == nullptr) throw groups::ReplyRangeError();
  t.d.WaveTriggerSource = t.hs.TriggerSource = source;
  return 0;
}

// The reverse of ParseTriggerSource: the same lookup with the same element count turns the stored
// position back into its token. A position without a token is reported with its number before any
// command text is built.
QString TriggerSourceCommand(const Ctx& c, T& t, int) {
  const char* token = records::display::TriggerSourceToken(t.d.WaveTriggerSource, c.eq.GetElementNum(false));
  if (token == nullptr)
    groups::ThrowValue("SetTriggerSource", QStringLiteral("WaveTriggerSource"),
                       QString::number(t.d.WaveTriggerSource));
  return groups::FormatCommand(":DISP:WAVE:TRIG:SOUR %s", {token});
}

// The on/off (`onOff`) or window of each available trace, -1 for the
// others. A reply that is no such value fails the query and every trace
// keeps what it held.
void QueryTraces(const Ctx& c, const char* name, const char* tmpl, bool onOff,
                 std::array<int, records::display::kWaveTraces>& out) {
  std::array<int, records::display::kWaveTraces> read{};
  for (int k = 0; k < records::display::kWaveTraces; ++k) {
    // The array starts out as zeros, and 0 is a real value here (off, or window 0), so an
    // unavailable trace needs the explicit -1. No query is sent for it.
    read[static_cast<std::size_t>(k)] = -1;
    if (!records::display::IsWaveTraceAvailable(c.eq, k)) continue;
    const QString reply = Ask(c, name, groups::FormatCommand(tmpl, {records::display::WaveTraceToken(k)}));
    // The conversion runs inside ParseReply so that a failure carries the name of the calling
    // operation, for example "QueryWaveItem::Error".
    read[static_cast<std::size_t>(k)] = groups::ParseReply(QString::fromLatin1(name) + QStringLiteral("::Error"), [&] {
      if (onOff) return groups::ReplySwitch(reply);
      // A blank reply is refused before it is read as a number, since it names no window.
      if (reply.trimmed().isEmpty()) throw groups::ReplyRangeError();
      return groups::ReplyIntIn(reply, 0, kMappingWindows);
    });
  }
  // The results are handed over in one step after the last reply. Writing to out inside the loop
  // would leave a mix of new and old values when a later trace fails.
  out = read;
}

}  // namespace

// The rows start as the shared trigger rows; this block replaces the parts that depend on this
// model. The fields point into the display group (v.d), while the parsers write both the display
// and the high-speed group. The source gets a command function instead of a choice field because
// its valid tokens change with the element count.
const models::WaveTriggerRows<T> kTrigger = [] {
  auto t = models::SharedWaveTriggerRows<T>();
  t.level.fields = {groups::Limited(
      groups::RealField<T>([](T& v, int) -> double& { return v.d.WaveTriggerLevel; }, "WaveTriggerLevel"),
      models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh)};
  t.level.parse = ParseTriggerLevel;
  t.mode.fields = {groups::ChoiceField<T>([](T& v, int) -> int& { return v.d.WaveTriggerMode; }, kTriggerModeTokens,
                                          "WaveTriggerMode")};
  t.mode.parse = ParseTriggerMode;
  t.slope.fields = {groups::ChoiceField<T>([](T& v, int) -> int& { return v.d.WaveTriggerSlope; },
                                           models::kWaveTriggerSlopes, "WaveTriggerSlope")};
  t.slope.parse = ParseTriggerSlope;
  t.source.parse = ParseTriggerSource;
  t.source.command = TriggerSourceCommand;
  return t;
}();

}  // namespace display

using groups::Ctx;

// This and the page methods below follow one pattern: the row in kPages describes the setting, and
// groups::Query or groups::Set applies it to this object. A change to a command or its parsing
// therefore belongs in the row, not here.
int CDisplay::QueryWaveFormat(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.waveFormat);
}
int CDisplay::QueryWaveGraticule(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.waveGraticule);
}
int CDisplay::SetWaveGraticule(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kPages.waveGraticule);
}
int CDisplay::QueryWaveInterpolate(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.waveInterpolate);
}
int CDisplay::SetWaveInterpolate(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kPages.waveInterpolate);
}
int CDisplay::QueryWaveMappingMode(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.waveMappingMode);
}
int CDisplay::QueryWaveScaleValue(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.waveScaleValue);
}
int CDisplay::SetWaveScaleValue(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kPages.waveScaleValue);
}
int CDisplay::QueryWaveTdiv(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.waveTdiv);
}
int CDisplay::SetWaveTdiv(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, display::kPages.waveTdiv); }
int CDisplay::QueryWaveTraceLabel(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.waveTraceLabel);
}
int CDisplay::SetWaveTraceLabel(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kPages.waveTraceLabel);
}

// The false argument makes QueryTraces read window numbers; QueryWaveItem passes true to read
// on/off values. The return value is 0 whenever the call returns, so a bad reply does not show up
// in it.
int CDisplay::QueryWaveMapping(CEquipment& eq, int id) {
  display::QueryTraces(Ctx(eq, id), "QueryWaveMapping", ":DISP:WAVE:MAPP:%s?", false, WaveMapping);
  return 0;
}

int CDisplay::QueryWaveItem(CEquipment& eq, int id) {
  display::QueryTraces(Ctx(eq, id), "QueryWaveItem", ":DISP:WAVE:%s?", true, WaveItem);
  return 0;
}

int CDisplay::QueryWavePosition(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  // The limit of 6 matches the highest index kElements allows. With three elements six queries go
  // out, U1, I1, U2, I2, U3 and I3, and the rows of elements that are not fitted keep their former
  // values.
  for (int e = 1; e <= eq.GetElementNum(false) && e <= 6; ++e) {
    groups::Query(c, *this, display::kPositionU, e);
    groups::Query(c, *this, display::kPositionI, e);
  }
  return 0;
}

int CDisplay::QueryWaveVzoom(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  // The same walk and limit as in QueryWavePosition, filling WaveVzoom.
  for (int e = 1; e <= eq.GetElementNum(false) && e <= 6; ++e) {
    groups::Query(c, *this, display::kVzoomU, e);
    groups::Query(c, *this, display::kVzoomI, e);
  }
  return 0;
}

// The view joins this object and the high-speed group so that one parser can update both. It is
// built anew for each call because it also carries the automatic-rate flag, which can change
// between calls.
int CDisplay::QueryWaveTriggerLevel(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTrigger.level);
}
int CDisplay::SetWaveTriggerLevel(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTrigger.level);
}
// CEqQX7300 also runs this after a change of the update rate, because entering or leaving the
// automatic rate changes the mode in effect.
int CDisplay::QueryWaveTriggerMode(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTrigger.mode);
}
// The field behind this row is WaveTriggerMode, the mode in effect. A caller that wants the user's
// mode restored has to copy it from SavedWaveTriggerMode first.
int CDisplay::SetWaveTriggerMode(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTrigger.mode);
}
int CDisplay::QueryWaveTriggerSlope(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTrigger.slope);
}
int CDisplay::SetWaveTriggerSlope(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTrigger.slope);
}
int CDisplay::QueryTriggerSource(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTrigger.source);
}
// The command comes from TriggerSourceCommand, so WaveTriggerSource must name a source that exists
// for the current element count.
int CDisplay::SetTriggerSource(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTrigger.source);
}

}  // namespace qx7300
