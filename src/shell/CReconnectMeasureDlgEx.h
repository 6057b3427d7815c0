#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

#include "framework/ui/Dialog.h"

// CReconnectMeasureDlgEx: the reconnect warning (template 575). While the
// measurement thread reconnects the instruments after a lost link, it tells
// the operator so, with the time of the latest report; when the reconnect
// fails it grows and says that the program goes offline. Only OK shows (the
// Cancel button stays hidden); OK and Esc close it.
//
// It runs modelessly on the user-interface thread, so it never blocks the
// frame or a test. How the main frame drives it:
//   CReconnectMeasureDlgEx dialog(frame);
//   dialog.OnClosed = [..](int result) { ... };  // IDOK (OK) or IDCANCEL (Esc)
//   dialog.Open();                     // a new window, reconnecting form
//   fw::PostMessage(dialog.GetSafeHwnd(), fw::WM_RECONNECT_PROGRESS_A, 0, 0);
//   // (or _B: the failed form; SendMessage works as well)
//   dialog.IsOpen();                   // up and not closed by the operator
//   dialog.Close();                    // takes the window down, no OnClosed
// OnClosed runs after the dialog has hidden, from the dialog's own queue, so
// it may call Open again (a fresh window in the reconnecting form) or Close.
// Messages posted while no window is up are dropped (the handle is 0).
class CReconnectMeasureDlgEx : public fw::Dialog {
 public:
  explicit CReconnectMeasureDlgEx(fw::Wnd* owner = nullptr);
  QString GetClassName() const override { return QStringLiteral("CReconnectMeasureDlgEx"); }
  static const fw::DlgTemplate& Template();

  // Shows the dialog in the reconnecting form with the current time; a
  // window that is still there (closed by the operator or not) is replaced.
  bool Open();
  bool IsOpen() const { return GetWidget() != nullptr && !closed_; }
  void Close();
  // After the operator closed the dialog: IDOK or IDCANCEL.
  std::function<void(int result)> OnClosed;

  // The time stamp of each report (the local time; tests set their own).
  std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

  // The message as shown, and whether the failed form is up.
  QString MessageText() const;
  bool IsFailedForm() const { return failed_; }

  // Puts the time into a message text: the first "%s" is replaced by the
  // time as "yyyy/MM/dd HH:mm:ss"; everything else stays as it is (a "%"
  // of a translated text is never read as a format).
  static QString WithTime(const QString& text, const QDateTime& time);

  bool OnInitDialog() override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  static constexpr int kText = 1863;
  static constexpr int kIcon = 1864;

 private:
  void closedByOperator(int result);
  void layout(bool failed);
  void showMessage(int textId);

  bool closed_ = false;
  bool failed_ = false;
  // Taken from each new window: the dialog's window rectangle (screen) and
  // the controls' rectangles in its client area.
  fw::RECT dialogRect_{};
  fw::RECT iconRect_{};
  fw::RECT textRect_{};
  fw::RECT okRect_{};
  fw::RECT cancelRect_{};
};
