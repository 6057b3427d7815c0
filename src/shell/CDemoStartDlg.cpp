/*
 * Shows the demo packages as a list of buttons and returns the chosen one. OnInitDialog prepares
 * the list, its font and the texts, then fillList extracts the packages into Entries, whose order
 * is also the row order. A WM_APP message brings a row number to choose, which sets ChosenRow and
 * ends the dialog with IDOK. A language command changes the settings and renews the texts in
 * place, while an accepted edit fills the list again.
 */
#include "shell/CDemoStartDlg.h"

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/LanguageList.h"
#include "framework/Messages.h"
#include "framework/ui/Images.h"
#include "framework/ui/Static.h"
#include "instrument/DemoModels.h"
#include "shell/CDemoEditDlg.h"
#include "shell/DemoPackage.h"

namespace {

const fw::DlgTemplate kDemoStart383{
    383,
    fw::DS_MODALFRAME,
    334,
    425,
    "PelmoraEfree(DEMO)",
    {
        {CDemoStartDlg::kBanner, fw::CtlKind::Static, fw::SS_BITMAP, "", 0, 0, 334, 60},
        {CDemoStartDlg::kList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_OWNERDRAWFIXED | fw::LVS_NOCOLUMNHEADER | fw::WS_BORDER |
             fw::WS_TABSTOP,
         "", 7, 64, 320, 322},
        {CDemoStartDlg::kEdit, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Edit", 7, 395, 60, 20},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Exit PelmoraEfree", 97, 395, 140, 20},
        {CDemoStartDlg::kHelp, fw::CtlKind::Static, fw::SS_ICON | fw::SS_NOTIFY, "", 303, 393, 24, 24},
    },
};

// The row's text: the language's title of the entry's title index, else the
// title stored in the package.
QString RowText(const DemoEntry& entry) {
  // Title index 3 reads text 1045. An index out of range is not looked up and takes the stored
  // title too.
  const QString text =
      entry.number >= 0 && entry.number < demopackage::kMaxTitles ? GetLangText(21, 1042 + entry.number) : QString();
  return text.isEmpty() ? entry.name : text;
}

}  // namespace

const fw::DlgTemplate& CDemoStartDlg::Template() { return kDemoStart383; }

CDemoStartDlg::CDemoStartDlg(int kind, fw::Wnd* parent) : fw::Dialog(kDemoStart383, parent), Kind(kind) {}

void CDemoStartDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kList, list_);
  fw::DDX_Control(pDX, kHelp, help_);
}

bool CDemoStartDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  list_.SetExtendedStyle(fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES | fw::LVS_EX_DOUBLEBUFFER);
  list_.SetOwnerDialog(this);
  // Works on a copy, so the stock font keeps its own face and height. The list gets the address of
  // listFont_, which is therefore a member and not a local.
  fw::LOGFONT lf = fw::GetStockFont(fw::DEFAULT_GUI_FONT)->logFont();
  lf.lfFaceName = QStringLiteral("Arial");
  lf.lfHeight = 50;
  listFont_.CreateFontIndirect(lf);
  list_.SetListFont(&listFont_);
  // Sets only the help menu and the exit button at this point, since the list has no rows before
  // fillList.
  UpdateTexts(true);
  help_.Owner = this;
  help_.Demo = true;
  help_.SetIcon(145);
  if (auto* banner = dynamic_cast<fw::Static*>(GetDlgItem(kBanner)))
    banner->SetBitmap(fw::LoadBitmapImage(kBannerBitmap));
  list_.InsertColumn(0, QStringLiteral("dummy"), fw::LVCFMT_RIGHT, 100);
  fillList();
  // OnCommand tests the kind as well, so a command from the hidden button opens no editor.
  if (Kind != kKindEdit) GetDlgItem(kEdit)->ShowWindow(fw::SW_HIDE);
  return true;
}

void CDemoStartDlg::fillList() {
  // The buttons were given addresses of elements of Entries, so they go before the entries are
  // cleared.
  list_.DeleteAllButtons();
  list_.DeleteAllItems();
  Entries.clear();
  Entries = demopackage::ScanAndExtract(demopackage::DemoFolder());
  // Only demos that can connect are offered: a package of a simulated
  // model that the device search never identifies would start a simulator
  // that the program cannot find. A package whose header could not be read
  // keeps its row.
  std::erase_if(Entries, [](const DemoEntry& e) {
    // An index outside the model range is kept by this test; only a known model that cannot
    // connect is dropped. The filter has to run before the rows are made, because erasing moves
    // the elements whose addresses they get.
    return e.ModelIndex >= 0 && e.ModelIndex < DemoModelCount() && !demopackage::CanConnect(e.ModelIndex);
  });
  for (size_t row = 0; row < Entries.size(); ++row)
    list_.InsertButtonItem(static_cast<int>(row), RowText(Entries[row]), &Entries[row]);
  list_.SetRedraw(false);
  for (int column = 0; column < list_.GetColumnCount(); ++column) {
    list_.SetColumnWidth(column, fw::LVSCW_AUTOSIZE);
    const int content = list_.GetColumnWidth(column);
    list_.SetColumnWidth(column, fw::LVSCW_AUTOSIZE_USEHEADER);
    // Takes the widest of the content, the header fit and 30: widths of 180 and 120 give 180,
    // while 10 and 20 give 30.
    list_.SetColumnWidth(column, std::max({content, list_.GetColumnWidth(column), 30}));
  }
  list_.SetRedraw(true);
  list_.PlaceButtons();
}

void CDemoStartDlg::UpdateTexts(bool initial) {
  helpTexts_.clear();
  CStaticHelp::AddLanguageMenuTexts(helpTexts_);
  help_.MenuTexts = helpTexts_;
  // A language without the exit text keeps the button's caption.
  SetDlgItemText(fw::IDCANCEL, CAppInterface::WithProgramName(
                                   GetLangTextOr(kLangGroupDemo, kDemoExitTextId, GetDlgItemText(fw::IDCANCEL))));
  if (initial) return;
  // Changes the captions of the existing buttons instead of calling fillList, which would extract
  // the packages again.
  for (size_t row = 0; row < Entries.size(); ++row)
    if (CDemoButton* button = list_.Button(static_cast<int>(row))) {
      const QString text = RowText(Entries[row]);
      button->SetCaption(text, Entries[row].alignment, true);
      button->SetWindowText(text);
    }
}

void CDemoStartDlg::choose(int row) {
  // A package that was not read whole, or whose header is out of range,
  // starts nothing.
  if (row < 0 || row >= static_cast<int>(Entries.size()) || !Entries[static_cast<size_t>(row)].Startable) return;
  // An index into Entries, set before the dialog ends so that it is valid once IDOK is returned.
  ChosenRow = row;
  EndDialog(fw::IDOK);
}

void CDemoStartDlg::OnEdit() {
  CDemoEditDlg editor(this);
  // The editor changes packages only on OK, so after a cancel the list is still right and needs no
  // new extraction.
  if (editor.DoModal() != fw::IDCANCEL) fillList();
}

fw::LRESULT CDemoStartDlg::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // The row number in lParam is not checked here; choose rejects one that is out of range.
  if (message == fw::WM_APP) {
    choose(static_cast<int>(lParam));
    return 0;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

bool CDemoStartDlg::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  if (id == kEdit && fw::HIWORD(wParam) == fw::BN_CLICKED) {
    if (Kind == kKindEdit) OnEdit();
    return true;
  }
  if (id == kDemoManual) {
    // The demo manual, from its first page; nothing when it is not there.
    const CConfigData* config = AppConfig();
    CAppInterface* app = CAppInterface::Get();
    if (config && app && !config->ManualFiles[kDemoManualIndex].isEmpty())
      app->OpenManual(config->ManualFolder + config->ManualFiles[kDemoManualIndex], -1);
    return true;
  }
  // Both ends belong to the range, so it covers 101 command ids.
  if (id >= kLanguageMenuIdBase && id <= kLanguageMenuIdBase + 100) {
    CConfigData* config = AppConfig();
    if (!config) return true;
    // The command works on a copy of the two settings, and they are written back only when it
    // reports success.
    LanguageSelection selection{config->Settings.SelectedLanguage, config->Settings.CurrentLanguageFile};
    if (SelectLanguageCommand(id, config->Languages, selection)) {
      config->Settings.SelectedLanguage = selection.SelectedLanguage;
      config->Settings.CurrentLanguageFile = selection.CurrentLanguageFile;
      // Has to come before UpdateTexts, which looks its texts up in the loaded language.
      config->LoadLanguageFile(selection.CurrentLanguageFile);
      UpdateTexts(false);
    }
    return true;
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

// Clears up in the same folder that fillList extracts from, and uses neither Entries nor the list.
void CDemoStartDlg::DeleteDemoDataFiles() { demopackage::DeleteDemoDataFiles(demopackage::DemoFolder()); }
