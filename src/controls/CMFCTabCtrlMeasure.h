#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "controls/CMFCTabCtrlEx.h"

// CMFCTabCtrlMeasure: a two-tab picture strip for the measure side. Tab 0
// pops out the instrument page, tab 1 the element page; each tab's picture
// sums up the page's choice in the target pictures of the setting window's
// strip. The pages answer ISettingTargetPage (their buttons' instrument and
// element numbers); the strip is their owner (CSettingBarChild::tabCtrl),
// so a pick on a page reaches it as WM_BAR_ACTIVATE, which it answers by
// closing the page, re-picking the pictures and passing the message on to
// its parent.
class CMFCTabCtrlMeasure : public CMFCTabCtrlEx {
 public:
  static constexpr int kMeasureControlId = 5001;
  using PageFactory = std::function<std::unique_ptr<CSettingBarChild>(int tab)>;

  ~CMFCTabCtrlMeasure() override;
  QString GetClassName() const override { return QStringLiteral("CMFCTabCtrlMeasure"); }

  // Who makes the pages of tabs 0 and 1 (the strip does not know their
  // classes); a tab without a page gets an empty one.
  void SetPageFactory(PageFactory factory) { factory_ = std::move(factory); }
  // Builds the strip and its two pages; the pictures are drawn over the
  // measured instrument's model picture.
  bool CreateMeasureTabs(fw::Wnd* parent, fw::RECT rect);

  // The picture of tab 0 (the chosen instrument: key instrument << 16) or
  // tab 1 (the chosen instrument and the displayed number of the chosen
  // element); 0 when the page has no choice or the key no picture.
  int FindElementTab(int tab) const;

  CSettingBarChild* MeasurePage(int tab) const;
  // Pops out page 0 or 1 below the strip, or hides both (-1); the shown
  // page's buttons are enabled, the others' disabled.
  void ShowMeasurePage(int page);
  int PoppedMeasurePage() const { return popped_; }

 protected:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;

 private:
  void destroyPages();
  void refreshIcons();

  PageFactory factory_;
  std::vector<std::unique_ptr<CSettingBarChild>> pages_;
  int popped_ = -1;
};
