#pragma once

#include <QString>

#include "core/CConfigData.h"
#include "framework/SingleInstance.h"
#include "framework/WinTypes.h"
#include "framework/ui/UiConstants.h"

class CCommandLineInfoEx;
struct ConnectionSetting;

namespace fw {
class Wnd;
}

// The application object: one per run, made by main once the command line
// has been read and the Qt application object exists. Its start-up decides
// between a second instance (ends at once), the windowless batch mode (runs
// and ends) and the windowed program; its shutdown saves the configuration,
// disconnects the instruments and closes the log.
//
// It owns the configuration store and makes it the store of the run
// (AppServices) for as long as it lives. User-interface thread only.
class CPelmoraApp {
 public:
  CPelmoraApp();
  ~CPelmoraApp();
  CPelmoraApp(const CPelmoraApp&) = delete;
  CPelmoraApp& operator=(const CPelmoraApp&) = delete;

  // The application object of the run, or null.
  static CPelmoraApp* Get();

  // The program file the folders are derived from (empty: the running
  // executable). Tests point it into their own world.
  void SetProgramFile(const QString& file) { programFile_ = file; }

  // Start-up with the parsed command line. True only for the windowed
  // program; false when the program ends (second instance, batch run).
  // ExitInstance is called in both cases.
  bool InitInstance(const CCommandLineInfoEx& commandLine);
  // Shutdown; returns 0.
  int ExitInstance();
  // Configuration, log and banner.
  void initializeAppl();
  // Disconnects and saves, writes [SYSTEM], clears the registry and closes
  // the log; does its work once.
  void FinishApplication();

  // ---- Windowless batch mode ------------------------------------------------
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

  // The program's message box (ShowMessageBox.h).
  int ShowMessageBox(const QString& text, fw::UINT flags, fw::Wnd* parent = nullptr);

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
  // The main window of the simulator in demo mode (0 when none).
  fw::HWND SimulatorWindow = 0;

  CConfigData ConfigData;
  const CCommandLineInfoEx* CommandLine = nullptr;

  // The operating system's version as logged at start-up: the kernel
  // release's major, minor and patch numbers, and 0.
  int OsVersion[4] = {};

 private:
  // The first failing request check's text, or empty.
  QString checkBatchRequest();
  void reportBadRequest(const QString& text);

  fw::SingleInstanceLock SingleInstanceMutex;
  QString programFile_;
  bool foldersReady_ = false;
  bool demoAtStart_ = false;
};
