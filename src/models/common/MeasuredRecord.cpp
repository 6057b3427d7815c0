/*
 * Keeps one process-wide callback behind a mutex and forwards each record read to it.
 */
#include "models/common/MeasuredRecord.h"

#include <mutex>

namespace models {
namespace {

std::mutex& SourceLock() {
  static std::mutex lock;
  return lock;
}

MeasuredRecordSource& Source() {
  static MeasuredRecordSource source;
  return source;
}

}  // namespace

void SetMeasuredRecordSource(MeasuredRecordSource source) {
  std::lock_guard<std::mutex> guard(SourceLock());
  Source() = std::move(source);
}

bool MeasuredRecordOf(int equipmentIndex, bool recorded, int record, std::vector<float>& values) {
  // The copy is called after the lock is released, so a slow source holds up no other reader and
  // may itself install a new source.
  MeasuredRecordSource source;
  {
    std::lock_guard<std::mutex> guard(SourceLock());
    source = Source();
  }
  return source && source(equipmentIndex, recorded, record, values);
}

}  // namespace models
