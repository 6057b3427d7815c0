/*
 * Lays out, paints and operates a row of command buttons, and the stacked bands that can hold such
 * a row. Button rectangles are not cached: itemSize measures one item and GetItemRect adds up the
 * items before it, so painting, hit testing and drop-down notifications work from the same
 * numbers. Clicks go from OnLButtonDown to PressButton or PressDropDown, which send messages to
 * the owner. Setters that affect the layout only repaint; AutoSize must be called for the window
 * to take its new size. In the rebar, RecalcLayout places the bands and gives them their chevrons,
 * which painting and clicks then read.
 */
#include "framework/ui/ToolBars.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <map>
#include <mutex>

#include "framework/ui/Frames.h"
#include "framework/ui/ImageList.h"

namespace fw {
namespace {

// Guards the map in templates(); the register and find functions hold it during their access to
// the map.
std::mutex g_templatesMutex;
std::map<int, ToolBarTemplate>& templates() {
  static std::map<int, ToolBarTemplate> t;
  return t;
}

// The toolbar's widget: tooltips are the owner's texts.
class ToolBarWidget : public WndWidget<QWidget> {
 public:
  ToolBarWidget(ToolBarCtrl* bar, QWidget* parent) : WndWidget<QWidget>(bar, parent), bar_(bar) {}

 protected:
  // The text is asked of the owner at each request, so it may differ from one showing to the next.
  // Background and separators give an empty text, which also hides a tip left open by a
  // neighbouring button.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      const int index = hit(help->pos());
      const QString text = index >= 0 ? bar_->QueryToolTip(bar_->GetItemID(index)) : QString();
      if (text.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), text, this);
      return true;
    }
    return WndWidget<QWidget>::event(e);
  }

 private:
  int hit(const QPoint& p) const {
    for (int i = 0; i < bar_->GetButtonCount(); ++i) {
      RECT r;
      if (bar_->GetItemRect(i, &r) && p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom &&
          !(bar_->GetButton(i).style & TBSTYLE_SEP))
        return i;
    }
    return -1;
  }
  ToolBarCtrl* bar_;
};

// Places the rebar's bands again when a band's window shows, hides or
// changes its size.
class BandWatcher : public QObject {
 public:
  // The watcher belongs to the band's window, not to the rebar, so it looks the rebar up by handle
  // at each event instead of keeping a pointer.
  BandWatcher(ReBarCtrl* rebar, QObject* parent) : QObject(parent), rebar_(rebar->GetSafeHwnd()) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    const auto type = e->type();
    // The ToParent events also arrive while the rebar itself is not on screen, so a band shown or
    // hidden early is still counted.
    if (type == QEvent::ShowToParent || type == QEvent::HideToParent || type == QEvent::Resize) {
      if (auto* rebar = dynamic_cast<ReBarCtrl*>(Wnd::FromHandle(rebar_))) rebar->RecalcLayout();
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  HWND rebar_;
};

// The right and bottom edges are outside: with buttons at 0..23 and 23..46, x = 23 belongs to the
// second one only.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Registering an id again overwrites the stored template in place, so a pointer already returned
// for that id sees the new content.
void RegisterToolBarTemplate(const ToolBarTemplate& tpl) {
  std::lock_guard lock(g_templatesMutex);
  templates()[tpl.id] = tpl;
}

// The pointer stays valid after the lock is released, because std::map does not move its nodes on
// insertion and nothing here erases them.
const ToolBarTemplate* FindToolBarTemplate(int id) {
  std::lock_guard lock(g_templatesMutex);
  auto it = templates().find(id);
  return it == templates().end() ? nullptr : &it->second;
}

// ---- ToolBarCtrl --------------------------------------------------------------------------

QWidget* ToolBarCtrl::CreateWidget(QWidget* parent, DWORD) { return new ToolBarWidget(this, parent); }

bool ToolBarCtrl::CreateToolBar(Wnd* parent, DWORD style, UINT id) {
  if (!Create(style | WS_CHILD, RECT{0, 0, 0, 0}, parent, id)) return false;
  AutoSize();
  return true;
}

// An unknown resource leaves the present buttons alone; a known one replaces them together with
// their states, texts and styles.
bool ToolBarCtrl::LoadToolBar(int resourceId) {
  const ToolBarTemplate* tpl = FindToolBarTemplate(resourceId);
  if (!tpl) return false;
  buttons_.clear();
  // Counts images, not items: {101, 0, 102} gives the buttons images 0 and 1, while the separator
  // between them keeps -1.
  int image = 0;
  for (UINT id : tpl->items) {
    Button b;
    b.id = id;
    if (id == 0) {
      b.style = TBSTYLE_SEP;
    } else {
      b.image = image++;
    }
    buttons_.push_back(b);
  }
  bitmap_ = SIZE{tpl->width, tpl->height};
  laidOut();
  return true;
}

void ToolBarCtrl::SetOwner(Wnd* owner) { owner_ = owner ? owner->GetSafeHwnd() : 0; }

// Falls back to the parent both when no owner was set and when the stored handle no longer finds a
// window.
Wnd* ToolBarCtrl::GetOwner() const {
  if (Wnd* o = Wnd::FromHandle(owner_)) return o;
  return GetParent();
}

// When several buttons share a command, the first one is found, so enabling, checking and pressing
// by id act on that one.
int ToolBarCtrl::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].id == id && !(buttons_[i].style & TBSTYLE_SEP)) return static_cast<int>(i);
  return -1;
}

UINT ToolBarCtrl::GetItemID(int index) const {
  return index >= 0 && index < GetButtonCount() ? buttons_[static_cast<size_t>(index)].id : 0;
}

// With the default 16x15 bitmap a plain button is 23x22 and a separator 8x22. A text in a font 13
// pixels high makes the button 15 + 6 + 13 + 2 = 36 high, and as wide as the text plus 8 if that
// is more than 23.
SIZE ToolBarCtrl::itemSize(int index) const {
  const Button& b = buttons_[static_cast<size_t>(index)];
  const SIZE button = GetButtonSize();
  if (b.style & TBSTYLE_SEP) return SIZE{kToolBarSeparatorWidth, button.cy};
  const bool arrow = (b.style & TBSTYLE_DROPDOWN) && (exStyle_ & TBSTYLE_EX_DRAWDDARROWS);
  SIZE s = button;
  if (!fixedSize_ && !b.text.isEmpty()) {
    // Natural size: the image over its text.
    const QFontMetrics fm(GetWidget() ? GetWidget()->font() : QFont());
    s.cx = std::max(s.cx, fm.horizontalAdvance(b.text) + 8);
    s.cy = bitmap_.cy + 6 + fm.height() + 2;
  }
  // The arrow part is added to a fixed size as well, so 23 becomes 37 whether or not SetButtonSize
  // was called.
  if (arrow) s.cx += kToolBarArrowWidth;
  return s;
}

// Hidden items before the index add no width. For a 23 pixel button, a separator and another
// button, index 2 spans 23 + 8 = 31 to 54.
bool ToolBarCtrl::GetItemRect(int index, RECT* rect) const {
  if (!rect || index < 0 || index >= GetButtonCount()) return false;
  int x = 0;
  for (int i = 0; i < index; ++i)
    if (!(buttons_[static_cast<size_t>(i)].state & TBSTATE_HIDDEN)) x += itemSize(i).cx;
  const SIZE s = itemSize(index);
  *rect = RECT{x, 0, x + s.cx, s.cy};
  return true;
}

void ToolBarCtrl::SetButtonText(int index, const QString& text) {
  if (index < 0 || index >= GetButtonCount()) return;
  buttons_[static_cast<size_t>(index)].text = text;
  laidOut();
}

void ToolBarCtrl::SetButtonStyle(int index, BYTE style) {
  if (index < 0 || index >= GetButtonCount()) return;
  buttons_[static_cast<size_t>(index)].style = style;
  laidOut();
}

BYTE ToolBarCtrl::GetButtonStyle(int index) const {
  return index >= 0 && index < GetButtonCount() ? buttons_[static_cast<size_t>(index)].style : 0;
}

void ToolBarCtrl::SetExtendedStyle(DWORD style) {
  exStyle_ = style;
  laidOut();
}

// Nothing in the class clears the fixed mode again. From here on texts no longer widen their
// buttons, and the bitmap size only affects where text and arrow are drawn.
void ToolBarCtrl::SetButtonSize(SIZE size) {
  fixedSize_ = true;
  fixed_ = size;
  laidOut();
}

SIZE ToolBarCtrl::GetButtonSize() const {
  if (fixedSize_) return fixed_;
  // The image with a border of 3 and 4 pixels.
  return SIZE{bitmap_.cx + 7, bitmap_.cy + 7};
}

void ToolBarCtrl::SetBitmapSize(SIZE size) {
  bitmap_ = size;
  laidOut();
}

void ToolBarCtrl::SetImageList(const ImageList* list) {
  images_ = list;
  Invalidate();
}

void ToolBarCtrl::SetDisabledImageList(const ImageList* list) {
  disabled_ = list;
  Invalidate();
}

// The result tells whether the command has a button, not whether the bit changed; setting a bit to
// its present value returns true without a repaint.
bool ToolBarCtrl::setStateBit(UINT id, BYTE bit, bool on) {
  const int i = CommandToIndex(id);
  if (i < 0) return false;
  BYTE& state = buttons_[static_cast<size_t>(i)].state;
  const BYTE before = state;
  state = static_cast<BYTE>(on ? (state | bit) : (state & ~bit));
  if (state != before) Invalidate();
  return true;
}

bool ToolBarCtrl::EnableButton(UINT id, bool enable) { return setStateBit(id, TBSTATE_ENABLED, enable); }

bool ToolBarCtrl::CheckButton(UINT id, bool check) { return setStateBit(id, TBSTATE_CHECKED, check); }

bool ToolBarCtrl::IsButtonEnabled(UINT id) const {
  const int i = CommandToIndex(id);
  return i >= 0 && (buttons_[static_cast<size_t>(i)].state & TBSTATE_ENABLED);
}

bool ToolBarCtrl::IsButtonChecked(UINT id) const {
  const int i = CommandToIndex(id);
  return i >= 0 && (buttons_[static_cast<size_t>(i)].state & TBSTATE_CHECKED);
}

SIZE ToolBarCtrl::GetIdealSize() const {
  // Starting from the button height keeps a toolbar without buttons at a usable height: 0 wide and
  // 22 high by default.
  SIZE s{0, GetButtonSize().cy};
  for (int i = 0; i < GetButtonCount(); ++i) {
    if (buttons_[static_cast<size_t>(i)].state & TBSTATE_HIDDEN) continue;
    const SIZE item = itemSize(i);
    s.cx += item.cx;
    s.cy = std::max(s.cy, item.cy);
  }
  return s;
}

void ToolBarCtrl::AutoSize() {
  QWidget* w = GetWidget();
  if (!w) return;
  const SIZE ideal = GetIdealSize();
  // Inside a rebar the rebar gives the width.
  const bool inReBar = dynamic_cast<ReBarCtrl*>(GetParent()) != nullptr;
  w->resize(inReBar ? w->width() : static_cast<int>(ideal.cx), static_cast<int>(ideal.cy));
  // Called explicitly because new buttons can change the ideal width, and with it the need for a
  // chevron, while the window's size stays the same and no resize event reaches the rebar.
  if (auto* rebar = dynamic_cast<ReBarCtrl*>(GetParent())) rebar->RecalcLayout();
  w->update();
}

void ToolBarCtrl::laidOut() {
  if (GetWidget()) GetWidget()->update();
}

void ToolBarCtrl::PressButton(UINT id) {
  const int i = CommandToIndex(id);
  if (i < 0) return;
  const Button& b = buttons_[static_cast<size_t>(i)];
  if (!(b.state & TBSTATE_ENABLED)) return;
  // Without a separate arrow part the whole button opens the drop-down, and no WM_COMMAND is sent.
  if ((b.style & TBSTYLE_DROPDOWN) && !(exStyle_ & TBSTYLE_EX_DRAWDDARROWS)) {
    PressDropDown(id);
    return;
  }
  // The check state flips before the command goes out, so the owner's handler already reads the
  // new state.
  if (b.style & TBSTYLE_CHECK) CheckButton(id, !(b.state & TBSTATE_CHECKED));
  if (Wnd* owner = GetOwner()) owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), static_cast<LPARAM>(GetSafeHwnd()));
}

void ToolBarCtrl::PressDropDown(UINT id) {
  const int i = CommandToIndex(id);
  if (i < 0) return;
  const Button& b = buttons_[static_cast<size_t>(i)];
  if (!(b.style & TBSTYLE_DROPDOWN) || !(b.state & TBSTATE_ENABLED)) return;
  Wnd* owner = GetOwner();
  if (!owner) return;
  NMTOOLBAR nm;
  nm.hdr.hwndFrom = GetSafeHwnd();
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = TBN_DROPDOWN;
  // The command travels in iItem, since idFrom holds the toolbar's own control id; QueryToolTip
  // differs and puts the command in idFrom.
  nm.iItem = static_cast<int>(id);
  GetItemRect(i, &nm.rcButton);
  owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// The request is sent synchronously and the owner writes into the local structure, so an owner
// that does not answer leaves the text empty.
QString ToolBarCtrl::QueryToolTip(UINT id) {
  Wnd* owner = GetOwner();
  if (!owner || id == 0) return QString();
  NMTTDISPINFO nm;
  nm.hdr.hwndFrom = GetSafeHwnd();
  nm.hdr.idFrom = id;
  nm.hdr.code = TTN_GETDISPINFOW;
  owner->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&nm));
  return nm.text;
}

int ToolBarCtrl::HitTest(POINT point) const {
  for (int i = 0; i < GetButtonCount(); ++i) {
    const Button& b = buttons_[static_cast<size_t>(i)];
    if ((b.style & TBSTYLE_SEP) || (b.state & TBSTATE_HIDDEN)) continue;
    RECT r;
    if (GetItemRect(i, &r) && inside(r, point)) return i;
  }
  return -1;
}

void ToolBarCtrl::OnLButtonDown(UINT, POINT point) {
  const int i = HitTest(point);
  if (i < 0) return;
  const Button& b = buttons_[static_cast<size_t>(i)];
  RECT r;
  GetItemRect(i, &r);
  const bool arrow = (b.style & TBSTYLE_DROPDOWN) && (exStyle_ & TBSTYLE_EX_DRAWDDARROWS);
  // The arrow part is the last 14 pixels: on a button spanning 0 to 37, x = 23 to 36 opens the
  // drop-down and anything left of that presses the button.
  if (arrow && point.x >= r.right - kToolBarArrowWidth)
    PressDropDown(b.id);
  else
    PressButton(b.id);
}

void ToolBarCtrl::paint(QImage& image) {
  QPainter p(&image);
  const QFont font = GetWidget() ? GetWidget()->font() : QFont();
  p.setFont(font);
  const QFontMetrics fm(font);
  const QPalette pal = GetWidget() ? GetWidget()->palette() : QPalette();
  for (int i = 0; i < GetButtonCount(); ++i) {
    const Button& b = buttons_[static_cast<size_t>(i)];
    if (b.state & TBSTATE_HIDDEN) continue;
    RECT rc;
    GetItemRect(i, &rc);
    const QRect r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (b.style & TBSTYLE_SEP) {
      const int x = r.center().x();
      p.setPen(pal.color(QPalette::Mid));
      p.drawLine(x, r.top() + 3, x, r.bottom() - 3);
      continue;
    }
    const bool enabled = b.state & TBSTATE_ENABLED;
    const bool arrow = (b.style & TBSTYLE_DROPDOWN) && (exStyle_ & TBSTYLE_EX_DRAWDDARROWS);
    // Image, text and check mark are centred on the face without the arrow part, so the arrow does
    // not shift them.
    const QRect face = arrow ? r.adjusted(0, 0, -kToolBarArrowWidth, 0) : r;
    if (b.state & TBSTATE_CHECKED) {
      p.fillRect(face.adjusted(1, 1, -1, -1), pal.color(QPalette::Midlight));
      p.setPen(pal.color(QPalette::Dark));
      p.drawRect(face.adjusted(1, 1, -2, -2));
    }
    // Without a disabled strip, a disabled button draws its normal image and only its text and
    // arrow change colour.
    const ImageList* list = !enabled && disabled_ ? disabled_ : images_;
    // An image number past the end of the strip draws nothing, so a strip shorter than the button
    // row is allowed.
    if (list && b.image >= 0 && b.image < list->GetImageCount()) {
      const QImage& img = list->GetImage(b.image);
      const int x = face.left() + (face.width() - img.width()) / 2;
      p.drawImage(x, face.top() + 3, img);
    }
    if (!b.text.isEmpty()) {
      p.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      // Must match the height worked out in itemSize: with a 15 pixel bitmap the text starts 20
      // below the top, and a font 13 high ends at 33 of the 36 pixels.
      const QRect text(face.left() + 1, face.top() + 3 + static_cast<int>(bitmap_.cy) + 2, face.width() - 2,
                       fm.height());
      p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(b.text, Qt::ElideRight, text.width()));
    }
    if (arrow) {
      const int cx = r.right() - kToolBarArrowWidth / 2;
      const int cy = face.top() + static_cast<int>(bitmap_.cy) / 2 + 3;
      p.setPen(Qt::NoPen);
      p.setBrush(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      const QPoint tri[3] = {QPoint(cx - 3, cy - 1), QPoint(cx + 4, cy - 1), QPoint(cx, cy + 3)};
      p.drawPolygon(tri, 3);
    }
  }
}

QImage ToolBarCtrl::Render() {
  QWidget* w = GetWidget();
  const QSize size = w ? w->size() : QSize(GetIdealSize().cx, GetIdealSize().cy);
  // QPainter cannot paint on an empty image, so a window without area still gets one pixel.
  QImage image(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_ARGB32_Premultiplied);
  image.fill(w ? w->palette().color(QPalette::Window) : QColor(Qt::lightGray));
  paint(image);
  return image;
}

void ToolBarCtrl::OnPaint() {
  QWidget* w = GetWidget();
  if (!w) return;
  const QImage image = Render();
  QPainter p(w);
  p.drawImage(0, 0, image);
}

// Only what the command's handler has set is applied; an enable state, check or text it left alone
// keeps its present value on the button.
void ToolBarCtrl::UpdateCommandStates(FrameWnd* frame) {
  if (!frame) return;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // A copy, so that id and text stay valid whatever the query's handlers do to the button list.
    const Button b = buttons_[i];
    if ((b.style & TBSTYLE_SEP) || b.id == 0) continue;
    CmdUI ui(b.id);
    if (!QueryCommandState(frame, ui)) continue;
    if (ui.EnableSet()) EnableButton(b.id, ui.Enabled());
    // A button has a single checked bit, so any check value other than 0 shows as checked.
    if (ui.CheckSet()) CheckButton(b.id, ui.Checked() != 0);
    if (ui.TextSet() && ui.Text() != b.text) SetButtonText(static_cast<int>(i), ui.Text());
  }
}

// ---- ReBarCtrl ------------------------------------------------------------------------------

bool ReBarCtrl::CreateReBar(Wnd* parent, DWORD style, UINT id) {
  if (!Create(style | WS_CHILD, RECT{0, 0, parent && parent->GetWidget() ? parent->GetWidget()->width() : 0, 0},
              parent, id))
    return false;
  RecalcLayout();
  return true;
}

bool ReBarCtrl::InsertBand(Wnd* child, UINT style) {
  QWidget* w = child ? child->GetWidget() : nullptr;
  if (!w || !GetWidget()) return false;
  // Read before setParent, because Qt hides a widget when it gets a new parent; the state is put
  // back right after.
  const bool visible = !w->isHidden();
  w->setParent(GetWidget());
  w->setVisible(visible);
  // Parented to the band's window, so the watcher is deleted along with it.
  w->installEventFilter(new BandWatcher(this, w));
  bands_.push_back(Band{child->GetSafeHwnd(), style, RECT{0, 0, 0, 0}});
  RecalcLayout();
  return true;
}

Wnd* ReBarCtrl::GetBandChild(int band) const {
  return band >= 0 && band < GetBandCount() ? Wnd::FromHandle(bands_[static_cast<size_t>(band)].child) : nullptr;
}

// An empty rectangle stands for no chevron; RecalcLayout resets it before deciding on each band.
bool ReBarCtrl::GetChevronRect(int band, RECT* rect) const {
  if (band < 0 || band >= GetBandCount()) return false;
  const RECT& r = bands_[static_cast<size_t>(band)].chevron;
  if (r.right <= r.left) return false;
  if (rect) *rect = r;
  return true;
}

void ReBarCtrl::RecalcLayout() {
  QWidget* self = GetWidget();
  // Moving a band's window raises a resize event that BandWatcher turns into another call here;
  // the flag stops that recursion.
  if (!self || laying_) return;
  laying_ = true;
  const int width = self->width();
  int y = 0;
  for (Band& band : bands_) {
    band.chevron = RECT{0, 0, 0, 0};
    Wnd* child = Wnd::FromHandle(band.child);
    QWidget* w = child ? child->GetWidget() : nullptr;
    // A band whose window is hidden or gone is skipped but stays in the list, so the indices of
    // the other bands do not shift.
    if (!w || w->isHidden()) continue;
    int ideal = w->width();
    int height = w->height();
    // A toolbar is measured by its buttons, not by its present width, which an earlier pass may
    // have cut down to fit.
    if (auto* bar = dynamic_cast<ToolBarCtrl*>(child)) {
      const SIZE s = bar->GetIdealSize();
      ideal = static_cast<int>(s.cx);
      height = static_cast<int>(s.cy);
    }
    int childWidth = width;
    // In a rebar 300 wide, a toolbar needing 400 gets 286 and its chevron spans 286 to 300; one
    // needing exactly 300 gets no chevron.
    if ((band.style & RBBS_USECHEVRON) && ideal > width) {
      childWidth = std::max(0, width - kReBarChevronWidth);
      band.chevron = RECT{childWidth, y, width, y + height};
    }
    w->setGeometry(0, y, childWidth, height);
    y += height;
  }
  // The minimum height is compared too, so that a rebar that happens to have the right height
  // still gets it fixed.
  if (self->height() != y || self->minimumHeight() != y) self->setFixedHeight(y);
  self->update();
  laying_ = false;
}

void ReBarCtrl::OnSize(UINT, int, int) { RecalcLayout(); }

// Does nothing for a band without a chevron, so a caller need not check first.
void ReBarCtrl::PushChevron(int band) {
  RECT rc;
  if (!GetChevronRect(band, &rc)) return;
  NMREBARCHEVRON nm;
  nm.hdr.code = RBN_CHEVRONPUSHED;
  nm.uBand = static_cast<UINT>(band);
  if (Wnd* child = GetBandChild(band)) nm.wID = static_cast<UINT>(child->GetDlgCtrlID());
  nm.rc = rc;
  NotifyParent(&nm.hdr);
}

void ReBarCtrl::OnLButtonDown(UINT, POINT point) {
  for (int b = 0; b < GetBandCount(); ++b) {
    RECT rc;
    if (GetChevronRect(b, &rc) && inside(rc, point)) {
      PushChevron(b);
      return;
    }
  }
}

void ReBarCtrl::OnPaint() {
  QWidget* w = GetWidget();
  if (!w) return;
  QPainter p(w);
  p.fillRect(w->rect(), w->palette().color(QPalette::Window));
  p.setPen(w->palette().color(QPalette::ButtonText));
  for (const Band& band : bands_) {
    const RECT& r = band.chevron;
    if (r.right <= r.left) continue;
    // Two small right-pointing angles: ">>".
    const int cx = static_cast<int>(r.left + r.right) / 2;
    const int cy = static_cast<int>(r.top) + 8;
    // For a chevron spanning 286 to 300 the centre is 293, and the two angles run from 290 to 293
    // and from 294 to 297.
    for (int dx : {-3, 1}) {
      p.drawLine(cx + dx, cy - 3, cx + dx + 3, cy);
      p.drawLine(cx + dx + 3, cy, cx + dx, cy + 3);
    }
  }
}

}  // namespace fw
