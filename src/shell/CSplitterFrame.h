#pragma once

#include "framework/ui/Frames.h"

// The numeric list's splitter: a setup request or a right press reaches
// its first pane, the list head.
class CMySplitterWndEx : public fw::SplitterWnd {
 public:
  QString GetClassName() const override { return QStringLiteral("CMySplitterWndEx"); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
};

// The frame of the measure numeric list: a splitter of two rows, the list
// head (the template's view, 50 pixels high at first) above the list item
// pane (the view this frame is given). A right press on it opens the
// list's setup.
class CSplitterFrame : public fw::MDIChildWnd {
 public:
  explicit CSplitterFrame(fw::ViewFactory itemView = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSplitterFrame"); }
  bool OnCreateClient(fw::CreateContext* ctx) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  CMySplitterWndEx& Splitter() { return splitter_; }

 private:
  fw::ViewFactory itemView_;
  CMySplitterWndEx splitter_;
};
