/*
 * Keeps the measurement and calculation settings of a record (averaging, delta, efficiency,
 * frequency source, user functions, formulas) in step with an instrument and a settings file. A
 * choice is stored as its position in a keyword list, and several lists depend on the element
 * count, an option or the averaging type, so one number can stand for different keywords. Rows tie
 * commands to record fields, and the Query and Set methods pass them to groups::Query and
 * groups::Set. Load reads the averaging type before the count that depends on it, and Save walks
 * tables of steps picked by part and mask.
 */
#include "models/qx600/CMeasureCalc.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <span>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/IniValues.h"
#include "models/common/MeasureCalcCommandRows.h"
#include "models/common/MeasureCalcRows.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

constexpr int kUnitLength = records::measurecalc::rows::kFunctionUnitLength;
// Position 1, "LIN", is the value CountRow tests for, so the order here is fixed.
constexpr Token kAverageTypes[] = {{"EXP", "Exponent"}, {"LIN", "Linear"}};
// The stored count is a position, not the count itself. Position 1 means 4 in this list but 16 in
// the linear one below, so AverageCount has no meaning without AverageType.
constexpr Token kCountsExp[] = {{"2"}, {"4"}, {"8"}, {"16"}, {"32"}, {"64"}};
constexpr Token kCountsLin[] = {{"8"}, {"16"}, {"32"}, {"64"}};
constexpr Token kDeltaModes[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}, {"AC"}};
constexpr Token kDeltaTypes[] = {{"OFF", "---"},
                                 {"DIFF", "Difference"},
                                 {"P3W3_V3A3", "3P3W->3V3A"},
                                 {"ST_DT", "Star->Delta"},
                                 {"DT_ST", "Delta->Star"}};
// The three lists are not prefixes of one another: "PA" is position 3 with two elements and 4 with
// three, and "UDEF1" is 2, 4 or 5. A stored number must be read with the list of the instrument it
// came from.
constexpr Token kEta1[] = {{"OFF"}, {"P1"}, {"UDEF1", "Udef1"}, {"UDEF2", "Udef2"}};
constexpr Token kEta2[] = {{"OFF"}, {"P1"}, {"P2"}, {"PA", "PsigmaA"}, {"UDEF1", "Udef1"}, {"UDEF2", "Udef2"}};
constexpr Token kEta3[] = {{"OFF"}, {"P1"}, {"P2"}, {"P3"}, {"PA", "PsigmaA"}, {"UDEF1", "Udef1"}, {"UDEF2", "Udef2"}};
// Position 0 is "NONE", the term that the parser fills in when a reply is short.
constexpr Token kTerm1[] = {{"NONE", "None"}, {"P1"}};
constexpr Token kTerm2[] = {{"NONE", "None"}, {"P1"}, {"P2"}, {"PA", "PsigmaA"}};
constexpr Token kTerm3[] = {{"NONE", "None"}, {"P1"}, {"P2"}, {"P3"}, {"PA", "PsigmaA"}};
// Here a shorter list is the beginning of the longer one, so a position keeps its meaning from one
// element count to the next: "U2" is 2 in both lists that have it.
constexpr Token kFreq1[] = {{"U1"}, {"I1"}};
constexpr Token kFreq2[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}};
constexpr Token kFreq3[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}};
constexpr Token kSFormulas[] = {{"RMS", "Urms*Irms"},
                                {"MEAN", "Umean*Imean"},
                                {"DC", "Udc*Idc"},
                                {"MRMS", "Umean*Irms"},
                                {"RMEAN", "Urmean*Irmean"}};
constexpr Token kSQ2[] = {{"TYPE1", "Type1"}, {"TYPE2", "Type2"}};
constexpr Token kSQ3[] = {{"TYPE1", "Type1"}, {"TYPE2", "Type2"}, {"TYPE3", "Type3"}};

// Clamped so that the switches below always find a list: a count of 0 is treated as one element
// and a count above 3 as three. Their default branch therefore means exactly three.
int Count(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 3); }
groups::Tokens EtaRow(const CEquipment& eq) {
  switch (Count(eq)) {
    case 1: return kEta1;
    case 2: return kEta2;
    default: return kEta3;
  }
}
groups::Tokens TermRow(const CEquipment& eq) {
  switch (Count(eq)) {
    case 1: return kTerm1;
    case 2: return kTerm2;
    default: return kTerm3;
  }
}
groups::Tokens FreqRow(const CEquipment& eq) {
  switch (Count(eq)) {
    case 1: return kFreq1;
    case 2: return kFreq2;
    default: return kFreq3;
  }
}
// The list follows the type in the record, so AverageType must be current before a count is parsed
// or sent. Any type other than 1 uses the exponential list.
groups::Tokens CountRow(const CMeasureCalc& r) {
  return r.AverageType == 1 ? groups::Tokens(kCountsLin) : groups::Tokens(kCountsExp);
}
// "TYPE3" is offered only when the harmonics option is enabled. A stored 2 has no place in the
// short list, so KeywordOf refuses it on an instrument without that option.
groups::Tokens SQRow(const CEquipment& eq) {
  return eq.IsHarmonicsEnable() ? groups::Tokens(kSQ3) : groups::Tokens(kSQ2);
}

// Uses the element count unclamped; delta needs the option and at least two elements.
bool HasDelta(const CEquipment& eq) { return eq.IsDeltaEnable() && eq.GetElementNum(false) > 1; }
// Gate for the frequency item, which applies to instruments without the added frequency option.
bool NoFQ(const CEquipment& eq) { return !eq.IsAddFrequencyEnable(); }

// The keyword of a row, or a value error: a value with no place in this
// instrument's list is never sent.
QString KeywordOf(groups::Tokens row, int column, const char* setName, const char* field) {
  // The check covers both a position outside the list and an empty keyword. For example, 6 is
  // "UDEF2" with three elements, but the list for two elements ends at 5, so sending it raises a
  // value error.
  const char* token = groups::TokenAt(row, column);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue(setName, QString::fromLatin1(field), QString::number(column));
  return QString::fromLatin1(token);
}

// Entries are numbered from 1 in the commands and in the public methods, but from 0 in the
// record's arrays. A row's parse and field functions get the array position, while its command
// function gets the number and subtracts 1.
const groups::Index<CMeasureCalc> kTwo{.max = 2};
const groups::Index<CMeasureCalc> kEight{.max = CMeasureCalc::kFunctions};

const Setting<CMeasureCalc> kAvgState{
    .queryName = "QueryAverageState",
    .setName = "SetAverageState",
    .query = ":MEAS:AVER:STAT?",
    .set = ":MEAS:AVER:STAT %d",
    .fields = {groups::SwitchField<CMeasureCalc>(groups::Member<&CMeasureCalc::AverageState>)}};
// Takes the shared rows and replaces the parts whose keyword list depends on the instrument or on
// the record. Those cannot use a fixed ChoiceField, so they look up their list at the moment of
// each parse or command.
const models::MeasureCalcCommandRows<CMeasureCalc> kMeasureRows = [] {
  auto rows = models::SharedMeasureCalcCommandRows<CMeasureCalc>();
  rows.averageCount.parse = [](const Ctx&, CMeasureCalc& r, int, const QString& reply) {
    r.AverageCount = groups::ReplyToken(reply, CountRow(r));
    return 0;
  };
  rows.averageCount.command = [](const Ctx&, CMeasureCalc& r, int) {
    return QStringLiteral(":MEAS:AVER:COUN ") + KeywordOf(CountRow(r), r.AverageCount, "SetAverageCount", "AveCount");
  };
  rows.averageType.fields = {
      groups::ChoiceField<CMeasureCalc>(groups::Member<&CMeasureCalc::AverageType>, kAverageTypes, "AveType")};
  // A new type changes what the stored count position means, so the count is queried again after
  // the type has been set. This overwrites AverageCount; Save puts the wanted value back where it
  // needs it.
  rows.averageType.readBack = [](const Ctx& c, CMeasureCalc& r, int) { r.QueryAverageCount(c.eq, c.id); };
  rows.eta.index = kTwo;
  // A reply without a comma has no second part, and that part then counts as "OFF". With two
  // elements, "P2,P1" gives {2, 1} and "P1" gives {1, 0}.
  rows.eta.parse = [](const Ctx& c, CMeasureCalc& r, int entry, const QString& reply) {
    const qsizetype comma = reply.indexOf(QLatin1Char(','));
    const QString den = comma >= 0 ? reply.mid(comma + 1) : QStringLiteral("OFF");
    r.EfficiencyEta[std::size_t(entry)] = {
        groups::ReplyToken(reply.left(comma >= 0 ? comma : reply.size()), EtaRow(c.eq)),
        groups::ReplyToken(den, EtaRow(c.eq))};
    return 0;
  };
  // With three elements, index 1 and the pair {3, 0}, the command is ":MEAS:EFF:ETA1 P3,OFF". Both
  // keywords are looked up before the text is returned, so one bad value stops the whole command.
  rows.eta.command = [](const Ctx& c, CMeasureCalc& r, int index) {
    const auto& f = r.EfficiencyEta[std::size_t(index - 1)];
    return QString::asprintf(":MEAS:EFF:ETA%d ", index) +
           KeywordOf(EtaRow(c.eq), f[0], "SetEfficiencyEta", "EfficiencyEta0") + QLatin1Char(',') +
           KeywordOf(EtaRow(c.eq), f[1], "SetEfficiencyEta", "EfficiencyEta1");
  };
  rows.udef.index = kTwo;
  rows.udef.parse = [](const Ctx& c, CMeasureCalc& r, int entry, const QString& reply) {
    const QStringList parts = reply.split(QLatin1Char(','));
    // All four read before any is kept: a garbled part leaves the
    // record as it was.
    auto terms = r.EfficiencyUdef[std::size_t(entry)];
    // Missing parts count as "NONE" and parts after the fourth are ignored: with two elements,
    // "P1,P2" gives {1, 2, 0, 0}.
    for (int k = 0; k < 4; ++k)
      terms[std::size_t(k)] = groups::ReplyToken(k < parts.size() ? parts[k] : QStringLiteral("NONE"), TermRow(c.eq));
    r.EfficiencyUdef[std::size_t(entry)] = terms;
    return 0;
  };
  // All four terms go out, unused ones included: with two elements, index 2 and {1, 2, 0, 0} give
  // ":MEAS:EFF:UDEF2 P1,P2,NONE,NONE".
  rows.udef.command = [](const Ctx& c, CMeasureCalc& r, int index) {
    QStringList terms;
    for (const int t : r.EfficiencyUdef[std::size_t(index - 1)])
      terms.append(KeywordOf(TermRow(c.eq), t, "SetEfficiencyUdef", "EfficiencyUdef"));
    return QString::asprintf(":MEAS:EFF:UDEF%d ", index) + terms.join(QLatin1Char(','));
  };
  rows.frequencyItem.index = kTwo;
  rows.frequencyItem.gate = NoFQ;
  rows.frequencyItem.parse = [](const Ctx& c, CMeasureCalc& r, int entry, const QString& reply) {
    r.FrequencyItem[std::size_t(entry)] = groups::ReplyToken(reply, FreqRow(c.eq));
    return 0;
  };
  // Index 2 with a stored 3 on a two-element instrument gives ":MEAS:FREQ:ITEM2 I2".
  rows.frequencyItem.command = [](const Ctx& c, CMeasureCalc& r, int index) {
    return QString::asprintf(":MEAS:FREQ:ITEM%d ", index) +
           KeywordOf(FreqRow(c.eq), r.FrequencyItem[std::size_t(index - 1)], "SetFrequencyItem", "Frequency");
  };
  // The list is picked by the harmonics option on reading and on sending alike, so a position read
  // from an instrument goes back to it as the same keyword.
  rows.sqFormula.parse = [](const Ctx& c, CMeasureCalc& r, int, const QString& reply) {
    r.SQFormula = groups::ReplyToken(reply, SQRow(c.eq));
    return 0;
  };
  rows.sqFormula.command = [](const Ctx& c, CMeasureCalc& r, int) {
    return QStringLiteral(":MEAS:SQF ") + KeywordOf(SQRow(c.eq), r.SQFormula, "SetSQFormula", "SQFormula");
  };
  return rows;
}();

const Setting<CMeasureCalc> kDeltaMode{
    .queryName = "QueryDeltaMode",
    .setName = "SetDeltaMode",
    .query = ":MEAS:DM:MODE?",
    .set = ":MEAS:DM:MODE %s",
    .fields = {groups::ChoiceField<CMeasureCalc>(groups::Member<&CMeasureCalc::DeltaMode>, kDeltaModes, "DeltaMode")},
    .gate = HasDelta};
// One keyword covers the instrument's delta type, and it lives in DeltaTypeA; this row does not
// touch DeltaTypeB and DeltaTypeC.
const Setting<CMeasureCalc> kDeltaType{
    .queryName = "QueryDeltaType",
    .setName = "SetDeltaType",
    .query = ":MEAS:DM:SIGMA?",
    .set = ":MEAS:DM:SIGMA %s",
    .fields = {groups::ChoiceField<CMeasureCalc>(groups::Member<&CMeasureCalc::DeltaTypeA>, kDeltaTypes, "DeltaTypeA")},
    .gate = HasDelta};
// The %d takes the function's number, from 1 to kFunctions, while the field accessor gets the
// array position, one lower. The same holds for the state and unit rows.
const Setting<CMeasureCalc> kExpr{
    .queryName = "QueryFunctionExpression",
    .setName = "SetFunctionExpression",
    .query = ":MEAS:FUNC%d:EXPR?",
    .set = ":MEAS:FUNC%d:EXPR %s",
    .fields = {groups::TextField<CMeasureCalc>(
        [](CMeasureCalc& r, int e) -> QString& { return r.Functions[std::size_t(e)].Expression; },
        "FunctionExpression")},
    .index = kEight,
    .setError = "::Error"};
// The first %d of the set command is the function's number and the second its on/off state.
const Setting<CMeasureCalc> kFuncState{.queryName = "QueryFunctionState",
                                       .setName = "SetFunctionState",
                                       .query = ":MEAS:FUNC%d:STAT?",
                                       .set = ":MEAS:FUNC%d:STAT %d",
                                       .fields = {groups::SwitchField<CMeasureCalc>([](CMeasureCalc& r, int e) -> int& {
                                         return r.Functions[std::size_t(e)].State;
                                       })},
                                       .index = kEight,
                                       .setError = "::Error"};
// Unlike the expression, the unit is given a length limit, kUnitLength.
const Setting<CMeasureCalc> kUnit{
    .queryName = "QueryFunctionUnit",
    .setName = "SetFunctionUnit",
    .query = ":MEAS:FUNC%d:UNIT?",
    .set = ":MEAS:FUNC%d:UNIT %s",
    .fields = {groups::TextField<CMeasureCalc>(
        [](CMeasureCalc& r, int e) -> QString& { return r.Functions[std::size_t(e)].Unit; }, "FunctionUnit",
        kUnitLength)},
    .index = kEight,
    .setError = "::Error"};
const Setting<CMeasureCalc> kMaxHold{
    .queryName = "QueryMaxHold",
    .setName = "SetMaxHold",
    .query = ":MEAS:MHOL?",
    .set = ":MEAS:MHOL %d",
    .fields = {groups::SwitchField<CMeasureCalc>(groups::Member<&CMeasureCalc::MaxHold>)},
    .setError = "::Error"};
const Setting<CMeasureCalc> kSFor{
    .queryName = "QuerySFormula",
    .setName = "SetSFormula",
    .query = ":MEAS:SFOR?",
    .set = ":MEAS:SFOR %s",
    .fields = {groups::ChoiceField<CMeasureCalc>(groups::Member<&CMeasureCalc::SFormula>, kSFormulas, "SFormula")},
    .setError = "::Error"};
const Setting<CMeasureCalc> kSyncMode = models::SharedMeasureSyncRow<CMeasureCalc>();

// The unit's quotes are doubled in the file, so that the text survives the
// profile functions' own quote handling.
QString Doubled(const QString& s) {
  // QString::replace changes the string it is called on, hence the copy. A unit a"b becomes a""b.
  QString out = s;
  return out.replace(QLatin1String("\""), QLatin1String("\"\""));
}
// Reverses Doubled: each pair of quotes becomes one, and a single quote is left alone.
QString Undoubled(const QString& s) {
  QString out = s;
  return out.replace(QLatin1String("\"\""), QLatin1String("\""));
}

// One list of keys serves both directions. IO::kReading tells them apart at compile time, which
// matters only for the texts, since they are changed on their way to the file.
template <class IO>
void MeasureCalcIniFields(IO& io, CMeasureCalc& r) {
  io.Int("AveCount", r.AverageCount, 0);
  io.Int("AveState", r.AverageState, 0);
  io.Int("AveType", r.AverageType, 0);
  io.Int("CompEfficiency", r.CompEfficiency, 0);
  // The key is spelled differently from the member. Keep the key as it is, or files already
  // written lose this value on reading.
  io.Int("CompV3VA", r.CompV3A3, 0);
  // Keys are numbered from 1 and the array from 0.
  for (int k = 0; k < 3; ++k) io.Int({"CompWiring", k + 1}, r.CompWiring[std::size_t(k)], 0);
  io.Int("DeltaMode", r.DeltaMode, 0);
  io.Int("DeltaTypeA", r.DeltaTypeA, 0);
  io.Int("DeltaTypeB", r.DeltaTypeB, 0);
  io.Int("DeltaTypeC", r.DeltaTypeC, 0);
  for (int n = 1; n <= 2; ++n) {
    // The 0 or 1 in the key name is the place within the pair, first or second part of the ETA
    // command; n is the number of the pair.
    io.Int({"EfficiencyEta0", n}, r.EfficiencyEta[std::size_t(n - 1)][0], 0);
    io.Int({"EfficiencyEta1", n}, r.EfficiencyEta[std::size_t(n - 1)][1], 0);
  }
  // The first digit of the key is the term and the second the definition: t = 3 and n = 2 give
  // "EfficiencyUdef32", stored in EfficiencyUdef[1][2]. Swapping the two would mix up the terms of
  // existing files.
  for (int n = 1; n <= 2; ++n)
    for (int t = 1; t <= 4; ++t)
      io.Int(inifields::Key(QStringLiteral("EfficiencyUdef%1%2").arg(t).arg(n)),
             r.EfficiencyUdef[std::size_t(n - 1)][std::size_t(t - 1)], 0);
  for (int n = 1; n <= 2; ++n) io.Int({"Frequency", n}, r.FrequencyItem[std::size_t(n - 1)], 0);
  for (int n = 1; n <= CMeasureCalc::kFunctions; ++n) {
    CMeasureCalc::Function& f = r.Functions[std::size_t(n - 1)];
    // A text between quotes is written in one more pair, so that it comes
    // back whole.
    QString expression = IO::kReading ? f.Expression : KeepEnclosingQuotes(f.Expression);
    io.Text({"FunctionExpression", n}, expression, QString());
    // Copied back on reading alone. When writing, the local may carry the extra pair of quotes,
    // which must not get into the record.
    if constexpr (IO::kReading) f.Expression = expression;
    io.Int({"FunctionState", n}, f.State, 0);
    // Order matters when writing: the quotes inside the unit are doubled first, and the enclosing
    // pair is dealt with afterwards, so that Undoubled on reading meets the doubled text.
    QString unit = IO::kReading ? Doubled(f.Unit) : KeepEnclosingQuotes(Doubled(f.Unit));
    io.Text({"FunctionUnit", n}, unit, QString());
    if constexpr (IO::kReading) f.Unit = Undoubled(unit);
  }
  io.Int("MaxHold", r.MaxHold, 0);
  io.Int("Phase", r.Phase, 0);
  io.Int("SFormula", r.SFormula, 0);
  io.Int("SQFormula", r.SQFormula, 0);
  io.Int("Synchronize", r.Synchronize, 0);
}

}  // namespace

// With throwOnError the shared query path is used. Without it, a failed query is reported through
// the returned code and the state is set to 0, so a caller that ignores the code sees averaging as
// off rather than an old value.
int CMeasureCalc::QueryAverageState(CEquipment& eq, int id, bool throwOnError) {
  if (throwOnError) return groups::Query(Ctx(eq, id), *this, kAvgState);
  QString reply;
  const int result = eq.Query(id, QStringLiteral(":MEAS:AVER:STAT?"), reply);
  AverageState = result != 0 ? 0 : groups::ReplyInt(reply);
  return result;
}

int CMeasureCalc::SetAverageState(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kAvgState); }
int CMeasureCalc::QueryAverageType(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.averageType);
}
// Also changes AverageCount, because the row's read-back queries the count for the new type. A
// caller that wants to keep its count must save it first and send it afterwards.
int CMeasureCalc::SetAverageType(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.averageType);
}
// The reply is matched against the list for the type in the record; query the type first if it may
// have changed.
int CMeasureCalc::QueryAverageCount(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.averageCount);
}
int CMeasureCalc::SetAverageCount(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.averageCount);
}
int CMeasureCalc::QueryDeltaMode(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kDeltaMode); }
int CMeasureCalc::SetDeltaMode(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kDeltaMode); }
int CMeasureCalc::QueryDeltaType(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kDeltaType); }
int CMeasureCalc::SetDeltaType(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kDeltaType); }
// For the efficiency and frequency methods, i is the entry's number, not its array position; Load
// passes 0 instead of a number.
int CMeasureCalc::QueryEfficiencyEta(CEquipment& eq, int id, int i) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.eta, i);
}
int CMeasureCalc::SetEfficiencyEta(CEquipment& eq, int id, int i) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.eta, i);
}
int CMeasureCalc::QueryEfficiencyUdef(CEquipment& eq, int id, int i) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.udef, i);
}
int CMeasureCalc::SetEfficiencyUdef(CEquipment& eq, int id, int i) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.udef, i);
}
int CMeasureCalc::QueryFrequencyItem(CEquipment& eq, int id, int i) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.frequencyItem, i);
}
int CMeasureCalc::SetFrequencyItem(CEquipment& eq, int id, int i) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.frequencyItem, i);
}
// Load calls the three function queries with numbers from 1 to kFunctions, one function at a time.
int CMeasureCalc::QueryFunctionExpression(CEquipment& eq, int id, int i) {
  return groups::Query(Ctx(eq, id), *this, kExpr, i);
}
int CMeasureCalc::SetFunctionExpression(CEquipment& eq, int id, int i) {
  return groups::Set(Ctx(eq, id), *this, kExpr, i);
}
int CMeasureCalc::QueryFunctionState(CEquipment& eq, int id, int i) {
  return groups::Query(Ctx(eq, id), *this, kFuncState, i);
}
int CMeasureCalc::SetFunctionState(CEquipment& eq, int id, int i) {
  return groups::Set(Ctx(eq, id), *this, kFuncState, i);
}
int CMeasureCalc::QueryFunctionUnit(CEquipment& eq, int id, int i) {
  return groups::Query(Ctx(eq, id), *this, kUnit, i);
}
int CMeasureCalc::SetFunctionUnit(CEquipment& eq, int id, int i) { return groups::Set(Ctx(eq, id), *this, kUnit, i); }
int CMeasureCalc::QueryMaxHold(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kMaxHold); }
int CMeasureCalc::SetMaxHold(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kMaxHold); }
int CMeasureCalc::QueryPhase(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kMeasureRows.phase); }
int CMeasureCalc::SetPhase(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kMeasureRows.phase); }
int CMeasureCalc::QuerySFormula(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSFor); }
int CMeasureCalc::SetSFormula(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSFor); }
int CMeasureCalc::QuerySQFormula(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.sqFormula);
}
int CMeasureCalc::SetSQFormula(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.sqFormula);
}
int CMeasureCalc::QuerySynchronize(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSyncMode); }
int CMeasureCalc::SetSynchronize(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kSyncMode); }

int CMeasureCalc::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryAverageState(eq, id, true);
    // Must come before the count: with an old type in the record, a reply of "16" would be stored
    // as position 3 (exponential) instead of 1 (linear).
    QueryAverageType(eq, id);
    QueryAverageCount(eq, id);
    QueryDeltaMode(eq, id);
    QueryDeltaType(eq, id);
    QueryEfficiencyEta(eq, id, 0);
    QueryEfficiencyUdef(eq, id, 0);
    QueryFrequencyItem(eq, id, 0);
    for (int n = 1; n <= kFunctions; ++n) {
      QueryFunctionExpression(eq, id, n);
      QueryFunctionState(eq, id, n);
      QueryFunctionUnit(eq, id, n);
    }
    QueryMaxHold(eq, id);
    QueryPhase(eq, id);
    QuerySFormula(eq, id);
    QuerySQFormula(eq, id);
    QuerySynchronize(eq, id);
  });
}

// Part 1 to 6 sends the steps of that group whose bits are set in mask, part 0 sends everything,
// and any other part sends only the synchronization. The meaning of a mask bit differs from part
// to part.
int CMeasureCalc::Save(CEquipment& eq, int id, int part, int index, int mask) {
  using Step = groups::SaveStep<CMeasureCalc>;
  constexpr int kIndex = groups::kSaveIndex;
  constexpr auto bit = [](int n) { return 1u << n; };
  // Each part's steps (parts 1 to 6, the sixth the averaging), the mask bits
  // that select them, in the order they are sent; kIndex: the Save's index.
  static const Step delta[] = {{bit(11), &kDeltaMode, 0}, {bit(4), &kDeltaType, 0}};
  // Several bits share one step, because the command carries the whole pair or all four terms:
  // changing a single term, say bit 16, sends the complete definition.
  static const Step efficiency[] = {
      {bit(3) | bit(4) | bit(6) | bit(7) | bit(9) | bit(10) | bit(12) | bit(13), &kMeasureRows.eta, kIndex},
      {bit(15) | bit(16) | bit(17) | bit(18) | bit(20) | bit(21) | bit(22) | bit(23), &kMeasureRows.udef, kIndex}};
  // Each bit has its own fixed entry here, so the index given to Save plays no role in this part.
  static const Step frequency[] = {{bit(1), &kMeasureRows.frequencyItem, 1}, {bit(2), &kMeasureRows.frequencyItem, 2}};
  static const Step functions[] = {{bit(2), &kExpr, kIndex}, {bit(1), &kFuncState, kIndex}, {bit(4), &kUnit, kIndex}};
  static const Step others[] = {{bit(8), &kMaxHold, 0},
                                {bit(3), &kMeasureRows.phase, 0},
                                {bit(1), &kSFor, 0},
                                {bit(2), &kMeasureRows.sqFormula, 0}};
  static const Step averaging[] = {
      {bit(3), &kMeasureRows.averageCount, 0}, {bit(1), &kAvgState, 0}, {bit(2), &kMeasureRows.averageType, 0}};
  // Position n - 1 holds part n. Averaging must stay last, since part 0 takes the first five and
  // handles averaging separately.
  static const std::span<const Step> parts[] = {delta, efficiency, frequency, functions, others, averaging};
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    // A stored value with no place here (a file or copy from another
    // instrument) is skipped with a warning; the rest goes on.
    if (part >= 1 && part <= static_cast<int>(std::size(parts))) {
      // Leaves the lambda afterwards, so a single part never sends the synchronization at the end.
      groups::SaveMasked(c, *this, parts[part - 1], index, static_cast<unsigned>(mask), kClassName);
      return;
    }
    if (part == 0) {
      // All mask bits are set, so every step of the five groups is sent; the steps marked kIndex
      // still use the index given to Save.
      for (const std::span<const Step> steps : std::span(parts).first(5))
        groups::SaveMasked(c, *this, steps, index, ~0u, kClassName);
      groups::Set(c, *this, kAvgState, 0, kClassName);
      // The type's read-back brings the instrument's count for the new
      // type: the group's count goes out after it.
      const int count = AverageCount;
      groups::Set(c, *this, kMeasureRows.averageType, 0, kClassName);
      // For example, the record wants linear with position 2. Setting the type may read back "8",
      // which stores 0; putting 2 back makes the next line send ":MEAS:AVER:COUN 32".
      AverageCount = count;
      groups::Set(c, *this, kMeasureRows.averageCount, 0, kClassName);
    }
    groups::Set(c, *this, kSyncMode, 0, kClassName);
  });
}

// Writes the values held in the record and sends no query, so the record must have been loaded
// before.
void CMeasureCalc::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CMeasureCalc", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { MeasureCalcIniFields(io, *this); });
}

// Changes the record only. The numbers are taken over without a check against this instrument's
// lists; that happens when a command is built from them.
void CMeasureCalc::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  groups::FromFile("CMeasureCalc", true, "", file, section,
                   [this](inifields::FieldReader& io) { MeasureCalcIniFields(io, *this); });
}

}  // namespace qx600
