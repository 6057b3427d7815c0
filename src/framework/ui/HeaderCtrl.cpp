/*
 * Implements a column header control: a Qt widget forwards painting and mouse events to
 * HeaderCtrl, which keeps the columns in items_. Positions are not stored; painting and hit tests
 * add up the widths from the left. Mouse handling turns presses, moves and releases into divider
 * drags or column clicks and reports them to the parent through notify(). The parent can refuse a
 * drag or a width by a nonzero answer. Since its handler may also destroy the control or remove
 * columns, code that goes on after a notification checks the handle again.
 */
#include "framework/ui/HeaderCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

#include "framework/ui/GdiObjects.h"

namespace fw {

class HeaderWidget : public WndWidget<QWidget> {
 public:
  HeaderWidget(HeaderCtrl* header, QWidget* parent) : WndWidget<QWidget>(header, parent), header_(header) {
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // change when hovering over a divider.
    setMouseTracking(true);
    // Clicking the header leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override { header_->paint(this); }
  void mousePressEvent(QMouseEvent* e) override { header_->defaultMouse(e); }
  void mouseMoveEvent(QMouseEvent* e) override { header_->defaultMouse(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { header_->defaultMouse(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { header_->defaultMouse(e); }

 private:
  HeaderCtrl* header_;
};

QWidget* HeaderCtrl::CreateWidget(QWidget* parent, DWORD) {
  auto* w = new HeaderWidget(this, parent);
  // paint() sets no font of its own; its QPainter starts with the widget's font.
  w->setFont(GetStockFont(DEFAULT_GUI_FONT)->qfont());
  return w;
}

int HeaderCtrl::InsertItem(int position, const HDITEM* item) {
  // Out-of-range positions are moved into range: -1 inserts at the front, a large value appends.
  // The index really used is returned.
  position = std::clamp(position, 0, GetItemCount());
  HDITEM copy = item ? *item : HDITEM{};
  // Without HDI_WIDTH the caller's cxy carries no meaning, so the column starts at width 0. A null
  // item gives an empty column in the same way.
  if (!(copy.mask & HDI_WIDTH)) copy.cxy = 0;
  copy.cxy = std::max(0, copy.cxy);
  items_.insert(items_.begin() + position, copy);
  Invalidate(false);
  return position;
}

bool HeaderCtrl::DeleteItem(int position) {
  if (position < 0 || position >= GetItemCount()) return false;
  items_.erase(items_.begin() + position);
  // Drops a drag whose index is now past the end: with three columns and tracking_ at 2, deleting
  // one leaves indexes 0 and 1.
  if (tracking_ >= GetItemCount()) tracking_ = -1;
  Invalidate(false);
  return true;
}

// The mask is input: the caller sets it to choose the fields to fill, and the others keep their
// values.
bool HeaderCtrl::GetItem(int position, HDITEM* item) const {
  if (!item || position < 0 || position >= GetItemCount()) return false;
  const HDITEM& src = items_[static_cast<size_t>(position)];
  if (item->mask & HDI_WIDTH) item->cxy = src.cxy;
  if (item->mask & HDI_TEXT) item->text = src.text;
  if (item->mask & HDI_FORMAT) item->fmt = src.fmt;
  if (item->mask & HDI_LPARAM) item->lParam = src.lParam;
  return true;
}

// Changes just the fields in the mask and sends no notification, unlike applyWidth().
bool HeaderCtrl::SetItem(int position, const HDITEM* item) {
  if (!item || position < 0 || position >= GetItemCount()) return false;
  HDITEM& dst = items_[static_cast<size_t>(position)];
  if (item->mask & HDI_WIDTH) dst.cxy = std::max(0, item->cxy);
  if (item->mask & HDI_TEXT) dst.text = item->text;
  if (item->mask & HDI_FORMAT) dst.fmt = item->fmt;
  if (item->mask & HDI_LPARAM) dst.lParam = item->lParam;
  Invalidate(false);
  return true;
}

bool HeaderCtrl::GetItemRect(int position, RECT* rect) const {
  if (!rect || position < 0 || position >= GetItemCount()) return false;
  RECT client;
  GetClientRect(&client);
  int left = 0;
  // With widths 50, 80 and 30, position 2 spans 130 to 160.
  for (int c = 0; c < position; ++c) left += items_[static_cast<size_t>(c)].cxy;
  *rect = RECT{left, 0, left + items_[static_cast<size_t>(position)].cxy, client.bottom};
  return true;
}

int HeaderCtrl::DividerHitTest(POINT point) const {
  int right = 0, found = -1;
  for (int c = 0; c < GetItemCount(); ++c) {
    right += items_[static_cast<size_t>(c)].cxy;
    // No early exit, so the last match wins. With widths 50 and 0 both dividers lie at 50 and
    // index 1 is returned, which lets a collapsed column be dragged open again.
    if (point.x >= right - kHeaderDividerZone && point.x <= right + kHeaderDividerZone) found = c;
  }
  return found;
}

int HeaderCtrl::HitTest(POINT point) const {
  int left = 0;
  for (int c = 0; c < GetItemCount(); ++c) {
    const int w = items_[static_cast<size_t>(c)].cxy;
    // The right edge belongs to the next column, and a column of width 0 is never hit.
    if (point.x >= left && point.x < left + w) return c;
    left += w;
  }
  return -1;
}

// The parent gets a copy of the column carrying the proposed width, so its edits do not reach
// items_. Both structures live on the stack and are valid only during the call.
LRESULT HeaderCtrl::notify(UINT code, int item, int width, int button) {
  HDITEM values;
  if (item >= 0 && item < GetItemCount()) values = items_[static_cast<size_t>(item)];
  values.mask = HDI_WIDTH;
  values.cxy = width;
  NMHEADERITEM nm;
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = &values;
  return NotifyParent(&nm.hdr);
}

// Asks first, stores second, reports last. A nonzero answer to HDN_ITEMCHANGING leaves the width
// as it was.
void HeaderCtrl::applyWidth(int item, int width) {
  const HWND self = GetSafeHwnd();
  if (notify(HDN_ITEMCHANGING, item, width) != 0) return;
  // The handler may have destroyed the control or deleted columns, so both are checked before
  // items_ is touched.
  if (!FromHandle(self) || item >= GetItemCount()) return;
  items_[static_cast<size_t>(item)].cxy = width;
  Invalidate(false);
  notify(HDN_ITEMCHANGED, item, width);
}

void HeaderCtrl::defaultMouse(QEvent* e) {
  auto* me = static_cast<QMouseEvent*>(e);
  const POINT p = FromQPoint(me->position().toPoint());
  // Held in a local because members cannot be read once a handler has destroyed this object.
  const HWND self = GetSafeHwnd();
  const bool fullDrag = (GetStyle() & HDS_FULLDRAG) != 0;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      if (me->button() != Qt::LeftButton) break;
      const int divider = DividerHitTest(p);
      if (divider >= 0) {
        const int width = items_[static_cast<size_t>(divider)].cxy;
        // A nonzero answer refuses the drag, and tracking_ stays unset.
        if (notify(HDN_BEGINTRACK, divider, width) != 0 || !FromHandle(self)) break;
        tracking_ = divider;
        trackStartX_ = p.x;
        trackStartWidth_ = trackWidth_ = width;
      } else {
        pressed_ = HitTest(p);
      }
      break;
    }
    case QEvent::MouseMove: {
      // The cursor is left alone during a drag, so it keeps its split shape when the pointer runs
      // ahead of the divider.
      if (GetWidget() && tracking_ < 0)
        GetWidget()->setCursor(DividerHitTest(p) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
      if (tracking_ < 0 || !(me->buttons() & Qt::LeftButton)) break;
      const int item = tracking_;
      // Measured from the start of the drag, so clamping loses nothing. From width 80 pressed at x
      // = 130, moving to 100 gives 50, and moving to 20 gives -30, cut to 0.
      const int width = std::max(0, trackStartWidth_ + p.x - trackStartX_);
      if (width == trackWidth_) break;
      if (notify(HDN_TRACK, item, width) != 0) {
        // A nonzero answer ends the drag, and the later release then sends no HDN_ENDTRACK. Widths
        // already applied stay.
        if (FromHandle(self)) tracking_ = -1;
        break;
      }
      if (!FromHandle(self)) return;
      trackWidth_ = width;
      if (fullDrag) applyWidth(item, width);
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (me->button() != Qt::LeftButton) break;
      if (tracking_ >= 0) {
        const int item = tracking_;
        const int width = trackWidth_;
        // Cleared before notifying, so handlers run with the drag already over.
        tracking_ = -1;
        // Without HDS_FULLDRAG the width is applied once, here; with it, the moves have done so
        // already.
        if (!fullDrag && width != items_[static_cast<size_t>(item)].cxy) applyWidth(item, width);
        if (FromHandle(self)) notify(HDN_ENDTRACK, item, width);
      } else if (pressed_ >= 0 && HitTest(p) == pressed_ && (GetStyle() & HDS_BUTTONS)) {
        // A click counts when press and release hit the same column and the style has HDS_BUTTONS.
        const int item = pressed_;
        pressed_ = -1;
        notify(HDN_ITEMCLICK, item, items_[static_cast<size_t>(item)].cxy);
      }
      pressed_ = -1;
      break;
    }
    case QEvent::MouseButtonDblClick: {
      if (me->button() != Qt::LeftButton) break;
      const int divider = DividerHitTest(p);
      // Qt sends this event in place of the second press, so no new drag starts from it.
      if (divider >= 0) notify(HDN_DIVIDERDBLCLICK, divider, items_[static_cast<size_t>(divider)].cxy);
      break;
    }
    default: break;
  }
  e->accept();
}

void HeaderCtrl::paint(QWidget* w) {
  QPainter p(w);
  // Fills the whole widget, as the columns may end before its right edge.
  p.fillRect(w->rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
  int left = 0;
  for (int c = 0; c < GetItemCount(); ++c) {
    const HDITEM& item = items_[static_cast<size_t>(c)];
    if (item.cxy > 0) {
      QStyleOptionHeader opt;
      opt.initFrom(w);
      opt.rect = QRect(left, 0, item.cxy, w->height());
      opt.section = c;
      opt.position = QStyleOptionHeader::Middle;
      // Draws the section's frame and background; the text is drawn separately below.
      w->style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, w);
      const int align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? Qt::AlignRight
                        : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
      p.setPen(ToQColor(GetSysColor(COLOR_BTNTEXT)));
      // Keeps the text 4 pixels from either side and wraps long titles.
      p.drawText(opt.rect.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter | Qt::TextWordWrap, item.text);
    }
    left += item.cxy;
  }
}

}  // namespace fw
