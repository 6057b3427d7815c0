/*
 * Tests a name by Windows' naming rules in plain text, without asking the file system.
 */
#include "core/FileNames.h"

#include <QStringList>

#include <algorithm>

bool IsReservedDeviceName(const QString& name) {
  // The file-name part: after the last folder separator or drive colon, up
  // to the first dot.
  QString part = name;
  // An absent separator gives -1, so the largest position is the last one present:
  // "C:\logs\con.txt" leaves "con.txt".
  const int slash = std::max(
      {part.lastIndexOf(QLatin1Char('/')), part.lastIndexOf(QLatin1Char('\\')), part.lastIndexOf(QLatin1Char(':'))});
  if (slash >= 0) part = part.mid(slash + 1);
  // Cutting at the first dot makes "nul.tar.gz" count as NUL.
  const int dot = part.indexOf(QLatin1Char('.'));
  if (dot >= 0) part = part.left(dot);
  part = part.toUpper();
  static const QStringList kFixed = {QStringLiteral("AUX"), QStringLiteral("CON"), QStringLiteral("NUL"),
                                     QStringLiteral("PRN"), QStringLiteral("CLOCK$")};
  if (kFixed.contains(part)) return true;
  // The size test keeps part[3] in range and leaves "COM10" unreserved.
  return part.size() == 4 && (part.startsWith(QStringLiteral("COM")) || part.startsWith(QStringLiteral("LPT"))) &&
         part[3] >= QLatin1Char('0') && part[3] <= QLatin1Char('9');
}

bool IsInvalidFileName(const QString& name) {
  static const QString kInvalid = QStringLiteral("\\/:*?\"<>|");
  for (const QChar c : name)
    if (kInvalid.contains(c)) return true;
  return IsReservedDeviceName(name);
}
