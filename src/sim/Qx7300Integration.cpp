/*
 * Keeps each element's integration run as a small state machine driven by the instrument clock,
 * and registers the commands for integration, update rate and clock time. No timer moves a run on:
 * a state changes when a command or a data read calls settle, which compares the stored start time
 * with the clock. Commands pass through targets and act, which settle and check the elements
 * before changing them. The measured data reads the same elements through the model's integration
 * hook. One shared Integration object is held by the handlers, the reset hook and that data hook.
 */
#include "sim/Qx7300Integration.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Model.h"

namespace sim::qx7300 {
namespace {

// The order matters: a State is used directly as an index into kStates below and into the code
// table in reading.
enum State { Reset, Ready, Running, Stopped, Failed, TimeUp };
const QList<QByteArray> kStates = {"RES", "READ", "STAR", "STOP", "ERR", "TIM"};
// RNOR and RCON start and end at real-time points, NORM ends at its timer, and CONT has no end of
// its own.
const QList<QByteArray> kModes = {"NORM", "CONT", "RNOR", "RCON"};

// Update rates with their periods; "AUTO" (E and R kinds) follows the
// input signal, which the simulator runs at kAutoRateMs.
const QList<QByteArray> kRates = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00",
                                  "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
// Milliseconds, position by position with kRates; an entry added to one list needs its partner in
// the other.
const int kRateMs[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
constexpr int kAutoRateMs = 1000;

const Gate kKindER = [](const Model& m) { return m.kindER(); };
const Count kElements = [](const Model& m) { return m.elements(); };

// The stored setting is passed over, not overwritten, while the rate is AUTO, so it takes effect
// again once a fixed rate is chosen.
QByteArray liveOrFirst(const Model& m, const QByteArray& stored, const QByteArray& first) {
  return m.rateAuto() ? first : stored;
}

// A date-time point "year,month,day,hour,minute,second" (all 0 when unset).
Parse DateTimeValue() {
  return [](const Model&, const ScpiCommand& cmd, QByteArray* reply) {
    // Only the range of each field is checked, with 0 allowed throughout so that a point can be
    // unset. A date such as 2023,2,30 passes here and is caught by the QDate check where the value
    // is used.
    static const qint64 limits[6] = {9999, 12, 31, 23, 59, 59};
    if (cmd.args.size() != 6) return false;
    QList<QByteArray> parts;
    for (int i = 0; i < 6; ++i) {
      qint64 v = 0;
      if (cmd.argIsString[i] || !ParseInteger(cmd.args[i], 0, limits[i], &v)) return false;
      parts.append(QByteArray::number(v));
    }
    *reply = parts.join(',');
    return true;
  };
}

// UTC throughout, so that setting a date and time and reading it back gives the same fields
// whatever time zone the host uses.
QDateTime clockTime(const Model& m) { return QDateTime::fromSecsSinceEpoch(m.clockSeconds(), QTimeZone::utc()); }

// The total run time is ranBefore, plus the clock minus runSince while the state is Running. Code
// that ends a run must therefore move the open stretch into ranBefore.
struct Element {
  State state = Reset;
  qint64 runSince = 0;   // clock seconds at which the present run began
  qint64 ranBefore = 0;  // seconds of the earlier runs since the reset
};

// The running state of the integration. With ":INTEG:IND 0" every element
// runs as one, on element 1's timer and real-time points.
struct Integration {
  explicit Integration(Model& model) : m(model) {}

  Model& m;
  // Indexed by element number from 1, hence the extra slot.
  Element elements[Model::kMaxElements + 1];
  int failNextStart = 0;  // error the next start queues instead of starting

  bool independent() const { return m.value("INTEG:IND", 0, "0") == "1"; }
  // Picks whose timer and points apply. In common mode element 4 reads the settings of element 1,
  // while its own stay stored.
  int owner(int e) const { return independent() ? e : 1; }
  // Read afresh at each settle, so a mode change, or a switch to the AUTO rate, also affects a run
  // already under way.
  QByteArray mode() const { return liveOrFirst(m, m.value("INTEG:MODE", 0, "NORM"), "NORM"); }
  bool realTime() const { return mode() == "RNOR" || mode() == "RCON"; }

  qint64 timerSeconds(int e) const {
    const QList<QByteArray> f = m.value("INTEG:TIM#", owner(e), "0,0,0").split(',');
    // "1,30,0" gives (1 * 60 + 30) * 60 + 0 = 5400 seconds. The default "0,0,0" gives 0, which
    // settle takes as no time limit.
    return (f.value(0).toLongLong() * 60 + f.value(1).toLongLong()) * 60 + f.value(2).toLongLong();
  }
  // A real-time point in clock seconds; 0 when it is no date.
  qint64 point(int e, const char* which) const {
    const QList<QByteArray> f =
        m.value("INTEG:RTIM#:" + QByteArray(which), owner(e), "0,0,0,0,0,0").split(',');
    const QDate date(f.value(0).toInt(), f.value(1).toInt(), f.value(2).toInt());
    // The unset point 0,0,0,0,0,0 is no valid QDate and so ends here.
    if (!date.isValid() || date.year() < 1900) return 0;
    return QDateTime(date, QTime(f.value(3).toInt(), f.value(4).toInt(), f.value(5).toInt()), QTimeZone::utc())
        .toSecsSinceEpoch();
  }

  // Brings element e's state up to the clock: an R mode run starts at its
  // start point and ends at its end point, a NORM run at its timer.
  State settle(int e) {
    Element& x = elements[e];
    const qint64 now = m.clockSeconds();
    // The tests follow one another without an else, so one call can take an element through its
    // whole run. With start 1000, end 1600 and the clock already at 2000, it goes from Ready
    // through Running to TimeUp with 600 seconds.
    if (x.state == Ready && now >= point(e, "STAR")) {
      x.state = Running;
      // The run counts from the start point, not from the later moment at which somebody asked.
      x.runSince = point(e, "STAR");
    }
    if (x.state == Running) {
      // A run that ends keeps the time it ran (the integration time).
      if (realTime()) {
        if (now >= point(e, "END")) {
          x.state = TimeUp;
          x.ranBefore += qMax<qint64>(0, point(e, "END") - x.runSince);
        }
      } else if (mode() == "NORM") {
        const qint64 timer = timerSeconds(e);
        // With a timer of 3600, 600 seconds from earlier runs and a start at 10000, the run ends
        // when the clock reaches 13000. A timer of 0 never ends it.
        if (timer > 0 && x.ranBefore + now - x.runSince >= timer) {
          x.state = TimeUp;
          // Set to the timer itself, so a clock that jumped far past the end adds no excess time.
          x.ranBefore = timer;
        }
      }
    }
    return x.state;
  }

  // The state code and run time the measured data report.
  IntegrationReading reading(int e) {
    static const int codes[] = {0, 1, 2, 3, 5, 4};  // by State: ERR is 5, TIM 4
    // Settling comes first: it may end the run and change ranBefore, and both values returned
    // below depend on that.
    const State s = settle(e);
    const Element& x = elements[e];
    return {codes[s], x.ranBefore + (s == Running ? m.clockSeconds() - x.runSince : 0)};
  }

  void reset() {
    // Clears every element whatever its state, unlike resetRun, which can be refused. A pending
    // failNextStart is left as it is.
    for (Element& x : elements) x = Element{};
  }

  // The elements a start, stop or reset reaches: the listed ones in
  // independent mode (every element without a list), else all; false when
  // the list is not one of element numbers.
  bool targets(const ScpiCommand& cmd, QList<int>* out) const {
    out->clear();
    // In common mode the elements run as one, so naming single ones is an error.
    if (!cmd.args.isEmpty() && !independent()) return false;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      qint64 e = 0;
      if (cmd.argIsString[i] || !ParseInteger(cmd.args[i], 1, m.elements(), &e)) return false;
      // A repeated number is taken once, so apply runs once per element.
      if (!out->contains(int(e))) out->append(int(e));
    }
    if (out->isEmpty())
      for (int e = 1; e <= m.elements(); ++e) out->append(e);
    return true;
  }

  // Carries out a start, stop or reset: allowed(state) tells whether the
  // element may take it, apply changes it. Nothing happens unless every
  // target may take it.
  void act(CommandContext& c, const std::function<bool(State)>& allowed, const std::function<void(Element&)>& apply) {
    QList<int> list;
    if (!targets(c.cmd, &list)) return c.error(-224, "Illegal parameter value");
    // All targets are checked before the first one is changed. The check uses the settled state: a
    // run whose timer has just expired counts as TimeUp and can no longer be stopped.
    for (int e : list)
      if (!allowed(settle(e))) return c.error(-221, "Settings conflict");
    for (int e : list) {
      apply(elements[e]);
      // Settled again so that an R mode start whose start point has already passed leaves Ready at
      // once.
      settle(e);
    }
  }

  void start(CommandContext& c) {
    // The prepared failure comes before the parameters and states are looked at, and serves one
    // start only.
    if (failNextStart) {
      static const QHash<int, QByteArray> texts = {
          {846, "Peak over-range; integration cannot start"},
          {887, "Integration cannot start"},
          {88, "Integration start refused"},
      };
      c.instrument.pushError(failNextStart, texts.value(failNextStart));
      failNextStart = 0;
      return;
    }
    const qint64 now = m.clockSeconds();
    const bool real = realTime();
    act(
        c, [](State s) { return s == Reset || s == Stopped || s == Failed; },
        [&](Element& x) {
          // A stopped or failed element keeps its time and continues: 100 seconds, a stop, then 50
          // more read as 150.
          if (x.state == Reset) x.ranBefore = 0;
          x.state = real ? Ready : Running;
          // For a Ready element this is provisional; settle replaces it with the start point.
          x.runSince = now;
        });
  }

  void stop(CommandContext& c) {
    const qint64 now = m.clockSeconds();
    act(
        c, [](State s) { return s == Running || s == Ready; },
        [&](Element& x) {
          // An element still waiting in Ready has run for no time, so it stops without adding any.
          if (x.state == Running) x.ranBefore += now - x.runSince;
          x.state = Stopped;
        });
  }

  void resetRun(CommandContext& c) {
    act(
        c, [](State s) { return s != Running; },
        [](Element& x) { x = Element{}; });
  }

  void queryState(CommandContext& c) {
    if (c.cmd.args.size() > 1) return c.error(-224, "Illegal parameter value");
    if (c.cmd.args.size() == 1) {
      qint64 e = 0;
      if (!ParseInteger(c.cmd.args[0], 1, m.elements(), &e)) return c.error(-224, "Illegal parameter value");
      return c.reply(kStates[settle(int(e))]);
    }
    // Without a parameter, element 1 answers for all in common mode; independent mode lists every
    // element's state.
    if (!independent()) return c.reply(kStates[settle(1)]);
    QList<QByteArray> states;
    for (int e = 1; e <= m.elements(); ++e) states.append(kStates[settle(e)]);
    c.reply(states.join(','));
  }
};

void integrationSettings(Model& m) {
  AddPlain(m, "INTEG:IND", "0", BoolValue());
  // Mode, auto calibration and watt-hour types cannot follow an AUTO update
  // rate: meanwhile they answer their first value and keep what was set.
  Setting mode;
  mode.pattern = "INTEG:MODE";
  mode.fallback = "NORM";
  mode.parse = TokenValue(kModes);
  // Changes only the answer to the query; mode() applies the same rule for the run itself.
  mode.live = [](const Model& m, const QByteArray& stored) { return liveOrFirst(m, stored, "NORM"); };
  Register(m, mode);
  Setting calibration;
  calibration.pattern = "INTEG:ACAL";
  calibration.fallback = "0";
  calibration.parse = BoolValue();
  calibration.live = [](const Model& m, const QByteArray& stored) { return liveOrFirst(m, stored, "0"); };
  Register(m, calibration);
  Setting type;
  type.pattern = "INTEG:WPTY:ELEM#";
  // The node that carries the element number, counted from 0: INTEG is 0, WPTY 1, ELEM 2. For
  // INTEG:TIM# below it is 1.
  type.indexNode = 2;
  type.maxIndex = kElements;
  type.fallback = "CHAR";
  type.parse = TokenValue({"CHAR", "SOLD"});
  type.live = [](const Model& m, const QByteArray& stored) { return liveOrFirst(m, stored, "CHAR"); };
  Register(m, type);
  AddIndexed(m, "INTEG:QMOD:ELEM#", 2, kElements, "RMS", TokenValue({"RMS", "MEAN", "DC", "RMEAN", "AC"}));
  AddIndexed(m, "INTEG:TIM#", 1, kElements, "0,0,0", TimeValue());
  AddIndexed(m, "INTEG:RTIM#:STAR", 1, kElements, "0,0,0,0,0,0", DateTimeValue());
  AddIndexed(m, "INTEG:RTIM#:END", 1, kElements, "0,0,0,0,0,0", DateTimeValue());

  // ":INTEG:WPTY?" and ":INTEG:QMOD?": every element's value, element 1 first.
  Model* model = &m;
  auto all = [model](const QByteArray& name, const QByteArray& fallback, bool live) {
    // Captures by value, because the returned handler outlives this function's locals and
    // parameters.
    return [=](CommandContext& c) {
      QList<QByteArray> values;
      for (int e = 1; e <= model->elements(); ++e) {
        const QByteArray v = model->value(name, e, fallback);
        values.append(live ? liveOrFirst(*model, v, fallback) : v);
      }
      c.reply(values.join(','));
    };
  };
  RegisterHandlers(m.instrument, "INTEG:WPTY", nullptr, all("INTEG:WPTY:ELEM#", "CHAR", true));
  RegisterHandlers(m.instrument, "INTEG:QMOD", nullptr, all("INTEG:QMOD:ELEM#", "RMS", false));
}

void integrationRun(Model& m) {
  // The lambdas below share ownership of the run state. It holds a reference to the model, so the
  // model must outlive them.
  auto run = std::make_shared<Integration>(m);
  m.instrument.addResetHook([run] { run->reset(); });
  // Reading measured data through this hook settles the element, so a run can end on a data read
  // alone.
  m.integration = [run](int e) { return run->reading(e); };
  Instrument& inst = m.instrument;
  RegisterHandlers(inst, "INTEG:STAR", [run](CommandContext& c) { run->start(c); }, nullptr);
  RegisterHandlers(inst, "INTEG:STOP", [run](CommandContext& c) { run->stop(c); }, nullptr);
  RegisterHandlers(inst, "INTEG:RES", [run](CommandContext& c) { run->resetRun(c); }, nullptr);
  RegisterHandlers(inst, "INTEG:STAT", nullptr, [run](CommandContext& c) { run->queryState(c); });

  // Test hooks.
  CommandTable& t = inst.modelCommands();
  t.add("SIM:INTEG:ERR",
        [run](CommandContext& c) {
          // An element (every element without one) stops with an error.
          QList<int> list;
          if (c.cmd.args.size() > 1) return c.error(-224, "Illegal parameter value");
          if (c.cmd.args.size() == 1) {
            qint64 e = 0;
            if (!ParseInteger(c.cmd.args[0], 1, run->m.elements(), &e)) return c.error(-224, "Illegal parameter value");
            list.append(int(e));
          }
          // In common mode the number is still checked, but the error then reaches every element.
          if (!run->independent()) list.clear();
          if (list.isEmpty())
            for (int e = 1; e <= run->m.elements(); ++e) list.append(e);
          const qint64 now = run->m.clockSeconds();
          for (int e : list) {
            Element& x = run->elements[e];
            // The time run so far is kept, so a later start continues from it.
            if (run->settle(e) == Running) x.ranBefore += now - x.runSince;
            x.state = Failed;
          }
        },
        nullptr);
  t.add("SIM:INTEG:FAIL",
        [run](CommandContext& c) {
          qint64 code = 0;
          // 0 withdraws a pending failure; the other codes are those start has a text for.
          if (c.cmd.args.size() != 1 || !ParseInteger(c.cmd.args[0], 0, 1000, &code) ||
              (code != 0 && code != 846 && code != 887 && code != 88))
            return c.error(-224, "Illegal parameter value");
          run->failNextStart = int(code);
        },
        [run](CommandContext& c) { c.replyRaw(QByteArray::number(run->failNextStart)); });
  t.add("SIM:EVEN",
        [](CommandContext& c) {
          qint64 bits = 0;
          if (c.cmd.args.size() != 1 || !ParseInteger(c.cmd.args[0], 0, 65535, &bits))
            return c.error(-224, "Illegal parameter value");
          c.instrument.raiseEvents(quint32(bits));
        },
        nullptr);
}

// ---- Update rate ----

int rateMs(const QByteArray& token) {
  const qsizetype i = kRates.indexOf(token);
  // AUTO is not in kRates, so it lands on the fixed period of 1000 ms.
  return i < 0 ? kAutoRateMs : kRateMs[i];
}

void rate(Model& m) {
  Model* model = &m;
  RegisterHandlers(
      m.instrument, "RATE",
      [model](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        QList<QByteArray> tokens = kRates;
        if (model->kindER()) tokens.append("AUTO");
        QByteArray reply;
        if (!NumberToken(tokens)(*model, c.cmd, &reply)) return c.error(-224, "Illegal parameter value");
        model->setValue("RATE", 0, reply);
        // The stored token and the instrument's period change together, since updates are paced by
        // the period and not by the setting.
        c.instrument.setUpdatePeriod(rateMs(reply));
      },
      [model](CommandContext& c) {
        // Until a rate is set, the rate of the present update period.
        QByteArray reply = model->value("RATE", 0, {});
        // A period of 500 ms answers "500.0E-03"; one that matches no entry answers the first
        // rate.
        if (reply.isEmpty()) {
          reply = kRates[0];
          for (qsizetype i = 0; i < kRates.size(); ++i)
            if (kRateMs[i] == c.instrument.updatePeriod()) reply = kRates[i];
        }
        c.reply(reply);
      });
  AddPlain(m, "RATE:AUTO:TIM", "1", TokenValue({"1", "5", "10", "20"}), kKindER);
}

// ---- Clock ----

QByteArray twoDigits(int v) { return QByteArray::number(v % 100).rightJustified(2, '0'); }

void clock(Model& m) {
  Model* model = &m;
  RegisterHandlers(m.instrument, "SYST:DATE", nullptr, [model](CommandContext& c) {
    const QDate d = clockTime(*model).date();
    // The year is cut to two digits as well: 5 March 2024 gives "24/03/05".
    c.reply(Quoted(twoDigits(d.year()) + '/' + twoDigits(d.month()) + '/' + twoDigits(d.day())));
  });
  RegisterHandlers(m.instrument, "SYST:TIME", nullptr, [model](CommandContext& c) {
    const QTime t = clockTime(*model).time();
    c.reply(Quoted(twoDigits(t.hour()) + ':' + twoDigits(t.minute()) + ':' + twoDigits(t.second())));
  });

  CommandTable& t = m.instrument.modelCommands();
  t.add("SIM:CLOC",
        [model](CommandContext& c) {
          QByteArray text;
          if (!DateTimeValue()(*model, c.cmd, &text)) return c.error(-224, "Illegal parameter value");
          const QList<QByteArray> f = text.split(',');
          const QDate date(f[0].toInt(), f[1].toInt(), f[2].toInt());
          // Rejects impossible dates that passed the range check, and years that would give
          // negative epoch seconds.
          if (!date.isValid() || date.year() < 1970) return c.error(-224, "Illegal parameter value");
          model->setClock(
              QDateTime(date, QTime(f[3].toInt(), f[4].toInt(), f[5].toInt()), QTimeZone::utc()).toSecsSinceEpoch());
        },
        [model](CommandContext& c) {
          // Read once, so date and time belong to the same instant.
          const QDateTime now = clockTime(*model);
          const QDate d = now.date();
          const QTime t = now.time();
          c.replyRaw(QByteArray::number(d.year()) + ',' + QByteArray::number(d.month()) + ',' +
                     QByteArray::number(d.day()) + ',' + QByteArray::number(t.hour()) + ',' +
                     QByteArray::number(t.minute()) + ',' + QByteArray::number(t.second()));
        });
  t.add("SIM:CLOC:ADV",
        [model](CommandContext& c) {
          qint64 seconds = 0;
          // Negative values move the clock back; an element already in TimeUp stays there.
          if (c.cmd.args.size() != 1 || !ParseInteger(c.cmd.args[0], -1000000000, 1000000000, &seconds))
            return c.error(-224, "Illegal parameter value");
          model->advanceClock(seconds);
        },
        nullptr);
}

}  // namespace

void InstallIntegrationGroups(Model& model) {
  integrationSettings(model);
  integrationRun(model);
  rate(model);
  clock(model);
}

}  // namespace sim::qx7300
