#pragma once

#include <QString>

#include <functional>

#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/Dialog.h"
#include "instrument/SettingRecords.h"

// The "Trigger Settings" dialog of one instrument: trigger mode, source,
// slope and level (percent). It reads the instrument's update-rate group
// once as it opens and edits its own copy (Param); the opener takes the
// four trigger items out of Param after IDOK. It sends nothing to the
// instrument. OK without a change ends as Cancel does.
class CTriggerSettingsDlg : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 1621;
  static constexpr int kModeLabel = 1101;
  static constexpr int kMode = 1102;
  static constexpr int kSourceLabel = 1103;
  static constexpr int kSource = 1104;
  static constexpr int kSlopeLabel = 1105;
  static constexpr int kSlope = 1106;
  static constexpr int kLevelLabel = 1107;
  static constexpr int kLevel = 1108;
  static constexpr int kLevelSpin = 1109;
  static constexpr int kPercent = 1110;

  explicit CTriggerSettingsDlg(fw::Wnd* parent);
  QString GetClassName() const override { return QStringLiteral("CTriggerSettingsDlg"); }
  static const fw::DlgTemplate& Template();

  // The registry index of the target instrument. The setting window's
  // target selector answers it once it is installed; without one the
  // first instrument is the target.
  using TargetLookup = std::function<int()>;
  static void SetTargetLookup(TargetLookup lookup);
  static int TargetEquipment();

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnOK() override;

  UpdateRateParam Param;
  int modified = 0;
  CFloatEdit LevelEdit;
  CSpinButtonCtrlEx LevelSpin;
  QString levelText;
  int modeIndex = 0;
  int sourceIndex = 0;
  int slopeIndex = 0;

 private:
  void setCaptions();
  void fillControls();
  void applyEnableRule();
  void onSelChange(fw::UINT id);
  void onLevelKillFocus();
  // The level text of the record's value ("%.1f").
  void showRecordLevel();

  bool inLevelCheck_ = false;
};
