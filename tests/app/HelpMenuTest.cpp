// The assistant's help button and menu in the running main window, and its
// side-tool pipes as a tool outside the program sees them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>

#include "StartupTestSupport.h"
#include "base/AppLog.h"
#include "framework/Folders.h"
#include "framework/ui/Menu.h"
#include "shell/CHelpThread.h"
#include "shell/CMainFrame.h"
#include "shell/CStaticHelp.h"
#include "support/PipeTool.h"
#include "support/WaitUntil.h"

namespace help_menu_test_names {

using namespace startuptest;
using pipetool::ToolEnd;

namespace {

using A = CFormViewAssistant;

class HelpMenu : public testing::Test {
 protected:
  void SetUp() override {
    oldPath_ = qgetenv("PATH");
    // The log runs at the debug level from the start: the shared parameter
    // block publishes the level the program starts with, and its poller
    // takes it back at any moment.
    writeSettings({QStringLiteral("[SYSTEM]"), QStringLiteral("LogLevel=4")});
    ASSERT_TRUE(w_.Start());
    frame_ = dynamic_cast<CMainFrame*>(w_.app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    // A viewer that takes a page, never started: the tests put their own
    // start in place.
    const QString bin = testenv::makeDir(QStringLiteral("viewers"));
    QFile viewer(bin + QStringLiteral("/evince"));
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    viewer.write("#!/bin/sh\nexit 0\n");
    viewer.close();
    viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.toLocal8Bit());
  }
  void TearDown() override {
    CHelpThread::SetStarter(nullptr);
    qputenv("PATH", oldPath_);
    if (!w_.exited) w_.Exit();
  }
  CFormViewAssistant& panel() { return frame_->Assistant(); }
  CConfigData& config() { return w_.app.ConfigData; }
  QString socket(const char* name) const { return fw::GetRuntimeFolder() + QLatin1Char('/') + name; }
  // The manual folder of the test, with the program's manual and a
  // language file whose [MANUAL] section gives the connect page.
  void InstallManual(int connectPage) {
    const QString folder = testenv::configDir() + QStringLiteral("/Manuals/");
    QDir().mkpath(folder);
    // The program's manual under both spellings of its name.
    for (const char* name : {"EN_PelmoraEfree Users Manual.pdf", "EN_PelmoraEfree_UsersManual.pdf"}) {
      QFile pdf(folder + QString::fromLatin1(name));
      ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
      pdf.write("%PDF-1.4\n");
    }
    const QString language = testenv::configDir() + QStringLiteral("/Manual.lang");
    QFile lang(language);
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    lang.write(QByteArray("[MANUAL]\r\nManualUsersConnectPage=") + QByteArray::number(connectPage) + "\r\n");
    lang.close();
    config().ManualFolder = folder;
    config().LoadManualNames(language);
  }

  QByteArray oldPath_;
  WindowedApp w_;
  Script script_;
  CMainFrame* frame_ = nullptr;
};

bool logged(const char* method, const QString& entry) {
  const QString log = appLog();
  const qsizetype at = log.indexOf(QString::fromLatin1(method));
  return at >= 0 && log.indexOf(entry, at) >= 0;
}

}  // namespace

TEST_F(HelpMenu, TheHelpButtonOpensTheManualAtTheModePageAndASecondRequestWhileItOpensIsIgnored) {
  InstallManual(32);
  ASSERT_FALSE(config().ManualFiles[0].isEmpty());
  std::atomic<int> opened{0};
  std::atomic<bool> release{false};
  QStringList arguments;
  CHelpThread::SetStarter([&](const QString&, const QStringList& args) {
    arguments = args;
    ++opened;
    // The viewer takes its time: the help thread is busy meanwhile.
    testwait::Until([&] { return release.load(); });
    return qint64(4242);
  });

  ASSERT_TRUE(panel().PressControl(A::kHelp));
  ASSERT_TRUE(testwait::Until([&] { return opened.load() == 1; }));
  ASSERT_TRUE(panel().PressControl(A::kHelp));
  release = true;
  ASSERT_TRUE(testwait::Until([&] { return w_.app.HelpThreadFlags.load() == 0; }));
  EXPECT_EQ(opened.load(), 1);
  EXPECT_EQ(arguments,
            QStringList({QStringLiteral("--page-index=32"), config().ManualFolder + config().ManualFiles[0]}));
  ASSERT_TRUE(testwait::Until([&] { return logged("[CHelpThread::OpenHelp]", QStringLiteral(")\tPage\t32\r\n")); }));
}

TEST_F(HelpMenu, AManualWithoutAFileIsOnlyLoggedAndTheManualCommandOpensWithoutAPage) {
  InstallManual(32);
  std::atomic<int> opened{0};
  CHelpThread::SetStarter([&](const QString&, const QStringList&) { return qint64(++opened); });
  const QString manual = config().ManualFiles[0];
  config().ManualFiles[0].clear();
  ASSERT_TRUE(panel().PressControl(A::kHelp));
  frame_->AssistantHelp(1);
  EXPECT_TRUE(logged("[CFormViewAssistant::OnStnClickedAssistHelp]", QStringLiteral(")\tFile Not Found\tError\r\n")));
  EXPECT_TRUE(logged("[CFormViewAssistant::OnHelpUserf1]", QStringLiteral(")\tFile Not Found\tError\r\n")));
  // The menu's manual command: the manual, no page.
  config().ManualFiles[0] = manual;
  panel().SendMessage(fw::WM_COMMAND, CStaticHelp::kCmdUsersManual, 0);
  ASSERT_TRUE(testwait::Until([&] { return opened.load() == 1 && w_.app.HelpThreadFlags.load() == 0; }));
  EXPECT_FALSE(appLog().contains(QStringLiteral(")\tPage\t")));
}

TEST_F(HelpMenu, TheHelpPopupShowsNoToolsAndCanBeSeen) {
  auto* help = dynamic_cast<CStaticHelp*>(panel().Control(A::kHelp));
  ASSERT_NE(help, nullptr);
  std::unique_ptr<fw::Menu> menu = help->BuildHelpMenu();
  ASSERT_NE(menu, nullptr);
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) EXPECT_NE(menu->GetMenuItemID(i), 32897u);
  const QImage picture = menu->RenderMenu();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(screenshotDir() + QStringLiteral("/help-menu.png")));
}

TEST_F(HelpMenu, AToolsRequestIsAnsweredByCodeAndItsPipesServeAgainAfterItLeft) {
  ToolEnd ftpOut(socket("FTPCLIENTPELMORA_OUT"));
  ASSERT_TRUE(ftpOut.Connected());
  {
    ToolEnd monitorIn(socket("MONITORPELMORA_IN"));
    ASSERT_TRUE(monitorIn.Connected());
    // The FTP client's request on the monitor's pipe: the FTP client hears.
    ASSERT_TRUE(monitorIn.SendCode(4));
    fw::LocalPipe::Message answer{};
    ASSERT_TRUE(pumpUntil([&] { return ftpOut.TryRead(answer); }, 5000));
    EXPECT_EQ(pipetool::CodeOf(answer), 11);
    EXPECT_EQ(pipetool::LanguageOf(answer), config().Settings.SelectedLanguage);
  }
  // The monitor went away: its pipes are made again under the same names.
  ASSERT_TRUE(pumpUntil([] { return appLog().contains(QStringLiteral(")\tWM_PIPE_CLOSED\t2\r\n")); }, 5000));
  EXPECT_TRUE(panel().ToolPipesOpen(A::kToolMonitor));
  EXPECT_TRUE(panel().Monitor().IsOpen());
  ToolEnd monitorOut(socket("MONITORPELMORA_OUT"));
  ToolEnd monitorIn(socket("MONITORPELMORA_IN"));
  ASSERT_TRUE(monitorIn.SendCode(2));
  fw::LocalPipe::Message answer{};
  ASSERT_TRUE(pumpUntil([&] { return monitorOut.TryRead(answer); }, 5000));
  EXPECT_EQ(pipetool::CodeOf(answer), 11);
}

TEST_F(HelpMenu, ALanguageChangeTellsTheToolsAndClosingTellsThemOnce) {
  ASSERT_GE(config().Languages.size(), 2u);
  ToolEnd ftp(socket("FTPCLIENTPELMORA_OUT"));
  ToolEnd reader(socket("READERPELMORA_OUT"));
  ASSERT_TRUE(ftp.Connected() && reader.Connected());

  panel().SendMessage(fw::WM_COMMAND, 29001, 0);
  EXPECT_EQ(config().Settings.SelectedLanguage, 1);
  for (ToolEnd* tool : {&ftp, &reader}) {
    fw::LocalPipe::Message notice{};
    ASSERT_TRUE(pumpUntil([&] { return tool->TryRead(notice); }, 5000));
    EXPECT_EQ(pipetool::CodeOf(notice), 11);
    EXPECT_EQ(pipetool::LanguageOf(notice), 1);
  }
  // A command without a list entry changes nothing.
  panel().SendMessage(fw::WM_COMMAND, 29099, 0);
  EXPECT_EQ(config().Settings.SelectedLanguage, 1);

  w_.Exit();
  fw::LocalPipe::Message last{};
  ASSERT_TRUE(pumpUntil([&] { return ftp.TryRead(last); }, 5000));
  EXPECT_EQ(pipetool::CodeOf(last), 10);
  // Then the viewer's end closes: no second notice.
  ASSERT_TRUE(pumpUntil([&] { return ftp.TryRead(last) || ftp.Ended(); }, 5000));
  EXPECT_TRUE(ftp.Ended());
  EXPECT_FALSE(QFile::exists(socket("FTPCLIENTPELMORA_OUT")));
}

}  // namespace help_menu_test_names
