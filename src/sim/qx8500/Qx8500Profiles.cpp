#include "sim/qx8500/Qx8500Profiles.h"

#include "sim/Qx8500.h"

namespace sim {

void AddQx8500Profiles(QList<ModelProfile>& all) {
  ModelProfile p = MakeProfile("QX8500", 8, "53130%d", 1, 4, 4, "F6.11AD", "G5,DT,FQ,DA");
  p.display = "QX850%d";
  p.networkLogin = true;
  p.moduleCode = 30;
  p.install = &InstallQx8500;
  all.append(p);
  p = MakeProfile("QX8500E", 15, "QX850%dE", 1, 4, 4, "F6.20", "G5,DT,FQ,DA");
  p.networkLogin = true;
  p.moduleCode = 30;
  p.install = &InstallQx8500;
  AddCommandSet(p, "QX8500", "53130%d", 4);
  all.append(p);
  // A QX8500 with every option the family has: the dual harmonics (G6,
  // which holds everything G5 does), the motor, the flicker and the cycle
  // by cycle measurement.
  all.append(EveryOption(all, "QX8500", "QX8500OPT", "G6,DT,FQ,DA,MTR,FL,CC"));
  // The power scope: identified and answered, no setting commands of its
  // own.
  all.append(MakeProfile("RG2600", 16, "RG2600", 1, 4, 4, "F1.00"));
}

}  // namespace sim
