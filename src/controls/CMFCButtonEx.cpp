/*
 * Paints a push button by hand: each paint fills the face, draws the border, then places the
 * picture and text in what is left. OnDrawBorder shrinks the content rectangle OnPaint hands it,
 * so the border has to come before the content. The pressed, checked and mouse-over bits are read
 * afresh for each paint, while the setters store a value and ask for a repaint.
 */
#include "controls/CMFCButtonEx.h"

#include <QAbstractButton>

void CMFCButtonEx::SetFaceColor(fw::COLORREF color, bool redraw) {
  faceColor_ = color;
  if (redraw && GetWidget()) GetWidget()->update();
}

void CMFCButtonEx::SetBitmap(const QImage& bitmap) {
  bitmap_ = bitmap;
  if (GetWidget()) GetWidget()->update();
}

fw::UINT CMFCButtonEx::PaintState() const {
  fw::UINT state = 0;
  // The cast gives null without a widget or with one that is no QAbstractButton; then only Checked
  // can be set.
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (b && b->isDown()) state |= Pressed;
  if (GetCheck() == fw::BST_CHECKED) state |= Checked;
  if (b && b->underMouse()) state |= Highlighted;
  return state;
}

void CMFCButtonEx::OnFillBackground(fw::DC* dc, const fw::RECT& rect) {
  // This branch returns early, so a transparent button gets neither the face frame nor the
  // mouse-over band.
  if (transparent) {
    const fw::Wnd* parent = GetParent();
    const QWidget* pw = parent ? parent->GetWidget() : nullptr;
    dc->FillSolidRect(
        rect, pw ? fw::FromQColor(pw->palette().color(pw->backgroundRole())) : fw::GetSysColor(fw::COLOR_BTNFACE));
    return;
  }
  if (faceColor_ == kNoFace) {
    dc->FillSolidRect(rect, fw::GetSysColor(fw::COLOR_BTNFACE));
  } else {
    dc->FillSolidRect(rect, faceColor_);
    dc->Draw3dRect(rect, kFaceFrame, kFaceFrame);
  }
  // Highlighted must be set and Pressed clear: state 6 (checked, mouse over) passes, state 5
  // (pressed, mouse over) does not.
  if ((PaintState() & (Highlighted | Pressed)) == Highlighted) {
    // The mouse is over it: a lighter inner band.
    fw::RECT inner = rect;
    fw::InflateRect(inner, -1, -1);
    dc->Draw3dRect(inner, fw::RGB(0xFF, 0xFF, 0xFF), fw::RGB(0xFF, 0xFF, 0xFF));
  }
}

void CMFCButtonEx::OnDrawBorder(fw::DC* dc, fw::RECT& rect, fw::UINT state) {
  // The inset still applies, so the content has the same room with or without a border.
  if (managerDrawsBorder || flatStyle == StyleNoBorders) {
    fw::InflateRect(rect, -2, -2);
    return;
  }
  const fw::COLORREF light = fw::GetSysColor(fw::COLOR_BTNHIGHLIGHT);
  const fw::COLORREF shadow = fw::GetSysColor(fw::COLOR_BTNSHADOW);
  const fw::COLORREF dark = fw::RGB(0x40, 0x40, 0x40);
  const bool down = (state & (Pressed | Checked)) != 0;
  // A flat button shows its border only while pushed or under the mouse.
  const bool show = flatStyle != StyleFlat || down || (state & Highlighted);
  if (show) {
    if (down) {
      dc->Draw3dRect(rect, dark, light);
      fw::RECT inner = rect;
      fw::InflateRect(inner, -1, -1);
      dc->Draw3dRect(inner, shadow, light);
    } else {
      dc->Draw3dRect(rect, light, dark);
      if (flatStyle == Style3D) {
        fw::RECT inner = rect;
        fw::InflateRect(inner, -1, -1);
        dc->Draw3dRect(inner, light, shadow);
      }
    }
  }
  // Done even when a flat button hides its border, otherwise the content would jump as the mouse
  // enters.
  fw::InflateRect(rect, -2, -2);
  // The pushed content moves one pixel down and right.
  if (down) fw::OffsetRect(rect, 1, 1);
}

void CMFCButtonEx::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  OnFillBackground(&dc, client);
  fw::RECT content = client;
  OnDrawBorder(&dc, content, PaintState());
  QImage picture = CurrentIcon();
  if (picture.isNull()) picture = bitmap_;
  const QString text = GetWindowText();
  if (!picture.isNull()) {
    const int x = content.left + (fw::Width(content) - picture.width()) / 2;
    // With text the picture goes to the top and the text gets the rest: content top 2 and a 16
    // pixel picture start the text area at 18.
    const int y = text.isEmpty() ? content.top + (fw::Height(content) - picture.height()) / 2 : content.top;
    QImage shown = picture;
    if (!IsWindowEnabled()) shown = picture.convertToFormat(QImage::Format_Grayscale8);
    dc.DrawImage(x, y, shown);
    if (!text.isEmpty()) content.top = y + picture.height();
  }
  if (!text.isEmpty()) {
    dc.SetBkMode(fw::TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? fw::GetSysColor(fw::COLOR_BTNTEXT) : fw::GetSysColor(fw::COLOR_GRAYTEXT));
    dc.DrawText(text, &content, fw::DT_CENTER | fw::DT_VCENTER | fw::DT_SINGLELINE);
  }
}
