#pragma once

#include <cstdint>

// Values shared by the view-setting records and the files that carry them.

// Colour of trace or channel i (from 0) until the operator picks another:
// sixteen colours, repeated. Colour numbers are red + 256 * green + 65536 * blue.
inline constexpr int DefaultTraceColor(int i) {
  constexpr int kRgb[16][3] = {{255, 255, 0}, {0, 255, 0},   {255, 0, 255}, {0, 255, 255},
                               {255, 0, 0},   {255, 160, 0}, {0, 160, 255}, {192, 192, 192},
                               {0, 0, 255},   {0, 128, 128}, {128, 0, 128}, {0, 0, 128},
                               {128, 128, 0}, {128, 0, 0},   {128, 128, 128}, {255, 255, 255}};
  const int k = ((i % 16) + 16) % 16;
  return kRgb[k][0] + 256 * kRgb[k][1] + 65536 * kRgb[k][2];
}

// A font value packs the size in its upper 16 bits and the old size index
// in its lower 16 bits. Older files hold the index alone; it is widened to
// size 2 * index + 6.
inline constexpr int WidenFontValue(int value) {
  const auto v = static_cast<std::uint32_t>(value);
  if ((v >> 16) != 0) return value;
  return static_cast<int>(((v + 3u) << 17) | v);
}

// Key of a harmonic item in the numeric-list item sets: function << 16 | element.
inline constexpr std::uint32_t HarmonicItemKey(int function, int element) {
  return (static_cast<std::uint32_t>(function) << 16) | (static_cast<std::uint32_t>(element) & 0xFFFFu);
}
