#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "controls/TreeEditTypes.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/TreeCtrl.h"

class CTreeEdit;
class CTreeEditTimer;
class CTreeViewEx;

// CTreeCtrlEx: the tree-list of the parameter tree. Each row carries one
// cell per column of the tree view's header (the item text's fields joined
// by kTreeCellSeparator); a click on a value cell asks the setting window
// (editHost) for the cell's edit kind and opens that editor over the cell;
// the editors' end messages hand the new text to the registered tree view's
// ApplyEditedValue, and Tab or Enter move on to the next editable column.
// The context menu expands the tree to a level, and every expansion the
// user makes is recorded in the settings' TreeExpandStates.
class CTreeCtrlEx : public fw::TreeCtrl {
 public:
  // Level commands of the context menu (menu 464).
  enum : fw::UINT {
    kCmdExpandAll = 32865,
    kCmdCollapseAll = 32866,
    kCmdLevel1 = 32867,
    kCmdLevel2 = 32868,
    kCmdLevel3 = 32869,
    kCmdLevel4 = 32870,
    kCmdLevel5 = 32894,
  };
  static constexpr int kContextMenuId = 464;
  // The picture beside "Expand All" and "Collapse All", checked or not.
  static constexpr int kExpandMark = 383;
  static constexpr int kTextEditorId = 1;
  static constexpr int kListEditorId = 100;
  // Width of a cell's check-box zone.
  static constexpr int kCheckZoneWidth = 16;

  CTreeCtrlEx();
  ~CTreeCtrlEx() override;
  QString GetClassName() const override { return QStringLiteral("CTreeCtrlEx"); }

  // Opens the editor of a cell; true when the panel gave an edit kind other
  // than 0 (which also ends a search for the next editable column).
  bool EditItem(fw::HTREEITEM item, int column, bool inCheckZone);
  // The item and column under a point of the tree, and whether the point
  // lies in the cell's check-box zone; null when none.
  fw::HTREEITEM HitTestCell(fw::POINT point, int* column, bool* inCheckZone) const;
  // Field column of the item text; empty when the item has no such field.
  QString GetSubItemText(fw::HTREEITEM item, int column) const;
  void EditNextColumn(fw::HTREEITEM item, int column);

  void ExpandAll() { ShowLevel(6); }
  void CollapseAll() { ShowLevel(0); }
  // The level commands: the first root item expanded to the level.
  void ShowLevel(int level);
  void ExpandToLevel(fw::HTREEITEM item, int level, int depth);
  void RecordExpandState(fw::HTREEITEM item, std::vector<bool>& states) const;
  void RestoreExpandState(fw::HTREEITEM item, const std::vector<bool>& states, int& index);

  // The cell's rectangle for an editor (client coordinates); false when the
  // column is not shown.
  bool GetEditorRect(fw::HTREEITEM item, int column, bool clipRight, fw::RECT* rect) const;

  CTreeEdit* GetTextEditor() const { return textEditor_; }
  CTreeEditTimer* GetTimeEditor() const { return timeEditor_; }
  int GetLastEditedColumn() const { return lastEditedColumn_; }

  // ---- Set by the owner ----
  TreeEditHost* editHost = nullptr;
  // Width of column 0 (the tree view writes it).
  int firstColumnWidth = 0;
  // When set, every expansion the user makes re-records TreeExpandStates.
  bool recordExpansion = false;
  // Set while a list or date editor is open; scrolling repaints and clears it.
  bool editActive = false;
  // Level of the last level command.
  int currentLevel = 6;
  // The record the panel filled for the cell being opened.
  ControlEditMode editMode;

  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  void OnLButtonDblClk(fw::UINT flags, fw::POINT point) override;
  void OnRButtonDown(fw::UINT flags, fw::POINT point) override;
  void OnKeyDown(fw::UINT vk, fw::UINT repeat, fw::UINT flags) override;
  void OnVScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override;

 private:
  bool OpenTextEditor(fw::HTREEITEM item, int column, int kind);
  bool OpenComboEditor(fw::HTREEITEM item, int column, int kind);
  bool OpenDateTimeEditor(fw::HTREEITEM item, int column, int kind);
  bool OpenTimeSpanEditor(fw::HTREEITEM item, int column);
  void OnEndLabelEdit(fw::NMHDR* header, fw::LRESULT* result);
  void OnItemExpanded(fw::NMHDR* header, fw::LRESULT* result);
  fw::LRESULT deliverEnd(fw::NMTVDISPINFO* info);
  int applyEdit(fw::HTREEITEM item, int column, const QString& text);
  void retire(std::unique_ptr<fw::Wnd> editor);
  void recordAll();

  CTreeEdit* textEditor_ = nullptr;
  CTreeEditTimer* timeEditor_ = nullptr;
  int lastEditedColumn_ = 0;
  // Check-column pictures of "Expand All" (0) and "Collapse All" (1).
  fw::Bitmap uncheckedMarks_[2];
  fw::Bitmap checkedMarks_[2];
};

// The settings' record of which items are expanded (null without settings).
std::vector<bool>* TreeExpandStatesOfSettings();
