#pragma once

// A QXSim instrument inside the fuzz program, in strict mode, answering the
// scripted transport (support/ScriptedTransport.h): a driver connects to it
// as to the real one (its identification, options and settings are the
// simulated instrument's), and every command it sends is judged as the
// instrument judges it: a value out of range, a token of no list or a
// command the instrument lacks is an error in its queue. No socket, no
// thread: each command is carried out as it is written.

#include <QByteArray>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sim/CommandTable.h"
#include "sim/Instrument.h"
#include "sim/ModelProfile.h"
#include "sim/OutBuffer.h"
#include "sim/ScpiParser.h"

namespace replyfuzz {

class SimInstrument {
 public:
  // A simulated profile of the program's model kind, with its elements (a
  // model that is not named by its count tells the driver its count only
  // through the program's search): with `options` the kind's profile of
  // the most options (its every-option profile where it has one), so that
  // every optional group runs; without, its first profile with none.
  SimInstrument(int kind, bool options) {
    const auto count = [](const sim::ModelProfile& p) { return p.options.isEmpty() ? 0 : p.options.count(',') + 1; };
    const sim::ModelProfile* chosen = nullptr;
    for (const sim::ModelProfile& p : sim::AllProfiles()) {
      if (p.kind != kind || !p.install) continue;
      if (chosen == nullptr || (options && count(p) > count(*chosen))) chosen = &p;
      if (!options) break;
    }
    if (chosen == nullptr) return;
    sim::InstrumentConfig config;
    config.profile = chosen;
    config.hasOptions = !options;  // empty options with hasOptions: none
    config.strict = true;
    instrument_ = std::make_unique<sim::Instrument>(0, config);
  }

  bool Valid() const { return instrument_ != nullptr; }

  // The reply to one program message (its commands in order, replies
  // joined by ";"); none when it holds no query.
  std::optional<std::string> Answer(const std::string& message) {
    static const sim::SessionInfo session{"Simulator", "fuzz"};
    sim::OutBuffer out;
    int parts = 0;
    for (const sim::ScpiCommand& cmd : sim::ParseMessage(QByteArray::fromStdString(message))) {
      const qint64 errors = instrument_->errorsQueued();
      sim::CommandContext ctx(*instrument_, cmd, session, out, parts);
      instrument_->execute(ctx);
      if (instrument_->errorsQueued() != errors && firstRefused_.empty())
        firstRefused_ = cmd.text.left(200).toStdString() + " -> " + instrument_->lastError().toStdString();
    }
    if (parts == 0) return std::nullopt;
    return std::string(out.data(), static_cast<std::size_t>(out.size()));
  }

  // Every error the instrument queued (what it refused), and the first
  // refused command with its error; "" when none.
  qint64 Refused() const { return instrument_->errorsQueued(); }
  const std::string& FirstRefused() const { return firstRefused_; }
  // The next refusal is the first again.
  void ForgetRefused() { firstRefused_.clear(); }

  // Every setting the instrument holds, by header (its state read-out).
  std::map<std::string, std::string> State() {
    std::map<std::string, std::string> state;
    for (const QByteArray& line : instrument_->stateReadOut().split('\n')) {
      const qsizetype space = line.indexOf(' ');
      if (space > 0) state[line.left(space).toStdString()] = line.mid(space + 1).toStdString();
    }
    return state;
  }

 private:
  std::unique_ptr<sim::Instrument> instrument_;
  std::string firstRefused_;
};

}  // namespace replyfuzz
