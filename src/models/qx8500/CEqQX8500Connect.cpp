/*
 * Judges the firmware of a connecting instrument and brings this object and the instrument into a
 * known starting state. Initialize works from the identification reply and option text held by the
 * object: IdentifiedKind stores the element count, ReadOptions turns the texts into option flags,
 * and the later display and harmonics steps test those flags, so the order matters.
 * SetStatusFilterAll repeats the register setup and the harmonics band for a reconnect, relying on
 * the flags left from before. InitializeColor changes the configuration alone.
 */
#include <QString>

#include <iterator>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Numbers.h"
#include "models/qx8500/QX8500Kinds.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/StatusFilters.h"
#include "models/common/TextFill.h"
#include "models/qx8500/CEqQX8500.h"

namespace {

constexpr int kNoKind = modelkind::None;
constexpr int kEventStatusEnable = 32899;  // 0x8083: bits 0, 1, 7 and 15

// Language texts (group 17) of the connect check.
constexpr int kTextGroup = 17;
constexpr int kTextFirmware = 1031;  // "The firmware of connected %s is non-correspondence."
constexpr int kTextEmulate = 1020;   // Emulate Mode is on
constexpr int kTextAdvance = 1021;   // Advance Mode is off

constexpr models::StatusFilter kFilters[] = {{1, "FALL"}, {2, "FALL"}, {8, "RISE"}, {16, "RISE"}};

bool IsVersionCharacter(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }

// Drops the first character, whatever it is, and converts the run of digits and dots behind it, so
// "F6.12EM" gives 6.12. The result is one decimal number, not a pair of parts: 6.2 ranks above
// 6.11.
double FirmwareVersion(const QString& firmware) {
  const QString digits = firmware.mid(1);
  qsizetype n = 0;
  while (n < digits.size() && IsVersionCharacter(digits[n])) ++n;
  return fw::atof(digits.left(n).toLatin1());
}

void Refuse(const QString& text) { ShowMessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION); }

}  // namespace

bool CEqQX8500::CheckEquipmentVersion(const QString& firmware, const QString&, int kind) {
  // The limit goes through the same parser as the reply, so "F6.11" itself compares equal and is
  // accepted. A refusal here leaves both mode flags as they were.
  if (FirmwareVersion(firmware) < FirmwareVersion(QStringLiteral("F6.11"))) {
    Refuse(models::FillTextArgument(GetLangText(kTextGroup, kTextFirmware), QStringLiteral("QX8500")));
    return false;
  }
  EmulateMode = firmware.contains(QLatin1String("EM"));
  AdvanceMode = firmware.contains(QLatin1String("AD"));
  // Other kinds are accepted here, with their mode flags set but not judged. A QX8500 must go on
  // to show "AD" and no "EM": "F6.12AD" passes, "F6.12" is refused with the Advance text.
  if (kind != kKindQX8500) return true;
  // A QX8500E in Emulate Mode answers as a QX8500 with "EM" in its firmware.
  if (EmulateMode) {
    Refuse(GetLangText(kTextGroup, kTextEmulate));
    return false;
  }
  if (AdvanceMode) return true;
  Refuse(GetLangText(kTextGroup, kTextAdvance));
  return false;
}

int CEqQX8500::IdentifiedKind() {
  for (const ModelIdentRow& row : QX8500Identification()) {
    if (row.ModelKind != kKindQX8500 && row.ModelKind != kKindQX8500E) continue;
    // The first match in table order wins and also sets ElementCount. Without a match the count
    // keeps its former value and the caller gets kNoKind.
    if (IdentReply.contains(QLatin1String(row.Identification))) {
      ElementCount = row.Elements;
      return row.ModelKind;
    }
  }
  return kNoKind;
}

void CEqQX8500::ReadOptions(int kind) {
  const auto has = [this](const char* option) { return OptionText.contains(QLatin1String(option)); };
  // A reconnected object keeps nothing of the instrument it served before.
  for (bool* flag : {&OptionG5, &OptionG6, &OptionB5, &OptionDT, &OptionFQ, &OptionDA, &OptionV1, &OptionC2, &OptionC7,
                     &OptionCC, &OptionFL, &MotorOption, &AdvanceMode, &EmulateMode})
    *flag = false;
  // This kind counts as having DT and CC even when the option text names neither.
  const bool edition = kind == kKindQX8500E;
  OptionG5 = has("G5");
  OptionG6 = has("G6");
  OptionB5 = has("B5");
  OptionDT = edition || has("DT");
  for (int e = 0; e < GetElementNum(false) && e < kMaxElements; ++e) {
    Input.Elements[std::size_t(e)].Element = e + 1;
    Input.Elements[std::size_t(e)].QueryModule(*this, DeviceId);
  }
  // Can withdraw the option but not grant it, so it has to follow the assignment above.
  if (!IsDeltaWiringEnable()) OptionDT = false;
  OptionFQ = has("FQ");
  OptionDA = has("DA");
  OptionV1 = has("V1");
  OptionC2 = has("C2");
  OptionC7 = has("C7");
  OptionCC = edition || has("CC");
  OptionFL = has("FL");
  MotorOption = Model.contains(QLatin1String("-MV")) || has("MTR");
  // Mode letters count behind the ",F" mark alone; the same letters elsewhere in the reply are
  // ignored. A reply ending in ",F6.12AD" leaves "6.12AD" and turns AdvanceMode on, and without
  // the mark both flags stay cleared.
  const qsizetype suffix = IdentReply.indexOf(QLatin1String(",F"));
  if (suffix >= 0) {
    const QString firmware = IdentReply.mid(suffix + 2);
    EmulateMode = firmware.contains(QLatin1String("EM"));
    AdvanceMode = firmware.contains(QLatin1String("AD"));
  }
}

void CEqQX8500::SetStatusRegisters(bool readBack) {
  models::SetStatusRegisters(*this, kEventStatusEnable, kFilters, StatusFilter, readBack);
}

void CEqQX8500::StopIntegration() {
  Integrate.QueryState(*this, DeviceId);
  if (Integrate.State == CIntegrate::kStarted) Integrate.Stop(*this, DeviceId);
  // Asked again because a stop changes the state, and the reset below is decided on the new one.
  // An instrument already at reset gets two queries and no command.
  Integrate.QueryState(*this, DeviceId);
  if (Integrate.State != CIntegrate::kReset) Integrate.Reset(*this, DeviceId);
}

void CEqQX8500::ResetDisplayMeasurement() {
  Display.QueryMode(*this, DeviceId);
  const int view = CDisplay::FirstView(Display.Mode);
  if (OptionFL && view == 11)
    CDisplay::ResetFlicker(*this, DeviceId);
  else if (OptionCC && view == 10)
    CDisplay::ResetCycleByCycle(*this, DeviceId);
}

int CEqQX8500::Initialize(int) {
  if (const int result = CEquipment::Initialize(1)) return result;
  return groups::Guard(kClassName, "Initialize", groups::Post::Yes, [this] {
    const int kind = IdentifiedKind();
    ReadOptions(kind);
    SetStatusRegisters(true);
    QString error;
    QueryStatusError(error);
    SetStatusClear();
    StopIntegration();
    SetHold(0);
    ResetDisplayMeasurement();
    if (ConnectMode == 0) {
      Display.Mode = 0;
      Display.SetMode(*this, DeviceId);
    }
    if (OptionG6) {
      Harmonics.Fband = 0;
      Harmonics.SetFband(*this, DeviceId);
    }
  });
}

bool CEqQX8500::SetStatusFilterAll() {
  // Every step, the NULL query too, may fail: a failure answers false and
  // never leaves as an exception (the reconnect reports it).
  models::ReconnectSteps steps;
  steps.registers = [this] {
    SetStatusRegisters(false);
    return true;
  };
  steps.null = [this] {
    Input.QueryNull(*this, DeviceId, true);
    return true;
  };
  steps.last = [this] {
    if (!OptionG6) return;
    Harmonics.Fband = 0;
    Harmonics.SetFband(*this, DeviceId);
  };
  return models::SetStatusFilterAll(*this, steps);
}

int CEqQX8500::InitializeColor(int equipmentIndex, int) {
  if (ConnectMode != 0 || equipmentIndex < 0 || equipmentIndex >= kViewEquipments) return 0;
  CConfigData* config = AppServices::Get().Config();
  if (config == nullptr) return 0;
  const int n = GetElementNum(false);
  // The first two channels after the elements' voltage and current channels
  // (keys Color2n+1 and Color2n+2, counted from 1).
  for (WaveViewSetting* wave :
       {&config->MeasureViews.Wave[equipmentIndex], &config->AnalyzeViews.Wave[equipmentIndex]}) {
    // Testing the higher index covers both writes. With three elements they go to Color[6] and
    // Color[7], the keys Color7 and Color8.
    if (2 * n + 1 < kWaveChannels) {
      wave->Color[2 * n] = 0x0000A0FF;
      wave->Color[2 * n + 1] = 0x00FFA000;
    }
  }
  return 0;
}
