/*
 * Moves harmonic and crest factor settings between an instrument, the record's fields and INI
 * sections. A load asks the instrument and stores parsed replies; a save sends the fields, and
 * each setter then runs its own query, so the record ends up with what the instrument reports and
 * not merely what was requested. The harmonic queries and setters return at once when the
 * equipment has harmonics disabled. The file methods touch only the fields, so values read from a
 * file reach the instrument through a later save.
 */
#include "models/qx410/CHarmonics.h"

#include "base/AppLog.h"
#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupReply.h"
#include "models/common/ItemCodec.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/CSetup.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/ItemTokens.h"

namespace qx410 {

// ---- CHarmonics -------------------------------------------------------------------

int CHarmonics::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryOrder(eq, id);
    QueryPllSource(eq, id);
    QueryThd(eq, id);
  });
}

// The mask picks which settings are sent: 0x8 the order, 0x2 the PLL source, 0x10 the THD mode. A
// mask of 0x18 sends order and THD and leaves the PLL source alone; other bits have no effect
// here.
int CHarmonics::Save(CEquipment& eq, int id, int mask) {
  return Guard(kClassName, "Save", [&] {
    if (mask & 0x8) SaveStep(kClassName, [&] { SetOrder(eq, id); });
    if (mask & 0x2) SaveStep(kClassName, [&] { SetPllSource(eq, id); });
    if (mask & 0x10) SaveStep(kClassName, [&] { SetThd(eq, id); });
  });
}

void CHarmonics::QueryOrder(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  // Both orders, each 0 to the highest: a reply short of the upper order
  // names none, so the load goes on, the record keeps nothing of it and the
  // order is unread; a reply that names no such number fails the query.
  const QString reply = Ask(eq, id, QStringLiteral(":HARM:ORD?"));
  int lower = 0, upper = 0;
  const bool whole = groups::ParseReply(QStringLiteral(":HARM:ORD? Error"), [&] {
    return groups::ReplyIntListIfWhole(reply, {{&lower, 0, models::kMaxOrderNumber}, {&upper, 0, models::kMaxOrderNumber}});
  });
  if (!whole) return OrderMark.MarkUnread();
  // The record holds the upper order zero-based, so a reply of 1,50 gives 49. The lower order is
  // parsed to validate the reply and then dropped.
  Order = upper - 1;
  OrderMark.MarkRead();
}

void CHarmonics::SetOrder(CEquipment& eq, int id) {
  // An unread order is none the instrument holds: nothing is sent.
  if (!eq.IsHarmonicsEnable() || OrderMark.Unread()) return;
  // The copy is needed because QueryOrder overwrites Order; comparing the field with itself
  // afterwards would prove nothing.
  const int sent = Order;
  // The harmonic orders the family shows are 1 to 50.
  groups::CheckInt("SetOrder", "Order", sent, 0, 49);
  // The lower order is always sent as 1, and the upper one goes back to the instrument's
  // numbering: a stored 49 is sent as 1,50.
  groups::Send(eq, id, QString::asprintf(":HARM:ORD 1,%d", sent + 1), QStringLiteral(":HARM:DISP:ORD Error"));
  QueryOrder(eq, id);
  CheckReadBack(sent, Order);
}

void CHarmonics::QueryPllSource(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  const QString reply = Ask(eq, id, QStringLiteral(":HARM:PLLS?")).trimmed();
  const QString error = QStringLiteral(":HARM:PLLS? Error");
  // The element is parsed from the text after the reply's first character. It stays in a local, as
  // the source does, until every check has passed, so a bad reply can't leave a new element beside
  // an old source.
  const int element = groups::ParseReply(error, [&] { return ParseElement(reply.mid(1)); });
  const int n = eq.GetElementNum(false);
  int source = -1;
  // The token table depends on the element count, so the same index may stand for different tokens
  // on differently equipped units. The search ignores case and stops at the first match.
  for (int k = 0; k < kSourceCells && source < 0; ++k)
    if (reply.compare(QLatin1String(SourceToken(n, k)), Qt::CaseInsensitive) == 0) source = k;
  // A source of no list names no entry: the query fails and the record
  // keeps its source and element.
  if (source < 0) source = groups::ParseReply(error, [&] { return groups::UnmatchedPosition(reply, kSourceCells); });
  // An empty token marks a cell with no source for this element count. Such a cell is refused even
  // when the position was found, since an empty reply would compare equal to it.
  if (*SourceToken(n, source) == '\0') throw CQxException(error);
  PllSource = source;
  PllElement = element;
}

// Only the source token is sent. PllElement is never an input here; the closing query refreshes it
// from the reply, so changing that field alone has no effect on the instrument.
void CHarmonics::SetPllSource(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  const char* token = SourceToken(eq.GetElementNum(false), PllSource);
  if (*token == '\0') ThrowIndex(QStringLiteral("SetPllSource"), "PllSource", QString::number(PllSource));
  Send(eq, id, QStringLiteral(":HARM:PLLS %1").arg(QLatin1String(token)));
  QueryPllSource(eq, id);
}

void CHarmonics::QueryThd(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  // The position in this list is the stored value, TOT as 0 and FUND as 1. SetThd relies on the
  // same numbering, so the two must change together.
  Thd = TokenRow(Ask(eq, id, QStringLiteral(":HARM:THD?")).trimmed(), {"TOT", "FUND"});
}

void CHarmonics::SetThd(CEquipment& eq, int id) {
  if (!eq.IsHarmonicsEnable()) return;
  if (Thd != 0 && Thd != 1) ThrowIndex(QStringLiteral("SetThd"), "Thd", QString::number(Thd));
  const int sent = Thd;
  Send(eq, id, QStringLiteral(":HARM:THD %1").arg(QLatin1String(sent == 0 ? "TOT" : "FUND")));
  QueryThd(eq, id);
  CheckReadBack(sent, Thd);
}

void CHarmonics::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section,
                                 CIniFileMap* map) const {
  LogStep("CHarmonics", "EquipmentToFile", "Start");
  if (!eq.IsHarmonicsEnable()) {
    WriteAppLog(QString(), QStringLiteral("CHarmonics"), QStringLiteral("EquipmentToFile"), QStringLiteral("End"),
                QStringLiteral("Not /G5"), LogDebug);
    return;
  }
  // The file keeps the zero-based value: an upper order of 50 is written as 49.
  if (!OrderMark.Unread()) WriteInt(map, section, "Order1", Order, file);  // unread: left out
  WriteInt(map, section, "PllSource", PllSource, file);
  WriteInt(map, section, "Thd", Thd, file);
  LogStep("CHarmonics", "EquipmentToFile", "End");
}

void CHarmonics::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CHarmonics", eq.IsHarmonicsEnable(), "Not /G5", file, section, [this](inifields::FieldReader& io) {
    // The single order is passed as a row of one together with its mark, because a section may
    // lack the key when the order was unread at writing time.
    groups::MarkedInts(io, {"Order1"}, std::span<int>(&Order, 1), OrderMark);
    io.Int("PllSource", PllSource, 0);
    io.Int("Thd", Thd, 0);
  });
}

// ---- CUtility ----------------------------------------------------------------------

int CUtility::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] { QueryCrestFactor(eq, id); });
}

int CUtility::Save(CEquipment& eq, int id) {
  return Guard(kClassName, "Save", [&] { SaveStep(kClassName, [&] { SetCrestFactor(eq, id); }); });
}

void CUtility::QueryCrestFactor(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INP:CFAC?")).trimmed();
  // "A6", 3 or 6: any other reply names no crest factor, and the record
  // keeps the one it held.
  const bool expand = reply == QLatin1String("A6");
  // The range check alone would let 4 and 5 through, so the next line narrows it to the two real
  // values. Both fields are assigned only after that, which keeps them consistent with each other.
  const int crest = expand ? 6 : groups::ReplyIntIn(reply, 3, 6);
  if (crest != 3 && crest != 6) throw groups::ReplyRangeError();
  ExpandMode = expand;
  CrestFactor = crest;
}

void CUtility::SetCrestFactor(CEquipment& eq, int id) {
  if (CrestFactor != 3 && CrestFactor != 6)
    ThrowIndex(QStringLiteral("SetCrestFactor"), "CrestFactor", QString::number(CrestFactor));
  const int sent = CrestFactor;
  // Expand mode counts only with crest factor 6: 6 with the mode on sends A6, 6 with it off sends
  // 6. With 3 the mode is ignored, and a read-back of 3 then clears ExpandMode.
  Send(eq, id, CrestFactor == 6 && ExpandMode ? QStringLiteral(":INP:CFAC A6")
                                              : QString::asprintf(":INP:CFAC %d", CrestFactor));
  QueryCrestFactor(eq, id);
  // Only the number is compared. A6 and 6 both read back as 6, so a difference in expand mode
  // alone passes this check.
  CheckReadBack(sent, CrestFactor);
  // The ranges and input settings are read again after the crest factor has been sent, so that the
  // record holds what the instrument reports under the new factor. Moving these queries ahead of
  // the send would leave the older values in place.
  CEqQX410& model = Model(eq);
  model.Range.QueryVoltageRange(eq, id);
  model.Range.QueryVoltageAuto(eq, id);
  model.Range.QueryCurrentRange(eq, id);
  model.Range.QueryCurrentAuto(eq, id);
  model.Input.QueryVoltageConfig(eq, id);
  model.Input.QueryVoltageJump(eq, id);
  model.Input.QueryCurrentConfig(eq, id);
  model.Input.QueryCurrentJump(eq, id);
  model.Input.QueryExSensorConfig(eq, id);
  model.Input.QueryExSensorJump(eq, id);
}

void CUtility::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CUtility", "EquipmentToFile", "Start");
  WriteInt(map, section, "CrestFactor", CrestFactor, file);
  WriteInt(map, section, "ExpandMode", ExpandMode ? 1 : 0, file);
  LogStep("CUtility", "EquipmentToFile", "End");
}

void CUtility::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CUtility", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("CrestFactor", CrestFactor, 0);
    // The flag reader works on an int, so the bool goes through a local. Starting from the current
    // mode means that a read which leaves the local untouched also leaves ExpandMode as it was.
    int expand = ExpandMode ? 1 : 0;
    io.Flag("ExpandMode", expand, 0);
    ExpandMode = expand != 0;
  });
}

}  // namespace qx410
