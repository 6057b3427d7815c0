// The windowed start and its end: the main window shown maximised with the
// connect view, the demo start when it is off or cancelled, the exit pane as
// the only way out, the finishing steps, and a second start of the program.
#include <gtest/gtest.h>

#include <array>

#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <csignal>

#include "StartupTestSupport.h"
#include "base/AppLog.h"
#include "panes/CAssistantExit.h"
#include "app/CPelmoraDoc.h"
#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/Button.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelFilterBoxes.h"
#include "instrument/ModelKindTable.h"
#include "instrument/RegistrationRefusals.h"
#include "shell/CMainFrame.h"
#include "panes/CAssistantConnect.h"
#include "shell/CModePlaceholderView.h"

namespace startup_test_names {

using namespace startuptest;

namespace {

// The templates holding a document, by slot.
std::vector<int> OpenSlots(const CPelmoraApp& app) {
  std::vector<int> open;
  for (int slot = 0; slot < TemplateCount; ++slot)
    if (fw::DocTemplate* tpl = app.GetTemplate(slot); tpl && !tpl->GetDocuments().empty()) open.push_back(slot);
  return open;
}

CMainFrame* Frame(const CPelmoraApp& app) { return dynamic_cast<CMainFrame*>(app.GetMainFrame()); }

}  // namespace

TEST(Startup, TheMainWindowOpensMaximisedWithTheConnectViewAndNoSimulatorWhenDemoIsOff) {
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  CMainFrame* frame = Frame(w.app);
  ASSERT_NE(frame, nullptr);
  QWidget* window = frame->GetWidget();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(frame->GetWindowText(), QStringLiteral("PelmoraEfree"));
  EXPECT_EQ(AppState::Get().MainWindow.load(), frame->GetSafeHwnd());

  // Only the connect view is open, maximised in its frame, without a title.
  EXPECT_EQ(OpenSlots(w.app), std::vector<int>{TemplateConnect});
  auto* connect = dynamic_cast<CAssistantConnect*>(w.app.GetModeView(AppModeConnect, 0));
  ASSERT_NE(connect, nullptr);
  fw::Wnd* child = fw::GetViewFrame(connect);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->GetWidget()->isMaximized());
  EXPECT_EQ(child->GetWindowText(), QString());
  EXPECT_EQ(w.app.CurrentMode, AppModeConnect);

  // No demo dialog, no simulator.
  EXPECT_TRUE(fw::TakeModalRecords().empty());
  EXPECT_EQ(w.app.SimulatorProcess, nullptr);
  EXPECT_TRUE(appLog().contains(QStringLiteral("[CPelmoraApp::startSimurator]\t(Information)\tDemo Off")));
  EXPECT_TRUE(script.boxes.empty());

  deliverPosted();
  EXPECT_TRUE(window->grab().save(screenshotDir() + QStringLiteral("/main-window.png")));
}

TEST(Startup, AViewTitleIsEmptyUntilTheViewSetsItByTextId) {
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  fw::View* connect = w.app.GetModeView(AppModeConnect, 0);
  ASSERT_NE(connect, nullptr);
  auto* doc = dynamic_cast<CPelmoraDoc*>(connect->GetDocument());
  ASSERT_NE(doc, nullptr);
  doc->SetTitle(QStringLiteral("Untitled"));
  EXPECT_EQ(doc->GetTitle(), QString());
  doc->SetTitleById(10040);
  EXPECT_EQ(doc->GetTitle(), QStringLiteral("Numeric"));
  EXPECT_EQ(fw::GetViewFrame(connect)->GetWindowText(), QStringLiteral("Numeric"));
}

TEST(Startup, OnlyTheExitPaneClosesTheProgramAndTheEndWritesSystemAndClosesTheLog) {
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  CMainFrame* frame = Frame(w.app);
  ASSERT_NE(frame, nullptr);
  const fw::HWND main = frame->GetSafeHwnd();

  // The title bar's close button and a posted close leave the window open.
  frame->GetWidget()->close();
  fw::PostMessage(main, fw::WM_CLOSE, 0, 0);
  deliverPosted();
  ASSERT_EQ(Frame(w.app), frame);
  EXPECT_TRUE(frame->GetWidget()->isVisible());
  EXPECT_TRUE(w.app.FinishPending);
  EXPECT_FALSE(QFile::exists(settingsPath()));

  // The exit step opens the exit pane in place of the connect view.
  frame->Assistant().PressControl(CMainFrame::kStepExit);
  EXPECT_EQ(w.app.CurrentMode, AppModeExit);
  EXPECT_EQ(OpenSlots(w.app), std::vector<int>{TemplateExit});
  auto* exitPane = dynamic_cast<CAssistantExit*>(w.app.GetModeView(AppModeExit, 0));
  ASSERT_NE(exitPane, nullptr);
  EXPECT_EQ(exitPane->GetDlgItemText(1402), QStringLiteral("PelmoraEfree. Do you finish an application?"));
  EXPECT_EQ(exitPane->GetDlgItemText(1003), QStringLiteral("Yes"));
  deliverPosted();
  EXPECT_TRUE(frame->GetWidget()->grab().save(screenshotDir() + QStringLiteral("/exit-pane.png")));

  // Leaving the exit mode without Yes changes nothing.
  frame->Assistant().PressControl(CMainFrame::kStepConnect);
  EXPECT_FALSE(w.app.ExitConfirmed.load());
  frame->Assistant().PressControl(CMainFrame::kStepExit);
  exitPane = dynamic_cast<CAssistantExit*>(w.app.GetModeView(AppModeExit, 0));
  ASSERT_NE(exitPane, nullptr);

  static_cast<fw::Button*>(exitPane->GetDlgItem(1003))->Click();
  EXPECT_TRUE(w.app.ExitConfirmed.load());
  ASSERT_TRUE(pumpUntil([&] { return w.app.GetMainFrame() == nullptr; }));
  EXPECT_FALSE(fw::IsWindow(main));
  EXPECT_FALSE(w.app.FinishPending);
  EXPECT_EQ(AppState::Get().MainWindow.load(), 0u);

  // [SYSTEM] is written, the log ends with its closing entry and takes no more.
  EXPECT_EQ(ini("SYSTEM", "Version"), QStringLiteral("1.01"));
  EXPECT_EQ(ini("SYSTEM", "Simulator"), QStringLiteral("PelmoraEfree"));
  EXPECT_FALSE(IsAppLogEnabled());
  w.Exit();
  const QString log = appLog();
  EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("[CPelmoraApp::ExitInstance]\t(Information)\tPelmora\tStop")));
  EXPECT_EQ(log.count(QStringLiteral("\tPelmora\tStop")), 1);
}

TEST(Startup, TheExitQuestionFollowsTheLanguageAndShowsATextWithoutPlaceholderAsItStands) {
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  Frame(w.app)->Assistant().PressControl(CMainFrame::kStepExit);
  auto* exitPane = dynamic_cast<CAssistantExit*>(w.app.GetModeView(AppModeExit, 0));
  ASSERT_NE(exitPane, nullptr);
  const QString original = GetLangText(17, 925);
  struct Case {
    const char* text;
    const char* shown;
  };
  for (const Case& c : {Case{"Beenden Sie %s?", "Beenden Sie PelmoraEfree?"}, Case{"Finish now?", "Finish now?"},
                        Case{"%s %d?", "%s %d?"}}) {
    LangTextStore::Instance().SetCurrentTexts({{MakeLangKey(17, 925), QString::fromUtf8(c.text)}});
    w.app.ResetLanguage(false);
    EXPECT_EQ(exitPane->GetDlgItemText(1402), QString::fromUtf8(c.shown)) << c.text;
  }
  LangTextStore::Instance().SetCurrentTexts({{MakeLangKey(17, 925), original}});
}

TEST(Startup, CancellingTheDemoStartEndsTheProgramWithoutASimulatorAndStillSaves) {
  writeSettings(demoSettings());
  Script script([](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    EXPECT_EQ(dialog.GetTemplateId(), 383);
    EXPECT_TRUE(dialog.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/demo-start.png")));
    return fw::IDCANCEL;
  });
  WindowedApp w;
  EXPECT_FALSE(w.Start());
  const std::vector<fw::ModalRecord> dialogs = fw::TakeModalRecords();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].className, QStringLiteral("CDemoStartDlg"));
  EXPECT_EQ(w.app.SimulatorProcess, nullptr);
  EXPECT_EQ(ini("SYSTEM", "Simulator"), QStringLiteral("<none>"));

  w.Exit();
  EXPECT_FALSE(w.app.FinishPending);
  EXPECT_EQ(ini("SYSTEM", "Simulator"), QStringLiteral("PelmoraEfree"));
  EXPECT_EQ(ini("SYSTEM", "StartDemo"), QStringLiteral("1"));
}

TEST(Startup, WithoutTheAdministratorWordTheDemoSettingIsIgnored) {
  writeSettings({"[SYSTEM]", "AdministratorWord=start-test", "User=operation", "StartDemo=1"});
  Script script;
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  EXPECT_TRUE(fw::TakeModalRecords().empty());
  EXPECT_EQ(w.app.SimulatorProcess, nullptr);
}

TEST(Startup, ASecondStartEndsAtOnceAndTheFirstProgramRunsOnUntilItsSessionEnds) {
  const QString program = testenv::binDir() + QStringLiteral("/PelmoraEfree");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Started: the processor check is its last start-up step.
  ASSERT_TRUE(pumpUntil([] { return appLog().contains(QStringLiteral("[CCPUCheckThread::CheckCPUSpec]")); }, 20000));
  const QString logBefore = appLog();

  QProcess second;
  second.setProcessEnvironment(env);
  QElapsedTimer t;
  t.start();
  second.start(program, {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_EQ(second.exitCode(), 1);
  // Its terminal says why, and which lock it found taken.
  const QString said = QString::fromLocal8Bit(second.readAllStandardError());
  static const QRegularExpression line(QStringLiteral("^PelmoraEfree: another instance holds the lock /\\S*/PelmoraEfree\\.lock; this one ends\\.$"),
                                       QRegularExpression::MultilineOption);
  EXPECT_TRUE(line.match(said).hasMatch()) << said.toStdString();

  // The second start has ended, having changed nothing.
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(appLog(), logBefore);
  EXPECT_FALSE(QFile::exists(settingsPath()));

  // The end of the session closes the first program with its usual shutdown.
  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_TRUE(appLog().trimmed().endsWith(QStringLiteral("Pelmora\tStop")));
  EXPECT_EQ(ini("SYSTEM", "Simulator"), QStringLiteral("PelmoraEfree"));
}

TEST(Startup, TheAboutCommandOfTheMainWindowShowsTheProgramsVersion) {
  QString caption, version;
  Script script([&](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    caption = dialog.GetWindowText();
    version = dialog.GetDlgItemText(1760);
    return fw::IDOK;
  });
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  constexpr fw::UINT ID_APP_ABOUT = 0xE140;
  w.app.GetMainFrame()->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(ID_APP_ABOUT, 0), 0);
  EXPECT_EQ(caption, QStringLiteral("About PelmoraEfree"));
  EXPECT_EQ(version, QStringLiteral("PelmoraEfree Version 1.71"));
}

TEST(Startup, AFirstStartLogsNoErrorAndNoWarning) {
  // No settings yet beyond the log level, no layout, no instrument: nothing
  // is wrong, so nothing is logged as wrong.
  writeSettings({QStringLiteral("[SYSTEM]"), QStringLiteral("LogLevel=4")});
  {
    WindowedApp w;
    ASSERT_TRUE(w.Start());
    deliverPosted();
    w.Exit();
  }
  QStringList wrong;
  for (const QString& line : appLog().split(QStringLiteral("\r\n")))
    if (line.contains(QStringLiteral("\t(Error")) || line.contains(QStringLiteral("\t(Warning"))) wrong << line;
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// The program's drivers register without a refusal, also a second time;
// a family whose search box is another family's is refused, and the start
// stops with the reason: no main window, the box shown and logged.
TEST(Startup, AFamilyWhoseRegistrationIsRefusedStopsTheStartWithTheReason) {
  ClearRefusedRegistrations();
  RegisterModelDrivers();
  RegisterModelDrivers();
  ASSERT_TRUE(RefusedRegistrations().isEmpty()) << RefusedRegistrations().join(u'\n').toStdString();
  const std::vector<ModelFilterBox> program = ModelFilterBoxes();
  ASSERT_FALSE(program.empty());

  ModelKindRow row;
  row.Kind = std::max(ModelKindLimit(), int(modelkind::None) + 1);
  row.Name = "QX050";
  ASSERT_TRUE(AddModelKind(row, {}));
  ModelFilterBox box = program.front();
  box.bit = kModelFilterBits - 1;  // a bit of its own, the control id of a program family's box
  box.row = kModelFilterRows - 1;
  box.column = kModelFilterColumns - 1;
  box.caption = "QX050";
  box.kinds = {row.Kind};
  EXPECT_FALSE(RegisterModelFilterBox(box));
  EXPECT_EQ(-1, ModelFilterBitOf(row.Kind));

  Script script;
  {
    WindowedApp w;
    EXPECT_FALSE(w.Start());
    EXPECT_TRUE(w.app.StartRefused);
    EXPECT_EQ(w.app.GetMainFrame(), nullptr);
  }
  const QString reason = QStringLiteral("The model filter box \"QX050\" (bit %1) is refused: its control id %2 is held by "
                                        "the box \"%3\" (bit %4).")
                             .arg(box.bit)
                             .arg(box.controlId)
                             .arg(QLatin1String(program.front().caption))
                             .arg(program.front().bit);
  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_TRUE(script.boxes[0].text.contains(reason)) << script.boxes[0].text.toStdString();
  ClearAddedModelKinds(std::array{row.Kind});
  ClearRefusedRegistrations();
}

}  // namespace startup_test_names
