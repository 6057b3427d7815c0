#pragma once

#include <QString>

#include <vector>

#include "framework/ui/Dialog.h"

// One demo the operator can start: a simulated model, how many instruments
// and the recording the simulator replays (empty: generated data).
struct DemoEntry {
  QString Title;
  QString DataPath;
  int EquipmentCount = 1;
  int ModelIndex = 0;  // into the simulator's model table (0 to 8)
};

// The demo start dialog (383), shown at start-up in demo mode: one button
// per demo; choosing one ends the dialog with IDOK and the chosen row, the
// exit button (IDCANCEL) ends the program instead.
//
// The demos offered are the simulator's models, one instrument each, with
// generated data.
class CDemoStartDlg : public fw::Dialog {
 public:
  // kind: the [SYSTEM] StartDemo value.
  CDemoStartDlg(int kind, fw::Wnd* parent);
  // The dialog's template (RegisterWindowClasses registers it).
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CDemoStartDlg"); }

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  // The exit button's caption and the row titles in the current language.
  void UpdateTexts(bool initial);
  // Deletes the extracted demo files ("~$demodata...") of the demo folder.
  void DeleteDemoDataFiles();

  // The chosen row (index into Entries), -1 before a choice.
  int ChosenRow = -1;
  std::vector<DemoEntry> Entries;
  int Kind = 0;

  // Control id of row n's button.
  static constexpr int kFirstRowButton = 0x8000;
  static constexpr int kRowCount = 9;
};
