/*
 * Runs a modeless notice whose text and button follow one flag: the first cancel sets it and
 * nothing here clears it, so a window made again later still shows the stopping state.
 */
#include "panes/CConnectWaitDlg.h"

#include "base/LangText.h"
#include "framework/ui/Button.h"

namespace {

constexpr int kStoppingTextId = kConnectCancellingTextId;

const fw::DlgTemplate kConnectWait{
    6072,
    fw::DS_MODALFRAME,
    260,
    70,
    "PelmoraEfree",
    {
        {CConnectWaitDlg::kText, fw::CtlKind::Static, fw::SS_LEFT | fw::SS_NOPREFIX, "", 10, 8, 240, 36},
        {fw::IDCANCEL, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "Cancel", 105, 50, 50, 14},
    },
};

}  // namespace

const fw::DlgTemplate& CConnectWaitDlg::Template() { return kConnectWait; }

CConnectWaitDlg::CConnectWaitDlg(fw::Wnd* owner) : fw::Dialog(kConnectWait, owner) {}

bool CConnectWaitDlg::ShowText(const QString& text) {
  // Stored before Create, because OnInitDialog fills the new window from text_.
  if (!cancelPressed_) text_ = text;
  if (!GetWidget()) {
    if (!Create()) return false;
  } else {
    SetDlgItemText(kText, text_);
  }
  ShowWindow(fw::SW_SHOW);
  return true;
}

void CConnectWaitDlg::Close() {
  if (GetWidget()) DestroyWindow();
}

QString CConnectWaitDlg::MessageText() const {
  fw::Wnd* text = GetDlgItem(kText);
  return text ? text->GetWindowText() : QString();
}

bool CConnectWaitDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  SetWindowText(QStringLiteral("PelmoraEfree"));
  const QString cancel = GetLangText(16, 913);
  if (!cancel.isEmpty()) SetDlgItemText(fw::IDCANCEL, cancel);
  SetDlgItemText(kText, text_);
  EnableDlgItem(fw::IDCANCEL, !cancelPressed_);
  return true;
}

void CConnectWaitDlg::OnCancel() {
  // Escape and the close button can still arrive while the button is disabled; this keeps the
  // callback to one call.
  if (cancelPressed_) return;
  cancelPressed_ = true;
  text_ = GetLangText(17, kStoppingTextId);
  SetDlgItemText(kText, text_);
  EnableDlgItem(fw::IDCANCEL, false);
  // Comes last, so that a callback asking CancelPressed or calling ShowText already meets the
  // cancelled state.
  if (OnCancelPressed) OnCancelPressed();
}
