/*
 * Registers three hold switches and two byte-order settings, whose replies Register keeps in the
 * model's value store. A hold set also tells the caller whether the waveform or the numeric values
 * are concerned.
 */
#include "sim/Qx9600Blocks.h"

#include "sim/Numbers.h"
#include "sim/Qx9600Model.h"

namespace sim::qx9600 {

namespace {

Setting PlainSetting(const QByteArray& pattern, const QByteArray& fallback, Parse parse) {
  Setting s;
  s.pattern = pattern;
  s.fallback = Fixed(fallback);
  s.parse = std::move(parse);
  return s;
}

}  // namespace

void InstallDataSettings(Model& model, std::function<void(bool wave)> holdChanged) {
  // ":HOLD" and ":NUM:HOLD" hold the values, ":WAV:HOLD" the waveform.
  for (const QByteArray& hold : {QByteArray("HOLD"), QByteArray("NUM:HOLD"), QByteArray("WAV:HOLD")}) {
    Setting s = PlainSetting(hold, "0", qx9600::Plain(values::Boolean()));
    const bool wave = hold == "WAV:HOLD";
    // Runs after the new state is stored, so the callback can read it from the model. Setting the
    // same state again runs it too.
    s.after = [holdChanged, wave](Model&, int, const QByteArray&) {
      if (holdChanged) holdChanged(wave);
    };
    Register(model, s);
  }
  const QList<QByteArray> orders = {"MSBF", "LSBF"};
  Register(model, PlainSetting("NUM:BYT", "MSBF", qx9600::Plain(values::NumberTokens(orders))));
  Register(model, PlainSetting("WAV:BYT", "MSBF", qx9600::Plain(values::NumberTokens(orders))));
}

}  // namespace sim::qx9600
