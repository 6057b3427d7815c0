/*
 * Maps the output settings, numeric items, waveform output and D/A channels, to their block words.
 * AddOutput registers all fields; for list and high-speed items it calls outputItem, which packs a
 * reply such as a function with its element into two neighbouring words. Settings with several
 * comma-separated values are spread over one field per value.
 */
#include "sim/Qx7300BlockFields.h"

namespace sim::qx7300::blocks {
namespace {

// ---- Numeric and waveform output, D/A output ----

// A list or high-speed item: function number in the list + 1 (0: none) and
// element from 0 with the sum groups after the elements.
void outputItem(Projection& p, int offset, const QByteArray& name, int index, QList<QByteArray> functions, Gate gate) {
  // Turns the stored reply into both words. A function not in the list gives 0, as indexOf returns
  // -1. With four elements, element "3" becomes 2 and the first sum group becomes 4.
  auto codes = [=](const Model& m) -> QPair<int, int> {
    const QList<QByteArray> f = m.value(name, index, "NONE").split(',');
    const int function = int(functions.indexOf(f[0])) + 1;
    int element = 0;
    if (f.size() >= 2) {
      const qsizetype sum = SumGroupTokens(3).indexOf(f[1]);
      element = sum >= 0 ? m.elements() + int(sum) : f[1].toInt() - 1;
    }
    return {function, element};
  };
  p.add(
      offset, Kind::I16, [codes](const Model& m) { return double(codes(m).first); },
      [=](Model& m, double v, const QByteArray& b) {
        // An item is stored as a whole, so this setter also fetches the element word from the
        // block.
        const qint64 function = truncated(v), element = readInt(b, offset + 2, 2);
        QByteArray reply = "NONE";
        if (function >= 1 && function <= functions.size()) {
          reply = functions[function - 1];
          // These functions belong to no element; their reply is the bare name and the element
          // word is ignored.
          const bool single = reply == "SPE" || reply == "TORQ" || reply == "PM" || reply.startsWith("AUX");
          if (!single) {
            // With four elements and two sum groups, 0 to 3 give "1" to "4", 4 and 5 give the
            // groups, and 6 gives "NONE".
            if (element >= 0 && element < m.elements())
              reply += ',' + QByteArray::number(element + 1);
            else if (element >= m.elements() && element < m.elements() + m.sumGroups())
              reply += ',' + SumGroupTokens(3)[element - m.elements()];
            else
              reply = "NONE";
          }
        }
        // Codes of no channel item, or of one the instrument takes by
        // command only with an option it lacks, leave the channel in
        // strict mode.
        if (m.instrument.strict() && function != 0 && reply == "NONE") return false;
        // Function 0 clears the item in either mode; outside strict mode an unusable code is
        // stored as "NONE" too.
        return store(m, name, index, reply);
      },
      gate);
  // No setter here, since the function word's setter has already taken the element in.
  p.add(
      offset + 2, Kind::I16, [codes](const Model& m) { return double(codes(m).second); }, {}, gate);
}

}  // namespace

void AddOutput(Projection& p) {
  p.setting(0x3280, Kind::I16, "NUM:FORM", 0, "ASC", positions({"ASC", "FLO"}));
  // Item counts: 0 is "ALL", every item (as the count command takes it).
  const auto allOrCount = [](int all) {
    return Codec{[](const Model& m, const QByteArray& reply) { return integer().encode(m, reply); },
                 [all](const Model& m, double v, const QByteArray& reply) -> std::optional<QByteArray> {
                   return truncated(v) == 0 ? std::optional<QByteArray>(QByteArray::number(all))
                                            : integer().decode(m, v, reply);
                 }};
  };
  p.setting(0x9b64, Kind::I16, "NUM:NORM:NUM", 0, "1000", allOrCount(1000));
  p.setting(0xa784, Kind::I16, "NUM:LIST:NUM", 0, "64", allOrCount(64), kHarmonics);
  p.setting(0xa788, Kind::I16, "NUM:LIST:ORD", 0, "100", integer(), kHarmonics);
  for (int k = 0; k < 64; ++k)
    outputItem(p, 0xa78c + 4 * k, "NUM:LIST:ITEM#", k + 1, listFunctionTokens(), kHarmonics);
  const Gate hs = option("HS");
  p.setting(0xba00, Kind::I16, "NUM:HSP:NUM", 0, "30", integer(), hs);
  for (int k = 0; k < 30; ++k) outputItem(p, 0xba08 + 4 * k, "NUM:HSP:ITEM#", k + 1, highSpeedFunctionTokens(), hs);

  p.setting(0xa8a4, Kind::I16, "WAV:TRAC", 0, "U1", positions(blockTraces()));
  p.setting(0xa8a6, Kind::I16, "WAV:FORM", 0, "ASC", positions({"ASC", "FLO"}));
  p.setting(0xa8ac, Kind::I32, "WAV:STAR", 0, "0", integer());
  p.setting(0xa8b0, Kind::I32, "WAV:END", 0, "0", integer());

  const Gate da = option("DA");
  // Each channel has a 32-byte record, the second starting at 0x8e08.
  for (int k = 0; k < 20; ++k) {
    const int o = 0x8de8 + 32 * k;
    p.item(o, o + 2, o + 4, Kind::I16, "AOUT:NORM:CHAN#", k + 1, da);
    p.setting(o + 6, Kind::I16, "AOUT:NORM:MODE#", k + 1, "FIX", positions({"FIX", "MAN"}), da);
    // The two values of the rate reply are not adjacent: the first is at +8, the second at +20.
    p.setting(o + 8, Kind::F32, "AOUT:NORM:RATE#", k + 1, "0.000E+00,0.000E+00", part(0, scaled(1, "%.3E")), da);
    p.setting(o + 20, Kind::F32, "AOUT:NORM:RATE#", k + 1, "0.000E+00,0.000E+00", part(1, scaled(1, "%.3E")), da);
  }
  for (int i = 0; i < 3; ++i) p.setting(0x9074 + 4 * i, Kind::I32, "AOUT:NORM:IRT", 0, "0,0,0", part(i, integer()), da);
}

}  // namespace sim::qx7300::blocks
