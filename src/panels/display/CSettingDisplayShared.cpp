/*
 * Keeps the display panels' slots in a function-local static, built on first use.
 */
#include "panels/display/CSettingDisplayShared.h"

panelkit::InstanceSlots<CSettingBase>& DisplayPanelSlots() {
  static panelkit::InstanceSlots<CSettingBase> panels;
  return panels;
}
