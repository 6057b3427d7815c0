#include "measurement/CCPUCheckThread.h"

#include <thread>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/AppInterface.h"
#include "framework/Profile.h"

namespace {

void Log(const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CCPUCheckThread"), QStringLiteral("CheckCPUSpec"), description, details,
              level);
}

}  // namespace

bool CCPUCheckThread::CheckCPUSpec() {
  return CheckCPUSpec(static_cast<int>(std::thread::hardware_concurrency()));
}

bool CCPUCheckThread::CheckCPUSpec(int processors) {
  Log(QStringLiteral("Start"), QString(), LogDebug);
  const int minCore = fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QStringLiteral("CpuMinCore"), 1,
                                               AppState::Get().SettingsFilePath());
  const bool enabled = processors > minCore;
  if (CAppInterface* app = CAppInterface::Get()) app->CpuCheckEnabled = enabled;
  Log(QStringLiteral("Check"),
      QString::asprintf("%s(Core = %d)", enabled ? "true" : "false", processors), LogInformation);
  Log(QStringLiteral("End"), QString(), LogDebug);
  return true;
}
