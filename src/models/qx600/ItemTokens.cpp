#include "models/qx600/ItemTokens.h"

#include <QStringList>

#include "models/qx600/FunctionTable.h"

namespace qx600 {

namespace {

// A basic function and its harmonic row, for an item read with an order.
struct HarmonicMove {
  int from;
  int to;
};
constexpr HarmonicMove kMoves[] = {{0, 42}, {5, 43}, {10, 44}, {11, 45}, {12, 46}, {13, 47}, {14, 48}};

int FindToken(const QString& token, int list, bool harmonicOnly, const ItemContext& c) {
  switch (list) {
    case kFunctionList: {
      const auto table = FunctionTable();
      for (int r = 0; r < int(table.size()); ++r) {
        if (!RowAllowed(r, c)) continue;
        if (harmonicOnly && (table[std::size_t(r)].flags & models::kFlagHarmonics) == 0) continue;
        if (token == QLatin1String(table[std::size_t(r)].token)) return r;
      }
      return -1;
    }
    case kBarList: {
      const auto names = BarFunctionNames();
      // The instrument answers the bar names in capitals ("PHIU").
      for (int r = 0; r < int(names.size()); ++r)
        if (token.compare(QLatin1String(names[std::size_t(r)]), Qt::CaseInsensitive) == 0) return r;
      return -1;
    }
    case kHarmonicList: {
      const auto rows = ListFunctionTable();
      for (int r = 0; r < int(rows.size()); ++r)
        if (token == QLatin1String(rows[std::size_t(r)].token)) return r;
      return -1;
    }
    default: return -1;
  }
}

}  // namespace

bool RowAllowed(int row, const ItemContext& c) {
  const auto table = FunctionTable();
  if (row < 0 || row >= int(table.size())) return false;
  const std::uint32_t flags = table[std::size_t(row)].flags;
  if ((flags & models::kFlagHarmonics) && !c.harmonics) return false;
  if ((flags & models::kFlagDelta) && !c.delta) return false;
  return true;
}

models::ItemCode ParseItemToken(const QString& text, int list, bool harmonicOnly, const ItemContext& c) {
  const QString trimmed = text.trimmed();
  if (trimmed == QLatin1String("NONE")) return {};
  const QStringList fields = trimmed.split(QLatin1Char(','));
  models::ItemCode code{-1, -1, 0};
  code.function = FindToken(fields[0].trimmed(), list, harmonicOnly, c);
  if (list == kFunctionList && code.function >= kRowFirstPhase && code.function <= kRowLastPhase)
    code.element = c.elementCount;
  if (fields.size() > 1) code.element = models::ParseElementField(fields[1].trimmed(), c.elementCount);
  if (fields.size() > 2) {
    bool harmonic = false;
    code.order = models::ParseOrderField(fields[2].trimmed(), &harmonic);
    if (harmonic && list == kFunctionList)
      for (const HarmonicMove& m : kMoves)
        if (code.function == m.from) code.function = m.to;
  }
  return code;
}

QString FormatItemToken(int list, int function, int element, int order, const ItemContext& c) {
  // -1 is no item. A function below it, beyond its list or behind an
  // option the instrument lacks (a number from a file) names no item this
  // instrument has: no text, where "NONE" would clear the item it holds.
  if (function == -1) return QStringLiteral("NONE");
  if (function < 0) return QString();
  QString token;
  bool withElement = true;
  switch (list) {
    case kFunctionList: {
      const auto table = FunctionTable();
      if (RowAllowed(function, c)) {
        token = QLatin1String(table[std::size_t(function)].token);
        withElement = table[std::size_t(function)].form != models::kFormNoElement;
      }
      break;
    }
    case kBarList: {
      const auto names = BarFunctionNames();
      if (function < int(names.size())) token = QLatin1String(names[std::size_t(function)]);
      break;
    }
    case kHarmonicList: {
      const auto rows = ListFunctionTable();
      if (function < int(rows.size())) token = QLatin1String(rows[std::size_t(function)].token);
      break;
    }
    default: break;
  }
  if (token.isEmpty()) return QString();
  // Urange and Irange carry "NONE" as their token: they are never an item.
  if (token == QLatin1String("NONE")) return QStringLiteral("NONE");
  if (!withElement) return token;
  const QString elementText =
      element >= c.elementCount ? QStringLiteral("SIGMA") : QString::number(element + 1);
  if (order < 0) return token + QLatin1Char(',') + elementText;
  const QString orderText = models::FormatOrderField(order, c.maxHarmonicOrder);
  // An order outside the order names has no text: the item goes without it.
  if (orderText.isEmpty()) return token + QLatin1Char(',') + elementText;
  return token + QLatin1Char(',') + elementText + QLatin1Char(',') + orderText;
}

}  // namespace qx600
