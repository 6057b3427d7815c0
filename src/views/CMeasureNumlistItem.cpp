#include "views/CMeasureNumlistItem.h"

#include <mutex>
#include <utility>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "measurement/CMeasure.h"
#include "views/NumericListRows.h"

namespace {

const fw::DlgTemplate kItem270 = {
    CMeasureNumlistItem::kFormId,
    fw::WS_CHILD,
    320,
    200,
    nullptr,
    {
        {CMeasureNumlistItem::kListId, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER, "", 0, 0, 320,
         200},
    },
};

const MeasureThreadKind kItemThread{"CMeasureNumlistItem_MeasureUpdateEvent", 0x20, "MeasureUpdateThread_NumlistItem",
                                    "MeasureUpdateThread"};

}  // namespace

// What the rows are made from besides the snapshot and the instrument: the
// pane's instrument, a copy of its record and the order rows, as the window
// showed them when it gave them to the update thread.
struct CMeasureNumlistItem::RowsBasis {
  int equipment = 0;
  NumericListViewSetting setting;
  QStringList orderNames;
};

// The basis the window gives its update thread.
struct CMeasureNumlistItem::TextSource {
  std::mutex lock;
  std::shared_ptr<const RowsBasis> basis;
};

struct CMeasureNumlistItem::ItemUpdate {
  CMeasureData snapshot;
  std::int64_t count = 0;
  // The basis the rows were made from (null: no rows made).
  std::shared_ptr<const RowsBasis> basis;
  std::vector<QStringList> rows;
  bool data = false;
};

namespace {

using ItemHandOver = NewestHandOver<CMeasureNumlistItem::ItemUpdate>;

}  // namespace

CMeasureNumlistItem::CMeasureNumlistItem()
    : CNumericListPane(kItem270, 1, kListId), textSource_(std::make_shared<TextSource>()) {}

const fw::DlgTemplate& CMeasureNumlistItem::Template() { return kItem270; }

void CMeasureNumlistItem::buildCaptions() {
  const QString text = GetLangText(4, 626);
  orderCaption_ = text.isEmpty() ? QStringLiteral("Order") : text;
  // The list's frame carries the list's name, whichever pane is told first.
  SetTitleById(kTitleTextId);
}

void CMeasureNumlistItem::OnInitialUpdate() {
  buildCaptions();
  CNumericListPane::OnInitialUpdate();
}

void CMeasureNumlistItem::OnLanguageChanged() {
  buildCaptions();
  if (list_.GetSafeHwnd() && list_.GetColumnCount() > 0) list_.SetColumnTitle(0, orderCaption_);
}

bool CMeasureNumlistItem::CreateColumns(CEquipment& model, const NumericListViewSetting& s) {
  const QStringList titles = numlist::ItemTitles(model, s);
  orderNames_.clear();
  model.GetOrderNameList(orderNames_, true);
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  list_.columnKinds.clear();
  list_.InsertColumn(0, orderCaption_, fw::LVCFMT_RIGHT, 10);
  list_.columnKinds.push_back(2);
  for (int c = 0; c < titles.size(); ++c) {
    list_.InsertColumn(c + 1, titles[c], fw::LVCFMT_RIGHT, 70);
    list_.columnKinds.push_back(2);
  }
  ApplyWidths(s);
  std::vector<QStringList> rows;
  for (const QString& order : orderNames_) rows.push_back({order, numlist::NoValue(), numlist::NoValue()});
  SetRows(std::move(rows));
  list_.SetItemCount(static_cast<int>(orderNames_.size()));
  ApplyLook(s);
  publishBasis();
  return true;
}

void CMeasureNumlistItem::publishBasis() {
  const NumericListViewSetting* s = Setting();
  std::shared_ptr<const RowsBasis> basis;
  if (s) {
    // The record is copied under the engine's acquisition lock: the
    // measurement thread latches the order lines' items from it under that
    // lock with each block and writes their selections back.
    std::lock_guard acquisition(AppState::Get().LockTable[measurelock::kAcquisition]);
    basis = std::make_shared<const RowsBasis>(RowsBasis{GetViewEquipment(), *s, orderNames_});
  }
  basis_ = basis;
  std::lock_guard lock(textSource_->lock);
  textSource_->basis = std::move(basis);
}

void CMeasureNumlistItem::FillValues(CEquipment& model, const NumericListViewSetting& s, const CMeasureData& snapshot,
                                     std::int64_t count) {
  const CMeasure* measure = ViewMeasure();
  const bool data = count != 0 && measure && measure->NumericArrived() && measure->HarmonicListFlag();
  SetRows(numlist::ItemRows(model, s, orderNames_, snapshot, data));
  list_.Invalidate();
  if (data) NotifyPaint(Slot(), snapshot.primeNo);
}

void CMeasureNumlistItem::ShowUpdate(ItemUpdate& update) {
  const NumericListViewSetting* s = Setting();
  if (update.basis && update.basis == basis_ && s && list_.GetSafeHwnd() &&
      update.basis->equipment == GetViewEquipment() && numlist::SameItemColumns(update.basis->setting, *s)) {
    SetRows(std::move(update.rows));
    list_.Invalidate();
    if (update.data) NotifyPaint(Slot(), update.snapshot.primeNo);
    return;
  }
  // The record or the rows changed after the thread took them (or the
  // thread found no instrument to ask): the thread makes the next rows from
  // what is shown now, and this update's rows are made here.
  publishBasis();
  ShowSnapshot(update.snapshot, update.count);
}

void CMeasureNumlistItem::StartThreads() {
  auto handOver = std::make_shared<ItemHandOver>();
  std::shared_ptr<TextSource> source = textSource_;
  const fw::HWND view = GetSafeHwnd();
  StartPaneThread(kItemThread, [handOver, source, view] {
    const CMeasure* measure = LiveMeasure();
    if (!measure) return;
    // Only when a start or single update asked every view, or a new list
    // of harmonic items arrived.
    std::atomic<int>& pending = AppState::Get().ViewRedrawPending[ModeViewNumericList];
    if (pending.exchange(0) == 0 && !measure->HarmonicListFlag()) return;
    ItemUpdate update;
    update.snapshot = measure->GetLatestData();
    update.count = update.snapshot.values.empty() ? 0 : measure->GetDataCount();
    {
      std::lock_guard lock(source->lock);
      update.basis = source->basis;
    }
    // The rows' thousand value texts are made here, off the window's
    // thread, which then only shows them.
    EquipmentEntry entry;
    CConfigData* config = AppServices::Get().Config();
    if (update.basis && config && config->GetEquipmentEntry(update.basis->equipment, entry) && entry.Equipment &&
        AbilitiesOf(entry.EqID).views.harmonicLists && entry.Equipment->IsHarmonicsEnable()) {
      update.data = update.count != 0 && measure->NumericArrived() && measure->HarmonicListFlag();
      update.rows = numlist::ItemRows(*entry.Equipment, update.basis->setting, update.basis->orderNames,
                                      update.snapshot, update.data);
    } else {
      update.basis.reset();
    }
    if (!handOver->Put(std::move(update))) return;
    PostToView(view, [handOver](CMeasureViewBase& v) {
      auto* pane = dynamic_cast<CMeasureNumlistItem*>(&v);
      if (std::optional<ItemUpdate> next = handOver->Take(); next && pane) pane->ShowUpdate(*next);
    });
  });
}

fw::LRESULT CMeasureNumlistItem::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_VIEW_SETUP_CHANGED: return fw::FormView::WindowProc(message, wParam, lParam);
    case fw::WM_OPEN_VIEW_SETUP: {
      NumericListViewSetting* s = Setting();
      if (!s) return 1;
      if (wParam == 0) StoreWidths(*s);
      if (wParam == 1 || wParam == 3) ApplyStyle();
      if (wParam == 2) ApplyWidths(*s);
      return 1;
    }
    default: break;
  }
  return CNumericListPane::WindowProc(message, wParam, lParam);
}
