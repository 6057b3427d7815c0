#include "models/common/GroupReply.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "instrument/UnreadValues.h"
#include "models/common/DateLimits.h"
#include "models/common/NumericText.h"
#include "models/common/SpecialValues.h"

namespace groups {

int ReplyInt(QStringView reply) { return fw::atoi(reply); }

ReplyRangeError::ReplyRangeError() : CQxException(QStringLiteral("Reply Out Of Range")) {}

int ReplyRangeRow(int row) {
  if (row < 0) throw ReplyRangeError();
  return row;
}

int InRange(long long value, int low, int high) {
  if (value < low || value > high) throw ReplyRangeError();
  return static_cast<int>(value);
}

namespace {

// The whole reply (after blanks) as a decimal integer: nothing, a text,
// "NAN", "INF", "1.5" or "3X" is no integer a setting can hold
// (ReplyRangeError). An empty reply is no 0.
long long WholeInteger(QStringView reply) {
  const QByteArray bytes = reply.trimmed().toLatin1();
  if (bytes.isEmpty()) throw ReplyRangeError();
  const char* end = nullptr;
  const long long value = fw::strtoll(bytes.constData(), &end, 10);
  // The number must end the reply: a NUL inside it ends no reply.
  if (end == bytes.constData() || end != bytes.constData() + bytes.size()) throw ReplyRangeError();
  return value;
}

// The leading real of a reply: ReplyRangeError for one that is empty or
// begins with no number (after blanks). An empty reply is no value of a
// setting, 0 least of all.
double LeadingReal(QStringView reply) {
  const QByteArray bytes = reply.trimmed().toLatin1();
  if (bytes.isEmpty()) throw ReplyRangeError();
  const char* end = nullptr;
  const double value = fw::strtod(bytes.constData(), &end);
  if (end == bytes.constData()) throw ReplyRangeError();
  return value;
}

// True for a reply that is no value at all: nothing, or a number that is
// none ("NAN", "INF").
bool NoValue(QStringView reply) {
  const QByteArray bytes = reply.trimmed().toLatin1();
  if (bytes.isEmpty()) return true;
  const char* end = nullptr;
  const double value = fw::strtod(bytes.constData(), &end);
  return end != bytes.constData() && !std::isfinite(value);
}

// The list position a reply names as a number: the whole reply (after
// blanks) must be a finite integer from 0 to count - 1. -1 when the reply
// begins with no number at all; ReplyRangeError when it names nothing or a
// number that is no position ("NAN", "INF", "2.5", "1X", a position beyond
// the list).
int WholePosition(QStringView reply, int count) {
  const QByteArray bytes = reply.trimmed().toLatin1();
  if (bytes.isEmpty()) throw ReplyRangeError();
  const char* end = nullptr;
  const double value = fw::strtod(bytes.constData(), &end);
  if (end == bytes.constData()) return -1;
  if (end != bytes.constData() + bytes.size() || !std::isfinite(value) || value != std::floor(value) || value < 0 ||
      value >= count)
    throw ReplyRangeError();
  return models::TruncInt(value);
}

}  // namespace

int UnmatchedPosition(QStringView reply, int count) {
  const int position = WholePosition(reply, count);
  if (position < 0) throw ReplyRangeError();
  return position;
}

namespace {

// A blank cell of a list (a place the instrument's model lacks) is no
// entry: no reply names it, not an empty one, nor its position.
bool Blank(const Token& token) { return token.token == nullptr || *token.token == '\0'; }

int ListPosition(QStringView reply, Tokens tokens) {
  const int position = UnmatchedPosition(reply, static_cast<int>(tokens.size()));
  if (Blank(tokens[static_cast<std::size_t>(position)])) throw ReplyRangeError();
  return position;
}

}  // namespace

int ReplyExactToken(QStringView reply, Tokens tokens) {
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (!Blank(tokens[k]) && reply == QLatin1String(tokens[k].token)) return static_cast<int>(k);
  return ListPosition(reply, tokens);
}

int ReplyIntIn(QStringView reply, int low, int high) { return InRange(WholeInteger(reply), low, high); }

bool NotFiniteWord(QStringView word) {
  const QString text = word.trimmed().toString().toUpper();
  if (text.isEmpty()) return true;
  const QStringView unsigned_ = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))
                                    ? QStringView(text).mid(1)
                                    : QStringView(text);
  if (unsigned_.startsWith(u"NAN") || unsigned_.startsWith(u"INF")) return true;
  bool number = false;
  const double value = text.toDouble(&number);
  return number && !std::isfinite(value);
}

int ReplyNumber(QStringView reply) {
  return InRange(WholeInteger(reply), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

double ReplyRealIn(QStringView reply, double low, double high) {
  const double value = LeadingReal(reply);
  if (!std::isfinite(value) || value < low || value > high) throw ReplyRangeError();
  return value;
}

double ReplyFinite(QStringView reply) { return ReplyRealIn(reply, -HUGE_VAL, HUGE_VAL); }

namespace {

// Half a unit of the last digit a reply's number carries ("1.0000E+05": 5,
// "10000001": 0.5); 0 for no number.
double HalfLastDigit(QStringView reply) {
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d*(?:\\.(\\d*))?(?:[eE]([-+]?\\d+))?"));
  const QRegularExpressionMatch m = number.match(reply.toString());
  if (!m.hasMatch()) return 0.0;
  const int exponent = m.capturedView(2).isEmpty() ? 0 : m.capturedView(2).toInt();
  return 0.5 * std::pow(10.0, exponent - static_cast<int>(m.capturedView(1).size()));
}

}  // namespace

double ReplyRealWithin(QStringView reply, double low, double high) {
  double value = ReplyFinite(reply);
  const auto rounded = [&](double edge) { return std::fabs(value - edge) <= HalfLastDigit(reply) * (1 + 1e-9); };
  if (value > high && rounded(high)) value = high;
  if (value < low && rounded(low)) value = low;
  if (!(value >= low && value <= high)) throw ReplyRangeError();
  return value;
}

int ReplyInts(QStringView reply, std::span<int* const> fields) {
  const QByteArray bytes = reply.toLatin1();
  const char* p = bytes.constData();
  int read = 0;
  for (int* field : fields) {
    if (read > 0) {
      // Blanks may stand before the separator, as scanf's "%d,%d" allows.
      while (*p == ' ' || *p == '\t') ++p;
      if (*p != ',') break;
      ++p;
    }
    const char* end = p;
    const long long v = fw::strtoll(p, &end, 10);
    if (end == p || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) break;
    // The part must end with the number ("1.5" or "3X" is no integer).
    const char* after = end;
    while (*after == ' ' || *after == '\t') ++after;
    if (*after != ',' && *after != '\0') break;
    *field = static_cast<int>(v);
    p = end;
    ++read;
  }
  return read;
}

bool ReplyRealList(QStringView reply, std::initializer_list<double*> fields, const void* owner) {
  const auto parts = reply.split(QLatin1Char(','));
  std::vector<double> values(fields.size(), 0.0);
  for (qsizetype k = 0; k < parts.size() && static_cast<std::size_t>(k) < values.size(); ++k)
    values[static_cast<std::size_t>(k)] = ReplyFinite(parts[k]);
  if (static_cast<std::size_t>(parts.size()) < fields.size()) {
    for (const double* field : fields) unread::Mark(owner, *field);
    return false;
  }
  std::size_t k = 0;
  for (double* field : fields) {
    *field = values[k++];
    unread::Given(field);
  }
  return true;
}

void ReplyIntList(QStringView reply, std::initializer_list<IntPart> parts, MissingPart missing) {
  const auto texts = reply.split(QLatin1Char(','));
  const auto count = static_cast<qsizetype>(parts.size());
  if (texts.size() < count) throw ReplyRangeError();
  if (missing == MissingPart::Exact && texts.size() != count) throw ReplyRangeError();
  std::vector<int> values(parts.size(), 0);
  std::size_t k = 0;
  for (const IntPart& part : parts) {
    values[k] = ReplyIntIn(texts[static_cast<qsizetype>(k)], part.low, part.high);
    ++k;
  }
  k = 0;
  for (const IntPart& part : parts) *part.field = values[k++];
}

bool TimeInLimits(long long hour, long long minute, long long second) {
  return hour >= 0 && hour <= 10000 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
         (hour < 10000 || (minute == 0 && second == 0));
}

bool ReplyIntListIfWhole(QStringView reply, std::initializer_list<IntPart> parts) {
  const auto texts = reply.split(QLatin1Char(','));
  std::vector<int> values(parts.size(), 0);
  std::size_t k = 0;
  for (const IntPart& part : parts) {
    if (static_cast<qsizetype>(k) >= texts.size()) break;
    values[k] = ReplyIntIn(texts[static_cast<qsizetype>(k)], part.low, part.high);
    ++k;
  }
  if (k < parts.size()) return false;
  k = 0;
  for (const IntPart& part : parts) *part.field = values[k++];
  return true;
}

std::array<int, 3> ReplyTime(QStringView reply) {
  int h = 0, m = 0, s = 0;
  ReplyIntList(reply, {{&h, 0, 10000}, {&m, 0, 59}, {&s, 0, 59}}, MissingPart::Exact);
  if (!TimeInLimits(h, m, s)) throw ReplyRangeError();
  return {h, m, s};
}

std::optional<std::array<int, 3>> ReplyTimeIfWhole(QStringView reply) {
  int h = 0, m = 0, s = 0;
  if (ReplyInts(reply, {&h, &m, &s}) < 3) return std::nullopt;
  return ReplyTime(reply);
}

fw::SYSTEMTIME ReplyDateTime(QStringView reply) {
  int v[6] = {};
  ReplyIntList(reply, {{&v[0], 0, 9999}, {&v[1], 0, 12}, {&v[2], 0, 31}, {&v[3], 0, 23}, {&v[4], 0, 59}, {&v[5], 0, 59}},
               MissingPart::Exact);
  fw::SYSTEMTIME t{};
  t.wYear = static_cast<fw::WORD>(v[0]), t.wMonth = static_cast<fw::WORD>(v[1]), t.wDay = static_cast<fw::WORD>(v[2]);
  t.wHour = static_cast<fw::WORD>(v[3]), t.wMinute = static_cast<fw::WORD>(v[4]),
  t.wSecond = static_cast<fw::WORD>(v[5]);
  if (!DateTimeInLimits(t)) throw ReplyRangeError();
  return t;
}

bool DateTimeInLimits(const fw::SYSTEMTIME& t) {
  return t.wYear >= kFirstYear && t.wYear <= kLastYear && QDate(t.wYear, t.wMonth, t.wDay).isValid() && t.wHour <= 23 &&
         t.wMinute <= 59 && t.wSecond <= 59;
}

int ReplyToken(QStringView reply, Tokens tokens) {
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!Blank(tokens[k]) && reply.compare(QLatin1String(tokens[k].token), Qt::CaseInsensitive) == 0)
      return static_cast<int>(k);
  }
  return ListPosition(reply, tokens);
}

int ReplyNumericToken(QStringView reply, Tokens tokens) { return ReplyTokenIn(reply, tokens, true); }

int ReplyTokenIn(QStringView reply, Tokens tokens, bool numeric) {
  // Nothing, "NAN" or "INF" is no value of a list of numbers, whatever its
  // tokens compare equal to.
  if (numeric && NoValue(reply)) throw ReplyRangeError();
  const QString text = reply.toString();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (Blank(tokens[k])) continue;
    const QLatin1String token(tokens[k].token);
    const bool same = numeric ? CompareNumericText(text, QString(token)) == 0
                              : reply.compare(token, Qt::CaseInsensitive) == 0;
    if (same) return static_cast<int>(k);
  }
  // In a list of numbers a number the list lacks is a value the
  // instrument cannot hold, not a position.
  if (numeric) throw ReplyRangeError();
  return ListPosition(reply, tokens);
}

int ReplySwitch(QStringView reply) {
  if (reply.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0) return 1;
  if (reply.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0) return 0;
  // A number names a state: 0 or 1, nothing else.
  return UnmatchedPosition(reply, 2);
}

int ReplyExactOnOff(QStringView reply, Around around) {
  const QStringView text = around == Around::Trimmed ? reply.trimmed() : reply;
  if (text == QLatin1String("ON") || text == QLatin1String("1")) return 1;
  if (text == QLatin1String("OFF") || text == QLatin1String("0")) return 0;
  throw ReplyRangeError();
}

QString UnquoteReply(QStringView reply) {
  QString text;
  if (!CEquipment::UnquoteText(reply, &text)) throw ReplyRangeError();
  return text;
}

const char* TokenAt(Tokens tokens, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= tokens.size()) return nullptr;
  return tokens[static_cast<std::size_t>(position)].token;
}

}  // namespace groups
