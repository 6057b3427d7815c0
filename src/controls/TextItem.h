#pragma once

#include <QString>

#include "framework/ui/UiTypes.h"

// The caption record of the header and title statics: which picture, which
// caption, where and in which style.
struct TextItem {
  int id = 0;          // bitmap id of header strips; title callers repeat iconId
  int iconId = 0;      // the strip icon
  int iconWidth = 0;   // size of an icon layer of header strips
  int iconHeight = 0;
  int textStyle = 0;   // 0 white 18 px bold, 1 and 2 black 12 px bold
  QString text;        // empty: no caption
  fw::RECT textRect;   // client coordinates
  int textAlign = 0;   // style 2: 0 left of the marks, 1 near the left, else centred
};
