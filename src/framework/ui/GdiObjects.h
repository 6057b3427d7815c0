#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>

#include "framework/ui/UiTypes.h"

// Drawing objects: pens, brushes, fonts and bitmaps, selected into a DC.
// They are plain values; a DC copies what it draws with, so an object may
// die while selected without harm (the DC keeps drawing with its copy).
namespace fw {

class DC;

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  // True once created (Create*, Load*) and until DeleteObject.
  bool IsCreated() const { return m_created; }
  bool DeleteObject();

 protected:
  bool m_created = false;
};

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;        // 18 on, 6 off
constexpr int PS_DOT = 2;         // 3 on, 3 off
constexpr int PS_DASHDOT = 3;     // 9 on, 6 off, 3 on, 6 off
constexpr int PS_DASHDOTDOT = 4;  // 9, 3, 3, 3, 3, 3
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_STYLE_MASK = 0xF;

class Pen : public GdiObject {
 public:
  Pen() = default;
  Pen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  bool CreatePen(int style, int width, COLORREF color);
  int style() const { return m_style; }
  int width() const { return m_width; }
  COLORREF color() const { return m_color; }

 private:
  int m_style = PS_SOLID;
  int m_width = 1;
  COLORREF m_color = 0;
};

// Hatch styles.
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

class Brush : public GdiObject {
 public:
  Brush() = default;
  explicit Brush(COLORREF color) { CreateSolidBrush(color); }
  bool CreateSolidBrush(COLORREF color);
  bool CreateHatchBrush(int hatch, COLORREF color);
  // The null brush: shapes are not filled.
  bool CreateNullBrush();
  bool isNull() const { return m_null; }
  int hatch() const { return m_hatch; }  // -1 for solid
  COLORREF color() const { return m_color; }

 private:
  bool m_null = false;
  int m_hatch = -1;
  COLORREF m_color = 0xFFFFFF;
};

// Font description, as the program's font records store it. lfHeight < 0
// is the character height in pixels, > 0 the cell height (ascent + descent),
// 0 a default; lfEscapement rotates text in tenths of a degree.
constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE FIXED_PITCH = 1;

struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = DEFAULT_CHARSET;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  QString lfFaceName;
};

class Font : public GdiObject {
 public:
  Font() = default;
  bool CreateFontIndirect(const LOGFONT& lf);
  bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, const QString& faceName);
  // Size in tenths of a point at 96 DPI (90 = 9 pt = 12 px character height).
  bool CreatePointFont(int pointSize10, const QString& faceName);
  bool GetLogFont(LOGFONT* lf) const;
  const LOGFONT& logFont() const { return m_lf; }
  // The Qt font of this description (pixel sized, no hinting surprises).
  QFont qfont() const { return m_font; }

 private:
  LOGFONT m_lf;
  QFont m_font;
};

// The Qt family that stands in for a face name the program asks for
// ("Arial" -> Liberation Sans, "Courier New" -> Liberation Mono, the
// Japanese faces -> the installed CJK face...); other names pass through.
QString MapFontFace(const QString& face, BYTE charSet = DEFAULT_CHARSET, bool fixedPitch = false);
// The Qt font of a LOGFONT.
QFont MakeQFont(const LOGFONT& lf);
// The dialog font (classic 8-point dialog font at 96 DPI).
QFont DialogFont();

class Bitmap : public GdiObject {
 public:
  Bitmap() = default;
  // A bitmap that dies while selected into a DC leaves that DC drawing on
  // nothing (instead of on freed memory).
  ~Bitmap() override;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  // Black bitmap of that size (32-bit).
  bool CreateBitmap(int width, int height);
  bool CreateCompatibleBitmap(DC* dc, int width, int height);
  // The program's bitmap resource with that id (Images.h); false when the
  // id has no art.
  bool LoadBitmap(UINT id);
  bool Attach(const QImage& image);
  SIZE GetBitmapDimension() const { return SIZE{m_image.width(), m_image.height()}; }
  int width() const { return m_image.width(); }
  int height() const { return m_image.height(); }
  QImage& image() { return m_image; }
  const QImage& image() const { return m_image; }

 private:
  friend class DC;
  QImage m_image;
  DC* m_selectedInto = nullptr;
};

// Region kinds (the answers of SelectClipRgn and IntersectClipRect).
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// A set of pixels, used as a clip region. Rectangles hold left..right-1 and
// top..bottom-1; an ellipse holds the pixels of EllipsePixels below.
class Rgn : public GdiObject {
 public:
  Rgn() = default;
  bool CreateRectRgn(int left, int top, int right, int bottom);
  bool CreateRectRgnIndirect(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }
  bool CreateEllipticRgn(int left, int top, int right, int bottom);
  bool CreateEllipticRgnIndirect(const RECT& r) { return CreateEllipticRgn(r.left, r.top, r.right, r.bottom); }
  bool PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
  const QRegion& region() const { return m_region; }

 private:
  QRegion m_region;
};

// The pixels of the ellipse inscribed in [left, right) x [top, bottom): the
// pixel (x, y) belongs to it when its centre (x + 1/2, y + 1/2) lies inside
// or on that ellipse. The set is symmetric, stays inside the rectangle and
// touches all four sides. Exact integer arithmetic.
QRegion EllipsePixels(int left, int top, int right, int bottom);

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;

Pen* GetStockPen(int index);
Brush* GetStockBrush(int index);
Font* GetStockFont(int index);

// The system colours, a fixed classic palette so that every machine draws
// the same (COLOR_BTNFACE is RGB(240, 240, 240)).
COLORREF GetSysColor(int index);
Brush* GetSysColorBrush(int index);

}  // namespace fw
