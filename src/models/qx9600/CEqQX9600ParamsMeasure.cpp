// The measure, wave and user-defined-function pairs.
#include <QStringList>

#include <algorithm>
#include <type_traits>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

const QStringList kSFormulas = {"Urms*Irms", "Umean*Imean", "Udc*Idc", "Umean*Irms", "Urmean*Irmean"};
const QStringList kSQFormulas = {"Type1", "Type2", "Type3"};
const QStringList kPhases = {"180 Lead/Lag", "360 degrees"};
const QStringList kPcFormulas = {"Type1", "Type2"};
// The count of functions used throughout this pair: GetUDefParam fills this many items, argument 0
// spans this many, and SetUDefParam accepts no higher number. MeasureCalc.Functions is indexed
// from 0 to kFunctions - 1, so it must hold at least that many.
constexpr int kFunctions = 20;

// Turns a pointer to a CMeasureCalc member into an accessor that a row can use as its .i. It
// returns a reference, so the same accessor serves for reading the stored setting and for
// overwriting it. The index is ignored because these settings exist once per model, not per
// element.
template <auto M, class C>
auto& Calc(C& c, int) {
  return c.eq.MeasureCalc.*M;
}

// ---- Measure ------------------------------------------------------------------------

using MC = Ctx<MeasureParam>;

// clang-format off
const panel::Pair<MC>& MeasureRows() {
  using R = MeasureParam;
  using M = qx9600::CMeasureCalc;
  namespace f = panel::measure;
  // Built once, on the first call, and shared by GetMeasureParam and SetMeasureParam. The lambdas
  // therefore capture nothing and reach the model and the record only through the context they are
  // handed.
  static const panel::Pair<MC> pair{.className = kClassName, .setName = "SetMeasureParam",
                                    .save = [](MC& c, const panel::Row<MC>&, std::uint64_t bits) {
                                      // No row here has a save of its own, so all fields of the
                                      // pair go through this one, told apart by the bits.
                                      return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 5, 0, static_cast<int>(bits));
                                    },
                                    .rows = {
                                        {.field = f::SFormula, .item = panel::Of<&R::SFormula, MC>,
                                         .i = Calc<&M::SFormula, MC>, .list = panel::Texts<kSFormulas, MC>,
                                         .name = "Measure"},
                                        {.field = f::SQFormula, .item = panel::Of<&R::SQFormula, MC>,
                                         .i = Calc<&M::SQFormula, MC>, .list = panel::Texts<kSQFormulas, MC>,
                                         .name = "Measure"},
                                        {.field = f::Phase, .item = panel::Of<&R::Phase, MC>, .i = Calc<&M::Phase, MC>,
                                         .list = panel::Texts<kPhases, MC>, .name = "Measure"},
                                        {.field = f::PcFormula, .item = panel::Of<&R::PcFormula, MC>,
                                         .i = Calc<&M::PcIec, MC>, .list = panel::Texts<kPcFormulas, MC>,
                                         .name = "Measure"},
                                        {.field = f::PcP1, .take = Take::Real, .item = panel::Of<&R::P1, MC>,
                                         .d = [](MC& c, int) -> double& { return c.eq.MeasureCalc.PcParam[0]; },
                                         .kind = 7, .lower = 0.0001, .upper = 9.9999},
                                        {.field = f::PcP2, .take = Take::Real, .item = panel::Of<&R::P2, MC>,
                                         .d = [](MC& c, int) -> double& { return c.eq.MeasureCalc.PcParam[1]; },
                                         .kind = 7, .lower = 0.0001, .upper = 9.9999},
                                        {.field = f::MaxHold, .take = Take::Int, .item = panel::Of<&R::MaxHold, MC>,
                                         .i = Calc<&M::MaxHold, MC>, .kind = 1, .lower = 0, .upper = 1},
                                    }};
  return pair;
}

// ---- Wave time axis -----------------------------------------------------------------

using WC = Ctx<WaveParam>;

// The time/div choices follow the update rate: taken by text, and one the
// rate here does not allow is not sent.
panel::Change TakeTimeDiv(WC& c, const panel::Row<WC>& row) {
  const ParamItem& item = row.item(c, row.index);
  int& member = row.i(c, row.index);
  // Compares positions first: a selection still at the stored position counts as unchanged without
  // its text being looked up.
  if (item.current == member) return panel::Change::Same;
  // The position is looked up in the list as it is now, since the record's own list may have been
  // filled at another update rate. If the record's current is 4 but its text now stands at 2, then
  // 2 is what counts.
  const int position = models::FindChoiceByText(item, row.list(c), member);
  if (position < 0) return panel::Change::Refused;
  if (position == member) return panel::Change::Same;
  // member refers straight to Display.WaveTdiv, so this changes the model. It has to come after
  // the checks, so that a refused choice leaves the old value in place.
  member = position;
  return panel::Change::Stored;
}

const panel::Pair<WC>& WaveRows() {
  static const panel::Pair<WC> pair{.className = kClassName, .setName = "SetWaveParam",
                                    .save = [](WC& c, const panel::Row<WC>&, std::uint64_t bits) {
                                      return c.eq.Display.Save(c.eq, c.eq.DeviceId, 7, static_cast<int>(bits), 0, 0);
                                    },
                                    .rows = {{.field = panel::wave::TimeDiv, .take = Take::Own,
                                              .item = panel::Of<&WaveParam::TimeDiv, WC>,
                                              .i = [](WC& c, int) -> int& { return c.eq.Display.WaveTdiv; },
                                              .list = [](const WC& c) { return WaveTdivTexts(c.eq); },
                                              .name = "TimeDiv", .own = TakeTimeDiv, .shown = panel::ShownText<WC>}}};
  return pair;
}

// ---- User-defined functions -----------------------------------------------------------

using UC = Ctx<UDefParam>;

// The functions the argument names (0: all) that the record holds.
std::pair<int, int> NamedFunctions(const UC& c) {
  // Turns the 1-based argument into a zero-based range with both ends included. With 20 items,
  // argument 0 gives {0, 19} and argument 3 gives {2, 2}. If the record holds only 3 items,
  // argument 5 gives {4, 2}, whose end lies before its start, so no item beyond the record is
  // named. The size is cast to int before 1 is subtracted because an empty record must give -1,
  // not wrap around.
  const int first = c.arg == 0 ? 1 : c.arg, last = c.arg == 0 ? kFunctions : c.arg;
  return {first - 1, std::min(last, static_cast<int>(c.r.Items.size())) - 1};
}

// Pairs a text of the record's item with the matching text of the model's function. Both sides use
// the same index k, so Items must stay in function order; the number an item carries is not
// consulted.
template <QString UDefItem::*F, auto M>
panel::Row<UC> FunctionText(int field) {
  // Set only, because GetUDefParam fills the items itself instead of going through the rows.
  return {.field = field, .take = Take::Text,
          .text = [](UC& c, int k) -> QString& { return c.r.Items[static_cast<std::size_t>(k)].*F; },
          .s = [](UC& c, int k) -> QString& { return c.eq.MeasureCalc.Functions[static_cast<std::size_t>(k)].*M; },
          .way = panel::Way::SetOnly, .entries = NamedFunctions};
}

// State, name, unit, expression: one save per field for every changed
// function the argument names.
const panel::Pair<UC>& UDefRows() {
  using Function = std::remove_cvref_t<decltype(qx9600::CMeasureCalc::Functions[0])>;
  namespace f = panel::udef;
  static const panel::Pair<UC> pair{
      .className = kClassName, .setName = "SetUDefParam",
      .save = [](UC& c, const panel::Row<UC>&, std::uint64_t bits) {
        // Passes the argument on as it came, 1-based or 0 for all, unlike the zero-based index the
        // rows use.
        return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 4, c.arg, static_cast<int>(bits));
      },
      .rows = {{.field = f::State, .take = Take::Own, .way = panel::Way::SetOnly,
                .own = [](UC& c, const panel::Row<UC>& row) {
                  // The state is an int, not a text, so it has its own take. It finds its entry
                  // through row.index, which must lie within the range from NamedFunctions.
                  const int state = c.r.Items[static_cast<std::size_t>(row.index)].State;
                  int& stored = c.eq.MeasureCalc.Functions[static_cast<std::size_t>(row.index)].FunctionState;
                  if (state == stored) return panel::Change::Same;
                  stored = state;
                  return panel::Change::Stored;
                },
                .entries = NamedFunctions},
               FunctionText<&UDefItem::Name, &Function::FunctionName>(f::Name),
               FunctionText<&UDefItem::Unit, &Function::FunctionUnit>(f::Unit),
               FunctionText<&UDefItem::Expression, &Function::FunctionExpression>(f::Expression)}};
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetMeasureParam(MeasureParam* r, int, int, int) {
  // Every bit is set except Sampling, which has no row in the table.
  r->Available = ~FieldBit(panel::measure::Sampling);
  return panel::Fill(*this, *r, qx9600::params::MeasureRows());
}

int CEqQX9600::SetMeasureParam(MeasureParam* r, int, int, int) {
  return panel::Apply(*this, *r, qx9600::params::MeasureRows());
}

int CEqQX9600::GetWaveParam(WaveParam* r, int, int, int) {
  // Any nonzero flag becomes 1. This is written on each call, whatever the mask asks for.
  r->TriggerLocked = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  return panel::Fill(*this, *r, qx9600::params::WaveRows());
}

int CEqQX9600::SetWaveParam(WaveParam* r, int, int, int) { return panel::Apply(*this, *r, qx9600::params::WaveRows()); }

// Copies the functions from the model's stored values, without querying the instrument. One
// requested field is enough to fill all items with all their fields; with none requested, Items
// keeps its contents and only Available is set.
int CEqQX9600::GetUDefParam(UDefParam* r, int, int, int) {
  r->Available = panel::udef::kEveryField;
  if ((r->Mask & panel::udef::kEveryField) == 0) return 0;
  // A record that is used again would otherwise grow with each call, and item k would no longer be
  // function k.
  r->Items.clear();
  for (int k = 0; k < qx9600::params::kFunctions; ++k) {
    const auto& f = MeasureCalc.Functions[static_cast<std::size_t>(k)];
    // The second value is the number as shown, counted from 1: k = 0 gives "1". The order of the
    // values must follow the member order of UDefItem.
    r->Items.push_back({f.FunctionState, QString::number(k + 1), f.FunctionName, f.FunctionUnit, f.FunctionExpression});
  }
  return 0;
}

int CEqQX9600::SetUDefParam(UDefParam* r, int function, int, int) {
  // 0 stands for all functions and 1 to 20 for a single one. The check must come before the rows
  // run, because NamedFunctions does not limit the lower end: -1 would give {-2, -2} and index far
  // outside both lists.
  if (function < 0 || function > qx9600::params::kFunctions)
    return models::RefuseParameter(kClassName, "SetUDefParam", "Function", QString::number(function));
  // The context is built here so that it carries the function number, which both NamedFunctions
  // and the save read from c.arg.
  qx9600::params::UC c{*this, *r, function};
  return panel::Set(qx9600::params::UDefRows(), c, panel::Mask(static_cast<int>(r->Mask)));
}
