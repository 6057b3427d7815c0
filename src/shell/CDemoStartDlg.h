#pragma once

#include <QString>

#include <map>
#include <vector>

#include "controls/CListCtrlDemo.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/GdiObjects.h"
#include "shell/CStaticHelp.h"

// The demo start dialog (383), shown at start-up in demo mode: one large
// button per demo package of the demo folder; choosing one ends the dialog
// with IDOK and the chosen row, the exit button (IDCANCEL) ends the program
// instead. Every fill of the list extracts the packages anew into the
// "~$demodata<n>" files of the demo folder. In the editing kind (9) the
// "Edit" button opens the package editor.
class CDemoStartDlg : public fw::Dialog {
 public:
  // kind: the [SYSTEM] StartDemo value.
  CDemoStartDlg(int kind, fw::Wnd* parent);
  // The dialog's template (RegisterWindowClasses registers it).
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CDemoStartDlg"); }

  void DoDataExchange(fw::DataExchange* pDX) override;
  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  // The exit button's caption, the help menu's texts and (not initial) the
  // row buttons in the current language.
  void UpdateTexts(bool initial);
  // Rebuilds the rows from the demo folder, extracting every package.
  void fillList();
  // Deletes the extracted demo files ("~$demodata...") of the demo folder.
  void DeleteDemoDataFiles();

  CListCtrlDemo& List() { return list_; }

  // The packages, sorted by title index.
  std::vector<DemoEntry> Entries;
  // The chosen row (index into Entries), -1 before a choice.
  int ChosenRow = -1;
  int Kind = 0;

  static constexpr int kKindEdit = 9;
  static constexpr int kBanner = 1014;
  static constexpr int kBannerBitmap = 392;
  static constexpr int kList = 1478;
  static constexpr int kEdit = 1480;
  // The help menu's demo manual command and the manual it opens.
  static constexpr int kDemoManual = 32846;
  static constexpr int kDemoManualIndex = 18;
  static constexpr int kHelp = 1009;
  // Control id of row n's button.
  static constexpr int kFirstRowButton = 0x8000;

 private:
  void OnEdit();
  void choose(int row);

  fw::Font listFont_;
  std::map<int, QString> helpTexts_;
  CListCtrlDemo list_;
  CStaticHelp help_;
};
