#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/SettingHostCalls.h"
#include "base/SettingWheelRouter.h"
#include "controls/CMFCTabCtrlEx.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Static.h"
#include "panels/base/CSettingBase.h"
#include "panels/base/PanelHost.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/selectors/CSettingView.h"
#include "panels/base/ParameterTree.h"

class CDetailChildDlg;
class CDetailFavorite;
class CDetailSetting;
struct EquipmentEntry;

// One created panel on a page.
struct PanelEntry {
  int settingKey = 0;
  int dialogId = 0;
  int titleKey = 0;
  std::unique_ptr<CSettingBase> panel;
  int width = 0, height = 0;        // full size
  int curWidth = 0, curHeight = 0;  // shown size (25 high while collapsed)
  int place = kPlaceSetting;
  bool expanded = true;
  CSettingBase::NotifyCallback notify = nullptr;
};

// The setting window: one dialog (template 398) in the setting control bar
// with the tab strip (target, view, list, copy), the favourites page above
// the setting page, and every setting panel. There is one host in the
// process; panels, the tree and the main frame reach it through
// GetDetailParameterMain.
class CDetailParameterMain : public fw::Dialog,
                             public ISettingTabHost,
                             public ISettingViewHost,
                             public ParameterTreeHost,
                             public PanelHost,
                             public SettingHostCalls,
                             public SettingWheelRouter {
 public:
  static constexpr int kTemplateId = 398;
  static constexpr int kTabAreaId = 1708;
  static constexpr int kFavoriteAreaId = 1529;
  static constexpr int kSettingAreaId = 1043;
  static constexpr int kCollapsedHeight = 25;
  static constexpr fw::COLORREF kBackColor = 0x9FCA89;  // RGB(0x89, 0xCA, 0x9F)

  explicit CDetailParameterMain(fw::Wnd* parent = nullptr);
  ~CDetailParameterMain() override;
  QString GetClassName() const override { return QStringLiteral("CDetailParameterMain"); }

  bool OnInitDialog() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- Instruments ----
  static int GetEquipmentCount();
  static int GetMaxElementCount();
  bool IsAllTarget() const override;
  fw::Wnd& HostWindow() override { return *this; }
  // The target instrument index (0..3) and element number of the selected
  // target button (none or all: 0 and 1).
  int TargetEquipment() const;
  int TargetElement() const;

  // ---- Panel set ----
  int CreateSettingDialog();
  void DestroySettingDialogs();
  void ReloadSettingDialogs() override;
  CSettingBase* FindSettingDialog(int settingKey);
  // The panel of a setting key on a page (0 favourites, 1 setting), or null.
  CSettingBase* FindSettingDialog(int settingKey, int place) override;
  int GetSettingDialogPlace(CSettingBase* panel) override;
  CSettingBase* GetMainSettingDialog(CSettingBase* panel);
  bool IsFavoriteDialog(CSettingBase* panel);
  int ShowSettingDialog(CSettingBase* panel, int mode, bool keepScroll, bool post) override;
  void ShowAllSettingDialogs(bool expand, bool relayout) override;
  void RegenerateSettingDialog(CSettingBase* panel, int ignored, int newHeight) override;
  void FavoriteSettingDialog(CSettingBase* panel, bool on, int settingKey, bool relayout) override;
  void ScrollToNeighbour(CSettingBase* panel, int place, bool next) override;
  int DisplayDialog(int place, bool ignoreScroll) override;
  void RepaintOwnDrawnPanels() override;
  void LayoutPages(int favoriteMode, int settingMode) override;
  fw::HWND PageWindow(bool favorites) const override;

  // ---- Synchronisation ----
  int SyncSettingDialog(CSettingBase* sender, int settingKey, int a, int b, int c, int d, bool updateTree, int itemId,
                        const std::vector<int>* parents) override;
  void SyncSettingDialogItems(CSettingBase* sender, int settingKey, int equipment, int element, int field,
                              bool updateTree, int itemId, const std::vector<int>* parents);
  void SyncAllSettingDialogs(int equipment, int element) override;
  void SyncReLoadSettingDialogs(CSettingBase* sender, int equipment, int element, const std::vector<int>& keys,
                                bool updateTree, bool highlight) override;

  // ---- Calculator ----
  void SetCalculator(std::unique_ptr<SettingCalculator> calc) override { calc_ = std::move(calc); }
  SettingCalculator* Calculator() const override { return calc_.get(); }
  void ShowCalc(int row, const QString& expression) override;
  bool CheckCalcEditing() override;
  void CloseCalc() override;

  // ---- SETTINGINFO ----
  bool LoadSettingInfo(const QString& path);
  // False (logged) when the section did not reach the file.
  bool SaveSettingInfo(const QString& path);

  // ---- Tab strip ----
  std::unique_ptr<CSettingBarChild> CreateTabPage(int tab) override;
  QString TabToolTip(int tab) override;
  CMFCTabCtrlEx& TabCtrl() { return tabs_; }
  // How the tab pages are made (the selectors' library registers them).
  using TabPageFactory = std::function<std::unique_ptr<CSettingBarChild>()>;
  static void SetTabPageFactory(int tab, TabPageFactory factory);

  // ---- Shell calls ----
  void SetControlBar(fw::Wnd* bar) { bar_ = bar; }
  void ShowSettingBar(bool show) override;
  void LeaveSettingMode() override;
  void UpdatePanelCaptions() override;
  void RouteWheel(fw::HWND target, int delta, int screenX, int screenY) override;

  // ---- State ----
  const std::vector<SettingDialogInfo>& AvailableDialogs() const { return available_; }
  int LoadedTargetActive() const { return loadedTargetActive_; }
  int LoadedViewActive() const { return loadedViewActive_; }
  std::vector<PanelEntry>& PageEntries(int place) { return pageMap_[place]; }
  CDetailChildDlg* Page(int place) const;
  int FavoriteMode() const { return favoriteMode_; }
  int SettingMode() const { return settingMode_; }
  int TreeColumnMode() const { return tabs_.columnMode; }
  std::array<int, 4>& ColumnMasks() { return columnMasks_; }
  int* TreeEditCounts() override { return treeEditCounts_.data(); }

  // ---- What the parameter tree asks: the panels of the favourites page,
  // then of the setting page, each top to bottom ----
  int PanelCount() override;
  int PanelSettingKey(int n) override;
  bool PanelQueryLeave(int n) override;
  int PanelApplyTreeEdit(int n, int equipment, int element, int settingKey, int itemId) override;
  bool PanelIsEditPending(int n, int equipment, int element, int settingKey, int itemId) override;
  std::optional<int> GetControlEditMode(int equipment, int element, int settingKey, int itemId,
                                        ControlEditMode& mode) override;
  bool GetSettingEquipment(EquipmentEntry& entry) override;

  // The column commands of menu 104.
  void OnColumnAuto();
  void OnColumnAll();
  void OnColumnLock();
  void OnColumnSet();

 protected:
  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;

 private:
  void createPages();
  void createSettingDialogs();
  bool createDialogEntry(PanelEntry& entry, CDetailChildDlg* page, const SettingDialogInfo& row, int place);
  void destroyEntry(PanelEntry& entry);
  PanelEntry* findEntry(CSettingBase* panel, int* place = nullptr);
  void handModelToTabs(int kindWhenNone);
  void applyColumnMasks(const std::array<int, 4>& masks);
  void hidePoppedPage();
  CSettingBase* panelAt(int n);

  fw::Static tabArea_;
  CMFCTabCtrlEx tabs_;
  std::unique_ptr<CDetailFavorite> favorite_;
  std::unique_ptr<CDetailSetting> setting_;
  std::vector<SettingDialogInfo> available_;
  std::map<int, std::vector<PanelEntry>> pageMap_;
  int favoriteMode_ = 0;
  int settingMode_ = 0x10001;
  std::array<int, 4> columnMasks_ = {-1, -1, -1, -1};
  std::array<int, kSettingKeyCount> treeEditCounts_ = {};
  std::unique_ptr<SettingCalculator> calc_;
  fw::Wnd* bar_ = nullptr;
  // What the last LoadSettingInfo chose for the selectors (their pages may
  // come later).
  int loadedTargetActive_ = 2002;
  int loadedViewActive_ = 2001;
  // The parameter tree the panels last loaded their groups into
  // (ParameterTreeGeneration); -1 before the first load.
  int loadedTree_ = -1;
};

// The host of the run: the registered one, else a window-less default made
// once on the user-interface thread (null when asked from another thread
// before either exists). The host registers itself in OnInitDialog and
// unregisters when it goes.
CDetailParameterMain* GetDetailParameterMain();

// Installs (or removes) the AppServices hooks through which the connect
// pane, the file pane and the configuration store reach the host of the run:
// DestroySettingDialogs, CreateSettingDialog, LoadSettingInfo,
// SaveSettingInfo and SyncAllSettingDialogs.
void InstallSettingHostHooks(bool install);
