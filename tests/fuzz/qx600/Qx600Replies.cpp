// The QX600 driver's queries under hostile replies: every setting group's
// load and the measured-value reads.
#include "ReplyFuzz.h"
#include "models/qx600/CEqQX600.h"

namespace replyfuzz {
namespace {

using E = CEqQX600;
using Q = Query<E>;

// clang-format off
#define PE_LOAD(group) {#group ".Load", [](E& e, int id) { e.group.Load(e, id); }}
// clang-format on

const std::vector<Q>& Table() {
  static const std::vector<Q> table = WithInterface<E>({
      PE_LOAD(Display),
      PE_LOAD(Input),
      PE_LOAD(Rate),
      PE_LOAD(Communicate),
      PE_LOAD(Harmonics),
      PE_LOAD(Integrate),
      PE_LOAD(MeasureCalc),
      PE_LOAD(Cursor),
      PE_LOAD(Numeric),
      PE_LOAD(Wave),
      {"NumericNumberThenValues",
       [](E& e, int id) {
         // Both reads sit in one entry so that the values are always read from the state the first
         // reply has just left, which separate random picks would seldom do. If the first read
         // throws, Run catches it and the second is skipped.
         e.Numeric.QueryNumericNumber(e, id);
         std::vector<float> v;
         e.QueryNumVal(&v);
       }},
      {"QueryTrendTdiv", [](E& e, int id) { e.Display.QueryTrendTdiv(e, id); }},
  });
  return table;
}

#undef PE_LOAD

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  // At most four queries run on one driver, so each starts from what the earlier replies left in
  // it. A query that throws does not end the run: the next one is picked from the remaining input.
  Run<E>(
      Table(),
      [](E& e, std::uint8_t b) {
        // Byte() yields zero for an empty input, and b = 0 means one element, the six options on
        // and OptionEX 0.
        e.ElementCount = 1 + b % E::kMaxElements;
        const bool on = (b & 0x80) == 0;
        e.OptionG5 = e.OptionDT = e.OptionFQ = e.OptionV1 = e.OptionC1 = e.OptionC7 = on;
        e.OptionEX = (b >> 4) % 4;
      },
      [](E& e, int id) { e.DeviceId = id; }, data, size);
}

// Names follow the table's order: the driver's own queries, then the interface's.
std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  for (const Q& q : Table()) names.emplace_back(q.name);
  return names;
}

}  // namespace replyfuzz
