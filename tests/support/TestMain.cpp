// The one main of every test program. It selects Qt's offscreen platform
// before any application object exists, so GUI tests never need a display,
// and gives every test a private HOME, XDG folders and runtime folder.
#include "TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/Locale.h"
#include "framework/ThreadSanitizer.h"

#include <cstdlib>
#include <thread>

namespace {
class IsolationListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { testenv::enterTest(); }
  void OnTestEnd(const testing::TestInfo&) override { testenv::leaveTest(); }
};
}  // namespace

int main(int argc, char** argv) {
#ifdef PE_THREAD_SANITIZER
  // The sanitizer's runtime starts a thread of its own with the first
  // thread the program makes; made here, it is not taken for one of the
  // threads a test started (testwait::StartedAsleep).
  std::thread([] {}).join();
#endif
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // No test may ever search or probe outside loopback.
  ::setenv("BRIMLINK_LOOPBACK_ONLY", "1", 1);
  testing::InitGoogleMock(&argc, argv);
  testenv::enterTest();  // a private world for the process, before Qt starts
  QApplication app(argc, argv);
  fw::InitNumericLocale();
  testenv::installWindowMessageBoxes();
  testing::UnitTest::GetInstance()->listeners().Append(new IsolationListener);
  return RUN_ALL_TESTS();
}
