/*
 * Holds two in-place list cell editors and a masked edit with its own key rules. The time-span
 * editor reports through its focus loss, so its keys only set flags and move the focus. The picker
 * instead leads keys and focus loss alike into end, which sends the value and then has its own
 * window closed; the object goes with the window.
 */
#include "controls/CListEditTimer.h"

#include "framework/Messages.h"
#include "controls/CListEdit.h"
#include "framework/ui/ListCtrl.h"

// ---- CListEditTimer ------------------------------------------------------------------------

CListEditTimer::CListEditTimer(int item, int column, const QString& text)
    : item_(item), column_(column), initialText_(text) {}

int CListEditTimer::OnCreate() {
  // Mask and template match position by position, 11 characters each: the mask's blanks fall on
  // the fixed colons, as in "00012:30:05".
  EnableMask(QStringLiteral("DDDDD DD DD"), QStringLiteral("_____:__:__"), QLatin1Char(' '),
             QStringLiteral("0123456789"));
  SetWindowText(initialText_);
  SetFocus();
  SetSel(0, -1);
  return 0;
}

void CListEditTimer::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 13 || ch == 9 || ch == 27) {
    if (ch == 27) cancelled_ = true;
    else next_ = true;
    if (fw::Wnd* list = GetParent()) list->SetFocus();
    return;
  }
  fw::MaskedEdit::OnChar(ch, repeat, flags);
}

void CListEditTimer::OnKillFocus(fw::Wnd* newWnd) {
  fw::MaskedEdit::OnKillFocus(newWnd);
  if (sent_) return;
  sent_ = true;
  SendEndOfEdit(*this, item_, column_, cancelled_, newWnd);
}

// ---- CListDateTimeCtrl ---------------------------------------------------------------------

CListDateTimeCtrl::CListDateTimeCtrl(fw::Wnd* owner, int item, int column, fw::UINT message)
    : owner_(owner ? owner->GetSafeHwnd() : 0), item_(item), column_(column), message_(message) {}

CListDateTimeCtrl::~CListDateTimeCtrl() {
  if (fw::Wnd* owner = fw::Wnd::FromHandle(owner_)) owner->Invalidate(false);
}

bool CListDateTimeCtrl::PreTranslateMessage(fw::MSG* msg) {
  if (msg->message == fw::WM_KEYDOWN) {
    switch (msg->wParam) {
      case fw::VK_TAB:
        // Set before end, which hides the window: a focus loss caused by that must not count as
        // leaving the picker.
        enterOrTab_ = true;
        end(true);
        return false;  // the dialog moves the focus on
      case fw::VK_RETURN:
        enterOrTab_ = true;
        end(true);
        return true;
      case fw::VK_ESCAPE:
        escape_ = true;
        end(false);
        return true;
      default: break;
    }
  }
  return fw::DateTimeCtrl::PreTranslateMessage(msg);
}

void CListDateTimeCtrl::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  if (ch == 13) {
    end(true);
    return;
  }
  fw::DateTimeCtrl::OnChar(ch, repeat, flags);
}

void CListDateTimeCtrl::OnKillFocus(fw::Wnd* newWnd) {
  fw::DateTimeCtrl::OnKillFocus(newWnd);
  if (newWnd != this && !escape_ && !enterOrTab_) end(true);
}

void CListDateTimeCtrl::end(bool commit) {
  if (closed_) return;
  // Set before the send, since the owner's handler may move the focus and so enter end a second
  // time.
  closed_ = true;
  if (commit) {
    fw::SYSTEMTIME time;
    GetTime(time);
    fw::NMLVDISPINFO info;
    info.hdr.hwndFrom = owner_;
    info.hdr.idFrom = static_cast<fw::UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = fw::TVN_ENDLABELEDIT;
    info.item.mask = fw::LVIF_PARAM;
    info.item.iItem = item_;
    info.item.iSubItem = column_;
    // Points to a local, which is why the record is sent and not posted.
    info.item.lParam = reinterpret_cast<fw::LPARAM>(&time);
    if (fw::Wnd* owner = fw::Wnd::FromHandle(owner_))
      owner->SendMessage(message_, static_cast<fw::WPARAM>(column_), reinterpret_cast<fw::LPARAM>(&info));
  }
  if (GetWidget()) {
    ShowWindow(fw::SW_HIDE);
    // Posted so that the handler now running returns before the window closes and PostNcDestroy
    // deletes the object.
    PostMessage(fw::WM_CLOSE);
  }
}

void CListDateTimeCtrl::OnDestroy() {
  // A window destroyed before it ended (its list went away) sends nothing.
  closed_ = true;
  fw::DateTimeCtrl::OnDestroy();
}

// Requires creation with new; pointers to the picker dangle from here on.
void CListDateTimeCtrl::PostNcDestroy() { delete this; }

// ---- CMFCMaskedEditEx ----------------------------------------------------------------------

void CMFCMaskedEditEx::OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) {
  // The point is excluded here although printable, so that it reaches the test below together with
  // Backspace.
  if (ch >= 0x20 && ch != 0x7F && ch != '.') {
    OnCharPrintable(ch, repeat, flags);
    return;
  }
  if ((ch == 8 || ch == '.') && !GetWindowText().isEmpty()) return;
  fw::MaskedEdit::OnChar(ch, repeat, flags);
  UpdateFromSelection();
}
