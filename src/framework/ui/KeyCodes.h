#pragma once

// Virtual key codes of the numeric keypad's operators and of the main
// block's punctuation keys, as fw::Wnd translates key presses (the common
// codes are in framework/UiConstants.h).

#include "framework/WinTypes.h"

namespace fw {

// The numeric keypad's operators and decimal point (its digits are
// translated as the main row's '0' to '9').
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
// The punctuation keys of the main block, by the key whichever of its two
// characters it types (the '=' and '+' key is VK_OEM_PLUS).
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;
constexpr UINT VK_OEM_5 = 0xDC;

}  // namespace fw
