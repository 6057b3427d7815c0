// The batch run inside the test process, with a model driver of the tests'
// own, so that every road of the run can be walked: the settings file sent
// to a networked instrument, refused, or never reaching one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>

#include "../core/ConnectTestModel.h"
#include "support/SimProcess.h"
#include "BatchTestSupport.h"
#include "brimlink/brimlink.h"
#include "core/BatchRequest.h"
#include "app/CPelmoraApp.h"
#include "framework/Messages.h"
#include "framework/ui/MessageBox.h"
#include "instrument/ConnectionSetting.h"
#include "core/CCommandLineInfoEx.h"

namespace batch_run_test_names {

using namespace batchtest;

namespace {

// A question to a networked instrument on a session of the test's own.
std::string Ask(const char* address, const char* query) {
  // The strings in angle brackets stand in for a reply, so a failed link or a silent instrument
  // shows up in the caller's comparison as readable text.
  int id = -1;
  if (BlkInitializeEx(8, address, &id, 50) != 0) return "<no link>";
  BlkSetTerm(id, 2, 1);
  BlkSetTimeout(id, 20);
  std::string reply = "<no reply>";
  char buf[256];
  int count = 0;
  // Receiving is tried only after a successful send; otherwise the placeholder stays. The reply is
  // then cut to the received count, and its line end is stripped so callers compare the bare
  // value.
  if (BlkSend(id, query) == 0 && BlkReceive(id, buf, sizeof buf, &count) == 0) {
    reply.assign(buf, static_cast<std::size_t>(count));
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  }
  BlkFinish(id);
  return reply;
}

class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override { fw::SetWindowlessMode(true); }
  // Windowless mode is set outside the fixture, so it is put back here, and message box records
  // left by the run are taken out and dropped.
  void TearDown() override {
    fw::SetWindowlessMode(false);
    fw::TakeMessageBoxRecords();
  }

  // One run of the batch mode as main makes it; returns the result code.
  int Run(const QStringList& words) {
    // Every run gets its own command line and application object, while the window and the drivers
    // belong to the fixture and outlive it.
    CCommandLineInfoEx commandLine;
    commandLine.ParseCommandLine(words);
    CPelmoraApp app;
    app.SetProgramFile(QDir(programDir_).filePath(QStringLiteral("PelmoraEfree")));
    app.BatchStartDelayMs = 0;
    // The batch run is over when InitInstance returns false, so no main loop follows. The check
    // does not abort, so ExitInstance still runs after a failure.
    EXPECT_FALSE(app.InitInstance(commandLine));
    app.ExitInstance();
    // Result messages may still be queued for this thread; these rounds deliver them before a test
    // reads Steps().
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    return app.BatchResultCode;
  }
  QString Hwnd() const { return QString::asprintf("%08x", window_.GetSafeHwnd()); }
  // Received() gives "number:code/step"; cutting the prefix leaves "code/step", such as "102/4"
  // for an error with code 102. The list grows over all runs of one test, so tests with several
  // runs compare from an offset.
  QStringList Steps() {
    const QString step = QString::asprintf("%u:", fw::WM_BATCH_RESULT);
    QStringList out;
    for (const QString& m : window_.Received()) out << m.mid(step.size());
    return out;
  }

  connecttest::Drivers drivers_{7, 9};
  QString programDir_ = testenv::makeDir(QStringLiteral("program"));
  ResultWindow window_;
};

}  // namespace

TEST_F(BatchRun, AnAcceptedSettingsFileIsSentToTheNetworkedInstrument) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.22.100.2")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  // A relative settings-file name is taken from the program folder.
  QFile cfg(QDir(programDir_).filePath(QStringLiteral("setting.cfg")));
  ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
  // The same 64 is asked back from the instrument at the end of the test. The file is closed
  // before the run so that its content is on disk when the driver reads it.
  cfg.write("[EQTEST1]\r\nValue=64\r\n");
  cfg.close();
  const QString result = path(QStringLiteral("result.txt"));
  const QString param = writeFile(QStringLiteral("param.ini"),
                                  {"[CONFIG]", "FILE=setting.cfg", "[RESULT]", "FILE=" + result, "[HWND]",
                                   "HWND=" + Hwnd(), "[EQUIPMENT]", "QX=QX7300", "[INTERFACE]", "LAN=127.22.100.2"});

  EXPECT_EQ(Run({"/PARAM:" + param}), 0);

  EXPECT_EQ(Steps(), (QStringList{"0/1", "0/2", "0/3"}));
  QFile file(result);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // stepOf matches the whole content, so INIT or RUN lines left in front of the last one would
  // turn this into a "<bad line" text.
  EXPECT_EQ(stepOf(QString::fromUtf8(file.readAll())), QStringLiteral("END:"));  // one line, no line end
  // The driver must be handed the full path, although the parameter file held just the bare name.
  EXPECT_TRUE(drivers_.Called("7 FileToEquipment 0 0 " + cfg.fileName()));
  // This opens a new link after the run, so the value comes from the simulator itself and not from
  // the driver's log.
  EXPECT_EQ(Ask("127.22.100.2", ":TEST:VALUE?"), "64");
  EXPECT_TRUE(appLog().contains(QStringLiteral("Normal End")));
}

TEST_F(BatchRun, EveryFailureOfTheRunEndsWithItsCodeAndOnlyTheMessage) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7300"), QStringLiteral("/BIND:127.22.100.3")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  const QString cfg = settingsFile();
  const QString result = path(QStringLiteral("result.txt"));
  struct Case {
    const char* name;
    const char* equipment;
    const char* interface;
    // Becomes the driver's FileToEquipment result, 1 or 0; it matters just where the run gets as
    // far as sending.
    bool fileAccepted;
    int code;
    QStringList steps;
    const char* logged;
  };
  // The steps show how far a run got: 102 comes after RUN (0/2), while the 101 cases stop after
  // INIT (0/1).
  const Case cases[] = {
      {"the instrument refuses the file", "QX7300", "LAN=127.22.100.3", false, 102, {"0/1", "0/2", "102/4"},
       "Equipment Setting Error"},
      {"no instrument answers", "QX7300", "LAN=127.22.100.250", true, 101, {"0/1", "101/4"}, "Connect Error"},
      {"GP-IB is absent", "QX7300", "GPIB=1", true, 101, {"0/1", "101/4"}, "Connect Error"},
      {"an unknown model is another instrument", "QX0000", "LAN=127.22.100.3", true, 101, {"0/1", "101/4"},
       "Connect : Equipment Error"},
      {"a LAN text that is no address", "QX7300", "LAN=127.22.100", true, 101, {"0/1", "101/4"}, "no IPv4 address"},
      {"a GP-IB number beyond the int range", "QX7300", "GPIB=-3000000000", true, 101, {"0/1", "101/4"},
       "no GP-IB address"},
  };
  // Counts the messages already checked. The first case adds three, so the second compares from
  // index 3 and leaves the count at 5.
  int seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drivers_.ClearLog();
    drivers_.Prepare([accepted = c.fileAccepted](connecttest::ConnectModel& m, int) {
      m.Result(QStringLiteral("FileToEquipment"), accepted ? 1 : 0);
    });
    // The window and the result file are both switches: only the message.
    EXPECT_EQ(Run({"/CONFIG:" + cfg, QStringLiteral("/EQUIPMENT:") + c.equipment,
                   QStringLiteral("/INTERFACE:") + c.interface, "/HWND:" + Hwnd(), "/RESULT:" + result}),
              c.code);
    EXPECT_EQ(Steps().mid(seen), c.steps);
    seen = static_cast<int>(Steps().size());
    EXPECT_FALSE(QFile::exists(result));
    EXPECT_TRUE(appLog().contains(QString::fromLatin1(c.logged))) << c.logged;
  }
}

TEST_F(BatchRun, TheParameterFileDecidesWhereTheResultGoes) {
  const QString cfg = settingsFile();
  const QString result = path(QStringLiteral("result.txt"));
  // 305 characters in all: the slash, 300 letters and the extension.
  const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('x')) + QStringLiteral(".cfg");
  struct Case {
    const char* name;
    QStringList lines;
    int code;
    bool resultFile;
    QStringList steps;
  };
  // No simulator is started here, so a request that passes the checks ends with 101, and 103 marks
  // one refused before INIT.
  const QString target = QStringLiteral("LAN=127.22.100.250");
  const Case cases[] = {
      {"a window and no result file: the run goes on",
       {"[CONFIG]", "FILE=" + cfg, "[HWND]", "HWND=" + Hwnd(), "[INTERFACE]", target}, 101, false,
       {"0/1", "101/4"}},
      {"no window and no result file", {"[CONFIG]", "FILE=" + cfg, "[INTERFACE]", target}, 103, false, {}},
      {"a relative result file is refused, not written",
       {"[CONFIG]", "FILE=" + cfg, "[RESULT]", "FILE=result.txt", "[INTERFACE]", target}, 103, false, {}},
      {"a settings-file path too long for the request",
       {"[CONFIG]", "FILE=" + longPath, "[RESULT]", "FILE=" + result, "[INTERFACE]", target}, 103, true, {}},
  };
  int seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A result file from an earlier case must not count for this one.
    QFile::remove(result);
    EXPECT_EQ(Run({"/PARAM:" + writeFile(QStringLiteral("param.ini"), c.lines)}), c.code);
    EXPECT_EQ(QFile::exists(result), c.resultFile);
    EXPECT_EQ(Steps().mid(seen), c.steps);
    seen = static_cast<int>(Steps().size());
  }
  // A relative name would have landed in the current folder, which the check on the full path
  // above cannot notice.
  EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("result.txt"))));
}

TEST(BatchTarget, ModelNamesAndInterfaceValuesMakeTheTargetRecord) {
  struct Kind {
    const char* name;
    int kind;
  };
  // Names match exactly: lower case "qx7300" gives 9, and the leading # is part of the name, so
  // "#QX600E" gives 13 but "QX600E" gives 9. An empty name has its own value, 19.
  for (const Kind& k : {Kind{"#QX110", 0}, Kind{"QX110", 9}, Kind{"QX7300", 7}, Kind{"qx7300", 9},
                        Kind{"QX7300R", 18}, Kind{"", 19}, Kind{"#RG2600", 16}, Kind{"QX8500E", 15},
                        Kind{"QX600E", 9}, Kind{"#QX600E", 13}, Kind{"#QX130", 1}, Kind{"RG2600", 9},
                        Kind{"#QX7300", 9}, Kind{"QX9600", 17}})
    EXPECT_EQ(batch::ModelKind(QString::fromLatin1(k.name)), k.kind) << k.name;

  ConnectionSetting t;
  ASSERT_TRUE(batch::BuildTarget(t, QStringLiteral("QX7300"), QStringLiteral("192.168.0.10"), QStringLiteral("3"),
                                 QString()));
  EXPECT_EQ(t.WireKind, 1);  // LAN wins over GP-IB
  // The first number of the address is the highest byte: 192, 168, 0, 10 are C0, A8, 00, 0A.
  EXPECT_EQ(t.IP, 0xC0A8000Au);
  EXPECT_TRUE(t.Enable);

  // GP-IB addresses 1 to 30 give their index; any other number, however
  // large, gives -1 (no address).
  struct Gpib {
    const char* text;
    int index;
  };
  // The last two values lie at and just past the int limits, where a careless narrowing or
  // subtraction of 1 would wrap.
  for (const Gpib& g : {Gpib{"1", 0}, Gpib{"30", 29}, Gpib{"0", -1}, Gpib{"31", -1}, Gpib{"x", -1},
                        Gpib{"-3000000000", -1}, Gpib{"-2147483648", -1}, Gpib{"2147483648", -1}}) {
    // The record is reset within the call, so no field from the previous case carries over. A bad
    // number still builds a GP-IB target; just the index tells.
    ASSERT_TRUE(batch::BuildTarget(t = {}, QStringLiteral("QX7300"), QString(), QString::fromLatin1(g.text),
                                   QString()));
    EXPECT_EQ(t.WireKind, 2);
    EXPECT_EQ(t.Gpib, g.index) << g.text;
  }

  // The last argument is stored by model: QX8500 puts "12" into USB as a number, QX7300 keeps its
  // text in Serial, and Wire differs as well.
  ASSERT_TRUE(batch::BuildTarget(t = {}, QStringLiteral("QX8500"), QString(), QString(), QStringLiteral("12")));
  EXPECT_EQ(t.WireKind, 0);
  EXPECT_EQ(t.Wire, 3);
  EXPECT_EQ(t.USB, 12);
  ASSERT_TRUE(batch::BuildTarget(t = {}, QStringLiteral("QX7300"), QString(), QString(), QStringLiteral("91K123456")));
  EXPECT_EQ(t.Wire, 7);
  EXPECT_EQ(t.Serial.toStdString(), "91K123456");

  // Texts that are no address give no address.
  for (const QString& lan : {QStringLiteral("192.168.0"), QStringLiteral("host.example"),
                             QStringLiteral("1.2.3.4") + QString(62, QLatin1Char(' '))}) {
    ASSERT_TRUE(batch::BuildTarget(t = {}, QStringLiteral("QX7300"), lan, QString(), QString()));
    EXPECT_EQ(t.IP, 0u) << lan.toStdString();
  }
  // With LAN, GP-IB and USB all empty there is nothing to connect to, and this is the case where
  // building fails.
  EXPECT_FALSE(batch::BuildTarget(t = {}, QStringLiteral("QX7300"), QString(), QString(), QString()));
}

TEST(BatchTarget, ResultLinesCarryTheStepAndTheCode) {
  const QString time = QStringLiteral("2026/01/31 14:05:09");
  EXPECT_EQ(batch::ResultLine(1, 0, time), QStringLiteral("INIT:2026/01/31 14:05:09"));
  EXPECT_EQ(batch::ResultLine(2, 0, time), QStringLiteral("RUN:2026/01/31 14:05:09"));
  EXPECT_EQ(batch::ResultLine(3, 0, time), QStringLiteral("END:2026/01/31 14:05:09"));
  // The code appears in the line for step 4; the other steps carry just their word and the time.
  EXPECT_EQ(batch::ResultLine(4, 102, time), QStringLiteral("ERROR:(102)2026/01/31 14:05:09"));
  // Passing the real clock text through stepOf checks that ResultTime has the form the fixed time
  // above assumes.
  EXPECT_EQ(stepOf(batch::ResultLine(1, 0, batch::ResultTime())), QStringLiteral("INIT:"));
}

}  // namespace batch_run_test_names
