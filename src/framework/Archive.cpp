/*
 * Moves numbers, strings and byte blocks between memory and a Qt device in a fixed little-endian
 * layout. The fixed-width writes, strings and blobs end in WriteRaw, which gathers bytes in a
 * buffer and hands them to Flush once the limit is reached. Reads go unbuffered through the
 * pointer form of ReadRaw, so the device position is the archive's own position. Values carry no
 * type tags, so a reader must ask for them in the order they were written. Storing code should end
 * with Close(), since the destructor hides a failing last write.
 */
#include "framework/Archive.h"

#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

#include "framework/TextFile.h"

namespace fw {
namespace {

// A sequential device cannot say how much is left; its data are then read in
// pieces of this size, so a false length fails at the end of the data
// instead of allocating it up front.
constexpr qint64 kChunk = 64 * 1024;

// Copies with memcpy because `bytes` need not be aligned for T. The bytes 2C 01 give 0x012C, or
// 300, on a host of either byte order.
template <typename T>
T FromLittle(const char* bytes) {
  T v;
  std::memcpy(&v, bytes, sizeof v);
  return qFromLittleEndian(v);
}

}  // namespace

const char* ArchiveException::what() const noexcept {
  switch (cause_) {
    case EndOfFile: return "Archive: unexpected end of file";
    case BadLength: return "Archive: bad length";
    case WrongMode: return "Archive: wrong direction";
    case DeviceError: return "Archive: file error";
  }
  return "Archive: error";
}

// A limit of zero or less becomes 1, so that each non-empty write goes straight to the device.
Archive::Archive(QIODevice& device, Mode mode, int bufferSize)
    : device_(device), mode_(mode), bufferSize_(bufferSize > 0 ? bufferSize : 1) {
  if (mode_ == Store) buffer_.reserve(bufferSize_);
}

Archive::~Archive() {
  if (mode_ == Store && !closed_) {
    // An exception that left a destructor would end the program.
    try {
      Flush();
    } catch (...) {
      // Close() is where a caller hears of a failing last write.
    }
  }
}

// A closed archive also reports WrongMode, whichever direction it had.
void Archive::RequireLoading() const {
  if (mode_ != Load || closed_) throw ArchiveException(ArchiveException::WrongMode);
}

void Archive::RequireStoring() const {
  if (mode_ != Store || closed_) throw ArchiveException(ArchiveException::WrongMode);
}

void Archive::Flush() {
  RequireStoring();
  if (!buffer_.isEmpty()) {
    const qint64 written = device_.write(buffer_);
    const bool ok = written == buffer_.size();
    // Emptied before the error is thrown, so a later Flush, such as the destructor's, does not
    // write the same bytes twice.
    buffer_.clear();
    if (!ok) throw ArchiveException(ArchiveException::DeviceError);
  }
  // A file device may hold written data in its own buffer; flushing it brings a failure to light
  // here.
  if (auto* file = qobject_cast<QFileDevice*>(&device_)) {
    if (!file->flush()) throw ArchiveException(ArchiveException::DeviceError);
  }
}

void Archive::Close() {
  if (closed_) return;
  if (mode_ == Store) Flush();
  // Set last, because Flush refuses a closed archive; if Flush throws, the archive stays open.
  closed_ = true;
}

qint64 Archive::Remaining() const {
  if (mode_ != Load || device_.isSequential()) return -1;
  return qMax<qint64>(0, device_.size() - device_.pos());
}

bool Archive::AtEnd() const {
  if (mode_ != Load) return false;
  return device_.atEnd();
}

// A sequential device passes any non-negative size here; a false length then shows up when the
// read runs short.
void Archive::CheckLength(qint64 size) const {
  if (size < 0) throw ArchiveException(ArchiveException::BadLength);
  const qint64 left = Remaining();
  if (left >= 0 && size > left) throw ArchiveException(ArchiveException::BadLength);
}

// --- storing ---

void Archive::WriteRaw(const void* data, qint64 size) {
  RequireStoring();
  if (size < 0) throw ArchiveException(ArchiveException::BadLength);
  if (size == 0) return;
  buffer_.append(static_cast<const char*>(data), size);
  if (buffer_.size() >= bufferSize_) Flush();
}

void Archive::WriteUInt8(std::uint8_t v) { WriteRaw(&v, 1); }

void Archive::WriteUInt16(std::uint16_t v) {
  const std::uint16_t le = qToLittleEndian(v);
  WriteRaw(&le, sizeof le);
}

void Archive::WriteUInt32(std::uint32_t v) {
  const std::uint32_t le = qToLittleEndian(v);
  WriteRaw(&le, sizeof le);
}

void Archive::WriteUInt64(std::uint64_t v) {
  const std::uint64_t le = qToLittleEndian(v);
  WriteRaw(&le, sizeof le);
}

void Archive::WriteFloat(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteUInt32(bits);
}

void Archive::WriteDouble(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteUInt64(bits);
}

void Archive::WriteString(const QString& text) {
  RequireStoring();
  const qint64 length = text.size();
  // Checked before the mark goes out, so a refused string leaves no partial prefix.
  if (length > 0xFFFFFFFFLL) throw ArchiveException(ArchiveException::BadLength);
  WriteUInt8(0xFF);
  WriteUInt16(0xFFFE);
  // The limits keep 0xFF and 0xFFFE free as escape values: length 254 is stored as FE, 255 as FF
  // FF 00 and 300 as FF 2C 01.
  if (length < 0xFF) {
    WriteUInt8(static_cast<std::uint8_t>(length));
  } else if (length < 0xFFFE) {
    WriteUInt8(0xFF);
    WriteUInt16(static_cast<std::uint16_t>(length));
  } else {
    WriteUInt8(0xFF);
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<std::uint32_t>(length));
  }
  for (QChar c : text) WriteUInt16(c.unicode());
}

void Archive::WriteBlob(const QByteArray& bytes) {
  WriteInt64(bytes.size());
  WriteRaw(bytes);
}

// --- loading ---

void Archive::ReadRaw(void* data, qint64 size) {
  RequireLoading();
  if (size < 0) throw ArchiveException(ArchiveException::BadLength);
  if (size == 0) return;
  const qint64 got = device_.read(static_cast<char*>(data), size);
  if (got < 0) throw ArchiveException(ArchiveException::DeviceError);
  // The bytes that did arrive are already consumed, so the caller cannot simply repeat the read.
  if (got < size) throw ArchiveException(ArchiveException::EndOfFile);
}

QByteArray Archive::ReadRaw(qint64 size) {
  RequireLoading();
  if (size < 0) throw ArchiveException(ArchiveException::BadLength);
  const qint64 left = Remaining();
  if (left >= 0 && size > left) throw ArchiveException(ArchiveException::EndOfFile);
  QByteArray out;
  if (left >= 0) {
    out.resize(size);
    ReadRaw(out.data(), size);
    return out;
  }
  // A size of 150000 is read as 65536, 65536 and 18928 bytes, and memory grows only after the
  // previous piece has arrived.
  while (out.size() < size) {
    const qint64 piece = qMin(kChunk, size - out.size());
    const qsizetype at = out.size();
    out.resize(at + piece);
    ReadRaw(out.data() + at, piece);
  }
  return out;
}

std::uint8_t Archive::ReadUInt8() {
  std::uint8_t v;
  ReadRaw(&v, 1);
  return v;
}

std::uint16_t Archive::ReadUInt16() {
  char b[2];
  ReadRaw(b, sizeof b);
  return FromLittle<std::uint16_t>(b);
}

std::uint32_t Archive::ReadUInt32() {
  char b[4];
  ReadRaw(b, sizeof b);
  return FromLittle<std::uint32_t>(b);
}

std::uint64_t Archive::ReadUInt64() {
  char b[8];
  ReadRaw(b, sizeof b);
  return FromLittle<std::uint64_t>(b);
}

float Archive::ReadFloat() {
  const std::uint32_t bits = ReadUInt32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double Archive::ReadDouble() {
  const std::uint64_t bits = ReadUInt64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool Archive::TryReadUInt32(std::uint32_t& v) {
  RequireLoading();
  char b[4];
  // Peeking leaves a tail of one to three bytes in the device for the caller to read separately.
  if (device_.peek(b, sizeof b) < static_cast<qint64>(sizeof b)) return false;
  ReadRaw(b, sizeof b);
  v = FromLittle<std::uint32_t>(b);
  return true;
}

// The length after a first byte: the byte itself below 0xFF, else 16 bits
// below 0xFFFE, else (0xFFFF) 32 bits. 0xFFFE here is the Unicode mark and
// is answered by the caller.
qint64 Archive::ReadStringLength(std::uint8_t first) {
  if (first < 0xFF) return first;
  const std::uint16_t word = ReadUInt16();
  if (word < 0xFFFE) return word;
  if (word == 0xFFFF) return ReadUInt32();
  return -1;
}

// "AB" is stored as FF FE FF 02 41 00 42 00: the first length call meets the mark and returns -1,
// the second returns 2, and four bytes follow.
QString Archive::ReadString() {
  RequireLoading();
  qint64 length = ReadStringLength(ReadUInt8());
  const bool unicode = length < 0;
  if (unicode) {
    length = ReadStringLength(ReadUInt8());
    if (length < 0) throw ArchiveException(ArchiveException::BadLength);  // a second mark
  }
  const qint64 bytes = unicode ? 2 * length : length;
  CheckLength(bytes);
  QByteArray raw;
  try {
    raw = ReadRaw(bytes);
  } catch (const ArchiveException& e) {
    // Running out of data inside the text means the prefix was false, so it is reported like a
    // length that CheckLength refuses.
    if (e.cause() == ArchiveException::EndOfFile) throw ArchiveException(ArchiveException::BadLength);
    throw;
  }
  if (!unicode) return Decode8Bit(raw);
  QString text(length, Qt::Uninitialized);
  for (qint64 i = 0; i < length; ++i) text[i] = QChar(FromLittle<std::uint16_t>(raw.constData() + 2 * i));
  return text;
}

QByteArray Archive::ReadBlob(qint64 maxSize) {
  RequireLoading();
  const std::int64_t size = ReadInt64();
  // The limit is tested before any memory is reserved; a size equal to `maxSize` is accepted.
  if (size < 0 || size > maxSize) throw ArchiveException(ArchiveException::BadLength);
  CheckLength(size);
  try {
    return ReadRaw(size);
  } catch (const ArchiveException& e) {
    if (e.cause() == ArchiveException::EndOfFile) throw ArchiveException(ArchiveException::BadLength);
    throw;
  }
}

}  // namespace fw
