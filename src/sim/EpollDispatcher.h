#pragma once

#include <QAbstractEventDispatcher>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sim/IoRing.h"

struct epoll_event;

// QXSim's event loop: epoll for the socket notifiers, a list of timers and an
// eventfd for wake-ups. A round trip then costs one epoll_wait that hands
// over the one ready socket, where a poll() over every descriptor would look
// at each of them twice; the simulator's sessions, listeners and timers need
// nothing more. For the main thread of one program (QXSim's main()).
//
// Where the kernel offers a submission ring (io_uring), the loop sleeps in
// the ring, and a session's socket is read through it: the bytes are there
// when the loop wakes, so a round trip costs the wake-up with its input and
// the send of the reply, as a server blocked in recv() would, instead of a
// wait, a read and a send. The other descriptors stay with epoll, which
// the ring watches as one. $PE_SIM_NO_RING=1 keeps to epoll alone.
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

  // What a socket read through the ring gave: bytes (n > 0), the end of the
  // peer's input (0) or an error (-errno). The bytes stay valid during the
  // call only.
  using Input = std::function<void(const char* data, qsizetype n)>;
  // The loop of the calling thread when it reads sockets through its ring
  // (opening the ring on first use), else null: then the caller reads on a
  // read notifier.
  static EpollDispatcher* receiving();
  // Reads stream socket fd through the ring, one chunk of up to chunk bytes
  // at a time, while on. Returns the reader's id.
  quint64 startReceiving(int fd, qsizetype chunk, Input onInput);
  // Off, nothing more is passed on (a read already under way keeps what it
  // reads until on again).
  void setReceiving(quint64 id, bool on);
  // Ends the reads of id; call before closing its descriptor (the ring's
  // read holds the socket open until it is cancelled).
  void stopReceiving(quint64 id);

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

  struct Reader {
    int fd;
    Input onInput;
    std::unique_ptr<char[]> buffer;
    qsizetype chunk;
    bool on = true;
    bool reading = false;  // a read is in the ring
    bool stopped = false;
    bool held = false;     // a read completed while off: heldResult waits
    qint32 heldResult = 0;
  };

  void updateWatch(int fd);
  bool openRing();
  bool processRing(QEventLoop::ProcessEventsFlags flags);
  bool dispatchEpoll(const epoll_event* events, int n);
  void armRead(quint64 id, Reader& r);
  void pass(quint64 id, qint32 result);
  void onReadDone(quint64 id, qint32 result);
  int waitMs() const;
  bool activateTimers();
  static qint64 nowMs();

  int epoll_ = -1;
  int wake_ = -1;
  std::atomic<bool> interrupted_{false};
  std::unordered_map<int, Watch> watches_;
  std::vector<Timer> timers_;
  // Destroyed after the ring: a read under way writes into its buffer.
  std::unordered_map<quint64, std::unique_ptr<Reader>> readers_;
  std::vector<quint64> heldReady_;  // readers on again with a completed read
  quint64 nextReader_ = 1;
  quint64 passing_ = 0;  // the reader whose input is being passed on
  enum class Ring { Untried, Open, None };
  Ring ringState_ = Ring::Untried;
  bool epollArmed_ = false;    // the ring watches the epoll descriptor
  bool epollBacklog_ = false;  // epoll had more ready than one look took
  IoRing ring_;
};

}  // namespace sim
