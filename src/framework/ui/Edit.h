#pragma once

#include "framework/ui/Wnd.h"

// fw::Edit: single-line and multi-line (ES_MULTILINE) edit controls.
// Typing by the user sends EN_UPDATE and EN_CHANGE; SetWindowText from code
// sends nothing. Losing the focus sends EN_KILLFOCUS after the control's own
// handling (OnKillFocus), gaining it EN_SETFOCUS.
//
// Character filters: a class derived from Edit overrides OnChar and calls
// the base (or Default()) only for the characters it accepts, beeping
// (MessageBeep) at the others; ES_NUMBER accepts digits only. Pasted text is
// not filtered, as it never was.
namespace fw {

class Edit : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("Edit"); }
  // (0, -1) selects everything, (-1, ...) removes the selection.
  void SetSel(int start, int end, bool noScroll = false);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const QString& text, bool canUndo = false);
  // Maximum number of characters (0 = no practical limit).
  void LimitText(int max = 0);
  void SetLimitText(int max) { LimitText(max); }
  int GetLimitText() const;
  bool SetReadOnly(bool readOnly = true);
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  bool Undo();
  int GetLineCount() const;
  // Becomes the edit field of an editable combo (ComboBox::SubclassEdit).
  bool CreateAsComboEdit(QWidget* combo, int id);

  // EM_SETSEL, EM_GETSEL, EM_SCROLLCARET, EM_REPLACESEL (lParam: const
  // QString*), EM_LIMITTEXT, EM_SETREADONLY.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  void SetText(const QString& text) override;
  QString Text() const override;
  void StyleChanged(DWORD oldStyle, DWORD newStyle) override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;
  bool WantsTab() const override { return multiLine(); }

 private:
  bool multiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
  int silent_ = 0;
};

}  // namespace fw
