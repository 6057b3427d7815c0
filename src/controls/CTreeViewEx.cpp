/*
 * Keeps a header, a tree and a scroll bar in step and paints the tree's rows as cells. Widths
 * originate in the header control: UpdateColumnWidths copies them into columnWidths_ and
 * totalWidth_, which the scroll range, the layout and the painting then use. Scrolling only
 * changes position_, and RecalcLayout shifts header and tree left by it. OnTreeCustomDraw leads
 * each row to DrawItemCells and may post a message that widens cut columns once the paint is over.
 * All cells of a row live in one item text, joined by kTreeCellSeparator.
 */
#include "controls/CTreeViewEx.h"

#include <QFontMetrics>

#include <algorithm>
#include <atomic>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"

namespace {

// Holds the view that last ran its initial update. It is atomic, so a view can withdraw itself
// without wiping out a later registration.
std::atomic<CTreeViewEx*> g_registered{nullptr};

// The dotted frame of the row that has the focus.
void drawFocusFrame(fw::DC* dc, const fw::RECT& r) {
  if (fw::IsRectEmpty(r)) return;
  fw::Pen dotted(fw::PS_DOT, 1, fw::RGB(0, 0, 0));
  fw::Pen* old = dc->SelectObject(&dotted);
  dc->MoveTo(r.left, r.top);
  // The right and bottom of a RECT lie just outside it, hence the - 1 that keeps the frame within
  // the row.
  dc->LineTo(r.right - 1, r.top);
  dc->LineTo(r.right - 1, r.bottom - 1);
  dc->LineTo(r.left, r.bottom - 1);
  dc->LineTo(r.left, r.top);
  // The dotted pen is destroyed at the end of this function, so it must not stay selected in the
  // device context.
  dc->SelectObject(old);
}

}  // namespace

CTreeViewEx::CTreeViewEx() : CTreeViewEx(std::make_unique<fw::HeaderCtrl>()) {}

CTreeViewEx::CTreeViewEx(std::unique_ptr<fw::HeaderCtrl> header) : header_(std::move(header)) {
  MapNotify(kTreeId, fw::NM_CUSTOMDRAW, &CTreeViewEx::OnTreeCustomDraw);
  MapNotify(kHeaderId, fw::HDN_ITEMCHANGED, &CTreeViewEx::OnHeaderItemChanged);
  MapNotify(kHeaderId, fw::HDN_BEGINTRACK, &CTreeViewEx::OnHeaderBeginTrack);
  // Tracking shares the handler of the drag's start; the column goes into a set, so repeated
  // notices change nothing.
  MapNotify(kHeaderId, fw::HDN_TRACK, &CTreeViewEx::OnHeaderBeginTrack);
  MapNotify(kHeaderId, fw::HDN_DIVIDERDBLCLICK, &CTreeViewEx::OnHeaderDividerDblClick);
}

CTreeViewEx::~CTreeViewEx() {
  CTreeViewEx* self = this;
  // Clears the registration only if it still names this view. The exchange writes the current
  // value into its first argument when it fails, which is why a local copy of this is passed.
  g_registered.compare_exchange_strong(self, nullptr);
}

CTreeViewEx* CTreeViewEx::GetInstance() {
  if (CTreeViewEx* view = g_registered.load()) return view;
  // Built on first use and kept until the program ends; it never gets a window.
  static CTreeViewEx* const fallback = new CTreeViewEx;
  return fallback;
}

void CTreeViewEx::OnDestroy() {
  CTreeViewEx* self = this;
  g_registered.compare_exchange_strong(self, nullptr);
  fw::View::OnDestroy();
}

void CTreeViewEx::OnInitialUpdate() {
  fw::View::OnInitialUpdate();
  g_registered.store(this);
  // A repeated initial update only registers the view again; the child windows are built once, and
  // not at all without a widget.
  if (tree_.GetWidget() || !GetWidget()) return;
  tree_.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::TVS_NOHSCROLL | fw::TVS_NOTOOLTIPS, fw::RECT{}, this, kTreeId);
  header_->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::HDS_FULLDRAG, fw::RECT{}, this, kHeaderId);
  header_->GetWidget()->setFont(tree_.GetQFont());
  headerHeight_ = QFontMetrics(tree_.GetQFont()).height() + 10;
  hbar_ = new QScrollBar(Qt::Horizontal, GetWidget());
  hbar_->hide();
  // Bar actions become WM_HSCROLL messages, so that OnHScroll alone decides the position. At this
  // signal Qt has already moved sliderPosition but not yet the value, so the requested position is
  // read from sliderPosition.
  QObject::connect(hbar_, &QScrollBar::actionTriggered, hbar_, [this](int action) {
    fw::UINT code = fw::SB_ENDSCROLL;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: code = fw::SB_LINEUP; break;
      case QAbstractSlider::SliderSingleStepAdd: code = fw::SB_LINEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = fw::SB_PAGEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = fw::SB_PAGEDOWN; break;
      case QAbstractSlider::SliderMove: code = fw::SB_THUMBTRACK; break;
      case QAbstractSlider::SliderToMinimum: code = fw::SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = fw::SB_BOTTOM; break;
      default: break;
    }
    const auto pos = static_cast<fw::UINT>(hbar_->sliderPosition());
    SendMessage(fw::WM_HSCROLL, fw::MAKEWPARAM(code, pos), 0);
    // The view decides the position; the bar shows it.
    hbar_->setSliderPosition(position_);
  });
  cellInset_ = 9;
  position_ = 0;
  // Reads the header's widths without saving, so that opening the view does not overwrite the
  // stored ones.
  UpdateColumnWidths(false);
}

void CTreeViewEx::SetHeaderHeight(int height) {
  headerHeight_ = height;
  RecalcLayout();
}

int CTreeViewEx::clientWidth() const {
  fw::RECT client;
  GetClientRect(&client);
  return client.right;
}

int CTreeViewEx::clientHeight() const {
  fw::RECT client;
  GetClientRect(&client);
  // isVisibleTo asks whether the bar would show once the view does, so the height is also right
  // while the view itself is still hidden.
  const int bar = hbar_ && hbar_->isVisibleTo(GetWidget()) ? hbar_->sizeHint().height() : 0;
  return std::max(0, static_cast<int>(client.bottom) - bar);
}

int CTreeViewEx::GetColumnCount() const { return static_cast<int>(columnWidths_.size()); }

int CTreeViewEx::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? columnWidths_[static_cast<size_t>(column)] : 0;
}

void CTreeViewEx::UpdateColumnWidths(bool save) {
  totalWidth_ = 0;
  const int count = header_->GetItemCount();
  // Starts every column at 0, so one whose width the header cannot supply counts as hidden instead
  // of keeping an old value.
  columnWidths_.assign(static_cast<size_t>(count), 0);
  CConfigData* config = AppServices::Get().Config();
  if (save && config) config->TreeColumnWidths.assign(static_cast<size_t>(count), 0);
  for (int c = 0; c < count; ++c) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH;
    if (!header_->GetItem(c, &item)) continue;
    columnWidths_[static_cast<size_t>(c)] = item.cxy;
    totalWidth_ += item.cxy;
    if (save && config) config->TreeColumnWidths[static_cast<size_t>(c)] = item.cxy;
    if (c == 0) tree_.firstColumnWidth = item.cxy;
  }
  // The scroll bar goes first: it corrects position_ and decides whether the bar shows, and
  // RecalcLayout depends on both.
  UpdateScrollBar();
  RecalcLayout();
}

void CTreeViewEx::UpdateScrollBar() {
  const int width = clientWidth();
  // The upper limit is applied before the lower one, because it is negative when the columns fit.
  // With 300 of columns in a view of 500 the first step gives -200 and the second brings it back
  // to 0. With 800 in a view of 600, a position of 300 becomes 200.
  position_ = std::min(position_, totalWidth_ - width);
  position_ = std::max(position_, 0);
  if (!hbar_) return;
  hbar_->setRange(0, std::max(0, totalWidth_ - width));
  hbar_->setPageStep(std::max(1, width));
  hbar_->setSingleStep(kLineStep);
  // Setting the value from code does not raise actionTriggered, so this cannot loop back into
  // OnHScroll.
  hbar_->setValue(position_);
  hbar_->setVisible(totalWidth_ > width);
}

void CTreeViewEx::RecalcLayout() {
  if (!tree_.GetWidget()) return;
  int width = clientWidth();
  int offset = 0;
  if (width < totalWidth_) {
    offset = position_;
    // The windows are widened by what they are shifted, so their right edge stays at the view's
    // edge. With a view of 500, columns of 800 and position 100, they start at -100 and are 600
    // wide.
    width += offset;
  }
  const int height = clientHeight();
  header_->MoveWindow(-offset, 0, width, headerHeight_);
  tree_.MoveWindow(-offset, headerHeight_, width, std::max(0, height - headerHeight_));
  if (hbar_ && hbar_->isVisibleTo(GetWidget())) {
    fw::RECT client;
    GetClientRect(&client);
    hbar_->setGeometry(0, height, client.right, client.bottom - height);
    hbar_->raise();
  }
}

void CTreeViewEx::OnSize(fw::UINT type, int cx, int cy) {
  fw::View::OnSize(type, cx, cy);
  UpdateScrollBar();
  RecalcLayout();
}

void CTreeViewEx::OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd*) {
  const int width = clientWidth();
  int next = position_;
  switch (code) {
    case fw::SB_LINEUP: next = position_ - kLineStep; break;
    case fw::SB_LINEDOWN: next = position_ + kLineStep; break;
    case fw::SB_PAGEUP: next = position_ - width; break;
    case fw::SB_PAGEDOWN: next = position_ + width; break;
    case fw::SB_THUMBTRACK: next = static_cast<int>(pos); break;
    case fw::SB_TOP: next = 0; break;
    case fw::SB_BOTTOM: next = totalWidth_ - width; break;
    default: break;
  }
  next = std::max(0, std::min(next, totalWidth_ - width));
  // A scroll that changes nothing, such as the end-of-scroll code or a step beyond either limit,
  // returns here and leaves an open editor alone.
  if (next == position_) return;
  position_ = next;
  if (hbar_) hbar_->setValue(position_);
  // Scrolling ends an open editor.
  if (fw::Wnd::GetFocus() != &tree_) tree_.SetFocus();
  if (tree_.editActive) {
    tree_.Invalidate(true);
    tree_.editActive = false;
  }
  RecalcLayout();
}

// ---- Notifications ---------------------------------------------------------------------------

void CTreeViewEx::OnTreeCustomDraw(fw::NMHDR* header, fw::LRESULT* result) {
  auto* draw = reinterpret_cast<fw::NMTVCUSTOMDRAW*>(header);
  // The control sends the later stages only when asked: the paint's start requests notices per
  // item, and each item's start requests one after it is painted. The cells are drawn in that last
  // stage, so they cover the tree's own output. fitPosted_ keeps a run of paints from queuing more
  // than one fit message.
  switch (draw->nmcd.dwDrawStage) {
    case fw::CDDS_PREPAINT:
      // A cut label is fitted after this paint (a width changed while the
      // tree paints would paint it again at once).
      if (!fitPosted_ && anyColumnCut() && fw::PostMessage(GetSafeHwnd(), fw::WM_RELAYOUT, 0, 0)) fitPosted_ = true;
      *result = fw::CDRF_NOTIFYITEMDRAW;
      return;
    case fw::CDDS_ITEMPREPAINT: *result = fw::CDRF_NOTIFYPOSTPAINT; return;
    case fw::CDDS_ITEMPOSTPAINT:
      if (!fw::IsRectEmpty(draw->nmcd.rc)) DrawItemCells(draw->nmcd.dc, draw);
      *result = 0;
      return;
    default: *result = 0; return;
  }
}

void CTreeViewEx::OnHeaderItemChanged(fw::NMHDR*, fw::LRESULT* result) {
  UpdateColumnWidths(true);
  tree_.Invalidate(true);
  *result = 0;
}

void CTreeViewEx::OnHeaderBeginTrack(fw::NMHDR* header, fw::LRESULT* result) {
  // A column the operator sizes keeps the operator's width.
  if (header) sizedColumns_.insert(reinterpret_cast<fw::NMHEADER*>(header)->iItem);
  *result = 0;
}

void CTreeViewEx::OnHeaderDividerDblClick(fw::NMHDR* header, fw::LRESULT* result) {
  const int column = reinterpret_cast<fw::NMHEADER*>(header)->iItem;
  fw::HDITEM item;
  item.mask = fw::HDI_WIDTH;
  item.cxy = GetColumnTextWidth(tree_.GetRootItem(), column, 0) + kFitMargin;
  header_->SetItem(column, &item);
  // A width set here sends no change notification; take it as one.
  UpdateColumnWidths(true);
  tree_.Invalidate(true);
  *result = 0;
}

int CTreeViewEx::fitWidth(int column) const {
  if (sizedColumns_.count(column) || column < 0 || column >= GetColumnCount() || !tree_.GetWidget()) return 0;
  const int width = columnWidths_[static_cast<size_t>(column)];
  if (width <= 0) return 0;
  // Measures from the root item down through expanded items, so text under a collapsed item does
  // not widen the column.
  const int need = GetColumnTextWidth(tree_.GetRootItem(), column, 0) + kFitMargin;
  if (need <= width) return 0;
  if (column > 0) return need;
  // The label column takes the room beside the other columns, so that they
  // stay in sight; once they reach past the view, the view scrolls anyway
  // and the labels show whole.
  const int room = clientWidth() - (totalWidth_ - width);
  // Room is what the other columns leave of the view. With a view of 600, a total of 500 and a
  // label column of 200, the others take 300 and the room is 300, so a need of 350 is cut to 300.
  // With a total of 700 and a label column of 300, the room is only 200 and the full need is
  // returned.
  if (room < width) return need;
  // The label column already fills its room. Returning a width here would report it as cut on
  // every paint, and each fit would invalidate the tree and start the next paint.
  if (room == width) return 0;
  return std::min(need, room);
}

bool CTreeViewEx::anyColumnCut() const {
  for (int c = 0; c < GetColumnCount(); ++c)
    if (fitWidth(c) > 0) return true;
  return false;
}

void CTreeViewEx::FitLabelColumn() {
  bool changed = false;
  // Column 0 is fitted first, against the value columns' widths before they grow in this pass.
  for (int c = 0; c < GetColumnCount(); ++c) {
    const int width = fitWidth(c);
    if (width <= 0) continue;
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH;
    item.cxy = width;
    header_->SetItem(c, &item);
    // The widths that follow depend on this one (the label column's room).
    UpdateColumnWidths(true);
    changed = true;
  }
  if (changed) tree_.Invalidate(true);
}

fw::LRESULT CTreeViewEx::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELAYOUT) {
    // Cleared before the fit, so that the repaint it causes can ask for another one if a text is
    // still cut.
    fitPosted_ = false;
    FitLabelColumn();
    return 1;
  }
  return fw::View::WindowProc(message, wParam, lParam);
}

// ---- Cells -------------------------------------------------------------------------------------

int CTreeViewEx::ApplyEditedValue(fw::HTREEITEM item, int column, const QString& itemText, const QString& newText) {
  if (!item || column < 0) return 0;
  // Missing fields are filled with empty ones up to the column. Writing the separator as |, the
  // text "A|1" with "7" for column 3 becomes "A|1||7".
  QStringList fields = itemText.split(kTreeCellSeparator);
  while (fields.size() <= column) fields << QString();
  fields[column] = newText;
  // The whole item text is replaced by one built from itemText, so the caller must pass the item's
  // current text or other cells fall back to older values.
  tree_.SetItemText(item, fields.join(kTreeCellSeparator));
  return 0;
}

void CTreeViewEx::GetColumnTarget(int column, int& equipment, int& element) {
  equipment = 0;
  // Column 0 is the label, so value columns count from 1: column 3 edits element 2, and columns 0
  // and 1 both give element 0.
  element = std::max(0, column - 1);
}

void CTreeViewEx::GetCellColor(fw::HTREEITEM item, int column, fw::COLORREF& text, fw::COLORREF& back) {
  const auto it = cellColors_.find(item);
  // The column check also guards the fixed-size colour array, since the header's column count is
  // not limited to kTreeMaxColumns here.
  if (it == cellColors_.end() || column < 0 || column >= kTreeMaxColumns) {
    text = fw::GetSysColor(fw::COLOR_WINDOWTEXT);
    back = fw::GetSysColor(fw::COLOR_WINDOW);
    return;
  }
  text = it->second[static_cast<size_t>(column)].text;
  back = it->second[static_cast<size_t>(column)].back;
}

int CTreeViewEx::GetColumnTextWidth(fw::HTREEITEM item, int column, int depth) const {
  if (!item) return 0;
  const QStringList fields = tree_.GetItemText(item).split(kTreeCellSeparator);
  int width = 0;
  // A row with no field for this column counts as 0 wide, but its expanded children are still
  // measured.
  if (column >= 0 && column < fields.size()) width = QFontMetrics(tree_.GetQFont()).horizontalAdvance(fields[column]);
  if (column == 0) {
    // The label column also needs its indentation. At depth 2, with lines at the root and an image
    // list, that makes 4 steps; an indent of 19 adds 76 to the text width.
    int steps = depth;
    if (tree_.GetStyle() & fw::TVS_LINESATROOT) ++steps;
    if (tree_.GetImageList(fw::TVSIL_NORMAL)) ++steps;
    width += static_cast<int>(tree_.GetIndent()) * steps;
  }
  if (tree_.GetItemState(item, fw::TVIS_EXPANDED))
    for (fw::HTREEITEM c = tree_.GetChildItem(item); c; c = tree_.GetNextSiblingItem(c))
      width = std::max(width, GetColumnTextWidth(c, column, depth + 1));
  return width;
}

// Paints one row in layers, each over the one before: the wiped label area, the grid lines, the
// selection band, the label and then the value cells. Changing this order would let a fill erase
// something already drawn.
void CTreeViewEx::DrawItemCells(fw::DC* dc, fw::NMTVCUSTOMDRAW* draw) {
  const auto item = reinterpret_cast<fw::HTREEITEM>(draw->nmcd.dwItemSpec);
  const fw::RECT row = draw->nmcd.rc;
  const fw::COLORREF window = fw::GetSysColor(fw::COLOR_WINDOW);
  const bool focus = (draw->nmcd.uItemState & fw::CDIS_FOCUS) != 0;
  const int count = GetColumnCount();

  // The tree's own label painting goes.
  fw::RECT label;
  if (!tree_.GetItemRect(item, &label, true)) return;
  dc->FillSolidRect(label, window);

  // Vertical grid lines at each column's right edge, then the bottom line.
  int right = row.left;
  for (int c = 0; c < count; ++c) {
    right += GetColumnWidth(c);
    fw::RECT edge{row.left, row.top, right, row.bottom};
    dc->DrawEdge(&edge, fw::BDR_SUNKENINNER, fw::BF_RIGHT);
  }
  fw::RECT bottom{row.left, row.top, right, row.bottom};
  dc->DrawEdge(&bottom, fw::BDR_SUNKENINNER, fw::BF_BOTTOM);

  const QStringList fields = tree_.GetItemText(item).split(kTreeCellSeparator);
  const QString labelText = fields.value(0);
  // Selected before the measuring, so that textWidth belongs to the font the label is drawn in.
  dc->SelectObject(fw::GetStockFont(fw::DEFAULT_GUI_FONT));
  const int textWidth = dc->GetTextExtent(labelText).cx;
  // Ends the label at its text or 4 before the column's width, whichever is less. With left 40, a
  // text of 60 and a column of 90 the limits are 104 and 86, so it ends at 86 and the text gets an
  // ellipsis.
  label.right = std::min<int>(label.left + textWidth + 4, GetColumnWidth(0) - 4);

  // The selected row's band runs across every cell.
  if (label.right - label.left >= 0 && draw->clrTextBk != window)
    dc->FillSolidRect(fw::RECT{label.left, row.top, right, row.bottom}, draw->clrTextBk);
  if (focus) drawFocusFrame(dc, label);

  fw::RECT text{label.left + 2, label.top + 1, label.right - 2, label.bottom - 1};
  dc->SetBkMode(fw::TRANSPARENT);
  dc->SetTextColor(draw->clrText);
  // A row with the focus skips the cell's own background, which would cover the band painted
  // above.
  if (!focus) {
    fw::COLORREF t = 0, back = 0;
    GetCellColor(item, 0, t, back);
    dc->FillSolidRect(fw::RECT{text.left - 2, text.top - 1, text.right, text.bottom}, back);
  }
  dc->DrawText(labelText, &text,
               fw::DT_LEFT | fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX | fw::DT_END_ELLIPSIS);

  fw::ImageList* states = tree_.GetImageList(fw::TVSIL_STATE);
  int x = row.left;
  for (int n = 0; n < count; ++n) {
    const int width = GetColumnWidth(n);
    // The label is already drawn and a short item text may lack later fields, but x must still
    // advance to keep the following cells under their titles.
    if (n == 0 || n >= fields.size()) {
      x += width;
      continue;
    }
    fw::RECT cell{x, label.top, x + width, label.bottom};
    // Insets the cell within its grid lines: x 100, width 80 and inset 9 give 109 to 178. A hidden
    // or very narrow column yields an empty rectangle, and the checks on empty below then draw
    // nothing.
    if (width != 0) cell = fw::RECT{x + cellInset_, label.top + 1, x + width - 2, label.bottom - 1};
    fw::COLORREF cellText = 0, cellBack = 0;
    GetCellColor(item, n, cellText, cellBack);
    const bool empty = fw::IsRectEmpty(cell);
    // In a focused row the cells keep the text colour set for the label, and the band stays
    // visible behind them.
    if (!focus && !empty) {
      dc->SetTextColor(cellText);
      dc->FillSolidRect(fw::RECT{cell.left - 9, cell.top - 1, cell.right, cell.bottom}, cellBack);
    }
    const QString& field = fields[n];
    // The disabled state is read from the cell's text colour, so giving a tick cell
    // kTreeDisabledColor is what selects its grey image.
    const bool grey = cellText == kTreeDisabledColor;
    if (field == QString(kTreeCellTicked) || field == QString(kTreeCellUnticked)) {
      if (!empty && states) {
        const int image = field == QString(kTreeCellTicked) ? (grey ? 5 : 2) : (grey ? 4 : 1);
        states->Draw(dc, image, fw::POINT{cell.left + (cell.right - cell.left) / 2 - 7, cell.top + 1},
                     fw::ILD_TRANSPARENT);
      }
    } else if (!empty) {
      dc->DrawText(field, &cell,
                   fw::DT_CENTER | fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX | fw::DT_END_ELLIPSIS);
    }
    if (focus) dc->SetTextColor(draw->clrText);
    x += width;
  }
}
