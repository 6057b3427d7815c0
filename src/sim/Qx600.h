#pragma once

#include <QByteArray>

#include <memory>

// The QX600 and QX600E profiles: setting commands, measured-data blocks,
// integration and clock (ModelProfile::install).
namespace sim {

class Instrument;

namespace qx7300 {
class Model;
}

void InstallQx600(Instrument& instrument);

// The element ranges as positions in their rows: a crest-factor change
// moves every range to the same position of the other crest factor's rows.
// They start at the highest range.
struct Qx600Ranges {
  int voltage[4] = {7, 7, 7, 7};
  int direct[4] = {6, 6, 6, 6};
  int sensor[4] = {7, 7, 7, 7};
};
// The range of element e (1 to 3) as the range commands write it.
QByteArray Qx600VoltageRange(const qx7300::Model& m, const Qx600Ranges& r, int e);
QByteArray Qx600CurrentRange(const qx7300::Model& m, const Qx600Ranges& r, int e);
bool Qx600SensorTerminal(const qx7300::Model& m, int e);

// The measured data of the QX600 profiles (Qx600Data.cpp).
void InstallQx600Data(qx7300::Model& model, std::shared_ptr<const Qx600Ranges> ranges);

}  // namespace sim
