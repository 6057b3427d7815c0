#pragma once

#include <memory>

#include "framework/ui/ImageList.h"

namespace fw {
class DC;
}

// The check-box pictures of the check trees: four 16 x 16 images, always in
// this order.
enum CheckBoxImage : int {
  kCheckImageNone = 0,
  kCheckImageUnchecked = 1,
  kCheckImageChecked = 2,
  kCheckImageMixed = 3,
};

// Draws the four check-box images (blank, unchecked, checked, mixed) with the
// classic flat frame-control look, whatever widget style is active, so that
// the trees look alike everywhere. `dc` may be null. Null when the drawing
// surface or the list cannot be made; the tree then shows no check images.
std::unique_ptr<fw::ImageList> CreateCheckBoxImageList(fw::DC* dc);
