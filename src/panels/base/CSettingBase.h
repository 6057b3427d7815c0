#pragma once

#include <QString>

#include <vector>

#include "controls/CGroupBoxEx.h"
#include "controls/CStaticBitmap.h"
#include "controls/CStaticIcon.h"
#include "controls/TreeEditTypes.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/ToolTipCtrl.h"
#include "framework/ui/TreeCtrl.h"

// One row of a panel's caption table: the control whose text is language
// text (group, id).
struct PanelCaptionRow {
  int controlId = 0;
  int group = 0;
  int id = 0;
};

// The lock-table entry a panel's refresh holds (the end of a panel's
// deferred load takes it too).
namespace panelkit {
inline constexpr int kPanelRefreshLock = 3;
}  // namespace panelkit

// Controls every panel template starts with.
constexpr int kPanelTitleStripId = 1535;
constexpr int kPanelFrameId = 1534;

// The base of every setting panel: one child dialog per setting group, on
// the favourites page (place 0) or the setting page (place 1). The base draws
// the title strip (favourite mark, next, previous, collapse), pages with
// Ctrl+Page Up/Down, and runs the deferred load that fills the panel's
// branch of the parameter tree after creation.
class CSettingBase : public fw::Dialog {
 public:
  // The notify callback a panel may hand the host (stored, never called).
  using NotifyCallback = int (*)(CSettingBase* panel);

  // What every input of a panel passes first; true: the input is taken
  // (the panel kit's: while an instrument's settings are not known, a press
  // reads them first).
  using InputGate = bool (*)(const fw::MSG& msg);
  static void SetInputGate(InputGate gate);

  explicit CSettingBase(int templateId = 0, fw::Wnd* parent = nullptr);
  ~CSettingBase() override;
  QString GetClassName() const override { return QStringLiteral("CSettingBase"); }

  // ---- The panel's operations (in the order panels override them) ----
  virtual int GetDialogId() = 0;
  virtual void SetFavoriteMark();
  virtual void ClearFavoriteMark();
  virtual NotifyCallback GetNotifyCallback();
  // 1: build the tree rows (deferred); 2: re-arm timed refreshes and auto
  // range; other modes do nothing.
  virtual void StartLoadData(int mode);
  virtual void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId);
  virtual int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode);
  virtual void SyncLoadData(int equipment, int element, int field, int flag);
  virtual void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight);
  virtual void UpdateCaptions();
  virtual bool IsEditPending(int equipment, int element, int settingKey, int itemId);
  virtual bool IsExpanded();
  virtual void SetExpanded(bool expanded);
  virtual int GetTitleKey();
  virtual int GetSettingKey();
  // Arms the deferred load: a 2 ms (range, user-defined function, D/A
  // output) or 5 ms timer that posts WM_RELOAD_SETTINGS to the panel, and
  // the main frame's busy flag.
  virtual void ScheduleLoad();
  // Counts one deferred load as done; the last one restores the tree.
  virtual void FinishLoad();
  virtual bool QueryLeave();
  virtual void ClearInstance(int place);
  // The refresh other panels ask for after a change of theirs that this
  // panel shows (panelkit::ReloadPlacedPanels): which field (where the
  // panel reads it) and whether changed tree cells are highlighted. The
  // base has nothing to reload.
  virtual int ReloadPanel(int field, int highlight);

  // The template id the host created the panel with.
  int DialogId() const { return dialogId_; }
  void SetDialogIdForCreate(int id) { dialogId_ = id; }
  fw::HTREEITEM TreeGroupItem() const { return treeGroup_; }

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  // Title strip zones.
  enum Zone { kZoneNone = 0, kZoneFavorite = 1, kZoneNext = 2, kZonePrevious = 4, kZoneCollapse = 8 };
  // The zone a client point falls in: the strip's marks (favourite, next,
  // previous), else anywhere else on the strip (fold).
  int HitTestTitle(int x, int y) const;
  // A left press at a client point: the title strip's action for its zone.
  void OnTitleClick(int x, int y);
  // The tooltip of a zone (empty: none).
  static QString TitleTipText(int zone);
  CStaticIcon& TitleStrip() { return titleStrip_; }
  const fw::ToolTipCtrl& ToolTip() const { return toolTip_; }

  bool PreTranslateMessage(fw::MSG* msg) override;

 protected:
  void OnTimer(fw::UINT_PTR id) override;
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  void OnLButtonDblClk(fw::UINT flags, fw::POINT point) override;

  // The deferred load's first step: the panel's tree group, then
  // ScheduleLoad. Panels call it from LoadTreeItems(1).
  void AddTreeGroup();
  // The opening of a panel's LoadTreeItems(mode): mode 1 is the first step
  // (AddTreeGroup) and answers true, the load itself comes later; any other
  // mode answers false.
  bool AddsTreeGroup(int mode);

  fw::HTREEITEM treeGroup_ = nullptr;
  int titleKey_ = 0;
  int settingKey_ = 0;
  CStaticBitmap picture_;
  CStaticIcon titleStrip_;
  CGroupBoxEx frame_;
  bool expanded_ = true;
  fw::ToolTipCtrl toolTip_;
  int clickX_ = 0;
  int clickY_ = 0;
  int dialogId_ = 0;
};

// The deferred panel loads still to finish (under the panel-refresh lock,
// element 3 of the lock table). Whether the host has loaded its panels once
// is AppServices::SettingLoadedOnce.
int& PendingLoadCount();
