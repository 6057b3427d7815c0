// The QX410 family's queries under hostile replies: every setting group's
// load, the items and the measured-value reads, on a variant the input picks.
#include "ReplyFuzz.h"
#include "models/qx410/CEqQX410.h"

namespace replyfuzz {
namespace {

using E = CEqQX410;
using Q = Query<E>;

// clang-format off
#define PE_LOAD(group) {#group ".Load", [](E& e, int id) { e.group.Load(e, id); }}
// clang-format on

const std::vector<Q>& Table() {
  // The driver's own queries come first and WithInterface appends the common ones. Run picks an
  // entry by an input byte modulo the table's size, so adding, removing or moving an entry changes
  // which queries an existing seed reaches.
  static const std::vector<Q> table = WithInterface<E>({
      PE_LOAD(Setup),
      PE_LOAD(Averaging),
      PE_LOAD(Filter),
      PE_LOAD(Integrate),
      PE_LOAD(Input),
      PE_LOAD(Wave),
      PE_LOAD(Numeric),
      PE_LOAD(Range),
      PE_LOAD(Scaling),
      PE_LOAD(Display),
      PE_LOAD(Harmonics),
      PE_LOAD(DAOutput),
      PE_LOAD(Utility),
      PE_LOAD(Communication),
      {"QueryNormItem", [](E& e, int id) { e.Numeric.QueryNormItem(e, id, 1); }},
      {"QueryListItem", [](E& e, int id) { e.Numeric.QueryListItem(e, id, 1); }},
      {"QueryDisplayItem", [](E& e, int id) { e.Display.QueryDisplayItem(e, id, 0); }},
      {"QueryHarmDisplayOrder",
       [](E& e, int id) {
         // Set just before the query so that it runs in this mode whatever the earlier ones left.
         // The driver is shared by the whole run, so a query picked later starts with this value
         // too.
         e.Display.MeasureMode = 1;
         e.Display.QueryHarmDisplayOrder(e, id, 0);
       }},
      {"QueryChanel", [](E& e, int id) { e.DAOutput.QueryChanel(e, id, 1); }},
      {"QueryGpibAddress", [](E& e, int id) { e.Communication.QueryGpibAddress(e, id); }},
      {"QueryPllSource", [](E& e, int id) { e.Harmonics.QueryPllSource(e, id); }},
      {"QueryOrder", [](E& e, int id) { e.Harmonics.QueryOrder(e, id); }},
  });
  return table;
}

#undef PE_LOAD

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  // Run takes the first input byte for the shape, then attaches the transport's id, then runs up
  // to four queries while input remains. An input of one byte therefore shapes a driver and
  // queries nothing. The interface's entries ignore the id they are handed, so the driver has to
  // hold it in DeviceId beforehand.
  Run<E>(
      Table(),
      [](E& e, std::uint8_t b) {
        // For example b = 0xE9 gives Variant 1, ElementCount 1 + 29 % 3 = 3, OptionG5 off, 12
        // channels and OptionEX 7 % 3 = 1.
        e.Variant = b % 8;
        e.ElementCount = 1 + (b >> 3) % 3;
        e.OptionG5 = (b & 0x80) == 0;
        e.DAChannelCount = (b & 0x40) != 0 ? 12 : 4;
        e.OptionEX = (b >> 5) % 3;
        e.OptionText = QStringLiteral("C1,C2,C7");
      },
      [](E& e, int id) { e.DeviceId = id; }, data, size);
}

std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  for (const Q& q : Table()) names.emplace_back(q.name);
  return names;
}

}  // namespace replyfuzz
