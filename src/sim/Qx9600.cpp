#include "sim/Qx9600.h"

#include <memory>

#include "sim/DemoSignal.h"
#include "sim/Instrument.h"
#include "sim/Integration.h"
#include "sim/Qx9600AutoRange.h"
#include "sim/Qx9600Blocks.h"
#include "sim/Qx9600Model.h"
#include "sim/Qx9600MotorAux.h"
#include "sim/Qx9600Settings.h"
#include "sim/Qx9600Values.h"
#include "sim/Replay.h"

namespace sim {

void InstallQx9600(Instrument& instrument) {
  // One model state per instrument; the handlers of every command group
  // share it, and the instrument keeps it alive through its reset hook.
  auto model = std::make_shared<qx9600::Model>(instrument);
  // "*RST" also brings the update period back with the rate.
  const int period = instrument.updatePeriod();
  instrument.addResetHook([model, period] {
    model->reset();
    model->instrument.setUpdatePeriod(period);
  });
  qx9600::InstallSettingGroups(*model);
  qx9600::InstallInputGroups(*model);
  // The levels of the signal, which the data blocks and auto range consult
  // (":SIMulator:SIGNal" sets them).
  const auto levels = demo::InstallLevels(instrument, [m = model.get()] { return m->elements(); });
  // Auto range: the ranges a test picks, and the moves the signal asks for
  // (follows the groups' auto range switches, so after them).
  qx9600::InstallAutoRange(*model, levels);
  // Measured data: holds, byte orders and the value blocks.
  qx9600::InstallDataSettings(*model, qx9600::InstallDataValues(*model, levels));

  qx9600::Model* m = model.get();
  IntegrationHost h;
  h.instrument = &instrument;
  h.value = [m](const QByteArray& name, int index, const QByteArray& fallback) {
    return m->value(name, index, fallback);
  };
  h.setValue = [m](const QByteArray& name, int index, const QByteArray& reply) { m->setValue(name, index, reply); };
  h.registerHandlers = [m](const QByteArray& pattern, Handler set, Handler query) {
    qx9600::RegisterForms(m->instrument, pattern, std::move(set), std::move(query));
  };
  h.clockSeconds = [m] { return m->clock.seconds(); };
  h.setClock = [m](qint64 s) { m->clock.set(s); };
  h.advanceClock = [m](qint64 s) {
    m->clock.advance(s);
    m->instrument.advanceUpdates(s * 1000);
  };
  // The update rate is ":UPD:RATE", with the nine fixed rates; the
  // automatic update's time-out is there, an "AUTO" rate is not.
  h.rateHeader = "UPD:RATE";
  h.autoTimeoutHeader = "UPD:AUTO:TIM";
  h.hasAutoRate = [] { return false; };
  h.hasAutoTimeout = [] { return true; };
  h.rateAuto = [] { return false; };
  h.startRefusals = {846, 887, 88, 762};
  h.publish = [m](std::function<IntegrationState(int)> reading) { m->integration = std::move(reading); };
  InstallIntegration(h);

  // The motor and AUX inputs' auto range and the angle corrections follow
  // the setting groups' switches and actions.
  qx9600::InstallMotorAuxBehaviour(*model);

  // Replay of a recording: over the data commands above. The trace is kept
  // as its row, which is the recorded slot.
  ReplayHost replay;
  replay.instrument = &instrument;
  replay.value = [m](const QByteArray& key, const QByteArray& fallback) { return m->value(key, 0, fallback); };
  replay.waveSlot = [](const QByteArray& row) { return row.toInt(); };
  replay.counterWrap = 0x10000;
  replay.numericByteOrder = true;
  replay.waveEndDefault = "2001";
  InstallReplay(replay);
}

}  // namespace sim
