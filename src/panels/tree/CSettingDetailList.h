#pragma once

#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "controls/CDetailListHeaderCtrl.h"
#include "controls/CDetailListTreeCtrl.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/ImageList.h"

namespace fw {
struct DlgTemplate;
}

// One row of the list dialog's tree.
//   level:      0 a top-level row, 1 a child of the last top-level row
//   kind:       the check tree's row kind (1 a check row)
//   languageId: language group 3 id of the label; 0 shows `text`
struct DetailListRow {
  const char* text;
  int rowId;
  int bitCount;
  int level;
  int kind;
  int languageId;
};

// CSettingDetailList: the modal "List" dialog (template 1607) in which the
// operator chooses which parameter tree columns each instrument shows. Per
// configured instrument the tree holds a check row ("QX1" ...) with two
// check rows under it, "Common" and "Element"; the element row has one
// check box per element column of the setting instrument. The choice comes
// from and goes back to ColumnChoices: read when the dialog opens, written
// on OK only.
class CSettingDetailList : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 1607;
  static constexpr int kTreeId = 1762;
  static constexpr int kHeaderId = 1;
  static constexpr int kLabelWidth = 160;
  static constexpr int kCellWidth = 80;
  // Rows per instrument, and the instruments a table has rows for.
  static constexpr int kRowsPerInstrument = 3;
  static constexpr int kInstruments = 4;

  explicit CSettingDetailList(fw::Wnd* owner = nullptr);
  ~CSettingDetailList() override;
  QString GetClassName() const override { return QStringLiteral("CSettingDetailList"); }

  // The dialog whose run is open, or a window-less instance that answers
  // with an empty tree (made once, on the user-interface thread).
  static CSettingDetailList* GetSettingDetailList();
  static const fw::DlgTemplate& Template();
  // The rows of every instrument index, in order.
  static const std::vector<DetailListRow>& RowTable();

  // Without a setting instrument the dialog does not come up: -1.
  fw::INT_PTR DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;

  // ---- Steps (public for the tests) ----
  void CreateDetailListItem();
  // The row's text: its label, then for an element row one cell per
  // element; empty when there is no setting instrument.
  QString CreateSubItem(int row);
  QString GetSubItemFuction(int rowId);
  void getParam();
  bool setParam();
  void SetSubItemText(fw::HTREEITEM item, int column, const QString& itemText, const QString& newText);
  void setupHeader();
  void updateColumnWidths();
  void layoutControls();
  void autoSizeColumn(int column);
  int measureItemWidth(fw::HTREEITEM item, int column, int depth) const;
  void shrinkToFit(int dx, int dy);
  void setCaptions();

  CDetailListTreeCtrl& Tree() { return tree_; }
  CDetailListHeaderCtrl& Header() { return header_; }
  const std::vector<fw::HTREEITEM>& Items() const { return items_; }
  // Row id -> the row's value bits.
  const std::map<int, int>& Values() const { return values_; }
  int ElementCount() const { return elementCount_; }

 private:
  bool settingInstrument(const char* method);
  void copyChecks();

  fw::Wnd* owner_ = nullptr;
  int entryCount_ = 0;
  int elementCount_ = 0;
  bool hasInstrument_ = false;
  std::map<int, int> values_;
  std::vector<int> columnWidths_;
  int totalWidth_ = 0;
  int headerHeight_ = 0;
  std::vector<fw::HTREEITEM> items_;
  std::unique_ptr<fw::ImageList> checkImages_;
  CDetailListHeaderCtrl header_;
  CDetailListTreeCtrl tree_;
};
