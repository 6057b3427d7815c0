// The user-defined function and event panels' pairs.
#include <QStringList>

#include <algorithm>
#include <functional>

#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/ParamsFill.h"

using models::FindChoiceByText;

namespace qx7300::params {
namespace {

constexpr int kFunctions = 20;
constexpr int kEvents = 8;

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

int CEqQX7300::GetUDefParam(UDefParam* r, int, int, int) {
  r->Available = 30;
  if ((r->Mask & 0x1E) == 0) return 0;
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
  const int first = function == 0 ? 1 : function;
  const int last = function == 0 ? qx7300::params::kFunctions : function;
  const int mask = static_cast<int>(r->Mask);
  if ((mask & 0x1E) != 0 && static_cast<int>(r->Items.size()) < last) return qx7300::params::Refuse(kOp);
  // Field, group bit, the entry's value and the stored one.
  struct Step {
    int field;
    bool (*apply)(const UDefItem&, records::UserFunction&);  // true: it differed and is stored
  };
  const Step steps[] = {{1,
                         [](const UDefItem& in, records::UserFunction& f) {
                           if (in.State == f.FunctionState) return false;
                           f.FunctionState = in.State;
                           return true;
                         }},
                        {3,
                         [](const UDefItem& in, records::UserFunction& f) {
                           if (in.Name == f.FunctionName) return false;
                           f.FunctionName = in.Name;
                           return true;
                         }},
                        {4,
                         [](const UDefItem& in, records::UserFunction& f) {
                           if (in.Unit == f.FunctionUnit) return false;
                           f.FunctionUnit = in.Unit;
                           return true;
                         }},
                        {2, [](const UDefItem& in, records::UserFunction& f) {
                           if (in.Expression == f.FunctionExpression) return false;
                           f.FunctionExpression = in.Expression;
                           return true;
                         }}};
  for (const Step& step : steps) {
    if (!qx7300::params::Selected(mask, step.field)) continue;
    bool differed = false;
    for (int i = first; i <= last; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      differed |= step.apply(r->Items[k], MeasureCalc.Functions[k]);
    }
    if (differed)
      if (const int failed = MeasureCalc.Save(*this, DeviceId, 4, function, qx7300::params::Bit(step.field)))
        return failed;
  }
  return 0;
}

// ---- Events -----------------------------------------------------------------------------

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
  const int mask = r->Mask;
  const int word2 = r->ExpressionMask;
  const int first = event == 0 ? 1 : event;
  const int last = event == 0 ? qx7300::params::kEvents : event;
  // Word 1: the events' own fields (an event outside 1 to 8 has none).
  if (event >= 0 && event <= qx7300::params::kEvents) {
    for (int e = first; e <= last; ++e) {
      const records::MeasureEvent& ev = MeasureCalc.Events[static_cast<std::size_t>(e - 1)];
      EventEntry& out = r->Events[static_cast<std::size_t>(e - 1)];
      if (qx7300::params::Selected(mask, 1)) out.State = ev.State;
      if (qx7300::params::Selected(mask, 2)) out.Name = ev.Name;
      if (qx7300::params::Selected(mask, 3)) out.Tlabel = ev.Tlabel;
      if (qx7300::params::Selected(mask, 4)) out.Flabel = ev.Flabel;
      if (qx7300::params::Selected(mask, 6)) out.ConditionString = ev.ConditionString;
      if (qx7300::params::Selected(mask, 5)) {
        if (event == 0) {
          out.ConditionType.kind = 2;
          out.ConditionType.Clear();
          if (e == 1)
            for (const QString& t : qx7300::params::kEventTypes) out.ConditionType.AddText(t);
        }
        out.ConditionType.current = ev.ConditionType;
      }
    }
  }

  // Word 2: the expressions of all eight events.
  const auto rows = qx7300::params::OfferedEventRows(FunctionOptions());
  std::vector<int> codes;
  if (qx7300::params::Selected(word2, 1)) {
    codes = RebuildEventFunctionCodes();
    r->ItemRows.clear();
    for (const qx7300::FunctionRow* row : rows)
      r->ItemRows.push_back(EventItemRow{row->name,
                                         static_cast<std::uint8_t>((row->flags & qx7300::kTakesElement) != 0),
                                         static_cast<std::uint8_t>((row->flags & qx7300::kTakesOrder) != 0)});
  } else {
    for (const qx7300::FunctionRow* row : rows) codes.push_back(row->itemNumber);
  }
  QStringList functionTexts;
  for (const qx7300::FunctionRow* row : rows) functionTexts << row->name;
  const int n = GetElementNum(false);
  const int maxOrder = GetMaxHarmonicOrder();
  for (int e = 1; e <= qx7300::params::kEvents; ++e) {
    const records::MeasureEvent& ev = MeasureCalc.Events[static_cast<std::size_t>(e - 1)];
    EventExpression& x = r->Expressions[static_cast<std::size_t>(e - 1)];
    EventCombination& comb = r->Combinations[static_cast<std::size_t>(e - 1)];
    const auto at = std::find(codes.begin(), codes.end(), ev.ConditionItem.function);
    const int position = at == codes.end() ? 0 : static_cast<int>(at - codes.begin());
    const qx7300::FunctionRow* row =
        position < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(position)] : nullptr;
    const bool takesElement = row != nullptr && (row->flags & qx7300::kTakesElement) != 0;
    const bool takesOrder = row != nullptr && (row->flags & qx7300::kTakesOrder) != 0;
    if (qx7300::params::Selected(word2, 1))
      records::params::FillTexts(x.ConditionItemFunction, functionTexts, position);
    if (qx7300::params::Selected(word2, 2))
      records::params::FillTexts(x.ConditionItemElement, qx7300::params::ElementChoices(takesElement, n),
                                 takesElement ? std::max(0, ev.ConditionItem.element) : 0);
    if (qx7300::params::Selected(word2, 3))
      records::params::FillTexts(x.ConditionItemOrder, qx7300::params::OrderChoices(takesOrder, maxOrder),
                                 takesOrder ? std::max(0, ev.ConditionItem.order) : 0);
    if (qx7300::params::Selected(word2, 4))
      records::params::FillTexts(x.ConditionOperand1, qx7300::params::kLimitConditions, ev.ConditionOperand[0]);
    if (qx7300::params::Selected(word2, 6))
      records::params::FillTexts(x.ConditionOperand2, qx7300::params::kLimitConditions, ev.ConditionOperand[1]);
    if (qx7300::params::Selected(word2, 5))
      panel::FillReal(x.ConditionLimit1, 7, ev.ConditionLimit[0], -qx7300::params::kLimitBound,
                      qx7300::params::kLimitBound);
    if (qx7300::params::Selected(word2, 7))
      panel::FillReal(x.ConditionLimit2, 7, ev.ConditionLimit[1], -qx7300::params::kLimitBound,
                      qx7300::params::kLimitBound);
    if (qx7300::params::Selected(word2, 8))
      records::params::FillInt(comb.ConditionInverse, 1, ev.ConditionInverse, 0, 1);
    if ((word2 & 0x2AAA00) != 0)  // bits 9, 11, ... 21
      for (std::size_t j = 0; j < 7; ++j)
        records::params::FillTexts(comb.ConditionEvent[j], qx7300::params::EarlierEvents(e), ev.ConditionEvent[j]);
    if ((word2 & 0x155400) != 0)  // bits 10, 12, ... 20
      for (std::size_t j = 0; j < 6; ++j)
        records::params::FillTexts(comb.ConditionLogic[j], qx7300::params::kOperators, ev.ConditionLogic[j]);
  }
  return 0;
}

int CEqQX7300::SetEventParam(EventParam* r, int event, int, int) {
  constexpr const char* kOp = "SetEventParam";
  if (event < 0 || event > qx7300::params::kEvents) return qx7300::params::Refuse(kOp);
  const int first = event == 0 ? 1 : event;
  const int last = event == 0 ? qx7300::params::kEvents : event;
  const int mask = r->Mask;
  const int word2 = r->ExpressionMask;
  auto send = [&](int groupBit) { return MeasureCalc.Save(*this, DeviceId, 7, event, groupBit); };
  auto ev = [&](int e) -> records::MeasureEvent& { return MeasureCalc.Events[static_cast<std::size_t>(e - 1)]; };

  // One field over the range: `take` answers 1 (differed, stored), 0
  // (equal) or -1 (no place here: skipped and logged, the event keeps its
  // value, the others and the later fields still go, and the pair answers
  // 1); one send when any differed.
  int refused = 0;
  auto field = [&](bool selected, int groupBit, const auto& take) -> int {
    if (!selected) return 0;
    bool differed = false;
    for (int e = first; e <= last; ++e) {
      const int taken = take(e);
      if (taken < 0) {
        refused = qx7300::params::Refuse(kOp);
        continue;
      }
      differed |= taken > 0;
    }
    return differed ? send(groupBit) : 0;
  };
  auto store = [](auto& stored, const auto& value) {
    if (stored == value) return 0;
    stored = value;
    return 1;
  };
  // A list field of a fixed list: its position is the stored value.
  auto listed = [&](int& stored, const ParamItem& item, int count) {
    if (item.current == stored) return 0;
    if (item.current < 0 || item.current >= count) return -1;
    stored = item.current;
    return 1;
  };
  auto entry = [&](int e) -> const EventEntry& { return r->Events[static_cast<std::size_t>(e - 1)]; };
  auto expr = [&](int e) -> const EventExpression& { return r->Expressions[static_cast<std::size_t>(e - 1)]; };
  auto comb = [&](int e) -> const EventCombination& { return r->Combinations[static_cast<std::size_t>(e - 1)]; };

  const std::pair<int, std::function<int(int)>> own[] = {
      {1, [&](int e) { return store(ev(e).State, entry(e).State); }},
      {2, [&](int e) { return store(ev(e).Name, entry(e).Name); }},
      {3, [&](int e) { return store(ev(e).Tlabel, entry(e).Tlabel); }},
      {4, [&](int e) { return store(ev(e).Flabel, entry(e).Flabel); }},
      {5,
       [&](int e) { return listed(ev(e).ConditionType, entry(e).ConditionType, qx7300::params::kEventTypes.size()); }}};
  for (const auto& [f, take] : own)
    if (const int failed = field(qx7300::params::Selected(mask, f), qx7300::params::Bit(f), take)) return failed;

  // The function list follows the options: the choice is taken by its text,
  // and the code list is built here too (a copy target's panel may never
  // have asked for it).
  const auto rows = qx7300::params::OfferedEventRows(FunctionOptions());
  QStringList functionTexts;
  for (const qx7300::FunctionRow* row : rows) functionTexts << row->name;
  std::vector<int> codes;
  if (qx7300::params::Selected(word2, 1)) {
    codes = RebuildEventFunctionCodes();
  } else {
    for (const qx7300::FunctionRow* row : rows) codes.push_back(row->itemNumber);
  }
  const int n = GetElementNum(false);
  const int maxOrder = GetMaxHarmonicOrder();

  // Compared in the form the get wrote: a stored code the list lacks is
  // position 0 there, and so are an element or order the function lacks.
  auto positionOfCode = [&](int code) {
    const auto at = std::find(codes.begin(), codes.end(), code);
    return at == codes.end() ? 0 : static_cast<int>(at - codes.begin());
  };
  // The row whose element and order lists the get offered for a code.
  auto rowOfCode = [&](int code) -> const qx7300::FunctionRow* {
    const auto position = static_cast<std::size_t>(positionOfCode(code));
    return position < rows.size() ? rows[position] : nullptr;
  };
  if (const int failed = field(qx7300::params::Selected(word2, 1), qx7300::params::Bit(1), [&](int e) {
        const int position = FindChoiceByText(expr(e).ConditionItemFunction, functionTexts);
        if (position == positionOfCode(ev(e).ConditionItem.function)) return 0;
        if (position < 0 || position >= static_cast<int>(codes.size())) return -1;
        return store(ev(e).ConditionItem.function, codes[static_cast<std::size_t>(position)]);
      }))
    return failed;
  if (const int failed = field(qx7300::params::Selected(word2, 2), qx7300::params::Bit(2), [&](int e) {
        const qx7300::FunctionRow* row = rowOfCode(ev(e).ConditionItem.function);
        const bool takes = row != nullptr && (row->flags & qx7300::kTakesElement) != 0;
        const int position = FindChoiceByText(expr(e).ConditionItemElement, qx7300::params::ElementChoices(takes, n),
                                              takes ? ev(e).ConditionItem.element : 0);
        if (takes && position == std::max(0, ev(e).ConditionItem.element)) return 0;
        if (position < 0) return -1;
        return takes ? store(ev(e).ConditionItem.element, position) : 0;
      }))
    return failed;
  if (const int failed = field(qx7300::params::Selected(word2, 3), qx7300::params::Bit(3), [&](int e) {
        const qx7300::FunctionRow* row = rowOfCode(ev(e).ConditionItem.function);
        const bool takes = row != nullptr && (row->flags & qx7300::kTakesOrder) != 0;
        const ParamItem& item = expr(e).ConditionItemOrder;
        if (item.current < 0 || item.current >= item.Count()) return -1;
        const QString text = item.CurrentText();
        if (!takes) return text == qx7300::params::kNoChoice ? 0 : -1;
        const int order = qx7300::params::OrderOfText(text, maxOrder);
        if (order == std::max(0, ev(e).ConditionItem.order)) return 0;
        return order < 0 ? -1 : store(ev(e).ConditionItem.order, order);
      }))
    return failed;

  const std::pair<int, std::function<int(int)>> limits[] = {
      {4,
       [&](int e) {
         return listed(ev(e).ConditionOperand[0], expr(e).ConditionOperand1, qx7300::params::kLimitConditions.size());
       }},
      {5, [&](int e) { return store(ev(e).ConditionLimit[0], expr(e).ConditionLimit1.GetRealValue()); }},
      {6,
       [&](int e) {
         return listed(ev(e).ConditionOperand[1], expr(e).ConditionOperand2, qx7300::params::kLimitConditions.size());
       }},
      {7, [&](int e) { return store(ev(e).ConditionLimit[1], expr(e).ConditionLimit2.GetRealValue()); }},
      {8, [&](int e) { return store(ev(e).ConditionInverse, comb(e).ConditionInverse.GetFirstChoice()); }}};
  for (const auto& [f, take] : limits)
    if (const int failed = field(qx7300::params::Selected(word2, f), qx7300::params::Bit(f), take)) return failed;

  // Bits 9 to 21: condition item 1, operator 1, item 2, ... item 7.
  for (int f = 9; f <= 21; ++f) {
    const auto j = static_cast<std::size_t>((f - 9) / 2);
    const bool isItem = (f - 9) % 2 == 0;
    const int failed = field(qx7300::params::Selected(word2, f), qx7300::params::Bit(f), [&](int e) {
      return isItem ? listed(ev(e).ConditionEvent[j], comb(e).ConditionEvent[j], e - 1)
                    : listed(ev(e).ConditionLogic[j], comb(e).ConditionLogic[j], qx7300::params::kOperators.size());
    });
    if (failed) return failed;
  }
  return refused;
}
