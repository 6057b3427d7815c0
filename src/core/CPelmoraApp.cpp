// The application object: start-up (single instance, batch test,
// initializeAppl) and shutdown (ExitInstance, FinishApplication).
#include "core/CPelmoraApp.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

#include <sys/utsname.h>

#include "core/AppLog.h"
#include "core/AppServices.h"
#include "core/CQxException.h"
#include "core/ConfigLanguage.h"
#include "core/ShowMessageBox.h"
#include "framework/IpcLog.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/WindowHandles.h"
#include "instrument/ConnectRegistry.h"
#include "shell/CCommandLineInfoEx.h"

namespace {

// Set by the constructor; the destructor clears it only if it still points at the object being
// destroyed, so a newer application object keeps its registration.
CPelmoraApp* g_app = nullptr;

const QString kClass = QStringLiteral("CPelmoraApp");

// The program file's version (the about box says 1.71).
constexpr int kFileVersion[4] = {1, 7, 1, 0};

void Log(const char* method, const QString& description, const QString& details, LogLevel level) {
  // The empty first argument is the prefix, which only the lines forwarded from the framework fill
  // in.
  WriteAppLog(QString(), kClass, QString::fromLatin1(method), description, details, level);
}

// The framework's threads, handles and message boxes write to the program log.
void ForwardIpcLog(const QString& prefix, const QString& className, const QString& method, const QString& description,
                   const QString& details, int level) {
  // The level crosses as a plain number and is cast unchanged, so the framework's levels and
  // LogLevel must keep the same numbering.
  WriteAppLog(prefix, className, method, description, details, static_cast<LogLevel>(level));
}

// What a window handler let through: a CQxException is an equipment failure
// and is reported to the main window as one; anything else is logged.
void ReportDispatchedException(std::exception_ptr error, unsigned int message) {
  const QString where = QString::asprintf(" (message %u)", message);
  try {
    // Rethrowing is how the type held by an exception_ptr is recovered, so that the catch clauses
    // can sort it. The pointer must not be null. CQxException stays first because only that branch
    // notifies the main window.
    std::rethrow_exception(error);
  } catch (const CQxException& e) {
    Log("DispatchException", QStringLiteral("Exception"), e.message + where, LogError);
    AppServices::Get().PostEquipmentException(0);
  } catch (const std::exception& e) {
    Log("DispatchException", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()) + where, LogError);
  } catch (...) {
    Log("DispatchException", QStringLiteral("Exception"), QStringLiteral("unknown") + where, LogError);
  }
}

}  // namespace

CPelmoraApp::CPelmoraApp() {
  g_app = this;
  // ConfigData is a member and therefore already constructed here; AppServices receives its
  // address, not a copy, which is why the destructor has to take it back.
  AppServices::Get().SetConfig(&ConfigData);
}

CPelmoraApp::~CPelmoraApp() {
  // The log sink and the dispatch handler are process-wide, so they are removed only by the object
  // that is still the registered one.
  if (g_app == this) {
    fw::SetIpcLogSink(nullptr);
    fw::SetDispatchExceptionHandler(nullptr);
    g_app = nullptr;
  }
  // The same care for the store: if another one has been set since, it stays.
  if (AppServices::Get().Config() == &ConfigData) AppServices::Get().SetConfig(nullptr);
}

CPelmoraApp* CPelmoraApp::Get() { return g_app; }

int CPelmoraApp::ShowMessageBox(const QString& text, fw::UINT flags, fw::Wnd* parent) {
  return ::ShowMessageBox(text, flags, parent);
}

// Installs the framework callbacks first, so that they are in place for everything that follows,
// then takes one of three ways out: second instance, batch run or windowed start.
bool CPelmoraApp::InitInstance(const CCommandLineInfoEx& commandLine) {
  fw::SetIpcLogSink(&ForwardIpcLog);
  fw::SetDispatchExceptionHandler(&ReportDispatchedException);

  // One program at a time: a second start ends here, changing nothing.
  const QString name = programFile_.isEmpty() ? QString() : QFileInfo(programFile_).completeBaseName();
  // The lock name is the file name without its last suffix: "/opt/x/app.v2.bin" gives "app.v2".
  if (!SingleInstanceMutex.Acquire(name)) {
    // The caller still runs ExitInstance; with this flag down FinishApplication returns at once,
    // so a second start neither saves a configuration nor writes a stop line.
    FinishPending = false;
    SecondInstance = true;
    return false;
  }

  // Only the address is kept, so the caller's object must outlive every use of CommandLine.
  CommandLine = &commandLine;
  // RunBatch takes no arguments, so the whole request must be in the members before it is called.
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

  // The windowed program: its frames and views come with the main window.
  initializeAppl();
  return true;
}

// The order matters: folders, language hooks, configuration, log. Reading the configuration needs
// the first two, and the log needs the level and folder they yield.
void CPelmoraApp::initializeAppl() {
  utsname info{};
  if (::uname(&info) == 0) {
    const QByteArray release(info.release);
    const QList<QByteArray> parts = release.split('.');
    // A release such as "6.8.0-45-generic" splits into "6", "8" and "0-45-generic". Parts that are
    // missing leave their entry at 0, as does a failing uname; the fourth entry is never set.
    for (int i = 0; i < 3 && i < parts.size(); ++i) OsVersion[i] = fw::atoi(parts[i]);
  }

  if (programFile_.isEmpty())
    ConfigData.InitFolders();
  else
    ConfigData.InitFolders(programFile_);
  // From here on FinishApplication may save: without folders there is no configuration of this run
  // to write.
  foldersReady_ = true;
  UseLanguageServices(ConfigData);
  ConfigData.ReadConfigData();
  const SystemSettings& s = ConfigData.Settings;
  // Remembered now because ExitInstance asks how the program started, whatever the setting has
  // become by then.
  demoAtStart_ = s.StartDemo != 0;

  InitAppLog(s.LogLevel, ConfigData.LogFolder, QStringLiteral("Pelmora"), 10485760);
  WriteAppLog(QString(), kClass, QStringLiteral("initializeAppl"), ConfigData.ProgramName, QStringLiteral("Start"),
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
    WriteAppLog(QString(), kClass, QStringLiteral("initializeAppl"), line, QString(), LogInformation);
}

// The lock is released after the shutdown work, so a new start cannot get in while this one is
// still writing its configuration. The simulator's close message is only posted, not waited for.
int CPelmoraApp::ExitInstance() {
  FinishApplication();
  SingleInstanceMutex.Release();
  if (demoAtStart_ && SimulatorWindow != 0) fw::PostMessage(SimulatorWindow, fw::WM_CLOSE, 0, 0);
  return 0;
}

void CPelmoraApp::FinishApplication() {
  if (!FinishPending) return;
  if (foldersReady_) {
    Log("FinishApplication", QStringLiteral("Disconnect"), QString(), LogDebug);
    // Disconnecting and writing come before ClearEquipments, which empties the registry they work
    // from.
    ConnectRegistry::SaveAndDisconnectAll(false);
    Log("FinishApplication", QStringLiteral("WriteConfigData"), QString(), LogDebug);
    ConfigData.WriteConfigData();
  }
  Log("FinishApplication", QStringLiteral("ClearEquipmentParam"), QString(), LogDebug);
  ConfigData.ClearEquipments();
  // Lowered once the work is done; later calls, such as ExitInstance after an earlier direct call,
  // then return at the top.
  FinishPending = false;
  // At level 5 or above neither the stop line is written nor FinishAppLog called.
  if (GetAppLogLevel() < 5) {
    WriteAppLog(QString(), kClass, QStringLiteral("ExitInstance"), QStringLiteral("Pelmora"), QStringLiteral("Stop"),
                LogInformation);
    FinishAppLog();
  }
}
