#pragma once

#include <array>

#include "framework/WinTypes.h"

// The 16 trace colours the trend and wave setup dialogs offer, in the order
// of their colour choice (COLORREF, red in the low byte); also the default
// colours of new traces.
struct TraceColorTable {
  static constexpr int kCount = 16;
  static constexpr std::array<fw::COLORREF, kCount> kColors = {
      0x00FFFF, 0x00FF00, 0xFF00FF, 0xFFFF00, 0x0000FF, 0x00A0FF, 0xFFA000, 0xC0C0C0,
      0xFF0000, 0x808000, 0x800080, 0x800000, 0x008080, 0x000080, 0x808080, 0xFFFFFF,
  };
  // Colour i; white outside 0..15.
  static constexpr fw::COLORREF At(int i) {
    return i >= 0 && i < kCount ? kColors[static_cast<std::size_t>(i)] : 0xFFFFFF;
  }
};
