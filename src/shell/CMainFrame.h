#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <memory>

#include "base/SettingWheelRouter.h"
#include "framework/WorkerThread.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Frames.h"
#include "instrument/CommLock.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/host/CSettingControlBar.h"
#include "shell/ReconnectDialog.h"
#include "shell/ViewManagerFrame.h"
// Assistant
#include "shell/CAssistantBar.h"
#include "shell/CFormViewAssistant.h"

class CMeasureIntegrate;

// ---- Bars and toolbars (declarations) ----
#include <array>
#include <map>
#include <memory>

#include "framework/ui/ToolBars.h"
#include "shell/ModeBarCalls.h"
#include "shell/ModeBars.h"
class CMeasureToolBar;
class CAnalyzeToolBar;
class CReBarEx;
class CEquipment;

// The main window: the MDI frame with the assistant at its left edge, the
// mode bars and toolbars at its top, the receiver of the program's private
// messages (the simulator's ready message, equipment failures, measurement
// reports, mode switches) and the one place that closes the program, after
// the exit pane confirmed it.
//
// Its work is split by topic into source files: the core (creation,
// message routing, keys, closing: CMainFrame.cpp), the bars and toolbars
// (MainFrameBars.cpp), the assistant (MainFrameAssist.cpp), the view
// windows and their layouts (MainFrameViews.cpp), measuring with its
// failures and reconnect (MainFrameMeasure.cpp), integration, NULL and the
// settings copy (MainFrameInteg.cpp), and the screen save with the shared
// parameter block (MainFrameShare.cpp). Every topic takes its
// commands, their states, the private messages and the timers it handles
// through its own On<Topic>Command / On<Topic>Update / On<Topic>Message /
// On<Topic>Timer, which the core asks in turn.
class CMainFrame : public ViewManagerFrame {
 public:
  CMainFrame();
  ~CMainFrame() override;
  QString GetClassName() const override { return QStringLiteral("CMainFrame"); }

  // ---- Core ----------------------------------------------------------------------
  bool LoadFrame(fw::UINT resourceId, fw::DWORD style) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  // The state of command `ui.Id()` as the topics see it; false when no topic
  // owns the command.
  bool UpdateCommand(fw::CmdUI& ui) override;
  void SetCursorFlag(bool on) override {
    m_CursorFlag = on ? 1 : 0;
    OnSetCursor();
  }
  // Keys the frame never lets through (Ctrl+F1..F4, Alt+1..4, F4 with or
  // without Alt) and the setting mode's wheel rule; true when swallowed.
  bool PreTranslateMessage(fw::MSG* msg) override;
  // The key rule alone: a key message with the Ctrl and Alt states.
  static bool IsSwallowedKey(fw::UINT message, fw::WPARAM key, bool ctrl, bool alt);
  // The wait cursor while m_CursorFlag is set (true), else the arrow.
  bool OnSetCursor();
  // A power event (the desktop's suspend and resume): logged; a suspend or
  // standby query is refused (kBroadcastQueryDeny).
  fw::LRESULT OnPowerBroadcast(fw::WPARAM event, fw::LPARAM data);
  static constexpr fw::LRESULT kBroadcastQueryDeny = 0x424D5144;
  // The end of the desktop session: agreed without a question; when the
  // session ends the window closes without the exit pane.
  bool OnQueryEndSession();
  void OnEndSession(bool ending);
  // Before the instruments are disconnected: a connect under way is given
  // up and waited for, a measurement stops as its stop button stops it (its
  // recording closed whole), and the views' update threads, the data thread
  // and the shared-parameter poller end.
  void EndWork() override;
  // The setting host's wheel rule (null: every wheel message of the setting
  // mode is swallowed).
  void SetWheelRouter(SettingWheelRouter* router) { wheelRouter_ = router; }
  static constexpr int kMinTrackWidth = 100;
  static constexpr int kMinTrackHeight = 500;

  // Set while the connect pane works or setting panels load: the mode
  // cannot change meanwhile and the wait cursor shows.
  std::uint8_t m_CursorFlag = 0;

  // ---- Bars and toolbars ---------------------------------------------------------------
  // The six mode bars and both toolbar pairs; false when one failed.
  bool CreateModeBars();
  // Shows the bar of `mode` (and its toolbar pair); without `keep` also shows
  // or hides the setting window.
  void ShowModeBar(int mode, bool keep);
  void UpdateCaptions(int onCreate) override;
  void ResetModeToolBars() override;
  fw::HWND ModeBarWindow(int mode) const override;
  void ResetModeBarPopup(int mode) override;
  bool InModeBarPopup(int mode, fw::HWND hwnd) const override;
  // Shows the icons-only (1) or the text (0) toolbar of the measure or
  // analyze pair; any other choice hides both.
  void ShowMeasureToolBar(int choice);
  void ShowAnalyzeToolBar(int choice);
  // The toolbar pairs with their rebars (false: the pair was not made and
  // the frame goes on without it).
  bool CreateMeasureToolBars();
  bool CreateAnalyzeToolBars();
  void DestroyMeasureToolBars();
  void DestroyAnalyzeToolBars();
  // The disabled strips by what the registered instruments can do.
  static int MeasureDisabledStrip();
  static int AnalyzeDisabledStrip();
  // The mode bar of each AppMode (null where there is none); the frame
  // shows, hides and activates them.
  void SetModeBar(int mode, fw::Wnd* bar);
  fw::Wnd* ModeBar(int mode) const;
  void SetSettingHostCalls(SettingHostCalls* host) { settingHost_ = host; }
  // The toolbar pairs (index 0 image-only, 1 captioned), null when absent.
  CMeasureToolBar* MeasureToolBar(int index) const;
  CAnalyzeToolBar* AnalyzeToolBar(int index) const;
  CReBarEx* MeasureReBar() const { return measureReBar_.get(); }
  CReBarEx* AnalyzeReBar() const { return analyzeReBar_.get(); }
  int MeasureTextChoice() const { return measureChoice_; }
  int AnalyzeTextChoice() const { return analyzeChoice_; }
  // The six command-text maps.
  enum TextMap {
    MeasureViewSetupTexts,
    AnalyzeViewSetupTexts,
    ViewSaveTexts,
    NullMenuTexts,
    MeasureToolbarTexts,
    AnalyzeToolbarTexts,
    TextMapCount
  };
  QString MapText(TextMap map, fw::UINT command) const;

  // ---- Assistant -------------------------------------------------------------------------
  // The assistant bar at the left edge; false when it could not be made.
  bool CreateAssistantBar();
  // The assistant's mode switch and step enabling (measuring: only the
  // Measure step can be taken).
  void ClickedAssist(int mode);
  void UpdateStepButtons(bool measuring = false);
  // Relabels the assistant in the current language.
  void UpdateAssistantCaptions();
  // Context help of the current mode (F1, the help button).
  void AssistantHelp(int kind);
  // The bar and its panel. Tests press a step as the user does:
  // Assistant().PressControl(kStepExit).
  CAssistantBar& AssistantBar() { return assistantBar_; }
  // The setting window's host and bar (null when they could not be made).
  CDetailParameterMain* SettingMain() const { return settingMain_.get(); }
  CSettingControlBar* SettingBar() const { return settingBar_.get(); }
  CFormViewAssistant& Assistant() { return assistant_; }
  // Control ids of the mode steps.
  static constexpr fw::UINT kStepConnect = CFormViewAssistant::kConnect;
  static constexpr fw::UINT kStepSetting = CFormViewAssistant::kSetting;
  static constexpr fw::UINT kStepMeasure = CFormViewAssistant::kMeasure;
  static constexpr fw::UINT kStepAnalyze = CFormViewAssistant::kAnalyze;
  static constexpr fw::UINT kStepFile = CFormViewAssistant::kFile;
  static constexpr fw::UINT kStepExit = CFormViewAssistant::kExit;

  // ---- View windows and layouts ------------------------------------------------------------
  // Ends the worker threads of `view` in measure view slot `slot`; false
  // when its close was queued to the data thread.
  bool EndThreadOfView(fw::Wnd* view, int slot);
  // Every measure view frame in its normal (restored) state.
  void RestoreMeasureViewFrames();
  // Shows or hides the measure (analyze) view of `slot`.
  void ToggleMeasureView(int slot);
  void ToggleAnalyzeView(int slot);
  // The frame's tile of the current mode's views (measure, else analyze).
  void OnTile();
  // Clears the seven measure toggle guards (the stop command, the mode
  // steps and the failure handling call it).
  void ClearViewToggleGuards();
  // The view slots the registered instruments support, as a bit mask.
  static unsigned SupportedViewSlots();
  // The placements of the mode's view frames, their stacking order and the
  // numeric list's splitter rows, written to and applied from a layout file.
  void SaveMeasureLayout(const QString& path) override;
  void SaveAnalyzeLayout(const QString& path) override;
  void LoadMeasureLayout(const QString& path) override;
  void LoadAnalyzeLayout(const QString& path) override;
  // How long EndThreadOfView signals one thread before it gives up on it
  // (10 s; tests shorten it).
  static void SetEndThreadWait(fw::DWORD ms);
  // Set by the measurement start: the wave view was open when the run
  // started (the wave toggles need it).
  bool WaveViewOpenAtStart = true;
  // The "Save Measure Data" menu check.
  bool SaveMeasureDataFlag = false;
  // Commands of the view windows.
  static constexpr fw::UINT kCmdCascade = 32779;
  static constexpr fw::UINT kCmdTile = 32781;
  static constexpr fw::UINT kCmdViewSetting = 32799;
  static constexpr fw::UINT kCmdAnalyzeViewSetting = 33038;
  static constexpr fw::UINT kCmdWaveCsv = 32820;
  static constexpr fw::UINT kCmdSaveMeasureData = 32902;
  static constexpr fw::UINT kCmdHelpF1 = 32835;
  static constexpr fw::UINT kCmdSaveMeasureLayout = 32817;
  static constexpr fw::UINT kCmdLoadMeasureLayoutSamples = 33203;
  static constexpr fw::UINT kCmdLoadMeasureLayoutUser = 33204;
  static constexpr fw::UINT kCmdSaveAnalyzeLayout = 32911;
  static constexpr fw::UINT kCmdLoadAnalyzeLayoutSamples = 33200;
  static constexpr fw::UINT kCmdLoadAnalyzeLayoutUser = 33201;
  // The toggle command of each slot.
  static constexpr fw::UINT kMeasureToggle[7] = {32775, 32776, 32777, 32784, 32785, 32852, 32783};
  static constexpr fw::UINT kAnalyzeToggle[7] = {33021, 33022, 33023, 33025, 33026, 33027, 33024};

  // ---- Measuring, failures and reconnect ------------------------------------------------------
  // A communication failure was reported (kind 0, or 3 inside the
  // measurement wait); the report guard opens again.
  void EquipmentException(int kind, int fromReconnect);
  void OnMeasureStart();
  void OnMeasureStop();
  void OnMeasureUpdate();
  // The end of a run without the stop command (measurement end, failure,
  // the operator's No to the continuity warning).
  void OnMeasureStop_NoEvent();
  // Before the assistant leaves the current mode for `mode`: true keeps
  // the current mode.
  bool QueryLeaveMode(int mode);
  // Asks the open measure views whether a run of `kind` may start and, for
  // a continuous start, gives every instrument the first one's update
  // rate; false abandons the start.
  bool NotifyMasureStart(int previousState, int kind);
  static constexpr fw::UINT kCmdMeasureStart = 32787;
  static constexpr fw::UINT kCmdMeasureStop = 32788;
  static constexpr fw::UINT kCmdMeasureUpdate = 32789;
  static constexpr fw::UINT kCmdIntegStop = 32793;
  static constexpr fw::UINT kCmdIntegReset = 32794;
  // The integration display state: 0 idle, 4 started, 5 stopped, 6 reset
  // (mirrored in IntegrationStatus).
  int IntegrateState = 0;
  // The reconnect dialog while a reconnect runs, else null.
  ReconnectDialog* ReconnectDialogShown() const { return reconnectDialog_.get(); }
  bool IsReconnecting() const { return reconnectInProgress_; }
  // The pause after a continuous start's update-rate alignment (500 ms).
  static void SetStartSettleWait(int ms);

  // ---- Integration, NULL and settings copy ----------------------------------------------
  // Start, stop and reset of the integration on every registered instrument
  // (the measure toolbar's buttons); the state changes only when instrument
  // 1 took the command (code 0, or a notice above 15).
  void OnIntegrateStart();
  void OnIntegrateStop();
  void OnIntegrateReset();
  // The integration setup of the measure bar's instrument.
  void OnMeasureSetup();
  // WM_INTEG_START / STOP / RESET from the integration panel: `target` is an
  // equipment index, or -1 for all; honoured only while
  // IsTargetedIntegrationAvailable().
  void OnIntegStartRequest(int target);
  void OnIntegStopRequest(int target);
  void OnIntegResetRequest(int target);
  // Some registered instrument integrates element by element with its
  // extended timers.
  static bool IsTargetedIntegrationAvailable();
  // The message of an integration result code.
  static QString GetIntegrateErrorText(int code);
  // NULL of every registered instrument: toggled after the measure bar's
  // instrument, switched on or off, or set up element by element.
  void OnNullToggle();
  void OnNullOn();
  void OnNullOff();
  void OnNullSetup();
  // The settings of instrument 1 to the setting bar's instrument, and the
  // view settings of instrument 1 to the measure views of the measure
  // instrument.
  void OnBnClickedButtonCopy();
  void OnBnClickedButtonMeasCopy();
  // The temporary settings file of the settings copy.
  static QString CopySettingsFile();
  static constexpr fw::UINT kCmdIntegStart = 32792;
  static constexpr fw::UINT kCmdIntegSetup = 32795;
  static constexpr fw::UINT kCmdNullToggle = 32875;
  static constexpr fw::UINT kCmdNullOn = 32876;
  static constexpr fw::UINT kCmdNullOff = 32877;
  static constexpr fw::UINT kCmdNullSetup = 32900;
  static constexpr fw::UINT kCmdSettingCopy = 1397;
  static constexpr fw::UINT kCmdMeasureCopy = 1470;
  // While an integration runs: the NULL and averaging states are re-read
  // (6041, then 6042), and the command state follows the instruments' once,
  // two seconds after a start (6054).
  static constexpr fw::UINT_PTR kTimerIntegStates = 6041;
  static constexpr fw::UINT_PTR kTimerIntegStates2 = 6042;
  static constexpr fw::UINT_PTR kTimerIntegAlign = 6054;
  // Whether one of those timers is armed.
  bool IsIntegrationTimerArmed(fw::UINT_PTR id) const;
  // The NULL state of the measure bar's instrument as the command states
  // last showed it.
  int NullStateShown = 0;

  // ---- Screen save and the shared parameter block ---------------------------------------
  // Saves a picture of the measure view of `slot` (0-6): its frame is
  // maximised for a second, captured, written to the data folder as
  // "Screen_<name>_<stamp>.bmp" and put back.
  void SaveViewScreen(int slot);
  // Starts the save of `window` (null or gone: the whole main window, whose
  // picture leaves out the assistant); the capture follows on timer 3026.
  // False when it could not start.
  bool StartScreenSave(fw::Wnd* window);
  // 0-6 a measure view slot, 7 the whole window.
  int ScreenSaveTarget() const { return screenSaveTarget_; }
  // The file the last save wrote; empty when it wrote none.
  QString LastScreenSavePath() const { return lastScreenSavePath_; }
  // The clock of the file names (tests; null: the local time).
  static void SetScreenSaveClock(std::function<QDateTime()> clock);
  static constexpr fw::UINT kCmdSnapshot = 32796;
  static constexpr fw::UINT kCmdSaveScreen = 32814;
  // The view-save menu's command of each slot.
  static constexpr fw::UINT kCmdViewScreen[7] = {32808, 32816, 32810, 32812, 32813, 32872, 32811};
  static constexpr fw::UINT_PTR kTimerScreenSave = 3026;
  static constexpr int kScreenSaveAll = 7;
  // The shared parameter block's poller runs (this process publishes it).
  bool IsShareParameterPolling() const;
  // Asks the poller to end and waits up to 2 s for it (closing).
  void StopShareParameterPoller();

 protected:
  void OnClose() override;
  void OnDestroy() override;
  void OnTimer(fw::UINT_PTR id) override;

 private:
  // The NULL state of the measure bar's instrument as the idle pass reads
  // it: a reconnect writes it under CommLock while measuring, and the idle
  // pass never waits behind that.
  CommLockedAnswer<int, const CEquipment*> nullStateAnswer_;
  // ---- Topic entry points (each defined in its topic's file) ----------------------------
  // Command: true when handled. Update: true when the topic owns the
  // command. Message: true when handled, with *result the answer. Timer:
  // true when the timer was the topic's.
  bool OnBarsCommand(fw::UINT id);
  bool OnBarsUpdate(fw::CmdUI& ui);
  bool OnBarsMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);
  bool OnAssistCommand(fw::UINT id);
  bool OnAssistUpdate(fw::CmdUI& ui);
  bool OnAssistMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);
  bool OnViewsCommand(fw::UINT id);
  bool OnViewsUpdate(fw::CmdUI& ui);
  bool OnViewsMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);
  bool OnViewsTimer(fw::UINT_PTR id);
  bool OnMeasureCommand(fw::UINT id);
  bool OnMeasureUpdate(fw::CmdUI& ui);
  bool OnMeasureMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);
  bool OnMeasureTimer(fw::UINT_PTR id);
  bool OnIntegCommand(fw::UINT id);
  bool OnIntegUpdate(fw::CmdUI& ui);
  bool OnIntegMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);
  bool OnIntegTimer(fw::UINT_PTR id);
  bool OnShareCommand(fw::UINT id);
  bool OnShareUpdate(fw::CmdUI& ui);
  bool OnShareMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);
  bool OnShareTimer(fw::UINT_PTR id);

  // ---- Core members ------------------------------------------------------------------------
  // The plain main toolbar, hidden after creation.
  fw::ToolBar mainToolBar_;
  SettingWheelRouter* wheelRouter_ = nullptr;
  bool routingWheel_ = false;  // while the router hands a wheel turn on
  // The setting window: the host inside its dock bar, docked 305 pixels
  // wide (and the bar's edge and border) at the side.
  static constexpr int kSettingBarWidth = 305;
  bool createSettingWindow();
  // The bar outlives the host inside it.
  std::unique_ptr<CSettingControlBar> settingBar_;
  std::unique_ptr<CDetailParameterMain> settingMain_;
  bool onCoreMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);

  // ---- Bars and toolbars members ----------------------------------------------------------
  void onToolBarDropDown(const fw::NMTOOLBAR& nm);
  // The integration pop-up below the pressed button, for the measure bar's
  // instrument when it integrates element by element.
  void showIntegrationPanel(const fw::NMTOOLBAR& nm);
  void resetToolBarPair(int mode);
  std::array<fw::Wnd*, 7> modeBars_{};
  // The six mode bars the frame makes (indexed by mode; none for mode 5).
  std::array<std::unique_ptr<CModeBar>, 7> ownModeBars_;
  fw::Wnd* currentBar_ = nullptr;
  // The setting mode's panels were loaded for the switch now shown: the
  // switch's notice reaches the frame and its assistant both, and a second
  // load would reset the count of the first one's deferred loads.
  bool settingModeShown_ = false;
  SettingHostCalls* settingHost_ = nullptr;
  std::shared_ptr<CMeasureToolBar> measureBars_[2];
  std::shared_ptr<CAnalyzeToolBar> analyzeBars_[2];
  std::shared_ptr<CReBarEx> measureReBar_;
  std::shared_ptr<CReBarEx> analyzeReBar_;
  int measureChoice_ = 1;
  int analyzeChoice_ = 1;
  std::array<std::map<fw::UINT, QString>, TextMapCount> textMaps_;

  // ---- Assistant members ----------------------------------------------------------------------
  CAssistantBar assistantBar_;
  CFormViewAssistant assistant_;
  std::unique_ptr<AssistantHost> assistantHost_;

  // ---- View windows and layouts members -----------------------------------------------------
  // The frame of view 0 of the mode's slot, or null.
  fw::MDIChildWnd* viewFrame(int mode, int slot) const;
  void saveLayout(int mode, const QString& path);
  void loadLayout(int mode, const QString& path);
  void layoutFallback(int mode);
  // Where the frame tile puts each slot's view in the MDI client, for the
  // registered instruments; an empty rectangle for a slot it does not place.
  void tilePlaces(fw::RECT (&places)[7]) const;
  // A view opened alone (its toggle) goes to its tile place, not over the
  // others.
  void placeReopenedView(int mode, int slot);
  // The frames stacked in this order, the first on top of them.
  void restack(const std::vector<fw::MDIChildWnd*>& topDown);
  void layoutFileCommand(fw::UINT id);
  void postViewSetup(int mode, int slot, int n, int page);

  // ---- Measuring, failures and reconnect members -------------------------------------------
  // Sends (or posts) a message to the first pane of each open measure view;
  // with `veto`, stops at the first that answers 0 and returns false.
  bool tellMeasureViews(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, bool post, bool veto);
  void startOfRun(bool readPacing);
  void reloadViewsOnTrigger(const char* method);
  void showReconnectDialog();
  void reconnectDialogClosed();
  void endReconnectDialog();
  void goOffline(int kind, int fromReconnect);
  std::unique_ptr<ReconnectDialog> reconnectDialog_;
  bool reconnectInProgress_ = false;

  // ---- Integration, NULL and settings copy members ------------------------------------------
  // The integration commands of the measure toolbar (stop, reset).
  void runIntegrationCommand(fw::UINT id);
  // The start, stop and reset of the commands (target -1, command true) and
  // of the panel's messages.
  void integrationStart(int target, bool command);
  void integrationStop(int target, bool command);
  void integrationReset(int target, bool command);
  // Shows the text of a result code; true when the command counts as done.
  bool acceptIntegrateResult(int code);
  // The measure bar's instrument re-reads its NULL and averaging states.
  void queryNullAverage(int type, int flag);
  void postMeasureBarActivate();
  void updateMeasureWave();
  // NULL `state` to every instrument (only to those that differ unless
  // `always`).
  void setNullAll(int state, bool always);
  void armIntegTimer(fw::UINT_PTR id, fw::UINT ms);
  void stopIntegTimer(fw::UINT_PTR id);
  // The period of timer 6041 while it runs.
  fw::UINT integStatesPeriod_ = 100;
  // The integration timers armed (by id).
  std::map<fw::UINT_PTR, bool> integTimers_;

  // ---- Screen save and shared parameter block members --------------------------------------
  // The block is published and its poller started (at creation).
  void createShareParameter();
  // Timer 3026's capture, the file, the frame put back and the report.
  void saveScreen(int target);
  // The captured window back to its placement and the mouse released.
  void endScreenCapture(fw::Wnd* window);
  int screenSaveTarget_ = kScreenSaveAll;
  fw::HWND screenSaveWindow_ = 0;
  fw::WINDOWPLACEMENT screenSavePlacement_{};
  bool screenSavePlaced_ = false;
  // Set from the start of a save until its capture ran.
  bool screenSavePending_ = false;
  QString lastScreenSavePath_;
  std::unique_ptr<fw::WorkerThread> sharePoller_;
  // The integration pop-up of the measure toolbar (hidden until dropped down).
  std::unique_ptr<CMeasureIntegrate> integPanel_;

 public:
  CMeasureIntegrate* IntegrationPanel() const { return integPanel_.get(); }
};
