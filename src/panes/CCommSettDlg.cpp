/*
 * Edits the connection settings of up to four instruments through a list and a tab control with
 * one page per row. Rows is the shared working copy: list row i, tab i and page i stand for
 * Rows[i]. It starts from the configuration and is replaced by the result of a device search that
 * a timer starts right after the dialog opens. Showing a row loads its record into the page,
 * leaving the row stores the page back, and the configuration's instruments are rewritten only on
 * OK. List and tab notifications call each other, so selectListItem must stop when the row is
 * already selected.
 */
#include "panes/CCommSettDlg.h"

#include <QApplication>

#include <arpa/inet.h>

#include "base/AppInterface.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/GdiObjects.h"
#include "instrument/CEquipment.h"
#include "instrument/Ipv4Text.h"
#include "panes/CSelectBaudrate.h"

namespace {

constexpr int kCommList = 1018;
constexpr int kTab = 1300;
constexpr int kWarning = 1302;
constexpr int kCommSearch = 1025;
constexpr fw::UINT_PTR kCommSearchTimer = 1;
constexpr fw::DWORD kCommComboStyle = fw::CBS_DROPDOWNLIST | fw::WS_TABSTOP | fw::WS_VSCROLL;

// The tab control's size here is provisional: rebuildTabs resizes it to fit the page template.
const fw::DlgTemplate kCommSett167{
    167,
    fw::DS_MODALFRAME,
    195,
    263,
    "Communication Setting",
    {
        {kCommSearch, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Device Search", 7, 7, 70, 14},
        {kCommList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP, "", 7, 25, 181,
         66},
        {kTab, fw::CtlKind::Tab, fw::WS_TABSTOP, "", 7, 96, 181, 132, nullptr},
        {kWarning, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "View the warning message.", 7, 232, 120, 10},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 84, 244, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 138, 244, 50, 14},
    },
};

// Off (1027) must stay directly before On (1026), because the radio exchange counts buttons from
// the group's first one: Off gives 0 and On gives 1. The WS_GROUP of the label after them ends the
// group.
const fw::DlgTemplate kCommSettTab231{
    231,
    fw::WS_CHILD,
    166,
    117,
    nullptr,
    {
        {32840, fw::CtlKind::GroupBox, 0, "Ether", 4, 2, 158, 42},
        {0, fw::CtlKind::Static, fw::SS_LEFT, "DHCP", 10, 13, 40, 10},
        {1027, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Off", 60, 13, 35, 10},
        {1026, fw::CtlKind::RadioButton, 0, "On", 100, 13, 35, 10},
        {0, fw::CtlKind::Static, fw::SS_LEFT | fw::WS_GROUP, "IP Address", 10, 28, 45, 10},
        {1028, fw::CtlKind::IpAddress, fw::WS_TABSTOP, "", 60, 26, 90, 13, nullptr},
        {32841, fw::CtlKind::GroupBox, 0, "GPIB", 4, 48, 158, 30},
        {0, fw::CtlKind::Static, fw::SS_LEFT, "Address", 10, 61, 45, 10},
        {1033, fw::CtlKind::ComboBox, kCommComboStyle, "", 60, 59, 60, 100},
        {1469, fw::CtlKind::GroupBox, 0, "RS-232", 4, 82, 158, 30},
        {0, fw::CtlKind::Static, fw::SS_LEFT, "BaudRate", 10, 95, 45, 10},
        {1038, fw::CtlKind::ComboBox, kCommComboStyle, "", 60, 93, 60, 100},
    },
};

std::uint32_t HostOrder(const char* text) {
  std::uint32_t network = 0;
  TextToAddress(text, &network);
  return ntohl(network);
}

}  // namespace

// ---- Page ------------------------------------------------------------------------

const fw::DlgTemplate& CCommSettTab::Template() { return kCommSettTab231; }

CCommSettTab::CCommSettTab() : fw::Dialog(kCommSettTab231, nullptr) {
  // Both radio buttons need the handler, since the address field depends on which of them is set.
  MapCommand(1026, fw::BN_CLICKED, &CCommSettTab::applyEnabling);
  MapCommand(1027, fw::BN_CLICKED, &CCommSettTab::applyEnabling);
}

void CCommSettTab::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, 1028, ip_);
  fw::DDX_Control(pDX, 32840, frames_[0]);
  fw::DDX_Control(pDX, 32841, frames_[1]);
  fw::DDX_Control(pDX, 1469, frames_[2]);
  fw::DDX_Radio(pDX, 1027, DhcpRadio);
  fw::DDX_CBIndex(pDX, 1033, GpibIndex);
  fw::DDX_CBIndex(pDX, 1038, BaudIndex);
  // The address has no exchange helper here, so it is moved by hand in both directions.
  if (pDX->m_bSaveAndValidate) {
    ip_.GetAddress(IpAddress);
  } else {
    ip_.SetAddress(IpAddress);
  }
}

bool CCommSettTab::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  for (CGroupBoxEx& f : frames_) {
    f.style = 1;
    f.frameColor = fw::GetSysColor(fw::COLOR_BTNFACE);
  }
  // The combo index is one less than the address shown, and the index is what Load and Store
  // carry: choosing 7 keeps 6 in the record.
  if (auto* gpib = dynamic_cast<fw::ComboBox*>(GetDlgItem(1033)))
    for (int n = 1; n <= 30; ++n) gpib->AddString(QString::number(n));
  if (auto* baud = dynamic_cast<fw::ComboBox*>(GetDlgItem(1038)))
    for (const char* text : kBaudRateTexts) baud->AddString(QString::fromLatin1(text));
  GpibIndex = 0;
  BaudIndex = 0;
  DhcpRadio = 0;
  IpAddress = 0;
  // The combos must be filled before this call, or index 0 would have no entry to select.
  UpdateData(false);
  applyEnabling();
  return true;
}

// Reads the controls into the fields first, so a caller that has just changed the fields must call
// UpdateData(false) beforehand or lose them. Bit 2 of the mask opens the Ether group, 4 the GPIB
// address and 8 the baud rate; a mask of 6 enables Ether and GPIB but not the baud rate. The IP
// address also needs DHCP off.
void CCommSettTab::applyEnabling() {
  UpdateData(true);
  const bool ether = (InterfaceMask & 2) != 0;
  EnableDlgItem(1027, ether);
  EnableDlgItem(1026, ether);
  EnableDlgItem(1028, ether && DhcpRadio == 0);
  EnableDlgItem(1033, (InterfaceMask & 4) != 0);
  EnableDlgItem(1038, (InterfaceMask & 8) != 0);
}

void CCommSettTab::Load(const ConnectionSetting& record) {
  InterfaceMask = record.InterfaceMask;
  DhcpRadio = record.DHCP ? 1 : 0;
  IpAddress = record.IP;
  GpibIndex = record.Gpib;
  // The port has no control on the page; it passes from Load to Store unchanged.
  ComPortIndex = record.Port;
  BaudIndex = record.BaudRate;
}

// Works from the fields, not the controls, so UpdateData(true) must come first. Starting from a
// copy of the record keeps what the page does not edit, such as the interface mask. The subnet
// mask is not editable and follows from the DHCP choice.
ConnectionSetting CCommSettTab::Store(const ConnectionSetting& record, const QString& serial, const QString& model) {
  ConnectionSetting out = record;
  out.DHCP = DhcpRadio != 0;
  out.IP = IpAddress;
  out.SubnetMask = HostOrder(out.DHCP ? "255.255.255.255" : "255.255.255.0");
  out.Gpib = GpibIndex;
  out.Port = ComPortIndex;
  out.BaudRate = BaudIndex;
  out.Serial = serial;
  out.Model = model;
  out.WireKind = 0;
  out.Enable = false;
  out.Connected = false;
  return out;
}

// ---- Dialog ------------------------------------------------------------------------

const fw::DlgTemplate& CCommSettDlg::Template() { return kCommSett167; }

CCommSettDlg::CCommSettDlg(fw::Wnd* parent) : fw::Dialog(kCommSett167, parent) {
  titles_[0] = QStringLiteral("No");
  titles_[1] = QStringLiteral("Serial");
  titles_[2] = QStringLiteral("Model");
  MapCommand(kCommSearch, fw::BN_CLICKED, &CCommSettDlg::OnBnClickedButtonSearch);
  MapCommand(kWarning, fw::BN_CLICKED, &CCommSettDlg::OnBnClickedCheckWarning);
  MapNotify(kCommList, fw::LVN_ITEMCHANGED, &CCommSettDlg::OnLvnItemchangedList);
  MapNotify(kTab, fw::TCN_SELCHANGE, &CCommSettDlg::OnTcnSelchangeTab);
}

CCommSettDlg::~CCommSettDlg() = default;

void CCommSettDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kCommList, list_);
  fw::DDX_Control(pDX, kTab, tab_);
  fw::DDX_Check(pDX, kWarning, WarningCheck);
}

bool CCommSettDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // An empty language text leaves the built-in English one in place, here and for the texts below.
  if (const QString t = GetLangText(2, 50); !t.isEmpty()) SetWindowText(t);
  for (int c = 0; c < 3; ++c)
    if (const QString t = GetLangText(2, 51 + c); !t.isEmpty()) titles_[c] = t;
  if (const QString t = GetLangText(2, 33); !t.isEmpty()) SetDlgItemText(kCommSearch, t);
  if (const QString t = GetLangText(2, 54); !t.isEmpty()) SetDlgItemText(kWarning, t);
  if (const QString t = GetLangText(16, 912); !t.isEmpty()) SetDlgItemText(fw::IDOK, t);
  if (const QString t = GetLangText(16, 913); !t.isEmpty()) SetDlgItemText(fw::IDCANCEL, t);

  // Creates the pages while Rows is still empty, so no record is loaded into them yet.
  rebuildTabs(true);
  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
  for (int c = 0; c < 3; ++c) list_.InsertColumn(c, titles_[c], fw::LVCFMT_RIGHT, 10);
  list_.AdjustColumnWidth(-1);

  Rows.clear();
  CConfigData* cfg = AppServices::Get().Config();
  for (int key = 0; cfg && key < 4; ++key) {
    ConnectionSetting record;
    // Reading stops at the first key without an instrument, so Rows has no gaps.
    if (!cfg->GetEquipmentInfo(key, record)) break;
    Rows.push_back(record);
  }
  fillList();
  if (!cfg || cfg->Settings.ConnectMsg == 0) EnableDlgItem(kWarning, false);
  // The search may end the dialog, so it waits for a timer tick instead of running inside the
  // initialisation.
  SetTimer(kCommSearchTimer, 10);
  return true;
}

void CCommSettDlg::OnTimer(fw::UINT_PTR id) {
  if (id != kCommSearchTimer) {
    fw::Dialog::OnTimer(id);
    return;
  }
  // Makes the timer fire once; it is stopped before the search so that no later tick can start
  // another.
  KillTimer(kCommSearchTimer);
  OnBnClickedButtonSearch();
}

void CCommSettDlg::OnBnClickedButtonSearch() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every way out of the function, including the early return.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  UpdateData(true);
  std::vector<ConnectionSetting> found;
  CEquipment scratch;
  const bool ok = scratch.SearchEquipment(found, 0, true, 4);
  if (!ok || found.empty()) {
    // A search that worked but found nothing shows text 509, a failed one 20001. Either way the
    // dialog closes as cancelled and the configured instruments stay as they were.
    ShowMessageBox(CAppInterface::AppText(ok ? 509 : 20001), fw::MB_ICONERROR, this);
    EndDialog(fw::IDCANCEL);
    return;
  }
  list_.DeleteAllItems();
  Rows = found;
  fillList();
  list_.AdjustColumnWidth(-1);
  UpdateData(false);
  // Must follow fillList, because the number of tabs is taken from the list's rows.
  rebuildTabs(false);
}

void CCommSettDlg::fillList() {
  UpdateData(true);
  list_.DeleteAllItems();
  for (int i = 0; i < int(Rows.size()); ++i) {
    list_.InsertItem(i, QStringLiteral("#%1").arg(i + 1));
    list_.SetItemText(i, 1, Rows[size_t(i)].Serial);
    list_.SetItemText(i, 2, Rows[size_t(i)].Model);
  }
  list_.AdjustColumnWidth(-1);
  UpdateData(false);
}

// With create set, builds four tabs and the pages and fits the tab control to them; otherwise only
// matches the tabs to the list.
void CCommSettDlg::rebuildTabs(bool create) {
  const int count = create ? 4 : list_.GetItemCount();
  tab_.DeleteAllItems();
  for (int i = 0; i < count; ++i) tab_.InsertItem(i, QStringLiteral("#%1").arg(i + 1));
  if (create) {
    fw::RECT area;
    tab_.GetClientRect(&area);
    tab_.AdjustRect(false, &area);
    for (CCommSettTab& page : Pages) {
      page.Create(CCommSettTab::Template(), &tab_);
      fw::RECT r;
      page.GetClientRect(&r);
      // The pages are children of the tab control, so these coordinates are relative to it.
      page.MoveWindow(area.left, area.top, fw::Width(r), fw::Height(r));
    }
    fw::RECT pageRect;
    Pages[0].GetClientRect(&pageRect);
    fw::OffsetRect(pageRect, area.left, area.top);
    // Passing true works backwards, from the page's area to the outer size the tab control needs
    // around it.
    tab_.AdjustRect(true, &pageRect);
    fw::RECT tabRect;
    tab_.GetWindowRect(&tabRect);
    // GetWindowRect gives screen coordinates, while MoveWindow expects those of the dialog.
    ScreenToClient(&tabRect);
    tab_.MoveWindow(tabRect.left, tabRect.top, fw::Width(pageRect), fw::Height(pageRect));
  }
  // Visits every row's page so that each one holds its record. OK stores all pages, and one never
  // loaded would overwrite its row with the initial values.
  for (int i = 0; i < count && i < int(Rows.size()); ++i) showPage(i);
  if (count > 0) showPage(0);
}

void CCommSettDlg::selectListItem(int index) {
  // Selecting a row raises a notification that calls showPage, which comes back here; this test
  // ends that circle. It also ignores tabs that have no row, as when four tabs face two
  // instruments.
  if (list_.GetNextItem(-1, fw::LVNI_SELECTED) == index || index >= list_.GetItemCount()) return;
  list_.SetItemState(index, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
}

void CCommSettDlg::showPage(int index) {
  if (index < 0 || index >= 4) return;
  if (index < int(Rows.size())) {
    Pages[index].Load(Rows[size_t(index)]);
    // The loaded fields must reach the controls before applyEnabling, which reads the controls
    // back.
    Pages[index].UpdateData(false);
    Pages[index].applyEnabling();
  }
  tab_.SetCurSel(index);
  for (int i = 0; i < 4; ++i)
    if (Pages[i].GetSafeHwnd()) Pages[i].ShowWindow(i == index ? fw::SW_SHOW : fw::SW_HIDE);
  selectListItem(index);
}

// Copies the pages' controls into Rows; -1 stands for all rows, any other value for that row
// alone. Serial and model come from the list's columns.
void CCommSettDlg::storePages(int item) {
  for (int n = 0; n < list_.GetItemCount() && n < 4 && n < int(Rows.size()); ++n) {
    if (item != -1 && n != item) continue;
    Pages[n].UpdateData(true);
    Rows[size_t(n)] = Pages[n].Store(Rows[size_t(n)], list_.GetItemText(n, 1), list_.GetItemText(n, 2));
  }
}

void CCommSettDlg::OnLvnItemchangedList(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  const auto* nm = reinterpret_cast<const fw::NMLISTVIEW*>(header);
  if (nm->iItem < 0) return;
  const fw::UINT state = nm->uNewState & (fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  if ((nm->uChanged & fw::LVIF_STATE) == 0) return;
  // A row that loses both selection and focus has its page stored, so edits survive the change to
  // another row. A row is shown only once it has both states; a change that leaves just one of
  // them does nothing.
  if (state == 0 && (nm->uOldState & (fw::LVIS_SELECTED | fw::LVIS_FOCUSED)) != 0) storePages(nm->iItem);
  if (state == (fw::LVIS_SELECTED | fw::LVIS_FOCUSED)) showPage(nm->iItem);
}

void CCommSettDlg::OnTcnSelchangeTab(fw::NMHDR*, fw::LRESULT* result) {
  *result = 0;
  const int index = tab_.GetCurSel();
  for (int i = 0; i < 4; ++i)
    if (Pages[i].GetSafeHwnd()) Pages[i].ShowWindow(i == index ? fw::SW_SHOW : fw::SW_HIDE);
  // Selecting the row makes the list's notification store the page being left and load the new
  // one.
  selectListItem(index);
}

void CCommSettDlg::OnBnClickedCheckWarning() {
  UpdateData(true);
  // Ticking the box writes the setting at once, without waiting for OK, and the box is disabled
  // the next time the dialog opens with that value.
  if (WarningCheck)
    if (CConfigData* cfg = AppServices::Get().Config()) cfg->Settings.ConnectMsg = 0;
}

void CCommSettDlg::OnOK() {
  UpdateData(true);
  // The page on view may hold edits not yet in Rows, so all pages are stored before the
  // configuration is rewritten.
  storePages(-1);
  if (CConfigData* cfg = AppServices::Get().Config()) {
    // The old instruments are cleared first, then Rows is written under keys from 0 upwards, so a
    // shorter list leaves no old entries behind.
    cfg->ClearEquipments();
    for (int n = 0; n < int(Rows.size()); ++n) cfg->CreateEquipment(n, Rows[size_t(n)], false);
  }
  EndDialog(fw::IDOK);
}
