// The custom order tree: cells of fixed rows ignore clicks, an edit
// confirmed with Enter replaces one cell and is posted to the owner, Escape
// keeps the text, and a tick on a top-level row reaches the owner at once.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>
#include <vector>

#include "controls/CheckBoxImages.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Edit.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/UiTestSupport.h"
#include "support/TreeTestSupport.h"
#include "views/COrderCustomTreeCtrl.h"

namespace order_custom_tree_test {

using namespace uitest;

namespace {

using Tree = COrderCustomTreeCtrl;

// Puts a header, a tree and a spare edit under one recording owner. Tests build it anew for each
// case, so no focus, open editor or recorded change carries over. They act through click or the
// tree's own methods, then compare the cell texts and owner.changes; reports that the tree posts
// arrive there once deliverPosted has run.
struct OrderTree {
  // Both widths size the header columns and also feed the x position in click, so a change here
  // moves the two together.
  static constexpr int kLabel = 160;
  static constexpr int kCell = 80;

  OrderTree() {
    header.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::HDS_FULLDRAG, fw::RECT{0, 0, 400, 20}, &owner, 1799);
    treetest::AddColumns(header, {{"Item", kLabel}, {"#1", kCell}, {"#2", kCell}});
    tree.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::TVS_HASBUTTONS | fw::TVS_HASLINES |
                    fw::TVS_LINESATROOT | fw::TVS_SHOWSELALWAYS,
                fw::RECT{0, 20, 400, 220}, &owner, 1793);
    other.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER, fw::RECT{0, 230, 100, 250}, &owner, 5);
    images = CreateCheckBoxImageList(nullptr);
    tree.SetImageList(images.get(), fw::TVSIL_NORMAL);
    tree.SetHeader(&header);
    tree.SetOwnerWnd(&owner);
    // The 42 typed in the Enter test lies between these limits.
    tree.SetEditRange(1, 64);
    top = add(fw::TVI_ROOT, "1~20", Tree::MakeItemData(Tree::kCheckRow, 1, 0, 0));
    tens = add(top, "1~10;1;2", Tree::MakeItemData(Tree::kCheckRow, 2, 2, 0));
    fixed = add(fw::TVI_ROOT, "Fixed;7;8", Tree::MakeItemData(Tree::kFixedRow, 3, 0, 0));
    plain = add(fw::TVI_ROOT, "Plain;7;8", Tree::MakeItemData(0, 4, 0, 0));
    edit = add(fw::TVI_ROOT, "Count;5;6", Tree::MakeItemData(Tree::kEditRow, 5, 0, 0));
    activate(owner.GetWidget());
    // Messages left over from creation and activation are delivered before the list is emptied;
    // the other way round they could add entries that the exact comparisons in the tests would
    // count.
    deliverPosted();
    owner.changes.clear();
  }
  // The windows go first and the queue is drained last, while the members still exist, so nothing
  // posted here is left for the next case's fixture.
  ~OrderTree() {
    tree.DestroyWindow();
    header.DestroyWindow();
    other.DestroyWindow();
    owner.DestroyWindow();
    deliverPosted();
  }
  // The row kind is read back from the packed data, so check rows pass 1 and the others 0 without
  // a separate argument that could disagree.
  fw::HTREEITEM add(fw::HTREEITEM parent, const char* text, fw::UINT_PTR data) {
    return treetest::AddRow(tree, parent, QString::fromLatin1(text), data,
                            Tree::KindOf(data) == Tree::kCheckRow ? 1 : 0);
  }
  // Columns count from 1 after the label, and 40 is half a cell: column 1 gives x = 200, column 2
  // gives x = 280.
  void click(fw::HTREEITEM item, int column) {
    treetest::Click(tree, fw::POINT{kLabel + (column - 1) * kCell + 40, treetest::MidY(tree, item)});
    deliverPosted();
  }
  bool treeHasFocus() const { return tree.GetWidget()->hasFocus(); }

  treetest::ChangeRecorder owner{fw::RECT{0, 0, 420, 300}, "owner"};
  COrderCustomHeaderCtrl header;
  Tree tree;
  fw::Edit other;
  // The tree gets only the raw pointer, so the list is kept here until the destructor has
  // destroyed the tree's window.
  std::unique_ptr<fw::ImageList> images;
  fw::HTREEITEM top, tens, fixed, plain, edit;
};

}  // namespace

TEST(COrderCustomTreeCtrl, AFixedRowIgnoresClicksWhereOtherRowsTakeTheFocus) {
  const struct {
    const char* row;
    bool takesFocus;
  } cases[] = {{"fixed", false}, {"plain", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    OrderTree f;
    const fw::HTREEITEM item = QByteArray(c.row) == "fixed" ? f.fixed : f.plain;
    // Focus is parked in another control first, so that focus found on the tree afterwards must
    // come from the click.
    f.other.SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return f.other.GetWidget()->hasFocus(); }, 3000));
    f.click(item, 1);
    EXPECT_EQ(f.tree.GetEditor(), nullptr);
    EXPECT_EQ(f.treeHasFocus(), c.takesFocus);
    EXPECT_EQ(f.tree.GetItemText(item), QStringLiteral("%1;7;8").arg(c.row[0] == 'f' ? "Fixed" : "Plain"));
    EXPECT_TRUE(f.owner.changes.empty());
  }
}

TEST(COrderCustomTreeCtrl, EnterReplacesOneCellAndIsPostedEscapeKeepsTheText) {
  const struct {
    int key;
    const char* text;
    std::vector<int> posted;
  } cases[] = {{Qt::Key_Return, "Count;5;42", {2}}, {Qt::Key_Escape, "Count;5;6", {}}};
  for (const auto& c : cases) {
    OrderTree f;
    f.click(f.edit, 2);
    CDetailListTreeEdit* editor = f.tree.GetEditor();
    ASSERT_NE(editor, nullptr);
    // The editor is emptied so that the two keys make exactly 42 and do not join the cell's old 6.
    editor->SetWindowText(QString());
    QWidget* w = editor->GetWidget();
    userKey(w, Qt::Key_4, QStringLiteral("4"));
    userKey(w, Qt::Key_2, QStringLiteral("2"));
    userKey(w, c.key);
    // This must be checked before deliverPosted, since afterwards a sent and a posted report look
    // the same.
    EXPECT_TRUE(f.owner.changes.empty()) << "posted, not sent";
    deliverPosted();
    EXPECT_EQ(f.tree.GetEditor(), nullptr);
    EXPECT_EQ(f.tree.GetItemText(f.edit), QString::fromLatin1(c.text));
    EXPECT_EQ(f.owner.changes, c.posted);
  }
}

TEST(COrderCustomTreeCtrl, ATopLevelTickIsSentAndReachesEveryDescendant) {
  OrderTree f;
  // The row gets image 2 by hand because onStateClick is called directly, without a mouse click;
  // the child row still has the 1 that add gave it.
  f.tree.SetItemImages(f.top, 2, 2);
  f.tree.onStateClick(f.top, 1);
  EXPECT_EQ(f.owner.changes, std::vector<int>{1}) << "sent before any posted message is delivered";
  int image = 0, selected = 0;
  f.tree.GetItemImage(f.tens, image, selected);
  EXPECT_EQ(image, 2);
  EXPECT_EQ(Tree::ValueOf(f.tree.GetItemData(f.tens)), 0x7) << "both cell bits and the all bit";
}

}  // namespace order_custom_tree_test
