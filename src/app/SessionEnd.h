#pragma once

// The end of the session: the system asks the program to end (SIGTERM at
// logout or shutdown, SIGINT, SIGHUP). The signal handler only writes a
// byte into a socket pair (all a handler may safely do); the user-interface
// thread reads it and calls CPelmoraApp::EndSession once, which ends the
// event loops so that the usual shutdown runs with nothing beneath it.

#include <QSocketNotifier>

#include <csignal>
#include <memory>

class CPelmoraApp;

class SessionEnd {
 public:
  // Catches the three signals for the life of the object; the first one
  // reaches `app`, later ones are ignored.
  explicit SessionEnd(CPelmoraApp& app);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  static void onSignal(int);
  static inline volatile std::sig_atomic_t writeFd_ = -1;
  int fds_[2] = {-1, -1};
  bool ended_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};
