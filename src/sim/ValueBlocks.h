#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstddef>
#include <optional>
#include <vector>

#include "sim/CommandTable.h"

// What the profiles' measured-data blocks share: the 32-bit word block, the
// text form of a value, the holds and the item count settings.
namespace sim {

// count 32-bit words, wordAt(k) the k-th, as one definite-length block;
// least significant byte first with lsbf.
template <class WordAt>
void SendWordBlock(CommandContext& c, std::size_t count, bool lsbf, WordAt wordAt) {
  c.replyBlock(qint64(count) * 4, [&](char* data, qint64) {
    for (std::size_t k = 0; k < count; ++k) {
      if (lsbf)
        qToLittleEndian(quint32(wordAt(k)), data + 4 * k);
      else
        qToBigEndian(quint32(wordAt(k)), data + 4 * k);
    }
  });
}
void SendWords(CommandContext& c, const std::vector<quint32>& words, bool lsbf);

// A value as the text output writes it: "NAN" for none, "INF" or "-INF",
// else five decimals with an exponent ("2.30000E+02").
QByteArray ValueText(double v);

// The holds of one instrument: ":HOLD" or ":NUM:HOLD" keep the numeric
// values, ":WAV:HOLD" the waveform, of the update (Moment) they were set in.
template <class Moment>
struct Holds {
  std::optional<Moment> numeric, wave;

  // Follows the hold settings of the model; now() gives the update a hold
  // that begins keeps.
  template <class Model, class Now>
  void sync(const Model& m, Now now) {
    const bool held = m.value("HOLD", 0, "0") == "1" || m.value("NUM:HOLD", 0, "0") == "1";
    if (!held)
      numeric.reset();
    else if (!numeric)
      numeric = now();
    if (m.value("WAV:HOLD", 0, "0") != "1")
      wave.reset();
    else if (!wave)
      wave = now();
  }
};

// An item count setting: "ALL" is every one of all, a number at most all.
template <class Model>
int ItemCount(const Model& m, const char* name, int all) {
  const QByteArray v = m.value(name, 0, "ALL");
  return v == "ALL" ? all : qBound(0, v.toInt(), all);
}

}  // namespace sim
