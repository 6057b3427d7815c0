/*
 * Keeps a record of the voltage and current ranges, their auto switches and the current terminal
 * in step with the instrument, and moves that record to and from a settings file. A query stores
 * the instrument's answer; a set method checks the stored value, sends it and queries again, so
 * that the record ends with what the instrument reports. These re-reads also touch neighbouring
 * fields, which is why the order of the steps in a save matters. Reading a file fills the record
 * alone; Save is what sends it.
 */
#include "models/qx410/CRange.h"

#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "core/IniFields.h"
#include "models/common/GroupReply.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/RangeTables.h"

namespace qx410 {

namespace {

// The instrument's own reply, with the send log of the command suppressed.
QString AskQuietly(CEquipment& eq, int id, const QString& command) {
  eq.SuppressCommLog = true;
  return Ask(eq, id, command);
}

}  // namespace

int CRange::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryCurrentAuto(eq, id);
    QueryCurrentRange(eq, id);
    QueryVoltageAuto(eq, id);
    QueryVoltageRange(eq, id);
    // Comes after QueryCurrentRange, which also writes CurrentExternal from its own reply, so the
    // terminal query has the final say.
    QueryTerminal(eq, id);
  });
}

int CRange::Save(CEquipment& eq, int id, int mask) {
  return Guard(kClassName, "Save", [&] {
    // Copies of the fields that later read-backs overwrite: SetCurrentRange re-reads CurrentAuto,
    // SetVoltageRange re-reads VoltageAuto, and both current steps rewrite CurrentExternal through
    // QueryCurrentRange. Without them a stored auto of 1 could turn into the instrument's 0 and go
    // out as 0.
    const int currentAuto = CurrentAuto, terminal = CurrentExternal, voltageAuto = VoltageAuto;
    // A range goes out before its auto switch: SetCurrentAuto re-reads CurrentRange and would
    // replace the stored row before it was sent. The voltage pair below keeps the same order.
    if (mask & 0x10) SaveStep(kClassName, [&] { SetCurrentRange(eq, id); });
    if (mask & 0x04) {
      CurrentAuto = currentAuto;
      SaveStep(kClassName, [&] { SetCurrentAuto(eq, id); });
    }
    if (mask & 0x80) SaveStep(kClassName, [&] { SetVoltageRange(eq, id); });
    if (mask & 0x40) {
      VoltageAuto = voltageAuto;
      SaveStep(kClassName, [&] { SetVoltageAuto(eq, id); });
    }
    // The terminal comes last because SetTerminal re-reads the current range and its auto switch.
    // The copy is put back even when bit 0x08 is clear.
    CurrentExternal = terminal;
    if (mask & 0x08) SaveStep(kClassName, [&] { SetTerminal(eq, id); });
  });
}

void CRange::QueryCurrentAuto(CEquipment& eq, int id) {
  CurrentAuto = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":INP:CURR:AUTO?")));
}

void CRange::SetCurrentAuto(CEquipment& eq, int id) {
  CheckOnOff(CurrentAuto, "SetCurrentAuto", "CurrentRangeAuto");
  // Kept apart because the query below overwrites the field, and the comparison needs the value
  // that was sent.
  const int sent = CurrentAuto;
  Send(eq, id, QStringLiteral(":INP:CURR:AUTO %1").arg(QLatin1String(OnOff(sent))));
  QueryCurrentAuto(eq, id);
  CheckReadBack(sent, CurrentAuto);
  QueryCurrentRange(eq, id);
}

void CRange::QueryCurrentRange(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INP:CURR:RANG?")).trimmed();
  bool external = false;
  CurrentRange = groups::ReplyRangeRow(eq.GetCurrentRangeByName(reply, &external, 9, 0));
  // The terminal follows from the reply's text: "EXT" in capitals anywhere in it gives 1, its
  // absence 0.
  CurrentExternal = reply.contains(QLatin1String("EXT")) ? 1 : 0;
}

// A range is one of the rows of the model, the crest factor and the input
// the instrument holds now (a file's ranges meet the crest factor it sent
// before them): any other row is refused before anything is sent.
void CRange::SetCurrentRange(CEquipment& eq, int id) {
  const auto table = CurrentRangeTable();
  // The test for a negative row must precede the cast, which would turn -1 into a huge unsigned
  // number. CurrentExternal takes part in the choice of rows, so it has to be right before this
  // method runs.
  if (CurrentRange < 0 || CurrentRange > 46 || static_cast<std::size_t>(CurrentRange) >= table.size() ||
      !CurrentRowTaken(Model(eq).RangeSelection(), CurrentRange, CurrentExternal == 1))
    ThrowIndex(QStringLiteral("SetCurrentRange"), "CurrentRange", QString::number(CurrentRange));
  const int sent = CurrentRange;
  const QString token = table[static_cast<std::size_t>(sent)].command;
  // With the terminal at 1 the token follows "EXT,", the same mark that QueryCurrentRange looks
  // for in the reply.
  Send(eq, id,
       CurrentExternal == 1 ? QStringLiteral(":INP:CURR:RANG EXT,%1").arg(token)
                            : QStringLiteral(":INP:CURR:RANG %1").arg(token));
  QueryCurrentRange(eq, id);
  CheckReadBack(sent, CurrentRange);
  QueryCurrentAuto(eq, id);
}

void CRange::QueryVoltageAuto(CEquipment& eq, int id) {
  VoltageAuto = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":INP:VOLT:AUTO?")));
}

void CRange::SetVoltageAuto(CEquipment& eq, int id) {
  CheckOnOff(VoltageAuto, "SetVoltageAuto", "VoltageRangeAuto");
  const int sent = VoltageAuto;
  Send(eq, id, QStringLiteral(":INP:VOLT:AUTO %1").arg(QLatin1String(OnOff(sent))));
  QueryVoltageAuto(eq, id);
  CheckReadBack(sent, VoltageAuto);
  QueryVoltageRange(eq, id);
}

void CRange::QueryVoltageRange(CEquipment& eq, int id) {
  VoltageRange = groups::ReplyRangeRow(eq.GetVoltageRangeByName(Ask(eq, id, QStringLiteral(":INP:VOLT:RANG?")).trimmed()));
}

void CRange::SetVoltageRange(CEquipment& eq, int id) {
  const auto table = VoltageRangeTable();
  // Row 14 is the upper limit, and a shorter table or the model's present selection can rule out
  // further rows.
  if (VoltageRange < 0 || VoltageRange > 14 || static_cast<std::size_t>(VoltageRange) >= table.size() ||
      !VoltageRowTaken(Model(eq).RangeSelection(), VoltageRange))
    ThrowIndex(QStringLiteral("SetVoltageRange"), "VoltageRange", QString::number(VoltageRange));
  const int sent = VoltageRange;
  Send(eq, id, QStringLiteral(":INP:VOLT:RANG %1").arg(table[static_cast<std::size_t>(sent)].command));
  QueryVoltageRange(eq, id);
  CheckReadBack(sent, VoltageRange);
  QueryVoltageAuto(eq, id);
}

void CRange::QueryTerminal(CEquipment& eq, int id) {
  const QString reply =
      Ask(eq, id, QStringLiteral(":INP:CURR:TERM?"), QStringLiteral("QueryTerminal::Error")).trimmed();
  if (reply.compare(QLatin1String("DIR"), Qt::CaseInsensitive) == 0)
    CurrentExternal = 0;
  else if (reply.compare(QLatin1String("SENS"), Qt::CaseInsensitive) == 0)
    CurrentExternal = 1;
  else
    // A terminal of neither kind: the query fails and the record keeps
    // its terminal.
    CurrentExternal = groups::ParseReply(QStringLiteral("QueryTerminal::Error"),
                                         [&] { return groups::UnmatchedPosition(reply, 2); });
}

void CRange::SetTerminal(CEquipment& eq, int id) {
  CheckOnOff(CurrentExternal, "SetTerminal", "CurrentExternal");
  Send(eq, id, QStringLiteral(":INP:CURR:TERM %1").arg(QLatin1String(CurrentExternal == 1 ? "SENS" : "DIR")));
  QueryTerminal(eq, id);
  QueryCurrentRange(eq, id);
  // The result is not needed: 2 means auto range is off, and the row read just above then stands.
  // With auto on, the row becomes the one the instrument measures in.
  QueryCurrentAutoRange(eq, id);
  // The current and external-sensor settings of the input group are queried again too, so this
  // setter reaches beyond CRange.
  CInput& input = Model(eq).Input;
  input.QueryCurrentConfig(eq, id);
  input.QueryCurrentJump(eq, id);
  input.QueryExSensorConfig(eq, id);
  input.QueryExSensorJump(eq, id);
}

int CRange::QueryCurrentAutoRange(CEquipment& eq, int id) {
  eq.SuppressCommLog = true;
  QueryCurrentAuto(eq, id);
  // Auto is off: the switch has been refreshed, but CurrentRange stays as it was.
  if (CurrentAuto == 0) return 2;
  eq.SuppressCommLog = true;
  // Refreshes CurrentExternal, which the lookup below takes as an argument. The row stored here is
  // then replaced by the row of the measuring range.
  QueryCurrentRange(eq, id);
  const QString reply = AskQuietly(eq, id, QStringLiteral(":INP:CURR:MRANG?")).trimmed();
  bool external = false;
  CurrentRange = groups::ReplyRangeRow(eq.GetCurrentRangeByName(reply, &external, CurrentExternal, 0));
  return 0;
}

// Works like QueryCurrentAutoRange, but no terminal enters the voltage lookup, so the plain range
// query is not needed first.
int CRange::QueryVoltageAutoRange(CEquipment& eq, int id) {
  eq.SuppressCommLog = true;
  QueryVoltageAuto(eq, id);
  if (VoltageAuto == 0) return 2;
  VoltageRange =
      groups::ReplyRangeRow(eq.GetVoltageRangeByName(AskQuietly(eq, id, QStringLiteral(":INP:VOLT:MRANG?")).trimmed()));
  return 0;
}

void CRange::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  WriteInt(map, section, "CurrentExternal", CurrentExternal, file);
  WriteInt(map, section, "VoltageRange", VoltageRange, file);
  WriteInt(map, section, "VoltageRangeAuto", VoltageAuto, file);
  WriteInt(map, section, "CurrentRange", CurrentRange, file);
  WriteInt(map, section, "CurrentRangeAuto", CurrentAuto, file);
}

// The keys must stay the same as in EquipmentToFile; the auto switches are filed as
// VoltageRangeAuto and CurrentRangeAuto, not under their field names.
void CRange::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CRange", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("CurrentExternal", CurrentExternal, 0);
    io.Int("VoltageRange", VoltageRange, 0);
    io.Int("VoltageRangeAuto", VoltageAuto, 0);
    io.Int("CurrentRange", CurrentRange, 0);
    io.Int("CurrentRangeAuto", CurrentAuto, 0);
  });
}

}  // namespace qx410
