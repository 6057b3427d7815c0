/*
 * Shows one row of measured values for the numeric list and runs the setup dialog that serves both
 * of the list's panes. CreateColumns builds the columns with placeholder cells; later the update
 * thread takes a snapshot and hands it to the window, and FillValues turns a snapshot into the
 * row's texts. The item pane is steered through WM_OPEN_VIEW_SETUP, whose wParam picks the step: 0
 * stores its widths, 1 and 3 apply the style, 2 applies the widths.
 */
#include "views/CMeasureNumlistHead.h"

#include <algorithm>
#include <iterator>

#include "base/AppInterface.h"
#include "base/AppState.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Frames.h"
#include "instrument/CEquipment.h"
#include "measurement/CMeasure.h"
#include "views/CNumericListSetupDlg.h"
#include "views/NumericListRows.h"

namespace {

const fw::DlgTemplate kHead269 = {
    CMeasureNumlistHead::kFormId,
    fw::WS_CHILD,
    320,
    30,
    nullptr,
    {
        {CMeasureNumlistHead::kListId, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER, "", 0, 0, 320,
         30},
    },
};

const MeasureThreadKind kHeadThread{"CMeasureNumlistHead_MeasureUpdateEvent", 0x10, "MeasureUpdateThread_NumlistHead",
                                    "MeasureUpdateThread"};

}  // namespace

CMeasureNumlistHead::CMeasureNumlistHead() : CNumericListPane(kHead269, 0, kListId) {}

const fw::DlgTemplate& CMeasureNumlistHead::Template() { return kHead269; }

fw::HWND CMeasureNumlistHead::GetItemView() const {
  // A stored handle counts only while a window still answers to it; a stale one falls through to
  // the registered view and then to the splitter.
  if (pairedItem && fw::Wnd::FromHandle(pairedItem)) return pairedItem;
  const CAppInterface* app = CAppInterface::Get();
  if (const fw::HWND item = app ? app->ModeViewWindow(Mode(), ModeViewNumericList, 1) : 0) return item;
  // Inside the list's splitter the item pane is the second row.
  if (auto* splitter = dynamic_cast<fw::SplitterWnd*>(GetParent()))
    if (fw::Wnd* item = splitter->GetPane(1, 0)) return item->GetSafeHwnd();
  return 0;
}

void CMeasureNumlistHead::OnInitialUpdate() {
  SetTitleById(kTitleTextId);
  CNumericListPane::OnInitialUpdate();
}

void CMeasureNumlistHead::OnLanguageChanged() { SetTitleById(kTitleTextId); }

bool CMeasureNumlistHead::CreateColumns(CEquipment& model, const NumericListViewSetting& s) {
  const QStringList titles = numlist::HeadTitles(model, s);
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  // columnKinds runs parallel to the columns, so it is emptied with them and gets one entry per
  // insert.
  list_.columnKinds.clear();
  for (int c = 0; c < titles.size(); ++c) {
    list_.InsertColumn(c, titles[c], fw::LVCFMT_RIGHT, 70);
    list_.columnKinds.push_back(2);
  }
  ApplyWidths(s);
  QStringList row;
  for (int c = 0; c < numlist::kHeadColumns; ++c) row << numlist::NoValue();
  SetRows({row});
  list_.SetItemCount(1);
  ApplyLook(s);
  return true;
}

void CMeasureNumlistHead::FillValues(CEquipment& model, const NumericListViewSetting& s, const CMeasureData& snapshot,
                                     std::int64_t count) {
  const CMeasure* measure = ViewMeasure();
  // With a count of 0, no measurement or no numeric values arrived, HeadCells is told there is no
  // data and no paint is reported.
  const bool data = count != 0 && measure && measure->NumericArrived();
  const std::array<QString, numlist::kHeadColumns> cells = numlist::HeadCells(model, s, snapshot, data);
  QStringList row;
  for (const QString& c : cells) row << c;
  SetRows({row});
  list_.SetItemCount(1);
  list_.Invalidate();
  if (data) NotifyPaint(Slot(), snapshot.primeNo);
}

void CMeasureNumlistHead::StartThreads() {
  std::shared_ptr<SnapshotHandOver> handOver = handOver_;
  const fw::HWND view = GetSafeHwnd();
  // The update captures the hand-over and the window handle, not the pane, so it holds no pointer
  // to a pane that may be destroyed first.
  StartPaneThread(kHeadThread, [handOver, view] {
    const CMeasure* measure = LiveMeasure();
    if (!measure) return;
    CMeasureData snapshot = measure->GetLatestData();
    const std::int64_t count = snapshot.values.empty() ? 0 : measure->GetDataCount();
    HandOver<CNumericListPane>(handOver, view, std::move(snapshot), count, &CNumericListPane::ShowSnapshot);
  });
}

void CMeasureNumlistHead::OnViewSetupChanged() {
  if (const NumericListViewSetting* s = Setting()) appliedMarker = s->Changed;
  ApplyStyle();
  fw::SendMessage(GetItemView(), fw::WM_OPEN_VIEW_SETUP, 3, 0);
}

void CMeasureNumlistHead::OnOpenViewSetup() {
  // The record feeds the running measurement: no setup while it runs.
  if (AppState::Get().MeasureState.load() == 1) return;
  NumericListViewSetting* s = Setting();
  if (!s) return;
  const fw::HWND item = GetItemView();
  fw::SendMessage(item, fw::WM_OPEN_VIEW_SETUP, 0, 0);
  // Both panes have stored their widths by now, so the copy below holds the current ones. The
  // copies in both directions need ColWidth to have exactly 8 entries.
  StoreWidths(*s);
  int savedWidths[8];
  std::copy(std::begin(s->ColWidth), std::end(s->ColWidth), savedWidths);
  // Cleared before the dialog opens, so that a nonzero value afterwards shows that
  // OnViewSetupChanged ran meanwhile.
  appliedMarker = 0;
  const int equipment = GetViewEquipment();
  const fw::INT_PTR answer = OpenNumericListSetup(isAnalyze != 0, equipment, this);
  // The dialog put the record back after a cancelled Apply.
  const bool restored = answer != fw::IDOK && appliedMarker != 0;
  s = Setting();
  if (!s) return;
  ApplyStyle();
  fw::SendMessage(item, fw::WM_OPEN_VIEW_SETUP, 1, 0);
  // If Apply left appliedMarker at 2 and the user then cancelled, the saved widths return to the
  // record and to both panes; a plain cancel leaves 0 and skips this.
  if (restored) {
    std::copy(std::begin(savedWidths), std::end(savedWidths), s->ColWidth);
    ApplyWidths(*s);
    fw::SendMessage(item, fw::WM_OPEN_VIEW_SETUP, 2, 1);
  }
}
