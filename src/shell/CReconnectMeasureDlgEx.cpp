/*
 * Runs the modeless warning shown while instruments are being reconnected. Open creates a window,
 * and OnInitDialog records the template's rectangles before laying out the smaller, reconnecting
 * form. Progress messages then refresh the text and its time, or switch to the larger, failed
 * form. Closing by the operator goes through closedByOperator, which reports to OnClosed by a
 * posted message, whereas Close takes the window down without a report.
 */
#include "shell/CReconnectMeasureDlgEx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "base/LangText.h"
#include "base/TextFill.h"
#include "framework/Messages.h"
#include "framework/ui/Static.h"

namespace {

// Posted to itself when the operator closed the dialog.
constexpr fw::UINT kClosedMessage = fw::WM_APP + 1;

const fw::DlgTemplate kReconnect575{
    575,
    fw::DS_MODALFRAME,
    300,
    109,
    "PelmoraEfree",
    {
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 177, 88, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 231, 88, 50, 14},
        {CReconnectMeasureDlgEx::kText, fw::CtlKind::Static, fw::SS_LEFT | fw::SS_NOPREFIX, "", 49, 7, 232, 76},
        {CReconnectMeasureDlgEx::kIcon, fw::CtlKind::Static, fw::SS_ICON, "", 14, 33, 21, 20},
    },
};

// A control that does not exist gives an empty rectangle at 0, 0.
fw::RECT childRect(const fw::Wnd& dialog, int id) {
  fw::RECT r{};
  if (fw::Wnd* control = dialog.GetDlgItem(id)) {
    control->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
  }
  return r;
}

}  // namespace

const fw::DlgTemplate& CReconnectMeasureDlgEx::Template() { return kReconnect575; }

CReconnectMeasureDlgEx::CReconnectMeasureDlgEx(fw::Wnd* owner) : fw::Dialog(kReconnect575, owner) {}

QString CReconnectMeasureDlgEx::WithTime(const QString& text, const QDateTime& time) {
  return FillTextArgument(text, time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
}

bool CReconnectMeasureDlgEx::Open() {
  if (GetWidget()) DestroyWindow();
  closed_ = false;
  if (!Create()) return false;
  ShowWindow(fw::SW_SHOW);
  return true;
}

void CReconnectMeasureDlgEx::Close() {
  // Set before the window goes, so an OK or Cancel arriving during the teardown is not taken for
  // the operator's.
  closed_ = true;
  if (GetWidget()) DestroyWindow();
}

QString CReconnectMeasureDlgEx::MessageText() const {
  fw::Wnd* text = GetDlgItem(kText);
  return text ? text->GetWindowText() : QString();
}

bool CReconnectMeasureDlgEx::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  SetWindowText(QStringLiteral("PelmoraEfree"));
  // Measured before the first layout. Each layout starts from these untouched rectangles, so
  // switching forms does not add one shift to another.
  GetWindowRect(&dialogRect_);
  iconRect_ = childRect(*this, kIcon);
  textRect_ = childRect(*this, kText);
  okRect_ = childRect(*this, fw::IDOK);
  cancelRect_ = childRect(*this, fw::IDCANCEL);
  const QString ok = GetLangText(16, 912);
  const QString cancel = GetLangText(16, 913);
  if (!ok.isEmpty()) SetDlgItemText(fw::IDOK, ok);
  if (!cancel.isEmpty()) SetDlgItemText(fw::IDCANCEL, cancel);
  layout(false);
  if (auto* icon = dynamic_cast<fw::Static*>(GetDlgItem(kIcon))) {
    // The shorter side keeps the square icon inside its control.
    const int side = std::min(fw::Width(iconRect_), fw::Height(iconRect_));
    icon->SetBitmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side).toImage());
  }
  showMessage(1033);
  return true;
}

// Sizes the window by subtracting from the template's size. For a window of 460 by 220, the
// reconnecting form is 310 by 175 and the failed form 360 by 210.
void CReconnectMeasureDlgEx::layout(bool failed) {
  failed_ = failed;
  const int a = failed ? -100 : -150;
  const int f = failed ? -10 : -45;
  const int w = fw::Width(dialogRect_);
  const int h = fw::Height(dialogRect_);

  // A dialog window has a fixed size: the new one is fixed in its place.
  GetWidget()->setFixedSize(w + a, h + f);

  auto place = [this](int id, const fw::RECT& r) {
    if (fw::Wnd* control = GetDlgItem(id)) control->MoveWindow(r);
  };
  fw::RECT icon = iconRect_;
  fw::OffsetRect(icon, 0, -30);
  place(kIcon, icon);
  fw::RECT text = textRect_;
  text.right += a;
  text.bottom += f;
  place(kText, text);
  const int buttonWidth = fw::Width(okRect_);
  fw::RECT ok = okRect_;
  // Centres OK in the new width. With w 460, a -150, a button 80 wide and its left edge at 270,
  // the shift is 155 - 40 - 270 = -155, which puts the left edge at 115 and the centre at 155.
  fw::OffsetRect(ok, (w + a) / 2 - buttonWidth / 2 - ok.left, f);
  place(fw::IDOK, ok);
  fw::RECT cancel = cancelRect_;
  fw::OffsetRect(cancel, a, f);
  place(fw::IDCANCEL, cancel);
  if (fw::Wnd* button = GetDlgItem(fw::IDCANCEL)) button->ShowWindow(fw::SW_HIDE);

  // Centred again over the owner's window, or on the screen.
  QRect area;
  if (QWidget* owner = GetWidget()->parentWidget())
    area = owner->window()->geometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  MoveWindow(area.x() + (area.width() - (w + a)) / 2, area.y() + (area.height() - (h + f)) / 2, w + a, h + f);
}

void CReconnectMeasureDlgEx::showMessage(int textId) {
  const QString text = GetLangText(17, textId);
  // Every report stamps the text with the clock's present time. If the language text is missing,
  // the message already shown stays.
  if (!text.isEmpty()) SetDlgItemText(kText, WithTime(text, Clock()));
}

fw::LRESULT CReconnectMeasureDlgEx::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_RECONNECT_PROGRESS_A:
      if (GetWidget()) showMessage(1033);
      return 1;
    case fw::WM_RECONNECT_PROGRESS_B:
      if (GetWidget()) {
        layout(true);
        showMessage(1034);
      }
      return 1;
    case kClosedMessage:
      // OnClosed may be left unset, and calling an empty std::function throws.
      if (OnClosed) OnClosed(static_cast<int>(wParam));
      return 1;
    default: return fw::Dialog::WindowProc(message, wParam, lParam);
  }
}

// The closed_ check lets a window report only once, even if OK and Esc follow each other. Posting
// the result lets the button's handler finish first, so OnClosed is free to replace the window by
// calling Open.
void CReconnectMeasureDlgEx::closedByOperator(int result) {
  if (closed_) return;
  closed_ = true;
  EndDialog(result);
  PostMessage(kClosedMessage, static_cast<fw::WPARAM>(result), 0);
}

void CReconnectMeasureDlgEx::OnOK() { closedByOperator(fw::IDOK); }

void CReconnectMeasureDlgEx::OnCancel() { closedByOperator(fw::IDCANCEL); }
