#pragma once

// What the program tells ThreadSanitizer that it cannot see for itself.
// Outside a ThreadSanitizer build everything here is empty and costs
// nothing.
//
// Qt is not instrumented and its queue locks are futexes, so the runtime
// does not see that a post happens before the receiver runs the posted
// message or call: everything the poster wrote before the post (the copied
// payload, the object the payload points to) would be reported as a race
// with the receiver's reads. So:
//
// - each post of the framework (fw::PostMessage, fw::PostCall,
//   fw::QueuedCall, the cross-process listener's and the message holds'
//   posts) releases the event it posts (HandOverRelease on the event,
//   after the event is made and before Qt queues it);
// - before Qt delivers any event, the build's runtime support
//   (framework/TsanRuntime.cpp) acquires it, before any code of the
//   project (an application event filter, the receiver) reads it;
// - a posted event of the framework also acquires itself when it is
//   destroyed undelivered.
//
// A thread therefore hands data to another thread through these and never
// through QMetaObject::invokeMethod, a queued connection or Qt's blocking
// queued call, whose posts and waits the framework cannot mark.

#if defined(__SANITIZE_THREAD__)
#define PE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PE_THREAD_SANITIZER 1
#endif
#endif

#ifdef PE_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace fw {

// The poster's side: everything this thread did so far happens before the
// HandOverAcquire of the same key.
inline void HandOverRelease([[maybe_unused]] const void* key) {
#ifdef PE_THREAD_SANITIZER
  __tsan_release(const_cast<void*>(key));
#endif
}

// The receiver's side, before it reads what was handed over.
inline void HandOverAcquire([[maybe_unused]] const void* key) {
#ifdef PE_THREAD_SANITIZER
  __tsan_acquire(const_cast<void*>(key));
#endif
}

}  // namespace fw
