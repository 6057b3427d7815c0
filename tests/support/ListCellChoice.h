#pragma once

// Chooses an entry in the drop-down of a setup list's cell as the user does:
// a click on the cell opens its drop-down, the choice is made there and the
// focus goes back to the list, which takes the choice in.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>

#include "controls/CListComboBox.h"
#include "controls/CSetupListCtrl.h"
#include "framework/ui/UiTestSupport.h"

namespace uitest {

inline void ChooseInCell(CSetupListCtrl& list, int item, int column, int choice) {
  fw::RECT cell;
  list.GetSubItemRect(item, column, fw::LVIR_BOUNDS, &cell);
  QWidget* area = static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport();
  const QPointF at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, area->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &e);
  }
  auto* combo = dynamic_cast<CListComboBox*>(list.GetDropDown());
  ASSERT_NE(combo, nullptr) << "cell " << item << "," << column;
  combo->SetCurSel(choice);
  list.SetFocus();
  deliverPosted();
}

}  // namespace uitest
