#include "base/AppInterface.h"

#include "base/TextFill.h"

namespace {

std::atomic<CAppInterface*> g_app{nullptr};

// The simulated models by the demo entry's model index.
const char* const SimulatorModelTable[] = {"QX410", "QX410HC", "QX422", "QX423", "QX600",
                                           "QX7300", "QX8500", "RG2600", "QX9600", "##END##"};
static_assert(sizeof(SimulatorModelTable) / sizeof(SimulatorModelTable[0]) == CAppInterface::kSimulatorModelCount + 1);

}  // namespace

CAppInterface::CAppInterface() { g_app.store(this); }

CAppInterface::~CAppInterface() { ReleaseCurrent(); }

void CAppInterface::ReleaseCurrent() {
  CAppInterface* self = this;
  g_app.compare_exchange_strong(self, nullptr);
}

CAppInterface* CAppInterface::Get() { return g_app.load(); }

QString CAppInterface::AppText(int id) {
  QString text;
  if (CAppInterface* app = Get()) app->GetAppText(text, id);
  return text;
}

const char* CAppInterface::SimulatorModelName(int index) {
  if (index < 0 || index >= kSimulatorModelCount) return "";
  return SimulatorModelTable[index];
}

QString CAppInterface::WithProgramName(const QString& format) {
  const QString placeholder = QStringLiteral("%s");
  if (format.count(placeholder) != 1 || format.count(QLatin1Char('%')) != 1) return format;
  return FillTextArgument(format, QStringLiteral("PelmoraEfree"));
}
