#pragma once

// The build's QXSim as a separate program. It prints a "LISTEN <addr>:<port>"
// line for every listener and then "READY"; start() reads up to READY and
// leaves what follows unread. A test process that dies takes its simulator
// along; the destructor ends one that still runs (SIGTERM, then SIGKILL).

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsim {

struct Listener {
  QString address;
  int port = 0;
};

class SimProcess {
 public:
  SimProcess() = default;
  // Started on free ports: the arguments and /PORT:0. ready() tells whether
  // it came up.
  explicit SimProcess(const QStringList& args);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts it with exactly these arguments (without /PORT: it serves on the
  // fixed ports 50001 and up); true once it printed READY within timeoutMs.
  // A fixed port that another socket holds for the moment (an outgoing
  // connection's local port can land on it) is tried again until the
  // time-out.
  bool start(const QStringList& args, int timeoutMs = 15000);

  bool ready() const { return ready_; }
  // What it wrote to stderr so far.
  QString errors();
  // The i-th 127.0.0.1 listener's port, 0 when there is none.
  int simPort(int i = 0) const;
  const std::vector<Listener>& listeners() const { return listeners_; }

  // Waits for it to end by itself; its exit code, or -1 on a time-out or a
  // crash.
  int waitExit(int timeoutMs = 10000);
  // SIGTERM, then the exit code as waitExit gives it.
  int stop();

  QProcess& process() { return process_; }

 private:
  bool startOnce(const QStringList& args, const QDeadlineTimer& deadline);
  QProcess process_;
  bool ready_ = false;
  std::vector<Listener> listeners_;
};

}  // namespace testsim
