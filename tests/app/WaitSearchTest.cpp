// The search wait dialog: with its own search on a worker (Abort between the
// interfaces of a mask search), and shown for an owner that does the work
// itself until the owner ends it.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

#include "StartupTestSupport.h"
#include "base/AppLog.h"
#include "framework/ui/Button.h"
#include "panes/CDlgWaitCmd.h"
#include "panes/CWaitSearch.h"
#include "panes/PaneDialogTemplates.h"
#include "support/WaitUntil.h"

namespace wait_search_test_names {

using namespace startuptest;

namespace {

const QString kSearching = QStringLiteral("Searching for equipment.\nPlease wait for a moment.");

// The dialog stays up (as it would for a person) until it ends itself.
std::optional<fw::INT_PTR> WaitForEnd(fw::Dialog& dialog) {
  auto* wait = dynamic_cast<CWaitSearch*>(&dialog);
  EXPECT_NE(wait, nullptr);
  if (wait) {
    EXPECT_TRUE(pumpUntil([wait] { return wait->Ended(); }, 20000));
  }
  return std::nullopt;
}

void ClickAbort(fw::Dialog& dialog) { static_cast<fw::Button*>(dialog.GetDlgItem(1754))->Click(); }

// Application log entries of the manual search's starts.
int ManualSearchStarts(const QString& logFolder) {
  QString all;
  for (const QString& name : QDir(logFolder).entryList({QStringLiteral("*.log")}, QDir::Files)) {
    QFile f(QDir(logFolder).filePath(name));
    if (f.open(QIODevice::ReadOnly)) all += QString::fromUtf8(f.readAll());
  }
  static const QRegularExpression start(QStringLiteral("SearchEquipmentManual\\]\t\\(Debug *\\)\tStart"));
  return static_cast<int>(all.count(start));
}

// The search wait dialog is made by its id: its template is registered as
// start-up registers it.
class WaitSearch : public testing::Test {
 protected:
  void SetUp() override { RegisterPaneDialogTemplates(); }
};

}  // namespace

TEST_F(WaitSearch, TheDialogSearchesOnAWorkerAndClosesByItselfWithAbortShownOnlyWhenAsked) {
  for (const bool showAbort : {true, false}) {
    bool abortVisible = !showAbort;
    QString text;
    Script script([&](fw::Dialog& dialog) {
      abortVisible = !dialog.GetDlgItem(1754)->GetWidget()->isHidden();
      text = dialog.GetDlgItemText(1494);
      return WaitForEnd(dialog);
    });
    CWaitSearch dialog(nullptr, kSearching, showAbort, false);
    dialog.Interface = 2;  // GP-IB: there is no such interface here
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_FALSE(dialog.IsSearching());
    EXPECT_TRUE(dialog.Results.empty());
    EXPECT_EQ(abortVisible, showAbort);
    EXPECT_EQ(text, kSearching);
  }
}

TEST_F(WaitSearch, AbortDuringAMaskSearchStopsAfterTheInterfaceBeingSearched) {
  // Nothing on this machine's serial ports is touched.
  const EnvVar sys("BRIMLINK_SYSFS_ROOT", testenv::makeDir(QStringLiteral("sys")));
  const EnvVar dev("BRIMLINK_DEV_ROOT", testenv::makeDir(QStringLiteral("dev")));
  const EnvVar pins("BRIMLINK_SERIAL_MAP", configtest::path(QStringLiteral("no-pins.ini")));
  // An instrument address that takes the connection and holds the search
  // until the test lets it go.
  QTcpServer instrument;
  ASSERT_TRUE(instrument.listen(QHostAddress(QStringLiteral("127.24.11.1")), 5025));
  const QString logFolder = testenv::makeDir(QStringLiteral("log")) + QLatin1Char('/');
  InitAppLog(4, logFolder);
  for (const bool abort : {false, true}) {
    const int before = ManualSearchStarts(logFolder);
    Script script([&](fw::Dialog& dialog) {
      // While the Ethernet search talks to the instrument, the operator
      // presses Abort (or not); then the instrument hangs up.
      EXPECT_TRUE(pumpUntil([&] { return instrument.hasPendingConnections(); }, 20000));
      if (abort) ClickAbort(dialog);
      delete instrument.nextPendingConnection();
      return WaitForEnd(dialog);
    });
    CWaitSearch dialog(nullptr, kSearching, true, true);
    dialog.SearchParams.InterfaceMask = 0x2 | 0x8;  // Ethernet, then RS-232
    dialog.SearchParams.ModelMask = 0x2;
    dialog.SearchParams.Mode[1] = 0;
    dialog.SearchParams.Ether.Direct[0] = 0x7F180B01;  // 127.24.11.1
    dialog.SearchParams.Mode[3] = 1;
    dialog.SearchParams.Rs232.From = 1;
    dialog.SearchParams.Rs232.To = 2;
    EXPECT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(ManualSearchStarts(logFolder) - before, abort ? 1 : 2) << (abort ? "aborted" : "not aborted");
    // The request was taken back once it stopped the search.
    EXPECT_FALSE(AppState::Get().SearchCancelRequested.load());
  }
  FinishAppLog();
}

TEST_F(WaitSearch, AnOwnersEndRightAfterTheStartClosesTheDialogAtItsFirstTick) {
  CPelmoraApp app;
  app.ResetLanguage(true);
  QString text;
  Script script([&](fw::Dialog& dialog) {
    text = dialog.GetDlgItemText(1494);
    return WaitForEnd(dialog);
  });
  CDlgWaitCmd wait;
  wait.Start(false);
  wait.End();
  QElapsedTimer t;
  t.start();
  std::vector<fw::ModalRecord> shown;
  ASSERT_TRUE(pumpUntil([&] {
    for (const fw::ModalRecord& r : fw::TakeModalRecords()) shown.push_back(r);
    return !shown.empty();
  }));
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_EQ(shown[0].templateId, 394);
  EXPECT_EQ(shown[0].result, fw::IDOK);
  EXPECT_EQ(text, kSearching);
}

TEST_F(WaitSearch, AnOwnersWorkRunsOnAWorkerWhileTheDialogShowsAndItsAbortIsOnlyARequest) {
  CPelmoraApp app;
  bool abortSeen = false;
  Script script([&](fw::Dialog& dialog) {
    ClickAbort(dialog);
    abortSeen = AppState::Get().SearchCancelRequested.load();
    return WaitForEnd(dialog);
  });
  std::atomic<bool> onWorker{false};
  CDlgWaitCmd wait;
  wait.Run(true, [&] {
    onWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
    // Works until the operator's abort request reaches it.
    testwait::Until([] { return AppState::Get().SearchCancelRequested.load(); }, std::chrono::seconds(30));
  });
  EXPECT_TRUE(onWorker.load());
  EXPECT_TRUE(abortSeen);
  // The owner's end clears the request again.
  EXPECT_FALSE(AppState::Get().SearchCancelRequested.load());
  const std::vector<fw::ModalRecord> shown = fw::TakeModalRecords();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].result, fw::IDOK);
}

}  // namespace wait_search_test_names
