#include "models/qx7300/ItemTokens.h"

#include <QStringList>

namespace qx7300 {

models::ItemCode ParseItemToken(QString reply, int kind, bool harmonicOnly,
                                const Capabilities& caps) {
  models::ItemCode item{-1, -1, 0};
  if (reply == QLatin1String("NONE")) return models::ItemCode{};
  const QStringList fields = reply.split(QLatin1Char(','));
  item.function = FindFunctionByToken(fields[0], kind, harmonicOnly, caps.options);
  if (fields.size() > 1) item.element = models::ParseElementField(fields[1], caps.elementCount);
  if (fields.size() > 2) {
    bool harmonic = false;
    item.order = models::ParseOrderField(fields[2], &harmonic);
    if (harmonic) item.function = ToHarmonicFunction(item.function, kind);
  }
  return item;
}

QString FormatItemToken(int kind, int function, int element, int order, const Capabilities& caps) {
  const QString none = QStringLiteral("NONE");
  // -1 is no item; a function below it (a number from a file) is none the
  // instrument knows.
  if (function == -1) return none;
  if (function < 0) return QString();
  bool noElement = false;
  const QString token = GetFunctionToken(function, kind, &noElement, true, caps.options);
  // An event's function 0 is none, as the setup block holds it. Any other
  // function of no token (beyond its list, or behind an option the
  // instrument lacks) has no text, whatever the list: sent as "NONE" it
  // would clear the item the instrument holds.
  if (token.isEmpty()) return kind == kEventItemKind && function == 0 ? none : QString();
  // Urange and Irange carry "NONE" as their token: they are never an item.
  if (token == none) return none;
  if (noElement) return token;
  const QString elementText = models::FormatElementField(element, caps.elementCount);
  if (order < 0) return token + QLatin1Char(',') + elementText;
  const QString orderText = models::FormatOrderField(order, caps.maxHarmonicOrder);
  if (orderText.isEmpty()) return QString();
  return token + QLatin1Char(',') + elementText + QLatin1Char(',') + orderText;
}

}  // namespace qx7300
