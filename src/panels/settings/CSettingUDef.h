#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "controls/CListCtrlEx.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"

class CUDefHeaderCheck;

// The user-defined function panel (template 1574, setting key 9): up to
// twenty functions, one list row each, with State (the row's check box),
// Expression, Name and Unit. Expressions are typed in the list or composed
// in the calculator, which the host keeps and which hands its result back
// through CalculatorCallback. The header's check box (bitmap 363) switches
// every function on or off at once.
class CSettingUDef : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1574;
  static constexpr int kTitleKey = 286;
  static constexpr int kNameLimit = 8;

  explicit CSettingUDef(fw::Wnd* parent = nullptr);
  ~CSettingUDef() override;
  QString GetClassName() const override { return QStringLiteral("CSettingUDef"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool QueryLeave() override;
  void ClearInstance(int place) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  // function 1-20 or 0 (all), field 1-4 or 0 (all).
  int LoadData(UDefParam* record, int equipment, int function, int field, bool highlight);
  // fieldOrItem: a field (from the panel) or a tree item id (fromTree).
  int SetData(UDefParam* record, int equipment, int function, int fieldOrItem, bool fromTree, bool highlight);
  // 0 unchanged (or no instrument), 1 valid, 2 refused. An expression is
  // checked by the model of every instrument in `instruments`.
  int CheckData(int fieldKind, const QString& newText, int functionIndex, const QString& oldText, bool showMessage,
                const std::vector<int>& instruments);
  void LoadTreeItems(int mode);
  // functionMask bit k: function k+1; -1 every function.
  void RefreshTreeRows(bool highlight, int functionMask);
  static bool FormatTreeValue(int itemId, const UDefParam& record, int element, QString& out);
  void BuildList();
  void RefreshList(int row, int column);
  void SetAllStates(bool on);
  void SyncHeaderCheck();
  bool HeaderChecked() const;
  void ReEditCell(int row, int column);
  void OpenCalculator();
  // The calculator's client: op 0 reads the row's expression, op 1 hands a
  // new one (written after the callback returns).
  static void CalculatorCallback(int op, int row, QString& text);

  const UDefParam& Record() const { return record_; }
  CListCtrlEx& List() { return list_; }
  int ExpressionLimit() const { return expressionLimit_; }
  // The list column of a field (1-4), -1 when the list has none.
  int ColumnOfField(int field) const;
  static CSettingUDef* Registered(int place) { return s_instances.Registered(place); }

  enum : int { kList = 1584, kHeaderCheck = 1585 };

 private:
  void OnClickList(fw::NMHDR* header, fw::LRESULT* result);
  void OnColumnClick(fw::NMHDR* header, fw::LRESULT* result);
  void OnCommit(int row, int column);
  void OnStateClicked(int row);
  void FitListToRows();
  void RefreshListCellAt(int row, int column);
  int FieldOfColumn(int column) const;
  QString StoredText(int row, int field) const;
  // The instruments a change made in the panel (or typed into a tree
  // column) goes to.
  static std::vector<int> InstrumentsOf(int equipment, bool fromTree);

  UDefParam record_;
  CListCtrlEx list_;
  std::unique_ptr<CUDefHeaderCheck> headerCheck_;
  std::vector<int> columnFields_;
  int expressionLimit_ = 50;
  bool rejected_ = false;

  static panelkit::InstanceSlots<CSettingUDef> s_instances;
};

void RegisterSettingUDef();
