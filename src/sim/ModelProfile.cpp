/*
 * Builds the list of simulated models once and finds a profile in it by profile name or by model
 * name. Family code fills the list with the help of MakeProfile, AddCommandSet and EveryOption.
 * Lookups hand out pointers into the static list, which stay valid because it does not change once
 * built.
 */
#include "sim/ModelProfile.h"

#include <algorithm>

#include "sim/SimProfileList.h"

namespace sim {

QByteArray TokenSpec::token(int elements) const {
  if (spec.contains('|')) {
    const QList<QByteArray> list = spec.split('|');
    // The count is clamped to the list: with three entries, 0 and 1 give the first and 5 gives the
    // third.
    return list.value(qBound(0, elements - 1, int(list.size()) - 1));
  }
  QByteArray out = spec;
  out.replace("%d", QByteArray::number(qBound(1, elements, maxDigit)));
  return out;
}

ModelProfile MakeProfile(const char* name, int kind, const char* model, int minE, int maxE, int defE,
                         const char* firmware, const char* options) {
  ModelProfile p;
  p.name = name;
  p.kind = kind;
  p.minElements = minE;
  p.maxElements = maxE;
  p.defaultElements = defE;
  p.firmware = firmware;
  p.options = options;
  // The native set has to stay first, since realModel and ResolveModelName read index 0.
  p.commandSets.append({QByteArray(name), {QByteArray(model), maxE}});
  return p;
}

void AddCommandSet(ModelProfile& p, const char* name, const char* model, int maxDigit) {
  p.commandSets.append({QByteArray(name), {QByteArray(model), maxDigit}});
}

ModelProfile EveryOption(const QList<ModelProfile>& all, const char* plain, const char* name, const char* options) {
  // `plain` must be in `all` in this exact spelling. The copy keeps its command sets, including
  // the name of the native one.
  ModelProfile p = *std::find_if(all.begin(), all.end(), [&](const ModelProfile& q) { return q.name == plain; });
  p.name = name;
  p.options = options;
  return p;
}

const QList<ModelProfile>& AllProfiles() {
  static const QList<ModelProfile> all = [] {
    QList<ModelProfile> profiles;
    AddFamilyProfiles(profiles);
    return profiles;
  }();
  return all;
}

const ModelProfile* FindProfile(const QByteArray& name) {
  for (const ModelProfile& p : AllProfiles())
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

bool ResolveModelName(const QByteArray& name, const ModelProfile** profile, int* elements) {
  if (const ModelProfile* p = FindProfile(name)) {
    *profile = p;
    *elements = 0;
    return true;
  }
  for (const ModelProfile& p : AllProfiles()) {
    for (int n = p.minElements; n <= p.maxElements; ++n) {
      const QByteArray model = p.realModel(n);
      QByteArray display = p.display;
      display.replace("%d", QByteArray::number(n));
      // A model token without a count would match at the first n and report minElements as if the
      // name had fixed it, so such a token is not compared.
      const bool countInModel = p.commandSets[0].model.spec.contains("%d") ||
                                p.commandSets[0].model.spec.contains('|');
      if ((countInModel && model.compare(name, Qt::CaseInsensitive) == 0) ||
          (!display.isEmpty() && display.compare(name, Qt::CaseInsensitive) == 0)) {
        *profile = &p;
        *elements = n;
        return true;
      }
    }
  }
  return false;
}

}  // namespace sim
