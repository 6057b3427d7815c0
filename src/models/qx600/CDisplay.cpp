/*
 * Holds the display screens of the instrument: numeric, bar, trend, vector and wave pages with the
 * wave trigger. Most settings are rows in kPages and kTrigger, shared ones adapted here, that say
 * how a reply is parsed and a command formed; the query and set methods run these rows on the
 * record. Load walks through all screens, reading the numeric format before the items and page
 * that depend on it. Save sends the blocks chosen by part and mask, and DisplayIniFields lists the
 * file keys for both directions. Element count and harmonics option decide which choices exist.
 */
#include "models/qx600/CDisplay.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <span>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/DisplayPageRows.h"
#include "models/common/DisplayRecords.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/qx600/CWave.h"
#include "models/qx600/ItemTokens.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// The row is the stored mode number. Bar and vector have to stay last, because the tests for the
// harmonics option ask for Mode >= 3.
constexpr Token kModes[] = {
    {"NUM", "Numeric"}, {"WAVE", "Wave"}, {"TREN", "Trend"}, {"BAR", "Bar"}, {"VECT", "Vector"}};
// The two blank rows stand where SING and DUAL are in the list below, so both lists have seven
// rows and the first five agree. A blank row exists but has no keyword, and KeywordOf refuses it.
constexpr Token kNumFormats[] = {{"VAL4"}, {"VAL8"}, {"VAL16"}, {"MATR", "Matrix"}, {"ALL", "All"}, {""}, {""}};
constexpr Token kNumFormatsG5[] = {{"VAL4"},       {"VAL8"},           {"VAL16"},       {"MATR", "Matrix"},
                                   {"ALL", "All"}, {"SING", "Single"}, {"DUAL", "Dual"}};
// The stored TrendTdiv is a row of this table, not a time: row 6 means 360 seconds.
constexpr int kTrendSeconds[] = {3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400, 0};
constexpr Token kVectorObjects[] = {{"SIGMA"}};
constexpr Token kTdiv[] = {{"1.0E-03", "1ms"},     {"2.0E-03", "2ms"},     {"5.0E-03", "5ms"},
                           {"10.0E-03", "10ms"},   {"20.0E-03", "20ms"},   {"50.0E-03", "50ms"},
                           {"100.0E-03", "100ms"}, {"200.0E-03", "200ms"}, {"500.0E-03", "500ms"}};
constexpr Token kTrigModes[] = {{"AUTO", "Auto"}, {"NORM", "Normal"}};
// One line for each element count. EXT comes after the last element, so it is row 2 with one
// element, 4 with two and 6 with three; a stored source number therefore has to be read together
// with the element count. Blanks pad the lines to equal length.
constexpr Token kSources[3][8] = {{{"U1"}, {"I1"}, {"EXT", "Ext Clk"}, {""}, {""}, {""}, {""}, {""}},
                                  {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"EXT", "Ext Clk"}, {""}, {""}, {""}},
                                  {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"EXT", "Ext Clk"}, {""}}};

// Clamped because the result minus one indexes kSources: a count of 0 is taken as 1, and one above
// 3 as 3.
int Count(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 3); }
bool HasG5(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }
// The pages of a numeric format: 9 for VAL4, VAL8, VAL16 and Matrix; 7 for
// All with the harmonics option, 5 without it.
int PageCount(const CEquipment& eq, int format) { return format < 4 ? 9 : HasG5(eq) ? 7 : 5; }
// The windows of the wave display (SING to QUAD) a trace is mapped to.
constexpr int kWaveWindows = 4;
// Returns a view of a static table, so nothing is copied and the view stays valid. Format 5 is
// SING with the option and a blank without it.
groups::Tokens NumFormats(const CEquipment& eq) {
  return HasG5(eq) ? groups::Tokens(kNumFormatsG5) : groups::Tokens(kNumFormats);
}

// Refuses a blank token as well as a row outside the table, so a command never goes out with its
// keyword missing. The error names the setting and the stored number.
QString KeywordOf(groups::Tokens row, int column, const char* setName, const char* field) {
  const char* token = groups::TokenAt(row, column);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue(setName, QString::fromLatin1(field), QString::number(column));
  return QString::fromLatin1(token);
}

// Without an item table in the context the reply is not looked at, and the item becomes a default
// ItemCode.
models::ItemCode ParseItem(const Ctx& c, const QString& reply, int list) {
  return c.items != nullptr ? c.items->ReplyItem(reply, list, false) : models::ItemCode{};
}

// Built once from the shared rows, then changed where this model differs. The functions capture
// nothing: the instrument arrives in the context and the values in the record, so one constant set
// serves every CDisplay object.
const models::DisplayPageRows<CDisplay> kPages = [] {
  auto p = models::SharedDisplayPageRows<CDisplay>(CDisplay::kTrendChannels, models::kDisplayQuadFormats, kTdiv, true);
  p.mode.parse = [](const Ctx& c, CDisplay& r, int, const QString& reply) {
    // Bar and vector screens need the harmonics option.
    const int row = groups::ReplyToken(reply, kModes);
    // A reply of VECT is row 4, but without the option it is stored as 0, the numeric screen.
    // Sending is stricter: the command below refuses such a mode instead of replacing it.
    r.Mode = row >= 3 && !HasG5(c.eq) ? 0 : row;
    return 0;
  };
  p.mode.command = [](const Ctx& c, CDisplay& r, int) {
    if (r.Mode >= 3 && !HasG5(c.eq)) groups::ThrowValue("SetMode", QStringLiteral("Mode"), QString::number(r.Mode));
    return QStringLiteral(":DISP:MODE ") + KeywordOf(kModes, r.Mode, "SetMode", "Mode");
  };
  p.barOrder.fields = {groups::IntField<CDisplay>(groups::Member<&CDisplay::BarOrderFirst>),
                       groups::IntField<CDisplay>(groups::Member<&CDisplay::BarOrderLast>)};
  // A reply of both orders, each a whole number within the ranges a set is
  // held to, is read; any other reply fails the query and the record keeps
  // its orders.
  p.barOrder.parse = [](const Ctx&, CDisplay& r, int, const QString& reply) {
    // Exactly one comma means exactly two parts. "1,50" goes on to the range check, while "1" and
    // "1,2,50" are refused here, before either order is touched.
    if (reply.count(QLatin1Char(',')) != 1) throw groups::ReplyRangeError();
    groups::ReplyIntList(reply, {{&r.BarOrderFirst, 0, 40}, {&r.BarOrderLast, 10, 50}}, groups::MissingPart::Refused);
    return 0;
  };
  // A set sends a first order of 0 to 40 and a last of 10 to 50, the pairs
  // the bar shows; a pair outside is refused before sending.
  p.barOrder.command = [](const Ctx&, CDisplay& r, int) {
    groups::CheckInt("SetBarOrder", "BarOrderFirst", r.BarOrderFirst, 0, 40);
    groups::CheckInt("SetBarOrder", "BarOrderLast", r.BarOrderLast, 10, 50);
    return groups::FormatCommand(":DISP:BAR:ORD %d,%d", {r.BarOrderFirst, r.BarOrderLast});
  };
  p.barItem.parse = [](const Ctx& c, CDisplay& r, int e, const QString& reply) {
    r.BarItems[std::size_t(e)] = ParseItem(c, reply, kBarList);
    return 0;
  };
  p.numericFormat.parse = [](const Ctx& c, CDisplay& r, int, const QString& reply) {
    // The list depends on the option, so it is chosen at each call from the instrument in the
    // context; the command does the same.
    r.NumericFormat = groups::ReplyToken(reply, NumFormats(c.eq));
    return 0;
  };
  p.numericFormat.command = [](const Ctx& c, CDisplay& r, int) {
    return QStringLiteral(":DISP:NUM:NORM:FORM ") +
           KeywordOf(NumFormats(c.eq), r.NumericFormat, "SetNumericFormat", "MathNumericFormat");
  };
  // The page belongs to the format, so it is read again once the format has been handled. This
  // overwrites NumericPage, which is why Save keeps a copy of it first.
  p.numericFormat.after = [](const Ctx& c, CDisplay& r, int) { r.QueryNumericPage(c.eq, c.id, r.NumericFormat); };
  p.numericListItem.parse = [](const Ctx& c, CDisplay& r, int e, const QString& reply) {
    r.ListItems[std::size_t(e)] = ParseItem(c, reply, kFunctionList);
    return 0;
  };
  p.trendTdiv.parse = [](const Ctx&, CDisplay& r, int, const QString& reply) {
    // The last row, 0, is no time at all: no reply names it.
    return records::display::ReadTrendTdiv(
        reply, std::span<const int>(kTrendSeconds).first(std::size(kTrendSeconds) - 1), r.TrendTdiv);
  };
  p.trendTdiv.command = [](const Ctx&, CDisplay& r, int) {
    // The row is checked before it is used as an index. The upper limit leaves out the closing 0,
    // which is no time that can be sent.
    if (r.TrendTdiv < 0 || r.TrendTdiv >= int(std::size(kTrendSeconds)) - 1)
      groups::ThrowValue("SetTrendTdiv", QStringLiteral("TrendTdiv"), QString::number(r.TrendTdiv));
    // Split into hours, minutes and seconds: row 5 is 180 seconds and goes out as 0,3,0, row 13 is
    // 86400 and goes out as 24,0,0.
    const int s = kTrendSeconds[r.TrendTdiv];
    return QString::asprintf(":DISP:TREN:TDIV %d,%d,%d", s / 3600, (s % 3600) / 60, s % 60);
  };
  p.trendItem.parse = [](const Ctx& c, CDisplay& r, int e, const QString& reply) {
    r.TrendItems[std::size_t(e)] = ParseItem(c, reply, kFunctionList);
    return 0;
  };
  p.waveTdiv.sendName = "QueryWaveTdiv";
  return p;
}();
const Setting<CDisplay> kVectorObject = models::SharedVectorObjectRow<CDisplay>(kVectorObjects);
// The level is held to the shared percent limits, and mode and slope are choices from fixed
// tables. The source cannot be one, as its table depends on the element count, so it gets
// functions that pick the line at each call.
const models::WaveTriggerRows<CDisplay> kTrigger = [] {
  auto t = models::SharedWaveTriggerRows<CDisplay>();
  t.level.fields = {
      groups::Limited(groups::RealField<CDisplay>(groups::Member<&CDisplay::TriggerLevel>, "TriggerLevel"),
                      models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh)};
  t.mode.fields = {
      groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::TriggerMode>, kTrigModes, "WaveTriggerMode")};
  t.slope.fields = {groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::TriggerSlope>, models::kWaveTriggerSlopes,
                                                  "WaveTriggerSlope")};
  t.source.parse = [](const Ctx& c, CDisplay& r, int, const QString& reply) {
    r.TriggerSource = groups::ReplyToken(reply, kSources[Count(c.eq) - 1]);
    return 0;
  };
  t.source.command = [](const Ctx& c, CDisplay& r, int) {
    return QStringLiteral(":DISP:WAVE:TRIG:SOUR ") +
           KeywordOf(kSources[Count(c.eq) - 1], r.TriggerSource, "SetTriggerSource", "WaveTriggerSource");
  };
  return t;
}();

// Just the first four formats have numbered items, so others are refused. The list without the
// option will do for both cases, because these rows are the same in both.
QString FormatKeyword(int format, const char* name) {
  if (format < 0 || format > 3) groups::Throw(name, "::Parameter Error");
  return QLatin1String(kNumFormats[format].token);
}

// Spreads one item over three keys with the same number. The default goes to all three parts: 0
// for the bar items, -1 for the numeric, list and trend items.
void ItemKeys(auto& io, const char* f, const char* e, const char* o, int n, models::ItemCode& item, int def) {
  io.Int({f, n}, item.function, def);
  io.Int({e, n}, item.element, def);
  io.Int({o, n}, item.order, def);
}

// The single list of keys for writer and reader. Numbering differs by group: items count from 0,
// while trend scales, traces, wave mapping and positions count from 1 and are shifted by one for
// the array. Key spelling and numbers are the file format, so a change to either cuts off values
// in files already written.
template <class IO>
void DisplayIniFields(IO& io, CDisplay& r) {
  io.Int("Mode", r.Mode, 0);
  io.Int("BarFormat", r.BarFormat, 0);
  io.Int({"BarOrder", 1}, r.BarOrderFirst, 0);
  io.Int({"BarOrder", 2}, r.BarOrderLast, 0);
  for (int i = 0; i < 3; ++i)
    ItemKeys(io, "MeasBarFunction", "MeasBarElement", "MeasBarOrder", i, r.BarItems[std::size_t(i)], 0);
  io.Int("MathNumericFormat", r.NumericFormat, 0);
  for (int i = 0; i < CDisplay::kNumericItems; ++i)
    ItemKeys(io, "MathNumericFunction", "MathNumericElement", "MathNumericOrder", i, r.NumericItems[std::size_t(i)],
             -1);
  // The default of 0 is no valid page, so a file without this key leaves a page that
  // SetNumericPage refuses.
  io.Int("MathNumericPage", r.NumericPage, 0);
  for (int i = 0; i < 2; ++i)
    ItemKeys(io, "MathNumericListFunction", "MathNumericListElement", "MathNumericListOrder", i,
             r.ListItems[std::size_t(i)], -1);
  io.Int("TrendFormat", r.TrendFormat, 0);
  groups::MarkedInts(io, {"TrendTdiv"}, std::span<int>(&r.TrendTdiv, 1), r.TrendTdivMark);  // unread: left out
  for (int i = 0; i < CDisplay::kTrendChannels; ++i)
    ItemKeys(io, "TrendFunction", "TrendElement", "TrendOrder", i, r.TrendItems[std::size_t(i)], -1);
  for (int n = 1; n <= CDisplay::kTrendChannels; ++n)
    io.Int({"TrendScaleMode", n}, r.TrendScaleMode[std::size_t(n - 1)], 0);
  for (int n = 1; n <= CDisplay::kTrendChannels; ++n) {
    io.Real({"TrendScaleValue0", n}, r.TrendScaleValue[std::size_t(n - 1)][0], "0.0", "%f");
    io.Real({"TrendScaleValue1", n}, r.TrendScaleValue[std::size_t(n - 1)][1], "0.0", "%f");
  }
  for (int n = 1; n <= CDisplay::kTrendChannels; ++n) io.Int({"TrendTrace", n}, r.TrendTrace[std::size_t(n - 1)], 0);
  io.Int("VectorNumeric", r.VectorNumeric, 0);
  io.Int("VectorObject", r.VectorObject, 0);
  io.Real({"VectorMag", 0}, r.VectorMagU, "0.0", "%f");
  io.Real({"VectorMag", 1}, r.VectorMagI, "0.0", "%f");
  io.Int("WaveFormat", r.WaveFormat, 0);
  io.Int("WaveGraticule", r.WaveGraticule, 0);
  io.Int("WaveLabel", r.WaveTraceLabel, 0);
  io.Int("WaveInterpolate", r.WaveInterpolate, 0);
  io.Int("WaveSValue", r.WaveScaleValue, 0);
  io.Int("WaveMapMode", r.WaveMappingMode, 0);
  for (int n = 1; n <= 6; ++n) io.Int({"WaveMapItem", n}, r.WaveMapping[std::size_t(n - 1)], 0);
  for (int n = 1; n <= 3; ++n) {
    io.Real({"WavePosition0", n}, r.WavePosition[std::size_t(n - 1)].U, "0.0", "%f");
    io.Real({"WavePosition1", n}, r.WavePosition[std::size_t(n - 1)].I, "0.0", "%f");
  }
  io.Int("WaveTdiv", r.WaveTdiv, 0);
  // Writer and reader both use this spelling; with another one, levels in existing files would
  // come back as 0.0.
  io.Real("WaveTriggerLavel", r.TriggerLevel, "0.0", "%f");
  io.Int("WaveTriggerMode", r.TriggerMode, 0);
  io.Int("WaveTriggerSlope", r.TriggerSlope, 0);
  io.Int("WaveTriggerSource", r.TriggerSource, 0);
  for (int n = 1; n <= 6; ++n) io.Int({"WaveItem", n}, r.WaveItems[std::size_t(n - 1)], 0);
  for (int n = 1; n <= 3; ++n) {
    io.Real({"WaveVZoom0", n}, r.WaveVzoom[std::size_t(n - 1)].U, "0.0", "%f");
    io.Real({"WaveVZoom1", n}, r.WaveVzoom[std::size_t(n - 1)].I, "0.0", "%f");
  }
}

}  // namespace

// Items over all nine pages of a format: 4, 8 and 16 to a page give 36, 72 and 144, and Matrix has
// 81, nine to a page. The other formats have no numbered items, and their 0 makes Load skip the
// item queries.
int CDisplay::Capacity(int format) {
  switch (format) {
    case 0: return 36;
    case 1: return 72;
    case 2: return 144;
    case 3: return 81;
    default: return 0;
  }
}

// This and the short methods after it run a single row with a context of their own, so a caller
// can refresh one setting under the same parsing rules as Load.
int CDisplay::QueryMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPages.mode); }
int CDisplay::QueryNumericFormat(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kPages.numericFormat);
}
int CDisplay::QueryTrendTdiv(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPages.trendTdiv); }
int CDisplay::QueryWaveTdiv(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPages.waveTdiv); }
int CDisplay::SetWaveTdiv(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kPages.waveTdiv); }
int CDisplay::QueryTriggerSource(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kTrigger.source); }

// Index 0 reads all items of the format, another index just that one, counted from 1. For VAL8
// with index 0 this is 72 requests, ITEM1 to ITEM72, stored at 0 to 71. The formats share
// NumericItems, so reading one overwrites what another left there.
int CDisplay::QueryNumericItem(CEquipment& eq, int id, int format, int index) {
  const QString keyword = FormatKeyword(format, "QueryNumericItem");
  const int capacity = Capacity(format);
  // The capacity itself is allowed, since indices count from 1 and the last item is stored one
  // place lower.
  if (index < 0 || index > capacity) groups::Throw("QueryNumericItem", "::Parameter Error");
  const Ctx c(eq, id);
  for (int i = index == 0 ? 1 : index; i <= (index == 0 ? capacity : index); ++i) {
    const QString reply = groups::Ask(eq, id, QStringLiteral(":DISP:NUM:NORM:%1:ITEM%2?").arg(keyword).arg(i),
                                      QStringLiteral("QueryNumericItem::Error"));
    NumericItems[std::size_t(i - 1)] = ParseItem(c, reply, kFunctionList);
  }
  return 0;
}

// The page belongs to its format; SING and DUAL have none.
int CDisplay::QueryNumericPage(CEquipment& eq, int id, int format) {
  const char* keyword = groups::TokenAt(NumFormats(eq), format);
  // A format without a page is passed over quietly and NumericPage keeps its value. SetNumericPage
  // treats an unknown or blank format as an error instead.
  if (keyword == nullptr || *keyword == '\0' || format >= 5) return 0;
  const QString reply = groups::Ask(eq, id, QStringLiteral(":DISP:NUM:NORM:%1:PAGE?").arg(QLatin1String(keyword)),
                                    QStringLiteral("QueryNumericPage::Error"));
  // A reply that is no page of the format fails the query; the page stays.
  NumericPage = groups::ParseReply(QStringLiteral("QueryNumericPage::Error"),
                                   [&] { return groups::ReplyIntIn(reply, 1, PageCount(eq, format)); });
  return 0;
}

int CDisplay::SetNumericPage(CEquipment& eq, int id, int format) {
  const char* keyword = groups::TokenAt(NumFormats(eq), format);
  if (keyword == nullptr || *keyword == '\0')
    groups::ThrowValue("SetNumericPage", QStringLiteral("MathNumericFormat"), QString::number(format));
  // SING and DUAL get this far just with the harmonics option; without it their rows are blank and
  // have been refused above.
  if (format >= 5) return 0;
  // Pages count from 1: a 0 (a cut file's default) has no place.
  groups::CheckInt("SetNumericPage", "MathNumericPage", NumericPage, 1, PageCount(eq, format));
  groups::Send(eq, id, QStringLiteral(":DISP:NUM:NORM:%1:PAGE %2").arg(QLatin1String(keyword)).arg(NumericPage),
               QStringLiteral("SetNumericPage::Error"));
  // Reads the page back, so the record ends up with what the instrument reports and not merely
  // with what was sent.
  return QueryNumericPage(eq, id, format);
}

// The magnifications are read as the reals the instrument writes ("0.500").
int CDisplay::QueryVectorMag(CEquipment& eq, int id) {
  // Without the option nothing is asked and both magnifications stay as they were; the result
  // still counts as success.
  if (!HasG5(eq)) return 0;
  VectorMagU = groups::ReplyFinite(
      groups::Ask(eq, id, QStringLiteral(":DISP:VECT:UMAG?"), QStringLiteral("QueryVectorMag::Error")));
  VectorMagI = groups::ReplyFinite(
      groups::Ask(eq, id, QStringLiteral(":DISP:VECT:IMAG?"), QStringLiteral("QueryVectorMag::Error")));
  return 0;
}

// Each query writes to the record as it goes, so a failure part way leaves the earlier settings
// new and the later ones old. The wave mapping is the exception and is stored as a whole.
int CDisplay::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    QueryMode(eq, id);
    groups::Query(c, *this, kPages.barFormat);
    groups::Query(c, *this, kPages.barOrder);
    for (int i = 1; i <= 3; ++i) groups::Query(c, *this, kPages.barItem, i);
    QueryNumericFormat(eq, id);
    // Has to follow the format query. For All, Single and Dual the capacity is 0, and
    // QueryNumericItem would refuse the format.
    if (Capacity(NumericFormat) > 0) QueryNumericItem(eq, id, NumericFormat, 0);
    QueryNumericPage(eq, id, NumericFormat);
    for (int i = 1; i <= 2; ++i) groups::Query(c, *this, kPages.numericListItem, i);
    groups::Query(c, *this, kPages.trendFormat);
    QueryTrendTdiv(eq, id);
    for (int n = 1; n <= kTrendChannels; ++n) {
      groups::Query(c, *this, kPages.trendItem, n);
      groups::Query(c, *this, kPages.trendScaleMode, n);
      groups::Query(c, *this, kPages.trendScaleValue, n);
      groups::Query(c, *this, kPages.trendTrace, n);
    }
    groups::Query(c, *this, kPages.vectorNumeric);
    groups::Query(c, *this, kVectorObject);
    QueryVectorMag(eq, id);
    groups::Query(c, *this, kPages.waveFormat);
    groups::Query(c, *this, kPages.waveGraticule);
    groups::Query(c, *this, kPages.waveInterpolate);
    groups::Query(c, *this, kPages.waveMappingMode);
    // Each trace shows in one of the four windows; a reply that names none
    // fails the query and every trace keeps its window.
    std::array<int, 6> mapping{};
    for (int t = 0; t < 6; ++t) {
      // -1 marks a trace whose element the instrument does not have.
      mapping[std::size_t(t)] = -1;
      if (t / 2 + 1 > Count(eq)) continue;
      const QString reply =
          groups::Ask(eq, id, QStringLiteral(":DISP:WAVE:MAPP:%1?").arg(QLatin1String(kWaveTraceTokens[t])),
                      QStringLiteral("QueryWaveMapping::Error"));
      mapping[std::size_t(t)] = groups::ParseReply(QStringLiteral("QueryWaveMapping::Error"),
                                                   [&] { return groups::ReplyIntIn(reply, 0, kWaveWindows - 1); });
    }
    WaveMapping = mapping;
    const auto pair = [&](const char* u, const char* i, const char* error, Pair& p, int n) {
      p.U = groups::ReplyFinite(groups::Ask(eq, id, QString::asprintf(u, n), QString::fromLatin1(error)));
      p.I = groups::ReplyFinite(groups::Ask(eq, id, QString::asprintf(i, n), QString::fromLatin1(error)));
    };
    for (int n = 1; n <= Count(eq); ++n)
      pair(":DISP:WAVE:POS:U%d?", ":DISP:WAVE:POS:I%d?", "QueryWavePosition::Error", WavePosition[std::size_t(n - 1)],
           n);
    groups::Query(c, *this, kPages.waveScaleValue);
    QueryWaveTdiv(eq, id);
    groups::Query(c, *this, kPages.waveTraceLabel);
    groups::Query(c, *this, kTrigger.level);
    groups::Query(c, *this, kTrigger.mode);
    groups::Query(c, *this, kTrigger.slope);
    QueryTriggerSource(eq, id);
    for (int n = 1; n <= Count(eq); ++n)
      pair(":DISP:WAVE:VZ:U%d?", ":DISP:WAVE:VZ:I%d?", "QueryWaveVzoom::Error", WaveVzoom[std::size_t(n - 1)], n);
  });
}

// Part 0 goes through all blocks, another number just through the block of that number. The mask
// bits are read anew in each block: 0x4 is the mode in block 1, the page in block 2, the bar
// orders in block 5 and the vector numeric in block 6. With part 0 one bit can therefore send
// several settings.
int CDisplay::Save(CEquipment& eq, int id, int part, int mask) {
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    // Unsigned for the bit tests; a mask of -1 becomes all bits set.
    const unsigned m = static_cast<unsigned>(mask);
    const auto step = [&](unsigned bits, const Setting<CDisplay>& s) {
      if (m & bits) groups::Set(c, *this, s, 0, kClassName);
    };
    const auto block = [part](int n) { return part == 0 || part == n; };
    if (block(1)) step(0x4, kPages.mode);
    if (block(5)) {
      step(0x2, kPages.barFormat);
      // One command carries both orders, so a change to either of them, 0x4 or 0x8, sends the
      // pair.
      step(0x4 | 0x8, kPages.barOrder);
    }
    if (block(2)) {
      // Setting the format reads the page back into NumericPage, so the page to be saved is kept
      // here first.
      const int page = NumericPage;
      step(0x2, kPages.numericFormat);
      if (m & 0x4) {
        // Just a full save puts the kept page back. When block 2 is saved alone, the page sent is
        // the one NumericPage holds after the format step.
        if (part == 0) NumericPage = page;
        try {
          SetNumericPage(eq, id, NumericFormat);
        } catch (const groups::ValueError& e) {
          // A page that does not fit the format is logged and left out, so the trend, vector and
          // wave blocks still follow.
          groups::LogSkipped(kClassName, "Save", e);
        }
      }
    }
    const auto steps = [&](const auto& list) { groups::SaveMasked<CDisplay>(c, *this, list, 0, m, kClassName); };
    if (block(4)) steps(models::TrendPageSaveSteps(kPages));
    if (block(6)) step(0x4, kPages.vectorNumeric);
    if (block(3)) {
      // The wave page and its trigger rows are tested against the same mask, so their bits have to
      // be chosen together. Block 7 does likewise for the wave measure page.
      steps(models::WavePageSaveSteps(kPages));
      steps(models::WavePageTriggerSaveSteps(kTrigger));
    }
    if (block(7)) {
      steps(models::WaveMeasurePageSaveSteps(kPages));
      steps(models::WaveMeasureTriggerSaveSteps(kTrigger));
    }
  });
}

void CDisplay::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CDisplay", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { DisplayIniFields(io, *this); });
}

void CDisplay::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CDisplay", true, "", file, section,
                   [this](inifields::FieldReader& io) { DisplayIniFields(io, *this); });
}

}  // namespace qx600
