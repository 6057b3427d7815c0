/*
 * Programs an instrument's status registers and runs the set-up that follows a reconnection. One
 * register routine throws on failure and can read the settings back; the other stops at the first
 * nonzero Set result and answers false. The reconnection sequence reaches the model's own steps
 * through callbacks and turns a CQxException from any of them into false.
 */
#include "models/common/StatusFilters.h"

#include <QString>
#include <QThread>

#include "base/CQxException.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupReply.h"

namespace models {

void SetStatusRegisters(CEquipment& eq, int eventEnable, std::span<const StatusFilter> filters, std::span<int> stored,
                        bool readBack) {
  const int id = eq.DeviceId;
  const auto ask = [&](const QString& command) { return groups::Ask(eq, id, command, command + QStringLiteral(" Error")); };
  // Asked before anything is set, because the answer decides whether the messages must be switched
  // on below; without readback the 1 merely fills the variable.
  const int qmes = readBack ? groups::ReplyInt(ask(QStringLiteral(":STAT:QMES?"))) : 1;
  groups::Send(eq, id, QString::asprintf(":STAT:EESE %d", eventEnable), QStringLiteral(":STAT:EESE Error"));
  for (const StatusFilter& f : filters) {
    const QString command = QString::asprintf(":STAT:FILT%d %s", f.reg, f.transition);
    groups::Send(eq, id, command,
                 f.failureNamesCommand ? command + QStringLiteral(" Error") : QString::asprintf(":STAT:FILT%d Error", f.reg));
  }
  if (!readBack) return;
  if (qmes == 0) groups::Send(eq, id, QStringLiteral(":STAT:QMES ON"), QStringLiteral(":STAT:QMES Error"));
  eq.StatusEnable = groups::ReplyInt(ask(QStringLiteral(":STAT:EESE?")));
  static const char* const kTransitions[] = {"RISE", "FALL", "BOTH", "NEV"};
  for (std::size_t k = 0; k < filters.size(); ++k) {
    const QString reply = ask(QString::asprintf(":STAT:FILT%d?", filters[k].reg)).trimmed();
    // With slots {-1, 3} the two replies go to stored[0] and stored[3].
    const std::size_t slot = filters[k].slot < 0 ? k : std::size_t(filters[k].slot);
    // "FALL" stores 1, its index in kTransitions; a slot past the end of stored is skipped.
    for (int t = 0; t < 4; ++t)
      if (reply == QLatin1String(kTransitions[t]) && slot < stored.size()) {
        stored[slot] = t;
        break;
      }
  }
}

bool SendStatusFilters(CEquipment& eq, int eventEnable, std::span<const StatusFilter> filters) {
  if (eq.Set(eq.DeviceId, QString::asprintf(":STAT:EESE %d", eventEnable)) != 0) return false;
  for (const StatusFilter& f : filters)
    if (eq.Set(eq.DeviceId, QString::asprintf(":STAT:FILT%d %s", f.reg, f.transition)) != 0) return false;
  return true;
}

bool SetStatusFilterAll(CEquipment& eq, const ReconnectSteps& steps) {
  if (steps.settleMs > 0) QThread::msleep(static_cast<unsigned long>(steps.settleMs));
  try {
    // A false here leaves the error queue unread and the status uncleared.
    if (!steps.registers()) return false;
    QString error;
    eq.QueryStatusError(error);
    eq.SetStatusClear();
    eq.UpdateIntegStatus(-1);
    // Kept until the end instead of returned at once, so a NULL step that answers false still lets
    // the hold be released and the last step run.
    const bool nullDone = steps.null ? steps.null() : true;
    eq.SetHold(0);
    if (steps.last) steps.last();
    return nullDone;
  } catch (const CQxException&) {
    return false;
  }
}

}  // namespace models
