#include "sim/qx9600/Qx9600Profiles.h"

#include "sim/Qx9600.h"

namespace sim {

void AddQx9600Profiles(QList<ModelProfile>& all) {
  ModelProfile p = MakeProfile("QX9600", 17, "QX9600", 1, 7, 4, "F2.10", "G7,DA20,MTR1,CC");
  p.display = "QX960%d";
  p.moduleCode = 531901;
  p.moduleSlots = 7;
  p.moduleSerials = true;
  AddCommandSet(p, "QX8500E", "QX850%dE", 4);
  AddCommandSet(p, "QX8500", "53130%d", 4);
  AddCommandSet(p, "QX7300E", "QX730%dE", 6);
  AddCommandSet(p, "QX7300", "QX730%d", 6);
  p.install = &InstallQx9600;
  all.append(p);
  // A QX9600 with every option: the second motor (MTR2) and the data
  // streaming (DS) beside the standard ones.
  all.append(EveryOption(all, "QX9600", "QX9600OPT", "G7,DA20,MTR1,MTR2,CC,DS"));
}

}  // namespace sim
