// The QX9600's display group.
#include "models/qx9600/CDisplay.h"

#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/DisplayRecords.h"
#include "models/common/GroupOps.h"
#include "models/qx9600/GroupCommands.h"

namespace qx9600 {

namespace {

using Item = CDisplay::Item;
// The kind that ParseItem hands to the equipment's codec: kNormalItems for numeric list and trend
// items, kBarItems for bar items.
constexpr int kNormalItems = 0;
constexpr int kBarItems = 2;

// Row = kind; row 0 has no token.
const char* const kKindTokens[] = {"", "NUM", "WAVE", "TREN", "BAR", "VECT", "HSP"};
// MathNumericFormat stores a row of this list, and the kFormat constants below name four of its
// rows: 3 is MATR, 4 ALL, 5 SING and 6 DUAL. Adding or moving a row here means changing them as
// well, or the page rules apply to the wrong format.
const groups::Token kNumericFormats[] = {{"VAL4", "VAL4"}, {"VAL8", "VAL8"},   {"VAL16", "VAL16"}, {"MATR", "Matrix"},
                                         {"ALL", "All"},   {"SING", "Single"}, {"DUAL", "Dual"}};
constexpr int kFormatAll = 4;
constexpr int kFormatSingle = 5;
constexpr int kFormatDual = 6;
constexpr int kFormatMatrix = 3;
// The pages of a numeric format: VAL4, VAL8, VAL16 and ALL show 12, the
// matrix 9.
int PageCount(int format) { return format == kFormatMatrix ? 9 : 12; }
const groups::Token kBarFormats[] = {{"SING", "Single"}, {"DUAL", "Dual"}, {"TRI", "Triad"}};
const groups::Token kTrendFormats[] = {{"SING", "Single"}, {"DUAL", "Dual"}, {"TRI", "Triad"}, {"QUAD", "Quad"}};
const groups::Token kVectorFormats[] = {{"SING", "Single"}, {"DUAL", "Dual"}};
const groups::Token kWaveFormats[] = {
    {"SING", "Single"}, {"DUAL", "Dual"}, {"TRI", "Triad"}, {"QUAD", "Quad"}, {"HEX", "Hexa"}};
const groups::Token kBarScalingModes[] = {{"FIX"}, {"MAN"}};
const groups::Token kBarVerticals[] = {{"LIN"}, {"LOG"}};
const groups::Token kBarXaxes[] = {{"BOTT"}, {"CENT"}};
const groups::Token kTrendScaleModes[] = {{"AUTO"}, {"MAN"}};
// Rows 0 to 5 hold the texts 1 to 6, so a row and its text differ by one: object "3" is row 2.
// HoldsNumbers is true for this list, which makes QueryToken compare the text of the row it found
// with the reply.
const groups::Token kVectorObjects[] = {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"SIGMA"}, {"SIGMB"}, {"SIGMC"}};
const groups::Token kGraticules[] = {{"GRID", "Grid"}, {"FRAM", "Frame"}, {"CROS", "Crosshair"}};
const groups::Token kInterpolations[] = {{"OFF", "OFF"}, {"LINE", "Line"}};
const groups::Token kWaveTdivs[] = {{"10.0E-06", "0.01ms"},  {"20.0E-06", "0.02ms"},  {"50.0E-06", "0.05ms"},
                                    {"100.0E-06", "0.1ms"},  {"200.0E-06", "0.2ms"},  {"500.0E-06", "0.5ms"},
                                    {"1.00E-03", "1ms"},     {"2.00E-03", "2ms"},     {"5.00E-03", "5ms"},
                                    {"10.00E-03", "10ms"},   {"20.00E-03", "20ms"},   {"50.00E-03", "50ms"},
                                    {"100.00E-03", "100ms"}, {"200.00E-03", "200ms"}, {"500.00E-03", "500ms"},
                                    {"1.00000E+00", "1s"},   {"2.00000E+00", "2s"}};
// Seconds of the trend time/div rows; the last row closes the table.
constexpr int kTrendTdivSeconds[] = {3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400, 0};

// The wave traces: token, lowest element count, the option they need.
enum class Needs { Elements, Motor1, Motor2, Aux1, Aux2 };
// elements is the lowest element count at which the trace exists. Rows that hang on an option
// carry 0, so the element test in QueryWaveItem lets them through and needs alone decides.
struct Trace {
  const char* token;
  int elements;
  Needs needs;
};
const Trace kTraces[30] = {
    {"U1", 1, Needs::Elements}, {"I1", 1, Needs::Elements},  {"U2", 2, Needs::Elements}, {"I2", 2, Needs::Elements},
    {"U3", 3, Needs::Elements}, {"I3", 3, Needs::Elements},  {"U4", 4, Needs::Elements}, {"I4", 4, Needs::Elements},
    {"U5", 5, Needs::Elements}, {"I5", 5, Needs::Elements},  {"U6", 6, Needs::Elements}, {"I6", 6, Needs::Elements},
    {"U7", 7, Needs::Elements}, {"I7", 7, Needs::Elements},  {"SPE", 0, Needs::Motor1},  {"TORQ", 0, Needs::Motor1},
    {"SPE2", 0, Needs::Motor1}, {"TORQ2", 0, Needs::Motor1}, {"SPE3", 0, Needs::Motor2}, {"TORQ3", 0, Needs::Motor2},
    {"SPE4", 0, Needs::Motor2}, {"TORQ4", 0, Needs::Motor2}, {"AUX1", 0, Needs::Aux1},   {"AUX2", 0, Needs::Aux1},
    {"AUX3", 0, Needs::Aux1},   {"AUX4", 0, Needs::Aux1},    {"AUX5", 0, Needs::Aux2},   {"AUX6", 0, Needs::Aux2},
    {"AUX7", 0, Needs::Aux2},   {"AUX8", 0, Needs::Aux2}};

// Elements gives true because the caller compares the element count itself. The return after the
// switch is reached only by a value outside the enumeration.
bool Present(const CEquipment& eq, Needs needs) {
  switch (needs) {
    case Needs::Elements: return true;
    case Needs::Motor1: return eq.IsMotorEnable();
    case Needs::Motor2: return eq.IsMotorEnable2();
    case Needs::Aux1: return eq.IsAuxEnable();
    case Needs::Aux2: return eq.IsAuxEnable2();
  }
  return false;
}

QString Text(const char* name, const char* suffix) { return QString::fromLatin1(name) + QLatin1String(suffix); }
QString Cmd(const char* tmpl, std::vector<groups::Arg> args) { return groups::FormatCommand(tmpl, args); }

// Pages and windows count from 1 in the calls and from 0 in the arrays. The methods run this check
// before they subtract 1, which keeps the index inside the array: page 0 throws here instead of
// becoming index -1.
void CheckRange(const char* name, int value, int max) {
  if (value < 1 || value > max) groups::Throw(name, "::Parameter Error");
}

using groupio::TokenOf;

// True for a list that holds numbers among its entries (the vector objects
// 1 to 6): it names an entry by its text only, and a number it lacks is no
// position of it.
bool HoldsNumbers(groups::Tokens tokens) {
  for (const groups::Token& t : tokens) {
    // One number among the entries is enough. kVectorObjects gives true at its first entry, while
    // kTrendFormats runs through to false.
    bool number = false;
    QString::fromLatin1(t.token).toDouble(&number);
    if (number) return true;
  }
  return false;
}

// A reply that names no entry of the list fails the query; the field keeps
// its value.
int QueryToken(CEquipment& eq, int id, const QString& command, const char* name, groups::Tokens tokens, int& field) {
  const QString error = Text(name, "::Error");
  const QString reply = groups::Ask(eq, id, command, error);
  // The field is assigned after the lambda has returned, so an exception thrown inside it cannot
  // leave a wrong row behind.
  field = groups::ParseReply(error, [&] {
    const int entry = groups::ReplyToken(reply, tokens);
    // Suppose the reply "0" were taken as row 0 of kVectorObjects. That row's text is "1", the
    // comparison differs, and the reply is refused instead of being stored as object 1.
    if (HoldsNumbers(tokens) && reply.compare(QLatin1String(tokens[std::size_t(entry)].token), Qt::CaseInsensitive) != 0)
      throw groups::ReplyRangeError();
    return entry;
  });
  return 0;
}

// An integer setting: a reply that is no whole number in [low, high]
// (nothing, a text, "NAN", "1.5") fails the query; the field keeps its
// value.
int QueryInt(CEquipment& eq, int id, const QString& command, const char* name, int low, int high, int& field) {
  const QString error = Text(name, "::Error");
  const QString reply = groups::Ask(eq, id, command, error);
  field = groups::ParseReply(error, [&] { return groups::ReplyIntIn(reply, low, high); });
  return 0;
}

// Item 1..max, or 0 for every item; nothing without harmonics where gated.
template <class One>
int ForItems(const char* name, int item, int max, One&& one) {
  // The casts let one comparison cover both ends: -1 turns into the largest unsigned value and
  // exceeds max just as 17 exceeds 16.
  if (static_cast<unsigned>(item) > static_cast<unsigned>(max)) groups::Throw(name, "::Parameter Error");
  // With max 3, item 0 runs through 1, 2 and 3, while item 2 runs once. The callback stores as it
  // goes, so items read before a failure keep their new values although the query as a whole
  // fails.
  for (int n = item == 0 ? 1 : item; n <= (item == 0 ? max : item); ++n)
    groups::ParseReply(Text(name, "::Error"), [&] { one(n); });
  return 0;
}

Item ParseItem(CEquipment& eq, const QString& reply, int kind) {
  // The way an item is written belongs to the equipment, so its codec is looked up at run time.
  // Equipment without a codec gives the same -1 triple as the reply NONE, and the query does not
  // fail for it.
  const auto* codec = dynamic_cast<const groups::ItemTokenCodec*>(&eq);
  if (reply == QLatin1String("NONE") || codec == nullptr) return Item{-1, -1, -1};
  return codec->ReplyItem(reply, kind, false);
}

// Catches ValueError alone: a stored value without a place costs one setting, and Save goes on
// with the next. Another kind of exception passes through and ends the save. back is normally the
// query that belongs to the setting, so the record takes the instrument's value in place of the
// refused one; an exception from back passes through too.
template <class Set, class Back>
void SkippingDisplaySet(Set&& set, Back&& back) {
  try {
    set();
  } catch (const groups::ValueError& e) {
    groups::LogSkipped(CDisplay::kClassName, "Save", e);
    back();
  }
}

// ---- Settings file ------------------------------------------------------------

template <class IO>
void ItemKeys(IO& io, const char* f, const char* e, const char* o, int slot, Item& item, int def) {
  // An item is spread over three keys with the same slot number, and def serves all three. Callers
  // give 0 for the MeasBar items and -1 for the others, the same values the constructor fills in.
  io.Int({f, slot}, item.function, def);
  io.Int({e, slot}, item.element, def);
  io.Int({o, slot}, item.order, def);
}

// One list serves both directions: IO is a FieldWriter in EquipmentToFile and a FieldReader in
// FileToEquipment. Key text, number and default are therefore part of the file format. A change
// here alters saving and loading together, and files saved before it would no longer match.
template <class IO>
void DisplayIniFields(IO& io, CDisplay& r) {
  // The defaults are rows of kKindTokens: 1 is the numeric display, 0 means no display in the
  // second window. Together they form a configuration SetMode can send.
  io.Int("Mode1", r.Mode[0], 1);
  io.Int("Mode2", r.Mode[1], 0);
  for (int w = 1; w <= 2; ++w) {
    io.Int({"BarGroup", w}, r.Windows[static_cast<std::size_t>(w - 1)].BarGroup, 0);
    for (int p = 1; p <= 4; ++p) {
      CDisplay::Page& page = r.Pages[static_cast<std::size_t>(p - 1)];
      // Window and page are packed into the key number: window 2, page 3 gives 23, and the first
      // bar order of that page 100 * 2 + 10 * 3 + 1 = 231. A Page has no window of its own, so the
      // keys of both windows are tied to the same field.
      io.Int({"BarFormat", 10 * w + p}, page.BarFormat, 0);
      io.Int({"BarOrder", 100 * w + 10 * p + 1}, page.BarOrder[0], 0);
      io.Int({"BarOrder", 100 * w + 10 * p + 2}, page.BarOrder[1], 0);
    }
  }
  for (int i = 0; i < 3; ++i)
    ItemKeys(io, "MeasBarFunction", "MeasBarElement", "MeasBarOrder", i, r.MeasBar[static_cast<std::size_t>(i)], 0);
  for (int i = 0; i < 3; ++i) {
    const auto s = static_cast<std::size_t>(i);
    io.Int({"MeasBarScalingMode", i}, r.MeasBarScalingMode[s], 0);
    io.Int({"MeasBarScalingVert", i}, r.MeasBarScalingVert[s], 0);
    io.Int({"MeasBarScalingXaxis", i}, r.MeasBarScalingXaxis[s], 0);
    io.Real({"MeasBarScalingValue", i}, r.MeasBarScalingValue[s], "0.0", "%f");
  }
  for (int w = 1; w <= 2; ++w) {
    io.Int({"MathNumericFormat", w}, r.Windows[static_cast<std::size_t>(w - 1)].MathNumericFormat, 0);
    io.Int({"MathNumericPage", w}, r.Windows[static_cast<std::size_t>(w - 1)].MathNumericPage, 0);
  }
  for (int i = 0; i < 192; ++i)
    ItemKeys(io, "MathNumericFunction", "MathNumericElement", "MathNumericOrder", i,
             r.MathNumeric[static_cast<std::size_t>(i)], -1);
  for (int i = 0; i < 2; ++i)
    ItemKeys(io, "MathNumericListFunction", "MathNumericListElement", "MathNumericListOrder", i,
             r.MathNumericList[static_cast<std::size_t>(i)], -1);
  io.Int("MathNumericCustomPerPage", r.MathNumericCustomPerPage, 0);
  io.Int("MathNumericCustomTotal", r.MathNumericCustomTotal, 0);
  for (int w = 1; w <= 2; ++w) {
    io.Int({"TrendGroup", w}, r.Windows[static_cast<std::size_t>(w - 1)].TrendGroup, 0);
    for (int p = 1; p <= 4; ++p)
      io.Int({"TrendFormat", 10 * w + p}, r.Pages[static_cast<std::size_t>(p - 1)].TrendFormat, 0);
    io.Int({"TrendValue", w}, r.Windows[static_cast<std::size_t>(w - 1)].TrendValue, 0);
  }
  groups::MarkedInts(io, {"TrendTdiv"}, std::span<int>(&r.TrendTdiv, 1), r.TrendTdivMark);  // unread: left out
  for (int i = 0; i < 16; ++i)
    ItemKeys(io, "TrendFunction", "TrendElement", "TrendOrder", i, r.Trend[static_cast<std::size_t>(i)], -1);
  // The scale and trace keys count from 1, the ItemKeys slots above from 0. Number 16 here belongs
  // to index 15, and that index is slot 15 in the TrendFunction keys.
  for (int n = 1; n <= 16; ++n) io.Int({"TrendScaleMode", n}, r.TrendScaleMode[static_cast<std::size_t>(n - 1)], 0);
  for (int n = 1; n <= 16; ++n) {
    io.Real({"TrendScaleValue0", n}, r.TrendScaleValue[static_cast<std::size_t>(n - 1)][0], "0.0", "%f");
    io.Real({"TrendScaleValue1", n}, r.TrendScaleValue[static_cast<std::size_t>(n - 1)][1], "0.0", "%f");
  }
  for (int n = 1; n <= 16; ++n) io.Int({"TrendTrace", n}, r.TrendTrace[static_cast<std::size_t>(n - 1)], 0);
  for (int w = 1; w <= 2; ++w) {
    io.Int({"VectorGroup", w}, r.Windows[static_cast<std::size_t>(w - 1)].VectorGroup, 0);
    for (int p = 1; p <= 4; ++p) {
      io.Int({"VectorFormat", 10 * w + p}, r.Pages[static_cast<std::size_t>(p - 1)].VectorFormat, 0);
      io.Int({"VectorNumeric", 10 * w + p}, r.Pages[static_cast<std::size_t>(p - 1)].VectorNumeric, 0);
    }
  }
  for (int i = 0; i < 2; ++i) io.Int({"VectorObject", i}, r.VectorObject[static_cast<std::size_t>(i)], 0);
  for (int i = 0; i < 2; ++i) {
    io.Real({"VectorMag0", i}, r.VectorMag[static_cast<std::size_t>(i)][0], "0.0", "%f");
    io.Real({"VectorMag1", i}, r.VectorMag[static_cast<std::size_t>(i)][1], "0.0", "%f");
  }
  for (int w = 1; w <= 2; ++w) {
    io.Int({"WaveGroup", w}, r.Windows[static_cast<std::size_t>(w - 1)].WaveGroup, 0);
    for (int p = 1; p <= 4; ++p)
      io.Int({"WaveFormat", 10 * w + p}, r.Pages[static_cast<std::size_t>(p - 1)].WaveFormat, 0);
  }
  io.Int("WaveTdiv", r.WaveTdiv, 0);
  io.Int("WaveInterpolate", r.WaveInterpolate, 0);
  io.Int("WaveGraticule", r.WaveGraticule, 0);
  // The key differs from the field name here and in the next two lines: WaveSValue, WaveLabel and
  // WaveMapMode stand for WaveScaleValue, WaveTraceLabel and WaveMappingMode. SetWaveScaleValue
  // and SetWaveTraceLabel pass the key texts to their checks.
  io.Int("WaveSValue", r.WaveScaleValue, 0);
  io.Int("WaveLabel", r.WaveTraceLabel, 0);
  io.Int("WaveMapMode", r.WaveMappingMode, 0);
  for (int n = 1; n <= 30; ++n) io.Int({"WaveMapItem", n}, r.WaveMapItem[static_cast<std::size_t>(n - 1)], 0);
  for (int n = 1; n <= 7; ++n) {
    io.Real({"WavePosition0", n}, r.WavePosition[static_cast<std::size_t>(n - 1)][0], "0.0", "%f");
    io.Real({"WavePosition1", n}, r.WavePosition[static_cast<std::size_t>(n - 1)][1], "0.0", "%f");
  }
  // The key text has to stay exactly as spelled, since files already saved carry it in this form.
  io.Real("WaveTriggerLavel", r.WaveTriggerLevel, "0.0", "%f");
  io.Int("WaveTriggerMode", r.WaveTriggerMode, 0);
  io.Int("WaveTriggerSlope", r.WaveTriggerSlope, 0);
  io.Int("WaveTriggerSource", r.WaveTriggerSource, 0);
  for (int n = 1; n <= 30; ++n) io.Int({"WaveItem", n}, r.WaveItem[static_cast<std::size_t>(n - 1)], 0);
  for (int n = 1; n <= 7; ++n) {
    io.Real({"WaveVZoom0", n}, r.WaveVZoom[static_cast<std::size_t>(n - 1)][0], "0.0", "%f");
    io.Real({"WaveVZoom1", n}, r.WaveVZoom[static_cast<std::size_t>(n - 1)][1], "0.0", "%f");
  }
}

}  // namespace

// -1 in function, element and order marks an item that names nothing, the triple ParseItem returns
// for NONE. MeasBar starts at 0 instead, which agrees with its default in the settings file.
CDisplay::CDisplay() {
  for (Page& p : Pages) p.TrendItem.fill(Item{-1, -1, -1});
  MathNumeric.fill(Item{-1, -1, -1});
  MathNumericList.fill(Item{-1, -1, -1});
  Trend.fill(Item{-1, -1, -1});
  MeasBar.fill(Item{0, 0, 0});
}

double CDisplay::WaveTdivSeconds(int row) {
  // A row for which TokenAt finds no token gives 0.0 instead of failing, so a caller has to test
  // for 0 before dividing by the result. Row 3, "100.0E-06", gives 0.0001.
  const char* token = groups::TokenAt(kWaveTdivs, row);
  return token != nullptr ? QString::fromLatin1(token).toDouble() : 0.0;
}

// ---- Configuration ----------------------------------------------------------------

int CDisplay::QueryMode(CEquipment& eq, int id) {
  const QString reply = groups::Ask(eq, id, QStringLiteral(":DISP:CONF?"), QStringLiteral("QueryMode::Error"));
  // The split is at the first comma: "NUM,WAVE2" becomes "NUM" and "WAVE2", and further commas
  // would stay in the second part. Without a comma the second part is empty, and the loop below
  // stops before looking for a kind in it.
  const QString parts[] = {reply.section(QLatin1Char(','), 0, 0),
                           reply.contains(QLatin1Char(',')) ? reply.section(QLatin1Char(','), 1) : QString()};
  // Each part's kind and page, read whole before anything is kept: a part
  // that names no display kind (nothing where the screen's first part must
  // be, "NAN", a word of no kind) is no configuration, and the record keeps
  // the one it held; a file saved from it then loads back whole. Only the
  // second part may be missing: a screen of one part.
  int kinds[2] = {kNone, kNone};
  int pages[2] = {0, 0};
  for (int w = 0; w < 2; ++w) {
    const QString& part = parts[w];
    if (w == 1 && part.isEmpty()) break;
    // The search starts at kNumeric because row 0 holds an empty token, and startsWith with an
    // empty text would match whatever the reply is.
    for (int kind = kNumeric; kind <= kHighSpeed; ++kind) {
      const QLatin1String token(kKindTokens[kind]);
      if (!part.startsWith(token, Qt::CaseSensitive)) continue;
      // What follows the token is the page, counted from 1 by the instrument and from 0 in the
      // record: "TREN3" gives 2. A number outside 1 to 4 becomes page 0 and does not fail the
      // query.
      const int n = groups::ReplyInt(QStringView(part).mid(token.size()));
      kinds[w] = kind;
      pages[w] = n >= 1 && n <= 4 ? n - 1 : 0;
      break;
    }
    if (kinds[w] == kNone) throw CQxException(QStringLiteral("QueryMode::Error"));
  }
  // Storing is a second pass, so a bad second part cannot leave the first window changed on its
  // own. The numeric and high-speed displays have no group field, so for them the mode alone is
  // stored.
  for (int w = 0; w < 2; ++w) {
    const int kind = kinds[w];
    if (kind == kNone) continue;
    const int page = pages[w];
    Mode[static_cast<std::size_t>(w)] = kind;
    Window& win = Windows[static_cast<std::size_t>(w)];
    if (kind == kWave) win.WaveGroup = page;
    if (kind == kTrend) win.TrendGroup = page;
    if (kind == kBar) win.BarGroup = page;
    if (kind == kVector) win.VectorGroup = page;
  }
  return 0;
}

int CDisplay::SetMode(CEquipment& eq, int id) {
  QString text[2];
  for (int w = 0; w < 2; ++w) {
    const int kind = Mode[static_cast<std::size_t>(w)];
    const Window& win = Windows[static_cast<std::size_t>(w)];
    // Indexed by kind, so the entries must follow the order of the display kinds. The two zeros
    // fill the places of no display and of the numeric display, which are never looked up below.
    const int pages[] = {0, 0, win.WaveGroup, win.TrendGroup, win.BarGroup, win.VectorGroup};
    // A kind that neither branch takes, the high-speed display among them, leaves its text empty.
    // In the second window it is simply left out of the command; in the first it ends the method
    // before anything is sent.
    if (kind == kNumeric) {
      text[w] = QStringLiteral("NUM");
    } else if (kind >= kWave && kind <= kVector) {
      // A page selection from a file outside the four pages has no place.
      if (pages[kind] < 0 || pages[kind] > 3)
        groups::ThrowValue("SetMode", QStringLiteral("Group%1").arg(w + 1), QString::number(pages[kind]));
      // Back to the instrument's count from 1: a stored wave group of 1 goes out as WAVE2.
      text[w] = Cmd("%s%d", {kKindTokens[kind], pages[kind] + 1});
    }
  }
  // A first part with no kind the instrument takes would empty the screen's
  // configuration: the numeric display stands in for it.
  if (text[0].isEmpty()) groups::ThrowValue("SetMode", QStringLiteral("Mode1"), QString::number(Mode[0]));
  const QString command =
      text[1].isEmpty() ? Cmd(":DISP:CONF %s", {text[0]}) : Cmd(":DISP:CONF %s,%s", {text[0], text[1]});
  groups::Send(eq, id, command, QStringLiteral("SetMode::SendData Error"));
  // Setters end with the matching query, so the record shows what the instrument made of the
  // command and not merely what was asked of it.
  return QueryMode(eq, id);
}

int CDisplay::ResetMode(CEquipment& eq, int id) {
  const QString reply = groups::Ask(eq, id, QStringLiteral(":DISP:MODE?"), QStringLiteral("ResetMode(Query)::Error"));
  // With another mode in the reply nothing is sent. The reply is not stored, so the record's Mode
  // stays as it is.
  if (reply == QLatin1String("IECH") || reply == QLatin1String("FLIC"))
    groups::Send(eq, id, QStringLiteral(":DISP:MODE NWAV"), QStringLiteral("ResetMode(Set)::Error"));
  return 0;
}

// ---- Numeric ----------------------------------------------------------------------

int CDisplay::QueryNumericFormat(CEquipment& eq, int id, int window) {
  CheckRange("QueryNumericFormat", window, 2);
  Window& win = Windows[static_cast<std::size_t>(window - 1)];
  const QString command = Cmd(":DISP:NUM%1d:NORM:FORM?", {window});
  QString reply = groups::Ask(eq, id, command, QStringLiteral("QueryNumericFormat::Error"));
  if (reply.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0) {
    // The user's own format is replaced by "ALL", once: an instrument that
    // still answers "USER" is out of step with this program.
    win.MathNumericFormat = kFormatAll;
    groups::Send(eq, id, Cmd(":DISP:NUM%1d:NORM:FORM %s", {window, "ALL"}),
                 QStringLiteral("SetNumericFormat::SendData Error"));
    reply = groups::Ask(eq, id, command, QStringLiteral("QueryNumericFormat::Error"));
    if (reply.compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0) groups::Throw("QueryNumericFormat", "::Error");
    win.MathNumericFormat = groups::ReplyToken(reply, kNumericFormats);
    // The page is read here because the switch to ALL makes the stored one stale. On the plain
    // path below that is left to the caller: Load and SetNumericFormat both ask for the page
    // afterwards.
    return QueryNumericPage(eq, id, window, win.MathNumericFormat);
  }
  win.MathNumericFormat = groups::ReplyToken(reply, kNumericFormats);
  return 0;
}

int CDisplay::SetNumericFormat(CEquipment& eq, int id, int window) {
  CheckRange("SetNumericFormat", window, 2);
  Window& win = Windows[static_cast<std::size_t>(window - 1)];
  // The row is turned into its token before the command is built, so a stored row that has no
  // token is reported by name and window, and the instrument keeps its format.
  const QString token = TokenOf("SetNumericFormat", kNumericFormats, win.MathNumericFormat,
                                QStringLiteral("MathNumericFormat%1").arg(window));
  groups::Send(eq, id, Cmd(":DISP:NUM%1d:NORM:FORM %s", {window, token}),
               QStringLiteral("SetNumericFormat::SendData Error"));
  // The order matters: this query may put another format into the record, and the page query after
  // it names the format in its command. Asking for the page with the old format would read the
  // page of a format not on the screen.
  QueryNumericFormat(eq, id, window);
  return QueryNumericPage(eq, id, window, win.MathNumericFormat);
}

int CDisplay::QueryNumericPage(CEquipment& eq, int id, int window, int format) {
  CheckRange("QueryNumericPage", window, 2);
  // The SING and DUAL formats are treated as having no pages. Returning here leaves
  // MathNumericPage as it was, so the page of the last paged format stays in the record.
  if (format == kFormatSingle || format == kFormatDual) return 0;
  const QString token =
      TokenOf("QueryNumericPage", kNumericFormats, format, QStringLiteral("MathNumericFormat%1").arg(window));
  // The numeric page counts from 1 in the record as in the command, unlike the wave, trend, bar
  // and vector groups, which are stored from 0.
  return QueryInt(eq, id, Cmd(":DISP:NUM%1d:NORM:%s:PAGE?", {window, token}), "QueryNumericPage", 1, PageCount(format),
                  Windows[static_cast<std::size_t>(window - 1)].MathNumericPage);
}

int CDisplay::SetNumericPage(CEquipment& eq, int id, int window, int format) {
  CheckRange("SetNumericPage", window, 2);
  if (format == kFormatSingle || format == kFormatDual) return 0;
  const QString token =
      TokenOf("SetNumericPage", kNumericFormats, format, QStringLiteral("MathNumericFormat%1").arg(window));
  // The upper limit follows the format handed in: page 10 passes for VAL4 but not for MATR, which
  // ends at 9.
  groups::CheckInt("SetNumericPage", "MathNumericPage", Windows[static_cast<std::size_t>(window - 1)].MathNumericPage, 1,
                   PageCount(format));
  groups::Send(eq, id,
               Cmd(":DISP:NUM%1d:NORM:%s:PAGE %d",
                   {window, token, Windows[static_cast<std::size_t>(window - 1)].MathNumericPage}),
               QStringLiteral("SetNumericPage::Error"));
  return QueryNumericPage(eq, id, window, format);
}

int CDisplay::QueryNumericListItem(CEquipment& eq, int id, int item) {
  // Without the harmonics option the two list items keep what they held, and the item number is
  // not checked either.
  if (!eq.IsHarmonicsEnable()) return 0;
  return ForItems("QueryNumericListItem", item, 2, [&](int n) {
    MathNumericList[static_cast<std::size_t>(n - 1)] = ParseItem(
        eq, groups::Ask(eq, id, Cmd(":DISP:NUM:NORM:LIST:ITEM%d?", {n}), QStringLiteral("QueryNumericListItem::Error")),
        kNormalItems);
  });
}

// ---- Trend -------------------------------------------------------------------------

int CDisplay::QueryTrendFormat(CEquipment& eq, int id, int page) {
  CheckRange("QueryTrendFormat", page, 4);
  return QueryToken(eq, id, Cmd(":DISP:TREN%1d:FORM?", {page}), "QueryTrendFormat", kTrendFormats,
                    Pages[static_cast<std::size_t>(page - 1)].TrendFormat);
}

int CDisplay::SetTrendFormat(CEquipment& eq, int id, int page) {
  CheckRange("SetTrendFormat", page, 4);
  const QString token = TokenOf("SetTrendFormat", kTrendFormats, Pages[static_cast<std::size_t>(page - 1)].TrendFormat,
                                QStringLiteral("TrendFormat%1").arg(page));
  groups::Send(eq, id, Cmd(":DISP:TREN%1d:FORM %s", {page, token}), QStringLiteral("SetTrendFormat::SendData Error"));
  return QueryTrendFormat(eq, id, page);
}

int CDisplay::QueryTrendNumeric(CEquipment& eq, int id, int window) {
  CheckRange("QueryTrendNumeric", window, 2);
  return QueryInt(eq, id, Cmd(":DISP:TREN:VAL%1d?", {window}), "QueryTrendNumeric", 0, 1,
                  Windows[static_cast<std::size_t>(window - 1)].TrendValue);
}

int CDisplay::SetTrendNumeric(CEquipment& eq, int id, int window) {
  CheckRange("SetTrendNumeric", window, 2);
  // Checked before sending because the field can come from a settings file, where it may be
  // another integer than 0 or 1.
  groups::CheckInt("SetTrendNumeric", "TrendValue", Windows[static_cast<std::size_t>(window - 1)].TrendValue, 0, 1);
  groups::Send(eq, id, Cmd(":DISP:TREN:VAL%1d %d", {window, Windows[static_cast<std::size_t>(window - 1)].TrendValue}),
               QStringLiteral("SetTrendNumeric::Error"));
  return QueryTrendNumeric(eq, id, window);
}

int CDisplay::QueryTrendTdiv(CEquipment& eq, int id) {
  const QString reply =
      groups::Ask(eq, id, QStringLiteral(":DISP:TREN:TDIV?"), QStringLiteral("QueryTrendTdiv::Error"));
  // (The closing row of 0 seconds is the instrument's too: it is sent as
  // 0,0,0 and read back as that row.)
  return TrendTdivMark.Answer(records::display::ReadTrendTdiv(reply, kTrendTdivSeconds, TrendTdiv));
}

int CDisplay::SetTrendTdiv(CEquipment& eq, int id) {
  // A division no reply named is none the instrument reported: it keeps
  // its own.
  if (TrendTdivMark.Unread()) return 0;
  // TrendTdiv is a row of the table and not a time, so 0 to 14 are valid. The limit comes from the
  // table's size and follows it when a row is added.
  if (TrendTdiv < 0 || TrendTdiv >= static_cast<int>(std::size(kTrendTdivSeconds)))
    groups::ThrowValue("SetTrendTdiv", QStringLiteral("TrendTdiv"), QString::number(TrendTdiv));
  // The command takes hours, minutes and seconds. Row 8 holds 1800 and goes out as 0,30,0; row 13
  // holds 86400 and goes out as 24,0,0.
  const int seconds = kTrendTdivSeconds[TrendTdiv];
  groups::Send(eq, id, Cmd(":DISP:TREN:TDIV %d,%d,%d", {seconds / 3600, seconds % 3600 / 60, seconds % 60}),
               QStringLiteral("SetTrendTdiv::SendData Error"));
  QueryTrendTdiv(eq, id);
  return 0;
}

int CDisplay::QueryTrendItem(CEquipment& eq, int id, int page, int item) {
  CheckRange("QueryTrendItem", page, 4);
  return ForItems("QueryTrendItem", item, 16, [&](int n) {
    // The item is replaced as a whole once the reply has been asked for and parsed; if either step
    // throws, it keeps its old function, element and order.
    Pages[static_cast<std::size_t>(page - 1)].TrendItem[static_cast<std::size_t>(n - 1)] = ParseItem(
        eq, groups::Ask(eq, id, Cmd(":DISP:TREN%d:ITEM%d:FUNC?", {page, n}), QStringLiteral("QueryTrendItem::Error")),
        kNormalItems);
  });
}

int CDisplay::QueryTrendScaleMode(CEquipment& eq, int id, int page, int item) {
  CheckRange("QueryTrendScaleMode", page, 4);
  return ForItems("QueryTrendScaleMode", item, 16, [&](int n) {
    QueryToken(eq, id, Cmd(":DISP:TREN%d:ITEM%d:SCAL:MODE?", {page, n}), "QueryTrendScaleMode", kTrendScaleModes,
               Pages[static_cast<std::size_t>(page - 1)].TrendItemScaleMode[static_cast<std::size_t>(n - 1)]);
  });
}

int CDisplay::QueryTrendScaleValue(CEquipment& eq, int id, int page, int item) {
  CheckRange("QueryTrendScaleValue", page, 4);
  return ForItems("QueryTrendScaleValue", item, 16, [&](int n) {
    // Bound by reference so that the one reply fills both scale values in place: page 2, item 5 is
    // Pages[1], index 4.
    auto& value = Pages[static_cast<std::size_t>(page - 1)].TrendItemScaleValue[static_cast<std::size_t>(n - 1)];
    groups::ReplyRealList(groups::Ask(eq, id, Cmd(":DISP:TREN%d:ITEM%d:SCAL:VAL?", {page, n}),
                                      QStringLiteral("QueryTrendScaleValue::Error")),
                          {&value[0], &value[1]}, &eq);
  });
}

int CDisplay::QueryTrendTrace(CEquipment& eq, int id, int page, int item) {
  CheckRange("QueryTrendTrace", page, 4);
  return ForItems("QueryTrendTrace", item, 16, [&](int n) {
    QueryInt(eq, id, Cmd(":DISP:TREN%d:T%d?", {page, n}), "QueryTrendTrace", 0, 1,
             Pages[static_cast<std::size_t>(page - 1)].TrendItemTrace[static_cast<std::size_t>(n - 1)]);
  });
}

// ---- Bar ----------------------------------------------------------------------------

int CDisplay::QueryBarFormat(CEquipment& eq, int id, int page) {
  // In the bar and vector methods the harmonics check stands before the page check. Without the
  // option they return 0, leave the record alone and do not complain about a page out of range.
  // This is why Load and Save can call them without testing the option themselves.
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryBarFormat", page, 4);
  return QueryToken(eq, id, Cmd(":DISP:BAR%1d:FORM?", {page}), "QueryBarFormat", kBarFormats,
                    Pages[static_cast<std::size_t>(page - 1)].BarFormat);
}

int CDisplay::SetBarFormat(CEquipment& eq, int id, int page) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("SetBarFormat", page, 4);
  const QString token = TokenOf("SetBarFormat", kBarFormats, Pages[static_cast<std::size_t>(page - 1)].BarFormat,
                                QStringLiteral("BarFormat%1").arg(page));
  groups::Send(eq, id, Cmd(":DISP:BAR%1d:FORM %s", {page, token}), QStringLiteral("SetBarFormat::SendData Error"));
  return QueryBarFormat(eq, id, page);
}

int CDisplay::QueryBarOrder(CEquipment& eq, int id, int page) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryBarOrder", page, 4);
  auto& order = Pages[static_cast<std::size_t>(page - 1)].BarOrder;
  const QString error = QStringLiteral("QueryBarOrder::Error");
  const QString reply = groups::Ask(eq, id, Cmd(":DISP:BAR%1d:ORD?", {page}), error);
  // Orders the instrument can show, or the query fails and the page keeps
  // its orders; a reply without the last order leaves both unread.
  groups::ParseReply(error, [&] {
    // The highest order comes from the equipment and not from a constant. SetBarOrder checks
    // against the same limit, so an order that was read can also be sent back.
    return records::display::ReadBarOrders(reply, eq.GetBarOrderMax(), &eq, order[0], order[1]);
  });
  return 0;
}

int CDisplay::SetBarOrder(CEquipment& eq, int id, int page) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("SetBarOrder", page, 4);
  const auto& order = Pages[static_cast<std::size_t>(page - 1)].BarOrder;
  // Orders a short reply left unread are not sent; they are asked again.
  if (!groups::AllUnread({&order[0], &order[1]})) {
    // The check sits inside the condition so that unread orders are not measured against the
    // limits. The query at the end runs either way, which gives a page with unread orders another
    // chance to be filled.
    records::display::CheckBarOrders("SetBarOrder", order[0], order[1], eq.GetBarOrderMax());
    groups::Send(eq, id, Cmd(":DISP:BAR%1d:ORD %d,%d", {page, order[0], order[1]}),
                 QStringLiteral("SetBarOrder::SendData Error"));
  }
  return QueryBarOrder(eq, id, page);
}

int CDisplay::QueryBarItem(CEquipment& eq, int id, int page, int item) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryBarItem", page, 4);
  return ForItems("QueryBarItem", item, 3, [&](int n) {
    Pages[static_cast<std::size_t>(page - 1)].BarItem[static_cast<std::size_t>(n - 1)] =
        ParseItem(eq, groups::Ask(eq, id, Cmd(":DISP:BAR%d:ITEM%d?", {page, n}), QStringLiteral("QueryBarItem::Error")),
                  kBarItems);
  });
}

// Generates the three bar scaling queries, which differ in command suffix, token list and field.
// #Op puts the method's own name into the error texts. Suffix must be a string literal, because it
// is joined to the literals around it: with "MODE", page 2 and item 3 the command is
// ":DISP:BAR2:ITEM3:SCAL:MODE?".
#define BAR_TOKEN_QUERY(Op, Suffix, Tokens, Field)                                                  \
  int CDisplay::Op(CEquipment& eq, int id, int page, int item) {                                    \
    if (!eq.IsHarmonicsEnable()) return 0;                                                          \
    CheckRange(#Op, page, 4);                                                                       \
    return ForItems(#Op, item, 3, [&](int n) {                                                      \
      QueryToken(eq, id, Cmd(":DISP:BAR%d:ITEM%d:SCAL:" Suffix "?", {page, n}), #Op, Tokens,        \
                 Pages[static_cast<std::size_t>(page - 1)].Field[static_cast<std::size_t>(n - 1)]); \
    });                                                                                             \
  }
BAR_TOKEN_QUERY(QueryBarScalingMode, "MODE", kBarScalingModes, BarScalingMode)
BAR_TOKEN_QUERY(QueryBarScalingVertical, "VERT", kBarVerticals, BarScalingVertical)
BAR_TOKEN_QUERY(QueryBarScalingXaxis, "XAX", kBarXaxes, BarScalingXaxis)
#undef BAR_TOKEN_QUERY

int CDisplay::QueryBarScalingValue(CEquipment& eq, int id, int page, int item) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryBarScalingValue", page, 4);
  return ForItems("QueryBarScalingValue", item, 3, [&](int n) {
    Pages[static_cast<std::size_t>(page - 1)].BarScalingValue[static_cast<std::size_t>(n - 1)] =
        groups::ReplyFinite(groups::Ask(eq, id, Cmd(":DISP:BAR%d:ITEM%d:SCAL:VAL?", {page, n}),
                                      QStringLiteral("QueryBarScalingValue::Error")));
  });
}

// ---- Vector -------------------------------------------------------------------------

int CDisplay::QueryVectorFormat(CEquipment& eq, int id, int page) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryVectorFormat", page, 4);
  return QueryToken(eq, id, Cmd(":DISP:VECT%1d:FORM?", {page}), "QueryVectorFormat", kVectorFormats,
                    Pages[static_cast<std::size_t>(page - 1)].VectorFormat);
}

int CDisplay::SetVectorFormat(CEquipment& eq, int id, int page) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("SetVectorFormat", page, 4);
  const QString token =
      TokenOf("SetVectorFormat", kVectorFormats, Pages[static_cast<std::size_t>(page - 1)].VectorFormat,
              QStringLiteral("VectorFormat%1").arg(page));
  groups::Send(eq, id, Cmd(":DISP:VECT%1d:FORM %s", {page, token}), QStringLiteral("SetVectorFormat::SendData Error"));
  return QueryVectorFormat(eq, id, page);
}

int CDisplay::QueryVectorNumeric(CEquipment& eq, int id, int page) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryVectorNumeric", page, 4);
  return QueryInt(eq, id, Cmd(":DISP:VECT%1d:NUM?", {page}), "QueryVectorNumeric", 0, 1,
                  Pages[static_cast<std::size_t>(page - 1)].VectorNumeric);
}

int CDisplay::SetVectorNumeric(CEquipment& eq, int id, int page) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("SetVectorNumeric", page, 4);
  groups::CheckInt("SetVectorNumeric", "VectorNumeric", Pages[static_cast<std::size_t>(page - 1)].VectorNumeric, 0, 1);
  groups::Send(eq, id, Cmd(":DISP:VECT%1d:NUM %d", {page, Pages[static_cast<std::size_t>(page - 1)].VectorNumeric}),
               QStringLiteral("SetVectorNumeric::Error"));
  return QueryVectorNumeric(eq, id, page);
}

int CDisplay::QueryVectorObject(CEquipment& eq, int id, int page, int item) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryVectorObject", page, 4);
  return ForItems("QueryVectorObject", item, 2, [&](int n) {
    // The field receives the row in kVectorObjects and not the object's number: the reply "4"
    // gives 3 and "SIGMA" gives 6.
    QueryToken(eq, id, Cmd(":DISP:VECT%d:ITEM%d:OBJ?", {page, n}), "QueryVectorObject", kVectorObjects,
               Pages[static_cast<std::size_t>(page - 1)].VectorItemObject[static_cast<std::size_t>(n - 1)]);
  });
}

int CDisplay::QueryVectorMag(CEquipment& eq, int id, int page, int item) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckRange("QueryVectorMag", page, 4);
  return ForItems("QueryVectorMag", item, 2, [&](int n) {
    auto& mag = Pages[static_cast<std::size_t>(page - 1)].VectorItemMagnitude[static_cast<std::size_t>(n - 1)];
    // The two magnitudes are separate questions, UMAG for index 0 and IMAG for index 1. If the
    // second one fails, the first value has already been replaced, so the pair can then mix an old
    // and a new reading.
    mag[0] = groups::ReplyFinite(
        groups::Ask(eq, id, Cmd(":DISP:VECT%d:ITEM%d:UMAG?", {page, n}), QStringLiteral("QueryVectorMag::Error")));
    mag[1] = groups::ReplyFinite(
        groups::Ask(eq, id, Cmd(":DISP:VECT%d:ITEM%d:IMAG?", {page, n}), QStringLiteral("QueryVectorMag::Error")));
  });
}

// ---- Waveform ------------------------------------------------------------------------

int CDisplay::QueryWaveFormat(CEquipment& eq, int id, int page) {
  CheckRange("QueryWaveFormat", page, 4);
  return QueryToken(eq, id, Cmd(":DISP:WAVE%1d:FORM?", {page}), "QueryWaveFormat", kWaveFormats,
                    Pages[static_cast<std::size_t>(page - 1)].WaveFormat);
}

int CDisplay::SetWaveFormat(CEquipment& eq, int id, int page) {
  CheckRange("SetWaveFormat", page, 4);
  const QString token = TokenOf("SetWaveFormat", kWaveFormats, Pages[static_cast<std::size_t>(page - 1)].WaveFormat,
                                QStringLiteral("WaveFormat%1").arg(page));
  groups::Send(eq, id, Cmd(":DISP:WAVE%1d:FORM %s", {page, token}), QStringLiteral("SetWaveFormat::SendData Error"));
  return QueryWaveFormat(eq, id, page);
}

int CDisplay::QueryWaveItem(CEquipment& eq, int id, int page) {
  CheckRange("QueryWaveItem", page, 4);
  auto& traces = Pages[static_cast<std::size_t>(page - 1)].WaveTrace;
  // The row indexes both the table and the page's array, so WaveTrace needs at least as many
  // entries as kTraces has rows.
  for (std::size_t row = 0; row < std::size(kTraces); ++row) {
    const Trace& t = kTraces[row];
    // A trace the instrument lacks is marked -1 without a question, which keeps it apart from the
    // 0 and 1 of a trace that was read. With 3 elements, rows 0 to 5 (U1 to I3) are asked, while
    // rows 6 to 13 get -1. For the later rows the option decides, since their element count is 0.
    if (!Present(eq, t.needs) || t.elements > eq.GetElementNum(false)) {
      traces[row] = -1;
      continue;
    }
    QueryInt(eq, id, Cmd(":DISP:WAVE%d:%s?", {page, t.token}), "QueryWaveItem", 0, 1, traces[row]);
  }
  return 0;
}

// The time/div, like the graticule, interpolation, scale value and label below, is held once for
// the whole display, so neither the method nor its command has a page number.
int CDisplay::QueryWaveTdiv(CEquipment& eq, int id) {
  return QueryToken(eq, id, QStringLiteral(":DISP:WAVE:TDIV?"), "QueryWaveTdiv", kWaveTdivs, WaveTdiv);
}

int CDisplay::SetWaveTdiv(CEquipment& eq, int id) {
  const QString token = TokenOf("SetWaveTdiv", kWaveTdivs, WaveTdiv, QStringLiteral("WaveTdiv"));
  groups::Send(eq, id, Cmd(":DISP:WAVE:TDIV %s", {token}), QStringLiteral("QueryWaveTdiv::SendData Error"));
  return QueryWaveTdiv(eq, id);
}

int CDisplay::QueryWaveGraticule(CEquipment& eq, int id) {
  return QueryToken(eq, id, QStringLiteral(":DISP:WAVE:GRAT?"), "QueryWaveGraticule", kGraticules, WaveGraticule);
}

// The stored row picks the word for the command: row 2 sends ":DISP:WAVE:GRAT CROS". A row outside
// the list raises an error that Save turns into a logged skip and a read-back.
int CDisplay::SetWaveGraticule(CEquipment& eq, int id) {
  const QString token = TokenOf("SetWaveGraticule", kGraticules, WaveGraticule, QStringLiteral("WaveGraticule"));
  groups::Send(eq, id, Cmd(":DISP:WAVE:GRAT %s", {token}), QStringLiteral("SetWaveGraticule::SendData Error"));
  return QueryWaveGraticule(eq, id);
}

int CDisplay::QueryWaveInterpolate(CEquipment& eq, int id) {
  return QueryToken(eq, id, QStringLiteral(":DISP:WAVE:INT?"), "QueryWaveInterpolate", kInterpolations,
                    WaveInterpolate);
}

int CDisplay::SetWaveInterpolate(CEquipment& eq, int id) {
  const QString token =
      TokenOf("SetWaveInterpolate", kInterpolations, WaveInterpolate, QStringLiteral("WaveInterpolate"));
  groups::Send(eq, id, Cmd(":DISP:WAVE:INT %s", {token}), QStringLiteral("SetWaveInterpolate::SendData Error"));
  return QueryWaveInterpolate(eq, id);
}

// WaveScaleValue and WaveTraceLabel are plain 0 or 1 values and need no token list. The same
// limits apply to the reply here and to the stored value in the setter.
int CDisplay::QueryWaveScaleValue(CEquipment& eq, int id) {
  return QueryInt(eq, id, QStringLiteral(":DISP:WAVE:SVAL?"), "QueryWaveScaleValue", 0, 1, WaveScaleValue);
}

int CDisplay::SetWaveScaleValue(CEquipment& eq, int id) {
  groups::CheckInt("SetWaveScaleValue", "WaveSValue", WaveScaleValue, 0, 1);
  groups::Send(eq, id, Cmd(":DISP:WAVE:SVAL %d", {WaveScaleValue}),
               QStringLiteral("SetWaveScaleValue::SendData Error"));
  return QueryWaveScaleValue(eq, id);
}

int CDisplay::QueryWaveTraceLabel(CEquipment& eq, int id) {
  return QueryInt(eq, id, QStringLiteral(":DISP:WAVE:TLAB?"), "QueryWaveTraceLabel", 0, 1, WaveTraceLabel);
}

int CDisplay::SetWaveTraceLabel(CEquipment& eq, int id) {
  groups::CheckInt("SetWaveTraceLabel", "WaveLabel", WaveTraceLabel, 0, 1);
  groups::Send(eq, id, Cmd(":DISP:WAVE:TLAB %d", {WaveTraceLabel}),
               QStringLiteral("SetWaveTraceLabel::SendData Error"));
  return QueryWaveTraceLabel(eq, id);
}

// ---- Load, Save, file ------------------------------------------------------------------

int CDisplay::Load(CEquipment& eq, int id) {
  // The queries run one after another in a single lambda. An exception from one of them skips
  // those that follow, so the record then holds new values up to that point and earlier ones after
  // it.
  return groups::Guard(CDisplay::kClassName, "Load", groups::Post::Yes, [&] {
    QueryMode(eq, id);
    for (int w = 1; w <= 2; ++w) {
      // The format has to be read before the page because the page command contains it: in window
      // 1 with VAL8 it is ":DISP:NUM1:NORM:VAL8:PAGE?". Swapping the two would ask with the format
      // from before the load.
      QueryNumericFormat(eq, id, w);
      QueryNumericPage(eq, id, w, Windows[static_cast<std::size_t>(w - 1)].MathNumericFormat);
      QueryTrendNumeric(eq, id, w);
    }
    for (int p = 1; p <= 4; ++p) {
      QueryBarFormat(eq, id, p);
      QueryBarOrder(eq, id, p);
      QueryTrendFormat(eq, id, p);
      QueryVectorFormat(eq, id, p);
      QueryVectorNumeric(eq, id, p);
      QueryWaveFormat(eq, id, p);
      QueryWaveItem(eq, id, p);
      // Items are asked one number at a time rather than with item 0, so the questions about one
      // item follow each other. The numbers must stay within the limits given to ForItems: 3 for
      // bars, 16 for trends and 2 for vectors.
      for (int n = 1; n <= 3; ++n) {
        QueryBarItem(eq, id, p, n);
        QueryBarScalingMode(eq, id, p, n);
        QueryBarScalingVertical(eq, id, p, n);
        QueryBarScalingXaxis(eq, id, p, n);
        QueryBarScalingValue(eq, id, p, n);
      }
      for (int n = 1; n <= 16; ++n) {
        QueryTrendItem(eq, id, p, n);
        QueryTrendScaleMode(eq, id, p, n);
        QueryTrendScaleValue(eq, id, p, n);
        QueryTrendTrace(eq, id, p, n);
      }
      for (int n = 1; n <= 2; ++n) {
        QueryVectorMag(eq, id, p, n);
        QueryVectorObject(eq, id, p, n);
      }
    }
    // The settings from here on are not held per page and are asked once, outside the page loop.
    QueryTrendTdiv(eq, id);
    QueryWaveTdiv(eq, id);
    QueryWaveGraticule(eq, id);
    QueryWaveInterpolate(eq, id);
    QueryWaveScaleValue(eq, id);
    QueryWaveTraceLabel(eq, id);
    QueryNumericListItem(eq, id, 1);
    QueryNumericListItem(eq, id, 2);
  });
}

int CDisplay::Save(CEquipment& eq, int id, int target, int mask, int window, int page) {
  // target picks the block to send: 1 mode, 2 numeric, 3 wave, 4 trend, 5 bar, 6 vector, 7 the
  // wave time/div by itself, and 0 goes through all of them. Another value returns here, before
  // Guard is entered.
  if (target < 0 || target > 7) return 0;
  const auto bits = static_cast<unsigned>(mask);
  // What a mask bit means depends on the block. 0x2 is the format in blocks 2 to 6 but the wave
  // time/div in block 7. With target 0 one bit therefore acts in several blocks: 0x4 covers the
  // mode, the bar orders, the numeric page, both time/divs and the vector numeric switch.
  const auto on = [bits](unsigned b) { return (bits & b) != 0; };
  const auto block = [target](int t) { return target == 0 || target == t; };
  // page 0 stands for pages 1 to 4, another number for that page alone, and windows below works
  // the same way with 1 and 2. A number out of range is not caught here but left to CheckRange in
  // the methods called.
  const auto pages = [page](auto&& one) {
    for (int p = page == 0 ? 1 : page; p <= (page == 0 ? 4 : page); ++p) one(p);
  };
  const auto windows = [window](auto&& one) {
    for (int w = window == 0 ? 1 : window; w <= (window == 0 ? 2 : window); ++w) one(w);
  };
  // A stored row without a place here (a settings-file value) is skipped
  // with a warning, the instrument's value read back.
  const auto shared = [&](unsigned graticule, unsigned interpolate, unsigned svalue, unsigned tdiv, unsigned label) {
    // The arguments are the mask bits under which the calling block carries these five settings.
    // Passing 0 leaves a setting out, since no mask has a bit in common with 0.
    if (on(graticule)) SkippingDisplaySet([&] { SetWaveGraticule(eq, id); }, [&] { QueryWaveGraticule(eq, id); });
    if (on(interpolate)) SkippingDisplaySet([&] { SetWaveInterpolate(eq, id); }, [&] { QueryWaveInterpolate(eq, id); });
    if (on(svalue)) SetWaveScaleValue(eq, id);
    if (on(tdiv)) SkippingDisplaySet([&] { SetWaveTdiv(eq, id); }, [&] { QueryWaveTdiv(eq, id); });
    if (on(label)) SetWaveTraceLabel(eq, id);
  };
  return groups::Guard(CDisplay::kClassName, "Save", groups::Post::Yes, [&] {
    // Either bit sends the parts of both windows, because SetMode builds one command out of them.
    if (block(1) && on(0x4 | 0x8)) SkippingDisplaySet([&] { SetMode(eq, id); }, [&] { QueryMode(eq, id); });
    if (block(5))
      pages([&](int p) {
        if (on(0x2)) SkippingDisplaySet([&] { SetBarFormat(eq, id, p); }, [&] { QueryBarFormat(eq, id, p); });
        // Both orders travel in one command, so either bit sends the pair.
        if (on(0x4 | 0x8)) SetBarOrder(eq, id, p);
      });
    if (block(2))
      windows([&](int w) {
        Window& win = Windows[static_cast<std::size_t>(w - 1)];
        // The format's read-back replaces the page; a whole save sends the
        // stored one (from a settings file).
        const int storedPage = win.MathNumericPage;
        // If the stored format is refused, the query puts the instrument's own format in its
        // place. The page below is then sent for a format that is really in use.
        if (on(0x2)) SkippingDisplaySet([&] { SetNumericFormat(eq, id, w); }, [&] { QueryNumericFormat(eq, id, w); });
        if (on(0x4)) {
          // Say the file holds page 3 and the format's read-back reports page 1: a whole save
          // restores 3 and sends it. With target 2 the page stays as read back, so 1 is sent.
          if (target == 0) win.MathNumericPage = storedPage;
          SkippingDisplaySet([&] { SetNumericPage(eq, id, w, win.MathNumericFormat); }, [&] {});
        }
      });
    if (block(4)) {
      pages([&](int p) {
        if (on(0x2)) SkippingDisplaySet([&] { SetTrendFormat(eq, id, p); }, [&] { QueryTrendFormat(eq, id, p); });
      });
      // The trend time/div is stored once, so it stands outside the page loop and goes out a
      // single time whatever page was given.
      if (on(0x4)) SkippingDisplaySet([&] { SetTrendTdiv(eq, id); }, [&] { QueryTrendTdiv(eq, id); });
      // The wave time/div gets 0 here because bit 0x4 already means the trend time/div in this
      // block. The other bits differ from those of the wave block as well: with target 0, 0x80
      // sends the trace label here and the interpolation there.
      shared(0x20, 0x10, 0x40, 0, 0x80);
      windows([&](int w) {
        if (on(0x200)) SetTrendNumeric(eq, id, w);
      });
    }
    if (block(6))
      pages([&](int p) {
        if (on(0x2)) SkippingDisplaySet([&] { SetVectorFormat(eq, id, p); }, [&] { QueryVectorFormat(eq, id, p); });
        if (on(0x4)) SetVectorNumeric(eq, id, p);
      });
    if (block(3)) {
      pages([&](int p) {
        if (on(0x2)) SkippingDisplaySet([&] { SetWaveFormat(eq, id, p); }, [&] { QueryWaveFormat(eq, id, p); });
      });
      // In this block 0x4 does carry the wave time/div, next to the four settings the trend block
      // also sends.
      shared(0x100, 0x80, 0x200, 0x4, 0x400);
    }
    // This is the same setting as bit 0x4 of block 3 under a bit of its own, so target 0 with both
    // bits sends it in both places.
    if (block(7) && on(0x2)) SkippingDisplaySet([&] { SetWaveTdiv(eq, id); }, [&] { QueryWaveTdiv(eq, id); });
  });
}

// Writes what the record holds and asks the instrument nothing; the equipment parameter has no
// name because it is not used. For a file that shows the instrument's present state, Load has to
// run first.
void CDisplay::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CDisplay", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { DisplayIniFields(io, *this); });
}

// Fills the record alone; the values reach the instrument when Save runs afterwards. Nothing in
// DisplayIniFields states a range, so a number from the file may have no place in its list. The
// checks in the setters and SkippingDisplaySet in Save deal with such values.
void CDisplay::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile(
      "CDisplay", true, "", file, section, [this](inifields::FieldReader& io) { DisplayIniFields(io, *this); },
      inifields::TextSizes{.text = 260, .real = 200});
}

}  // namespace qx9600
