#pragma once

// The computation settings the QX7300 and the QX9600 send with the same
// commands: the delta modes, the efficiency formulas over a model's own
// choice lists, the frequency items, the power formulas and the
// synchronized-measurement role. What differs between the models (the sum
// groups an element count reaches, the choice lists, the number of
// frequency slots, the SQ formula texts) is passed in.

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/MeasureCalcRecords.h"
#include "models/common/MeasureCalcRows.h"

class CEquipment;

namespace records::measurecalc {

// The delta computation needs the delta option and a wiring that allows it.
bool HasDelta(const CEquipment& eq);
// The frequency items exist only without the add-frequency option.
bool HasFrequencyItems(const CEquipment& eq);

// The delta modes of sum groups A, B and C (":MEAS:DM:<group>?"): nothing
// without HasDelta; a group at or past `reached` is 0 without a query.
// Throws "QueryDeltaSigmaMode::Error".
int QueryDeltaSigmaMode(CEquipment& eq, int id, MeasureCalcRecord& r, int reached);
// The set of sum group `index` (1 to 3); a mode outside the list throws.
QString DeltaSigmaCommand(const groups::Ctx&, MeasureCalcRecord& r, int index);

// ---- Efficiency, over a model's choice list (entries with a Token) ------

// The position of the entry whose token is the text (case-blind), or the
// position a whole number within the list names; any other text names no
// entry (groups::ReplyRangeError): the query fails and the record keeps its
// value.
template <class Item>
int ChoicePosition(const std::vector<Item>& list, const QString& text) {
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].Token.compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return groups::UnmatchedPosition(text, static_cast<int>(list.size()));
}

// A stored position outside the list as last built (a file written for a
// larger instrument) picks no token: it throws the value error of `name`.
template <class Item>
QString ChoiceToken(const char* name, const std::vector<Item>& list, int position, const QString& field) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size())
    groups::ThrowValue(name, field, QString::number(position));
  return list[static_cast<std::size_t>(position)].Token;
}

// Formula `entry` (0-based) from its "numerator,denominator" reply.
template <class Item>
void ParseEta(MeasureCalcRecord& r, int entry, const QString& reply, const std::vector<Item>& list) {
  const QStringList parts = reply.split(QLatin1Char(','));
  // Both parts are read before either is kept.
  const int numerator = ChoicePosition(list, parts.value(0));
  const int denominator = ChoicePosition(list, parts.value(1, QStringLiteral("OFF")));
  auto& eta = r.EfficiencyEta[static_cast<std::size_t>(entry)];
  eta[0] = numerator;
  eta[1] = denominator;
}

template <class Item>
QString EtaCommand(const MeasureCalcRecord& r, int index, const std::vector<Item>& list) {
  const auto& eta = r.EfficiencyEta[static_cast<std::size_t>(index - 1)];
  const QString numerator =
      ChoiceToken("SetEfficiencyEta", list, eta[0], QStringLiteral("EfficiencyEta0%1").arg(index));
  const QString denominator =
      ChoiceToken("SetEfficiencyEta", list, eta[1], QStringLiteral("EfficiencyEta1%1").arg(index));
  return groups::FormatCommand(":MEAS:EFF:ETA%d %s,%s", {index, numerator, denominator});
}

// User-defined efficiency `entry` (0-based): missing terms are "NONE".
template <class Item>
void ParseUdef(MeasureCalcRecord& r, int entry, const QString& reply, const std::vector<Item>& list) {
  const QStringList parts = reply.split(QLatin1Char(','));
  // Every term is read before any is kept.
  auto terms = r.EfficiencyUdef[static_cast<std::size_t>(entry)];
  for (std::size_t j = 0; j < terms.size(); ++j)
    terms[j] = ChoicePosition(list, parts.value(static_cast<qsizetype>(j), QStringLiteral("NONE")));
  r.EfficiencyUdef[static_cast<std::size_t>(entry)] = terms;
}

template <class Item>
QString UdefCommand(const MeasureCalcRecord& r, int index, const std::vector<Item>& list) {
  const auto& terms = r.EfficiencyUdef[static_cast<std::size_t>(index - 1)];
  std::vector<groups::Arg> args{index};
  for (std::size_t j = 0; j < terms.size(); ++j)
    args.emplace_back(
        ChoiceToken("SetEfficiencyUdef", list, terms[j], QStringLiteral("EfficiencyUdef%1%2").arg(j + 1).arg(index)));
  return groups::FormatCommand(":MEAS:EFF:UDEF%d %s,%s,%s,%s", args);
}

// ---- Frequency items ----------------------------------------------------

// Slot k of `elements` elements: "U1", "I1", "U2", ... up to "In"; empty
// beyond.
QString FrequencyToken(int elements, int slot);
// Item `entry` (0-based) takes the slot among the first `slotCount` whose
// token the reply is; a reply that names no slot of the present elements
// (nothing, a word of no list, a number beyond them) fails the query
// (groups::ReplyRangeError) and the item keeps its slot.
void ParseFrequency(MeasureCalcRecord& r, int entry, const QString& reply, int elements, int slotCount);
// The set of item `index`; a slot without a token throws.
QString FrequencyCommand(const MeasureCalcRecord& r, int index, int elements);

// ---- SQ formula -----------------------------------------------------------

// The model's formula tokens; the third needs the harmonics option.
groups::Tokens SQFormulaTokens(const CEquipment& eq, groups::Tokens all);
QString SQFormulaCommand(const MeasureCalcRecord& r, groups::Tokens tokens);

// ---- Rows -----------------------------------------------------------------

namespace rows {

extern const groups::Setting<MeasureCalcRecord> kDeltaMode;
extern const groups::Setting<MeasureCalcRecord> kPhase;
extern const groups::Setting<MeasureCalcRecord> kSFormula;
extern const groups::Setting<MeasureCalcRecord> kSynchronize;

}  // namespace rows

// ---- Save -----------------------------------------------------------------

// The parts of a computation group G's Save, from part 1: each the steps
// the part's mask bits select, in the order they are sent (part 6 is the
// averaging).
template <class G>
using CalcSaveParts = std::array<std::span<const groups::SaveStep<G>>, 7>;

// The Save of a computation group G (it derives from MeasureCalcRecord):
// part 1 to 7 sends the steps of parts[part - 1] that the mask selects;
// part 0 sends every step of parts 1 to 5, the averaging, the
// synchronized-measurement role and every step of part 7; any other part,
// the role. A value with no place here is skipped with a warning for
// `className`; other failures throw (run it inside groups::Guard).
template <class G>
void SaveCalcGroup(const groups::Ctx& c, G& g, const CalcSaveParts<G>& parts, int part, int index, unsigned mask,
                   const char* className) {
  MeasureCalcRecord& calc = g;
  if (part >= 1 && part <= 7) {
    groups::SaveMasked(c, g, parts[static_cast<std::size_t>(part - 1)], index, mask, className);
    return;
  }
  if (part == 0) {
    for (std::size_t k = 0; k < 5; ++k) groups::SaveMasked(c, g, parts[k], index, ~0u, className);
    AveragingRecord& ave = calc;
    groups::Set(c, ave, rows::kAveState, 0, className);
    // The type's read-back reads the instrument's count; the stored count
    // is the one to send.
    const int count = ave.AveCount;
    groups::Set(c, ave, rows::kAveType, 0, className);
    ave.AveCount = count;
    groups::Set(c, ave, rows::kAveCount, 0, className);
  }
  groups::Set(c, calc, rows::kSynchronize, 0, className);
  if (part == 0) groups::SaveMasked(c, g, parts[6], index, ~0u, className);
}

}  // namespace records::measurecalc
