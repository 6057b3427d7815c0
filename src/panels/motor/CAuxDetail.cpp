/*
 * Runs the auxiliary input page of one motor unit: a column of edits and lists per channel, with a
 * grid of eight numeric rows below. The page works on record_, which is fetched when the dialog
 * opens. LoadControls turns it into control text and UpdateData(false) puts that on screen. Each
 * edit goes the other way: the handler finds the item, changes record_ and passes the item's id to
 * WriteBack. Sense type and motor configuration decide which controls and grid cells are live, so
 * a list change rebuilds both.
 */
#include "panels/motor/CAuxDetail.h"


#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "panels/kit/PanelKit.h"
#include "panels/motor/MotorAuxItemTable.h"

namespace {

using panelkit::kEditStyle;
using panelkit::kListStyle;
using panelkit::Significant;

using fw::CtlKind;
namespace ma = motoraux;
using ma::RealOf;

// These four tables run in parallel, with the channel 0 to 3 as index. The ids don't rise with the
// channel (the unit edits start 1724, 1723), so look them up here rather than computing them.
constexpr int kNameIds[4] = {1725, 1726, 1734, 1735};
constexpr int kAuxDetailScalingIds[4] = {1719, 1720, 1736, 1744};
constexpr int kAuxDetailSpinIds[4] = {1721, 1722, 1737, 1752};
constexpr int kAuxDetailUnitIds[4] = {1724, 1723, 1745, 1746};
constexpr int kHeads[4] = {1738, 1739, 1742, 1743};
// The first item of each channel's group: name = group + 1.
constexpr int kGroups[4] = {201, 218, 235, 249};

// Each entry pairs a control with its record item, and its position is also the index into combos_
// and ComboSel. Order matters: the template derives row and channel from it, and UpdateAutoRange
// counts on the two ranges being entries 6 and 7.
constexpr panelkit::ListChoice kAuxDetailCombos[14] = {{1898, 205}, {1899, 222}, {1900, 239}, {1901, 253}, {1730, 206},
                                                       {1731, 223}, {1727, 207}, {1728, 224}, {1729, 208}, {1751, 225},
                                                       {1902, 209}, {1903, 226}, {1904, 240}, {1905, 254}};

const fw::DlgTemplate kAux10105 = [] {
  fw::DlgTemplate t{CAuxDetail::kTemplateId, fw::WS_CHILD, 300, 380, nullptr, {}};
  auto& c = t.items;
  c.push_back({CAuxDetail::kSeparator, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 0, 0, 1, 376});
  for (int k = 0; k < 4; ++k) c.push_back({kHeads[k], CtlKind::Static, fw::SS_CENTER, "Aux", 75 + 55 * k, 4, 52, 8});
  const int labels[8] = {1404, 1732, 1733, 1654, 1646, 1647, 1414, 1897};
  const char* names[8] = {"Name",        "Scaling",           "Unit", "Sense Type", "Analog Auto Range", "Analog Range",
                          "Line Filter", "Pulse Noise Filter"};
  for (int r = 0; r < 8; ++r) c.push_back({labels[r], CtlKind::Static, 0, names[r], 8, 20 + 17 * r, 66, 8});
  // Channels are 55 units apart and rows 17, so these edits line up with the captions of rows 0 to
  // 2 above.
  for (int k = 0; k < 4; ++k) {
    const int x = 75 + 55 * k;
    c.push_back({kNameIds[k], CtlKind::Edit, kEditStyle, nullptr, x, 17, 52, 14});
    c.push_back({kAuxDetailScalingIds[k], CtlKind::Edit, kEditStyle, nullptr, x, 34, 42, 14});
    c.push_back(
        {kAuxDetailSpinIds[k], CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_ALIGNRIGHT, nullptr, x + 42, 34, 10, 14});
    c.push_back({kAuxDetailUnitIds[k], CtlKind::Edit, kEditStyle, nullptr, x, 51, 52, 14});
  }
  // Entries 0 to 3 and 10 to 13 cover four channels, the pairs between them just the first two.
  // Entry 9, for example, gives row 6 and channel 1, so it lands at x = 130, y = 120.
  for (int i = 0; i < 14; ++i) {
    const int row = i < 4 ? 3 : i < 6 ? 4 : i < 8 ? 5 : i < 10 ? 6 : 7;
    const int channel = i < 4 ? i : i < 10 ? (i % 2) : i - 10;
    c.push_back({kAuxDetailCombos[i].control, CtlKind::ComboBox, kListStyle, nullptr, 75 + 55 * channel, 18 + 17 * row,
                 52, 80});
  }
  // Aux3 and Aux4 have no auto range and range: their places stay empty.
  for (int id : {1747, 1748, 1749, 1750})
    c.push_back({id, CtlKind::ComboBox, kListStyle, nullptr, 185 + 55 * (id % 2 == 1 ? 0 : 1),
                 18 + 17 * (id < 1749 ? 4 : 5), 52, 80});
  c.push_back({CAuxDetail::kList, CtlKind::List,
               fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 8,
               160, 287, 120});
  return t;
}();

}  // namespace

// All lists share one handler and all edits another; each handler works out the sender from its
// control id, so a new control needs a table entry and no handler of its own.
CAuxDetail::CAuxDetail(int unit, MtrDetailSheet& host) : MtrDetailPage(kTemplateId, host, unit) {
  for (const panelkit::ListChoice& c : kAuxDetailCombos)
    MapCommand(c.control, fw::CBN_SELCHANGE, &CAuxDetail::OnSelChangeCombo);
  for (const int* ids : {kNameIds, kAuxDetailScalingIds, kAuxDetailUnitIds})
    for (int k = 0; k < 4; ++k) MapCommand(ids[k], fw::EN_KILLFOCUS, &CAuxDetail::OnKillFocusEdit);
  MapNotify(kList, fw::NM_CLICK, &CAuxDetail::OnClickList);
}

// Turns a grid position into an item id, or 0 when it lies outside the grid. Channel 2, row 7
// gives 218 + 9 + 7 = 234, the last id before channel 3's group at 235; channel 3, row 0 gives 235
// + 6 = 241. Handlers pass the id through UnitItem before WriteBack.
int CAuxDetail::CellItem(int row, int channel) {
  if (row < 0 || row > 7 || channel < 1 || channel > 4) return 0;
  // A of a full channel is its 9th item, of a pulse-only one its 6th.
  return kGroups[channel - 1] + (channel <= 2 ? 9 : 6) + row;
}

// Runs in both directions: UpdateData(true) overwrites every text and selection member from the
// screen, UpdateData(false) does the reverse. A handler that needs a member's previous value must
// copy it first.
void CAuxDetail::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  for (size_t k = 0; k < 4; ++k) {
    fw::DDX_Control(pDX, kNameIds[k], nameEdits_[k]);
    fw::DDX_Text(pDX, kNameIds[k], NameText[k]);
    fw::DDX_Control(pDX, kAuxDetailScalingIds[k], scalingEdits_[k]);
    fw::DDX_Text(pDX, kAuxDetailScalingIds[k], ScalingText[k]);
    fw::DDX_Control(pDX, kAuxDetailSpinIds[k], spins_[k]);
    fw::DDX_Control(pDX, kAuxDetailUnitIds[k], unitEdits_[k]);
    fw::DDX_Text(pDX, kAuxDetailUnitIds[k], UnitText[k]);
  }
  for (size_t i = 0; i < 14; ++i) {
    fw::DDX_Control(pDX, kAuxDetailCombos[i].control, combos_[i]);
    fw::DDX_CBIndex(pDX, kAuxDetailCombos[i].control, ComboSel[i]);
  }
  fw::DDX_Control(pDX, kList, list_);
}

bool CAuxDetail::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // The record has to be in place before LoadControls, which reads everything from it. unit_
  // counts from 1, the record index from 0.
  record_ = host_.Record(unit_ - 1);
  // Numbering continues across units: unit 1 shows Aux1 to Aux4, and unit 2 starts at 4 * 2 - 3 =
  // 5, so Aux5 to Aux8.
  for (int k = 0; k < 4; ++k) SetDlgItemText(kHeads[k], QStringLiteral("Aux%1").arg(4 * unit_ - 3 + k));
  const int captions[][2] = {{1404, 397}, {1732, 398}, {1733, 399}, {1646, 400},
                             {1647, 401}, {1414, 394}, {1654, 402}, {1897, 403}};
  // An empty language text leaves the template's English caption standing.
  for (const auto& c : captions) {
    const QString text = GetLangText(3, c[1]);
    if (!text.isEmpty()) SetDlgItemText(c[0], text);
  }
  // These are the placeholder lists of the third and fourth channel; they belong to the template
  // but take no part in data exchange.
  for (int id : {1747, 1748, 1749, 1750})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(fw::SW_HIDE);
  LoadControls();
  UpdateData(false);
  return true;
}

// Fills the text and selection members from record_ but doesn't push them to the controls; the
// caller does that with UpdateData(false). The grid is the exception, as BuildList writes its
// cells directly.
void CAuxDetail::LoadControls() {
  for (size_t i = 0; i < 14; ++i)
    FillCombo(kAuxDetailCombos[i].control, *ma::ItemOf(record_, kAuxDetailCombos[i].field), ComboSel[i]);
  for (size_t k = 0; k < 4; ++k) {
    const int group = kGroups[k];
    const ParamItem& scaling = *ma::ItemOf(record_, group + 2);
    panelkit::SpinWithinLimits(spins_[k], scaling, 0.0001);
    ScalingText[k] = Significant(RealOf(scaling));
    NameText[k] = *ma::TextOf(record_, group + 1);
    UnitText[k] = *ma::TextOf(record_, group + 3);
    if (nameEdits_[k].GetSafeHwnd()) nameEdits_[k].LimitText(8);
    if (unitEdits_[k].GetSafeHwnd()) unitEdits_[k].LimitText(8);
  }
  BuildList();
  UpdateControlStates();
}

// Must run again after a change to the sense type or a reload of the record, since all states here
// are derived from record_.
void CAuxDetail::UpdateControlStates() {
  // Nothing on the page can be edited unless this unit's MtrConfig holds 3.
  const bool on = record_.MtrConfig[static_cast<size_t>(unit_ - 1)].current == 3;
  const auto sense = [this](int k) { return record_.AuxSenseType[static_cast<size_t>(k)].current; };
  const auto enable = [this](std::initializer_list<int> ids, bool state) {
    for (int id : ids)
      if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(state);
  };
  enable({1725, 1726, 1734, 1735, 1719, 1721, 1720, 1722, 1736, 1737, 1744, 1752, 1724, 1723, 1745, 1746, 1898, 1899},
         on);
  // The sense type of the last two channels is shown but can't be changed, whatever the
  // configuration.
  enable({1900, 1901}, false);
  // On the first two channels sense type 0 opens the analog ranges and line filter, any other
  // value the pulse noise filter, so the two sets are never live together.
  enable({1730, 1727, 1729}, on && sense(0) == 0);
  enable({1731, 1728, 1751}, on && sense(1) == 0);
  const int noise[4] = {1902, 1903, 1904, 1905};
  for (int k = 0; k < 4; ++k) enable({noise[k]}, on && sense(k) != 0);
  if (fw::Wnd* w = GetDlgItem(kSeparator)) w->ShowWindow(unit_ == 2 ? fw::SW_SHOW : fw::SW_HIDE);
}

// Rows 0 to 5 depend on the configuration alone; rows 6 and 7 also need sense type 1 on that
// channel. The channel counts from 1 here, as the grid columns do.
bool CAuxDetail::CellEnabled(int row, int channel) const {
  const bool on = record_.MtrConfig[static_cast<size_t>(unit_ - 1)].current == 3;
  if (row <= 5) return on;
  return on && record_.AuxSenseType[static_cast<size_t>(channel - 1)].current == 1;
}

// Row and channel must already be in range, because the item pointer is used unchecked and
// CellItem answers 0 outside the grid.
QString CAuxDetail::CellText(int row, int channel) const {
  const ParamItem& item = *ma::ItemOf(record_, CellItem(row, channel));
  if (row >= 6) return FormatSignificantSigned(4, RealOf(item));
  return panelkit::RealDisplayText(item, RealOf(item));
}

// Rebuilds columns and rows from scratch, so it can be called at any time after the list exists;
// before that it does nothing.
void CAuxDetail::BuildList() {
  if (!list_.GetSafeHwnd()) return;
  list_.SetExtendedStyle(list_.GetExtendedStyle() | fw::LVS_EX_GRIDLINES | fw::LVS_EX_FULLROWSELECT |
                         fw::LVS_EX_DOUBLEBUFFER);
  // BuildList runs again on each list change, but the header may be subclassed only once.
  if (!header_.SubclassedList()) header_.SubclassListHeader(&list_);
  list_.listKind = CListCtrlEx::kAuxInput;
  list_.notifyWnd = this;
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  list_.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 40);
  for (int c = 1; c <= 4; ++c)
    list_.InsertColumn(c, QStringLiteral("Aux%1").arg(4 * unit_ - 4 + c), fw::LVCFMT_RIGHT, 40);
  // Redrawing stays off while the cells are filled, to avoid flicker, and must be turned on again
  // below.
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  for (int row = 0; row < 8; ++row) {
    list_.InsertItem(row, GetLangText(3, 404 + row));
    std::uint32_t data = 0;
    for (int c = 1; c <= 4; ++c) {
      const bool enabled = CellEnabled(row, c);
      // Bit c marks column c as disabled. With only channels 1 and 2 shut the row carries 0x06,
      // with all four 0x1E; bit 0, the caption column, stays clear.
      if (!enabled) data |= 1u << c;
      // The kind is kept per cell because OnClickList and OnListEditEnd need it to open the cell
      // editor.
      kinds_[static_cast<size_t>(row)][static_cast<size_t>(c)] = ma::ItemOf(record_, CellItem(row, c))->kind;
      list_.SetItemText(row, c, enabled ? CellText(row, c) : QStringLiteral("-----"));
    }
    list_.SetItemData(row, data);
  }
  list_.SetRedraw(true);
  FitListColumns(list_);
}

// A disabled cell is left alone so that its dashes aren't replaced by a number.
void CAuxDetail::RefreshListCell(int row, int channel) {
  if (row < 0 || row > 7 || channel < 1 || channel > 4 || !list_.GetSafeHwnd() || !CellEnabled(row, channel)) return;
  list_.SetItemText(row, channel, CellText(row, channel));
}

void CAuxDetail::OnSelChangeCombo() {
  UpdateData(true);
  const int found = panelkit::SenderListChoice(kAuxDetailCombos);
  if (found < 0) return;
  const size_t i = static_cast<size_t>(found);
  ParamItem& item = *ma::ItemOf(record_, kAuxDetailCombos[i].field);
  // Choosing the entry that is already set ends here, without a rebuild or a write.
  if (ComboSel[i] == item.current) return;
  item.current = ComboSel[i];
  // A new sense type can turn cells of rows 6 and 7 into dashes or back, hence the full rebuild
  // rather than a single cell.
  BuildList();
  UpdateControlStates();
  WriteBack({UnitItem(kAuxDetailCombos[i].field)});
}

// Finds the channel and field that lost focus, then checks and stores the text. At most one pass
// of the loop gets beyond the sender test.
void CAuxDetail::OnKillFocusEdit() {
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  for (size_t k = 0; k < 4; ++k) {
    const int group = kGroups[k];
    const bool name = sender == kNameIds[k], scaling = sender == kAuxDetailScalingIds[k],
               unit = sender == kAuxDetailUnitIds[k];
    if (!name && !scaling && !unit) continue;
    const int itemId = group + (name ? 1 : scaling ? 2 : 3);
    QString& member = name ? NameText[k] : scaling ? ScalingText[k] : UnitText[k];
    fw::Edit& edit = name      ? static_cast<fw::Edit&>(nameEdits_[k])
                     : scaling ? static_cast<fw::Edit&>(scalingEdits_[k])
                               : static_cast<fw::Edit&>(unitEdits_[k]);
    // Must come before UpdateData(true), which replaces the member with the typed text.
    const QString old = member;
    UpdateData(true);
    // Brings the typed number into the display format, so the check compares like with like.
    if (scaling) member = Significant(fw::atof(member));
    // Reads the record when called, not here: after a valid entry it yields the new value,
    // otherwise the one from before.
    const auto stored = [&] {
      return scaling ? Significant(RealOf(*ma::ItemOf(record_, itemId))) : *ma::TextOf(record_, itemId);
    };
    const int result = Check(record_, UnitItem(itemId), member, old);
    if (result == panelkit::kCheckValid) {
      if (scaling)
        ma::ItemOf(record_, itemId)->SetRealValue(fw::atof(member));
      else
        *ma::TextOf(record_, itemId) = member;
    }
    // A refused entry leaves the record untouched and hands the stored text over for the box;
    // nothing is written back.
    if (result == panelkit::kCheckRefused) {
      panelkit::RefuseTypedEdit(*this, edit, member, stored());
      return;
    }
    // Shows what the record really holds, which may differ from the text that was typed.
    member = stored();
    UpdateData(false);
    WriteBack({UnitItem(itemId)});
    return;
  }
}

void CAuxDetail::OnClickList(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* click = reinterpret_cast<const fw::NMITEMACTIVATE*>(header);
  const int row = click->iItem, column = click->iSubItem;
  // A click on empty space reports row -1, and column 0 holds the captions, so neither opens an
  // editor.
  if (row < 0 || row >= list_.GetItemCount() || column < 1 || column >= list_.GetColumnCount()) {
    *result = 1;
    return;
  }
  PrepareListCellEdit(list_, CellEnabled(row, column), kinds_[static_cast<size_t>(row)][static_cast<size_t>(column)],
                      row, column);
  *result = 0;
}

// By now the typed text stands in the cell itself, so the old text is rebuilt from record_, which
// hasn't changed yet.
void CAuxDetail::OnListEditEnd(int row, int column) {
  const int itemId = CellItem(row, column);
  if (itemId == 0) return;
  const QString old = CellText(row, column);
  QString typed = list_.GetItemText(row, column);
  if (row >= 6) typed = FormatSignificantSigned(4, fw::atof(typed));
  const int result = Check(record_, itemId, typed, old);
  if (result == panelkit::kCheckValid) {
    ma::ItemOf(record_, itemId)->SetRealValue(fw::atof(typed));
    WriteBack({UnitItem(itemId)});
  }
  // Replaces the typed text with the record's value, which also removes a rejected entry from the
  // cell.
  RefreshListCell(row, column);
  // Rows 6 and 7 are redrawn as a pair, so the partner also shows the record's state after the
  // write.
  if (row >= 6) RefreshListCell(row == 6 ? 7 : 6, column);
  // Comes after the redraw, so the editor reopens on the stored value.
  if (result == panelkit::kCheckRefused)
    BeginListCellEdit(list_, kinds_[static_cast<size_t>(row)][static_cast<size_t>(column)], row, column);
}

// Takes over ranges for the two channels that have them. They are read into a separate record
// first, so a failed read leaves the page as it was.
void CAuxDetail::UpdateAutoRange() {
  const panelkit::AutoRangeReport report(QStringLiteral("CMtrDetailDlg"), QStringLiteral("UpdateAutoRange"));
  if (!report.Taken()) return;
  MotorAuxParam ranges;
  if (!ReadRanges(QStringLiteral("CMtrDetailDlg"), ranges)) return;
  for (size_t k = 0; k < 2; ++k) {
    // A channel not on auto range keeps the range chosen by hand.
    if (ranges.AuxAutoRange[k].current != 1) continue;
    record_.AuxRange[k] = ranges.AuxRange[k];
    // Entries 6 and 7 of kAuxDetailCombos are the range lists of channels 1 and 2.
    ComboSel[6 + k] = ranges.AuxRange[k].current;
  }
  UpdateData(false);
}

fw::LRESULT CAuxDetail::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_LISTEDIT_END: OnListEditEnd(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    case fw::WM_RANGE_UPDATED:
      // Only bits 2 to 5 of lParam concern this page; the message counts as handled either way.
      if (lParam & 0x3C) UpdateAutoRange();
      return 1;
    default: return MtrDetailPage::WindowProc(message, wParam, lParam);
  }
}

// The template is built during static initialisation, so call this once the program is running,
// not from another file's static initialiser.
void RegisterAuxDetailTemplate() { fw::RegisterDialogTemplate(kAux10105); }
