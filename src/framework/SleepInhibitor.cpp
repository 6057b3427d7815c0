#include "framework/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QThread>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "framework/IpcLog.h"
#include "framework/WindowHandles.h"

namespace fw {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSleepInhibitorClass = QStringLiteral("SleepInhibitor");

// Each object has a connection of its own: the lock and the listening end
// with it, whatever else of the process uses the system bus.
QString NewConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("pe-sleep-inhibitor-%1").arg(counter.fetch_add(1) + 1);
}

}  // namespace

QThread* BusThreadOf(const QDBusConnection& bus) {
  // The bus's interface object is made by, and lives on, that thread.
  const QObject* onBusThread = bus.isConnected() ? bus.interface() : nullptr;
  return onBusThread ? onBusThread->thread() : nullptr;
}

bool PassThread(QThread* thread, DWORD ms) {
  if (!thread || thread == QThread::currentThread() || !thread->isRunning()) return true;
  const auto passed = std::make_shared<Event>(true);
  // A context of the pass's own on that thread, which the call itself
  // deletes there.
  auto* context = new QObject;
  context->moveToThread(thread);
  QueuedCall(context, [passed, context] {
    passed->Set();
    delete context;
  });
  return passed->Wait(ms);
}

SleepInhibitor::SleepInhibitor() = default;

SleepInhibitor::~SleepInhibitor() { Release(); }

void SleepInhibitor::SetSleepHandler(SleepHandler handler) { handler_ = std::move(handler); }

bool SleepInhibitor::Acquire(const QString& who, const QString& why) {
  Release();
  connection_ = NewConnectionName();
  // The address is read here rather than left to the bus library, which
  // reads it once per process.
  const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
  QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, connection_)
                                          : QDBusConnection::connectToBus(address, connection_);
  if (!bus.isConnected()) {
    const QString error = bus.lastError().message();
    QDBusConnection::disconnectFromBus(connection_);
    connection_.clear();
    tellUnavailable(QStringLiteral("no system bus: %1").arg(error));
    return false;
  }
  bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep:idle") << who << why << QStringLiteral("block");
  pending_ = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(pending_, &QDBusPendingCallWatcher::finished, this, &SleepInhibitor::onInhibitAnswer);
  return true;
}

void SleepInhibitor::Release() {
  // A lock that the manager grants after this arrives on a connection that
  // is gone, which closes its descriptor.
  delete pending_;
  pending_ = nullptr;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    IpcLog(kSleepInhibitorClass, QStringLiteral("Release"), QStringLiteral("Sleep lock released"), QString(),
           IpcLogDebug);
  }
  if (connection_.isEmpty()) return;
  QThread* busThread = nullptr;
  {
    QDBusConnection bus(connection_);
    busThread = BusThreadOf(bus);
    bus.disconnect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                   SLOT(onPrepareForSleep(bool)));
  }
  QDBusConnection::disconnectFromBus(connection_);
  connection_.clear();
  // The bus's thread looks this object up for the signal, and once more
  // when it ends the connection: it is done with it before the object may
  // go (the destructor releases).
  PassThread(busThread);
}

void SleepInhibitor::onInhibitAnswer(QDBusPendingCallWatcher* call) {
  if (call != pending_) return;
  pending_ = nullptr;
  // The answer's copy of the descriptor goes with the call.
  call->deleteLater();
  const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
  if (reply.isError()) {
    tellUnavailable(QStringLiteral("%1: %2").arg(reply.error().name(), reply.error().message()));
    return;
  }
  const QDBusUnixFileDescriptor fd = reply.value();
  if (!fd.isValid()) {
    tellUnavailable(QStringLiteral("the login manager's answer holds no descriptor"));
    return;
  }
  fd_ = ::fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) {
    tellUnavailable(QStringLiteral("the login manager's descriptor could not be kept"));
    return;
  }
  IpcLog(kSleepInhibitorClass, QStringLiteral("Acquire"), QStringLiteral("Sleep lock held"),
         QStringLiteral("sleep:idle block"), IpcLogDebug);
}

void SleepInhibitor::onPrepareForSleep(bool start) {
  if (handler_) handler_(start);
}

void SleepInhibitor::tellUnavailable(const QString& why) {
  // How this machine is set up, not a failure: said once.
  if (told_) return;
  told_ = true;
  IpcLog(kSleepInhibitorClass, QStringLiteral("Acquire"),
         QStringLiteral("The computer may sleep while the program runs"), why, IpcLogInformation);
}

}  // namespace fw
