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
  // through epoll, and the read waits for it: the client's own send and recv
  // and this read and the reply's send are then the whole round trip, where
  // epoll's wait would be one system call more.
  //
  // Only while one such socket is open in the loop (addReadAhead): with two,
  // reading one ahead could take its input before the other's that came
  // first, and epoll reports ready sockets in the order they became ready.
  // Its reader arms it (armReadAhead) each time it took input and can take
  // more; the loop then calls it once before asking epoll.
  //
  // addReadAhead makes the socket blocking with a receive timeout of
  // kReadAheadWaitNs, which the kernel keeps in whole ticks of its clock (1
  // to 4 ms; readWaitNs() as it keeps it). The reader reads with
  // readFlags(fd), which lets only a read ahead wait, and passes
  // MSG_DONTWAIT to everything else it does on the socket. A read ahead does
  // not wait when a timer of the loop falls due within its timeout, and the
  // loop asks epoll at least every kReadAheadRounds rounds or
  // kReadAheadSpanNs, so that timers are not held and new connections, timer
  // descriptors and wake-ups wait at most that span and one read's timeout.
  // A read that finds nothing in its time (readAheadMissed: a client busy or
  // idle between requests) costs a call, so after misses in a row the loop
  // waits on epoll alone for a while (1, 2, 4 ... kMaxReadAheadPause rounds).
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
  // Each ask is a system call the one session's round trip does without:
  // asked every 0.5 ms, one round trip in fourteen made one more on one
  // processor; every 2 ms, one in about ninety. A new
  // connection or a wake-up waits at most about as long as a quiet
  // client's read ahead may hold the loop (the kernel's tick, 1 to 4 ms).
  static constexpr int kReadAheadRounds = 256;
  static constexpr qint64 kReadAheadSpanNs = 2'000'000;
  static constexpr int kMaxReadAheadPause = 64;
  static constexpr qint64 kReadAheadWaitNs = 1'000'000;
  void addReadAhead(int fd, Reader* reader);
  void removeReadAhead(int fd);
  void armReadAhead(int fd);
  void readAheadMissed();
  // The flags for the reader's read of fd: 0 where the loop lets it wait,
  // MSG_DONTWAIT otherwise.
  int readFlags(int fd) const;
  qint64 readWaitNs() const { return readWaitNs_; }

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
  bool timerDueWithin(qint64 ns) const;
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
  int waitFd_ = -1;                // the one whose read ahead may wait now
  qint64 readWaitNs_ = 0;          // the longest receive timeout a read ahead waits
  bool missed_ = false;            // the last read ahead found nothing
  int aheadRounds_ = 0;            // reads ahead since epoll was last asked
  qint64 lastWaitNs_ = 0;          // when epoll was last asked
  int pause_ = 0;                  // epoll rounds left before reading ahead again
  int nextPause_ = 0;              // the pause after the next miss
};

}  // namespace sim
