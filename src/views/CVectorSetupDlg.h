#pragma once

#include <QStringList>

#include "controls/CSetupListCtrl.h"
#include "framework/ui/Dialog.h"

struct VectorViewSetting;
class CEquipment;

// The vector view's setup dialog (1594, "Vector Detail"): per trace whether
// it is shown, which element or wiring unit it draws and the magnification
// of its voltage and current vectors, and whether the values are shown
// beside the diagram. It edits the view's settings record of its side and
// instrument in place; Apply posts WM_VIEW_SETUP_CHANGED to the view.
class CVectorSetupDlg : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 1594;
  static constexpr int kList = 1161;
  static constexpr int kNumeric = 1662;
  static constexpr int kNumericLabel = 1663;
  static constexpr int kApply = 12321;
  // The list's columns.
  enum Column { ColTrace = 0, ColObject = 1, ColUMag = 2, ColIMag = 3 };

  CVectorSetupDlg(fw::Wnd* view, int equipment, int isAnalyze);
  ~CVectorSetupDlg() override;
  QString GetClassName() const override { return QStringLiteral("CVectorSetupDlg"); }
  static const fw::DlgTemplate& Template();
  // The dialog that runs (one at a time), or null.
  static CVectorSetupDlg* Current();

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // The record the dialog edits (null without a configuration store).
  VectorViewSetting* Record() const;
  // The rows of the list: 1 on the QX600 kinds, else 2.
  int TraceCount() const { return traces_; }
  // The state of the header's check box (only with two rows).
  bool HeaderCheck() const { return headerCheck_; }
  bool HasHeaderCheck() const { return traces_ == 2; }
  // Clicks the header's check box: every row gets the opposite state.
  void ClickHeaderCheck();

  fw::Wnd* ParentView = nullptr;
  int Modified = 0;
  int IsAnalyze = 0;
  int Equipment = 0;
  int m_nNumeric = 0;
  CSetupListCtrl List;

 protected:
  void OnDestroy() override;

 private:
  void setCaptions();
  void initializeControl();
  void getParam();
  void setParam();
  void setListSelectData();
  void updateHeaderCheck();
  void setAllChecks(bool check);
  void onApply();
  void onOK();
  void changed();
  CEquipment* model(const char* method) const;
  QStringList sigmaNames(CEquipment& eq) const;

  int traces_ = 2;
  bool headerCheck_ = false;
  QStringList titles_;
};
