#pragma once

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

#include "controls/CListCtrlEx.h"
#include "controls/CTabCtrlEx.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Edit.h"
#include "instrument/SettingRecords.h"
#include "panels/motor/MtrDetailOwner.h"
#include "panels/motor/MtrDetailPage.h"

class CMotorDetail;
class CAuxDetail;
class CEAngleDetail;

// The "MTR Detail Setting" dialog (template 10106) of the QX9600 Motor/AUX
// panel: per motor unit a page of its motors (or of its four AUX inputs in
// the mode "Auxiliary"), and the electrical angle on a second tab while a
// unit measures "Single(Pulse)". The pages edit the dialog's two records;
// Apply has the owner panel write them to the instrument, OK and Cancel
// leave the rest to the owner.
class CMtrDetailDlg2 : public fw::Dialog, public MtrDetailSheet {
 public:
  static constexpr int kTemplateId = 10106;
  static constexpr int kApply = 12321;
  static constexpr int kTab = 1928;

  // `records`: the pair the dialog edits (the owner's while it runs); null:
  // a pair of its own.
  CMtrDetailDlg2(MtrDetailOwner* owner, int initialTab, std::array<MotorAuxParam, 2>* records = nullptr);
  ~CMtrDetailDlg2() override;
  QString GetClassName() const override { return QStringLiteral("CMtrDetailDlg2"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // Record 0 MTR1, 1 MTR2.
  std::array<MotorAuxParam, 2>& Records() override { return records_; }
  MtrDetailOwner* Owner() const override { return owner_; }
  fw::Wnd& SheetWindow() override { return *this; }
  // The flag and the Apply button follow each other.
  void SetModified(int modified) override;
  int Modified() const { return modified_; }

  CMotorDetail* MotorPage(int unit) const { return motorPages_[static_cast<size_t>(unit - 1)].get(); }
  CAuxDetail* AuxPage(int unit) const { return auxPages_[static_cast<size_t>(unit - 1)].get(); }
  CEAngleDetail* EAnglePage() const { return eanglePage_.get(); }
  CTabCtrlEx& Tab() { return tab_; }

  void OnSelChangeTab(fw::NMHDR* header, fw::LRESULT* result);
  void OnBnClickedApplyNow();

  // The height of the desktop's work area (the screen less its panels); a
  // test gives its own (null: the primary screen's).
  using WorkAreaSource = std::function<int()>;
  static void SetWorkAreaSource(WorkAreaSource source);
  static int WorkAreaHeight();
  // How far the dialog, and its pages with it, shorten to fit the work
  // area: the excess height and 5 pixels, 0 when the dialog fits.
  int ExcessHeight() const override;
  // Shortens the tab control, the pages and the dialog by the excess and
  // keeps the buttons at its bottom.
  void FitToWorkArea();

 private:
  bool ReadRecords(const QString& method);
  void UpdateCaptions();
  void CreatePages();
  void ShowTab(int tab);

  MtrDetailOwner* owner_;
  int initialTab_;
  int modified_ = 0;
  CTabCtrlEx tab_;
  std::array<std::unique_ptr<CMotorDetail>, 2> motorPages_;
  std::array<std::unique_ptr<CAuxDetail>, 2> auxPages_;
  std::unique_ptr<CEAngleDetail> eanglePage_;
  std::array<MotorAuxParam, 2> ownRecords_;
  std::array<MotorAuxParam, 2>& records_;
};

// Registers the dialog's and its pages' templates and makes the Motor/AUX
// panel open the dialog.
void RegisterMtrDetailDialog();
