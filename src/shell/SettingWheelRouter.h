#pragma once

#include "framework/ui/UiTypes.h"

// The setting window's rule for the mouse wheel in the setting mode (the
// setting host implements it): the wheel scrolls the page or the tree under
// the cursor, or nothing.
class SettingWheelRouter {
 public:
  virtual ~SettingWheelRouter() = default;
  // Sends a wheel message on to the window it belongs to, when any.
  virtual void RouteWheel(fw::MSG* msg) = 0;
};
