/*
 * Moves the numeric output settings of a NumericRecord between the instrument, through :NUM
 * commands, and the settings file. Constant Setting rows describe the commands with their texts,
 * option gates and special check, parse or command steps; the public functions hand a row and a
 * Ctx to groups::Query or groups::Set. The normal item count bypasses the rows, since its query
 * also sends a count and notes it in LoadGiven. Item texts go through the codec in Ctx::items,
 * which may be null. Both file functions share one key list.
 */
#include "models/common/NumericRecord.h"

#include <functional>
#include <vector>

#include "core/IniFields.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"

namespace records {

namespace {

using NR = NumericRecord;
using Item = NumericRecord::Item;
using groups::Ctx;
using groups::Setting;

using numeric::IsNone;
using numeric::ItemText;
using numeric::kHspeedKind;
using numeric::ParseItem;

const groups::Token kFormatTokens[] = {{"ASC", "ASCII"}, {"FLO", "FLOAT"}};

bool HasHspeed(const CEquipment& eq) { return eq.IsHighSpeedEnable(); }
bool HasHarmonics(const CEquipment& eq) { return eq.IsHarmonicsEnable(); }

const Setting<NR> kFormat{.queryName = "QueryFormat",
                          .setName = "SetFormat",
                          .query = ":NUM:FORM?",
                          .set = ":NUM:FORM %s",
                          .fields = {groups::ChoiceField<NR>(groups::Member<&NR::Format>, kFormatTokens, "Format")},
                          .setError = "::Error"};

void CheckHspeedNumber(const Ctx&, NR& r, int) {
  if (r.HspeedNumber < 0 || r.HspeedNumber > NR::kHspeedItems)
    groups::ThrowValue("SetHspeedNumber", QStringLiteral("HspeedNumber"), QString::number(r.HspeedNumber));
}

const Setting<NR> kHspeedNumber{.queryName = "QueryHspeedNumber",
                                .setName = "SetHspeedNumber",
                                .query = ":NUM:HSP:NUM?",
                                .set = ":NUM:HSP:NUM %d",
                                .fields = {groups::IntField<NR>(groups::Member<&NR::HspeedNumber>)},
                                .gate = HasHspeed,
                                .setError = "::Error",
                                .check = CheckHspeedNumber};

// entry is used as the array position unchanged, while HspeedItemCommand gets the instrument's
// item number, counted from 1.
int ParseHspeedItem(const Ctx& c, NR& r, int entry, const QString& reply) {
  r.HspeedItems[static_cast<std::size_t>(entry)] = ParseItem(c, reply, kHspeedKind);
  return 0;
}

// Motor and AUX items exist only with their options: such an item is left
// out (the empty command). The codec names an item of a missing option
// "NONE", which would clear the instrument's item instead.
QString HspeedItemCommand(const Ctx& c, NR& r, int index) {
  const Item& item = r.HspeedItems[static_cast<std::size_t>(index - 1)];
  const QString text = ItemText(c, "SetHspeedItem", item, kHspeedKind, false);
  // ItemText also gives NONE when there is no codec, so a real item is left out then too. Only a
  // record item that is itself none passes as NONE and clears the slot.
  if (!IsNone(item) && text == QLatin1String("NONE")) return {};
  // The text decides here, not the function number. The tests are case-sensitive substring
  // searches, so SPE also matches a longer SPEED.
  if (text.contains(QLatin1String("AUX")) && !c.eq.IsAuxEnable()) return {};
  if ((text.contains(QLatin1String("SPE")) || text.contains(QLatin1String("TORQ"))) && !c.eq.IsMotorEnable()) return {};
  return groups::FormatCommand(":NUM:HSP:ITEM%d %s", {index, text});
}

const Setting<NR> kHspeedItem{.queryName = "QueryHspeedItem",
                              .setName = "SetHspeedItem",
                              .query = ":NUM:HSP:ITEM%d?",
                              .set = ":NUM:HSP:ITEM%d %s",
                              .index = {.max = NR::kHspeedItems},
                              .gate = HasHspeed,
                              .setError = "::Error",
                              .parse = ParseHspeedItem,
                              .command = HspeedItemCommand};

// "ALL" is the list's every item, kept as 0.
int ParseListNumber(const Ctx&, NR& r, int, const QString& reply) {
  r.ListNumber = reply.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0
                     ? 0
                     : groups::ReplyIntIn(reply, 0, NR::kListItems);
  return 0;
}

QString ListNumberCommand(const Ctx&, NR& r, int) {
  // A count beyond the list's items (a settings file's) is not sent.
  groups::CheckInt("SetListNumber", "ListNumber", r.ListNumber, 0, NR::kListItems);
  // The reverse of ParseListNumber: a kept 0 goes out as ALL, a kept 12 as ":NUM:LIST:NUM 12".
  return r.ListNumber == 0 ? QStringLiteral(":NUM:LIST:NUM ALL")
                           : groups::FormatCommand(":NUM:LIST:NUM %d", {r.ListNumber});
}

const Setting<NR> kListNumber{
    .queryName = "QueryListNumber",
    .setName = "SetListNumber",
    .query = ":NUM:LIST:NUM?",
    .set = ":NUM:LIST:NUM %d",
    .fields = {groups::Limited(groups::IntField<NR>(groups::Member<&NR::ListNumber>), 0, NR::kListItems)},
    .gate = HasHarmonics,
    .setError = "::Error",
    .parse = ParseListNumber,
    .command = ListNumberCommand};

// The order query fails with the list-count query's text, as the
// instrument's other drivers report it.
// The list's highest order goes from 1 to the instrument's highest harmonic.
void CheckListOrder(const Ctx& c, NR& r, int) {
  // The upper limit is asked of the equipment at each check, so an order from a file written for
  // another model is held against this one.
  groups::CheckInt("SetListOrder", "ListOrder", r.ListOrder, 1, c.eq.GetMaxHarmonicOrder());
}

const Setting<NR> kListOrder{.queryName = "QueryListNumber",
                             .setName = "SetListOrder",
                             .query = ":NUM:LIST:ORD?",
                             .set = ":NUM:LIST:ORD %d",
                             .fields = {groups::IntField<NR>(groups::Member<&NR::ListOrder>, "ListOrder")},
                             .gate = HasHarmonics,
                             .setError = "::Error",
                             .check = CheckListOrder};
// Must stay below kListOrder: constants in one source file are initialized in order, and this one
// copies the finished row. Only the gate is dropped; CheckListOrder stays in the row.
const Setting<NR> kListOrderUngated = [] {
  Setting<NR> s = kListOrder;
  s.gate = nullptr;
  return s;
}();
const Setting<NR>& ListOrderRow(numeric::ListOrderGate gate) {
  return gate == numeric::ListOrderGate::None ? kListOrderUngated : kListOrder;
}

// One key list for both directions: IO is a FieldWriter or a FieldReader, so a key added here is
// written and read alike. itemLimit is the normal count's fallback: kNormalItems when writing, the
// instrument's own limit when reading.
template <class IO>
void NumericIniFields(IO& io, NR& r, int itemLimit) {
  io.Int("Format", r.Format, 0);
  io.Int("NormalNumber", r.NormalNumber, itemLimit);
  io.Int("HspeedNumber", r.HspeedNumber, NR::kHspeedItems);
  for (int i = 0; i < NR::kHspeedItems; ++i) {
    Item& it = r.HspeedItems[static_cast<std::size_t>(i)];
    // All three fall back to -1, which IsNone takes as no item, so a slot absent from the file
    // comes back empty.
    io.Int({"HspeedFunction", i}, it.function, -1);
    io.Int({"HspeedElement", i}, it.element, -1);
    io.Int({"HspeedOrder", i}, it.order, -1);
  }
  io.Int("ListNumber", r.ListNumber, NR::kListItems);
  // The key is ListMaxOrder although the member is ListOrder; renaming the key would lose the
  // value in existing files.
  io.Int("ListMaxOrder", r.ListOrder, 100);
}

}  // namespace

namespace numeric {

// All three must be negative: function -1 with element 1 still counts as an item and goes to the
// codec.
bool IsNone(const Item& item) { return item.function < 0 && item.element < 0 && item.order < 0; }

// Tries the item on the codec and gives back a default item when the text is empty, where ItemText
// raises an error. The returned item keeps its order even when withOrder is false; only the trial
// leaves it out.
Item ProgramItem(const Ctx& c, const Item& item, int kind, bool withOrder) {
  if (IsNone(item) || c.items == nullptr) return item;
  return c.items->FormatItem(kind, item.function, item.element, withOrder ? item.order : -1).isEmpty() ? Item{} : item;
}

Item ParseItem(const Ctx& c, const QString& reply, int kind, bool harmonicOnly) {
  if (c.items == nullptr) return Item{};
  return c.items->ReplyItem(reply, kind, harmonicOnly);
}

// The item text of a set command; an item the codec cannot express is a
// value with no place here.
QString ItemText(const Ctx& c, const char* setName, const Item& item, int kind, bool withOrder) {
  if (IsNone(item) || c.items == nullptr) return QStringLiteral("NONE");
  const QString text = c.items->FormatItem(kind, item.function, item.element, withOrder ? item.order : -1);
  if (text.isEmpty())
    groups::ThrowValue(setName, QStringLiteral("Item"),
                       QStringLiteral("%1,%2,%3").arg(item.function).arg(item.element).arg(item.order));
  return text;
}

int QueryFormat(CEquipment& eq, int id, NR& r) { return groups::Query(Ctx(eq, id), r, kFormat); }
int SetFormat(CEquipment& eq, int id, NR& r) { return groups::Set(Ctx(eq, id), r, kFormat); }

// The reply's value is not used: the count becomes the instrument's limit and is sent at once.
// Given must come after SetNumericNumber, which calls Forget first; GiveNumericNumber can then
// skip the send when Take accepts the count.
int QueryNumericNumber(CEquipment& eq, int id, NR& r) {
  groups::Ask(eq, id, QStringLiteral(":NUM:NORM:NUM?"), QStringLiteral("QueryNumericNumber::Error"));
  r.NormalNumber = eq.GetNumNormItemLimit();
  SetNumericNumber(eq, id, r);
  r.LoadGiven.Given(r.NormalNumber);
  return 0;
}

int GiveNumericNumber(CEquipment& eq, int id, NR& r) {
  return r.LoadGiven.Take(r.NormalNumber) ? 0 : SetNumericNumber(eq, id, r);
}

int SetNumericNumber(CEquipment& eq, int id, NR& r) {
  // Dropped before the check and the send, so a failure in either leaves no note that would let
  // GiveNumericNumber skip its send.
  r.LoadGiven.Forget();
  // A count beyond the record's items (a settings file's) is not sent.
  groups::CheckInt("SetNumericNumber", "NormalNumber", r.NormalNumber, 0, NR::kNormalItems);
  groups::Send(eq, id,
               r.NormalNumber == 0 ? QStringLiteral(":NUM:NORM:NUM ALL")
                                   : groups::FormatCommand(":NUM:NORM:NUM %d", {r.NormalNumber}),
               "SetNumericNumber::Error");
  return 0;
}

int QueryHspeedNumber(CEquipment& eq, int id, NR& r) { return groups::Query(Ctx(eq, id), r, kHspeedNumber); }
int SetHspeedNumber(CEquipment& eq, int id, NR& r) { return groups::Set(Ctx(eq, id), r, kHspeedNumber); }
int QueryHspeedItem(CEquipment& eq, int id, NR& r, int index) {
  return groups::Query(Ctx(eq, id), r, kHspeedItem, index);
}
int SetHspeedItem(CEquipment& eq, int id, NR& r, int index) { return groups::Set(Ctx(eq, id), r, kHspeedItem, index); }
int QueryListNumber(CEquipment& eq, int id, NR& r) { return groups::Query(Ctx(eq, id), r, kListNumber); }
int SetListNumber(CEquipment& eq, int id, NR& r) { return groups::Set(Ctx(eq, id), r, kListNumber); }
int QueryListOrder(CEquipment& eq, int id, NR& r, ListOrderGate gate) {
  return groups::Query(Ctx(eq, id), r, ListOrderRow(gate));
}
int SetListOrder(CEquipment& eq, int id, NR& r, ListOrderGate gate) {
  return groups::Set(Ctx(eq, id), r, ListOrderRow(gate));
}

// Sends the high-speed items, numbered from 1, before their count, and the list settings last. The
// normal item count is not sent here; GiveNumericNumber and SetNumericNumber do that. The list
// order goes through the gated row, so it needs the harmonics option.
void SaveRecord(CEquipment& eq, int id, NR& r, const char* className) {
  const Ctx c(eq, id);
  groups::Set(c, r, kFormat, 0, className);
  for (int n = 1; n <= NR::kHspeedItems; ++n) groups::Set(c, r, kHspeedItem, n, className);
  groups::Set(c, r, kHspeedNumber, 0, className);
  groups::Set(c, r, kListNumber, 0, className);
  groups::Set(c, r, kListOrder, 0, className);
}

void EquipmentToFile(NR& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CNumeric", true, "", file, section, map,
                 [&r](inifields::FieldWriter& io) { NumericIniFields(io, r, NR::kNormalItems); });
}

void FileToEquipment(CEquipment& eq, NR& r, const QString& file, const QString& section) {
  groups::FromFile("CNumeric", true, "", file, section, [&](inifields::FieldReader& io) {
    const int limit = eq.GetNumNormItemLimit();
    NumericIniFields(io, r, limit);
    // Files of version 1.00 knew only the short item numbering.
    const double version = fw::atof(
        fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("Version"), QStringLiteral("1.01"), file));
    // Must follow NumericIniFields, since it replaces the count just read. A file marked 1.00 gets
    // the full limit on an instrument with extended items; one marked 1.01, or without a version,
    // keeps its count.
    if (version >= 1.00 && version < 1.01 && eq.IsNumericItemExtend()) r.NormalNumber = limit;
  });
}

}  // namespace numeric

}  // namespace records
