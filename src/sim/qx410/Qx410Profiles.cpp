#include "sim/qx410/Qx410Profiles.h"

#include "sim/Qx110.h"
#include "sim/Qx410.h"

namespace sim {

void AddQx410Profiles(QList<ModelProfile>& all) {
  struct Member {
    const char* name;
    int kind;
    const char* model;
    int elements;
  };
  const Member members[] = {
      {"QX410", 2, "QX410", 1},    {"QX410HC", 3, "QX410H", 1},  {"QX422", 4, "QX422", 2},
      {"QX423", 5, "QX423", 3},    {"QX410E", 9, "QX410E", 1},   {"QX410EH", 10, "QX410EH", 1},
      {"QX422E", 11, "QX422E", 2}, {"QX423E", 12, "QX423E", 3},
  };
  ModelProfile p;
  for (const Member& m : members) {
    p = MakeProfile(m.name, m.kind, m.model, m.elements, m.elements, m.elements, "F1.20");
    // The QX410 family's setting commands.
    p.install = &InstallQx410;
    p.commandSets[0].name = "QX400";
    AddCommandSet(p, "QX100", "531401|531502|531503");
    all.append(p);
  }
  // A QX423E with every option the family has: the external current sensor
  // (EX2), the harmonics (G5), twelve D/A channels and the three
  // interfaces, so that every optional group answers.
  p = MakeProfile("QX423EOPT", 12, "QX423E", 3, 3, 3, "F1.20", "EX2,G5,DA12,C1,C2,C7");
  p.install = &InstallQx410;
  p.commandSets[0].name = "QX400";
  AddCommandSet(p, "QX100", "531401|531502|531503");
  all.append(p);

  // The settings-only QX110 and QX130, filed as the QX410 is.
  p = MakeProfile("QX110", 0, "531401", 1, 1, 1, "F2.00");
  p.commandSets[0].name = "QX100";
  p.install = &InstallQx110;  // QX110 and QX130 setting commands
  all.append(p);
  p = MakeProfile("QX130", 1, "531401|531502|531503", 2, 3, 2, "F2.00");
  p.display = "QX13%d";
  p.commandSets[0].name = "QX100";
  p.install = &InstallQx110;
  all.append(p);
  // A QX133 with every option the series has: the external sensor (EXT2),
  // the harmonics and twelve D/A channels.
  p = MakeProfile("QX133OPT", 1, "531401|531502|531503", 3, 3, 3, "F2.00", "EXT2,HARM,DA12");
  p.commandSets[0].name = "QX100";
  p.install = &InstallQx110;
  all.append(p);
}

}  // namespace sim
