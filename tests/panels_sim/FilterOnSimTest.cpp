/*
 * Drives the line and frequency filter panel against a simulated instrument and judges it by the
 * commands in the simulator's traffic log. A test connects first, then sets the target, opens the
 * panel and loads the tree, because the panel works on a connected model and on the current
 * target. It then notes the log size, acts as the operator through window messages or tree edits,
 * and reads back only what was logged after that point. A separate control connection asks the
 * instrument itself for the resulting value.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RegisterQX9600.h"
#include "panels/filter/CSettingFilter.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace filter_on_sim_test {

namespace {

using P = CSettingFilter;

// The application's English text of the range message, the boxes kept
// whole.
class TextApp : public FakeApp {
 public:
  // Answers each box with OK at once, so a refused entry does not hold up the test, and keeps the
  // full text for comparison.
  TextApp() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      boxes << text;
      return fw::IDOK;
    });
  }
  // Supplies wording for id 2024 only, with four places to fill: the two ends of the range and two
  // single values outside it. Other ids keep the base class's answer.
  bool GetAppText(QString& out, int id) const override {
    if (id != 2024) return FakeApp::GetAppText(out, id);
    out = QStringLiteral("Please input range of %s-%s, %s or %s.");
    return true;
  }
  QStringList boxes;
};

// A QX7306E with harmonics (instrument 0) and a QX7304 without
// (instrument 1) served by one simulator, connected through the program's
// registry, and the filter panel on a page of its own.
class FilterOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    // The first call reads allTarget when it is asked, not now, so a test can still switch it
    // after SetUp.
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; }, {}, {}, [](int, int) -> CSettingBase* { return nullptr; }});
    RegisterSettingFilter();
  }
  // The panel goes while the host calls and the connection still exist. The host calls and the
  // target are then replaced because they are global and the host call captures this fixture.
  void TearDown() override {
    if (panel) panel->ClearInstance(1);
    panel.reset();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }

  bool Connect() {
    // The kinds stand in the order of the /EQ names. The bar in /OPT separates the instruments, so
    // G6 goes to the first and nothing to the second.
    modelKinds = {14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/OPT:G6|"), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + traffic},
                           2, "100.0E-03");
  }
  bool ConnectQX9600() {
    // SetUp does not register this driver, so it has to happen before the connection asks for a
    // model of its kind. Only instrument 0 exists in this set-up.
    RegisterQX9600Driver();
    modelKinds = {CEqQX9600::kKind};
    return StartAndConnect({QStringLiteral("/EQ:QX9604"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic},
                           1, "100.0E-03");
  }
  // The target button: instrument number (0 all) and element.
  void Target(int number, int element = 1) {
    AppServices::Get().SetActiveSettingTarget([number, element] { return std::pair<int, int>(number, element); });
  }
  void Open() {
    page.Create(0, fw::RECT{0, 0, 320, 200}, nullptr, 0);
    panel = std::make_unique<P>();
    // A failed assertion here returns from Open only, not from the calling test.
    ASSERT_TRUE(panel->Create(P::kTemplateId, &page));
  }
  fw::ComboBox& Line() { return panel->LineList(); }
  void Notify(int code) {
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kLineCombo, code), fw::LPARAM(Line().GetSafeHwnd()));
  }
  // The operator types into the line filter's field and leaves it.
  void TypeLine(const QString& text) {
    Line().SetWindowText(text);
    Notify(fw::CBN_EDITCHANGE);
    Notify(fw::CBN_KILLFOCUS);
  }
  // The log's size serves as a byte offset: a later reader seeks to it and so sees only the lines
  // added since.
  qint64 Mark() const { return QFile(traffic).size(); }
  // The filter settings the instruments heard after `from`, in order:
  // "<instrument> <command>".
  QStringList FilterSettings(qint64 from) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // The class without a question mark, held by the end anchor, drops queries. The log numbers
    // instruments from 1, the tests from 0: a line with "[2]" and ":INP:FILT:LINE:ELEM1 OFF"
    // becomes "1 :INP:FILT:LINE:ELEM1 OFF".
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:INP:FILT:[^?]*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (m.hasMatch()) out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  // How many times the program asked `query` after `from`.
  int Queries(qint64 from, const char* query) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    int n = 0;
    // Each comparison adds 0 or 1. The "> " in front makes the query the whole command, and the
    // instrument is not looked at.
    for (const QByteArray& raw : f.readAll().split('\n')) n += raw.trimmed().endsWith(QByteArray("> ") + query);
    return n;
  }
  QByteArray LineOf(int i, int element = 1) {
    return Control(i).query(QStringLiteral(":INP:FILT:LINE:ELEM%1?").arg(element).toLatin1()).trimmed();
  }
  bool LoadTree() {
    // Set before the load starts, so that the wait below cannot end at once on a zero left from
    // earlier.
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    return uitest::pumpUntil([] { return PendingLoadCount() == 0; });
  }

  TextApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  bool allTarget = false;
  QString traffic;
};

TEST_F(FilterOnSim, TypedCutOffsAreCheckedSentOrRefusedAndOffSwitchesTheFilterOff) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(1);
  Open();
  ASSERT_TRUE(LoadTree());
  EXPECT_FALSE(panel->GetDlgItem(P::kDetailButton)->IsWindowVisible());

  qint64 mark = Mark();
  TypeLine(QStringLiteral("12.5"));
  // The field is in kHz and the command in Hz: 12.5 becomes 1.250000e+04.
  EXPECT_EQ(FilterSettings(mark), QStringList({QStringLiteral("0 :INP:FILT:LINE:ELEM1 1.250000e+04")}));
  EXPECT_TRUE(app.boxes.isEmpty());
  EXPECT_TRUE(panel->QueryLeave());

  mark = Mark();
  TypeLine(QStringLiteral("150"));
  // 150 lies above the 100 kHz end of the range and is neither 300 nor 1000, so it is refused with
  // the box and nothing is sent.
  EXPECT_EQ(app.boxes, QStringList({QStringLiteral("Please input range of 0.1kHz-100.0kHz, 300.0kHz or 1000.0kHz.")}));
  EXPECT_TRUE(FilterSettings(mark).isEmpty());
  EXPECT_FALSE(panel->QueryLeave()) << "leaving is refused once";
  EXPECT_TRUE(panel->QueryLeave());

  mark = Mark();
  TypeLine(QStringLiteral("OFF"));
  EXPECT_EQ(FilterSettings(mark), QStringList({QStringLiteral("0 :INP:FILT:LINE:ELEM1 OFF")}));
  EXPECT_EQ(LineOf(0), QByteArray("OFF"));
}

TEST_F(FilterOnSim, ATreeEditInTheSecondsColumnReachesOnlyItAlsoUnderTheAllInstrumentTarget) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  allTarget = true;
  // Both the target number 0 and the host's answer say "all instruments", the case in which an
  // edit could spread to the first one too.
  Target(0, 0);
  Open();
  ASSERT_TRUE(LoadTree());
  const QByteArray first = LineOf(0);
  const qint64 mark = Mark();
  tree.Type(kSettingFilter, {}, 1, 1, 1, QStringLiteral("1.0kHz"));
  panel->ApplyTreeEdit(1, 1, kSettingFilter, 1);
  // The whole list is compared, so a command to instrument 0 would fail here as well.
  EXPECT_EQ(FilterSettings(mark), QStringList({QStringLiteral("1 :INP:FILT:LINE:ELEM1 1.000000e+03")}));
  EXPECT_EQ(LineOf(0), first);
}

// A QX9600's filters are lists of the element's own values: the boxes and
// the tree show what the instrument answers (OFF), and a choice from the
// list reaches it.
TEST_F(FilterOnSim, AQX9600sFilterBoxesAndTreeShowWhatTheInstrumentHolds) {
  ASSERT_TRUE(ConnectQX9600()) << sim.errors().toStdString();
  // Both filters have to start at OFF, or the later checks that they are no longer OFF would prove
  // nothing.
  ASSERT_EQ(LineOf(0), QByteArray("OFF"));
  ASSERT_EQ(Control(0).query(":INP:FILT:FREQ:ELEM1?").trimmed(), QByteArray("OFF"));
  Target(1);
  Open();
  ASSERT_TRUE(LoadTree());
  EXPECT_EQ(Line().GetWindowText(), QStringLiteral("OFF"));
  EXPECT_EQ(panel->FreqList().GetWindowText(), QStringLiteral("OFF"));
  EXPECT_GT(Line().GetCount(), 1) << "the element's cut-offs to choose from";
  for (int field : {1, 2}) EXPECT_EQ(tree.Cell(kSettingFilter, {}, field, 0, 1), QStringLiteral("OFF")) << field;

  const int choice = Line().GetCount() - 1;
  // Taken before the notification, so the comparison with the tree does not depend on what the
  // list holds afterwards.
  const QString chosen = Line().GetLBText(choice);
  qint64 mark = Mark();
  Line().SetCurSel(choice);
  Notify(fw::CBN_SELCHANGE);
  // Each choice goes out once, and is read back once.
  const QStringList line = FilterSettings(mark);
  // Counted before LineOf puts the same query, which keeps the test's own question out of the
  // count.
  EXPECT_EQ(Queries(mark, ":INP:FILT:LINE:ELEM1?"), 1);
  ASSERT_EQ(line.size(), 1) << line.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(line[0].startsWith(QStringLiteral("0 :INP:FILT:LINE:ELEM1 "))) << line[0].toStdString();
  EXPECT_NE(LineOf(0), QByteArray("OFF"));
  EXPECT_EQ(tree.Cell(kSettingFilter, {}, 1, 0, 1), chosen);

  fw::ComboBox& freq = panel->FreqList();
  ASSERT_GT(freq.GetCount(), 1);
  // A new mark keeps the line filter's command out of the frequency check.
  mark = Mark();
  freq.SetCurSel(freq.GetCount() - 1);
  panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kFreqCombo, fw::CBN_SELCHANGE), fw::LPARAM(freq.GetSafeHwnd()));
  const QStringList frequency = FilterSettings(mark);
  ASSERT_EQ(frequency.size(), 1) << frequency.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(frequency[0].startsWith(QStringLiteral("0 :INP:FILT:FREQ:ELEM1 "))) << frequency[0].toStdString();
  EXPECT_EQ(Queries(mark, ":INP:FILT:FREQ:ELEM1?"), 1);
  EXPECT_NE(Control(0).query(":INP:FILT:FREQ:ELEM1?").trimmed(), QByteArray("OFF"));
}

}  // namespace

}  // namespace filter_on_sim_test
