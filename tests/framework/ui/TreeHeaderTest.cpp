// The tree control and the header control: geometry, hit tests, what the
// user's clicks and drags do and which notifications they send.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QFontMetrics>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/HeaderCtrl.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/TreeCtrl.h"
#include "framework/ui/UiTestSupport.h"

namespace tree_header_test_names {

using namespace uitest;

namespace {

// Records the notifications of its children; answers custom drawing.
class Parent : public fw::Wnd {
 public:
  // The parent window is created here because TreeFixture and HeaderFixture create their controls
  // in their own constructor bodies and need an existing parent by then.
  Parent() { Create(0, fw::RECT{0, 0, 400, 300}, nullptr, 0, QStringLiteral("parent")); }
  struct Note {
    fw::UINT code;
    int item = -1;
    int width = 0;
    fw::HTREEITEM tree = nullptr;
    fw::UINT action = 0;
  };
  // Sorts each notification by its code, since the code alone says which structure lParam points
  // to. Custom drawing is answered and never reaches notes, so repaints cannot disturb the
  // sequences the tests compare.
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) override {
    auto* h = reinterpret_cast<fw::NMHDR*>(lParam);
    if (h->code == fw::NM_CUSTOMDRAW) {
      auto* cd = reinterpret_cast<fw::NMTVCUSTOMDRAW*>(h);
      // Each reply asks for the next stage: the prepaint answer requests a call for each item, and
      // the item answer requests a call after that item is drawn. Drop either one and postPaints
      // stays empty.
      if (cd->nmcd.dwDrawStage == fw::CDDS_PREPAINT) *result = fw::CDRF_NOTIFYITEMDRAW;
      else if (cd->nmcd.dwDrawStage == fw::CDDS_ITEMPREPAINT) *result = fw::CDRF_NOTIFYPOSTPAINT;
      else if (cd->nmcd.dwDrawStage == fw::CDDS_ITEMPOSTPAINT) {
        // The rectangle is copied, because the draw structure belongs to the sender and the test
        // compares it after painting is over.
        postPaints.push_back({reinterpret_cast<fw::HTREEITEM>(cd->nmcd.dwItemSpec), cd->nmcd.rc});
        // Draw over what the tree drew, at the row's right end.
        cd->nmcd.dc->FillSolidRect(fw::RECT{cd->nmcd.rc.right - 4, cd->nmcd.rc.top, cd->nmcd.rc.right,
                                            cd->nmcd.rc.bottom},
                                   fw::RGB(255, 0, 0));
        *result = 0;
      }
      return true;
    }
    Note n{h->code};
    // Tree codes carry an NMTREEVIEW, and clicks keep the Note defaults because nothing past the
    // code is read. Whatever is left is cast to NMHEADERITEM, so a test that provokes another kind
    // of notification needs its own branch before that one.
    if (h->code == fw::TVN_ITEMEXPANDED || h->code == fw::TVN_SELCHANGED) {
      auto* tv = reinterpret_cast<fw::NMTREEVIEW*>(h);
      n.tree = tv->itemNew.hItem;
      n.action = tv->action;
    } else if (h->code == fw::NM_CLICK || h->code == fw::NM_RCLICK) {
    } else {
      auto* hd = reinterpret_cast<fw::NMHEADERITEM*>(h);
      n.item = hd->iItem;
      // -1 marks a notification without item data, which keeps it apart from a hidden column whose
      // real width is 0.
      n.width = hd->pitem ? hd->pitem->cxy : -1;
      // Only header notifications can be refused, by a result of 1. The note is still stored
      // below, so a refused request shows up in the recorded sequence.
      if (h->code == veto) *result = 1;
    }
    notes.push_back(n);
    return true;
  }
  std::vector<fw::UINT> codes() const {
    std::vector<fw::UINT> out;
    for (const Note& n : notes) out.push_back(n.code);
    return out;
  }
  std::vector<Note> notes;
  std::vector<std::pair<fw::HTREEITEM, fw::RECT>> postPaints;
  fw::UINT veto = 0;
};

// `button` is the button that changed and `held` the buttons down after the event, so a move
// passes NoButton with the left button held, and a release the reverse. sendEvent returns after
// the widget has handled the event, so callers can check the notes straight away.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::MouseButtons held = Qt::LeftButton) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void click(QWidget* w, QPoint at) {
  mouse(w, QEvent::MouseButtonPress, at);
  mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Builds Root with the children Alpha and Beta, and Alpha one under Alpha, all collapsed. `parent`
// is declared before `tree`, so it is constructed first and outlives the control that notifies it.
struct TreeFixture {
  TreeFixture() {
    tree.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::TVS_HASBUTTONS | fw::TVS_HASLINES | fw::TVS_LINESATROOT,
                fw::RECT{0, 0, 300, 200}, &parent, 7);
    root = tree.InsertItem(QStringLiteral("Root"));
    a = tree.InsertItem(QStringLiteral("Alpha"), root);
    b = tree.InsertItem(QStringLiteral("Beta"), root);
    a1 = tree.InsertItem(QStringLiteral("Alpha one"), a);
    tree.SetItemData(a, 0x00030005);
    activate(parent.GetWidget());
    deliverPosted();
    // Drops whatever creation and activation sent, so a test's notes begin with its own actions.
    parent.notes.clear();
  }
  // Mouse events go to the viewport, because that is where a QAbstractScrollArea receives them;
  // key events go to the tree's widget itself.
  QWidget* area() const { return static_cast<QAbstractScrollArea*>(tree.GetWidget())->viewport(); }
  QPoint centre(const fw::RECT& r) const { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  Parent parent;
  fw::TreeCtrl tree;
  fw::HTREEITEM root, a, b, a1;
};

}  // namespace

// Covers the links between items and which rows are visible, using calls from code only, so the
// notes must still be empty after both expansions.
TEST(TreeCtrl, ItemsKeepTextDataAndLinksAndOnlyExpandedParentsShowChildren) {
  TreeFixture f;
  EXPECT_EQ(f.tree.GetCount(), 4);
  EXPECT_EQ(f.tree.GetRootItem(), f.root);
  EXPECT_EQ(f.tree.GetChildItem(f.root), f.a);
  EXPECT_EQ(f.tree.GetNextSiblingItem(f.a), f.b);
  EXPECT_EQ(f.tree.GetPrevSiblingItem(f.b), f.a);
  EXPECT_EQ(f.tree.GetParentItem(f.a1), f.a);
  EXPECT_EQ(f.tree.GetParentItem(f.root), nullptr);
  EXPECT_EQ(f.tree.GetItemData(f.a), 0x00030005u);
  // Levels count from 0 at the root: Root 0, Alpha 1, Alpha one 2.
  EXPECT_EQ(f.tree.GetItemLevel(f.a1), 2);
  // Collapsed: one row; the child has no rectangle.
  EXPECT_EQ(f.tree.GetVisibleRowCount(), 1u);
  fw::RECT r;
  EXPECT_FALSE(f.tree.GetItemRect(f.a, &r, false));
  f.tree.Expand(f.root, fw::TVE_EXPAND);
  f.tree.Expand(f.a, fw::TVE_EXPAND);
  EXPECT_EQ(f.tree.GetVisibleRowCount(), 4u);
  EXPECT_EQ(f.tree.GetNextVisibleItem(f.a), f.a1);
  EXPECT_EQ(f.tree.GetNextVisibleItem(f.a1), f.b);
  // Expanding from code sends nothing.
  EXPECT_TRUE(f.parent.notes.empty());
  // Deleting a subtree forgets the caret inside it.
  f.tree.SelectItem(f.a1);
  // Removes Alpha together with Alpha one, which leaves 4 - 2 = 2 items. From here on the
  // fixture's `a` and `a1` name deleted items and must not be passed to the tree.
  f.tree.DeleteItem(f.a);
  EXPECT_EQ(f.tree.GetCount(), 2);
  EXPECT_EQ(f.tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(f.tree.GetNextVisibleItem(f.root), f.b);
}

TEST(TreeCtrl, RectanglesFollowDepthIndentAndImages) {
  TreeFixture f;
  f.tree.Expand(f.root, fw::TVE_EXPAND);
  f.tree.Expand(f.a, fw::TVE_EXPAND);
  const int h = f.tree.GetItemHeight();
  // Measured with the tree's own font, so the expected width holds whichever font the platform
  // supplies.
  const int textW = QFontMetrics(f.tree.GetQFont()).horizontalAdvance(QStringLiteral("Alpha one"));
  fw::RECT row, label;
  ASSERT_TRUE(f.tree.GetItemRect(f.a1, &row, false));
  ASSERT_TRUE(f.tree.GetItemRect(f.a1, &label, true));
  // Rows are stacked in display order, Root, Alpha, Alpha one, so the third row starts two heights
  // down. A row rectangle starts at the left edge whatever the depth; only the label is indented.
  EXPECT_EQ(row.top, 2 * h);
  EXPECT_EQ(row.left, 0);
  // Depth 2 with lines at the root: three indents.
  EXPECT_EQ(label.left, 3 * fw::kTreeDefaultIndent);
  EXPECT_EQ(label.right - label.left, textW + 2 * fw::kTreeLabelPadding);

  // Without lines at the root a label is indented by its depth rather than depth + 1. Alpha one
  // then starts at 2 * 10 plus the 16 pixel state image, which is 36, and Alpha at 10.
  f.tree.SetIndent(10);
  f.tree.ModifyStyle(fw::TVS_LINESATROOT, 0);
  fw::ImageList states;
  states.Create(16, 16, 0, 0, 4);
  QImage box(64, 16, QImage::Format_ARGB32);
  box.fill(Qt::white);
  states.Add(box, fw::RGB(255, 0, 255));
  f.tree.SetImageList(&states, fw::TVSIL_STATE);
  // The mask confines the change to the state image bits, so the item's other state, such as being
  // expanded, is kept.
  f.tree.SetItemState(f.a1, fw::INDEXTOSTATEIMAGEMASK(2), fw::TVIS_STATEIMAGEMASK);
  ASSERT_TRUE(f.tree.GetItemRect(f.a1, &label, true));
  EXPECT_EQ(label.left, 2 * 10 + 16);
  // An item without a state image has no state image space.
  ASSERT_TRUE(f.tree.GetItemRect(f.a, &label, true));
  EXPECT_EQ(label.left, 10);
  // `states` is declared after the fixture and so is destroyed before the tree; detaching it keeps
  // the tree from holding a pointer to a dead list.
  f.tree.SetImageList(nullptr, fw::TVSIL_STATE);
}

TEST(TreeCtrl, HitTestNamesThePartOfTheRow) {
  TreeFixture f;
  fw::ImageList states;
  states.Create(16, 16, 0, 0, 4);
  QImage strip(48, 16, QImage::Format_ARGB32);
  strip.fill(Qt::white);
  states.Add(strip, fw::RGB(255, 0, 255));
  f.tree.SetImageList(&states, fw::TVSIL_STATE);
  f.tree.Expand(f.root, fw::TVE_EXPAND);
  // Gives Alpha a state image, so that there is an icon area between its button and its label to
  // hit.
  f.tree.SetItemState(f.a, fw::INDEXTOSTATEIMAGEMASK(1), fw::TVIS_STATEIMAGEMASK);
  fw::RECT label;
  f.tree.GetItemRect(f.a, &label, true);
  const int y = label.top + 3;
  const int indent = static_cast<int>(f.tree.GetIndent());
  // Alpha has depth 1 with lines at the root: the first indent is blank, the second holds the
  // button, the 16 pixel state icon starts at 2 * indent, and the label follows. Each x falls
  // inside one of these areas, and the last one beyond the label's text.
  struct Case {
    int x;
    fw::UINT flags;
  } cases[] = {
      {2, fw::TVHT_ONITEMINDENT},
      {indent + indent / 2, fw::TVHT_ONITEMBUTTON},
      {2 * indent + 4, fw::TVHT_ONITEMSTATEICON},
      {label.left + 3, fw::TVHT_ONITEMLABEL},
      {label.right + 5, fw::TVHT_ONITEMRIGHT},
  };
  for (const Case& c : cases) {
    fw::UINT flags = 0;
    EXPECT_EQ(f.tree.HitTest(fw::POINT{c.x, y}, &flags), f.a) << c.x;
    EXPECT_EQ(flags, c.flags) << c.x;
  }
  fw::UINT flags = 0;
  // Only three rows are shown, Root, Alpha and Beta, so a point ten rows down lies below them all.
  EXPECT_EQ(f.tree.HitTest(fw::POINT{10, 10 * f.tree.GetItemHeight()}, &flags), nullptr);
  EXPECT_EQ(flags, fw::TVHT_NOWHERE);
  f.tree.SetImageList(nullptr, fw::TVSIL_STATE);
}

// The steps build on one another: the button click expands Alpha, the label click selects it, the
// double click collapses it, and the keys start from that collapsed, selected item. Notes are
// cleared between steps so each check sees one action.
TEST(TreeCtrl, TheUsersButtonClickDoubleClickAndKeysExpandAndMoveTheCaret) {
  TreeFixture f;
  f.tree.Expand(f.root, fw::TVE_EXPAND);
  fw::RECT label;
  f.tree.GetItemRect(f.a, &label, true);
  const int indent = static_cast<int>(f.tree.GetIndent());
  // A click on the button expands and tells the parent.
  click(f.area(), QPoint(indent + indent / 2, label.top + 4));
  // The exact list also shows that a click on the button leaves the caret alone, since no
  // TVN_SELCHANGED appears.
  ASSERT_EQ(f.parent.codes(), (std::vector<fw::UINT>{fw::TVN_ITEMEXPANDED, fw::NM_CLICK}));
  EXPECT_EQ(f.parent.notes[0].tree, f.a);
  EXPECT_EQ(f.parent.notes[0].action, fw::TVE_EXPAND);
  EXPECT_TRUE(f.tree.GetItemState(f.a, fw::TVIS_EXPANDED));
  f.parent.notes.clear();

  // A click on the label makes the item the caret item.
  click(f.area(), f.centre(label));
  ASSERT_FALSE(f.parent.notes.empty());
  EXPECT_EQ(f.parent.notes[0].code, fw::TVN_SELCHANGED);
  EXPECT_EQ(f.tree.GetSelectedItem(), f.a);
  f.parent.notes.clear();

  // A double click on the label collapses it again.
  mouse(f.area(), QEvent::MouseButtonDblClick, f.centre(label));
  // Only the double-click event is sent, without the press and release that come before it on a
  // desktop, so the collapse stands alone in the notes.
  ASSERT_EQ(f.parent.codes(), (std::vector<fw::UINT>{fw::TVN_ITEMEXPANDED}));
  EXPECT_EQ(f.parent.notes[0].action, fw::TVE_COLLAPSE);
  f.parent.notes.clear();

  // Keys: Right expands, Down moves into the child, Left goes to the parent.
  f.tree.SetFocus();
  userKey(f.tree.GetWidget(), Qt::Key_Right);
  EXPECT_TRUE(f.tree.GetItemState(f.a, fw::TVIS_EXPANDED));
  userKey(f.tree.GetWidget(), Qt::Key_Down);
  EXPECT_EQ(f.tree.GetSelectedItem(), f.a1);
  userKey(f.tree.GetWidget(), Qt::Key_Left);
  EXPECT_EQ(f.tree.GetSelectedItem(), f.a);
  // One notification for each key, in order. Unlike Expand called from code, expanding by key does
  // tell the parent.
  EXPECT_EQ(f.parent.codes(),
            (std::vector<fw::UINT>{fw::TVN_ITEMEXPANDED, fw::TVN_SELCHANGED, fw::TVN_SELCHANGED}));
}

TEST(TreeCtrl, EachRowGetsAPostPaintOverTheDrawnRow) {
  TreeFixture f;
  f.tree.Expand(f.root, fw::TVE_EXPAND);
  deliverPosted();
  // Rows painted while the window was being shown or expanded are discarded here, so the count
  // below comes from the grab alone.
  f.parent.postPaints.clear();
  const QImage shot = f.tree.GetWidget()->grab().toImage();
  // Root, Alpha and Beta are visible, and painting goes from top to bottom, so index 1 is Alpha.
  ASSERT_EQ(f.parent.postPaints.size(), 3u);
  EXPECT_EQ(f.parent.postPaints[1].first, f.a);
  fw::RECT row;
  f.tree.GetItemRect(f.a, &row, false);
  EXPECT_TRUE(fw::EqualRect(f.parent.postPaints[1].second, row));
  // What the post-paint drew is on the screen.
  EXPECT_EQ(shot.pixelColor(row.right - 2, row.top + 2), QColor(255, 0, 0));
  // The post-paint fills just the last 4 pixels of the row: right - 2 lies inside that strip and
  // right - 10 outside it, so the red cannot come from a row that is red all over.
  EXPECT_NE(shot.pixelColor(row.right - 10, row.top + 2), QColor(255, 0, 0));
}

namespace {

// A header of four columns with widths 100, 60, 0 and 80, so the right edges lie at 100, 160, 160
// and 240. The tests take their mouse positions from these edges; changing a width means changing
// those positions too.
struct HeaderFixture {
  explicit HeaderFixture(fw::DWORD style = fw::HDS_FULLDRAG | fw::HDS_BUTTONS) {
    header.Create(fw::WS_CHILD | fw::WS_VISIBLE | style, fw::RECT{0, 0, 390, 24}, &parent, 1);
    for (int w : {100, 60, 0, 80}) {
      fw::HDITEM item;
      item.mask = fw::HDI_WIDTH | fw::HDI_TEXT;
      item.cxy = w;
      // The item count grows with each insertion, so it serves as both the title number and the
      // append position: c0 to c3.
      item.text = QStringLiteral("c%1").arg(header.GetItemCount());
      header.InsertItem(header.GetItemCount(), &item);
    }
    activate(parent.GetWidget());
    deliverPosted();
  }
  int width(int c) const {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH;
    header.GetItem(c, &item);
    return item.cxy;
  }
  // Always makes two moves, one to the midpoint and one to the target, so a drag from 100 to 130
  // passes through 115. The number of track notifications the tests expect depends on this.
  void drag(int fromX, int toX) {
    QWidget* w = header.GetWidget();
    mouse(w, QEvent::MouseButtonPress, QPoint(fromX, 10));
    mouse(w, QEvent::MouseMove, QPoint((fromX + toX) / 2, 10), Qt::NoButton);
    mouse(w, QEvent::MouseMove, QPoint(toX, 10), Qt::NoButton);
    mouse(w, QEvent::MouseButtonRelease, QPoint(toX, 10), Qt::LeftButton, Qt::NoButton);
  }
  Parent parent;
  fw::HeaderCtrl header;
};

}  // namespace

TEST(HeaderCtrl, FullDragChangesTheWidthAtEachMoveAndTellsTheParent) {
  HeaderFixture f;
  f.drag(100, 130);
  EXPECT_EQ(f.width(0), 130);
  EXPECT_EQ(f.parent.codes(),
            (std::vector<fw::UINT>{fw::HDN_BEGINTRACK, fw::HDN_TRACK, fw::HDN_ITEMCHANGING, fw::HDN_ITEMCHANGED,
                                   fw::HDN_TRACK, fw::HDN_ITEMCHANGING, fw::HDN_ITEMCHANGED, fw::HDN_ENDTRACK}));
  // Indexes 3 and 6 are the two HDN_ITEMCHANGED notes. The first move takes the column from 100 to
  // 115, the second to 130.
  EXPECT_EQ(f.parent.notes[3].width, 115);
  EXPECT_EQ(f.parent.notes[6].width, 130);
  for (const auto& n : f.parent.notes) EXPECT_EQ(n.item, 0);
}

// A refused HDN_BEGINTRACK stops the drag at its start, while a refused HDN_ITEMCHANGING blocks
// each width change during it. Each case gets a fresh fixture, so neither notes nor widths carry
// over.
TEST(HeaderCtrl, ARefusedBeginOrChangeKeepsTheWidth) {
  for (fw::UINT veto : {fw::HDN_BEGINTRACK, fw::HDN_ITEMCHANGING}) {
    HeaderFixture f;
    f.parent.veto = veto;
    f.drag(100, 130);
    EXPECT_EQ(f.width(0), 100) << veto;
    for (const auto& n : f.parent.notes) EXPECT_NE(n.code, fw::HDN_ITEMCHANGED) << veto;
  }
}

TEST(HeaderCtrl, WithoutFullDragTheWidthChangesOnRelease) {
  HeaderFixture f(fw::HDS_BUTTONS);
  f.drag(100, 70);
  EXPECT_EQ(f.width(0), 70);
  // Both moves only report tracking; the single changing and changed pair comes after them, just
  // before the end of the drag.
  EXPECT_EQ(f.parent.codes(), (std::vector<fw::UINT>{fw::HDN_BEGINTRACK, fw::HDN_TRACK, fw::HDN_TRACK,
                                                     fw::HDN_ITEMCHANGING, fw::HDN_ITEMCHANGED, fw::HDN_ENDTRACK}));
}

TEST(HeaderCtrl, DividerDoubleClickTitleClickAndAHiddenColumnsDivider) {
  HeaderFixture f;
  // Columns 1 and 2 end at 160 (column 2 is hidden): its divider is the one grabbed.
  EXPECT_EQ(f.header.DividerHitTest(fw::POINT{161, 5}), 2);
  // Column 1 covers 100 to 160, so 130 is too far from either edge to count as a divider and
  // belongs to the title.
  EXPECT_EQ(f.header.DividerHitTest(fw::POINT{130, 5}), -1);
  EXPECT_EQ(f.header.HitTest(fw::POINT{130, 5}), 1);
  // 240 is the right edge of column 3, at 160 + 80.
  mouse(f.header.GetWidget(), QEvent::MouseButtonDblClick, QPoint(240, 10));
  ASSERT_EQ(f.parent.codes(), (std::vector<fw::UINT>{fw::HDN_DIVIDERDBLCLICK}));
  EXPECT_EQ(f.parent.notes[0].item, 3);
  f.parent.notes.clear();
  click(f.header.GetWidget(), QPoint(130, 10));
  ASSERT_EQ(f.parent.codes(), (std::vector<fw::UINT>{fw::HDN_ITEMCLICK}));
  EXPECT_EQ(f.parent.notes[0].item, 1);
  // A width set from code sends nothing.
  f.parent.notes.clear();
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  item.cxy = 40;
  f.header.SetItem(1, &item);
  EXPECT_EQ(f.width(1), 40);
  EXPECT_TRUE(f.parent.notes.empty());
}

}  // namespace tree_header_test_names
