#pragma once

#include "framework/ui/Wnd.h"

// fw::TrackBar: a slider over a range of integer positions.
//
// The range starts as 0 to 100 and the position as 0. Moving the slider
// from code (SetPos, SetRange) notifies nobody; a move by the user sends
// the parent WM_HSCROLL (WM_VSCROLL with TBS_VERT) with the track bar's
// code in the low word, the position in the high word and the track bar's
// handle as lParam: TB_THUMBTRACK while the thumb is dragged,
// TB_THUMBPOSITION when it is let go, the line and page codes for arrow
// keys and clicks beside the thumb, and TB_ENDTRACK after each of these
// ends.
namespace fw {

// Track bar styles.
constexpr DWORD TBS_HORZ = 0x0;
constexpr DWORD TBS_VERT = 0x2;

// Track bar notification codes (the low word of WM_HSCROLL).
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

class TrackBar : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("TrackBar"); }

  // The range (minimum to maximum, both included); the position is kept
  // inside it. redraw repaints at once.
  void SetRange(int minimum, int maximum, bool redraw = false);
  void SetRangeMin(int minimum, bool redraw = false) { SetRange(minimum, maximum_, redraw); }
  void SetRangeMax(int maximum, bool redraw = false) { SetRange(minimum_, maximum, redraw); }
  int GetRangeMin() const { return minimum_; }
  int GetRangeMax() const { return maximum_; }
  void GetRange(int& minimum, int& maximum) const {
    minimum = minimum_;
    maximum = maximum_;
  }
  // Sets the position (clamped into the range); nobody is notified.
  void SetPos(int pos);
  int GetPos() const { return pos_; }
  void SetPageSize(int size);
  void SetLineSize(int size);

  // As the user drags the thumb to pos and lets it go: TB_THUMBTRACK,
  // TB_THUMBPOSITION, TB_ENDTRACK to the parent.
  void UserMove(int pos);

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  // Takes the widget's position and tells the parent.
  void notify(UINT code);
  void syncWidget();
  int minimum_ = 0;
  int maximum_ = 100;
  int pos_ = 0;
  int pageSize_ = 20;
  int lineSize_ = 1;
};

}  // namespace fw
