// The user-defined events and functions of the computation group.
#include <utility>

#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcRecords.h"
#include "models/common/MeasureCalcRows.h"

namespace records::measurecalc {

namespace {

using groups::Ctx;
using groups::Setting;
using E = EventsRecord;
using F = FunctionsRecord;

constexpr int kEventItemList = 5;  // the event item list of the item codec

// The position in the list is the number the record keeps: "RANG" is 0 and "COND" is 1.
// QueryConditions tests for that 1, so the order must stay.
const groups::Token kTypeTokens[] = {{"RANG", "Range"}, {"COND", "Condition"}};
// ConditionOperand holds a position in this list, so 3 is sent as "GR". The settings file stores
// the same number: a new comparison belongs at the end, or saved files would change meaning.
const groups::Token kComparisonTokens[] = {{"OFF", nullptr}, {"EQ", "="},   {"NEQ", "!="}, {"GR", ">"},
                                           {"GEQ", ">="},    {"LESS", "<"}, {"LEQ", "<="}};
// "AND" is stored as 0 and "OR" as 1. The end mark is the first number past the list, so a further
// operator would have to move it too.
const groups::Token kLogicTokens[] = {{"AND", nullptr}, {"OR", nullptr}};
constexpr int kLogicEnd = 2;  // an operator slot that ends the expression

// Event and function numbers count from 1, as the instrument's commands do. The parse hooks and
// field accessors get the zero-based entry instead, the command hooks the number itself.
const groups::Index<E> kEvents{.max = E::kEventCount};
const groups::Index<F> kFunctions{.max = F::kFunctionCount};

// An event or function number: 1 to max, or 0 for all.
void CheckNumber(const char* name, int number, int max) {
  if (number < 0 || number > max) groups::Throw(name, "::Parameter Error");
}

// Calls `one` for a single number as it stands, or for 1 to max in rising order when the number is
// 0. It checks no range itself, so CheckNumber must run first: with max 8, a 9 would reach the
// callback and index past the events.
template <class R>
void ForEach(int number, int max, R&& one) {
  if (number != 0) {
    one(number);
  } else {
    for (int n = 1; n <= max; ++n) one(n);
  }
}

// ---- Condition ----------------------------------------------------------

int ParseCondition(const Ctx&, E& r, int entry, const QString& reply) {
  // Read into a copy: a garbled operand fails the query with the whole
  // expression as it was.
  MeasureEvent ev = r.Events[static_cast<std::size_t>(entry)];
  // Slots the reply doesn't reach must not keep an older expression. The end mark in the operator
  // slots is what stops ConditionCommand; the zeros in the operand slots behind it are then never
  // sent.
  ev.ConditionEvent.fill(0);
  ev.ConditionLogic.fill(kLogicEnd);
  // Operands and operators alternate: "3,AND,5" has operands at the even parts 0 and 2 and an
  // operator at part 1. It is stored as operands 2 and 4 and operator 0, with the end mark left in
  // the next operator slot.
  const QStringList parts = reply.split(QLatin1Char(','));
  std::size_t operand = 0;
  std::size_t logic = 0;
  // Thirteen parts are seven operands with six operators between them, which is what one event
  // holds; anything after them is ignored.
  for (qsizetype k = 0; k < parts.size() && k < 13; ++k) {
    // The stored operand is the event number less one, so the accepted range is shifted by one as
    // well: -32767 to 32768 in the reply becomes -32768 to 32767 in the record, the limits of a
    // signed 16-bit word.
    if (k % 2 == 0) {
      // The operand goes into a 16-bit word of the setup image: a number
      // beyond that is a reply error, not a wrapped operand.
      if (operand < ev.ConditionEvent.size())
        ev.ConditionEvent[operand++] = groups::ReplyIntIn(parts[k], -32767, 32768) - 1;
      continue;
    }
    // A word that is neither operator takes no slot.
    for (int t = 0; t < 2; ++t) {
      // The comparison ignores case, so "and" is stored like "AND". The slot test keeps a surplus
      // operator from writing past the array.
      if (parts[k].compare(QLatin1String(kLogicTokens[t].token), Qt::CaseInsensitive) == 0 &&
          logic < ev.ConditionLogic.size()) {
        ev.ConditionLogic[logic++] = t;
        break;
      }
    }
  }
  // Reached only when every operand was read, since a bad one leaves by exception. Only the two
  // parts parsed here are copied back; the event's other settings stay untouched.
  r.Events[static_cast<std::size_t>(entry)].ConditionEvent = ev.ConditionEvent;
  r.Events[static_cast<std::size_t>(entry)].ConditionLogic = ev.ConditionLogic;
  return 0;
}

// Operand 1, then for every operator up to the first end slot the operator
// and the next operand. An operand that names no event of the eight, or an
// operator with no token, has no place in the expression.
QString ConditionCommand(const Ctx&, E& r, int index) {
  // `index` is the event number from 1, unlike the zero-based `entry` of ParseCondition.
  const MeasureEvent& ev = r.Events[static_cast<std::size_t>(index - 1)];
  // Turns a stored operand back into an event number, 0 to 7 becoming 1 to 8. The check runs only
  // for operands that are really used, so a stray number behind the end mark does not stop the
  // set.
  const auto operand = [&](std::size_t k) {
    const int v = ev.ConditionEvent[k];
    if (v < 0 || v >= E::kEventCount)
      groups::ThrowValue("SetEventExpressionCondition", QStringLiteral("Event%1ConditionEvent%2").arg(index).arg(k + 1),
                         QString::number(v));
    return v + 1;
  };
  // With operands 0, 2, 4 and operators 0, 1, 2, event 1 gives ":MEAS:EVEN1:EXPR:COND
  // 1,AND,3,OR,5". The first operand is always sent, even when the first operator slot is already
  // the end mark.
  QString text = groups::FormatCommand(":MEAS:EVEN%d:EXPR:COND %d", {index, operand(0)});
  // Operator k joins operands k and k + 1, so there must be one operand slot more than operator
  // slots, or the last operator would read past the operands.
  for (std::size_t k = 0; k < ev.ConditionLogic.size(); ++k) {
    const int logic = ev.ConditionLogic[k];
    if (logic == kLogicEnd) break;
    // The end mark has been dealt with above, so a missing token here means a number that is no
    // operator. Throwing drops the text built so far, and no shortened expression goes out.
    const char* token = groups::TokenAt(kLogicTokens, logic);
    if (token == nullptr)
      groups::ThrowValue("SetEventExpressionCondition", QStringLiteral("Event%1ConditionLogic%2").arg(index).arg(k + 1),
                         QString::number(logic));
    text += groups::FormatCommand(",%s,%d", {token, operand(k + 1)});
  }
  return text;
}

// ---- Item, limits, string ----------------------------------------------

int ParseItem(const Ctx& c, E& r, int entry, const QString& reply) {
  // Without an item codec the reply can't be turned into a code, and the event gets a default
  // ItemCode in place of the item it had.
  r.Events[static_cast<std::size_t>(entry)].ConditionItem =
      c.items ? c.items->ReplyItem(reply, kEventItemList, false) : models::ItemCode{};
  return 0;
}

// Function -1 is no item ("NONE"); any other goes out only as the item
// list spells it. A function of no position or of no token (a number from a
// file), or an order beyond the instrument's highest harmonic, has no text:
// it is not sent as "NONE", which would clear the item the instrument holds.
QString ItemCommand(const Ctx& c, E& r, int index) {
  // The text stays empty in three cases: a function below -1, a function of 0 or more without an
  // item codec, and a code the codec gives no text for. All of them end in the one throw below,
  // which reports function, element and order.
  const models::ItemCode& item = r.Events[static_cast<std::size_t>(index - 1)].ConditionItem;
  QString text;
  if (item.function == -1)
    text = QStringLiteral("NONE");
  else if (item.function >= 0 && c.items)
    text = c.items->FormatItem(kEventItemList, item.function, item.element, item.order);
  if (text.isEmpty())
    groups::ThrowValue("SetEventExpressionItem", QStringLiteral("Event%1ConditionItem").arg(index),
                       QStringLiteral("%1,%2,%3").arg(item.function).arg(item.element).arg(item.order));
  return groups::FormatCommand(":MEAS:EVEN%d:EXPR:ITEM %s", {index, text});
}

// Builds up to two commands, one for each limit, and returns them together. A throw on limit 2
// therefore also discards the command already formed for limit 1, so the pair is never half sent.
// When both limits are unread the list is empty.
std::vector<QString> LimitCommands(const Ctx&, E& r, int index) {
  const MeasureEvent& ev = r.Events[static_cast<std::size_t>(index - 1)];
  std::vector<QString> commands;
  // A limit is skipped only when its value and its comparison are both unread; QueryLimits marks
  // and clears the two together.
  for (int limit = 1; limit <= 2; ++limit) {
    // A limit a short reply left unread is not sent.
    if (groups::AllUnread({&ev.ConditionLimit[static_cast<std::size_t>(limit - 1)]}) &&
        groups::AllUnread({&ev.ConditionOperand[static_cast<std::size_t>(limit - 1)]}))
      continue;
    const int operand = ev.ConditionOperand[static_cast<std::size_t>(limit - 1)];
    // "OFF" is a comparison like the others here: its value is range-checked and sent with it.
    const char* token = groups::TokenAt(kComparisonTokens, operand);
    if (token == nullptr)
      groups::ThrowValue("SetEventExpressionLimit", QStringLiteral("Event%1ConditionOperand%2").arg(index).arg(limit),
                         QString::number(operand));
    // A limit beyond the instrument's range (from a file or another
    // instrument) has no place there: neither limit is sent.
    groups::CheckReal("SetEventExpressionLimit",
                      QStringLiteral("Event%1ConditionLimit%2").arg(index).arg(limit).toLatin1().constData(),
                      ev.ConditionLimit[static_cast<std::size_t>(limit - 1)], -r.LimitBound, r.LimitBound);
    // For event 2, limit 1, comparison 3 and value 0.5 this is ":MEAS:EVEN2:EXPR:LIM1
    // GR,5.0000e-01". The value goes out with four decimals in the mantissa, so the read-back may
    // differ from the number that was entered.
    commands.push_back(
        groups::FormatCommand(":MEAS:EVEN%d:EXPR:LIM%d %s,%.4e",
                              {index, limit, token, ev.ConditionLimit[static_cast<std::size_t>(limit - 1)]}));
  }
  return commands;
}

// The instrument renders the expression in quotes of its own; none is kept.
int ParseString(const Ctx&, E& r, int entry, const QString& reply) {
  QString text = reply;
  text.remove(QLatin1Char('"'));
  r.Events[static_cast<std::size_t>(entry)].ConditionString = text;
  return 0;
}

// This row has no set name, set template or command hook: the text is the instrument's own
// rendering and is only read. The read-backs below refresh it after each change to the expression.
const Setting<E> kEventString{.queryName = "QueryEventExpressionString",
                              .query = ":MEAS:EVEN%d:EXPR:STR?",
                              .index = kEvents,
                              .parse = ParseString};

// Declared ahead because the read-backs use them before their definitions.
void QueryLimits(const Ctx& c, E& r, int event);
void QueryConditions(const Ctx& c, E& r, int event);

// Read-backs: the changed setting, then the expression text the instrument
// made of it.
void ThenString(const Ctx& c, E& r, int event) { groups::Query(c, r, kEventString, event); }
// The condition is asked for only when the record has the event as condition type; for a range
// event just the text is read again.
void ConditionBack(const Ctx& c, E& r, int event) {
  QueryConditions(c, r, event);
  ThenString(c, r, event);
}
void InverseBack(const Ctx& c, E& r, int event) {
  groups::Query(c, r, rows::kEventInverse, event);
  ThenString(c, r, event);
}
void ItemBack(const Ctx& c, E& r, int event) {
  groups::Query(c, r, rows::kEventItem, event);
  ThenString(c, r, event);
}
// Reads both limits again, also when LimitCommands left one of them out.
void LimitBack(const Ctx& c, E& r, int event) {
  QueryLimits(c, r, event);
  ThenString(c, r, event);
}
// A new type changes every part of the expression.
void TypeBack(const Ctx& c, E& r, int event) {
  // The type must come first: QueryConditions decides by the type in the record, and with the old
  // type it would skip the condition of an event that has just become one, or ask for one that no
  // longer applies. The text comes last, once the parts it is made of have been read.
  groups::Query(c, r, rows::kEventType, event);
  QueryConditions(c, r, event);
  groups::Query(c, r, rows::kEventInverse, event);
  groups::Query(c, r, rows::kEventItem, event);
  QueryLimits(c, r, event);
  ThenString(c, r, event);
}

// Only an event of the condition type has a condition to read.
void QueryConditions(const Ctx& c, E& r, int event) {
  // Checked before the loop, so a wrong number throws before anything is sent.
  CheckNumber("QueryEventExpressionCondition", event, E::kEventCount);
  ForEach(event, E::kEventCount, [&](int n) {
    // A range event is passed over without an error and keeps the condition its record already
    // has. The type must therefore have been read before this runs.
    if (r.Events[static_cast<std::size_t>(n - 1)].ConditionType == 1) groups::Query(c, r, rows::kEventCondition, n);
  });
}

// Limit 1, then limit 2: the comparison and the value.
void QueryLimits(const Ctx& c, E& r, int event) {
  // Each limit has a query of its own, two for an event, so they are asked here in a loop and not
  // through the kEventLimit row. Number 0 reads all eight events, sixteen queries in all.
  CheckNumber("QueryEventExpressionLimit", event, E::kEventCount);
  ForEach(event, E::kEventCount, [&](int n) {
    MeasureEvent& ev = r.Events[static_cast<std::size_t>(n - 1)];
    for (int limit = 1; limit <= 2; ++limit) {
      // Event 2 is asked with ":MEAS:EVEN2:EXPR:LIM1?" and then with ":MEAS:EVEN2:EXPR:LIM2?".
      const QString reply = groups::Ask(c.eq, c.id, groups::FormatCommand(":MEAS:EVEN%d:EXPR:LIM%d?", {n, limit}),
                                        QStringLiteral("QueryEventExpressionLimit::Error"));
      // "GR,1.5" gives comparison 3 and value 1.5.
      const QStringList parts = reply.split(QLatin1Char(','));
      const auto k = static_cast<std::size_t>(limit - 1);
      // A comparison of no list, or a value that is no finite number, fails
      // the query before either part of the limit changes.
      const auto [operand, value] = groups::ParseReply(QStringLiteral("QueryEventExpressionLimit::Error"), [&] {
        // The comparison is looked up before the number of parts is tested, so a reply of one
        // unknown word fails the query and is not taken for a short one. The 0.0 is only a filler
        // and is never stored.
        return std::pair(groups::ReplyToken(parts.value(0), kComparisonTokens),
                         parts.size() > 1 ? groups::ReplyFinite(parts[1]) : 0.0);
      });
      // A reply without its value part stores neither: the limit is unread,
      // as a list's short reply leaves it (groups::Form).
      if (parts.size() < 2) {
        // LimitCommands asks for these marks through AllUnread and then leaves the limit out, so a
        // set does not send values the instrument never reported.
        unread::Mark(&c.eq, ev.ConditionOperand[k]), unread::Mark(&c.eq, ev.ConditionLimit[k]);
        // Only this limit is given up; the loop goes on with the next.
        continue;
      }
      // Both parts are stored together, then their marks from an earlier short reply are lifted,
      // so that the next set sends the limit again.
      ev.ConditionOperand[k] = operand;
      ev.ConditionLimit[k] = value;
      unread::Given(&ev.ConditionOperand[k]), unread::Given(&ev.ConditionLimit[k]);
    }
  });
}

}  // namespace

namespace rows {

// The templates take the event number, while the field accessor gets the zero-based position:
// event 3 is sent as ":MEAS:EVEN3:STAT" and kept in Events[2]. The other event and function rows
// work the same way.
const Setting<E> kEventState{
    .queryName = "QueryEventState",
    .setName = "SetEventState",
    .query = ":MEAS:EVEN%d:STAT?",
    .set = ":MEAS:EVEN%d:STAT %d",
    .fields = {groups::SwitchField<E>([](E& r, int k) -> int& { return r.Events[static_cast<std::size_t>(k)].State; },
                                   "State")},
    .index = kEvents,
    .setError = "::Error"};

// No length is given for the text, unlike the name and unit of a function.
const Setting<E> kEventName{
    .queryName = "QueryEventName",
    .setName = "SetEventName",
    .query = ":MEAS:EVEN%d:NAME?",
    .set = ":MEAS:EVEN%d:NAME %s",
    .fields = {groups::TextField<E>([](E& r, int k) -> QString& { return r.Events[static_cast<std::size_t>(k)].Name; },
                                    "Name")},
    .index = kEvents,
    .setError = "::Error"};

const Setting<E> kEventTlabel{
    .queryName = "QueryEventTlabel",
    .setName = "SetEventTlabel",
    .query = ":MEAS:EVEN%d:TLAB?",
    .set = ":MEAS:EVEN%d:TLAB %s",
    .fields = {groups::TextField<E>(
        [](E& r, int k) -> QString& { return r.Events[static_cast<std::size_t>(k)].Tlabel; }, "Tlabel")},
    .index = kEvents,
    .setError = "::Error"};

const Setting<E> kEventFlabel{
    .queryName = "QueryEventFlabel",
    .setName = "SetEventFlabel",
    .query = ":MEAS:EVEN%d:FLAB?",
    .set = ":MEAS:EVEN%d:FLAB %s",
    .fields = {groups::TextField<E>(
        [](E& r, int k) -> QString& { return r.Events[static_cast<std::size_t>(k)].Flabel; }, "Flabel")},
    .index = kEvents,
    .setError = "::Error"};

// The one row whose read-back covers the whole expression, through TypeBack.
const Setting<E> kEventType{.queryName = "QueryEventExpressionType",
                            .setName = "SetEventExpressionType",
                            .query = ":MEAS:EVEN%d:EXPR:TYPE?",
                            .set = ":MEAS:EVEN%d:EXPR:TYPE %s",
                            .fields = {groups::ChoiceField<E>(
                                [](E& r, int k) -> int& { return r.Events[static_cast<std::size_t>(k)].ConditionType; },
                                kTypeTokens, "ConditionType")},
                            .index = kEvents,
                            .setError = "::Error",
                            .readBack = TypeBack};

// There is no set template because the command's length depends on how many operators are in use;
// ConditionCommand builds it. Querying through this row directly skips the type test that
// QueryConditions makes.
const Setting<E> kEventCondition{.queryName = "QueryEventExpressionCondition",
                                 .setName = "SetEventExpressionCondition",
                                 .query = ":MEAS:EVEN%d:EXPR:COND?",
                                 .index = kEvents,
                                 .setError = "::Error",
                                 .parse = ParseCondition,
                                 .command = ConditionCommand,
                                 .readBack = ConditionBack};

// The state of an event has no read-back hook, but inverting is part of the expression, so its
// text must be read again too.
const Setting<E> kEventInverse{
    .queryName = "QueryEventExpressionInverse",
    .setName = "SetEventExpressionInverse",
    .query = ":MEAS:EVEN%d:EXPR:INV?",
    .set = ":MEAS:EVEN%d:EXPR:INV %d",
    .fields = {groups::SwitchField<E>(
        [](E& r, int k) -> int& { return r.Events[static_cast<std::size_t>(k)].ConditionInverse; },
        "ConditionInverse")},
    .index = kEvents,
    .setError = "::Error",
    .readBack = InverseBack};

// Parse and command hooks stand in for a field because an item is a function, element and order
// that the item codec translates.
const Setting<E> kEventItem{.queryName = "QueryEventExpressionItem",
                            .setName = "SetEventExpressionItem",
                            .query = ":MEAS:EVEN%d:EXPR:ITEM?",
                            .index = kEvents,
                            .setError = "::Error",
                            .parse = ParseItem,
                            .command = ItemCommand,
                            .readBack = ItemBack};

// The row has no query, since one event needs two: QueryLimits does the reading. It uses
// `commands`, the hook for several commands, because a set sends each limit on its own.
const Setting<E> kEventLimit{.queryName = "QueryEventExpressionLimit",
                             .setName = "SetEventExpressionLimit",
                             .index = kEvents,
                             .setError = "::Error",
                             .commands = LimitCommands,
                             .readBack = LimitBack};

// The function rows work on their own record and have no read-back hook: no other function setting
// is read again after a set.
const Setting<F> kFunctionExpression{
    .queryName = "QueryFunctionExpression",
    .setName = "SetFunctionExpression",
    .query = ":MEAS:FUNC%d:EXPR?",
    .set = ":MEAS:FUNC%d:EXPR %s",
    .fields = {groups::TextField<F>(
        [](F& r, int k) -> QString& { return r.Functions[static_cast<std::size_t>(k)].FunctionExpression; },
        "FunctionExpression")},
    .index = kFunctions,
    .setError = "::Error"};

// The text field is given kFunctionNameLength as its length; kFunctionUnit has a constant of its
// own.
const Setting<F> kFunctionName{
    .queryName = "QueryFunctionName",
    .setName = "SetFunctionName",
    .query = ":MEAS:FUNC%d:NAME?",
    .set = ":MEAS:FUNC%d:NAME %s",
    .fields = {groups::TextField<F>(
        [](F& r, int k) -> QString& { return r.Functions[static_cast<std::size_t>(k)].FunctionName; }, "FunctionName",
        kFunctionNameLength)},
    .index = kFunctions,
    .setError = "::Error"};

const Setting<F> kFunctionState{
    .queryName = "QueryFunctionState",
    .setName = "SetFunctionState",
    .query = ":MEAS:FUNC%d:STAT?",
    .set = ":MEAS:FUNC%d:STAT %d",
    .fields = {groups::SwitchField<F>(
        [](F& r, int k) -> int& { return r.Functions[static_cast<std::size_t>(k)].FunctionState; }, "FunctionState")},
    .index = kFunctions,
    .setError = "::Error"};

const Setting<F> kFunctionUnit{
    .queryName = "QueryFunctionUnit",
    .setName = "SetFunctionUnit",
    .query = ":MEAS:FUNC%d:UNIT?",
    .set = ":MEAS:FUNC%d:UNIT %s",
    .fields = {groups::TextField<F>(
        [](F& r, int k) -> QString& { return r.Functions[static_cast<std::size_t>(k)].FunctionUnit; }, "FunctionUnit",
        kFunctionUnitLength)},
    .index = kFunctions,
    .setError = "::Error"};

}  // namespace rows

// The functions from here on are the entry points to the rows. Each builds a context for its one
// call and hands the number on, and most return the answer of the row's query or set.
int QueryEventState(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, rows::kEventState, event);
}
int SetEventState(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventState, event);
}
int QueryEventName(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, rows::kEventName, event);
}
int SetEventName(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventName, event);
}
int QueryEventTlabel(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, rows::kEventTlabel, event);
}
int SetEventTlabel(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventTlabel, event);
}
int QueryEventFlabel(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, rows::kEventFlabel, event);
}
int SetEventFlabel(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventFlabel, event);
}
int QueryEventExpressionType(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, rows::kEventType, event);
}
// After the set, TypeBack also overwrites the condition, inverse, item, limits and text in the
// record with what the instrument now has.
int SetEventExpressionType(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventType, event);
}
int QueryEventExpressionInverse(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, rows::kEventInverse, event);
}
int SetEventExpressionInverse(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventInverse, event);
}
int QueryEventExpressionItem(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, rows::kEventItem, event);
}
// Leaves by exception, with nothing sent, when the record's item has no text in the item list.
int SetEventExpressionItem(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventItem, event);
}
int QueryFunctionExpression(CEquipment& eq, int id, F& r, int function) {
  return groups::Query(Ctx(eq, id), r, rows::kFunctionExpression, function);
}
int SetFunctionExpression(CEquipment& eq, int id, F& r, int function) {
  return groups::Set(Ctx(eq, id), r, rows::kFunctionExpression, function);
}
int QueryFunctionName(CEquipment& eq, int id, F& r, int function) {
  return groups::Query(Ctx(eq, id), r, rows::kFunctionName, function);
}
int SetFunctionName(CEquipment& eq, int id, F& r, int function) {
  return groups::Set(Ctx(eq, id), r, rows::kFunctionName, function);
}
int QueryFunctionState(CEquipment& eq, int id, F& r, int function) {
  return groups::Query(Ctx(eq, id), r, rows::kFunctionState, function);
}
int SetFunctionState(CEquipment& eq, int id, F& r, int function) {
  return groups::Set(Ctx(eq, id), r, rows::kFunctionState, function);
}
int QueryFunctionUnit(CEquipment& eq, int id, F& r, int function) {
  return groups::Query(Ctx(eq, id), r, rows::kFunctionUnit, function);
}
int SetFunctionUnit(CEquipment& eq, int id, F& r, int function) {
  return groups::Set(Ctx(eq, id), r, rows::kFunctionUnit, function);
}

// Goes through QueryConditions so that range events are skipped. A number outside 0 to 8 is
// reported by exception, so the return value carries no error.
int QueryEventExpressionCondition(CEquipment& eq, int id, E& r, int event) {
  QueryConditions(Ctx(eq, id), r, event);
  return 0;
}
int SetEventExpressionCondition(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventCondition, event);
}
// Reads both limits of the event, or of all events for 0; like the condition query, it reports a
// bad reply by exception and not by its result.
int QueryEventExpressionLimit(CEquipment& eq, int id, E& r, int event) {
  QueryLimits(Ctx(eq, id), r, event);
  return 0;
}
// May send two commands, one or none, depending on which limits have been read.
int SetEventExpressionLimit(CEquipment& eq, int id, E& r, int event) {
  return groups::Set(Ctx(eq, id), r, rows::kEventLimit, event);
}
int QueryEventExpressionString(CEquipment& eq, int id, E& r, int event) {
  return groups::Query(Ctx(eq, id), r, kEventString, event);
}

}  // namespace records::measurecalc
