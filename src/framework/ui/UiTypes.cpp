/*
 * Computes the overlap and the bounding box of two rectangles, and takes the ampersand marks out
 * of label text.
 */
#include "framework/ui/UiTypes.h"

#include <algorithm>

namespace fw {

bool IntersectRect(RECT& out, const RECT& a, const RECT& b) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(out)) {
    out = RECT{};
    return false;
  }
  return true;
}

void UnionRect(RECT& out, const RECT& a, const RECT& b) {
  // An empty rectangle adds nothing, so its coordinates must not stretch the result; two empty
  // ones give b.
  if (IsRectEmpty(a)) {
    out = b;
  } else if (IsRectEmpty(b)) {
    out = a;
  } else {
    out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
  }
}

QString StripMnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      // The pair is consumed whole: "A&&B" gives "A&B", while a single or final ampersand
      // vanishes.
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace fw
