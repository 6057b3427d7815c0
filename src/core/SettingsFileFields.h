#pragma once

// Field lists of the records every settings file shares: the [SYSTEM]
// header the settings writers put at the top, [FILESETUP], and the
// [NUMERICQXID] and [TRENDQXID] item assignments. See IniFields.h.

#include "core/CConfigData.h"
#include "core/IniFields.h"
#include "framework/Numbers.h"

#include <QFileInfo>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace inifields {

// A list of entries under numbered keys (walk(entry, number), numbers from
// 1). The writer walks every entry of `list`. The reader walks up to
// `limit` entries, each starting as `fresh`, and ends the list before the
// first entry for which `ends` is true.
template <class IO, class T, class Walk, class Ends>
void List(IO&, std::vector<T>& list, int limit, const T& fresh, Walk walk, Ends ends) {
  if constexpr (IO::kReading) list.assign(std::size_t(std::max(limit, 0)), fresh);
  for (std::size_t i = 0; i < list.size(); ++i) {
    walk(list[i], int(i) + 1);
    if constexpr (IO::kReading) {
      if (ends(list[i])) {
        list.resize(i);
        break;
      }
    }
  }
}

inline bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// ---- [SYSTEM] of a settings file -------------------------------------------

// The program's name and version as the settings files carry them.
inline const QString kProgramName = QStringLiteral("PelmoraEfree");
inline const QString kProgramVersion = QStringLiteral("PelmoraEfree Version 1.71");
// The newest file version this program reads, and the one it writes.
inline const QString kFileVersion = QStringLiteral("1.01");

// The header. ConfigType has bit 0 set by the view settings, bit 1 by the
// equipment transfer; the keys a writer leaves out are unset.
struct FileHeader {
  QString Version = kFileVersion;
  int ConfigType = 0;
  std::optional<QString> EquipmentNum;
  QString Simulator = kProgramName;
  std::optional<QString> AppVersion;
  QString CalcConstVal;

  double VersionNumber() const { return fw::atof(Version); }
  bool IsNewer() const { return VersionNumber() > 1.01; }
};

template <class IO>
void Fields(IO& io, FileHeader& h) {
  io.Section(QStringLiteral("SYSTEM"));
  io.Text("Version", h.Version, kFileVersion);
  io.Int("ConfigType", h.ConfigType, 0);
  if (h.EquipmentNum) io.Text("EquipmentNum", *h.EquipmentNum, QString());
  io.Text("Simulator", h.Simulator, QString());
  if (h.AppVersion) io.Text("AppVersion", *h.AppVersion, QString());
  io.Text("CalcConstVal", h.CalcConstVal, QStringLiteral("1,1,1,1,1"));
}

// The header of `file` as it stands (every key its default when missing).
inline FileHeader ReadFileHeader(const QString& file) {
  FileHeader h;
  FieldReader reader(file);
  Fields(reader, h);
  return h;
}

// ---- [FILESETUP] -------------------------------------------------------------

// Slices of the [FILESETUP] list: the file pane's folder, and the rest.
constexpr unsigned kFileLocation = 1, kFileColumns = 2;

// The file pane's folder (taken only when it names an existing folder), its
// automatic naming and its column widths. The comment is not among them: it
// goes into the file through the profile writer, with its quotes doubled.
template <class IO>
void FileSetupFields(IO& io, CConfigData& cfg) {
  io.Section(QStringLiteral("FILESETUP"));
  if (io.Walks(kFileLocation)) {
    QString location = cfg.FileLocation;
    io.Text("Location", location, cfg.DataFolder);
    if (IO::kReading && FolderExists(location)) cfg.FileLocation = location;
  }
  if (io.Walks(kFileColumns)) {
    int autoNaming = cfg.AutoNaming == 1 ? 1 : 0;
    io.Flag("AutoNaming", autoNaming, 1);
    if constexpr (IO::kReading) cfg.AutoNaming = autoNaming;
    for (int n = 0; n < 10; ++n) io.Int(Key("ColumnWidth", n + 1), cfg.ColumnWidths[n], -1);
  }
}

// ---- [NUMERICQXID] and [TRENDQXID] -------------------------------------------

// No instrument has more numeric items or item assignments than this.
constexpr int kMaxItems = 1000;

// A TRENDQXID item is written "%d,%d" (item, instrument); reading takes the
// number after the comma, or the whole value of an older file that has no
// comma.
struct TrendItemForm {
  static void Read(const QString& text, std::pair<int, int>& entry) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    entry.second = fw::atoi(comma < 0 ? text : text.mid(comma + 1));
  }
  static QString Write(const std::pair<int, int>& entry) {
    return QStringLiteral("%1,%2").arg(entry.first).arg(entry.second);
  }
};

// Which instrument each numeric item and each trend item is of. A writer
// replaces both sections; a reader ends each list at its first missing or
// negative entry. A trend item read is numbered by its place in the list.
template <class IO>
void ItemMapFields(IO& io, std::map<int, int>& numeric, std::map<int, int>& trend) {
  using Entry = std::pair<int, int>;
  std::vector<Entry> numericList(numeric.begin(), numeric.end()), trendList(trend.begin(), trend.end());
  io.Section(QStringLiteral("NUMERICQXID"));
  io.ClearSection();
  List(
      io, numericList, kMaxItems, Entry{-1, -1},
      [&](Entry& e, int n) { io.Ints(Key("Items", n), {&e.first, &e.second}, "-1,-1"); },
      [](const Entry& e) { return e.first < 0 || e.second < 0; });
  io.Section(QStringLiteral("TRENDQXID"));
  io.ClearSection();
  List(
      io, trendList, kMaxItems, Entry{-1, -1},
      [&](Entry& e, int n) {
        e.first = IO::kReading ? n - 1 : e.first;
        io.template Value<TrendItemForm>(Key("Items", n), e, "-1");
      },
      [](const Entry& e) { return e.second < 0; });
  if constexpr (IO::kReading) {
    numeric.clear();
    trend.clear();
    for (const Entry& e : numericList) numeric[e.first] = e.second;  // a later entry of an item wins
    for (const Entry& e : trendList) trend[e.first] = e.second;
  }
}

}  // namespace inifields
