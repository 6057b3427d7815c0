#pragma once

#include "panels/host/CDetailChildDlg.h"

// The setting page (template 399, place 1): every available panel, in the
// registry's order.
class CDetailSetting : public CDetailChildDlg {
 public:
  static constexpr int kTemplateId = 399;
  CDetailSetting() : CDetailChildDlg(kTemplateId, 1) {}
  QString GetClassName() const override { return QStringLiteral("CDetailSetting"); }
  int GetDialogId() override { return kTemplateId; }
};
