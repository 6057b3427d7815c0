/*
 * Fills panel items, builds the name lists they offer, and turns a record's selection back into a
 * position in this instrument's list. Selections travel by text because positions shift with the
 * element count: SigmaA is at 2 with two elements but at 6 with six.
 */
#include "models/qx7300/PanelPairs.h"

#include <algorithm>

#include "base/AppLog.h"

namespace qx7300::pairs {

// The current position is stored unchecked; ChoiceInOwnList answers -1 for one outside the texts.
void FillList(ParamItem& item, const QStringList& texts, int current) {
  item.kind = 2;
  item.Clear();
  for (const QString& t : texts) item.AddText(t);
  item.current = current;
}

void FillReal(ParamItem& item, int kind, double value, double lower, double upper) {
  item.kind = kind;
  item.Clear();
  item.AddRealRange(value, lower, upper);
}

void FillInt(ParamItem& item, int kind, int value, int lower, int upper) {
  item.kind = kind;
  item.Clear();
  item.AddIntRange(value, lower, upper);
}

// Uk sits at 2(k-1) and Ik right after it, so I3 is at 5; a count of zero or less gives an empty
// list.
QStringList SignalTexts(int elements) {
  QStringList out;
  for (int k = 1; k <= std::clamp(elements, 0, 6); ++k)
    out << QStringLiteral("U%1").arg(k) << QStringLiteral("I%1").arg(k);
  return out;
}

QStringList ElementSigmaTexts(int elements) {
  const int n = std::clamp(elements, 0, 6);
  QStringList out;
  for (int k = 1; k <= n; ++k) out << QStringLiteral("Element%1").arg(k);
  if (n >= 2) out << QStringLiteral("SigmaA");
  if (n >= 4) out << QStringLiteral("SigmaB");
  if (n == 6) out << QStringLiteral("SigmaC");
  return out;
}

int ChoiceInOwnList(const ParamItem& item, const QStringList& own) {
  if (item.current < 0 || item.current >= item.Count()) return -1;
  const QString text = item.GetChoiceText(item.current);
  return static_cast<int>(own.indexOf(text));
}

// With three choices, current 9 and stored 9 answer 9, while current 9 and stored 4 answer -1.
int ChoiceInOwnList(const ParamItem& item, const QStringList& own, int stored) {
  if ((item.current < 0 || item.current >= item.Count()) && item.current == stored) return stored;
  return ChoiceInOwnList(item, own);
}

int Refuse(const char* operation) {
  const QString op = QLatin1String(operation);
  WriteAppLog(QString(), QStringLiteral("CEqQX7300"), op, QStringLiteral("Exception"),
              op + QStringLiteral("::Parameter Error"), LogError);
  return 1;
}

}  // namespace qx7300::pairs
