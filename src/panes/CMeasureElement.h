#pragma once

#include "panes/CMeasureEquipment.h"

// The element page of the measure tab strip: one 24 x 24 button per element
// of the measured instrument. A pick sets both pictures of the strip that
// owns it and tells the strip.
class CMeasureElement : public CMeasureSelectorPanel {
 public:
  static constexpr int kTemplateId = 1602;
  static constexpr fw::COLORREF kLabelColor = 0xB5D7BA;
  static constexpr int kButtonSize = 24;

  CMeasureElement();
  QString GetClassName() const override { return QStringLiteral("CMeasureElement"); }

  void createButtons();
  void CreateButtons(int, int) override { createButtons(); }

  // The icon of the element buttons by model kind.
  static int IconFor(int kind);

 protected:
  void Build() override { createButtons(); }
  void OnPick(const CSettingButton& button) override;
};
