#pragma once

#include "instrument/ModelKinds.h"

// The picture of a model on the target and instrument buttons of the setting
// window and the measure window: one per model family; the QX9600 and the
// QX7300R have their own, every other kind (the QX8500 family, the power
// scope) the general one.
inline int ModelPictureId(int modelKind) {
  switch (modelKind) {
    case modelkind::QX110:
    case modelkind::QX130:
    case modelkind::QX410:
    case modelkind::QX410HC:
    case modelkind::QX410E:
    case modelkind::QX410EH: return 436;
    case modelkind::QX422:
    case modelkind::QX423:
    case modelkind::QX422E:
    case modelkind::QX423E: return 437;
    case modelkind::QX600:
    case modelkind::QX600E: return 438;
    case modelkind::QX7300:
    case modelkind::QX7300E: return 439;
    case modelkind::QX9600: return 575;
    case modelkind::QX7300R: return 624;
    default: return 440;
  }
}
