#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <vector>

#include "framework/ui/GdiObjects.h"
#include "framework/ui/UiTypes.h"

// fw::DC, drawing with the rules the program's pictures were made for:
// - aliased drawing at device pixel ratio 1 into a QImage (a PaintDC blits
//   its image to the window when it goes away);
// - LineTo draws from the current position up to, not including, the end
//   point; rectangles cover left..right-1 and top..bottom-1 (with the null
//   pen a filled rectangle is one pixel smaller on the right and bottom);
// - one-pixel pens are drawn pixel by pixel (Bresenham), the dotted pen as
//   3 pixels on, 3 off, restarted by every LineTo and continued along a
//   polyline;
// - TextOut(x, y) places the top-left of the text cell at (x, y) for the
//   default alignment; the background behind text is filled with the
//   background colour while the mode is OPAQUE (the initial mode);
// - fonts by pixel height (Font); the viewport origin shifts everything;
// - an ellipse of [l, r) x [t, b) is the pixel set of EllipsePixels, both
//   when drawn and as a clip region (Rgn, SelectClipRgn).
namespace fw {

class Wnd;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment (SetTextAlign).
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// DrawText formats.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;

// Raster operations of BitBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Stretch modes (SetStretchBltMode): how StretchBlt resamples.
// COLORONCOLOR (the initial mode) copies the nearest source pixel;
// HALFTONE averages the source pixels, so a stretched picture is smoothed.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_RECT = 0xF;

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
};

class DC {
 public:
  DC();
  virtual ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // A memory DC: draws into the bitmap selected into it.
  bool CreateCompatibleDC(DC* other);
  bool DeleteDC();

  Pen* SelectObject(Pen* pen);
  Brush* SelectObject(Brush* brush);
  Font* SelectObject(Font* font);
  Bitmap* SelectObject(Bitmap* bitmap);
  // Stock objects (GetStockObject): NULL_PEN, BLACK_PEN, WHITE_PEN,
  // NULL_BRUSH, WHITE_BRUSH..., DEFAULT_GUI_FONT.
  void SelectStockObject(int index);

  int SaveDC();
  bool RestoreDC(int saved);  // -1 = the last SaveDC

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_state.textColor; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const { return m_state.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_state.bkMode; }
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const { return m_state.textAlign; }

  POINT SetViewportOrg(int x, int y);
  POINT OffsetViewportOrg(int dx, int dy);
  POINT GetViewportOrg() const { return m_state.viewportOrg; }
  // Clipping in logical coordinates.
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  void SelectClipRect(const RECT* rect);  // null removes the clip
  // Replaces the clip with a copy of the region, in device coordinates (the
  // viewport origin does not move it); null removes the clip. Answers the
  // region kind (NULLREGION, SIMPLEREGION, COMPLEXREGION).
  int SelectClipRgn(const Rgn* region);

  // ---- Lines and shapes ----
  POINT MoveTo(int x, int y);
  POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  bool LineTo(int x, int y);
  bool LineTo(POINT p) { return LineTo(p.x, p.y); }
  POINT GetCurrentPosition() const { return m_state.pos; }
  bool Polyline(const POINT* points, int count);
  bool Polygon(const POINT* points, int count);
  bool Rectangle(int left, int top, int right, int bottom);
  bool Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool Ellipse(int left, int top, int right, int bottom);
  bool Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  bool RoundRect(int left, int top, int right, int bottom, int width, int height);
  // Counter-clockwise from the radial through (x1, y1) to the one through
  // (x2, y2), on the ellipse of the bounding rectangle.
  bool Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  bool Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  bool SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;

  // ---- Fills ----
  void FillRect(const RECT& r, const Brush* brush);
  void FillSolidRect(const RECT& r, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FrameRect(const RECT& r, const Brush* brush);
  void Draw3dRect(const RECT& r, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  bool DrawEdge(RECT* r, UINT edge, UINT flags);

  // ---- Text ----
  bool TextOut(int x, int y, const QString& text);
  // Returns the height of the text; DT_CALCRECT only measures (the
  // rectangle's right and bottom are set to fit).
  int DrawText(const QString& text, RECT* rect, UINT format);
  SIZE GetTextExtent(const QString& text) const;
  bool GetTextMetrics(TEXTMETRIC* tm) const;

  // ---- Pictures ----
  bool BitBlt(int x, int y, int width, int height, DC* src, int xSrc, int ySrc, DWORD rop);
  bool StretchBlt(int x, int y, int width, int height, DC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                  DWORD rop);
  // Stretch mode of StretchBlt; returns the previous mode. Kept by
  // SaveDC/RestoreDC.
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const { return m_state.stretchMode; }
  // Copies except the pixels of the transparent colour.
  bool TransparentBlt(int x, int y, int width, int height, DC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                      COLORREF transparent);
  // Draws an image (an icon with its alpha) with its top-left at (x, y).
  void DrawImage(int x, int y, const QImage& image);

  // The surface (null for a memory DC without a bitmap).
  QImage* GetImage() { return m_surface; }
  QPainter* GetPainter() { return m_painter.get(); }
  // A selected bitmap is going away: stop drawing on it.
  void BitmapGone(Bitmap* bitmap);

 protected:
  // Starts drawing on an image (PaintDC, ClientDC, memory DC bitmaps).
  void BeginSurface(QImage* image);
  void EndSurface();

 private:
  struct State {
    Pen pen;
    Brush brush;
    Font font;
    Pen* penPtr = nullptr;
    Brush* brushPtr = nullptr;
    Font* fontPtr = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = COLORONCOLOR;  // SetStretchBltMode
    POINT pos;
    POINT viewportOrg;
    bool clipped = false;
    QRegion clip;  // device coordinates
  };

  void setPainterFont(const QFont& font);
  void applyState();
  void plot(int x, int y, COLORREF color);
  // A 1-pixel pen line from a to b, end excluded; pattern position carried
  // in *phase (for polylines).
  void penLine(int x0, int y0, int x1, int y1, int* phase);
  // Whether pixels may be written straight into the picture as the painter
  // would draw them (no transform but a whole-pixel shift, no blending, at
  // most a rectangle as clip): the area they may go to and the shift.
  bool directPixels(QRect* bounds, QPoint* offset) const;
  // The pixels of a 1-pixel pen in that colour.
  void plotPoints(const std::vector<QPoint>& points, COLORREF color);
  void widePenLine(int x0, int y0, int x1, int y1);
  bool penIsNull() const { return m_state.pen.style() == PS_NULL; }
  QColor textColor() const;
  QBrush qbrush() const;

  QImage* m_surface = nullptr;
  std::unique_ptr<QPainter> m_painter;
  State m_state;
  std::vector<State> m_saved;
  Bitmap m_defaultBitmap;  // what a memory DC holds before SelectObject
  Bitmap* m_bitmapPtr = nullptr;
  bool m_memory = false;
};

// Drawing in OnPaint: an image of the window's size, filled with the
// window's background, blitted to the window when the PaintDC goes away.
class PaintDC : public DC {
 public:
  explicit PaintDC(Wnd* wnd);
  ~PaintDC() override;
  RECT m_rcPaint;  // the area being painted (client coordinates)

 private:
  QWidget* m_widget = nullptr;
  QImage m_image;
};

// Shows a picture a window keeps of its whole client area as the window's
// paint: drawn straight onto the window, with no picture of the paint's own
// in between (a PaintDC makes, fills and copies one of the window's size).
// In OnPaint only; elsewhere it asks for a paint, as a PaintDC does.
void ShowWindowPicture(Wnd* wnd, const QImage& picture);

// A DC for measuring text and fonts outside OnPaint. Its drawing goes to a
// scratch image and is not shown: windows draw in OnPaint (call Invalidate
// to have them draw).
class ClientDC : public DC {
 public:
  explicit ClientDC(Wnd* wnd);
  ~ClientDC() override;

 private:
  QImage m_image;
};

// A DC that draws on an image its caller owns (the parts a control paints
// itself); the image outlives the DC.
class SurfaceDC : public DC {
 public:
  explicit SurfaceDC(QImage* image) { BeginSurface(image); }
  ~SurfaceDC() override { EndSurface(); }
};

}  // namespace fw
