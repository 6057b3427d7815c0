#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

#include "sim/Qx7300Signals.h"
#include "sim/ValueBlocks.h"

namespace sim {
class CommandContext;
}

namespace sim::qx7300 {

class Model;

// The measured data of the QX7300 profiles: numeric, list and high-speed
// values, the prime block, hold and the waveform output, with the update
// counter stepping on the instrument clock.
void InstallDataGroups(Model& model);

}  // namespace sim::qx7300

namespace sim::qx7300 {

// What ":HOLD", ":NUM:HOLD" and ":WAV:HOLD" keep on an instrument of this
// table language: the update its values (numeric) and its waveform (wave)
// are read at. The other profiles' value blocks read through it too.
class HeldUpdates {
 public:
  explicit HeldUpdates(const Model& model) : m_(model) {}

  // The update now, with the elements' integration.
  Moment now() const;
  Moment numeric() const { return holds_.numeric ? *holds_.numeric : now(); }
  Moment wave() const { return holds_.wave ? *holds_.wave : now(); }

  // Follows the hold settings; renew: a ":WAV:HOLD 1" that takes the
  // waveform of the update it is sent in, also while the hold is on.
  void sync(bool renew = false);

 private:
  const Model& m_;
  Holds<Moment> holds_;
};

// Registers the hold settings and follows them, also through "*RST".
std::shared_ptr<const HeldUpdates> InstallHolds(Model& model);

// An optional integer parameter in [min, max] (0 when absent); false, with
// -224 queued, when it is not one.
bool OptionalNumber(CommandContext& c, qint64 min, qint64 max, qint64* value);
// A value word as text: "NAN" for the no-data word, else as ValueText.
QByteArray WordText(quint32 word);

}  // namespace sim::qx7300
