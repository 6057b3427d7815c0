// The event pair: the eight user-defined events, their range tests and
// their combinations of earlier events.
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <type_traits>
#include <utility>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/ParamsCommon.h"

using panel::Take;

namespace qx9600::params {
namespace {

const QStringList kTypes = {"Range", "Condition"};
const QStringList kOperands = {"OFF", "=", "!=", ">", ">=", "<", "<="};
const QStringList kLogic = {"AND", "OR", "END"};
const QString kNoField = QStringLiteral("-----");
constexpr double kLimit = 9.9999e12;
constexpr int kEvents = 8;
constexpr int kTerms = 7, kJoins = 6;

struct EventItem {
  QString label;
  bool element;
  bool order;
  int function;
};

// The event items the options offer, in table order.
const std::vector<EventItem>& EventItems(const CEqQX9600& eq) {
  return PerOptions<std::vector<EventItem>>(eq, [&eq] {
    std::vector<EventItem> out;
    const auto options = eq.ItemContextNow().options;
    const auto table = qx9600::FunctionTable();
    for (std::size_t f = 0; f < table.size(); ++f) {
      if (qx9600::GetFunctionToken(static_cast<int>(f), qx9600::kEventItems, options).isEmpty()) continue;
      out.push_back({QString::fromUtf8(table[f].name), table[f].form != models::kFormNoElement,
                     table[f].form == models::kFormElementOrder, static_cast<int>(f)});
    }
    return out;
  });
}

QStringList Orders(int max) { return QStringList{"Total", "DC"} + NumberTexts(1, max); }

QStringList EarlierEvents(int event) {
  QStringList out;
  for (int k = 1; k < event; ++k) out << QStringLiteral("Ev%1").arg(k);
  return out;
}

// The events the argument names (1 to 8; else all), from 0.
std::pair<int, int> NamedEvents(int event) {
  return event >= 1 && event <= kEvents ? std::pair{event - 1, event - 1} : std::pair{0, kEvents - 1};
}

// The pair's context: besides the model, record and event argument, the
// instrument's items and lists, and the events whose own fields and whose
// expressions the walk covers (a Get fills every event's expression).
struct EventContext {
  CEqQX9600& eq;
  EventParam& r;
  int arg;
  const std::vector<EventItem>& items;
  QStringList elements, orders;
  std::pair<int, int> named, expressions;
};
using EventRow = panel::Row<EventContext>;
using StoredEvent = std::remove_cvref_t<decltype(qx9600::CMeasureCalc::Events[0])>;

std::pair<int, int> Named(const EventContext& c) { return c.named; }
std::pair<int, int> Expressions(const EventContext& c) { return c.expressions; }

StoredEvent& Stored(EventContext& c, int e) { return c.eq.MeasureCalc.Events[static_cast<std::size_t>(e)]; }
EventEntry& Entry(EventContext& c, int e) { return c.r.Events[static_cast<std::size_t>(e)]; }
EventExpression& Expression(EventContext& c, int e) { return c.r.Expressions[static_cast<std::size_t>(e)]; }
EventCombination& Combination(EventContext& c, int e) { return c.r.Combinations[static_cast<std::size_t>(e)]; }

// clang-format off
template <QString EventEntry::*F, auto M>
EventRow EventText(int field, panel::Way way = panel::Way::Both) {
  return {.field = field, .take = Take::Text, .text = [](EventContext& c, int e) -> QString& { return Entry(c, e).*F; },
          .s = [](EventContext& c, int e) -> QString& { return Stored(c, e).*M; }, .way = way, .entries = Named};
}
// clang-format on

// The item the record shows for event e, found by its label in this
// instrument's own items (a record may come from an instrument with other
// options, on which no event Get has run here); none when it offers none.
const EventItem* OwnItem(EventContext& c, int e) {
  const int position = Expression(c, e).ConditionItemFunction.current;
  QString label;
  if (position >= 0 && position < static_cast<int>(c.r.ItemRows.size()))
    label = c.r.ItemRows[static_cast<std::size_t>(position)].Label;
  else
    label = Expression(c, 0).ConditionItemFunction.GetChoiceText(position);
  for (const EventItem& item : c.items)
    if (item.label == label) return &item;
  return nullptr;
}

panel::Change TakeItem(EventContext& c, const EventRow& row) {
  const int function = Stored(c, row.index).ConditionItem.function;
  // An item this instrument does not offer (or none) is shown at entry 0;
  // that entry left as it was keeps the item.
  const bool offered =
      std::any_of(c.items.begin(), c.items.end(), [function](const EventItem& i) { return i.function == function; });
  if (!offered && Expression(c, row.index).ConditionItemFunction.current == 0) return panel::Change::Same;
  const EventItem* item = OwnItem(c, row.index);
  if (item == nullptr) return panel::Change::Refused;
  if (item->function == function) return panel::Change::Same;
  Stored(c, row.index).ConditionItem.function = item->function;
  return panel::Change::Stored;
}
QString ShownItem(EventContext& c, const EventRow& row) {
  const int position = Expression(c, row.index).ConditionItemFunction.current;
  return position >= 0 && position < static_cast<int>(c.r.ItemRows.size())
             ? c.r.ItemRows[static_cast<std::size_t>(position)].Label
             : QString::number(position);
}

void FillItem(EventContext& c, const EventRow& row) {
  const int function = Stored(c, row.index).ConditionItem.function;
  const auto at =
      std::find_if(c.items.begin(), c.items.end(), [function](const EventItem& i) { return i.function == function; });
  QStringList labels;
  if (row.index == 0)
    for (const EventItem& item : c.items) labels << item.label;
  FillTexts(Expression(c, row.index).ConditionItemFunction, labels,
            at != c.items.end() ? static_cast<int>(at - c.items.begin()) : 0);
}

// The item's element or order, by its text in this instrument's list; a
// field the item lacks shows "-----" and is not taken.
template <bool Element>
bool ItemHas(const EventItem& item) {
  return Element ? item.element : item.order;
}
template <bool Element>
void FillOfItem(EventContext& c, const EventRow& row) {
  const int position = Expression(c, row.index).ConditionItemFunction.current;
  const bool has = position >= 0 && position < static_cast<int>(c.r.ItemRows.size()) &&
                   (Element ? c.r.ItemRows[static_cast<std::size_t>(position)].HasElement
                            : c.r.ItemRows[static_cast<std::size_t>(position)].HasOrder) != 0;
  FillTexts(row.item(c, row.index), has ? row.list(c) : QStringList{kNoField}, has ? row.i(c, row.index) : 0);
}
template <bool Element>
panel::Change TakeOfItem(EventContext& c, const EventRow& row) {
  const EventItem* item = OwnItem(c, row.index);
  if (item == nullptr || !ItemHas<Element>(*item)) return panel::Change::Same;
  int& member = row.i(c, row.index);
  const int position = models::FindChoiceByText(row.item(c, row.index), row.list(c), member);
  if (position == member) return panel::Change::Same;
  if (position < 0) return panel::Change::Refused;
  member = position;
  return panel::Change::Stored;
}

// Term k names an earlier event; event 1 names none, so its terms are
// stored as they are.
void FillTerm(EventContext& c, const EventRow& row) {
  FillTexts(row.item(c, row.index), EarlierEvents(row.index + 1), row.i(c, row.index));
}
panel::Change TakeTerm(EventContext& c, const EventRow& row) {
  const int value = row.item(c, row.index).current;
  int& member = row.i(c, row.index);
  if (value == member) return panel::Change::Same;
  if (row.index > 0 && (value < 0 || value >= row.index)) return panel::Change::Refused;
  member = value;
  return panel::Change::Stored;
}

// clang-format off
// Range test k (0, 1): its comparison and its limit.
template <int K>
void AddTest(std::vector<EventRow>& rows) {
  namespace f = panel::event;
  constexpr auto k = static_cast<std::size_t>(K);
  rows.push_back({.field = K == 0 ? f::Operand1 : f::Operand2,
                  .item = [](EventContext& c, int e) -> ParamItem& {
                    return K == 0 ? Expression(c, e).ConditionOperand1 : Expression(c, e).ConditionOperand2;
                  },
                  .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionOperand[k]; },
                  .list = panel::Texts<kOperands, EventContext>, .name = K == 0 ? "ConditionOperand1" : "ConditionOperand2",
                  .word = 1, .entries = Expressions});
  rows.push_back({.field = K == 0 ? f::Limit1 : f::Limit2, .take = Take::Real,
                  .item = [](EventContext& c, int e) -> ParamItem& {
                    return K == 0 ? Expression(c, e).ConditionLimit1 : Expression(c, e).ConditionLimit2;
                  },
                  .d = [](EventContext& c, int e) -> double& { return Stored(c, e).ConditionLimit[k]; }, .kind = 11,
                  .lower = -kLimit, .upper = kLimit, .word = 1, .entries = Expressions});
}

template <int K>
void AddCombination(std::vector<EventRow>& rows) {
  namespace f = panel::event;
  std::uint64_t terms = 0, joins = 0;
  for (int k = 0; k < kTerms; ++k) terms |= panel::MaskBit(f::Term(k));
  for (int k = 0; k < kJoins; ++k) joins |= panel::MaskBit(f::Join(k));
  rows.push_back({.field = f::Term(K), .take = Take::Own,
                  .item = [](EventContext& c, int e) -> ParamItem& { return Combination(c, e).ConditionEvent[K]; },
                  .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionEvent[K]; }, .fills = terms,
                  .name = "ConditionEvent", .fill = FillTerm, .own = TakeTerm, .word = 1, .entries = Expressions});
  if constexpr (K < kJoins)
    rows.push_back({.field = f::Join(K),
                    .item = [](EventContext& c, int e) -> ParamItem& { return Combination(c, e).ConditionLogic[K]; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionLogic[K]; },
                    .list = panel::Texts<kLogic, EventContext>, .fills = joins, .name = "ConditionLogic", .word = 1,
                    .entries = Expressions});
}
template <std::size_t... K>
void AddCombinations(std::vector<EventRow>& rows, std::index_sequence<K...>) {
  (AddCombination<static_cast<int>(K)>(rows), ...);
}

// The rows of Mask (word 0) and of ExpressionMask (word 1) in the order of
// the Set; each is saved once for the events the argument names.
const panel::Pair<EventContext>& EventRows() {
  static const panel::Pair<EventContext> pair = [] {
    namespace f = panel::event;
    using M = StoredEvent;
    panel::Pair<EventContext> p{
        .className = kClassName, .setName = "SetEventParam", .save = [](EventContext& c, const EventRow&, std::uint64_t bits) {
          return c.eq.MeasureCalc.Save(c.eq, c.eq.DeviceId, 7, c.arg, static_cast<int>(bits));
        }};
    auto& rows = p.rows;
    rows.push_back({.field = f::State, .take = Take::Own,
                    .fill = [](EventContext& c, const EventRow& row) { Entry(c, row.index).State = Stored(c, row.index).State; },
                    .own = [](EventContext& c, const EventRow& row) {
                      int& member = Stored(c, row.index).State;
                      if (member == Entry(c, row.index).State) return panel::Change::Same;
                      member = Entry(c, row.index).State;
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
                    .item = [](EventContext& c, int e) -> ParamItem& { return Entry(c, e).ConditionType; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionType; },
                    .list = panel::Texts<kTypes, EventContext>, .name = "ConditionType",
                    .fill = [](EventContext& c, const EventRow& row) {
                      ParamItem& item = row.item(c, row.index);
                      if (c.arg >= 1 && c.arg <= kEvents)
                        item.current = row.i(c, row.index);
                      else
                        FillTexts(item, row.index == 0 ? kTypes : QStringList{}, row.i(c, row.index));
                    },
                    .entries = Named});

    rows.push_back({.field = f::ItemFunction, .take = Take::Own, .name = "ConditionItemFunction", .fill = FillItem,
                    .own = TakeItem, .shown = ShownItem, .word = 1, .entries = Expressions});
    rows.push_back({.field = f::ItemElement, .take = Take::Own,
                    .item = [](EventContext& c, int e) -> ParamItem& { return Expression(c, e).ConditionItemElement; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionItem.element; },
                    .list = [](const EventContext& c) { return c.elements; }, .name = "ConditionItemElement",
                    .fill = FillOfItem<true>, .own = TakeOfItem<true>, .shown = panel::ShownText<EventContext>, .word = 1,
                    .entries = Expressions});
    rows.push_back({.field = f::ItemOrder, .take = Take::Own,
                    .item = [](EventContext& c, int e) -> ParamItem& { return Expression(c, e).ConditionItemOrder; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionItem.order; },
                    .list = [](const EventContext& c) { return c.orders; }, .name = "ConditionItemOrder",
                    .fill = FillOfItem<false>, .own = TakeOfItem<false>, .shown = panel::ShownText<EventContext>, .word = 1,
                    .entries = Expressions});
    AddTest<0>(rows);
    AddTest<1>(rows);
    rows.push_back({.field = f::Inverse, .take = Take::Int,
                    .item = [](EventContext& c, int e) -> ParamItem& { return Combination(c, e).ConditionInverse; },
                    .i = [](EventContext& c, int e) -> int& { return Stored(c, e).ConditionInverse; }, .kind = 1, .lower = 0,
                    .upper = 1, .word = 1, .entries = Expressions});
    // Terms and joins, interleaved: term 1, join 1, term 2 ... term 7.
    AddCombinations(rows, std::make_index_sequence<kTerms>{});
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

std::vector<int> CEqQX9600::EventItemCodes() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return eventItemCodes_;
}

int CEqQX9600::GetEventParam(EventParam* r, int event, int, int) {
  const std::vector<qx9600::params::EventItem>& items = qx9600::params::EventItems(*this);
  if (qx9600::params::Has(r->ExpressionMask, panel::event::ItemFunction)) {
    // The items this instrument offers, their rows and codes.
    std::vector<int> codes;
    r->ItemRows.clear();
    for (const qx9600::params::EventItem& item : items) {
      r->ItemRows.push_back(
          {item.label, static_cast<std::uint8_t>(item.element), static_cast<std::uint8_t>(item.order)});
      codes.push_back(item.function);
    }
    std::lock_guard<std::mutex> lock(wiringMutex_);
    eventItemCodes_ = codes;
  }
  qx9600::params::EventContext c{*this,
                                 *r,
                                 event,
                                 items,
                                 qx9600::params::ElementSigmaTexts(GetElementNum(false)),
                                 qx9600::params::Orders(GetMaxHarmonicOrder()),
                                 qx9600::params::NamedEvents(event),
                                 {0, qx9600::params::kEvents - 1}};
  const std::uint64_t masks[] = {panel::Mask(r->Mask), panel::Mask(r->ExpressionMask)};
  panel::Get(c, masks, qx9600::params::EventRows().rows);
  return 0;
}

int CEqQX9600::SetEventParam(EventParam* r, int event, int, int) {
  if (event < 0 || event > qx9600::params::kEvents)
    return models::RefuseParameter(kClassName, "SetEventParam", "Event", QString::number(event));
  const std::vector<qx9600::params::EventItem>& items = qx9600::params::EventItems(*this);
  {
    std::lock_guard<std::mutex> lock(wiringMutex_);
    if (eventItemCodes_.empty())
      for (const qx9600::params::EventItem& item : items) eventItemCodes_.push_back(item.function);
  }
  const std::pair<int, int> named = qx9600::params::NamedEvents(event);
  qx9600::params::EventContext c{*this,
                                 *r,
                                 event,
                                 items,
                                 qx9600::params::ElementSigmaTexts(GetElementNum(false)),
                                 qx9600::params::Orders(GetMaxHarmonicOrder()),
                                 named,
                                 named};
  const std::uint64_t masks[] = {panel::Mask(r->Mask), panel::Mask(r->ExpressionMask)};
  return panel::Set(qx9600::params::EventRows(), c, masks);
}
