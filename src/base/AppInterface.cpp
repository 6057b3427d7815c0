/*
 * Keeps an atomic pointer to the application object, set on construction and cleared on release,
 * for static lookups from anywhere in the process.
 */
#include "base/AppInterface.h"

#include "base/TextFill.h"

namespace {

std::atomic<CAppInterface*> g_app{nullptr};

}  // namespace

CAppInterface::CAppInterface() { g_app.store(this); }

CAppInterface::~CAppInterface() { ReleaseCurrent(); }

void CAppInterface::ReleaseCurrent() {
  CAppInterface* self = this;
  // Clears the pointer only while it still names this object, so a repeated release or a newer
  // object's entry is unaffected.
  g_app.compare_exchange_strong(self, nullptr);
}

CAppInterface* CAppInterface::Get() { return g_app.load(); }

QString CAppInterface::AppText(int id) {
  QString text;
  if (CAppInterface* app = Get()) app->GetAppText(text, id);
  return text;
}

QString CAppInterface::WithProgramName(const QString& format) {
  const QString placeholder = QStringLiteral("%s");
  if (format.count(placeholder) != 1 || format.count(QLatin1Char('%')) != 1) return format;
  return FillTextArgument(format, QStringLiteral("PelmoraEfree"));
}
