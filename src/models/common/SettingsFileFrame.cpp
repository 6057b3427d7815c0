#include "models/common/SettingsFileFrame.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CIniFileMap.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ReplyWait.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "core/CConfigData.h"
#include "core/IniFields.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/EqVersionFields.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"

namespace models::settingsfile {

namespace {

constexpr int kTextResetIntegration = 603;
constexpr double kNewestFileVersion = 1.01;
constexpr int kTextFileVersion = 501;
constexpr int kTextEquipmentVersion = 502;
constexpr int kTextSaveFailed = 504;
constexpr int kTextFileMissing = 613;

// Integration states of the integration group's list.
constexpr int kIntegReady = 1;
constexpr int kIntegStart = 2;
constexpr int kIntegStop = 3;

void Log(const char* className, const char* method, const QString& description, const QString& details,
         LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(className), QString::fromLatin1(method), description, details, level);
}

// The refusal of a file made for another instrument.
struct UserRefusal {};


}  // namespace

bool IntegrationAllowsLoad(CEquipment& eq, const char* className) {
  IntegrateGroup states;
  states.Mask = 0x20;
  states.Element = -1;
  if (eq.GetIntegrate(&states) != 0) return false;
  std::array<std::uint8_t, 7> selection{};
  const int n = std::clamp(eq.GetElementNum(false), 0, static_cast<int>(selection.size()));
  for (int e = 1; e <= n; ++e) {
    IntegrateGroup one;
    one.Mask = 0x400;
    one.Element = e;
    if (eq.GetIntegrate(&one) != 0) return false;
    selection[static_cast<std::size_t>(e - 1)] = one.ElementSelect[static_cast<std::size_t>(e - 1)];
  }
  for (int e = 1; e <= n; ++e) {
    const int state = states.States[static_cast<std::size_t>(e - 1)];
    if (state == kIntegReady || state == kIntegStart) {
      WriteAppLog(QString(), QString::fromLatin1(className), QStringLiteral("FileToEquipment"),
                  QStringLiteral("Integration running"), QString::number(e), LogWarning);
      return false;
    }
  }
  for (int e = 1; e <= n; ++e) {
    if (states.States[static_cast<std::size_t>(e - 1)] != kIntegStop) continue;
    // No is the default: unattended (the batch mode) the question keeps the
    // instrument's integration data.
    if (ShowMessageBoxById(kTextResetIntegration, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) != fw::IDYES)
      return false;
    IntegrateGroup reset;
    reset.Mask = 0x410;
    reset.Element = e;
    reset.ElementSelect = selection;
    reset.ElementSelect[static_cast<std::size_t>(e - 1)] = 1;
    eq.SetIntegrate(&reset);
  }
  return true;
}

QString SectionName(const char* word, int n) { return QString::asprintf("%s%d", word, n); }

QString SettingsFile(const QString& file) {
  if (!file.isEmpty()) return file;
  CConfigData* cfg = AppServices::Get().Config();
  return cfg ? cfg->SettingsFilePath : QString();
}

bool RegistryEntry(int index, EquipmentEntry& entry) {
  CConfigData* cfg = AppServices::Get().Config();
  return cfg && cfg->GetEquipmentEntry(index, entry) && entry.Equipment;
}

void Message(bool interactive, int text, fw::UINT flags) {
  if (interactive) ShowMessageBoxById(text, flags);
}

bool FileReadable(const QString& file, const char* className, bool interactive) {
  QFile probe(file);
  if (QFileInfo(file).isFile() && probe.open(QIODevice::ReadOnly)) return true;
  Log(className, "FileToEquipment", QStringLiteral("File Not Readable"), file, LogError);
  Message(interactive, kTextFileMissing, fw::MB_ICONERROR);
  return false;
}

bool SendSectionsOf(CEquipment& eq, std::size_t modelSize, const char* className, const QString& file,
                    bool /*interactive*/, std::span<const SectionSend> sections) {
  const QStringList present = fw::GetPrivateProfileSectionNames(file);
  const auto inFile = [&](const QString& name) { return present.contains(name, Qt::CaseInsensitive); };
  QStringList missing;
  QString stopped;
  // Every value the instrument cannot take is skipped where it is met and
  // the load goes on; the skips are counted here.
  const groups::SkipScope skips;
  // What the sections put into the model, to give back when values were
  // skipped.
  inifields::ReadJournal journal(&eq, modelSize);
  for (const SectionSend& s : sections) {
    if (!s.noSection && !inFile(s.section)) {
      if (s.expected) missing << s.section;
      continue;
    }
    QString details;
    int result = 1;
    try {
      // The section is read into the model and sent under one CommLock
      // hold: other threads read the settings it writes
      // (docs/threads-and-ipc.md).
      result = UnderCommLock([&] { return s.readAndSend(); }).value_or(1);
    } catch (const groups::ValueError& e) {
      // A refused value that ended the section's own walk: the rest of the
      // section stays unsent, but it is no failure of the instrument.
      groups::LogSkipped(className, "FileToEquipment", e);
      result = 0;
    } catch (const CQxException& e) {
      details = e.message;
    } catch (const std::exception&) {
    }
    // The operator cancelled a wait of this section: whatever its group
    // answered, it did not all go out, and nothing after it is sent.
    if (ReplyWaitsCancelled()) {
      result = 1;
      details = QStringLiteral("Cancelled");
    }
    if (result != 0) {
      stopped = s.section;
      Log(className, "FileToEquipment", QStringLiteral("Group Failed"),
          details.isEmpty() ? stopped : stopped + QStringLiteral(": ") + details, LogError);
      break;
    }
  }
  if (!missing.isEmpty())
    Log(className, "FileToEquipment", QStringLiteral("Sections Missing"), missing.join(QStringLiteral(", ")),
        LogWarning);
  if (skips.Count() > 0) {
    Log(className, "FileToEquipment", QStringLiteral("Values Skipped"),
        QString::number(skips.Count()) + QStringLiteral(": ") + skips.Examples().join(QStringLiteral(", ")), LogWarning);
    // The model's settings given back.
    if (skips.InstrumentAnswers()) UnderCommLock([&] { journal.RollBack(); });
    groups::ReadBackSkipped(skips, eq, className, "FileToEquipment");
  }
  if (missing.isEmpty() && stopped.isEmpty() && skips.Count() == 0) return true;
  // One message for the whole load: it names every section left out.
  QString text = GetLangText(kLangGroupMessage, kSettingsNotAppliedTextId);
  if (!stopped.isEmpty())
    text += u'\n' + FillTextArgument(GetLangText(kLangGroupMessage, kSettingsStoppedAtTextId), stopped);
  if (!missing.isEmpty())
    text += u'\n' + FillTextArgument(GetLangText(kLangGroupMessage, kSettingsMissingTextId),
                                      missing.join(QStringLiteral(", ")));
  if (skips.Count() > 0)
    text += u'\n' + FillTextArgument(GetLangText(kLangGroupMessage, kSettingsValuesSkippedTextId),
                                      QString::number(skips.Count()));
  // Whoever applies the file says so, the file pane's load as much as a
  // connect that applies the loaded file: a file that was not applied
  // whole is never answered as a plain success. After the operator's
  // cancel whoever waited tells of it, once.
  if (!ReplyWaitsCancelled()) ShowMessageBox(text, fw::MB_ICONWARNING);
  return false;
}

bool SingleIntegrationAllowsLoad(CEquipment& eq, const char* className, const IntegratorStates& states) {
  IntegrateGroup state;
  state.Mask = 0x20;
  if (eq.GetIntegrate(&state) != 0) return false;
  if (state.State == states.started || (states.ready >= 0 && state.State == states.ready)) {
    Log(className, "FileToEquipment", QStringLiteral("Integration running"), QString(), LogWarning);
    return false;
  }
  if (state.State != states.stopped) return true;
  if (ShowMessageBoxById(kTextResetIntegration, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) != fw::IDYES)
    return false;
  IntegrateGroup reset;
  reset.Mask = 0x10;
  eq.SetIntegrate(&reset);
  return true;
}

bool ReadIntoEquipment(CEquipment& eq, const char* className, int index, int fileIndex, const QString& file,
                       bool interactive, const std::function<bool()>& integrationAllows,
                       const std::function<bool(int sectionNumber)>& readAndSend, const char* missingEntryClass) {
  Log(className, "FileToEquipment", QStringLiteral("Start"), QString(), LogDebug);
  const QString version = fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("Version"),
                                                      QStringLiteral("1.01"), SettingsFile(file));
  if (version.trimmed().toDouble() > kNewestFileVersion) {
    Message(interactive, kTextFileVersion, fw::MB_ICONERROR);
    return false;
  }
  if (file.isEmpty()) {
    Log(className, "FileToEquipment", QStringLiteral("End"), QString(), LogDebug);
    return true;
  }
  if (!FileReadable(file, className, interactive)) return false;
  EquipmentEntry entry;
  if (!RegistryEntry(index, entry)) {
    Log(missingEntryClass, "FileToEquipment", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  const fw::ProfileReadScope pinFile(file);
  // A transfer that fails in the load (its retries spent) fails the load,
  // which says so in its own message: the main window is not told of a
  // communication failure besides, as for a connect's load. One fault, one
  // report.
  const ConnectingScope ownFailures;
  bool sent = true;
  const auto failed = [&](const char* kind) {
    Log(className, "FileToEquipment", QStringLiteral("Exception"), QString::fromLatin1(kind), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  };
  try {
    if (eqversion::ReadText(fileIndex, eqversion::Field::EqModel, file) != eq.GetModel() ||
        eqversion::ReadText(fileIndex, eqversion::Field::Option, file) != eq.GetOption()) {
      Message(interactive, kTextEquipmentVersion, fw::MB_ICONERROR);
      throw UserRefusal{};
    }
    if (!integrationAllows()) return false;
    sent = readAndSend(index + 1);
  } catch (const UserRefusal&) {
    // The operator has been told why (502): a second box would only repeat it.
    Log(className, "FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CUserException"), LogError);
    return false;
  } catch (...) {
    return failed("CException");
  }
  Log(className, "FileToEquipment", QStringLiteral("End"), QString(), LogDebug);
  return sent;
}

bool WriteFromEquipment(CEquipment& eq, const char* className, int index, const QString& file,
                        const std::function<void(CIniFileMap& map, int sectionNumber)>& writeSections) {
  Log(className, "EquipmentToFile", QStringLiteral("Start"), QString(), LogDebug);
  if (file.isEmpty()) {
    Log(className, "EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
    return true;
  }
  EquipmentEntry entry;
  if (!RegistryEntry(index, entry)) {
    Log(className, "EquipmentToFile", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  const int n = index + 1;
  const auto failed = [&] {
    Log(className, "EquipmentToFile", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
  };
  try {
    CIniFileMap map;
    const QString system = QStringLiteral("SYSTEM");
    const int configType = fw::GetPrivateProfileInt(system, QStringLiteral("ConfigType"), 0, file) | 0x2;
    map.WriteProfileString(system, QStringLiteral("Version"), QStringLiteral("1.01"), file);
    map.WriteProfileString(system, QStringLiteral("ConfigType"), QString::number(configType), file);
    map.WriteProfileString(system, QStringLiteral("EquipmentNum"), QString::number(n), file);
    const QString equipment = SectionName("EQUIPMENT", n);
    WriteEquipmentKeys(map, equipment, file, entry);
    {
      // The model's settings are read under CommLock: a file may be saved
      // while the measurement and auto-range threads write the ranges and
      // the integration state. The file itself is written after. A save is
      // an operator's command (a recording writes its file at the start of
      // a run, on the window's thread): it waits for the line as the
      // command's exchanges do.
      const bool read = UnderCommLock([&] {
        map.WriteProfileString(equipment, QStringLiteral("SyncMeasure"),
                               QString::number(eq.GetSyncMeasure() != 0 ? 1 : 0), file);
        eq.EquipmentToFile_EqVersion(&map, index, file);
        writeSections(map, n);
      });
      if (!read) throw CQxException(QStringLiteral("EquipmentToFile::Cancelled"));
    }
    if (!map.Unload()) throw CQxException(QStringLiteral("EquipmentToFile::Write Error"));
  } catch (...) {
    failed();
    return false;
  }
  Log(className, "EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
  return true;
}

bool WriteIdentification(CEquipment& eq, const char* className, CIniFileMap* map, int index, const QString& file,
                         EquipmentEntry* entry) {
  EquipmentEntry found;
  if (!RegistryEntry(index, found)) {
    Log(className, "EquipmentToFile_EqVersion", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  eqversion::Write(map, index, eqversion::Of(eq, found.EqID), eqversion::kAllFields, file);
  if (entry) *entry = found;
  return true;
}

}  // namespace models::settingsfile
