/*
 * Keeps a tree of heap nodes under a hidden root, flattens its expanded part into a cached row
 * list, and draws, scrolls and hit-tests by row index. A structural or expansion change marks the
 * list dirty through layoutChanged(), and the next rows() call rebuilds it. The scroll position is
 * remembered as a node, the selection as the single caret node. Mouse and key input goes through
 * userExpand() and userSelect(), which change the tree first and then notify the parent; the
 * public calls change it silently.
 */
#include "framework/ui/TreeCtrl.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/RowAreaWidget.h"

namespace fw {

// A node's address is its HTREEITEM, so a handle dies with its node. Siblings form a doubly linked
// list, and the tree owns each node through the chain of children that starts at root_.
struct TreeNode {
  QString text;
  UINT_PTR data = 0;
  int image = 0;
  int selectedImage = 0;
  // Holds TVIS_EXPANDED and, in bits 12 to 15, the state image index. TVIS_SELECTED is not stored
  // here; it is derived from caret_.
  UINT state = 0;
  TreeNode* parent = nullptr;
  TreeNode* firstChild = nullptr;
  // Lets an append, and the last-to-first walk in rows(), start without running through all
  // siblings.
  TreeNode* lastChild = nullptr;
  TreeNode* next = nullptr;
  TreeNode* prev = nullptr;
  // Set once at insertion as the parent's level plus one. The default of -1 is what root_ keeps,
  // so its children come out at 0.
  int level = -1;
};

namespace {

// Odd, so that the plus and minus signs have a centre pixel: 9 / 2 = 4 pixels either side of it.
constexpr int kButtonSize = 9;

}  // namespace

// The tree's widget: a scroll area whose viewport shows the rows; the
// vertical scroll bar counts rows.
class TreeWidget : public RowAreaWidget<TreeCtrl> {
 public:
  TreeWidget(TreeCtrl* tree, QWidget* parent) : RowAreaWidget<TreeCtrl>(tree, parent), tree_(tree) {
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A scroll is stored as the node now at the top, not as a row number, so rows later added or
    // removed above that node do not shift what the user sees. While updateBar() moves the bar
    // itself, syncing_ keeps this handler from overwriting that node.
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this](int v) {
      if (!syncing_)
        tree_->firstVisible_ = v >= 0 && v < static_cast<int>(tree_->rows().size()) ? tree_->rows()[v] : nullptr;
      viewport()->update();
    });
    // Qt emits this signal for scroll actions, not for a plain setValue(), so updateBar() causes
    // no WM_VSCROLL. The message goes out before valueChanged has updated firstVisible_, which is
    // why it carries the new row itself.
    QObject::connect(verticalScrollBar(), &QScrollBar::actionTriggered, viewport(), [this](int) {
      // The bar moves after this signal; report the position it takes.
      const int pos = verticalScrollBar()->sliderPosition();
      tree_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<UINT>(pos)), 0);
    });
  }

  // Fits the bar to the current rows. With 30 rows of 20 pixels in a viewport 200 high, a page is
  // 10 rows and the range 0 to 20. A viewport lower than one row still counts as a page of 1.
  void updateBar() {
    const int rows = static_cast<int>(tree_->rows().size());
    const int perPage = std::max(1, viewport()->height() / tree_->GetItemHeight());
    // Both setRange(), which may clamp the value, and setValue() can emit valueChanged; the flag
    // must cover the two of them or the remembered top node would be replaced by whatever row the
    // bar passes through.
    syncing_ = true;
    verticalScrollBar()->setRange(0, std::max(0, rows - perPage));
    verticalScrollBar()->setPageStep(perPage);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(tree_->topRow());
    syncing_ = false;
    viewport()->update();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    updateBar();
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    // The selection's colours depend on the focus, so gaining or losing it needs a repaint.
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
  }

 private:
  TreeCtrl* tree_;
  bool syncing_ = false;
};

// The root exists from the start, so insertion and traversal work before any widget has been
// created.
TreeCtrl::TreeCtrl() : root_(new TreeNode) {}

TreeCtrl::~TreeCtrl() { freeNode(root_); }

// Deletes the node and everything below it, depth first. It does not unlink the node from its
// siblings or parent, nor adjust count_, caret_ or firstVisible_; callers do that.
void TreeCtrl::freeNode(TreeNode* node) {
  TreeNode* c = node->firstChild;
  while (c) {
    // Read before the child is freed, since the link lives inside it.
    TreeNode* next = c->next;
    freeNode(c);
    c = next;
  }
  delete node;
}

// Null as long as there is no widget, so callers test the result and the tree can be filled
// beforehand.
TreeWidget* TreeCtrl::treeWidget() const { return dynamic_cast<TreeWidget*>(GetWidget()); }

QWidget* TreeCtrl::CreateWidget(QWidget* parent, DWORD) {
  auto* w = new TreeWidget(this, parent);
  w->setFont(GetStockFont(DEFAULT_GUI_FONT)->qfont());
  return w;
}

// The viewport, not the scroll area around it, is the row area: its top edge is where the first
// visible row begins.
QWidget* TreeCtrl::ContainerWidget() const {
  auto* w = treeWidget();
  return w ? w->viewport() : nullptr;
}

void TreeCtrl::StyleChanged(DWORD oldStyle, DWORD newStyle) {
  Wnd::StyleChanged(oldStyle, newStyle);
  // Styles are read through GetStyle() at each measurement, hit test and paint, so nothing has to
  // be stored; this call brings the repaint.
  layoutChanged();
}

// Empty because the scroll bar's valueChanged handler already moves the view; an override can
// follow the scrolling without having to do it.
void TreeCtrl::OnVScroll(UINT, UINT, Wnd*) {}

QFont TreeCtrl::GetQFont() const {
  if (GetWidget()) return GetWidget()->font();
  return GetStockFont(DEFAULT_GUI_FONT)->qfont();
}

// Rules out null, the TVI_ markers, which are not real addresses, and the hidden root. It does not
// look the item up, so a handle to a deleted node, or to one of another tree, still passes.
bool TreeCtrl::valid(HTREEITEM item) const {
  return item && item != TVI_ROOT && item != TVI_FIRST && item != TVI_LAST && item != root_;
}

// Must run after the links and count_ are consistent again, because updateBar() rebuilds the row
// list at once when a widget exists.
void TreeCtrl::layoutChanged() {
  rowsDirty_ = true;
  if (auto* w = treeWidget()) w->updateBar();
}

// Returns the cached list, rebuilding it when dirty. The reference stays valid but its contents
// change at the next rebuild, so a caller must not rely on it across an insertion, deletion or
// expansion.
const std::vector<TreeNode*>& TreeCtrl::rows() const {
  if (!rowsDirty_) return rows_;
  rows_.clear();
  rows_.reserve(static_cast<size_t>(count_));
  // Pre-order over the expanded part of the tree.
  std::vector<TreeNode*> stack;
  // Pushed last to first, so that the first sibling is popped first and its open children come out
  // before the second sibling.
  for (TreeNode* c = root_->lastChild; c; c = c->prev) stack.push_back(c);
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    rows_.push_back(n);
    if (n->state & TVIS_EXPANDED)
      for (TreeNode* c = n->lastChild; c; c = c->prev) stack.push_back(c);
  }
  rowsDirty_ = false;
  return rows_;
}

// Gives -1 for an invalid item or one under a closed ancestor. The ancestor check comes first
// because it is cheap and spares the linear search through the rows.
int TreeCtrl::rowOf(HTREEITEM item) const {
  if (!valid(item)) return -1;
  for (TreeNode* p = item->parent; p && p != root_; p = p->parent)
    if (!(p->state & TVIS_EXPANDED)) return -1;
  const auto& r = rows();
  const auto it = std::find(r.begin(), r.end(), item);
  return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

// Falls back to row 0 when no top node is remembered or when it has become hidden.
int TreeCtrl::topRow() const {
  const int row = rowOf(firstVisible_);
  if (row >= 0) return row;
  return 0;
}

void TreeCtrl::setTopRow(int row) {
  const auto& r = rows();
  const int perPage = static_cast<int>(std::max(1u, GetVisibleCount()));
  // Keeps the last page full: with 30 rows and 10 per page, a request for row 25 becomes 20. For
  // an empty tree the row is 0 and the top node becomes null.
  row = std::clamp(row, 0, std::max(0, static_cast<int>(r.size()) - perPage));
  firstVisible_ = row < static_cast<int>(r.size()) ? r[static_cast<size_t>(row)] : nullptr;
  if (auto* w = treeWidget()) w->updateBar();
}

// ---- Items ----------------------------------------------------------------------

HTREEITEM TreeCtrl::InsertItem(const QString& text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(text, 0, 0, parent, after);
}

// Links a new node in after a given sibling. TVI_LAST, null, or a sibling that belongs to another
// parent appends it at the end. The parent is not opened, so the new item may have no row yet.
HTREEITEM TreeCtrl::InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  TreeNode* p = (parent == TVI_ROOT || parent == nullptr) ? root_ : parent;
  auto* n = new TreeNode;
  n->text = text;
  n->image = image;
  n->selectedImage = selectedImage;
  n->parent = p;
  n->level = p->level + 1;
  TreeNode* prev = nullptr;
  if (after == TVI_FIRST)
    prev = nullptr;
  else if (after == TVI_LAST || after == nullptr || after->parent != p)
    prev = p->lastChild;
  else
    prev = after;
  n->prev = prev;
  // Taken before the neighbours are changed; without a predecessor the old first child becomes the
  // successor. A missing neighbour on either side means the parent's firstChild or lastChild must
  // move instead.
  n->next = prev ? prev->next : p->firstChild;
  if (n->next)
    n->next->prev = n;
  else
    p->lastChild = n;
  if (prev)
    prev->next = n;
  else
    p->firstChild = n;
  ++count_;
  layoutChanged();
  return n;
}

// Removes the item with its whole subtree. The order matters: clear remembered pointers, count,
// unlink, free, then rebuild the rows, which until then still hold the freed addresses.
bool TreeCtrl::DeleteItem(HTREEITEM item) {
  if (item == TVI_ROOT) return DeleteAllItems();
  if (!valid(item)) return false;
  // Forget pointers into the subtree before it goes.
  for (TreeNode* p = caret_; p; p = p->parent)
    if (p == item) caret_ = nullptr;
  for (TreeNode* p = firstVisible_; p; p = p->parent)
    if (p == item) firstVisible_ = nullptr;
  std::vector<TreeNode*> stack{item};
  // Counts the whole subtree: an item with two children, one of which has a child of its own,
  // lowers count_ by 4.
  int removed = 0;
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    ++removed;
    for (TreeNode* c = n->firstChild; c; c = c->next) stack.push_back(c);
  }
  TreeNode* p = item->parent;
  if (item->prev)
    item->prev->next = item->next;
  else
    p->firstChild = item->next;
  if (item->next)
    item->next->prev = item->prev;
  else
    p->lastChild = item->prev;
  freeNode(item);
  count_ -= removed;
  layoutChanged();
  return true;
}

bool TreeCtrl::DeleteAllItems() {
  TreeNode* c = root_->firstChild;
  while (c) {
    TreeNode* next = c->next;
    freeNode(c);
    c = next;
  }
  // The root itself survives and must not keep pointers to the freed nodes.
  root_->firstChild = root_->lastChild = nullptr;
  count_ = 0;
  caret_ = firstVisible_ = nullptr;
  layoutChanged();
  return true;
}

QString TreeCtrl::GetItemText(HTREEITEM item) const { return valid(item) ? item->text : QString(); }

bool TreeCtrl::SetItemText(HTREEITEM item, const QString& text) {
  if (!valid(item)) return false;
  item->text = text;
  // Text changes neither the number of rows nor their height, so a repaint is enough.
  Invalidate(false);
  return true;
}

UINT_PTR TreeCtrl::GetItemData(HTREEITEM item) const { return valid(item) ? item->data : 0; }

bool TreeCtrl::SetItemData(HTREEITEM item, UINT_PTR data) {
  if (!valid(item)) return false;
  item->data = data;
  return true;
}

bool TreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  if (!valid(item)) return false;
  image = item->image;
  selectedImage = item->selectedImage;
  return true;
}

bool TreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  if (!valid(item)) return false;
  item->image = image;
  item->selectedImage = selectedImage;
  Invalidate(false);
  return true;
}

UINT TreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  if (!valid(item)) return 0;
  // The selected bit is added on the fly, so at most one item can ever report it.
  const UINT s = item->state | (item == caret_ ? TVIS_SELECTED : 0u);
  return s & mask;
}

// Changes just the bits in mask: state 0x0020 with mask 0xF000 and value 0x2000 becomes 0x2020.
// Setting TVIS_SELECTED moves the caret without opening ancestors or scrolling. Changing
// TVIS_EXPANDED here does not move a caret that gets hidden, as Expand() does.
bool TreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  if (!valid(item)) return false;
  if (mask & TVIS_SELECTED) {
    if (state & TVIS_SELECTED)
      caret_ = item;
    else if (caret_ == item)
      caret_ = nullptr;
  }
  // Keeps the selected bit out of the stored state, where it would go stale once the caret moves.
  mask &= ~TVIS_SELECTED;
  const UINT old = item->state;
  item->state = (item->state & ~mask) | (state & mask);
  if ((old ^ item->state) & TVIS_EXPANDED)
    layoutChanged();
  else
    Invalidate(false);
  return true;
}

bool TreeCtrl::ItemHasChildren(HTREEITEM item) const { return valid(item) && item->firstChild != nullptr; }

// ---- Navigation ------------------------------------------------------------------

HTREEITEM TreeCtrl::GetRootItem() const { return root_->firstChild; }
HTREEITEM TreeCtrl::GetChildItem(HTREEITEM item) const {
  if (item == TVI_ROOT || item == nullptr) return root_->firstChild;
  return valid(item) ? item->firstChild : nullptr;
}
HTREEITEM TreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return valid(item) ? item->next : nullptr; }
HTREEITEM TreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return valid(item) ? item->prev : nullptr; }
HTREEITEM TreeCtrl::GetParentItem(HTREEITEM item) const {
  // The hidden root is never handed out; a top-level item has no parent for callers.
  return valid(item) && item->parent != root_ ? item->parent : nullptr;
}
HTREEITEM TreeCtrl::GetFirstVisibleItem() const {
  const auto& r = rows();
  const int top = topRow();
  return top < static_cast<int>(r.size()) ? r[static_cast<size_t>(top)] : nullptr;
}
// Visible here means having a row in the expanded tree, not being scrolled into view. A hidden
// item has no neighbours and gives null.
HTREEITEM TreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
  const int row = rowOf(item);
  const auto& r = rows();
  return row >= 0 && row + 1 < static_cast<int>(r.size()) ? r[static_cast<size_t>(row + 1)] : nullptr;
}
HTREEITEM TreeCtrl::GetPrevVisibleItem(HTREEITEM item) const {
  const int row = rowOf(item);
  return row > 0 ? rows()[static_cast<size_t>(row - 1)] : nullptr;
}

HTREEITEM TreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
  switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE: return GetNextVisibleItem(item);
    case TVGN_PREVIOUSVISIBLE: return GetPrevVisibleItem(item);
    case TVGN_CARET: return caret_;
    default: return nullptr;
  }
}

int TreeCtrl::GetItemLevel(HTREEITEM item) const { return valid(item) ? item->level : -1; }

// ---- Expansion, caret, scrolling ----------------------------------------------------

bool TreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!valid(item)) return false;
  // Kept to tell a real change from a repeated request, which returns true without touching the
  // layout.
  const UINT old = item->state;
  // An item without children has nothing to open.
  if (!item->firstChild && code != TVE_COLLAPSE) return false;
  if (code == TVE_EXPAND)
    item->state |= TVIS_EXPANDED;
  else if (code == TVE_COLLAPSE)
    item->state &= ~TVIS_EXPANDED;
  else if (code == TVE_TOGGLE)
    item->state ^= TVIS_EXPANDED;
  else
    return false;
  if (old != item->state) {
    // A caret hidden by the collapse moves up to the collapsed item.
    if (!(item->state & TVIS_EXPANDED))
      for (TreeNode* p = caret_ ? caret_->parent : nullptr; p && p != root_; p = p->parent)
        if (p == item) caret_ = item;
    // Remembered before the rows change. If the collapse hid the top node, the collapsed item
    // takes its place, so the view stays near where it was instead of jumping to row 0.
    const HTREEITEM top = firstVisible_;
    layoutChanged();
    if (top && rowOf(top) < 0) firstVisible_ = item;
    // Clamps the top again for the new row count: with 10 rows per page and the top at 20, a
    // collapse from 30 to 22 rows brings it to 12.
    setTopRow(topRow());
  }
  return true;
}

// Opens the ancestors so that the item has a row, but does not scroll to it; EnsureVisible() does
// that. An invalid non-null item leaves the caret alone.
bool TreeCtrl::SelectItem(HTREEITEM item) {
  if (item != nullptr && !valid(item)) return false;
  caret_ = item;
  if (item) {
    bool opened = false;
    for (TreeNode* p = item->parent; p && p != root_; p = p->parent)
      if (!(p->state & TVIS_EXPANDED)) {
        p->state |= TVIS_EXPANDED;
        opened = true;
      }
    if (opened) layoutChanged();
  }
  Invalidate(false);
  return true;
}

bool TreeCtrl::Select(HTREEITEM item, UINT code) {
  if (code == TVGN_CARET) return SelectItem(item);
  if (code == TVGN_FIRSTVISIBLE) return SelectSetFirstVisible(item);
  return false;
}

// Fails for an item under a closed ancestor. Near the end of the tree the item may land below the
// top, since setTopRow() keeps the last page full.
bool TreeCtrl::SelectSetFirstVisible(HTREEITEM item) {
  const int row = rowOf(item);
  if (row < 0) return false;
  setTopRow(row);
  return true;
}

// Opens the ancestors, then scrolls as little as possible. With 10 rows per page and the top at 5,
// row 18 gives a top of 18 - 10 + 1 = 9, so it becomes the last whole row; a row above the top
// becomes the first.
bool TreeCtrl::EnsureVisible(HTREEITEM item) {
  if (!valid(item)) return false;
  for (TreeNode* p = item->parent; p && p != root_; p = p->parent)
    if (!(p->state & TVIS_EXPANDED)) {
      p->state |= TVIS_EXPANDED;
      rowsDirty_ = true;
    }
  layoutChanged();
  const int row = rowOf(item);
  const int top = topRow();
  const int perPage = static_cast<int>(std::max(1u, GetVisibleCount()));
  if (row < top)
    setTopRow(row);
  else if (row >= top + perPage)
    setTopRow(row - perPage + 1);
  return true;
}

UINT TreeCtrl::GetVisibleRowCount() const { return static_cast<UINT>(rows().size()); }

// Rounds down, so a partly shown row does not count. The result can be 0, which is why callers
// that page by it raise it to 1.
UINT TreeCtrl::GetVisibleCount() const {
  RECT client;
  GetClientRect(&client);
  if (auto* w = treeWidget()) client.bottom = w->viewport()->height();
  return static_cast<UINT>(std::max(0, static_cast<int>(client.bottom) / GetItemHeight()));
}

// ---- Geometry ---------------------------------------------------------------------

int TreeCtrl::GetItemHeight() const {
  if (itemHeight_ > 0) return itemHeight_;
  const QFontMetrics fm(GetQFont());
  int h = fm.height() + 4;
  if (stateImages_) h = std::max(h, stateImages_->GetIconSize().cy + 2);
  if (images_) h = std::max(h, images_->GetIconSize().cy + 2);
  return std::max(h, 16);
}

// Returns the height that was in effect, which may be the computed default rather than a value set
// earlier. Zero or less returns to the computed height.
int TreeCtrl::SetItemHeight(int height) {
  const int old = GetItemHeight();
  itemHeight_ = height > 0 ? height : -1;
  layoutChanged();
  return old;
}

bool TreeCtrl::SetIndent(UINT indent) {
  indent_ = std::max(1u, indent);
  Invalidate(false);
  return true;
}

// An index of 0 means no state image and takes no room, so labels of items with and without one
// start at different places. State bits of 0x2000 give index 2.
int TreeCtrl::stateImageWidth(HTREEITEM item) const {
  if (!stateImages_ || ((item->state & TVIS_STATEIMAGEMASK) >> 12) == 0) return 0;
  return stateImages_->GetIconSize().cx;
}

// The 3 extra pixels separate the image from the label.
int TreeCtrl::imageWidth() const { return images_ ? images_->GetIconSize().cx + 3 : 0; }

// With an indent of 19, an item of level 2 starts at 38, or at 57 with TVS_LINESATROOT, which adds
// a column for the roots' own lines and buttons.
int TreeCtrl::contentLeft(HTREEITEM item) const {
  const int depth = item->level + ((GetStyle() & TVS_LINESATROOT) ? 1 : 0);
  return static_cast<int>(indent_) * depth;
}

// Fails, leaving rect untouched, when the item has no row. A row scrolled out of view still gets a
// rectangle: row 3 with the top at 5 and a height of 20 starts at y = -40.
bool TreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, bool textOnly) const {
  const int row = rowOf(item);
  if (row < 0 || !rect) return false;
  RECT client;
  GetClientRect(&client);
  if (auto* w = treeWidget()) client.right = w->viewport()->width();
  const int h = GetItemHeight();
  const int top = (row - topRow()) * h;
  if (!textOnly) {
    *rect = RECT{0, top, client.right, top + h};
    return true;
  }
  const int left = contentLeft(item) + stateImageWidth(item) + imageWidth();
  const int text = QFontMetrics(GetQFont()).horizontalAdvance(item->text);
  *rect = RECT{left, top, left + text + 2 * kTreeLabelPadding, top + h};
  return true;
}

HTREEITEM TreeCtrl::HitTest(POINT point, UINT* flags) const {
  TVHITTESTINFO info;
  info.pt = point;
  const HTREEITEM item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}

// Finds the row from y and then the part of it from x, using the same widths as the drawing. With
// the top at row 5 and a height of 20, y = 45 is row 5 + 2 = 7. Past the last row there is no
// item.
HTREEITEM TreeCtrl::HitTest(TVHITTESTINFO* info) const {
  info->hItem = nullptr;
  info->flags = TVHT_NOWHERE;
  // Needed before the division, which rounds toward zero and would put the pixels just above the
  // area into the top row.
  if (info->pt.y < 0) {
    info->flags = TVHT_ABOVE;
    return nullptr;
  }
  const int row = topRow() + info->pt.y / GetItemHeight();
  const auto& r = rows();
  if (row >= static_cast<int>(r.size())) {
    info->flags = TVHT_NOWHERE;
    return nullptr;
  }
  TreeNode* n = r[static_cast<size_t>(row)];
  RECT label;
  GetItemRect(n, &label, true);
  const int x = info->pt.x;
  const int content = contentLeft(n);
  const int stateRight = content + stateImageWidth(n);
  const int iconRight = stateRight + imageWidth();
  if (x < content) {
    // The whole indent column left of the content counts as the button, which is easier to hit
    // than the small box drawn in it.
    const bool button = (GetStyle() & TVS_HASBUTTONS) && n->firstChild && x >= content - static_cast<int>(indent_) &&
                        (n->level > 0 || (GetStyle() & TVS_LINESATROOT));
    info->flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (x < stateRight) {
    info->flags = TVHT_ONITEMSTATEICON;
  } else if (x < iconRight) {
    info->flags = TVHT_ONITEMICON;
  } else if (x < label.right) {
    info->flags = TVHT_ONITEMLABEL;
  } else {
    info->flags = TVHT_ONITEMRIGHT;
  }
  info->hItem = n;
  return n;
}

ImageList* TreeCtrl::SetImageList(ImageList* list, int which) {
  ImageList*& slot = which == TVSIL_STATE ? stateImages_ : images_;
  ImageList* old = slot;
  slot = list;
  // A new list can change the row height, hence the scroll range, not just the picture.
  layoutChanged();
  return old;
}

ImageList* TreeCtrl::GetImageList(int which) const { return which == TVSIL_STATE ? stateImages_ : images_; }

// ---- What the user does ---------------------------------------------------------------

void TreeCtrl::userExpand(HTREEITEM item, UINT code) {
  if (!valid(item) || !item->firstChild) return;
  const UINT before = item->state & TVIS_EXPANDED;
  Expand(item, code);
  const UINT after = item->state & TVIS_EXPANDED;
  if (before == after) return;
  NMTREEVIEW nm;
  nm.hdr.code = TVN_ITEMEXPANDED;
  nm.action = after ? TVE_EXPAND : TVE_COLLAPSE;
  nm.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  nm.itemNew.hItem = item;
  nm.itemNew.state = item->state;
  nm.itemNew.lParam = static_cast<LPARAM>(item->data);
  NotifyParent(&nm.hdr);
}

// Choosing the current caret item again does nothing and sends nothing. Caret and scroll position
// are settled before the parent hears of it, so a handler that queries the tree sees the new
// state.
void TreeCtrl::userSelect(HTREEITEM item) {
  if (!valid(item) || item == caret_) return;
  const HTREEITEM old = caret_;
  caret_ = item;
  EnsureVisible(item);
  Invalidate(false);
  NMTREEVIEW nm;
  nm.hdr.code = TVN_SELCHANGED;
  nm.itemOld.hItem = old;
  nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
  nm.itemNew.hItem = item;
  nm.itemNew.lParam = static_cast<LPARAM>(item->data);
  NotifyParent(&nm.hdr);
}

void TreeCtrl::notifyClick(UINT code, POINT) {
  NMHDR hdr;
  hdr.code = code;
  NotifyParent(&hdr);
}

void TreeCtrl::defaultMouse(QMouseEvent* e) {
  const POINT p = FromQPoint(e->position().toPoint());
  // Taken before setFocus(), because the focus change can run handlers that destroy this control;
  // the handle lookup afterwards tells whether it still exists.
  const HWND self = GetSafeHwnd();
  UINT flags = 0;
  const HTREEITEM item = HitTest(p, &flags);
  if (e->type() == QEvent::MouseButtonPress) {
    if (e->button() == Qt::LeftButton) {
      if (GetWidget()) GetWidget()->setFocus(Qt::MouseFocusReason);
      if (!FromHandle(self)) return;
      if (item && (flags & TVHT_ONITEMBUTTON)) {
        userExpand(item, TVE_TOGGLE);
      } else if (item && ((flags & TVHT_ONITEM) || (GetStyle() & TVS_FULLROWSELECT))) {
        userSelect(item);
      }
    }
  } else if (e->type() == QEvent::MouseButtonRelease) {
    if (e->button() == Qt::LeftButton)
      notifyClick(NM_CLICK, p);
    else if (e->button() == Qt::RightButton)
      notifyClick(NM_RCLICK, p);
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    // Qt delivers the second press of a quick pair as a double click, not as a press. Without the
    // button case below, two fast clicks on a button would toggle it just once.
    if (e->button() == Qt::LeftButton && item && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)))
      userExpand(item, TVE_TOGGLE);
    else if (e->button() == Qt::LeftButton && item && (flags & TVHT_ONITEMBUTTON))
      userExpand(item, TVE_TOGGLE);
  }
  e->accept();
}

// Returns whether the key was handled; an empty tree handles none. Up, Down, Home, End and the
// page keys compute a target row, the others act on the caret item directly and return early.
bool TreeCtrl::defaultKey(QKeyEvent* e) {
  const auto& r = rows();
  const int count = static_cast<int>(r.size());
  if (count == 0) return false;
  // Without a caret the page keys count from row 0, while Up and Down go to the first row.
  const int row = std::max(0, rowOf(caret_));
  const int perPage = static_cast<int>(std::max(1u, GetVisibleCount()));
  int target = -1;
  switch (e->key()) {
    case Qt::Key_Up: target = caret_ ? std::max(0, row - 1) : 0; break;
    case Qt::Key_Down: target = caret_ ? std::min(count - 1, row + 1) : 0; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    // A page move keeps one row of overlap: with 10 rows per page, row 4 goes down to 13 and up to
    // 0.
    case Qt::Key_PageUp: target = std::max(0, row - perPage + 1); break;
    case Qt::Key_PageDown: target = std::min(count - 1, row + perPage - 1); break;
    case Qt::Key_Left:
      // Left closes an open item first and moves to the parent on the next press; Right likewise
      // opens first and then enters the first child. The child test matters because an item can
      // keep its expanded bit after its last child is deleted.
      if (caret_ && (caret_->state & TVIS_EXPANDED) && caret_->firstChild)
        userExpand(caret_, TVE_COLLAPSE);
      else if (caret_ && caret_->parent != root_)
        userSelect(caret_->parent);
      e->accept();
      return true;
    case Qt::Key_Right:
      if (caret_ && caret_->firstChild && !(caret_->state & TVIS_EXPANDED))
        userExpand(caret_, TVE_EXPAND);
      else if (caret_ && caret_->firstChild)
        userSelect(caret_->firstChild);
      e->accept();
      return true;
    case Qt::Key_Plus:
      if (caret_) userExpand(caret_, TVE_EXPAND);
      e->accept();
      return true;
    case Qt::Key_Minus:
      if (caret_) userExpand(caret_, TVE_COLLAPSE);
      e->accept();
      return true;
    default: return false;
  }
  if (target >= 0) userSelect(r[static_cast<size_t>(target)]);
  e->accept();
  return true;
}

// ---- Drawing ---------------------------------------------------------------------------

LRESULT TreeCtrl::customDraw(DWORD stage, HTREEITEM item, DC* dc, const RECT& rc, COLORREF* text, COLORREF* back) {
  NMTVCUSTOMDRAW cd;
  cd.nmcd.hdr.code = NM_CUSTOMDRAW;
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.dc = dc;
  cd.nmcd.rc = rc;
  cd.nmcd.dwItemSpec = reinterpret_cast<UINT_PTR>(item);
  if (valid(item)) {
    const bool focused = GetWidget() && GetWidget()->hasFocus();
    cd.nmcd.uItemState = (item == caret_ ? CDIS_SELECTED : 0u) | (item == caret_ && focused ? CDIS_FOCUS : 0u);
    cd.nmcd.lItemlParam = static_cast<LPARAM>(item->data);
    cd.iLevel = item->level;
  }
  cd.clrText = text ? *text : 0;
  cd.clrTextBk = back ? *back : 0;
  const LRESULT r = NotifyParent(&cd.nmcd.hdr);
  if (text) *text = cd.clrText;
  if (back) *back = cd.clrTextBk;
  return r;
}

void TreeCtrl::paintRows(QImage* image) {
  SurfaceDC dc(image);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const RECT all{0, 0, image->width(), image->height()};
  dc.FillSolidRect(all, window);
  dc.SelectObject(GetStockFont(DEFAULT_GUI_FONT));
  const LRESULT paintResult = customDraw(CDDS_PREPAINT, nullptr, &dc, all, nullptr, nullptr);
  const bool focused = GetWidget() && GetWidget()->hasFocus();
  const auto& r = rows();
  const int h = GetItemHeight();
  const int first = topRow();
  // The 2 extra rows cover partly shown ones: an image 205 high with rows of 20 gives 10 + 2.
  const int last = std::min(static_cast<int>(r.size()), first + image->height() / h + 2);
  Pen linePen(PS_DOT, 1, RGB(160, 160, 160));
  Pen boxPen(PS_SOLID, 1, RGB(120, 120, 120));
  Pen signPen(PS_SOLID, 1, RGB(0, 0, 0));
  // The list, the bounds and n are held across the calls to the parent, so a draw handler must not
  // insert, delete, expand or collapse items.
  for (int row = first; row < last; ++row) {
    TreeNode* n = r[static_cast<size_t>(row)];
    RECT rowRect, label;
    GetItemRect(n, &rowRect, false);
    GetItemRect(n, &label, true);
    // Without the focus the selection is drawn only with TVS_SHOWSELALWAYS, and then on the button
    // face colour with normal text.
    const bool selected = n == caret_ && (focused || (GetStyle() & TVS_SHOWSELALWAYS));
    COLORREF text = selected && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back = selected ? (focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE)) : window;
    // Whatever a handler or this row selects into the DC is undone at the end of the row, so it
    // cannot leak into the next one.
    const int save = dc.SaveDC();
    LRESULT itemResult = CDRF_DODEFAULT;
    if (paintResult & CDRF_NOTIFYITEMDRAW) itemResult = customDraw(CDDS_ITEMPREPAINT, n, &dc, rowRect, &text, &back);
    if (!(itemResult & CDRF_SKIPDEFAULT)) {
      const int content = contentLeft(n);
      const int midY = rowRect.top + h / 2;
      if (GetStyle() & TVS_HASLINES) {
        Pen* old = dc.SelectObject(&linePen);
        const int depthOffset = (GetStyle() & TVS_LINESATROOT) ? 0 : 1;
        if (n->level > 0 || (GetStyle() & TVS_LINESATROOT)) {
          // The middle of the indent column: with an indent of 19 and content at 19, x is 19 - 9 =
          // 10. The vertical line stops at midY for the last sibling, so it forms a corner there.
          const int x = content - static_cast<int>(indent_) / 2;
          dc.MoveTo(x, midY);
          dc.LineTo(content, midY);
          dc.MoveTo(x, rowRect.top);
          dc.LineTo(x, n->next ? rowRect.bottom : midY);
        }
        // The lines of the ancestors that have later siblings.
        for (TreeNode* a = n->parent; a && a != root_; a = a->parent) {
          if (!a->next) continue;
          if (a->level == 0 && depthOffset) continue;
          // The column of the ancestor's own lines. At level 1 with an indent of 19 that is 38 - 9
          // = 29 with TVS_LINESATROOT and 19 - 9 = 10 without. Level 0 is skipped in the latter
          // case, as it would lie at -9.
          const int x = static_cast<int>(indent_) * (a->level + 1 - depthOffset) - static_cast<int>(indent_) / 2;
          dc.MoveTo(x, rowRect.top);
          dc.LineTo(x, rowRect.bottom);
        }
        dc.SelectObject(old);
      }
      if ((GetStyle() & TVS_HASBUTTONS) && n->firstChild && (n->level > 0 || (GetStyle() & TVS_LINESATROOT))) {
        const int cx = content - static_cast<int>(indent_) / 2;
        RECT box{cx - kButtonSize / 2, midY - kButtonSize / 2, cx + kButtonSize / 2 + 1, midY + kButtonSize / 2 + 1};
        // Covers the connecting lines drawn earlier at this spot, so the button has to come after
        // them.
        dc.FillSolidRect(box, window);
        Pen* old = dc.SelectObject(&boxPen);
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.right - 1, box.top);
        dc.LineTo(box.right - 1, box.bottom - 1);
        dc.LineTo(box.left, box.bottom - 1);
        dc.LineTo(box.left, box.top);
        dc.SelectObject(&signPen);
        dc.MoveTo(box.left + 2, midY);
        dc.LineTo(box.right - 2, midY);
        // The horizontal stroke alone is a minus; a closed item gets the vertical one as well,
        // making a plus.
        if (!(n->state & TVIS_EXPANDED)) {
          dc.MoveTo(cx, box.top + 2);
          dc.LineTo(cx, box.bottom - 2);
        }
        dc.SelectObject(old);
      }
      int x = content;
      const int stateIndex = static_cast<int>((n->state & TVIS_STATEIMAGEMASK) >> 12);
      if (stateImages_ && stateIndex > 0) {
        const SIZE s = stateImages_->GetIconSize();
        stateImages_->Draw(&dc, stateIndex, POINT{x, rowRect.top + (h - s.cy) / 2}, ILD_TRANSPARENT);
        x += s.cx;
      }
      if (images_) {
        const SIZE s = images_->GetIconSize();
        // The caret item shows its selected image even when its highlight is not drawn. x need not
        // advance here, since the label's place comes from GetItemRect().
        images_->Draw(&dc, n == caret_ ? n->selectedImage : n->image, POINT{x, rowRect.top + (h - s.cy) / 2},
                      ILD_TRANSPARENT);
      }
      RECT fill = label;
      if (GetStyle() & TVS_FULLROWSELECT) fill = RECT{label.left, rowRect.top, rowRect.right, rowRect.bottom};
      // The window colour is already there. A background changed by the parent is filled even on
      // rows that are not selected.
      if (back != window) dc.FillSolidRect(fill, back);
      dc.SetTextColor(text);
      dc.SetBkMode(TRANSPARENT);
      RECT t = label;
      t.left += kTreeLabelPadding;
      dc.DrawText(n->text, &t, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // Restored before the post-paint call so that the handler starts from the state the DC had
    // before this row. That call is made on request even when the default drawing was skipped.
    dc.RestoreDC(save);
    if (itemResult & CDRF_NOTIFYPOSTPAINT) {
      const int inner = dc.SaveDC();
      customDraw(CDDS_ITEMPOSTPAINT, n, &dc, rowRect, &text, &back);
      dc.RestoreDC(inner);
    }
  }
}

}  // namespace fw
