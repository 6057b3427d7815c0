/*
 * Takes interfaces, model families and one address or a range per interface, and searches with
 * them. Params is the lasting form of the input: OnInitDialog spreads it into the exchanged
 * members and the controls, and storeParams gathers it again before a search or on Close. In
 * between, a click on a check or radio button refreshes the members, from which applyEnabling
 * decides what can be used. A search goes through storeParams, checkInput, the wait dialog and a
 * model filter to the result dialog, whose OK ends this dialog too.
 */
#include "panes/CEquipmentManualSearch.h"

#include <QApplication>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"
#include "instrument/CEquipment.h"
#include "instrument/HostIp.h"
#include "panes/CWaitSearch.h"

namespace {

// Per interface: the radio pair, the direct row, the range start and end.
struct InterfaceIds {
  // The constants below fill these fields by position. In the template the direct radio opens a
  // group and the range radio follows it, so DDX_Radio, given the direct id, yields 0 for direct
  // and 1 for range.
  int direct, range, entry, from, to, frame;
};
constexpr InterfaceIds kUsb{1532, 1533, 1534, 1538, 1539, 32842};
constexpr InterfaceIds kEther{1509, 1510, 1028, 1032, 1033, 32840};
constexpr InterfaceIds kGpib{1511, 1516, 1512, 1517, 1518, 32841};
constexpr InterfaceIds kRs232{1519, 1520, 1521, 1525, 1526, 1469};
constexpr int kManualSearchButton = 1025;

constexpr fw::DWORD kManualComboStyle = fw::CBS_DROPDOWNLIST | fw::WS_TABSTOP | fw::WS_VSCROLL;

// The hidden direct rows 2 to 4 lie under the first one: nothing needs to
// move up when they are hidden. The model boxes are the registered ones,
// laid into the "Model" frame (SearchModelFilter.h).
const fw::DlgTemplate kManualSearch396{
    396,
    fw::DS_MODALFRAME,
    330,
    268,
    "Manual Search",
    {
        {1497, fw::CtlKind::GroupBox, 0, "Communication", 7, 4, 316, 24},
        {1499, fw::CtlKind::CheckBox, fw::WS_GROUP | fw::WS_TABSTOP, "USB-TMC", 14, 14, 60, 10},
        {1500, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Ether", 80, 14, 60, 10},
        {1501, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "GPIB", 146, 14, 60, 10},
        {1502, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "RS-232", 212, 14, 60, 10},
        {1503, fw::CtlKind::GroupBox, 0, "Model", 7, 31, 316, 38},

        {kUsb.frame, fw::CtlKind::GroupBox, 0, "USB-TMC", 7, 73, 316, 40},
        {kUsb.direct, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Direct Setting", 14, 83, 80, 10},
        {kUsb.range, fw::CtlKind::RadioButton, 0, "Range Setting", 14, 98, 80, 10},
        {kUsb.entry, fw::CtlKind::ComboBox, kManualComboStyle | fw::WS_GROUP, "", 100, 81, 60, 100},
        {1535, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 81, 60, 100},
        {1536, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 81, 60, 100},
        {1537, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 81, 60, 100},
        {kUsb.from, fw::CtlKind::ComboBox, kManualComboStyle, "", 100, 96, 60, 100},
        {0, fw::CtlKind::Static, fw::SS_LEFT, "~", 166, 98, 8, 10},
        {kUsb.to, fw::CtlKind::ComboBox, kManualComboStyle, "", 178, 96, 60, 100},

        {kEther.frame, fw::CtlKind::GroupBox, 0, "Ether", 7, 116, 316, 40},
        {kEther.direct, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Direct Setting", 14, 126, 80, 10},
        {kEther.range, fw::CtlKind::RadioButton, 0, "Range Setting", 14, 141, 80, 10},
        {kEther.entry, fw::CtlKind::IpAddress, fw::WS_GROUP | fw::WS_TABSTOP, "", 100, 124, 90, 13, nullptr},
        {1029, fw::CtlKind::IpAddress, fw::DLG_HIDDEN, "", 100, 124, 90, 13, nullptr},
        {1030, fw::CtlKind::IpAddress, fw::DLG_HIDDEN, "", 100, 124, 90, 13, nullptr},
        {1031, fw::CtlKind::IpAddress, fw::DLG_HIDDEN, "", 100, 124, 90, 13, nullptr},
        {kEther.from, fw::CtlKind::IpAddress, fw::WS_TABSTOP, "", 100, 139, 90, 13, nullptr},
        {0, fw::CtlKind::Static, fw::SS_LEFT, "~", 195, 141, 8, 10},
        {kEther.to, fw::CtlKind::IpAddress, fw::WS_TABSTOP, "", 207, 139, 90, 13, nullptr},

        {kGpib.frame, fw::CtlKind::GroupBox, 0, "GPIB", 7, 159, 316, 40},
        {kGpib.direct, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Direct Setting", 14, 169, 80, 10},
        {kGpib.range, fw::CtlKind::RadioButton, 0, "Range Setting", 14, 184, 80, 10},
        {kGpib.entry, fw::CtlKind::ComboBox, kManualComboStyle | fw::WS_GROUP, "", 100, 167, 60, 100},
        {1513, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 167, 60, 100},
        {1514, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 167, 60, 100},
        {1515, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 167, 60, 100},
        {kGpib.from, fw::CtlKind::ComboBox, kManualComboStyle, "", 100, 182, 60, 100},
        {0, fw::CtlKind::Static, fw::SS_LEFT, "~", 166, 184, 8, 10},
        {kGpib.to, fw::CtlKind::ComboBox, kManualComboStyle, "", 178, 182, 60, 100},

        {kRs232.frame, fw::CtlKind::GroupBox, 0, "RS232", 7, 202, 316, 40},
        {kRs232.direct, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "Direct Setting", 14, 212, 80, 10},
        {kRs232.range, fw::CtlKind::RadioButton, 0, "Range Setting", 14, 227, 80, 10},
        {kRs232.entry, fw::CtlKind::ComboBox, kManualComboStyle | fw::WS_GROUP, "", 100, 210, 60, 100},
        {1522, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 210, 60, 100},
        {1523, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 210, 60, 100},
        {1524, fw::CtlKind::ComboBox, kManualComboStyle | fw::DLG_HIDDEN, "", 100, 210, 60, 100},
        {kRs232.from, fw::CtlKind::ComboBox, kManualComboStyle, "", 100, 225, 60, 100},
        {0, fw::CtlKind::Static, fw::SS_LEFT, "~", 166, 227, 8, 10},
        {kRs232.to, fw::CtlKind::ComboBox, kManualComboStyle, "", 178, 225, 60, 100},

        {kManualSearchButton, fw::CtlKind::PushButton, fw::WS_GROUP | fw::WS_TABSTOP, "Device Search", 200, 248, 60,
         14},
        {fw::IDOK, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Close", 263, 248, 60, 14},
    },
};

constexpr ModelFilterGrid kManualModelGrid{
    .frameId = 1503, .left = 14, .top = 41, .pitchX = 51, .pitchY = 13, .width = 50, .height = 10, .rows = 2};

fw::ComboBox* Combo(fw::Wnd* dialog, int id) { return dynamic_cast<fw::ComboBox*>(dialog->GetDlgItem(id)); }

// Turns a stored 1-based number into a list index. With 127 entries, 5 gives 4, while 0 and 128
// fall outside and give 0, the first entry.
int IndexOrZero(std::uint32_t value, int count) {
  const int index = int(value) - 1;
  return index < 0 || index >= count ? 0 : index;
}

}  // namespace

// The position in this table is the interface's number elsewhere: its bit in InterfaceMask and its
// index in InterfaceChecks and Modes. Reordering it would attach the boxes to the wrong
// interfaces.
const int CEquipmentManualSearch::kInterfaceIds[4] = {1499, 1500, 1501, 1502};

const ModelFilterLayout& CEquipmentManualSearch::Layout() {
  static ModelFilterLayouts layouts(kManualSearch396, kManualModelGrid, true);
  return layouts.Current();
}

const fw::DlgTemplate& CEquipmentManualSearch::Template() { return Layout().tpl; }

// The boxes are copied from the layout, so the commands, the exchange and the masks work with one
// set for this dialog's life, whatever Layout() returns later.
CEquipmentManualSearch::CEquipmentManualSearch() : fw::Dialog(Layout().tpl, nullptr), boxes_(Layout().boxes) {
  for (int id : kInterfaceIds) MapCommand(id, fw::BN_CLICKED, &CEquipmentManualSearch::OnCheckOrRadio);
  for (const ModelFilterBox& box : boxes_)
    MapCommand(box.controlId, fw::BN_CLICKED, &CEquipmentManualSearch::OnCheckOrRadio);
  for (const InterfaceIds& ids : {kUsb, kEther, kGpib, kRs232}) {
    MapCommand(ids.direct, fw::BN_CLICKED, &CEquipmentManualSearch::OnCheckOrRadio);
    MapCommand(ids.range, fw::BN_CLICKED, &CEquipmentManualSearch::OnCheckOrRadio);
  }
  MapCommand(kManualSearchButton, fw::BN_CLICKED, &CEquipmentManualSearch::OnBnClickedButtonSearch);
}

void CEquipmentManualSearch::DoDataExchange(fw::DataExchange* pDX) {
  // ip_ follows this order: 0 is the direct address, 1 to 3 the hidden rows, 4 the start and 5 the
  // end of the range. OnInitDialog and storeParams rely on those positions.
  const int ipIds[6] = {kEther.entry, 1029, 1030, 1031, kEther.from, kEther.to};
  for (int i = 0; i < 6; ++i) fw::DDX_Control(pDX, ipIds[i], ip_[i]);
  for (int i = 0; i < 4; ++i) fw::DDX_Check(pDX, kInterfaceIds[i], InterfaceChecks[i]);
  // A box the window does not offer is never exchanged.
  for (const ModelFilterBox& box : boxes_)
    if (box.manualSearch) fw::DDX_Check(pDX, box.controlId, ModelChecks[box.bit]);
  fw::DDX_Radio(pDX, kUsb.direct, Modes[0]);
  fw::DDX_Radio(pDX, kEther.direct, Modes[1]);
  fw::DDX_Radio(pDX, kGpib.direct, Modes[2]);
  fw::DDX_Radio(pDX, kRs232.direct, Modes[3]);
  const int rows[3][3] = {
      {kUsb.entry, kUsb.from, kUsb.to}, {kGpib.entry, kGpib.from, kGpib.to}, {kRs232.entry, kRs232.from, kRs232.to}};
  for (int r = 0; r < 3; ++r) {
    fw::DDX_CBIndex(pDX, rows[0][r], UsbIndex[r]);
    fw::DDX_CBIndex(pDX, rows[1][r], GpibIndex[r]);
    fw::DDX_CBIndex(pDX, rows[2][r], ComIndex[r]);
  }
}

// The order counts: the base call comes first because ip_ is used before this method's own
// exchange, the lists are filled before UpdateData(false) selects indexes in them, and
// applyEnabling comes last because it reads the members set here.
bool CEquipmentManualSearch::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  auto text = [this](int id, int group, int textId) {
    if (const QString t = GetLangText(group, textId); !t.isEmpty()) SetDlgItemText(id, t);
  };
  if (const QString t = GetLangText(2, 57); !t.isEmpty()) SetWindowText(t);
  text(1497, 2, 58);
  text(1503, 2, 59);
  for (const InterfaceIds& ids : {kUsb, kEther, kGpib, kRs232}) {
    text(ids.direct, 2, 60);
    text(ids.range, 2, 61);
  }
  text(kManualSearchButton, 16, 922);
  text(fw::IDOK, 16, 923);

  // Number n lands at index n - 1, which IndexOrZero and storeParams depend on; the list style
  // does not sort.
  for (int id : {kUsb.entry, 1535, 1536, 1537, kUsb.from, kUsb.to})
    if (fw::ComboBox* c = Combo(this, id))
      for (int n = 1; n <= 127; ++n) c->AddString(QString::number(n));
  for (int id : {kGpib.entry, 1513, 1514, 1515, kGpib.from, kGpib.to})
    if (fw::ComboBox* c = Combo(this, id))
      for (int n = 1; n <= 30; ++n) c->AddString(QString::number(n));
  std::vector<int> ports;
  if (CAppInterface* app = CAppInterface::Get()) app->EnumSerialPorts(ports);
  for (int id : {kRs232.entry, 1522, 1523, 1524, kRs232.from, kRs232.to}) {
    if (fw::ComboBox* c = Combo(this, id)) {
      for (int port : ports) {
        const int index = c->AddString(QStringLiteral("COM%1").arg(port));
        // Port numbers can have gaps, so the number travels as item data: with COM3 and COM7 the
        // indexes are 0 and 1, and index + 1 would name the wrong port.
        c->SetItemData(index, fw::UINT_PTR(port));
      }
    }
  }
  HostIpInfo host;
  const bool hasHost = GetHostIpInfo(host);
  for (fw::IPAddressCtrl& ip : ip_)
    for (int f = 0; f < 4; ++f) ip.SetFieldRange(f, 0, hasHost ? 255 : 0);

  // Bit i stands for interface i: a mask of 5 checks USB-TMC and GPIB. A stored mode other than 0
  // becomes 1, since the radio pair has no third button.
  for (int i = 0; i < 4; ++i) InterfaceChecks[i] = (Params.InterfaceMask >> i) & 1;
  for (const ModelFilterBox& box : boxes_) ModelChecks[box.bit] = (Params.ModelMask >> box.bit) & 1;
  for (int i = 0; i < 4; ++i) Modes[i] = Params.Mode[i] ? 1 : 0;
  UsbIndex[0] = IndexOrZero(Params.Usb.Direct[0], 127);
  UsbIndex[1] = IndexOrZero(Params.Usb.From, 127);
  UsbIndex[2] = IndexOrZero(Params.Usb.To, 127);
  GpibIndex[0] = IndexOrZero(Params.Gpib.Direct[0], 30);
  GpibIndex[1] = IndexOrZero(Params.Gpib.From, 30);
  GpibIndex[2] = IndexOrZero(Params.Gpib.To, 30);
  // The stored port is looked up by number, with the first entry as fallback. The serial range is
  // not taken from Params: it opens from the first port to the last.
  ComIndex[0] = 0;
  for (int i = 0; i < int(ports.size()); ++i)
    if (std::uint32_t(ports[size_t(i)]) == Params.Rs232.Direct[0]) ComIndex[0] = i;
  ComIndex[1] = 0;
  ComIndex[2] = ports.empty() ? 0 : int(ports.size()) - 1;
  ip_[0].SetAddress(Params.Ether.Direct[0]);
  ip_[4].SetAddress(Params.Ether.From);
  ip_[5].SetAddress(Params.Ether.To);
  UpdateData(false);
  applyEnabling();
  return true;
}

bool CEquipmentManualSearch::PreTranslateMessage(fw::MSG* msg) {
  // Return neither searches nor closes this dialog.
  if ((msg->message == fw::WM_KEYDOWN || msg->message == fw::WM_KEYUP) && msg->wParam == fw::VK_RETURN) return true;
  return fw::Dialog::PreTranslateMessage(msg);
}

// The exchange must come first, because applyEnabling looks at the members and not at the
// controls.
void CEquipmentManualSearch::OnCheckOrRadio() {
  UpdateData(true);
  applyEnabling();
}

// Builds a mask, not a count: checked boxes with bits 0 and 3 give 1 | 8 = 9.
std::uint32_t CEquipmentManualSearch::checkedModels(const std::function<bool(const ModelFilterBox&)>& pick) const {
  std::uint32_t models = 0;
  for (const ModelFilterBox& box : boxes_)
    if (ModelChecks[box.bit] && (!pick || pick(box))) models |= std::uint32_t(1) << box.bit;
  return models;
}

bool CEquipmentManualSearch::byNumberChecked() const {
  return checkedModels([](const ModelFilterBox& box) { return box.road == ManualSearchRoad::ByNumber; }) != 0;
}

// An interface is usable when it and some model are checked and, for USB and RS-232, a checked
// model fits it: one searched by number for USB, one with overRs232 for RS-232. Mode 0 then
// enables the direct entry, the other mode the range.
void CEquipmentManualSearch::applyEnabling() {
  const bool anyModel = checkedModels() != 0;
  const bool u = InterfaceChecks[0] && byNumberChecked();
  const bool r = InterfaceChecks[3] && checkedModels([](const ModelFilterBox& box) { return box.overRs232; }) != 0;
  const bool on[4] = {InterfaceChecks[0] && anyModel && u, InterfaceChecks[1] && anyModel,
                      InterfaceChecks[2] && anyModel, InterfaceChecks[3] && anyModel && r};
  const InterfaceIds all[4] = {kUsb, kEther, kGpib, kRs232};
  bool someAddress = false;
  for (int i = 0; i < 4; ++i) {
    EnableDlgItem(all[i].direct, on[i]);
    EnableDlgItem(all[i].range, on[i]);
    const bool direct = on[i] && Modes[i] == 0;
    const bool range = on[i] && Modes[i] != 0;
    EnableDlgItem(all[i].entry, direct);
    EnableDlgItem(all[i].from, range);
    EnableDlgItem(all[i].to, range);
    someAddress = someAddress || direct || range;
  }
  const bool anyInterface =
      std::any_of(std::begin(InterfaceChecks), std::end(InterfaceChecks), [](int c) { return c != 0; });
  // USB needs no usable address row: with a model that is not searched by number its entries are
  // greyed, yet the search can start. RS-232 alone without a fitting model leaves the button
  // greyed, because someAddress stays false.
  EnableDlgItem(kManualSearchButton, anyInterface && anyModel && (InterfaceChecks[0] || someAddress));
}

void CEquipmentManualSearch::storeParams() {
  UpdateData(true);
  Params.InterfaceMask = 0;
  for (int i = 0; i < 4; ++i)
    if (InterfaceChecks[i]) Params.InterfaceMask |= 1u << i;
  // The bits of the boxes the window does not offer stay as it was given
  // them.
  std::uint32_t models = 0;
  for (const ModelFilterBox& box : boxes_) {
    const std::uint32_t bit = std::uint32_t(1) << box.bit;
    // An offered box counts by its check, another one by the bit Params came with. Bits that
    // belong to no box in boxes_ are dropped, because the mask is built from zero.
    if (box.manualSearch ? ModelChecks[box.bit] != 0 : (Params.ModelMask & bit) != 0) models |= bit;
  }
  Params.ModelMask = models;
  for (int i = 0; i < 4; ++i) Params.Mode[i] = std::uint32_t(Modes[i]);
  // Gives 0 when no port is selected or the list is empty. Otherwise the index is exchanged for
  // the port number kept as item data.
  auto comNumber = [this](int id, int index) -> std::uint32_t {
    fw::ComboBox* c = Combo(this, id);
    return c && index >= 0 && index < c->GetCount() ? std::uint32_t(c->GetItemData(index)) : 0u;
  };
  // Only the first direct row is shown; the hidden rows keep 0.
  Params.Usb.Direct[0] = std::uint32_t(UsbIndex[0] + 1);
  // The reverse of IndexOrZero: index 4 is stored as 5, and no selection, -1, as 0.
  Params.Usb.From = std::uint32_t(UsbIndex[1] + 1);
  Params.Usb.To = std::uint32_t(UsbIndex[2] + 1);
  Params.Gpib.Direct[0] = std::uint32_t(GpibIndex[0] + 1);
  Params.Gpib.From = std::uint32_t(GpibIndex[1] + 1);
  Params.Gpib.To = std::uint32_t(GpibIndex[2] + 1);
  Params.Rs232.Direct[0] = comNumber(kRs232.entry, ComIndex[0]);
  Params.Rs232.From = comNumber(kRs232.from, ComIndex[1]);
  Params.Rs232.To = comNumber(kRs232.to, ComIndex[2]);
  // The address control packs its first field into the top byte, so fields 1, 2, 3, 4 give
  // 0x01020304. checkInput takes the last field with & 0xFF and compares ranges as plain numbers.
  fw::DWORD a = 0;
  ip_[0].GetAddress(a);
  Params.Ether.Direct[0] = a;
  ip_[4].GetAddress(a);
  Params.Ether.From = a;
  ip_[5].GetAddress(a);
  Params.Ether.To = a;
  for (int i = 1; i < 4; ++i)
    Params.Usb.Direct[i] = Params.Ether.Direct[i] = Params.Gpib.Direct[i] = Params.Rs232.Direct[i] = 0;
}

// Needs storeParams to have run, since it compares the values in Params. A range of one entry
// passes, and interfaces that are not checked are skipped.
int CEquipmentManualSearch::checkInput() {
  const bool u = InterfaceChecks[0] && byNumberChecked();
  const ManualSearchParams& p = Params;
  if (InterfaceChecks[1] && Modes[1] == 0 && (p.Ether.Direct[0] & 0xFF) == 0) return 1;
  if (InterfaceChecks[0] && Modes[0] != 0 && u && p.Usb.To < p.Usb.From) return 2;
  if (InterfaceChecks[1] && Modes[1] != 0 && ((p.Ether.From & 0xFF) == 0 || p.Ether.To < p.Ether.From)) return 3;
  if (InterfaceChecks[2] && Modes[2] != 0 && p.Gpib.To < p.Gpib.From) return 4;
  // Compares list positions. A reversed range is put right on screen, yet this search is still
  // refused: Params holds the old order until the next click stores it again.
  if (InterfaceChecks[3] && Modes[3] != 0 && ComIndex[2] < ComIndex[1]) {
    std::swap(ComIndex[1], ComIndex[2]);
    UpdateData(false);
    return 5;
  }
  // Catches an end that passed test 3: from 0x01020305 to 0x01020400 the end is larger, but its
  // last field is 0.
  if (InterfaceChecks[1] && Modes[1] != 0 && (p.Ether.To & 0xFF) == 0) return 6;
  return 0;
}

void CEquipmentManualSearch::OnBnClickedButtonSearch() {
  storeParams();
  if (checkInput() != 0) {
    ShowMessageBox(CAppInterface::AppText(20009), fw::MB_ICONERROR, this);
    return;
  }
  // kept carries the records out of the inner block, which destroys the wait dialog and restores
  // the cursor before the result dialog comes up. SearchParams has to be set before DoModal.
  std::vector<ConnectionSetting> kept;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CWaitSearch wait(this, CAppInterface::AppText(20008), true, true);
    wait.SearchParams = Params;
    wait.DoModal();
    QApplication::restoreOverrideCursor();
    for (const ConnectionSetting& record : wait.Results) {
      // A record survives when its bit is in ModelMask: index 3 needs the bit worth 8. A negative
      // index is dropped first, as shifting by it would be undefined.
      const int filter = CEquipment::GetModelFilterIndex(record.ModelKind);
      if (filter >= 0 && ((Params.ModelMask >> filter) & 1u)) kept.push_back(record);
    }
  }
  // Rows of an earlier search go first, so a cancelled result dialog leaves ResultRows empty and
  // this dialog open for another search.
  ResultRows.clear();
  CEquipmentSearchResult result(kept, this);
  if (result.DoModal() == fw::IDOK) {
    ResultRows = result.Rows;
    SyncCheck = result.SyncCheck;
    EndDialog(fw::IDOK);
  }
}

// The Close button carries IDOK, so it arrives here. The code 8 tells the caller apart from IDOK,
// the end with a confirmed result. The input is stored without checkInput.
void CEquipmentManualSearch::OnOK() {
  storeParams();
  EndDialog(8);
}
