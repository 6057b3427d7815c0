#pragma once

#include <QString>

#include <vector>

#include "framework/ui/ListCtrl.h"
#include "framework/ui/Wnd.h"

// fw::HeaderCtrl: a row of column titles whose dividers the user drags.
//
// The header tells its parent what the user does, as WM_NOTIFY records
// (NMHEADERITEM, hwndFrom and idFrom the header's):
// - pressing on a divider (a few pixels either side of a column's right
//   edge) sends HDN_BEGINTRACK; a non-zero result refuses the drag;
// - each mouse move of a drag sends HDN_TRACK with the new width (non-zero
//   ends the drag); with HDS_FULLDRAG the width is applied at once and
//   HDN_ITEMCHANGING (non-zero refuses) and HDN_ITEMCHANGED follow, without
//   it they follow on release; the release sends HDN_ENDTRACK;
// - a double click on a divider sends HDN_DIVIDERDBLCLICK;
// - a press and release on one title (HDS_BUTTONS) sends HDN_ITEMCLICK.
// Widths set from code (SetItem) send nothing. There is one character set,
// so each notification has one code.
namespace fw {

constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_FULLDRAG = 0x0080;

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;

constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;

constexpr UINT HDN_ITEMCHANGING = HDN_FIRST - 20u;
constexpr UINT HDN_BEGINTRACK = HDN_FIRST - 26u;
constexpr UINT HDN_TRACK = HDN_FIRST - 28u;

// Pixels either side of a column's right edge that grab its divider.
constexpr int kHeaderDividerZone = 4;

struct HDITEM {
  UINT mask = 0;
  int cxy = 0;  // width
  QString text;
  int fmt = HDF_LEFT;
  LPARAM lParam = 0;
};

// The header's notification record: NMHEADER with the item's values
// (pitem->cxy the width being tracked or set).
struct NMHEADERITEM : NMHEADER {
  HDITEM* pitem = nullptr;
};

class HeaderWidget;

class HeaderCtrl : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("HeaderCtrl"); }

  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // Inserts before position (clamped); returns the position.
  int InsertItem(int position, const HDITEM* item);
  bool DeleteItem(int position);
  bool GetItem(int position, HDITEM* item) const;
  bool SetItem(int position, const HDITEM* item);
  // The title's rectangle in client coordinates (columns laid left to right from 0).
  bool GetItemRect(int position, RECT* rect) const;
  // The column whose divider lies under the point, or -1. Where dividers
  // meet (a zero-width column) the later column wins, so that a hidden
  // column can be dragged open again.
  int DividerHitTest(POINT point) const;
  // The column under the point, or -1.
  int HitTest(POINT point) const;
  // The column being dragged, or -1.
  int GetTrackingItem() const { return tracking_; }

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;

 private:
  friend class HeaderWidget;
  void paint(QWidget* w);
  void defaultMouse(QEvent* e);
  LRESULT notify(UINT code, int item, int width, int button = 0);
  void applyWidth(int item, int width);

  std::vector<HDITEM> items_;
  int tracking_ = -1;
  int trackStartX_ = 0;
  int trackStartWidth_ = 0;
  int trackWidth_ = 0;
  int pressed_ = -1;
};

}  // namespace fw
