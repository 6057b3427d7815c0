#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "controls/CMFCMenuButtonEx.h"
#include "controls/CTitleMenu.h"
#include "controls/CalculatorMenuHost.h"
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Edit.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Menu.h"
#include "panels/base/PanelHost.h"

// The client of the calculator: op 0 asks for the row's current
// expression, op 1 hands a new expression for the row.
using CalculatorClientCallback = void (*)(int op, int row, QString& text);

// The modeless "Calculator" (template 576) in which the operator composes
// the expression of one user-defined function: an expression edit with a
// read-only mirror, a keypad, the constants K1-K5, menu buttons that type
// measurement items, waveforms, operators and constants, and OK, Cancel,
// Apply. It belongs to the setting window's host (its calculator slot) and
// works for the instrument it was opened for. It writes nothing itself:
// it checks the expression and hands it to its client.
class CCalculatorCtrlDlg : public fw::Dialog, public SettingCalculator, public CalculatorMenuHost {
 public:
  static constexpr int kTemplateId = 576;
  // Characters an expression may hold: Latin letters, digits and . , + - * / ( ).
  static bool IsExpressionCharacter(QChar c);

  explicit CCalculatorCtrlDlg(int equipment, fw::Wnd* parent = nullptr);
  ~CCalculatorCtrlDlg() override;
  QString GetClassName() const override { return QStringLiteral("CCalculatorCtrlDlg"); }

  // The registry index of the instrument the calculator was opened for.
  int Equipment() const { return equipment_; }
  void SetClientCallback(CalculatorClientCallback callback) { callback_ = callback; }
  void SetMode(int mode);
  void UpdateCaptions();

  // ---- SettingCalculator (the host) ----
  bool IsVisible() const override;
  bool IsModified() const override { return modified_; }
  void DiscardEdits() override;
  void SetExpression(int row, const QString& expression) override;

  // ---- CalculatorMenuHost (the menu buttons and the detail dialog) ----
  int CalcMode() const override { return calcMode_; }
  QString SelectedQxId() const override { return selections_[0]; }
  void SetSelectedQxId(const QString& token) override;
  QString SelectedElement() const override { return selections_[1]; }
  void SetSelectedElement(const QString& token) override;
  QString SelectedOrder() const override { return selections_[2]; }
  void SetSelectedOrder(const QString& token) override;
  QString Constant(int index) const override;
  void SetConstant(int index, const QString& text) override;
  void InsertText(const QString& text) override;
  void UpdateControls() override;
  void AttachButtonMenu(int kind, fw::Menu* menu, bool attach) override;
  int SelectedEquipment() const override { return equipment_ + 1; }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

  // What the dialog holds now.
  QString Expression() const { return expression_; }
  int TargetRow() const { return targetRow_; }
  bool IsApplied() const { return applied_; }
  CMFCMenuButtonEx& MenuButton(int id);
  const std::array<QString, 8>& DetailTexts() const { return detailTexts_; }

  enum : int {
    kExpression = 1001,
    kDisplay = 1884,
    kConstantGroup = 1044,
    kFirstConstantLabel = 1936,
    kFirstConstantEdit = 1072,
    kItemGroup = 1944,
    kItemButton = 1071,
    kQxButton = 1941,
    kElementButton = 1942,
    kOrderButton = 1943,
    kWaveButton = 1067,
    kTimeButton = 1068,
    kConstantButton = 1069,
    kWfButton = 1077,
    kFunctionButton = 1066,
    kMathButton = 1070,
    kClearButton = 1614,
    kDetailButton = 1064,
    kApplyButton = 1027,
    kBottomMarker = 1882,
  };

 protected:
  void OnKeyDown(fw::UINT vk, fw::UINT repeat, fw::UINT flags) override;

 private:
  void OnKeypad(fw::UINT id);
  void OnClear();
  void OnDetailSetting();
  void OnChangeExpression();
  void OnApply();
  // Steps shared by Apply and OK: false (with its message) when the
  // expression is too long or an instrument's model refuses it; also false,
  // silently, when the calculator's instrument is gone.
  bool CheckExpression();
  void SetModified(bool modified);
  void SetupMenus();
  void CompactBottomRow();

  int equipment_ = 0;
  int targetRow_ = 0;
  CalculatorClientCallback callback_ = nullptr;
  bool modified_ = false;
  bool applied_ = false;
  bool changing_ = false;
  int calcMode_ = 0;
  QString expression_;
  QString opening_;
  QString display_;
  std::array<QString, 5> constants_;
  std::array<QString, 8> detailTexts_ = {"Gauss", "LowPass", "3.0%", "3.0%", "Gauss", "LowPass", "3.0%", "3.0%"};
  std::array<QString, 3> selections_ = {"QX1", "E1", "ORT"};

  fw::Edit expressionEdit_;
  std::vector<std::unique_ptr<CMFCMenuButtonEx>> menuButtons_;
  std::array<std::unique_ptr<fw::Menu>, 10> loadedMenus_;
  std::array<CTitleMenu, 3> titleMenus_;
  std::array<fw::Font, 4> fonts_;
};
