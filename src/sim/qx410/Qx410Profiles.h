#pragma once

#include <QList>

#include "sim/ModelProfile.h"

namespace sim {

// The family's simulated models, appended to `all` in the order they are
// listed and resolved.
void AddQx410Profiles(QList<ModelProfile>& all);

}  // namespace sim
