#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "framework/WinTypes.h"

// The profile (INI file) functions every part of the program reads and
// writes its settings files, layout files and language files with.
//
// - Sections and keys are matched without regard to case; blanks around
//   names and values are ignored. When a section or a key occurs more than
//   once, the first occurrence is the one read, written and listed.
// - A section header is a line "[name]"; a key line is "key=value". Other
//   lines (blank lines, comments, lines without "=" or "]") are skipped by
//   readers and kept by writers.
// - Files that begin with the UTF-16LE byte-order mark are read and written
//   as UTF-16LE; other files are read as UTF-8, or as Windows-1252 when they
//   are not valid UTF-8, and are written in the encoding they were read in
//   (a Windows-1252 file whose new text that code page cannot hold becomes
//   UTF-8). Lines are written with CR LF.
// - A missing, empty, unreadable or binary file, or one above 64 MiB, reads
//   as a file without sections: every read gives its default.
// - Writes are write-through: once WritePrivateProfileString returns, every
//   reader in this or another process sees the new value. The file is
//   replaced through a temporary file and a rename, so a reader never sees a
//   half-written file and a crash never leaves one.
// - Every function is thread-safe. Parsed files are cached and re-read when
//   the file changes on disk, also when it changes twice within one second.
// - A relative file name is taken relative to the current folder.
namespace fw::ini {
class Document;
}

namespace fw {

// The value of the key, with one pair of enclosing quotes (double or single,
// the same at both ends) removed, or `def` (without trailing spaces) when the
// section or the key is missing.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def, const QString& file);

// The same, for a caller's buffer of `size` characters: `out` receives at
// most size - 1 characters (a character pair is never split); returns the
// number of characters in `out`.
DWORD GetPrivateProfileString(const QString& section, const QString& key, const QString& def, QString& out, DWORD size,
                              const QString& file);

// The value of the key as GetPrivateProfileString gives it, or none when the
// section or the key is missing: a reader that must tell a missing key from
// a present one looks the key up once.
std::optional<QString> GetPrivateProfileValue(const QString& section, const QString& key, const QString& file);

// What GetPrivateProfileString gives for a value GetPrivateProfileValue
// answered: `def` (without trailing spaces) for none; with `size` above 0,
// what the caller's buffer of that many characters receives.
QString ProfileStringOf(const std::optional<QString>& value, const QString& def, int size = 0);

// The value read as an integer: `def` when the key is missing or its value
// empty; otherwise an optional sign and the leading decimal digits (0 when
// there are none; "12abc" gives 12; values wrap at 32 bits, so a colour
// written as "4294967295" reads as -1).
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file);

// Sets key = value in the section; creates the file, the section and the key
// as needed (a new section goes at the end of the file, a new key after the
// last line of its section).
//   key == std::nullopt:   removes the section (every occurrence) with its keys;
//   value == std::nullopt: removes the key from the section.
// An empty QString is a value like any other (it writes "key="); a null
// section writes nothing (TRUE only when key and value are nullopt). Returns
// FALSE when the file cannot be written (no such folder, file too large,
// another writer holding the folder for seconds), or when a name or value
// would break the file's structure: a line break or NUL anywhere, "]" in a
// section name, "=" in a key or a key beginning with "[".
bool WritePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file);

// One version of a file for many reads. Each call above confirms that the
// file is still the cached version, and a file written in the last two
// seconds can only be confirmed by reading it whole; a load of hundreds of
// keys reads the file once through a snapshot instead. The file is read (or
// its cached version confirmed) when the snapshot is made; every lookup then
// answers from that version exactly as the function of the same name would.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const QString& file);
  QString GetString(const QString& section, const QString& key, const QString& def) const;
  DWORD GetString(const QString& section, const QString& key, const QString& def, QString& out, DWORD size) const;
  int GetInt(const QString& section, const QString& key, int def) const;

 private:
  std::shared_ptr<const ini::Document> doc_;
};

// Pins one version of a file for the reads this thread makes while the
// scope lives: every profile function above reads that file from the version
// current when the scope began, without confirming it again on each call. A
// transfer of a whole settings file reads hundreds of keys; the file is
// checked once instead of once per key. A write this thread makes to the
// file within the scope pins the file as that write left it; changes from
// elsewhere are not seen. An inner scope of the same file changes nothing.
class ProfileReadScope {
 public:
  explicit ProfileReadScope(const QString& file);
  ~ProfileReadScope();
  ProfileReadScope(const ProfileReadScope&) = delete;
  ProfileReadScope& operator=(const ProfileReadScope&) = delete;

 private:
  QString key_;  // empty when this scope pinned nothing
};

// The names of the sections, in file order, each once.
QStringList GetPrivateProfileSectionNames(const QString& file);
// The keys of the section, in file order, each once.
QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file);
// The "key=value" lines of the section (blanks around key and value removed,
// quotes kept), in file order, one per key.
QStringList GetPrivateProfileSection(const QString& section, const QString& file);

}  // namespace fw
