#include "sim/Qx7300Replay.h"

#include <QSet>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Model.h"
#include "sim/Replay.h"

namespace sim::qx7300 {
namespace {

constexpr qint64 kReplayCounterWrap = 0x10000;

// The waveform tokens in the order of the channel name table: the
// elements' voltages and currents, then speed, torque, AUX1 and AUX2.
const QList<QByteArray> kChannelTokens = {"U1", "I1", "U2", "I2", "U3",  "I3",   "U4",   "I4",
                                          "U5", "I5", "U6", "I6", "SPE", "TORQ", "AUX1", "AUX2"};

CommandEntry Previous(Instrument& instrument, const QByteArray& key) {
  ScpiCommand cmd;
  cmd.key = key;
  cmd.pattern = key;
  const CommandEntry* entry = instrument.modelCommands().find(cmd);
  return entry ? *entry : CommandEntry{};
}

void Warn(const QByteArray& text) {
  std::fprintf(stderr, "WARNING replay: %s\n", text.constData());
  std::fflush(stderr);
}

struct Replay {
  Replay(Model& model, std::shared_ptr<const Recording> recording) : m(model), r(std::move(recording)) {}

  Model& m;
  std::shared_ptr<const Recording> r;
  CommandEntry prime, waveSend, setupBlock;
  bool verbatimSetup = false;
  std::optional<qint64> numericHold, waveHold;
  QSet<qint64> warnedMasks;

  // The update the numeric values stand at (":HOLD" and ":NUM:HOLD" freeze
  // it at the update of the set, as the generated values), and the one the
  // waveform stands at: every ":WAV:HOLD 1" takes the waveform of the
  // update it comes in, so each new trace set sees a newer recorded set.
  void syncNumericHold() {
    const bool held = m.value("HOLD", 0, "0") == "1" || m.value("NUM:HOLD", 0, "0") == "1";
    if (!held)
      numericHold.reset();
    else if (!numericHold)
      numericHold = m.instrument.updateCount();
  }
  void syncWaveHold() {
    if (m.value("WAV:HOLD", 0, "0") == "1")
      waveHold = m.instrument.updateCount();
    else
      waveHold.reset();
  }
  qint64 numericUpdate() const { return numericHold ? *numericHold : m.instrument.updateCount(); }
  qint64 waveUpdate() const { return waveHold ? *waveHold : m.instrument.updateCount(); }
  // Each update period moves on by one numeric record, looping.
  const Recording::Numeric& record(qint64 update) const {
    const auto& all = r->numeric();
    return all[std::size_t(update % qint64(all.size()))];
  }

  void sendWords(CommandContext& c, const uchar* words, quint32 count, std::optional<quint32> first, bool lsbf) {
    c.replyBlock(qint64(count) * 4, [&](char* data, qint64) {
      for (quint32 i = 0; i < count; ++i) {
        const quint32 w = i == 0 && first ? *first : qFromLittleEndian<quint32>(words + 4 * i);
        if (lsbf)
          qToLittleEndian(w, data + 4 * i);
        else
          qToBigEndian(w, data + 4 * i);
      }
    });
  }

  void primeQuery(CommandContext& c) {
    qint64 mask = 0;
    if (!c.cmd.args.isEmpty() &&
        (c.cmd.args.size() != 1 || c.cmd.argIsString[0] || !ParseInteger(c.cmd.args[0], 0, 0x7FFFFFFF, &mask)))
      return prime.query(c);  // its own error
    const qint64 update = numericUpdate();
    const Recording::Numeric& rec = record(update);
    if (mask != qint64(rec.mask)) {
      if (!warnedMasks.contains(mask)) {
        warnedMasks.insert(mask);
        Warn(QString::asprintf("instrument %d: prime mask 0x%llX is not the recorded 0x%X; generated block",
                               m.instrument.index() + 1, static_cast<long long>(mask), rec.mask)
                 .toLatin1());
      }
      return prime.query(c);
    }
    // The instrument's own counter, not the recorded one, so that the
    // numbering runs on across the loop.
    sendWords(c, r->words(rec.at), rec.count, quint32(update % kReplayCounterWrap),
              m.value("NUM:BYT", 0, "MSBF") == "LSBF");
  }

  // The recorded slot of a waveform token: the elements' channels first,
  // then the motor and AUX inputs (speed and torque only with the motor
  // option).
  int slotOf(const QByteArray& token) const {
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
    return slot >= 0 && slot < Recording::kWaveSlots ? slot : -1;
  }

  void waveQuery(CommandContext& c) {
    const Recording::Numeric& rec = record(waveUpdate());
    const int slot = slotOf(m.value("WAV:TRAC", 0, "U1"));
    const int start = m.value("WAV:STAR", 0, "0").toInt();
    const int end = m.value("WAV:END", 0, "0").toInt();
    const quint32 span = quint32(qAbs(end - start) + 1);
    if (rec.waveSet < 0 || slot < 0) return waveSend.query(c);
    const Recording::WaveSet& set = r->waveSets()[std::size_t(rec.waveSet)];
    // A slot without samples, or recorded for another span: generated. A
    // trace recorded with one float beyond the span (the reading side's
    // buffer holds one more) sends the span.
    const quint32 recorded = set.count[std::size_t(slot)];
    if (recorded == 0 || (recorded != span && recorded != span + 1)) return waveSend.query(c);
    const quint32 count = span;
    const uchar* samples = r->words(set.at[std::size_t(slot)]);
    if (m.value("WAV:FORM", 0, "ASC") == "FLO")
      return sendWords(c, samples, count, std::nullopt, m.value("WAV:BYT", 0, "MSBF") == "LSBF");
    QByteArray text;
    text.reserve(qsizetype(count) * 13);
    char buf[32];
    for (quint32 i = 0; i < count; ++i) {
      if (i) text.append(',');
      const float v = std::bit_cast<float>(qFromLittleEndian<quint32>(samples + 4 * i));
      if (std::isnan(v)) {
        text.append("NAN");
      } else {
        std::snprintf(buf, sizeof buf, "%.5E", double(v));
        text.append(buf);
      }
    }
    c.reply(text);
  }

  // Takes the recorded setup as a block write would, without counting it
  // as a command.
  void takeRecordedSetup() {
    ScpiCommand cmd;
    cmd.key = cmd.pattern = "SYST:SET";
    cmd.args = {r->setupImage()};
    cmd.argIsString = {false};
    cmd.hasBlock = true;
    SessionInfo session;
    OutBuffer out;
    int parts = 0;
    CommandContext ctx(m.instrument, cmd, session, out, parts);
    setupBlock.set(ctx);
  }
};

}  // namespace

void InstallReplay(Model& model) {
  std::shared_ptr<const Recording> recording = ActiveRecording();
  if (!recording) return;
  auto d = std::make_shared<Replay>(model, recording);
  Instrument& inst = model.instrument;
  d->prime = Previous(inst, "NUM:PRIM");
  d->waveSend = Previous(inst, "WAV:SEND");
  d->setupBlock = Previous(inst, "SYST:SET");
  if (d->prime.query) inst.modelCommands().add("NUM:PRIM", nullptr, [d](CommandContext& c) { d->primeQuery(c); });
  if (d->waveSend.query) inst.modelCommands().add("WAV:SEND", nullptr, [d](CommandContext& c) { d->waveQuery(c); });
  // The waveform's update number follows the replayed waveform.
  if (Previous(inst, "WAV:DAT").query)
    inst.modelCommands().add("WAV:DAT", nullptr, [d](CommandContext& c) {
      c.reply(QByteArray::number(d->waveUpdate() % kReplayCounterWrap));
    });
  for (const char* key : {"HOLD", "NUM:HOLD", "WAV:HOLD"}) {
    const CommandEntry hold = Previous(inst, key);
    if (!hold.set) continue;
    const bool wave = QByteArray(key) == "WAV:HOLD";
    inst.modelCommands().add(
        key,
        [d, hold, wave](CommandContext& c) {
          hold.set(c);
          if (wave)
            d->syncWaveHold();
          else
            d->syncNumericHold();
        },
        hold.query);
  }
  inst.addResetHook([d] {
    d->numericHold.reset();
    d->waveHold.reset();
  });
  // The recorded setup image is the instrument's setup: its settings are
  // taken from it, and ":SYST:SET?" answers it as recorded until a block
  // is written or the instrument is reset.
  const bool hasBlocks = model.kind() != 18;
  if (hasBlocks && d->setupBlock.set && d->setupBlock.query && !recording->setupImage().isEmpty()) {
    d->takeRecordedSetup();
    d->verbatimSetup = true;
    inst.modelCommands().add(
        "SYST:SET",
        [d](CommandContext& c) {
          d->verbatimSetup = false;
          d->setupBlock.set(c);
        },
        [d](CommandContext& c) {
          if (d->verbatimSetup) return c.replyBlock(d->r->setupImage());
          d->setupBlock.query(c);
        });
    inst.addResetHook([d] { d->verbatimSetup = false; });
  }
}

}  // namespace sim::qx7300
