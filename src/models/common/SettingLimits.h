#pragma once

// The ranges of settings that several instrument families take alike. A
// value outside has no place on the instrument: a set refuses it before
// sending (groups::Limited, groups::CheckReal), and a setup block keeps the
// instrument's own value for it (groups::BlockTakes).
namespace models::limits {

// The VT/PT and CT ratios, the scaling factor and the current-sensor
// ratio: 0.0001 to 99999.9999, sent with four decimals. The low end is
// 0.0001 as the panels hold it (single precision, 0.000099999997), which
// is sent as "0.0001" too.
inline constexpr double kRatioLow = static_cast<double>(0.0001f);
inline constexpr double kRatioHigh = 99999.9999;

// The scalings of the motor signals (speed, torque, Pm) and of the AUX
// inputs are ratios as well: 0.0001 to 99999.9999 (kRatioLow, kRatioHigh).

// A level in percent of the range: the synchronization and frequency
// measurement levels and the waveform trigger levels, -100 to 100.
inline constexpr double kLevelPercentLow = -100.0;
inline constexpr double kLevelPercentHigh = 100.0;

// The corrected-power parameters P1 and P2: 0.0001 to 9.9999 (the low end
// as the panels hold it, in single precision, as for the ratios).
inline constexpr double kPcParamLow = static_cast<double>(0.0001f);
inline constexpr double kPcParamHigh = 9.9999;

// The A value of a motor input's linear scale (and of an AUX input's on
// the QX7300): 0.001 to 1.0E+06; its B value lies within 1.0E+06 either
// way.
inline constexpr double kLinearALow = 0.001;
inline constexpr double kLinearHigh = 1.0e6;

// The calculation points of a linear scale (motor and AUX inputs):
// -1.0E+12 to 1.0E+12.
inline constexpr double kCalcPointLow = -1.0e12;
inline constexpr double kCalcPointHigh = 1.0e12;

// The rated values of a D/A channel: within 9.999E+12 either way (the
// QX8500 takes them to 9.999E+30).
inline constexpr double kDaRateBound = 9.999e12;

}  // namespace models::limits
