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

  // Reading ahead. A connection that answers a client's request at once is
  // asked again for its next one right after the reply, without a round
  // through epoll: a client on the same processor has usually sent it by
  // then, and epoll would only report what the read finds anyway. That is
  // one system call of three per round trip.
  //
  // Only while one such socket is open in the loop (addReadAhead): with two,
  // reading one ahead could take its input before the other's that came
  // first, and epoll reports ready sockets in the order they became ready.
  // Its reader arms it (armReadAhead) each time it took input and can take
  // more; the loop then calls it once before asking epoll. A read that
  // finds nothing (readAheadMissed) costs the call it meant to save, so
  // after misses in a row the loop waits on epoll alone for a while (1, 2,
  // 4 ... kMaxReadAheadPause rounds), and it asks epoll at least every
  // kReadAheadRounds rounds or kReadAheadSpanNs, so that new connections,
  // timer descriptors and wake-ups wait no longer than that.
  //
  // While its read notifier is enabled, the loop calls the reader directly
  // for the socket's input, from epoll as when reading ahead, in the place
  // the notifier would have been activated: the notifier's event and its
  // two signals cost about as much as the rest of the loop's round.
  class Reader {
   public:
    virtual void readable() = 0;

   protected:
    ~Reader() = default;
  };
  static constexpr int kReadAheadRounds = 32;
  static constexpr qint64 kReadAheadSpanNs = 500'000;
  static constexpr int kMaxReadAheadPause = 64;
  void addReadAhead(int fd, Reader* reader);
  void removeReadAhead(int fd);
  void armReadAhead(int fd);
  void readAheadMissed();

 protected:
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;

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
  bool fire(int fd, QSocketNotifier* Watch::*which);
  bool readAhead();
  static qint64 nowMs();
  static qint64 nowNs();

  int epoll_ = -1;
  int wake_ = -1;
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> tellAwake_{false};  // awake() has a receiver
  std::atomic<bool> tellBlock_{false};  // aboutToBlock() has a receiver
  std::atomic<bool> recheckListeners_{false};
  std::unordered_map<int, Watch> watches_;
  std::vector<Timer> timers_;
  std::unordered_map<int, Reader*> readers_;  // sockets that may be read ahead
  int armedFd_ = -1;               // the one to read before the next wait
  bool missed_ = false;            // the last read ahead found nothing
  int aheadRounds_ = 0;            // reads ahead since epoll was last asked
  qint64 lastWaitNs_ = 0;          // when epoll was last asked
  int pause_ = 0;                  // epoll rounds left before reading ahead again
  int nextPause_ = 0;              // the pause after the next miss
};

}  // namespace sim
