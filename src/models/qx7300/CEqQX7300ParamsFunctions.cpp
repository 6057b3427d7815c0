// The user-defined function and event panels' pairs.
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "models/common/EventPair.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/ParamsFill.h"

namespace qx7300::params {
namespace {

// The panel's function argument runs from 1 to 20 with 0 for all, while Items and Functions are
// indexed from 0 to 19.
constexpr int kFunctions = 20;

// The rows of the event function list this instrument offers, in order.
std::vector<const qx7300::FunctionRow*> OfferedEventRows(const qx7300::Options& options) {
  // Holds pointers to the rows FunctionList hands out, not copies, so they are good only while
  // those rows exist. List order is kept, which makes a position here the position in the event
  // function codes as well.
  std::vector<const qx7300::FunctionRow*> rows;
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(5))
    if (qx7300::IsAvailable(row.options, options)) rows.push_back(&row);
  return rows;
}

}  // namespace
}  // namespace qx7300::params

// ---- User-defined functions ------------------------------------------------------------

namespace qx7300::params {
namespace {

using UDefContext = panel::Context<CEqQX7300, UDefParam>;

// The functions the argument names (0: all), from 0.
std::pair<int, int> NamedUDefs(const UDefContext& c) {
  // First and last are both included: argument 0 gives 0 to 19 and argument 3 gives 2 to 2.
  // SetUDefParam has already refused arguments outside 0 to 20.
  return c.arg == 0 ? std::pair{0, kFunctions - 1} : std::pair{c.arg - 1, c.arg - 1};
}

template <QString UDefItem::*F, QString records::UserFunction::*M>
panel::Row<UDefContext> UDefText(int field) {
  // Pairs the text of item k in the record with the same text of stored function k. The rows serve
  // the Set only, as GetUDefParam fills its items directly.
  return {
      .field = field,
      .take = panel::Take::Text,
      .text = [](UDefContext& c, int k) -> QString& { return c.r.Items[static_cast<std::size_t>(k)].*F; },
      .s = [](UDefContext& c, int k) -> QString& { return c.eq.MeasureCalc.Functions[static_cast<std::size_t>(k)].*M; },
      .way = panel::Way::SetOnly,
      .entries = NamedUDefs};
}

// State, name, unit, expression: one save per field for every changed
// function the argument names.
const panel::Pair<UDefContext>& UDefRows() {
  namespace f = panel::udef;
  using F = records::UserFunction;
  static const panel::Pair<UDefContext> pair{
      .className = CEqQX7300::kClassName,
      .setName = "SetUDefParam",
      .save =
          [](UDefContext& c, const panel::Row<UDefContext>&, std::uint64_t bits) {
            // Passes the argument itself and not the row's index, so 0 reaches Save as 0 and one
            // call covers all the functions.
            return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 4, c.arg, static_cast<int>(bits));
          },
      .rows = {{.field = f::State,
                .take = panel::Take::Own,
                .way = panel::Way::SetOnly,
                .own =
                    [](UDefContext& c, const panel::Row<UDefContext>& row) {
                      // The state is a plain number in the record with no list behind it, so it
                      // needs its own take. It is stored as it comes, without a range check.
                      const int state = c.r.Items[static_cast<std::size_t>(row.index)].State;
                      int& stored = c.eq.MeasureCalc.Functions[static_cast<std::size_t>(row.index)].FunctionState;
                      if (state == stored) return panel::Change::Same;
                      stored = state;
                      return panel::Change::Stored;
                    },
                .entries = NamedUDefs},
               UDefText<&UDefItem::Name, &F::FunctionName>(f::Name),
               UDefText<&UDefItem::Unit, &F::FunctionUnit>(f::Unit),
               UDefText<&UDefItem::Expression, &F::FunctionExpression>(f::Expression)}};
  return pair;
}

}  // namespace
}  // namespace qx7300::params

int CEqQX7300::GetUDefParam(UDefParam* r, int, int, int) {
  r->Available = panel::udef::kEveryField;
  // Any one field's bit fills all twenty items completely; with none of them set the record's
  // items stay untouched.
  if ((r->Mask & panel::udef::kEveryField) == 0) return 0;
  // Needed because the loop appends: a record used for a second Get would otherwise hold forty
  // items.
  r->Items.clear();
  for (int i = 0; i < qx7300::params::kFunctions; ++i) {
    const records::UserFunction& f = MeasureCalc.Functions[static_cast<std::size_t>(i)];
    // The second member is the function's number as text, from 1 to 20, one above its index.
    r->Items.push_back(
        UDefItem{f.FunctionState, QString::number(i + 1), f.FunctionName, f.FunctionUnit, f.FunctionExpression});
  }
  return 0;
}

int CEqQX7300::SetUDefParam(UDefParam* r, int function, int, int) {
  constexpr const char* kOp = "SetUDefParam";
  if (function < 0 || function > qx7300::params::kFunctions) return qx7300::params::Refuse(kOp);
  // The number of items the record must hold: function 5 reads index 4 and so needs five, and 0
  // needs all twenty.
  const int last = function == 0 ? qx7300::params::kFunctions : function;
  const int mask = static_cast<int>(r->Mask);
  // The rows index Items without a check of their own, so this test keeps them inside the list. A
  // mask with none of the bits 1 to 4 gets through with fewer items.
  if ((mask & 0x1E) != 0 && static_cast<int>(r->Items.size()) < last) return qx7300::params::Refuse(kOp);
  // The function number becomes the context's arg, which NamedUDefs and the save function both
  // read.
  qx7300::params::UDefContext c{*this, *r, function};
  return panel::Set(qx7300::params::UDefRows(), c, panel::Mask(mask));
}

// ---- Events -----------------------------------------------------------------------------

namespace qx7300::params {
namespace {

// Every event's field lists the functions; refusals name only the
// operation; event 1's terms name no earlier event and are refused.
constexpr records::events::EventRules kEventRules{.className = CEqQX7300::kClassName,
                                                  .limitKind = 7,
                                                  .limitBound = 9999000000000.0,
                                                  .items = records::events::ItemForm::EveryList,
                                                  .namesField = false,
                                                  .firstTermsFree = false,
                                                  .getOutsideFillsAll = false};

// The event items this instrument offers, in the function list's order;
// with the function field selected, the code list is built again (a copy
// target's panel may never have asked for it).
std::vector<records::events::EventItem> EventItems(CEqQX7300& eq, const EventParam& r) {
  std::vector<records::events::EventItem> items;
  // Each item carries the name, whether the function takes an element or an order, and the item
  // number. The number is the same one RebuildEventFunctionCodes stores, so both lists agree by
  // position.
  for (const qx7300::FunctionRow* row : OfferedEventRows(eq.FunctionOptions()))
    items.push_back({row->name, (row->flags & qx7300::kTakesElement) != 0, (row->flags & qx7300::kTakesOrder) != 0,
                     row->itemNumber});
  if (records::params::Has(r.ExpressionMask, panel::event::ItemFunction)) eq.RebuildEventFunctionCodes();
  return items;
}

}  // namespace
}  // namespace qx7300::params

std::vector<int> CEqQX7300::RebuildEventFunctionCodes() {
  std::vector<int> codes;
  for (const qx7300::FunctionRow* row : qx7300::params::OfferedEventRows(FunctionOptions()))
    codes.push_back(row->itemNumber);
  // The codes are collected before the lock is taken, so it is held for the assignment only. The
  // caller gets the local copy and need not read the shared list.
  std::lock_guard<std::mutex> guard(wiringLock_);
  MeasureCalc.EventFunctionCodes = codes;
  return codes;
}

int CEqQX7300::EventFunctionCodeAt(int position) {
  {
    // The inner block releases the lock before RebuildEventFunctionCodes is called, which takes
    // the same mutex. A std::mutex cannot be locked twice by one thread, so the call must stay
    // outside the block.
    std::lock_guard<std::mutex> guard(wiringLock_);
    const auto& codes = MeasureCalc.EventFunctionCodes;
    // A filled list gives the final answer, and a negative or too large position gives -1. Only an
    // empty list leads on to the rebuild.
    if (!codes.empty())
      return position >= 0 && position < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(position)]
                                                                        : -1;
  }
  // Works on the returned copy, so no lock is needed for the lookup below.
  const std::vector<int> codes = RebuildEventFunctionCodes();
  return position >= 0 && position < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(position)] : -1;
}

int CEqQX7300::GetEventParam(EventParam* r, int event, int, int) {
  // Building the items also renews the instrument's event function codes when the function field
  // is selected, so even a Get can change that shared list.
  const std::vector<records::events::EventItem> items = qx7300::params::EventItems(*this, *r);
  return records::events::GetEventParam(qx7300::params::kEventRules, records::events::EventModelOf(*this, items), *r,
                                        event);
}

int CEqQX7300::SetEventParam(EventParam* r, int event, int, int) {
  // An event number outside 0 to 8 is refused before anything is read.
  std::vector<records::events::EventItem> items;
  // For a number outside the range the items stay empty and the code list is not rebuilt; the
  // shared SetEventParam still gets the call and answers it.
  if (event >= 0 && event <= records::EventsRecord::kEventCount) items = qx7300::params::EventItems(*this, *r);
  return records::events::SetEventParam(qx7300::params::kEventRules, records::events::EventModelOf(*this, items), *r,
                                        event);
}
