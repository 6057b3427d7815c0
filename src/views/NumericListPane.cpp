/*
 * Shared behaviour of the two numeric-list panes, from the settings record and the newest snapshot
 * to the cells on screen. A derived pane builds columns and rows through CreateColumns and
 * FillValues; SetRows swaps the rows in under the lock, and the list fetches each text through
 * OnNotify and CellText. Column widths travel both ways between the control and the record, so
 * they must be stored before the pane turns to another instrument. Columns come first, then
 * values, then fitting, because fitting measures what is shown.
 */
#include "views/NumericListPane.h"

#include <algorithm>
#include <mutex>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/DataExchange.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureViewSlots.h"
#include "views/NumericListRows.h"

namespace {

constexpr int kListLock = 12;
constexpr int kWidthColumns = 8;

fw::CriticalSection& ListLock() { return AppState::Get().LockTable[kListLock]; }

}  // namespace

CNumericListPane::CNumericListPane(const fw::DlgTemplate& tpl, int pane, int listId)
    : CMeasureViewBase(tpl, ModeViewNumericList, pane), listId_(listId) {}

CNumericListPane::~CNumericListPane() = default;

NumericListViewSetting* CNumericListPane::SettingOf(int equipment) const {
  ViewSettingSet* views = SideViewSettings();
  if (!views || equipment < 0 || equipment >= kViewEquipments) return nullptr;
  return &views->NumericList[equipment];
}

NumericListViewSetting* CNumericListPane::Setting() const { return SettingOf(GetViewEquipment()); }

// Returns a copy made under the lock, so the text stays valid when another thread replaces the
// rows right after.
QString CNumericListPane::CellText(int row, int column) const {
  std::lock_guard lock(ListLock());
  if (row < 0 || row >= static_cast<int>(rows_->rows.size())) return QString();
  const QStringList& cells = rows_->rows[static_cast<size_t>(row)];
  return column >= 0 && column < cells.size() ? cells[column] : QString();
}

void CNumericListPane::SetRows(std::vector<QStringList> rows) {
  {
    std::lock_guard lock(ListLock());
    rows_->rows = std::move(rows);
  }
  // A value never shows cut: a column fitted to the dashes of "no value",
  // or to smaller values, grows to the widest value it shows now.
  if (!list_.GetSafeHwnd()) return;
  for (int c = 0; c < list_.GetColumnCount(); ++c) {
    const int width = list_.GetColumnWidth(c);
    if (width <= 0) continue;  // a hidden column stays hidden
    // Columns only grow here; a width the user made larger is left alone.
    if (const int need = list_.GetContentWidth(c); need > width) list_.SetColumnWidth(c, need);
  }
}

// Returns the model whatever its kind, so callers still have to test that it shows lists.
// modelKind is written only on success.
CEquipment* CNumericListPane::ListModel(const char* method, int* modelKind) const {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(GetViewEquipment(), entry) || !entry.Equipment) {
    LogView(QString::fromLatin1(method), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return nullptr;
  }
  if (modelKind) *modelKind = entry.EqID;
  return entry.Equipment;
}

bool CNumericListPane::StartPaneThread(const MeasureThreadKind& kind, std::function<void()> update) {
  MeasureViewSlots& table = MeasureViewSlots::Get();
  const fw::HWND me = GetSafeHwnd();
  // Read before the start, so that the other pane's threads can be put back if the start replaces
  // the slot's entry.
  const std::optional<MeasureViewSlot> before = table.Find(Slot());
  if (!StartUpdateThread(kind, std::move(update))) return false;
  std::optional<MeasureViewSlot> merged = table.Find(Slot());
  if (!merged) return true;
  // When the earlier view is this window itself, its threads are not carried over. Otherwise those
  // missing from the new entry are appended, compared by thread so that none is listed twice.
  if (before && before->view != me) {
    for (const MeasureViewThread& t : before->threads) {
      const bool known = std::any_of(merged->threads.begin(), merged->threads.end(),
                                     [&](const MeasureViewThread& m) { return m.thread == t.thread; });
      if (!known) merged->threads.push_back(t);
    }
  }
  if (Pane() == 0) {
    merged->view = me;
    // If the item pane started first, it stands as both view and itemView. The head then takes
    // over view and keeps the earlier itemView, or, when there was none, the earlier view if that
    // is another window.
    merged->itemView = before ? (before->itemView ? before->itemView : (before->view != me ? before->view : 0)) : 0;
  } else {
    merged->itemView = me;
    merged->view = before && before->view ? before->view : me;
  }
  table.Register(Slot(), *merged);
  return true;
}

void CNumericListPane::DoDataExchange(fw::DataExchange* pDX) { fw::DDX_Control(pDX, listId_, list_); }

void CNumericListPane::OnInitialUpdate() {
  // Calls the form's own version directly, because the base class version, which starts the
  // threads, has to wait until the rows exist.
  fw::FormView::OnInitialUpdate();
  Recreate();
  // OnDestroy stores widths only once this is set, so a pane destroyed before its list was built
  // leaves the record's widths alone.
  initialized_ = true;
  // Threads last: they show rows just built.
  CMeasureViewBase::OnInitialUpdate();
}

void CNumericListPane::StoreWidths(NumericListViewSetting& s) {
  if (!list_.GetSafeHwnd()) return;
  const int n = std::min(list_.GetColumnCount(), kWidthColumns);
  for (int c = 0; c < n; ++c) s.ColWidth[c] = list_.GetColumnWidth(c);
}

void CNumericListPane::ApplyWidths(const NumericListViewSetting& s) {
  if (!list_.GetSafeHwnd()) return;
  const int n = std::min(list_.GetColumnCount(), kWidthColumns);
  for (int c = 0; c < n; ++c) {
    // A negative width means none stored. The loop stops at the first one, and the columns from
    // there on keep the width they have.
    if (s.ColWidth[c] < 0) break;
    list_.SetColumnWidth(c, s.ColWidth[c]);
  }
}

void CNumericListPane::ApplyLook(const NumericListViewSetting& s) {
  // The point size sits in the high word: 0x000C0000 gives 12. Zero leaves the list's font as it
  // is.
  const int points = (s.Font >> 16) & 0xFFFF;
  if (points > 0) list_.SetFontSize(points);
  list_.textColor = static_cast<fw::COLORREF>(s.TextColor);
  list_.backColor = static_cast<fw::COLORREF>(s.BackColor);
  list_.SetBackgroundColor(list_.backColor);
  list_.Invalidate();
}

void CNumericListPane::Recreate() {
  NumericListViewSetting* s = Setting();
  if (!s || !list_.GetSafeHwnd()) return;
  // Both requests are cleared before the model is checked, so they do not stay pending when the
  // instrument shows no lists.
  s->Changed = 0;
  FitRequest(*s) = 0;
  list_.SetExtendedStyle(fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES | fw::LVS_EX_DOUBLEBUFFER);
  UpdateData(false);
  UpdateData(true);
  int kind = 0;
  CEquipment* model = ListModel(Pane() == 0 ? "createItemHeadAll" : "createItemListAll", &kind);
  if (!model || !numlist::ShowsLists(kind) || !model->IsHarmonicsEnable()) return;
  CreateColumns(*model, *s);
  RedrawNow();
  // Fits every column to the values just filled in, then either saves that as the first set of
  // widths or lays the stored widths over it. Columns without a stored width thus keep the fitted
  // one.
  list_.AdjustColumnWidth(-1);
  if (s->ColWidth[0] < 0)
    StoreWidths(*s);
  else
    ApplyWidths(*s);
}

// Unlike Recreate, leaves the stored widths unapplied and refits only on request. Look, redraw and
// clearing of the change flags happen even when the columns can't be rebuilt.
void CNumericListPane::ApplyStyle() {
  NumericListViewSetting* s = Setting();
  if (!s || !list_.GetSafeHwnd()) return;
  int kind = 0;
  if (CEquipment* model = ListModel(Pane() == 0 ? "createItemHeadAll" : "createItemListAll", &kind);
      model && numlist::ShowsLists(kind) && model->IsHarmonicsEnable())
    CreateColumns(*model, *s);
  ApplyLook(*s);
  RedrawNow();
  // Runs after the font and the values are set, since both decide how wide a column must be.
  if (FitRequest(*s) == 1) {
    list_.AdjustColumnWidth(-1);
    StoreWidths(*s);
  }
  s->Changed = 0;
  s->FontChanged[0] = s->FontChanged[1] = 0;
  list_.Invalidate();
}

void CNumericListPane::RedrawNow() {
  CMeasure* measure = ViewMeasure();
  const std::int64_t count = GetDataCount(measure);
  // Without data an empty snapshot goes along with count 0, so FillValues still runs and can
  // replace the old values.
  ShowSnapshot(count ? GetLatestData(measure) : CMeasureData(), count);
}

void CNumericListPane::ShowSnapshot(const CMeasureData& snapshot, std::int64_t count) {
  const NumericListViewSetting* s = Setting();
  if (!s || !list_.GetSafeHwnd()) return;
  int kind = 0;
  CEquipment* model = ListModel("updateItemListAll", &kind);
  if (!model || !AbilitiesOf(kind).views.harmonicLists || !model->IsHarmonicsEnable()) return;
  FillValues(*model, *s, snapshot, count);
}

void CNumericListPane::OnSize(fw::UINT type, int cx, int cy) {
  CMeasureViewBase::OnSize(type, cx, cy);
  if (list_.GetSafeHwnd()) list_.MoveWindow(0, 0, cx, cy);
}

void CNumericListPane::OnDestroy() {
  // The threads stop first, so none hands over a snapshot while the widths are read and the window
  // goes away.
  StopUpdateThreads();
  if (initialized_)
    if (NumericListViewSetting* s = Setting()) StoreWidths(*s);
  CMeasureViewBase::OnDestroy();
}

bool CNumericListPane::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  if (header && header->code == fw::LVN_GETDISPINFO && static_cast<int>(wParam) == listId_) {
    auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
    // The list holds no text of its own; it asks for a cell whenever it paints one, and a row or
    // column out of range yields an empty text.
    info->text = CellText(info->item.iItem, info->item.iSubItem);
    if (result) *result = 0;
    return true;
  }
  return CMeasureViewBase::OnNotify(wParam, lParam, result);
}

fw::LRESULT CNumericListPane::OnQueryMeasureStart() {
  UpdateData(true);
  if (NumericListViewSetting* s = Setting()) StoreWidths(*s);
  return 1;
}

void CNumericListPane::OnCopyViewSettings(fw::WPARAM, fw::LPARAM) {
  NumericListViewSetting* own = Setting();
  const NumericListViewSetting* first = SettingOf(0);
  // Copies the whole record of instrument 0, widths included. The pane that shows instrument 0 has
  // nothing to copy and is only rebuilt.
  if (own && first && own != first) *own = *first;
  Recreate();
}

fw::LRESULT CNumericListPane::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_EQUIPMENT_CHANGED) {
    // The widths belong to the instrument shown until now; an index from
    // outside the four records stores nothing.
    if (NumericListViewSetting* s = SettingOf(static_cast<int>(wParam));
        s && wParam < static_cast<fw::WPARAM>(kViewEquipments))
      StoreWidths(*s);
    Recreate();
    return 1;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}
