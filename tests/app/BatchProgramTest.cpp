// The windowless batch mode of the program, started as a separate process:
// the result file step by step, the exit code, the result message to a
// window of the caller.
#include <gtest/gtest.h>

#include "support/SimProcess.h"
#include "../sim/SimHarness.h"
#include "BatchTestSupport.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "support/WaitUntil.h"

namespace batch_program_test_names {

using namespace batchtest;

namespace {

struct Case {
  const char* name;
  QStringList args;        // besides /RESULT:
  QStringList steps;       // result lines seen, in order
  int exitCode;
  const char* logged;      // a text the run logs
};

void expectRun(const Case& c) {
  SCOPED_TRACE(c.name);
  const QString result = path(QStringLiteral("result.txt"));
  QFile::remove(result);
  const ProgramRun run = runProgram(QStringList(c.args) << QStringLiteral("/RESULT:") + result, result);
  ASSERT_TRUE(run.finished) << run.ended.toStdString() << "\n" << run.stderrText.toStdString();
  EXPECT_EQ(run.steps, c.steps);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_TRUE(appLog().contains(QString::fromLatin1(c.logged))) << c.logged;
}

// The same for a run that reaches the instrument: its steps are taken from
// the messages to a published caller window.
void expectRunSeenByWindow(const Case& c) {
  SCOPED_TRACE(c.name);
  const WindowRun seen = runSeenByWindow(c.args);
  ASSERT_TRUE(seen.published);
  ASSERT_TRUE(seen.run.finished) << seen.run.ended.toStdString() << "\n" << seen.run.stderrText.toStdString();
  EXPECT_EQ(seen.steps, c.steps);
  EXPECT_EQ(seen.run.exitCode, c.exitCode);
  EXPECT_TRUE(appLog().contains(QString::fromLatin1(c.logged))) << c.logged;
}

}  // namespace

TEST(BatchProgram, AMalformedRequestEndsWithCode103BeforeAnythingIsConnected) {
  const QString cfg = QStringLiteral("/CONFIG:") + settingsFile();
  const Case cases[] = {
      {"missing equipment switch", {cfg, "/INTERFACE:LAN=127.22.100.250"}, {"ERROR:(103)"}, 103, "[/EQUIPMENT] Error"},
      {"empty interface value",
       {cfg, "/EQUIPMENT:QX7300", "/INTERFACE:LAN="},
       {"ERROR:(103)"},
       103,
       "[/INTERFACE] Error"},
      {"missing settings file",
       {"/CONFIG:" + path("absent.cfg"), "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.250"},
       {"ERROR:(103)"},
       103,
       "[/CONFIG] Error"},
      // The file pane's message for a file it cannot read, with the path.
      {"missing settings file message",
       {"/CONFIG:" + path("absent.cfg"), "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.250"},
       {"ERROR:(103)"},
       103,
       "Specified file does not exist."},
      {"settings file that is a folder",
       {"/CONFIG:" + path(""), "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.250"},
       {"ERROR:(103)"},
       103,
       "File Not Readable"},
      {"parameter file named relatively", {"/PARAM:batch.ini"}, {"ERROR:(103)"}, 103, "[/PARAM] Error"},
  };
  for (const Case& c : cases) expectRun(c);
}

TEST(BatchProgram, ATargetThatCannotBeReachedEndsAfterTheFirstStep) {
  const QString cfg = QStringLiteral("/CONFIG:") + settingsFile();
  const QString noInterface =
      writeFile(QStringLiteral("param.ini"), {"[CONFIG]", "FILE=" + path("setting.cfg"), "[RESULT]",
                                              "FILE=" + path("result.txt"), "[EQUIPMENT]", "QX=QX7300", "[INTERFACE]",
                                              "LAN=", "GPIB=", "USB="});
  // Every target here ends before anything is sent (101).
  const Case cases[] = {
      {"no interface value in the parameter file", {"/PARAM:" + noInterface}, {"INIT:", "ERROR:(100)"}, 100, "## /PARAM"},
      {"an instrument that does not answer",
       {cfg, "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.250"},
       {"INIT:", "ERROR:(101)"},
       101,
       "Connect Error"},
      {"GP-IB", {cfg, "/EQUIPMENT:QX7300", "/INTERFACE:gpib=1"}, {"INIT:", "ERROR:(101)"}, 101,
       "## /INTERFACE : gpib=1"},
      {"an unknown model", {cfg, "/EQUIPMENT:QX0000", "/INTERFACE:LAN=127.22.100.250"}, {"INIT:", "ERROR:(101)"}, 101,
       "## /EQUIPMENT : QX0000"},
  };
  for (const Case& c : cases) expectRun(c);
}

TEST(BatchProgram, ANetworkedInstrumentOnLoopbackIsTakenAsFarAsAModelDriverExists) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.22.100.1")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  expectRunSeenByWindow({"QX7300 on 127.22.100.1",
                         {"/CONFIG:" + settingsFile(), "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.1", "/Sx1234"},
                         // The QX7300 driver connects; the file names no instrument
                         // (no version section), so the transfer is refused (102).
                         {"INIT:", "RUN:", "ERROR:(102)"},
                         102,
                         "Equipment Setting Error"});
  const QString log = appLog();
  EXPECT_TRUE(log.contains(QStringLiteral("## ProductID : Sx1")));
  EXPECT_TRUE(log.contains(QStringLiteral("Write Status(1)(LastError=0)")));
  EXPECT_TRUE(log.contains(QStringLiteral("Pelmora\tStop")));  // the shutdown ran
}

TEST(BatchProgram, TheResultMessageReachesAPublishedWindowOfTheCaller) {
  ResultWindow window;
  ASSERT_TRUE(window.Publish());
  const QString hwnd = QString::asprintf("%08X", window.GetSafeHwnd());
  const QString cfg = settingsFile();
  const QString result = path(QStringLiteral("result.txt"));
  const QString step = QString::asprintf("%u:", fw::WM_BATCH_RESULT);

  // Switch form: the window replaces the result file.
  ProgramRun run = runProgram({"/CONFIG:" + cfg, "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.250",
                               "/HWND:" + hwnd, "/RESULT:" + result},
                              result);
  ASSERT_TRUE(run.finished);
  EXPECT_FALSE(run.fileExists);
  EXPECT_EQ(window.Received(), (QStringList{step + "0/1", step + "101/4"}));

  // A malformed request is reported to the window as well.
  run = runProgram({"/CONFIG:" + cfg, "/HWND:" + hwnd.toLower()}, result);
  EXPECT_EQ(window.Received().mid(2), (QStringList{step + "103/4"}));
  EXPECT_FALSE(run.fileExists);

  // Parameter-file form with a window and a result file: both, every step.
  const QString param = writeFile(QStringLiteral("param.ini"),
                                  {"[CONFIG]", "FILE=" + cfg, "[RESULT]", "FILE=" + result, "[HWND]", "HWND=" + hwnd,
                                   "[EQUIPMENT]", "QX=QX7300", "[INTERFACE]", "LAN=127.22.100.250"});
  run = runProgram({"/PARAM:" + param}, result);
  EXPECT_EQ(window.Received().mid(3), (QStringList{step + "0/1", step + "101/4"}));
  EXPECT_EQ(run.steps, (QStringList{"INIT:", "ERROR:(101)"}));
}

// A settings file written from one simulated QX7306E, sent by the batch
// run to a second one on its own address: every setting arrives; a file
// whose options differ from the instrument's is refused.
TEST(BatchProgram, ASettingsFileReachesAQX7300EAndAMismatchedOneIsRefused) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX7306E,QX7306E"), QStringLiteral("/OPT:G6,MTR,AUX|G6,MTR,AUX"),
                         QStringLiteral("/BIND:127.22.100.20"), QStringLiteral("/PORT:0")}))
      << sim.errors().toStdString();
  simtest::Client source, target;
  ASSERT_TRUE(source.connectAndLogin(quint16(sim.simPort(0))));
  ASSERT_TRUE(target.connectAndLogin(quint16(sim.simPort(1))));
  const QByteArray shown = ":INP:CFAC?;:INP:WIR?;:INP:VOLT:RANG:ELEM1?;:RATE?;:DISP:MODE?;:HARM1:ORD?";
  ASSERT_EQ(source.query(":COMM:HEAD OFF;:INP:CFAC 6;:INP:WIR P3W4,P3W4;:INP:VOLT:RANG:ELEM1 7.5;:RATE 200E-3;"
                         ":DISP:MODE WAVE;:HARM1:ORD 1,50;:STAT:ERR?"),
            simtest::kNoError);
  target.send(":COMM:HEAD OFF");
  ASSERT_NE(target.query(shown), source.query(shown));

  // The file, written by the program's own driver from the source.
  const QString cfgFile = path(QStringLiteral("qx7306e.cfg"));
  writeSettingsFileFrom(sim.simPort(0), 14, QStringLiteral("writer"), cfgFile, RegisterModelDrivers);
  ASSERT_FALSE(HasFatalFailure());
  const QString option = fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), QString(), cfgFile);
  ASSERT_FALSE(option.isEmpty());

  const QStringList args = {"/CONFIG:" + cfgFile, "/EQUIPMENT:QX7300E", "/INTERFACE:LAN=127.22.100.21"};
  expectRunSeenByWindow({"QX7306E on 127.22.100.21", args, {"INIT:", "RUN:", "END:"}, 0, "Pelmora\tStop"});
  EXPECT_EQ(target.query(shown), source.query(shown));
  EXPECT_EQ(target.query(":COMM:HEAD?;:STAT:ERR?"), "0;" + simtest::kNoError);

  fw::WritePrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), option + QStringLiteral(",DA"),
                                cfgFile);
  expectRunSeenByWindow({"differing options", args, {"INIT:", "RUN:", "ERROR:(102)"}, 102, "Equipment Setting Error"});
}

// The same for a QX8504 reached over the network with its login: the
// settings arrive; a file with other options is refused.
TEST(BatchProgram, ASettingsFileReachesAQX8500AndAMismatchedOneIsRefused) {
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX8504,QX8504"), QStringLiteral("/OPT:G6,DA|G6,DA"),
                         QStringLiteral("/BIND:127.22.100.30"), QStringLiteral("/PORT:0")}))
      << sim.errors().toStdString();
  simtest::Client source, target;
  ASSERT_TRUE(source.connectAndLogin(quint16(sim.simPort(0))));
  ASSERT_TRUE(target.connectAndLogin(quint16(sim.simPort(1))));
  const QByteArray shown = ":INP:CFAC?;:INP:WIR?;:INP:VOLT:RANG:ELEM1?;:RATE?;:HARM:ORD?;:MEAS:AVER:TYPE?";
  ASSERT_EQ(source.query(":COMM:HEAD OFF;:INP:CFAC 6;:INP:WIR P3W4,P1W2;:INP:VOLT:RANG:ELEM1 7.5;:RATE 250E-3;"
                         ":HARM:ORD 2,50;:MEAS:AVER:TYPE LIN;:STAT:ERR?"),
            simtest::kNoError);
  target.send(":COMM:HEAD OFF");
  ASSERT_NE(target.query(shown), source.query(shown));

  const QString cfgFile = path(QStringLiteral("qx8504.cfg"));
  writeSettingsFileFrom(sim.simPort(0), 8, QStringLiteral("writer8500"), cfgFile, RegisterModelDrivers);
  ASSERT_FALSE(HasFatalFailure());
  const QString option = fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), QString(), cfgFile);
  ASSERT_EQ(option, QStringLiteral("G6,DA"));

  const QStringList args = {"/CONFIG:" + cfgFile, "/EQUIPMENT:QX8500", "/INTERFACE:LAN=127.22.100.31"};
  expectRunSeenByWindow({"QX8504 on 127.22.100.31", args, {"INIT:", "RUN:", "END:"}, 0, "Pelmora\tStop"});
  EXPECT_EQ(target.query(shown), source.query(shown));
  EXPECT_EQ(target.query(":COMM:HEAD?;:STAT:ERR?"), "0;" + simtest::kNoError);

  fw::WritePrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), option + QStringLiteral(",MTR"),
                                cfgFile);
  expectRunSeenByWindow({"differing options", args, {"INIT:", "RUN:", "ERROR:(102)"}, 102, "Equipment Setting Error"});
}

}  // namespace batch_program_test_names
