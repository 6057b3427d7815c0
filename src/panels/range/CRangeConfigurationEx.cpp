/*
 * Lets the user tick which voltage, direct-current and external-sensor ranges are enabled, choose
 * a peak jump range for each list, and set crest factor and range linkage. The lists are numbered
 * 1 voltage, 2 direct and 3 external throughout. Opening the dialog loads record_, the rows and
 * one bit mask per list; ticks and combo changes then go through the handlers, which keep mask,
 * jump, tick marks and combo index in step. OnOk turns the masks into command lists in record_ and
 * closes the dialog; nothing here sends them to the instrument.
 */
#include "panels/range/CRangeConfigurationEx.h"

#include <algorithm>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/CEquipment.h"
#include "models/common/NumericText.h"
#include "panels/kit/PanelKit.h"
#include "panels/range/CSettingRangeShared.h"

namespace {

using fw::CtlKind;

const QString kRangeConfigClass = QStringLiteral("CRangeConfigurationEx");
constexpr fw::DWORD kRangeConfigList = fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_OWNERDRAWFIXED |
                                       fw::LVS_NOCOLUMNHEADER | fw::WS_TABSTOP | fw::WS_BORDER;
constexpr fw::DWORD kDrop = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;

// The captions are fallbacks: SetCaptions replaces those that have a language text. The controls
// given by bare number are labels, which the code touches only through kRangeConfigCaptions.
const fw::DlgTemplate kRangeConfig1589{
    CRangeConfigurationEx::kTemplateId,
    0,
    329,
    215,
    "Range Configuration",
    {
        {CRangeConfigurationEx::kVoltageFrame, CtlKind::GroupBox, 0, "Voltage Range Configuration", 7, 7, 150, 180},
        {CRangeConfigurationEx::kVoltageRanges, CtlKind::List, kRangeConfigList, nullptr, 14, 20, 136, 128},
        {1439, CtlKind::Static, 0, "Peak Over Jump", 14, 158, 62, 8},
        {CRangeConfigurationEx::kVoltageJump, CtlKind::ComboBox, kDrop, nullptr, 80, 156, 70, 80},
        {CRangeConfigurationEx::kCurrentFrame, CtlKind::GroupBox, 0, "Current Range Configuration", 164, 7, 158, 180},
        {1437, CtlKind::Static, 0, "Direct Input", 170, 20, 72, 8},
        {CRangeConfigurationEx::kDirectRanges, CtlKind::List, kRangeConfigList, nullptr, 170, 30, 72, 118},
        {1438, CtlKind::Static, 0, "Ext Sensor Input", 246, 20, 72, 8},
        {CRangeConfigurationEx::kExternalRanges, CtlKind::List, kRangeConfigList, nullptr, 246, 30, 72, 118},
        {1440, CtlKind::Static, 0, "Peak Over Jump", 170, 152, 72, 8},
        {CRangeConfigurationEx::kDirectJump, CtlKind::ComboBox, kDrop, nullptr, 170, 164, 72, 80},
        {1441, CtlKind::Static, 0, "Peak Over Jump", 246, 152, 72, 8},
        {CRangeConfigurationEx::kExternalJump, CtlKind::ComboBox, kDrop, nullptr, 246, 164, 72, 80},
        {CRangeConfigurationEx::kCrestLabel, CtlKind::Static, 0, "CrestFactor", 7, 195, 42, 8},
        {CRangeConfigurationEx::kCrestFactor, CtlKind::ComboBox, kDrop, nullptr, 50, 193, 46, 60},
        {CRangeConfigurationEx::kLinkLabel, CtlKind::Static, 0, "Range \u03a3 Link", 102, 195, 52, 8},
        {CRangeConfigurationEx::kRangeLink, CtlKind::ComboBox, kDrop, nullptr, 156, 193, 52, 60},
        {CRangeConfigurationEx::kDefault, CtlKind::PushButton, fw::WS_TABSTOP, "Default", 212, 192, 34, 14},
        {fw::IDOK, CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 250, 192, 34, 14},
        {fw::IDCANCEL, CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 288, 192, 34, 14},
    }};

// One control's caption; group and id are the two arguments of GetLangText.
struct Caption {
  int control;  // 0: the dialog
  int group;
  int id;
};
// The three jump labels 1439, 1440 and 1441 share text 270.
const Caption kRangeConfigCaptions[] = {{0, 3, 264},
                                        {CRangeConfigurationEx::kVoltageFrame, 3, 266},
                                        {1439, 3, 270},
                                        {CRangeConfigurationEx::kCurrentFrame, 3, 267},
                                        {1437, 3, 268},
                                        {1440, 3, 270},
                                        {1438, 3, 269},
                                        {1441, 3, 270},
                                        {CRangeConfigurationEx::kCrestLabel, 3, 199},
                                        {CRangeConfigurationEx::kLinkLabel, 3, 285}};

}  // namespace

// modeFlags says which lists may be edited: bit value 2 voltage, 4 direct, 8 external (see
// EnableControls). IDOK is mapped to OnOk so that record_ is complete before the dialog ends.
CRangeConfigurationEx::CRangeConfigurationEx(int modeFlags, int /*arg*/, fw::Wnd* owner)
    : fw::Dialog(kTemplateId, owner), modeFlags_(modeFlags) {
  MapCommand(fw::IDOK, fw::BN_CLICKED, &CRangeConfigurationEx::OnOk);
  MapCommand(kVoltageJump, fw::CBN_SELCHANGE, &CRangeConfigurationEx::OnVoltageJump);
  MapCommand(kDirectJump, fw::CBN_SELCHANGE, &CRangeConfigurationEx::OnDirectJump);
  MapCommand(kExternalJump, fw::CBN_SELCHANGE, &CRangeConfigurationEx::OnExternalJump);
  MapCommand(kCrestFactor, fw::CBN_SELCHANGE, &CRangeConfigurationEx::OnCrestFactor);
  MapCommand(kRangeLink, fw::CBN_SELCHANGE, &CRangeConfigurationEx::OnRangeLink);
}

int CRangeConfigurationEx::TargetEquipment() const { return panelkit::CurrentTarget().equipment; }

void CRangeConfigurationEx::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kVoltageFrame, frames_[0]);
  fw::DDX_Control(pDX, kCurrentFrame, frames_[1]);
  fw::DDX_Control(pDX, kVoltageRanges, voltageList_);
  fw::DDX_Control(pDX, kDirectRanges, directList_);
  fw::DDX_Control(pDX, kExternalRanges, externalList_);
  fw::DDX_Control(pDX, kVoltageJump, voltageJump_);
  fw::DDX_Control(pDX, kDirectJump, directJump_);
  fw::DDX_Control(pDX, kExternalJump, externalJump_);
  fw::DDX_Control(pDX, kCrestFactor, crestCombo_);
  fw::DDX_Control(pDX, kRangeLink, linkCombo_);
  // UpdateData(true) fills these index members from the combos and UpdateData(false) selects by
  // them. Code that moves a selection through a member therefore has to set it before
  // UpdateData(false), or the old selection comes back.
  fw::DDX_CBIndex(pDX, kVoltageJump, voltageJumpIndex_);
  fw::DDX_CBIndex(pDX, kDirectJump, directJumpIndex_);
  fw::DDX_CBIndex(pDX, kExternalJump, externalJumpIndex_);
  fw::DDX_CBIndex(pDX, kCrestFactor, crestIndex_);
  fw::DDX_CBIndex(pDX, kRangeLink, linkIndex_);
}

// The order matters: GetRangeList supplies the rows and masks that InitRangeList shows, and
// UpdateJumpCombos reads the ticks which InitRangeList has set. The focus request is posted, not
// sent, so that it is handled after this method has returned.
bool CRangeConfigurationEx::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  for (CGroupBoxEx& f : frames_) {
    f.style = 1;
    f.frameColor = fw::GetSysColor(fw::COLOR_BTNFACE);
  }
  SetCaptions();
  GetRangeList();
  InitRangeList(1);
  InitRangeList(2);
  InitRangeList(3);
  InitCrestFactorCombos();
  UpdateData(false);
  EnableControls();
  UpdateJumpCombos(0, -1);
  PostMessage(kFocusMessage, 0, 0);
  return true;
}

void CRangeConfigurationEx::SetCaptions() {
  for (const Caption& c : kRangeConfigCaptions) {
    const QString text = GetLangText(c.group, c.id);
    // Without a language text the template's caption stays.
    if (text.isEmpty()) continue;
    if (c.control == 0)
      SetWindowText(text);
    else
      SetDlgItemText(c.control, text);
  }
  // The button texts have English fallbacks of their own, and the Default button is named but then
  // hidden.
  SetDlgItemText(fw::IDOK, GetLangText(16, 912).isEmpty() ? QStringLiteral("OK") : GetLangText(16, 912));
  SetDlgItemText(fw::IDCANCEL, GetLangText(16, 913).isEmpty() ? QStringLiteral("Cancel") : GetLangText(16, 913));
  SetDlgItemText(kDefault, GetLangText(16, 917).isEmpty() ? QStringLiteral("Default") : GetLangText(16, 917));
  if (fw::Wnd* w = GetDlgItem(kDefault)) w->ShowWindow(fw::SW_HIDE);
}

// Rows and masks are cleared first, so a target without an instrument leaves three empty lists
// instead of stale ones.
void CRangeConfigurationEx::GetRangeList() {
  voltageRows_.clear();
  directRows_.clear();
  externalRows_.clear();
  voltageMask_ = directMask_ = externalMask_ = 0;
  const int target = TargetEquipment();
  CEquipment* model = panelkit::EquipmentOrLog(target, kRangeConfigClass, QStringLiteral("getRangeList"));
  if (!model) return;
  // -1 sets all mask bits, and has to be in place before LoadRangeLists reads into the record.
  record_.Mask = -1;
  // The element whose configuration the panel shows.
  LoadRangeLists(*model, rangepanel::currentElementIndex + 1);
  // Kept for UpdateJumpCombos, which looks up the guarded current range by it.
  kind_ = rangepanel::KindOf(target);
}

// `element` counts from 1, while the per-element list calls take an index from 0, hence element -
// 1. The last argument of the current list calls picks direct (false) or external sensor (true).
// The masks come last because MaskOf matches the record's enabled ranges against the rows just
// loaded.
void CRangeConfigurationEx::LoadRangeLists(CEquipment& model, int element) {
  rangepanel::GetRanges(model, &record_, element);
  std::vector<int> indexes;
  model.GetVoltageRangeList(voltageRows_, indexes);
  indexes.clear();
  if (rangepanel::RangesOf(rangepanel::KindOf(TargetEquipment())).configurationPerElement) {
    model.GetElementCurrentRangeList(element - 1, directRows_, indexes, false);
    indexes.clear();
    model.GetElementCurrentRangeList(element - 1, externalRows_, indexes, true);
  } else {
    model.GetCurrentRangeList(directRows_, indexes, false);
    indexes.clear();
    model.GetCurrentRangeList(externalRows_, indexes, true);
  }
  voltageMask_ = rangepanel::MaskOf(voltageRows_, record_.VoltageEnable);
  directMask_ = rangepanel::MaskOf(directRows_, record_.CurrentEnable);
  externalMask_ = rangepanel::MaskOf(externalRows_, record_.ExSensorEnable);
}

// Loads the rows for a newly chosen crest factor, so record_.CrestFactor.current must already hold
// the new index. The earlier ticks and jumps belong to the old rows and are not carried over: the
// masks start with their low bits set and the jumps at OFF.
void CRangeConfigurationEx::GetRangeList2() {
  voltageRows_.clear();
  directRows_.clear();
  externalRows_.clear();
  // 4095 sets bits 0 to 11, 1023 bits 0 to 9 and 255 bits 0 to 7. Bits beyond a list's last row
  // have no effect, since the masks are applied row by row.
  voltageMask_ = 4095;
  directMask_ = 1023;
  externalMask_ = 255;
  record_.VoltageJump = record_.CurrentJump = record_.ExSensorJump = -1;
  CEquipment* model = panelkit::EquipmentOrLog(TargetEquipment(), kRangeConfigClass, QStringLiteral("getRangeList2"));
  if (!model) return;
  std::vector<int> indexes;
  const int cf = record_.CrestFactor.current;
  const int element = rangepanel::currentElementIndex + 1;
  model->GetSensorList(voltageRows_, indexes, cf);
  indexes.clear();
  model->GetRangeConfigList(element - 1, directRows_, indexes, cf, 0, 0);
  indexes.clear();
  model->GetRangeConfigList(element - 1, externalRows_, indexes, cf, 1, 0);
}

// Returns a reference, so callers both read and assign the jump through it. Its value is a
// RangeEntry's row number, not a list position, and -1 stands for OFF.
int& CRangeConfigurationEx::JumpOf(int list) {
  return list == 1 ? record_.VoltageJump : list == 2 ? record_.CurrentJump : record_.ExSensorJump;
}
// Here bit n is the row at position n of the list, unlike the jump, which holds a row number.
int& CRangeConfigurationEx::MaskRef(int list) {
  return list == 1 ? voltageMask_ : list == 2 ? directMask_ : externalMask_;
}
fw::ComboBox& CRangeConfigurationEx::JumpCombo(int list) {
  return list == 1 ? voltageJump_ : list == 2 ? directJump_ : externalJump_;
}

// Each entry carries its row number as item data, so a selection can be turned into a jump without
// knowing positions. ResetContent also drops the selection, which the caller has to set again.
void CRangeConfigurationEx::FillJumpCombo(int list) {
  fw::ComboBox& combo = JumpCombo(list);
  if (!combo.GetSafeHwnd()) return;
  combo.ResetContent();
  combo.SetItemData(combo.AddString(QStringLiteral("OFF")), static_cast<fw::UINT_PTR>(-1));
  for (const RangeEntry& r : Rows(list)) combo.SetItemData(combo.AddString(r.label), static_cast<fw::UINT_PTR>(r.row));
}

// Builds one list from its rows and mask, along with its jump combo. It can run again on a filled
// list, as it does after a crest factor change, because items and columns are removed first.
void CRangeConfigurationEx::InitRangeList(int list) {
  CListCtrlEx& ctl = List(list);
  if (!ctl.GetSafeHwnd()) return;
  ctl.SetRedraw(false);
  ctl.DeleteAllItems();
  // DeleteColumn fails once no column is left, which ends the loop.
  while (ctl.DeleteColumn(0)) {
  }
  ctl.InsertColumn(0, QString(), fw::LVCFMT_RIGHT, 10);
  ctl.InsertColumn(1, QString(), fw::LVCFMT_RIGHT, 10);
  ctl.listKind = CListCtrlEx::kChecked;
  ctl.checkColumns = 2;
  ctl.SetImageList(&ctl.checkImages, fw::LVSIL_STATE);
  FillJumpCombo(list);
  // Position 0 is OFF, so the range at list position 3 is combo entry 4. A jump whose row is not
  // in the list is shown as OFF.
  int jumpPosition = 0;
  const std::vector<RangeEntry>& rows = Rows(list);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const int item = ctl.InsertItem(static_cast<int>(n), rows[n].label);
    ctl.SetItemData(item, 1);  // an enabled row
    ctl.SetItemText(item, 1, QString());
    if (rows[n].row == JumpOf(list)) jumpPosition = static_cast<int>(n) + 1;
  }
  (list == 1 ? voltageJumpIndex_ : list == 2 ? directJumpIndex_ : externalJumpIndex_) = jumpPosition;
  JumpCombo(list).SetCurSel(jumpPosition);
  ctl.SetRedraw(true);
  ctl.AdjustColumnWidth(-1);
  // A list measured before it is first shown keeps room for its labels.
  ctl.SetColumnWidth(0, std::max(ctl.GetColumnWidth(0), 64));
  ctl.SetColumnWidth(1, std::max(ctl.GetColumnWidth(1), 24));
  ctl.notifyWnd = this;
  for (std::size_t n = 0; n < rows.size(); ++n)
    ctl.SetTicked(static_cast<int>(n), rangepanel::Bit(MaskRef(list), static_cast<int>(n)));
}

// "6A" is no choice of the record but a separate entry backed by ExpandMode. Selecting it by index
// 2 relies on the record offering exactly two crest factors before it.
void CRangeConfigurationEx::InitCrestFactorCombos() {
  crestCombo_.ResetContent();
  for (int i = 0; i < record_.CrestFactor.Count(); ++i) {
    const IntChoice* c = record_.CrestFactor.IntAt(i);
    crestCombo_.AddString(QString::number(c ? c->value : 0));
  }
  crestCombo_.AddString(QStringLiteral("6A"));
  crestIndex_ = record_.ExpandMode ? 2 : record_.CrestFactor.current;
  linkCombo_.ResetContent();
  for (int i = 0; i < record_.RangeLinkage.Count(); ++i) linkCombo_.AddString(record_.RangeLinkage.GetChoiceText(i));
  linkIndex_ = record_.RangeLinkage.current;
  // A linkage item of kind 0 carries no value, so its combo is greyed.
  linkCombo_.EnableWindow(record_.RangeLinkage.kind != 0);
}

// Each list shares its flag with its jump combo: modeFlags_ 6 enables voltage and direct and greys
// external. The crest factor and linkage controls are shown or hidden by what the instrument kind
// supports, whatever the flags.
void CRangeConfigurationEx::EnableControls() {
  const int target = TargetEquipment();
  if (!panelkit::EquipmentOrLog(target, kRangeConfigClass, QStringLiteral("enableControls"))) return;
  const std::pair<int, int> pairs[] = {{kVoltageRanges, 2}, {kVoltageJump, 2},    {kDirectRanges, 4},
                                       {kDirectJump, 4},    {kExternalRanges, 8}, {kExternalJump, 8}};
  for (auto [id, flag] : pairs)
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow((modeFlags_ & flag) != 0);
  const RangeAbilities& ranges = rangepanel::RangesOf(rangepanel::KindOf(target));
  const std::pair<int, bool> shown[] = {{kCrestLabel, ranges.crestFactor},
                                        {kCrestFactor, ranges.crestFactor},
                                        {kLinkLabel, ranges.rangeLinkage},
                                        {kRangeLink, ranges.rangeLinkage}};
  for (auto [id, on] : shown)
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(on ? fw::SW_SHOW : fw::SW_HIDE);
}

// The row is passed on for the direct list alone, because only that list can have a guarded row.
void CRangeConfigurationEx::OnTick(int list, int row) { UpdateJumpCombos(list, list == 2 ? row : -1); }

// Takes the tick marks of one list, or of all three for list 0, as the new state, then accepts or
// refuses it. A click has already changed the mark when this runs, so a refusal works by writing
// the marks back from the old mask. `row` is the clicked position and matters only for the guarded
// current range; -1 means no click.
void CRangeConfigurationEx::UpdateJumpCombos(int list, int row) {
  for (int l = 1; l <= 3; ++l) {
    if (list != 0 && l != list) continue;
    CListCtrlEx& ctl = List(l);
    const std::vector<RangeEntry>& rows = Rows(l);
    // Collects the ticks by position: rows 1 and 2 ticked give 2 + 4 = 6. A mask has 32 bits, so
    // each row has its own bit only in lists of up to 32 rows.
    int mask = 0;
    for (std::size_t n = 0; n < rows.size(); ++n)
      if (ctl.IsTicked(static_cast<int>(n))) mask |= static_cast<int>(1u << (n % 32));
    const int old = MaskRef(l);
    bool refused = false;
    if (l == 2 && rangepanel::RangesOf(kind_).guardedCurrentRange && row == 7) {
      // The overcurrent protection's range stays as it is.
      ShowMessageBox(GetLangText(17, 1035), fw::MB_ICONEXCLAMATION, this);
      refused = true;
    } else if (mask == 0 && !rows.empty()) {
      // At least one range always stays enabled.
      refused = true;
    }
    if (!refused) {
      MaskRef(l) = mask;
      FillJumpCombo(l);
      // A jump whose range was unticked falls back to OFF; the bit tested
      // is the one the tick sets (the row's position in the list).
      for (std::size_t n = 0; n < rows.size(); ++n)
        if (rows[n].row == JumpOf(l) && !rangepanel::Bit(mask, static_cast<int>(n))) JumpOf(l) = -1;
    } else {
      MaskRef(l) = old;
    }
    // Rewriting all marks makes a refused click visibly jump back.
    for (std::size_t n = 0; n < rows.size(); ++n)
      ctl.SetTicked(static_cast<int>(n), rangepanel::Bit(MaskRef(l), static_cast<int>(n)));
    fw::ComboBox& combo = JumpCombo(l);
    // The jump combo may just have been refilled, so its selection is found again by row number;
    // OFF remains when no entry matches.
    int position = 0;
    for (int i = 0; combo.GetSafeHwnd() && i < combo.GetCount(); ++i)
      if (static_cast<int>(combo.GetItemData(i)) == JumpOf(l)) position = i;
    (l == 1 ? voltageJumpIndex_ : l == 2 ? directJumpIndex_ : externalJumpIndex_) = position;
  }
  // This also writes the crest factor and linkage selections from their members. They are up to
  // date because OnCrestFactor and OnRangeLink read the combos on each change.
  UpdateData(false);
}

// Keeps the rule that a jump target is an enabled range from the combo's side; UpdateJumpCombos
// keeps it from the tick's side by setting the jump to OFF.
void CRangeConfigurationEx::OnJump(int list) {
  UpdateData(true);
  fw::ComboBox& combo = JumpCombo(list);
  const int sel = combo.GetCurSel();
  // No selection counts as OFF.
  JumpOf(list) = sel < 0 ? -1 : static_cast<int>(combo.GetItemData(sel));
  // OFF has no range to enable, so the ticks stay as they are.
  if (JumpOf(list) == -1) return;
  const std::vector<RangeEntry>& rows = Rows(list);
  for (std::size_t n = 0; n < rows.size(); ++n) {
    // A range that is already enabled needs no change. Otherwise its bit is added to the mask:
    // position 5 adds 32.
    if (rows[n].row != JumpOf(list) || rangepanel::Bit(MaskRef(list), static_cast<int>(n))) continue;
    // Choosing a jump target enables its range.
    MaskRef(list) |= static_cast<int>(1u << (n % 32));
    List(list).SetTicked(static_cast<int>(n), true);
    List(list).Invalidate();
  }
}

void CRangeConfigurationEx::OnCrestFactor() {
  UpdateData(true);
  // The combo's three entries map to two fields: entry 0 gives index 0 and expand 0, entry 1 gives
  // 1 and 0, and entry 2 ("6A") gives 1 and 1.
  const int index = crestIndex_ == 0 ? 0 : 1;
  const std::uint8_t expand = crestIndex_ == 2 ? 1 : 0;
  // Choosing the same entry again must not reach GetRangeList2, which would discard the user's
  // ticks and jumps.
  if (index == record_.CrestFactor.current && expand == record_.ExpandMode) return;
  // Both fields are stored before GetRangeList2, which asks for rows by the new index.
  record_.CrestFactor.current = index;
  record_.ExpandMode = expand;
  GetRangeList2();
  InitRangeList(1);
  InitRangeList(2);
  InitRangeList(3);
  UpdateData(false);
  UpdateJumpCombos(0, -1);
}

void CRangeConfigurationEx::OnRangeLink() {
  UpdateData(true);
  record_.RangeLinkage.current = linkIndex_;
}

// Collects the final state into record_ before EndDialog. A combo without a selection leaves its
// jump unchanged.
void CRangeConfigurationEx::OnOk() {
  UpdateData(true);
  for (int l : {2, 3, 1}) {
    fw::ComboBox& combo = JumpCombo(l);
    const int sel = combo.GetSafeHwnd() ? combo.GetCurSel() : -1;
    if (sel >= 0) JumpOf(l) = static_cast<int>(combo.GetItemData(sel));
  }
  // Tokens of the ticked ranges, the highest position first; all ticked is
  // an empty list (every range).
  auto tokens = [this](int l) {
    // With three rows and positions 0 and 2 ticked, the result is the command of row 2 followed by
    // that of row 0; with all three ticked it is empty.
    QStringList out;
    const std::vector<RangeEntry>& rows = Rows(l);
    for (int n = static_cast<int>(rows.size()) - 1; n >= 0; --n)
      if (rangepanel::Bit(MaskRef(l), n)) out << rows[static_cast<std::size_t>(n)].command;
    // An empty list thus stands for all ranges. That works because UpdateJumpCombos refuses to
    // clear the last tick, so unticking cannot produce the same empty list with the opposite
    // meaning.
    if (out.size() == static_cast<int>(rows.size())) out.clear();
    return out;
  };
  record_.CurrentEnable = tokens(2);
  record_.ExSensorEnable = tokens(3);
  record_.VoltageEnable = tokens(1);
  EndDialog(fw::IDOK);
}

// Handles the posted focus request and the lists' own messages; the rest goes to fw::Dialog.
fw::LRESULT CRangeConfigurationEx::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == static_cast<fw::UINT>(kFocusMessage)) {
    auto focus = [this](int flag, CListCtrlEx& list) {
      // A list that may not be edited, has no window or has no rows is passed over.
      if (!(modeFlags_ & flag) || !list.GetSafeHwnd() || list.GetItemCount() == 0) return;
      list.SetItemState(0, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
      list.SetFocus();
    };
    // Each call takes the focus from the one before, so the direct list gets it if it qualifies,
    // else the external list, else the voltage list. The first row becomes selected in each list
    // that qualifies.
    focus(kVoltageList, voltageList_);
    focus(kExternalList, externalList_);
    focus(kDirectList, directList_);
    return 0;
  }
  if (message == fw::WM_LIST_ITEMCLICK) {
    for (int l = 1; l <= 3; ++l) {
      CListCtrlEx& ctl = List(l);
      // lParam is the address of the list that was clicked and wParam the row, which is how one
      // message serves three lists.
      if (lParam == reinterpret_cast<fw::LPARAM>(&ctl)) OnTick(l, static_cast<int>(wParam));
    }
    return 0;
  }
  // The cells are ticked rather than typed into, so the end of an edit needs no action.
  if (message == fw::WM_LISTEDIT_COMMIT || message == fw::WM_LISTEDIT_END) return 0;
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

// Makes the template known under kTemplateId, the id the constructor hands to fw::Dialog.
void RegisterRangeConfiguration() { fw::RegisterDialogTemplate(kRangeConfig1589); }
