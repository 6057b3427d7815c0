#pragma once

// The computation settings the QX7300 and the QX9600 send with the same
// commands: the delta modes, the efficiency formulas over a model's own
// choice lists, the frequency items, the power formulas and the
// synchronized-measurement role. What differs between the models (the sum
// groups an element count reaches, the choice lists, the number of
// frequency slots, the SQ formula texts) is passed in.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/MeasureCalcRecords.h"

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

// The position of the entry whose token is the text (case-blind); 0 when
// none is.
template <class Item>
int ChoicePosition(const std::vector<Item>& list, const QString& text) {
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].Token.compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  return 0;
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
  auto& eta = r.EfficiencyEta[static_cast<std::size_t>(entry)];
  eta[0] = ChoicePosition(list, parts.value(0));
  eta[1] = ChoicePosition(list, parts.value(1, QStringLiteral("OFF")));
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
  auto& terms = r.EfficiencyUdef[static_cast<std::size_t>(entry)];
  for (std::size_t j = 0; j < terms.size(); ++j)
    terms[j] = ChoicePosition(list, parts.value(static_cast<qsizetype>(j), QStringLiteral("NONE")));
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
// Item `entry` (0-based) takes the first of `slotCount` slots whose token the
// reply is, the empty ones too; 0 when none is.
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

}  // namespace records::measurecalc
