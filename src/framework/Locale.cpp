#include "framework/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

bool SetToolkitLanguage(const QString& sign) {
  // One translation at a time, replaced on each change of language.
  static QTranslator* installed = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  const QString language = sign.trimmed().toLower();
  if (language.isEmpty() || language == QStringLiteral("en")) return false;
  auto* translator = new QTranslator(app);
  // "qtbase_ja" holds the widgets' texts; the older "qt_ja" includes it.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_") + language, folder) &&
      !translator->load(QStringLiteral("qt_") + language, folder)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

}  // namespace fw
