#pragma once

#include <QAbstractEventDispatcher>

#include <atomic>
#include <unordered_map>
#include <vector>

// QXSim's event loop: epoll for the socket notifiers, a list of timers and an
// eventfd for wake-ups. A round trip then costs one epoll_wait that hands
// over the one ready socket, where a poll() over every descriptor would look
// at each of them twice; the simulator's sessions, listeners and timers need
// nothing more. For the main thread of one program (QXSim's main()).
namespace sim {

class EpollDispatcher : public QAbstractEventDispatcher {
 public:
  explicit EpollDispatcher(QObject* parent = nullptr);
  ~EpollDispatcher() override;

  bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
  void registerSocketNotifier(QSocketNotifier* notifier) override;
  void unregisterSocketNotifier(QSocketNotifier* notifier) override;
  void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
  bool unregisterTimer(int timerId) override;
  bool unregisterTimers(QObject* object) override;
  QList<TimerInfo> registeredTimers(QObject* object) const override;
  int remainingTime(int timerId) override;
  void wakeUp() override;
  void interrupt() override;

 private:
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
    QSocketNotifier* exception = nullptr;
    quint32 events = 0;  // what epoll watches now
  };
  struct Timer {
    int id;
    qint64 interval;
    Qt::TimerType type;
    QObject* object;
    qint64 due;  // steady clock, ms
  };

  void updateWatch(int fd);
  int waitMs() const;
  bool activateTimers();
  static qint64 nowMs();

  int epoll_ = -1;
  int wake_ = -1;
  std::atomic<bool> interrupted_{false};
  std::unordered_map<int, Watch> watches_;
  std::vector<Timer> timers_;
};

}  // namespace sim
