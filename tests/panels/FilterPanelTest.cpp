/*
 * Checks the filter panel, from the rules for typed values up to its two copies on the host's
 * pages. A typical panel test adds fake instruments to a World, sets the target, opens the panel,
 * clears the log, acts on a combo or tree cell and compares the writes the fakes recorded. Order
 * matters: target and answers have to be in place before the step that reads them, and the log is
 * cleared after opening so that only the action's traffic counts. Fields are numbered, and a
 * write's mask has the bit of the field it carries, or all bits for the detail dialog's record.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QStringList>

#include <optional>

#include "FilterPanelTestWorld.h"
#include "SettingHostFixture.h"
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "instrument/ModelAbilities.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/filter/CSettingFilterChecks.h"
#include "panels/filter/CSettingFilterDetailDlg.h"
#include "support/DialogLayout.h"
#include "support/TestLog.h"

namespace filter_panel_test {

namespace {

using namespace filtertest;
using P = CSettingFilter;

// ---- Checks of typed values ----------------------------------------------------

TEST(FilterChecks, TypedValuesAreCheckedByTheModelWithTheLimitsInTheMessage) {
  // The cases keep pointers to these records, so the records have to outlive the table. Verdict 1
  // accepts a text and 2 refuses it; each refusal comes with a message and an accepted text with
  // none.
  FilterParam q7 = Qx7300(), q96 = Qx9600();
  FilterParam rectified = Qx9600(0, 1);
  rectified.FFRectifierVol.current = 1;
  struct Case {
    const char* what;
    int kind;
    const FilterParam* record;
    int field;
    const char* text;
    int verdict;
    int message;
    QStringList args;
  };
  // The QX7300 takes 0.1 to 100 and 300 to 1000 kHz, so 12.5, 300 and 1000 pass and 150 falls into
  // the gap. The QX9600 takes 0.1 to 100 or the single value 1000, shown as 1MHz, so 300 is
  // refused; its third argument stays empty because there is no second range to begin.
  const QStringList q7Args = {"0.1kHz", "100.0kHz", "300.0kHz", "1000.0kHz"};
  const QStringList q96Args = {"0.1kHz", "100.0kHz", "", "1MHz"};
  const Case cases[] = {
      {"OFF as typed", kQX7300, &q7, 1, "OFF", 1, 0, {}},
      {"off is no number", kQX7300, &q7, 1, "off", 2, 2024, q7Args},
      {"the unit is cut for the check", kQX7300, &q7, 1, "12.5kHz", 1, 0, {}},
      {"300 outside the limits", kQX7300, &q7, 1, "300", 1, 0, {}},
      {"1000 outside the limits", kQX7300, &q7, 1, "1000", 1, 0, {}},
      {"150 refused", kQX7300, &q7, 1, "150", 2, 2024, q7Args},
      {"empty refused", kQX7300, &q7, 1, "", 2, 2024, q7Args},
      {"QX9600 takes 1000", kQX9600, &q96, 1, "1000", 1, 0, {}},
      {"QX9600 refuses 300", kQX9600, &q96, 1, "300", 2, 2024, q96Args},
      {"QX9600 frequency filter", kQX9600, &q96, 2, "200", 2, 2019, {"0.1kHz", "100.0kHz"}},
      {"QX7300 frequency filter is a list", kQX7300, &q7, 2, "200", 1, 0, {}},
      {"QX600 line filter is a list", kQX600, &q7, 1, "150", 1, 0, {}},
      {"high pass in Hz is tested as a number", kQX9600, &q96, 9, "5Hz", 1, 0, {}},
      {"high pass refused", kQX9600, &q96, 9, "500", 2, 2024,
       {"0.1kHz", "100.0kHz", "", QString::fromUtf8("0.1Hz\u30011Hz\u300110Hz")}},
      {"level with the rectifier on: no sign", kQX9600, &rectified, 12, "-5", 2, 2019, {"0.0%", "100.0%"}},
      {"level with the rectifier off", kQX9600, &q96, 12, "-5", 1, 0, {}},
      {"level 0.0 as typed", kQX9600, &rectified, 12, "0.0", 1, 0, {}},
      {"second level", kQX9600, &q96, 16, "-150", 2, 2019, {"-100.0%", "100.0%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the messages compared below are those of this case alone.
    FakeApp app;
    const auto rule = filtercheck::PanelRule(c.kind, *c.record, c.field);
    // No rule stands for a field that the model does not check, which counts as accepted. The rule
    // depends on the model: the same record and field can be checked for one and be a plain list
    // for another.
    const int verdict = rule ? filtercheck::Check(*rule, QString::fromUtf8(c.text), nullptr) : 1;
    EXPECT_EQ(verdict, c.verdict);
    EXPECT_EQ(app.messages, c.message ? std::vector<int>({c.message}) : std::vector<int>());
    if (c.message) {
      EXPECT_EQ(filtercheck::MessageArguments(*rule), c.args);
    }
  }
}

TEST(FilterChecks, AShortLimitItemGivesNoRangeCheckAndTheDialogRefusesAMinusInside) {
  // Shared by the three checks below, so the one message at the end shows that only one of them
  // refused.
  FakeApp app;
  FilterParam r = Qx9600();
  r.LineFilterLimits = Real(7, 0.0, 0.1, 0.0);
  // With the last limit gone there is no full range to compare with, and Check lets 999 through
  // instead of refusing it.
  r.LineFilterLimits.choices.pop_back();
  EXPECT_EQ(filtercheck::Check(*filtercheck::PanelRule(kQX7300, r, 1), QStringLiteral("999"), nullptr), 1);
  // Field and text are the same in this call and the next. The detail dialog's rule refuses a
  // minus inside the number, while the panel's rule accepts it.
  EXPECT_EQ(filtercheck::Check(*filtercheck::DetailRule(r, 12), QStringLiteral("5-3"), nullptr), 2);
  EXPECT_EQ(filtercheck::Check(*filtercheck::PanelRule(kQX9600, r, 12), QStringLiteral("5-3"), nullptr), 1);
  EXPECT_EQ(app.messages, std::vector<int>({2019}));
}

// ---- Controls --------------------------------------------------------------------

TEST(FilterPanel, ComboStylesTypingAndTheDetailButtonFollowTheTargetsModel) {
  struct Case {
    const char* what;
    int kind;
    FilterParam record;
    bool lineTyped, freqTyped, lineNumbers, detail;
  };
  // This flag comes with the record and not with the model, so the same QX9600 loses typing in the
  // frequency combo but keeps its detail button.
  FilterParam fixedFreq = Qx9600();
  fixedFreq.FreqFilterListOnly = 1;
  const Case cases[] = {
      {"QX7300", kQX7300, Qx7300(), true, false, true, false},
      {"QX9600", kQX9600, Qx9600(), true, true, true, true},
      {"QX9600 with a fixed frequency filter", kQX9600, fixedFreq, true, false, true, true},
      {"QX600", kQX600, ListOnly(), false, false, false, false},
      {"QX8500", kQX8500, ListOnly(), false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Add(0, kQX7300, Qx7300());  // instrument 1 does not decide
    w.Add(1, c.kind, c.record);
    w.Target(2);
    P& p = w.Open();
    // The combo types are values and not separate bits: in Win32 CBS_DROPDOWN is 2 and
    // CBS_DROPDOWNLIST is 3. The style therefore has to be masked and compared; testing for the
    // bit alone would take a pure list for a typed combo.
    auto typed = [&](int id) { return (w.List(id).GetStyle() & fw::CBS_TYPEMASK) == fw::CBS_DROPDOWN; };
    EXPECT_EQ(typed(P::kLineCombo), c.lineTyped);
    EXPECT_EQ(typed(P::kFreqCombo), c.freqTyped);
    EXPECT_EQ(p.LineList().GetDlgCtrlID(), P::kLineCombo);
    EXPECT_EQ(p.FreqList().GetDlgCtrlID(), P::kFreqCombo);
    // The cast to a reference throws for another class, so this also checks that list-only models
    // have a CComboBoxEdit, with its number edit switched off.
    EXPECT_EQ(dynamic_cast<CComboBoxEdit&>(p.LineList()).NumEdit().m_bEnable, c.lineNumbers);
    EXPECT_EQ(!p.GetDlgItem(P::kDetailButton)->GetWidget()->isHidden(), c.detail);
    EXPECT_EQ(w.List(P::kLineCombo).GetCurSel(), c.record.LineFilter.current);
  }
}

// The filter details and the typed frequency filter are two answers: the
// detail button follows the one, the frequency combo's typing the other.
TEST(FilterPanel, TheDetailsAndTheTypedFrequencyFilterAreEachTheirOwnAnswer) {
  struct Case {
    const char* what;
    bool details, typedFrequency;
  };
  const Case cases[] = {{"details alone", true, false}, {"typed frequency filter alone", false, true}};
  // The registered abilities outlive a single World. The destructor puts the kept ones back
  // however the test ends, so later tests see the QX9600 unchanged.
  struct Restore {
    ModelAbilities kept = AbilitiesOf(kQX9600);
    ~Restore() { RegisterModelAbilities(kQX9600, kept); }
  } restore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from the kept abilities in each round, so the second case does not inherit a change
    // of the first. Registering has to come before Open, which reads the answers when it sets up
    // the controls.
    ModelAbilities changed = restore.kept;
    changed.filter.details = c.details;
    changed.filter.typedFrequencyFilter = c.typedFrequency;
    RegisterModelAbilities(kQX9600, changed);
    World w;
    w.Add(0, kQX9600, Qx9600());
    w.Target(1);
    P& p = w.Open();
    EXPECT_EQ((w.List(P::kFreqCombo).GetStyle() & fw::CBS_TYPEMASK) == fw::CBS_DROPDOWN, c.typedFrequency);
    EXPECT_EQ(!p.GetDlgItem(P::kDetailButton)->GetWidget()->isHidden(), c.details);
  }
}

TEST(FilterPanel, ARecreatedComboKeepsItsIdRectangleAndFont) {
  World w;
  w.Add(0, kQX7300, Qx7300());
  w.Target(1);
  P& p = w.Open();
  QWidget* line = p.LineList().GetWidget();
  QWidget* freq = p.FreqList().GetWidget();
  // The QX7300 needs a frequency combo of the list kind, while its line combo takes typing. The
  // checks below use the line combo as the measure for the frequency combo's place, width and
  // font.
  ASSERT_EQ(p.FreqList().GetStyle() & fw::CBS_TYPEMASK, fw::CBS_DROPDOWNLIST);
  EXPECT_EQ(freq->x(), line->x());
  // The tops lie 36 - 20 = 16 dialog units apart. MapDialogRect turns them into pixels, so the
  // expected distance follows the dialog's font and not a fixed pixel count.
  fw::RECT rows{0, 20, 0, 36};  // the two combos' tops in the template
  fw::MapDialogRect(rows);
  EXPECT_EQ(freq->y() - line->y(), rows.bottom - rows.top);
  EXPECT_EQ(freq->width(), line->width());
  EXPECT_EQ(freq->font(), line->font());
  EXPECT_EQ(p.GetDlgItem(P::kFreqCombo), &p.FreqList());
  EXPECT_FALSE(freq->isHidden());
  // The operator's choice in the new combo reaches the panel.
  w.reg.ClearLog();
  // Works the Qt widget itself, with no notification sent by hand, so it fails if the new combo's
  // signal does not reach the panel. The mask 0x4 is the bit of field 2.
  qobject_cast<QComboBox*>(freq)->setCurrentIndex(2);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x4 element=1"}));
}

TEST(FilterPanel, AdvancedSwitchesDisableTheCombos) {
  // The first round has both switches off and the second both on; the combos are usable in the
  // first only.
  for (int advanced : {0, 1}) {
    World w;
    w.Add(0, kQX9600, Qx9600(advanced, advanced));
    w.Target(1);
    P& p = w.Open();
    EXPECT_EQ(p.LineList().IsWindowEnabled(), advanced == 0);
    EXPECT_EQ(p.FreqList().IsWindowEnabled(), advanced == 0);
  }
}

// ---- Writing --------------------------------------------------------------------

TEST(FilterPanel, AListChoiceIsWrittenByTheTargetSelectorAndAFailureStopsTheRest) {
  struct Case {
    const char* what;
    bool allTarget;
    // Numbers count from 1 but the log counts from 0, so number 3 is written as instrument 2.
    // Element 0 means all elements of the target.
    int number, element;
    int failing;  // instrument whose set answers 863, -1 none
    QStringList sets;
    int syncs;
  };
  // Instrument 1 is not added, so the writes go from 0 straight to 2. When 2 answers 863, mid(0,
  // 3) keeps the two writes of instrument 0 and the failing one; the last element is not tried any
  // more.
  const QStringList everyElement = {"0 SetFilterParam mask=0x2 element=1", "0 SetFilterParam mask=0x2 element=2",
                                    "2 SetFilterParam mask=0x2 element=1", "2 SetFilterParam mask=0x2 element=2"};
  const Case cases[] = {
      {"the target element", false, 3, 2, -1, {"2 SetFilterParam mask=0x2 element=2"}, 1},
      {"every element of every instrument", true, 0, 0, -1, everyElement, 1},
      {"all elements of the target", false, 1, 0, -1,
       {"0 SetFilterParam mask=0x2 element=1", "0 SetFilterParam mask=0x2 element=2"}, 1},
      {"the second instrument fails", true, 0, 0, 2, everyElement.mid(0, 3), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Add(0, kQX7300, Qx7300(), 2);
    FakeEquipment& second = w.Add(2, kQX7300, Qx7300(), 2);
    if (c.failing == 2) second.Result(QStringLiteral("SetFilterParam"), 863);
    w.allTarget = c.allTarget;
    w.Target(c.number, c.element);
    w.Open();
    w.reg.ClearLog();
    w.Choose(P::kLineCombo, 4);
    EXPECT_EQ(w.Sets(), c.sets);
    // The fakes are held in the order they were added, not by number: instrument 2 sits at index
    // 1.
    FakeEquipment& written = *w.reg.models[c.number == 3 ? 1 : 0];
    ASSERT_FALSE(written.Sent<FilterParam>().empty());
    EXPECT_EQ(written.Sent<FilterParam>().back().LineFilter.current, 4);
    EXPECT_EQ(w.syncs.size(), c.syncs);
    EXPECT_EQ(w.reloads, c.syncs ? QStringList({"16 ReloadPanel 0 1", "16 ReloadPanel 0 1"}) : QStringList());
    // A failure keeps the operator's choice; a write shows what the
    // instrument reports.
    EXPECT_EQ(w.List(P::kLineCombo).GetCurSel(), c.failing < 0 ? 0 : 4);
  }
}

TEST(FilterPanel, AFrequencyFilterChoiceRefreshesTheUpdateRatesFilterEntryOnBothPages) {
  World w;
  w.Add(0, kQX7300, Qx7300());
  w.Target(1, 1);
  w.Open();
  // Entry 2 is set as the answer before the choice, so a reread after the write agrees with it.
  w.reg.models[0]->Answer(Qx7300(0, 2));
  w.Choose(P::kFreqCombo, 2);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x4 element=1"}));
  // The sync names setting 5, instrument 0, element 1 and field 2. The reload goes to setting 6 on
  // both pages, hence the same line twice.
  EXPECT_EQ(w.syncs, QStringList({"5 0/1 2 1"}));
  EXPECT_EQ(w.reloads, QStringList({"6 ReloadFrequencyFilter 0 1", "6 ReloadFrequencyFilter 0 1"}));
}

TEST(FilterPanel, TypedLineFiltersAreCheckedCommittedWithoutTheirUnitOrRefusedOnce) {
  World w;
  w.Add(0, kQX7300, Qx7300(4));
  w.Target(1, 1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();

  w.Type(P::kLineCombo, QStringLiteral("12.5kHz"));
  // ASSERT, because the next line takes the last sent record and there has to be one.
  ASSERT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x2 element=1"}));
  const FilterParam sent = w.reg.models[0]->Sent<FilterParam>().back();
  EXPECT_EQ(sent.LineFilter.CurrentText(), QStringLiteral("12.5"));
  EXPECT_EQ(sent.LineFilter.Count(), 14);
  EXPECT_TRUE(w.app.messages.empty());
  EXPECT_EQ(w.syncs, QStringList({"5 0/1 1 1"}));
  EXPECT_TRUE(w.reloads.isEmpty()) << "a typed commit refreshes no other panel";

  // 150 lies between the two allowed ranges, and `off` is not the entry OFF because case counts.
  // Log and messages last for the whole test, so each round clears them first.
  for (const char* refused : {"150", "off"}) {
    w.reg.ClearLog();
    w.app.messages.clear();
    w.Type(P::kLineCombo, QString::fromLatin1(refused));
    EXPECT_TRUE(w.Sets().isEmpty()) << refused;
    EXPECT_EQ(w.app.messages, std::vector<int>({2024}));
    EXPECT_TRUE(p.IsEditPending(0, 1, 5, 1));
    EXPECT_EQ(w.List(P::kLineCombo).GetCurSel(), 4) << "the record's choice is shown again";
    // A refusal holds the operator back once: the first call returns false and uses that up, the
    // second lets the panel go. The order of the two calls is therefore part of the check.
    EXPECT_FALSE(p.QueryLeave());
    EXPECT_TRUE(p.QueryLeave());
  }

  w.reg.ClearLog();
  w.Type(P::kLineCombo, QStringLiteral("OFF"));
  ASSERT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x2 element=1"}));
  // OFF matches an entry of the list, so index 0 is sent and the text is not judged as a number.
  EXPECT_EQ(w.reg.models[0]->Sent<FilterParam>().back().LineFilter.current, 0);
}

TEST(FilterPanel, ListOnlyModelsTakeNoTypingAndCommitNothingOnLeaving) {
  World w;
  w.Add(0, kQX8500, ListOnly(1));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // A pure list has no edit window, so the focus notifications below have no typed text to commit
  // and must not cause a write.
  EXPECT_EQ(p.LineList().GetEditWnd(), nullptr);
  w.Notify(p, P::kLineCombo, fw::CBN_KILLFOCUS);
  w.Notify(p, P::kFreqCombo, fw::CBN_KILLFOCUS);
  EXPECT_TRUE(w.Sets().isEmpty());
}

// ---- Tree ------------------------------------------------------------------------

TEST(FilterPanel, TreeRowsAndCellsFollowEachInstrumentsModelAndGreyWhatDoesNotApply) {
  World w;
  FilterParam q96 = Qx9600(0, 0);
  q96.FFHPFilter.current = 4;  // 1 kHz, but the instrument works with 0.1 while advanced is off
  // Instrument 0 has both advanced switches off, which greys its filter details; instrument 1 has
  // line filter entry 4 and frequency filter entry 1.
  w.Add(0, kQX9600, q96, 2);
  w.Add(1, kQX7300, Qx7300(4, 1), 2);
  w.Add(2, kQX410E, ListOnly(2), 1);
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.tree.GroupCaption(5), QStringLiteral("3/107"));
  EXPECT_EQ(w.tree.Label(5, {}, 2), QStringLiteral("3/115"));
  EXPECT_EQ(w.tree.Label(5, {2}, 12), QStringLiteral("3/120"));
  EXPECT_TRUE(w.tree.HasRow(5, {14}, 17));
  // The QX7300 in its element columns, the QX410 family in its common one.
  EXPECT_EQ(w.tree.Columns(5, {}, 1),
            QStringList({"", "0.1kHz", "0.1kHz", "", "1.0kHz", "1.0kHz", "5.5kHz", "", ""}));
  // The nine columns are three for each instrument: the common one, then elements 1 and 2. This
  // switch of the QX9600 stands in the common column, its line filter above in the element
  // columns.
  EXPECT_EQ(w.tree.Columns(5, {1}, 3), QStringList({"OFF", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(w.tree.Cell(5, {2}, 9, 0, 1), QStringLiteral("0.1Hz"));
  // Mode 1 is the grey of a cell that does not apply. A cell that applies has no style at all, as
  // the check of instrument 1's line filter below shows.
  EXPECT_EQ(w.tree.Style(5, {2}, 9, 0, 1)->mode, 1);
  EXPECT_EQ(w.tree.Style(5, {2}, 12, 0, 1)->mode, 1);
  EXPECT_FALSE(w.tree.Style(5, {}, 1, 1, 1).has_value());
  EXPECT_TRUE(w.tree.Columns(5, {}, 14).join(QString()).isEmpty());

  ControlEditMode none, freq;
  // 0 means that the cell gets no editor: field 9 is greyed, and row 14 is empty in its columns
  // and only holds the rows below it. An editable cell returns another value and fills in its
  // choices.
  EXPECT_EQ(w.panel->GetControlEditMode(0, 1, 5, 9, &none), 0);
  EXPECT_EQ(w.panel->GetControlEditMode(0, 1, 5, 14, &none), 0);
  EXPECT_EQ(w.panel->GetControlEditMode(1, 1, 5, 2, &freq), 2);
  EXPECT_EQ(freq.choices, QStringList({"OFF", "100Hz", "1kHz"}));
}

TEST(FilterPanel, ARectifiedLevelsEditorListsNoNegativeLevelAndRefusesAMinus) {
  World w;
  FilterParam r = Qx9600(0, 1);
  r.FFRectifierVol.current = 1;
  w.Add(0, kQX9600, r, 1);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  ControlEditMode level;
  EXPECT_EQ(p.GetControlEditMode(0, 1, 5, 12, &level), 14);
  EXPECT_EQ(level.choices, QStringList({"0.0%", "10.0%", "50.0%"}));

  w.reg.ClearLog();
  // Type only puts the text into the cell; ApplyTreeEdit then reads and judges it. After the
  // refusal the cell shows the record's 0.0% again, the edit stays marked as pending and no other
  // panel is told to reload.
  w.tree.Type(5, {2}, 12, 0, 1, QStringLiteral("-5"));
  p.ApplyTreeEdit(0, 1, 5, 12);
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.app.messages, std::vector<int>({2019}));
  EXPECT_EQ(w.tree.Cell(5, {2}, 12, 0, 1), QStringLiteral("0.0%"));
  EXPECT_TRUE(p.IsEditPending(0, 1, 5, 12));
  EXPECT_TRUE(w.reloads.isEmpty());
}

TEST(FilterPanel, ATreeEditWritesOnlyItsCellsInstrumentAndElementAsTheTextSays) {
  struct Case {
    int field;
    QStringList path;
    const char* text;
    // Takes the one value of interest out of the sent record, since the fields differ in kind: a
    // switch, an index or a number of choices.
    std::function<int(const FilterParam&)> sent;
    int expected;
  };
  // ON is matched with its case, so `on` writes 0. A text from the list selects its entry, such as
  // 1kHz at index 2, while 50 is not in the frequency list and makes it grow from 3 choices to 4.
  const Case cases[] = {
      {3, {"1"}, "ON", [](const FilterParam& r) { return r.LFAdvancedSet.GetFirstChoice(); }, 1},
      {3, {"1"}, "on", [](const FilterParam& r) { return r.LFAdvancedSet.GetFirstChoice(); }, 0},
      {4, {"1"}, "BESS", [](const FilterParam& r) { return r.LFType.current; }, 1},
      {2, {}, "1kHz", [](const FilterParam& r) { return r.FreqFilter.current; }, 2},
      {2, {}, "50", [](const FilterParam& r) { return r.FreqFilter.Count(); }, 4},  // a new choice
      {16, {"14"}, "10.0%", [](const FilterParam& r) { return r.FF2LevelVol.current; }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.field).arg(c.text).toStdString());
    World w;
    w.Add(0, kQX9600, Qx9600(1, 1), 2);
    w.Add(1, kQX9600, Qx9600(1, 1), 2);
    w.allTarget = true;  // the column decides, not the target selector
    w.Target(0, 0);
    P& p = w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    ParameterTree::Path path;
    for (const QString& s : c.path) path.push_back(s.toInt());
    w.tree.Type(5, path, c.field, 1, 2, QString::fromLatin1(c.text));
    p.ApplyTreeEdit(1, 2, 5, c.field);
    // The mask is worked out from the field: 3 gives 0x8 and 16 gives 0x10000. Instrument 1 and
    // element 2 are those passed to ApplyTreeEdit, although the target selector stands on all
    // instruments.
    ASSERT_EQ(w.Sets(), QStringList({QStringLiteral("1 SetFilterParam mask=0x%1 element=2").arg(1 << c.field, 0, 16)}));
    EXPECT_EQ(c.sent(w.reg.models[1]->Sent<FilterParam>().back()), c.expected);
    EXPECT_TRUE(w.syncs.isEmpty());
    // Expected for each of these fields, also for a switch or a level: a tree edit refreshes
    // setting 6 on both pages but sends no sync.
    EXPECT_EQ(w.reloads, QStringList({"6 ReloadFrequencyFilter 0 1", "6 ReloadFrequencyFilter 0 1"}));
  }
}

TEST(FilterPanel, TheDeferredLoadFinishesOnceAlsoWithoutAnInstrumentAtTheTarget) {
  World w;
  w.Add(0, kQX7300, Qx7300());
  w.Target(3);
  P& p = w.Open();
  // Two loads are counted though only one is started, so finishing twice would show as 0 and not
  // as 1. The deliverPosted below gives a late second finish its chance to arrive.
  PendingLoadCount() = 2;
  p.StartLoadData(1);
  EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 1; }));
  uitest::deliverPosted();
  EXPECT_EQ(PendingLoadCount(), 1);
  EXPECT_FALSE(w.tree.HasRow(5, {}, 1));
  EXPECT_EQ(p.LoadTreeItems(2), 1);
  // The counter outlives the test, so it is put back to 0 for the tests that follow.
  PendingLoadCount() = 0;
}

// ---- Refreshes by other panels --------------------------------------------------

TEST(FilterPanel, AWiringReloadRefreshesEveryElementAndLeavesTheTargetElementsRecord) {
  World w;
  FakeEquipment& m = w.Add(0, kQX7300, Qx7300(1), 3);
  // Each element answers with an entry of its own, at first 1, 5 and 9, so a value tells which
  // element it was read from.
  m.Answer(Qx7300(5), 2);
  m.Answer(Qx7300(9), 3);
  w.Target(1, 2);
  P& p = w.Open();
  w.LoadTree();
  m.Answer(Qx7300(6), 2);
  m.Answer(Qx7300(10), 3);
  EXPECT_EQ(p.ReloadPanel(0, 1), 0);
  EXPECT_EQ(w.tree.Cell(5, {}, 1, 0, 3), QStringLiteral("100.0kHz"));
  EXPECT_EQ(w.tree.Style(5, {}, 1, 0, 3)->mode, 2);
  // The target is element 2. Had the reload left the record of element 3 behind, this would be 10,
  // and the next choice would be made in the wrong element's list.
  EXPECT_EQ(p.Record().LineFilter.current, 6);
  EXPECT_EQ(w.List(P::kLineCombo).GetCurSel(), 6);

  // The next choice edits the target element's list.
  w.reg.ClearLog();
  w.Choose(P::kLineCombo, 7);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetFilterParam mask=0x2 element=2"}));
  EXPECT_EQ(w.reg.models[0]->Sent<FilterParam>().back().LineFilter.CurrentText(), QStringLiteral("10.0"));
}

TEST(FilterPanel, AnUpdateRateChangeRefreshesTheCellsAndMayRemakeTheFrequencyCombo) {
  World w;
  FakeEquipment& m = w.Add(0, kQX9600, Qx9600(), 1);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  ASSERT_EQ(p.FreqList().GetStyle() & fw::CBS_TYPEMASK, fw::CBS_DROPDOWN);
  FilterParam fixed = Qx9600();
  fixed.FreqFilterListOnly = 1;
  fixed.FreqFilter.current = 2;
  m.Answer(fixed);
  p.ReloadFrequencyFilter(0, 1);
  // FreqList is asked again after each reload and not kept in a variable, because a change between
  // typing and pure list makes a new combo.
  EXPECT_EQ(p.FreqList().GetStyle() & fw::CBS_TYPEMASK, fw::CBS_DROPDOWNLIST);
  EXPECT_EQ(p.FreqList().GetCurSel(), 2);
  EXPECT_EQ(w.tree.Cell(5, {}, 2, 0, 1), QStringLiteral("1kHz"));
  m.Answer(Qx9600());
  p.ReloadFrequencyFilter(0, 1);
  ASSERT_EQ(p.FreqList().GetStyle() & fw::CBS_TYPEMASK, fw::CBS_DROPDOWN);
  // The remade combo has a new edit field, and the number edit has to be attached to it again, or
  // typed characters would not pass through it.
  EXPECT_EQ(p.FreqList().GetEditWnd(), &dynamic_cast<CComboBoxEdit&>(p.FreqList()).NumEdit());
}

// ---- The detail dialog from the panel ---------------------------------------------

TEST(FilterPanel, TheDetailDialogsOkWritesAndCancelRereadsOrAfterAnApplyWritesTheBackup) {
  struct Case {
    const char* what;
    std::function<void(fw::Dialog&)> act;
    fw::INT_PTR result;
    QStringList sets;
  };
  // OK writes the whole record and Cancel alone writes nothing, as nothing was applied. After an
  // Apply the instrument already holds the change, so Cancel needs a second full write to take it
  // back.
  const Case cases[] = {
      {"OK", [](fw::Dialog&) {}, fw::IDOK, {"0 SetFilterParam mask=0xffffffff element=1"}},
      {"Cancel", [](fw::Dialog&) {}, fw::IDCANCEL, {}},
      {"Apply then Cancel",
       [](fw::Dialog& d) {
         auto& dialog = dynamic_cast<CSettingFilterDetailDlg&>(d);
         dynamic_cast<fw::ComboBox*>(dialog.GetDlgItem(CSettingFilterDetailDlg::kLineType))->SetCurSel(1);
         dialog.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingFilterDetailDlg::kLineType, fw::CBN_SELCHANGE), 0);
         dynamic_cast<fw::Button*>(dialog.GetDlgItem(CSettingFilterDetailDlg::kApply))->Click();
         // Delivered while the dialog is still open, so that the panel's write for Apply comes
         // before the one that Cancel causes.
         uitest::deliverPosted();
       },
       fw::IDCANCEL,
       {"0 SetFilterParam mask=0xffffffff element=1", "0 SetFilterParam mask=0xffffffff element=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Add(0, kQX9600, Qx9600(), 1);
    w.Target(1);
    P& p = w.Open();
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      c.act(d);
      return c.result;
    });
    w.reg.ClearLog();
    dynamic_cast<fw::Button*>(p.GetDlgItem(P::kDetailButton))->Click();
    EXPECT_EQ(w.Sets(), c.sets);
    // One sync in all three cases, even when nothing was written.
    EXPECT_EQ(w.syncs.size(), 1);
    if (c.sets.size() == 2) {
      // The backup written back holds the instrument's type from before.
      EXPECT_EQ(w.reg.models[0]->Sent<FilterParam>().front().LFType.current, 1);
      EXPECT_EQ(w.reg.models[0]->Sent<FilterParam>().back().LFType.current, 0);
    }
  }
}

// ---- Registration and layout -----------------------------------------------------

TEST(FilterPanel, RegistersItsFactoryAndATemplateWhoseControlsFit) {
  const PanelFactory factory = FindPanelFactory(5);
  World w;
  // ASSERT, because the next line calls the factory.
  ASSERT_TRUE(FindPanelFactory(5));
  std::unique_ptr<CSettingBase> made = FindPanelFactory(5)();
  EXPECT_NE(dynamic_cast<P*>(made.get()), nullptr);
  EXPECT_EQ(made->GetDialogId(), 404);
  EXPECT_EQ(made->GetTitleKey(), 107);
  for (auto [kind, name] : {std::pair{kQX7300, "panel-filter-qx7300"}, std::pair{kQX9600, "panel-filter-qx9600"}}) {
    World v;
    v.Add(0, kind, kind == kQX9600 ? Qx9600() : Qx7300(4));
    v.Target(1);
    P& p = v.Open();
    v.LoadTree();
    QStringList problems;
    // Only problems naming control 1535 are passed over; all others are collected, so a failure
    // lists them together.
    for (const QString& problem : dlglayout::Problems(p))
      if (!problem.contains(QStringLiteral("1535 ("))) problems << problem;
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    dlglayout::SavePicture(p, QString::fromLatin1(name));
    // Takes the panel out of the registration, so that it cannot be found there in the next round,
    // which opens a panel for the other model.
    p.ClearInstance(1);
    EXPECT_EQ(P::Registered(1), nullptr);
  }
  (void)factory;
}


// ---- On both pages of the host ----------------------------------------------------

class FilterOnHost : public hosttest::SettingHostWorld {};

TEST_F(FilterOnHost, AChoiceOnOnePageIsWrittenOnceAndTheOtherPagesCopyFollows) {
  // The entries on the pages have to be filter panels in earnest, since they are cast to P below.
  ScopedPanelFactory real(kSettingFilter, [] { return std::make_unique<P>(); });
  RegisterSettingFilter();
  // The lookup is taken out in the destructor, so an ASSERT that leaves the test early does not
  // keep it installed for later tests.
  struct TargetLookup {  // the program's target lookup, as at start
    TargetLookup() { InstallSettingTargetLookup(true); }
    ~TargetLookup() { InstallSettingTargetLookup(false); }
  } lookup;
  hosttest::OptionEquipment& eq = Add(0, kQX7300, 0, 2);
  eq.Answer(Qx7300(4));
  Open();
  host->CreateSettingDialog();
  // Gives the favorites page a panel of its own, so that two panel objects show the same
  // instrument.
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingFilter), true, kSettingFilter, true);
  uitest::deliverPosted();
  ASSERT_TRUE(ChooseTarget(1, 2));
  // The two place values serve directly as indexes, so they have to be 0 and 1. The ASSERT below
  // makes sure that both pages held the panel.
  P* copies[2] = {};
  for (int place : {kPlaceFavorites, kPlaceSetting})
    for (PanelEntry& e : host->PageEntries(place))
      if (e.settingKey == kSettingFilter) copies[place] = dynamic_cast<P*>(e.panel.get());
  ASSERT_TRUE(copies[0] && copies[1]);
  eq.ClearLog();
  // Changed only after both copies have loaded entry 4, so a 6 in the untouched copy can only come
  // from a read after the write.
  eq.Answer(Qx7300(6));  // what the instrument reports once written
  copies[1]->LineList().SetCurSel(6);
  // The combo's handle goes along as in a genuine CBN_SELCHANGE, where LPARAM names the control.
  copies[1]->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kLineCombo, fw::CBN_SELCHANGE),
                         fw::LPARAM(copies[1]->LineList().GetSafeHwnd()));
  // Exactly one write shows that the other copy follows without writing the value again.
  EXPECT_EQ(eq.Log().filter(QStringLiteral("SetFilterParam")), QStringList({"eq SetFilterParam mask=0x2 element=2"})) << eq.Log().join(QLatin1Char(10)).toStdString();
  EXPECT_EQ(copies[0]->LineList().GetCurSel(), 6);
  // The other copy is brought up to date by reading the whole record of the target element, not by
  // being handed the chosen entry.
  EXPECT_TRUE(eq.Log().contains(QStringLiteral("eq GetFilterParam mask=0xffffffff element=2")));
  EXPECT_EQ(copies[0]->Record().LineFilter.current, 6);
}

}  // namespace

}  // namespace filter_panel_test
