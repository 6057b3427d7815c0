// The start-up processor check: the processor-load thread may run only on a
// computer with more processors than [SYSTEM] CpuMinCore asks for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/AppLog.h"
#include "base/AppState.h"
#include "support/FakeApp.h"
#include "measurement/CCPUCheckThread.h"
#include "support/TestEnv.h"

TEST(CPUCheck, TheCheckPassesOnlyWithMoreProcessorsThanTheSettingAsksFor) {
  const QString settings = QDir(testenv::root()).filePath(QStringLiteral("app.ini"));
  AppState::Get().SetSettingsFilePath(settings);
  const QString logFolder = testenv::makeDir(QStringLiteral("log")) + QLatin1Char('/');
  InitAppLog(0, logFolder);
  FakeApp app;
  struct Case {
    const char* setting;  // [SYSTEM] line, empty: no key (1)
    int processors;
    bool enabled;
  };
  for (const Case& c : {Case{"", 2, true}, Case{"", 1, false}, Case{"CpuMinCore=4", 4, false},
                        Case{"CpuMinCore=4", 5, true}, Case{"CpuMinCore=0", 1, true}}) {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("[SYSTEM]\r\n") + c.setting + "\r\n");
    f.close();
    app.CpuCheckEnabled = !c.enabled;
    EXPECT_TRUE(CCPUCheckThread::CheckCPUSpec(c.processors));
    EXPECT_EQ(app.CpuCheckEnabled.load(), c.enabled) << c.setting << " " << c.processors;
  }
  FinishAppLog();
  QString log;
  for (const QString& name : QDir(logFolder).entryList({QStringLiteral("*.log")})) {
    QFile file(QDir(logFolder).filePath(name));
    file.open(QIODevice::ReadOnly);
    log += QString::fromUtf8(file.readAll());
  }
  EXPECT_TRUE(log.contains(QStringLiteral("[CCPUCheckThread::CheckCPUSpec]\t(Information)\tCheck\ttrue(Core = 2)")));
  EXPECT_TRUE(log.contains(QStringLiteral("\tCheck\tfalse(Core = 1)")));
}
