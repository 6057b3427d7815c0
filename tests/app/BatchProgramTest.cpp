// The windowless batch mode of the program, started as a separate process:
// the result file step by step, the exit code, the result message to a
// window of the caller.
#include <gtest/gtest.h>

#include "support/SimProcess.h"
#include "BatchTestSupport.h"
#include "framework/Messages.h"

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
  ASSERT_TRUE(run.finished) << run.stderrText.toStdString();
  EXPECT_EQ(run.steps, c.steps);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_TRUE(appLog().contains(QString::fromLatin1(c.logged))) << c.logged;
}

}  // namespace

TEST(BatchProgram, AMalformedRequestEndsWithCode103BeforeAnythingIsConnected) {
  const QString cfg = QStringLiteral("/CONFIG:") + settingsFile();
  const Case cases[] = {
      {"missing equipment switch", {cfg, "/INTERFACE:LAN=127.22.100.250"}, {"ERROR:(103)"}, 103, "[/EQUIPMENT] Error"},
      {"empty interface value", {cfg, "/EQUIPMENT:QX7300", "/INTERFACE:LAN="}, {"ERROR:(103)"}, 103,
       "[/INTERFACE] Error"},
      {"missing settings file",
       {"/CONFIG:" + path("absent.cfg"), "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.250"},
       {"ERROR:(103)"},
       103,
       "[/CONFIG] Error"},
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
  expectRun({"QX7300 on 127.22.100.1",
             {"/CONFIG:" + settingsFile(), "/EQUIPMENT:QX7300", "/INTERFACE:LAN=127.22.100.1", "/Sx1234"},
             // The QX7300 driver connects; its settings-file mapping is
             // not there yet, so the transfer fails (102).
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
