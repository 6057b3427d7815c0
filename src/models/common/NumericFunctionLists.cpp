/*
 * Turns a driver's function rows into the registry's list, keeping the row order because positions
 * are function numbers.
 */
#include "models/common/NumericFunctionLists.h"

#include <QString>

namespace models {

FunctionList ToFunctionList(const std::vector<NumericFunctionRow>& rows) {
  FunctionList out;
  out.reserve(rows.size());
  for (const NumericFunctionRow& row : rows) {
    const QString name = QString::fromUtf8(row.name);
    // takesOrder wins over the ⊿ prefix.
    const int category = row.takesOrder ? 1 : name.startsWith(QString::fromUtf8("⊿")) ? 2 : 0;
    out.push_back({name, row.takesElement, row.takesOrder, category});
  }
  return out;
}

}  // namespace models
