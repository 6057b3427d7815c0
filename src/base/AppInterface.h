#pragma once

#include <QString>

#include <atomic>
#include <vector>

#include "framework/WinTypes.h"

// What the windows, panes and workers beneath the application object reach
// of it: the few fields they read and write and the services they call. The
// application object derives from this class and makes itself the one of the
// run for as long as it lives, so that no lower library depends on it.
class CAppInterface {
 public:
  CAppInterface(const CAppInterface&) = delete;
  CAppInterface& operator=(const CAppInterface&) = delete;

  // The application object of the run, or null.
  static CAppInterface* Get();

  // A text whose one "%s" takes the program name "PelmoraEfree"; a text
  // with no placeholder, or with any other, is returned as it stands (a
  // language file never supplies a format).
  static QString WithProgramName(const QString& format);

  // The text of an application text id in the current language: empty when
  // the id has none or no application object exists.
  static QString AppText(int id);

  // ---- Services of the application object ---------------------------------
  // Opens the views of a mode (slot < 0: all slots of measure or analyze).
  virtual fw::LRESULT SwitchMode(int mode, int slot = -1) = 0;
  // Closes the views of every mode but the given one.
  virtual void CloseOtherGraphView(int mode) = 0;
  virtual void StopAutoRange(int user) = 0;
  // ---- The auto-range thread, per window ----
  // A user slot (0 element ranges, 1 motor, 2 auxiliary inputs) holds a set
  // of windows: each panel adds and removes only itself, and the slot is
  // given up when its set is empty; the thread runs while any slot is held.
  // A user outside 0 to 2 or window 0 changes nothing. RefreshAutoRange has
  // the running thread check every range again.
  virtual void StartAutoRange(int user, fw::HWND window) { (void)user, (void)window; }
  virtual void StopAutoRange(int user, fw::HWND window) { (void)user, (void)window; }
  virtual void RefreshAutoRange() {}
  virtual void StopCpuCheckThread() = 0;
  // ---- Processor-load thread ----
  // Starts it when the processor check passed and none runs (the measure
  // mode, a measurement thread back from a reconnect).
  virtual void StartCpuCheckThread() {}
  // ---- Reconnect of a measurement ----
  // The auto-range thread back for the main window (user 0), as the measure
  // mode starts it; the measurement thread calls this once it reconnected.
  virtual void StartAutoRangeForMainWindow() {}
  // ---- Lost link: the auto-range thread's windows ----
  // Its user windows are forgotten (they hear nothing more from it) while
  // its users stay registered, so their stops still end it.
  virtual void ClearAutoRangeUsers() {}
  // Disconnects and saves; does its work once.
  virtual void FinishApplication() = 0;
  // A command the main frame does not handle; true when handled.
  virtual bool OnCmdMsg(fw::UINT id) = 0;
  // The text of an application text id in the current language; false (out
  // unchanged) when the id has none. Any thread.
  virtual bool GetAppText(QString& out, int id) const = 0;

  // ---- Fields --------------------------------------------------------------
  // The mode the assistant is in (AppMode): written by the window, read by
  // the auto-range thread too.
  std::atomic<int> CurrentMode{0};
  // Set by the exit pane: the main window may close.
  std::atomic<bool> ExitConfirmed{false};
  // The simulator's window in demo mode (from its ready message).
  fw::HWND SimulatorWindow = 0;
  // The processor-core check passed; the processor-load thread runs only
  // then. Any thread.
  std::atomic<bool> CpuCheckEnabled{true};
  // Kept by the processor-load thread.
  std::atomic<bool> CpuLoadAccepted{true};
  // Set by the setting window once its panels exist: leaving the setting
  // mode hides the setting views instead of closing them, and entering it
  // shows them again (user-interface thread).
  bool KeepSettingViews = false;

  // ---- The connect pane ------------------------------------------------------
  // What the pane keeps between its visits (written on the user-interface
  // thread; the measurement thread reads the interface, an atomic): the
  // condition radio (0 new connection, 1 as the loaded settings file, 2 as
  // the last execution), the interface radio (0 USB, 1 Ethernet, 2 GP-IB, 3
  // RS-232; the demo start presets Ethernet), the synchronized-measurement
  // check, the list's sort states (0 none, 1 ascending, 2 descending) and
  // sort column.
  int ConnectCondition = 0;
  std::atomic<int> ConnectInterface{0};
  bool SyncMeasureFlag = false;
  int ConnectSortStates[3] = {};
  int ConnectSortColumn = 0;
  // Set by the main frame after it dropped a lost connection; the next
  // connect pane consumes it.
  bool ConnectionLostFlag = false;
  // Asks the measure bar to rebuild its instrument choice (set after a
  // connect or disconnect).
  bool MeasureBarRefreshRequest = false;
  // Services the pane calls; each does nothing (or answers "none") until
  // the application implements it.
  virtual void CloseModeViews(int mode, int slot) { (void)mode, (void)slot; }
  virtual void SetSettingEquipment() {}
  virtual void SetMeasureEquipment(int index) { (void)index; }
  virtual void SetAnalyzeEquipment(int index) { (void)index; }
  // Forgets which measure views were open (OpenMeasureViews).
  virtual void ClearOpenMeasureViews() {}
  virtual bool CheckUsbDevice() { return false; }
  // The COM numbers of the serial ports present, ascending.
  virtual void EnumSerialPorts(std::vector<int>& ports) { ports.clear(); }
  // The main frame's m_CursorFlag: while set, the assistant refuses to
  // change the mode (a connect or disconnect runs).
  virtual void SetConnectCursorFlag(bool on) { (void)on; }
  // ClearMeasureData(value) on the main frame's four measurement controllers.
  virtual void ClearMeasureData(int value) { (void)value; }

  // ---- View windows and layouts (the main frame's view commands) ----------
  // The open-view mask of the measure (2) or analyze (3) views: bit i set
  // while slot i is open; 0 for the other modes.
  virtual unsigned OpenViewMask(int mode) const {
    (void)mode;
    return 0;
  }
  // The window of view n of a mode's slot; 0 when there is none.
  virtual fw::HWND ModeViewWindow(int mode, int slot, int n) const {
    (void)mode, (void)slot, (void)n;
    return 0;
  }
  // Restores and activates the frame of a view window (a view's
  // WM_ACTIVATE_VIEW_FRAME); nothing for 0 or a window that is gone.
  virtual void ActivateViewFrame(fw::HWND view) { (void)view; }
  // ---- Assistant: what the mode switch asks of the application ----
  // The measure mode's data thread: started when none runs; stopped with a
  // bounded wait (a thread that does not end is kept until it has).
  virtual void StartMeasureDataThread() {}
  virtual void StopMeasureDataThread() {}
  // The equipment index the setting side (1), the measure (2) or the
  // analyze (3) views show.
  virtual int ModeEquipment(int mode) const {
    (void)mode;
    return 0;
  }
  // One bit per running worker thread.
  virtual unsigned RunningThreadFlags() const { return 0; }
  // The numeric setup page a right press on a view frame opens (0 detail,
  // 1 item settings); the numeric setup commands choose it.
  int NumericSetupPage = 0;
  // Set while an assistant step click is handled: step clicks, the measure
  // view toggles and the reconnect path's switch do nothing meanwhile.
  bool StepSwitchGuard = false;
  // A measure view's open or close toggle is in progress or queued, by slot.
  bool ViewTogglePending[7] = {};
  // ---- Help and languages ----
  // Shows a manual (path) at a page (-1: none) through the help thread;
  // ignored while a help thread still works.
  virtual void OpenManual(const QString& path, int page) { (void)path, (void)page; }
  // Rebuilds the application texts; unless mapOnly also relabels the main
  // window and the open views.
  virtual void ResetLanguage(bool mapOnly) { (void)mapOnly; }
  // ---- Main window: measuring and failures ----
  // Every registered model re-reads its update rate.
  virtual void RefreshEquipmentUpdateRates() {}
  // ---- Main window: the shared parameter block ----
  // Publishes the block other programs of this user read (the main window
  // at its creation); true when this process publishes it, and only then is
  // the block polled.
  virtual bool CreateShareParameter() { return false; }
  // One poll of the block: a block another process handed back (signalled
  // within 50 ms) is taken and its log level applied.
  virtual void ReadShareParameter() {}
  // The main window's poller's wait: up to ms (INFINITE: until a block
  // comes or the wait is woken) for a block another process hands back,
  // taken and applied as ReadShareParameter does. Taken: a block came (or
  // WakeShareParameterWait ended the wait); TimedOut: none came, or the
  // wait failed; NothingToWaitOn: this process does not publish the block.
  enum class ShareWait { NothingToWaitOn, Taken, TimedOut };
  virtual ShareWait WaitShareParameter(fw::DWORD ms) {
    (void)ms;
    return ShareWait::NothingToWaitOn;
  }
  // Ends a WaitShareParameter in progress at once without taking a block
  // (the poller is being stopped).
  virtual void WakeShareParameterWait() {}

 protected:
  // Becomes the application object of the run; the destructor gives the
  // place up.
  CAppInterface();
  virtual ~CAppInterface();
  // Gives up the place of the run's application object early (a destructor
  // whose members still go after it).
  void ReleaseCurrent();
};
