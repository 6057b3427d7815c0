// The main window's view windows: toggles, arrangement, view commands and
// layout files.
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/FileDialog.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "shell/CMainFrame.h"
#include "shell/CSplitterFrame.h"
#include "shell/MainFrameShared.h"

namespace {

// Slots are numbered 0 to kSlots - 1. The same number indexes the toggle tables, is the bit
// position in the open and supported masks, and is stored in the low byte of a layout file's entry
// word.
constexpr int kSlots = ModeViewCount;
constexpr int kMeasuring = 1;
// Serves both as the timeout of one Join and as the amount added to the waited time, so the two
// must stay the same value.
constexpr fw::DWORD kSignalEveryMs = 10;
constexpr fw::DWORD kDefaultEndThreadWaitMs = 10000;
// Marks an entry in a layout file as open, which also means that ten placement values follow it.
// Slot 6 is stored as 0x80000006 when open and as plain 6 when closed.
constexpr std::uint32_t kOpenBit = 0x80000000u;
constexpr fw::DWORD kLayoutDialogFlags = 0x28100E;

// The value is atomic because one thread may set it while another is ending a view.
// EndThreadOfView loads it once per joined thread, so a change applies from the next thread on,
// not to a wait already begun.
std::atomic<fw::DWORD>& EndThreadWait() {
  static std::atomic<fw::DWORD> wait{kDefaultEndThreadWaitMs};
  return wait;
}

CAppInterface* App() { return CAppInterface::Get(); }

// Bit n stands for slot n. Without an application object the mask is 0, so callers see all views
// as closed.
unsigned OpenMask(int mode) {
  const CAppInterface* app = App();
  return app ? app->OpenViewMask(mode) : 0;
}

// The slot must lie within the width of the mask, since a negative or larger shift is undefined.
// Callers with an unchecked slot go through a range test first.
bool Bit(unsigned mask, int slot) { return (mask >> slot) & 1u; }

// `n` selects a window within the slot. The numeric list is the case used here: 0 is its head and
// 1 its item pane.
fw::HWND ViewWindow(int mode, int slot, int n = 0) {
  const CAppInterface* app = App();
  return app ? app->ModeViewWindow(mode, slot, n) : 0;
}

// Null when the handle's window is no fw::View. The layout code takes a null result to mean that
// the slot is closed.
fw::View* ViewOf(int mode, int slot, int n = 0) {
  return dynamic_cast<fw::View*>(fw::Wnd::FromHandle(ViewWindow(mode, slot, n)));
}

// True for state 1 alone. Code that needs the idle state compares with 0 instead, so a third state
// would be neither measuring nor idle.
bool Measuring() { return AppState::Get().MeasureState.load() == kMeasuring; }

// The capabilities of the registered instruments, asked once per command.
struct Capabilities {
  // The default initializers run the three queries, so declaring a Capabilities object is what
  // asks the instruments. The answers stay fixed for that object's lifetime.
  bool harmonics = AllEquipmentsSupportHarmonics();
  bool noVector = NoEquipmentSupportsVector();
  bool noWave = NoEquipmentSupportsWave();
  // Every instrument has harmonics and one has vectors: the full layout.
  bool full() const { return harmonics && !noVector; }
};

// The name EndThreadOfView logs for a view thread ("Numeric
// MeasureUpdateThread" -> "Numeric", the auto-save thread "Numeric Save").
QString ThreadPartName(const QString& threadName) {
  const QString first = threadName.section(QLatin1Char(' '), 0, 0);
  if (threadName.contains(QLatin1String("AutoSave"))) return first + QStringLiteral(" Save");
  return first;
}

// ---- Layout files ------------------------------------------------------------------------

// A layout file ended where a value was still due.
struct LayoutFileEnded {};

// Walks a layout file as a run of 4-byte little-endian values and throws LayoutFileEnded when one
// is due but missing. loadLayout makes a new reader for each of its two passes, so both start at
// the first byte.
class LayoutReader {
 public:
  explicit LayoutReader(QByteArray data) : data_(std::move(data)) {}
  std::int32_t Next() {
    // Tested before the position moves, so a failed read consumes nothing. With 30 bytes, seven
    // values are read up to position 28 and the eighth call throws.
    if (pos_ + 4 > data_.size()) throw LayoutFileEnded{};
    const auto* p = reinterpret_cast<const unsigned char*>(data_.constData() + pos_);
    pos_ += 4;
    // Built from unsigned bytes, so the result does not depend on the machine's byte order. The
    // bytes 06 00 00 80 give 0x80000006, which is negative as a signed value; callers cast it back
    // to unsigned before testing bits.
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
  }
  // Goes through Next rather than moving the position, so skipping past the end throws just as
  // reading would.
  void Skip(int words) {
    for (int i = 0; i < words; ++i) Next();
  }
  // One to three leftover bytes still count as not at the end; the following Next then throws.
  bool AtEnd() const { return pos_ >= data_.size(); }

 private:
  QByteArray data_;
  qsizetype pos_ = 0;
};

// The inverse of LayoutReader::Next. The cast to unsigned keeps negative coordinates intact: -8 is
// written as F8 FF FF FF and read back as -8.
void Put(QByteArray& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
  out.append(bytes, 4);
}

// One entry's 10 placement fields from a frame.
void WriteWindowPlacement(QByteArray& out, const fw::MDIChildWnd& frame) {
  fw::WINDOWPLACEMENT p;
  frame.GetWindowPlacement(&p);
  // This order is the file format. ReadWindowPlacement takes the values in the same order, so a
  // field added or moved here must change there too, along with the Skip(10) calls in loadLayout.
  for (std::int32_t v : {std::int32_t(p.flags), std::int32_t(p.showCmd), p.ptMinPosition.x, p.ptMinPosition.y,
                         p.ptMaxPosition.x, p.ptMaxPosition.y, p.rcNormalPosition.left, p.rcNormalPosition.top,
                         p.rcNormalPosition.right, p.rcNormalPosition.bottom})
    Put(out, v);
}

// A rectangle moved (and, when larger, shrunk) into the MDI client, so a
// file from a larger screen never puts a frame out of reach.
fw::RECT ClampIntoClient(fw::RECT r, fw::SIZE client) {
  // With no client area there is nothing to fit into, and the rectangle is returned as it came.
  if (client.cx <= 0 || client.cy <= 0) return r;
  // The size is limited before the position, which keeps the upper bounds below from going
  // negative. In an 800 x 600 client, a rectangle with left 700, top -50, right 1200, bottom 350
  // keeps its size of 500 x 400; left becomes min(700, 300) = 300 and top becomes 0.
  const int width = std::clamp(r.right - r.left, 0, client.cx);
  const int height = std::clamp(r.bottom - r.top, 0, client.cy);
  r.left = std::clamp(r.left, 0, client.cx - width);
  r.top = std::clamp(r.top, 0, client.cy - height);
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

// One entry's 10 placement fields applied to a frame.
void ReadWindowPlacement(LayoutReader& in, fw::MDIChildWnd& frame, fw::SIZE client) {
  // All ten values are read before the frame is touched, so a file that ends in the middle of them
  // leaves this frame as it was.
  fw::WINDOWPLACEMENT p;
  p.flags = static_cast<fw::UINT>(in.Next());
  p.showCmd = static_cast<fw::UINT>(in.Next());
  p.ptMinPosition.x = in.Next();
  p.ptMinPosition.y = in.Next();
  p.ptMaxPosition.x = in.Next();
  p.ptMaxPosition.y = in.Next();
  p.rcNormalPosition.left = in.Next();
  p.rcNormalPosition.top = in.Next();
  p.rcNormalPosition.right = in.Next();
  p.rcNormalPosition.bottom = in.Next();
  // The normal rectangle alone is clamped; the minimized and maximized positions are applied as
  // stored.
  p.rcNormalPosition = ClampIntoClient(p.rcNormalPosition, client);
  frame.SetWindowPlacement(p);
}

// Null for a null frame and for a frame without a splitter. loadLayout uses this to learn whether
// a slot is the one whose row heights end the file.
fw::SplitterWnd* SplitterOf(fw::MDIChildWnd* frame) {
  auto* splitFrame = dynamic_cast<CSplitterFrame*>(frame);
  return splitFrame ? &splitFrame->Splitter() : nullptr;
}

// The current and minimum heights of the splitter's rows 0 and 1.
void WriteSplitterRows(QByteArray& out, fw::SplitterWnd* splitter) {
  for (int row = 0; row < 2; ++row) {
    int current = 0;
    int minimum = 0;
    // A missing splitter or row is written as zeros, so the block always has four values and its
    // length does not vary.
    if (splitter && splitter->GetRowCount() > row) splitter->GetRowInfo(row, current, minimum);
    Put(out, current);
    Put(out, minimum);
  }
}

// Takes the four values before looking at the splitter, so the reader advances by 16 bytes even
// when they cannot be applied. They are the current and minimum height of row 0, then of row 1.
void ReadSplitterRows(LayoutReader& in, fw::SplitterWnd* splitter) {
  int rows[4];
  for (int& v : rows) v = in.Next();
  if (!splitter || splitter->GetRowCount() < 2) return;
  splitter->SetRowInfo(0, rows[0], rows[1]);
  splitter->SetRowInfo(1, rows[2], rows[3]);
  splitter->RecalcLayout();
}

// The range test comes first and short-circuits, so an invalid slot never reaches the shift in
// Bit.
bool SupportedBy(unsigned supported, int slot) { return slot >= 0 && slot < kSlots && Bit(supported, slot); }

}  // namespace

// Sets the bound in milliseconds for each thread, not for a whole view. It works in steps of 10: a
// bound of 25 gives up after the third try, at 30, and a bound of 0 still makes one try.
void CMainFrame::SetEndThreadWait(fw::DWORD ms) { EndThreadWait() = ms; }

// Builds the mask to compare with OpenMask. With harmonics 0x5F covers slots 0 to 4 and 6, and
// vector support adds slot 5 for 0x7F. Without harmonics 0x0D covers slots 0, 2 and 3, and wave
// support adds slot 6 for 0x4D.
unsigned CMainFrame::SupportedViewSlots() {
  const Capabilities caps;
  if (caps.harmonics) return 0x5Fu | (caps.noVector ? 0u : 0x20u);
  return 0x0Du | (caps.noWave ? 0u : 0x40u);
}

// Null when the slot's view is not open or its frame is no MDI child, so callers must test the
// result.
fw::MDIChildWnd* CMainFrame::viewFrame(int mode, int slot) const {
  fw::View* view = ViewOf(mode, slot);
  return view ? dynamic_cast<fw::MDIChildWnd*>(fw::GetViewFrame(view)) : nullptr;
}

// Releases the guards that ToggleMeasureView leaves set when a close was queued instead of done.
// Until this runs, further toggles of such a slot are ignored.
void CMainFrame::ClearViewToggleGuards() {
  if (CAppInterface* app = App())
    std::fill(std::begin(app->ViewTogglePending), std::end(app->ViewTogglePending), false);
}

// ---- Commands and their states ---------------------------------------------------------------

bool CMainFrame::OnViewsCommand(fw::UINT id) {
  // The two id tables are indexed by slot, so the position where the id matches is the slot to
  // toggle.
  for (int slot = 0; slot < kSlots; ++slot) {
    if (id == kMeasureToggle[slot]) {
      ToggleMeasureView(slot);
      return true;
    }
    if (id == kAnalyzeToggle[slot]) {
      ToggleAnalyzeView(slot);
      return true;
    }
  }
  switch (id) {
    case 32807: postViewSetup(AppModeMeasure, ModeViewNumeric, 0, 0); return true;
    case 32844:
    case 32904:
      // The page is remembered as well as posted, because the general view-setting command below
      // opens whichever page was chosen last. 32844 and 32904 select page 0, 32845 and 32913 page
      // 1.
      if (CAppInterface* app = App()) app->NumericSetupPage = 0;
      postViewSetup(id == 32844 ? AppModeMeasure : AppModeAnalyze, ModeViewNumeric, 0, 0);
      return true;
    case 32845:
    case 32913:
      if (CAppInterface* app = App()) app->NumericSetupPage = 1;
      postViewSetup(id == 32845 ? AppModeMeasure : AppModeAnalyze, ModeViewNumeric, 0, 1);
      return true;
    case 32815: postViewSetup(AppModeMeasure, ModeViewNumericList, 0, 0); return true;
    case 32905: postViewSetup(AppModeAnalyze, ModeViewNumericList, 0, 0); return true;
    case 32802: postViewSetup(AppModeMeasure, ModeViewNumericMatrix, 0, 0); return true;
    case 32906: postViewSetup(AppModeAnalyze, ModeViewNumericMatrix, 0, 0); return true;
    case 32804: postViewSetup(AppModeMeasure, ModeViewTrend, 0, 0); return true;
    case 32908: postViewSetup(AppModeAnalyze, ModeViewTrend, 0, 0); return true;
    case 32805: postViewSetup(AppModeMeasure, ModeViewBar, 0, 0); return true;
    case 32909: postViewSetup(AppModeAnalyze, ModeViewBar, 0, 0); return true;
    case 32874: postViewSetup(AppModeMeasure, ModeViewVector, 0, 0); return true;
    case 32910: postViewSetup(AppModeAnalyze, ModeViewVector, 0, 0); return true;
    case 32803: postViewSetup(AppModeMeasure, ModeViewWave, 0, 0); return true;
    case 32907: postViewSetup(AppModeAnalyze, ModeViewWave, 0, 0); return true;
    case kCmdViewSetting:
    case kCmdAnalyzeViewSetting: {
      const int mode = id == kCmdViewSetting ? AppModeMeasure : AppModeAnalyze;
      fw::MDIChildWnd* child = MDIGetActive();
      fw::View* view = child ? child->GetActiveView() : nullptr;
      // Without an active view the command still counts as handled; there is just nothing to open.
      if (!view) return true;
      fw::HWND target = view->GetSafeHwnd();
      // The list's item pane has no setup of its own: the list head's.
      if (target != 0 && target == ViewWindow(mode, ModeViewNumericList, 1))
        target = ViewWindow(mode, ModeViewNumericList, 0);
      // Posted rather than sent, so this command returns before the setup opens. The page passed
      // along is the remembered numeric page whichever view is active.
      if (target) fw::PostMessage(target, fw::WM_OPEN_VIEW_SETUP, 0, App() ? App()->NumericSetupPage : 0);
      return true;
    }
    case kCmdWaveCsv:
      if (fw::View* wave = ViewOf(AppModeMeasure, ModeViewWave)) wave->SendMessage(fw::WM_SAVE_WAVE_CSV, 0, 0);
      return true;
    case kCmdSaveMeasureData: SaveMeasureDataFlag = !SaveMeasureDataFlag; return true;
    case kCmdCascade:
      RestoreMeasureViewFrames();
      MDICascade();
      return true;
    case kCmdTile: OnTile(); return true;
    case kCmdHelpF1: AssistantHelp(1); return true;
    case kCmdSaveMeasureLayout:
    case kCmdLoadMeasureLayoutSamples:
    case kCmdLoadMeasureLayoutUser:
    case kCmdSaveAnalyzeLayout:
    case kCmdLoadAnalyzeLayoutSamples:
    case kCmdLoadAnalyzeLayoutUser: layoutFileCommand(id); return true;
    default: return false;
  }
}

// A closed view has no window, so the request is dropped. OnViewsUpdate matches this by disabling
// the setup commands of closed views.
void CMainFrame::postViewSetup(int mode, int slot, int n, int page) {
  if (const fw::HWND view = ViewWindow(mode, slot, n)) fw::PostMessage(view, fw::WM_OPEN_VIEW_SETUP, 0, page);
}

bool CMainFrame::OnViewsUpdate(fw::CmdUI& ui) {
  const fw::UINT id = ui.Id();
  const unsigned measure = OpenMask(AppModeMeasure);
  const unsigned analyze = OpenMask(AppModeAnalyze);
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool isMeasure = id == kMeasureToggle[slot];
    if (!isMeasure && id != kAnalyzeToggle[slot]) continue;
    // Built after the id has matched a toggle, so updates of other commands do not query the
    // instruments here.
    const Capabilities caps;
    bool enabled = true;
    switch (slot) {
      case ModeViewNumeric:
        if (isMeasure) {
          const CConfigData* config = AppServices::Get().Config();
          // The measure view cannot be toggled during a measurement with a stop timer set. The
          // analyze toggle of the same slot has no such limit.
          enabled = !(Measuring() && config && config->MeasureViews.Numeric.StopTimer != 0);
        }
        break;
      case ModeViewNumericList:
      case ModeViewBar: enabled = caps.harmonics; break;
      case ModeViewVector: enabled = caps.full(); break;
      case ModeViewWave: {
        // The same rule as in SupportedViewSlots: harmonics alone are enough for the wave view,
        // and noWave matters only without them.
        const bool unsupported = !caps.harmonics && caps.noWave;
        // A measure wave view that was not open at the start is blocked just while the measurement
        // runs. The analyze toggle is blocked whenever WaveViewOpenAtStart is false, running or
        // not.
        const bool missedStart = isMeasure ? Measuring() && !WaveViewOpenAtStart : !WaveViewOpenAtStart;
        enabled = !unsupported && !missedStart;
        break;
      }
      default: break;
    }
    ui.Enable(enabled);
    ui.SetCheck(Bit(isMeasure ? measure : analyze, slot) ? 1 : 0);
    return true;
  }
  struct SetupCommand {
    fw::UINT id;
    int mode;
    int slot;
  };
  // Ties each setup command to the view it needs. A setup command added to OnViewsCommand needs a
  // row here too, or the lookup below does not find its id.
  static const SetupCommand kSetup[] = {
      {32807, AppModeMeasure, 0}, {32844, AppModeMeasure, 0}, {32845, AppModeMeasure, 0}, {32815, AppModeMeasure, 1},
      {32802, AppModeMeasure, 2}, {32804, AppModeMeasure, 3}, {32805, AppModeMeasure, 4}, {32874, AppModeMeasure, 5},
      {32803, AppModeMeasure, 6}, {32904, AppModeAnalyze, 0}, {32913, AppModeAnalyze, 0}, {32905, AppModeAnalyze, 1},
      {32906, AppModeAnalyze, 2}, {32908, AppModeAnalyze, 3}, {32909, AppModeAnalyze, 4}, {32910, AppModeAnalyze, 5},
      {32907, AppModeAnalyze, 6},
  };
  for (const SetupCommand& c : kSetup) {
    if (c.id != id) continue;
    ui.Enable(Bit(c.mode == AppModeMeasure ? measure : analyze, c.slot));
    return true;
  }
  switch (id) {
    // Tests for the idle state 0, which is stricter than !Measuring(): any other state disables
    // the command as well.
    case kCmdViewSetting: ui.Enable(AppState::Get().MeasureState.load() == 0); return true;
    case kCmdAnalyzeViewSetting: ui.Enable(true); return true;
    case kCmdWaveCsv: {
      // Enabled when the wave view is open, a measure object exists and at least one stored wave
      // holds data. If any of these is missing it stays false.
      bool enabled = false;
      if (ViewOf(AppModeMeasure, ModeViewWave)) {
        const CAppInterface* app = App();
        if (const CMeasure* m = MeasureFrame::Get().Measure(app ? app->ModeEquipment(2) : 0)) {
          const std::vector<CMeasureData> waves = m->GetWaveStore();
          enabled = std::any_of(waves.begin(), waves.end(), [](const CMeasureData& d) { return !d.empty(); });
        }
      }
      ui.Enable(enabled);
      return true;
    }
    case kCmdSaveMeasureData: ui.SetCheck(SaveMeasureDataFlag ? 1 : 0); return true;
    case kCmdCascade:
    case kCmdTile: ui.Enable(measure != 0); return true;
    default: return false;
  }
}

// Claims no message: the answer is false for each one and the result pointer is left unwritten.
bool CMainFrame::OnViewsMessage(fw::UINT, fw::WPARAM, fw::LPARAM, fw::LRESULT*) { return false; }

bool CMainFrame::OnViewsTimer(fw::UINT_PTR) { return false; }

// ---- Toggles -------------------------------------------------------------------------------------

void CMainFrame::ToggleMeasureView(int slot) {
  CAppInterface* guards = App();
  // Nothing is toggled during a step switch, nor without the application object that holds the
  // guards.
  if (slot < 0 || slot >= kSlots || !guards || guards->StepSwitchGuard) return;
  // A reference into the shared array, so a second toggle arriving while the first is still at
  // work finds the flag set and returns.
  bool& pending = guards->ViewTogglePending[slot];
  if (pending) return;
  pending = true;
  if (Bit(OpenMask(AppModeMeasure), slot)) {
    fw::View* view = ViewOf(AppModeMeasure, slot);
    // A close queued to the data thread keeps the guard until the run
    // stops or the mode changes.
    if (view && !EndThreadOfView(view, slot)) return;
  } else if (CAppInterface* app = App()) {
    app->SwitchMode(AppModeMeasure, slot);
    // The view gets its place in the tiled layout straight after it is opened; the other frames
    // are not moved.
    placeReopenedView(AppModeMeasure, slot);
  }
  // Reached after an opening and after a close that was completed at once. The queued close
  // returned earlier with the flag still set.
  pending = false;
}

// Unlike the measure toggle, this one uses no pending guard and ends no threads; it opens or
// closes the slot directly.
void CMainFrame::ToggleAnalyzeView(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  CAppInterface* app = App();
  if (!app) return;
  if (!Bit(OpenMask(AppModeAnalyze), slot)) {
    app->SwitchMode(AppModeAnalyze, slot);
    placeReopenedView(AppModeAnalyze, slot);
  } else if (ViewOf(AppModeAnalyze, slot)) {
    app->CloseModeViews(AppModeAnalyze, slot);
  }
}

// Returns true when the matter is settled here, including for an invalid slot, and false when the
// close was queued. The window argument is unused: the slot alone decides what is closed.
bool CMainFrame::EndThreadOfView(fw::Wnd*, int slot) {
  if (slot < 0 || slot >= kSlots) return true;
  if (Measuring()) {
    // Marked before the message is pushed. In the other order the message could be handled while
    // the mark was still missing.
    MeasureFrame::Get().ClosePending[static_cast<std::size_t>(slot)] = true;
    PushMeasureMessage(CMeasureMessage(static_cast<int>(fw::WM_CLOSE_MEASURE_VIEW), static_cast<fw::WPARAM>(slot), 0));
    return false;
  }
  if (std::optional<MeasureViewSlot> entry = MeasureViewSlots::Get().Take(slot)) {
    for (MeasureViewThread& t : entry->threads) {
      if (!t.thread) continue;
      const QString part = ThreadPartName(t.name);
      LogMainFrame("EndThreadOfView", part, QStringLiteral("Start"), LogDebug);
      // Cleared before the event is signalled in the loop below, so a thread woken by the event
      // finds that it should stop.
      if (t.runFlag) *t.runFlag = false;
      // Bounded: a thread that ignores its run flag is logged and kept
      // until it ends, and the window closes without it.
      const fw::DWORD bound = EndThreadWait().load();
      fw::DWORD waited = 0;
      bool ended = false;
      while (true) {
        // Signalled again on each round instead of once, so a thread that goes back to waiting on
        // the event is woken again within about 10 ms.
        if (t.event) t.event->Set();
        // Join waits up to 10 ms and tells whether the thread has ended. With the default bound of
        // 10000 the loop makes at most 1000 tries.
        if ((ended = t.thread->Join(kSignalEveryMs))) break;
        waited += kSignalEveryMs;
        if (waited >= bound) break;
      }
      if (!ended) {
        LogMainFrame("EndThreadOfView", part, QStringLiteral("Time Out"), LogError);
        MeasureViewSlots::Get().KeepRunning(t);
      }
      // Written after a time-out too, so an "End" line does not prove that the thread stopped; a
      // "Time Out" line before it tells the difference.
      LogMainFrame("EndThreadOfView", part, QStringLiteral("End"), LogDebug);
    }
  }
  // The windows are closed last, after each thread of the view has ended or used up its wait. A
  // slot without an entry comes straight here.
  if (CAppInterface* app = App()) app->CloseModeViews(AppModeMeasure, slot);
  return true;
}

// ---- Arrangement ---------------------------------------------------------------------------------

void CMainFrame::RestoreMeasureViewFrames() {
  for (int slot = 0; slot < kSlots; ++slot)
    if (fw::MDIChildWnd* frame = viewFrame(AppModeMeasure, slot)) frame->ShowWindow(fw::SW_RESTORE);
}

void CMainFrame::tilePlaces(fw::RECT (&places)[kSlots]) const {
  // Slots that get no place below keep an empty rectangle. Callers test for that and leave such
  // frames where they are.
  for (fw::RECT& r : places) r = fw::RECT{0, 0, 0, 0};
  const fw::SIZE client = GetMdiClientSize();
  const int W = client.cx;
  const int H = client.cy;
  auto place = [&places](int slot, int x, int y, int width, int height) {
    places[slot] = fw::RECT{x, y, x + width, y + height};
  };
  const Capabilities caps;
  if (caps.harmonics) {
    // With 1200 x 801 the list column is 300 wide and the other two 450 each; the rows are 400,
    // 200 and 201 high. The last height is taken as the remainder, so no pixel row is lost to the
    // divisions.
    const int q = W / 4;
    const int t = (W - q) / 2;
    const int h1 = H / 2;
    const int h2 = (H - h1) / 2;
    const int h3 = H - h1 - h2;
    place(ModeViewNumericList, 0, 0, q, H);
    if (!caps.noVector) {
      place(ModeViewNumeric, q, 0, t, h1);
      place(ModeViewVector, q + t, 0, t, h1);
      place(ModeViewNumericMatrix, q, h1, t, h2);
      place(ModeViewTrend, q + t, h1, t, h2);
      place(ModeViewBar, q, h1 + h2, t, h3);
      place(ModeViewWave, q + t, h1 + h2, t, h3);
    } else {
      // The right column takes what is left: for a width of 1001, q is 250, t is 375 and r is 376.
      // The numeric view spans both columns, since there is no vector view beside it.
      const int r = W - q - t;
      place(ModeViewNumeric, q, 0, W - q, h1);
      place(ModeViewNumericMatrix, q, h1, t, h2);
      place(ModeViewTrend, q + t, h1, r, h2);
      place(ModeViewBar, q, h1 + h2, t, h3);
      place(ModeViewWave, q + t, h1 + h2, r, h3);
    }
    return;
  }
  // Without harmonics the numeric view fills the left half and the others share the right. W - w
  // gives the right half the odd pixel.
  const int w = W / 2;
  place(ModeViewNumeric, 0, 0, w, H);
  if (!caps.noWave) {
    const int g = H / 3;
    place(ModeViewNumericMatrix, w, 0, W - w, g);
    place(ModeViewTrend, w, g, W - w, g);
    place(ModeViewWave, w, 2 * g, W - w, g);
  } else {
    const int k = H / 2;
    place(ModeViewNumericMatrix, w, 0, W - w, k);
    place(ModeViewTrend, w, k, W - w, k);
  }
}

void CMainFrame::OnTile() {
  RestoreMeasureViewFrames();
  const CAppInterface* app = App();
  // Any mode other than measure, and a missing application object, counts as analyze.
  const int mode = app && app->CurrentMode == AppModeMeasure ? AppModeMeasure : AppModeAnalyze;
  const unsigned supported = SupportedViewSlots();
  fw::MDIChildWnd* frames[kSlots] = {};
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!Bit(supported, slot)) continue;
    frames[slot] = viewFrame(mode, slot);
    if (frames[slot]) frames[slot]->ShowWindow(fw::SW_RESTORE);
  }
  // The fixed places are used only when the open views are exactly the supported ones. With 0x7F
  // supported and the trend view (bit 3) closed, the open mask is 0x77 and the frames are tiled in
  // the general way.
  if (supported != OpenMask(mode)) {
    MDITileHorizontal();
    return;
  }
  fw::RECT places[kSlots];
  tilePlaces(places);
  for (int slot = 0; slot < kSlots; ++slot)
    if (frames[slot] && !fw::IsRectEmpty(places[slot]))
      frames[slot]->MoveWindow(places[slot].left, places[slot].top, fw::Width(places[slot]), fw::Height(places[slot]));
}

// Gives one reopened view the place it has in the full tiling, whatever else is open. Nothing
// happens if the view did not open.
void CMainFrame::placeReopenedView(int mode, int slot) {
  fw::MDIChildWnd* frame = viewFrame(mode, slot);
  if (!frame) return;
  fw::RECT places[kSlots];
  tilePlaces(places);
  const fw::RECT& r = places[slot];
  // The slot has no place with the present instruments, so the frame stays as it is.
  if (fw::IsRectEmpty(r)) return;
  frame->ShowWindow(fw::SW_RESTORE);
  frame->MoveWindow(r.left, r.top, fw::Width(r), fw::Height(r));
}

// ---- Layout files ----------------------------------------------------------------------------------

void CMainFrame::SaveMeasureLayout(const QString& path) { saveLayout(AppModeMeasure, path); }
void CMainFrame::SaveAnalyzeLayout(const QString& path) { saveLayout(AppModeAnalyze, path); }
void CMainFrame::LoadMeasureLayout(const QString& path) { loadLayout(AppModeMeasure, path); }
void CMainFrame::LoadAnalyzeLayout(const QString& path) { loadLayout(AppModeAnalyze, path); }

// Writes one word per slot, ten more values after each open one, and the splitter rows at the end
// if the numeric list is open. Seven open views make 7 x 44 + 16 = 324 bytes; the numeric view
// alone makes 44 + 6 x 4 = 68.
void CMainFrame::saveLayout(int mode, const QString& path) {
  QByteArray out;
  fw::MDIChildWnd* frames[kSlots] = {};
  for (int slot = 0; slot < kSlots; ++slot) frames[slot] = viewFrame(mode, slot);
  // Open views from the topmost frame down, then the closed slots.
  for (fw::MDIChildWnd* child : GetChildFramesByStacking()) {
    for (int slot = 0; slot < kSlots; ++slot) {
      // A child frame that belongs to no slot of this mode matches nothing and is left out of the
      // file.
      if (frames[slot] != child) continue;
      Put(out, static_cast<std::int32_t>(kOpenBit | static_cast<std::uint32_t>(slot)));
      WriteWindowPlacement(out, *child);
      break;
    }
  }
  for (int slot = 0; slot < kSlots; ++slot)
    if (!ViewOf(mode, slot)) Put(out, slot);
  // Stored only for an open numeric list. The loader has to work out the same condition from the
  // entries, as nothing in the file announces these rows.
  if (ViewOf(mode, ModeViewNumericList)) WriteSplitterRows(out, SplitterOf(frames[ModeViewNumericList]));
  // Written under a temporary name and renamed: a failed write leaves the
  // previous file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  if (file.write(out) != out.size()) {
    file.cancelWriting();
    return;
  }
  if (!file.commit()) LogMainFrame("SaveLayout", QStringLiteral("Write Error"), path, LogError);
}

// Reads the file in two passes: the first checks its form, the second applies it. Missing, empty
// and truncated files end in layoutFallback. Views may be opened along the way and are closed
// again at the end, so the order of the steps matters.
void CMainFrame::loadLayout(int mode, const QString& path) {
  CAppInterface* app = App();
  const Capabilities caps;
  if (mode == AppModeMeasure && caps.full())
    RestoreMeasureViewFrames();
  else if (!caps.full())
    OnTile();

  // Returns the slot's view, opening it first if needed. The result can still be null, and a slot
  // out of range is never passed to SwitchMode.
  auto ensureView = [&](int slot) -> fw::View* {
    fw::View* view = ViewOf(mode, slot);
    if (!view && app && slot >= 0 && slot < kSlots) {
      app->SwitchMode(mode, slot);
      view = ViewOf(mode, slot);
    }
    return view;
  };
  auto isSplitterFrame = [&](int slot) { return SplitterOf(viewFrame(mode, slot)) != nullptr; };

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    layoutFallback(mode);
    return;
  }
  const QByteArray data = file.readAll();
  file.close();
  // An empty file is how the settings say that no layout was stored for the
  // instrument (the first start): the fallback, and nothing is wrong.
  if (data.isEmpty()) {
    layoutFallback(mode);
    return;
  }

  // First pass: the form. A file that ends inside an entry's fields, inside
  // the splitter rows, in the middle of a value or before six entries is
  // truncated and takes the fallback.
  bool sevenEntries = false;
  // The file consists of 4-byte values only, so any other length means that the last one is cut
  // off.
  bool truncated = data.size() % 4 != 0;
  {
    LayoutReader in(data);
    bool seen[kSlots] = {};
    bool noSplitterData = false;
    int entries = 0;
    try {
      while (entries < kSlots) {
        if (in.AtEnd()) {
          // Ending after exactly six entries is accepted as the shorter form of the file; five or
          // fewer is truncated.
          truncated = truncated || entries < kSlots - 1;
          break;
        }
        const auto word = static_cast<std::uint32_t>(in.Next());
        const int slot = static_cast<int>(word & 0xFF);
        // A word that names no new slot ends the count without marking the file truncated. In a
        // six-entry file the next word is a row height: 250 has the low byte 250, which is no
        // slot, so sevenEntries stays false.
        if (slot >= kSlots || seen[slot]) break;
        seen[slot] = true;
        ++entries;
        if (word & kOpenBit) {
          in.Skip(10);
        } else if (caps.full()) {
          // A closed view is opened because only its actual frame shows whether the slot has a
          // splitter, and thus whether row values were saved. The second pass notes the slot for
          // closing.
          ensureView(slot);
          if (isSplitterFrame(slot)) noSplitterData = true;
        } else if (!caps.harmonics) {
          noSplitterData = true;
        }
      }
      if (entries == kSlots) {
        if (!noSplitterData) in.Skip(4);
        sevenEntries = true;
      }
    } catch (const LayoutFileEnded&) {
      truncated = true;
    }
  }
  if (truncated) {
    LogMainFrame("LoadLayout", QStringLiteral("Truncated"), path, LogWarning);
    layoutFallback(mode);
    return;
  }

  // Second pass: apply.
  std::vector<fw::MDIChildWnd*> stacking;
  // Slots to close once everything is applied. Closing them inside the loop would remove frames
  // that are still being examined.
  std::vector<int> closed;
  try {
    LayoutReader in(data);
    bool noSplitterData = false;
    const fw::SIZE client = GetMdiClientSize();
    for (int i = 0; i < (sevenEntries ? kSlots : kSlots - 1); ++i) {
      const auto word = static_cast<std::uint32_t>(in.Next());
      int slot = static_cast<int>(word & 0xFF);
      // The six-entry form has no vector view, so its number for that slot stands for the wave
      // view: 5 becomes 6.
      if (!sevenEntries && slot == ModeViewVector) slot = ModeViewWave;
      if (word & kOpenBit) {
        fw::MDIChildWnd* frame = ensureView(slot) ? viewFrame(mode, slot) : nullptr;
        if (!frame) {
          // The ten values must be passed over even without a frame, or the next entry would be
          // read from the middle of this one.
          in.Skip(10);
          continue;
        }
        ReadWindowPlacement(in, *frame, client);
        // Collected in file order, topmost first, which is the order restack expects.
        stacking.push_back(frame);
      } else if (!caps.harmonics) {
        closed.push_back(slot);
        noSplitterData = true;
      } else if (caps.noVector) {
        closed.push_back(slot);
        if (ensureView(slot) && isSplitterFrame(slot)) noSplitterData = true;
      } else if (ensureView(slot)) {
        if (isSplitterFrame(slot)) noSplitterData = true;
        if (fw::MDIChildWnd* frame = viewFrame(mode, slot)) {
          fw::WINDOWPLACEMENT p;
          p.showCmd = fw::SW_SHOWNORMAL;
          frame->SetWindowPlacement(p);
        }
        closed.push_back(slot);
      }
    }
    if (ViewOf(mode, ModeViewNumericList) && !noSplitterData)
      ReadSplitterRows(in, SplitterOf(viewFrame(mode, ModeViewNumericList)));
  } catch (const LayoutFileEnded&) {
    // Still possible after the first pass, which does not check the rows of a six-entry file. Some
    // frames may have been placed by then; the fallback arranges them anew.
    LogMainFrame("LoadLayout", QStringLiteral("Truncated"), path, LogWarning);
    layoutFallback(mode);
    return;
  }
  restack(stacking);
  if (!app) return;
  // Views the instruments do not support never stay open.
  std::vector<int> unsupported;
  if (!caps.harmonics) {
    unsupported.insert(unsupported.end(), {ModeViewNumericList, ModeViewBar, ModeViewVector});
    if (caps.noWave) unsupported.push_back(ModeViewWave);
  }
  // A six-entry file says nothing about the vector view, so it is closed even when the instruments
  // support it.
  if (caps.noVector || !sevenEntries) unsupported.push_back(ModeViewVector);
  for (int slot : unsupported) app->CloseModeViews(mode, slot);
  for (int slot : closed)
    if (slot >= 0 && slot < kSlots) app->CloseModeViews(mode, slot);
}

// Frames that are not in the list end up above those that are, since each listed frame is sent to
// the bottom.
void CMainFrame::restack(const std::vector<fw::MDIChildWnd*>& topDown) {
  // Each frame to the bottom in the list's order: the file's topmost frame
  // (written first) is on top again, the others below it as they were.
  for (fw::MDIChildWnd* frame : topDown) MDISetBottom(frame);
}

// Arranges the views that are already open and opens none. Unsupported ones are closed, the rest
// are stacked in slot order with the lowest number on top, and OnTile then places them.
void CMainFrame::layoutFallback(int mode) {
  CAppInterface* app = App();
  const unsigned supported = SupportedViewSlots();
  std::vector<fw::MDIChildWnd*> stacking;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!ViewOf(mode, slot)) continue;
    if (SupportedBy(supported, slot)) {
      if (fw::MDIChildWnd* frame = viewFrame(mode, slot)) stacking.push_back(frame);
    } else if (app) {
      app->CloseModeViews(mode, slot);
    }
  }
  restack(stacking);
  OnTile();
}

// Reduces the six layout commands to three flags. kCmdLoadAnalyzeLayoutSamples gives measure
// false, save false and samples true: an open dialog for *.avl files that starts in the Samples
// folder. Both save commands start in the layout folder.
void CMainFrame::layoutFileCommand(fw::UINT id) {
  const bool measure =
      id == kCmdSaveMeasureLayout || id == kCmdLoadMeasureLayoutSamples || id == kCmdLoadMeasureLayoutUser;
  const bool save = id == kCmdSaveMeasureLayout || id == kCmdSaveAnalyzeLayout;
  const bool samples = id == kCmdLoadMeasureLayoutSamples || id == kCmdLoadAnalyzeLayoutSamples;
  const QString filter = measure ? QStringLiteral("Measure View Layout(*.mvl)|*.mvl|All Files (*.*)|*.*||")
                                 : QStringLiteral("Analyze View Layout(*.avl)|*.avl|All Files (*.*)|*.*||");
  fw::FileDialog dialog(!save, measure ? QStringLiteral("mvl") : QStringLiteral("avl"), QString(), kLayoutDialogFlags,
                        filter, this);
  if (const CConfigData* config = AppServices::Get().Config())
    dialog.Request().initialDir = samples ? config->ProgramFolder + QStringLiteral("Samples") : config->LayoutFolder;
  // Leaving the dialog without OK changes neither the file nor the windows.
  if (dialog.DoModal() != fw::IDOK) return;
  const QString path = dialog.GetPathName();
  if (save)
    saveLayout(measure ? AppModeMeasure : AppModeAnalyze, path);
  else
    loadLayout(measure ? AppModeMeasure : AppModeAnalyze, path);
}
