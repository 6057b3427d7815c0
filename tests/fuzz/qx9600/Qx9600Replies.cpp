// The QX9600 driver's queries under hostile replies: every setting group's
// load, the items, the waveform length and the measured-value reads.
#include "ReplyFuzz.h"
#include "models/common/DataLayout.h"
#include "models/qx9600/CEqQX9600.h"

namespace replyfuzz {
namespace {

using E = CEqQX9600;
using Q = Query<E>;

// clang-format off
#define PE_LOAD(group) {#group ".Load", [](E& e, int id) { e.group.Load(e, id); }}
// clang-format on

const std::vector<Q>& Table() {
  // One list serves both RunOne and QueryNames. The PE_LOAD entries make one Load call each; the
  // written-out ones need extra arguments or several calls in a fixed order.
  static const std::vector<Q> table = WithInterface<E>({
      PE_LOAD(Aoutput),
      PE_LOAD(Aux),
      PE_LOAD(Communicate),
      PE_LOAD(Cursor),
      PE_LOAD(Display),
      PE_LOAD(Harmonics),
      PE_LOAD(Input),
      PE_LOAD(Integrate),
      PE_LOAD(MeasureCalc),
      PE_LOAD(Motor),
      PE_LOAD(Rate),
      PE_LOAD(Update),
      PE_LOAD(Wave),
      {"InputElement.Load",
       [](E& e, int id) {
         // ElementNum was set to 1 to 7 by the setup function in RunOne, so just the elements in
         // use are loaded, each with its own queries.
         for (int k = 0; k < e.ElementNum; ++k) e.Input.Element[static_cast<std::size_t>(k)].Load(e, id);
       }},
      {"QueryNumericItem", [](E& e, int id) { e.Numeric.QueryNumericItem(e, id, 1, false); }},
      {"QueryListItem", [](E& e, int id) { e.Numeric.QueryListItem(e, id, 1); }},
      {"QueryTrendItem", [](E& e, int id) { e.Display.QueryTrendItem(e, id, 1, 1); }},
      {"QueryWaveLength", [](E& e, int id) { e.Wave.QueryLength(e, id); }},
      {"WaveLengthThenValues",
       [](E& e, int id) {
         // The length reply is taken first and the values are then read on the same object, so a
         // bad length carries over into the second read.
         e.Wave.QueryLength(e, id);
         std::vector<float> v;
         e.QueryWaveVal(&v);
       }},
      {"QueryNumPrimeRanges",
       [](E& e, int) {
         std::vector<float> v;
         // The ranges are updated only when the read returned 0, from the same vector the read was
         // given. Where the range records lie comes from the layout source that RunOne installs.
         if (e.QueryNumPrime(&v, 64, 0x7f, 0) == 0) e.UpdateRangeFromData(&v, 0);
       }},
  });
  return table;
}

#undef PE_LOAD

// The range records where the measurement controller would put them.
models::DataLayout Layout() {
  // Starts as all zeros; the loop then fills in seven voltage and seven current positions. Element
  // 0 gets 1 and 22, element 6 gets 19 and 40, so the fourteen positions all differ.
  models::DataLayout layout(models::layout::kWords, 0);
  for (int e = 0; e < 7; ++e) {
    layout[static_cast<std::size_t>(models::layout::kVoltageRange + e)] = 1 + 3 * e;
    layout[static_cast<std::size_t>(models::layout::kCurrentRange + e)] = 22 + 3 * e;
  }
  return layout;
}

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  // The comma expression installs the layout source and then yields true, so the static's
  // initialiser does it once per process, on the first input and before any query runs. The source
  // ignores its argument and builds a fresh layout on each call.
  static const bool layout = (models::SetDataLayoutSource([](int) { return Layout(); }), true);
  (void)layout;
  Run<E>(
      Table(),
      [](E& e, std::uint8_t b) {
        // The range 1 to 7 matches the seven elements that Layout gives positions for.
        e.ElementNum = 1 + b % 7;
        // Bits 7 and 6 each switch one option group, on when the bit is clear, so the four on and
        // off combinations can all occur.
        const bool on = (b & 0x80) == 0;
        e.OptG5 = e.OptDualHarmonics = e.OptDAOutput = e.OptEX = e.OptDelta = e.OptAddFrequency = on;
        e.OptHighSpeed = e.OptMotor = e.OptMotor2 = e.OptAux = e.OptAux2 = e.OptDS = (b & 0x40) == 0;
      },
      [](E& e, int id) { e.DeviceId = id; }, data, size);
}

std::vector<std::string> QueryNames() {
  std::vector<std::string> names;
  for (const Q& q : Table()) names.emplace_back(q.name);
  return names;
}

}  // namespace replyfuzz
