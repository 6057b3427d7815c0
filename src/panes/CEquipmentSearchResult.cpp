/*
 * Shows the instruments a search found in a list to filter, sort, move and tick, and hands back
 * the confirmed rows. Rows is the data and the list a view of it: fillResultList builds the view
 * from Rows and the filter checks, and the text of column 4 carries the index into Rows, so items
 * lead back to their row after sorting. The list keeps no state for its drawn buttons; clicks and
 * painting ask the dialog through OwnerCallback. OnDestroy puts remote instruments back to local.
 */
#include "panes/CEquipmentSearchResult.h"

#include <algorithm>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/ui/Button.h"
#include "framework/ui/DC.h"
#include "framework/ui/DataExchange.h"
#include "instrument/CEquipment.h"
#include "panes/PaneShared.h"

namespace {

constexpr int kResultList = 1496;
constexpr int kSyncCheck = 1509;
constexpr int kButtonColumn = 4;
constexpr int kMinColumnWidth = 30;

// The model boxes are the registered ones, laid into the "Model" frame
// (SearchModelFilter.h).
const fw::DlgTemplate kSearchResult395{
    395,
    fw::DS_MODALFRAME,
    360,
    250,
    "Equipment Search Result",
    {
        {1497, fw::CtlKind::GroupBox, 0, "Communication", 7, 4, 346, 24},
        {1499, fw::CtlKind::CheckBox, fw::WS_GROUP | fw::WS_TABSTOP, "USB-TMC", 14, 14, 60, 10},
        {1500, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Ether", 80, 14, 60, 10},
        {1501, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "GPIB", 146, 14, 60, 10},
        {1502, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "RS-232", 212, 14, 60, 10},
        {1503, fw::CtlKind::GroupBox, 0, "Model", 7, 31, 346, 38},
        {kSyncCheck, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Use the synchronous measurement(Master/Slave)", 7, 73, 250,
         10},
        {kResultList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP, "", 7, 87, 326,
         136},
        {1131, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 337, 87, 16, 16},
        {1133, fw::CtlKind::PushButton, fw::WS_TABSTOP, "", 337, 106, 16, 16},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 240, 229, 54, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 299, 229, 54, 14},
    },
};

constexpr ModelFilterGrid kResultModelGrid{
    .frameId = 1503, .left = 14, .top = 41, .pitchX = 56, .pitchY = 13, .width = 55, .height = 10, .rows = 2};

}  // namespace

// ---- The list ------------------------------------------------------------------

CEquipmentResultList::CEquipmentResultList() {
  MapReflectNotify(fw::NM_CLICK, &CEquipmentResultList::OnClick);
  MapReflectNotify(fw::NM_CUSTOMDRAW, &CEquipmentResultList::OnCustomDraw);
}

// Item and row numbers differ once the list is sorted or filtered: with row 0 filtered out, item 0
// can hold row 1. Gives -1 for an item outside the list or a cell that is no number.
int CEquipmentResultList::RowOfItem(int item) const {
  if (item < 0 || item >= GetItemCount()) return -1;
  bool ok = false;
  const int row = GetItemText(item, kButtonColumn).toInt(&ok);
  return ok ? row : -1;
}

// Walks the visible items, then the columns. The + 1 takes in a last item that is partly visible,
// and std::min keeps the walk within the list.
int CEquipmentResultList::ListSubItemHitTest(fw::POINT point, int* column) const {
  *column = -1;
  const int top = GetTopIndex();
  const int last = std::min(GetItemCount(), top + GetCountPerPage() + 1);
  for (int item = top; item < last; ++item) {
    fw::RECT r;
    if (!GetItemRect(item, &r, fw::LVIR_BOUNDS)) continue;
    if (point.y < r.top || point.y >= r.bottom) continue;
    // Column edges are added up from the item's left edge, which moves with horizontal scrolling.
    // With widths 40 and 60 and a left edge of -10, x = 35 lies past column 0 (-10 to 30) and in
    // column 1 (30 to 90).
    int x = r.left;
    for (int c = 0; c < GetColumnCount(); ++c) {
      const int w = GetColumnWidth(c);
      if (point.x >= x && point.x < x + w) {
        *column = c;
        return item;
      }
      x += w;
    }
    return -1;
  }
  return -1;
}

void CEquipmentResultList::OnClick(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  if (!OwnerCallback) return;
  const auto* nm = reinterpret_cast<const fw::NMITEMACTIVATE*>(header);
  int column = -1;
  const int item = ListSubItemHitTest(nm->ptAction, &column);
  if (item < 0) return;
  const int row = RowOfItem(item);
  const auto kind = ColumnKinds.find(column);
  if (kind != ColumnKinds.end() && kind->second == 2) {
    // The order matters: SETCHECK stores the flipped state, and CHECKED then makes the dialog
    // switch the instrument to the state just stored. Sent earlier, CHECKED would act on the old
    // one.
    const int state = OwnerCallback(*this, fw::WM_RESULTLIST_QUERY, 0, row);
    OwnerCallback(*this, fw::WM_RESULTLIST_SETCHECK, state ? 0 : 1, row);
    Invalidate();
    OwnerCallback(*this, fw::WM_RESULTLIST_CHECKED, 0, row);
  } else if (kind != ColumnKinds.end() && kind->second == 1) {
    OwnerCallback(*this, fw::WM_LIST_ITEMCLICK, item, row);
  }
}

// Painting comes in stages: the first answers ask for item and cell notifications, without which
// the cell stage below would not arrive. A button cell is painted here in full, and
// CDRF_SKIPDEFAULT keeps the row number in it from being drawn.
void CEquipmentResultList::OnCustomDraw(fw::NMHDR* header, fw::LRESULT* result) {
  auto* cd = reinterpret_cast<fw::NMLVCUSTOMDRAW*>(header);
  const fw::DWORD stage = cd->nmcd.dwDrawStage;
  if (stage == fw::CDDS_PREPAINT || stage == fw::CDDS_ITEMPREPAINT) {
    *result = fw::CDRF_NOTIFYITEMDRAW | fw::CDRF_NOTIFYSUBITEMDRAW;
    return;
  }
  if (stage == (fw::CDDS_ITEMPREPAINT | fw::CDDS_SUBITEM)) {
    const auto kind = ColumnKinds.find(cd->iSubItem);
    if (kind != ColumnKinds.end() && kind->second == 2 && cd->nmcd.dc) {
      const int item = int(cd->nmcd.dwItemSpec);
      const int row = RowOfItem(item);
      const bool pressed = OwnerCallback && OwnerCallback(*this, fw::WM_RESULTLIST_QUERY, 0, row) != 0;
      fw::RECT r = cd->nmcd.rc;
      fw::DC& dc = *cd->nmcd.dc;
      // Green with the dark edge at top and left looks sunken and stands for remote; the swapped
      // edges look raised and stand for local.
      dc.FillSolidRect(r, pressed ? fw::RGB(0, 255, 0) : fw::GetSysColor(fw::COLOR_BTNFACE));
      if (pressed)
        dc.Draw3dRect(r, fw::RGB(105, 105, 105), fw::RGB(255, 255, 255));
      else
        dc.Draw3dRect(r, fw::RGB(255, 255, 255), fw::RGB(105, 105, 105));
      *result = fw::CDRF_SKIPDEFAULT;
      return;
    }
  }
  *result = fw::CDRF_DODEFAULT;
}

// ---- The dialog -------------------------------------------------------------------

const int CEquipmentSearchResult::kInterfaceIds[4] = {1499, 1500, 1501, 1502};

const ModelFilterLayout& CEquipmentSearchResult::Layout() {
  static ModelFilterLayouts layouts(kSearchResult395, kResultModelGrid, false);
  return layouts.Current();
}

const fw::DlgTemplate& CEquipmentSearchResult::Template() { return Layout().tpl; }

CEquipmentSearchResult::CEquipmentSearchResult(const std::vector<ConnectionSetting>& found, fw::Wnd* parent)
    : fw::Dialog(Layout().tpl, parent), boxes_(Layout().boxes) {
  for (const ConnectionSetting& record : found) {
    SearchResultRow row;
    row.setting = record;
    row.equipment = std::make_shared<CEquipment>();
    Rows.push_back(std::move(row));
  }
  std::fill(std::begin(InterfaceChecks), std::end(InterfaceChecks), 1);
  // OnInitDialog rewrites the entries that have a box. A bit without a box keeps this 1, so
  // fillResultList does not hide instruments that the operator would have no box to bring back.
  std::fill(std::begin(ModelChecks), std::end(ModelChecks), 1);
  for (int id : kInterfaceIds) MapCommand(id, fw::BN_CLICKED, &CEquipmentSearchResult::OnFilterClicked);
  for (const ModelFilterBox& box : boxes_)
    MapCommand(box.controlId, fw::BN_CLICKED, &CEquipmentSearchResult::OnFilterClicked);
  MapCommand(1131, fw::BN_CLICKED, &CEquipmentSearchResult::OnBnClickedButtonUp);
  MapCommand(1133, fw::BN_CLICKED, &CEquipmentSearchResult::OnBnClickedButtonDown);
  MapNotify(kResultList, fw::LVN_COLUMNCLICK, &CEquipmentSearchResult::OnColumnClick);
}

CEquipmentSearchResult::~CEquipmentSearchResult() = default;

void CEquipmentSearchResult::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kResultList, list_);
  fw::DDX_Control(pDX, 1131, up_);
  fw::DDX_Control(pDX, 1133, down_);
  for (int i = 0; i < 4; ++i) fw::DDX_Check(pDX, kInterfaceIds[i], InterfaceChecks[i]);
  for (const ModelFilterBox& box : boxes_) fw::DDX_Check(pDX, box.controlId, ModelChecks[box.bit]);
  fw::DDX_Check(pDX, kSyncCheck, SyncCheck);
}

bool CEquipmentSearchResult::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  if (const QString t = GetLangText(2, 62); !t.isEmpty()) SetWindowText(t);
  for (auto [id, text] : {std::pair{1497, 58}, std::pair{1503, 59}, std::pair{kSyncCheck, 35}})
    if (const QString t = GetLangText(2, text); !t.isEmpty()) SetDlgItemText(id, t);
  if (const QString t = GetLangText(16, 912); !t.isEmpty()) SetDlgItemText(fw::IDOK, t);
  if (const QString t = GetLangText(16, 913); !t.isEmpty()) SetDlgItemText(fw::IDCANCEL, t);

  // The synchronized-measurement check is hidden: what was below it moves up.
  if (fw::Wnd* sync = GetDlgItem(kSyncCheck)) {
    const int dy = fw::Height(ChildRect(sync, this)) + 5;
    sync->ShowWindow(fw::SW_HIDE);
    for (int id : {kResultList, 1131, 1133, int(fw::IDOK), int(fw::IDCANCEL)}) {
      if (fw::Wnd* w = GetDlgItem(id)) {
        fw::RECT r = ChildRect(w, this);
        fw::OffsetRect(r, 0, -dy);
        w->MoveWindow(r);
      }
    }
    fw::RECT window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, fw::Width(window), fw::Height(window) - dy);
  }

  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES |
                         fw::LVS_EX_GRIDLINES);
  // The buttons depend on this: without it OnClick returns at once and OnCustomDraw paints them
  // raised whatever the row's state.
  list_.OwnerCallback = [this](CEquipmentResultList&, int code, int value, int row) {
    return Callback(code, value, row);
  };
  up_.SetIconId(230);
  down_.SetIconId(231);
  static const char* const kTitles[5] = {"Model", "Serial", "Communication", "Address", "Remote"};
  for (int c = 0; c < 5; ++c) {
    const QString t = GetLangText(2, 63 + c);
    list_.InsertColumn(c, t.isEmpty() ? QString::fromLatin1(kTitles[c]) : t, fw::LVCFMT_LEFT, 10);
  }
  // Kind 1 marks the column with the check marks and kind 2 the drawn button; a click on a column
  // missing from the map is ignored.
  list_.ColumnKinds = {{0, 1}, {kButtonColumn, 2}};

  InterfaceMask = 0;
  ModelMask = 0;
  for (const SearchResultRow& row : Rows) {
    // WireKind is range-checked before the shift. Rows of kinds 1 and 2 give 2 | 4 = 6, so Ether
    // and GPIB stay checked and the other two boxes are cleared and greyed below.
    if (row.setting.WireKind >= 0 && row.setting.WireKind <= 3) InterfaceMask |= 1 << row.setting.WireKind;
    const int filter = CEquipment::GetModelFilterIndex(row.setting.ModelKind);
    if (filter >= 0) ModelMask |= 1 << filter;
  }
  for (int i = 0; i < 4; ++i) {
    InterfaceChecks[i] = (InterfaceMask >> i) & 1;
    EnableDlgItem(kInterfaceIds[i], InterfaceChecks[i] != 0);
  }
  for (const ModelFilterBox& box : boxes_) {
    ModelChecks[box.bit] = (ModelMask >> box.bit) & 1;
    EnableDlgItem(box.controlId, ModelChecks[box.bit] != 0);
  }
  UpdateData(false);
  fillResultList(true);
  SortStates[0] = 1;
  SortStates[1] = SortStates[2] = SortStates[3] = 0;
  showSortMarks();
  sortItems(0);
  return true;
}

// Rebuilds the list in Rows order, so a caller that wants it sorted must sort afterwards. Check
// marks come back from Rows, not from the old items. With fit false the column widths stay.
void CEquipmentSearchResult::fillResultList(bool fit) {
  list_.DeleteAllItems();
  int item = 0;
  for (int r = 0; r < int(Rows.size()); ++r) {
    const ConnectionSetting& s = Rows[size_t(r)].setting;
    // The range test stands before the lookup and keeps it inside the four InterfaceChecks. Below,
    // a model without a filter index has no box to hide it and is listed regardless.
    if (s.WireKind < 0 || s.WireKind > 3 || !InterfaceChecks[s.WireKind]) continue;
    const int filter = CEquipment::GetModelFilterIndex(s.ModelKind);
    if (filter >= 0 && !ModelChecks[filter]) continue;
    list_.InsertItem(item, s.Model);
    list_.SetItemText(item, 1, s.Serial);
    static const char* const kWires[4] = {"USB-TMC", "Ether", "GPIB", "RS232"};
    list_.SetItemText(
        item, 2,
        s.WireKind == 0 && s.Wire == 10 ? QStringLiteral("USB-VISA") : QString::fromLatin1(kWires[s.WireKind]));
    QString address;
    // Gpib and Port are stored from 0 and shown from 1: Port 2 reads COM3. USB shows a number for
    // Wire 3 alone, and the simulator's address is left empty.
    switch (s.WireKind) {
      case 0: address = s.Wire == 3 ? QString::number(s.USB) : QString(); break;
      case 1: address = s.IP == kSimulatorIp ? QString() : DottedAddress(s.IP); break;
      case 2: address = QString::number(s.Gpib + 1); break;
      default: address = QStringLiteral("COM%1").arg(s.Port + 1); break;
    }
    list_.SetItemText(item, 3, address);
    list_.SetItemText(item, kButtonColumn, QString::number(r));
    list_.SetCheck(item, Rows[size_t(r)].checked != 0);
    ++item;
  }
  if (!fit) return;
  const int hyphens = list_.GetStringWidth(QStringLiteral("-----------"));
  for (int c = 0; c < list_.GetColumnCount(); ++c) {
    // The widest of title and cells plus 12 decides. With a longest cell of 70, column 0 becomes
    // 70 + 12 + 10 = 92; another column becomes 82, or the hyphen width if that is larger.
    int width = std::max(kMinColumnWidth, list_.GetStringWidth(list_.GetColumnTitle(c)) + 12);
    for (int i = 0; i < list_.GetItemCount(); ++i)
      width = std::max(width, list_.GetStringWidth(list_.GetItemText(i, c)) + 12);
    list_.SetColumnWidth(c, c == 0 ? width + 10 : std::max(width, hyphens));
  }
}

// Refilling loses the sort, so the list goes back to ascending by column 0.
void CEquipmentSearchResult::OnFilterClicked() {
  UpdateData(true);
  fillResultList(true);
  SortStates[0] = 1;
  SortStates[1] = SortStates[2] = SortStates[3] = 0;
  showSortMarks();
  sortItems(0);
}

void CEquipmentSearchResult::showSortMarks() {
  for (int c = 0; c < 4; ++c)
    list_.SetSortMark(c, SortStates[c] == 1 ? fw::HDF_SORTUP : SortStates[c] == 2 ? fw::HDF_SORTDOWN : 0);
}

namespace {

struct ResultSort {
  std::vector<QString> texts;
  int state;
};

int CompareResultItems(fw::LPARAM a, fw::LPARAM b, fw::LPARAM data) {
  const auto* ctx = reinterpret_cast<const ResultSort*>(data);
  // The comparison is by text, in the address column too: COM10 comes before COM2. State 2 turns
  // the sign round, and equal texts stay equal.
  const int r = ctx->texts[size_t(a)].compare(ctx->texts[size_t(b)], Qt::CaseSensitive);
  const int sign = r < 0 ? -1 : r > 0 ? 1 : 0;
  return ctx->state == 2 ? -sign : sign;
}

}  // namespace

// The comparison function receives item data, so each item's position is stored there first as its
// index into texts. Sorting moves the items, while Rows keeps its order.
void CEquipmentSearchResult::sortItems(int column) {
  ResultSort ctx{{}, SortStates[column]};
  if (ctx.state == 0) return;
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    list_.SetItemData(i, fw::UINT_PTR(i));
    ctx.texts.push_back(list_.GetItemText(i, column));
  }
  list_.SortItems(&CompareResultItems, reinterpret_cast<fw::LPARAM>(&ctx));
}

void CEquipmentSearchResult::OnColumnClick(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  const int column = reinterpret_cast<const fw::NMLISTVIEW*>(header)->iSubItem;
  if (column < 0 || column > 3) return;
  // The clicked column goes from 0 to 1, then between 1 and 2; the others fall to 0, so at most
  // one column carries a mark.
  for (int c = 0; c < 4; ++c) SortStates[c] = c == column ? (SortStates[c] == 1 ? 2 : 1) : 0;
  showSortMarks();
  sortItems(column);
}

// Swaps the rows behind the selected item and its neighbour on screen, then refills. With row 1
// filtered out between rows 0 and 2, moving the second item up swaps 0 and 2 and row 1 keeps its
// place.
void CEquipmentSearchResult::moveRow(int delta) {
  const int s = list_.GetNextItem(-1, fw::LVNI_SELECTED);
  if (s < 0) return;
  const int t = s + delta;
  if (t < 0 || t >= list_.GetItemCount()) return;
  const int r = list_.RowOfItem(s);
  const int q = list_.RowOfItem(t);
  if (r < 0 || q < 0) return;
  std::swap(Rows[size_t(r)], Rows[size_t(q)]);
  fillResultList(false);
  // The moved instrument now holds row q: select its item.
  int moved = -1;
  for (int i = 0; i < list_.GetItemCount(); ++i)
    if (list_.RowOfItem(i) == q) moved = i;
  if (moved >= 0) {
    list_.EnsureVisible(moved, false);
    list_.SetItemState(moved, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
    list_.SetFocus();
  }
  // The list now follows Rows and not a column, so the marks go; the next click on a title starts
  // ascending.
  std::fill(std::begin(SortStates), std::end(SortStates), 0);
  showSortMarks();
}

void CEquipmentSearchResult::OnBnClickedButtonUp() { moveRow(-1); }
void CEquipmentSearchResult::OnBnClickedButtonDown() { moveRow(1); }

// The meaning of value depends on the code: the item for ITEMCLICK, the new state for SETCHECK,
// unused otherwise. A row outside Rows changes nothing and reads as local.
int CEquipmentSearchResult::Callback(int code, int value, int row) {
  const bool valid = row >= 0 && row < int(Rows.size());
  switch (code) {
    case fw::WM_LIST_ITEMCLICK:
      if (valid) Rows[size_t(row)].checked = list_.GetCheck(value) ? 1 : 0;
      return 0;
    case fw::WM_RESULTLIST_CHECKED:
      if (valid) {
        // SETCHECK has already stored the wanted state. A failed switch to remote is undone here;
        // after a failed switch to local, remote simply stays 0.
        SearchResultRow& r = Rows[size_t(row)];
        // A failed switch to remote leaves the row local: the button never
        // shows a remote state the instrument is not in.
        if (r.equipment->Remote(r.setting, r.remote == 1) != 0 && r.remote == 1) {
          r.remote = 0;
          list_.Invalidate();
        }
      }
      return 0;
    case fw::WM_RESULTLIST_QUERY: return valid ? Rows[size_t(row)].remote : 0;
    case fw::WM_RESULTLIST_SETCHECK:
      if (valid) Rows[size_t(row)].remote = value;
      return 0;
    default: return -1;
  }
}

// Tests the checked items before it marks a row, so a refusal leaves Rows as it was and the dialog
// open. Items hidden by a filter do not count. Nothing checked ends the dialog like Cancel.
void CEquipmentSearchResult::OnOK() {
  int count = 0;
  unsigned interfaces = 0;
  // Whether the rows checked are of more than one model.
  int firstModel = -1;
  bool mixedModels = false;
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    if (!list_.GetCheck(i)) continue;
    const int r = list_.RowOfItem(i);
    if (r < 0) continue;
    ++count;
    interfaces |= 1u << Rows[size_t(r)].setting.WireKind;
    const int model = Rows[size_t(r)].setting.ModelKind;
    if (count == 1) firstModel = model;
    mixedModels = mixedModels || model != firstModel;
  }
  if (count == 0) {
    EndDialog(fw::IDCANCEL);
    return;
  }
  if (count > 4) {
    ShowMessageBoxById(20010, fw::MB_ICONERROR, this);
    return;
  }
  // Clearing the lowest set bit leaves something when two kinds were checked: Ether and GPIB give
  // 6 & 5 = 4 and are refused, GPIB alone gives 4 & 3 = 0.
  if (interfaces & (interfaces - 1)) {
    ShowMessageBoxById(20012, fw::MB_ICONERROR, this);
    return;
  }
  const CConfigData* cfg = AppServices::Get().Config();
  // Without a configuration mixed models are refused, as with an option other than 2.
  if (mixedModels && !(cfg && cfg->Settings.SearchOption == 2)) {
    ShowMessageBoxById(20013, fw::MB_ICONERROR, this);
    return;
  }
  // Numbers the instruments from 1 as they stand on screen, so sorting or moving them before OK
  // decides the order.
  int order = 0;
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    if (!list_.GetCheck(i)) continue;
    const int r = list_.RowOfItem(i);
    if (r < 0) continue;
    Rows[size_t(r)].selected = true;
    Rows[size_t(r)].order = ++order;
  }
  UpdateData(true);
  EndDialog(fw::IDOK);
}

// Runs after OK and Cancel alike. The switch to local goes through equipment and so must come
// before its release; remote is cleared whether or not the switch worked.
void CEquipmentSearchResult::OnDestroy() {
  for (SearchResultRow& row : Rows) {
    if (row.remote == 1 && row.equipment) row.equipment->Remote(row.setting, false);
    row.remote = 0;
    row.equipment.reset();
  }
  fw::Dialog::OnDestroy();
}
