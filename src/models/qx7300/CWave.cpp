#include "models/qx7300/CWave.h"

#include <iterator>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"

namespace qx7300 {

namespace {

using records::WaveRecord;

// The setup-block fields as the block gives them.
template <class IO>
void WaveBlockFields(IO& io, WaveRecord& r) {
  io.I16(43172, r.Trace);
  io.I16(43174, r.Format);
  io.I32(43180, r.Start);
  io.I32(43184, r.End);
}

}  // namespace

int CWave::SaveSetup(CEquipment&, int, std::span<std::uint8_t> block) {
  // A value the instrument does not take leaves the block's own (skipped
  // with its warning): a trace or format beyond its list, a first or last
  // point beyond the trace.
  groups::BlockWriter io(block);
  const auto takes = [](const char* field, int value, int high) {
    return groups::BlockTakes(kClassName, field, value, 0, high);
  };
  if (takes("Trace", Trace, static_cast<int>(std::size(records::wave::kTraceTokens)) - 1)) io.I16(43172, Trace);
  if (takes("Format", Format, 1)) io.I16(43174, Format);
  if (takes("Start", Start, LastPoint)) io.I32(43180, Start);
  if (takes("End", End, LastPoint)) io.I32(43184, End);
  return 0;
}

int CWave::LoadSetup(CEquipment& eq, int id, std::span<const std::uint8_t> block) {
  groups::BlockReader io(block);
  WaveBlockFields(io, *this);
  Length = End - Start + 1;
  records::wave::QuerySampleRate(eq, id, *this);
  return 0;
}

}  // namespace qx7300
