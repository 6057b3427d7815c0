#pragma once

#include "framework/ui/Dialog.h"

class PanelHost;
class QScrollBar;

// A page of the setting window: a child dialog that stacks panels and
// scrolls them with its own vertical scroll bar. The scrollable height is
// the page's client height plus the panel stack, so the last panel can
// scroll up to the top edge. Scrolling moves the panels (DisplayDialog with
// the new position); the wheel counts lines (one tenth of a page step).
class CDetailChildDlg : public fw::Dialog {
 public:
  static constexpr fw::COLORREF kBackColor = 0x9FCA89;  // RGB(0x89, 0xCA, 0x9F)
  static constexpr int kScrollBarWidth = 16;

  explicit CDetailChildDlg(int templateId, int place);
  ~CDetailChildDlg() override;

  virtual int GetDialogId() = 0;
  virtual void SetMain(PanelHost* host) { host_ = host; }
  // Restacks the panels; keepPosition 1 scrolls back to where it was.
  virtual void UpdateLayout(fw::WPARAM wParam, int keepPosition);
  virtual void ScrollTo(int position);
  virtual void OnPageSized(const fw::RECT& content);
  virtual int GetPlaceIndex() { return place_; }
  // code: low byte horizontal, next byte vertical request (0 line up, 1
  // line down, 2 page up, 3 page down, 5 thumb track, 6 top, 7 bottom).
  virtual bool OnScroll(fw::UINT code, fw::UINT position, bool doScroll = true);
  virtual bool OnScrollBy(int dx, int dy, bool doScroll = true);

  bool OnInitDialog() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnMouseWheel(fw::UINT flags, short delta, fw::POINT screenPoint) override;

  int ScrollPos() const { return scrollPos_; }
  // Total scrollable height, page and line steps.
  int TotalHeight() const { return totalHeight_; }
  int PageStep() const { return pageStep_; }
  int LineStep() const { return lineStep_; }
  int ContentHeight() const { return contentHeight_; }
  int ScrollLimit() const;
  // Lines one wheel notch counts (the system's setting; 3).
  static int WheelLines();

 protected:
  void OnSize(fw::UINT type, int cx, int cy) override;
  // Moves the panels for the current position.
  void restack();
  void updateBar();

  PanelHost* host_ = nullptr;
  int place_ = 0;
  fw::RECT content_{};
  int contentHeight_ = 0;
  int scrollPos_ = 0;
  int totalHeight_ = 0;
  int pageStep_ = 0;
  int lineStep_ = 0;
  bool inBarUpdate_ = false;
  QScrollBar* bar_ = nullptr;
};
