/*
 * Draws button parts on a DC in two ways: through the Qt style for a theme handle, or by hand with
 * plain fills and edges. OpenThemeData gives a handle only for the "BUTTON" class while theming is
 * on; with a null handle DrawThemeBackground returns false, which lets a caller turn to
 * DrawFrameControl. Each handle is a heap object that must be passed to CloseThemeData once.
 */
#include "framework/ui/ThemedDraw.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>

#include "framework/ui/Wnd.h"

namespace fw {
namespace {

// Consulted when a handle is opened, not when it is drawn with, so handles already open keep
// working after a switch.
bool themesOn = true;

// The widget is borrowed and must outlive the handle.
struct Theme {
  QWidget* widget;  // the window drawn for (the style may look at it)
};

QRect toQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

bool IsThemeActive() { return themesOn && QApplication::style() != nullptr; }
void SetThemeActive(bool active) { themesOn = active; }

HTHEME OpenThemeData(Wnd* wnd, const QString& classList) {
  if (!IsThemeActive() || classList.compare(QLatin1String("BUTTON"), Qt::CaseInsensitive) != 0) return nullptr;
  return new Theme{wnd ? wnd->GetWidget() : nullptr};
}

void CloseThemeData(HTHEME theme) { delete static_cast<Theme*>(theme); }

bool DrawThemeBackground(HTHEME theme, DC* dc, int part, int state, const RECT& rect, const RECT* clip) {
  if (!theme || !dc || !dc->GetPainter()) return false;
  QPainter* p = dc->GetPainter();
  // Paired with the restore at the end, so the clip does not leak into the caller's later drawing.
  p->save();
  if (clip) p->setClipRect(toQRect(*clip), Qt::IntersectClip);
  QStyleOptionButton opt;
  opt.rect = toQRect(rect);
  opt.state = QStyle::State_Enabled;
  QStyle* style = QApplication::style();
  QWidget* widget = static_cast<Theme*>(theme)->widget;
  if (part == BP_PUSHBUTTON) {
    if (state == PBS_DISABLED) opt.state &= ~QStyle::State_Enabled;
    if (state == PBS_PRESSED) opt.state |= QStyle::State_Sunken;
    else opt.state |= QStyle::State_Raised;
    if (state == PBS_HOT) opt.state |= QStyle::State_MouseOver;
    if (state == PBS_DEFAULTED) opt.features |= QStyleOptionButton::DefaultButton;
    style->drawControl(QStyle::CE_PushButtonBevel, &opt, p, widget);
  } else {
    // Check boxes and radio buttons: four states each of unchecked,
    // checked, mixed (normal, hot, pressed, disabled).
    const int group = (state - 1) / 4;
    // States count from 1: state 7 gives group 6 / 4 = 1, checked, and within 6 % 4 = 2, pressed.
    const int within = (state - 1) % 4;
    opt.state |= group == 0 ? QStyle::State_Off : group == 1 ? QStyle::State_On : QStyle::State_NoChange;
    if (within == 3) opt.state &= ~QStyle::State_Enabled;
    if (within == 2) opt.state |= QStyle::State_Sunken;
    if (within == 1) opt.state |= QStyle::State_MouseOver;
    style->drawPrimitive(part == BP_RADIOBUTTON ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                         &opt, p, widget);
  }
  p->restore();
  return true;
}

bool DrawFrameControl(DC* dc, RECT* rect, UINT type, UINT state) {
  if (!dc || !rect || type != DFC_BUTTON) return false;
  RECT r = *rect;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (state & DFCS_BUTTONPUSH) {
    dc->FillSolidRect(r, face);
    dc->DrawEdge(&r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    return true;
  }
  // A box (or a square for the radio button) of 13 pixels at the left,
  // vertically centred, sunken, white unless inactive, ticked when checked.
  RECT box{r.left, r.top + (r.bottom - r.top - 13) / 2, r.left + 13, 0};
  // In a rectangle from 0 to 20 the box runs from (20 - 13) / 2 = 3 to 16.
  box.bottom = box.top + 13;
  dc->FillSolidRect(box, (state & DFCS_INACTIVE) ? face : RGB(255, 255, 255));
  RECT edge = box;
  dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
  if (state & DFCS_CHECKED) {
    const COLORREF ink = (state & DFCS_INACTIVE) ? RGB(128, 128, 128) : RGB(0, 0, 0);
    // Each pass draws one column of both strokes, 3 pixels high: the left tops go down 6, 7, 8 and
    // the right tops go up 7, 6, 5, forming the tick.
    for (int i = 0; i < 3; ++i) {
      dc->FillSolidRect(box.left + 3 + i, box.top + 6 + i, 1, 3, ink);
      dc->FillSolidRect(box.left + 6 + i, box.top + 7 - i, 1, 3, ink);
    }
  }
  return true;
}

}  // namespace fw
