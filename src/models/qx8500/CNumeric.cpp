/*
 * Moves the normal items, the harmonic-list items and their counts between this record and the
 * instrument, one command or query per item. Each item setter ends in its own query, so the record
 * finishes with what the instrument reports rather than what was sent. Load reads format, count
 * and normal items, and goes on to the list part only when harmonics are enabled. Save sends the
 * format, the counts and the list order but no items; those go out through SetNumericItem and
 * SetListItem.
 */
#include "models/qx8500/CNumeric.h"

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/NumericFile.h"

namespace qx8500 {

namespace {

using Item = models::ItemCode;
namespace numeric = records::numeric;

constexpr int kFirstPerOrder = 49;  // "U(k)" .. "Phi(k)": 49 to 55 for "U" .. "PHI" (0 to 6)
constexpr int kLastPerOrder = 55;
constexpr int kUrange = 89;
constexpr int kIrange = 90;
constexpr int kHarmonicBit = 0x40;

QString Cmd(const char* tmpl, int n) { return groups::FormatCommand(tmpl, {n}); }

// Item 0 passes because it stands for all items; a negative number or one above the limit throws
// before anything is sent.
void CheckItem(const char* name, int item, int limit) {
  if (item < 0 || item > limit) groups::Throw(name, "::Parameter Error");
}

// Calls f with one-based item numbers, so callers index their arrays with n - 1. Each(0, 64, f)
// runs 1 to 64, while Each(7, 64, f) runs 7 alone. The range is not checked here, so CheckItem has
// to come first.
template <class F>
void Each(int item, int limit, F&& f) {
  for (int n = item == 0 ? 1 : item; n <= (item == 0 ? limit : item); ++n) f(n);
}

void SendItem(CEquipment& eq, int id, const char* tmpl, int n, const QString& text, const char* name) {
  groups::Send(eq, id, groups::FormatCommand(tmpl, {n, text}), QStringLiteral("%1::Error").arg(QLatin1String(name)));
}

}  // namespace

int CNumeric::QueryNumericItem(CEquipment& eq, int id, int item, bool harmonic) {
  CheckItem("QueryNumericItem", item, kItems);
  const groups::Ctx c(eq, id);
  Each(item, kItems, [&](int n) {
    // A reference into the record: the element reset below changes it in place, while hint is
    // worked out once from the function held before that. The hint is set only for a single item
    // asked with harmonic true.
    Item& stored = NumericItem[std::size_t(n - 1)];
    const bool hint = item != 0 && harmonic && stored.function >= 0 &&
                      (eq.GetFunctionNameByIndex(stored.function) & kHarmonicBit) != 0;
    const auto ask = [&] {
      const QString error = QStringLiteral("QueryNumericItem::Error");
      const QString reply = groups::Ask(eq, id, Cmd(":NUM:NORM:ITEM%d?", n), error);
      return groups::ParseReply(error, [&] { return numeric::ParseItem(c, reply, numeric::kNormalKind, hint); });
    };
    Item got = ask();
    // Elements count from 0, so with a limit of 4 the values 0 to 3 pass and 4 triggers the reset.
    // A negative function is let through unchecked.
    if (got.function >= 0 && got.element >= eq.GetElementNum(true)) {
      // An element or sum group this instrument lacks: the item goes back
      // to the first function of element 1, once per item and call.
      stored = Item{0, 0, 0};
      SendItem(eq, id, ":NUM:NORM:ITEM%d %s", n,
               numeric::ItemText(c, "SetNumericItem", stored, numeric::kNormalKind, true), "SetNumericItem");
      got = ask();
      // No second reset is tried, which keeps one bad item from looping; the reply is logged and
      // still stored below.
      if (got.function >= 0 && got.element >= eq.GetElementNum(true)) {
        WriteAppLog(QString(), QString::fromLatin1(kClassName), QStringLiteral("QueryNumericItem"),
                    QStringLiteral("Element"), QStringLiteral("item %1 still names element %2").arg(n).arg(got.element),
                    LogWarning);
      }
    }
    // Copied after any reset, so a reset item has function 0 here and neither correction below
    // applies to it.
    const Item old = stored;
    stored = got;
    // The reply can name the plain function where the record holds its "(k)" form, 49 higher. With
    // 50 stored and 1 read, 50 - 49 matches and 50 is kept, while element and order come from the
    // reply. With 2 read there is no match and 2 replaces it.
    if (old.function >= kFirstPerOrder && old.function <= kLastPerOrder && got.function == old.function - kFirstPerOrder)
      stored.function = old.function;
    // For these two functions a reply that parses to -1 keeps the whole old item, element and
    // order included; without this the read-back after a set would wipe the choice.
    if ((old.function == kUrange || old.function == kIrange) && got.function == -1) stored = old;
  });
  return 0;
}

int CNumeric::SetNumericItem(CEquipment& eq, int id, int item) {
  CheckItem("SetNumericItem", item, kItems);
  const groups::Ctx c(eq, id);
  Each(item, kItems, [&](int n) {
    SendItem(eq, id, ":NUM:NORM:ITEM%d %s", n,
             numeric::ItemText(c, "SetNumericItem", NumericItem[std::size_t(n - 1)], numeric::kNormalKind, true),
             "SetNumericItem");
  });
  // The read-back starts once every item has gone out, and it may change the record: an item whose
  // element is out of range comes back reset.
  return QueryNumericItem(eq, id, item, false);
}

// The parsed reply replaces the item as it stands, without the element reset or the function
// corrections of QueryNumericItem.
int CNumeric::QueryListItem(CEquipment& eq, int id, int item) {
  CheckItem("QueryListItem", item, kListItems);
  const groups::Ctx c(eq, id);
  Each(item, kListItems, [&](int n) {
    const QString error = QStringLiteral("QueryListItem::Error");
    const QString reply = groups::Ask(eq, id, Cmd(":NUM:LIST:ITEM%d?", n), error);
    ListItem[std::size_t(n - 1)] =
        groups::ParseReply(error, [&] { return numeric::ParseItem(c, reply, numeric::kListKind); });
  });
  return 0;
}

int CNumeric::SetListItem(CEquipment& eq, int id, int item) {
  CheckItem("SetListItem", item, kListItems);
  const groups::Ctx c(eq, id);
  // One item goes out as function and element; all of them with their orders.
  Each(item, kListItems, [&](int n) {
    SendItem(eq, id, ":NUM:LIST:ITEM%d %s", n,
             numeric::ItemText(c, "SetListItem", ListItem[std::size_t(n - 1)], numeric::kListKind, item == 0),
             "SetListItem");
  });
  return QueryListItem(eq, id, item);
}

// Gate None leaves the harmonics check to the caller; Load and Save both make it before they get
// to the list order.
int CNumeric::QueryListOrder(CEquipment& eq, int id) {
  return numeric::QueryListOrder(eq, id, *this, numeric::ListOrderGate::None);
}

int CNumeric::SetListOrder(CEquipment& eq, int id) {
  return numeric::SetListOrder(eq, id, *this, numeric::ListOrderGate::None);
}

int CNumeric::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    numeric::QueryFormat(eq, id, *this);
    numeric::QueryNumericNumber(eq, id, *this);
    QueryNumericItem(eq, id, 0, false);
    // Leaves only the lambda, so Load still returns what Guard makes of it, with the list members
    // as they were.
    if (!eq.IsHarmonicsEnable()) return;
    numeric::QueryListNumber(eq, id, *this);
    QueryListOrder(eq, id);
    QueryListItem(eq, id, 0);
  });
}

int CNumeric::Save(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Save", groups::Post::No, [&] {
    numeric::SetFormat(eq, id, *this);
    // A count the instrument cannot take (a settings file's) is skipped with
    // a warning: the normal count stays at the instrument's limit, where
    // every load leaves it, and the list count is read back.
    groups::SkipRefusedInSave(kClassName, [&] {
      // The handler repairs the count and throws again, so SkipRefusedInSave still learns of the
      // refusal. A NormalNumber of 300 fails the 0 to 255 check, SetNumericNumber is not reached,
      // and the record takes the instrument's limit.
      try {
        groups::CheckInt("SetNumericNumber", "NormalNumber", NormalNumber, 0, kItems);
        numeric::SetNumericNumber(eq, id, *this);
      } catch (const groups::ValueError&) {
        NormalNumber = eq.GetNumNormItemLimit();
        throw;
      }
    });
    if (!eq.IsHarmonicsEnable()) return;
    groups::SkipRefusedInSave(kClassName, [&] {
      try {
        numeric::SetListNumber(eq, id, *this);
      } catch (const groups::ValueError&) {
        numeric::QueryListNumber(eq, id, *this);
        throw;
      }
    });
    SetListOrder(eq, id);
  });
}

// The members are handed over by position, in the same order as in FileToEquipment. Keep the two
// lists alike: swapping two int members would still compile and mix up their values. The item
// arrays are not among them.
void CNumeric::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  models::numericfile::EquipmentToFile(
      {Format, NormalNumber, ListNumber, ListOrder, CycleStart, CycleEnd, CycleFunction, CycleElement, CycleOrder}, file,
      section, map);
}

void CNumeric::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  models::numericfile::FileToEquipment(
      {Format, NormalNumber, ListNumber, ListOrder, CycleStart, CycleEnd, CycleFunction, CycleElement, CycleOrder}, file,
      section);
}

}  // namespace qx8500
