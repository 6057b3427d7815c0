/*
 * Exercises the user-defined function panel, where a list, a tree and a calculator dialog edit the
 * same functions of scripted models. Edits from these three places end in SetUDefParam calls, and
 * the tests compare the mask, the function number and the values sent. Functions builds the group
 * a model answers, and UDefWorld adds keyed texts and an automatic answer to modal dialogs. List
 * rows count from 0 while the element in a set call is the function's number from 1, with 0 for
 * all functions at once. A tree row follows from both: function k, counted from 0, has group 320 +
 * k and rows from 4 * k + 1.
 */
#include <gtest/gtest.h>

#include <optional>

#include "HarmonicsPanelTestWorld.h"
#include "controls/CListEdit.h"
#include "panels/settings/CCalculatorCtrlDlg.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/settings/CSettingUDef.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"

namespace udef_panel_test {

namespace {

using namespace harmtest;
using P = CSettingUDef;

// count functions; available 30 (State, Expression, Name, Unit) or 22 (no Name).
UDefParam Functions(int count, std::uint32_t available = 30, int on = 0) {
  // Available has one bit per field: 30 is binary 11110, fields 1 to 4, and 22 is binary 10110,
  // which lacks bit 3, the Name. The set masks use the same bits, so a name is written with 1 << 3
  // = 0x8.
  UDefParam r;
  r.Available = available;
  for (int k = 0; k < count; ++k) {
    UDefItem item;
    // The first on functions are switched on: with on = 3 these are F1, F2 and F3.
    item.State = k < on ? 1 : 0;
    item.Number = QString::number(k + 1);
    item.Name = QStringLiteral("F%1").arg(k + 1);
    item.Unit = QStringLiteral("W");
    item.Expression = QStringLiteral("URMS(E1)");
    r.Items.push_back(item);
  }
  return r;
}

// Adds to the shared world what this panel needs before Open: its registration, titles that appear
// as keys such as "3/308" so they compare exactly, and a hook for modal dialogs.
struct UDefWorld : World<P> {
  KeyedLangTexts texts{{286, 287, 288, 307, 308, 309, 310, 311}};
  UDefWorld() {
    RegisterSettingUDef();
    // Answers any modal dialog with Cancel at once, so that no test waits for an operator.
    fw::SetModalHook([](fw::Dialog&) -> std::optional<fw::INT_PTR> { return fw::IDCANCEL; });
  }
  ~UDefWorld() {
    // The calculator belongs to the detail main object and not to this world. Left open, it would
    // still be found by a later world, and the check that an element column opens nothing would
    // fail.
    GetDetailParameterMain()->CloseCalc();
    fw::SetModalHook(nullptr);
  }
  CListCtrlEx& List() { return panel->List(); }
  // The list's editor typed and ended on a cell.
  void Commit(int row, int column, const QString& text) {
    // The text goes in first, because the message carries only the row and the column.
    List().SetItemText(row, column, text);
    panel->SendMessage(fw::WM_LISTEDIT_END, static_cast<fw::WPARAM>(row), column);
  }
  QStringList Checks() const { return checks->Lines(); }
};

// The models differ in the number of functions and in having a Name. Without Name its list column
// and its tree rows are missing, and the titles after it move one column to the left.
TEST(UDefPanel, TheListAndTreeFollowTheModelsFunctionsAndFields) {
  struct Case {
    const char* name;
    int kind, count;
    std::uint32_t available;
    QStringList headers;
  } cases[] = {
      {"QX7300", 7, 20, 30, {"3/308", "3/311", "3/309", "3/310"}},
      {"QX8500", 8, 20, 22, {"3/308", "3/311", "3/310"}},
      {"QX600", 6, 8, 22, {"3/308", "3/311", "3/310"}},
  };
  // Filled by the cases with 20 functions and compared by the one with 8, so a 20-function case
  // has to come first in the table.
  int fullFrame = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UDefWorld w;
    w.Add(0, c.kind, 2).Answer(Functions(c.count, c.available, 1));
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    EXPECT_EQ(w.List().GetItemCount(), c.count);
    QStringList headers;
    for (int col = 0; col < w.List().GetColumnCount(); ++col) headers << w.List().GetColumnTitle(col);
    headers[0] = headers[0].trimmed();
    EXPECT_EQ(headers, c.headers);
    // The text key "3/308" followed by the function number 2 gives "3/3082" for the second row.
    EXPECT_EQ(w.List().GetItemText(1, 0), QStringLiteral("3/3082"));
    EXPECT_TRUE(w.List().GetCheck(0));
    EXPECT_FALSE(w.List().GetCheck(1));
    // The last function's Expression row must exist and the next function's must not: with 20
    // functions that is group 339, row 4 * 19 + 2 = 78, and then group 340, row 82.
    EXPECT_TRUE(w.tree.HasRow(9, {320 + c.count - 1}, 4 * (c.count - 1) + 2));
    EXPECT_FALSE(w.tree.HasRow(9, {320 + c.count}, 4 * c.count + 2));
    EXPECT_EQ(w.tree.HasRow(9, {320}, 3), c.available == 30);
    EXPECT_EQ(w.tree.Cell(9, {320}, 1, 0, 0), QStringLiteral("ON"));
    EXPECT_EQ(w.tree.Cell(9, {321}, 6, 0, 0), QStringLiteral("URMS(E1)"));
    if (c.count == 20) {
      fullFrame = w.Rect(kPanelFrameId).bottom;
    } else {
      EXPECT_LT(w.Rect(kPanelFrameId).bottom, fullFrame);
    }
    // Name is field 3 and stands in column 2, behind State and Expression; -1 says that the model
    // has no such column.
    EXPECT_EQ(p.ColumnOfField(3), c.available == 30 ? 2 : -1);
    w.Picture(QStringLiteral("panel-udef-%1").arg(QString::fromLatin1(c.name).toLower()));
  }
}

// With long expressions the Expression column gives way so the list needs
// no horizontal bar, but never past its own title, in either language.
TEST(UDefPanel, TheColumnTitlesShowWholeWithLongExpressionsInBothLanguages) {
  for (bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    std::optional<dlglayout::JapaneseTexts> language;
    // The language is set before the world is built and, being declared first, outlives it, so the
    // panel has the same texts for its whole life.
    if (japanese) language.emplace();
    // The plain world is used here because the keys that UDefWorld shows instead of titles would
    // not have the width of the real ones. The panel must then be registered by hand.
    World<P> w;
    RegisterSettingUDef();
    UDefParam functions = Functions(20, 30, 1);
    for (UDefItem& item : functions.Items)
      item.Expression = QStringLiteral("URMS(E1)*IRMS(E1)*LAMBDA(E1)/(URMS(E2)+URMS(E3))");
    w.Add(0, 7, 2).Answer(functions);
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    const QStringList problems = dlglayout::TextOverflows(p.GetWidget());
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    w.Picture(QStringLiteral("panel-udef-long-%1").arg(japanese ? "ja" : "en"));
  }
}

// The closing bracket is refused while an opening bracket, a blank and a slash pass. The refused
// attempt leaves neither a set nor a sync behind, so the single entries below come from the second
// name.
TEST(UDefPanel, ANameWithAForbiddenCharacterIsRefusedWithBox2025AndNothingIsSent) {
  UDefWorld w;
  w.Add(0, 7).Answer(Functions(20));
  w.Target(1);
  w.Open();
  w.reg.ClearLog();
  w.Commit(0, 2, QStringLiteral("a]b"));
  EXPECT_EQ(w.app.messages, std::vector<int>({2025}));
  EXPECT_TRUE(w.Sets("SetUDefParam").isEmpty());
  EXPECT_EQ(w.List().GetItemText(0, 2), QStringLiteral("a]b"));  // kept for the next try
  EXPECT_TRUE(w.List().IsEditing());
  w.Commit(0, 2, QStringLiteral("a [b/"));
  EXPECT_EQ(w.Sets("SetUDefParam"), QStringList({"0 SetUDefParam mask=0x8 element=1"}));
  EXPECT_EQ(w.Model(0).Sent<UDefParam>().back().Items[0].Name, QStringLiteral("a [b/"));
  EXPECT_EQ(w.syncs, QStringList({"9 0/0 3 1"}));
}

// The checks for all target instruments come before the first write. When the second instrument
// refuses, the first has already agreed but still receives nothing, so no instrument is left with
// a different expression.
TEST(UDefPanel, AnExpressionIsCheckedByTheModelOfEveryInstrumentItIsWrittenTo) {
  struct Case {
    bool all;
    const char* refusedBy;  // the instrument whose model refuses, or null
    QStringList checks, sets;
  } cases[] = {
      {false, nullptr, {"1 CheckUserFunction 4 URMS(E1)*2"}, {"1 SetUDefParam mask=0x4 element=5"}},
      {true,
       nullptr,
       {"0 CheckUserFunction 4 URMS(E1)*2", "1 CheckUserFunction 4 URMS(E1)*2"},
       {"0 SetUDefParam mask=0x4 element=5", "1 SetUDefParam mask=0x4 element=5"}},
      {true, "1", {"0 CheckUserFunction 4 URMS(E1)*2", "1 CheckUserFunction 4 URMS(E1)*2"}, {}},
  };
  for (const Case& c : cases) {
    // Gives the three cases the distinct traces 10, 20 and 21.
    SCOPED_TRACE(c.checks.size() * 10 + (c.refusedBy ? 1 : 0));
    UDefWorld w;
    w.Add(0, 7).Answer(Functions(20));
    w.Add(1, 7).Answer(Functions(20));
    if (c.refusedBy) w.Model(1).refused.insert(QStringLiteral("URMS(E1)*2"));
    w.allTarget = c.all;
    w.Target(c.all ? 0 : 2);
    if (c.all) w.Target(0);
    AppServices::Get().SetActiveSettingTarget([&c] { return std::pair<int, int>(c.all ? 0 : 2, 1); });
    w.Open();
    w.reg.ClearLog();
    w.Commit(4, 1, QStringLiteral("URMS(E1)*2"));
    EXPECT_EQ(w.Checks(), c.checks);
    EXPECT_EQ(w.Sets("SetUDefParam"), c.sets);
    EXPECT_EQ(w.app.messages, c.refusedBy ? std::vector<int>({2015}) : std::vector<int>());
    EXPECT_EQ(w.List().GetItemText(4, 1), c.refusedBy ? QStringLiteral("URMS(E1)") : QStringLiteral("URMS(E1)"));
  }
}

// With 3 of 20 functions on, the header counts as unchecked and a click switches all on; only when
// all 20 are on does it switch them off. Both go out as one call with element 0 instead of 20
// calls.
TEST(UDefPanel, TheHeaderCheckBoxWritesEveryStateOnceAndRefreshesEveryStateRow) {
  UDefWorld w;
  w.Add(0, 7).Answer(Functions(20, 30, 3));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_FALSE(p.HeaderChecked());
  w.reg.ClearLog();
  w.tree.ClearCalls();
  // The model has to report the new states before the click, as the tree cells and the header box
  // are compared with them afterwards.
  w.Model(0).Answer(Functions(20, 30, 20));
  p.SendMessage(fw::WM_LIST_HEADERCLICK, 0, 0);
  EXPECT_EQ(w.Sets("SetUDefParam"), QStringList({"0 SetUDefParam mask=0x2 element=0"}));
  const UDefParam sentOn = w.Model(0).Sent<UDefParam>().back();
  for (const UDefItem& item : sentOn.Items) EXPECT_EQ(item.State, 1);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(w.tree.Cell(9, {320 + k}, 4 * k + 1, 0, 0), QStringLiteral("ON")) << k;
    // Rows 0 to 2 were on before the click, so only the rows from 3 upwards must carry the style
    // of a changed cell.
    if (k >= 3) {
      ASSERT_TRUE(w.tree.Style(9, {320 + k}, 4 * k + 1, 0, 0)) << k;
      EXPECT_EQ(w.tree.Style(9, {320 + k}, 4 * k + 1, 0, 0)->mode, kItemStyleChanged.mode) << k;
    }
  }
  EXPECT_TRUE(p.HeaderChecked());
  EXPECT_EQ(w.syncs, QStringList({"9 0/0 1 1"}));
  // Every row on: the click switches them all off.
  w.reg.ClearLog();
  w.Model(0).Answer(Functions(20, 30, 0));
  p.SendMessage(fw::WM_LIST_HEADERCLICK, 0, 0);
  EXPECT_EQ(w.Sets("SetUDefParam"), QStringList({"0 SetUDefParam mask=0x2 element=0"}));
  const UDefParam sentOff = w.Model(0).Sent<UDefParam>().back();
  for (const UDefItem& item : sentOff.Items) EXPECT_EQ(item.State, 0);
  EXPECT_EQ(w.tree.Cell(9, {339}, 77, 0, 0), QStringLiteral("OFF"));
  EXPECT_FALSE(p.HeaderChecked());
}

TEST(UDefPanel, OneRowsCheckBoxWritesOnlyThatFunctionsState) {
  UDefWorld w;
  w.Add(0, 7).Answer(Functions(20));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // The box is switched before the message, which names only the row. Row 3 is function 4, hence
  // element=4 and Items[3].
  w.List().SetCheck(3, true);
  w.Model(0).Answer(Functions(20, 30, 0));
  p.SendMessage(fw::WM_LIST_ITEMCLICK, 3, 0);
  EXPECT_EQ(w.Sets("SetUDefParam"), QStringList({"0 SetUDefParam mask=0x2 element=4"}));
  EXPECT_EQ(w.Model(0).Sent<UDefParam>().back().Items[3].State, 1);
}

// After the refusal the cell falls back to the stored "F2", and QueryLeave says no once and then
// yes. A valid edit afterwards is written as usual.
TEST(UDefPanel, ARefusedTreeEditShowsTheStoredValueAndRefusesTheNextLeaveOnce) {
  UDefWorld w;
  w.Add(0, 7).Answer(Functions(20));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // Row 7 is 4 * 1 + 3, the Name of function 2 in group 321; row 5 below is 4 * 1 + 1, its State.
  w.tree.Type(9, {321}, 7, 0, 0, QStringLiteral("x\\y"));
  p.ApplyTreeEdit(0, 0, 9, 7);
  EXPECT_TRUE(w.Sets("SetUDefParam").isEmpty());
  EXPECT_EQ(w.tree.Cell(9, {321}, 7, 0, 0), QStringLiteral("F2"));
  EXPECT_FALSE(p.QueryLeave());
  EXPECT_TRUE(p.QueryLeave());
  w.tree.Type(9, {321}, 5, 0, 0, QStringLiteral("ON"));
  p.ApplyTreeEdit(0, 0, 9, 5);
  EXPECT_EQ(w.Sets("SetUDefParam"), QStringList({"0 SetUDefParam mask=0x2 element=2"}));
}

// The expression limit comes from the model's GetUserFunctionMax, whereas the name keeps its limit
// of 8 characters. Asking for the editor of an expression cell has a side effect: in the common
// column it opens the calculator.
TEST(UDefPanel, TheEditorsTakeTheModelsExpressionLimitAndAnExpressionCellOpensTheCalculator) {
  for (int limit : {50, 60}) {
    SCOPED_TRACE(limit);
    UDefWorld w;
    w.Add(0, limit == 60 ? 17 : 7, 2).Answer(Functions(20));
    w.Model(0).Value(QStringLiteral("GetUserFunctionMax"), limit);
    w.Target(1);
    P& p = w.Open();
    ControlEditMode expression, name, state;
    EXPECT_EQ(p.GetControlEditMode(0, 1, 9, 6, &expression), kEditText);
    EXPECT_EQ(expression.textLimit, limit);
    EXPECT_EQ(p.GetControlEditMode(0, 0, 9, 7, &name), kEditColumnText);
    EXPECT_EQ(name.textLimit, 8);
    EXPECT_EQ(name.editColumn, 1);
    EXPECT_EQ(p.GetControlEditMode(0, 0, 9, 5, &state), kEditSwitch);
    // Has to be looked up before the common column is asked below, since that call creates the
    // calculator.
    auto* calc = dynamic_cast<CCalculatorCtrlDlg*>(GetDetailParameterMain()->Calculator());
    EXPECT_EQ(calc, nullptr);  // an element column opens nothing
    ControlEditMode again;
    p.GetControlEditMode(0, 0, 9, 6, &again);
    calc = dynamic_cast<CCalculatorCtrlDlg*>(GetDetailParameterMain()->Calculator());
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->Equipment(), 0);
    // Row 6 belongs to the second function, (6 - 1) / 4 = 1 counted from 0.
    EXPECT_EQ(calc->TargetRow(), 1);
    EXPECT_EQ(calc->Expression(), QStringLiteral("URMS(E1)"));
    EXPECT_TRUE(calc->IsVisible());
  }
}

TEST(UDefPanel, TheCalculatorsApplyWritesTheExpressionThroughThePanel) {
  UDefWorld w;
  w.Add(0, 7).Answer(Functions(20));
  w.Target(1);
  P& p = w.Open();
  p.OpenCalculator();
  auto* calc = dynamic_cast<CCalculatorCtrlDlg*>(GetDetailParameterMain()->Calculator());
  ASSERT_NE(calc, nullptr);
  // Points the calculator at row 2, so the apply below has to reach function 3.
  GetDetailParameterMain()->ShowCalc(2, w.List().GetItemText(2, 1));
  calc->SetDlgItemText(CCalculatorCtrlDlg::kExpression, QStringLiteral("URMS(E1)*2"));
  w.reg.ClearLog();
  calc->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CCalculatorCtrlDlg::kApplyButton, fw::BN_CLICKED), 0);
  // Posted messages are delivered here, before the log is read.
  uitest::deliverPosted();
  EXPECT_EQ(w.Sets("SetUDefParam"), QStringList({"0 SetUDefParam mask=0x4 element=3"}));
  EXPECT_EQ(w.Model(0).Sent<UDefParam>().back().Items[2].Expression, QStringLiteral("URMS(E1)*2"));
}

}  // namespace

namespace {

TEST(UDefPanel, MixedModelsGetRowsForTheLargestAndEveryInstrumentKeepsItsOwnCells) {
  UDefWorld w;
  w.Add(0, 6, 1).Answer(Functions(8, 22));   // QX600: 8 functions, no Name
  w.Add(1, 7, 1).Answer(Functions(20, 30));  // QX7300: 20 with Name
  w.Target(1);
  w.Open();
  w.LoadTree();
  EXPECT_EQ(w.List().GetItemCount(), 8);  // the target's functions
  EXPECT_TRUE(w.tree.HasRow(9, {339}, 78));
  // Two instruments of one element each give a common and an element column apiece, with one more
  // blank at the end. The first has 8 functions, so its cells for function 20 stay empty while the
  // second shows its expression.
  EXPECT_EQ(w.tree.Columns(9, {339}, 78), QStringList({"", "", "URMS(E1)", "", ""}));
  EXPECT_EQ(w.tree.Columns(9, {320}, 3), QStringList({"", "", "F1", "", ""}));
  EXPECT_EQ(w.tree.Cell(9, {320}, 2, 0, 0), QStringLiteral("URMS(E1)"));
}

}  // namespace

}  // namespace udef_panel_test
