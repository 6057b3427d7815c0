#pragma once

#include <QString>

#include <map>
#include <memory>

#include "controls/CStaticIcon.h"
#include "framework/ui/Static.h"
#include "framework/ui/Wnd.h"
#include "shell/CPelmoraPipe.h"
#include "shell/MonitorShare.h"

// What the assistant asks of the main window while it switches the mode.
// The main frame answers through a small adapter; tests give their own.
class AssistantHost {
 public:
  virtual ~AssistantHost() = default;
  // The frame is busy (the connect pane works, setting panels load): the
  // mode cannot change.
  virtual bool IsBusy() const = 0;
  // The setting window's calculator may be left (its unapplied edits
  // discarded, the operator agreeing); true closes the calculator.
  virtual bool LeaveCalculator() = 0;
  // True keeps the current mode (integration running, the operator's No to
  // the reset question, a view refusing to be left).
  virtual bool QueryLeaveMode(int mode) = 0;
  // Measure (2) or analyze (3): the view layout into its file and into the
  // settings file; the toolbar choice into the configuration.
  virtual void SaveModeLayout(int mode) = 0;
  // Measure or analyze entered: the toolbars rebuilt, the layout restored,
  // the saved toolbar choice adopted.
  virtual void EnterModeLayout(int mode) = 0;
  // The 1-based equipment number the measure bar shows.
  virtual int MeasureBarEquipment() const = 0;
};

// The assistant panel at the main window's left edge: one icon step per
// mode, arrows between them, the help button, and the mode switch behind
// the steps. A step that cannot be taken keeps its place and shows its
// disabled icon; a click on it is refused (during a run with a message).
class CFormViewAssistant : public fw::Wnd {
 public:
  CFormViewAssistant();
  ~CFormViewAssistant() override;
  QString GetClassName() const override { return QStringLiteral("CFormViewAssistant"); }

  // Control ids: the six steps, the help button and the four arrows.
  static constexpr fw::UINT kConnect = 1000;
  static constexpr fw::UINT kSetting = 1002;
  static constexpr fw::UINT kMeasure = 1006;
  static constexpr fw::UINT kAnalyze = 1011;
  static constexpr fw::UINT kFile = 1008;
  static constexpr fw::UINT kExit = 1010;
  static constexpr fw::UINT kHelp = 1009;
  static constexpr fw::UINT kArrows[4] = {1001, 1004, 1005, 1007};
  // The background of the steps and the highlight of the current one.
  static constexpr fw::COLORREF kBackground = fw::RGB(0, 0, 200);
  static constexpr fw::COLORREF kHighlight = fw::RGB(106, 118, 235);

  // Creates the panel with its controls as a child of `parent`.
  bool CreatePanel(fw::Wnd* parent, AssistantHost* host);

  // The mode switch (the step buttons and the frame's reconnect path).
  void ClickedAssist(int mode);
  // A step button's click: ignored while a switch runs; clears the pending
  // view toggles first.
  void StepClicked(int mode);
  // Recomputes which steps can be taken; while measuring only Measure.
  void UpdateStepButtons(bool measuring);
  // Stops the update threads of the open measure views and the
  // measurement data thread.
  void EndThreadOfView();
  // Rebuilds the tooltip and help-menu texts; when not initial also
  // relabels and sends the language notice to the side tools.
  void LoadTexts(bool initial);

  // ---- Help menu and manuals (AssistantHelp.cpp) ----
  // The help button: the program's manual at the page of the current step.
  void OnStnClickedAssistHelp();
  // The program's manual without a page (32821, the frame's manual command).
  void OnHelpUser();
  // F1: with 1 the manual at the page of the current step, else OnHelpUser.
  void OnHelpUserf1(int help);
  // The alterations (32822) and the instrument manuals (the commands their
  // drivers registered, core/EquipmentManuals.h), without a page.
  void OnHelpAlt();
  void OnHelpComm(int manual);
  void OnAbout();
  void OnLanguageEditor();
  // 29000 + n: language n of the list becomes the current one.
  void OnLanguageSelect(fw::UINT command);

  // ---- Side tools and their pipes (AssistantPipes.cpp) ----
  // SideTool: the tool index, also the word that names its pipes.
  static constexpr int kToolFtpClient = 0;
  static constexpr int kToolNetDrive = 1;
  static constexpr int kToolMonitor = 2;
  static constexpr int kToolReader = 3;
  static constexpr int kSideTools = 4;
  static const char* ToolPipeWord(int tool);
  void openToolPipes(int tool);
  void closeToolPipes(int tool);
  // Both pipes of the tool exist.
  bool ToolPipesOpen(int tool) const { return tool >= 0 && tool < kSideTools && toolOpen_[tool]; }
  const MonitorShare& Monitor() const { return monitor_; }
  // A tool command (32897, 32898, 32899, 32903): starts the tool's program
  // when it is in the program folder; false when it is not there.
  bool StartSideTool(fw::UINT command);

  // ---- State ----
  int CurrentStep() const { return currentStep_; }
  // Bit m set: the step of mode m can be taken.
  int EnabledSteps() const { return enabledSteps_; }
  // The recorded data analyze mode would show; nothing sets it, so the
  // analyze step stays disabled and hidden.
  QString AnalyzeDataPath;
  // How long the stop of one view thread waits before it keeps the thread.
  int ViewThreadWaitMs = 10000;

  // ---- For tests: the controls as the user sees them ----
  fw::Wnd* Control(fw::UINT id) const;
  // The icon a step shows.
  int StepIcon(fw::UINT id) const;
  QString ToolTipText(fw::UINT id) const;
  const std::map<int, QString>& HelpMenuTexts() const { return helpTexts_; }
  // A left click on the control, as the user clicks it; false when there
  // is no such control or it is hidden.
  bool PressControl(fw::UINT id);
  fw::SIZE StepSize() const { return stepSize_; }
  fw::SIZE HelpSize() const { return helpSize_; }
  fw::SIZE ArrowSize() const { return arrowSize_; }

 protected:
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnSize(fw::UINT type, int cx, int cy) override;
  void OnPaint() override;
  // WM_PIPE_MESSAGE and WM_PIPE_CLOSED.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  // Tells the side tools that the viewer closes and closes their pipes.
  void OnDestroy() override;

 private:
  // The help button: a plain icon static until the help control replaces it.
  fw::Wnd* createHelpButton();
  void layout();
  void setStepIcon(int row, int icon);
  // Help-menu commands; false for any other command.
  bool onHelpCommand(fw::UINT id);
  // Opens manual `manual` of the store's list at `page` (-1: none); logs
  // "File Not Found" under `handler` when it has no file.
  void openManual(const char* handler, int manual, int page);
  // The configured help page of the current step.
  int currentStepPage() const;
  // Pipes: a received message, the notices, the closing notice.
  void onPipeMessage(const unsigned char* message);
  void sendToolNotice(int tool, int code);
  void closeAllToolPipes();

  AssistantHost* host_ = nullptr;
  int enabledSteps_ = 105;
  int currentStep_ = 0;
  fw::SIZE stepSize_{54, 54};
  fw::SIZE helpSize_{31, 31};
  fw::SIZE arrowSize_{13, 13};
  std::map<int, QString> toolTips_;
  std::map<int, QString> helpTexts_;
  CStaticIcon steps_[6];
  std::unique_ptr<fw::Wnd> help_;
  fw::Static arrows_[4];
  // Side tools: pipe A ("<word>PELMORA") and pipe B ("<word>") per tool,
  // the monitor's shared block, and whether both pipes of a tool exist.
  CPelmoraPipe pipesA_[kSideTools];
  CPelmoraPipe pipesB_[kSideTools];
  MonitorShare monitor_;
  bool toolOpen_[kSideTools] = {};
};
