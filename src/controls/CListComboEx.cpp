#include "controls/CListComboEx.h"

#include "framework/Messages.h"
#include "framework/ui/ListCtrl.h"

CListComboEx::CListComboEx(fw::Wnd* owner, fw::UINT message, int item, int column, const QStringList& choices,
                           int selection)
    : owner_(owner ? owner->GetSafeHwnd() : 0),
      message_(message),
      item_(item),
      column_(column),
      choices_(choices),
      selection_(selection) {
  MapReflectCommand(fw::CBN_CLOSEUP, &CListComboEx::OnCloseUp);
}

CListComboEx::~CListComboEx() {
  if (fw::Wnd* owner = fw::Wnd::FromHandle(owner_)) owner->Invalidate(false);
}

int CListComboEx::OnCreate() {
  for (const QString& c : choices_) AddString(c);
  SetCurSel(selection_);
  SetFocus();
  return 0;
}

void CListComboEx::focusOwner() {
  if (fw::Wnd* owner = fw::Wnd::FromHandle(owner_)) owner->SetFocus();
}

bool CListComboEx::PreTranslateMessage(fw::MSG* msg) {
  // Enter and Escape are the editor's, not the dialog's.
  if (msg->message == fw::WM_KEYDOWN && msg->hwnd == GetSafeHwnd() &&
      (msg->wParam == fw::VK_RETURN || msg->wParam == fw::VK_ESCAPE)) {
    if (msg->wParam == fw::VK_ESCAPE) cancelled_ = true;
    if (GetDroppedState()) ShowDropDown(false);
    focusOwner();
    return true;
  }
  return fw::ComboBox::PreTranslateMessage(msg);
}

void CListComboEx::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 27 || ch == 13) {
    if (ch == 27) cancelled_ = true;
    focusOwner();
    return;
  }
  fw::ComboBox::OnChar(ch, repeat, flags);
}

void CListComboEx::OnCloseUp() { focusOwner(); }

void CListComboEx::OnKillFocus(fw::Wnd* newWnd) {
  fw::ComboBox::OnKillFocus(newWnd);
  if (sent_) return;
  sent_ = true;
  if (!SendsRecord()) {
    PostMessage(fw::WM_CLOSE);
    return;
  }
  const QString text = GetWindowText();
  fw::NMLVDISPINFO info;
  info.hdr.hwndFrom = GetParent() ? GetParent()->GetSafeHwnd() : 0;
  info.hdr.idFrom = static_cast<fw::UINT_PTR>(GetDlgCtrlID());
  info.hdr.code = fw::LVN_ENDLABELEDIT;
  info.item.mask = fw::LVIF_TEXT;
  info.item.iItem = item_;
  info.item.iSubItem = column_;
  info.item.pszText = cancelled_ ? nullptr : &text;
  info.item.cchTextMax = static_cast<int>(text.size());
  info.item.lParam = GetCurSel();
  if (fw::Wnd* owner = fw::Wnd::FromHandle(owner_))
    owner->SendMessage(message_, 0, reinterpret_cast<fw::LPARAM>(&info));
  PostMessage(fw::WM_CLOSE);
}

void CListComboEx::PostNcDestroy() { delete this; }
