#pragma once

#include <QString>
#include <QStringList>

#include "controls/CColorButton.h"
#include "controls/CGroupBoxEx.h"
#include "framework/ui/Dialog.h"

struct MatrixViewSetting;
class CEquipment;

// The "Numeric Matrix Detail" dialog of the numeric matrix view: the font
// height, the text and background colours and which variant of U and I the
// table shows. It edits the view's record in the configuration store; OK
// and Apply store it, Apply also tells the view to apply it at once. Cancel
// stores nothing (the view puts back what an Apply stored).
class CNumericMatrixSetupDlg : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 225;
  static constexpr int kFontLabel = 1445;
  static constexpr int kFontCombo = 1167;
  static constexpr int kTextLabel = 1443;
  static constexpr int kTextColor = 1294;
  static constexpr int kBackLabel = 1446;
  static constexpr int kBackColor = 1297;
  static constexpr int kModeFrame = 1709;
  static constexpr int kFirstMode = 1710;  // 1710-1714: the five variants
  static constexpr int kModes = 5;
  static constexpr int kApply = 12321;
  // Font size of a text that is not a usable size.
  static constexpr int kDefaultFontSize = 12;

  // owner: the matrix view (Apply tells it); analyze: the analyze side's
  // record; equipment: the instrument index 0-3.
  CNumericMatrixSetupDlg(fw::Wnd* owner, int analyze, int equipment);
  QString GetClassName() const override { return QStringLiteral("CNumericMatrixSetupDlg"); }
  static const fw::DlgTemplate& Template();
  // The font height a record's Font word holds: the high 16 bits, or in an
  // old record a size index i in the low bits (height i * 2 + 6).
  static int DecodeFontSize(int font);
  // The index of the lowest of bits 0-4 set in a mode word, 0 when none.
  static int ModeIndex(int measureMode);
  // The texts of the five variant buttons for a model; empty: hidden.
  static QStringList ModeTexts(const CEquipment& model);

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnOK() override;

  MatrixViewSetting* Setting() const;
  bool IsModified() const { return modified_ != 0; }

  // Exchanged with the font combo's text and the variant buttons.
  QString fontText = QStringLiteral("6");
  int measureModeIndex = 0;
  fw::COLORREF textColor = 0;
  fw::COLORREF backColor = 0;

 private:
  void updateCaptions();
  void initializeControl();
  void getParam();
  void enableControl();
  void setParam();
  void onApply();
  void onFontChange();
  void onTextColor();
  void onBackColor();
  void onMode(fw::UINT id);
  void chooseColor(CColorButton& button, fw::COLORREF& color);
  CEquipment* model(const char* method) const;

  fw::Wnd* owner_;
  int analyze_;
  int equipment_;
  int modified_ = 0;
  int openingFontSize_ = 0;
  CColorButton textButton_;
  CColorButton backButton_;
  CGroupBoxEx frame_;
};
