#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/CIconButton.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/ConnectionSetting.h"
#include "panes/SearchModelFilter.h"

class CEquipment;

// The search result list: column kinds (1 check column, 2 button column)
// and a callback that hears of check and button clicks. Column 4 of each
// item holds its row index as text; every lookup from an item to its row
// goes through it. A cell of the button column is drawn as a push button,
// pressed and green while the owner says the row's remote flag is set.
class CEquipmentResultList : public fw::ListCtrl {
 public:
  CEquipmentResultList();
  QString GetClassName() const override { return QStringLiteral("CEquipmentResultList"); }

  using Callback = std::function<int(CEquipmentResultList& list, int code, int value, int row)>;
  std::map<int, int> ColumnKinds;
  Callback OwnerCallback;

  // The row index of an item (column 4), -1 when none.
  int RowOfItem(int item) const;
  // The item and column under a point of the list's client area; -1 when
  // none.
  int ListSubItemHitTest(fw::POINT point, int* column) const;

 private:
  void OnClick(fw::NMHDR* header, fw::LRESULT* result);
  void OnCustomDraw(fw::NMHDR* header, fw::LRESULT* result);
};

// One instrument of the result: its record, an instrument object to switch
// it to remote and back, and the row's flags.
struct SearchResultRow {
  ConnectionSetting setting;
  std::shared_ptr<CEquipment> equipment;
  int remote = 0;
  int checked = 0;
  int order = 0;
  bool selected = false;
};

// The search result dialog (395): the instruments found, filtered by
// interface and model family; the operator checks those to use (at most
// four, one interface, one model kind unless SearchOption is 2) and may put
// one into remote mode with its row's button. DoModal returns 1 with the
// checked rows marked selected, 2 when cancelled or nothing was checked.
// Every instrument left in remote goes back to local when the window goes.
class CEquipmentSearchResult : public fw::Dialog {
 public:
  CEquipmentSearchResult(const std::vector<ConnectionSetting>& found, fw::Wnd* parent = nullptr);
  ~CEquipmentSearchResult() override;
  // The template with the boxes registered now, and the boxes laid into it.
  static const ModelFilterLayout& Layout();
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CEquipmentSearchResult"); }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  void fillResultList(bool fit);
  void OnFilterClicked();
  void OnColumnClick(fw::NMHDR* header, fw::LRESULT* result);
  void OnBnClickedButtonUp();
  void OnBnClickedButtonDown();
  int Callback(int code, int value, int row);
  void sortItems(int column);
  void showSortMarks();

  std::vector<SearchResultRow> Rows;
  int InterfaceChecks[4] = {};
  int ModelChecks[kModelFilterBits] = {};  // by box bit
  int SyncCheck = 0;
  int InterfaceMask = 0;
  int ModelMask = 0;
  int SortStates[4] = {};
  CEquipmentResultList& List() { return list_; }

  // The interfaces' filter check box ids, by WireKind.
  static const int kInterfaceIds[4];

 private:
  void moveRow(int delta);
  std::vector<ModelFilterBox> boxes_;
  CEquipmentResultList list_;
  CIconButton up_, down_;
};
