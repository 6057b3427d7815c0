// The delta computation and efficiency pairs.
#include <QStringList>

#include <array>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

const QStringList kDeltaTexts = {"---", "Difference", "3P3W->3V3A", "Star->Delta", "Delta->Star"};
const QStringList kMeasureModes = {"RMS", "MEAN", "DC", "RMEAN", "AC"};
const QStringList kPatternNames = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};

// The delta rows a sum group's pattern allows (a name none of the patterns
// carries counts as a single element).
std::vector<int> DeltaRows(const QString& label) {
  switch (std::max(0, static_cast<int>(kPatternNames.indexOf(label)))) {
    case 1:
    case 2: return {1, 2};
    case 3: return {3};
    case 4: return {4};
    default: return {0};
  }
}

QStringList DeltaTextsOf(const QString& label) {
  QStringList out;
  for (const int row : DeltaRows(label)) out << kDeltaTexts[row];
  return out;
}

QStringList TextsOf(const qx9600::EfficiencyChoices& choices) {
  QStringList out;
  for (const qx9600::EfficiencyChoice& c : choices) out << c.Text;
  return out;
}

}  // namespace

int CEqQX9600::GetDeltaParam(DeltaParam* r, int, int, int) {
  const int n = GetElementNum(false);
  int available = -1;
  if (n < 4) available &= ~(1 << 6);
  if (n < 6) available &= ~(1 << 9);
  r->Available = available;
  r->ElementCount = n;
  if (WiringTable().isEmpty()) CreateWiringTable();
  r->WiringPattern = PresentWiring();
  const std::array<QString, 3> labels = SigmaWiringLabels();
  QString* texts[] = {&r->WiringA, &r->WiringB, &r->WiringC};
  ParamItem* deltas[] = {&r->DeltaTypeA, &r->DeltaTypeB, &r->DeltaTypeC};
  for (std::size_t g = 0; g < 3; ++g) {
    const int bit = 3 + 3 * static_cast<int>(g);
    const QString& label = labels[g];
    *texts[g] = QStringLiteral("---");
    if ((Has(r->Mask, bit) || Has(r->Mask, bit + 1)) && !label.isEmpty()) *texts[g] = label;
    if (!Has(r->Mask, bit + 1)) continue;
    const std::vector<int> rows = DeltaRows(label);
    int current = 0;
    for (std::size_t k = 0; k < rows.size() && !label.isEmpty(); ++k)
      if (rows[k] == MeasureCalc.DeltaModeSigma[g]) current = static_cast<int>(k);
    FillTexts(*deltas[g], DeltaTextsOf(label), current);
  }
  if (Has(r->Mask, 11)) FillTexts(r->DeltaMode, kMeasureModes, MeasureCalc.DeltaMode);
  return 0;
}

int CEqQX9600::SetDeltaParam(DeltaParam* r, int, int, int) {
  constexpr const char* kSet = "SetDeltaParam";
  // The modes a group offers follow the wiring in force here (a record may
  // come from an instrument wired otherwise).
  const std::array<QString, 3> patterns = SigmaPatternsNow();
  const ParamItem* deltas[] = {&r->DeltaTypeA, &r->DeltaTypeB, &r->DeltaTypeC};
  int refused = 0;
  for (std::size_t g = 0; g < 3; ++g) {
    if (!Has(r->Mask, 4 + 3 * static_cast<int>(g))) continue;
    const int row = static_cast<int>(kDeltaTexts.indexOf(deltas[g]->CurrentText()));
    if (row == MeasureCalc.DeltaModeSigma[g]) continue;
    if (row < 0 || !DeltaTextsOf(patterns[g]).contains(kDeltaTexts[row])) {
      refused = models::RefuseParameter(kClassName, kSet, "Delta", deltas[g]->CurrentText());
      continue;
    }
    MeasureCalc.DeltaModeSigma[g] = row;
    if (const int failed = MeasureCalc.Save(*this, DeviceId, 1, 0, r->Mask)) return failed;
  }
  if (Has(r->Mask, 11) && r->DeltaMode.current != MeasureCalc.DeltaMode) {
    if (r->DeltaMode.current < 0 || r->DeltaMode.current >= kMeasureModes.size()) {
      refused = models::RefuseParameter(kClassName, kSet, "DeltaMode", QString::number(r->DeltaMode.current));
    } else {
      MeasureCalc.DeltaMode = r->DeltaMode.current;
      if (const int failed = MeasureCalc.Save(*this, DeviceId, 1, 0, r->Mask)) return failed;
    }
  }
  return refused;
}

// ---- Efficiency ---------------------------------------------------------------------------

namespace {

// The efficiency fields: formula k's numerator and denominator (bits 3k,
// 3k + 1), user efficiency u's four items (bits 15 + 5u ...).
struct EfficiencyField {
  int bit;
  int formula;  // 1 to 4, or 1 to 2 for the user efficiencies
  bool user;
  ParamItem* item;
  int* stored;
};

std::vector<EfficiencyField> EfficiencyFields(EfficiencyParam& r, qx9600::CMeasureCalc& m) {
  ParamItem* eta[4][2] = {{&r.Eta1Numerator, &r.Eta1Denominator},
                          {&r.Eta2Numerator, &r.Eta2Denominator},
                          {&r.Eta3Numerator, &r.Eta3Denominator},
                          {&r.Eta4Numerator, &r.Eta4Denominator}};
  std::vector<EfficiencyField> out;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 2; ++j)
      out.push_back({3 * (k + 1) + j, k + 1, false, eta[k][j], &m.EfficiencyEta[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)]});
  for (int u = 0; u < 2; ++u)
    for (int j = 0; j < 4; ++j)
      out.push_back({15 + 5 * u + j, u + 1, true,
                     &(u == 0 ? r.Udef1Items : r.Udef2Items)[static_cast<std::size_t>(j)],
                     &m.EfficiencyUdef[static_cast<std::size_t>(u)][static_cast<std::size_t>(j)]});
  return out;
}

}  // namespace

int CEqQX9600::GetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  r->Available = ~(1 << 24);
  r->Enabled = -1;
  r->ElementCount = GetElementNum(false);
  if (WiringTable().isEmpty()) CreateWiringTable();
  r->WiringPattern = PresentWiring();
  if (MeasureCalc.EfficiencyEtaList().empty()) MeasureCalc.RebuildEta(*this);
  if (MeasureCalc.EfficiencyUdefList().empty()) MeasureCalc.RebuildUdef(*this);
  const QStringList eta = TextsOf(MeasureCalc.EfficiencyEtaList());
  const QStringList udef = TextsOf(MeasureCalc.EfficiencyUdefList());
  for (const EfficiencyField& f : EfficiencyFields(*r, MeasureCalc))
    if (Has(r->Mask, f.bit)) FillTexts(*f.item, f.user ? udef : eta, *f.stored);
  r->Compensation.kind = 0;
  r->Compensation.Clear();
  return 0;
}

int CEqQX9600::SetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  // The items follow the element count and the motor units: taken by text.
  if (MeasureCalc.EfficiencyEtaList().empty()) MeasureCalc.RebuildEta(*this);
  if (MeasureCalc.EfficiencyUdefList().empty()) MeasureCalc.RebuildUdef(*this);
  const QStringList eta = TextsOf(MeasureCalc.EfficiencyEtaList());
  const QStringList udef = TextsOf(MeasureCalc.EfficiencyUdefList());
  int refused = 0;
  for (const EfficiencyField& f : EfficiencyFields(*r, MeasureCalc)) {
    if (!Has(r->Mask, f.bit)) continue;
    const int position = models::FindChoiceByText(*f.item, f.user ? udef : eta, *f.stored);
    if (position == *f.stored) continue;
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, "SetEfficiencyParam", "Efficiency", f.item->CurrentText());
      continue;
    }
    *f.stored = position;
    if (const int failed = MeasureCalc.Save(*this, DeviceId, 2, f.formula, 1 << f.bit)) return failed;
  }
  return refused;
}
