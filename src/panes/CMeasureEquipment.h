#pragma once

#include <QString>

#include <array>

#include "controls/CSettingBanner.h"
#include "controls/CSettingBarChild.h"
#include "controls/CSettingButton.h"

// The measure side's selector pages: one icon button per element with its
// label below and a header band above each row. CMeasureEquipment (the
// equipment-selection pop-up of the measure and analyze bars, and the
// instrument page of the measure tab strip) makes the chosen instrument the
// one the measure and analyze sides show; CMeasureElement (the element page
// of the strip) tells the strip which element is chosen.
//
// Ids: buttons 2001 to 2040 in creation order, the label of button n has
// id n + 40, header bands 2081 upward. A click on a label acts as a click
// on its button 50 ms later.
class CMeasureSelectorPanel : public CSettingBarChild, public ISettingTargetPage {
 public:
  static constexpr int kButtons = 40;
  static constexpr int kBands = 5;
  static constexpr int kFirstButton = 2001;
  static constexpr int kFirstLabel = 2041;
  static constexpr int kFirstBand = 2081;
  static constexpr int kBandHeight = 18;
  static constexpr int kLabelTimer = 1;
  static constexpr int kLabelDelayMs = 50;
  static constexpr fw::COLORREF kBandColor = 0xC67A50;
  static constexpr fw::COLORREF kSelectedFace = 0x8CC8FF;

  CMeasureSelectorPanel();
  ~CMeasureSelectorPanel() override;

  // Made as a hidden pop-up owned by `owner`, then built.
  bool CreatePage(fw::Wnd* owner) override;

  // Enables (flag set) or disables the buttons, clears their pushed and
  // checked state and face; with the flag, the selected button gets the
  // focus, its check and the selection face.
  void ActivatePage(bool active) override;
  // Each existing header band keeps its left, top and height and gets
  // that width.
  void StretchHeaders(int width) override;

  bool FindTarget(int commandId, int* instrument, int* element) const override;

  // The stored button and the windows (null when not made).
  const CSettingButton* FindButton(int commandId) const;
  CSettingButton& Button(int index) { return buttons_[static_cast<size_t>(index)]; }
  CSettingBanner& Label(int index) { return labels_[static_cast<size_t>(index)]; }
  CSettingBanner& Band(int index) { return bands_[static_cast<size_t>(index)]; }
  int ButtonCount() const;
  int PendingLabel() const { return pendingLabel_; }

  // The model kind of the icons and the element count of the buttons.
  int modelKind = 8;
  int elementCount = 4;

 protected:
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnTimer(fw::UINT_PTR id) override;
  void OnDestroy() override;

  // What a pick of a button does besides remembering it.
  virtual void OnPick(const CSettingButton& button) = 0;
  // The buttons that may be enabled while the flag is set.
  virtual bool MayEnable(const CSettingButton& button) const {
    (void)button;
    return true;
  }
  // Builds the page.
  virtual void Build() = 0;

  void DestroyControls();
  void MakeBand(int row, const QString& text, int top);
  // One button with its label; `left`, `top` in client coordinates.
  void MakeButton(int index, int equipment, int element, const QString& text, const QString& tip, int left, int top,
                  int width, int height, int normalIcon, int checkedIcon, fw::COLORREF labelColor);
  // Panel size from the made controls (extent + 14), then the bands go to
  // x 0 with the panel width.
  void FinishLayout();
  // The window the pick is told to: the strip that set itself as owner,
  // else the window that owns the page.
  fw::Wnd* PickTarget() const;

 private:
  std::array<CSettingButton, kButtons> buttons_;
  std::array<CSettingBanner, kButtons> labels_;
  std::array<CSettingBanner, kBands> bands_;
  int pendingLabel_ = 0;
};

class CMeasureEquipment : public CMeasureSelectorPanel {
 public:
  static constexpr int kTemplateId = 1601;
  static constexpr fw::COLORREF kLabelColor = 0xFFD6AC;

  CMeasureEquipment();
  QString GetClassName() const override { return QStringLiteral("CMeasureEquipment"); }

  // Rebuilds the buttons for the registered instrument; the button of
  // (equipmentIndex + 1, elementIndex + 1) is selected when it exists
  // again, else the first.
  void createEquipmentButtons(int equipmentIndex, int elementIndex);
  void CreateButtons(int equipmentIndex, int elementIndex) override {
    createEquipmentButtons(equipmentIndex, elementIndex);
  }

  // The icon of an element button by model kind (element from 0).
  static int IconFor(int kind, int element);

  // Rows of instruments, one per registered instrument (at least QX1).
  int rowCount = 1;

 protected:
  void Build() override { createEquipmentButtons(0, 0); }
  void OnPick(const CSettingButton& button) override;
  bool MayEnable(const CSettingButton& button) const override;
};
