#pragma once

#include <QString>

#include <array>
#include <vector>

#include "controls/CWiringPattern.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelRows.h"
#include "panels/settings/CSettingDeltaWiring.h"

// The delta computation panel (template 1577, setting key 15): the wiring
// and delta computation type of each sum group (SigmaA, SigmaB, SigmaC) and
// the delta measure mode common to them, under a drawing of the target's
// wiring. The wiring panel reloads it after every wiring change
// (ReloadPanel, reached by its setting key).
class CSettingDelta : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1577;
  static constexpr int kTitleKey = 321;

  explicit CSettingDelta(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingDelta"); }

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
  // After a wiring change: the whole group of the target again, every cell
  // of the target rewritten (lit with highlight); nothing when the target
  // lacks the delta option. The field is not read.
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(DeltaParam* record, int equipment, int field, int treeMask, bool highlight);
  int SetData(DeltaParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void UpdateAllTreeItems(bool highlight);
  bool GetFieldText(int field, const DeltaParam* record, int element, QString& out) const;
  void FillChoiceControls(int fieldMask);

  const DeltaParam& Record() const { return record_; }
  const CWiringPattern& Pattern() const { return pattern_; }
  // The registered panel of a place, else the class's window-less default.
  static CSettingDelta* GetInstance(int place) { return s_instances.GetInstance(place); }
  static CSettingDelta* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data: the types of SigmaA, SigmaB, SigmaC and the mode.
  std::array<int, 4> ComboIndex{};

  enum : int {
    kPatternHeader = deltawiring::kPatternHeader,
    kPatternWiring = deltawiring::kPatternWiring,
    kPatternSum = deltawiring::kPatternSum,
    kLabelA = 1537,
    kLabelB = 1538,
    kLabelC = 1539,
    kWiringA = 1690,
    kWiringB = 1691,
    kWiringC = 1692,
    kTypeA = 1687,
    kTypeB = 1688,
    kTypeC = 1689,
    kSeparator = 1697,
    kModeLabel = 1592,
    kModeList = 1164,
  };

 private:
  void OnSelectChange();
  void fitToAvailableFields();
  void CopyChoices();
  panelkit::RowTable<DeltaParam> ShownRows() const;
  static const panelkit::RowTable<DeltaParam>& Rows();

  CWiringPattern pattern_;
  std::array<fw::ComboBox, 4> combos_;
  DeltaParam record_;

  static panelkit::InstanceSlots<CSettingDelta> s_instances;
};

// Registers template 1577 and the panel's factory in the panel registry.
void RegisterSettingDelta();
