/*
 * Moves the voltage or current range along the rows enabled in the configuration and keeps the
 * auto-range worker in line with what the instruments report. A step starts from the range in
 * record_, passes through the check function, which turns a button code into a row, and goes out
 * through ApplyChange. The masks in lists_ decide which rows a button or menu can reach, so they
 * must belong to the same element as the rows in record_. While auto range is on, _UpdateAutoRange
 * reads the ranges back into the controls, the other copy of the panel and the tree.
 */
#include <algorithm>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "measurement/NumberText.h"
#include "models/common/NumericText.h"
#include "panels/base/SettingKey.h"
#include "panels/range/CSettingRange.h"
#include "panels/range/CSettingRangeShared.h"

// The range panel's auto range and its range steps: the buttons, the menus
// and the auto-range worker's reports.

namespace rangepanel {
namespace {

using rangetree::Block;
using rangetree::RefreshSet;

// One step in an enabled list; false when the list is empty (nothing to
// step to: nothing changes).
bool Step(const std::vector<const RangeEntry*>& rows, int code, int up, int top, int& index) {
  if (rows.empty()) return false;
  // The start value lies one past the end and stays there when the present range is not among the
  // enabled rows. With 4 rows n is then 4: up gives 5, clamped to row 3, and down gives 3, so both
  // land on the last row.
  int n = static_cast<int>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->row == index) n = static_cast<int>(i);
  const int last = static_cast<int>(rows.size()) - 1;
  // Down is twice the up code and bottom four times it: for voltage 512, 1024 and 2048, for
  // current 8192, 16384 and 32768. The top code is passed separately.
  if (code == top)
    n = last;
  else if (code == up)
    n = n + 1;
  else if (code == up * 2)
    n = n - 1;
  else if (code == up * 4)
    n = 0;
  // Clamping makes up on the last row and down on the first keep the range. The result is the
  // row's own id, not its position among the enabled rows.
  index = rows[static_cast<std::size_t>(std::clamp(n, 0, last))]->row;
  return true;
}

}  // namespace
}  // namespace rangepanel

// ---------------------------------------------------------------------------
// Auto range
// ---------------------------------------------------------------------------

fw::HWND CSettingRange::AutoRangeWindow() {
  // Both copies of the panel name the setting page's window when it exists, so starting and
  // stopping user 0 refer to the same window whichever copy acts.
  CSettingBase* main = panelkit::PanelOf(kSettingRange, kPlaceSetting);
  return main && main->GetSafeHwnd() ? main->GetSafeHwnd() : GetSafeHwnd();
}

int CSettingRange::_CheckAutoRange() {
  WriteAppLog(QString(), rangepanel::kClass, QStringLiteral("_CheckAutoRange"), QString(), QString(), LogDebug);
  // The search ends at the first leading instrument with any auto range on. The flags returned
  // combine the elements of that instrument alone.
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    CEquipment* model = panelkit::EquipmentAt(index);
    const int kind = rangepanel::KindOf(index);
    int flags = 0;
    for (int element = 1; element <= model->GetElementNum(false); ++element) {
      RangeParam r;
      r.Mask = -1;
      GetRangeData(r, *model, kind, element);
      flags |= rangepanel::AutoRangeBits(r);
    }
    if (flags != 0) return RegisterAutoRange(flags);
  }
  // Reached only when no element of the leading instruments has auto range on, which releases user
  // 0.
  return RegisterAutoRange(0);
}

int CSettingRange::RegisterAutoRange(int flags) {
  CAppInterface* app = CAppInterface::Get();
  // The flag is set even when there is no application object to tell.
  s_user0Registered = flags != 0;
  if (app) {
    if (flags != 0)
      app->StartAutoRange(0, AutoRangeWindow());
    else
      app->StopAutoRange(0, AutoRangeWindow());
  }
  return flags;
}

void CSettingRange::CheckAutoRangeAfterWrite() {
  // A negative value means the write stopped before its reload read the elements, so they are read
  // here. Otherwise the bits already gathered are reused and the instruments are not asked a
  // second time.
  if (reloadAutoFlags_ < 0) {
    _CheckAutoRange();
    return;
  }
  WriteAppLog(QString(), rangepanel::kClass, QStringLiteral("_CheckAutoRange"), QString(), QString(), LogDebug);
  RegisterAutoRange(reloadAutoFlags_);
}

void CSettingRange::UpdateAutoRangeItems() {
  fw::WaitCursor wait;
  // Takes over what the controls hold before LoadData works on the record; the second call below
  // shows the loaded values.
  UpdateData(true);
  const panelkit::Target target = panelkit::CurrentTarget();
  LoadData(record_, target.equipment, target.element, 0, 0, false);
  UpdateData(false);
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  bool registered = false;
  for (int index : panelkit::LeadingInstrumentIndexes()) {
    const RangeInstrumentView eq = ReadInstrument(index);
    // Element 0 is the common column, so it is visited besides the numbered elements; CellText
    // decides which of the two has a cell for an item.
    for (int element = 0; element <= eq.elementCount; ++element) {
      RangeElementView view;
      view.record.Mask = -1;
      GetRangeData(view.record, *eq.model, eq.kind, element);
      // Starts the worker at most once per pass, at the first element found with auto range on.
      // This pass never releases user 0; _CheckAutoRange does that.
      if (!registered && (view.record.CurrentAuto == 1 || view.record.VoltageAuto == 1)) {
        if (CAppInterface* app = CAppInterface::Get()) app->StartAutoRange(0, AutoRangeWindow());
        s_user0Registered = true;
        registered = true;
      }
      for (int item : {panel::range::VoltageAuto, panel::range::VoltageRange, panel::range::CurrentAuto, panel::range::CurrentRange}) {
        QString text;
        bool isLabel = false;
        if (!RowExists(item) || !CellText(eq, view, item, element, text, isLabel) || text.isEmpty()) continue;
        const ItemStyle style = CellStyle(eq, view, item, element, text, false);
        const rangetree::TreeRow* row = rangetree::FindRow(item);
        tree->UpdateItemValue(kSettingRange, row->parentId, item, index, element, text, &style, false);
      }
    }
  }
  tree->SetRedraw(true);
}

void CSettingRange::_UpdateAutoRange() {
  CAppInterface* app = CAppInterface::Get();
  if (!app || app->CurrentMode != 1) return;
  // The lock is held to the end of the function, so the reads, the other copy's reload and the
  // tree refresh run as one unit against other holders of this lock.
  std::lock_guard lock(AppState::Get().LockTable[rangepanel::kAutoRangeLock]);
  WriteAppLog(QString(), rangepanel::kClass, QStringLiteral("_UpdateAutoRange"), QString(), QString(), LogDebug);
  const int target = panelkit::CurrentTarget().equipment;
  if (record_.VoltageAuto == 1) {
    LoadData(record_, target, CurrentElementIndex + 1, panel::range::VoltageRange, 0, highlight_);
    panelkit::SyncSettingDialog(this, kSettingRange, target, panel::range::VoltageRange, false);
  }
  if (record_.CurrentAuto == 1) {
    LoadData(record_, target, CurrentElementIndex + 1, panel::range::CurrentRange, 0, highlight_);
    panelkit::SyncSettingDialog(this, kSettingRange, target, panel::range::CurrentRange, false);
  }
  const int flags = _CheckAutoRange();
  // Only the items of the quantity under auto range are refreshed: flags of 2 reload the current
  // pair and leave the voltage cells alone.
  if (flags != 0) {
    rangepanel::RefreshSet items;
    if (flags & 1) items.set(panel::range::VoltageAuto).set(panel::range::VoltageRange);
    if (flags & 2) items.set(panel::range::CurrentAuto).set(panel::range::CurrentRange);
    LoadAllElementData(highlight_, &items);
  } else {
    // With no auto range left, highlighting is switched back on for later loads.
    highlight_ = true;
  }
  ShowReadouts();
}

// ---------------------------------------------------------------------------
// Range steps and menus
// ---------------------------------------------------------------------------

const std::vector<RangeEntry>& CSettingRange::CurrentRowsOfElement() const {
  // An empty list that outlives the call, so a reference can be returned for an element without
  // rows.
  static const std::vector<RangeEntry> none;
  auto it = record_.CurrentRows.find(CurrentElementIndex + 1);
  return it == record_.CurrentRows.end() ? none : it->second;
}

std::vector<const RangeEntry*> CSettingRange::EnabledVoltageRows() const {
  std::vector<const RangeEntry*> out;
  // Mask bits count positions in the full row list, not row ids. The pointers aim into record_ and
  // hold only until its rows are reloaded.
  for (std::size_t n = 0; n < record_.VoltageRows.size(); ++n)
    if (rangepanel::Bit(lists_.voltageMask, static_cast<int>(n))) out.push_back(&record_.VoltageRows[n]);
  return out;
}

std::vector<const RangeEntry*> CSettingRange::EnabledCurrentRows() const {
  std::vector<const RangeEntry*> out;
  const std::vector<RangeEntry>& rows = CurrentRowsOfElement();
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const int i = static_cast<int>(n);
    // Terminal 1 filters by the external sensor mask and 0 by the direct input mask; with any
    // other value every row stays.
    const bool keep = record_.Terminal == 1   ? rangepanel::Bit(lists_.externalMask, i)
                      : record_.Terminal == 0 ? rangepanel::Bit(lists_.directMask, i)
                                              : true;
    if (keep) out.push_back(&rows[n]);
  }
  return out;
}
bool CSettingRange::_CheckVoltageConfigRange(int code, int& index) {
  if (!rangepanel::ModelOrLog(panelkit::CurrentTarget().equipment, QStringLiteral("_CheckVoltageConfigRange")))
    return false;
  if (code == 1) return true;
  // Codes that are not steps pass with the index unchanged, as for a range already chosen by its
  // row.
  if (code != 256 && code != 512 && code != 1024 && code != 2048) return true;
  return rangepanel::Step(EnabledVoltageRows(), code, 512, 256, index);
}

bool CSettingRange::_CheckCurrentConfigRange(int code, int& index) {
  if (!rangepanel::ModelOrLog(panelkit::CurrentTarget().equipment, QStringLiteral("_CheckCurrentConfigRange")))
    return false;
  if (code != 4096 && code != 8192 && code != 16384 && code != 32768) return true;
  return rangepanel::Step(EnabledCurrentRows(), code, 8192, 4096, index);
}

void CSettingRange::ChangeVoltageRange(int code, int index) {
  UpdateData(true);
  highlight_ = true;
  // The buttons pass -1, meaning the step starts from the present range; any other index is itself
  // the chosen row.
  if (index < 0)
    index = record_.VoltageRange;
  else
    record_.VoltageRange = index;
  // A refused step returns before anything is written to the instrument.
  if (!_CheckVoltageConfigRange(code, index)) return;
  _CheckAutoRange();
  record_.VoltageRange = index;
  if (!ApplyChange(panel::range::VoltageRange, panelkit::CurrentTarget().element, {panel::range::VoltageAuto}, false))
    return;
  UpdateData(false);
}

void CSettingRange::ChangeCurrentRange(int code, int index) {
  UpdateData(true);
  highlight_ = true;
  if (index < 0)
    index = record_.CurrentRange;
  else
    record_.CurrentRange = index;
  if (!_CheckCurrentConfigRange(code, index)) return;
  record_.CurrentRange = index;
  // Code 8 applies the current range again with the sensor state.
  const int field = code == 8 ? panel::range::Terminal : panel::range::CurrentRange;
  // The write goes to the element the controls show, whereas the voltage step uses the target's
  // element.
  const bool wentOn = ApplyChange(field, CurrentElementIndex + 1, {panel::range::CurrentRange}, false);
  // Runs even when the change stopped, because some elements may have taken the value by then.
  if (code != 8) CheckAutoRangeAfterWrite();
  if (!wentOn) return;
  UpdateData(false);
}

void CSettingRange::ShowRangeMenu(bool current) {
  const int target = panelkit::CurrentTarget().equipment;
  const QString method = current ? QStringLiteral("OnBnClickedButtonMenu2") : QStringLiteral("OnBnClickedButtonMenu");
  CEquipment* model = rangepanel::ModelOrLog(target, method);
  if (!model) return;
  const int kind = rangepanel::KindOf(target);
  RangeParam scratch;
  scratch.Mask = -1;
  GetRangeData(scratch, *model, kind, CurrentElementIndex + 1);
  // The masks are read afresh for the shown element before the enabled rows are worked out from
  // them.
  lists_.record = scratch;
  FillLists(lists_, *model, kind, CurrentElementIndex + 1);
  fw::Menu menu;
  menu.CreatePopupMenu();
  const std::vector<RangeEntry>& rows = current ? CurrentRowsOfElement() : record_.VoltageRows;
  const std::vector<const RangeEntry*> enabled = current ? EnabledCurrentRows() : EnabledVoltageRows();
  const int first = current ? kCurrentMenuFirst : kVoltageMenuFirst;
  const int present = current ? record_.CurrentRange : record_.VoltageRange;
  for (const RangeEntry* row : enabled) {
    // The position in the full list makes the command id, so disabled rows leave gaps: with
    // voltage rows 0 and 2 enabled the ids are 10000 and 10002. This needs the enabled pointers to
    // aim into the same vector as rows.
    const int position = static_cast<int>(row - rows.data());
    // Voltage ids end at 10019 because current ids begin at 10020; a row from position 20 on would
    // run into them.
    if (position >= kMenuRows) continue;
    const fw::UINT flags = fw::MF_STRING | (row->row == present ? fw::MF_CHECKED : fw::MF_UNCHECKED);
    menu.AppendMenu(flags, static_cast<fw::UINT>(first + position), row->label);
  }
  fw::RECT rect{};
  if (fw::Wnd* button = GetDlgItem(current ? kCurrentMenu : kVoltageMenu)) button->GetWindowRect(&rect);
  // Right alignment puts the menu's right edge at the button's left side, level with its bottom.
  menu.TrackPopupMenu(fw::TPM_RIGHTALIGN | fw::TPM_RIGHTBUTTON, rect.left, rect.bottom, this);
  menu.DestroyMenu();
}
