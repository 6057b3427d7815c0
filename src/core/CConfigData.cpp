/*
 * Settles where the program keeps its files and carries its system settings between the settings
 * file and the configuration store. InitFolders has to run first, because it sets
 * SettingsFilePath, which reading, writing and an empty `file` argument all lead to.
 * ReadConfigData then fills the settings, the language texts, the equipment registry and the view
 * settings of both sides. The writers collect their keys in a CIniFileMap and end with Unload.
 * Language and application services go through hooks, and an unset hook means that nothing happens
 * or that a default is returned.
 */
#include "core/CConfigData.h"

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CIniFileMap.h"
#include "core/EquipmentManuals.h"
#include "core/SettingsFileFields.h"
#include "framework/Folders.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

const QString kSystem = QStringLiteral("SYSTEM");
const QString kFileSetup = QStringLiteral("FILESETUP");
const QString kMakerFolder = QStringLiteral("Ostrinel");

// An empty folder would become "/", the root, so callers test for an empty name before they come
// here.
QString withSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Creates one folder level; an existing folder is no error, a failure is
// met later by whoever writes there.
void createFolder(const QString& folder) { QDir().mkdir(folder); }

// The program's own manuals by the store's number; the instruments' are
// their drivers' (EquipmentManuals.h). Each is looked for as
// "<language sign>_<name>" in the Manuals folder.
const std::pair<int, const char*> kProgramManuals[] = {
    {0, "PelmoraEfree Users Manual.pdf"},
    {1, "PelmoraEfree Alterations.pdf"},
    {18, "Demo Manual.pdf"},
};

// Opens the file instead of asking whether it exists, so one without read permission counts as
// absent.
bool canRead(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly);
}

// Looks through the key names rather than at the value, which tells a key with an empty value from
// a missing key.
bool hasKey(const QString& section, const QString& key, const QString& file) {
  for (const QString& k : fw::GetPrivateProfileKeyNames(section, file))
    if (k.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

// The constructor and the destructor are the registry's
// (EquipmentRegistry.cpp).

// ---------------------------------------------------------------------------
// Folders and file names
// ---------------------------------------------------------------------------

void CConfigData::InitFolders() {
  // applicationFilePath needs the application object; before there is one, the link in /proc gives
  // the path of the executable.
  const QString exe = QCoreApplication::instance()
                          ? QCoreApplication::applicationFilePath()
                          : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  InitFolders(exe);
}

// Chooses between the program's folder and the user's configuration folder, then derives the other
// names from that choice. completeBaseName drops only the last extension, so a program file
// "app.v2.bin" gives the name "app.v2" for the folders and files below.
void CConfigData::InitFolders(const QString& programFile) {
  const QFileInfo program(programFile);
  ProgramName = program.completeBaseName();
  ProgramFolder = withSeparator(program.absolutePath());
  LanguageFolder = ProgramFolder + QStringLiteral("Language/");
  ManualFolder = ProgramFolder + QStringLiteral("Manuals/");

  // The roaming application data of this platform is the XDG config home.
  // Without it, the program's own folder stands in for the drive.
  QString appData = fw::GetAppDataFolder();
  appData = appData.isEmpty() ? ProgramFolder + kMakerFolder + QLatin1Char('/')
                              : withSeparator(appData) + kMakerFolder + QLatin1Char('/');
  // createFolder makes a single level, so the maker's folder has to be there before the program's
  // folder is created inside it.
  createFolder(appData);
  appData += ProgramName + QLatin1Char('/');
  createFolder(appData);

  // Runs before MoveFileComments and setUpLogFolder in both branches below: they work on the file
  // names set here, and LogFolder must hold its default before SpecLogFolder may replace it.
  auto setNames = [this](const QString& folder) {
    MeasureLayoutPath = folder + ProgramName + QStringLiteral(".mvl");
    AnalyzeLayoutPath = folder + ProgramName + QStringLiteral(".avl");
    SettingsFilePath = folder + ProgramName + QStringLiteral(".ini");
    LastConditionFilePath = folder + ProgramName + QStringLiteral("_Last.ini");
    LogFolder = folder + QStringLiteral("LOG/");
  };
  auto setUpLogFolder = [this]() {
    QString spec;
    fw::GetPrivateProfileString(kSystem, QStringLiteral("SpecLogFolder"), QString(), spec, 260, SettingsFilePath);
    if (!spec.isEmpty()) {
      QDir().mkpath(spec);
      // A configured folder that could not be created is ignored, and the default LOG folder stays
      // in force.
      if (QFileInfo(spec).isDir()) LogFolder = spec;
    }
    createFolder(LogFolder);
  };

  // Portable settings: a program-named INI file with a Version beside the
  // program keeps settings, layouts and log next to the program, as long as
  // its log folder can be had there.
  bool portable = false;
  // The INI file alone is not enough: without a Version value in [SYSTEM] the user's configuration
  // folder is used.
  const QString portableIni = ProgramFolder + ProgramName + QStringLiteral(".ini");
  if (QFileInfo(portableIni).isFile() &&
      !fw::GetPrivateProfileString(kSystem, QStringLiteral("Version"), QString(), portableIni).isEmpty()) {
    setNames(ProgramFolder);
    MoveFileComments();
    setUpLogFolder();
    // The log folder serves as the test of whether the program's folder can be used. A read-only
    // installation fails here, and the next branch then sets all the names again for the user's
    // folder.
    portable = QFileInfo(LogFolder).isDir();
  }
  if (!portable) {
    setNames(appData);
    MoveFileComments();
    setUpLogFolder();
  }

  SampleFolder = ProgramFolder + QStringLiteral("Samples");

  QString docs = fw::GetDocumentsFolder();
  const bool haveDocuments = !docs.isEmpty();
  // Without a documents folder the data goes below the program's folder, and UserLanguageFolder
  // and LayoutFolder are left as they were. mkpath also creates missing parents, which
  // createFolder does not.
  if (haveDocuments) {
    docs = withSeparator(docs) + kMakerFolder + QLatin1Char('/');
    QDir().mkpath(docs);
  } else {
    docs = ProgramFolder + kMakerFolder + QLatin1Char('/');
    createFolder(docs);
  }
  docs += ProgramName + QLatin1Char('/');
  createFolder(docs);
  DataFolder = docs + QStringLiteral("DATA");
  createFolder(DataFolder);
  if (haveDocuments) {
    UserLanguageFolder = docs + QStringLiteral("Language");
    createFolder(UserLanguageFolder);
    LayoutFolder = DataFolder;
  }
  // Only the name is set here; this folder is not created, unlike DATA.
  SimDataFolder = docs + QStringLiteral("SIMDATA/");

  // The instrument side reads its settings from the same file.
  AppState::Get().SetSettingsFilePath(SettingsFilePath);
}

void CConfigData::MoveFileComments() {
  for (const QString& file : {SettingsFilePath, LastConditionFilePath}) {
    // Only a [SYSTEM] Comment that is there moves; a file without one keeps
    // its [FILESETUP] Comment (and a missing file is not created).
    if (file.isEmpty() || !hasKey(kSystem, QStringLiteral("Comment"), file)) continue;
    QString comment;
    fw::GetPrivateProfileString(kSystem, QStringLiteral("Comment"), QString(), comment, 1026, file);
    // The new key is written first, and the old one is removed only when that succeeded, so a
    // failed write leaves the comment in its old place.
    if (fw::WritePrivateProfileString(kFileSetup, QStringLiteral("Comment"), comment, file))
      fw::WritePrivateProfileString(kSystem, QStringLiteral("Comment"), std::nullopt, file);
  }
}

// ---------------------------------------------------------------------------
// System settings
// ---------------------------------------------------------------------------

void CConfigData::ReadConfigData() {
  // The order matters: LoadLanguageFile takes its file name from Settings, so the system settings
  // are read before it. An empty name passed to the equipment and view readers stands for the
  // application settings file.
  LoadLanguageList();
  systemsettings::Read(Settings, SettingsFilePath);
  // Each display interval starts at 100 ms.
  for (auto& r : DisplayRates) r.store(100);
  systemsettings::ReadDisplayRates(DisplayRateSetting, SettingsFilePath);
  systemsettings::ReadDebug(DebugSetting, SettingsFilePath);
  AppState::Get().EmulateModeExclusion = DebugSetting.EmulateModeExclusion;
  AppState::Get().IntegSleep = DebugSetting.IntegSleep;
  LoadLanguageFile(Settings.CurrentLanguageFile);

  // Set before the sections are read and cleared only when at least one entry came out of them, so
  // an empty or missing file leaves it true.
  NoSavedEquipment = true;
  ReadEquipmentSection(QString());
  if (GetEquipmentCount() > 0) NoSavedEquipment = false;

  LoadMeasureViewSettings(QString(), true);
  LoadAnalyzeViewSettings(QString(), true);
}

void CConfigData::WriteConfigData() {
  {
    // This map is unloaded and gone before WriteFileSetup opens its own map on the same file.
    CIniFileMap map;
    const QString& f = SettingsFilePath;
    map.WriteProfileString(kSystem, QStringLiteral("Version"), QStringLiteral("1.01"), f);
    map.WriteProfileString(kSystem, QStringLiteral("ConnectMsg"), QString::number(Settings.ConnectMsg), f);
    // The language keys belong to the language selection; without it the
    // keys a previous run wrote stay as they are.
    if (LanguageHooks.SelectedLanguageName)
      map.WriteProfileString(kSystem, QStringLiteral("LanguageSelected"), LanguageHooks.SelectedLanguageName(*this), f);
    if (LanguageHooks.LoadLanguageList)
      map.WriteProfileString(kSystem, QStringLiteral("LanguageFile"), Settings.CurrentLanguageFile, f);
    map.WriteProfileString(kSystem, QStringLiteral("Simulator"), QStringLiteral("PelmoraEfree"), f);
    map.WriteProfileString(kSystem, QStringLiteral("CalcConstVal"), systemsettings::JoinCalcConst(Settings.CalcConstVal),
                           f);
    map.Unload();
  }
  WriteFileSetup(QString());
}

WaveReadTimes CConfigData::WaveDataTimes(const WaveReadSection* section) const {
  return systemsettings::ReadWaveDataTimes(section, SettingsFilePath);
}

// Runs the same field list as WriteFileSetup, but the kFileLocation argument narrows the reader to
// the location, so AutoNaming and the column widths in memory are not replaced.
void CConfigData::LoadFileLocation(const QString& file) {
  inifields::FieldReader reader(TargetFile(file), {260, 0}, inifields::kFileLocation);
  inifields::FileSetupFields(reader, *this);
}

void CConfigData::WriteFileSetup(const QString& file) {
  CIniFileMap map;
  inifields::FieldWriter writer(map, TargetFile(file));
  inifields::FileSetupFields(writer, *this);
  map.Unload();
}

// Works in two passes: the first picks a name for each manual number, in the selected language or
// else in English, and the second empties the names that cannot be read. The numbers stay in the
// map, so a manual without a file is an empty entry rather than a missing one.
void CConfigData::LoadManualNames(const QString& languageFile) {
  QString sign = LanguageHooks.SelectedLanguageSign ? LanguageHooks.SelectedLanguageSign(*this) : QString();
  if (sign.isEmpty()) sign = QStringLiteral("EN");
  std::vector<std::pair<int, QString>> names;
  for (const auto& [index, name] : kProgramManuals) names.emplace_back(index, QString::fromLatin1(name));
  // The drivers' manuals come after the program's own; if a number occurs twice, the later name
  // replaces the earlier one.
  for (const EquipmentManualSet& set : EquipmentManualSets())
    for (const EquipmentManual& manual : set.manuals)
      names.emplace_back(EquipmentManualIndex(manual.command), QString::fromLatin1(manual.file));
  ManualFiles.clear();
  for (const auto& [index, name] : names) {
    // A reference into the map, so the assignments below change the stored entry. With the sign
    // "DE", number 18 is first "DE_Demo Manual.pdf" and becomes "EN_Demo Manual.pdf" when that
    // cannot be read.
    QString& file = ManualFiles[index];
    file = sign + QLatin1Char('_') + name;
    if (!canRead(ManualFolder + file)) file = QStringLiteral("EN_") + name;
  }
  // Needed after the fallback because the English name was stored without being tested.
  for (QString& m : ManualFiles)
    if (!canRead(ManualFolder + m)) m.clear();

  const QString manual = QStringLiteral("MANUAL");
  // One read of a language file that may have been written moments ago.
  const fw::ProfileSnapshot file(languageFile);
  // A page key missing from the language file gives page 1.
  auto page = [&](const char* key) { return file.GetInt(manual, QString::fromLatin1(key), 1); };
  ManualPages[0] = page("ManualUsersConnectPage");
  ManualPages[1] = page("ManualUsersSettingPage");
  ManualPages[2] = page("ManualUsersMeasurePage");
  // The analyze page has no key that is read here; it is fixed at 0.
  ManualPages[3] = 0;
  ManualPages[4] = page("ManualUsersFilePage");
  ManualPages[5] = page("ManualUsersExitPage");
}

QString CConfigData::ReadDsFWVersion() const {
  QString v;
  fw::GetPrivateProfileString(QStringLiteral("DEBUG"), QStringLiteral("DsFWVersion"), QString(), v, 260, SettingsFilePath);
  return v;
}

// The path is empty until InitFolders has run, which counts as no file.
bool CConfigData::LastIniExists() const { return !LastConditionFilePath.isEmpty() && canRead(LastConditionFilePath); }

// ---------------------------------------------------------------------------
// Language services
// ---------------------------------------------------------------------------

void CConfigData::LoadLanguageList() {
  if (LanguageHooks.LoadLanguageList) LanguageHooks.LoadLanguageList(*this);
}

void CConfigData::LoadLanguageFile(const QString& file) {
  if (LanguageHooks.LoadLanguageFile) LanguageHooks.LoadLanguageFile(*this, file);
}

void CConfigData::SaveLanguageSelection(const QString& file) {
  // Returns before a map exists, so without the language hook the file is not touched.
  if (!LanguageHooks.SelectedLanguageName) return;
  CIniFileMap map;
  map.WriteProfileString(kSystem, QStringLiteral("LanguageSelected"), LanguageHooks.SelectedLanguageName(*this), file);
  map.WriteProfileString(kSystem, QStringLiteral("LanguageFile"), Settings.CurrentLanguageFile, file);
  map.Unload();
}

// ---------------------------------------------------------------------------
// Application services
// ---------------------------------------------------------------------------

int CConfigData::MeasureEquipmentIndex() const { return AppHooks.MeasureEquipment ? AppHooks.MeasureEquipment() : 0; }

// Without the hook the answer is index 0, as for the measure side, so a caller cannot tell the two
// cases apart.
int CConfigData::AnalyzeEquipmentIndex() const { return AppHooks.AnalyzeEquipment ? AppHooks.AnalyzeEquipment() : 0; }

// ---------------------------------------------------------------------------
// INI helpers
// ---------------------------------------------------------------------------

float GetProfileFloat(const QString& section, const QString& key, const QString& def, const QString& file) {
  // Parsed in double and then narrowed, so digits beyond float precision are lost.
  return float(GetProfileDouble(section, key, def, file));
}

// Read whole: "%f" writes a large value with hundreds of digits, and a text
// cut at a buffer's size would read back as another number.
double GetProfileDouble(const QString& section, const QString& key, const QString& def, const QString& file) {
  // The default is text as well and goes through the same conversion as a stored value: "1.5"
  // gives 1.5.
  return fw::atof(fw::GetPrivateProfileString(section, key, def, file));
}

// Any number other than 0 counts as true, so 2 and -1 do as well; `def` is the number used when
// the key is missing.
bool GetProfileBool(const QString& section, const QString& key, int def, const QString& file) {
  return fw::GetPrivateProfileInt(section, key, def, file) != 0;
}
