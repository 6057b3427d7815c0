// The QX8500's display group.
#include "models/qx8500/CDisplay.h"

#include <algorithm>
#include <iterator>

#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/DisplayPageRows.h"
#include "models/common/DisplayRecords.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using Item = CDisplay::Item;
using groups::Ctx;
using groups::Setting;
using groups::Token;

// Item lists of the codec.
constexpr int kNumericList = 0;
// Just the cycle-by-cycle items are decoded with this list; numeric, numeric list and trend items
// share list 0.
constexpr int kCycleList = 1;
constexpr int kBarList = 2;

// Options a display mode needs.
enum Needs { kAny, kHarm, kG6, kCC, kFL };
struct ModeRow {
  const char* token;
  Needs needs;
  int first;  // view kind shown first
};
// The position in this table is the value of Mode, in the record and in the settings file, so
// moving a row would change what stored numbers mean. Mode 10, for example, is BTR: it needs the
// harmonics, and FirstView(10) gives view kind 3.
constexpr ModeRow kModeRows[CDisplay::kModes] = {
    {"NUM", kAny, 1},  {"WAVE", kAny, 2},  {"BAR", kHarm, 3}, {"VECT", kHarm, 4}, {"TREN", kAny, 5},
    {"NWAV", kAny, 1}, {"NBAR", kHarm, 1}, {"NTR", kAny, 1},  {"WBAR", kHarm, 2}, {"WTR", kAny, 2},
    {"BTR", kHarm, 3}, {"MATH", kG6, 6},   {"NMAT", kG6, 1},  {"FFT", kG6, 7},    {"NFFT", kG6, 1},
    {"WFFT", kG6, 2},  {"IECH", kG6, 8},   {"CBC", kCC, 10},  {"FLIC", kFL, 11}};

// The position is the value of MathNumericFormat, and other code relies on the order: the item
// counts cover positions 0 to 2, and the page operations accept 0 to 3.
constexpr Token kNumericFormats[] = {{"VAL4"},       {"VAL8"},           {"VAL16"},
                                     {"ALL", "All"}, {"SING", "Single"}, {"DUAL", "Dual"}};
// Without harmonics the single and dual formats do not exist.
constexpr Token kNumericFormatsBasic[] = {{"VAL4"}, {"VAL8"}, {"VAL16"}, {"ALL", "All"}, {""}, {""}};
// Items of VAL4, VAL8 and VAL16 over their nine pages: 9 * 4 = 36, 9 * 8 = 72 and 9 * 16 = 144.
constexpr int kFormatItems[] = {36, 72, 144};
constexpr Token kScaleModes[] = {{"AUTO"}, {"MAN"}};
constexpr Token kVectorObjects[] = {{"SIGMA"}, {"SIGMB"}};
// TrendTdiv is a position in this list, not a time: 5 stands for 180 seconds. ParseTrendTdiv and
// TrendTdivCommand both use the list, so a value read and sent again keeps its meaning.
constexpr int kTrendTdivSeconds[] = {3, 6, 10, 30, 60, 180, 360, 600, 1800, 3600, 10800, 21600, 43200, 86400};
// FftObject holds the position. Elements 1 to 4 take four places each in the order U, I, P, Q, so
// I3 is 4 * 2 + 1 = 9, and the places after Q4 start at 16.
constexpr Token kFftObjects[] = {{"U1"}, {"I1"}, {"P1"}, {"Q1"}, {"U2"},  {"I2"},  {"P2"}, {"Q2"},
                                 {"U3"}, {"I3"}, {"P3"}, {"Q3"}, {"U4"},  {"I4"},  {"P4"}, {"Q4"},
                                 {"PA"}, {"QA"}, {"PB"}, {"QB"}, {"SPE"}, {"TORQ"}};
constexpr Token kFftFormats[] = {{"SING"}, {"DUAL"}};
constexpr Token kFftPoints[] = {{"200000"}, {"20000"}};
constexpr Token kFftSpectra[] = {{"LINE"}, {"BAR"}};
constexpr Token kFftScales[] = {{"LIN"}, {"LOG"}};
constexpr Token kFftWindows[] = {{"RECT"}, {"HANN"}, {"FLAT"}};
// The first text of a row has two uses: TdivCommand sends it, and WaveTdivSeconds converts it to a
// number, so it has to stay a plain real.
constexpr Token kWaveTdivs[] = {{"500.0E-06", "0.5ms"}, {"1.0E-03", "1ms"},     {"2.0E-03", "2ms"},
                                {"5.0E-03", "5ms"},     {"10.0E-03", "10ms"},   {"20.0E-03", "20ms"},
                                {"50.0E-03", "50ms"},   {"100.0E-03", "100ms"}, {"200.0E-03", "200ms"},
                                {"500.0E-03", "500ms"}, {"1.0000E+00", "1s"},   {"2.0000E+00", "2s"}};
// Used for sending. Replies are matched against models::kWaveTriggerSlopes, set in kTrigger, so
// the two lists have to agree in order, or a slope read and sent again would change.
constexpr Token kSlopes[] = {{"RISE", "Rise"}, {"FALL", "Fall"}, {"BOTH", "Both"}};
// The trigger sources of each element count; 11 positions, empty after NONE.
constexpr Token kSources[4][11] = {
    {{"U1"}, {"I1"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}, {""}, {""}},
    {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"U4"}, {"I4"}, {"EXT", "Ext Clk"}, {"NONE", "None"}, {""}}};

// The waveform traces and what each needs: an element count, the motor
// option (-1) or option G6 (-2).
struct Trace {
  const char* token;
  int needs;
};
// The position here is also the position in WaveMapItem, which the settings file stores under
// numbered keys, so the order is part of the stored data.
constexpr Trace kTraces[CDisplay::kWaveTraces] = {{"U1", 1},   {"I1", 1},    {"U2", 2},     {"I2", 2},
                                                  {"U3", 3},   {"I3", 3},    {"U4", 4},     {"I4", 4},
                                                  {"SPE", -1}, {"TORQ", -1}, {"MATH1", -2}, {"MATH2", -2}};

// A row's gate is a plain function of the equipment, so the member test is wrapped; CC does the
// same below.
bool Harm(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }
// The pages of a numeric format: VAL4, VAL8 and VAL16 show 9, ALL 9 with the
// harmonics and 5 without.
int PageCount(const CEquipment& eq, int format) { return format == 3 && !Harm(eq) ? 5 : 9; }
bool G6(const CEquipment& eq) { return HasG6(eq); }
bool CC(const CEquipment& eq) { return eq.IsOptionCC(); }

// Turns a need from kModeRows into a test of the connected instrument. ParseMode uses it, so a
// screen whose option is absent is not accepted from a reply.
bool Offered(const CEquipment& eq, Needs needs) {
  switch (needs) {
    case kAny: return true;
    case kHarm: return Harm(eq);
    case kG6: return G6(eq);
    case kCC: return CC(eq);
    case kFL: return HasFL(eq);
  }
  // Reached just by a value outside the enum, which counts as a need not met.
  return false;
}

// Clamped because the result picks a row of kSources: Elements - 1 has to stay within 0 to 3. A
// count of 0 is treated as one element, and a count above 4 as four.
int Elements(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 4); }
// EXT and NONE move with the element count: position 2 is EXT with one element but U2 with two. A
// stored WaveTriggerSource therefore has a meaning only together with the element count it was
// read with.
groups::Tokens Sources(const CEquipment& eq) { return kSources[Elements(eq) - 1]; }
// Both lists have six cells, so a position means the same format with and without the harmonics;
// the missing formats are empty cells rather than a shorter list.
groups::Tokens NumericFormats(const CEquipment& eq) {
  return Harm(eq) ? groups::Tokens(kNumericFormats) : groups::Tokens(kNumericFormatsBasic);
}

// "OFF" exists on a QX8500E or in Advance Mode; elsewhere the third cell is empty.
constexpr Token kTriggerModesOff[] = {{"AUTO", "Auto"}, {"NORM", "Normal"}, {"OFF", "OFF"}};
constexpr Token kTriggerModes[] = {{"AUTO", "Auto"}, {"NORM", "Normal"}, {""}};
// Reading and sending both take their list from here, so they agree on what the instrument offers.
// A stored 2 is OFF where that mode exists; elsewhere it meets the empty cell, and TokenOf refuses
// it.
groups::Tokens TriggerModes(const CEquipment& eq) {
  return eq.GetEquipmentKind() == 15 || eq.IsAdFirmware() ? groups::Tokens(kTriggerModesOff)
                                                        : groups::Tokens(kTriggerModes);
}

// The token of a position; a position without one (beyond the list, or an
// empty cell) is never sent: a ValueError before anything goes out.
QString TokenOf(const char* setName, groups::Tokens tokens, int position, const char* field) {
  // There are two ways to fail: null for a position beyond the list, and an empty text for a cell
  // this instrument does not offer. MathNumericFormat 4 gives SING with the harmonics; without
  // them it throws, naming the field and the 4.
  const char* token = groups::TokenAt(tokens, position);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue(setName, QString::fromLatin1(field), QString::number(position));
  return QString::fromLatin1(token);
}

// NONE, and a context without a codec, give -1 for function, element and order, the same empty
// item the constructor puts in the numeric and trend arrays. Other texts go to the codec with the
// number of the list to decode against.
Item ItemOf(const Ctx& c, const QString& reply, int list) {
  const QString text = reply.trimmed();
  if (text == QLatin1String("NONE") || c.items == nullptr) return Item{-1, -1, -1};
  return c.items->ReplyItem(text, list, false);
}

// The member pointer is a template argument, so each instance is an ordinary function without
// captures that a constant row can hold. The entry counts from 0 and is not checked here: the
// row's index limit has to match N. Rows without an index, such as kFftScope, rely on entry 0.
template <std::size_t N, std::array<int, N> CDisplay::*M>
int& IA(CDisplay& r, int e) {
  return (r.*M)[std::size_t(e)];
}
template <std::size_t N, std::array<double, N> CDisplay::*M>
double& DA(CDisplay& r, int e) {
  return (r.*M)[std::size_t(e)];
}
template <std::array<QString, 2> CDisplay::*M>
QString& SA(CDisplay& r, int e) {
  return (r.*M)[std::size_t(e)];
}
// Parser for rows whose reply is an item text instead of a plain value. The item is assigned once
// ItemOf has returned, so a reply that makes it throw leaves the former item in place.
template <std::size_t N, std::array<Item, N> CDisplay::*M, int List>
int ParseItemAt(const Ctx& c, CDisplay& r, int e, const QString& reply) {
  (r.*M)[std::size_t(e)] = ItemOf(c, reply, List);
  return 0;
}

// ---- Mode, bar, numeric, trend, vector ----------------------------------------

int ParseMode(const Ctx& c, CDisplay& r, int, const QString& reply) {
  // Works on a local mode and writes r.Mode at the very end, after the last check that can throw.
  const QString text = reply.trimmed();
  int mode = -1;
  // A matching token is not enough: the row also has to be offered. BAR from an instrument without
  // the harmonics leaves mode at -1 and goes to the fallback below.
  for (int row = 0; row < CDisplay::kModes && mode < 0; ++row) {
    if (text.compare(QLatin1String(kModeRows[row].token), Qt::CaseInsensitive) == 0 &&
        Offered(c.eq, kModeRows[row].needs))
      mode = row;
  }
  // A screen of no row, or one the instrument's options lack, names none:
  // the query fails and the record keeps its screen.
  if (mode < 0) {
    // A position that comes back from here is still held to the options before it is accepted,
    // since the loop may have turned down that very row.
    mode = groups::UnmatchedPosition(text, CDisplay::kModes);
    if (!Offered(c.eq, kModeRows[mode].needs)) throw groups::ReplyRangeError();
  }
  r.Mode = mode;
  return 0;
}
QString ModeCommand(const Ctx&, CDisplay& r, int) {
  // Mode can come from a settings file, so it is checked before it indexes the table. Mode 4 gives
  // ":DISP:MODE TREN"; -1 ends in a ValueError and no command is built.
  if (r.Mode < 0 || r.Mode >= CDisplay::kModes)
    groups::ThrowValue("SetMode", QStringLiteral("Mode"), QString::number(r.Mode));
  return QStringLiteral(":DISP:MODE ") + QLatin1String(kModeRows[r.Mode].token);
}

// The instrument's bar orders are 0 to 100.
constexpr int kHighestBarOrder = 100;

// One reply carries both orders. The reader answers true or false, which is turned round here to 0
// for read and 1 for not read, as the other parsers return 0 when they are done.
int ParseBarOrder(const Ctx& c, CDisplay& r, int, const QString& reply) {
  return records::display::ReadBarOrders(reply, kHighestBarOrder, &c.eq, r.BarOrder[0], r.BarOrder[1]) ? 0 : 1;
}

// Matched against the list of this instrument, not a fixed one, because the formats depend on the
// harmonics; that is why the row has a parser instead of a choice field.
int ParseNumericFormat(const Ctx& c, CDisplay& r, int, const QString& reply) {
  r.MathNumericFormat = groups::ReplyToken(reply.trimmed(), Filled(NumericFormats(c.eq)));
  return 0;
}
QString NumericFormatCommand(const Ctx& c, CDisplay& r, int) {
  return QStringLiteral(":DISP:NUM:NORM:FORM ") +
         TokenOf("SetNumericFormat", NumericFormats(c.eq), r.MathNumericFormat, "MathNumericFormat");
}
// The order matters: the format is read first, and the page is then asked for the format just
// read. As a side effect MathNumericPage is overwritten with the instrument's page, which Save has
// to allow for.
void NumericFormatBack(const Ctx& c, CDisplay& r, int) {
  r.QueryNumericFormat(c.eq, c.id);
  r.QueryNumericPage(c.eq, c.id, r.MathNumericFormat);
}

int ParseTrendTdiv(const Ctx&, CDisplay& r, int, const QString& reply) {
  return records::display::ReadTrendTdiv(reply, kTrendTdivSeconds, r.TrendTdiv);
}
QString TrendTdivCommand(const Ctx&, CDisplay& r, int) {
  if (r.TrendTdiv < 0 || r.TrendTdiv >= int(std::size(kTrendTdivSeconds)))
    groups::ThrowValue("SetTrendTdiv", QStringLiteral("TrendTdiv"), QString::number(r.TrendTdiv));
  // The command wants hours, minutes and seconds. Position 8 is 1800 seconds: 1800 / 3600 = 0,
  // 1800 % 3600 / 60 = 30 and 1800 % 60 = 0, so "0,30,0" is sent.
  const int s = kTrendTdivSeconds[r.TrendTdiv];
  return groups::FormatCommand(":DISP:TREN:TDIV %d,%d,%d", {s / 3600, s % 3600 / 60, s % 60});
}

// Magnifications are read as reals ("0.500" is 0.5).
const Setting<CDisplay> kVectorUMag{
    .queryName = "QueryVectorMag",
    .query = ":DISP:VECT:UMAG?",
    .fields = {groups::RealField<CDisplay>([](CDisplay& r, int) -> double& { return r.VectorMag[0]; })},
    .gate = Harm};
// Has the same query name as the voltage row, so both report under QueryVectorMag, the method that
// sends the two.
const Setting<CDisplay> kVectorIMag{
    .queryName = "QueryVectorMag",
    .query = ":DISP:VECT:IMAG?",
    .fields = {groups::RealField<CDisplay>([](CDisplay& r, int) -> double& { return r.VectorMag[1]; })},
    .gate = Harm};

// ---- Cycle-by-cycle, FFT, math -------------------------------------------------

const Setting<CDisplay> kCbcCursor{.queryName = "QueryCbcCursor",
                                   .query = ":DISP:CBC:CURS?",
                                   .fields = {groups::IntField<CDisplay>(groups::Member<&CDisplay::CbcCursor>)},
                                   .gate = CC};
const Setting<CDisplay> kCbcPage{.queryName = "QueryCbcPage",
                                 .query = ":DISP:CBC:PAGE?",
                                 .fields = {groups::IntField<CDisplay>(groups::Member<&CDisplay::CbcPage>)},
                                 .gate = CC};
// The %d takes the item number, 1 to 5, and item n lands in Cbc[n - 1]. There is no field list
// because the reply is an item text, which ParseItemAt decodes with the cycle list.
const Setting<CDisplay> kCbcItem{.queryName = "QueryCbcItem",
                                 .query = ":DISP:CBC:ITEM%d?",
                                 .index = {.max = 5},
                                 .gate = CC,
                                 .parse = ParseItemAt<5, &CDisplay::Cbc, kCycleList>};

// The FFT and math rows from here on have a query but no set: these settings are read and kept in
// the settings file, and Save does not send them.
const Setting<CDisplay> kFftLabel{.queryName = "QueryFftLabel",
                                  .query = ":DISP:FFT:FFT%d:LAB?",
                                  .fields = {groups::TextField<CDisplay>(SA<&CDisplay::FftLabel>)},
                                  .index = {.max = 2},
                                  .gate = G6};
const Setting<CDisplay> kFftObject{.queryName = "QueryFftObject",
                                   .query = ":DISP:FFT:FFT%d:OBJ?",
                                   .fields = {groups::ChoiceField<CDisplay>(IA<2, &CDisplay::FftObject>, kFftObjects)},
                                   .index = {.max = 2},
                                   .gate = G6};
const Setting<CDisplay> kFftState{.queryName = "QueryFftState",
                                  .query = ":DISP:FFT:FFT%d:STAT?",
                                  .fields = {groups::IntField<CDisplay>(IA<2, &CDisplay::FftState>)},
                                  .index = {.max = 2},
                                  .gate = G6};
const Setting<CDisplay> kFftFormat{
    .queryName = "QueryFftFormat",
    .query = ":DISP:FFT:FORM?",
    .fields = {groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::FftFormat>, kFftFormats)},
    .gate = G6};
// The reply is a choice between two texts, not a number to store: 200000 is position 0 and 20000
// is position 1.
const Setting<CDisplay> kFftPoint{
    .queryName = "QueryFftPoint",
    .query = ":DISP:FFT:POIN?",
    .fields = {groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::FftPoint>, kFftPoints)},
    .gate = G6};
// One reply holds both values, so the two fields are read as a list. The row has no index, so the
// first accessor is reached with entry 0, and the second names FftScope[1] itself.
const Setting<CDisplay> kFftScope{
    .queryName = "QueryFftScope",
    .query = ":DISP:FFT:SCOP?",
    .fields = {groups::IntField<CDisplay>(IA<2, &CDisplay::FftScope>),
               groups::IntField<CDisplay>([](CDisplay& r, int) -> int& { return r.FftScope[1]; })},
    .form = groups::Form::List,
    .gate = G6};
const Setting<CDisplay> kFftSpectrum{
    .queryName = "QueryFftSpectrum",
    .query = ":DISP:FFT:SPEC?",
    .fields = {groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::FftSpectrum>, kFftSpectra)},
    .gate = G6};
// The command says VSC, while the member and the file key are called FftScale.
const Setting<CDisplay> kFftVscale{
    .queryName = "QueryFftVscale",
    .query = ":DISP:FFT:VSC?",
    .fields = {groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::FftScale>, kFftScales)},
    .gate = G6};
const Setting<CDisplay> kFftWindow{
    .queryName = "QueryFftWindow",
    .query = ":DISP:FFT:WIND?",
    .fields = {groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::FftWindow>, kFftWindows)},
    .gate = G6};

// Not part of QueryMath, whose rows have two entries each against eight here; it has its own
// public query, and Load calls both.
const Setting<CDisplay> kMathConstant{.queryName = "QueryMathConstant",
                                      .query = ":DISP:MATH:CONS%d?",
                                      .fields = {groups::RealField<CDisplay>(DA<8, &CDisplay::MathConstant>)},
                                      .index = {.max = 8},
                                      .gate = G6};
const Setting<CDisplay> kMathExpression{.queryName = "QueryMathExpression",
                                        .query = ":DISP:MATH:MATH%d:EXPR?",
                                        .fields = {groups::TextField<CDisplay>(SA<&CDisplay::MathExpression>)},
                                        .index = {.max = 2},
                                        .gate = G6};
const Setting<CDisplay> kMathLabel{.queryName = "QueryMathLabel",
                                   .query = ":DISP:MATH:MATH%d:LAB?",
                                   .fields = {groups::TextField<CDisplay>(SA<&CDisplay::MathLabel>)},
                                   .index = {.max = 2},
                                   .gate = G6};
const Setting<CDisplay> kMathScaleCenter{.queryName = "QueryMathScaleCenter",
                                         .query = ":DISP:MATH:MATH%d:SCAL:CENT?",
                                         .fields = {groups::RealField<CDisplay>(DA<2, &CDisplay::MathScaleCenter>)},
                                         .index = {.max = 2},
                                         .gate = G6};
const Setting<CDisplay> kMathScaleMode{
    .queryName = "QueryMathScaleMode",
    .query = ":DISP:MATH:MATH%d:SCAL:MODE?",
    .fields = {groups::ChoiceField<CDisplay>(IA<2, &CDisplay::MathScaleMode>, kScaleModes)},
    .index = {.max = 2},
    .gate = G6};
const Setting<CDisplay> kMathScaleSdiv{.queryName = "QueryMathScaleSdiv",
                                       .query = ":DISP:MATH:MATH%d:SCAL:SDIV?",
                                       .fields = {groups::RealField<CDisplay>(DA<2, &CDisplay::MathScaleSdiv>)},
                                       .index = {.max = 2},
                                       .gate = G6};
const Setting<CDisplay> kMathUnit{.queryName = "QueryMathUnit",
                                  .query = ":DISP:MATH:MATH%d:UNIT?",
                                  .fields = {groups::TextField<CDisplay>(SA<&CDisplay::MathScaleUnit>)},
                                  .index = {.max = 2},
                                  .gate = G6};

// ---- Waveform and trigger ------------------------------------------------------

// The sets of the time base and the trigger send nothing, and read nothing
// back, while the FFT band is WIDE.
QString TdivCommand(const Ctx& c, CDisplay& r, int) {
  // Tested before the value is looked at, so a position without a token raises no error while the
  // band is WIDE. The other wave trigger commands below keep the same order.
  if (BandWide(c.eq)) return {};
  return QStringLiteral(":DISP:WAVE:TDIV ") + TokenOf("SetWaveTdiv", kWaveTdivs, r.WaveTdiv, "WaveTdiv");
}
QString LevelCommand(const Ctx& c, CDisplay& r, int) {
  if (BandWide(c.eq)) return {};
  // The same two limits bound the level's field in kTrigger, so a change has to be made in both
  // places.
  groups::CheckReal("SetWaveTriggerLevel", "WaveTriggerLevel", r.WaveTriggerLevel, models::limits::kLevelPercentLow,
                    models::limits::kLevelPercentHigh);
  return groups::FormatCommand(":DISP:WAVE:TRIG:LEV %f", {r.WaveTriggerLevel});
}
int ParseTriggerMode(const Ctx& c, CDisplay& r, int, const QString& reply) {
  r.WaveTriggerMode = groups::ReplyToken(reply.trimmed(), Filled(TriggerModes(c.eq)));
  return 0;
}
QString TriggerModeCommand(const Ctx& c, CDisplay& r, int) {
  if (BandWide(c.eq)) return {};
  return QStringLiteral(":DISP:WAVE:TRIG:MODE ") +
         TokenOf("SetWaveTriggerMode", TriggerModes(c.eq), r.WaveTriggerMode, "WaveTriggerMode");
}
QString SlopeCommand(const Ctx& c, CDisplay& r, int) {
  if (BandWide(c.eq)) return {};
  return QStringLiteral(":DISP:WAVE:TRIG:SLOP ") +
         TokenOf("SetWaveTriggerSlope", kSlopes, r.WaveTriggerSlope, "WaveTriggerSlope");
}
// The position stored for one and the same reply depends on the instrument: EXT is 2 with one
// element and 8 with four.
int ParseSource(const Ctx& c, CDisplay& r, int, const QString& reply) {
  r.WaveTriggerSource = groups::ReplyToken(reply.trimmed(), Filled(Sources(c.eq)));
  return 0;
}
QString SourceCommand(const Ctx& c, CDisplay& r, int) {
  if (BandWide(c.eq)) return {};
  return QStringLiteral(":DISP:WAVE:TRIG:SOUR ") +
         TokenOf("SetTriggerSource", Sources(c.eq), r.WaveTriggerSource, "WaveTriggerSource");
}

// Starts from the rows shared between models and then replaces what differs here. Rows get their
// own parse or command where the valid tokens depend on the options, where the reply is an item,
// or where the text sent is not the stored number. Single operations, Load and Save all work from
// this one table, so a change here affects the three alike.
const models::DisplayPageRows<CDisplay> kPages = [] {
  auto p = models::SharedDisplayPageRows<CDisplay>(16, models::kDisplayQuadFormats, kWaveTdivs, true);
  p.mode.parse = ParseMode;
  p.mode.command = ModeCommand;
  // One command carries both orders, hence two fields on a row without an index. The names
  // BarOrder1 and BarOrder2 are also the keys under which the settings file keeps them.
  p.barOrder.fields = {groups::IntField<CDisplay>(IA<2, &CDisplay::BarOrder>, "BarOrder1"),
                       groups::IntField<CDisplay>([](CDisplay& r, int) -> int& { return r.BarOrder[1]; }, "BarOrder2")};
  // Both orders are checked in one call before sending, against the same upper limit of 100 that
  // ParseBarOrder applies to replies.
  p.barOrder.check = [](const Ctx&, CDisplay& r, int) {
    records::display::CheckBarOrders("SetBarOrder", r.BarOrder[0], r.BarOrder[1], kHighestBarOrder);
  };
  p.barOrder.parse = ParseBarOrder;
  p.barItem.parse = ParseItemAt<3, &CDisplay::MeasBar, kBarList>;
  p.numericFormat.parse = ParseNumericFormat;
  p.numericFormat.command = NumericFormatCommand;
  p.numericFormat.readBack = NumericFormatBack;
  p.numericListItem.parse = ParseItemAt<2, &CDisplay::MathNumericList, kNumericList>;
  p.trendTdiv.parse = ParseTrendTdiv;
  p.trendTdiv.command = TrendTdivCommand;
  p.trendItem.parse = ParseItemAt<16, &CDisplay::Trend, kNumericList>;
  p.waveTdiv.command = TdivCommand;
  p.waveTdiv.sendName = "QueryWaveTdiv";
  return p;
}();
const Setting<CDisplay> kVectorObject = models::SharedVectorObjectRow<CDisplay>(kVectorObjects);
// Mode and source get their own parse because their tokens depend on the equipment, which a fixed
// field list cannot express. Level and slope keep fixed fields for the reply. The four commands
// are replaced so that they can come out empty while the band is WIDE.
const models::WaveTriggerRows<CDisplay> kTrigger = [] {
  auto t = models::SharedWaveTriggerRows<CDisplay>();
  t.level.fields = {
      groups::Limited(groups::RealField<CDisplay>(groups::Member<&CDisplay::WaveTriggerLevel>, "WaveTriggerLevel"),
                      models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh)};
  t.level.command = LevelCommand;
  t.mode.parse = ParseTriggerMode;
  t.mode.command = TriggerModeCommand;
  t.slope.fields = {
      groups::ChoiceField<CDisplay>(groups::Member<&CDisplay::WaveTriggerSlope>, models::kWaveTriggerSlopes)};
  t.slope.command = SlopeCommand;
  t.source.parse = ParseSource;
  t.source.command = SourceCommand;
  return t;
}();

// Voltage then current of each element into the pairs.
void QueryPairs(CEquipment& eq, int id, const char* voltage, const char* current, const char* error,
                std::array<CDisplay::Pair, 4>& pairs) {
  // Both queries of an element share one failure text, for example "QueryWavePosition::Error", so
  // the text does not tell voltage from current.
  const QString failure = QString::fromLatin1(error) + QLatin1String("::Error");
  // Stops at four, the size of the array. Entries beyond the element count are not touched: with
  // two elements U1, I1, U2 and I2 are asked, and pairs[2] and pairs[3] keep what they held.
  for (int e = 1; e <= std::min(eq.GetElementNum(false), 4); ++e) {
    CDisplay::Pair& p = pairs[std::size_t(e - 1)];
    // Stored as soon as it is read: if the current's query then throws, the new voltage stands
    // beside the old current.
    p[0] = groups::ReplyFinite(groups::Ask(eq, id, groups::FormatCommand(voltage, {e}), failure));
    p[1] = groups::ReplyFinite(groups::Ask(eq, id, groups::FormatCommand(current, {e}), failure));
  }
}

// ---- Settings file -----------------------------------------------------------------

template <class IO, std::size_t N>
void ItemKeys(IO& io, const char* prefix, std::array<Item, N>& items, int def) {
  // Three keys make up an item: prefix "Trend" and place 3 give TrendFunction3, TrendElement3 and
  // TrendOrder3. The default def is chosen by the caller, -1 where an empty item is meant and 0
  // for the bar and cycle-by-cycle items.
  const QString f = QString::fromLatin1(prefix);
  for (std::size_t k = 0; k < N; ++k) {
    const int n = static_cast<int>(k);
    io.Int(inifields::Key(f + QLatin1String("Function") + QString::number(n)), items[k].function, def);
    io.Int(inifields::Key(f + QLatin1String("Element") + QString::number(n)), items[k].element, def);
    io.Int(inifields::Key(f + QLatin1String("Order") + QString::number(n)), items[k].order, def);
  }
}
template <class IO, std::size_t N>
void IntKeys(IO& io, const char* key, std::array<int, N>& values) {
  for (std::size_t k = 0; k < N; ++k) io.Int({key, static_cast<int>(k) + 1}, values[k], 0);
}
template <class IO, std::size_t N>
void RealKeys(IO& io, const char* key, std::array<double, N>& values) {
  for (std::size_t k = 0; k < N; ++k) io.Real({key, static_cast<int>(k) + 1}, values[k], "0.0", "%f");
}
template <class IO>
void TextKeys(IO& io, const char* key, std::array<QString, 2>& values) {
  for (std::size_t k = 0; k < 2; ++k) io.Text({key, static_cast<int>(k) + 1}, values[k], QString());
}
template <class IO, std::size_t N>
void PairKeys(IO& io, const char* first, const char* second, std::array<CDisplay::Pair, N>& pairs) {
  // The 0 or 1 at the end of the names is the place within the pair, and the number added after it
  // counts the pairs from 1. TrendScaleValue[2][1] is therefore stored under "TrendScaleValue13".
  for (std::size_t k = 0; k < N; ++k) {
    io.Real({first, static_cast<int>(k) + 1}, pairs[k][0], "0.0", "%f");
    io.Real({second, static_cast<int>(k) + 1}, pairs[k][1], "0.0", "%f");
  }
}

// The section's keys in their order: item triples count from 0 (and
// VectorMag), every other indexed key from 1.
template <class IO>
void DisplayIniFields(IO& io, CDisplay& r) {
  // The same list runs with a FieldWriter and with a FieldReader, so writing and reading cannot
  // differ in keys or defaults. The key texts are the file format: some, such as "WaveSValue" and
  // "WaveMapMode", differ from the member names, and renaming a member must not change them.
  io.Int("Mode", r.Mode, 0);
  io.Int("BarFormat", r.BarFormat, 0);
  IntKeys(io, "BarOrder", r.BarOrder);
  ItemKeys(io, "MeasBar", r.MeasBar, 0);
  io.Int("CbcCursor", r.CbcCursor, 0);
  io.Int("CbcPage", r.CbcPage, 1);
  ItemKeys(io, "Cbc", r.Cbc, 0);
  TextKeys(io, "FftLabel", r.FftLabel);
  IntKeys(io, "FftObject", r.FftObject);
  IntKeys(io, "FftState", r.FftState);
  io.Int("FftFormat", r.FftFormat, 0);
  io.Int("FftPoint", r.FftPoint, 0);
  IntKeys(io, "FftScope", r.FftScope);
  io.Int("FftSpectrum", r.FftSpectrum, 0);
  io.Int("FftScale", r.FftScale, 0);
  io.Int("FftWindow", r.FftWindow, 0);
  RealKeys(io, "MathConstant", r.MathConstant);
  TextKeys(io, "MathExpression", r.MathExpression);
  TextKeys(io, "MathLabel", r.MathLabel);
  RealKeys(io, "MathScaleCenter", r.MathScaleCenter);
  IntKeys(io, "MathScaleMode", r.MathScaleMode);
  RealKeys(io, "MathScaleSdiv", r.MathScaleSdiv);
  TextKeys(io, "MathScaleUnit", r.MathScaleUnit);
  io.Int("MathNumericFormat", r.MathNumericFormat, 0);
  ItemKeys(io, "MathNumeric", r.MathNumeric, -1);
  io.Int("MathNumericPage", r.MathNumericPage, 0);
  ItemKeys(io, "MathNumericList", r.MathNumericList, -1);
  io.Int("TrendFormat", r.TrendFormat, 0);
  groups::MarkedInts(io, {"TrendTdiv"}, std::span<int>(&r.TrendTdiv, 1), r.TrendTdivMark);  // unread: left out
  ItemKeys(io, "Trend", r.Trend, -1);
  IntKeys(io, "TrendScaleMode", r.TrendScaleMode);
  PairKeys(io, "TrendScaleValue0", "TrendScaleValue1", r.TrendScaleValue);
  IntKeys(io, "TrendTrace", r.TrendTrace);
  io.Int("VectorFormat", r.VectorFormat, 0);
  io.Int("VectorNumeric", r.VectorNumeric, 0);
  io.Int("VectorObject", r.VectorObject, 0);
  // Has its own loop because RealKeys counts from 1: the voltage is kept as VectorMag0 and the
  // current as VectorMag1.
  for (int k = 0; k < 2; ++k) io.Real({"VectorMag", k}, r.VectorMag[std::size_t(k)], "0.0", "%f");
  io.Int("WaveFormat", r.WaveFormat, 0);
  io.Int("WaveGraticule", r.WaveGraticule, 0);
  io.Int("WaveLabel", r.WaveTraceLabel, 0);
  io.Int("WaveInterpolate", r.WaveInterpolate, 0);
  io.Int("WaveSValue", r.WaveScaleValue, 0);
  io.Int("WaveMapMode", r.WaveMappingMode, 0);
  IntKeys(io, "WaveMapItem", r.WaveMapItem);
  PairKeys(io, "WavePosition0", "WavePosition1", r.WavePosition);
  io.Int("WaveTdiv", r.WaveTdiv, 0);
  // The spelling of this key is part of the file format. With another spelling, files already
  // written would be read as if the level were absent.
  io.Real("WaveTriggerLavel", r.WaveTriggerLevel, "0.0", "%f");
  io.Int("WaveTriggerMode", r.WaveTriggerMode, 0);
  io.Int("WaveTriggerSlope", r.WaveTriggerSlope, 0);
  io.Int("WaveTriggerSource", r.WaveTriggerSource, 0);
  IntKeys(io, "WaveItem", r.WaveItem);
  PairKeys(io, "WaveVZoom0", "WaveVZoom1", r.WaveVZoom);
}

}  // namespace

// The start values match the defaults in DisplayIniFields, so a fresh record and one read from an
// empty section hold the same items: function 0 for the bar and cycle-by-cycle items, and no item
// for the others.
CDisplay::CDisplay() {
  MeasBar.fill(Item{0, 0, 0});
  Cbc.fill(Item{0, 0, 0});
  MathNumeric.fill(Item{-1, -1, -1});
  MathNumericList.fill(Item{-1, -1, -1});
  Trend.fill(Item{-1, -1, -1});
}

// The view kinds in the table start at 1, so 0 tells the caller that the mode is outside the
// table.
int CDisplay::FirstView(int mode) { return mode >= 0 && mode < kModes ? kModeRows[mode].first : 0; }

// Converts the token itself, so there is no second table of times: row 3 is "5.0E-03" and gives
// 0.005. A row without a token gives 0.0, which a caller has to expect before dividing by the
// result.
double CDisplay::WaveTdivSeconds(int row) {
  const char* token = groups::TokenAt(kWaveTdivs, row);
  return token != nullptr ? QString::fromLatin1(token).toDouble() : 0.0;
}

// ---- Single operations ------------------------------------------------------------

#define PE_DISPLAY_QUERY(Name, Row) \
  int CDisplay::Name(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, Row); }
// Leaves out the class name that Save passes along for its warnings about skipped values.
#define PE_DISPLAY_SET(Name, Row) \
  int CDisplay::Name(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, Row); }
// item counts from 1, and 0 asks for all entries of the row, as Load does.
#define PE_DISPLAY_ITEMS(Name, Row) \
  int CDisplay::Name(CEquipment& eq, int id, int item) { return groups::Query(Ctx(eq, id), *this, Row, item); }

// Methods that amount to one row are generated here. Those that join several rows, depend on a
// format or handle the element count are written out below.
PE_DISPLAY_QUERY(QueryMode, kPages.mode)
PE_DISPLAY_SET(SetMode, kPages.mode)
PE_DISPLAY_QUERY(QueryBarFormat, kPages.barFormat)
PE_DISPLAY_QUERY(QueryBarOrder, kPages.barOrder)
PE_DISPLAY_ITEMS(QueryBarItem, kPages.barItem)
PE_DISPLAY_QUERY(QueryNumericFormat, kPages.numericFormat)
PE_DISPLAY_QUERY(QueryTrendFormat, kPages.trendFormat)
PE_DISPLAY_QUERY(QueryTrendTdiv, kPages.trendTdiv)
PE_DISPLAY_ITEMS(QueryTrendItem, kPages.trendItem)
PE_DISPLAY_ITEMS(QueryTrendScaleMode, kPages.trendScaleMode)
PE_DISPLAY_ITEMS(QueryTrendScaleValue, kPages.trendScaleValue)
PE_DISPLAY_ITEMS(QueryTrendTrace, kPages.trendTrace)
PE_DISPLAY_QUERY(QueryVectorNumeric, kPages.vectorNumeric)
PE_DISPLAY_SET(SetVectorNumeric, kPages.vectorNumeric)
PE_DISPLAY_QUERY(QueryVectorObject, kVectorObject)
PE_DISPLAY_QUERY(QueryCbcCursor, kCbcCursor)
PE_DISPLAY_QUERY(QueryCbcPage, kCbcPage)
PE_DISPLAY_ITEMS(QueryCbcItem, kCbcItem)
PE_DISPLAY_ITEMS(QueryMathConstant, kMathConstant)
PE_DISPLAY_QUERY(QueryWaveFormat, kPages.waveFormat)
PE_DISPLAY_QUERY(QueryWaveGraticule, kPages.waveGraticule)
PE_DISPLAY_SET(SetWaveGraticule, kPages.waveGraticule)
PE_DISPLAY_QUERY(QueryWaveInterpolate, kPages.waveInterpolate)
PE_DISPLAY_SET(SetWaveInterpolate, kPages.waveInterpolate)
PE_DISPLAY_QUERY(QueryWaveMappingMode, kPages.waveMappingMode)
PE_DISPLAY_QUERY(QueryWaveScaleValue, kPages.waveScaleValue)
PE_DISPLAY_SET(SetWaveScaleValue, kPages.waveScaleValue)
PE_DISPLAY_QUERY(QueryWaveTdiv, kPages.waveTdiv)
PE_DISPLAY_SET(SetWaveTdiv, kPages.waveTdiv)
PE_DISPLAY_QUERY(QueryWaveTraceLabel, kPages.waveTraceLabel)
PE_DISPLAY_SET(SetWaveTraceLabel, kPages.waveTraceLabel)
PE_DISPLAY_QUERY(QueryWaveTriggerLevel, kTrigger.level)
PE_DISPLAY_SET(SetWaveTriggerLevel, kTrigger.level)
PE_DISPLAY_QUERY(QueryWaveTriggerMode, kTrigger.mode)
PE_DISPLAY_SET(SetWaveTriggerMode, kTrigger.mode)
PE_DISPLAY_QUERY(QueryWaveTriggerSlope, kTrigger.slope)
PE_DISPLAY_SET(SetWaveTriggerSlope, kTrigger.slope)
PE_DISPLAY_QUERY(QueryTriggerSource, kTrigger.source)
PE_DISPLAY_SET(SetTriggerSource, kTrigger.source)

#undef PE_DISPLAY_QUERY
#undef PE_DISPLAY_SET
#undef PE_DISPLAY_ITEMS

int CDisplay::ResetFlicker(CEquipment& eq, int id) {
  // Asks for the state first and sends the reset only when it is not RES, so measuring that is
  // already reset gets no further command. The query and the reset have separate failure texts, so
  // a log shows which of the two went wrong.
  if (groups::Ask(eq, id, QStringLiteral(":FLICK:STAT?"), QStringLiteral("ResetFlicker(Query)::Error")) !=
      QLatin1String("RES"))
    groups::Send(eq, id, QStringLiteral(":FLICK:RES"), QStringLiteral("ResetFlicker(Set)::Error"));
  return 0;
}

int CDisplay::ResetCycleByCycle(CEquipment& eq, int id) {
  // The same query before the reset as in ResetFlicker, with the cycle-by-cycle commands.
  if (groups::Ask(eq, id, QStringLiteral(":CBC:STAT?"), QStringLiteral("ResetCycleByCycle(Query)::Error")) !=
      QLatin1String("RES"))
    groups::Send(eq, id, QStringLiteral(":CBC:RES"), QStringLiteral("ResetCycleByCycle(Set)::Error"));
  return 0;
}

// Item 0 reads the whole format, and 1 to kNumericItems a single item: format 1 with item 0 asks
// for items 1 to 72. The formats share the one MathNumeric array, so reading the 36 items of VAL4
// leaves the entries from 36 upwards as they were.
int CDisplay::QueryNumericItem(CEquipment& eq, int id, int format, int item) {
  int count = item;
  // Reading the whole format needs an item count, which exists for formats 0 to 2 alone. A single
  // item needs no count, so there the format is checked just by TokenOf below.
  if (item == 0) {
    if (format < 0 || format > 2) groups::Throw("QueryNumericItem", "::Parameter Error");
    count = kFormatItems[format];
  } else if (item < 0 || item > kNumericItems) {
    groups::Throw("QueryNumericItem", "::Parameter Error");
  }
  // Resolved ahead of the loop, so a format this instrument does not offer throws before the first
  // query goes out.
  const QString token = TokenOf("QueryNumericItem", NumericFormats(eq), format, "MathNumericFormat");
  const Ctx c(eq, id);
  // For a single item start and end are the same number, so the loop runs once.
  for (int n = item == 0 ? 1 : item; n <= count; ++n) {
    const QString error = QStringLiteral("QueryNumericItem::Error");
    const QString reply = groups::Ask(eq, id, groups::FormatCommand(":DISP:NUM:NORM:%s:ITEM%d?", {token, n}), error);
    MathNumeric[std::size_t(n - 1)] = groups::ParseReply(error, [&] { return ItemOf(c, reply, kNumericList); });
  }
  return 0;
}

// The format is a parameter and need not be the current one. There is a single MathNumericPage, so
// after the call it holds the page of the format that was asked about.
int CDisplay::QueryNumericPage(CEquipment& eq, int id, int format) {
  if (format < 0 || format > 3) return 0;  // SING and DUAL have no pages
  // Taken straight from the full list: positions 0 to 3 have the same tokens in the basic list, so
  // the harmonics do not matter here.
  const QString token = QString::fromLatin1(kNumericFormats[format].token);
  const QString error = QStringLiteral("QueryNumericPage::Error");
  const QString reply = groups::Ask(eq, id, groups::FormatCommand(":DISP:NUM:NORM:%s:PAGE?", {token}), error);
  // A reply that is no page of the format fails the query; the page stays.
  MathNumericPage = groups::ParseReply(error, [&] { return groups::ReplyIntIn(reply, 1, PageCount(eq, format)); });
  return 0;
}

// Does nothing for SING and DUAL. For ALL without the harmonics the range is 1 to 5, so a stored
// page 7 is refused before anything is sent. The closing query replaces MathNumericPage with the
// page the instrument reports.
int CDisplay::SetNumericPage(CEquipment& eq, int id, int format) {
  if (format < 0 || format > 3) return 0;
  const QString token = QString::fromLatin1(kNumericFormats[format].token);
  // Pages count from 1: a 0 (a cut file's default) has no place.
  groups::CheckInt("SetNumericPage", "MathNumericPage", MathNumericPage, 1, PageCount(eq, format));
  groups::Send(eq, id, groups::FormatCommand(":DISP:NUM:NORM:%s:PAGE %d", {token, MathNumericPage}),
               QStringLiteral("SetNumericPage::Error"));
  return QueryNumericPage(eq, id, format);
}

int CDisplay::QueryNumericListItem(CEquipment& eq, int id, int item) {
  // Comes before the range check, so without the harmonics even an item out of range returns 0
  // quietly.
  if (!Harm(eq)) return 0;
  // The list's limit reports the numeric item query's text.
  if (item < 0 || item > 2) groups::Throw("QueryNumericItem", "::Parameter Error");
  return groups::Query(Ctx(eq, id), *this, kPages.numericListItem, item);
}

// The two magnifications have separate commands: voltage goes to VectorMag[0] first, then current
// to VectorMag[1].
int CDisplay::QueryVectorMag(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  groups::Query(c, *this, kVectorUMag);
  return groups::Query(c, *this, kVectorIMag);
}

// The final 0 asks for both entries of the indexed rows and is passed to the rows without an index
// as well. Each row carries the G6 gate, so the option is not tested here.
int CDisplay::QueryFft(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  for (const Setting<CDisplay>* s : {&kFftLabel, &kFftObject, &kFftState, &kFftFormat, &kFftPoint, &kFftScope,
                                     &kFftSpectrum, &kFftVscale, &kFftWindow})
    groups::Query(c, *this, *s, 0);
  return 0;
}

int CDisplay::QueryMath(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  for (const Setting<CDisplay>* s :
       {&kMathExpression, &kMathLabel, &kMathScaleCenter, &kMathScaleMode, &kMathScaleSdiv, &kMathUnit})
    groups::Query(c, *this, *s, 0);
  return 0;
}

int CDisplay::QueryWaveMapping(CEquipment& eq, int id) {
  const int elements = eq.GetElementNum(false);
  for (int k = 0; k < kWaveTraces; ++k) {
    const Trace& t = kTraces[k];
    // A positive need is the smallest element count, -1 asks for the motor option, and what
    // remains is G6. With two elements and neither option, U1, I1, U2 and I2 are queried and the
    // other traces are marked absent.
    const bool exists = t.needs > 0 ? t.needs <= elements : t.needs == -1 ? eq.IsMotorEnable() : G6(eq);
    if (!exists) {
      // Overwrites whatever the record held, so a mapping from another instrument or a settings
      // file does not survive for a trace this one lacks.
      WaveMapItem[std::size_t(k)] = -1;
      continue;
    }
    const QString error = QStringLiteral("QueryWaveMapping::Error");
    const QString reply = groups::Ask(eq, id, groups::FormatCommand(":DISP:WAVE:MAPP:%s?", {t.token}), error);
    WaveMapItem[std::size_t(k)] = groups::ParseReply(error, [&] { return groups::ReplyNumber(reply); });
  }
  return 0;
}

int CDisplay::QueryWavePosition(CEquipment& eq, int id) {
  QueryPairs(eq, id, ":DISP:WAVE:POS:U%d?", ":DISP:WAVE:POS:I%d?", "QueryWavePosition", WavePosition);
  return 0;
}

int CDisplay::QueryWaveVzoom(CEquipment& eq, int id) {
  QueryPairs(eq, id, ":DISP:WAVE:VZ:U%d?", ":DISP:WAVE:VZ:I%d?", "QueryWaveVzoom", WaveVZoom);
  return 0;
}

// ---- Load and Save ---------------------------------------------------------------

int CDisplay::Load(CEquipment& eq, int id) {
  // A query that throws leaves this block at once: the settings read before it keep their new
  // values, and those after it keep their old ones. The numeric format has to be read before the
  // items and the page, which are asked for that format.
  return groups::Guard(CDisplay::kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    QueryMode(eq, id);
    QueryBarFormat(eq, id);
    QueryBarOrder(eq, id);
    QueryBarItem(eq, id, 0);
    QueryCbcCursor(eq, id);
    QueryCbcPage(eq, id);
    QueryCbcItem(eq, id, 0);
    QueryFft(eq, id);
    QueryMathConstant(eq, id, 0);
    QueryMath(eq, id);
    QueryNumericFormat(eq, id);
    // Limited to the formats with a known item count, because QueryNumericItem throws for any
    // other format when asked for item 0, and that would end the load here.
    if (MathNumericFormat >= 0 && MathNumericFormat <= 2) QueryNumericItem(eq, id, MathNumericFormat, 0);
    QueryNumericPage(eq, id, MathNumericFormat);
    QueryNumericListItem(eq, id, 0);
    QueryTrendFormat(eq, id);
    QueryTrendTdiv(eq, id);
    // Goes item by item through the four trend settings, instead of reading one setting for all
    // items before the next.
    for (int n = 1; n <= kTrendItems; ++n) {
      for (const Setting<CDisplay>* s :
           {&kPages.trendItem, &kPages.trendScaleMode, &kPages.trendScaleValue, &kPages.trendTrace})
        groups::Query(c, *this, *s, n);
    }
    QueryVectorNumeric(eq, id);
    QueryVectorObject(eq, id);
    QueryVectorMag(eq, id);
    QueryWaveFormat(eq, id);
    QueryWaveGraticule(eq, id);
    QueryWaveInterpolate(eq, id);
    QueryWaveMappingMode(eq, id);
    QueryWaveMapping(eq, id);
    QueryWavePosition(eq, id);
    QueryWaveScaleValue(eq, id);
    QueryWaveTdiv(eq, id);
    QueryWaveTraceLabel(eq, id);
    QueryWaveTriggerLevel(eq, id);
    QueryWaveTriggerMode(eq, id);
    QueryWaveTriggerSlope(eq, id);
    QueryTriggerSource(eq, id);
    QueryWaveVzoom(eq, id);
  });
}

// Two filters work together: part picks the blocks to run, and mask picks the steps within them. A
// block that runs with none of its bits set in the mask sends nothing.
int CDisplay::Save(CEquipment& eq, int id, int part, int mask) {
  return groups::Guard(CDisplay::kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    const auto bits = static_cast<unsigned>(mask);
    const auto runs = [part](Part block) { return part == kAllParts || part == block; };
    // A value with no place in the instrument's lists (from a settings file
    // or another instrument) is skipped with a warning and read back.
    const auto step = [&](unsigned select, const Setting<CDisplay>& s) {
      // One shared bit is enough: a mask of 0x8 passes a step that selects 0x4 | 0x8, but not one
      // that selects 0x2.
      if ((bits & select) != 0) groups::Set(c, *this, s, 0, CDisplay::kClassName);
    };
    if (runs(kModePart)) step(0x4 | 0x8, kPages.mode);
    // The format and the orders have different bits: a mask of 0x2 sends the bar format alone, and
    // 0x4 or 0x8 the orders alone.
    if (runs(kBarPart)) {
      step(0x2, kPages.barFormat);
      step(0x4 | 0x8, kPages.barOrder);
    }
    if (runs(kNumericPart)) {
      const int page = MathNumericPage;  // the format's read-back moves it
      step(0x2, kPages.numericFormat);
      if ((bits & 0x4) != 0) {
        // Needed because the format step reads the page back through NumericFormatBack. If the
        // record says page 3 and the instrument shows page 1, MathNumericPage is 1 by now, and
        // this line restores the 3 before it is sent. When just the numeric part is saved, the
        // page read back stays.
        if (part == kAllParts) MathNumericPage = page;
        // Follows the format step because the page command carries the token of the format, which
        // may have changed in the read-back.
        SetNumericPage(eq, id, MathNumericFormat);
      }
    }
    // Hands the whole mask on with a list of rows, so the choice by bits is made in SaveMasked and
    // not here as in step.
    const auto steps = [&](const auto& list) {
      groups::SaveMasked<CDisplay>(c, *this, list, 0, bits, CDisplay::kClassName);
    };
    if (runs(kTrendPart)) steps(models::TrendPageSaveSteps(kPages));
    if (runs(kVectorPart)) step(0x4, kPages.vectorNumeric);
    // The page rows go out before the trigger rows, as in the measuring block below. With
    // kAllParts both blocks run, this one first.
    if (runs(kWavePart)) {
      steps(models::WavePageSaveSteps(kPages));
      steps(models::WavePageTriggerSaveSteps(kTrigger));
    }
    if (runs(kWaveMeasurePart)) {
      steps(models::WaveMeasurePageSaveSteps(kPages));
      steps(models::WaveMeasureTriggerSaveSteps(kTrigger));
    }
  });
}

// Writes the record as it stands and does not ask the instrument, so Load has to come first if the
// file is to show the current settings.
void CDisplay::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CDisplay", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { DisplayIniFields(io, *this); });
}

// Fills the record from the file and sends nothing; the values reach the instrument with a later
// Save, which is where they are checked against its lists.
void CDisplay::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  // Texts are cut to 259 characters, as the file's text buffer holds.
  groups::FromFile(
      "CDisplay", true, "", file, section, [this](inifields::FieldReader& io) { DisplayIniFields(io, *this); },
      inifields::TextSizes{260, 200});
}

}  // namespace qx8500
