/*
 * Serves the dialog page for the electrical-angle correction of Motor1 and Motor3, working on its
 * own copy of the host's two records. LoadControls fills the controls from that copy, and
 * LoadValues puts selected record fields into the dialog data before UpdateData(false) shows them.
 * A changed combo or correction goes from the control to the dialog data, into records_ and on
 * through WriteBack. Execute is passed to the sheet's window, and the correction is then read back
 * from the equipment. The list is derived from the trigger and from which motors MotorOn finds
 * active.
 */
#include "panels/motor/CEAngleDetail.h"

#include <algorithm>

#include "base/LangText.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "panels/kit/PanelKit.h"
#include "panels/motor/MotorAuxItemTable.h"

namespace {

using panelkit::kEditStyle;
using panelkit::kListStyle;

// The drop-down arrow beside a combo's field.
constexpr int kComboArrowWidth = 20;

using fw::CtlKind;
namespace ma = motoraux;
using ma::RealOf;

const fw::DlgTemplate kEAngle10107 = [] {
  fw::DlgTemplate t{CEAngleDetail::kTemplateId, fw::WS_CHILD, 600, 380, nullptr, {}};
  auto& c = t.items;
  c.push_back({1753, CtlKind::GroupBox, 0, "Electrical Angle Correction", 8, 4, 300, 118});
  c.push_back({1740, CtlKind::Static, fw::SS_CENTER, "Motor1", 140, 16, 60, 8});
  c.push_back({1925, CtlKind::Static, fw::SS_CENTER, "Motor3", 210, 16, 60, 8});
  c.push_back({1924, CtlKind::Static, 0, "Electrical Angle Measurement", 14, 30, 120, 8});
  c.push_back({1532, CtlKind::ComboBox, kListStyle, nullptr, 140, 28, 60, 40});
  c.push_back({1533, CtlKind::ComboBox, kListStyle, nullptr, 210, 28, 60, 40});
  c.push_back({1613, CtlKind::Static, 0, "Correction Value", 14, 48, 120, 8});
  c.push_back({1683, CtlKind::Edit, kEditStyle, nullptr, 140, 46, 50, 14});
  // UDS_AUTOBUDDY makes a spin control take the window just before it in z-order as its buddy, so
  // a Spin entry must directly follow its Edit: 1684 after 1683, and 1687 after 1686.
  c.push_back({1684, CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_ALIGNRIGHT, nullptr, 190, 46, 10, 14});
  c.push_back({1686, CtlKind::Edit, kEditStyle, nullptr, 210, 46, 50, 14});
  c.push_back({1687, CtlKind::Spin, fw::UDS_AUTOBUDDY | fw::UDS_ALIGNRIGHT, nullptr, 260, 46, 10, 14});
  c.push_back({1616, CtlKind::Static, 0, "Auto Enter Target", 14, 66, 120, 8});
  c.push_back({1685, CtlKind::ComboBox, kListStyle, nullptr, 140, 64, 60, 60});
  c.push_back({1688, CtlKind::ComboBox, kListStyle, nullptr, 210, 64, 60, 60});
  c.push_back({1615, CtlKind::Static, 0, "Auto Enter Correction", 14, 84, 120, 8});
  c.push_back({1123, CtlKind::PushButton, fw::WS_TABSTOP, "Execute", 140, 82, 60, 14});
  c.push_back({1124, CtlKind::PushButton, fw::WS_TABSTOP, "Execute", 210, 82, 60, 14});
  c.push_back({1614, CtlKind::PushButton, fw::WS_TABSTOP, "Clear Correction", 140, 100, 60, 14});
  c.push_back({1617, CtlKind::PushButton, fw::WS_TABSTOP, "Clear Correction", 210, 100, 60, 14});
  c.push_back({1926, CtlKind::GroupBox, 0, "Harmonics Trigger", 8, 128, 300, 44});
  c.push_back({CEAngleDetail::kTrigger, CtlKind::ComboBox, kListStyle | fw::CBS_OWNERDRAWVARIABLE | fw::CBS_HASSTRINGS,
               nullptr, 14, 142, 200, 80});
  c.push_back({CEAngleDetail::kList, CtlKind::List, fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP,
               nullptr, 8, 180, 300, 120});
  return t;
}();

QString TwoDecimals(const ParamItem& item) { return QString::asprintf("%.2f", RealOf(item)); }

}  // namespace

CEAngleDetail::CEAngleDetail(MtrDetailSheet& host) : MtrDetailPage(kTemplateId, host, 1) {
  for (int id : {1532, 1533, 1685, 1688, static_cast<int>(kTrigger)})
    MapCommand(id, fw::CBN_SELCHANGE, &CEAngleDetail::OnSelChangeCombo);
  for (int id : {1683, 1686}) MapCommand(id, fw::EN_KILLFOCUS, &CEAngleDetail::OnKillFocusCorrection);
  for (int id : {1123, 1124, 1614, 1617}) MapCommand(id, fw::BN_CLICKED, &CEAngleDetail::OnCorrectionAction);
}

void CEAngleDetail::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  // The two arrays run in parallel: position i ties a control to combos_[i] and to its selection
  // member, so the order must stay the same in both.
  const int comboIds[4] = {1532, 1533, 1685, 1688};
  int* members[4] = {&Measure1, &Measure3, &Target1, &Target3};
  for (size_t i = 0; i < 4; ++i) {
    fw::DDX_Control(pDX, comboIds[i], combos_[i]);
    fw::DDX_CBIndex(pDX, comboIds[i], *members[i]);
  }
  fw::DDX_Control(pDX, kTrigger, trigger_);
  fw::DDX_CBIndex(pDX, kTrigger, Trigger);
  fw::DDX_Control(pDX, 1683, edits_[0]);
  fw::DDX_Text(pDX, 1683, Correction1);
  fw::DDX_Control(pDX, 1686, edits_[1]);
  fw::DDX_Text(pDX, 1686, Correction3);
  fw::DDX_Control(pDX, 1684, spins_[0]);
  fw::DDX_Control(pDX, 1687, spins_[1]);
  fw::DDX_Control(pDX, kList, list_);
}

bool CEAngleDetail::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  records_ = host_.Records();
  const int captions[][2] = {{1753, 384}, {1924, 383}, {1613, 385}, {1615, 386},
                             {1123, 389}, {1616, 387}, {1124, 389}, {1926, 390}};
  for (const auto& c : captions) {
    const QString text = GetLangText(3, c[1]);
    if (!text.isEmpty()) SetDlgItemText(c[0], text);
  }
  // The clear buttons belong to the panel's commands; this page offers the
  // automatic entry only.
  for (int id : {1614, 1617})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(fw::SW_HIDE);
  LoadControls();
  // All bits are set, so the full dialog data is loaded. This must follow LoadControls, because
  // the list built there calls UpdateData(true), which overwrites the members, the correction
  // texts included, with what the controls hold at that moment.
  LoadValues(~std::uint64_t{0}, ~std::uint64_t{0});
  UpdateData(false);
  ShortenToWorkArea({});
  return true;
}

// A motor counts as on when its option is installed, its unit's MtrConfig is 0 and its measurement
// state reads "ON". The count and index tests come before CurrentText, so an empty or unset choice
// gives false. Index 0 uses the first record with MotorOption, index 1 the second with
// MotorOption2.
bool CEAngleDetail::MotorOn(int index) const {
  const MotorAuxParam& r = records_[static_cast<size_t>(index)];
  const size_t u = static_cast<size_t>(index);
  const bool installed = index == 0 ? r.MotorOption : r.MotorOption2;
  return installed && r.MtrConfig[u].current == 0 && r.EAngleState[u].Count() > 0 && r.EAngleState[u].current >= 0 &&
         r.EAngleState[u].CurrentText() == QStringLiteral("ON");
}

void CEAngleDetail::LoadControls() {
  FillCombo(1532, records_[0].EAngleState[0], Measure1);
  FillCombo(1533, records_[1].EAngleState[1], Measure3);
  FillCombo(1685, records_[0].EAngleEnterTarget, Target1);
  FillCombo(1688, records_[1].EAngleEnterTarget, Target3);
  // The trigger shows both harmonic groups' sources, one line each: the
  // combo is as wide as the longest source text and its field two lines
  // high.
  {
    fw::ClientDC dc(this);
    const fw::SIZE extent = dc.GetTextExtent(QStringLiteral("Hrm\u2460\uFF1AZ Phase1(ChD)"));
    trigger_.LineHeight = extent.cy;
    trigger_.SetItemHeight(-1, 2 * extent.cy);
    fw::RECT r;
    trigger_.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while MoveWindow places a child in its parent's
    // client coordinates. The width can only grow: a text of 190 pixels turns a combo of 200 into
    // 190 + 20 = 210, and one of 250 stays.
    ScreenToClient(&r);
    trigger_.MoveWindow(r.left, r.top, std::max(r.right - r.left, extent.cx + kComboArrowWidth),
                        trigger_.GetDroppedHeight());
  }
  trigger_.LineCount = &triggerLines_;
  // LoadControls runs again after a reload, and without clearing, the texts would be added a
  // second time.
  trigger_.ItemTexts.clear();
  const ParamItem& trigger = records_[0].HarmTrigger;
  for (int i = 0; i < trigger.Count(); ++i) trigger_.ItemTexts.push_back(trigger.GetChoiceText(i));
  FillCombo(kTrigger, trigger, Trigger);
  for (size_t i = 0; i < 2; ++i) panelkit::SpinWithinLimits(spins_[i], records_[i].EAngleCorrection, 0.01);
  Correction1 = TwoDecimals(records_[0].EAngleCorrection);
  Correction3 = TwoDecimals(records_[1].EAngleCorrection);
  BuildValidItemsList();
  UpdateControlStates();
}

// Copies into the dialog data only the fields whose bits are set, select0 for the first record and
// select1 for the second. With just the EAngleCorrection bit in select0, only Correction1 changes.
// The controls show nothing new until the caller runs UpdateData(false).
void CEAngleDetail::LoadValues(std::uint64_t select0, std::uint64_t select1) {
  namespace f = panel::motoraux;
  const auto has = [](std::uint64_t select, int bit) { return (select >> bit) & 1u; };
  if (has(select0, f::EAngleState1)) Measure1 = records_[0].EAngleState[0].current;
  if (has(select0, f::EAngleCorrection)) Correction1 = TwoDecimals(records_[0].EAngleCorrection);
  if (has(select0, f::EAngleEnterTarget)) Target1 = records_[0].EAngleEnterTarget.current;
  if (has(select0, f::HarmTrigger)) Trigger = records_[0].HarmTrigger.current;
  if (has(select1, f::EAngleState2)) Measure3 = records_[1].EAngleState[1].current;
  if (has(select1, f::EAngleCorrection)) Correction3 = TwoDecimals(records_[1].EAngleCorrection);
  if (has(select1, f::EAngleEnterTarget)) Target3 = records_[1].EAngleEnterTarget.current;
}

void CEAngleDetail::UpdateControlStates() {
  const bool on1 = MotorOn(0), on3 = MotorOn(1);
  const auto enable = [this](std::initializer_list<int> ids, bool state) {
    for (int id : ids)
      if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(state);
  };
  // The measurement combos are disabled whatever the state; they only show it.
  enable({1532, 1533}, false);
  enable({1683, 1684, 1614, 1123, 1685}, on1);
  enable({1686, 1687, 1617, 1124, 1688}, on3);
  enable({static_cast<int>(kTrigger)}, on1 || on3);
}

// With both motors on, trigger 0 gives Motor1's items to group 0 and Motor3's to group 1, trigger
// 1 swaps them, and other values give none. With one motor on, its items go to both groups under
// trigger 0, to group 0 alone under 1 and to group 1 alone under 2. For element 2, Motor1's text
// is "EaM1U3 EaM1I3", as arg replaces both %1 markers.
QString CEAngleDetail::ValidItems(int element, int group) const {
  const bool on1 = MotorOn(0), on3 = MotorOn(1);
  const int t = Trigger;
  const QString ea1 = QStringLiteral("EaM1U%1 EaM1I%1").arg(element + 1);
  const QString ea3 = QStringLiteral("EaM3U%1 EaM3I%1").arg(element + 1);
  if (on1 && on3) {
    if (t == 0) return group == 0 ? ea1 : ea3;
    if (t == 1) return group == 0 ? ea3 : ea1;
    return QString();
  }
  if (!on1 && !on3) return QString();
  if ((t == 1 && group == 1) || (t == 2 && group == 0)) return QString();
  return on1 ? ea1 : ea3;
}

void CEAngleDetail::BuildValidItemsList() {
  // ValidItems reads the Trigger member, so the controls are read first. MotorOn looks at records_
  // instead, which the caller must have updated already.
  UpdateData(true);
  CEquipment* model = panelkit::EquipmentAt(panelkit::CurrentTarget().equipment);
  if (!model || !list_.GetSafeHwnd()) return;
  list_.SetExtendedStyle(list_.GetExtendedStyle() | fw::LVS_EX_GRIDLINES | fw::LVS_EX_FULLROWSELECT |
                         fw::LVS_EX_DOUBLEBUFFER);
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  list_.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 40);
  list_.InsertColumn(1, GetLangText(3, 391), fw::LVCFMT_CENTER, 40);
  list_.InsertColumn(2, GetLangText(3, 392), fw::LVCFMT_CENTER, 40);
  list_.notifyWnd = this;
  list_.SetRedraw(false);
  list_.DeleteAllItems();
  // With 4 elements, rows 0 to 3 take the texts 209 to 212; more than seven rows are never made.
  const int elements = std::min(7, model->GetElementNum(false));
  for (int j = 0; j < elements; ++j) {
    const int group = records_[0].HarmGroupOfElement[static_cast<size_t>(j)];
    list_.InsertItem(j, GetLangText(3, 209 + j));
    list_.SetItemText(j, 1, group == 0 ? QStringLiteral("Hrm1") : QStringLiteral("Hrm2"));
    list_.SetItemText(j, 2, ValidItems(j, group));
  }
  list_.SetRedraw(true);
  list_.AdjustColumnWidth(-1);
}

void CEAngleDetail::OnSelChangeCombo() {
  UpdateData(true);
  const int sender = static_cast<int>(fw::GetCurrentSenderId());
  // A row names the control, the record, the item and the selection member. Items of the second
  // record are numbered 1000 higher, as in 46 and 1046.
  struct Row {
    int control, index, item;
    int* selection;
  };
  const Row rows[5] = {{1532, 0, 46, &Measure1},
                       {1533, 1, 1046, &Measure3},
                       {1685, 0, 50, &Target1},
                       {1688, 1, 1050, &Target3},
                       {static_cast<int>(kTrigger), 0, 51, &Trigger}};
  for (const Row& row : rows) {
    if (row.control != sender) continue;
    ParamItem& item = *ma::ItemOf(records_[static_cast<size_t>(row.index)], row.item);
    if (*row.selection == item.current) return;
    item.current = *row.selection;
    // The measurement states and the trigger decide what ValidItems returns; the targets do not,
    // so they need no rebuild. The record is set beforehand because MotorOn reads it.
    if (row.control == 1532 || row.control == 1533 || row.control == kTrigger) BuildValidItemsList();
    UpdateControlStates();
    WriteBack(records_[static_cast<size_t>(row.index)], {row.item}, row.index);
    return;
  }
}

void CEAngleDetail::OnKillFocusCorrection() {
  const size_t index = static_cast<int>(fw::GetCurrentSenderId()) == 1683 ? 0 : 1;
  QString& member = index == 0 ? Correction1 : Correction3;
  // member is a reference, so UpdateData(true) replaces its text with the typed one; the previous
  // text must be copied before that.
  const QString old = member;
  UpdateData(true);
  member = QString::asprintf("%.2f", fw::atof(member));
  ParamItem& item = records_[index].EAngleCorrection;
  // A valid value goes into the record. A refused one is handed to RefuseTypedEdit with the stored
  // value, and nothing is written back. After any other result the stored value is shown again.
  const int result = Check(records_[index], 47, member, old);
  if (result == panelkit::kCheckValid) item.SetRealValue(fw::atof(member));
  if (result == panelkit::kCheckRefused) {
    panelkit::RefuseTypedEdit(*this, edits_[index], member, TwoDecimals(item));
    return;
  }
  member = TwoDecimals(item);
  UpdateData(false);
  WriteBack(records_[index], {index == 0 ? 47 : 1047}, static_cast<int>(index));
}

void CEAngleDetail::OnCorrectionAction() {
  const int id = static_cast<int>(fw::GetCurrentSenderId());
  // SendMessage returns only when the sheet's window has handled the command, so the read below
  // comes after it; a posted message would not give that order.
  host_.SheetWindow().SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::BN_CLICKED), 0);
  CEquipment* model = panelkit::EquipmentAt(panelkit::CurrentTarget().equipment);
  if (!model) return;
  const size_t index = id == 1123 || id == 1614 ? 0 : 1;
  // The entered or cleared correction is read into a record of its own; the
  // page's copy keeps its other fields and masks, and the dialog's record
  // holds what the instrument now has, so that OK sends no stale value back.
  MotorAuxParam entered;
  entered.Mask.fill(0);
  constexpr std::uint64_t kCorrection = std::uint64_t{1} << panel::motoraux::EAngleCorrection;
  // Just one bit is requested, in slot 1 for the first motor or slot 2 for the second, in step
  // with the index + 1 passed to the call.
  entered.Mask[1 + index] = kCorrection;
  model->GetMotorAuxParam(&entered, static_cast<int>(index) + 1, 0, 0);
  records_[index].EAngleCorrection = entered.EAngleCorrection;
  host_.Record(static_cast<int>(index)).EAngleCorrection = entered.EAngleCorrection;
  LoadValues(index == 0 ? kCorrection : 0, index == 1 ? kCorrection : 0);
  UpdateData(false);
}

// Drops the page's copy in favour of the host's records, then repeats the loading order of
// OnInitDialog.
void CEAngleDetail::ReloadFromHost() {
  records_ = host_.Records();
  LoadControls();
  LoadValues(~std::uint64_t{0}, ~std::uint64_t{0});
  UpdateData(false);
}

void RegisterEAngleDetailTemplate() { fw::RegisterDialogTemplate(kEAngle10107); }
