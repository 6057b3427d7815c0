#include "models/common/InputJumpRecord.h"

#include <algorithm>

#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"

namespace records {

const std::set<double>& StandardLineFilterChoices() {
  static const std::set<double> choices = {0, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 300, 1000};
  return choices;
}

QString EnableListText(const QStringList& list) {
  return list.isEmpty() ? QStringLiteral("ALL") : list.join(QLatin1Char(','));
}

QStringList EnableListFromText(const QString& text) {
  // An empty text stands for no restriction, as "ALL" does: one empty range
  // would be sent back as an empty (refused) configuration.
  if (text.isEmpty() || text == QLatin1String("ALL")) return {};
  return text.split(QLatin1Char(','));
}

QStringList EnableListFromReply(const QString& reply) {
  const QStringList list = EnableListFromText(reply.trimmed());
  for (const QString& entry : list)
    if (groups::NotFiniteWord(entry)) throw groups::ReplyRangeError();
  return list;
}

bool EnableListFits(const std::vector<RangeEntry>& list, const QStringList& enabled) {
  for (const QString& entry : enabled) {
    bool number = false;
    const double value = entry.toDouble(&number);
    const auto names = [&](const RangeEntry& r) {
      if (r.command == entry) return true;
      bool ok = false;
      const double own = r.command.toDouble(&ok);
      return number && ok && own == value;
    };
    if (std::none_of(list.begin(), list.end(), names)) return false;
  }
  return true;
}

namespace {

using J = InputJumpRecord;
using groups::Ctx;
using groups::Setting;

bool HasEX(const CEquipment& eq) { return eq.IsOptionEX(); }

// Every command carries the entry's element, passed as the walker's index:
// an element outside 1 to 6 throws "X::Element Num Error" before sending.
constexpr groups::Index<J> kElement{.max = 6, .all = false, .element = true};

// Jumps: "0" and "OFF" (exactly) are off; anything else must name a range
// of the element, else the query fails and the jump stays.
template <int J::*Field, int Kind>
int ParseJump(const Ctx& c, J& r, int, const QString& reply) {
  if (reply == QLatin1String("0") || reply == QLatin1String("OFF")) {
    r.*Field = -1;
  } else if (Kind < 0) {
    r.*Field = groups::ReplyRangeRow(c.eq.GetVoltageRangeByName(reply));
  } else {
    bool external = false;
    r.*Field = groups::ReplyRangeRow(c.eq.GetCurrentRangeByName(reply, &external, Kind, r.Element - 1));
  }
  return 0;
}

Setting<J> VoltageJumpRow() {
  return {.queryName = "QueryVoltageJump",
          .setName = "SetVoltageJump",
          .query = ":INP:VOLT:POJ:ELEM%1d?",
          .index = kElement,
          .setError = " Error",
          .queryError = " Error",
          .parse = ParseJump<&J::VoltageJump, -1>};
}

Setting<J> CurrentJumpRow() {
  return {.queryName = "QueryCurrentJump",
          .setName = "SetCurrentJump",
          .query = ":INP:CURR:POJ:ELEM%1d?",
          .index = kElement,
          .setError = " Error",
          .queryError = " Error",
          .parse = ParseJump<&J::CurrentJump, 0>};
}

Setting<J> ExSensorJumpRow() {
  return {.queryName = "QueryExSensorJump",
          .setName = "SetExSensorJump",
          .query = ":INP:CURR:EXTS:POJ:ELEM%1d?",
          .index = kElement,
          .gate = HasEX,
          .setError = " Error",
          .queryError = " Error",
          .parse = ParseJump<&J::ExSensorJump, 1>};
}

}  // namespace

namespace inputelement {
int QueryVoltageJump(CEquipment& eq, int id, J& r) {
  return groups::Query(Ctx(eq, id), r, JumpSetting(kVoltageJumpRow), r.Element);
}
int QueryCurrentJump(CEquipment& eq, int id, J& r) {
  return groups::Query(Ctx(eq, id), r, JumpSetting(kCurrentJumpRow), r.Element);
}
int QueryExSensorJump(CEquipment& eq, int id, J& r) {
  return groups::Query(Ctx(eq, id), r, JumpSetting(kExSensorJumpRow), r.Element);
}

// Built on first use: other files build their rows from these.
const Setting<J>& JumpSetting(JumpRow row) {
  static const Setting<J> kRows[] = {VoltageJumpRow(), CurrentJumpRow(), ExSensorJumpRow()};
  return kRows[row == kCurrentJumpRow ? 1 : row == kExSensorJumpRow ? 2 : 0];
}
}  // namespace inputelement

}  // namespace records
