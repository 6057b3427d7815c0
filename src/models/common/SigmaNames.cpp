/*
 * Appends one name per pair of elements, clamped to 1 to 26 so the letter stays within A to Z.
 */
#include "models/common/SigmaNames.h"

#include <algorithm>

namespace models {

void GetSigmaNameList(QStringList& out, int elementCount) {
  const int groups = std::min(std::max(1, elementCount / 2), 26);
  for (int g = 0; g < groups; ++g) out.append(QStringLiteral("SIGM") + QChar(QLatin1Char(static_cast<char>('A' + g))));
}

}  // namespace models
