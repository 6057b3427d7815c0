// The parameter tree-list: which editor each edit kind opens, what typed
// text and keys commit, the F2 and Tab walks, check boxes, the level
// commands, the recorded expansion and the column fit.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "controls/CTreeComboBox.h"
#include "controls/CTreeCtrlEx.h"
#include "controls/CTreeDateEditors.h"
#include "controls/CTreeEdit.h"
#include "controls/CTreeViewEx.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/DC.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/Images.h"
#include "framework/ui/Menu.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentEntry.h"
#include "support/FakeEquipment.h"

namespace tree_ctrl_ex_test {

using namespace uitest;

namespace {

// Runs a CTreeCtrlEx inside a recording view, with a scripted host that says how a cell may be
// edited. TreeFixture wires these together with a config, and the tests send mouse and key events
// to the Qt widgets as a user would. The tree asks the host for the edit kind, opens an editor,
// and hands a committed value to the view, which records it. Part of this work is posted, so
// deliverPosted has to run before a result is read. Cells of a row travel as one string joined by
// this separator.
const QChar kSep = kTreeCellSeparator;

// The setting window as the tree sees it: a cell's edit kind by (item id,
// column), and the equipment being set.
class StandInHost : public TreeEditHost {
 public:
  // Tests fill this by position, for example Cell{1, {}, {}, {0, 0, 1}} for a switch with its
  // values, so the order of the fields matters.
  struct Cell {
    int kind = 0;
    QStringList choices;
    QStringList suffixes;
    std::vector<int> ints;
    int textLimit = 0;
    int editColumn = 0;
  };
  // Gives three kinds of answer: nullopt when the setting key is not 2, meaning no panel owns the
  // item; 0 when the panel exists but the cell is not listed; otherwise the listed kind with its
  // details. Elements count from 0 and columns from 1, so element 0 is looked up as column 1.
  std::optional<int> GetControlEditMode(int, int element, int settingKey, int itemId, ControlEditMode& mode) override {
    // Counted before any early return, so a test can tell that the tree refused a cell without
    // asking at all.
    ++asked;
    if (settingKey != 2) return std::nullopt;
    const auto it = cells.find({itemId, element + 1});
    if (it == cells.end()) return 0;
    mode.choices = it->second.choices;
    mode.suffixes = it->second.suffixes;
    mode.intValues = it->second.ints;
    mode.textLimit = it->second.textLimit;
    mode.editColumn = it->second.editColumn;
    // The same moment for any cell, 2024-01-02 10:20:30. A date editor that starts from the
    // panel's value therefore commits 2024/01/02 whatever the cell shows.
    mode.dateTime = fw::SYSTEMTIME{2024, 1, 0, 2, 10, 20, 30, 0};
    return it->second.kind;
  }
  bool GetSettingEquipment(EquipmentEntry& entry) override {
    if (!equipment) return false;
    entry.EqID = modelKind;
    entry.Equipment = equipment;
    return true;
  }
  std::map<std::pair<int, int>, Cell> cells;
  int asked = 0;
  // Not owned. Null makes GetSettingEquipment return false, which is how a test plays a window
  // with no equipment being set.
  CEquipment* equipment = nullptr;
  int modelKind = 0;
};

// The parameter tree view's stand-in: records each applied value.
class RecordingView : public CTreeViewEx {
 public:
  struct Apply {
    fw::HTREEITEM item;
    int column;
    QString text;
  };
  // Records the value first and then lets the real view handle it, so tests see both the call and
  // its effect. The base result is dropped and the test's own answer goes back to the tree.
  int ApplyEditedValue(fw::HTREEITEM item, int column, const QString& itemText, const QString& newText) override {
    applies.push_back({item, column, newText});
    CTreeViewEx::ApplyEditedValue(item, column, itemText, newText);
    return answer;
  }
  std::vector<Apply> applies;
  // 0 lets a Tab walk go on to the next column; 1 plays a panel that holds the value pending.
  int answer = 0;
};

class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 560, 320}, nullptr, 0, QStringLiteral("setting")); }
};

// One tree with five columns and a root item, built afresh by each test or case. The config is
// registered before the view is created and unregistered after the view is gone, so the view has
// it for its whole life. The view is made with new and taken down by DestroyWindow, not by delete.
struct TreeFixture {
  TreeFixture() {
    AppServices::Get().SetConfig(&config);
    view = new RecordingView;
    view->CreateView(&host, 3, nullptr);
    view->OnInitialUpdate();
    // These add up to 500, which fits the 560-pixel host, so nothing scrolls until a test widens a
    // column. Many expected coordinates below are sums of these widths: column 1 starts at 140,
    // column 2 at 230, column 3 at 320.
    const int widths[] = {140, 90, 90, 90, 90};
    const char* titles[] = {"Item", "QX1", "QX2", "QX3", "QX4"};
    for (int c = 0; c < 5; ++c) {
      fw::HDITEM item;
      item.mask = fw::HDI_WIDTH | fw::HDI_TEXT;
      item.cxy = widths[c];
      item.text = QString::fromLatin1(titles[c]);
      view->Header().InsertItem(c, &item);
    }
    view->UpdateColumnWidths(false);
    tree().ModifyStyle(0, fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT | fw::TVS_SHOWSELALWAYS);
    tree().editHost = &panels;
    // The root carries setting key 1, which the scripted host does not answer for, so it offers no
    // editable cell.
    root = add(fw::TVI_ROOT, {QStringLiteral("Setting")}, 1, 0);
    activate(host.GetWidget());
    deliverPosted();
  }
  ~TreeFixture() {
    // The hooks set by the menu test capture local variables by reference, so the hook must be
    // gone before anything else here runs.
    fw::SetPopupMenuHook(nullptr);
    view->DestroyWindow();
    deliverPosted();
    AppServices::Get().SetConfig(nullptr);
  }
  CTreeCtrlEx& tree() { return view->Tree(); }
  // Packs the setting key into the high 16 bits of the item data and the id into the low 16: key 2
  // and id 7 give 0x20007. Ids must stay below 65536 or they would alter the key. The parent is
  // expanded so that the new row is visible and has a rectangle to click; TVI_ROOT is no real item
  // and is skipped.
  fw::HTREEITEM add(fw::HTREEITEM parent, const QStringList& cells, int key, int id) {
    const fw::HTREEITEM item = tree().InsertItem(cells.join(kSep), parent);
    tree().SetItemData(item, static_cast<fw::UINT_PTR>(key << 16 | id));
    auto& colours = view->CellColors()[item];
    // Black on white in all columns. A test greys a cell by setting its text colour to
    // kTreeDisabledColor.
    colours.fill(CellColor{fw::RGB(0, 0, 0), fw::RGB(255, 255, 255)});
    if (parent != fw::TVI_ROOT) tree().Expand(parent, fw::TVE_EXPAND);
    return item;
  }
  QWidget* area() { return static_cast<QAbstractScrollArea*>(tree().GetWidget())->viewport(); }
  // Gives a point in the tree's viewport at half the row's height. A negative dx means the middle
  // of the column, otherwise dx counts from its left edge: column 1 starts at 140 and is 90 wide,
  // so the default x is 185 and dx = 10 gives 150.
  QPoint cellPoint(fw::HTREEITEM item, int column, int dx = -1) {
    fw::RECT row;
    tree().GetItemRect(item, &row, false);
    int left = 0;
    for (int c = 0; c < column; ++c) left += view->GetColumnWidth(c);
    return QPoint(dx < 0 ? left + view->GetColumnWidth(column) / 2 : left + dx, (row.top + row.bottom) / 2);
  }
  // Sends a full left click, press and release, straight to the viewport, then delivers what was
  // posted so that an editor the click opens is there on return.
  void clickCell(fw::HTREEITEM item, int column, int dx = -1) {
    const QPoint at = cellPoint(item, column, dx);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &release);
    deliverPosted();
  }
  fw::Wnd* listEditor() { return tree().GetDlgItem(CTreeCtrlEx::kListEditorId); }
  // Whatever editor is open and visible.
  fw::Wnd* openEditor() {
    if (tree().GetTextEditor()) return tree().GetTextEditor();
    if (tree().GetTimeEditor()) return tree().GetTimeEditor();
    // The list editor is looked up as a child by its id and can be there while hidden, so it
    // counts as open only when visible. The text and time editors count as soon as their pointers
    // are set.
    fw::Wnd* list = listEditor();
    return list && list->IsWindowVisible() ? list : nullptr;
  }
  QWidget* typingTarget(fw::Wnd* editor) {
    // An editable list takes its typing in an inner edit field, so keys sent to the combo itself
    // would miss the place where they are filtered.
    if (auto* e = dynamic_cast<CTreeComboBoxEdit*>(editor)) return e->EditField()->GetWidget();
    return editor->GetWidget();
  }
  // Closes an open editor by taking the focus back to the tree, the way a click elsewhere would.
  void leave() {
    tree().SetFocus();
    deliverPosted();
  }
  std::vector<RecordingView::Apply> takeApplies() {
    deliverPosted();
    // Hands over the records and leaves the list empty, so each call returns only what was applied
    // since the one before.
    return std::exchange(view->applies, {});
  }
  CConfigData config;
  Host host;
  RecordingView* view;
  StandInHost panels;
  fw::HTREEITEM root;
};

}  // namespace

// EditItem's result and the presence of an editor are checked apart, because they differ: an
// unmatched choice or an empty cell opens nothing and still returns true, while kind 0 returns
// false.
TEST(CTreeCtrlEx, EachEditKindOpensItsEditor) {
  struct Case {
    int kind;
    const char* cell;
    const char* editorClass;  // null: none opens
    const char* editorText;   // what the editor starts with
    bool answer;              // what EditItem returns
  } cases[] = {
      {0, "5", nullptr, nullptr, false},
      {1, "ON", "CTreeComboBox", "ON", true},
      {2, "B", "CTreeComboBox", "B", true},
      {2, "Z", nullptr, nullptr, true},  // no choice matches
      {3, "B", "CTreeComboBoxEdit", "B", true},
      {4, "Hrm2 / Y", "CTreeComboBoxMulti", nullptr, true},
      {5, "abc", "CTreeEdit", "abc", true},
      {6, "12V", "CTreeEdit", "12", true},
      {7, "-1.50 A", "CTreeEdit", "-1.50", true},
      {8, "2024/01/02", "CDateTimeCtrlEx", nullptr, true},
      {9, "10:20:30", "CDateTimeCtrlEx", nullptr, true},
      {10, "1:2:3", "CTreeEditTimer", "00001:02:03", true},
      {11, "1E3", "CTreeEdit", "1E3", true},
      {12, "", "CTreeEdit", "", true},  // in its edit column, also when empty
      {13, "\x12", nullptr, nullptr, true},
      {14, "B", "CTreeComboBoxEdit", "B", true},
      {99, "5", nullptr, nullptr, true},  // an unknown kind opens nothing but ends a walk
      {5, "", nullptr, nullptr, true},    // an empty cell opens nothing
  };
  for (const Case& c : cases) {
    // A new tree for each case, so an editor left open by one kind cannot be taken for that of the
    // next.
    TreeFixture f;
    const fw::HTREEITEM item = f.add(f.root, {QStringLiteral("Row"), QString::fromLatin1(c.cell)}, 2, 7);
    StandInHost::Cell cell;
    cell.kind = c.kind;
    // An entry of kind 4 has two lines, and the cell shows them joined by a slash: "Hrm2 / Y"
    // matches "Hrm2\nY", the entry at index 1.
    cell.choices = c.kind == 4 ? QStringList{QStringLiteral("Hrm1\nZ"), QStringLiteral("Hrm2\nY")}
                               : QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    cell.ints = {1, 0, 1};
    cell.editColumn = 1;
    f.panels.cells[{7, 1}] = cell;
    EXPECT_EQ(f.tree().EditItem(item, 1, false), c.answer) << c.kind;
    deliverPosted();
    fw::Wnd* editor = f.openEditor();
    if (!c.editorClass) {
      EXPECT_EQ(editor, nullptr) << c.kind;
      EXPECT_TRUE(f.takeApplies().empty()) << c.kind;
      continue;
    }
    ASSERT_NE(editor, nullptr) << c.kind;
    EXPECT_EQ(editor->GetClassName(), QString::fromLatin1(c.editorClass)) << c.kind;
    if (c.editorText) {
      EXPECT_EQ(editor->GetWindowText(), QString::fromLatin1(c.editorText)) << c.kind;
    }
    if (c.kind == 1) {
      auto* combo = dynamic_cast<fw::ComboBox*>(editor);
      ASSERT_NE(combo, nullptr);
      // One entry per value after the first: 0 gives OFF, others ON.
      EXPECT_EQ(combo->GetCount(), 2);
      EXPECT_EQ(combo->GetLBText(0), QStringLiteral("OFF"));
      // The cell says ON, which is the second of the two entries, so the list starts on the cell's
      // present value.
      EXPECT_EQ(combo->GetCurSel(), 1);
    }
    if (c.kind == 4) {
      EXPECT_EQ(dynamic_cast<fw::ComboBox*>(editor)->GetCurSel(), 1);
    }
    if (c.kind == 5 || c.kind == 6 || c.kind == 7 || c.kind == 11) {
      // Indexed by kind, with 12 entries for kinds 0 to 11. The condition above admits only 5, 6,
      // 7 and 11, so higher kinds do not read past the end and the zeros are not compared.
      const int classes[] = {
          0, 0, 0, 0, 0, CTreeEdit::kText, CTreeEdit::kInteger, CTreeEdit::kReal, 0, 0, 0, CTreeEdit::kExponent};
      EXPECT_EQ(f.tree().GetTextEditor()->charClass, classes[c.kind]) << c.kind;
    }
  }
}

TEST(CTreeCtrlEx, AColumnTextCellOpensOnlyInItsColumnAndGreyOrHiddenCellsNever) {
  TreeFixture f;
  const fw::HTREEITEM item =
      f.add(f.root, {QStringLiteral("Row"), QStringLiteral("a"), QString(), QStringLiteral("c")}, 2, 7);
  StandInHost::Cell text;
  text.kind = 12;
  text.editColumn = 2;
  // The same mode is given to columns 1 and 2, so only editColumn = 2 can explain why the first
  // call opens nothing and the second opens the editor. Both still return true.
  f.panels.cells[{7, 1}] = text;
  f.panels.cells[{7, 2}] = text;
  EXPECT_TRUE(f.tree().EditItem(item, 1, false));
  EXPECT_EQ(f.tree().GetTextEditor(), nullptr);
  EXPECT_TRUE(f.tree().EditItem(item, 2, false));
  EXPECT_NE(f.tree().GetTextEditor(), nullptr);
  f.leave();

  // A grey cell and a zero-width column ask no panel.
  f.panels.cells[{7, 3}] = StandInHost::Cell{5};
  // The calls above have already asked the host, so the count restarts here. It must still be 0
  // after both refusals, which shows that colour and width are tested before the host is asked.
  f.panels.asked = 0;
  f.view->CellColors()[item][3].text = kTreeDisabledColor;
  EXPECT_FALSE(f.tree().EditItem(item, 3, false));
  // The normal colour is put back so that the zero width alone accounts for the next refusal.
  f.view->CellColors()[item][3].text = 0;
  fw::HDITEM hidden;
  hidden.mask = fw::HDI_WIDTH;
  hidden.cxy = 0;
  f.view->Header().SetItem(3, &hidden);
  f.view->UpdateColumnWidths(false);
  EXPECT_FALSE(f.tree().EditItem(item, 3, false));
  EXPECT_EQ(f.panels.asked, 0);
  // No panel with the item's setting key: nothing opens.
  const fw::HTREEITEM other = f.add(f.root, {QStringLiteral("Other"), QStringLiteral("x")}, 9, 1);
  // Key 9 makes the host answer nullopt, and EditItem then returns false, as it does for kind 0.
  EXPECT_FALSE(f.tree().EditItem(other, 1, false));
  EXPECT_EQ(f.openEditor(), nullptr);
}

// Goes the whole way from click through typing and Enter to the recorded value. Two sorts of
// checking show up: the text editors accept a bad sequence such as 1.2.3 and refuse it on Enter,
// while the editable lists drop unfit characters as they come, so -1.2.3x ends as 1.23. Reals are
// written with four decimals, but nine digits before the point leave one decimal and ten leave
// none.
TEST(CTreeCtrlEx, TypedTextAndEnterCommitWhatTheCellKindAllows) {
  struct Case {
    int kind;
    const char* cell;
    const char* typed;
    const char* committed;  // null: Enter leaves the editor open, nothing applied
  } cases[] = {
      {6, "0V", "-12", "-12V"},
      {6, "0V", "1-2", nullptr},  // the minus is typed, but not first
      {7, "0", "1.5", "1.5000"},
      {7, "0", "123456789.12", "123456789.1"},
      {7, "0", "1234567890", "1234567890"},
      {7, "0", "1.2.3", nullptr},
      {11, "0", "-1.5E+3", "-1.5E+3"},
      {11, "0", "1.5E3.2", nullptr},
      {11, "0", "1E+3+", nullptr},
      {5, "x", "ab c", "ab c"},
      // The editable lists keep digits, one point and a leading minus where allowed.
      {3, "B", "12.5", "12.5"},
      {3, "B", "-1.2.3x", "1.23"},  // no minus, a second point nor a letter
      {14, "B", "-1.5", "-1.5"},
      {14, "B", "1-2--", "12"},  // the minus only at the start
  };
  for (const Case& c : cases) {
    TreeFixture f;
    const fw::HTREEITEM item = f.add(f.root, {QStringLiteral("Row"), QString::fromLatin1(c.cell)}, 2, 7);
    StandInHost::Cell cell;
    cell.kind = c.kind;
    cell.choices = {QStringLiteral("A"), QStringLiteral("B")};
    // Longer than any text typed here, the longest having 12 characters, so the limit does not
    // shape the results.
    cell.textLimit = 20;
    // For kind 6 the unit is not part of the edited text: the cell 0V is edited as a bare number,
    // and V is put back behind the committed -12.
    if (c.kind == 6) cell.suffixes = {QStringLiteral("V")};
    f.panels.cells[{7, 1}] = cell;
    f.clickCell(item, 1);
    fw::Wnd* editor = f.openEditor();
    ASSERT_NE(editor, nullptr) << c.typed;
    QWidget* target = f.typingTarget(editor);
    // Nothing is cleared beforehand. The expected results hold none of the old cell text, so the
    // first key has to replace what the editor started with.
    userType(target, QString::fromLatin1(c.typed));
    userKey(target, Qt::Key_Return, QStringLiteral("\r"));
    const auto applies = f.takeApplies();
    if (!c.committed) {
      EXPECT_TRUE(applies.empty()) << c.typed;
      // Compares the pointer, so a refused Enter must leave the very same editor open, not close
      // it and open another.
      EXPECT_EQ(f.openEditor(), editor) << c.typed;
      continue;
    }
    // Exactly one record: Enter also closes the editor, and the loss of focus that goes with it
    // must not apply the value a second time.
    ASSERT_EQ(applies.size(), 1u) << c.typed;
    EXPECT_EQ(applies[0].text, QString::fromLatin1(c.committed)) << c.typed;
    EXPECT_EQ(applies[0].column, 1);
    // The new text is the cell's.
    EXPECT_EQ(f.tree().GetSubItemText(item, 1), QString::fromLatin1(c.committed)) << c.typed;
  }
}

TEST(CTreeCtrlEx, EscapeAppliesNothingAndAChosenEntryCommitsItsText) {
  for (int kind : {5, 2, 3, 10}) {
    TreeFixture f;
    // The time-span editor needs a cell it can read as a span; the other three kinds start from B,
    // which for the lists is also one of the choices.
    const fw::HTREEITEM item =
        f.add(f.root, {QStringLiteral("Row"), kind == 10 ? QStringLiteral("1:2:3") : QStringLiteral("B")}, 2, 7);
    StandInHost::Cell cell;
    cell.kind = kind;
    cell.choices = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    f.panels.cells[{7, 1}] = cell;
    f.clickCell(item, 1);
    fw::Wnd* editor = f.openEditor();
    ASSERT_NE(editor, nullptr) << kind;
    userKey(f.typingTarget(editor), Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(f.takeApplies().empty()) << kind;
    EXPECT_EQ(f.openEditor(), nullptr) << kind;
  }
  // A plain list: Down, then Enter commits the next entry.
  TreeFixture f;
  const fw::HTREEITEM item = f.add(f.root, {QStringLiteral("Row"), QStringLiteral("B")}, 2, 7);
  StandInHost::Cell cell;
  cell.kind = 2;
  cell.choices = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  f.panels.cells[{7, 1}] = cell;
  f.clickCell(item, 1);
  auto* combo = dynamic_cast<CTreeComboBox*>(f.openEditor());
  ASSERT_NE(combo, nullptr);
  // The list starts on B at index 1, and the selection is moved to C by a call. Enter must then
  // commit the entry selected now, not the one the cell had.
  combo->SetCurSel(2);
  userKey(combo->GetWidget(), Qt::Key_Return, QStringLiteral("\r"));
  const auto applies = f.takeApplies();
  ASSERT_EQ(applies.size(), 1u);
  EXPECT_EQ(applies[0].text, QStringLiteral("C"));
  // The time-span editor commits its whole text, colons included.
  const fw::HTREEITEM span = f.add(f.root, {QStringLiteral("Span"), QStringLiteral("1:2:3")}, 2, 8);
  f.panels.cells[{8, 1}] = StandInHost::Cell{10};
  f.clickCell(span, 1);
  ASSERT_NE(f.tree().GetTimeEditor(), nullptr);
  userKey(f.tree().GetTimeEditor()->GetWidget(), Qt::Key_Return, QStringLiteral("\r"));
  const auto spans = f.takeApplies();
  ASSERT_EQ(spans.size(), 1u);
  // The editor pads its fields, five digits for the first and two for the others, and the padded
  // form is what gets committed: 1:2:3 becomes 00001:02:03.
  EXPECT_EQ(spans[0].text, QStringLiteral("00001:02:03"));
}

// Follows one row through F2 and Tab. Tab commits the open editor and moves on to the next column
// that can be edited, and the view's answer decides whether a walk from a text editor continues.
TEST(CTreeCtrlEx, F2AndTabWalkTheEditableColumnsOfTheRow) {
  TreeFixture f;
  const fw::HTREEITEM item =
      f.add(f.root,
            {QStringLiteral("Row"), QStringLiteral("1.5"), QString(), QStringLiteral("ON"), QStringLiteral("x")}, 2, 7);
  f.panels.cells[{7, 1}] = StandInHost::Cell{7};
  f.panels.cells[{7, 2}] = StandInHost::Cell{2, {QString()}};
  // The first value makes no entry. The 0 and 1 after it become OFF and ON, so the cell's ON can
  // be matched and the list opens.
  f.panels.cells[{7, 3}] = StandInHost::Cell{1, {}, {}, {0, 0, 1}};
  // Kind 0 cannot be edited, which makes column 3 the last stop of the walk although column 4 has
  // text.
  f.panels.cells[{7, 4}] = StandInHost::Cell{0};
  f.tree().SelectItem(item);
  f.tree().SetFocus();
  userKey(f.tree().GetWidget(), Qt::Key_F2);
  ASSERT_NE(f.tree().GetTextEditor(), nullptr);
  EXPECT_EQ(f.tree().GetTextEditor()->Column(), 1);
  userType(f.tree().GetTextEditor()->GetWidget(), QStringLiteral("2.5"));
  userKey(f.tree().GetTextEditor()->GetWidget(), Qt::Key_Tab, QStringLiteral("\t"));
  deliverPosted();
  // The empty column 2 is passed over; the switch in column 3 opens.
  auto* combo = dynamic_cast<CTreeComboBox*>(f.openEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Column(), 3);
  userKey(combo->GetWidget(), Qt::Key_Tab, QStringLiteral("\t"));
  const auto applies = f.takeApplies();
  // The second Tab leaves the switch as it was, yet its ON is recorded too: Tab commits an
  // unchanged value as well.
  ASSERT_EQ(applies.size(), 2u);
  EXPECT_EQ(applies[0].text, QStringLiteral("2.5000"));
  EXPECT_EQ(applies[1].column, 3);
  EXPECT_EQ(applies[1].text, QStringLiteral("ON"));
  // Tab in the last editable column opens nothing further.
  EXPECT_EQ(f.openEditor(), nullptr);

  // A value the panel holds pending stops the walk after a text editor...
  f.view->answer = 1;
  userKey(f.tree().GetWidget(), Qt::Key_F2);
  ASSERT_NE(f.tree().GetTextEditor(), nullptr);
  userKey(f.tree().GetTextEditor()->GetWidget(), Qt::Key_Tab, QStringLiteral("\t"));
  // The value is applied once, but with answer 1 the switch in column 3 stays closed, though the
  // same walk reached it above.
  EXPECT_EQ(f.takeApplies().size(), 1u);
  EXPECT_EQ(f.openEditor(), nullptr);

  // ...but not after the date picker, which sends one record on Tab.
  const fw::HTREEITEM dated =
      f.add(f.root, {QStringLiteral("Date"), QStringLiteral("2020/05/06"), QStringLiteral("B")}, 2, 8);
  f.panels.cells[{8, 1}] = StandInHost::Cell{8};
  f.panels.cells[{8, 2}] = StandInHost::Cell{2, {QStringLiteral("A"), QStringLiteral("B")}};
  f.clickCell(dated, 1);
  auto* picker = dynamic_cast<CDateTimeCtrlEx*>(f.openEditor());
  ASSERT_NE(picker, nullptr);
  userKey(picker->GetWidget(), Qt::Key_Tab, QStringLiteral("\t"));
  const auto dates = f.takeApplies();
  ASSERT_EQ(dates.size(), 1u);
  // The date comes from the panel's dateTime, not from the cell's 2020/05/06. The view's answer is
  // still 1 here, and the list in column 2 opens all the same.
  EXPECT_EQ(dates[0].text, QStringLiteral("2024/01/02"));
  auto* next = dynamic_cast<CTreeComboBox*>(f.openEditor());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Column(), 2);
}

TEST(CTreeCtrlEx, ACheckBoxCellTogglesOnlyInItsZone) {
  TreeFixture f;
  const fw::HTREEITEM item =
      f.add(f.root, {QStringLiteral("Row"), QString(kTreeCellUnticked), QStringLiteral("B")}, 2, 7);
  f.panels.cells[{7, 1}] = StandInHost::Cell{13};
  f.panels.cells[{7, 2}] = StandInHost::Cell{2, {QStringLiteral("A"), QStringLiteral("B")}};
  // Column 1 spans 140..230: the zone is 177..193 (16 pixels, 3 right of centre).
  const int zoneLeft = (90 - CTreeCtrlEx::kCheckZoneWidth) / 2 + 3;
  f.clickCell(item, 1, zoneLeft - 2);
  EXPECT_TRUE(f.takeApplies().empty());
  f.clickCell(item, 1, zoneLeft + 8);
  auto applies = f.takeApplies();
  ASSERT_EQ(applies.size(), 1u);
  EXPECT_EQ(applies[0].text, QString(kTreeCellTicked));
  // The first hit ticked the box, so this one has to untick it, which also shows that the tree
  // reads the updated cell and not its starting text.
  f.clickCell(item, 1, zoneLeft + CTreeCtrlEx::kCheckZoneWidth - 1);
  applies = f.takeApplies();
  ASSERT_EQ(applies.size(), 1u);
  EXPECT_EQ(applies[0].text, QString(kTreeCellUnticked));
  EXPECT_EQ(f.openEditor(), nullptr);
  // F2 stops on the check box without toggling it.
  f.tree().SelectItem(item);
  f.tree().SetFocus();
  userKey(f.tree().GetWidget(), Qt::Key_F2);
  EXPECT_TRUE(f.takeApplies().empty());
  EXPECT_EQ(f.openEditor(), nullptr);
  // A greyed check box does not toggle.
  f.view->CellColors()[item][1].text = kTreeDisabledColor;
  // The very spot that toggled the box before; the grey text colour is the only thing that has
  // changed.
  f.clickCell(item, 1, zoneLeft + 8);
  EXPECT_TRUE(f.takeApplies().empty());
}

TEST(CTreeCtrlEx, ClicksInTheLabelColumnNeverEditAndDoubleClicksInValuesDoNotExpand) {
  TreeFixture f;
  const fw::HTREEITEM item = f.add(f.root, {QStringLiteral("Row"), QStringLiteral("abc")}, 2, 7);
  f.add(item, {QStringLiteral("Child"), QStringLiteral("x")}, 2, 8);
  // Adding the child expanded this item, so it is closed again to let the double clicks show
  // whether they open it.
  f.tree().Expand(item, fw::TVE_COLLAPSE);
  f.panels.cells[{7, 1}] = StandInHost::Cell{5};
  // The label column is given an editable kind on purpose. Without it the host would answer 0 and
  // the click would open nothing for the wrong reason.
  f.panels.cells[{7, 0}] = StandInHost::Cell{5};
  f.clickCell(item, 0);
  EXPECT_EQ(f.openEditor(), nullptr);
  const QPoint value = f.cellPoint(item, 1);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(value), f.area()->mapToGlobal(QPointF(value)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.area(), &dbl);
  EXPECT_FALSE(f.tree().GetItemState(item, fw::TVIS_EXPANDED));
  fw::RECT label;
  f.tree().GetItemRect(item, &label, true);
  const QPoint onLabel((label.left + label.right) / 2, (label.top + label.bottom) / 2);
  // The counterpart to the click above: the same double click on the label's text does expand, so
  // the earlier one failed because of its place and not because the event was ignored.
  QMouseEvent dbl2(QEvent::MouseButtonDblClick, QPointF(onLabel), f.area()->mapToGlobal(QPointF(onLabel)),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.area(), &dbl2);
  EXPECT_TRUE(f.tree().GetItemState(item, fw::TVIS_EXPANDED));
}

namespace {

// root (depth 0) -> d1 -> d2 -> ... -> d7, and a second child of the root.
std::vector<fw::HTREEITEM> chain(TreeFixture& f) {
  // The index in the returned list equals the depth. The side item is added last and left out of
  // the list, but it still takes the ninth place in a recorded state. Adding children expands
  // their parents, so the chain starts open.
  std::vector<fw::HTREEITEM> items{f.root};
  for (int d = 1; d <= 7; ++d) items.push_back(f.add(items.back(), {QStringLiteral("d%1").arg(d)}, 2, 100 + d));
  f.add(f.root, {QStringLiteral("side")}, 2, 99);
  return items;
}

}  // namespace

// Level n leaves depths 0 to n - 1 expanded, so level 3 opens d0, d1 and d2 and shows d3 closed.
// Expand All counts as level 6: depth 6 stays closed even though it has a child. The cases share
// one tree, so each command must work from the state the one before left.
TEST(CTreeCtrlEx, LevelCommandsExpandTheLevelsAboveAndRecordTheState) {
  TreeFixture f;
  const auto items = chain(f);
  struct Case {
    fw::UINT command;
    int level;
  } cases[] = {{CTreeCtrlEx::kCmdCollapseAll, 0},
               {CTreeCtrlEx::kCmdLevel1, 1},
               {CTreeCtrlEx::kCmdLevel3, 3},
               {CTreeCtrlEx::kCmdLevel5, 5},
               {CTreeCtrlEx::kCmdExpandAll, 6}};
  for (const Case& c : cases) {
    f.tree().SendMessage(fw::WM_COMMAND, c.command, 0);
    for (int d = 0; d <= 7; ++d)
      EXPECT_EQ(f.tree().GetItemState(items[static_cast<size_t>(d)], fw::TVIS_EXPANDED) != 0, d < c.level)
          << "level " << c.level << " depth " << d;
    EXPECT_EQ(f.tree().currentLevel, c.level);
    EXPECT_EQ(f.tree().GetSelectedItem(), f.root);
    EXPECT_EQ(f.tree().GetFirstVisibleItem(), f.root);
    // Pre-order from the root: the chain, then the side item.
    std::vector<bool> expected;
    for (int d = 0; d <= 7; ++d) expected.push_back(d < c.level);
    // The record has an entry for items without children too: eight for the chain and one for the
    // side item, nine in all.
    expected.push_back(false);
    EXPECT_EQ(f.config.TreeExpandStates, expected) << c.level;
  }
}

TEST(CTreeCtrlEx, TheContextMenuOffersLevel5ForTheModelsThatHaveIt) {
  FakeEquipment pf;
  // This answer alone makes the model QX410 offer level 5; the same model with the plain equipment
  // does not.
  pf.Value("IsPFFunctionName", 1);
  FakeEquipment plain;
  struct Case {
    CEquipment* equipment;
    int modelKind;
    bool level5;
  } cases[] = {{&plain, modelkind::QX7300, true}, {&plain, modelkind::QX9600, true}, {&plain, modelkind::QX7300R, true},
               {&pf, modelkind::QX410, true},     {&plain, modelkind::QX600, false}, {&plain, modelkind::QX410, false}};
  for (const Case& c : cases) {
    TreeFixture f;
    chain(f);
    f.panels.equipment = c.equipment;
    f.panels.modelKind = c.modelKind;
    // Sets a known level before the menu opens, so the check mark is expected on level 3, and
    // level 3 must remain when nothing is chosen.
    f.tree().ShowLevel(3);
    std::vector<fw::UINT> ids;
    std::vector<fw::UINT> marked;
    fw::UINT checked = 0;
    // Takes the place of the real popup: it receives the finished menu, collects its ids, check
    // mark and bitmaps, and returns the id to run, or 0 for a menu closed without a choice.
    fw::SetPopupMenuHook([&](const fw::Menu& menu, fw::POINT) -> fw::UINT {
      for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        ids.push_back(menu.GetMenuItemID(i));
        if (menu.GetMenuState(menu.GetMenuItemID(i), fw::MF_BYCOMMAND) & fw::MF_CHECKED)
          checked = menu.GetMenuItemID(i);
        const fw::Menu::Item& item = menu.GetItems()[static_cast<size_t>(i)];
        if (!item.uncheckedMark.isNull() || !item.checkedMark.isNull()) {
          EXPECT_EQ(item.uncheckedMark, fw::LoadBitmapImage(CTreeCtrlEx::kExpandMark));
          EXPECT_EQ(item.checkedMark, fw::LoadBitmapImage(CTreeCtrlEx::kExpandMark));
          marked.push_back(item.id);
        }
      }
      // Level 5 is chosen only where it is offered. The other cases return 0, which must leave the
      // level at 3.
      return c.level5 ? static_cast<fw::UINT>(CTreeCtrlEx::kCmdLevel5) : 0u;
    });
    const QPoint at = f.cellPoint(f.root, 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), f.area()->mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.area(), &press);
    deliverPosted();
    std::vector<fw::UINT> expected{CTreeCtrlEx::kCmdExpandAll, CTreeCtrlEx::kCmdCollapseAll, CTreeCtrlEx::kCmdLevel1,
                                   CTreeCtrlEx::kCmdLevel2,    CTreeCtrlEx::kCmdLevel3,      CTreeCtrlEx::kCmdLevel4};
    if (c.level5) expected.push_back(CTreeCtrlEx::kCmdLevel5);
    EXPECT_EQ(ids, expected) << c.modelKind;
    EXPECT_EQ(checked, static_cast<fw::UINT>(CTreeCtrlEx::kCmdLevel3)) << c.modelKind;
    EXPECT_EQ(marked, (std::vector<fw::UINT>{CTreeCtrlEx::kCmdExpandAll, CTreeCtrlEx::kCmdCollapseAll}));
    // The chosen command runs.
    EXPECT_EQ(f.tree().currentLevel, c.level5 ? 5 : 3) << c.modelKind;
  }
  // Without a setting equipment no menu is shown.
  TreeFixture f;
  // The fixture starts with a null equipment, so GetSettingEquipment returns false. The hook would
  // set this flag if a menu came up anyway.
  bool shown = false;
  fw::SetPopupMenuHook([&](const fw::Menu&, fw::POINT) -> fw::UINT {
    shown = true;
    return 0;
  });
  const QPoint at = f.cellPoint(f.root, 0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), f.area()->mapToGlobal(QPointF(at)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.area(), &press);
  EXPECT_FALSE(shown);
}

TEST(CTreeCtrlEx, TheUsersExpansionsAreRecordedAndRestoreGivesThemBack) {
  TreeFixture f;
  const auto items = chain(f);
  f.tree().ShowLevel(2);
  ASSERT_TRUE(f.tree().recordExpansion);
  // The user opens depth 2 by its button.
  fw::RECT label;
  f.tree().GetItemRect(items[2], &label, true);
  const int indent = static_cast<int>(f.tree().GetIndent());
  // The expand button sits in the indent just before the label, so its middle is half an indent
  // left of the label's edge.
  const QPoint button(label.left - indent / 2, (label.top + label.bottom) / 2);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(button), f.area()->mapToGlobal(QPointF(button)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.area(), &press);
  ASSERT_TRUE(f.tree().GetItemState(items[2], fw::TVIS_EXPANDED));
  // A copy, so that the expansions that follow cannot change what the restored state is compared
  // with. Level 2 opened depths 0 and 1 and the click added depth 2, hence three true entries and
  // six false ones.
  const std::vector<bool> saved = f.config.TreeExpandStates;
  EXPECT_EQ(saved, (std::vector<bool>{true, true, true, false, false, false, false, false, false}));

  f.tree().recordExpansion = false;
  // Opened beyond the saved state first, so the restore has to close items as well as leave others
  // open.
  f.tree().ExpandToLevel(f.root, 8, 0);
  int index = 0;
  f.tree().RestoreExpandState(f.root, saved, index);
  // The index is passed by reference and walks through the list as the tree is visited. Ending at
  // the list's size, 9, means one entry was used for each item.
  EXPECT_EQ(index, static_cast<int>(saved.size()));
  std::vector<bool> now;
  f.tree().RecordExpandState(f.root, now);
  EXPECT_EQ(now, saved);
  // A shorter list restores what it has and stops.
  f.tree().ExpandToLevel(f.root, 8, 0);
  index = 0;
  // The single entry closes the root and uses up the list, so d1 below it keeps the expansion it
  // had.
  f.tree().RestoreExpandState(f.root, {false}, index);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(f.tree().GetItemState(f.root, fw::TVIS_EXPANDED));
  EXPECT_TRUE(f.tree().GetItemState(items[1], fw::TVIS_EXPANDED));
}

TEST(CTreeViewEx, ADividerDoubleClickFitsTheWidestVisibleTextPlus25) {
  TreeFixture f;
  const fw::HTREEITEM a = f.add(f.root, {QStringLiteral("A"), QString(), QStringLiteral("short")}, 2, 1);
  f.add(f.root, {QStringLiteral("B"), QString(), QStringLiteral("a much longer text")}, 2, 2);
  f.add(a, {QStringLiteral("A1"), QString(), QStringLiteral("an even much much longer hidden text")}, 2, 3);
  // Hides A1, whose text is the longest in column 2, so the first fit must be decided by row B.
  f.tree().Expand(a, fw::TVE_COLLAPSE);
  const QFontMetrics fm(f.tree().GetQFont());
  QWidget* header = f.view->Header().GetWidget();
  const auto doubleClick = [&](int x) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(x, 5), header->mapToGlobal(QPointF(x, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header, &e);
  };
  // The divider on the right of column 2 is at 140 + 90 + 90 = 320. After the fit it has moved, so
  // the next double click reckons with the new width.
  doubleClick(140 + 90 + 90);
  const int fitted = fm.horizontalAdvance(QStringLiteral("a much longer text")) + CTreeViewEx::kFitMargin;
  EXPECT_EQ(f.view->GetColumnWidth(2), fitted);
  EXPECT_EQ(f.config.TreeColumnWidths, (std::vector<int>{140, 90, fitted, 90, 90}));
  EXPECT_EQ(f.view->GetTotalWidth(), 140 + 90 + fitted + 90 + 90);
  // Once expanded, the child's text counts.
  f.tree().Expand(a, fw::TVE_EXPAND);
  doubleClick(140 + 90 + fitted);
  EXPECT_EQ(f.view->GetColumnWidth(2),
            fm.horizontalAdvance(QStringLiteral("an even much much longer hidden text")) + CTreeViewEx::kFitMargin);
  // The label column adds the indents of the depth.
  doubleClick(140);
  const int indent = static_cast<int>(f.tree().GetIndent());
  // A label needs one indent more than its depth: Setting at depth 0 has one, B at depth 1 two, A1
  // at depth 2 three. The longest text need not win, which is why the maximum is taken over the
  // sums.
  EXPECT_EQ(f.view->GetColumnWidth(0), std::max({fm.horizontalAdvance(QStringLiteral("Setting")) + indent,
                                                 fm.horizontalAdvance(QStringLiteral("A1")) + 3 * indent,
                                                 fm.horizontalAdvance(QStringLiteral("B")) + 2 * indent}) +
                                           CTreeViewEx::kFitMargin);
}

TEST(CTreeViewEx, WideColumnsScrollTheHeaderAndTreeTogether) {
  TreeFixture f;
  fw::HDITEM wide;
  wide.mask = fw::HDI_WIDTH;
  wide.cxy = 400;
  f.view->Header().SetItem(4, &wide);
  f.view->UpdateColumnWidths(true);
  fw::RECT client;
  f.view->GetClientRect(&client);
  // The columns now total 140 + 3 * 90 + 400 = 810. What exceeds the client width is the furthest
  // the view may scroll.
  const int over = f.view->GetTotalWidth() - client.right;
  ASSERT_GT(over, 0);
  f.view->SendMessage(fw::WM_HSCROLL, fw::SB_LINEDOWN, 0);
  EXPECT_EQ(f.view->GetHorizontalPosition(), CTreeViewEx::kLineStep);
  EXPECT_EQ(f.tree().GetWidget()->x(), -CTreeViewEx::kLineStep);
  EXPECT_EQ(f.view->Header().GetWidget()->x(), -CTreeViewEx::kLineStep);
  f.view->SendMessage(fw::WM_HSCROLL, fw::SB_PAGEDOWN, 0);
  // The second page would go beyond the end, and the position has to stop at exactly the excess
  // width.
  f.view->SendMessage(fw::WM_HSCROLL, fw::SB_PAGEDOWN, 0);
  EXPECT_EQ(f.view->GetHorizontalPosition(), over);
  f.view->SendMessage(fw::WM_HSCROLL, fw::SB_TOP, 0);
  EXPECT_EQ(f.view->GetHorizontalPosition(), 0);
  // Narrow again: everything starts at x = 0 and no position applies.
  wide.cxy = 20;
  // Scrolled to the end before the column shrinks, so there is a position to give up. The total
  // falls to 430, which fits, and the tree must return to x = 0 by itself.
  f.view->SendMessage(fw::WM_HSCROLL, fw::SB_BOTTOM, 0);
  f.view->Header().SetItem(4, &wide);
  f.view->UpdateColumnWidths(true);
  EXPECT_EQ(f.view->GetHorizontalPosition(), 0);
  EXPECT_EQ(f.tree().GetWidget()->x(), 0);
}

TEST(CTreeViewEx, TheDefaultInstanceHasNoWindowAndNoColumns) {
  // With no view registered (the fixture's view unregistered on destruction).
  CTreeViewEx* view = CTreeViewEx::GetInstance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetWidget(), nullptr);
  EXPECT_EQ(view->GetColumnCount(), 0);
  // Repeated calls return the same default object. A live view takes its place, and once that view
  // is destroyed the same default comes back.
  EXPECT_EQ(CTreeViewEx::GetInstance(), view);
  {
    TreeFixture f;
    EXPECT_EQ(CTreeViewEx::GetInstance(), f.view);
  }
  EXPECT_EQ(CTreeViewEx::GetInstance(), view);
}

TEST(CTreeViewEx, PaintsTheGridCellColoursAndCheckBoxes) {
  TreeFixture f;
  // The seven state images: blank, empty, ticked, mixed, and those greyed.
  QImage strip(16 * 7, 16, QImage::Format_ARGB32);
  // Magenta is the mask colour given to Add below, so whatever is not drawn over becomes
  // transparent.
  strip.fill(QColor(255, 0, 255));
  {
    QPainter p(&strip);
    for (int i = 1; i < 7; ++i) {
      p.setPen(i >= 4 ? Qt::gray : Qt::black);
      p.setBrush(Qt::white);
      p.drawRect(16 * i + 2, 2, 11, 11);
      // Images 2 and 5 are the ticked ones, plain and greyed. The mark covers pixels 5 to 10 of
      // its image in both directions, which is where the checks at the end sample.
      if (i == 2 || i == 5) p.fillRect(16 * i + 5, 5, 6, 6, i == 5 ? Qt::gray : Qt::black);
    }
  }
  fw::ImageList states;
  states.Create(16, 16, fw::ILC_COLOR24 | fw::ILC_MASK, 7, 0);
  states.Add(strip, fw::RGB(255, 0, 255));
  f.tree().SetImageList(&states, fw::TVSIL_STATE);
  const fw::HTREEITEM group = f.add(f.root, {QStringLiteral("Range"), QString(), QString()}, 2, 1);
  const fw::HTREEITEM voltage = f.add(
      group, {QStringLiteral("Voltage"), QStringLiteral("300V"), QStringLiteral("150V"), QStringLiteral("600V")}, 2, 2);
  const fw::HTREEITEM autoRange = f.add(
      group, {QStringLiteral("Auto"), QString(kTreeCellTicked), QString(kTreeCellUnticked), QString(kTreeCellTicked)},
      2, 3);
  f.view->CellColors()[voltage][2] = CellColor{fw::RGB(0, 0, 160), fw::RGB(255, 230, 200)};
  f.view->CellColors()[autoRange][3].text = kTreeDisabledColor;
  f.tree().SelectItem(autoRange);
  f.host.GetWidget()->resize(560, 200);
  deliverPosted();
  const QImage shot = f.view->GetWidget()->grab().toImage();
  shot.save(screenshotDir() + QStringLiteral("/tree-view.png"));

  // The picture is of the whole view, header included, while item rectangles are relative to the
  // tree below it, so the header's height is added to each y.
  const int headerH = f.view->GetHeaderHeight();
  fw::RECT row;
  f.tree().GetItemRect(voltage, &row, false);
  // The coloured cell's fill (left inset area) and a plain cell's.
  EXPECT_EQ(shot.pixelColor(140 + 90 + 4, headerH + row.top + 3), QColor(255, 230, 200));
  EXPECT_EQ(shot.pixelColor(140 + 4, headerH + row.top + 3), QColor(255, 255, 255));
  // A grid line at the right edge of column 1 (a sunken edge is not white).
  EXPECT_NE(shot.pixelColor(140 + 90 - 1, headerH + row.top + 3), QColor(255, 255, 255));
  // The ticked box is centred in its cell: black mark inside, greyed in the grey cell.
  f.tree().GetItemRect(autoRange, &row, false);
  // With integer division this is 140 + 9 + 39 - 7 = 181, the left edge of the state image. Adding
  // 7 reaches x = 188, inside the mark. The y below likewise lies 7 pixels into an image that
  // starts 2 pixels under the row's top.
  const int boxX = 140 + 9 + (90 - 11) / 2 - 7;
  const int y = headerH + row.top + 2 + 5 + 2;
  EXPECT_EQ(shot.pixelColor(boxX + 7, y), QColor(0, 0, 0));
  const int greyX = 140 + 90 + 90 + 9 + (90 - 11) / 2 - 7;
  EXPECT_EQ(shot.pixelColor(greyX + 7, y), QColor(Qt::gray));
  // The image list is a local declared after the fixture and so is destroyed before it; the tree
  // must let go of it first.
  f.tree().SetImageList(nullptr, fw::TVSIL_STATE);
}

// A label cut by its column widens the column after the paint that found
// it, as far as the view has room beside the other columns; a column the
// operator sized keeps its width.
TEST(CTreeViewEx, ACutLabelWidensItsColumnWithinTheRoomOfTheView) {
  const QString label = QStringLiteral("Input Element(Exclude the motor and the auxiliary inputs)");
  const struct {
    const char* name;
    int viewWidth;
    bool sizedByTheOperator;
  } cases[] = {{"room enough", 1200, false},
               {"little room", 560, false},
               {"value columns past the view", 400, false},
               {"sized by the operator", 1200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TreeFixture f;
    const fw::HTREEITEM group = f.add(f.root, {QStringLiteral("Range")}, 2, 1);
    f.add(group, {label, QStringLiteral("1")}, 2, 2);
    f.host.GetWidget()->resize(c.viewWidth, 300);
    f.view->MoveWindow(0, 0, c.viewWidth, 300);
    if (c.sizedByTheOperator) {
      // Sends the header's notice that dragging of column 0 has begun, which is what marks the
      // column as sized by the operator. No drag follows, so the width stays at 140.
      fw::NMHEADER track{};
      track.hdr.code = fw::HDN_BEGINTRACK;
      track.hdr.idFrom = CTreeViewEx::kHeaderId;
      track.hdr.hwndFrom = f.view->Header().GetSafeHwnd();
      track.iItem = 0;
      f.view->SendMessage(fw::WM_NOTIFY, CTreeViewEx::kHeaderId, reinterpret_cast<fw::LPARAM>(&track));
    }
    f.view->GetWidget()->grab();  // a paint
    // The paint only notices the cut label. The column is widened by a posted step, so without
    // this call the old width would be read.
    deliverPosted();
    const int need = f.view->GetColumnTextWidth(f.tree().GetRootItem(), 0, 0) + CTreeViewEx::kFitMargin;
    // The four value columns take 360 pixels, which leaves 840, 200 or 40 for the label at view
    // widths 1200, 560 and 400.
    const int room = c.viewWidth - 4 * 90;
    // Where the value columns reach past the view it scrolls anyway: the
    // label takes its whole width.
    const int expected = c.sizedByTheOperator ? 140 : room < 140 ? need : std::min(need, room);
    // Makes sure the label is too wide for the 200 pixels left in the middle case; otherwise the
    // limit by room would not be tested.
    EXPECT_GT(need, 200);
    EXPECT_EQ(f.view->GetColumnWidth(0), expected);
    // An empty list means that no widths were stored, so the column counts as still having its
    // starting 140.
    EXPECT_EQ(f.config.TreeColumnWidths.empty() ? 140 : f.config.TreeColumnWidths[0], expected);
  }
}

// The range tree's deepest captions, "Peak Over Jump" under a current
// range's input group, in English and Japanese: in a tree whose value
// columns reach past the view (two instruments of four elements), each is
// drawn whole, never cut short with an ellipsis.
TEST(CTreeViewEx, TheDeepestRangeCaptionsShowWholeWhereTheValueColumnsReachPastTheView) {
  const auto text = [](int id, bool japanese) {
    // Searches group 3 only. An id that is not in the table gives an empty string.
    for (const LangTextRow& row : LangTextTable)
      if (row.Group == 3 && row.Id == id) return QString::fromUtf16(japanese ? row.Japanese : row.English);
    return QString();
  };
  for (const bool japanese : {false, true}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    TreeFixture f;
    // Range, Range Configuration, Current Range, Input Element(50A), Peak
    // Over Jump: the path of the range panel's tree.
    fw::HTREEITEM parent = f.root;
    // Each caption becomes the parent of the next, which puts the tested one at depth 5, where the
    // indents take the most room.
    for (const int id : {264, 271, 274, 275}) parent = f.add(parent, {text(id, japanese)}, 2, id);
    // An empty caption would fit any column, so a missing text must stop the test here instead of
    // letting it pass.
    ASSERT_FALSE(text(276, japanese).isEmpty());
    const fw::HTREEITEM jump = f.add(parent, {text(276, japanese), QStringLiteral("OFF")}, 2, 276);
    f.host.GetWidget()->resize(400, 300);
    f.view->MoveWindow(0, 0, 400, 300);
    // The first paint finds the cut label, the posted step widens the column, and the second paint
    // draws with the new width. At 400 pixels only 40 remain beside the value columns, so the
    // label gets its full width.
    f.view->GetWidget()->grab();  // a paint
    deliverPosted();
    f.view->GetWidget()->grab();

    // The label is drawn from its text rectangle's left edge to 4 pixels
    // short of the column's edge, with 2 pixels on each side of the text.
    fw::RECT label;
    ASSERT_TRUE(f.tree().GetItemRect(jump, &label, true));
    fw::DC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(fw::GetStockFont(fw::DEFAULT_GUI_FONT));
    const int textWidth = dc.GetTextExtent(text(276, japanese)).cx;
    // The left side is where the text ends when drawn whole, the right side where the drawing area
    // ends. With a column of 300, for example, the text may reach x = 294.
    EXPECT_LE(label.left + 2 + textWidth, f.view->GetColumnWidth(0) - 4 - 2)
        << "\"" << text(276, japanese).toStdString() << "\" is cut in a label column " << f.view->GetColumnWidth(0)
        << " pixels wide";
  }
}

}  // namespace tree_ctrl_ex_test
