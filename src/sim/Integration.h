#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <functional>

#include "sim/CommandTable.h"
#include "sim/SettingValues.h"

// The integration of a power analyzer (":INTEG", with its running state per
// element), its update rate (which moves the instrument's update period) and
// clock (":SYST:DATE?", ":SYST:TIME?"), and the test hooks that drive them.
// The commands are the same on every model that integrates; a model hands in
// its settings store, its clock and the few words that differ.
namespace sim {

class Instrument;

// The integration of one element as the measured data report it: state code
// (0 RES, 1 READ, 2 STAR, 3 STOP, 4 TIM, 5 ERR) and the seconds it has run.
struct IntegrationState {
  int state = 0;
  qint64 seconds = 0;
};

// An instrument's clock: seconds since 1970-01-01 00:00:00 of a calendar
// without time zone. It starts at the computer's local time and runs on in
// real time; tests set or advance it. "*RST" leaves it.
class InstrumentClock {
 public:
  InstrumentClock();
  qint64 seconds() const;
  void set(qint64 seconds);
  // Moves the clock on by seconds (the part of a second it has run stays).
  void advance(qint64 seconds) { base_ += seconds; }

 private:
  qint64 base_ = 0;
  QElapsedTimer run_;  // since base_
};

struct IntegrationHost {
  static constexpr int kMaxElements = 7;

  Instrument* instrument = nullptr;
  std::function<QByteArray(const QByteArray& name, int index, const QByteArray& fallback)> value;
  std::function<void(const QByteArray& name, int index, const QByteArray& reply)> setValue;
  // Registers a handler pair under a header pattern ("#" for each suffix).
  std::function<void(const QByteArray& pattern, Handler set, Handler query)> registerHandlers;
  // Registers a setting's check under its storage name, for a host whose
  // setup block holds a field to what the setting's command takes (null:
  // none).
  std::function<void(const QByteArray& name, values::Parse parse)> addCheck;
  // The instrument's clock: seconds of a calendar without time zone.
  std::function<qint64()> clockSeconds;
  std::function<void(qint64)> setClock;
  std::function<void(qint64)> advanceClock;
  // The update rate: its header ("RATE", "UPD:RATE"), that of the automatic
  // rate's time-out, and whether the instrument has the automatic rate (the
  // "AUTO" token and the time-out). While the rate is automatic the settings
  // that cannot follow it answer their first value.
  QByteArray rateHeader = "RATE";
  QByteArray autoTimeoutHeader = "RATE:AUTO:TIM";
  std::function<bool()> hasAutoRate;
  // The time-out command exists (null: with the automatic rate).
  std::function<bool()> hasAutoTimeout;
  std::function<bool()> rateAuto;
  // The model's own rate tokens and their periods in milliseconds, in the
  // same order (empty: the common nine, 50 ms to 20 s with 200 ms third).
  QList<QByteArray> rateTokens;
  QList<int> ratePeriodsMs;
  // Instrument errors a test may make the next start give instead of starting.
  QList<int> startRefusals = {846, 887, 88};
  // Receives the integration's reading of an element for the measured data.
  std::function<void(std::function<IntegrationState(int element)>)> publish;
};

void InstallIntegration(const IntegrationHost& host);

}  // namespace sim
