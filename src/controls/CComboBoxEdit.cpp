#include "controls/CComboBoxEdit.h"

bool CComboBoxEdit::AttachNumEdit() {
  if (GetEditWnd() == &numEdit_ && numEdit_.GetWidget()) return true;
  if (!SubclassEdit(&numEdit_)) return false;
  // A new field (the combo's first, or one made again with another style)
  // shows at once whether it takes typing: until the owner allows it, it
  // shows no caret.
  numEdit_.EnableTyping(numEdit_.m_bEnable);
  return true;
}

int CComboBoxEdit::OnCreate() {
  if (fw::ComboBox::OnCreate() == -1) return -1;
  AttachNumEdit();
  return 0;
}
