// The QX7300 driver's queries under hostile replies: every setting group's
// load (each of its queries), the setup blocks, the clock, the items and the
// measured-value reads.
#include "ReplyFuzz.h"

#include "models/qx7300/CEqQX7300.h"

namespace replyfuzz {
namespace {

using Q = Query<CEqQX7300>;

// Run keeps a reference to this table while it works, and the static keeps it alive and unchanged
// between inputs. Its size is part of what a seed means, since the entry is chosen by a byte
// modulo that size.
const std::vector<Q>& Table() {
  static const std::vector<Q> table = WithInterface<CEqQX7300>({
      {"LoadByCommands", [](CEqQX7300& e, int) { e.LoadByCommands(); }},
      {"Aoutput.Load", [](CEqQX7300& e, int id) { e.Aoutput.Load(e, id); }},
      {"Aux.Load", [](CEqQX7300& e, int id) { e.Aux.Load(e, id); }},
      {"Communicate.Load", [](CEqQX7300& e, int id) { e.Communicate.Load(e, id); }},
      {"Cursor.Load", [](CEqQX7300& e, int id) { e.Cursor.Load(e, id); }},
      {"Display.Load", [](CEqQX7300& e, int id) { e.Display.Load(e, id, e.Hspeed); }},
      {"Input.Load", [](CEqQX7300& e, int id) { e.Input.Load(e, id); }},
      {"InputElement.Load",
       [](CEqQX7300& e, int id) {
         // The bound is the ElementCount set by the shape, 1 to 6, unless an earlier reply in the
         // same run changed it. A throw from one element leaves the loop, so the elements after it
         // are not loaded in that pick.
         for (int k = 0; k < e.ElementCount; ++k) e.Input.Elements[static_cast<std::size_t>(k)].Load(e, id);
       }},
      {"MeasureCalc.Load", [](CEqQX7300& e, int id) { e.MeasureCalc.Load(e, id); }},
      {"Harmonics.Load", [](CEqQX7300& e, int id) { e.Harmonics.Load(e, id); }},
      {"Hspeed.Load", [](CEqQX7300& e, int id) { e.Hspeed.Load(e, id); }},
      {"Motor.Load", [](CEqQX7300& e, int id) { e.Motor.Load(e, id); }},
      {"Rate.Load", [](CEqQX7300& e, int id) { e.Rate.Load(e, id); }},
      {"Integrate.Load", [](CEqQX7300& e, int id) { e.Integrate.Load(e, id); }},
      {"Numeric.Load", [](CEqQX7300& e, int id) { e.Numeric.Load(e, id); }},
      {"Wave.Load", [](CEqQX7300& e, int id) { e.Wave.Load(e, id); }},
      {"QuerySystemTime", [](CEqQX7300& e, int id) { e.System.QuerySystemTime(e, id); }},
      {"QueryNumericItem", [](CEqQX7300& e, int id) { e.Numeric.QueryNumericItem(e, id, 1, false); }},
      {"QuerySystemSetup",
       [](CEqQX7300& e, int id) {
         // The block is local and dropped: the entry is there to have the reply parsed, not to
         // check what came out.
         std::vector<std::uint8_t> block;
         CEqQX7300::QuerySystemSetup(e, id, block);
       }},
      {"QueryNumericSetup",
       [](CEqQX7300& e, int id) {
         std::vector<std::uint16_t> words;
         CEqQX7300::QueryNumericSetup(e, id, words);
       }},
      {"QueryHspeedValueMax",
       [](CEqQX7300& e, int) {
         // The second argument is 30 here and 0 in the Min entry below, so the pair covers a large
         // value and zero.
         std::vector<float> v;
         e.QueryHspeedValueMax(&v, 30);
       }},
      {"QueryHspeedValueMin",
       [](CEqQX7300& e, int) {
         std::vector<float> v;
         e.QueryHspeedValueMin(&v, 0);
       }},
  });
  return table;
}

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  // The order matters: the shape is applied before the id is attached and before any query, so
  // each load already sees the element count and options chosen by the first byte.
  Run<CEqQX7300>(
      Table(),
      [](CEqQX7300& e, std::uint8_t b) {
        // Bit 7 counts in the remainder as well: b = 0x05 gives 6 elements with the options on, b
        // = 0x85 (133) gives 1 + 133 % 6 = 2 with them off.
        e.ElementCount = 1 + b % 6;
        // One value goes to all the options below, so a driver has every one of them or none, and
        // no input tries a mix.
        const unsigned char on = (b & 0x80) ? 0 : 1;
        e.OptionG5 = e.OptionG6 = e.OptionDA = e.OptionAUX = e.OptionHS = e.OptionMTR = e.OptionEX = on;
        e.OptionDT = e.OptionFQ = e.OptionCC = e.OptionEC = e.OptionPD = e.OptionG7 = on;
      },
      [](CEqQX7300& e, int id) { e.DeviceId = id; }, data, size);
}

std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  for (const Q& q : Table()) names.emplace_back(q.name);
  return names;
}

}  // namespace replyfuzz
