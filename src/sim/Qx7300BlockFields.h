#pragma once

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/Instrument.h"
#include "sim/Qx7300Model.h"

// The pieces the setup blocks are written in (Qx7300Blocks.h): big-endian
// fields, codecs between a setting's reply and a block number, the three
// words of a measurement item, and the projection table every setting group
// adds its fields to. Each group's fields live in a file of their own
// (Qx7300Blocks<Group>.cpp); Qx7300Blocks.cpp adds them in a fixed order and
// answers the block commands.
namespace sim::qx7300::blocks {

// ---- Big-endian access ----

qint64 readInt(const QByteArray& b, int offset, int bytes);
void writeInt(QByteArray& b, int offset, int bytes, qint64 value);

enum class Kind { I16, I32, F32, F64 };

double readField(const QByteArray& b, int offset, Kind k);
// Integers go in truncated toward zero, the way the instrument stores a
// scaled value; a value within a millionth of the next integer counts as it
// (4.35 x 10000 is 43500, not 43499.999...).
qint64 truncated(double v);
void writeField(QByteArray& b, int offset, Kind k, double v);
QByteArray format(const char* fmt, double v);
std::optional<double> number(const QByteArray& text);

// ---- Codecs: a setting's reply text to a block number and back ----

// encode: the field's number for the stored reply (none: the field keeps
// its bytes). decode: the reply for a number written into the block, given
// the stored one (none: the setting stays).
// exact (optional): decode's reply with every digit of the number, which a
// strict instrument holds to the setting's range (a number beyond it may
// round into it in the reply's own format); none: decode's reply.
struct Codec {
  std::function<std::optional<double>(const Model&, const QByteArray& reply)> encode;
  std::function<std::optional<QByteArray>(const Model&, double v, const QByteArray& reply)> decode;
  std::function<std::optional<QByteArray>(const Model&, double v, const QByteArray& reply)> exact = {};
};

// The position of the reply in a list of tokens, plus base.
Codec positions(Tokens tokens, int base = 0);
Codec positions(QList<QByteArray> tokens, int base = 0);
// Tokens with codes of their own.
Codec codes(QList<QByteArray> tokens, QList<int> values);
// On/off: "1" for any nonzero number.
Codec flag();
// A number kept as value x factor; decoded in the setting's reply format.
Codec scaled(double factor, const char* fmt);
// The same for a setting held to low..high whose reply format rounds an end
// past itself (99999.9999 replied "1.0000E+05"): a reply within half a unit
// of its last digit beyond an end is that end, so the field keeps the value
// the instrument holds, not its rounded reply.
Codec scaledWithin(double factor, const char* fmt, double low, double high);
Codec integer();
// An integer kept as value + delta (a trace number from 1 kept from 0).
Codec shifted(int delta);
// Part k of a comma list ("1,100": the lowest and the highest order).
Codec part(int k, Codec inner);
// "OFF" as 0, else the number (times factor).
Codec offOrScaled(double factor, const char* fmt);

// ---- Measurement items ----

struct ItemCodes {
  int function = 0, element = 0, order = -1;
};

// "URMS,1,TOT" as (function code, element from 0 with the sum groups from
// 6, order - 1 with TOT as -1 and DC as 0); "NONE" and functions without a
// code as (0, 0, -1).
ItemCodes encodeItem(const QByteArray& reply);
// The reply for codes written into a block; anything the instrument does
// not have reads "NONE".
QByteArray decodeItem(const Model& m, ItemCodes item);
// The function tokens of the numeric list items and of the high-speed
// items, in their block codes' order (code - 1).
const QList<QByteArray>& listFunctionTokens();
const QList<QByteArray>& highSpeedFunctionTokens();
// Whether the instrument has the numeric item function `token`: no such
// function, one behind an option it lacks (harmonics, delta, motor, AUX),
// or one it offers.
enum class FunctionKnown { Unknown, OptionMissing, Offered };
FunctionKnown functionOffered(const Model& m, const QByteArray& token);
// Takes the item codes into the item setting name at index. Codes that name
// no item the instrument has (a function of no code, an element or order it
// lacks) are refused in strict mode and leave the setting, as the item
// command would; elsewhere they read "NONE". Function 0 is "NONE".
bool takeItem(Model& m, const QByteArray& name, int index, ItemCodes item);

// ---- The projection table ----

// The setting a field stands for, whole or one part of it: the fields of
// one setting (the lowest and the highest order, the six numbers of a
// date) are taken together, as one command would set them.
struct SettingRef {
  QByteArray name;
  int index = 0;
  QByteArray fallback;
  Codec codec;
};

// Takes a number written into the block, or steps over several fields of
// it. A value the setting's command would refuse leaves the setting as it
// was; the result is false when strict mode refuses it (see leave).
using Put = std::function<bool(Model&, double, const QByteArray& block)>;
using Step = std::function<bool(Model&, const QByteArray& block)>;

// What a put or step answers for a value the setting's command refuses: the
// setting stays, and strict mode queues the command's error.
inline bool leave(const Model& m) { return !m.instrument.strict(); }

// Stores a reply a put or step made up of block fields, held in strict
// mode to what the setting's own command takes (Model::takes): a reply it
// refuses, or one for a setting no command sets, leaves the setting as it
// was and answers false.
bool store(Model& m, const QByteArray& name, int index, const QByteArray& reply);

// A block number and the setting behind it. get: the number for the block
// (none: the bytes stay as last written); put: takes a number written into
// the block (null: the field is written by the instrument only).
struct Field {
  int offset = 0;
  Kind kind = Kind::I16;
  std::function<std::optional<double>(const Model&)> get;
  Put put;
  Gate gate;
  // Set for a field of a stored setting (Projection::setting); put is then
  // empty and the block write takes the setting's fields together.
  std::shared_ptr<const SettingRef> setting;
};

// A zero-terminated Latin-1 text of size bytes (terminator included) for a
// quoted text setting.
struct TextField {
  int offset = 0;
  int size = 0;
  QByteArray name;
  int index = 0;
  Gate gate;
};

struct Projection {
  std::vector<Field> fields;
  std::vector<TextField> texts;
  // Settings the others depend on (the crest factor the ranges are
  // positions of), taken before every field.
  std::vector<Step> first;
  // Settings that several fields make up together, taken after the fields.
  std::vector<Step> combined;

  void add(int offset, Kind kind, std::function<std::optional<double>(const Model&)> get, Put put = {},
           Gate gate = {}) {
    fields.push_back({offset, kind, std::move(get), std::move(put), std::move(gate)});
  }
  // A field of the stored setting name at index (codec part(k, ...) for one
  // part of a list). A block write decodes every field of the setting into
  // one reply; in strict mode a changed reply is held to what the setting's
  // command takes, so a reply the command refuses leaves the setting and is
  // refused as the same value sent by command would be.
  void setting(int offset, Kind kind, const QByteArray& name, int index, const QByteArray& fallback, Codec codec,
               Gate gate = {}) {
    auto ref = std::make_shared<const SettingRef>(SettingRef{name, index, fallback, codec});
    add(
        offset, kind,
        [ref](const Model& m) { return ref->codec.encode(m, m.value(ref->name, ref->index, ref->fallback)); }, {},
        gate);
    fields.back().setting = std::move(ref);
  }
  void text(int offset, int size, const QByteArray& name, int index = 0, Gate gate = {}) {
    texts.push_back({offset, size, name, index, std::move(gate)});
  }
  // An item as three words (the order as orderKind) at the offsets given.
  void item(int function, int element, int order, Kind orderKind, const QByteArray& name, int index, Gate gate = {}) {
    // The three words come from one item text: it is read once for the
    // three while the settings stay as they are.
    struct Held {
      const Model* model = nullptr;
      quint64 generation = 0;
      ItemCodes codes;
    };
    auto codes = [name, index, held = std::make_shared<Held>()](const Model& m) {
      if (held->model != &m || held->generation != m.settingsGeneration()) {
        held->codes = encodeItem(m.value(name, index, "NONE"));
        held->model = &m;
        held->generation = m.settingsGeneration();
      }
      return held->codes;
    };
    const auto item = [=](double v, const QByteArray& b) {
      return ItemCodes{int(truncated(v)), int(readInt(b, element, 2)), int(truncated(readField(b, order, orderKind)))};
    };
    add(
        function, Kind::I16, [codes](const Model& m) { return double(codes(m).function); },
        [=](Model& m, double v, const QByteArray& b) { return takeItem(m, name, index, item(v, b)); },
        gate);
    add(
        element, Kind::I16, [codes](const Model& m) { return double(codes(m).element); }, {}, gate);
    add(
        order, orderKind, [codes](const Model& m) { return double(codes(m).order); }, {}, gate);
  }
};

Gate option(const char* name);
Gate element(int e);
Gate both(Gate a, Gate b);
inline const Gate kKindER = [](const Model& m) { return m.kindER(); };
inline const Gate kHarmonics = [](const Model& m) { return m.harmonics(); };

// Traces in their block order: U1, I1 ... U6, I6, SPE, TORQ, AUX1, AUX2.
QList<QByteArray> blockTraces();
// Element signals with EXT as 12 and NONE as 13.
Codec sourceCodes();

// ---- The setting groups, each adding its fields ----

// Crest factor, wiring, ranges, filters, scaling, NULL; the update rate
// (Qx7300BlocksInput.cpp).
void AddInput(Projection& p);
void AddRate(Projection& p);
// AUX inputs and the motor (Qx7300BlocksMotor.cpp).
void AddAux(Projection& p);
void AddMotor(Projection& p);
// Efficiency, frequency items, averaging, user functions, events,
// integration, harmonics (Qx7300BlocksComputation.cpp).
void AddMeasure(Projection& p);
void AddIntegration(Projection& p);
void AddHarmonics(Projection& p);
// Numeric, waveform and D/A output (Qx7300BlocksOutput.cpp).
void AddOutput(Projection& p);
// The display pages and cursors (Qx7300BlocksDisplay.cpp).
void AddDisplay(Projection& p);
void AddCursors(Projection& p);
// High-speed capture (Qx7300BlocksHighSpeed.cpp).
void AddHighSpeed(Projection& p);

}  // namespace sim::qx7300::blocks
