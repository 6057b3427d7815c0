// The QX9600's settings files: the groups' sections read into the model and
// sent to the instrument, or written from the model, with the
// identification section and the installed modules.
#include <QString>

#include <algorithm>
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
#include "models/common/SettingsFileFrame.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

using models::settingsfile::Message;
using models::settingsfile::RegistryEntry;
using models::settingsfile::SettingsFile;

constexpr const char* kClass = "CEqQX9600";
constexpr double kNewestFileVersion = 1.01;
constexpr int kTextFileVersion = 501;
constexpr int kTextEquipmentVersion = 502;
constexpr int kTextSaveFailed = 504;

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(kClass), QString::fromLatin1(method), description, details, level);
}

QString SectionName(const char* prefix, int n) { return QString::asprintf("%s%d", prefix, n); }

// The version and equipment refusals end the transfer through this.
struct UserRefusal {};

using E = CEqQX9600;

// One group's section: read into the group, sent to the instrument, written
// from the group.
struct GroupSection {
  const char* prefix;
  std::function<void(E&, const QString& file, const QString& section)> read;
  // Sends the group: 0 when it went out.
  std::function<int(E&, int id, const QString& file, const QString& section)> send;
  std::function<void(E&, const QString& file, const QString& section, CIniFileMap* map)> write;
  // The option without which the group writes no section (null: always).
  bool (*present)(const E&) = nullptr;
};

template <class G>
GroupSection Section(const char* prefix, G E::*group, std::function<int(E&, int)> send) {
  return {
      prefix, [group](E& eq, const QString& f, const QString& s) { (eq.*group).FileToEquipment(eq, f, s); },
      [send = std::move(send)](E& eq, int id, const QString&, const QString&) { return send(eq, id); },
      [group](E& eq, const QString& f, const QString& s, CIniFileMap* m) { (eq.*group).EquipmentToFile(eq, f, s, m); }};
}

// The system group keeps no settings: its section is only logged.
void SystemLog(const char* method) {
  for (const char* step : {"Start", "End"})
    WriteAppLog(QString(), QStringLiteral("CSystem"), QString::fromLatin1(method), QString::fromLatin1(step), QString(),
                LogDebug);
}

// The input section holds the group's keys and every element's (all seven
// are written, so all seven are read). The group goes out first, every
// part but the synchronized-measurement bit, which is not the file's to set.
// Its wiring reads the elements back from the instrument, so the elements
// take the file's keys after it; then each element the instrument has goes
// out whole, followed by what its module presets after those settings.
void ReadInput(E& eq, const QString& file, const QString& section) { eq.Input.FileToEquipment(eq, file, section); }

int SendInput(E& eq, int id, const QString& file, const QString& section) {
  int result = eq.Input.Save(eq, id, 0, ~0x1000);
  for (qx9600::CInputElement& el : eq.Input.Element) el.FileToEquipment(eq, file, section);
  const int count = std::min(eq.ElementNum, E::kMaxElements);
  for (int e = 0; e < count && result == 0; ++e) {
    qx9600::CInputElement& el = eq.Input.Element[static_cast<std::size_t>(e)];
    result = el.Save(eq, id, qx9600::CInputElement::kAll, -1, 1);
    el.QueryPresetsAfterFile(eq, id);
  }
  return result;
}

// The section of a group that the writer leaves out without `present`.
GroupSection Gated(GroupSection s, bool (*present)(const E&)) {
  s.present = present;
  return s;
}

// The sections in the order both directions handle them.
const std::vector<GroupSection>& Sections() {
  static const std::vector<GroupSection> sections = {
      {"EQINPUT", ReadInput, SendInput,
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Input.EquipmentToFile(eq, f, s, m); }},
      Gated(Section("EQMOTOR", &E::Motor,
                    [](E& eq, int id) { return eq.Motor.Save(eq, id, 0, 0, ~std::uint64_t{0}, ~std::uint64_t{0}); }),
            [](const E& eq) { return eq.IsMotorEnable(); }),
      Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      Section("EQUPDATE", &E::Update, [](E& eq, int id) { return eq.Update.Save(eq, id, -1); }),
      // (No section is written for it.)
      {"EQSYSTEM", [](E&, const QString&, const QString&) { SystemLog("FileToEquipment"); },
       [](E&, int, const QString&, const QString&) { return 0; },
       [](E&, const QString&, const QString&, CIniFileMap*) { SystemLog("EquipmentToFile"); },
       [](const E&) { return false; }},
      Gated(Section("EQAOUTPUT", &E::Aoutput, [](E& eq, int id) { return eq.Aoutput.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsDAOutputEnable(); }),
      Section("EQCOMMUNICATE", &E::Communicate, [](E& eq, int id) { return eq.Communicate.Save(eq, id, -1); }),
      Section("EQCURSOR", &E::Cursor, [](E& eq, int id) { return eq.Cursor.Save(eq, id, -1); }),
      Section("EQDISPLAY", &E::Display, [](E& eq, int id) { return eq.Display.Save(eq, id, 0, -1, 0, 0); }),
      Gated(Section("EQHARMONICS", &E::Harmonics, [](E& eq, int id) { return eq.Harmonics.Save(eq, id, 0, -1); }),
            [](const E& eq) { return eq.IsHarmonicsEnable(); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& eq, int id) { return eq.Integrate.Save(eq, id, 0, -1); }),
      Section("EQMEASURE", &E::MeasureCalc, [](E& eq, int id) { return eq.MeasureCalc.Save(eq, id, 0, 0, -1); }),
      Section("EQNUMERIC", &E::Numeric, [](E& eq, int id) { return eq.Numeric.Save(eq, id, -1); }),
      Section("EQWAVE", &E::Wave, [](E& eq, int id) { return eq.Wave.Save(eq, id, -1); }),
      Gated(Section("EQAUX", &E::Aux, [](E& eq, int id) { return eq.Aux.Save(eq, id, 0, ~std::uint64_t{0}); }),
            [](const E& eq) { return eq.IsAuxEnable(); }),
  };
  return sections;
}

}  // namespace

bool CEqQX9600::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
  Log("FileToEquipment", QStringLiteral("Start"), QString(), LogDebug);
  const QString source = SettingsFile(file);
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
  if (!RegistryEntry(index, entry)) {
    WriteAppLog(QString(), QStringLiteral("CConfigData"), QStringLiteral("FileToEquipment"), QStringLiteral("Error"),
                QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  const fw::ProfileReadScope pinFile(file);
  bool sent = true;
  try {
    // A file of another instrument is refused before the operator is asked
    // about the integration, so a refused file never resets it.
    if (eqversion::ReadText(fileIndex, eqversion::Field::EqModel, file, 260) != Model ||
        eqversion::ReadText(fileIndex, eqversion::Field::Option, file, 260) != OptionText) {
      Message(interactive, kTextEquipmentVersion, fw::MB_ICONERROR);
      throw UserRefusal{};
    }
    if (!models::settingsfile::IntegrationAllowsLoad(*this, kClass)) return false;
    const int id = DeviceId;
    const int n = index + 1;
    // The first group that fails ends the load; a section the file lacks
    // is not sent.
    std::vector<models::settingsfile::SectionSend> sends;
    for (const GroupSection& s : Sections()) {
      const QString section = SectionName(s.prefix, n);
      sends.push_back({section, !s.present || s.present(*this), [this, &s, &file, section, id] {
                         s.read(*this, file, section);
                         return s.send(*this, id, file, section);
                       }});
    }
    sent = models::settingsfile::SendSections(kClass, file, interactive, sends);
    // The NULL state last, once every input setting it depends on is in.
    if (sent) Input.SetNull(*this, id);
  } catch (const UserRefusal&) {
    Log("FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CUserException"), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  } catch (...) {
    Log("FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  }
  Log("FileToEquipment", QStringLiteral("End"), QString(), LogDebug);
  return sent;
}

bool CEqQX9600::EquipmentToFile(int index, const QString& file) {
  Log("EquipmentToFile", QStringLiteral("Start"), QString(), LogDebug);
  if (file.isEmpty()) {
    Log("EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
    return true;
  }
  EquipmentEntry entry;
  if (!RegistryEntry(index, entry)) {
    Log("EquipmentToFile", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  const int n = index + 1;
  try {
    const int configType = fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QStringLiteral("ConfigType"), 0, file) | 0x2;
    // Every key goes into one text that is written to the file once.
    CIniFileMap map;
    const QString system = QStringLiteral("SYSTEM");
    map.WriteProfileString(system, QStringLiteral("Version"), QStringLiteral("1.01"), file);
    map.WriteProfileString(system, QStringLiteral("ConfigType"), QString::number(configType), file);
    map.WriteProfileString(system, QStringLiteral("EquipmentNum"), QString::number(n), file);
    const QString equipment = SectionName("EQUIPMENT", n);
    WriteEquipmentKeys(map, equipment, file, entry);
    map.WriteProfileString(equipment, QStringLiteral("SyncMeasure"), QString::number(GetSyncMeasure() != 0 ? 1 : 0),
                           file);
    EquipmentToFile_EqVersion(&map, index, file);
    for (const GroupSection& s : Sections()) s.write(*this, file, SectionName(s.prefix, n), &map);
    if (!map.Unload()) throw CQxException(QStringLiteral("EquipmentToFile::Write Error"));
  } catch (...) {
    Log("EquipmentToFile", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  }
  Log("EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
  return true;
}

void CEqQX9600::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  EquipmentEntry entry;
  if (!RegistryEntry(index, entry)) {
    Log("EquipmentToFile_EqVersion", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  eqversion::Write(map, index, eqversion::Of(*this, entry.EqID), eqversion::kAllFields, file);
  const auto write = [&](const QString& section, const QString& key, const QString& value) {
    if (map)
      map->WriteProfileString(section, key, value, file);
    else
      fw::WritePrivateProfileString(section, key, value, file);
  };
  const int n = index + 1;
  write(SectionName("EQUIPMENT", n), QStringLiteral("Model"), entry.Model);
  const QString input = SectionName("EQINPUT", n);
  for (int k = 1; k <= std::min(ElementNum, kMaxElements); ++k) {
    const auto e = static_cast<std::size_t>(k - 1);
    write(input, QStringLiteral("Module%1").arg(k), QString::number(Input.Element[e].Module));
    QString serial = System.ModuleSerial[e];
    write(input, QStringLiteral("ModuleSerial%1").arg(k), serial.replace(QLatin1Char('"'), QStringLiteral("\"\"")));
  }
}
