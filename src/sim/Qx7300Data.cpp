#include "sim/Qx7300Data.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Signals.h"
#include "sim/ValueBlocks.h"

namespace sim::qx7300 {
namespace {

// The counter word runs from 0 to 0xFFFF and then starts again at 0.
constexpr qint64 kCounterWrap = 0x10000;
constexpr int kHighSpeedSamples = 30;

// Request bits of the prime block.
constexpr qint64 kElementBit = 0x1;  // to 0x20, elements 1 to 6
constexpr qint64 kSigmaBit = 0x40;   // to 0x100, ΣA to ΣC
constexpr qint64 kItemsBit = 0x400;
constexpr qint64 kHarmonicBit = 0x1000;  // to 0x20000, elements 1 to 6
constexpr qint64 kPllBit = 0x40000;
constexpr qint64 kStatusBit = 0x80000;
constexpr qint64 kListBit = 0x100000;

// The functions of the element and sum-group words, and of the per-element
// harmonic words, in word order.
const QList<QByteArray> kElementFunctions = {"URMS", "UMN", "UDC", "URMN", "UAC",  "IRMS", "IMN", "IDC", "IRMN",
                                             "IAC",  "P",   "S",   "Q",    "LAMB", "PHI",  "FU",  "FI"};
// The vector words of an element (at order 1) and of a sum group.
const QList<QByteArray> kVectorFunctions = {"PHIK", "UK", "IK", "PK", "SK", "QK", "LAMBDAK"};
const QList<QByteArray> kPhaseFunctions = {"PHI_U1U2", "PHI_U1U3", "PHI_U1I1", "PHI_U2I2", "PHI_U3I3"};
const QList<QByteArray> kHarmonicFunctions = {"UTHD", "ITHD", "PTHD", "UTHF", "ITHF",
                                              "UTIF", "ITIF", "HVF",  "HCF",  "KFAC"};

// Element, sum-group and order fields as the value rule takes them, made
// once: the blocks name them for every value they send.
const QByteArray& elementName(int e) {
  static const QByteArray names[] = {"", "1", "2", "3", "4", "5", "6"};
  return names[e];
}
const QByteArray& sigmaName(int g) {
  static const QByteArray names[] = {"SIGMA", "SIGMB", "SIGMC"};
  return names[g];
}
const QByteArray kFirstOrder = "1";
const QList<QByteArray> kPllFunctions = {"FPLL", "FPLL2"};

quint32 intWord(qint64 v) { return quint32(qint32(v)); }
// A range value as the range table writes it, rounded to single precision.
quint32 rangeWord(const QByteArray& text) { return std::bit_cast<quint32>(std::strtof(text.constData(), nullptr)); }
quint32 flagWord(bool on) { return FloatWord(on ? 1.0 : 0.0); }

// Values to send, with the words a test pinned in place of some of them.
struct Readings {
  QList<double> values;
  QHash<qsizetype, quint32> pins;  // position -> the word sent there

  void add(double v, std::optional<quint32> pin = std::nullopt) {
    if (pin) pins.insert(values.size(), *pin);
    values.append(v);
  }
  quint32 word(qsizetype i) const {
    if (pins.isEmpty()) return FloatWord(values[i]);
    const auto it = pins.constFind(i);
    return it != pins.constEnd() ? it.value() : FloatWord(values[i]);
  }
  qsizetype size() const { return values.size(); }
  // Empty again, keeping the memory for the next block.
  void clear() {
    values.clear();
    if (!pins.isEmpty()) pins.clear();
  }
};

// A measurement item setting ("URMS,1", "UK,SIGMA,3", "NONE") split into
// the fields the value rule takes.
struct Item {
  QByteArray function, element, order;
  bool none = false;

  explicit Item(const QByteArray& text) {
    const QList<QByteArray> f = text.split(',');
    function = f.value(0);
    element = f.value(1);
    order = f.value(2);
    none = function == "NONE";
  }
};

// Values as the output format says: a float block in the byte order of
// order, or text.
void sendValues(CommandContext& c, const Model& m, const Readings& r, const char* format, const char* order) {
  const QList<double>& values = r.values;
  if (m.value(format, 0, "ASC") != "FLO") {
    QByteArray text;
    for (qsizetype i = 0; i < values.size(); ++i) {
      if (i) text.append(',');
      const auto pin = r.pins.constFind(i);
      text.append(pin != r.pins.constEnd() ? WordText(pin.value()) : ValueText(values[i]));
    }
    return c.reply(text);
  }
  std::vector<quint32> words;
  words.reserve(size_t(values.size()));
  for (qsizetype i = 0; i < r.size(); ++i) words.push_back(r.word(i));
  SendWords(c, words, m.value(order, 0, "MSBF") == "LSBF");
}

// The update counter, the holds and what they freeze.
struct Data {
  Data(Model& model, std::shared_ptr<const HeldUpdates> h) : m(model), held(std::move(h)) {}

  Model& m;
  std::shared_ptr<const HeldUpdates> held;

  // What the blocks build from, kept from one block to the next: the normal
  // items split into their fields (made again when a setting changed) and
  // the buffers the values go into.
  struct Read {
    quint64 generation = ~quint64(0);
    std::vector<Item> items;  // ":NUM:NORM:ITEM<n>" up to ":NUM:NORM:NUM"
    bool lsbf = false;        // ":NUM:BYT LSBF"
    Signals::Settings signalSettings;
    // The motor (speed, torque) and AUX (1, 2) inputs: auto range and range.
    struct Input {
      bool autoOn = false;
      QByteArray range;
    } inputs[4];
  } read;
  std::vector<quint32> words;
  Readings readings;

  const Read& settings() {
    if (read.generation == m.settingsGeneration()) return read;
    read.items.clear();
    const int n = m.value("NUM:NORM:NUM", 0, "1000").toInt();
    read.items.reserve(size_t(qMax(0, n)));
    for (int i = 1; i <= n; ++i) read.items.emplace_back(m.value("NUM:NORM:ITEM#", i, "NONE"));
    read.lsbf = m.value("NUM:BYT", 0, "MSBF") == "LSBF";
    read.signalSettings = Signals::Settings::Of(m);
    int k = 0;
    for (const char* input : {"SPE", "TORQ"}) {
      const QByteArray p = "MOT:" + QByteArray(input) + ':';
      read.inputs[k++] = {m.value(p + "AUTO", 0, "0") == "1", m.value(p + "RANG", 0, "1.0E+00")};
    }
    for (int a = 1; a <= 2; ++a)
      read.inputs[k++] = {m.value("AUX#:AUTO", a, "0") == "1", m.value("AUX#:RANG", a, "50.0E-03")};
    read.generation = m.settingsGeneration();
    return read;
  }
  const std::vector<Item>& items() { return settings().items; }

  // The counter word steps at the tick that sets the ready bit.
  Moment numeric() const { return held->numeric(); }
  Moment wave() const { return held->wave(); }

  // ---- Blocks ----

  // The word a test pinned for an item; none: the value rule's.
  std::optional<quint32> pin(const QByteArray& f, const QByteArray& element, const QByteArray& order) const {
    return m.pinned ? m.pinned(f, element, order) : std::nullopt;
  }
  std::optional<quint32> itemPin(const Item& item) const {
    return item.none ? std::nullopt : pin(item.function, item.element, item.order);
  }
  double itemValue(const Signals& s, const Item& item) const { return s.item(item.function, item.element, item.order); }
  quint32 itemWord(const Signals& s, const QByteArray& f, const QByteArray& element,
                   const QByteArray& order = {}) const {
    const std::optional<quint32> p = pin(f, element, order);
    return p ? *p : FloatWord(s.item(f, element, order));
  }

  void normalValues(CommandContext& c) {
    const Signals s(m, numeric());
    Readings& r = readings;
    r.clear();
    for (const Item& item : items()) r.add(itemValue(s, item), itemPin(item));
    sendValues(c, m, r, "NUM:FORM", "NUM:BYT");
  }

  // The list items' values: item k, or every item up to the list count.
  // A pinned item order replaces its value up to the list's highest order.
  void listValues(const Signals& s, int k, Readings& r) const {
    const int maxOrder = m.value("NUM:LIST:ORD", 0, "100").toInt();
    const int count = m.value("NUM:LIST:NUM", 0, "64").toInt();
    for (int i = k ? k : 1; i <= (k ? k : count); ++i) {
      const QByteArray item = m.value("NUM:LIST:ITEM#", i, "NONE");
      const qsizetype at = r.size();
      s.listValues(item, maxOrder, r.values);
      const QList<QByteArray> f = item.split(',');
      const bool pinnable = f.size() >= 2 && f[0] != "NONE";
      if (!pinnable || !m.pinned) continue;
      const QByteArray function = Signals::ListFunction(f[0]);
      for (qsizetype j = 0; at + j < r.size() && j - 1 <= maxOrder; ++j)
        if (const std::optional<quint32> p = pin(function, f[1], Signals::ListOrder(int(j)))) r.pins.insert(at + j, *p);
    }
  }

  void listQuery(CommandContext& c) {
    if (!Admit(m, c, [](const Model& m) { return m.harmonics(); })) return;
    qint64 k = 0;
    if (!OptionalNumber(c, 0, 64, &k)) return;
    if (!c.cmd.args.isEmpty() && k < 1) return c.error(-224, "Illegal parameter value");
    readings.clear();
    listValues(Signals(m, numeric()), int(k), readings);
    sendValues(c, m, readings, "NUM:FORM", "NUM:BYT");
  }

  // High-speed values: 30 samples of each item; the maxima and minima
  // enclose each sample.
  void highSpeed(CommandContext& c, int which) {
    if (!Admit(m, c, HasOption("HS"))) return;
    qint64 n = 0;
    if (!OptionalNumber(c, 0, kHighSpeedSamples, &n)) return;
    const Signals s(m, numeric());
    const int items = m.value("NUM:HSP:NUM", 0, "30").toInt();
    Readings& r = readings;
    r.clear();
    for (int i = 1; i <= items; ++i) {
      const Item item(m.value("NUM:HSP:ITEM#", i, "NONE"));
      const double base = itemValue(s, item);
      const std::optional<quint32> pinned = itemPin(item);
      for (int k = 0; k < kHighSpeedSamples; ++k) {
        const double v = base * (1 + 0.01 * std::sin(2 * 3.14159265358979323846 * k / kHighSpeedSamples));
        r.add(v + which * 0.005 * std::fabs(base), pinned);
      }
    }
    sendValues(c, m, r, "NUM:FORM", "NUM:BYT");
  }

  void rangeRecord(std::vector<quint32>& w, bool present, bool autoOn, bool sensor, const QByteArray& range) {
    w.push_back(present ? flagWord(autoOn) : 0);
    w.push_back(present ? flagWord(sensor) : 0);
    w.push_back(present ? rangeWord(range) : 0);
  }

  void prime(CommandContext& c) {
    qint64 mask = 0;
    if (!OptionalNumber(c, 0, 0x7FFFFFFF, &mask)) return;
    const Moment x = numeric();
    const Read& set = settings();
    const Signals s(m, x, set.signalSettings);
    std::vector<quint32>& w = words;
    w.clear();
    w.push_back(intWord(x.update % kCounterWrap));
    for (int e = 1; e <= Model::kMaxElements; ++e) {
      const ElementRanges& r = m.ranges[e];
      const RangeGroup& g = m.rangeGroup(RangeKind::Voltage, e);
      rangeRecord(w, e <= m.elements(), r.voltageAuto, false, g.value(r.voltage));
    }
    for (int e = 1; e <= Model::kMaxElements; ++e) {
      const ElementRanges& r = m.ranges[e];
      const QByteArray range = r.sensorTerminal ? m.rangeGroup(RangeKind::Sensor, e).value(r.sensor)
                                                : m.rangeGroup(RangeKind::Direct, e).value(r.direct);
      rangeRecord(w, e <= m.elements(), r.currentAuto, r.sensorTerminal, range);
    }
    const bool motor = m.option("MTR"), aux = m.option("AUX");
    for (int k = motor ? 0 : 2; k < (aux ? 4 : 2); ++k)
      rangeRecord(w, true, set.inputs[k].autoOn, false, set.inputs[k].range);
    if (!motor && !aux) w.insert(w.end(), 6, quint32(0));
    for (int e = 1; e <= Model::kMaxElements; ++e) w.push_back(intWord(x.integration[e].state));

    const auto values = [&](const QList<QByteArray>& functions, const QByteArray& element) {
      for (const QByteArray& f : functions) w.push_back(itemWord(s, f, element));
    };
    for (int e = 1; e <= Model::kMaxElements; ++e)
      if (mask & (kElementBit << (e - 1))) values(kElementFunctions, elementName(e));
    for (int g = 0; g < 3; ++g)
      if (mask & (kSigmaBit << g)) values(kElementFunctions, sigmaName(g));
    if (mask & kItemsBit) {
      for (const Item& item : set.items) {
        if (item.none) {
          w.push_back(kNoData);
          continue;
        }
        const std::optional<quint32> p = itemPin(item);
        w.push_back(p ? *p : FloatWord(itemValue(s, item)));
      }
    }
    if (m.harmonics()) {
      for (int e = 1; e <= Model::kMaxElements; ++e)
        if (mask & (kHarmonicBit << (e - 1))) values(kHarmonicFunctions, elementName(e));
      if (mask & kPllBit) values(kPllFunctions, elementName(0));
    }
    // The vector words: per element its own U-I angle and the fundamental's
    // U, I, P, S, Q and λ; per sum group its five phase differences.
    if (mask & kStatusBit) {
      for (int e = 1; e <= Model::kMaxElements; ++e)
        for (const QByteArray& f : kVectorFunctions) w.push_back(itemWord(s, f, elementName(e), kFirstOrder));
      for (int g = 0; g < 3; ++g)
        for (const QByteArray& f : kPhaseFunctions) w.push_back(itemWord(s, f, sigmaName(g)));
    }
    if (m.harmonics() && (mask & kListBit)) {
      Readings& list = readings;
      list.clear();
      listValues(s, 0, list);
      for (qsizetype i = 0; i < list.size(); ++i) w.push_back(list.word(i));
    }
    if (m.kindER()) {
      // Which parts of the data this update renewed: power, motor, AUX,
      // waveform, harmonics (1 renewed, 0 none of that kind).
      w.push_back(1);
      w.push_back(motor ? 1 : 0);
      w.push_back(aux ? 1 : 0);
      w.push_back(1);
      w.push_back(m.harmonics() ? 1 : 0);
    }
    SendWords(c, w, set.lsbf);
  }

  void waveSend(CommandContext& c) {
    const Signals s(m, wave());
    const QByteArray trace = m.value("WAV:TRAC", 0, "U1");
    const int start = m.value("WAV:STAR", 0, "0").toInt();
    const int end = m.value("WAV:END", 0, "0").toInt();
    Readings& r = readings;
    r.clear();
    for (int p = qMin(start, end); p <= qMax(start, end); ++p) r.add(s.sample(trace, p));
    sendValues(c, m, r, "WAV:FORM", "WAV:BYT");
  }
};

}  // namespace

void InstallDataGroups(Model& model) {
  auto d = std::make_shared<Data>(model, InstallHolds(model));
  Instrument& inst = model.instrument;

  const QList<QByteArray> orders = {"MSBF", "LSBF"};
  AddPlain(model, "NUM:BYT", "MSBF", TokenValue(orders));
  AddPlain(model, "WAV:BYT", "MSBF", TokenValue(orders));

  RegisterHandlers(inst, "NUM:NORM:VAL", nullptr, [d](CommandContext& c) { d->normalValues(c); });
  RegisterHandlers(inst, "NUM:LIST:VAL", nullptr, [d](CommandContext& c) { d->listQuery(c); });
  RegisterHandlers(inst, "NUM:HSP:VAL", nullptr, [d](CommandContext& c) { d->highSpeed(c, 0); });
  RegisterHandlers(inst, "NUM:HSP:MAX", nullptr, [d](CommandContext& c) { d->highSpeed(c, 1); });
  RegisterHandlers(inst, "NUM:HSP:MIN", nullptr, [d](CommandContext& c) { d->highSpeed(c, -1); });
  RegisterHandlers(inst, "NUM:PRIM", nullptr, [d](CommandContext& c) { d->prime(c); });
  RegisterHandlers(inst, "WAV:SEND", nullptr, [d](CommandContext& c) { d->waveSend(c); });
  RegisterHandlers(inst, "WAV:DAT", nullptr,
                   [d](CommandContext& c) { c.reply(QByteArray::number(d->wave().update % kCounterWrap)); });
}

}  // namespace sim::qx7300

namespace sim::qx7300 {

Moment HeldUpdates::now() const {
  Moment x;
  x.update = m_.instrument.updateCount();
  if (m_.integration)
    for (int e = 1; e <= m_.elements(); ++e) x.integration[e] = m_.integration(e);
  return x;
}

void HeldUpdates::sync(bool renew) {
  if (renew) holds_.wave.reset();
  holds_.sync(m_, [this] { return now(); });
}

std::shared_ptr<const HeldUpdates> InstallHolds(Model& model) {
  auto held = std::make_shared<HeldUpdates>(model);
  model.instrument.addResetHook([held] { held->sync(); });
  for (const char* pattern : {"HOLD", "NUM:HOLD", "WAV:HOLD"}) {
    Setting s;
    s.pattern = pattern;
    s.fallback = "0";
    s.parse = BoolValue();
    const bool renew = s.pattern == "WAV:HOLD";
    s.after = [held, renew](Model&, int, const QByteArray&, const QByteArray&) { held->sync(renew); };
    Register(model, s);
  }
  return held;
}

bool OptionalNumber(CommandContext& c, qint64 min, qint64 max, qint64* value) {
  *value = 0;
  if (c.cmd.args.isEmpty()) return true;
  if (c.cmd.args.size() == 1 && !c.cmd.argIsString[0] && ParseInteger(c.cmd.args[0], min, max, value)) return true;
  c.error(-224, "Illegal parameter value");
  return false;
}

QByteArray WordText(quint32 word) {
  return word == kNoData ? QByteArray("NAN") : ValueText(std::bit_cast<float>(word));
}

}  // namespace sim::qx7300
