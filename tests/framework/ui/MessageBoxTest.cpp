// The message-box service: boxes asked by workers run on the UI thread,
// scripted answers, windowless and headless answers, shutdown.
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "UiTestSupport.h"
#include "support/WaitUntil.h"

namespace message_box_test_names {

using namespace uitest;

TEST(UiMessageBox, ABoxAskedByAWorkerRunsOnTheUiThreadAndItsAnswerReachesTheWorker) {
  QThread* uiThread = QCoreApplication::instance()->thread();
  std::atomic<bool> hookOnUi{false};
  MessageBoxScript script([&](const fw::MessageBoxRequest& r) {
    hookOnUi = QThread::currentThread() == uiThread;
    EXPECT_TRUE(r.fromWorker);
    return r.text.contains(QStringLiteral("Reset")) ? fw::IDNO : fw::IDYES;
  });
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = fw::MessageBox(QStringLiteral("Integration is stopped. Reset the integration?"), QString(),
                            fw::MB_YESNO | fw::MB_ICONQUESTION);
    done = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(answer.load(), fw::IDNO);
  EXPECT_TRUE(hookOnUi.load());
  const auto boxes = fw::TakeMessageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].request.caption, QStringLiteral("PelmoraEfree"));
  EXPECT_TRUE(boxes[0].onUiThread);
  EXPECT_EQ(boxes[0].how, QStringLiteral("hook"));
}

TEST(UiMessageBox, WithoutAPersonABoxIsAnsweredWithItsDefaultButton) {
  struct Case {
    fw::UINT type;
    int answer;
  } cases[] = {
      {fw::MB_OK | fw::MB_ICONERROR, fw::IDOK},
      {fw::MB_YESNO | fw::MB_ICONQUESTION, fw::IDYES},
      {fw::MB_YESNO | fw::MB_DEFBUTTON2, fw::IDNO},
      {fw::MB_YESNOCANCEL | fw::MB_DEFBUTTON3, fw::IDCANCEL},
      {fw::MB_OKCANCEL | fw::MB_DEFBUTTON2, fw::IDCANCEL},
      {fw::MB_RETRYCANCEL, fw::IDRETRY},
      {fw::MB_ABORTRETRYIGNORE | fw::MB_DEFBUTTON3, fw::IDIGNORE},
      {fw::MB_OK | fw::MB_DEFBUTTON3, fw::IDOK},  // no third button: the first
  };
  fw::TakeMessageBoxRecords();
  // The test platform is offscreen: nobody could answer a real box.
  ASSERT_TRUE(fw::IsHeadless());
  for (const Case& c : cases) EXPECT_EQ(fw::MessageBox(QStringLiteral("q"), QString(), c.type), c.answer) << c.type;
  EXPECT_EQ(fw::TakeMessageBoxRecords().size(), std::size(cases));

  // The windowless mode answers a worker at once, without the UI thread.
  fw::SetWindowlessMode(true);
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = fw::MessageBox(QStringLiteral("q"), QString(), fw::MB_YESNO | fw::MB_DEFBUTTON2); });
  worker.join();
  fw::SetWindowlessMode(false);
  EXPECT_EQ(answer.load(), fw::IDNO);
  const auto boxes = fw::TakeMessageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].onUiThread);
}

TEST(UiMessageBox, AWorkerWaitingForABoxIsReleasedAtShutdown) {
  MessageBoxScript script([](const fw::MessageBoxRequest&) { return fw::IDYES; });
  std::atomic<int> answer{0};
  std::atomic<bool> asking{false}, done{false};
  // The UI thread does not process events: the box cannot come up.
  std::thread worker([&] {
    asking = true;
    answer = fw::MessageBox(QStringLiteral("q"), QString(), fw::MB_YESNOCANCEL);
    done = true;
  });
  ASSERT_TRUE(testwait::Until([&] { return asking.load(); }));
  EXPECT_FALSE(done.load());
  const auto start = std::chrono::steady_clock::now();
  fw::ShutdownMessageBoxes();
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(answer.load(), fw::IDCANCEL);
  // After shutdown a worker's box is answered at once.
  std::thread late([&] { answer = fw::MessageBox(QStringLiteral("q"), QString(), fw::MB_YESNO); });
  late.join();
  EXPECT_EQ(answer.load(), fw::IDNO);
  fw::ResetMessageBoxShutdown();
  deliverPosted();  // the queued request still runs on the UI thread; its answer is dropped
}

TEST(UiMessageBox, CancelAnswersFollowTheButtonSet) {
  EXPECT_EQ(fw::CancelMessageBoxAnswer(fw::MB_OK), fw::IDOK);
  EXPECT_EQ(fw::CancelMessageBoxAnswer(fw::MB_YESNO), fw::IDNO);
  EXPECT_EQ(fw::CancelMessageBoxAnswer(fw::MB_YESNOCANCEL), fw::IDCANCEL);
  EXPECT_EQ(fw::CancelMessageBoxAnswer(fw::MB_ABORTRETRYIGNORE), fw::IDABORT);
}

}  // namespace message_box_test_names
