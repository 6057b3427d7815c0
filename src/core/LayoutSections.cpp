// Window layout sections: the binary view layout file of the main window
// carried to and from the layout sections of INI files, per instrument.
//
// Section of instrument n (0 to 3) and layout entry v (0 to 6):
// "<word><10n + v + 1>", word "VIEWLAYOUT" (measure) or "ANALYZEVIEWLAYOUT".
// The layout file holds seven entries (State, and the ten placement values
// when State is negative, i.e. the view is open), then the four splitter
// values of the numeric list view.

#include "core/CConfigData.h"

#include "base/CIniFileMap.h"
#include "core/IniFields.h"
#include "framework/Archive.h"
#include "framework/Profile.h"

#include <QFile>
#include <QSaveFile>

#include <vector>

namespace {

constexpr int kEntries = 7;
const char* const kPlacementKeys[10] = {"Flags",          "ShowCmd",         "MinPositionX",    "MinPositionY",
                                        "MaxPositionX",   "MaxPositionY",    "NormalPositionL", "NormalPositionT",
                                        "NormalPositionR", "NormalPositionB"};
const char* const kSplitKeys[4] = {"Split1X", "Split1Y", "Split2X", "Split2Y"};
// The most words a layout file has.
constexpr std::size_t kMaxWords = kEntries * (1 + std::size(kPlacementKeys)) + std::size(kSplitKeys);
// The State of an entry the sections lack.
constexpr int kNoState = -1;

const QString kMeasureWord = QStringLiteral("VIEWLAYOUT");
const QString kAnalyzeWord = QStringLiteral("ANALYZEVIEWLAYOUT");

QString layoutSection(const QString& word, int n, int v) { return word + QString::number(10 * n + v + 1); }

// The words of a layout file, and the writer's place in them.
struct LayoutWords {
  std::vector<std::int32_t> words;
  std::size_t at = 0;
};

// The next word under `key`, into `value`. False where the record ends: the
// writer has no more words, or the reader finds no State.
template <class IO>
bool word(IO& io, LayoutWords& r, const char* key, int def, int& value) {
  value = def;
  if constexpr (IO::kReading) {
    io.Int(key, value, def);
    if (def == kNoState && value == kNoState) return false;
    r.words.push_back(value);
  } else {
    if (r.at == r.words.size()) return false;
    value = r.words[r.at++];
    io.Int(key, value, def);
  }
  return true;
}

// The sections of instrument n in the order of the layout file's words.
// True when the record is complete. The writer stops where the layout file
// ends (a file that ends before its splitter values is one saved while the
// numeric list view was closed) and marks the closed entries with HideView
// once every entry is there; readers never take HideView.
template <class IO>
bool Fields(IO& io, LayoutWords& r, const QString& prefix, int n) {
  std::vector<int> closed;
  int value = 0;
  for (int v = 0; v < kEntries; ++v) {
    io.Section(layoutSection(prefix, n, v));
    int state = kNoState;
    if (!word(io, r, "State", kNoState, state)) return false;
    if (state >= 0) {
      closed.push_back(v);
      continue;
    }
    for (const char* key : kPlacementKeys)
      if (!word(io, r, key, 0, value)) return false;
  }
  if constexpr (!IO::kReading) {
    QString hidden = QStringLiteral("1");
    for (int v : closed) {
      io.Section(layoutSection(prefix, n, v));
      io.Text("HideView", hidden, QString());
    }
  }
  io.Section(layoutSection(prefix, n, 1));
  for (const char* key : kSplitKeys)
    if (!word(io, r, key, 0, value)) return false;
  return true;
}

// Layout file -> sections of instrument n. False when the layout file cannot
// be read; a file that ends early leaves what was read and is still true.
bool writeLayout(const QString& prefix, const QString& layoutFile, const QString& ini, int n) {
  if (n < 0 || n >= kMaxEquipments) return false;
  QFile f(layoutFile);
  if (!f.open(QIODevice::ReadOnly)) return false;
  LayoutWords r;
  try {
    fw::Archive ar(f, fw::Archive::Load);
    std::uint32_t w = 0;
    while (r.words.size() < kMaxWords && ar.TryReadUInt32(w)) r.words.push_back(std::int32_t(w));
  } catch (const fw::ArchiveException&) {
    // A damaged file: the words read so far are written.
  }
  CIniFileMap map;
  inifields::FieldWriter writer(map, ini);
  Fields(writer, r, prefix, n);
  map.Unload();
  return true;
}

// Sections of instrument n -> layout file. False when the file cannot be
// written (the old file then stays as it was) or an entry's State is missing
// (the file then holds the entries before it).
bool readLayout(const QString& prefix, const QString& layoutFile, const QString& ini, int n) {
  if (n < 0 || n >= kMaxEquipments) return false;
  QSaveFile f(layoutFile);
  if (!f.open(QIODevice::WriteOnly)) return false;
  LayoutWords r;
  inifields::FieldReader reader(ini);
  const bool complete = Fields(reader, r, prefix, n);
  try {
    fw::Archive ar(f, fw::Archive::Store);
    for (std::int32_t w : r.words) ar.WriteInt32(w);
    ar.Close();
  } catch (const fw::ArchiveException&) {
    return false;  // the new file is dropped
  }
  return f.commit() && complete;
}

void deleteLayouts(const QString& prefix, const QString& ini) {
  for (int n = 0; n < kMaxEquipments; ++n)
    for (int v = 0; v < kEntries; ++v) fw::WritePrivateProfileString(layoutSection(prefix, n, v), std::nullopt, std::nullopt, ini);
}

}  // namespace

bool CConfigData::WriteViewLayout(const QString& file, int n) {
  return writeLayout(kMeasureWord, MeasureLayoutPath, TargetFile(file), n);
}

bool CConfigData::ReadViewLayout(const QString& file, int n) {
  return readLayout(kMeasureWord, MeasureLayoutPath, TargetFile(file), n);
}

void CConfigData::DeleteViewLayout(const QString& file) { deleteLayouts(kMeasureWord, TargetFile(file)); }

void CConfigData::CopyViewLayouts(const QString& file) {
  DeleteViewLayout(file);
  for (int n = 0; n < kMaxEquipments; ++n)
    if (ReadViewLayout(SettingsFilePath, n)) WriteViewLayout(file, n);
  ReadViewLayout(SettingsFilePath, MeasureEquipmentIndex());
}

bool CConfigData::WriteAnalyzeViewLayout(const QString& file, int n) {
  return writeLayout(kAnalyzeWord, AnalyzeLayoutPath, TargetFile(file), n);
}

bool CConfigData::ReadAnalyzeViewLayout(const QString& file, int n) {
  return readLayout(kAnalyzeWord, AnalyzeLayoutPath, TargetFile(file), n);
}

void CConfigData::DeleteAnalyzeViewLayout(const QString& file) { deleteLayouts(kAnalyzeWord, TargetFile(file)); }

void CConfigData::CopyAnalyzeViewLayouts(const QString& file) {
  DeleteAnalyzeViewLayout(file);
  for (int n = 0; n < kMaxEquipments; ++n)
    if (ReadAnalyzeViewLayout(SettingsFilePath, n)) WriteAnalyzeViewLayout(file, n);
  ReadAnalyzeViewLayout(SettingsFilePath, AnalyzeEquipmentIndex());
}
