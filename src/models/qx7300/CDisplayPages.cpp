// The display group's bar, numeric, trend and vector pages.
#include <limits>

#include "models/common/CommandIO.h"
#include "models/common/DisplayPageRows.h"
#include "models/common/DisplayRecords.h"
#include "models/qx7300/CDisplay.h"
#include "models/qx7300/CDisplayRows.h"

namespace qx7300 {

namespace display {

namespace {

using groups::Ctx;
using groups::Setting;
using Item = CDisplay::Item;

// These two numbers choose the name list that the item codec searches. A reply looked up in the
// wrong list would give a function position that means something else, so each parse below has to
// name the list its page uses.
constexpr int kNumericList = 0;  // the numeric functions of the item codec
constexpr int kBarList = 2;      // the harmonic-list item names

// Items come as the codec gives them, function position from 0.
Item ParseItemReply(const Ctx& c, const QString& reply, int list) {
  // Without an item codec the reply is not decoded and the result is a default Item. The callers
  // store it as it is, so the slot loses the item it held before.
  return c.items != nullptr ? c.items->ReplyItem(reply, list, false) : Item{};
}

// ---- Bar page ----------------------------------------------------------

constexpr groups::Token kBarScalingModeTokens[] = {{"FIX"}, {"MAN"}};
// The position of a token is the integer the record stores, here 0 for LIN and 1 for LOG. Settings
// files and the setup block hold that same integer, so reordering a token list would change the
// meaning of saved values.
constexpr groups::Token kBarVerticalTokens[] = {{"LIN"}, {"LOG"}};
constexpr groups::Token kBarXaxisTokens[] = {{"BOTT"}, {"CENT"}};

// Callers count bars from 1, while the accessors get k as an array position from 0: bar 3 is ITEM3
// in the command and slot 2 in the record.
const groups::Index<R> kBars{.max = 3};

const Setting<R> kBarScalingMode{
    .queryName = "QueryBarScalingMode",
    .query = ":DISP:BAR:ITEM%d:SCAL:MODE?",
    .fields = {groups::ChoiceField<R>([](R& r, int k) -> int& { return r.BarScalingMode[static_cast<std::size_t>(k)]; },
                                      kBarScalingModeTokens)},
    .index = kBars,
    .gate = HasHarmonics};

const Setting<R> kBarScalingVertical{
    .queryName = "QueryBarScalingVertical",
    .query = ":DISP:BAR:ITEM%d:SCAL:VERT?",
    .fields = {groups::ChoiceField<R>(
        [](R& r, int k) -> int& { return r.BarScalingVertical[static_cast<std::size_t>(k)]; }, kBarVerticalTokens)},
    .index = kBars,
    .gate = HasHarmonics};

const Setting<R> kBarScalingXaxis{
    .queryName = "QueryBarScalingXaxis",
    .query = ":DISP:BAR:ITEM%d:SCAL:XAX?",
    .fields = {groups::ChoiceField<R>(
        [](R& r, int k) -> int& { return r.BarScalingXaxis[static_cast<std::size_t>(k)]; }, kBarXaxisTokens)},
    .index = kBars,
    .gate = HasHarmonics};

// A plain number with no token list, so no choice limits what is stored here.
const Setting<R> kBarScalingValue{
    .queryName = "QueryBarScalingValue",
    .query = ":DISP:BAR:ITEM%d:SCAL:VAL?",
    .fields = {groups::RealField<R>(
        [](R& r, int k) -> double& { return r.BarScalingValue[static_cast<std::size_t>(k)]; })},
    .index = kBars,
    .gate = HasHarmonics};

// ---- Numeric page ------------------------------------------------------

constexpr groups::Token kNumericFormatTokens[] = {{"VAL4"}, {"VAL8"}, {"VAL16"}, {"MATR"},
                                                  {"ALL"},  {"SING"}, {"DUAL"},  {"CUST"}};

// Parses one item reply for all three formats. They share the NumericItem array, so asking the
// VAL4 items overwrites the first 48 slots whatever format filled them, and leaves slots 48 to 191
// as they were.
int ParseNumericItem(const Ctx& c, R& r, int k, const QString& reply) {
  r.NumericItem[static_cast<std::size_t>(k)] = ParseItemReply(c, reply, kNumericList);
  return 0;
}

// One row per format that has items: VAL4, VAL8, VAL16.
const Setting<R> kNumericItemRows[3] = {
    {.queryName = "QueryNumericItem", .query = ":DISP:NUM:NORM:VAL4:ITEM%d?", .index = {.max = 48},
     .parse = ParseNumericItem},
    {.queryName = "QueryNumericItem", .query = ":DISP:NUM:NORM:VAL8:ITEM%d?", .index = {.max = 96},
     .parse = ParseNumericItem},
    {.queryName = "QueryNumericItem", .query = ":DISP:NUM:NORM:VAL16:ITEM%d?", .index = {.max = 192},
     .parse = ParseNumericItem},
};

// This count and the total below decide how many custom pages NumericPageCount gives, and so which
// page SetNumericPage accepts in the CUST format.
const Setting<R> kNumericCustomPerPage{.queryName = "QueryNumericCustomPerPage",
                                       .query = ":DISP:NUM:CUST:PERP?",
                                       .fields = {groups::IntField<R>(groups::Member<&R::NumericCustomPerPage>)}};

const Setting<R> kNumericCustomTotal{.queryName = "QueryNumericCustomTotal",
                                     .query = ":DISP:NUM:CUST:TOT?",
                                     .fields = {groups::IntField<R>(groups::Member<&R::NumericCustomTotal>)}};

// The page command of a format: formats 0 to 4 under their format token,
// CUST its own; SING and DUAL have no page (null).
bool PageHeader(int format, QString& header) {
  // The range check also guards the index into the token table. Format 3 gives
  // ":DISP:NUM:NORM:MATR:PAGE"; the header ends there so that the query can append "?" and the set
  // a page number.
  if (format >= 0 && format <= 4) {
    header = groups::FormatCommand(":DISP:NUM:NORM:%s:PAGE", {kNumericFormatTokens[format].token});
    return true;
  }
  if (format == 7) {
    header = QStringLiteral(":DISP:NUM:CUST:PAGE");
    return true;
  }
  return false;
}

// ---- Trend page --------------------------------------------------------

constexpr int kTrendTdivSeconds[] = {3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400};

// Stores the position in kTrendTdivSeconds, not the seconds. The helper's result is passed on, so
// a reply that names no division reaches the caller as 1.
int ParseTrendTdiv(const Ctx&, R& r, int, const QString& reply) {
  return records::display::ReadTrendTdiv(reply, kTrendTdivSeconds, r.TrendTdiv);
}

// Builds the command text without sending it. SaveSetup relies on that: it runs this builder only
// to learn whether TrendTdiv is a position the command takes, and the throw is its "no".
QString TrendTdivCommand(const Ctx&, R& r, int) {
  // Must come before the table is indexed, since a settings file can put any integer into
  // TrendTdiv.
  if (r.TrendTdiv < 0 || r.TrendTdiv >= static_cast<int>(std::size(kTrendTdivSeconds)))
    groups::ThrowValue("SetTrendTdiv", QStringLiteral("TrendTdiv"), QString::number(r.TrendTdiv));
  const int seconds = kTrendTdivSeconds[r.TrendTdiv];
  // The instrument takes hours, minutes and seconds. Position 8 is 1800 s and gives "0,30,0";
  // position 13 is 86400 s and gives "24,0,0".
  return groups::FormatCommand(":DISP:TREN:TDIV %d,%d,%d", {seconds / 3600, seconds % 3600 / 60, seconds % 60});
}

// ---- Waveform page -----------------------------------------------------

constexpr groups::Token kWaveFormatTokens[] = {
    {"SING", "Single"}, {"DUAL", "Dual"}, {"TRI", "Triad"}, {"QUAD", "Quad"}, {"HEX", "Hexa"}};
// WaveTdiv is a position in this table, so 4 stands for "1.00E-03". The setup block's limits are
// taken from the row built on it, so an added or removed entry also moves the range that loading
// and saving accept.
constexpr groups::Token kWaveTdivTokens[] = {{"50.0E-06", "0.05ms"},  {"100.0E-06", "0.1ms"},  {"200.0E-06", "0.2ms"},
                                             {"500.0E-06", "0.5ms"},  {"1.00E-03", "1ms"},     {"2.00E-03", "2ms"},
                                             {"5.00E-03", "5ms"},     {"10.00E-03", "10ms"},   {"20.00E-03", "20ms"},
                                             {"50.00E-03", "50ms"},   {"100.00E-03", "100ms"}, {"200.00E-03", "200ms"},
                                             {"500.00E-03", "500ms"}, {"1.00000E+00", "1s"},   {"2.00000E+00", "2s"}};

// ---- Vector page -------------------------------------------------------

constexpr groups::Token kVectorFormatTokens[] = {{"SING", "Single"}, {"DUAL", "Dual"}};
// The stored value is the position, one less than the element number: "1" is held as 0 and "SIGMA"
// as 6.
constexpr groups::Token kVectorObjectTokens[] = {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"SIGMA"}, {"SIGMB"}, {"SIGMC"}};

const groups::Index<R> kVectors{.max = 2};

const Setting<R> kVectorObject{
    .queryName = "QueryVectorObject",
    .query = ":DISP:VECT:ITEM%d:OBJ?",
    .fields = {groups::ChoiceField<R>([](R& r, int k) -> int& { return r.VectorObject[static_cast<std::size_t>(k)]; },
                                      kVectorObjectTokens)},
    .index = kVectors,
    .gate = HasHarmonics};

// The voltage and the current magnification are two queries under one
// operation name.
const Setting<R> kVectorUMag{
    .queryName = "QueryVectorMag",
    .query = ":DISP:VECT:ITEM%d:UMAG?",
    .fields = {groups::RealField<R>([](R& r, int k) -> double& { return r.VectorMag[static_cast<std::size_t>(k)][0]; })},
    .index = kVectors,
    .gate = HasHarmonics};
// Same vector index as the voltage row, but the value goes into the second half of the pair.
// QueryVectorMag runs both rows, so their index and gate have to stay alike.
const Setting<R> kVectorIMag{
    .queryName = "QueryVectorMag",
    .query = ":DISP:VECT:ITEM%d:IMAG?",
    .fields = {groups::RealField<R>([](R& r, int k) -> double& { return r.VectorMag[static_cast<std::size_t>(k)][1]; })},
    .index = kVectors,
    .gate = HasHarmonics};

}  // namespace

// Built once by a lambda that is called on the spot: it takes the shared rows and fills in what
// this model does its own way. The extern declaration in CDisplayRows.h gives this const external
// linkage, which the other display sources need, so it has to stay outside the unnamed namespace.
const models::DisplayPageRows<R> kPages = [] {
  auto p = models::SharedDisplayPageRows<R>(CDisplay::kTrendItems, kWaveFormatTokens, kWaveTdivTokens, false);
  AddModeHooks(p.mode);
  // Bar items are looked up in the harmonic list, unlike the numeric, list and trend items, which
  // use the numeric functions.
  p.barItem.parse = [](const Ctx& c, R& r, int k, const QString& reply) {
    r.BarItem[static_cast<std::size_t>(k)] = ParseItemReply(c, reply, kBarList);
    return 0;
  };
  p.numericFormat.set = ":DISP:NUM:NORM:FORM %s";
  p.numericFormat.fields = {
      groups::ChoiceField<R>(groups::Member<&R::NumericFormat>, kNumericFormatTokens, "NumericFormat")};
  // The instrument may move to another page with the format.
  p.numericFormat.after = [](const Ctx& c, R& r, int) {
    // The page is asked before the custom counts, so for CUST the counts in the record may still
    // be old at this point. That is why QueryNumericPage sets no upper limit for that format. For
    // SING and DUAL this call sends nothing.
    r.QueryNumericPage(c.eq, c.id, r.NumericFormat);
    r.QueryNumericCustomPerPage(c.eq, c.id);
    r.QueryNumericCustomTotal(c.eq, c.id);
  };
  p.numericListItem.parse = [](const Ctx& c, R& r, int k, const QString& reply) {
    r.NumericListItem[static_cast<std::size_t>(k)] = ParseItemReply(c, reply, kNumericList);
    return 0;
  };
  // TrendTdivCommand spells out the same command with its three numbers; a change to one has to be
  // made in the other too.
  p.trendTdiv.set = ":DISP:TREN:TDIV %d,%d,%d";
  p.trendTdiv.parse = ParseTrendTdiv;
  p.trendTdiv.command = TrendTdivCommand;
  p.trendItem.parse = [](const Ctx& c, R& r, int k, const QString& reply) {
    r.TrendItem[static_cast<std::size_t>(k)] = ParseItemReply(c, reply, kNumericList);
    return 0;
  };
  return p;
}();

// Kept outside the unnamed namespace because the setup-block code takes its limits for
// VectorFormat from this row's token list.
const Setting<R> kVectorFormat{
    .queryName = "QueryVectorFormat",
    .setName = "SetVectorFormat",
    .query = ":DISP:VECT:FORM?",
    .set = ":DISP:VECT:FORM %s",
    .fields = {groups::ChoiceField<R>(groups::Member<&R::VectorFormat>, kVectorFormatTokens, "VectorFormat")},
    .gate = HasHarmonics};

}  // namespace display

using groups::Ctx;

// ---- Bar page ------------------------------------------------------------

int CDisplay::QueryBarFormat(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.barFormat);
}
int CDisplay::QueryBarItem(CEquipment& eq, int id, int bar) {
  // The index is passed on as the caller gave it: 1 to 3 asks one bar, 0 asks all three.
  return groups::Query(Ctx(eq, id), *this, display::kPages.barItem, bar);
}
int CDisplay::QueryBarScalingMode(CEquipment& eq, int id, int bar) {
  return groups::Query(Ctx(eq, id), *this, display::kBarScalingMode, bar);
}
int CDisplay::QueryBarScalingVertical(CEquipment& eq, int id, int bar) {
  return groups::Query(Ctx(eq, id), *this, display::kBarScalingVertical, bar);
}
int CDisplay::QueryBarScalingXaxis(CEquipment& eq, int id, int bar) {
  return groups::Query(Ctx(eq, id), *this, display::kBarScalingXaxis, bar);
}
int CDisplay::QueryBarScalingValue(CEquipment& eq, int id, int bar) {
  return groups::Query(Ctx(eq, id), *this, display::kBarScalingValue, bar);
}

// ---- Numeric page --------------------------------------------------------

int CDisplay::QueryNumericFormat(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.numericFormat);
}

int CDisplay::QueryNumericItem(CEquipment& eq, int id, int format, int index) {
  // Only VAL4, VAL8 and VAL16 have a row, so the format is checked before it indexes the array.
  // How far index may go depends on the row: 48, 96 or 192.
  if (format < 0 || format > 2) groups::Throw("QueryNumericItem", "::Parameter Error");
  return groups::Query(Ctx(eq, id), *this, display::kNumericItemRows[format], index);
}

// Asks the page under the header of the given format, which need not be the one in NumericFormat,
// and stores it in the one NumericPage field that all formats share.
int CDisplay::QueryNumericPage(CEquipment& eq, int id, int format) {
  QString header;
  if (!display::PageHeader(format, header)) {
    // SING and DUAL count as done, and NumericPage keeps its value. Other formats without a
    // header, such as -1 or 8, are caller errors and throw.
    if (format == 5 || format == 6) return 0;
    groups::Throw("QueryNumericPage", "::Parameter Error");
  }
  const QString reply = display::Ask(Ctx(eq, id), "QueryNumericPage", header + QLatin1Char('?'));
  // Pages count from 1, the ALL format's from 0: a reply that is no page of
  // the format fails the query and the page stays. (The custom pages follow
  // the record's item counts, which the reply may come before.)
  const int count = format == 7 ? 0 : NumericPageCount(eq, format);
  // The assignment happens only once the lambda has returned a number, so a throw inside it leaves
  // the old page in place.
  NumericPage = groups::ParseReply(QStringLiteral("QueryNumericPage::Error"), [&] {
    if (reply.trimmed().isEmpty()) throw groups::ReplyRangeError();
    // VAL4 takes 1 to 12 and ALL with harmonics 0 to 12. CUST passes a count of 0 and so takes 1
    // up to the largest int.
    return groups::ReplyIntIn(reply, format == 4 ? 0 : 1, count > 0 ? count : std::numeric_limits<int>::max());
  });
  return 0;
}

// Gives the highest page number a set may use. For CUST it depends on the record's two custom
// counts, so these should be read from the instrument before the result is relied on.
int CDisplay::NumericPageCount(const CEquipment& eq, int format) const {
  switch (format) {
    case 0:
    case 1:
    // The three formats agree because items and page size grow together: 48 by 4, 96 by 8 and 192
    // by 16 each make 12 pages.
    case 2: return 12;
    case 3: return 9;
    // ALL counts from 0, so this is the last page number rather than a count: 12 means thirteen
    // pages, 0 to 12. Harmonics is tested first and decides when delta is enabled as well.
    case 4: return eq.IsHarmonicsEnable() ? 12 : eq.IsDeltaEnable() ? 8 : 7;
    // Division rounded up, so that a part-filled last page counts: 100 items at 30 per page give
    // 129 / 30 = 4. A per-page value of 0 or less gives 0 instead of dividing by it.
    case 7: return NumericCustomPerPage > 0 ? (NumericCustomTotal + NumericCustomPerPage - 1) / NumericCustomPerPage : 0;
    default: return 0;
  }
}

// Sends the record's NumericPage after checking it against the format, then reads it back, so the
// field ends up with the page the instrument reports. For CUST the check uses the custom counts
// held in the record; when they give 0 pages, each page is refused.
int CDisplay::SetNumericPage(CEquipment& eq, int id, int format) {
  QString header;
  if (!display::PageHeader(format, header)) {
    if (format == 5 || format == 6) return 0;
    // A format beyond the list names no page command.
    groups::ThrowValue("SetNumericPage", QStringLiteral("NumericFormat"), QString::number(format));
  }
  // Pages count from 1; the ALL format's from 0.
  if (NumericPage < (format == 4 ? 0 : 1) || NumericPage > NumericPageCount(eq, format))
    groups::ThrowValue("SetNumericPage", QStringLiteral("NumericPage"), QString::number(NumericPage));
  // For VAL8 and page 3 the text sent is ":DISP:NUM:NORM:VAL8:PAGE 3".
  groups::Send(eq, id, header + groups::FormatCommand(" %d", {NumericPage}), QStringLiteral("SetNumericPage::Error"));
  return QueryNumericPage(eq, id, format);
}

int CDisplay::QueryNumericListItem(CEquipment& eq, int id, int index) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.numericListItem, index);
}
int CDisplay::QueryNumericCustomPerPage(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kNumericCustomPerPage);
}
int CDisplay::QueryNumericCustomTotal(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kNumericCustomTotal);
}

// ---- Trend page ----------------------------------------------------------

int CDisplay::QueryTrendFormat(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.trendFormat);
}
int CDisplay::QueryTrendTdiv(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.trendTdiv);
}
int CDisplay::QueryTrendItem(CEquipment& eq, int id, int trend) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.trendItem, trend);
}
int CDisplay::QueryTrendScaleMode(CEquipment& eq, int id, int trend) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.trendScaleMode, trend);
}
int CDisplay::QueryTrendScaleValue(CEquipment& eq, int id, int trend) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.trendScaleValue, trend);
}
int CDisplay::QueryTrendTrace(CEquipment& eq, int id, int trend) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.trendTrace, trend);
}

// ---- Vector page ---------------------------------------------------------

int CDisplay::QueryVectorFormat(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kVectorFormat);
}
int CDisplay::QueryVectorNumeric(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, display::kPages.vectorNumeric);
}
int CDisplay::SetVectorNumeric(CEquipment& eq, int id) {
  // The set runs on the same row as the query above, so the command texts, the field and the
  // accepted values stay together in one place.
  return groups::Set(Ctx(eq, id), *this, display::kPages.vectorNumeric);
}
int CDisplay::QueryVectorObject(CEquipment& eq, int id, int vector) {
  return groups::Query(Ctx(eq, id), *this, display::kVectorObject, vector);
}

// Runs two queries for each vector under one name. If the current query throws, the new voltage
// value is already in the record beside the old current value.
int CDisplay::QueryVectorMag(CEquipment& eq, int id, int vector) {
  const Ctx c(eq, id);
  // The voltage value is stored before the current one is asked.
  if (vector != 0) {
    groups::Query(c, *this, display::kVectorUMag, vector);
    return groups::Query(c, *this, display::kVectorIMag, vector);
  }
  // Tested here once for the "both" case, so that without harmonics the loop is not entered at
  // all.
  if (!display::HasHarmonics(eq)) return 0;
  // Vectors are walked here instead of passing 0 to each row, which keeps the order voltage 1,
  // current 1, voltage 2, current 2; index 0 would ask both voltages first.
  for (int v = 1; v <= 2; ++v) {
    groups::Query(c, *this, display::kVectorUMag, v);
    groups::Query(c, *this, display::kVectorIMag, v);
  }
  return 0;
}

}  // namespace qx7300
