#include "sim/Qx9600Blocks.h"

#include "sim/Numbers.h"
#include "sim/Qx9600Model.h"

namespace sim::qx9600 {

namespace {

void Plain(Model& m, const QByteArray& pattern, const QByteArray& fallback, Parse parse) {
  Setting s;
  s.pattern = pattern;
  s.fallback = Fixed(fallback);
  s.parse = std::move(parse);
  Register(m, s);
}

}  // namespace

void InstallDataSettings(Model& model) {
  // ":HOLD" and ":NUM:HOLD" hold the values, ":WAV:HOLD" the waveform.
  for (const QByteArray& hold : {QByteArray("HOLD"), QByteArray("NUM:HOLD"), QByteArray("WAV:HOLD")})
    Plain(model, hold, "0", qx9600::Plain(values::Boolean()));
  const QList<QByteArray> orders = {"MSBF", "LSBF"};
  Plain(model, "NUM:BYT", "MSBF", qx9600::Plain(values::NumberTokens(orders)));
  Plain(model, "WAV:BYT", "MSBF", qx9600::Plain(values::NumberTokens(orders)));
}

}  // namespace sim::qx9600
