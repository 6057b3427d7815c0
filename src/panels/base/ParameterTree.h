#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "controls/TreeEditTypes.h"
#include "framework/WinTypes.h"
#include "framework/ui/TreeCtrl.h"
#include "framework/ui/UiTypes.h"

// How UpdateItemValue and SetItemColor colour a cell.
//   mode 0: a changed text is set in the style's colours; an unchanged one
//           is kept (SetItemColor: the window colours)
//   mode 1: the text and the style's colours are always set
//   mode 2: a changed text is set and highlighted in the style's colours,
//           then fades back to white (SetItemColor: as mode 0)
//   mode 3: a changed text is set and blinks (SetItemColor: as mode 0)
struct ItemStyle {
  int mode = 0;
  fw::COLORREF text = 0;
  fw::COLORREF back = 0xFFFFFF;
};

// The styles the panels use: values filled in black on white, and a reload
// that shows what changed in black on orange, fading.
constexpr ItemStyle kItemStylePlain{0, 0x000000, 0xFFFFFF};
constexpr ItemStyle kItemStyleChanged{2, 0x000000, 0x009BFF};

// The parameter tree as the setting panels and the setting host use it: one
// branch per setting group, one row per setting, one cell per (instrument,
// element) column; element 0 is an instrument's common column.
//
// Items below a group are found by (settingKey, parentId, itemId): parentId
// -1 puts the item straight under the group; the path forms walk a list of
// ids (-1 entries skipped) instead of one parent. A parent that is not found
// makes the whole lookup fail.
//
// The window that implements it is the setting mode's tree view; a test
// registers a recording fake instead.
class ParameterTree {
 public:
  virtual ~ParameterTree() = default;

  using Path = std::vector<int>;

  // ---- Rows ----
  // Appends the group of a key (null when it exists already or the program
  // is not in the setting mode).
  virtual fw::HTREEITEM AddGroupItem(QString text, int settingKey) = 0;
  // The item, added when it does not exist yet (an existing item keeps its
  // label).
  virtual fw::HTREEITEM AddItem(int settingKey, int itemId, int parentId, QString label) = 0;
  virtual fw::HTREEITEM AddItemPath(int settingKey, int itemId, Path path, QString label) = 0;

  // ---- Cells ----
  virtual bool UpdateItemValue(int settingKey, int parentId, int itemId, int equipment, int element, QString text,
                               const ItemStyle* style, bool redraw = true) = 0;
  virtual bool UpdateItemValuePath(int settingKey, Path path, int itemId, int equipment, int element, QString text,
                                   const ItemStyle* style, bool redraw = true) = 0;
  virtual bool SetItemLabel(int settingKey, int parentId, int itemId, QString label, bool redraw = true) = 0;
  virtual bool SetItemLabelPath(int settingKey, Path path, int itemId, QString label, bool redraw = true) = 0;
  // Appends one column (the separator, then text) to the item's text.
  virtual bool AppendItemColumn(int settingKey, int parentId, int itemId, QString text, bool redraw = true) = 0;
  virtual bool AppendItemColumnPath(int settingKey, Path path, int itemId, QString text, bool redraw = true) = 0;
  virtual bool SetItemColor(int settingKey, int parentId, int itemId, int equipment, int element,
                            const ItemStyle* style) = 0;
  virtual bool SetItemColorPath(int settingKey, Path path, int itemId, int equipment, int element,
                                const ItemStyle* style) = 0;
  // Colours the instrument's cells of elements first to last of one row.
  virtual bool SetItemColorsPath(int settingKey, const Path& path, int itemId, int equipment, int first, int last,
                                 const ItemStyle* style) {
    bool found = true;
    for (int element = first; element <= last; ++element)
      found = SetItemColorPath(settingKey, path, itemId, equipment, element, style) && found;
    return found;
  }
  // out: the cell's text (empty when the row has fewer columns); untouched
  // when the item is not found.
  virtual bool GetItemValue(int settingKey, int parentId, int itemId, int equipment, int element, QString* out) = 0;
  virtual bool GetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element, QString* out) = 0;
  // Replaces the cell's text and opens the cell's editor again.
  virtual bool SetItemValue(int settingKey, int parentId, int itemId, int equipment, int element, QString text) = 0;
  virtual bool SetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element, QString text) = 0;
  // Column 0 of the group (itemId and parentId both -1) or of the item.
  // Note the order: item, then parent.
  virtual void SetItemCaption(int settingKey, int itemId, int parentId, QString text) = 0;
  virtual void SetItemCaptionPath(int settingKey, int itemId, Path path, QString text) = 0;
  // Scrolls the item (or, for item 0 or a collapsed group, the group) into
  // view.
  virtual void ShowItem(int settingKey, int itemId, int parentId) = 0;

  // ---- Redrawing ----
  // Stops and restarts the tree's repainting around a batch of updates
  // (SetRedraw(false) ... SetRedraw(true) repaints once).
  virtual void SetRedraw(bool redraw) = 0;

  // ---- Columns ----
  // 1 + the columns of the instruments before it + element.
  virtual int GetColumnIndex(int equipment, int element) = 0;
  // The inverse for columns 1 and up; outputs untouched past the last.
  virtual void GetColumnTarget(int column, int* equipment, int* element) = 0;
  // The column masks of instruments 0..3 (bit 0 the common column, bit k
  // element k); the host's column commands write them, then apply them.
  virtual std::uint32_t* ColumnMasks() = 0;
  virtual void ApplyColumnMask() = 0;

  // ---- Expansion (the last deferred panel load restores it) ----
  // Applies saved item states from the root down (redraw off, root first
  // visible and selected, focus to the tree); with none saved, expands
  // every item.
  virtual void RestoreExpansion(const std::vector<bool>& savedStates) = 0;
};

// ApplyEditedValue's answer when a panel refused the typed value (its old
// text is back in the cell): the tree control then opens no further editor.
// Distinct from 0, which a write that succeeded also gives.
constexpr int kTreeEditRefused = 2;

// What the parameter tree asks of the setting window host: its panels in
// page order (every panel of the favourites page, then every panel of the
// setting page, each page top to bottom), addressed by their position in
// that order, and the host's per-key edit counts. The tree runs the leave
// query and the dispatch of a typed value itself over these; the cell edit
// kinds (TreeEditHost) come from the host as well.
class ParameterTreeHost : public TreeEditHost {
 public:
  // The panels on both pages.
  virtual int PanelCount() = 0;
  // The setting key of panel n.
  virtual int PanelSettingKey(int n) = 0;
  // Panel n's leave query: false while it holds a typed value it refused
  // (answered once per refusal).
  virtual bool PanelQueryLeave(int n) = 0;
  // Hands the value typed into the tree to panel n; kTreeEditRefused when
  // the panel refused it, 0 otherwise (applied, unchanged or written).
  virtual int PanelApplyTreeEdit(int n, int equipment, int element, int settingKey, int itemId) = 0;
  // Whether panel n still holds a typed value it has not applied.
  virtual bool PanelIsEditPending(int n, int equipment, int element, int settingKey, int itemId) = 0;
  // TreeEditCounts: kSettingKeyCount entries (24) by setting key. The tree
  // sets them to 0 before it hands a typed value over, then counts the
  // panels of the key that received it; a panel open on both pages reads 1
  // while its first copy applies the value.
  virtual int* TreeEditCounts() = 0;
};

// Installs the host the tree asks (null: none; the leave query then answers
// yes and typed values reach no panel). User-interface thread.
void InstallParameterTreeHost(ParameterTreeHost* host);
// The installed host, or null.
ParameterTreeHost* GetParameterTreeHost();

// The registered tree: the setting mode's tree view once it made its first
// update (or what a test registered); before that, a window-less stand-in
// that finds nothing and adds nothing. Panels reach the tree only this way.
ParameterTree* GetParameterTreeView();
// Registers a tree (null: back to the stand-in).
void RegisterParameterTreeView(ParameterTree* tree);
// Counts the trees registered: it changes whenever a tree other than the
// registered one is registered, so that the setting host sees a tree made
// anew (empty, without the panels' groups) even at a reused address.
int ParameterTreeGeneration();
// Back to the stand-in when `tree` is the one registered (a view that goes
// away leaves no dangling registration behind); else nothing.
void UnregisterParameterTreeView(ParameterTree* tree);
