// The QX8500 driver's queries under hostile replies: every setting group's
// load, the waveform length and the measured-value reads.
#include "ReplyFuzz.h"
#include "models/qx8500/CEqQX8500.h"

namespace replyfuzz {
namespace {

using E = CEqQX8500;
using Q = Query<E>;

// clang-format off
#define PE_LOAD(group) {#group ".Load", [](E& e, int id) { e.group.Load(e, id); }}
// clang-format on

const std::vector<Q>& Table() {
  // Built on the first call and kept until the process ends, so RunOne and QueryNames work from
  // the same entries in the same order.
  static const std::vector<Q> table = WithInterface<E>({
      PE_LOAD(Input),
      PE_LOAD(Motor),
      PE_LOAD(Rate),
      PE_LOAD(System),
      PE_LOAD(Acquisition),
      PE_LOAD(Aoutput),
      PE_LOAD(CBCycle),
      PE_LOAD(Communicate),
      PE_LOAD(Cursor),
      PE_LOAD(Numeric),
      PE_LOAD(Wave),
      PE_LOAD(Integrate),
      PE_LOAD(Harmonics),
      PE_LOAD(Measure),
      PE_LOAD(Display),
      {"QueryWaveLength", [](E& e, int id) { e.Wave.QueryLength(e, id); }},
      {"WaveLengthThenValues",
       [](E& e, int id) {
         // The length query comes first on the same object, so the value read runs with whatever
         // state a hostile length reply has left in it.
         e.Wave.QueryLength(e, id);
         std::vector<float> v;
         e.QueryWaveVal(&v);
       }},
  });
  return table;
}

#undef PE_LOAD

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  Run<E>(
      Table(),
      [](E& e, std::uint8_t b) {
        // The remainder is 0 to kMaxElements - 1, so adding one keeps the count between 1 and
        // kMaxElements and never zero.
        e.ElementCount = 1 + b % E::kMaxElements;
        // Bit 7 clear turns on the six options below, and bit 6 clear turns on the other five.
        // With b = 0 everything is on; with b = 0x80 just the second group is.
        const bool on = (b & 0x80) == 0;
        e.OptionG5 = e.OptionG6 = e.OptionB5 = e.OptionDT = e.OptionFQ = e.OptionDA = on;
        e.OptionV1 = e.OptionC2 = e.OptionC7 = e.OptionCC = e.OptionFL = (b & 0x40) == 0;
      },
      [](E& e, int id) { e.DeviceId = id; }, data, size);
}

std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  for (const Q& q : Table()) names.emplace_back(q.name);
  return names;
}

}  // namespace replyfuzz
