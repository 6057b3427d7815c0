#include <QString>

#include <exception>
#include <iterator>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "brimlink/brimlink.h"
#include "framework/Numbers.h"
#include "models/qx600/QX600Kinds.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/GroupReply.h"
#include "models/common/IntegrationStatus.h"
#include "models/common/LoadSteps.h"
#include "models/common/StatusFilters.h"
#include "models/common/TextFill.h"
#include "models/qx600/CEqQX600.h"

namespace {

constexpr int kEventStatusEnable = 32771;  // bits 0, 1 and 15

constexpr int kTextGroup = 17;
constexpr int kTextFirmware = 1031;  // "The firmware of connected %s is non-correspondence."

// The filters read back are kept where CEquipment::StatusFilter keeps
// FILT1, FILT2, FILT8 and FILT16; the QX600 sets no FILT8.
constexpr models::StatusFilter kFilters[] = {{1, "FALL", 0}, {2, "FALL", 1}, {16, "RISE", 3}};

bool IsVersionCharacter(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }

// The number after the firmware text's first character ("F1.21" gives 1.21).
double FirmwareVersion(const QString& firmware) {
  const QString digits = firmware.mid(1);
  qsizetype n = 0;
  while (n < digits.size() && IsVersionCharacter(digits[n])) ++n;
  return fw::atof(digits.left(n).toLatin1());
}

using E = CEqQX600;

// The groups in the instrument's load order; groups this driver does not
// hold yet have no step.
const groups::LoadStep<E> kLoadSteps[] = {
    {"Display Load", [](E& eq, int id) { return eq.Display.Load(eq, id); }},
    {"Input Load", [](E& eq, int id) { return eq.Input.Load(eq, id); }},
    {"Rate Load", [](E& eq, int id) { return eq.Rate.Load(eq, id); }},
    {"Communication Load", [](E& eq, int id) { return eq.Communicate.Load(eq, id); }},
    {"Cursor Load", [](E& eq, int id) { return eq.Cursor.Load(eq, id); }},
    {"Harmonics Load", [](E& eq, int id) { return eq.Harmonics.Load(eq, id); }},
    {"Integrate Load", [](E& eq, int id) { return eq.Integrate.Load(eq, id); }},
    {"Measure Load", [](E& eq, int id) { return eq.MeasureCalc.Load(eq, id); }},
    {"Numeric Load", [](E& eq, int id) { return eq.Numeric.Load(eq, id); }},
    {"Wave Load", [](E& eq, int id) { return eq.Wave.Load(eq, id); }},
};

void LogException(const char* method, const QString& details) {
  WriteAppLog(QString(), QString::fromLatin1(CEqQX600::kClassName), QString::fromLatin1(method),
              QStringLiteral("Exception"), details, LogError);
}

}  // namespace

bool CEqQX600::CheckEquipmentVersion(const QString& firmware, const QString&, int kind) {
  if (FirmwareVersion(QStringLiteral("F1.21")) > FirmwareVersion(firmware)) {
    const QString name = kind == kKindQX600E ? QStringLiteral("QX600E") : QStringLiteral("QX600");
    ShowMessageBox(models::FillTextArgument(GetLangText(kTextGroup, kTextFirmware), name),
                   fw::MB_OK | fw::MB_ICONEXCLAMATION);
    return false;
  }
  FlagAD = firmware.contains(QLatin1String("AD"));
  FlagEM = firmware.contains(QLatin1String("EM"));
  return true;
}

void CEqQX600::ReadIdentity() {
  for (const ModelIdentRow& row : QX600Identification()) {
    if (row.ModelKind != kKindQX600) continue;
    if (IdentReply.contains(QLatin1String(row.Identification))) {
      ElementCount = row.Elements;
      break;
    }
  }
  const auto has = [this](const char* option) { return OptionText.contains(QLatin1String(option)); };
  OptionG5 = has("G5");
  OptionDT = has("DT");
  OptionFQ = has("FQ");
  // Tested in this order: a later variant named in the text wins.
  OptionEX = 0;
  for (int v = 1; v <= 3; ++v)
    if (has(QStringLiteral("EX%1").arg(v).toLatin1().constData())) OptionEX = v;
  OptionV1 = has("V1");
  OptionC1 = has("C1");
  OptionC7 = has("C7");
  // The firmware field says whether the instrument runs the AD firmware or
  // emulates another model, as the connect check reads it.
  const qsizetype suffix = IdentReply.lastIndexOf(QLatin1Char(','));
  if (suffix >= 0) {
    const QString firmware = IdentReply.mid(suffix + 1);
    FlagAD = firmware.contains(QLatin1String("AD"));
    FlagEM = firmware.contains(QLatin1String("EM"));
  }
}

void CEqQX600::SetStatusRegisters(bool readBack) {
  models::SetStatusRegisters(*this, kEventStatusEnable, kFilters, StatusFilter, readBack);
}

int CEqQX600::Initialize(int) {
  if (const int result = CEquipment::Initialize(1)) return result;
  return groups::Guard(kClassName, "Initialize", groups::Post::Yes, [this] {
    ReadIdentity();
    SetStatusRegisters(true);
    QString error;
    QueryStatusError(error);
    SetStatusClear();
    Integrate.QueryState(*this, DeviceId);
    if (Integrate.State == CIntegrate::kStarted) {
      Integrate.Stop(*this, DeviceId);
      Integrate.QueryState(*this, DeviceId);
    }
    if (Integrate.State != CIntegrate::kReset) Integrate.Reset(*this, DeviceId);
    if (SetHold(0) != 0) throw CQxException(QStringLiteral("SetHold Error"));
  });
}

bool CEqQX600::SetStatusFilterAll() {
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
  return models::SetStatusFilterAll(*this, steps);
}

int CEqQX600::Load() {
  // The first group that fails ends the load; it has logged and reported
  // its failure itself.
  return groups::RunLoadSteps<E>(kClassName, *this, DeviceId, kLoadSteps);
}

int CEqQX600::Save() {
  WriteAppLog(QString(), QString::fromLatin1(kClassName), QStringLiteral("Save"), QStringLiteral("Start"), QString(),
              LogDebug);
  BlkSetTimeout(DeviceId, 10);  // in units of 100 ms: 1 s
  return 0;
}

// Like every acquisition command, a failed hold is logged, not reported:
// Initialize reports it as its own failure.
int CEqQX600::SetHold(int on) {
  return groups::Guard(kClassName, "SetHold", groups::Post::No, [&] {
    groups::Send(*this, DeviceId, QString::asprintf(":HOLD %d", on), QStringLiteral("SetHold Error"));
  });
}

bool CEqQX600::UpdateIntegStatus(int) {
  try {
    std::atomic<int>& status = AppState::Get().IntegrationStatus;
    const bool timer = Integrate.Timers.Hour != 0 || Integrate.Timers.Minute != 0 || Integrate.Timers.Second != 0;
    if (Integrate.Mode == CIntegrate::kNormal && timer) {
      Integrate.QueryState(*this, DeviceId);
      if (Integrate.State == CIntegrate::kTimeUp) status = 6;
    }
    Integrate.QueryState(*this, DeviceId);
    records::ShowIntegrationState(Integrate.State, Integrate.Mode, true);
    return true;
  } catch (const CQxException& e) {
    LogException("UpdateIntegStatus", e.message);
  } catch (const std::exception&) {
    LogException("UpdateIntegStatus", QString());
  }
  return false;
}
