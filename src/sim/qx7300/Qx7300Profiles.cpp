#include "sim/qx7300/Qx7300Profiles.h"

#include "sim/Qx7300.h"

namespace sim {

void AddQx7300Profiles(QList<ModelProfile>& all) {
  const char* k7300Options = "G6,DT,FQ,DA,MTR,AUX";

  ModelProfile p = MakeProfile("QX7300", 7, "QX730%d", 1, 6, 4, "F2.41", k7300Options);
  p.install = &InstallQx7300;
  all.append(p);
  for (const char* name : {"QX7300E", "QX7300R"}) {
    const bool r = name[6] == 'R';
    p = MakeProfile(name, r ? 18 : 14, r ? "QX730%dR" : "QX730%dE", 1, 6, 4, r ? "F1.02" : "F2.41",
                    k7300Options);
    p.commandSets[0].name = "QX7300E";
    AddCommandSet(p, "QX7300", "QX730%d", 6);
    AddCommandSet(p, "QX7100", "531101");
    p.install = &InstallQx7300;
    all.append(p);
  }
  // A QX7300 with every option the family has: beside the standard ones the
  // high-speed data capturing (HS) and the external current sensor (EX), so
  // that every optional group answers.
  all.append(EveryOption(all, "QX7300", "QX7300OPT", "G6,DT,FQ,DA,MTR,AUX,HS,EX"));
}

}  // namespace sim
