// The QX9600's checks while connecting, the identification that turns the
// reply and option texts into element count and option flags, the known
// state the instrument is put into, and the status set-up after a reconnect.
#include <QString>
#include <QThread>

#include <algorithm>
#include <iterator>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Numbers.h"
#include "framework/Profile.h"
#include "models/qx9600/QX9600Kinds.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/IntegrationStatus.h"
#include "models/common/StatusFilters.h"
#include "models/common/TextFill.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

// Language texts (group 17) of the connect checks.
constexpr int kTextGroup = 17;
constexpr int kTextFirmware = 1031;  // "The firmware of connected %s is non-correspondence."
// The compatibility command modes, by the model the instrument emulates.
struct EmulatedModelText {
  const char* model;
  int text;
};
constexpr EmulatedModelText kEmulationTexts[] = {
    {"QX8500E", 1026}, {"QX8500", 1027}, {"QX7300E", 1028}, {"QX7300", 1029}};
constexpr int kTextOtherEmulation = 1030;

constexpr double kMinimumFirmware = 0.03;
constexpr double kMinimumConnectFirmware = 2.01;

constexpr int kEventStatusEnable = 32899;  // 0x8083: bits 0, 1, 7 and 15
constexpr models::StatusFilter kFilters[] = {{1, "FALL"}, {2, "FALL"}, {8, "RISE"}, {16, "RISE"}};

// Integration states, numbered as the integration group keeps them.
enum IntegState { kRes = 0, kStar = 2, kTim = 5 };

bool IsVersionCharacter(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }

void Warn(const QString& text) { ShowMessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION); }

// The firmware text goes into the one placeholder by substitution, never as
// a format string.
QString FirmwareText() {
  return models::FillTextArgument(GetLangText(kTextGroup, kTextFirmware), QStringLiteral("QX9600"));
}

void Send(CEquipment& eq, const QString& command, const QString& failure) {
  groups::Send(eq, eq.DeviceId, command, failure);
}

QString DebugSettingsText(const char* key) {
  const QString settings = AppState::Get().SettingsFilePath();
  if (settings.isEmpty()) return QString();
  return fw::GetPrivateProfileString(QStringLiteral("DEBUG"), QLatin1String(key), QString(), settings);
}

int DebugSettingsInt(const char* key) {
  const QString settings = AppState::Get().SettingsFilePath();
  if (settings.isEmpty()) return 0;
  return fw::GetPrivateProfileInt(QStringLiteral("DEBUG"), QLatin1String(key), 0, settings);
}

void LogConnectRefused(const QString& version) {
  WriteAppLog(QString(), QString::fromLatin1(CEqQX9600::kClassName), QStringLiteral("IsConnectEnable"),
              QStringLiteral("FW Version %1 = Connect NG").arg(version), QStringLiteral("IsConnectEnable Error"),
              LogInformation);
}

}  // namespace

double CEqQX9600::FirmwareVersion(const QString& firmware) {
  const QString digits = firmware.mid(1);
  qsizetype n = 0;
  while (n < digits.size() && IsVersionCharacter(digits[n])) ++n;
  return fw::atof(digits.left(n));
}

bool CEqQX9600::CheckEquipmentVersion(const QString& firmware, const QString& unchanged, int kind) {
  if (FirmwareVersion(firmware) < kMinimumFirmware) {
    Warn(FirmwareText());
    return false;
  }
  if (DebugSettingsInt("NeglectEmulationMode") != 0) return true;
  OptFirmwareAD = firmware.contains(QLatin1String("AD"));
  OptEmulation = firmware.contains(QLatin1String("EM"));
  if (kind != kKind || !OptEmulation) return true;
  QString emulated;
  ConvertEquipmentName(unchanged, emulated);
  int text = kTextOtherEmulation;
  for (const EmulatedModelText& row : kEmulationTexts)
    if (emulated == QLatin1String(row.model)) text = row.text;
  Warn(GetLangText(kTextGroup, text));
  return false;
}

bool CEqQX9600::IsConnectEnable(const QString& firmware, const QString&, const QString&, int) {
  const QString forced = DebugSettingsText("DsFWVersion");
  if (forced == QLatin1String("9.99")) return true;
  const QString number = firmware.mid(1);
  if (!forced.isEmpty() && forced == number) return true;
  const QString suffix = firmware.size() <= 2 ? firmware : firmware.right(2);
  if (suffix == QLatin1String("BA") || suffix == QLatin1String("BB")) {
    Warn(FirmwareText());
    LogConnectRefused(number);
    return false;
  }
  const double version = FirmwareVersion(firmware);
  if (version >= kMinimumConnectFirmware) return true;
  Warn(FirmwareText());
  LogConnectRefused(QString::number(version));
  return false;
}

void CEqQX9600::ReadIdentification() {
  for (const ModelIdentRow& row : QX9600Identification()) {
    if (row.ModelKind != kKind) continue;
    if (IdentReply.contains(QLatin1String(row.Identification))) {
      ElementNum = row.Elements;
      break;
    }
  }
  const auto has = [this](const char* option) { return OptionText.contains(QLatin1String(option)); };
  // A reconnected object keeps none of the options of the instrument it
  // served before.
  for (bool* flag : {&OptG7, &OptDAOutput, &OptCC, &OptMotor, &OptMotor2, &OptAux, &OptAux2, &OptDS}) *flag = false;
  NumericItemExtend = true;
  OptG5 = true;
  OptDualHarmonics = true;
  OptG7 = has("G7");
  OptDelta = true;
  for (int e = 0; e < GetElementNum(false) && e < kMaxElements; ++e) {
    QueryModuleCode(e);
    System.QueryElementModule(*this, DeviceId, e);
  }
  if (!IsDeltaWiringEnable()) OptDelta = false;
  OptAddFrequency = true;
  OptDAOutput = has("DA20");
  OptCC = has("CC");
  if (has("MTR1")) {
    OptMotor = OptAux = true;
    if (has("MTR2")) OptMotor2 = OptAux2 = true;
  }
  OptEX = true;
  OptDS = has("DS");
}

// The module code of element `slot` (0-based) as the instrument reports it.
void CEqQX9600::QueryModuleCode(int slot) {
  const QString reply =
      groups::Ask(*this, DeviceId, QStringLiteral(":INP:MODU? %1").arg(slot + 1), QStringLiteral("QueryModule::Error"));
  // A module code is a whole number: a garbled reply fails the connect
  // rather than naming a module the element lacks.
  if (slot >= 0 && slot < kMaxElements)
    Input.Element[static_cast<std::size_t>(slot)].Module =
        groups::ParseReply(QStringLiteral("QueryModule::Error"), [&] { return groups::ReplyNumber(reply); });
}

void CEqQX9600::SetStatusRegisters() {
  models::SetStatusRegisters(*this, kEventStatusEnable, kFilters, StatusFilter);
  QString error;
  QueryStatusError(error);
  SetStatusClear();
}

void CEqQX9600::StopIntegration() {
  const int id = DeviceId;
  Integrate.QueryIndependent(*this, id);
  if (Integrate.Independent == 0) {
    Integrate.QueryState(*this, id, 0);
    if (Integrate.State[0] == kStar) {
      Integrate.Stop(*this, id);
      Integrate.QueryState(*this, id, 0);
    }
    if (Integrate.State[0] != kRes) Integrate.Reset(*this, id);
    return;
  }
  const int count = std::min(GetElementNum(false), kMaxElements);
  // Each element is stopped or reset alone, with only its own selection.
  const auto eachWhere = [&](auto test, int (CIntegrate::*command)(CEquipment&, int)) {
    for (int e = 0; e < count; ++e) {
      const auto k = static_cast<std::size_t>(e);
      if (!test(Integrate.State[k])) continue;
      Integrate.ElementSelect[k] = true;
      (Integrate.*command)(*this, id);
      Integrate.ElementSelect[k] = false;
    }
  };
  Integrate.QueryState(*this, id, 0);
  Integrate.ElementSelect.fill(false);
  eachWhere([](int state) { return state == kStar; }, &CIntegrate::Stop);
  Integrate.QueryState(*this, id, 0);
  eachWhere([](int state) { return state != kRes; }, &CIntegrate::Reset);
  Integrate.ElementSelect.fill(true);
  Integrate.Independent = 0;
  Integrate.SetIndependent(*this, id, true);
}

void CEqQX9600::LeaveHighSpeedDisplay() {
  Display.QueryMode(*this, DeviceId);
  if (!Display.ShowsHighSpeed()) return;
  Hspeed.QueryStatus(*this, DeviceId);
  if (Hspeed.HspeedStatus == CHspeed::kStart) Hspeed.QueryStatus(*this, DeviceId);
  Display.Mode[0] = CDisplay::kNumeric;
  Display.Mode[1] = CDisplay::kNone;
  Display.SetMode(*this, DeviceId);
  Display.QueryMode(*this, DeviceId);
}

void CEqQX9600::StopStreaming() {
  ACQuisition.QueryAcqStreamStatus(*this, DeviceId);
  if (ACQuisition.StreamStatus != 1) return;
  ACQuisition.StreamStatus = 0;
  if (!IsDataStreamEnable()) return;
  Send(*this, QStringLiteral(":ACQ:STR:STAT OFF"), QStringLiteral("SetAcqStreamStatus::SendData Error"));
  ACQuisition.QueryAcqStreamStatus(*this, DeviceId);
}

int CEqQX9600::Initialize(int) {
  if (const int result = CEquipment::Initialize(1)) return result;
  numericByteOrderSet_ = false;
  return groups::Guard(CEqQX9600::kClassName, "Initialize", groups::Post::Yes, [this] {
    ReadIdentification();
    SetStatusRegisters();
    StopIntegration();
    SetHold(0);
    Display.ResetMode(*this, DeviceId);
    Input.KindIsQX9600 = GetEquipmentKind() == kKind;
    LeaveHighSpeedDisplay();
    // Independent integration ends switched off.
    IntegrateGroup independent;
    independent.Mask = 0x200;
    independent.Independent = 0;
    SetIntegrate(&independent);
    StopStreaming();
  });
}

bool CEqQX9600::SetStatusFilterAll() {
  models::ReconnectSteps steps;
  steps.registers = [this] { return models::SendStatusFilters(*this, kEventStatusEnable, kFilters); };
  // A failed NULL restore is logged; the hold is released all the same.
  steps.null = [this] { return RestoreNullTargetAll(); };
  // The instrument takes the status set-up only half a second after it was
  // opened again.
  steps.settleMs = 500;
  return models::SetStatusFilterAll(*this, steps);
}

// NULL applies to every input again after a reconnect: a selective target
// is switched to "ALL" with NULL off meanwhile, and NULL put back as it was.
// False when a command failed.
bool CEqQX9600::RestoreNullTargetAll() {
  const int failed = groups::Guard(CEqQX9600::kClassName, "SetStatusFilterAll", groups::Post::No,
                                   [this] { models::RestoreNullTargetAll(*this, DeviceId, Input); });
  return failed == 0;
}

bool CEqQX9600::UpdateIntegStatus(int element) {
  if (element == 0) return true;
  const int caught = groups::Guard(CEqQX9600::kClassName, "UpdateIntegStatus", groups::Post::No, [&] {
    std::vector<int> elements{element};
    if (element == -1) {
      elements = {1};
      for (int e = 2; Integrate.Independent != 0 && e <= std::min(GetElementNum(false), kMaxElements); ++e)
        elements.push_back(e);
    }
    for (int e : elements) {
      const auto k = static_cast<std::size_t>(std::clamp(e, 1, kMaxElements) - 1);
      const fw::SYSTEMTIME& timer = Integrate.Timer[k];
      // A normal integration with a timer may have run out since the last look.
      if (Integrate.AutoMode == 0 && (timer.wHour != 0 || timer.wMinute != 0 || timer.wSecond != 0)) {
        Integrate.QueryState(*this, DeviceId, e);
        if (Integrate.State[k] == kTim) AppState::Get().IntegrationStatus = 6;
      }
      Integrate.QueryState(*this, DeviceId, e);
      records::ShowIntegrationState(Integrate.State[k], Integrate.AutoMode, false);
    }
  });
  return caught == 0;
}
