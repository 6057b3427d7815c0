/*
 * Lets the word a measurement item answers with be pinned by command. InstallValuePins makes one
 * table that two users share: the model's pinned hook, which looks items up, and SIM:VAL, which
 * sets, clears and reads the pins. Both reach the table through PinKey, so different spellings of
 * an item meet in one entry. ParsePinValue and PinText turn a pin's text into its float word and
 * back.
 */
#include "sim/Qx7300ValuePins.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "sim/Instrument.h"
#include "sim/Qx7300Model.h"
#include "sim/Qx7300Signals.h"

namespace sim::qx7300 {
namespace {

constexpr quint32 kInfWord = 0x7F800000;
constexpr quint32 kMinusInfWord = 0xFF800000;

// "<prefix><n>" with n from 1 to max.
bool isNumbered(const QByteArray& f, const char* prefix, int max) {
  const QByteArray p(prefix);
  if (!f.startsWith(p) || f.size() == p.size()) return false;
  bool ok = false;
  // The whole rest must be a number: with "F" and 20, "F20" passes, while "F21" is out of range
  // and "FPLL" leaves "PLL", which clears ok.
  const int n = f.mid(p.size()).toInt(&ok);
  return ok && n >= 1 && n <= max;
}

// The functions the value rule answers whatever the element.
bool elementless(const QByteArray& f) {
  static const QList<QByteArray> plain = {"FPLL", "FPLL2", "SPE", "TORQ", "SYNC", "SLIP", "PM", "AUX1", "AUX2"};
  return plain.contains(f) || isNumbered(f, "ETA", 4) || isNumbered(f, "F", 20) || isNumbered(f, "EV", 8);
}

void illegal(CommandContext& c) { c.error(-224, "Illegal parameter value"); }

// The item of the command's first `count` parameters in the form
// ":NUM:NORM:ITEM" takes and answers it; false (error queued) when it is
// not an item of this instrument.
bool itemKey(const Model& m, CommandContext& c, qsizetype count, QByteArray* key) {
  ScpiCommand item = c.cmd;
  // Both lists are cut to the same length, because argIsString is matched to args by index.
  item.args = c.cmd.args.mid(0, count);
  item.argIsString = c.cmd.argIsString.mid(0, count);
  QByteArray text;
  if (count < 1 || !ItemValue()(m, item, &text) || text == "NONE") {
    illegal(c);
    return false;
  }
  // The key comes from the answered text, not from what was typed; value() gives an empty field
  // where one is absent, and PinKey fills it in.
  const QList<QByteArray> f = text.split(',');
  *key = PinKey(f.value(0), f.value(1), f.value(2));
  return true;
}

}  // namespace

// Does not check the item, only settles its spelling: for a function F that takes an order, "f",
// "f,1" and "F,1,TOT" all become "F,1,TOT". An elementless function drops both other fields.
QByteArray PinKey(const QByteArray& function, const QByteArray& element, const QByteArray& order) {
  const QByteArray f = function.trimmed().toUpper();
  if (elementless(f)) return f;
  QByteArray e = element.trimmed().toUpper();
  if (e.isEmpty()) e = "1";
  if (e == "SIGM") e = "SIGMA";
  QByteArray key = f + ',' + e;
  if (Signals::TakesOrder(f)) {
    const QByteArray o = order.trimmed().toUpper();
    key += ',' + (o.isEmpty() ? QByteArray("TOT") : o);
  }
  return key;
}

// An empty word with a true result means AUTO, no pin; on false the word is left untouched.
bool ParsePinValue(const QByteArray& text, std::optional<quint32>* word) {
  const QByteArray t = text.trimmed().toUpper();
  static const QHash<QByteArray, quint32> special = {
      {"NODATA", kNoData}, {"ERROR", kPinErrorWord}, {"INF", kInfWord},
      {"+INF", kInfWord},  {"-INF", kMinusInfWord},  {"NAN", kPinNanWord},
  };
  if (t == "AUTO") {
    word->reset();
    return true;
  }
  if (const auto it = special.find(t); it != special.end()) {
    *word = it.value();
    return true;
  }
  // 1 becomes 0x3F800000; 1E39 is finite as a double but beyond the largest float, about 3.4E38,
  // and is refused.
  bool ok = false;
  const double v = t.toDouble(&ok);
  // A number must stay one in single precision.
  if (!ok || !std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
  *word = std::bit_cast<quint32>(float(v));
  return true;
}

// Compares bits, so a pin set as 9.91E+37 reads back as NODATA. Other numbers are rounded to six
// digits.
QByteArray PinText(quint32 word) {
  switch (word) {
    case kNoData: return "NODATA";
    case kPinErrorWord: return "ERROR";
    case kInfWord: return "INF";
    case kMinusInfWord: return "-INF";
    case kPinNanWord: return "NAN";
    default: break;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5E", double(std::bit_cast<float>(word)));
  return buf;
}

void InstallValuePins(Model& model) {
  // Test state: "*RST" leaves the pins as they are.
  auto pins = std::make_shared<QHash<QByteArray, quint32>>();
  model.pinned = [pins](const QByteArray& f, const QByteArray& e, const QByteArray& o) -> std::optional<quint32> {
    // Spares building a key for every value while nothing is pinned.
    if (pins->isEmpty()) return std::nullopt;
    const auto it = pins->constFind(PinKey(f, e, o));
    return it == pins->constEnd() ? std::nullopt : std::optional<quint32>(it.value());
  };
  // The handlers keep this bare pointer, so the model must outlive them.
  Model* m = &model;
  model.instrument.modelCommands().add(
      "SIM:VAL",
      [m, pins](CommandContext& c) {
        // <item>,<value>: the item's one to three fields, then the value.
        if (c.cmd.args.size() < 2) return c.error(-109, "Missing parameter");
        // Both the count of item fields and the index of the value: "U,1,230" gives 2.
        const qsizetype n = c.cmd.args.size() - 1;
        std::optional<quint32> word;
        if (c.cmd.argIsString[n] || !ParsePinValue(c.cmd.args[n], &word)) return illegal(c);
        QByteArray key;
        // itemKey has already queued the error, and the table is still unchanged.
        if (!itemKey(*m, c, n, &key)) return;
        if (word)
          pins->insert(key, *word);
        else
          pins->remove(key);
      },
      [m, pins](CommandContext& c) {
        if (c.cmd.args.isEmpty()) return c.error(-109, "Missing parameter");
        QByteArray key;
        if (!itemKey(*m, c, c.cmd.args.size(), &key)) return;
        const auto it = pins->constFind(key);
        c.replyRaw(it == pins->constEnd() ? QByteArray("AUTO") : PinText(it.value()));
      });
}

}  // namespace sim::qx7300
