#pragma once

// Pieces the tests of the check trees (CDetailListTreeCtrl and the trees
// built on it) share: the window the tree reports its changes to, the
// header's columns, rows with their data, and clicks where the user clicks.

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/Messages.h"
#include "framework/ui/HeaderCtrl.h"
#include "framework/ui/TreeCtrl.h"

namespace treetest {

// The tree's owner: records every change message the tree sends or posts
// (its lParam), and apart those that came while `inClick` is set.
class ChangeRecorder : public fw::Wnd {
 public:
  ChangeRecorder(const fw::RECT& rect, const char* name) { Create(0, rect, nullptr, 0, QString::fromLatin1(name)); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_TREE_ITEM_CHANGED) {
      changes.push_back(static_cast<int>(lParam));
      if (inClick) duringClick.push_back(static_cast<int>(lParam));
      return 1;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> changes, duringClick;
  bool inClick = false;
};

// Appends columns (title, width) to the header.
inline void AddColumns(fw::HeaderCtrl& header, std::initializer_list<std::pair<QString, int>> columns) {
  for (const auto& [title, width] : columns) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH | fw::HDI_TEXT;
    item.cxy = width;
    item.text = title;
    header.InsertItem(header.GetItemCount(), &item);
  }
}

// Inserts a row with its image and data word under `parent`, which is
// expanded to show it.
inline fw::HTREEITEM AddRow(fw::TreeCtrl& tree, fw::HTREEITEM parent, const QString& text, fw::UINT_PTR data,
                            int image) {
  const fw::HTREEITEM item = tree.InsertItem(text, image, image, parent);
  tree.SetItemData(item, data);
  if (parent != fw::TVI_ROOT) tree.Expand(parent, fw::TVE_EXPAND);
  return item;
}

inline QWidget* Viewport(fw::TreeCtrl& tree) { return static_cast<QAbstractScrollArea*>(tree.GetWidget())->viewport(); }

// The middle of the row's height.
inline int MidY(fw::TreeCtrl& tree, fw::HTREEITEM item) {
  fw::RECT row;
  tree.GetItemRect(item, &row, false);
  return (row.top + row.bottom) / 2;
}

// A point on the row's image within the first `labelWidth` pixels, or
// {-1, -1}.
inline fw::POINT ImagePoint(fw::TreeCtrl& tree, fw::HTREEITEM item, int labelWidth) {
  for (int x = 0; x < labelWidth; ++x) {
    fw::UINT flags = 0;
    if (tree.HitTest(fw::POINT{x, MidY(tree, item)}, &flags) == item && (flags & fw::TVHT_ONITEMICON))
      return fw::POINT{x + 4, MidY(tree, item)};
  }
  return fw::POINT{-1, -1};
}

// A press and release of the left button at `at` in the tree's rows.
inline void Click(fw::TreeCtrl& tree, fw::POINT at) {
  QWidget* area = Viewport(tree);
  const QPointF p(at.x, at.y);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, p, area->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &e);
  }
}

// The row's image.
inline int Image(fw::TreeCtrl& tree, fw::HTREEITEM item) {
  int normal = 0, selected = 0;
  tree.GetItemImage(item, normal, selected);
  return normal;
}

}  // namespace treetest
