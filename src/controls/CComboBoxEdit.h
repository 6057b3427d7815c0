#pragma once

#include "framework/ui/ComboBox.h"
#include "controls/CNumEdit.h"

// CComboBoxEdit: an editable combo box whose edit field is a CNumEdit, so
// that typing in it follows the number filter. The edit field is taken over
// as soon as the combo's window exists (a drop-down list has none and keeps
// its plain field); the owner enables typing through NumEdit().EnableTyping.
// Until then, and in a field made again while typing is off, the field is
// read-only and shows no caret.
class CComboBoxEdit : public fw::ComboBox {
 public:
  QString GetClassName() const override { return QStringLiteral("CComboBoxEdit"); }
  CNumEdit& NumEdit() { return numEdit_; }
  // Takes over the edit field when the combo has one and it is not taken yet;
  // true when the number edit is the field now.
  bool AttachNumEdit();

 protected:
  int OnCreate() override;

 private:
  CNumEdit numEdit_;
};
