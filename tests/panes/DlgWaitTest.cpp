// The wait dialog: it stays until its owner ends it, even when the worker's
// end arrives before the modal loop runs; it offers Cancel only while a
// reply of the instrument is late.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

#include "ConnectPaneSupport.h"
#include "base/LangText.h"
#include "base/ReplyWait.h"
#include "base/TextFill.h"
#include "base/WaitDialog.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/Button.h"
#include "framework/ui/DialogTemplate.h"
#include "panes/CDlgWait.h"
#include "panes/PaneDialogTemplates.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

// An owner that ends its wait dialog when the worker's end message comes,
// as the file pane does.
class Owner : public fw::Wnd {
 public:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_FILE_SAVED) {
      ++ends;
      if (beforeEnd) beforeEnd();
      if (dialog) dialog->EndDialog(fw::IDOK);
      dialog = nullptr;
      return 1;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  CDlgWait* dialog = nullptr;
  std::function<void()> beforeEnd;
  int ends = 0;
};

class DlgWait : public ::testing::Test {
 public:
  DlgWait() {
    RegisterPaneDialogTemplates();
    owner.Create(0, fw::RECT{0, 0, 400, 300}, nullptr, 0, QStringLiteral("owner"));
  }
  ~DlgWait() override { owner.DestroyWindow(); }
  Owner owner;
};

TEST_F(DlgWait, AWorkerThatEndsBeforeTheModalLoopStillClosesIt) {
  CDlgWait dialog(QStringLiteral("I am writing a file."), &owner);
  owner.dialog = &dialog;
  const fw::HWND target = owner.GetSafeHwnd();
  std::thread worker([target] { fw::PostMessage(target, fw::WM_FILE_SAVED, 0, 0); });
  worker.join();  // the end is queued before the dialog exists
  EXPECT_EQ(dialog.DoModal(), fw::IDOK);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(owner.ends, 1);
}

TEST_F(DlgWait, ItWaitsForItsOwnerAndNeverOffersAbort) {
  CDlgWait dialog(QStringLiteral("Loading the Equipment settings.\nPlease wait for a moment."), &owner);
  bool abortHidden = false, abortDisabled = false;
  int height = 0;
  // The owner looks at the live dialog when the worker's end comes, and
  // first tries Escape, which must not end it.
  owner.beforeEnd = [&] {
    fw::Wnd* abort = dialog.GetDlgItem(1737);
    abortHidden = abort && !abort->IsWindowVisible();
    abortDisabled = abort && !abort->IsWindowEnabled();
    height = dialog.GetWidget()->height();
    panetest::SaveScreenshot(dialog, QStringLiteral("wait_dialog"));
    dialog.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(fw::IDCANCEL, fw::BN_CLICKED), 0);
    EXPECT_FALSE(dialog.Ended());
  };
  owner.dialog = &dialog;
  const fw::HWND target = owner.GetSafeHwnd();
  std::thread worker([&dialog, target] {
    testwait::Until([&] { return dialog.GetSafeHwnd() != 0; });
    fw::PostMessage(target, fw::WM_FILE_SAVED, 0, 0);
  });
  EXPECT_EQ(dialog.DoModal(), fw::IDOK);
  worker.join();
  EXPECT_EQ(owner.ends, 1);
  EXPECT_TRUE(abortHidden);
  EXPECT_TRUE(abortDisabled);
  fw::RECT full{0, 0, 240, 71};
  fw::RECT button{94, 50, 144, 64};
  fw::MapDialogRect(full);
  fw::MapDialogRect(button);
  EXPECT_EQ(height, fw::Height(full) - fw::Height(button));
}

// A worker whose reply is late: the dialog says so and offers Cancel; a
// reply that comes takes that down again; Cancel gives the worker's waits
// up and the dialog says it stops until the worker has ended.
TEST_F(DlgWait, ALateReplyIsToldAndCancelGivesTheWorkersWaitsUp) {
  testlog::Start();
  const QString text = QStringLiteral("Loading the Equipment settings.\nPlease wait for a moment.");
  CDlgWait dialog(text, &owner);
  owner.dialog = &dialog;
  std::atomic<int> step{0};  // the worker's progress, for the checks below
  std::atomic<bool> gaveUp{false};
  const fw::HWND target = owner.GetSafeHwnd();
  std::thread worker([&] {
    const ReplyWaitWatchScope watching(&dialog.Notice());
    ReplyWaitWatch* watch = CurrentReplyWaitWatch();
    watch->ReplyLate(1, 20);
    step = 1;
    testwait::Until([&] { return step == 2; });
    watch->ReplyWaitEnded();  // the reply came
    step = 3;
    testwait::Until([&] { return step == 4; });
    watch->ReplyLate(2, 20);
    step = 5;
    gaveUp = testwait::Until([&] { return ReplyWaitsCancelled(); });
    watch->ReplyWaitEnded();
    fw::PostMessage(target, fw::WM_FILE_SAVED, 0, 0);
  });
  fw::Wnd* cancel = nullptr;
  QStringList seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    cancel = dialog.GetDlgItem(1737);
    if (!cancel) return;
    if (step == 1 && dialog.NoticeShown()) {
      seen << dialog.ShownText();
      EXPECT_TRUE(cancel->IsWindowVisible());
      EXPECT_TRUE(cancel->IsWindowEnabled());
      step = 2;
    } else if (step == 3 && !dialog.NoticeShown()) {
      seen << dialog.ShownText();
      EXPECT_FALSE(cancel->IsWindowVisible());
      step = 4;
    } else if (step == 5 && dialog.NoticeShown()) {
      seen << dialog.ShownText();
      panetest::SaveScreenshot(dialog, QStringLiteral("wait_dialog_late_reply"));
      dynamic_cast<fw::Button*>(cancel)->Click();
      seen << dialog.ShownText();
      EXPECT_FALSE(cancel->IsWindowEnabled());
      step = 6;
    }
  });
  look.start(20);
  EXPECT_EQ(dialog.DoModal(), fw::IDOK);
  look.stop();
  worker.join();
  EXPECT_TRUE(gaveUp) << "the cancel did not reach the worker";
  const auto late = [](int attempt) {
    return FillTextArguments(GetLangText(17, 900), {QString::number(attempt), QStringLiteral("20")});
  };
  EXPECT_TRUE(late(1).startsWith(QStringLiteral("The equipment does not reply."))) << late(1).toStdString();
  EXPECT_EQ(seen, QStringList({late(1), text, late(2), GetLangText(17, 901)}));
  EXPECT_EQ(dialog.NoticesShown(), 2);
  // The log quotes what the operator read when pressing Cancel: attempt 2.
  const QString cancelLine = QStringLiteral("[CDlgWait::OnCancelWait]\t(Information)\tCancel\t") + late(2) + "\r\n";
  EXPECT_EQ(testlog::Count(cancelLine), 1) << testlog::Text().toStdString();
}

// The program's end (a session that ends) gives up the waits behind every
// wait dialog that is up, as their Cancel would; a dialog that is down
// keeps its worker's waits.
TEST_F(DlgWait, TheProgramsEndGivesUpTheWaitsOfEveryDialogThatIsUp) {
  CDlgWait closed(QStringLiteral("Done"), &owner);
  CDlgWait dialog(QStringLiteral("Loading"), &owner);
  owner.dialog = &dialog;
  std::atomic<bool> late{false}, gaveUp{false};
  const fw::HWND target = owner.GetSafeHwnd();
  std::thread worker([&] {
    const ReplyWaitWatchScope watching(&dialog.Notice());
    CurrentReplyWaitWatch()->ReplyLate(1, 20);
    late = true;
    gaveUp = testwait::Until([&] { return ReplyWaitsCancelled(); });
    CurrentReplyWaitWatch()->ReplyWaitEnded();
    fw::PostMessage(target, fw::WM_FILE_SAVED, 0, 0);
  });
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (late && dialog.NoticeShown()) CDlgWait::CancelAll();
  });
  look.start(20);
  EXPECT_EQ(dialog.DoModal(), fw::IDOK);
  look.stop();
  worker.join();
  EXPECT_TRUE(gaveUp) << "the end did not reach the worker";
  EXPECT_FALSE(closed.Notice().Cancelled()) << "a dialog that is not up was cancelled";
}

TEST_F(DlgWait, AWorkerHoldingTheDialogEndsItWithWaitEnd) {
  CDlgWait dialog(QStringLiteral("Initializing"), &owner);
  std::thread worker([&dialog] {
    testwait::Until([&] { return dialog.GetSafeHwnd() != 0; });
    fw::PostMessage(dialog.GetSafeHwnd(), fw::WM_WAIT_END, 0, 0);
  });
  EXPECT_EQ(dialog.DoModal(), fw::IDOK);
  worker.join();
  EXPECT_TRUE(dialog.Ended());
}

// What code below the windows asks for is this dialog once the panes
// installed it: shown over its owner while it runs, ended by the owner's
// End or by a worker's WM_WAIT_END.
TEST_F(DlgWait, InstalledItIsTheWaitDialogOfTheCodeBelowTheWindows) {
  InstallWaitDialogs(true);
  std::unique_ptr<WaitDialog> wait = MakeWaitDialog(QStringLiteral("Copying settings"), owner.GetSafeHwnd());
  CDlgWait* shown = nullptr;
  QString shownText;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<CDlgWait*>(fw::Wnd::FromWidget(w)); d && w->isVisible()) shown = d;
    if (shown) shownText = shown->GetDlgItemText(1494);
    wait->End(fw::IDOK);
  });
  EXPECT_EQ(wait->Run(), fw::IDOK);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shownText, QStringLiteral("Copying settings"));

  std::unique_ptr<WaitDialog> byWorker = MakeWaitDialog(QStringLiteral("Initializing"), owner.GetSafeHwnd());
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<CDlgWait*>(fw::Wnd::FromWidget(w)); d && w->isVisible())
        fw::PostMessage(d->GetSafeHwnd(), fw::WM_WAIT_END, 0, 0);
  });
  EXPECT_EQ(byWorker->Run(), fw::IDOK);
  EXPECT_TRUE(byWorker->Ended());

  InstallWaitDialogs(false);
  std::unique_ptr<WaitDialog> windowless = MakeWaitDialog(QStringLiteral("x"), owner.GetSafeHwnd());
  bool anyShown = true;
  QTimer::singleShot(0, [&] {
    anyShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<CDlgWait*>(fw::Wnd::FromWidget(w)) && w->isVisible()) anyShown = true;
    windowless->End(fw::IDOK);
  });
  EXPECT_EQ(windowless->Run(), fw::IDOK);
  EXPECT_FALSE(anyShown) << "removed, nothing is shown";
}

}  // namespace
