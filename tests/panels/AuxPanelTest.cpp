/*
 * Runs the auxiliary-input settings panel against scripted instruments and checks what it sends,
 * shows and refuses. A test registers its instruments, names the target, opens the panel and,
 * where tree cells matter, loads the tree. It then acts as the operator through window messages,
 * mouse events or tree edits. The effects are read from the shared call log, the message boxes,
 * the recorded tree and the list's cells. Because a successful write becomes the instrument's next
 * answer, a reread after it returns what the panel just sent.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>

#include "controls/CListEdit.h"
#include "framework/ui/Edit.h"
#include "panels/motor/CSettingAux.h"
#include "AuxPanelWorld.h"

namespace aux_panel_test {

namespace {

using namespace auxtest;
using P = CSettingAux;

using namespace auxpaneltest;

// Adds instruments and operator gestures to the shared panel world. Register the instruments
// before Open, and call LoadTree before using tree cells. The helpers that reach into the panel
// need it to be open.
struct AuxWorld : PanelWorld<P> {
  std::vector<std::unique_ptr<AuxInstrument>> instruments;
  AuxInstrument& AddAux(int index, const AuxParam& start = Aux(), int elements = 1) {
    // Held by pointer so that an instrument keeps its address when the vector grows; the registry
    // and the references handed to tests rely on that. The index doubles as the name that starts
    // its log lines, as in "1 SetAuxParam".
    instruments.push_back(std::make_unique<AuxInstrument>(QString::number(index), start));
    AuxInstrument& m = *instruments.back();
    m.UseLog(reg.log);
    m.Value(QStringLiteral("GetElementNum"), elements);
    EquipmentEntry e;
    // The entry is read, changed and put back, so fields not set here keep their values.
    reg.cfg.GetEquipmentEntry(index, e);
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = &m;
    reg.cfg.PutEquipmentEntry(index, e);
    return m;
  }
  // The registry holds raw pointers to the instruments. The destructor body runs before the vector
  // is destroyed, so the entries are gone before the objects they point to.
  ~AuxWorld() { reg.cfg.DropEquipmentEntries(); }
  fw::Edit& Edit(int id) { return *dynamic_cast<fw::Edit*>(panel->GetDlgItem(id)); }
  // The operator types into an edit and leaves it.
  void TypeAndLeave(int id, const QString& text) {
    Edit(id).SetWindowText(text);
    // The kill-focus notification is sent by hand, after the text is in place, because setting the
    // text moves no focus.
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(Edit(id).GetSafeHwnd()));
  }
  // The operator ends an edit of a scaling-point cell with `text`.
  void TypeCell(int row, int column, const QString& text) {
    panel->ScalingList().SetItemText(row, column, text);
    // The message carries just the row and the column, so the text must already be in the cell
    // when it is sent.
    panel->SendMessage(fw::WM_LISTEDIT_END, row, column);
  }
  QString Cell(int row, int column) { return panel->ScalingList().GetItemText(row, column); }
  // A click of the operator into the scaling-point list at a point of its
  // rows' area.
  void ClickList(QPoint at) {
    // A Qt scroll area takes its mouse events on the viewport, so the events go there and `at` is
    // in viewport coordinates.
    QWidget* area = static_cast<QAbstractScrollArea*>(panel->ScalingList().GetWidget())->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), area->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &press);
    // Qt reports the buttons still held after the event, so the release names the left button as
    // its cause but none as held.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), area->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &release);
    uitest::deliverPosted();
  }
  QPoint CellCentre(int row, int column) {
    fw::RECT cell;
    panel->ScalingList().GetSubItemRect(row, column, fw::LVIR_BOUNDS, &cell);
    return QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  }
  // A value typed into the tree's cell of an instrument.
  void TreeEdit(int itemId, int equipment, const QString& text) {
    // Finds the group an item hangs under. Item 11 is at the top level; odd items below it and 14
    // to 19 belong to AUX1 under 12; the rest belong to AUX2 under 13. So 9 gives 12, 10 gives 13
    // and 25 gives 13.
    const int parent = itemId == 11 ? -1 : (itemId % 2 == 1 && itemId < 12) || (itemId >= 14 && itemId < 20) ? 12 : 13;
    tree.Type(kSettingAux, parent == -1 ? ParameterTree::Path{} : ParameterTree::Path{parent}, itemId, equipment, 0,
              text);
    // Gets the position but not the text, so the cell must be typed into first.
    panel->ApplyTreeEdit(equipment, 0, kSettingAux, itemId);
  }
  QStringList Sets() const { return Calls(QStringLiteral("SetAuxParam")); }
};

// The mask has one bit, the number of the written field. Items below 12 use their own number, so
// item 9 gives 0x200. The scaling points share fields 14 to 19 between the channels and the
// element tells them apart: item 14 is field 14 with element 1, and item 25 is field 25 - 6 = 19,
// 0x80000, with element 2.
TEST(AuxPanel, ATreeItemIsWrittenAsItsFieldAndChannelToItsColumnsInstrumentOnly) {
  struct Case {
    int item;
    const char* text;
    const char* set;
  };
  const Case cases[] = {
      {25, "5", "1 SetAuxParam mask=0x80000 element=2"},  // P2[Y] of AUX2
      {14, "2", "1 SetAuxParam mask=0x4000 element=1"},   // A of AUX1
      {21, "-3", "1 SetAuxParam mask=0x8000 element=2"},  // B of AUX2
      {2, "Flow", "1 SetAuxParam mask=0x4 element=0"},
      {9, "20V", "1 SetAuxParam mask=0x200 element=0"},
      {4, "2.5", "1 SetAuxParam mask=0x10 element=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    AuxWorld w;
    w.AddAux(0);
    AuxInstrument& second = w.AddAux(1);
    w.allTarget = true;  // the column decides
    w.Target(1);
    w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    w.TreeEdit(c.item, 1, QString::fromLatin1(c.text));
    EXPECT_EQ(w.Sets(), QStringList({QString::fromLatin1(c.set)}));
    EXPECT_TRUE(w.app.boxes.isEmpty());
    if (c.item == 25) {
      // The log shows just the mask and the element, so the sent record is checked for the value
      // and for the channel that holds it.
      EXPECT_EQ(second.Sent<AuxParam>().back().Channel[1].P2Y.GetRealValue(), 5.0);
    }
  }
}

// The reread asks for two fields in one call: 0x280 is bits 7 and 9, 0x500 is bits 8 and 10. Bits
// 9 and 10 are the ranges of AUX1 and AUX2, the same numbers as their tree items.
TEST(AuxPanel, AnAutoRangeChangeRereadsItsChannelsRangeAndShowsIt) {
  const std::pair<int, const char*> cases[] = {{P::kAutoRange1, "0 GetAuxParam mask=0x280 element=0"},
                                               {P::kAutoRange2, "0 GetAuxParam mask=0x500 element=0"}};
  for (const auto& [list, reread] : cases) {
    SCOPED_TRACE(list);
    AuxWorld w;
    AuxInstrument& eq = w.AddAux(0);
    w.Target(1);
    w.Open();
    w.LoadTree();
    w.reg.ClearLog();
    // The instrument moves the range itself once auto range is on.
    eq.OnGet<AuxParam>([](AuxParam& r, int) {
      // Replacing the whole record would also wipe the mask of the request, so it is saved and put
      // back.
      const int mask = r.Mask;
      r = Aux(1, 1);
      // Choice 1 is "2V" while the panel opened on choice 3, "10V". Seeing "2V" afterwards
      // therefore proves that the answer was reread.
      r.Range = {List({"1V", "2V", "5V", "10V", "20V"}, 1), List({"1V", "2V", "5V", "10V", "20V"}, 1)};
      r.Mask = mask;
      return 0;
    });
    w.Choose(list, 1);
    EXPECT_TRUE(w.Calls(QStringLiteral("GetAuxParam")).contains(QString::fromLatin1(reread)));
    const int range = list == P::kAutoRange1 ? P::kRange1 : P::kRange2;
    EXPECT_EQ(w.List(range).GetCurSel(), 1);
    EXPECT_EQ(w.tree.Cell(kSettingAux, {list == P::kAutoRange1 ? 12 : 13}, list == P::kAutoRange1 ? 9 : 10, 0, 0),
              QStringLiteral("2V"));
  }
}

TEST(AuxPanel, TheLineFilterReloadsBothMeasurePanelsLitFromTheListPlainFromTheTree) {
  AuxWorld w;
  w.AddAux(0);
  // Two measure panels stand at places 0 and 1, so the journal can show that both are reloaded.
  // The second number of its entries is 1 after a list choice and 0 after a tree edit.
  StandIn favourite(w.page, kSettingMeasure, 327), setting(w.page, kSettingMeasure, 327);
  w.others[{kSettingMeasure, 0}] = &favourite.panel;
  w.others[{kSettingMeasure, 1}] = &setting.panel;
  w.Target(1);
  w.Open();
  w.LoadTree();
  hosttest::Journal().clear();
  w.Choose(P::kLineFilter, 2);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetAuxParam mask=0x800 element=0"}));
  EXPECT_EQ(hosttest::Journal(), QStringList({"16 ReloadPanel 0 1 place 0", "16 ReloadPanel 0 1 place 1"}));

  hosttest::Journal().clear();
  w.reg.ClearLog();
  w.TreeEdit(11, 0, QStringLiteral("50Hz"));  // no such choice
  EXPECT_EQ(w.Sets(), QStringList({"0 SetAuxParam mask=0x800 element=0"}));
  // "50Hz" is not among OFF, 100Hz and 1kHz, and is sent as choice 0. The list choice above had
  // left the record at 2, so the 0 is no leftover.
  EXPECT_EQ(w.instruments[0]->Sent<AuxParam>().back().LineFilter.current, 0);
  EXPECT_EQ(hosttest::Journal(), QStringList({"16 ReloadPanel 0 0 place 0", "16 ReloadPanel 0 0 place 1"}));
}

TEST(AuxPanel, NamesRefuseAtBackslashAndBracketAndTakeEveryOtherPrintableText) {
  struct Case {
    const char* typed;
    bool refused;
  };
  const Case cases[] = {{"a@b", true}, {"a\\b", true}, {"a]b", true},      {"A-z_0 [~", false},
                        {"!#$%&'(", false}, {"", false},  {"{|}^`?:;", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AuxWorld w;
    w.AddAux(0);
    w.Target(1);
    P& p = w.Open();
    w.TypeAndLeave(P::kName1, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets().size(), c.refused ? 0 : 1);
    EXPECT_EQ(w.app.boxes, c.refused ? QStringList({"#2025"}) : QStringList());
    EXPECT_EQ(p.NameText[0], c.refused ? QStringLiteral("Speed") : QString::fromLatin1(c.typed));
    EXPECT_EQ(p.InputPending(), c.refused);
    if (!c.refused) {
      EXPECT_EQ(w.instruments[0]->Sent<AuxParam>().back().Name[0], QString::fromLatin1(c.typed));
    }
  }
}

TEST(AuxPanel, NameEditorsTakeEightCharactersAndAClearedTreeCellIsRefusedSilently) {
  AuxWorld w;
  // Three elements widen instrument 0's block of tree columns, so the column found for instrument
  // 1 below depends on them.
  w.AddAux(0, Aux(), 3);
  w.AddAux(1, Aux(), 2);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_EQ(w.Edit(P::kName1).GetLimitText(), 8);
  EXPECT_EQ(w.Edit(P::kUnit2).GetLimitText(), 8);
  ControlEditMode name;
  EXPECT_EQ(p.GetControlEditMode(1, 0, kSettingAux, 6, &name), kEditColumnText);
  EXPECT_EQ(name.textLimit, 8);
  // For a text cell the choices carry its present text; item 6 is the unit of AUX2.
  EXPECT_EQ(name.choices, QStringList({"Nm"}));
  EXPECT_EQ(name.editColumn, w.tree.GetColumnIndex(1, 0));  // behind instrument 0's four columns

  w.reg.ClearLog();
  w.TreeEdit(1, 1, QString());
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_TRUE(w.app.boxes.isEmpty());
  EXPECT_EQ(w.tree.Cell(kSettingAux, {12}, 1, 1, 0), QStringLiteral("Speed"));
  EXPECT_EQ(w.tree.Reopened(kSettingAux, {12}, 1, 1, 0), 1);
  // The first query uses up the refusal and the second one passes, so the order of these two calls
  // matters.
  EXPECT_FALSE(p.QueryLeave());
  EXPECT_TRUE(p.QueryLeave());
}

TEST(AuxPanel, AScalingOfZeroIsRefusedWithItsLimitsAndTheLeaveQueryRefusesOnce) {
  // Zero lies below the lower limit and "abc" is no number; both end in the same box and the old
  // text.
  for (const char* typed : {"0", "abc"}) {
    SCOPED_TRACE(typed);
    AuxWorld w;
    w.AddAux(0);
    w.Target(1);
    P& p = w.Open();
    w.TypeAndLeave(P::kScaling2, QString::fromLatin1(typed));
    EXPECT_TRUE(w.Sets().isEmpty());
    EXPECT_EQ(w.app.boxes, QStringList({"Please input a value from 0.0001 to 99999.9999."}));
    EXPECT_EQ(p.ScalingText[1], QStringLiteral("1.0000"));
    EXPECT_EQ(w.Edit(P::kScaling2).GetWindowText(), p.ScalingText[1]);
    EXPECT_FALSE(p.QueryLeave());
    EXPECT_TRUE(p.QueryLeave());
  }
  AuxWorld w;
  w.AddAux(0);
  w.Target(1);
  w.Open();
  w.TypeAndLeave(P::kScaling1, QStringLiteral("99999.9999"));  // a limit itself is valid
  // Bit 3 is the scaling of AUX1. The write goes out, so the range check includes its upper limit.
  EXPECT_EQ(w.Sets(), QStringList({"0 SetAuxParam mask=0x8 element=0"}));
}

// A row's field is 14 plus the row, and the column is the channel. Row 3, column 2 is therefore
// field 17, mask 0x20000, element 2, and its tree item is 20 + 3 = 23.
TEST(AuxPanel, AScalingPointOutOfRangeShowsItsLimitsInExponentFormRestoresAndReopens) {
  AuxWorld w;
  w.AddAux(0);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  EXPECT_EQ(w.Cell(3, 2), QStringLiteral("1.000E+0"));
  w.TypeCell(3, 2, QStringLiteral("5000"));
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.app.boxes, QStringList({"Please input a value from -1.000E+3 to 1.000E+3."}));
  EXPECT_EQ(w.Cell(3, 2), QStringLiteral("1.000E+0"));
  // An assertion, not an expectation, because the next line dereferences the editor.
  ASSERT_NE(p.ScalingList().GetTextEditor(), nullptr);
  EXPECT_EQ(p.ScalingList().GetTextEditor()->GetWindowText(), QStringLiteral("1.000E+0"));
  EXPECT_FALSE(p.InputPending());  // list edits leave the flag alone

  // The same value in another form writes nothing; a valid one writes P1[Y]
  // of AUX2 as field 17 with channel 2.
  w.TypeCell(3, 2, QStringLiteral("1.0000"));
  EXPECT_TRUE(w.Sets().isEmpty());
  w.TypeCell(3, 2, QStringLiteral("-12.5"));
  EXPECT_EQ(w.Sets(), QStringList({"0 SetAuxParam mask=0x20000 element=2"}));
  EXPECT_EQ(w.Cell(3, 2), QStringLiteral("-1.250E+1"));
  EXPECT_EQ(w.tree.Cell(kSettingAux, {13}, 23, 0, 0), QStringLiteral("-1.250E+1"));
  EXPECT_EQ(w.syncs, QStringList({"20 0/0 17 0 1"}));
}

TEST(AuxPanel, AFailedPointWriteKeepsTheTypedTextAndTheLeaveQueryRefusesWhileItIsOutOfRange) {
  AuxWorld w;
  AuxInstrument& eq = w.AddAux(0);
  // With a result other than 0 the scripted instrument does not adopt the record, so its answer
  // still holds 1.0.
  eq.Result(QStringLiteral("SetAuxParam"), 863);
  w.Target(1);
  P& p = w.Open();
  w.TypeCell(0, 1, QStringLiteral("7"));
  EXPECT_EQ(w.Sets().size(), 1);
  EXPECT_EQ(w.Cell(0, 1), QStringLiteral("7"));
  EXPECT_TRUE(w.syncs.isEmpty());
  // The typed 7 was not written, yet it lies within -1000 to 1000, so leaving is allowed.
  EXPECT_TRUE(p.QueryLeave());
  // The text is set without the end-of-edit message. The query therefore has to judge the cell
  // itself, and it refuses again for as long as the bad text stays, unlike the single refusal
  // after an edit control.
  p.ScalingList().SetItemText(0, 1, QStringLiteral("9E+9"));
  EXPECT_FALSE(p.QueryLeave());
  EXPECT_FALSE(p.QueryLeave());
}

TEST(AuxPanel, AClickIntoAValueCellOfTheSelectedRowOpensItsEditorAndNowhereElse) {
  AuxWorld w;
  w.AddAux(0);
  w.Target(1);
  P& p = w.Open();
  CListCtrlEx& list = p.ScalingList();
  w.ClickList(w.CellCentre(5, 1));  // selects the row
  w.ClickList(w.CellCentre(5, 0));  // the labels' column
  EXPECT_EQ(list.GetTextEditor(), nullptr);
  // Row 5 is the last of six, so three row heights further down lies below the rows.
  const QPoint below = w.CellCentre(5, 1) + QPoint(0, 3 * list.GetRowHeight());
  w.ClickList(below);
  EXPECT_EQ(list.GetTextEditor(), nullptr);
  // Clicked twice: the first click makes sure that the row is selected, whatever the click below
  // the rows did, and the second opens the editor.
  w.ClickList(w.CellCentre(5, 2));
  w.ClickList(w.CellCentre(5, 2));
  ASSERT_NE(list.GetTextEditor(), nullptr);
  EXPECT_EQ(list.GetTextEditor()->GetWindowText(), QStringLiteral("1.000E+0"));
}

TEST(AuxPanel, TheScalingListIsLaidOutAndThePanelFitsItsTemplate) {
  AuxWorld w;
  w.AddAux(0);
  w.Target(1);
  P& p = w.Open();
  CListCtrlEx& list = p.ScalingList();
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetItemCount(), 6);
  EXPECT_EQ(list.GetItemText(4, 0), QStringLiteral("P2[X]"));
  EXPECT_EQ(list.listKind, CListCtrlEx::kAuxInput);
  w.CheckLayout(QStringLiteral("panel-aux"));
}

// ---- Auto range ----

TEST(AuxPanel, AutoRangeOnAnyInstrumentKeepsTheWorkerAndOffOnAllRemovesOnlyThisPanel) {
  AuxWorld w;
  w.AddAux(0);
  AuxInstrument& second = w.AddAux(1);
  w.Target(1);
  P& p = w.Open();
  const fw::HWND self = p.GetSafeHwnd();
  const fw::HWND motorAux = static_cast<fw::HWND>(0x4242);  // the motor/AUX panel's window
  // A second window is entered as a user of the same worker, so the test can tell removing this
  // panel from stopping the worker for everyone.
  w.app.users[2].insert(motorAux);

  second.Answer(Aux(0, 1));  // only the second instrument has AUX2 auto range on
  // The target, instrument 0, has auto range off on both channels, so the check has to look beyond
  // the target.
  EXPECT_TRUE(p._CheckAutoRange());
  EXPECT_EQ(w.app.calls.back(), QStringLiteral("start 2 %1").arg(self));

  second.Answer(Aux());
  EXPECT_FALSE(p._CheckAutoRange());
  EXPECT_EQ(w.app.calls.back(), QStringLiteral("stop 2 %1").arg(self));
  EXPECT_EQ(w.app.users[2], std::set<fw::HWND>({motorAux}));
  EXPECT_TRUE(w.app.Running());

  // The list switches it on and off on the target.
  w.app.users[2].clear();
  w.Choose(P::kAutoRange1, 1);
  EXPECT_TRUE(w.app.Running());
  // The set of users was emptied above, which leaves this panel as the sole user; switching off
  // then stops the worker.
  w.Choose(P::kAutoRange1, 0);
  EXPECT_FALSE(w.app.Running());
}

// A report needs bit 0x10 or 0x20 to count, but the record decides which channels are reread. Bits
// 0x20 with just AUX1 on reread AUX1, mask 0x200.
TEST(AuxPanel, WorkerReportsReloadTheChannelsTheRecordHasOnAndOnlyInTheSettingMode) {
  struct Case {
    const char* name;
    int mode;
    int bits;
    int on1, on2;
    QStringList gets;  // the range rereads
  };
  const Case cases[] = {
      {"AUX2 report, AUX1 on", 1, 0x20, 1, 0, {"0 GetAuxParam mask=0x200 element=0"}},
      {"both on", 1, 0x10, 1, 1, {"0 GetAuxParam mask=0x200 element=0", "0 GetAuxParam mask=0x400 element=0"}},
      {"element bits only", 1, 0x0F, 1, 1, {}},
      {"measure mode", 0, 0x30, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AuxWorld w;
    w.AddAux(0, Aux(c.on1, c.on2));
    w.Target(1);
    P& p = w.Open();
    w.LoadTree();
    w.app.CurrentMode = c.mode;
    w.reg.ClearLog();
    p.SendMessage(fw::WM_RANGE_UPDATED, 0, c.bits);
    QStringList rereads;
    for (const QString& line : w.Calls(QStringLiteral("GetAuxParam")))
      if (line.endsWith(QStringLiteral("mask=0x200 element=0")) || line.endsWith(QStringLiteral("mask=0x400 element=0")))
        rereads << line;
    EXPECT_EQ(rereads, c.gets);
    // The loop above picks out pure range reads. This line also catches other reads: where no
    // reread is expected, nothing may be read at all.
    EXPECT_EQ(w.Calls(QStringLiteral("Get")).isEmpty(), c.gets.isEmpty());
  }
}

// The highlight flag belongs to the class. A tree edit turns it off and a choice in a list turns
// it on again; in between, moved ranges still update the tree and the list, but in the plain
// style.
TEST(AuxPanel, AfterATreeEditWhileAutoRangeRunsMovedRangesShowPlainUntilTheNextListChoice) {
  AuxWorld w;
  AuxInstrument& eq = w.AddAux(0, Aux(1, 0));
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  w.TreeEdit(1, 0, QStringLiteral("Shaft"));
  EXPECT_FALSE(P::AutoRangeHighlight());
  AuxParam moved = Aux(1, 0);
  moved.Name[0] = QStringLiteral("Shaft");
  moved.Range[0].current = 0;
  eq.Answer(moved);
  p.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x10);
  EXPECT_EQ(w.tree.Cell(kSettingAux, {12}, 9, 0, 0), QStringLiteral("1V"));
  EXPECT_EQ(w.tree.Style(kSettingAux, {12}, 9, 0, 0)->mode, kItemStylePlain.mode);
  EXPECT_EQ(w.List(P::kRange1).GetCurSel(), 0);

  w.Choose(P::kLineFilter, 1);
  EXPECT_TRUE(P::AutoRangeHighlight());
  moved.Range[0].current = 2;
  // The scripted answer replaces the whole record, so it must repeat the filter choice just
  // written or the reread would undo it.
  moved.LineFilter.current = 1;
  eq.Answer(moved);
  p.SendMessage(fw::WM_RANGE_UPDATED, 0, 0x10);
  EXPECT_EQ(w.tree.Cell(kSettingAux, {12}, 9, 0, 0), QStringLiteral("5V"));
  EXPECT_EQ(w.tree.Style(kSettingAux, {12}, 9, 0, 0)->mode, kItemStyleChanged.mode);
}

}  // namespace

}  // namespace aux_panel_test
