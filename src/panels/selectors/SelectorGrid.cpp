/*
 * Creates, measures, marks and stretches the icon buttons and header bands of a selector page. The
 * helpers keep no state: positions are read from the live windows through RectIn. A page must set
 * its pageWidth and pageHeight before FinishPage, which takes the band width and the window size
 * from them.
 */
#include "panels/selectors/SelectorGrid.h"

#include <QWidget>

#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"

// ---- What the selector pages share -----------------------------------------------

namespace selector {

fw::SIZE IconSize(int iconId) {
  const QImage icon = fw::LoadIconImage(iconId);
  if (icon.isNull()) return fw::SIZE{24, 24};
  return fw::SIZE{icon.width(), icon.height()};
}

void MakeBand(CSettingBanner& band, fw::Wnd* page, const QString& text, const fw::RECT& rect, int id) {
  band.Create(text, fw::WS_CHILD | fw::WS_VISIBLE, rect, page, static_cast<fw::UINT>(id));
  band.textFormat = fw::DT_LEFT;
}

void MakeButton(CSettingButton& b, fw::Wnd* page, const fw::RECT& rect, int id, int iconId, const QString& tip) {
  b.button.flatStyle = CMFCButtonEx::StyleSemiFlat;
  b.button.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_AUTORADIOBUTTON | fw::BS_PUSHLIKE, rect, page,
                  static_cast<fw::UINT>(id));
  const QImage icon = fw::LoadIconImage(iconId, fw::Width(rect), fw::Height(rect));
  b.button.SetIcons(icon, icon);
  if (QWidget* w = b.button.GetWidget()) {
    w->setToolTip(tip);
    w->setFont(fw::DialogFont());
  }
  // The same id as the window's, so Activate can match a button against the page's selected
  // command.
  b.commandId = id;
}

// The first pass clears all buttons before the second marks one, so a former choice cannot stay
// highlighted beside the new one. A selected id of 0, or one no button has, leaves none marked.
void Activate(CSettingButton* buttons, size_t count, bool active, int selected) {
  for (size_t i = 0; i < count; ++i) {
    CSettingButton& b = buttons[i];
    if (!b.Exists()) continue;
    b.button.EnableWindow(active);
    b.button.SetState(false);
    b.button.SetCheck(fw::BST_UNCHECKED);
    b.button.SetFaceColor(CMFCButtonEx::kNoFace);
  }
  if (!active || selected == 0) return;
  for (size_t i = 0; i < count; ++i) {
    CSettingButton& b = buttons[i];
    if (!b.Exists() || b.commandId != selected) continue;
    b.button.SetFocus();
    b.button.SetCheck(fw::BST_CHECKED);
    b.button.SetFaceColor(kChosenFace);
    break;
  }
}

void FinishPage(CSettingBanner* bands, size_t count, CSettingBarChild* page) {
  for (size_t i = 0; i < count; ++i)
    if (bands[i].GetSafeHwnd()) {
      const fw::RECT r = RectIn(bands[i], page);
      bands[i].MoveWindow(0, r.top, page->pageWidth, kBandHeight);
    }
  // The zeros are not a position: SWP_NOMOVE keeps the page where it is.
  page->SetWindowPos(nullptr, 0, 0, page->pageWidth, page->pageHeight, fw::SWP_NOMOVE | fw::SWP_NOZORDER);
}

fw::RECT RectIn(const fw::Wnd& w, const fw::Wnd* page) {
  // GetWindowRect answers in screen coordinates, while MoveWindow on a child expects those of the
  // parent's client area.
  fw::RECT r;
  w.GetWindowRect(&r);
  page->ScreenToClient(&r);
  return r;
}

void StretchBand(CSettingBanner& band, fw::Wnd* page, int width) {
  if (!band.GetSafeHwnd()) return;
  const fw::RECT r = RectIn(band, page);
  band.MoveWindow(r.left, r.top, width, fw::Height(r));
}

}  // namespace selector
