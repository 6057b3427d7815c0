/*
 * Turns a nonzero answer from the instrument's Set or Query into a CQxException with the caller's
 * text, so callers need no result checks.
 */
#include "models/common/CommandIO.h"

#include "base/CQxException.h"
#include "instrument/CEquipment.h"

namespace groups {

void Send(CEquipment& eq, int id, const QString& command, const QString& failure) {
  if (eq.Set(id, command) != 0) throw CQxException(failure);
}

QString Ask(CEquipment& eq, int id, const QString& command, const QString& failure) {
  QString reply;
  if (eq.Query(id, command, reply) != 0) throw CQxException(failure);
  return reply;
}

}  // namespace groups
