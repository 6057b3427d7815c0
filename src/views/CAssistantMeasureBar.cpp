/*
 * Keeps the bar view's graph windows in step with its setting record and the newest measurement.
 * The update thread runs ThreadUpdate, which hands a snapshot over to drawFrom; direct redraws
 * reach the same drawFrom through updateGraphAll, and there the plan is applied to the graphs.
 * Where the number of shown traces may have changed, layoutGraphs runs before the redraw so that
 * the right windows are visible. The bar values of a graph are written under its FieldsLock.
 */
#include "views/CAssistantMeasureBar.h"

#include <mutex>
#include <optional>
#include <utility>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "views/CBarSetupDlg.h"

namespace {

const fw::DlgTemplate kBarTemplate{
    CAssistantMeasureBar::kTemplateId,
    fw::WS_CHILD,
    320,
    200,
    nullptr,
    {
        // The area the graph windows share; never drawn.
        {CAssistantMeasureBar::kFrameId, fw::CtlKind::Static, fw::SS_LEFT | fw::DLG_HIDDEN, nullptr, 0, 0, 320, 200},
    },
};

const MeasureThreadKind kBarThread{"CAssistantMeasureBar_MeasureUpdateEvent", 0x1, "MeasureUpdateThread_Bar",
                                   "MeasureUpdateThread", true};

}  // namespace

const fw::DlgTemplate& CAssistantMeasureBar::Template() { return kBarTemplate; }
const MeasureThreadKind& CAssistantMeasureBar::ThreadKind() { return kBarThread; }

CAssistantMeasureBar::CAssistantMeasureBar()
    : CMeasureViewBase(kBarTemplate, kSlot), state_(std::make_shared<SnapshotHandOver>()) {
  // The graph objects exist from here on, their windows only after createGraphs. That is why the
  // other methods test GetSafeHwnd and not the pointer.
  for (auto& g : graphs_) g = std::make_unique<CGraphWindow>();
}

CAssistantMeasureBar::~CAssistantMeasureBar() { StopUpdateThreads(); }

// Returns a pointer into the settings, not a copy: what callers change through it is changed in
// the record itself.
BarViewSetting* CAssistantMeasureBar::Setting() const {
  ViewSettingSet* set = SideViewSettings();
  return set ? &set->Bar[GetViewEquipment()] : nullptr;
}

NumericListViewSetting* CAssistantMeasureBar::ListSetting() const {
  ViewSettingSet* set = SideViewSettings();
  return set ? &set->NumericList[GetViewEquipment()] : nullptr;
}

// Without a record this is 1, so callers that pass countTraces() - 1 to layoutGraphs never pass a
// negative index.
int CAssistantMeasureBar::countTraces() const {
  const BarViewSetting* s = Setting();
  return s ? barview::CountTraces(*s) : 1;
}

// The frame's place in client coordinates, or an empty rectangle when the control does not exist.
fw::RECT CAssistantMeasureBar::frameRect() const {
  fw::RECT r{};
  if (fw::Wnd* frame = GetDlgItem(kFrameId)) {
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
  }
  return r;
}

void CAssistantMeasureBar::createGraphs() {
  const fw::RECT r = frameRect();
  for (int i = 0; i < barview::kGraphWindows; ++i) {
    CGraphWindow& g = *graphs_[i];
    // Existing windows are passed over, so the method can be called before each draw. A new window
    // covers the whole frame and stays hidden until layoutGraphs gives it its place.
    if (g.GetSafeHwnd()) continue;
    if (g.Create(fw::WS_CHILD | fw::WS_VISIBLE, r, this, static_cast<fw::UINT>(kGraphId + i), 0))
      g.ShowWindow(fw::SW_HIDE);
  }
}

void CAssistantMeasureBar::layoutGraphs(int k) {
  const fw::RECT frame = frameRect();
  const int n = k + 1;
  for (int i = 0; i < barview::kGraphWindows; ++i) {
    CGraphWindow& g = *graphs_[i];
    if (!g.GetSafeHwnd()) continue;
    if (i < n) {
      g.MoveWindow(barview::GraphRect(frame, n, i));
      g.ShowWindow(fw::SW_SHOW);
    } else {
      g.ShowWindow(fw::SW_HIDE);
    }
  }
}

void CAssistantMeasureBar::getParam() {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  BarViewSetting* s = Setting();
  if (!config || !config->GetEquipmentEntry(GetViewEquipment(), entry) || !entry.Equipment || !s) {
    LogView(QStringLiteral("getParam"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  // This overwrites the YScaleType values in the record. LoadLayout does not come through here, so
  // loaded scale types stand until the next reloadAll.
  barview::DeriveScaleTypes(*entry.Equipment, *s);
}

// createGraphs has to come first, as layoutGraphs skips graphs that have no window yet.
void CAssistantMeasureBar::reloadAll() {
  createGraphs();
  getParam();
  layoutGraphs(countTraces() - 1);
  updateGraphAll();
}

void CAssistantMeasureBar::updateGraphAll() {
  CMeasure* measure = ViewMeasure();
  const std::int64_t count = GetDataCount(measure);
  drawFrom(GetLatestData(measure), count);
}

void CAssistantMeasureBar::drawFrom(const CMeasureData& snapshot, std::int64_t count) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(GetViewEquipment(), entry) || !entry.Equipment) {
    LogView(QStringLiteral("updateGraphAll"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  // For an instrument without bar values the graphs are left untouched, not cleared.
  if (!AbilitiesOf(entry.EqID).views.barValues) return;
  BarViewSetting* s = Setting();
  NumericListViewSetting* list = ListSetting();
  if (!s || !list) return;
  // Repeated here because the instrument may have become known only after the view was built.
  createGraphs();
  const CMeasure* measure = ViewMeasure();
  // Without a measure the flag counts as set, so the plan is still made from the harmonic layout.
  const bool harmonics = measure ? measure->HarmonicListFlag() : true;
  const barview::BarPlan plan =
      barview::PlanBarTraces(*entry.Equipment, *s, list->HarmonicItemLayout, harmonics, snapshot, count);
  // The record keeps the range values last looked up.
  for (const barview::TraceRanges& r : plan.ranges) {
    s->VoltageRangeValue = r.voltage;
    s->CurrentRangeValue = r.current;
    s->CurrentSensor = r.sensor;
  }
  bool shownData = false;
  for (int g = 0; g < barview::kGraphWindows; ++g) {
    CGraphWindow& w = *graphs_[g];
    if (!w.GetSafeHwnd()) continue;
    const barview::GraphPlan& p = plan.graphs[g];
    // Cleared before the trace test, so a window that lost its trace does not keep the old one.
    w.ClearTraces();
    if (p.trace < 0) continue;
    {
      std::lock_guard lock(w.FieldsLock());
      w.barValues = p.values;
      if (p.configured) w.scaleTextOn = 1;
    }
    w.SetTrace(p.trace, p.color, 0, 0, p.shown);
    {
      std::lock_guard lock(w.FieldsLock());
      // The scale can go in only after SetTrace, because the entry is looked up in the graph's
      // map. If it is missing, the scale is left out and the redraw goes on.
      if (auto it = w.traces.find(p.trace); it != w.traces.end()) {
        it->second.upper = GraphWord(static_cast<float>(p.upper));
        it->second.lower = GraphWord(static_cast<float>(p.lower));
      }
    }
    w.TakeModelAnswers();
    w.RedrawWindow();
    shownData = shownData || p.hasValues;
  }
  // Reported once per snapshot, however many graphs were drawn, and only if at least one of them
  // had values.
  if (shownData) NotifyPaint(Slot(), snapshot.primeNo);
}

void CAssistantMeasureBar::OnInitialUpdate() {
  SetTitleById(kTitleTextId);
  reloadAll();
  // The base call comes last: the update thread it starts should find the graphs in place.
  CMeasureViewBase::OnInitialUpdate();
}

void CAssistantMeasureBar::OnLanguageChanged() { SetTitleById(kTitleTextId); }

// Static on purpose: it runs on the update thread and works with the shared hand-over and the
// window handle, not with members of the view.
void CAssistantMeasureBar::ThreadUpdate(const std::shared_ptr<SnapshotHandOver>& state, fw::HWND view) {
  std::atomic<int>& pending = AppState::Get().ViewRedrawPending[kSlot];
  const CMeasure* measure = LiveMeasure();
  if (!measure) return;
  // Without harmonic data there is nothing new to draw, unless a redraw was asked for.
  if (pending.load() == 0 && !measure->HarmonicListFlag()) return;
  CMeasureData snapshot = measure->GetLatestData();
  // An empty snapshot is passed on with count 0, which the plan treats as no data.
  const std::int64_t count = snapshot.values.empty() ? 0 : measure->GetDataCount();
  HandOver(state, view, std::move(snapshot), count, &CAssistantMeasureBar::drawFrom);
  // Reset only after the hand-over, so the early return without a measure leaves the request
  // standing.
  pending = 0;
}

void CAssistantMeasureBar::StartThreads() {
  std::shared_ptr<SnapshotHandOver> state = state_;
  const fw::HWND view = GetSafeHwnd();
  // The thread gets copies of the shared pointer and the handle instead of this, so the hand-over
  // state lives as long as either side uses it.
  StartUpdateThread(kBarThread, [state, view] { ThreadUpdate(state, view); });
}

void CAssistantMeasureBar::OnSize(fw::UINT type, int cx, int cy) {
  CMeasureViewBase::OnSize(type, cx, cy);
  fw::Wnd* frame = GetDlgItem(kFrameId);
  if (!frame) return;
  fw::RECT r = frameRect();
  fw::RECT client{};
  GetClientRect(&client);
  // The frame keeps its upper left corner and stretches to the client's lower right; the graphs
  // then follow it.
  r.right = client.right;
  r.bottom = client.bottom;
  frame->MoveWindow(r, false);
  if (graphs_[0]->GetSafeHwnd()) layoutGraphs(countTraces() - 1);
}

void CAssistantMeasureBar::OnViewSetupChanged() {
  BarViewSetting* s = Setting();
  if (!s) return;
  // Saved before the flag is cleared below: OnOpenViewSetup reads setupChanged after its dialog
  // closes to learn whether an Apply took place.
  setupChanged = s->Changed;
  layoutGraphs(countTraces() - 1);
  updateGraphAll();
  s->Changed = 0;
}

void CAssistantMeasureBar::OnOpenViewSetup() {
  // The settings stay as they are while a measurement runs.
  if (AppState::Get().MeasureState.load() == 1) return;
  BarViewSetting* s = Setting();
  NumericListViewSetting* list = ListSetting();
  if (!s || !list) return;
  const BarViewSetting before = *s;
  CBarSetupDlg dlg(this, isAnalyze, GetViewEquipment());
  // Zeroed before the dialog, so a value other than 0 afterwards comes from a change made while it
  // was open.
  setupChanged = 0;
  const fw::INT_PTR answer = dlg.DoModal();
  if (answer == fw::IDCANCEL) {
    if (setupChanged == 0) return;
    // An Apply changed the record: put it back, with the instrument's
    // harmonic items that follow it.
    *s = before;
    // Restoring the copy also brought back the old flag, so the change is marked again; the end of
    // the method clears it.
    s->Changed = setupChanged;
    barview::RebuildHarmonicItems(*s, *list);
    if (!isAnalyze) {
      CConfigData* config = AppServices::Get().Config();
      EquipmentEntry entry;
      if (config && config->GetEquipmentEntry(GetViewEquipment(), entry) && entry.Equipment)
        entry.Equipment->SetNumericListParam();
    }
  } else if (s->Changed == 0) {
    // OK with no change left to show, for example after an Apply that was already drawn.
    return;
  }
  layoutGraphs(countTraces() - 1);
  updateGraphAll();
  s->Changed = 0;
}

void CAssistantMeasureBar::OnCopyViewSettings(fw::WPARAM, fw::LPARAM) {
  ViewSettingSet* set = SideViewSettings();
  if (!set) return;
  set->Bar[GetViewEquipment()] = set->Bar[0];
  reloadAll();
}

// The order and widths of these fields must match LoadLayout, or stored layouts are misread.
// Function and element are not part of the block. An archive error is logged here and goes no
// further, unlike in LoadLayout.
void CAssistantMeasureBar::StoreLayout(fw::Archive& ar) {
  const BarViewSetting* s = Setting();
  if (!s) return;
  try {
    ar.WriteInt32(s->StartOrder);
    ar.WriteInt32(s->EndOrder);
    for (int i = 0; i < kBarTraces; ++i) {
      ar.WriteInt32(s->Trace[i]);
      ar.WriteFloat(s->VZoom[i]);
      ar.WriteInt32(s->YScaleType[i]);
      ar.WriteInt32(s->Color[i]);
    }
  } catch (const fw::ArchiveException& e) {
    LogView(QStringLiteral("storeLayout"), QStringLiteral("Archive"), QString::fromLatin1(e.what()), LogError);
  }
}

void CAssistantMeasureBar::LoadLayout(fw::Archive& ar) {
  BarViewSetting* s = Setting();
  if (!s) return;
  try {
    // Each value goes into the record as it is read: a block that ends
    // early keeps what it held.
    s->StartOrder = ar.ReadInt32();
    s->EndOrder = ar.ReadInt32();
    for (int i = 0; i < kBarTraces; ++i) {
      s->Trace[i] = ar.ReadInt32();
      s->VZoom[i] = ar.ReadFloat();
      s->YScaleType[i] = ar.ReadInt32();
      s->Color[i] = ar.ReadInt32();
    }
  } catch (const fw::ArchiveException&) {
    // Shows the values that did arrive, then passes the error on so that the caller knows the
    // block was short.
    layoutGraphs(countTraces() - 1);
    updateGraphAll();
    throw;
  }
  layoutGraphs(countTraces() - 1);
  updateGraphAll();
}

fw::LRESULT CAssistantMeasureBar::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_RELOAD_SETTINGS:
      // Only the message with both parameters 0 reloads; other forms count as handled.
      if (wParam != 0 || lParam != 0) return 1;
      for (auto& g : graphs_) {
        if (!g->GetSafeHwnd()) continue;
        g->ClearTraces();
        {
          std::lock_guard lock(g->FieldsLock());
          // Old bars are dropped first, since reloadAll may return without drawing when no
          // instrument is found.
          g->barValues.clear();
        }
        g->TakeModelAnswers();
        g->Invalidate();
      }
      reloadAll();
      return 1;
    case fw::WM_PRIVATE_6058:
    case fw::WM_PRIVATE_6059: return 1;
    default: break;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}
