#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "controls/CIconButton.h"
#include "controls/CListCtrlDemo.h"
#include "controls/CListCtrlEx.h"
#include "framework/ui/Dialog.h"

// The demo package editor (384), reached from the demo start dialog in its
// editing kind. It lists the packages of the demo folder and builds new
// ones from a recording, its ".ini" and an icon. Nothing changes on disk
// before OK: OK writes the packages added here, removes the packages of the
// rows deleted here and keeps every other package as it is.
class CDemoEditDlg : public fw::Dialog {
 public:
  explicit CDemoEditDlg(fw::Wnd* parent = nullptr);
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CDemoEditDlg"); }

  void DoDataExchange(fw::DataExchange* pDX) override;
  bool OnInitDialog() override;
  void OnOK() override;

  // Reads the headers of the demo folder's packages into Entries.
  void scanFolder();
  // Rebuilds the rows from Entries, reporting missing source files.
  void fillList();
  void OnAdd();
  void OnDelete();

  CListCtrlEx& List() { return list_; }

  // The packages, sorted by title index.
  std::vector<DemoEntry> Entries;
  // The controls' values (UpdateData).
  int ModelIndex = 0;
  int CountIndex = 0;
  int TitleIndex = 0;
  int Format = 1;
  QString DataFile;
  QString IconFile;
  QString OutputName;

  static constexpr int kList = 1478;
  static constexpr int kAdd = 1482;
  static constexpr int kDelete = 1483;
  static constexpr int kDataFile = 1484;
  static constexpr int kIconFile = 1485;
  static constexpr int kSelectData = 1486;
  static constexpr int kSelectIcon = 1487;
  static constexpr int kText = 1488;
  static constexpr int kFormat = 1489;
  static constexpr int kCount = 1490;
  static constexpr int kModel = 1491;
  static constexpr int kOutput = 1492;
  static constexpr int kSpare1 = 1133;
  static constexpr int kSpare2 = 1131;
  // Item data of a row whose source files are all there, and of one that
  // misses a file.
  static constexpr fw::LPARAM kComplete = -256;
  static constexpr fw::LPARAM kIncomplete = -1;

 private:
  void OnSelectData();
  void OnSelectIcon();
  void OnItemChanged(fw::NMHDR* header, fw::LRESULT* result);

  CListCtrlEx list_;
  CIconButton add_, delete_, spare1_, spare2_;
  // Package files of rows deleted since the dialog opened.
  QStringList deleted_;
};
