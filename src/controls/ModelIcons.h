#pragma once

#include "instrument/ModelKindTable.h"

// The picture of a model on the target and instrument buttons of the setting
// window and the measure window: the kind row's (the general one for a kind
// without a row).
inline int ModelPictureId(int modelKind) { return ModelPicturesOf(modelKind).Target; }
