#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Wnd.h"

class QButtonGroup;

// fw::TemplateWnd: a window whose controls come from a dialog template, the
// common part of Dialog and FormView.
//
// Creating it from a template creates every item in template order (which
// is the tab order). The C++ object of a control is, in this order: the
// object bound to its id (DDX_Control or BindControl: a member of the
// dialog, of any class derived from the kind's class), the per-dialog
// factory of its id (SetControlFactory), the registered class of a Custom
// item (RegisterControlClass), or a plain object of the kind's class
// (Static, Button, Edit, ComboBox, SpinButton, ProgressCtrl, ListCtrl, TabCtrl,
// IPAddressCtrl) that the window
// owns. GetDlgItem(id) finds any of them.
namespace fw {

class Button;

// Items hidden when the window is created (controls are visible otherwise).
constexpr DWORD DLG_HIDDEN = WS_POPUP;

using ControlFactory = std::function<std::unique_ptr<Wnd>()>;

// The colours a window gives one of its controls when the control asks how
// to paint itself: its text and its background, each only where chosen.
struct CtlColors {
  bool hasText = false;
  COLORREF text = 0;
  bool hasBack = false;
  COLORREF back = 0;
  void SetText(COLORREF c) {
    hasText = true;
    text = c;
  }
  void SetBack(COLORREF c) {
    hasBack = true;
    back = c;
  }
};
// Process-wide classes for Custom template items (a list view, a tree...).
void RegisterControlClass(const QString& className, ControlFactory factory);

class TemplateWnd : public Wnd {
 public:
  TemplateWnd();
  ~TemplateWnd() override;

  const DlgTemplate* GetTemplate() const { return template_; }
  int GetTemplateId() const { return template_ ? template_->id : templateId_; }

  // Copies controls into members (true) or members into controls (false)
  // over the exchange table. A text that is not a number for a number member
  // shows a message, puts the focus on the control and returns false.
  bool UpdateData(bool saveAndValidate = true);
  // Declares the exchange table and the bound controls (DataExchange.h).
  virtual void DoDataExchange(DataExchange* pDX);

  // The object for control id, chosen before creation.
  void BindControl(int id, Wnd& control);
  void SetControlFactory(int id, ControlFactory factory);

  void SetDlgItemText(int id, const QString& text);
  UINT GetDlgItemText(int id, QString& text) const;
  QString GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, UINT value, bool isSigned = true);
  UINT GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  // Checks `check` and unchecks the other radio buttons first..last.
  void CheckRadioButton(int first, int last, int check);
  // The checked id among first..last, 0 when none.
  int GetCheckedRadioButton(int first, int last) const;
  bool EnableDlgItem(int id, bool enable) const;
  void GotoDlgCtrl(Wnd* control);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // The controls in template order.
  const std::vector<Wnd*>& GetControls() const { return controls_; }
  // The radio buttons of the group that starts with id (template order, up
  // to the next control with WS_GROUP).
  std::vector<Button*> GetRadioGroup(int id) const;

  // A control's colours: the window fills `colors` for the controls it
  // paints in its own colours and answers true; false leaves the control's
  // default colours. Qt asks no colours, so the window asks this for every
  // control of its template when it is made (Dialog: after OnInitDialog)
  // and whenever ApplyControlColors is called.
  virtual bool OnCtlColor(Wnd* control, CtlColors* colors);
  // Paints every control in the colours OnCtlColor gives it, through the
  // control's palette (text: window, button and edit text; background: the
  // window colour, filled).
  void ApplyControlColors();

 protected:
  // Builds the window and its controls. As the template says: a child
  // window with WS_CHILD, else a top-level dialog window (fixed size,
  // centred over its owner).
  enum class Placement { AsTemplate, TopLevel, Child };
  bool CreateFromTemplate(const DlgTemplate& tpl, Wnd* parent, Placement placement = Placement::AsTemplate);
  void SetTemplateId(int id) { templateId_ = id; }
  // A child window for WS_CHILD templates, else a dialog window.
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;
  // Enter and Escape that reach the window: the focused push button, else
  // the default button (IDOK when none); Escape sends IDCANCEL.
  void HandleDialogKey(int key);

 private:
  void declareOnce();
  Wnd* makeControl(const DlgItem& item, DWORD& style);
  bool exchange(const ExchangeEntry& e, bool save);

  friend class DataExchange;
  const DlgTemplate* template_ = nullptr;
  int templateId_ = 0;
  bool declared_ = false;
  std::vector<ExchangeEntry> exchange_;
  std::map<int, Wnd*> bound_;
  std::map<int, ControlFactory> factories_;
  std::vector<std::unique_ptr<Wnd>> owned_;
  std::vector<Wnd*> controls_;
  std::vector<QButtonGroup*> groups_;
};

}  // namespace fw
