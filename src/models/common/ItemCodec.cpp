/*
 * Converts the element and order fields of an item text to the codes of ItemCode and back, keeping
 * no state. Sum groups are numbered just past the last element, so parsing and formatting must be
 * given the same element count. Numbers are range-checked only when parsed.
 */
#include "models/common/ItemCodec.h"

#include "base/AppLog.h"
#include "framework/Numbers.h"
#include "models/common/GroupReply.h"

namespace models {

int ParseElementField(QStringView text, int elementCount) {
  if (text == u"SIGMA" || text == u"SIGM") return elementCount;
  if (text == u"SIGMB") return elementCount + 1;
  if (text == u"SIGMC") return elementCount + 2;
  // "0" passes the range and gives -1, no element.
  return groups::ReplyIntIn(text, 0, kMaxElementNumber) - 1;
}

int ParseOrderField(QStringView text, bool* harmonic) {
  if (text == u"TOT") {
    if (harmonic) *harmonic = false;
    return 0;
  }
  // Set before the number is read, so it stays true when the parse throws.
  if (harmonic) *harmonic = true;
  if (text == u"DC") return 1;
  return groups::ReplyIntIn(text, 0, kMaxOrderNumber) + 1;
}

QString FormatElementField(int element, int elementCount) {
  if (element < elementCount) return QString::asprintf("%d", element + 1);
  if (element == elementCount) return QStringLiteral("SIGMA");
  if (element == elementCount + 1) return QStringLiteral("SIGMB");
  return QStringLiteral("SIGMC");
}

void LogUnknownItem(const char* className, const QString& text) {
  WriteAppLog(QString(), QString::fromLatin1(className), QStringLiteral("ParseItemToken"),
              QStringLiteral("Unknown Item"), text, LogWarning);
}

// With the total, a name's position equals its order code: "3" sits at 4.
void AppendOrderNames(QStringList& list, bool withTotal, int maxOrder) {
  if (withTotal) {
    list.append(QStringLiteral("Total"));
    list.append(QStringLiteral("DC"));
  }
  for (int k = 1; k <= maxOrder; ++k) list.append(QString::asprintf("%d", k));
}

QString FormatOrderField(int order, int maxOrder) {
  // With maxOrder 50, order 51 gives "50" and 52 the empty text.
  if (order < 0 || order > maxOrder + 1) return QString();
  if (order == 0) return QStringLiteral("TOT");
  if (order == 1) return QStringLiteral("DC");
  return QString::asprintf("%d", order - 1);
}

}  // namespace models

