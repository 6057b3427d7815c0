#pragma once

#include <QString>

#include <array>
#include <functional>

#include "controls/CSettingBanner.h"
#include "controls/CSettingBarChild.h"
#include "controls/CSettingButton.h"
#include "framework/ui/Button.h"
#include "panels/selectors/SelectorGrid.h"

// CSettingCopy: the copy page of the setting window's tab strip (template
// 1608). One row per source instrument ("W1" ...) with one button per
// destination ("->ALL" while more than two instruments are connected, then
// "->W<n>" for each other one), and the check box "Display a copy result".
// A button opens the batch copy dialog for its source and destination.
//
// Ids: button n (creation order) 2001 + n, its caption band 2041 + n,
// header band r 2081 + r; the check box 1763.
class CSettingCopy : public SelectorGridPage<16, 4>, public ISettingCopyPage {
 public:
  static constexpr int kTemplateId = 1608;
  static constexpr int kCopyResult = 1763;

  CSettingCopy();
  ~CSettingCopy() override;
  QString GetClassName() const override { return QStringLiteral("CSettingCopy"); }

  bool CreatePage(fw::Wnd* owner) override;
  void ActivatePage(bool active) override;
  void StretchHeaders(int width) override;
  // Rebuilds the grid for the registered instruments.
  void CreateButtons() override;

  // A click on a copy button (2001 to 2016): opens the dialog.
  void OnCopyCommand(int id);
  void OnCopyResultClicked();
  void UpdateCaptions();

  fw::Button& CopyResultBox() { return checkBox_; }

  // The tooltip language id of a button (536 + 4 (source - 1) + position).
  int TooltipId(int index) const;

  // Set from the registry by each rebuild.
  int iconModel = 8;
  int equipmentCount = 2;

  // How a button runs the dialog (source, destination, count); tests
  // replace it. Default: a modal CDialogBatchCopy.
  static void SetDialogRunner(std::function<void(int, int, int)> runner);

 protected:
  void OnButtonCommand(int id) override { OnCopyCommand(id); }
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  void destroyControls();

  std::array<int, kButtons> tooltips_{};
  fw::Button checkBox_;
};
