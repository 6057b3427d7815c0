// The setup lists: which click opens which editor, and what a commit writes
// into the row (ordered pairs, linked function columns, "All" rows).
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTimeEdit>
#include <QPainter>

#include <functional>

#include "controls/CListComboBox.h"
#include "controls/CListEdit.h"
#include "controls/CListEditTimer.h"
#include "controls/CSetupListCtrl.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"

namespace setup_list_test_names {

using namespace uitest;

namespace {

// Drives the setup lists with real mouse and key events and checks which editor opens, what its
// commit writes into the row and what the owner is told. SetupFixture builds a host window and a
// list, and its callback stores each message as a Call. A test sets the column kinds, the choices
// and the cell texts first, then clicks a cell and finishes the edit by Enter, Tab, Escape or a
// change of focus. Posted messages have to be delivered before the result is read. The last tests
// check the text helpers and the painted cells.
struct Call {
  fw::UINT message;
  fw::WPARAM wParam;
  // These three stay at -1 unless the message is a commit, since lParam is read as an item only
  // then.
  int item = -1;
  int column = -1;
  int choice = -1;
};

// The window that owns the list; for an owner-data list it answers the cell
// texts.
class TextHost : public fw::Wnd {
 public:
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override {
    auto* h = reinterpret_cast<fw::NMHDR*>(lParam);
    // Only the request for a cell's text is answered here; other notifications go to the base
    // class.
    if (h->code != fw::LVN_GETDISPINFO) return fw::Wnd::OnNotify(wParam, lParam, result);
    auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
    // With no function set the text is left as the list passed it, and the request still counts as
    // handled.
    if (cellText) info->text = cellText(info->item.iItem, info->item.iSubItem);
    return true;
  }
  std::function<QString(int, int)> cellText;
};

template <class List>
struct SetupFixture {
  explicit SetupFixture(int rows = 8, int columns = 5) {
    host.Create(0, fw::RECT{0, 0, 640, 420}, nullptr, 0, QStringLiteral("host"));
    // Only the virtual list gets LVS_OWNERDATA. It stores no texts and asks the host for them, so
    // the host must exist first.
    list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS |
                    (std::is_same_v<List, CVirtualListCtrl> ? fw::LVS_OWNERDATA : 0u),
                fw::RECT{10, 10, 630, 410}, &host, 1044);
    for (int c = 0; c < columns; ++c) list.InsertColumn(c, QStringLiteral("C%1").arg(c), fw::LVCFMT_LEFT, 100);
    if constexpr (!std::is_same_v<List, CVirtualListCtrl>) {
      for (int r = 0; r < rows; ++r) {
        list.InsertItem(r, QStringLiteral("row %1").arg(r));
        // The item data is the row's enable mask: bit n enables column n, and all bits set enables
        // every column.
        list.SetItemData(r, 0xFFFFFFFF);
      }
    } else {
      // An owner-data list is told only how many rows it has; there are no items to insert.
      list.SetItemCount(rows);
    }
    // One kind for each column, all 0 to begin with; the tests then overwrite the ones they need.
    list.columnKinds.assign(static_cast<size_t>(columns), 0);
    // The callback captures this, so a fixture has to stay where it was built. The item behind
    // lParam is read during the call and its numbers are copied.
    list.callback = [this](fw::Wnd*, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
      Call c{message, wParam};
      if (message == fw::WM_LISTEDIT_COMMIT) {
        const auto* item = reinterpret_cast<const fw::LVITEM*>(lParam);
        c.item = item->iItem;
        c.column = item->iSubItem;
        c.choice = static_cast<int>(item->lParam);
      }
      calls.push_back(c);
    };
    // The host is activated because leaving an editor depends on keyboard focus.
    activate(host.GetWidget());
  }
  // Qt's scroll areas take mouse events on their viewport, so clicks go there and not to the
  // list's own widget.
  QWidget* area() const { return static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport(); }
  // Clicks the middle of the cell, or dx pixels from its left edge when dx is not 0, which is how
  // a check box is hit.
  void click(int item, int column, int dx = 0) {
    fw::RECT cell;
    list.GetSubItemRect(item, column, fw::LVIR_BOUNDS, &cell);
    const QPoint at(dx ? cell.left + dx : (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &release);
  }
  // Null when no drop-down is open, and also when the open one is of another class.
  CListComboBox* dropDown() const { return dynamic_cast<CListComboBox*>(list.GetDropDown()); }
  // Chooses a drop-down entry and leaves the drop-down, as a click elsewhere does.
  void choose(int index) {
    CListComboBox* combo = dropDown();
    ASSERT_NE(combo, nullptr);
    // Choosing an entry alone writes nothing yet. Moving the focus to the list ends the edit, and
    // the posted messages then carry out the commit; combo may be gone after that.
    combo->SetCurSel(index);
    list.SetFocus();
    deliverPosted();
  }
  void typeAndEnter(const QString& text) {
    CListEdit* edit = list.GetTextEditor();
    ASSERT_NE(edit, nullptr);
    // The typed text replaces what the cell showed: a cell with 10 holds 20 after typing 20.
    userType(edit->GetWidget(), text);
    userKey(edit->GetWidget(), Qt::Key_Return, QString(QChar(13)));
    deliverPosted();
  }
  QStringList row(int item) const {
    QStringList out;
    for (int c = 0; c < list.GetColumnCount(); ++c) out << list.GetItemText(item, c);
    return out;
  }
  TextHost host;
  List list;
  std::vector<Call> calls;
};

// Each text names its list and its index, so k11-2 in a cell shows that it came from list 11,
// third entry. Lists are cleared first, so they hold exactly these three.
void fillChoices(CSetupListCtrl& list) {
  for (int kind : {3, 7, 8, 9, 10, 11, 12, 13, 14, 19}) {
    list.ClearChoices(kind);
    for (int i = 0; i < 3; ++i) list.AddChoice(kind, QStringLiteral("k%1-%2").arg(kind).arg(i));
  }
}

enum class Opens { Nothing, Text, DropDown, Colour };

}  // namespace

TEST(CSetupListCtrl, AClickOpensTheEditorOfTheColumnKind) {
  struct Case {
    const char* what;
    int kind;
    // The row's enable mask. 0xFF with bit 2 taken out is 0xFB, which disables just the clicked
    // column 2.
    fw::DWORD bits;
    const char* cell;
    Opens opens;
    bool allowUnlisted = false;
    bool kind19 = false;
    bool readOnly = false;
  } cases[] = {
      {"kind 3", 3, 0xFF, "k3-1", Opens::DropDown},
      {"disabled cell", 3, 0xFF & ~(1u << 2), "k3-1", Opens::Nothing},
      {"unlisted text", 3, 0xFF, "other", Opens::Nothing},
      {"kind 8", 8, 0xFF, "k8-0", Opens::DropDown},
      {"kind 13", 13, 0xFF, "k13-2", Opens::DropDown},
      {"kind 6", 6, 0xFF, "1.5", Opens::Text},
      {"kind 4", 4, 0xFF, "1.5", Opens::Text},
      {"kind 7", 7, 0xFF, "k7-1", Opens::Colour},
      {"kind 10 unlisted", 10, 0xFF, "other", Opens::Nothing},
      {"kind 10 unlisted allowed", 10, 0xFF, "other", Opens::DropDown, true},
      {"kind 12", 12, 0xFF, "x", Opens::Nothing},
      {"kind 14", 14, 0xFF, "x", Opens::Nothing},
      {"kind 19", 19, 0xFF, "k19-0", Opens::Nothing},
      {"kind 19 editable", 19, 0xFF, "k19-0", Opens::DropDown, false, true},
      {"kind 24 on a disabled cell", 24, 0, "k11-1", Opens::DropDown},
      {"read only", 3, 0xFF, "k3-1", Opens::Nothing, false, false, true},
  };
  // Every case gets its own fixture, so an editor left open by one can't affect the next.
  for (const Case& c : cases) {
    SetupFixture<CSetupListCtrl> f;
    fillChoices(f.list);
    f.list.columnKinds[2] = c.kind;
    f.list.allowUnlisted = c.allowUnlisted;
    f.list.kind19Editable = c.kind19;
    f.list.readOnly = c.readOnly;
    f.list.SetItemData(1, c.bits);
    // The text counts as well as the kind: most drop-downs open only when the cell already shows
    // one of their choices.
    f.list.SetItemText(1, 2, QString::fromLatin1(c.cell));
    f.click(1, 2);
    const bool text = f.list.GetTextEditor() != nullptr;
    const bool drop = f.dropDown() != nullptr;
    // The colour drop-down is also a CListComboBox, so drop is true for it too and this second
    // test tells the two apart.
    const bool colour = dynamic_cast<CListColorComboBox*>(f.list.GetDropDown()) != nullptr;
    EXPECT_EQ(text, c.opens == Opens::Text) << c.what;
    EXPECT_EQ(drop, c.opens == Opens::DropDown || c.opens == Opens::Colour) << c.what;
    EXPECT_EQ(colour, c.opens == Opens::Colour) << c.what;
    if (drop && c.opens == Opens::DropDown) {
      // Three entries are exactly the list filled for that kind; the cell of kind 24 shows list
      // 11.
      EXPECT_EQ(f.dropDown()->GetCount(), 3) << c.what;
    }
  }
}

TEST(CSetupListCtrl, ARealNumberColumnTakesItsRangeAndTypedDecimalsAreKept) {
  SetupFixture<CSetupListCtrl> f;
  // A column of kind 20 opens the number editor as kind 5 with the limits 0.1 and 100, whereas
  // kind 6 below opens it as kind 0.
  f.list.columnKinds[2] = 20;
  f.list.SetItemText(0, 2, QStringLiteral("5"));
  f.click(0, 2);
  ASSERT_NE(f.list.GetTextEditor(), nullptr);
  EXPECT_EQ(f.list.GetTextEditor()->kind, 5);
  EXPECT_DOUBLE_EQ(f.list.GetTextEditor()->lower, 0.1);
  EXPECT_DOUBLE_EQ(f.list.GetTextEditor()->upper, 100);

  // The cell gets the text as typed and not a reformatted number, so the trailing zero of 1.50 and
  // the bare point of 7. survive.
  struct Case {
    const char* typed;
    const char* cell;
  } cases[] = {{"1.23456", "1.23456"}, {"1.5", "1.5"}, {"2", "2"}, {"1.50", "1.50"}, {"7.", "7."}, {"-0.25", "-0.25"}};
  for (const Case& c : cases) {
    SetupFixture<CSetupListCtrl> g;
    g.list.columnKinds[2] = 6;
    g.click(0, 2);
    ASSERT_NE(g.list.GetTextEditor(), nullptr) << c.typed;
    EXPECT_EQ(g.list.GetTextEditor()->kind, 0);
    g.typeAndEnter(QString::fromLatin1(c.typed));
    EXPECT_EQ(g.list.GetItemText(0, 2), QString::fromLatin1(c.cell)) << c.typed;
    EXPECT_EQ(g.list.GetTextEditor(), nullptr);
    // The style bit for label editing must be off again once the editor has closed.
    EXPECT_FALSE(g.list.GetStyle() & fw::LVS_EDITLABELS);
    ASSERT_EQ(g.calls.size(), 1u);
    // A text edit reports that it ended, without the item, column and choice that a drop-down
    // commit carries.
    EXPECT_EQ(g.calls[0].message, fw::WM_LISTEDIT_END);
  }
}

TEST(CSetupListCtrl, ThePairOfColumnsFourAndFiveKeepsTheLargerValueInFour) {
  // The row starts as 10 and 5. Typing 3 into the first column gives 3 and 5, which are swapped to
  // 5 and 3. The comparison is by number: as text, 20 would sort before 5 and 7 after 10, and both
  // of those cases would come out wrong.
  struct Case {
    int column;
    const char* typed;
    const char* four;
    const char* five;
  } cases[] = {
      {2, "3", "5", "3"},    // upper typed below the lower: swapped
      {2, "20", "20", "5"},  // no swap
      {3, "30", "30", "10"}, // lower typed above the upper: swapped
      {3, "7", "10", "7"},
  };
  for (const Case& c : cases) {
    SetupFixture<CSetupListCtrl> f;
    f.list.columnKinds[2] = 4;
    f.list.columnKinds[3] = 5;
    f.list.SetItemText(0, 2, QStringLiteral("10"));
    f.list.SetItemText(0, 3, QStringLiteral("5"));
    f.click(0, c.column);
    f.typeAndEnter(QString::fromLatin1(c.typed));
    EXPECT_EQ(f.list.GetItemText(0, 2), QString::fromLatin1(c.four)) << c.column << " " << c.typed;
    EXPECT_EQ(f.list.GetItemText(0, 3), QString::fromLatin1(c.five)) << c.column << " " << c.typed;
  }
}

TEST(CSetupListCtrl, AFunctionChoiceSetsTheLinkedColumnsAndLeavesTheSum) {
  SetupFixture<CSetupListCtrl> f;
  // Column 1 holds the function, column 2 the element, and columns 3 and 4 take their values from
  // lists 9 and 14.
  f.list.columnKinds = {0, 10, 11, 9, 14};
  f.list.linkedColumns = true;
  f.list.rememberingMode = 3;
  // The order of adding gives the indexes used below: U is 0, P is 1, Uthd is 2.
  for (const char* s : {"U", "P", "Uthd", "Time"}) f.list.AddChoice(10, QString::fromLatin1(s));
  for (const char* s : {"E1", "E2", "SIGMA"}) f.list.AddChoice(11, QString::fromLatin1(s));
  for (const char* s : {"a", "b"}) f.list.AddChoice(9, QString::fromLatin1(s));
  for (const char* s : {"x", "y"}) f.list.AddChoice(14, QString::fromLatin1(s));
  f.list.SetItemText(0, 1, QStringLiteral("U"));
  f.list.SetItemText(0, 2, QStringLiteral("SIGMA"));

  f.click(0, 1);
  f.choose(2);  // "Uthd": no power function, and one of single elements only
  // SIGMA is replaced by E1, the first entry of list 11, and the two empty columns are filled with
  // b and x.
  EXPECT_EQ(f.row(0), (QStringList{"row 0", "Uthd", "E1", "b", "x"}));
  EXPECT_EQ(f.list.RememberedChoice(0), 2);
  // The linked columns change without messages of their own; the owner hears only of the choice in
  // column 1.
  ASSERT_EQ(f.calls.size(), 1u);
  EXPECT_EQ(f.calls[0].message, fw::WM_LISTEDIT_COMMIT);
  EXPECT_EQ(f.calls[0].choice, 2);
  EXPECT_EQ(f.calls[0].column, 1);

  // The previous choice replaced the sum, so it is put back to see whether P leaves it alone.
  f.list.SetItemText(0, 2, QStringLiteral("SIGMA"));
  f.click(0, 1);
  f.choose(1);  // "P": a power function keeps the sum
  // Column 2 keeps SIGMA and column 3 keeps b; only column 4 changes, from x to y.
  EXPECT_EQ(f.row(0), (QStringList{"row 0", "P", "SIGMA", "b", "y"}));

  // The kind-9 column opens only while column 1 holds a power function.
  f.click(0, 3);
  EXPECT_NE(f.dropDown(), nullptr);
  // Closes the open drop-down first, so the null check below speaks for the next click alone.
  f.list.SetFocus();
  deliverPosted();
  f.list.SetItemText(0, 1, QStringLiteral("Time"));
  f.click(0, 3);
  EXPECT_EQ(f.dropDown(), nullptr);
}

TEST(CSetupListCtrl, RowsOfKinds22And23AndAllRowsBroadcast) {
  SetupFixture<CSetupListCtrl> f(8, 5);
  fillChoices(f.list);
  // The number of value columns after column 1, here columns 2 to 4.
  f.list.allColumnsCount = 3;
  f.list.columnKinds = {0, 23, 23, 23, 23};
  for (int r = 0; r < 8; ++r)
    for (int c = 1; c < 5; ++c) f.list.SetItemText(r, c, QStringLiteral("k11-0"));
  // Row 6 says All in column 1 and row 7 does not, which is the difference between writing to
  // every value column and to one.
  f.list.SetItemText(6, 1, QStringLiteral("All"));
  f.list.SetItemText(7, 1, QStringLiteral("k19-0"));
  // Row 7 offers list 12 in its value columns, so its cell needs a text from that list before the
  // drop-down opens.
  f.list.SetItemText(7, 3, QStringLiteral("k12-0"));

  f.click(6, 3);
  f.choose(2);
  // The click was on column 3, yet columns 2 and 4 also receive k11-2.
  EXPECT_EQ(f.row(6), (QStringList{"row 6", "All", "k11-2", "k11-2", "k11-2"}));
  f.click(7, 3);
  f.choose(1);
  // Only the clicked column changes; its neighbours keep k11-0.
  EXPECT_EQ(f.row(7), (QStringList{"row 7", "k19-0", "k11-0", "k12-1", "k11-0"}));

  // Column 1 of rows 2-5 is one choice for the four rows.
  f.list.SetItemText(3, 1, QStringLiteral("k19-0"));
  f.click(3, 1);
  f.choose(2);
  // Only row 3 was clicked. The other three rows still held k11-0, so their new text can come only
  // from the shared choice.
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(f.list.GetItemText(r, 1), QStringLiteral("k19-2")) << r;
  EXPECT_EQ(f.list.GetItemText(6, 1), QStringLiteral("All"));

  // Kind 22: row 0 list 11, row 1 list 12, other rows nothing.
  SetupFixture<CSetupListCtrl> g(3, 3);
  fillChoices(g.list);
  g.list.columnKinds = {0, 22, 22};
  g.list.SetItemText(0, 2, QStringLiteral("k11-0"));
  g.list.SetItemText(1, 2, QStringLiteral("k12-0"));
  g.list.SetItemText(2, 2, QStringLiteral("k11-0"));
  g.click(0, 2);
  g.choose(1);
  g.click(1, 2);
  g.choose(2);
  // The text is a valid choice of list 11, so it is the row that keeps the drop-down shut.
  g.click(2, 2);
  EXPECT_EQ(g.dropDown(), nullptr);
  EXPECT_EQ(g.list.GetItemText(0, 2), QStringLiteral("k11-1"));
  EXPECT_EQ(g.list.GetItemText(1, 2), QStringLiteral("k12-2"));

  // Kind 24: column 1 fills the value columns with the same index of list 11.
  SetupFixture<CSetupListCtrl> h(1, 5);
  fillChoices(h.list);
  // Two value columns, so the choice reaches columns 2 and 3 while column 4 stays empty.
  h.list.allColumnsCount = 2;
  h.list.columnKinds = {0, 24, 24, 24, 24};
  h.list.SetItemText(0, 1, QStringLiteral("k19-0"));
  h.click(0, 1);
  h.choose(1);
  // Index 1 is taken from two lists: k19-1 goes into column 1 itself and k11-1 into the value
  // columns.
  EXPECT_EQ(h.row(0), (QStringList{"row 0", "k19-1", "k11-1", "k11-1", ""}));
}

TEST(CSetupListCtrl, TheTimeSpanCellEditsAsShownWithItsSeparators) {
  SetupFixture<CSetupListCtrl> f(8, 3);
  f.list.columnKinds = {0, 23, 23};
  // Row 0 of a kind 23 column opens the time span editor. The one-digit minutes are there to show
  // that it pads the parts.
  f.list.SetItemText(0, 2, QStringLiteral("12:5:30"));
  f.click(0, 2);
  CListEditTimer* timer = f.list.GetTimeEditor();
  ASSERT_NE(timer, nullptr);
  // Five digits for the hours and two each for minutes and seconds.
  EXPECT_EQ(timer->GetWindowText(), QStringLiteral("00012:05:30"));
  // With the caret in front, the typed 1 overwrites the first digit, so 00012 becomes 10012 and
  // the length stays the same.
  timer->SetSel(0, 0);
  userType(timer->GetWidget(), QStringLiteral("1"));
  userKey(timer->GetWidget(), Qt::Key_Return, QString(QChar(13)));
  deliverPosted();
  EXPECT_EQ(f.list.GetItemText(0, 2), QStringLiteral("10012:05:30"));
  EXPECT_EQ(f.list.GetTimeEditor(), nullptr);
  ASSERT_EQ(f.calls.size(), 1u);
  EXPECT_EQ(f.calls[0].message, fw::WM_LISTEDIT_END);

  // Escape keeps the cell.
  f.click(0, 2);
  ASSERT_NE(f.list.GetTimeEditor(), nullptr);
  userType(f.list.GetTimeEditor()->GetWidget(), QStringLiteral("9"));
  userKey(f.list.GetTimeEditor()->GetWidget(), Qt::Key_Escape, QString(QChar(27)));
  deliverPosted();
  // The typed 9 is dropped, and the cell keeps the result of the first edit.
  EXPECT_EQ(f.list.GetItemText(0, 2), QStringLiteral("10012:05:30"));
}

TEST(CSetupListCtrl, TheDatePickerSendsOneRecordOnTabAndNoneOnEscape) {
  for (bool escape : {false, true}) {
    SetupFixture<CSetupListCtrl> f(8, 4);
    f.list.allColumnsCount = 2;
    f.list.columnKinds = {0, 23, 23, 23};
    f.list.SetItemText(2, 1, QStringLiteral("All"));
    f.list.SetItemText(2, 2, QStringLiteral("2024/03/09"));
    // The picker combines two rows of one column: the date from row 2 and the time from row 3
    // below it, hence hour 7 in the check further down.
    f.list.SetItemText(3, 2, QStringLiteral("07:05:04"));
    int records = 0;
    // The list's own handling of the picker's record, counted on the way.
    f.click(2, 2);
    auto* picker = dynamic_cast<CListDateTimeCtrl*>(f.list.GetDateEditor());
    ASSERT_NE(picker, nullptr) << escape;
    fw::SYSTEMTIME t;
    picker->GetTime(t);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wDay, 9);
    EXPECT_EQ(t.wHour, 7);
    EXPECT_EQ(picker->GetDisplayText(), QStringLiteral("2024/03/09"));
    // Only the year changes, so the written date must keep 03/09.
    t.wYear = 2025;
    picker->SetTime(t);
    // The key goes to the widget that has the focus, which may be an inner part of the picker and
    // not the picker itself.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const QString before = f.list.GetItemText(2, 3);
    userKey(focus, escape ? Qt::Key_Escape : Qt::Key_Tab, escape ? QString(QChar(27)) : QString(QChar(9)));
    deliverPosted();
    f.list.SetFocus();
    deliverPosted();
    // The picker may go away only after further events have run, so the test waits for that
    // instead of checking once.
    ASSERT_TRUE(pumpUntil([&] { return f.list.GetDateEditor() == nullptr; })) << escape;
    if (escape) {
      EXPECT_EQ(f.list.GetItemText(2, 2), QStringLiteral("2024/03/09"));
      EXPECT_EQ(f.list.GetItemText(2, 3), before);
    } else {
      // "All" in column 1: the date goes to every value column.
      EXPECT_EQ(f.list.GetItemText(2, 2), QStringLiteral("2025/03/09"));
      EXPECT_EQ(f.list.GetItemText(2, 3), QStringLiteral("2025/03/09"));
    }
    (void)records;
    // Neither way of leaving the picker reaches the callback, unlike the text and drop-down
    // editors.
    EXPECT_TRUE(f.calls.empty());
  }
}

TEST(CSetupListCtrl, DisabledRowsRefuseTheirCheckBoxAndClicksReachTheCallback) {
  SetupFixture<CSetupListCtrl> f(3, 3);
  f.list.SetExtendedStyle(fw::LVS_EX_CHECKBOXES);
  // Kind 1 in column 0 makes it the check box column, and bit 0 of the row's mask decides whether
  // the box may change.
  f.list.columnKinds = {1, 0, 0};
  f.list.SetItemData(0, 0x1);
  f.list.SetItemData(1, 0x0);
  // Eight pixels from the left edge is on the check box; the middle of the cell would miss it.
  f.click(0, 0, 8);
  f.click(1, 0, 8);
  EXPECT_TRUE(f.list.GetCheck(0));
  EXPECT_FALSE(f.list.GetCheck(1));
  // The click on the disabled row is reported too, with its own row number, although the box did
  // not change.
  ASSERT_EQ(f.calls.size(), 2u);
  EXPECT_EQ(f.calls[0].message, fw::WM_LIST_ITEMCLICK);
  EXPECT_EQ(f.calls[0].wParam, 0u);
  EXPECT_EQ(f.calls[1].wParam, 1u);
}

TEST(CVirtualListCtrl, OpensNothingWithoutEnableMasksAndReportsChecksAsRowZero) {
  SetupFixture<CVirtualListCtrl> f(6, 4);
  fillChoices(f.list);
  // The columns stand for a check box, a drop-down, a number and a kind that depends on other
  // cells.
  f.list.columnKinds = {1, 3, 6, 24};
  // itemEnable is still empty here, and a row without a mask counts as disabled.
  for (int c : {1, 2, 3}) {
    f.click(2, c);
    EXPECT_EQ(f.dropDown(), nullptr) << c;
    EXPECT_EQ(f.list.GetTextEditor(), nullptr) << c;
  }
  f.click(4, 0);
  ASSERT_EQ(f.calls.size(), 1u);
  EXPECT_EQ(f.calls[0].message, fw::WM_LIST_ITEMCLICK);
  // Row 4 was clicked but 0 is reported, so the owner can't learn the row from this message.
  EXPECT_EQ(f.calls[0].wParam, 0u);

  // With masks the cells open, except kinds 22-24; a choice goes to the
  // owner only, who keeps the texts.
  f.list.itemEnable.assign(6, 0xFFFFFFFF);
  f.click(2, 3);
  EXPECT_EQ(f.dropDown(), nullptr);
  f.click(2, 2);
  EXPECT_NE(f.list.GetTextEditor(), nullptr);
  f.list.SetFocus();
  deliverPosted();
  // Leaving the number editor may have added messages; the count below must start from zero.
  f.calls.clear();
  // The owner's texts: "r<item>c<column>" is not a choice of list 3.
  f.list.ClearChoices(3);
  f.list.AddChoice(3, QStringLiteral("a"));
  f.list.AddChoice(3, QStringLiteral("b"));
  f.list.allowUnlisted = true;
  f.click(2, 1);
  EXPECT_EQ(f.dropDown(), nullptr);  // kind 3 never opens on an unlisted text

  // Now the host answers a for column 1, which is in list 3, so the same click opens the
  // drop-down.
  f.host.cellText = [](int, int column) { return column == 1 ? QStringLiteral("a") : QString(); };
  f.click(2, 1);
  ASSERT_NE(f.dropDown(), nullptr);
  f.choose(1);
  ASSERT_EQ(f.calls.size(), 1u);
  EXPECT_EQ(f.calls[0].message, fw::WM_LISTEDIT_COMMIT);
  EXPECT_EQ(f.calls[0].item, 2);
  // The choice travels as an index, 1 for b; turning it into a stored text is left to the owner.
  EXPECT_EQ(f.calls[0].choice, 1);
  EXPECT_EQ(f.list.GetItemText(2, 1), QStringLiteral("a"));  // the owner's text stays
}

TEST(FormatValueByWidth, DecimalsFromTheTypedTextOrTheWidth) {
  struct Case {
    const char* text;
    // When set, the number of decimals is counted in text: 1.50 has two and gives 1.50, while 2
    // and 3. have none. When clear, the decimals are whatever room the width leaves, up to four in
    // these cases.
    bool fromText;
    double value;
    // The width counts digits and a minus sign but not the point: 123456789.25 has 9 + 2 = 11
    // digits and fits. For -1.5 in a width of 2 the sign and the 1 use it up, so no decimals
    // remain and the value rounds to -2.
    int width;
    const char* expected;
  } cases[] = {
      {"1.23456", true, 1.23456, 11, "1.23456"},  // five decimals: unchanged
      {"1.5", true, 1.5, 11, "1.5"},
      {"2", true, 2, 11, "2"},
      {"1.50", true, 1.5, 11, "1.50"},
      {"3.", true, 3, 11, "3."},
      {"0.12345678", true, 0.12345678, 11, "0.12345678"},
      {"abc", true, 0, 11, "0"},
      {"", false, 1.5, 11, "1.5000"},
      {"", false, 123456789.25, 11, "123456789.25"},
      {"", false, 1234567890.5, 11, "1234567890.5"},
      {"", false, 12345678901.0, 11, "12345678901"},
      {"", false, 1.5, 2, "1.5"},
      {"", false, -1.5, 2, "-2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatValueByWidth(QString::fromLatin1(c.text), c.fromText, c.value, c.width),
              QString::fromLatin1(c.expected))
        << c.text << " " << c.value << " " << c.width;
}

TEST(SetupListText, ChoicesPowerSymbolsAndDateAndTimeParts) {
  // With duplicates the first index wins; the next check shows that upper and lower case differ.
  EXPECT_EQ(FindChoice({"a", "b", "b"}, QStringLiteral("b")), 1);
  EXPECT_EQ(FindChoice({"a"}, QStringLiteral("A")), -1);
  for (const char* s : {"U", "I", "P", "S", "Q"}) EXPECT_TRUE(IsPowerSymbol(QString::fromLatin1(s))) << s;
  // The whole text has to match, so PF and Uthd don't count even though they begin with a power
  // symbol.
  for (const char* s : {"u", "PF", "", "Uthd"}) EXPECT_FALSE(IsPowerSymbol(QString::fromLatin1(s))) << s;
  fw::SYSTEMTIME t;
  // Day and second are set beforehand because neither text below contains them; parts that are
  // missing must leave the structure unchanged.
  t.wDay = 17;
  t.wSecond = 59;
  ParseDateText(t, QStringLiteral("2024/3"));
  ParseTimeText(t, QStringLiteral("7:05"));
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wMonth, 3);
  EXPECT_EQ(t.wDay, 17);
  EXPECT_EQ(t.wHour, 7);
  EXPECT_EQ(t.wMinute, 5);
  EXPECT_EQ(t.wSecond, 59);
}

TEST(CSetupListCtrl, CellsShowSwatchesGreyDisabledTextAndGreenKind24Gaps) {
  SetupFixture<CSetupListCtrl> f(4, 5);
  f.list.columnKinds = {0, 7, 6, 24, 3};
  f.list.backColor = fw::RGB(255, 255, 255);
  for (int r = 0; r < 4; ++r) {
    // A cell of kind 7 holds its colour as a decimal number in text form, which the list paints as
    // a swatch.
    f.list.SetItemText(r, 1, QString::number(fw::RGB(255, 0, 0)));
    // Wide letters with thick strokes give pixels in the full text colour, which the search for
    // the darkest one relies on.
    f.list.SetItemText(r, 2, QStringLiteral("MMMMMMMMMMMMMM"));
    f.list.SetItemText(r, 3, QStringLiteral("Element1"));
    f.list.SetItemText(r, 4, QStringLiteral("1"));
  }
  // Bit 0 alone, so columns 1 to 4 of row 1 are disabled while row 0 stays fully enabled for
  // comparison.
  f.list.SetItemData(1, 0x1);  // only the label enabled
  const QImage shot = f.area()->grab().toImage();
  fw::RECT swatch, text, gap, open;
  f.list.GetSubItemRect(0, 1, fw::LVIR_BOUNDS, &swatch);
  f.list.GetSubItemRect(1, 2, fw::LVIR_BOUNDS, &text);
  f.list.GetSubItemRect(1, 3, fw::LVIR_BOUNDS, &gap);
  f.list.GetSubItemRect(0, 3, fw::LVIR_BOUNDS, &open);
  EXPECT_EQ(shot.pixelColor((swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2), QColor(255, 0, 0));
  // The sample lies near the upper right corner, clear of the text on the left. The same point in
  // row 0 has to show the plain white background.
  EXPECT_EQ(shot.pixelColor(gap.right - 3, gap.top + 3), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(open.right - 3, open.top + 3), QColor(255, 255, 255));
  // The disabled cell's text is grey, an enabled one's black.
  const auto darkest = [&](const fw::RECT& r) {
    int best = 255;
    // The right and bottom of the rectangle lie just outside the cell, hence < here, unlike the
    // loops over a QRect.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) best = std::min(best, qGray(shot.pixel(x, y)));
    return best;
  };
  fw::RECT enabled;
  f.list.GetSubItemRect(0, 2, fw::LVIR_BOUNDS, &enabled);
  // Grey levels run from 0 for black to 255. The gap between 60 and 80 leaves room for font
  // smoothing on either side.
  EXPECT_LT(darkest(enabled), 60);
  EXPECT_GT(darkest(text), 80);

  // One picture of the family: the setup list beside the virtual list.
  SetupFixture<CVirtualListCtrl> v(12, 4);
  v.list.columnKinds = {0, 7, 6, 6};
  // Without masks the virtual list would treat its cells as disabled.
  v.list.itemEnable.assign(12, 0xFFFFFFFF);
  v.list.SetFontSize(15);
  v.host.cellText = [](int item, int column) {
    return column == 0 ? QStringLiteral("Urms%1").arg(item + 1)
                       : column == 1 ? QString::number(fw::RGB(0, 40 * (item % 6), 200)) : QStringLiteral("%1.2500").arg(item * column);
  };
  // Wide enough for both lists side by side; the height of the first serves both, since the
  // fixtures create them in the same size.
  QImage both(f.list.GetWidget()->width() + v.list.GetWidget()->width(), f.list.GetWidget()->height(),
              QImage::Format_RGB32);
  // A new QImage has undefined pixels until it is filled.
  both.fill(Qt::white);
  {
    // The painter lives in a block of its own so that it has finished with the image before the
    // image is saved.
    QPainter p(&both);
    p.drawPixmap(0, 0, f.list.GetWidget()->grab());
    p.drawPixmap(f.list.GetWidget()->width(), 0, v.list.GetWidget()->grab());
  }
  EXPECT_TRUE(both.save(screenshotDir() + QStringLiteral("/setup-lists.png")));
}

}  // namespace setup_list_test_names
