#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QString>

#include <functional>
#include <vector>

#include "framework/ui/Wnd.h"

// fw::ListCtrl: the report list (rows of cells under a header of columns).
//
// Coordinates: the list's client coordinates for rows, hit tests and child
// windows (in-place editors) are those of its row area, which starts below
// the header; GetItemRect and HitTest agree on them.
//
// Notifications follow the user only, as a WM_NOTIFY to the parent (or the
// list's own reflected entry): a click on a row's check box toggles it and
// sends LVN_ITEMCHANGED (state image 1 unchecked, 2 checked); selecting a row
// with mouse or keys sends LVN_ITEMCHANGED with the selection and focus bits;
// a header click sends LVN_COLUMNCLICK; clicks send NM_CLICK, NM_DBLCLK and
// NM_RCLICK with the row and column under the mouse. Setting checks, states,
// texts or the selection from code sends nothing.
//
// Owner data (LVS_OWNERDATA): the list keeps only a row count
// (SetItemCount) and the rows' states; every cell text it needs is asked
// for with LVN_GETDISPINFO (the owner writes NMLVDISPINFO::text).
//
// Check boxes: before a user's click or Space changes a row's check box the
// parent gets LVN_ITEMCHANGING (state-image bits in uOldState/uNewState); a
// non-zero answer keeps the box as it was.
//
// Fonts: the rows take the list's font (SetFont); the row height follows it.
//
// Drawing: with LVS_OWNERDRAWFIXED every row is drawn by DrawItem (ODT_LISTVIEW,
// rcItem the row's bounds) and is as high as MeasureItem says (asked again
// after a font or style change; the default keeps the font's height); the list then draws the check box of a
// LVS_EX_CHECKBOXES row over it. Otherwise the list draws the rows itself and,
// when the parent asks for it, sends NM_CUSTOMDRAW (NMLVCUSTOMDRAW) for the
// paint (CDDS_PREPAINT), each row (CDDS_ITEMPREPAINT) and each cell
// (CDDS_ITEMPREPAINT | CDDS_SUBITEM): the parent may change the colours, or
// draw the cell itself on nmcd.dc and answer CDRF_SKIPDEFAULT.
class QKeyEvent;
class QMouseEvent;

namespace fw {

class DC;
class ListWidget;
class ImageList;

// List styles (the low bits of the window style).
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended list styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

// Column formats.
constexpr int LVCFMT_LEFT = 0x0;
constexpr int LVCFMT_RIGHT = 0x1;
constexpr int LVCFMT_CENTER = 0x2;
constexpr int LVCFMT_JUSTIFYMASK = 0x3;

// Item states.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

// Item fields.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

// GetNextItem flags.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

// GetItemRect parts.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;

// Hit-test flags.
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
constexpr UINT LVHT_BELOW = 0x0010;

// SetColumnWidth: fit the content, or content and title (the last column
// fills the rest of the list).
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// Image lists of a list.
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// Owner drawing of a list row.
constexpr UINT ODT_LISTVIEW = 102;

// Custom drawing.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_NEWFONT = 0x02;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;

// Header sort marks (HDITEM fmt).
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;

constexpr UINT HDN_ENDTRACK = HDN_FIRST - 27u;

// LVN_ITEMCHANGED, LVN_COLUMNCLICK.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction;
  LPARAM lParam = 0;
};

// NM_CLICK, NM_DBLCLK, NM_RCLICK.
struct NMITEMACTIVATE : NMLISTVIEW {
  UINT uKeyFlags = 0;
};

// The item part of an end-of-edit record.
struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  const QString* pszText = nullptr;  // null: cancelled
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};

// LVN_ENDLABELEDIT and the in-place editors' commit records; the cell
// requests of an owner-data list (LVN_GETDISPINFO), answered in text.
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
  QString text;
};

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  DC* dc = nullptr;  // draws in the list's client coordinates
  RECT rc;
  UINT_PTR dwItemSpec = 0;
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;
};

struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = 0;
  COLORREF clrTextBk = 0;
  int iSubItem = 0;
};

// HDN_DIVIDERDBLCLICK, HDN_ENDTRACK (sent to the list by its header).
struct NMHEADER {
  NMHDR hdr;
  int iItem = 0;
  int iButton = 0;
};

struct LVHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};

// SortItems: negative when the first item goes first.
using PFNLVCOMPARE = int (*)(LPARAM item1Data, LPARAM item2Data, LPARAM sortData);

class ListCtrl : public Wnd {
 public:
  ListCtrl();
  ~ListCtrl() override;
  QString GetClassName() const override { return QStringLiteral("ListCtrl"); }

  // ---- Styles ----
  DWORD SetExtendedStyle(DWORD exStyle);  // returns the previous
  DWORD GetExtendedStyle() const { return exStyle_; }

  // ---- Columns ----
  int InsertColumn(int column, const QString& title, int format = LVCFMT_LEFT, int width = -1);
  bool DeleteColumn(int column);
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  int GetColumnWidth(int column) const;
  // width >= 0, LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER.
  bool SetColumnWidth(int column, int width);
  QString GetColumnTitle(int column) const;
  bool SetColumnTitle(int column, const QString& title);
  // Widens each column that is narrower than its title shows in the header
  // (the title's width in the header's font and the header's margins).
  void FitColumnsToTitles();
  int GetColumnFormat(int column) const;
  // The header's sort mark of a column: 0 none, HDF_SORTUP or HDF_SORTDOWN.
  void SetSortMark(int column, int mark);
  int GetSortMark(int column) const;
  // Draws one column title of the header in place of the default look (a
  // header taken over by its own control): the DC covers just that title,
  // rect is its area in the DC. The header keeps its own input (dragging,
  // clicks, divider double clicks).
  using HeaderTitleDrawer = std::function<void(DC* dc, const RECT& rect, const QString& title)>;
  void SetHeaderTitleDrawer(HeaderTitleDrawer drawer);
  bool HasHeaderTitleDrawer() const { return static_cast<bool>(headerTitleDrawer_); }

  // ---- Items ----
  int GetItemCount() const { return static_cast<int>(rows_.size()); }
  // LVS_OWNERDATA: the number of rows (their states kept where they stay).
  bool SetItemCount(int count);
  bool SetItemCountEx(int count) { return SetItemCount(count); }
  bool IsOwnerData() const { return (GetStyle() & LVS_OWNERDATA) != 0; }
  // Inserts at index (clamped to the count); returns the index, -1 on failure.
  int InsertItem(int index, const QString& text);
  int InsertItem(UINT mask, int index, const QString& text, UINT state, UINT stateMask, int image, LPARAM data);
  bool DeleteItem(int index);
  bool DeleteAllItems();
  bool SetItemText(int item, int column, const QString& text);
  QString GetItemText(int item, int column) const;
  bool SetItemData(int item, UINT_PTR data);
  UINT_PTR GetItemData(int item) const;
  bool SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
  // LVS_EX_CHECKBOXES: the row's check box.
  bool SetCheck(int item, bool check = true);
  bool GetCheck(int item) const;
  int GetNextItem(int start, UINT flags) const;
  int GetSelectedCount() const;
  int GetSelectionMark() const { return selectionMark_; }
  int SetSelectionMark(int item);
  // Sorts with the items' data; the order of equal items is kept.
  bool SortItems(PFNLVCOMPARE compare, LPARAM sortData);

  // ---- Geometry ----
  bool GetItemRect(int item, RECT* rect, int part) const;
  bool GetSubItemRect(int item, int column, int part, RECT* rect) const;
  int GetTopIndex() const;
  int GetCountPerPage() const;
  int GetRowHeight() const;
  // LVS_OWNERDRAWFIXED: the rows' height (ODT_LISTVIEW; itemHeight comes
  // filled with the font's row height).
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  bool EnsureVisible(int item, bool partialOk);
  // Scrolls by pixels (horizontal) and rows' worth of pixels (vertical).
  bool Scroll(SIZE size);
  int HitTest(POINT point, UINT* flags = nullptr) const;
  int HitTest(LVHITTESTINFO* info) const;
  int SubItemHitTest(LVHITTESTINFO* info) const;
  // Width of a text in the list's font.
  int GetStringWidth(const QString& text) const;
  // The font the rows are drawn in (the list's font, else the stock one).
  QFont GetItemFont() const;
  // The width the column's widest text needs, its margins included.
  int GetContentWidth(int column) const { return contentWidth(column); }
  // How many cells the last paint of the rows drew: a paint draws only the
  // cells whose text, colours or row state changed since the picture it
  // keeps was drawn (all of them after a change of size, scrolling,
  // columns, font or style).
  int GetLastPaintCellCount() const { return lastPaintCells_; }
  // The pixels left free on each side of a cell's text (6 unless set); a
  // list that must fit many columns into little room takes fewer.
  void SetTextMargin(int pixels);
  int GetTextMargin() const { return textMargin_; }

  // ---- Image lists (the list does not own them) ----
  ImageList* SetImageList(ImageList* list, int which);
  ImageList* GetImageList(int which) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Double-clicking a header divider fits that column (content and title).
  bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override;
  // The cells' texts and colours may have changed: the rows' picture is
  // brought up to date once the current work is done, and only the cells
  // that look different are painted again.
  bool InvalidateContents() override;
  bool UpdateContentsNow() override;
  void StyleChanged(DWORD oldStyle, DWORD newStyle) override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;
  // The user scrolled (SB_THUMBPOSITION with the new position); the default
  // does nothing more.
  void OnHScroll(UINT code, UINT pos, Wnd* bar) override;
  void OnVScroll(UINT code, UINT pos, Wnd* bar) override;

 private:
  friend class ListWidget;
  friend class ListHeaderView;
  template <class>
  friend class RowAreaWidget;
  struct Column {
    QString title;
    int format = LVCFMT_LEFT;
    int width = 0;
    int sortMark = 0;
  };
  struct Row {
    std::vector<QString> texts;
    UINT_PTR data = 0;
    UINT state = 0;
    bool checked = false;
  };

  ListWidget* listWidget() const;
  QString displayText(int item, int column) const;
  void refresh();
  void syncHeaderInto(ListWidget* w);
  int contentWidth(int column) const;
  int titleWidth(int column) const;
  UINT fullState(int item) const;
  int hScroll() const;
  int columnLeft(int column) const;
  bool hasCheckBoxes() const;
  bool hasStateImages() const;
  RECT checkBoxRect(int item) const;
  void setStateSilently(int item, UINT state, UINT mask);
  // Drawing. paintRows draws into the picture the last paint left (fresh:
  // a new one) and returns the area it changed.
  struct PaintKey {
    int width = 0, height = 0;
    COLORREF window = 0;
    int first = 0, last = 0, hScroll = 0, rowHeight = 0;
    DWORD style = 0, exStyle = 0;
    int textMargin = 0;
    const ImageList* stateImages = nullptr;
    const ImageList* smallImages = nullptr;
    QFont font;
    std::vector<int> widths, formats;
    bool operator==(const PaintKey&) const = default;
  };
  struct DrawnRow {
    UINT state = 0;
    bool checked = false;
    bool valid = false;
  };
  struct DrawnCell {
    QString text;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    bool valid = false;
  };
  PaintKey paintKey(const QImage& image, COLORREF window, int first, int last) const;
  QRegion paintRows(QImage* image, bool fresh);
  // paintRows outside a paint, into the kept picture: its cells count
  // towards the next paint's (GetLastPaintCellCount).
  QRegion drawChangedRows(QImage* image);
  void drawCell(DC& dc, int column, const RECT& cell, const QString& text, COLORREF textColor, COLORREF back);
  void drawStateImage(DC& dc, int item);
  LRESULT customDraw(DWORD stage, int item, int column, DC* dc, const RECT& rc, COLORREF* text, COLORREF* back);
  // What the user does.
  void defaultMouse(QMouseEvent* e);
  bool defaultKey(QKeyEvent* e);
  void userToggleCheck(int item);
  void userSelect(int item, Qt::KeyboardModifiers mods);
  void userScrolled(bool vertical);
  void columnClicked(int column);
  void sectionResized(int column, int width);
  void dividerDoubleClicked(int column);
  void notifyHeader(UINT code, int column);
  void notifyItemChanged(int item, UINT oldState, UINT newState);
  void notifyClick(UINT code, POINT point);

  DWORD exStyle_ = 0;
  std::vector<Column> columns_;
  std::vector<Row> rows_;
  int selectionMark_ = -1;
  HeaderTitleDrawer headerTitleDrawer_;
  int textMargin_ = 6;
  ImageList* stateImages_ = nullptr;
  ImageList* smallImages_ = nullptr;
  int silent_ = 0;
  // The owner-drawn rows' height from MeasureItem; 0 until asked.
  mutable int measuredRowHeight_ = 0;
  // What the picture of the last paint shows: its frame (size, rows,
  // columns, font, styles) and per visible row and cell what was drawn.
  PaintKey paintKey_;
  bool keepsPicture_ = false;
  std::vector<DrawnRow> drawnRows_;
  std::vector<DrawnCell> drawnCells_;
  int lastPaintCells_ = 0;
  int cellsAhead_ = 0;  // drawn by drawChangedRows since the last paint
  // Text widths in the rows' font, for fitting columns to their contents:
  // a list of measured values sees the same texts again and again.
  mutable QFont widthFont_;
  mutable QHash<QString, int> widths_;
};

}  // namespace fw
