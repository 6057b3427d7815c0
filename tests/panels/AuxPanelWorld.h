#pragma once

// The auxiliary-input panel's tests share: an AUX group as the QX7300
// family fills it and a scripted instrument that keeps what it is sent.

#include "AuxDeltaPanelWorld.h"

namespace auxpaneltest {

using namespace auxtest;

// An AUX group as the QX7300 family fills it.
inline AuxParam Aux(int autoRange1 = 0, int autoRange2 = 0) {
  AuxParam r;
  r.Name = {QStringLiteral("Speed"), QStringLiteral("Torque")};
  r.Unit = {QStringLiteral("rpm"), QStringLiteral("Nm")};
  for (int c = 0; c < 2; ++c) {
    r.Scaling[c] = Real(7, 1.0, 0.0001, 99999.9999);
    r.Range[c] = List({"1V", "2V", "5V", "10V", "20V"}, 3);
    AuxChannelParam& ch = r.Channel[c];
    for (ParamItem* item : {&ch.A, &ch.B, &ch.P1X, &ch.P1Y, &ch.P2X, &ch.P2Y}) *item = Real(11, 1.0, -1000.0, 1000.0);
  }
  r.AutoRange[0] = List({"OFF", "ON"}, autoRange1);
  r.AutoRange[1] = List({"OFF", "ON"}, autoRange2);
  r.LineFilter = List({"OFF", "100Hz", "1kHz"}, 0);
  return r;
}

// A scripted instrument that keeps what it is sent: its next read answers
// the record of its last write.
class AuxInstrument : public FakeEquipment {
 public:
  explicit AuxInstrument(const QString& name, const AuxParam& start) : FakeEquipment(name) { Answer(start); }
  int SetAuxParam(AuxParam* record, int channel, int a3, int a4) override {
    const int result = FakeEquipment::SetAuxParam(record, channel, a3, a4);
    if (result == 0) Answer(*record);
    return result;
  }
};

}  // namespace auxpaneltest
