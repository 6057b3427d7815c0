/*
 * Lays out the block words of the AUX inputs and of the motor inputs as fields on the projection.
 * AddAux and AddMotor do not call each other; the first gates its fields on the option "AUX", the
 * second on "MTR". In both, a loop over two channels places values of one kind side by side, so an
 * offset is a base plus the channel number times the width of that value. Changing a width or a
 * count therefore moves everything behind it.
 */
#include "sim/Qx7300BlockFields.h"

namespace sim::qx7300::blocks {

// ---- AUX inputs and motor ----

void AddAux(Projection& p) {
  const Gate a = option("AUX");
  const QList<QByteArray> ranges = {"50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03", "1.00E+00",
                                    "2.00E+00", "5.00E+00",  "10.00E+00", "20.00E+00"};
  for (int k = 0; k < 2; ++k) {
    const int n = k + 1;
    const char* const reals[] = {"AUX#:LSC:AVAL",     "AUX#:LSC:BVAL",     "AUX#:LSC:CALC:P1X",
                                 "AUX#:LSC:CALC:P1Y", "AUX#:LSC:CALC:P2X", "AUX#:LSC:CALC:P2Y"};
    const char* const fallbacks[] = {"1.0000E+00", "0.0000E+00"};
    // Six doubles fill 48 bytes per input: the second input starts at 0x0c40 and ends at 0x0c70,
    // where the AUTO flags begin. Only the first value, AVAL, falls back to 1; the others fall
    // back to 0.
    for (int i = 0; i < 6; ++i)
      p.setting(0x0c10 + 48 * k + 8 * i, Kind::F64, reals[i], n, fallbacks[i == 0 ? 0 : 1], scaled(1, "%.4E"), a);
    p.setting(0x0c70 + 2 * k, Kind::I16, "AUX#:AUTO", n, "0", flag(), a);
    // Ranges count down: 20 V is 1, 50 mV is 9.
    QList<int> values;
    for (int i = 0; i < 9; ++i) values.append(9 - i);
    p.setting(0x0c74 + 2 * k, Kind::I16, "AUX#:RANG", n, "50.0E-03", codes(ranges, values), a);
    p.setting(0x0c78 + 4 * k, Kind::I32, "AUX#:SCAL", n, "1.0000", scaled(10000, "%.4f"), a);
    // Both names come before both units: names at 0x0c80 and 0x0c8a, units at 0x0c94 and 0x0c9e,
    // 10 bytes each.
    p.text(0x0c80 + 10 * k, 10, "AUX#:NAME", n, a);
    p.text(0x0c94 + 10 * k, 10, "AUX#:UNIT", n, a);
    p.setting(0x0ca8 + 2 * k, Kind::I16, "AUX#:FILT:LINE", n, "OFF", positions({"OFF", "100.0E+00", "1.0E+03"}), a);
  }
  // "OFF" is listed twice so that word 0 is also taken as "OFF", next to its regular code 3.
  const Codec targets = codes({"ON", "HOLD", "OFF", "OFF"}, {1, 2, 3, 0});
  // These two words are also the speed and torque targets that nullTargets registers under "MTR";
  // the option gate decides which settings they stand for.
  p.setting(0x9a1c, Kind::I16, "INP:NULL:TARG:AUX#", 1, "ON", targets, a);
  p.setting(0x9a1e, Kind::I16, "INP:NULL:TARG:AUX#", 2, "ON", targets, a);
}

void AddMotor(Projection& p) {
  const Gate mtr = option("MTR");
  const QList<QByteArray> ranges = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};
  const Tokens elementSignals = [](const Model& m) { return ElementSignals(m.elements()); };
  for (int k = 0; k < 2; ++k) {
    const QByteArray in = k == 0 ? "MOT:SPE:" : "MOT:TORQ:";
    p.setting(2752 + 2 * k, Kind::I16, in + "AUTO", 0, "0", flag(), mtr);
    // Codes run against the list: "1.0E+00" is 5 and "20.0E+00" is 1.
    p.setting(2756 + 2 * k, Kind::I16, in + "RANG", 0, ranges[0], codes(ranges, {5, 4, 3, 2, 1}), mtr);
    p.setting(2768 + 2 * k, Kind::I16, in + "TYPE", 0, "ANAL", positions({"ANAL", "PULS"}), mtr);
    const char* const reals[] = {"LSC:AVAL",     "LSC:BVAL",     "LSC:CALC:P1X",
                                 "LSC:CALC:P1Y", "LSC:CALC:P2X", "LSC:CALC:P2Y"};
    for (int i = 0; i < 6; ++i)
      p.setting(2776 + 48 * k + 8 * i, Kind::F64, in + reals[i], 0, i == 0 ? "1.0000E+00" : "0.0000E+00",
                scaled(1, "%.4E"), mtr);
    // Pulse range: the second value first. The speed's highest, 99999.9999,
    // replies "1.0000E+05" and stays 99999.9999 in the block.
    const double low = k == 0 ? 0.0 : -10000.0, high = k == 0 ? 99999.9999 : 10000.0;
    // Both words belong to one reply of two values, each handling its own part. At the speed's
    // upper limit the word is 99999.9999 x 10000 = 999999999, not the 1000000000 that the rounded
    // reply would give.
    p.setting(2872 + 8 * k, Kind::I32, in + "PRAN", 0, "0.0000E+00,0.0000E+00",
              part(1, scaledWithin(10000, "%.4E", low, high)), mtr);
    p.setting(2876 + 8 * k, Kind::I32, in + "PRAN", 0, "0.0000E+00,0.0000E+00",
              part(0, scaledWithin(10000, "%.4E", low, high)), mtr);
    p.setting(2888 + 4 * k, Kind::I32, in + "SCAL", 0, "1.0000", scaled(10000, "%.4f"), mtr);
    p.text(2900 + 10 * k, 10, in + "UNIT", 0, mtr);
  }
  // One filter word serves both speed and torque, so it stays outside the loop.
  p.setting(2760, Kind::I16, "MOT:FILT:LINE", 0, "OFF", positions({"OFF", "100.0E+00", "1.0E+03"}), mtr);
  // The third scale follows those of speed and torque at 2888 and 2892, as its unit at 2920
  // follows theirs at 2900 and 2910.
  p.setting(2896, Kind::I32, "MOT:PM:SCAL", 0, "1.0000", scaled(10000, "%.4f"), mtr);
  p.text(2920, 10, "MOT:PM:UNIT", 0, mtr);
  p.setting(2930, Kind::I16, "MOT:SSP", 0, "U1", positions(elementSignals), mtr);
  p.setting(2932, Kind::I16, "MOT:SYNC", 0, "U1", sourceCodes(), mtr);
  p.setting(2936, Kind::I32, "MOT:SPE:PULS", 0, "60", integer(), mtr);
  p.setting(2940, Kind::I32, "MOT:POLE", 0, "1", integer(), mtr);
  // The block groups by part, not by setting: the first values of UPP and LOW come first, x 10000,
  // then their second values unscaled, so those words have no room for a fraction.
  p.setting(2948, Kind::I32, "MOT:TORQ:RATE:UPP", 0, "0.0000E+00,1.0000E+00", part(0, scaled(10000, "%.4E")), mtr);
  p.setting(2952, Kind::I32, "MOT:TORQ:RATE:LOW", 0, "0.0000E+00,1.0000E+00", part(0, scaled(10000, "%.4E")), mtr);
  p.setting(2956, Kind::I32, "MOT:TORQ:RATE:UPP", 0, "0.0000E+00,1.0000E+00", part(1, scaled(1, "%.4E")), mtr);
  p.setting(2960, Kind::I32, "MOT:TORQ:RATE:LOW", 0, "0.0000E+00,1.0000E+00", part(1, scaled(1, "%.4E")), mtr);
  // The electrical angle fields need the motor option and kHarmonics together.
  const Gate angle = both(mtr, kHarmonics);
  p.setting(2976, Kind::I32, "MOT:EANG:CORR:VAL", 0, "0.00", scaled(100, "%.2f"), angle);
  p.setting(2980, Kind::I16, "MOT:EANG:STAT", 0, "0", flag(), angle);
  p.setting(2982, Kind::I16, "MOT:EANG:CORR:AENT:TARG", 0, "U1", positions(elementSignals), angle);
}

}  // namespace sim::qx7300::blocks
