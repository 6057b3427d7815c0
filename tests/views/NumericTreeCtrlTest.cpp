// The numeric item tree: row and cell checks spreading through the
// function sets, the harmonic order lists and the number editor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/CheckBoxImages.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/UiTestSupport.h"
#include "support/TreeTestSupport.h"
#include "views/CNumericTreeCtrl.h"

namespace numeric_tree_ctrl_test {

using namespace uitest;

namespace {

using Tree = CNumericTreeCtrl;

// Packs the four numbers that say how a row is checked. The tests read back only the last one,
// through ValueOf.
fw::UINT_PTR Data(int checkKind, int kind, int n, int value) { return Tree::MakeItemData(checkKind, kind, n, value); }

// "Normal Function" over two sets (7 and 3 columns, all checked), and the
// harmonic "Order" row with its "Start" and "End" choices, and a number row.
struct Fixture {
  static constexpr int kLabel = 160;
  static constexpr int kCell = 60;

  // The header is filled before the tree is given it. It has eleven columns: column 0 is the 160
  // pixel label, columns 1 to 10 are 60 pixels each. cellPoint() computes its x from the same two
  // constants, so widths changed here alone would send the clicks to the wrong cells.
  Fixture() {
    header.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::HDS_FULLDRAG, fw::RECT{0, 0, 600, 20}, &page, 1);
    for (int i = 0; i < 11; ++i) {
      fw::HDITEM item;
      item.mask = fw::HDI_WIDTH | fw::HDI_TEXT;
      item.cxy = i == 0 ? kLabel : kCell;
      item.text = i == 0 ? QStringLiteral("Item") : QStringLiteral("#%1").arg(i);
      header.InsertItem(i, &item);
    }
    tree.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT |
                    fw::TVS_SHOWSELALWAYS,
                fw::RECT{0, 20, 600, 300}, &page, 1801);
    images = CreateCheckBoxImageList(nullptr);
    tree.SetImageList(images.get(), fw::TVSIL_NORMAL);
    tree.SetHeader(&header);
    tree.SetOwnerPage(&page);
    tree.SetOrderChoices({"Total", "DC", "1", "2", "3", "4", "5"});
    tree.SetEditRange(1, 200);
    // In a set row's value bit 0 is the "all" bit and bit n is column n, so seven checked columns
    // give 0xFF and three give 0xF. The parent keeps one bit per child set from bit 1 on: 0b110
    // stands for both sets.
    normal = add(fw::TVI_ROOT, "Normal Function", Data(1, 8, 2, 0b110), 2);
    set1 = add(normal, "Set1;Urms;Umn;Udc;Urmn;Uac;Urange;CfU", Data(1, 9, 7, 0xFF), 2);
    set2 = add(normal, "Set2;P;S;Q", Data(1, 10, 3, 0xF), 2);
    harmonics = add(fw::TVI_ROOT, "Harmonics Function", Data(1, 19, 1, 0), 1);
    order = add(harmonics, "Order", Data(0, 0, 0, 0), 0);
    start = add(order, "Start;2", Data(3, 0, 0, 0), 0);
    end = add(order, "End;4", Data(3, 0, 0, 0), 0);
    count = add(fw::TVI_ROOT, "Count;12", Data(2, 0, 0, 0), 0);
    activate(page.GetWidget());
    deliverPosted();
    // Changes recorded while the rows were built are dropped, so a test sees just what its own
    // clicks cause.
    page.changes.clear();
  }
  // The children go before the page that is their parent. Messages posted by the teardown are
  // delivered last, while the members still exist.
  ~Fixture() {
    tree.DestroyWindow();
    header.DestroyWindow();
    page.DestroyWindow();
    deliverPosted();
  }
  fw::HTREEITEM add(fw::HTREEITEM parent, const char* text, fw::UINT_PTR data, int image) {
    const fw::HTREEITEM item = treetest::AddRow(tree, parent, QString::fromUtf8(text), data, image);
    tree.Expand(item, fw::TVE_EXPAND);
    return item;
  }
  int midY(fw::HTREEITEM item) { return treetest::MidY(tree, item); }
  fw::POINT imagePoint(fw::HTREEITEM item) { return treetest::ImagePoint(tree, item, kLabel); }
  // A point in cell `column`, dx pixels into it.
  fw::POINT cellPoint(fw::HTREEITEM item, int column, int dx) {
    fw::RECT row;
    tree.GetItemRect(item, &row, false);
    // Columns count from 1 because column 0 is the label. Column 3 with dx 4 gives 160 + 2 * 60 +
    // 4 = 284 pixels right of the row's left edge.
    return fw::POINT{row.left + kLabel + (column - 1) * kCell + dx, midY(item)};
  }
  // The flag is up just while the click is being delivered, so the recorder can tell a notice sent
  // within the click from one that is posted and comes later.
  void click(fw::POINT at) {
    page.inClick = true;
    treetest::Click(tree, at);
    page.inClick = false;
  }
  int image(fw::HTREEITEM item) { return treetest::Image(tree, item); }
  int value(fw::HTREEITEM item) { return Tree::ValueOf(tree.GetItemData(item)); }
  // Looked up afresh at each call. Null means that no order choice is open, which is what the
  // tests wait for after a commit or a cancel.
  CNumericTreeComboBox* combo() { return dynamic_cast<CNumericTreeComboBox*>(tree.GetDlgItem(Tree::kComboId)); }

  // The page is declared first and so destroyed last, after the header and the tree that were
  // created on it. The image list goes before the tree object, whose window ~Fixture has destroyed
  // by then.
  treetest::ChangeRecorder page{fw::RECT{0, 0, 600, 320}, "page"};
  CNumericHeaderCtrl header;
  Tree tree;
  std::unique_ptr<fw::ImageList> images;
  fw::HTREEITEM normal, set1, set2, harmonics, order, start, end, count;
};

}  // namespace

// Image 1 is an unchecked row, 2 a checked one, 3 a mixed one and 0 a blank. No posted messages
// are delivered before the checks, so the sets must have been updated within the click itself.
TEST(CNumericTreeCtrl, RowImageOfACheckedParentClearsEverySetBeforeTheClickReturns) {
  Fixture f;
  const fw::POINT at = f.imagePoint(f.normal);
  ASSERT_GE(at.x, 0);
  f.click(at);
  EXPECT_EQ(f.image(f.normal), 1);
  for (fw::HTREEITEM set : {f.set1, f.set2}) {
    EXPECT_EQ(f.image(set), 1);
    EXPECT_EQ(f.value(set), 0) << "every column bit and the all bit cleared";
  }
  EXPECT_EQ(f.value(f.normal), 0);
  EXPECT_EQ(f.page.duringClick, std::vector<int>{1}) << "the page hears of it synchronously";
  // Clicking again checks everything.
  f.click(at);
  EXPECT_EQ(f.value(f.set1), 0xFF);
  EXPECT_EQ(f.value(f.set2), 0xF);
  EXPECT_EQ(f.image(f.set1), 2);
}

// Unchecking a column also takes away the "all" bit. Column 3 clears bits 3 and 0, 0xFF to 0xF6;
// column 7 clears bits 7 and 0, 0xFF to 0x7E. Row and parent then both show the mixed image. A
// click 30 pixels into the cell is past the box and changes nothing.
TEST(CNumericTreeCtrl, CellChecksFlipOneColumnAndMixTheRowAndItsParent) {
  struct Case {
    const char* name;
    int column;
    int dx;
    int value, image, parentImage;
  } cases[] = {
      {"column 3 check box", 3, 4, 0xFF & ~0b1001, 3, 3},
      {"column 7 check box", 7, 4, 0xFF & ~0b10000001, 3, 3},
      {"column 3 text, not its box", 3, 30, 0xFF, 2, 2},
      {"column 8 has no text", 8, 4, 0xFF, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tree for each case, as a box flipped by one case would change the start value of the
    // next.
    Fixture f;
    f.click(f.cellPoint(f.set1, c.column, c.dx));
    deliverPosted();
    EXPECT_EQ(f.value(f.set1), c.value);
    EXPECT_EQ(f.image(f.set1), c.image);
    EXPECT_EQ(f.image(f.normal), c.parentImage);
    // The page is told exactly when the value has changed.
    EXPECT_EQ(f.page.changes.empty(), c.value == 0xFF);
  }
}

TEST(CNumericTreeCtrl, OrderRowsHaveNoChecks) {
  Fixture f;
  const fw::UINT_PTR before = f.tree.GetItemData(f.order);
  // The Order row shows a blank image: clicks on it and on its label change nothing.
  fw::RECT text;
  ASSERT_TRUE(f.tree.GetItemRect(f.order, &text, true));
  // Eight pixels left of the label is where another row would have its check image.
  f.click(fw::POINT{text.left - 8, f.midY(f.order)});
  f.click(fw::POINT{text.left + 4, f.midY(f.order)});
  deliverPosted();
  EXPECT_EQ(f.tree.GetItemData(f.order), before);
  EXPECT_EQ(f.image(f.order), 0);
  EXPECT_TRUE(f.page.changes.empty());
  // Unchecking the harmonics parent leaves Order, Start and End without images.
  f.tree.SetItemImages(f.harmonics, 2, 2);
  // The handler is called directly on a parent just set to checked, so the spreading to the
  // children runs without depending on where the image is drawn.
  f.tree.onStateClick(f.harmonics, 1);
  for (fw::HTREEITEM row : {f.order, f.start, f.end}) EXPECT_EQ(f.image(row), 0);
}

// The choices are Total, DC, 1, 2, 3, 4, 5, so index 3 is "2" and index 5 is "4". The page gets
// change code 3 for a committed choice and nothing when the choice was cancelled or not moved.
TEST(CNumericTreeComboBox, EnterOrFocusLossCommitsAMovedChoiceEscapeCancels) {
  struct Case {
    const char* name;
    int key;  // 0: the focus moves away
    bool moved;
    const char* text;
    std::vector<int> changes;
  } cases[] = {
      {"Enter after moving", Qt::Key_Return, true, "Start;4", {3}},
      {"focus lost after moving", 0, true, "Start;4", {3}},
      {"Escape after moving", Qt::Key_Escape, true, "Start;2", {}},
      {"Enter without moving", Qt::Key_Return, false, "Start;2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.click(f.cellPoint(f.start, 1, 20));
    CNumericTreeComboBox* combo = f.combo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCurSel(), 3);  // "2"
    EXPECT_TRUE(f.tree.RedrawNeeded());
    if (c.moved) combo->SetCurSel(5);  // "4"
    if (c.key)
      userKey(combo->GetWidget(), c.key);
    else
      f.tree.SetFocus();
    // The combo box may close only after further events have run, so its end is waited for before
    // the row text is read.
    ASSERT_TRUE(pumpUntil([&] { return f.combo() == nullptr; }));
    deliverPosted();
    EXPECT_EQ(f.tree.GetItemText(f.start), QString::fromLatin1(c.text));
    EXPECT_EQ(f.page.changes, c.changes);
  }
}

// "99" is not among the seven choices, so there is no entry to select and the click leaves the
// cell closed.
TEST(CNumericTreeCtrl, OrderOutsideTheChoicesOpensNothing) {
  Fixture f;
  f.tree.SetItemText(f.end, QStringLiteral("End;99"));
  f.click(f.cellPoint(f.end, 1, 20));
  EXPECT_EQ(f.combo(), nullptr);
  // The header ends at column 10, so 11 is the first column that does not exist.
  EXPECT_EQ(f.tree.OpenOrderChoice(f.start, 11, f.tree.OrderChoices()), nullptr) << "beyond the header";
}

// The range is 1 to 200. "0" and "201" lie just outside: the editor stays open and the row keeps
// 12. "200" is the upper bound itself and is taken, with change code 2.
TEST(CNumericTreeEdit, NumberIsRangeTestedAlsoWhenTheFocusLeaves) {
  struct Case {
    const char* typed;
    bool stays;
    const char* text;
  } cases[] = {
      {"0", true, "Count;12"}, {"201", true, "Count;12"}, {"200", false, "Count;200"}, {"7", false, "Count;7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Fixture f;
    f.click(f.cellPoint(f.count, 1, 20));
    CNumericTreeEdit* editor = f.tree.GetEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetWindowText(QString::fromLatin1(c.typed));
    // Moving the focus is the only trigger here. No Enter key is sent, so the range test has to
    // run on this path too.
    f.tree.SetFocus();
    deliverPosted();
    EXPECT_EQ(f.tree.GetEditor() != nullptr, c.stays);
    EXPECT_EQ(f.tree.GetItemText(f.count), QString::fromLatin1(c.text));
    EXPECT_EQ(f.page.changes, c.stays ? std::vector<int>{} : std::vector<int>{2});
  }
}

}  // namespace numeric_tree_ctrl_test
