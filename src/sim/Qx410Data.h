#pragma once

#include <QByteArray>

namespace sim {
namespace qx7300 {
class Model;
}

// The QX410 family's data blocks: ":NUM:NORM:VAL?", ":NUM:LIST:VAL?",
// ":WAV:SEND?" and ":NUM:PRIM? <mask>".
void InstallQx410Data(qx7300::Model& model);

// The signal element behind an element number of the instrument's item
// texts: the two-element QX422 has the elements 1 and 3 (there is no
// element 2 on it), which the signal rule counts as its elements 1 and 2.
// An element that does not exist gives "0"; sigma texts pass unchanged.
QByteArray Qx410SignalElement(const qx7300::Model& model, const QByteArray& element);

}  // namespace sim
