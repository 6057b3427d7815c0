/*
 * Moves the range lists and jump targets between the members, the instrument and the settings
 * file. Lists are checked against the range tables in both directions, so a list with an unknown
 * token is neither taken from a reply nor sent. A jump is held as a table row; setting one sends
 * its token, reads the jump back and then has the model read its range again. Load and Save chain
 * these steps, while the settings-file methods send no command themselves. An empty list stands
 * for all ranges and is written as "ALL".
 */
#include "models/qx410/CInput.h"

#include "instrument/CEquipment.h"
#include "models/common/GroupOps.h"
#include "core/IniFields.h"
#include "models/common/GroupReply.h"
#include "models/common/InputJumpRecord.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/RangeTables.h"

namespace qx410 {

namespace {

// Every entry is a range token of the rows the list is about.
bool AllTokens(const QStringList& list, std::span<const RangeEntry> table, int sensorBits) {
  // An empty list skips the loop and passes, which is how "all ranges" gets through both the query
  // and the send.
  for (const QString& entry : list) {
    bool found = false;
    for (const RangeEntry& r : table) {
      // Auto rows never match, and the sensor bits must be equal, not merely overlap. With
      // sensorBits 0 only rows of the direct inputs count, so a token found solely in sensor rows
      // is rejected there.
      if ((r.groupFlags & kGroupAuto) != 0 || (r.groupFlags & kGroupSensors) != sensorBits) continue;
      if (r.command == entry) {
        found = true;
        break;
      }
    }
    // One unknown token rejects the whole list; the valid ones are not kept on their own.
    if (!found) return false;
  }
  return true;
}

// The list only when every piece names a range of the rows it is about (of
// either sensor's rows for the sensor list): a garbled reply ("NAN", "INF",
// a word of no range, nothing between two commas) fails the query and the
// record keeps its list, which would otherwise be saved and sent back.
void QueryList(CEquipment& eq, int id, const char* query, QStringList& list, std::span<const RangeEntry> table,
               bool sensor) {
  const QString command = QLatin1String(query);
  const QString reply = Ask(eq, id, command);
  const QString error = Keyword(command) + QStringLiteral(" Error");
  // The reply goes into a local list first. The member is assigned only after the token check, so
  // an exception in either step leaves the old list in place.
  const QStringList read = groups::ParseReply(error, [&] { return records::EnableListFromReply(reply); });
  // Each sensor is tried with the whole list, so tokens of both cannot be mixed: one token found
  // only under EX1 and another found only under EX2 fail both calls.
  const bool ok = sensor ? AllTokens(read, table, kGroupSensorEX1) || AllTokens(read, table, kGroupSensorEX2)
                         : AllTokens(read, table, 0);
  if (!ok) throw CQxException(error);
  list = read;
}

// Refuses a bad list before anything is sent. Unlike the jump setters, it does not query the
// instrument afterwards, so the member stays as the caller set it.
void SendList(CEquipment& eq, int id, const char* command, const char* operation, const char* key,
              const QStringList& list, std::span<const RangeEntry> table, bool sensor) {
  // Only range tokens go out: a list from a file or another instrument that
  // holds anything else would change what the instrument is told.
  const bool ok = sensor ? AllTokens(list, table, kGroupSensorEX1) || AllTokens(list, table, kGroupSensorEX2)
                         : AllTokens(list, table, 0);
  if (!ok) ThrowIndex(QLatin1String(operation), key, CInput::ListText(list));
  Send(eq, id, QStringLiteral("%1 %2").arg(QLatin1String(command), CInput::ListText(list)));
}

// The comparison is exact, so a reply in any other spelling goes on to the range lookup.
bool Off(const QString& reply) { return reply == QLatin1String("0") || reply == QLatin1String("OFF"); }

// The jump range's token: "OFF", or a row the instrument takes now (`taken`:
// of the model, the crest factor in force and the input the jump is for).
QString JumpToken(int row, int maxRow, std::span<const RangeEntry> table, const char* operation, const char* key,
                  bool taken) {
  // Off is answered before the row tests, so it is accepted whatever `taken` says.
  if (row == -1) return QStringLiteral("OFF");
  // maxRow limits the row even when the table is longer, and the size test covers a shorter table.
  // The indexing below relies on ThrowIndex not returning.
  if (row < 0 || row > maxRow || static_cast<std::size_t>(row) >= table.size() || !taken)
    ThrowIndex(QLatin1String(operation), key, QString::number(row));
  return table[static_cast<std::size_t>(row)].command;
}

}  // namespace

// Counterpart of ParseList: two tokens become "a,b", and an empty list becomes "ALL", which
// ParseList turns back into an empty list.
QString CInput::ListText(const QStringList& list) {
  return list.isEmpty() ? QStringLiteral("ALL") : list.join(QLatin1Char(','));
}

// Makes the same test as SendList does for sensor lists, without sending, so a caller can check a
// list beforehand. An empty list passes.
bool CInput::SensorListTaken(const QStringList& list) {
  return AllTokens(list, CurrentRangeTable(), kGroupSensorEX1) || AllTokens(list, CurrentRangeTable(), kGroupSensorEX2);
}

// Looks at the table flags alone. SetExSensorJump also asks CurrentRowTaken with the model's range
// selection, so a row accepted here can still be refused there.
bool CInput::SensorJumpTaken(int row) {
  const auto table = CurrentRangeTable();
  if (row == -1) return true;
  // The bounds come before the table is indexed; 46 is the same highest row that the current and
  // sensor jump setters allow.
  if (row < 0 || row > 46 || static_cast<std::size_t>(row) >= table.size()) return false;
  const RangeEntry& r = table[static_cast<std::size_t>(row)];
  return (r.groupFlags & kGroupAuto) == 0 && (r.groupFlags & kGroupSensors) != 0;
}

// Empty text needs its own test because split would return one empty token for it. Empty pieces
// are kept, so "a,,b" gives three entries and the later token check sees the gap.
QStringList CInput::ParseList(const QString& text) {
  if (text == QLatin1String("ALL") || text.isEmpty()) return {};
  return text.split(QLatin1Char(','));
}

// RangeConfig is not queried here; SetRangeConfig refreshes it from the instrument's answer.
// Without the EX option the two sensor queries return at once and their members keep their values.
int CInput::Load(CEquipment& eq, int id) {
  return Guard(kClassName, "Load", [&] {
    QueryVoltageConfig(eq, id);
    QueryCurrentConfig(eq, id);
    QueryExSensorConfig(eq, id);
    QueryVoltageJump(eq, id);
    QueryCurrentJump(eq, id);
    QueryExSensorJump(eq, id);
  });
}

int CInput::Save(CEquipment& eq, int id, int mask) {
  return Guard(kClassName, "Save", [&] {
    // This step ignores the mask, so mask 0 still sends the flag. Mask 0x600 sends the flag, then
    // the voltage list and jump, then the sensor list and jump.
    SaveStep(kClassName, [&] { SetRangeConfig(eq, id); });
    if (mask & 0x400) {
      SaveStep(kClassName, [&] { SetVoltageConfig(eq, id); });
      SaveStep(kClassName, [&] { SetVoltageJump(eq, id); });
    }
    if (mask & 0x100) {
      SaveStep(kClassName, [&] { SetCurrentConfig(eq, id); });
      SaveStep(kClassName, [&] { SetCurrentJump(eq, id); });
    }
    if (mask & 0x200) {
      SaveStep(kClassName, [&] { SetExSensorConfig(eq, id); });
      SaveStep(kClassName, [&] { SetExSensorJump(eq, id); });
    }
  });
}

void CInput::SetRangeConfig(CEquipment& eq, int id) {
  // Other values are refused before the send, as the command knows only on and off.
  if (RangeConfig != 0 && RangeConfig != 1)
    ThrowIndex(QStringLiteral("SetRangeConfig"), "RangeConfig", QString::number(RangeConfig));
  Send(eq, id, QStringLiteral(":INP:RCON %1").arg(QLatin1String(OnOff(RangeConfig))));
  // The member takes the instrument's answer, which may differ from the value just sent.
  RangeConfig = groups::ReplySwitch(Ask(eq, id, QStringLiteral(":INP:RCON?"), QStringLiteral(":INP:RCONF? Error")));
}

void CInput::QueryVoltageConfig(CEquipment& eq, int id) {
  QueryList(eq, id, ":INP:VOLT:CONF?", VoltageEnable, VoltageRangeTable(), false);
}
void CInput::SetVoltageConfig(CEquipment& eq, int id) {
  SendList(eq, id, ":INP:VOLT:CONF", "SetVoltageConfig", "VoltageEnable", VoltageEnable, VoltageRangeTable(), false);
}
void CInput::QueryCurrentConfig(CEquipment& eq, int id) {
  QueryList(eq, id, ":INP:CURR:CONF?", CurrentEnable, CurrentRangeTable(), false);
}
void CInput::SetCurrentConfig(CEquipment& eq, int id) {
  SendList(eq, id, ":INP:CURR:CONF", "SetCurrentConfig", "CurrentEnable", CurrentEnable, CurrentRangeTable(), false);
}
void CInput::QueryExSensorConfig(CEquipment& eq, int id) {
  // An instrument without the option is not asked, and ExSensorEnable stays as it was.
  if (!eq.IsOptionEX()) return;
  QueryList(eq, id, ":INP:CURR:EXTS:CONF?", ExSensorEnable, CurrentRangeTable(), true);
}
void CInput::SetExSensorConfig(CEquipment& eq, int id) {
  if (!eq.IsOptionEX()) return;
  SendList(eq, id, ":INP:CURR:EXTS:CONF", "SetExSensorConfig", "ExSensorEnable", ExSensorEnable, CurrentRangeTable(),
           true);
}

void CInput::QueryVoltageJump(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INP:VOLT:POJ?"));
  // Off has no table row, so it is tested before the name lookup and stored as -1.
  VoltageJump = Off(reply) ? -1 : groups::ReplyRangeRow(eq.GetVoltageRangeByName(reply));
}

void CInput::SetVoltageJump(CEquipment& eq, int id) {
  // The token is built before the send, so a refused row leaves the instrument's jump unchanged.
  // Voltage rows run from 0 to 14.
  const QString token = JumpToken(VoltageJump, 14, VoltageRangeTable(), "SetVoltageJump", "VoltageJump",
                                   VoltageRowTaken(Model(eq).RangeSelection(), VoltageJump));
  Send(eq, id, QStringLiteral(":INP:VOLT:POJ %1").arg(token));
  // The jump is read back before the range. If this query throws, the range is not read again.
  QueryVoltageJump(eq, id);
  Model(eq).RereadRange(id, true);
}

void CInput::QueryCurrentJump(CEquipment& eq, int id) {
  const QString reply = Ask(eq, id, QStringLiteral(":INP:CURR:POJ?"));
  bool external = false;
  CurrentJump = Off(reply) ? -1 : groups::ReplyRangeRow(eq.GetCurrentRangeByName(reply, &external, 0, 0));
}

void CInput::SetCurrentJump(CEquipment& eq, int id) {
  // Takes rows 0 to 46 of the current table; the final false asks whether the row suits the direct
  // input, not the sensor.
  const QString token = JumpToken(CurrentJump, 46, CurrentRangeTable(), "SetCurrentJump", "CurrentJump",
                                   CurrentRowTaken(Model(eq).RangeSelection(), CurrentJump, false));
  Send(eq, id, QStringLiteral(":INP:CURR:POJ %1").arg(token));
  QueryCurrentJump(eq, id);
  Model(eq).RereadRange(id, false);
}

void CInput::QueryExSensorJump(CEquipment& eq, int id) {
  if (!eq.IsOptionEX()) return;
  const QString reply = Ask(eq, id, QStringLiteral(":INP:CURR:EXTS:POJ?"));
  bool external = false;
  // Differs from the lookup in QueryCurrentJump by the 1 in the third argument, which is 0 there.
  ExSensorJump = Off(reply) ? -1 : groups::ReplyRangeRow(eq.GetCurrentRangeByName(reply, &external, 1, 0));
}

void CInput::SetExSensorJump(CEquipment& eq, int id) {
  if (!eq.IsOptionEX()) return;
  // Shares the table and the row limit with the current jump; the true passed to CurrentRowTaken
  // asks about the sensor input instead.
  const QString token = JumpToken(ExSensorJump, 46, CurrentRangeTable(), "SetExSensorJump", "ExSensorJump",
                                   CurrentRowTaken(Model(eq).RangeSelection(), ExSensorJump, true));
  Send(eq, id, QStringLiteral(":INP:CURR:EXTS:POJ %1").arg(token));
  QueryExSensorJump(eq, id);
  Model(eq).RereadRange(id, false);
}

// RangeConfig is left out here and in FileToEquipment, so loading a file does not change it. The
// keys must stay the same in both methods.
void CInput::EquipmentToFile(const QString& file, const QString& section, CIniFileMap* map) const {
  LogStep("CInput", "EquipmentToFile", "Start");
  WriteInt(map, section, "ExSensorJump", ExSensorJump, file);
  WriteInt(map, section, "CurrentJump", CurrentJump, file);
  WriteInt(map, section, "VoltageJump", VoltageJump, file);
  WriteText(map, section, "CurrentEnable", ListText(CurrentEnable), file);
  WriteText(map, section, "ExSensorEnable", ListText(ExSensorEnable), file);
  WriteText(map, section, "VoltageEnable", ListText(VoltageEnable), file);
  LogStep("CInput", "EquipmentToFile", "End");
}

void CInput::FileToEquipment(const QString& file, const QString& section) {
  groups::FromFile("CInput", true, "", file, section, [this](inifields::FieldReader& io) {
    io.Int("ExSensorJump", ExSensorJump, 0);
    io.Int("CurrentJump", CurrentJump, 0);
    io.Int("VoltageJump", VoltageJump, 0);
    // A missing list key reads as "ALL" (every range), not as one empty
    // token; while a file is applied it keeps the list the instrument has.
    const auto list = [&io](const char* key, QStringList& ranges) {
      // The text starts as the present list, so when the reader leaves it alone, ParseList
      // rebuilds the same list.
      QString text = ListText(ranges);
      io.Text(key, text, QStringLiteral("ALL"));
      ranges = ParseList(text);
    };
    // Tokens from the file are not checked against the tables here; SendList does that when the
    // list is sent.
    list("CurrentEnable", CurrentEnable);
    list("ExSensorEnable", ExSensorEnable);
    list("VoltageEnable", VoltageEnable);
  });
}

}  // namespace qx410
