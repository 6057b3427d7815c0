#include "models/qx600/CNumeric.h"

#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/NumericFile.h"
#include "models/qx600/FunctionTable.h"
#include "models/qx600/ItemTokens.h"

namespace qx600 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

constexpr Token kFormats[] = {{"ASC"}, {"FLO"}};

bool IsHarmonicRow(int row) {
  const auto table = FunctionTable();
  return row >= 0 && row < int(table.size()) && (table[std::size_t(row)].flags & models::kFlagHarmonics) != 0;
}

// "ALL" counts as 0, every item; a count beyond the items (it sizes the
// value blocks), or a text that is no number, is the query's `error`.
int CountOf(const QString& reply, int items, const char* error) {
  if (reply.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0) return 0;
  return groups::ParseReply(QString::fromLatin1(error), [&] { return groups::ReplyIntIn(reply, 0, items); });
}

QString CountCommand(const char* head, int count) {
  return count == 0 ? QString::fromLatin1(head) + QStringLiteral(" ALL") : QString::asprintf("%s %d", head, count);
}

QString ItemText(const Ctx& c, const char* setName, const models::ItemCode& item, int list) {
  if (item.function < 0 && item.element < 0 && item.order < 0) return QStringLiteral("NONE");
  if (c.items == nullptr) return QStringLiteral("NONE");
  const QString text = c.items->FormatItem(list, item.function, item.element, item.order);
  if (text.isEmpty())
    groups::ThrowValue(setName, QStringLiteral("Item"),
                       QStringLiteral("%1,%2,%3").arg(item.function).arg(item.element).arg(item.order));
  return text;
}

// A read item replaces the stored one, but the instrument answers a
// harmonic item of order 1 with the plain function's token (the harmonic
// row stays), and Urange and Irange, which have no token, with "NONE" (the
// item stays).
void StoreItem(models::ItemCode& item, const models::ItemCode& parsed) {
  static constexpr int kPlain[] = {0, 5, 10, 11, 12, 13, 14};
  const models::ItemCode before = item;
  item = parsed;
  if (before.function >= kRowFirstHarmonic && before.function < kRowFirstHarmonic + 7 &&
      parsed.function == kPlain[before.function - kRowFirstHarmonic])
    item.function = before.function;
  if ((before.function == kRowUrange || before.function == kRowIrange) && parsed.function < 0) item = before;
}

void CheckIndex(const char* name, int index, int max) {
  if (index < 0 || index > max) groups::Throw(name, "::Parameter Error");
}

const Setting<CNumeric> kFormat{
    .queryName = "QueryFormat",
    .setName = "SetFormat",
    .query = ":NUM:FORM?",
    .set = ":NUM:FORM %s",
    .fields = {groups::ChoiceField<CNumeric>(groups::Member<&CNumeric::Format>, kFormats, "Format")},
    .setError = "::Error"};

}  // namespace

int CNumeric::QueryFormat(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFormat); }
int CNumeric::SetFormat(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kFormat); }

int CNumeric::QueryNumericNumber(CEquipment& eq, int id) {
  NormalNumber =
      CountOf(groups::Ask(eq, id, QStringLiteral(":NUM:NORM:NUM?"), QStringLiteral("QueryNumericNumber::Error")),
              kNormalItems, "QueryNumericNumber::Error");
  return 0;
}

int CNumeric::SetNumericNumber(CEquipment& eq, int id) {
  // A count beyond the items (a settings file's) is not sent.
  groups::CheckInt("SetNumericNumber", "NormalNumber", NormalNumber, 0, kNormalItems);
  groups::Send(eq, id, CountCommand(":NUM:NORM:NUM", NormalNumber), QStringLiteral("SetNumericNumber::Error"));
  return 0;
}

int CNumeric::QueryNumericItem(CEquipment& eq, int id, int index, int harmonicOnly) {
  CheckIndex("QueryNumericItem", index, kNormalItems);
  if (index == 0) {
    for (int i = 1; i <= kNormalItems; ++i) QueryNumericItem(eq, id, i, 0);
    return 0;
  }
  const Ctx c(eq, id);
  Item& item = NormalItems[std::size_t(index - 1)];
  const QString reply =
      groups::Ask(eq, id, QString::asprintf(":NUM:NORM:ITEM%d?", index), QStringLiteral("QueryNumericItem::Error"));
  const bool harmonic = harmonicOnly == 1 && IsHarmonicRow(item.function);
  const Item parsed = c.items == nullptr ? Item{} : groups::ParseReply(QStringLiteral("QueryNumericItem::Error"), [&] {
    return c.items->ReplyItem(reply, kFunctionList, harmonic);
  });
  // An element the connected instrument has not (a file from a larger
  // instrument): the item is repaired on the instrument, once.
  if (parsed.function >= 0 && parsed.element >= eq.GetElementNum(true)) {
    item = Item{0, 0, 0};
    try {
      SetNumericItem(eq, id, index);
    } catch (const CQxException&) {
      groups::Throw("QueryNumericItem", "::Error");
    }
    return 0;
  }
  StoreItem(item, parsed);
  return 0;
}

int CNumeric::SetNumericItem(CEquipment& eq, int id, int index) {
  CheckIndex("SetNumericItem", index, kNormalItems);
  const Ctx c(eq, id);
  const int first = index == 0 ? 1 : index;
  const int last = index == 0 ? kNormalItems : index;
  std::vector<QString> commands;
  for (int i = first; i <= last; ++i)
    commands.push_back(QString::asprintf(":NUM:NORM:ITEM%d ", i) +
                       ItemText(c, "SetNumericItem", NormalItems[std::size_t(i - 1)], kFunctionList));
  for (const QString& command : commands) groups::Send(eq, id, command, QStringLiteral("SetNumericItem::Error"));
  // The read-back repairs an item only once per call: the repair's own set
  // is not read back again.
  for (int i = first; i <= last; ++i) {
    Item& item = NormalItems[std::size_t(i - 1)];
    const QString reply =
        groups::Ask(eq, id, QString::asprintf(":NUM:NORM:ITEM%d?", i), QStringLiteral("SetNumericItem::Error"));
    const Item parsed = c.items == nullptr ? Item{} : groups::ParseReply(QStringLiteral("SetNumericItem::Error"), [&] {
      return c.items->ReplyItem(reply, kFunctionList, false);
    });
    if (parsed.function >= 0 && parsed.element >= eq.GetElementNum(true)) continue;
    StoreItem(item, parsed);
  }
  return 0;
}

int CNumeric::QueryListNumber(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return 0;
  ListNumber = CountOf(groups::Ask(eq, id, QStringLiteral(":NUM:LIST:NUM?"), QStringLiteral("QueryListNumber::Error")),
                       kListItems, "QueryListNumber::Error");
  return 0;
}

int CNumeric::SetListNumber(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return 0;
  groups::CheckInt("SetListNumber", "ListNumber", ListNumber, 0, kListItems);
  groups::Send(eq, id, CountCommand(":NUM:LIST:NUM", ListNumber), QStringLiteral("SetListNumber::Error"));
  return QueryListNumber(eq, id);
}

int CNumeric::QueryListOrder(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return 0;
  const QString reply = groups::Ask(eq, id, QStringLiteral(":NUM:LIST:ORD?"), QStringLiteral("QueryListOrder::Error"));
  // The highest order of the list, from 1 to the instrument's highest
  // harmonic; any other reply fails the query and the order stays.
  ListOrder = groups::ParseReply(QStringLiteral("QueryListOrder::Error"),
                                 [&] { return groups::ReplyIntIn(reply, 1, eq.GetMaxHarmonicOrder()); });
  return 0;
}

int CNumeric::SetListOrder(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return 0;
  // The highest order goes from 1 to the instrument's highest harmonic.
  groups::CheckInt("SetListOrder", "ListOrder", ListOrder, 1, eq.GetMaxHarmonicOrder());
  groups::Send(eq, id, QString::asprintf(":NUM:LIST:ORD %d", ListOrder), QStringLiteral("SetListOrder::Error"));
  return QueryListOrder(eq, id);
}

int CNumeric::QueryListItem(CEquipment& eq, int id, int index) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckIndex("QueryListItem", index, kListItems);
  const Ctx c(eq, id);
  const int first = index == 0 ? 1 : index;
  const int last = index == 0 ? kListItems : index;
  for (int i = first; i <= last; ++i) {
    const QString reply =
        groups::Ask(eq, id, QString::asprintf(":NUM:LIST:ITEM%d?", i), QStringLiteral("QueryListItem::Error"));
    ListItems[std::size_t(i - 1)] =
        c.items == nullptr ? Item{} : groups::ParseReply(QStringLiteral("QueryListItem::Error"), [&] {
          return c.items->ReplyItem(reply, kHarmonicList, false);
        });
  }
  return 0;
}

int CNumeric::SetListItem(CEquipment& eq, int id, int index) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckIndex("SetListItem", index, kListItems);
  const Ctx c(eq, id);
  const int first = index == 0 ? 1 : index;
  const int last = index == 0 ? kListItems : index;
  // A list item covers every order up to the list's maximum, so its text
  // names no order, whatever order a read-back left in the stored item.
  std::vector<QString> commands;
  for (int i = first; i <= last; ++i) {
    const Item& item = ListItems[std::size_t(i - 1)];
    commands.push_back(QString::asprintf(":NUM:LIST:ITEM%d ", i) +
                       ItemText(c, "SetListItem", Item{item.function, item.element, -1}, kHarmonicList));
  }
  for (const QString& command : commands) groups::Send(eq, id, command, QStringLiteral("SetListItem::Error"));
  return QueryListItem(eq, id, index);
}

int CNumeric::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    QueryFormat(eq, id);
    QueryNumericNumber(eq, id);
    QueryNumericItem(eq, id, 0);
    QueryListNumber(eq, id);
    QueryListOrder(eq, id);
    QueryListItem(eq, id, 0);
  });
}

int CNumeric::Save(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Save", groups::Post::No, [&] {
    groups::SaveMasked<CNumeric>(Ctx(eq, id), *this, {{0x1, &kFormat}}, 0, 0x1, kClassName);
    // A count or order the instrument does not take is skipped with its
    // warning and the instrument's own read back; the rest goes on.
    using Op = int (CNumeric::*)(CEquipment&, int);
    const auto step = [&](Op set, Op readBack) {
      try {
        (this->*set)(eq, id);
      } catch (const groups::ValueError& e) {
        groups::LogSkipped(kClassName, "Save", e);
        (this->*readBack)(eq, id);
      }
    };
    step(&CNumeric::SetNumericNumber, &CNumeric::QueryNumericNumber);
    step(&CNumeric::SetListNumber, &CNumeric::QueryListNumber);
    step(&CNumeric::SetListOrder, &CNumeric::QueryListOrder);
    for (int i = 1; i <= kListItems; ++i) {
      try {
        SetListItem(eq, id, i);
      } catch (const groups::ValueError& e) {
        groups::LogSkipped(kClassName, "Save", e);
      }
    }
  });
}

void CNumeric::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  models::numericfile::EquipmentToFile(
      {Format, NormalNumber, ListNumber, ListOrder, CycleStart, CycleEnd, CycleFunction, CycleElement, CycleOrder},
      file, section, map);
}

void CNumeric::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  models::numericfile::FileToEquipment(
      {Format, NormalNumber, ListNumber, ListOrder, CycleStart, CycleEnd, CycleFunction, CycleElement, CycleOrder},
      file, section);
}

}  // namespace qx600
