#pragma once

#include <QByteArray>
#include <QList>

#include <bit>
#include <cmath>
#include <limits>

#include "sim/Qx7300Model.h"

// The measured values of a simulated QX7300 (and of the QX8500, QX600 and
// QX410 families on its model), worked out by one rule (see
// docs/simulator.md, "The signal" and "QX7300 measured data"): every element
// sees the one signal of sim::demo, scaled to its ranges and wired as the
// wiring units say, so that the per-element powers, the sums of the wiring
// units, the harmonic tables and the waveforms agree with each other.
namespace sim::qx7300 {

// The float pattern the instrument sends where it has no value (9.91E+37).
inline constexpr quint32 kNoData = 0x7E951BEE;
// A value as the float word the instrument sends; no value is kNoData.
inline quint32 FloatWord(double v) { return std::isnan(v) ? kNoData : std::bit_cast<quint32>(float(v)); }
// The value the QX8500 and QX600 send for a value beyond the range (the
// float 0x7E94F56A).
inline constexpr double kOverRangeValue = 9.9E+37;
// No value, inside the simulator.
inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// What the values depend on besides the settings: the update (counted from
// the start, not wrapped) and the elements' integration at that update.
struct Moment {
  qint64 update = 0;
  IntegrationReading integration[Model::kMaxElements + 1];
};

class Signals {
 public:
  static constexpr int kMaxOrder = demo::kMaxOrder;

  // The settings the values depend on besides the wiring: read once per
  // change of the settings by those who make values often.
  struct Settings {
    int poles = 1;          // ":MOT:POLE"
    bool phase360 = false;  // ":MEAS:PHAS 360"
    static Settings Of(const Model& model);
  };

  Signals(const Model& model, const Moment& moment);
  Signals(const Model& model, const Moment& moment, const Settings& settings);

  // The value of a measurement item: function token, element ("1" to "6",
  // "SIGMA" to "SIGMC" or empty) and order ("TOT", "DC", "1" to "500" or
  // empty); kNone where the instrument has none (missing option, missing
  // element or sum group, a function it cannot compute).
  double item(const QByteArray& function, const QByteArray& element, const QByteArray& order) const;
  // The 502 values of a list item ("U,1", "PHI,SIGMA"): total, DC and the
  // orders 1 to 500, appended to out; orders above maxOrder have none.
  void listValues(const QByteArray& item, int maxOrder, QList<double>& out) const;
  // The values of function f (an item function) for element at the list
  // positions 0 to last into out[0] to out[last]: each the value
  // item(f, element, ListOrder(j)) is. The element, the function's kind and
  // its over-range are looked at once, not once per order.
  void orderValues(const QByteArray& f, const QByteArray& element, int last, double* out) const;
  // Sample point (0 to 1601) of a waveform trace ("U1", "I3", "SPE",
  // "TORQ", "AUX1", "AUX2").
  double sample(const QByteArray& trace, int point) const;

  // The item function of a list item's function ("U" is "UK"); and whether
  // a function takes a harmonic order.
  static QByteArray ListFunction(const QByteArray& function);
  // The order field of list value position j: "TOT", "DC", then "1" to
  // "500" (made once; the blocks name an order for every list value).
  static const QByteArray& ListOrder(int position);
  static bool TakesOrder(const QByteArray& function);

 private:
  struct Element {
    bool present = false;
    int unit = -1;
    int position = 0;           // within its unit
    double u = 0, i = 0;        // rms values
    double u1 = 0, i1 = 0;      // fundamental rms values
    double uDeg = 0, iDeg = 0;  // fundamental angles from the unit's reference
    double p = 0, s = 0, q = 0;
    double uRange = 0, iRange = 0, crest = 3;  // what the inputs are scaled to
    bool uOver = false, iOver = false;         // beyond their range
  };
  // Elements of a wiring unit, kept in place (a value is asked for a
  // thousand times per data block).
  struct Members {
    int at[Model::kMaxElements] = {};
    int count = 0;
    void append(int e) { at[count++] = e; }
    int first() const { return at[0]; }
    int size() const { return count; }
    int operator[](int k) const { return at[k]; }
    const int* begin() const { return at; }
    const int* end() const { return at + count; }
  };
  struct Group {
    bool present = false;
    int kind = 0;
    Members members;  // elements of the wiring unit
    Members power;    // the elements whose powers it sums
    double u = 0, i = 0, p = 0, s = 0, q = 0;
    bool uOver = false, iOver = false;  // a member's input is beyond its range
  };

  // The value the instrument sends for a value v beyond the range.
  double overRange(double v) const;
  // Whether a function shows the over-range of a voltage or current input
  // that it is made of.
  bool overRangeOf(const QByteArray& f, bool uOver, bool iOver) const;
  Model::InputScale scaleOf(int element, bool current) const;
  double elementValue(const QByteArray& f, int e, const QByteArray& order) const;
  double groupValue(const QByteArray& f, int g, const QByteArray& order) const;
  // Order k (1 up) of element e: U(k), I(k) and the cosine and sine of
  // their angle, which every harmonic value is made of.
  struct Order {
    double u, i, cos, sin;
  };
  Order order(int e, int k) const;
  double harmonic(const QByteArray& f, int e, int order) const;
  double groupHarmonic(const QByteArray& f, int g, int order) const;
  double summary(const QByteArray& f, int e) const;
  double unitValue(const QByteArray& f, const Members& members) const;
  double efficiency(int n) const;
  double powerOf(const QByteArray& token) const;
  double angle(double degrees) const;
  double speed() const;
  double torque() const;
  double integrated(double value, qint64 seconds) const { return value * double(seconds) / 3600.0; }
  bool available(const QByteArray& f) const;

  const Model& model_;
  Moment moment_;
  // The settings and options every value looks at, read once.
  int poles_ = 1;
  bool phase360_ = false;
  bool harmonics_ = false, g6_ = false, delta_ = false, motor_ = false, aux_ = false;
  bool overInfinity_ = true;
  Element elements_[Model::kMaxElements + 1];
  // The cosines and sines of the orders of one angle, made once per angle:
  // an element's angles stay as its wiring sets them while its values move
  // with every update, and every block asks for the orders of each element.
  struct Orders;
  static const Orders& OrdersOf(double deltaDeg);
  // Per present element, those of its voltage-current angle.
  const Orders* orders_[Model::kMaxElements + 1] = {};
  Group groups_[3];
};

}  // namespace sim::qx7300
