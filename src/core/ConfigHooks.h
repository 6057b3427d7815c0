#pragma once

#include <QString>

#include <functional>
#include <vector>

class CConfigData;

// Services that the configuration store calls but other parts of the
// program provide. Each is a settable function; an empty one means the
// service is not there (the store then does what the comment says).

// The language texts and the language selection. While these are empty the
// built-in texts stand: no language list, no language file is loaded, and
// the store writes no language keys.
struct ConfigLanguageHooks {
  // Rebuilds the language list and sets Settings.SelectedLanguage and
  // Settings.CurrentLanguageFile.
  std::function<void(CConfigData&)> LoadLanguageList;
  // Loads a language file (empty: the built-in texts) into the text table;
  // it calls CConfigData::LoadManualNames for the file it loaded.
  std::function<void(CConfigData&, const QString& file)> LoadLanguageFile;
  // The name and the sign ("EN", ...) of the selected language entry.
  std::function<QString(const CConfigData&)> SelectedLanguageName;
  std::function<QString(const CConfigData&)> SelectedLanguageSign;
};

// The application object's part.
struct ConfigAppHooks {
  // The equipment index the measure views and the analyze views show (0 when
  // not set).
  std::function<int()> MeasureEquipment;
  std::function<int()> AnalyzeEquipment;
  // The newest measurement snapshot of an equipment index, copied under the
  // measurement data lock: false when the store of snapshots is empty;
  // `hasRangeData` tells whether the snapshots carry range data.
  std::function<bool(int index, std::vector<float>& values, bool& hasRangeData)> NewestSnapshot;
};
