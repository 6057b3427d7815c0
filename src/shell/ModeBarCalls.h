#pragma once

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

// What ShowModeBar and UpdateCaptions ask of the setting host (the setting
// control bar with its panels), through the frame's SetSettingHostCalls.
class SettingHostCalls {
 public:
  virtual ~SettingHostCalls() = default;
  // Shows or hides the setting control bar.
  virtual void ShowSettingBar(bool show) = 0;
  // Entering the setting mode: the panels are loaded again.
  virtual void ReloadSettingDialogs() = 0;
  // Leaving it: every open panel stops loading (StartLoadData(0)) and the
  // calculator dialog goes.
  virtual void LeaveSettingMode() = 0;
  // The open panels (and the calculator dialog) relabel themselves.
  virtual void UpdatePanelCaptions() = 0;
};
