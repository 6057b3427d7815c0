#include "sim/Qx8500Blocks.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "sim/CommandTable.h"
#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx7300Data.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Signals.h"
#include "sim/ValueBlocks.h"

namespace sim {
namespace {

using qx7300::Model;
using qx7300::Moment;
using qx7300::Signals;

constexpr int kQx8500BlockElements = 4;
constexpr int kQx8500ListValues = 102;  // Total, DC, orders 1 to 100
constexpr int kNormalItems = 255;
constexpr int kListItems = 64;

// Request bits of the prime block.
constexpr qint64 kQx8500ElementBit = 0x1;  // to 0x8, elements 1 to 4
constexpr qint64 kQx8500SigmaBit = 0x10;   // and 0x20, sum groups A and B
constexpr qint64 kQx8500ItemsBit = 0x40;
constexpr qint64 kQx8500HarmonicBit = 0x100;  // to 0x800, elements 1 to 4
constexpr qint64 kQx8500PllBit = 0x1000;
constexpr qint64 kQx8500ListBit = 0x4000;

// The values of an element or sum-group word group, and of an element's
// harmonic group, in word order. The group is read by list column: U and
// its five variants (rms, mean, dc, rectified mean and ac), I and its
// five, then P, S, Q, PF, Phi, FreqU and FreqI.
const QList<QByteArray> kGroupFunctions = {"U",    "URMS", "UMN", "UDC", "URMN", "UAC",  "I",   "IRMS", "IMN", "IDC",
                                           "IRMN", "IAC",  "P",   "S",   "Q",    "LAMB", "PHI", "FU",   "FI"};
const QList<QByteArray> kQx8500HarmonicFunctions = {"UTHD", "ITHD", "PTHD", "UTHF", "ITHF",
                                                    "UTIF", "ITIF", "HVF",  "HCF"};

quint32 textWord(const QByteArray& text) { return std::bit_cast<quint32>(std::strtof(text.constData(), nullptr)); }

// A measurement item of this command set in the value rule's terms: "U"
// and "I" are the true rms values, and a function with a harmonic order is
// that order's value.
struct Qx8500Item {
  QByteArray function, element, order;
  bool none = false;
  explicit Qx8500Item(const QByteArray& text) {
    const QList<QByteArray> f = text.split(',');
    function = f.value(0);
    element = f.value(1);
    order = f.value(2);
    none = function.isEmpty() || function == "NONE";
    const bool ordered = !order.isEmpty() && order != "TOT";
    if (ordered) {
      function = Signals::ListFunction(function);
    } else if (function == "U" || function == "I") {
      function += "RMS";
    }
  }
  double value(const Signals& s) const { return none ? qx7300::kNone : s.item(function, element, order); }
};

struct Blocks {
  Blocks(Model& model, Qx8500RangeTexts texts)
      : m(model), ranges(std::move(texts)), held(qx7300::InstallHolds(model)) {}

  Model& m;
  Qx8500RangeTexts ranges;
  std::shared_ptr<const qx7300::HeldUpdates> held;
  std::vector<quint32> words;

  Moment numeric() const { return held->numeric(); }
  Moment wave() const { return held->wave(); }

  void send(CommandContext& c, const char* format) {
    if (m.value(format, 0, "ASC") == "FLO") return SendWords(c, words, false);
    QByteArray text;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (i) text.append(',');
      text.append(qx7300::WordText(words[i]));
    }
    c.reply(text);
  }

  void normalItems(const Signals& s) {
    for (int i = 1; i <= ItemCount(m, "NUM:NORM:NUM", kNormalItems); ++i)
      words.push_back(qx7300::FloatWord(Qx8500Item(m.value("NUM:NORM:ITEM#", i, "NONE")).value(s)));
  }

  // List item k, or every item up to the list count: 102 values each.
  void listItems(const Signals& s, int k) {
    QList<double> values;
    for (int i = k ? k : 1; i <= (k ? k : ItemCount(m, "NUM:LIST:NUM", kListItems)); ++i) {
      values.clear();
      const QByteArray item = m.value("NUM:LIST:ITEM#", i, "NONE");
      if (item != "NONE") s.listValues(item, m.value("NUM:LIST:ORD", 0, "100").toInt(), values);
      for (int j = 0; j < kQx8500ListValues; ++j)
        words.push_back(qx7300::FloatWord(j < values.size() ? values[j] : qx7300::kNone));
    }
  }

  void normalQuery(CommandContext& c) {
    words.clear();
    normalItems(Signals(m, numeric()));
    send(c, "NUM:FORM");
  }

  void listQuery(CommandContext& c) {
    if (!m.harmonics()) return c.error(-113, "Undefined header");
    qint64 k = 0;
    if (!qx7300::OptionalNumber(c, 1, kListItems, &k)) return;
    words.clear();
    listItems(Signals(m, numeric()), int(k));
    send(c, "NUM:FORM");
  }

  // One value of the cycle-by-cycle item per cycle.
  void cycleQuery(CommandContext& c) {
    const Signals s(m, numeric());
    const double base = Qx8500Item("U,1").value(s);
    words.clear();
    const int cycles = m.value("CBC:COUN", 0, "100").toInt();
    for (int k = 0; k < cycles; ++k) words.push_back(qx7300::FloatWord(base * (1 + 0.001 * std::sin(0.1 * k))));
    send(c, "NUM:FORM");
  }

  double sample(const Signals& s, const QByteArray& trace, int p) const {
    // The computed traces: the instantaneous power of element 1 and of the
    // last element.
    if (trace == "MATH1" || trace == "MATH2") {
      const QByteArray e = trace == "MATH1" ? "1" : QByteArray::number(m.elements());
      return s.sample("U" + e, p) * s.sample("I" + e, p);
    }
    return s.sample(trace, p);
  }

  void waveQuery(CommandContext& c) {
    const Signals s(m, wave());
    const QByteArray trace = m.value("WAV:TRAC", 0, "U1");
    const int start = m.value("WAV:STAR", 0, "0").toInt();
    const int end = m.value("WAV:END", 0, "1001").toInt();
    words.clear();
    for (int p = qMin(start, end); p <= qMax(start, end); ++p) words.push_back(qx7300::FloatWord(sample(s, trace, p)));
    send(c, "WAV:FORM");
  }

  // The prime block: no counter word; the four voltage and four current
  // range records, then the groups of the request mask.
  void prime(CommandContext& c) {
    qint64 mask = 0;
    if (!qx7300::OptionalNumber(c, 0, 0x7FFFFFFF, &mask)) return;
    const Signals s(m, numeric());
    words.clear();
    const float off = 0.0f;
    for (int e = 1; e <= kQx8500BlockElements; ++e) {
      const bool present = e <= m.elements();
      words.push_back(present && m.value("INP:VOLT:AUTO:ELEM#", e, "0") == "1" ? std::bit_cast<quint32>(1.0f) : 0);
      words.push_back(std::bit_cast<quint32>(off));
      words.push_back(present ? textWord(ranges.voltage(e)) : 0);
    }
    for (int e = 1; e <= kQx8500BlockElements; ++e) {
      const bool present = e <= m.elements();
      const bool sensor = m.value("INP:CURR:TERM:ELEM#", e, "DIR") == "SENS";
      QByteArray range = present ? ranges.current(e) : QByteArray();
      if (range.startsWith("EXT,")) range = range.mid(4);
      words.push_back(present && m.value("INP:CURR:AUTO:ELEM#", e, "0") == "1" ? std::bit_cast<quint32>(1.0f) : 0);
      words.push_back(present && sensor ? std::bit_cast<quint32>(1.0f) : 0);
      words.push_back(present ? textWord(range) : 0);
    }
    const auto group = [&](const QList<QByteArray>& functions, const QByteArray& element) {
      for (const QByteArray& f : functions)
        words.push_back(qx7300::FloatWord(s.item(Qx8500Item(f + ',' + element).function, element, {})));
    };
    for (int e = 1; e <= kQx8500BlockElements; ++e)
      if (mask & (kQx8500ElementBit << (e - 1))) group(kGroupFunctions, QByteArray::number(e));
    for (int g = 0; g < 2; ++g)
      if (mask & (kQx8500SigmaBit << g)) group(kGroupFunctions, g == 0 ? "SIGMA" : "SIGMB");
    if (mask & kQx8500ItemsBit) normalItems(s);
    if (m.harmonics()) {
      for (int e = 1; e <= kQx8500BlockElements; ++e)
        if (mask & (kQx8500HarmonicBit << (e - 1))) group(kQx8500HarmonicFunctions, QByteArray::number(e));
      if (mask & kQx8500PllBit) words.push_back(qx7300::FloatWord(s.item("FPLL", {}, {})));
      if (mask & kQx8500ListBit) listItems(s, 0);
    }
    SendWords(c, words, false);
  }
};

}  // namespace

void InstallQx8500Blocks(Model& model, Qx8500RangeTexts ranges) {
  // The signal is scaled to the ranges the range records show; a value
  // beyond them travels as 9.9E+37.
  model.inputScale = [m = &model, texts = ranges](int e, bool current) {
    QByteArray range = current ? texts.current(e) : texts.voltage(e);
    const bool sensor = range.startsWith("EXT,");
    if (sensor) range = range.mid(4);
    return Model::InputScale{double(std::strtof(range.constData(), nullptr)), demo::CrestFactor(m->crestFactor),
                             sensor};
  };
  model.overRangeInfinity = false;
  // The 1002 points of ":WAV:STAR" 0 to ":WAV:END" 1001.
  model.wavePoints = 1002;
  model.waveTdivDefault = "5.0E-03";
  model.levels = demo::InstallLevels(model.instrument, [m = &model] { return m->elements(); });
  auto b = std::make_shared<Blocks>(model, std::move(ranges));
  Instrument& inst = model.instrument;
  qx7300::AddPlain(model, "WAV:BYT", "MSBF", qx7300::TokenValue(QList<QByteArray>{"MSBF", "LSBF"}));
  qx7300::RegisterHandlers(inst, "NUM:NORM:VAL", nullptr, [b](CommandContext& c) { b->normalQuery(c); });
  qx7300::RegisterHandlers(inst, "NUM:LIST:VAL", nullptr, [b](CommandContext& c) { b->listQuery(c); });
  qx7300::RegisterHandlers(inst, "NUM:CBC:VAL", nullptr, [b](CommandContext& c) {
    if (!(b->m.option("CC") || b->m.kind() == 15)) return c.error(-113, "Undefined header");
    b->cycleQuery(c);
  });
  qx7300::RegisterHandlers(inst, "NUM:PRIM", nullptr, [b](CommandContext& c) { b->prime(c); });
  qx7300::RegisterHandlers(inst, "WAV:SEND", nullptr, [b](CommandContext& c) { b->waveQuery(c); });
  // Clears the trend display: nothing the blocks keep.
  qx7300::RegisterHandlers(
      inst, "DISP:TREN:CLE", [](CommandContext&) {}, nullptr);
}

}  // namespace sim
