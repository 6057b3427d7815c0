// The measured data of the QX600 profiles: normal and list values, the
// waveform, the prime block (the range status of mask 0, else the groups
// the request mask names) and the holds, from the QX7300 profile's value
// rule.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "sim/Instrument.h"
#include "sim/Numbers.h"
#include "sim/Qx600.h"
#include "sim/Qx7300Data.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Signals.h"
#include "sim/ValueBlocks.h"

namespace sim {
namespace {

using qx7300::Model;
using qx7300::Moment;
using qx7300::Signals;

// The update counter travels modulo 65536, so update 65537 is sent as 1.
constexpr qint64 kQx600CounterWrap = 0x10000;
// The prime block has a fixed place for three elements, whatever the model's element count.
constexpr int kQx600DataElements = 3;
constexpr int kQx600ListValues = 52;  // total, DC, orders 1 to 50
constexpr int kQx600WavePoints = 1002;

// Request bits of the prime block.
constexpr qint64 kQx600ElementBit = 0x1;  // to 0x4, elements 1 to 3
// The element bits are found by shifting 0x1 left, which puts element 3 at 0x4 and leaves 0x8 as
// the next bit. The harmonic bits work the same way from 0x100.
constexpr qint64 kQx600SigmaBit = 0x8;
constexpr qint64 kQx600ItemsBit = 0x10;
constexpr qint64 kQx600HarmonicBit = 0x100;  // to 0x400, elements 1 to 3
constexpr qint64 kQx600PllBit = 0x800;
constexpr qint64 kStatusBit = 0x1000;
constexpr qint64 kQx600ListBit = 0x2000;

// These lists set the order of the words in the prime block: 17 for an element or SIGMA, then
// three harmonic, seven vector and five phase functions in their groups. Reordering or adding a
// name shifts the words that follow.
const QList<QByteArray> kQx600ElementFunctions = {"URMS", "UMN", "UDC", "URMN", "UAC",  "IRMS", "IMN", "IDC", "IRMN",
                                                  "IAC",  "P",   "S",   "Q",    "LAMB", "PHI",  "FU",  "FI"};
const QList<QByteArray> kQx600HarmonicFunctions = {"UTHD", "ITHD", "PTHD"};
const QList<QByteArray> kVectorFunctions = {"PHIK", "UK", "IK", "PK", "SK", "QK", "LAMBDAK"};
const QList<QByteArray> kPhaseFunctions = {"PHI_U1U2", "PHI_U1U3", "PHI_U1I1", "PHI_U1I2", "PHI_U1I3"};

// Converts the range text straight to single precision and sends its bit pattern: 15.0E+00 becomes
// 0x41700000. An empty text gives 0.
quint32 RangeWord(const QByteArray& text) { return std::bit_cast<quint32>(std::strtof(text.constData(), nullptr)); }

// An item setting split once into its fields. "URMS,1" leaves the order empty, as missing fields
// read as empty texts.
struct Qx600Item {
  QByteArray function, element, order;
  bool none = false;
  explicit Qx600Item(const QByteArray& text) {
    const QList<QByteArray> f = text.split(',');
    function = f.value(0);
    element = f.value(1);
    order = f.value(2);
    none = function == "NONE" || function.isEmpty();
  }
};

// Values as the output format says: a big-endian float block (the wave in
// its byte order) or text.
void SendValues(CommandContext& c, const Model& m, const QList<double>& values, const char* format, bool lsbf) {
  // The format argument is the name of a setting, NUM:FORM or WAV:FORM. Anything but FLO sends
  // text, and the byte order matters only for the binary block.
  if (m.value(format, 0, "ASC") != "FLO") {
    QByteArray text;
    for (qsizetype i = 0; i < values.size(); ++i) {
      if (i) text.append(',');
      text.append(ValueText(values[i]));
    }
    return c.reply(text);
  }
  std::vector<quint32> words;
  words.reserve(size_t(values.size()));
  for (double v : values) words.push_back(qx7300::FloatWord(v));
  SendWords(c, words, lsbf);
}

// State shared by the data queries. Values are computed when asked for, from the update that the
// holds name, and nothing is cached here. The model is held by reference and must outlive this
// object; constructing it also installs the holds on the model.
struct Qx600Data {
  Qx600Data(Model& model, std::shared_ptr<const Qx600Ranges> r)
      : m(model), ranges(std::move(r)), held(qx7300::InstallHolds(model)) {}

  Model& m;
  std::shared_ptr<const Qx600Ranges> ranges;
  std::shared_ptr<const qx7300::HeldUpdates> held;

  // Numbers and waveform have separate moments. A query takes its moment once, so that all values
  // of one reply belong to the same update.
  Moment numeric() const { return held->numeric(); }
  Moment wave() const { return held->wave(); }

  std::vector<Qx600Item> normalItems() const {
    const QByteArray count = m.value("NUM:NORM:NUM", 0, "ALL");
    const int n = count == "ALL" ? 255 : count.toInt();
    std::vector<Qx600Item> items;
    // NONE items are kept in the list, so each value stays at the position of its item number.
    for (int i = 1; i <= n; ++i) items.emplace_back(m.value("NUM:NORM:ITEM#", i, "NONE"));
    return items;
  }
  double value(const Signals& s, const Qx600Item& item) const {
    // An unused item gives NaN to hold its place in the reply.
    return item.none ? std::nan("") : s.item(item.function, item.element, item.order);
  }

  void normalValues(CommandContext& c) const {
    const Signals s(m, numeric());
    QList<double> values;
    for (const Qx600Item& item : normalItems()) values << value(s, item);
    SendValues(c, m, values, "NUM:FORM", false);
  }

  // 52 values per list item: item k, or every item up to the list count.
  void listValues(const Signals& s, int k, QList<double>& out) const {
    const QByteArray count = m.value("NUM:LIST:NUM", 0, "ALL");
    const int n = count == "ALL" ? 64 : count.toInt();
    const int order = m.value("NUM:LIST:ORD", 0, "50").toInt();
    // Item 0 stands for the whole list from 1 to the count. A given item is sent alone, even when
    // it lies beyond that count.
    for (int i = k ? k : 1; i <= (k ? k : n); ++i) {
      QList<double> all;
      s.listValues(m.value("NUM:LIST:ITEM#", i, "NONE"), order, all);
      // Pads a short list with NaN and cuts a long one, so an item takes exactly 52 values and a
      // reader can find item i at offset (i - 1) * 52. All 64 items make 3328 values.
      for (int j = 0; j < kQx600ListValues; ++j) out << (j < all.size() ? all[j] : std::nan(""));
    }
  }

  void listQuery(CommandContext& c) const {
    if (!qx7300::Admit(m, c, qx7300::HasOption("G5"))) return;
    qint64 k = 0;
    // No argument leaves 0, the whole list; an explicit 0 is refused because the range starts at
    // 1.
    if (!c.cmd.args.isEmpty() && !ParseInteger(c.cmd.args[0], 1, 64, &k))
      return c.error(-224, "Illegal parameter value");
    QList<double> values;
    listValues(Signals(m, numeric()), int(k), values);
    SendValues(c, m, values, "NUM:FORM", false);
  }

  void waveSend(CommandContext& c) const {
    const Signals s(m, wave());
    const QByteArray trace = m.value("WAV:TRAC", 0, "U1");
    const int start = m.value("WAV:STAR", 0, "0").toInt();
    const int end = m.value("WAV:END", 0, "1001").toInt();
    QList<double> values;
    // Both ends are included and may be given in reverse: start 900 and end 100 send the 801
    // points from 100 to 900 in rising order.
    for (int p = qMin(start, end); p <= qMax(start, end) && p < kQx600WavePoints; ++p) values << s.sample(trace, p);
    SendValues(c, m, values, "WAV:FORM", m.value("WAV:BYT", 0, "MSBF") == "LSBF");
  }

  // The range records: voltage {auto, 0, range}, current {auto, terminal,
  // range}, element 1 to 3 (an absent element sends zeros).
  void rangeRecords(std::vector<quint32>& w) const {
    for (int e = 1; e <= kQx600DataElements; ++e) {
      const bool present = e <= m.elements();
      w.push_back(present ? qx7300::FloatWord(m.value("INP:VOLT:AUTO:ELEM#", e, "0") == "1" ? 1 : 0) : 0);
      // Holds the place that the terminal word has in the current record, so both kinds are three
      // words long. Six records make 18 words.
      w.push_back(0);
      w.push_back(present ? RangeWord(Qx600VoltageRange(m, *ranges, e)) : 0);
    }
    for (int e = 1; e <= kQx600DataElements; ++e) {
      const bool present = e <= m.elements();
      w.push_back(present ? qx7300::FloatWord(m.value("INP:CURR:AUTO:ELEM#", e, "0") == "1" ? 1 : 0) : 0);
      w.push_back(present ? qx7300::FloatWord(Qx600SensorTerminal(m, e) ? 1 : 0) : 0);
      w.push_back(present ? RangeWord(Qx600CurrentRange(m, *ranges, e)) : 0);
    }
  }

  void prime(CommandContext& c) const {
    qint64 mask = 0;
    // A missing mask means 0 and asks for the range status.
    if (c.cmd.args.size() > 1 || (c.cmd.args.size() == 1 && !ParseInteger(c.cmd.args[0], 0, 0x7FFFFFFF, &mask)))
      return c.error(-224, "Illegal parameter value");
    const Moment x = numeric();
    // The single integrator's state is read from index 1, whatever the number of elements.
    const int integration = x.integration[1].state;
    std::vector<quint32> w;
    // Counter and range records open both forms of the block, 19 words in all. The status form
    // adds two more and ends at 21.
    w.push_back(quint32(qint32(x.update % kQx600CounterWrap)));
    rangeRecords(w);
    if (mask == 0) {
      // The range status: the integration code as an integer, then a spare word.
      w.push_back(quint32(qint32(integration)));
      w.push_back(0);
      return SendWords(c, w, false);
    }
    const Signals s(m, x);
    const auto values = [&](const QList<QByteArray>& functions, const QByteArray& element,
                            const QByteArray& order = {}) {
      for (const QByteArray& f : functions) w.push_back(qx7300::FloatWord(s.item(f, element, order)));
    };
    // Groups follow in a fixed order, whatever the mask. Mask 0x9 gives 19 + 17 + 17 = 53 words. A
    // requested element takes its 17 words even if the model doesn't have it.
    for (int e = 1; e <= kQx600DataElements; ++e)
      if (mask & (kQx600ElementBit << (e - 1))) values(kQx600ElementFunctions, QByteArray::number(e));
    if (mask & kQx600SigmaBit) values(kQx600ElementFunctions, "SIGMA");
    if (mask & kQx600ItemsBit)
      for (const Qx600Item& item : normalItems())
        w.push_back(item.none ? qx7300::kNoData : qx7300::FloatWord(value(s, item)));
    // Without G5 the harmonic, PLL and list bits add no words and raise no error, so the groups
    // behind them move forward.
    const bool g5 = m.option("G5");
    if (g5) {
      for (int e = 1; e <= kQx600DataElements; ++e)
        if (mask & (kQx600HarmonicBit << (e - 1))) values(kQx600HarmonicFunctions, QByteArray::number(e));
      // The harmonic groups' extra word: the PLL frequency.
      if (mask & kQx600PllBit) w.push_back(qx7300::FloatWord(s.item("FPLL", {}, {})));
    }
    if (mask & kStatusBit) {
      // Three elements of seven values and five phase angles make 26 words. Unlike the harmonic
      // groups, this one doesn't depend on G5.
      for (int e = 1; e <= kQx600DataElements; ++e) values(kVectorFunctions, QByteArray::number(e), "1");
      values(kPhaseFunctions, "SIGMA");
    }
    if (g5 && (mask & kQx600ListBit)) {
      QList<double> list;
      listValues(s, 0, list);
      for (double v : list) w.push_back(qx7300::FloatWord(v));
    }
    SendWords(c, w, false);
  }
};

}  // namespace

void InstallQx600Data(Model& model, std::shared_ptr<const Qx600Ranges> ranges) {
  // The signal is scaled to the ranges the range records show; a value
  // beyond them travels as 9.9E+37.
  model.inputScale = [m = &model, r = ranges](int e, bool current) {
    // Evaluated on each call with the same functions as the range queries, so the signal follows a
    // change of range, terminal or crest factor without further notice.
    const QByteArray range = current ? Qx600CurrentRange(*m, *r, e) : Qx600VoltageRange(*m, *r, e);
    return Model::InputScale{double(std::strtof(range.constData(), nullptr)), demo::CrestFactor(m->crestFactor),
                             current && Qx600SensorTerminal(*m, e)};
  };
  model.overRangeInfinity = false;
  model.wavePoints = kQx600WavePoints;
  // Has to match the default of DISP:WAVE:TDIV in Qx600.cpp, or the wave would be drawn on another
  // time base than the query reports until one is set.
  model.waveTdivDefault = "5.0E-03";
  model.levels = demo::InstallLevels(model.instrument, [m = &model] { return m->elements(); });
  // The pointer may be moved only now, after the scaling function above took its own copy. The
  // handlers below share this object and keep it alive.
  auto d = std::make_shared<Qx600Data>(model, std::move(ranges));
  Instrument& inst = model.instrument;
  qx7300::AddPlain(model, "WAV:BYT", "MSBF", qx7300::TokenValue(QList<QByteArray>{"MSBF", "LSBF"}));
  qx7300::RegisterHandlers(inst, "NUM:NORM:VAL", nullptr, [d](CommandContext& c) { d->normalValues(c); });
  qx7300::RegisterHandlers(inst, "NUM:LIST:VAL", nullptr, [d](CommandContext& c) { d->listQuery(c); });
  qx7300::RegisterHandlers(inst, "NUM:PRIM", nullptr, [d](CommandContext& c) { d->prime(c); });
  qx7300::RegisterHandlers(inst, "WAV:SEND", nullptr, [d](CommandContext& c) { d->waveSend(c); });
  qx7300::RegisterHandlers(inst, "WAV:DAT", nullptr, [d](CommandContext& c) {
    // Reports the counter of the wave's moment, the same one WAV:SEND draws its points from.
    c.reply(QByteArray::number(d->wave().update % kQx600CounterWrap));
  });
}

}  // namespace sim
