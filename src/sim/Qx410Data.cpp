#include "sim/Qx410Data.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sim/Instrument.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Signals.h"

// The QX410 family's measured data: the normal items, the harmonic list
// items (52 values each: total, DC, orders 1 to 50), the waveform and the
// prime block of one update. The values come from the profile's signal
// rule; a held instrument keeps sending the update it was held in.
namespace sim {
namespace {

using qx7300::kNoData;
using qx7300::Model;
using qx7300::Moment;
using qx7300::Signals;

constexpr int kListOrders = 50;
constexpr int kWavePoints = 1002;

// Request bits of the prime block, in block order after the range words.
constexpr qint64 kElementBit = 0x1;  // to 0x4, elements 1 to 3
constexpr qint64 kSigmaBit = 0x8;
constexpr qint64 kItemsBit = 0x10;
constexpr qint64 kHarmonicBit = 0x100;  // to 0x400, elements 1 to 3
constexpr qint64 kPllBit = 0x800;
constexpr qint64 kListBit = 0x1000;

// The words of an element or sigma group, and of an element's harmonic group.
const QList<QByteArray> kElementFunctions = {"U", "I", "P", "S", "Q", "LAMB", "PHI", "FU", "FI"};
const QList<QByteArray> kHarmonicFunctions = {"UTHD", "ITHD", "UK", "IK"};

// The family's "U" and "I" as the signal rule names them: the values of
// the measuring mode (":INP:MODE"): RMS the true rms values, VMEAN the
// voltage's rectified mean calibrated to rms beside the current's rms, DC
// the mean values.
QByteArray ModeFunction(const Model& m, const QByteArray& function) {
  const QByteArray mode = m.value("INP:MODE", 0, "RMS");
  const bool current = function == "I";
  if (mode.startsWith("VME")) return current ? "IRMS" : "UMN";
  if (mode == "DC") return current ? "IDC" : "UDC";
  return current ? "IRMS" : "URMS";
}

// An item's fields as the signal rule names them: "U" and "I" by the
// measuring mode, "SIGM" the sigma group.
struct Item {
  QByteArray function, element, order;
  QByteArray listFunction;  // as a list item: "U" is the harmonic voltage at each order
  bool none = false;
  Item(const Model& m, const QByteArray& text) {
    const QList<QByteArray> f = text.split(',');
    function = f.value(0);
    listFunction = Signals::ListFunction(function);
    element = Qx410SignalElement(m, f.value(1));
    order = f.value(2);
    none = function == "NONE";
    if (function == "U" || function == "I") function = ModeFunction(m, function);
    if (element == "SIGM") element = "SIGMA";
  }
};

struct Data {
  explicit Data(Model& model) : m(model) {}
  Model& m;
  std::shared_ptr<Moment> held;

  Moment now() const {
    Moment x;
    x.update = m.instrument.updateCount();
    return x;
  }
  // The instrument has one wiring: its unit begins at element 1, the
  // elements it leaves measure alone. (Kept in the model's units, which the
  // value rule wires by.)
  void followWiring() {
    const QByteArray wiring = m.value("INP:WIR", 0, "P1W2");
    QList<int> units;
    for (int k = 0; k < 5; ++k)
      if (wiring == qx7300::kWiringKinds[k].token && qx7300::kWiringKinds[k].elements <= m.elements()) units << k;
    int covered = units.isEmpty() ? 0 : qx7300::kWiringKinds[units.first()].elements;
    for (; covered < m.elements(); ++covered) units << 0;
    m.units = units;
  }

  // ":HOLD 1" freezes the values at the update it was set in.
  Moment moment() {
    followWiring();
    if (m.value("HOLD", 0, "0") != "1") {
      held.reset();
      return now();
    }
    if (!held) held = std::make_shared<Moment>(now());
    return *held;
  }

  double value(const Signals& s, const Item& item) const {
    if (item.none || item.function == "MATH") return qx7300::kNone;
    return s.item(item.function, item.element, item.order);
  }

  // Values as ":NUM:FORM" says: a float block (most significant byte
  // first) or text.
  void send(CommandContext& c, const std::vector<double>& values, const char* format, bool lsbf = false) const {
    if (m.value(format, 0, "ASC") != "FLO") {
      QByteArray text;
      char buf[32];
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text.append(',');
        if (std::isnan(values[i])) {
          text.append("NAN");
        } else {
          std::snprintf(buf, sizeof buf, "%.5E", values[i]);
          text.append(buf);
        }
      }
      return c.reply(text);
    }
    std::vector<quint32> words;
    words.reserve(values.size());
    for (double v : values) words.push_back(qx7300::FloatWord(v));
    sendWords(c, words, lsbf);
  }
  static void sendWords(CommandContext& c, const std::vector<quint32>& words, bool lsbf = false) {
    c.replyBlock(qint64(words.size()) * 4, [&](char* data, qint64) {
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (lsbf)
          qToLittleEndian(words[i], data + 4 * i);
        else
          qToBigEndian(words[i], data + 4 * i);
      }
    });
  }

  int count(const char* name, int all) const {
    const QByteArray n = m.value(name, 0, "ALL");
    return n == "ALL" ? all : n.toInt();
  }

  void normalItems(const Signals& s, std::vector<double>& out) const {
    for (int i = 1; i <= count("NUM:NORM:NUM", 255); ++i)
      out.push_back(value(s, Item(m, m.value("NUM:NORM:ITEM#", i, "NONE"))));
  }

  // One list item: total, DC, then the orders 1 to 50.
  void listItem(const Signals& s, int k, std::vector<double>& out) const {
    const Item item(m, m.value("NUM:LIST:ITEM#", k, "NONE"));
    const std::size_t at = out.size();
    out.resize(at + kListOrders + 2, qx7300::kNone);
    if (!item.none) s.orderValues(item.listFunction, item.element, kListOrders + 1, out.data() + at);
  }

  void listValues(CommandContext& c) {
    if (!m.option("G5")) return c.error(-113, "Undefined header");
    const int items = count("NUM:LIST:NUM", 64);
    int k = 0;
    if (!c.cmd.args.isEmpty()) {
      bool ok = false;
      k = c.cmd.args[0].trimmed().toInt(&ok);
      if (!ok || k < 1 || k > items) return c.error(-224, "Illegal parameter value");
    }
    const Signals s(m, moment());
    std::vector<double> out;
    for (int i = k ? k : 1; i <= (k ? k : items); ++i) listItem(s, i, out);
    send(c, out, "NUM:FORM");
  }

  void normalValues(CommandContext& c) {
    const Signals s(m, moment());
    std::vector<double> out;
    normalItems(s, out);
    send(c, out, "NUM:FORM");
  }

  void waveSend(CommandContext& c) {
    if (!m.option("G5")) return c.error(-113, "Undefined header");
    const Signals s(m, moment());
    const int first = m.value("WAV:STAR", 0, "0").toInt();
    const int last = qMin(m.value("WAV:END", 0, "1001").toInt(), kWavePoints - 1);
    QByteArray trace = m.value("WAV:TRAC", 0, "U1");
    if (trace.size() == 2) trace = trace.left(1) + Qx410SignalElement(m, trace.mid(1));
    std::vector<double> out;
    for (int p = first; p <= last; ++p) out.push_back(s.sample(trace, p));
    send(c, out, "WAV:FORM", m.value("WAV:BYT", 0, "MSBF") == "LSBF");
  }

  // The range words: auto state, terminal (current) or 0 (voltage), range.
  void rangeWords(const char* input, const char* fallback, std::vector<quint32>& out) const {
    const QByteArray prefix = QByteArray("INP:") + input;
    QByteArray range = m.value(prefix + ":RANG", 0, fallback);
    const bool sensor = range.startsWith("EXT,");
    if (sensor) range = range.mid(4);
    out.push_back(qx7300::FloatWord(m.value(prefix + ":AUTO", 0, "0") == "1" ? 1 : 0));
    out.push_back(qx7300::FloatWord(sensor ? 1 : 0));
    out.push_back(qx7300::FloatWord(std::strtod(range.constData(), nullptr)));
  }

  // One update as the request mask asks for it: the range words, then the
  // groups whose bits are set.
  void prime(CommandContext& c) {
    bool ok = false;
    const qint64 mask = c.cmd.args.size() == 1 ? c.cmd.args[0].trimmed().toLongLong(&ok) : 0;
    if (!ok || mask < 0) return c.error(-224, "Illegal parameter value");
    const Signals s(m, moment());
    std::vector<quint32> words;
    rangeWords("VOLT", "600.0E+00", words);
    rangeWords("CURR", "20.000E+00", words);
    const auto group = [&](const QList<QByteArray>& functions, const QByteArray& element, const QByteArray& order) {
      for (const QByteArray& f : functions) {
        const QByteArray name = f == "U" || f == "I" ? ModeFunction(m, f) : f;
        words.push_back(qx7300::FloatWord(s.item(name, element, order)));
      }
    };
    for (int e = 0; e < 3; ++e)
      if (mask & (kElementBit << e)) group(kElementFunctions, Qx410SignalElement(m, QByteArray::number(e + 1)), {});
    if (mask & kSigmaBit) group(kElementFunctions, "SIGMA", {});
    if (mask & kItemsBit) {
      std::vector<double> items;
      normalItems(s, items);
      for (double v : items) words.push_back(qx7300::FloatWord(v));
    }
    const bool g5 = m.option("G5");
    for (int e = 0; e < 3; ++e)
      if (g5 && (mask & (kHarmonicBit << e)))
        group(kHarmonicFunctions, Qx410SignalElement(m, QByteArray::number(e + 1)), "1");
    if (g5 && (mask & kPllBit)) words.push_back(qx7300::FloatWord(s.item("FU", "1", {})));
    if (g5 && (mask & kListBit)) {
      std::vector<double> list;
      for (int k = 1; k <= count("NUM:LIST:NUM", 64); ++k) listItem(s, k, list);
      for (double v : list) words.push_back(qx7300::FloatWord(v));
    }
    sendWords(c, words);
  }
};

}  // namespace

QByteArray Qx410SignalElement(const qx7300::Model& model, const QByteArray& element) {
  if (model.elements() != 2) return element;
  if (element == "2") return "0";
  if (element == "3") return "2";
  return element;
}

void InstallQx410Data(qx7300::Model& model) {
  // The signal is scaled to the instrument's one voltage and one current
  // range, as the range words show them; a value beyond them travels as an
  // infinity.
  model.inputScale = [m = &model](int, bool current) {
    QByteArray range = m->value(current ? "INP:CURR:RANG" : "INP:VOLT:RANG", 0, current ? "20.000E+00" : "600.0E+00");
    const bool sensor = range.startsWith("EXT,");
    if (sensor) range = range.mid(4);
    return Model::InputScale{double(std::strtof(range.constData(), nullptr)),
                             demo::CrestFactor(m->value("INP:CFAC", 0, "3")), sensor};
  };
  model.wavePoints = kWavePoints;
  // The family has no wave time base.
  model.waveTdivDefault.clear();
  model.levels = demo::InstallLevels(model.instrument, [m = &model] { return m->elements(); });
  auto d = std::make_shared<Data>(model);
  Instrument& inst = model.instrument;
  qx7300::RegisterHandlers(inst, "NUM:NORM:VAL", nullptr, [d](CommandContext& c) { d->normalValues(c); });
  qx7300::RegisterHandlers(inst, "NUM:LIST:VAL", nullptr, [d](CommandContext& c) { d->listValues(c); });
  qx7300::RegisterHandlers(inst, "WAV:SEND", nullptr, [d](CommandContext& c) { d->waveSend(c); });
  qx7300::RegisterHandlers(inst, "NUM:PRIM", nullptr, [d](CommandContext& c) { d->prime(c); });
}

}  // namespace sim
