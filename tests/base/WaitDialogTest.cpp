// The wait dialog below the windows: without the window side a window-less
// stand-in serves events until its owner ends it; an installed factory is
// what every owner gets.
#include <gtest/gtest.h>

#include <QTimer>

#include <memory>

#include "base/WaitDialog.h"

namespace {

struct FactoryReset {
  ~FactoryReset() { SetWaitDialogFactory(nullptr); }
};

TEST(WaitDialog, TheWindowlessDefaultServesEventsUntilItsOwnerEndsIt) {
  std::unique_ptr<WaitDialog> wait = MakeWaitDialog(QStringLiteral("Initializing"));
  ASSERT_NE(wait, nullptr);
  // The worker's end arrives as an event while the dialog runs.
  QTimer::singleShot(0, [&] { wait->End(7); });
  EXPECT_EQ(wait->Run(), 7);
  EXPECT_TRUE(wait->Ended());
  wait->End(3);  // a second end changes nothing
  EXPECT_EQ(wait->Run(), 7);
}

TEST(WaitDialog, EndedBeforeItRunsItReturnsAtOnce) {
  std::unique_ptr<WaitDialog> wait = MakeWaitDialog(QStringLiteral("Loading"));
  wait->End(1);
  EXPECT_EQ(wait->Run(), 1);
}

TEST(WaitDialog, TheInstalledFactoryMakesEveryDialogUntilItIsRemoved) {
  FactoryReset reset;
  struct Recorded : WaitDialog {
    int Run() override { return 42; }
    void End(int) override {}
    bool Ended() const override { return true; }
  };
  QString text;
  fw::HWND owner = 0;
  SetWaitDialogFactory([&](const QString& t, fw::HWND o) -> std::unique_ptr<WaitDialog> {
    text = t;
    owner = o;
    return std::make_unique<Recorded>();
  });
  EXPECT_EQ(MakeWaitDialog(QStringLiteral("Copying"), 0x1234)->Run(), 42);
  EXPECT_EQ(text, QStringLiteral("Copying"));
  EXPECT_EQ(owner, 0x1234u);
  // A factory that makes nothing still gives the owner a dialog.
  SetWaitDialogFactory([](const QString&, fw::HWND) { return std::unique_ptr<WaitDialog>(); });
  std::unique_ptr<WaitDialog> fallback = MakeWaitDialog(QStringLiteral("x"));
  ASSERT_NE(fallback, nullptr);
  fallback->End(5);
  EXPECT_EQ(fallback->Run(), 5);
}

}  // namespace
