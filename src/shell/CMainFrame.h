#pragma once

#include <cstdint>
#include <memory>

#include "framework/ui/CmdUI.h"
#include "framework/ui/Frames.h"
#include "shell/ReconnectDialog.h"
#include "shell/SettingWheelRouter.h"
#include "shell/ViewManagerFrame.h"

// The main window: the MDI frame with the assistant at its left edge, the
// mode bars and toolbars at its top, the receiver of the program's private
// messages (the simulator's ready message, equipment failures, measurement
// reports, mode switches) and the one place that closes the program, after
// the exit pane confirmed it.
//
// Its work is split by topic into source files: the core (creation,
// message routing, keys, closing: CMainFrame.cpp), the bars and toolbars
// (MainFrameBars.cpp), the assistant (MainFrameAssist.cpp), the view
// windows and their layouts (MainFrameViews.cpp) and measuring with its
// failures and reconnect (MainFrameMeasure.cpp). Every topic takes its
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
  bool UpdateCommand(fw::CmdUI& ui);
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
  // Shows the icons-only (1) or the text (0) toolbar of the measure or
  // analyze pair; any other choice hides both.
  void ShowMeasureToolBar(int choice);
  void ShowAnalyzeToolBar(int choice);

  // ---- Assistant -------------------------------------------------------------------------
  // The assistant bar at the left edge; false when it could not be made.
  bool CreateAssistantBar();
  // The assistant's mode switch and step enabling.
  void ClickedAssist(int mode);
  void UpdateStepButtons();
  // Relabels the assistant in the current language.
  void UpdateAssistantCaptions();
  // Context help of the current mode (F1, the help button).
  void AssistantHelp(int kind);
  // The step buttons (for tests: pressed as the user presses them).
  fw::ToolBar& AssistantBar() { return assistant_; }
  // Command ids of the mode steps.
  static constexpr fw::UINT kStepConnect = 1000;
  static constexpr fw::UINT kStepSetting = 1002;
  static constexpr fw::UINT kStepMeasure = 1006;
  static constexpr fw::UINT kStepFile = 1008;
  static constexpr fw::UINT kStepExit = 1010;

  // ---- View windows and layouts ------------------------------------------------------------
  // Ends the worker threads of `view` in measure view slot `slot`; false
  // when its close was queued to the data thread.
  bool EndThreadOfView(fw::Wnd* view, int slot);
  // Every measure view frame in its normal (restored) state.
  void RestoreMeasureViewFrames();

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

 protected:
  void OnClose() override;
  void OnDestroy() override;
  void OnTimer(fw::UINT_PTR id) override;

 private:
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

  // ---- Core members ------------------------------------------------------------------------
  // The plain main toolbar, hidden after creation.
  fw::ToolBar mainToolBar_;
  SettingWheelRouter* wheelRouter_ = nullptr;
  bool onCoreMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result);

  // ---- Bars and toolbars members ----------------------------------------------------------

  // ---- Assistant members ----------------------------------------------------------------------
  void showModeStep(int mode);
  fw::ToolBar assistant_;

  // ---- View windows and layouts members -----------------------------------------------------

  // ---- Measuring, failures and reconnect members -------------------------------------------
  // The integration commands of the measure toolbar (stop, reset).
  void runIntegrationCommand(fw::UINT id);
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
  // Guards the switch to the connect mode after a lost connection.
  bool offlineSwitching_ = false;
  // Whether the measure wave view was open at the last start.
  bool waveViewOpen_ = true;
};
