#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "framework/ui/TemplateWnd.h"

// fw::Dialog: modal, modeless and child dialogs built from templates.
//
//   CMyDialog dlg(parent);            // constructor passes the template id
//   if (dlg.DoModal() == fw::IDOK) ...
//
// DoModal creates the window, runs OnInitDialog, and waits until EndDialog;
// it returns the value given to EndDialog (IDOK from OnOK, IDCANCEL from
// OnCancel, Escape or the window's close button), or -1 when the window
// could not be created. Create makes a modeless dialog, or a child dialog
// (a panel inside a page) when the template has WS_CHILD. OnOK and OnCancel
// are reached through the IDOK and IDCANCEL commands (Enter, Escape, the
// buttons with those ids) unless the message map takes them.
//
// A modal dialog never waits on a person where nobody can answer: with a
// modal hook installed (tests) the hook drives it; in the windowless mode or
// without a display it is answered IDCANCEL after OnInitDialog, logged and
// recorded.
namespace fw {

class Dialog : public TemplateWnd {
 public:
  explicit Dialog(int templateId = 0, Wnd* parent = nullptr);
  Dialog(const DlgTemplate& tpl, Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("Dialog"); }

  virtual INT_PTR DoModal();
  bool Create(int templateId, Wnd* parent = nullptr);
  bool Create(const DlgTemplate& tpl, Wnd* parent = nullptr);
  // With the template given to the constructor.
  bool Create();
  void EndDialog(int result);
  bool IsModal() const { return m_modal; }

  // Default: UpdateData(false), true (the focus goes to the first control
  // that takes it). Return false after setting the focus yourself.
  virtual bool OnInitDialog();
  // Default: UpdateData(true) and, when it succeeds, EndDialog(IDOK).
  virtual void OnOK();
  // Default: EndDialog(IDCANCEL).
  virtual void OnCancel();

  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnClose() override;

 private:
  bool createWindow(const DlgTemplate& tpl, Wnd* parent, bool modal);
  const DlgTemplate* m_ctorTemplate = nullptr;
  Wnd* m_parentWnd = nullptr;
  bool m_modal = false;
  bool m_ended = false;
  INT_PTR m_result = IDCANCEL;
};

// ---- Modal test hook ----------------------------------------------------------

struct ModalRecord {
  int templateId = 0;
  QString className;
  INT_PTR result = 0;
  QString how;  // "hook" or "default"
};

// Called for every DoModal after OnInitDialog, with the live dialog: the hook
// may set controls, click buttons (Button::Click) or call EndDialog. Its
// answer ends the dialog unless the dialog already ended; nullopt lets the
// dialog run as it would without the hook.
using ModalHook = std::function<std::optional<INT_PTR>(Dialog& dialog)>;
void SetModalHook(ModalHook hook);
std::vector<ModalRecord> TakeModalRecords();

}  // namespace fw
