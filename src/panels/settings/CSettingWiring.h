#pragma once

#include <QString>

#include <array>
#include <vector>

#include "controls/CWiringPattern.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"

// The wiring panel (template 408, setting key 0): per sigma group (A, B, C)
// the wiring pattern and the group's first element, the independent element
// setting, the wiring compensation of each element, and the wiring diagram
// above them. Fields 2 to 10 belong to the instrument (its common column in
// the tree), field 11 to each element. A change of a pattern, a first
// element or the independent setting reloads the panels that show values
// depending on the wiring: delta, efficiency, synchronization source,
// harmonic group, filter and the range panels.
class CSettingWiring : public CSettingBase {
 public:
  static constexpr int kTemplateId = 408;
  static constexpr int kTitleKey = 71;

  // Control ids of template 408.
  enum : int {
    kDiagramLine1 = 1693,
    kDiagramLine2 = 1694,
    kDiagramLine3 = 1695,
    kSigmaALabel = 1537,
    kSigmaAPattern = 1540,
    kSigmaAElement = 1048,
    kSigmaBLabel = 1538,
    kSigmaBPattern = 1049,
    kSigmaBElement = 1050,
    kSigmaCLabel = 1539,
    kSigmaCPattern = 1051,
    kSigmaCElement = 1052,
    kIndependentLabel = 1731,
    kIndependentCombo = 1533,
    kCompensationLabel = 1542,
    kCompensationCombo = 1532,
  };
  // The driver's refusals that show a warning.
  enum : int { kMixedElementTypes = 863, kTooFewElements = 864, kElementsNotAssigned = 8640 };

  static const fw::DlgTemplate& Template();

  explicit CSettingWiring(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingWiring"); }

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

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(WiringParam* record, int equipment, int element, int field, int treeMask, bool highlight);
  // 0 written, -1 nothing written, or the driver's failure code.
  int SetData(WiringParam* record, int equipment, int element, int field, bool fromTree, bool highlight);
  static bool GetItemValueText(int itemId, const WiringParam& record, int element, QString& out);
  void LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  void FillControls();
  void UpdateControlStates();
  void LoadControlValues();

  const WiringParam& Record() const { return record_; }
  const CWiringPattern& Diagram() const { return pattern_; }
  static CSettingWiring* Registered(int place) { return s_instances.Registered(place); }

  // The list indexes of the combos, in the order 1540, 1049, 1051, 1048,
  // 1050, 1052, 1533, 1532.
  std::array<int, 8> ComboIndex{};

 private:
  void OnSelChangeCombo();
  void CompactLayout();
  // The panels that show values depending on the wiring, after a change of
  // a pattern or first element (all) or of the independent setting.
  void ReloadDependents(bool patternChange, int equipment, int element, int highlight);

  CWiringPattern pattern_;
  WiringParam record_;
  std::array<fw::ComboBox, 8> combos_;

  static panelkit::InstanceSlots<CSettingWiring> s_instances;
};

// Registers template 408 and the panel's factory in the panel registry.
void RegisterSettingWiring();
