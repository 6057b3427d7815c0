/*
 * Maps the kernel's submission and completion rings into memory and moves requests and results
 * through them. After a successful open(), next() fills slots behind a local tail, enter()
 * publishes that tail and makes the system call, and pop() copies out one completion at a time.
 * Before that, next() yields null, pop() false and enter() does nothing.
 */
#include "sim/IoRing.h"

#include <cstring>

#include <linux/io_uring.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sim {
namespace {

unsigned* at(void* base, unsigned offset) { return reinterpret_cast<unsigned*>(static_cast<char*>(base) + offset); }

}  // namespace

IoRing::~IoRing() {
  if (sqes_) ::munmap(sqes_, sqesSize_);
  if (ring_) ::munmap(ring_, ringSize_);
  if (fd_ >= 0) ::close(fd_);
}

bool IoRing::open(unsigned entries) {
  io_uring_params p{};
  // Completions are run when this thread asks for them, not by interrupting
  // it: the loop asks at every wait anyway.
  p.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
  int fd = int(::syscall(__NR_io_uring_setup, entries, &p));
  // A kernel that does not know these flags rejects the setup, so it is tried again with cleared
  // parameters.
  if (fd < 0) {
    p = io_uring_params{};
    fd = int(::syscall(__NR_io_uring_setup, entries, &p));
  }
  if (fd < 0) return false;
  if (!(p.features & IORING_FEAT_SINGLE_MMAP) || !(p.features & IORING_FEAT_EXT_ARG)) {
    ::close(fd);
    return false;
  }
  // Both rings share one mapping, so it must reach the end of whichever lies further out.
  const std::uint64_t sqSize = p.sq_off.array + p.sq_entries * sizeof(unsigned);
  const std::uint64_t cqSize = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
  ringSize_ = sqSize > cqSize ? sqSize : cqSize;
  void* ring = ::mmap(nullptr, ringSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, IORING_OFF_SQ_RING);
  if (ring == MAP_FAILED) {
    ::close(fd);
    return false;
  }
  sqesSize_ = p.sq_entries * sizeof(io_uring_sqe);
  void* sqes = ::mmap(nullptr, sqesSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, IORING_OFF_SQES);
  if (sqes == MAP_FAILED) {
    ::munmap(ring, ringSize_);
    ::close(fd);
    return false;
  }
  // Members take the descriptor and mappings only once everything has succeeded; the failure paths
  // above release their own.
  fd_ = fd;
  ring_ = ring;
  sqes_ = static_cast<io_uring_sqe*>(sqes);
  sqHead_ = at(ring, p.sq_off.head);
  sqTail_ = at(ring, p.sq_off.tail);
  sqArray_ = at(ring, p.sq_off.array);
  sqMask_ = *at(ring, p.sq_off.ring_mask);
  sqEntries_ = p.sq_entries;
  sqLocalTail_ = *sqTail_;
  cqHead_ = at(ring, p.cq_off.head);
  cqTail_ = at(ring, p.cq_off.tail);
  cqMask_ = *at(ring, p.cq_off.ring_mask);
  cqes_ = reinterpret_cast<io_uring_cqe*>(static_cast<char*>(ring) + p.cq_off.cqes);
  return true;
}

io_uring_sqe* IoRing::next() {
  if (fd_ < 0) return nullptr;
  // Unsigned subtraction stays right when the counters wrap: tail 2 and head 4294967294 give 4
  // pending.
  if (sqLocalTail_ - __atomic_load_n(sqHead_, __ATOMIC_ACQUIRE) >= sqEntries_) {
    enter(false, 0);
    if (sqLocalTail_ - __atomic_load_n(sqHead_, __ATOMIC_ACQUIRE) >= sqEntries_) return nullptr;
  }
  // The tail counts on without being reduced; the mask picks the slot, so with 8 entries tail 10
  // gives slot 2.
  const unsigned index = sqLocalTail_ & sqMask_;
  io_uring_sqe* sqe = &sqes_[index];
  std::memset(sqe, 0, sizeof *sqe);
  sqArray_[index] = index;
  ++sqLocalTail_;
  return sqe;
}

void IoRing::enter(bool wait, int timeoutMs) {
  if (fd_ < 0) return;
  // Release order makes the filled requests visible to the kernel before the tail that covers
  // them.
  __atomic_store_n(sqTail_, sqLocalTail_, __ATOMIC_RELEASE);
  const unsigned toSubmit = sqLocalTail_ - __atomic_load_n(sqHead_, __ATOMIC_ACQUIRE);
  // Set even without waiting, as deferred completions run only when asked for.
  unsigned flags = IORING_ENTER_GETEVENTS;
  io_uring_getevents_arg arg{};
  __kernel_timespec ts{};
  const void* argp = nullptr;
  std::size_t argSize = 0;
  // 1500 ms becomes 1 s and 500000000 ns; a negative time-out passes no argument and so sets no
  // bound.
  if (wait && timeoutMs >= 0) {
    ts.tv_sec = timeoutMs / 1000;
    ts.tv_nsec = (timeoutMs % 1000) * 1000000LL;
    arg.ts = reinterpret_cast<std::uint64_t>(&ts);
    flags |= IORING_ENTER_EXT_ARG;
    argp = &arg;
    argSize = sizeof arg;
  }
  // A time-out (ETIME) or a signal (EINTR) ends the wait; the caller looks
  // at what completed either way.
  ::syscall(__NR_io_uring_enter, fd_, toSubmit, wait ? 1u : 0u, flags, argp, argSize);
}

bool IoRing::pop(Completion* out) {
  if (fd_ < 0) return false;
  const unsigned head = *cqHead_;
  if (head == __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE)) return false;
  const io_uring_cqe& cqe = cqes_[head & cqMask_];
  *out = {cqe.user_data, cqe.res, cqe.flags};
  // Moved only after the copy, since the kernel may then reuse the slot.
  __atomic_store_n(cqHead_, head + 1, __ATOMIC_RELEASE);
  return true;
}

}  // namespace sim
