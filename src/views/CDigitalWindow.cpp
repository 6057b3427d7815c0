#include "views/CDigitalWindow.h"

#include "base/AppLog.h"
#include "controls/CTransBitmap.h"
#include "framework/ui/DC.h"

namespace {

constexpr fw::COLORREF kTransparent = 0xFFFFFF;  // white is left out of every glyph

// Loads the bitmap of a table entry; false (nothing loaded) when the key has
// no entry or its bitmap no art.
bool LoadEntry(CTransBitmap& bitmap, const std::map<int, fw::UINT>& table, int key) {
  const auto it = table.find(key);
  return it != table.end() && bitmap.LoadBitmap(it->second);
}

// The size of the glyph of a character (0 x 0 without an entry).
fw::SIZE GlyphSize(const std::map<int, fw::UINT>& glyphs, char ch) {
  CTransBitmap glyph;
  if (!LoadEntry(glyph, glyphs, ch)) return fw::SIZE{0, 0};
  return fw::SIZE{glyph.width(), glyph.height()};
}

}  // namespace

bool CDigitalWindow::Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id,
                            const QString& text) {
  parentWnd = parent;
  return fw::Wnd::Create(style | fw::WS_CHILD, rect, parent, id, text);
}

void CDigitalWindow::SetDisplayText(const QString& value, fw::BYTE first, fw::BYTE second) {
  // The measure bar sets its readouts again with every range notice while
  // a measurement runs; a readout that shows the same already is left as
  // it is, so that neither it nor the box under it repaints.
  if (value == text && first == mark1 && second == mark2) return;
  text = value;
  mark1 = first;
  mark2 = second;
  Invalidate(true);
}

void CDigitalWindow::OnPaint() {
  // A blank readout paints nothing, not even its background.
  if (kind == 6) return;
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);

  int width = 0;
  fw::SIZE measured{0, 0};
  switch (kind) {
    case 0: measured = GlyphSize(glyphBitmaps, 'D'); width = measured.cx; break;
    case 1:
    case 3: measured = GlyphSize(glyphBitmaps, 'A'); width = 3 * measured.cx; break;
    case 2:
    case 4:
      measured = GlyphSize(glyphBitmaps, '0');
      width = 4 * measured.cx + GlyphSize(glyphBitmaps, '.').cx;
      break;
    default: measured = GlyphSize(glyphBitmaps, 'F'); width = measured.cx; break;
  }
  const fw::RECT canvas{0, 0, width, measured.cy + 20};

  fw::DC mem;
  mem.CreateCompatibleDC(&dc);
  fw::Bitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&dc, fw::Width(canvas), fw::Height(canvas)))
    WriteAppLog(QString(), QStringLiteral("CDigitalWindow"), QStringLiteral("OnPaint"), QStringLiteral("Error"),
                QStringLiteral("CreateCompatibleBitmap"), LogError);
  fw::Bitmap* old = mem.SelectObject(&bitmap);
  mem.SetBkMode(fw::OPAQUE);
  mem.SetBkColor(0xFFFFFF);
  mem.SetViewportOrg(0, 0);
  mem.FillSolidRect(canvas, backColor);

  if (!glyphBitmaps.empty()) {
    const int canvasHeight = fw::Height(canvas);
    int x = width;
    // Each glyph is centred vertically on the canvas.
    auto drawAt = [&](CTransBitmap& glyph, int left) {
      glyph.DrawTransparent(&mem, left, canvasHeight / 2 - glyph.height() / 2, kTransparent, false);
    };
    CTransBitmap mark;
    if (mark1 != 0 && !mark1Bitmaps.empty() && LoadEntry(mark, mark1Bitmaps, mark1)) {
      x -= mark.width();
      drawAt(mark, x);
    }
    if (mark2 != 0 && !mark2Bitmaps.empty() && LoadEntry(mark, mark2Bitmaps, mark2)) {
      x -= mark.width();
      drawAt(mark, x);
    }
    if (!text.isEmpty()) {
      CTransBitmap glyph;
      if (kind == 2 || kind == 4) {
        for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
          if (!LoadEntry(glyph, glyphBitmaps, text.at(i).unicode())) continue;
          x -= glyph.width();
          drawAt(glyph, x);
        }
      } else if (LoadEntry(glyph, glyphBitmaps, text.at(0).unicode())) {
        drawAt(glyph, width / 2 - glyph.width() / 2);
      }
    }
  }

  dc.SetStretchBltMode(fw::HALFTONE);
  dc.StretchBlt(0, 0, fw::Width(client), fw::Height(client), &mem, 0, 0, fw::Width(canvas), fw::Height(canvas),
                fw::SRCCOPY);
  mem.SelectObject(old);
  mem.DeleteDC();
}

void CDigitalWindow::OnDestroy() {
  glyphBitmaps.clear();
  mark1Bitmaps.clear();
  mark2Bitmaps.clear();
  text.clear();
  fw::Wnd::OnDestroy();
}
