#pragma once

#include <QString>

#include <vector>

#include "framework/ui/Wnd.h"

// fw::TabCtrl: a row of tabs over a framed display area that holds the
// pages, which are child windows of the tab control.
//
// A click on another tab by the user sends TCN_SELCHANGING, then (unless the
// parent answered non-zero) selects it and sends TCN_SELCHANGE; SetCurSel
// from code sends nothing. Pages given with SetPage are placed at the top
// left of the display area and only the selected tab's page is shown, on a
// user's selection and on SetCurSel alike; a parent that shows its own pages
// simply does not give any.
//
// A user's click on a tab also gives the control the keyboard focus (the
// arrows and the owner's paging keys then act on it). The focus tab is the
// selected one: SetCurFocus on another tab selects it as the user would,
// with both notifications.
//
// With TCS_OWNERDRAWFIXED the control draws each tab's frame and hands the
// inside to DrawItem (ODT_TAB records: the tab's index, its rectangle in the
// control's client coordinates, ODS_SELECTED on the current tab).
namespace fw {

constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr UINT ODT_TAB = 101;

class TabCtrl : public Wnd {
 public:
  TabCtrl();
  ~TabCtrl() override;
  QString GetClassName() const override { return QStringLiteral("TabCtrl"); }

  // Inserts a tab before index (clamped); returns its index, -1 on failure.
  int InsertItem(int index, const QString& text);
  bool DeleteItem(int index);
  bool DeleteAllItems();
  int GetItemCount() const;
  QString GetItemText(int index) const;
  bool SetItemText(int index, const QString& text);
  int GetCurSel() const;
  // Returns the previous selection, -1 when index is out of range.
  int SetCurSel(int index);
  // The tab with the focus (the selected tab; -1 without tabs).
  int GetCurFocus() const { return GetCurSel(); }
  void SetCurFocus(int index);
  // The tab's rectangle in the control's client coordinates.
  bool GetItemRect(int index, RECT* rect) const;
  // larger false: the window rectangle given becomes its display area;
  // true: the display area given becomes the window rectangle it needs.
  void AdjustRect(bool larger, RECT* rect) const;

  // The page of a tab (a child window of this control), or null.
  void SetPage(int index, Wnd* page);
  Wnd* GetPage(int index) const;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  QWidget* ContainerWidget() const override;

 private:
  friend class TabWidget;
  friend class TabBar;
  void userSelect(int index);
  void showSelectedPage();

  std::vector<Wnd*> pages_;
  int silent_ = 0;
};

}  // namespace fw
