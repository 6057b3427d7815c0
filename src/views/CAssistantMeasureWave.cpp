/*
 * Draws an instrument's waveforms in a stack of graph windows and keeps their settings in step
 * with the instrument. The update thread copies the newest wave set into Shared and posts a
 * message; takePendingWaves fetches the set on the view's thread. From there, as from setup,
 * layout, language and instrument changes, control ends in updateGraph, which works out traces,
 * bounds and points for each window. OnInitialUpdate has to create the windows before anything can
 * be drawn. The wave setting record of the current instrument is what the dialog, the layout block
 * and the drawing share.
 */
#include "views/CAssistantMeasureWave.h"

#include <QDir>
#include <QWidget>

#include <algorithm>
#include <mutex>
#include <utility>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/FileDialog.h"
#include "framework/ui/Images.h"
#include "framework/ui/TemplateWnd.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "views/CWaveSetupDlg.h"
#include "views/WaveCsv.h"

namespace {

const MeasureThreadKind kUpdateThread{"CAssistantMeasureWave_MeasureUpdateEvent", 0x100, "MeasureUpdateThread_Wave",
                                      "MeasureUpdateThread", true};

// The form: the invisible frame the graph windows share, and under it the
// six message buttons the graph windows place themselves.
const fw::DlgTemplate kWave157{
    157,
    fw::WS_CHILD,
    470,
    368,
    nullptr,
    {
        {CAssistantMeasureWave::kFrameId, fw::CtlKind::Static, fw::DLG_HIDDEN, nullptr, 0, 7, 469, 354},
        {1834, fw::CtlKind::PushButton, fw::DLG_HIDDEN, nullptr, 220, 20, 20, 16},
        {1835, fw::CtlKind::PushButton, fw::DLG_HIDDEN, nullptr, 220, 40, 20, 16},
        {1836, fw::CtlKind::PushButton, fw::DLG_HIDDEN, nullptr, 220, 60, 20, 16},
        {1837, fw::CtlKind::PushButton, fw::DLG_HIDDEN, nullptr, 220, 80, 20, 16},
        {1838, fw::CtlKind::PushButton, fw::DLG_HIDDEN, nullptr, 220, 100, 20, 16},
        {1839, fw::CtlKind::PushButton, fw::DLG_HIDDEN, nullptr, 220, 120, 20, 16},
    },
};

constexpr int kMessageIcon = 538;
constexpr const char* kMessageText = "When integration start to update the waveform.\nPlease press the button below.";

// Guards g_setupRunner.
std::mutex g_runnerLock;
CAssistantMeasureWave::SetupDialogRunner g_setupRunner;

void LogWave(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CAssistantMeasureWave"), QString::fromLatin1(method), description, details,
              level);
}

// A motor pair whose lower bound lies above the upper one is swapped.
WaveTrace Motor(const QString& name, float upper, float lower) {
  // Speed bounds of upper 0 and lower 1500 come out as upper 1500 and lower 0.
  if (lower > upper) std::swap(upper, lower);
  return WaveTrace{name, true, upper, lower};
}

// Auxiliary bounds keep the order the instrument gives, unlike the motor ones.
WaveTrace Aux(const QString& name, float upper, float lower) { return WaveTrace{name, true, upper, lower}; }

}  // namespace

std::vector<WaveTrace> BuildWaveTraces(CEquipment& model) {
  std::vector<WaveTrace> list;
  // An element takes two channels, so at most half of them can be elements.
  const int n = std::clamp(model.GetElementNum(false), 0, CGraphWindow::kWaveChannels / 2);
  for (int i = 0; i < n; ++i) {
    // Named after the model's own element index and not the running count: if the second element
    // has index 2, its traces are U3 and I3.
    const int e = model.GetElementIndexByCount(i) + 1;
    list.push_back(WaveTrace{QString::asprintf("U%d", e)});
    list.push_back(WaveTrace{QString::asprintf("I%d", e)});
  }
  // The motor and auxiliary bounds go with the channel they belong to, so
  // that a speed trace is never scaled by an auxiliary input's range.
  if (!model.IsMultiMotor()) {
    if (model.IsMotorEnable()) {
      MotorRangeGroup m;
      model.GetMotorRange(&m);
      list.push_back(Motor(QStringLiteral("Speed"), m.SpeedUpper, m.SpeedLower));
      list.push_back(Motor(QStringLiteral("Torque"), m.TorqueUpper, m.TorqueLower));
    }
    if (model.IsAuxEnable()) {
      AuxRangeGroup a;
      model.GetAuxRange(&a);
      list.push_back(Aux(QStringLiteral("Aux1"), a.Upper1, a.Lower1));
      list.push_back(Aux(QStringLiteral("Aux2"), a.Upper2, a.Lower2));
    }
  } else {
    SetupGroup setup;
    setup.Mask = 0x1000000;
    model.GetSetup(&setup);
    const bool motor1 = model.IsMotorEnable(), motor2 = model.IsMotorEnable2();
    // A motor input set to configuration 3 delivers auxiliary traces in place of speed and torque;
    // the two groups are decided separately.
    const bool aux1 = motor1 && setup.MtrConfig[0] == 3, aux2 = motor2 && setup.MtrConfig[1] == 3;
    MotorRangeGroup m;
    AuxRangeGroup a;
    // Each kind of range is fetched only if a group will read it, so an instrument without that
    // input is not asked.
    if ((motor1 && !aux1) || (motor2 && !aux2)) model.GetMotorRange(&m);
    if (aux1 || aux2) model.GetAuxRange(&a);
    // Adds the four traces of one group; first is 0 or 2. For first = 2 that is Speed3, Torque3,
    // Speed4, Torque4, or Aux5 to Aux8 from bounds 4 to 7. The numbers belong to the inputs and
    // stay the same when the first group is absent.
    auto group = [&](bool present, bool aux, int first) {
      if (!present) return;
      for (int j = first; j < first + 2; ++j) {
        if (aux) {
          list.push_back(Aux(QString::asprintf("Aux%d", 2 * j + 1), a.Uppers[2 * j], a.Lowers[2 * j]));
          list.push_back(Aux(QString::asprintf("Aux%d", 2 * j + 2), a.Uppers[2 * j + 1], a.Lowers[2 * j + 1]));
        } else {
          list.push_back(Motor(QString::asprintf("Speed%d", j + 1), m.SpeedUppers[j], m.SpeedLowers[j]));
          list.push_back(Motor(QString::asprintf("Torque%d", j + 1), m.TorqueUppers[j], m.TorqueLowers[j]));
        }
      }
    };
    group(motor1, aux1, 0);
    group(motor2, aux2, 2);
  }
  // The graph windows' arrays are indexed by trace number, so the list must not exceed their
  // channels.
  if (list.size() > static_cast<std::size_t>(CGraphWindow::kWaveChannels))
    list.resize(static_cast<std::size_t>(CGraphWindow::kWaveChannels));
  return list;
}

// ---- The shared state of the update thread ---------------------------------------

void CAssistantMeasureWave::Shared::Wake() {
  CMeasure* measure = MeasureFrame::Get().Measure(equipment.load());
  // Fetched before the lock is taken, so the view's thread does not wait for this copy. Without a
  // measure an empty set is handed over.
  std::vector<CMeasureData> copy = measure ? measure->GetWaveStore() : std::vector<CMeasureData>{};
  bool post = false;
  {
    std::lock_guard guard(lock);
    // Replaces a set the view has not fetched yet: a slow view skips to the newest one rather than
    // falling behind.
    waves = std::move(copy);
    pending = true;
    // Allows one message under way at a time. If three sets arrive before the view gets round to
    // it, one message is posted and the view finds the third set.
    if (!posted) post = posted = true;
  }
  if (post)
    PostToView(view, [](CMeasureViewBase& v) {
      // The callback receives the base type; a view of another kind ignores the message.
      if (auto* wave = dynamic_cast<CAssistantMeasureWave*>(&v)) wave->takePendingWaves();
    });
}

// ---- The view ----------------------------------------------------------------------

CAssistantMeasureWave::CAssistantMeasureWave()
    : CMeasureViewBase(kWave157, kSlot), shared_(std::make_shared<Shared>()) {
  MapCommandRange(kFirstButtonId, kFirstButtonId + kGraphs - 1, fw::BN_CLICKED,
                  &CAssistantMeasureWave::onMessageButton);
}

CAssistantMeasureWave::~CAssistantMeasureWave() = default;

const fw::DlgTemplate& CAssistantMeasureWave::Template() { return kWave157; }

// Replaces the dialog that the setup button opens; an empty runner brings CWaveSetupDlg back.
void CAssistantMeasureWave::SetSetupDialogRunner(SetupDialogRunner runner) {
  std::lock_guard guard(g_runnerLock);
  g_setupRunner = std::move(runner);
}

std::vector<CMeasureData> CAssistantAnalyzeWave::GetWaveData(const CMeasure*) const {
  // One empty set for the whole run.
  static const std::vector<CMeasureData> kNone;
  return kNone;
}

int CAssistantMeasureWave::GetWaveCount(const CMeasure* measure) const {
  return measure ? static_cast<int>(measure->GetWaveStore().size()) : 0;
}

std::vector<CMeasureData> CAssistantMeasureWave::GetWaveData(const CMeasure* measure) const {
  return measure ? measure->GetWaveStore() : std::vector<CMeasureData>{};
}

// Points into the settings of the instrument shown now, so it has to be asked for again after the
// instrument changes. Null when the side has no settings.
WaveViewSetting* CAssistantMeasureWave::Setting() const {
  ViewSettingSet* set = SideViewSettings();
  return set ? &set->Wave[GetViewEquipment()] : nullptr;
}

// True guarantees a non-null entry.Equipment; a failure is logged under the caller's name.
bool CAssistantMeasureWave::resolveEquipment(EquipmentEntry& entry, const char* method) const {
  CConfigData* config = AppServices::Get().Config();
  if (config && config->GetEquipmentEntry(GetViewEquipment(), entry) && entry.Equipment) return true;
  LogWave(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
  return false;
}

void CAssistantMeasureWave::readTimeDiv(CEquipment& model) {
  WaveViewSetting* s = Setting();
  if (!s) return;
  WaveGroup wave;
  wave.Mask = 0xffff;
  // A non-zero answer means the read failed; the stored time division is then kept.
  if (model.GetWave(&wave) != 0) return;
  s->TimeDivIndex = wave.TimeDivIndex;
  s->TimeDivMs = wave.TimeDivMs;
}

QString CAssistantMeasureWave::messageText() const {
  const QString text = GetLangText(17, 988);
  // The built-in English text steps in when the language table has no entry.
  return text.isEmpty() ? QString::fromLatin1(kMessageText) : text;
}

// The frame in the view's client coordinates, all zero if the control does not exist.
fw::RECT CAssistantMeasureWave::frameRect() const {
  fw::RECT r{};
  if (fw::Wnd* frame = GetDlgItem(kFrameId)) {
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
  }
  return r;
}

void CAssistantMeasureWave::DoDataExchange(fw::DataExchange* pDX) {
  CMeasureViewBase::DoDataExchange(pDX);
  // Button i belongs to graph window i, so the ids have to stay consecutive.
  for (int i = 0; i < kGraphs; ++i) fw::DDX_Control(pDX, kFirstButtonId + i, buttons_[i]);
}

void CAssistantMeasureWave::OnInitialUpdate() {
  // The form's own initialisation and, in the live mode, the thread: it
  // only posts to the window, which handles that after this returns.
  CMeasureViewBase::OnInitialUpdate();
  SetTitleById(kTitleTextId);
  EquipmentEntry entry;
  CConfigData* config = AppServices::Get().Config();
  // Looked up without a log entry, because the updateGraph call at the end reports a missing
  // model.
  const bool haveModel = config && config->GetEquipmentEntry(GetViewEquipment(), entry) && entry.Equipment;
  if (haveModel) readTimeDiv(*entry.Equipment);

  // Without a model the windows cannot know their point count: the view
  // then stays empty (and says so in the log) until it is opened again.
  const fw::RECT frame = frameRect();
  for (int i = 0; i < kGraphs; ++i) {
    buttons_[i].SetIconId(kMessageIcon);
    if (!haveModel) continue;
    auto graph = std::make_unique<CGraphWindow>();
    if (!graph->Create(fw::WS_VISIBLE, frame, this, kGraphIdWave + static_cast<fw::UINT>(i),
                       static_cast<fw::UINT>(entry.Equipment->GetWavePointNum())))
      continue;
    graph->ShowWindow(fw::SW_HIDE);
    // The window borrows the button; the view owns both.
    graph->messageButton = &buttons_[i];
    graph->SetMessageText(messageText());
    graphs_[i] = std::move(graph);
    // Until this is set OnSize resizes the frame but does not lay out the graph windows.
    graphsCreated_ = true;
  }
  if (WaveViewSetting* s = Setting()) layoutGraphs(s->Windows);
  updateGraph(0, 0);
}

void CAssistantMeasureWave::StartThreads() {
  // Wake reads both values on the thread, so they must be in place before it starts. The thread's
  // function holds the shared state and not the view.
  shared_->view = GetSafeHwnd();
  shared_->equipment = GetViewEquipment();
  std::shared_ptr<Shared> shared = shared_;
  StartUpdateThread(kUpdateThread, [shared] { shared->Wake(); });
}

void CAssistantMeasureWave::takePendingWaves() {
  std::vector<CMeasureData> waves;
  {
    std::lock_guard guard(shared_->lock);
    // Cleared before the early return; left set, it would keep Wake from posting ever again.
    shared_->posted = false;
    if (!shared_->pending) return;
    shared_->pending = false;
    // Moved out under the lock and drawn after it is released, so drawing does not hold up the
    // thread. The clear is needed because a moved-from vector has no guaranteed content.
    waves = std::move(shared_->waves);
    shared_->waves.clear();
  }
  updateGraph(0, 0, &waves);
}

void CAssistantMeasureWave::layoutGraphs(int lastIndex) {
  // Windows in the settings is the index of the last window, not a count: 2 shows three windows.
  // In a frame 354 high they get h = 118 and stand 115 high at offsets 0, 118 and 236.
  const int count = std::clamp(lastIndex, 0, kGraphs - 1) + 1;
  const fw::RECT frame = frameRect();
  const int h = (frame.bottom - frame.top) / count;
  for (int i = 0; i < kGraphs; ++i) {
    if (buttons_[i].GetSafeHwnd()) buttons_[i].ShowWindow(fw::SW_HIDE);
    CGraphWindow* graph = graphs_[i].get();
    if (!graph) continue;
    if (i < count) {
      graph->MoveWindow(frame.left, frame.top + i * h, frame.right - frame.left, h - 3, true);
      graph->ShowWindow(fw::SW_SHOW);
    } else {
      graph->ShowWindow(fw::SW_HIDE);
    }
  }
}

void CAssistantMeasureWave::OnSize(fw::UINT type, int cx, int cy) {
  CMeasureViewBase::OnSize(type, cx, cy);
  if (fw::Wnd* frame = GetDlgItem(kFrameId)) {
    // Read before the move, so the top left corner stays where it is and just the far edges follow
    // the new size.
    const fw::RECT r = frameRect();
    frame->MoveWindow(r.left, r.top, std::max(0, cx - r.left), std::max(0, cy - r.top), false);
  }
  if (graphsCreated_)
    if (WaveViewSetting* s = Setting()) layoutGraphs(s->Windows);
}

void CAssistantMeasureWave::setFrameIcon(int flags) {
  // Bit 0 and bit 1 are independent: flags 1 give icon 518, 2 give 554, 3 give 555 and 0 gives
  // 205.
  const bool missed = flags & 1, late = flags & 2;
  const int icon = missed && late ? 555 : missed ? 518 : late ? 554 : 205;
  // Every wave set asks; a new icon is loaded and set only when it changes
  // (loading it costs more than drawing the waves).
  if (icon == frameIcon_ && frameIconShown_) return;
  frameIcon_ = icon;
  if (fw::FrameWnd* frame = GetParentFrame())
    if (QWidget* w = frame->GetWidget()) {
      w->setWindowIcon(fw::LoadIcon(frameIcon_));
      // Set once the icon has really reached a window, so a call made before the parent frame has
      // its widget is repeated by the next one.
      frameIconShown_ = true;
    }
}

// applySettings 1 also sends the stored time division to the instrument. A non-zero iconOnly stops
// once the frame icon is set. waves is the set to draw; null makes the function fetch one.
void CAssistantMeasureWave::updateGraph(int applySettings, int iconOnly, const std::vector<CMeasureData>* waves) {
  EquipmentEntry entry;
  if (!resolveEquipment(entry, "updateGraph")) return;
  setFrameIcon(MeasureFrame::Get().WaveStatusFlags.load());
  if (iconOnly) return;
  WaveViewSetting* s = Setting();
  if (!s) return;
  CEquipment& model = *entry.Equipment;
  // The thread's next Wake then copies the data of the instrument shown now.
  shared_->equipment = GetViewEquipment();

  const std::vector<WaveTrace> traces = traces_.Take(&model, [&] { return BuildWaveTraces(model); });
  const int count = static_cast<int>(traces.size());
  const int voltageCurrent = 2 * std::clamp(model.GetElementNum(false), 0, CGraphWindow::kWaveChannels / 2);
  UtilityGroup utility;
  utility.Mask = 0xffff;
  model.GetUtility(&utility);
  const float crest = static_cast<float>(utility.CrestFactor);

  const int integration = AppState::Get().IntegrationStatus.load();
  // The time division is written in integration states 0 and 6 only, and only if it differs from
  // the instrument's, so a plain redraw of unchanged settings sends nothing.
  if (applySettings == 1 && (integration == 0 || integration == 6)) {
    WaveGroup now;
    now.Mask = 1;
    if (model.GetWave(&now) == 0 && now.TimeDivMs != s->TimeDivMs) {
      WaveGroup wanted;
      wanted.Mask = 1;
      wanted.TimeDivIndex = s->TimeDivIndex;
      wanted.TimeDivMs = s->TimeDivMs;
      model.SetWave(&wanted);
      // Read back because the instrument has the last word on the value; the settings then hold
      // what is in force.
      WaveGroup back;
      back.Mask = 1;
      if (model.GetWave(&back) == 0) {
        s->TimeDivIndex = back.TimeDivIndex;
        s->TimeDivMs = back.TimeDivMs;
      }
    }
  }

  // The bounds of every trace, found before any graph window is locked (the
  // range look-ups take the measurement data lock).
  CConfigData* config = AppServices::Get().Config();
  std::vector<std::pair<float, float>> bounds(static_cast<std::size_t>(count), {100.0f, -100.0f});
  for (int k = 0; k < count; ++k) {
    float upper = 100.0f, lower = -100.0f;
    if (s->AutoRange == 1) {
      if (k < voltageCurrent) {
        // Trace 3 is the current of the second element: 3 / 2 = 1, and odd means current.
        const int e = model.GetElementIndexByCount(k / 2);
        float v = 0.0f;
        if (config) {
          if (k % 2 == 0)
            config->GetElementVoltageRange(e, &v);
          else
            config->GetElementCurrentRange(e, &v);
        }
        // The scale has to cover the peaks and not just the range: a crest factor of 3 and a range
        // of 100 give 300 and -300.
        upper = crest * v;
        lower = -upper;
      } else if (traces[static_cast<std::size_t>(k)].hasRangeBounds) {
        // These bounds come from the instrument's input ranges and take no crest factor. A trace
        // without bounds keeps 100 and -100.
        upper = traces[static_cast<std::size_t>(k)].upper;
        lower = traces[static_cast<std::size_t>(k)].lower;
      }
    } else {
      upper = static_cast<float>(s->Upper[k]);
      lower = static_cast<float>(s->Lower[k]);
    }
    // Position is a percentage of half the span. Bounds of 300 and -300 with Position 50 give an
    // offset of 0.5 * 600 * 0.5 = 150, hence 150 and -450; VZoom 0.5 then narrows them to 75 and
    // -225.
    const float offset = (s->Position[k] / 100.0f) * (upper - lower) * 0.5f;
    bounds[static_cast<std::size_t>(k)] = {(upper - offset) * s->VZoom[k], (lower - offset) * s->VZoom[k]};
  }

  // One copy of the set for the whole update, so every window shows the
  // same set; a trace beyond it has no data.
  std::vector<CMeasureData> own;
  // takePendingWaves passes the set it fetched; other callers get a fresh copy, which lives in own
  // until the function ends.
  if (!waves) {
    own = GetWaveData(ViewMeasure());
    waves = &own;
  }
  const int waveCount = isAnalyze ? 0 : static_cast<int>(waves->size());
  bool shown = false;

  for (int w = 0; w < kGraphs; ++w) {
    CGraphWindow* graph = graphs_[w].get();
    if (!graph) continue;
    graph->ClearTraces();
    {
      // The lock is taken anew for each group of fields and is free again while SetTrace and the
      // painting calls run.
      std::lock_guard lock(graph->FieldsLock());
      graph->gridKind = s->Graticule == 1 ? 0 : 2;
    }
    for (int k = 0; k < count; ++k) {
      {
        std::lock_guard lock(graph->FieldsLock());
        // Labels go to every window, also for traces that are off or shown elsewhere.
        graph->channelLabels[k] = traces[static_cast<std::size_t>(k)].name;
        if (s->Ch[k] == 0) {
          graph->waveData[k].clear();
          continue;
        }
        graph->scaleTextOn = s->YScale == 1 ? 1 : 0;
      }
      // A trace is drawn in the one window its setting names; the others stop here.
      if (s->Window[k] != w) continue;
      graph->SetTrace(k, static_cast<fw::COLORREF>(s->Color[k]), 0, 0, s->Ch[k] != 0);
      std::lock_guard lock(graph->FieldsLock());
      TraceInfo& info = graph->traces[k];
      info.upper = bounds[static_cast<std::size_t>(k)].first;
      info.lower = bounds[static_cast<std::size_t>(k)].second;
      // Wave k of the set belongs to trace k of the list. A trace without data still gets its
      // colour and bounds, and its old points are removed.
      if (k < waveCount && !(*waves)[static_cast<std::size_t>(k)].values.empty()) {
        graph->waveData[k] = (*waves)[static_cast<std::size_t>(k)].values;
        shown = true;
      } else {
        graph->waveData[k].clear();
      }
    }
    graph->TakeModelAnswers();
    graph->Invalidate(true);
    graph->UpdateWindow();
  }
  // Announced only if some window received points; the first wave's number stands for the whole
  // set.
  if (shown && !waves->empty()) NotifyPaint(kSlot, waves->front().dataNo);
}

void CAssistantMeasureWave::OnEquipmentChanged() {
  // The picked instrument is shown from now on: its wave settings (a QX410
  // family model labels its observation time) are read as at the view's
  // start, and the windows span its points, whatever the instrument before
  // it held.
  EquipmentEntry entry;
  CConfigData* config = AppServices::Get().Config();
  if (config && config->GetEquipmentEntry(GetViewEquipment(), entry) && entry.Equipment) {
    // Comes before the redraw, which labels the time axis from the stored values.
    readTimeDiv(*entry.Equipment);
    const auto points = static_cast<fw::UINT>(entry.Equipment->GetWavePointNum());
    for (auto& graph : graphs_)
      if (graph) graph->SetWavePointCount(points);
  }
  if (WaveViewSetting* s = Setting()) layoutGraphs(s->Windows);
  // Passes 0, so nothing is written to the instrument that was just picked.
  updateGraph(0, 0);
}

void CAssistantMeasureWave::OnViewSetupChanged() {
  WaveViewSetting* s = Setting();
  if (!s) return;
  // Outlives the reset of Changed below; the setup button's handler reads it after the dialog to
  // learn whether settings were applied meanwhile.
  setupChanged = s->Changed;
  layoutGraphs(s->Windows);
  updateGraph(1, 0);
  s->Changed = 0;
}

void CAssistantMeasureWave::OnCopyViewSettings(fw::WPARAM, fw::LPARAM) {
  ViewSettingSet* side = SideViewSettings();
  if (!side) return;
  ViewSettingSet& set = *side;
  // Instrument 0 is the model for the copy; when it is the one shown, this changes nothing.
  set.Wave[GetViewEquipment()] = set.Wave[0];
  layoutGraphs(set.Wave[GetViewEquipment()].Windows);
  // Passes 1, so the copied time division also goes to the instrument.
  updateGraph(1, 0);
}

void CAssistantMeasureWave::OnLanguageChanged() {
  SetTitleById(kTitleTextId);
  // The windows hold the text they were given, so a new language has to be handed to them.
  for (auto& graph : graphs_)
    if (graph) graph->SetMessageText(messageText());
  updateGraph(0, 0);
}

void CAssistantMeasureWave::onMessageButton(fw::UINT) {
  // SendMessage returns once the main window has dealt with the command. Without a main window the
  // click does nothing.
  if (const fw::HWND main = AppState::Get().MainWindow.load())
    fw::SendMessage(main, fw::WM_COMMAND, kStartIntegrateCommand, 0);
}

void CAssistantMeasureWave::OnBnClickedButtonSetup() {
  if (AppState::Get().MeasureState.load() == 1) return;
  SetupDialogRunner runner;
  {
    std::lock_guard guard(g_runnerLock);
    // Copied so that the lock is not held for as long as the dialog stays open.
    runner = g_setupRunner;
  }
  if (!runner) {
    runner = [](CAssistantMeasureWave& view, int analyze, int equipment) -> fw::INT_PTR {
      CWaveSetupDlg dialog(&view, equipment, analyze);
      return dialog.DoModal();
    };
  }
  EquipmentEntry entry;
  if (!resolveEquipment(entry, "OnBnClickedButtonSetup")) return;
  WaveViewSetting* s = Setting();
  if (!s) return;
  // Refreshes the time division before the copy below is taken, so a cancel goes back to what the
  // instrument had when the dialog opened.
  readTimeDiv(*entry.Equipment);
  const WaveViewSetting before = *s;
  setupChanged = 0;
  const fw::INT_PTR answer = runner(*this, isAnalyze, GetViewEquipment());
  // Any answer but IDOK counts as a cancel. If nothing was applied meanwhile there is nothing to
  // undo; otherwise the old settings return and are drawn and sent again.
  if (answer == fw::IDOK) {
    s->Changed = 1;
  } else {
    if (setupChanged == 0) return;
    *s = before;
    s->Changed = setupChanged;
  }
  layoutGraphs(s->Windows);
  updateGraph(1, 0);
  // updateGraph may have skipped the write because of the integration state; reading again keeps
  // the settings equal to the instrument.
  readTimeDiv(*entry.Equipment);
}

// ---- Layout block -------------------------------------------------------------------

namespace {

// The element traces the block carries: the model's U and I traces.
int LayoutTraceCount(const char* method, CConfigData* config, int equipment) {
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(equipment, entry) || !entry.Equipment) {
    LogWave(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    // With no traces the block consists of its four leading values.
    return 0;
  }
  return 2 * std::clamp(entry.Equipment->GetElementNum(false), 0, CGraphWindow::kWaveChannels / 2);
}

}  // namespace

void CAssistantMeasureWave::storeLayout(fw::Archive& ar) {
  WaveViewSetting* s = Setting();
  if (!s) return;
  const int traces = LayoutTraceCount("storeLayout", AppServices::Get().Config(), GetViewEquipment());
  // loadLayout has to read the same fields in the same order and types. The trace count is not
  // stored: both sides derive it from the instrument, so a block fits instruments with the same
  // number of elements. Four elements make 8 traces and 4 + 8 * 7 = 60 values.
  ar << static_cast<std::int32_t>(s->AutoRange) << static_cast<std::int32_t>(s->Windows)
     << static_cast<std::int32_t>(s->Graticule) << static_cast<std::int32_t>(s->YScale);
  for (int k = 0; k < traces; ++k)
    ar << static_cast<std::int32_t>(s->Ch[k]) << s->Upper[k] << s->Lower[k] << s->Position[k]
       << static_cast<std::int32_t>(s->Color[k]) << static_cast<std::int32_t>(s->Window[k]) << s->VZoom[k];
}

void CAssistantMeasureWave::loadLayout(fw::Archive& ar) {
  WaveViewSetting* s = Setting();
  if (!s) return;
  const int traces = LayoutTraceCount("loadLayout", AppServices::Get().Config(), GetViewEquipment());
  // What was read stays, also when the block ends early; the windows show
  // it either way.
  try {
    // Values go straight into the stored settings. Motor and auxiliary traces are not in the block
    // and keep theirs.
    s->AutoRange = ar.ReadInt32();
    s->Windows = ar.ReadInt32();
    s->Graticule = ar.ReadInt32();
    s->YScale = ar.ReadInt32();
    for (int k = 0; k < traces; ++k) {
      s->Ch[k] = ar.ReadInt32();
      s->Upper[k] = ar.ReadDouble();
      s->Lower[k] = ar.ReadDouble();
      s->Position[k] = ar.ReadFloat();
      s->Color[k] = ar.ReadInt32();
      s->Window[k] = ar.ReadInt32();
      s->VZoom[k] = ar.ReadFloat();
    }
  } catch (const fw::ArchiveException&) {
    // Draws what was read, then passes the exception on so that the caller learns the block was
    // incomplete.
    layoutGraphs(s->Windows);
    updateGraph(1, 0);
    throw;
  }
  layoutGraphs(s->Windows);
  updateGraph(1, 0);
}

// ---- CSV ------------------------------------------------------------------------------

void CAssistantMeasureWave::saveWaveData() {
  fw::FileDialog dialog(false, QStringLiteral("csv"), QString(),
                        fw::OFN_OVERWRITEPROMPT | fw::OFN_HIDEREADONLY | fw::OFN_PATHMUSTEXIST | fw::OFN_EXPLORER,
                        QStringLiteral("CSV(*.csv)|*.csv|All Files (*.*)|*.*||"), this);
  // Starts in the folder the numeric view saves to.
  if (CConfigData* config = AppServices::Get().Config())
    dialog.Request().initialDir = config->MeasureViews.Numeric.SavePath;
  if (dialog.DoModal() != fw::IDOK) return;
  const QString path = dialog.GetPathName();

  EquipmentEntry entry;
  if (!resolveEquipment(entry, "saveWaveData")) return;
  CEquipment& model = *entry.Equipment;
  if (model.IsMultiMotor()) {
    SetupGroup setup;
    setup.Mask = 0x1000000;
    model.GetSetup(&setup);
  }
  // Limits the columns to the channels a graph window can hold.
  const int count = std::min(wavecsv::TraceCount(model), static_cast<int>(CGraphWindow::kWaveChannels));
  // One copy of the set: the header and the columns come from the same data.
  const std::vector<CMeasureData> waves = GetWaveData(ViewMeasure());
  // With no waves no file is written and no message appears.
  if (waves.empty()) return;
  QStringList names;
  for (int k = 0; k < count; ++k) names.append(model.GetMotorChannelName(k));
  const QStringList lines = wavecsv::Lines(names, waves, model.GetWavePointNum(), wavecsv::LocaleFormat());
  QString error;
  // A failed write is both logged and shown, since the user has just picked the path and expects a
  // file there.
  if (!wavecsv::Write(path, lines, &error)) {
    LogWave("saveWaveData", QStringLiteral("Error"), path + QStringLiteral(": ") + error, LogError);
    ShowMessageBox(
        QStringLiteral("The waveform data could not be saved.\n%1\n%2").arg(QDir::toNativeSeparators(path), error),
        fw::MB_OK | fw::MB_ICONERROR, this);
  }
}

// ---- Messages -------------------------------------------------------------------------

fw::LRESULT CAssistantMeasureWave::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_VIEW_UPDATE:
    // A non-zero lParam asks for the frame icon alone.
    case fw::WM_VIEW_REFRESH: updateGraph(0, lParam != 0 ? 1 : 0); return 1;
    case fw::WM_SAVE_WAVE_CSV: saveWaveData(); return 1;
    case fw::WM_ACTIVATE_VIEW_FRAME:
      // The measure mode's wave view, whichever mode asks.
      if (CAppInterface* app = CAppInterface::Get())
        if (const fw::HWND view = app->ModeViewWindow(AppModeMeasure, kSlot, 0)) app->ActivateViewFrame(view);
      return 1;
    default: break;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}
