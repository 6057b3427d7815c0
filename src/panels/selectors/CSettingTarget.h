#pragma once

#include <QString>

#include <array>
#include <utility>

#include "controls/CSettingBanner.h"
#include "controls/CSettingBarChild.h"
#include "controls/CSettingButton.h"
#include "measurement/NumberText.h"
#include "panels/selectors/SelectorGrid.h"

// CSettingTarget: the target page of the setting window's tab strip. One
// icon button per target a setting change can have: every instrument
// ("ALL" of the top row while several are connected), one instrument with
// all its elements, or one element of one instrument. The chosen button is
// the target of every setting panel.
class CSettingTarget : public SelectorGridPage<40, 5>, public ISettingTargetPage {
 public:
  static constexpr int kTemplateId = 453;

  CSettingTarget();
  ~CSettingTarget() override;
  QString GetClassName() const override { return QStringLiteral("CSettingTarget"); }

  // The target page of the setting window: the newest one made (null when
  // none lives). User-interface thread.
  static CSettingTarget* Current();

  // Made as a hidden pop-up owned by `owner`, then built (the dialog's
  // first update).
  bool CreatePage(fw::Wnd* owner) override;
  void ActivatePage(bool active) override;
  void StretchHeaders(int width) override;

  // Destroys and rebuilds the grid for the host's counts and model; a
  // chosen button is chosen again (its flags and every panel reloaded), a
  // choice the rebuild dropped falls back to the default button.
  void CreateButtons(int, int) override;
  bool FindTarget(int commandId, int* instrument, int* element) const override;

  // A click on a target button (2001 to 2040).
  void OnTargetCommand(int id);

  // The buttons as the target lookup reads them.
  SettingTargetSelection Selection() const;
  // The chosen button's instrument number (from 1; 0 all) and element
  // number (0 all); {0, 0} when none is chosen.
  std::pair<int, int> ActiveTarget() const;

  // The model icon of a model kind, and the icon of element button k
  // (from 1) of that kind.
  static int ModelIcon(int modelKind);
  static int ElementIcon(int modelKind, int element);

  // Set by the host before each rebuild.
  int iconModel = 8;
  int equipmentCount = 1;
  int elementCount = 2;
  // The chosen button's reach: every instrument, every element.
  bool allTarget = false;
  bool allElement = false;

 protected:
  void OnButtonCommand(int id) override { OnTargetCommand(id); }

 private:
  int makeButton(int index, int equipment, int element, const QString& caption, const QString& tip, int left,
                 int top, fw::SIZE size);
  int makeBand(int row, const QString& text, int top, int width);
  void finishLayout();
  int defaultCommand() const;
  int tooltipId(const CSettingButton& b) const;
};

// The one target lookup: the equipment index and element number the
// setting window's target page chooses (the first instrument and element 1
// when none is chosen, no page lives, or the chosen button is "ALL"), as
// the panels, the trigger settings dialog and the file pane ask for it.
// User-interface thread.
int SelectedTargetEquipment();
int SelectedTargetElement();

// Installs the lookup into the trigger settings dialog and the application
// services' active target (off: takes it out again).
void InstallSettingTargetLookup(bool on);
