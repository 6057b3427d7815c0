/*
 * Turns the QX110 setting groups into instrument commands and the instrument's replies back into
 * record fields. A group's Load sends queries and maps each answer to a number, while its Set
 * methods check a field and map it back to a token before sending. Both directions use the same
 * token lists and function tables, so the order of the entries fixes what a stored number means.
 * Elements and orders count from 0 in the records and from 1 in the commands. Display positions
 * depend on the harmonic mode and range rows on the crest factor, so these two have to be settled
 * before the values that rest on them.
 */
#include "models/qx410/Qx110Groups.h"

#include <QStringList>

#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/ItemCodec.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/GroupFrame.h"

namespace qx110 {

namespace {

// The last column is a bit mask of the places where a function may be chosen. Records store a
// position counted among the rows that share one bit, not the row number, so inserting a row or
// changing a mask shifts the meaning of stored positions.
constexpr FunctionRow kNormal[] = {
    {"V", "V", "V", 0x37},       {"A", "A", "A", 0x37},      {"W", "W", "W", 0x37},      {"VA", "VA", "VA", 0x31},
    {"var", "VAR", "var", 0x31}, {"PF", "PF", "", 0x32},     {"deg", "DEGR", "", 0x32},  {"VHz", "VHZ", "Hz", 0x34},
    {"AHz", "AHZ", "Hz", 0x34},  {"Wh", "WH", "Wh", 0x34},   {"Wh+", "WHP", "Wh", 0x34}, {"WH-", "WHM", "Wh", 0x34},
    {"Ah", "AH", "Ah", 0x34},    {"Ah+", "AHP", "Ah", 0x34}, {"Ah-", "AHM", "Ah", 0x34}, {"Vpk", "VPK", "V", 0x34},
    {"Apk", "APK", "A", 0x34},   {"TIME", "TIME", "", 0x21}, {"MATH", "MATH", "", 0x34},
};
// This table is addressed in two ways: the display counts positions among the rows of one mask
// bit, while the PLL source in CHarmonics is the plain row number. Moving a row therefore changes
// both, but changing a mask affects only the display.
constexpr FunctionRow kHarmonic[] = {
    {"V", "V", "V", 0x27},         {"A", "A", "A", 0x27},         {"W", "W", "W", 0x27},
    {"PF", "PF", "", 0x22},        {"VHz", "VHZ", "Hz", 0x24},    {"AHz", "AHZ", "Hz", 0x24},
    {"VTHD", "VTHD", "%", 0x22},   {"ATHD", "ATHD", "%", 0x22},   {"VCON", "VCON", "%", 0x22},
    {"ACON", "ACON", "%", 0x22},   {"WCON", "WCON", "%", 0x22},   {"Vdeg", "VDEG", "", 0x22},
    {"Adeg", "ADEG", "", 0x22},    {"Order", "ORD", "", 0x01},
};

// A number of a reply that counts from 1 (an element, an order) as the
// field's index from 0. A number outside 0 to `highest` fails the query
// with its error text: no index is worked out from it.
int IndexOf(const QString& reply, int highest, const QString& error) {
  // A reply of "3" gives 2 and "1" gives 0. A "0" lies inside the accepted range and gives -1,
  // which the setters' range checks refuse to send back.
  return groups::ParseReply(error, [&] { return groups::ReplyIntIn(reply, 0, highest); }) - 1;
}

// The position of a reply's token (spelled as the instrument spells it); a
// reply that names no entry fails the query (groups::ReplyRangeError).
template <std::size_t N>
int Position(const std::array<const char*, N>& list, const QString& reply) {
  // The tokens are copied in list order, so the index found is an index into the list itself.
  // Token uses the same lists the other way round, which is what lets a loaded value be sent back
  // unchanged.
  std::array<groups::Token, N> tokens{};
  for (std::size_t k = 0; k < N; ++k) tokens[k].token = list[k];
  return groups::ReplyExactToken(reply, tokens);
}

// The token of a stored position; a position beyond the list sends nothing.
template <std::size_t N>
QString Token(const std::array<const char*, N>& list, int row, const char* operation, const char* key) {
  // The negative test has to come first, because a negative number cast to size_t becomes a huge
  // one. Callers build this text as an argument of Send, so a bad position throws before anything
  // reaches the instrument.
  if (row < 0 || static_cast<std::size_t>(row) >= N)
    qx410::ThrowIndex(QLatin1String(operation), key, QString::number(row));
  return QLatin1String(list[static_cast<std::size_t>(row)]);
}

QString OnOff(int value, const char* operation, const char* key) {
  // Only 0 and 1 name a state. A field holding -1 or 2 throws here rather than counting as on, as
  // it would in a plain truth test.
  if (value != 0 && value != 1) qx410::ThrowIndex(QLatin1String(operation), key, QString::number(value));
  return QLatin1String(qx410::OnOff(value));
}

// The reply is trimmed because tokens are compared exactly: a line end or blank left on the text
// would make every list lookup fail.
QString Ask(CEquipment& eq, int id, const QString& command) { return qx410::Ask(eq, id, command).trimmed(); }

void Send(CEquipment& eq, int id, const char* command, const QString& argument) {
  qx410::Send(eq, id, QStringLiteral("%1 %2").arg(QLatin1String(command), argument));
}

// "h,m,s" into three fields; a reply that is no such time fails the query
// and the fields keep their values.
void Triple(const QString& reply, int& a, int& b, int& c) {
  const std::array<int, 3> time = groups::ReplyTime(reply);
  a = time[0], b = time[1], c = time[2];
}

// A switch the instrument answers: "ON", "OFF", 1 or 0; any other reply
// names no state and fails the query (the record keeps its state).
int AskSwitch(CEquipment& eq, int id, const QString& query) { return groups::ReplySwitch(Ask(eq, id, query)); }

// These are the bits that mark a range table row as belonging to a crest factor: 2 for crest
// factor 6, and 1 for any other value, 3 included.
int CrestBit(int crestFactor) { return crestFactor == 6 ? 2 : 1; }
// The bits of the external current input in the range table. An option other than 1 or 2 gives 0,
// which matches no row, so an external range cannot be found without the option.
int SensorBit(int optionEX) { return optionEX == 1 ? 0x10 : optionEX == 2 ? 0x20 : 0; }

}  // namespace

// In this and the following lists the position of an entry is the number kept in the record, so
// entries may be appended but not reordered. Spelling matters too, since the same text is compared
// with replies and sent in commands.
const std::array<const char*, 3> kModes = {"RMS", "VME", "DC"};
const std::array<const char*, 5> kWirings = {"P1W2", "P1W3", "P3W3", "P3W4", "V3A3"};
const std::array<const char*, 6> kRates = {"0.10E+00", "0.25E+00", "0.50E+00", "1.00E+00", "2.00E+00", "5.00E+00"};
const std::array<const char*, 3> kSyncs = {"VOLT", "CURR", "OFF"};
const std::array<const char*, 6> kArithmetic = {"ADD", "SUB", "MUL", "DIV", "DIVA", "DIVB"};
// Function and element form one entry here, comma included, because the instrument answers and
// takes the pair as one argument. "W,SIGM" is thus simply position 3.
const std::array<const char*, 4> kAverageOf = {"W,1", "W,2", "W,3", "W,SIGM"};
const std::array<const char*, 6> kCrestFactorOf = {"V,1", "A,1", "V,2", "A,2", "V,3", "A,3"};
const std::array<const char*, 4> kMathTypes = {"EFF", "CFAC", "ARIT", "AVER"};
const std::array<const char*, 2> kAverageTypes = {"LIN", "EXP"};
const std::array<const char*, 4> kAverageCounts = {"8", "16", "32", "64"};
// The position is also the second index of CScaling::Values. Column 3 of that array, the sensor
// ratio, has no entry here because it uses a command of its own.
const std::array<const char*, 3> kScalingKinds = {"PT", "CT", "SFAC"};
const std::array<const char*, 3> kDisplayModes = {"VAL", "RANG", "ESC"};
const std::array<const char*, 2> kResolutions = {"HIGH", "LOW"};
const std::array<const char*, 2> kThdFormulas = {"IEC", "CSA"};

std::span<const FunctionRow> NormalFunctionTable() { return kNormal; }
std::span<const FunctionRow> HarmonicFunctionTable() { return kHarmonic; }

// Counts only rows that carry the bit. For bit 0x02 in the normal table V, A and W are positions 0
// to 2, VA and var are passed over, and "PF" gives 3 although it is row 5. A token that exists
// only in rows without the bit fails like an unknown one, with the caller's error text.
int FunctionPosition(std::span<const FunctionRow> table, int bit, const QString& token, const QString& failure) {
  int position = 0;
  for (const FunctionRow& row : table) {
    if (!(row.mask & bit)) continue;
    if (token == QLatin1String(row.token)) return position;
    ++position;
  }
  throw CQxException(failure);
}

const FunctionRow* FunctionAt(std::span<const FunctionRow> table, int bit, int position) {
  if (position < 0) return nullptr;
  // The inverse of FunctionPosition. The position is counted down only when the mask test has
  // passed, so rows without the bit use up no count: position 3 for bit 0x02 reaches 0 at PF. The
  // decrement must stay behind that test.
  for (const FunctionRow& row : table)
    if ((row.mask & bit) && position-- == 0) return &row;
  // The position lies beyond the rows with this bit. Callers have to test for null before they
  // read the token.
  return nullptr;
}

// ---- Setup ------------------------------------------------------------------------------

int CSetup::Load(CEquipment& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    // Each field is assigned only after its reply has been recognised. When one query fails, the
    // fields above it already hold new values while it and those below keep the old ones.
    Mode = Position(kModes, Ask(eq, id, QStringLiteral(":CONF:MODE?")));
    Wiring = Position(kWirings, Ask(eq, id, QStringLiteral(":CONF:WIR?")));
    RateRow = Position(kRates, Ask(eq, id, QStringLiteral(":SAMP:RATE?")));
    SyncSource = Position(kSyncs, Ask(eq, id, QStringLiteral(":CONF:SYNC?")));
    Arithmetic = Position(kArithmetic, Ask(eq, id, QStringLiteral(":MATH:ARIT?")));
    AverageOf = Position(kAverageOf, Ask(eq, id, QStringLiteral(":MATH:AVER?")));
    CrestFactorOf = Position(kCrestFactorOf, Ask(eq, id, QStringLiteral(":MATH:CFAC?")));
    MathType = Position(kMathTypes, Ask(eq, id, QStringLiteral(":MATH:TYPE?")));
    MaxHold = AskSwitch(eq, id, QStringLiteral(":CONF:MHOL:STAT?"));
  });
}

void CSetup::SetMode(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:MODE", Token(kModes, Mode, "SetSetup", "MeasureMode"));
}
void CSetup::SetWiring(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:WIR", Token(kWirings, Wiring, "SetSetup", "Wiring"));
}
// The rate is set with the token the instrument answers for it, followed by
// the unit: ":SAMP:RATE 0.10E+00S".
void CSetup::SetRate(CEquipment& eq, int id) {
  Send(eq, id, ":SAMP:RATE", Token(kRates, RateRow, "SetSetup", "UpdateRate") + QLatin1Char('S'));
}
void CSetup::SetSync(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:SYNC", Token(kSyncs, SyncSource, "SetSetup", "SyncSource"));
}
void CSetup::SetMathType(CEquipment& eq, int id) {
  Send(eq, id, ":MATH:TYPE", Token(kMathTypes, MathType, "SetSetup", "MathType"));
}
void CSetup::SetArithmetic(CEquipment& eq, int id) {
  Send(eq, id, ":MATH:ARIT", Token(kArithmetic, Arithmetic, "SetSetup", "Arithmetic"));
}
void CSetup::SetAverageOf(CEquipment& eq, int id) {
  Send(eq, id, ":MATH:AVER", Token(kAverageOf, AverageOf, "SetSetup", "AverageOf"));
}
void CSetup::SetCrestFactorOf(CEquipment& eq, int id) {
  Send(eq, id, ":MATH:CFAC", Token(kCrestFactorOf, CrestFactorOf, "SetSetup", "CrestFactorOf"));
}
void CSetup::SetMaxHold(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:MHOL:STAT", OnOff(MaxHold, "SetSetup", "MaxHold"));
}

// ---- Averaging, filter --------------------------------------------------------------------

int CAveraging::Load(CEquipment& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    State = AskSwitch(eq, id, QStringLiteral(":CONF:AVER:STAT?"));
    // One reply for both: "<type>,<count>".
    const QString reply = Ask(eq, id, QStringLiteral(":CONF:AVER:TYPE?"));
    const qsizetype comma = reply.indexOf(QLatin1Char(','));
    // Both words or neither: a reply without the pair names no type.
    if (comma < 0) throw groups::ReplyRangeError();
    // The type waits in a local until the count has been recognised as well. "EXP,16" gives type 1
    // and count 1, whereas "EXP,20" throws on the count and leaves both fields as they were.
    const int type = Position(kAverageTypes, reply.left(comma));
    Count = Position(kAverageCounts, reply.mid(comma + 1));
    Type = type;
  });
}

void CAveraging::SetState(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:AVER:STAT", OnOff(State, "SetAveraging", "AverageState"));
}

void CAveraging::SetTypeCount(CEquipment& eq, int id) {
  // Both positions are checked before the one command is built, so a bad count cannot send a type
  // alone. Type 0 and count 2 give ":CONF:AVER:TYPE LIN,32".
  const QString type = Token(kAverageTypes, Type, "SetAveraging", "AverageType");
  const QString count = Token(kAverageCounts, Count, "SetAveraging", "AverageCount");
  Send(eq, id, ":CONF:AVER:TYPE", type + QLatin1Char(',') + count);
}

int CFilter::Load(CEquipment& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    Line = AskSwitch(eq, id, QStringLiteral(":CONF:LFIL?"));
    Frequency = AskSwitch(eq, id, QStringLiteral(":CONF:FILT?"));
  });
}

void CFilter::SetLine(CEquipment& eq, int id) { Send(eq, id, ":CONF:LFIL", OnOff(Line, "SetFilter", "LineFilter")); }
void CFilter::SetFrequency(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:FILT", OnOff(Frequency, "SetFilter", "FreqFilter"));
}

// ---- Scaling --------------------------------------------------------------------------------

int CScaling::Load(CEqQX110& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    State = AskSwitch(eq, id, QStringLiteral(":CONF:SCAL:STAT?"));
    // The second bound keeps the loop to three elements even if the equipment reports a higher
    // limit. Rows of elements not read keep their values.
    for (int e = 0; e < eq.GetElementLimit() && e < 3; ++e) {
      for (int kind = 0; kind < 3; ++kind) {
        const QString query = QString::asprintf(":CONF:SCAL:%s:ELEM%d?", kScalingKinds[kind], e + 1);
        Values[e][kind] = groups::ReplyFinite(qx410::Ask(eq, id, query, QStringLiteral(":CONF:SCAL:xxx? Error")));
      }
      // The sensor ratio is the fourth column and is read through the current input's command,
      // outside the loop over the three scaling kinds.
      Values[e][3] = groups::ReplyFinite(Ask(eq, id, QString::asprintf(":CONF:CURR:ESC:ELEM%d?", e + 1)));
    }
  });
}

void CScaling::SetState(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:SCAL:STAT", OnOff(State, "SetScaling", "Scaling"));
}

void CScaling::SetValue(CEquipment& eq, int id, int kind, int element) {
  // The caller has to pass a kind from 0 to 3 and an element counted from 0, since both index the
  // arrays directly. Kinds 0 to 2 follow kScalingKinds and 3 is the sensor ratio.
  const double value = Values[element][kind];
  // The instrument takes ratios from 0.001 to 9999.
  static const char* const kFields[] = {"PtRatio", "CtRatio", "ScalingFactor", "SensorRatio"};
  groups::CheckReal("SetScaling", kFields[kind], value, 0.001, 9999.0);
  // Kind 3 has to leave here: kScalingKinds has only three entries, so the command below would
  // read past its end.
  if (kind == 3) {
    qx410::Send(eq, id, QString::asprintf(":CONF:CURR:ESC:ELEM%d %e", element + 1, value));
    return;
  }
  groups::Send(eq, id, QString::asprintf(":CONF:SCAL:%s:ELEM%d %e", kScalingKinds[kind], element + 1, value),
               QStringLiteral(":CONF:SCAL:xxx Error"));
}

// ---- Display -----------------------------------------------------------------------------------

namespace {
// A stored function position has a meaning only together with the table it was counted in, so
// reading and sending both choose the table here, from the current mode.
std::span<const FunctionRow> DisplayTable(const CDisplay& d) {
  return d.HarmonicMode != 0 ? HarmonicFunctionTable() : NormalFunctionTable();
}
}  // namespace

void CDisplay::Query(CEqQX110& eq, int id) {
  // The mode has to be read first, because it decides which table the function replies below are
  // looked up in. Without the harmonics option the query is not sent and the mode is set to
  // normal.
  HarmonicMode = eq.IsHarmonicsEnable() ? AskSwitch(eq, id, QStringLiteral(":HARM:STAT?")) : 0;
  const int m = ModeIndex();
  for (int area = 0; area < 3; ++area) {
    const int n = area + 1;
    const QString functionError = QStringLiteral(":DISPx:FUNC? Error");
    const QString function = qx410::Ask(eq, id, QString::asprintf(":DISP%d:FUNC?", n), functionError).trimmed();
    // Each area counts positions with its own bit, so one token may have different positions in
    // different areas. A stored position cannot be copied from one area to another as it stands.
    Function[m][area] = FunctionPosition(DisplayTable(*this), kAreaBits[area], function, functionError);
    const QString elementError = QStringLiteral(":DISPx:ELEM? Error");
    Element[m][area] = IndexOf(qx410::Ask(eq, id, QString::asprintf(":DISP%d:ELEM?", n), elementError),
                               models::kMaxElementNumber, elementError);
    // The order query carries no area number, so each pass puts the answer to the same question
    // into its own area's field.
    if (eq.IsHarmonicsEnable() && HarmonicMode != 0)
      Order[m][area] = IndexOf(Ask(eq, id, QStringLiteral(":HARM:DISP:ORD?")), models::kMaxOrderNumber,
                               QStringLiteral(":HARM:DISP:ORD? Error"));
  }
  // Display mode and resolution are single fields, read from and set through display 1 only.
  DisplayMode = Position(kDisplayModes, qx410::Ask(eq, id, QStringLiteral(":DISP1:MODE?"),
                                                   QStringLiteral(":DISPx:MODE? Error")).trimmed());
  Resolution = Position(kResolutions, qx410::Ask(eq, id, QStringLiteral(":DISP1:RES?"),
                                                 QStringLiteral(":DISPx:RES? Error")).trimmed());
}

int CDisplay::Load(CEqQX110& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] { Query(eq, id); });
}

// Without the harmonics option the mode stays normal and nothing is sent;
// after a change the instrument shows other functions, so the group is
// read again.
void CDisplay::SetHarmonicMode(CEqQX110& eq, int id) {
  if (!eq.IsHarmonicsEnable()) {
    HarmonicMode = 0;
    return;
  }
  Send(eq, id, ":HARM:STAT", OnOff(HarmonicMode, "SetDisplay", "HarmonicMode"));
  Query(eq, id);
}

void CDisplay::SetFunction(CEqQX110& eq, int id, int area) {
  // The table and the area bit must be those Query used, or the position would select another
  // function. A position left over from a longer table gives null and is refused before the token
  // is read.
  const FunctionRow* row = FunctionAt(DisplayTable(*this), kAreaBits[area], Function[ModeIndex()][area]);
  if (row == nullptr)
    qx410::ThrowIndex(QStringLiteral("SetDisplay"), "Function", QString::number(Function[ModeIndex()][area]));
  groups::Send(eq, id, QString::asprintf(":DISP%d:FUNC %s", area + 1, row->token), QStringLiteral(":DISPx:FUNC Error"));
}

void CDisplay::SetElement(CEquipment& eq, int id, int area) {
  groups::CheckInt("SetDisplay", "Element", Element[ModeIndex()][area], 0, eq.GetElementNum(false) - 1);
  groups::Send(eq, id, QString::asprintf(":DISP%d:ELEM %d", area + 1, Element[ModeIndex()][area] + 1),
               QStringLiteral(":DISPx:ELEM Error"));
}

// The order exists only in the harmonic display.
void CDisplay::SetOrder(CEqQX110& eq, int id, int area) {
  if (!eq.IsHarmonicsEnable() || HarmonicMode == 0) return;
  // Row 1 holds the harmonic values. The command names no area, so when several areas are sent in
  // turn, the last order sent is the one that stands.
  groups::CheckInt("SetDisplay", "Order", Order[1][area], 0, eq.MaxHarmonicOrder - 1);
  qx410::Send(eq, id, QString::asprintf(":HARM:DISP:ORD %d", Order[1][area] + 1));
}

void CDisplay::SetDisplayMode(CEquipment& eq, int id) {
  groups::Send(eq, id, QStringLiteral(":DISP1:MODE %1").arg(Token(kDisplayModes, DisplayMode, "SetDisplay", "DisplayMode")),
               QStringLiteral(":DISPx:MODE Error"));
}

void CDisplay::SetResolution(CEquipment& eq, int id) {
  groups::Send(eq, id, QStringLiteral(":DISP1:RES %1").arg(Token(kResolutions, Resolution, "SetDisplay", "Resolution")),
               QStringLiteral(":DISPx:RES Error"));
}

// ---- Memory ----------------------------------------------------------------------------------------

int CMemory::Load(CEquipment& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    StoreState = AskSwitch(eq, id, QStringLiteral(":STOR:STAT?"));
    Triple(Ask(eq, id, QStringLiteral(":STOR:INT?")), Hour, Minute, Second);
  });
}

void CMemory::SetStoreState(CEquipment& eq, int id) {
  Send(eq, id, ":STOR:STAT", OnOff(StoreState, "SetMemory", "StoreState"));
}

void CMemory::SetInterval(CEquipment& eq, int id) {
  // The three fields are checked as one time before sending, so a bad second cannot leave a
  // half-changed interval. 1, 30 and 0 give ":STOR:INT 1,30,0".
  groups::CheckTime("SetMemory", "Interval", Hour, Minute, Second);
  qx410::Send(eq, id, QString::asprintf(":STOR:INT %d,%d,%d", Hour, Minute, Second));
}

// ---- Harmonics ----------------------------------------------------------------------------------------

int CHarmonics::Load(CEqQX110& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    // Without the option nothing is asked and the fields keep their values; the setters below
    // return without sending in the same case.
    if (!eq.IsHarmonicsEnable()) return;
    Element = IndexOf(Ask(eq, id, QStringLiteral(":HARM:ELEM?")), models::kMaxElementNumber,
                      QStringLiteral(":HARM:ELEM? Error"));
    Order = IndexOf(Ask(eq, id, QStringLiteral(":HARM:DISP:ORD?")), models::kMaxOrderNumber,
                    QStringLiteral(":HARM:DISP:ORD? Error"));
    const QString pll = Ask(eq, id, QStringLiteral(":HARM:SYNC?"));
    const qsizetype comma = pll.indexOf(QLatin1Char(','));
    // A source that is no function of the table names none: the query
    // fails and the source stays.
    int source = -1;
    // The source is the plain row number, whatever the mask says, because SetPll indexes the table
    // with it directly. The reply "A,2" gives source 1 and element 1; a reply without a comma is
    // taken whole as the source, with element 0.
    for (std::size_t k = 0; k < std::size(kHarmonic) && source < 0; ++k)
      if (pll.left(comma < 0 ? pll.size() : comma) == QLatin1String(kHarmonic[k].token)) source = static_cast<int>(k);
    if (source < 0) throw CQxException(QStringLiteral(":HARM:SYNC? Error"));
    // The element is worked out before the source is stored. If its number is refused, the
    // exception leaves both PLL fields as they were.
    PllElement =
        comma < 0 ? 0 : IndexOf(pll.mid(comma + 1), models::kMaxElementNumber, QStringLiteral(":HARM:SYNC? Error"));
    PllSource = source;
    Thd = Position(kThdFormulas, Ask(eq, id, QStringLiteral(":HARM:THD?")));
  });
}

void CHarmonics::SetElement(CEqQX110& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  groups::CheckInt("SetHarmonics", "Element", Element, 0, eq.GetElementNum(false) - 1);
  qx410::Send(eq, id, QString::asprintf(":HARM:ELEM %d", Element + 1));
}
void CHarmonics::SetOrder(CEqQX110& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  groups::CheckInt("SetHarmonics", "Order", Order, 0, eq.MaxHarmonicOrder - 1);
  qx410::Send(eq, id, QString::asprintf(":HARM:DISP:ORD %d", Order + 1));
}
void CHarmonics::SetPll(CEqQX110& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  // The limit is the size of the whole table, matching the row number Load stores. Source 1 with
  // element 1 is sent as ":HARM:SYNC A,2".
  if (PllSource < 0 || static_cast<std::size_t>(PllSource) >= std::size(kHarmonic))
    qx410::ThrowIndex(QStringLiteral("SetHarmonics"), "PllSource", QString::number(PllSource));
  groups::CheckInt("SetHarmonics", "PllElement", PllElement, 0, eq.GetElementNum(false) - 1);
  qx410::Send(eq, id, QString::asprintf(":HARM:SYNC %s,%d", kHarmonic[PllSource].token, PllElement + 1));
}
void CHarmonics::SetThd(CEqQX110& eq, int id) {
  if (eq.IsHarmonicsEnable()) Send(eq, id, ":HARM:THD", Token(kThdFormulas, Thd, "SetHarmonics", "ThdFormula"));
}

// ---- D/A output ------------------------------------------------------------------------------------------

int CDAOutput::Load(CEqQX110& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    Triple(Ask(eq, id, QStringLiteral(":AOUT:IRT?")), Hour, Minute, Second);
    // The rated time above is read in either case; only the channels depend on the option or on
    // existing outputs. The loop below stops at twelve channels whatever number the equipment
    // reports.
    if (!eq.OptionComparator && eq.GetDAOutputNum() == 0) return;
    for (int c = 0; c < eq.GetDAOutputNum() && c < 12; ++c) {
      const QString reply = qx410::Ask(eq, id, QString::asprintf(":AOUT:CHAN%d?", c + 1),
                                       QStringLiteral(":AOUT:CHANx? Error")).trimmed();
      Channel& row = Channels[c];
      row.channel = c;
      if (reply == QLatin1String("OFF")) {
        // -1 in both fields marks a channel that is off, and SetChannel turns a negative function
        // back into "OFF".
        row.function = row.element = -1;
        continue;
      }
      const qsizetype comma = reply.indexOf(QLatin1Char(','));
      row.function = FunctionPosition(NormalFunctionTable(), kDAOutputBit, comma < 0 ? reply : reply.left(comma),
                                      QStringLiteral(":AOUT:CHANx? Error"));
      row.element =
          comma < 0 ? 0
                    : IndexOf(reply.mid(comma + 1), models::kMaxElementNumber, QStringLiteral(":AOUT:CHANx? Error"));
    }
  });
}

void CDAOutput::SetRatedTime(CEquipment& eq, int id) {
  groups::CheckTime("SetDAOutput", "RatedTime", Hour, Minute, Second);
  qx410::Send(eq, id, QString::asprintf(":AOUT:IRT %d,%d,%d", Hour, Minute, Second));
}

void CDAOutput::SetChannel(CEqQX110& eq, int id, int row) {
  if (!eq.OptionComparator && eq.GetDAOutputNum() == 0) return;
  const Channel& c = Channels[row];
  const QString failure = QStringLiteral(":AOUT:CHANx Error");
  // Off has to be handled before the table lookup, which answers null for a negative position and
  // would end in an index error. The element of such a channel is not checked, as it is not sent.
  if (c.function < 0) {
    groups::Send(eq, id, QString::asprintf(":AOUT:CHAN%d OFF", row + 1), failure);
    return;
  }
  const FunctionRow* f = FunctionAt(NormalFunctionTable(), kDAOutputBit, c.function);
  if (f == nullptr) qx410::ThrowIndex(QStringLiteral("SetDAOutput"), "Function", QString::number(c.function));
  groups::CheckInt("SetDAOutput", "Element", c.element, 0, eq.GetElementNum(false) - 1);
  groups::Send(eq, id, QString::asprintf(":AOUT:CHAN%d %s,%d", row + 1, f->token, c.element + 1), failure);
}

// ---- Utility --------------------------------------------------------------------------------------------

int CUtility::Load(CEquipment& eq, int id) {
  return qx410::Guard(kClassName, "Load",
                      [&] {
                        // 3 or 6: any other reply names no crest factor, and
                        // the record keeps the one it held.
                        const int crest = groups::ReplyIntIn(Ask(eq, id, QStringLiteral(":CONF:CFAC?")), 3, 6);
                        // The range test above also lets 4 and 5 through, so the two real values
                        // are tested by themselves.
                        if (crest != 3 && crest != 6) throw groups::ReplyRangeError();
                        CrestFactor = crest;
                      });
}

void CUtility::SetCrestFactor(CEquipment& eq, int id) {
  if (CrestFactor != 3 && CrestFactor != 6)
    qx410::ThrowIndex(QStringLiteral("SetUtility"), "CrestFactor", QString::number(CrestFactor));
  qx410::Send(eq, id, QString::asprintf(":CONF:CFAC %d", CrestFactor));
}

// ---- Range ---------------------------------------------------------------------------------------------------

int CRange::CurrentHighest(int crestFactor, int external, int optionEX) {
  // Together with CurrentLowest this gives the window of table rows that may be set. For crest
  // factor 3 it is 0 to 11 on the direct input, 16 to 18 with option 1 and 13 to 15 with any other
  // option; for crest factor 6 it is 19 to 30, 35 to 37 and 32 to 34. Rows 12 and 31 belong to no
  // window.
  const bool six = crestFactor == 6;
  if (external == 0 || optionEX == 0) return six ? 30 : 11;
  return optionEX == 1 ? (six ? 37 : 18) : (six ? 34 : 15);
}

int CRange::CurrentLowest(int crestFactor, int external, int optionEX) {
  // The conditions have to stay the same as in CurrentHighest, or the two ends would come from
  // different windows.
  const bool six = crestFactor == 6;
  if (external == 0 || optionEX == 0) return six ? 19 : 0;
  return optionEX == 1 ? (six ? 35 : 16) : (six ? 32 : 13);
}

void CRange::QueryCurrent(CEqQX110& eq, int id) {
  QString reply = Ask(eq, id, QStringLiteral(":CONF:CURR:RANG?"));
  const int external = reply.contains(QLatin1String("EXT")) ? 1 : 0;
  if (external != 0) {
    const qsizetype at = reply.indexOf(QLatin1String("EXT,"));
    // Four is the length of "EXT,". A reply with "EXT" but no comma becomes empty, and since rows
    // with an empty command are never matched, it fails the query below.
    reply = at < 0 ? QString() : reply.mid(at + 4).trimmed();
  }
  const int crest = CrestBit(eq.GetCrestFactor());
  const int sensor = SensorBit(eq.OptionEX);
  const auto& table = CEqQX110::CurrentRangeTable();
  int row = -1;
  for (std::size_t k = 0; k < table.size() && row < 0; ++k) {
    const int kind = table[k].groupFlags;
    if (!(kind & crest)) continue;
    // For the external input a row must carry a sensor bit, and it must be the bit of the fitted
    // option, so a token is not taken from the direct input's rows.
    if (external != 0 && (!(kind & 0xF0) || !(kind & sensor))) continue;
    if (!table[k].command.isEmpty() && table[k].command == reply) row = static_cast<int>(k);
  }
  // A reply that is no range of the crest factor and input names none: the
  // query fails and the range stays, rather than reading as the lowest.
  if (row < 0) throw groups::ReplyRangeError();
  // Input and row are stored together and only after a match, because the row's window depends on
  // the input.
  External = external;
  CurrentRow = row;
}

int CRange::Load(CEqQX110& eq, int id) {
  return qx410::Guard(kClassName, "Load", [&] {
    CurrentAuto = AskSwitch(eq, id, QStringLiteral(":CONF:CURR:AUTO?"));
    QueryCurrent(eq, id);
    VoltageAuto = AskSwitch(eq, id, QStringLiteral(":CONF:VOLT:AUTO?"));
    const QString voltage = Ask(eq, id, QStringLiteral(":CONF:VOLT:RANG?"));
    const int crest = CrestBit(eq.GetCrestFactor());
    const auto& table = CEqQX110::VoltageRangeTable();
    int row = -1;
    for (std::size_t k = 0; k < table.size() && row < 0; ++k)
      if ((table[k].groupFlags & crest) && !table[k].command.isEmpty() && table[k].command == voltage)
        row = static_cast<int>(k);
    // As with the current, a token found in no row of the present crest factor throws, and the
    // stored voltage row stays. The current fields and the voltage auto state have been updated by
    // then.
    if (row < 0) throw groups::ReplyRangeError();
    VoltageRow = row;
  });
}

void CRange::SetCurrentAuto(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:CURR:AUTO", OnOff(CurrentAuto, "SetRange", "CurrentAuto"));
}
void CRange::SetVoltageAuto(CEquipment& eq, int id) {
  Send(eq, id, ":CONF:VOLT:AUTO", OnOff(VoltageAuto, "SetRange", "VoltageAuto"));
}

// A fixed range replaces automatic ranging: the instrument's auto state is
// read first and switched off when on. The empty last row has no token. A
// range is one of the rows of the crest factor and input the instrument
// holds now (a file's ranges meet the crest factor it sent before them):
// any other row is refused before anything is sent.
void CRange::SetCurrentRange(CEquipment& eq, int id) {
  const auto& table = CEqQX110::CurrentRangeTable();
  const int crest = eq.GetCrestFactor();
  // The cast is unchecked, so the caller must pass an equipment that really is a CEqQX110.
  const int optionEX = static_cast<CEqQX110&>(eq).OptionEX;
  // The tests run from left to right, so the table is read only once the row is known to lie
  // inside it. With crest factor 3 and the direct input, row 19 is refused even though it is a
  // valid row for crest factor 6.
  if (CurrentRow < CurrentLowest(crest, External, optionEX) || CurrentRow > CurrentHighest(crest, External, optionEX) ||
      CurrentRow >= 38 || table[CurrentRow].command.isEmpty())
    throw groups::ValueError(QStringLiteral("SetCurrentRange Index Error"), QStringLiteral("CurrentRange"),
                             QString::number(CurrentRow));
  // The instrument is asked instead of the record, whose auto field may be out of date. The field
  // is cleared along with the command so that both agree.
  if (AskSwitch(eq, id, QStringLiteral(":CONF:CURR:AUTO?")) != 0) {
    CurrentAuto = 0;
    Send(eq, id, ":CONF:CURR:AUTO", QStringLiteral("OFF"));
  }
  const QString token = table[CurrentRow].command;
  // The prefix is the one QueryCurrent strips off, so a range that was sent is found again in the
  // same row.
  Send(eq, id, ":CONF:CURR:RANG", External != 0 ? QStringLiteral("EXT,") + token : token);
}

void CRange::SetVoltageRange(CEquipment& eq, int id) {
  const auto& table = CEqQX110::VoltageRangeTable();
  const int crest = eq.GetCrestFactor();
  // The same check as for the current, with a window that depends on the crest factor alone
  // because voltage has no external input. The fixed bound again comes before the table is read.
  if (VoltageRow < VoltageLowest(crest) || VoltageRow > VoltageHighest(crest) || VoltageRow >= 14 ||
      table[VoltageRow].command.isEmpty())
    throw groups::ValueError(QStringLiteral("SetVoltageRange Index Error"), QStringLiteral("VoltageRange"),
                             QString::number(VoltageRow));
  if (AskSwitch(eq, id, QStringLiteral(":CONF:VOLT:AUTO?")) != 0) {
    VoltageAuto = 0;
    Send(eq, id, ":CONF:VOLT:AUTO", QStringLiteral("OFF"));
  }
  Send(eq, id, ":CONF:VOLT:RANG", table[VoltageRow].command);
}

}  // namespace qx110
