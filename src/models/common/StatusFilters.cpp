#include "models/common/StatusFilters.h"

#include <QString>
#include <QThread>

#include "base/CQxException.h"
#include "instrument/CEquipment.h"

namespace models {

bool SendStatusFilters(CEquipment& eq, int eventEnable, std::span<const StatusFilter> filters) {
  if (eq.Set(eq.DeviceId, QString::asprintf(":STAT:EESE %d", eventEnable)) != 0) return false;
  for (const StatusFilter& f : filters)
    if (eq.Set(eq.DeviceId, QString::asprintf(":STAT:FILT%d %s", f.reg, f.transition)) != 0) return false;
  return true;
}

bool SetStatusFilterAll(CEquipment& eq, const ReconnectSteps& steps) {
  if (steps.settleMs > 0) QThread::msleep(static_cast<unsigned long>(steps.settleMs));
  try {
    if (!steps.registers()) return false;
    QString error;
    eq.QueryStatusError(error);
    eq.SetStatusClear();
    eq.UpdateIntegStatus(-1);
    const bool nullDone = steps.null ? steps.null() : true;
    eq.SetHold(0);
    if (steps.last) steps.last();
    return nullDone;
  } catch (const CQxException&) {
    return false;
  }
}

}  // namespace models
