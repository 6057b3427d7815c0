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

const QString kMeasureWord = QStringLiteral("VIEWLAYOUT");
const QString kAnalyzeWord = QStringLiteral("ANALYZEVIEWLAYOUT");

QString layoutSection(const QString& word, int n, int v) { return word + QString::number(10 * n + v + 1); }

// Layout file -> sections of instrument n. False when the layout file cannot
// be read; a file that ends early leaves what was read and is still true.
bool writeLayout(const QString& word, const QString& layoutFile, const QString& ini, int n) {
  if (n < 0 || n >= kMaxEquipments) return false;
  QFile f(layoutFile);
  if (!f.open(QIODevice::ReadOnly)) return false;
  CIniFileMap map;
  auto put = [&](int v, const char* key, std::int32_t value) {
    map.WriteProfileString(layoutSection(word, n, v), QString::fromLatin1(key), QString::number(value), ini);
  };
  std::vector<int> closed;
  try {
    fw::Archive ar(f, fw::Archive::Load);
    for (int v = 0; v < kEntries; ++v) {
      const std::int32_t state = ar.ReadInt32();
      put(v, "State", state);
      if (state < 0) {
        for (const char* key : kPlacementKeys) put(v, key, ar.ReadInt32());
      } else {
        closed.push_back(v);
      }
    }
    // HideView marks the closed entries; a file that ends before its
    // splitter values is one saved while the numeric list view was closed.
    for (int v : closed) map.WriteProfileString(layoutSection(word, n, v), QStringLiteral("HideView"), QStringLiteral("1"), ini);
    for (const char* key : kSplitKeys) put(1, key, ar.ReadInt32());
  } catch (const fw::ArchiveException&) {
    // A damaged file: the keys written so far stay.
  }
  map.Unload();
  return true;
}

// Sections of instrument n -> layout file. False when the file cannot be
// written (the old file then stays as it was) or an entry's State is missing
// (the file then holds the entries before it).
bool readLayout(const QString& word, const QString& layoutFile, const QString& ini, int n) {
  if (n < 0 || n >= kMaxEquipments) return false;
  QSaveFile f(layoutFile);
  if (!f.open(QIODevice::WriteOnly)) return false;
  bool complete = true;
  try {
    fw::Archive ar(f, fw::Archive::Store);
    for (int v = 0; v < kEntries && complete; ++v) {
      const QString section = layoutSection(word, n, v);
      const int state = fw::GetPrivateProfileInt(section, QStringLiteral("State"), -1, ini);
      if (state == -1) {
        complete = false;
        break;
      }
      ar.WriteInt32(state);
      if (state < 0)
        for (const char* key : kPlacementKeys) ar.WriteInt32(fw::GetPrivateProfileInt(section, QString::fromLatin1(key), 0, ini));
    }
    if (complete)
      for (const char* key : kSplitKeys)
        ar.WriteInt32(fw::GetPrivateProfileInt(layoutSection(word, n, 1), QString::fromLatin1(key), 0, ini));
    ar.Close();
  } catch (const fw::ArchiveException&) {
    return false;  // the new file is dropped
  }
  return f.commit() && complete;
}

void deleteLayouts(const QString& word, const QString& ini) {
  for (int n = 0; n < kMaxEquipments; ++n)
    for (int v = 0; v < kEntries; ++v) fw::WritePrivateProfileString(layoutSection(word, n, v), std::nullopt, std::nullopt, ini);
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
