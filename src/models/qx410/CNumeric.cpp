/*
 * Keeps the tables of normal and harmonic list items in step with the instrument, and can give it
 * back the normal items it had. The counts decide how far a read of all items goes, so Load
 * settles each count before reading its items. Reading all normal items also fills the snapshot
 * that RestoreNormItems sends later. Setting one item formats the stored entry, sends it and reads
 * it back. The list queries and sets do nothing while harmonics are not enabled.
 */
#include "models/qx410/CNumeric.h"

#include <algorithm>

#include "base/AppLog.h"
#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupReply.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/ItemTokens.h"

namespace qx410 {

namespace {
// Function rows that a reply of "no function" must not erase from a stored item: the first two for
// normal items, the last two for list items.
constexpr int kUrange = 6;
constexpr int kIrange = 13;
constexpr int kListPF = 3;
constexpr int kListPhi = 4;
}  // namespace

// Brings a count into the table's range: 300 becomes 255 and -1 becomes 0.
int CNumeric::ClampNormal(int count) { return std::clamp(count, 0, kNormalItems); }
int CNumeric::ClampList(int count) { return std::clamp(count, 0, kListItems); }

int CNumeric::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryNormalNumber(eq, id);
    QueryNormItem(eq, id, 0);
    QueryListNumber(eq, id);
    QueryListItem(eq, id, 0);
  });
}

// Sends the counts only; items go out one at a time through SetNormItem and SetListItem.
int CNumeric::Save(CEquipment& eq, int id) {
  return Guard(kClassName, "Save", [&] {
    SetNormalNumber(eq, id);
    SetListNumber(eq, id);
  });
}

void CNumeric::QueryNormalNumber(CEquipment& eq, int id) {
  Ask(eq, id, QStringLiteral(":NUM:NORM:NUM?"));
  // The count becomes the full table whatever the instrument answered, so the item read that
  // follows in Load covers all 255 items.
  NormalCount = kNormalItems;
  SetNormalNumber(eq, id);
  // Must come after SetNormalNumber, which begins by forgetting the noted count.
  LoadGiven.Given(NormalCount);
}

void CNumeric::GiveNormalNumber(CEquipment& eq, int id) {
  NormalCount = ClampNormal(NormalCount);
  // The count is clamped first, so the comparison and a possible send both use a value that
  // SetNormalNumber accepts.
  if (!LoadGiven.Take(NormalCount)) SetNormalNumber(eq, id);
}

// A count beyond the instrument's (from a file) is refused before it is
// sent: a count of the program's own making is clamped by its caller.
void CNumeric::SetNormalNumber(CEquipment& eq, int id) {
  // Forgotten before the check, so even a refused count clears the note left by Load.
  LoadGiven.Forget();
  groups::CheckInt("SetNormalNumber", "NormalNumber", NormalCount, 0, kNormalItems);
  Send(eq, id, QString::asprintf(":NUM:NORM:NUM %d", NormalCount));
}

void CNumeric::QueryListNumber(CEquipment& eq, int id) {
  // Without harmonics nothing is asked and ListCount keeps its value.
  if (!eq.IsHarmonicsEnable()) return;
  ListCount = ClampList(groups::ReplyIntIn(Ask(eq, id, QStringLiteral(":NUM:LIST:NUM?")), 0, kListItems));
}

void CNumeric::SetListNumber(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  groups::CheckInt("SetListNumber", "ListNumber", ListCount, 0, kListItems);
  Send(eq, id, QString::asprintf(":NUM:LIST:NUM %d", ListCount));
}

// Reads item n, which must be 1 to 255 as the callers ensure. allowResend permits one correction
// of the instrument followed by one more read.
void CNumeric::ReadNormItem(CEquipment& eq, int id, int n, bool allowResend) {
  const QString error = QStringLiteral(":NUM:NORM:ITEM%1? Error").arg(n);
  const QString reply = Ask(eq, id, QString::asprintf(":NUM:NORM:ITEM%d?", n), error);
  const ParsedItem parsed = groups::ParseReply(error, [&] { return ParseItemToken(reply.trimmed(), kNormalKind); });
  // Items are numbered from 1 and the table from 0, so item 255 is in slot 254. The reference lets
  // the assignment at the end change the table itself.
  Item& stored = NormalItems[static_cast<std::size_t>(n - 1)];
  // An item without a function or an element has nothing to validate and skips this branch.
  if (parsed.function >= 0 && parsed.element >= 0 && !eq.IsElementValid(parsed.element, true)) {
    // The instrument names an element this model does not have: it gets
    // the stored item again, once per item and call.
    if (!allowResend) return;
    const QString text = Model(eq).FormatItemToken(kNormalKind, stored.function, stored.element, stored.order);
    Send(eq, id, QString::asprintf(":NUM:NORM:ITEM%d ", n) + text);
    // Passing false ends the recursion: if the second reply names an invalid element again, the
    // stored item stays and nothing more is sent.
    ReadNormItem(eq, id, n, false);
    return;
  }
  // The program's choice of these two functions outlives a reply that reports no function.
  if (parsed.function == -1 && (stored.function == kUrange || stored.function == kIrange)) return;
  stored = {parsed.function, parsed.element, parsed.order};
}

void CNumeric::QueryNormItem(CEquipment& eq, int id, int n) {
  if (n < 0 || n > kNormalItems) throw CQxException(QStringLiteral(":NUM:NORM:ITEM? Number Error"));
  if (n > 0) {
    ReadNormItem(eq, id, n, true);
    return;
  }
  // Number 0 means all items up to the count, read one by one.
  const int count = ClampNormal(NormalCount);
  for (int k = 1; k <= count; ++k) ReadNormItem(eq, id, k, true);
  // Copied only after the loop has finished. If a read throws, the earlier snapshot and its flag
  // stay as they were.
  Snapshot = NormalItems;
  SnapshotComplete = true;
}

void CNumeric::SetNormItem(CEquipment& eq, int id, int n, int kind) {
  // Number 0 does nothing here, whereas QueryNormItem takes it as all items.
  if (n == 0) return;
  if (n < 0 || n > kNormalItems) throw CQxException(QStringLiteral(":NUM:NORM:ITEM Number Error"));
  const Item& item = NormalItems[static_cast<std::size_t>(n - 1)];
  const QString text = Model(eq).FormatItemToken(kind, item.function, item.element, item.order);
  // Empty text means the item has no token to send, so it is refused before the instrument is
  // changed.
  if (text.isEmpty()) ThrowIndex(QStringLiteral("SetNormItem"), "NormalItem", QString::number(n));
  groups::Send(eq, id, QString::asprintf(":NUM:NORM:ITEM%d ", n) + text, QStringLiteral(":NUM:NORM:ITEM Error"));
  QueryNormItem(eq, id, n);
}

void CNumeric::RestoreNormItems(CEquipment& eq, int id) {
  // Only a complete snapshot is the instrument's own item set; a partial
  // one would overwrite items with values it never had.
  if (!SnapshotComplete) return;
  const int count = ClampNormal(NormalCount);
  for (int n = 1; n <= count; ++n) {
    const Item& item = Snapshot[static_cast<std::size_t>(n - 1)];
    const QString text = Model(eq).FormatItemToken(kNormalKind, item.function, item.element, item.order);
    // An item without a token is sent as "NONE", so it does not stop the restore as it would stop
    // SetNormItem. NormalItems is not changed by this.
    groups::Send(eq, id, QString::asprintf(":NUM:NORM:ITEM%d ", n) + (text.isEmpty() ? QStringLiteral("NONE") : text),
                 QStringLiteral(":NUM:NORM:ITEM Error"));
  }
}

void CNumeric::QueryListItem(CEquipment& eq, int id, int n) {
  if (!eq.IsHarmonicsEnable()) return;
  if (n < 0 || n > kListItems) throw CQxException(QStringLiteral(":NUM:LIST:ITEM? Number Error"));
  // Number 0 gives the range 1 to the clamped count; number 5 gives 5 to 5.
  const int first = n == 0 ? 1 : n;
  const int last = n == 0 ? ClampList(ListCount) : n;
  for (int k = first; k <= last; ++k) {
    const QString error = QStringLiteral(":NUM:LIST:ITEM%1? Error").arg(k);
    const QString reply = Ask(eq, id, QString::asprintf(":NUM:LIST:ITEM%d?", k), error);
    const ParsedItem parsed = groups::ParseReply(error, [&] { return ParseItemToken(reply.trimmed(), kListKind); });
    Item& stored = ListItems[static_cast<std::size_t>(k - 1)];
    // SetListItem sends "NONE" for these two functions, so its read-back would otherwise erase
    // them. The loop goes on with the next item.
    if (parsed.function == -1 && (stored.function == kListPF || stored.function == kListPhi)) continue;
    stored = {parsed.function, parsed.element, parsed.order};
  }
}

void CNumeric::SetListItem(CEquipment& eq, int id, int n) {
  if (!eq.IsHarmonicsEnable() || n == 0) return;
  if (n < 0 || n > kListItems) throw CQxException(QStringLiteral(":NUM:LIST:ITEM Number Error"));
  const Item& item = ListItems[static_cast<std::size_t>(n - 1)];
  // PF and Phi list items stay in the program; the instrument gets "NONE".
  const QString text = item.function == kListPF || item.function == kListPhi
                           ? QStringLiteral("NONE")
                           : Model(eq).FormatItemToken(kListKind, item.function, item.element, -1);
  if (text.isEmpty()) ThrowIndex(QStringLiteral("SetListItem"), "ListItem", QString::number(n));
  groups::Send(eq, id, QString::asprintf(":NUM:LIST:ITEM%d ", n) + text, QStringLiteral(":NUM:LIST:ITEM Error"));
  // The read-back replaces the stored item with the instrument's version, except for a PF or Phi
  // item answered with no function.
  QueryListItem(eq, id, n);
}

// Writes the two counts only; the item tables and the snapshot are not written here.
void CNumeric::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CNumeric", "EquipmentToFile", "Start");
  WriteInt(map, section, "NormalNumber", NormalCount, file);
  WriteInt(map, section, "ListNumber", ListCount, file);
  LogStep("CNumeric", "EquipmentToFile", "End");
}

void CNumeric::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CNumeric", true, "", file, section, [this](inifields::FieldReader& io) {
    // The range is not checked in this method: reads of all items clamp the counts, and the number
    // setters refuse one outside the table.
    io.Int("NormalNumber", NormalCount, kNormalItems);
    io.Int("ListNumber", ListCount, kListItems);
  });
}

}  // namespace qx410
