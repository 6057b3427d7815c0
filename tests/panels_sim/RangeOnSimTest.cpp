/*
 * Presses the range panel's buttons against two simulated instruments and checks both sides of
 * each change: the commands the simulator logged and the labels the panel holds and writes to a
 * fake setting tree. The tests connect first, then choose the target and open the panel. To judge
 * one action, a test notes the length of the traffic log, clicks, and reads only what was appended
 * since. Auto range runs on a worker thread that the application object starts and stops, so its
 * results are awaited by pumping messages.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <mutex>
#include <vector>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/UiTestSupport.h"
#include "measurement/CAutoRangeThread.h"
#include "panels/range/CRangeConfigurationEx.h"
#include "panels/range/CSettingRange.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace range_on_sim_test {

namespace {

using P = CSettingRange;

// The application object's auto-range entries as the program runs them:
// one worker, started for its first user and ended with its last.
class AutoRangeApp : public FakeApp {
 public:
  ~AutoRangeApp() override { end(); }
  // The first user is registered and the checks are refreshed before Resume, so the worker's first
  // pass already has a window to serve. Later users join the running worker.
  void StartAutoRange(int user, fw::HWND window) override {
    std::lock_guard lock(mutex_);
    if (!worker) {
      worker = std::make_unique<CAutoRangeThread>();
      worker->SetPassInterval(50);
      worker->AddUser(user, window);
      worker->RefreshChecks();
      worker->Resume();
    }
    worker->AddUser(user, window);
  }
  void StopAutoRange(int user, fw::HWND window) override {
    std::lock_guard lock(mutex_);
    // RemoveUser runs inside the condition, so the user leaves even when others remain; the worker
    // ends only once no user bit is left.
    if (worker && worker->RemoveUser(user, window) && worker->UserBits() == 0) {
      worker->RequestStop();
      worker->WaitForEnd(30000);
      worker.reset();
    }
  }
  void RefreshAutoRange() override {
    std::lock_guard lock(mutex_);
    if (worker) worker->RefreshChecks();
  }
  // Ends the worker whatever users it still has. A second call finds none and returns, so both
  // TearDown and the destructor can call it.
  void end() {
    std::lock_guard lock(mutex_);
    if (!worker) return;
    worker->RequestStop();
    worker->WaitForEnd(30000);
    worker.reset();
  }
  std::unique_ptr<CAutoRangeThread> worker;

 private:
  std::mutex mutex_;
};

// A QX7306E with the external-sensor option (modules 50, 50, 50, 5, 5, 5)
// and a QX7304 served by one strict simulator, connected through the
// program's registry, and the range panel on a page of its own.
class RangeOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    // The callback reads allTarget at each call, so a test can still switch it after SetUp.
    panelkit::SetPanelHostCalls({[this] { return allTarget; }, {}, {}, {}});
    RegisterSettingRange();
    RegisterParameterTreeView(&tree);
    // This index is static and outlives a panel, so each test has to start it from the first
    // element.
    P::CurrentElementIndex = 0;
    app.CurrentMode = 1;
  }
  void TearDown() override {
    // The Config test's hook captures locals by reference, and they are gone by now.
    fw::SetModalHook({});
    // The panel goes first, while the tree, the host calls and the target are still registered.
    if (panel) panel->ClearInstance(1);
    panel.reset();
    app.end();
    RegisterParameterTreeView(nullptr);
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }
  bool Connect(const QList<QByteArray>& first = {}) {
    modelKinds = {14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/PORT:0"),
                            QStringLiteral("/OPT:G6,EX|G6"), QStringLiteral("/MODULES:50,50,50,5,5,5"),
                            QStringLiteral("/STRICT"), QStringLiteral("/LOG:") + traffic},
                           2, "100.0E-03", first);
  }
  // The number counts from 1, while Cell and Control count instruments from 0: Target(1, 1) goes
  // with Cell(7, 0, 1).
  void Target(int number, int element) {
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
  }
  void Open() {
    page.Create(0, fw::RECT{0, 0, 420, 520}, nullptr, 0);
    panel = std::make_unique<P>();
    ASSERT_TRUE(panel->Create(P::kTemplateId, &page));
    // The count must be raised before the load starts; at 0 the wait below would be over at once.
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    ASSERT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
  }
  void Click(int id) { dynamic_cast<fw::Button*>(panel->GetDlgItem(id))->Click(); }
  // A byte offset into the log, to be taken just before the action that Heard is to judge.
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings (not the queries) the instruments heard after `from`
  // that start with `header`: "<instrument> <command>".
  QStringList Heard(qint64 from, const QString& header) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // Captures the bracketed instrument number and the text after the first " > " that follows it.
    // Lines of another form are dropped.
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (.*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      // The log numbers instruments from 1, the result from 0: "[1]" with ":INP:VOLT:RANG:ELEM1
      // 300" becomes "0 :INP:VOLT:RANG:ELEM1 300". An empty header lets every setting through.
      if (m.hasMatch() && m.captured(2).startsWith(header) && !m.captured(2).contains(QLatin1Char('?')))
        out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  QString Cell(int item, int eq, int el) { return tree.Cell(kSettingRange, rangetree::PathOf(item), item, eq, el); }

  AutoRangeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  QString traffic;
};

TEST_F(RangeOnSim, DownSendsOneVoltageRangeSetAndAConfigGapIsSkipped) {
  ASSERT_TRUE(Connect({":INP:VOLT:RANG:ELEM1 300"})) << sim.errors().toStdString();
  Target(1, 1);
  Open();
  const QString before = panel->Record().VoltageRangeLabel;
  qint64 mark = Mark();
  Click(P::kVoltageDown);
  const QStringList sets = Heard(mark, QStringLiteral(":INP:VOLT:RANG"));
  ASSERT_EQ(sets.size(), 1) << Heard(mark, QString()).join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(sets[0].startsWith(QStringLiteral("0 :INP:VOLT:RANG:ELEM1 ")));
  const QString after = panel->Record().VoltageRangeLabel;
  EXPECT_NE(after, before);
  EXPECT_EQ(Cell(7, 0, 1), after);

  // Untick the range below the present one in the Config dialog.
  QString unticked;
  fw::SetModalHook([&](fw::Dialog& dialog) -> std::optional<fw::INT_PTR> {
    auto& d = dynamic_cast<CRangeConfigurationEx&>(dialog);
    const std::vector<RangeEntry>& rows = d.Rows(1);
    // Starts at 1 because row n - 1 is the one unticked; a present range in row 0 has nothing
    // below it, and the check on unticked after the click would then fail.
    for (std::size_t n = 1; n < rows.size(); ++n)
      if (rows[n].label == after) {
        CListCtrlEx& list = d.List(1);
        list.SetTicked(static_cast<int>(n - 1), false);
        d.SendMessage(fw::WM_LIST_ITEMCLICK, n - 1, reinterpret_cast<fw::LPARAM>(&list));
        unticked = rows[n - 1].command;
      }
    d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(fw::IDOK, fw::BN_CLICKED), 0);
    return fw::IDOK;
  });
  mark = Mark();
  Click(P::kVoltageConfig);
  ASSERT_FALSE(unticked.isEmpty());
  const QStringList config = Heard(mark, QStringLiteral(":INP:VOLT:CONF:ELEM1"));
  ASSERT_FALSE(config.isEmpty());
  EXPECT_FALSE(config.last().contains(unticked)) << config.last().toStdString();
  mark = Mark();
  Click(P::kVoltageDown);
  const QString skipped = panel->Record().VoltageRangeLabel;
  // Passing over the unticked range still costs one command, not one for each range on the way.
  EXPECT_EQ(Heard(mark, QStringLiteral(":INP:VOLT:RANG")).size(), 1);
  EXPECT_NE(skipped, after);
  EXPECT_EQ(Cell(7, 0, 1), skipped);
}

TEST_F(RangeOnSim, TheAllInstrumentTargetWritesBothInstrumentsInIndexOrder) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  allTarget = true;
  Target(0, 1);
  Open();
  const qint64 mark = Mark();
  Click(P::kVoltageUp);
  const QStringList sets = Heard(mark, QStringLiteral(":INP:VOLT:RANG"));
  ASSERT_EQ(sets.size(), 2) << sets.join(QLatin1Char('\n')).toStdString();
  // The log keeps the order of arrival, so the positions in the list prove that instrument 0 was
  // written before instrument 1.
  EXPECT_TRUE(sets[0].startsWith(QStringLiteral("0 ")));
  EXPECT_TRUE(sets[1].startsWith(QStringLiteral("1 ")));
}

TEST_F(RangeOnSim, AutoRangeRegistersUserZeroAndTheInstrumentsMoveShowsHighlighted) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(1, 1);
  Open();
  Click(P::kVoltageAuto);
  ASSERT_NE(app.worker, nullptr);
  // Bit 0 stands for user 0.
  EXPECT_EQ(app.worker->UserBits() & 1, 1);
  const QString before = Cell(7, 0, 1);
  // The cell and the pass count are both taken before the range is moved, so the wait sees the
  // change and the limit of 3 covers only passes since then.
  const int passes = app.worker->Passes();
  Control(0).send(":SIM:AUTO:VOLT:ELEM1 60");
  ASSERT_TRUE(uitest::pumpUntil([&] { return Cell(7, 0, 1) != before; }, 20000));
  EXPECT_LE(app.worker->Passes() - passes, 3);
  EXPECT_EQ(tree.Style(kSettingRange, rangetree::PathOf(7), 7, 0, 1)->mode, 2);
  EXPECT_EQ(panel->Record().VoltageRangeLabel, Cell(7, 0, 1));
  // The same button switches auto range off; with its last user gone, StopAutoRange destroys the
  // worker, hence the null pointer.
  Click(P::kVoltageAuto);
  EXPECT_EQ(app.worker, nullptr);  // auto range off everywhere: user 0 released
}

}  // namespace

}  // namespace range_on_sim_test
