#pragma once

#include <QString>

// Settings of the numeric view: one record for the measure side, one for the
// analyze side. Keys in quotes are those of the settings files.
struct NumericViewSetting {
  unsigned char MeasureStarted = 0;  // 1 when a measurement started from the view; 0 after a file load
  int ChangeFlags = 0;               // bit 0 display settings changed, bit 1 item list changed
  int FontChanged = 0;               // 1 when the font size changed
  int Items = 0;                     // "Items": index into the item counts 12, 24, 48, 200, 900
  int Font = 0;                      // "Font": size in points << 16 | old size index
  int TextColor = 0;                 // "TextColor"
  int BackColor = 0;                 // "BackColor"
  QString SavePath;                  // "SavePath": folder of the automatic saving
  QString FileName;                  // "FileName"
  int LineCount = 0;                 // "LineCount": lines per file
  int AutoNaming = 0;                // "AutoNaming": 1 automatic file names
  int AutoSaving = 0;                // "AutoSaving": 0 off, 1 automatic, 2 manual
  int UpdateRate[2] = {};            // "UpdateRate": interval mode, custom interval in seconds (>= 1)
  int StopTimer = 0;                 // "StopTimer": seconds
  QString Comment;                   // "Comment"
  int FuctionMode = 0;               // "FuctionMode"
  int FuctionColum[26] = {};         // "FuctionColum1".."FuctionColum26": column masks, -1 all
  int ElementMode = 0;               // "ElementMode"
  int Element = 0;                   // "Element": element mask, -1 all
  int Sigmat = 0;                    // "Sigmat": sigma-group mask, -1 all
  int OrderMode = 0;                 // "OrderMode"
  int StartOrder = 0;                // "StartOrder": index into the order list
  int EndOrder = 0;                  // "EndOrder"
  int QXIDMode = 0;                  // "QXIDMode"
  int QXID = 0;                      // "QXID": instrument mask (bit k = equipment index k)
  int StartPosition = 0;             // "StartPosition": first item shown, from 1
  int ColWidth[12] = {};             // "ColWidth1".."ColWidth12"
  int ItemsAllocated = 0;            // largest Items index applied so far (the view's)
};
