#pragma once

// What the main frame asks of the setting host (the setting control bar with
// its panels) when the modes change, through the frame's
// SetSettingHostCalls. The host lives above the frame's own layer's reach,
// so the frame knows it by this interface only.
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
