#include "models/common/PanelRows.h"

namespace panel {

void FillList(ParamItem& item, const QStringList& texts, int current) {
  item.kind = 2;
  item.Clear();
  item.choices.reserve(texts.size());  // long lists (orders, pages) grow once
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

}  // namespace panel
