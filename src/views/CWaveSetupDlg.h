#pragma once

#include <QStringList>

#include "controls/CGroupBoxEx.h"
#include "controls/CSetupListCtrl.h"
#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/Dialog.h"

struct WaveViewSetting;
class CEquipment;

// The channel list: its position cells take a number within the range the
// views can place a trace at.
class CWaveChannelList : public CSetupListCtrl {
 public:
  static constexpr int kPositionColumn = 6;
  static constexpr double kPositionLower = -130.0;
  static constexpr double kPositionUpper = 130.0;
  QString GetClassName() const override { return QStringLiteral("CWaveChannelList"); }

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
};

// The wave view's setup dialog (226, "Wave Detail"): automatic or fixed
// scaling, scale values, the number of graph windows, the graticule, the
// observation time, and per waveform channel whether it is shown, in which
// window, with which zoom, limits, position and colour. It edits the view's
// settings record of its side and instrument in place; Apply sends
// WM_VIEW_SETUP_CHANGED to the view, which applies it before Apply returns.
// The list is taller or shorter by the measure-side model.
class CWaveSetupDlg : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 226;
  static constexpr int kAutoScale = 1101;
  static constexpr int kScaleValue = 1102;
  static constexpr int kWindowsLabel = 1103;
  static constexpr int kWindows = 1104;
  static constexpr int kGraticuleLabel = 1105;
  static constexpr int kGraticule = 1106;
  static constexpr int kObservationGroup = 1107;
  static constexpr int kObservationEdit = 1108;
  static constexpr int kObservationSpin = 1109;
  static constexpr int kObservationUnit = 1110;
  static constexpr int kList = 1111;
  static constexpr int kApply = 12321;
  static constexpr int kMaxRows = 22;
  // The message shown for an observation time out of range.
  static constexpr int kOutOfRangeMessage = 20006;
  // The main window's integration commands.
  static constexpr fw::UINT kIntegrateStop = 32793;
  static constexpr fw::UINT kIntegrateReset = 32794;
  enum Column { ColCheck, ColName, ColWindow, ColZoom, ColUpper, ColLower, ColPosition, ColColor };

  CWaveSetupDlg(fw::Wnd* view, int equipment, int isAnalyze);
  ~CWaveSetupDlg() override;
  QString GetClassName() const override { return QStringLiteral("CWaveSetupDlg"); }
  static const fw::DlgTemplate& Template();
  // The dialog that runs (one at a time), or null.
  static CWaveSetupDlg* Current();
  // How far the list's bottom, the buttons and the dialog's bottom move up
  // (pixels; negative: down) for a measure-side model kind: its kind row's
  // wave setup shift.
  static int LayoutShift(int modelKind, int elementCount);

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // The record the dialog edits (null without a configuration store).
  WaveViewSetting* Record() const;
  // The channel names of an instrument in row order (at most kMaxRows).
  static QStringList ChannelNames(CEquipment& eq);
  bool HeaderCheck() const { return headerCheck_; }
  // Clicks the header's check box: the editable rows get the opposite state.
  void ClickHeaderCheck();
  // Writes the dialog into the record; false keeps the dialog open.
  bool setParam();

  fw::Wnd* ParentView = nullptr;
  int Modified = 0;
  int IsAnalyze = 0;
  int Equipment = 0;
  double ObservationMin = 10;
  double ObservationMax = 5000;
  double ObservationAtOpen = 0;
  int m_bAutoScale = 0;
  int m_nWindows = 0;
  int m_nGraticule = 0;
  int m_bScaleValue = 0;
  CWaveChannelList List;
  CFloatEdit ObservationEdit;
  CSpinButtonCtrlEx ObservationSpin;
  CGroupBoxEx ObservationGroup;

 protected:
  void OnDestroy() override;

 private:
  void setCaptions();
  void layoutByModel();
  void initializeControl();
  void getParam();
  void enableControl();
  void setListSelectData();
  void updateHeaderCheck();
  void setAllChecks(bool check);
  void changed();
  void onWindowsChanged();
  void onApply();
  void onListNotify(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);
  CEquipment* model(const char* method) const;

  bool armed_ = false;
  bool headerCheck_ = false;
  QStringList titles_;
};
