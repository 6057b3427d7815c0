#pragma once

#include <QString>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Static.h"

// CSettingBanner: the band over a row of selector buttons and the label
// under each button: a horizontal gradient with a single-line caption,
// vertically centred and kept 5 pixels off the left and right edges. Made
// with SS_NOTIFY, a click sends the band's id to its parent as a command.
class CSettingBanner : public fw::Static {
 public:
  QString GetClassName() const override { return QStringLiteral("CSettingBanner"); }

  using fw::Static::Create;
  bool Create(const QString& text, fw::DWORD style, const fw::RECT& rect, fw::Wnd* parent, fw::UINT id);

  // The caption shown: the band's own text, else its window text.
  QString ShownCaption() const;
  // Sets the band's own caption and repaints it (an empty text shows the
  // window text again). The window text itself stays as it is (the window
  // layer's one-argument SetText is what SetWindowText writes through).
  void SetText(const QString& text, bool repaint = true);

  // Format flags of the caption (DT_LEFT, DT_CENTER, DT_RIGHT), set by the
  // owner; the band adds vertical centring and a single line.
  fw::UINT textFormat = fw::DT_LEFT;
  fw::COLORREF textColor = fw::RGB(0xFF, 0xFF, 0xFF);
  fw::COLORREF startColor = fw::RGB(0x3F, 0x54, 0x3F);
  fw::COLORREF endColor = fw::RGB(0x3F, 0x54, 0x3F);
  QString caption;
  // The owner's mode word (labels under buttons use 1).
  int mode = 0;
  // A caption font of the owner's (kept alive by it); none: the bar font.
  fw::Font* font = nullptr;

 protected:
  void OnPaint() override;
};
