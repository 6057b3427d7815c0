#pragma once

#include <QString>

#include "framework/ui/Dialog.h"
#include "framework/ui/PropertyGrid.h"

class CalculatorMenuHost;

// CDetailCalcCtrl: the calculator's "Detail Setting" dialog. A property grid
// shows the constants K1 to K5 and, in the waveform mode, the two digital
// filters. OK and Apply first check the constants; Apply hands them to the
// calculator at once, and Cancel gives the calculator back the constants it
// had when the dialog opened.
class CDetailCalcCtrl : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 584;
  static constexpr int kFrameId = 1085;
  static constexpr int kSeparatorId = 1945;
  static constexpr int kApplyId = 1027;
  static constexpr int kGridId = 1086;
  // The largest magnitude a constant may have.
  static constexpr double kConstantMax = 3.0e30;

  CDetailCalcCtrl(bool showFunctions, fw::Wnd* parent, CalculatorMenuHost* calculator = nullptr);
  QString GetClassName() const override { return QStringLiteral("CDetailCalcCtrl"); }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Checks K1 to K5 in order; shows the first failure and returns false.
  bool ValidateConstants();
  // 0 when the text is a valid constant, else the language id of the
  // message that refuses it.
  static int CheckConstant(const QString& text);

  fw::PropertyGridCtrl& Grid() { return grid_; }

  const bool showFunctions;
  QString constants[5] = {"1", "1", "1", "1", "1"};
  QString savedConstants[5];
  QString filter1Type, filter1Band, filter1CutOff1, filter1CutOff2;
  QString filter2Type, filter2Band, filter2CutOff1, filter2CutOff2;

 private:
  void OnApply();
  fw::LRESULT OnPropertyChanged(fw::WPARAM wParam, fw::LPARAM lParam);
  void buildProperties();
  QString* filterMember(int id);
  void giveConstants(const QString (&texts)[5]);

  CalculatorMenuHost* calculator_;
  fw::PropertyGridCtrl grid_;
};
