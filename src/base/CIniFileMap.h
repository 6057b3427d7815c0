#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

#include "framework/IniText.h"
#include "framework/WinTypes.h"

// The batch writer of settings files. A settings file is written key by key
// (a model driver alone writes several hundred keys); writing each key with
// the write-through profile writer would read and rewrite the whole file
// every time. A CIniFileMap loads the file once, edits its text in memory,
// keeps an index of where each section begins, and writes the file once, at
// Unload (explicitly, on a write to another file, or on destruction).
//
// WriteProfileString takes the same arguments as fw::WritePrivateProfileString
// and falls back to it whenever the file cannot be loaded, so every writer
// can use it unconditionally. Reading is not offered: readers use the
// profile functions, which see the writes once the map is unloaded.
//
// Sections and keys are recognised exactly as the profile functions read
// them (without regard to case, blanks trimmed, first occurrence wins), so
// the map never adds a section or key that a reader would not find. Edits:
// - a missing section is appended at the end of the text with its key;
// - a missing key is inserted just before the next section header (so after
//   any blank lines that end its section), or at the end of the text;
// - an existing key keeps its line up to the "="; the value and every line
//   end directly after it (blank lines included) become value + CR LF.
//
// Unload writes the text through a temporary file that is renamed into place,
// so a crash never leaves a half-written file. When the file was changed by
// someone else since Load, the writes of this map are applied again to the
// file as it is now, so neither side's keys are lost.
//
// Not thread-safe: one object belongs to one writer at a time.
class CIniFileMap {
 public:
  CIniFileMap();
  virtual ~CIniFileMap();
  CIniFileMap(const CIniFileMap&) = delete;
  CIniFileMap& operator=(const CIniFileMap&) = delete;

  // Sets section/key to value in file. A key or value of std::nullopt
  // (removal of a section or of a key) is handed to the profile writer, after
  // this map has written what it holds, and its result is returned. FALSE for
  // a name or value the profile writer would refuse.
  bool WriteProfileString(const QString& section, const std::optional<QString>& key,
                          const std::optional<QString>& value, const QString& file);

  // Loads the file (called by WriteProfileString). True when it is already
  // the loaded one; another loaded file is unloaded first. A missing file
  // loads as empty text (it is created at Unload when something was written).
  bool Load(const QString& file);
  // Writes the text back when it changed and releases the file. False when
  // the file could not be written, and when any write since the last Unload
  // did not happen (one handed to the profile writer because the file could
  // not be loaded, and refused there): a write that did not happen is an
  // error, even with nothing left to write.
  bool Unload();
  // Rebuilds the section index (called by WriteProfileString when needed).
  // The index always holds the first occurrence of every section; `section`
  // and `replace` are accepted for the callers' sake and change nothing.
  void UpdateMap(const QString& section, bool replace);
  // The position in the text just after the "=" of the key's line in the
  // section's first occurrence, or -1; `sectionPos` is the position of that
  // section's header line, or -1 when the section is missing.
  int findKey(const QString& section, const QString& key, int& sectionPos) const;

  // The loaded file (absolute), or empty.
  QString FileName() const { return fileName_; }

 private:
  struct Write {
    QString section, key, value;
  };
  void apply(const Write& w);
  bool writeBack();
  void release();
  bool fail(const QString& description);

  QString fileName_;
  bool open_ = false;  // false after a failed Load: writes fall back until another file
  bool lostWrite_ = false;  // a write since the last Unload did not happen
  bool existed_ = false;
  fw::ini::Encoding encoding_ = fw::ini::Encoding::Utf8;
  QString text_;
  QString loadedText_;
  QByteArray loadedBytes_;
  bool droppedZeros_ = false;
  QHash<QString, int> sectionIndex_;  // folded section name -> header line position
  bool indexStale_ = true;
  std::vector<Write> writes_;  // since Load, to apply again when the file changed meanwhile
};
