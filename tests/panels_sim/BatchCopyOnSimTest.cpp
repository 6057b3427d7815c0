#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <memory>
#include <vector>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "brimlink/brimlink.h"
#include "framework/ui/Button.h"
#include "panels/copy/CDialogBatchCopy.h"
#include "panels/kit/PanelKit.h"
#include "panels/SettingHostFixture.h"
#include "support/FakeApp.h"

namespace batch_copy_on_sim_test {

namespace {

using D = CDialogBatchCopy;
using hosttest::Journal;

// In the order the dialog logs them. The order matters: Lines builds the exact expected text from
// this list, and the stop and close tests rely on Averag coming right after UpdateRate.
const QStringList kGroups = {"Utility",     "Wiring",  "Range",   "SyncSrc",      "Delta",     "Efficiency",
                             "Integration", "Scaling", "Filter",  "UpdateRate",   "Averag",    "UDefFunction",
                             "UDefEvent",   "HarmGroup", "Harmonics", "DAOutput", "Display",   "Wave",
                             "Measure",     "Frequency", "Motor",   "Aux"};

// A QX7304 without FQ (instrument 0), a QX7306E (1) and a QX7304 (2), all
// with AUX, DA and DT, served by one simulator and connected through the
// program's registry; the setting window's host in a window of its own
// with stand-in panels that journal the host's reloads.
class BatchCopyOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    hosttest::RegisterStandInTemplates();
    // The factories must be in place before Connect lets the host create its panels. Key and title
    // are captured by value because the lambdas run long after this loop's locals are gone.
    for (const SettingDialogInfo& row : SettingDialogTable) {
      const int key = row.settingKey, title = row.titleKey;
      factories.push_back(std::make_unique<ScopedPanelFactory>(
          key, [key, title] { return std::make_unique<hosttest::StandInPanel>(key, title); }));
    }
    RegisterParameterTreeView(&tree);
    Journal().clear();
  }
  // Takes things down in reverse of their dependence: the dialog and the host are children of top,
  // so they go before it, and the factories and the tree stay registered until the host has
  // destroyed its panels.
  void TearDown() override {
    dialog.reset();
    if (host) {
      host->DestroySettingDialogs();
      host->DestroyWindow();
      host.reset();
    }
    top.DestroyWindow();
    RegisterParameterTreeView(nullptr);
    factories.clear();
    SimRunWorld::TearDown();
  }

  bool Connect(const QList<QByteArray>& first = {}) {
    modelKinds = {7, 14, 7};
    if (!StartAndConnect({QStringLiteral("/EQ:QX7304,QX7306E,QX7304"), QStringLiteral("/OPT:G6,DT,DA,AUX|G6,DT,DA,AUX|G6,DT,FQ,DA,AUX"),
                          QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic},
                         3, "100.0E-03", first))
      return false;
    top.Create(0, fw::RECT{0, 0, 340, 900}, nullptr, 0, QStringLiteral("setting"));
    host = std::make_unique<CDetailParameterMain>();
    if (!host->Create(*fw::FindDialogTemplate(CDetailParameterMain::kTemplateId), &top)) return false;
    host->CreateSettingDialog();
    // Posted work from creating the panels is delivered before the journal is cleared, so that
    // Reloads later counts what the copy caused and not the start.
    uitest::deliverPosted();
    Journal().clear();
    return true;
  }
  // The reference stays valid until dialog is reset or Open is called again.
  D& Open(int source, int destination) {
    dialog = std::make_unique<D>(source, destination, 3, &top);
    EXPECT_TRUE(dialog->Create());
    return *dialog;
  }
  // The same button starts a copy and, pressed while one runs, stops it.
  static void Execute(D& d) { dynamic_cast<fw::Button*>(d.GetDlgItem(D::kExecute))->Click(); }
  // Keeps the message loop turning while it waits; false means the copy was still running after 60
  // seconds.
  static bool Ends(D& d) { return uitest::pumpUntil([&] { return !d.IsRunning(); }, 60000); }
  static std::string Log(const D& d) {
    QString text = d.LogText();
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString();
  }
  // The expected log for one destination, without the closing "Copy End". With header "A -> B",
  // groups Range and Averag, and Averag failing, it gives "A -> B...Copying", "[Range]...Success"
  // and "[Averag]...Failure", each ended by a newline.
  static std::string Lines(const QString& header, const QStringList& groups, const QStringList& failing = {}) {
    QString out = header + QStringLiteral("...Copying\n");
    for (const QString& g : groups)
      out += QStringLiteral("[%1]...%2\n").arg(g, failing.contains(g) ? QStringLiteral("Failure") : QStringLiteral("Success"));
    return out.toStdString();
  }
  // The space after the number keeps instrument 1 from also matching 10 and above.
  int Reloads(int equipment) { return Journal().filter(QRegularExpression(QStringLiteral("^1 SyncReLoadData %1 ").arg(equipment))).size(); }
  // The log's size in bytes, taken before a copy; Heard seeks to it and so skips the traffic of
  // the connect.
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings instrument i (from 0) heard after `from`.
  QStringList Heard(qint64 from, int i) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // The command may hold no question mark up to the end of the line, which leaves queries out:
    // ":MEAS:AVER:STAT 1" is kept, ":MEAS:AVER:STAT?" is not.
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:[^?]*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      // The log numbers the instruments from 1, so a line marked [3] belongs to instrument 2.
      if (m.hasMatch() && m.captured(1).toInt() - 1 == i) out << m.captured(2);
    }
    return out;
  }

  FakeApp app;
  hosttest::RecordingTree tree;
  std::vector<std::unique_ptr<ScopedPanelFactory>> factories;
  fw::Wnd top;
  std::unique_ptr<CDetailParameterMain> host;
  std::unique_ptr<D> dialog;
  QString traffic;
};

TEST_F(BatchCopyOnSim, ToTheOtherQX7304EveryGroupSucceedsAndTheHostReloadsItOnce) {
  ASSERT_TRUE(Connect({":MEAS:AVER:STAT 1", ":AOUT:NORM:MODE1 MAN"})) << sim.errors().toStdString();
  D& d = Open(1, 3);
  const qint64 mark = Mark();
  Execute(d);
  ASSERT_TRUE(Ends(d));
  EXPECT_EQ(Log(d), Lines("QX1:QX7300 -> QX3:QX7300", kGroups) + "Copy End\n");
  EXPECT_FALSE(d.LogIsRed());
  const QStringList heard = Heard(mark, 2);
  EXPECT_TRUE(heard.contains(QStringLiteral(":MEAS:AVER:STAT 1"))) << heard.join(' ').toStdString();
  EXPECT_TRUE(Heard(mark, 1).filter(QRegularExpression(QStringLiteral("^:(MEAS|AOUT|INP)"))).isEmpty());
  EXPECT_EQ(Control(2).query(":MEAS:AVER:STAT?").trimmed(), QByteArray("1"));
  // Pumped for, not read at once, because the reload may reach the panels after IsRunning has
  // turned false.
  ASSERT_TRUE(uitest::pumpUntil([&] { return Reloads(2) == 1; }));
  EXPECT_EQ(Reloads(1), 0);
}

TEST_F(BatchCopyOnSim, ToAllABlankLineBetweenDestinationsAndAChoiceTheTargetLacksFailsOnlyItsGroup) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  // The QX7306E's efficiency 1 divides by element 6's power, which a
  // QX7304 lacks; the program reads its settings again.
  Control(1).send(":MEAS:EFF:ETA1 P6,P1");
  ASSERT_TRUE(Control(1).query(":MEAS:EFF:ETA1?").contains("P6"));
  CEquipment* e7306 = cfg.GetEquipmentModel(1);
  // The setting was changed behind the program's back, after its load at the connect, so the model
  // has to be loaded again before it can serve as the source.
  ASSERT_TRUE(testwait::OnWorker([e7306] { return e7306->Load() == 0; }));
  D& d = Open(2, 0);
  Execute(d);
  ASSERT_TRUE(Ends(d));
  const QString log = QString::fromStdString(Log(d));
  // A blank line stands only between destinations, so two destinations give two parts, and "Copy
  // End" belongs to the second.
  const QStringList parts = log.split(QStringLiteral("\n\n"));
  ASSERT_EQ(parts.size(), 2) << log.toStdString();
  EXPECT_TRUE(parts[0].startsWith(QStringLiteral("QX2:QX7300E -> QX1:QX7300...Copying\n")));
  EXPECT_TRUE(parts[1].startsWith(QStringLiteral("QX2:QX7300E -> QX3:QX7300...Copying\n")));
  EXPECT_TRUE(log.endsWith(QStringLiteral("Copy End\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("[Efficiency]...Failure"))) << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("...Failure")), 2);  // one per destination, the rest succeed
  EXPECT_TRUE(d.LogIsRed());
  ASSERT_TRUE(uitest::pumpUntil([&] { return Reloads(0) == 1 && Reloads(2) == 1; }));
  EXPECT_EQ(Reloads(1), 0);
}

TEST_F(BatchCopyOnSim, AHeaderFaultGivesOneFailureLineAndARedLog) {
  ASSERT_TRUE(Connect({":MEAS:AVER:STAT 1"})) << sim.errors().toStdString();
  // The destination gives up on a missing answer after half a second, the
  // first time.
  ASSERT_EQ(BlkSetTimeout(cfg.GetEquipmentModel(2)->DeviceId, 5), 0);
  // The fault is set on the query, not on the setting command, and must cost the averaging group
  // alone; the groups after it still succeed.
  Control(2).send(":SIMulator:FAULt FAIL,\":MEAS:AVER:STAT?\"");
  // The answer shows that the simulator has taken the fault before the program's separate
  // connection starts to write.
  ASSERT_FALSE(Control(2).query(":SIMulator:FAULt?").isEmpty());
  const CommRetryPause once;
  D& d = Open(1, 3);
  Execute(d);
  ASSERT_TRUE(Ends(d));
  EXPECT_EQ(Log(d), Lines("QX1:QX7300 -> QX3:QX7300", kGroups, {"Averag"}) + "Copy End\n");
  EXPECT_TRUE(d.LogIsRed());
}

TEST_F(BatchCopyOnSim, AStopDuringADelayEndsWithCopyEndAndReloadsThePartWrittenDestination) {
  ASSERT_TRUE(Connect({":MEAS:AVER:STAT 1"})) << sim.errors().toStdString();
  // The first destination holds the averaging group.
  Control(1).send(":SIMulator:FAULt DELAY,1500,\":MEAS:AVER:STAT\"");
  ASSERT_FALSE(Control(1).query(":SIMulator:FAULt?").isEmpty());
  D& d = Open(1, 0);
  Execute(d);
  // UpdateRate is the group before Averag, so once its line shows, the copy is about to enter or
  // already in the averaging group, which the simulator holds up for 1500 ms.
  ASSERT_TRUE(uitest::pumpUntil([&] { return QString::fromStdString(Log(d)).contains(QStringLiteral("[UpdateRate]")); }, 60000));
  Execute(d);  // the stop, while the averaging group waits
  ASSERT_TRUE(Ends(d));
  const QString log = QString::fromStdString(Log(d));
  // The stop lets the group under way finish and log its result before the copy ends.
  EXPECT_TRUE(log.endsWith(QStringLiteral("[Averag]...Success\nCopy End\n"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("\n\n")));  // the second destination never started
  ASSERT_TRUE(uitest::pumpUntil([&] { return Reloads(1) == 1; }));
  EXPECT_EQ(Reloads(2), 0);
}

TEST_F(BatchCopyOnSim, ClosingWhileCopyingReturnsWithinTheBound) {
  ASSERT_TRUE(Connect({":MEAS:AVER:STAT 1"})) << sim.errors().toStdString();
  Control(2).send(":SIMulator:FAULt DELAY,1500,\":MEAS:AVER:STAT\"");
  D& d = Open(1, 3);
  Execute(d);
  ASSERT_TRUE(uitest::pumpUntil([&] { return QString::fromStdString(Log(d)).contains(QStringLiteral("[UpdateRate]")); }, 60000));
  const auto start = std::chrono::steady_clock::now();
  d.DestroyWindow();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(D::kCloseWaitMs));
  // The dialog object is gone before the reload is awaited, so the host must get it without the
  // dialog's help.
  dialog.reset();
  ASSERT_TRUE(uitest::pumpUntil([&] { return Reloads(2) == 1; }));
  // The instrument still answers: nothing was left half-sent.
  EXPECT_FALSE(Control(2).query(":MEAS:AVER:STAT?").isEmpty());
}

}  // namespace

}  // namespace batch_copy_on_sim_test
