/*
 * Reports a date or time-span edit to the tree at most once, with ended_ blocking a second report.
 * The picker sends its message from end(), then closes and deletes itself. The time-span field
 * instead gives the focus to the tree on Tab, Enter or Escape and reports from OnKillFocus; its
 * deletion is left to the tree.
 */
#include "controls/CTreeDateEditors.h"

#include "controls/TreeEditorEnd.h"
#include "framework/Messages.h"

// ---- CDateTimeCtrlEx ---------------------------------------------------------------

CDateTimeCtrlEx::CDateTimeCtrlEx(fw::Wnd* tree, fw::HTREEITEM item, int column, fw::UINT messageBase)
    : tree_(tree ? tree->GetSafeHwnd() : 0), item_(item), column_(column), messageBase_(messageBase) {}

// Goes by handle, because the tree may be gone before the picker.
CDateTimeCtrlEx::~CDateTimeCtrlEx() {
  if (fw::Wnd* tree = fw::Wnd::FromHandle(tree_)) tree->Invalidate(true);
}

bool CDateTimeCtrlEx::PreTranslateMessage(fw::MSG* msg) {
  const std::optional<bool> used = HandleTreeEditorKey(
      msg,
      [this] {
        // Set before end(), which picks the message that moves on to the next column from it.
        continue_ = true;
        end(true);
      },
      [this] {
        cancelled_ = true;
        if (!ended_) {
          ended_ = true;
          close();
        }
      });
  if (used) return *used;
  if (msg->message == fw::WM_KEYDOWN) typed_ = true;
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
  // After Tab, Enter or Escape the key handler has settled the edit, so the focus loss that
  // follows must not commit.
  if (newWnd != this && !cancelled_ && !continue_) end(true);
}

void CDateTimeCtrlEx::end(bool commit) {
  if (ended_) return;
  // Set before sending, since handling the message can move the focus and enter end() again.
  ended_ = true;
  if (commit) {
    fw::SYSTEMTIME picked;
    GetTime(picked);
    fw::Wnd* tree = fw::Wnd::FromHandle(tree_);
    fw::NMTVDISPINFO info = TreeEndRecord(tree, GetDlgCtrlID(), item_);
    info.item.mask = fw::TVIF_STATE;
    info.item.lParam = reinterpret_cast<fw::LPARAM>(&picked);
    SendTreeEnd(tree, messageBase_, continue_, static_cast<fw::WPARAM>(column_), info);
  }
  close();
}

// The close is posted, so the running handler returns before the window goes and PostNcDestroy
// deletes the object.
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
    // The flags must be set before the focus moves, because OnKillFocus reads them during that
    // call.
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
  EndTreeTextEdit(this, GetParent(), newWnd, item_, GetWindowText(), cancelled_, continue_, fw::WM_TIMEEDIT_END);
}
