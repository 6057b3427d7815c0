/*
 * Runs the connection pane, where the operator finds instruments, orders them, marks one for use
 * and goes online. Rows come from a device search, a settings file or the registered instruments;
 * they land in rows_, and updateEquipmentList copies them to the list control and the diagram. Row
 * i of rows_ belongs to list item i, so whatever reorders one must reorder the other. The radio
 * members mirror the controls through UpdateData, which makes the order of reads and writes
 * matter. Static row lists and fields of the application object carry the state from one pane
 * instance to the next.
 */
#include "panes/CAssistantConnect.h"

#include <algorithm>
#include <climits>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "controls/CProgressCtrlEx.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "core/SettingsFile.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/Button.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/GdiObjects.h"
#include "instrument/CEquipment.h"
#include "instrument/HostIp.h"
#include "panes/CCommSettDlg.h"
#include "panes/CConnectMessageBox.h"
#include "panes/CConnectWaitDlg.h"
#include "panes/CEquipmentManualSearch.h"
#include "panes/CEquipmentSearchResult.h"
#include "panes/CSelectBaudrate.h"
#include "panes/CWaitSearch.h"
#include "panes/ConnectProgressWindows.h"
#include "panes/PaneShared.h"

// These outlive the pane: storeRows fills one of the two when the window is destroyed, and
// OnInitialUpdate takes the New Connection rows back when the pane is made again.
std::vector<ConnectionSetting> CAssistantConnect::NewConnectionRows;
std::vector<ConnectionSetting> CAssistantConnect::SameConditionRows;
// Set when the pane opens after a lost connection. It makes reloadRowsFromRegistry keep
// disconnected copies of the rows, and the first updateEquipmentList clears it.
bool CAssistantConnect::PaneRestorePending = false;

namespace {

// Control ids of form 147.
enum : int {
  kTitleCondition = 1005,
  kGroupCondition = 1470,
  kRadioNew = 1015,
  kRadioLoaded = 1016,
  kRadioLast = 1024,
  kTitleList = 1011,
  kGroupList = 1031,
  // The interface buttons hold the consecutive ids 1019 to 1022, so the radio index reads 0 USB, 1
  // Ethernet, 2 GPIB and 3 RS-232 wherever interfaceRadio_ is tested.
  kRadioUsb = 1019,
  kRadioRs232 = 1022,
  kButtonSearch = 1025,
  kButtonManual = 1026,
  kButtonCommSetting = 1017,
  kCheckSync = 1505,
  kList = 1018,
  kButtonUp = 1131,
  kButtonDown = 1133,
  kTitleConnection = 1012,
  kGroupConnection = 1032,
  kButtonOnline = 1023,
  kGraphArea = 1013,
};

// Searches that start by themselves wait for this timer, so they run from the message loop and not
// inside the handler that asked for them.
constexpr fw::UINT_PTR kSearchTimer = 1;

// WS_GROUP on the first button of each radio set marks where the set starts, and on Device Search
// it ends the interface set. The hidden controls leave gaps that layoutControls closes.
const fw::DlgTemplate kConnect147{
    147,
    fw::WS_CHILD,
    606,
    380,
    nullptr,
    {
        {kTitleCondition, fw::CtlKind::Static, fw::SS_LEFT, "Connection Condition", 7, 7, 200, 14},
        {kGroupCondition, fw::CtlKind::GroupBox, 0, "", 7, 22, 200, 58},
        {kRadioNew, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "New Connection", 15, 31, 185, 10},
        {kRadioLoaded, fw::CtlKind::RadioButton, fw::DLG_HIDDEN, "Same Condition as Loaded File", 15, 44, 185, 10},
        {kRadioLast, fw::CtlKind::RadioButton, 0, "Same Condition as Last Execution", 15, 57, 185, 10},
        {kTitleList, fw::CtlKind::Static, fw::SS_LEFT, "Equipment List", 7, 86, 200, 14},
        {kGroupList, fw::CtlKind::GroupBox, 0, "", 7, 101, 200, 272},
        {kRadioUsb, fw::CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "USB-TMC", 12, 110, 50, 10},
        {1020, fw::CtlKind::RadioButton, 0, "Ether", 63, 110, 38, 10},
        {1021, fw::CtlKind::RadioButton, 0, "GPIB", 102, 110, 38, 10},
        {kRadioRs232, fw::CtlKind::RadioButton, 0, "RS-232", 141, 110, 50, 10},
        {kButtonSearch, fw::CtlKind::PushButton, fw::WS_GROUP | fw::WS_TABSTOP, "Device Search", 13, 124, 90, 14},
        {kButtonCommSetting, fw::CtlKind::PushButton, fw::DLG_HIDDEN, "Communication Setting...", 13, 124, 90, 14},
        {kButtonManual, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Manual Search", 108, 124, 90, 14},
        {kCheckSync, fw::CtlKind::CheckBox, fw::DLG_HIDDEN, "Use the synchronous measurement(Master/Slave)", 13, 142,
         185, 10},
        {kList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP, "", 13, 158, 168,
         208},
        {kButtonUp, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 184, 158, 16, 16},
        {kButtonDown, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 184, 177, 16, 16},
        {kTitleConnection, fw::CtlKind::Static, fw::SS_LEFT, "Connection", 215, 7, 384, 14},
        {kGroupConnection, fw::CtlKind::GroupBox, 0, "", 215, 22, 384, 34},
        {kButtonOnline, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Start Online Connection", 223, 32, 150, 16},
        {kGraphArea, fw::CtlKind::Static, fw::SS_LEFT, "", 215, 62, 384, 311},
    },
};

// Dereferences without a test, so the application object must exist before the pane uses it.
CAppInterface& App() { return *CAppInterface::Get(); }

void LogAssistantConnect(const QString& method, const QString& text, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CAssistantConnect"), method, text, QString(), level);
}

// The registered model object of a key, or null.
CEquipment* RegisteredObject(int key) {
  CConfigData* cfg = AppConfig();
  return cfg ? cfg->GetEquipmentModel(key) : nullptr;
}

}  // namespace

const fw::DlgTemplate& CAssistantConnect::Template() { return kConnect147; }

QString CAssistantConnect::StatusText(int state) {
  switch (state) {
    case 1: return GetLangTextOr(kLangGroupConnect, kConnectStatusSuccessTextId, QStringLiteral("Success"));
    case 2: return GetLangTextOr(kLangGroupConnect, kConnectStatusErrorTextId, QStringLiteral("Connect Error"));
    default: return QString();
  }
}

CAssistantConnect::CAssistantConnect() : fw::FormView(kConnect147) {
  // The manual search starts from the defaults every time the pane is made.
  ManualSearchParams& p = manualParams_;
  p.InterfaceMask = 0xF;
  p.ModelMask = ManualSearchDefaultModels();
  for (auto& block : {&p.Usb, &p.Gpib})
    for (std::uint32_t& v : block->Direct) v = 1;
  p.Usb.From = p.Usb.To = 1;
  p.Gpib.From = p.Gpib.To = 1;
  // With a known host address, the Ethernet range covers the host's own last-byte block: a host
  // ending in 20 gives 1 to 255. Without one, the USB and GPIB ranges stay at 1 to 1 and the
  // Ethernet fields are not touched here.
  HostIpInfo host;
  if (GetHostIpInfo(host)) {
    p.Usb.From = 1;
    p.Usb.To = 127;
    p.Gpib.From = 1;
    p.Gpib.To = 30;
    for (std::uint32_t& v : p.Ether.Direct) v = host.HostAddress;
    p.Ether.From = (host.HostAddress & 0xFFFFFF00u) | 1u;
    p.Ether.To = (host.HostAddress & 0xFFFFFF00u) | 255u;
  }

  MapCommand(kRadioNew, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedRadioNewConnection);
  MapCommand(kRadioLoaded, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedRadioLoadedFile);
  MapCommand(kRadioLast, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedRadioLastExecution);
  // One handler serves all four interface buttons; it ignores the id and reads the chosen index
  // through UpdateData.
  MapCommandRange(kRadioUsb, kRadioRs232, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedRadioInterface);
  MapCommand(kButtonSearch, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedButtonSearch);
  MapCommand(kButtonManual, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedButtonManualSearch);
  MapCommand(kButtonCommSetting, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedButtonCommSetting);
  MapCommand(kButtonOnline, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedButtonOnline);
  MapCommand(kButtonUp, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedButtonUp);
  MapCommand(kButtonDown, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedButtonDown);
  MapCommand(kCheckSync, fw::BN_CLICKED, &CAssistantConnect::OnBnClickedCheckSyncMeasure);
  MapNotify(kList, fw::LVN_ITEMCHANGED, &CAssistantConnect::OnLvnItemchangedListEquipment);
  MapNotify(kList, fw::LVN_COLUMNCLICK, &CAssistantConnect::OnLvnColumnclickListEquipment);
  LogAssistantConnect(QStringLiteral("CAssistantConnect"), QStringLiteral("Construct"), LogInformation);
}

CAssistantConnect::~CAssistantConnect() {
  // A worker still running holds this pane: its connect is cancelled (it
  // gives up a wait for a late reply within a slice), then waited for.
  if (worker_ && progress_) progress_->RequestCancel();
  if (worker_) worker_->Join(600000);
  // The sink is withdrawn only while it is still this pane's own, so a sink that someone else has
  // registered meanwhile stays in place.
  if (progress_ && AppServices::Get().ProgressSink() == progress_) AppServices::Get().SetProgressSink(nullptr);
}

void CAssistantConnect::DoDataExchange(fw::DataExchange* pDX) {
  // DDX_Radio exchanges the index within the set: conditionRadio_ is 0 for a new connection, 1 for
  // the loaded file and 2 for the last execution.
  fw::DDX_Radio(pDX, kRadioNew, conditionRadio_);
  fw::DDX_Radio(pDX, kRadioUsb, interfaceRadio_);
  fw::DDX_Check(pDX, kCheckSync, syncCheck_);
  fw::DDX_Control(pDX, kList, list_);
  fw::DDX_Control(pDX, kButtonUp, upButton_);
  fw::DDX_Control(pDX, kButtonDown, downButton_);
  fw::DDX_Control(pDX, kTitleCondition, titles_[0]);
  fw::DDX_Control(pDX, kTitleList, titles_[1]);
  fw::DDX_Control(pDX, kTitleConnection, titles_[2]);
  fw::DDX_Control(pDX, kGroupCondition, groups_[0]);
  fw::DDX_Control(pDX, kGroupList, groups_[1]);
  fw::DDX_Control(pDX, kGroupConnection, groups_[2]);
}

// ---- Set-up ------------------------------------------------------------------

void CAssistantConnect::OnInitialUpdate() {
  fw::FormView::OnInitialUpdate();
  // The captions come first because they replace columnTitles_, which the InsertColumn calls below
  // use.
  updateCaptions();
  layoutControls();
  CAppInterface& app = App();
  // The flag is consumed here and handed on as PaneRestorePending, so one lost connection triggers
  // one restore.
  if (app.ConnectionLostFlag) {
    app.ConnectionLostFlag = false;
    PaneRestorePending = true;
  }
  for (CGroupBoxEx& g : groups_) {
    g.style = 4;
    g.frameColor = fw::GetSysColor(fw::COLOR_BTNFACE);
    g.Invalidate();
  }
  upButton_.SetIconId(230);
  downButton_.SetIconId(231);

  // The diagram takes the place of control 1013.
  if (fw::Wnd* area = GetDlgItem(kGraphArea)) {
    const fw::RECT r = ChildRect(area, this);
    // The placeholder is only hidden; its rectangle and id go to the diagram, whose later size
    // follows the pane in OnSize.
    area->ShowWindow(fw::SW_HIDE);
    graph_.Create(fw::WS_CHILD | fw::WS_VISIBLE, r, this, kGraphArea);
  }
  // Connect progress bars: this pane's bar class, shown over the diagram.
  progress_ = std::make_shared<ConnectProgressWindows>([] { return std::make_unique<CProgressCtrlEx>(); });
  AppServices::Get().SetProgressSink(progress_);

  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES |
                         fw::LVS_EX_GRIDLINES);
  for (int c = 0; c < 3; ++c) list_.InsertColumn(c, columnTitles_[c], fw::LVCFMT_LEFT, 10);
  list_.AdjustColumnWidth(-1);
  list_.notifyWnd = nullptr;
  list_.listKind = CListCtrlEx::kChecked;

  conditionRadio_ = app.ConnectCondition;
  AppServices::Get().ConnectStartMode = conditionRadio_;
  interfaceRadio_ = app.ConnectInterface;
  syncCheck_ = app.SyncMeasureFlag ? 1 : 0;
  previousInterface_ = interfaceRadio_;
  // The controls must show the stored choices before updateEquipmentList runs, since that begins
  // by reading the controls back into the same members.
  UpdateData(false);
  reloadRowsFromRegistry();

  // There are three ways to start: after a lost connection a search is scheduled; with a file
  // condition the registered rows are shown; otherwise the rows kept from the previous pane
  // return.
  if (PaneRestorePending) {
    SetTimer(kSearchTimer, 10);
  } else if (conditionRadio_ != 0) {
    updateEquipmentList(true);
    updateStatusColumn(online_);
    // When nothing is connected, the click is posted so that the radio handler reads the file
    // again after this set-up has finished.
    if (!online_)
      fw::PostMessage(GetSafeHwnd(), fw::WM_COMMAND,
                      fw::MAKEWPARAM(conditionRadio_ == 1 ? kRadioLoaded : kRadioLast, fw::BN_CLICKED), 0);
  } else {
    // Replaces the registered rows that were loaded just above with the operator's last New
    // Connection rows, in the order they were left.
    rows_ = NewConnectionRows;
    updateEquipmentList(true);
    // The directions are restored before sortList, which takes its direction from sortStates_, and
    // the list is filled before it because the sort compares the list's own texts.
    std::copy(std::begin(app.ConnectSortStates), std::end(app.ConnectSortStates), sortStates_);
    showSortMarks();
    sortList(app.ConnectSortColumn);
    updateStatusColumn(online_);
  }
  updateControls();
}

void CAssistantConnect::updateCaptions() {
  struct Caption {
    int id;
    int text;
  };
  static const Caption kCaptions[] = {
      {kTitleCondition, 28}, {kTitleList, 32},    {kTitleConnection, 37}, {kRadioNew, 29},  {kRadioLoaded, 30},
      {kRadioLast, 31},      {kButtonSearch, 33}, {kButtonManual, 34},    {kCheckSync, 35}, {kButtonCommSetting, 36}};
  for (const Caption& c : kCaptions) {
    // An empty language text leaves the caption as the template has it; the button texts and
    // column titles below follow the same rule.
    const QString text = GetLangText(2, c.text);
    if (!text.isEmpty()) SetDlgItemText(c.id, text);
  }
  if (const QString t = GetLangText(2, 38); !t.isEmpty()) startText_ = t;
  if (const QString t = GetLangText(2, 39); !t.isEmpty()) stopText_ = t;
  static const int kColumnTexts[3] = {41, 40, 42};
  for (int c = 0; c < 3; ++c)
    if (const QString t = GetLangText(2, kColumnTexts[c]); !t.isEmpty()) columnTitles_[c] = t;
  // Runs after the start and stop texts are set, because it picks one of them according to
  // online_.
  setButtonText();
  for (CStaticIcon& title : titles_) {
    if (!title.GetSafeHwnd()) continue;
    TextItem item;
    item.id = 361;
    item.iconId = 361;
    item.textStyle = 2;
    // The title's text is read back from the window, so this loop has to follow the one that
    // writes the captions.
    title.GetWindowText(item.text);
    title.GetClientRect(&item.textRect);
    title.SetIconInfo(item);
  }
}

// Closes the gaps of the two hidden controls by moving the others up. If both are 20 high, h1 is
// 20 and h2 is 48: the list group rises 20 and loses 28 in height, while the list rises 48, so
// both bottoms rise alike. The moves start from the present positions, so a second call would
// shift everything again.
void CAssistantConnect::layoutControls() {
  fw::Wnd* loaded = GetDlgItem(kRadioLoaded);
  fw::Wnd* sync = GetDlgItem(kCheckSync);
  if (!loaded || !sync) return;
  const int h1 = fw::Height(ChildRect(loaded, this));
  const int h2 = h1 + fw::Height(ChildRect(sync, this)) + 8;
  auto move = [this](int id, int dy, int shrink) {
    fw::Wnd* w = GetDlgItem(id);
    if (!w) return;
    fw::RECT r = ChildRect(w, this);
    r.top -= dy;
    r.bottom -= dy + shrink;
    w->MoveWindow(r);
    w->Invalidate();
  };
  move(kRadioLast, h1, 0);
  move(kGroupCondition, 0, h1);
  for (int id : std::initializer_list<int>{1019, 1020, 1021, 1022, kButtonSearch, kButtonCommSetting, kButtonManual})
    move(id, h1, 0);
  move(kGroupList, h1, h2 - h1);
  for (int id : {kList, kButtonUp, kButtonDown}) move(id, h2, 0);
  // The list's title follows its group. The connection group stands in a
  // column of its own beside the others here, so it keeps its place.
  move(kTitleList, h1, 0);
}

void CAssistantConnect::OnSize(fw::UINT type, int cx, int cy) {
  fw::FormView::OnSize(type, cx, cy);
  // Sizes that arrive before the diagram exists are ignored. Afterwards its top left corner stays
  // and it stretches to the pane's lower right.
  if (type == fw::SIZE_MINIMIZED || !graph_.GetSafeHwnd()) return;
  const fw::RECT r = ChildRect(&graph_, this);
  if (cx > r.left && cy > r.top) graph_.MoveWindow(r.left, r.top, cx - r.left, cy - r.top);
}

fw::LRESULT CAssistantConnect::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_CONNECT_DONE: OnConnectDone(lParam != 0); return 1;
    case fw::WM_LANGUAGE_CHANGED:
      updateCaptions();
      graph_.refreshLabels();
      graph_.Refresh();
      // updateCaptions has just refilled columnTitles_, but the list has its headings from
      // InsertColumn and needs them set again. The status texts are looked up anew for the same
      // reason.
      for (int c = 0; c < 3; ++c) list_.SetColumnTitle(c, columnTitles_[c]);
      updateStatusColumn(online_);
      return 1;
    // Answered here with 1 and nothing else, so the base class does not see these messages.
    case fw::WM_LISTEDIT_COMMIT:
    case fw::WM_LISTEDIT_END:
    case fw::WM_OPEN_VIEW_SETUP: return 1;
    default: return fw::FormView::WindowProc(message, wParam, lParam);
  }
}

void CAssistantConnect::OnDestroy() {
  KillTimer(kSearchTimer);
  // The rows and sort directions are saved before the base class handles the destruction; the sort
  // column needs no saving because it is stored at each click.
  storeRows();
  std::copy(std::begin(sortStates_), std::end(sortStates_), App().ConnectSortStates);
  fw::FormView::OnDestroy();
}

// The condition decides the destination: 0 goes to the New Connection rows, while both file
// conditions share the other list.
void CAssistantConnect::storeRows() {
  if (conditionRadio_ != 0)
    SameConditionRows = rows_;
  else
    NewConnectionRows = rows_;
}

// ---- Rows and the list -----------------------------------------------------------

void CAssistantConnect::reloadRowsFromRegistry() {
  rows_.clear();
  if (PaneRestorePending) SameConditionRows.clear();
  CConfigData* cfg = AppConfig();
  if (!cfg) return;
  for (int key = 0; key < kMaxEquipments; ++key) {
    ConnectionSetting record;
    // Registered keys are taken as contiguous from 0, so the first one without a record ends the
    // loop.
    if (!cfg->GetEquipmentInfo(key, record)) break;
    rows_.push_back(record);
    if (PaneRestorePending) {
      // The row was already added above with its real state; only the copy kept for a reconnect is
      // marked as not connected.
      record.Connected = false;
      SameConditionRows.push_back(record);
    }
  }
}

// Gives the address for the selected interface, or an empty text for the simulator and for a USB
// row whose Wire is not 3. GPIB and port numbers are stored from 0 and shown from 1, so Port 2
// reads COM3.
QString CAssistantConnect::addressText(const ConnectionSetting& row) const {
  if (row.IP == kSimulatorIp) return QString();
  switch (interfaceRadio_) {
    case 0: return row.Wire == 3 ? QString::number(row.USB) : QString();
    case 1: return DottedAddress(row.IP);
    case 2: return QString::number(row.Gpib + 1);
    case 3: return QStringLiteral("COM%1").arg(row.Port + 1);
    default: return QString();
  }
}

void CAssistantConnect::setButtonText() { SetDlgItemText(kButtonOnline, online_ ? stopText_ : startText_); }

// Rebuilds the list and the diagram from rows_ and works out anew whether the pane is online. The
// list is emptied first, so selection and status texts are lost and callers set them again where
// they need them.
void CAssistantConnect::updateEquipmentList(bool fitColumns) {
  UpdateData(true);
  CAppInterface& app = App();
  app.ConnectInterface = interfaceRadio_;
  list_.DeleteAllItems();
  CConfigData* cfg = AppConfig();
  // A pending restore counts as offline whatever the registered records say, and is used up here.
  if (PaneRestorePending) {
    PaneRestorePending = false;
    online_ = false;
  } else {
    online_ = false;
    for (int key = 0; cfg && key < kMaxEquipments; ++key) {
      ConnectionSetting record;
      if (!cfg->GetEquipmentInfo(key, record)) break;
      // One connected record is enough to be online. If several are connected, the last one
      // decides the interface.
      if (record.Connected) {
        online_ = true;
        interfaceRadio_ = record.WireKind;
      }
    }
  }
  setButtonText();
  graph_.resetItems(-1);
  for (int i = 0; i < int(rows_.size()); ++i) {
    // Works on a copy: the Enable and WireKind values set below reach the list and the diagram but
    // do not change rows_.
    ConnectionSetting copy = rows_[size_t(i)];
    // Rows from a file are all shown as enabled, and each one sets the interface and the baud rate
    // index in turn, so the last row's values remain.
    if (conditionRadio_ == 1 || conditionRadio_ == 2) {
      copy.Enable = true;
      if (cfg) cfg->SetEquipmentEnable(i, true);
      interfaceRadio_ = copy.WireKind;
      AppState::Get().SearchBaudIndex = copy.BaudRate;
      UpdateData(false);
    }
    list_.InsertItem(i, copy.Model);
    // The address follows the serial in brackets: serial 123 on COM3 is shown as 123[COM3].
    // Without an address the serial stands alone.
    const QString address = addressText(copy);
    list_.SetItemText(i, 1,
                      address.isEmpty() ? copy.Serial : copy.Serial + QLatin1Char('[') + address + QLatin1Char(']'));
    list_.SetCheck(i, copy.Enable);
    copy.WireKind = interfaceRadio_;
    // The diagram takes the first four rows; further rows appear in the list alone.
    if (i < 4) graph_.SetItem(i, copy);
  }
  graph_.Refresh();
  if (fitColumns) list_.AdjustColumnWidth(-1);
}

// Matches checked rows to registered instruments by counting, not by row number: if only item 2 is
// checked, it shows the state of key 0. The key advances only when a registered model was found.
void CAssistantConnect::updateStatusColumn(bool online) {
  int key = 0;
  for (int item = 0; item < 4 && item < list_.GetItemCount(); ++item) {
    if (!online) list_.SetItemText(item, 2, QString());
    if (list_.GetCheck(item)) {
      if (CEquipment* eq = RegisteredObject(key)) {
        list_.SetItemText(item, 2, StatusText(eq->ConnectState.load()));
        ++key;
      }
    }
  }
  list_.AdjustColumnWidth(-1);
}

// Searching, moving and the list itself are available only while offline with New Connection
// chosen, so the rows cannot be changed here during a connection or under a file condition.
void CAssistantConnect::updateControls() {
  const bool offline = !online_;
  const bool fresh = conditionRadio_ == 0;
  CConfigData* cfg = AppConfig();
  EnableDlgItem(kRadioNew, offline);
  if (fw::Wnd* w = GetDlgItem(kRadioLoaded)) w->ShowWindow(fw::SW_HIDE);
  // Last Execution also needs a saved instrument, so NoSavedEquipment keeps it disabled even while
  // offline.
  EnableDlgItem(kRadioLast, offline && !(cfg && cfg->NoSavedEquipment.load()));
  for (int id : std::initializer_list<int>{kButtonCommSetting, kButtonSearch, kButtonManual, 1019, 1020, 1021, 1022,
                                           kList, kButtonUp, kButtonDown})
    EnableDlgItem(id, offline && fresh);
  if (fw::Wnd* w = GetDlgItem(kCheckSync)) w->ShowWindow(fw::SW_HIDE);
  // Stays enabled in both states, because the same button carries the stop text while online.
  EnableDlgItem(kButtonOnline, true);
}

// Refreshes the diagram alone after a change to rows_; the list keeps its selection, checks and
// widths.
void CAssistantConnect::updateGraph() {
  for (int i = 0; i < int(rows_.size()) && i < 4; ++i) {
    ConnectionSetting copy = rows_[size_t(i)];
    copy.WireKind = interfaceRadio_;
    graph_.SetItem(i, copy);
  }
  graph_.Refresh();
}

void CAssistantConnect::enableList(bool enable) { list_.EnableWindow(enable); }

bool CAssistantConnect::anyItemChecked() const {
  for (int i = 0; i < list_.GetItemCount(); ++i)
    if (list_.GetCheck(i)) return true;
  return false;
}

// ---- Conditions ------------------------------------------------------------------

void CAssistantConnect::OnBnClickedRadioNewConnection() {
  App().ConnectCondition = 0;
  UpdateData(true);
  AppServices::Get().ConnectStartMode = conditionRadio_;
  // The search itself runs in OnTimer, which also saves what it finds as the New Connection rows.
  SetTimer(kSearchTimer, 10);
  updateControls();
  EnableDlgItem(kButtonOnline, true);
}

void CAssistantConnect::loadRowsFromFile(const QString& file) {
  CConfigData* cfg = AppConfig();
  rows_.clear();
  if (!cfg) return;
  // Loads the file's instruments into the configuration object first; the loop then asks that
  // object for the records and the file for the model and serial texts.
  cfg->ReadEquipmentSection(file);
  const QString path = cfg->TargetFile(file);
  for (int key = 0; key < kMaxEquipments; ++key) {
    ConnectionSetting record;
    // A key without a record is skipped instead of ending the loop, so instruments after a gap are
    // still found.
    if (!cfg->GetEquipmentInfo(key, record)) continue;
    // The readers take the instrument index: key 0 is EQVERSION1. An empty
    // option text is an instrument without options, so only the model and
    // serial texts mark a recorded instrument.
    if (ReadEqModel(key, path).isEmpty() || ReadEqSerial(key, path).isEmpty()) continue;
    rows_.push_back(record);
  }
}

void CAssistantConnect::OnBnClickedRadioLoadedFile() {
  const QString file = AppServices::Get().LoadedConfigFile();
  loadRowsFromFile(file);
  CConfigData* cfg = AppConfig();
  const bool flag = cfg && cfg->ReadSyncMeasure(file);
  CAppInterface& app = App();
  app.ConnectCondition = 1;
  app.SyncMeasureFlag = flag;
  UpdateData(true);
  // Set after the read, so it is 1 whatever the buttons held, and then written back before
  // updateEquipmentList reads the controls again.
  conditionRadio_ = 1;
  AppServices::Get().ConnectStartMode = 1;
  syncCheck_ = flag ? 1 : 0;
  UpdateData(false);
  updateEquipmentList(true);
  updateControls();
  EnableDlgItem(kButtonOnline, true);
}

void CAssistantConnect::OnBnClickedRadioLastExecution() {
  CConfigData* cfg = AppConfig();
  QString file;
  // The last condition file is used only if its path is set and it exists; otherwise the general
  // settings file supplies the rows.
  if (cfg)
    file = !cfg->LastConditionFilePath.isEmpty() && cfg->LastIniExists() ? cfg->LastConditionFilePath
                                                                         : cfg->SettingsFilePath;
  loadRowsFromFile(file);
  const bool flag = cfg && cfg->ReadSyncMeasure(file);
  CAppInterface& app = App();
  app.ConnectCondition = 2;
  app.SyncMeasureFlag = flag;
  UpdateData(true);
  conditionRadio_ = 2;
  AppServices::Get().ConnectStartMode = 2;
  syncCheck_ = flag ? 1 : 0;
  UpdateData(false);
  updateEquipmentList(true);
  updateControls();
  enableList(false);
  EnableDlgItem(kButtonOnline, true);
}

void CAssistantConnect::OnBnClickedCheckSyncMeasure() {
  UpdateData(true);
  App().SyncMeasureFlag = syncCheck_ != 0;
}

// ---- Searches --------------------------------------------------------------------

void CAssistantConnect::OnBnClickedRadioInterface(fw::UINT) {
  // Remembered before UpdateData overwrites the index, so that cancelling the baud rate dialog can
  // go back to the interface used until now.
  previousInterface_ = interfaceRadio_;
  UpdateData(true);
  updateControls();
  if (conditionRadio_ == 0) OnBnClickedButtonSearch();
}

void CAssistantConnect::OnBnClickedButtonSearch() {
  // RS-232 needs a baud rate before it can search. A cancel restores the previous interface in the
  // member, the application object and the controls, and leaves the rows as they are.
  if (interfaceRadio_ == 3) {
    CSelectBaudrate dialog(this);
    if (dialog.DoModal() == fw::IDOK) {
      AppState::Get().SearchBaudIndex = dialog.Selected;
    } else {
      interfaceRadio_ = previousInterface_;
      App().ConnectInterface = interfaceRadio_;
      UpdateData(false);
      updateControls();
      return;
    }
  }
  searchDevices();
  // After a search the present interface becomes the one that a later cancel returns to.
  previousInterface_ = interfaceRadio_;
  CConfigData* cfg = AppConfig();
  if (cfg && cfg->DebugSetting.Equipment != modelkind::None) {
    cfg->ReadDebugEquipments();
    // The old setting dialogs are removed before new ones are made, so the new ones are built on
    // the debug instruments just read.
    AppServices::Get().DestroySettingDialogs();
    AppServices::Get().CreateSettingDialog();
  }
}

void CAssistantConnect::searchDevices() {
  CAppInterface& app = App();
  // Ethernet asks for confirmation first. A refusal returns before anything is cleared, so the
  // existing rows and registered instruments stay.
  if (interfaceRadio_ == 1) {
    if (ShowMessageBoxById(20007, fw::MB_ICONQUESTION | fw::MB_YESNO, this) != fw::IDYES) {
      UpdateData(true);
      app.ConnectInterface = interfaceRadio_;
      return;
    }
  }
  UpdateData(true);
  // The registered instruments and rows go before the search starts, so a search that finds
  // nothing leaves both empty.
  if (CConfigData* cfg = AppConfig()) cfg->ClearEquipments();
  rows_.clear();
  std::vector<ConnectionSetting> found;
  // Ethernet searches behind a wait dialog that hands over its results when it closes; the other
  // interfaces search directly in this call through a temporary instrument object.
  if (interfaceRadio_ == 1) {
    CWaitSearch wait(fw::GetMainWnd(), CAppInterface::AppText(20008), true, false);
    wait.Interface = 1;
    wait.DoModal();
    found = wait.Results;
  } else {
    CEquipment scratch;
    scratch.SearchEquipment(found, interfaceRadio_, false, kNoSearchCap);
  }
  int count = 0;
  // Up to four instruments are taken as they are; from five on the operator selects among them.
  // Cancelling that dialog leaves rows_ empty and count at 0.
  if (found.size() < 5) {
    rows_ = found;
    count = int(found.size());
  } else {
    CEquipmentSearchResult dialog(found, this);
    if (dialog.DoModal() == fw::IDOK) {
      for (const auto& row : dialog.Rows) {
        if (!row.selected) continue;
        ConnectionSetting record = row.setting;
        // Count is still 0 for the first selected row, so that one alone starts enabled, in
        // keeping with the one-check rule of the list.
        record.Enable = count == 0;
        rows_.push_back(record);
        ++count;
      }
      if (count > 0) {
        interfaceRadio_ = rows_.back().WireKind;
        // The new interface must be in the controls before afterSearch, whose first step reads
        // them back.
        UpdateData(false);
      }
    }
  }
  afterSearch(count);
}

void CAssistantConnect::afterSearch(int count) {
  updateEquipmentList(true);
  if (count != 0) {
    // A fresh result is sorted ascending by the first column, whatever order was in use before.
    sortStates_[0] = 1;
    sortStates_[1] = sortStates_[2] = 0;
    showSortMarks();
    App().ConnectSortColumn = 0;
    sortList(0);
    // Clearing comes after the sort, because sortList reorders rows_ together with the list; item
    // 0 is then the first row the operator sees and gets the single check.
    for (ConnectionSetting& row : rows_) row.Enable = false;
    for (int i = 0; i < list_.GetItemCount(); ++i) list_.SetCheck(i, false);
    // A check set from code notifies nothing: apply the check-box rule's
    // effect for item 0 here.
    list_.SetCheck(0, true);
    rows_[0].Enable = true;
    updateGraph();
  } else if (warnIfNone_) {
    // Message 517 is for a USB search when CheckUsbDevice reports false; any other empty result
    // gets 500.
    const int id = interfaceRadio_ == 0 && !App().CheckUsbDevice() ? 517 : 500;
    ShowMessageBoxById(id, fw::MB_ICONERROR, this);
  }
  enableList(false);
  enableList(true);
}

void CAssistantConnect::OnTimer(fw::UINT_PTR id) {
  if (id == kWaitTimer) {
    if (progress_) OnReplyWaiting(progress_->WaitText());
    return;
  }
  if (id != kSearchTimer) return;
  CConfigData* cfg = AppConfig();
  const bool demo = cfg && cfg->Settings.DemoActive != 0;
  // In demo mode the timer keeps running until the simulator has started, so the test is repeated
  // at each tick.
  if (demo && !AppState::Get().SimulatorStarted.load()) return;
  // Stopped before searching, because the dialogs a search may open process messages too and the
  // timer would start a second search inside the first.
  KillTimer(kSearchTimer);
  // Keeps afterSearch silent for each interface that finds nothing; one message follows if all of
  // them fail.
  warnIfNone_ = false;
  // Tries USB, then GPIB, then Ethernet and stops at the first that yields rows. RS-232 is left
  // out of this round.
  for (int iface : {0, 2, 1}) {
    interfaceRadio_ = iface;
    // searchDevices reads the interface from the controls, so the index has to be written there
    // first.
    UpdateData(false);
    updateControls();
    OnBnClickedButtonSearch();
    if (!rows_.empty()) break;
  }
  if (rows_.empty()) {
    ShowMessageBoxById(500, fw::MB_ICONERROR, this);
  } else {
    NewConnectionRows = rows_;
  }
  warnIfNone_ = true;
}

void CAssistantConnect::OnBnClickedButtonManualSearch() {
  UpdateData(true);
  CEquipmentManualSearch dialog;
  dialog.Params = manualParams_;
  if (dialog.DoModal() != fw::IDOK) return;
  // The accepted parameters are kept for the next time the dialog opens; after a cancel both they
  // and the rows stay unchanged.
  manualParams_ = dialog.Params;
  if (CConfigData* cfg = AppConfig()) cfg->ClearEquipments();
  list_.DeleteAllItems();
  rows_.clear();
  syncCheck_ = dialog.SyncCheck;
  int count = 0;
  for (const auto& row : dialog.ResultRows) {
    if (!row.selected) continue;
    ConnectionSetting record = row.setting;
    record.Enable = count == 0;
    rows_.push_back(record);
    ++count;
  }
  if (count > 0) {
    interfaceRadio_ = rows_.back().WireKind;
    UpdateData(false);
    updateControls();
    // Saves the selection under the current condition before afterSearch sorts the rows and moves
    // the check to the first.
    storeRows();
    afterSearch(count);
  }
}

void CAssistantConnect::OnBnClickedButtonCommSetting() {
  CConfigData* cfg = AppConfig();
  // Bit 0 of ConnectMsg records that the notice was confirmed. After a cancel it stays clear and
  // the notice appears again next time.
  if (cfg && !(cfg->Settings.ConnectMsg & 1)) {
    CConnectMessageBox box(this);
    if (box.DoModal() == fw::IDOK) cfg->Settings.ConnectMsg |= 1;
  }
  CCommSettDlg dialog(this);
  if (dialog.DoModal() != fw::IDOK) return;
  rows_.clear();
  for (int key = 0; cfg && key < kMaxEquipments; ++key) {
    ConnectionSetting record;
    if (!cfg->GetEquipmentInfo(key, record)) break;
    ConnectRegistry::AccessCommSetting(&record, false);
    record.Enable = true;
    rows_.push_back(record);
  }
  if (interfaceRadio_ == 3) {
    CSelectBaudrate baud(this);
    if (baud.DoModal() == fw::IDOK) {
      AppState::Get().SearchBaudIndex = baud.Selected;
      searchDevices();
    } else {
      interfaceRadio_ = previousInterface_;
      UpdateData(false);
      updateControls();
    }
  } else {
    searchDevices();
  }
}

// ---- The check-box rule, moving and sorting -----------------------------------------

void CAssistantConnect::OnLvnItemchangedListEquipment(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  UpdateData(true);
  const auto* nm = reinterpret_cast<const fw::NMLISTVIEW*>(header);
  const int item = nm->iItem;
  if (item < 0 || item >= int(rows_.size())) return;
  // A check box list keeps its box in the state image: 2 is checked. Comparing old and new images
  // drops the selection and focus changes that arrive through the same notification.
  const bool nowChecked = (nm->uNewState & fw::LVIS_STATEIMAGEMASK) == fw::INDEXTOSTATEIMAGEMASK(2);
  const bool wasChecked = (nm->uOldState & fw::LVIS_STATEIMAGEMASK) == fw::INDEXTOSTATEIMAGEMASK(2);
  if ((nm->uChanged & fw::LVIF_STATE) == 0 || nowChecked == wasChecked) return;
  // At most one row may be enabled. With row 0 enabled, checking row 2 takes the check back and
  // shows message 511, and rows_ stays as it was; row 0 has to be unchecked first.
  for (int i = 0; i < int(rows_.size()); ++i) {
    if (i != item && rows_[size_t(i)].Enable) {
      if (list_.GetCheck(item)) {
        list_.SetCheck(item, false);
        ShowMessageBoxById(511, fw::MB_ICONERROR, this);
      }
      return;
    }
  }
  rows_[size_t(item)].Enable = list_.GetCheck(item);
  updateGraph();
}

void CAssistantConnect::OnBnClickedButtonUp() {
  const int s = list_.GetNextItem(-1, fw::LVNI_SELECTED);
  // Covers both no selection, which gives -1, and the top row, which has nothing above it.
  if (s <= 0) return;
  // Only rows_ is swapped; rebuilding the list from it shows the new order and drops the
  // selection, which is therefore set again on the moved row.
  std::swap(rows_[size_t(s)], rows_[size_t(s - 1)]);
  updateEquipmentList(false);
  list_.EnsureVisible(s - 1, false);
  list_.ShowWindow(fw::SW_HIDE);
  list_.ShowWindow(fw::SW_SHOW);
  list_.SetItemState(s - 1, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  list_.SetFocus();
  // A manual move ends the sorted order, so no column may keep its mark.
  std::fill(std::begin(sortStates_), std::end(sortStates_), 0);
  showSortMarks();
}

void CAssistantConnect::OnBnClickedButtonDown() {
  const int s = list_.GetNextItem(-1, fw::LVNI_SELECTED);
  // No selection or the last row: there is nothing to swap with, and row s + 1 would lie past the
  // end.
  if (s < 0 || s >= list_.GetItemCount() - 1) return;
  std::swap(rows_[size_t(s)], rows_[size_t(s + 1)]);
  updateEquipmentList(false);
  list_.EnsureVisible(s + 1, false);
  list_.ShowWindow(fw::SW_HIDE);
  list_.ShowWindow(fw::SW_SHOW);
  list_.SetItemState(s + 1, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  list_.SetFocus();
  std::fill(std::begin(sortStates_), std::end(sortStates_), 0);
  showSortMarks();
}

void CAssistantConnect::OnLvnColumnclickListEquipment(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  const int column = reinterpret_cast<const fw::NMLISTVIEW*>(header)->iSubItem;
  if (column < 0 || column > 2) return;
  // The clicked column goes from 0 to 1, then alternates between 2 and 1, while the others return
  // to 0. Two clicks on a fresh column thus leave it descending.
  for (int c = 0; c < 3; ++c) sortStates_[c] = c == column ? (sortStates_[c] == 1 ? 2 : 1) : 0;
  showSortMarks();
  App().ConnectSortColumn = column;
  sortList(column);
}

void CAssistantConnect::showSortMarks() {
  for (int c = 0; c < 3 && c < list_.GetColumnCount(); ++c)
    list_.SetSortMark(c, sortStates_[c] == 1 ? fw::HDF_SORTUP : sortStates_[c] == 2 ? fw::HDF_SORTDOWN : 0);
}

namespace {

struct SortContext {
  CListCtrlEx* list;
  std::vector<QString> texts;  // by item data (the old position)
  int state;
};

// Receives the item data of two rows, not their present positions, which is why it can index texts
// directly. The comparison is by characters, so 10 sorts before 9.
int CompareListItems(fw::LPARAM a, fw::LPARAM b, fw::LPARAM data) {
  const auto* ctx = reinterpret_cast<const SortContext*>(data);
  if (ctx->state == 0) return 0;
  const int r = ctx->texts[size_t(a)].compare(ctx->texts[size_t(b)], Qt::CaseSensitive);
  const int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
  return ctx->state == 2 ? -sign : sign;
}

}  // namespace

// Sorts the list and then brings rows_ into the same order. Each item first gets its old position
// as data: with texts B and A ascending, the data reads 1, 0 afterwards, so rows_ becomes old row
// 1, then old row 0.
void CAssistantConnect::sortList(int column) {
  if (column < 0 || column > 2) return;
  SortContext ctx{&list_, {}, sortStates_[column]};
  const int count = list_.GetItemCount();
  for (int i = 0; i < count; ++i) {
    list_.SetItemData(i, fw::UINT_PTR(i));
    ctx.texts.push_back(list_.GetItemText(i, column));
  }
  // ctx lives on this stack frame, which is enough because SortItems finishes its comparisons
  // before it returns.
  list_.SortItems(&CompareListItems, reinterpret_cast<fw::LPARAM>(&ctx));
  std::vector<ConnectionSetting> sorted;
  for (int i = 0; i < count; ++i) {
    const size_t old = size_t(list_.GetItemData(i));
    if (old < rows_.size()) sorted.push_back(rows_[old]);
  }
  // The new order is taken only if it accounts for as many rows as before; otherwise rows_ keeps
  // its order and loses nothing.
  if (sorted.size() == rows_.size()) rows_ = std::move(sorted);
}
