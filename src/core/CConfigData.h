#pragma once

#include <QMap>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "base/SystemSettings.h"
#include "core/ConfigHooks.h"
#include "core/LanguageList.h"
#include "core/ViewSettings.h"
#include "instrument/EquipmentEntry.h"

class CIniFileMap;

// The connection keys of one EQUIPMENT<n> section of a settings file
// (EqID to SimPort), written through the map into `file`.
void WriteEquipmentKeys(CIniFileMap& map, const QString& section, const QString& file, const EquipmentEntry& e);

struct ConnectionSetting;
namespace fw {
class Wnd;
}

// The program's configuration store: folders and file names, the [SYSTEM]
// and [DEBUG] settings of the application settings file, the equipment
// registry with its model objects, the view settings of both sides and the
// operations that carry all of it to and from INI files.
//
// One object for the whole run, owned by the application. Built and read at
// start-up on the user-interface thread; afterwards its scalar settings are
// read from any thread without a lock (they change only through the user
// interface). The registry is reached only through the registry functions
// below (docs/threads-and-ipc.md, "Data that several threads touch").
class CConfigData {
 public:
  CConfigData();
  virtual ~CConfigData();
  CConfigData(const CConfigData&) = delete;
  CConfigData& operator=(const CConfigData&) = delete;

  // ======================================================================
  // Folders, file names and system settings
  // ======================================================================

  // Sets the folder and file members for the running program (the program
  // file is the executable; `programFile` names another one, for tests) and
  // creates the folders the program writes to.
  void InitFolders();
  void InitFolders(const QString& programFile);
  // Reads the application settings file: the language list and texts,
  // [SYSTEM] and [DEBUG], the EQUIPMENT sections and both sides' view
  // settings with their window layouts.
  void ReadConfigData();
  // Writes [SYSTEM] Version, ConnectMsg, the language keys, Simulator,
  // CalcConstVal and the [FILESETUP] section.
  void WriteConfigData();
  // [SYSTEM] Comment of the settings and last-condition files moves to
  // [FILESETUP] Comment.
  void MoveFileComments();
  // The wave-acquisition times of a section (null: the general one) as the
  // application settings file holds them now.
  WaveReadTimes WaveDataTimes(const WaveReadSection* section) const;
  // [FILESETUP] Location into FileLocation when it names an existing folder
  // (file empty: the application settings file).
  void LoadFileLocation(const QString& file);
  // [FILESETUP] Location, AutoNaming, ColumnWidth1..10 (file empty: the
  // application settings file).
  void WriteFileSetup(const QString& file);
  // The manual file names of the selected language (falling back to the
  // English ones, empty when neither exists) and the help pages of the
  // language file's [MANUAL] section.
  void LoadManualNames(const QString& languageFile);
  // [DEBUG] DsFWVersion of the application settings file.
  QString ReadDsFWVersion() const;
  // True when the last-condition file exists and can be read.
  bool LastIniExists() const;
  // The file name `file` stands for: the application settings file when
  // empty, else the file itself.
  QString TargetFile(const QString& file) const { return file.isEmpty() ? SettingsFilePath : file; }

  // Language services (provided through LanguageHooks; nothing happens while
  // they are not set).
  void LoadLanguageList();
  void LoadLanguageFile(const QString& file);
  // "SYSTEM" "LanguageSelected" and "LanguageFile" into an INI file.
  void SaveLanguageSelection(const QString& file);

  // ======================================================================
  // Equipment registry and factory
  // ======================================================================

  // Each registry function holds RegistryLock, a leaf lock, for its copy
  // or change alone: no other lock is taken and no model is called under
  // it; what it answers is a copy. While a connect work runs
  // (ConnectWorkScope) a thread that carries out none is answered as if no
  // entry had objects: no model, not connected, no identification.
  //
  // A model and its holder that a new entry or a clear removes are retired,
  // not deleted: a pointer taken from the registry stays valid until the
  // application's thread is back in its event loop, which deletes them by
  // a call posted to it (fw::PostCall: held back while a window there waits
  // for a reply). Retired on the application's thread while no event
  // loop runs there (start-up, shutdown, the batch mode, a test's body) or
  // where no application object exists, they are deleted at once: no
  // window's reader can hold them then, and no other thread holds a model
  // across a change of the registry. What is still retired when this
  // object goes is deleted with it.

  // The entry of index (false when there is none).
  bool GetEquipmentEntry(int index, EquipmentEntry& out) const;
  // The model object of index, or null.
  CEquipment* GetEquipmentModel(int index) const;
  // Every entry, by index.
  EquipmentRegistryMap GetEquipmentEntries() const;
  bool GetEquipmentInfo(int index, ConnectionSetting& out) const;
  int GetEquipmentCount() const;
  // Sets the Enable flag of an existing entry; false when there is none.
  bool SetEquipmentEnable(int index, bool enable);
  // Registers `setting` under index, with its model object and holder when
  // createObjects is set; an entry already there is replaced and its objects
  // retired. False (nothing changed) for a WireKind outside 0 to 3 with
  // objects requested.
  bool CreateEquipment(int index, const ConnectionSetting& setting, bool createObjects);
  // An entry with its two objects for a temporary USB connection, outside the
  // registry; the caller owns both objects.
  static bool CreateUsbEquipment(const ConnectionSetting& setting, EquipmentEntry& out);
  // Empties the registry; its objects are retired.
  void ClearEquipments();
  // Puts `entry` under index as it is, over an entry there, whose objects
  // are not touched; DropEquipmentEntry and DropEquipmentEntries remove
  // entries the same way. For objects the caller keeps (a test's models):
  // the registry deletes only what it made, and these are let go of before
  // ClearEquipments or the destructor would retire them.
  void PutEquipmentEntry(int index, const EquipmentEntry& entry);
  void DropEquipmentEntry(int index);
  void DropEquipmentEntries();
  // Replaces the registry by the file's EQUIPMENT sections (no objects);
  // file empty: the application settings file.
  void ReadEquipmentSection(const QString& file);
  void WriteEquipmentSection(const QString& file);
  // Registers the [DEBUG] forced model.
  void ReadDebugEquipments();
  bool ReadSyncMeasure(const QString& file) const;
  bool IsSyncMeasure() const;
  bool IsAnyEquipmentConnected() const;
  int GetMaxNumericItems() const;

  // ======================================================================
  // Settings files and the equipment transfer file
  // ======================================================================

  // Writes the transfer file from the instrument of index 0 (file empty:
  // only the item maps into the application settings file). False when
  // the file could not be written in full.
  bool EquipmentToFile(const QString& file);
  // Sends the transfer file to the instrument of `index`; true on success.
  bool FileToEquipment(int index, const QString& file, bool showMessages);
  // True when the file is a settings file of a QX9600 written before
  // program version 1.51.
  static void HasOldViewColumns(const QString& file, bool& out);

  // ======================================================================
  // Window layout sections
  // ======================================================================

  bool WriteViewLayout(const QString& file, int n);
  bool ReadViewLayout(const QString& file, int n);
  void DeleteViewLayout(const QString& file);
  void CopyViewLayouts(const QString& file);
  bool WriteAnalyzeViewLayout(const QString& file, int n);
  bool ReadAnalyzeViewLayout(const QString& file, int n);
  void DeleteAnalyzeViewLayout(const QString& file);
  void CopyAnalyzeViewLayouts(const QString& file);

  // ======================================================================
  // Element range values of the measure-side instrument
  // ======================================================================

  bool GetElementVoltageRange(int element, float* out);
  bool GetElementCurrentRange(int element, float* out);
  void GetMaxVoltageRange(int firstElement, float* out, int wiring);
  void GetMaxCurrentRange(int firstElement, float* out, int wiring);

  // ======================================================================
  // View settings sections
  // ======================================================================

  bool LoadMeasureViewSettings(const QString& path, bool withLayout, fw::Wnd* owner = nullptr);
  bool LoadAnalyzeViewSettings(const QString& path, bool withLayout, fw::Wnd* owner = nullptr);
  bool LoadMeasureViewStyle(int kind, const QString& path, fw::Wnd* owner = nullptr);
  bool LoadAnalyzeViewStyle(int kind, const QString& path, fw::Wnd* owner = nullptr);
  bool LoadMeasureLayoutFile(const QString& path);
  bool LoadAnalyzeLayoutFile(const QString& path);
  // False when the view sections could not be written.
  bool SaveMeasureViewSettings(const QString& path);
  bool SaveAnalyzeViewSettings(const QString& path);
  bool LoadDisplaySettings(const QString& path);
  int* GetCopyResult() { return &CopyResult; }

  // ======================================================================
  // Members
  // ======================================================================

  // Folders and file names. Folders that end with a separator say so.
  QString ProgramFolder;         // folder of the program file, with separator
  QString SettingsFilePath;      // the application settings file
  QString LastConditionFilePath;  // the last-condition file
  QString DataFolder;            // measurement data and settings files
  QString LogFolder;             // application log, with separator
  QString LanguageFolder;        // the program's language files, with separator
  QString ManualFolder;          // the manuals, with separator
  QString MeasureLayoutPath;     // measure view layout file (".mvl")
  QString AnalyzeLayoutPath;     // analyze view layout file (".avl")
  QString SimDataFolder;         // the simulator's data in demo mode, with separator
  QString SampleFolder;          // sample settings and layout files
  QString UserLanguageFolder;    // the user's language files
  QString LayoutFolder;          // first folder of the layout save and load dialogs

  SystemSettings Settings;
  DisplayRateSettings DisplayRateSetting;
  DebugSettings DebugSetting;
  // Current display interval of the six paced view kinds, ms; written by the
  // measurement data thread while others read.
  std::atomic<int> DisplayRates[6];

  // View settings of the measure side and of the analyze side.
  ViewSettingSet MeasureViews;
  ViewSettingSet AnalyzeViews;

  // [FILESETUP]
  QString FileLocation;    // the folder the file pane offers
  int AutoNaming = 0;      // 1 when on
  int ColumnWidths[10] = {};
  QString FileComment;     // the comment of the settings file being saved or loaded

  // The manuals found in the Manuals folder by the store's number: the
  // program's manual 0, its alterations 1, the demo manual 18 and the
  // instruments' manuals their drivers registered (EquipmentManuals.h); a
  // number without a file is empty.
  QMap<int, QString> ManualFiles;
  // Help start pages: connect, setting, measure, analyze, file, exit.
  int ManualPages[6] = {};

  // Numeric-item and trend-item assignment (item -> equipment index).
  std::map<int, int> NumericItemMap;
  std::map<int, int> TrendItemMap;

  int CopyResult = 0;   // option word of the batch copy and setting copy dialogs
  int ToolBarText = 0;  // the main window's toolbar text option

  // The setting tree's column widths and item expanded states ([SETTINGINFO]).
  std::vector<int> TreeColumnWidths;
  std::vector<bool> TreeExpandStates;

  // Set while the start-up reading finds no saved instrument: the connect
  // pane then offers no "same condition as last execution".
  std::atomic<bool> NoSavedEquipment{false};

  // The languages the language menus offer (filled through LanguageHooks).
  LanguageList Languages;

  ConfigLanguageHooks LanguageHooks;
  ConfigAppHooks AppHooks;

  // The program name (file name of the program without extension).
  QString ProgramName;

  // Through AppHooks: the equipment index the measure and analyze views
  // show.
  int MeasureEquipmentIndex() const;
  int AnalyzeEquipmentIndex() const;

 private:
  // The entries and the retired objects under RegistryLock; shared with the
  // calls posted to delete retired objects, which may outlive this object.
  struct Registry;
  std::shared_ptr<Registry> registry_;
  // Deletes the retired objects now, or posts the call that does (see
  // above). Called with RegistryLock let go.
  void releaseRetired() const;
};

// INI helpers shared by the settings readers.
float GetProfileFloat(const QString& section, const QString& key, const QString& def, const QString& file);
double GetProfileDouble(const QString& section, const QString& key, const QString& def, const QString& file);
bool GetProfileBool(const QString& section, const QString& key, int def, const QString& file);
