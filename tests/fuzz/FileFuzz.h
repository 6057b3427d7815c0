#pragma once

// Settings files made from the fuzz input: a driver writes its sections
// with the values a fresh object holds, the input then replaces values with
// garbage fields (numbers at and beyond every integer width, reals, words,
// raw bytes) or drops their lines. The driver reads that file and writes it
// (the first saved file), reads the saved file and writes it again: both
// saved files must be equal, whatever the first file held, and hold nothing
// NaN or infinite. A difference is reported with the first differing line
// and ends the program.
//
// A driver plugs in with its sections (the group's file writer and reader
// under the section word) and a shape of the fresh object (see
// Qx7300Files.cpp).

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ReplyFuzz.h"
#include "base/CIniFileMap.h"
#include "framework/Profile.h"

namespace replyfuzz {

template <class Driver>
struct FileSection {
  const char* word;
  std::function<void(Driver&, const QString& file, const QString& section, CIniFileMap* map)> save;
  std::function<void(Driver&, const QString& file, const QString& section)> load;
};

// A group whose file operations take the model object.
#define PE_FILE_EQ(word, group)                                                                                     \
  {                                                                                                                 \
    word, [](auto& e, const QString& f, const QString& s, CIniFileMap* m) { e.group.EquipmentToFile(e, f, s, m); }, \
        [](auto& e, const QString& f, const QString& s) { e.group.FileToEquipment(e, f, s); }                       \
  }
// A group whose file operations need only the file.
#define PE_FILE_PLAIN(word, group)                                                                               \
  {                                                                                                              \
    word, [](auto& e, const QString& f, const QString& s, CIniFileMap* m) { e.group.EquipmentToFile(f, s, m); }, \
        [](auto& e, const QString& f, const QString& s) { e.group.FileToEquipment(f, s); }                       \
  }

namespace filefuzz {

QString SectionOf(const char* word);
QByteArray ReadAll(const QString& file);
void WriteAll(const QString& file, const QByteArray& bytes);
// The file's "key=value" lines with values replaced or lines dropped as the
// input says.
QByteArray Mutate(const QByteArray& text, Input& in);
// The first "key=value" line of a saved file whose value (or a part of
// it) is NaN or infinite, among the number keys of `numbers` (a file of the
// same driver: a key whose every part there is a number; a text key, a name
// or an expression, may hold the word "NaN"); empty when none.
inline std::string NonFiniteSaved(const QByteArray& file, const QByteArray& numbers) {
  QSet<QByteArray> numberKeys;
  QByteArray section;
  for (const QByteArray& line : numbers.split('\n')) {
    const QByteArray t = line.trimmed();
    if (t.startsWith('[')) section = t;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0) continue;
    bool all = true;
    for (const QByteArray& part : t.mid(eq + 1).split(',')) {
      bool ok = false;
      part.trimmed().toDouble(&ok);
      all = all && ok;
    }
    if (all) numberKeys.insert(section + t.left(eq));
  }
  section.clear();
  for (const QByteArray& line : file.split('\n')) {
    const QByteArray t = line.trimmed();
    if (t.startsWith('[')) section = t;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0 || !numberKeys.contains(section + t.left(eq))) continue;
    for (QByteArray part : t.mid(eq + 1).split(',')) {
      part = part.trimmed().toLower();
      if (part.startsWith('+') || part.startsWith('-')) part = part.mid(1);
      if (part == "nan" || part == "inf" || part == "infinity") return t.toStdString();
    }
  }
  return {};
}
// Reports the first line where the two saved files differ and ends the
// program.
[[noreturn]] void Differ(const QByteArray& read, const QByteArray& first, const QByteArray& second);

}  // namespace filefuzz

template <class Driver>
void SaveAll(Driver& d, const std::vector<FileSection<Driver>>& sections, const QString& file) {
  filefuzz::WriteAll(file, QByteArray());
  CIniFileMap map;
  for (const FileSection<Driver>& s : sections) s.save(d, file, filefuzz::SectionOf(s.word), &map);
  map.Unload();
}

template <class Driver>
void LoadAll(Driver& d, const std::vector<FileSection<Driver>>& sections, const QString& file) {
  const fw::ProfileReadScope pin(file);
  for (const FileSection<Driver>& s : sections) s.load(d, file, filefuzz::SectionOf(s.word));
}

// Load, save, load the saved file, save: the two saved files are equal.
template <class Driver>
void RoundTrip(const std::vector<FileSection<Driver>>& sections,
               const std::function<void(Driver&, std::uint8_t)>& shape, const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  QTemporaryDir dir;
  if (!dir.isValid()) return;
  const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
  const QString mutated = dir.filePath(QStringLiteral("mutated.ini"));
  const QString first = dir.filePath(QStringLiteral("first.ini"));
  const QString second = dir.filePath(QStringLiteral("second.ini"));
  const std::uint8_t how = in.Byte();
  {
    Driver d;
    shape(d, how);
    SaveAll(d, sections, fresh);
  }
  const QByteArray read = filefuzz::Mutate(filefuzz::ReadAll(fresh), in);
  filefuzz::WriteAll(mutated, read);
  Driver d;
  shape(d, how);
  LoadAll(d, sections, mutated);
  SaveAll(d, sections, first);
  LoadAll(d, sections, first);
  SaveAll(d, sections, second);
  const QByteArray a = filefuzz::ReadAll(first);
  const QByteArray b = filefuzz::ReadAll(second);
  // Whatever the file held, nothing NaN or infinite is kept.
  if (const std::string bad = filefuzz::NonFiniteSaved(a, filefuzz::ReadAll(fresh)); !bad.empty()) {
    filefuzz::WriteAll(QStringLiteral("fuzz-read.ini"), read);
    std::fprintf(stderr, "settings file: a non-finite value was saved: %s\n", bad.c_str());
    std::abort();
  }
  if (a != b) filefuzz::Differ(read, a, b);
}

}  // namespace replyfuzz
