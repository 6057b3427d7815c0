/*
 * Copies single fields between a setup-block image and a group's record. Reader and writer each go
 * through their own At, which throws before a byte is touched when the field does not fit; Load or
 * Store then moves the bytes in host order. The writer's At also notes each accepted write in the
 * thread's innermost BlockWriteTrace, where Overlaps later looks for fields that share bytes.
 * ReverseNumbers stands apart: an image in the other byte order must pass through it before it is
 * read.
 */
#include "models/common/SetupBlock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace groups {

namespace {
// memcpy, because a field may start at any offset and a cast pointer could be misaligned.
template <class T>
T Load(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Store(std::uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
}  // namespace

const std::uint8_t* BlockReader::At(std::size_t offset, std::size_t width) const {
  // The offset is tested first so that the subtraction cannot wrap. In a 10-byte image a 4-byte
  // field at 8 is refused (4 > 10 - 8), while one at 6 just fits.
  if (offset > image_.size() || width > image_.size() - offset) throw std::out_of_range("setup block offset");
  return image_.data() + offset;
}

void BlockReader::I8(std::size_t offset, int& value) const { value = Load<std::int8_t>(At(offset, 1)); }
void BlockReader::U8(std::size_t offset, int& value) const { value = Load<std::uint8_t>(At(offset, 1)); }
void BlockReader::I16(std::size_t offset, int& value) const { value = Load<std::int16_t>(At(offset, 2)); }
void BlockReader::U16(std::size_t offset, int& value) const { value = Load<std::uint16_t>(At(offset, 2)); }
void BlockReader::U16(std::size_t offset, std::uint16_t& value) const { value = Load<std::uint16_t>(At(offset, 2)); }
void BlockReader::I32(std::size_t offset, int& value) const { value = Load<std::int32_t>(At(offset, 4)); }
void BlockReader::U32(std::size_t offset, int& value) const {
  // Values above the int range come out negative: 0xFFFFFFFF reads as -1, which the writer's U32
  // turns back into the same bits.
  value = static_cast<int>(Load<std::uint32_t>(At(offset, 4)));
}
void BlockReader::U32(std::size_t offset, std::uint16_t& value) const {
  value = static_cast<std::uint16_t>(Load<std::uint32_t>(At(offset, 4)));
}
void BlockReader::F32(std::size_t offset, double& value) const { value = Load<float>(At(offset, 4)); }
void BlockReader::F64(std::size_t offset, double& value) const { value = Load<double>(At(offset, 8)); }
void BlockReader::Text(std::size_t offset, std::size_t size, QString& value) const {
  // The whole field must lie inside the image even when its text ends early; with no zero in it,
  // all `size` bytes become text.
  const auto* p = reinterpret_cast<const char*>(At(offset, size));
  std::size_t n = 0;
  while (n < size && p[n] != '\0') ++n;
  value = QString::fromLatin1(p, static_cast<qsizetype>(n));
}
std::int32_t BlockReader::Word16(std::size_t offset) const { return Load<std::int16_t>(At(offset, 2)); }
std::uint32_t BlockReader::Word32(std::size_t offset) const { return Load<std::uint32_t>(At(offset, 4)); }

std::uint8_t* BlockWriter::At(std::size_t offset, std::size_t width, const WriteSite& at) {
  if (offset > image_.size() || width > image_.size() - offset) throw std::out_of_range("setup block offset");
  // Noted after the range check, so a refused write leaves no entry.
  if (BlockWriteTrace* trace = BlockWriteTrace::Current()) trace->writes_.push_back({offset, width, at});
  return image_.data() + offset;
}

void BlockWriter::I8(std::size_t offset, const int& value, WriteSite at) {
  // Narrowing drops the high bits unchecked: 300 (0x12C) is stored as 0x2C and reads back as 44.
  Store(At(offset, 1, at), static_cast<std::int8_t>(value));
}
void BlockWriter::U8(std::size_t offset, const int& value, WriteSite at) {
  Store(At(offset, 1, at), static_cast<std::uint8_t>(value));
}
void BlockWriter::I16(std::size_t offset, const int& value, WriteSite at) {
  Store(At(offset, 2, at), static_cast<std::int16_t>(value));
}
void BlockWriter::U16(std::size_t offset, const int& value, WriteSite at) {
  Store(At(offset, 2, at), static_cast<std::uint16_t>(value));
}
void BlockWriter::U16(std::size_t offset, const std::uint16_t& value, WriteSite at) {
  Store(At(offset, 2, at), value);
}
void BlockWriter::I32(std::size_t offset, const int& value, WriteSite at) {
  Store(At(offset, 4, at), static_cast<std::int32_t>(value));
}
void BlockWriter::U32(std::size_t offset, const int& value, WriteSite at) {
  Store(At(offset, 4, at), static_cast<std::uint32_t>(value));
}
void BlockWriter::U32(std::size_t offset, const std::uint16_t& value, WriteSite at) {
  Store(At(offset, 4, at), static_cast<std::uint32_t>(value));
}
void BlockWriter::F32(std::size_t offset, const double& value, WriteSite at) {
  Store(At(offset, 4, at), static_cast<float>(value));
}
void BlockWriter::F64(std::size_t offset, const double& value, WriteSite at) { Store(At(offset, 8, at), value); }
void BlockWriter::Text(std::size_t offset, std::size_t size, const QString& value, WriteSite at) {
  // Must come before `size - 1` below, which would wrap for zero and let the copy run past the
  // field.
  if (size == 0) return;
  std::uint8_t* p = At(offset, size, at);
  const QByteArray bytes = value.toLatin1();  // characters outside Latin-1 become '?'
  const std::size_t n = std::min(static_cast<std::size_t>(bytes.size()), size - 1);
  std::memcpy(p, bytes.constData(), n);
  p[n] = 0;
}

namespace {
thread_local BlockWriteTrace* innermostTrace = nullptr;

bool SameField(const BlockWriteTrace::Write& a, const BlockWriteTrace::Write& b) {
  // Names are compared by content, as the same file name may have different addresses in different
  // translation units.
  return a.offset == b.offset && a.width == b.width && a.at.line == b.at.line && std::strcmp(a.at.file, b.at.file) == 0;
}
}  // namespace

// Each trace keeps the one it covers and its destructor puts that one back, so traces must end in
// reverse order of their start, on the thread that made them.
BlockWriteTrace::BlockWriteTrace() : outer_(innermostTrace) { innermostTrace = this; }
BlockWriteTrace::~BlockWriteTrace() { innermostTrace = outer_; }
BlockWriteTrace* BlockWriteTrace::Current() { return innermostTrace; }

std::vector<BlockWriteTrace::Overlap> BlockWriteTrace::Overlaps() const {
  // By offset, so that each write meets only those that begin inside it.
  std::vector<std::size_t> order(writes_.size());
  // Indices are sorted instead of the writes, because an index also tells when its write came.
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return writes_[a].offset < writes_[b].offset; });
  std::vector<Overlap> out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Write& a = writes_[order[i]];
    for (std::size_t j = i + 1; j < order.size() && writes_[order[j]].offset < a.offset + a.width; ++j) {
      const Write& b = writes_[order[j]];
      if (SameField(a, b)) continue;
      // Writes at 10 and then 8, both 4 wide, sort as 8, 10 and overlap since 10 < 12; the lower
      // index belongs to the write at 10, so that one is `first`.
      out.push_back(order[i] < order[j] ? Overlap{a, b} : Overlap{b, a});
    }
  }
  return out;
}

void ReverseNumbers(std::span<std::uint8_t> image, std::span<const NumberRun> runs) {
  for (const NumberRun& run : runs) {
    // Widened before multiplying: two uint16_t values multiply as int, which 65535 * 65535
    // overflows.
    const std::size_t bytes = std::size_t(run.width) * run.count;
    if (run.width < 2 || run.offset > image.size() || bytes > image.size() - run.offset) continue;
    for (std::uint8_t* p = image.data() + run.offset; p < image.data() + run.offset + bytes; p += run.width)
      std::reverse(p, p + run.width);
  }
}

}  // namespace groups
