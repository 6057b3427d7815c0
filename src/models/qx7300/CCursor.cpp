#include "models/qx7300/CCursor.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/BlockLimits.h"

namespace qx7300 {

namespace {

using records::CursorRecord;

constexpr int kTraceCount = CursorRecord::kTraceCount;
constexpr int kPathCount = CursorRecord::kPathCount;
constexpr blockfield::Limits kTrendTraces{1, 16};
constexpr blockfield::Limits kSignedWord{std::numeric_limits<std::int16_t>::min(),
                                         std::numeric_limits<std::int16_t>::max()};

// Positions are whole numbers in the block, truncated toward zero.
template <class IO>
void PositionWord(IO& io, std::size_t offset, double& position) {
  if constexpr (IO::kReading) {
    int word = 0;
    io.I32(offset, word);
    position = word;
  } else if (blockfield::Takes(CursorRecord::kClassName, "Position", position,
                               {static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                static_cast<double>(std::numeric_limits<std::int32_t>::max())})) {
    io.I32(offset, models::TruncInt(position));
  }
}

// An on/off word.
template <class IO>
void SwitchWord(IO& io, std::size_t offset, int& field, const char* key) {
  blockfield::I16(io, CursorRecord::kClassName, offset, field, key, blockfield::kSwitch);
}

// A list position in a 16-bit word; one with no place in its list is
// neither written nor read (the other side keeps its value, a warning names
// it).
template <class IO>
void ListWord(IO& io, std::size_t offset, int& field, int count, const char* key) {
  const char* method = IO::kReading ? "LoadSetup" : "SaveSetup";
  int value = field;
  if constexpr (IO::kReading) value = io.Word16(offset);
  if (value < 0 || value >= count) {
    groups::LogSkipped(CursorRecord::kClassName, method,
                       groups::ValueError(QString::fromLatin1(method) + QStringLiteral("::Parameter Error"),
                                          QString::fromLatin1(key), QString::number(value)));
    return;
  }
  if constexpr (IO::kReading) {
    field = value;
  } else {
    io.I16(offset, value);
  }
}

// `held`: the block as the instrument gave it (writing only).
template <class IO>
void CursorBlockFields(IO& io, CursorRecord& r, const groups::BlockReader* held = nullptr) {
  CursorRecord::Entry& wave = r.Entries[CursorRecord::kWave];
  SwitchWord(io, 0x6960, wave.State, "State0");
  ListWord(io, 0x6962, wave.Path, kPathCount, "Path0");
  ListWord(io, 0x6964, wave.Trace1, kTraceCount, "Trace10");
  ListWord(io, 0x6966, wave.Trace2, kTraceCount, "Trace20");
  SwitchWord(io, 0x6978, wave.Link, "Link0");
  PositionWord(io, 0x697C, wave.Position1);
  PositionWord(io, 0x6980, wave.Position2);

  CursorRecord::Entry& bar = r.Entries[CursorRecord::kBar];
  SwitchWord(io, 0x6988, bar.State, "State1");
  PositionWord(io, 0x698C, bar.Position1);
  PositionWord(io, 0x6990, bar.Position2);
  SwitchWord(io, 0x6994, bar.Link, "Link1");

  // Trend traces are item numbers from 1, kept from 0 in the block.
  CursorRecord::Entry& trend = r.Entries[CursorRecord::kTrend];
  SwitchWord(io, 0x6998, trend.State, "State2");
  // The trend path has no command, and no values of its own but the word's
  // (read back sign-extended): one the word would wrap stays out.
  blockfield::I16(io, CursorRecord::kClassName, 0x699A, trend.Path, "Path2", kSignedWord);
  if constexpr (IO::kReading) {
    trend.Trace1 = io.Word16(0x699C) + 1;
    trend.Trace2 = io.Word16(0x699E) + 1;
  } else {
    // (Item numbers 1 to 16, as the trace command takes them; the
    // instrument's own goes back as it came.)
    if ((held && trend.Trace1 - 1 == held->Word16(0x699C)) ||
        blockfield::Takes(CursorRecord::kClassName, "Trace12", trend.Trace1, kTrendTraces))
      io.I16(0x699C, trend.Trace1 - 1);
    if ((held && trend.Trace2 - 1 == held->Word16(0x699E)) ||
        blockfield::Takes(CursorRecord::kClassName, "Trace22", trend.Trace2, kTrendTraces))
      io.I16(0x699E, trend.Trace2 - 1);
  }
  PositionWord(io, 0x69A0, trend.Position1);
  PositionWord(io, 0x69A4, trend.Position2);
  SwitchWord(io, 0x69A8, trend.Link, "Link2");
}

}  // namespace

int CCursor::SaveSetup(CEquipment&, int, std::span<std::uint8_t> block) {
  const groups::BlockReader held(block);
  groups::BlockWriter io(block);
  CursorBlockFields(io, *this, &held);
  return 0;
}

int CCursor::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  groups::BlockReader io(block);
  CursorBlockFields(io, *this);
  // A waveform path or a trace with no place in its list is none (0), and
  // the load says so through its flag. Trend traces are item numbers from
  // 1; the trend path is no position in a list.
  struct Bound {
    std::size_t offset;
    int CursorRecord::Entry::*field;
    int entry;
    int first;
    int count;
  };
  const Bound bounds[] = {{0x6962, &CursorRecord::Entry::Path, CursorRecord::kWave, 0, kPathCount},
                          {0x6964, &CursorRecord::Entry::Trace1, CursorRecord::kWave, 0, kTraceCount},
                          {0x6966, &CursorRecord::Entry::Trace2, CursorRecord::kWave, 0, kTraceCount},
                          {0x699C, &CursorRecord::Entry::Trace1, CursorRecord::kTrend, 1, kTraceCount},
                          {0x699E, &CursorRecord::Entry::Trace2, CursorRecord::kTrend, 1, kTraceCount}};
  for (const Bound& b : bounds) {
    const int value = io.Word16(b.offset) + b.first;
    if (value >= b.first && value < b.first + b.count) continue;
    Entries[std::size_t(b.entry)].*b.field = 0;
    eq.SetLoadFlag(1);
  }
  return 0;
}

void CCursor::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  records::cursor::EquipmentToFile(*this, file, section, map);
}

void CCursor::FileToEquipment(CEquipment&, const QString& file, const QString& section) {
  records::cursor::FileToEquipment(*this, file, section);
}

}  // namespace qx7300
