/*
 * Runs the panel of mode steps and the mode switch behind it. A click reaches OnCommand(), which
 * maps the control to a mode through kRows and passes it to StepClicked(); that takes a guard and
 * calls ClickedAssist(), which asks the host, stops the measure threads if needed and swaps the
 * views. kRows, steps_ and the tooltips share one row order, while enabledSteps_ is a bit mask by
 * mode, refreshed by UpdateStepButtons(). CreatePanel() must run first, since layout and painting
 * do nothing for controls that do not exist yet.
 */
#include "shell/CFormViewAssistant.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/EquipmentManuals.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/MeasureViewSlots.h"
#include "shell/CStaticHelp.h"

namespace {

// One row per step, in the panel's fixed order.
struct StepRow {
  // The row number doubles as the index into steps_, and layout() and OnPaint() address steps by
  // fixed index, so a reordered table would move the wrong icons.
  fw::UINT control;
  int mode;
  int iconOn;
  int iconOff;
  int firstIcon;  // shown until the first enabling
  bool needsInstrument;
  int textId;  // tooltip text, group 1
};
constexpr StepRow kRows[6] = {
    {CFormViewAssistant::kConnect, AppModeConnect, 133, 132, 133, false, 21},
    {CFormViewAssistant::kSetting, AppModeSetting, 135, 134, 135, false, 22},
    {CFormViewAssistant::kMeasure, AppModeMeasure, 137, 136, 137, true, 23},
    {CFormViewAssistant::kAnalyze, AppModeAnalyze, 531, 530, 257, false, 24},
    {CFormViewAssistant::kFile, AppModeFile, 139, 138, 139, true, 25},
    {CFormViewAssistant::kExit, AppModeExit, 141, 140, 141, false, 27},
};

// The [DEBUG] equipment value that forces no model.
constexpr int kNoDebugEquipment = 19;
// Gap in pixels between neighbouring controls and to the panel's top and bottom edges.
constexpr int kMargin = 7;

// The help menu's texts: command (negative: a submenu), group 15 text id.
struct HelpText {
  int command;
  int textId;
};
// The instruments' manuals take the texts their drivers registered.
constexpr HelpText kHelpTexts[] = {
    {32821, 868}, {32822, 869}, {-1, 870},    {32832, 877}, {-2, 878},    {32836, 879},
    {-3, 898},    {32897, 899}, {32898, 900}, {32899, 901}, {32903, 902},
};

void Log(const char* method, const QString& description, const QString& details, LogLevel level = LogDebug) {
  WriteAppLog(QString(), QStringLiteral("CFormViewAssistant"), QString::fromLatin1(method), description, details,
              level);
}

// Stops one update thread of a view: clears its run flag and wakes it until
// it ends, at most `waitMs`; a thread that does not end is kept running
// (never destroyed under itself) and logged.
void StopViewThread(MeasureViewThread& t, int waitMs) {
  // An entry without an event or a thread has nothing to wake or join and is left as it is.
  if (!t.event || !t.thread) return;
  if (t.runFlag) *t.runFlag = false;
  // A steady clock keeps the wait correct when the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  bool ended = false;
  // The first test joins without waiting, so a thread that has already ended costs no time.
  // Otherwise each pass sets the event again and waits up to 10 ms, because the thread may go back
  // to waiting before it sees the cleared flag.
  while (!(ended = t.thread->Join(0)) && std::chrono::steady_clock::now() < deadline) {
    t.event->Set();
    if ((ended = t.thread->Join(10))) break;
  }
  // KeepRunning() needs the whole entry, so it must come before the resets below drop the event
  // and the thread.
  if (!ended) {
    Log("EndThreadOfView", QStringLiteral("Time Out"), t.name, LogError);
    MeasureViewSlots::Get().KeepRunning(t);
  }
  t.event.reset();
  t.thread.reset();
}

}  // namespace

CFormViewAssistant::CFormViewAssistant() = default;

// A panel that goes without its window's destruction still tells the tools.
CFormViewAssistant::~CFormViewAssistant() { closeAllToolPipes(); }

// Builds the controls in dependency order: texts, steps, arrows, help button, then icons,
// tooltips, sizes and layout. The first control that cannot be created ends the call with false,
// and those made before it stay.
bool CFormViewAssistant::CreatePanel(fw::Wnd* parent, AssistantHost* host) {
  host_ = host;
  if (!Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 80, 100}, parent, 130)) return false;
  // Comes before the help button because createHelpButton() copies helpTexts_. With true it
  // touches no control; the tooltips are attached further down, once the widgets exist.
  LoadTexts(true);
  for (int i = 0; i < 6; ++i) {
    if (!steps_[i].Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_NOTIFY, fw::RECT{0, 0, 54, 54}, this,
                          kRows[i].control))
      return false;
    setStepIcon(i, kRows[i].firstIcon);
  }
  for (int i = 0; i < 4; ++i) {
    if (!arrows_[i].Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_ICON, fw::RECT{0, 0, 13, 13}, this, kArrows[i]))
      return false;
    arrows_[i].SetIcon(144);
  }
  if (!createHelpButton()) return false;
  // Replaces the first icons by the enabled or disabled ones that fit the configuration right now.
  UpdateStepButtons(false);
  for (const auto& [id, text] : toolTips_)
    if (fw::Wnd* c = Control(static_cast<fw::UINT>(id)); c && c->GetWidget()) c->GetWidget()->setToolTip(text);
  // The sizes follow the art: steps as icon 133, help as 145, arrows as 144.
  const struct {
    fw::SIZE* size;
    int icon;
  } sizes[] = {{&stepSize_, 133}, {&helpSize_, 145}, {&arrowSize_, 144}};
  // An icon that cannot be loaded leaves its size at the default of the header, for example 54 x
  // 54 for a step, so the layout still has usable numbers.
  for (const auto& s : sizes) {
    const QImage image = fw::LoadIconImage(s.icon);
    if (!image.isNull()) *s.size = fw::SIZE{image.width(), image.height()};
  }
  // Repeated here because the sizes may just have changed since any earlier size message.
  layout();
  // The side tools' pipes serve a tool however it was started.
  for (int tool = 0; tool < kSideTools; ++tool) openToolPipes(tool);
  return true;
}

// help_ takes the button only after Create() succeeded; on failure the local pointer frees it and
// the caller gets null.
fw::Wnd* CFormViewAssistant::createHelpButton() {
  auto help = std::make_unique<CStaticHelp>();
  help->Owner = this;
  help->MenuTexts = helpTexts_;
  if (!help->Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_ICON | fw::SS_NOTIFY, fw::RECT{0, 0, 31, 31}, this, kHelp))
    return nullptr;
  help->SetIcon(145);
  help_ = std::move(help);
  return help_.get();
}

// Null for an unknown id, and for kHelp until the button has been created. The casts let this
// const lookup hand out windows the caller can change.
fw::Wnd* CFormViewAssistant::Control(fw::UINT id) const {
  for (int i = 0; i < 6; ++i)
    if (kRows[i].control == id) return const_cast<CStaticIcon*>(&steps_[i]);
  for (int i = 0; i < 4; ++i)
    if (kArrows[i] == id) return const_cast<fw::Static*>(&arrows_[i]);
  if (id == kHelp) return help_.get();
  return nullptr;
}

// An id that is not a step gives 0.
int CFormViewAssistant::StepIcon(fw::UINT id) const {
  for (int i = 0; i < 6; ++i)
    if (kRows[i].control == id) return steps_[i].IconId();
  return 0;
}

QString CFormViewAssistant::ToolTipText(fw::UINT id) const {
  const auto it = toolTips_.find(static_cast<int>(id));
  return it == toolTips_.end() ? QString() : it->second;
}

bool CFormViewAssistant::PressControl(fw::UINT id) {
  fw::Wnd* c = Control(id);
  QWidget* w = c ? c->GetWidget() : nullptr;
  if (!w || !w->isVisible()) return false;
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  // The press reports the left button as held, the release reports none, as Qt does for a real
  // click: the held buttons of a release no longer include the one let go.
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  // sendEvent() delivers at once, so whatever the click triggers has run before this returns.
  QCoreApplication::sendEvent(w, &release);
  return true;
}

void CFormViewAssistant::setStepIcon(int row, int icon) {
  // UpdateStepButtons() runs often; an icon that is already shown is not set again.
  if (steps_[row].IconId() == icon) return;
  TextItem item;
  item.id = icon;
  item.iconId = icon;
  steps_[row].SetIconInfo(item);
}

bool CFormViewAssistant::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  // The low word carries the control or menu id, the high word the notification code; menu
  // commands arrive with code 0.
  const fw::UINT id = fw::LOWORD(wParam);
  const fw::UINT code = fw::HIWORD(wParam);
  if (code == fw::STN_CLICKED) {
    for (const StepRow& row : kRows) {
      if (row.control == id) {
        StepClicked(row.mode);
        return true;
      }
    }
    if (id == kHelp) {
      OnStnClickedAssistHelp();
      return true;
    }
  }
  // The help menu's commands.
  if (code == 0 && onHelpCommand(id)) return true;
  return fw::Wnd::OnCommand(wParam, lParam);
}

void CFormViewAssistant::StepClicked(int mode) {
  CAppInterface* app = CAppInterface::Get();
  // A message box or a question inside the switch can let further clicks in; the guard drops them
  // instead of starting a second switch within the first. ClickedAssist() itself does not test the
  // guard.
  if (!app || app->StepSwitchGuard) return;
  app->StepSwitchGuard = true;
  std::fill(std::begin(app->ViewTogglePending), std::end(app->ViewTogglePending), false);
  ClickedAssist(mode);
  app->StepSwitchGuard = false;
}

// ---- Step enabling -----------------------------------------------------------------------

void CFormViewAssistant::UpdateStepButtons(bool measuring) {
  // allMeasurable starts as true, so with no instrument connected it is anyConnected that keeps
  // Measure disabled. With two connected and one of them failing the compatibility test, Measure
  // is off while File stays on.
  bool anyConnected = false;
  bool allMeasurable = true;
  const CConfigData* config = AppConfig();
  if (config) {
    for (int i = 0; i < 4; ++i) {
      EquipmentEntry e;
      if (!config->GetEquipmentEntry(i, e)) continue;
      // Entries that are disabled, have no equipment object or are not connected count neither for
      // nor against: an incompatible instrument that is offline does not block Measure.
      if (!e.Enable || !e.Equipment || !e.Equipment->Connected) continue;
      anyConnected = true;
      if (!e.Equipment->IsCompatibleSetting15()) allMeasurable = false;
    }
  }
  // A debug model lets the Setting step open without a connected instrument; with no configuration
  // or the value 19 it needs one.
  const bool settingNeedsInstrument = !config || config->DebugSetting.Equipment == kNoDebugEquipment;
  for (int i = 0; i < 6; ++i) {
    const StepRow& row = kRows[i];
    bool enabled;
    // This test comes first and overrides the rest: during a measurement even Connect and Exit are
    // disabled. Measure itself passes on to the instrument test below.
    if ((row.mode == AppModeMeasure && !allMeasurable) || (measuring && row.mode != AppModeMeasure)) {
      enabled = false;
    } else if (row.mode == AppModeAnalyze) {
      // The file is looked up on each update, so the step follows a file that appears or vanishes
      // at the next call.
      enabled = !AnalyzeDataPath.isEmpty() && QFileInfo::exists(AnalyzeDataPath);
    } else if (row.needsInstrument || (row.mode == AppModeSetting && settingNeedsInstrument)) {
      enabled = anyConnected;
    } else {
      enabled = true;
    }
    // The bit position is the mode, not the row, to match the test in ClickedAssist().
    if (enabled)
      enabledSteps_ |= 1 << row.mode;
    else
      enabledSteps_ &= ~(1 << row.mode);
    // The mask is updated even before the windows exist; the icon has to wait for its control.
    if (steps_[i].GetSafeHwnd()) setStepIcon(i, enabled ? row.iconOn : row.iconOff);
  }
  if (GetSafeHwnd()) Invalidate(true);
}

// ---- The mode switch ------------------------------------------------------------------------

void CFormViewAssistant::ClickedAssist(int mode) {
  // The checks run in a fixed order, and each refusal returns with the current mode unchanged.
  // Views and mode are touched only after the last check has passed.
  CAppInterface* app = CAppInterface::Get();
  if (!app || !host_) return;
  auto log = [](const QString& description, const QString& details = QString(), LogLevel level = LogDebug) {
    Log("ClickedAssist", description, details, level);
  };
  log(QStringLiteral("Start"));
  log(QString::asprintf("Assistant Move %d -> %d", app->CurrentMode.load(), mode), QString(), LogInformation);
  if (host_->IsBusy()) {
    log(QStringLiteral("m_CursorFlag"), QStringLiteral("true"));
    return;
  }
  if (mode == app->CurrentMode) {
    log(QStringLiteral("assist"), QStringLiteral("same"));
    return;
  }
  // The calculator is asked only when Setting is being left; a refusal means the operator goes on
  // editing there.
  if (app->CurrentMode == AppModeSetting && !host_->LeaveCalculator()) {
    log(QStringLiteral("CalcControl"), QStringLiteral("Editing continue"));
    return;
  }
  // The range test must stand before the shift, which is undefined for a negative count and would
  // reach the sign bit at 31. With a mask of 105 (bits 0, 3, 5 and 6), mode 2 tests 105 & 4 = 0
  // and is refused.
  if (mode < 0 || mode > 30 || !(enabledSteps_ & (1 << mode))) {
    // The message appears just for these measurement and integration states; in others the refusal
    // is silent apart from the log.
    const int measureState = AppState::Get().MeasureState.load();
    const int integrate = AppState::Get().IntegrationStatus.load();
    if (measureState == 1 || measureState == 3 || (integrate != 0 && integrate != 6))
      ShowMessageBox(GetLangText(17, 1036), fw::MB_ICONINFORMATION | fw::MB_OK);
    log(QStringLiteral("measure"));
    return;
  }
  SetFocus();
  const int current = app->CurrentMode;
  // The host is asked before the threads are stopped, because a refusal after that would leave the
  // measure views on screen without updates.
  if (current == AppModeMeasure) {
    if (host_->QueryLeaveMode(AppModeMeasure)) {
      log(QStringLiteral("IsViewError"), QStringLiteral("Measure Integ not stop"));
      return;
    }
    log(QStringLiteral("CloseWindow Start"));
    EndThreadOfView();
    log(QStringLiteral("CloseWindow End"));
    host_->SaveModeLayout(AppModeMeasure);
  }
  if (current == AppModeAnalyze) host_->SaveModeLayout(AppModeAnalyze);
  // For the other modes a refusal counts only when the target is not Connect, Setting or Exit;
  // these three are entered regardless, though the host is still asked.
  if (current != AppModeMeasure && host_->QueryLeaveMode(current) && mode != AppModeConnect && mode != AppModeSetting &&
      mode != AppModeExit) {
    log(QStringLiteral("IsViewError"));
    return;
  }
  log(QStringLiteral("OpenGraphView"));
  {
    // Held to the end of this block, so the mode value, the view swap and the thread starts and
    // stops happen under one lock.
    fw::SingleLock lock(AppState::Get().LockTable[3]);
    currentStep_ = mode;
    app->CurrentMode = mode;
    UpdateStepButtons(false);
    // The new mode's views first, so the frame is never empty, then the old
    // mode's views go.
    app->SwitchMode(mode, -1);
    app->CloseOtherGraphView(mode);
    switch (mode) {
      // Setting leaves the auto-range and CPU check threads as they are, unlike the default case,
      // which stops them.
      case AppModeSetting: break;
      case AppModeMeasure: {
        CConfigData* config = AppConfig();
        if (config) {
          for (int i = 0; i < 4; ++i)
            if (CEquipment* model = config->GetEquipmentModel(i)) model->SetStatusClear();
          // The measure bar counts from 1 and the configuration from 0, so bar number 1 means
          // model 0.
          if (CEquipment* model = config->GetEquipmentModel(host_->MeasureBarEquipment() - 1)) {
            IntegrateGroup record;
            record.Mask = 32;
            record.Element = -1;
            // The auto-range thread may already follow the state for the
            // measure mode set above (docs/threads-and-ipc.md, rule 4).
            WithCommLock([&] { model->GetIntegrate(&record); });
            // Takes the integration status from the instrument's own answer: state 2 becomes 4, 3
            // becomes 5, anything else 0. Without a model the previous status stays.
            AppState::Get().IntegrationStatus = record.State == 2 ? 4 : record.State == 3 ? 5 : 0;
          }
        }
        host_->EnterModeLayout(AppModeMeasure);
        // Stop comes before start for both helpers, so each begins afresh for the new mode.
        app->StopAutoRange(0);
        app->StartAutoRangeForMainWindow();
        app->StopCpuCheckThread();
        app->StartCpuCheckThread();
        // One data thread for the mode: a second entry starts none.
        app->StartMeasureDataThread();
        break;
      }
      case AppModeAnalyze:
        host_->EnterModeLayout(AppModeAnalyze);
        for (int user = 0; user < 3; ++user) app->StopAutoRange(user);
        app->StopCpuCheckThread();
        break;
      default:
        for (int user = 0; user < 3; ++user) app->StopAutoRange(user);
        app->StopCpuCheckThread();
        break;
    }
  }
  Invalidate(true);
  log(QStringLiteral("End"));
}

// Blocks the caller while it stops the threads one after another, so the waits add up: two threads
// that never end cost about 20 s with the default ViewThreadWaitMs of 10000.
void CFormViewAssistant::EndThreadOfView() {
  Log("EndThreadOfView", QStringLiteral("Start"), QString());
  CAppInterface* app = CAppInterface::Get();
  // Without the application object the mask is 0 and the loop skips every slot.
  const unsigned open = app ? app->OpenViewMask(AppModeMeasure) : 0;
  MeasureViewSlots& table = MeasureViewSlots::Get();
  for (int slot = 0; slot < MeasureViewSlots::kSlots; ++slot) {
    if (!(open & (1u << slot))) continue;
    // The entry is taken out of the table while its threads are stopped and is registered again
    // afterwards.
    std::optional<MeasureViewSlot> entry = table.Take(slot);
    if (!entry) continue;
    const QString details = QString::asprintf("view = %d", slot);
    for (MeasureViewThread& t : entry->threads) {
      Log("EndThreadOfView", t.name + QStringLiteral(" Start"), details);
      StopViewThread(t, ViewThreadWaitMs);
      Log("EndThreadOfView", t.name + QStringLiteral(" End"), details);
    }
    // The view stays registered, without threads, until it closes.
    entry->threads.clear();
    table.Register(slot, *entry);
  }
  if (app) {
    // The data thread goes last, after the views' threads. Flags that are still set are merely
    // logged; nothing is retried.
    app->StopMeasureDataThread();
    if (const unsigned flags = app->RunningThreadFlags())
      Log("EndThreadOfView", QStringLiteral("Measure thread not all clear"), QString::asprintf("%08x", flags));
  }
  Log("EndThreadOfView", QStringLiteral("End"), QString());
}

// ---- Texts --------------------------------------------------------------------------------

void CFormViewAssistant::LoadTexts(bool initial) {
  // An empty text makes no entry, and emplace() keeps the first text entered for a key, so the
  // order of the calls below decides which one wins.
  const auto enter = [](std::map<int, QString>& map, int key, const QString& text) {
    if (!text.isEmpty()) map.emplace(key, text);
  };
  std::map<int, QString> tips;
  for (const StepRow& row : kRows) enter(tips, static_cast<int>(row.control), GetLangText(1, row.textId));
  enter(tips, static_cast<int>(kHelp), GetLangText(1, 26));
  // A step without a text keeps the tooltip it has.
  for (const auto& [id, text] : toolTips_) tips.emplace(id, text);
  toolTips_ = std::move(tips);
  // Unlike the tooltips, these start from nothing: a command without a text in the new language
  // loses its old one.
  helpTexts_.clear();
  for (const HelpText& h : kHelpTexts) enter(helpTexts_, h.command, GetLangText(15, h.textId));
  for (const EquipmentManualSet& set : EquipmentManualSets())
    for (const EquipmentManual& manual : set.manuals)
      enter(helpTexts_, static_cast<int>(manual.command), GetLangText(15, manual.textId));
  CStaticHelp::AddLanguageMenuTexts(helpTexts_);
  // The help button's menu takes the same texts.
  if (auto* help = dynamic_cast<CStaticHelp*>(help_.get())) help->MenuTexts = helpTexts_;
  // On the first load the controls do not exist yet and CreatePanel() sets the tooltips itself.
  if (initial) return;
  for (const auto& [id, text] : toolTips_)
    if (fw::Wnd* c = Control(static_cast<fw::UINT>(id)); c && c->GetWidget()) c->GetWidget()->setToolTip(text);
  // The language notice to every tool whose pipes are open.
  for (int tool = 0; tool < kSideTools; ++tool) sendToolNotice(tool, 11);
}

// ---- Layout and painting ----------------------------------------------------------------------

void CFormViewAssistant::OnSize(fw::UINT type, int cx, int cy) {
  // A size message can arrive while the panel is still being created; layout() returns early then.
  fw::Wnd::OnSize(type, cx, cy);
  layout();
}

void CFormViewAssistant::layout() {
  fw::RECT client;
  GetClientRect(&client);
  const int width = fw::Width(client);
  const int height = fw::Height(client);
  if (width <= 0 || height <= 0 || !steps_[0].GetSafeHwnd()) return;
  // Centres a window and returns the top for the next one. In a panel 80 wide, a 54 x 54 step at
  // top 7 gets left 13 and returns 68; a 13-pixel arrow there returns 88.
  const auto place = [width](fw::Wnd& w, int top, fw::SIZE size) {
    w.MoveWindow((width - size.cx) / 2, top, size.cx, size.cy);
    return top + size.cy + kMargin;
  };
  // From the top: Connect, arrow, Setting, arrow, Measure, arrow, Exit.
  int y = kMargin;
  y = place(steps_[0], y, stepSize_);
  y = place(arrows_[0], y, arrowSize_);
  y = place(steps_[1], y, stepSize_);
  y = place(arrows_[1], y, arrowSize_);
  y = place(steps_[2], y, stepSize_);
  y = place(arrows_[2], y, arrowSize_);
  place(steps_[5], y, stepSize_);
  // Analyze and its arrow are never shown.
  steps_[3].ShowWindow(fw::SW_HIDE);
  arrows_[3].ShowWindow(fw::SW_HIDE);
  // From the bottom: help, then File above it.
  const int helpTop = height - kMargin - helpSize_.cx;
  // The icon's width serves as height too, so the button is square. With a height of 600 and the
  // default sizes help starts at 562 and File at 501.
  if (help_) place(*help_, helpTop, fw::SIZE{helpSize_.cx, helpSize_.cx});
  place(steps_[4], helpTop - kMargin - stepSize_.cy, stepSize_);
  Invalidate(true);
}

// Draws into a memory bitmap and copies it in one go, so the background fill does not flicker. If
// the bitmap cannot be made, the same steps draw straight to the window.
void CFormViewAssistant::OnPaint() {
  fw::PaintDC dc(this);
  fw::RECT client;
  GetClientRect(&client);
  const int width = fw::Width(client);
  const int height = fw::Height(client);
  fw::DC mem;
  mem.CreateCompatibleDC(&dc);
  fw::Bitmap bitmap;
  fw::DC* target = &mem;
  if (!bitmap.CreateCompatibleBitmap(&dc, width, height)) {
    Log("OnPaint", QStringLiteral("Error"), QStringLiteral("CreateCompatibleBitmap"), LogError);
    target = &dc;
  } else {
    mem.SelectObject(&bitmap);
  }
  target->FillSolidRect(client, kBackground);
  target->SetBkMode(fw::TRANSPARENT);
  // The box behind File and Help, with a light and a dark edge.
  if (steps_[4].GetSafeHwnd()) {
    // The window rectangle is in screen coordinates and must be converted before drawing. The box
    // follows the File step, starting 10 pixels above it and reaching down to the panel's edge.
    fw::RECT box;
    steps_[4].GetWindowRect(&box);
    ScreenToClient(&box);
    box.top -= 10;
    box.bottom = client.bottom;
    box.left = client.left + 2;
    box.right = client.right - 2;
    fw::Brush fill(fw::RGB(100, 100, 200));
    fw::Brush* oldBrush = target->SelectObject(&fill);
    // The order matters: the light shape is shifted up and left, the dark one down and right, and
    // the last, unshifted one covers their middles so that a thin rim of each remains.
    const struct {
      fw::COLORREF colour;
      int dx, dy;
    } edges[] = {{fw::RGB(150, 150, 250), -1, -1}, {fw::RGB(50, 50, 150), 1, 1}, {fw::RGB(100, 100, 200), 0, 0}};
    for (const auto& e : edges) {
      fw::Pen pen(fw::PS_SOLID, 1, e.colour);
      fw::Pen* oldPen = target->SelectObject(&pen);
      target->RoundRect(box.left + e.dx, box.top + e.dy, box.right + e.dx, box.bottom + e.dy, 20, 20);
      // The old pen goes back before this one is destroyed at the end of the pass; a GDI object
      // must not be deleted while it is selected.
      target->SelectObject(oldPen);
    }
    target->SelectObject(oldBrush);
  }
  // The current step, highlighted.
  for (int i = 0; i < 6; ++i) {
    // The highlight follows currentStep_, which ClickedAssist() sets before its final
    // Invalidate().
    if (kRows[i].mode != currentStep_ || !steps_[i].GetSafeHwnd()) continue;
    fw::RECT r;
    steps_[i].GetWindowRect(&r);
    ScreenToClient(&r);
    // Two pixels more on each side let the highlight and its sunken edge stand out around the
    // icon.
    r.left -= 2;
    r.top -= 2;
    r.right += 2;
    r.bottom += 2;
    target->FillSolidRect(r, kHighlight);
    target->DrawEdge(&r, fw::EDGE_SUNKEN, fw::BF_RECT);
  }
  // When drawing went straight to the window there is nothing to copy.
  if (target == &mem) dc.BitBlt(0, 0, width, height, &mem, 0, 0, fw::SRCCOPY);
}
