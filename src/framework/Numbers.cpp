/*
 * Turns text into numbers and back by C rules. The string-view overloads first cut the text to
 * plain ASCII; then the parsing goes through two null-tolerant wrappers that share one "C" locale
 * object, and the int versions clamp what comes back.
 */
#include "framework/Numbers.h"

#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace fw {
namespace {

// A private "C" locale object: the *_l functions read numbers in it, so the
// process locale (which Qt sets from the environment) never matters.
locale_t CLocale() {
  // Made on first use, which the language makes thread-safe, and kept for the life of the process.
  static const locale_t loc = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return loc;
}

// The leading ASCII part of a text: a number never contains anything else,
// and the first other character ends it anyway.
QByteArray AsciiPrefix(QStringView text) {
  qsizetype n = 0;
  while (n < text.size() && text[n].unicode() < 0x80 && text[n].unicode() != 0) ++n;
  return text.first(n).toLatin1();
}

// 3000000000 becomes 2147483647 here, where a plain cast would wrap to a negative number.
int ClampToInt(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

double strtod(const char* text, const char** end) {
  if (!text) {
    if (end) *end = text;
    return 0.0;
  }
  char* stop = nullptr;
  const double v = ::strtod_l(text, &stop, CLocale());
  if (end) *end = stop;
  return v;
}

long long strtoll(const char* text, const char** end, int base) {
  if (!text) {
    if (end) *end = text;
    return 0;
  }
  char* stop = nullptr;
  const long long v = ::strtoll_l(text, &stop, base, CLocale());
  if (end) *end = stop;
  return v;
}

double atof(const char* text) { return fw::strtod(text); }
double atof(const QByteArray& text) { return fw::strtod(text.constData()); }
double atof(QStringView text) { return fw::strtod(AsciiPrefix(text).constData()); }

int atoi(const char* text) { return ClampToInt(fw::strtoll(text)); }
int atoi(const QByteArray& text) { return ClampToInt(fw::strtoll(text.constData())); }
int atoi(QStringView text) { return ClampToInt(fw::strtoll(AsciiPrefix(text).constData())); }
long long atol(const char* text) { return fw::strtoll(text); }
long long atol(QStringView text) { return fw::strtoll(AsciiPrefix(text).constData()); }

qsizetype NumberLength(QStringView text) {
  const QByteArray bytes = AsciiPrefix(text);
  const char* end = nullptr;
  // Each ASCII character is one byte, so the byte distance is also an index into text: "  1.5V"
  // gives 5, blanks included.
  fw::strtod(bytes.constData(), &end);
  return end - bytes.constData();
}

QString Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  QString s = QString::vasprintf(format, args);
  va_end(args);
  return s;
}

QByteArray FormatBytes(const char* format, ...) {
  va_list args;
  va_start(args, format);
  QString s = QString::vasprintf(format, args);
  va_end(args);
  // Characters outside Latin-1 do not survive this step.
  return s.toLatin1();
}

QString ShortestText(double value) {
  // The longest such text has 24 characters (-2.2250738585072014e-308), so the buffer cannot run
  // out. No terminator is written, hence the explicit length below.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace fw
