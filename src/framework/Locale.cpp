#include "framework/Locale.h"

#include <QLocale>

#include <clocale>
#include <mutex>
#include <optional>

namespace fw {

namespace {

std::mutex g_formatLock;
std::optional<UserNumberFormat> g_format;

UserNumberFormat SystemFormat() {
  const QLocale locale = QLocale::system();
  UserNumberFormat f;
  f.decimalPoint = locale.decimalPoint();
  if (f.decimalPoint.isEmpty()) f.decimalPoint = QStringLiteral(".");
  // The locale has no list separator of its own: where the decimal symbol
  // is a comma, lists are separated by semicolons.
  f.listSeparator = f.decimalPoint == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
  f.japanese = locale.language() == QLocale::Japanese;
  return f;
}

}  // namespace

void InitNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

UserNumberFormat GetUserNumberFormat() {
  std::lock_guard lock(g_formatLock);
  if (!g_format) g_format = SystemFormat();
  return *g_format;
}

void SetUserNumberFormat(const UserNumberFormat& format) {
  std::lock_guard lock(g_formatLock);
  g_format = format;
}

void ResetUserNumberFormat() {
  std::lock_guard lock(g_formatLock);
  g_format.reset();
}

}  // namespace fw
