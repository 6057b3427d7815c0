/*
 * Runs a private dbus-daemon and answers login1 calls on it, so that sleep inhibitors can be
 * tested apart from the system bus. PrivateBus starts the daemon and reads the address it prints;
 * FakeLoginManager connects to that address, so the bus must be up first. Inhibit runs on the bus
 * library's thread and adds to calls_ and readEnds_, while the test's thread reads them through
 * Calls and OpenLocks; lock_ guards both lists.
 */
#include "FakeLogin.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "TestEnv.h"
#include "framework/SleepInhibitor.h"

namespace dbustest {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

PrivateBus::PrivateBus() {
  const QString dir = testenv::makeDir(QStringLiteral("bus"));
  const QString config = dir + QStringLiteral("/bus.conf");
  QFile f(config);
  if (!f.open(QIODevice::WriteOnly)) {
    failure_ = QStringLiteral("cannot write ") + config;
    return;
  }
  // The daemon picks the socket's name inside dir itself, so the address is known only once it has
  // printed it.
  f.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n"
                         "  <listen>unix:dir=%1</listen>\n"
                         "  <auth>EXTERNAL</auth>\n"
                         "  <policy context=\"default\">\n"
                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n"
                         "    <allow own=\"*\"/>\n"
                         "  </policy>\n"
                         "</busconfig>\n")
              .arg(dir)
              .toUtf8());
  f.close();
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  // Without --nofork the daemon would leave its parent, and the destructor's terminate would no
  // longer reach it.
  daemon_.setArguments(
      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
  // Error output stays apart, so that a warning cannot be read as the address and can still go
  // into failure_.
  daemon_.setProcessChannelMode(QProcess::SeparateChannels);
  daemon_.start();
  if (!daemon_.waitForStarted(10000)) {
    // scripts/install-deps installs it (Debian's dbus-daemon).
    failure_ = QStringLiteral("dbus-daemon does not start: ") + daemon_.errorString();
    return;
  }
  QElapsedTimer t;
  t.start();
  // The wait goes in 200 ms steps, so a daemon that rejects its configuration and exits ends it
  // long before the 20 s limit.
  while (!daemon_.canReadLine() && t.elapsed() < 20000 && daemon_.state() == QProcess::Running)
    daemon_.waitForReadyRead(200);
  address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  if (address_.isEmpty())
    failure_ = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(daemon_.readAllStandardError());
}

PrivateBus::~PrivateBus() {
  if (daemon_.state() == QProcess::NotRunning) return;
  daemon_.terminate();
  if (!daemon_.waitForFinished(10000)) {
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }
}

FakeLoginManager::FakeLoginManager(const QString& address) {
  static int counter = 0;
  // Qt keeps connections by name, so a second manager with the same name would share the first
  // one's connection.
  connection_ = QStringLiteral("fake-login-manager-%1").arg(++counter);
  QDBusConnection bus = QDBusConnection::connectToBus(address, connection_);
  // On the bus's own thread the calls come straight from the messages, not
  // through Qt's queue, which ThreadSanitizer does not see.
  if (QThread* busThread = fw::BusThreadOf(bus)) moveToThread(busThread);
  // The object goes on the bus before the name, so a client that sees the name already finds the
  // object.
  ready_ = bus.isConnected() && bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
           bus.registerService(kService);
}

FakeLoginManager::~FakeLoginManager() {
  QThread* busThread = nullptr;
  {
    // The thread must be fetched before the disconnect, while the name still leads to the
    // connection. The scope drops this handle in time, as a connection closes only with its last
    // reference.
    QDBusConnection bus(connection_);
    busThread = fw::BusThreadOf(bus);
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
  }
  QDBusConnection::disconnectFromBus(connection_);
  // The bus's thread looks this object up for each call, and once more when
  // it ends the connection: it is done with it before the object goes.
  fw::PassThread(busThread);
  for (int fd : readEnds_) ::close(fd);
}

std::vector<InhibitCall> FakeLoginManager::Calls() const {
  const std::lock_guard guard(lock_);
  return calls_;
}

QDBusUnixFileDescriptor FakeLoginManager::Inhibit(const QString& what, const QString& who, const QString& why,
                                                  const QString& mode) {
  const std::lock_guard guard(lock_);
  // Refused calls are recorded too.
  calls_.push_back({what, who, why, mode});
  if (refuse) {
    // sendErrorReply marks the reply as already handled, so the empty descriptor returned below is
    // not sent.
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed"));
    return {};
  }
  // O_CLOEXEC keeps child processes from inheriting a write end, which would make a released lock
  // count as open.
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    sendErrorReply(QDBusError::Failed, QStringLiteral("no pipe"));
    return {};
  }
  readEnds_.push_back(ends[0]);
  // The answer carries a copy of the write end; the manager keeps none.
  QDBusUnixFileDescriptor lock(ends[1]);
  ::close(ends[1]);
  return lock;
}

int FakeLoginManager::OpenLocks() const {
  const std::lock_guard guard(lock_);
  int open = 0;
  // Closed pipes stay in the list and are polled again each time, without waiting. With three
  // locks handed out and one released, that one reports POLLHUP and the result is 2.
  for (int fd : readEnds_) {
    pollfd p{fd, POLLIN, 0};
    // A pipe whose every write end is closed reads as hung up.
    if (::poll(&p, 1, 0) == 0 || (p.revents & POLLHUP) == 0) ++open;
  }
  return open;
}

void FakeLoginManager::SendPrepareForSleep(bool start) {
  QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("PrepareForSleep"));
  signal << start;
  QDBusConnection(connection_).send(signal);
}

}  // namespace dbustest
