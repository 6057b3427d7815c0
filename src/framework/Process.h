#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "framework/WinTypes.h"

class QProcess;

// Starting other programs: always a program and an argument list, never a
// shell, so no argument can change what is run. Use one Process from one
// thread.
namespace fw {

class Process {
 public:
  Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // A process still running is ended (Terminate with a short bound).
  ~Process();

  // Starts program with arguments; waits up to startTimeoutMs for it to
  // start. False when it could not be started.
  bool Start(const QString& program, const QStringList& arguments, const QString& workingFolder = QString(),
             DWORD startTimeoutMs = 10000);
  // Environment for the next Start (default: this process's).
  void SetEnvironment(const QProcessEnvironment& env);
  // By default the process writes to this process's output and error
  // streams (it can never block on a full pipe); with capture on they are
  // kept for ReadOutput and ReadError.
  void SetCaptureOutput(bool capture);

  // Waits up to timeoutMs for the process to end; true when it has ended.
  bool Wait(DWORD timeoutMs);
  bool IsRunning() const;
  // Asks the process to end (SIGTERM), kills it after graceMs; true when it
  // has ended.
  bool Terminate(DWORD graceMs = 3000);
  // Called on this object's thread, from its event loop (or from a Wait or
  // Terminate that sees the end), once the process has ended; nullptr
  // removes it.
  void SetFinishedHandler(std::function<void()> handler);
  // The exit code once ended normally; -1 while running or after a crash.
  int ExitCode() const;
  bool Crashed() const;
  qint64 ProcessId() const;
  // What the process wrote to its output and error streams so far (capture).
  QByteArray ReadOutput();
  // Waits up to timeoutMs for more output (capture); true when some came.
  bool WaitForOutput(DWORD timeoutMs);
  QByteArray ReadError();
  QString ErrorText() const;

  // Starts a program that outlives this process; returns its id or 0.
  static qint64 StartDetached(const QString& program, const QStringList& arguments,
                              const QString& workingFolder = QString());

 private:
  std::unique_ptr<QProcess> p_;
  std::function<void()> finished_;
};

}  // namespace fw
