/*
 * Turns termination signals into a single EndSession call made from the Qt event loop. The
 * constructor readies the socket pair and the notifier before it installs the handlers; onSignal
 * writes to one end and the notifier's lambda drains the other. The destructor takes the handlers
 * away first and closes the descriptors last.
 */
#include "app/SessionEnd.h"

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/CPelmoraApp.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

SessionEnd::SessionEnd(CPelmoraApp& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) return;
  ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
  writeFd_ = fds_[0];
  notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &app] {
    char buffer[16];
    // Several signals may have queued bytes; the non-blocking end makes read fail once it is
    // empty, which ends the loop.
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
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

SessionEnd::~SessionEnd() {
  for (int signal : kSignals) ::signal(signal, SIG_DFL);
  writeFd_ = -1;
  notifier_.reset();
  for (int fd : fds_)
    if (fd >= 0) ::close(fd);
}

void SessionEnd::onSignal(int) {
  const int saved = errno;
  if (writeFd_ >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(writeFd_, &byte, 1);
  }
  errno = saved;
}
