#pragma once

#include <QString>

namespace fw {
class Menu;
}

// What the calculator's function menu buttons and its detail dialog use of
// the calculator that owns them: its selections, constants and mode, its
// expression edit, and the title menus of its instrument, Element and Order
// buttons. The calculator implements it; tests use a stand-in.
class CalculatorMenuHost {
 public:
  virtual ~CalculatorMenuHost() = default;

  // 0 one instrument, 1 several instruments (calls name the instrument
  // first), 2 waveform computations.
  virtual int CalcMode() const = 0;

  // "QX1" .. "QX4", an element or sigma token, an order token. The setters
  // also show the token as the caption of the matching button.
  virtual QString SelectedQxId() const = 0;
  virtual void SetSelectedQxId(const QString& token) = 0;
  virtual QString SelectedElement() const = 0;
  virtual void SetSelectedElement(const QString& token) = 0;
  virtual QString SelectedOrder() const = 0;
  virtual void SetSelectedOrder(const QString& token) = 0;

  // The text of constant K1 .. K5 (index 0 .. 4) and its replacement.
  virtual QString Constant(int index) const = 0;
  virtual void SetConstant(int index, const QString& text) = 0;

  // Keeps the text as the insert text, types it into the expression edit
  // character by character (as if typed at the caret) and focuses the
  // calculator.
  virtual void InsertText(const QString& text) = 0;
  // Refreshes the calculator's controls from its state.
  virtual void UpdateControls() = 0;
  // Kind 604, 605 or 606: with attach the kind's title menu takes the menu's
  // entries; in every case it redraws them as a title menu and becomes the
  // button's menu.
  virtual void AttachButtonMenu(int kind, fw::Menu* menu, bool attach) = 0;
  // The setting window's target instrument, 1 .. 4 (0 when none).
  virtual int SelectedEquipment() const = 0;
};
