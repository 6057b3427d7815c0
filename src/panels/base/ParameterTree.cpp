/*
 * Holds the process-wide pointers through which panels reach the parameter tree and the tree
 * reaches its host. While no tree is registered, lookups fall back to one inert object, so callers
 * need no null test; the host lookup can give null. A counter moves with tree registrations, so a
 * caller that remembers the last number notices a new tree. The pointers are atomic but not owned:
 * a registered object must outlive its registration.
 */
#include "panels/base/ParameterTree.h"

#include <atomic>

namespace {

// What panels reach before the setting mode's tree view exists: it holds no
// window, finds nothing and adds nothing, so a panel created early (or in a
// test without a tree) loads its controls and leaves the tree alone.
class NoTree final : public ParameterTree {
 public:
  fw::HTREEITEM AddGroupItem(QString, int) override { return nullptr; }
  fw::HTREEITEM AddItem(int, int, int, QString) override { return nullptr; }
  fw::HTREEITEM AddItemPath(int, int, Path, QString) override { return nullptr; }
  bool UpdateItemValue(int, int, int, int, int, QString, const ItemStyle*, bool) override { return false; }
  bool UpdateItemValuePath(int, Path, int, int, int, QString, const ItemStyle*, bool) override { return false; }
  bool SetItemLabel(int, int, int, QString, bool) override { return false; }
  bool SetItemLabelPath(int, Path, int, QString, bool) override { return false; }
  bool AppendItemColumn(int, int, int, QString, bool) override { return false; }
  bool AppendItemColumnPath(int, Path, int, QString, bool) override { return false; }
  bool SetItemColor(int, int, int, int, int, const ItemStyle*) override { return false; }
  bool SetItemColorPath(int, Path, int, int, int, const ItemStyle*) override { return false; }
  bool GetItemValue(int, int, int, int, int, QString*) override { return false; }
  bool GetItemValuePath(int, Path, int, int, int, QString*) override { return false; }
  bool SetItemValue(int, int, int, int, int, QString) override { return false; }
  bool SetItemValuePath(int, Path, int, int, int, QString) override { return false; }
  void SetItemCaption(int, int, int, QString) override {}
  void SetItemCaptionPath(int, int, Path, QString) override {}
  void ShowItem(int, int, int) override {}
  void SetRedraw(bool) override {}
  // Any target maps to column 1, the first after the caption column 0.
  int GetColumnIndex(int, int) override { return 1; }
  void GetColumnTarget(int, int*, int*) override {}
  std::uint32_t* ColumnMasks() override { return masks_; }
  void ApplyColumnMask() override {}
  void RestoreExpansion(const std::vector<bool>&) override {}

 private:
  // Gives callers of ColumnMasks real storage to write to; their changes stay here and do not pass
  // to a tree registered later.
  std::uint32_t masks_[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

std::atomic<ParameterTree*> g_tree{nullptr};
std::atomic<int> g_treeGeneration{0};
std::atomic<ParameterTreeHost*> g_host{nullptr};

}  // namespace

ParameterTree* GetParameterTreeView() {
  static NoTree standIn;
  ParameterTree* tree = g_tree.load();
  return tree ? tree : &standIn;
}

void RegisterParameterTreeView(ParameterTree* tree) {
  // Registering A, A again, null, then A leaves the count at 1, 1, 1, 2: repeats and null do not
  // count, a return from null does.
  if (g_tree.exchange(tree) != tree && tree) ++g_treeGeneration;
}

int ParameterTreeGeneration() { return g_treeGeneration.load(); }

void UnregisterParameterTreeView(ParameterTree* tree) {
  // Compare and clear are one atomic step: if B has already replaced A, a late call for A leaves B
  // registered.
  ParameterTree* expected = tree;
  g_tree.compare_exchange_strong(expected, nullptr);
}

void InstallParameterTreeHost(ParameterTreeHost* host) { g_host.store(host); }

ParameterTreeHost* GetParameterTreeHost() { return g_host.load(); }
