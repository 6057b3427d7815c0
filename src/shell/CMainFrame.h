#pragma once

#include <cstdint>

#include "framework/ui/CmdUI.h"
#include "framework/ui/Frames.h"
#include "shell/ViewManagerFrame.h"

// ---- Bars and toolbars (declarations) ----
#include <array>
#include <map>
#include <memory>

#include "framework/ui/ToolBars.h"
#include "shell/ModeBarCalls.h"
class CMeasureToolBar;
class CAnalyzeToolBar;
class CReBarEx;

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
  bool UpdateCommand(fw::CmdUI& ui) override;
  void SetCursorFlag(bool on) override { m_CursorFlag = on ? 1 : 0; }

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
  enum TextMap { MeasureViewSetupTexts, AnalyzeViewSetupTexts, ViewSaveTexts, NullMenuTexts, MeasureToolbarTexts,
                 AnalyzeToolbarTexts, TextMapCount };
  QString MapText(TextMap map, fw::UINT command) const;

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

  // ---- Bars and toolbars members ----------------------------------------------------------
  void onToolBarDropDown(const fw::NMTOOLBAR& nm);
  void resetToolBarPair(int mode);
  std::array<fw::Wnd*, 7> modeBars_{};
  fw::Wnd* currentBar_ = nullptr;
  SettingHostCalls* settingHost_ = nullptr;
  std::shared_ptr<CMeasureToolBar> measureBars_[2];
  std::shared_ptr<CAnalyzeToolBar> analyzeBars_[2];
  std::shared_ptr<CReBarEx> measureReBar_;
  std::shared_ptr<CReBarEx> analyzeReBar_;
  int measureChoice_ = 1;
  int analyzeChoice_ = 1;
  std::array<std::map<fw::UINT, QString>, TextMapCount> textMaps_;

  // ---- Assistant members ----------------------------------------------------------------------
  void showModeStep(int mode);
  fw::ToolBar assistant_;

  // ---- View windows and layouts members -----------------------------------------------------

  // ---- Measuring, failures and reconnect members -------------------------------------------
};
