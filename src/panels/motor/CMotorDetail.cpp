/*
 * Serves the dialog page for the two motors of one unit, working on its own copy of the unit's
 * record. Tables tie controls and list cells to field numbers, with the second motor's fields 51
 * above the first's, and UnitItem converts a field number for WriteBack. A combo selection goes
 * straight into the record, while typed text passes through Check first. The list is built from
 * the same record, and BuildList caches in cells_ which cells can be edited. List edits and range
 * updates arrive as messages in WindowProc.
 */
#include "panels/motor/CMotorDetail.h"

#include <cstdlib>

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
using panelkit::kSpinStyle;
using panelkit::Significant;

using fw::CtlKind;
namespace ma = motoraux;
using ma::IntOf;
using ma::RealOf;

// Speed, torque and PM of motors A and B: scaling edit, spin, unit edit,
// and the field numbers of the scaling and the unit.
constexpr int kMotorDetailScalingIds[6] = {1636, 1334, 1336, 1648, 1339, 1341};
// Index i in these three ID lists is 3 * motor + quantity, and the scaling field is
// kScalingFields[i % 3] + 51 * (i / 3), with the unit text one higher. For i = 4, the torque of
// motor B, that means control 1339, scaling field 21 + 51 = 72 and unit field 73.
constexpr int kMotorDetailSpinIds[6] = {1637, 1592, 1593, 1649, 1594, 1595};
constexpr int kMotorDetailUnitIds[6] = {1333, 1335, 1337, 1338, 1340, 1342};
constexpr int kScalingFields[3] = {3, 21, 42};

// The combos: control and item (first-motor field + 51 for motor B).
constexpr panelkit::ListChoice kMotorDetailCombos[22] = {
    {1641, 5}, {1643, 23}, {1652, 56}, {1653, 74}, {1623, 6},  {1644, 24}, {1624, 57}, {1650, 75},
    {1620, 7}, {1642, 25}, {1625, 58}, {1651, 76}, {1621, 8},  {1628, 26}, {1626, 59}, {1629, 77},
    {1816, 9}, {1895, 27}, {1817, 60}, {1896, 78}, {1622, 44}, {1627, 95}};

constexpr int kRowLabels[15] = {364, 365, 368, 369, 370, 371, 372, 373, 374, 377, 378, 375, 376, 379, 380};
// Field numbers of the first motor by list row, speed here and torque in the next list. A 0 marks
// a cell without an item. Both lists and kRowLabels must keep the same row order.
constexpr int kSpeedRowField[15] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 0, 0, 0, 0, 18, 19};
constexpr int kTorqueRowField[15] = {0, 0, 28, 29, 30, 31, 32, 33, 0, 35, 36, 37, 38, 39, 40};

const fw::DlgTemplate kMotor10104 = [] {
  fw::DlgTemplate t{CMotorDetail::kTemplateId, fw::WS_CHILD, 300, 380, nullptr, {}};
  auto& c = t.items;
  c.push_back({CMotorDetail::kSeparator, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 0, 0, 1, 376});
  c.push_back({1740, CtlKind::Static, 0, "Motor1", 10, 4, 60, 8});
  c.push_back({1741, CtlKind::Static, 0, "Motor2", 155, 4, 60, 8});
  c.push_back({1890, CtlKind::Static, fw::SS_CENTER, "Scaling", 50, 16, 55, 8});
  c.push_back({1875, CtlKind::Static, fw::SS_CENTER, "Unit", 105, 16, 40, 8});
  c.push_back({1069, CtlKind::Static, fw::SS_CENTER, "Scaling", 195, 16, 55, 8});
  c.push_back({1876, CtlKind::Static, fw::SS_CENTER, "Unit", 250, 16, 40, 8});
  const int labels[3] = {1631, 1635, 1638};
  const char* names[3] = {"Speed", "Torque", "PM"};
  for (int q = 0; q < 3; ++q) {
    const int y = 28 + 18 * q;
    c.push_back({labels[q], CtlKind::Static, 0, names[q], 8, y + 3, 40, 8});
    for (int m = 0; m < 2; ++m) {
      const int x = m == 0 ? 50 : 195, i = 3 * m + q;
      c.push_back({kMotorDetailScalingIds[i], CtlKind::Edit, kEditStyle, nullptr, x, y, 45, 14});
      c.push_back({kMotorDetailSpinIds[i], CtlKind::Spin, kSpinStyle, nullptr, x + 45, y, 10, 14});
      c.push_back({kMotorDetailUnitIds[i], CtlKind::Edit, kEditStyle, nullptr, x + 57, y, 38, 14});
    }
  }
  const int heads[4] = {1888, 1889, 1067, 1068};
  for (int k = 0; k < 4; ++k)
    c.push_back({heads[k], CtlKind::Static, fw::SS_CENTER, k % 2 ? "Torque" : "Speed", 75 + 55 * k, 84, 52, 8});
  const int rowLabels[6] = {1639, 1645, 1640, 1413, 1894, 1407};
  const char* rowNames[6] = {"Sense Type",  "Analog Auto Range",  "Analog Range",
                             "Line Filter", "Pulse Noise Filter", "Sync Source"};
  for (int r = 0; r < 6; ++r) c.push_back({rowLabels[r], CtlKind::Static, 0, rowNames[r], 8, 98 + 16 * r, 66, 8});
  for (int i = 0; i < 22; ++i) {
    // The first 20 combos fill five rows of four, in the columns speed A, torque A, speed B,
    // torque B; the last two stand in a sixth row under the speed columns. So i = 13 lands in row
    // 3, column 1, at x = 130 and y = 144.
    const int row = i < 20 ? i / 4 : 5;
    const int column = i < 20 ? (i % 4 == 0 ? 0 : i % 4 == 1 ? 1 : i % 4 == 2 ? 2 : 3) : (i == 20 ? 0 : 2);
    c.push_back({kMotorDetailCombos[i].control, CtlKind::ComboBox, kListStyle, nullptr, 75 + 55 * column, 96 + 16 * row,
                 52, 80});
  }
  c.push_back({CMotorDetail::kList, CtlKind::List,
               fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 8,
               196, 287, 178});
  return t;
}();

// These rows hold whole numbers; the others from row 2 on hold real values.
bool IsIntRow(int row) { return row == 8 || row == 10 || row == 12; }

}  // namespace

CMotorDetail::CMotorDetail(int unit, MtrDetailSheet& host) : MtrDetailPage(kTemplateId, host, unit) {
  for (const panelkit::ListChoice& c : kMotorDetailCombos)
    MapCommand(c.control, fw::CBN_SELCHANGE, &CMotorDetail::OnSelChangeCombo);
  for (int id : kMotorDetailScalingIds) MapCommand(id, fw::EN_KILLFOCUS, &CMotorDetail::OnKillFocusScaling);
  for (int id : kMotorDetailUnitIds) MapCommand(id, fw::EN_KILLFOCUS, &CMotorDetail::OnKillFocusUnit);
  MapNotify(kList, fw::NM_CLICK, &CMotorDetail::OnClickList);
}

// Turns a list cell into a field number, or 0 if the cell is out of range or has no item. Columns
// 1 and 2 are speed and torque of the first motor, 3 and 4 those of the second: row 13, column 4
// gives 39 + 51 = 90. The unit is not part of this number.
int CMotorDetail::CellItem(int row, int column) {
  if (row < 0 || row > 14 || column < 1 || column > 4) return 0;
  const int m = (column - 1) / 2;
  const int field = (column - 1) % 2 == 0 ? kSpeedRowField[row] : kTorqueRowField[row];
  return field == 0 ? 0 : field + 51 * m;
}

void CMotorDetail::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  for (int i = 0; i < 6; ++i) {
    fw::DDX_Control(pDX, kMotorDetailScalingIds[i], scalingEdits_[static_cast<size_t>(i)]);
    fw::DDX_Text(pDX, kMotorDetailScalingIds[i], ScalingText[static_cast<size_t>(i)]);
    fw::DDX_Control(pDX, kMotorDetailSpinIds[i], spins_[static_cast<size_t>(i)]);
    fw::DDX_Control(pDX, kMotorDetailUnitIds[i], unitEdits_[static_cast<size_t>(i)]);
    fw::DDX_Text(pDX, kMotorDetailUnitIds[i], UnitText[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < 22; ++i) {
    fw::DDX_Control(pDX, kMotorDetailCombos[i].control, combos_[static_cast<size_t>(i)]);
    fw::DDX_CBIndex(pDX, kMotorDetailCombos[i].control, ComboSel[static_cast<size_t>(i)]);
  }
  fw::DDX_Control(pDX, kList, list_);
}

bool CMotorDetail::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  record_ = host_.Record(unit_ - 1);
  // Unit 1 shows Motor1 and Motor2, unit 2 shows Motor3 and Motor4.
  SetDlgItemText(1740, QStringLiteral("Motor%1").arg(2 * unit_ - 1));
  SetDlgItemText(1741, QStringLiteral("Motor%1").arg(2 * unit_));
  const int captions[][2] = {{1890, 347}, {1875, 348}, {1069, 347}, {1876, 348}, {1631, 353}, {1635, 354},
                             {1638, 355}, {1639, 356}, {1888, 353}, {1889, 354}, {1067, 353}, {1068, 354},
                             {1645, 358}, {1640, 359}, {1413, 362}, {1407, 363}, {1894, 381}};
  for (const auto& c : captions) {
    const QString text = GetLangText(3, c[1]);
    if (!text.isEmpty()) SetDlgItemText(c[0], text);
  }
  LoadControls();
  UpdateData(false);
  ShortenToWorkArea({kList, kSeparator});
  return true;
}

void CMotorDetail::LoadControls() {
  for (int i = 0; i < 22; ++i)
    FillCombo(kMotorDetailCombos[i].control, *ma::ItemOf(record_, kMotorDetailCombos[i].field),
              ComboSel[static_cast<size_t>(i)]);
  for (int i = 0; i < 6; ++i) {
    const int field = kScalingFields[i % 3] + 51 * (i / 3);
    const ParamItem& item = *ma::ItemOf(record_, field);
    panelkit::SpinWithinLimits(spins_[static_cast<size_t>(i)], item, 0.0001);
    ScalingText[static_cast<size_t>(i)] = Significant(RealOf(item));
    // LimitText needs an existing window, hence the test; unit texts are held to 8 characters
    // while typing.
    if (unitEdits_[static_cast<size_t>(i)].GetSafeHwnd()) unitEdits_[static_cast<size_t>(i)].LimitText(8);
    UnitText[static_cast<size_t>(i)] = *ma::TextOf(record_, field + 1);
  }
  BuildList();
  UpdateControlStates();
}

// Motor A is usable unless MtrConfig is 3, motor B only when it is 2. In a usable motor, sense
// type 0 enables the auto range, range and line filter combos, and any other type the pulse noise
// filter instead. With MtrConfig 2 and speed sense 1 on motor B, 1817 is enabled while 1624, 1625
// and 1626 are not.
void CMotorDetail::UpdateControlStates() {
  const size_t u = static_cast<size_t>(unit_ - 1);
  const int m = record_.MtrConfig[u].current;
  const int sA = record_.SpeedSenseType[0].current, tA = record_.TorqueSenseType[0].current;
  const int sB = record_.SpeedSenseType[1].current, tB = record_.TorqueSenseType[1].current;
  const bool a = m != 3, b = m == 2;
  const auto enable = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  enable({1636, 1637, 1333, 1334, 1592, 1335, 1336, 1593, 1337, 1643, 1622}, a);
  enable({1641, 1652}, false);
  enable({1623, 1620, 1621}, a && sA == 0);
  enable({1644, 1642, 1628}, a && tA == 0);
  enable({1816}, a && sA != 0);
  enable({1895}, a && tA != 0);
  enable({1648, 1649, 1338, 1339, 1594, 1340, 1341, 1595, 1342, 1653, 1627}, b);
  enable({1624, 1625, 1626}, b && sB == 0);
  enable({1650, 1651, 1629}, b && tB == 0);
  enable({1817}, b && sB != 0);
  enable({1896}, b && tB != 0);
  // The two units' pages stand side by side; the line parts them.
  if (fw::Wnd* w = GetDlgItem(kSeparator)) w->ShowWindow(unit_ == 2 ? fw::SW_SHOW : fw::SW_HIDE);
}

// Rows 0 and 1 need only a usable motor and apply to speed alone. Rows 2 to 7 need sense type 0,
// the later ones type 1; of these, row 8 belongs to speed, 9 to 12 to torque, and 13 and 14 to
// both. The sense type is that of the column's own motor and quantity, so column 4 looks at
// TorqueSenseType[1].
bool CMotorDetail::CellEnabled(int row, int column) const {
  const size_t u = static_cast<size_t>(unit_ - 1);
  const int m = record_.MtrConfig[u].current;
  const bool motorB = column >= 3;
  const bool on = motorB ? m == 2 : m != 3;
  const bool torque = column % 2 == 0;
  const int sense =
      torque ? record_.TorqueSenseType[motorB ? 1 : 0].current : record_.SpeedSenseType[motorB ? 1 : 0].current;
  if (row <= 1) return !torque && on;
  if (row <= 7) return on && sense == 0;
  if (row == 8) return !torque && on && sense == 1;
  if (row <= 12) return torque && on && sense == 1;
  return on && sense == 1;
}

// withUnit is false when the text serves as the old value in a check, so 5000 then comes as "5000"
// and not as "5000Hz". Row 8 is a whole number too but never carries Hz.
QString CMotorDetail::CellText(int row, int column, bool withUnit) const {
  const int itemId = CellItem(row, column);
  if (itemId == 0) return QString();
  const ParamItem& item = *ma::ItemOf(record_, itemId);
  if (row <= 1) return item.current >= 0 && item.Count() > 0 ? item.CurrentText() : QString();
  if (IsIntRow(row)) return QString::number(IntOf(item)) + (withUnit && row != 8 ? QStringLiteral("Hz") : QString());
  if (row <= 7) return panelkit::RealDisplayText(item, RealOf(item));
  return Significant(RealOf(item));
}

void CMotorDetail::BuildList() {
  if (!list_.GetSafeHwnd()) return;
  list_.SetExtendedStyle(list_.GetExtendedStyle() | fw::LVS_EX_GRIDLINES | fw::LVS_EX_FULLROWSELECT |
                         fw::LVS_EX_DOUBLEBUFFER);
  // BuildList runs again after combo changes and reloads, but the header must be subclassed just
  // once.
  if (!header_.SubclassedList()) header_.SubclassListHeader(&list_);
  list_.listKind = CListCtrlEx::kMotor;
  list_.notifyWnd = this;
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  list_.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 40);
  for (int c = 1; c <= 4; ++c) list_.InsertColumn(c, GetLangText(3, c % 2 ? 353 : 354), fw::LVCFMT_RIGHT, 40);
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  for (int row = 0; row < 15; ++row) {
    list_.InsertItem(row, GetLangText(3, kRowLabels[row]));
    std::uint32_t data = 0;
    for (int column = 1; column <= 4; ++column) {
      Cell& cell = cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
      // Clicks and RefreshListCell rely on this cached state, so a change that enables or disables
      // cells needs a new BuildList.
      cell.enabled = CellItem(row, column) != 0 && CellEnabled(row, column);
      // Bit c of the row's data marks column c as disabled or without an item. If only columns 3
      // and 4 are off, the value is 8 + 16 = 24.
      if (!cell.enabled) data |= 1u << column;
      // A cell without an item stays empty, while a disabled one that has an item shows dashes.
      if (const int itemId = CellItem(row, column)) {
        cell.kind = ma::ItemOf(record_, itemId)->kind;
        list_.SetItemText(row, column, cell.enabled ? CellText(row, column, true) : QStringLiteral("-----"));
      }
    }
    list_.SetItemData(row, data);
  }
  list_.SetRedraw(true);
  FitListColumns(list_);
}

void CMotorDetail::RefreshListCell(int row, int column) {
  if (row < 0 || row > 14 || column < 1 || column > 4 || !list_.GetSafeHwnd()) return;
  if (!cells_[static_cast<size_t>(row)][static_cast<size_t>(column)].enabled) return;
  list_.SetItemText(row, column, CellText(row, column, true));
}

void CMotorDetail::OnSelChangeCombo() {
  UpdateData(true);
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  const int i = panelkit::ListChoiceIndex(kMotorDetailCombos, sender);
  if (i < 0) return;
  ParamItem& item = *ma::ItemOf(record_, kMotorDetailCombos[i].field);
  if (ComboSel[static_cast<size_t>(i)] == item.current) return;
  item.current = ComboSel[static_cast<size_t>(i)];
  // A motor has one line filter: its speed and torque rows show it alike.
  const int tie[4][2] = {{8, 26}, {26, 8}, {59, 77}, {77, 59}};
  int partner = 0;
  for (const auto& t : tie)
    if (t[0] == kMotorDetailCombos[i].field) partner = t[1];
  // The whole item is copied and the partner's selection set, so that UpdateData(false) moves both
  // combos. Changing item 8 in control 1621 also sets item 26, shown in 1628.
  if (partner) {
    *ma::ItemOf(record_, partner) = item;
    for (int k = 0; k < 22; ++k)
      if (kMotorDetailCombos[k].field == partner) ComboSel[static_cast<size_t>(k)] = item.current;
    UpdateData(false);
  }
  // A new sense type switches list rows on and off, so the list is rebuilt after the record has
  // been set.
  BuildList();
  if (sender != 1641 && sender != 1652) UpdateControlStates();
  if (partner)
    WriteBack({UnitItem(kMotorDetailCombos[i].field), UnitItem(partner)});
  else
    WriteBack({UnitItem(kMotorDetailCombos[i].field)});
}

void CMotorDetail::OnKillFocusScaling() {
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  int i = 0;
  while (i < 6 && kMotorDetailScalingIds[i] != sender) ++i;
  if (i == 6) return;
  const size_t k = static_cast<size_t>(i);
  const int itemId = kScalingFields[i % 3] + 51 * (i / 3);
  // UpdateData(true) is about to overwrite this text, so the last one shown is saved for the
  // check.
  const QString old = ScalingText[k];
  UpdateData(true);
  ScalingText[k] = Significant(fw::atof(ScalingText[k]));
  ParamItem& item = *ma::ItemOf(record_, itemId);
  const int result = Check(record_, UnitItem(itemId), ScalingText[k], old);
  if (result == panelkit::kCheckValid) item.SetRealValue(fw::atof(ScalingText[k]));
  // A refused value ends here without a write. Otherwise the text is formed anew from the record,
  // so the field shows what is stored, be it the new value or the kept one.
  if (result == panelkit::kCheckRefused) {
    panelkit::RefuseTypedEdit(*this, scalingEdits_[k], ScalingText[k], Significant(RealOf(item)));
    return;
  }
  ScalingText[k] = Significant(RealOf(item));
  UpdateData(false);
  WriteBack({UnitItem(itemId)});
}

void CMotorDetail::OnKillFocusUnit() {
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  int i = 0;
  while (i < 6 && kMotorDetailUnitIds[i] != sender) ++i;
  if (i == 6) return;
  const size_t k = static_cast<size_t>(i);
  const int itemId = kScalingFields[i % 3] + 1 + 51 * (i / 3);
  const QString old = UnitText[k];
  UpdateData(true);
  // unit refers to the text inside the record, so it is assigned only once the check has accepted
  // the typed text, and until then still holds the earlier text for RefuseTypedEdit.
  QString& unit = *ma::TextOf(record_, itemId);
  const int result = Check(record_, UnitItem(itemId), UnitText[k], old);
  if (result == panelkit::kCheckValid) unit = UnitText[k];
  if (result == panelkit::kCheckRefused) {
    panelkit::RefuseTypedEdit(*this, unitEdits_[k], UnitText[k], unit);
    return;
  }
  UnitText[k] = unit;
  UpdateData(false);
  WriteBack({UnitItem(itemId)});
}

void CMotorDetail::OnClickList(fw::NMHDR* header, fw::LRESULT* result) {
  const auto* click = reinterpret_cast<const fw::NMITEMACTIVATE*>(header);
  const int row = click->iItem, column = click->iSubItem;
  // Column 0 holds the row labels and can't be edited. The test also keeps the lookup in cells_
  // within bounds when a click hits no row.
  if (row < 0 || row >= list_.GetItemCount() || column < 1 || column >= list_.GetColumnCount()) {
    *result = 1;
    return;
  }
  const Cell& cell = cells_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  const bool choices = cell.enabled && cell.kind == 2 && row <= 1;
  PrepareListCellEdit(list_, cell.enabled, cell.kind, row, column,
                      choices ? panelkit::ChoiceTexts(*ma::ItemOf(record_, CellItem(row, column))) : QStringList());
  *result = 0;
}

void CMotorDetail::OnListComboCommit(int row, int column) {
  const int itemId = CellItem(row, column);
  if (row > 1 || itemId == 0) return;
  ParamItem& item = *ma::ItemOf(record_, itemId);
  // A negative result means that the text matches no choice: the record keeps its selection, and
  // the refresh puts the stored text back. Picking the present choice again ends without a write.
  const int found = panelkit::ChoiceOfText(item, list_.GetItemText(row, column));
  if (found >= 0 && found == item.current) return;
  if (found >= 0) item.current = found;
  RefreshListCell(row, column);
  WriteBack({UnitItem(itemId)});
}

void CMotorDetail::OnListEditEnd(int row, int column) {
  const int itemId = CellItem(row, column);
  if (row <= 1 || itemId == 0) return;
  ParamItem& item = *ma::ItemOf(record_, itemId);
  // The old text must come from the record, since the list cell already holds the typed one.
  const QString old = CellText(row, column, false);
  QString typed = list_.GetItemText(row, column);
  // strtol stops at the first character that can't belong to the number, so "5000Hz" gives 5000,
  // and text without a leading number gives 0. Rows 2 to 7 match neither branch and go to the
  // check as typed.
  if (IsIntRow(row))
    typed = QString::number(std::strtol(typed.toLatin1().constData(), nullptr, 10));
  else if (row >= 9)
    typed = Significant(fw::atof(typed));
  const int result = Check(record_, itemId, typed, old);
  if (result == panelkit::kCheckValid) {
    if (IsIntRow(row)) {
      if (IntChoice* c = item.IntAt(0)) c->value = typed.toInt();
    } else {
      item.SetRealValue(fw::atof(typed));
    }
    WriteBack({UnitItem(itemId)});
  }
  // The cell is redrawn from the record whatever the result, so a text that was not accepted
  // disappears. After a refusal the cell editor opens again, once the stored value is back in
  // place.
  RefreshListCell(row, column);
  if (row == 13) RefreshListCell(14, column);
  if (row == 14) RefreshListCell(13, column);
  if (result == panelkit::kCheckRefused)
    BeginListCellEdit(list_, cells_[static_cast<size_t>(row)][static_cast<size_t>(column)].kind, row, column);
}

void CMotorDetail::ReloadFromHost() {
  record_ = host_.Record(unit_ - 1);
  LoadControls();
  UpdateData(false);
}

void CMotorDetail::UpdateAutoRange() {
  const panelkit::AutoRangeReport report(QStringLiteral("CMotorDetail"), QStringLiteral("UpdateAutoRange"));
  if (!report.Taken()) return;
  MotorAuxParam ranges;
  if (!ReadRanges(QStringLiteral("CMotorDetail"), ranges)) return;
  // An entry holds the auto-range item, the range item and that range's index in
  // kMotorDetailCombos, so reordering that list means changing the third number here. Motor B's
  // torque is {75, 76, 11}.
  const struct { int autoItem, rangeItem, combo; } inputs[4] = {{6, 7, 8}, {24, 25, 9}, {57, 58, 10}, {75, 76, 11}};
  for (const auto& in : inputs) {
    // Only inputs whose auto range is 1 take over the range just read; the others keep theirs. The
    // record and the combo change, but nothing is written back.
    if (ma::ItemOf(ranges, in.autoItem)->current != 1) continue;
    *ma::ItemOf(record_, in.rangeItem) = *ma::ItemOf(ranges, in.rangeItem);
    ComboSel[static_cast<size_t>(in.combo)] = ma::ItemOf(ranges, in.rangeItem)->current;
  }
  UpdateData(false);
}

// The list reports to this page through notifyWnd, with the row in wParam and the column in
// lParam.
fw::LRESULT CMotorDetail::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_LISTEDIT_COMMIT: OnListComboCommit(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    case fw::WM_LISTEDIT_END: OnListEditEnd(static_cast<int>(wParam), static_cast<int>(lParam)); return 1;
    case fw::WM_RANGE_UPDATED:
      // Bits 2 and 3 of lParam concern this page: 4, 8 or 12 leads to UpdateAutoRange, 1 or 3 does
      // not. The message counts as handled either way.
      if (lParam & 0xC) UpdateAutoRange();
      return 1;
    default: return MtrDetailPage::WindowProc(message, wParam, lParam);
  }
}

void RegisterMotorDetailTemplate() { fw::RegisterDialogTemplate(kMotor10104); }
