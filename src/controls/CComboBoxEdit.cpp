#include "controls/CComboBoxEdit.h"

bool CComboBoxEdit::AttachNumEdit() {
  if (GetEditWnd() == &numEdit_ && numEdit_.GetWidget()) return true;
  return SubclassEdit(&numEdit_);
}

int CComboBoxEdit::OnCreate() {
  if (fw::ComboBox::OnCreate() == -1) return -1;
  AttachNumEdit();
  return 0;
}
