#pragma once

#include "framework/WinTypes.h"

// Internal to the handle layer: questions the cross-process listener asks of
// this process's handle table.
namespace fw::ipc {

// True when the number belongs to a block of this process (live or not).
bool IsOwnHandleNumber(HWND hwnd);
// True when the handle is registered in this process.
bool IsLocalWindow(HWND hwnd);
// Queues a message for a registered local handle; false when there is none.
bool PostLocal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Handle numbers: block id (22 bits) << 10 | slot (10 bits).
constexpr unsigned kSlotBits = 10;
constexpr unsigned kSlotsPerBlock = 1u << kSlotBits;
constexpr unsigned kBlockMask = (1u << 22) - 1;

}  // namespace fw::ipc
