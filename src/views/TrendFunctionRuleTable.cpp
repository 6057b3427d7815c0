/*
 * Turns the numeric function list registered for a model family into rules that tell which
 * functions exist per element, per wiring group or both. Table builds a family's rules on first
 * use and keeps them from then on; ElementFlags searches the result by function number. A family
 * without a list shares the table of the default family.
 */
#include "views/TrendFunctionRuleTable.h"

#include <map>
#include <memory>
#include <mutex>

#include "models/common/ModelRegistry.h"

namespace {

// The phase differences between the voltages and currents of a wiring
// group's elements and the delta computations exist once per group; the
// range values once per element; every other element quantity for both.
int ElementFlagsOf(const QString& name, bool takesElement) {
  if (!takesElement) return 0;
  // Both tests are needed: a name such as φU1-U2 gives kPerSigma, while a φU name without a hyphen
  // falls through to both flags.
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

std::vector<TrendFunctionRule> FromList(const models::FunctionList& rows) {
  std::vector<TrendFunctionRule> out;
  out.reserve(rows.size());
  // The id is the row's position, so reordering a registered list would renumber its functions.
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.push_back(Rule(rows[i].category, rows[i].name, static_cast<int>(i), rows[i].takesElement, rows[i].takesOrder));
  return out;
}

}  // namespace

const std::vector<TrendFunctionRule>& TrendFunctionRuleTable::Table(int family) {
  static std::mutex lock;
  static std::map<int, std::vector<TrendFunctionRule>> tables;
  std::shared_ptr<const models::FunctionList> list = models::FunctionListOf(family);
  if (!list) list = models::FunctionListOf(family = kDefaultFamily);
  std::lock_guard guard(lock);
  // Insertion into a std::map does not move its entries, so the reference returned stays valid
  // after the lock is released.
  auto it = tables.find(family);
  if (it == tables.end()) it = tables.emplace(family, list ? FromList(*list) : std::vector<TrendFunctionRule>()).first;
  return it->second;
}

int TrendFunctionRuleTable::ElementFlags(int family, int functionId) {
  for (const TrendFunctionRule& r : Table(family))
    if (r.id == functionId) return r.elementFlags;
  return kPerElement | kPerSigma;
}
