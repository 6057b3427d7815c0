#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "controls/CListCtrlEx.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"

// The channel list of the D/A output panel. A press on a cell first asks
// the panel which editor the cell takes (so the list opens the right one
// for this click, never the one of the cell clicked before).
class CSettingDAOutputList : public CListCtrlEx {
 public:
  QString GetClassName() const override { return QStringLiteral("CSettingDAOutputList"); }
  std::function<void(fw::POINT)> beforePress;

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override {
    if (beforePress) beforePress(point);
    CListCtrlEx::OnLButtonDown(flags, point);
  }
};

// The D/A output panel (template 1575, setting key 12): per output channel
// the output item (function, element, harmonic order) and the output range
// (mode, and the upper and lower end of a manual range). Two faces kept in
// step: the channel list (one row per channel, one column per field the
// model has, edited in place) and the group in the parameter tree (one node
// per channel, one item per field).
class CSettingDAOutput : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1575;
  static constexpr int kTitleKey = 223;
  static constexpr int kChannelList = 1585;
  static constexpr int kChannels = 20;
  static constexpr int kFields = 6;
  // Tree item ids: channel node 126 + ch, field n of channel ch 6ch + n.
  static constexpr int kFirstChannelNode = 126;

  // Field numbers (mask bits, item offsets, list column kinds).
  enum Field : int { kCh = 0, kFunction = 1, kElement = 2, kOrder = 3, kRangeMode = 4, kMax = 5, kMin = 6 };

  explicit CSettingDAOutput(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingDAOutput"); }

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
  // 0, or -1 when the index holds no instrument. treeMask bit n: refresh
  // the tree cell of field n of `channel` (0-based).
  int LoadData(DAOutputParam* record, int equipment, int field, int treeMask, int channel, bool highlight);
  // channelNumber is 1-based (0 from the tree); itemOrField is a field
  // number (list) or a tree item id (tree). 0, the failing answer, -1 (no
  // instrument) or panelkit::kEntryRefused (a refused typed value).
  int SetData(DAOutputParam* record, int equipment, int channelNumber, int itemOrField, bool fromTree,
              bool highlight);
  void LoadTreeItems(int mode);
  // The tree text of an item for an element (only element 0 has text);
  // clears the field's bit in treeMask; false for channel nodes.
  static bool GetFieldText(int itemId, const DAOutputParam& record, int element, QString& text, int* treeMask);
  void UpdateAllTreeItems(bool highlight);
  // 0 unchanged, 1 valid, 2 out of the item's limits (with the range
  // message when showMessage).
  int checkLimitValue(int itemId, const QString& newText, const QString& oldText, bool showMessage);

  // ---- The channel list ----
  void resizeChannelList();
  void buildChannelList();
  void updateListCell(int row, int column);
  void refreshListCells(int row, int column);
  // The editor of the cell at a list client point is chosen (the list
  // then opens it); answers 1 for a point outside the rows and columns.
  int OnClickChannelList(fw::POINT point);
  // The same by cell.
  void chooseCellEditor(int row, int column);
  void reopenCellEdit(int row, int column);
  void OnListEditCommit(int row, int column);
  void OnListEditEnd(int row, int column);

  // Tests and the layout pictures read these.
  const DAOutputParam& Record() const { return record_; }
  CSettingDAOutputList& ChannelList() { return list_; }
  const std::vector<int>& ColumnKinds() const { return columnKinds_; }
  // The list column showing a field, -1 when the model has none.
  int ColumnOf(int kind) const;
  static CSettingDAOutput* Registered(int place) { return s_instances.Registered(place); }

  // The cell texts of the list and the tree (an index outside its list
  // gives an empty text).
  static QString ListCellText(const DAOutputParam& record, int channel, int kind);

 private:
  // The channel count of a record, held to 0..20.
  static int ChannelCountOf(const DAOutputParam& record);
  // Whether the record has a tree row (its channel and its field).
  static bool RowUsed(const DAOutputParam& record, int itemId);
  // Rebuilds the list when the record has another channel count or field
  // set than the list shows.
  void rebuildListIfShapeChanged();
  // A list change of one field written (its write reloads the panel and
  // the tree cells), then the copy on the other page. False when the write
  // failed.
  bool applyListChange(int row, int field);
  int target() const { return panelkit::CurrentTarget().equipment; }

  DAOutputParam record_;
  CSettingDAOutputList list_;
  std::vector<int> columnKinds_;
  int builtCount_ = -1;
  int builtAvailable_ = 0;
  bool resized_ = false;
  panelkit::PendingInput pendingTreeEdit_;

  static panelkit::InstanceSlots<CSettingDAOutput> s_instances;
};

// Registers template 1575 and the panel's factory in the panel registry.
void RegisterSettingDAOutput();
