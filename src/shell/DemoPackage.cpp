/*
 * Packs a demonstration into one file and unpacks it again. WriteDemoPackage and
 * ExtractDemoPackage mirror each other: header, recording words up to an end word, icon, ini. No
 * directory tells where a part starts, so a change of order or type on one side needs the same on
 * the other. ScanAndExtract unpacks a whole folder and sorts the result; DeleteDemoDataFiles
 * removes the extracted files. Archive errors travel as ArchiveException and become false in the
 * functions that open a package.
 */
#include "shell/DemoPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"
#include "instrument/DemoModels.h"
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"

namespace demopackage {

namespace {

bool Skipped(const QString& name) {
  return name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('['));
}

bool IsTag(std::uint32_t word) { return word == kNumericTag || word == kWaveTag; }

// Copies n words from the archive to the output; n is bounded by what is
// left of the input first.
void CopyWords(fw::Archive& in, QIODevice& out, std::uint32_t n) {
  // The arithmetic is 64-bit because n = 0x40000000 means 4 GiB, which would wrap to 0 in 32 bits.
  // The copy then goes in pieces of at most 1 MiB, so a large record is not held in memory whole.
  const qint64 bytes = qint64(n) * 4;
  const qint64 left = in.Remaining();
  if (left >= 0 && bytes > left) throw fw::ArchiveException(fw::ArchiveException::BadLength);
  constexpr qint64 kChunk = 1 << 20;
  for (qint64 done = 0; done < bytes;) {
    const qint64 step = std::min(kChunk, bytes - done);
    const QByteArray chunk = in.ReadRaw(step);
    if (out.write(chunk) != chunk.size()) throw fw::ArchiveException(fw::ArchiveException::DeviceError);
    done += step;
  }
}

// Low byte first, whatever the host's byte order: 0x11223344 is written as 44 33 22 11.
void WriteWord(QIODevice& out, std::uint32_t word) {
  const char b[4] = {char(word & 0xFF), char((word >> 8) & 0xFF), char((word >> 16) & 0xFF), char(word >> 24)};
  if (out.write(b, 4) != 4) throw fw::ArchiveException(fw::ArchiveException::DeviceError);
}

// The recording part of a package into `out`, up to and with the end word.
void ExtractRecordWords(fw::Archive& in, QIODevice& out) {
  // Only a word at a record's start is tested. In 0x11111111, 7, 2, a, b the two payload words are
  // copied unread, so one that equals the end word does not stop the loop.
  for (;;) {
    const std::uint32_t word = in.ReadUInt32();
    WriteWord(out, word);
    if (word == kEndWord) return;
    if (!IsTag(word)) continue;
    WriteWord(out, in.ReadUInt32());
    const std::uint32_t n = in.ReadUInt32();
    WriteWord(out, n);
    CopyWords(in, out, n);
  }
}

// One embedded file of a package into `path`.
QByteArray ExtractFileBlob(fw::Archive& in, const QString& path) {
  const QByteArray bytes = in.ReadBlob();
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
    throw fw::ArchiveException(fw::ArchiveException::DeviceError);
  return bytes;
}

}  // namespace

QStringList ListPackages(const QString& folder) {
  QStringList out;
  // An empty path would make QDir mean the current directory.
  if (folder.isEmpty()) return out;
  const QDir dir(folder);
  const QFileInfoList files =
      dir.entryInfoList({QStringLiteral("*.demo")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& f : files)
    if (!Skipped(f.fileName())) out << f.absoluteFilePath();
  return out;
}

QString IniCompanion(const QString& dataFile) { return dataFile.left(dataFile.size() - 3) + QStringLiteral("ini"); }

QString ExtractedFile(const QString& folder, int n, const QString& ext) {
  return QDir(folder).filePath(QStringLiteral("~$demodata%1.%2").arg(n).arg(ext));
}

bool ReadDemoHeader(fw::Archive& ar, DemoEntry& entry) {
  entry.DataFile = ar.ReadString();
  entry.IconFile = ar.ReadString();
  entry.name = ar.ReadString();
  entry.number = ar.ReadInt32();
  entry.alignment = ar.ReadInt32();
  entry.EquipmentCount = ar.ReadInt32();
  entry.ModelIndex = ar.ReadInt32();
  // Tested only after all seven reads, so an out-of-range value still leaves the entry filled.
  return entry.number >= 0 && entry.number < kMaxTitles && entry.EquipmentCount >= 1 && entry.EquipmentCount <= 4 &&
         entry.ModelIndex >= 0 && entry.ModelIndex < DemoModelCount();
}

// Turns the exception of a short header into false; the overload above lets it through to its
// caller.
bool ReadDemoHeader(const QString& packagePath, DemoEntry& entry) {
  QFile file(packagePath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  try {
    fw::Archive ar(file, fw::Archive::Load);
    return ReadDemoHeader(ar, entry);
  } catch (const fw::ArchiveException&) {
    return false;
  }
}

void CopyRecordWords(const QString& dataFile, fw::Archive& ar) {
  QFile file(dataFile);
  if (!dataFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
    fw::Archive in(file, fw::Archive::Load);
    std::uint32_t word = 0;
    while (in.TryReadUInt32(word)) {
      // An end word in the data ends the recording here, as every reader of
      // the package and of the recording stops there.
      if (word == kEndWord) break;
      if (!IsTag(word)) {
        ar.WriteUInt32(word);
        continue;
      }
      std::uint32_t value = 0, n = 0;
      if (!in.TryReadUInt32(value) || !in.TryReadUInt32(n)) break;
      // A record whose count runs past the end is left out whole, so that
      // the package stays readable.
      if (qint64(n) * 4 > in.Remaining()) break;
      // The record is read whole before its tag is written, so a failed read leaves no half record
      // in the package.
      QByteArray words;
      try {
        words = in.ReadRaw(qint64(n) * 4);
      } catch (const fw::ArchiveException&) {
        break;  // a read error ends the copy
      }
      ar.WriteUInt32(word);
      ar.WriteUInt32(value);
      ar.WriteUInt32(n);
      ar.WriteRaw(words);
    }
  }
  // Written in every case, even for a recording that did not open, because ExtractRecordWords
  // returns nowhere else.
  ar.WriteUInt32(kEndWord);
}

void AppendFileBlob(const QString& file, fw::Archive& ar) {
  QFile f(file);
  QByteArray bytes;
  // A missing or too large file becomes an empty blob, so whatever follows it is still found in
  // its place.
  if (!file.isEmpty() && f.open(QIODevice::ReadOnly) && f.size() <= fw::Archive::kMaxBlobSize) bytes = f.readAll();
  ar.WriteBlob(bytes);
}

bool WriteDemoPackage(const DemoEntry& entry) {
  if (entry.PackagePath.isEmpty()) return false;
  QSaveFile file(entry.PackagePath);
  if (!file.open(QIODevice::WriteOnly)) return false;
  try {
    fw::Archive ar(file, fw::Archive::Store);
    ar.WriteString(entry.DataFile);
    ar.WriteString(entry.IconFile);
    ar.WriteString(entry.name);
    ar.WriteInt32(entry.number);
    ar.WriteInt32(entry.alignment);
    ar.WriteInt32(entry.EquipmentCount);
    ar.WriteInt32(entry.ModelIndex);
    CopyRecordWords(entry.DataFile, ar);
    AppendFileBlob(entry.IconFile, ar);
    // IniCompanion would turn an empty path into the relative name "ini", so the empty path is
    // passed on instead.
    AppendFileBlob(entry.DataFile.isEmpty() ? QString() : IniCompanion(entry.DataFile), ar);
    ar.Close();
  } catch (const fw::ArchiveException&) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool ExtractDemoPackage(const QString& packagePath, int n, const QString& folder, DemoEntry& entry) {
  entry.PackagePath = packagePath;
  // Cleared first and set last: after a failure partial files may remain, but the entry is not
  // startable.
  entry.Startable = false;
  const QString fdt = ExtractedFile(folder, n, QStringLiteral("fdt"));
  const QString ini = ExtractedFile(folder, n, QStringLiteral("ini"));
  const QString ico = ExtractedFile(folder, n, QStringLiteral("ico"));
  QFile file(packagePath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  try {
    fw::Archive in(file, fw::Archive::Load);
    if (!ReadDemoHeader(in, entry)) return false;
    {
      QFile out(fdt);
      if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fw::ArchiveException(fw::ArchiveException::DeviceError);
      ExtractRecordWords(in, out);
      // QFile buffers its writes, so a full disk may show only here; closing in the destructor
      // would hide it.
      if (!out.flush()) throw fw::ArchiveException(fw::ArchiveException::DeviceError);
    }
    const QByteArray icon = ExtractFileBlob(in, ico);
    ExtractFileBlob(in, ini);
    if (!icon.isEmpty()) {
      QImageReader reader(ico);
      // An icon that cannot be decoded gives a null image and does not fail the package.
      entry.icon = reader.read();
    }
  } catch (const fw::ArchiveException&) {
    return false;
  }
  entry.ExtractedData = fdt;
  entry.Startable = true;
  return true;
}

void SortByTitle(std::vector<DemoEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DemoEntry& a, const DemoEntry& b) { return a.number < b.number; });
}

// Goes from index to name and from name to kind; the first row with that name decides, and a name
// in no row gives false.
bool CanConnect(int modelIndex) {
  const QLatin1String name(DemoModelName(modelIndex));
  if (name.isEmpty()) return false;
  for (const ModelKindRow& row : ModelKindRows())
    if (name == QLatin1String(row.Name)) return IsIdentifiableKind(row.Kind);
  return false;
}

std::vector<DemoEntry> ScanAndExtract(const QString& folder) {
  std::vector<DemoEntry> entries;
  int n = 0;
  for (const QString& path : ListPackages(folder)) {
    DemoEntry entry;
    // The result is ignored: a failed package stays in the list, not startable, and still uses up
    // its n. After the sort n is not the list position: if the second package has the lower title
    // index it comes first, but its data is still ~$demodata1.
    ExtractDemoPackage(path, n++, folder, entry);
    entries.push_back(std::move(entry));
  }
  SortByTitle(entries);
  return entries;
}

void DeleteDemoDataFiles(const QString& folder) {
  // Without this the current directory would be searched and its matching files deleted.
  if (folder.isEmpty()) return;
  QDir dir(folder);
  const QStringList names =
      dir.entryList({QStringLiteral("~$demodata*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names)
    if (!Skipped(name)) dir.remove(name);
}

QString DemoFolder() {
  const CConfigData* config = AppConfig();
  return config ? config->SimDataFolder : QString();
}

}  // namespace demopackage
