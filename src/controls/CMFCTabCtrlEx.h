#pragma once

#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "controls/CSettingBarChild.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/PictureTabCtrl.h"

// What the setting window's tab strip asks of its host: the pages (made by
// the setting window, which knows their classes), the calculator's state
// and the tabs' tooltips.
class ISettingTabHost {
 public:
  virtual ~ISettingTabHost() = default;
  // A new, not yet created page for a tab: 0 target, 1 view, 2 column
  // (a view page that is never shown), 3 copy.
  virtual std::unique_ptr<CSettingBarChild> CreateTabPage(int tab) = 0;
  // True when no calculator holds unapplied edits or the user lets them go.
  virtual bool CheckCalcEditing() { return true; }
  virtual void CloseCalc() {}
  virtual QString TabToolTip(int tab) { (void)tab; return QString(); }
};

// CMFCTabCtrlEx: the strip of picture tabs at the top of the setting
// window. Each 48 x 48 picture sums up a choice (the target instrument and
// element over the model's picture, the view mode); a press on a tab pops
// its page out below the strip instead of switching pages inside it, and a
// second press, a press on the strip beside the tabs or anywhere else in
// the program closes it. Tab 2 opens the tree's column menu.
class CMFCTabCtrlEx : public fw::PictureTabCtrl {
 public:
  static constexpr int kControlId = 5000;
  static constexpr int kCellCount = 49;
  static constexpr int kCell = 48;
  static constexpr int kMaxTabWidth = 56;
  static constexpr fw::COLORREF kTabsAreaColor = 0x7A956D;
  static constexpr int kColumnMenu = 104;
  // The SET entry's check-column picture, checked or not.
  static constexpr int kSetMark = 383;
  enum ColumnMode { ColumnAuto = 1, ColumnAll = 2, ColumnLock = 4 };
  enum ColumnCommand { CmdAuto = 32881, CmdAll = 32883, CmdSet = 32886, CmdLock = 32888 };

  CMFCTabCtrlEx();
  ~CMFCTabCtrlEx() override;
  QString GetClassName() const override { return QStringLiteral("CMFCTabCtrlEx"); }

  void SetHost(ISettingTabHost* host) { host_ = host; }

  // Builds the strip and its four pages (once, at the host's start).
  bool CreateTabs(fw::Wnd* parent, fw::RECT rect);
  // Builds them again; the column and copy tabs only while more than one
  // instrument is registered.
  bool RecreateTabs(fw::Wnd* parent, fw::RECT rect);
  // Rebuilds the target and copy pages' buttons and widens the view page.
  void UpdateTabs();
  // Every tab's picture from its page's choice.
  void UpdateTabIcons();
  // A mouse press anywhere in the program while the setting mode is on.
  void HideActivePage(const fw::MSG* msg);
  // The instrument number of the target page's choice (1 for none or all).
  int GetSelectedEquipment() const;
  // Pops out page 0, 1 or 3, opens the column menu for 2, or hides all (-1).
  void ShowPage(int page);
  int GetTabImage(int tab) const;
  bool CreateImageList();

  int modelKind = 8;
  int columnMode = ColumnAuto;

  int PoppedPage() const { return popped_; }
  CSettingBarChild* Page(int tab) const;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  const fw::RECT& StripRect() const { return stripRect_; }
  // The image cell of a target key ((instrument << 16) | element), -1 when
  // the key has none.
  int TargetCell(unsigned key) const;
  int ViewCell(int mode) const;
  // The picture of a model kind (the tab's background picture).
  static int ModelPicture(int modelKind);

 protected:
  int OnCreate() override;
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  void FillTabsArea(fw::DC* dc, const fw::RECT& area) override;
  void Draw3DTab(fw::DC* dc, int tab, bool active) override;

 private:
  bool build(fw::Wnd* parent, fw::RECT rect, bool allTabs);
  void destroyAll();
  int maxPageWidth() const;
  void showColumnMenu();
  void takeStripRect();

  ISettingTabHost* host_ = nullptr;
  int popped_ = -1;
  fw::RECT stripRect_;
  std::map<unsigned, int> targetImages_;
  std::map<int, int> viewImages_;
  int columnImage_ = 0;
  int copyImage_ = 0;
  std::vector<std::unique_ptr<CSettingBarChild>> pages_;
  fw::Bitmap setUnchecked_;
  fw::Bitmap setChecked_;
};
