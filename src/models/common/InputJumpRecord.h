#pragma once

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

#include "instrument/RangeEntry.h"

class CEquipment;

namespace groups {
template <class R>
struct Setting;
}  // namespace groups

namespace records {

// The peak-over jump ranges of one input element, with the element number
// every command carries. Other models' element entries keep the same fields
// and call the same jump queries.
struct InputJumpRecord {
  // The group's name in log lines, the same for every model that embeds it.
  static constexpr const char* kClassName = "CEqQX7300::CInputElement";

  int Element = 0;       // element number 1 to 6, formatted into every command
  int ExSensorJump = 0;  // current table row among the sensor ranges, -1 = off
  int CurrentJump = 0;   // current table row, -1 = off
  int VoltageJump = 0;   // voltage table row, -1 = off
};

// The jump queries: a reply "0" or "OFF" (exactly) is -1, any other reply is
// the row the equipment's range look-up gives for it; a reply that names no
// range fails the query and the jump stays. The external-sensor
// jump needs the EX option (nothing sent without it). Failures throw
// "QueryVoltageJump Error", "QueryCurrentJump Error", "QueryExSensorJump Error".
namespace inputelement {
int QueryVoltageJump(CEquipment& eq, int id, InputJumpRecord& r);
int QueryCurrentJump(CEquipment& eq, int id, InputJumpRecord& r);
int QueryExSensorJump(CEquipment& eq, int id, InputJumpRecord& r);
// The rows of the three jump settings (query, reply, element index, option
// gate); a model's set adds its own range tables' command.
enum JumpRow { kVoltageJumpRow, kCurrentJumpRow, kExSensorJumpRow };
const groups::Setting<InputJumpRecord>& JumpSetting(JumpRow row);
}  // namespace inputelement

// The 13 standard line-filter cut-offs in kHz, 0 standing for off.
const std::set<double>& StandardLineFilterChoices();

// The range configuration as the instrument and the settings file write it:
// "ALL" for the empty list, else the texts joined with ",".
QString EnableListText(const QStringList& list);
// The inverse: "ALL" (exactly) and the empty text give the empty list (all
// ranges), anything else its pieces between the commas.
QStringList EnableListFromText(const QString& text);
// The reader of an enabled-range reply: as EnableListFromText, but a reply
// with a piece that names no range (nothing between two commas, "NAN",
// "INF" or another number that is not finite) is garbled and throws
// groups::ReplyRangeError: the query fails and the record keeps its list,
// which would otherwise be saved and sent back.
QStringList EnableListFromReply(const QString& reply);
// True when every entry of an enable list names a range of `list`: its
// command text, or a number equal to the command's (the instrument's reply
// may spell a range otherwise). An entry naming none has no place on the
// instrument, and the list is not sent.
bool EnableListFits(const std::vector<RangeEntry>& list, const QStringList& enabled);

}  // namespace records
