#include "views/CNumericDetailPage.h"

#include "base/AppServices.h"
#include "core/CConfigData.h"

CNumericDetailPage::CNumericDetailPage(NumericSheetLink* link) : fw::PropertyPage(Template()), link_(link) {}

const fw::DlgTemplate& CNumericDetailPage::Template() {
  static const fw::DlgTemplate tpl{221, fw::WS_CHILD, 337, 233, "Numeric Detail", {}};
  return tpl;
}

bool CNumericDetailPage::OnInitDialog() {
  fw::PropertyPage::OnInitDialog();
  applied_ = true;
  if (link_) {
    GetClientRect(&link_->detailLimit);
    link_->detailLimit.bottom += 30;
  }
  return true;
}

bool CNumericDetailPage::OnApply() {
  applied_ = false;
  CConfigData* cfg = AppServices::Get().Config();
  if (!cfg) return false;
  const NumericViewSetting& s = link_ && link_->analyze ? cfg->AnalyzeViews.Numeric : cfg->MeasureViews.Numeric;
  // A file name is needed unless the names are made automatically.
  if (!s.AutoNaming && s.FileName.isEmpty()) return false;
  applied_ = true;
  return fw::PropertyPage::OnApply();
}
