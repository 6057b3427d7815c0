#pragma once

#include <QString>
#include <QStringList>

#include "controls/CGroupBoxEx.h"
#include "controls/CSetupListCtrl.h"
#include "framework/ui/Dialog.h"

struct BarViewSetting;
class CEquipment;

// The "Bar Detail" dialog of the harmonic bar view: the first and last
// shown order, and per trace whether it is shown, its function, element,
// zoom, scale type and colour. It edits the view's record in the
// configuration store; OK and Apply store the cells and rebuild the
// instrument's harmonic items, Apply also tells the view to redraw. Cancel
// stores nothing (the view puts back what an Apply stored).
class CBarSetupDlg : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 228;
  static constexpr int kOrderFrame = 1455;
  static constexpr int kStartLabel = 1458;
  static constexpr int kStartCombo = 1236;
  static constexpr int kEndLabel = 1459;
  static constexpr int kEndCombo = 1237;
  static constexpr int kList = 1161;
  static constexpr int kApply = 12321;
  // The list's columns.
  enum Column { ColTrace, ColFunction, ColElement, ColZoom, ColScale, ColColor, ColCount };

  // owner: the bar view (Apply tells it); analyze: the analyze side's
  // record; equipment: the instrument index 0-3.
  CBarSetupDlg(fw::Wnd* owner, int analyze, int equipment);
  QString GetClassName() const override { return QStringLiteral("CBarSetupDlg"); }
  static const fw::DlgTemplate& Template();
  // The colours a trace can take, in the order offered.
  static const std::vector<fw::COLORREF>& TraceColors();

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnOK() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // The record edited (null without a configuration store).
  BarViewSetting* Setting() const;
  CSetupListCtrl& List() { return list_; }
  // The state of the "all traces" box over the check column.
  bool IsHeaderChecked() const { return headerChecked_; }
  bool IsDirty() const { return dirty_ != 0; }

  // Selected index of the start and end combos.
  int startIndex = 0;
  int endIndex = 0;

 private:
  void initializeControl();
  void getParam();
  void setListSelectData();
  void resetOrder();
  void setParam();
  int getTargetPosition(const QStringList& list, const QString& text);
  void onOrderChange();
  void onApply();
  void onListChange(fw::UINT message);
  void updateHeaderCheck();
  void checkAllRows(bool check);
  void markDirty();
  void enableApply();
  CEquipment* model(const char* method) const;

  fw::Wnd* owner_;
  int analyze_;
  int equipment_;
  int dirty_ = 0;
  bool headerChecked_ = false;
  QStringList titles_;
  QStringList scaleNames_;
  CSetupListCtrl list_;
  CGroupBoxEx frame_;
};
