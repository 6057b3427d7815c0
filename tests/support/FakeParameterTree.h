#pragma once

// A recording parameter tree for panel tests: it keeps the groups, rows,
// cell texts and cell colours the panels write, addressed by (setting key,
// path of ancestor item ids, item id) and (instrument, element), and logs
// every call that changes something. While it lives it is the registered
// tree (GetParameterTreeView), so the panels write into it.
//
//   FakeParameterTree tree;
//   ... a panel loads ...
//   EXPECT_EQ(tree.Cell(7, {}, 1, 0, 0), "ON");
//   EXPECT_EQ(tree.Style(7, {}, 1, 0, 0).mode, 2);     // highlighted
//   EXPECT_EQ(tree.Label(7, {}, 3), "#105");
//
// Columns follow the real tree: column 0 is the label; an instrument's
// common column is 1 + the columns of the instruments before it (each
// GetElementNum + 1 wide, from the registry of the run's configuration
// store) and its element e is that + e. User-interface thread only.

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "panels/base/ParameterTree.h"

class FakeParameterTree : public ParameterTree {
 public:
  FakeParameterTree();
  ~FakeParameterTree() override;
  FakeParameterTree(const FakeParameterTree&) = delete;
  FakeParameterTree& operator=(const FakeParameterTree&) = delete;

  // ---- Script ----
  // Out of the setting mode no group is added (AddGroupItem gives null).
  bool settingMode = true;

  // ---- What was written ----
  // One line per changing call, oldest first, e.g.
  // "UpdateItemValue 7 [] 1 0/0 ON mode=2" or "AppendItemColumn 7 [] 2 <text>"
  // (separators shown as '|').
  QStringList Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  bool HasGroup(int settingKey) const { return groups_.count(settingKey) != 0; }
  QString GroupCaption(int settingKey) const;
  // Whether the row exists, and its label (empty when it does not).
  bool HasRow(int settingKey, const Path& path, int itemId) const;
  QString Label(int settingKey, const Path& path, int itemId) const;
  // The row's columns after the label, as its text holds them.
  QStringList Columns(int settingKey, const Path& path, int itemId) const;
  // Every row of a group, in (path, item id) order.
  std::vector<std::pair<Path, int>> Rows(int settingKey) const;
  // A cell's text (empty past the row's columns) and colours (nullopt:
  // never coloured).
  QString Cell(int settingKey, const Path& path, int itemId, int equipment, int element) const;
  std::optional<ItemStyle> Style(int settingKey, const Path& path, int itemId, int equipment, int element) const;
  // How often SetItemValue reopened the editor of a cell.
  int Reopened(int settingKey, const Path& path, int itemId, int equipment, int element) const;
  // SetRedraw(false) calls not yet matched by SetRedraw(true).
  int RedrawDepth() const { return redrawOff_; }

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
  std::uint32_t* ColumnMasks() override { return masks_; }
  void ApplyColumnMask() override {}
  void RestoreExpansion(const std::vector<bool>& savedStates) override;

  // Puts a text into a cell as the operator's typing would (no call logged).
  void Type(int settingKey, const Path& path, int itemId, int equipment, int element, const QString& text);

 private:
  using RowKey = std::tuple<int, Path, int>;
  struct RowState {
    QString label;
    QStringList columns;  // after the label
    std::map<int, ItemStyle> styles;  // by column
    std::map<int, int> reopened;      // by column
    std::unique_ptr<int> handle = std::make_unique<int>(0);
  };

  static Path PathOf(int parentId) { return parentId == -1 ? Path{} : Path{parentId}; }
  static Path Clean(const Path& path);
  RowState* Find(int settingKey, const Path& path, int itemId);
  const RowState* Find(int settingKey, const Path& path, int itemId) const;
  int ColumnOf(int equipment, int element) const;
  void Log(const QString& line) { calls_ << line; }

  std::map<int, std::pair<QString, std::unique_ptr<int>>> groups_;
  std::map<RowKey, RowState> rows_;
  QStringList calls_;
  int redrawOff_ = 0;
  std::uint32_t masks_[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};
