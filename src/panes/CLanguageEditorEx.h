#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "base/LangText.h"
#include "controls/CListCtrlEx.h"
#include "framework/ui/Dialog.h"

class CConfigData;

// One row of the language editor: a built-in text with its section, key
// name, English text and the text in use (edited in place).
struct LangEditEntry {
  LangKey Key = 0;  // (group << 16) | id; also the list row's item data
  int No = 0;       // running number from 1 in built-in table order
  QString NoText;
  QString Section;  // the section name of the group
  QString Comment;  // the key name of the id
  QString Original;
  QString Current;
};

// The language editor (dialog 362): lists every built-in text with the text
// in use, lets the operator overwrite the text in use cell by cell (column
// 4, a second click on the row opens the edit box), and saves the result as
// a language file that then becomes the current language. Load continues
// with an existing file. OK saves when needed and closes (IDOK); Cancel asks
// before it drops unsaved edits (IDCANCEL).
//
// Edits live in the rows until they are applied; applied edits are in the
// language texts at once, even when the file cannot be written afterwards.
class CLanguageEditorEx : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 362;
  // Control ids.
  static constexpr int kLoad = 1111;
  static constexpr int kSaveAs = 1464;
  static constexpr int kList = 1467;
  static constexpr int kSearchText = 1468;
  static constexpr int kSearch = 1025;
  static constexpr int kApply = 12321;
  // The smallest size the operator can give the window, in pixels.
  static constexpr int kMinWidth = 512;
  static constexpr int kMinHeight = 384;

  explicit CLanguageEditorEx(fw::Wnd* parent = nullptr);
  ~CLanguageEditorEx() override;
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CLanguageEditorEx"); }

  // What relabels the program once the editor has put a new language file
  // in use (loaded or written one); installed by the application (not set:
  // only the editor relabels itself).
  static void SetResetLanguageHook(std::function<void()> hook);

  // Captions, control texts and column heads from the language texts; with
  // reload the rows are read again from the texts in use.
  void fillList(bool reload);
  // Rebuilds the rows from the built-in table and shows them.
  void loadEntries();
  // Puts the rows into the list in their order, with the sort mark.
  void showEntries();
  // Copies column 4 of every row into the language texts in use.
  void applyEdits();
  // The Save As flow; true when the file was written and is now in use.
  bool saveAs();
  // The save dialog; true with a chosen path.
  bool chooseSaveFile(QString& path, QString& fileName);
  // The sort order of the rows under the editor's sort column and direction.
  static bool compareEntries(const LangEditEntry& a, const LangEditEntry& b);
  // Apply enabled while there are unsaved edits, Search while there is a
  // search text.
  void updateButtons();

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

  // ---- State, for the program's checks ----
  CListCtrlEx& List() { return list_; }
  const std::vector<LangEditEntry>& Entries() const { return entries_; }
  bool IsModified() const { return modified_; }
  static int SortColumn();
  static bool SortDescending();

 protected:
  void OnSize(fw::UINT type, int cx, int cy) override;

 private:
  void OnLoad();
  void OnSaveAs();
  void OnApply();
  void OnSearch();
  void OnColumnClick(fw::NMHDR* header, fw::LRESULT* result);
  void selectRow(int item);
  // Ends an open cell edit and takes every row's text in use that differs
  // from its entry, so that a button pressed while an edit is still open or
  // before its end was heard loses nothing.
  void syncEdits();
  // Writes the texts in use to `path` as an editor file and loads it; shows
  // why when it cannot.
  bool writeFile(const QString& path);
  // The steps after a language file was put in use.
  void afterLanguageChange();

  CListCtrlEx list_;
  std::vector<LangEditEntry> entries_;
  QString heads_[5];
  QString searchText_;
  bool modified_ = false;
  std::vector<int> resizeIds_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
};
