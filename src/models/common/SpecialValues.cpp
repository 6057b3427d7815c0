/*
 * Maps a text kind to its fixed text; a kind outside the four gives a null QString, without
 * padding.
 */
#include "models/common/SpecialValues.h"

namespace models {

QString SpecialText(int kind) {
  switch (kind) {
    case kTextNoData: return QStringLiteral("---------");
    case kTextError: return QStringLiteral("Error    ");
    case kTextOverLimit: return QStringLiteral("---O L---");
    case kTextOverFlow: return QStringLiteral("---O F---");
    default: return QString();
  }
}

}  // namespace models
