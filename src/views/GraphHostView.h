#pragma once

// What a graph window asks of the view it lives in. The trend, wave, bar
// and vector views (live and analyze) derive from this interface beside
// their window class; a graph window whose parent does not is treated as
// a live window of instrument 0.
class GraphHostView {
 public:
  virtual ~GraphHostView() = default;
  // True for the analyze variants of the views: the window then shows the
  // analyze side's instrument and view settings.
  virtual bool IsAnalyzeView() const = 0;
};
