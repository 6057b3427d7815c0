#pragma once

#include <QString>

#include <vector>

#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelRows.h"

// The averaging panel (template 405, setting key 7): averaging on or off,
// the averaging type (exponential or linear) and the count (the attenuation
// constant of the exponential type, the number of values of the linear
// one). The simplest whole panel: everything it does beyond its own three
// fields is the panel kit's.
class CSettingAveraging : public CSettingBase {
 public:
  static constexpr int kTemplateId = 405;
  static constexpr int kTitleKey = 101;

  explicit CSettingAveraging(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingAveraging"); }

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
  // 0, or -1 when the index holds no instrument.
  int LoadData(AveragingParam* record, int equipment, int field, int treeMask, bool highlight);
  // 0, the failing instrument's answer, -1 (no instrument) or
  // panelkit::kEntryRefused.
  int SetData(AveragingParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void UpdateAllTreeItems(bool highlight);
  bool GetFieldText(int field, const AveragingParam* record, int element, QString& out) const;
  void FillChoiceControls();
  void UpdateControlValues();

  // The panel's record (the current target's averaging group).
  const AveragingParam& Record() const { return record_; }
  // The registered panel of a place, or null.
  static CSettingAveraging* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data: the on/off radio (0 OFF, 1 ON) and the two list indexes.
  int OnOffIndex = 0;
  int TypeIndex = 0;
  int CountIndex = 0;

  // Control ids of template 405.
  enum : int {
    kOffRadio = 1054,
    kOnRadio = 1055,
    kTypeList = 1056,
    kCountList = 1057,
    kOnOffLabel = 1410,
    kTypeLabel = 1411,
    kCountLabel = 1412,
  };

 private:
  void OnClickedOnOff();
  void OnSelChangeType();
  void OnSelChangeCount();
  // The rest of a handler once the record holds the choice: the write
  // (with its reload) and the other page's copy; false when the write
  // failed.
  bool ApplyChange(int field);
  // The language id of the count's label: 105 for the exponential type, 106
  // for the linear one.
  static int CountLabelId(const AveragingParam& record);
  static const panelkit::RowTable<AveragingParam>& Rows();

  AveragingParam record_;
  fw::ComboBox typeList_;
  fw::ComboBox countList_;

  static panelkit::InstanceSlots<CSettingAveraging> s_instances;
};

// Registers template 405 and the panel's factory in the panel registry.
// Start-up calls it once; a second call changes nothing.
void RegisterSettingAveraging();
