#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

#include "controls/CColorButton.h"
#include "controls/CSetupListCtrl.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/ImageList.h"
#include "instrument/FunctionListItem.h"
#include "views/COrderCustomTreeCtrl.h"

struct NumericListViewSetting;
class CEquipment;

// The setup dialog (224) of one numeric-list view: the harmonics list of
// one instrument on the measure or the analyze side. It edits the view's
// record: font size, text and background colours, five "Harmonics Data"
// rows and two "Harmonics List" rows (each a trace tick, a function and an
// element). OK and Apply write the record and rebuild its harmonic items;
// on the measure side they also have the instrument's list items
// programmed again. The "Order Condition" area (order filters and the
// custom order tree) lives in the dialog only and is never stored.
class CNumericListSetupDlg : public fw::Dialog {
 public:
  explicit CNumericListSetupDlg(fw::Wnd* owner);
  ~CNumericListSetupDlg() override;
  QString GetClassName() const override { return QStringLiteral("CNumericListSetupDlg"); }
  static const fw::DlgTemplate& Template();

  // The open dialog, or a window-less stand-in when none is open.
  static CNumericListSetupDlg* GetInstance();

  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  // Replaces field `column` of a custom order row's text with `newText`.
  void ApplyOrderCustomEdit(fw::HTREEITEM item, int column, const QString& itemText, const QString& newText);
  const std::vector<int>& CustomColumnWidths() const { return customWidths_; }
  int CustomHeaderCount() const { return customHeader_.GetSafeHwnd() ? customHeader_.GetItemCount() : 0; }

  // Control ids.
  static constexpr int kFontCombo = 1167;
  static constexpr int kTextColor = 1294;
  static constexpr int kBackColor = 1297;
  static constexpr int kDataList = 1713;
  static constexpr int kOrderList = 1715;
  static constexpr int kOrderGroup = 1785;
  static constexpr int kOrderCondition = 1763;
  static constexpr int kUsual = 1786;
  static constexpr int kCustom = 1792;
  static constexpr int kRangeStart = 1532;
  static constexpr int kRangeEnd = 1533;
  static constexpr int kGroupPer = 1794;
  static constexpr int kGroupType = 1795;
  static constexpr int kCustomTree = 1793;
  static constexpr int kCustomHeader = 1799;
  static constexpr int kApply = 12321;
  // The element cell of a function without elements.
  static const QString& NoElementText();

  // Set by the owner before DoModal.
  int analyze = 0;
  int equipment = 0;

  // What the dialog edits (the members of its controls).
  int modified = 0;
  fw::COLORREF textColor = 0;
  fw::COLORREF backColor = 0;
  int fontSize = 0;
  QString fontText = QStringLiteral("6");
  int orderCondition = 1;
  int orderFilter = 0;
  int rangeStart = 0;
  int rangeEnd = 99;
  int groupPer = 98;
  int groupType = 0;
  std::map<int, int> OrderCustomMap;
  std::vector<FunctionListItem> functionRows;
  std::vector<FunctionListItem> orderFunctionRows;

  CSetupListCtrl DataList;
  CSetupListCtrl OrderList;
  CColorButton TextButton;
  CColorButton BackButton;
  COrderCustomTreeCtrl CustomTree;
  std::vector<fw::HTREEITEM> CustomItems;

  // The check box of a list's title (0 Harmonics Data, 1 Harmonics List).
  bool HeaderChecked(int list) const { return headerChecked_[list & 1]; }
  bool HeaderEnabled(int list) const { return headerEnabled_[list & 1]; }
  // Whether an Apply stored the record since the dialog opened.
  bool Applied() const { return applied_; }

  // The steps of the dialog, public for its owner and tests.
  void enableControl();
  void setParam();
  void layoutOrderCondition();
  void setAllChecks(int list, bool ticked);
  void updateHeaderCheck(int list);
  void updateOrderCustomWidths();
  void fitOrderCustomColumn(int column);

 protected:
  void OnDestroy() override;

 private:
  void updateCaptions();
  void initializeControl();
  void getParam();
  void setListSelectData();
  void createOrderCustomColumns();
  void CreateOrderCustomItem();
  QString CreateSubItem(int row) const;
  void layoutOrderCustom();
  void onListMessage(int list, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);
  void onHeaderClick(int list);
  void onCustomTicks();
  void onColour(bool text);
  void showHeaderCheck(int list);
  int getOrderCustomTextWidth(fw::HTREEITEM item, int column, int depth) const;
  CSetupListCtrl& list(int which) { return which == 0 ? DataList : OrderList; }
  NumericListViewSetting* record() const;
  CEquipment* model() const;
  void logError(const char* method) const;

  fw::Wnd* owner_ = nullptr;
  QStringList dataHeaders_;
  QStringList listHeaders_;
  QStringList elementNames_;
  QStringList orderNames_;
  bool headerChecked_[2] = {false, false};
  bool headerEnabled_[2] = {true, true};
  bool applied_ = false;
  fw::RECT savedDialog_{};
  fw::RECT savedGroup_{};
  fw::RECT savedButtons_[3]{};
  fw::RECT savedTree_{};
  std::vector<int> customWidths_;
  std::unique_ptr<fw::ImageList> checkImages_;
  COrderCustomHeaderCtrl customHeader_;
  int customHeaderHeight_ = 0;
  int customTotalWidth_ = 0;
  int customTreeTop_ = 0;
};

// Runs the numeric-list setup of one instrument (equipment index 0-3) on
// the measure or analyze side, modal, for its owner (the numeric-list head
// view, which hears WM_VIEW_SETUP_CHANGED after each Apply). OK marks the
// record changed. Cancel puts the record back as it was at opening; after
// an Apply that also rebuilds the harmonic items from it and, on the
// measure side, programs the instrument's list items again. Returns IDOK or
// IDCANCEL.
fw::INT_PTR OpenNumericListSetup(bool analyze, int equipment, fw::Wnd* owner);
