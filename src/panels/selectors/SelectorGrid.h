#pragma once

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>

#include "controls/CSettingBanner.h"
#include "controls/CSettingBarChild.h"
#include "controls/CSettingButton.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "measurement/NumberText.h"

// What the selector pages of the setting window share: icon buttons
// under header bands, the face of the chosen button, and the bands' width.
namespace selector {

constexpr int kBandHeight = 18;
constexpr int kMargin = 14;
constexpr fw::COLORREF kChosenFace = fw::RGB(255, 200, 140);

// The size of every button: icon `iconId` at its natural size (24 x 24
// where it has no art).
fw::SIZE IconSize(int iconId);
// A header band over a row: left-aligned text, white on the bar colour.
void MakeBand(CSettingBanner& band, fw::Wnd* page, const QString& text, const fw::RECT& rect, int id);
// A push-like radio button of the grid with its icon as both pictures.
void MakeButton(CSettingButton& b, fw::Wnd* page, const fw::RECT& rect, int id, int iconId, const QString& tip);
// Enables (shown page) or disables every button that exists, clears its
// pushed and checked state and face; when shown, the button of `selected`
// gets the focus, its check and the chosen face.
void Activate(CSettingButton* buttons, size_t count, bool active, int selected);
// The band's left, top and height are kept; it gets that width.
void StretchBand(CSettingBanner& band, fw::Wnd* page, int width);
// Every band that exists goes to the page's left edge, keeps its top and
// becomes as wide as the page (its height the band height); then the page
// takes its own width and height.
void FinishPage(CSettingBanner* bands, size_t count, CSettingBarChild* page);
// The window's rectangle in the page's client coordinates.
fw::RECT RectIn(const fw::Wnd& w, const fw::Wnd* page);

}  // namespace selector

// A page of icon buttons in rows under header bands, each button with a
// caption band below it (the target and copy pages of the setting window's
// tab strip). A click on a caption band acts as a click on its button 50 ms
// later. What a button does is the page's own (OnButtonCommand).
//
// Ids: button n (creation order) 2001 + n, its caption band 2041 + n,
// header band r 2081 + r.
template <int Buttons, int Bands>
class SelectorGridPage : public CSettingBarChild {
 public:
  static constexpr int kButtons = Buttons;
  static constexpr int kBands = Bands;
  static constexpr int kFirstButton = 2001;
  static constexpr int kFirstCaption = 2041;
  static constexpr int kFirstBand = 2081;
  static constexpr int kCaptionTimer = 1;
  static constexpr int kCaptionDelayMs = 50;
  static constexpr fw::COLORREF kCaptionColor = fw::RGB(180, 212, 172);

  const CSettingButton* FindButton(int commandId) const {
    for (const CSettingButton& b : buttons_)
      if (b.Exists() && b.commandId == commandId) return &b;
    return nullptr;
  }
  int ButtonCount() const {
    return static_cast<int>(
        std::count_if(buttons_.begin(), buttons_.end(), [](const CSettingButton& b) { return b.Exists(); }));
  }
  CSettingButton& Button(int index) { return buttons_[static_cast<size_t>(index)]; }
  CSettingBanner& Caption(int index) { return captions_[static_cast<size_t>(index)]; }
  CSettingBanner& Band(int index) { return bands_[static_cast<size_t>(index)]; }
  int PendingCommand() const { return pendingCommand_; }

  // A click on a caption band: its button's click 50 ms later.
  void OnCaptionCommand(int id) {
    pendingCommand_ = id - kFirstCaption + kFirstButton;
    SetTimer(kCaptionTimer, kCaptionDelayMs);
  }

 protected:
  // A click on button `id`.
  virtual void OnButtonCommand(int id) = 0;

  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override {
    const int id = fw::LOWORD(wParam);
    if (id >= kFirstButton && id < kFirstButton + kButtons) {
      OnButtonCommand(id);
      return true;
    }
    if (id >= kFirstCaption && id < kFirstCaption + kButtons) {
      OnCaptionCommand(id);
      return true;
    }
    return CSettingBarChild::OnCommand(wParam, lParam);
  }
  void OnTimer(fw::UINT_PTR id) override {
    if (id == kCaptionTimer && pendingCommand_ != 0) {
      KillTimer(kCaptionTimer);
      PostMessage(fw::WM_COMMAND, static_cast<fw::WPARAM>(pendingCommand_), 0);
      pendingCommand_ = 0;
      return;
    }
    CSettingBarChild::OnTimer(id);
  }
  void OnDestroy() override {
    KillTimer(kCaptionTimer);
    pendingCommand_ = 0;
    CSettingBarChild::OnDestroy();
  }

  // Every button, caption band and header band taken down.
  void DestroyGrid() { DestroySelectors(buttons_, {captions_, bands_}); }

  // Button `index` at `rect` with its icon and tooltip, standing for
  // `equipment` and `element`, and its caption band below it. Answers the
  // caption band's bottom.
  int MakeCaptionedButton(int index, const fw::RECT& rect, int iconId, const QString& tip, const QString& caption,
                          int equipment, int element) {
    CSettingButton& b = buttons_[static_cast<size_t>(index)];
    selector::MakeButton(b, this, rect, kFirstButton + index, iconId, tip);
    b.equipment = equipment;
    b.element = element;
    const fw::RECT r = selector::RectIn(b.button, this);
    CSettingBanner& band = captions_[static_cast<size_t>(index)];
    band.Create(caption, fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_NOTIFY,
                fw::RECT{r.left, r.bottom + 1, r.right, r.bottom + 1 + selector::kBandHeight}, this,
                static_cast<fw::UINT>(kFirstCaption + index));
    band.mode = 1;
    band.textFormat = fw::DT_CENTER;
    band.textColor = 0;
    band.startColor = kCaptionColor;
    band.endColor = kCaptionColor;
    return r.bottom + 1 + selector::kBandHeight;
  }

  // The page's content size from its caption bands: their right and bottom
  // edges with the margin.
  void SizeToCaptions() {
    int right = 0, bottom = 0;
    for (const CSettingBanner& c : captions_) {
      if (!c.GetSafeHwnd()) continue;
      const fw::RECT r = selector::RectIn(c, this);
      right = std::max<int>(right, r.right);
      bottom = std::max<int>(bottom, r.bottom);
    }
    pageWidth = right + selector::kMargin;
    pageHeight = bottom + selector::kMargin;
  }

  std::array<CSettingButton, kButtons> buttons_;
  std::array<CSettingBanner, kBands> bands_;
  std::array<CSettingBanner, kButtons> captions_;
  int pendingCommand_ = 0;
};
