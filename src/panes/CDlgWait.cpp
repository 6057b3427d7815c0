#include "panes/CDlgWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "base/AppLog.h"
#include "base/LangText.h"
#include "base/TextFill.h"
#include "base/WaitDialog.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/DataExchange.h"

namespace {

enum : int {
  kText = 1494,
  kProgress = 1758,
  kAbort = 1737,
};

// The late-reply text (attempt and limit) and the text after Cancel.
constexpr int kWaitReplyText = 900;
constexpr int kStoppingText = 901;

const fw::DlgTemplate kWait1606{
    1606,
    0,
    240,
    71,
    nullptr,
    {
        {kText, fw::CtlKind::Static, fw::SS_LEFT, "Searching for equipment.\nPlease wait for a moment.", 7, 7, 226, 20},
        {kProgress, fw::CtlKind::Progress, 0, "", 7, 31, 226, 14},
        {kAbort, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Abort", 94, 50, 50, 14},
    },
};

}  // namespace

const fw::DlgTemplate& CDlgWait::Template() { return kWait1606; }

CDlgWait::CDlgWait(const QString& text, fw::Wnd* owner) : fw::Dialog(kWait1606, owner), Text(text), owner_(owner) {
  MapCommand(kAbort, fw::BN_CLICKED, &CDlgWait::OnCancelWait);
}

void CDlgWait::DoDataExchange(fw::DataExchange* pDX) { fw::DDX_Text(pDX, kText, Text); }

fw::INT_PTR CDlgWait::DoModal() {
  ownerEnded_ = false;
  // Modal by hand: the dialog is not a question, so no answer of the window
  // layer (the default where nobody can see it) may end it; only its owner
  // does. Meanwhile every event is served, the worker's end message too.
  if (!Open()) return -1;
  while (!ownerEnded_) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (!ownerEnded_) ServeNotice();
  }
  Close();
  return ownerResult_;
}

namespace {

// The wait dialogs that are up (user-interface thread).
std::vector<CDlgWait*> g_openWaits;

}  // namespace

CDlgWait::~CDlgWait() { g_openWaits.erase(std::remove(g_openWaits.begin(), g_openWaits.end(), this), g_openWaits.end()); }

void CDlgWait::CancelAll() {
  for (CDlgWait* dialog : g_openWaits) dialog->notice_.Cancel();
}

bool CDlgWait::Open() {
  if (GetWidget() || !Create(kWait1606, owner_ ? owner_ : fw::GetMainWnd())) return false;
  g_openWaits.push_back(this);
  if (QWidget* w = GetWidget()) {
    w->setWindowModality(Qt::ApplicationModal);
    if (!ownerEnded_) w->show();
  }
  return true;
}

void CDlgWait::Close() {
  g_openWaits.erase(std::remove(g_openWaits.begin(), g_openWaits.end(), this), g_openWaits.end());
  DestroyWindow();
  noticeShown_ = false;
}

bool CDlgWait::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // The button (Cancel) is offered only while a reply is late: until then
  // it is hidden, disabled and its height taken off the dialog.
  if (fw::Wnd* abort = GetDlgItem(kAbort)) {
    abort->ShowWindow(fw::SW_HIDE);
    abort->EnableWindow(false);
    const QString cancel = GetLangText(16, 913);
    abort->SetWindowText(cancel.isEmpty() ? QStringLiteral("Cancel") : cancel);
    fw::RECT button;
    abort->GetWindowRect(&button);
    buttonHeight_ = fw::Height(button);
    if (QWidget* w = GetWidget()) w->setFixedHeight(w->height() - buttonHeight_);
  }
  // A running bar: nothing measures this work.
  if (fw::Wnd* bar = GetDlgItem(kProgress))
    if (auto* progress = qobject_cast<QProgressBar*>(bar->GetWidget())) progress->setRange(0, 0);
  if (QWidget* w = GetWidget()) {
    w->setWindowFlag(Qt::FramelessWindowHint, true);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Centred over the owner, else over the screen.
    if (QWidget* parent = w->parentWidget()) {
      const QPoint centre = parent->mapToGlobal(parent->rect().center());
      w->move(centre - QPoint(w->width() / 2, w->height() / 2));
    }
  }
  UpdateData(false);
  return true;
}

QString CDlgWait::ShownText() const {
  fw::Wnd* text = GetDlgItem(kText);
  return text ? text->GetWindowText() : QString();
}

void CDlgWait::ServeNotice() {
  if (!GetWidget()) return;
  int attempt = 0, limit = 0;
  const bool late = notice_.Late(&attempt, &limit);
  fw::Wnd* button = GetDlgItem(kAbort);
  QWidget* w = GetWidget();
  if (late && !noticeShown_) {
    noticeShown_ = true;
    ++noticesShown_;
    if (button) {
      button->ShowWindow(fw::SW_SHOW);
      if (w) w->setFixedHeight(w->height() + buttonHeight_);
    }
  } else if (!late && noticeShown_ && !notice_.Cancelled()) {
    // The reply came: the dialog is the plain wait again.
    noticeShown_ = false;
    shownAttempt_ = 0;
    if (button) {
      button->ShowWindow(fw::SW_HIDE);
      button->EnableWindow(false);
      if (w) w->setFixedHeight(w->height() - buttonHeight_);
    }
    SetDlgItemText(kText, Text);
    return;
  }
  if (!noticeShown_ || notice_.Cancelled() || attempt == shownAttempt_) return;
  shownAttempt_ = attempt;
  SetDlgItemText(kText, FillTextArguments(GetLangText(17, kWaitReplyText),
                                          {QString::number(attempt), QString::number(limit)}));
  if (button) button->EnableWindow(true);
}

void CDlgWait::OnCancelWait() {
  if (!noticeShown_ || notice_.Cancelled()) return;
  // The operator's choice, not a failure: one Information entry; what the
  // cancelled work then fails is no warning or error of its own. It quotes
  // the text the operator read when pressing Cancel (the running attempt),
  // not the one the dialog was made with.
  WriteAppLog(QString(), GetClassName(), QStringLiteral("OnCancelWait"), QStringLiteral("Cancel"),
              ShownText().replace(QLatin1Char('\n'), QLatin1Char(' ')), LogInformation);
  notice_.Cancel();
  SetDlgItemText(kText, GetLangText(17, kStoppingText));
  EnableDlgItem(kAbort, false);
}

void CDlgWait::EndDialog(int result) {
  ownerEnded_ = true;
  ownerResult_ = result;
  fw::Dialog::EndDialog(result);
}

fw::LRESULT CDlgWait::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_WAIT_END) {
    EndDialog(fw::IDOK);
    return 1;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

namespace {

// The dialog as the code below the windows sees it. An end that comes
// before the dialog runs is kept: the run then returns at once.
class WaitDialogWindow : public WaitDialog {
 public:
  WaitDialogWindow(const QString& text, fw::HWND owner) : dialog_(text, fw::Wnd::FromHandle(owner)) {}
  int Run() override {
    if (ended_) return result_;
    const fw::INT_PTR shown = dialog_.DoModal();
    if (!ended_) {  // the dialog could not be made
      ended_ = true;
      result_ = static_cast<int>(shown);
    }
    return result_;
  }
  void End(int result) override {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    dialog_.EndDialog(result);
  }
  bool Ended() const override { return ended_; }
  ReplyWaitWatch* Watch() override { return &dialog_.Notice(); }

 private:
  CDlgWait dialog_;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace

void InstallWaitDialogs(bool on) {
  if (!on) {
    SetWaitDialogFactory(nullptr);
    return;
  }
  SetWaitDialogFactory([](const QString& text, fw::HWND owner) -> std::unique_ptr<WaitDialog> {
    return std::make_unique<WaitDialogWindow>(text, owner);
  });
}
