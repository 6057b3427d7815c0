#pragma once

#include <QString>

// Value texts that the numeric views of every model show.

// `value` as QString::asprintf("%<width>.<decimals>f%c", value, suffix)
// writes it (no character after the number when suffix is 0), written
// straight into a buffer: the views make about a thousand of these for
// each update, and Qt's printf parses its format and builds each number
// through its locale for every one of them.
QString FixedText(double value, int width, int decimals, char suffix = 0);

// `value` as "%<width>lld%c" writes it (no character after it when
// suffix is 0).
QString IntegerText(long long value, int width = 0, char suffix = 0);

// A time as "%lld:%02lld:%02lld.%0<fractionDigits>lld" writes it.
QString ClockText(long long hours, long long minutes, long long seconds, long long fraction, int fractionDigits);

// The value with SI prefix: exponents -12 .. 12 in steps of 3 scale the value
// in single precision and append "p", "n", "u", "m", "k", "M", "G" or "T";
// any other exponent leaves the value and appends a blank. Decimals 0 to 6
// choose "%7.0f" .. "%1.6f"; other decimals give the empty text.
// (1500, 3, 3) gives "1.500k"; (0.5, 2, -3) gives "500.00m".
QString FormatPrefixedValue(float value, int decimals, int exponent);

// As FormatPrefixedValue, with decimals code d (-1 to 5) giving d + 1
// decimals: -1 "%7.0f" .. 5 "%1.6f"; any other code the empty text.
QString FormatPrefixedValueEx(float value, int decimalsCode, int exponent);

// An integration time in seconds as "h:mm:ss.hh" ("%d:%02d:%02d.%02d").
// The no-data and NaN markers give "---------", the error marker
// "Error    ". The hundredths are counted in 64 bits, so times of years
// (up to the 3.6e8 s an instrument reports) come out right; a value that no
// count can hold (infinite, or beyond 64 bits) gives "---------".
QString FormatIntegTime(float seconds);
