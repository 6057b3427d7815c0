// The delta computation and efficiency pairs.
#include <QStringList>

#include <array>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

// The position in this list is the stored delta mode: DeltaRows returns positions and TakeDelta
// stores them. Reordering the texts would change what a stored mode means.
const QStringList kDeltaTexts = {"---", "Difference", "3P3W->3V3A", "Star->Delta", "Delta->Star"};
const QStringList kMeasureModes = {"RMS", "MEAN", "DC", "RMEAN", "AC"};
// DeltaRows switches on the position in this list, so its order and the case labels must change
// together.
const QStringList kPatternNames = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};

// The delta rows a sum group's pattern allows (a name none of the patterns
// carries counts as a single element).
std::vector<int> DeltaRows(const QString& label) {
  // An unknown name gives -1 from indexOf, which the max turns into 0, the entry of 1P2W. For
  // example, 3P3W is entry 2 and allows modes 1 and 2, while 3P4W is entry 3 and allows mode 3
  // alone.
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
  // The texts keep the order of the rows, so a position found among the rows is also the position
  // in the shown list. FillDelta relies on that.
  for (const int row : DeltaRows(label)) out << kDeltaTexts[row];
  return out;
}

QStringList TextsOf(const qx9600::EfficiencyChoices& choices) {
  QStringList out;
  for (const qx9600::EfficiencyChoice& c : choices) out << c.Text;
  return out;
}

// ---- Delta ------------------------------------------------------------------------

// The pair's context: the sum groups' patterns, as the last wiring Get
// labelled them (Get) or as the wiring in force has them (Set: a record
// may come from an instrument wired otherwise).
struct DeltaContext {
  CEqQX9600& eq;
  DeltaParam& r;
  int arg;
  // One label for each sum group. An empty one is treated as a group without a wiring, and offers
  // only the "---" entry.
  std::array<QString, 3> sigma;
};
using DeltaRow = panel::Row<DeltaContext>;

template <int G>
ParamItem& DeltaItem(DeltaContext& c, int) {
  // The group is fixed by the template argument. The row index is ignored, because each group has
  // a row of its own.
  ParamItem* items[] = {&c.r.DeltaTypeA, &c.r.DeltaTypeB, &c.r.DeltaTypeC};
  return *items[G];
}
template <int G>
int& DeltaMember(DeltaContext& c, int) {
  return c.eq.MeasureCalc.DeltaModeSigma[G];
}

// The modes a group offers follow its pattern.
template <int G>
void FillDelta(DeltaContext& c, const DeltaRow& row) {
  const QString& label = c.sigma[G];
  const std::vector<int> rows = DeltaRows(label);
  int current = 0;
  // The stored mode is turned into a position in the group's short list. For 3P3W the rows are 1
  // and 2, so stored mode 2 selects entry 1. A mode the pattern doesn't offer, or an empty label,
  // leaves entry 0 selected.
  for (std::size_t k = 0; k < rows.size() && !label.isEmpty(); ++k)
    if (rows[k] == row.i(c, 0)) current = static_cast<int>(k);
  FillTexts(row.item(c, 0), DeltaTextsOf(label), current);
}
template <int G>
panel::Change TakeDelta(DeltaContext& c, const DeltaRow& row) {
  // The text is looked up in the full list, not in the group's short one, because the member holds
  // a position in the full list. "3P3W->3V3A" is entry 1 of what a 3P3W group shows but is stored
  // as 2.
  const int mode = static_cast<int>(kDeltaTexts.indexOf(row.item(c, 0).CurrentText()));
  int& member = row.i(c, 0);
  // This comes before the pattern check, so a record that repeats the stored mode is not refused
  // even when the present wiring no longer offers it.
  if (mode == member) return panel::Change::Same;
  // The test for -1 must stay first: an unknown text would otherwise index the list out of bounds.
  // The second test refuses a mode that belongs to another pattern.
  if (mode < 0 || !DeltaTextsOf(c.sigma[G]).contains(kDeltaTexts[mode])) return panel::Change::Refused;
  member = mode;
  return panel::Change::Stored;
}

// clang-format off
template <int G>
DeltaRow Delta(int field) {
  // The row brings its own fill and take because what it lists depends on the group's label, which
  // only the context knows.
  return {.field = field, .take = Take::Own, .item = DeltaItem<G>, .i = DeltaMember<G>, .name = "Delta",
          .fill = FillDelta<G>, .own = TakeDelta<G>, .shown = panel::ShownText<DeltaContext>};
}

// Every send carries the record's whole mask.
const panel::Pair<DeltaContext>& DeltaPair() {
  namespace f = panel::delta;
  // Built once, at the first call, and shared by later ones. The rows must therefore hold no state
  // of a call; the record and the labels reach them through the context.
  static const panel::Pair<DeltaContext> pair{
      .className = kClassName, .setName = "SetDeltaParam",
      .save = [](DeltaContext& c, const DeltaRow&, std::uint64_t) {
        return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 1, 0, c.r.Mask);
      },
      .rows = {Delta<0>(f::DeltaTypeA), Delta<1>(f::DeltaTypeB), Delta<2>(f::DeltaTypeC),
               {.field = f::DeltaMode, .item = panel::Of<&DeltaParam::DeltaMode, DeltaContext>,
                .i = [](DeltaContext& c, int) -> int& { return c.eq.MeasureCalc.DeltaMode; },
                .list = panel::Texts<kMeasureModes, DeltaContext>, .name = "DeltaMode"}}};
  return pair;
}

// ---- Efficiency ---------------------------------------------------------------------

// The pair's context: the item lists, which follow the element count and
// the motor units (a record is matched by text).
struct EfficiencyContext {
  CEqQX9600& eq;
  EfficiencyParam& r;
  int arg;
  QStringList eta, udef;
};
using EfficiencyRow = panel::Row<EfficiencyContext>;

// Formula k's numerator and denominator (fields 3k, 3k + 1), then user
// efficiency u's four items (fields 15 + 5u ...); each saved with its
// formula's number.
template <int K, int J>
EfficiencyRow Eta() {
  // K counts from 0, while the field numbers and the part count formulas from 1. K = 2 and J = 1
  // give field 10, the denominator of the third formula, sent as part 3.
  return {.field = 3 * (K + 1) + J, .take = Take::Listed,
          .item = [](EfficiencyContext& c, int) -> ParamItem& {
            // The table is made anew at each call, since the addresses belong to the record of the
            // context passed in.
            ParamItem* items[4][2] = {{&c.r.Eta1Numerator, &c.r.Eta1Denominator},
                                      {&c.r.Eta2Numerator, &c.r.Eta2Denominator},
                                      {&c.r.Eta3Numerator, &c.r.Eta3Denominator},
                                      {&c.r.Eta4Numerator, &c.r.Eta4Denominator}};
            return *items[K][J];
          },
          .i = [](EfficiencyContext& c, int) -> int& { return c.eq.MeasureCalc.EfficiencyEta[K][J]; },
          .list = [](const EfficiencyContext& c) { return c.eta; }, .part = K + 1, .name = "Efficiency"};
}
template <int U, int J>
EfficiencyRow Udef() {
  // J runs from 0 to 3 behind the first field of each user efficiency. Their parts, 1 and 2, are
  // also used by the first two formulas, so in the send only the field bits tell the two kinds
  // apart.
  return {.field = (U == 0 ? panel::efficiency::Udef1Item : panel::efficiency::Udef2Item) + J, .take = Take::Listed,
          .item = [](EfficiencyContext& c, int) -> ParamItem& { return (U == 0 ? c.r.Udef1Items : c.r.Udef2Items)[J]; },
          .i = [](EfficiencyContext& c, int) -> int& { return c.eq.MeasureCalc.EfficiencyUdef[U][J]; },
          .list = [](const EfficiencyContext& c) { return c.udef; }, .part = U + 1, .name = "Efficiency"};
}

const panel::Pair<EfficiencyContext>& EfficiencyPair() {
  static const panel::Pair<EfficiencyContext> pair{
      .className = kClassName, .setName = "SetEfficiencyParam",
      .save = [](EfficiencyContext& c, const EfficiencyRow& row, std::uint64_t bits) {
        return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 2, row.part, static_cast<int>(bits));
      },
      .rows = {Eta<0, 0>(), Eta<0, 1>(), Eta<1, 0>(), Eta<1, 1>(), Eta<2, 0>(), Eta<2, 1>(), Eta<3, 0>(), Eta<3, 1>(),
               Udef<0, 0>(), Udef<0, 1>(), Udef<0, 2>(), Udef<0, 3>(), Udef<1, 0>(), Udef<1, 1>(), Udef<1, 2>(),
               Udef<1, 3>()}};
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetDeltaParam(DeltaParam* r, int, int, int) {
  namespace f = panel::delta;
  const int n = GetElementNum(false);
  int available = -1;
  // All bits start set, and a group's bit is cleared when there are too few elements for it. With
  // 5 elements the second group stays available and the third does not.
  if (n < 4) available &= ~FieldBit(f::WiringB);
  if (n < 6) available &= ~FieldBit(f::WiringC);
  r->Available = available;
  r->ElementCount = n;
  // The table is created on first need, and before the pattern and the labels are asked for.
  if (WiringTable().isEmpty()) CreateWiringTable();
  r->WiringPattern = PresentWiring();
  qx9600::params::DeltaContext c{*this, *r, 0, SigmaWiringLabels()};
  // A group's wiring is shown with either of its fields.
  QString* texts[] = {&r->WiringA, &r->WiringB, &r->WiringC};
  for (std::size_t g = 0; g < 3; ++g) {
    // The groups' fields lie three apart, the wiring first and the delta type next to it. The
    // second group therefore tests WiringA + 3 and WiringA + 4.
    const int field = f::WiringA + 3 * static_cast<int>(g);
    const bool shown = qx9600::params::Has(r->Mask, field) || qx9600::params::Has(r->Mask, field + 1);
    *texts[g] = shown && !c.sigma[g].isEmpty() ? c.sigma[g] : QStringLiteral("---");
  }
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::DeltaPair().rows);
  return 0;
}

int CEqQX9600::SetDeltaParam(DeltaParam* r, int, int, int) {
  // The labels taken here decide what TakeDelta accepts, so a mode is judged by the present wiring
  // and not by the one shown when the record was filled.
  qx9600::params::DeltaContext c{*this, *r, 0, SigmaPatternsNow()};
  return panel::Set(qx9600::params::DeltaPair(), c, panel::Mask(r->Mask));
}

int CEqQX9600::GetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  r->Available = ~FieldBit(panel::efficiency::Compensation);
  r->Enabled = -1;
  r->ElementCount = GetElementNum(false);
  if (WiringTable().isEmpty()) CreateWiringTable();
  r->WiringPattern = PresentWiring();
  // Both lists must exist before the context is made, because it takes its own copy of their
  // texts. A rebuild after that point would not reach the rows.
  if (MeasureCalc.EfficiencyEtaList().empty()) MeasureCalc.RebuildEta(*this);
  if (MeasureCalc.EfficiencyUdefList().empty()) MeasureCalc.RebuildUdef(*this);
  qx9600::params::EfficiencyContext c{*this, *r, 0, qx9600::params::TextsOf(MeasureCalc.EfficiencyEtaList()),
                                      qx9600::params::TextsOf(MeasureCalc.EfficiencyUdefList())};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::EfficiencyPair().rows);
  // Compensation has no row in the pair and is marked unavailable above, so it is emptied here
  // instead of keeping what the caller's record held.
  r->Compensation.kind = 0;
  r->Compensation.Clear();
  return 0;
}

int CEqQX9600::SetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  // The items follow the element count and the motor units: taken by text.
  if (MeasureCalc.EfficiencyEtaList().empty()) MeasureCalc.RebuildEta(*this);
  // A Set may arrive before any Get has built the lists, and against an empty list no text could
  // be matched.
  if (MeasureCalc.EfficiencyUdefList().empty()) MeasureCalc.RebuildUdef(*this);
  qx9600::params::EfficiencyContext c{*this, *r, 0, qx9600::params::TextsOf(MeasureCalc.EfficiencyEtaList()),
                                      qx9600::params::TextsOf(MeasureCalc.EfficiencyUdefList())};
  return panel::Set(qx9600::params::EfficiencyPair(), c, panel::Mask(r->Mask));
}
