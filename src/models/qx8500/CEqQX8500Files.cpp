// The QX8500's settings files: the groups' sections written from the model,
// or read into it and sent to the instrument.

#include <QString>

#include <algorithm>
#include <cstdint>
#include <exception>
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
#include "models/qx8500/CEqQX8500.h"

namespace {

using models::settingsfile::Message;
using models::settingsfile::RegistryEntry;
using models::settingsfile::SettingsFile;
using E = CEqQX8500;

constexpr const char* kClass = "CEqQX8500";
constexpr double kNewestFileVersion = 1.01;
constexpr int kTextFileVersion = 501;
constexpr int kTextEquipmentVersion = 502;
constexpr int kTextSaveFailed = 504;
constexpr int kTextResetIntegration = 603;

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(kClass), QString::fromLatin1(method), description, details, level);
}

QString SectionName(const char* word, int n) { return QString::asprintf("%s%d", word, n); }

struct UserRefusal {};

// One group's section: read into the group and sent (answering the group's
// result), and written.
struct GroupSection {
  const char* word;
  std::function<int(E&, int id, const QString& file, const QString& section)> readAndSend;
  std::function<void(E&, const QString& file, const QString& section, CIniFileMap* map)> write;
};

// A group whose section is read and then sent with `send` (null: the group
// has nothing to send).
template <class G>
GroupSection Section(const char* word, G E::*group, std::function<int(E&, int)> send) {
  return {word,
          [group, send = std::move(send)](E& eq, int id, const QString& f, const QString& s) {
            (eq.*group).FileToEquipment(eq, f, s);
            return send ? send(eq, id) : 0;
          },
          [group](E& eq, const QString& f, const QString& s, CIniFileMap* m) { (eq.*group).EquipmentToFile(eq, f, s, m); }};
}

// The input group and its elements: NULL goes last, on the settings now in
// place.
int ReadAndSendInput(E& eq, int id, const QString& f, const QString& s) {
  eq.Input.FileToEquipment(eq, f, s);
  int result = eq.Input.Save(eq, id, static_cast<int>(0xffffefffu));
  for (int e = 0; e < std::clamp(eq.GetElementNum(false), 0, E::kMaxElements); ++e) {
    qx8500::CInputElement& element = eq.Input.Elements[std::size_t(e)];
    element.FileToEquipment(eq, f, s);
    result |= element.Save(eq, id, qx8500::CInputElement::kAll, -1);
  }
  return result | eq.Input.Save(eq, id, 0x1000);
}

const std::vector<GroupSection>& Sections() {
  static const std::vector<GroupSection> sections = {
      {"EQINPUT", ReadAndSendInput,
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Input.EquipmentToFile(eq, f, s, m); }},
      Section("EQMOTOR", &E::Motor, [](E& eq, int id) { return eq.Motor.Save(eq, id, 0, std::int64_t{-1}); }),
      Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      Section("EQSYSTEM", &E::System, [](E& eq, int id) { return eq.System.Save(eq, id); }),
      Section("EQACQUISITION", &E::Acquisition, nullptr),
      Section("EQAOUTPUT", &E::Aoutput, [](E& eq, int id) { return eq.Aoutput.Save(eq, id, 0, -1); }),
      Section("EQCBCYCLE", &E::CBCycle, nullptr),
      Section("EQCOMMUNICATE", &E::Communicate, [](E& eq, int id) { return eq.Communicate.Save(eq, id); }),
      Section("EQCURSOR", &E::Cursor, [](E& eq, int id) { return eq.Cursor.Save(eq, id); }),
      Section("EQDISPLAY", &E::Display, [](E& eq, int id) { return eq.Display.Save(eq, id, 0, -1); }),
      Section("EQHARMONICS", &E::Harmonics, [](E& eq, int id) { return eq.Harmonics.Save(eq, id, -1); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& eq, int id) { return eq.Integrate.Save(eq, id, -1); }),
      Section("EQMEASURE", &E::Measure, [](E& eq, int id) { return eq.Measure.Save(eq, id, 0, 0, -1); }),
      Section("EQNUMERIC", &E::Numeric,
              [](E& eq, int id) {
                // A count the instrument cannot take is brought into its range.
                eq.Numeric.NormalNumber = std::clamp(eq.Numeric.NormalNumber, 0, E::CNumeric::kItems);
                eq.Numeric.ListNumber = std::clamp(eq.Numeric.ListNumber, 0, E::CNumeric::kListItems);
                return eq.Numeric.Save(eq, id);
              }),
      Section("EQWAVE", &E::Wave, [](E& eq, int id) { return eq.Wave.Save(eq, id); }),
  };
  return sections;
}

}  // namespace

// A running or ready integration is left alone; a stopped one is reset
// when the operator agrees. Without an operator (batch mode) the question
// takes its default, No, which keeps the instrument's data.
bool CEqQX8500::IntegrationAllowsLoad() {
  IntegrateGroup state;
  state.Mask = 0x20;
  if (GetIntegrate(&state) != 0) return false;
  if (state.State == CIntegrate::kReady || state.State == CIntegrate::kStarted) {
    Log("FileToEquipment", QStringLiteral("Integration running"), QString(), LogWarning);
    return false;
  }
  if (state.State != CIntegrate::kStopped) return true;
  if (ShowMessageBoxById(kTextResetIntegration, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) != fw::IDYES)
    return false;
  IntegrateGroup reset;
  reset.Mask = 0x10;
  SetIntegrate(&reset);
  return true;
}

bool CEqQX8500::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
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
    if (eqversion::ReadText(fileIndex, eqversion::Field::EqModel, file) != Model ||
        eqversion::ReadText(fileIndex, eqversion::Field::Option, file) != OptionText) {
      Message(interactive, kTextEquipmentVersion, fw::MB_ICONERROR);
      throw UserRefusal{};
    }
    if (!IntegrationAllowsLoad()) return false;
    const int n = index + 1;
    // A group that fails has logged and reported itself; the rest still go
    // out, and the answer says that not everything arrived.
    for (const GroupSection& s : Sections())
      if (s.readAndSend(*this, DeviceId, file, SectionName(s.word, n)) != 0) sent = false;
  } catch (const UserRefusal&) {
    Log("FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CUserException"), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  } catch (const CQxException&) {
    Log("FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  } catch (const std::exception&) {
    Log("FileToEquipment", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    Message(interactive, kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  }
  Log("FileToEquipment", QStringLiteral("End"), QString(), LogDebug);
  return sent;
}

void CEqQX8500::EquipmentToFile(int index, const QString& file) {
  Log("EquipmentToFile", QStringLiteral("Start"), QString(), LogDebug);
  if (file.isEmpty()) {
    Log("EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
    return;
  }
  EquipmentEntry entry;
  if (!RegistryEntry(index, entry)) {
    Log("EquipmentToFile", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  const int n = index + 1;
  try {
    CIniFileMap map;
    const int configType =
        fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QStringLiteral("ConfigType"), 0, file) | 0x2;
    const QString system = QStringLiteral("SYSTEM");
    map.WriteProfileString(system, QStringLiteral("Version"), QStringLiteral("1.01"), file);
    map.WriteProfileString(system, QStringLiteral("ConfigType"), QString::number(configType), file);
    map.WriteProfileString(system, QStringLiteral("EquipmentNum"), QString::number(n), file);
    const QString equipment = SectionName("EQUIPMENT", n);
    WriteEquipmentKeys(map, equipment, file, entry);
    map.WriteProfileString(equipment, QStringLiteral("SyncMeasure"), QString::number(GetSyncMeasure() != 0 ? 1 : 0),
                           file);
    EquipmentToFile_EqVersion(&map, index, file);
    for (const GroupSection& s : Sections()) s.write(*this, file, SectionName(s.word, n), &map);
    if (!map.Unload()) throw CQxException(QStringLiteral("EquipmentToFile::Write Error"));
  } catch (const CQxException&) {
    Log("EquipmentToFile", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
    return;
  } catch (const std::exception&) {
    // Shown also without an operator's request: a file that was not
    // written must never pass for saved.
    Log("EquipmentToFile", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
    return;
  }
  Log("EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
}

void CEqQX8500::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  EquipmentEntry entry;
  if (!RegistryEntry(index, entry)) {
    Log("EquipmentToFile_EqVersion", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  eqversion::Write(map, index, eqversion::Of(*this, entry.EqID), eqversion::kAllFields, file);
}
