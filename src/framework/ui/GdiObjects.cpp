/*
 * Implements Win32-style drawing objects on top of Qt: a creator normalises the requested values,
 * stores them and sets m_created, which DeleteObject clears again. Font requests share one path,
 * from a LOGFONT through MakeQFont and MapFontFace to a pixel-sized QFont. Elliptic regions come
 * from EllipsePixels, with the latest result cached per thread. Stock objects and system brushes
 * are function-local statics handed out by pointer, so callers share them and must not free them.
 * Bitmap also points back to a DC and tells it when it dies.
 */
#include "framework/ui/GdiObjects.h"

#include <QFontMetrics>

#include <cmath>
#include <map>
#include <utility>

#include "framework/ui/DC.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Images.h"
#include "framework/ui/Menu.h"
#include "framework/UiConstants.h"

namespace fw {

// Clears the flag alone: colours, fonts and pixels stay stored until the object is created anew or
// destroyed. A second call returns false.
bool GdiObject::DeleteObject() {
  const bool was = m_created;
  m_created = false;
  return was;
}

bool Pen::CreatePen(int style, int width, COLORREF color) {
  m_style = style & PS_STYLE_MASK;
  // A width of 0 or less becomes 1, so a pen has at least one pixel of width.
  m_width = width < 1 ? 1 : width;
  m_color = color & 0xFFFFFF;
  m_created = true;
  return true;
}

bool Brush::CreateSolidBrush(COLORREF color) {
  m_null = false;
  // Resets the hatch too, because the same object may have been a hatch brush before.
  m_hatch = -1;
  m_color = color & 0xFFFFFF;
  m_created = true;
  return true;
}

bool Brush::CreateHatchBrush(int hatch, COLORREF color) {
  m_null = false;
  m_hatch = hatch;
  m_color = color & 0xFFFFFF;
  m_created = true;
  return true;
}

// m_color keeps its earlier value, so callers have to test isNull() before they use the colour.
bool Brush::CreateNullBrush() {
  m_null = true;
  m_hatch = -1;
  m_created = true;
  return true;
}

// The first match wins: exact name in the table, then the Japanese test, then the default for an
// empty name, then the name as given.
QString MapFontFace(const QString& face, BYTE charSet, bool fixedPitch) {
  static const std::map<QString, QString> table = {
      {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("ms shell dlg"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("ms shell dlg 2"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
      {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("consolas"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("lucida console"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("terminal"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
  };
  static const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
  const QString key = face.trimmed().toLower();
  // Looked up before the character set, so "Arial" with SHIFTJIS_CHARSET still gives Liberation
  // Sans. Keys are lower case to match the folded name.
  if (auto it = table.find(key); it != table.end()) return it->second;
  // Japanese faces (by name or by character set) use the installed CJK face.
  if (charSet == SHIFTJIS_CHARSET || key.contains(QStringLiteral("gothic")) ||
      key.contains(QStringLiteral("mincho")) || key.contains(QStringLiteral("meiryo")) ||
      key.contains(QChar(0x30B4)) /* katakana "go" of the gothic faces */)
    return cjk;
  // The pitch matters for an empty name alone; a named face decides for itself.
  if (key.isEmpty()) return fixedPitch ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans");
  return face;
}

// Escapement, orientation, precision and quality are not applied to the QFont. Code that needs
// them, for rotated text for instance, has to read them from the LOGFONT.
QFont MakeQFont(const LOGFONT& lf) {
  const bool fixed = (lf.lfPitchAndFamily & 0x3) == FIXED_PITCH;
  QFont font(MapFontFace(lf.lfFaceName, lf.lfCharSet, fixed));
  font.setStyleStrategy(QFont::PreferDefault);
  font.setHintingPreference(QFont::PreferFullHinting);
  // Qt takes weights from 1 to 1000. Zero (FW_DONTCARE) and negative values become 400, and larger
  // ones are cut to 1000.
  font.setWeight(static_cast<QFont::Weight>(lf.lfWeight <= 0 ? 400 : (lf.lfWeight > 1000 ? 1000 : lf.lfWeight)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfHeight < 0) {
    font.setPixelSize(-lf.lfHeight);
  } else if (lf.lfHeight > 0) {
    // Cell height: scale the character height until ascent + descent fits.
    font.setPixelSize(lf.lfHeight);
    // The font is first measured with the cell height as its pixel size, then scaled by the ratio.
    // For a request of 20 that measures 23, px = (400 + 11) / 23 = 17. The loop below then shrinks
    // it while the measured height is still above the request, stopping at 1.
    const int cell = QFontMetrics(font).height();
    if (cell > 0 && cell != lf.lfHeight) {
      int px = qMax(1, (lf.lfHeight * lf.lfHeight + cell / 2) / cell);
      font.setPixelSize(px);
      while (px > 1 && QFontMetrics(font).height() > lf.lfHeight) font.setPixelSize(--px);
    }
  } else {
    // A height of 0 asks for the default, which is 12 pixels here.
    font.setPixelSize(12);
  }
  if (lf.lfWidth > 0) {
    // The width is measured after the height is settled, as it depends on the pixel size. Stretch
    // is a percentage: a requested width of 9 against an average of 6 gives 150. qBound keeps it
    // in the 1 to 4000 that Qt accepts.
    const int avg = QFontMetrics(font).averageCharWidth();
    if (avg > 0) font.setStretch(qBound(1, lf.lfWidth * 100 / avg, 4000));
  }
  return font;
}

QFont DialogFont() {
  LOGFONT lf;
  // Negative, so the constant is taken as character height and not as cell height.
  lf.lfHeight = -kDialogFontPixelHeight;
  lf.lfFaceName = QStringLiteral("MS Shell Dlg");
  return MakeQFont(lf);
}

bool Font::CreateFontIndirect(const LOGFONT& lf) {
  // The request is kept beside the QFont built from it, so GetLogFont returns the face name that
  // was asked for and not the substitute family.
  m_lf = lf;
  m_font = MakeQFont(lf);
  m_created = true;
  return true;
}

bool Font::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                      BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                      BYTE quality, BYTE pitchAndFamily, const QString& faceName) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  lf.lfFaceName = faceName;
  return CreateFontIndirect(lf);
}

bool Font::CreatePointFont(int pointSize10, const QString& faceName) {
  LOGFONT lf;
  // points * 96 / 72, as character height
  lf.lfHeight = -MulDiv(pointSize10, 96, 720);
  lf.lfFaceName = faceName;
  return CreateFontIndirect(lf);
}

// Leaves *lf untouched when it returns false, which includes a font after DeleteObject. logFont()
// makes no such check.
bool Font::GetLogFont(LOGFONT* lf) const {
  if (!lf || !m_created) return false;
  *lf = m_lf;
  return true;
}

namespace {

// Is the pixel centre at doubled offsets (dx, dy) from the doubled centre
// inside or on the ellipse of doubled axes w, h? dx^2 h^2 + dy^2 w^2 <= w^2 h^2.
bool insideEllipse(long long dx, long long dy, long long w, long long h) {
  using Wide = __int128;
  // The products grow with the fourth power of the size: for 100000 by 100000 pixels the right
  // side is 10^20, beyond 64 bits. The cast on the first factor carries the whole chain into 128
  // bits.
  return Wide(dx) * dx * h * h + Wide(dy) * dy * w * w <= Wide(w) * w * h * h;
}

}  // namespace

// Works row by row: finds the leftmost pixel inside, mirrors it to get the right end, and merges
// equal neighbouring rows. For (0, 0, 4, 4) the rows span 1..2, 0..3, 0..3 and 1..2, and the
// middle two merge, which leaves three rectangles.
QRegion EllipsePixels(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // Widened before subtracting, so that extreme coordinates do not overflow int.
  const long long w = static_cast<long long>(right) - left, h = static_cast<long long>(bottom) - top;
  if (w <= 0 || h <= 0) return QRegion();
  const long long sumX = static_cast<long long>(left) + right;
  QRegion region;
  QList<QRect> rows;
  rows.reserve(static_cast<qsizetype>(h));
  for (int y = top; y < bottom; ++y) {
    // Twice the distance from the row's pixel centre to the ellipse centre. Doubling avoids
    // halves: with top 0 and bottom 4, row 0 gives 1 - 4 = -3.
    const long long dy = 2LL * y + 1 - (static_cast<long long>(top) + bottom);
    // Half-width estimate in doubled units, then settled exactly.
    const double f = 1.0 - (static_cast<double>(dy) * dy) / (static_cast<double>(h) * h);
    // Floating point gives just a starting column, which may be off by rounding. The two loops
    // below step left while the next pixel is still inside, then right until one is inside, using
    // the exact test.
    long long x = static_cast<long long>(std::floor((sumX - 1 - w * std::sqrt(f > 0 ? f : 0.0)) / 2.0));
    if (x < left) x = left;
    while (x > left && insideEllipse(2 * (x - 1) + 1 - sumX, dy, w, h)) --x;
    while (x < right && !insideEllipse(2 * x + 1 - sumX, dy, w, h)) ++x;
    // A row may hold no pixel centre at all, such as the first row of a 2 by 100 rectangle, and
    // then adds nothing.
    if (x >= right) continue;
    const long long last = sumX - 1 - x;  // the mirror of x
    const QRect row(static_cast<int>(x), y, static_cast<int>(last - x + 1), 1);
    // Rows of the same span join into one band, as QRegion keeps them.
    if (!rows.isEmpty() && rows.back().left() == row.left() && rows.back().right() == row.right() &&
        rows.back().bottom() + 1 == y)
      rows.back().setBottom(y);
    else
      rows.append(row);
  }
  // setRects needs rectangles sorted from top to bottom that do not overlap. The loop ensures this
  // with at most one span per row, in rising y.
  region.setRects(rows.constData(), static_cast<int>(rows.size()));
  return region;
}

bool Rgn::CreateRectRgn(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // Right and bottom are exclusive. Equal edges give an empty region, and the call still returns
  // true.
  m_region = QRegion(QRect(left, top, right - left, bottom - top));
  m_created = true;
  return true;
}

bool Rgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  // A window clips to the same circle paint after paint (the vector
  // diagram's outer circle for each segment): the last one's pixels are
  // kept (regions share their data).
  struct Last {
    int left = 0, top = 0, right = 0, bottom = 0;
    QRegion region;
    bool valid = false;
  };
  // One cache per thread, so no lock is needed. The key is the corners as passed, so swapped
  // corners of the same rectangle are computed again.
  thread_local Last last;
  if (!last.valid || last.left != left || last.top != top || last.right != right || last.bottom != bottom)
    last = Last{left, top, right, bottom, EllipsePixels(left, top, right, bottom), true};
  m_region = last.region;
  m_created = true;
  return true;
}

Bitmap::~Bitmap() {
  // m_selectedInto is null unless a DC, which is a friend, has set it.
  if (m_selectedInto) m_selectedInto->BitmapGone(this);
}

bool Bitmap::CreateBitmap(int width, int height) {
  // Fails before anything is touched, so an earlier image survives a bad size.
  if (width <= 0 || height <= 0) return false;
  m_image = QImage(width, height, QImage::Format_RGB32);
  // QImage leaves new pixels uninitialised, so this fill is what makes the bitmap black.
  m_image.fill(Qt::black);
  m_created = true;
  return true;
}

// The DC is ignored, since the pixel format is the same for every device.
bool Bitmap::CreateCompatibleBitmap(DC*, int width, int height) { return CreateBitmap(width, height); }

bool Bitmap::LoadBitmap(UINT id) {
  QImage image = LoadBitmapImage(static_cast<int>(id));
  if (image.isNull()) return false;
  return Attach(image);
}

bool Bitmap::Attach(const QImage& image) {
  if (image.isNull()) return false;
  // Converts to the format CreateBitmap uses, so drawing code meets the same layout from either
  // source.
  m_image = image.convertToFormat(QImage::Format_RGB32);
  m_created = true;
  return true;
}

// The pens live until the program ends and are shared by all callers, so a change made through the
// pointer shows everywhere. An unknown index gives the black pen.
Pen* GetStockPen(int index) {
  static Pen white(PS_SOLID, 1, RGB(255, 255, 255));
  static Pen black(PS_SOLID, 1, RGB(0, 0, 0));
  static Pen null(PS_NULL, 1, 0);
  switch (index) {
    case WHITE_PEN: return &white;
    case NULL_PEN: return &null;
    default: return &black;
  }
}

Brush* GetStockBrush(int index) {
  static Brush white(RGB(255, 255, 255));
  static Brush ltgray(RGB(192, 192, 192));
  static Brush gray(RGB(128, 128, 128));
  static Brush dkgray(RGB(64, 64, 64));
  static Brush black(RGB(0, 0, 0));
  // Brush has no constructor for the null kind, so a lambda builds it once.
  static Brush null = [] {
    Brush b;
    b.CreateNullBrush();
    return b;
  }();
  switch (index) {
    case LTGRAY_BRUSH: return &ltgray;
    case GRAY_BRUSH: return &gray;
    case DKGRAY_BRUSH: return &dkgray;
    case BLACK_BRUSH: return &black;
    case NULL_BRUSH: return &null;
    // Covers WHITE_BRUSH as well as unknown indexes.
    default: return &white;
  }
}

// Every index gives the same font, built on the first call from the same values as DialogFont().
Font* GetStockFont(int) {
  static Font font = [] {
    Font f;
    LOGFONT lf;
    lf.lfHeight = -kDialogFontPixelHeight;
    lf.lfFaceName = QStringLiteral("MS Shell Dlg");
    f.CreateFontIndirect(lf);
    return f;
  }();
  return &font;
}

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    // Unknown indexes are white, and GetSysColorBrush inherits that.
    default: return RGB(255, 255, 255);
  }
}

Brush* GetSysColorBrush(int index) {
  static std::map<int, Brush> brushes;
  auto it = brushes.find(index);
  // Brushes are made on first request. Map nodes do not move when others are added, so pointers
  // handed out earlier stay valid.
  if (it == brushes.end()) it = brushes.emplace(index, Brush(GetSysColor(index))).first;
  return &it->second;
}

}  // namespace fw
