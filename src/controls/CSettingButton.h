#pragma once

#include "controls/CMFCButtonEx.h"

// CSettingButton: one button of a selector grid: the button window (its
// bitmap goes with it) and what its owner stores for it: the instrument
// number (from 1; 0 all), the element number (from 1; 0 all) and the
// command id the button sends.
struct CSettingButton {
  CMFCButtonEx button;
  int equipment = 0;
  int element = 0;
  int commandId = 0;

  // Destroys the window and clears the stored numbers.
  void Reset();
  bool Exists() const { return button.GetSafeHwnd() != 0; }
};
