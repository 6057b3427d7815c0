#pragma once

// The second refresh entries some panels offer beside ReloadPanel, for the
// panels whose changes they show. A caller reaches them by setting key
// through panelkit::ForEachPlacedEntry, never by the callee's class:
//
//   panelkit::ForEachPlacedEntry<FrequencyFilterReload>(
//       kSettingFilter, [](FrequencyFilterReload& p) { p.ReloadFrequencyFilter(0, 1); });
//
// As with ReloadPanel, the first argument is read only where the panel says
// so; the second says whether changed tree cells are highlighted.

// The filter panel (after an update-rate change) and the update-rate panel
// (after a frequency-filter change) refresh their frequency-filter part.
class FrequencyFilterReload {
 public:
  virtual ~FrequencyFilterReload() = default;
  virtual void ReloadFrequencyFilter(int ignored, int highlight) = 0;
};

// The synchronization-source panel reloads every element of the target
// (after a wiring change).
class AllElementsReload {
 public:
  virtual ~AllElementsReload() = default;
  virtual void ReloadAllElements(int ignored, int highlight) = 0;
};

// The harmonic-group panel after an update-rate change (which can switch
// its group lock).
class UpdateRateReload {
 public:
  virtual ~UpdateRateReload() = default;
  virtual void ReloadForUpdateRate(int ignored, int highlight) = 0;
};
