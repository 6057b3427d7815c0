#pragma once

// Settings of a numeric-matrix view: one record per equipment index and side.
struct MatrixViewSetting {
  int Changed = 0;       // 1 after the setup dialog changed the record
  int FontChanged = 0;   // 1 when the columns must be sized again
  int Font = 0;          // "Font": size << 16 | old size index
  int TextColor = 0;     // "TextColor"
  int BackColor = 0;     // "BackColor"
  int QXID = 0;          // "QXID"
  int ColWidth[12] = {};  // "ColWidth1".."ColWidth12"; a negative first width: none measured yet
  int MeasureMode = 0;   // "MeasureMode": U and I variants rms, mean, dc, rmean, ac (bits 0 to 4)
};
