#include "models/common/CopySteps.h"

#include <QString>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/CQxException.h"
#include "base/ConnectProgressProxy.h"
#include "core/CConfigData.h"
#include "instrument/EquipmentEntry.h"

namespace copysteps {

namespace {

constexpr int kEveryGroup = -1;

CEquipment* TargetModel(int index) {
  CConfigData* cfg = AppServices::Get().Config();
  EquipmentEntry entry;
  return cfg && cfg->GetEquipmentEntry(index, entry) ? entry.Equipment : nullptr;
}

bool Runs(const CopyStep& step, const CEquipment& source, int key) {
  if (step.runs) return step.runs(source, key);
  return key == kEveryGroup || key == static_cast<int>(step.key);
}

}  // namespace

bool CopiesHarmonics(const CEquipment& source, int key) {
  const bool asked = key == static_cast<int>(SettingKey::Harmonics) || key == kEveryGroup;
  return asked && (!source.IsHarmonicsEnable() || source.IsDualHarmonicsEnable());
}

bool CopiesHarmGroup(const CEquipment& source, int key) {
  if (source.IsDualHarmonicsEnable()) return false;
  // With every group, a source without harmonics has had its harmonics
  // record copied instead.
  if (key == kEveryGroup) return source.IsHarmonicsEnable();
  return key == static_cast<int>(SettingKey::HarmGroup);
}

int RunCopySteps(std::span<const CopyStep> steps, CEquipment& source, int targetRegistryIndex, int settingKey,
                 const char* logClass) {
  const QString cls = QString::fromLatin1(logClass);
  auto log = [&](const QString& description, const QString& details, LogLevel level) {
    WriteAppLog(QString(), cls, QStringLiteral("CopyData"), description, details, level);
  };
  log(QStringLiteral("Start"), QString(), LogDebug);
  CEquipment* target = TargetModel(targetRegistryIndex);
  if (!target) {
    log(QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return -1;
  }
  CopyResult result;
  try {
    std::vector<int> each;
    for (int e = 1, n = source.GetElementNum(false); e <= n; ++e) each.push_back(e);
    static constexpr int kNoElement[] = {0};
    for (const CopyStep& step : steps) {
      if (!Runs(step, source, settingKey)) continue;
      if (step.progress) {
        if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load())
          bar->StepWithText(QString::fromLatin1(step.progress));
      }
      for (const CopyCall& call : step.calls) {
        const std::span<const int> elements =
            call.elements == CopyElements::Each ? std::span<const int>(each) : std::span<const int>(kNoElement);
        call.transfer(source, *target, elements, result);
      }
    }
  } catch (const CQxException& e) {
    log(QStringLiteral("Exception"), e.message, LogError);
    return 1;
  } catch (...) {
    log(QStringLiteral("Exception"), QString(), LogError);
    return 1;
  }
  if (ConnectProgressProxy* bar = AppServices::Get().ConnectProgress.load()) bar->SetPos(100);
  log(QStringLiteral("End"), QString(), LogDebug);
  return result.Code();
}

}  // namespace copysteps
