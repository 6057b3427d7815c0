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

class CSettingMotorAux;
class CMotorDetail;
class CAuxDetail;
class CEAngleDetail;

// The "MTR Detail Setting" dialog (template 10106) of the QX9600 Motor/AUX
// panel: per motor unit a page of its motors (or of its four AUX inputs in
// the mode "Auxiliary"), and the electrical angle on a second tab while a
// unit measures "Single(Pulse)". The pages edit the dialog's two records;
// Apply has the owner panel write them to the instrument, OK and Cancel
// leave the rest to the owner.
class CMtrDetailDlg2 : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 10106;
  static constexpr int kApply = 12321;
  static constexpr int kTab = 1928;

  // `records`: the pair the dialog edits (the owner's while it runs); null:
  // a pair of its own.
  CMtrDetailDlg2(CSettingMotorAux* owner, int initialTab, std::array<MotorAuxParam, 2>* records = nullptr);
  ~CMtrDetailDlg2() override;
  QString GetClassName() const override { return QStringLiteral("CMtrDetailDlg2"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // Record 0 MTR1, 1 MTR2.
  std::array<MotorAuxParam, 2>& Records() { return records_; }
  MotorAuxParam& Record(int index) { return records_[static_cast<size_t>(index)]; }
  CSettingMotorAux* Owner() const { return owner_; }
  // The flag and the Apply button follow each other.
  void SetModified(int modified);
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
  int ExcessHeight() const;
  // Shortens the tab control, the pages and the dialog by the excess and
  // keeps the buttons at its bottom.
  void FitToWorkArea();

 private:
  bool ReadRecords(const QString& method);
  void UpdateCaptions();
  void CreatePages();
  void ShowTab(int tab);

  CSettingMotorAux* owner_;
  int initialTab_;
  int modified_ = 0;
  CTabCtrlEx tab_;
  std::array<std::unique_ptr<CMotorDetail>, 2> motorPages_;
  std::array<std::unique_ptr<CAuxDetail>, 2> auxPages_;
  std::unique_ptr<CEAngleDetail> eanglePage_;
  std::array<MotorAuxParam, 2> ownRecords_;
  std::array<MotorAuxParam, 2>& records_;
};

// What the three pages share: the dialog they edit for, their unit, their
// working copy of its record and the hand-over of one edited field.
class MtrDetailPage : public fw::Dialog {
 public:
  MtrDetailPage(int templateId, CMtrDetailDlg2& host, int unit);
  int Unit() const { return unit_; }
  const MotorAuxParam& WorkingRecord() const { return record_; }

 protected:
  // Hands the fields of `items` (item numbers of the unit's record) to the
  // dialog's record `index` and marks the dialog modified: only what this
  // page edited, so another page's change or the owner's read-back stays.
  void WriteBack(std::initializer_list<int> items, int index = -1);
  void WriteBack(const MotorAuxParam& from, std::initializer_list<int> items, int index);
  // The owner's check of a typed text (1 accepted, 0 unchanged, 2 refused).
  int Check(const MotorAuxParam& record, int code, const QString& text, const QString& current) const;
  // The item numbers as the unit's record names them (MTR2 adds 1000).
  int UnitItem(int item) const { return unit_ == 2 && item < 1000 ? item + 1000 : item; }
  // An edit that refused its text: the stored text back, all of it selected
  // and the focus kept.
  void Refuse(fw::Edit& edit, QString& member, const QString& stored);
  void FillCombo(int control, const ParamItem& item, int& selection);
  // The auto ranges and ranges of the unit, read into `ranges` (a record of
  // their own: the page's copy keeps its masks and edits). False, after the
  // log entry of `logClass`, when the target has no instrument.
  bool ReadRanges(const QString& logClass, MotorAuxParam& ranges);
  // On a screen lower than the dialog, moves the bottom edges of `ids` and
  // of the page itself up by the dialog's excess height.
  void ShortenToWorkArea(std::initializer_list<int> ids);

  CMtrDetailDlg2& host_;
  int unit_;
  MotorAuxParam record_;
};

// Opens the list's editor on a cell for a value of `kind`: the exponent
// editor for kind 11, the integer editor for kind 6, else the plain one.
bool BeginListCellEdit(CListCtrlEx& list, int kind, int row, int column);
// Prepares the list for a click on a cell: an editable cell gets the editor
// of its kind (a drop-down of `choices` when there are some), any other
// cell none, and its row loses the selection.
void PrepareListCellEdit(CListCtrlEx& list, bool editable, int kind, int row, int column,
                         const QStringList& choices = {});

// Registers the dialog's and its pages' templates and makes the Motor/AUX
// panel open the dialog.
void RegisterMtrDetailDialog();
