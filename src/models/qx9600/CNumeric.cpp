/*
 * Reads and writes the normal and list items of the numeric output. A set turns the stored entry
 * into command text, sends it and finishes through the matching query, so the arrays end up with
 * what the instrument reports. Item numbers count from 1 and array slots from 0; item 0 stands for
 * the whole range. The item functions throw on failure, and Save runs them inside groups::Guard.
 */
#include "models/qx9600/CNumeric.h"

#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"

namespace qx9600 {

namespace {

using Item = models::ItemCode;
namespace numeric = records::numeric;

// Attribute bits of the harmonic-order functions.
constexpr int kHarmonicRowBits = (1 << 6) | (1 << 27);
// The harmonic-order rows 76 to 82 ("U(k)" .. "Phi(k)") that the instrument
// reports as their totals (rows 0, 5, 10 .. 14).
constexpr int kOrderRows[] = {76, 77, 78, 79, 80, 81, 82};
// Paired with kOrderRows by position: 76 with 0, 77 with 5, 78 with 10, up to 82 with 14.
// QueryNumericItem walks both with one index, so they must keep the same length and order.
constexpr int kTotalRows[] = {0, 5, 10, 11, 12, 13, 14};

QString NumberedCommand(const char* tmpl, int n) { return groups::FormatCommand(tmpl, {n}); }

// Accepts 0 (all items) up to and including the limit; the callers run it before they send
// anything.
void CheckItem(const char* name, int item, int limit) {
  if (item < 0 || item > limit) throw CQxException(QStringLiteral("%1::Parameter Error").arg(QLatin1String(name)));
}

}  // namespace

int CNumeric::QueryNumericItem(CEquipment& eq, int id, int item, bool harmonic) {
  CheckItem("QueryNumericItem", item, eq.GetNumNormItemLimit());
  const groups::Ctx c(eq, id);
  const int first = item == 0 ? 1 : item;
  for (int n = first; n <= (item == 0 ? eq.GetNumNormItemLimit() : item); ++n) {
    // The model sets the item limit, so a number above kNormalItems is held to the last slot.
    Item& stored = NormalItems[static_cast<std::size_t>(std::min(n, kNormalItems) - 1)];
    const bool hint = item != 0 && harmonic && stored.function >= 0 &&
                      (eq.GetFunctionNameByIndex(stored.function) & kHarmonicRowBits) != 0;
    auto ask = [&] {
      const QString error = QStringLiteral("QueryNumericItem::Error");
      const QString reply = groups::Ask(eq, id, NumberedCommand(":NUM:NORM:ITEM%d?", n), error);
      return groups::ParseReply(error, [&] { return numeric::ParseItem(c, reply, numeric::kNormalKind, hint); });
    };
    Item got = ask();
    const int elements = eq.GetElementNum(true);
    // Elements count from 0: with 7 of them, 6 is the last one accepted.
    if (got.function >= 0 && got.element >= elements) {
      // An element beyond every element and sum group: the item is put back
      // to the first function of element 1 once. An instrument that still
      // answers it is out of step with this program.
      stored = Item{0, 0, 0};
      const QString text = numeric::ItemText(c, "SetNumericItem", stored, numeric::kNormalKind, true);
      groups::Send(eq, id, groups::FormatCommand(":NUM:NORM:ITEM%d %s", {n, text}),
                   QStringLiteral("SetNumericItem::Error"));
      got = ask();
      if (got.function >= 0 && got.element >= elements) throw CQxException(QStringLiteral("QueryNumericItem::Error"));
    }
    // After the reset above, this is the default entry, so neither rule below restores the earlier
    // function.
    const Item old = stored;
    stored = got;
    // With 77 stored and 5 reported, the function stays 77 while the rest of the entry comes from
    // the reply.
    for (std::size_t k = 0; k < std::size(kOrderRows); ++k)
      if (old.function == kOrderRows[k] && got.function == kTotalRows[k]) stored.function = old.function;
    if (old.function == kNoRow && got.function == -1) stored = old;
  }
  return 0;
}

int CNumeric::SetNumericItem(CEquipment& eq, int id, int item) {
  CheckItem("SetNumericItem", item, eq.GetNumNormItemLimit());
  const groups::Ctx c(eq, id);
  for (int n = item == 0 ? 1 : item; n <= (item == 0 ? eq.GetNumNormItemLimit() : item); ++n) {
    const Item& stored = NormalItems[static_cast<std::size_t>(std::min(n, kNormalItems) - 1)];
    const QString text = numeric::ItemText(c, "SetNumericItem", stored, numeric::kNormalKind, true);
    groups::Send(eq, id, groups::FormatCommand(":NUM:NORM:ITEM%d %s", {n, text}),
                 QStringLiteral("SetNumericItem::Error"));
  }
  return QueryNumericItem(eq, id, item, false);
}

int CNumeric::QueryListItem(CEquipment& eq, int id, int item) {
  // Without the harmonics option this succeeds at once, before the item number is checked.
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckItem("QueryListItem", item, kListItems);
  const groups::Ctx c(eq, id);
  const QString error = QStringLiteral("QueryListItem::Error");
  for (int n = item == 0 ? 1 : item; n <= (item == 0 ? kListItems : item); ++n) {
    const QString reply = groups::Ask(eq, id, NumberedCommand(":NUM:LIST:ITEM%d?", n), error);
    // When the parse throws, the assignment does not happen and the slot keeps its entry.
    ListItems[static_cast<std::size_t>(n - 1)] =
        groups::ParseReply(error, [&] { return numeric::ParseItem(c, reply, numeric::kListKind); });
  }
  return 0;
}

int CNumeric::SetListItem(CEquipment& eq, int id, int item) {
  if (!eq.IsHarmonicsEnable()) return 0;
  CheckItem("SetListItem", item, kListItems);
  const groups::Ctx c(eq, id);
  for (int n = item == 0 ? 1 : item; n <= (item == 0 ? kListItems : item); ++n) {
    const QString text =
        numeric::ItemText(c, "SetListItem", ListItems[static_cast<std::size_t>(n - 1)], numeric::kListKind, false);
    groups::Send(eq, id, groups::FormatCommand(":NUM:LIST:ITEM%d %s", {n, text}), QStringLiteral("SetListItem::Error"));
  }
  return QueryListItem(eq, id, item);
}

// The mask is ignored. List items go one at a time, so each is read back before the next is sent,
// and an exception skips the remaining ones and the item count.
int CNumeric::Save(CEquipment& eq, int id, int) {
  return groups::Guard(kClassName, "Save", groups::Post::No, [&] {
    numeric::SaveRecord(eq, id, *this, kClassName);
    for (int n = 1; n <= kListItems; ++n) SetListItem(eq, id, n);
    numeric::SetNumericNumber(eq, id, *this);
  });
}

}  // namespace qx9600
