#pragma once

#include <QList>

#include "sim/ModelProfile.h"

namespace sim {

// Appends every family's profiles to `all`: each folder of src/sim/ that
// holds a family's <Folder>Profiles.h adds its own with Add<Folder>Profiles,
// in the order of the folders' names. Written at configuration from the
// folders (src/sim/CMakeLists.txt, SimProfileList.cpp.in), so that a family
// joins the simulator from its own folder.
void AddFamilyProfiles(QList<ModelProfile>& all);

}  // namespace sim
