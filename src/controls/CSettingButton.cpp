/*
 * Puts a button back to unused; without a window, DestroyWindow is skipped.
 */
#include "controls/CSettingButton.h"

void CSettingButton::Reset() {
  if (button.GetSafeHwnd()) button.DestroyWindow();
  button.SetBitmap(QImage());
  equipment = 0;
  element = 0;
  commandId = 0;
}
