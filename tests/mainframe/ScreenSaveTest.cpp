// The main window's screen save: a view's frame maximised for the capture
// and put back, the file in the data folder, a name taken in the same second
// kept, and no "Saved in" when nothing was written.
#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>

#include "MainFrameWorld.h"
#include "base/ShowMessageBox.h"
#include "core/ViewManager.h"
#include "framework/UiConstants.h"

namespace screen_save_test_names {

using namespace mainframetest;

namespace {

// Drives the main window's view-save commands and reads the outcome from the message boxes caught
// by a handler and from the files in the data folder. The fixture fixes the clock, so file names
// are known in advance, and opens one child frame listed as the trend view. A command only starts
// a save; the capture, the file and the box come while events are served. The tests that save
// therefore pump the event queue until the box count grows, for ten seconds at most.
struct Box {
  QString text;
  fw::UINT flags;
};

class ScreenSave : public MainFrameWorld {
 public:
  void SetUp() override {
    MainFrameWorld::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the lines below could use a frame that was never made.
    if (HasFatalFailure()) return;
    // Answers OK at once, so a save never waits for a click, and keeps the text and flags for the
    // checks.
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT flags, fw::Wnd*) {
      boxes.push_back({text, flags});
      return fw::IDOK;
    });
    CMainFrame::SetScreenSaveClock([] { return QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)); });
    data = testenv::makeDir(QStringLiteral("data"));
    cfg.DataFolder = data;
    frame->GetWidget()->resize(900, 700);
    frame->GetWidget()->show();
    // The trend view in its frame, restored, not filling the client area.
    child = new fw::MDIChildWnd;
    fw::CreateContext ctx;
    ctx.viewFactory = [] { return new fw::View; };
    ASSERT_TRUE(child->CreateChild(frame.get(), QStringLiteral("Trend"), &ctx));
    child->GetWidget()->show();
    child->MoveWindow(20, 30, 300, 200);
    app.windows[{AppModeMeasure, ModeViewTrend, 0}] = child->GetActiveView()->GetSafeHwnd();
    Deliver();
  }
  void TearDown() override {
    // The clock is set through a static function and would outlast this test, so it is taken away
    // here.
    CMainFrame::SetScreenSaveClock(nullptr);
    MainFrameWorld::TearDown();
  }
  // Runs the command and serves events until its box came.
  bool Save(fw::UINT command) {
    // Counted before the command goes out, so a box raised during Send itself is not missed.
    const size_t before = boxes.size();
    Send(fw::WM_COMMAND, command);
    QElapsedTimer t;
    t.start();
    while (boxes.size() == before && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // False means ten seconds passed without a box. An error box gives true as well, so callers
    // must look at the flags or the files.
    return boxes.size() > before;
  }
  QStringList Files() const { return QDir(data).entryList(QDir::Files, QDir::Name); }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Joins four bytes, lowest first: 0x84, 0x03, 0, 0 gives 132 + 3 * 256 = 900. The quint8 casts
  // stop bytes above 127 from being sign-extended. The caller makes sure that at + 3 lies inside
  // the array.
  static qint32 Le32(const QByteArray& b, int at) {
    return qint32(quint8(b[at]) | quint8(b[at + 1]) << 8 | quint8(b[at + 2]) << 16 | quint32(quint8(b[at + 3])) << 24);
  }

  std::vector<Box> boxes;
  QString data;
  fw::MDIChildWnd* child = nullptr;
};

}  // namespace

TEST_F(ScreenSave, TheTrendViewIsMaximisedWrittenAsScreenTrendAndPutBack) {
  const QRect before = child->GetWidget()->geometry();
  Send(fw::WM_COMMAND, 32812);  // "Trend" of the view-save menu
  EXPECT_EQ(frame->ScreenSaveTarget(), ModeViewTrend);
  EXPECT_TRUE(child->GetWidget()->isMaximized()) << "maximised while it repaints";
  EXPECT_EQ(QWidget::mouseGrabber(), frame->GetWidget());
  // No events have been served since the first command, so that save is still pending and this one
  // must not replace its target.
  Send(fw::WM_COMMAND, 32814);
  EXPECT_EQ(frame->ScreenSaveTarget(), ModeViewTrend) << "one save at a time";
  QElapsedTimer t;
  t.start();
  while (boxes.empty() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(boxes.size(), 1u);
  // Serves what is still queued, so a box from the second command would show up before the count
  // is checked again.
  Deliver();
  EXPECT_EQ(boxes.size(), 1u);

  const QString path = QDir(data).filePath(QStringLiteral("Screen_Trend_20240131235959.bmp"));
  EXPECT_EQ(Files(), QStringList{QStringLiteral("Screen_Trend_20240131235959.bmp")});
  EXPECT_EQ(frame->LastScreenSavePath(), path);
  const QByteArray bmp = Read(path);
  ASSERT_GT(bmp.size(), 54);
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_FALSE(child->GetWidget()->isMaximized());
  EXPECT_EQ(child->GetWidget()->geometry(), before);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Saved in the %1.").arg(QDir::toNativeSeparators(path)));
  EXPECT_EQ(boxes[0].flags, fw::MB_ICONINFORMATION);
}

TEST_F(ScreenSave, TwoSavesInOneSecondKeepBothFilesAndTheWholeWindowLeavesOutTheAssistant) {
  ASSERT_TRUE(Save(32814));
  ASSERT_TRUE(Save(32796));
  EXPECT_EQ(Files(), (QStringList{QStringLiteral("Screen_All_20240131235959.bmp"),
                                  QStringLiteral("Screen_All_20240131235959_2.bmp")}));
  EXPECT_TRUE(boxes[1].text.contains(QStringLiteral("Screen_All_20240131235959_2.bmp")));
  // The picture starts right of the assistant bar.
  fw::RECT client{}, bar{};
  frame->GetClientRect(&client);
  frame->AssistantBar().GetWindowRect(&bar);
  // With a bar of no width, the width check below would pass even for a picture that included the
  // bar.
  ASSERT_GT(fw::Width(bar), 0);
  const QByteArray bmp = Read(frame->LastScreenSavePath());
  ASSERT_GT(bmp.size(), 54);
  // A BMP keeps its width at byte 18 and its height at byte 22. A client 900 wide with a bar of
  // 200 would have to give 700.
  EXPECT_EQ(Le32(bmp, 18), fw::Width(client) - fw::Width(bar));
  EXPECT_EQ(Le32(bmp, 22), fw::Height(client));
}

TEST_F(ScreenSave, NothingWrittenGivesAnErrorAndPutsTheFrameAndTheMouseBack) {
  const QRect before = child->GetWidget()->geometry();
  // A folder below a plain file takes no file, whoever runs the test.
  QFile plain(QDir(data).filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  cfg.DataFolder = plain.fileName() + QStringLiteral("/sub");
  ASSERT_TRUE(Save(32812));
  EXPECT_EQ(boxes.back().flags, fw::MB_ICONERROR);
  EXPECT_FALSE(boxes.back().text.contains(QStringLiteral("Saved in")));
  EXPECT_TRUE(frame->LastScreenSavePath().isEmpty());
  EXPECT_EQ(child->GetWidget()->geometry(), before);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  // The view goes while it waits for the capture: nothing to capture.
  cfg.DataFolder = data;
  Send(fw::WM_COMMAND, 32812);
  child->DestroyWindow();
  QElapsedTimer t;
  t.start();
  // Taken after the view is gone, so the box has to come from the pending save as events are
  // served.
  const size_t count = boxes.size();
  while (boxes.size() == count && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(boxes.size(), count + 1);
  EXPECT_EQ(boxes.back().flags, fw::MB_ICONERROR);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The data folder was writable again for the second save, so a picture written without its view
  // would be listed here.
  EXPECT_EQ(Files(), QStringList{QStringLiteral("plain")});
}

TEST_F(ScreenSave, CommandStates) {
  app.measureMask = 1u << ModeViewTrend;
  struct Case {
    fw::UINT id;
    int measureState;
    bool enabled;
  };
  for (const Case& c : {Case{32796, 0, true}, Case{32796, 1, false}, Case{32814, 1, true}, Case{32812, 1, true},
                        Case{32808, 0, false}, Case{32811, 0, false}}) {
    AppState::Get().MeasureState = c.measureState;
    EXPECT_EQ(Enabled(c.id), c.enabled) << c.id << " state " << c.measureState;
  }
  // AppState is shared by the whole process; a state left at 1 would leak into later tests.
  AppState::Get().MeasureState = 0;
}

}  // namespace screen_save_test_names
