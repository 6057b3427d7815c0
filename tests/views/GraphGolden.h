#pragma once

// Golden pictures of the graph windows: a reference drawn from the
// coordinates the drawing rules give (rows, end-exclusive lines, 3/3 dotted
// runs), compared pixel for pixel outside the text cells; the picture goes
// to build/screenshots/graphs/, with a diff picture when they differ.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <vector>

#include "framework/ui/UiTestSupport.h"
#include "framework/ui/UiTypes.h"

namespace golden {

inline QColor Colour(fw::COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class Picture {
 public:
  Picture(int width, int height, fw::COLORREF back = 0)
      : image(width, height, QImage::Format_RGB32), ignored(width, height, QImage::Format_Grayscale8) {
    image.fill(Colour(back));
    ignored.fill(0);
  }
  void Pixel(int x, int y, fw::COLORREF c) {
    if (image.rect().contains(x, y)) image.setPixelColor(x, y, Colour(c));
  }
  // From (x0, y0) up to, not including, (x1, y1); dotted: 3 on, 3 off from
  // the start, the gaps in gap colour.
  void Line(int x0, int y0, int x1, int y1, fw::COLORREF c, bool dotted = false, fw::COLORREF gap = 0) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, x = x0, y = y0, n = 0;
    while (!(x == x1 && y == y1)) {
      Pixel(x, y, !dotted || (n % 6) < 3 ? c : gap);
      ++n;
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
  }
  // Polyline through points, the first one set as a dot.
  void Polyline(const std::vector<QPoint>& points, fw::COLORREF c, bool dotFirst) {
    if (points.empty()) return;
    if (dotFirst) Pixel(points[0].x(), points[0].y(), c);
    for (size_t i = 1; i < points.size(); ++i)
      Line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), c);
  }
  // A text cell: not compared pixel for pixel.
  void Ignore(const QRect& cell) {
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (ignored.rect().contains(x, y)) ignored.setPixel(x, y, 255);
  }

  QImage image;
  QImage ignored;
};

inline QString Folder() {
  const QString dir = uitest::screenshotDir() + QStringLiteral("/graphs");
  QDir().mkpath(dir);
  return dir;
}

// Saves the picture; the number of pixels that differ from the reference
// outside its text cells (a diff picture is saved when any do: differing
// pixels red, equal ones dimmed).
inline int Compare(const QImage& actual, const Picture& ref, const QString& name) {
  actual.save(Folder() + QLatin1Char('/') + name + QStringLiteral(".png"));
  if (actual.size() != ref.image.size()) return -1;
  QImage diff = actual.copy();
  int count = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QColor a = actual.pixelColor(x, y);
      const bool skip = qGray(ref.ignored.pixel(x, y)) != 0;
      if (!skip && a != ref.image.pixelColor(x, y)) {
        ++count;
        diff.setPixelColor(x, y, Qt::red);
      } else {
        diff.setPixelColor(x, y, QColor(a.red() / 3, a.green() / 3, a.blue() / 3));
      }
    }
  if (count) {
    diff.save(Folder() + QLatin1Char('/') + name + QStringLiteral("-diff.png"));
    ref.image.save(Folder() + QLatin1Char('/') + name + QStringLiteral("-expected.png"));
  }
  return count;
}

// The bounding box of the ink of a colour inside region: the pixels whose
// channels are lit exactly where the colour's are (text edges are blended
// into the black background; the colours of a picture differ in which
// channels they light).
inline QRect Ink(const QImage& image, fw::COLORREF c, QRect region = QRect()) {
  if (region.isNull()) region = image.rect();
  region &= image.rect();
  const QColor colour = Colour(c);
  const auto same = [](int want, int have) { return (want == 0) == (have == 0); };
  QRect box;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (same(colour.red(), p.red()) && same(colour.green(), p.green()) && same(colour.blue(), p.blue()))
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

}  // namespace golden
