// QXSim: the instrument simulator that demo mode starts and the end-to-end
// tests talk to. See docs/simulator.md.
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

#include "framework/Locale.h"
#include "sim/CommandLine.h"
#include "sim/EpollDispatcher.h"
#include "sim/Replay.h"
#include "sim/SimServer.h"
#include "sim/SimSettings.h"
#include "sim/SimWindow.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void printLine(const QByteArray& line) {
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void printError(const QString& text) {
  std::fprintf(stderr, "ERROR %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // An event loop of its own (sim::EpollDispatcher): QXSim needs sockets and
  // timers only, and glib's loop would wake itself through an eventfd on
  // every reply.
  QCoreApplication::setEventDispatcher(new sim::EpollDispatcher);
  QCoreApplication app(argc, argv);
  fw::InitNumericLocale();

  sim::Options options;
  QString error;
  if (!sim::ParseCommandLine(app.arguments().mid(1), &options, &error)) {
    printError(error);
    return 2;
  }
  options.server.password = sim::SimulatorPassword();
  // Replay of a recording: the instruments take the recorded identity and
  // serve the recorded data; an unusable file leaves them generating data.
  // An empty recording (a demo package's usual one) asks for generated data
  // and is no problem.
  if (!options.dataFile.isEmpty()) {
    QStringList problems;
    std::shared_ptr<const sim::Recording> recording = sim::Recording::Load(options.dataFile, &problems);
    if (recording) sim::ApplyRecordedIdentity(*recording, options.server.instruments, &problems);
    for (const QString& p : problems) std::fprintf(stderr, "WARNING replay: %s\n", p.toLocal8Bit().constData());
    if (!recording && !problems.isEmpty())
      std::fprintf(stderr, "WARNING data file not usable, generating data: %s\n",
                   options.dataFile.toLocal8Bit().constData());
    std::fflush(stderr);
    sim::SetActiveRecording(std::move(recording));
  }

  sim::SimServer server;
  if (!options.logFile.isEmpty() && !server.trafficLog().openFile(options.logFile)) {
    printError(QStringLiteral("cannot open the traffic log %1").arg(options.logFile));
    return 2;
  }
  server.trafficLog().setStderr(options.debug);
  if (!server.start(options.server, &error)) {
    printError(error);
    return 3;
  }

  // A reader of stdout or stderr that went away must not end the simulator.
  std::signal(SIGPIPE, SIG_IGN);
  // SIGTERM and SIGINT end the event loop like WM_CLOSE.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
  }

  sim::SimWindow window;
  QObject::connect(&window, &sim::SimWindow::closed, &app, [] { QCoreApplication::quit(); });
  if (options.hwnd && !window.ReportReady(options.hwnd))
    std::fprintf(stderr, "WARNING the ready message did not reach window %08X\n", options.hwnd);

  for (const sim::ListenerAddress& l : server.listeners())
    printLine("LISTEN " + l.address.toString().toLatin1() + ':' + QByteArray::number(l.port));
  printLine("READY");

  app.exec();
  return server.unknownCommands() > 0 ? 4 : 0;
}
