// Linked into every program of the ThreadSanitizer build only
// (cmake/PeSanitizers.cmake); the other builds never see this file. It
// needs nothing but the C library, so programs without Qt link it too.
//
// 1. Child processes. Qt starts a child (QProcess, and so fw::Process and
//    every test's simulator) with a clone of its own: a raw clone system
//    call with CLONE_PIDFD, or glibc's clone with CLONE_VM | CLONE_VFORK.
//    The sanitizer's runtime either never sees the new process, or sees a
//    child that shares the parent's memory and its per-thread state, and
//    dies in its fork hook ("CHECK failed: tsan_rtl.cpp:234"). Qt takes
//    that road only when it finds the kernel able to hand out process
//    descriptors, which it asks once through syscall(SYS_waitid, P_PIDFD,
//    ...). Answering that one question "not supported" sends Qt down its
//    other road, a plain fork() that the runtime intercepts and handles
//    like any fork, followed by exec as before: arguments, environment,
//    working folder, channels, the child modifier, the exit notification,
//    waits and signals all stay Qt's own. Every other syscall() is passed
//    to the C library unchanged.
//
// 2. Event delivery. Before Qt delivers any event, a callback registered
//    here tells the runtime that the receiving thread takes over the event
//    (framework/ThreadSanitizer.h: the framework's posts release it), before
//    an application event filter or the receiver reads it. The callback is
//    Qt's per-event hook (QInternal::EventNotifyCallback), looked up at run
//    time, so that a program without Qt needs none of it.

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>

namespace {

// waitid's id type for a process descriptor (Linux 5.4); older headers lack
// the name.
constexpr long kPidFdIdType = 3;

using SyscallFn = long (*)(long, ...);

// Looked up without a guarded static: the C++ runtime's own guard waits
// with syscall(), which would come back here.
std::atomic<SyscallFn> g_libcSyscall{nullptr};

SyscallFn LibcSyscall() {
  SyscallFn fn = g_libcSyscall.load(std::memory_order_acquire);
  if (fn == nullptr) {
    fn = reinterpret_cast<SyscallFn>(dlsym(RTLD_NEXT, "syscall"));
    g_libcSyscall.store(fn, std::memory_order_release);
  }
  return fn;
}

// Qt's callback: data = {receiver, event, &result}; false lets Qt deliver
// the event as usual. An acquire of an event nobody released costs a
// look-up and nothing else.
bool AcquireBeforeDelivery(void** data) {
  __tsan_acquire(data[1]);
  return false;
}

// QInternal::registerCallback(QInternal::EventNotifyCallback, fn), when the
// program has Qt.
[[maybe_unused]] const bool g_deliveryHook = [] {
  using RegisterFn = bool (*)(int, bool (*)(void**));
  constexpr int kEventNotifyCallback = 0;
  auto* registerCallback =
      reinterpret_cast<RegisterFn>(dlsym(RTLD_DEFAULT, "_ZN9QInternal16registerCallbackENS_8CallbackEPFbPPvE"));
  return registerCallback && registerCallback(kEventNotifyCallback, &AcquireBeforeDelivery);
}();

}  // namespace

extern "C" long syscall(long number, ...) noexcept {
  va_list args;
  va_start(args, number);
  long a[6];
  for (long& v : a) v = va_arg(args, long);
  va_end(args);
  if (number == SYS_waitid && a[0] == kPidFdIdType) {
    errno = EINVAL;
    return -1;
  }
  return LibcSyscall()(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
