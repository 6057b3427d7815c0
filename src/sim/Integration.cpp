#include "sim/Integration.h"

#include <QDateTime>
#include <QTimeZone>

#include <iterator>
#include <memory>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/SettingValues.h"

namespace sim {
namespace {

enum State { Reset, Ready, Running, Stopped, Failed, TimeUp };
const QList<QByteArray> kStates = {"RES", "READ", "STAR", "STOP", "ERR", "TIM"};
const QList<QByteArray> kModes = {"NORM", "CONT", "RNOR", "RCON"};

// Update rates with their periods; "AUTO" follows the input signal, which
// the simulator runs at kAutoRateMs.
const QList<QByteArray> kRates = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00",
                                  "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
const int kRateMs[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
constexpr int kAutoRateMs = 1000;

void illegal(CommandContext& c) { c.error(-224, "Illegal parameter value"); }

QDateTime clockTime(const IntegrationHost& h) {
  return QDateTime::fromSecsSinceEpoch(h.clockSeconds(), QTimeZone::utc());
}

struct Element {
  State state = Reset;
  qint64 runSince = 0;   // clock seconds at which the present run began
  qint64 ranBefore = 0;  // seconds of the earlier runs since the reset
};

// The running state of the integration. With ":INTEG:IND 0" every element
// runs as one, on element 1's timer and real-time points.
struct Integration {
  explicit Integration(const IntegrationHost& host) : h(host) {}

  IntegrationHost h;
  Element elements[IntegrationHost::kMaxElements + 1];
  int failNextStart = 0;  // error the next start queues instead of starting

  int count() const { return h.instrument->elements(); }
  QByteArray liveOrFirst(const QByteArray& stored, const QByteArray& first) const {
    return h.rateAuto() ? first : stored;
  }
  bool independent() const { return h.value("INTEG:IND", 0, "0") == "1"; }
  int owner(int e) const { return independent() ? e : 1; }
  QByteArray mode() const { return liveOrFirst(h.value("INTEG:MODE", 0, "NORM"), "NORM"); }
  bool realTime() const { return mode() == "RNOR" || mode() == "RCON"; }

  qint64 timerSeconds(int e) const {
    const QList<QByteArray> f = h.value("INTEG:TIM#", owner(e), "0,0,0").split(',');
    return (f.value(0).toLongLong() * 60 + f.value(1).toLongLong()) * 60 + f.value(2).toLongLong();
  }
  // A real-time point in clock seconds; 0 when it is no date.
  qint64 point(int e, const char* which) const {
    const QList<QByteArray> f = h.value("INTEG:RTIM#:" + QByteArray(which), owner(e), values::kFirstDate).split(',');
    const QDate date(f.value(0).toInt(), f.value(1).toInt(), f.value(2).toInt());
    if (!date.isValid() || date.year() < 1900) return 0;
    return QDateTime(date, QTime(f.value(3).toInt(), f.value(4).toInt(), f.value(5).toInt()), QTimeZone::utc())
        .toSecsSinceEpoch();
  }

  // Brings element e's state up to the clock: an R mode run starts at its
  // start point and ends at its end point, a NORM run at its timer.
  State settle(int e) {
    Element& x = elements[e];
    const qint64 now = h.clockSeconds();
    if (x.state == Ready && now >= point(e, "STAR")) {
      x.state = Running;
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
        if (timer > 0 && x.ranBefore + now - x.runSince >= timer) {
          x.state = TimeUp;
          x.ranBefore = timer;
        }
      }
    }
    return x.state;
  }

  // The state code and run time the measured data report.
  IntegrationState reading(int e) {
    static const int codes[] = {0, 1, 2, 3, 5, 4};  // by State: ERR is 5, TIM 4
    if (e < 1 || e > IntegrationHost::kMaxElements) return {};
    const State s = settle(e);
    const Element& x = elements[e];
    return {codes[s], x.ranBefore + (s == Running ? h.clockSeconds() - x.runSince : 0)};
  }

  void reset() {
    for (Element& x : elements) x = Element{};
  }

  // The elements a start, stop or reset reaches: the listed ones in
  // independent mode (every element without a list), else all; false when
  // the list is not one of element numbers.
  bool targets(const ScpiCommand& cmd, QList<int>* out) const {
    out->clear();
    if (!cmd.args.isEmpty() && !independent()) return false;
    for (qsizetype i = 0; i < cmd.args.size(); ++i) {
      qint64 e = 0;
      if (cmd.argIsString[i] || !ParseInteger(cmd.args[i], 1, count(), &e)) return false;
      if (!out->contains(int(e))) out->append(int(e));
    }
    if (out->isEmpty())
      for (int e = 1; e <= count(); ++e) out->append(e);
    return true;
  }

  // Carries out a start, stop or reset: allowed(state) tells whether the
  // element may take it, apply changes it. Nothing happens unless every
  // target may take it.
  void act(CommandContext& c, const std::function<bool(State)>& allowed, const std::function<void(Element&)>& apply) {
    QList<int> list;
    if (!targets(c.cmd, &list)) return illegal(c);
    for (int e : list)
      if (!allowed(settle(e))) return c.error(-221, "Settings conflict");
    for (int e : list) {
      apply(elements[e]);
      settle(e);
    }
  }

  void start(CommandContext& c) {
    if (failNextStart) {
      static const QHash<int, QByteArray> texts = {
          {846, "Peak over-range; integration cannot start"},
          {887, "Integration cannot start"},
          {88, "Integration start refused"},
          {762, "Integration cannot start in this measurement mode"},
      };
      c.instrument.pushError(failNextStart, texts.value(failNextStart));
      failNextStart = 0;
      return;
    }
    const qint64 now = h.clockSeconds();
    const bool real = realTime();
    act(
        c, [](State s) { return s == Reset || s == Stopped || s == Failed; },
        [&](Element& x) {
          if (x.state == Reset) x.ranBefore = 0;
          x.state = real ? Ready : Running;
          x.runSince = now;
        });
  }

  void stop(CommandContext& c) {
    const qint64 now = h.clockSeconds();
    act(
        c, [](State s) { return s == Running || s == Ready; },
        [&](Element& x) {
          if (x.state == Running) x.ranBefore += now - x.runSince;
          x.state = Stopped;
        });
  }

  void resetRun(CommandContext& c) {
    act(
        c, [](State s) { return s != Running; }, [](Element& x) { x = Element{}; });
  }

  void queryState(CommandContext& c) {
    if (c.cmd.args.size() > 1) return illegal(c);
    if (c.cmd.args.size() == 1) {
      qint64 e = 0;
      if (!ParseInteger(c.cmd.args[0], 1, count(), &e)) return illegal(c);
      return c.reply(kStates[settle(int(e))]);
    }
    if (!independent()) return c.reply(kStates[settle(1)]);
    QList<QByteArray> states;
    for (int e = 1; e <= count(); ++e) states.append(kStates[settle(e)]);
    c.reply(states.join(','));
  }
};

// A stored setting of the integration; perElement: its index is the suffix
// of node (1 to the element count); followsRate: it answers its first value
// while the update rate is automatic.
void setting(const IntegrationHost& h, const QByteArray& pattern, int node, const QByteArray& fallback,
             values::Parse parse, bool followsRate = false) {
  Instrument* inst = h.instrument;
  if (h.addCheck) h.addCheck(pattern, parse);
  auto index = [inst, node](CommandContext& c, int* out) {
    *out = node < 0 ? 0 : c.cmd.suffixOr1(node);
    if (node >= 0 && (*out < 1 || *out > inst->elements())) {
      c.error(-114, "Header suffix out of range");
      return false;
    }
    return true;
  };
  h.registerHandlers(
      pattern,
      [h, pattern, index, parse](CommandContext& c) {
        int i = 0;
        QByteArray reply;
        if (!index(c, &i)) return;
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        if (!parse(c.cmd, &reply)) return illegal(c);
        h.setValue(pattern, i, reply);
      },
      [h, pattern, index, fallback, followsRate](CommandContext& c) {
        int i = 0;
        if (!index(c, &i)) return;
        const QByteArray stored = h.value(pattern, i, fallback);
        c.reply(followsRate && h.rateAuto() ? fallback : stored);
      });
}

void integrationSettings(const IntegrationHost& h) {
  setting(h, "INTEG:IND", -1, "0", values::Boolean());
  // Mode, auto calibration and watt-hour types cannot follow an AUTO update
  // rate: meanwhile they answer their first value and keep what was set.
  setting(h, "INTEG:MODE", -1, "NORM", values::Tokens(kModes), true);
  setting(h, "INTEG:ACAL", -1, "0", values::Boolean(), true);
  setting(h, "INTEG:WPTY:ELEM#", 2, "CHAR", values::Tokens({"CHAR", "SOLD"}), true);
  setting(h, "INTEG:QMOD:ELEM#", 2, "RMS", values::Tokens({"RMS", "MEAN", "DC", "RMEAN", "AC"}));
  setting(h, "INTEG:TIM#", 1, "0,0,0", values::Time());
  setting(h, "INTEG:RTIM#:STAR", 1, values::kFirstDate, values::DateTime());
  setting(h, "INTEG:RTIM#:END", 1, values::kFirstDate, values::DateTime());

  // ":INTEG:WPTY?" and ":INTEG:QMOD?": every element's value, element 1 first.
  auto all = [h](const QByteArray& name, const QByteArray& fallback, bool followsRate) {
    return [=](CommandContext& c) {
      QList<QByteArray> list;
      for (int e = 1; e <= h.instrument->elements(); ++e)
        list.append(followsRate && h.rateAuto() ? fallback : h.value(name, e, fallback));
      c.reply(list.join(','));
    };
  };
  h.registerHandlers("INTEG:WPTY", nullptr, all("INTEG:WPTY:ELEM#", "CHAR", true));
  h.registerHandlers("INTEG:QMOD", nullptr, all("INTEG:QMOD:ELEM#", "RMS", false));
}

void integrationRun(const IntegrationHost& h) {
  auto run = std::make_shared<Integration>(h);
  Instrument& inst = *h.instrument;
  inst.addResetHook([run] { run->reset(); });
  h.publish([run](int e) { return run->reading(e); });
  h.registerHandlers("INTEG:STAR", [run](CommandContext& c) { run->start(c); }, nullptr);
  h.registerHandlers("INTEG:STOP", [run](CommandContext& c) { run->stop(c); }, nullptr);
  h.registerHandlers("INTEG:RES", [run](CommandContext& c) { run->resetRun(c); }, nullptr);
  h.registerHandlers("INTEG:STAT", nullptr, [run](CommandContext& c) { run->queryState(c); });

  // Test hooks.
  CommandTable& t = inst.modelCommands();
  t.add("SIM:INTEG:ERR",
        [run](CommandContext& c) {
          // An element (every element without one) stops with an error.
          QList<int> list;
          if (c.cmd.args.size() > 1) return illegal(c);
          if (c.cmd.args.size() == 1) {
            qint64 e = 0;
            if (!ParseInteger(c.cmd.args[0], 1, run->count(), &e)) return illegal(c);
            list.append(int(e));
          }
          if (!run->independent()) list.clear();
          if (list.isEmpty())
            for (int e = 1; e <= run->count(); ++e) list.append(e);
          const qint64 now = run->h.clockSeconds();
          for (int e : list) {
            Element& x = run->elements[e];
            if (run->settle(e) == Running) x.ranBefore += now - x.runSince;
            x.state = Failed;
          }
        },
        nullptr);
  t.add("SIM:INTEG:FAIL",
        [run](CommandContext& c) {
          qint64 code = 0;
          if (c.cmd.args.size() != 1 || !ParseInteger(c.cmd.args[0], 0, 1000, &code) ||
              (code != 0 && !run->h.startRefusals.contains(int(code))))
            return illegal(c);
          run->failNextStart = int(code);
        },
        [run](CommandContext& c) { c.replyRaw(QByteArray::number(run->failNextStart)); });
  t.add("SIM:EVEN",
        [](CommandContext& c) {
          qint64 bits = 0;
          if (c.cmd.args.size() != 1 || !ParseInteger(c.cmd.args[0], 0, 65535, &bits)) return illegal(c);
          c.instrument.raiseEvents(quint32(bits));
        },
        nullptr);
}

// ---- Update rate ----

// The rate rows of a model: its own, or the common ones.
struct RateRows {
  QList<QByteArray> tokens;
  QList<int> periodsMs;
  explicit RateRows(const IntegrationHost& h) : tokens(h.rateTokens), periodsMs(h.ratePeriodsMs) {
    if (tokens.isEmpty() || tokens.size() != periodsMs.size()) {
      tokens = kRates;
      periodsMs = QList<int>(std::begin(kRateMs), std::end(kRateMs));
    }
  }
  int periodMs(const QByteArray& token) const {
    const qsizetype i = tokens.indexOf(token);
    return i < 0 ? kAutoRateMs : periodsMs[i];
  }
};

void rate(const IntegrationHost& h) {
  const RateRows rows(h);
  h.registerHandlers(
      h.rateHeader,
      [h, rows](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        QList<QByteArray> tokens = rows.tokens;
        if (h.hasAutoRate()) tokens.append("AUTO");
        QByteArray reply;
        if (!values::NumberTokens(tokens)(c.cmd, &reply)) return illegal(c);
        h.setValue(h.rateHeader, 0, reply);
        c.instrument.setUpdatePeriod(rows.periodMs(reply));
      },
      [h, rows](CommandContext& c) {
        // Until a rate is set, the rate of the present update period.
        QByteArray reply = h.value(h.rateHeader, 0, {});
        if (reply.isEmpty()) {
          reply = rows.tokens[0];
          for (qsizetype i = 0; i < rows.tokens.size(); ++i)
            if (rows.periodsMs[i] == c.instrument.updatePeriod()) reply = rows.tokens[i];
        }
        c.reply(reply);
      });
  const values::Parse timeout = values::Tokens({"1", "5", "10", "20"});
  if (h.addCheck) h.addCheck(h.autoTimeoutHeader, timeout);
  const std::function<bool()> timeoutThere = h.hasAutoTimeout ? h.hasAutoTimeout : h.hasAutoRate;
  h.registerHandlers(
      h.autoTimeoutHeader,
      [h, timeout, timeoutThere](CommandContext& c) {
        QByteArray reply;
        if (!timeoutThere()) return c.instrument.refuse(c);
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        if (!timeout(c.cmd, &reply)) return illegal(c);
        h.setValue(h.autoTimeoutHeader, 0, reply);
      },
      [h, timeoutThere](CommandContext& c) {
        if (!timeoutThere()) return c.instrument.refuse(c);
        c.reply(h.value(h.autoTimeoutHeader, 0, "1"));
      });
}

// ---- Clock ----

QByteArray twoDigits(int v) { return QByteArray::number(v % 100).rightJustified(2, '0'); }

void clock(const IntegrationHost& h) {
  h.registerHandlers("SYST:DATE", nullptr, [h](CommandContext& c) {
    const QDate d = clockTime(h).date();
    c.reply(values::Quoted(twoDigits(d.year()) + '/' + twoDigits(d.month()) + '/' + twoDigits(d.day())));
  });
  h.registerHandlers("SYST:TIME", nullptr, [h](CommandContext& c) {
    const QTime t = clockTime(h).time();
    c.reply(values::Quoted(twoDigits(t.hour()) + ':' + twoDigits(t.minute()) + ':' + twoDigits(t.second())));
  });

  CommandTable& t = h.instrument->modelCommands();
  t.add("SIM:CLOC",
        [h](CommandContext& c) {
          QByteArray text;
          // The clock is the test's to set, to any day from 1970 on.
          if (!values::DateTime(1970, 9999)(c.cmd, &text)) return illegal(c);
          const QList<QByteArray> f = text.split(',');
          const QDate date(f[0].toInt(), f[1].toInt(), f[2].toInt());
          if (!date.isValid() || date.year() < 1970) return illegal(c);
          h.setClock(
              QDateTime(date, QTime(f[3].toInt(), f[4].toInt(), f[5].toInt()), QTimeZone::utc()).toSecsSinceEpoch());
        },
        [h](CommandContext& c) {
          const QDateTime now = clockTime(h);
          const QDate d = now.date();
          const QTime t = now.time();
          c.replyRaw(QByteArray::number(d.year()) + ',' + QByteArray::number(d.month()) + ',' +
                     QByteArray::number(d.day()) + ',' + QByteArray::number(t.hour()) + ',' +
                     QByteArray::number(t.minute()) + ',' + QByteArray::number(t.second()));
        });
  t.add("SIM:CLOC:ADV",
        [h](CommandContext& c) {
          qint64 seconds = 0;
          if (c.cmd.args.size() != 1 || !ParseInteger(c.cmd.args[0], -1000000000, 1000000000, &seconds))
            return illegal(c);
          h.advanceClock(seconds);
        },
        nullptr);
}

}  // namespace

InstrumentClock::InstrumentClock() {
  const QDateTime now = QDateTime::currentDateTime();
  set(QDateTime(now.date(), now.time(), QTimeZone::utc()).toSecsSinceEpoch());
}

qint64 InstrumentClock::seconds() const { return base_ + run_.elapsed() / 1000; }

void InstrumentClock::set(qint64 seconds) {
  base_ = seconds;
  run_.start();
}

void InstallIntegration(const IntegrationHost& host) {
  integrationSettings(host);
  integrationRun(host);
  rate(host);
  clock(host);
}

}  // namespace sim
