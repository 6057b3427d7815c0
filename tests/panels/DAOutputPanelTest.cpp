/*
 * Tests the panel for the D/A output settings, which shows a channel's fields both as a list row
 * and as rows of the parameter tree. A fake instrument answers with a prepared record; opening the
 * panel and loading the tree fill both views from it. A choice or typed value in either view
 * becomes a set call with a field mask and a one-based channel, after which the views are
 * refreshed from what the instrument answers. The set log, the message boxes and the cell texts
 * show the outcome, and the log is cleared before an edit whose calls are to be counted.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>

#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "controls/CListComboEx.h"
#include "controls/CListEdit.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/settings/CSettingDAOutput.h"
#include "panels/base/SettingDialogTable.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"
#include "DAOutputPanelWorld.h"
#include "PanelKitTestWorld.h"

namespace da_output_panel_test {

namespace {

using namespace panelkittest;
using namespace datest;


int ListHeight(P& p) {
  fw::RECT r;
  p.ChannelList().GetWindowRect(&r);
  return r.bottom - r.top;
}

// The tree has one row per channel plus one per field. Six fields give 20 * 7 = 140 rows; without
// the order field it is 4 * 6 = 24 and 12 * 6 = 72. Column kind 0 is the channel number, and kind
// 3, the order, is missing where the instrument lacks it.
TEST(DAOutputPanel, ChannelCountAndFieldSetShapeTreeAndListAndShortenTheList) {
  struct Case {
    const char* name;
    int channels, available;
    int treeRows;
    std::vector<int> kinds;
    int shorter;
  };
  const Case cases[] = {
      {"QX7300: 20 channels", 20, kAllFields, 140, {0, 1, 2, 3, 4, 5, 6}, 0},
      {"QX410 with 4 channels", 4, kNoOrder, 24, {0, 1, 2, 4, 5, 6}, 270},
      {"QX410 with 12 channels", 12, kNoOrder, 72, {0, 1, 2, 4, 5, 6}, 136},
  };
  // Taken from the case that expects no shortening. That case has to come first, because the
  // others are measured against it.
  int fullHeight = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.reg.Add(0).Answer(DA(c.channels, c.available));
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    EXPECT_EQ(w.TreeRows(), c.treeRows);
    EXPECT_EQ(p.ColumnKinds(), c.kinds);
    EXPECT_EQ(w.list().GetItemCount(), c.channels);
    EXPECT_EQ(w.list().GetColumnTitle(0), QStringLiteral("Ch"));
    EXPECT_EQ(w.tree.GroupCaption(kKey), QStringLiteral("3/223"));
    if (c.shorter == 0) fullHeight = ListHeight(p);
    else EXPECT_EQ(fullHeight - ListHeight(p), c.shorter);
    fw::RECT frame, panel;
    p.GetDlgItem(kPanelFrameId)->GetWindowRect(&frame);
    p.GetWindowRect(&panel);
    // The frame has to follow the shortened list, so its distance to the panel's lower edge is the
    // same in each case.
    EXPECT_EQ(panel.bottom - frame.bottom, 10);
    dlglayout::SavePicture(p, QStringLiteral("panel-da-output-%1ch").arg(c.channels));
    // Opening and loading only read; nothing may be written to the instrument.
    EXPECT_TRUE(w.Sets().isEmpty());
  }
}

// "---" marks a field that does not apply, whereas an empty cell marks an index outside its list.
// Channel index 4 has an unknown function, so its element and order are empty as well; at index 8
// an unknown range mode leaves its own cell empty and turns Max and Min into "---".
TEST(DAOutputPanel, CellsFollowTheDashRulesAndAnIndexOutsideItsListGivesAnEmptyCellWithoutEditor) {
  World w;
  DAOutputParam r = DA(20);
  r.Channel[4].Function.current = 9;  // past the function list
  r.Channel[5].Element.current = 7;   // past its element list
  r.Channel[6].Order.current = 5;     // past channel 1's order list
  r.Channel[7].RangeMode.current = 0; // fixed: no Max and Min
  r.Channel[8].RangeMode.current = 8; // past the range-mode list
  w.reg.Add(0).Answer(r);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  struct Row {
    int ch;
    QStringList cells;  // Function, Element, Order, RangeMode, Max, Min
  };
  const Row rows[] = {
      {0, {"None", "---", "---", "MANUAL", "5.000E+0", "-5.000E+0"}},
      {1, {"U", "2", "---", "MANUAL", "5.000E+0", "-5.000E+0"}},
      {2, {"Uk", "2", "2", "MANUAL", "5.000E+0", "-5.000E+0"}},
      {4, {"", "", "", "MANUAL", "5.000E+0", "-5.000E+0"}},
      {5, {"U", "", "---", "MANUAL", "5.000E+0", "-5.000E+0"}},
      {6, {"Uk", "2", "", "MANUAL", "5.000E+0", "-5.000E+0"}},
      {7, {"F", "---", "---", "FIXED", "---", "---"}},
      {8, {"None", "---", "---", "", "---", "---"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ch);
    QStringList list, tree;
    for (int kind = 1; kind <= 6; ++kind) {
      list << w.Cell(row.ch, kind);
      // A channel's tree row is 126 plus its index, and its field items are numbered 6 * channel +
      // kind. Channel index 4 with kind 2 is row 130, item 26.
      tree << w.tree.Cell(kKey, {126 + row.ch}, 6 * row.ch + kind, 0, 0);
    }
    EXPECT_EQ(list, row.cells);
    EXPECT_EQ(tree, row.cells);
  }
  // No editor where the cell has nothing to choose or edit.
  for (auto [ch, kind] : std::vector<std::pair<int, int>>{{4, 2}, {4, 3}, {0, 2}, {7, 5}, {7, 6}, {1, 3}}) {
    SCOPED_TRACE(QStringLiteral("%1/%2").arg(ch).arg(kind).toStdString());
    // Covers both reasons for having no editor, the empty cell and the "---" cell. The list must
    // open neither kind of editor, and the tree's query for the same field must answer 0.
    w.ClickCell(ch, kind);
    EXPECT_EQ(w.list().GetComboEditor(), nullptr);
    EXPECT_EQ(w.list().GetTextEditor(), nullptr);
    ControlEditMode mode;
    EXPECT_EQ(p.GetControlEditMode(0, 0, kKey, 6 * ch + kind, &mode), 0);
  }
  EXPECT_TRUE(w.Sets().isEmpty());
}

TEST(DAOutputPanel, AComboChoiceWritesThatChannelOneBasedAndRefreshesRowTreeAndOtherPage) {
  World w;
  w.reg.Add(0).Answer(DA(20));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();
  // The fake does not work out the effect of a set; it returns the record it was given. The state
  // expected after the choice must therefore be in place before the choice is made.
  DAOutputParam after = DA(20);
  after.Channel[3].Function.current = 2;  // "Uk": element and order apply
  w.reg.models[0]->Answer(after);

  w.ClickCell(3, P::kFunction);
  EXPECT_EQ(w.ComboChoices(), QStringList({"None", "U", "Uk", "F"}));
  // Moving the focus back to the list closes the combo opened by the click, so that Choose starts
  // without an open editor.
  w.list().SetFocus();
  uitest::deliverPosted();
  w.Choose(3, P::kFunction, 2);
  // The mask is one bit at the position of the column kind: function, kind 1, gives 0x2 and range
  // mode, kind 4, gives 0x10. Channel index 3 is sent as element 4.
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDAOutputParam mask=0x2 element=4"}));
  EXPECT_EQ(w.reg.models[0]->Sent<DAOutputParam>().back().Channel[3].Function.current, 2);
  // The notice for the other page ends with the channel's tree row, 126 + 3 = 129.
  EXPECT_EQ(w.syncs, QStringList({"12 0/4 1 1 129"}));
  EXPECT_EQ(w.Cell(3, P::kElement), QStringLiteral("2"));
  EXPECT_EQ(w.Cell(3, P::kOrder), QStringLiteral("2"));
  EXPECT_EQ(w.tree.Cell(kKey, {129}, 6 * 3 + 1, 0, 0), QStringLiteral("Uk"));
  EXPECT_EQ(w.tree.Style(kKey, {129}, 6 * 3 + 1, 0, 0)->mode, kItemStyleChanged.mode);

  // The range mode: fixed turns Max and Min into "---" with no editor.
  DAOutputParam fixed = after;
  fixed.Channel[3].RangeMode.current = 0;
  w.reg.models[0]->Answer(fixed);
  w.Choose(3, P::kRangeMode, 0);
  EXPECT_EQ(w.Sets().last(), QStringLiteral("0 SetDAOutputParam mask=0x10 element=4"));
  EXPECT_EQ(w.Cell(3, P::kMax), QStringLiteral("---"));
  EXPECT_EQ(w.Cell(3, P::kMin), QStringLiteral("---"));

  // The choice already made sends nothing.
  w.reg.ClearLog();
  // The record already holds index 0, so choosing it again is no change and must not reach the
  // instrument.
  w.Choose(3, P::kRangeMode, 0);
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(p.Record().Channel[3].RangeMode.current, 0);
}

TEST(DAOutputPanel, TypedMaxIsCheckedAgainstItsLimitsAnEqualValueWritesNothing) {
  World w;
  w.reg.Add(0).Answer(DA(20));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();

  // The comparison is by value: "5" equals the stored 5.0, so nothing is sent and the cell returns
  // to its formatted text.
  w.Type(2, P::kMax, QStringLiteral("5"));  // the value it has
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.Cell(2, P::kMax), QStringLiteral("5.000E+0"));
  EXPECT_TRUE(w.app.messages.empty());

  // A value beyond the limit is refused with box 2019 and the old text is restored. The editor
  // opens again on the same cell so that the user can correct the entry.
  w.Type(2, P::kMax, QStringLiteral("250"));  // over 100
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.app.messages, std::vector<int>({2019}));
  EXPECT_EQ(w.Cell(2, P::kMax), QStringLiteral("5.000E+0"));
  ASSERT_NE(w.list().GetTextEditor(), nullptr);  // open again on the same cell
  EXPECT_EQ(w.list().GetTextEditor()->Item(), 2);
  w.list().SetFocus();
  uitest::deliverPosted();

  EXPECT_TRUE(p.QueryLeave());  // the refused text is gone from the cell

  w.Type(2, P::kMin, QStringLiteral("-7.5"));
  // Min is kind 6, hence mask 0x40, and channel index 2 is sent as element 3.
  EXPECT_EQ(w.Sets().last(), QStringLiteral("0 SetDAOutputParam mask=0x40 element=3"));
  EXPECT_DOUBLE_EQ(w.reg.models[0]->Sent<DAOutputParam>().back().Channel[2].Min.GetRealValue(), -7.5);
}

TEST(DAOutputPanel, LeavingChecksOnlyTheTypedValuesOfManualRanges) {
  World w;
  DAOutputParam r = DA(20);
  r.Channel[0].RangeMode.current = 0;  // fixed: "---", whose number 0 lies outside 1..100
  r.Channel[0].Max = Real(7, 5.0, 1.0, 100.0);
  r.Channel[1].Max = Real(7, 5.0, 1.0, 100.0);
  w.reg.Add(0).Answer(r);
  w.Target(1);
  P& p = w.Open();
  EXPECT_TRUE(p.QueryLeave());
  // A manual range's cell holding a text the instrument would refuse.
  w.list().SetItemText(1, p.ColumnOf(P::kMax), QStringLiteral("0"));
  EXPECT_FALSE(p.QueryLeave());
  EXPECT_TRUE(w.app.messages.empty());
}

// All instruments are the target here, yet an edit in a tree column belongs to that column's
// instrument alone. A list edit has no such column and goes to each of them.
TEST(DAOutputPanel, TreeEditsGoToTheColumnsInstrumentOnlyAndRefusedMaxBlocksLeavingOnce) {
  World w;
  w.reg.Add(0).Answer(DA(20));
  w.reg.Add(1).Answer(DA(20));
  w.allTarget = true;
  w.Target(0);
  P& p = w.Open();
  w.LoadTree();
  w.reg.ClearLog();

  struct Case {
    int item;
    const char* text;
    QString sent;  // the set's line, empty: none
    int pending;   // the leave query refuses once
  };
  const Case cases[] = {
      {6 * 1 + 1, "Volt", "1 SetDAOutputParam mask=0x2 element=2", 0},   // unknown function: index 0
      {6 * 1 + 4, "MANUAL-FV", "1 SetDAOutputParam mask=0x10 element=2", 0},
      {6 * 1 + 5, "abc", "1 SetDAOutputParam mask=0x20 element=2", 0},  // no number: 0, within the limits
      {6 * 1 + 5, "1000", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    w.reg.ClearLog();
    w.tree.Type(kKey, {127}, c.item, 1, 0, QString::fromLatin1(c.text));
    p.ApplyTreeEdit(1, 0, kKey, c.item);
    EXPECT_EQ(w.Sets(), c.sent.isEmpty() ? QStringList() : QStringList({c.sent}));
    // A refused value makes the first leave query fail and is then forgotten, so the second query
    // passes. After accepted edits both pass.
    EXPECT_EQ(p.QueryLeave(), c.pending == 0);
    EXPECT_TRUE(p.QueryLeave());
  }
  const DAOutputParam sent = w.reg.models[1]->Sent<DAOutputParam>().front();
  // The unknown name was sent as index 0, which is "None".
  EXPECT_EQ(sent.Channel[1].Function.current, 0);
  EXPECT_EQ(w.tree.Cell(kKey, {127}, 6 + 5, 1, 0), QStringLiteral("5.000E+0"));  // the value back
  EXPECT_GE(w.tree.Reopened(kKey, {127}, 6 + 5, 1, 0), 1);

  // A list change with ALL goes to every instrument in order.
  w.reg.ClearLog();
  w.Choose(0, P::kFunction, 3);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDAOutputParam mask=0x2 element=1", "1 SetDAOutputParam mask=0x2 element=1"}));
}

// Instruments of different shape share the tree. Where an instrument lacks a channel or a field,
// its column stays empty and the other instrument's value does not move into it.
TEST(DAOutputPanel, MixedInstrumentsKeepEachCellInItsColumnAndAnotherShapeRebuildsTheList) {
  World w;
  w.reg.Add(0).Answer(DA(20));
  w.reg.Add(1).Answer(DA(4, kNoOrder));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  const int firstHeight = ListHeight(p);
  // Channel 6 exists on instrument 0 only; the order field too.
  EXPECT_EQ(w.tree.Columns(kKey, {131}, 6 * 5 + 1), QStringList({"U", "", "", "", ""}));
  EXPECT_EQ(w.tree.Columns(kKey, {127}, 6 * 1 + 3), QStringList({"---", "", "", "", ""}));
  EXPECT_EQ(w.tree.Columns(kKey, {127}, 6 * 1 + 2), QStringList({"2", "", "2", "", ""}));

  // The target moves to the 4-channel instrument: the list takes its shape,
  // the panel keeps its height.
  w.Target(2);
  // The reload finds a target with another channel count and field set, so the list is rebuilt:
  // four rows, and -1 as the column of the missing order field. The list's height, however, is set
  // by the first opening and does not change.
  p.SyncReLoadData(1, 1, {}, 0, 0);
  EXPECT_EQ(w.list().GetItemCount(), 4);
  EXPECT_EQ(p.ColumnOf(P::kOrder), -1);
  EXPECT_EQ(ListHeight(p), firstHeight);
}

TEST(DAOutputPanel, RegistersItsFactoryAndATemplateWhoseControlsFit) {
  World w;
  w.reg.Add(0).Answer(DA(20));
  w.Target(1);
  // The panel is looked up by its setting key, the way code that does not know its class would
  // obtain it.
  const PanelFactory factory = FindPanelFactory(kKey);
  ASSERT_TRUE(factory);
  std::unique_ptr<CSettingBase> made = factory();
  EXPECT_NE(dynamic_cast<P*>(made.get()), nullptr);
  EXPECT_EQ(made->GetDialogId(), 1575);
  EXPECT_EQ(made->GetTitleKey(), 223);
  P& p = w.Open();
  QStringList problems;
  // Findings that name control 1535 are left out; any other layout problem fails the test and is
  // printed.
  for (const QString& problem : dlglayout::Problems(p))
    if (!problem.contains(QStringLiteral("1535 ("))) problems << problem;
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

}  // namespace da_output_panel_test
