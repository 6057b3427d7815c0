#pragma once

#include <QString>

#include <array>
#include <vector>

#include "controls/CWiringPattern.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelRows.h"
#include "panels/settings/CSettingDeltaWiring.h"

// The efficiency panel (template 1581, setting key 18): the four efficiency
// formulas (numerator / denominator x 100 %), the two user-defined sums of
// up to four power items and, where the model has it, the efficiency
// compensation switch, under a drawing of the target's wiring. The wiring
// panel reloads it after every wiring change (ReloadPanel).
class CSettingEfficiency : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1581;
  static constexpr int kTitleKey = 332;
  static constexpr int kCompensationField = 24;

  explicit CSettingEfficiency(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingEfficiency"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  void ClearInstance(int place) override;
  // After a wiring change: the target's group again (no tree update), the
  // drawing and the shown controls renewed; the lists stay as they are.
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  // With a field: reads it and rewrites every shown row's cell of that
  // instrument; field 0 reads everything and leaves the tree alone.
  int LoadData(EfficiencyParam* record, int equipment, int field, bool highlight);
  int SetData(EfficiencyParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void UpdateAllTreeItems(bool highlight);
  bool GetFieldText(int field, const EfficiencyParam* record, int element, QString& out) const;
  void FillChoiceControls(int fieldMask);
  void UpdateControlValues();

  const EfficiencyParam& Record() const { return record_; }
  const CWiringPattern& Pattern() const { return pattern_; }
  static CSettingEfficiency* GetInstance(int place) { return s_instances.GetInstance(place); }
  static CSettingEfficiency* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data: the sixteen list indexes in the order of the combo table,
  // and the compensation check.
  std::array<int, 16> ComboIndex{};
  int Compensation = 0;

  enum : int {
    kPatternHeader = deltawiring::kPatternHeader,
    kPatternWiring = deltawiring::kPatternWiring,
    kPatternSum = deltawiring::kPatternSum,
    kEta1Label = 1617,
    kEta2Label = 1618,
    kEta3Label = 1621,
    kEta4Label = 1630,
    kEta1Line = 1635,
    kEta2Line = 1636,
    kEta3Line = 1637,
    kEta4Line = 1638,
    kEta1N = 1619,
    kEta1D = 1620,
    kEta2N = 1541,
    kEta2D = 1053,
    kEta3N = 1622,
    kEta3D = 1628,
    kEta4N = 1542,
    kEta4D = 1054,
    kUdef1Frame = 1623,
    kUdef1Item1 = 1624,
    kUdef1Item2 = 1625,
    kUdef1Item3 = 1626,
    kUdef1Item4 = 1627,
    kUdef2Frame = 1631,
    kUdef2Item1 = 1629,
    kUdef2Item2 = 1632,
    kUdef2Item3 = 1633,
    kUdef2Item4 = 1634,
    kCompensationCheck = 1544,
  };

 private:
  void OnSelectChange();
  void OnCompensationClicked();
  void fitToAvailableFields();
  panelkit::RowTable<EfficiencyParam> ShownRows() const;
  // Row 24's cells of an instrument whose compensation cannot be changed
  // are drawn grey (elements 0 to `lastElement`).
  void GreyCompensation(const EfficiencyParam& record, int equipment, int lastElement) const;
  static const panelkit::RowTable<EfficiencyParam>& Rows();

  CWiringPattern pattern_;
  std::array<fw::ComboBox, 16> combos_;
  fw::Button compensationCheck_;
  EfficiencyParam record_;

  static panelkit::InstanceSlots<CSettingEfficiency> s_instances;
};

// Registers template 1581 and the panel's factory in the panel registry.
void RegisterSettingEfficiency();
