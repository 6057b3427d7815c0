#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/AppInterface.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Event.h"
#include "framework/SharedBlock.h"
#include "framework/SingleInstance.h"
#include "framework/SleepInhibitor.h"
#include "framework/UiConstants.h"
#include "framework/WinTypes.h"
#include "framework/ui/UiTypes.h"

class CAutoRangeThread;
class CCPUCheckThread;
class CCommandLineInfoEx;
class CpuTickSource;
class CMeasureDataThread;
class ViewManagerFrame;
struct ConnectionSetting;
struct HostIpInfo;

namespace fw {
class DocTemplate;
class Process;
class View;
class Wnd;
class WorkerThread;
}  // namespace fw

// The application object: one per run, made by main once the command line
// has been read and the Qt application object exists. Its start-up decides
// between a second instance (ends at once), the windowless batch mode (runs
// and ends) and the windowed program (builds the main window, runs the demo
// start and the simulator, opens the connect view); its shutdown saves the
// configuration, disconnects the instruments and closes the log.
//
// It owns the configuration store and makes it the store of the run
// (AppServices) for as long as it lives, the document templates of every
// view (the view manager, ViewManager.cpp) and the services of
// AppServicesTexts.cpp and AppServicesSystem.cpp. User-interface thread
// only, except where a member says otherwise.
class CPelmoraApp : public CAppInterface {
 public:
  CPelmoraApp();
  ~CPelmoraApp() override;
  CPelmoraApp(const CPelmoraApp&) = delete;
  CPelmoraApp& operator=(const CPelmoraApp&) = delete;

  // The application object of the run, or null.
  static CPelmoraApp* Get();

  // The program file the folders are derived from (empty: the running
  // executable). Tests point it into their own world.
  void SetProgramFile(const QString& file) { programFile_ = file; }

  // ---- Start-up and shutdown (CPelmoraApp.cpp) ------------------------------
  // Start-up with the parsed command line. True only for the windowed
  // program, whose main window is then shown; false when the program ends
  // (second instance, batch run, a start-up step that failed or the demo
  // start cancelled). ExitInstance is called in every case.
  bool InitInstance(const CCommandLineInfoEx& commandLine);
  // Shutdown; returns 0.
  int ExitInstance();
  // Configuration, log and banner.
  void initializeAppl();
  // Registers the connect template only (connectOnly) or all the others;
  // false when a template cannot be made (those made before stay).
  bool createDocTemplate(bool connectOnly);
  // Demo mode: the demo start dialog and the simulator; false when the
  // operator ends the program in the dialog.
  bool startSimurator();
  // Ends the work that talks to the instruments (a connect under way, a
  // measurement, the views' update threads), then disconnects and saves,
  // writes [SYSTEM], clears the registry and closes the log; does its work
  // once.
  void FinishApplication() override;
  // A command that reached the application (the main frame passes on what
  // it does not handle): ID_APP_ABOUT, ID_FILE_NEW, ID_FILE_OPEN. True when
  // handled.
  bool OnCmdMsg(fw::UINT id) override;
  void OnAppAbout();
  void OnFileNew();
  // The session ends (the system asks the program to end: SIGTERM, SIGINT,
  // SIGHUP): a dialog waiting for the operator closes and every event loop
  // ends, without the exit pane's question. Nothing is torn down here, under
  // whatever waits beneath: ExitInstance, which runs once the loops have
  // returned, ends the work and saves everything while the main window (and
  // with it a demo's simulator) is still there.
  void EndSession();
  bool SessionEnded() const { return sessionEnded_; }

  // ---- Windowless batch mode (BatchMode.cpp) -----------------------------
  // The request checks and the run; the result code is BatchResultCode.
  void RunBatch();
  // An absolute path is returned unchanged; a relative one gives the empty
  // text when an absolute one is required, else the program folder + path.
  QString getBatchFilePath(const QString& path, bool driveRequired) const;
  // Fills the target from the parameter file, or from the switches when
  // paramPath is empty; false when no interface value is given.
  bool parseBatchTarget(ConnectionSetting& target, const QString& paramPath) const;
  // Connects, sends the settings file, disconnects; true when the transfer
  // was attempted.
  bool UpdateEquipmentParameter();
  // Writes the result line of the step and posts WM_BATCH_RESULT.
  void WriteResult(int step);

  // ---- View manager (ViewManager.cpp) ------------------------------------
  // Opens the views of a mode (slot < 0: all slots of measure or analyze);
  // returns the main frame's answer to WM_MODE_SWITCHED, or the mode for 5
  // and modes above 6.
  fw::LRESULT SwitchMode(int mode, int slot = -1) override;
  // Closes the setting views (mode 1) or one measure or analyze slot.
  void CloseModeViews(int mode, int slot) override;
  // The n-th view of the first document of the mode's template that has
  // one, or null.
  fw::View* GetModeView(int mode, int slot, int n = 0) const;
  // Closes the views of every mode but the given one.
  void CloseOtherGraphView(int mode) override;
  void SetSettingEquipment() override;
  void SetMeasureEquipment(int index) override;
  void ClearOpenMeasureViews() override { OpenMeasureViews = 0; }
  void SetConnectCursorFlag(bool on) override;
  void ClearMeasureData(int value) override;
  void SetAnalyzeEquipment(int index) override;
  // View windows and layouts: what the main frame's view commands read.
  unsigned OpenViewMask(int mode) const override;
  fw::HWND ModeViewWindow(int mode, int slot, int n) const override;
  void ActivateViewFrame(fw::HWND view) override;
  // ---- Assistant: the mode switch's view of the views ----
  int ModeEquipment(int mode) const override {
    return mode == AppModeSetting ? SettingEquipment.load() : mode == 3 ? AnalyzeEquipment.load() : MeasureEquipment.load();
  }
  unsigned RunningThreadFlags() const override { return ThreadRunFlags.load(); }
  // The application's look at mouse presses of every window (installed as
  // the framework's pre-translate hook); never eats the press.
  bool PreTranslateMessage(fw::MSG* msg);
  // The template of a slot (TemplateSlot), or null when not registered.
  fw::DocTemplate* GetTemplate(int slot) const;
  // The main frame while it has its window, or null (batch mode, before
  // start-up made it, after it closed).
  ViewManagerFrame* GetMainFrame() const;

  // ---- Texts (AppServicesTexts.cpp) ---------------------------------------
  // The text of an application text id in the current language; false (out
  // unchanged) when the id has none. Any thread.
  bool GetAppText(QString& out, int id) const override;
  // Rebuilds the application texts; unless mapOnly also relabels the main
  // window and tells the open views (WM_LANGUAGE_CHANGED).
  void ResetLanguage(bool mapOnly) override;

  // ---- Files and system (AppServicesSystem.cpp) --------------------------
  // The folder chooser: true with the chosen folder in path; false (path
  // unchanged) when cancelled.
  bool SelectFolder(fw::HWND owner, QString& path);
  // Shows a manual through the help thread.
  void OpenManual(const QString& path, int page) override;
  // The COM numbers 1 to 9 of the serial ports present, ascending.
  void EnumSerialPorts(std::vector<int>& ports) override;
  // The host's IPv4 address and subnet mask into the record's third and
  // fourth fields; false when there is none.
  bool GetHostIpInfo(HostIpInfo& record);
  // True when the USB check library of the program folder reports a USB
  // instrument bound to the instrument driver.
  bool CheckUsbDevice() override;
  // The program version written into an INI file's [SYSTEM] AppVersion
  // ("PelmoraEfree Version 1.71" gives 1.71); 0 when there is none.
  double GetAppVersion(const QString& path);

  // ---- Worker threads and instruments (AppServicesSystem.cpp) ------------
  // The long-running workers of the measurement engine; these do nothing
  // until that engine's threads exist.
  // The auto-range thread (user 0 element ranges, 1 motor, 2 auxiliary
  // inputs; a window set per user): the first user starts it, a user
  // outside 0 to 2 changes nothing; StopAutoRange(user) takes the whole
  // user out, StopAutoRange(user, window) only that window; once no user is
  // left it stops (a stop that times out is logged and the thread kept until
  // it ends). A thread a failure ended counts as absent.
  void StartAutoRange(int user, fw::Wnd* window);
  void StartAutoRange(int user, fw::HWND window) override;
  void RefreshAutoRange() override;
  void StopAutoRange(int user) override;
  void StopAutoRange(int user, fw::Wnd* window);
  void StopAutoRange(int user, fw::HWND window) override;
  void ClearAutoRangeUsers() override;
  // A measurement's pause of the thread (bounded by AutoRangePauseWaitMs;
  // false on time-out, logged) and its release.
  bool PauseAutoRange();
  void ReleaseAutoRange();
  // Stops the measure mode's data thread: the stop request, then a wait of
  // at most MeasureDataThreadStopWaitMs; a thread still running then is
  // logged and its object kept until it has ended.
  void StopMeasureDataThread() override;
  // Starts it when it does not run (entering the measure mode).
  void StartMeasureDataThread() override;
  // The processor-load thread (any thread, under one lock): the start
  // makes and runs it only while CpuCheckEnabled is set and none exists; the
  // stop asks it to end and waits at most CpuCheckThreadStopWaitMs, and a
  // thread still running then is logged and its object kept until it ended.
  void StartCpuCheckThread() override;
  void StopCpuCheckThread() override;
  // ---- Reconnect of a measurement ----
  // StartAutoRange for user 0 with the main frame (the measurement thread,
  // once it reconnected).
  void StartAutoRangeForMainWindow() override;
  // QueryUpdateRate of every registered model object.
  void RefreshEquipmentUpdateRates() override;
  // The shared run-time parameter block: publishes it (zeroed, then filled
  // from the application settings file, and signalled); false when another
  // live process publishes it or it cannot be made. A block left by a
  // publisher that died is taken over.
  bool CreateShareParameter() override;
  // Takes a new block when its sender signalled one within 50 ms and
  // applies its log level; the main frame's poller waits for the signal
  // with WaitShareParameter.
  void ReadShareParameter() override;
  ShareWait WaitShareParameter(fw::DWORD ms) override;
  void WakeShareParameterWait() override;
  // A value of the block copy by section and key; false when no row has
  // them. Any thread.
  bool GetShareParameter(const QString& section, const QString& key, int& value);

  CConfigData& GetConfigData() { return ConfigData; }

  // ---- Members --------------------------------------------------------------
  // The batch request, copied from the command line.
  QString ParamPath, ConfigPath, EquipmentName, InterfaceKind, InterfaceValue, ResultPath, ProductId;
  fw::HWND ResultWindow = 0;  // receives WM_BATCH_RESULT
  int BatchResultCode = 0;
  // Milliseconds the batch run waits after its first result step (the
  // caller's time to see it).
  int BatchStartDelayMs = 1000;

  // FinishApplication does its work only while this is set.
  bool FinishPending = true;
  // Another instance of the program was running: this one ended at once.
  bool SecondInstance = false;
  // A driver's registration was refused: the program did not start.
  bool StartRefused = false;
  // View manager: bit n set when SwitchMode opened slot n.
  unsigned OpenMeasureViews = 0;
  unsigned OpenAnalyzeViews = 0;
  // Equipment index shown by the setting window, the measure views and the
  // analyze views: written by the window, read by the views' update
  // threads too (ModeEquipment).
  std::atomic<int> SettingEquipment{0};
  std::atomic<int> MeasureEquipment{0};
  std::atomic<int> AnalyzeEquipment{0};

  // The simulator process this program started in demo mode.
  std::unique_ptr<fw::Process> SimulatorProcess;
  // The command line the simulator was started with (for the log and the
  // tests): program and arguments.
  QStringList SimulatorCommandLine;

  // The measure mode's data thread (null when not running), and how long a
  // stop waits for it.
  std::unique_ptr<CMeasureDataThread> MeasureDataThread;
  fw::DWORD MeasureDataThreadStopWaitMs = 60000;

  // The auto-range thread (null when none) and its waits: the stop, the
  // pause for a measurement, the end of the application; the time between
  // its passes.
  std::unique_ptr<CAutoRangeThread> AutoRangeThread;
  fw::DWORD AutoRangeStopWaitMs = 300000;
  fw::DWORD AutoRangePauseWaitMs = 5000;
  fw::DWORD AutoRangeExitWaitMs = 5000;
  fw::DWORD AutoRangePassMs = 1000;
  // ---- Processor-load thread ----
  // The thread (null when none runs; under cpuCheckMutex_), how long a stop
  // waits for it, and where a new one reads the processor's time (unset:
  // /proc/stat).
  std::unique_ptr<CCPUCheckThread> CpuCheckThread;
  fw::DWORD CpuCheckThreadStopWaitMs = 60000;
  std::function<std::unique_ptr<CpuTickSource>()> CpuTickSourceFactory;
  // Replaces the USB check library when set (tests).
  std::function<bool()> UsbDeviceCheck;

  // One bit per running worker thread.
  std::atomic<unsigned> ThreadRunFlags{0};
  // Bit 0 while the help thread works.
  std::atomic<unsigned> HelpThreadFlags{0};

  // The user locale's list separator and decimal symbol (CSV writers).
  QString ListSeparator, DecimalSeparator;

  // The shared parameter block: the file of 80 bytes and its two signals
  // while this process publishes it (null otherwise), the owner flag and
  // process id, and the copy the program reads (LockTable element 13).
  static constexpr int kShareParameterSize = 80;
  static constexpr const char* kShareParameterName = "ShareParameter";
  static constexpr const char* kShareParamSendName = "ShareParamSend";
  static constexpr const char* kShareParamRecvName = "ShareParamRecv";
  std::unique_ptr<fw::SharedBlock> ShareBlock;
  std::unique_ptr<fw::NamedSemaphore> ShareParamSend;
  std::unique_ptr<fw::NamedSemaphore> ShareParamRecv;
  bool ShareOwner = false;
  // Set by WakeShareParameterWait with its signal: the wait it ends takes
  // no block.
  std::atomic<bool> shareWaitWoken_{false};
  long long ShareProcessId = 0;
  unsigned char ShareParameter[kShareParameterSize] = {};

  CConfigData ConfigData;
  const CCommandLineInfoEx* CommandLine = nullptr;

  // The operating system's version as logged at start-up: the kernel
  // release's major, minor and patch numbers, and 0.
  int OsVersion[4] = {};

 private:
  // EndSession has run.
  bool sessionEnded_ = false;
  // The first failing request check's text, or empty.
  QString checkBatchRequest();
  void reportBadRequest(const QString& text, int textId = 0);
  // The request named a settings file that does not open for reading.
  bool configUnreadable_ = false;
  // The start of the windowed program after initializeAppl.
  bool initWindowed(const CCommandLineInfoEx& commandLine);
  // Closes the frames of every document of a template (hide: hides them).
  void closeTemplate(fw::DocTemplate* tpl, bool hide);
  void stopHelpThread();
  // Lets the shared parameter block and its signals go.
  void releaseShareParameter();
  void endSimulator();
  // The simulator ended: one that had not reported ready and could not open
  // its ports (another demo, perhaps another user's, has them) ends the demo
  // with a message that says so.
  void onSimulatorEnded();
  // The first of the demo simulator's ports this program cannot listen on,
  // or 0.
  int takenSimulatorPort() const;
  int simulatorCount_ = 1;

  fw::SingleInstanceLock singleInstance_;
  // The computer stays awake while the windowed program runs; the login
  // manager's suspend and resume reach the main window as power events.
  void keepAwake();
  std::unique_ptr<fw::SleepInhibitor> sleepInhibitor_;
  QString programFile_;
  bool foldersReady_ = false;
  bool demoAtStart_ = false;
  // The main frame: its window's handle once LoadFrame made it (the frame
  // deletes itself when its window goes); a frame whose LoadFrame failed
  // has no window and is owned here.
  fw::HWND mainWnd_ = 0;
  std::unique_ptr<ViewManagerFrame> frameWithoutWindow_;
  std::unique_ptr<fw::DocTemplate> templates_[TemplateCount];
  std::unique_ptr<fw::WorkerThread> helpThread_;
  // Auto-range thread: the lock of its operations, threads whose stop timed
  // out, and the measurement's pause services (installed by the
  // constructor, taken out with the thread by the destructor).
  std::mutex autoRangeMutex_;
  std::vector<std::unique_ptr<CAutoRangeThread>> lingeringAutoRange_;
  void reapAutoRange();
  void endAutoRangeWhenUnused();
  // Stops and drops the auto-range thread (under autoRangeMutex_; one must run).
  void stopAutoRangeLocked();
  // Ends the auto-range thread whatever windows still use it (the exit).
  void endAutoRangeThread();
  void installAutoRangeServices(bool on);
  // ---- Processor-load thread ----
  // The measurement controllers' sampling switch reaches the thread here.
  void installCpuCheckServices(bool on);
  // ---- Measure views closed by the data thread ----
  // A measure view whose close the main frame queued during a run is
  // closed here, on the user-interface thread, when the data thread has
  // stopped its threads.
  void installViewCloseService(bool on);
  std::mutex cpuCheckMutex_;
  std::vector<std::unique_ptr<CCPUCheckThread>> lingeringCpuThreads_;
  // Data threads whose stop timed out, kept until they have ended.
  std::vector<std::unique_ptr<CMeasureDataThread>> lingeringDataThreads_;
  // resourceTextMap_: application texts by id, rebuilt by ResetLanguage and
  // read from any thread.
  mutable std::mutex textMutex_;
  std::map<int, QString> resourceTextMap_;
};
