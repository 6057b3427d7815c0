#include "sim/qx600/Qx600Profiles.h"

#include "sim/Qx600.h"

namespace sim {

void AddQx600Profiles(QList<ModelProfile>& all) {
  ModelProfile p = MakeProfile("QX600", 6, "53120%d", 1, 3, 3, "F1.30", "G5,DT,FQ");
  p.display = "QX60%d";
  p.moduleCode = 40;
  p.install = &InstallQx600;
  all.append(p);
  // A QX600 with every option: the external current sensor (EX1) beside the
  // standard ones.
  all.append(EveryOption(all, "QX600", "QX600OPT", "G5,DT,FQ,EX1"));
  p = MakeProfile("QX600E", 13, "QX600E", 1, 3, 3, "F1.30", "G5,DT,FQ");
  p.moduleCode = 40;
  p.install = &InstallQx600;
  all.append(p);
}

}  // namespace sim
