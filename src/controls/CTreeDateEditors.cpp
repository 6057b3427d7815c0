#include "controls/CTreeDateEditors.h"

#include "framework/Messages.h"

// ---- CDateTimeCtrlEx ---------------------------------------------------------------

CDateTimeCtrlEx::CDateTimeCtrlEx(fw::Wnd* tree, fw::HTREEITEM item, int column, fw::UINT messageBase)
    : tree_(tree ? tree->GetSafeHwnd() : 0), item_(item), column_(column), messageBase_(messageBase) {}

CDateTimeCtrlEx::~CDateTimeCtrlEx() {
  if (fw::Wnd* tree = fw::Wnd::FromHandle(tree_)) tree->Invalidate(true);
}

bool CDateTimeCtrlEx::PreTranslateMessage(fw::MSG* msg) {
  if (msg->message == fw::WM_KEYDOWN) {
    switch (msg->wParam) {
      case fw::VK_TAB:
        continue_ = true;
        end(true);
        return false;
      case fw::VK_RETURN:
        continue_ = true;
        end(true);
        return true;
      case fw::VK_ESCAPE:
        cancelled_ = true;
        if (!ended_) {
          ended_ = true;
          close();
        }
        return true;
      default: typed_ = true; break;
    }
  }
  return fw::DateTimeCtrl::PreTranslateMessage(msg);
}

void CDateTimeCtrlEx::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 13) {
    end(true);
    return;
  }
  typed_ = true;
  fw::DateTimeCtrl::OnChar(ch, repeat, flags);
}

void CDateTimeCtrlEx::OnKillFocus(fw::Wnd* newWnd) {
  fw::DateTimeCtrl::OnKillFocus(newWnd);
  if (newWnd != this && !cancelled_ && !continue_) end(true);
}

void CDateTimeCtrlEx::end(bool commit) {
  if (ended_) return;
  ended_ = true;
  if (commit) {
    fw::SYSTEMTIME picked;
    GetTime(picked);
    fw::Wnd* tree = fw::Wnd::FromHandle(tree_);
    fw::NMTVDISPINFO info;
    info.hdr.hwndFrom = tree_;
    info.hdr.idFrom = static_cast<fw::UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = fw::TVN_ENDLABELEDIT;
    info.item.mask = fw::TVIF_STATE;
    info.item.hItem = item_;
    info.item.lParam = reinterpret_cast<fw::LPARAM>(&picked);
    if (tree)
      tree->SendMessage(continue_ ? messageBase_ + 1 : messageBase_, static_cast<fw::WPARAM>(column_),
                        reinterpret_cast<fw::LPARAM>(&info));
  }
  close();
}

void CDateTimeCtrlEx::close() {
  if (!GetWidget()) return;
  ShowWindow(fw::SW_HIDE);
  PostMessage(fw::WM_CLOSE);
}

void CDateTimeCtrlEx::OnDestroy() {
  // Closing before an end sends nothing.
  ended_ = true;
  fw::DateTimeCtrl::OnDestroy();
}

void CDateTimeCtrlEx::PostNcDestroy() { delete this; }

// ---- CTreeEditTimer -----------------------------------------------------------------

CTreeEditTimer::CTreeEditTimer(fw::HTREEITEM item, int column, const QString& text)
    : item_(item), column_(column), startText_(text) {}

int CTreeEditTimer::OnCreate() {
  EnableMask(QStringLiteral("DDDDD DD DD"), QStringLiteral("_____:__:__"), QLatin1Char(' '),
             QStringLiteral("0123456789"));
  SetWindowText(startText_);
  SetFocus();
  SetSel(0, -1);
  return 0;
}

void CTreeEditTimer::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 9 || ch == 13 || ch == 27) {
    if (ch == 27) cancelled_ = true;
    else continue_ = true;
    if (fw::Wnd* tree = GetParent()) tree->SetFocus();
    return;
  }
  fw::MaskedEdit::OnChar(ch, repeat, flags);
}

void CTreeEditTimer::OnKillFocus(fw::Wnd* newWnd) {
  fw::MaskedEdit::OnKillFocus(newWnd);
  if (ended_) return;
  ended_ = true;
  fw::Wnd* tree = GetParent();
  if (!tree) return;
  const QString text = GetWindowText();
  if (newWnd == nullptr || newWnd == this || newWnd == tree) tree->SetFocus();
  fw::NMTVDISPINFO info;
  info.hdr.hwndFrom = tree->GetSafeHwnd();
  info.hdr.idFrom = static_cast<fw::UINT_PTR>(GetDlgCtrlID());
  info.hdr.code = fw::TVN_ENDLABELEDIT;
  info.item.mask = fw::TVIF_TEXT;
  info.item.hItem = item_;
  info.item.pszText = cancelled_ ? nullptr : &text;
  info.item.cchTextMax = cancelled_ ? 0 : static_cast<int>(text.size());
  const bool next = continue_ && !cancelled_;
  tree->SendMessage(next ? fw::WM_TIMEEDIT_END_NEXT : fw::WM_TIMEEDIT_END,
                    static_cast<fw::WPARAM>(tree->GetDlgCtrlID()), reinterpret_cast<fw::LPARAM>(&info));
}
