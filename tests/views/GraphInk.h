#pragma once

// Text on the graph windows: extents in the windows' font, and text pixels
// on a black background (antialiased glyphs are the text colour scaled by
// their coverage, so a glyph of a small font may have no pixel of exactly
// that colour).

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

#include "framework/ui/DC.h"
#include "framework/ui/UiTypes.h"
#include "views/CGraphWindow.h"

namespace graphink {

// The extent of a text in the graph windows' font.
inline fw::SIZE Extent(const QString& text) {
  CGraphWindow window;
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&window.font);
  return dc.GetTextExtent(text);
}

// The pixels inside cell that are the colour c at a coverage of at least a
// third (each channel within 8 of the scaled colour).
inline int TextPixels(const QImage& image, fw::COLORREF c, QRect cell) {
  const int t[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
  const int tMax = std::max({t[0], t[1], t[2]});
  cell &= image.rect();
  int count = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      const int v[3] = {p.red(), p.green(), p.blue()};
      const double alpha = double(std::max({v[0], v[1], v[2]})) / tMax;
      if (alpha < 0.33 || alpha > 1.01) continue;
      bool match = true;
      for (int i = 0; i < 3; ++i) match = match && std::abs(v[i] - int(alpha * t[i] + 0.5)) <= 8;
      if (match) ++count;
    }
  return count;
}

}  // namespace graphink
