#pragma once

#include "base/SettingHostCalls.h"

// What the main frame asks of a mode bar beyond showing and hiding it (a
// bar window that implements this gets the calls; others are only shown,
// hidden and sent WM_BAR_ACTIVATE / WM_BAR_DEACTIVATE).
class ModeBarCalls {
 public:
  virtual ~ModeBarCalls() = default;
  // Relabels the bar in the current language.
  virtual void UpdateBarCaptions() = 0;
  // Hides the bar's pop-up window, clears its selection (-1) and refreshes
  // it with 0.
  virtual void ResetBarPopup() = 0;
};
