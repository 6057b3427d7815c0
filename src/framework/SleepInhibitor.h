#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "framework/Event.h"

class QDBusConnection;
class QThread;
class QDBusPendingCallWatcher;

// Keeps the computer from sleeping while the program runs, and hears when it
// sleeps anyway.
//
// The lock is the login manager's (logind) inhibitor lock on the system bus:
// org.freedesktop.login1.Manager.Inhibit with what "sleep:idle" and mode
// "block". The manager hands out a file descriptor; the lock lasts while that
// descriptor is open, so the object keeps it until Release (or its end)
// closes it. A suspend request made while the lock is held is refused by the
// manager; a suspend that goes ahead regardless (the administrator's) and
// the resume after it come as the manager's PrepareForSleep signal, which the
// sleep handler receives.
//
// The system bus is the one DBUS_SYSTEM_BUS_ADDRESS names when it is set,
// read at Acquire, else the machine's. Where there is no system bus or no
// login manager on it, or the manager refuses the lock, one Information line
// of the log says so and the program goes on without the lock.
//
// UI thread only: the answers and the signal arrive through its event loop.
namespace fw {

// The bus library's own thread, which serves `bus` (null when it is not
// connected). That thread calls the objects an object of the program
// listens or answers with (their meta-object at each call and signal, and
// once more when it ends the connection), so such an object may go only
// after it: see PassThread.
QThread* BusThreadOf(const QDBusConnection& bus);

// Returns once `thread` has handled everything queued to it before the
// call (true), or after `ms` (false; at once for no thread, the calling
// thread or one that has ended). An object that has left the bus (its
// signals disconnected, its path unregistered, the connection given up with
// QDBusConnection::disconnectFromBus, which that thread carries out after
// the call) may go once the bus's thread has passed this point. The pass is
// a call queued to that thread and an Event it sets, both of which
// ThreadSanitizer sees, unlike the bus library's own locks.
bool PassThread(QThread* thread, DWORD ms = 2000);

class SleepInhibitor : public QObject {
  Q_OBJECT

 public:
  // true: the machine is about to suspend; false: it has resumed.
  using SleepHandler = std::function<void(bool suspending)>;

  SleepInhibitor();
  ~SleepInhibitor() override;
  SleepInhibitor(const SleepInhibitor&) = delete;
  SleepInhibitor& operator=(const SleepInhibitor&) = delete;

  void SetSleepHandler(SleepHandler handler);

  // Connects to the system bus, listens for PrepareForSleep and asks for the
  // lock; who and why are what the manager shows for it. The answer arrives
  // later through the event loop (a bus that hangs does not hold up the
  // start). Returns false when no system bus could be reached (logged).
  bool Acquire(const QString& who, const QString& why);

  // Whether the manager's descriptor is held.
  bool IsHeld() const { return fd_ >= 0; }

  // Closes the descriptor (which ends the lock), stops listening and leaves
  // the bus. A lock granted after this is closed as it arrives. Returns
  // once the bus's thread is done with the object (PassThread, bounded), so
  // that the object may go.
  void Release();

 private slots:
  void onPrepareForSleep(bool start);

 private:
  void onInhibitAnswer(QDBusPendingCallWatcher* call);
  void tellUnavailable(const QString& why);

  QString connection_;
  QDBusPendingCallWatcher* pending_ = nullptr;
  SleepHandler handler_;
  int fd_ = -1;
  bool told_ = false;
};

}  // namespace fw
