#pragma once

#include <QString>

#include <array>

#include "controls/CSettingBanner.h"
#include "controls/CSettingBarChild.h"
#include "controls/CSettingButton.h"
#include "framework/WinTypes.h"

// What the view page asks of the setting window's host: the layout of its
// two pages, the panels collapsed or expanded, and the pages' windows.
class ISettingViewHost {
 public:
  virtual ~ISettingViewHost() = default;
  // One word per page: low word 1 the page is shown, high word 1 its panels
  // are in detail view.
  virtual void LayoutPages(int favoriteMode, int settingMode) = 0;
  virtual void ShowAllSettingDialogs(bool expand, bool relayout) = 0;
  // The favourites page's or the setting page's window; 0 when none.
  virtual fw::HWND PageWindow(bool favorites) const = 0;
};

// CSettingView: the view page of the setting window's tab strip. Six icon
// buttons in three rows (setting page, favourites page, both) choose which
// page is shown and whether its panels are collapsed to their title strips
// ("Simple") or expanded ("Detail").
class CSettingView : public CSettingBarChild, public ISettingViewPage {
 public:
  static constexpr int kTemplateId = 454;
  static constexpr int kButtons = 6;
  static constexpr int kBands = 3;
  static constexpr int kFirstButton = 2001;
  static constexpr int kLastCommand = 2007;
  static constexpr int kFirstBand = 2081;

  // The pages' words of a view mode (0 to 5): the favourites page's, then
  // the setting page's.
  struct PageWords {
    int favorite, setting;
  };
  static PageWords WordsOf(int viewMode);

  explicit CSettingView(ISettingViewHost* host = nullptr) : host_(host) {}
  ~CSettingView() override;
  QString GetClassName() const override { return QStringLiteral("CSettingView"); }

  // Made as a hidden pop-up owned by `owner`, then built.
  bool CreatePage(fw::Wnd* owner) override;
  void ActivatePage(bool active) override;
  void StretchHeaders(int width) override;
  int FindViewMode(int commandId) const override;

  // A click on a view button (2001 to 2006; 2007 belongs to none).
  void OnViewCommand(int id);
  // The button with that command id among the six, or null.
  CSettingButton* FindButton(int id);

  CSettingButton& Button(int index) { return buttons_[static_cast<size_t>(index)]; }
  CSettingBanner& Band(int index) { return bands_[static_cast<size_t>(index)]; }
  int ViewModeOf(int index) const { return viewModes_[static_cast<size_t>(index)]; }

 protected:
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  void build();

  ISettingViewHost* host_;
  std::array<CSettingButton, kButtons> buttons_;
  std::array<int, kButtons> viewModes_{};
  std::array<CSettingBanner, kBands> bands_;
};
