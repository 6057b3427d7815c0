#pragma once

#include <QString>

class CEquipment;

// The drivers' one way of sending a command to an instrument and of asking
// it a question, when a failure ends the operation: the failure throws
// CQxException with the text given (what the operation logs).
namespace groups {

void Send(CEquipment& eq, int id, const QString& command, const QString& failure);
// The reply.
QString Ask(CEquipment& eq, int id, const QString& command, const QString& failure);

}  // namespace groups
