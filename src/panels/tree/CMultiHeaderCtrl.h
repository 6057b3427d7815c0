#pragma once

#include "controls/CDetailListHeaderCtrl.h"

// CMultiHeaderCtrl: the parameter tree's column header. With one instrument
// configured its titles read on one line ("Common", "Element1"); with two
// or more each title names its instrument on a first line ("QX1") over the
// column ("Common"), both centred.
class CMultiHeaderCtrl : public CDetailListHeaderCtrl {
 public:
  QString GetClassName() const override { return QStringLiteral("CMultiHeaderCtrl"); }

 protected:
  // Several lines while the equipment registry holds two or more entries.
  bool MultiLineTitles() const override;
};
