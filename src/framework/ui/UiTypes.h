#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "framework/WinTypes.h"

// Value types of the window layer: points, sizes, colours and the records
// that travel with window messages. Plain structs, so code that does pixel
// arithmetic on them reads as it always has.
namespace fw {

using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;

struct POINT {
  int x = 0;
  int y = 0;
};

struct SIZE {
  int cx = 0;
  int cy = 0;
};

// 0x00BBGGRR, as colours are stored in settings files.
using COLORREF = DWORD;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
  return static_cast<WPARAM>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) {
  return static_cast<LPARAM>(static_cast<std::int32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Signed coordinates packed in an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM v) { return static_cast<short>(v & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM v) { return static_cast<short>((v >> 16) & 0xFFFF); }

// RECT helpers: right and bottom are exclusive.
inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }
inline RECT MakeRect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }
inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline void OffsetRect(RECT& r, int dx, int dy) {
  r.left += dx; r.right += dx; r.top += dy; r.bottom += dy;
}
inline void InflateRect(RECT& r, int dx, int dy) {
  r.left -= dx; r.right += dx; r.top -= dy; r.bottom += dy;
}
// False (and an empty result) when the rectangles do not overlap.
bool IntersectRect(RECT& out, const RECT& a, const RECT& b);
void UnionRect(RECT& out, const RECT& a, const RECT& b);
inline bool EqualRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A window or drawn text without its mnemonic marks: "&x" shows x, "&&"
// shows one ampersand.
QString StripMnemonics(const QString& text);

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQRect(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
inline QPoint ToQPoint(POINT p) { return QPoint(p.x, p.y); }
inline POINT FromQPoint(const QPoint& p) { return POINT{p.x(), p.y()}; }

// The message being dispatched (see GetCurrentMessage in Wnd.h).
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  POINT pt;
};

// Header of every WM_NOTIFY record: the sender's handle and control id and
// the notification code.
struct NMHDR {
  HWND hwndFrom = 0;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// UDN_DELTAPOS of a spin button.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};

// The size request of an owner-drawn entry of a combo or a menu (WM_MEASUREITEM;
// MeasureItem fills width and height).
struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  UINT_PTR itemData = 0;
};

class DC;
// Owner drawing of a control (DrawItem).
struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem = 0;
  DC* pDC = nullptr;
  RECT rcItem;
  UINT_PTR itemData = 0;
};

}  // namespace fw
