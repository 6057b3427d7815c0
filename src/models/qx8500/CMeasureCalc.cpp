/*
 * Translates the computation settings of a measurement (averaging, compensation, efficiency
 * formulas, user functions, sampling and others) between the record, the instrument's commands and
 * the settings file. Rows describe the commands, groups::Query and groups::Set carry them out, and
 * most methods of the class merely pick a row. Many members hold a position in a token list, not a
 * value, and some lists depend on the average type, the number of elements or the options. The
 * average type must therefore be read before the count, and the efficiency lists are rebuilt
 * before their queries. Save picks its steps by part and mask, and some of them send nothing while
 * the band is wide.
 */
#include "models/qx8500/CMeasureCalc.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcCommandRows.h"
#include "models/common/MeasureCalcRows.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;
namespace shared = records::measurecalc::rows;

// ---- Efficiency choices ------------------------------------------------------

constexpr EfficiencyItem kOff{"OFF", "OFF", 0};
// Takes position 0 in the Udef rows as kOff does in the Eta rows, so a zeroed record means an
// unused term.
constexpr EfficiencyItem kNone{"NONE", "None", 0};
constexpr EfficiencyItem kP1{"P1", "P1", 0}, kP2{"P2", "P2", 0}, kP3{"P3", "P3", 0}, kP4{"P4", "P4", 0};
constexpr EfficiencyItem kPA{"PA", "PsigmaA", 0}, kPB{"PB", "PsigmaB", 0};
// The flag makes Usable drop this item when the motor option is missing.
constexpr EfficiencyItem kPM{"PM", "Pm", kNeedsMotor};
constexpr EfficiencyItem kUdef1{"UDEF1", "Udef1", 0}, kUdef2{"UDEF2", "Udef2", 0};

// The record and the settings file keep positions in the filtered rows, so inserting or moving an
// item changes the meaning of stored values. On two elements "PM" is 4 and "UDEF1" 5 with the
// motor option; without it "UDEF1" moves up to 4.
constexpr EfficiencyItem kEta1[] = {kOff, kP1, kPM, kUdef1, kUdef2};
constexpr EfficiencyItem kEta2[] = {kOff, kP1, kP2, kPA, kPM, kUdef1, kUdef2};
constexpr EfficiencyItem kEta3[] = {kOff, kP1, kP2, kP3, kPA, kPM, kUdef1, kUdef2};
constexpr EfficiencyItem kEta4[] = {kOff, kP1, kP2, kP3, kP4, kPA, kPB, kPM, kUdef1, kUdef2};
// These rows list no "UDEF" items, so a user defined sum cannot refer to another one.
constexpr EfficiencyItem kUdefRow1[] = {kNone, kP1, kPM};
constexpr EfficiencyItem kUdefRow2[] = {kNone, kP1, kP2, kPA, kPM};
// On three elements the instrument offers Pm here without the motor option.
constexpr EfficiencyItem kUdefRow3[] = {kNone, kP1, kP2, kP3, kPA, {"PM", "Pm", 0}};
constexpr EfficiencyItem kUdefRow4[] = {kNone, kP1, kP2, kP3, kP4, kPA, kPB, kPM};

// An element number outside 1 to 4 gives an empty row and so an empty list. The rebuild methods
// avoid this by passing the clamped number.
std::span<const EfficiencyItem> EtaRow(int n) {
  switch (n) {
    case 1: return kEta1;
    case 2: return kEta2;
    case 3: return kEta3;
    case 4: return kEta4;
    default: return {};
  }
}

std::span<const EfficiencyItem> UdefRow(int n) {
  switch (n) {
    case 1: return kUdefRow1;
    case 2: return kUdefRow2;
    case 3: return kUdefRow3;
    case 4: return kUdefRow4;
    default: return {};
  }
}

// Keeps the order of the row. An item left out moves the later ones forward, which is why
// positions are valid only together with the list they were found in.
EfficiencyItems Usable(std::span<const EfficiencyItem> row, bool motor, bool denominator) {
  EfficiencyItems out;
  for (const EfficiencyItem& item : row) {
    if ((item.Flags & kNeedsMotor) != 0 && !motor) continue;
    // As a divisor, "OFF" becomes "1" at the same position. Numerator and denominator lists thus
    // stay equally long, and denominator 0 means that there is no divisor.
    if (denominator && qstrcmp(item.Token, "OFF") == 0) {
      out.push_back({"1", "1", item.Flags});
    } else {
      out.push_back(item);
    }
  }
  return out;
}

// The position of the token in the list (case ignored). A token the list
// lacks names an entry only as its whole position, as in every list;
// anything else fails the query (groups::ReplyRangeError) and the record
// keeps its items.
int Position(const EfficiencyItems& list, const QString& token) {
  // Tokens are tried before positions. In a denominator list the text "1" therefore matches the
  // token at position 0 and is not taken as position 1.
  for (std::size_t k = 0; k < list.size(); ++k)
    if (token.compare(QLatin1String(list[k].Token), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return groups::UnmatchedPosition(token, static_cast<int>(list.size()));
}

// ---- Token tables --------------------------------------------------------------

constexpr Token kAveTypes[] = {{"EXP", "Exponent"}, {"LIN", "Linear"}};
// The same position means another count in each row: position 2 is "8" here and "32" in the linear
// row. AveCount has no meaning without AveType.
constexpr Token kCountExp[] = {{"2"}, {"4"}, {"8"}, {"16"}, {"32"}, {"64"}};
constexpr Token kCountLin[] = {{"8"}, {"16"}, {"32"}, {"64"}, {"128"}, {"256"}};
constexpr Token kCompWiring[] = {{"OFF"}, {"U_I"}, {"I_U"}};
// Stand in the command where other rows have an index number: index 1 is "SIGMA", index 2 "SIGMB".
constexpr Token kUnits[] = {{"SIGMA"}, {"SIGMB"}};
constexpr Token kDeltaModes[] = {{"OFF", "---"},
                                 {"DIFF", "Difference"},
                                 {"P3W3_V3A3", "3P3W->3V3A"},
                                 {"ST_DT", "Star->Delta"},
                                 {"DT_ST", "Delta->Star"}};
constexpr Token kSampling[] = {{"AUTO", "Auto"}, {"CLKA", "Clock A"}, {"CLKB", "Clock B"}, {"CLKC", "Clock C"}};
constexpr Token kSQFormula[] = {{"TYPE1", "Type1"}, {"TYPE2", "Type2"}, {"TYPE3", "Type3"}};
// Voltage and current of one element stand together, in element order, so a shorter instrument's
// list is simply the front part of this one.
constexpr Token kFrequency[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"U4"}, {"I4"}};

// The tables and arrays cover one to four elements; a reported number of 0 is treated as 1, a
// larger one than 4 as 4.
int MeasureElements(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 4); }

// An unknown type gets an empty row, in which no count has a place.
groups::Tokens CountRow(int type) {
  if (type == 0) return kCountExp;
  if (type == 1) return kCountLin;
  return {};
}
// "TYPE3" exists only with the harmonics option.
groups::Tokens SQRow(const CEquipment& eq) { return groups::Tokens(kSQFormula).first(eq.IsHarmonicsEnable() ? 3 : 2); }
groups::Tokens FrequencyRow(const CEquipment& eq) {
  // Two tokens for each element: with two elements the row ends after "I2".
  return groups::Tokens(kFrequency).first(static_cast<std::size_t>(2 * MeasureElements(eq)));
}

// The token at a position of a row; a position without one is never sent.
QString RowToken(groups::Tokens row, int position, const char* name, const char* field) {
  // Positions can come from a file or a caller without a check, so this is where one outside the
  // row is caught. The error names the field and the position.
  const char* token = groups::TokenAt(row, position);
  if (token == nullptr || *token == '\0')
    groups::ThrowValue(name, QString::fromLatin1(field), QString::number(position));
  return QString::fromLatin1(token);
}

// Delta computation needs the option and elements wired alike; sum
// group A exists from two elements, B with four.
bool DeltaAllowed(const CEquipment& eq) { return eq.IsDeltaEnable() && eq.IsDeltaWiringEnable(); }
// Uses the number of elements as reported, not the clamped one. Three elements have only group A
// (unit 0).
bool UnitExists(const CEquipment& eq, int unit) { return eq.GetElementNum(false) >= (unit == 0 ? 2 : 4); }

// Builds the row of a setting with one token. The accessor returns a reference, so the same
// function serves for storing a reply and for reading the value to send.
Setting<CMeasureCalc> Choice(const char* q, const char* s, const char* query, const char* set,
                             int& (*at)(CMeasureCalc&, int), groups::Tokens tokens, const char* field,
                             const char* setError = "::Error") {
  return {.queryName = q,
          .setName = s,
          .query = query,
          .set = set,
          .fields = {groups::ChoiceField<CMeasureCalc>(at, tokens, field)},
          .setError = setError};
}

// ---- Rows -------------------------------------------------------------------------

const Setting<CMeasureCalc> kCompEfficiency{
    .queryName = "QueryCompensationEfficiency",
    .setName = "SetCompensationEfficiency",
    .query = ":MEAS:COMP:EFF?",
    .set = ":MEAS:COMP:EFF %d",
    .fields = {groups::SwitchField<CMeasureCalc>(groups::Member<&CMeasureCalc::CompEfficiency>, "CompEfficiency")}};
// CompWiring[0] belongs to the file key "CompV3VA", so the elements start at 1; the accessor
// counts from 0 and has to add one.
const Setting<CMeasureCalc> kCompWiringRow{
    .queryName = "QueryCompensationWiring",
    .setName = "SetCompensationWiring",
    .query = ":MEAS:COMP:WIR:ELEM%d?",
    .set = ":MEAS:COMP:WIR:ELEM%d %s",
    .fields = {groups::ChoiceField<CMeasureCalc>(
        [](CMeasureCalc& r, int k) -> int& { return r.CompWiring[std::size_t(k + 1)]; }, kCompWiring, "CompWiring")},
    .index = {.maxOf = [](const CEquipment& eq, const CMeasureCalc&) { return MeasureElements(eq); }},
    .setError = "::Error"};
// The callers pass the unit plus one: unit 1 goes in as index 2, is sent as "SIGMB" and is kept in
// DeltaModeSigma[1].
const Setting<CMeasureCalc> kDelta{.queryName = "QueryDeltaSigmaMode",
                                   .setName = "SetDeltaSigmaMode",
                                   .query = ":MEAS:DM:%s?",
                                   .set = ":MEAS:DM:%s %s",
                                   .fields = {groups::ChoiceField<CMeasureCalc>(
                                       [](CMeasureCalc& r, int k) -> int& { return r.DeltaModeSigma[std::size_t(k)]; },
                                       kDeltaModes, "DeltaModeSigma")},
                                   .index = {.max = 2, .all = false, .names = kUnits}};
const Setting<CMeasureCalc> kPcIecRow = models::SharedPcIecRow<CMeasureCalc>();
const Setting<CMeasureCalc> kSamplingRow = Choice("QuerySampling", "SetSampling", ":MEAS:SAMP?", ":MEAS:SAMP %s",
                                                  groups::Member<&CMeasureCalc::Sampling>, kSampling, "Sampling");
const Setting<CMeasureCalc> kSyncRow = models::SharedMeasureSyncRow<CMeasureCalc>();

// Efficiency formulas: positions in the lists the last query built.
int QueryEta(const Ctx& c, CMeasureCalc& r, int k);
// Both are declared ahead because the read-backs of the rows call them, while their bodies use the
// finished rows.
int QueryUdef(const Ctx& c, CMeasureCalc& r, int u);

// Starts from the shared rows and overrides what differs here. The lambdas inside may name
// kMeasureRows itself, since they run with a query or set and not while the table is being built.
const models::MeasureCalcCommandRows<CMeasureCalc> kMeasureRows = [] {
  auto rows = models::SharedMeasureCalcCommandRows<CMeasureCalc>();
  // The type in the record selects the row for the reply: "16" is position 3 for the exponential
  // type but position 1 for the linear one. AveType must match the instrument at this moment.
  rows.averageCount.parse = [](const Ctx&, CMeasureCalc& r, int, const QString& reply) {
    r.AveCount = groups::ReplyToken(reply, CountRow(r.AveType));
    return 0;
  };
  rows.averageCount.command = [](const Ctx&, CMeasureCalc& r, int) {
    // The count is looked up in the row of the record's type, so the same AveCount sends another
    // token after AveType has changed.
    return QStringLiteral(":MEAS:AVER:COUN ") +
           RowToken(CountRow(r.AveType), r.AveCount, "SetAverageCount", "AveCount");
  };
  rows.averageType.fields = {
      groups::ChoiceField<CMeasureCalc>(groups::Member<&CMeasureCalc::AveType>, kAveTypes, "AveType")};
  // The count token depends on the type: a new type reads the count back too.
  rows.averageType.after = [](const Ctx& c, CMeasureCalc& r, int) { groups::Query(c, r, kMeasureRows.averageCount); };
  rows.eta.index = {.max = 4};
  // A parser gets the index counted from 0, a command function counted from 1. ETA1 is
  // EfficiencyEta[0] in both.
  rows.eta.parse = [](const Ctx&, CMeasureCalc& r, int k, const QString& reply) {
    const QStringList parts = reply.split(QLatin1Char(','));
    // Both parts are read before either is kept.
    const int numerator = Position(r.EtaNumeratorList(), parts.value(0));
    // A reply without a second part has no divisor, which is the token "1": the reply "P1" gives
    // numerator 1 and denominator 0.
    const int denominator = Position(r.EtaDenominatorList(), parts.size() > 1 ? parts[1] : QStringLiteral("1"));
    CMeasureCalc::Eta& eta = r.EfficiencyEta[std::size_t(k)];
    eta.Numerator = numerator;
    eta.Denominator = denominator;
    return 0;
  };
  rows.eta.command = [](const Ctx&, CMeasureCalc& r, int k) {
    const CMeasureCalc::Eta& eta = r.EfficiencyEta[std::size_t(k - 1)];
    // The positions are resolved in the lists of the last rebuild, the same ones a caller gets
    // from the list getters to choose from.
    const EfficiencyItems numerators = r.EtaNumeratorList();
    const EfficiencyItems denominators = r.EtaDenominatorList();
    // The cast turns a negative position into a very large number, so one comparison covers both
    // ends of the list.
    if (static_cast<std::size_t>(eta.Numerator) >= numerators.size() ||
        static_cast<std::size_t>(eta.Denominator) >= denominators.size())
      groups::ThrowValue("SetEfficiencyEta", QStringLiteral("EfficiencyEta"),
                         QStringLiteral("%1,%2").arg(eta.Numerator).arg(eta.Denominator));
    const char* numerator = numerators[std::size_t(eta.Numerator)].Token;
    const char* denominator = denominators[std::size_t(eta.Denominator)].Token;
    // A divisor of 1 is left out of the command, the counterpart of the parser's default:
    // ":MEAS:EFF:ETA1 P1" as against ":MEAS:EFF:ETA1 P1,PM".
    if (qstrcmp(denominator, "1") == 0) return groups::FormatCommand(":MEAS:EFF:ETA%d %s", {k, numerator});
    return groups::FormatCommand(":MEAS:EFF:ETA%d %s,%s", {k, numerator, denominator});
  };
  // Goes through QueryEta so that the lists are rebuilt before the reply is looked up in them.
  rows.eta.readBack = [](const Ctx& c, CMeasureCalc& r, int k) { QueryEta(c, r, k); };
  rows.udef.index = {.max = 2};
  rows.udef.parse = [](const Ctx&, CMeasureCalc& r, int k, const QString& reply) {
    const QStringList parts = reply.split(QLatin1Char(','));
    const EfficiencyItems list = r.UdefItemList();
    // Every term is read before any is kept.
    auto terms = r.EfficiencyUdef[std::size_t(k)];
    // Terms the reply lacks count as "NONE": "P1,P2" on two elements gives the positions 1, 2, 0,
    // 0. The work is done on a copy, as any of the four lookups may fail.
    for (int j = 0; j < 4; ++j) terms[std::size_t(j)] = Position(list, parts.value(j, QStringLiteral("NONE")));
    r.EfficiencyUdef[std::size_t(k)] = terms;
    return 0;
  };
  rows.udef.command = [](const Ctx&, CMeasureCalc& r, int u) {
    const EfficiencyItems list = r.UdefItemList();
    std::vector<groups::Arg> args{u};
    // One position outside the list refuses the whole formula, since the command needs its four
    // terms together.
    for (const int position : r.EfficiencyUdef[std::size_t(u - 1)]) {
      if (static_cast<std::size_t>(position) >= list.size())
        groups::ThrowValue("SetEfficiencyUdef", QStringLiteral("EfficiencyUdef"), QString::number(position));
      args.emplace_back(list[std::size_t(position)].Token);
    }
    // With the positions 1, 0, 0, 0 the first formula is sent as ":MEAS:EFF:UDEF1
    // P1,NONE,NONE,NONE".
    return groups::FormatCommand(":MEAS:EFF:UDEF%d %s,%s,%s,%s", args);
  };
  rows.udef.readBack = [](const Ctx& c, CMeasureCalc& r, int u) { QueryUdef(c, r, u); };
  // The frequency items: nothing on an instrument with the add-on option.
  rows.frequencyItem.index = {.max = 2};
  // The gate is asked of the equipment at each use, so the row itself can stay constant for every
  // model.
  rows.frequencyItem.gate = [](const CEquipment& eq) { return !eq.IsAddFrequencyEnable(); };
  rows.frequencyItem.parse = [](const Ctx& c, CMeasureCalc& r, int k, const QString& reply) {
    // The row is cut to the present number of elements on the spot. Unlike the efficiency lists it
    // is not stored, so nothing has to be rebuilt first.
    r.Frequency[std::size_t(k)] = groups::ReplyToken(reply, FrequencyRow(c.eq));
    return 0;
  };
  // Here the item number counts from 1, hence the step back by one for the array.
  rows.frequencyItem.command = [](const Ctx& c, CMeasureCalc& r, int n) {
    return groups::FormatCommand(
        ":MEAS:FREQ:ITEM%d %s",
        {n, RowToken(FrequencyRow(c.eq), r.Frequency[std::size_t(n - 1)], "SetFrequencyItem", "Frequency")});
  };
  // Without the harmonics option the row is cut at its end, so the first two types keep their
  // positions on every instrument.
  rows.sqFormula.parse = [](const Ctx& c, CMeasureCalc& r, int, const QString& reply) {
    r.SQFormula = groups::ReplyToken(reply, SQRow(c.eq));
    return 0;
  };
  rows.sqFormula.command = [](const Ctx& c, CMeasureCalc& r, int) {
    return QStringLiteral(":MEAS:SQF ") + RowToken(SQRow(c.eq), r.SQFormula, "SetSQFormula", "SQFormula");
  };
  return rows;
}();

// Numbers are checked as unsigned: a negative one fails as well.
void CheckNumber(const char* name, int number, int max) {
  // As unsigned, -1 becomes larger than any limit used here, and one comparison is enough. The
  // number 0 passes.
  if (static_cast<unsigned>(number) > static_cast<unsigned>(max)) groups::Throw(name, "::Parameter Error");
}

int QueryEta(const Ctx& c, CMeasureCalc& r, int k) {
  CheckNumber("QueryEfficiencyEta", k, 4);
  // Must come before the query: the reply is stored as positions in these lists, and with lists
  // for another element number or motor option the positions would name other items.
  r.RebuildEtaLists(c.eq);
  return groups::Query(c, r, kMeasureRows.eta, k);
}

int QueryUdef(const Ctx& c, CMeasureCalc& r, int u) {
  CheckNumber("QueryEfficiencyUdef", u, 2);
  // The Udef items have a list of their own; the lists of the Eta formulas are not touched.
  r.RebuildUdefList(c.eq);
  return groups::Query(c, r, kMeasureRows.udef, u);
}

// ---- Sets as the group's operations and its Save call them ----------------------

// `skip`: inside a Save, a value with no place is skipped with a warning.
int SetBanded(const Ctx& c, CMeasureCalc& r, const Setting<CMeasureCalc>& s, int index, const char* skip) {
  // Answers 0 like a successful set. The caller cannot tell from the result that nothing was sent.
  if (BandWide(c.eq)) return 0;
  return groups::Set(c, r, s, index, skip);
}
// A banded setting as a Save step.
template <const Setting<CMeasureCalc>& S>
int SetBandedRow(const Ctx& c, CMeasureCalc& r, int index, const char* skip) {
  // The row is a template argument, so that each instance has the plain signature a Save step
  // expects.
  return SetBanded(c, r, S, index, skip);
}

int SetBandedSQFormula(const Ctx& c, CMeasureCalc& r, int index, const char* skip) {
  // This row is a member of kMeasureRows and not an object of its own, so it gets its own function
  // beside the template above.
  return SetBanded(c, r, kMeasureRows.sqFormula, index, skip);
}

int SetEta(const Ctx& c, CMeasureCalc& r, int k, const char* skip) {
  // The band is looked at before the number: while it is wide even number 5 returns 0, otherwise
  // it throws.
  if (BandWide(c.eq)) return 0;
  CheckNumber("SetEfficiencyEta", k, 4);
  return groups::Set(c, r, kMeasureRows.eta, k, skip);
}

int SetUdef(const Ctx& c, CMeasureCalc& r, int u, const char* skip) {
  // The same order as in SetEta, so a Save in the wide band passes over both kinds of formula
  // quietly.
  if (BandWide(c.eq)) return 0;
  CheckNumber("SetEfficiencyUdef", u, 2);
  return groups::Set(c, r, kMeasureRows.udef, u, skip);
}

int SetPcParam(const Ctx& c, CMeasureCalc& r, int p, const char* skip) {
  if (BandWide(c.eq)) return 0;
  // Stricter than CheckNumber: 0 is refused too, so each call names exactly one of the two
  // parameters.
  if (p != 1 && p != 2) groups::Throw("SetPcParameter", "::Parameter Error");
  // The shared row is written for PcParamRecord, so the record is handed over as that type.
  return groups::Set<records::PcParamRecord>(c, r, shared::kPcParam, p, skip);
}

int QueryDelta(const Ctx& c, CMeasureCalc& r, int unit) {
  // Without permission the modes in the record stay as they are; they are not set to 0.
  if (!DeltaAllowed(c.eq)) return 0;
  for (int u = 0; u < 2; ++u) {
    // Unit -1 means both. A number other than -1, 0 and 1 matches no pass of the loop and nothing
    // is asked.
    if (unit != -1 && unit != u) continue;
    if (!UnitExists(c.eq, u)) {
      // A group the instrument lacks is put on "OFF", so that no mode from a file or another
      // instrument remains.
      r.DeltaModeSigma[std::size_t(u)] = 0;
    } else {
      groups::Query(c, r, kDelta, u + 1);
    }
  }
  return 0;
}

// Both units (-1): each sent in turn; the first the instrument lacks ends
// it without a read-back; both sent are read back together.
int SetDelta(const Ctx& c, CMeasureCalc& r, int unit, const char* skip) {
  if (!DeltaAllowed(c.eq)) return 0;
  // A single unit takes the normal set with its own read-back; asking for one that does not exist
  // does nothing and answers 0.
  if (unit == 0 || unit == 1) return UnitExists(c.eq, unit) ? groups::Set(c, r, kDelta, unit + 1, skip) : 0;
  if (unit != -1) return 0;
  for (int u = 0; u < 2; ++u) {
    if (!UnitExists(c.eq, u)) return 0;
    QString command;
    try {
      // Only builds the text, so an invalid mode shows itself before anything is sent for this
      // unit.
      command = groups::detail::SetCommand(c, r, kDelta, u + 1, true);
    } catch (const groups::ValueError& e) {
      // Without a skip name the caller gets the error at once. Inside a Save it is logged and the
      // next unit still has its turn.
      if (skip == nullptr) throw;
      groups::LogSkipped(skip, "Save", e);
      continue;
    }
    if (c.eq.Set(c.id, command) != 0) groups::Throw("SetDeltaSigmaMode", "::SendData Error");
  }
  // Waits until both units are through, so a unit that was skipped gets the instrument's mode back
  // in the record here.
  return QueryDelta(c, r, -1);
}

template <class Rec>
int SetShared(const Ctx& c, Rec& r, const Setting<Rec>& s, int index, const char* skip) {
  return groups::Set<Rec>(c, r, s, index, skip);
}

// ---- Settings file ---------------------------------------------------------------

// The profile reader drops one pair of enclosing quotes (" or '): a text
// that has them is written inside one more pair, so it comes back whole.
QString KeepQuotePair(QString text) {
  // A lone quotation mark has size 1 and is no pair; it is written as it is.
  const bool enclosed = text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
                        text.back() == text.front();
  return enclosed ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}
// Expressions are kept as they are.
struct ExpressionForm {
  // Nothing has to be undone here, because the extra pair is already gone when the text arrives.
  static void Read(const QString& text, QString& value) { value = text; }
  static QString Write(const QString& value) { return KeepQuotePair(value); }
};
// Units are kept with their double quotes doubled.
struct UnitForm {
  static void Read(const QString& text, QString& value) {
    // Undoes the doubling done by Write, after the reader has dropped the enclosing pair.
    value = QString(text).replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  static QString Write(const QString& value) {
    // Doubling comes first, then the check for a pair. A unit of one double quote becomes two,
    // which look like an enclosing pair and are written as four; the reader drops the outer two
    // and Read makes one of the rest.
    return KeepQuotePair(QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")));
  }
};

// Used for writing and reading alike, so a key and its default are kept in one place. Positions
// are stored as plain numbers without a check; one that has no place is found only when it is
// sent.
template <class IO>
void MeasureCalcIniFields(IO& io, CMeasureCalc& r) {
  using inifields::Key;
  // A position in the row of AveType, so the file is meaningful only with both keys from the same
  // record.
  io.Int("AveCount", r.AveCount, 0);
  io.Int("AveState", r.AveState, 0);
  io.Int("AveType", r.AveType, 0);
  io.Int("CompEfficiency", r.CompEfficiency, 0);
  // Index 0 has its own key; the loop below covers the elements 1 to 4.
  io.Int("CompV3VA", r.CompWiring[0], 0);
  for (int e = 1; e <= 4; ++e) io.Int(Key("CompWiring", e), r.CompWiring[std::size_t(e)], 0);
  // The sum groups count from 0, every other numbered key from 1.
  for (int u = 0; u < 2; ++u) io.Int(Key("DeltaModeSigma", u), r.DeltaModeSigma[std::size_t(u)], 0);
  for (int k = 1; k <= 4; ++k) {
    // The digit within the name tells numerator (0) from denominator (1), and the number of the
    // formula follows it.
    io.Int(Key("EfficiencyEta0", k), r.EfficiencyEta[std::size_t(k - 1)].Numerator, 0);
    io.Int(Key("EfficiencyEta1", k), r.EfficiencyEta[std::size_t(k - 1)].Denominator, 0);
  }
  // In these keys the term comes before the formula: term 3 of formula 1 is "EfficiencyUdef31".
  for (int u = 1; u <= 2; ++u)
    for (int j = 1; j <= 4; ++j)
      io.Int(QStringLiteral("EfficiencyUdef%1%2").arg(j).arg(u),
             r.EfficiencyUdef[std::size_t(u - 1)][std::size_t(j - 1)], 0);
  for (int f = 1; f <= 2; ++f) io.Int(Key("Frequency", f), r.Frequency[std::size_t(f - 1)], 0);
  for (int n = 1; n <= CMeasureCalc::kFunctionCount; ++n) {
    records::UserFunction& f = r.Functions[std::size_t(n - 1)];
    // The texts need their own forms because expressions and units may contain quotation marks,
    // which the plain reader would partly remove.
    io.template Value<ExpressionForm>(Key("FunctionExpression", n), f.FunctionExpression, "");
    io.Int(Key("FunctionState", n), f.FunctionState, 0);
    io.template Value<UnitForm>(Key("FunctionUnit", n), f.FunctionUnit, "");
  }
  io.Int("MaxHold", r.MaxHold, 0);
  io.Int("PcIec", r.PcIec, 0);
  // Written with six decimals, so 0.5 becomes 0.500000 and anything finer is lost in the file.
  for (int p = 1; p <= 2; ++p) io.Real(Key("PcParam", p), r.PcParam[std::size_t(p - 1)], "0.0", "%f");
  io.Int("Phase", r.Phase, 0);
  io.Int("SQFormula", r.SQFormula, 0);
  io.Int("Synchronize", r.Synchronize, 0);
  io.Int("Sampling", r.Sampling, 0);
}

}  // namespace

// ---- Lists -------------------------------------------------------------------------

EfficiencyItems BuildEtaNumeratorList(int n, bool motor) { return Usable(EtaRow(n), motor, false); }
// Made from the same row as the numerators, so a position names the same item in both lists, apart
// from "1" in place of "OFF".
EfficiencyItems BuildEtaDenominatorList(int n, bool motor) { return Usable(EtaRow(n), motor, true); }
EfficiencyItems BuildUdefItemList(int n, bool motor) { return Usable(UdefRow(n), motor, false); }

// Until the first query the lists are those of four elements without the motor option. A set made
// before any query resolves its positions in these.
CMeasureCalc::CMeasureCalc()
    : etaNumerators_(BuildEtaNumeratorList(4, false)),
      etaDenominators_(BuildEtaDenominatorList(4, false)),
      udefItems_(BuildUdefItemList(4, false)) {}

// Returns a copy made under the lock, so a caller can go through it while another thread rebuilds
// the lists.
EfficiencyItems CMeasureCalc::EtaNumeratorList() const {
  std::lock_guard lock(listMutex_);
  return etaNumerators_;
}
EfficiencyItems CMeasureCalc::EtaDenominatorList() const {
  std::lock_guard lock(listMutex_);
  return etaDenominators_;
}
EfficiencyItems CMeasureCalc::UdefItemList() const {
  std::lock_guard lock(listMutex_);
  return udefItems_;
}

// The new lists are built before the lock is taken, so readers wait only for the two swaps. The
// old contents leave with the locals, after the lock has been released.
void CMeasureCalc::RebuildEtaLists(const CEquipment& eq) {
  EfficiencyItems numerators = BuildEtaNumeratorList(MeasureElements(eq), eq.IsMotorEnable());
  EfficiencyItems denominators = BuildEtaDenominatorList(MeasureElements(eq), eq.IsMotorEnable());
  std::lock_guard lock(listMutex_);
  etaNumerators_.swap(numerators);
  etaDenominators_.swap(denominators);
}

// Works like RebuildEtaLists, with the same mutex, since one lock guards the three lists.
void CMeasureCalc::RebuildUdefList(const CEquipment& eq) {
  EfficiencyItems items = BuildUdefItemList(MeasureElements(eq), eq.IsMotorEnable());
  std::lock_guard lock(listMutex_);
  udefItems_.swap(items);
}

// ---- Operations ----------------------------------------------------------------------

int CMeasureCalc::QueryAverageState(CEquipment& eq, int id, bool raise) {
  return records::measurecalc::QueryAverageState(eq, id, *this, raise);
}
int CMeasureCalc::SetAverageState(CEquipment& eq, int id) {
  return records::measurecalc::SetAverageState(eq, id, *this);
}
int CMeasureCalc::QueryAverageType(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.averageType);
}
// Overwrites AveCount as well, because the row reads the count back after the type. A caller with
// a count of its own must keep it aside, as Save does.
int CMeasureCalc::SetAverageType(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.averageType);
}
int CMeasureCalc::QueryAverageCount(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.averageCount);
}
// Needs AveType to be the type the instrument is using, since it decides which token is sent.
int CMeasureCalc::SetAverageCount(CEquipment& eq, int id) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.averageCount);
}
int CMeasureCalc::QueryCompensationEfficiency(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kCompEfficiency);
}
int CMeasureCalc::SetCompensationEfficiency(CEquipment& eq, int id) {
  // A null skip name means that a value without a place throws to the caller instead of being
  // passed over.
  return SetBanded(Ctx(eq, id), *this, kCompEfficiency, 0, nullptr);
}
int CMeasureCalc::QueryCompensationWiring(CEquipment& eq, int id, int element) {
  return groups::Query(Ctx(eq, id), *this, kCompWiringRow, element);
}
// Makes no band check, unlike the set of the efficiency compensation above.
int CMeasureCalc::SetCompensationWiring(CEquipment& eq, int id, int element) {
  return groups::Set(Ctx(eq, id), *this, kCompWiringRow, element);
}
int CMeasureCalc::QueryDeltaSigmaMode(CEquipment& eq, int id, int unit) { return QueryDelta(Ctx(eq, id), *this, unit); }
int CMeasureCalc::SetDeltaSigmaMode(CEquipment& eq, int id, int unit) {
  return SetDelta(Ctx(eq, id), *this, unit, nullptr);
}
int CMeasureCalc::QueryEfficiencyEta(CEquipment& eq, int id, int number) {
  return QueryEta(Ctx(eq, id), *this, number);
}
int CMeasureCalc::SetEfficiencyEta(CEquipment& eq, int id, int number) {
  return SetEta(Ctx(eq, id), *this, number, nullptr);
}
int CMeasureCalc::QueryEfficiencyUdef(CEquipment& eq, int id, int number) {
  return QueryUdef(Ctx(eq, id), *this, number);
}
// A single formula is sent whole, so its four terms must be filled in before the call.
int CMeasureCalc::SetEfficiencyUdef(CEquipment& eq, int id, int number) {
  return SetUdef(Ctx(eq, id), *this, number, nullptr);
}
int CMeasureCalc::QueryFrequencyItem(CEquipment& eq, int id, int number) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.frequencyItem, number);
}
int CMeasureCalc::SetFrequencyItem(CEquipment& eq, int id, int number) {
  return groups::Set(Ctx(eq, id), *this, kMeasureRows.frequencyItem, number);
}
int CMeasureCalc::QueryFunctionExpression(CEquipment& eq, int id, int n) {
  return records::measurecalc::QueryFunctionExpression(eq, id, *this, n);
}
int CMeasureCalc::SetFunctionExpression(CEquipment& eq, int id, int n) {
  return records::measurecalc::SetFunctionExpression(eq, id, *this, n);
}
int CMeasureCalc::QueryFunctionState(CEquipment& eq, int id, int n) {
  return records::measurecalc::QueryFunctionState(eq, id, *this, n);
}
int CMeasureCalc::SetFunctionState(CEquipment& eq, int id, int n) {
  return records::measurecalc::SetFunctionState(eq, id, *this, n);
}
int CMeasureCalc::QueryFunctionUnit(CEquipment& eq, int id, int n) {
  return records::measurecalc::QueryFunctionUnit(eq, id, *this, n);
}
int CMeasureCalc::SetFunctionUnit(CEquipment& eq, int id, int n) {
  return records::measurecalc::SetFunctionUnit(eq, id, *this, n);
}
int CMeasureCalc::QueryMaxHold(CEquipment& eq, int id) { return records::measurecalc::QueryMaxHold(eq, id, *this); }
int CMeasureCalc::SetMaxHold(CEquipment& eq, int id) { return records::measurecalc::SetMaxHold(eq, id, *this); }
int CMeasureCalc::QueryPcIec(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPcIecRow); }
int CMeasureCalc::SetPcIec(CEquipment& eq, int id) { return SetBanded(Ctx(eq, id), *this, kPcIecRow, 0, nullptr); }
int CMeasureCalc::QueryPcParameter(CEquipment& eq, int id, int p) {
  return records::measurecalc::QueryPcParameter(eq, id, *this, p);
}
int CMeasureCalc::SetPcParameter(CEquipment& eq, int id, int p) { return SetPcParam(Ctx(eq, id), *this, p, nullptr); }
int CMeasureCalc::QueryPhase(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kMeasureRows.phase); }
int CMeasureCalc::SetPhase(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kMeasureRows.phase); }
int CMeasureCalc::QuerySampling(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSamplingRow); }
int CMeasureCalc::SetSampling(CEquipment& eq, int id) {
  return SetBanded(Ctx(eq, id), *this, kSamplingRow, 0, nullptr);
}
int CMeasureCalc::QuerySQFormula(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kMeasureRows.sqFormula);
}
int CMeasureCalc::SetSQFormula(CEquipment& eq, int id) {
  return SetBanded(Ctx(eq, id), *this, kMeasureRows.sqFormula, 0, nullptr);
}
int CMeasureCalc::QuerySynchronize(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSyncRow); }
int CMeasureCalc::SetSynchronize(CEquipment& eq, int id) { return SetBanded(Ctx(eq, id), *this, kSyncRow, 0, nullptr); }

// ---- Load and Save ---------------------------------------------------------------

int CMeasureCalc::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    QueryAverageState(eq, id, true);
    groups::Query(c, *this, kMeasureRows.averageType);
    groups::Query(c, *this, kMeasureRows.averageCount);  // in the row of the type just read
    groups::Query(c, *this, kCompEfficiency);
    groups::Query(c, *this, kCompWiringRow, 0);
    QueryDelta(c, *this, -1);
    // Each call rebuilds the lists first, so the defaults of the constructor are gone from here
    // on.
    for (int k = 1; k <= 4; ++k) QueryEta(c, *this, k);
    for (int u = 1; u <= 2; ++u) QueryUdef(c, *this, u);
    for (int f = 1; f <= 2; ++f) groups::Query(c, *this, kMeasureRows.frequencyItem, f);
    // Expression, state and unit are separate queries, so a failure in between leaves the later
    // functions with their old contents.
    for (int n = 1; n <= kFunctionCount; ++n) {
      groups::Query<records::FunctionsRecord>(c, *this, shared::kFunctionExpression, n);
      groups::Query<records::FunctionsRecord>(c, *this, shared::kFunctionState, n);
      groups::Query<records::FunctionsRecord>(c, *this, shared::kFunctionUnit, n);
    }
    groups::Query<records::MaxHoldRecord>(c, *this, shared::kMaxHold);
    groups::Query(c, *this, kPcIecRow);
    groups::Query<records::PcParamRecord>(c, *this, shared::kPcParam, 1);
    groups::Query<records::PcParamRecord>(c, *this, shared::kPcParam, 2);
    // These rows share one type and need no index, so a loop over pointers replaces four calls.
    for (const Setting<CMeasureCalc>* s : {&kMeasureRows.phase, &kSamplingRow, &kMeasureRows.sqFormula, &kSyncRow})
      groups::Query(c, *this, *s);
  });
}

int CMeasureCalc::Save(CEquipment& eq, int id, int part, int index, int mask) {
  using Step = groups::SaveStep<CMeasureCalc>;
  constexpr int kIndex = groups::kSaveIndex;
  constexpr auto bit = [](int n) { return 1u << n; };
  // Each part's steps (parts 1 to 7, the seventh the averaging), the mask
  // bits that select them, in the order they are sent; kIndex: the Save's
  // index. The settings the wide band leaves alone go through their banded
  // set operations.
  static const Step wiring[] = {{bit(11), &kCompWiringRow, kIndex}};
  // Each bit handles its own unit with its own read-back: mask 0x90 sends both groups one after
  // the other.
  static const Step delta[] = {{bit(4), &SetDelta, 0}, {bit(7), &SetDelta, 1}};
  // Several bits lead to the same step, because a formula can only be sent whole. One of them is
  // enough to send the formula that the Save's index names.
  static const Step efficiency[] = {
      {bit(3) | bit(4) | bit(6) | bit(7) | bit(9) | bit(10) | bit(12) | bit(13), &SetEta, kIndex},
      {bit(15) | bit(16) | bit(17) | bit(18) | bit(20) | bit(21) | bit(22) | bit(23), &SetUdef, kIndex},
      {bit(24), &SetBandedRow<kCompEfficiency>, 0}};
  static const Step frequency[] = {{bit(1), &kMeasureRows.frequencyItem, 1}, {bit(2), &kMeasureRows.frequencyItem, 2}};
  static const Step functions[] = {{bit(2), &shared::kFunctionExpression, kIndex},
                                   {bit(1), &shared::kFunctionState, kIndex},
                                   {bit(4), &shared::kFunctionUnit, kIndex}};
  // Maximum hold and phase use their rows directly and are sent in the wide band too; the other
  // settings of this part are held back then.
  static const Step others[] = {{bit(8), &shared::kMaxHold, 0},   {bit(4), &SetBandedRow<kPcIecRow>, 0},
                                {bit(5), &SetPcParam, 1},         {bit(6), &SetPcParam, 2},
                                {bit(3), &kMeasureRows.phase, 0}, {bit(7), &SetBandedRow<kSamplingRow>, 0},
                                {bit(2), &SetBandedSQFormula, 0}};
  static const Step averaging[] = {
      {bit(3), &kMeasureRows.averageCount, 0}, {bit(1), &shared::kAveState, 0}, {bit(2), &kMeasureRows.averageType, 0}};
  static const std::span<const Step> parts[] = {wiring, delta, efficiency, frequency, functions, others, averaging};
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    const char* skip = kClassName;
    // Parts 1 to 7 end inside this branch. Other numbers, 0 among them, run on to the
    // synchronization at the end.
    if (part >= 1 && part <= static_cast<int>(std::size(parts))) {
      groups::SaveMasked(c, *this, parts[part - 1], index, static_cast<unsigned>(mask), skip);
      return;
    }
    if (part == 0) {
      // With all bits set each step of the part is selected; the caller's mask plays no role for
      // part 0.
      groups::SaveMasked(c, *this, std::span<const Step>(wiring), index, ~0u, skip);
      // Both sum groups together: each sent, then read back at once.
      SetDelta(c, *this, -1, skip);
      // Takes the third to the sixth part: efficiency, frequency, functions and others. Wiring and
      // delta are already done, and averaging needs the special order below.
      for (const std::span<const Step> steps : std::span(parts).subspan(2, 4))
        groups::SaveMasked(c, *this, steps, index, ~0u, skip);
      groups::Set<records::AveragingRecord>(c, *this, shared::kAveState, 0, skip);
      // The type's read-back re-reads the count: the caller's count is
      // put back before it is sent.
      const int count = AveCount;
      groups::Set(c, *this, kMeasureRows.averageType, 0, skip);
      // Now the count is looked up in the row of the new type: position 3 with the linear type
      // sends "64".
      AveCount = count;
      groups::Set(c, *this, kMeasureRows.averageCount, 0, skip);
    }
    // Synchronization has no part number of its own, so a single-part Save from 1 to 7 does not
    // send it.
    SetBanded(c, *this, kSyncRow, 0, skip);
  });
}

// Writes the record as it stands and asks the instrument nothing, so positions refer to the lists
// valid at the last query.
void CMeasureCalc::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CMeasureCalc", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { MeasureCalcIniFields(io, *this); });
}

// Changes only the record. The dependent lists are not rebuilt here, so positions from a file are
// checked against the present ones when they are sent.
void CMeasureCalc::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  // The reader's longest texts: 259 characters, reals 199.
  groups::FromFile("CMeasureCalc", true, "", file, section,
                   [this](inifields::FieldReader& io) { MeasureCalcIniFields(io, *this); }, {.text = 260, .real = 200});
}

}  // namespace qx8500
