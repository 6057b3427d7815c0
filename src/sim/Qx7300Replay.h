#pragma once

#include <QByteArray>
#include <QList>

// Replay of a recording (/DATA:, sim/Replay.h) on the profiles built on the
// QX7300's model state: the QX7300 kinds, the QX410 family, the QX600 and
// the QX8500. The served blocks are the generic replay's; what each profile
// says is how its ":WAV:TRAC" tokens map to the recorded slots and whether
// its prime block carries the update counter. On the QX7300 and QX7300E
// ":SYST:SET?" also answers the recorded setup image.
namespace sim::qx7300 {

class Model;

// The QX7300 kinds; after every other QX7300 command group.
void InstallReplay(Model& model);

// A profile whose recorded slots are the positions of `traces` in the
// program's trace order, `counterWord`: word 0 of its prime block is the
// update counter. After the profile's data commands.
void InstallTraceListReplay(Model& model, const QList<QByteArray>& traces, bool counterWord);

// The QX410 family: "U<e>" and "I<e>" of the elements the instrument has,
// in element order (the QX422's elements 1 and 3 are its first and second);
// waveforms only with "G5".
void InstallQx410Replay(Model& model);

}  // namespace sim::qx7300
