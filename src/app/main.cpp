// main of PelmoraEfree: reads the switches before any application object
// exists, then builds the Qt application object the start needs and hands
// over to CPelmoraApp.
#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/CPelmoraApp.h"
#include "app/SessionEnd.h"
#include "core/CCommandLineInfoEx.h"
#include "framework/Locale.h"
#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentFactory.h"
#include "panels/host/PanelTemplates.h"
#include "panes/PaneDialogTemplates.h"
#include "shell/ShellWindowClasses.h"

namespace {

// Exit codes besides the batch result codes (0, 100 to 103).
constexpr int kExitSecondInstance = 1;
constexpr int kExitNoWindow = 2;
constexpr int kExitStartRefused = 3;

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// A display a person may look at: a window system, and Qt not told to draw
// offscreen.
bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strcmp(platform, "offscreen") == 0) return false;
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

int RunBatch(int argc, char** argv, const CCommandLineInfoEx& commandLine) {
  // Nothing may wait for a person in a batch run.
  fw::SetWindowlessMode(true);
  std::unique_ptr<QCoreApplication> app;
  if (HasDisplay()) {
    // A display that cannot be reached falls back to drawing offscreen
    // (the error box is then logged) instead of ending the run.
    if (!IsSet("QT_QPA_PLATFORM")) {
      QByteArray platforms;
      if (IsSet("WAYLAND_DISPLAY")) platforms += "wayland;";
      if (IsSet("DISPLAY")) platforms += "xcb;";
      platforms += "offscreen";
      ::setenv("QT_QPA_PLATFORM", platforms.constData(), 1);
    }
    app = std::make_unique<QApplication>(argc, argv);
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  fw::InitNumericLocale();
  RegisterModelDrivers();
  CPelmoraApp theApp;
  theApp.InitInstance(commandLine);
  theApp.ExitInstance();
  if (theApp.StartRefused) return kExitStartRefused;
  return theApp.SecondInstance ? kExitSecondInstance : theApp.BatchResultCode;
}

int RunWindowed(int argc, char** argv, const CCommandLineInfoEx& commandLine) {
  if (!HasDisplay() && !IsSet("QT_QPA_PLATFORM")) {
    std::fprintf(stderr,
                 "PelmoraEfree: no display to open the window on; on a machine without one run it as\n"
                 "  xvfb-run -a bash scripts/run\n");
    return kExitNoWindow;
  }
  QApplication app(argc, argv);
  // The main window ends the program; closing other windows never does.
  QApplication::setQuitOnLastWindowClosed(false);
  fw::InitNumericLocale();
  RegisterModelDrivers();
  RegisterPaneDialogTemplates();
  RegisterPanelDialogTemplates();
  RegisterWindowClasses();
  CPelmoraApp theApp;
  SessionEnd sessionEnd(theApp);
  if (!theApp.InitInstance(commandLine)) {
    theApp.ExitInstance();
    if (theApp.StartRefused) return kExitStartRefused;
    return theApp.SecondInstance ? kExitSecondInstance : 0;
  }
  // A session that ended during the start-up has nothing left to run.
  if (!theApp.SessionEnded()) QApplication::exec();
  theApp.ExitInstance();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList words;
  for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  CCommandLineInfoEx commandLine;
  commandLine.ParseCommandLine(words);
  return commandLine.IsBatch() ? RunBatch(argc, argv, commandLine) : RunWindowed(argc, argv, commandLine);
}
