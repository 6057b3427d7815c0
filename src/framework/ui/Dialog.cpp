/*
 * Builds dialogs from templates and runs the modal ones to a result. Create and DoModal both go
 * through createWindow, which makes the controls, runs OnInitDialog and places the focus. Handlers
 * finish through EndDialog, which stores result_ and ended_; DoModal tests ended_ before each way
 * of getting an answer, because a dialog may already end in OnInitDialog. It tries the modal hook,
 * then the headless default, then Qt's event loop. The hook and the list of modal answers are
 * process-wide and share one mutex.
 */
#include "framework/ui/Dialog.h"

#include <QDialog>

#include <deque>
#include <mutex>

#include "framework/IpcLog.h"
#include "framework/ui/MessageBox.h"

namespace fw {
namespace {

std::mutex g_modalMutex;
ModalHook g_modalHook;
std::deque<ModalRecord> g_modalRecords;

void record(const ModalRecord& r) {
  std::lock_guard<std::mutex> lock(g_modalMutex);
  g_modalRecords.push_back(r);
  while (g_modalRecords.size() > 200) g_modalRecords.pop_front();
}

}  // namespace

void SetModalHook(ModalHook hook) {
  std::lock_guard<std::mutex> lock(g_modalMutex);
  g_modalHook = std::move(hook);
}

// Copies and clears under one lock, so a record added by another thread is neither lost nor
// returned twice.
std::vector<ModalRecord> TakeModalRecords() {
  std::lock_guard<std::mutex> lock(g_modalMutex);
  std::vector<ModalRecord> out(g_modalRecords.begin(), g_modalRecords.end());
  g_modalRecords.clear();
  return out;
}

Dialog::Dialog(int templateId, Wnd* parent) : parentWnd_(parent) { SetTemplateId(templateId); }

// Keeps the address of tpl for a later Create() or DoModal, so the template must live until then.
Dialog::Dialog(const DlgTemplate& tpl, Wnd* parent) : ctorTemplate_(&tpl), parentWnd_(parent) { SetTemplateId(tpl.id); }

bool Dialog::createWindow(const DlgTemplate& tpl, Wnd* parent, bool modal) {
  modal_ = modal;
  // Reset on each creation so that one object can be run again; IDCANCEL stands if the window
  // closes without EndDialog.
  ended_ = false;
  result_ = IDCANCEL;
  if (!CreateFromTemplate(tpl, parent, modal ? Placement::TopLevel : Placement::AsTemplate)) return false;
  bool focusDefault = true;
  Guarded(WM_INITDIALOG, [&] { focusDefault = OnInitDialog(); });
  Guarded(WM_CTLCOLOR, [&] { ApplyControlColors(); });
  if (focusDefault && GetWidget()) {
    for (Wnd* c : GetControls()) {
      QWidget* w = c->GetWidget();
      // isHidden is asked, not !isVisible: a control of a window not yet shown is never visible,
      // and a modal dialog is shown only later, by exec.
      if (w && w->isEnabled() && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus)) {
        c->SetFocus();
        break;
      }
    }
  }
  return GetWidget() != nullptr;
}

bool Dialog::Create(const DlgTemplate& tpl, Wnd* parent) {
  parentWnd_ = parent;
  if (!createWindow(tpl, parent, false)) return false;
  if (!(tpl.style & WS_CHILD) && (tpl.style & WS_VISIBLE)) ShowWindow(SW_SHOW);
  return true;
}

bool Dialog::Create(int templateId, Wnd* parent) {
  const DlgTemplate* tpl = FindDialogTemplate(templateId);
  if (!tpl) {
    IpcLog(GetClassName(), QStringLiteral("Create"), QStringLiteral("no template"), QString::number(templateId),
           IpcLogError);
    return false;
  }
  return Create(*tpl, parent);
}

bool Dialog::Create() {
  if (ctorTemplate_) return Create(*ctorTemplate_, parentWnd_);
  return Create(GetTemplateId(), parentWnd_);
}

INT_PTR Dialog::DoModal() {
  const DlgTemplate* tpl = ctorTemplate_ ? ctorTemplate_ : FindDialogTemplate(GetTemplateId());
  // An object that already has a window is refused with -1, whether it is modeless or still
  // running modally.
  if (!tpl || GetWidget()) return -1;
  Wnd* owner = parentWnd_ ? parentWnd_ : GetMainWnd();
  if (!createWindow(*tpl, owner, true)) return -1;
  auto* dialog = qobject_cast<QDialog*>(GetWidget());
  if (dialog) dialog->setWindowModality(Qt::ApplicationModal);

  ModalRecord rec;
  rec.templateId = tpl->id;
  rec.className = GetClassName();
  if (!ended_) {
    // The hook is copied under the lock and called outside it: a hook that opens another dialog or
    // calls SetModalHook would otherwise deadlock on g_modalMutex.
    ModalHook hook;
    {
      std::lock_guard<std::mutex> lock(g_modalMutex);
      hook = g_modalHook;
    }
    if (hook) {
      std::optional<INT_PTR> answer;
      Guarded(WM_NULL, [&] { answer = hook(*this); });
      if (!ended_ && answer) EndDialog(static_cast<int>(*answer));
      if (ended_) {
        rec.how = QStringLiteral("hook");
        rec.result = result_;
        record(rec);
      }
    }
  }
  if (!ended_ && IsHeadless()) {
    EndDialog(IDCANCEL);
    rec.how = QStringLiteral("default");
    rec.result = result_;
    record(rec);
    IpcLog(GetClassName(), QStringLiteral("DoModal"), QStringLiteral("no display"),
           QString::asprintf("template %d answered %d", tpl->id, IDCANCEL), IpcLogInformation);
  }
  // Skipped once ended_ is set, since exec would show the finished dialog and wait for a second
  // answer.
  if (!ended_ && dialog) dialog->exec();
  // The controls go here, so a caller reads the dialog's members after DoModal, as filled by
  // UpdateData(true) in OnOK.
  DestroyWindow();
  modal_ = false;
  return result_;
}

void Dialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  auto* dialog = qobject_cast<QDialog*>(GetWidget());
  if (modal_ && dialog) {
    // Before exec there is no loop to leave, and ended_ alone carries the answer to DoModal. A
    // dialog that is not modal is only hidden below, not destroyed.
    if (dialog->isVisible()) dialog->done(result);
  } else {
    ShowWindow(SW_HIDE);
  }
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::OnOK() {
  // A failed exchange leaves the dialog open with the user's input in place.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

bool Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (TemplateWnd::OnCommand(wParam, lParam)) return true;
  if (HIWORD(wParam) != BN_CLICKED) return false;
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return true;
    case IDCANCEL: OnCancel(); return true;
    default: return false;
  }
}

// Sent as a command, so a message map entry for IDCANCEL also catches the close button.
void Dialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

}  // namespace fw
