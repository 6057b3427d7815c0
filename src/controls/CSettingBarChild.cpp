/*
 * Creates a page's pop-up window and takes down the controls of derived pages.
 */
#include "controls/CSettingBarChild.h"

#include "controls/CSettingBanner.h"
#include "controls/CSettingButton.h"

bool CSettingBarChild::CreatePage(fw::Wnd* owner) {
  // pageWidth and pageHeight are read here, so they must be set beforehand.
  return Create(fw::WS_POPUP, fw::RECT{0, 0, pageWidth, pageHeight}, owner, 0);
}

void CSettingBarChild::DestroySelectors(std::span<CSettingButton> buttons,
                                        std::initializer_list<std::span<CSettingBanner>> banners) {
  for (CSettingButton& b : buttons) b.Reset();
  for (std::span<CSettingBanner> row : banners) {
    for (CSettingBanner& b : row)
      if (b.GetSafeHwnd()) b.DestroyWindow();
  }
}
