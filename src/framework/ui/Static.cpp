/*
 * A QLabel is set up from the style bits as text, picture, frame or filled rectangle, while
 * owner-drawn statics are painted through DrawItem. Creation and later style changes share
 * applyAlignment. The text is stored apart from the label, which may show it without its mnemonic
 * marks.
 */
#include "framework/ui/Static.h"

#include <QLabel>
#include <QMouseEvent>

#include "framework/ui/DC.h"
#include "framework/ui/Images.h"

namespace fw {

static void applyAlignment(QLabel* label, DWORD style) {
  const DWORD type = style & SS_TYPEMASK;
  Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
  if (type == SS_CENTER) align = Qt::AlignTop | Qt::AlignHCenter;
  if (type == SS_RIGHT) align = Qt::AlignTop | Qt::AlignRight;
  // This replaces just the vertical part, so SS_CENTER with SS_CENTERIMAGE is centred both ways.
  // Pictures are tested after it and stay at the top left.
  if (style & SS_CENTERIMAGE) align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
  if (type == SS_BITMAP || type == SS_ICON) align = Qt::AlignLeft | Qt::AlignTop;
  label->setAlignment(align);
  // Plain statics wrap at word boundaries; SS_LEFTNOWORDWRAP and SS_SIMPLE do not.
  label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
}

QWidget* Static::CreateWidget(QWidget* parent, DWORD style) {
  auto* label = new WndWidget<QLabel>(this, parent);
  // Without this QLabel could take text that looks like markup for rich text.
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  const DWORD type = style & SS_TYPEMASK;
  if (type == SS_ETCHEDFRAME) label->setFrameStyle(QFrame::Box | QFrame::Sunken);
  if (style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  if (type == SS_BLACKRECT) {
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::black);
    label->setPalette(pal);
  }
  applyAlignment(label, style);
  return label;
}

void Static::SetText(const QString& text) {
  m_text = text;
  auto* label = static_cast<QLabel*>(GetWidget());
  const DWORD type = GetStyle() & SS_TYPEMASK;
  // Setting a text on a QLabel drops its pixmap, so these types keep the text in m_text and just
  // repaint.
  if (type == SS_BITMAP || type == SS_ICON || type == SS_OWNERDRAW) {
    label->update();
    return;
  }
  // '&' marks a mnemonic unless SS_NOPREFIX.
  const QString shown = (GetStyle() & SS_NOPREFIX) ? text : StripMnemonics(text);
  label->setText(shown);
}

QString Static::Text() const { return m_text; }

void Static::StyleChanged(DWORD oldStyle, DWORD newStyle) {
  Wnd::StyleChanged(oldStyle, newStyle);
  applyAlignment(static_cast<QLabel*>(GetWidget()), newStyle);
}

void Static::SetBitmap(const QImage& image) {
  if (auto* label = static_cast<QLabel*>(GetWidget())) label->setPixmap(QPixmap::fromImage(image));
}

void Static::SetIcon(int iconId) { SetBitmap(LoadIconImage(iconId)); }

void Static::OnPaint() {
  if ((GetStyle() & SS_TYPEMASK) != SS_OWNERDRAW) {
    Default();
    return;
  }
  PaintDC dc(this);
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_STATIC;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID());
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = IsWindowEnabled() ? 0 : ODS_DISABLED;
  item.hwndItem = GetSafeHwnd();
  item.pDC = &dc;
  GetClientRect(&item.rcItem);
  DrawItem(&item);
}

// With SS_NOTIFY the base handler runs first and the event is accepted afterwards, since QLabel
// may leave it ignored and Qt would then pass it on to the parent widget. Accepting the press also
// makes the release arrive here. A double click comes as press, release, double click, release, so
// the parent gets STN_CLICKED, STN_DBLCLK, STN_CLICKED. No member is used after NotifyParent,
// whose handler may destroy the control.
bool Static::DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  const bool notify = (GetStyle() & SS_NOTIFY) != 0;
  if (notify && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    base(e);
    e->accept();
    NotifyParent(STN_CLICKED);
    return true;
  }
  if (notify && e->type() == QEvent::MouseButtonDblClick) {
    base(e);
    e->accept();
    NotifyParent(STN_DBLCLK);
    return true;
  }
  if (notify && e->type() == QEvent::MouseButtonPress) {
    base(e);
    e->accept();
    return true;
  }
  return base(e);
}

}  // namespace fw
