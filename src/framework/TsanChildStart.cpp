// Linked into every program of the ThreadSanitizer build only
// (cmake/PeSanitizers.cmake); the other builds never see this file.
//
// Qt starts a child process (QProcess, and so fw::Process and every test's
// simulator) with a clone of its own: a raw clone system call with
// CLONE_PIDFD, or glibc's clone with CLONE_VM | CLONE_VFORK. The sanitizer
// runtime either never sees the new process, or sees a child that shares
// the parent's memory and its own per-thread state, and dies in its fork
// hook ("CHECK failed: tsan_rtl.cpp:234"). Qt takes that road only when it
// finds the kernel able to hand out process descriptors, which it asks once
// through syscall(SYS_waitid, P_PIDFD, ...). Answering that one question
// "not supported" sends Qt down its other road, a plain fork() that the
// runtime intercepts and handles like any fork, followed by exec as before:
// arguments, environment, working folder, channels, the child modifier, the
// exit notification, waits and signals all stay Qt's own.
//
// Every other call is passed to the C library unchanged.

#include <atomic>
#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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
