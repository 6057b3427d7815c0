#pragma once

#include <cstdint>

// The plain value types that the program's binary layouts and arithmetic are
// written in. They carry no platform meaning; they only fix widths.
namespace fw {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window handle: a number unique on the machine for a published window
// (see WindowHandles.h); 0 is no window.
using HWND = std::uint32_t;

// Inclusive left/top, exclusive right/bottom, as the drawing code expects.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDayOfWeek = 0;
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

}  // namespace fw
