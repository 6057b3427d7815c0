// The shared parameter block: published from the application settings file,
// left alone while another program publishes it, and a log level handed
// back by another process taken over by the running program.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <future>

#include "StartupTestSupport.h"
#include "base/AppLog.h"
#include "framework/SharedBlock.h"
#include "shell/CMainFrame.h"

namespace share_parameter_test_names {

using namespace startuptest;

namespace {

const QString kBlock = QStringLiteral("ShareParameter");

QByteArray Bytes(const fw::SharedBlock& block) {
  return QByteArray(reinterpret_cast<const char*>(block.Data()), block.Size());
}

}  // namespace

TEST(ShareParameter, PublishedFromTheSettingsFileUnlessAnotherProgramPublishesIt) {
  writeSettings({"[SYSTEM]", "LogLevel=4", "SearchOption=-2", "CreateBinary=1", "EquipmentNum=2x"});
  AppState::Get().SetSettingsFilePath(settingsPath());
  {
    fw::SharedBlock other;
    ASSERT_EQ(other.Create(kBlock, 80), fw::SharedBlock::CreateResult::Created);
    other.Data()[0] = 0x77;
    CPelmoraApp app;
    EXPECT_FALSE(app.CreateShareParameter());
    EXPECT_EQ(other.Data()[0], 0x77) << "nothing published over the other program's block";
  }
  CPelmoraApp app;
  ASSERT_TRUE(app.CreateShareParameter());
  fw::SharedBlock peer;
  ASSERT_TRUE(peer.Open(kBlock, 80));
  QByteArray expected(80, '\0');
  expected[0] = 4;       // LogLevel
  expected[4] = '\xFE';  // SearchOption -2
  expected[5] = expected[6] = expected[7] = '\xFF';
  expected[8] = 1;                                         // CreateBinary
  expected[12] = 2;                                        // EquipmentNum, leading digits
  EXPECT_EQ(Bytes(peer).toHex(' '), expected.toHex(' '));  // ConfigType missing: 0; 20-79 reserved

  // The first poll takes the program's own signal and applies the block.
  SetAppLogLevel(1);
  app.ReadShareParameter();
  EXPECT_EQ(GetAppLogLevel(), 4);
  int value = 0;
  ASSERT_TRUE(app.GetShareParameter(QStringLiteral("SYSTEM"), QStringLiteral("SearchOption"), value));
  EXPECT_EQ(value, -2);
  EXPECT_FALSE(app.GetShareParameter(QStringLiteral("DEBUG"), QStringLiteral("LogLevel"), value));
  // Nothing sent since: nothing read.
  peer.Data()[0] = 2;
  app.ReadShareParameter();
  EXPECT_EQ(GetAppLogLevel(), 4);
}

TEST(ShareParameter, WithoutALogLevelSettingTheLogKeepsItsLevel) {
  writeSettings({"[SYSTEM]", "SearchOption=1"});
  AppState::Get().SetSettingsFilePath(settingsPath());
  SetAppLogLevel(3);
  CPelmoraApp app;
  ASSERT_TRUE(app.CreateShareParameter());
  app.ReadShareParameter();
  EXPECT_EQ(GetAppLogLevel(), 3) << "the program's own first signal must not switch the log off";
  int value = 0;
  ASSERT_TRUE(app.GetShareParameter(QStringLiteral("SYSTEM"), QStringLiteral("LogLevel"), value));
  EXPECT_EQ(value, 3);
}

// The poller waits for the sender's signal a second at a time; a stop ends
// that wait at once and takes no block, and a block signalled during a
// wait is taken then.
TEST(ShareParameter, AStopEndsThePollersWaitWithoutTakingABlock) {
  writeSettings({"[SYSTEM]", "LogLevel=4"});
  AppState::Get().SetSettingsFilePath(settingsPath());
  CPelmoraApp app;
  ASSERT_TRUE(app.CreateShareParameter());
  app.ReadShareParameter();
  ASSERT_EQ(GetAppLogLevel(), 4);
  fw::SharedBlock peer;
  ASSERT_TRUE(peer.Open(kBlock, 80));
  peer.Data()[0] = 1;  // written, not signalled

  auto timedWait = [&app](fw::DWORD ms) {
    QElapsedTimer clock;
    clock.start();
    const CAppInterface::ShareWait result = app.WaitShareParameter(ms);
    return std::make_pair(result, clock.elapsed());
  };
  auto woken = std::async(std::launch::async, timedWait, fw::DWORD{30000});
  app.WakeShareParameterWait();
  const auto [wakeResult, wakeMs] = woken.get();
  EXPECT_EQ(wakeResult, CAppInterface::ShareWait::Taken);
  EXPECT_LT(wakeMs, 15000) << "the stop waited for the whole wait";
  EXPECT_EQ(GetAppLogLevel(), 4) << "a stop took the block";

  fw::NamedSemaphore send;
  ASSERT_TRUE(send.Open(QStringLiteral("ShareParamSend")));
  auto handedBack = std::async(std::launch::async, timedWait, fw::DWORD{30000});
  send.Set();
  const auto [takeResult, takeMs] = handedBack.get();
  EXPECT_EQ(takeResult, CAppInterface::ShareWait::Taken);
  EXPECT_LT(takeMs, 15000);
  EXPECT_EQ(GetAppLogLevel(), 1);
}

TEST(ShareParameter, AnotherProcessHandsBackLogLevelZeroAndTheProgramTakesIt) {
  writeSettings({"[SYSTEM]", "LogLevel=4"});
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  auto* frame = dynamic_cast<CMainFrame*>(w.app.GetMainFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShareParameterPolling());
  fw::SharedBlock peer;
  ASSERT_TRUE(peer.Open(kBlock, 80));
  EXPECT_EQ(Bytes(peer).left(4), QByteArray("\x04\x00\x00\x00", 4));
  EXPECT_EQ(Bytes(peer).mid(20), QByteArray(60, '\0'));
  ASSERT_TRUE(pumpUntil([] { return GetAppLogLevel() == 4; }, 10000));

  QProcess tool;
  tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pe_sharepeer"),
             {QStringLiteral("loglevel"), QStringLiteral("0")});
  ASSERT_TRUE(tool.waitForStarted(10000));
  ASSERT_TRUE(pumpUntil([&] { return tool.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(tool.exitCode(), 0) << "the program answered ShareParamRecv";
  EXPECT_TRUE(pumpUntil([] { return GetAppLogLevel() == 0; }, 5000));
  w.Exit();
}

}  // namespace share_parameter_test_names
