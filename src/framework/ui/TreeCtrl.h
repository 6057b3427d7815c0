#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

#include "framework/ui/ListCtrl.h"
#include "framework/ui/Wnd.h"

// fw::TreeCtrl: a tree of items, each with a text, a data word, an image, a
// state image and an expanded flag.
//
// Geometry (client coordinates of the tree's row area): rows are
// GetItemHeight() pixels high, one per visible item (every ancestor
// expanded), from the first visible row at y = 0. An item of depth d (roots
// 0) starts at x = indent * (d + 1 with TVS_LINESATROOT); then come its
// state image (when a state image list is set and the item's state image is
// not 0), its image (when an image list is set) and its label: the text
// with kTreeLabelPadding pixels either side. The tree has no horizontal
// scrolling of its own: a host that shows wide rows moves the tree instead.
//
// Notifications follow the user only (WM_NOTIFY to the parent, or the
// tree's own reflected entry): clicking an item's button, double-clicking
// its label or icon and the keys Left, Right, +, - and * expand or collapse
// and send TVN_ITEMEXPANDED (NMTREEVIEW: itemNew, action TVE_EXPAND or
// TVE_COLLAPSE); a click on an item or a caret key makes it the caret item
// and sends TVN_SELCHANGED; clicks send NM_CLICK and NM_RCLICK. Expanding
// or selecting from code sends nothing. The tree's editors report to it with
// TVN_ENDLABELEDIT (NMTVDISPINFO), which the tree's parent or the tree's own
// reflected entry answers.
//
// Drawing: double-buffered. With a parent that answers NM_CUSTOMDRAW
// (NMTVCUSTOMDRAW) the tree asks at CDDS_PREPAINT; CDRF_NOTIFYITEMDRAW asks
// for CDDS_ITEMPREPAINT per row (colours may be changed there), and an item
// answer of CDRF_NOTIFYPOSTPAINT gets CDDS_ITEMPOSTPAINT after the row was
// drawn, with rc the whole row, to draw over it on nmcd.dc.
class QKeyEvent;
class QMouseEvent;

namespace fw {

class ImageList;
class TreeWidget;
struct TreeNode;
using HTREEITEM = TreeNode*;

// Insert positions and the parent of a root item.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_NOTOOLTIPS = 0x0080;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr DWORD TVS_NOHSCROLL = 0x8000;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_CARET = 0x0009;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;

constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;

constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50u;

// Pixels either side of a label's text.
constexpr int kTreeLabelPadding = 2;
constexpr int kTreeDefaultIndent = 19;

struct TVITEM {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  UINT stateMask = 0;
  const QString* pszText = nullptr;  // null: no text (a cancelled edit)
  int cchTextMax = 0;
  int iImage = 0;
  int iSelectedImage = 0;
  LPARAM lParam = 0;
};

// TVN_ENDLABELEDIT and the tree editors' end records.
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};

// TVN_ITEMEXPANDED, TVN_SELCHANGED.
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};

struct NMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;  // dwItemSpec: the HTREEITEM
  COLORREF clrText = 0;
  COLORREF clrTextBk = 0;
  int iLevel = 0;
};

struct TVHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  HTREEITEM hItem = nullptr;
};

class TreeCtrl : public Wnd {
 public:
  TreeCtrl();
  ~TreeCtrl() override;
  QString GetClassName() const override { return QStringLiteral("TreeCtrl"); }

  // ---- Items ----
  HTREEITEM InsertItem(const QString& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  bool DeleteItem(HTREEITEM item);
  bool DeleteAllItems();
  int GetCount() const { return count_; }
  QString GetItemText(HTREEITEM item) const;
  bool SetItemText(HTREEITEM item, const QString& text);
  UINT_PTR GetItemData(HTREEITEM item) const;
  bool SetItemData(HTREEITEM item, UINT_PTR data);
  bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  bool SetItemImage(HTREEITEM item, int image, int selectedImage);
  // TVIS_EXPANDED, TVIS_SELECTED and the state image (INDEXTOSTATEIMAGEMASK).
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  bool SetItemState(HTREEITEM item, UINT state, UINT mask);
  bool ItemHasChildren(HTREEITEM item) const;

  // ---- Navigation ----
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
  // Depth of an item: 0 for a root item.
  int GetItemLevel(HTREEITEM item) const;

  // ---- Expansion, caret, scrolling ----
  bool Expand(HTREEITEM item, UINT code);
  HTREEITEM GetSelectedItem() const { return caret_; }
  // Makes the item the caret item (null clears it); expands its ancestors.
  bool SelectItem(HTREEITEM item);
  bool Select(HTREEITEM item, UINT code);
  bool SelectSetFirstVisible(HTREEITEM item);
  bool EnsureVisible(HTREEITEM item);
  // Number of visible items (rows of the expanded tree).
  UINT GetVisibleRowCount() const;
  // Whole rows that fit in the client area.
  UINT GetVisibleCount() const;

  // ---- Geometry ----
  // textOnly: the label; else the whole row (the client width).
  bool GetItemRect(HTREEITEM item, RECT* rect, bool textOnly) const;
  HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const;
  UINT GetIndent() const { return indent_; }
  bool SetIndent(UINT indent);
  int GetItemHeight() const;
  int SetItemHeight(int height);  // previous; -1 restores the default

  // ---- Images (the tree does not own them) ----
  ImageList* SetImageList(ImageList* list, int which);
  ImageList* GetImageList(int which) const;

  // The tree's font (the widget's, else the default GUI font).
  QFont GetQFont() const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override;
  void StyleChanged(DWORD oldStyle, DWORD newStyle) override;
  // The user scrolled vertically (SB_THUMBPOSITION with the new first row).
  void OnVScroll(UINT code, UINT pos, Wnd* bar) override;

 private:
  friend class TreeWidget;
  template <class>
  friend class RowAreaWidget;
  TreeWidget* treeWidget() const;
  bool valid(HTREEITEM item) const;
  void freeNode(TreeNode* node);
  void layoutChanged();
  const std::vector<TreeNode*>& rows() const;
  int rowOf(HTREEITEM item) const;
  int topRow() const;
  void setTopRow(int row);
  int contentLeft(HTREEITEM item) const;
  int stateImageWidth(HTREEITEM item) const;
  int imageWidth() const;
  void userExpand(HTREEITEM item, UINT code);
  void userSelect(HTREEITEM item);
  void notifyClick(UINT code, POINT point);
  void defaultMouse(QMouseEvent* e);
  bool defaultKey(QKeyEvent* e);
  void paintRows(QImage* image);
  LRESULT customDraw(DWORD stage, HTREEITEM item, DC* dc, const RECT& rc, COLORREF* text, COLORREF* back);

  TreeNode* root_;  // invisible parent of the root items
  int count_ = 0;
  HTREEITEM caret_ = nullptr;
  HTREEITEM firstVisible_ = nullptr;
  UINT indent_ = kTreeDefaultIndent;
  int itemHeight_ = -1;
  ImageList* images_ = nullptr;
  ImageList* stateImages_ = nullptr;
  mutable std::vector<TreeNode*> rows_;
  mutable bool rowsDirty_ = true;
};

}  // namespace fw
