// The batch mode, a separate process, sending a settings file written from
// one simulated QX603 to a second one served on its own loopback address:
// the steps, the settings that arrive (the simulator's traffic log), another
// instrument's options refusing the file, and a stopped integration: reset by
// the connection, and where the instrument keeps it the reset question is
// answered No without an operator.
#include <gtest/gtest.h>

#include <QFile>

#include "../sim/SimHarness.h"
#include "BatchTestSupport.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx600/RangeTables.h"
#include "support/SimProcess.h"
#include "support/WaitUntil.h"

namespace batch_qx600_test_names {

using namespace batchtest;

namespace {

// Settings changed on the source by command, and the queries that show them.
constexpr const char* kChanges =
    ":INP:CFAC 6;:INP:WIR P1W2,P3W3;:INP:VOLT:RANG:ELEM1 75;:INP:CURR:AUTO:ELEM3 ON;:RATE 1;:MEAS:AVER:STAT 1;"
    ":MEAS:PHAS 360;:HARM:THD FUND;:DISP:WAVE:TRIG:SLOP FALL;:INP:SCAL:STAT:ELEM2 1;:INP:SCAL:CT:ELEM2 2.5;"
    ":MEAS:FUNC2:UNIT \"x\"\"y\"";
constexpr const char* kShown[] = {":INP:CFAC?",
                                  ":INP:WIR?",
                                  ":INP:VOLT:RANG:ELEM1?",
                                  ":INP:CURR:AUTO:ELEM3?",
                                  ":RATE?",
                                  ":MEAS:AVER:STAT?",
                                  ":MEAS:PHAS?",
                                  ":HARM:THD?",
                                  ":DISP:WAVE:TRIG:SLOP?",
                                  ":INP:SCAL:STAT:ELEM2?",
                                  ":INP:SCAL:CT:ELEM2?",
                                  ":MEAS:FUNC2:UNIT?"};

const QString kQuestion = QStringLiteral("Integration is stopped. Reset the integration?");

class BatchQx600 : public ::testing::Test {
 protected:
  void SetUp() override {
    traffic_ = path(QStringLiteral("traffic600batch.log"));
    QFile::remove(traffic_);
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:QX603,QX603"), QStringLiteral("/OPT:G5,DT,EX1|G5,DT,EX1"),
                            QStringLiteral("/BIND:127.22.106.10"), QStringLiteral("/PORT:0"), QStringLiteral("/STRICT"),
                            QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(source_.connectAndLogin(quint16(sim_.simPort(0))));
    ASSERT_TRUE(target_.connectAndLogin(quint16(sim_.simPort(1))));
    ASSERT_EQ(source_.query(QByteArray(kChanges) + ";:STAT:ERR?"), simtest::kNoError);
    WriteSourceFile();
    ASSERT_NE(Shown(target_), Shown(source_));
  }

  // The file, written by the program's own driver from the changed source.
  void WriteSourceFile() {
    cfgFile_ = path(QStringLiteral("qx603.cfg"));
    CConfigData cfg;
    cfg.InitFolders(path(QStringLiteral("writer600/PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    RegisterModelDrivers();
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = 6;
    cs.WireKind = 1;
    cs.IP = kSimulatorIp;
    cs.SimPort = sim_.simPort(0);
    cs.Serial = QStringLiteral("Simulator");
    ASSERT_TRUE(cfg.CreateEquipment(0, cs, false));
    ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
    cfg.GetEquipmentModel(0)->EquipmentToFile(0, cfgFile_);
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
    ClearModelDrivers();
  }

  static QList<QByteArray> Shown(simtest::Client& c) {
    QList<QByteArray> out;
    for (const char* q : kShown) out << c.query(q);
    return out;
  }

  // Integration started and stopped on the target: stopped, not reset.
  void StopTargetIntegration() {
    ASSERT_EQ(target_.query(":INTEG:STAR;:INTEG:STOP;:STAT:ERR?"), simtest::kNoError);
    ASSERT_EQ(target_.query(":INTEG:STAT?"), "STOP");
  }

  // The batch run's steps as the caller's window receives them; every
  // command the run sent to the target lands in *sent.
  QStringList Run(const QStringList& args, int* exitCode, QStringList* sent) {
    const qint64 mark = QFile(traffic_).size();
    ResultWindow window;
    EXPECT_TRUE(window.Publish());
    const ProgramRun run =
        runProgram(QStringList(args) << QStringLiteral("/HWND:") + QString::asprintf("%08X", window.GetSafeHwnd()),
                   path(QStringLiteral("result600.txt")));
    EXPECT_TRUE(run.finished) << run.stderrText.toStdString();
    *exitCode = run.exitCode;
    QStringList steps;
    for (const QString& m : window.Received()) {
      const QStringList codeStep = m.section(QLatin1Char(':'), 1).split(QLatin1Char('/'));
      const int step = codeStep.value(1).toInt();
      steps << (step == 1   ? QStringLiteral("INIT:")
                : step == 2 ? QStringLiteral("RUN:")
                : step == 3 ? QStringLiteral("END:")
                            : QStringLiteral("ERROR:(%1)").arg(codeStep.value(0)));
    }
    // The target's log lines from any peer but the test's own session.
    target_.query("*OPC?");
    QFile log(traffic_);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(mark);
    const QByteArray own = "127.0.0.1:" + QByteArray::number(target_.socket.localPort()) + ' ';
    sent->clear();
    for (const QByteArray& line : log.readAll().split('\n')) {
      const qsizetype at = line.indexOf("] ");
      if (at < 0 || !line.left(at).endsWith("[2") || line.mid(at + 2).startsWith(own)) continue;
      if (const qsizetype cmd = line.indexOf(" > ", at); cmd >= 0) *sent << QString::fromUtf8(line.mid(cmd + 3));
    }
    return steps;
  }

  QStringList Args() const { return {"/CONFIG:" + cfgFile_, "/EQUIPMENT:QX600", "/INTERFACE:LAN=127.22.106.11"}; }

  testsim::SimProcess sim_;
  simtest::Client source_, target_;
  QString traffic_, cfgFile_;
};

// Whether a command was sent, by its exact text.
bool SentCommand(const QStringList& sent, const QString& command) {
  for (const QString& line : sent)
    if (line.split(QLatin1Char(';')).contains(command)) return true;
  return false;
}

TEST_F(BatchQx600, ASettingsFileReachesASecondQX603AndAnotherInstrumentsIsRefused) {
  // A stopped integration: the connection resets it before the file is
  // read, so the file's integration question never comes.
  StopTargetIntegration();

  int exitCode = -1;
  QStringList sent;
  EXPECT_EQ(Run(Args(), &exitCode, &sent), (QStringList{"INIT:", "RUN:", "END:"}));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(Shown(target_), Shown(source_));
  EXPECT_EQ(target_.query(":INTEG:STAT?"), "RES");
  EXPECT_FALSE(appLog().contains(kQuestion));
  // The file's settings went out as sets; nothing unknown, nothing refused,
  // and the run cleared no error the file could have caused.
  for (const char* set : {":INP:CFAC 6", ":INP:WIR P1W2,P3W3", ":MEAS:PHAS 360"})
    EXPECT_TRUE(SentCommand(sent, QString::fromLatin1(set))) << set << "\n" << sent.join('\n').toStdString();
  const qsizetype firstSet = sent.indexOf(QRegularExpression(QStringLiteral("(^|;):INP:CFAC 6(;|$)")));
  ASSERT_GE(firstSet, 0);
  for (const QString& line : sent.mid(firstSet))
    EXPECT_FALSE(line.contains(QStringLiteral("*CLS")) || line.contains(QStringLiteral(":SYST:ECL")) ||
                 line.contains(QStringLiteral(":STAT:ERR?")))
        << line.toStdString();
  EXPECT_EQ(target_.query(":SIMulator:UNKNown?"), "0");
  EXPECT_EQ(target_.query(":STAT:ERR?"), simtest::kNoError);
  // The trend traces of the file's views go above the display's items (from
  // 201), although the batch connection lays out no items; the display's
  // own items come only from the file.
  const QStringList items = sent.filter(QRegularExpression(QStringLiteral("^:NUM:NORM:ITEM\\d+ ")));
  EXPECT_TRUE(items.filter(QRegularExpression(QStringLiteral("^:NUM:NORM:ITEM201 "))).size() == 1)
      << items.join('\n').toStdString();
  EXPECT_FALSE(appLog().contains(QStringLiteral("Exception"))) << appLog().toStdString();

  // Another instrument's options: refused before anything is sent.
  const QString option =
      fw::GetPrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), QString(), cfgFile_);
  ASSERT_FALSE(option.isEmpty());
  fw::WritePrivateProfileString(QStringLiteral("EQVERSION1"), QStringLiteral("Option"), option + QStringLiteral(",CC"),
                                cfgFile_);
  EXPECT_EQ(Run(Args(), &exitCode, &sent), (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(exitCode, 102);
  EXPECT_TRUE(appLog().contains(QStringLiteral("Equipment Setting Error")));
  EXPECT_FALSE(SentCommand(sent, QStringLiteral(":INP:CFAC 6")));
  EXPECT_FALSE(appLog().contains(kQuestion));
}

// A file with crest factor 6 whose element ranges are those of crest
// factor 3 (1000 V, 40 A): the crest factor arrives, the ranges the
// instrument has no place for at crest factor 6 are not sent (it keeps its
// own), and the run ends as one the instrument did not take whole: 102.
TEST_F(BatchQx600, RangesOfAnotherCrestFactorAreNotSentAndTheRunEndsWith102) {
  for (int e = 1; e <= 3; ++e) {
    fw::WritePrivateProfileString(QStringLiteral("EQINPUT1"), QStringLiteral("VoltageRange%1").arg(e),
                                  QString::number(qx600::GetVoltageRangeByValue(3, 1000.0f)), cfgFile_);
    fw::WritePrivateProfileString(QStringLiteral("EQINPUT1"), QStringLiteral("CurrentRange%1").arg(e),
                                  QString::number(qx600::GetCurrentRangeByValue(3, 40.0f, false)), cfgFile_);
  }
  ASSERT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQINPUT1"), QStringLiteral("CrestFactor"), QString(), cfgFile_),
            QStringLiteral("6"));
  int exitCode = -1;
  QStringList sent;
  EXPECT_EQ(Run(Args(), &exitCode, &sent), (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(exitCode, 102);
  EXPECT_TRUE(appLog().contains(QStringLiteral("Equipment Setting Error")));
  EXPECT_TRUE(SentCommand(sent, QStringLiteral(":INP:CFAC 6")));
  for (int e = 1; e <= 3; ++e) {
    EXPECT_FALSE(SentCommand(sent, QStringLiteral(":INP:VOLT:RANG:ELEM%1 1.0E+03").arg(e)));
    EXPECT_FALSE(SentCommand(sent, QStringLiteral(":INP:CURR:RANG:ELEM%1 40.0E+00").arg(e)));
  }
  // The instrument holds the file's crest factor and ranges of its own.
  EXPECT_EQ(target_.query(":INP:CFAC?"), "6");
  EXPECT_EQ(target_.query(":SIMulator:UNKNown?"), "0");
  EXPECT_EQ(target_.query(":STAT:ERR?"), simtest::kNoError);
}

TEST_F(BatchQx600, AStoppedIntegrationTheConnectionCouldNotResetIsKeptAndTheFileRefused) {
  StopTargetIntegration();
  // The instrument does not carry out the connection's reset: the file
  // finds the integration stopped, and nobody is there to agree to a reset.
  target_.send(":SIMulator:FAULt FAIL,\":INTEG:RES\"");
  ASSERT_EQ(target_.query(":SIMulator:FAULt?"), "FAIL,\":INTEG:RES\"");
  const QList<QByteArray> before = Shown(target_);

  int exitCode = -1;
  QStringList sent;
  EXPECT_EQ(Run(Args(), &exitCode, &sent), (QStringList{"INIT:", "RUN:", "ERROR:(102)"}));
  EXPECT_EQ(exitCode, 102);
  // The question is logged with its answer, No: the integration is not reset
  // and none of the file's settings is sent.
  const QString log = appLog();
  const qsizetype asked = log.indexOf(kQuestion);
  ASSERT_GE(asked, 0);
  EXPECT_NE(log.indexOf(QStringLiteral("answered 7 (windowless)"), asked), -1);
  EXPECT_TRUE(log.contains(QStringLiteral("Equipment Setting Error")));
  EXPECT_EQ(target_.query(":INTEG:STAT?"), "STOP");
  EXPECT_EQ(sent.filter(QStringLiteral(":INTEG:RES")).size(), 1) << sent.join('\n').toStdString();
  EXPECT_FALSE(SentCommand(sent, QStringLiteral(":INP:CFAC 6")));
  EXPECT_EQ(Shown(target_), before);
  EXPECT_EQ(target_.query(":SIMulator:UNKNown?"), "0");
}

}  // namespace

}  // namespace batch_qx600_test_names
