#include "models/common/PanelRows.h"

#include "models/common/GroupOps.h"

namespace panel {

namespace {

// Whether the item holds exactly these plain text choices already.
bool HoldsTexts(const ParamItem& item, const QStringList& texts) {
  if (item.Count() != texts.size()) return false;
  for (int i = 0; i < item.Count(); ++i) {
    const TextChoice* c = item.TextAt(i);
    if (!c || c->value != 0 || !c->label.isEmpty() || c->text != texts[i]) return false;
  }
  return true;
}

}  // namespace

Thrown Caught(const char* className, const char* setName) {
  try {
    throw;
  } catch (const groups::ValueError& e) {
    models::RefuseParameter(className, setName, e.field.toLatin1().constData(), e.value);
    return Thrown::Refused;
  } catch (...) {
    groups::Guard(className, setName, groups::Post::Yes, [] { throw; });
    return Thrown::Failed;
  }
}

int Guarded(const char* className, const char* setName, const std::function<int()>& body) {
  try {
    // A pair's steps read back and parse settings other threads read.
    return UnderCommLock(body).value_or(1);
  } catch (...) {
    Caught(className, setName);
    return 1;
  }
}

void FillList(ParamItem& item, const QStringList& texts, int current) {
  item.kind = 2;
  // A record read again keeps a list that did not change (the long order
  // and page lists are then not made again).
  if (!HoldsTexts(item, texts)) {
    item.Clear();
    item.choices.reserve(texts.size());
    for (const QString& t : texts) item.AddText(t);
  }
  item.current = current;
}

void FillHeld(ParamItem& item, QStringList offered, const QString& held) {
  qsizetype at = held.isEmpty() ? 0 : offered.indexOf(held);
  if (at < 0) {
    offered << held;
    at = offered.size() - 1;
  }
  FillList(item, offered, static_cast<int>(at));
}

HeldChoice TakeHeld(const ParamItem& item, const QStringList& offered, const QString& held, const char* className,
                    const char* operation, const char* field) {
  const QString text = item.CurrentText();
  if (!held.isEmpty() && text == held) return HeldChoice::Same;
  if (!text.isEmpty() && offered.contains(text)) return HeldChoice::Offered;
  models::RefuseParameter(className, operation, field, models::ShownChoice(item));
  return HeldChoice::Refused;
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
