#include "sim/Qx7300Output.h"

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300BlockFields.h"
#include "sim/Qx7300Model.h"

namespace sim::qx7300 {
namespace {

constexpr int kNormalItems = 1000;
constexpr int kHighSpeedItems = 30;
constexpr int kListItems = 64;

// An item without harmonic order ("URMS,1") of its own list's functions
// (the strict instrument refuses any other token); motor and AUX functions
// only with their options.
Parse ItemWithoutOrder(const QList<QByteArray>& functions) {
  const Parse item = ItemValue();
  return [item, functions](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() > 2 || !item(m, cmd, reply)) return false;
    const QByteArray function = reply->split(',').value(0);
    if (function == "NONE") return true;
    if (m.instrument.strict() && !functions.contains(function)) return false;
    if (function.contains("AUX") && !m.option("AUX")) return false;
    if ((function.contains("SPE") || function.contains("TORQ") || function == "PM") && !m.option("MTR")) return false;
    return true;
  };
}

// A numeric item as the instrument keeps it: its three words (function,
// element, order), so an order on a function that has none ("URMS,1,TOT")
// is answered without it ("URMS,1"), as the setup blocks show it. In strict
// mode a function behind an option the instrument lacks, or a token that
// names no function, is refused.
Parse NumericItem() {
  const Parse item = ItemValue();
  return [item](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (!item(m, cmd, reply)) return false;
    const QByteArray function = reply->split(',').value(0);
    if (function == "NONE") return true;
    switch (blocks::functionOffered(m, function)) {
      case blocks::FunctionKnown::OptionMissing:
      case blocks::FunctionKnown::Unknown: return !m.instrument.strict();
      case blocks::FunctionKnown::Offered: break;
    }
    const blocks::ItemCodes codes = blocks::encodeItem(*reply);
    const QByteArray kept = blocks::decodeItem(m, codes);
    if (kept != "NONE") *reply = kept;
    return true;
  };
}

// "ALL" or a count from 1 to max; "ALL" answers max.
Parse CountOrAll(int max) {
  return [max](const Model& m, const ScpiCommand& cmd, QByteArray* reply) {
    if (cmd.args.size() == 1 && cmd.args[0].trimmed().toUpper() == "ALL") {
      *reply = QByteArray::number(max);
      return true;
    }
    return IntValue(1, max)(m, cmd, reply);
  };
}

void numeric(Model& m) {
  const Gate hs = HasOption("HS");
  const Gate harmonics = [](const Model& m) { return m.harmonics(); };
  AddPlain(m, "NUM:FORM", "ASC", TokenValue({"ASC", "FLO"}));
  AddPlain(m, "NUM:NORM:NUM", QByteArray::number(kNormalItems), CountOrAll(kNormalItems));
  AddIndexed(m, "NUM:NORM:ITEM#", 2, FixedCount(kNormalItems), "NONE", NumericItem());
  AddPlain(m, "NUM:HSP:NUM", QByteArray::number(kHighSpeedItems), IntValue(0, kHighSpeedItems), hs);
  AddIndexed(m, "NUM:HSP:ITEM#", 2, FixedCount(kHighSpeedItems), "NONE", ItemWithoutOrder(blocks::highSpeedFunctionTokens()), hs);
  AddPlain(m, "NUM:LIST:NUM", QByteArray::number(kListItems), CountOrAll(kListItems), harmonics);
  AddPlain(m, "NUM:LIST:ORD", "100", IntValue(1, 500), harmonics);
  AddIndexed(m, "NUM:LIST:ITEM#", 2, FixedCount(kListItems), "NONE", ItemWithoutOrder(blocks::listFunctionTokens()), harmonics);
}

// Waveform traces: the elements' voltages and currents, the motor signals
// with the MTR option and the AUX inputs with the AUX option.
QList<QByteArray> traces(const Model& m) {
  QList<QByteArray> out = ElementSignals(m.elements());
  if (m.option("MTR"))
    out << "SPE"
        << "TORQ";
  if (m.option("AUX"))
    out << "AUX1"
        << "AUX2";
  return out;
}

void wave(Model& m) {
  // Points of one waveform output: 0 to 1601.
  constexpr int kLastPoint = 1601;
  AddPlain(m, "WAV:FORM", "ASC", TokenValue({"ASC", "FLO"}));
  AddPlain(m, "WAV:TRAC", "U1", TokenValue(Tokens(traces)));
  AddPlain(m, "WAV:STAR", "0", IntValue(0, kLastPoint));
  AddPlain(m, "WAV:END", "0", IntValue(0, kLastPoint));
  AddPlain(m, "WAV:SRAT", "200.0E+03", nullptr);
  AddPlain(m, "WAV:LENG", QByteArray::number(kLastPoint + 1), nullptr);
}

}  // namespace

void InstallOutputGroups(Model& model) {
  numeric(model);
  wave(model);
}

}  // namespace sim::qx7300
