#include "views/CMeasureNumlistItem.h"

#include "base/AppState.h"
#include "base/LangText.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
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

CMeasureNumlistItem::CMeasureNumlistItem() : CNumericListPane(kItem270, 1, kListId) {}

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
  return true;
}

void CMeasureNumlistItem::FillValues(CEquipment& model, const NumericListViewSetting& s, const CMeasureData& snapshot,
                                     std::int64_t count) {
  const CMeasure* measure = ViewMeasure();
  const bool data = count != 0 && measure && measure->NumericArrived() && measure->HarmonicListFlag();
  const auto cells =
      numlist::ItemCells(model, s, s.HarmonicItemLayout, static_cast<int>(orderNames_.size()), snapshot, data);
  std::vector<QStringList> rows;
  for (int r = 0; r < orderNames_.size(); ++r) {
    const auto& c = cells[static_cast<size_t>(r)];
    rows.push_back({orderNames_[r], c[0], c[1]});
  }
  SetRows(std::move(rows));
  list_.Invalidate();
  if (data) NotifyPaint(Slot(), snapshot.primeNo);
}

void CMeasureNumlistItem::StartThreads() {
  std::shared_ptr<SnapshotHandOver> handOver = handOver_;
  const fw::HWND view = GetSafeHwnd();
  StartPaneThread(kItemThread, [handOver, view] {
    const CMeasure* measure = LiveMeasure();
    if (!measure) return;
    // Only when a start or single update asked every view, or a new list
    // of harmonic items arrived.
    std::atomic<int>& pending = AppState::Get().ViewRedrawPending[ModeViewNumericList];
    if (pending.exchange(0) == 0 && !measure->HarmonicListFlag()) return;
    CMeasureData snapshot = measure->GetLatestData();
    const std::int64_t count = snapshot.values.empty() ? 0 : measure->GetDataCount();
    HandOver<CNumericListPane>(handOver, view, std::move(snapshot), count, &CNumericListPane::ShowSnapshot);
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
