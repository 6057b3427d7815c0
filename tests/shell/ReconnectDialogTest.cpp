// The reconnect warning: its two forms, the time of each report put into
// the message by substitution, OK and Esc closing it, and a fresh window
// each time it is opened again.
#include <gtest/gtest.h>

#include <QDir>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/ui/Button.h"
#include "framework/ui/UiTestSupport.h"
#include "shell/CReconnectMeasureDlgEx.h"

namespace reconnect_dialog_test {

namespace {

fw::RECT WindowRect(const fw::Wnd& w) {
  fw::RECT r{};
  w.GetWindowRect(&r);
  return r;
}

// The control's rectangle starts out in screen coordinates. Turning it into the dialog's own makes
// it comparable with template positions wherever the window stands. The id must exist, as the item
// is dereferenced unchecked.
fw::RECT ClientRectOf(const fw::Wnd& dialog, int id) {
  fw::RECT r = WindowRect(*dialog.GetDlgItem(id));
  dialog.ScreenToClient(&r);
  return r;
}

// Overrides language texts for one test.
struct TextsScript {
  // Keeps a full copy of the store before editing a second one, then swaps the edited map in as a
  // whole. A key the store did not have is added; for an existing one just Current changes.
  TextsScript(std::initializer_list<std::pair<LangKey, const char*>> texts)
      : saved(*LangTextStore::Instance().Snapshot()) {
    LangTextMap map = saved;
    for (const auto& [key, text] : texts) map[key].Current = QString::fromUtf8(text);
    LangTextStore::Instance().Replace(std::move(map));
  }
  // Putting the whole map back also removes keys that the test added.
  ~TextsScript() { LangTextStore::Instance().Replace(saved); }
  LangTextMap saved;
};

// Posted work is delivered before the grab, so the picture shows the settled window.
void SaveShot(fw::Wnd& window, const QString& name) {
  const QString dir = uitest::screenshotDir() + QStringLiteral("/shell");
  QDir().mkpath(dir);
  uitest::deliverPosted();
  EXPECT_TRUE(window.GetWidget()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Two distinct times, so the end of the message tells which report wrote it.
const QDateTime kFirst(QDate(2026, 3, 4), QTime(5, 6, 7));
const QDateTime kSecond(QDate(2026, 3, 4), QTime(5, 7, 9));

}  // namespace

TEST(ReconnectDialog, FailedReportMakesItFiftyWiderAndThirtyFiveTallerWithTheTimeOfEachReport) {
  CReconnectMeasureDlgEx dialog;
  QDateTime now = kFirst;
  // The clock reads now by reference: assigning now sets the time of the next report without
  // waiting.
  dialog.Clock = [&] { return now; };
  ASSERT_TRUE(dialog.Open());
  ASSERT_TRUE(dialog.IsOpen());

  // The reconnecting form: 150 narrower and 45 lower than the 450 x 177
  // template, OK centred, Cancel hidden, the icon 30 higher.
  const fw::RECT reconnecting = WindowRect(dialog);
  // 450 - 150 = 300 wide and 177 - 45 = 132 high.
  EXPECT_EQ(fw::Width(reconnecting), 300);
  EXPECT_EQ(fw::Height(reconnecting), 132);
  const fw::RECT ok = ClientRectOf(dialog, fw::IDOK);
  EXPECT_EQ(ok.left, 300 / 2 - fw::Width(ok) / 2);
  // DialogItemRect gives the button's place in the template in pixels, and the shift of 45 is
  // taken from that.
  EXPECT_EQ(ok.top, fw::DialogItemRect(177, 88, 50, 14).top - 45);
  EXPECT_EQ(ClientRectOf(dialog, CReconnectMeasureDlgEx::kIcon).top, fw::DialogItemRect(14, 33, 21, 20).top - 30);
  EXPECT_TRUE(dialog.GetDlgItem(fw::IDOK)->IsWindowVisible());
  EXPECT_FALSE(dialog.GetDlgItem(fw::IDCANCEL)->IsWindowVisible());
  EXPECT_EQ(dialog.MessageText(),
            QStringLiteral("Communication during the measurement has been lost.\n\nIt is running the reconnection "
                           "process.\n\n2026/03/04 05:06:07"));
  SaveShot(dialog, QStringLiteral("reconnect-dialog-reconnecting"));

  // Failed: the layout grows once, however often the report comes.
  now = kSecond;
  // The report comes twice, once sent and handled before the call returns, once posted and handled
  // by deliverPosted. The size must end at 350 x 167; growing on both would give 400 x 202.
  EXPECT_EQ(dialog.SendMessage(fw::WM_RECONNECT_PROGRESS_B), 1);
  ASSERT_TRUE(fw::PostMessage(dialog.GetSafeHwnd(), fw::WM_RECONNECT_PROGRESS_B, 0, 0));
  uitest::deliverPosted();
  const fw::RECT failed = WindowRect(dialog);
  EXPECT_EQ(fw::Width(failed) - fw::Width(reconnecting), 50);
  EXPECT_EQ(fw::Height(failed) - fw::Height(reconnecting), 35);
  EXPECT_TRUE(dialog.IsFailedForm());
  EXPECT_TRUE(dialog.MessageText().startsWith(QStringLiteral("Serious problems might have occurred")));
  EXPECT_TRUE(dialog.MessageText().endsWith(QStringLiteral("2026/03/04 05:07:09")));
  SaveShot(dialog, QStringLiteral("reconnect-dialog-failed"));

  // A later reconnecting report changes the text, not the layout.
  now = kFirst;
  // Moving back to the first time shows that this report rewrote the text, while the width stays
  // at 350.
  dialog.SendMessage(fw::WM_RECONNECT_PROGRESS_A);
  EXPECT_TRUE(dialog.MessageText().startsWith(QStringLiteral("Communication during the measurement")));
  EXPECT_TRUE(dialog.MessageText().endsWith(QStringLiteral("2026/03/04 05:06:07")));
  EXPECT_EQ(fw::Width(WindowRect(dialog)), fw::Width(failed));
  dialog.Close();
  EXPECT_FALSE(dialog.IsOpen());
}

TEST(ReconnectDialog, TheTimeIsSubstitutedIntoATranslatedTextAndEscStillCloses) {
  // The stray percent signs have to come through unchanged with %s alone replaced, which a
  // printf-style call would not do. The texts are declared before the dialog, so they are in force
  // when it opens and restored after it is gone.
  TextsScript texts{{MakeLangKey(17, 1033), "100% lost %d %n %x at %s"},
                    {MakeLangKey(16, 912), "Okay"},
                    {MakeLangKey(16, 913), "Abort"}};
  CReconnectMeasureDlgEx dialog;
  dialog.Clock = [] { return kFirst; };
  std::vector<int> closed;
  dialog.OnClosed = [&](int result) { closed.push_back(result); };
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.MessageText(), QStringLiteral("100% lost %d %n %x at 2026/03/04 05:06:07"));
  EXPECT_EQ(dialog.GetDlgItem(fw::IDOK)->GetWindowText(), QStringLiteral("Okay"));
  EXPECT_FALSE(dialog.GetDlgItem(fw::IDCANCEL)->IsWindowVisible());

  uitest::activate(dialog.GetWidget());
  // Escape goes to the OK button, yet the result is IDCANCEL: the key cancels even though the
  // Cancel button is hidden. The callback is waited for, and the vector shows that it ran once.
  uitest::userKey(dialog.GetDlgItem(fw::IDOK)->GetWidget(), Qt::Key_Escape);
  EXPECT_TRUE(uitest::pumpUntil([&] { return !closed.empty(); }));
  EXPECT_EQ(closed, std::vector<int>{fw::IDCANCEL});
  EXPECT_FALSE(dialog.IsOpen());
}

TEST(ReconnectDialog, OkClosesItAndOpeningItAgainGivesAFreshReconnectingForm) {
  CReconnectMeasureDlgEx dialog;
  int closedCount = 0;
  // What the frame does while the reconnect is still pending: show it again.
  dialog.OnClosed = [&](int result) {
    EXPECT_EQ(result, fw::IDOK);
    // Opens again on the first call alone, so a later call would raise the count without bringing
    // the window back.
    if (++closedCount == 1) dialog.Open();
  };
  ASSERT_TRUE(dialog.Open());
  const fw::RECT reconnecting = WindowRect(dialog);
  // Grows the dialog to the failed form first; otherwise the equal sizes after reopening would
  // prove nothing.
  dialog.SendMessage(fw::WM_RECONNECT_PROGRESS_B);

  dynamic_cast<fw::Button*>(dialog.GetDlgItem(fw::IDOK))->Click();
  // Still closed here, so OnClosed did not run inside the click: it would have opened the dialog
  // again. It comes from the event loop, which is why the next line pumps.
  EXPECT_FALSE(dialog.IsOpen());
  ASSERT_TRUE(uitest::pumpUntil([&] { return closedCount == 1; }));
  ASSERT_TRUE(dialog.IsOpen());
  EXPECT_FALSE(dialog.IsFailedForm());
  EXPECT_EQ(fw::Width(WindowRect(dialog)), fw::Width(reconnecting));
  EXPECT_EQ(fw::Height(WindowRect(dialog)), fw::Height(reconnecting));

  // Closed by the program: no call, and later reports go nowhere.
  const fw::HWND old = dialog.GetSafeHwnd();
  dialog.Close();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_FALSE(fw::IsWindow(old));
  // Gives a wrongly posted callback the chance to run before the count is checked.
  uitest::deliverPosted();
  EXPECT_EQ(closedCount, 1);
}

}  // namespace reconnect_dialog_test
