#pragma once

#include <QStringList>

#include <vector>

#include "controls/CColorStatic.h"
#include "controls/CSetupListCtrl.h"
#include "framework/ui/Dialog.h"
#include "instrument/SettingRecordsGroups.h"

// The NULL setup dialog (1612) of one instrument: its NULL state, whether
// NULL applies per input ("Target Element"), the target of every element's
// voltage and current and of the motor and AUX inputs (On, Hold, Off), and
// in green the inputs where NULL is in effect, re-read every second. Every
// change goes to every registered instrument; switching NULL itself is the
// main window's NULL toggle.
class CNullSetupDlgInd : public fw::Dialog {
 public:
  // equipment: the registry index of the instrument shown.
  CNullSetupDlgInd(int equipment, fw::Wnd* parent);
  ~CNullSetupDlgInd() override;
  QString GetClassName() const override { return QStringLiteral("CNullSetupDlgInd"); }
  static const fw::DlgTemplate& Template();
  // The dialog that runs (one at a time), or null.
  static CNullSetupDlgInd* Current();

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  // Reads the instrument's NULL fields into the members and shows them.
  void Load();
  // Rebuilds both lists from the members.
  void Fill();
  // Marks in green the cells whose input has NULL in effect.
  void MarkValid();

  // Control ids.
  static constexpr int kOn = 1825;
  static constexpr int kOff = 1826;
  static constexpr int kTargetElement = 1763;
  static constexpr int kElementList = 1817;
  static constexpr int kInputList = 1818;
  static constexpr fw::UINT_PTR kRefreshTimer = 6049;
  // The rows of the input list.
  enum InputRow { MotorRow, AuxRow };

  int Equipment = 0;
  // 0 NULL on, 1 off.
  int m_nNullOnOff = 1;
  int m_bTargetElement = 0;
  // The instrument's NULL fields as last read.
  SetupGroup Fields;
  int ElementCount = 0;
  bool HasMotor = false;
  bool HasAux = false;
  CSetupListCtrl ElementList;
  CSetupListCtrl InputList;
  std::vector<InputRow> InputRows;

 protected:
  void OnTimer(fw::UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void captions();
  void setupList(CSetupListCtrl& list, const QStringList& captions);
  void onCommit(fw::Wnd* list, const fw::LVITEM& item);
  void onTargetElement();

  QStringList elementCaptions_;
  QStringList inputCaptions_;
  CColorStatic validIcon_;
  CColorStatic invalidIcon_;
};
