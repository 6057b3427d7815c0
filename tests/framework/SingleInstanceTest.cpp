/*
 * Covers who may hold the single-instance lock, first with two lock objects in one process, then
 * against a helper process that holds a named lock until it is killed.
 */
#include "IpcTestSupport.h"

#include "framework/Folders.h"
#include "framework/Process.h"
#include "framework/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <csignal>

TEST(SingleInstance, SecondHolderFailsAtOnceWhileTheFirstHolds) {
  fw::SingleInstanceLock first;
  ASSERT_TRUE(first.Acquire());
  EXPECT_EQ(first.Path(), QDir(fw::GetRuntimeFolder()).filePath("test_framework.lock"))
      << "named after the executable, in the runtime folder";

  fw::SingleInstanceLock second;
  EXPECT_FALSE(second.Acquire());
  EXPECT_FALSE(second.IsHeld());

  first.Release();
  EXPECT_TRUE(second.Acquire());
}

TEST(SingleInstance, LockOfAnotherProcessBlocksUntilThatProcessDies) {
  fw::Process holder;
  holder.SetCaptureOutput(true);
  ASSERT_TRUE(holder.Start(ipctest::peerProgram(), {"lock", "PelmoraEfree"}));
  // The helper's line may arrive in pieces, so they are joined up to the newline; if WaitForOutput
  // returns false the loop ends and the comparison below fails.
  QByteArray out;
  while (!out.contains('\n') && holder.WaitForOutput(5000)) out += holder.ReadOutput();
  ASSERT_EQ(out.trimmed(), QByteArray("LOCKED"));

  fw::SingleInstanceLock mine;
  EXPECT_FALSE(mine.Acquire("PelmoraEfree"));
  // A crashed holder leaves the file but not the lock.
  ::kill(static_cast<pid_t>(holder.ProcessId()), SIGKILL);
  // kill only sends the signal, so the holder must have ended before its lock can be expected to
  // be free.
  ASSERT_TRUE(holder.Wait(5000));
  EXPECT_TRUE(mine.Acquire("PelmoraEfree"));
}

TEST(SingleInstance, NameIsAFileNameNeverAPath) {
  fw::SingleInstanceLock lock;
  ASSERT_TRUE(lock.Acquire("../escape"));
  EXPECT_EQ(QFileInfo(lock.Path()).absolutePath(), fw::GetRuntimeFolder());
  fw::SingleInstanceLock dots;
  // With ".." there is no file name left to use, so nothing is locked.
  EXPECT_FALSE(dots.Acquire(".."));
}
