/*
 * Carries the settings of measurement events between the model's stored events and the record a
 * panel shows and edits. EventRows describes each field as a row with its fill and take functions;
 * GetEventParam walks the rows to fill the record, and SetEventParam walks them to take changes
 * into the stored events and send them through the model's save. An EventWalk holds what the rows
 * share during one call. The rules choose between two ways of showing a condition's item, by row
 * labels or by a list in every event. The item's row must come before its element and order,
 * because these depend on the item just filled or taken.
 */
#include "models/common/EventPair.h"

#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "models/common/PanelRows.h"
#include "models/common/ParamChoice.h"
#include "models/common/ParamsFill.h"

namespace records::events {
namespace {

// The stored type is a position in this list, 0 for Range and 1 for Condition, so reordering the
// texts would change what stored events mean.
const QStringList kEventTypes = {"Range", "Condition"};
const QStringList kEventOperands = {"OFF", "=", "!=", ">", ">=", "<", "<="};
const QStringList kEventLogic = {"AND", "OR", "END"};
// The fill shows this text and the take compares against it, so both must use the same constant.
const QString kNoEventField = QStringLiteral("-----");
constexpr int kEvents = EventsRecord::kEventCount;
// Seven terms are enough for event 8 to name each of the seven events before it.
constexpr int kEventTerms = 7, kEventJoins = 6;  // condition items and the operators between them

// The walk's context: besides the rules, model, record and event argument,
// the item labels, element and order lists, and the events whose own
// fields and whose expressions the walk covers (a Get fills every event's
// expression).
struct EventWalk {
  // The rules, model and record are held by reference, so they must outlive the walk; both entry
  // points use it within their own call.
  const EventRules& rules;
  const EventModel& model;
  EventParam& r;
  int arg;
  // Labels run parallel to the model's items, so a position in one is a position in the other. A
  // position in orders is the stored order value.
  QStringList labels, elements, orders;
  // Each pair is a first and last entry, both included and counted from 0; {0, -1} therefore
  // covers no event.
  std::pair<int, int> named, expressions;
};
using EventRow = panel::Row<EventWalk>;

// Used by the rows of Mask, while ExpressedEvents serves the rows of ExpressionMask. The two
// ranges can differ in a Get and are equal in a Set.
std::pair<int, int> NamedEvents(const EventWalk& c) { return c.named; }
std::pair<int, int> ExpressedEvents(const EventWalk& c) { return c.expressions; }

// Events 1 to 8 as entries from 0: the one named, or all for 0.
std::pair<int, int> EventsOf(int event) {
  // Event 3 gives {2, 2}. There is no range check here, so callers test for 0 to kEvents first.
  return event == 0 ? std::pair{0, kEvents - 1} : std::pair{event - 1, event - 1};
}

// Gives a writable event through the const model, so a take's assignment reaches the stored event
// directly, before the save is called. The index is not checked; it comes from the walk's ranges.
MeasureEvent& StoredEvent(EventWalk& c, int e) { return c.model.calc.Events[static_cast<std::size_t>(e)]; }
EventEntry& EntryOf(EventWalk& c, int e) { return c.r.Events[static_cast<std::size_t>(e)]; }
EventExpression& ExpressionOf(EventWalk& c, int e) { return c.r.Expressions[static_cast<std::size_t>(e)]; }
EventCombination& CombinationOf(EventWalk& c, int e) { return c.r.Combinations[static_cast<std::size_t>(e)]; }

panel::Change StoredIf(bool stored) { return stored ? panel::Change::Stored : panel::Change::Same; }

// The event counts from 1 here: 3 gives Ev1 and Ev2, and 1 gives an empty list.
QStringList EarlierEvents(int event) {
  QStringList out;
  for (int k = 1; k < event; ++k) out << QStringLiteral("Ev%1").arg(k);
  return out;
}

template <QString EventEntry::*F, QString MeasureEvent::*M>
EventRow EventText(int field, panel::Way way = panel::Way::Both) {
  // The two members are template arguments, so the lambdas need no captures to reach the record's
  // text and the stored one.
  return {.field = field,
          .take = panel::Take::Text,
          .text = [](EventWalk& c, int e) -> QString& { return EntryOf(c, e).*F; },
          .s = [](EventWalk& c, int e) -> QString& { return StoredEvent(c, e).*M; },
          .way = way,
          .entries = NamedEvents};
}

// The position of a function code among the offered items; 0 for one they
// lack (the Get shows it at entry 0).
int PositionOfCode(const EventWalk& c, int code) {
  const auto& items = c.model.items;
  const auto at = std::find_if(items.begin(), items.end(), [code](const EventItem& i) { return i.function == code; });
  // A result of 0 can mean the first item, an unknown code or an empty list. A caller that must
  // tell them apart has to test for it separately.
  return at == items.end() ? 0 : static_cast<int>(at - items.begin());
}

// ---- The item as a row label (ItemForm::RowLabels) ----------------------------------------

// The item the record shows for event e, found by its label in this
// instrument's own items (a record may come from an instrument with other
// options, on which no event Get has run here); none when it offers none.
const EventItem* ItemByRowLabel(EventWalk& c, int e) {
  // The position belongs to the record's own rows, not to this instrument's items. If a label sits
  // at row 5 in the record and at item 3 here, matching the label finds item 3, where the bare
  // position would pick another item.
  const int position = ExpressionOf(c, e).ConditionItemFunction.current;
  QString label;
  // Without a matching row the text comes from event 1's choices, because the row label form fills
  // the choice list there and nowhere else.
  if (position >= 0 && position < static_cast<int>(c.r.ItemRows.size()))
    label = c.r.ItemRows[static_cast<std::size_t>(position)].Label;
  else
    label = ExpressionOf(c, 0).ConditionItemFunction.GetChoiceText(position);
  for (const EventItem& item : c.model.items)
    if (item.label == label) return &item;
  return nullptr;
}

void FillItemOfRows(EventWalk& c, const EventRow& row) {
  const int function = StoredEvent(c, row.index).ConditionItem.function;
  // Entry 0 carries the labels for all events; the others get an empty list and just their
  // position.
  params::FillTexts(ExpressionOf(c, row.index).ConditionItemFunction, row.index == 0 ? c.labels : QStringList{},
                    PositionOfCode(c, function));
}
panel::Change TakeItemOfRows(EventWalk& c, const EventRow& row) {
  const int function = StoredEvent(c, row.index).ConditionItem.function;
  // An item this instrument does not offer (or none) is shown at entry 0;
  // that entry left as it was keeps the item.
  const auto& items = c.model.items;
  const bool offered =
      std::any_of(items.begin(), items.end(), [function](const EventItem& i) { return i.function == function; });
  // The exception is limited to a code that is not offered. When the code is offered, entry 0 is a
  // real choice and goes through the label lookup like any other.
  if (!offered && ExpressionOf(c, row.index).ConditionItemFunction.current == 0) return panel::Change::Same;
  const EventItem* item = ItemByRowLabel(c, row.index);
  // A label this instrument does not know is refused before anything is written, so the stored
  // code stays.
  if (item == nullptr) return panel::Change::Refused;
  if (item->function == function) return panel::Change::Same;
  StoredEvent(c, row.index).ConditionItem.function = item->function;
  return panel::Change::Stored;
}

// The item's element or order, by its text in this instrument's list; a
// field the item lacks shows "-----" and is not taken.
template <bool Element>
void FillPartOfRows(EventWalk& c, const EventRow& row) {
  // Reads the item position from the record, not from the stored event, so the item row must have
  // been filled first. ItemRows tells whether that item has an element or order; a position
  // outside it counts as having neither.
  const int position = ExpressionOf(c, row.index).ConditionItemFunction.current;
  const bool has = position >= 0 && position < static_cast<int>(c.r.ItemRows.size()) &&
                   (Element ? c.r.ItemRows[static_cast<std::size_t>(position)].HasElement
                            : c.r.ItemRows[static_cast<std::size_t>(position)].HasOrder) != 0;
  // Position 0 goes with the single "-----" entry, since the stored value would point outside that
  // list.
  params::FillTexts(row.item(c, row.index), has ? row.list(c) : QStringList{kNoEventField},
                    has ? row.i(c, row.index) : 0);
}
template <bool Element>
panel::Change TakePartOfRows(EventWalk& c, const EventRow& row) {
  const EventItem* item = ItemByRowLabel(c, row.index);
  // Judged by the item the record shows. Where that item is unknown or lacks this part, the stored
  // value is left alone and the field is not refused.
  if (item == nullptr || !(Element ? item->element : item->order)) return panel::Change::Same;
  int& member = row.i(c, row.index);
  const int position = models::FindChoiceByText(row.item(c, row.index), row.list(c), member);
  // Tested before the negative check, so a stored negative value met by the same result counts as
  // unchanged and is not refused.
  if (position == member) return panel::Change::Same;
  if (position < 0) return panel::Change::Refused;
  member = position;
  return panel::Change::Stored;
}

// ---- The item in every event's list (ItemForm::EveryList) ---------------------------------

// Whether the item offered for event e's stored code takes an element (or
// an order).
template <bool Element>
bool StoredItemTakes(EventWalk& c, int e) {
  // Looks at the stored code, which in a Set is already the newly taken item because its row comes
  // earlier. A code that is not offered is treated like item 0, in line with what the Get shows.
  const auto position = static_cast<std::size_t>(PositionOfCode(c, StoredEvent(c, e).ConditionItem.function));
  // PositionOfCode answers 0 for an empty item list too, so the size test prevents reading an
  // element that does not exist.
  return position < c.model.items.size() && (Element ? c.model.items[position].element : c.model.items[position].order);
}

void FillItemOfList(EventWalk& c, const EventRow& row) {
  // Unlike the row label form, each event receives the full label list, so its choice can be
  // resolved without event 1.
  params::FillTexts(ExpressionOf(c, row.index).ConditionItemFunction, c.labels,
                    PositionOfCode(c, StoredEvent(c, row.index).ConditionItem.function));
}
// The item list follows the options: the choice is taken by its text.
panel::Change TakeItemOfList(EventWalk& c, const EventRow& row) {
  int& stored = StoredEvent(c, row.index).ConditionItem.function;
  const int position = models::FindChoiceByText(ExpressionOf(c, row.index).ConditionItemFunction, c.labels);
  // A stored code that is not offered is shown at entry 0. Leaving that entry as it was compares
  // equal here and keeps the code.
  if (position == PositionOfCode(c, stored)) return panel::Change::Same;
  if (position < 0 || position >= static_cast<int>(c.model.items.size())) return panel::Change::Refused;
  const int code = c.model.items[static_cast<std::size_t>(position)].function;
  // Two entries may carry one code under different labels; choosing the other one then reports no
  // change.
  const bool differs = code != stored;
  stored = code;
  return StoredIf(differs);
}

// Compared in the form the Get wrote: an element or order the item lacks
// is position 0 there.
template <bool Element>
void FillPartOfList(EventWalk& c, const EventRow& row) {
  const bool takes = StoredItemTakes<Element>(c, row.index);
  // A negative stored value is shown as entry 0.
  params::FillTexts(row.item(c, row.index), takes ? row.list(c) : QStringList{kNoEventField},
                    takes ? std::max(0, row.i(c, row.index)) : 0);
}
panel::Change TakeElementOfList(EventWalk& c, const EventRow& row) {
  const bool takes = StoredItemTakes<true>(c, row.index);
  int& stored = row.i(c, row.index);
  // An item without an element is compared against the one-entry "-----" list, so its untouched
  // field is found at 0 while a text missing from that list is refused.
  const int position = models::FindChoiceByText(row.item(c, row.index),
                                                takes ? row.list(c) : QStringList{kNoEventField}, takes ? stored : 0);
  // Compared as shown: a stored -1 appears as entry 0, and leaving entry 0 selected keeps the -1
  // instead of turning it into 0.
  if (takes && position == std::max(0, stored)) return panel::Change::Same;
  if (position < 0) return panel::Change::Refused;
  if (!takes || position == stored) return panel::Change::Same;
  stored = position;
  return panel::Change::Stored;
}
// The order by its text: "Total" 0, "DC" 1, order k k + 1.
panel::Change TakeOrderOfList(EventWalk& c, const EventRow& row) {
  const bool takes = StoredItemTakes<false>(c, row.index);
  const ParamItem& item = row.item(c, row.index);
  // The position is checked before the text is read, because the comparison below works on the
  // selected text alone.
  if (item.current < 0 || item.current >= item.Count()) return panel::Change::Refused;
  const QString text = item.CurrentText();
  // An item without an order accepts the "-----" text and refuses a real order, leaving the stored
  // order untouched either way.
  if (!takes) return text == kNoEventField ? panel::Change::Same : panel::Change::Refused;
  int& stored = row.i(c, row.index);
  // The index in the list is the stored value: "5" stands at index 6, after "Total", "DC" and 1 to
  // 4. An order above the model's highest is not in the list, gives -1 and is refused below.
  const int order = static_cast<int>(row.list(c).indexOf(text));
  if (order == std::max(0, stored)) return panel::Change::Same;
  if (order < 0) return panel::Change::Refused;
  const bool differs = order != stored;
  stored = order;
  return StoredIf(differs);
}

// The value a refusal of the item names: the record's row label, else its
// position.
QString ShownItem(EventWalk& c, const EventRow& row) {
  // The position is tested against ItemRows because a refused choice may lie outside them; its
  // number is then shown in place of a label.
  const int position = ExpressionOf(c, row.index).ConditionItemFunction.current;
  return position >= 0 && position < static_cast<int>(c.r.ItemRows.size())
             ? c.r.ItemRows[static_cast<std::size_t>(position)].Label
             : QString::number(position);
}

// ---- The combination ----------------------------------------------------------------------

// Term k of event e names an earlier event.
void FillEventTerm(EventWalk& c, const EventRow& row) {
  // The row index counts from 0 and EarlierEvents from 1, hence the + 1: entry 2, which is event
  // 3, offers Ev1 and Ev2.
  params::FillTexts(row.item(c, row.index), EarlierEvents(row.index + 1), row.i(c, row.index));
}
panel::Change TakeEventTerm(EventWalk& c, const EventRow& row) {
  const int value = row.item(c, row.index).current;
  int& member = row.i(c, row.index);
  // An unchanged value passes before the range test, so a stored term outside the range does not
  // make a Set fail when nobody touched it.
  if (value == member) return panel::Change::Same;
  const bool free = c.rules.firstTermsFree && row.index == 0;
  // Terms count from 0 and must lie below the event's own entry: entry 2 takes 0 or 1. An event
  // thus cannot name itself or a later one. Entry 0 has no earlier event, so a changed term there
  // is refused unless the rules leave it free.
  if (!free && (value < 0 || value >= row.index)) return panel::Change::Refused;
  member = value;
  return panel::Change::Stored;
}

// The item's element (or order): its list, and how the record shows it in
// the model's item form.
template <bool Element>
void AddItemPart(std::vector<EventRow>& rows, const EventRules& rules) {
  // The form picks the fill and take functions together, since each take compares against what its
  // own fill wrote. In the list form the element and the order also have separate takes.
  const bool rowLabels = rules.items == ItemForm::RowLabels;
  rows.push_back({.field = Element ? panel::event::ItemElement : panel::event::ItemOrder,
                  .take = panel::Take::Own,
                  .item = [](EventWalk& c, int e) -> ParamItem& {
                    return Element ? ExpressionOf(c, e).ConditionItemElement : ExpressionOf(c, e).ConditionItemOrder;
                  },
                  .i = [](EventWalk& c, int e) -> int& {
                    return Element ? StoredEvent(c, e).ConditionItem.element : StoredEvent(c, e).ConditionItem.order;
                  },
                  .list = [](const EventWalk& c) { return Element ? c.elements : c.orders; },
                  .name = !rules.namesField ? nullptr
                          : Element         ? "ConditionItemElement"
                                            : "ConditionItemOrder",
                  .fill = rowLabels ? FillPartOfRows<Element> : FillPartOfList<Element>,
                  .own = rowLabels ? TakePartOfRows<Element> : Element ? TakeElementOfList : TakeOrderOfList,
                  .shown = panel::ShownText<EventWalk>,
                  .word = 1,
                  .entries = ExpressedEvents});
}

// Range test K (0, 1): its comparison and its limit.
template <int K>
void AddEventTest(std::vector<EventRow>& rows, const EventRules& rules) {
  namespace f = panel::event;
  // A compile-time constant, so the lambdas below can use it without capturing anything.
  constexpr auto k = static_cast<std::size_t>(K);
  rows.push_back({.field = K == 0 ? f::Operand1 : f::Operand2,
                  .item = [](EventWalk& c, int e) -> ParamItem& {
                    return K == 0 ? ExpressionOf(c, e).ConditionOperand1 : ExpressionOf(c, e).ConditionOperand2;
                  },
                  .i = [](EventWalk& c, int e) -> int& { return StoredEvent(c, e).ConditionOperand[k]; },
                  .list = panel::Texts<kEventOperands, EventWalk>,
                  .name = !rules.namesField ? nullptr
                          : K == 0          ? "ConditionOperand1"
                                            : "ConditionOperand2",
                  .word = 1,
                  .entries = ExpressedEvents});
  // The limit's range is symmetric, from -limitBound to limitBound, and comes from the rules with
  // its kind.
  rows.push_back({.field = K == 0 ? f::Limit1 : f::Limit2,
                  .take = panel::Take::Real,
                  .item = [](EventWalk& c, int e) -> ParamItem& {
                    return K == 0 ? ExpressionOf(c, e).ConditionLimit1 : ExpressionOf(c, e).ConditionLimit2;
                  },
                  .d = [](EventWalk& c, int e) -> double& { return StoredEvent(c, e).ConditionLimit[k]; },
                  .kind = rules.limitKind,
                  .lower = -rules.limitBound,
                  .upper = rules.limitBound,
                  .word = 1,
                  .entries = ExpressedEvents});
}

// Condition item K and the operator after it (the last item has none).
template <int K>
void AddEventTerm(std::vector<EventRow>& rows, const EventRules& rules, std::uint64_t terms, std::uint64_t joins) {
  namespace f = panel::event;
  rows.push_back({.field = f::Term(K),
                  .take = panel::Take::Own,
                  .item = [](EventWalk& c, int e) -> ParamItem& { return CombinationOf(c, e).ConditionEvent[K]; },
                  .i = [](EventWalk& c, int e) -> int& { return StoredEvent(c, e).ConditionEvent[K]; },
                  .fills = terms,
                  .name = rules.namesField ? "ConditionEvent" : nullptr,
                  .fill = FillEventTerm,
                  .own = TakeEventTerm,
                  .word = 1,
                  .entries = ExpressedEvents});
  // The last term, K = 6, adds no join row, so seven terms are linked by six operators.
  if constexpr (K < kEventJoins)
    rows.push_back({.field = f::Join(K),
                    .item = [](EventWalk& c, int e) -> ParamItem& { return CombinationOf(c, e).ConditionLogic[K]; },
                    .i = [](EventWalk& c, int e) -> int& { return StoredEvent(c, e).ConditionLogic[K]; },
                    .list = panel::Texts<kEventLogic, EventWalk>,
                    .fills = joins,
                    .name = rules.namesField ? "ConditionLogic" : nullptr,
                    .word = 1,
                    .entries = ExpressedEvents});
}
// K has to be a constant because it is a template argument of each row's lambdas. The comma fold
// adds the terms from left to right, which gives the interleaved order.
template <std::size_t... K>
void AddEventTerms(std::vector<EventRow>& rows, const EventRules& rules, std::index_sequence<K...>) {
  namespace f = panel::event;
  // The bits of all terms and of all joins are gathered first, because each term row is given the
  // whole set of terms in its fills, and each join row the whole set of joins.
  std::uint64_t terms = 0, joins = 0;
  for (int k = 0; k < kEventTerms; ++k) terms |= panel::MaskBit(f::Term(k));
  for (int k = 0; k < kEventJoins; ++k) joins |= panel::MaskBit(f::Join(k));
  (AddEventTerm<static_cast<int>(K)>(rows, rules, terms, joins), ...);
}

// The rows of Mask (word 0) and of ExpressionMask (word 1) in the order of
// the Set; each is saved once for the events the argument names, by the
// computation group's event part.
panel::Pair<EventWalk> EventRows(const EventRules& rules) {
  namespace f = panel::event;
  using M = MeasureEvent;
  const bool rowLabels = rules.items == ItemForm::RowLabels;
  // Gives null for families whose refusals do not name the field. It refers to rules by reference
  // and is used while the rows are built.
  const auto named = [&rules](const char* name) { return rules.namesField ? name : nullptr; };
  panel::Pair<EventWalk> p{.className = rules.className,
                           .setName = "SetEventParam",
                           .save = [](EventWalk& c, const EventRow&, std::uint64_t bits) {
                             // The save receives the event argument as the caller gave it, with 0
                             // for all events, and not the index of a single row.
                             return c.model.save(c.arg, static_cast<int>(bits));
                           }};
  auto& rows = p.rows;
  rows.push_back(
      {.field = f::State,
       .take = panel::Take::Own,
       .fill = [](EventWalk& c, const EventRow& row) { EntryOf(c, row.index).State = StoredEvent(c, row.index).State; },
       .own =
           [](EventWalk& c, const EventRow& row) {
             // Compared before it is written, so an equal state reports Same.
             int& stored = StoredEvent(c, row.index).State;
             if (stored == EntryOf(c, row.index).State) return panel::Change::Same;
             stored = EntryOf(c, row.index).State;
             return panel::Change::Stored;
           },
       .entries = NamedEvents});
  rows.push_back(EventText<&EventEntry::Name, &M::Name>(f::Name));
  rows.push_back(EventText<&EventEntry::Tlabel, &M::Tlabel>(f::Tlabel));
  rows.push_back(EventText<&EventEntry::Flabel, &M::Flabel>(f::Flabel));
  // The condition text is shown by a Get but not taken back; the expression is edited through its
  // separate fields below.
  rows.push_back(EventText<&EventEntry::ConditionString, &M::ConditionString>(f::ConditionString, panel::Way::GetOnly));
  // A Get of one event sets its type; of all, the choices once, on event
  // 1's field.
  rows.push_back({.field = f::ConditionType,
                  .item = [](EventWalk& c, int e) -> ParamItem& { return EntryOf(c, e).ConditionType; },
                  .i = [](EventWalk& c, int e) -> int& { return StoredEvent(c, e).ConditionType; },
                  .list = panel::Texts<kEventTypes, EventWalk>,
                  .name = named("ConditionType"),
                  .fill =
                      [](EventWalk& c, const EventRow& row) {
                        // For one event just the position is set, and the choices already in the
                        // record stay. Any other argument takes the second branch, including one
                        // outside 1 to 8 that the rules treat as all events.
                        ParamItem& item = row.item(c, row.index);
                        if (c.arg >= 1 && c.arg <= kEvents)
                          item.current = row.i(c, row.index);
                        else
                          params::FillTexts(item, row.index == 0 ? kEventTypes : QStringList{}, row.i(c, row.index));
                      },
                  .entries = NamedEvents});

  // Must stay ahead of the element and order rows. In a Get the row label form reads the position
  // written here, and in a Set the list form reads the code stored here to decide whether an
  // element or order applies.
  rows.push_back({.field = f::ItemFunction,
                  .take = panel::Take::Own,
                  .name = named("ConditionItemFunction"),
                  .fill = rowLabels ? FillItemOfRows : FillItemOfList,
                  .own = rowLabels ? TakeItemOfRows : TakeItemOfList,
                  .shown = ShownItem,
                  .word = 1,
                  .entries = ExpressedEvents});
  AddItemPart<true>(rows, rules);
  AddItemPart<false>(rows, rules);
  AddEventTest<0>(rows, rules);
  AddEventTest<1>(rows, rules);
  // Kept as the integer 0 or 1, with no list of texts.
  rows.push_back({.field = f::Inverse,
                  .take = panel::Take::Int,
                  .item = [](EventWalk& c, int e) -> ParamItem& { return CombinationOf(c, e).ConditionInverse; },
                  .i = [](EventWalk& c, int e) -> int& { return StoredEvent(c, e).ConditionInverse; },
                  .kind = 1,
                  .lower = 0,
                  .upper = 1,
                  .word = 1,
                  .entries = ExpressedEvents});
  // Terms and joins, interleaved: term 1, join 1, term 2 ... term 7.
  AddEventTerms(rows, rules, std::make_index_sequence<kEventTerms>{});
  return p;
}

EventWalk MakeEventWalk(const EventRules& rules, const EventModel& model, EventParam& r, int event,
                        std::pair<int, int> named, std::pair<int, int> expressions) {
  // The braces follow the member order of EventWalk. Labels start empty and are filled below,
  // while orders start with the two fixed texts.
  EventWalk c{rules,           model, r,          event, {}, params::ElementSigmaTexts(model.elements),
              {"Total", "DC"}, named, expressions};
  for (const EventItem& item : model.items) c.labels << item.label;
  // With a highest order of 50 the list has 52 entries and "50" stands at index 51.
  for (int k = 1; k <= model.maxOrder; ++k) c.orders << QString::number(k);
  return c;
}

}  // namespace

int GetEventParam(const EventRules& rules, const EventModel& model, EventParam& r, int event) {
  // Rebuilt before the walk because the element and order fills read these rows. When the item is
  // not asked for, the record keeps the rows it has, and a requested element or order is judged by
  // them.
  if (params::Has(r.ExpressionMask, panel::event::ItemFunction)) {
    r.ItemRows.clear();
    for (const EventItem& item : model.items)
      r.ItemRows.push_back(
          {item.label, static_cast<std::uint8_t>(item.element), static_cast<std::uint8_t>(item.order)});
  }
  // An argument outside 0 to kEvents either fills all events or, with {0, -1}, none of the Mask
  // fields, as the rules say.
  const std::pair<int, int> named = event >= 0 && event <= kEvents ? EventsOf(event)
                                    : rules.getOutsideFillsAll     ? std::pair{0, kEvents - 1}
                                                                   : std::pair{0, -1};
  // The expressions cover all events even when one is named, so a Get of event 3 also fills the
  // requested expression fields of the other seven.
  EventWalk c = MakeEventWalk(rules, model, r, event, named, {0, kEvents - 1});
  const std::uint64_t masks[] = {panel::Mask(r.Mask), panel::Mask(r.ExpressionMask)};
  panel::Get(c, masks, EventRows(rules).rows);
  // A Get answers 0 for an outside argument as well; it does not refuse it as a Set does.
  return 0;
}

int SetEventParam(const EventRules& rules, const EventModel& model, EventParam& r, int event) {
  // Refused before the walk is built, since event 9 would become entry 8, one past the last of the
  // eight.
  if (event < 0 || event > kEvents)
    return rules.namesField ? models::RefuseParameter(rules.className, "SetEventParam", "Event", QString::number(event))
                            : models::RefuseParameter(rules.className, "SetEventParam");
  // Both ranges are the named events here, so a Set of one event takes no expression of another,
  // although the record may hold them all from a Get.
  EventWalk c = MakeEventWalk(rules, model, r, event, EventsOf(event), EventsOf(event));
  const std::uint64_t masks[] = {panel::Mask(r.Mask), panel::Mask(r.ExpressionMask)};
  return panel::Set(EventRows(rules), c, masks);
}

}  // namespace records::events
