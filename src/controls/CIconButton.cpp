#include "controls/CIconButton.h"

#include "framework/ui/Images.h"

void CIconButton::SetIconId(int id) {
  iconId_ = id;
  // A missing picture leaves the button without one (an empty icon).
  SetIcon(fw::LoadIcon(id));
}
