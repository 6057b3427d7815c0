/*
 * Runs the peer program through fw::Process and checks arguments, exit codes, time limits,
 * termination and the finished handler. The first argument picks what the peer does, such as
 * "args", "exit" or "sleep". Handler tests must run the event loop, which pumpUntil and
 * drainEvents do.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "IpcTestSupport.h"
#include "framework/Process.h"
#include "support/TestEnv.h"

TEST(Process, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  // A shell would run the touch commands and create this file, so its absence shows that none was
  // involved.
  const QString marker = testenv::root() + "/shell-ran";
  const QStringList args = {"two words", "$(touch " + marker + ")", "; touch " + marker, "*", "'q\""};
  fw::Process p;
  p.SetCaptureOutput(true);
  ASSERT_TRUE(p.Start(ipctest::peerProgram(), QStringList{"args"} + args));
  ASSERT_TRUE(p.Wait(10000));
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(p.ReadOutput()), args.join('\n') + '\n');
  EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST(Process, ExitCodeWaitBoundAndTermination) {
  fw::Process exits;
  ASSERT_TRUE(exits.Start(ipctest::peerProgram(), {"exit", "3"}));
  ASSERT_TRUE(exits.Wait(10000));
  EXPECT_EQ(exits.ExitCode(), 3);
  EXPECT_FALSE(exits.Crashed());

  fw::Process sleeper;
  ASSERT_TRUE(sleeper.Start(ipctest::peerProgram(), {"sleep", "60000"}));
  EXPECT_GT(sleeper.ProcessId(), 0);
  // Running out of time only reports false; the process must still be running for the next checks.
  EXPECT_FALSE(sleeper.Wait(100));
  EXPECT_TRUE(sleeper.IsRunning());
  EXPECT_TRUE(sleeper.Terminate(2000));
  EXPECT_FALSE(sleeper.IsRunning());
  EXPECT_EQ(sleeper.ExitCode(), -1);
}

TEST(Process, MissingProgramFailsToStart) {
  fw::Process p;
  EXPECT_FALSE(p.Start(testenv::root() + "/no-such-program", {}));
  EXPECT_FALSE(p.IsRunning());
  EXPECT_EQ(fw::Process::StartDetached(testenv::root() + "/no-such-program", {}), 0);
}

TEST(Process, TheFinishedHandlerRunsOnceFromTheEventLoopWithTheExitCode) {
  fw::Process p;
  int calls = 0;
  // Starts at -2, which differs from both the expected 3 and the -1 of a terminated process.
  int code = -2;
  p.SetFinishedHandler([&] {
    ++calls;
    code = p.ExitCode();
  });
  ASSERT_TRUE(p.Start(ipctest::peerProgram(), {"exit", "3"}));
  ASSERT_TRUE(ipctest::pumpUntil([&] { return calls > 0; }, 10000));
  // Gives a second, unwanted call the chance to arrive before the count is checked.
  ipctest::drainEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(code, 3);

  // A removed handler is not called.
  fw::Process quiet;
  quiet.SetFinishedHandler([&] { ++calls; });
  quiet.SetFinishedHandler(nullptr);
  ASSERT_TRUE(quiet.Start(ipctest::peerProgram(), {"exit", "0"}));
  ASSERT_TRUE(quiet.Wait(10000));
  ipctest::drainEvents();
  EXPECT_EQ(calls, 1);
}
