#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <vector>

#include "framework/ui/UiTestSupport.h"
#include "panels/settings/CSettingWiring.h"
#include "panels/base/SettingDialogTable.h"
#include "support/DialogLayout.h"
#include "SettingHostFixture.h"
#include "WiringScalingTestWorld.h"

namespace wiring_panel_test {

namespace {

using P = CSettingWiring;
using namespace wstest;

// The model kind the scripted instruments report.
constexpr int kQX7300E = 14;
constexpr int kKey = 0;
// The bits are 0x4 and 0x8 for group A, 0x20 and 0x40 for B, 0x100 and 0x200 for C, each as
// pattern then first element, and then 0x400 and 0x800. The write masks in the tests use the same
// bits.
constexpr int kEverything = 0xF6C;  // three groups, independent, compensation

// A wiring record: the three groups' patterns and first elements, the
// independent setting and each element's compensation.
WiringParam Wiring(int available = kEverything, int patternA = 0, int patternB = 0, int patternC = 0) {
  WiringParam r;
  r.AvailableFields = available;
  r.ElementCount = 3;
  r.PatternText = QStringLiteral("P1W2,P1W2,P1W2");
  const QStringList patterns = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};
  const QStringList elements = {"Element1", "Element2", "Element3"};
  // Pattern arguments are indexes, so 3 selects 3P4W. The groups start at elements 1, 2 and 3 in
  // turn.
  r.SigmaAPattern = panelkittest::List(patterns, patternA);
  r.SigmaAElement = panelkittest::List(elements, 0);
  r.SigmaBPattern = panelkittest::List(patterns, patternB);
  r.SigmaBElement = panelkittest::List(elements, 1);
  r.SigmaCPattern = panelkittest::List(patterns, patternC);
  r.SigmaCElement = panelkittest::List(elements, 2);
  r.ElementIndependent = panelkittest::List({"OFF", "ON"}, 0);
  r.WiringCompensation = panelkittest::List({"OFF", "ON"}, 0);
  return r;
}

struct WiringWorld : World<P> {
  WiringWorld() { RegisterSettingWiring(); }
  QStringList Sets() const { return Log(QStringLiteral("SetWiringParam")); }
};

// The refreshes of the panels that show values depending on the wiring.
QStringList Dependents(bool pattern, int highlight, int equipment = 0, int element = 1) {
  QStringList out;
  auto both = [&](int key, const QString& what) {
    // Each panel is refreshed on place 0 and then on place 1, and the tests compare this order as
    // well.
    for (int place : {0, 1}) out << QStringLiteral("%1@%2 %3").arg(key).arg(place).arg(what);
  };
  const QString reload = QStringLiteral("ReloadPanel 0 %1").arg(highlight);
  // Only a change of pattern touches these two keys, and they come first. A pattern change thus
  // gives 12 lines, six keys on two pages, and any other change 8.
  if (pattern) {
    both(15, reload);
    both(18, reload);
  }
  both(4, QStringLiteral("ReloadAllElements %1").arg(highlight));
  both(11, reload);
  both(5, reload);
  // This line alone names the instrument and element, which is why the function takes them.
  both(2, QStringLiteral("SyncReLoadData %1/%2 0 %3").arg(equipment).arg(element).arg(highlight));
  return out;
}

TEST(WiringPanel, OpensOnTheTargetWithItsDiagramAndFillsTheInstrumentAndElementColumns) {
  WiringWorld w;
  WiringParam first = Wiring(kEverything, 3);
  first.PatternText = QStringLiteral("P3W4");
  // Set to ON so that this instrument's compensation cells differ from the OFF of the second one.
  first.WiringCompensation.current = 1;
  w.Add(0, kQX7300E, 3).Answer(first);
  w.Add(1, kQX7300E, 2).Answer(Wiring());
  w.Target(1, 1);
  P& p = w.Open();
  // The tree is filled only by this load; opening the panel is enough for the lists and the
  // diagram.
  w.LoadTree();
  EXPECT_EQ(p.ComboIndex[0], 3);
  EXPECT_EQ(w.List(1, P::kSigmaAPattern).GetLBText(3), QStringLiteral("3P4W"));
  EXPECT_EQ(p.Diagram().pattern, QStringLiteral("P3W4"));
  EXPECT_EQ(p.Diagram().elementCount, 3);
  EXPECT_FALSE(p.GetDlgItemText(P::kDiagramLine2).isEmpty());
  EXPECT_EQ(w.tree.GroupCaption(kKey), QStringLiteral("3/71"));
  EXPECT_EQ(w.tree.Label(kKey, {1}, 3), QStringLiteral("3/78"));
  // Each instrument takes four cells, its own and three for elements. A group's pattern belongs to
  // the instrument, so the element cells stay empty.
  EXPECT_EQ(w.tree.Columns(kKey, {1}, 2), QStringList({"3P4W", "", "", "", "1P2W", "", "", ""}));
  EXPECT_EQ(w.tree.Columns(kKey, {4}, 6), QStringList({"Element2", "", "", "", "Element2", "", "", ""}));
  // Compensation is the reverse: the instrument's cell is empty and the elements have values. The
  // second instrument has two elements, so its last cell stays empty.
  EXPECT_EQ(w.tree.Columns(kKey, {}, 11), QStringList({"", "ON", "ON", "ON", "", "OFF", "OFF", ""}));
  EXPECT_TRUE(w.Sets().isEmpty());
  dlglayout::SavePicture(p, QStringLiteral("panel-408-full"));
}

TEST(WiringPanel, RowsOfGroupsAndFieldsNotOfferedCloseUpAndTheFrameShrinks) {
  struct Case {
    int available;
    int independentShift;   // how far 1533 moved up
    int compensationShift;  // how far 1532 moved up
    int frameShift;
    const char* picture;
  };
  // 26 in all. Losing groups B and C therefore lifts what lies below them by 52, and losing
  // compensation too shortens the frame by 78.
  constexpr int kRow = 21 + 5;  // a closed combo and the gap
  // In the last case the compensation list is not offered, yet it is still placed 2 rows up, while
  // the frame loses 3 rows.
  const Case cases[] = {
      {kEverything, 0, 0, 0, nullptr},
      {0x4 | 0x8 | 0x400 | 0x800, 2 * kRow, 2 * kRow, 2 * kRow, "panel-408-compacted"},
      {0x4 | 0x8 | 0x400, 2 * kRow, 2 * kRow, 3 * kRow, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available);
    WiringWorld w;
    w.Add(0, kQX7300E, 3).Answer(Wiring(c.available));
    w.Target(1, 1);
    P& p = w.Open();
    w.LoadTree();
    // Expected positions are worked out from the template's units, so the test does not depend on
    // pixels measured elsewhere.
    EXPECT_EQ(w.Rect(1, P::kIndependentCombo).top, fw::DialogItemRect(110, 106, 48, 30).top - c.independentShift);
    EXPECT_EQ(w.Rect(1, P::kCompensationCombo).top, fw::DialogItemRect(110, 122, 48, 30).top - c.compensationShift);
    EXPECT_EQ(w.Rect(1, kPanelFrameId).bottom, fw::DialogItemRect(3, 7, 182, 136).bottom - c.frameShift);
    EXPECT_EQ(w.Rect(1, P::kSigmaAPattern).top, fw::DialogItemRect(57, 58, 47, 60).top);  // never moves
    // Bit 0x20 is group B's pattern; its list, label and tree row must come and go together.
    EXPECT_EQ(p.GetDlgItem(P::kSigmaBPattern)->IsWindowVisible(), (c.available & 0x20) != 0);
    EXPECT_EQ(p.GetDlgItem(P::kSigmaBLabel)->IsWindowVisible(), (c.available & 0x20) != 0);
    EXPECT_EQ(w.tree.HasRow(kKey, {}, 4), (c.available & 0x20) != 0);
    EXPECT_EQ(w.tree.HasRow(kKey, {}, 11), (c.available & 0x800) != 0);
    if (c.picture) dlglayout::SavePicture(p, QString::fromLatin1(c.picture));
  }
}

TEST(WiringPanel, AGroupWithoutACurrentChoiceShowsDashesAndDisablesTheNextGroup) {
  WiringWorld w;
  WiringParam r = Wiring();
  // -1 stands for a group in which nothing is chosen.
  r.SigmaAPattern.current = -1;
  w.Add(0, kQX7300E, 3).Answer(r);
  w.Target(1, 1);
  P& p = w.Open();
  auto* a = qobject_cast<QComboBox*>(w.List(1, P::kSigmaAPattern).GetWidget());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->currentIndex(), -1);
  EXPECT_EQ(a->placeholderText(), QStringLiteral("---"));
  // Only the next group's pattern is locked; its element list and group C stay usable.
  EXPECT_FALSE(p.GetDlgItem(P::kSigmaBPattern)->IsWindowEnabled());
  EXPECT_TRUE(p.GetDlgItem(P::kSigmaBElement)->IsWindowEnabled());
  EXPECT_TRUE(p.GetDlgItem(P::kSigmaCPattern)->IsWindowEnabled());
}

TEST(WiringPanel, TheWriteLoopGoesOverInstrumentsAndElementsStopsAtACodeAndReloadsWhatDependsOnTheChange) {
  struct Case {
    const char* name;
    int target, element;  // target button (0: all)
    int combo, index;
    std::vector<int> answers0;  // the set answers of instrument 0, call by call
    QStringList sets;
    QStringList refreshes;
    std::vector<int> boxes;
  };
  // A pattern goes once to each instrument as element 1 when all are targeted, while compensation
  // goes to each element: 3 on the first instrument and 2 on the second give 5 writes. Codes 863,
  // 864 and 8640 each stop the loop with their own box, code 7 stops it without one, and -1 does
  // not stop it. Element 9 exceeds the instrument's 3, so element 1 is written. Compensation
  // refreshes no other panel.
  const Case cases[] = {
      {"a pattern on the target instrument", 2, 1, P::kSigmaAPattern, 3, {},
       {"1 SetWiringParam mask=0x4 element=1"}, Dependents(true, 1, 1, 1), {}},
      {"a pattern on every instrument in order", 0, 0, P::kSigmaAPattern, 3, {},
       {"0 SetWiringParam mask=0x4 element=1", "1 SetWiringParam mask=0x4 element=1"}, Dependents(true, 1), {}},
      {"863 stops before the second instrument with one box", 0, 0, P::kSigmaAPattern, 3, {863},
       {"0 SetWiringParam mask=0x4 element=1"}, {}, {2020}},
      {"864 on the target", 1, 1, P::kSigmaBElement, 0, {864}, {"0 SetWiringParam mask=0x40 element=1"}, {}, {2021}},
      {"8640 from the panel", 1, 1, P::kSigmaCPattern, 1, {8640}, {"0 SetWiringParam mask=0x100 element=1"}, {},
       {2026}},
      {"the independent setting", 1, 2, P::kIndependentCombo, 1, {}, {"0 SetWiringParam mask=0x400 element=2"},
       Dependents(false, 1, 0, 2), {}},
      {"compensation of the target element only", 1, 3, P::kCompensationCombo, 1, {},
       {"0 SetWiringParam mask=0x800 element=3"}, {}, {}},
      {"compensation of every element of every instrument, -1 goes on", 0, 0, P::kCompensationCombo, 1, {-1, 0},
       {"0 SetWiringParam mask=0x800 element=1", "0 SetWiringParam mask=0x800 element=2",
        "0 SetWiringParam mask=0x800 element=3", "1 SetWiringParam mask=0x800 element=1",
        "1 SetWiringParam mask=0x800 element=2"},
       {}, {}},
      {"a compensation code stops the elements after it", 1, 0, P::kCompensationCombo, 1, {0, 7},
       {"0 SetWiringParam mask=0x800 element=1", "0 SetWiringParam mask=0x800 element=2"}, {}, {}},
      {"target element 9 writes element 1", 1, 9, P::kCompensationCombo, 1, {},
       {"0 SetWiringParam mask=0x800 element=1"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WiringWorld w;
    ScriptedModel& first = w.Add(0, kQX7300E, 3);
    first.Answer(Wiring());
    w.Add(1, kQX7300E, 2).Answer(Wiring());
    w.Target(c.target, c.element);
    w.Open();
    // Opening reads the instruments and may leave lines behind; after this only the choice is
    // counted.
    w.ClearAll();
    // The answers are used up one per write, so {-1, 0} gives -1 to the first element and 0 to the
    // second.
    first.setAnswers.assign(c.answers0.begin(), c.answers0.end());
    w.Choose(1, c.combo, c.index);
    EXPECT_EQ(w.Sets(), c.sets);
    EXPECT_EQ(w.journal, c.refreshes);
    EXPECT_EQ(w.app.messages, c.boxes);
    // The field is read back whatever the answer, and the other page's copy
    // reloads the element written.
    ASSERT_EQ(w.syncs.size(), 1);
    // "0 SetWiringParam mask=0x4 element=1" splits into four parts; the first is the instrument
    // and the fourth ends in the element, which gives the start "0 0/1 ". The leading 0 is the
    // wiring key. The first write counts, even when more instruments follow.
    const QStringList firstSet = c.sets.front().split(QLatin1Char(' '));  // "<eq> SetWiringParam mask=.. element=<el>"
    EXPECT_TRUE(
        w.syncs[0].startsWith(QStringLiteral("0 %1/%2 ").arg(firstSet[0], firstSet[3].section(QLatin1Char('='), 1))))
        << w.syncs[0].toStdString();
  }
}

TEST(WiringPanel, OneTreeEditOnBothPagesWarnsOnceAndANotAssignedElementCountsAsWrittenOnTheSecond) {
  struct Case {
    int code;
    int box;
    QStringList refreshes;
  };
  const Case cases[] = {
      {P::kMixedElementTypes, 2020, {}},
      {P::kTooFewElements, 2021, {}},
      {P::kElementsNotAssigned, 2026, Dependents(true, 0, 0, 0)},  // the second page's panel reloads them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    WiringWorld w;
    ScriptedModel& m = w.Add(0, kQX7300E, 3);
    m.Answer(Wiring());
    w.Target(1, 1);
    // With the panel open on both pages, one tree edit reaches two panels, and each of them
    // writes.
    w.Open(0);
    w.Open(1);
    w.LoadTree();
    w.ClearAll();
    // One answer for each of the two writes, so the second panel meets the same code as the first.
    m.setAnswers = {c.code, c.code};
    w.TreeEdit(kKey, {1}, 2, 0, 0, QStringLiteral("3P4W"));
    // Element 0 is the instrument's own column, where the cell was edited.
    EXPECT_EQ(w.Sets(), QStringList({"0 SetWiringParam mask=0x4 element=0", "0 SetWiringParam mask=0x4 element=0"}));
    EXPECT_EQ(m.Sent<WiringParam>().front().SigmaAPattern.current, 3);
    // Both writes are refused, yet the user sees a single box for the one edit.
    EXPECT_EQ(w.app.messages, std::vector<int>({c.box}));
    EXPECT_EQ(w.journal, c.refreshes);
  }
}

TEST(WiringPanel, TreeEditsPickTheChoiceByTextAndTheEditorOffersTheTexts) {
  WiringWorld w;
  ScriptedModel& m = w.Add(0, kQX7300E, 3);
  m.Answer(Wiring());
  w.Target(1, 1);
  P& p = w.Open();
  w.LoadTree();
  w.ClearAll();
  // Column 2 is the second element, so only that element is written.
  w.TreeEdit(kKey, {}, 11, 0, 2, QStringLiteral("ON"));
  EXPECT_EQ(w.Sets(), QStringList({"0 SetWiringParam mask=0x800 element=2"}));
  EXPECT_EQ(m.Sent<WiringParam>().back().WiringCompensation.current, 1);
  EXPECT_TRUE(w.journal.isEmpty());

  w.ClearAll();
  w.TreeEdit(kKey, {}, 10, 0, 0, QStringLiteral("no such"));
  // A text that is not among the choices falls back to index 0. The write still happens, as the
  // refreshes below show.
  EXPECT_EQ(m.Sent<WiringParam>().back().ElementIndependent.current, 0);
  EXPECT_EQ(w.journal, Dependents(false, 0, 0, 0));

  ControlEditMode pattern, heading;
  EXPECT_EQ(p.GetControlEditMode(0, 0, kKey, 5, &pattern), 2);
  EXPECT_EQ(pattern.choices, QStringList({"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"}));
  // Row 4 is the heading of group B and cannot be edited; row 5 below it holds the pattern.
  EXPECT_EQ(p.GetControlEditMode(0, 0, kKey, 4, &heading), 0);
  WiringParam r;
  // No instrument has index 3, and both the read and the write report this with -1.
  EXPECT_EQ(p.LoadData(&r, 3, 0, 0, 0, false), -1);
  EXPECT_EQ(p.SetData(&r, 3, 0, 2, false, false), -1);
}

TEST(WiringPanel, RegistersItsFactoryAndATemplateWhoseControlsFit) {
  WiringWorld w;
  w.Add(0, kQX7300E, 3).Answer(Wiring());
  w.Target(1, 1);
  const PanelFactory factory = FindPanelFactory(kKey);
  ASSERT_TRUE(factory);
  std::unique_ptr<CSettingBase> made = factory();
  // The factory hands out the base type, so the cast confirms which panel was made. Its id and
  // title can be asked before it has a window.
  EXPECT_NE(dynamic_cast<P*>(made.get()), nullptr);
  EXPECT_EQ(made->GetDialogId(), 408);
  EXPECT_EQ(made->GetTitleKey(), 71);
  P& p = w.Open();
  QStringList problems;
  // The title strip spans the frame's top; the diagram's three lines
  // overlap by a unit, as the template has always had them.
  for (const QString& problem : dlglayout::Problems(p))
    if (!problem.contains(QRegularExpression(QStringLiteral("1535 \\(|^overlap: 169[34] ")))) problems << problem;
  // The remaining problems are printed one per line when the check fails.
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  // The opened panel holds the place on page 1, although the factory has made a second one
  // meanwhile.
  EXPECT_EQ(P::Registered(1), &p);
}

// The host's own answers to what the wiring panel asks by key: the target
// page's all-elements choice, the range panels' reload and the tree-edit
// counter.
class WiringInTheHost : public hosttest::SettingHostWorld {};

TEST_F(WiringInTheHost, TheTargetPageTheRangePanelsAndTheEditCounterAnswerTheWiringPanelsQuestions) {
  Add(0, 7, 0, 3);
  Open();
  host->CreateSettingDialog();
  // Element 0 of instrument 1 stands for all its elements, and the answer must turn false once
  // element 2 is chosen.
  ASSERT_TRUE(ChooseTarget(1, 0));
  EXPECT_TRUE(panelkit::IsAllElements());
  ASSERT_TRUE(ChooseTarget(1, 2));
  EXPECT_FALSE(panelkit::IsAllElements());

  // Creating the dialog and choosing targets may already have caused reloads, so the journal is
  // emptied first.
  hosttest::Journal().clear();
  panelkit::SyncReLoadSettingDialogs(0, 2, {kSettingRange}, false, true);
  const QStringList reloads = hosttest::Journal();
  // An empty journal would let the loop below pass without checking anything.
  EXPECT_FALSE(reloads.isEmpty());
  for (const QString& line : reloads) EXPECT_EQ(line, QStringLiteral("2 SyncReLoadData 0 2 1 0 1"));

  // The counter is set in the host and read through the panel-side call; both values are tried, so
  // a fixed answer would fail.
  host->TreeEditCounts()[kSettingWiring] = 1;
  EXPECT_EQ(panelkit::TreeEditApplyCount(kSettingWiring), 1);
  host->TreeEditCounts()[kSettingWiring] = 0;
  EXPECT_EQ(panelkit::TreeEditApplyCount(kSettingWiring), 0);
}

}  // namespace

}  // namespace wiring_panel_test
