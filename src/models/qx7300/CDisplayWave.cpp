// The display group's waveform page and the waveform trigger.
#include "models/common/SettingLimits.h"
#include "models/qx7300/CDisplay.h"
#include "models/qx7300/CDisplayRows.h"

namespace qx7300 {

namespace display {

namespace {

using groups::Ctx;
using groups::Setting;
using T = TriggerView;

constexpr groups::Token kWaveFormatTokens[] = {
    {"SING", "Single"}, {"DUAL", "Dual"}, {"TRI", "Triad"}, {"QUAD", "Quad"}, {"HEX", "Hexa"}};
constexpr groups::Token kGraticuleTokens[] = {{"GRID", "Grid"}, {"FRAM", "Frame"}, {"CROS", "Crosshair"}};
constexpr groups::Token kInterpolateTokens[] = {{"OFF", "OFF"}, {"LINE", "Line"}};
constexpr groups::Token kMappingModeTokens[] = {{"AUTO"}, {"FIX"}, {"USER"}};
constexpr groups::Token kWaveTdivTokens[] = {
    {"50.0E-06", "0.05ms"},    {"100.0E-06", "0.1ms"},    {"200.0E-06", "0.2ms"},  {"500.0E-06", "0.5ms"},
    {"1.00E-03", "1ms"},       {"2.00E-03", "2ms"},       {"5.00E-03", "5ms"},     {"10.00E-03", "10ms"},
    {"20.00E-03", "20ms"},     {"50.00E-03", "50ms"},     {"100.00E-03", "100ms"}, {"200.00E-03", "200ms"},
    {"500.00E-03", "500ms"},   {"1.00000E+00", "1s"},     {"2.00000E+00", "2s"}};
constexpr groups::Token kTriggerModeTokens[] = {{"AUTO", "Auto"}, {"NORM", "Normal"}, {"OFF", "OFF"}};
constexpr groups::Token kTriggerSlopeTokens[] = {{"RISE", "Rise"}, {"FALL", "Fall"}, {"BOTH", "Both"}};

// The trigger-source lookups walk this many positions; those after EXT
// name nothing.
constexpr int kSourcePositions = 14;
// The windows a trace is mapped to: 0 to 5.
constexpr int kMappingWindows = 5;

const Setting<R> kWaveMappingMode{
    .queryName = "QueryWaveMappingMode",
    .query = ":DISP:WAVE:MAPP:MODE?",
    .fields = {groups::ChoiceField<R>(groups::Member<&R::WaveMappingMode>, kMappingModeTokens)}};

// Position and zoom: the voltage and the current value of an element are
// two queries under one operation name.
const groups::Index<R> kElements{.max = 6, .all = false};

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
  if (!t.autoRate) t.d.SavedWaveTriggerMode = t.hs.SavedTriggerMode = k;
  return 0;
}

int ParseTriggerSlope(const Ctx&, T& t, int, const QString& reply) {
  t.d.WaveTriggerSlope = groups::ReplyToken(reply, kTriggerSlopeTokens);
  t.hs.TriggerSlope = t.d.WaveTriggerSlope;
  return 0;
}

int ParseTriggerSource(const Ctx& c, T& t, int, const QString& reply) {
  const int n = c.eq.GetElementNum(false);
  int source = -1;
  for (int k = 0; k < kSourcePositions && source < 0; ++k) {
    const char* token = records::display::TriggerSourceToken(k, n);
    if (token != nullptr && reply.compare(QLatin1String(token), Qt::CaseInsensitive) == 0) source = k;
  }
  // A source of no list (an element the instrument lacks) names no entry:
  // the query fails and both groups keep their source.
  if (source < 0) source = groups::UnmatchedPosition(reply, kSourcePositions);
  if (records::display::TriggerSourceToken(source, n) == nullptr) throw groups::ReplyRangeError();
  t.d.WaveTriggerSource = t.hs.TriggerSource = source;
  return 0;
}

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
    read[static_cast<std::size_t>(k)] = -1;
    if (!records::display::IsWaveTraceAvailable(c.eq, k)) continue;
    const QString reply = Ask(c, name, groups::FormatCommand(tmpl, {records::display::WaveTraceToken(k)}));
    read[static_cast<std::size_t>(k)] = groups::ParseReply(QString::fromLatin1(name) + QStringLiteral("::Error"), [&] {
      if (onOff) return groups::ReplySwitch(reply);
      if (reply.trimmed().isEmpty()) throw groups::ReplyRangeError();
      return groups::ReplyIntIn(reply, 0, kMappingWindows);
    });
  }
  out = read;
}

}  // namespace

const Setting<R> kWaveFormat{
    .queryName = "QueryWaveFormat",
    .setName = "SetWaveFormat",
    .query = ":DISP:WAVE:FORM?",
    .set = ":DISP:WAVE:FORM %s",
    .fields = {groups::ChoiceField<R>(groups::Member<&R::WaveFormat>, kWaveFormatTokens, "WaveFormat")}};

const Setting<R> kWaveGraticule{
    .queryName = "QueryWaveGraticule",
    .setName = "SetWaveGraticule",
    .query = ":DISP:WAVE:GRAT?",
    .set = ":DISP:WAVE:GRAT %s",
    .fields = {groups::ChoiceField<R>(groups::Member<&R::WaveGraticule>, kGraticuleTokens, "WaveGraticule")}};

const Setting<R> kWaveInterpolate{
    .queryName = "QueryWaveInterpolate",
    .setName = "SetWaveInterpolate",
    .query = ":DISP:WAVE:INT?",
    .set = ":DISP:WAVE:INT %s",
    .fields = {groups::ChoiceField<R>(groups::Member<&R::WaveInterpolate>, kInterpolateTokens, "WaveInterpolate")}};

const Setting<R> kWaveScaleValue{.queryName = "QueryWaveScaleValue",
                                 .setName = "SetWaveScaleValue",
                                 .query = ":DISP:WAVE:SVAL?",
                                 .set = ":DISP:WAVE:SVAL %d",
                                 .fields = {groups::SwitchField<R>(groups::Member<&R::WaveScaleValue>)}};

const Setting<R> kWaveTdiv{
    .queryName = "QueryWaveTdiv",
    .setName = "SetWaveTdiv",
    .query = ":DISP:WAVE:TDIV?",
    .set = ":DISP:WAVE:TDIV %s",
    .fields = {groups::ChoiceField<R>(groups::Member<&R::WaveTdiv>, kWaveTdivTokens, "WaveTdiv")}};

const Setting<R> kWaveTraceLabel{.queryName = "QueryWaveTraceLabel",
                                 .setName = "SetWaveTraceLabel",
                                 .query = ":DISP:WAVE:TLAB?",
                                 .set = ":DISP:WAVE:TLAB %d",
                                 .fields = {groups::SwitchField<R>(groups::Member<&R::WaveTraceLabel>)}};

const Setting<T> kTriggerLevel{
    .queryName = "QueryWaveTriggerLevel",
    .setName = "SetWaveTriggerLevel",
    .query = ":DISP:WAVE:TRIG:LEV?",
    .set = ":DISP:WAVE:TRIG:LEV %f",
    .fields = {groups::Limited(
        groups::RealField<T>([](T& t, int) -> double& { return t.d.WaveTriggerLevel; }, "WaveTriggerLevel"),
        models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh)},
    .parse = ParseTriggerLevel};

const Setting<T> kTriggerMode{
    .queryName = "QueryWaveTriggerMode",
    .setName = "SetWaveTriggerMode",
    .query = ":DISP:WAVE:TRIG:MODE?",
    .set = ":DISP:WAVE:TRIG:MODE %s",
    .fields = {groups::ChoiceField<T>([](T& t, int) -> int& { return t.d.WaveTriggerMode; }, kTriggerModeTokens,
                                      "WaveTriggerMode")},
    .parse = ParseTriggerMode};

const Setting<T> kTriggerSlope{
    .queryName = "QueryWaveTriggerSlope",
    .setName = "SetWaveTriggerSlope",
    .query = ":DISP:WAVE:TRIG:SLOP?",
    .set = ":DISP:WAVE:TRIG:SLOP %s",
    .fields = {groups::ChoiceField<T>([](T& t, int) -> int& { return t.d.WaveTriggerSlope; }, kTriggerSlopeTokens,
                                      "WaveTriggerSlope")},
    .parse = ParseTriggerSlope};

const Setting<T> kTriggerSource{.queryName = "QueryTriggerSource",
                                .setName = "SetTriggerSource",
                                .query = ":DISP:WAVE:TRIG:SOUR?",
                                .set = ":DISP:WAVE:TRIG:SOUR %s",
                                .parse = ParseTriggerSource,
                                .command = TriggerSourceCommand};

}  // namespace display

using groups::Ctx;

int CDisplay::QueryWaveFormat(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kWaveFormat);
}
int CDisplay::QueryWaveGraticule(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kWaveGraticule);
}
int CDisplay::SetWaveGraticule(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kWaveGraticule);
}
int CDisplay::QueryWaveInterpolate(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kWaveInterpolate);
}
int CDisplay::SetWaveInterpolate(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kWaveInterpolate);
}
int CDisplay::QueryWaveMappingMode(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kWaveMappingMode);
}
int CDisplay::QueryWaveScaleValue(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kWaveScaleValue);
}
int CDisplay::SetWaveScaleValue(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kWaveScaleValue);
}
int CDisplay::QueryWaveTdiv(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, display::kWaveTdiv); }
int CDisplay::SetWaveTdiv(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, display::kWaveTdiv); }
int CDisplay::QueryWaveTraceLabel(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kWaveTraceLabel);
}
int CDisplay::SetWaveTraceLabel(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, display::kWaveTraceLabel);
}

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
  for (int e = 1; e <= eq.GetElementNum(false) && e <= 6; ++e) {
    groups::Query(c, *this, display::kPositionU, e);
    groups::Query(c, *this, display::kPositionI, e);
  }
  return 0;
}

int CDisplay::QueryWaveVzoom(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  for (int e = 1; e <= eq.GetElementNum(false) && e <= 6; ++e) {
    groups::Query(c, *this, display::kVzoomU, e);
    groups::Query(c, *this, display::kVzoomI, e);
  }
  return 0;
}

int CDisplay::QueryWaveTriggerLevel(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTriggerLevel);
}
int CDisplay::SetWaveTriggerLevel(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTriggerLevel);
}
int CDisplay::QueryWaveTriggerMode(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTriggerMode);
}
int CDisplay::SetWaveTriggerMode(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTriggerMode);
}
int CDisplay::QueryWaveTriggerSlope(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTriggerSlope);
}
int CDisplay::SetWaveTriggerSlope(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTriggerSlope);
}
int CDisplay::QueryTriggerSource(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Query(Ctx(eq, id), t, display::kTriggerSource);
}
int CDisplay::SetTriggerSource(CEquipment& eq, int id, CHspeed& hs) {
  display::TriggerView t = display::MakeTriggerView(eq, *this, hs);
  return groups::Set(Ctx(eq, id), t, display::kTriggerSource);
}

}  // namespace qx7300
