#include "models/qx7300/CWave.h"

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"

namespace qx7300 {

namespace {

using records::WaveRecord;

// The setup-block fields, both ways.
template <class IO>
void WaveBlockFields(IO& io, WaveRecord& r) {
  io.I16(43172, r.Trace);
  io.I16(43174, r.Format);
  io.I32(43180, r.Start);
  io.I32(43184, r.End);
}

}  // namespace

int CWave::SaveSetup(CEquipment&, int, std::span<std::uint8_t> block) {
  groups::BlockWriter io(block);
  WaveBlockFields(io, *this);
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
