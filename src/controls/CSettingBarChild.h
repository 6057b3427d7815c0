#pragma once

#include <initializer_list>
#include <span>

#include "framework/ui/Wnd.h"

class CMFCTabCtrlEx;
class CSettingBanner;
struct CSettingButton;

// CSettingBarChild: the base of the pages shown in the setting window's
// tab strip and in the bars (target, view and copy pages, the measure-side
// bar pages). A page is a pop-up window owned by its strip; it knows its
// content size and the command id of its chosen button.
//
// Older code names the same six operations otherwise; the aliases below
// keep those names working:
//   GetPageWidth   = GetPanelWidth
//   GetPageHeight  = GetPanelHeight
//   ActivatePage   = EnableButtons
//   SelectedCommand = GetSelectedId
//   ClearSelection = ClearSelectedId
//   StretchHeaders = SetBannerWidth = SetBandWidth
class CSettingBarChild : public fw::Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("CSettingBarChild"); }

  // Creates the page as a hidden pop-up owned by `owner`, at its content
  // size.
  virtual bool CreatePage(fw::Wnd* owner);

  // The page's content width and height in pixels.
  virtual int GetPageWidth() { return pageWidth; }
  virtual int GetPageHeight() { return pageHeight; }
  // Enables (shown page) or disables the page's buttons and resets their
  // pressed and checked state. The base has no buttons.
  virtual void ActivatePage(bool active) { (void)active; }
  // The command id of the chosen button, 0 when none.
  virtual int& SelectedCommand() { return selected; }
  virtual void ClearSelection() { selected = 0; }
  // Gives the page's header bands that width, keeping their left edge and
  // height. The base has no bands.
  virtual void StretchHeaders(int width) { (void)width; }

  int GetPanelWidth() { return GetPageWidth(); }
  int GetPanelHeight() { return GetPageHeight(); }
  void EnableButtons(bool enable) { ActivatePage(enable); }
  int& GetSelectedId() { return SelectedCommand(); }
  void ClearSelectedId() { ClearSelection(); }
  void SetBannerWidth(int width) { StretchHeaders(width); }
  void SetBandWidth(int width) { StretchHeaders(width); }

  // The strip whose page this is (its commands refresh the tab pictures).
  CMFCTabCtrlEx* tabCtrl = nullptr;
  int pageWidth = 0;
  int pageHeight = 0;
  int selected = 0;

 protected:
  // Takes a page's selector controls down: every button reset (its window
  // gone, its picture and numbers cleared), every banner's window
  // destroyed.
  static void DestroySelectors(std::span<CSettingButton> buttons,
                               std::initializer_list<std::span<CSettingBanner>> banners);
};

// What the strip asks of its target page beyond the page operations.
class ISettingTargetPage {
 public:
  virtual ~ISettingTargetPage() = default;
  // The instrument number (1 to 4, 0 all) and element number (0 all) of
  // the target button with that command id; false when there is none.
  virtual bool FindTarget(int commandId, int* instrument, int* element) const = 0;
  // Rebuilds the target buttons for the registered instruments.
  virtual void CreateButtons(int, int) = 0;
};

// ... of its view page.
class ISettingViewPage {
 public:
  virtual ~ISettingViewPage() = default;
  // The view mode (0 to 5) of the view button with that id, -1 for none.
  virtual int FindViewMode(int commandId) const = 0;
};

// ... of its copy page.
class ISettingCopyPage {
 public:
  virtual ~ISettingCopyPage() = default;
  virtual void CreateButtons() = 0;
};
