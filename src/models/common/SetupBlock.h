#pragma once

// The fields of the instrument's setup-block image (host byte order) that a
// setting group copies in and out. A group names its fields once:
//
//   template <class IO> void BlockFields(IO& io, Record& r) {
//     io.I16(0x8DEE + 32 * k, r.Mode);
//     io.F32(0x8DF0 + 32 * k, r.RateMax);
//   }
//
// BlockReader fills the record from the image (LoadSetup), BlockWriter
// fills the image from the record (SaveSetup). A step that converts one way
// only tests IO::kReading. An offset outside the image is a programming
// error (std::out_of_range).

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace groups {

class BlockReader {
 public:
  static constexpr bool kReading = true;
  explicit BlockReader(std::span<const std::uint8_t> image) : image_(image) {}

  void I8(std::size_t offset, int& value) const;    // sign-extended
  void U8(std::size_t offset, int& value) const;
  void I16(std::size_t offset, int& value) const;   // sign-extended
  void U16(std::size_t offset, int& value) const;
  void U16(std::size_t offset, std::uint16_t& value) const;
  void I32(std::size_t offset, int& value) const;
  void U32(std::size_t offset, int& value) const;   // the 32 bits as they are
  void U32(std::size_t offset, std::uint16_t& value) const;  // the low 16 bits
  void F32(std::size_t offset, double& value) const;  // widened
  void F64(std::size_t offset, double& value) const;
  // A zero-terminated Latin-1 text of at most `size` bytes with its zero.
  void Text(std::size_t offset, std::size_t size, QString& value) const;

  // Plain reads for conversions.
  std::int32_t Word16(std::size_t offset) const;  // sign-extended
  std::uint32_t Word32(std::size_t offset) const;

 private:
  const std::uint8_t* At(std::size_t offset, std::size_t width) const;
  std::span<const std::uint8_t> image_;
};

// The line of the program that writes a field into an image (the caller's,
// taken by default).
struct WriteSite {
  WriteSite(const char* file = __builtin_FILE(), int line = __builtin_LINE()) : file(file), line(line) {}  // NOLINT
  const char* file;
  int line;
};

class BlockWriter {
 public:
  static constexpr bool kReading = false;
  explicit BlockWriter(std::span<std::uint8_t> image) : image_(image) {}

  void I8(std::size_t offset, const int& value, WriteSite at = WriteSite());  // the low 8 bits
  void U8(std::size_t offset, const int& value, WriteSite at = WriteSite());
  void I16(std::size_t offset, const int& value, WriteSite at = WriteSite());  // the low 16 bits
  void U16(std::size_t offset, const int& value, WriteSite at = WriteSite());
  void U16(std::size_t offset, const std::uint16_t& value, WriteSite at = WriteSite());
  void I32(std::size_t offset, const int& value, WriteSite at = WriteSite());
  void U32(std::size_t offset, const int& value, WriteSite at = WriteSite());
  void U32(std::size_t offset, const std::uint16_t& value, WriteSite at = WriteSite());  // zero-extended
  void F32(std::size_t offset, const double& value, WriteSite at = WriteSite());  // rounded to single precision
  void F64(std::size_t offset, const double& value, WriteSite at = WriteSite());
  // Latin-1 (other characters as '?'), cut to size - 1 bytes, then a zero;
  // the rest of the field is left as it was.
  void Text(std::size_t offset, std::size_t size, const QString& value, WriteSite at = WriteSite());

 private:
  std::uint8_t* At(std::size_t offset, std::size_t width, const WriteSite& at);
  std::span<std::uint8_t> image_;
};

// A run of numbers of an image: `count` numbers of `width` bytes each from
// `offset`.
struct NumberRun {
  std::uint32_t offset = 0;
  std::uint16_t width = 0;
  std::uint16_t count = 0;
};

// Reverses the bytes of every number of `runs` in place: an image between
// the instrument's byte order and the host's. A run that does not lie
// wholly inside the image is left as it is.
void ReverseNumbers(std::span<std::uint8_t> image, std::span<const NumberRun> runs);

// While it lives, every field this thread's BlockWriters write is noted:
// its bytes and the line that wrote them. Two fields that share bytes of
// one image would undo each other in silence (the later write wins); the
// trace finds them. Traces nest; the innermost notes.
class BlockWriteTrace {
 public:
  struct Write {
    std::size_t offset;
    std::size_t width;  // a text: its whole field
    WriteSite at;
  };
  // Two writes that share bytes.
  struct Overlap {
    Write first;
    Write second;
  };

  BlockWriteTrace();
  ~BlockWriteTrace();
  BlockWriteTrace(const BlockWriteTrace&) = delete;
  BlockWriteTrace& operator=(const BlockWriteTrace&) = delete;

  const std::vector<Write>& Writes() const { return writes_; }
  // Every pair of writes, in the order they came, that share bytes and are
  // not one field written again (the same line, offset and width).
  std::vector<Overlap> Overlaps() const;
  // The innermost trace of this thread, or null.
  static BlockWriteTrace* Current();

 private:
  friend class BlockWriter;
  BlockWriteTrace* outer_;
  std::vector<Write> writes_;
};

}  // namespace groups
