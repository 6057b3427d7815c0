#include "models/qx9600/ParamsCommon.h"

#include "models/qx9600/CEqQX9600.h"

namespace qx9600::params {

QStringList SyncSourceTexts(CEqQX9600& eq) {
  if (eq.SyncSourceList.Size() == 0) eq.SyncSourceList.Rebuild(eq);
  QStringList out;
  for (const SyncSourceList::Row& row : eq.SyncSourceList.Rows()) out << row.text;
  return out;
}

int PanelElement(const CEqQX9600& eq, int element) { return qx7300::params::PanelElement(eq, element); }

double LeadingNumber(const QString& text) {
  qsizetype end = 0;
  while (end < text.size() && (text[end].isDigit() || text[end] == QLatin1Char('.') ||
                               (end == 0 && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))))
    ++end;
  return text.left(end).toDouble();
}

}  // namespace qx9600::params
