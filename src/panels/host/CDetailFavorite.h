#pragma once

#include "panels/host/CDetailChildDlg.h"

// The favourites page (template 400, place 0): second copies of the panels
// the user marked, in the order they were marked.
class CDetailFavorite : public CDetailChildDlg {
 public:
  static constexpr int kTemplateId = 400;
  CDetailFavorite() : CDetailChildDlg(kTemplateId, 0) {}
  QString GetClassName() const override { return QStringLiteral("CDetailFavorite"); }
  int GetDialogId() override { return kTemplateId; }
};
