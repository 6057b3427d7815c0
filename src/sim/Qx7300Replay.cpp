#include "sim/Qx7300Replay.h"

#include <memory>

#include "sim/Instrument.h"
#include "sim/OutBuffer.h"
#include "sim/Qx7300Model.h"
#include "sim/Replay.h"

namespace sim::qx7300 {
namespace {

constexpr qint64 kQx7300PrimeCounterWrap = 0x10000;

// The waveform tokens in the order of the channel name table: the
// elements' voltages and currents, then speed, torque, AUX1 and AUX2.
const QList<QByteArray> kChannelTokens = {"U1", "I1", "U2", "I2", "U3",  "I3",   "U4",   "I4",
                                          "U5", "I5", "U6", "I6", "SPE", "TORQ", "AUX1", "AUX2"};

CommandEntry SetupEntry(Instrument& instrument) {
  ScpiCommand cmd;
  cmd.key = cmd.pattern = "SYST:SET";
  const CommandEntry* entry = instrument.modelCommands().find(cmd);
  return entry ? *entry : CommandEntry{};
}

ReplayHost ReplayHostOf(Model& model) {
  ReplayHost host;
  host.instrument = &model.instrument;
  Model* m = &model;
  host.value = [m](const QByteArray& key, const QByteArray& fallback) { return m->value(key, 0, fallback); };
  return host;
}

// The recorded slot of a QX7300 waveform token: the elements' channels
// first, then the motor and AUX inputs (speed and torque only with the
// motor option).
int Qx7300Slot(const Model& m, const QByteArray& token) {
  const qsizetype p = kChannelTokens.indexOf(token.toUpper());
  if (p < 0) return -1;
  const int channels = 2 * m.elements();
  int slot = -1;
  if (p < 12) {
    slot = p < channels ? int(p) : -1;
  } else if (m.option("MTR")) {
    slot = int(p) - 12 + channels;
  } else if (p >= 14) {
    slot = int(p) - 14 + channels;
  }
  return slot;
}

// The recorded setup image is the instrument's setup: its settings are
// taken from it, and ":SYST:SET?" answers it as recorded until a block is
// written or the instrument is reset.
struct RecordedSetup {
  std::shared_ptr<const Recording> r;
  CommandEntry block;
  bool verbatim = false;

  // Takes the recorded setup as a block write would, without counting it
  // as a command.
  void take(Instrument& instrument) {
    ScpiCommand cmd;
    cmd.key = cmd.pattern = "SYST:SET";
    cmd.args = {r->setupImage()};
    cmd.argIsString = {false};
    cmd.hasBlock = true;
    SessionInfo session;
    OutBuffer out;
    int parts = 0;
    CommandContext ctx(instrument, cmd, session, out, parts);
    block.set(ctx);
  }
};

void InstallRecordedSetup(Model& model) {
  std::shared_ptr<const Recording> recording = ActiveRecording();
  // The QX7300R has no setup blocks.
  if (!recording || recording->setupImage().isEmpty() || model.kind() == 18) return;
  Instrument& inst = model.instrument;
  auto d = std::make_shared<RecordedSetup>();
  d->r = recording;
  d->block = SetupEntry(inst);
  if (!d->block.set || !d->block.query) return;
  d->take(inst);
  d->verbatim = true;
  inst.modelCommands().add(
      "SYST:SET",
      [d](CommandContext& c) {
        d->verbatim = false;
        d->block.set(c);
      },
      [d](CommandContext& c) {
        if (d->verbatim) return c.replyBlock(d->r->setupImage());
        d->block.query(c);
      });
  inst.addResetHook([d] { d->verbatim = false; });
}

}  // namespace

void InstallReplay(Model& model) {
  ReplayHost host = ReplayHostOf(model);
  Model* m = &model;
  host.waveSlot = [m](const QByteArray& token) { return Qx7300Slot(*m, token); };
  host.counterWrap = kQx7300PrimeCounterWrap;
  host.numericByteOrder = true;
  sim::InstallReplay(host);
  InstallRecordedSetup(model);
}

void InstallTraceListReplay(Model& model, const QList<QByteArray>& traces, bool counterWord) {
  ReplayHost host = ReplayHostOf(model);
  host.waveSlot = [traces](const QByteArray& token) { return int(traces.indexOf(token.toUpper())); };
  host.counterWrap = counterWord ? kQx7300PrimeCounterWrap : 0;
  host.waveEndDefault = "1001";
  sim::InstallReplay(host);
}

void InstallQx410Replay(Model& model) {
  ReplayHost host = ReplayHostOf(model);
  Model* m = &model;
  host.waveSlot = [m](const QByteArray& token) {
    const QByteArray t = token.toUpper();
    if (t.size() != 2 || (t[0] != 'U' && t[0] != 'I')) return -1;
    const int element = t[1] - '0';
    // The QX422 has elements 1 and 3.
    const QList<int> present = m->elements() == 2 ? QList<int>{1, 3} : QList<int>{1, 2, 3}.mid(0, m->elements());
    const qsizetype n = present.indexOf(element);
    return n < 0 ? -1 : 2 * int(n) + (t[0] == 'I');
  };
  host.wavesOffered = [m] { return m->option("G5"); };
  host.waveEndDefault = "1001";
  sim::InstallReplay(host);
}

}  // namespace sim::qx7300
