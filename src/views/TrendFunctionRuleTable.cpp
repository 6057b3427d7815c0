#include "views/TrendFunctionRuleTable.h"

#include "models/common/NumericFunctionLists.h"
#include "models/qx7300/FunctionLists.h"

namespace {

// The phase differences between the voltages and currents of a wiring
// group's elements and the delta computations exist once per group; the
// range values once per element; every other element quantity for both.
int ElementFlagsOf(const QString& name, bool takesElement) {
  if (!takesElement) return 0;
  if (name.startsWith(QString::fromUtf8("φU")) && name.contains(QLatin1Char('-')))
    return TrendFunctionRuleTable::kPerSigma;
  if (name.startsWith(QString::fromUtf8("⊿"))) return TrendFunctionRuleTable::kPerSigma;
  static const QStringList ranges = {QStringLiteral("Urange"), QStringLiteral("Irange"), QStringLiteral("RngU"),
                                     QStringLiteral("RngI")};
  if (ranges.contains(name)) return TrendFunctionRuleTable::kPerElement;
  return TrendFunctionRuleTable::kPerElement | TrendFunctionRuleTable::kPerSigma;
}

TrendFunctionRule Rule(int category, const QString& name, int id, bool takesElement, bool takesOrder) {
  TrendFunctionRule r;
  r.category = category;
  r.name = name;
  r.id = id;
  r.elementFlags = ElementFlagsOf(name, takesElement);
  r.attributes =
      (takesElement ? TrendFunctionRuleTable::kAttrElement : 0) | (takesOrder ? TrendFunctionRuleTable::kAttrOrder : 0);
  return r;
}

std::vector<TrendFunctionRule> FromNumericList(int family) {
  std::vector<TrendFunctionRule> out;
  const std::vector<models::NumericFunctionRow>& rows = models::NumericFunctionList(family);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const QString name = QString::fromUtf8(rows[i].name);
    const int category = rows[i].takesOrder ? 1 : name.startsWith(QString::fromUtf8("⊿")) ? 2 : 0;
    out.push_back(Rule(category, name, static_cast<int>(i), rows[i].takesElement, rows[i].takesOrder));
  }
  return out;
}

std::vector<TrendFunctionRule> FromQX7300List() {
  std::vector<TrendFunctionRule> out;
  const std::vector<qx7300::FunctionRow>& rows = qx7300::FunctionList(0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const qx7300::FunctionRow& row = rows[i];
    int category = 0;
    if (row.options & qx7300::kOptAux)
      category = 4;
    else if (row.options & qx7300::kOptMotor)
      category = 3;
    else if (row.options & qx7300::kOptDelta)
      category = 2;
    else if (row.options & (qx7300::kOptHarmonics | qx7300::kOptDualHarmonics))
      category = 1;
    out.push_back(Rule(category, row.name, static_cast<int>(i), (row.flags & qx7300::kTakesElement) != 0,
                       (row.flags & qx7300::kTakesOrder) != 0));
  }
  return out;
}

}  // namespace

const std::vector<TrendFunctionRule>& TrendFunctionRuleTable::Table(int family) {
  static const std::vector<TrendFunctionRule> tables[5] = {FromNumericList(0), FromQX7300List(), FromNumericList(2),
                                                           FromNumericList(3), FromNumericList(4)};
  return tables[family >= 0 && family < 5 ? family : 3];
}

int TrendFunctionRuleTable::ElementFlags(int family, int functionId) {
  for (const TrendFunctionRule& r : Table(family))
    if (r.id == functionId) return r.elementFlags;
  return kPerElement | kPerSigma;
}
