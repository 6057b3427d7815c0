#pragma once

#include <QString>

#include <functional>

#include "framework/ui/Dialog.h"

// The notice the connect pane puts up while its connect waits for a reply
// that is late: what the connect waits for, and a Cancel button that gives
// the connect up. It runs modelessly on the user-interface thread (the
// connect goes on behind it); the pane takes it down when the reply came or
// the connect ended. Cancel, Escape and the close button all cancel: the
// text then says that the connection is being stopped, and the dialog stays
// until the connect has ended.
class CConnectWaitDlg : public fw::Dialog {
 public:
  explicit CConnectWaitDlg(fw::Wnd* owner = nullptr);
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CConnectWaitDlg"); }

  // Puts the dialog up with the text (a new window when none is up). After
  // a cancel the text stays the stopping one.
  bool ShowText(const QString& text);
  // Takes the window down.
  void Close();
  bool IsOpen() const { return GetWidget() != nullptr; }
  QString MessageText() const;
  bool CancelPressed() const { return cancelPressed_; }
  // Called once, on the first cancel.
  std::function<void()> OnCancelPressed;

  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

  static constexpr int kText = 1001;

 private:
  bool cancelPressed_ = false;
  QString text_;
};
