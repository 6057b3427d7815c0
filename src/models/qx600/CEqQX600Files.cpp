// The QX600's settings files: the groups' sections written from the model,
// or read into it and sent to the instrument; and the lists and look-ups
// the views and range panels ask beside them.

#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <vector>

#include "base/AppLog.h"
#include "base/BusyCursor.h"
#include "base/CIniFileMap.h"
#include "base/CQxException.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "instrument/EqVersionFields.h"
#include "instrument/EquipmentEntry.h"
#include "models/common/SettingsFileFrame.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/FunctionTable.h"
#include "models/qx600/RangeTables.h"
#include "models/qx600/Wiring.h"

namespace {

using models::settingsfile::Message;
using models::settingsfile::RegistryEntry;
using models::settingsfile::SettingsFile;
using E = CEqQX600;

constexpr const char* kClass = "CEqQX600";
constexpr double kNewestFileVersion = 1.01;
constexpr int kTextFileVersion = 501;
constexpr int kTextEquipmentVersion = 502;
constexpr int kTextSaveFailed = 504;
constexpr int kTextResetIntegration = 603;

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QString::fromLatin1(kClass), QString::fromLatin1(method), description, details, level);
}

QString SectionName(const char* prefix, int n) { return QString::asprintf("%s%d", prefix, n); }

int Elements(const E& eq) { return std::clamp(eq.GetElementNum(false), 0, E::kMaxElements); }

struct UserRefusal {};

// One group's section: read into the group and sent (answering the
// group's result), or written.
struct GroupSection {
  const char* prefix;
  std::function<int(E&, int id, const QString& file, const QString& section)> readAndSend;
  std::function<void(E&, const QString& file, const QString& section, CIniFileMap* map)> write;
  // The option without which the group writes no section (null: always).
  bool (*present)(const E&) = nullptr;
};

template <class G>
GroupSection Section(const char* prefix, G E::*group, std::function<int(E&, int)> send) {
  return {prefix,
          [group, send = std::move(send)](E& eq, int id, const QString& f, const QString& s) {
            (eq.*group).FileToEquipment(eq, f, s);
            return send(eq, id);
          },
          [group](E& eq, const QString& f, const QString& s, CIniFileMap* m) { (eq.*group).EquipmentToFile(eq, f, s, m); }};
}

// The section of a group that the writer leaves out without `present`.
GroupSection Gated(GroupSection s, bool (*present)(const E&)) {
  s.present = present;
  return s;
}

const std::vector<GroupSection>& Sections() {
  static const std::vector<GroupSection> sections = {
      {"EQINPUT",
       [](E& eq, int id, const QString& f, const QString& s) {
         eq.Input.FileToEquipment(eq, f, s);
         int result = eq.Input.Save(eq, id, static_cast<int>(0xffffefffu));
         for (int e = 0; e < Elements(eq); ++e) {
           qx600::CInputElement& element = eq.Input.Elements[std::size_t(e)];
           element.FileToEquipment(f, s);
           result |= element.Save(eq, id, 0, -1);
         }
         // NULL is switched last, on the settings now in place.
         return result | eq.Input.Save(eq, id, 0x1000);
       },
       [](E& eq, const QString& f, const QString& s, CIniFileMap* m) { eq.Input.EquipmentToFile(eq, f, s, m); }},
      Section("EQRATE", &E::Rate, [](E& eq, int id) { return eq.Rate.Save(eq, id, -1); }),
      Section("EQCOMMUNICATE", &E::Communicate, [](E& eq, int id) { return eq.Communicate.Save(eq, id); }),
      Section("EQCURSOR", &E::Cursor, [](E& eq, int id) { return eq.Cursor.Save(eq, id); }),
      Section("EQDISPLAY", &E::Display, [](E& eq, int id) { return eq.Display.Save(eq, id, 0, -1); }),
      Gated(Section("EQHARMONICS", &E::Harmonics, [](E& eq, int id) { return eq.Harmonics.Save(eq, id, -1); }),
            [](const E& eq) { return eq.IsHarmonicsEnable(); }),
      Section("EQINTEGRATE", &E::Integrate, [](E& eq, int id) { return eq.Integrate.Save(eq, id, -1); }),
      Section("EQMEASURE", &E::MeasureCalc, [](E& eq, int id) { return eq.MeasureCalc.Save(eq, id, 0, 0, -1); }),
      Section("EQNUMERIC", &E::Numeric, [](E& eq, int id) { return eq.Numeric.Save(eq, id); }),
      Section("EQWAVE", &E::Wave, [](E& eq, int id) { return eq.Wave.Save(eq, id); }),
  };
  return sections;
}

}  // namespace

// A running or ready integration is left alone; a stopped one is reset
// when the operator agrees. Without an operator (batch mode) the answer is
// the one that keeps the instrument's data: No.
bool CEqQX600::IntegrationAllowsLoad() {
  Integrate.QueryState(*this, DeviceId);
  if (Integrate.State == CIntegrate::kStarted || Integrate.State == CIntegrate::kReady) {
    Log("FileToEquipment", QStringLiteral("Integration running"), QString(), LogWarning);
    return false;
  }
  if (Integrate.State != CIntegrate::kStopped) return true;
  // No is the default: a box nobody can answer (batch mode) is logged and
  // answered with it.
  if (ShowMessageBoxById(kTextResetIntegration, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2) != fw::IDYES)
    return false;
  Integrate.Reset(*this, DeviceId);
  return true;
}

bool CEqQX600::FileToEquipment(int index, int fileIndex, const QString& file, bool interactive, fw::HWND) {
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
    // about the integration.
    if (eqversion::ReadText(fileIndex, eqversion::Field::EqModel, file) != Model ||
        eqversion::ReadText(fileIndex, eqversion::Field::Option, file) != OptionText) {
      Message(interactive, kTextEquipmentVersion, fw::MB_ICONERROR);
      throw UserRefusal{};
    }
    if (!IntegrationAllowsLoad()) return false;
    // The transfer takes a while; the cursor says so (shown only where the
    // transfer runs on the windows' thread).
    const BusyCursor busy;
    const int n = index + 1;
    // The first group that fails ends the load; a section the file lacks
    // is not sent.
    std::vector<models::settingsfile::SectionSend> sends;
    for (const GroupSection& s : Sections()) {
      const QString section = SectionName(s.prefix, n);
      sends.push_back({section, !s.present || s.present(*this),
                       [this, &s, &file, section] { return s.readAndSend(*this, DeviceId, file, section); }});
    }
    sent = models::settingsfile::SendSections(kClass, file, interactive, sends);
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

bool CEqQX600::EquipmentToFile(int index, const QString& file) {
  Log("EquipmentToFile", QStringLiteral("Start"), QString(), LogDebug);
  const QString target = SettingsFile(file);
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
    const BusyCursor busy;
    CIniFileMap map;
    const int configType =
        fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QStringLiteral("ConfigType"), 0, target) | 0x2;
    const QString system = QStringLiteral("SYSTEM");
    map.WriteProfileString(system, QStringLiteral("Version"), QStringLiteral("1.01"), target);
    map.WriteProfileString(system, QStringLiteral("ConfigType"), QString::number(configType), target);
    map.WriteProfileString(system, QStringLiteral("EquipmentNum"), QString::number(n), target);
    const QString equipment = SectionName("EQUIPMENT", n);
    WriteEquipmentKeys(map, equipment, target, entry);
    map.WriteProfileString(equipment, QStringLiteral("SyncMeasure"), QString::number(GetSyncMeasure() != 0 ? 1 : 0),
                           target);
    EquipmentToFile_EqVersion(&map, index, target);
    for (const GroupSection& s : Sections()) s.write(*this, target, SectionName(s.prefix, n), &map);
    if (!map.Unload()) throw CQxException(QStringLiteral("EquipmentToFile::Write Error"));
  } catch (const CQxException&) {
    Log("EquipmentToFile", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  } catch (const std::exception&) {
    Log("EquipmentToFile", QStringLiteral("Exception"), QStringLiteral("CException"), LogError);
    ShowMessageBoxById(kTextSaveFailed, fw::MB_ICONERROR);
    return false;
  }
  Log("EquipmentToFile", QStringLiteral("End"), QString(), LogDebug);
  return true;
}

void CEqQX600::EquipmentToFile_EqVersion(CIniFileMap* map, int index, const QString& file) {
  EquipmentEntry entry;
  if (!RegistryEntry(index, entry)) {
    Log("EquipmentToFile_EqVersion", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  eqversion::Write(map, index, eqversion::Of(*this, entry.EqID), eqversion::kAllFields, file);
}

// ---- Lists and look-ups ------------------------------------------------------------

void CEqQX600::GetAvailableFunctionList(std::map<int, int>& codeToIndex, std::vector<int>& ids) const {
  const qx600::ItemContext c = ItemContextNow();
  for (int row = 0; row < qx600::kFunctionRows; ++row) {
    if (!qx600::RowAllowed(row, c)) continue;
    codeToIndex[row] = static_cast<int>(ids.size());
    ids.push_back(row);
  }
}

void CEqQX600::ResetItem(int first) {
  const int last = std::min(GetNumNormItemMax(), static_cast<int>(Numeric.NormalItems.size()));
  for (int i = std::max(first, 0); i < last; ++i) Numeric.NormalItems[std::size_t(i)] = models::ItemCode{};
}

void CEqQX600::GetVoltageRangeList(std::vector<RangeEntry>& rows, std::vector<int>& indexes) const {
  const int crest = qx600::CrestBit(Input.CrestFactor);
  for (const RangeEntry& r : qx600::VoltageRangeTable()) {
    if ((r.enableMask & 0xf) == 0 || (r.groupFlags & crest) == 0 || (r.groupFlags & qx600::kGroupAuto)) continue;
    rows.push_back(r);
    indexes.push_back(r.row);
  }
}

void CEqQX600::GetElementCurrentRangeList(int element, std::vector<RangeEntry>& rows, std::vector<int>& indexes,
                                          bool sensorOnly) const {
  if (element < 0 || element >= kMaxElements) return;
  const int crest = qx600::CrestBit(Input.CrestFactor);
  const bool sens = Input.Elements[std::size_t(element)].Terminal == 1;
  for (const RangeEntry& r : qx600::CurrentRangeTable()) {
    if ((r.enableMask & 0xf) == 0 || (r.groupFlags & crest) == 0 || (r.groupFlags & qx600::kGroupAuto)) continue;
    const bool sensorRow = (r.groupFlags & qx600::kGroupSensor) != 0;
    const bool take = sensorOnly ? (sensorRow && sens) : (sens ? sensorRow : (r.groupFlags & 0xf0) == 0);
    if (!take) continue;
    rows.push_back(r);
    indexes.push_back(r.position);
  }
}

int CEqQX600::GetElementRange(int index, int* wiring) {
  const int n = GetElementNum(false);
  if (index < n) {
    if (wiring != nullptr) *wiring = 0;
    return index;
  }
  const int k = index - n;
  int position = 0;
  int unit = 0;
  int group = 0;
  const QStringList parts = PresentWiring().split(QLatin1Char(','));
  for (qsizetype p = 0; p < parts.size() && p < 3; ++p) {
    const int code = qx600::WiringCode(parts[p].trimmed());
    if (code >= 0) unit = code;
    const int width = qx600::WiringElements(code);
    if (width > 1 && group++ == k) {
      if (wiring != nullptr) *wiring = code;
      return position;
    }
    position += width;
  }
  if (wiring != nullptr) *wiring = unit;
  return n;
}

// Positions past the elements are the sigma units: the caller walks them
// from 0, and the index moves past the element block each time.
int CEqQX600::GetElementRangeNext(std::uint16_t* index, int* wiring) {
  const int n = GetElementNum(false);
  const int unit = index != nullptr ? *index : 0;
  const int first = GetElementRange(unit + n, wiring);
  if (index != nullptr) *index = static_cast<std::uint16_t>(unit + n);
  return first;
}

void CEqQX600::ParseWiring(int* groupA, int* groupB, int* groupC) {
  int first = 0;
  int others = 0;
  bool seen = false;
  int s = 0;
  for (const QString& part : PresentWiring().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString t = part.trimmed();
    if (t == QLatin1String("P1W2")) {
      ++s;
      continue;
    }
    const int width = t == QLatin1String("P1W3") || t == QLatin1String("P3W3") ? 2 : 3;
    int bits = 0;
    for (int k = 0; k < width; ++k) bits |= 1 << (s + k);
    (seen ? others : first) |= bits;
    seen = true;
    s += width;
  }
  if (groupA != nullptr) *groupA = first;
  if (groupB != nullptr) *groupB = others;
  if (groupC != nullptr) *groupC = 0;
}
