#pragma once

#include "controls/CDetailListHeaderCtrl.h"
#include "controls/CDetailListTreeCtrl.h"
#include "controls/CDetailListTreeEdit.h"

// The custom order tree of the numeric-list setup: the check tree with its
// header and number editor, whose rows are the order ranges (tick rows, one
// cell per order). Beside check rows and edit rows it knows a third kind,
// whose cells ignore clicks altogether: a click there neither edits nor
// takes the focus.
class COrderCustomTreeCtrl : public CDetailListTreeCtrl {
 public:
  enum : int { kFixedRow = 3 };
  QString GetClassName() const override { return QStringLiteral("COrderCustomTreeCtrl"); }

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
};

class COrderCustomHeaderCtrl : public CDetailListHeaderCtrl {
 public:
  QString GetClassName() const override { return QStringLiteral("COrderCustomHeaderCtrl"); }
};

// The tree's number editor is the check tree's own.
using COrderCustomTreeEdit = CDetailListTreeEdit;
