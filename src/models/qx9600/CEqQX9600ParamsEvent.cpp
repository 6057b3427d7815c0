// The event pair: the eight user-defined events, their range tests and
// their combinations of earlier events.
#include <QStringList>

#include <algorithm>
#include <mutex>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/FunctionTable.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

const QStringList kTypes = {"Range", "Condition"};
const QStringList kOperands = {"OFF", "=", "!=", ">", ">=", "<", "<="};
const QStringList kLogic = {"AND", "OR", "END"};
const QString kNoField = QStringLiteral("-----");
constexpr double kLimit = 9.9999e12;
constexpr int kEvents = 8;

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

// The mask bit of term k (0 to 6) and join k (0 to 5) of ExpressionMask.
constexpr int TermBit(int k) { return 9 + 2 * k; }
constexpr int JoinBit(int k) { return 10 + 2 * k; }

}  // namespace

std::vector<int> CEqQX9600::EventItemCodes() const {
  std::lock_guard<std::mutex> lock(wiringMutex_);
  return eventItemCodes_;
}

int CEqQX9600::GetEventParam(EventParam* r, int event, int, int) {
  const int mask = r->Mask, expression = r->ExpressionMask;
  const int first = event >= 1 && event <= kEvents ? event : 1;
  const int last = event >= 1 && event <= kEvents ? event : kEvents;
  auto& events = MeasureCalc.Events;
  for (int e = first; e <= last; ++e) {
    const auto& in = events[static_cast<std::size_t>(e - 1)];
    EventEntry& out = r->Events[static_cast<std::size_t>(e - 1)];
    if (Has(mask, 1)) out.State = in.State;
    if (Has(mask, 2)) out.Name = in.Name;
    if (Has(mask, 3)) out.Tlabel = in.Tlabel;
    if (Has(mask, 4)) out.Flabel = in.Flabel;
    if (Has(mask, 6)) out.ConditionString = in.ConditionString;
    if (Has(mask, 5)) {
      if (event >= 1 && event <= kEvents) {
        out.ConditionType.current = in.ConditionType;
      } else {
        // The choices once, on event 1's field.
        FillTexts(out.ConditionType, e == 1 ? kTypes : QStringList{}, in.ConditionType);
      }
    }
  }

  // The expression fields: every event, whatever the argument.
  const std::vector<EventItem>& items = EventItems(*this);
  std::vector<int> codes;
  for (const EventItem& item : items) codes.push_back(item.function);
  if (Has(expression, 1)) {
    r->ItemRows.clear();
    QStringList labels;
    for (const EventItem& item : items) {
      r->ItemRows.push_back({item.label, static_cast<std::uint8_t>(item.element), static_cast<std::uint8_t>(item.order)});
      labels << item.label;
    }
    {
      std::lock_guard<std::mutex> lock(wiringMutex_);
      eventItemCodes_ = codes;
    }
    for (int e = 0; e < kEvents; ++e) {
      const int position = static_cast<int>(std::find(codes.begin(), codes.end(),
                                                      events[static_cast<std::size_t>(e)].ConditionItem.function) -
                                            codes.begin());
      FillTexts(r->Expressions[static_cast<std::size_t>(e)].ConditionItemFunction, e == 0 ? labels : QStringList{},
                position < static_cast<int>(codes.size()) ? position : 0);
    }
  }
  const QStringList elements = ElementSigmaTexts(GetElementNum(false));
  const QStringList orders = Orders(GetMaxHarmonicOrder());
  for (int e = 0; e < kEvents; ++e) {
    const auto& in = events[static_cast<std::size_t>(e)];
    EventExpression& x = r->Expressions[static_cast<std::size_t>(e)];
    EventCombination& c = r->Combinations[static_cast<std::size_t>(e)];
    // The item's own fields, by the item the record shows for the event.
    const int position = x.ConditionItemFunction.current;
    const bool inRows = position >= 0 && position < static_cast<int>(r->ItemRows.size());
    const bool hasElement = inRows && r->ItemRows[static_cast<std::size_t>(position)].HasElement != 0;
    const bool hasOrder = inRows && r->ItemRows[static_cast<std::size_t>(position)].HasOrder != 0;
    if (Has(expression, 2)) FillTexts(x.ConditionItemElement, hasElement ? elements : QStringList{kNoField}, hasElement ? in.ConditionItem.element : 0);
    if (Has(expression, 3)) FillTexts(x.ConditionItemOrder, hasOrder ? orders : QStringList{kNoField}, hasOrder ? in.ConditionItem.order : 0);
    if (Has(expression, 4)) FillTexts(x.ConditionOperand1, kOperands, in.ConditionOperand[0]);
    if (Has(expression, 6)) FillTexts(x.ConditionOperand2, kOperands, in.ConditionOperand[1]);
    if (Has(expression, 5)) panel::FillReal(x.ConditionLimit1, 11, in.ConditionLimit[0], -kLimit, kLimit);
    if (Has(expression, 7)) panel::FillReal(x.ConditionLimit2, 11, in.ConditionLimit[1], -kLimit, kLimit);
    if (Has(expression, 8)) panel::FillInt(c.ConditionInverse, 1, in.ConditionInverse, 0, 1);
    bool terms = false, joins = false;
    for (int k = 0; k < 7; ++k) terms = terms || Has(expression, TermBit(k));
    for (int k = 0; k < 6; ++k) joins = joins || Has(expression, JoinBit(k));
    for (int k = 0; terms && k < 7; ++k)
      FillTexts(c.ConditionEvent[static_cast<std::size_t>(k)], EarlierEvents(e + 1), in.ConditionEvent[static_cast<std::size_t>(k)]);
    for (int k = 0; joins && k < 6; ++k)
      FillTexts(c.ConditionLogic[static_cast<std::size_t>(k)], kLogic, in.ConditionLogic[static_cast<std::size_t>(k)]);
  }
  return 0;
}

int CEqQX9600::SetEventParam(EventParam* r, int event, int, int) {
  constexpr const char* kSet = "SetEventParam";
  if (event < 0 || event > kEvents) return models::RefuseParameter(kClassName, kSet, "Event", QString::number(event));
  const int first = event == 0 ? 1 : event, last = event == 0 ? kEvents : event;
  auto& events = MeasureCalc.Events;
  int refused = 0;
  auto refuse = [&](const char* field, const QString& value) {
    refused = models::RefuseParameter(kClassName, kSet, field, value);
  };
  // Stores what differs for the addressed events; one save for the field
  // when any did.
  auto field = [&](int saveMask, auto&& take) -> int {
    bool changed = false;
    for (int e = first; e <= last; ++e) changed = take(e, events[static_cast<std::size_t>(e - 1)]) || changed;
    return changed ? MeasureCalc.Save(*this, DeviceId, 7, event, saveMask) : 0;
  };
  auto setInt = [](int& member, int value) {
    if (member == value) return false;
    member = value;
    return true;
  };
  auto setText = [](QString& member, const QString& value) {
    if (member == value) return false;
    member = value;
    return true;
  };
  auto fixed = [&](int& member, const ParamItem& item, qsizetype count, const char* name) {
    if (item.current == member) return false;
    if (item.current < 0 || item.current >= count) {
      refuse(name, QString::number(item.current));
      return false;
    }
    member = item.current;
    return true;
  };
  const int mask = r->Mask, expression = r->ExpressionMask;
  auto ev = [&](int e) -> EventEntry& { return r->Events[static_cast<std::size_t>(e - 1)]; };
  auto ex = [&](int e) -> EventExpression& { return r->Expressions[static_cast<std::size_t>(e - 1)]; };
  auto co = [&](int e) -> EventCombination& { return r->Combinations[static_cast<std::size_t>(e - 1)]; };
  int failed = 0;
  if (Has(mask, 1) && (failed = field(0x2, [&](int e, auto& m) { return setInt(m.State, ev(e).State); }))) return failed;
  if (Has(mask, 2) && (failed = field(0x4, [&](int e, auto& m) { return setText(m.Name, ev(e).Name); }))) return failed;
  if (Has(mask, 3) && (failed = field(0x8, [&](int e, auto& m) { return setText(m.Tlabel, ev(e).Tlabel); }))) return failed;
  if (Has(mask, 4) && (failed = field(0x10, [&](int e, auto& m) { return setText(m.Flabel, ev(e).Flabel); }))) return failed;
  if (Has(mask, 5) &&
      (failed = field(0x20, [&](int e, auto& m) { return fixed(m.ConditionType, ev(e).ConditionType, kTypes.size(), "ConditionType"); })))
    return failed;

  // The item is taken by its label in this instrument's own item list (a
  // record may come from an instrument with other options, on which no
  // event Get has run here); its element and order by their texts.
  const std::vector<EventItem>& items = EventItems(*this);
  {
    std::lock_guard<std::mutex> lock(wiringMutex_);
    if (eventItemCodes_.empty())
      for (const EventItem& item : items) eventItemCodes_.push_back(item.function);
  }
  auto ownItem = [&](int e) -> const EventItem* {
    const int position = ex(e).ConditionItemFunction.current;
    QString label;
    if (position >= 0 && position < static_cast<int>(r->ItemRows.size()))
      label = r->ItemRows[static_cast<std::size_t>(position)].Label;
    else
      label = ex(1).ConditionItemFunction.GetChoiceText(position);
    for (const EventItem& item : items)
      if (item.label == label) return &item;
    return nullptr;
  };
  auto offered = [&](int function) {
    return std::any_of(items.begin(), items.end(), [function](const EventItem& i) { return i.function == function; });
  };
  if (Has(expression, 1) && (failed = field(0x2, [&](int e, auto& m) {
        // An item this instrument does not offer (or none) is shown at
        // entry 0; that entry left as it was keeps the item.
        if (!offered(m.ConditionItem.function) && ex(e).ConditionItemFunction.current == 0) return false;
        const EventItem* item = ownItem(e);
        if (item == nullptr) {
          const int position = ex(e).ConditionItemFunction.current;
          const QString shown = position >= 0 && position < static_cast<int>(r->ItemRows.size())
                                    ? r->ItemRows[static_cast<std::size_t>(position)].Label
                                    : QString::number(position);
          refuse("ConditionItemFunction", shown);
          return false;
        }
        return setInt(m.ConditionItem.function, item->function);
      })))
    return failed;
  const QStringList elements = ElementSigmaTexts(GetElementNum(false));
  const QStringList orders = Orders(GetMaxHarmonicOrder());
  auto byText = [&](int& member, const ParamItem& item, const QStringList& own, const char* name) {
    const int position = models::FindChoiceByText(item, own, member);
    if (position == member) return false;
    if (position < 0) {
      refuse(name, item.CurrentText());
      return false;
    }
    member = position;
    return true;
  };
  if (Has(expression, 2) && (failed = field(0x4, [&](int e, auto& m) {
        const EventItem* item = ownItem(e);
        if (item == nullptr || !item->element) return false;
        return byText(m.ConditionItem.element, ex(e).ConditionItemElement, elements, "ConditionItemElement");
      })))
    return failed;
  if (Has(expression, 3) && (failed = field(0x8, [&](int e, auto& m) {
        const EventItem* item = ownItem(e);
        if (item == nullptr || !item->order) return false;
        return byText(m.ConditionItem.order, ex(e).ConditionItemOrder, orders, "ConditionItemOrder");
      })))
    return failed;
  auto real = [](double& member, const ParamItem& item) {
    const double value = FirstReal(item);
    if (member == value) return false;
    member = value;
    return true;
  };
  if (Has(expression, 4) &&
      (failed = field(0x10, [&](int e, auto& m) { return fixed(m.ConditionOperand[0], ex(e).ConditionOperand1, kOperands.size(), "ConditionOperand1"); })))
    return failed;
  if (Has(expression, 5) && (failed = field(0x20, [&](int e, auto& m) { return real(m.ConditionLimit[0], ex(e).ConditionLimit1); })))
    return failed;
  if (Has(expression, 6) &&
      (failed = field(0x40, [&](int e, auto& m) { return fixed(m.ConditionOperand[1], ex(e).ConditionOperand2, kOperands.size(), "ConditionOperand2"); })))
    return failed;
  if (Has(expression, 7) && (failed = field(0x80, [&](int e, auto& m) { return real(m.ConditionLimit[1], ex(e).ConditionLimit2); })))
    return failed;
  if (Has(expression, 8) && (failed = field(0x100, [&](int e, auto& m) {
        const ParamItem& item = co(e).ConditionInverse;
        return setInt(m.ConditionInverse, item.Count() > 0 ? item.GetFirstChoice() : 0);
      })))
    return failed;
  // Terms and joins, interleaved: term 1, join 1, term 2 ... term 7.
  for (int bit = 9; bit <= 21; ++bit) {
    if (!Has(expression, bit)) continue;
    const int k = (bit - 9) / 2;
    const bool term = (bit - 9) % 2 == 0;
    failed = field(1 << bit, [&](int e, auto& m) {
      if (term) {
        const ParamItem& item = co(e).ConditionEvent[static_cast<std::size_t>(k)];
        // Event 1 names no earlier event: its terms are stored as they are.
        return e == 1 ? setInt(m.ConditionEvent[static_cast<std::size_t>(k)], item.current)
                      : fixed(m.ConditionEvent[static_cast<std::size_t>(k)], item, e - 1, "ConditionEvent");
      }
      return fixed(m.ConditionLogic[static_cast<std::size_t>(k)], co(e).ConditionLogic[static_cast<std::size_t>(k)],
                   kLogic.size(), "ConditionLogic");
    });
    if (failed != 0) return failed;
  }
  return refused;
}
