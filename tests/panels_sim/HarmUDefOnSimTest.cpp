/*
 * Checks the harmonic group panel and the user-defined function panel on simulated instruments, by
 * what they send and by what their records and the parameter tree show afterwards. Connect has to
 * come before Open, which points the target at the first instrument, creates the wanted panel and
 * waits for its data. The tests then act through list messages and filter the traffic log from a
 * noted offset. The second instrument is connected too, so a command that strays to it would show
 * up with its number.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Dialog.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/settings/CSettingHarmGroup.h"
#include "panels/settings/CSettingUDef.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "framework/ui/UiTestSupport.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace harm_udef_on_sim_test {

namespace {

// A QX7306E with G6, EX, MTR and D/A (instrument 0) and a QX7304 with G5
// (instrument 1) served by one strict simulator, connected through the
// program's registry; one panel at a time on a page of its own.
class HarmUDefOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    panelkit::SetPanelHostCalls({[] { return false; }, {}, {}});
    RegisterSettingHarmGroup();
    RegisterSettingUDef();
    // A modal dialog would wait for an operator, so any that opens is answered with Cancel.
    fw::SetModalHook([](fw::Dialog&) -> std::optional<fw::INT_PTR> { return fw::IDCANCEL; });
  }
  // The panel is released before the calculation window is closed and the global hook, host calls
  // and target are reset. The base class ends the connection last.
  void TearDown() override {
    if (panel) panel->ClearInstance(1);
    panel.reset();
    GetDetailParameterMain()->CloseCalc();
    fw::SetModalHook(nullptr);
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }
  bool Connect() {
    modelKinds = {14, 7};
    // The bar in /OPT separates the two instruments: EX, G6, MTR and DA belong to the first, G5 to
    // the second.
    return StartAndConnect({QStringLiteral("/EQ:QX7300E,QX7300"), QStringLiteral("/STRICT"),
                            QStringLiteral("/OPT:EX,G6,MTR,DA|G5"), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + traffic},
                           2, "100.0E-03");
  }
  template <class P>
  P& Open() {
    // Target numbers count from 1, so this pair is element 1 of the instrument that the log
    // helpers call 0.
    AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
    page.Create(0, fw::RECT{0, 0, 420, 700}, nullptr, 0);
    auto made = std::make_unique<P>();
    EXPECT_TRUE(made->Create(P::kTemplateId, &page));
    // The reference stays valid after the move below, since only the ownership passes to the
    // base-class pointer and the object stays where it is.
    P& p = *made;
    panel = std::move(made);
    // Set before the load, so that the wait does not end on an old zero.
    PendingLoadCount() = 1;
    p.StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
    return p;
  }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings (not queries) with this header the instruments heard
  // after `from`: "<instrument> <command>".
  QStringList Settings(qint64 from, const QString& header) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (.*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (!m.hasMatch()) continue;
      // One log line can carry several commands joined by semicolons. They are judged one by one,
      // so a query drops only itself and not a setting beside it. The header may stand anywhere in
      // a command, which lets ":STAT" find the state of any function.
      for (const QString& command : m.captured(2).split(QLatin1Char(';')))
        if (command.contains(header) && !command.contains(QLatin1Char('?')))
          out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + command.trimmed();
    }
    return out;
  }
  // A list cell the operator edited and left.
  void Commit(CSettingUDef& p, int row, int column, const QString& text) {
    p.List().SetItemText(row, column, text);
    p.SendMessage(fw::WM_LISTEDIT_END, static_cast<fw::WPARAM>(row), column);
    // Runs messages still queued by the edit, so that its effects are complete before the caller
    // reads the log or the record.
    uitest::deliverPosted();
  }

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<CSettingBase> panel;
  QString traffic;
};

TEST_F(HarmUDefOnSim, MovingElementTwoToGroupTwoSendsOneSettingAndTheSameClickSendsNothing) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  auto& p = Open<CSettingHarmGroup>();
  ASSERT_GE(p.ElementList().GetItemCount(), 2);
  const bool inGroup2 = p.Record().ElementGroup[1].current == 1;
  // Column 1 stands for group 1 and column 2 for group 2, while the record counts groups from 0.
  // The test clicks the group the element is not in: with current 1 it takes column 1 and expects
  // current 0 and the tree text "1".
  const int column = inGroup2 ? 1 : 2;
  qint64 mark = Mark();
  // Row 1 is element 2, as rows count from 0.
  p.ElementList().SetItemState(1, fw::LVIS_SELECTED, fw::LVIS_SELECTED);
  fw::NMITEMACTIVATE click;
  click.hdr.code = fw::NM_CLICK;
  click.hdr.idFrom = CSettingHarmGroup::kElementList;
  click.iItem = 1;
  click.iSubItem = column;
  p.SendMessage(fw::WM_NOTIFY, CSettingHarmGroup::kElementList, reinterpret_cast<fw::LPARAM>(&click));
  const QStringList sent = Settings(mark, QStringLiteral(":HARM:CONF:ELEM"));
  ASSERT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(sent[0].startsWith(QStringLiteral("0 :HARM:CONF:ELEM2 "))) << sent[0].toStdString();
  EXPECT_EQ(p.Record().ElementGroup[1].current, column - 1);
  EXPECT_EQ(tree.Cell(kSettingHarmGroup, {1}, 3, 0, 0), QString::number(column));

  mark = Mark();
  // The element is already in the clicked group now, so the same message must cause no setting.
  p.SendMessage(fw::WM_NOTIFY, CSettingHarmGroup::kElementList, reinterpret_cast<fw::LPARAM>(&click));
  EXPECT_TRUE(Settings(mark, QStringLiteral(":HARM:CONF")).isEmpty());
  dlglayout::SavePicture(p, QStringLiteral("panel-harmgroup-sim"));
}

TEST_F(HarmUDefOnSim, UserFunctionsRefuseABadNameWriteOneExpressionAndTheHeaderSwitchesEveryState) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  auto& p = Open<CSettingUDef>();
  ASSERT_EQ(p.List().GetItemCount(), 20);
  // The position is asked from the panel instead of being fixed here, and the next check stops the
  // test before an unusable column is edited.
  const int nameColumn = p.ColumnOfField(3);
  ASSERT_GT(nameColumn, 0);

  qint64 mark = Mark();
  Commit(p, 0, nameColumn, QStringLiteral("a]b"));
  // The bracket makes the name invalid: one message appears and no function command goes out.
  EXPECT_EQ(app.messages, std::vector<int>({2025}));
  EXPECT_TRUE(Settings(mark, QStringLiteral(":MEAS:FUNC")).isEmpty());

  mark = Mark();
  Commit(p, 0, 1, QStringLiteral("URMS(E1)*2"));
  const QStringList expression = Settings(mark, QStringLiteral(":MEAS:FUNC"));
  ASSERT_EQ(expression.size(), 1) << expression.join(QLatin1Char('\n')).toStdString();
  // Row 0 is function 1, so the command carries FUNC1.
  EXPECT_TRUE(expression[0].startsWith(QStringLiteral("0 :MEAS:FUNC1:EXPR"))) << expression[0].toStdString();
  EXPECT_EQ(p.Record().Items[0].Expression, QStringLiteral("URMS(E1)*2"));

  // Read before the click, because the click turns it over: if all were on, everything must go
  // off, otherwise everything on.
  const bool allOn = p.HeaderChecked();
  mark = Mark();
  p.SendMessage(fw::WM_LIST_HEADERCLICK, 0, 0);
  const QStringList states = Settings(mark, QStringLiteral(":STAT"));
  EXPECT_FALSE(states.isEmpty());
  for (const QString& s : states) EXPECT_TRUE(s.startsWith(QStringLiteral("0 :MEAS:FUNC"))) << s.toStdString();
  const QString want = allOn ? QStringLiteral("OFF") : QStringLiteral("ON");
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(p.Record().Items[static_cast<size_t>(k)].State, allOn ? 0 : 1) << k;
    // Each function has its own branch and takes four item numbers: k = 0 is looked up at branch
    // 320, item 1, and k = 19 at branch 339, item 77.
    EXPECT_EQ(tree.Cell(kSettingUDefFunction, {320 + k}, 4 * k + 1, 0, 0), want) << k;
  }
  // The mark is still the one from before the header click, so this covers the whole switch-over:
  // no function command went to the second instrument.
  for (const QString& s : Settings(mark, QStringLiteral(":MEAS:FUNC"))) EXPECT_FALSE(s.startsWith(QLatin1Char('1')));
}

}  // namespace

}  // namespace harm_udef_on_sim_test
