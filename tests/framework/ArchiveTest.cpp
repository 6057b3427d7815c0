/*
 * Round-trip, layout and failure tests for Archive, which stores values to a QIODevice and loads
 * them back. Two helpers carry much of the file: Stored runs a write callback and returns the
 * bytes it produced, and FailureOf runs a read callback over given bytes and returns the cause of
 * the exception. Some tests compare exact bytes, so a change to the stored layout fails here even
 * if reading and writing still agree. Damaged input is tried on a device with a known size and on
 * a sequential one.
 */
#include "framework/Archive.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

#include "../support/TestEnv.h"

namespace {

using fw::Archive;
using fw::ArchiveException;

// A device that cannot tell its size, like a pipe: lengths cannot be checked
// against the size up front and must fail at the end of the data instead.
class SequentialBuffer : public QBuffer {
 public:
  // The base is pointed at the member copy, not at the argument, so the caller's array may go
  // away. setBuffer has to come before open, because QBuffer ignores it on an open device.
  explicit SequentialBuffer(const QByteArray& data) : bytes_(data) {
    setBuffer(&bytes_);
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }

 private:
  QByteArray bytes_;
};

// The 8-byte archive buffer forces flushes within even short values. Close runs before the bytes
// are returned, so buffered data is in them and a write failure would surface as an exception.
QByteArray Stored(const std::function<void(Archive&)>& write) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    Archive ar(buffer, Archive::Store, 8);
    write(ar);
    ar.Close();
  }
  return bytes;
}

// Both devices are built but only the chosen one is read. If nothing is thrown, the test is marked
// failed and DeviceError is returned, which also differs from the causes the callers expect.
ArchiveException::Cause FailureOf(const QByteArray& data, const std::function<void(Archive&)>& read,
                                  bool sequential = false) {
  QByteArray copy = data;
  QBuffer plain(&copy);
  plain.open(QIODevice::ReadOnly);
  SequentialBuffer pipe(data);
  QIODevice& device = sequential ? static_cast<QIODevice&>(pipe) : static_cast<QIODevice&>(plain);
  Archive ar(device, Archive::Load);
  try {
    read(ar);
  } catch (const ArchiveException& e) {
    return e.cause();
  }
  ADD_FAILURE() << "no archive exception";
  return ArchiveException::DeviceError;
}

TEST(Archive, ValuesRoundTripThroughAFileInLittleEndianOrder) {
  const QString path = QDir(testenv::root()).filePath(QStringLiteral("layout.mvl"));
  const QString text = QString::fromUtf8("Pelmora \u00e9 \u6e2c\u5b9a");
  const QByteArray blob("\x00\x01\xff", 3);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    Archive ar(file, Archive::Store, 16);  // small buffer: several flushes on the way
    ar << std::int32_t(-2) << std::uint8_t(0xAB) << std::int16_t(-3) << std::uint32_t(0x11111111) << qint64(-5)
       << quint64(0x0102030405060708ULL) << 1.5f << -0.1 << text << QString();
    ar.WriteBlob(blob);
    ar.WriteRaw(QByteArray("raw"));
    ar.Close();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // peek leaves the read position alone, so the archive below still starts at byte 0. The 13 bytes
  // are 4 for -2, 1 for 0xAB, 2 for -3, 4 for the 0x11 pattern and the first 2 of the 8 bytes of
  // -5.
  EXPECT_EQ(file.peek(13), QByteArray("\xfe\xff\xff\xff\xab\xfd\xff\x11\x11\x11\x11\xfb\xff", 13));
  Archive ar(file, Archive::Load);
  std::int32_t i32;
  std::uint8_t u8;
  std::int16_t i16;
  std::uint32_t u32;
  qint64 i64;
  quint64 u64;
  float f;
  double d;
  QString s1, s2;
  ar >> i32 >> u8 >> i16 >> u32 >> i64 >> u64 >> f >> d >> s1 >> s2;
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(i16, -3);
  EXPECT_EQ(u32, 0x11111111u);
  EXPECT_EQ(i64, -5);
  EXPECT_EQ(u64, 0x0102030405060708ULL);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -0.1);
  EXPECT_EQ(s1, text);
  // Only emptiness is checked: whether a null QString comes back as null or as empty is left open.
  EXPECT_TRUE(s2.isEmpty());
  EXPECT_EQ(ar.ReadBlob(), blob);
  // Exactly three bytes are left for "raw", which shows that WriteRaw adds no length of its own;
  // the reader has to know the count.
  EXPECT_EQ(ar.Remaining(), 3);
  EXPECT_EQ(ar.ReadRaw(3), QByteArray("raw"));
  EXPECT_TRUE(ar.AtEnd());
}

// After the mark ff fe ff the length takes one byte up to 254. From 255 on, a byte ff announces a
// 16-bit length, and from 0xFFFE on a further ff ff announces a 32-bit one. For example, 70000 is
// 0x00011170 and is stored as ff, ff ff, 70 11 01 00.
TEST(Archive, StringLengthsUseTheShortestPrefix) {
  struct Case {
    int length;
    QByteArray prefix;
  } cases[] = {
      {0, QByteArray("\xff\xfe\xff\x00", 4)},
      {2, QByteArray("\xff\xfe\xff\x02", 4)},
      {254, QByteArray("\xff\xfe\xff\xfe", 4)},
      {255, QByteArray("\xff\xfe\xff\xff\xff\x00", 6)},
      {0xFFFD, QByteArray("\xff\xfe\xff\xff\xfd\xff", 6)},
      {0xFFFE, QByteArray("\xff\xfe\xff\xff\xff\xff\xfe\xff\x00\x00", 10)},
      {70000, QByteArray("\xff\xfe\xff\xff\xff\xff\x70\x11\x01\x00", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const QString text(c.length, QLatin1Char('a'));
    const QByteArray bytes = Stored([&](Archive& ar) { ar << text; });
    EXPECT_EQ(bytes.left(c.prefix.size()), c.prefix);
    // Each code unit takes two bytes after the prefix: length 2 gives 4 + 4 = 8 bytes in all.
    EXPECT_EQ(bytes.size(), c.prefix.size() + 2 * c.length);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(buffer, Archive::Load);
    EXPECT_EQ(ar.ReadString(), text);
  }
}

// Without the ff fe ff mark the length counts bytes, with the same widening: ff 00 01 means 0x0100
// = 256 bytes. A longer length form than needed is accepted, as in the last case, where 32 bits
// hold a 3. The bytes e9 74 are not valid UTF-8, since e9 would need continuation bytes after it,
// so they are read as Latin-1.
TEST(Archive, ReadsTheEightBitStringForm) {
  struct Case {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {QByteArray("\x03" "abc"), QStringLiteral("abc")},
      {QByteArray("\x00", 1), QString()},
      {QByteArray("\x02\xc3\xa9"), QString::fromUtf8("\u00e9")},       // UTF-8
      {QByteArray("\x02\xe9t"), QString::fromUtf8("\u00e9t")},         // not UTF-8: Latin-1
      {QByteArray("\xff\x00\x01", 3) + QByteArray(256, 'z'), QString(256, QLatin1Char('z'))},
      {QByteArray("\xff\xff\xff\x03\x00\x00\x00" "xyz", 10), QStringLiteral("xyz")},
  };
  for (const Case& c : cases) {
    QBuffer buffer;
    buffer.setData(c.bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(buffer, Archive::Load);
    EXPECT_EQ(ar.ReadString(), c.text);
    EXPECT_TRUE(ar.AtEnd());
  }
}

TEST(Archive, TruncatedDataThrowsAtEveryCut) {
  const QByteArray full = Stored([](Archive& ar) {
    ar << std::int32_t(7) << QStringLiteral("title") << 2.5;
    ar.WriteBlob(QByteArray(40, 'b'));
  });
  // The full data is 74 bytes: 4 for the integer, 4 + 10 for the string, 8 for the double and 8 +
  // 40 for the blob. The loop stops one short of that, so at least one byte is missing at each cut
  // and the four reads can't all succeed.
  for (qsizetype cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    for (bool sequential : {false, true}) {
      const auto cause = FailureOf(
          full.left(cut),
          [](Archive& ar) {
            ar.ReadInt32();
            ar.ReadString();
            ar.ReadDouble();
            ar.ReadBlob();
          },
          sequential);
      // Both causes are allowed because a cut may fall inside a fixed-size value or length, or
      // inside a body whose length was already read.
      EXPECT_TRUE(cause == ArchiveException::EndOfFile || cause == ArchiveException::BadLength);
    }
  }
}

TEST(Archive, LengthsBeyondTheDataAreRefusedWithoutAllocatingThem) {
  const auto readString = [](Archive& ar) { ar.ReadString(); };
  const auto readBlob = [](Archive& ar) { ar.ReadBlob(); };
  const QByteArray hugeString("\xff\xfe\xff\xff\xff\xff\xff\xff\xff\xff" "abcd", 14);  // 4G code units
  const QByteArray hugeEightBit("\xff\xff\xff\xff\xff\xff\x7f" "abcd", 11);
  // The 16-bit value 0xFFFE is the unicode mark and can't be a length; a string of 0xFFFE units is
  // stored with the 32-bit form instead.
  const QByteArray secondMark("\xff\xfe\xff\xff\xfe\xff" "ab", 8);
  // Eight ff bytes are -1 as a signed 64-bit length.
  QByteArray negativeBlob(8, '\xff');
  QByteArray hugeBlob("\x00\x00\x00\x00\x00\x00\x00\x40", 8);  // 2^62 bytes
  // The length says 16 bytes but only 5 follow.
  QByteArray longerThanData("\x10\x00\x00\x00\x00\x00\x00\x00" "short", 13);
  struct Case {
    const char* name;
    QByteArray bytes;
    std::function<void(Archive&)> read;
  } cases[] = {
      {"string of 4G units", hugeString, readString},
      {"8-bit string of 2G bytes", hugeEightBit, readString},
      {"second unicode mark", secondMark, readString},
      {"negative blob", negativeBlob, readBlob},
      {"blob of 2^62 bytes", hugeBlob, readBlob},
      {"blob longer than the data", longerThanData, readBlob},
  };
  for (const Case& c : cases) {
    for (bool sequential : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sequential ? " (sequential)" : ""));
      EXPECT_EQ(FailureOf(c.bytes, c.read, sequential), ArchiveException::BadLength);
    }
  }
  // A caller's own bound holds even when the data would allow more.
  const QByteArray blob = Stored([](Archive& ar) { ar.WriteBlob(QByteArray(100, 'x')); });
  EXPECT_EQ(FailureOf(blob, [](Archive& ar) { ar.ReadBlob(99); }), ArchiveException::BadLength);
}

TEST(Archive, WrongDirectionAndDeviceFailuresThrow) {
  QByteArray bytes("\x01\x00\x00\x00", 4);
  QBuffer readable(&bytes);
  readable.open(QIODevice::ReadOnly);
  {
    Archive loading(readable, Archive::Load);
    EXPECT_THROW(loading.WriteInt32(1), ArchiveException);
    EXPECT_EQ(loading.ReadInt32(), 1);
  }
  {
    // Storing onto a device that refuses writes: the failure surfaces at
    // the flush, and the destructor of an unclosed archive stays quiet.
    readable.seek(0);
    // A 4-byte buffer is filled by a single Int32, so the refused write may surface in WriteInt32
    // or in Close; both calls are inside the try for that reason.
    Archive storing(readable, Archive::Store, 4);
    EXPECT_THROW(storing.ReadInt32(), ArchiveException);
    try {
      storing.WriteInt32(5);
      storing.Close();
      ADD_FAILURE() << "a refused write was reported as written";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), ArchiveException::DeviceError);
    }
  }
  {
    Archive storing(readable, Archive::Store);
    storing.WriteInt32(5);  // buffered; the destructor's flush fails silently
  }
  // Neither storing archive changed the array behind the read-only device.
  EXPECT_EQ(bytes, QByteArray("\x01\x00\x00\x00", 4));
}

// Ten bytes hold two whole words and half of a third. TryReadUInt32 returns false there instead of
// throwing, and the two odd bytes stay unread, as Remaining shows.
TEST(Archive, WordCopyStopsCleanlyBeforeAPartialWord) {
  QBuffer buffer;
  buffer.setData(QByteArray("\x11\x11\x11\x11\x02\x00\x00\x00\x33\x33", 10));
  buffer.open(QIODevice::ReadOnly);
  Archive ar(buffer, Archive::Load);
  std::vector<std::uint32_t> words;
  std::uint32_t w;
  while (ar.TryReadUInt32(w)) words.push_back(w);
  EXPECT_EQ(words, (std::vector<std::uint32_t>{0x11111111u, 2u}));
  EXPECT_EQ(ar.Remaining(), 2);
}

}  // namespace
