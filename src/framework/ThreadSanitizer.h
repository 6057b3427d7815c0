#pragma once

// What the program tells ThreadSanitizer that it cannot see for itself.
// Outside a ThreadSanitizer build everything here is empty and costs
// nothing.
//
// Qt is not instrumented and its queue locks are futexes, so the runtime
// does not see that a worker's post happens before the receiver runs the
// posted message or call: everything the poster wrote before the post (the
// copied payload, the object the payload points to) would be reported as
// a race with the receiver's reads. Each hand-over of the framework
// (fw::PostMessage and its delivery, fw::PostCall, the cross-process
// listener, fw::QueuedCall) marks the post with HandOverRelease on a key
// that travels with it and the delivery with HandOverAcquire on the same
// key, before the receiver's code runs.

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
