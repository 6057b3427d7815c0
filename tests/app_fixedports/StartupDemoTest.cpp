// Demo mode: the operator's choice in the demo start dialog starts the
// simulator with its command line and the package's recording, the
// simulator reports ready to the main window and replays the recording, and
// it ends when the program ends.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QtEndian>

#include <signal.h>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "core/CConfigData.h"
#include "framework/Process.h"
#include "framework/ui/Button.h"
#include "shell/CDemoStartDlg.h"
#include "shell/CMainFrame.h"
#include "shell/DemoPackage.h"

namespace startup_demo_test_names {

using namespace startuptest;

namespace {

bool ProcessAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// The demo folder of the test's world.
QString DemoFolder() {
  CConfigData probe;
  probe.InitFolders(testenv::binDir() + QStringLiteral("/PelmoraEfree"));
  QDir().mkpath(probe.SimDataFolder);
  return probe.SimDataFolder;
}

// A package of the folder; `data` empty: an empty recording.
void WritePackage(const QString& folder, const QString& file, int model, const QString& data = QString()) {
  DemoEntry e;
  e.name = file;
  e.ModelIndex = model;
  e.DataFile = data;
  e.PackagePath = folder + file;
  ASSERT_TRUE(demopackage::WriteDemoPackage(e));
}

// Runs the program to its main window with the demo of row `row` chosen.
Script ChooseRow(int row) {
  return Script([row](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    EXPECT_EQ(dialog.GetTemplateId(), 383);
    auto* list = dynamic_cast<CDemoStartDlg*>(&dialog);
    EXPECT_NE(list, nullptr);
    if (CDemoButton* button = list ? list->List().Button(row) : nullptr) button->Click();
    deliverPosted();
    return std::nullopt;
  });
}

}  // namespace

TEST(StartupDemo, TheChosenDemoStartsTheSimulatorWhichReportsReadyAndEndsWithTheProgram) {
  writeSettings(demoSettings() << "LogLevel=4");
  const QString folder = DemoFolder();
  WritePackage(folder, QStringLiteral("qx7300.demo"), 5);
  // The operator picks the QX7300 demo.
  Script script = ChooseRow(0);
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  auto* frame = dynamic_cast<CMainFrame*>(w.app.GetMainFrame());
  ASSERT_NE(frame, nullptr);
  const fw::HWND main = frame->GetSafeHwnd();

  ASSERT_NE(w.app.SimulatorProcess, nullptr);
  const QStringList expected = {testenv::binDir() + QStringLiteral("/QXSim"), QStringLiteral("/EQ:QX7300"),
                                QStringLiteral("/DATA:\"%1~$demodata0.fdt\"").arg(folder),
                                QString::asprintf("/HWD:%08X", main), QStringLiteral("/DEBUG")};
  EXPECT_EQ(w.app.SimulatorCommandLine, expected);
  // Demo mode searches the simulator on Ethernet.
  EXPECT_EQ(w.app.ConnectInterface, 1);
  const qint64 pid = w.app.SimulatorProcess->ProcessId();
  ASSERT_TRUE(ProcessAlive(pid));

  // The simulator's ready message reaches the main window from its process.
  ASSERT_TRUE(pumpUntil([&] { return w.app.SimulatorWindow != 0; }, 20000));
  EXPECT_TRUE(AppState::Get().SimulatorStarted.load());
  EXPECT_TRUE(fw::IsWindow(w.app.SimulatorWindow));
  EXPECT_EQ(frame->GetWindowText(), QStringLiteral("PelmoraEfree(DEMO)"));
  EXPECT_TRUE(appLog().contains(QStringLiteral("[CMainFrame::WindowProc]\t(Information)\t===StartDemo===")));

  // The program's end closes the simulator through its window.
  w.Exit();
  EXPECT_FALSE(ProcessAlive(pid));
  EXPECT_FALSE(appLog().contains(QStringLiteral("did not end on WM_CLOSE")));
}

// The simulator ends while the program still runs (ended by someone, or it
// failed): its instruments are gone for good, and the log says so.
TEST(StartupDemo, ASimulatorThatEndsWhileTheProgramRunsIsLogged) {
  writeSettings(demoSettings());
  WritePackage(DemoFolder(), QStringLiteral("qx7300.demo"), 5);
  Script script = ChooseRow(0);
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  ASSERT_NE(w.app.SimulatorProcess, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return w.app.SimulatorWindow != 0; }, 20000));
  const QString ended = QStringLiteral("[CPelmoraApp::startSimurator]\t(Error      )\tSimulator Ended\t");
  EXPECT_FALSE(appLog().contains(ended));

  ::kill(static_cast<pid_t>(w.app.SimulatorProcess->ProcessId()), SIGTERM);
  EXPECT_TRUE(pumpUntil([&] { return appLog().contains(ended + QStringLiteral("exit code 0 while the program runs")); },
                        20000))
      << appLog().toStdString();
  w.Exit();
}

// A package built from a recording: the simulator replays the recorded
// numeric words (its own counter in word 0), and the extracted files are
// gone when the program has ended.
TEST(StartupDemo, ADemoFromARecordedPackageReplaysTheRecording) {
  writeSettings(demoSettings());
  const QString sources = testenv::makeDir(QStringLiteral("recordings"));
  const QString data = QDir(sources).filePath(QStringLiteral("run.fdt"));
  constexpr quint32 kMask = 0x401;
  const std::vector<std::vector<quint32>> records = {{900, 11, 12}, {901, 21, 22}};
  {
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    auto word = [&f](quint32 w) {
      char b[4];
      qToLittleEndian(w, b);
      f.write(b, 4);
    };
    for (const auto& r : records) {
      word(demopackage::kNumericTag);
      word(kMask);
      word(quint32(r.size()));
      for (quint32 w : r) word(w);
    }
    QFile ini(demopackage::IniCompanion(data));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[EQVERSION1]\r\nEqModel=QX7304\r\nEqType=7\r\nFirmware=F2.41\r\n");
  }
  const QString folder = DemoFolder();
  WritePackage(folder, QStringLiteral("a-generated.demo"), 5);
  WritePackage(folder, QStringLiteral("b-recorded.demo"), 5, data);
  Script script = ChooseRow(1);
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  ASSERT_NE(w.app.SimulatorProcess, nullptr);
  const QString extracted = folder + QStringLiteral("~$demodata1.fdt");
  EXPECT_TRUE(w.app.SimulatorCommandLine.contains(QStringLiteral("/DATA:\"%1\"").arg(extracted)));
  ASSERT_TRUE(pumpUntil([&] { return w.app.SimulatorWindow != 0; }, 20000));

  simtest::Client client;
  ASSERT_TRUE(client.connectAndLogin(50001));
  client.send(":COMM:HEAD OFF");
  // Two blocks in a row: each is a record but word 0.
  std::vector<std::vector<quint32>> served;
  for (int i = 0; i < 2; ++i) {
    const QByteArray block = client.queryBlock(":NUM:PRIM? " + QByteArray::number(kMask));
    std::vector<quint32> words;
    for (qsizetype k = 0; k + 4 <= block.size(); k += 4)
      words.push_back(qFromBigEndian<quint32>(block.constData() + k));
    served.push_back(words);
  }
  for (const auto& s : served) {
    ASSERT_EQ(s.size(), 3u);
    const bool isRecord =
        std::any_of(records.begin(), records.end(), [&](const auto& r) { return r[1] == s[1] && r[2] == s[2]; });
    EXPECT_TRUE(isRecord) << s[1] << " " << s[2];
  }
  w.Exit();
  EXPECT_FALSE(QFile::exists(extracted));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("b-recorded.demo")));
}

// Another demo (another user's, say) holds the simulator's first port: the
// simulator cannot listen, and the demo says so, with what to do, and ends
// the program instead of waiting for a ready message that never comes.
TEST(StartupDemo, ATakenSimulatorPortIsToldInABoxAndEndsTheProgram) {
  writeSettings(demoSettings());
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress(QHostAddress::LocalHost), 50001));
  WritePackage(DemoFolder(), QStringLiteral("qx7300.demo"), 5);
  Script script = ChooseRow(0);
  WindowedApp w;
  ASSERT_TRUE(w.Start());
  ASSERT_NE(w.app.SimulatorProcess, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return !script.boxes.empty(); }, 20000));
  ASSERT_EQ(script.boxes.size(), 1u);
  const QString text = script.boxes[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("port 50001"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("another user's demo"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("End the other demo"))) << text.toStdString();
  EXPECT_TRUE(script.boxes[0].type & fw::MB_ICONSTOP);
  // The program ends: its main window is gone.
  EXPECT_TRUE(pumpUntil([&] { return w.app.GetMainFrame() == nullptr; }, 10000));
  EXPECT_EQ(w.app.SimulatorWindow, 0u);
  EXPECT_TRUE(appLog().contains(QStringLiteral("[CPelmoraApp::startSimurator]\t(Error      )\tPort In Use\t50001")))
      << appLog().toStdString();
  w.Exit();
}

}  // namespace startup_demo_test_names
