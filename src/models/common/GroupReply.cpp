#include "models/common/GroupReply.h"

#include <QByteArray>

#include <cmath>
#include <limits>

#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "models/common/NumericText.h"

namespace groups {

int ReplyInt(QStringView reply) { return fw::atoi(reply); }

ReplyRangeError::ReplyRangeError() : CQxException(QStringLiteral("Reply Out Of Range")) {}

int InRange(long long value, int low, int high) {
  if (value < low || value > high) throw ReplyRangeError();
  return static_cast<int>(value);
}

int ReplyIntIn(QStringView reply, int low, int high) { return InRange(fw::atol(reply), low, high); }

double ReplyReal(QStringView reply) { return fw::atof(reply); }

double ReplyRealIn(QStringView reply, double low, double high) {
  const double value = fw::atof(reply);
  if (!std::isfinite(value) || value < low || value > high) throw ReplyRangeError();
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
    *field = static_cast<int>(v);
    p = end;
    ++read;
  }
  return read;
}

void ReplyRealList(QStringView reply, std::initializer_list<double*> fields) {
  for (double* field : fields) *field = 0.0;
  const auto parts = reply.split(QLatin1Char(','));
  auto it = fields.begin();
  for (qsizetype k = 0; k < parts.size() && it != fields.end(); ++k, ++it) **it = fw::atof(parts[k]);
}

void ReplyIntList(QStringView reply, std::initializer_list<int*> fields) {
  for (int* field : fields) *field = 0;
  const auto parts = reply.split(QLatin1Char(','));
  auto it = fields.begin();
  for (qsizetype k = 0; k < parts.size() && it != fields.end(); ++k, ++it) **it = fw::atoi(parts[k]);
}

int ReplyToken(QStringView reply, Tokens tokens) {
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (reply.compare(QLatin1String(tokens[k].token), Qt::CaseInsensitive) == 0) return static_cast<int>(k);
  }
  return 0;
}

int ReplyNumericToken(QStringView reply, Tokens tokens) {
  const QString text = reply.toString();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (CompareNumericText(text, QString::fromLatin1(tokens[k].token)) == 0) return static_cast<int>(k);
  }
  return 0;
}

int ReplyOnOff(QStringView reply) {
  return reply.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 || reply == QLatin1String("1") ? 1 : 0;
}

int ReplyExactOnOff(QStringView reply, Around around) {
  const QStringView text = around == Around::Trimmed ? reply.trimmed() : reply;
  return text == QLatin1String("ON") || text == QLatin1String("1") ? 1 : 0;
}

QString UnquoteReply(QStringView reply) { return CEquipment::UnquoteText(reply); }

const char* TokenAt(Tokens tokens, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= tokens.size()) return nullptr;
  return tokens[static_cast<std::size_t>(position)].token;
}

}  // namespace groups
