#include "framework/ui/Dialog.h"

#include <QDialog>

#include <deque>
#include <mutex>

#include "framework/IpcLog.h"
#include "framework/ui/MessageBox.h"

namespace fw {
namespace {

std::mutex g_mutex;
ModalHook g_hook;
std::deque<ModalRecord> g_records;

void record(const ModalRecord& r) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_records.push_back(r);
  while (g_records.size() > 200) g_records.pop_front();
}

}  // namespace

void SetModalHook(ModalHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}

std::vector<ModalRecord> TakeModalRecords() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<ModalRecord> out(g_records.begin(), g_records.end());
  g_records.clear();
  return out;
}

Dialog::Dialog(int templateId, Wnd* parent) : m_parentWnd(parent) { SetTemplateId(templateId); }

Dialog::Dialog(const DlgTemplate& tpl, Wnd* parent) : m_ctorTemplate(&tpl), m_parentWnd(parent) {
  SetTemplateId(tpl.id);
}

bool Dialog::createWindow(const DlgTemplate& tpl, Wnd* parent, bool modal) {
  m_modal = modal;
  m_ended = false;
  m_result = IDCANCEL;
  if (!CreateFromTemplate(tpl, parent, modal ? Placement::TopLevel : Placement::AsTemplate)) return false;
  bool focusDefault = true;
  Guarded(WM_INITDIALOG, [&] { focusDefault = OnInitDialog(); });
  if (focusDefault && GetWidget()) {
    for (Wnd* c : GetControls()) {
      QWidget* w = c->GetWidget();
      if (w && w->isEnabled() && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus)) {
        c->SetFocus();
        break;
      }
    }
  }
  return GetWidget() != nullptr;
}

bool Dialog::Create(const DlgTemplate& tpl, Wnd* parent) {
  m_parentWnd = parent;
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
  if (m_ctorTemplate) return Create(*m_ctorTemplate, m_parentWnd);
  return Create(GetTemplateId(), m_parentWnd);
}

INT_PTR Dialog::DoModal() {
  const DlgTemplate* tpl = m_ctorTemplate ? m_ctorTemplate : FindDialogTemplate(GetTemplateId());
  if (!tpl || GetWidget()) return -1;
  Wnd* owner = m_parentWnd ? m_parentWnd : GetMainWnd();
  if (!createWindow(*tpl, owner, true)) return -1;
  auto* dialog = qobject_cast<QDialog*>(GetWidget());
  if (dialog) dialog->setWindowModality(Qt::ApplicationModal);

  ModalRecord rec;
  rec.templateId = tpl->id;
  rec.className = GetClassName();
  if (!m_ended) {
    ModalHook hook;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      hook = g_hook;
    }
    if (hook) {
      std::optional<INT_PTR> answer;
      Guarded(WM_NULL, [&] { answer = hook(*this); });
      if (!m_ended && answer) EndDialog(static_cast<int>(*answer));
      if (m_ended) {
        rec.how = QStringLiteral("hook");
        rec.result = m_result;
        record(rec);
      }
    }
  }
  if (!m_ended && IsHeadless()) {
    EndDialog(IDCANCEL);
    rec.how = QStringLiteral("default");
    rec.result = m_result;
    record(rec);
    IpcLog(GetClassName(), QStringLiteral("DoModal"), QStringLiteral("no display"),
           QString::asprintf("template %d answered %d", tpl->id, IDCANCEL), IpcLogInformation);
  }
  if (!m_ended && dialog) dialog->exec();
  DestroyWindow();
  m_modal = false;
  return m_result;
}

void Dialog::EndDialog(int result) {
  m_result = result;
  m_ended = true;
  auto* dialog = qobject_cast<QDialog*>(GetWidget());
  if (m_modal && dialog) {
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

void Dialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

}  // namespace fw
