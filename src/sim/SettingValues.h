#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

#include "sim/ScpiParser.h"

// Value forms of instrument settings that do not depend on a model: each
// parser turns the parameters of a set into the reply its query gives back
// (false: the value is refused). Models build their setting tables on them.
namespace sim::values {

using Parse = std::function<bool(const ScpiCommand&, QByteArray* reply)>;

// One keyword of the list, any letter case; the reply is the listed token.
Parse Tokens(QList<QByteArray> tokens);
// Tokens that are numbers ("100.0E+00"): a value is matched by its number,
// else by its text; the reply is the token of equal value.
Parse NumberTokens(QList<QByteArray> tokens);
// ON/OFF or a number, answered "1" or "0".
Parse Boolean();
// count integers in [min, max], joined by commas.
Parse Integers(int count, qint64 min, qint64 max);
// count reals in [min, max], each answered in printf format fmt.
Parse Reals(int count, const char* fmt, double min = -1e30, double max = 1e30);
// The limits of one real of a list.
struct Limit {
  double min;
  double max;
};
// One real per limit, the k-th within the k-th limit, each answered in fmt.
Parse Reals(const char* fmt, QList<Limit> limits);
// A quoted text without control characters, answered quoted with inner
// quotes doubled.
Parse Text(int maxLength = 64);
// "h,m,s".
Parse Time();
// "year,month,day,hour,minute,second": a day of a year from firstYear to
// lastYear (the instrument's dates run from 2001 to 2099).
inline constexpr int kFirstYear = 2001;
inline constexpr int kLastYear = 2099;
// The earliest of them, what a reset instrument holds.
inline constexpr const char* kFirstDate = "2001,1,1,0,0,0";
Parse DateTime(int firstYear = kFirstYear, int lastYear = kLastYear);
// "OFF" or a number in [min, max], answered in fmt.
Parse OffOrReal(const char* fmt, double min, double max);

QByteArray Quoted(const QByteArray& text);
// The two texts are numbers of equal value.
bool SameNumber(const QByteArray& a, const QByteArray& b);
// The position of value in tokens, by number or exact text; -1: none.
int TokenPosition(const QList<QByteArray>& tokens, const QByteArray& value);
QByteArray FormatReal(const char* fmt, double v);

}  // namespace sim::values
