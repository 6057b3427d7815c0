#pragma once

#include <QString>

#include <map>

#include "framework/ui/Wnd.h"

// CDigitalWindow: a short text (a range value) drawn with bitmap glyphs,
// one bitmap per character, with up to two mark bitmaps (units) at its
// right end. The owner creates it over a placeholder, fills the kind, the
// background and the three tables, and calls SetDisplayText whenever the
// value changes. The window draws into a canvas of the glyphs' natural
// size and stretches it, smoothed, over its client area.
//
// Kinds (the canvas width W; its height is the measured glyph's plus 20):
//   0            W = the glyph of "D"; marks, then the first character, centred
//   1, 3         W = 3 x the glyph of "A"; as kind 0
//   2, 4         W = 4 x the glyph of "0" + the glyph of "."; marks, then
//                every character right-aligned before them (what does not
//                fit on the left is cut)
//   6            nothing at all, not even the background
//   5, others    W = the glyph of "F"; as kind 0
// A character or mark value without a table entry draws nothing and takes
// no room.
class CDigitalWindow : public fw::Wnd {
 public:
  CDigitalWindow() = default;
  QString GetClassName() const override { return QStringLiteral("CDigitalWindow"); }

  // A child window of parent (style gets WS_CHILD).
  bool Create(fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id,
              const QString& text = QString()) override;

  // Stores the text and marks and repaints the whole window when either
  // differs from what it shows.
  void SetDisplayText(const QString& text, fw::BYTE mark1, fw::BYTE mark2);

  fw::Wnd* parentWnd = nullptr;
  int kind = 6;
  fw::COLORREF backColor = 0x000000;
  QString text;
  fw::BYTE mark1 = 0;
  fw::BYTE mark2 = 0;
  std::map<int, fw::UINT> glyphBitmaps;  // character code -> bitmap id
  std::map<int, fw::UINT> mark1Bitmaps;  // mark1 value -> bitmap id
  std::map<int, fw::UINT> mark2Bitmaps;  // mark2 value -> bitmap id

 protected:
  void OnPaint() override;
  void OnDestroy() override;
};
