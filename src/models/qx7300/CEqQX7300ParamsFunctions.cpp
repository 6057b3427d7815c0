// The user-defined function and event panels' pairs.
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/ParamsFill.h"

using models::FindChoiceByText;

namespace qx7300::params {
namespace {

constexpr int kFunctions = 20;
constexpr int kEvents = 8;
constexpr int kEventTerms = 7, kEventJoins = 6;  // condition items and the operators between them

const QStringList kEventTypes = {"Range", "Condition"};
const QStringList kLimitConditions = {"OFF", "=", "!=", ">", ">=", "<", "<="};
const QStringList kOperators = {"AND", "OR", "END"};
const QString kNoChoice = QStringLiteral("-----");
constexpr double kLimitBound = 9999000000000.0;

// The rows of the event function list this instrument offers, in order.
std::vector<const qx7300::FunctionRow*> OfferedEventRows(const qx7300::Options& options) {
  std::vector<const qx7300::FunctionRow*> rows;
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(5))
    if (qx7300::IsAvailable(row.options, options)) rows.push_back(&row);
  return rows;
}

QStringList ElementChoices(bool takesElement, int elements) {
  return takesElement ? records::params::ElementSigmaTexts(elements) : QStringList{kNoChoice};
}

QStringList OrderChoices(bool takesOrder, int maxOrder) {
  if (!takesOrder) return {kNoChoice};
  QStringList out = {"Total", "DC"};
  for (int k = 1; k <= maxOrder; ++k) out << QString::number(k);
  return out;
}

// The stored order of an order choice's text ("Total" 0, "DC" 1, k k + 1);
// -1 for a text this instrument's list does not hold.
int OrderOfText(const QString& text, int maxOrder) {
  if (text == QLatin1String("Total")) return 0;
  if (text == QLatin1String("DC")) return 1;
  bool ok = false;
  const int k = text.toInt(&ok);
  return ok && k >= 1 && k <= maxOrder && text == QString::number(k) ? k + 1 : -1;
}

QStringList EarlierEvents(int event) {
  QStringList out;
  for (int k = 1; k < event; ++k) out << QStringLiteral("Ev%1").arg(k);
  return out;
}

}  // namespace
}  // namespace qx7300::params

// ---- User-defined functions ------------------------------------------------------------

namespace qx7300::params {
namespace {

using UDefContext = panel::Context<CEqQX7300, UDefParam>;

// The functions the argument names (0: all), from 0.
std::pair<int, int> NamedUDefs(const UDefContext& c) {
  return c.arg == 0 ? std::pair{0, kFunctions - 1} : std::pair{c.arg - 1, c.arg - 1};
}

template <QString UDefItem::*F, QString records::UserFunction::*M>
panel::Row<UDefContext> UDefText(int field) {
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
            return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 4, c.arg, static_cast<int>(bits));
          },
      .rows = {{.field = f::State,
                .take = panel::Take::Own,
                .way = panel::Way::SetOnly,
                .own =
                    [](UDefContext& c, const panel::Row<UDefContext>& row) {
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
  if ((r->Mask & panel::udef::kEveryField) == 0) return 0;
  r->Items.clear();
  for (int i = 0; i < qx7300::params::kFunctions; ++i) {
    const records::UserFunction& f = MeasureCalc.Functions[static_cast<std::size_t>(i)];
    r->Items.push_back(
        UDefItem{f.FunctionState, QString::number(i + 1), f.FunctionName, f.FunctionUnit, f.FunctionExpression});
  }
  return 0;
}

int CEqQX7300::SetUDefParam(UDefParam* r, int function, int, int) {
  constexpr const char* kOp = "SetUDefParam";
  if (function < 0 || function > qx7300::params::kFunctions) return qx7300::params::Refuse(kOp);
  const int last = function == 0 ? qx7300::params::kFunctions : function;
  const int mask = static_cast<int>(r->Mask);
  if ((mask & 0x1E) != 0 && static_cast<int>(r->Items.size()) < last) return qx7300::params::Refuse(kOp);
  qx7300::params::UDefContext c{*this, *r, function};
  return panel::Set(qx7300::params::UDefRows(), c, panel::Mask(mask));
}

// ---- Events -----------------------------------------------------------------------------

namespace qx7300::params {
namespace {

// The event pair's context: besides the model, record and event argument,
// the function rows this instrument offers with their names and codes, the
// element choices and the highest order, and the events whose own fields
// and whose expressions the walk covers (a Get fills every event's
// expression).
struct EventContext {
  CEqQX7300& eq;
  EventParam& r;
  int arg;
  std::vector<const qx7300::FunctionRow*> rows;
  QStringList functionTexts;
  std::vector<int> codes;
  int elements = 0;
  int maxOrder = 0;
  std::pair<int, int> named, expressions;
};
using EventRow = panel::Row<EventContext>;

std::pair<int, int> Named(const EventContext& c) { return c.named; }
std::pair<int, int> AllExpressions(const EventContext& c) { return c.expressions; }

records::MeasureEvent& Stored(EventContext& c, int e) {
  return c.eq.MeasureCalc.Events[static_cast<std::size_t>(e)];
}
EventEntry& EntryOf(EventContext& c, int e) { return c.r.Events[static_cast<std::size_t>(e)]; }
EventExpression& ExpressionOf(EventContext& c, int e) { return c.r.Expressions[static_cast<std::size_t>(e)]; }
EventCombination& CombinationOf(EventContext& c, int e) { return c.r.Combinations[static_cast<std::size_t>(e)]; }

// Compared in the form the get wrote: a stored code the list lacks is
// position 0 there, and so are an element or order the function lacks.
int PositionOfCode(const EventContext& c, int code) {
  const auto at = std::find(c.codes.begin(), c.codes.end(), code);
  return at == c.codes.end() ? 0 : static_cast<int>(at - c.codes.begin());
}
// Whether the row the get offered for event e's stored code takes an
// element (or an order).
bool EventTakes(EventContext& c, int e, int flag) {
  const auto position = static_cast<std::size_t>(PositionOfCode(c, Stored(c, e).ConditionItem.function));
  return position < c.rows.size() && (c.rows[position]->flags & flag) != 0;
}

panel::Change StoredIf(bool stored) { return stored ? panel::Change::Stored : panel::Change::Same; }

template <QString EventEntry::*F, QString records::MeasureEvent::*M>
EventRow EventText(int field, panel::Way way = panel::Way::Both) {
  return {.field = field,
          .take = panel::Take::Text,
          .text = [](EventContext& c, int e) -> QString& { return EntryOf(c, e).*F; },
          .s = [](EventContext& c, int e) -> QString& { return Stored(c, e).*M; },
          .way = way,
          .entries = Named};
}

void FillEventFunction(EventContext& c, const EventRow& row) {
  records::params::FillTexts(ExpressionOf(c, row.index).ConditionItemFunction, c.functionTexts,
                             PositionOfCode(c, Stored(c, row.index).ConditionItem.function));
}
// The function list follows the options: the choice is taken by its text.
panel::Change TakeEventFunction(EventContext& c, const EventRow& row) {
  int& stored = Stored(c, row.index).ConditionItem.function;
  const int position = FindChoiceByText(ExpressionOf(c, row.index).ConditionItemFunction, c.functionTexts);
  if (position == PositionOfCode(c, stored)) return panel::Change::Same;
  if (position < 0 || position >= static_cast<int>(c.codes.size())) return panel::Change::Refused;
  const int code = c.codes[static_cast<std::size_t>(position)];
  const bool differs = code != stored;
  stored = code;
  return StoredIf(differs);
}

void FillEventElement(EventContext& c, const EventRow& row) {
  const bool takes = EventTakes(c, row.index, qx7300::kTakesElement);
  records::params::FillTexts(ExpressionOf(c, row.index).ConditionItemElement, ElementChoices(takes, c.elements),
                             takes ? std::max(0, Stored(c, row.index).ConditionItem.element) : 0);
}
panel::Change TakeEventElement(EventContext& c, const EventRow& row) {
  const bool takes = EventTakes(c, row.index, qx7300::kTakesElement);
  int& stored = Stored(c, row.index).ConditionItem.element;
  const int position = FindChoiceByText(ExpressionOf(c, row.index).ConditionItemElement,
                                        ElementChoices(takes, c.elements), takes ? stored : 0);
  if (takes && position == std::max(0, stored)) return panel::Change::Same;
  if (position < 0) return panel::Change::Refused;
  if (!takes || position == stored) return panel::Change::Same;
  stored = position;
  return panel::Change::Stored;
}

void FillEventOrder(EventContext& c, const EventRow& row) {
  const bool takes = EventTakes(c, row.index, qx7300::kTakesOrder);
  records::params::FillTexts(ExpressionOf(c, row.index).ConditionItemOrder, OrderChoices(takes, c.maxOrder),
                             takes ? std::max(0, Stored(c, row.index).ConditionItem.order) : 0);
}
panel::Change TakeEventOrder(EventContext& c, const EventRow& row) {
  const bool takes = EventTakes(c, row.index, qx7300::kTakesOrder);
  const ParamItem& item = ExpressionOf(c, row.index).ConditionItemOrder;
  if (item.current < 0 || item.current >= item.Count()) return panel::Change::Refused;
  const QString text = item.CurrentText();
  if (!takes) return text == kNoChoice ? panel::Change::Same : panel::Change::Refused;
  int& stored = Stored(c, row.index).ConditionItem.order;
  const int order = OrderOfText(text, c.maxOrder);
  if (order == std::max(0, stored)) return panel::Change::Same;
  if (order < 0) return panel::Change::Refused;
  const bool differs = order != stored;
  stored = order;
  return StoredIf(differs);
}

// Condition item k of event e names one of the events before it.
void FillEventTerm(EventContext& c, const EventRow& row) {
  records::params::FillTexts(row.item(c, row.index), EarlierEvents(row.index + 1), row.i(c, row.index));
}
panel::Change TakeEventTerm(EventContext& c, const EventRow& row) {
  const int value = row.item(c, row.index).current;
  int& stored = row.i(c, row.index);
  if (value == stored) return panel::Change::Same;
  if (value < 0 || value >= row.index) return panel::Change::Refused;
  stored = value;
  return panel::Change::Stored;
}

// Range test K (0, 1): its comparison and its limit.
template <int K>
void AddEventTest(std::vector<EventRow>& rows) {
  namespace f = panel::event;
  constexpr auto k = static_cast<std::size_t>(K);
  rows.push_back({.field = K == 0 ? f::Operand1 : f::Operand2,
                  .item = [](EventContext& c, int e) -> ParamItem& {
                    return K == 0 ? ExpressionOf(c, e).ConditionOperand1 : ExpressionOf(c, e).ConditionOperand2;
                  },
                  .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionOperand[k]; },
                  .list = panel::Texts<kLimitConditions, EventContext>,
                  .word = 1,
                  .entries = AllExpressions});
  rows.push_back({.field = K == 0 ? f::Limit1 : f::Limit2,
                  .take = panel::Take::Real,
                  .item = [](EventContext& c, int e) -> ParamItem& {
                    return K == 0 ? ExpressionOf(c, e).ConditionLimit1 : ExpressionOf(c, e).ConditionLimit2;
                  },
                  .d = [](EventContext& c, int e) -> double& { return Stored(c, e).ConditionLimit[k]; },
                  .kind = 7,
                  .lower = -kLimitBound,
                  .upper = kLimitBound,
                  .word = 1,
                  .entries = AllExpressions});
}

// Condition item K and the operator after it (the last item has none).
template <int K>
void AddEventTerm(std::vector<EventRow>& rows, std::uint64_t terms, std::uint64_t joins) {
  namespace f = panel::event;
  rows.push_back({.field = f::Term(K),
                  .take = panel::Take::Own,
                  .item = [](EventContext& c, int e) -> ParamItem& { return CombinationOf(c, e).ConditionEvent[K]; },
                  .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionEvent[K]; },
                  .fills = terms,
                  .fill = FillEventTerm,
                  .own = TakeEventTerm,
                  .word = 1,
                  .entries = AllExpressions});
  if constexpr (K < kEventJoins)
    rows.push_back({.field = f::Join(K),
                    .item = [](EventContext& c, int e) -> ParamItem& { return CombinationOf(c, e).ConditionLogic[K]; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionLogic[K]; },
                    .list = panel::Texts<kOperators, EventContext>,
                    .fills = joins,
                    .word = 1,
                    .entries = AllExpressions});
}
template <std::size_t... K>
void AddEventTerms(std::vector<EventRow>& rows, std::index_sequence<K...>) {
  namespace f = panel::event;
  std::uint64_t terms = 0, joins = 0;
  for (int k = 0; k < kEventTerms; ++k) terms |= panel::MaskBit(f::Term(k));
  for (int k = 0; k < kEventJoins; ++k) joins |= panel::MaskBit(f::Join(k));
  (AddEventTerm<static_cast<int>(K)>(rows, terms, joins), ...);
}

// The rows of Mask (word 0) and of ExpressionMask (word 1) in the order of
// the Set; each is saved once for the events the argument names, by the
// computation group's event part.
const panel::Pair<EventContext>& EventRows() {
  static const panel::Pair<EventContext> pair = [] {
    namespace f = panel::event;
    using M = records::MeasureEvent;
    panel::Pair<EventContext> p{.className = CEqQX7300::kClassName,
                                .setName = "SetEventParam",
                                .save = [](EventContext& c, const EventRow&, std::uint64_t bits) {
                                  return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 7, c.arg, static_cast<int>(bits));
                                }};
    auto& rows = p.rows;
    rows.push_back({.field = f::State,
                    .take = panel::Take::Own,
                    .fill = [](EventContext& c,
                               const EventRow& row) { EntryOf(c, row.index).State = Stored(c, row.index).State; },
                    .own =
                        [](EventContext& c, const EventRow& row) {
                          int& stored = Stored(c, row.index).State;
                          if (stored == EntryOf(c, row.index).State) return panel::Change::Same;
                          stored = EntryOf(c, row.index).State;
                          return panel::Change::Stored;
                        },
                    .entries = Named});
    rows.push_back(EventText<&EventEntry::Name, &M::Name>(f::Name));
    rows.push_back(EventText<&EventEntry::Tlabel, &M::Tlabel>(f::Tlabel));
    rows.push_back(EventText<&EventEntry::Flabel, &M::Flabel>(f::Flabel));
    rows.push_back(
        EventText<&EventEntry::ConditionString, &M::ConditionString>(f::ConditionString, panel::Way::GetOnly));
    // A Get of one event sets its type; of all, the choices once, on event
    // 1's field.
    rows.push_back({.field = f::ConditionType,
                    .item = [](EventContext& c, int e) -> ParamItem& { return EntryOf(c, e).ConditionType; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionType; },
                    .list = panel::Texts<kEventTypes, EventContext>,
                    .fill =
                        [](EventContext& c, const EventRow& row) {
                          ParamItem& item = row.item(c, row.index);
                          if (c.arg == 0)
                            records::params::FillTexts(item, row.index == 0 ? kEventTypes : QStringList{},
                                                       row.i(c, row.index));
                          else
                            item.current = row.i(c, row.index);
                        },
                    .entries = Named});

    rows.push_back({.field = f::ItemFunction,
                    .take = panel::Take::Own,
                    .fill = FillEventFunction,
                    .own = TakeEventFunction,
                    .word = 1,
                    .entries = AllExpressions});
    rows.push_back({.field = f::ItemElement,
                    .take = panel::Take::Own,
                    .fill = FillEventElement,
                    .own = TakeEventElement,
                    .word = 1,
                    .entries = AllExpressions});
    rows.push_back({.field = f::ItemOrder,
                    .take = panel::Take::Own,
                    .fill = FillEventOrder,
                    .own = TakeEventOrder,
                    .word = 1,
                    .entries = AllExpressions});
    AddEventTest<0>(rows);
    AddEventTest<1>(rows);
    rows.push_back({.field = f::Inverse,
                    .take = panel::Take::Int,
                    .item = [](EventContext& c, int e) -> ParamItem& { return CombinationOf(c, e).ConditionInverse; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionInverse; },
                    .kind = 1,
                    .lower = 0,
                    .upper = 1,
                    .word = 1,
                    .entries = AllExpressions});
    // Terms and joins, interleaved: term 1, join 1, term 2 ... term 7.
    AddEventTerms(rows, std::make_index_sequence<kEventTerms>{});
    return p;
  }();
  return pair;
}

// The context of a walk over `named` events' own fields and `expressions`
// events' expressions; with the function field selected, the code list is
// built again (a copy target's panel may never have asked for it).
EventContext MakeEventContext(CEqQX7300& eq, EventParam& r, int event, std::pair<int, int> named,
                              std::pair<int, int> expressions) {
  EventContext c{eq,
                 r,
                 event,
                 OfferedEventRows(eq.FunctionOptions()),
                 {},
                 {},
                 eq.GetElementNum(false),
                 eq.GetMaxHarmonicOrder(),
                 named,
                 expressions};
  for (const qx7300::FunctionRow* row : c.rows) c.functionTexts << row->name;
  if (records::params::Has(r.ExpressionMask, panel::event::ItemFunction)) {
    c.codes = eq.RebuildEventFunctionCodes();
  } else {
    for (const qx7300::FunctionRow* row : c.rows) c.codes.push_back(row->itemNumber);
  }
  return c;
}

// Events 1 to 8 as entries from 0: the one named, or all for 0.
std::pair<int, int> EventsOf(int event) {
  return event == 0 ? std::pair{0, kEvents - 1} : std::pair{event - 1, event - 1};
}

}  // namespace
}  // namespace qx7300::params

std::vector<int> CEqQX7300::RebuildEventFunctionCodes() {
  std::vector<int> codes;
  for (const qx7300::FunctionRow* row : qx7300::params::OfferedEventRows(FunctionOptions()))
    codes.push_back(row->itemNumber);
  std::lock_guard<std::mutex> guard(wiringLock_);
  MeasureCalc.EventFunctionCodes = codes;
  return codes;
}

int CEqQX7300::EventFunctionCodeAt(int position) {
  {
    std::lock_guard<std::mutex> guard(wiringLock_);
    const auto& codes = MeasureCalc.EventFunctionCodes;
    if (!codes.empty())
      return position >= 0 && position < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(position)]
                                                                        : -1;
  }
  const std::vector<int> codes = RebuildEventFunctionCodes();
  return position >= 0 && position < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(position)] : -1;
}

int CEqQX7300::GetEventParam(EventParam* r, int event, int, int) {
  // An event outside 1 to 8 has no own fields; the expressions are all
  // eight events'.
  qx7300::params::EventContext c = qx7300::params::MakeEventContext(
      *this, *r, event,
      event >= 0 && event <= qx7300::params::kEvents ? qx7300::params::EventsOf(event) : std::pair{0, -1},
      {0, qx7300::params::kEvents - 1});
  if (records::params::Has(r->ExpressionMask, panel::event::ItemFunction)) {
    r->ItemRows.clear();
    for (const qx7300::FunctionRow* row : c.rows)
      r->ItemRows.push_back(EventItemRow{row->name,
                                         static_cast<std::uint8_t>((row->flags & qx7300::kTakesElement) != 0),
                                         static_cast<std::uint8_t>((row->flags & qx7300::kTakesOrder) != 0)});
  }
  const std::uint64_t masks[] = {panel::Mask(r->Mask), panel::Mask(r->ExpressionMask)};
  panel::Get(c, masks, qx7300::params::EventRows().rows);
  return 0;
}

int CEqQX7300::SetEventParam(EventParam* r, int event, int, int) {
  if (event < 0 || event > qx7300::params::kEvents) return qx7300::params::Refuse("SetEventParam");
  qx7300::params::EventContext c = qx7300::params::MakeEventContext(*this, *r, event, qx7300::params::EventsOf(event),
                                                                    qx7300::params::EventsOf(event));
  const std::uint64_t masks[] = {panel::Mask(r->Mask), panel::Mask(r->ExpressionMask)};
  return panel::Set(qx7300::params::EventRows(), c, masks);
}
