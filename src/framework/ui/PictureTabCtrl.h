#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "framework/ui/ImageList.h"
#include "framework/ui/Wnd.h"

// fw::PictureTabCtrl: a strip of picture tabs along the top of its window,
// each showing one image of the strip's image list. The strip draws itself:
// the tabs area, then the inactive tabs from the last to the first, then the
// active one, each through the virtual Draw3DTab so that a derived strip can
// change a tab's look or size. A press on a tab activates it; with custom
// tooltips on, the strip asks its tooltip source for each tab's text.
namespace fw {

class PictureTabCtrl : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("PictureTabCtrl"); }

  // The image list is copied; its image size sets the tabs' size.
  void SetImageList(const ImageList& images);
  const ImageList& GetImageList() const { return images_; }

  // Adds a tab with a label (shown only as the default tooltip) and an
  // image index; returns its index.
  int AddTab(const QString& label, int image, bool detachable = false);
  void RemoveAllTabs();
  int GetTabsNum() const { return static_cast<int>(tabs_.size()); }
  bool SetTabIcon(int tab, int image);
  int GetTabIcon(int tab) const;
  QString GetTabLabel(int tab) const;
  bool IsTabDetachable(int tab) const;

  int GetActiveTab() const { return active_; }
  bool SetActiveTab(int tab);
  // The tab under a client point, -1 for none.
  int GetTabFromPoint(POINT point) const;
  // A tab's rectangle in client coordinates.
  bool GetTabRect(int tab, RECT* rect) const;
  // The height of the tabs row.
  int GetTabsHeight() const;
  // Lays the tabs out again from the image size (undoes changed rectangles).
  void RecalcLayout();

  // With custom tooltips a tab's tip is what the source gives for it;
  // without, its label.
  void EnableCustomToolTips(bool enable) { customTips_ = enable; }
  void SetToolTipSource(std::function<QString(int tab)> source) { tipSource_ = std::move(source); }
  QString GetTabToolTip(int tab) const;
  // The tip shown for the last tooltip request (empty: none).
  const QString& ShownToolTip() const { return shownTip_; }

  static constexpr int kTabPadding = 6;  // each side of the image

 protected:
  int OnCreate() override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, POINT point) override;

  // Fills the tabs area (default: the button face colour).
  virtual void FillTabsArea(DC* dc, const RECT& area);
  // Draws one tab into its stored rectangle, which it may change.
  virtual void Draw3DTab(DC* dc, int tab, bool active);
  // The default tab face: a raised frame open at the bottom, the active
  // tab lighter, the image centred.
  void DrawTabFace(DC* dc, int tab, bool active);
  RECT& TabRect(int tab) { return tabs_[static_cast<size_t>(tab)].rect; }
  // The clip of the paint in progress (empty: all).
  RECT PaintClip() const { return paintClip_; }

 private:
  struct Tab {
    QString label;
    int image = 0;
    bool detachable = false;
    RECT rect;
  };
  std::vector<Tab> tabs_;
  ImageList images_;
  int active_ = -1;
  bool customTips_ = false;
  std::function<QString(int)> tipSource_;
  RECT paintClip_;
  QString shownTip_;
  friend class PictureTabTips;
  void showTip(QPoint local, QPoint global);
};

}  // namespace fw
