/*
 * Drives two copies of the display settings panel against two simulated instruments and judges the
 * outcome mainly by the traffic log the simulator writes. A test connects first, picks the target,
 * opens the panels, notes the log's size with Mark, acts on a control and then reads only what was
 * logged after that mark. Host callbacks installed in SetUp link the two copies, so a change in
 * one reloads the other. Targets are counted from 1, while tree columns and the instrument numbers
 * in the log helpers' results start at 0.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <memory>

#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/display/CSettingDisplay.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace display_on_sim_test {

namespace {

using P = CSettingDisplay;

// A QX7306E with harmonics (instrument 0) and a QX7304 without (instrument
// 1) served by the simulator in strict mode (a command it does not know is
// an error), connected through the
// program's registry, and the display panel on both pages.
class DisplayOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         // The host makes the copy on the other page reload.
         [this](CSettingBase* sender, int key, int eq, int el, int field, int arg, bool, int, const std::vector<int>*) {
           // Notices for other setting keys are dropped, and the sending panel is skipped below,
           // so a change never makes its own sender reload.
           if (key != kSettingDisplay) return;
           for (auto& p : panels)
             if (p && p.get() != sender) p->SyncLoadData(eq, el, field, arg);
         },
         [this](const CSettingBase* p) { return p == panels[0].get() ? 0 : 1; },
         [this](int key, int place) -> CSettingBase* {
           // The range check comes before the index, so a place other than 0 or 1 yields null.
           return key == kSettingDisplay && place >= 0 && place < 2 ? panels[place].get() : nullptr;
         }});
    RegisterSettingDisplay();
  }
  void TearDown() override {
    // Each panel gives up its instance under the place it was opened for while it still exists. A
    // test that failed before Open leaves null pointers here, hence the check.
    for (int place = 0; place < 2; ++place)
      if (panels[place]) panels[place]->ClearInstance(place);
    panels[0].reset();
    panels[1].reset();
    // The callbacks capture this fixture and read its panels, so they are withdrawn before the
    // fixture goes away.
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }

  bool Connect() {
    // The kinds stand in the same order as the /EQ names and the option groups split by '|'. Only
    // the first group holds G6, which the tab test relies on. The level 12.3 is the starting value
    // the trigger level test expects.
    modelKinds = {modelkind::QX7300E, modelkind::QX7300};
    return StartAndConnect({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/OPT:G6,DT,FQ,DA|DT,FQ,DA"),
                            QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"),
                            QStringLiteral("/LOG:") + traffic},
                           2, "100.0E-03", {":DISP:WAVE:TRIG:LEV 12.3"});
  }
  void Target(int number) {
    // The number is captured by value because the callback outlives this call.
    AppServices::Get().SetActiveSettingTarget([number] { return std::pair<int, int>(number, 1); });
  }
  // The panel on the favourites page (0) and on the setting page (1).
  void Open() {
    for (int place = 0; place < 2; ++place) {
      pages[place].Create(0, fw::RECT{0, 0, 340, 520}, nullptr, 0);
      panels[place] = std::make_unique<P>();
      ASSERT_TRUE(panels[place]->Create(P::kTemplateId, &pages[place]));
    }
  }
  P& Panel(int place = 1) { return *panels[place]; }
  static void Choose(fw::Wnd& dialog, int id, int index) {
    auto* list = dynamic_cast<fw::ComboBox*>(dialog.GetDlgItem(id));
    list->SetCurSel(index);
    // The selection is set from code, so the change notice a user's pick would raise is sent by
    // hand to reach the panel's handler.
    dialog.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(list->GetSafeHwnd()));
  }
  // The size in bytes serves as the offset Settings seeks to, so earlier traffic is left out.
  qint64 Mark() const { return QFile(traffic).size(); }
  // The commands the instruments heard after `from` that are no queries:
  // "<instrument> <command>".
  QStringList Settings(qint64 from, const QString& prefix = QString()) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // The log counts instruments from 1 and the result from 0: a line with "[2]" and
    // ":DISP:TREN:CLE" comes out as "1 :DISP:TREN:CLE".
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:.*)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      // A message with a '?' anywhere is dropped whole. The default empty prefix lets every other
      // command through.
      if (!m.hasMatch() || m.captured(2).contains(QLatin1Char('?')) || !m.captured(2).startsWith(prefix)) continue;
      out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }
  // The settings heard after `from`, once `count` of them start with
  // `prefix` (the simulator logs on its own thread; bounded wait).
  QStringList SettingsOnce(qint64 from, const QString& prefix, int count = 1) {
    uitest::pumpUntil([&] { return Settings(from, prefix).size() >= count; });
    // The prefix only decides when to stop waiting. The list returned is unfiltered, so a stray
    // setting shows up in the callers' checks, and after a timeout they see whatever was heard.
    return Settings(from);
  }
  bool LoadTree() {
    // The count is raised before the load starts, since the wait below ends as soon as it reads 0.
    PendingLoadCount() = 1;
    Panel().StartLoadData(1);
    return uitest::pumpUntil([] { return PendingLoadCount() == 0; });
  }

  FakeApp app;
  FakeParameterTree tree;
  fw::Wnd pages[2];
  std::unique_ptr<P> panels[2];
  bool allTarget = false;
  QString traffic;
};

TEST_F(DisplayOnSim, AnAreaOneModeChoiceSendsOneModeSettingAndTheOtherPagesCopyFollows) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(1);
  Open();
  P& p = Panel();
  const int before = p.Mode1Index;
  // Picks an index that differs from the current one, so the choice is a real change: 0 gives 1,
  // anything else gives 0.
  const int choice = before == 0 ? 1 : 0;
  const qint64 mark = Mark();
  Choose(p, P::kMode1Combo, choice);
  const QStringList heard = SettingsOnce(mark, QStringLiteral(":DISP:MODE"));
  ASSERT_EQ(heard.size(), 1) << heard.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(heard[0].startsWith(QStringLiteral("0 :DISP:MODE "))) << heard[0].toStdString();
  EXPECT_EQ(p.Mode1Index, choice);
  EXPECT_EQ(Panel(0).Mode1Index, choice);
  EXPECT_EQ(dynamic_cast<fw::ComboBox*>(Panel(0).GetDlgItem(P::kMode1Combo))->GetCurSel(), choice);
}

TEST_F(DisplayOnSim, TheInstrumentWithoutHarmonicsHasNoBarOrVectorTab) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(2);
  Open();
  EXPECT_EQ(Panel().PageKinds(), std::vector<int>({kPageNumeric, kPageWave, kPageTrend}));
  EXPECT_EQ(Panel().Tabs().GetItemCount(), 3);
  // The target is switched before the second panel is created, as the tabs are expected to suit
  // the instrument targeted at that time.
  Target(1);
  P other;
  fw::Wnd page;
  page.Create(0, fw::RECT{0, 0, 340, 520}, nullptr, 0);
  ASSERT_TRUE(other.Create(P::kTemplateId, &page));
  EXPECT_EQ(other.Tabs().GetItemCount(), 5);
  // This panel is a local that TearDown's loop does not reach, so it is cleared here.
  other.ClearInstance(1);
}

TEST_F(DisplayOnSim, ClearTrendSendsTheClearCommandAndNothingElse) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(1);
  Open();
  const qint64 mark = Mark();
  dynamic_cast<fw::Button*>(Panel().TrendPage().GetDlgItem(CSettingDisplayTrend::kClearButton))->Click();
  EXPECT_EQ(SettingsOnce(mark, QStringLiteral(":DISP:TREN:CLE")), QStringList({"0 :DISP:TREN:CLE"}));
}

TEST_F(DisplayOnSim, ALevelThatRoundsToTheShownOneSendsNothingAndALimitIsSentOnce) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Target(1);
  Open();
  CSettingDisplayWave& wave = Panel().WavePage();
  ASSERT_EQ(wave.GetDlgItemText(CSettingDisplayWave::kLevelEdit), QStringLiteral("12.3"));
  // Leaving the edit field is what commits the text, so the kill-focus notice follows the new
  // text.
  auto type = [&](const char* text) {
    wave.GetDlgItem(CSettingDisplayWave::kLevelEdit)->SetWindowText(QString::fromLatin1(text));
    wave.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingDisplayWave::kLevelEdit, fw::EN_KILLFOCUS), 0);
  };
  // 12.34 first: once 100's setting is heard, it must be the only one.
  const qint64 mark = Mark();
  type("12.34");
  EXPECT_EQ(wave.GetDlgItemText(CSettingDisplayWave::kLevelEdit), QStringLiteral("12.3"));
  type("100");
  const QStringList heard = SettingsOnce(mark, QStringLiteral(":DISP:WAVE:TRIG:LEV"));
  ASSERT_EQ(heard.size(), 1) << heard.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(heard[0].startsWith(QStringLiteral("0 :DISP:WAVE:TRIG:LEV 100"))) << heard[0].toStdString();
  EXPECT_EQ(wave.GetDlgItemText(CSettingDisplayWave::kLevelEdit), QStringLiteral("100.0"));
}

TEST_F(DisplayOnSim, ATreeEditInTheSecondInstrumentsColumnReachesOnlyIt) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  allTarget = true;  // the column decides, not the target selector
  Target(0);
  Open();
  ASSERT_TRUE(LoadTree());
  ControlEditMode choices;
  ASSERT_EQ(Panel().GetControlEditMode(1, 0, kSettingDisplay, 9, &choices), 2);
  QString now;
  ASSERT_TRUE(tree.GetItemValue(kSettingDisplay, 7, 9, 1, 0, &now));
  QString other;
  // Ends on the last choice that differs from the current one: with A, B, C and C current, it is
  // B.
  for (const QString& c : choices.choices)
    if (c != now) other = c;
  ASSERT_FALSE(other.isEmpty());
  // Marked after the tree load, so only the edit's own traffic is examined.
  const qint64 mark = Mark();
  tree.Type(kSettingDisplay, {7}, 9, 1, 0, other);
  Panel().ApplyTreeEdit(1, 0, kSettingDisplay, 9);
  const QStringList heard = SettingsOnce(mark, QStringLiteral(":DISP"));
  ASSERT_FALSE(heard.isEmpty());
  // With the all-targets switch on, a setting sent to the first instrument as well would show here
  // as a line starting with "0".
  for (const QString& line : heard) EXPECT_TRUE(line.startsWith(QStringLiteral("1 :DISP:WAVE"))) << line.toStdString();
  EXPECT_EQ(tree.Cell(kSettingDisplay, {7}, 9, 1, 0), other);
}

}  // namespace

}  // namespace display_on_sim_test
