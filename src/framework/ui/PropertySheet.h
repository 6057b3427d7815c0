#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <vector>

#include "framework/ui/Dialog.h"

// fw::PropertySheet and fw::PropertyPage: a modal dialog of tabbed pages.
//
//   MySheet sheet(QStringLiteral("Setup"), parent, startPage);
//   sheet.AddPage(&firstPage);       // pages are members of the sheet or
//   sheet.AddPage(&secondPage);      // the caller; the sheet never owns them
//   if (sheet.DoModal() == fw::IDOK) ...
//
// Each page is a child dialog built from its template (always as a child,
// whatever the template's style) the first time it becomes active; its tab
// shows the page's caption (the template's caption unless SetCaption gave
// another). Below the tabs the sheet carries OK (IDOK), Cancel (IDCANCEL)
// and Apply (ID_APPLY_NOW); Apply is enabled while some page is marked
// modified (SetModified).
//
// Changing pages asks the page being left (OnKillActive; false keeps it)
// and tells the new one (OnSetActive). OK and Apply ask the active page
// (OnKillActive) and then run OnApply of every page that has been shown, in
// page order; the first page that refuses becomes the active page and the
// sheet stays as it is. When all agree Apply clears every page's modified
// mark and disables itself, and OK ends the dialog with IDOK. Cancel (also
// Escape and the close button) runs OnCancel of every shown page and ends
// with IDCANCEL without applying.
//
// DoModal runs through the modal hook of Dialog.h (tests) and is answered
// IDCANCEL where nothing can be shown, like every dialog. A sheet without
// pages is not shown: DoModal logs it and returns -1.
namespace fw {

constexpr int ID_APPLY_NOW = 12321;
// The tab control of a sheet.
constexpr int IDC_SHEET_TAB = 12320;

class PropertySheet;
class TabCtrl;

class PropertyPage : public Dialog {
 public:
  explicit PropertyPage(int templateId);
  explicit PropertyPage(const DlgTemplate& tpl);
  QString GetClassName() const override { return QStringLiteral("PropertyPage"); }

  // The sheet the page was added to, or null.
  PropertySheet* GetSheet() const { return sheet_; }
  // The tab text: SetCaption's text, else the template's caption.
  QString GetCaption() const;
  void SetCaption(const QString& caption) { caption_ = caption; }

  // Marks the page changed (or not); the sheet's Apply button follows.
  void SetModified(bool modified = true);
  bool IsModified() const { return modified_; }

  // The page becomes the active one (after its window exists). Default true.
  virtual bool OnSetActive();
  // The page is about to be left, or OK/Apply was pressed. Default:
  // UpdateData(true); false keeps the page active.
  virtual bool OnKillActive();
  // OK or Apply: store what the page shows. Default: OnOK(), true. False
  // keeps the sheet open with this page active.
  virtual bool OnApply();
  // Called by the default OnApply; the default does nothing (a page never
  // ends the dialog itself).
  void OnOK() override;
  // Cancel was pressed; the default does nothing.
  void OnCancel() override;

  // IDOK and IDCANCEL that reach the page (Enter, Escape) go to the sheet.
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  friend class PropertySheet;
  const DlgTemplate* pageTemplate() const;
  bool createPage(Wnd* parent);

  const DlgTemplate* tpl_ = nullptr;
  PropertySheet* sheet_ = nullptr;
  QString caption_;
  bool modified_ = false;
};

namespace detail {
// Holds the sheet's own template, built before each DoModal; a base class so
// that it exists before the Dialog base that refers to it.
struct SheetTemplateHolder {
  DlgTemplate sheetTemplate_;
  std::string sheetCaption_;
};
}  // namespace detail

class PropertySheet : private detail::SheetTemplateHolder, public Dialog {
 public:
  explicit PropertySheet(const QString& caption = QString(), Wnd* parent = nullptr, int startPage = 0);
  QString GetClassName() const override { return QStringLiteral("PropertySheet"); }

  void AddPage(PropertyPage* page);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage* GetPage(int index) const;
  int GetPageIndex(const PropertyPage* page) const;

  // Before DoModal: the page to start on. While the sheet is shown: changes
  // pages as a tab click does (the page left may refuse); false when the
  // index is out of range or the page left refused.
  bool SetActivePage(int index);
  bool SetActivePage(PropertyPage* page);
  // The active page's index (the start page before DoModal, the page that
  // was active last after it).
  int GetActiveIndex() const;
  PropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }

  void SetTitle(const QString& caption);
  QString GetTitle() const { return QString::fromStdString(sheetCaption_); }
  TabCtrl* GetTabControl() const;
  // The font of the sheet and its pages: the font of page 0's template (every
  // template draws in the dialog font, with fixed base units).
  QFont GetSheetFont() const { return sheetFont_; }

  // Presses OK / Apply / Cancel as the buttons do (also for tests and
  // derived sheets). Apply answers whether every page agreed.
  bool ApplyNow();

  INT_PTR DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  // Builds the sheet's template from its pages before the window is made:
  // the page area fits the largest page; the sheet font comes from page 0.
  // False (nothing is shown) without pages or without a page's template.
  virtual bool BuildPropPageArray();

 private:
  friend class PropertyPage;
  void pageModifiedChanged();
  bool activate(int index);
  bool applyPages();
  void layout();

  std::vector<PropertyPage*> pages_;
  int startPage_ = 0;
  int active_ = -1;
  QFont sheetFont_;
  int pageWidth_ = 0, pageHeight_ = 0;  // dialog units
};

}  // namespace fw
