/*
 * A GDI-style drawing context on top of QPainter: it keeps the selected pen, brush, font, clip,
 * origin, colours and text modes in m_state and draws into the QImage given to BeginSurface.
 * Painter and image live together, so a change of picture goes through EndSurface and
 * BeginSurface, and applyState puts origin, clip and font on the new painter. Pens and brushes are
 * set by each drawing call instead. One-pixel lines are walked here pixel by pixel to follow GDI's
 * rules, while wide lines, arcs and polygons go to Qt. PaintDC and ClientDC supply an off-screen
 * picture of the window's size.
 */
#include "framework/ui/DC.h"

#include <QFontMetrics>
#include <QPolygon>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/ui/Images.h"
#include "framework/ui/Wnd.h"

namespace fw {
namespace {

// On/off run lengths of the styled one-pixel pens.
const std::vector<int>& penPattern(int style) {
  // The lengths alternate on, off, on, off, starting with on. An empty pattern means solid, and
  // every style not listed in the switch gets it too, PS_NULL included, so callers have to test
  // for a null pen first.
  static const std::vector<int> solid;
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashDot{9, 6, 3, 6};
  static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
  }
}

// True when pattern position `phase` is an "on" pixel.
bool patternOn(const std::vector<int>& pattern, int phase) {
  if (pattern.empty()) return true;
  int total = 0;
  for (int n : pattern) total += n;
  // The pattern repeats after its total length. Dash {18, 6} at phase 20: 20 % 24 = 20 is past the
  // 18 "on" pixels, leaving 2, which falls in entry 1; an odd entry is a gap, so the pixel is off.
  // The phase must not be negative; callers start at 0 and only count up.
  int p = phase % total;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (p < pattern[i]) return (i % 2) == 0;
    p -= pattern[i];
  }
  return true;
}

// Raster operations with no entry here, SRCCOPY among them, simply overwrite the target.
QPainter::CompositionMode compositionOf(DWORD rop) {
  switch (rop) {
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// Turns the region into the GDI result code that the clip methods return: empty, one rectangle, or
// several.
int regionKind(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// The copies in m_state are what gets drawn with; the pointers beside them only serve as the "old
// object" SelectObject returns. They start at the stock objects, so that the first selection
// already has something to hand back.
DC::DC() {
  m_state.pen.CreatePen(PS_SOLID, 1, 0);
  m_state.brush.CreateSolidBrush(RGB(255, 255, 255));
  m_state.font = *GetStockFont(DEFAULT_GUI_FONT);
  m_state.penPtr = GetStockPen(BLACK_PEN);
  m_state.brushPtr = GetStockBrush(WHITE_BRUSH);
  m_state.fontPtr = GetStockFont(DEFAULT_GUI_FONT);
}

DC::~DC() {
  EndSurface();
  // A program's bitmap points back at the DC it is selected into. That pointer is cleared here, or
  // it would outlive the DC. The DC's own default bitmap is not linked this way.
  if (m_bitmapPtr && m_bitmapPtr != &m_defaultBitmap) m_bitmapPtr->m_selectedInto = nullptr;
}

// For a bitmap that is going away while still selected here. The painter must end while the image
// still exists; drawing then continues on the default bitmap, so the DC stays usable.
void DC::BitmapGone(Bitmap* bitmap) {
  if (bitmap != m_bitmapPtr) return;
  EndSurface();
  m_bitmapPtr = &m_defaultBitmap;
  BeginSurface(&m_defaultBitmap.image());
}

// The image must stay alive and in place until EndSurface. A null image leaves the DC without a
// painter, which the drawing methods check for before they draw.
void DC::BeginSurface(QImage* image) {
  EndSurface();
  m_surface = image;
  if (!image || image->isNull()) return;
  m_painter = std::make_unique<QPainter>(image);
  m_painter->setRenderHint(QPainter::Antialiasing, false);
  m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  m_painter->setRenderHint(QPainter::TextAntialiasing, true);
  // A new QPainter knows nothing of the DC's origin, clip and font, so selecting another bitmap
  // would lose them without this.
  applyState();
}

void DC::EndSurface() {
  if (m_painter) {
    m_painter->end();
    m_painter.reset();
  }
  m_surface = nullptr;
}

// The reference DC is not consulted. As in GDI, a memory DC begins with a 1 x 1 bitmap; anything
// drawn before a real bitmap is selected lands in that single pixel. The first bitmap selection
// returns this default, so the caller can select it back later.
bool DC::CreateCompatibleDC(DC*) {
  m_memory = true;
  m_defaultBitmap.CreateBitmap(1, 1);
  m_bitmapPtr = &m_defaultBitmap;
  BeginSurface(&m_defaultBitmap.image());
  return true;
}

bool DC::DeleteDC() {
  EndSurface();
  if (m_bitmapPtr && m_bitmapPtr != &m_defaultBitmap) m_bitmapPtr->m_selectedInto = nullptr;
  // With the pointer cleared, the destructor does not touch the bitmap a second time; the program
  // may have destroyed it by then.
  m_bitmapPtr = nullptr;
  return true;
}

void DC::applyState() {
  if (!m_painter) return;
  // The order matters: m_state.clip is in device coordinates and QPainter reads a clip region
  // through the current transform, so the clip is set while there is none. Translating first would
  // shift the clip by the viewport origin.
  m_painter->resetTransform();
  // Removed with NoClip: after setClipping(false) the raster engine ignores
  // the next complex clip region.
  if (m_state.clipped)
    m_painter->setClipRegion(m_state.clip);
  else
    m_painter->setClipRegion(QRegion(), Qt::NoClip);
  m_painter->translate(m_state.viewportOrg.x, m_state.viewportOrg.y);
  setPainterFont(m_state.font.IsCreated() ? m_state.font.qfont() : DialogFont());
}

void DC::setPainterFont(const QFont& font) {
  // Each font set on the painter is a font of its own to Qt, which looks up
  // its glyph engine again at the next text: a list's cells and a restored
  // state set the same font over and over.
  if (m_painter->font() != font) m_painter->setFont(font);
}

Pen* DC::SelectObject(Pen* pen) {
  // A null pen changes nothing and just returns the current one; the brush and font versions
  // behave alike. No painter call is needed, as pens are set on the painter when something is
  // drawn.
  Pen* old = m_state.penPtr;
  if (pen) {
    m_state.pen = *pen;
    m_state.penPtr = pen;
  }
  return old;
}

Brush* DC::SelectObject(Brush* brush) {
  Brush* old = m_state.brushPtr;
  if (brush) {
    m_state.brush = *brush;
    m_state.brushPtr = brush;
  }
  return old;
}

Font* DC::SelectObject(Font* font) {
  Font* old = m_state.fontPtr;
  if (font) {
    m_state.font = *font;
    m_state.fontPtr = font;
    if (m_painter) setPainterFont(font->qfont());
  }
  return old;
}

Bitmap* DC::SelectObject(Bitmap* bitmap) {
  // Bitmaps can only be selected into a memory DC, so window DCs return nullptr.
  if (!m_memory || !bitmap) return nullptr;
  Bitmap* old = m_bitmapPtr;
  // The old bitmap is released before the new one is linked. In this order, selecting the bitmap
  // that is already selected still ends with its link set.
  if (old && old != &m_defaultBitmap) old->m_selectedInto = nullptr;
  m_bitmapPtr = bitmap;
  if (bitmap != &m_defaultBitmap) bitmap->m_selectedInto = this;
  BeginSurface(&bitmap->image());
  return old;
}

void DC::SelectStockObject(int index) {
  switch (index) {
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN: SelectObject(GetStockPen(index)); break;
    case DEFAULT_GUI_FONT: SelectObject(GetStockFont(index)); break;
    // Every index that is not one of the pens or the GUI font above is taken for a stock brush.
    default: SelectObject(GetStockBrush(index)); break;
  }
}

// Returns the level to pass to RestoreDC, counted from 1. The selected bitmap is not part of
// m_state, so it is neither saved nor restored.
int DC::SaveDC() {
  m_saved.push_back(m_state);
  return static_cast<int>(m_saved.size());
}

bool DC::RestoreDC(int saved) {
  if (m_saved.empty()) return false;
  // A negative value counts back from the latest save, a positive one names a level. With three
  // states saved, -1 gives 3 + (-1) + 1 = 3, the latest, and -3 gives 1, the first. Zero and
  // levels outside the stack are refused below.
  const int n = saved < 0 ? static_cast<int>(m_saved.size()) + saved + 1 : saved;
  if (n < 1 || n > static_cast<int>(m_saved.size())) return false;
  m_state = m_saved[n - 1];
  // The restored level and all levels saved after it are dropped, so each can be restored once
  // only. Restoring level 1 empties the stack.
  m_saved.resize(n - 1);
  applyState();
  return true;
}

COLORREF DC::SetTextColor(COLORREF color) {
  const COLORREF old = m_state.textColor;
  // Only the three colour bytes are kept; the top byte of a COLORREF carries no colour.
  m_state.textColor = color & 0xFFFFFF;
  return old;
}

COLORREF DC::SetBkColor(COLORREF color) {
  const COLORREF old = m_state.bkColor;
  m_state.bkColor = color & 0xFFFFFF;
  return old;
}

int DC::SetBkMode(int mode) {
  const int old = m_state.bkMode;
  // Any other mode is ignored, and the call still returns the current one.
  if (mode == TRANSPARENT || mode == OPAQUE) m_state.bkMode = mode;
  return old;
}

UINT DC::SetTextAlign(UINT align) {
  const UINT old = m_state.textAlign;
  m_state.textAlign = align;
  return old;
}

POINT DC::SetViewportOrg(int x, int y) {
  const POINT old = m_state.viewportOrg;
  // The new origin replaces the old one instead of adding to it. An existing clip stays where it
  // is on the picture, because it is held in device coordinates.
  m_state.viewportOrg = POINT{x, y};
  applyState();
  return old;
}

POINT DC::OffsetViewportOrg(int dx, int dy) {
  return SetViewportOrg(m_state.viewportOrg.x + dx, m_state.viewportOrg.y + dy);
}

int DC::IntersectClipRect(int left, int top, int right, int bottom) {
  // The rectangle is moved to device coordinates now, with the origin in force at this moment:
  // with the origin at (10, 20), the rectangle (0, 0, 5, 5) becomes a 5 x 5 area at (10, 20).
  // Later origin changes do not move it.
  QRect r(left + m_state.viewportOrg.x, top + m_state.viewportOrg.y, right - left, bottom - top);
  // An inverted rectangle counts as empty, which gives an empty clip and NULLREGION.
  if (r.width() < 0) r.setWidth(0);
  if (r.height() < 0) r.setHeight(0);
  m_state.clip = m_state.clipped ? m_state.clip.intersected(r) : QRegion(r);
  m_state.clipped = true;
  applyState();
  return regionKind(m_state.clip);
}

// The region is taken as device coordinates, with no viewport origin added, unlike the rectangle
// in SelectClipRect. Passing nullptr removes the clip.
int DC::SelectClipRgn(const Rgn* region) {
  if (!region) {
    SelectClipRect(nullptr);
    return SIMPLEREGION;
  }
  m_state.clip = region->region();
  m_state.clipped = true;
  applyState();
  return regionKind(m_state.clip);
}

void DC::SelectClipRect(const RECT* rect) {
  if (!rect) {
    m_state.clipped = false;
    m_state.clip = QRegion();
    applyState();
    return;
  }
  // Dropping the old clip first makes IntersectClipRect start from the rectangle alone; otherwise
  // the result would be cut by the previous clip.
  m_state.clipped = false;
  IntersectClipRect(*rect);
}

// ---- Lines ------------------------------------------------------------------

void DC::plot(int x, int y, COLORREF color) {
  if (m_painter) m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

// Tells whether pixels may be written into the image past the painter, and if so gives the allowed
// device area and the shift from logical to device coordinates. Everything the painter would do
// beyond a plain opaque write has to be ruled out: blending modes, opacity, antialiasing, scaling,
// rotation or a fractional shift.
bool DC::directPixels(QRect* bounds, QPoint* offset) const {
  // Calling bits() on an image that shares its data makes a copy of it first, so a shared image is
  // left to the painter, whose drawing is bound to the present data.
  if (!m_surface || !m_surface->isDetached()) return false;
  const QImage::Format f = m_surface->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) return false;
  if (m_painter->compositionMode() != QPainter::CompositionMode_SourceOver || m_painter->opacity() != 1.0 ||
      m_painter->testRenderHint(QPainter::Antialiasing))
    return false;
  const QTransform& t = m_painter->transform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
    return false;
  // Only the DC's own clip (a rectangle, in device coordinates) is known
  // here; anything else is left to the painter.
  QRect area = m_surface->rect();
  if (m_painter->hasClipping()) {
    // An empty clip region has no rectangles and passes this test; its bounding rectangle then
    // empties the area, so no pixel is written.
    if (!m_state.clipped || m_state.clip.rectCount() > 1) return false;
    area &= m_state.clip.boundingRect();
  }
  *bounds = area;
  *offset = QPoint(int(t.dx()), int(t.dy()));
  return true;
}

void DC::plotPoints(const std::vector<QPoint>& points, COLORREF color) {
  if (points.empty()) return;
  QRect bounds;
  QPoint offset;
  // The same pixels the painter's points of a 1-pixel pen give, written
  // straight into the picture: a trace of a few thousand pixels cost more
  // in the painter's per-point work than in the pixels.
  if (directPixels(&bounds, &offset)) {
    // The alpha byte is forced to opaque, which makes the same 32-bit value right for all three
    // formats directPixels accepts.
    const QRgb value = 0xFF000000u | ToQColor(color).rgb();
    uchar* bits = m_surface->bits();
    const qsizetype stride = m_surface->bytesPerLine();
    for (const QPoint& p : points) {
      const QPoint d = p + offset;
      // The stride is in bytes, so the row is found on the byte pointer and only then indexed as
      // 32-bit pixels. The bounds test is what keeps points outside the picture from being written
      // to foreign memory.
      if (bounds.contains(d)) reinterpret_cast<QRgb*>(bits + d.y() * stride)[d.x()] = value;
    }
    return;
  }
  m_painter->setBrush(Qt::NoBrush);
  m_painter->setPen(QPen(ToQColor(color), 0));
  m_painter->drawPoints(points.data(), int(points.size()));
}

namespace {

// Cuts the line (x0,y0)-(x1,y1) to the box; false when none of it lies
// inside. `skipped` gets the pixel steps cut off before the new start, so
// that a styled pen keeps its rhythm.
bool clipLine(const QRectF& box, int& x0, int& y0, int& x1, int& y1, long long* skipped) {
  // The line is taken as start + t * (dx, dy) with t from 0 to 1, and each side of the box narrows
  // that range. For a box from 0 to 100 and the line (-10, 0) to (10, 0), the left side gives t =
  // -10 / -20 = 0.5, so the line starts at (0, 0) and 10 steps are reported as skipped.
  const double ax = x0, ay = y0, dx = double(x1) - ax, dy = double(y1) - ay;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - box.left(), box.right() - ax, ay - box.top(), box.bottom() - ay};
  for (int k = 0; k < 4; ++k) {
    // The line runs parallel to this side: it is either wholly outside it, or the side does not
    // limit it. This also avoids a division by zero.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const int nx0 = int(std::lround(ax + t0 * dx)), ny0 = int(std::lround(ay + t0 * dy));
  const int nx1 = int(std::lround(ax + t1 * dx)), ny1 = int(std::lround(ay + t1 * dy));
  *skipped = std::max(std::llabs((long long)nx0 - x0), std::llabs((long long)ny0 - y0));
  x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
  return true;
}

}  // namespace

// Draws a one-pixel line without its end point, as GDI does, so joined lines do not paint the
// shared pixel twice. The phase is the position in the pen's pattern; it is advanced for each
// pixel, so a caller can carry the rhythm on from one line to the next.
void DC::penLine(int x0, int y0, int x1, int y1, int* phase) {
  if (!m_painter) return;
  // A line that reaches far beyond the picture (a wild reading scaled up to
  // the ends of the int range) is cut to a margin around it first: walking
  // it pixel by pixel would take minutes. Lines near the picture are walked
  // whole, so their pixels do not change.
  if (const QPaintDevice* device = m_painter->device()) {
    bool invertible = false;
    // The end points are logical coordinates, so the picture's rectangle is brought back into them
    // before the comparison.
    const QTransform back = m_painter->transform().inverted(&invertible);
    if (invertible) {
      constexpr double kMargin = 16384;
      const QRectF box =
          back.mapRect(QRectF(0, 0, device->width(), device->height())).adjusted(-kMargin, -kMargin, kMargin, kMargin);
      if (!box.contains(QPointF(x0, y0)) || !box.contains(QPointF(x1, y1))) {
        long long skipped = 0;
        if (!clipLine(box, x0, y0, x1, y1, &skipped)) return;
        *phase = int((*phase + skipped) % (1LL << 30));
      }
    }
  }
  const auto& pattern = penPattern(m_state.pen.style());
  // With an opaque background the gaps of a styled pen are painted in the background colour;
  // otherwise they are left untouched.
  const bool fillGaps = !pattern.empty() && m_state.bkMode == OPAQUE;
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  // Kept between lines (a trace is many short ones).
  thread_local std::vector<QPoint> on, gaps;
  on.clear();
  gaps.clear();
  // Bresenham's walk: each round moves one step along the longer axis and, when the error says so,
  // one along the other. From (0, 0) to (3, 1) it gives (0, 0), (1, 0), (2, 1) and stops at (3, 1)
  // without drawing it. A line with equal ends draws nothing.
  while (!(x == x1 && y == y1)) {
    if (patternOn(pattern, (*phase)++))
      on.emplace_back(x, y);
    else if (fillGaps)
      gaps.emplace_back(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  plotPoints(on, m_state.pen.color());
  plotPoints(gaps, m_state.bkColor);
}

// The pen's style is ignored here: a wide line is solid with round caps, and unlike penLine it
// covers its end point.
void DC::widePenLine(int x0, int y0, int x1, int y1) {
  if (!m_painter) return;
  QPen pen(ToQColor(m_state.pen.color()), m_state.pen.width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  m_painter->setPen(pen);
  m_painter->setBrush(Qt::NoBrush);
  m_painter->drawLine(x0, y0, x1, y1);
}

POINT DC::MoveTo(int x, int y) {
  const POINT old = m_state.pos;
  m_state.pos = POINT{x, y};
  return old;
}

bool DC::LineTo(int x, int y) {
  const POINT from = m_state.pos;
  // The current position moves even when a null pen draws nothing, so a following LineTo starts in
  // the right place.
  m_state.pos = POINT{x, y};
  if (penIsNull()) return true;
  if (m_state.pen.width() > 1) {
    widePenLine(from.x, from.y, x, y);
  } else {
    // Each LineTo starts the pattern afresh, whereas Polyline carries one phase through all its
    // segments.
    int phase = 0;
    penLine(from.x, from.y, x, y, &phase);
  }
  return true;
}

// The current position is neither used nor changed. Fewer than two points is an error, as there is
// no line to draw.
bool DC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return false;
  if (penIsNull()) return true;
  if (m_state.pen.width() > 1) {
    for (int i = 1; i < count; ++i) widePenLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return true;
  }
  int phase = 0;
  for (int i = 1; i < count; ++i) penLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, &phase);
  return true;
}

QBrush DC::qbrush() const {
  const Brush& b = m_state.brush;
  if (b.isNull()) return Qt::NoBrush;
  Qt::BrushStyle style = Qt::SolidPattern;
  switch (b.hatch()) {
    case HS_HORIZONTAL: style = Qt::HorPattern; break;
    case HS_VERTICAL: style = Qt::VerPattern; break;
    case HS_FDIAGONAL: style = Qt::FDiagPattern; break;
    case HS_BDIAGONAL: style = Qt::BDiagPattern; break;
    case HS_CROSS: style = Qt::CrossPattern; break;
    case HS_DIAGCROSS: style = Qt::DiagCrossPattern; break;
    default: break;
  }
  return QBrush(ToQColor(b.color()), style);
}

// The Qt pen for shapes Qt draws itself (ellipses, arcs, polygons).
static QPen shapePen(const Pen& pen) {
  if (pen.style() == PS_NULL) return Qt::NoPen;
  QPen p(ToQColor(pen.color()));
  // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform. Wider pens lose their
  // dash style and are drawn solid.
  p.setWidth(pen.width() > 1 ? pen.width() : 0);
  const auto& pattern = penPattern(pen.style());
  if (!pattern.empty() && pen.width() <= 1) {
    QList<qreal> dashes;
    for (int n : pattern) dashes << n;
    p.setDashPattern(dashes);
  }
  return p;
}

bool DC::Polygon(const POINT* points, int count) {
  if (!points || count < 2 || !m_painter) return false;
  QPolygon poly;
  // The outline closes from the last point to the first by itself. Where it crosses itself, the
  // odd-even rule leaves doubly enclosed areas unfilled.
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  m_painter->setPen(shapePen(m_state.pen));
  m_painter->setBrush(qbrush());
  m_painter->drawPolygon(poly, Qt::OddEvenFill);
  return true;
}

// The right and bottom edges lie outside the figure, as in GDI. The corners may come in any order
// and are swapped first.
bool DC::Rectangle(int left, int top, int right, int bottom) {
  if (!m_painter) return false;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const QBrush brush = qbrush();
  if (penIsNull()) {
    // Without a pen the filled area is one pixel smaller each way: a rectangle (0, 0, 10, 10)
    // fills 9 x 9 pixels, while with a pen it covers 10 x 10 including the outline.
    if (brush.style() != Qt::NoBrush && right - left > 1 && bottom - top > 1)
      m_painter->fillRect(QRect(left, top, right - left - 1, bottom - top - 1), brush);
    return true;
  }
  if (right - left < 1 || bottom - top < 1) return true;
  if (brush.style() != Qt::NoBrush) m_painter->fillRect(QRect(left, top, right - left, bottom - top), brush);
  if (m_state.pen.width() > 1) {
    m_painter->setPen(QPen(ToQColor(m_state.pen.color()), m_state.pen.width(), Qt::SolidLine, Qt::SquareCap,
                           Qt::MiterJoin));
    m_painter->setBrush(Qt::NoBrush);
    // Qt's outline reaches one pixel beyond the width and height it is given, hence the -1 on
    // both.
    m_painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
  }
  const POINT outline[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
  if (right - left == 1 || bottom - top == 1) {
    // A one-pixel-wide rectangle is a line including both ends.
    m_painter->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(m_state.pen.color()));
    return true;
  }
  // Each side leaves out its end point, which the next side draws as its start, so every outline
  // pixel is painted once. The shared phase takes a dash pattern around the corners.
  int phase = 0;
  for (int i = 1; i < 5; ++i) penLine(outline[i - 1].x, outline[i - 1].y, outline[i].x, outline[i].y, &phase);
  return true;
}

bool DC::Ellipse(int left, int top, int right, int bottom) {
  if (!m_painter) return false;
  const Pen& pen = m_state.pen;
  if (pen.style() != PS_SOLID && pen.style() != PS_NULL && pen.style() != PS_INSIDEFRAME) {
    // Styled outlines are left to Qt's ellipse.
    m_painter->setPen(shapePen(pen));
    m_painter->setBrush(qbrush());
    m_painter->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return true;
  }
  // The pixel set of the clip region of the same rectangle: the brush fills
  // it, a one-pixel pen takes the pixels with a side neighbour outside it,
  // a wider pen that many rings.
  const QRegion inside = EllipsePixels(left, top, right, bottom);
  QRegion fill = inside;
  QRegion ring;
  if (!penIsNull()) {
    // Each round peels off one layer: a pixel stays in `shrunk` only when its left, right, upper
    // and lower neighbours all belong to `fill`. A 3 x 3 block keeps its centre and gives 8 pixels
    // to the ring. What is left after the last round is the brush's area, so pen and brush never
    // overlap.
    for (int i = 0; i < pen.width() && !fill.isEmpty(); ++i) {
      const QRegion shrunk = fill.intersected(fill.translated(1, 0))
                                 .intersected(fill.translated(-1, 0))
                                 .intersected(fill.translated(0, 1))
                                 .intersected(fill.translated(0, -1));
      ring += fill.subtracted(shrunk);
      fill = shrunk;
    }
  }
  const QBrush brush = qbrush();
  if (brush.style() != Qt::NoBrush)
    for (const QRect& r : fill) m_painter->fillRect(r, brush);
  const QColor penColor = ToQColor(pen.color());
  for (const QRect& r : ring) m_painter->fillRect(r, penColor);
  return true;
}

bool DC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  if (!m_painter) return false;
  m_painter->setPen(shapePen(m_state.pen));
  m_painter->setBrush(qbrush());
  // GDI gives the full width and height of the corner ellipse, Qt wants its radii: a width of 16
  // becomes a radius of 8.
  m_painter->drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), width / 2.0, height / 2.0,
                             Qt::AbsoluteSize);
  return true;
}

static void arcAngles(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, int* start,
                      int* span) {
  // Turns the two points that bound the arc into Qt's start angle and span, in sixteenths of a
  // degree, counter-clockwise from three o'clock. The y difference is negated because screen y
  // grows downwards. For the box (0, 0, 100, 100), the points (100, 50) and (50, 0) give 0 and 90
  // degrees, so start 0 and span 1440.
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double a1 = std::atan2(-(y1 - cy), x1 - cx) * 180.0 / M_PI;
  const double a2 = std::atan2(-(y2 - cy), x2 - cx) * 180.0 / M_PI;
  // The arc always runs counter-clockwise from the first point to the second, so a zero or
  // negative difference is raised by full turns. Two points in the same direction therefore give
  // the whole ellipse.
  double s = a2 - a1;
  while (s <= 0) s += 360.0;
  *start = static_cast<int>(std::lround(a1 * 16));
  *span = static_cast<int>(std::lround(s * 16));
}

bool DC::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  if (!m_painter) return false;
  int start = 0, span = 0;
  arcAngles(left, top, right, bottom, x1, y1, x2, y2, &start, &span);
  m_painter->setPen(shapePen(m_state.pen));
  m_painter->setBrush(Qt::NoBrush);
  m_painter->drawArc(QRect(left, top, right - left - 1, bottom - top - 1), start, span);
  return true;
}

bool DC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  if (!m_painter) return false;
  int start = 0, span = 0;
  arcAngles(left, top, right, bottom, x1, y1, x2, y2, &start, &span);
  m_painter->setPen(shapePen(m_state.pen));
  m_painter->setBrush(qbrush());
  m_painter->drawPie(QRect(left, top, right - left - 1, bottom - top - 1), start, span);
  return true;
}

bool DC::SetPixel(int x, int y, COLORREF color) {
  plot(x, y, color);
  // True only means that there is a surface; a pixel outside the clip or the picture also returns
  // true.
  return m_painter != nullptr;
}

COLORREF DC::GetPixel(int x, int y) const {
  if (!m_surface) return 0xFFFFFFFF;
  // The image is read directly, not through the painter, so the viewport origin has to be added by
  // hand. The clip plays no part in reading.
  const int dx = x + m_state.viewportOrg.x, dy = y + m_state.viewportOrg.y;
  if (!m_surface->rect().contains(dx, dy)) return 0xFFFFFFFF;  // CLR_INVALID
  return FromQColor(QColor::fromRgb(m_surface->pixel(dx, dy)));
}

// ---- Fills --------------------------------------------------------------------

void DC::FillRect(const RECT& r, const Brush* brush) {
  if (!m_painter || !brush || brush->isNull()) return;
  const Brush saved = m_state.brush;
  // qbrush() converts the selected brush, so the given one takes its place for the length of the
  // fill and the selection is put back afterwards.
  m_state.brush = *brush;
  m_painter->fillRect(ToQRect(r), qbrush());
  m_state.brush = saved;
}

void DC::FillSolidRect(const RECT& r, COLORREF color) {
  if (m_painter) m_painter->fillRect(ToQRect(r), ToQColor(color));
}

void DC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  FillSolidRect(RECT{x, y, x + cx, y + cy}, color);
}

void DC::FrameRect(const RECT& r, const Brush* brush) {
  if (!brush || IsRectEmpty(r)) return;
  // Four strips one pixel thick, all inside the rectangle, made by filling, so the brush and not
  // the pen gives the frame its look.
  FillRect(RECT{r.left, r.top, r.right, r.top + 1}, brush);
  FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
  FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, brush);
  FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, brush);
}

void DC::Draw3dRect(const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(r.left, r.top, r.right - r.left, r.bottom - r.top, topLeft, bottomRight);
}

void DC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

bool DC::DrawEdge(RECT* r, UINT edge, UINT flags) {
  if (!r) return false;
  const COLORREF light = GetSysColor(COLOR_3DHILIGHT), face = GetSysColor(COLOR_3DLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  // Paints a ring one pixel thick and then shrinks the caller's rectangle, so the inner ring falls
  // inside the outer one and the caller is left with the area within the edge. After two rings,
  // (0, 0, 100, 50) has become (2, 2, 98, 48). Bottom and right come last and win the corners they
  // share.
  auto ring = [&](COLORREF tl, COLORREF br) {
    if (flags & BF_TOP) FillSolidRect(r->left, r->top, r->right - r->left, 1, tl);
    if (flags & BF_LEFT) FillSolidRect(r->left, r->top, 1, r->bottom - r->top, tl);
    if (flags & BF_BOTTOM) FillSolidRect(r->left, r->bottom - 1, r->right - r->left, 1, br);
    if (flags & BF_RIGHT) FillSolidRect(r->right - 1, r->top, 1, r->bottom - r->top, br);
    InflateRect(*r, -1, -1);
  };
  if (edge & BDR_RAISEDOUTER) ring(face, dark);
  else if (edge & BDR_SUNKENOUTER) ring(shadow, light);
  if (edge & BDR_RAISEDINNER) ring(light, shadow);
  else if (edge & BDR_SUNKENINNER) ring(dark, face);
  return true;
}

// ---- Text ---------------------------------------------------------------------

QColor DC::textColor() const { return ToQColor(m_state.textColor); }

SIZE DC::GetTextExtent(const QString& text) const {
  // Measured with the selected font rather than the painter's, so it also works on a DC with no
  // surface. The height is that of one line.
  const QFontMetrics fm(m_state.font.IsCreated() ? m_state.font.qfont() : DialogFont());
  return SIZE{fm.horizontalAdvance(text), fm.height()};
}

bool DC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!tm) return false;
  const QFont font = m_state.font.IsCreated() ? m_state.font.qfont() : DialogFont();
  const QFontMetrics fm(font);
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmInternalLeading = qMax(0, fm.height() - font.pixelSize());
  tm->tmExternalLeading = qMax(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  return true;
}

bool DC::TextOut(int x, int y, const QString& text) {
  if (!m_painter) return false;
  const QFontMetrics fm(m_painter->font());
  const UINT align = m_state.textAlign;
  // The text's width (a shaping of the text) only where it is used: a
  // centred or right-aligned text, an opaque background, the current
  // position moved past the text.
  const bool needsWidth = (align & (TA_CENTER | TA_RIGHT)) || m_state.bkMode == OPAQUE || (align & TA_UPDATECP);
  const int w = needsWidth ? fm.horizontalAdvance(text) : 0;
  const int h = fm.height();
  // With TA_UPDATECP the given x and y are ignored and the text starts at the current position.
  if (align & TA_UPDATECP) {
    x = m_state.pos.x;
    y = m_state.pos.y;
  }
  int left = x;
  // TA_CENTER contains the bit of TA_RIGHT, so it has to be compared as a whole and tested first;
  // TA_BASELINE and TA_BOTTOM below are related the same way. With x = 100 and a width of 40,
  // centred text starts at 80 and right-aligned text at 60.
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - w / 2;
  else if (align & TA_RIGHT)
    left = x - w;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - fm.ascent();
  else if (align & TA_BOTTOM)
    top = y - h;
  const int escapement = m_state.font.IsCreated() ? m_state.font.logFont().lfEscapement : 0;
  m_painter->save();
  // lfEscapement is in tenths of a degree counter-clockwise, while Qt turns clockwise, hence the
  // minus: 900 becomes -90 degrees. The text turns about its reference point, so the origin moves
  // there and left and top become relative to it.
  if (escapement != 0) {
    m_painter->translate(x, y);
    m_painter->rotate(-escapement / 10.0);
    left -= x;
    top -= y;
  }
  if (m_state.bkMode == OPAQUE) m_painter->fillRect(QRect(left, top, w, h), ToQColor(m_state.bkColor));
  m_painter->setPen(textColor());
  // Qt places text by its baseline, so the ascent is added to the top edge.
  m_painter->drawText(QPoint(left, top + fm.ascent()), text);
  m_painter->restore();
  if (align & TA_UPDATECP) {
    // Left-aligned text moves the position forward by its width, right-aligned text moves it back,
    // and centred text leaves it alone.
    if ((align & TA_CENTER) != TA_CENTER) m_state.pos.x += (align & TA_RIGHT) ? -w : w;
  }
  return true;
}

int DC::DrawText(const QString& textIn, RECT* rect, UINT format) {
  if (!rect) return 0;
  const QFont font = m_painter ? m_painter->font() : (m_state.font.IsCreated() ? m_state.font.qfont() : DialogFont());
  const QFontMetrics fm(font);
  QString text = (format & DT_NOPREFIX) ? textIn : StripMnemonics(textIn);
  // A tab becomes eight spaces wherever it stands; it does not align to columns.
  if (format & DT_EXPANDTABS) text.replace(QLatin1Char('\t'), QStringLiteral("        "));
  const int width = rect->right - rect->left;
  const int lineHeight = fm.height();

  QStringList lines;
  if (format & DT_SINGLELINE) {
    lines << text;
  } else {
    // With the carriage returns removed, CR LF and a single LF break a line alike. DT_SINGLELINE
    // skips this splitting and takes the whole text as one line.
    const QStringList raw = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString& line : raw) {
      if (!(format & DT_WORDBREAK) || fm.horizontalAdvance(line) <= width) {
        lines << line;
        continue;
      }
      // Break at spaces; a word longer than the width stays whole.
      QString current;
      for (const QString& word : line.split(QLatin1Char(' '))) {
        // Words join the current line as long as the result fits. At a width of 100 with a 5-pixel
        // space, words of 60 and 30 make a line of 95; a next word of 50 would make 150, so it
        // starts a new line. The last line is added after the loop.
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (!current.isEmpty() && fm.horizontalAdvance(candidate) > width) {
          lines << current;
          current = word;
        } else {
          current = candidate;
        }
      }
      lines << current;
    }
  }
  // Each line is measured once: measuring shapes the text, which costs as
  // much as drawing it.
  std::vector<int> widths;
  widths.reserve(static_cast<size_t>(lines.size()));
  for (const QString& line : lines) widths.push_back(fm.horizontalAdvance(line));
  // All three ellipsis flags shorten a line at its right end. Measuring with DT_CALCRECT skips
  // this and so reports the size of the full text.
  if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && !(format & DT_CALCRECT)) {
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (widths[static_cast<size_t>(i)] > width) {
        lines[i] = fm.elidedText(lines[i], Qt::ElideRight, width);
        widths[static_cast<size_t>(i)] = fm.horizontalAdvance(lines[i]);
      }
  }
  int maxWidth = 0;
  for (const int w : widths) maxWidth = qMax(maxWidth, w);
  const int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    // Wrapped text keeps the caller's width, since the breaks were computed from it; otherwise the
    // rectangle takes the width of the longest line. Only the right and bottom edges move, and
    // nothing is drawn.
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + total;
    return total;
  }
  if (!m_painter) return total;

  int top = rect->top;
  // Vertical centring and bottom alignment apply to a single line only; several lines always start
  // at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = (rect->top + rect->bottom - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
  }
  m_painter->save();
  // Intersecting keeps the DC's own clip in force as well; the restore at the end removes the
  // added rectangle.
  if (!(format & DT_NOCLIP)) m_painter->setClipRect(ToQRect(*rect), Qt::IntersectClip);
  m_painter->setPen(textColor());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const int w = widths[static_cast<size_t>(i)];
    int left = rect->left;
    if (format & DT_CENTER)
      left = (rect->left + rect->right - w) / 2;
    else if (format & DT_RIGHT)
      left = rect->right - w;
    if (m_state.bkMode == OPAQUE) m_painter->fillRect(QRect(left, top, w, lineHeight), ToQColor(m_state.bkColor));
    m_painter->drawText(QPoint(left, top + fm.ascent()), line);
    top += lineHeight;
  }
  m_painter->restore();
  // By now `top` is the lower edge of the text. For a centred or bottom-aligned single line the
  // result is the distance from the rectangle's top to that edge: a 16-pixel line centred in 30
  // pixels starts at 7 and returns 23.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top : total;
}

// ---- Pictures ------------------------------------------------------------------

bool DC::BitBlt(int x, int y, int width, int height, DC* src, int xSrc, int ySrc, DWORD rop) {
  if (!m_painter) return false;
  const QRect target(x, y, width, height);
  // These operations use only the target or the brush, so they are handled before the source is
  // checked and work with a null source DC.
  switch (rop) {
    case BLACKNESS: m_painter->fillRect(target, Qt::black); return true;
    case WHITENESS: m_painter->fillRect(target, Qt::white); return true;
    case PATCOPY: m_painter->fillRect(target, qbrush()); return true;
    case DSTINVERT: {
      m_painter->save();
      // This mode inverts what is already there and ignores the colour of the fill. The save and
      // restore around it bring back the normal mode, on which later drawing, directPixels
      // included, depends.
      m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
      m_painter->fillRect(target, Qt::black);
      m_painter->restore();
      return true;
    }
    default: break;
  }
  if (!src || !src->m_surface) return false;
  // The source picture is read in device coordinates, so the source DC's viewport origin is added
  // here; the target's is applied by the painter.
  const QRect source(xSrc + src->m_state.viewportOrg.x, ySrc + src->m_state.viewportOrg.y, width, height);
  m_painter->save();
  m_painter->setCompositionMode(compositionOf(rop));
  // A copy of the source is taken only where it is needed: a blit within
  // one picture (the areas may overlap), or a source area reaching beyond
  // its picture (black there). Copying a whole window's picture for every
  // paint cost as much as drawing it.
  if (src->m_surface != m_surface && src->m_surface->rect().contains(source))
    m_painter->drawImage(QPoint(x, y), *src->m_surface, source);
  else
    m_painter->drawImage(QPoint(x, y), src->m_surface->copy(source));
  m_painter->restore();
  return true;
}

bool DC::StretchBlt(int x, int y, int width, int height, DC* src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop) {
  if (!m_painter || !src || !src->m_surface) return false;
  // The source area is copied first, so a stretch within one picture does not read pixels it has
  // just written.
  const QImage part = src->m_surface->copy(
      QRect(xSrc + src->m_state.viewportOrg.x, ySrc + src->m_state.viewportOrg.y, srcWidth, srcHeight));
  m_painter->save();
  m_painter->setCompositionMode(compositionOf(rop));
  // HALFTONE resamples smoothly; the other modes take the nearest pixel.
  m_painter->setRenderHint(QPainter::SmoothPixmapTransform, m_state.stretchMode == HALFTONE);
  m_painter->drawImage(QRect(x, y, width, height), part);
  m_painter->restore();
  return true;
}

// ---- Stretch mode ----
int DC::SetStretchBltMode(int mode) {
  const int old = m_state.stretchMode;
  m_state.stretchMode = mode;
  return old;
}

bool DC::TransparentBlt(int x, int y, int width, int height, DC* src, int xSrc, int ySrc, int srcWidth,
                        int srcHeight, COLORREF transparent) {
  if (!m_painter || !src || !src->m_surface) return false;
  const QImage part = src->m_surface->copy(
      QRect(xSrc + src->m_state.viewportOrg.x, ySrc + src->m_state.viewportOrg.y, srcWidth, srcHeight));
  const QImage masked = MaskColor(part, transparent);
  // Drawn in the painter's normal blending mode, so the pixels that MaskColor makes transparent
  // leave the target as it was. Any scaling takes the nearest pixel, whatever the stretch mode.
  m_painter->drawImage(QRect(x, y, width, height), masked);
  return true;
}

void DC::DrawImage(int x, int y, const QImage& image) {
  if (m_painter && !image.isNull()) m_painter->drawImage(QPoint(x, y), image);
}

// ---- PaintDC / ClientDC ------------------------------------------------------------

PaintDC::PaintDC(Wnd* wnd) : m_widget(wnd ? wnd->GetWidget() : nullptr) {
  // At least 1 x 1, because a QImage of size zero is null and BeginSurface would then make no
  // painter.
  const QSize size = m_widget ? m_widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
  m_image = QImage(size, QImage::Format_RGB32);
  // The picture starts in the widget's background colour, so what the paint code leaves untouched
  // looks like the empty window.
  m_image.fill(m_widget ? m_widget->palette().color(m_widget->backgroundRole()) : QColor(Qt::white));
  m_rcPaint = RECT{0, 0, size.width(), size.height()};
  BeginSurface(&m_image);
}

PaintDC::~PaintDC() {
  // The DC's painter has to finish before its picture is drawn onto the widget or goes away.
  EndSurface();
  if (!m_widget) return;
  if (m_widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
    QPainter p(m_widget);
    p.drawImage(0, 0, m_image);
  } else {
    // Outside a paint event nothing can be shown: ask for a paint instead.
    m_widget->update();
  }
}

void ShowWindowPicture(Wnd* wnd, const QImage& picture) {
  QWidget* widget = wnd ? wnd->GetWidget() : nullptr;
  if (!widget) return;
  if (widget->testAttribute(Qt::WA_WState_InPaintEvent)) {
    QPainter p(widget);
    p.drawImage(0, 0, picture);
  } else {
    // The picture is not kept for the coming paint; the window's paint handling has to supply it
    // again.
    widget->update();
  }
}

// Gives code outside a paint event a white picture of the window's size to draw on and measure
// with. Its destructor ends the surface without putting the picture on the window.
ClientDC::ClientDC(Wnd* wnd) {
  QWidget* w = wnd ? wnd->GetWidget() : nullptr;
  m_image = QImage(w ? w->size().expandedTo(QSize(1, 1)) : QSize(1, 1), QImage::Format_RGB32);
  m_image.fill(Qt::white);
  BeginSurface(&m_image);
}

ClientDC::~ClientDC() { EndSurface(); }

}  // namespace fw
