#pragma once

#include <cstdint>

struct io_uring_sqe;
struct io_uring_cqe;

// A submission and completion ring of the kernel (io_uring), the few calls
// QXSim's event loop needs: queue requests, submit them and wait for a
// completion in one system call, take the completions. For one thread: the
// ring is bound to the thread that opens it.
namespace sim {

class IoRing {
 public:
  struct Completion {
    std::uint64_t data;
    std::int32_t result;
    std::uint32_t flags;
  };

  IoRing() = default;
  ~IoRing();
  IoRing(const IoRing&) = delete;
  IoRing& operator=(const IoRing&) = delete;

  // False where the kernel has no ring, refuses it, or lacks the timed wait.
  bool open(unsigned entries);
  bool isOpen() const { return fd_ >= 0; }

  // The next free request, zeroed, queued with the next enter(); null when
  // the ring is full even after submitting what was queued.
  io_uring_sqe* next();
  // Submits what is queued, runs the completions the kernel holds for this
  // thread and, with wait, sleeps until there is one (at most timeoutMs;
  // -1: no bound).
  void enter(bool wait, int timeoutMs);
  bool pop(Completion* out);

 private:
  int fd_ = -1;
  void* ring_ = nullptr;
  std::uint64_t ringSize_ = 0;
  io_uring_sqe* sqes_ = nullptr;
  std::uint64_t sqesSize_ = 0;
  unsigned* sqHead_ = nullptr;
  unsigned* sqTail_ = nullptr;
  unsigned* sqArray_ = nullptr;
  unsigned sqMask_ = 0;
  unsigned sqEntries_ = 0;
  unsigned sqLocalTail_ = 0;
  unsigned* cqHead_ = nullptr;
  unsigned* cqTail_ = nullptr;
  unsigned cqMask_ = 0;
  io_uring_cqe* cqes_ = nullptr;
};

}  // namespace sim
