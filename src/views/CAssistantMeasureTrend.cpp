/*
 * Draws up to 16 measured values as curves in stacked graph windows and keeps each trace's
 * automatic scale. Every update runs through updateGraphAll: it copies the settings and each
 * instrument's snapshot into one Update, refreshes the range records, then fills the windows trace
 * by trace with value, scale and, when appending, a new point. Start, setup and layout handlers
 * differ mainly in which records they pass and whether they append or repaint. The instruments
 * must be read and the graph windows created before the first update. Scale memory, range records
 * and the last data number carry over between updates; a measurement start can reset the scales
 * and empty the queues.
 */
#include "views/CAssistantMeasureTrend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/ModelAbilities.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "views/CTrendSetupDlg.h"
#include "views/ListIndex.h"
#include "views/ViewModelKinds.h"

// ---- Pieces without a window ------------------------------------------------------------

namespace trendview {

// A NaN fails both comparisons and so counts as in scale. This matters for integer words: the bits
// of -1 read as a float are a NaN, and they must still reach the integer comparison.
bool IsOutOfScale(float value) { return value > 9.9E+36f || value < -9.9E+36f; }

// Each end is handled on its own. From a fresh pair, 5 sets both ends to 5, 8 then raises the
// maximum to 8, and 9.91E+37 changes nothing.
void UpdatePair(ScalePair& pair, float v, bool integerWords) {
  // Integer words have to be compared by their bits: small negative integers are NaNs as floats,
  // and a float comparison with a NaN is false.
  auto larger = [integerWords](float a, float b) {
    return integerWords ? std::bit_cast<std::int32_t>(a) > std::bit_cast<std::int32_t>(b) : a > b;
  };
  // An end that is still out of scale takes whatever comes, even another error code, so the next
  // value replaces it again.
  if (IsOutOfScale(pair.maximum))
    pair.maximum = v;
  else if (!IsOutOfScale(v) && larger(v, pair.maximum))
    pair.maximum = v;
  if (IsOutOfScale(pair.minimum))
    pair.minimum = v;
  else if (!IsOutOfScale(v) && larger(pair.minimum, v))
    pair.minimum = v;
}

// The answer decides how a setup change is shown: equal traces need a repaint, different ones a
// replay of the stored snapshots.
bool SameTraces(const TrendViewSetting& a, const TrendViewSetting& b) {
  if (a.AutoRange != b.AutoRange) return false;
  for (int t = 0; t < kTraces; ++t) {
    if (a.Trace[t] != b.Trace[t] || a.Function[t] != b.Function[t] || a.Element[t] != b.Element[t] ||
        a.Order[t] != b.Order[t] || a.QXID[t] != b.QXID[t] || a.Upper[t] != b.Upper[t] || a.Lower[t] != b.Lower[t] ||
        a.Color[t] != b.Color[t] || a.Window[t] != b.Window[t])
      return false;
  }
  return true;
}

bool SameSetting(const TrendViewSetting& a, const TrendViewSetting& b) {
  return SameTraces(a, b) && a.Windows == b.Windows && a.Graticule == b.Graticule && a.YScale == b.YScale;
}

// The fields have no tags or count, so the order and types here must match LoadBlock exactly.
// Function, Element, Order and QXID are not written; a loaded layout keeps those of the current
// record.
void StoreBlock(fw::Archive& ar, const TrendViewSetting& r) {
  ar.WriteInt32(r.AutoRange);
  ar.WriteInt32(r.Windows);
  ar.WriteInt32(r.Graticule);
  ar.WriteInt32(r.YScale);
  for (int t = 0; t < kTraces; ++t) {
    ar.WriteInt32(r.Trace[t]);
    ar.WriteDouble(r.Upper[t]);
    ar.WriteDouble(r.Lower[t]);
    ar.WriteInt32(r.Color[t]);
    ar.WriteInt32(r.Window[t]);
  }
}

// Values are taken as they come, without a range check. layoutGraphs bounds Windows itself, and a
// trace whose Window matches no graph window is simply not drawn.
void LoadBlock(fw::Archive& ar, TrendViewSetting& r) {
  r.AutoRange = ar.ReadInt32();
  r.Windows = ar.ReadInt32();
  r.Graticule = ar.ReadInt32();
  r.YScale = ar.ReadInt32();
  for (int t = 0; t < kTraces; ++t) {
    r.Trace[t] = ar.ReadInt32();
    r.Upper[t] = ar.ReadDouble();
    r.Lower[t] = ar.ReadDouble();
    r.Color[t] = ar.ReadInt32();
    r.Window[t] = ar.ReadInt32();
  }
}

}  // namespace trendview

// ---- The view ---------------------------------------------------------------------------

namespace {

using trendview::kEquipments;
using trendview::kTraces;
using trendview::kWindows;

constexpr int kSlot = 3;
constexpr fw::UINT kGraphIdFirst = kGraphIdTrend;  // windows 256 to 261

const fw::DlgTemplate kTrend155{
    CAssistantMeasureTrend::kTemplateId,
    fw::WS_CHILD,
    400,
    260,
    nullptr,
    {
        // The area the graph windows share; it draws nothing itself.
        {CAssistantMeasureTrend::kFrameStaticId, fw::CtlKind::Static, fw::SS_LEFT, "", 4, 4, 392, 252},
    },
};

// A fixed scale limit of an integer-valued function: the word holds the
// integer (as the graph window reads it), saturated to 32 bits.
GraphWord IntegerLimit(double value) {
  // std::clamp passes a NaN through, and converting that to an integer would be undefined, so it
  // becomes 0 first.
  if (std::isnan(value)) return GraphWord::FromInt(0);
  const double clamped = std::clamp(value, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                    static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  // The clamp makes this cast defined: 3E+9 becomes 2147483647, and 2.7 is cut to 2.
  return GraphWord::FromInt(static_cast<std::int32_t>(clamped));
}

// The word at pos of a snapshot, when it has one.
bool WordAt(const CMeasureData& data, long long pos, float* out) {
  // On failure *out is left alone, so callers keep the value they preset.
  if (!InRange(data.values, pos)) return false;
  *out = data.values[static_cast<std::size_t>(pos)];
  return true;
}

// The bound keeps a negative or absurd count from sizing the range records.
int BoundedElementCount(const CEquipment& model) { return std::clamp(model.GetElementNum(false), 0, 64); }

}  // namespace

CAssistantMeasureTrend::CAssistantMeasureTrend() : CMeasureViewBase(kTrend155, kSlot) {}

CAssistantMeasureTrend::~CAssistantMeasureTrend() = default;

const fw::DlgTemplate& CAssistantMeasureTrend::Template() { return kTrend155; }

// The static gives the returned reference an object that outlives the call.
const std::deque<CMeasureData>& CAssistantMeasureTrend::GetTrendData(const CMeasure*) const {
  static const std::deque<CMeasureData> none;
  return none;
}

const std::deque<CMeasureData>& CAssistantAnalyzeTrend::GetTrendData(const CMeasure*) const {
  // The engine records nothing to replay: one empty snapshot for the run.
  static const std::deque<CMeasureData> store(1);
  return store;
}

// Gives a pointer into the settings set, not a copy, so writes through it change the stored
// record. Code that needs the earlier state must copy it first, as compare_ and restore do.
TrendViewSetting* CAssistantMeasureTrend::Setting() const {
  ViewSettingSet* set = SideViewSettings();
  return set ? &set->Trend : nullptr;
}

void CAssistantMeasureTrend::StartThreads() {
  MeasureViewSlot entry;
  entry.view = GetSafeHwnd();
  MeasureViewSlots::Get().Register(kSlot, entry);
}

// The order matters: updateGraphAll returns at once without a valid first instrument, and
// layoutGraphs only places windows that createGraphs has counted.
void CAssistantMeasureTrend::OnInitialUpdate() {
  CMeasureViewBase::OnInitialUpdate();
  setTitle();
  fillInstruments();
  createGraphs();
  TrendViewSetting* s = Setting();
  // This is the baseline against which the next setup change is compared.
  if (s) compare_ = *s;
  layoutGraphs(s ? s->Windows : 0);
  // The snapshots stored so far fill the queues.
  const std::int64_t n = GetDataCount(MeasureFrame::Get().Measure(0));
  if (n == 0) {
    updateGraphAll(0, false, true);
  } else {
    // Each stored snapshot adds its point, but only the last one repaints: with n = 3, records 0
    // and 1 are silent and record 2 draws.
    for (std::int64_t i = 0; i < n; ++i) updateGraphAll(static_cast<int>(i), true, i == n - 1);
  }
}

void CAssistantMeasureTrend::setTitle() { SetTitleById(kTitleTextId); }

void CAssistantMeasureTrend::OnLanguageChanged() { setTitle(); }

void CAssistantMeasureTrend::fillInstruments() {
  CConfigData* config = AppServices::Get().Config();
  // Cleared before the configuration check, so without a store every entry is invalid rather than
  // stale.
  for (Instrument& inst : instruments_) inst = Instrument();
  if (!config) return;
  for (int e = 0; e < kEquipments; ++e) {
    Instrument& inst = instruments_[static_cast<std::size_t>(e)];
    // Stops at the first gap, so the valid instruments are always contiguous from index 0.
    if (!config->GetEquipmentEntry(e, inst.entry) || !inst.entry.Equipment) break;
    CEquipment& model = *inst.entry.Equipment;
    inst.valid = true;
    model.GetFunctionList(inst.functions, 32, 1);
    model.GetElementSigmaNameList(inst.elementNames, true);
    model.GetOrderNameList(inst.orderNames, true);
    model.GetAvailableFunctionList(inst.availableMap, inst.availableTable);
  }
}

void CAssistantMeasureTrend::createGraphs() {
  fw::Wnd* frame = GetDlgItem(kFrameStaticId);
  fw::RECT r{0, 0, 0, 0};
  if (frame) {
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
  } else {
    GetClientRect(&r);
  }
  created_ = 0;
  for (int i = 0; i < kWindows; ++i) {
    CGraphWindow& g = graphs_[static_cast<std::size_t>(i)];
    // Creation ends at the first failure. Loops over the windows run to created_, so they do not
    // touch a window that does not exist.
    if (!g.Create(fw::WS_VISIBLE, r, this, kGraphIdFirst + static_cast<fw::UINT>(i), 0)) break;
    g.ShowWindow(fw::SW_HIDE);
    ++created_;
  }
}

void CAssistantMeasureTrend::layoutGraphs(int k) {
  // k is the window count less one. For k = 2 and a frame 300 high, n is 3 and h is 100: the
  // windows start at 0, 100 and 200 and are 97 high, which leaves a gap of 3 between them.
  const int n = std::clamp(k, 0, kWindows - 1) + 1;
  fw::Wnd* frame = GetDlgItem(kFrameStaticId);
  if (!frame) return;
  fw::RECT r;
  frame->GetWindowRect(&r);
  ScreenToClient(&r);
  const int h = static_cast<std::int16_t>((r.bottom - r.top) / n);
  for (int i = 0; i < created_; ++i) {
    CGraphWindow& g = graphs_[static_cast<std::size_t>(i)];
    if (i < n) {
      g.MoveWindow(r.left, r.top + i * h, r.right - r.left, std::max(0, h - 3));
      g.ShowWindow(fw::SW_SHOW);
    } else {
      g.ShowWindow(fw::SW_HIDE);
    }
  }
}

void CAssistantMeasureTrend::OnSize(fw::UINT type, int cx, int cy) {
  CMeasureViewBase::OnSize(type, cx, cy);
  // The frame keeps its top left corner and stretches to the client's right and bottom edges. It
  // must move first, because layoutGraphs takes its area from the frame.
  if (fw::Wnd* frame = GetDlgItem(kFrameStaticId)) {
    fw::RECT r, client;
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    GetClientRect(&client);
    frame->MoveWindow(r.left, r.top, std::max(0, client.right - r.left), std::max(0, client.bottom - r.top));
  }
  // A size message can arrive before the graph windows exist.
  if (created_ > 0) {
    const TrendViewSetting* s = Setting();
    layoutGraphs(s ? s->Windows : 0);
  }
}

fw::LRESULT CAssistantMeasureTrend::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_QUERY_MEASURE_START: return onQueryMeasureStart(static_cast<int>(lParam));
    case fw::WM_TREND_UPDATE: {
      // A measured update: the trend's paints share the window's next pass
      // with the other views'.
      const fw::PaintsInNextPass sharedPass;
      // Adds the newest snapshot's point without a repaint of its own, so no paint is reported for
      // it either.
      updateGraphAll(-1, true, false);
      return 1;
    }
    case fw::WM_RELOAD_SETTINGS: return onReloadSettings(wParam, lParam);
    case fw::WM_PRIVATE_6058:
    case fw::WM_PRIVATE_6059: return 1;
    default: break;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}

// Appending is harmless when the newest snapshot is already in the queues: updateGraphAll
// recognises its number and only repaints.
void CAssistantMeasureTrend::RedrawNow() { updateGraphAll(-1, true, true); }

fw::LRESULT CAssistantMeasureTrend::onQueryMeasureStart(int kind) {
  // Otherwise a new run whose first snapshot carries the last number of the old run would be taken
  // for a repeat and dropped.
  lastDataNo_ = 0;
  // A continuous start, or a start of another kind, begins a new curve; a
  // repeated single update keeps the points.
  if (lastStartKind_ == 1 || lastStartKind_ != kind) {
    for (int i = 0; i < created_; ++i) {
      CGraphWindow& g = graphs_[static_cast<std::size_t>(i)];
      // The queues are guarded by the window's fields lock, here as in updateWindow.
      std::lock_guard lock(g.FieldsLock());
      for (auto& queue : g.trendData) queue.clear();
    }
    // The next updateGraphAll then empties the scale memory and seeds it from its first values.
    scaleValid_ = false;
    lastStartKind_ = kind;
  }
  return 1;
}

fw::LRESULT CAssistantMeasureTrend::onReloadSettings(fw::WPARAM wParam, fw::LPARAM lParam) {
  if (wParam != 0 || lParam != 0) return 1;
  // Only a view without stored data needs this: its range records come from the instrument's
  // settings, while with data they come from the snapshots.
  if (GetDataCount(MeasureFrame::Get().Measure(0)) == 0) updateGraphAll(0, false, true);
  return 1;
}

void CAssistantMeasureTrend::OnViewSetupChanged() {
  TrendViewSetting* s = Setting();
  if (!s) return;
  // OnOpenViewSetup clears this before its dialog runs and reads it afterwards to learn whether an
  // Apply was already handled here.
  setupChanged_ = s->Changed;
  // Must be compared before compare_ takes the new record, or the two would always agree.
  const bool same = trendview::SameTraces(*s, compare_);
  compare_ = *s;
  layoutGraphs(s->Windows);
  if (same)
    applyLookAndRepaint();
  else
    replay();
  s->Changed = 0;
}

void CAssistantMeasureTrend::OnOpenViewSetup() {
  if (AppState::Get().MeasureState.load() == 1) return;
  TrendViewSetting* s = Setting();
  if (!s) return;
  // restore stays at the state before the dialog, while compare_ moves on with each Apply that
  // OnViewSetupChanged handles.
  const TrendViewSetting restore = *s;
  compare_ = *s;
  setupChanged_ = 0;
  CTrendSetupDlg dialog(this);
  dialog.isAnalyze = isAnalyze;
  const fw::INT_PTR answer = dialog.DoModal();
  // Fetched again because the modal dialog ran its own message loop in the meantime.
  s = Setting();
  if (!s) return;
  // Both comparisons are needed. If traces A were applied as B and then confirmed as A again, the
  // record equals restore, but the windows still show B, so a replay is due.
  const bool same = trendview::SameTraces(*s, restore) && trendview::SameTraces(*s, compare_);
  if (answer != fw::IDOK) {
    // An Apply whose notice has not arrived yet changed the record too.
    if (setupChanged_ == 0 && trendview::SameSetting(*s, restore)) return;
    // Restoring the record also brings back its old Changed, so the flag is worked out before and
    // written after.
    const int changed = setupChanged_ != 0 ? setupChanged_ : 1;
    *s = restore;
    s->Changed = changed;
    setupChanged_ = 0;
    // Each instrument's trend items go back to what the record names.
    for (int t = 0; t < kTraces; ++t) {
      const int e = s->QXID[t];
      if (e < 0 || e >= kEquipments) continue;
      const Instrument& inst = instruments_[static_cast<std::size_t>(e)];
      if (!inst.valid) continue;
      const int function = s->Function[t];
      // A function missing from the instrument's table has no data function to send, so that
      // trace's item is left as it is.
      if (!InRange(inst.availableTable, function)) continue;
      CEquipment& model = *inst.entry.Equipment;
      model.ResetTrendParam(t, inst.availableTable[static_cast<std::size_t>(function)],
                            model.GetElementIndex(s->Element[t]), s->Order[t]);
    }
  } else {
    setupChanged_ = s->Changed == 1 || setupChanged_ == 1 ? 1 : 0;
    s->Changed = 1;
  }
  // After a Cancel the record has been put back, which makes the earlier answer stale; what counts
  // now is whether it differs from the traces last shown.
  const bool sameNow = answer == fw::IDOK ? same : trendview::SameTraces(*s, compare_);
  compare_ = *s;
  layoutGraphs(s->Windows);
  if (sameNow)
    applyLookAndRepaint();
  else
    replay();
  s->Changed = 0;
}

void CAssistantMeasureTrend::applyLookAndRepaint() {
  const TrendViewSetting* s = Setting();
  if (!s) return;
  for (int i = 0; i < created_; ++i) {
    CGraphWindow& g = graphs_[static_cast<std::size_t>(i)];
    {
      // The inner block releases the lock before the window takes its model answers and repaints.
      std::lock_guard lock(g.FieldsLock());
      g.gridKind = s->Graticule == 1 ? 0 : 2;
      g.scaleTextOn = s->YScale;
    }
    g.TakeModelAnswers();
    g.Invalidate(true);
    g.UpdateWindow();
  }
}

// Passing append as false keeps the queues as they are and also bypasses the repeat check, so
// every stored snapshot is worked through again.
void CAssistantMeasureTrend::replay() {
  const std::int64_t n = GetDataCount(MeasureFrame::Get().Measure(0));
  if (n == 0) {
    // Record -1 without append is the combination for which traceScale gives automatic traces NaN
    // limits.
    updateGraphAll(-1, false, true);
    return;
  }
  for (std::int64_t i = 0; i < n; ++i) updateGraphAll(static_cast<int>(i), false, i == n - 1);
}

void CAssistantMeasureTrend::StoreLayout(fw::Archive& ar) {
  if (const TrendViewSetting* s = Setting()) trendview::StoreBlock(ar, *s);
}

void CAssistantMeasureTrend::LoadLayout(fw::Archive& ar) {
  TrendViewSetting* s = Setting();
  if (!s) return;
  // What was read before a short block ended stays and is shown.
  try {
    trendview::LoadBlock(ar, *s);
  } catch (const fw::ArchiveException&) {
    layoutGraphs(s->Windows);
    updateGraphAll(-1, false, true);
    // The caller still learns of the short block, after the part that was read has been shown.
    throw;
  }
  layoutGraphs(s->Windows);
  updateGraphAll(-1, false, true);
}

void CAssistantMeasureTrend::rangesFromSnapshot(int e, const CMeasureData& data) {
  const Instrument& inst = instruments_[static_cast<std::size_t>(e)];
  std::vector<trendview::RangeRecord>& records = ranges_[static_cast<std::size_t>(e)];
  if (!inst.valid) return;
  const CEquipment& model = *inst.entry.Equipment;
  const int n = BoundedElementCount(model);
  // Every record starts at zero, so a word missing from this snapshot does not leave an older
  // range behind.
  records.assign(static_cast<std::size_t>(n), trendview::RangeRecord());
  for (int i = 0; i < n; ++i) {
    trendview::RangeRecord& r = records[static_cast<std::size_t>(i)];
    float word = 0.0f;
    if (WordAt(data, model.GetDataOffset(0, i, 2), &word)) r.voltage = std::fabs(word);
    if (WordAt(data, model.GetDataOffset(1, i, 2), &word)) r.current = std::fabs(word);
    // This word carries an integer's bits, so it is reinterpreted, not converted.
    if (WordAt(data, model.GetDataOffset(1, i, 1), &word)) r.currentKind = std::bit_cast<std::int32_t>(word);
  }
}

void CAssistantMeasureTrend::rangesFromSettings() {
  const Instrument& inst = instruments_[0];
  if (!inst.valid) return;
  CEquipment& model = *inst.entry.Equipment;
  // The ranges are read under CommLock: the measurement and auto-range
  // threads write them. While another thread holds it during a measurement
  // the labels keep the ranges last read (a redraw does not wait).
  WindowReadWithCommLock([&] {
    const int n = BoundedElementCount(model);
    std::vector<trendview::RangeRecord> records;
    records.assign(static_cast<std::size_t>(n), trendview::RangeRecord());
    for (int i = 0; i < n; ++i) {
      RangeGroup group;
      group.FieldMask = 0xFFFF;
      // Element numbers count from 1 here, while the range records count from 0.
      group.ElementNumber = i + 1;
      model.GetRange(&group);
      std::vector<RangeEntry> rows;
      std::vector<int> indexes;
      const bool sensor = group.CurrentSensor == 1;
      if (model.IsBarRangeEnable())
        model.GetElementCurrentRangeList(0, rows, indexes, sensor);
      else
        model.GetCurrentRangeList(rows, indexes, sensor);
      trendview::RangeRecord& r = records[static_cast<std::size_t>(i)];
      // The setting is an index into the range list; one outside the list leaves the range at 0.
      if (InRange(rows, group.CurrentRange)) r.current = rows[static_cast<std::size_t>(group.CurrentRange)].value;
      rows.clear();
      indexes.clear();
      model.GetVoltageRangeList(rows, indexes);
      if (InRange(rows, group.VoltageRange)) r.voltage = rows[static_cast<std::size_t>(group.VoltageRange)].value;
    }
    // Built aside and moved in when complete, so ranges_[0] keeps its old records whenever this
    // block does not run.
    ranges_[0] = std::move(records);
  });
}

// Finds the range record that stands for the trace's element. noData is only ever set here, so the
// caller has to clear it beforehand.
int CAssistantMeasureTrend::elementRecordIndex(const Instrument& inst, const TrendViewSetting& s, int t,
                                               bool* noData) const {
  CEquipment& model = *inst.entry.Equipment;
  const int n = BoundedElementCount(model);
  int wiring = 0;
  int index = model.GetElementIndex(s.Element[t]);
  // An index of n or more is no single element and has to be resolved to one: with three elements,
  // 2 is used directly and 4 goes through GetElementRange.
  if (index >= n) index = model.GetElementRange(index, &wiring);
  if (viewkinds::HasDeltaFunctionGroups(inst.entry.EqID)) {
    const int function = s.Function[t];
    if (InRange(inst.functions, function)) {
      const QString& name = inst.functions[static_cast<std::size_t>(function)].name;
      const QString delta(QChar(0x22BF));
      // The delta functions ignore the trace's element setting: F1 and F2 use the group at n, F3
      // and F4 the one at n + 1, falling back to n if that resolves to n itself.
      if (name.startsWith(delta + QStringLiteral("F1")) || name.startsWith(delta + QStringLiteral("F2"))) {
        index = model.GetElementRange(n, &wiring);
      } else if (name.startsWith(delta + QStringLiteral("F3")) || name.startsWith(delta + QStringLiteral("F4"))) {
        index = model.GetElementRange(n + 1, &wiring);
        if (index == n) index = model.GetElementRange(n, &wiring);
      }
    } else {
      *noData = true;
    }
  }
  // Unresolved indexes use the first element's record. Anything above n passes through, and the
  // range check in updateWindow then skips the trace.
  if (index < 0 || index == n) index = 0;
  return index;
}

void CAssistantMeasureTrend::updateGraphAll(int record, bool append, bool redraw) {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(GetViewEquipment(), entry) || !entry.Equipment) {
    LogView(QStringLiteral("updateGraphAll"), QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  if (!AbilitiesOf(entry.EqID).views.trendValues) return;
  if (!instruments_[0].valid) return;
  const TrendViewSetting* setting = Setting();
  if (!setting) return;
  Update u;
  // Working from a copy gives every window and trace of this pass the same settings.
  u.setting = *setting;
  u.record = record;
  u.append = append;

  if (!scaleValid_) {
    scale_.fill(trendview::ScalePair());
    scaleValid_ = true;
    // Holds for this pass only; it lets traceScale set both ends from the first value.
    u.firstFill = true;
  }
  copySnapshots(u);

  // A snapshot already added is not added twice; a repaint asked for with
  // it still paints what the windows hold (the data thread may hand on one
  // update twice, the second time with the repaint).
  if (u.present[0]) {
    // The first instrument's number stands for the whole update. Number 0 is never treated as a
    // repeat: if 7 has been added and 7 comes again with append, no second point is made.
    const int d = u.snapshot[0].primeNo;
    if (d != 0 && append && d == lastDataNo_) {
      if (redraw) {
        for (int w = 0; w < created_; ++w) {
          graphs_[static_cast<std::size_t>(w)].Invalidate(true);
          graphs_[static_cast<std::size_t>(w)].UpdateWindow();
        }
        NotifyPaint(kSlot, d);
      }
      return;
    }
    lastDataNo_ = d;
  } else {
    // Without a snapshot the first instrument's ranges come from its current settings.
    rangesFromSettings();
  }

  u.admin = config->Settings.IsAdmin == 1;
  for (int w = 0; w < created_; ++w) {
    CGraphWindow& g = graphs_[static_cast<std::size_t>(w)];
    updateWindow(g, w, u);
    // A live update leaves the model answers matching the fields even when
    // something else repaints the window; a replayed record takes them only
    // with the redraw that ends the replay.
    if (redraw || record < 0) g.TakeModelAnswers();
    if (redraw) {
      g.Invalidate(true);
      g.UpdateWindow();
    }
  }
  if (redraw && u.present[0]) NotifyPaint(kSlot, u.snapshot[0].primeNo);
}

void CAssistantMeasureTrend::copySnapshots(Update& u) {
  for (int e = 0; e < kEquipments; ++e) {
    const auto ue = static_cast<std::size_t>(e);
    if (!instruments_[ue].valid) continue;
    CMeasure* measure = MeasureFrame::Get().Measure(e);
    if (!measure) continue;
    // A record outside the store is no data; the copy is taken under the
    // data lock, and the view reads nothing of the store after it.
    if (GetDataCount(measure) != 0) measure->CopyData(u.record, u.snapshot[ue]);
    // Presence is judged by the copied values, so an empty store and a copy that brought nothing
    // look the same to the later steps.
    u.present[ue] = !u.snapshot[ue].values.empty();
    u.snapshot[ue].hasData = u.present[ue] ? 1 : 0;
    u.itemPos[ue] = measure->GetDataLayout().NumericItemPos;
    // Without a snapshot the records from the last one stay in place.
    if (u.present[ue]) rangesFromSnapshot(e, u.snapshot[ue]);
  }
}

void CAssistantMeasureTrend::updateWindow(CGraphWindow& g, int w, const Update& u) {
  const TrendViewSetting& s = u.setting;
  g.ClearTraces();
  {
    std::lock_guard lock(g.FieldsLock());
    g.gridKind = s.Graticule == 1 ? 0 : 2;
    g.autoRange = s.AutoRange;
    g.scaleTextOn = s.YScale;
  }
  for (int t = 0; t < kTraces; ++t) {
    const int e = s.QXID[t];
    if (e < 0 || e >= kEquipments) continue;
    const auto ue = static_cast<std::size_t>(e);
    bool hasData = u.present[ue];
    // A trace belongs to one window at most, so its scale and its queue take each value once per
    // update.
    if (s.Window[t] != w) continue;
    const Instrument& inst = instruments_[ue];
    if (!inst.valid) continue;
    bool noData = false;
    const int elementIndex = elementRecordIndex(inst, s, t, &noData);
    if (noData) hasData = false;
    // An element without a range record (an instrument other than the
    // first that never had data) has nothing sound to show.
    const std::vector<trendview::RangeRecord>& records = ranges_[ue];
    // This also protects the indexing below, as the records may be empty.
    if (!InRange(records, elementIndex)) continue;
    const trendview::RangeRecord& range = records[static_cast<std::size_t>(elementIndex)];
    g.SetTrace(t, static_cast<fw::COLORREF>(s.Color[t]), 0, 0, s.Trace[t] != 0);

    float value = 0.0f;
    bool integer = false;
    const bool haveValue = traceValue(u, t, inst, range, hasData, &value, &integer);
    GraphWord upper, lower;
    traceScale(u, t, integer, haveValue, value, &upper, &lower);

    // Taken only after value and scale are worked out, so the lock covers just the writes into the
    // window.
    std::lock_guard lock(g.FieldsLock());
    if (auto it = g.traces.find(t); it != g.traces.end()) {
      it->second.upper = upper;
      it->second.lower = lower;
      // The range record is copied byte by byte into the entry's raw area, so it has to fit.
      static_assert(sizeof(trendview::RangeRecord) <= sizeof(it->second.itemArea));
      std::memcpy(it->second.itemArea.data(), &range, sizeof(range));
    }
    if (u.append && haveValue) {
      // Room is made before the push: at 101 points the oldest leaves first, so the queue never
      // ends up longer than kPoints. Without a value nothing is pushed, and the curve gets no
      // placeholder.
      std::deque<GraphWord>& queue = g.trendData[static_cast<std::size_t>(t)];
      while (static_cast<int>(queue.size()) >= trendview::kPoints) queue.pop_front();
      queue.push_back(GraphWord(value));
    }
  }
}

bool CAssistantMeasureTrend::traceValue(const Update& u, int t, const Instrument& inst,
                                        const trendview::RangeRecord& range, bool hasData, float* out,
                                        bool* integerOut) const {
  const TrendViewSetting& s = u.setting;
  const auto ue = static_cast<std::size_t>(s.QXID[t]);
  CEquipment& model = *inst.entry.Equipment;
  const int function = s.Function[t];
  const int code =
      InRange(inst.availableTable, function) ? inst.availableTable[static_cast<std::size_t>(function)] : -1;
  // Settled before the data check, since traceScale needs it to form fixed limits even for a trace
  // without data.
  const bool integer = model.IsIntegerValuedFunction(code);
  *integerOut = integer;
  if (!hasData) return false;
  // The trace's value: its trend item, after the instrument's numeric
  // items; a position outside the snapshot is no data.
  float value = 0.0f;
  bool haveValue = false;
  // An unknown function has code -1; the sign test keeps it from matching a model that answers -1
  // as well. The two special functions show the element's range instead of a measured item.
  if (code >= 0 && code == model.GetFunctionIndex313()) {
    value = range.voltage;
    haveValue = true;
  } else if (code >= 0 && code == model.GetFunctionIndex314()) {
    value = range.current;
    haveValue = true;
  } else {
    // With itemPos 10 and 50 numeric items, trace 0 reads word 59 and trace 1 word 60.
    const long long pos = u.itemPos[ue] + model.GetNumNormItemNum() + t - 1;
    haveValue = WordAt(u.snapshot[ue], pos, &value);
  }
  // In admin mode three functions, recognised by name, show counters of the snapshot in place of
  // the value found above.
  if (u.admin && InRange(inst.functions, function)) {
    const QString& name = inst.functions[static_cast<std::size_t>(function)].name;
    const CMeasureData& d = u.snapshot[ue];
    if (name == QStringLiteral("Uppeak")) {
      value = static_cast<float>(d.warningCount);
      haveValue = true;
    } else if (name == QStringLiteral("Umpeak")) {
      value = static_cast<float>(d.maskCount);
      haveValue = true;
    } else if (name == QStringLiteral("Ippeak")) {
      value = static_cast<float>(d.waitTime);
      haveValue = true;
    }
  }
  *out = value;
  return haveValue;
}

void CAssistantMeasureTrend::traceScale(const Update& u, int t, bool integer, bool haveValue, float value,
                                        GraphWord* upper, GraphWord* lower) {
  const TrendViewSetting& s = u.setting;
  if (s.AutoRange == 1) {
    // A redraw of the newest record without a new point offers no limits for an automatic scale;
    // NaN marks them as unset, and the scale memory is left untouched.
    if (u.record == -1 && !u.append) {
      *upper = *lower = std::numeric_limits<float>::quiet_NaN();
      return;
    }
    trendview::ScalePair& pair = scale_[static_cast<std::size_t>(t)];
    if (haveValue) {
      // On the first fill both ends start at this value, so the update that follows changes
      // nothing; later values widen the pair. Starting at 4, then 9 and 2, gives 9 and 2.
      if (u.firstFill) pair = trendview::ScalePair{value, value};
      trendview::UpdatePair(pair, value, integer);
    }
    *upper = pair.maximum;
    *lower = pair.minimum;
  } else if (integer) {
    *upper = IntegerLimit(s.Upper[t]);
    *lower = IntegerLimit(s.Lower[t]);
  } else {
    *upper = static_cast<float>(s.Upper[t]);
    *lower = static_cast<float>(s.Lower[t]);
  }
}
