#include "instrument/RegistrationRefusals.h"

#include <mutex>

namespace {

struct Refusals {
  std::mutex mutex;
  QStringList reasons;
};

// Reached through a function: a driver may register while the program's
// globals are still being set up.
Refusals& refusals() {
  static Refusals r;
  return r;
}

}  // namespace

void NoteRefusedRegistration(const QString& reason) {
  Refusals& r = refusals();
  std::lock_guard lock(r.mutex);
  r.reasons << reason;
}

QStringList RefusedRegistrations() {
  Refusals& r = refusals();
  std::lock_guard lock(r.mutex);
  return r.reasons;
}

void ClearRefusedRegistrations() {
  Refusals& r = refusals();
  std::lock_guard lock(r.mutex);
  r.reasons.clear();
}
