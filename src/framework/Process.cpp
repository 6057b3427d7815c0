/*
 * Runs one child program at a time through an owned QProcess and passes its end on to an optional
 * handler. Start, Wait and Terminate block the calling thread up to their time limits, and the
 * exit queries answer for a process that is no longer running. Failed starts are also logged.
 */
#include "framework/Process.h"

#include <QProcess>

#include "framework/IpcLog.h"

namespace fw {

Process::Process() : p_(std::make_unique<QProcess>()) {
  p_->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(p_.get(), &QProcess::finished, p_.get(), [this] {
    // The handler may remove itself or end its owner's interest: call a copy.
    if (std::function<void()> handler = finished_) handler();
  });
}

Process::~Process() {
  // Terminate can see the end and emit finished, so the handler goes first; otherwise it would
  // call into an owner that may be half destroyed.
  finished_ = nullptr;
  if (IsRunning()) Terminate(1000);
}

void Process::SetFinishedHandler(std::function<void()> handler) { finished_ = std::move(handler); }

void Process::SetEnvironment(const QProcessEnvironment& env) { p_->setProcessEnvironment(env); }

void Process::SetCaptureOutput(bool capture) {
  p_->setProcessChannelMode(capture ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
}

bool Process::Start(const QString& program, const QStringList& arguments, const QString& workingFolder,
                    DWORD startTimeoutMs) {
  if (IsRunning()) return false;
  p_->setProgram(program);
  p_->setArguments(arguments);
  p_->setWorkingDirectory(workingFolder);
  // Read-only: nothing can be written to the child's input.
  p_->start(QIODevice::ReadOnly);
  if (p_->waitForStarted(static_cast<int>(startTimeoutMs))) return true;
  IpcLog(QStringLiteral("Process"), QStringLiteral("Start"), QStringLiteral("Fail"), program + ": " + p_->errorString(),
         IpcLogWarning);
  return false;
}

bool Process::Wait(DWORD timeoutMs) {
  if (!IsRunning()) return true;
  // waitForFinished also answers false when the process has already ended, so the state decides. A
  // timeout of 0xFFFFFFFF casts to -1, which QProcess takes as no limit.
  return p_->waitForFinished(static_cast<int>(timeoutMs)) || !IsRunning();
}

bool Process::IsRunning() const { return p_->state() != QProcess::NotRunning; }

bool Process::Terminate(DWORD graceMs) {
  if (!IsRunning()) return true;
  p_->terminate();
  if (Wait(graceMs)) return true;
  p_->kill();
  // The wait after the kill is bounded too, so the default call blocks for about 6 s at worst.
  return Wait(3000);
}

int Process::ExitCode() const {
  if (IsRunning() || p_->exitStatus() != QProcess::NormalExit) return -1;
  return p_->exitCode();
}

bool Process::Crashed() const { return !IsRunning() && p_->exitStatus() == QProcess::CrashExit; }

qint64 Process::ProcessId() const { return p_->processId(); }

QByteArray Process::ReadOutput() { return p_->readAllStandardOutput(); }

// Watches the current read channel, standard output by default; text on the error stream alone
// does not end the wait.
bool Process::WaitForOutput(DWORD timeoutMs) { return p_->waitForReadyRead(static_cast<int>(timeoutMs)); }

QByteArray Process::ReadError() { return p_->readAllStandardError(); }

QString Process::ErrorText() const { return p_->errorString(); }

qint64 Process::StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  qint64 pid = 0;
  if (!QProcess::startDetached(program, arguments, workingFolder, &pid)) {
    IpcLog(QStringLiteral("Process"), QStringLiteral("StartDetached"), QStringLiteral("Fail"), program, IpcLogWarning);
    return 0;
  }
  return pid;
}

}  // namespace fw
