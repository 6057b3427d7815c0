/*
 * Edits the demo packages of one folder through a list held in memory. OnInitDialog reads the
 * package headers into Entries and fillList turns them into rows; adding and deleting change
 * Entries and rebuild the rows. After a rebuild row i shows Entries[i], which the selection,
 * delete and OK handlers rely on to get from a row to its entry. Packages are removed and written
 * only in OnOK, from the paths in deleted_ and the Added marks gathered until then.
 */
#include "shell/CDemoEditDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/FileDialog.h"
#include "shell/DemoPackage.h"

namespace {

constexpr fw::DWORD kDropList = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;
constexpr fw::DWORD kEditStyle = fw::ES_AUTOHSCROLL | fw::WS_BORDER | fw::WS_TABSTOP;

const fw::DlgTemplate kDemoEdit384{
    384,
    fw::DS_MODALFRAME,
    400,
    262,
    "PelmoraEfree(EDIT)",
    {
        {fw::IDC_STATIC, fw::CtlKind::Static, 0, "Equipment", 7, 9, 60, 8},
        {CDemoEditDlg::kModel, fw::CtlKind::ComboBox, kDropList, "", 70, 7, 80, 100},
        {fw::IDC_STATIC, fw::CtlKind::Static, 0, "Eqipment Number", 165, 9, 60, 8},
        {CDemoEditDlg::kCount, fw::CtlKind::ComboBox, kDropList, "", 230, 7, 40, 100},
        {fw::IDC_STATIC, fw::CtlKind::Static, 0, "Text", 7, 27, 60, 8},
        {CDemoEditDlg::kText, fw::CtlKind::ComboBox, kDropList, "", 70, 25, 200, 150},
        {fw::IDC_STATIC, fw::CtlKind::Static, 0, "Format", 282, 27, 30, 8},
        {CDemoEditDlg::kFormat, fw::CtlKind::ComboBox, kDropList, "", 313, 25, 80, 100},
        {fw::IDC_STATIC, fw::CtlKind::Static, 0, "Data File", 7, 45, 60, 8},
        {CDemoEditDlg::kDataFile, fw::CtlKind::Edit, kEditStyle, "", 70, 43, 270, 12},
        {CDemoEditDlg::kSelectData, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Select...", 345, 42, 48, 14},
        {fw::IDC_STATIC, fw::CtlKind::Static, 0, "Icon File", 7, 63, 60, 8},
        {CDemoEditDlg::kIconFile, fw::CtlKind::Edit, kEditStyle, "", 70, 61, 270, 12},
        {CDemoEditDlg::kSelectIcon, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Select...", 345, 60, 48, 14},
        {fw::IDC_STATIC, fw::CtlKind::Static, 0, "Output Name", 7, 81, 60, 8},
        {CDemoEditDlg::kOutput, fw::CtlKind::Edit, kEditStyle, "", 70, 79, 120, 12},
        {CDemoEditDlg::kSpare1, fw::CtlKind::PushButton, fw::DLG_HIDDEN, "", 300, 77, 20, 16},
        {CDemoEditDlg::kSpare2, fw::CtlKind::PushButton, fw::DLG_HIDDEN, "", 322, 77, 20, 16},
        {CDemoEditDlg::kAdd, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 349, 77, 20, 16},
        {CDemoEditDlg::kDelete, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 373, 77, 20, 16},
        {CDemoEditDlg::kList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP, "", 7, 100, 386,
         132},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 287, 240, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 343, 240, 50, 14},
    },
};

// The callers use the result without a null test, so an id passed here must be a combo box in the
// template above.
fw::ComboBox* Combo(fw::Dialog& d, int id) { return dynamic_cast<fw::ComboBox*>(d.GetDlgItem(id)); }

// Tests by opening the file, so one that exists but may not be read counts as missing. The file
// closes again when f goes out of scope.
bool Readable(const QString& path) {
  QFile f(path);
  return !path.isEmpty() && f.open(QIODevice::ReadOnly);
}

}  // namespace

const fw::DlgTemplate& CDemoEditDlg::Template() { return kDemoEdit384; }

CDemoEditDlg::CDemoEditDlg(fw::Wnd* parent) : fw::Dialog(kDemoEdit384, parent) {
  MapCommand(kAdd, fw::BN_CLICKED, &CDemoEditDlg::OnAdd);
  MapCommand(kDelete, fw::BN_CLICKED, &CDemoEditDlg::OnDelete);
  MapCommand(kSelectData, fw::BN_CLICKED, &CDemoEditDlg::OnSelectData);
  MapCommand(kSelectIcon, fw::BN_CLICKED, &CDemoEditDlg::OnSelectIcon);
  MapNotify(kList, fw::LVN_ITEMCHANGED, &CDemoEditDlg::OnItemChanged);
}

// Serves both directions: UpdateData(true) copies the controls into the members, UpdateData(false)
// the members into the controls. All the fields move together, so a handler that changes one
// member has to read the others first.
void CDemoEditDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kList, list_);
  fw::DDX_Control(pDX, kAdd, add_);
  fw::DDX_Control(pDX, kDelete, delete_);
  fw::DDX_Control(pDX, kSpare1, spare1_);
  fw::DDX_Control(pDX, kSpare2, spare2_);
  fw::DDX_CBIndex(pDX, kModel, ModelIndex);
  fw::DDX_CBIndex(pDX, kCount, CountIndex);
  fw::DDX_CBIndex(pDX, kText, TitleIndex);
  fw::DDX_CBIndex(pDX, kFormat, Format);
  fw::DDX_Text(pDX, kDataFile, DataFile);
  fw::DDX_Text(pDX, kIconFile, IconFile);
  fw::DDX_Text(pDX, kOutput, OutputName);
}

bool CDemoEditDlg::OnInitDialog() {
  for (const char* name : {"QX410", "QX410HC", "QX422", "QX423"}) Combo(*this, kModel)->AddString(QLatin1String(name));
  for (const char* n : {"1", "2", "3", "4"}) Combo(*this, kCount)->AddString(QLatin1String(n));
  for (const char* f : {"Left", "Center", "Right"}) Combo(*this, kFormat)->AddString(QLatin1String(f));
  // The titles are consecutive texts, and the first empty one ends the list. A combo index is
  // therefore also the offset of its text: index 2 is text 1044.
  for (int k = 0; k < demopackage::kMaxTitles; ++k) {
    const QString title = GetLangText(21, 1042 + k);
    if (title.isEmpty()) break;
    Combo(*this, kText)->AddString(title);
  }
  // The combo boxes are filled and this index is set before the base OnInitDialog, because its
  // data exchange selects the entries, and an empty box has none to select. The list and the icon
  // buttons are used only after that call, which attaches them through DDX_Control.
  TitleIndex = Combo(*this, kText)->GetCount() > 0 ? 0 : -1;
  fw::Dialog::OnInitDialog();
  // The limit holds for typing only. OnAdd may still append the extension, so 20 typed characters
  // can become a name of 25.
  if (auto* edit = dynamic_cast<fw::Edit*>(GetDlgItem(kOutput))) edit->LimitText(20);
  add_.SetIconId(386);
  delete_.SetIconId(387);
  spare1_.SetIconId(388);
  spare2_.SetIconId(389);

  list_.SetExtendedStyle(fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES | fw::LVS_EX_DOUBLEBUFFER);
  const char* columns[] = {"Text", "Output", "DataFile", "IconFile"};
  for (int c = 0; c < 4; ++c) list_.InsertColumn(c, QLatin1String(columns[c]), fw::LVCFMT_LEFT, 100);
  Entries.clear();
  deleted_.clear();
  scanFolder();
  fillList();
  return true;
}

void CDemoEditDlg::scanFolder() {
  // A listed package gets an entry whatever its header yields, so it still has a row and can be
  // deleted. Sorting comes last, before fillList takes over the order as row numbers.
  for (const QString& path : demopackage::ListPackages(demopackage::DemoFolder())) {
    DemoEntry entry;
    demopackage::ReadDemoHeader(path, entry);
    entry.PackagePath = path;
    Entries.push_back(std::move(entry));
  }
  demopackage::SortByTitle(Entries);
}

void CDemoEditDlg::fillList() {
  list_.DeleteAllItems();
  // Limits the messages to one for each kind of file in a rebuild: three rows without an icon give
  // a single icon message, but all three are marked incomplete.
  bool reported[3] = {false, false, false};
  const char* texts[3] = {"Data File(fdt) Not Found", "Icon File Not Found", "Data File(ini) Not Found"};
  for (size_t i = 0; i < Entries.size(); ++i) {
    const DemoEntry& e = Entries[i];
    // The ini file has no field of its own; its path is derived from the data file's. With an
    // empty data path nothing is derived, and both files count as missing.
    const bool present[3] = {Readable(e.DataFile), Readable(e.IconFile),
                             !e.DataFile.isEmpty() && Readable(demopackage::IniCompanion(e.DataFile))};
    bool complete = true;
    for (int k = 0; k < 3; ++k) {
      if (present[k]) continue;
      complete = false;
      if (!reported[k]) ShowMessageBox(QLatin1String(texts[k]), fw::MB_ICONERROR, this);
      reported[k] = true;
    }
    const int row = static_cast<int>(i);
    // A title index out of range leaves the first column blank, but the row is still inserted,
    // which keeps row numbers and Entries in step.
    const QString title =
        e.number >= 0 && e.number < demopackage::kMaxTitles ? GetLangText(21, 1042 + e.number) : QString();
    list_.InsertItem(row, title);
    list_.SetItemText(row, 1, e.PackagePath);
    list_.SetItemText(row, 2, e.DataFile);
    list_.SetItemText(row, 3, e.IconFile);
    // OnOK reads this mark back to decide whether an added package can be written.
    list_.SetItemData(row, static_cast<fw::UINT_PTR>(complete ? kComplete : kIncomplete));
  }
  list_.AdjustColumnWidth();
}

void CDemoEditDlg::OnItemChanged(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  const auto* nm = reinterpret_cast<const fw::NMLISTVIEW*>(header);
  if (nm->iItem < 0 || nm->iItem >= static_cast<int>(Entries.size())) return;
  // A change of selection is reported for the row that loses it as well as for the one that gains
  // it. Only the gaining row may fill the fields.
  if ((nm->uChanged & fw::LVIF_STATE) == 0 || (nm->uNewState & fw::LVIS_SELECTED) == 0) return;
  UpdateData(true);
  const DemoEntry& e = Entries[static_cast<size_t>(nm->iItem)];
  ModelIndex = e.ModelIndex;
  // The combo box counts from 1, so three devices are index 2; OnAdd adds the 1 back.
  CountIndex = e.EquipmentCount - 1;
  TitleIndex = e.number;
  Format = e.alignment;
  DataFile = e.DataFile;
  IconFile = e.IconFile;
  OutputName = QFileInfo(e.PackagePath).fileName();
  UpdateData(false);
}

void CDemoEditDlg::OnSelectData() {
  fw::FileDialog dialog(true, QStringLiteral("fdt"), QString(), fw::OFN_FILEMUSTEXIST | fw::OFN_HIDEREADONLY,
                        QStringLiteral("Data File(*.fdt)|*.fdt||"), this);
  if (dialog.DoModal() != fw::IDOK) return;
  // Picks up what was typed in the other fields; without it the UpdateData(false) below would put
  // older values over them.
  UpdateData(true);
  DataFile = dialog.GetPathName();
  UpdateData(false);
}

void CDemoEditDlg::OnSelectIcon() {
  fw::FileDialog dialog(true, QStringLiteral("ico"), QString(), fw::OFN_FILEMUSTEXIST | fw::OFN_HIDEREADONLY,
                        QStringLiteral("Icon File(*.ico)|*.ico||"), this);
  if (dialog.DoModal() != fw::IDOK) return;
  UpdateData(true);
  IconFile = dialog.GetPathName();
  UpdateData(false);
}

void CDemoEditDlg::OnAdd() {
  UpdateData(true);
  // A missing field or a full list ends the command without a message and without a change.
  if (DataFile.isEmpty() || IconFile.isEmpty() || OutputName.isEmpty() ||
      list_.GetItemCount() >= demopackage::kMaxEntries)
    return;
  // The test ignores case, but appending lowers the whole name: "Tour1" becomes "tour1.demo",
  // while "Tour1.DEMO" stays as typed.
  if (!OutputName.toLower().endsWith(QStringLiteral(".demo"))) {
    OutputName = OutputName.toLower() + QStringLiteral(".demo");
    UpdateData(false);
  }
  // The name is a file of the demo folder, nothing else.
  if (OutputName.contains(QLatin1Char('/')) || OutputName == QStringLiteral("..")) return;
  const QString path = QDir(demopackage::DemoFolder()).filePath(OutputName);
  // An existing file only leads to the question here. Even after a yes it stays untouched until
  // OnOK writes the new package.
  if (QFile f(path); f.open(QIODevice::ReadOnly) &&
                     ShowMessageBox(CAppInterface::AppText(602), fw::MB_YESNO | fw::MB_ICONQUESTION, this) == fw::IDNO)
    return;
  DemoEntry entry;
  entry.DataFile = DataFile;
  entry.IconFile = IconFile;
  // Without a selected title the name is empty and the index below is stored as 0 instead of -1.
  entry.name = Combo(*this, kText)->GetCurSel() >= 0 ? Combo(*this, kText)->GetLBText(TitleIndex) : QString();
  entry.PackagePath = path;
  entry.number = std::max(TitleIndex, 0);
  entry.alignment = Format;
  entry.EquipmentCount = CountIndex + 1;
  entry.ModelIndex = ModelIndex;
  // Tells OnOK to write this entry, and OnDelete that it did not come from the folder.
  entry.Added = true;
  Entries.push_back(std::move(entry));
  demopackage::SortByTitle(Entries);
  fillList();
}

void CDemoEditDlg::OnDelete() {
  const int row = list_.GetNextItem(-1, fw::LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(Entries.size())) return;
  const DemoEntry& e = Entries[static_cast<size_t>(row)];
  // An added row has not been written yet, so its path is not recorded; recording it would make
  // OnOK remove an existing package of the same name. The path must be copied before the erase
  // below, since e refers into Entries.
  if (!e.Added) deleted_ << e.PackagePath;
  list_.DeleteItem(row);
  Entries.erase(Entries.begin() + row);
  fillList();
}

void CDemoEditDlg::OnOK() {
  // The packages of deleted rows go first, so that a package added under
  // the same name is the one that stays.
  for (const QString& path : deleted_) QFile::remove(path);
  for (size_t i = 0; i < Entries.size(); ++i) {
    const DemoEntry& e = Entries[i];
    // Entries read from the folder are skipped, as their packages already exist. An added entry
    // that lacked a source file at the last rebuild is not written either.
    if (!e.Added || static_cast<fw::LPARAM>(list_.GetItemData(static_cast<int>(i))) == kIncomplete) continue;
    demopackage::WriteDemoPackage(e);
  }
  EndDialog(fw::IDOK);
}
