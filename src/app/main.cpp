// main of PelmoraEfree: reads the switches before any application object
// exists, then builds the Qt application object the start needs and hands
// over to CPelmoraApp.
#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/CPelmoraApp.h"
#include "core/CCommandLineInfoEx.h"
#include "framework/Locale.h"
#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentFactory.h"
#include "panels/PanelTemplates.h"
#include "panes/PaneDialogTemplates.h"
#include "shell/ShellWindowClasses.h"

namespace {

// Exit codes besides the batch result codes (0, 100 to 103).
constexpr int kExitSecondInstance = 1;
constexpr int kExitNoWindow = 2;

// The end of the session: the system asks the program to end (SIGTERM at
// logout or shutdown, SIGINT, SIGHUP). The signal is turned into an event
// of the main thread, which closes the main window; the usual shutdown
// then saves everything.
class SessionEnd {
 public:
  explicit SessionEnd(CPelmoraApp& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) return;
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    writeFd_ = fds_[0];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &app] {
      char buffer[16];
      while (::read(fds_[1], buffer, sizeof buffer) > 0) {
      }
      if (!ended_) {
        ended_ = true;
        app.EndSession();
      }
    });
    struct sigaction action {};
    action.sa_handler = &SessionEnd::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  }
  ~SessionEnd() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
    writeFd_ = -1;
    notifier_.reset();
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  static void onSignal(int) {
    const int saved = errno;
    if (writeFd_ >= 0) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t n = ::write(writeFd_, &byte, 1);
    }
    errno = saved;
  }
  static inline volatile sig_atomic_t writeFd_ = -1;
  int fds_[2] = {-1, -1};
  bool ended_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};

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
    return theApp.SecondInstance ? kExitSecondInstance : 0;
  }
  QApplication::exec();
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
