#include "controls/CSettingBarChild.h"

bool CSettingBarChild::CreatePage(fw::Wnd* owner) {
  return Create(fw::WS_POPUP, fw::RECT{0, 0, pageWidth, pageHeight}, owner, 0);
}
