// The QX410 family's settings file: the instrument's sections written from
// the groups, and a file read back into the groups and sent.
#include <QString>

#include <functional>
#include <vector>

#include "base/AppLog.h"
#include "base/CIniFileMap.h"
#include "base/CQxException.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "instrument/EqVersionFields.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx410/CEqQX410.h"

namespace {

constexpr const char* kClass = "CEqQX410";
constexpr double kNewestFileVersion = 1.01;
constexpr int kTextFileVersion = 501;
constexpr int kTextEquipmentVersion = 502;
constexpr int kTextSaveFailed = 504;
constexpr int kTextResetIntegration = 603;

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(kClass), QString::fromLatin1(method), description, details, level);
}

QString Section(const char* name, int n) { return QString::asprintf("%s%d", name, n); }

struct Refused {};

}  // namespace

bool CEqQX410::EquipmentToFile(int index, const QString& file) {
  Log("EquipmentToFile", QStringLiteral("Start"), QString(), LogDebug);
  if (file.isEmpty()) {
    Log("EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
    return true;
  }
  EquipmentEntry entry;
  if (!models::settingsfile::RegistryEntry(index, entry)) {
    Log("EquipmentToFile", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  const int n = index + 1;
  try {
    const int configType =
        fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QStringLiteral("ConfigType"), 0, file) | 0x2;
    CIniFileMap map;
    const QString system = QStringLiteral("SYSTEM");
    map.WriteProfileString(system, QStringLiteral("Version"), QStringLiteral("1.01"), file);
    map.WriteProfileString(system, QStringLiteral("ConfigType"), QString::number(configType), file);
    map.WriteProfileString(system, QStringLiteral("EquipmentNum"), QString::number(n), file);
    const QString equipment = Section("EQUIPMENT", n);
    WriteEquipmentKeys(map, equipment, file, entry);
    map.WriteProfileString(equipment, QStringLiteral("SyncMeasure"), QString::number(GetSyncMeasure()), file);
    EquipmentToFile_EqVersion(&map, index, file);
    Utility.EquipmentToFile(file, Section("EQUTILITY", n), &map);
    Range.EquipmentToFile(file, Section("EQRANGE", n), &map);
    Input.EquipmentToFile(file, Section("EQINPUT", n), &map);
    Setup.EquipmentToFile(*this, file, Section("EQSETUP", n), &map);
    DAOutput.EquipmentToFile(*this, file, Section("EQAOUTPUT", n), &map);
    Display.EquipmentToFile(file, Section("EQDISPLAY", n), &map);
    Harmonics.EquipmentToFile(*this, file, Section("EQHARMONICS", n), &map);
    Integrate.EquipmentToFile(file, Section("EQINTEGRATE", n), &map);
    Averaging.EquipmentToFile(file, Section("EQAVERAGING", n), &map);
    Filter.EquipmentToFile(file, Section("EQFILTER", n), &map);
    Scaling.EquipmentToFile(file, Section("EQSCALING", n), &map);
    Numeric.EquipmentToFile(file, Section("EQNUMERIC", n), &map);
    Wave.EquipmentToFile(file, Section("EQWAVE", n), &map);
    if (!map.Unload()) throw CQxException(QStringLiteral("EquipmentToFile::Write Error"));
  } catch (...) {
    Log("EquipmentToFile", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  }
  Log("EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
  return true;
}

void CEqQX410::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  EquipmentEntry entry;
  if (!models::settingsfile::RegistryEntry(index, entry)) {
    Log("EquipmentToFile_EqVersion", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  eqversion::Record record = eqversion::Of(*entry.Equipment, entry.EqID);
  record.Option = OptionText;
  eqversion::Write(map, index, record, eqversion::kAllFields, file);
}

bool CEqQX410::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  using models::settingsfile::Message;
  Log("FileToEquipment", QStringLiteral("Start"), QString(), LogDebug);
  const QString source = models::settingsfile::SettingsFile(file);
  const QString version =
      fw::GetPrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("Version"), QStringLiteral("1.01"), source);
  if (version.trimmed().toDouble() > kNewestFileVersion) {
    Message(interactive, kTextFileVersion, fw::MB_ICONERROR);
    return false;
  }
  if (file.isEmpty()) {
    Log("FileToEquipment", QStringLiteral("End"), QString(), LogDebug);
    return true;
  }
  if (!models::settingsfile::FileReadable(file, kClass, interactive)) return false;
  EquipmentEntry entry;
  if (!models::settingsfile::RegistryEntry(index, entry)) {
    WriteAppLog(QString(), QStringLiteral("CConfigData"), QStringLiteral("FileToEquipment"), QStringLiteral("Error"),
                QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  CEqQX410& target = qx410::Model(*entry.Equipment);
  bool sent = true;
  try {
    // The file must be this model's with these options before the
    // operator is asked anything about the instrument.
    if (eqversion::ReadText(fileIndex, eqversion::Field::EqModel, file, 260) != target.GetModel() ||
        eqversion::ReadText(fileIndex, eqversion::Field::Option, file, 260) != target.GetOption()) {
      Message(interactive, kTextEquipmentVersion, fw::MB_ICONERROR);
      throw Refused{};
    }
    IntegrateGroup state;
    state.Mask = 0x20;
    if (target.GetIntegrate(&state) != 0) return false;
    // A running integration is left alone: the file is not sent.
    if (state.State == CIntegrate::kStarted) {
      Log("FileToEquipment", QStringLiteral("Integration running"), QString(), LogWarning);
      return false;
    }
    if (state.State == CIntegrate::kStopped) {
      // "No" is the default: unattended (the windowless batch mode logs the
      // box and takes its default) the instrument keeps its integration.
      if (ShowMessageBoxById(kTextResetIntegration, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) !=
          fw::IDYES)
        return false;
      IntegrateGroup reset;
      reset.Mask = 0x10;
      target.SetIntegrate(&reset);
    }
    const int n = index + 1;
    const int id = target.DeviceId;
    CEqQX410& t = target;
    // The first group that fails ends the load; a section the file lacks is
    // not sent.
    const auto step = [&](const char* word, std::function<int()> readAndSend, bool expected = true) {
      return models::settingsfile::SectionSend{Section(word, n), expected, std::move(readAndSend)};
    };
    // Without the D/A or the harmonics option the writer leaves that
    // group's section out: its absence is no damage.
    const bool daOutput = t.IsDAOutputEnable(), harmonics = t.IsHarmonicsEnable();
    const std::vector<models::settingsfile::SectionSend> sends = {
        step("EQUTILITY",
             [&] { return t.Utility.FileToEquipment(file, Section("EQUTILITY", n)), t.Utility.Save(t, id); }),
        step("EQRANGE", [&] { return t.Range.FileToEquipment(file, Section("EQRANGE", n)), t.Range.Save(t, id, -1); }),
        step("EQINPUT", [&] { return t.Input.FileToEquipment(file, Section("EQINPUT", n)), t.Input.Save(t, id, -1); }),
        step("EQSETUP",
             [&] { return t.Setup.FileToEquipment(t, file, Section("EQSETUP", n)), t.Setup.Save(t, id, 0, -1); }),
        step(
            "EQAOUTPUT",
            [&] {
              t.DAOutput.FileToEquipment(t, file, Section("EQAOUTPUT", n));
              // Channel by channel (1 to the count; 0 would address them
              // all), so that a channel the instrument refuses leaves the
              // others sent.
              for (int c = 1; c <= t.GetDAOutputNum(); ++c)
                if (const int result = t.DAOutput.Save(t, id, c, -1)) return result;
              return 0;
            },
            daOutput),
        step("EQDISPLAY",
             [&] { return t.Display.FileToEquipment(file, Section("EQDISPLAY", n)), t.Display.Save(t, id, -1); }),
        step(
            "EQHARMONICS",
            [&] {
              return t.Harmonics.FileToEquipment(t, file, Section("EQHARMONICS", n)), t.Harmonics.Save(t, id, -1);
            },
            harmonics),
        step("EQINTEGRATE",
             [&] { return t.Integrate.FileToEquipment(file, Section("EQINTEGRATE", n)), t.Integrate.Save(t, id, -1); }),
        step("EQAVERAGING",
             [&] { return t.Averaging.FileToEquipment(file, Section("EQAVERAGING", n)), t.Averaging.Save(t, id, -1); }),
        step("EQFILTER",
             [&] { return t.Filter.FileToEquipment(file, Section("EQFILTER", n)), t.Filter.Save(t, id, -1); }),
        step("EQSCALING",
             [&] {
               t.Scaling.FileToEquipment(file, Section("EQSCALING", n));
               t.Scaling.AllElements = false;
               for (int e = 0; e < 3; ++e)
                 if (t.IsElementValid(e, false))
                   if (const int result = t.Scaling.Save(t, id, e, -1)) return result;
               return 0;
             }),
        step("EQNUMERIC",
             [&] { return t.Numeric.FileToEquipment(file, Section("EQNUMERIC", n)), t.Numeric.Save(t, id); }),
        step("EQWAVE", [&] { return t.Wave.FileToEquipment(file, Section("EQWAVE", n)), t.Wave.Save(t, id); }),
    };
    sent = models::settingsfile::SendSections(kClass, file, interactive, sends);
  } catch (const Refused&) {
    Log("FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CUserException"), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  } catch (...) {
    Log("FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  }
  Log("FileToEquipment", QStringLiteral("End"), QString(), LogDebug);
  // A group that could not be sent leaves the file not wholly applied.
  return sent;
}
