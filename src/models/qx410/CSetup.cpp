/*
 * Reads, sets and files three groups of settings: the general measuring setup, averaging and the
 * filters. A setting is stored either as a 0/1 switch or as a row number in a token table; Row
 * turns a reply into a row, Token turns a row into the argument, and SetAndCheck sends it, queries
 * again and compares. The wiring and source tables depend on the element count, the update rates
 * on the edition. The rate query and the file load set UpdateRateAutoFlag in the model, and the
 * flag decides which settings are read again after a change.
 */
#include "models/qx410/CSetup.h"

#include <QStringList>

#include <span>

#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "core/IniFields.h"
#include "models/common/GroupReply.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/RangeTables.h"

namespace qx410 {

namespace {

// In these lists the row number is what the record and the settings file hold. Reordering tokens
// would change the meaning of files already written.
constexpr const char* kModes[] = {"RMS", "VME", "DC"};
// Row and value differ: a timeout of "10" is row 2.
constexpr const char* kTimeouts[] = {"1", "5", "10", "20"};
constexpr const char* kSyncs[] = {"VOLT", "CURR", "OFF"};
constexpr const char* kAveTypes[] = {"EXP", "LIN"};
// The count is 8 << row, so row 3 is 64.
constexpr const char* kAveCounts[] = {"8", "16", "32", "64"};

// DIV has to stay ahead of DIVA and DIVB, because QueryMathType keeps the last row whose token
// occurs in the reply. Rows count from 0: Efficiency is 0, DIV is 10 and Avg P Sigma is 16.
constexpr MathRow kMath[kMathRows] = {
    {"Efficiency", "EFF", 0},   {"CF U1", "CFU1", 1},  {"CF I1", "CFI1", 1},  {"CF U2", "CFU2", 2},
    {"CF I2", "CFI2", 2},       {"CF U3", "CFU3", 3},  {"CF I3", "CFI3", 3},  {"A+B", "ADD", 0},
    {"A-B", "SUB", 0},          {"A*B", "MUL", 0},     {"A/B", "DIV", 0},     {"A/(B*B)", "DIVA", 0},
    {"(A*A)/B", "DIVB", 0},     {"Avg P1", "AVW1", 1}, {"Avg P2", "AVW2", 2}, {"Avg P3", "AVW3", 3},
    {"Avg P Sigma", "AVW4", 4},
};

// The first index is the element count less one, and a blank cell is a row that this count does
// not have. Row 0 is P1W2 with one element but P1W3 with two or three.
constexpr const char* kWiring[3][4] = {
    {"P1W2", "", "", ""}, {"P1W3", "P3W3", "", ""}, {"P1W3", "P3W3", "P3W4", "V3A3"}};
// Two elements offer U3 and I3, not U2 and I2. Row 2 is therefore U3 with two elements and U2 with
// three, so a stored row keeps its meaning only while the element count is the same.
constexpr const char* kSources[3][kSourceCells] = {
    {"U1", "I1", "", "", "", "", ""}, {"U1", "I1", "U3", "I3", "", "", ""}, {"U1", "I1", "U2", "I2", "U3", "I3", ""}};

// The row of a reply in a list (a blank cell is no row). A reply that names
// no row (a word of no list, a number beyond it, nothing) fails the query
// and the record keeps its value: it is never read as the first row.
int Row(std::span<const char* const> tokens, const QString& reply, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
  // The token text decides first: the reply "1" to the timeout query is row 0, whatever
  // UnmatchedPosition would make of it.
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (*tokens[k] != '\0' && reply.compare(QLatin1String(tokens[k]), cs) == 0) return static_cast<int>(k);
  const int row = groups::UnmatchedPosition(reply, static_cast<int>(tokens.size()));
  // A position that falls on a blank cell names nothing for this element count and fails like an
  // unknown word.
  if (*tokens[static_cast<std::size_t>(row)] == '\0') throw groups::ReplyRangeError();
  return row;
}

// The token of a stored row; a row without one is refused before sending.
QString Token(std::span<const char* const> tokens, int row, const char* operation, const char* key) {
  // The range tests come first because the last one reads the cell. Row 2 of the wiring list for
  // two elements is in range but blank, and is refused as well.
  if (row < 0 || static_cast<std::size_t>(row) >= tokens.size() || *tokens[static_cast<std::size_t>(row)] == '\0')
    ThrowIndex(QLatin1String(operation), key, QString::number(row));
  return QLatin1String(tokens[static_cast<std::size_t>(row)]);
}

// An element count outside 1 to 3 gives an empty span, for which Token refuses every row, so no
// wiring is sent.
std::span<const char* const> Wirings(const CEquipment& eq) {
  const int n = eq.GetElementNum(false);
  return n >= 1 && n <= 3 ? std::span<const char* const>(kWiring[n - 1]) : std::span<const char* const>();
}

std::span<const char* const> Sources(const CEquipment& eq) {
  const int n = eq.GetElementNum(false);
  return n >= 1 && n <= 3 ? std::span<const char* const>(kSources[n - 1]) : std::span<const char* const>();
}

// Sends "<command> <argument>" and reads the setting back with `query`:
// a different value read back is "Setting Error".
template <class Query>
void SetAndCheck(CEquipment& eq, int id, const char* command, const QString& argument, int& field, Query query) {
  // The query overwrites the field, so the value sent is set aside first. The query passed in must
  // store into this same field, or the comparison below would prove nothing.
  const int sent = field;
  Send(eq, id, QStringLiteral("%1 %2").arg(QLatin1String(command), argument));
  query();
  CheckReadBack(sent, field);
}

}  // namespace

// Hands out the table without its length; the caller has to stop at kMathRows itself.
const MathRow* MathTable() { return kMath; }

// An argument out of range and a blank cell both give "", so a caller has one case to test.
// WiringToken(3, 3) is "V3A3", WiringToken(1, 1) is "".
const char* WiringToken(int elementCount, int row) {
  if (elementCount < 1 || elementCount > 3 || row < 0 || row > 3) return "";
  return kWiring[elementCount - 1][row];
}

// Same convention as WiringToken; SourceToken(2, 2) is "U3".
const char* SourceToken(int elementCount, int row) {
  if (elementCount < 1 || elementCount > 3 || row < 0 || row >= kSourceCells) return "";
  return kSources[elementCount - 1][row];
}

// ---- CSetup ------------------------------------------------------------------

int CSetup::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryInputMode(eq, id);
    QueryWiring(eq, id);
    // Also sets UpdateRateAutoFlag. The two queries after it go by the edition and not by this
    // flag, so an E edition is asked for them at a fixed rate too.
    QueryUpdateRate(eq, id);
    QueryUpdateRateAutoTimeout(eq, id);
    QueryUpdateRateSync(eq, id);
    QuerySynchronize(eq, id);
    QueryMaxHold(eq, id);
    QueryMathType(eq, id);
  });
}

int CSetup::Save(CEquipment& eq, int id, int part, int mask) {
  return Guard(kClassName, "Save", [&] {
    // Runs a setter when its part is asked for, or part is 0, and at least one of its bits is set.
    // A bit has a meaning only within its part: 0x4 is the wiring in part 1 and the auto timeout
    // in part 4, and with part 0 it runs both.
    const auto step = [&](int stepPart, int bits, void (CSetup::*set)(CEquipment&, int)) {
      if ((part == 0 || part == stepPart) && (mask & bits) != 0) SaveStep(kClassName, [&] { (this->*set)(eq, id); });
    };
    step(2, 0x800 | 0x1000, &CSetup::SetInputMode);
    step(1, 0x4, &CSetup::SetWiring);
    // The auto timeout and the sync source go out before the steps that may read them again:
    // SetSynchronize re-reads the source and SetUpdateRate both. In another order the stored
    // values could be overwritten before they were sent.
    step(4, 0x4, &CSetup::SetUpdateRateAutoTimeout);
    step(4, 0x4000, &CSetup::SetUpdateRateSync);
    step(4, 0x8000, &CSetup::SetSynchronize);
    step(4, 0x2, &CSetup::SetUpdateRate);
    // The same setting can also be saved as part 3, where its bit is 0x2 instead of 0x8000.
    step(3, 0x2, &CSetup::SetSynchronize);
    step(6, 0x8, &CSetup::SetMathType);
    step(5, 0x100, &CSetup::SetMaxHold);
  });
}

void CSetup::QueryInputMode(CEquipment& eq, int id) {
  InputMode = Row(kModes, Ask(eq, id, QStringLiteral(":INP:MODE?")));
}
void CSetup::SetInputMode(CEquipment& eq, int id) {
  SetAndCheck(eq, id, ":INP:MODE", Token(kModes, InputMode, "SetInputMode", "Mode"), InputMode,
              [&] { QueryInputMode(eq, id); });
}

void CSetup::QueryWiring(CEquipment& eq, int id) {
  Wiring = Row(Wirings(eq), Ask(eq, id, QStringLiteral(":INP:WIR?")));
}
void CSetup::SetWiring(CEquipment& eq, int id) {
  SetAndCheck(eq, id, ":INP:WIR", Token(Wirings(eq), Wiring, "SetWiring", "Wiring"), Wiring,
              [&] { QueryWiring(eq, id); });
}

void CSetup::QueryUpdateRate(CEquipment& eq, int id) {
  CEqQX410& model = Model(eq);
  // A reply that names no rate leaves the record's rate and auto flag.
  const int row = Row(UpdateRates(model.IsEEdition()), Ask(eq, id, QStringLiteral(":RATE?")));
  UpdateRate = row;
  // Outside the E edition the flag is false, even if the row number equals kRateAuto.
  model.UpdateRateAutoFlag = model.IsEEdition() && row == kRateAuto;
}

void CSetup::SetUpdateRate(CEquipment& eq, int id) {
  CEqQX410& model = Model(eq);
  SetAndCheck(eq, id, ":RATE", Token(UpdateRates(model.IsEEdition()), UpdateRate, "SetUpdateRate", "UpdateRate"),
              UpdateRate, [&] { QueryUpdateRate(eq, id); });
  // The read-back inside SetAndCheck has just refreshed the flag, so this goes by the rate the
  // instrument reported and not by an earlier one.
  if (model.UpdateRateAutoFlag) {
    QueryUpdateRateAutoTimeout(eq, id);
    QueryUpdateRateSync(eq, id);
  }
  // Runs at a fixed rate too: after a rate change the wave group, outside this class, is queried
  // as well.
  model.Wave.QueryObserve(eq, id);
}

void CSetup::QueryUpdateRateAutoTimeout(CEquipment& eq, int id) {
  // Other editions are not asked and the field keeps its value, which lets Load call this without
  // a test of its own.
  if (!Model(eq).IsEEdition()) return;
  UpdateRateAutoTimeout = Row(kTimeouts, Ask(eq, id, QStringLiteral(":RATE:AUTO:TIM?")));
}
void CSetup::SetUpdateRateAutoTimeout(CEquipment& eq, int id) {
  if (!Model(eq).IsEEdition()) return;
  SetAndCheck(eq, id, ":RATE:AUTO:TIM",
              Token(kTimeouts, UpdateRateAutoTimeout, "SetUpdateRateAutoTimeout", "UpdateRateAutoTimeout"),
              UpdateRateAutoTimeout, [&] { QueryUpdateRateAutoTimeout(eq, id); });
}

void CSetup::QueryUpdateRateSync(CEquipment& eq, int id) {
  if (!Model(eq).IsEEdition()) return;
  // Letter case is ignored here, unlike for the wiring and the input mode.
  UpdateRateSync = Row(Sources(eq), Ask(eq, id, QStringLiteral(":RATE:AUTO:SYNC?")), Qt::CaseInsensitive);
}
void CSetup::SetUpdateRateSync(CEquipment& eq, int id) {
  if (!Model(eq).IsEEdition()) return;
  SetAndCheck(eq, id, ":RATE:AUTO:SYNC", Token(Sources(eq), UpdateRateSync, "SetUpdateRateSync", "UpdateRateSync"),
              UpdateRateSync, [&] { QueryUpdateRateSync(eq, id); });
}

void CSetup::QuerySynchronize(CEquipment& eq, int id) {
  Synchronize = Row(kSyncs, Ask(eq, id, QStringLiteral(":INP:SYNC?")));
}
void CSetup::SetSynchronize(CEquipment& eq, int id) {
  SetAndCheck(eq, id, ":INP:SYNC", Token(kSyncs, Synchronize, "SetSynchronize", "Synchronize"), Synchronize,
              [&] { QuerySynchronize(eq, id); });
  // At a fixed rate the stored sync source is left alone; with the automatic rate it is read again
  // after the change.
  if (Model(eq).UpdateRateAutoFlag) QueryUpdateRateSync(eq, id);
}

void CSetup::QueryMathType(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":MATH?"));
  // Every token found in the reply overwrites the row: "DIVA" contains "DIV"
  // and comes later, so the longer token wins. A reply holding none names
  // no row: the query fails and the record keeps its row.
  int row = -1;
  // There is no break on a hit: for "DIVA", k = 10 stores row 10 and k = 11 replaces it with 11.
  for (int k = 0; k < kMathRows; ++k)
    if (reply.contains(QLatin1String(kMath[k].token))) row = k;
  if (row < 0) throw groups::ReplyRangeError();
  MathType = row;
}
void CSetup::SetMathType(CEquipment& eq, int id) {
  // The row is checked here because kMath holds structures, which Token cannot take.
  if (MathType < 0 || MathType >= kMathRows)
    ThrowIndex(QStringLiteral("SetMathType"), "MathType", QString::number(MathType));
  SetAndCheck(eq, id, ":MATH", QLatin1String(kMath[MathType].token), MathType, [&] { QueryMathType(eq, id); });
}

void CSetup::QueryMaxHold(CEquipment& eq, int id) {
  MaxHold = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":MEAS:MHOL?")));
}
void CSetup::SetMaxHold(CEquipment& eq, int id) {
  // A switch has no token list, so this check does for it what Token does for a row.
  CheckOnOff(MaxHold, "SetMaxHold", "MaxHold");
  SetAndCheck(eq, id, ":MEAS:MHOL", QLatin1String(OnOff(MaxHold)), MaxHold, [&] { QueryMaxHold(eq, id); });
}

void CSetup::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CSetup", "EquipmentToFile", "Start");
  WriteInt(map, section, "Mode", InputMode, file);
  // Written as a bare row number, like UpdateRateSync below, so the file has to be read with the
  // same element count to mean the same wiring.
  WriteInt(map, section, "Wiring", Wiring, file);
  WriteInt(map, section, "UpdateRate", UpdateRate, file);
  WriteInt(map, section, "UpdateRateSync", UpdateRateSync, file);
  WriteInt(map, section, "UpdateRateAutoTimeout", UpdateRateAutoTimeout, file);
  WriteInt(map, section, "Synchronize", Synchronize, file);
  WriteInt(map, section, "MathType", MathType, file);
  WriteInt(map, section, "MaxHold", MaxHold, file);
  LogStep("CSetup", "EquipmentToFile", "End");
}

void CSetup::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CSetup", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("Mode", InputMode, 0);
    io.Int("Wiring", Wiring, 0);
    io.Int("UpdateRate", UpdateRate, 0);
    io.Int("UpdateRateSync", UpdateRateSync, 0);
    io.Int("UpdateRateAutoTimeout", UpdateRateAutoTimeout, 0);
    io.Int("Synchronize", Synchronize, 0);
    io.Int("MathType", MathType, 0);
    io.Int("MaxHold", MaxHold, 0);
  });
  // The flag has no key in the file and is derived from the row just loaded. A SetSynchronize that
  // runs before the next rate query then goes by the file's rate.
  Model(eq).UpdateRateAutoFlag = UpdateRate == kRateAuto;
}

// ---- CAveraging ----------------------------------------------------------------

int CAveraging::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryAveState(eq, id);
    QueryAveType(eq, id);
    QueryAveCount(eq, id);
  });
}

int CAveraging::Save(CEquipment& eq, int id, int mask) {
  return Guard(kClassName, "Save", [&] {
    if (mask & 0x2) SaveStep(kClassName, [&] { SetAveState(eq, id); });
    if (mask & 0x4) SaveStep(kClassName, [&] { SetAveType(eq, id); });
    if (mask & 0x8) SaveStep(kClassName, [&] { SetAveCount(eq, id); });
  });
}

void CAveraging::QueryAveState(CEquipment& eq, int id) {
  State = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":MEAS:AVER:STAT?")));
}
void CAveraging::SetAveState(CEquipment& eq, int id) {
  CheckOnOff(State, "SetAveState", "AveState");
  SetAndCheck(eq, id, ":MEAS:AVER:STAT", QLatin1String(OnOff(State)), State, [&] { QueryAveState(eq, id); });
}
void CAveraging::QueryAveType(CEquipment& eq, int id) {
  // Letter case is ignored, so "exp" is row 0 just as "EXP" is.
  Type = Row(kAveTypes, Ask(eq, id, QStringLiteral(":MEAS:AVER:TYPE?")), Qt::CaseInsensitive);
}
void CAveraging::SetAveType(CEquipment& eq, int id) {
  SetAndCheck(eq, id, ":MEAS:AVER:TYPE", Token(kAveTypes, Type, "SetAveType", "AveType"), Type,
              [&] { QueryAveType(eq, id); });
  QueryAveCount(eq, id);
}
void CAveraging::QueryAveCount(CEquipment& eq, int id) {
  // Count is the row and not the number itself: "32" is stored as 2, and SetAveCount turns 2 back
  // into "32".
  Count = Row(kAveCounts, Ask(eq, id, QStringLiteral(":MEAS:AVER:COUN?")));
}
void CAveraging::SetAveCount(CEquipment& eq, int id) {
  SetAndCheck(eq, id, ":MEAS:AVER:COUN", Token(kAveCounts, Count, "SetAveCount", "AveCount"), Count,
              [&] { QueryAveCount(eq, id); });
}

void CAveraging::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CAveraging", "EquipmentToFile", "Start");
  // The row goes into the file, so a value of 3 stands for the count "64".
  WriteInt(map, section, "AveCount", Count, file);
  WriteInt(map, section, "AveState", State, file);
  WriteInt(map, section, "AveType", Type, file);
  LogStep("CAveraging", "EquipmentToFile", "End");
}

// No limits are given for the rows here. One that the lists do not have is refused by Token when
// SetAveType or SetAveCount runs, before anything is sent.
void CAveraging::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CAveraging", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("AveCount", Count, 0);
    io.Int("AveState", State, 0);
    io.Int("AveType", Type, 0);
  });
}

// ---- CFilter -------------------------------------------------------------------

int CFilter::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryLineFilter(eq, id);
    QueryFreqFilter(eq, id);
  });
}

// The two switches are independent: neither setter re-reads the other's field, so their order is
// free and no copies are needed as in CRange::Save.
int CFilter::Save(CEquipment& eq, int id, int mask) {
  return Guard(kClassName, "Save", [&] {
    if (mask & 0x2) SaveStep(kClassName, [&] { SetLineFilter(eq, id); });
    if (mask & 0x4) SaveStep(kClassName, [&] { SetFreqFilter(eq, id); });
  });
}

void CFilter::QueryLineFilter(CEquipment& eq, int id) {
  LineFilter = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":INP:FILT:LINE?")));
}
void CFilter::SetLineFilter(CEquipment& eq, int id) {
  // The field may come from a file, so it is checked before it is turned into a word for the
  // command.
  CheckOnOff(LineFilter, "SetLineFilter", "LineFilter");
  SetAndCheck(eq, id, ":INP:FILT:LINE", QLatin1String(OnOff(LineFilter)), LineFilter, [&] { QueryLineFilter(eq, id); });
}
void CFilter::QueryFreqFilter(CEquipment& eq, int id) {
  FreqFilter = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":INP:FILT:FREQ?")));
}
void CFilter::SetFreqFilter(CEquipment& eq, int id) {
  CheckOnOff(FreqFilter, "SetFreqFilter", "FreqFilter");
  SetAndCheck(eq, id, ":INP:FILT:FREQ", QLatin1String(OnOff(FreqFilter)), FreqFilter, [&] { QueryFreqFilter(eq, id); });
}

void CFilter::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CFilter", "EquipmentToFile", "Start");
  WriteInt(map, section, "LineFilter", LineFilter, file);
  WriteInt(map, section, "FreqFilter", FreqFilter, file);
  LogStep("CFilter", "EquipmentToFile", "End");
}

// Changes the record alone; the instrument receives the switches when Save runs with the bits 0x2
// and 0x4.
void CFilter::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CFilter", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("LineFilter", LineFilter, 0);
    io.Int("FreqFilter", FreqFilter, 0);
  });
}

}  // namespace qx410
