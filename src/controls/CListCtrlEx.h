#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <map>
#include <set>
#include <vector>

#include "controls/CEditingListCtrl.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/ToolTipCtrl.h"

class CListEdit;
class CListComboEx;

// Shared by the program's report lists and their in-place editors.

// The row under a client point, walking the visible rows and the columns
// from the row's left edge; *column is the column (0 when none), -1 when no
// row and column match. Outside report view the plain hit test.
int ListSubItemHitTest(const fw::ListCtrl& list, fw::POINT point, int* column);
// The row rectangle of a cell whose column has been scrolled into view
// (a column left of or beyond the visible part scrolls its left edge in),
// and the rows' area.
bool ScrollCellIntoView(fw::ListCtrl& list, int item, int column, fw::RECT* row, fw::RECT* client);
// The left edge of a column from the row's left edge.
int ColumnOffset(const fw::ListCtrl& list, int column);
// An in-place editor that is done: hidden now, deleted once the handler
// running at the moment (often its own focus loss) has returned.
void DeleteEditorLater(fw::Wnd* editor);

// A list's own actions on input it sees before its owner does (a Space
// release that ticks a row or toggles its state) ask this first: the
// owner's layer may hold a list's input for a while (the setting window
// while what the instrument holds is not known), and a held list leaves
// the input to its owner. Without a hold nothing is held.
using ListInputHold = std::function<bool(const fw::Wnd& list)>;
void SetListInputHold(ListInputHold hold);
bool ListInputHeld(const fw::Wnd& list);

// CListCtrlEx: the program's report list with in-place cell editing, check
// columns whose ticks the list keeps itself, cell colours from item-data
// bits, and column auto-sizing. The owner configures it through the public
// fields after construction and hears from it by posted messages to
// notifyWnd: WM_LISTEDIT_COMMIT (item, column) after a drop-down choice,
// WM_LISTEDIT_END (item, column) after a text edit (also a cancelled one),
// WM_LIST_ITEMCLICK (item, list or 0) after a tick or a state-icon click.
//
// Item data: bit 0 set = the row is enabled; bit n (n >= 1) set = cell n is
// disabled. Data in -256..-1 marks a special row (label drawn left-aligned,
// no check images); -1 also draws the row dark red.
class CListCtrlEx : public CEditingListCtrl {
 public:
  // listKind values.
  enum ListKind {
    kDefault = 0,      // sizing with a temporary measuring column
    kChecked = 1,      // plain checked list: no measuring column, no editing
    kFilePane = 2,     // model and module picture columns, row tooltips
    kUserFunction = 3, // state-icon clicks and Space reported with lParam 0
    kRedDisabled = 4,  // as 3, disabled cells red
    kAnalogOut = 5,
    kMotor = 6,        // disabled cells grey; measuring column
    kAuxInput = 7,
    kHarmonicGroup = 8,
  };

  CListCtrlEx();
  ~CListCtrlEx() override;
  QString GetClassName() const override { return QStringLiteral("CListCtrlEx"); }

  // ---- Set by the owner ----
  fw::Wnd* notifyWnd = nullptr;  // null: no notifications
  int listKind = kDefault;
  fw::DWORD checkColumns = 0;    // bit n: column n shows a check image
  fw::DWORD editColumns = 0;     // bit n: column n takes the text editor
  int editKind = 0;              // CListEdit kind; 2 also tests per item
  bool twoClickEdit = false;     // a click on a new row only records it
  int textLimit = 0;             // kinds 0 and 1; 0 = 1024
  int iconColumn = -1;           // kind 2: model pictures
  int moduleColumn = -1;         // kind 2: module pictures
  std::vector<std::vector<QString>> itemToolTips;    // kind 2, per row
  std::vector<std::vector<fw::RECT>> itemIconRects;  // kind 2, per row
  // Image 0 the empty box, image 1 the ticked box (16 x 16, magenta clear).
  fw::ImageList checkImages;

  // ---- Operations ----
  void AdjustColumnWidth(int column = -1);
  // From now on the column is edited with a drop-down of these choices;
  // an empty list: no drop-down (the text editor where editable).
  void SetComboList(int column, const QStringList& choices);
  // Forgets every column's choices: each cell is edited as text again.
  void ClearComboLists() { comboChoices_.clear(); }
  // Opens the editor of a cell; true when an editor was asked for.
  bool EditCell(int item, int column);
  // The row under a client point and its column; -1 when none.
  int CellHitTest(fw::POINT point, int* column) const;
  void ResetToolTips();
  void ClearToolTipData();
  void ClearItemToolTips() { ClearToolTipData(); }

  // The tick of a row's check cells (kept per row).
  bool IsTicked(int item) const { return ticked_.count(item) != 0; }
  void SetTicked(int item, bool ticked);

  // The open editors (null when none), and whether one is open.
  CListEdit* GetTextEditor() const { return textEditor_; }
  CListComboEx* GetComboEditor() const;
  bool IsEditing() const { return editing_; }
  // Kind 2: the row tooltips (null until the mouse first moves over the list).
  const fw::ToolTipCtrl* GetToolTip() const { return toolTip_; }

  // Picture ids of kind 2: a model's display name (the picture its driver
  // answers for the kind of that name), a module code (-1 none).
  static int ModelIconId(const QString& modelName);
  static int ModuleIconId(const QString& code);
  // How many of a row's models name their input modules (their modules are
  // drawn per instrument, a group picture before each, when more than one).
  static int GroupedModuleModels(const QStringList& modelNames);

  bool PreTranslateMessage(fw::MSG* msg) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  void OnLButtonUp(fw::UINT flags, fw::POINT point) override;
  void OnScrolled() override;
  void OnDestroy() override;

 private:
  void OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result);
  CListEdit* ShowTextEditor(int item, int column);
  CListComboEx* ShowComboEditor(int item, int column, const QStringList& choices, int selection);
  void UpdateItemToolTip(int item);
  void ensureToolTip();
  void deleteTextEditor();
  void toggleTick(int item);
  void post(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);
  int columnOffset(int column) const;
  // The row's rectangle with the cell scrolled into view, and the rows' area.
  bool cellInView(int item, int column, fw::RECT* row, fw::RECT* client);
  void drawIconColumn(fw::DC& dc, const fw::RECT& cell, const QString& text, int* groupedModels);
  void drawModuleColumn(fw::DC& dc, int item, const fw::RECT& cell, const QString& text, int groupedModels);

  CListEdit* textEditor_ = nullptr;
  fw::HWND comboHwnd_ = 0;
  std::set<int> ticked_;
  std::map<int, QStringList> comboChoices_;
  int lastClickedItem_ = -1;
  bool editing_ = false;
  fw::ToolTipCtrl* toolTip_ = nullptr;
  bool toolTipsDirty_ = true;
};
