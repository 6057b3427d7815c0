#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/CEditingListCtrl.h"
#include "controls/SetupListText.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ListCtrl.h"

class CListEdit;
class CListEditTimer;

// The owner's callback: (list, message, wParam, lParam); its result is not used.
//   WM_LIST_ITEMCLICK (item, 0)   a click in a row's kind-1 column
//   WM_LIST_HEADERCLICK (0, 0)    a click on the title of a kind-1 column 0
//   WM_LISTEDIT_COMMIT (0, LVITEM*) a drop-down choice (lParam of the LVITEM
//                                 the chosen index)
//   WM_LISTEDIT_END (0, 0)        a text or time-span edit ended
using SetupListCallback = std::function<void(fw::Wnd* list, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam)>;

// CSetupListCtrl: the view setup dialogs' report list, whose cells are edited
// by the kind of their column (columnKinds):
//    1 the row's check box             3 drop-down, the row's number (list 3)
//    4/5 a pair of numbers, kept ordered (4 the larger)
//    6 a number                        7 colour drop-down (list 7)
//    8, 13 drop-downs                  9 drop-down (list 9; with linked
//   10 function drop-down (list 10)      columns only for a power function)
//   11 element drop-down (list 11, or 12 for element-only functions)
//   12, 14 nothing                    19 drop-down when kind19Editable
//   20, 21 a real number in 0.1..100  22, 23 rows of their own (range, time
//   24 drop-down on every row           span, dates, times, "All" rows)
// The item data of a row is its enable mask: bit n set, cell n can be edited
// and is drawn in the text colour; clear, it is grey and opens nothing
// (kind-24 cells open anyway and show the clear bit in green).
//
// Committed values are written into the cells here, with the dependent cells
// kept consistent; the owner hears of them through the callback.
class CSetupListCtrl : public CEditingListCtrl {
 public:
  CSetupListCtrl();
  ~CSetupListCtrl() override;
  QString GetClassName() const override { return QStringLiteral("CSetupListCtrl"); }

  // ---- Set by the owner ----
  std::vector<int> columnKinds;
  fw::COLORREF textColor;
  fw::COLORREF backColor;
  SetupListCallback callback;
  bool readOnly = false;
  bool linkedColumns = false;
  bool kind19Editable = false;
  fw::DWORD numericColumns = 0;   // bit n: column n at least "999999.9999" wide
  bool allowUnlisted = false;     // kinds 10 and 24 open on a text not in the list
  int allColumnsCount = 0;        // value columns 2..count+1 that "All" fills
  int rememberingMode = -1;       // remembered kind-10 choices: 3 (virtual list: 0)

  // ---- Operations ----
  void AdjustColumnWidth(int column = -1);
  // Kinds 3, 7-14 and 19; other kinds are ignored.
  void ClearChoices(int kind);
  void AddChoice(int kind, const QString& text);
  const QStringList& Choices(int kind) const;
  void ClearEnableFlags() { enableFlags_.clear(); }
  void AddEnableFlag(bool enabled) { enableFlags_.push_back(enabled); }
  // Whether the number in the row's first kind-3 column has its flag set
  // (without a kind-3 column: the first flag).
  bool IsNumberEnabled(int item) const;
  bool IsRememberedColumn(int column) const;
  // Sets a cell; a remembered column also keeps the choice index of the row.
  virtual void SetCell(int item, int column, const QString& text, int choiceIndex);
  int RememberedChoice(int item) const;

  // The open editors (null when none) and the last drop-down opened.
  CListEdit* GetTextEditor() const { return textEditor_; }
  CListEditTimer* GetTimeEditor() const { return timeEditor_; }
  fw::Wnd* GetDropDown() const;
  fw::Wnd* GetDateEditor() const;

  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;

 protected:
  // The virtual list's form of the same control.
  explicit CSetupListCtrl(bool ownerData);
  // The row's enable mask.
  virtual fw::DWORD RowBits(int item) const;
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  void OnTimer(fw::UINT_PTR id) override;
  void OnDestroy() override;

  void ShowComboEditor(int item, int column, const QStringList& choices, bool allowUnlistedHere);
  void ShowTextEditor(int item, int column);
  void ShowTimeEditor(int item, int column);
  void ShowDateEditor(int item, int column, const fw::SYSTEMTIME& time, bool dateFormat);
  void notify(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);
  int kindOf(int column) const;
  bool cellEnabled(int item, int column) const { return ((RowBits(item) >> (column % 32)) & 1u) != 0; }

  const bool virtual_;
  std::unique_ptr<fw::Font> font_;
  std::map<int, int> remembered_;

 private:
  void OnClick(fw::NMHDR* header, fw::LRESULT* result);
  void OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result);
  void OnCustomDraw(fw::NMHDR* header, fw::LRESULT* result);
  void OnItemChanging(fw::NMHDR* header, fw::LRESULT* result);
  void OnColumnClick(fw::NMHDR* header, fw::LRESULT* result);
  void OnSwallowClick(fw::NMHDR* header, fw::LRESULT* result);
  fw::LRESULT OnListEditCommit(fw::LPARAM lParam);
  fw::LRESULT OnDateEditEnd(fw::LPARAM lParam);
  void openEditorAt(int item, int column);
  void applyCommit(int row, int column, int choice);
  void setCells(int row, int first, int last, const QString& text);
  bool elementOnly(int item, const QString& function) const;
  void deleteTextEditors();
  double number(int item, int column) const;
  QString choice(int kind, int index) const;

  std::map<int, QStringList> choices_;
  std::vector<bool> enableFlags_;
  CListEdit* textEditor_ = nullptr;
  CListEditTimer* timeEditor_ = nullptr;
  fw::HWND dropDown_ = 0;
  fw::HWND dateEditor_ = 0;
};

// CVirtualListCtrl: the numeric views' list in owner-data form. The owner
// supplies the texts (LVN_GETDISPINFO) and keeps the values: a drop-down
// choice only goes to the callback. The enable masks are a list of their own
// (itemEnable, one per row once not empty; an empty list opens nothing); no
// cell is drawn disabled; kinds 22-24 open nothing.
class CVirtualListCtrl : public CSetupListCtrl {
 public:
  CVirtualListCtrl();
  QString GetClassName() const override { return QStringLiteral("CVirtualListCtrl"); }

  std::vector<fw::DWORD> itemEnable;

  // Every set stores -1 as the row's remembered choice.
  void SetCell(int item, int column, const QString& text, int choiceIndex) override;
  // A font of the list's own with this character height.
  void SetFontSize(int height);

 protected:
  fw::DWORD RowBits(int item) const override;
};

// The function names that choose an element only, for a row whose number is
// enabled (A) or not (B).
const QStringList& ElementOnlyFunctionsA();
const QStringList& ElementOnlyFunctionsB();
