// The computation commands the QX7300 and the QX9600 send alike.
#include "models/common/MeasureCalcSettings.h"

#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"

namespace records::measurecalc {

namespace {

using groups::Ctx;
using groups::Setting;
using M = MeasureCalcRecord;

// A token's position in its list is the number the record stores, for DeltaMode 0 RMS to 4 AC, so
// reordering or inserting entries changes what stored settings mean.
const groups::Token kDeltaModeTokens[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}, {"AC"}};
const groups::Token kSigmaModeTokens[] = {{"OFF", "---"},
                                          {"DIFF", "Difference"},
                                          {"P3W3_V3A3", "3P3W->3V3A"},
                                          {"ST_DT", "Star->Delta"},
                                          {"DT_ST", "Delta->Star"}};
const char* const kSumGroups[] = {"SIGMA", "SIGMB", "SIGMC"};
const groups::Token kPhaseTokens[] = {{"180", "180 Lead/Lag"}, {"360", "360 degrees"}};
// Position 3 is MRMS here but RMEAN in kDeltaModeTokens, so a number from one list can't be used
// with the other.
const groups::Token kSFormulaTokens[] = {{"RMS", "Urms*Irms"},
                                         {"MEAN", "Umean*Imean"},
                                         {"DC", "Udc*Idc"},
                                         {"MRMS", "Umean*Irms"},
                                         {"RMEAN", "Urmean*Irmean"}};
const groups::Token kSyncTokens[] = {{"MAST"}, {"SLAV"}};

}  // namespace

bool HasDelta(const CEquipment& eq) { return eq.IsDeltaEnable() && eq.IsDeltaWiringEnable(); }

bool HasFrequencyItems(const CEquipment& eq) { return !eq.IsAddFrequencyEnable(); }

int QueryDeltaSigmaMode(CEquipment& eq, int id, MeasureCalcRecord& r, int reached) {
  // Answers success with the record untouched: the stored modes survive on an instrument without
  // the delta computation.
  if (!HasDelta(eq)) return 0;
  for (int g = 0; g < 3; ++g) {
    // Cleared before the query, so one that throws leaves this group at 0 and the later groups as
    // they were. With `reached` 1, SIGMA is asked and the other two become 0.
    r.DeltaModeSigma[static_cast<std::size_t>(g)] = 0;
    if (g >= reached) continue;
    const QString reply = groups::Ask(eq, id, groups::FormatCommand(":MEAS:DM:%s?", {kSumGroups[g]}),
                                      QStringLiteral("QueryDeltaSigmaMode::Error"));
    r.DeltaModeSigma[static_cast<std::size_t>(g)] = groups::ReplyToken(reply, kSigmaModeTokens);
  }
  return 0;
}

QString DeltaSigmaCommand(const Ctx&, MeasureCalcRecord& r, int index) {
  // The caller must keep `index` within 1 to 3, as index - 1 picks both the stored mode and the
  // group name. The error text counts from 0: group 1 is reported as DeltaModeSigma0.
  const int mode = r.DeltaModeSigma[static_cast<std::size_t>(index - 1)];
  const char* token = groups::TokenAt(kSigmaModeTokens, mode);
  if (token == nullptr)
    groups::ThrowValue("SetDeltaSigmaMode", QStringLiteral("DeltaModeSigma%1").arg(index - 1), QString::number(mode));
  return groups::FormatCommand(":MEAS:DM:%s %s", {kSumGroups[index - 1], token});
}

QString FrequencyToken(int elements, int slot) {
  if (slot < 0 || slot >= 2 * elements) return {};
  return QStringLiteral("%1%2").arg(slot % 2 == 0 ? QLatin1Char('U') : QLatin1Char('I')).arg(slot / 2 + 1);
}

void ParseFrequency(MeasureCalcRecord& r, int entry, const QString& reply, int elements, int slotCount) {
  const int present = elements > 0 ? 2 * elements : 0;
  // The smaller of the two bounds holds: 3 elements have 6 slots, but with `slotCount` 4 the reply
  // "U3" (slot 4) matches no token.
  const int reachable = present < slotCount ? present : slotCount;
  int& item = r.Frequency[static_cast<std::size_t>(entry)];
  for (int slot = 0; slot < reachable; ++slot) {
    if (FrequencyToken(elements, slot).compare(reply, Qt::CaseInsensitive) == 0) {
      item = slot;
      return;
    }
  }
  // A reply that is no token may still be a slot's number. For any other text the call throws
  // before the assignment, which is what keeps the old slot.
  item = groups::UnmatchedPosition(reply, reachable);
}

QString FrequencyCommand(const MeasureCalcRecord& r, int index, int elements) {
  const int item = r.Frequency[static_cast<std::size_t>(index - 1)];
  // Tested against the elements present now: slot 4 (U3) stored with 3 elements is refused when
  // only 2 are left.
  const QString token = FrequencyToken(elements, item);
  if (token.isEmpty())
    groups::ThrowValue("SetFrequencyItem", QStringLiteral("Frequency%1").arg(index), QString::number(item));
  return groups::FormatCommand(":MEAS:FREQ:ITEM%d %s", {index, token});
}

groups::Tokens SQFormulaTokens(const CEquipment& eq, groups::Tokens all) {
  // `all` must hold at least as many entries as are taken. In a list cut to two, a stored
  // SQFormula of 2 finds no token and SQFormulaCommand throws instead of sending it.
  return all.first(eq.IsHarmonicsEnable() ? 3 : 2);
}

QString SQFormulaCommand(const MeasureCalcRecord& r, groups::Tokens tokens) {
  const char* token = groups::TokenAt(tokens, r.SQFormula);
  if (token == nullptr) groups::ThrowValue("SetSQFormula", QStringLiteral("SQFormula"), QString::number(r.SQFormula));
  return groups::FormatCommand(":MEAS:SQF %s", {token});
}

namespace rows {

const Setting<M> kDeltaMode{
    .queryName = "QueryDeltaMode",
    .setName = "SetDeltaMode",
    .query = ":MEAS:DM:MODE?",
    .set = ":MEAS:DM:MODE %s",
    .fields = {groups::ChoiceField<M>(groups::Member<&M::DeltaMode>, kDeltaModeTokens, "DeltaMode")},
    .gate = HasDelta};

// The record holds the token's position, not the angle: 0 sends 180 and 1 sends 360.
const Setting<M> kPhase{.queryName = "QueryPhase",
                        .setName = "SetPhase",
                        .query = ":MEAS:PHAS?",
                        .set = ":MEAS:PHAS %s",
                        .fields = {groups::ChoiceField<M>(groups::Member<&M::Phase>, kPhaseTokens, "Phase")},
                        .setError = "::Error"};

const Setting<M> kSFormula{
    .queryName = "QuerySFormula",
    .setName = "SetSFormula",
    .query = ":MEAS:SFOR?",
    .set = ":MEAS:SFOR %s",
    .fields = {groups::ChoiceField<M>(groups::Member<&M::SFormula>, kSFormulaTokens, "SFormula")},
    .setError = "::Error"};

// A fresh record holds 0, so saving one that was never queried sends MAST.
const Setting<M> kSynchronize{
    .queryName = "QuerySynchronize",
    .setName = "SetSynchronize",
    .query = ":MEAS:SYNC?",
    .set = ":MEAS:SYNC %s",
    .fields = {groups::ChoiceField<M>(groups::Member<&M::Synchronize>, kSyncTokens, "Synchronize")},
    .setError = "::Error"};

}  // namespace rows

}  // namespace records::measurecalc
