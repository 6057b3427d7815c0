#include "sim/ModelProfile.h"

#include <algorithm>


#include "sim/Qx7300.h"
#include "sim/Qx8500.h"
// The QX410 family.
#include "sim/Qx110.h"
#include "sim/Qx410.h"
#include "sim/Qx9600.h"
// The QX600 and QX600E.
#include "sim/Qx600.h"

namespace sim {

QByteArray TokenSpec::token(int elements) const {
  if (spec.contains('|')) {
    const QList<QByteArray> list = spec.split('|');
    return list.value(qBound(0, elements - 1, int(list.size()) - 1));
  }
  QByteArray out = spec;
  out.replace("%d", QByteArray::number(qBound(1, elements, maxDigit)));
  return out;
}

namespace {

ModelProfile make(const char* name, int kind, const char* model, int minE, int maxE, int defE,
                  const char* firmware, const char* options = "") {
  ModelProfile p;
  p.name = name;
  p.kind = kind;
  p.minElements = minE;
  p.maxElements = maxE;
  p.defaultElements = defE;
  p.firmware = firmware;
  p.options = options;
  p.commandSets.append({QByteArray(name), {QByteArray(model), maxE}});
  return p;
}

void addSet(ModelProfile& p, const char* name, const char* model, int maxDigit = 9) {
  p.commandSets.append({QByteArray(name), {QByteArray(model), maxDigit}});
}

// The profile `plain` of `all` again as `name`, with `options`: the same
// instrument with every option of its family.
ModelProfile EveryOption(const QList<ModelProfile>& all, const char* plain, const char* name, const char* options) {
  ModelProfile p = *std::find_if(all.begin(), all.end(), [&](const ModelProfile& q) { return q.name == plain; });
  p.name = name;
  p.options = options;
  return p;
}

QList<ModelProfile> build() {
  QList<ModelProfile> all;
  const char* k7300Options = "G6,DT,FQ,DA,MTR,AUX";

  ModelProfile p = make("QX7300", 7, "QX730%d", 1, 6, 4, "F2.41", k7300Options);
  p.install = &InstallQx7300;
  all.append(p);
  for (const char* name : {"QX7300E", "QX7300R"}) {
    const bool r = name[6] == 'R';
    p = make(name, r ? 18 : 14, r ? "QX730%dR" : "QX730%dE", 1, 6, 4, r ? "F1.02" : "F2.41",
             k7300Options);
    p.commandSets[0].name = "QX7300E";
    addSet(p, "QX7300", "QX730%d", 6);
    addSet(p, "QX7100", "531101");
    p.install = &InstallQx7300;
    all.append(p);
  }
  // A QX7300 with every option the family has: beside the standard ones the
  // high-speed data capturing (HS) and the external current sensor (EX), so
  // that every optional group answers.
  all.append(EveryOption(all, "QX7300", "QX7300OPT", "G6,DT,FQ,DA,MTR,AUX,HS,EX"));

  p = make("QX8500", 8, "53130%d", 1, 4, 4, "F6.11AD", "G5,DT,FQ,DA");
  p.display = "QX850%d";
  p.networkLogin = true;
  p.moduleCode = 30;
  p.install = &InstallQx8500;
  all.append(p);
  p = make("QX8500E", 15, "QX850%dE", 1, 4, 4, "F6.20", "G5,DT,FQ,DA");
  p.networkLogin = true;
  p.moduleCode = 30;
  p.install = &InstallQx8500;
  addSet(p, "QX8500", "53130%d", 4);
  all.append(p);
  // A QX8500 with every option the family has: the dual harmonics (G6,
  // which holds everything G5 does), the motor, the flicker and the cycle
  // by cycle measurement.
  all.append(EveryOption(all, "QX8500", "QX8500OPT", "G6,DT,FQ,DA,MTR,FL,CC"));

  p = make("QX9600", 17, "QX9600", 1, 7, 4, "F2.10", "G7,DA20,MTR1,CC");
  p.display = "QX960%d";
  p.moduleCode = 531901;
  p.moduleSlots = 7;
  p.moduleSerials = true;
  addSet(p, "QX8500E", "QX850%dE", 4);
  addSet(p, "QX8500", "53130%d", 4);
  addSet(p, "QX7300E", "QX730%dE", 6);
  addSet(p, "QX7300", "QX730%d", 6);
  p.install = &InstallQx9600;
  all.append(p);
  // A QX9600 with every option: the second motor (MTR2) and the data
  // streaming (DS) beside the standard ones.
  all.append(EveryOption(all, "QX9600", "QX9600OPT", "G7,DA20,MTR1,MTR2,CC,DS"));

  p = make("QX600", 6, "53120%d", 1, 3, 3, "F1.30", "G5,DT,FQ");
  p.display = "QX60%d";
  p.moduleCode = 40;
  p.install = &InstallQx600;
  all.append(p);
  // A QX600 with every option: the external current sensor (EX1) beside the
  // standard ones.
  all.append(EveryOption(all, "QX600", "QX600OPT", "G5,DT,FQ,EX1"));
  p = make("QX600E", 13, "QX600E", 1, 3, 3, "F1.30", "G5,DT,FQ");
  p.moduleCode = 40;
  p.install = &InstallQx600;
  all.append(p);

  struct Family {
    const char* name;
    int kind;
    const char* model;
    int elements;
  };
  const Family family[] = {
      {"QX410", 2, "QX410", 1},    {"QX410HC", 3, "QX410H", 1},  {"QX422", 4, "QX422", 2},
      {"QX423", 5, "QX423", 3},    {"QX410E", 9, "QX410E", 1},   {"QX410EH", 10, "QX410EH", 1},
      {"QX422E", 11, "QX422E", 2}, {"QX423E", 12, "QX423E", 3},
  };
  for (const Family& f : family) {
    p = make(f.name, f.kind, f.model, f.elements, f.elements, f.elements, "F1.20");
    // The QX410 family's setting commands.
    p.install = &InstallQx410;
    p.commandSets[0].name = "QX400";
    addSet(p, "QX100", "531401|531502|531503");
    all.append(p);
  }
  // A QX423E with every option the family has: the external current sensor
  // (EX2), the harmonics (G5), twelve D/A channels and the three
  // interfaces, so that every optional group answers.
  p = make("QX423EOPT", 12, "QX423E", 3, 3, 3, "F1.20", "EX2,G5,DA12,C1,C2,C7");
  p.install = &InstallQx410;
  p.commandSets[0].name = "QX400";
  addSet(p, "QX100", "531401|531502|531503");
  all.append(p);

  p = make("QX110", 0, "531401", 1, 1, 1, "F2.00");
  p.commandSets[0].name = "QX100";
  p.install = &InstallQx110;  // QX110 and QX130 setting commands
  all.append(p);
  p = make("QX130", 1, "531401|531502|531503", 2, 3, 2, "F2.00");
  p.display = "QX13%d";
  p.commandSets[0].name = "QX100";
  p.install = &InstallQx110;
  all.append(p);
  // A QX133 with every option the series has: the external sensor (EXT2),
  // the harmonics and twelve D/A channels.
  p = make("QX133OPT", 1, "531401|531502|531503", 3, 3, 3, "F2.00", "EXT2,HARM,DA12");
  p.commandSets[0].name = "QX100";
  p.install = &InstallQx110;
  all.append(p);

  p = make("RG2600", 16, "RG2600", 1, 4, 4, "F1.00");
  all.append(p);
  return all;
}

}  // namespace

const QList<ModelProfile>& AllProfiles() {
  static const QList<ModelProfile> all = build();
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
