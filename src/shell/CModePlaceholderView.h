#pragma once

#include "framework/ui/Frames.h"

// The view of a mode whose own pane is not part of the program yet: the
// mode's place in the main window, showing the mode's name.
class CModePlaceholderView : public fw::View {
 public:
  explicit CModePlaceholderView(int mode) : mode_(mode) {}
  QString GetClassName() const override { return QStringLiteral("CModePlaceholderView"); }
  int Mode() const { return mode_; }
  void OnDraw(fw::DC* dc) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  int mode_;
};
