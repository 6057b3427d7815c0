#pragma once

#include "framework/WinTypes.h"

// The setting window's rule for the mouse wheel in the setting mode (the
// setting host implements it): the wheel scrolls the page or the tree under
// the cursor, or nothing.
class SettingWheelRouter {
 public:
  virtual ~SettingWheelRouter() = default;
  // A wheel turn (delta in 1/120 notches, positive away from the user) at a
  // screen point, first sent to the window target.
  virtual void RouteWheel(fw::HWND target, int delta, int screenX, int screenY) = 0;
};
