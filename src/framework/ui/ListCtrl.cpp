/*
 * Implements a report-style list with the Win32 list-view interface on top of a Qt scroll area.
 * ListCtrl owns the columns and rows and makes the decisions; ListWidget and its header only show
 * them and pass the user's actions back. A change of rows, columns or states goes through refresh,
 * which measures the bars and repaints the viewport, while a change of cell text goes through
 * contentsChanged, which redraws only the cells that differ. paintRows serves both ways and
 * compares with what it drew last. Mouse and keys end in userSelect or userToggleCheck, which
 * change the rows first and then notify the parent.
 */
#include "framework/ui/ListCtrl.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include <algorithm>
#include <numeric>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/RowAreaWidget.h"

namespace fw {
namespace {

// The check box of a checked list.
constexpr int kStateImageWidth = 18;
// Lower bound for rows measured from the font, and the same 18 pixels as the state image column,
// so the 16-pixel check box has a pixel to spare above and below.
constexpr int kMinRowHeight = 18;

// The LOGFONT of a Qt font, to select the list's font into a DC.
LOGFONT logFontOf(const QFont& font) {
  // A negative lfHeight asks for a character height rather than a cell height. A font set to 12
  // pixels gives -12; one set in points reports a pixelSize of -1, so its ascent stands in.
  LOGFONT lf;
  lf.lfHeight = -(font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).ascent());
  lf.lfWeight = font.weight();
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfFaceName = font.family();
  return lf;
}

// Turns a column's justification bits into the matching DrawText flag. The other format bits are
// masked off first, so they cannot disturb the match, and a value that is neither right nor centre
// falls back to left.
UINT alignFormat(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

}  // namespace

// The header over the rows: Qt's own, unless the list was given a title
// drawer, which then paints every title through a DC of the title's size.
class ListHeaderView : public QHeaderView {
 public:
  ListHeaderView(ListCtrl* list, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), list_(list) {}

 protected:
  // With a title drawer set, the section is painted into a bitmap of its own and then copied to
  // its place in the header. The drawer therefore works in coordinates that start at 0,0 for each
  // title, whatever the column's position or the scrolling. Empty sections go to Qt, since there
  // is no bitmap to make for them.
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (!list_->headerTitleDrawer_ || rect.width() <= 0 || rect.height() <= 0) {
      QHeaderView::paintSection(painter, rect, logicalIndex);
      return;
    }
    DC mem;
    mem.CreateCompatibleDC(nullptr);
    Bitmap face;
    if (!face.CreateBitmap(rect.width(), rect.height())) return;
    Bitmap* old = mem.SelectObject(&face);
    const RECT area{0, 0, rect.width(), rect.height()};
    mem.FillSolidRect(area, GetSysColor(COLOR_BTNFACE));
    list_->headerTitleDrawer_(&mem, area, list_->GetColumnTitle(logicalIndex));
    // The bitmap has to leave mem before it is destroyed, and face, declared later, is destroyed
    // before mem.
    mem.SelectObject(old);
    painter->drawImage(rect.topLeft(), face.image());
  }

  // A title wider than its column ends in "..." rather than being clipped.
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The room left for the text: a section of 100 pixels with a margin of 4 leaves 92, and a sort
    // indicator 16 pixels wide brings that down to 76. A very narrow column can make this
    // negative, hence the floor of 0 below.
    int room = sectionSize(logicalIndex) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
      room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this);
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(0, room));
  }

 private:
  ListCtrl* list_;
};

// The list's widget: a scroll area whose viewport shows the rows and whose
// header is a QHeaderView over a model of the column titles only.
class ListWidget : public RowAreaWidget<ListCtrl> {
 public:
  // Wires the header and the bars to the list. The header is the context object of each
  // connection, so the lambdas, which capture this widget, are disconnected when the header goes.
  ListWidget(ListCtrl* list, QWidget* parent) : RowAreaWidget<ListCtrl>(list, parent), list_(list) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    header_ = new ListHeaderView(list, this);
    header_->setModel(&titles_);
    header_->setSectionsClickable(true);
    header_->setHighlightSections(false);
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    // Lets the user drag a column down to nothing; the style's own minimum would stop the drag
    // earlier. A width of 0 is also how a column is kept hidden, see FitColumnsToTitles.
    header_->setMinimumSectionSize(0);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(header_, &QHeaderView::sectionClicked, header_, [this](int c) { list_->columnClicked(c); });
    QObject::connect(header_, &QHeaderView::sectionResized, header_,
                     [this](int c, int, int w) { list_->sectionResized(c, w); });
    QObject::connect(header_, &QHeaderView::sectionHandleDoubleClicked, header_,
                     [this](int c) { list_->dividerDoubleClicked(c); });
    // The header is not part of the viewport and does not follow the bar by itself, so its offset
    // is moved along with the rows.
    QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_, [this](int v) {
      header_->setOffset(v);
      viewport()->update();
    });
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, header_, [this](int) { viewport()->update(); });
    // actionTriggered comes from the user working the bar, whereas valueChanged also comes from
    // setValue. Listening to the first keeps EnsureVisible and Scroll from sending the scroll
    // messages meant for the user's actions.
    QObject::connect(horizontalScrollBar(), &QScrollBar::actionTriggered, header_,
                     [this](int) { list_->userScrolled(false); });
    QObject::connect(verticalScrollBar(), &QScrollBar::actionTriggered, header_,
                     [this](int) { list_->userScrolled(true); });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  // The rows' texts or colours changed: once the work at hand is done, the
  // picture is brought up to date and only what changed in it is painted
  // (the rest of the viewport shows what it showed: it is opaque, so
  // nothing else paints there). Without a picture of the viewport's size
  // the whole viewport is painted.
  void contentsChanged() {
    // Many changes share one pass: a loop that sets the text of 500 cells posts a single
    // applyContents, which runs after control has returned to the event loop.
    if (applyPosted_) return;
    applyPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { applyContents(); }, Qt::QueuedConnection);
  }
  void applyContents() {
    // Cleared before drawing, not after. Drawing notifies the parent, and a handler that changes a
    // cell at that moment must be able to post another pass, or its change would wait for some
    // later one.
    applyPosted_ = false;
    // A list destroyed meanwhile leaves its widget to be deleted later.
    if (wnd() != list_ || !list_->GetSafeHwnd()) return;
    // The picture no longer matches the viewport, so there is nothing to compare with. A viewport
    // without width or height is taken as one pixel, so that an empty list does not count as
    // resized.
    if (picture_.size() != viewport()->size().expandedTo(QSize(1, 1))) {
      askPaint(viewport()->rect());
      return;
    }
    // The cells are drawn into the picture here, outside a paint event; the viewport is then asked
    // to show just the areas that came out different.
    if (const QRegion changed = list_->drawChangedRows(&picture_); !changed.isEmpty()) askPaint(changed);
  }
  // UpdateWindow: what changed, and what was asked for before, painted now.
  void paintNow() {
    // The call that was queued is not withdrawn. It arrives later as well and compares the cells
    // once more.
    if (applyPosted_) applyContents();
    // The area asked for is marked for the next pass already.
    if (!asked_.isEmpty() && !PaintsInNextPass::Active()) viewport()->repaint(asked_);
  }

  QHeaderView* header() const { return header_; }
  QStandardItemModel& titles() { return titles_; }
  // A hidden header takes no room, so the rows start at the top of the frame.
  int headerHeight() const { return header_->isHidden() ? 0 : header_->sizeHint().height(); }

  void relayout() {
    // Setting the margins can resize the list again (a scroll bar that comes
    // and goes with them); that nested pass leaves the layout to this one.
    if (relayingOut_) return;
    // Guards the steps below, which raise resize events and so lead back here through resizeEvent.
    // The outer pass ends with updateBars, so the final sizes are still taken into account.
    relayingOut_ = true;
    // The bars first: showing or hiding one resizes the viewport at once.
    decideBars();
    const int h = headerHeight();
    // Reserves a strip above the viewport for the header, which lies in the list's own area. The
    // viewport's width is read only after this and after the bars are decided, so the header ends
    // where the vertical bar begins.
    setViewportMargins(0, h, 0, 0);
    const QRect cr = contentsRect();
    header_->setGeometry(cr.left(), cr.top(), viewport()->width(), h);
    updateBars();
    relayingOut_ = false;
  }

  // Which bars the rows and columns need is decided here from the area
  // inside the frame, which no bar changes. Left to the scroll area, a list
  // on the boundary (one bar's room decides whether the other is needed)
  // shows and hides its bars by turns without end.
  void decideBars() {
    // Works out both bars together. Take an inside of 200 by 100 pixels, rows of 20, bars of 16
    // and 5 rows: columns of 195 need no bar. Columns of 210 need the horizontal one, which leaves
    // 84 pixels or 4 rows, so the vertical one is needed too. With 6 rows and columns of 195 it
    // goes the other way round: the vertical bar leaves 184 pixels, and the horizontal one
    // follows.
    const int rowH = list_->GetRowHeight();
    int total = 0;
    for (int c = 0; c < list_->GetColumnCount(); ++c) total += list_->GetColumnWidth(c);
    const QRect inside = contentsRect();
    const int fullW = inside.width(), fullH = inside.height() - headerHeight();
    const int barW = verticalScrollBar()->sizeHint().width();
    const int barH = horizontalScrollBar()->sizeHint().height();
    // A list too low for a single row still counts as showing one, as in updateBars. The division
    // relies on GetRowHeight returning at least 1.
    const auto rowsFit = [&](int height) { return list_->GetItemCount() <= qMax(1, height / rowH); };
    bool needV = !rowsFit(fullH);
    const bool needH = total > fullW - (needV ? barW : 0);
    // One second look is enough: the vertical bar can only be added here when the horizontal one
    // is already on, and less width cannot make that one unnecessary.
    if (needH && !needV) needV = !rowsFit(fullH - barH);
    const Qt::ScrollBarPolicy v = needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy hp = needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // A policy is set only when it differs, because setting one makes the scroll area lay itself
    // out and can resize the viewport.
    if (verticalScrollBarPolicy() != v) setVerticalScrollBarPolicy(v);
    if (horizontalScrollBarPolicy() != hp) setHorizontalScrollBarPolicy(hp);
  }

  // Gives the bars their ranges: the vertical one counts rows, the horizontal one pixels. With 50
  // rows and 10 to a page the vertical range is 0 to 40, and 40 as the top row shows rows 40 to
  // 49. A value beyond a shrunken range is pulled back by Qt.
  void updateBars() {
    decideBars();
    const int rowH = list_->GetRowHeight();
    int total = 0;
    for (int c = 0; c < list_->GetColumnCount(); ++c) total += list_->GetColumnWidth(c);
    const int perPage = qMax(1, viewport()->height() / rowH);
    verticalScrollBar()->setRange(0, qMax(0, list_->GetItemCount() - perPage));
    verticalScrollBar()->setPageStep(perPage);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, qMax(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(10);
    viewport()->update();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    // Runs for the viewport's resizes too, including those caused by a bar that appears or goes,
    // so the header and the ranges keep to the new size.
    relayout();
  }

  // A new font changes the row height: the rows and bars are measured again.
  void changeEvent(QEvent* e) override {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
      // Zero means not measured, so the next GetRowHeight asks MeasureItem again. The header's
      // font has to change before relayout, which reads the header's height from it.
      list_->measuredRowHeight_ = 0;
      header_->setFont(font());
      relayout();
    }
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // Taken off before the painting starts, so that an area asked for while the rows are being
    // drawn stays recorded for the next paintNow.
    asked_ -= e->region();
    RowAreaWidget<ListCtrl>::paintEvent(e);
  }

 private:
  // update only schedules a paint; the region is remembered as well so that paintNow can have
  // exactly that area painted at once.
  void askPaint(const QRegion& area) {
    asked_ += area;
    viewport()->update(area);
  }

  ListCtrl* list_;
  QHeaderView* header_ = nullptr;
  bool relayingOut_ = false;
  QStandardItemModel titles_;
  bool applyPosted_ = false;
  QRegion asked_;  // asked for by applyContents and not painted yet
};

ListCtrl::ListCtrl() = default;
ListCtrl::~ListCtrl() = default;

// Null as long as the list has no window, or has none of this kind. The columns and rows work
// without it, so callers test the result and leave out the display part.
ListWidget* ListCtrl::listWidget() const { return dynamic_cast<ListWidget*>(GetWidget()); }

// Before the window exists this gives the default font, the one CreateWidget sets, so column
// widths measured early still fit afterwards.
QFont ListCtrl::GetItemFont() const {
  if (QWidget* w = GetWidget()) return w->font();
  return GetStockFont(DEFAULT_GUI_FONT)->qfont();
}

// Grows or cuts the rows to the given count; new ones are blank and the earlier ones keep their
// state and data. Owner-data lists keep a Row for each item too, for its selection, check and
// data, while the texts come from the parent.
bool ListCtrl::SetItemCount(int count) {
  if (count < 0) return false;
  const size_t n = static_cast<size_t>(count);
  if (n < rows_.size()) {
    rows_.resize(n);
    // A mark on a row that was cut off would later serve as the fixed end of a Shift selection.
    if (selectionMark_ >= count) selectionMark_ = -1;
  } else {
    rows_.resize(n);
  }
  refresh();
  return true;
}

// For contents that changed at their source, such as the texts of an owner-data list. The redraw
// is posted, not done here; UpdateContentsNow brings it forward.
bool ListCtrl::InvalidateContents() {
  auto* w = listWidget();
  if (!w) return false;
  w->contentsChanged();
  return true;
}

bool ListCtrl::UpdateContentsNow() {
  auto* w = listWidget();
  if (!w) return false;
  w->paintNow();
  return true;
}

QRegion ListCtrl::drawChangedRows(QImage* image) {
  const QRegion changed = paintRows(image, false);
  // The cells drawn ahead are carried over to the next paint, which would otherwise count none. If
  // 3 cells are drawn here and the paint that follows finds nothing to do, lastPaintCells_ is
  // still 3.
  cellsAhead_ = lastPaintCells_;
  return changed;
}

// Asks the parent for a cell's text. The parent may point pszText at a string of its own or fill
// info.text; either is returned as a copy, so the string has to last only until the notification
// is over. Each call runs the parent's handler, even while painting.
QString ListCtrl::displayText(int item, int column) const {
  NMLVDISPINFO info;
  info.hdr.code = LVN_GETDISPINFO;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item;
  info.item.iSubItem = column;
  const_cast<ListCtrl*>(this)->NotifyParent(&info.hdr);
  return info.item.pszText ? *info.item.pszText : info.text;
}

QWidget* ListCtrl::CreateWidget(QWidget* parent, DWORD style) {
  auto* w = new ListWidget(this, parent);
  w->header()->setVisible((style & LVS_NOCOLUMNHEADER) == 0);
  // A header that is not clickable emits no sectionClicked, so under this style the parent gets no
  // LVN_COLUMNCLICK.
  w->header()->setSectionsClickable((style & LVS_NOSORTHEADER) == 0);
  w->setFont(GetStockFont(DEFAULT_GUI_FONT)->qfont());
  // The columns inserted before the window existed.
  syncHeaderInto(w);
  return w;
}

// The viewport is the area the client coordinates refer to: row 0 starts at its top, below the
// header.
QWidget* ListCtrl::ContainerWidget() const {
  auto* w = listWidget();
  return w ? w->viewport() : nullptr;
}

void ListCtrl::StyleChanged(DWORD oldStyle, DWORD newStyle) {
  Wnd::StyleChanged(oldStyle, newStyle);
  // The new style may turn owner drawing on or off, so a row height measured earlier no longer
  // counts. The relayout below then takes in both the row height and the header's coming or going.
  measuredRowHeight_ = 0;
  if (auto* w = listWidget()) {
    w->header()->setVisible((newStyle & LVS_NOCOLUMNHEADER) == 0);
    w->relayout();
  }
}

bool ListCtrl::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) { return base(e); }

// Replaces the whole set of styles. To add one, combine it with the returned or remembered value,
// or the others are lost.
DWORD ListCtrl::SetExtendedStyle(DWORD exStyle) {
  const DWORD old = exStyle_;
  exStyle_ = exStyle;
  refresh();
  return old;
}

// ---- Columns ------------------------------------------------------------------

void ListCtrl::syncHeaderInto(ListWidget* w) {
  // resizeSection reports back through sectionResized, which would take each width set here for a
  // drag by the user and send HDN_ENDTRACK. Being a counter, silent_ also holds when such spans
  // are nested.
  ++silent_;
  QStandardItemModel& m = w->titles();
  // The sections must exist before their titles and widths are set, as the model and the header
  // refuse an index beyond their count.
  m.setColumnCount(static_cast<int>(columns_.size()));
  for (int c = 0; c < GetColumnCount(); ++c) {
    const Column& col = columns_[static_cast<size_t>(c)];
    m.setHeaderData(c, Qt::Horizontal, col.title, Qt::DisplayRole);
    const Qt::Alignment a = (col.format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? Qt::AlignRight
                            : (col.format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
    m.setHeaderData(c, Qt::Horizontal, QVariant::fromValue(int(a | Qt::AlignVCenter)), Qt::TextAlignmentRole);
    w->header()->resizeSection(c, col.width);
  }
  // Qt's header shows one sort indicator, so if several columns carry a mark the last of them is
  // shown.
  int marked = -1;
  for (int c = 0; c < GetColumnCount(); ++c)
    if (columns_[static_cast<size_t>(c)].sortMark != 0) marked = c;
  if (marked >= 0) {
    w->header()->setSortIndicatorShown(true);
    w->header()->setSortIndicator(marked, columns_[static_cast<size_t>(marked)].sortMark == HDF_SORTUP
                                              ? Qt::AscendingOrder
                                              : Qt::DescendingOrder);
  } else {
    w->header()->setSortIndicatorShown(false);
  }
  --silent_;
  w->relayout();
}

void ListCtrl::refresh() {
  // Does nothing before the window exists; CreateWidget brings the display up to date then.
  // Otherwise the bars are measured again and the viewport is repainted as a whole.
  if (auto* w = listWidget()) w->updateBars();
}

// Adds a column and keeps the rows in step. An index below 0 becomes the first place and one past
// the end appends; the place actually used is returned.
int ListCtrl::InsertColumn(int column, const QString& title, int format, int width) {
  column = std::clamp(column, 0, GetColumnCount());
  Column c;
  c.title = title;
  c.format = format;
  // The title cannot be looked up by index until the column is in columns_, so an automatic width
  // starts as the bare margins and is measured properly after the insertion.
  c.width = width < 0 ? titleWidth(-1) : width;
  columns_.insert(columns_.begin() + column, c);
  // Texts to the right move along with their columns: a row of "a", "b" becomes "a", "", "b" when
  // a column is inserted at 1. A row with fewer texts gets the empty one at its end.
  for (Row& r : rows_) r.texts.insert(r.texts.begin() + std::min<size_t>(column, r.texts.size()), QString());
  if (width < 0) columns_[static_cast<size_t>(column)].width = titleWidth(column);
  if (auto* w = listWidget()) syncHeaderInto(w);
  return column;
}

bool ListCtrl::DeleteColumn(int column) {
  if (column < 0 || column >= GetColumnCount()) return false;
  // The texts are removed at the same index in each row below; otherwise the cells to the right
  // would show under the wrong titles.
  columns_.erase(columns_.begin() + column);
  for (Row& r : rows_)
    if (static_cast<size_t>(column) < r.texts.size()) r.texts.erase(r.texts.begin() + column);
  if (auto* w = listWidget()) syncHeaderInto(w);
  return true;
}

int ListCtrl::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].width : 0;
}

// The width a title needs. Say it takes 60 pixels in the list's font with a text margin of 6,
// which makes 72, and 66 in the header's font with a margin of 4, which makes 74: the result is
// 74, or 88 with a sort mark. The column must exist or be -1, which stands for an empty title,
// because the last test indexes any value from 0 up.
int ListCtrl::titleWidth(int column) const {
  const QFontMetrics fm(GetItemFont());
  const QString title =
      column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].title : QString();
  int w = fm.horizontalAdvance(title) + 2 * textMargin_;
  // The header draws the title in its own font within its style's margins:
  // a column sized to its title takes whichever needs more, so that the
  // title never shows cut.
  if (auto* list = listWidget(); list && list->header() && !title.isEmpty()) {
    const QHeaderView* header = list->header();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    w = std::max(w, QFontMetrics(header->font()).horizontalAdvance(title) + 2 * margin);
  }
  if (column >= 0 && columns_[static_cast<size_t>(column)].sortMark) w += 14;
  return w;
}

// The width of the widest text in a column plus its margins; an empty list gives the margins
// alone. Measuring text is slow, so the results are kept by text in widths_ and shared by the
// columns.
int ListCtrl::contentWidth(int column) const {
  const QFont font = GetItemFont();
  // The cached widths hold for one font only.
  if (!(font == widthFont_)) {
    widths_.clear();
    widthFont_ = font;
  }
  const QFontMetrics fm(font);
  const auto advance = [&](const QString& text) {
    if (const auto it = widths_.constFind(text); it != widths_.constEnd()) return it.value();
    // Keeps the cache from growing without limit in a list whose texts keep changing. It is
    // emptied as a whole and fills up again with the texts in use.
    if (widths_.size() >= 4096) widths_.clear();
    const int width = fm.horizontalAdvance(text);
    widths_.insert(text, width);
    return width;
  };
  int w = 0;
  if (IsOwnerData()) {
    // Goes through displayText for each row, so fitting one column of a list of 10,000 rows sends
    // the parent 10,000 notifications.
    for (int i = 0; i < GetItemCount(); ++i) w = std::max(w, advance(displayText(i, column)));
  } else {
    for (const Row& r : rows_)
      if (static_cast<size_t>(column) < r.texts.size()) w = std::max(w, advance(r.texts[static_cast<size_t>(column)]));
  }
  w += 2 * textMargin_;
  if (column == 0 && hasStateImages()) w += kStateImageWidth;
  return w;
}

bool ListCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GetColumnCount()) return false;
  // The two autosize values are themselves negative, so they must be tested before a negative
  // width is refused.
  if (width == LVSCW_AUTOSIZE) {
    width = contentWidth(column);
  } else if (width == LVSCW_AUTOSIZE_USEHEADER) {
    width = std::max(contentWidth(column), titleWidth(column));
    // The last column takes what is left of the list's width.
    if (column == GetColumnCount() - 1) {
      int left = 0;
      for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
      RECT client;
      GetClientRect(&client);
      // The viewport's width is used as it leaves out the vertical bar. With a viewport of 300
      // pixels and 180 taken by the columns before it, the last column becomes at least 120 wide.
      if (auto* w = listWidget()) client.right = w->viewport()->width();
      width = std::max(width, static_cast<int>(client.right) - left);
    }
  } else if (width < 0) {
    return false;
  }
  columns_[static_cast<size_t>(column)].width = width;
  if (auto* w = listWidget()) {
    // Keeps the header's report of this resize from being taken for the user's, as in
    // syncHeaderInto.
    ++silent_;
    w->header()->resizeSection(column, width);
    --silent_;
    w->updateBars();
  }
  return true;
}

QString ListCtrl::GetColumnTitle(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].title : QString();
}

bool ListCtrl::SetColumnTitle(int column, const QString& title) {
  if (column < 0 || column >= GetColumnCount()) return false;
  columns_[static_cast<size_t>(column)].title = title;
  if (auto* w = listWidget()) syncHeaderInto(w);
  return true;
}

// Only widens. With a title of 50 pixels the need is 62: a column of 40 grows to 62, one of 80
// stays, and one of 0 stays hidden.
void ListCtrl::FitColumnsToTitles() {
  auto* w = listWidget();
  if (!w) return;
  // Measured in the header's font, since that is what the titles are drawn in.
  const QFontMetrics metrics(w->header()->font());
  // The header leaves a few pixels on each side of a title.
  constexpr int kTitleMargins = 12;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const int need = metrics.horizontalAdvance(columns_[static_cast<size_t>(c)].title) + kTitleMargins;
    if (GetColumnWidth(c) > 0 && GetColumnWidth(c) < need) SetColumnWidth(c, need);
  }
}

int ListCtrl::GetColumnFormat(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].format : 0;
}

// Sets or, with 0, clears the mark of one column. Marks on other columns stay, so a caller moving
// the mark has to clear the old one.
void ListCtrl::SetSortMark(int column, int mark) {
  if (column < 0 || column >= GetColumnCount()) return;
  columns_[static_cast<size_t>(column)].sortMark = mark & (HDF_SORTUP | HDF_SORTDOWN);
  if (auto* w = listWidget()) syncHeaderInto(w);
}

int ListCtrl::GetSortMark(int column) const {
  return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].sortMark : 0;
}

// An empty drawer hands the titles back to Qt's own painting.
void ListCtrl::SetHeaderTitleDrawer(HeaderTitleDrawer drawer) {
  headerTitleDrawer_ = std::move(drawer);
  if (auto* w = listWidget()) w->header()->viewport()->update();
}

// ---- Items ----------------------------------------------------------------------

int ListCtrl::InsertItem(int index, const QString& text) { return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0); }

// Inserts a row and sends no notification. Only the parts named in the mask are taken, and the
// image index is ignored.
int ListCtrl::InsertItem(UINT mask, int index, const QString& text, UINT state, UINT stateMask, int, LPARAM data) {
  index = std::clamp(index, 0, GetItemCount());
  Row r;
  // At least one text, so that a row can hold its first text before the list has a column.
  r.texts.resize(std::max<size_t>(1, columns_.size()));
  if (mask & LVIF_TEXT) r.texts[0] = text;
  if (mask & LVIF_PARAM) r.data = static_cast<UINT_PTR>(data);
  // The check is kept in Row::checked and not among the state bits, so the state image bits are
  // dropped here; fullState puts them together again.
  if (mask & LVIF_STATE) r.state = state & stateMask & ~LVIS_STATEIMAGEMASK;
  rows_.insert(rows_.begin() + index, std::move(r));
  // The mark stays with its row: with the mark on 3, an insertion at 2 moves it to 4.
  if (selectionMark_ >= index) ++selectionMark_;
  refresh();
  return index;
}

bool ListCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  rows_.erase(rows_.begin() + index);
  // The mark goes with its row, or moves up by one when a row above it is removed: with the mark
  // on 5, deleting row 2 makes it 4.
  if (selectionMark_ == index)
    selectionMark_ = -1;
  else if (selectionMark_ > index)
    --selectionMark_;
  refresh();
  return true;
}

bool ListCtrl::DeleteAllItems() {
  rows_.clear();
  selectionMark_ = -1;
  if (auto* w = listWidget()) w->verticalScrollBar()->setValue(0);
  refresh();
  return true;
}

bool ListCtrl::SetItemText(int item, int column, const QString& text) {
  if (item < 0 || item >= GetItemCount() || column < 0) return false;
  auto& texts = rows_[static_cast<size_t>(item)].texts;
  if (static_cast<size_t>(column) >= texts.size()) {
    // A row may hold fewer texts than there are columns and is extended on demand, but not beyond
    // the columns. Without any column, column 0 is still accepted.
    if (column >= std::max(1, GetColumnCount())) return false;
    texts.resize(static_cast<size_t>(column) + 1);
  }
  texts[static_cast<size_t>(column)] = text;
  // A cell's text leaves the rows and bars as they are.
  if (auto* w = listWidget()) w->contentsChanged();
  return true;
}

QString ListCtrl::GetItemText(int item, int column) const {
  if (item < 0 || item >= GetItemCount() || column < 0) return QString();
  // Owner-data lists hold no texts of their own; each read asks the parent again, so the answer
  // may differ from one call to the next.
  if (IsOwnerData()) return column < std::max(1, GetColumnCount()) ? displayText(item, column) : QString();
  const auto& texts = rows_[static_cast<size_t>(item)].texts;
  return static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)] : QString();
}

bool ListCtrl::SetItemData(int item, UINT_PTR data) {
  if (item < 0 || item >= GetItemCount()) return false;
  rows_[static_cast<size_t>(item)].data = data;
  return true;
}

UINT_PTR ListCtrl::GetItemData(int item) const {
  return item >= 0 && item < GetItemCount() ? rows_[static_cast<size_t>(item)].data : 0;
}

// The state as Win32 reports it: the check box shows as the state image, 0x2000 for checked and
// 0x1000 for unchecked. The caller must have checked the index.
UINT ListCtrl::fullState(int item) const {
  const Row& r = rows_[static_cast<size_t>(item)];
  UINT state = r.state;
  if (hasCheckBoxes()) state |= INDEXTOSTATEIMAGEMASK(r.checked ? 2 : 1);
  return state;
}

// Changes only the bits named in mask and notifies nobody, hence its name; the callers refresh. A
// state image of 2, that is 0x2000 shifted down by 12, means checked and any other unchecked.
void ListCtrl::setStateSilently(int item, UINT state, UINT mask) {
  Row& r = rows_[static_cast<size_t>(item)];
  if (mask & LVIS_STATEIMAGEMASK) r.checked = ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
  const UINT plain = mask & ~LVIS_STATEIMAGEMASK;
  // One row has the focus.
  if ((plain & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    for (Row& other : rows_) other.state &= ~LVIS_FOCUSED;
  // Bits outside the mask survive: a focused row (0x1) that is selected with state and mask 0x2
  // ends up as 0x3.
  r.state = (r.state & ~plain) | (state & plain);
  // In a single-selection list, selecting one row takes the selection from the others.
  if ((plain & LVIS_SELECTED) && (state & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL))
    for (int i = 0; i < GetItemCount(); ++i)
      if (i != item) rows_[static_cast<size_t>(i)].state &= ~LVIS_SELECTED;
}

bool ListCtrl::SetItemState(int item, UINT state, UINT mask) {
  if (item == -1) {
    // An item of -1 addresses each row in turn. The focus is left out, as only one row may have
    // it.
    for (int i = 0; i < GetItemCount(); ++i) setStateSilently(i, state, mask & ~LVIS_FOCUSED);
  } else {
    if (item < 0 || item >= GetItemCount()) return false;
    setStateSilently(item, state, mask);
  }
  refresh();
  return true;
}

UINT ListCtrl::GetItemState(int item, UINT mask) const {
  if (item < 0 || item >= GetItemCount()) return 0;
  return fullState(item) & mask;
}

// The program's way to check a row: unlike userToggleCheck it neither asks nor tells the parent.
bool ListCtrl::SetCheck(int item, bool check) {
  if (item < 0 || item >= GetItemCount()) return false;
  rows_[static_cast<size_t>(item)].checked = check;
  refresh();
  return true;
}

bool ListCtrl::GetCheck(int item) const {
  return item >= 0 && item < GetItemCount() && rows_[static_cast<size_t>(item)].checked;
}

// Finds the next row after start that has all the states asked for; -1 as start begins with row 0,
// and flags of 0 accept the very next row. The result is -1 when there is none, so loops pass the
// last result back in until then.
int ListCtrl::GetNextItem(int start, UINT flags) const {
  for (int i = std::max(0, start + 1); i < GetItemCount(); ++i) {
    const UINT s = rows_[static_cast<size_t>(i)].state;
    if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

int ListCtrl::GetSelectedCount() const {
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

int ListCtrl::SetSelectionMark(int item) {
  const int old = selectionMark_;
  selectionMark_ = item;
  return old;
}

bool ListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortData) {
  if (!compare) return false;
  // The comparison gets the rows' item data, not their indexes, so each row needs data that
  // identifies it. Equal rows keep their order, and text, check and state move along with the row.
  std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
    return compare(static_cast<LPARAM>(a.data), static_cast<LPARAM>(b.data), sortData) < 0;
  });
  // The mark is an index and would now name some other row, so it is set to the focused row, or to
  // -1 if there is none.
  selectionMark_ = GetNextItem(-1, LVNI_FOCUSED);
  refresh();
  return true;
}

// ---- Geometry ---------------------------------------------------------------------

int ListCtrl::GetRowHeight() const {
  // A font 16 pixels high makes rows of 20, one of 13 would make 17 and is raised to the minimum
  // of 18.
  const int fontHeight = std::max(kMinRowHeight, QFontMetrics(GetItemFont()).height() + 4);
  if (!(GetStyle() & LVS_OWNERDRAWFIXED)) return fontHeight;
  // An owner-drawn list is asked once and the answer kept until the font or the style changes. The
  // font's height is offered as the default.
  if (measuredRowHeight_ <= 0) {
    MEASUREITEMSTRUCT m;
    m.CtlType = ODT_LISTVIEW;
    m.CtlID = static_cast<UINT>(GetDlgCtrlID());
    m.itemHeight = static_cast<UINT>(fontHeight);
    auto* self = const_cast<ListCtrl*>(this);
    self->Guarded(WM_PAINT, [&] { self->MeasureItem(&m); });
    // Callers divide by the row height, so an answer of 0 becomes 1.
    measuredRowHeight_ = std::max(1, static_cast<int>(m.itemHeight));
  }
  return measuredRowHeight_;
}

// Leaves the height as GetRowHeight filled it in.
void ListCtrl::MeasureItem(MEASUREITEMSTRUCT*) {}

int ListCtrl::GetTopIndex() const {
  auto* w = listWidget();
  // The vertical bar counts in rows, so its value is the index of the top row.
  return w ? w->verticalScrollBar()->value() : 0;
}

int ListCtrl::GetCountPerPage() const {
  auto* w = listWidget();
  // Counts whole rows only; paintRows adds one for the row cut off at the bottom.
  return w ? std::max(1, w->viewport()->height() / GetRowHeight()) : 1;
}

int ListCtrl::hScroll() const {
  auto* w = listWidget();
  return w ? w->horizontalScrollBar()->value() : 0;
}

// The distance from the row's left edge, scrolling not included. An index equal to the column
// count gives the total width, which the last grid line uses.
int ListCtrl::columnLeft(int column) const {
  int x = 0;
  for (int c = 0; c < column && c < GetColumnCount(); ++c) x += GetColumnWidth(c);
  return x;
}

bool ListCtrl::hasCheckBoxes() const { return (exStyle_ & LVS_EX_CHECKBOXES) != 0; }
bool ListCtrl::hasStateImages() const { return hasCheckBoxes() || stateImages_ != nullptr; }

// Rectangles are in viewport coordinates and follow the scrolling: with row 10 at the top and rows
// of 20 pixels, row 12 starts at 40 and row 9 at -20. A row out of view thus still gets a
// rectangle.
bool ListCtrl::GetItemRect(int item, RECT* rect, int part) const {
  if (!rect || item < 0 || item >= GetItemCount()) return false;
  const int h = GetRowHeight();
  const int top = (item - GetTopIndex()) * h;
  const int left = -hScroll();
  int total = 0;
  for (int c = 0; c < GetColumnCount(); ++c) total += GetColumnWidth(c);
  const int stateW = hasStateImages() ? kStateImageWidth : 0;
  const int iconW = smallImages_ ? smallImages_->GetIconSize().cx : 0;
  switch (part) {
    case LVIR_ICON: *rect = RECT{left + stateW, top, left + stateW + iconW, top + h}; break;
    case LVIR_LABEL:
      *rect = RECT{left + stateW + iconW, top, left + std::max(stateW + iconW, GetColumnWidth(0)), top + h};
      break;
    default: *rect = RECT{left, top, left + total, top + h}; break;
  }
  return true;
}

bool ListCtrl::GetSubItemRect(int item, int column, int part, RECT* rect) const {
  if (!rect || column < 0 || column >= GetColumnCount()) return false;
  // Only column 0 has an icon and a label part. Its bounds are not passed on, since for
  // GetItemRect they mean the whole row and not the cell.
  if (column == 0 && part != LVIR_BOUNDS) return GetItemRect(item, rect, part);
  RECT row;
  if (!GetItemRect(item, &row, LVIR_BOUNDS)) return false;
  const int x = row.left + columnLeft(column);
  *rect = RECT{x, row.top, x + GetColumnWidth(column), row.bottom};
  return true;
}

// A box of 16 pixels, one pixel in from the row's left edge and centred in its height: in a row
// from 40 to 60 it spans 42 to 58. The index must be valid, as the result of GetItemRect is not
// looked at.
RECT ListCtrl::checkBoxRect(int item) const {
  RECT row;
  GetItemRect(item, &row, LVIR_BOUNDS);
  const int top = row.top + (Height(row) - 16) / 2;
  return RECT{row.left + 1, top, row.left + 17, top + 16};
}

// Scrolls as little as needed. With row 10 at the top and 5 rows to a page, row 8 becomes the top
// row, while row 17 sets the top to 13, so that 13 to 17 show.
bool ListCtrl::EnsureVisible(int item, bool partialOk) {
  (void)partialOk;
  if (item < 0 || item >= GetItemCount()) return false;
  auto* w = listWidget();
  if (!w) return true;
  const int top = GetTopIndex();
  const int per = GetCountPerPage();
  if (item < top)
    w->verticalScrollBar()->setValue(item);
  else if (item >= top + per)
    w->verticalScrollBar()->setValue(item - per + 1);
  return true;
}

bool ListCtrl::Scroll(SIZE size) {
  auto* w = listWidget();
  if (!w) return false;
  w->horizontalScrollBar()->setValue(w->horizontalScrollBar()->value() + size.cx);
  // The vertical amount is in pixels but the bar moves by rows: 45 pixels with rows of 20 scroll
  // by 2, and less than one row's height does nothing.
  if (size.cy) w->verticalScrollBar()->setValue(w->verticalScrollBar()->value() + size.cy / GetRowHeight());
  return true;
}

int ListCtrl::HitTest(POINT point, UINT* flags) const {
  LVHITTESTINFO info;
  info.pt = point;
  const int item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}

int ListCtrl::HitTest(LVHITTESTINFO* info) const {
  if (!info) return -1;
  info->iItem = -1;
  info->iSubItem = 0;
  info->flags = LVHT_NOWHERE;
  // Needed before the division, which rounds toward zero: with rows of 20, a point at -5 would
  // otherwise count as the top row.
  if (info->pt.y < 0) return -1;
  const int item = GetTopIndex() + info->pt.y / GetRowHeight();
  if (item >= GetItemCount()) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  RECT row, label, icon;
  GetItemRect(item, &row, LVIR_BOUNDS);
  GetItemRect(item, &label, LVIR_LABEL);
  GetItemRect(item, &icon, LVIR_ICON);
  // A point beside the last column lies level with a row but belongs to none.
  if (!PtInRect(row, info->pt)) return -1;
  // The state image fills the space from the row's left edge to the icon. Whatever is neither that
  // nor the icon counts as label, in the later columns too.
  if (hasStateImages() && info->pt.x >= row.left && info->pt.x < icon.left)
    info->flags = LVHT_ONITEMSTATEICON;
  else if (info->pt.x >= icon.left && info->pt.x < icon.right)
    info->flags = LVHT_ONITEMICON;
  else
    info->flags = LVHT_ONITEMLABEL;
  info->iItem = item;
  return item;
}

// Finds the row first and then walks the columns from the scrolled left edge. A column of width 0
// can never contain the point. HitTest has already turned away a null info.
int ListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
  const int item = HitTest(info);
  if (item < 0) return -1;
  RECT row;
  GetItemRect(item, &row, LVIR_BOUNDS);
  int x = row.left;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const int w = GetColumnWidth(c);
    if (info->pt.x >= x && info->pt.x < x + w) {
      info->iSubItem = c;
      if (c > 0) info->flags = LVHT_ONITEMLABEL;
      return item;
    }
    x += w;
  }
  return item;
}

int ListCtrl::GetStringWidth(const QString& text) const { return QFontMetrics(GetItemFont()).horizontalAdvance(text); }

void ListCtrl::SetTextMargin(int pixels) {
  // Column widths stay as they are; the margin is part of the paint key, so the next paint redraws
  // everything with it.
  textMargin_ = std::max(0, pixels);
  if (auto* w = listWidget()) w->viewport()->update();
}

ImageList* ListCtrl::SetImageList(ImageList* list, int which) {
  // Only the pointer is stored and the list is not deleted here, so the caller has to keep it
  // alive while it is set. The refresh is needed because the images shift the first column's text.
  ImageList*& slot = which == LVSIL_STATE ? stateImages_ : smallImages_;
  ImageList* old = slot;
  slot = list;
  refresh();
  return old;
}

ImageList* ListCtrl::GetImageList(int which) const { return which == LVSIL_STATE ? stateImages_ : smallImages_; }

// ---- Messages -------------------------------------------------------------------------

LRESULT ListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return Wnd::WindowProc(message, wParam, lParam);
}

bool ListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // The list receives its own header's notifications, sent by notifyHeader. A double click on a
  // divider is answered here by fitting the column; other notifications go on to the base.
  if (header && header->code == HDN_DIVIDERDBLCLICK && header->hwndFrom == GetSafeHwnd()) {
    SetColumnWidth(reinterpret_cast<NMHEADER*>(lParam)->iItem, LVSCW_AUTOSIZE_USEHEADER);
    return true;
  }
  return Wnd::OnNotify(wParam, lParam, result);
}

// Nothing is left to do in these two, since the bar and the rows move through Qt; the messages
// only announce the scrolling.
void ListCtrl::OnHScroll(UINT, UINT, Wnd*) {}
void ListCtrl::OnVScroll(UINT, UINT, Wnd*) {}

void ListCtrl::userScrolled(bool vertical) {
  auto* w = listWidget();
  if (!w) return;
  QScrollBar* bar = vertical ? w->verticalScrollBar() : w->horizontalScrollBar();
  // When the action is reported the bar's value is still the old one; sliderPosition already holds
  // the new.
  const UINT pos = static_cast<UINT>(bar->sliderPosition());
  SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
}

void ListCtrl::columnClicked(int column) {
  if (silent_) return;
  NMLISTVIEW nm;
  nm.hdr.code = LVN_COLUMNCLICK;
  nm.iItem = -1;
  nm.iSubItem = column;
  NotifyParent(&nm.hdr);
}

// Takes over a width the user dragged. It is stored before the notification, so a handler that
// reads the column's width gets the new one.
void ListCtrl::sectionResized(int column, int width) {
  if (silent_ || column < 0 || column >= GetColumnCount()) return;
  columns_[static_cast<size_t>(column)].width = width;
  refresh();
  notifyHeader(HDN_ENDTRACK, column);
}

void ListCtrl::dividerDoubleClicked(int column) { notifyHeader(HDN_DIVIDERDBLCLICK, column); }

// The header's notifications reach the list itself, as from its child.
void ListCtrl::notifyHeader(UINT code, int column) {
  // Lives on the stack, so a handler may use it only until SendMessage returns.
  NMHEADER nm;
  nm.hdr.hwndFrom = GetSafeHwnd();
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = code;
  nm.iItem = column;
  SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void ListCtrl::notifyItemChanged(int item, UINT oldState, UINT newState) {
  // Callers can pass in any row they have touched; the parent hears only of real changes.
  if (oldState == newState) return;
  NMLISTVIEW nm;
  nm.hdr.code = LVN_ITEMCHANGED;
  nm.iItem = item;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = static_cast<LPARAM>(GetItemData(item));
  NotifyParent(&nm.hdr);
}

void ListCtrl::userToggleCheck(int item) {
  if (item < 0 || item >= GetItemCount()) return;
  const UINT old = fullState(item);
  // The parent may refuse the change.
  NMLISTVIEW changing;
  changing.hdr.code = LVN_ITEMCHANGING;
  changing.iItem = item;
  changing.uOldState = old & LVIS_STATEIMAGEMASK;
  // The state being proposed, the opposite of the present one: image 1 for a checked row, 2 for an
  // unchecked one. A nonzero answer from the parent refuses it.
  changing.uNewState = INDEXTOSTATEIMAGEMASK(rows_[static_cast<size_t>(item)].checked ? 1 : 2);
  changing.uChanged = LVIF_STATE;
  changing.lParam = static_cast<LPARAM>(GetItemData(item));
  // The parent's handler may destroy the list or remove rows. The handle is copied beforehand so
  // that the list's existence can be tested first, before a member is read; only then is the index
  // checked again.
  const HWND self = GetSafeHwnd();
  if (NotifyParent(&changing.hdr) != 0) return;
  if (!FromHandle(self) || item >= GetItemCount()) return;
  rows_[static_cast<size_t>(item)].checked = !rows_[static_cast<size_t>(item)].checked;
  refresh();
  notifyItemChanged(item, old, fullState(item));
}

// Applies a click or key to the selection: Ctrl toggles the one row, Shift selects from the mark
// to the row, anything else selects just that row. An item of -1, a click on empty space, clears
// the selection. All states are changed first and the parent is told afterwards, so its handlers
// see the finished selection.
void ListCtrl::userSelect(int item, Qt::KeyboardModifiers mods) {
  const bool multi = (GetStyle() & LVS_SINGLESEL) == 0;
  std::vector<UINT> before(rows_.size());
  for (int i = 0; i < GetItemCount(); ++i) before[static_cast<size_t>(i)] = fullState(i);
  if (multi && (mods & Qt::ControlModifier) && item >= 0) {
    rows_[static_cast<size_t>(item)].state ^= LVIS_SELECTED;
  } else if (multi && (mods & Qt::ShiftModifier) && item >= 0 && selectionMark_ >= 0) {
    // With the mark on 3, Shift on row 7 selects 3 to 7, and Shift on row 1 after that selects 1
    // to 3, because a Shift selection does not move the mark.
    const int a = std::min(item, selectionMark_), b = std::max(item, selectionMark_);
    for (int i = 0; i < GetItemCount(); ++i) {
      Row& r = rows_[static_cast<size_t>(i)];
      r.state = (i >= a && i <= b) ? (r.state | LVIS_SELECTED) : (r.state & ~LVIS_SELECTED);
    }
  } else {
    for (int i = 0; i < GetItemCount(); ++i) {
      Row& r = rows_[static_cast<size_t>(i)];
      r.state = i == item ? (r.state | LVIS_SELECTED) : (r.state & ~LVIS_SELECTED);
    }
    // Also covers Shift with no mark set yet: the row becomes the start of the next range.
    if (item >= 0) selectionMark_ = item;
  }
  if (item >= 0) {
    // The focus follows the row acted on, even when Ctrl has just deselected it.
    for (Row& r : rows_) r.state &= ~LVIS_FOCUSED;
    rows_[static_cast<size_t>(item)].state |= LVIS_FOCUSED;
    if (!(mods & Qt::ShiftModifier)) selectionMark_ = item;
  }
  refresh();
  // Losses first, then gains; a handler may change the list, so each index
  // is checked again.
  std::vector<std::pair<int, std::pair<UINT, UINT>>> changes;
  for (int i = 0; i < GetItemCount(); ++i) {
    const UINT now = fullState(i);
    if (now != before[static_cast<size_t>(i)]) changes.push_back({i, {before[static_cast<size_t>(i)], now}});
  }
  std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
    // Compares the selected bit of the new states, so rows that lost the selection sort before
    // those that have it; within each group the row order stays.
    return (a.second.second & LVIS_SELECTED) < (b.second.second & LVIS_SELECTED);
  });
  const HWND self = GetSafeHwnd();
  for (const auto& c : changes) {
    // The handle is tested before the count, because a handler called in the last round may have
    // destroyed the list.
    if (!FromHandle(self) || c.first >= GetItemCount()) return;
    notifyItemChanged(c.first, c.second.first, c.second.second);
  }
}

void ListCtrl::notifyClick(UINT code, POINT point) {
  LVHITTESTINFO info;
  info.pt = point;
  // Fills in the row and column under the point. A click beside the rows is reported as well, with
  // an item of -1.
  SubItemHitTest(&info);
  NMITEMACTIVATE nm;
  nm.hdr.code = code;
  nm.iItem = info.iItem;
  nm.iSubItem = info.iSubItem;
  nm.ptAction = point;
  NotifyParent(&nm.hdr);
}

// Selection and check boxes react to the press, the click notification follows on release. A
// double click reaches this as press, release, double click, release, so the parent gets NM_CLICK,
// NM_DBLCLK and NM_CLICK again.
void ListCtrl::defaultMouse(QMouseEvent* e) {
  const POINT p = FromQPoint(e->position().toPoint());
  const HWND self = GetSafeHwnd();
  if (e->type() == QEvent::MouseButtonPress) {
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    UINT flags = 0;
    const int item = HitTest(p, &flags);
    // A click on the check box toggles it and then goes on to select the row as well, unless a
    // handler has destroyed the list meanwhile.
    if (e->button() == Qt::LeftButton && item >= 0 && hasCheckBoxes() && (flags & LVHT_ONITEMSTATEICON)) {
      userToggleCheck(item);
      if (!FromHandle(self)) return;
    }
    // A left click on empty space passes -1 on and so clears the selection; a right click there
    // leaves it alone.
    if (item >= 0 || e->button() == Qt::LeftButton) {
      // A right click keeps a selected row's selection.
      if (!(e->button() == Qt::RightButton && item >= 0 && (GetItemState(item, LVIS_SELECTED))))
        userSelect(item, e->modifiers());
    }
  } else if (e->type() == QEvent::MouseButtonRelease) {
    if (e->button() == Qt::LeftButton)
      notifyClick(NM_CLICK, p);
    else if (e->button() == Qt::RightButton)
      notifyClick(NM_RCLICK, p);
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    if (e->button() == Qt::LeftButton) {
      UINT flags = 0;
      const int item = HitTest(p, &flags);
      // The second click of a double click on a check box toggles it again.
      if (item >= 0 && hasCheckBoxes() && (flags & LVHT_ONITEMSTATEICON)) {
        userToggleCheck(item);
        if (!FromHandle(self)) return;
      }
      notifyClick(NM_DBLCLK, p);
    } else if (e->button() == Qt::RightButton) {
      notifyClick(NM_RDBLCLK, p);
    }
  }
  // Only the event is touched from here on, since the notifications above may have ended the list.
  e->accept();
}

// Moves the focus by key and returns false for keys it has no use for, so that the caller can
// treat them otherwise. Without a focused row, Up and Down start at row 0. In an empty list the
// navigation keys are accepted but select nothing.
bool ListCtrl::defaultKey(QKeyEvent* e) {
  const int count = GetItemCount();
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  int target = -1;
  switch (e->key()) {
    case Qt::Key_Up: target = focused < 0 ? 0 : std::max(0, focused - 1); break;
    case Qt::Key_Down: target = focused < 0 ? 0 : std::min(count - 1, focused + 1); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    // A page overlaps by one row: with 10 rows to a page, Page Up from row 25 goes to 16 and Page
    // Down to 34.
    case Qt::Key_PageUp: target = std::max(0, (focused < 0 ? 0 : focused) - GetCountPerPage() + 1); break;
    case Qt::Key_PageDown: target = std::min(count - 1, (focused < 0 ? 0 : focused) + GetCountPerPage() - 1); break;
    case Qt::Key_Space:
      if (hasCheckBoxes() && focused >= 0) userToggleCheck(focused);
      e->accept();
      return true;
    default: return false;
  }
  if (count > 0 && target >= 0) {
    // Scrolled into view first, because userSelect notifies the parent and the list may not be
    // there afterwards.
    EnsureVisible(target, false);
    // Only Shift is passed on. With Ctrl left in, userSelect would toggle the target row instead
    // of moving the selection to it.
    userSelect(target, e->modifiers() & Qt::ShiftModifier);
  }
  e->accept();
  return true;
}

// ---- Drawing -------------------------------------------------------------------------

LRESULT ListCtrl::customDraw(DWORD stage, int item, int column, DC* dc, const RECT& rc, COLORREF* text,
                             COLORREF* back) {
  // Tells the parent about one drawing stage and returns its answer flags. The colours go both
  // ways: the handler finds the list's choice and may replace it. An item of -1 stands for the
  // whole list and carries no state or data.
  NMLVCUSTOMDRAW cd;
  cd.nmcd.hdr.code = NM_CUSTOMDRAW;
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.dc = dc;
  cd.nmcd.rc = rc;
  cd.nmcd.dwItemSpec = static_cast<UINT_PTR>(std::max(0, item));
  if (item >= 0) {
    const UINT s = rows_[static_cast<size_t>(item)].state;
    cd.nmcd.uItemState = ((s & LVIS_SELECTED) ? 0x1u : 0u) | ((s & LVIS_FOCUSED) ? 0x10u : 0u);
    cd.nmcd.lItemlParam = static_cast<LPARAM>(rows_[static_cast<size_t>(item)].data);
  }
  cd.clrText = text ? *text : 0;
  cd.clrTextBk = back ? *back : 0;
  cd.iSubItem = column;
  const LRESULT r = NotifyParent(&cd.nmcd.hdr);
  if (text) *text = cd.clrText;
  if (back) *back = cd.clrTextBk;
  return r;
}

void ListCtrl::drawCell(DC& dc, int column, const RECT& cell, const QString& cellText, COLORREF text, COLORREF back) {
  // The fill comes first because the cell is drawn over the kept picture and has to cover its
  // former text.
  dc.FillSolidRect(cell, back);
  RECT r = cell;
  r.left += textMargin_;
  r.right -= textMargin_;
  if (column == 0)
    r.left += (hasStateImages() ? kStateImageWidth : 0) + (smallImages_ ? smallImages_->GetIconSize().cx : 0);
  dc.SetTextColor(text);
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(cellText, &r,
              alignFormat(GetColumnFormat(column)) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void ListCtrl::drawStateImage(DC& dc, int item) {
  if (!hasStateImages()) return;
  const RECT box = checkBoxRect(item);
  // Image numbers start at 1 in the state and at 0 in the image list, so an unchecked box uses
  // image 0 and a checked one image 1. If the list lacks that image, a box is drawn by hand below.
  const int index = ((fullState(item) & LVIS_STATEIMAGEMASK) >> 12) - 1;
  if (stateImages_ && index >= 0 && index < stateImages_->GetImageCount()) {
    stateImages_->Draw(&dc, index, POINT{box.left, box.top}, ILD_TRANSPARENT);
    return;
  }
  if (!hasCheckBoxes()) return;
  RECT inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
  dc.FillSolidRect(inner, RGB(255, 255, 255));
  Brush frame(RGB(80, 80, 80));
  dc.FrameRect(inner, &frame);
  if (rows_[static_cast<size_t>(item)].checked) {
    Pen pen(PS_SOLID, 2, RGB(20, 20, 20));
    Pen* old = dc.SelectObject(&pen);
    // The inner box is 12 pixels wide and high; the tick runs through (2,6), (5,9) and (10,2) in
    // it.
    dc.MoveTo(inner.left + 2, inner.top + 6);
    dc.LineTo(inner.left + 5, inner.bottom - 3);
    dc.LineTo(inner.right - 2, inner.top + 2);
    dc.SelectObject(old);
  }
}

// Gathers what the whole picture depends on, apart from the rows' states and the cells' texts and
// colours, which are compared one by one. A new setting that affects drawing has to be added here,
// or cells drawn under the old value would stay on screen.
ListCtrl::PaintKey ListCtrl::paintKey(const QImage& image, COLORREF window, int first, int last) const {
  PaintKey k;
  k.width = image.width();
  k.height = image.height();
  k.window = window;
  k.first = first;
  k.last = last;
  k.hScroll = hScroll();
  k.rowHeight = GetRowHeight();
  k.style = GetStyle();
  k.exStyle = exStyle_;
  k.textMargin = textMargin_;
  k.stateImages = stateImages_;
  k.smallImages = smallImages_;
  k.font = GetItemFont();
  for (const Column& c : columns_) {
    k.widths.push_back(c.width);
    k.formats.push_back(c.format);
  }
  return k;
}

// Brings the image up to date and returns the area that changed. With fresh set, the image is
// taken to hold nothing usable and is drawn in full. Owner-drawn rows, custom-drawn rows and plain
// cells take separate paths through the loop.
QRegion ListCtrl::paintRows(QImage* image, bool fresh) {
  SurfaceDC dc(image);
  // A list given a font of its own draws its rows in it.
  Font rowFont;
  if (GetItemFont() != GetStockFont(DEFAULT_GUI_FONT)->qfont()) {
    rowFont.CreateFontIndirect(logFontOf(GetItemFont()));
    dc.SelectObject(&rowFont);
  }
  const COLORREF window = IsWindowEnabled() ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
  const RECT all{0, 0, image->width(), image->height()};
  const bool ownerDraw = (GetStyle() & LVS_OWNERDRAWFIXED) != 0;
  const bool focused = GetWidget() && GetWidget()->hasFocus();
  const int first = GetTopIndex();
  // One row more than a page, for the one cut off at the bottom: with row 10 at the top and 5 to a
  // page, rows 10 to 15 are drawn.
  const int last = std::min(GetItemCount(), first + GetCountPerPage() + 1);
  const int columns = GetColumnCount();

  // The picture of the last paint is kept: while nothing but the cells'
  // texts, colours and the rows' states changed (same size, rows, columns,
  // scrolling, font and styles), only the cells that look different now are
  // drawn again. Owner-drawn rows are drawn by their owner each time.
  PaintKey key = paintKey(*image, window, first, last);
  const bool whole = fresh || ownerDraw || !keepsPicture_ || !(key == paintKey_);
  paintKey_ = std::move(key);
  keepsPicture_ = !ownerDraw;
  const size_t rowCount = static_cast<size_t>(std::max(0, last - first));
  if (whole) {
    // What is remembered of rows and cells describes the picture, so it is dropped together with
    // it. The sizes fit the indexes used below, since a change of the row range or the columns
    // also changes the key.
    drawnRows_.assign(rowCount, DrawnRow{});
    drawnCells_.assign(rowCount * static_cast<size_t>(columns), DrawnCell{});
    dc.FillSolidRect(all, window);
  }
  lastPaintCells_ = cellsAhead_;
  cellsAhead_ = 0;
  QRegion changed = whole ? QRegion(0, 0, image->width(), image->height()) : QRegion();

  // The parent's answer for the whole list decides whether it is asked about the rows at all;
  // likewise its answer for a row decides about the cells.
  const LRESULT paintResult = ownerDraw ? CDRF_DODEFAULT : customDraw(CDDS_PREPAINT, -1, 0, &dc, all, nullptr, nullptr);
  for (int item = first; item < last; ++item) {
    RECT row;
    GetItemRect(item, &row, LVIR_BOUNDS);
    // The DC's state is saved for a row only once something may change it
    // (an owner's drawing, a cell drawn): most rows of a list of measured
    // values have no cell that changed, and restoring costs a font and a
    // clip set on the painter.
    int save = 0;
    // May be called several times for a row; only the first call saves. Zero stands for not saved,
    // and restore then does nothing.
    const auto saveNow = [&] {
      if (save == 0) save = dc.SaveDC();
    };
    const auto restore = [&] {
      if (save != 0) dc.RestoreDC(save);
    };
    // Saved up front in these cases, because the owner or the parent gets dc in hand before any
    // cell is drawn.
    if (ownerDraw || (paintResult & CDRF_NOTIFYITEMDRAW)) saveNow();
    const Row& rowData = rows_[static_cast<size_t>(item)];
    if (ownerDraw) {
      DRAWITEMSTRUCT di;
      di.CtlType = ODT_LISTVIEW;
      di.CtlID = static_cast<UINT>(GetDlgCtrlID());
      di.itemID = static_cast<UINT>(item);
      di.itemAction = ODA_DRAWENTIRE;
      const UINT s = rowData.state;
      di.itemState = ((s & LVIS_SELECTED) ? ODS_SELECTED : 0u) | ((s & LVIS_FOCUSED) ? ODS_FOCUS : 0u) |
                     (IsWindowEnabled() ? 0u : ODS_DISABLED);
      di.hwndItem = GetSafeHwnd();
      di.pDC = &dc;
      di.rcItem = row;
      di.itemData = rowData.data;
      Guarded(WM_PAINT, [&] { DrawItem(&di); });
      // The owner's changes to dc are undone before the check box is drawn over its work.
      restore();
      if (hasCheckBoxes()) drawStateImage(dc, item);
      continue;
    }
    DrawnRow& drawnRow = drawnRows_[static_cast<size_t>(item - first)];
    // A row whose state changed (selection, check box, state image) is drawn
    // whole: its state image goes over its first cell.
    const bool rowChanged = !drawnRow.valid || drawnRow.state != rowData.state || drawnRow.checked != rowData.checked;
    drawnRow = DrawnRow{rowData.state, rowData.checked, true};
    // Without the focus a selected row is shown plain unless the style says otherwise. Gaining or
    // losing the focus leaves the row's state as it is, but its cells get other colours and are
    // redrawn for that.
    const bool selected = (rowData.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS));
    COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : window;
    if (!IsWindowEnabled()) text = GetSysColor(COLOR_GRAYTEXT);
    LRESULT itemResult = CDRF_DODEFAULT;
    // The colours that come back apply to the whole row and are the starting point for each cell.
    if (paintResult & CDRF_NOTIFYITEMDRAW) itemResult = customDraw(CDDS_ITEMPREPAINT, item, 0, &dc, row, &text, &back);
    if (itemResult & CDRF_SKIPDEFAULT) {
      restore();
      // The owner drew the row itself, over what the picture held: only a
      // whole paint is sure to show what it means.
      if (!whole) {
        // Makes the next paint a whole one, even if its key is the same.
        keepsPicture_ = false;
        changed = QRegion(0, 0, image->width(), image->height());
      }
      continue;
    }
    bool rowDrawn = false;
    for (int c = 0; c < columns; ++c) {
      RECT cell;
      GetSubItemRect(item, c, LVIR_BOUNDS, &cell);
      // Columns scrolled out of view are passed over. Their remembered cells need no care, because
      // scrolling sideways changes the key and leads to a whole paint.
      if (cell.right < 0 || cell.left > image->width()) continue;
      // The cells are stored row by row from the top row on: with row 10 at the top and 4 columns,
      // column 1 of row 12 is entry 2 * 4 + 1 = 9.
      DrawnCell& drawn = drawnCells_[static_cast<size_t>(item - first) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
      // Copies for this cell, so that colours chosen for one cell do not carry over to the next.
      COLORREF t = text, b = back;
      if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
        saveNow();
        // What the handler does to dc is undone before the cell is drawn; only the colours in t
        // and b are kept.
        const int inner = dc.SaveDC();
        const LRESULT r = customDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, item, c, &dc, cell, &t, &b);
        dc.RestoreDC(inner);
        if (r & CDRF_SKIPDEFAULT) {
          // The owner drew the cell (filled first, as every owner here does).
          drawn.valid = false;
          rowDrawn = true;
          ++lastPaintCells_;
          changed += ToQRect(cell);
          continue;
        }
      }
      const QString cellText = GetItemText(item, c);
      // The cell looks just as it did when last drawn, so the picture is right as it stands.
      // Background and text colour are compared after the parent has had its say.
      if (!rowChanged && drawn.valid && drawn.textColor == t && drawn.backColor == b && drawn.text == cellText)
        continue;
      drawn = DrawnCell{cellText, t, b, true};
      saveNow();
      drawCell(dc, c, cell, cellText, t, b);
      rowDrawn = true;
      ++lastPaintCells_;
      changed += ToQRect(cell);
    }
    // No cell was drawn over, so the state image and the grid lines of this row still stand in the
    // picture.
    if (!rowDrawn && !whole) {
      restore();
      continue;
    }
    saveNow();
    // Has to come after the cells, as filling the first one covers the image.
    drawStateImage(dc, item);
    // The fills have wiped the lines at the edges of the redrawn cells, so the row's lines are
    // drawn again and the whole row counts as changed.
    if (exStyle_ & LVS_EX_GRIDLINES) {
      Pen grid(PS_SOLID, 1, RGB(220, 220, 220));
      Pen* old = dc.SelectObject(&grid);
      dc.MoveTo(row.left, row.bottom - 1);
      dc.LineTo(row.right, row.bottom - 1);
      for (int c = 1; c <= columns; ++c) {
        // The last pixel column of each cell: widths of 50 and 70 put the lines at 49 and 119 from
        // the row's left edge.
        const int x = row.left + columnLeft(c) - 1;
        dc.MoveTo(x, row.top);
        dc.LineTo(x, row.bottom);
      }
      dc.SelectObject(old);
      changed += QRect(row.left, row.top, row.right - row.left, row.bottom - row.top);
    }
    restore();
  }
  return changed;
}

}  // namespace fw
