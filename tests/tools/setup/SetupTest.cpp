// The driver-package launcher: its step list and, run as a process with a
// configuration beside it, the order, output and exit code of its steps.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/utsname.h>

#include <sstream>

#include "support/TestEnv.h"
#include "tools/setup/SetupSteps.h"

namespace {

// The i686 section must add nothing to the steps. In the x86_64 section each run line opens a step
// and the arg lines after it belong to that step, so the first step gets three arguments and tool
// gets none.
TEST(SetupSteps, OnlyTheMachinesSectionCountsAndArgumentsStayWhole) {
  std::istringstream conf(
      "[i686]\nrun = /bin/false\n[x86_64]\n# comment\nrun = /usr/bin/udevadm\narg = control\narg = a b; c\n"
      "arg = x\nrun = tool\n");
  bool found = false;
  const auto steps = setupsteps::ReadSteps(conf, "x86_64", &found);
  EXPECT_TRUE(found);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].program, "/usr/bin/udevadm");
  EXPECT_EQ(steps[0].args, (std::vector<std::string>{"control", "a b; c", "x"}));
  // A bare program name is looked up in the folder passed in, so tool becomes /opt/pkg/tool.
  EXPECT_EQ(setupsteps::ProgramPath(steps[1].program, "/opt/pkg"), "/opt/pkg/tool");
  std::istringstream none("[i686]\nrun = /bin/true\n");
  // found still holds true from the first call, so false here proves that ReadSteps also writes it
  // when no section matches.
  setupsteps::ReadSteps(none, "x86_64", &found);
  EXPECT_FALSE(found);
}

class SetupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testenv::makeDir(QStringLiteral("setuprun"));
    const QString built = qEnvironmentVariable("PE_BIN_DIR") + QStringLiteral("/setup");
    ASSERT_TRUE(QFile::exists(built));
    // QFile::copy does not overwrite, so a copy left by an earlier test has to go first.
    QFile::remove(folder + QStringLiteral("/setup"));
    ASSERT_TRUE(QFile::copy(built, folder + QStringLiteral("/setup")));
  }
  // Opening for writing truncates the file, so a second call within a test replaces the steps. The
  // section takes its name from uname, which lets the launcher find it on whatever machine runs
  // the tests.
  void Config(const QString& steps) {
    QFile f(folder + QStringLiteral("/setup.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    utsname name{};
    ASSERT_EQ(uname(&name), 0);
    f.write(QByteArray("[") + name.machine + "]\n");
    f.write(steps.toUtf8());
  }
  // Runs the launcher; its output and exit code.
  std::pair<QString, int> Run() {
    QProcess p;
    p.start(folder + QStringLiteral("/setup"), {});
    // EXPECT, not ASSERT: the fatal form needs a function that returns void.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {QString::fromLocal8Bit(p.readAllStandardOutput()), p.exitCode()};
  }
  QString folder;
};

TEST_F(SetupRun, AMissingFirstProgramIsReportedAndTheSecondStillRuns) {
  Config(QStringLiteral("run = missing-installer\nrun = /bin/sh\narg = -c\narg = echo second ran > second.txt\n"));
  const auto [out, code] = Run();
  EXPECT_TRUE(out.contains(QStringLiteral("ERROR: CreateProcess(): 0x2: No such file or directory\nNo process created\n")))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("CreateProcess succeeded\nProcess finished.\nProcess exit code = 0x0\n")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/second.txt")));  // ran in the launcher's folder
  // The success of the second step does not hide the failure of the first.
  EXPECT_NE(code, 0);
  EXPECT_FALSE(out.contains(QStringLiteral("Thread exit code")));
}

TEST_F(SetupRun, TheSecondStepStartsAfterTheFirstEnds) {
  // Were both steps started together, second would be written during the 0.3 s sleep and then
  // wiped when the first step truncates order.txt.
  Config(QStringLiteral("run = /bin/sh\narg = -c\narg = sleep 0.3; echo first > order.txt\n"
                        "run = /bin/sh\narg = -c\narg = echo second >> order.txt; exit 3\n"));
  const auto [out, code] = Run();
  QFile order(folder + QStringLiteral("/order.txt"));
  ASSERT_TRUE(order.open(QIODevice::ReadOnly));
  EXPECT_EQ(order.readAll(), QByteArray("first\nsecond\n"));
  EXPECT_TRUE(out.startsWith(QStringLiteral("Running dpinst depending on the underlying platform\n")));
  EXPECT_TRUE(out.contains(QStringLiteral("Process exit code = 0x3\n")));
  // The step's own code 3 appears in the output only; the launcher itself ends with 1.
  EXPECT_EQ(code, 1);
  Config(QStringLiteral("run = /bin/true\n"));
  EXPECT_EQ(Run().second, 0);
}

TEST_F(SetupRun, AMachineWithoutStepsEndsWithAnError) {
  QFile f(folder + QStringLiteral("/setup.conf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[no-such-machine]\nrun = /bin/true\n");
  f.close();
  const auto [out, code] = Run();
  EXPECT_NE(code, 0);
  EXPECT_TRUE(out.contains(QStringLiteral("ERROR: no steps for")));
}

}  // namespace
