#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "controls/CTreeViewEx.h"
#include "controls/TreeEditTypes.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"
#include "instrument/EquipmentEntry.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/ParameterTree.h"

// CParameterTreeView: the setting mode's tree of every setting of every
// connected instrument. Column 0 holds the labels; then each instrument, in
// registry order up to the first index without one, has a common column
// and one column per element. The setting panels fill their branches
// through the ParameterTree interface; a changed cell is highlighted and
// fades back to white (timer 2) or blinks (timer 3); a value typed into a
// cell goes to every panel of the row's setting key through the installed
// ParameterTreeHost.
//
// The instrument table and the columns are fixed by the first update: an
// instrument connected or removed later shows only in a new view.
class CParameterTreeView : public CTreeViewEx, public ParameterTree, public TreeEditHost {
 public:
  static constexpr fw::UINT_PTR kFadeTimer = 2;
  static constexpr fw::UINT_PTR kBlinkTimer = 3;
  static constexpr fw::UINT kFadeElapse = 250;
  static constexpr fw::UINT kBlinkElapse = 500;
  // A highlight's count: the fade's step per colour channel, the blink's
  // number of ticks.
  static constexpr int kHighlightCount = 10;
  static constexpr int kInstruments = 4;
  static constexpr int kDefaultLabelWidth = 200;
  static constexpr int kDefaultColumnWidth = 100;
  // The one item the tree never re-dispatches unchanged: the scaling
  // panel's item 5 (its editor would open again on every unchanged commit).
  static constexpr int kScalingKey = 3;
  static constexpr int kScalingUnchangedItem = 5;
  // A forced repaint (hide and show again).
  static constexpr fw::UINT kRepaintMessage = 0x0400 + 1;

  CParameterTreeView();
  ~CParameterTreeView() override;
  QString GetClassName() const override { return QStringLiteral("CParameterTreeView"); }

  void OnInitialUpdate() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  // An instrument's settings not known: the press or key reads them first.
  bool PreTranslateMessage(fw::MSG* msg) override;

  // ---- ParameterTree ----
  fw::HTREEITEM AddGroupItem(QString text, int settingKey) override;
  fw::HTREEITEM AddItem(int settingKey, int itemId, int parentId, QString label) override;
  fw::HTREEITEM AddItemPath(int settingKey, int itemId, Path path, QString label) override;
  bool UpdateItemValue(int settingKey, int parentId, int itemId, int equipment, int element, QString text,
                       const ItemStyle* style, bool redraw = true) override;
  bool UpdateItemValuePath(int settingKey, Path path, int itemId, int equipment, int element, QString text,
                           const ItemStyle* style, bool redraw = true) override;
  bool SetItemLabel(int settingKey, int parentId, int itemId, QString label, bool redraw = true) override;
  bool SetItemLabelPath(int settingKey, Path path, int itemId, QString label, bool redraw = true) override;
  bool AppendItemColumn(int settingKey, int parentId, int itemId, QString text, bool redraw = true) override;
  bool AppendItemColumnPath(int settingKey, Path path, int itemId, QString text, bool redraw = true) override;
  bool SetItemColor(int settingKey, int parentId, int itemId, int equipment, int element,
                    const ItemStyle* style) override;
  bool SetItemColorPath(int settingKey, Path path, int itemId, int equipment, int element,
                        const ItemStyle* style) override;
  // Finds the row once for all its cells.
  bool SetItemColorsPath(int settingKey, const Path& path, int itemId, int equipment, int first, int last,
                         const ItemStyle* style) override;
  bool GetItemValue(int settingKey, int parentId, int itemId, int equipment, int element, QString* out) override;
  bool GetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element, QString* out) override;
  bool SetItemValue(int settingKey, int parentId, int itemId, int equipment, int element, QString text) override;
  bool SetItemValuePath(int settingKey, Path path, int itemId, int equipment, int element, QString text) override;
  void SetItemCaption(int settingKey, int itemId, int parentId, QString text) override;
  void SetItemCaptionPath(int settingKey, int itemId, Path path, QString text) override;
  void ShowItem(int settingKey, int itemId, int parentId) override;
  void SetRedraw(bool redraw) override;
  int GetColumnIndex(int equipment, int element) override;
  void GetColumnTarget(int column, int* equipment, int* element) override;
  std::uint32_t* ColumnMasks() override { return columnMasks_.data(); }
  void ApplyColumnMask() override;
  void RestoreExpansion(const std::vector<bool>& savedStates) override;

  // ---- Cell services of the tree control ----
  int ApplyEditedValue(fw::HTREEITEM item, int column, const QString& itemText, const QString& newText) override;
  void GetColumnTarget(int column, int& equipment, int& element) override;
  void GetCellColor(fw::HTREEITEM item, int column, fw::COLORREF& text, fw::COLORREF& back) override;

  // ---- TreeEditHost (the tree control asks the installed host) ----
  std::optional<int> GetControlEditMode(int equipment, int element, int settingKey, int itemId,
                                        ControlEditMode& mode) override;
  bool GetSettingEquipment(EquipmentEntry& entry) override;

  // ---- The rest of the tree API ----
  // The first child whose item id (the low 16 bits of its data) is itemId.
  fw::HTREEITEM FindChildItem(fw::HTREEITEM parent, int itemId) const;
  // Scrolls the item to the top row (or at least into view) while the root
  // is expanded.
  void EnsureItemVisible(fw::HTREEITEM item);
  // Sets the cell's colours and (re)starts its highlight with count 10.
  void HighlightCell(fw::HTREEITEM item, int column, fw::COLORREF text, fw::COLORREF back);
  // The collapsed item that hides a change below `item` (the changed row's
  // parent), or null when the row is in view.
  fw::HTREEITEM GetVisibleItem(fw::HTREEITEM item) const;
  // Width 100 (shown) or 0 (hidden) for a header column.
  void ShowColumn(int column, bool visible);
  // The root and every header title again, in the current language.
  void updateColumns();
  // The leave query of the setting mode: the view's own data exchange, then
  // every panel's, favourites page first; false at the first refusal.
  bool QueryLeave();

  // Column `column` of an item text replaced by newText; a column the text
  // lacks gets newText appended as the next column instead.
  static QString ReplaceColumnText(const QString& itemText, const QString& newText, int column);

  // ---- State (read by tests and the host) ----
  fw::HTREEITEM RootItem() const { return root_; }
  fw::HTREEITEM GroupItem(int settingKey) const;
  // Instruments that got columns, and the columns of instrument i.
  int InstrumentCount() const { return instrumentCount_; }
  int InstrumentColumns(int equipment) const;
  // The running highlight count of a cell; -1 when it has none.
  int HighlightCount(fw::HTREEITEM item, int column) const;
  // The back colour the blink shows on even ticks: the highlight orange.
  fw::COLORREF BlinkColor = fw::RGB(255, 155, 0);

 protected:
  void OnTimer(fw::UINT_PTR id) override;
  void OnDestroy() override;

 private:
  struct Instrument {
    bool present = false;
    EquipmentEntry entry;
    int elements = 0;
  };
  bool guarded(bool allowOpenView) const;
  const CTreeCtrlEx& treeCtrl() const { return const_cast<CParameterTreeView*>(this)->Tree(); }
  fw::HTREEITEM locate(int settingKey, int parentId, int itemId) const;
  fw::HTREEITEM locatePath(int settingKey, const Path& path, int itemId) const;
  fw::HTREEITEM insertItem(int settingKey, int itemId, fw::HTREEITEM parent, const QString& label);
  void relabelShownChoices();
  bool updateValue(fw::HTREEITEM item, int equipment, int element, const QString& text, const ItemStyle* style,
                   bool redraw);
  bool setColor(fw::HTREEITEM item, int equipment, int element, const ItemStyle* style);
  bool getValue(fw::HTREEITEM item, int equipment, int element, QString* out);
  bool setValue(fw::HTREEITEM item, int equipment, int element, const QString& text);
  bool replaceColumn(fw::HTREEITEM item, int column, const QString& text, bool redraw);
  bool appendColumn(fw::HTREEITEM item, const QString& text, bool redraw);
  void setCellColor(fw::HTREEITEM item, int column, fw::COLORREF text, fw::COLORREF back);
  void giveColorRow(fw::HTREEITEM item);
  QString columnTitle(int equipment, int element) const;
  void setupColumns();
  void fade();
  void blink();

  std::unique_ptr<fw::ImageList> stateImages_;
  fw::Font headerFont_;
  fw::HTREEITEM root_ = nullptr;
  // The words the choice cells were filled in (the language in use then).
  panelkit::ShownWords shownWords_ = panelkit::CurrentShownWords();
  std::map<int, fw::HTREEITEM> groups_;
  // (parent, item id) -> the first child with that id: lookups stay
  // logarithmic however many rows a branch holds.
  std::map<std::pair<fw::HTREEITEM, int>, fw::HTREEITEM> children_;
  std::array<Instrument, kInstruments> instruments_{};
  int instrumentCount_ = 0;
  std::array<int, kInstruments> instrumentColumns_{};
  std::array<std::uint32_t, kInstruments> columnMasks_{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  // (item, column) -> count of the cells whose highlight runs.
  std::map<std::pair<fw::HTREEITEM, int>, int> highlights_;
  std::array<CellColor, kTreeMaxColumns> defaultColors_{};
};
