/*
 * Reads identification and status values from an instrument, one query per method: Ask returns the
 * reply or throws when the query fails, so the stored value is replaced only after an answer has
 * arrived.
 */
#include "models/qx9600/CIdentify.h"

#include "models/common/GroupOps.h"

namespace qx9600 {

namespace {

// The row order must match CHspeed's enum, because the row of the matching token is stored in
// HspeedStatus: a reply of STAR gives 2, kStart.
const groups::Token kStatusTokens[] = {{"INIT"}, {"READ"}, {"STAR"}, {"OFF"}};

QString Ask(CEquipment& eq, int id, const QString& command, const char* name) {
  QString reply;
  if (eq.Query(id, command, reply) != 0) groups::Throw(name, "::Error");
  return reply;
}

}  // namespace

int CHspeed::QueryStatus(CEquipment& eq, int id) {
  if (!eq.IsHighSpeedEnable()) return 0;
  const QString reply = Ask(eq, id, QStringLiteral(":HSP:STAT?"), "QueryStatus");
  HspeedStatus = groups::ReplyToken(reply, kStatusTokens);
  return 0;
}

int CSystem::QueryElementModule(CEquipment& eq, int id, int slot) {
  if (slot < 0 || slot >= static_cast<int>(ModuleSerial.size()))
    groups::Throw("QueryElementModule", "::Element Num Error");
  // Commands count elements from 1, so slot 0 asks :SYST:ELEM1:SER?.
  ModuleSerial[static_cast<std::size_t>(slot)] =
      Ask(eq, id, QStringLiteral(":SYST:ELEM%1:SER?").arg(slot + 1), "QueryElementModule");
  return 0;
}

int CACQuisition::QueryAcqStreamStatus(CEquipment& eq, int id) {
  if (!eq.IsDataStreamEnable()) return 0;
  const QString reply = Ask(eq, id, QStringLiteral(":ACQ:STR:STAT?"), "QueryAcqStreamStatus");
  // Only the instrument's own spellings name a state; any other reply fails
  // the query and the status stays.
  StreamStatus = groups::ParseReply(QStringLiteral("QueryAcqStreamStatus::Error"),
                                    [&] { return groups::ReplyExactOnOff(reply, groups::Around::Kept); });
  return 0;
}

}  // namespace qx9600
