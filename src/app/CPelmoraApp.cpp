// The application object: start-up (single instance, batch test, the
// windowed program's order of steps, the demo start with the simulator) and
// shutdown (ExitInstance, FinishApplication).
#include "app/CPelmoraApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLocale>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include <sys/utsname.h>

#include "app/AppClassLog.h"
#include "app/CPelmoraDoc.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/BusyCursor.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "core/CCommandLineInfoEx.h"
#include "core/ConfigLanguage.h"
#include "core/ConnectRegistry.h"
#include "framework/IpcLog.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/Process.h"
#include "framework/WindowHandles.h"
#include "framework/WorkerThread.h"
#include "framework/ui/Frames.h"
#include "framework/ui/MessageBox.h"
#include "instrument/DemoModels.h"
#include "instrument/RegistrationRefusals.h"
#include "instrument/SearchSettings.h"
#include "measurement/CAutoRangeThread.h"
#include "measurement/CCPUCheckThread.h"
#include "measurement/CMeasureDataThread.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/ValueText.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/selectors/CSettingTarget.h"
#include "panes/CAboutDlg.h"
#include "panes/CDlgWait.h"
#include "panes/WindowReplyWait.h"
#include "shell/ViewManagerClasses.h"
#include "shell/ViewManagerFrame.h"

namespace {

// The program file's version (the about box says 1.71).
constexpr int kFileVersion[4] = {1, 7, 1, 0};

// How long the shutdown gives the simulator to end on its close message
// before it is ended (it must not keep the instrument ports after the
// program is gone).
constexpr fw::DWORD kSimulatorEndWaitMs = 5000;
// The demo's simulator listens on 127.0.0.1, one port per instrument from
// this one on (the simulator search looks there), and ends with this exit
// code when it cannot open them.
constexpr int kSimulatorFirstPort = 50001;
constexpr int kSimulatorListenFailed = 3;

constexpr fw::UINT ID_FILE_NEW = 0xE100;
constexpr fw::UINT ID_FILE_OPEN = 0xE101;
constexpr fw::UINT ID_APP_ABOUT = 0xE140;

// The framework's threads, handles and message boxes write to the program log.
void ForwardIpcLog(const QString& prefix, const QString& className, const QString& method, const QString& description,
                   const QString& details, int level) {
  WriteAppLog(prefix, className, method, description, details, static_cast<LogLevel>(level));
}

// What a window handler let through: a CQxException is an equipment failure
// and is reported to the main window as one; anything else is logged.
void ReportDispatchedException(std::exception_ptr error, unsigned int message) {
  const QString where = QString::asprintf(" (message %u)", message);
  try {
    std::rethrow_exception(error);
  } catch (const CQxException& e) {
    LogApp("DispatchException", QStringLiteral("Exception"), e.message + where, LogError);
    AppServices::Get().PostEquipmentException(0);
  } catch (const std::exception& e) {
    LogApp("DispatchException", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()) + where, LogError);
  } catch (...) {
    LogApp("DispatchException", QStringLiteral("Exception"), QStringLiteral("unknown") + where, LogError);
  }
}

}  // namespace

CPelmoraApp::CPelmoraApp() {
  CurrentMode = AppModeConnect;
  // The wait cursor of long steps below the windows.
  SetBusyCursorHandler(
      [] {
        QCoreApplication* app = QCoreApplication::instance();
        if (!qobject_cast<QGuiApplication*>(app) || QThread::currentThread() != app->thread()) return false;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return true;
      },
      [] { QGuiApplication::restoreOverrideCursor(); });
  // Every library's message boxes are the window layer's.
  SetMessageBoxHandler([](const QString& text, const QString& caption, fw::UINT flags, fw::Wnd* owner) {
    return fw::MessageBox(text, caption, flags, owner);
  });
  AppServices::Get().SetConfig(&ConfigData);
  // The wait dialogs that panels and workers' owners ask for are the
  // panes' wait dialog.
  InstallWaitDialogs(true);
  // A late reply to what the window's own thread asks of an instrument is
  // told there, with Cancel; a windowless run waits as the retries say.
  if (!fw::IsWindowlessMode()) InstallWindowReplyWait(true);
  // The panels, the trigger settings dialog and the file pane read the
  // setting window's target through one lookup.
  InstallSettingTargetLookup(true);
  // The setting window's SETTINGINFO and panels, and what the file pane
  // asks of the application.
  InstallSettingHostHooks(true);
  AppServices::Get().SetFilePaneHooks({[this](fw::HWND owner, QString& path) { return SelectFolder(owner, path); },
                                       [this] { return SettingEquipment.load(); }, [this] { KeepSettingViews = false; }});
  ConfigData.AppHooks.MeasureEquipment = [this] { return MeasureEquipment.load(); };
  ConfigData.AppHooks.AnalyzeEquipment = [this] { return AnalyzeEquipment.load(); };
  // The models and the store read the measurement controllers' layouts
  // and newest snapshots; the engine's threads mark themselves here.
  InstallMeasurementHooks(ConfigData);
  // A measurement start pauses the auto-range thread.
  installAutoRangeServices(true);
  // The instruments' base value text is the views' width-5 text.
  InstallValueTextFormatter();
  MeasureFrame::Get().SetThreadRunFlags(&ThreadRunFlags);
  // A measurement's start and stop switch the processor-load sampling.
  installCpuCheckServices(true);
  // A measure view closed during a run closes once its threads have ended.
  installViewCloseService(true);
  // The instrument side reads the connection records through the registry.
  SetCommSettingReader([](CEquipment&, ConnectionSetting* record, bool read) {
    return ConnectRegistry::AccessCommSetting(record, read);
  });
}

CPelmoraApp::~CPelmoraApp() {
  stopHelpThread();
  installAutoRangeServices(false);
  StopMeasureDataThread();
  // A data thread that never ended is let go rather than deleted under it.
  fw::LetGoIfStillRunning(MeasureDataThread);
  for (auto& t : lingeringDataThreads_) fw::LetGoIfStillRunning(t);
  // The processor-load thread likewise.
  StopCpuCheckThread();
  fw::LetGoIfStillRunning(CpuCheckThread);
  for (auto& t : lingeringCpuThreads_) fw::LetGoIfStillRunning(t);
  endSimulator();
  // The documents go before the frames they live in.
  for (auto& tpl : templates_) tpl.reset();
  if (ViewManagerFrame* frame = GetMainFrame()) frame->DestroyWindow();
  frameWithoutWindow_.reset();
  if (CAppInterface::Get() == this) {
    fw::SetIpcLogSink(nullptr);
    fw::SetDispatchExceptionHandler(nullptr);
    fw::SetPreTranslateHook(nullptr);
    SetSearchSettingsSource(nullptr);
    SetCommSettingReader(nullptr);
    ReleaseCurrent();
  }
  if (AppServices::Get().Config() == &ConfigData) {
    RemoveMeasurementHooks(ConfigData);
    InstallValueTextFormatter(false);
    MeasureFrame::Get().SetThreadRunFlags(nullptr);
    installCpuCheckServices(false);
    installViewCloseService(false);
    InstallSettingHostHooks(false);
    InstallWaitDialogs(false);
    InstallWindowReplyWait(false);
    InstallSettingTargetLookup(false);
    AppServices::Get().SetFilePaneHooks({});
    AppServices::Get().SetConfig(nullptr);
  }
}

CPelmoraApp* CPelmoraApp::Get() { return dynamic_cast<CPelmoraApp*>(CAppInterface::Get()); }

ViewManagerFrame* CPelmoraApp::GetMainFrame() const {
  return dynamic_cast<ViewManagerFrame*>(fw::Wnd::FromHandle(mainWnd_));
}

bool CPelmoraApp::InitInstance(const CCommandLineInfoEx& commandLine) {
  fw::SetIpcLogSink(&ForwardIpcLog);
  fw::SetDispatchExceptionHandler(&ReportDispatchedException);

  // A driver's registration refused at start-up (a kind, model driver, demo
  // index or search box that another driver holds, or a malformed one)
  // leaves its family half there: the program does not start with it.
  if (const QStringList refused = RefusedRegistrations(); !refused.isEmpty()) {
    StartRefused = true;
    FinishPending = false;
    for (const QString& reason : refused) {
      LogApp("InitInstance", QStringLiteral("Registration Error"), reason, LogError);
      std::fprintf(stderr, "PelmoraEfree: %s\n", qPrintable(reason));
    }
    ShowMessageBox(QStringLiteral("The program cannot start:\n%1").arg(refused.join(QLatin1Char('\n'))),
                   fw::MB_OK | fw::MB_ICONSTOP);
    return false;
  }

  // One program at a time: a second start ends here, changing nothing.
  const QString name = programFile_.isEmpty() ? QString() : QFileInfo(programFile_).completeBaseName();
  if (!singleInstance_.Acquire(name)) {
    FinishPending = false;
    SecondInstance = true;
    // Nothing else of this start shows: one line on the terminal says why.
    const QString program = name.isEmpty() ? QCoreApplication::applicationName() : name;
    const QString path = singleInstance_.Path().isEmpty() ? QStringLiteral("(no runtime folder)") : singleInstance_.Path();
    const QString line = singleInstance_.HeldElsewhere()
                             ? QStringLiteral("%1: another instance holds the lock %2; this one ends.\n").arg(program, path)
                             : QStringLiteral("%1: the lock %2 cannot be taken; this start ends.\n").arg(program, path);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return false;
  }

  CommandLine = &commandLine;
  if (commandLine.IsBatch()) {
    ProductId = commandLine.m_strProductID;
    ParamPath = commandLine.m_strParam;
    ConfigPath = commandLine.m_strConfig;
    EquipmentName = commandLine.m_strEquipment;
    InterfaceKind = commandLine.m_strInterface;
    InterfaceValue = commandLine.m_strInterfaceAddress;
    ResultWindow = commandLine.m_nHwnd;
    ResultPath = commandLine.m_strResult;
    RunBatch();
    return false;
  }
  return initWindowed(commandLine);
}

bool CPelmoraApp::initWindowed(const CCommandLineInfoEx& commandLine) {
  if (!createDocTemplate(true)) return false;
  initializeAppl();

  // The searches read the store's start-up values from here on.
  SetSearchSettingsSource([this] {
    SearchSettings s;
    s.SearchOption = ConfigData.Settings.SearchOption;
    s.IsAdmin = ConfigData.Settings.IsAdmin;
    s.DemoActive = ConfigData.Settings.DemoActive;
    s.PingCommandNumber = ConfigData.DebugSetting.PingCommandNumber;
    s.PingCommandTimeout = ConfigData.DebugSetting.PingCommandTimeout;
    return s;
  });
  fw::SetPreTranslateHook([this](fw::MSG* msg) { return PreTranslateMessage(msg); });

  const ViewManagerClasses& classes = GetViewManagerClasses();
  ViewManagerFrame* frame = nullptr;
  try {
    frame = classes.MainFrame ? classes.MainFrame() : nullptr;
  } catch (const std::bad_alloc&) {
    frame = nullptr;
  }
  if (!frame) {
    LogApp("InitInstance", QStringLiteral("new CMainFrame Error"), QString(), LogError);
    return false;
  }
  if (frame->LoadFrame(128, fw::WS_OVERLAPPEDWINDOW | ViewManagerFrame::FWS_ADDTOTITLE)) {
    mainWnd_ = frame->GetSafeHwnd();
    fw::SetMainWnd(frame);
    AppState::Get().MainWindow = mainWnd_;
    // The simulator reports to this window from its own process.
    if (!frame->Publish())
      LogApp("InitInstance", QStringLiteral("Publish Error"), QString::asprintf("%08X", mainWnd_), LogError);
  } else {
    LogApp("InitInstance", QStringLiteral("LoadFrame Error"), QString(), LogError);
    frameWithoutWindow_.reset(frame);
  }

  keepAwake();
  if (!startSimurator()) return false;

  // The shell command: with no file, a new document of the only template
  // registered so far, the connect view. A file named on the command line
  // must exist (the document reads nothing from it).
  if (commandLine.m_nShellCommand == CCommandLineInfo::FileOpen && !commandLine.m_strFileName.isEmpty() &&
      !QFileInfo(commandLine.m_strFileName).isFile()) {
    LogApp("InitInstance", QStringLiteral("ProcessShellCommand Error"), commandLine.m_strFileName, LogError);
    ShowMessageBox(QStringLiteral("The file %1 cannot be opened.").arg(commandLine.m_strFileName),
                   fw::MB_OK | fw::MB_ICONSTOP);
    return false;
  }
  fw::DocTemplate* connect = GetTemplate(TemplateConnect);
  if (!connect || !connect->OpenDocumentFile(QString(), true)) {
    LogApp("InitInstance", QStringLiteral("ProcessShellCommand Error"), QString(), LogError);
    return false;
  }
  if (!createDocTemplate(false)) return false;
  CloseOtherGraphView(AppModeConnect);

  if (ViewManagerFrame* shown = GetMainFrame()) {
    shown->ShowWindow(fw::SW_SHOWMAXIMIZED);
    shown->UpdateWindow();
    shown->SetWindowText(QStringLiteral("PelmoraEfree"));
  }
  ResetLanguage(false);
  CCPUCheckThread::CheckCPUSpec();

  // The separators of the user's locale (the process's numbers stay "C").
  const QLocale locale = QLocale::system();
  DecimalSeparator = locale.decimalPoint();
  if (DecimalSeparator.isEmpty()) DecimalSeparator = QStringLiteral(".");
  // The locale has no list separator of its own: where the decimal symbol
  // is a comma, lists are separated by semicolons.
  ListSeparator = DecimalSeparator == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
  return true;
}

bool CPelmoraApp::createDocTemplate(bool connectOnly) {
  LogApp("createDocTemplate", QStringLiteral("Start"), QString(), LogInformation);
  const ViewManagerClasses& classes = GetViewManagerClasses();
  auto make = [&](int slot) {
    const ViewManagerClasses::Template& c = classes.Templates[slot];
    // A slot without its view class still gets a (blank) view, so that
    // every document has a frame the view manager can find and close.
    fw::ViewFactory view = c.View ? c.View : fw::ViewFactory([] { return new fw::View; });
    templates_[slot] = std::make_unique<fw::DocTemplate>(
        TemplateResourceId(slot), [] { return new CPelmoraDoc; }, c.Frame, std::move(view));
  };
  try {
    if (connectOnly) {
      make(TemplateConnect);
      return true;
    }
    make(TemplateSetting);
    for (int i = 0; i < ModeViewCount; ++i) make(TemplateMeasure0 + i);
    for (int i = 0; i < ModeViewCount; ++i) make(TemplateAnalyze0 + i);
    make(TemplateFile);
    make(TemplateExit);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CPelmoraApp::initializeAppl() {
  utsname info{};
  if (::uname(&info) == 0) {
    const QByteArray release(info.release);
    const QList<QByteArray> parts = release.split('.');
    for (int i = 0; i < 3 && i < parts.size(); ++i) OsVersion[i] = fw::atoi(parts[i]);
  }

  if (programFile_.isEmpty())
    ConfigData.InitFolders();
  else
    ConfigData.InitFolders(programFile_);
  foldersReady_ = true;
  UseLanguageServices(ConfigData);
  ConfigData.ReadConfigData();
  const SystemSettings& s = ConfigData.Settings;
  demoAtStart_ = s.StartDemo != 0;

  InitAppLog(s.LogLevel, ConfigData.LogFolder, QStringLiteral("Pelmora"), 10485760);
  WriteAppLog(QString(), kAppClass, QStringLiteral("initializeAppl"), ConfigData.ProgramName, QStringLiteral("Start"),
              LogInformation);
  const QString rule = QStringLiteral("==================================================");
  const QString lines[] = {
      rule,
      QString::asprintf("= OS Version[%d %d %d %d]", OsVersion[0], OsVersion[1], OsVersion[2], OsVersion[3]),
      QString::asprintf("= File Version[%d.%d.%d.%d]", kFileVersion[0], kFileVersion[1], kFileVersion[2],
                        kFileVersion[3]),
      QString::asprintf("= CreateBinaryData[%d]", s.CreateBinary),
      QString::asprintf("= StartDemo[%d]", s.StartDemo),
      QString::asprintf("= MeasureWarningRange[%d]", s.MeasureWarningRange),
      QString::asprintf("= MeasureWarningMessage[%d]", s.MeasureWarningMessage),
      QString::asprintf("= MeasureWarningMaskCount[%d]", s.MeasureWarningMessageMask),
      rule,
  };
  for (const QString& line : lines)
    WriteAppLog(QString(), kAppClass, QStringLiteral("initializeAppl"), line, QString(), LogInformation);
  ResetLanguage(true);
}

bool CPelmoraApp::startSimurator() {
  LogApp("startSimurator", QStringLiteral("Start"), QString(), LogInformation);
  const SystemSettings& s = ConfigData.Settings;
  if (s.StartDemo == 0) {
    LogApp("startSimurator", QStringLiteral("Demo Off"), QString(), LogInformation);
    return true;
  }
  QDir().mkpath(ConfigData.SimDataFolder);

  const ViewManagerClasses& classes = GetViewManagerClasses();
  DemoStartChoice choice;
  const int answer = classes.DemoStart ? classes.DemoStart(s.StartDemo, choice) : fw::IDCANCEL;
  if (answer != fw::IDOK) return false;

  // An entry whose model is not one the demo simulates starts nothing.
  const QString model = QString::fromLatin1(DemoModelName(choice.ModelIndex));
  if (model.isEmpty()) {
    LogApp("startSimurator", QStringLiteral("Fail"), QString::asprintf("model index %d", choice.ModelIndex),
           LogInformation);
    return true;
  }
  const QString program = ConfigData.ProgramFolder + QStringLiteral("QXSim");
  QStringList args;
  args << QStringLiteral("/EQ:") + model
       << QStringLiteral("/DATA:\"%1\"").arg(choice.DataFile);
  if (choice.EquipmentCount >= 2) args << QString::asprintf("/EQCOUNT:%d", choice.EquipmentCount);
  args << QString::asprintf("/HWD:%08X", mainWnd_);
  if (s.LogLevel == 4) args << QStringLiteral("/DEBUG");
  SimulatorCommandLine = QStringList{program} + args;

  if (s.SearchOption == 3) ConnectInterface = 1;

  simulatorCount_ = std::max(1, choice.EquipmentCount);
  SimulatorProcess = std::make_unique<fw::Process>();
  const bool started = SimulatorProcess->Start(program, args, ConfigData.ProgramFolder);
  if (started) SimulatorProcess->SetFinishedHandler([this] { onSimulatorEnded(); });
  LogApp("startSimurator", started ? QStringLiteral("Success") : QStringLiteral("Fail"),
         SimulatorCommandLine.join(QLatin1Char(' ')), LogInformation);
  return true;
}

void CPelmoraApp::onSimulatorEnded() {
  if (!SimulatorProcess) return;
  const int code = SimulatorProcess->ExitCode();
  if (SimulatorWindow != 0) {
    // A simulator that reported ready ends with the program (ExitInstance
    // ends it without this handler). One that ends while the main window
    // is still there took its instruments with it: a measurement's
    // reconnect will not find them again, and the log says why.
    if (AppState::Get().MainWindow.load() != 0)
      LogApp("startSimurator", QStringLiteral("Simulator Ended"),
             SimulatorProcess->Crashed() ? QStringLiteral("ended by a signal while the program runs")
                                         : QString::asprintf("exit code %d while the program runs", code),
             LogError);
    return;
  }
  LogApp("startSimurator", QStringLiteral("Simulator Ended"), QString::asprintf("exit code %d", code), LogError);
  if (code != kSimulatorListenFailed) return;
  // Its ports are taken: the demo cannot run, and the search would only
  // find the other simulator. The operator learns why and what to do, and
  // the program ends.
  int port = takenSimulatorPort();
  if (port == 0) port = kSimulatorFirstPort;
  LogApp("startSimurator", QStringLiteral("Port In Use"), QString::number(port), LogError);
  ShowMessageBox(FillTextArgument(GetLangText(kLangGroupMessage, kDemoPortInUseTextId), QString::number(port)),
                 fw::MB_OK | fw::MB_ICONSTOP);
  if (ViewManagerFrame* frame = GetMainFrame())
    frame->DestroyWindow();
  else
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

int CPelmoraApp::takenSimulatorPort() const {
  for (int i = 0; i < simulatorCount_; ++i) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QHostAddress::LocalHost), quint16(kSimulatorFirstPort + i)))
      return kSimulatorFirstPort + i;
  }
  return 0;
}

void CPelmoraApp::keepAwake() {
  sleepInhibitor_ = std::make_unique<fw::SleepInhibitor>();
  sleepInhibitor_->SetSleepHandler([this](bool suspending) {
    if (mainWnd_ == 0) return;
    fw::SendMessage(mainWnd_, fw::WM_POWERBROADCAST, suspending ? fw::PBT_APMSUSPEND : fw::PBT_APMRESUMEAUTOMATIC, 0);
  });
  sleepInhibitor_->Acquire(QStringLiteral("PelmoraEfree"),
                           QStringLiteral("Measuring and recording go on while PelmoraEfree runs"));
}

void CPelmoraApp::endSimulator() {
  if (SimulatorProcess) SimulatorProcess->SetFinishedHandler(nullptr);
  if (SimulatorWindow != 0) fw::PostMessage(SimulatorWindow, fw::WM_CLOSE, 0, 0);
  SimulatorWindow = 0;
  if (!SimulatorProcess) return;
  if (SimulatorProcess->IsRunning() && !SimulatorProcess->Wait(kSimulatorEndWaitMs)) {
    LogApp("ExitInstance", QStringLiteral("Simulator"), QStringLiteral("did not end on WM_CLOSE"), LogWarning);
    SimulatorProcess->Terminate(2000);
  }
  SimulatorProcess.reset();
}

int CPelmoraApp::ExitInstance() {
  FinishApplication();
  sleepInhibitor_.reset();
  singleInstance_.Release();
  if (demoAtStart_) {
    endSimulator();
    if (const ViewManagerClasses& classes = GetViewManagerClasses(); classes.DeleteDemoDataFiles)
      classes.DeleteDemoDataFiles();
  }
  // A start-up that ended early leaves the main window open; it goes now,
  // and the documents with it.
  if (ViewManagerFrame* frame = GetMainFrame()) frame->DestroyWindow();
  for (auto& tpl : templates_) tpl.reset();
  frameWithoutWindow_.reset();
  if (AppState::Get().MainWindow.load() == mainWnd_) AppState::Get().MainWindow = 0;
  mainWnd_ = 0;
  fw::SetPreTranslateHook(nullptr);
  return 0;
}

void CPelmoraApp::stopHelpThread() {
  if (!helpThread_) return;
  helpThread_->Stop(10000);
  helpThread_.reset();
}

void CPelmoraApp::FinishApplication() {
  stopHelpThread();
  if (!FinishPending) return;
  // The instruments are disconnected and deleted below: the work and the
  // threads that talk to them end first (a main window still open at the
  // exit, as at the end of a session, has not stopped them). A running
  // measurement stops as its stop button stops it, which closes its
  // recording whole.
  if (ViewManagerFrame* frame = GetMainFrame()) frame->EndWork();
  StopMeasureDataThread();
  endAutoRangeThread();
  if (foldersReady_) {
    LogApp("FinishApplication", QStringLiteral("Disconnect"), QString(), LogDebug);
    ConnectRegistry::SaveAndDisconnectAll(false);
    LogApp("FinishApplication", QStringLiteral("WriteConfigData"), QString(), LogDebug);
    ConfigData.WriteConfigData();
  }
  LogApp("FinishApplication", QStringLiteral("ClearEquipmentParam"), QString(), LogDebug);
  ConfigData.ClearEquipments();
  FinishPending = false;
  if (GetAppLogLevel() < 5) {
    WriteAppLog(QString(), kAppClass, QStringLiteral("ExitInstance"), QStringLiteral("Pelmora"), QStringLiteral("Stop"),
                LogInformation);
    FinishAppLog();
  }
}

bool CPelmoraApp::OnCmdMsg(fw::UINT id) {
  switch (id) {
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_FILE_NEW:
    case ID_FILE_OPEN: OnFileNew(); return true;
    default: return false;
  }
}

void CPelmoraApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CPelmoraApp::OnFileNew() {
  if (fw::DocTemplate* tpl = GetTemplate(TemplateConnect)) tpl->OpenDocumentFile(QString(), true);
}

void CPelmoraApp::EndSession() {
  LogApp("EndSession", QStringLiteral("Session end"), QString(), LogInformation);
  sessionEnded_ = true;
  // A dialog waiting for the operator (the demo start) is closed as its
  // close button would close it.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  // A wait for an instrument's late reply is given up as its Cancel would.
  CDlgWait::CancelAll();
  // Every loop of this thread ends (a dialog's too, and one opened from now
  // on returns at once); waits beneath them return as their work ends. The
  // window is not destroyed here: code beneath still uses it, a demo's
  // simulator ends with it, and the measurement still talks to the
  // instruments. ExitInstance ends them in order once the loops are gone.
  QCoreApplication::exit(0);
}
