/*
 * Draws phasor diagrams by computing each update as plain data and then applying it to at most two
 * graph windows. ComputeVectorUpdate touches no window, so the update thread and a direct redraw
 * share it; both reach it through State::Run, which numbers the results. Run sees nothing but the
 * copies in State, so refreshState has to fill them first on the view's own thread. The thread
 * posts its result to the view, and applyUpdate drops one that was computed before the result
 * already shown. The analyze view takes the same path with other data sources and display values.
 */
#include "views/CAssistantMeasureVector.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "views/CGraphWindow.h"
#include "views/CVectorSetupDlg.h"
#include "views/VectorTexts.h"

namespace {

// The graph windows are not part of the template: createGraphs makes them at run time, and
// layoutGraphs places them inside this frame's rectangle.
const fw::DlgTemplate kVector1593{
    CAssistantMeasureVector::kTemplateId,
    fw::WS_CHILD,
    470,
    368,
    nullptr,
    {
        // Marks the area the graph windows share; never shown.
        {CAssistantMeasureVector::kFrameId, fw::CtlKind::Static, fw::SS_LEFT, "", 0, 7, 469, 354},
    },
};

const MeasureThreadKind kVectorThread{"CAssistantMeasureVector_MeasureUpdateEvent", 0x80, "MeasureUpdateThread_Vector",
                                      "MeasureUpdateThread"};

constexpr int kNoDisplayRecord = -1;  // the newest record

void LogEquipmentMissing(const char* method) {
  WriteAppLog(QString(), QStringLiteral("CAssistantMeasureVector"), QString::fromLatin1(method),
              QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
}

// The instrument kinds that measure vector quantities.
bool HasVectors(int modelKind) { return AbilitiesOf(modelKind).views.vectors; }

// True guarantees a non-null entry.Equipment, so callers dereference it without a further check.
bool FindEquipment(int index, EquipmentEntry& entry) {
  CConfigData* cfg = AppServices::Get().Config();
  return cfg && cfg->GetEquipmentEntry(index, entry) && entry.Equipment;
}

// Where the PLL frequencies of the two harmonic groups lie in the
// controller's snapshots; -1 where the layout has none (a group that was
// not laid out keeps position 0, which is never a frequency).
std::array<long long, 2> PllFrequencyPositions(const CMeasure* measure) {
  std::array<long long, 2> pos{{-1, -1}};
  if (!measure || !measure->HasDataLayout()) return pos;
  const DataLayout layout = measure->GetDataLayout();
  // Extra positions of 0 and 120 give {-1, 120}.
  for (size_t g = 0; g < pos.size(); ++g)
    if (layout.HarmonicExtraPos[g] > 0) pos[g] = layout.HarmonicExtraPos[g];
  return pos;
}

// The ranges of 100 survive where the store is absent or the unit is missing.
struct TraceObject {
  VectorPanelObject panel;
  float voltageRange = 100.0f;
  float currentRange = 100.0f;
};

// The element or wiring unit trace t shows, with the ranges its circle
// stands for. The ranges are those the configuration store gives for its
// measure side, 100 where it has none.
TraceObject ResolveTrace(CEquipment& model, int object) {
  TraceObject r;
  VectorPanelObject& p = r.panel;
  CConfigData* cfg = AppServices::Get().Config();
  const int n = model.GetElementNum(false);
  const bool drawsElements = model.IsVectorDrawExtend();
  const VectorObject ro = ResolveVectorObject(object, n, drawsElements);
  p.object = object;
  p.elementCount = n;
  // An element needs no wiring look-up; its own two ranges are enough, and ComputeTrace ignores
  // the pattern in this mode.
  if (ro.inRange && ro.elementMode) {
    p.elementMode = true;
    p.firstElement = ro.element;
    if (cfg) {
      cfg->GetElementVoltageRange(ro.element, &r.voltageRange);
      cfg->GetElementCurrentRange(ro.element, &r.currentRange);
    }
    return r;
  }
  // An object from a settings file that no unit of the instrument can be,
  // and a unit the wiring does not have, are drawn as a missing unit.
  bool missing = !ro.inRange || ro.rangeUnit < 0 || ro.rangeUnit > 0xFFFF;
  int first = 0;
  int code = 0;
  if (!missing) {
    // The check against 0xFFFF makes this cast lossless; without it 65536 would wrap round to unit
    // 0.
    std::uint16_t index = static_cast<std::uint16_t>(ro.rangeUnit);
    first = model.GetElementRangeNext(&index, &code);
    missing = first < 0 || first >= n;
  }
  // An unknown wiring code is drawn as P1W2 but keeps its first element, so its ranges are still
  // looked up. Only a missing unit falls back to element 0.
  if (missing || code < kWiringP1W2 || code > kWiringV3A3) {
    if (missing) first = 0;
    code = kWiringP1W2;
  }
  p.unitMissing = missing;
  p.firstElement = first;
  p.pattern = code;
  // A model whose objects are the units only (ΣA, ΣB as its setup offers
  // them) numbers them from 0 whatever its element count: the unit's phase
  // values and its name follow that number.
  p.unitObject = !drawsElements;
  // With four elements, object 5 is unit 1 on a model that draws elements; on a units-only model
  // object 1 is unit 1.
  p.unit = drawsElements ? (object >= n ? object - n : 0) : object;
  if (!missing && cfg) {
    // A P1W2 unit takes the ranges of its first element alone; for the other patterns the look-up
    // also needs the wiring code.
    if (code == kWiringP1W2) {
      cfg->GetElementVoltageRange(first, &r.voltageRange);
      cfg->GetElementCurrentRange(first, &r.currentRange);
    } else {
      cfg->GetMaxVoltageRange(first, &r.voltageRange, code);
      cfg->GetMaxCurrentRange(first, &r.currentRange, code);
    }
  }
  return r;
}

void ComputeTrace(const VectorUpdateInput& in, CEquipment& model, int modelKind, const CMeasureData& s,
                  const std::array<long long, 2>& pllPos, int t, int radius, VectorWindowUpdate& w) {
  // Works in three steps: resolve the object and its ranges, gather its values, then turn both
  // into lines and texts. The caller has already set the window's flags and trace number.
  const TraceObject to = ResolveTrace(model, in.setting.Object[t]);
  const VectorPanelObject& obj = to.panel;

  VectorPanelSource src;
  src.model = &model;
  src.modelKind = modelKind;
  src.values = &s.values;
  src.pllFrequencyPos = pllPos;
  // Captures by reference, which holds because src does not outlive this call. Without a callback
  // the value is 0 and the text stays as it was.
  src.displayValue = [&](int q, int element, int unit, int first, QString* text) {
    return in.displayValue ? in.displayValue(model, q, element, unit, first, text) : 0.0;
  };
  const VectorTraceValues v = GatherVectorTraceValues(src, obj);

  const float crest = model.GetCrestFactorMax();
  // The gathered geometry lacks what depends on the window and the settings; radius, ranges and
  // magnifications must be filled in before the lines are built.
  VectorTraceInput g = v.geometry;
  g.radius = radius;
  g.crestFactor = crest;
  g.voltageRange = to.voltageRange;
  g.currentRange = to.currentRange;
  g.voltageMag = in.setting.UMag[t];
  g.currentMag = in.setting.IMag[t];
  // The array has a fixed size; lineCount tells how many of its entries count.
  w.lineCount = BuildVectorLines(g, w.lines);
  w.pattern = obj.elementMode ? kWiringP1W2 : obj.pattern;

  VectorPanelTexts& texts = w.texts;
  texts.scale =
      VectorScaleText(crest, to.voltageRange, to.currentRange, in.setting.UMag[t], in.setting.IMag[t], obj.unitMissing);
  // Block 0 is the header and the element blocks follow from 1. A first element of 1 with two
  // blocks fills blocks 1 and 2 for elements 2 and 3; the limit of 3 keeps the index from passing
  // 3.
  texts.blocks[0] = BuildVectorHeader(src, obj, v);
  for (int i = 0; i < v.blockCount && i < 3; ++i)
    texts.blocks[static_cast<size_t>(i) + 1] = VectorElementBlock(obj.firstElement + i + 1, g.snapshotHasValues,
                                                                  v.blockText[static_cast<size_t>(i)], v.phaseLine);
  // The blocks are filled even when hidden; the Numeric setting decides this flag alone.
  texts.blocksVisible = in.setting.Numeric == 1;
}

// Guards g_sliderSource.
std::mutex g_sliderLock;
std::function<int()> g_sliderSource;

}  // namespace

// Leaves changed false when the instrument is missing, has no vector quantities or holds no data,
// and the windows then keep their picture.
VectorUpdate ComputeVectorUpdate(const VectorUpdateInput& in) {
  VectorUpdate out;
  EquipmentEntry entry;
  if (!FindEquipment(in.equipment, entry)) {
    LogEquipmentMissing("updateGraphAll");
    return out;
  }
  if (!HasVectors(entry.EqID)) return out;
  CMeasure* measure = MeasureFrame::Get().Measure(in.equipment);
  // A missing callback counts as no data. The measure may be null here, so dataCount has to cope
  // with that.
  if (!in.dataCount || !in.latestData || in.dataCount(measure) == 0) return out;
  // The snapshot copy takes the data lock itself; nothing below holds it.
  const CMeasureData s = in.latestData(measure);
  // Until numeric data has arrived a shown trace still gets its window cleared and repainted, but
  // the trace number stays -1 and nothing is drawn in it.
  const bool rangeReady = measure && measure->NumericArrived();
  const std::array<long long, 2> pllPos = PllFrequencyPositions(measure);
  CEquipment& model = *entry.Equipment;

  out.changed = true;
  out.number = s.primeNo;
  // Counts windows while t counts traces. With Trace {0, 1}, trace 0 clears window 0 and moves on,
  // trace 1 then takes window 0, and window 1 is left untouched.
  size_t b = 0;
  for (int t = 0; t < kVectorTraces; ++t) {
    VectorWindowUpdate& w = out.windows[b];
    w.cleared = true;
    if (in.setting.Trace[t] == 0) continue;  // the next shown trace takes this window
    w.repaint = true;
    if (rangeReady) {
      w.trace = t;
      ComputeTrace(in, model, entry.EqID, s, pllPos, t, in.radius[b], w);
      if (!s.values.empty()) out.showsData = true;
    }
    ++b;
  }
  return out;
}

// ---- The view ---------------------------------------------------------------

// What the update thread works from: the inputs the view copied and the
// order of the updates. The thread never touches the view itself.
struct CAssistantMeasureVector::State {
  std::mutex inputLock;  // input and view
  VectorUpdateInput input;
  fw::HWND view = 0;
  std::mutex runLock;  // one update at a time; sequence
  std::uint64_t sequence = 0;

  // Holds inputLock just for the copy, so the view can store new inputs while a long computation
  // runs.
  VectorUpdate Run() {
    VectorUpdateInput in;
    {
      std::lock_guard lock(inputLock);
      in = input;
    }
    // Numbering under the same lock as the computation makes a higher number mean a later
    // computation. The first number is 1, which leaves 0 for updates that did not come through
    // here.
    std::lock_guard lock(runLock);
    VectorUpdate up = ComputeVectorUpdate(in);
    up.sequence = ++sequence;
    return up;
  }
};

const fw::DlgTemplate& CAssistantMeasureVector::Template() { return kVector1593; }

CAssistantMeasureVector::CAssistantMeasureVector()
    : CMeasureViewBase(kVector1593, kSlot), state_(std::make_shared<State>()) {}

// Stops the threads while the members of this class still exist.
CAssistantMeasureVector::~CAssistantMeasureVector() { StopUpdateThreads(); }

// Null for an index out of range, a window not yet created and one whose handle is gone; callers
// skip that window.
CGraphWindow* CAssistantMeasureVector::Graph(int i) const {
  if (i < 0 || i >= static_cast<int>(graphs_.size())) return nullptr;
  CGraphWindow* g = graphs_[static_cast<size_t>(i)].get();
  return g && g->GetSafeHwnd() ? g : nullptr;
}

// Points into the settings store itself, so a write through it changes the stored settings. Null
// without a store or with an instrument index outside it.
VectorViewSetting* CAssistantMeasureVector::SettingRecord() const {
  ViewSettingSet* set = SideViewSettings();
  const int eq = GetViewEquipment();
  if (!set || eq < 0 || eq >= kViewEquipments) return nullptr;
  return &set->Vector[eq];
}

float CAssistantMeasureVector::GetDisplayValue(int quantity, int element, int unit, int firstElement, QString* text,
                                               CEquipment& model) {
  return static_cast<float>(
      model.GetDisplayValue(quantity, element, unit, firstElement, text, isAnalyze, kNoDisplayRecord));
}

VectorUpdateInput CAssistantMeasureVector::MakeUpdateInput() const {
  VectorUpdateInput in;
  in.equipment = GetViewEquipment();
  in.analyze = isAnalyze != 0;
  const int side = isAnalyze;
  in.dataCount = [](const CMeasure* m) -> std::int64_t { return m ? m->GetDataCount() : 0; };
  in.latestData = [](const CMeasure* m) { return m ? m->GetLatestData() : CMeasureData(); };
  // Captures the side by value and not the view, so the update thread can call it without touching
  // the view. The detour through float gives the same rounding as GetDisplayValue.
  in.displayValue = [side](CEquipment& model, int q, int e, int u, int first, QString* text) {
    return static_cast<double>(static_cast<float>(model.GetDisplayValue(q, e, u, first, text, side, kNoDisplayRecord)));
  };
  return in;
}

// With both traces off the result is 1, so one empty window stays visible. Callers subtract 1 to
// get the last index layoutGraphs expects.
int CAssistantMeasureVector::getTraceCount() const {
  const VectorViewSetting* s = SettingRecord();
  const int count = s ? (s->Trace[0] == 1) + (s->Trace[1] == 1) : 0;
  return count == 0 ? 1 : count;
}

void CAssistantMeasureVector::setTitle() { SetTitleById(kTitleTextId); }

// Can be called repeatedly: a window that already exists is skipped, and one that failed before is
// tried again.
void CAssistantMeasureVector::createGraphs() {
  fw::Wnd* frame = GetDlgItem(kFrameId);
  if (!frame) return;
  fw::RECT r;
  frame->GetWindowRect(&r);
  // Child windows are placed in client coordinates, while GetWindowRect answers in screen
  // coordinates.
  ScreenToClient(&r);
  for (size_t i = 0; i < graphs_.size(); ++i) {
    if (Graph(static_cast<int>(i))) continue;
    auto g = std::make_unique<CGraphWindow>();
    // Fails while the view's instrument has no model; the next change of
    // the instrument tries again.
    if (!g->Create(fw::WS_VISIBLE, r, this, static_cast<fw::UINT>(kGraphId0) + static_cast<fw::UINT>(i), 0)) continue;
    // Stays hidden until layoutGraphs gives it its place, since it was created over the whole
    // frame.
    g->ShowWindow(fw::SW_HIDE);
    graphs_[i] = std::move(g);
  }
}

// The base call stands last because it starts the thread; by then the windows exist and the first
// inputs are stored.
void CAssistantMeasureVector::OnInitialUpdate() {
  setTitle();
  if (fw::Wnd* frame = GetDlgItem(kFrameId)) frame->ShowWindow(fw::SW_HIDE);
  {
    std::lock_guard lock(state_->inputLock);
    state_->view = GetSafeHwnd();
  }
  createGraphs();
  getParam();
  CMeasureViewBase::OnInitialUpdate();  // the update thread, live views only
}

void CAssistantMeasureVector::StartThreads() {
  // The thread's function holds the shared state and not the view, so the state outlives the view
  // if a run is still under way.
  std::shared_ptr<State> state = state_;
  refreshState();
  StartUpdateThread(kVectorThread, [state] {
    VectorUpdate up = state->Run();
    if (!up.changed) return;
    fw::HWND view;
    {
      std::lock_guard lock(state->inputLock);
      view = state->view;
    }
    // Windows are touched on the view's thread only, so the result travels there as a message and
    // is moved into it rather than copied.
    CMeasureViewBase::PostToView(view, [up = std::move(up)](CMeasureViewBase& v) {
      if (auto* vector = dynamic_cast<CAssistantMeasureVector*>(&v)) vector->applyUpdate(up);
    });
  });
}

void CAssistantMeasureVector::OnSize(fw::UINT type, int cx, int cy) {
  CMeasureViewBase::OnSize(type, cx, cy);
  fw::Wnd* frame = GetDlgItem(kFrameId);
  if (!frame) return;
  fw::RECT r;
  frame->GetWindowRect(&r);
  ScreenToClient(&r);
  // Keeps the frame's top left corner and stretches it to the client area's edge: at (0, 11) in an
  // area of 800 by 600 it becomes 800 by 589.
  frame->MoveWindow(r.left, r.top, std::max(0, cx - r.left), std::max(0, cy - r.top), false);
  if (!Graph(0) && !Graph(1)) return;
  layoutGraphs(getTraceCount() - 1);
  // The lines were computed for the old radius, so a new size needs a new computation and not just
  // a repaint.
  updateGraphAll();
}

void CAssistantMeasureVector::layoutGraphs(int last) {
  fw::Wnd* frame = GetDlgItem(kFrameId);
  if (!frame) return;
  // Even a last index of -1 leaves one window shown.
  const int n = std::clamp(last + 1, 1, 2);
  fw::RECT r;
  frame->GetWindowRect(&r);
  ScreenToClient(&r);
  // A frame 600 high shared by two gives h = 300: windows 285 high at offsets 0 and 300, with a
  // strip of 15 left free below each.
  const int h = static_cast<std::uint16_t>((r.bottom - r.top) / n);
  for (int i = 0; i < 2; ++i) {
    CGraphWindow* g = Graph(i);
    if (!g) continue;
    if (i < n) {
      g->MoveWindow(r.left, r.top + h * i, r.right - r.left, std::max(0, h - 15), true);
      g->ShowWindow(fw::SW_SHOW);
    } else {
      g->ShowWindow(fw::SW_HIDE);
    }
  }
}

void CAssistantMeasureVector::getParam() {
  createGraphs();
  layoutGraphs(getTraceCount() - 1);
  EquipmentEntry entry;
  if (!FindEquipment(GetViewEquipment(), entry)) LogEquipmentMissing("getParam");
  updateGraphAll();
}

// The copies the update thread works from: settings, instrument, radii.
void CAssistantMeasureVector::refreshState() {
  // Everything is collected before the lock is taken, so the thread waits for no more than the
  // final store. A window that does not exist leaves its radius at 0.
  VectorUpdateInput in = MakeUpdateInput();
  if (const VectorViewSetting* s = SettingRecord()) in.setting = *s;
  for (int i = 0; i < 2; ++i)
    if (CGraphWindow* g = Graph(i)) in.radius[static_cast<size_t>(i)] = g->GetVectorRadius();
  std::lock_guard lock(state_->inputLock);
  state_->input = std::move(in);
  state_->view = GetSafeHwnd();
}

// Same computation as on the thread, applied directly. Run may wait here until a computation on
// the thread is done.
void CAssistantMeasureVector::updateGraphAll() {
  refreshState();
  VectorUpdate up = state_->Run();
  if (up.changed) applyUpdate(up);
}

void CAssistantMeasureVector::applyUpdate(const VectorUpdate& up) {
  // An update the thread computed before one this thread already showed.
  if (up.sequence != 0 && up.sequence < appliedSequence_) return;
  // With 7 shown, a queued 6 was dropped above, while 8 is applied and moves the mark to 8. An
  // unnumbered update passes and leaves the mark as it is.
  appliedSequence_ = std::max(appliedSequence_, up.sequence);
  bool painted = false;
  for (size_t b = 0; b < up.windows.size(); ++b) {
    const VectorWindowUpdate& w = up.windows[b];
    CGraphWindow* g = Graph(static_cast<int>(b));
    if (!g) continue;
    if (w.cleared) g->ClearTraces();
    if (w.trace >= 0 && w.trace < kVectorTraces) {
      g->SetTrace(w.trace, 0, 0, 0, true);
      // Kept by trace, not by window: trace 1 may be shown in window 0.
      VectorLines& entries = vectorEntries_[static_cast<size_t>(w.trace)];
      entries = w.lines;
      std::array<int, 4 * kVectorLinesMax> flat{};
      for (size_t k = 0; k < entries.size(); ++k) {
        flat[4 * k] = entries[k].x0;
        flat[4 * k + 1] = entries[k].y0;
        flat[4 * k + 2] = entries[k].x1;
        flat[4 * k + 3] = entries[k].y1;
      }
      g->SetVectorLines(w.pattern, flat.data(), w.lineCount);
      ShowVectorTextPanel(*g, w.texts);
    }
    if (w.repaint) {
      g->TakeModelAnswers();
      g->Invalidate(true);
      g->UpdateWindow();
      painted = painted || (w.trace >= 0 && g->IsWindowVisible());
    }
  }
  // Reported only if a visible window got a trace and the snapshot had values; an empty diagram is
  // not announced.
  if (painted && up.showsData) NotifyPaint(kSlot, up.number);
}

void CAssistantMeasureVector::resetGraph0() {
  CGraphWindow* g = Graph(0);
  if (!g) return;
  g->ClearTraces();
  ClearVectorTextPanel(*g);
  {
    std::lock_guard lock(g->FieldsLock());
    g->vectorPalette[16] = 0;  // the centre is found again at the next paint
    g->vectorPalette[17] = 0;
  }
  g->TakeModelAnswers();
  g->Invalidate(true);
}

void CAssistantMeasureVector::OnViewSetupChanged() {
  VectorViewSetting* s = SettingRecord();
  // Outlives the reset of Changed below; openSetupDialog reads it after the dialog to learn
  // whether settings were applied meanwhile.
  setupChanged = s ? s->Changed : 0;
  layoutGraphs(getTraceCount() - 1);
  updateGraphAll();
  if (s) s->Changed = 0;
}

void CAssistantMeasureVector::openSetupDialog() {
  if (AppState::Get().MeasureState.load() == 1) return;
  VectorViewSetting* s = SettingRecord();
  if (!s) return;
  // Taken before the dialog opens, because an Apply writes to the stored record while the dialog
  // is still running.
  const VectorViewSetting before = *s;
  CVectorSetupDlg dialog(this, GetViewEquipment(), isAnalyze);
  // Cleared first so that what it holds afterwards stems from this dialog.
  setupChanged = 0;
  const fw::INT_PTR answer = dialog.DoModal();
  if (answer == fw::IDCANCEL) {
    if (setupChanged == 0) return;
    // Cancel after an Apply: the settings as they were before the dialog.
    *s = before;
    s->Changed = setupChanged;
  } else {
    s->Changed = 1;
  }
  layoutGraphs(getTraceCount() - 1);
  updateGraphAll();
}

fw::LRESULT CAssistantMeasureVector::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_PRIVATE_6058:
    case fw::WM_PRIVATE_6059: return 1;
    // The vector view keeps no layout of its own and copies no settings.
    case fw::WM_COPY_VIEW_SETTINGS:
    case fw::WM_VIEW_STORE_LAYOUT:
    // Goes past CMeasureViewBase to the form's own handling.
    case fw::WM_VIEW_LOAD_LAYOUT: return fw::FormView::WindowProc(message, wParam, lParam);
    case fw::WM_RELOAD_SETTINGS:
      // A request with either parameter set is answered but reloads nothing.
      if (wParam != 0 || lParam != 0) return 1;
      // Comes before getParam, since an update that finds no data leaves the windows alone and the
      // old lines would stay.
      resetGraph0();
      getParam();
      return 1;
    default: break;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}

// ---- Analyze variant -------------------------------------------------------------

CAssistantAnalyzeVector::CAssistantAnalyzeVector() { isAnalyze = 1; }

void CAssistantAnalyzeVector::SetSliderPositionSource(std::function<int()> source) {
  std::lock_guard lock(g_sliderLock);
  g_sliderSource = std::move(source);
}

int CAssistantAnalyzeVector::SliderPosition() {
  std::function<int()> source;
  {
    std::lock_guard lock(g_sliderLock);
    // Copied so that the source runs with the lock free; a source that set a new one would
    // otherwise deadlock.
    source = g_sliderSource;
  }
  const int pos = source ? source() : 0;
  // A negative position, such as -1, reads as record 0.
  return pos < 0 ? 0 : pos;
}

float CAssistantAnalyzeVector::GetDisplayValue(int quantity, int element, int unit, int firstElement, QString* text,
                                               CEquipment& model) {
  return static_cast<float>(model.GetDisplayValue(quantity, element, unit, firstElement, text, 1, SliderPosition()));
}

VectorUpdateInput CAssistantAnalyzeVector::MakeUpdateInput() const {
  // The base supplies the instrument and the side; the three callbacks are then replaced. A count
  // of 0 ends ComputeVectorUpdate before the other two are used.
  VectorUpdateInput in = CAssistantMeasureVector::MakeUpdateInput();
  // The engine keeps no recorded records: the analyze side has no data.
  in.dataCount = [](const CMeasure*) -> std::int64_t { return 0; };
  in.latestData = [](const CMeasure*) { return CMeasureData(); };
  // Asks for the slider position at the time of the call, not when the inputs were made.
  in.displayValue = [](CEquipment& model, int q, int e, int u, int first, QString* text) {
    return static_cast<double>(static_cast<float>(model.GetDisplayValue(q, e, u, first, text, 1, SliderPosition())));
  };
  return in;
}
