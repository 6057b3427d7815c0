#pragma once

// A message bus of the test's own (a dbus-daemon started with a
// configuration of its own) and a stand-in login manager on it: it hands out
// inhibitor locks as the real one does (the write end of a pipe; the lock
// ends when every copy of that end is closed), records how each was asked
// for, and sends PrepareForSleep on request. The manager lives on the bus
// library's thread, which answers its calls; the test's thread reads what it
// recorded.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QProcess>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

namespace dbustest {

// dbus-daemon on a socket in the test's folder, ended with the object.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // The bus's address, empty when it did not start (Failure says why).
  QString Address() const { return address_; }
  QString Failure() const { return failure_; }

 private:
  QProcess daemon_;
  QString address_;
  QString failure_;
};

struct InhibitCall {
  QString what, who, why, mode;
};

class FakeLoginManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  // Connects to the bus at address and takes the login manager's name.
  explicit FakeLoginManager(const QString& address);
  ~FakeLoginManager() override;

  // Whether the name and the object are on the bus.
  bool Ready() const { return ready_; }
  std::vector<InhibitCall> Calls() const;
  // The locks handed out whose holders have not closed them yet.
  int OpenLocks() const;
  // Sends the manager's signal: true before a suspend, false after the resume.
  void SendPrepareForSleep(bool start);

  // Answer Inhibit with an access-denied error.
  std::atomic<bool> refuse{false};

 public slots:
  // Called on the bus library's thread, where the manager lives: the call's
  // arguments are made there, and are read there.
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);

 private:
  QString connection_;
  bool ready_ = false;
  mutable std::mutex lock_;
  std::vector<InhibitCall> calls_;  // guarded by lock_
  // The read ends of the handed-out pipes.
  std::vector<int> readEnds_;  // guarded by lock_
};

}  // namespace dbustest
