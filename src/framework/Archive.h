#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

class QIODevice;

// The binary archive of the recording, layout and demo files: values in
// little-endian order without padding, strings as length-prefixed UTF-16.
// An archive either loads or stores. Every failure (the end of the data, a
// length that exceeds what is left, a read on a storing archive or a write
// on a loading one, a device error) throws fw::ArchiveException; a length
// read from the data never allocates more than the data can still hold.
namespace fw {

class ArchiveException : public std::exception {
 public:
  enum Cause {
    EndOfFile,    // fewer bytes left than the value needs
    BadLength,    // a length prefix that is negative, malformed or beyond the data
    WrongMode,    // reading a storing archive or writing a loading one
    DeviceError,  // the file refused a read or a write
  };
  explicit ArchiveException(Cause cause) : cause_(cause) {}
  Cause cause() const { return cause_; }
  const char* what() const noexcept override;

 private:
  Cause cause_;
};

class Archive {
 public:
  enum Mode { Load, Store };

  // The device must be open in the matching direction and outlive the
  // archive; the archive does not own it. A storing archive collects up to
  // `bufferSize` bytes before it writes them to the device.
  Archive(QIODevice& device, Mode mode, int bufferSize = 4096);
  // Flushes a storing archive; errors there are swallowed (call Close() to
  // see them).
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool IsLoading() const { return mode_ == Load; }
  bool IsStoring() const { return mode_ == Store; }

  // Storing: writes what is buffered to the device. Throws on failure.
  void Flush();
  // Flush, after which the archive accepts nothing more.
  void Close();

  // Loading: bytes left before the end of the data, -1 when the device
  // cannot tell (a sequential device).
  qint64 Remaining() const;
  bool AtEnd() const;

  // --- storing ---
  void WriteUInt8(std::uint8_t v);
  void WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }
  void WriteUInt16(std::uint16_t v);
  void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
  void WriteUInt32(std::uint32_t v);
  void WriteInt64(std::int64_t v) { WriteUInt64(static_cast<std::uint64_t>(v)); }
  void WriteUInt64(std::uint64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  void WriteRaw(const void* data, qint64 size);
  void WriteRaw(const QByteArray& bytes) { WriteRaw(bytes.constData(), bytes.size()); }
  // The string form: 0xFF, 0xFFFE, then the length in UTF-16 code units
  // (one byte below 255; else 0xFF and 16 bits below 0xFFFE; else 0xFF,
  // 0xFFFF and 32 bits), then the characters as UTF-16LE, no terminator.
  void WriteString(const QString& text);
  // A 64-bit byte count, then the bytes.
  void WriteBlob(const QByteArray& bytes);

  // --- loading ---
  std::uint8_t ReadUInt8();
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
  std::uint16_t ReadUInt16();
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  std::uint32_t ReadUInt32();
  std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadUInt64()); }
  std::uint64_t ReadUInt64();
  float ReadFloat();
  double ReadDouble();
  // Exactly `size` bytes.
  void ReadRaw(void* data, qint64 size);
  QByteArray ReadRaw(qint64 size);
  // Either string form: the one WriteString writes, or the 8-bit form (the
  // length without the 0xFF 0xFFFE mark, then 8-bit characters, taken as
  // UTF-8 when valid and as Latin-1 otherwise).
  QString ReadString();
  // A 64-bit byte count, then the bytes; the count must fit in what is left
  // and under `maxSize`.
  QByteArray ReadBlob(qint64 maxSize = kMaxBlobSize);
  // For copying word streams whose end may fall anywhere: false (and nothing
  // consumed past the end) when fewer than four bytes are left.
  bool TryReadUInt32(std::uint32_t& v);

  static constexpr qint64 kMaxBlobSize = 1LL << 30;

  // Stream forms of the fixed-width writes and reads.
  Archive& operator<<(std::uint8_t v) { WriteUInt8(v); return *this; }
  Archive& operator<<(std::int16_t v) { WriteInt16(v); return *this; }
  Archive& operator<<(std::uint16_t v) { WriteUInt16(v); return *this; }
  Archive& operator<<(std::int32_t v) { WriteInt32(v); return *this; }
  Archive& operator<<(std::uint32_t v) { WriteUInt32(v); return *this; }
  Archive& operator<<(qint64 v) { WriteInt64(v); return *this; }
  Archive& operator<<(quint64 v) { WriteUInt64(v); return *this; }
  Archive& operator<<(float v) { WriteFloat(v); return *this; }
  Archive& operator<<(double v) { WriteDouble(v); return *this; }
  Archive& operator<<(const QString& v) { WriteString(v); return *this; }
  Archive& operator>>(std::uint8_t& v) { v = ReadUInt8(); return *this; }
  Archive& operator>>(std::int16_t& v) { v = ReadInt16(); return *this; }
  Archive& operator>>(std::uint16_t& v) { v = ReadUInt16(); return *this; }
  Archive& operator>>(std::int32_t& v) { v = ReadInt32(); return *this; }
  Archive& operator>>(std::uint32_t& v) { v = ReadUInt32(); return *this; }
  Archive& operator>>(qint64& v) { v = ReadInt64(); return *this; }
  Archive& operator>>(quint64& v) { v = ReadUInt64(); return *this; }
  Archive& operator>>(float& v) { v = ReadFloat(); return *this; }
  Archive& operator>>(double& v) { v = ReadDouble(); return *this; }
  Archive& operator>>(QString& v) { v = ReadString(); return *this; }

 private:
  void RequireLoading() const;
  void RequireStoring() const;
  // Throws BadLength when `size` bytes cannot be left in the data.
  void CheckLength(qint64 size) const;
  qint64 ReadStringLength(std::uint8_t first);

  QIODevice& device_;
  Mode mode_;
  int bufferSize_;
  bool closed_ = false;
  QByteArray buffer_;
};

}  // namespace fw
