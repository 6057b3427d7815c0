#pragma once

#include "framework/ui/Frames.h"

// The frame of the measure numeric list: a splitter of two rows, the list
// head (the template's view, 50 pixels high at first) above the list item
// pane (the view this frame is given).
class CSplitterFrame : public fw::MDIChildWnd {
 public:
  explicit CSplitterFrame(fw::ViewFactory itemView = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSplitterFrame"); }
  bool OnCreateClient(fw::CreateContext* ctx) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  fw::SplitterWnd& Splitter() { return splitter_; }

 private:
  fw::ViewFactory itemView_;
  fw::SplitterWnd splitter_;
};
